#pragma once
// The personified-accounting register: one row per document sent to the Pension
// Fund (ADV-6-2, SZV-6-3, SZV-K) and one per set of RSV-1 section 6 packs, in
// AVERTAN; and the journal of record copies handed to employees. The register's
// current row is the document every other window of the family works on.
#include "core/base_dm.h"

#include <QObject>

class DataSet;

class TAVERTAN_dm : public TBase_dm {
    Q_OBJECT
public:
    explicit TAVERTAN_dm(QObject *owner = nullptr);
    ~TAVERTAN_dm() override;

    // AVERTAN_SEL(:IND_) ("DAT" or "NMP"), rows re-read through AVERTAN_REF(:NMR);
    // calculated DAT_G, FRM_G, PER_G, PCH_G.
    DataSet *qAVERTAN = nullptr;
    // The journal: AVERTAN_RESTR_SEL(:NMR_, :NMP_); a changed mark is stored by
    // AVERTAN_RESTR_STS. Calculated FIO_G, SVE_G, KAT_G, DGV_G, FRM_G, PER_G.
    DataSet *qAVERTAN_RESTR = nullptr;
    // The records behind one journal row (read only), same calculated fields.
    DataSet *qAVERTAN_RESTRA = nullptr;

    void qAVERTANCalcFields(DataSet &ds);
    void qAVERTAN_RESTRCalcFields(DataSet &ds);

    // "АДВ-6-2", "СЗВ-6-3", "СЗВ-К", "Раздел 6" for the document kinds; else empty.
    static QString KindText(const QString &frm);
    // " 10000 - 10007" for a formed row; empty for an unformed one.
    static QString BatchRangeText(bool formed, int pch1, int pch2);
    // "01-06:2010" from the period's months and year (each trimmed).
    static QString PeriodText(const QString &ms1, const QString &ms2, const QString &god);
};

extern TAVERTAN_dm *AVERTAN_dm;

// The report register (the current report row of the journal).
DataSet *ReportRegister();
// Whether the current report is formed (its row open and marked "*").
bool ReportRegisterFormed();
