#include "core/zrguard.h"
#include "platform/ui/dbgrid.h"

#include "core/custom_fm.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zr_fm.h"
#include "core/zrcontrols.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QWindow>
#include <algorithm>

namespace {

const char *const kDiscards = "zrDiscards";
const char *const kOwnConnection = "zrOwnConnection";

// `f` on the text, number or date editor `w` is; `otherwise` for another widget.
template <class F>
bool onEditor(QWidget *w, F f, bool otherwise)
{
    if (auto *n = qobject_cast<TZRNumberEditEh *>(w))
        return f(n);
    if (auto *t = qobject_cast<TZREditEh *>(w))
        return f(t);
    if (auto *d = qobject_cast<TZRDateTimeEditEh *>(w))
        return f(d);
    return otherwise;
}

bool holdsUnaccepted(QWidget *w)
{
    return onEditor(w, [](auto *e) { return e->hasUnacceptedText(); }, false);
}

bool finishEditor(QWidget *w)
{
    return onEditor(w, [](auto *e) { return e->finishEdit(); }, true);
}

// The tab widget whose page `p` is, or none.
QTabWidget *tabPageOf(QWidget *p)
{
    auto *stack = qobject_cast<QStackedWidget *>(p->parentWidget());
    return stack ? qobject_cast<QTabWidget *>(stack->parentWidget()) : nullptr;
}

// Shown, or hidden only on tab pages that are not current: the user can be taken there.
bool reachable(QWidget *w, QWidget *window)
{
    if (!w->isEnabled())
        return false;
    for (QWidget *p = w; p && p != window; p = p->parentWidget())
        if (p->isHidden() && !tabPageOf(p))
            return false;
    return true;
}

// Makes every tab page that holds `w` the current one, the outermost first.
void bringForward(QWidget *w, QWidget *window)
{
    QList<QWidget *> pages;
    for (QWidget *p = w; p && p != window; p = p->parentWidget())
        if (tabPageOf(p))
            pages.prepend(p);
    for (QWidget *page : pages)
        if (QTabWidget *tabs = tabPageOf(page); tabs->currentWidget() != page)
            tabs->setCurrentWidget(page);
}

// The window a command belongs to: a menu stands for the window it drops down from.
QWidget *commandWindow(QObject *o)
{
    for (QObject *p = o; p; p = p->parent()) {
        auto *w = qobject_cast<QWidget *>(p);
        if (!w || qobject_cast<QMenu *>(w))
            continue;
        QWidget *win = w->window();
        if (!qobject_cast<QMenu *>(win))
            return win;
        p = win;
    }
    if (auto *a = qobject_cast<QAction *>(o))
        for (QObject *x : a->associatedObjects())
            if (auto *w = qobject_cast<QWidget *>(x); w && !qobject_cast<QMenu *>(w))
                return w->window();
    // A menu made without a parent drops down over the active window.
    return qobject_cast<QMenu *>(o) ? QApplication::activeWindow() : nullptr;
}

bool discards(QObject *o)
{
    if (o->property(kDiscards).toBool())
        return true;
    if (auto *a = qobject_cast<QAction *>(o))
        return a->shortcuts().contains(QKeySequence(Qt::Key_Escape));
    return false;
}

// The right-click menu of a text field (Undo, Cut, Select All ...) edits the field
// itself: correcting a refused figure through it is no command of the window.
bool editorsOwnMenu(const QMenu *m)
{
    return qobject_cast<QLineEdit *>(m->parentWidget()) != nullptr;
}

bool isCommandButton(QObject *o)
{
    auto *b = qobject_cast<QAbstractButton *>(o);
    if (!b || !b->isEnabled() || !(qobject_cast<QPushButton *>(b) || qobject_cast<QToolButton *>(b)))
        return false;
    return !qobject_cast<QTabBar *>(b->parentWidget());          // a tab bar's scroll arrows
}

// The list box `w` is or stands in (an editable box's own text field), when a press or
// a key there would open its list or change its choice; none otherwise.
QComboBox *listBoxOf(QObject *o)
{
    auto *w = qobject_cast<QWidget *>(o);
    auto *box = qobject_cast<QComboBox *>(w);
    if (!box && w)
        box = qobject_cast<QComboBox *>(w->parentWidget());
    if (!box || !box->isEnabled())
        return nullptr;
    if (auto *z = dynamic_cast<ZRCaptioned *>(box); z && z->isReadOnlyEdit())
        return nullptr;
    return box;
}

// A key on a list box that opens its list or changes its choice: F4, Alt+Down or
// Alt+Up, Space, Ins (its drop-down button), a page or end key, a letter (the item it
// starts). Tab, Esc, Delete and the keys that only move the keyboard on (Up, Down,
// Enter) are none.
bool listKey(const QKeyEvent *k)
{
    const int key = k->key();
    if (k->modifiers() & Qt::AltModifier)
        return key == Qt::Key_Down || key == Qt::Key_Up;
    if (QList<int>{Qt::Key_F4, Qt::Key_Space, Qt::Key_Insert, Qt::Key_Home, Qt::Key_End, Qt::Key_PageUp,
                   Qt::Key_PageDown}.contains(key))
        return true;
    return !(k->modifiers() & Qt::ControlModifier) && k->text().size() == 1 && k->text().at(0).isPrint();
}

// A key held with Alt (without Ctrl: AltGr) that carries a character: a chord the
// window did not take as a command. It is never a character of an editor's text
// nor a list box's choice.
bool altChord(const QKeyEvent *k)
{
    return (k->modifiers() & Qt::AltModifier) && !(k->modifiers() & Qt::ControlModifier) && k->text().size() == 1
           && k->text().at(0).isPrint();
}

// A control that takes typed characters: a text field (the editors of every kind, an
// editable list box's own field) or a list box that chooses by a letter.
bool takesCharacters(QObject *o)
{
    return qobject_cast<QLineEdit *>(o) || qobject_cast<QComboBox *>(o);
}

// The item a key would run in an open menu, or none.
QAction *menuItemForKey(QMenu *m, const QKeyEvent *k)
{
    switch (k->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Select:
    case Qt::Key_Space:
        return m->activeAction();
    default:
        break;
    }
    if (k->text().size() != 1 || !k->text().at(0).isPrint())
        return nullptr;
    const QKeySequence typed(k->text().at(0).toUpper().unicode());
    QAction *found = nullptr;
    for (QAction *a : m->actions()) {
        if (!a->isVisible() || QKeySequence::mnemonic(a->text()) != typed)
            continue;
        if (found)
            return nullptr;                     // two items share it: the key only moves
        found = a;
    }
    return found;
}

// A key that runs an editor's picker (its "..." button's key, Ins): the picker reads
// its list as it opens, as any command does. The "-" button's key clears the field
// and reads nothing.
bool pickerKey(QObject *o, const QKeyEvent *k)
{
    auto *w = qobject_cast<QWidget *>(o);
    if (!w || !(qobject_cast<TZREditEh *>(w) || qobject_cast<TZRNumberEditEh *>(w)))
        return false;
    const QKeySequence pressed(k->keyCombination());
    for (const QAction *a : dynamic_cast<ZRCaptioned *>(w)->EditButtons)
        if (a->isEnabled() && a->isVisible() && a->shortcut() == pressed
            && a->property("buttonStyle").toInt() == ZRCaptioned::Ellipsis)
            return true;
    return false;
}

bool pageKey(QObject *o, const QKeyEvent *k)
{
    if (qobject_cast<QTabBar *>(o))
        return QList<int>{Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down, Qt::Key_Home, Qt::Key_End}
            .contains(k->key());
    if (!qobject_cast<QTabWidget *>(o) || !(k->modifiers() & Qt::ControlModifier))
        return false;
    return k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab || k->key() == Qt::Key_PageUp
           || k->key() == Qt::Key_PageDown;
}

class CommandGuard : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (m_busy)
            return false;
        switch (e->type()) {
        case QEvent::Shortcut:
            return (qobject_cast<QAction *>(o) || qobject_cast<QShortcut *>(o)) && !discards(o)
                   && (notConnected(o) || stops(o));
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            // Met where the window receives it, before the click moves the keyboard
            // (the editor's own leaving would say the refusal a second time).
            const auto *m = static_cast<QMouseEvent *>(e);
            if (m->button() != Qt::LeftButton)
                return false;
            auto *window = qobject_cast<QWindow *>(o);
            // A double-click on a list's row opens it: a command that meets the
            // session as any key of the window does.
            if (e->type() == QEvent::MouseButtonDblClick) {
                QWidget *at = qobject_cast<QWidget *>(o);
                if (window)
                    for (QWidget *w : QApplication::topLevelWidgets())
                        if (w->windowHandle() == window && !qobject_cast<QMenu *>(w))
                            at = w->childAt(m->position().toPoint());
                for (QWidget *w = at; w; w = w->parentWidget())
                    if (qobject_cast<DBGrid *>(w))
                        return notConnected(w);
            }
            if (!window) {
                // A press given to the widget itself (a program's or a test's own):
                // the keyboard has moved with it already.
                auto *w = qobject_cast<QWidget *>(o);
                if (!w || !(qobject_cast<QTabBar *>(w) || isCommandButton(w) || listBoxOf(w)))
                    return false;
                if (m_refusedFor && QApplication::focusWidget() == m_refusedFor
                    && (w == m_refusedFor || m_refusedFor->isAncestorOf(w))) {
                    // The editor the click took the keyboard from (for the button or
                    // the editor holding it) has said its refusal and takes the
                    // keyboard back: the click does nothing more.
                    m_refusedFor = nullptr;
                    return true;
                }
                return pressStops(w, m->position().toPoint());
            }
            QWidget *top = nullptr;
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->windowHandle() == window)
                    top = w;
            if (!top || qobject_cast<QMenu *>(top))
                return false;
            const QPoint at = m->position().toPoint();
            for (QWidget *w = top->childAt(at); w && w != top; w = w->parentWidget())
                if (qobject_cast<QTabBar *>(w) || isCommandButton(w) || listBoxOf(w))
                    return pressStops(w, w->mapFrom(top, at));
            return false;
        }
        case QEvent::MouseButtonRelease:
            if (auto *menu = qobject_cast<QMenu *>(o))
                return !editorsOwnMenu(menu) && runsItem(menu->actionAt(static_cast<QMouseEvent *>(e)->position().toPoint()))
                       && (notConnected(menu) || stops(menu));
            return false;
        case QEvent::KeyPress: {
            const auto *k = static_cast<QKeyEvent *>(e);
            if (auto *menu = qobject_cast<QMenu *>(o))
                return !editorsOwnMenu(menu) && runsItem(menuItemForKey(menu, k)) && (notConnected(menu) || stops(menu));
            if (altChord(k) && takesCharacters(o)) {
                // The control meets the key without its character: what it knows of the
                // chord it does, the rest goes on to the window as any key it ignores.
                QKeyEvent chord(k->type(), k->key(), k->modifiers(), k->nativeScanCode(), k->nativeVirtualKey(),
                                k->nativeModifiers(), QString(), k->isAutoRepeat(), k->count());
                QCoreApplication::sendEvent(o, &chord);
                return true;
            }
            // Whatever code bound the picker to the editor, it opens over a session
            // taken up again, never empty before the reconnection has run.
            if (pickerKey(o, k))
                return notConnected(o);
            if (isCommandButton(o))
                return QList<int>{Qt::Key_Space, Qt::Key_Select, Qt::Key_Return, Qt::Key_Enter}.contains(k->key())
                       && !discards(o) && (notConnected(o) || stops(o));
            if (QComboBox *box = listBoxOf(o))
                return listKey(k) && stops(box);
            return pageKey(o, k) && stops(o);
        }
        default:
            return false;
        }
    }

    // Notes the control that took the keyboard from an editor holding text it has
    // not accepted: the editor's leaving has said its refusal already.
    void focusMoved(QWidget *from, QWidget *to)
    {
        // Within one window only: a message or another window taking the keyboard
        // leaves the editor as it was.
        m_refusedFor = from && to && from->window() == to->window() && holdsUnaccepted(from) ? to : nullptr;
    }

