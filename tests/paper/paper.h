#pragma once
// "Paper and file agree": each row of test_paper forms a report filled with distinct
// values, prints it (the preview's pages exported to PDF) and exports its file, and
// names what must stand on paper: each value of the file with the caption of the
// printed line it belongs on (testkit/paperfile.h). The test then finds every value
// on its caption's line.
//
// A family's rows live in a file of their own, tests/paper/rows_<family>.cpp (every
// such file is compiled into test_paper), each registered with PAPER_ROW:
//
//     PAPER_ROW("СЗВ-М 2017", [] {
//         ...                                           // form, print, export
//         paper::need(!file.isEmpty(), "the file was not written");
//         PaperCase c{testkit::printedPdf(pages, "szvm"), file, {}};
//         testkit::addFileValues(c.values, file, "ЭДПФР/СЗВ-М/Страхователь/ИНН", "ИНН");
//         return c;
//     });
//
// Rows run in the order of their files' names, then of their lines, on one database
// (testkit::setUpProgram("paper")) in the program folder testkit::tempDir(). A row
// sets up what it uses (templates, settings, the family's data modules) and leaves
// the data modules it created to the next row's care.
#include "testkit/paperfile.h"

#include <QString>
#include <QVariantMap>
#include <QVector>
#include <functional>
#include <stdexcept>

struct PaperCase {                          // one printed form beside its file
    QString pdf;                            // the printed pages as PDF
    QString xml;                            // the exported file
    QVector<testkit::PaperValue> values;    // what must stand on paper
};

namespace paper {

// A row that cannot go on (a command failed): its message fails the row.
struct Failed : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// Throws Failed with `what` unless `condition` holds.
void need(bool condition, const QString &what);

bool addRow(const char *file, int line, const char *name, std::function<PaperCase()> make);

// Inserts a row of the named columns into the program's database with a new id in
// column `key`; returns the id.
qint64 insertRow(const QString &table, const char *key, QVariantMap values);

}

#define PAPER_CONCAT2(a, b) a##b
#define PAPER_CONCAT(a, b) PAPER_CONCAT2(a, b)
#define PAPER_ROW(name, ...) \
    static const bool PAPER_CONCAT(paperRow_, __LINE__) = paper::addRow(__FILE__, __LINE__, name, __VA_ARGS__);
