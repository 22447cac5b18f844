#pragma once
// Received RSV-1 files: the scan of the import folder (calculations of the 2014 and 2015 forms
// with the section 6 and SZV-6 packs they name) and the load of chosen packs into a
// new formed RSV-1 report.
//
// The scan only reads. The load writes the whole report in one transaction: the
// register row (next correction number of the period, the one after it when another
// workstation took it meanwhile; no number of the calculation's own), the header with
// the organisation's details and the form's page count, the default 2.1 and 2.4 rows,
// the section 6 register row with the packs' number range, every section 6 pack with
// its persons, sums and periods of work and its count and sums from them, every
// SZV-6-1, SZV-6-2 and SZV-6-4 pack with its records as the ADV-6-2 load makes them,
// what the calculation states beyond its packs (LoadOptions::calculation) and new and
// changed employees. A file that cannot be read or a value that does not
// convert stops the load with an error naming the file, its line and the text, and
// nothing is written. A person that cannot be saved (the same person twice for the
// period, a correction without its corrected period) is left out whole and logged. A
// load that saves no one's records keeps nothing and says so at the end of its log.
#include "core/pfr700/pfr700_load.h"
#include "core/pfr700/pfr700_scan.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <stdexcept>

namespace rsv1 {

using pfr700::PeriodRow;
using pfr700::PeriodTable;
using pfr700::ScanCalc;
using pfr700::ScanPack;
using pfr700::ScanResult;

// Scans "*.xml" of the folder for RSV-1 calculations of the 2014 form and the section 6
// and SZV-6 packs (pfr700::ScanImportFolder).
inline ScanResult ScanImportFolder(const QString &dir, const QString &rpfr, const PeriodTable &periods)
{
    return pfr700::ScanImportFolder(dir, rpfr, periods, pfr700::ScanFamily::Rsv1);
}

struct LoadOptions {
    QDate date;             // the date of the report and its section 6 register row (the dialog's)
    QString accepted;       // "*" or " "
    bool update = false;    // overwrite differing employee data
    // The calculation the packs came with (its name as the scan found it); empty for
    // packs that no calculation names. The report takes its insured persons, average
    // staff and the additional charges of its corrective SZV-6 packs, which no pack
    // file holds; each other figure of its section 2.5 is compared with what the
    // loaded packs give, and the log names every one that differs, every pack it names
    // that was not loaded and the sections it leaves to the user. The report keeps the number
    // the calculation's file name gives.
    QString calculation;
};

struct LoadResult {
    qint64 nmr = 0;         // the new report; 0 when the load kept nothing
    QString log;            // the text of the log
};

using LoadError = pfr700::LoadError;

// Loads the named files (in this order) of the folder into a new report of the
// packs' period `packPeriod` (family 3), with the calculation `options.calculation`. Only names in `found` are opened, and only
// plain names (no folder part). Throws LoadError (or the database's error) with
// nothing written; LoadError too for packs of a year before 2014, whose reports are
// of another form.
LoadResult LoadSection6Packs(const QString &dir, const QStringList &names, const QStringList &found,
                             int packPeriod, const LoadOptions &options);

// The log's path: temp/AVERTAN.log in the program folder.
QString LoadLogPath();

}
