// The program's entry: the application, its main window, the message loop.
#include "core/books/books_menu.h"
#include "core/books/z_service.h"
#include "core/main_fm.h"
#include "core/zrapplication.h"
#include "fss4/fss.h"
#include "ndfl/ndfl.h"
#include "personified/personified.h"
#include "rsv1/rsv1.h"
#include "rsv/rsv.h"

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
    TZRApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vertan"));
    RegisterParts();
    TMain_fm mainForm;
    mainForm.show();
    return app.exec();
}
