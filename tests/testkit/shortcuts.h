#pragma once
// Two commands of one window (actions of the window or of a panel in it) that answer the
// same key in overlapping parts of it: the platform then runs neither (an ambiguous
// shortcut) and the user's key does nothing. A control's own button keys are not
// compared.
//
// watchShortcutClashes() (called by the test mains with emulateWindowManager) checks
// every window a test shows, once the window has bound its actions in its show event;
// a clash fails the running test (a warning outside one).
#include <QStringList>

class QWidget;

namespace testkit {

// "Alt+A: aMet, aSetAll" for each key two or more actions of `window` share.
QStringList shortcutClashes(QWidget *window);

void watchShortcutClashes();

}
