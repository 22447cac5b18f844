#include "testkit/modal.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <deque>
#include <memory>

namespace testkit {

namespace {

struct Step {
    ModalMatch match;
    ModalAct act;
};

struct Driver {
    std::deque<Step> steps;
    int failed = 0;
    QStringList failures;
    int timeout = 5000;
    bool closePopups = false;
    bool activate = true;
    bool closing = false;        // after a failure: every modal window is being closed
    QTimer *timer = nullptr;
    QElapsedTimer waiting;       // since the last step ran (or the first was queued)
    QElapsedTimer closingFor;
    // Windows whose step is running now, innermost last: while the test works on the
    // active one itself (typing, waiting for its keyboard), the window is not left
    // open for want of a step, however slowly a loaded machine lets the test go on.
    QList<QPointer<QWidget>> acting;
};


Driver &driver()
{
    static Driver d;
    return d;
}

bool testWorksOn(const QWidget *w)
{
    const auto &acting = driver().acting;
    return w && !acting.isEmpty() && acting.last().data() == w;
}

QString describe(QWidget *w)
{
    if (!w)
        return QStringLiteral("none");
    QString s = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty())
        s += QStringLiteral(" \"%1\"").arg(w->objectName());
    if (!w->windowTitle().isEmpty())
        s += QStringLiteral(" titled \"%1\"").arg(w->windowTitle());
    return s;
}

void startClosing()
{
    Driver &d = driver();
    d.steps.clear();
    if (!d.closing) {
        d.closing = true;
        d.closingFor.restart();
    }
}

void fail(const QString &what)
{
    Driver &d = driver();
    ++d.failed;
    d.failures.append(what);
    const QByteArray text = QStringLiteral("modal driver: %1").arg(what).toUtf8();
    if (QTest::currentTestFunction())
        QTest::qFail(text.constData(), __FILE__, __LINE__);
    else
        qWarning("%s", text.constData());
    startClosing();
}

// One modal window closed per poll: closing one may open another (a question on
// leaving a card), which the next poll closes in turn.
void closeOne()
{
    Driver &d = driver();
    QWidget *m = QApplication::activeModalWidget();
    if (!m) {
        d.closing = false;
        d.waiting.restart();
        return;
    }
    if (d.closingFor.elapsed() > 3000)
        qFatal("modal driver: %s did not close after a failed step", qPrintable(describe(m)));
    if (auto *dlg = qobject_cast<QDialog *>(m))
        dlg->done(QDialog::Rejected);
    else
        m->close();
}

void poll()
{
    Driver &d = driver();
    if (d.closePopups)
        if (QWidget *p = QApplication::activePopupWidget())
            p->close();
    if (d.closing) {
        closeOne();
        return;
    }
    QWidget *w = QApplication::activeModalWidget();
    if (testWorksOn(w))
        d.waiting.restart();
    if (d.steps.empty()) {
        if (!w || !w->isVisible())
            d.waiting.restart();
        else if (d.waiting.elapsed() > d.timeout)
            fail(QStringLiteral("%1 stayed open with no step for it").arg(describe(w)));
        return;
    }
    if (w && w->isVisible() && d.steps.front().match(w)) {
        Step s = std::move(d.steps.front());
        d.steps.pop_front();
        d.waiting.restart();
        // Not from this timer's slot: a step that opens a modal window of its own
        // (a nested event loop) still has the poller working for the steps after it.
        // The same holds for the activation: a window may open one when activated.
        QTimer::singleShot(0, qApp, [act = std::move(s.act), target = QPointer<QWidget>(w)] {
            if (target && driver().activate && QApplication::activeWindow() != target)
                QApplication::setActiveWindow(target);
            if (!target)
                return;
            driver().acting.append(target);
            act(target);
            driver().acting.removeLast();
            if (QTest::currentTestFailed())
                startClosing();
        });
        return;
    }
    if (d.waiting.elapsed() > d.timeout)
        fail(QStringLiteral("no window for a step within %1 ms (active modal window: %2)")
                 .arg(d.timeout)
                 .arg(describe(w)));
}

void ensureTimer()
{
    Driver &d = driver();
    if (!d.timer) {
        d.timer = new QTimer(qApp);
        d.timer->setInterval(5);
        QObject::connect(d.timer, &QTimer::timeout, &poll);
        d.timer->start();
        d.waiting.start();
    }
}

} // namespace

void whenModal(ModalMatch match, ModalAct act)
{
    ensureTimer();
    Driver &d = driver();
    if (d.steps.empty())
        d.waiting.restart();
    d.steps.push_back({std::move(match), std::move(act)});
}

void whenNamed(const QString &objectName, ModalAct act)
{
    whenModal([objectName](QWidget *w) { return w->objectName() == objectName; }, std::move(act));
}

int pendingSteps() { return int(driver().steps.size()); }
int failedSteps() { return driver().failed; }
QStringList stepFailures() { return driver().failures; }

