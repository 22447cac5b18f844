#pragma once
// A printed form beside the file it was exported with: the printed pages read back
// as lines of text (pdftotext -layout of the pages exported to PDF), the file's
// values picked by path, and every value looked up on the printed line that holds
// its caption.
//
//     const QVector<QStringList> pages = testkit::pdfLines(testkit::printedPdf(pp.frxReport.pages(), "szvm"));
//     QVector<testkit::PaperValue> values;
//     testkit::addFileValues(values, xml, "ЭДПФР/СЗВ-М/Страхователь/ИНН", "ИНН");
//     QStringList faults = testkit::paperFaults(pages, values);   // empty: they agree
#include "platform/report/template.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace testkit {

// The pages exported to <tempDir>/<name>.pdf (replacing an earlier file); its path.
QString printedPdf(const QVector<report::PreparedPage> &pages, const QString &name);

// The pages of a PDF, each as its lines (pdftotext -layout), trailing blanks cut.
// Empty when the file cannot be read.
QVector<QStringList> pdfLines(const QString &pdf);

// The values at `path` in the XML file, in document order: "Root/A/B" takes the text
// of each element B (blanks around it cut), "Root/A/@attr" the attribute of each
// element A, "Root/A/@*" every attribute of each A in the file's order. Steps are
// local names (prefixes ignored), from the root; "*" matches any one element,
// "A[2]" the second A of its parent. A file in windows-1251 is read as such.
QStringList xmlValues(const QString &xml, const QString &path);

// Every value of the file as "path=value", in document order: each attribute
// ("/Файл[1]/Документ[1]/@КНД=1151111") and the text of each element without children
// ("/ЭДПФР[1]/СЗВ-М[1]/Страхователь[1]/ИНН[1]=7706543210").
QStringList xmlFields(const QString &xml);

// What must stand on paper: the value on a line holding the caption, on that page
// (from 1; 0: any page). Where a caption repeats (a line code in each table of a
// form), `under` names the headings the value's table stands below, each found
// after the one before it: the first line holding the caption after the last
// heading is then the value's line. `exactCase`: the value's letters stand in the
// file's case (a code that the file writes in capitals).
struct PaperValue {
    QString caption;
    QString value;
    int page = 0;
    QStringList under = {};
    bool exactCase = false;
};

// Adds a PaperValue of that caption (page, headings) for each value at `path` in the
// file (an empty element or attribute has nothing to print and adds none); a path
// that matches nothing in the file adds one empty value, which paperFaults reports.
void addFileValues(QVector<PaperValue> &values, const QString &xml, const QString &path,
                   const QString &caption, int page = 0, const QStringList &under = {});

// The value at `path` (the first) as a row of `boxes` boxes prints it: its boxes
// beyond its characters hold "-" (a ten-digit INN in the form's twelve boxes reads
// "7701234564--"). A path that matches nothing adds one empty value.
void addBoxedValue(QVector<PaperValue> &values, const QString &xml, const QString &path, const QString &caption,
                   int boxes, int page = 0, const QStringList &under = {});

// Where each value fails to stand on a printed line holding its caption, one line
// each ("caption: value — nearest line: …"); empty when paper and file agree.
// Letters match in either case (files write names in capitals) unless the value
// asks for its own, blanks are ignored
// inside captions and values ("7 7 0 1" reads as 7701, an
// amount's thousands blanks vanish), "." and "," are alike, trailing zeros of a
// fraction do not matter ("1500.5" stands as "1 500,50"), and the caption's own
// text is not searched for the value. A value must stand whole: a number is not
// found inside a longer number, nor a word inside a longer word.
QStringList paperFaults(const QVector<QStringList> &pages, const QVector<PaperValue> &values);

// The values of records printed as lines of a table: for each element at `record`,
// its values at `key` (paths below it, "@attr" or "A/B", several parted by blanks:
// "@Месяц @КодКат"), joined by a blank, are the caption of each of its values at
// `fields` (paths below it, "@*" every attribute but the key's; a field the record
// lacks or leaves empty adds nothing). No record at all adds one empty value.
void addRecordValues(QVector<PaperValue> &values, const QString &xml, const QString &record, const QString &key,
                     const QStringList &fields, int page = 0, const QStringList &under = {});

// "2017-04-05" as printed: "05.04.2017"; other texts unchanged.
QString paperDate(const QString &isoDate);

}
