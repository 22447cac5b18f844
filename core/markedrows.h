#pragma once
// The rows a command of a list window works on: those marked in its grid.
#include <QList>

class DBGrid;

// The rows marked in a grid of whole-row selection, in order; one marked row counts
// as none (the command then works on the current row).
QList<int> MarkedGridRows(const DBGrid *grid);
