#pragma once
// A yearly edition of the 4-FSS form as data: the columns of its year row and child
// tables, its calculated fields, the calculation as a list of steps, and the titles
// of its list of tables. One engine reads these tables for every edition
// (fss/fss_calc.h, fss/fss_dm.h); each edition is an earlier one plus its
// differences (fss/aNN/aNNfss4_year.cpp), never a copy of the engine.
#include <QList>
#include <QString>
#include <QStringList>

namespace fss {

// How a column is stored: money and the "float" amounts of the form are NUMERIC with
// two decimals, rates NUMERIC(5,2); counts INTEGER or SMALLINT.
enum class Kind { Integer, Small, Money, Amount, Rate, Date, Text };

struct Column {
    QString name;
    Kind kind = Kind::Money;
    int size = 0;                // characters of a text
};

// Parses "NMR:I LIKV:T1 T10P01:M ..." (I integer, S small, M money, F amount, R rate,
// D date, Tn text of n).
QList<Column> Columns(const QString &spec);
QStringList Names(const QList<Column> &cols);

// What a child table's rows compute.
enum class ChildCalc { Orders, Persons2014, Persons2015, Patents, Leased };

struct Child {
    QString role;                // "A" orders, "B" table 3.1, "C" patents, "D" table 6.1
    QString table;               // "A14FSS4B"
    QString key;                 // "NMB"
    QList<Column> columns;
    ChildCalc calc = ChildCalc::Orders;
};

// The calculation of the year row: steps run in order, a later one reading what an
// earlier one set. Operands of Sum are column or field names, "-NAME" subtracts.
enum class Op {
    Title,        // the title page's print texts (with the signature date when the edition has it)
    Sum,          // target := the operands added (empty when any is empty)
    Zero,         // target := 0 (args "I": an integer field)
    IfGreater,    // target := args[0] - args[1] when args[0] > args[1]
    Share,        // target := RoundVar(sum(args[1..]) / args[0] * 100, 5); 0 for a divisor 0
    Rate,         // target := RoundVar(args[0] * (1 - args[1]/100 + args[2]/100), 2)
    DateText,     // target := args[0] as dd.mm.yyyy, "-" when empty
    Orders,       // target's P1-P3 texts and M1-M3 sums from the orders of table args[0],
                  // args[1] "joined" (d.m.y,N;d.m.y,N) or "spaced" (d.m.y, N d.m.y, N )
    MarkAlways,   // target := "*"
    MarkAny,      // target := "*" when any operand is filled
    MarkRows,     // target := "*" when the report has a row of child args[0]
};

struct Step {
    Op op;
    QString target;
    QStringList args;
};

// A line of the list of tables: its code, title and the mark shown beside it.
struct ListRow {
    QString raz;
    QString title;
    QString mark;
};

struct Year {
    int year = 0;                // the first year of the edition (2012, 2014, 2015, 2016)
    QString name;                // "A14FSS4": the year-row dataset is q<name>
    QString table;               // the year row's table ("A15FSS4" for 2015 and 2016)
    QList<Column> columns;       // the year row's stored columns, in the table's order
    QList<Child> children;
    QList<Step> steps;
    bool signatureDate = true;   // DAT_P_D1 ... DAT_P_G
    QList<ListRow> titles;       // the list of tables
    int laterFrom = 0;           // from this period code on (exclusive) the later titles hold
    QList<ListRow> laterTitles;

    const Child *child(const QString &role) const;
    const Column *column(const QString &name) const;
    // The stored cells of a table ("T20" ... "TA0").
    QStringList cellsOf(const QString &table) const;
};

// Edits of an earlier edition's steps into a later one's.
void RemoveSteps(QList<Step> &steps, const QStringList &targets);
// Replaces the first step of `target` by `with` (its targets may differ).
void ReplaceStep(QList<Step> &steps, const QString &target, const QList<Step> &with);
void InsertAfter(QList<Step> &steps, const QString &target, const QList<Step> &with);
// Replaces the steps from the first of `from` to the first of `to` after it, both
// included, by `with`.
void ReplaceRange(QList<Step> &steps, const QString &from, const QString &to, const QList<Step> &with);

// Shorthands for the tables of the editions.
Step Sum(const QString &target, const QString &operands);
Step Mark(const QString &target, const QStringList &cells);
// A line kept by months: <line>KV := M1 + M2 + M3, <line> := N + KV (tables 1 and 7),
// or <line>G := N + M1 + M2 + M3 (tables 3 and 6, `suffix` "G").
QList<Step> Quarter(const QString &line);
Step YearToDate(const QString &line);
// Lines 8 to 19 of a settlements table `t` ("T10"; "T70" from 2015): what is due
// (line 8, from lines 1 to 7), what was spent and paid (line 18, with the payment
// orders of table `tbl` in line 16, texts in `style`), the debts at the end of the
// period (9, 10 and 19), and the table's mark.
QList<Step> Settlements(const QString &t, const QString &tbl, const QString &style);

}

namespace fss {
// The editions' tables (fss/aNN/aNNfss4_year.cpp).
const Year &Year2014();
const Year &Year2012();   // 2014 less its differences
const Year &Year2015();   // the 2014 form renumbered
const Year &Year2016();   // 2015 plus its differences; also every later year
}
