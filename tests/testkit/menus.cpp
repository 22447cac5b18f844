#include "testkit/menus.h"

#include "core/zr_dlg.h"
#include "testkit/modal.h"

#include <QAction>
#include <QLabel>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>

namespace testkit {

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
