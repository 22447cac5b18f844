#pragma once
// The rows a command of a list window works on: those marked in its grid.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <exception>
#include <functional>

class Database;
class DataSet;
class DBGrid;

// The rows marked in a grid of whole-row selection, in order; one marked row counts
// as none (the command then works on the current row).
QList<int> MarkedGridRows(const DBGrid *grid);

// Deletes the given rows (by position) of `rows`, each through the dataset's delete
// statement, all in one write transaction: what the database lets go is deleted, a
// row it keeps (other rows refer to it, or a rule of the database) stays. Returns the
// number of rows that stayed; the caller says "Запрет" once for them. Any other
// failure (a full disk, a lost connection, a locked row) is thrown and deletes none of
// them: the dataset's cache then lacks rows the database still holds, and the caller
// reads it again (RereadMarked).
int RemoveRowsKeepingRefused(DataSet &rows, const QList<int> &positions);

// What a command over marked rows did to a row, for its counts: "удалено" and
// "не удалено", "добавлено" and "не добавлено".
struct MarkedCountWords {
    QString done;
    QString notDone;
};

// "удалено" / "не удалено".
MarkedCountWords DeletedWords();

// The counts of a command over `total` marked rows that stopped after `done` of them:
// "Из 300 выделенных удалено 0, не удалено 300."
QString MarkedRowsCountText(int total, int done, const MarkedCountWords &words);

// Says why a command over `total` marked rows stopped (the cause in the user's words),
// with the counts under it. The counts are said whatever stopped it, a lost connection
// said before for the same key included: the user learns what became of the rows.
void SayMarkedRowsStopped(const std::exception &e, int total, int done, const MarkedCountWords &words);

// Says that a delete over `total` marked rows passed over `kept` of them, which the
// database keeps (other rows refer to them, a rule of the database): "Запрет" with the
// counts, the kept rows staying marked.
void SayMarkedRowsKept(int total, int kept);

// The rows at `positions` of `rows` by their key (the dataset's key columns, else its
// first field), so that they can be found again once the list is read again; with
// them the key of the current row, the one the user stood on before the command.
struct MarkedRowKeys {
    QStringList fields;
    QList<QVariantList> values;
    QVariantList current;
};
// `fields` names the key where the list has none of its own ("INS" of a list of
// employees).
MarkedRowKeys KeysOfRows(const DataSet &rows, const QList<int> &positions, const QStringList &fields = {});

// After a command over marked rows that stopped: `rows` read again (it shows what the
// database holds), the rows of `marked` still there marked again in `grid`, the row
// the user stood on before the command current again. A list that cannot be read (the
// server away) shows no rows, and no key acts on it; once the session is taken up
// again it is read and marked so before any key acts on it.
void RereadMarked(DBGrid *grid, DataSet &rows, const MarkedRowKeys &marked);
// The rows of `rows` whose keys are in `marked` marked in `grid` (the only ones marked).
void MarkRowsByKey(DBGrid *grid, const DataSet &rows, const MarkedRowKeys &marked);

// Deletes the rows of `table` whose `key` is one of `keys`, all in one transaction:
// a row the database refuses keeps every one of them (its DbError is thrown).
// `table` and `key` are the program's own names, never text from outside.
void DeleteRowsAllOrNone(Database &db, const QString &table, const QString &key, const QList<qint64> &keys);

// What a list of a report's employees says of a row without a record (an employee
// drawn grey, not in the report) when a command needs one: why nothing opens or goes,
// in the list's own words ("У работника нет справки"), and the key that makes the
// record ("Ins - создать"), named only where it acts.
struct NoRecordWords {
    QString why;
    QString help;
};

// For a command that needs the current row's record (open, delete, choose): on a row
// without one (`hasRecord` false) says why over the grid, with `help` while the report
// is not formed (`helps`), `marking` drawing the person's name as being worked on
// around it; the row stays current and highlighted. True when it said so (the command
// then does nothing), false on a row with a record.
bool SaidNoRecord(DBGrid *grid, bool hasRecord, const NoRecordWords &words, bool helps,
                  const std::function<void(bool)> &marking = {});
