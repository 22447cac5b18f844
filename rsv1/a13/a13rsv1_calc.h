#pragma once
// The numbers of an RSV-1 calculation of the 2013 form, exact in Decimal: the 2.1
// contributions of a tariff row (insurance part on two bases at two rates rounded
// together, funded part, above the limit, medical), 2.2 and 2.3 at their fixed
// rates, section 1 from the report's 2.1 and section 4 rows, the shares of
// section 3, the title page's texts and the section marks. Rows are maps of values
// by field name, so the data module and a test on rows in memory run the same code
// (nulls as in rsv1/a14/a14rsv1_calc.h: a sum with a null is null, a contribution
// of a null is 0).
#include "rsv1/a14/a14rsv1_calc.h"

namespace rsv1::a13 {

struct FormYear;

// The fixed rates of 2.2 and 2.3 in per cent.
Decimal Rate22();
Decimal Rate23();

// Rule C over two bases at two rates whose products are rounded together:
// C(k) = RoundVar((B1 + months of base 1) × r1 / 100 + (B2 + months of base 2) × r2 / 100, digits).
Cumulative RuleC2(const Amount &bn1, const Amount bm1[3], const Amount &rate1, const Amount &bn2,
                  const Amount bm2[3], const Amount &rate2, int digits = 2);

// Section 2.1 row: P201G ... P233G, P240, P241, P250-P252 and P271G ... P276.
void Calc21(const QVariantMap &row, QVariantMap &out);
// The rates text of a 2.1 row (S66, S67, N67, SMX, FMS): "22.0  16.0:6.0  5.1 ", or
// with a rate above the limit "22.0(10.0) 16.0(10.0):6.0  5.1 ".
QString TariffRatesText(const QVariantMap &row);

// Sections 2.2, 2.3, 1 and the shares of section 3 of the report row, from its own
// values and its 2.1 rows (stored values with their rates) and section 4 rows.
void CalcHeader(const FormYear &year, const QVariantMap &header, const QList<QVariantMap> &rows21, const QList<QVariantMap> &rows4,
                QVariantMap &out);

// The rows of the report's lists the marks count.
struct Counts {
    int persons31 = 0, activities35 = 0, section4 = 0, students = 0, entries = 0;
};
// Title page texts, box numbers and the section marks R22_P ... R50_P.
void HeaderTexts(const FormYear &year, const QVariantMap &row, const Counts &counts, QVariantMap &out);

}
