#pragma once
// Keys and text as a keyboard gives them, for tests of real widgets.
//
//     testkit::typeText(card->eFM, "Гончаров");           // into that editor
//     testkit::key(card, Qt::Key_Return, Qt::ControlModifier); // to the focused control
#include <QComboBox>
#include <QString>
#include <QWidget>

class DBGrid;
class QLineEdit;

namespace testkit {

// Makes w's window the active one at once (after a nested window closed, the
// platform hands the activation back later; shortcuts need it now).
void activate(QWidget *w);

// A key press and release sent to the focused control of w's window (or w itself),
// its window made active first.
void key(QWidget *w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier);

// Types text (Cyrillic too: QTest::keyClicks takes Latin-1 only) into `target`
// itself, one key press and release carrying each character.
void typeText(QWidget *target, const QString &text);

// Types text into the focused control of w (or w itself).
void type(QWidget *w, const QString &text);

// Puts `text` over what the editor `e` of `window` holds, as a user does: the editor
// given the keyboard, its text selected and deleted, `text` typed, the editor left
// by Tab.
void enterText(QWidget *window, QLineEdit *e, const QString &text);

// Types text as a keyboard gives it to the focused control of w's window (made active
// first): a capital with Shift pressed before it and released after, a blank by the
// Space key, each key offered to the window's shortcuts first.
void typeKeys(QWidget *w, const QString &text);

// Chooses the item `text` of a list box as a user does: the box focused, its list
// dropped down (Alt+Down), Up or Down to the item, Enter. A test failure when the box
// has no such item.
void chooseItem(QComboBox *box, const QString &text);

// What the first Right over a grid whose columns are paged fails to do, one line
// each: the grid shows the columns of page 1 when it opens and, after one Right
// pressed on it (the grid given the keyboard first), those of its next page; the
// current row stays current and chosen after that Right and after a Left back (the
// grid is left on its next page).
QStringList firstRightFaults(DBGrid *grid);

}
