#include "core/base_dm.h"

TBase_dm::TBase_dm(QObject *owner)
    : QObject(owner)
{
}

TBase_dm::~TBase_dm() = default;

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
