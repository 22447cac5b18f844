#pragma once
// The rows a command of a list window works on: those marked in its grid.
#include <QList>
#include <QString>
#include <functional>

class Database;
class DataSet;
class DBGrid;

// The rows marked in a grid of whole-row selection, in order; one marked row counts
// as none (the command then works on the current row).
QList<int> MarkedGridRows(const DBGrid *grid);

// Deletes the given rows (by position) of `rows`, each through the dataset's delete
// statement on its own: what the database lets go is deleted, a row it keeps (other
// rows refer to it, or a rule of the database) stays. Returns the number of rows that
// stayed; the caller says "Запрет" once for them. Any other failure (a lost
// connection, a locked row) is thrown: the rows before it are deleted, those after it
// are not tried.
int RemoveRowsKeepingRefused(DataSet &rows, const QList<int> &positions);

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
