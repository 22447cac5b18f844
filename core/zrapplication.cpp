#include "core/zrapplication.h"

#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zrlog.h"

#include <QWidget>
#include <stdexcept>

TZRApplication::TZRApplication(int &argc, char **argv) : QApplication(argc, argv)
{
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
            MainLog().AddExceptionBlock(ExceptionMessage(e));
            ShowError(ExceptionMessage(e));
        }
    } catch (const std::exception &) {
        try {
            ShowError(zr_dm ? zr_dm->DbErrorText(e) : ExceptionMessage(e));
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
