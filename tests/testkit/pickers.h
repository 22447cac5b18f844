#pragma once
// A field whose value comes only from its picker, filled as a user fills it: reached
// by Tab (or Shift+Tab) from the editors around it, its picker run by Ins and by a
// click on its "…" button.
//
//     testkit::whenModal(isTariffPicker, choose("03"));
//     QVERIFY(testkit::tabReaches(card, card->eTAR, Qt::Key_Backtab));
//     testkit::key(card, Qt::Key_Insert);
#include <QWidget>

class QLineEdit;

namespace testkit {

// Whether Tab (Shift+Tab with Qt::Key_Backtab) pressed from the focused control of
// `card` on brings the keyboard to `field` before it comes round again; the keyboard
// stays where the keys left it.
bool tabReaches(QWidget *card, QWidget *field, int key = Qt::Key_Tab);

// A mouse click on the edit button `index` of a line edit, counted in the order its
// actions were added (0: the "…" button, 1: the "−" that clears).
// A test failure when it has no such button.
void clickEditButton(QLineEdit *field, int index = 0);

// Whether a line edit shows `text` whole beside its buttons.
bool showsBesideButtons(QLineEdit *field, const QString &text);

}
