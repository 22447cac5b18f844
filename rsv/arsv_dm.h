#pragma once
// The register of the tax-service calculations: one row per report and correction
// in ARSV. Its current row is the report every other window of the family works on.
#include "core/base_dm.h"
#include "core/corrections.h"

#include <QObject>

class DataSet;

class TARSV_dm : public TBase_dm {
    Q_OBJECT
public:
    explicit TARSV_dm(QObject *owner = nullptr);
    ~TARSV_dm() override;

    // ARSV_SEL(:IND_) ("DAT" or "NMP"), rows re-read through ARSV_REF(:NMR); GOD,
    // MS1, MS2, PER come from the period list; calculated DAT_G, KOR_G, PER_G,
    // FNM1_G, FNM2_G, FNM3_G.
    DataSet *qARSV = nullptr;

    void qARSVCalcFields(DataSet &ds);

    // " 01-03:2017", with ".001" and so on for a correction.
    static QString PeriodText(const QString &ms1, const QString &ms2, const QString &god, int kor);
    // The report's year as text ("" without a current register row).
    QString Year() const;
};

extern TARSV_dm *ARSV_dm;

// The tax office counts a calculation's corrections per period and ОКТМО.
const CorrectionScope &RsvCorrections();
