// The 4-FSS tests share one fresh database: every class registered with
// TESTKIT_REGISTER runs in turn.
#include "fss4/fss.h"
#include "testkit/program.h"
#include "testkit/suite.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    testkit::setUpProgram(QStringLiteral("fss"));
    RegisterFssFamily();
    const int failed = testkit::runRegistered(argc, argv);
    testkit::tearDownProgram();
    return failed;
}
