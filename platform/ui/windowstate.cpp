/*
 * Maximizes an MDI child through its QMdiSubWindow frame and a top-level window directly; other
 * embedded widgets stay as they are.
 */
#include "platform/ui/windowstate.h"

#include <QGuiApplication>
#include <QMdiSubWindow>
#include <QScreen>
#include <QWidget>

void MaximizeWindow(QWidget *window)
{
    if (!window)
        return;
    if (auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget())) {
        sub->showMaximized();
        return;
    }
    if (!window->isWindow())
        return;
    QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (screen)
        window->setGeometry(screen->availableGeometry());
    // Or-ing the flag in keeps the window's other state flags.
    window->setWindowState(window->windowState() | Qt::WindowMaximized);
}
