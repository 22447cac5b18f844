#pragma once
// Received RSV-1 files: the scan of the import folder (calculations of the 2014 form
// with the section 6 and SZV-6 packs they name) and the load of chosen packs into a
// new formed RSV-1 report.
//
// The scan only reads. The load writes the whole report in one transaction: the
// register row (next correction number of the period), the header with the
// organisation's details, the default 2.1 and 2.4 rows, the section 6 register row,
// every pack with its persons, sums and periods of work, new and changed employees
// and the pack-number range. A file that cannot be read or a value that does not
// convert stops the load with an error naming the file, its line and the text, and
// nothing is written. A person that cannot be saved (the same person twice for the
// period, a correction without its corrected period) is left out whole and logged.
#include "personified/pfr700_load.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <stdexcept>

namespace rsv1 {

// One period of the period list.
struct PeriodRow {
    int nmp = 0;
    QString god, ms1, ms2, per;
};

// The periods of the Fund's quarters (family 3) and of RSV-1 (family 4), read once.
class PeriodTable {
public:
    static PeriodTable Load();
    // The row of family `fon` whose year and period text are these; nullptr when none.
    const PeriodRow *find(const QString &fon, const QString &god, const QString &per) const;
    const PeriodRow *byCode(int nmp) const;
    QList<QPair<QString, PeriodRow>> rows;
};

struct ScanCalc {           // a calculation, or (nmr null) a period of unclaimed packs
    QVariant nmr;
    QDate dat;
    PeriodRow period;
    QString fnm;
};

struct ScanPack {
    QVariant nmr;           // the calculation that names the file; null when none does
    QDate dat;
    QString frm;            // "szv-6-1", "szv-6-4", "rsv-1-6"
    QString kat, dgv, sve;
    QVariant nmp;           // null while only named by a calculation
    PeriodRow period;
    qint64 kzl = 0;
    QString fnm;
    int sts = 0;            // the load window's mark, kept for the next choice
};

struct ScanResult {
    QList<ScanCalc> calcs;
    QList<ScanPack> packs;
    QStringList found;      // names of the files read (the only ones a load opens)
    QStringList errors;     // files passed over because they could not be read
};

// Scans "*.xml" of the folder (plain files, name order without regard to case). Files
// of another registration number, of another kind or of an unknown period are passed
// over; unreadable ones too, each with its error in `errors`.
ScanResult ScanImportFolder(const QString &dir, const QString &rpfr, const PeriodTable &periods);

struct LoadOptions {
    QDate registerDate;     // the section 6 register row's date (the dialog's)
    QDate reportDate;       // the report's date (the work date)
    QString accepted;       // "*" or " "
    bool update = false;    // overwrite differing employee data
};

struct LoadResult {
    qint64 nmr = 0;         // the new report
    QString log;            // the text of the log
};

using LoadError = pfr700::LoadError;

// Loads the named files (in this order) of the folder into a new report of the
// packs' period `packPeriod` (family 3). Only names in `found` are opened, and only
// plain names (no folder part). Throws LoadError (or the database's error) with
// nothing written.
LoadResult LoadSection6Packs(const QString &dir, const QStringList &names, const QStringList &found,
                             int packPeriod, const LoadOptions &options);

// The log's path: temp/AVERTAN.log in the program folder.
QString LoadLogPath();

}
