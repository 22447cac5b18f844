#pragma once
// The one calculation of every 4-FSS edition: the year row's calculated fields from
// its stored values and the report's own orders, row counts and register row
// (Context), read by the report's key. Nothing here looks at an open dataset or
// moves a cursor, so the window, the print, the export and the carry-over see one
// set of figures however the report's datasets stand.
//
// Empty (null) values: a sum or difference with an empty operand is empty; a cell
// counts as filled for the marks when it is empty or not 0 (a date when it is not
// empty, a text when it is not blank); A > B is false when A is empty and true when
// only B is; RoundVar of an empty value is 0. Money is Decimal, never double.
#include "fss4/fss_year.h"
#include "platform/db/query.h"

#include <QHash>
#include <QList>
#include <QVariant>

class Database;

namespace fss {

using Values = QHash<QString, QVariant>;

struct Order {
    QString tbl, mes, dok;
    QVariant dat, smm;
};

// What the year row's calculation reads besides the row: the register row's date and
// period code, whether each child table (by role) has rows (a count; the database
// fills in 1 for "some") and the payment orders of tables 1 and 7 in the report's
// order (month, date, key).
struct Context {
    QVariant registerDate;
    int nmp = 0;
    QHash<QString, int> rows;
    QList<Order> orders;
};

struct CalcField {
    QString name;
    FieldType type = FieldType::String;
    int size = 0;                // characters of a text, decimals of a Decimal
};

// The calculated fields of the year row, in the order the steps first set them.
QList<CalcField> YearCalcFields(const Year &y);
// Every calculated field of the year row from its stored values.
Values CalcYearRow(const Year &y, const Values &stored, const Context &ctx);

QList<CalcField> ChildCalcFields(ChildCalc calc);
Values CalcChildRow(ChildCalc calc, const Values &row);

// The line of the list of tables of code `raz` in a report of period `nmp`; empty
// title and mark when the edition has no such table.
ListRow ListLine(const Year &y, const QString &raz, int nmp);

// The report's context read by its key: one select of the register row with the
// child counts, one of its orders (left out without `withOrders`, for a caller that
// holds them).
Context LoadContext(Database &db, const Year &y, const QVariant &nmr, bool withOrders = true);

// Text rules shared with the cards and prints.
QString OkvedText(const QString &okved);       // "85.11." -> "85.11"
QString CountText(const QVariant &v, int width);   // 0 or empty -> "     -"
QString PhoneDigits(const QString &tlf);

}
