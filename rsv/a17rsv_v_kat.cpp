/*
 * Keeps a category list with its rates per year and answers from it in three ways: a table for the
 * picker, a row object for one code, or the bare rates for calculations. All three hand the same
 * constant rows to the rsvlist helpers, which select the year, so they agree on which codes a year
 * has.
 */
#include "rsv/a17rsv_v_kat.h"

#include "platform/db/memtable.h"
#include "rsv/a17rsv_v_rates.h"

namespace {

// The three texts are for 2017, 2018 and 2019 on, each as PST/PSM/MST: ХО in 2018 is 13, 0 and
// 5.1. A nullptr leaves the category out of that year, as КЛН in 2017, whereas "0/0/0" keeps it
// listed with zero rates.
const rsvlist::YearRates KatRows[] = {
    {"НР", "22/10/5.1", "22/10/5.1", "22/10/5.1"},
    {"ХО", "8/0/4", "13/0/5.1", "20/0/5.1"},
    {"ТВЭЗ", "8/0/4", "13/0/5.1", "20/0/5.1"},
    {"ОДИТ", "8/0/4", "8/0/4", "8/0/4"},
    {"ЧЭС", "0/0/0", "0/0/0", "0/0/0"},
    {"ПНЭД", "20/0/0", "20/0/0", nullptr},
    {"АСБ", "20/0/0", "20/0/0", "20/0/0"},
    {"ИЦС", "14/0/0", "14/0/0", "14/0/0"},
    {"КРС", "6/0/0.1", "6/0/0.1", "6/0/0.1"},
    {"ТОР", "6/0/0.1", "6/0/0.1", "6/0/0.1"},
    {"СПВЛ", "6/0/0.1", "6/0/0.1", "6/0/0.1"},
    {"КЛН", nullptr, "6/0/0.1", "6/0/0.1"},
    {"АНМ", nullptr, "8/0/4", "8/0/4"},
    {"ВЖНР", "22/10/5.1", "22/10/5.1", "22/10/5.1"},
    {"ВЖХО", "8/0/4", "13/0/5.1", "20/0/5.1"},
    {"ВЖТЗ", "8/0/4", "13/0/5.1", "20/0/5.1"},
    {"ВЖИТ", "8/0/4", "8/0/4", "8/0/4"},
    {"ВЖЭС", "0/0/0", "0/0/0", "0/0/0"},
    {"ВЖЭД", "20/0/0", "20/0/0", nullptr},
    {"ВЖСБ", "20/0/0", "20/0/0", "20/0/0"},
    {"ВЖЦС", "14/0/0", "14/0/0", "14/0/0"},
    {"ВЖКС", "6/0/0.1", "6/0/0.1", "6/0/0.1"},
    {"ВЖТР", "6/0/0.1", "6/0/0.1", "6/0/0.1"},
    {"ВЖВЛ", "6/0/0.1", "6/0/0.1", "6/0/0.1"},
    {"ВЖКЛ", nullptr, "6/0/0.1", "6/0/0.1"},
    {"ВЖАН", nullptr, "8/0/4", "8/0/4"},
    {"ВПНР", "22/10/5.1", "22/10/5.1", "22/10/5.1"},
    {"ВПХО", "8/0/4", "13/0/5.1", "20/0/5.1"},
    {"ВПТЗ", "8/0/4", "13/0/5.1", "20/0/5.1"},
    {"ВПИТ", "8/0/4", "8/0/4", "8/0/4"},
    {"ВПЭС", "0/0/0", "0/0/0", "0/0/0"},
    {"ВПЭД", "20/0/0", "20/0/0", nullptr},
    {"ВПСБ", "20/0/0", "20/0/0", "20/0/0"},
    {"ВПЦС", "14/0/0", "14/0/0", "14/0/0"},
    {"ВПКС", "6/0/0.1", "6/0/0.1", "6/0/0.1"},
    {"ВПТР", "6/0/0.1", "6/0/0.1", "6/0/0.1"},
    {"ВПВЛ", "6/0/0.1", "6/0/0.1", "6/0/0.1"},
    {"ВПКЛ", nullptr, "6/0/0.1", "6/0/0.1"},
    {"ВПАН", nullptr, "8/0/4", "8/0/4"},
};
constexpr int KatRowCount = int(sizeof(KatRows) / sizeof(KatRows[0]));

}

TA17RSV_V_KAT::TA17RSV_V_KAT(const DataSet &table)
    : KAT(table.fieldByName(QStringLiteral("KAT"))->asString())
{
    Take(table);
}

MemTable *TA17RSV_V_KAT::CreateTable(QObject *owner, const QString &year)
{
    // The 4 is the length of the code field and fits the longest codes, such as ТВЭЗ; a longer
    // code needs a larger value.
    return rsvlist::BuildRateTable(owner, QStringLiteral("KAT"), 4, KatRows, KatRowCount, year);
}

std::unique_ptr<TA17RSV_V_KAT> TA17RSV_V_KAT::Find(QObject *, const QString &year, const QVariant &code)
{
    // The member pointer tells the shared search where to store the code.
    return rsvlist::FindRow(KatRows, KatRowCount, year, code, &TA17RSV_V_KAT::KAT);
}

std::optional<rsvlist::Rates> TA17RSV_V_KAT::RatesFor(const QString &year, const QVariant &code)
{
    if (code.isNull())
        return std::nullopt;
    // The result points into KatRows, so nothing is allocated or freed; null means the year lacks
    // the code.
    const rsvlist::YearRates *row = rsvlist::FindRates(KatRows, KatRowCount, year, code.toString());
    return row ? rsvlist::RatesOf(*row, rsvlist::YearColumn(year)) : std::nullopt;
}
