#pragma once
// Helpers of the book and picker tests: the program's connection and shared data
// modules on a fresh database, and a driver that acts on modal windows from inside
// the event loop (a picker's exec(), a card opened by a key in a list ...).
#include <QString>
#include <QWidget>
#include <functional>

class QDialog;

namespace bookskit {

// Every test class of the executable registers itself; main() runs them in turn on
// one database (creating a database from the schema scripts takes seconds).
void registerTest(std::function<QObject *()> make);
#define BOOKS_TEST(Class) \
    static const bool Class##_registered = (bookskit::registerTest([] { return new Class; }), true);

// zr_dm attached to a fresh database <name>.fdb made from db/schema, and dm on it.
void setUp(const QString &name);
void tearDown();

// Once the active modal window satisfies `match` and is visible, runs `act` on it
// from the event loop. Steps queue up: each waits for its own window, in order.
void whenModal(std::function<bool(QWidget *)> match, std::function<void(QWidget *)> act);

template <class T>
void when(std::function<void(T *)> act)
{
    whenModal([](QWidget *w) { return qobject_cast<T *>(w) != nullptr; },
              [act](QWidget *w) { act(static_cast<T *>(w)); });
}

// Steps still waiting (0 when every scripted step ran); a step that found no window
// within five seconds closes every modal window and is counted here.
int pendingSteps();
int failedSteps();
void resetSteps();

// Makes w's window the active one at once (after a nested picker closed, the
// platform hands the activation back later; shortcuts need it now).
void activate(QWidget *w);

// A key press and release sent to the focused control of `w` (or `w` itself).
void key(QWidget *w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier);
// Types text into the focused control of w, or into target itself.
void type(QWidget *w, const QString &text);
void typeInto(QWidget *target, const QString &text);

}

namespace bookskit {
// Runs every registered test class (main() of the executable).
int runAll(int argc, char **argv);
}
