#pragma once
// The load of received SZV-6-1, SZV-6-2 and SZV-6-4 packs into a new ADV-6-2 report.
//
// One load is one transaction: the register row, the report's own row, every pack
// with its period row, records and their insurance periods, new and changed
// employees and the pack-number range; the register row is marked formed last. A file
// that cannot be read or a value that does not convert stops the load with an error
// naming the file, its line and the text, and nothing is written. A record that
// cannot be saved (the same person twice for a period, a correction without its
// corrected period) is left out whole with its reason in the log.
#include "personified/pfr700_load.h"

#include <QDate>
#include <QStringList>
#include <functional>

namespace avertan {

// The options of a load (the options dialog's), for ADV-6-2 and SZV-6-3 alike.
struct Adv62LoadOptions {
    QDate date;             // the report's date (the options dialog's)
    QString accepted;       // "*" or " "
    bool update = false;    // overwrite differing employee data
};

struct Adv62LoadResult {
    qint64 nmr = 0;         // the new report
    QString log;            // the text written to the log
};

// Loads the named files (in this order) of `dir` into a new ADV-6-2 report of period
// `nmp` (the chosen inventory's or period row's). Only names in `found` (the scan's)
// are opened. Throws pfr700::LoadError (or the database's error) with nothing written.
Adv62LoadResult LoadAdv62Packs(const QString &dir, const QStringList &names, const QStringList &found, int nmp,
                               const Adv62LoadOptions &options);

// What the personified loads share, inside the load's write transaction.
enum class LoadedForm { Adv62, Szv63 };
// The new register row of the load and the report's own row with the insurer's details; not
// formed yet.
qint64 NewLoadedReport(LoadedForm form, int nmp, const Adv62LoadOptions &options);
// Runs `loadFile` on the path of each name that the scan found in `dir`; a name it
// did not find gets its "не существует" lines in `log`. An error becomes a
// pfr700::LoadError naming the file.
void LoadReceivedFiles(const QString &dir, const QStringList &names, const QStringList &found, QStringList &log,
                       const std::function<void(const QString &)> &loadFile);
// The report's pack-number range (for ADV-6-2 from the inventory's own number, one
// no pack has, and the counts of initial and other packs), then the formed mark: the
// last write of a load.
void FinishLoadedReport(LoadedForm form, qint64 nmr);

}
