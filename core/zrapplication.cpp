#include "core/zrapplication.h"

#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zrlog.h"

#include <stdexcept>

TZRApplication::TZRApplication(int &argc, char **argv) : QApplication(argc, argv)
{
}

bool TZRApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        if (zr_dm) {
            zr_dm->aeMainException(receiver, e);
        } else {
            MainLog().AddExceptionBlock(ExceptionMessage(e));
            ShowError(ExceptionMessage(e));
        }
    } catch (...) {
        const std::runtime_error unknown("Unknown exception");
        if (zr_dm)
            zr_dm->aeMainException(receiver, unknown);
        else
            ShowError(ExceptionMessage(unknown), &unknown);
    }
    return false;
}
