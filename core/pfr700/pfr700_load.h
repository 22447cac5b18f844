#pragma once
// What every load of received Pension Fund files shares: the received file opened
// only when the folder's scan found it, the employee book matched once per load, the
// log's person lines and closing counts.
#include "platform/common/decimal.h"

#include <QDir>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <stdexcept>

class Database;
class Query;

namespace pfr700 {

// An amount as the loads bind it: two decimal places, exact.
inline QVariant MoneyParam(const Decimal &d) { return QVariant::fromValue(d.rescaled(2)); }

struct WorkPeriod;
// A period of work as the loads bind it: DAT1, DAT2 (null when absent), P10, P11,
// P11A, P12, P12V, P12A, P12B, P13, P13V, P13A, P13B, P13C, P14, P14A.
QVariantMap WorkPeriodParams(const WorkPeriod &w);

// The periods of work of one record (`owner`, bound as NMB) through `insert`, whose
// own key is bound as `key` and whose main period's key as `mainKey`: each period
// with a null main key, then its lines of additional information under it, without
// dates, as the period editors keep them.
void InsertWorkPeriods(Database &db, Query &insert, const QString &key, const QString &mainKey, qint64 owner,
                       const QList<WorkPeriod> &periods);

// The insurance number of blanks as its edit mask shows it: no number.
inline const QString kNoInsuranceNumber = QStringLiteral("   -   -");
inline bool HasInsuranceNumber(const QString &nst) { return !nst.isEmpty() && nst != kNoInsuranceNumber; }

// The path of a file the scan of `dir` found under that name; empty for a name with a
// folder part, "..", or a file not found: a load never opens a path that a received
// file wrote. A listing names its files in its own letter case, the sender's program
// writes them in another: the name is compared without regard to case. Of two files
// whose names differ only by case, the one spelt as the listing spells it is taken,
// else the first in the order of their names.
QString ReceivedFilePath(const QDir &dir, const QString &name, const QStringList &found);

// The log line of a listed file the scan did not read (ReceivedFilePath empty): gone
// from the folder, or its true cause as reading it says (not XML, cut short ...). The
// file is sought in the folder as ReceivedFilePath seeks it, and named as it is spelt
// there.
QString UnreadFileLine(const QDir &dir, const QString &name);

// The bytes of a file; Pfr700ReadError naming it when it cannot be read.
QByteArray ReadReceivedFile(const QString &path);

// The cause a record is not loaded for when its contract ("ТипДоговора") is not its
// pack's: the pack's files send one contract for all its records, so the record would
// show one and send the other. Empty when they agree or either names none.
QString ContractMismatch(const QString &packText, const QString &recordText);

struct LoadCounters {
    int processed = 0, added = 0, newEmployees = 0, filled = 0, mismatches = 0;
};

// A person's two possible log lines, as EmployeeMatcher::match finds him in the
// employee book. The book is matched, and changed, before the record is saved, and a
// change stays when the record is then refused: the line of a refused record shows
// the changes made (a new employee, a filled field, with `update` a field
// overwritten) with their marks, as the line of a saved one shows its marks. Each
// line counts the marks it shows, and only those, into the file's counts.
class PersonLine {
public:
    // The person's line of a saved record.
    QString saved(LoadCounters &c) const;
    // " [-] ", the person with the changes made to the book, and `cause`: the line
    // of a record not saved.
    QString refused(const QString &cause, LoadCounters &c) const;

private:
    friend class EmployeeMatcher;
    QString m_saved, m_refused;
    LoadCounters m_savedMarks, m_changes;
};

// The log's last line when a load stored no record: it keeps nothing, no report, no
// pack and no new or changed employee.
inline const QString kNothingLoaded = QStringLiteral("Сведения не загружены: отчет не создан");

// The five closing count lines of a file's log block, then two empty lines; `what`
// names the records counted.
QStringList CountLines(const LoadCounters &c, bool update,
                       const QString &what = QStringLiteral("индивидуальных сведений"));

// The employee book, read once per load inside the load's write transaction and
// indexed by number and by names: by the number (when the file gives one), then by
// the names with an empty number, then by the names with "   -   -"; a person nobody
// matches becomes a new employee. Empty fields of a found employee are filled,
// differing ones overwritten only with `update`.
class EmployeeMatcher {
public:
    EmployeeMatcher(Database &db, bool update);
    // The employee's INS; `line` gets the person's log lines.
    qint64 match(const QString &nst, const QString &fm, const QString &im, const QString &ot, PersonLine &line);

private:
    struct Row {
        qint64 ins = 0;
        QString fm, im, ot, nst;
    };
    void merge(const QString &value, QString &field, bool &changed, PersonLine &line) const;
    static QString namesKey(const QString &fm, const QString &im, const QString &ot);
    void index(int i);
    int find(const QString &nst, const QString &fm, const QString &im, const QString &ot) const;

    Database &m_db;
    bool m_update;
    QList<Row> m_rows;
    // Rows (in book order) that had the key when indexed; a row whose number this
    // load filled or changed stays listed under its former key, so find() takes the
    // first row that still has it, as a search of the book as it now stands would.
    QHash<QString, QList<int>> m_byNumber;
    QHash<QString, QList<int>> m_byNames;
};

}

namespace pfr700 {

// A load that stopped: the file, its line and the text; nothing was written.
class LoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    QString text() const { return QString::fromUtf8(what()); }
};

// Inside a catch block: the error in flight as a LoadError naming the file (a read
// error names its line already).
[[noreturn]] void RethrowAsLoadError(const QString &path);

// The loads' log: temp/AVERTAN.log in the program folder (SZV-6-3: temp/apersv.log),
// rewritten by each load.
QString LoadLogPath(const QString &name = QStringLiteral("AVERTAN.log"));
void WriteLoadLog(const QString &text, const QString &name = QStringLiteral("AVERTAN.log"));

}
