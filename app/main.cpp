// The program's entry: the application, its main window, the message loop.
#include "core/books/books_menu.h"
#include "core/books/z_service.h"
#include "core/main_fm.h"
#include "core/qttranslations.h"
#include "core/zrapplication.h"
#include "core/zrfileutils.h"
#include "core/zrlog.h"
#include "fss4/fss.h"
#include "ndfl/ndfl.h"
#include "personified/personified.h"
#include "rsv1/rsv1.h"
#include "rsv/rsv.h"

#include <exception>

// Each part of the program that has a window in the main menu registers it with the
// core (core/families.h) before the main window is created: the core's books and
// service windows, then one registration per report family.
static void RegisterParts()
{
    RegisterReferenceBooks();
    RegisterServiceWindows();
    RegisterNdflFamily();
    RegisterPersonifiedFamily();
    RegisterRsv1Family();
    RegisterRsvFamily();
    RegisterFssFamily();
}

int main(int argc, char **argv)
{
    KeepNewFilesFromOtherAccounts();
    TZRApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vertan"));
    // Before the first window: Qt's dialogs, buttons and menus speak Russian.
    const QString untranslated = InstallQtTranslations();
    RegisterParts();
    TMain_fm mainForm;
    // The log is named by the connection module the main window made; a log that
    // cannot be written does not keep the program from starting.
    if (!untranslated.isEmpty()) {
        try {
            MainLog().Add(untranslated);
        } catch (const std::exception &) {
        }
    }
    mainForm.show();
    return app.exec();
}
