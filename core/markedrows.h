#pragma once
// The rows a command of a list window works on: those marked in its grid.
#include <QList>

class DataSet;
class DBGrid;

// The rows marked in a grid of whole-row selection, in order; one marked row counts
// as none (the command then works on the current row).
QList<int> MarkedGridRows(const DBGrid *grid);

// Deletes the given rows (by position) of `rows`, each through the dataset's delete
// statement on its own: what the database lets go is deleted, what it refuses stays.
// Returns the number of rows that stayed; the caller says "Запрет" once for them.
int RemoveRowsKeepingRefused(DataSet &rows, const QList<int> &positions);
