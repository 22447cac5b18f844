#pragma once
// Helpers of the SZV-M window tests: the program's connection and shared data
// modules on a fresh database, and a driver that acts on modal windows from inside
// their event loop (a card opened by a command, the month picker it opens ...).
#include <QString>
#include <QWidget>
#include <functional>

namespace szvmkit {

// zr_dm attached to a fresh database <name>.fdb made from db/schema, dm on it.
void setUp(const QString &name);
void tearDown();

// Runs `act` on the active modal window once it is a T and visible. Steps run in
// order; a step waiting longer than five seconds fails: every modal window is
// closed and failedSteps() counts it.
void whenModal(std::function<bool(QWidget *)> match, std::function<void(QWidget *)> act);
template <class T>
void when(std::function<void(T *)> act)
{
    whenModal([](QWidget *w) { return qobject_cast<T *>(w) != nullptr; },
              [act](QWidget *w) { act(static_cast<T *>(w)); });
}
int pendingSteps();
int failedSteps();
void resetSteps();

// Pop-up menus dropped by synthetic keys (a window reopening its menu after a
// command) are closed as soon as they appear while this is on.
void closePopups(bool on);

// Lets queued events (posted keys, deferred deletes) run.
void settle();

}
