#pragma once
// The scan of the import folder for received Pension Fund files: the RSV-1 calculations
// or the ADV-6-2 inventories found there, the pack files each names, and the packs no
// one names grouped by period. It only reads.
#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

class Database;

namespace pfr700 {

// One period of the period list.
struct PeriodRow {
    int nmp = 0;
    QString god, ms1, ms2, per;
};

// The periods of the Fund's quarters (family 3), of RSV-1 (family 4) and of SZV-6-3
// (family 5), read once.
class PeriodTable {
public:
    static PeriodTable Load();     // the program's database
    static PeriodTable Load(Database &db);
    // The row of family `fon` whose year and period text are these; nullptr when none.
    const PeriodRow *find(const QString &fon, const QString &god, const QString &per) const;
    // The first row of family `fon` in year `god`; nullptr when none.
    const PeriodRow *firstOfYear(const QString &fon, const QString &god) const;
    const PeriodRow *byCode(int nmp) const;
    QList<QPair<QString, PeriodRow>> rows;
};

struct ScanCalc {           // a calculation, or (nmr null) a period of unclaimed packs
    QString frm;            // "rsv-1", "adv-6-2" or (a year of SZV-6-3 packs) "szv-6-3"
    QVariant nmr;
    QDate dat;
    PeriodRow period;
    QString fnm;
};

struct ScanPack {
    QVariant nmr;           // the calculation that names the file; null when none does
    QDate dat;
    QString frm;            // "szv-6-1", "szv-6-4", "rsv-1-6", "szv-6-3"
    QString kat, dgv, sve;
    QString pch;            // the pack's number
    QVariant nmp;           // null while only named by a calculation
    PeriodRow period;
    // A section 6 pack's own reporting period (a corrective pack's is not the one it
    // corrects); null for other packs and when the period list lacks it.
    QVariant reportNmp;
    qint64 kzl = 0;
    QString fnm;
    int sts = 0;            // the load window's mark, kept for the next choice
};

struct ScanResult {
    QList<ScanCalc> calcs;
    QList<ScanPack> packs;
    QList<ScanPack> szv63Packs;   // SZV-6-3 packs: no inventory names them
    QStringList found;      // names of the files read (the only ones a load opens)
    QStringList errors;     // files passed over because they could not be read
};

// Which files a scan lists: RSV-1 calculations of the 2014 and 2015 forms (period family "4")
// with the section 6 and SZV-6 packs, or ADV-6-2 inventories (family "3") with the
// SZV-6-1/6-2 and SZV-6-4 packs, and the SZV-6-3 packs (family "5", one row per
// period).
enum class ScanFamily { Rsv1, Adv62 };

// The period a load of `marked` packs of a row of packs no calculation names makes its
// report of: the section 6 packs' own reporting period, so that a corrective pack keeps
// the period it was reported in (its row is the corrected period's); `rowNmp` for
// packs without one. Null, with `refusal` saying so, when the marked packs were reported in
// different periods.
QVariant PacksReportPeriod(const QList<ScanPack> &marked, int rowNmp, QString *refusal);

// Scans "*.xml" of the folder (plain files, name order without regard to case). Files
// of another registration number, of another kind or of an unknown period are passed
// over; unreadable ones too, each with its error in `errors`. A "calculation" row is a
// calculation or an inventory.
ScanResult ScanImportFolder(const QString &dir, const QString &rpfr, const PeriodTable &periods, ScanFamily family);

}
