#pragma once
// Several test classes in one executable.
//
// A family's executable (tests/<family>/CMakeLists.txt, vertan_test): each test file
// ends with
//
//     TESTKIT_MAIN(TestRsv1Calc)            // a QApplication, as QTEST_MAIN
//     TESTKIT_GUILESS_MAIN(TestSchema)      // a QCoreApplication, as QTEST_GUILESS_MAIN
//     TESTKIT_CUSTOM_MAIN(runZrDm)          // int runZrDm(int argc, char **argv)
//
// and the executable's main() (library vertan_testkit_main) runs the class named by
// its file: `test_rsv1 tst_rsv1_calc [Qt Test options]` runs that class alone, as its
// own executable did; `test_rsv1 [options]` runs every class in turn, each in a
// process of its own; `test_rsv1 --list` names them.
//
// The test files of a folder are compiled together in unity batches, so a file keeps
// its own code (helpers, using-declarations, the class and its TESTKIT line) in a
// namespace named after the file, which moc does not see (the class keeps its plain
// name in Qt Test's output):
//
//     #include ...                          // the includes first
//
//     #ifndef Q_MOC_RUN
//     namespace { namespace tst_rsv1_calc {
//     #endif
//     ...
//     TESTKIT_MAIN(TestRsv1Calc)
//     #include "tst_rsv1_calc.moc"
//     #ifndef Q_MOC_RUN
//     } }
//     #endif
//
// Q_DECLARE_METATYPE of a type of the file goes outside, with the namespace named.
//
// Classes sharing one process (e.g. one database: creating one takes a while):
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
#include "core/qttranslations.h"
#include "testkit/modal.h"
#include "testkit/shortcuts.h"

#include <QApplication>
#include <QObject>
#include <QTest>
#include <functional>

namespace testkit {

void registerTest(std::function<QObject *()> make);
#define TESTKIT_REGISTER(Class) \
    static const bool Class##_registered = (testkit::registerTest([] { return new Class; }), true);

// Runs every registered class in the order of registration (VERTAN_TEST_CLASSES, when
// set, names the classes to run, or after "!" those to leave out); the number of
// test functions that failed.
int runRegistered(int argc, char **argv);

// The entry of a test file in its family's executable: the file's name without folder
// and extension (tst_rsv1_calc) and the main() of the file's class.
// QTest::qExec of `test`, of the test functions VERTAN_TEST_FUNCTIONS names when it is
// set (after "!": every other one), so that one class can run as several ctests, each
// well within its time under load.
int execSelected(QObject *test, int argc, char **argv);

using TestMain = int (*)(int argc, char **argv);
bool registerMain(const char *file, TestMain run);

// The main() of a family's executable (see above).
int runFamily(int argc, char **argv);

}

#define TESTKIT_MAIN_OF(Application, Class) \
    static const bool Class##_main = testkit::registerMain(__FILE__, [](int argc, char **argv) { \
        Application app(argc, argv); \
        app.setAttribute(Qt::AA_Use96Dpi, true); \
        InstallQtTranslations(); /* as the programs do at their start */ \
        testkit::emulateWindowManager(); \
        testkit::watchShortcutClashes(); \
        Class tc; \
        return testkit::execSelected(&tc, argc, argv); \
    });
#define TESTKIT_MAIN(Class) TESTKIT_MAIN_OF(QApplication, Class)
#define TESTKIT_GUILESS_MAIN(Class) TESTKIT_MAIN_OF(QCoreApplication, Class)

#define TESTKIT_CUSTOM_MAIN(function) \
    static const bool function##_main = testkit::registerMain(__FILE__, function);
