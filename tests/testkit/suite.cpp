#include "testkit/suite.h"

#include <QTest>
#include <vector>

namespace testkit {

namespace {

std::vector<std::function<QObject *()>> &registry()
{
    static std::vector<std::function<QObject *()>> r;
    return r;
}

}

void registerTest(std::function<QObject *()> make)
{
    registry().push_back(std::move(make));
}

int runRegistered(int argc, char **argv)
{
    int failed = 0;
    for (const auto &make : registry()) {
        QObject *t = make();
        failed += QTest::qExec(t, argc, argv);
        delete t;
    }
    return failed;
}

}
