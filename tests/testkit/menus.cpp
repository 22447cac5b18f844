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

// The first item of a menu that can run, "(no item)" for none.
QString firstRunnable(const QMenu *menu)
{
    for (QAction *a : menu->actions())
        if (a->isVisible() && a->isEnabled() && !a->isSeparator())
            return a->text();
    return QStringLiteral("(no item)");
}

// The window's tool buttons with a menu, shown and enabled, left to right.
QList<QToolButton *> dropDownButtons(QWidget *window)
{
    QList<QToolButton *> buttons;
    for (QToolButton *b : window->findChildren<QToolButton *>())
        if (b->menu() && b->isVisible() && b->isEnabled())
            buttons << b;
    std::sort(buttons.begin(), buttons.end(), [window](QToolButton *a, QToolButton *b) {
        const QPoint pa = a->mapTo(window, QPoint(0, 0)), pb = b->mapTo(window, QPoint(0, 0));
        return pa.x() != pb.x() ? pa.x() < pb.x() : pa.y() < pb.y();
    });
    return buttons;
}

// The menus shown one after the other ("tbPrn: Форма ..." each: its button and the
// item highlighted) while `keys` are pressed in turn in whatever menu is open, the
// first menu dropped by `drop`; a key after which no other menu shows within a moment
// ends the walk with "(stays)" or "(no menu)". The menu open at the end is closed.
QStringList menusWalkedByKeys(QWidget *window, const std::function<void()> &drop, const QList<int> &keys)
{
    const QList<QToolButton *> buttons = dropDownButtons(window);
    const auto shown = [&buttons](QMenu *menu) {
        for (QToolButton *b : buttons)
            if (b->menu() == menu)
                return b->objectName() + QStringLiteral(": ")
                       + (menu->activeAction() ? menu->activeAction()->text() : QStringLiteral("(no item)"));
        return QStringLiteral("(another menu)");
    };
    QStringList walked;
    QMenu *last = nullptr;
    int pressed = -1, waited = 0;
    bool done = false;
    QTimer probe;
    probe.setInterval(5);
    // A timer, not a loop of its own: each menu runs a loop in which the next key comes.
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (done)
            return;
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        const bool moved = menu && menu != last && PendingSyntheticKeys() == 0;
        if (!moved) {
            // The first menu may take its time; after a key a moment is enough.
            if (++waited < (pressed < 0 ? 200 : 60))
                return;
            walked << (menu ? QStringLiteral("(stays)") : QStringLiteral("(no menu)"));
            done = true;
            if (menu)
                menu->close();
            return;
        }
        walked << shown(menu);
        last = menu;
        waited = 0;
        if (++pressed == keys.size()) {
            done = true;
            menu->close();
            return;
        }
        QTest::keyClick(menu, Qt::Key(keys.at(pressed)));
    });
    probe.start();
    drop();
    QTest::qWaitFor([&] { return done; }, stepTimeout());
    probe.stop();
    settle();
    return walked;
}

}

QStringList toolMenuFaults(QWidget *window, QStringList *dropped)
{
    QStringList faults;
    const QString name = QString::fromLatin1(window->metaObject()->className());
    // Left and Right move between the window's drop-down menus as along the main menu
    // bar: from the first, Right to each next and round to the first again, then Left
    // back to the last, each showing its first item that can run.
    const QList<QToolButton *> buttons = dropDownButtons(window);
    if (buttons.size() > 1) {
        const auto menuOf = [](QToolButton *b) { return b->objectName() + QStringLiteral(": ") + firstRunnable(b->menu()); };
        QList<int> keys;
        QStringList want{menuOf(buttons.first())};
        for (qsizetype i = 1; i <= buttons.size(); ++i) {
            keys << Qt::Key_Right;
            want << menuOf(buttons.at(i % buttons.size()));
        }
        keys << Qt::Key_Left;
        want << menuOf(buttons.last());
        QToolButton *first = buttons.first();
        if (dropped)
            *dropped << QStringLiteral("arrows from ") + first->objectName();
        const QStringList walked = menusWalkedByKeys(window, [first] {
            QTest::mouseMove(first, first->rect().center());
            QTest::mouseClick(first, Qt::LeftButton, {}, first->rect().center());
        }, keys);
        if (walked != want)
            faults << QStringLiteral("%1 by Right and Left: %2, not %3")
                          .arg(name, walked.join(QStringLiteral(" → ")), want.join(QStringLiteral(" → ")));
    }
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
