// The main() of a family's test executable: tests/testkit/suite.h.
#include "testkit/suite.h"

int main(int argc, char **argv)
{
    return testkit::runFamily(argc, argv);
}
