// The main() of a family's test executable: tests/testkit/suite.h.
#include "testkit/program.h"
#include "testkit/suite.h"

int main(int argc, char **argv)
{
    testkit::useOwnProgramDir();
    return testkit::runFamily(argc, argv);
}
