#pragma once
// Base of the data modules: a module that owns its own datasets (created with the
// module as their parent), adds their calculated fields in its constructor through
// AddCalcField, declares their tables with DataSet::setTable and offers datasets to
// the report templates through RegisterReportDataSet; the module withdraws them
// when it is freed.
//
//     class TA16SZVM_dm : public TBase_dm {
//     public:
//         explicit TA16SZVM_dm(Database &db, QObject *owner = nullptr)
//             : TBase_dm(owner), qA16SZVM(db, this)
//         {
//             qA16SZVM.setTable({"A16SZVM", {"NMR"}, {"LIC", "ORG", ...}});
//             AddCalcField(qA16SZVM, "_data_", ftBoolean, 0);
//             RegisterReportDataSet("frxA16SZVM", &qA16SZVM);
//         }
//         DataSet qA16SZVM;
//     };
#include "platform/db/dataset.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <utility>

class TBase_dm : public QObject {
    Q_OBJECT
public:
    explicit TBase_dm(QObject *owner = nullptr);
    ~TBase_dm() override;

    // Field type codes of AddCalcField.
    enum CalcType { ftString = 1, ftInteger = 3, ftBoolean = 5, ftFloat = 6, ftBCD = 8 };

    // A calculated field of ds: text of `size` characters (1), integer (3), Boolean
    // (5), float (6) or decimal with `size` decimals (8); any other code adds nothing.
    static void AddCalcField(DataSet &ds, const QString &name, int typeCode, int size);

    // Offers ds to the report templates under name ("frxASZVM"); the destructor
    // withdraws it unless the name was taken over by another dataset meanwhile.
    void RegisterReportDataSet(const QString &name, DataSet *ds);

private:
    QList<std::pair<QString, QPointer<DataSet>>> m_reportDataSets;
};
