#include "core/base_dm.h"

#include "platform/report/report.h"

TBase_dm::TBase_dm(QObject *owner)
    : QObject(owner)
{
}

TBase_dm::~TBase_dm()
{
    for (const auto &[name, ds] : m_reportDataSets) {
        DataSet *now = report::registeredDataset(name);
        // A member dataset of a derived module is gone by now: both pointers read null
        // and the entry is removed all the same.
        if (now == ds.data())
            report::unregisterDataset(name);
    }
}

void TBase_dm::RegisterReportDataSet(const QString &name, DataSet *ds)
{
    report::registerDataset(name, ds);
    m_reportDataSets.append({name, QPointer<DataSet>(ds)});
}

void TBase_dm::AddCalcField(DataSet &ds, const QString &name, int typeCode, int size)
{
    switch (typeCode) {
    case ftString: ds.addCalcField(name, FieldType::String, size); break;
    case ftInteger: ds.addCalcField(name, FieldType::Integer); break;
    case ftBoolean: ds.addCalcField(name, FieldType::Boolean); break;
    case ftFloat: ds.addCalcField(name, FieldType::Float); break;
    case ftBCD: ds.addCalcField(name, FieldType::Decimal, size); break;
    default: break;
    }
}
