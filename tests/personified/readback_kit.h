#pragma once
// What the tests of files read back share: a report's rows as the database holds them,
// every column the database lists for its tables (less the keys), the program's code
// lists of a year, the periods of work of a record over all of them, and a fresh
// database of the same organisation to load into.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace readback {

// The rows a select gives, one text a row, "COLUMN=value" joined by "|" over every
// column it returns (a "T.*" select: every column of T as the database lists them)
// except `keys`, sorted: a report's rows and its copy's compare whatever keys each
// got. Texts compare trimmed and in capitals, as the Fund's format writes them; amounts with two
// decimals, dates as yyyy-mm-dd, null as "null".
QStringList rows(const QString &select, const QVariantMap &params, const QStringList &keys);

// A report's rows by each select of `tables` (":N" the report), `keys` left out.
QList<QStringList> report(const QStringList &tables, qint64 nmr, const QStringList &keys);

// What a load into a fresh database got otherwise than its source: each table's
// differences (named by the table each select reads), then each count of the load's
// `log` that is not what was stored: `persons` read, the records of report `copy`
// (counted in `recordTable`), the employees of the fresh book; `what` names the
// records in the log's lines.
QStringList loadFaults(const QStringList &tables, const QList<QStringList> &source, const QList<QStringList> &loaded,
                       const QString &log, int persons, const QString &recordTable, qint64 copy,
                       const QString &what = QStringLiteral("индивидуальных сведений"));

// What differs between the rows of a table (as rows() gives them) and their copy:
// "<what>, row <n>: <column> <source value> -> <copy's value>", a row missing or
// added named whole; empty when they are the same.
QStringList differences(const QString &what, const QStringList &source, const QStringList &copy);

// An employee of the book from surname, first name, patronymic and insurance number
// (`person`'s first four); its INS.
qint64 addEmployee(const QStringList &person);

// The codes of the seniority code list `list` ("P10" ... "P14") valid in `year`, in
// code order (the list the period editors offer).
QStringList codes(const QString &list, const QString &year);

// The periods of work of record `owner` in `table` (A10ADV62C or A14R6E, keyed by
// `key`, a line of additional information tied to its period by `mainKey`): one
// period a day from `from`, as many as the longest of the year's code lists, the
// period's codes taken from every list in turn (with their units and figures), and
// under each period one line of additional information with the next codes.
// Returns the periods made.
int insertPeriods(const QString &table, const QString &key, const QString &mainKey, qint64 owner, const QString &year,
                  const QDate &from);

// While it lives, the program's database is a fresh one (made from the schema) with
// the organisation's card of the one before; the one before comes back after.
class FreshDatabase {
public:
    explicit FreshDatabase(const QString &name);
    ~FreshDatabase();
    FreshDatabase(const FreshDatabase &) = delete;
    FreshDatabase &operator=(const FreshDatabase &) = delete;

private:
    QString m_before;
};

// The figure of a count line of a load's log ("Добавлено новых работников [+]: 3"
// gives 3 for "Добавлено новых работников"), summed over the log's blocks.
int logCount(const QString &log, const QString &caption);

}
