#pragma once
// Base of the report data modules of the families: a module that owns its own
// datasets (created with the module as their parent) and adds their calculated
// fields in its constructor through AddCalcField.
//
//     class TA16SZVM_dm : public TBase_dm {
//     public:
//         explicit TA16SZVM_dm(Database &db, QObject *owner = nullptr)
//             : TBase_dm(owner), qA16SZVM(db, this)
//         { AddCalcField(qA16SZVM, "_data_", ftBoolean, 0); ... }
//         DataSet qA16SZVM;
//     };
#include "platform/db/dataset.h"

#include <QObject>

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
};
