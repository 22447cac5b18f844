// The book and picker tests share one fresh database: every class registered with
// TESTKIT_REGISTER runs in turn.
#include "testkit/program.h"
#include "testkit/suite.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    testkit::setUpProgram(QStringLiteral("books"));
    const int failed = testkit::runRegistered(argc, argv);
    testkit::tearDownProgram();
    return failed;
}
