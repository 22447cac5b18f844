#pragma once
// Drives modal windows from a test. A modal window runs its own event loop inside
// the call that shows it (exec(), ShowBook ...), so the test queues what to do with
// it before the call:
//
//     testkit::when<TS_PASPO_fm>([](TS_PASPO_fm *w) { testkit::key(w, Qt::Key_Insert); });
//     testkit::when<TS_PASPO_bk>([](TS_PASPO_bk *bk) { ...; testkit::key(bk, Qt::Key_Escape); });
//     ShowBook(fm, ...);                       // returns once the steps closed the windows
//
// and checks in cleanup() that every step ran and none timed out:
//
//     QCOMPARE(testkit::failedSteps(), 0);
//     QCOMPARE(testkit::pendingSteps(), 0);
//
// A poller (an application timer, every 5 ms) meets the steps in order: once the
// active modal window is visible and matches the first step, the step runs from an
// event of its own (the window made the active one first: shortcuts reach only the
// active window; see activateOnStep), so that a window it opens in turn (a picker over a card, a card
// over a list) is met by the next step while this one waits inside it.
//
// Nothing hangs: a step whose window does not come within stepTimeout(), or a modal
// window left open with no step for it that long, fails the running test, is
// counted in failedSteps(), and every modal window is closed (rejected) so the call
// that showed it returns. A step whose checks failed closes them the same way. A
// window that refuses to close within three seconds ends the process. The time runs
// only while the program has the turn: while a step is still working on the active
// window itself (typing into it, waiting for its keyboard), that window waits for the
// step to end, however slowly a loaded machine lets it go on.
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

namespace testkit {

using ModalMatch = std::function<bool(QWidget *)>;
using ModalAct = std::function<void(QWidget *)>;

// Runs `act` on the active modal window once it is visible and `match` accepts it.
void whenModal(ModalMatch match, ModalAct act);

// The same for the next modal window of type T.
template <class T>
void when(std::function<void(T *)> act)
{
    whenModal([](QWidget *w) { return qobject_cast<T *>(w) != nullptr; },
              [act](QWidget *w) { act(static_cast<T *>(w)); });
}

// The same for the next modal window of that objectName (a message box, a dialog
// made by a factory ...).
void whenNamed(const QString &objectName, ModalAct act);

// Steps still queued (0 once every step ran), steps failed since resetSteps() and
// what failed.
int pendingSteps();
int failedSteps();
QStringList stepFailures();
// Drops the queued steps and the failure count (a test's init()).
void resetSteps();

// Runs `work` on the modal window `w` as a step of its own would: while it runs, `w`
// is not left open for want of a step (a test walking a window a step's command
// opened, before it is closed).
void workOn(QWidget *w, const std::function<void()> &work);

// How long a step waits for its window, and a modal window with no step for it is
// left open, before the test fails (5000 ms).
void setStepTimeout(int ms);
int stepTimeout();

// Pop-up menus dropped by synthetic keys (a window reopening its menu after a
// command) are closed as soon as they appear while this is on (off at start).
void closePopups(bool on);

// Whether a step makes its window the active one before acting (on at start).
// Off for windows that act on their own activation (a card that opens its month
// picker when first activated): the platform's own activation then comes in its
// own time, as it does for a user.
void activateOnStep(bool on);

// Triggers the item with that text of the next pop-up menu that shows (a tool
// button's drop-down opened by a key runs its own event loop): queue it before the
// key. A menu without the item, or none within stepTimeout(), fails the running test.
void pickFromPopup(const QString &itemText);
// The same with a mouse click on the item, as a user chooses it: the item's command then
// runs inside the menu's own loop.
void clickPopupItem(const QString &itemText);

// Presses `key` in the next pop-up menu that shows, as a user does with the menu open
// (queue it before the key that opens the menu). A menu the key leaves open is closed
// a moment later, so that the call that opened it returns; a menu that closed and
// opened again meanwhile (a command reopening it) is left alone.
void keyInPopup(int key);

// Reads the item texts of the next pop-up menu that shows into `items` (separators
// left out), then closes it with Esc, as a user who only looks (queue it before the
// key or click that opens the menu).
void readPopup(QStringList *items);

// Lets queued events run (posted keys, deferred deletes, a window's delayed close).
void settle();

// Does what a window manager does when a window closes and the offscreen platform does
// not: a moment later (reactivationDelay(), not at once) the window below it becomes
// the active one again: the topmost modal window, else the closed window's parent,
// else the program's one visible window; nothing when another window has become
// active meanwhile. Keys a program sends in that moment meet what a user's keys meet.
// Called by the test mains (testkit/suite.h) once the application exists; nothing
// without a QApplication.
void emulateWindowManager();
int reactivationDelay();
// Reactivations scheduled that have not run yet (a loaded machine runs them late: one
// left by a window closed earlier may come while another window is closing).
int pendingReactivations();

}
