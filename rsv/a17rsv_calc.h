#pragma once
// The calculations of a report, exact in Decimal, over values read by column name:
// the same rules serve the data module's computed fields (a row of a dataset) and
// Section 1 (the report's stored tariff rows read afresh).
#include "platform/common/decimal.h"

#include <QString>
#include <QVariant>
#include <functional>

namespace rsvcalc {

// A stored column's value; null counts as 0.
using Get = std::function<Decimal(const QString &column)>;
// A computed value.
using Put = std::function<void(const QString &field, const Decimal &value)>;

struct TariffRates {
    Decimal PST, PSM, MST;   // per cent; 0 for a tariff the year's list lacks
};
TariffRates RatesFor(const QString &year, const QVariant &tar);

// Appendix 1, subsections 1.1 and 1.2 of one tariff row: the totals (K, G), the
// bases (050), the contributions within (061) and above (062) the limit and their
// sum (060), and 1.2's contributions (060). Contributions are rounded to kopecks
// once for the part before the last three months and once for each month; K and G
// add the rounded parts.
void Appendix1(const Get &v, const TariffRates &rates, const Put &put);

// part × 100 / whole rounded once to two decimals, halves away from zero; 0 when
// whole is 0.
Decimal Share(const Decimal &part, const Decimal &whole);

// Contribution of a base at a rate in per cent, rounded once to kopecks.
Decimal Contribution(const Decimal &base, const Decimal &rate);

// "Иванов И.П.": the trimmed surname, a blank, each given name's initial and a dot;
// an empty name part adds nothing.
QString FiosText(const QString &fm, const QString &im, const QString &ot);

// A value as Decimal; null, non-numbers 0.
Decimal Dec(const QVariant &v);
// Whether a stored value counts as filled: not 0 (an empty value counts).
bool Filled(const QVariant &v);

}
