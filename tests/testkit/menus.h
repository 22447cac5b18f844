#pragma once
// A window's menu dropped down again after its command, as the user sees it once the
// keys the window sent have arrived:
//
//     report->FormReport();                       // or an item picked from the menu
//     int row = -1;
//     QCOMPARE(testkit::menuAfterCommand([&] { row = list->recNo(); }), "Расформировать");
//     QCOMPARE(row, before);                       // the keys did not move the list
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace testkit {

// The key hints of the window's bottom strip (`p2`, the first found), left to right,
// each greyed one marked " (off)", as the user reads them.
QStringList keyHintStates(QWidget *window);

// The buttons of the window's tool bars, left to right, as the user sees them:
// "tbPrn: picture" for a picture alone, "tbMnu: Отчет" for a caption alone (a button
// with both shows "name: picture Caption").
QStringList toolButtonStates(QWidget *window);

// Waits (within stepTimeout()) until the synthetic keys sent are all delivered or
// dropped, then returns the text of the open pop-up menu's active item ("" when no
// menu is open, "(no item)" when none is active), runs `atThatMoment` (the menu's own
// loop is running then) and closes the menu, so that its loop ends.
QString menuAfterCommand(const std::function<void()> &atThatMoment = {});

// Each menu of the window's tool buttons dropped down by a click on its button (the
// pointer over the button first) and by the button's key: one fault a line where the
// menu does not show its first item that can run highlighted ("window tbPrn by click:
// "(no item)", not "Форма ..."); `dropped` gets each drop tried ("tbPrn click"). Where the
// window has more than one such menu, Left and Right in an open one move to its
// neighbour's, left to right and round, as along the main menu bar: a fault where the
// walk from the first menu (Right to each next and round, then Left) differs.
QStringList toolMenuFaults(QWidget *window, QStringList *dropped = nullptr);

}
