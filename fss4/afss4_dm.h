#pragma once
// The 4-FSS register: one row per report of any edition (AFSS4). The register's
// current row is "the report" for every window and card of the family.
#include "core/base_dm.h"
#include "core/corrections.h"

#include <QDate>
#include <QVariant>
#include <functional>

class Database;

class TAFSS4_dm : public TBase_dm {
    Q_OBJECT
public:
    explicit TAFSS4_dm(QObject *owner = nullptr);
    ~TAFSS4_dm() override;

    // AFSS4_SEL(:IND_) ("DAT" or "NMP"), rows re-read through AFSS4_REF(:NMR);
    // calculated DAT_G, PER_G, PERK_G, FNM_G.
    DataSet *qAFSS4 = nullptr;

    void qAFSS4CalcFields(DataSet &ds);

    // " 01-03:2014", then ".001" for a correction (six blanks for the first report)
    // and "/02" for an application.
    static QString PeriodText(const QString &ms1, const QString &ms2, const QString &god);
    static QString PeriodKorText(const QString &per, int kor, int dot);

    // Writes a new report of period `nmp` under key `nmr` in one transaction: the
    // register row with the period's next correction number and the empty year row
    // of its edition (AFSS4_NEW). A number another workstation took meanwhile is
    // refused by UNQ$AFSS4 and the next one taken. `more` runs in the same
    // transaction after the two rows (the carry-over of a later quarter). Returns the
    // correction number.
    static int CreateReport(Database &db, qint64 nmr, const QDate &date, int nmp,
                            const std::function<void()> &more = {});
};

extern TAFSS4_dm *AFSS4_dm;

// The Fund counts a 4-FSS report's corrections per period.
const CorrectionScope &FssCorrections();
