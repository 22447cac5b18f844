// test_xml_golden: the golden-file-and-schema rows of every XML writer (the rows
// come from the sources handed to vertan_golden_xml() in the test folders).
#include "testkit/goldenxml.h"

#include <QApplication>
#include <QTest>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    testkit::GoldenXmlTest test;
    return QTest::qExec(&test, argc, argv);
}
