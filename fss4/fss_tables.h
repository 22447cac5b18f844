#pragma once
// The single-valued tables of every 4-FSS edition as data: for each edition and table
// code the table's blocks of columns and lines as the official form draws them (line
// codes, labels, column captions and numbers) and its cells (year-row column, column
// of the block, kind with length and decimals, computed mark, negative amounts) in
// tab order. One editor (fss4/fss_table_bk.h) draws any of them, the printed forms
// read the same lines and labels.
//
// Each edition is an earlier one plus its differences (fss4/aNN/aNNfss4_tables.cpp):
// 2012-2013 = 2014 less table 3's line 8 and with table 10's attestation labels; the
// 2015 tables 4, 4.1, 4.2 are 2014's 4.2, 4.3, 4.4 under the new column names; 2016 =
// 2015 with tables 2, 5 and 6 changed; the 2017 table 2 (code "70" from period 17203)
// is the 2016 table 7 with lines 1.1 and 14.1.
//
// Cells are written "COLUMN=FIELD:KIND" with KIND "12.2" (length.decimals), a "c"
// after it for a computed cell, "-" for one taking negative amounts (to -99999999),
// "date" or "text8":
//
//   Line("2", {"Начислено", "к уплате"}, "N=T10P02N:12.2 M1=T10P02M1:11.2 S=T10P02:12.2c")
#include "fss4/fss_forms.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace fss {

enum class CellKind { Number, Date, Text };

struct TableCell {
    QString field;
    QString column;              // the id of its column in the block
    CellKind kind = CellKind::Number;
    int length = 0;              // characters (the decimal comma included)
    int decimals = 0;
    bool computed = false;       // the data module computes it: never editable
    bool negative = false;       // takes amounts down to -99999999
    QString note;                // a label of its own before the cell ("число случаев")
    QString caption;             // a caption of its own over the cell, within its column
};

struct TableLine {
    QString code;                // "1", "1.1"; empty for a line without a code
    QStringList label;           // the label as the form wraps it
    QList<TableCell> cells;
};

struct TableColumn {
    QString id;                  // "N", "M1", "A", "03" ...
    QStringList caption;         // the heading, line by line
    QString number;              // the column's number on the form ("3")
};

// A heading over several neighbouring columns, above their own headings.
struct TableBand {
    QString first, last;         // the ids of its first and last column
    QString text;
};

struct TableBlock {
    QList<TableColumn> columns;
    QList<TableLine> lines;
    QStringList heading;         // a text above the block
    bool codesOnly = false;      // the lines' labels are shown in the block above
    // The heading over the lines' labels ("Наименование показателя"); with it the
    // codes are headed "Код стр" and both carry their column numbers 1 and 2.
    QString labelCaption;
    // The first columns that stand within the labels' column, before the codes.
    int leadColumns = 0;
    QList<TableBand> bands;
};

// Figures of a table that are a part of others (a line «в том числе», «из них» and the
// lines that go on from it; a column «в т.ч.»; months within the period's total): the
// part is never above its total.
struct TablePart {
    enum Kind {
        Lines,     // the cells of line `part` within those of line `of`, column by column
        Columns,   // the cells of column `part` within those of column `of`, line by line
        Months     // the cells of line `part` in `columns` together within its cell of column `of`
    };
    Kind kind = Lines;
    QString part, of;
    QStringList columns;         // Lines: only these columns (empty: every one both lines have)
};

struct TableDesc {
    QString code;                // the table list's RAZ: "10", "20" ... "A0"
    QString cls;                 // the Parts' class: "TA14FSS4_30_bk"
    QStringList heading;         // above the table
    QList<TableBlock> blocks;
    bool sideBySide = false;     // blocks beside each other (tables 1 and 7) or one under the other
    // The line codes stand before the last column, the total, as on the form: a line
    // with only a total has its label over the columns it leaves empty (tables 1, 7).
    bool codeBeforeLast = false;
    QStringList tabOrder;        // fields in tab order; empty: line by line, left to right
    QStringList notes;           // a legend under the table
    // Tables 1 and 7: the payment orders of table `orders` ("1", "7") under the line
    // `ordersLine`, headed `ordersHeading`.
    QString orders, ordersLine, ordersHeading;
    QList<TablePart> parts;

