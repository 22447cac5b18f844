// The book and picker tests share one fresh database: every class registered with
// BOOKS_TEST runs in turn.
#include "bookskit.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    return bookskit::runAll(argc, argv);
}
