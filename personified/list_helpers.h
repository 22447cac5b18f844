#pragma once
// Small pieces the family's list windows and record cards share.
#include "core/windowframe.h"

#include <QString>
#include <QVariant>

class DataSet;
class DBGrid;

// The code chosen in the choice list `opr` ("SVE", "SV2", "DGV"); null when none.
QVariant PickListCode(const QString &opr);

// Reads `list` again, the row whose `key` was current staying current (in `grid`
// too when given).
void RereadKeepingRow(DataSet &list, DBGrid *grid, const QString &key);

// Reopens the drop-down menu a command came from: the modifier with the key, then
// Down `downs` times (synthetic key presses).
void ReopenMenu(int modifier, int key, int downs);

// Writes into `row` the year and months of period `nmp` as the period book has them
// (GOD, MS1, MS2, PER): a new period row is titled with them before it is written.
void TakePeriodFromBook(DataSet &row, const QVariant &nmp);
