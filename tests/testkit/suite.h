#pragma once
// Several test classes in one executable, run in turn by one main() (they share
// what main() sets up, e.g. one database: creating one takes a while).
//
//     TESTKIT_REGISTER(TestLists)                  // at the end of each class's file
//
//     int main(int argc, char **argv) {            // the executable's main.cpp
//         QApplication app(argc, argv);
//         testkit::setUpProgram("books");
//         const int failed = testkit::runRegistered(argc, argv);
//         testkit::tearDownProgram();
//         return failed;
//     }
#include <QObject>
#include <functional>

namespace testkit {

void registerTest(std::function<QObject *()> make);
#define TESTKIT_REGISTER(Class) \
    static const bool Class##_registered = (testkit::registerTest([] { return new Class; }), true);

// Runs every registered class in the order of registration; the number of
// test functions that failed.
int runRegistered(int argc, char **argv);

}
