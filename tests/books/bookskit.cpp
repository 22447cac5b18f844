#include "bookskit.h"

#include "core/dm.h"
#include "core/zr_dm.h"
#include "testkit/testkit.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <deque>

namespace bookskit {

namespace {

struct Step {
    std::function<bool(QWidget *)> match;
    std::function<void(QWidget *)> act;
};

std::deque<Step> g_steps;
int g_failed = 0;
QTimer *g_timer = nullptr;
QElapsedTimer g_waiting;

void poll()
{
    if (g_steps.empty()) {
        g_timer->stop();
        return;
    }
    QWidget *w = QApplication::activeModalWidget();
    if (w && w->isVisible() && g_steps.front().match(w)) {
        Step s = std::move(g_steps.front());
        g_steps.pop_front();
        g_waiting.restart();
        s.act(w);
        return;
    }
    if (g_waiting.elapsed() > 5000) {
        ++g_failed;
        g_steps.clear();
        while (QWidget *m = QApplication::activeModalWidget()) {
            if (auto *d = qobject_cast<QDialog *>(m))
                d->reject();
            else
                m->close();
            QApplication::processEvents();
            if (QApplication::activeModalWidget() == m)
                break;
        }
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
}

void tearDown()
{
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
    if (g_steps.empty())
        g_waiting.restart();
    g_steps.push_back({std::move(match), std::move(act)});
    g_timer->start();
}

int pendingSteps() { return int(g_steps.size()); }
int failedSteps() { return g_failed; }
void resetSteps()
{
    g_steps.clear();
    g_failed = 0;
}

void key(QWidget *w, int k, Qt::KeyboardModifiers mods)
{
    QWidget *target = w->focusWidget() ? w->focusWidget() : w;
    QTest::keyClick(target, Qt::Key(k), mods);
}

void type(QWidget *w, const QString &text)
{
    QWidget *target = w->focusWidget() ? w->focusWidget() : w;
    QTest::keyClicks(target, text);
}

}
