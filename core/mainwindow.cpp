/*
 * Keeps one non-owning pointer to the installed window and reads the work date through it.
 */
#include "core/mainwindow.h"

namespace {
IMainWindow *g_mainWindow = nullptr;
}

IMainWindow *MainWindow()
{
    return g_mainWindow;
}

void SetMainWindow(IMainWindow *window)
{
    g_mainWindow = window;
}

QDate WorkDate()
{
    if (g_mainWindow) {
        const QDate d = g_mainWindow->CurrentWorkDate();
        // A window whose date is still unset (a null QDate) also yields today.
        if (d.isValid())
            return d;
    }
    return QDate::currentDate();
}
