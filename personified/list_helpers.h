#pragma once
// Small pieces the family's list windows and record cards share.
#include <QString>
#include <QVariant>

class DataSet;
class DBGrid;
class QAction;
class QToolBar;
class QToolButton;
class QWidget;

// The code chosen in the choice list `opr` ("SVE", "SV2", "DGV"); null when none.
QVariant PickListCode(const QString &opr);

// Reads `list` again, the row whose `key` was current staying current (in `grid`
// too when given).
void RereadKeepingRow(DataSet &list, DBGrid *grid, const QString &key);

// An action of window `w` whose shortcut works anywhere inside it.
QAction *NewWindowAction(QWidget *w);
// A tool button named `name` appended to `bar`.
QToolButton *NewToolButton(QToolBar *bar, const char *name);
// Reopens the drop-down menu a command came from: the modifier with the key, then
// Down `downs` times (synthetic key presses).
void ReopenMenu(int modifier, int key, int downs);
