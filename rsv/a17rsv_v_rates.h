#pragma once
// What the built-in code lists of the calculation share: rows of a code and its
// rates by year, kept as fixed values; the list table of one year (for the
// pickers) and the look-up of one code (for the calculations) read the same rows.
#include "platform/common/decimal.h"

#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

class DataSet;
class MemTable;
class QObject;

namespace rsvlist {

// One code with its rates "PST/PSM/MST" for 2017, 2018 and 2019 on (null: the
// year's list has no such row).
struct YearRates {
    const char *code;
    const char *y2017;
    const char *y2018;
    const char *y2019;
};

// The column of the year's list: 0 for "2017", 1 for "2018", 2 for every text not
// less than "2019" (compared as text); -1 (no rows) for any other year.
int YearColumn(const QString &year);

// The rates of a row in the year's column; nullopt when the list has no row there.
struct Rates {
    Decimal PST, PSM, MST;
};
std::optional<Rates> RatesOf(const YearRates &row, int column);

// A list table owned by owner: the code field (codeField, codeSize characters), PST,
// PSM, MST as decimals of one place and their display texts PST_G, PSM_G, MST_G,
// filled with the rows present in the year's column, the first row current.
MemTable *BuildRateTable(QObject *owner, const QString &codeField, int codeSize,
                         const YearRates *rows, int count, const QString &year);

// The rows of the year's list holding `code` exactly (case and every character).
const YearRates *FindRates(const YearRates *rows, int count, const QString &year, const QString &code);

// A rate's display text: one decimal, a point, one trailing blank; zero one blank.
QString RateText(const Decimal &rate);
// A rate as the general value-to-text conversion writes it: 22, 0, 5,1.
QString RateValueText(const Decimal &rate);
// A rate text of a row object back as a number (0 for an empty or bad text).
Decimal RateOf(const QString &text);

// What the row objects of the tariff and category lists share: the three rates as
// texts the way the general value-to-text conversion writes them (22, 0, 5,1).
struct RateTexts {
    QString PST, PSM, MST;
    Decimal Pst() const { return RateOf(PST); }
    Decimal Psm() const { return RateOf(PSM); }
    Decimal Mst() const { return RateOf(MST); }
    void Take(const DataSet &table);
    void Take(const Rates &rates);
};

// The row object of `code` in the year's list (built from the fixed rows, the same
// row the year's table holds); null for a null or empty code or one the list lacks.
template <class Row>
std::unique_ptr<Row> FindRow(const YearRates *rows, int count, const QString &year, const QVariant &code,
                             QString Row::*codeField)
{
    if (code.isNull())
        return nullptr;
    const YearRates *row = FindRates(rows, count, year, code.toString());
    if (!row)
        return nullptr;
    std::unique_ptr<Row> found(new Row);
    (*found).*codeField = QString::fromUtf8(row->code);
    found->Take(*RatesOf(*row, YearColumn(year)));
    return found;
}

}
