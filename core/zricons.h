#pragma once
// The shared list of tool-bar pictures (`ilEnableZR`) that the tool bars of every
// window show, numbered as the windows refer to them:
//
//   0 print, 1 real size, 2 page width, 3 whole page, 4 zoom in, 5 zoom out,
//   6 document export, 7 spreadsheet export, 8 PDF export, 9 HTML export,
//   10 create, 11 open, 12 delete, 13 status, 14 copy, 15 sum, 17 shift left,
//   18 shift right, 19 import (16 has no picture).
//
// Pictures come from the freedesktop icon theme, looked up by name: the desktop's
// theme first, the Tango theme (installed by scripts/install-deps) where the desktop
// has none or lacks a name, and a picture of the widget style as the last resort, so
// a numbered picture is never empty.
//
//     SetToolButtonPicture(tbIns, ilEnableZR::Create);   // before or after BindAction
#include <QIcon>
#include <QStringList>

class QToolButton;

namespace ilEnableZR {

enum Index {
    Print = 0, ZoomDefault = 1, ZoomPageWidth = 2, ZoomPageWhole = 3, ZoomPlus = 4, ZoomMinus = 5,
    Word = 6, Excel = 7, PDF = 8, HTML = 9, Create = 10, Open = 11, Delete = 12, Status = 13,
    Copy = 14, Sum = 15, Left = 17, Right = 18, Import = 19
};
constexpr int Count = 20;

// The picture of that number; a null icon for a number without one.
QIcon Icon(int index);
// The theme names tried for it, in order (empty for a number without a picture).
QStringList ThemeNames(int index);

} // namespace ilEnableZR

// Shows picture `index` on the tool button, as a picture only; the button's caption
// stays its tool tip. The picture holds also when the button gets its action later
// (BindAction gives the action's picture to the button).
void SetToolButtonPicture(QToolButton *button, int index);
