#pragma once
// The figures a window shows are the figures its commands use. A text, number or date
// editor (core/zrcontrols.h) may hold text it has not accepted: a figure too long for
// its field, an incomplete mask, an impossible date, refused when it was left or
// still being typed. Such text stands on screen while the field keeps its old value,
// possibly on a page of the window that is not shown.
//
// Every command of a window first checks those editors: a save, a form, a print, an
// export, a copy, a page change, an F-key, a menu item, a tool button. The check
// gives the first such editor the keyboard (its page brought forward), shows its
// refusal and stops the command; the typed text stays to be corrected.
//
// The guard sits between the user and the window's commands, once for the program:
// every shortcut of an action, a click or a key on a push button or tool button, an
// item chosen from a menu, a click or a key that changes a tab page, a click or a key
// that opens a list box or changes its choice passes through it; so does the key that
// opens an editor's picker (Ins), for the connection (below). A command that
// throws away what was typed (Esc, "Отмена", "Закрыть", closing by the title bar) is
// not checked. The base windows (Tzr_fm, TCustom_fm) install it.
#include <QList>

class QObject;
class QWidget;

// The editors of `window` (not those of windows above it) whose text is not their
// value, the one with the keyboard first, then in focus order. Read-only, disabled
// and hidden editors are left out, those on a tab page not shown are not.
QList<QWidget *> ZRUnacceptedEditors(QWidget *window);

// The window's check before a command: the editor with the keyboard is left as if the
// focus left it, then the first editor holding text it has not accepted is shown
// (its tab page made current), given the keyboard and refused with its message.
// True when nothing stands in the command's way.
bool ZRCheckEditors(QWidget *window);

// Installs the guard for the program (once; later calls do nothing).
void ZRInstallCommandGuard();

// Before a command of a window of the program (not a message box), a session found
// lost is taken up again; when it cannot be, the reason is said and the command does
// not run. A window that manages the connection itself (the settings, the backups and
// the archives, and the windows over them) is marked so and left alone.
void ZRMarkOwnConnection(QWidget *window);

// Marks an action or a button as one that throws away what was typed (a cancel): the
// guard lets it through unchecked. An action whose shortcut is Esc is one already.
void ZRMarkDiscarding(QObject *actionOrButton);