    // Every cell in tab order.
    QList<TableCell> cells() const;
    const TableCell *cell(const QString &field) const;
    TableCell *cell(const QString &field);
    TableLine *line(const QString &code);
    const TableLine *lineOf(const QString &field) const;
};

// The parts of `t` as the fields of its cells: each the fields of a part and those of
// its total (cells a table lacks leave their pair out).
QList<QPair<QStringList, QStringList>> PartFields(const TableDesc &t);
// Adds parts to `t`: `lines` of line `of`; `columns` of column `of`.
void PartLines(TableDesc &t, const QStringList &lines, const QString &of, const QStringList &columns = {});
void PartColumns(TableDesc &t, const QStringList &columns, const QString &of);

// "N=T10P02N:12.2 S=T10P02:12.2c" as cells.
QList<TableCell> Cells(const QString &spec);
TableLine Line(const QString &code, const QStringList &label, const QString &cells);
TableColumn Col(const QString &id, const QStringList &caption, const QString &number = QString());
// Gives the cells of column `column` of the lines `codes` the note `note`.
void NoteCells(TableBlock &b, const QString &column, const QStringList &codes, const QString &note);
// The cells of every line, going down each column of `columns` in turn (then the
// lines after `lines` lines, line by line).
QStringList DownColumns(const TableBlock &b, const QStringList &columns, int lines);
// Renames the cells of a table: "T42" -> "T40".
void RenameCells(TableDesc &t, const QString &from, const QString &to);

// The tables of an edition, by code (the lists 3.1, 4.3/4.5 and 6.1 are not here).
// `nmp` chooses the 2017 table 2 from period 17203 on.
QList<TableDesc> FssTables(FssEdition edition, int nmp = 0);
const TableDesc *FindFssTable(FssEdition edition, const QString &code, int nmp = 0);
// The stored columns of the year row that no editor of the edition shows, by design.
QStringList FssColumnsLeftOut(FssEdition edition, int nmp = 0);

// The editions' tables (fss4/aNN/aNNfss4_tables.cpp).
QList<TableDesc> Tables2014();
QList<TableDesc> Tables2012();   // 2014 less its differences
QList<TableDesc> Tables2015();   // 2014 renumbered and grown
QList<TableDesc> Tables2016();   // 2015 plus its differences
TableDesc Table2017_70();        // the 2016 table 7 with lines 1.1 and 14.1

// Table 5: its lines from one letter per column group and line (see a14fss4_tables.cpp),
// its columns of three per group, and the tab order down each group in turn.
QList<TableLine> Table5Lines(const QList<QPair<QString, QStringList>> &lines, const QStringList &shapes, const QStringList &groups);
QList<TableColumn> Table5Columns(const QStringList &groups, const QStringList &titles);
QStringList Table5Order(const TableDesc &t);
// The tables' classes of another edition: "TA14FSS4_" -> "TA15FSS4_".
void RenameClasses(QList<TableDesc> &tables, const QString &from, const QString &to);

// The settlements tables 1 and 7 built on one pattern.
struct SettlementLine {
    const char *code;
    QStringList label;
    char shape;                  // 'E' entered, 'C' computed, 'M' start and months, 'P' payment, '-' negative
};
// Lines 1 to 9 of table 7, the same in every edition.
QList<SettlementLine> Table7Head();
TableDesc Settlements(const QString &cls, const QString &code, const QString &t, const QList<SettlementLine> &lines,
                      int leftLines, int single, int month, const QString &tbl, const QString &heading);

}
