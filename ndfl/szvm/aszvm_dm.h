#pragma once
// The SZV-M register: one row per monthly report in ASZVM. Its current row is the
// report every other window of the family works on.
#include "core/base_dm.h"

#include <QObject>

class DataSet;

class TASZVM_dm : public TBase_dm {
    Q_OBJECT
public:
    explicit TASZVM_dm(QObject *owner = nullptr);
    ~TASZVM_dm() override;

    // ASZVM_SEL(:IND_) ("DAT" or "NMP"), rows re-read through ASZVM_REF(:NMR);
    // calculated DAT_G, PER_G, SVE_G, FNM1_G, FNM2_G, GUID_G and FNM.
    DataSet *qASZVM = nullptr;

    void qASZVMCalcFields(DataSet &ds);

    // " янв : 2016 " for PER "01", GOD "2016"; GOD and a blank for any other PER.
    static QString PeriodText(const QString &per, const QString &god);
    // "ИСХД", "ДОП", "ОТМН" for "1", "2", "3"; empty otherwise.
    static QString FormTypeText(const QString &sve);
};

extern TASZVM_dm *ASZVM_dm;

// The register row the report windows and cards work on.
inline DataSet *SzvmRegister() { return ASZVM_dm->qASZVM; }
