/*
 * Holds the tariff codes with their rates and offers them as a year's table, as a row object or as
 * bare rates. All three ways read TarRows through the shared rsvlist functions, so they agree on
 * which codes a year has.
 */
#include "rsv/a17rsv_v_tar.h"

#include "platform/db/memtable.h"
#include "rsv/a17rsv_v_rates.h"

namespace {

// Codes "08", "09" and "12" end with 2018, while "17" and "18" begin in 2018. Code "04" shows a
// rate changing by year: PST is 8 in 2017, 13 in 2018 and 20 from 2019.
const rsvlist::YearRates TarRows[] = {
    {"01", "22/10/5.1", "22/10/5.1", "22/10/5.1"},
    {"02", "22/10/5.1", "22/10/5.1", "22/10/5.1"},
    {"03", "22/10/5.1", "22/10/5.1", "22/10/5.1"},
    {"04", "8/0/4", "13/0/5.1", "20/0/5.1"},
    {"05", "8/0/4", "13/0/5.1", "20/0/5.1"},
    {"06", "8/0/4", "8/0/4", "8/0/4"},
    {"07", "0/0/0", "0/0/0", "0/0/0"},
    {"08", "20/0/0", "20/0/0", nullptr},
    {"09", "20/0/0", "20/0/0", nullptr},
    {"10", "20/0/0", "20/0/0", "20/0/0"},
    {"11", "20/0/0", "20/0/0", "20/0/0"},
    {"12", "20/0/0", "20/0/0", nullptr},
    {"13", "14/0/0", "14/0/0", "14/0/0"},
    {"14", "6/0/0.1", "6/0/0.1", "6/0/0.1"},
    {"15", "6/0/0.1", "6/0/0.1", "6/0/0.1"},
    {"16", "6/0/0.1", "6/0/0.1", "6/0/0.1"},
    {"17", nullptr, "6/0/0.1", "6/0/0.1"},
    {"18", nullptr, "8/0/4", "8/0/4"},
};
constexpr int TarRowCount = int(sizeof(TarRows) / sizeof(TarRows[0]));

}

TA17RSV_V_TAR::TA17RSV_V_TAR(const DataSet &table)
    : TAR(table.fieldByName(QStringLiteral("TAR"))->asString())
{
    Take(table);
}

MemTable *TA17RSV_V_TAR::CreateTable(QObject *owner, const QString &year)
{
    return rsvlist::BuildRateTable(owner, QStringLiteral("TAR"), 2, TarRows, TarRowCount, year);
}

std::unique_ptr<TA17RSV_V_TAR> TA17RSV_V_TAR::Find(QObject *, const QString &year, const QVariant &code)
{
    return rsvlist::FindRow(TarRows, TarRowCount, year, code, &TA17RSV_V_TAR::TAR);
}

std::optional<rsvlist::Rates> TA17RSV_V_TAR::RatesFor(const QString &year, const QVariant &code)
{
    if (code.isNull())
        return std::nullopt;
    const rsvlist::YearRates *row = rsvlist::FindRates(TarRows, TarRowCount, year, code.toString());
    // FindRates returns a row only if the year's column is filled, so RatesOf has a text to parse
    // here.
    return row ? rsvlist::RatesOf(*row, rsvlist::YearColumn(year)) : std::nullopt;
}
