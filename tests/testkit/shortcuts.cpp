/*
 * Finds keys that two actions of a window both answer. shortcutClashes gathers the actions under
 * each key, with the parts of the window where scopesOf says they work, and compares them in pairs
 * through overlap. An event filter on the application runs the same check on windows as they are
 * shown and reports what it finds to the running test.
 */
#include "testkit/shortcuts.h"

#include <QAction>
#include <QApplication>
#include <QMap>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

namespace testkit {

namespace {

// Where an action's key works inside `window`: the window, or a widget and (for
// WidgetWithChildrenShortcut) what lies inside it; nullptr when nowhere.
struct Scope {
    QWidget *widget = nullptr;
    bool children = true;
};
// Only the window's commands are compared: a control's own button keys (Insert of a
// picker editor, WidgetShortcut) are left out.

QList<Scope> scopesOf(QAction *a, QWidget *window)
{
    // An action placed on several widgets gets a scope for each one that lies in this window. An
    // empty list means that its keys cannot clash here.
    QList<Scope> scopes;
    for (QObject *o : a->associatedObjects()) {
        auto *w = qobject_cast<QWidget *>(o);
        if (!w || w->window() != window)
            continue;   // a pop-up menu's item answers inside the menu only
        switch (a->shortcutContext()) {
        case Qt::WidgetShortcut: break;   // a control's own button (an editor's picker)
        case Qt::WidgetWithChildrenShortcut: scopes.append({w, true}); break;
        // Window and application shortcuts both cover the whole window, whichever widget holds the
        // action.
        default: scopes.append({window, true}); break;
        }
    }
    return scopes;
}

bool within(const Scope &inner, const Scope &outer)
{
    if (inner.widget == outer.widget)
        return true;
    return outer.children && outer.widget->isAncestorOf(inner.widget);
}

// Either scope may be the outer one, so both directions are tried. Two panels side by side do not
// overlap and may use the same key; a panel and its window do overlap.
bool overlap(const QList<Scope> &a, const QList<Scope> &b)
{
    for (const Scope &x : a)
        for (const Scope &y : b)
            if (within(x, y) || within(y, x))
                return true;
    return false;
}

QString nameOf(QAction *a)
{
    if (!a->objectName().isEmpty())
        return a->objectName();
    return a->text().isEmpty() ? QStringLiteral("(no caption)") : QStringLiteral("\"%1\"").arg(a->text());
}

class ClashWatch : public QObject {
public:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Show && o->isWidgetType()) {
            auto *w = static_cast<QWidget *>(o);
            const Qt::WindowType t = w->windowType();
            // A panel shown inside a window is passed over, as its keys are compared with those of
            // its window.
            if (w->isWindow() && t != Qt::Popup && t != Qt::ToolTip) {
                // After the window's own show event, where it binds its keys.
                QTimer::singleShot(0, qApp, [w = QPointer<QWidget>(w)] {
                    // The window may have been closed or deleted before the timer fires; the
                    // QPointer is then null.
                    if (!w || !w->isVisible())
                        return;
                    const QStringList clashes = shortcutClashes(w);
                    if (clashes.isEmpty())
                        return;
                    const QByteArray text = QStringLiteral("keys answered by two actions in %1: %2")
                                                .arg(QString::fromLatin1(w->metaObject()->className()),
                                                     clashes.join(QStringLiteral("; ")))
                                                .toUtf8();
                    if (QTest::currentTestFunction())
                        QTest::qFail(text.constData(), __FILE__, __LINE__);
                    else
                        qWarning("%s", text.constData());
                });
            }
        }
        // The event is only observed: returning true would keep the show event from its window.
        return false;
    }
};

}

QStringList shortcutClashes(QWidget *window)
{
    struct Bound {
        QAction *action;
        QList<Scope> scopes;
    };
    // Keyed by the text of the key sequence, so the clashes come out in the order of those texts.
    QMap<QString, QList<Bound>> byKey;
    for (QAction *a : window->findChildren<QAction *>()) {
        const QList<Scope> scopes = scopesOf(a, window);
        if (scopes.isEmpty())
            continue;
        for (const QKeySequence &k : a->shortcuts())
            if (!k.isEmpty())
                byKey[k.toString()].append({a, scopes});
    }
    for (QAction *a : window->actions()) {   // actions the window holds but does not own
        // These were already collected by findChildren above; what remains are actions owned
        // elsewhere and added to the window.
        if (a->parent() == window || window->isAncestorOf(qobject_cast<QWidget *>(a->parent())))
            continue;
        const QList<Scope> scopes = scopesOf(a, window);
        for (const QKeySequence &k : a->shortcuts())
            if (!k.isEmpty())
                byKey[k.toString()].append({a, scopes});
    }
    QStringList clashes;
    for (auto it = byKey.cbegin(); it != byKey.cend(); ++it) {
        const QList<Bound> &bound = it.value();
        QStringList names;
        // An action can stand twice under one key, so a pair made of the same action is no clash.
        // With three actions on Alt+A that all overlap, the three pairs still give one entry in
        // which each name stands once.
        for (qsizetype i = 0; i < bound.size(); ++i)
            for (qsizetype j = i + 1; j < bound.size(); ++j)
                if (bound[i].action != bound[j].action && overlap(bound[i].scopes, bound[j].scopes)) {
                    for (QAction *a : {bound[i].action, bound[j].action})
                        if (!names.contains(nameOf(a)))
                            names << nameOf(a);
                }
        // Sorting keeps the message the same whatever order the actions were found in.
        names.sort();
        if (!names.isEmpty())
            clashes << it.key() + QStringLiteral(": ") + names.join(QStringLiteral(", "));
    }
    return clashes;
}

void watchShortcutClashes()
{
    static ClashWatch *watch = nullptr;
    // Repeated calls install one filter only, since a second would report each clash twice.
    // Without a QApplication nothing is installed, and a later call can still do it.
    if (watch || !qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    watch = new ClashWatch;
    watch->setParent(qApp);
    qApp->installEventFilter(watch);
}

}