void resetSteps()
{
    ensureTimer();
    Driver &d = driver();
    d.steps.clear();
    d.failed = 0;
    d.failures.clear();
    d.waiting.restart();
}

void workOn(QWidget *w, const std::function<void()> &work)
{
    Driver &d = driver();
    d.acting.append(w);
    work();
    d.acting.removeLast();
    d.waiting.restart();
}

void setStepTimeout(int ms) { driver().timeout = ms; }
int stepTimeout() { return driver().timeout; }

void closePopups(bool on) { driver().closePopups = on; }
void activateOnStep(bool on) { driver().activate = on; }

namespace {
// Waits for the next pop-up menu and hands its item of that text to `choose`.
void onPopupItem(const QString &itemText, std::function<void(QMenu *, QAction *)> choose)
{
    auto *timer = new QTimer(qApp);
    QElapsedTimer since;
    since.start();
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, since, itemText, choose] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu && since.elapsed() < driver().timeout)
            return;
        timer->stop();
        timer->deleteLater();
        // The platform activates the menu a moment after it shows; closing it before
        // that would leave the closed menu to be made the active window afterwards,
        // and the keys a command sends would miss its window.
        if (menu) {
            const QPointer<QMenu> shown(menu);
            QTest::qWaitFor([shown] { return !shown || QApplication::activeWindow() == shown; }, 200);
            menu = shown;
        }
        if (!menu) {
            fail(QStringLiteral("no pop-up menu for \"%1\" within %2 ms").arg(itemText).arg(driver().timeout));
            return;
        }
        if (itemText.isEmpty()) {   // the menu itself
            choose(menu, nullptr);
            return;
        }
        const QList<QAction *> items = menu->actions();
        const auto it = std::find_if(items.cbegin(), items.cend(), [&](QAction *a) { return a->text() == itemText; });
        if (it == items.cend()) {
            menu->close();
            fail(QStringLiteral("the pop-up menu has no \"%1\"").arg(itemText));
            return;
        }
        choose(menu, *it);
    });
    timer->start();
}
}

void pickFromPopup(const QString &itemText)
{
    onPopupItem(itemText, [](QMenu *menu, QAction *item) {
        menu->close();
        item->trigger();
    });
}

void clickPopupItem(const QString &itemText)
{
    onPopupItem(itemText, [](QMenu *menu, QAction *item) {
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    });
}

void readPopup(QStringList *items)
{
    onPopupItem(QString(), [items](QMenu *menu, QAction *) {
        for (QAction *a : menu->actions())
            if (!a->isSeparator())
                items->append(a->text());
        QTest::keyClick(menu, Qt::Key_Escape);
    });
}

void keyInPopup(int key)
{
    onPopupItem(QString(), [key](QMenu *menu, QAction *) {
        auto closed = std::make_shared<bool>(false);
        QObject::connect(menu, &QMenu::aboutToHide, menu, [closed] { *closed = true; }, Qt::SingleShotConnection);
        QTimer::singleShot(200, menu, [menu, closed] {
            if (!*closed && menu->isVisible())
                menu->close();
        });
        QTest::keyClick(menu, Qt::Key(key));
    });
}

namespace {
constexpr int ReactivationMs = 20;
int reactivationsDue = 0;   // reactivations scheduled and not yet run

bool isOrdinaryWindow(const QWidget *w)
{
    const Qt::WindowType t = w->windowType();
    return w->isWindow() && t != Qt::Popup && t != Qt::ToolTip && t != Qt::SplashScreen;
}

void reactivateBelow(QWidget *parent)
{
    if (QWidget *active = QApplication::activeWindow(); active && active->isVisible())
        return;
    QWidget *next = QApplication::activeModalWidget();
    if (!next && parent && parent->isVisible())
        next = parent;
    if (!next) {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (!w->isVisible() || !isOrdinaryWindow(w))
                continue;
            if (next)
                return;   // no one window the keyboard would go back to
            next = w;
        }
    }
    if (next)
        QApplication::setActiveWindow(next);
}

class WindowManager : public QObject {
public:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Hide && o->isWidgetType()) {
            auto *w = static_cast<QWidget *>(o);
            if (isOrdinaryWindow(w)) {
                QPointer<QWidget> parent = w->parentWidget() ? w->parentWidget()->window() : nullptr;
                ++reactivationsDue;
                QTimer::singleShot(ReactivationMs, qApp, [parent] {
                    --reactivationsDue;
                    reactivateBelow(parent);
                });
            }
        }
        return false;
    }
};
}

void emulateWindowManager()
{
    static WindowManager *wm = nullptr;
    if (wm || !qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    wm = new WindowManager;
    wm->setParent(qApp);
    qApp->installEventFilter(wm);
}

int reactivationDelay() { return ReactivationMs; }
int pendingReactivations() { return reactivationsDue; }

void settle()
{
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
        QTest::qWait(10);
    }
}

}
