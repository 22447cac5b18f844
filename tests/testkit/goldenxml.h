#pragma once
// The golden-file-and-schema check of every XML writer: one data-driven test
// (executable test_xml_golden) whose rows the writers' test folders add.
//
// A row, in a source the folder's CMakeLists.txt hands to vertan_golden_xml():
//
//     static const bool added = testkit::addGoldenXml({
//         "szvm", "2017", "sample",
//         [](const QString &dir, QString &file) {   // writes into an empty folder
//             TA16SZVM_exp_class exp(dir, "name", sampleReport());
//             exp.Run();
//             file = exp.FilePath();
//         },
//         "ndfl/golden/szvm_sample.xml",             // below tests/
//         "SZV-M/ОДВ_1_2018/ВС/Входящие/СЗВ-М_2017-01-01.xsd"});  // below VERTAN_XSD_DIR
//
// Each row (named family/form/fixture) writes its file, compares it byte for byte
// with the golden file (on a difference the first differing line is shown and the
// written file is left beside the golden one as <name>.actual.<ext> for review) and
// validates it against the schema (xsdcheck: Cyrillic and case-differing schema
// locations resolved).
#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <vector>

namespace testkit {

struct GoldenXmlCase {
    QString family;     // the report family: "szvm"
    QString form;       // year or form version: "2017"
    QString fixture;    // the data written: "sample"
    // Writes the file into `dir` (a new, empty temporary folder) and sets `file` to
    // its path. QVERIFY/QCOMPARE may be used inside: a failed check fails the row.
    std::function<void(const QString &dir, QString &file)> write;
    QString golden;     // the golden file, relative to the tests folder (or absolute)
    QString xsd;        // the schema, relative to VERTAN_XSD_DIR; empty: only parsed
    // The schema declares no namespace while the file's root does (xsdcheck::
    // validateWithoutRootNamespace).
    bool rootNamespaceRemoved = false;
};

// Adds a row (at static initialisation); returns true so it can initialise a static.
bool addGoldenXml(GoldenXmlCase c);
const std::vector<GoldenXmlCase> &goldenXmlCases();

// Empty when the two are equal; otherwise where they first differ: the line number
// and both lines (decoded from windows-1251 when the expected file declares it).
QString firstDifference(const QByteArray &expected, const QByteArray &actual);

class GoldenXmlTest : public QObject {
    Q_OBJECT
private slots:
    void goldenFileAndSchema_data();
    void goldenFileAndSchema();
};

}
