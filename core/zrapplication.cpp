#include "core/zrapplication.h"

#include "core/dberrortext.h"
#include "core/dbrefusal.h"
#include "core/main_fm.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zrfileutils.h"
#include "core/zrlog.h"
#include "platform/db/database.h"

#include <QAbstractEventDispatcher>
#include <QDialog>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>
#include <QSocketNotifier>
#include <QWidget>
#include <QWindow>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

TZRApplication::TZRApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    KeepFileNamesUtf8();   // before the probe's attachment below
    InstallTerminationSignals();
    InstallBlankWindowTitles(this);
    InstallKeyboardCues(this);
}

namespace {
class BlankWindowTitles : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() != QEvent::Show && e->type() != QEvent::WindowTitleChange)
            return false;
        auto *w = qobject_cast<QWidget *>(o);
        if (w && w->isWindow() && w->windowTitle().isEmpty() && w->windowHandle()
            && w->windowHandle()->title().isEmpty())
            w->windowHandle()->setTitle(QStringLiteral(" "));
        return false;
    }
};
}

namespace {
// True the first time for `app` and `name`: what the program's application object
// installs, a test may install again without doubling it.
bool firstInstall(QApplication *app, const char *name)
{
    if (app->property(name).toBool())
        return false;
    app->setProperty(name, true);
    return true;
}
}

void InstallBlankWindowTitles(QApplication *app)
{
    if (firstInstall(app, "zrBlankWindowTitles"))
        app->installEventFilter(new BlankWindowTitles(app));
}

namespace {
// Styles mark the control with the keyboard only in a window where a key (Tab, a
// shortcut) moved the focus: the window is marked so whenever a control in it takes
// the focus, however it came there.
class KeyboardFocusShown : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() != QEvent::FocusIn || !o->isWidgetType())
            return false;
        auto *w = static_cast<QWidget *>(o);
        if (QWidget *window = w->window(); !window->testAttribute(Qt::WA_KeyboardFocusChange)) {
            window->setAttribute(Qt::WA_KeyboardFocusChange);
            w->update();
        }
        return false;
    }
};

// A menu bar item is drawn chosen only while its drop-down is open; the item the
// keyboard is on (after Alt, or Right to an item without a drop-down) is drawn so too.
class MenuBarKeyboardItemShown : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
        if (element == CE_MenuBarItem && item && (item->state & State_Selected) && !(item->state & State_Sunken)) {
            QStyleOptionMenuItem chosen(*item);
            chosen.state |= State_Sunken;
            QProxyStyle::drawControl(element, &chosen, painter, widget);
            return;
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};
}

void InstallKeyboardCues(QApplication *app)
{
    if (!firstInstall(app, "zrKeyboardCues"))
        return;
    app->installEventFilter(new KeyboardFocusShown(app));
    // Over the style in use (the platform's, or one chosen with -style).
    QApplication::setStyle(new MenuBarKeyboardItemShown(QApplication::style()->name()));
}

namespace {
// The handler of an exception no code caught. Writing its log may fail in turn (a
// program folder without write rights): the user is still told the error, without
// the log, and no exception leaves the event loop, which would end the program.
void reportUncaught(QObject *receiver, const std::exception &e)
{
    try {
        if (zr_dm) {
            zr_dm->aeMainException(receiver, e);
        } else {
            MainLog().AddExceptionBlock(DbErrorMessage(e), ExceptionMessage(e));
            ShowError(DbErrorMessage(e));
        }
    } catch (const std::exception &) {
        try {
            ShowError(zr_dm ? zr_dm->DbErrorText(e) : DbErrorMessage(e));
        } catch (...) {
        }
    }
}
}

bool TZRApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        reportUncaught(receiver, e);
    } catch (...) {
        const std::runtime_error unknown("Unknown exception");
        reportUncaught(receiver, unknown);
    }
    return false;
}

namespace {
QString &applicationHint()
{
    static QString hint;
    return hint;
}
}

QString ApplicationHint()
{
    return applicationHint();
}

void SetApplicationHint(QWidget *mainWindow, const QString &hint)
{
    applicationHint() = hint;
    if (mainWindow)
        mainWindow->setStatusTip(hint);
}

// --- termination signals -------------------------------------------------------------
//
// The handler only writes the signal's number into a socket pair (all it may do in a
// signal handler); a notifier on the other end runs the shutdown in the event loop.

namespace {
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
int g_signalPipe[2] = {-1, -1};
bool g_ending = false;

extern "C" void onTerminationSignal(int signalNumber)
{
    const int saved = errno;
    const char byte = char(signalNumber);
    if (g_signalPipe[1] >= 0)
        (void)::write(g_signalPipe[1], &byte, 1);
    errno = saved;
}

void installHandler(int signalNumber)
{
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(signalNumber, &action, nullptr);
}
}

bool EnsureTerminationHandlers()
{
    bool all = true;
    for (int s : kSignals) {
        struct sigaction current = {};
        if (::sigaction(s, nullptr, &current) == 0 && !(current.sa_flags & SA_SIGINFO)
            && current.sa_handler == onTerminationSignal)
            continue;
        all = false;
        installHandler(s);
    }
    return all;
}

void InstallTerminationSignals()
{
    if (g_signalPipe[0] >= 0 || !QCoreApplication::instance())
        return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_signalPipe) != 0) {
        g_signalPipe[0] = g_signalPipe[1] = -1;
        return;
    }
    auto *notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        char bytes[16];
        ssize_t n;
        int last = 0;
        while ((n = ::read(g_signalPipe[0], bytes, sizeof bytes)) > 0)
            last = bytes[n - 1];
        if (last)
            EndProgramOnSignal(last);
    });
    // The client library installs its handlers at its first attachment, even one
    // that fails, and a signal during that attachment would reach them: so it makes
    // one now, to a file that cannot exist, with the signals held back, and ours go
    // in after it; a signal that came meanwhile then reaches ours. Nothing can stand
    // below /dev/null, which is no folder (a name in the shared temp folder is one any
    // account could make a database under, and its database would be opened).
    sigset_t held, previous;
    sigemptyset(&held);
    for (int s : kSignals)
        sigaddset(&held, s);
    pthread_sigmask(SIG_BLOCK, &held, &previous);
    {
        Database probe;
        try {
            probe.attach(QStringLiteral("/dev/null/none.fdb"));
        } catch (const std::exception &) {
        }
    }
    EnsureTerminationHandlers();
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    // The engine's handlers replace ours at its first attachment: ours go back right
    // after each attachment, and again whenever the event loop is about to wait
    // (in case anything else replaced them).
    Database::setAfterConnectHook([] { EnsureTerminationHandlers(); });
    if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance())
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, notifier,
                         [] { EnsureTerminationHandlers(); });
}

void EndProgramOnSignal(int signalNumber)
{
    Q_UNUSED(signalNumber);
    if (g_ending)
        return;
    g_ending = true;
    for (int guard = 0; guard < 16 && QApplication::activePopupWidget(); ++guard)
        QApplication::activePopupWidget()->close();
    // Modal windows first, the innermost first: each one's event loop ends and its
    // caller goes on as after "Отмена"; nothing is saved on the user's behalf.
    for (int guard = 0; guard < 64; ++guard) {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            break;
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
        if (modal->isVisible())
            modal->hide();
    }
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w != Main_fm && qobject_cast<QDialog *>(w))
            w->hide();
    if (Main_fm)
        Main_fm->CloseWithoutQuestion();
    // Whatever refused to close, every event loop ends: main() returns and the main
    // window's destruction rolls back and detaches the database.
    QCoreApplication::exit(0);
    g_ending = false;
}
