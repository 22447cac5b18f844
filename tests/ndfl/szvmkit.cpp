/*
 * Works through a queue of match-and-act steps from a 5 ms timer: poll takes the front step once
 * the active modal window matches it and hands its act to a zero timer. The queue, the failure
 * count, the pop-up switch and the waiting clock belong to the whole process and outlive a test,
 * so resetSteps has to run between tests. setUp makes zr_dm before dm, which is built on its
 * database, and tearDown deletes them the other way round.
 */
#include "szvmkit.h"

#include "core/dm.h"
#include "core/zr_dm.h"
#include "testkit/testkit.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <deque>

namespace szvmkit {

namespace {

struct Step {
    std::function<bool(QWidget *)> match;
    std::function<void(QWidget *)> act;
};

std::deque<Step> g_steps;
int g_failed = 0;
bool g_closePopups = true;
QTimer *g_timer = nullptr;
QElapsedTimer g_waiting;

void closeModals()
{
    while (QWidget *m = QApplication::activeModalWidget()) {
        if (auto *d = qobject_cast<QDialog *>(m))
            d->done(QDialog::Rejected);
        else
            m->close();
        QApplication::processEvents();
        // A window that is still the active one after being closed ends the loop, which would
        // otherwise spin on it.
        if (QApplication::activeModalWidget() == m)
            break;
    }
}

void poll()
{
    if (g_closePopups)
        if (QWidget *p = QApplication::activePopupWidget())
            p->close();
    QWidget *w = QApplication::activeModalWidget();
    if (g_steps.empty()) {
        // A window no step will close (a check inside a step failed): close it
        // rather than hang the test.
        if (!w || !w->isVisible())
            g_waiting.restart();
        else if (g_waiting.elapsed() > 5000) {
            ++g_failed;
            closeModals();
            g_waiting.restart();
        }
        return;
    }
    if (w && w->isVisible() && g_steps.front().match(w)) {
        // Taken off the queue before it runs, so the next step is already at the front when this
        // act opens a window of its own.
        Step s = std::move(g_steps.front());
        g_steps.pop_front();
        g_waiting.restart();
        // Run outside this timer's slot: a step that opens a modal window of its own
        // (a nested event loop) still has the poller working for the steps after it.
        QPointer<QWidget> target(w);
        QTimer::singleShot(0, qApp, [act = std::move(s.act), target] {
            if (!target)
                return;
            act(target);
            // A failed check returns from the act early and may leave its window open, with later
            // steps waiting for windows that will not come.
            if (QTest::currentTestFailed()) {
                g_steps.clear();
                closeModals();
            }
        });
        return;
    }
    if (g_waiting.elapsed() > 5000) {
        ++g_failed;
        g_steps.clear();
        closeModals();
    }
}

void ensureTimer()
{
    if (!g_timer) {
        g_timer = new QTimer(qApp);
        g_timer->setInterval(5);
        QObject::connect(g_timer, &QTimer::timeout, &poll);
        g_timer->start();
    }
}

} // namespace

void setUp(const QString &name)
{
    const QString path = testkit::freshDatabase(name);
    new Tzr_dm(qApp);
    zr_dm->db.attach(path);
    zr_dm->Connected = true;
    dm = new Tdm(zr_dm->db, qApp);
    ensureTimer();
}

void tearDown()
{
    delete dm;
    dm = nullptr;
    delete zr_dm;
}

void whenModal(std::function<bool(QWidget *)> match, std::function<void(QWidget *)> act)
{
    ensureTimer();
    // A step added behind waiting ones does not give those more time.
    if (g_steps.empty())
        g_waiting.restart();
    g_steps.push_back({std::move(match), std::move(act)});
}

int pendingSteps() { return int(g_steps.size()); }
int failedSteps() { return g_failed; }
void resetSteps()
{
    g_steps.clear();
    g_failed = 0;
}

void closePopups(bool on) { g_closePopups = on; }

void settle()
{
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
        QTest::qWait(10);
    }
}

}
