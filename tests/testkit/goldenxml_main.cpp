// test_xml_golden: the golden-file-and-schema rows of every XML writer (the rows
// come from the sources handed to vertan_golden_xml() in the test folders), and with
// the argument tst_kept_files or tst_full_disk the test of that file.
#include "testkit/goldenxml.h"

#include <QApplication>
#include <QTest>

int keptFilesMain(int argc, char **argv);   // tst_kept_files.cpp
int fullDiskMain(int argc, char **argv);    // tst_full_disk.cpp
int ownWritesMain(int argc, char **argv);   // tst_own_writes.cpp

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // `test_xml_golden tst_kept_files [Qt Test options]`: the rights of what the
    // program keeps, over every family's writer.
    if (argc > 1 && qstrcmp(argv[1], "tst_kept_files") == 0)
        return keptFilesMain(argc - 1, argv + 1);
    // `test_xml_golden tst_full_disk`: every writer onto a disk that fills.
    if (argc > 1 && qstrcmp(argv[1], "tst_full_disk") == 0)
        return fullDiskMain(argc - 1, argv + 1);
    // `test_xml_golden tst_own_writes`: every writer past another account's links.
    if (argc > 1 && qstrcmp(argv[1], "tst_own_writes") == 0)
        return ownWritesMain(argc - 1, argv + 1);
    testkit::GoldenXmlTest test;
    return QTest::qExec(&test, argc, argv);
}
