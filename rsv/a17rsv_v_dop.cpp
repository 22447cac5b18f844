/*
 * Serves a fixed list of codes and rates in two forms: an in-memory table for a picker grid and a
 * single row object for a known code. Both read the same constant rows, so a change there reaches
 * both.
 */
#include "rsv/a17rsv_v_dop.h"

#include "platform/db/memtable.h"
#include "rsv/a17rsv_v_rates.h"

namespace {

struct DopRow {
    const char *tar, *sta, *nam;
};
// The rate does not identify a row: 22 and 25 both have 6, so look rows up by code.
const DopRow Rows[] = {
    {"21", "9", " п.1"},
    {"22", "6", " п.2-18"},
    {"23", "8", " опасный, 4"},
    {"24", "7", " вредный, 3.4"},
    {"25", "6", " вредный, 3.3"},
    {"26", "4", " вредный, 3.2"},
    {"27", "2", " вредный, 3.1"},
    {"28", "14", " летные экипажи"},
    {"29", "6.7", " горные работы"},
};

// The parse result is used unchecked, so sta must be a valid number with a decimal point; "9"
// becomes 9.0 and "6.7" stays 6.7.
Decimal rate(const DopRow &r) { return Decimal::parse(QLatin1String(r.sta))->rescaled(1); }

}

TA17RSV_V_DOP::TA17RSV_V_DOP(const DataSet &table)
    : TAR(table.fieldByName(QStringLiteral("TAR"))->asString()),
      STA(rsvlist::RateValueText(table.fieldByName(QStringLiteral("STA"))->asDecimal())),
      NAM(table.fieldByName(QStringLiteral("NAM"))->asString())
{
}

MemTable *TA17RSV_V_DOP::CreateTable(QObject *owner)
{
    auto *t = new MemTable(owner);
    t->addField(QStringLiteral("TAR"), FieldType::String, 2);
    t->addField(QStringLiteral("STA"), FieldType::Decimal, 1);
    t->addField(QStringLiteral("NAM"), FieldType::String, 30);
    t->addField(QStringLiteral("STA_G"), FieldType::String, 18);
    t->open();
    for (const DopRow &r : Rows) {
        t->append();
        t->setValue(QStringLiteral("TAR"), QString::fromUtf8(r.tar));
        t->setValue(QStringLiteral("STA"), rate(r).toVariant());
        t->setValue(QStringLiteral("STA_G"), rsvlist::RateText(rate(r)));
        t->setValue(QStringLiteral("NAM"), QString::fromUtf8(r.nam));
        t->post();
    }
    t->first();
    return t;
}

// The owner is ignored, as the result belongs to the caller.
std::unique_ptr<TA17RSV_V_DOP> TA17RSV_V_DOP::Find(QObject *, const QVariant &code)
{
    if (code.isNull())
        return nullptr;
    const QString c = code.toString();
    for (const DopRow &r : Rows)
        if (c == QLatin1String(r.tar)) {
            // The default constructor is private, which std::make_unique could not reach.
            std::unique_ptr<TA17RSV_V_DOP> found(new TA17RSV_V_DOP);
            found->TAR = c;
            found->STA = rsvlist::RateValueText(rate(r));
            found->NAM = QString::fromUtf8(r.nam);
            return found;
        }
    return nullptr;
}

// Turns the text in STA back into a number, so it follows later changes to STA.
Decimal TA17RSV_V_DOP::Sta() const { return rsvlist::RateOf(STA); }
