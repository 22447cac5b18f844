#pragma once
// The 6-NDFL register: one row per quarterly report in ANDFL6. Its current row is
// the report every other window of the family works on.
#include "core/base_dm.h"
#include "core/corrections.h"

#include <QObject>

class DataSet;

class TANDFL6_dm : public TBase_dm {
    Q_OBJECT
public:
    explicit TANDFL6_dm(QObject *owner = nullptr);
    ~TANDFL6_dm() override;

    // ANDFL6_SEL(:IND_) ("DAT" or "NMP"), rows re-read through ANDFL6_REF(:NMR);
    // calculated DAT_G, KOR_G, PER_G, FNM1_G, FNM2_G, FNM3_G.
    DataSet *qANDFL6 = nullptr;

    void qANDFL6CalcFields(DataSet &ds);

    // " 01-03:2017", with "." and the three-digit correction number when it is not 0.
    static QString PeriodText(const QString &ms1, const QString &ms2, const QString &god, int kor);
};

extern TANDFL6_dm *ANDFL6_dm;

// The register row the report windows and cards work on.
inline DataSet *Ndfl6Register() { return ANDFL6_dm->qANDFL6; }

// A 6-NDFL goes to the tax office per period and ОКТМО: its correction numbers are
// counted in each of them.
const CorrectionScope &Ndfl6Corrections();
