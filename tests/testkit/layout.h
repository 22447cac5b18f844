#pragma once
// Windows laid out for the font in use: the five fonts the grid and card tests lay
// windows out in, and what a laid-out window must be (testkit::layoutFaults).
#include <QHash>
#include <QList>
#include <QRect>
#include <QStringList>

class DBGrid;
class QImage;
class QLabel;
class QWidget;

namespace testkit {

struct LayoutFont {
    const char *name, *family;
    int pixels;
    bool bold;
};

// Sans 11 and 12 px, sans 16 px bold, mono 13 px, serif 9 px.
const QList<LayoutFont> &layoutFonts();
// The font as the program's fonts (the editors') and as the application's (captions
// and buttons the program does not set up); useFont(nullptr) puts the defaults back.
void useFont(const LayoutFont *font);

// Everything wrong with the layout of `window`, one line each: its captions, labels
// and editors placed on `blank` (the window's own editor panel) and the buttons of
// the window. No caption or label runs over another widget, every caption, label
// (a label wrapped on its words: each word in its width, its lines in its height),
// list item and widest value fits, no editor overlaps another, the centre of every
// editor belongs to that editor (a click there reaches it), every button shows its
// whole caption, and every grid's column titles fit their columns.
QStringList layoutFaults(QWidget *window, QWidget *blank);

// What keeps `window` from showing a user what it holds within the main window whose
// frame is `mainFrame`, one line each: the window wider than the main window; a
// panel that scrolls sideways; a label wrapped on its words with a word it cannot
// hold in its width; a grid opened scrolled sideways (columns at its left out of
// sight), or one that cuts a value of a row it shows (a cell that wraps its text
// must hold every line of it in its row's height).
QStringList shownWholeFaults(QWidget *window, const QRect &mainFrame);
// Every tool bar of `window` in view whose commands run past its end, out of sight
// behind the bar's extension button: one line each, naming the commands hidden.
QStringList toolBarFaults(QWidget *window);
// The values in view of a grid that its cells cut: a figure (an amount, a date, a
// code, a count) cut at all, a name or a long text
// cut where that room would show it whole (a free column's name only where it would
// show every name of the column whole), a wrapped value that its row is too low or
// its column too narrow for; and the givenWidthFaults.
QStringList cellFaults(DBGrid *grid);
// Every column of figures of `grid` too narrow for the widest value its field takes
// (DBGrid::widestFigure: an amount of as many digits as its editor takes, a date),
// drawn as its cells draw it, whatever the list holds now: one line each.
QStringList figureFaults(DBGrid *grid);
// Where `grid` breaks the rule of its widths (DBGrid::fittedWidth, the width given
// grown for the font): a fixed column narrower than given while nothing needed its
// room (its columns end short of the grid's right edge, or a free column is wider
// than its values need or shows no value whole that the narrowing gave room for: a
// name cut all the same), a titled one at all in a list not fitted to its width, in
// a list fitted to it a column of figures below the widest figure of its type
// (DBGrid::typedFigures), one that keeps its
// width, or shown on more than one page of a list of pages (a list fitted to its
// width too); a filler (no field, no title)
// wider than given while a free column is there to take the room or another column
// is narrower than given.
QStringList givenWidthFaults(DBGrid *grid);
// The columns shown on more than one page of `grid`'s pages (with every page, or the
// same field under the same title on several) at another width than on a page seen
// before (`widths`: field and title to width, filled as pages are seen).
QStringList pageWidthFaults(DBGrid *grid, QHash<QString, int> &widths);
// Every value of a list laid over more than one line (a name stays on one line, cut
// with an ellipsis where its column has no more room), and the cellFaults.
QStringList lineFaults(DBGrid *grid);

// Every list of `window` whose commands act only while its grid has the keyboard
// (TieActionsToGridFocus): a command lit while the grid lacks the keyboard, or one
// off (not locked) while it has it, one line each.
QStringList gridFocusFaults(QWidget *window);

// Every editor of `blank` in view whose look or Tab stop says otherwise than what
// it takes, one line each. An editor takes no typing when it is switched off, read
// only, or bound to a field nobody writes (one worked out from others): it is then
// shown in the read-only grey and Tab passes it, unless a list or a picker behind its
// button fills it (a code field is a Tab stop, grey all the same) or it cuts its text
// (a Tab stop, to be scrolled). One that takes
// typing is white. A list box is judged by the colour its field is drawn in, and one
// that takes no choice takes the keyboard neither by Tab nor by a click.
QStringList typingLookFaults(QWidget *blank);

// What keeps the shown message `message` from standing over `window`, the window it
// speaks of: a message whose parent is another window, or whose centre is more than
// three pixels off the centre of the window's client area (halves of odd sizes) along
// a direction in which the message so centred would lie inside the screen's available
// area; along the other it must lie inside that area (moved in from the edge).
QStringList messagePlaceFaults(QWidget *message, QWidget *window);

// Ctrl+Enter on `card`, which is to refuse saving with the message `text`: what keeps
// that message from standing over the card (messagePlaceFaults), a message of another
// text, none at all, or the card closed. A card that stands centred over `below` (the
// window under it) or on the screen's centre is a fault as well: there any place of
// the message would pass.
QStringList refusalPlaceFaults(QWidget *card, QWidget *below, const QString &text);

// The window wider than the main window whose frame is `mainFrame` (its edges counted).
QStringList widthFaults(QWidget *window, const QRect &mainFrame);

// A label that shows file names: each of `names` whole on a line of its own (no
// blank or line break put inside a name), within the label's width.
QStringList fileNameFaults(const QLabel *label, const QStringList &names);

// The pixels of the rows of `grid` drawn in a highlight colour (of the active or the
// inactive palette): none while it shows no row chosen.
int highlightedPixels(DBGrid *grid);
// Its columns fill its view: the pixels they leave empty at its right (negative: the
// pixels they run over it).
int emptyAtRight(DBGrid *grid);

// Every level of every column title of `grid` not shown whole, one line each: a word
// missing from the lines the level is drawn on, a line wider than its column (the
// lowest level) or band (the levels above it), lines taller than their level.
QStringList titleFaults(DBGrid *grid);

// What is drawn in `in` of `img`: the darkest grey level of its pixels and the left
// and right edges (relative to `in`) of the pixels clearly darker than its lightest one.
struct Ink {
    int darkest = 255, left = -1, right = -1;
};
Ink inkIn(const QImage &img, const QRect &in);

// Whether `w` draws something clearly blue (a label in blue: some pixel of its text).
bool drawnInBlue(QWidget *w);

}
