#pragma once
// The program's connection and shared data modules for window tests (library
// vertan_testkit_core, linked into the tests that link vertan_core).
//
//     void initTestCase() { testkit::setUpProgram("classifiers"); }
//     void cleanupTestCase() { testkit::tearDownProgram(); }
#include <QString>

namespace testkit {

// zr_dm attached to a fresh database <name>.fdb made from db/schema, and dm on it,
// as the program has them after connecting.
void setUpProgram(const QString &name);
void tearDownProgram();

// A program folder of the test process's own (templates, temp, settings), set before
// any test runs and restored by tests that point the program elsewhere for a while.
// The executable's folder would be shared by its test files, which ctest runs side
// by side: one removing a template there pulls it from under another.
void useOwnProgramDir();

}

namespace testkit {

// The source tree's template reports/<name>.xml in the program's reports folder, with
// the shared page files of reports/pages/ it may include (replacing earlier copies).
void installTemplate(const QString &name);

}