private:
    // A press on a tab of another page or on a command button.
    bool pressStops(QWidget *w, const QPoint &at)
    {
        if (auto *bar = qobject_cast<QTabBar *>(w)) {
            const int tab = bar->tabAt(at);
            return tab >= 0 && tab != bar->currentIndex() && bar->isEnabled() && stops(bar);
        }
        return !discards(w) && (notConnected(w) || stops(w));
    }

    static bool runsItem(QAction *a)
    {
        return a && a->isEnabled() && !a->isSeparator() && !a->menu() && !discards(a);
    }

    // True when the command must not run: its window held text not accepted and the
    // check refused it (the menus closed first, so that the message and the editor
    // take the keyboard).
    bool stops(QObject *o)
    {
        QWidget *window = commandWindow(o);
        if (!window || ZRUnacceptedEditors(window).isEmpty())
            return false;
        m_busy = true;
        for (int i = 0; i < 16; ++i)
            if (QWidget *popup = QApplication::activePopupWidget())
                popup->close();
        const bool ok = ZRCheckEditors(window);
        m_busy = false;
        return !ok;
    }

    // True when the command must not run: the session was found lost and could not
    // be taken up again (said). A window of the program takes it up before each of its
    // commands, so that a command acts once the server is back; the message boxes and
    // the windows that manage the connection themselves (settings, backups, archives)
    // are left alone.
    bool notConnected(QObject *o)
    {
        if (!zr_dm || (!zr_dm->db.connectionLost() && !servedByServer()))
            return false;
        QWidget *window = commandWindow(o);
        if (!window || !(qobject_cast<Tzr_fm *>(window) || qobject_cast<TCustom_fm *>(window)))
            return false;
        for (QWidget *w = window; w; w = w->parentWidget())
            if (w->property(kOwnConnection).toBool())
                return false;
        // A server may have stopped (and started again) since the last call: the
        // session is asked first, so that a command which would read nothing before
        // it shows a window is not silent about a loss, and one over a server back
        // again acts at once.
        if (!zr_dm->db.connectionLost() && zr_dm->db.ping())
            return false;
        // The lists of the window that the loss left unread show no rows: a key over
        // them acts on none. Read again now, they are shown before any key acts on
        // them (the rows, the marks and the current row as a stopped command left them).
        QList<QPointer<DataSet>> unread;
        for (DBGrid *g : window->findChildren<DBGrid *>())
            if (DataSet *ds = g->dataSource() ? g->dataSource()->dataSet() : nullptr; ds && ds->isUnreadByLoss())
                unread << ds;
        m_busy = true;
        const QString why = zr_dm->ReconnectAfterLoss();
        if (why.isEmpty()) {
            m_busy = false;
            return std::any_of(unread.cbegin(), unread.cend(),
                               [](const QPointer<DataSet> &ds) { return ds && ds->isActive(); });
        }
        // The menus close first, so that the message takes the keyboard.
        for (int i = 0; i < 16; ++i)
            if (QWidget *popup = QApplication::activePopupWidget())
                popup->close();
        ShowError(zr_dm->NotRestoredText(why));
        m_busy = false;
        return true;
    }

    // A connected session on a Firebird server (the embedded engine cannot lose it
    // under a running program).
    static bool servedByServer()
    {
        return zr_dm->Connected && zr_dm->DbMode == QLatin1String("fbclient") && zr_dm->db.isAttached();
    }

    bool m_busy = false;
    QPointer<QWidget> m_refusedFor;
};

} // namespace

