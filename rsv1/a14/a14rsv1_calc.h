#pragma once
// The numbers of an RSV-1 calculation of the 2014 and 2015 forms, exact in Decimal:
// year-to-date totals, bases, cumulative contributions, section 1 and the shares of
// section 3, and the print texts and presence flags. The functions work on a row's
// values by field name (a QVariantMap) and write the calculated fields into another
// map, so the data module and a test on rows in memory run the same code.
//
// Nulls: a sum or difference with a null operand is null; RoundVar(null) is 0, so a
// contribution is never null.
#include "platform/common/decimal.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>

namespace rsv1 {

using Amount = std::optional<Decimal>;

Amount AmountOf(const QVariant &v);
QVariant ToVariant(const Amount &a);

// A value that is not 0 (a null is not 0 either), and whether any of `names` is one.
bool DiffersFromZero(const QVariant &v);
bool AnyDiffers(const QVariantMap &m, const QStringList &names);

// Rule T pieces: null when any operand is null.
Amount Plus(const Amount &a, const Amount &b);
Amount Minus(const Amount &a, const Amount &b);

// RoundVar(base × rate / 100, digits); a null base or rate gives 0. Contributions
// are kopecks (2 digits) from 2012 on, whole roubles (0) in the 2010 form.
Decimal Contribution(const Amount &base, const Amount &rate, int digits = 2);

// Rule C: the contribution of the months of a quarter as the growth of the rounded
// contribution on the year-to-date base.
struct Cumulative {
    Decimal c0, m1, m2, m3, g;
};
Cumulative RuleC(const Amount &bn, const Amount &bm1, const Amount &bm2, const Amount &bm3,
                 const Amount &rate, int digits = 2);

// x / y × 100 rounded half away from zero to 5 decimals; 0 when y is 0 or null (or x
// is null).
Decimal Share(const Amount &x, const Amount &y);

// Section 2.1 row: P200G ... P215M3.
void Calc21(const QVariantMap &row, QVariantMap &out);
// Section 2.4 row: the classes' G totals, bases and contributions.
void Calc24(const QVariantMap &row, QVariantMap &out);
// Section 5 student: SUMG.
void Calc5(const QVariantMap &row, QVariantMap &out);

// The 2.4 classes: payments and not-subject lines, base, contribution, rate field and
// person count.
struct Class24 {
    const char *pay, *free, *base, *contrib, *rate, *persons;
};
const QList<Class24> &Classes24();

// The header row: 2.2, 2.3, section 1 and the shares of section 3, from the header's
// values and the report's own 2.1, 2.4 and section 4 rows (their stored values with
// the rates the procedures give; the 2.1 and 2.4 contributions are computed here).
void CalcHeader(const QVariantMap &header, const QList<QVariantMap> &rows21,
                const QList<QVariantMap> &rows24, const QList<QVariantMap> &rows4, QVariantMap &out);

// What the presence flags of the header need beyond its own values: rows of the
// report's periods of section 6, packs, students, register entries, section 4, 3.4.
struct ReportCounts {
    int periods6 = 0, packs = 0, students = 0, entries = 0, section4 = 0, section34 = 0;
};
// The print texts and presence flags of the header (run after CalcHeader, on its
// output merged with the header's values). registerDate: the report's date (for
// DAT_P_* when DATP is 1).
void HeaderTexts(const QVariantMap &row, const ReportCounts &counts, const QVariant &registerDate,
                 QVariantMap &out);

// The title page's texts every form shares: LIKV_P, ORG_P, OTV_P, ORGO_P, TLF_P.
void TitleTexts(const QVariantMap &row, QVariantMap &out);
// The shares of section 3 every form shares: P323, P333, P336 (G, M1-M3), P343A/B,
// P375A/B, P363.
void Section3Shares(const QVariantMap &header, QVariantMap &out);

// KL1_P and the like: the number right-aligned in `width`, or a dash there when the
// value is 0 or null.
QString BoxNumberText(const QVariant &v, int width);
// The rates of a 2.1 tariff: "22.0(10.0) 5.1 " with a rate above the limit, else
// "22.0  5.1 ".
QString TariffRatesText(const QVariant &ops, const QVariant &pmx, const QVariant &oms);
// The "Тариф" column of a 2.4 line of the section list: OSN with ",с" / ",а" / ",са".
QString Basis24Text(const QString &tar, const QString &ras);
// 2.4 print texts: OSN_P, S_P, A_P, SA_P, SAT_G and the rate texts.
void Texts24(const QVariantMap &row, QVariantMap &out);

}
