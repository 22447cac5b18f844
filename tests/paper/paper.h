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
// A row of a report that keeps copies of the cards (core/requisites) is registered
// with PAPER_FORMED_ROW and the name of the report's declaration, and fills the
// PaperCase's `formed`: the table of formed reports then mends every card value the
// report copied and finds its every print set and file unchanged, and after forming
// again with «Да» carrying the new values.
//
// A report the table needs that has no paper to read against its file (another edition,
// another print set) is registered with PAPER_TABLE_ROW: only the table runs it.
//
// Rows run in the order of their files' names, then of their lines, on one database
// (testkit::setUpProgram("paper")) in the program folder testkit::tempDir(). A row
// sets up what it uses (templates, settings, the family's data modules) and leaves
// the data modules it created to the next row's care.
#include "testkit/paperfile.h"

class DataSet;

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QVector>
#include <functional>
#include <stdexcept>

// What a formed report shows, as the table of formed reports compares it: each print
// set (its template or form name; a preview joining several templates their names
// joined by "+") → the texts of its pages, each file ("файл N", addFiles) → its values
// (testkit::xmlFields), each window ("окно: <dataset>", windowRows) → its rows.
namespace paper {
using Shown = QMap<QString, QStringList>;
}

// A formed report that keeps copies of the cards.
struct FormedReport {
    qint64 key = 0;                         // the report's key (its declaration's)
    std::function<paper::Shown()> print;           // every print set and file, as the report stands
    std::function<void()> form;             // unformed and formed again, as the row formed it
};

struct PaperCase {                          // one printed form beside its file
    QString pdf;                            // the printed pages as PDF
    QString xml;                            // the exported file
    QVector<testkit::PaperValue> values;    // what must stand on paper
    FormedReport formed = {};               // PAPER_FORMED_ROW: the report formed
};

namespace paper {

// A row that cannot go on (a command failed): its message fails the row.
struct Failed : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// Throws Failed with `what` unless `condition` holds.
void need(bool condition, const QString &what);

// `declared`: the declaration of the report's copies (PAPER_FORMED_ROW); `tableOnly`: a
// row for the table of formed reports alone, its PaperCase holding no paper to read
// against a file (PAPER_TABLE_ROW).
bool addRow(const char *file, int line, const char *name, std::function<PaperCase()> make, const char *declared = nullptr,
            bool tableOnly = false);

// The texts of printed pages, as Shown holds them ("лист N: text").
QStringList texts(const QVector<report::PreparedPage> &pages);
// What a window shows of the report: the rows of the dataset its list (or card) reads,
// opened with `params` as the window opens it, each row's every field as it is shown
// ("FM=Иванов", the calculated name of the status line "FIO_G=Иванов И.И." too); the
// dataset is closed again. `keptBy`: a list that shows every employee, the report's
// rows among them where that field is filled (an employee without a record in the
// period is the employee book's, not the report's, and is left out).
QStringList windowRows(DataSet &ds, const QVariantMap &params, const QString &keptBy = {});

// The tax form printed from its file as the report window prints it (the program's
// forms, platform/taxprint).
QVector<report::PreparedPage> taxFormPages(const QString &xml);
// The files of an export added to `shown` in their order, "файл 1", "файл 2" ... (a
// file's name may carry a copied value: the Fund's number).
void addFiles(Shown &shown, const QStringList &files);

// Inserts a row of the named columns into the program's database with a new id in
// column `key`; returns the id.
qint64 insertRow(const QString &table, const char *key, QVariantMap values);

}

#define PAPER_CONCAT2(a, b) a##b
#define PAPER_CONCAT(a, b) PAPER_CONCAT2(a, b)
#define PAPER_ROW(name, ...) \
    static const bool PAPER_CONCAT(paperRow_, __LINE__) = paper::addRow(__FILE__, __LINE__, name, __VA_ARGS__);
#define PAPER_FORMED_ROW(name, declared, ...) \
    static const bool PAPER_CONCAT(paperRow_, __LINE__) = paper::addRow(__FILE__, __LINE__, name, __VA_ARGS__, declared);
#define PAPER_TABLE_ROW(name, declared, ...) \
    static const bool PAPER_CONCAT(paperRow_, __LINE__) = paper::addRow(__FILE__, __LINE__, name, __VA_ARGS__, declared, true);
