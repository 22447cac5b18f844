#include "testkit/menus.h"

#include "core/zr_dlg.h"
#include "testkit/modal.h"
#include "testkit/typing.h"

#include <QAction>
#include <QLabel>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <functional>

namespace testkit {

namespace {

// The item highlighted in the menu that `drop` drops down, once the keys the program
// sent itself have arrived ("(no item)" for none, "(no menu)" when none drops); the
// menu is closed again.
QString highlightedOnDrop(const std::function<void()> &drop)
{
    QString item = QStringLiteral("(no menu)");
    bool seen = false;
    QTimer probe;
    probe.setInterval(5);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (seen || !menu || PendingSyntheticKeys() > 0)
            return;
        seen = true;
        item = menu->activeAction() ? menu->activeAction()->text() : QStringLiteral("(no item)");
        menu->close();
    });
    probe.start();
    drop();
    QTest::qWaitFor([&] { return seen; }, 1000);
    probe.stop();
    settle();
    return item;
}

}

QStringList toolMenuFaults(QWidget *window, QStringList *dropped)
{
    QStringList faults;
    const QString name = QString::fromLatin1(window->metaObject()->className());
    for (QToolButton *b : window->findChildren<QToolButton *>()) {
        if (!b->menu() || !b->isVisible() || !b->isEnabled())
            continue;
        QString first = QStringLiteral("(no item)");
        for (QAction *a : b->menu()->actions())
            if (a->isVisible() && a->isEnabled() && !a->isSeparator()) {
                first = a->text();
                break;
            }
        const auto check = [&](const QString &how, const std::function<void()> &drop) {
            if (dropped)
                *dropped << b->objectName() + QLatin1Char(' ') + how;
            const QString shown = highlightedOnDrop(drop);
            if (shown != first)
                faults << QStringLiteral("%1 %2 by %3: \"%4\", not \"%5\"").arg(name, b->objectName(), how, shown, first);
        };
        check(QStringLiteral("click"), [b] {
            QTest::mouseMove(b, b->rect().center());
            QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
        });
        if (QAction *a = b->defaultAction(); a && !a->shortcut().isEmpty()) {
            const QKeyCombination k = a->shortcut()[0];
            check(a->shortcut().toString(), [window, k] { key(window, k.key(), k.keyboardModifiers()); });
        }
    }
    return faults;
}

QStringList toolButtonStates(QWidget *window)
{
    QList<QToolButton *> buttons;
    for (QToolButton *b : window->findChildren<QToolButton *>())
        if (qobject_cast<QToolBar *>(b->parentWidget()) && b->isVisibleTo(window) && !b->objectName().isEmpty()
            && !b->objectName().startsWith(QLatin1String("qt_")))
            buttons << b;
    std::sort(buttons.begin(), buttons.end(), [window](QToolButton *a, QToolButton *b) {
        return a->mapTo(window, QPoint(0, 0)).x() < b->mapTo(window, QPoint(0, 0)).x();
    });
    QStringList out;
    for (QToolButton *b : buttons) {
        // A button without a picture shows its caption whatever its style.
        const bool picture = !b->icon().isNull() && b->toolButtonStyle() != Qt::ToolButtonTextOnly;
        const bool caption = !picture || b->toolButtonStyle() != Qt::ToolButtonIconOnly;
        QStringList shown;
        if (picture)
            shown << QStringLiteral("picture");
        if (caption)
            shown << b->text();
        out << b->objectName() + QStringLiteral(": ") + shown.join(QLatin1Char(' '));
    }
    return out;
}


QString menuAfterCommand(const std::function<void()> &atThatMoment)
{
    QString item;
    bool seen = false;
    // A timer, not this function's own loop: the menu a key opens runs a loop of its
    // own, inside which the rest of the keys arrive.
    QTimer probe;
    probe.setInterval(5);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (seen || PendingSyntheticKeys() > 0)
            return;
        seen = true;
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (menu)
            item = menu->activeAction() ? menu->activeAction()->text() : QStringLiteral("(no item)");
        if (atThatMoment)
            atThatMoment();
        if (menu)
            menu->close();
    });
    probe.start();
    const bool came = QTest::qWaitFor([&] { return seen; }, stepTimeout());
    probe.stop();
    settle();   // the menu's loop ends
    return came ? item : QStringLiteral("(keys still pending)");
}

QStringList keyHintStates(QWidget *window)
{
    auto *strip = window->findChild<QWidget *>(QStringLiteral("p2"));
    if (!strip)
        return {QStringLiteral("(no key-hint strip)")};
    QStringList hints;
    for (QLabel *l : strip->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly))
        hints << (l->isEnabled() ? l->text() : l->text() + QStringLiteral(" (off)"));
    return hints;
}

}
