#pragma once
// The numbers of an RSV-1 calculation of the 2010 form (reports of 2010 and 2011),
// exact in Decimal and in whole roubles: a tariff row of section 2 or of either
// section 3 table (year totals, bases, the four funds' contributions by rule C at 0
// digits), section 1 summed from all of the report's tariff rows, the shares of
// section 4, the section 5 balance, the title page's texts, the 4.1 persons' texts
// and the section list's titles. Rows are maps of values by field name (nulls as in
// rsv1/a14/a14rsv1_calc.h).
#include "rsv1/a14/a14rsv1_calc.h"

namespace rsv1::a10 {

// Contributions of this form are whole roubles.
constexpr int ContributionDigits = 0;

// Section 1 columns: insurance and funded parts, Federal and territorial medical funds.
const QStringList &Funds();
// The stored lines of a tariff row (each with N, M1, M2, M3).
const QStringList &TariffLines();

// A tariff row of any group: the G of the stored lines, P200 ... P230 and the
// contributions P241 ... P244 (G, M1-M3).
void CalcTariffRow(const QVariantMap &row, QVariantMap &out);
// The rates text of a tariff row (S66, S67, N67, FMS, TMS): "20.0  14.0:6.0  1.1  2.0 ".
QString RatesText(const QVariantMap &row);

// The report row: ORG_P, OTV_P, P530ST/NK, the shares of section 4 and section 1
// (P110x ... P150x), from its own values and every tariff row of the report (stored
// values with their rates; sections 2 and 3 alike).
void CalcHeader(const QVariantMap &header, const QList<QVariantMap> &tariffRows, QVariantMap &out);

// A 4.1 person: FIO_G, PER_G ("dd.mm.yy-dd.mm.yy"), SMG.
void PersonTexts(const QVariantMap &row, QVariantMap &out);

// The section list: codes in list order with their titles.
struct Section {
    const char *raz, *caption;
};
const QList<Section> &Sections();
QString SectionTitle(const QString &raz);
// A section window's or card's caption: the section's title without its number.
QString SectionCaption(const QString &raz);

// The tariff code forming writes into the report row: the tariff of its only
// section 2 row, "00" for several (or none).
QString ReportTariff(const QStringList &section2Tariffs);

}