QList<QWidget *> ZRUnacceptedEditors(QWidget *window)
{
    QList<QWidget *> found;
    if (!window)
        return found;
    QWidget *focus = window->focusWidget();
    if (focus && focus->window() == window && holdsUnaccepted(focus) && reachable(focus, window))
        found << focus;
    int guard = 0;
    for (QWidget *w = window->nextInFocusChain(); w && w != window && guard < 100000; w = w->nextInFocusChain(), ++guard)
        if (w != focus && w->window() == window && holdsUnaccepted(w) && reachable(w, window))
            found << w;
    return found;
}

bool ZRCheckEditors(QWidget *window)
{
    if (!window)
        return true;
    if (QWidget *focus = window->focusWidget(); focus && focus->window() == window && !finishEditor(focus))
        return false;
    for (QWidget *e : ZRUnacceptedEditors(window)) {
        bringForward(e, window);
        e->setFocus(Qt::OtherFocusReason);
        if (!finishEditor(e)) {
            e->setFocus(Qt::OtherFocusReason);
            return false;
        }
    }
    return true;
}

void ZRInstallCommandGuard()
{
    static QPointer<CommandGuard> installed;
    if (installed || !qApp)
        return;
    installed = new CommandGuard(qApp);
    qApp->installEventFilter(installed);
    QObject::connect(qApp, &QApplication::focusChanged, installed, &CommandGuard::focusMoved);
}

void ZRMarkOwnConnection(QWidget *window)
{
    if (window)
        window->setProperty(kOwnConnection, true);
}

void ZRMarkDiscarding(QObject *actionOrButton)
{
    if (actionOrButton)
        actionOrButton->setProperty(kDiscards, true);
}
