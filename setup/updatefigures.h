#pragma once
// What an update changes in the reports formed before it. The figures a formed
// report's paper and files are made of are read from the installed database as the
// installed release writes them, the scripts run, and the same figures are read as the
// new release writes them: every difference is named, with the figure before and
// after. Each release's rule for a figure is a SELECT in update/figures/*.sql (the
// distribution's copy of db/update/figures), marked with the releases it stands for;
// where a rule came from program code, the SELECT states it over the tables, so that
// the figures before are the ones the earlier program wrote. Checks name what a
// database holds that the new release cannot send as it stands (a certificate number
// two persons were given).
#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

class Database;

namespace updatefigures {

// One rule of a figures file, as its header line gives it:
//   -- figure <id> <from>..<to>
//   -- check <id> <from>..<to> <title>
// (dates yyyy-mm-dd, either end may be empty), then its SELECT up to the next header.
// A figure's SELECT returns REPORT, PLACE, KEY and then the figure's parts; a check's
// returns REPORT and PLACE, every row a finding.
struct Rule {
    QString File;
    int Line = 0;        // of its header
    QString Id;
    bool Check = false;
    QDate From, To;      // null: open at that end
    QString Title;       // a check's heading in the memo
    QString Sql;
    bool StandsFor(const QDate &release) const;
};

// The rules of every *.sql in `folder`, in name order. False, and no rules, with the
// file and line of a header or {{NAME}} it cannot read in `error`: a set of rules
// with a fault in it is not run at all. A missing folder holds no rules.
bool ReadRules(const QString &folder, QList<Rule> &rules, QString *error);

struct Row {
    QString Report, Place;
    QString Value;       // the parts, " / " between them; "нет" for a figure not written
};

struct Figures {
    // Figure id → KEY → row (a KEY given again by the same rule gets "#2", "#3" ...).
    QMap<QString, QMap<QString, Row>> Rows;
    // Check id → its title and findings (REPORT: PLACE).
    QMap<QString, QPair<QString, QStringList>> Findings;
    QStringList Failed;  // "<id>: <the engine's text>" of a rule that could not be read
};

// Reads the figures (and, with `checks`, the checks) whose rules stand for `release`.
Figures Read(Database &db, const QList<Rule> &rules, const QDate &release, bool checks);

struct Change {
    QString Report, Place, Before, After;
};

// Every figure whose value differs, or that only one side writes, for the figure ids
// both sides have a rule for, by report then place.
QList<Change> Compare(const Figures &before, const Figures &after);

// The lines of the memo and of the log for the changes and findings: empty when
// there are none. `logFile` is named under them; `limit` caps the change lines (the
// log takes them all, limit 0).
QStringList Lines(const QList<Change> &changes, const Figures &after, const QStringList &failed,
                  const QString &logFile, int limit);

} // namespace updatefigures
