#pragma once
// The load of received SZV-6-1, SZV-6-2 and SZV-6-4 packs into a new ADV-6-2 report.
//
// One load is one transaction: the register row, the report's own row, every pack
// with its period row, records and their insurance periods, new and changed
// employees and the pack-number range; the register row is marked formed last. A file
// that cannot be read or a value that does not convert stops the load with an error
// naming the file, its line and the text, and nothing is written. A record that
// cannot be saved (the same person twice for a period, a correction without its
// corrected period, an SZV-6-2 record with privileged or several periods of work, which
// that form's file does not send) is left out whole with its reason in the log. A load that stores
// no record keeps nothing, not even the employees it added or changed.
#include "core/pfr700/pfr700_load.h"
#include "core/pfr700/pfr700_read.h"

#include <QDate>
#include <QHash>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

class Query;

namespace avertan {

// The options of a load (the options dialog's), for ADV-6-2 and SZV-6-3 alike.
struct Adv62LoadOptions {
    QDate date;             // the report's date (the options dialog's)
    QString accepted;       // "*" or " "
    bool update = false;    // overwrite differing employee data
    // The file of the ADV-6-2 inventory that names the packs (empty for packs no
    // inventory names): the report keeps its number as the file gives it.
    QString inventory;
};

struct Adv62LoadResult {
    qint64 nmr = 0;         // the new report; 0 when the load kept nothing
    QString log;            // the text written to the log
};

// Loads the named files (in this order) of `dir` into a new ADV-6-2 report of period
// `nmp` (the chosen inventory's or period row's). Only names in `found` (the scan's)
// are opened. Throws pfr700::LoadError (or the database's error) with nothing written.
// A load that stores no record keeps nothing either: nmr 0, the log saying so.
Adv62LoadResult LoadAdv62Packs(const QString &dir, const QStringList &names, const QStringList &found, int nmp,
                               const Adv62LoadOptions &options);

// The SZV-6-1, SZV-6-2 and SZV-6-4 packs of one load into report `nmr` (of period
// `nmp`), inside the load's write transaction: each pack becomes a pack row with its
// period row, records and their insurance periods, the persons matched against the
// load's own employee book. Used by the ADV-6-2 load and by the RSV-1 load for the
// SZV-6 packs a calculation names.
class Adv62PackLoader {
public:
    Adv62PackLoader(qint64 nmr, int nmp, pfr700::EmployeeMatcher &employees, bool update);
    ~Adv62PackLoader();
    // One file read whole, its block appended to `log`. `startKind` is the form the pack
    // is taken for before its documents say otherwise ("СЗВ-6-4" for an inventory of
    // SZV-6-4 documents, so that such a pack keeps its form even without documents).
    // The pack's row (NMD), 0 when the file made none.
    qint64 loadPack(const pfr700::Adv62Pack &pack, const QString &path, QStringList &log, const QString &startKind = {});

private:
    QVariant periodOf(const QString &sve, const QString &year, const QString &quarter);
    QString address(const pfr700::Adv62Address &a, QString &refusal) const;
    bool record(const pfr700::Adv62Person &p, qint64 nmd, const QString &dgv, pfr700::LoadCounters &c,
                QStringList &out);

    qint64 m_nmr;
    int m_nmp;
    bool m_update;
    pfr700::EmployeeMatcher &m_emp;
    QString m_packContract;          // "ТипДоговора" of the pack being loaded
    QHash<QString, QString> m_regions;
    QHash<QString, QVariant> m_periods;
    std::unique_ptr<Query> m_insRecord, m_insPeriod;
};

// The report's period row of `nmp` (A10ADV62A), added when it has none yet.
void EnsureLoadedPeriodRow(qint64 nmr, const QVariant &nmp);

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
// Whether the load stored any record into report `nmr`: one that stored none keeps
// nothing (its write transaction is rolled back) and its log ends with
// pfr700::kNothingLoaded.
bool StoredAnyRecord(LoadedForm form, qint64 nmr);
// The report's pack-number range (for ADV-6-2 from the inventory's own number,
// `inventory` as its file gives it, and the counts of initial and other packs), then
// the formed mark: the last write of a load. Packs no inventory names (`inventory` 0)
// get one no pack has, the one before the first pack as forming numbers them, else
// the one after the last.
void FinishLoadedReport(LoadedForm form, qint64 nmr, int inventory = 0);
// The number of the inventory `name` as its file gives it ("НомерПачки"), read only
// when the scan found the file in `dir`; 0 for no name.
int InventoryNumber(const QString &dir, const QString &name, const QStringList &found);

}
