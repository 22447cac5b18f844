/*
 * Drives modal windows in tests from inside their own event loops, and sets up the database
 * objects those tests work on. whenModal() queues a condition with an action; a 5 ms timer calls
 * poll(), which holds the front step against the active modal window and runs its action from a
 * separate zero-delay timer. A step that waits more than 5000 ms empties the queue, and poll()
 * then closes one modal window after another until none is left. setUp() has to come before
 * tearDown(), and a QApplication must exist for both the timer and the data modules.
 */
#include "bookskit.h"

#include "core/dm.h"
#include "core/zr_dm.h"
#include "testkit/testkit.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QElapsedTimer>
#include <QTest>
#include <QPointer>
#include <QTimer>
#include <deque>
#include <vector>

namespace bookskit {

namespace {

struct Step {
    std::function<bool(QWidget *)> match;
    std::function<void(QWidget *)> act;
};

std::deque<Step> g_steps;
int g_failed = 0;
QTimer *g_timer = nullptr;
bool g_closing = false;
// Time the front step has been waiting; after a failure, the time spent closing windows.
QElapsedTimer g_waiting;

void poll()
{
    if (g_closing) {
        // A step failed: every modal window is closed; one that will not close ends
        // the run rather than leaving the test hanging.
        QWidget *m = QApplication::activeModalWidget();
        if (!m) {
            g_closing = false;
            g_timer->stop();
            return;
        }
        if (g_waiting.elapsed() > 3000)
            qFatal("bookskit: a modal window did not close after a failed step");
        if (auto *d = qobject_cast<QDialog *>(m))
            d->reject();
        else
            m->close();
        return;
    }
    if (g_steps.empty()) {
        g_timer->stop();
        return;
    }
    QWidget *w = QApplication::activeModalWidget();
    // Only the front step is tried, so a window that suits a later step cannot run it out of
    // order.
    if (w && w->isVisible() && g_steps.front().match(w)) {
        // Shortcuts reach only the active window.
        if (QApplication::activeWindow() != w)
            QApplication::setActiveWindow(w);
        Step s = std::move(g_steps.front());
        g_steps.pop_front();
        // The next step gets its full five seconds from here, not from when it was queued.
        g_waiting.restart();
        // Acting may open a nested modal loop (a card over a list); the poll timer
        // must keep running inside it, so the step runs from a timer of its own.
        QTimer::singleShot(0, qApp, [act = std::move(s.act), target = QPointer<QWidget>(w)] {
            // The window may be destroyed before this timer fires; the QPointer is then null and
            // the action is skipped.
            if (target)
                act(target);
        });
        return;
    }
    if (g_waiting.elapsed() > 5000) {
        ++g_failed;
        qWarning("bookskit: no window for a scripted step (active modal: %s)",
                 w ? w->metaObject()->className() : "none");
        g_steps.clear();
        g_closing = true;
        g_waiting.restart();
    }
}

std::vector<std::function<QObject *()>> &registry()
{
    // A function-local static exists from its first use, so static initialisers of other source
    // files can register classes in any order.
    static std::vector<std::function<QObject *()>> r;
    return r;
}

} // namespace

void registerTest(std::function<QObject *()> make)
{
    registry().push_back(std::move(make));
}

int runAll(int argc, char **argv)
{
    setUp(QStringLiteral("books"));
    int failed = 0;
    for (const auto &make : registry()) {
        QObject *t = make();
        failed += QTest::qExec(t, argc, argv);
        delete t;
    }
    tearDown();
    return failed;
}

void setUp(const QString &name)
{
    const QString path = testkit::freshDatabase(name);
    // The pointer is not kept here: the next lines reach the object through the global zr_dm.
    new Tzr_dm(qApp);
    zr_dm->db.attach(path);
    zr_dm->Connected = true;
    dm = new Tdm(zr_dm->db, qApp);
}

void tearDown()
{
    // dm works on zr_dm's connection, so it has to go first.
    delete dm;
    dm = nullptr;
    delete zr_dm;
}

void whenModal(std::function<bool(QWidget *)> match, std::function<void(QWidget *)> act)
{
    if (!g_timer) {
        g_timer = new QTimer(qApp);
        g_timer->setInterval(5);
        QObject::connect(g_timer, &QTimer::timeout, &poll);
    }
    // A step added behind others must not prolong the wait of the front one.
    if (g_steps.empty())
        g_waiting.restart();
    g_steps.push_back({std::move(match), std::move(act)});
    g_timer->start();
}

int pendingSteps() { return int(g_steps.size()); }
int failedSteps() { return g_failed; }
void resetSteps()
{
    // The timer may still run; its next poll() finds the queue empty and stops it.
    g_steps.clear();
    g_failed = 0;
    g_closing = false;
}

void activate(QWidget *w)
{
    QApplication::setActiveWindow(w->window());
}

void key(QWidget *w, int k, Qt::KeyboardModifiers mods)
{
    if (QApplication::activeWindow() != w->window())
        activate(w);
    QWidget *target = w->focusWidget() ? w->focusWidget() : w;
    QTest::keyClick(target, Qt::Key(k), mods);
}

void typeInto(QWidget *target, const QString &text)
{
    // QTest::keyClicks takes Latin-1 only; Cyrillic goes as key events with text.
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &release);
    }
}

void type(QWidget *w, const QString &text)
{
    typeInto(w->focusWidget() ? w->focusWidget() : w, text);
}

}
