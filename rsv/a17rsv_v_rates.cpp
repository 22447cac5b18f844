/*
 * Serves a fixed array of codes in two ways: as a list table for one year, and as the look-up of
 * one code. Both paths turn the year into a column with YearColumn, and a null text in that column
 * means the row does not exist for that year. RatesOf parses the slash-separated text into three
 * decimals, and RateValueText writes them back as text for row objects. The parsed rates and the
 * code positions are kept in static hashes keyed by address, so the arrays and their texts must be
 * constants that outlive every call.
 */
#include "rsv/a17rsv_v_rates.h"

#include "core/zrfuncs.h"
#include "platform/db/memtable.h"

#include <QHash>

namespace rsvlist {

int YearColumn(const QString &year)
{
    // Text order makes "2019", "2020" and later four-digit years share the last column, while
    // "2016" or an empty text falls through to -1.
    if (QString::compare(year, QLatin1String("2019")) >= 0)
        return 2;
    if (year == QLatin1String("2018"))
        return 1;
    if (year == QLatin1String("2017"))
        return 0;
    return -1;
}

std::optional<Rates> RatesOf(const YearRates &row, int column)
{
    // A column outside 0 to 2, such as the -1 of an unknown year, gives a null text, as does a row
    // absent from that year.
    const char *text = column == 0 ? row.y2017 : column == 1 ? row.y2018 : column == 2 ? row.y2019 : nullptr;
    if (!text)
        return std::nullopt;
    // Each rates text read once.
    static QHash<const char *, Rates> parsed;
    // The key is the pointer, not the characters, so a text built in a temporary buffer must not
    // be passed here.
    auto it = parsed.constFind(text);
    if (it != parsed.constEnd())
        return *it;
    const QStringList parts = QString::fromLatin1(text).split(QLatin1Char('/'));
    Rates r;
    // "22/10/5.1" gives PST 22, PSM 10 and MST 5.1; a missing or unreadable part counts as zero.
    r.PST = Decimal::parse(parts.value(0)).value_or(Decimal()).rescaled(1);
    r.PSM = Decimal::parse(parts.value(1)).value_or(Decimal()).rescaled(1);
    r.MST = Decimal::parse(parts.value(2)).value_or(Decimal()).rescaled(1);
    parsed.insert(text, r);
    return r;
}

QString RateText(const Decimal &rate)
{
    return FormatNumberDot(rate.toVariant(), 1, QLatin1Char(' '));
}

QString RateValueText(const Decimal &rate)
{
    // Normalizing drops the trailing zero that the one-place scale adds, so 22.0 is written as 22.
    return VarText(rate.normalized().toVariant());
}

Decimal RateOf(const QString &text)
{
    return Decimal::parse(text).value_or(Decimal());
}

void RateTexts::Take(const DataSet &table)
{
    PST = RateValueText(table.fieldByName(QStringLiteral("PST"))->asDecimal());
    PSM = RateValueText(table.fieldByName(QStringLiteral("PSM"))->asDecimal());
    MST = RateValueText(table.fieldByName(QStringLiteral("MST"))->asDecimal());
}

void RateTexts::Take(const Rates &rates)
{
    PST = RateValueText(rates.PST);
    PSM = RateValueText(rates.PSM);
    MST = RateValueText(rates.MST);
}

MemTable *BuildRateTable(QObject *owner, const QString &codeField, int codeSize,
                         const YearRates *rows, int count, const QString &year)
{
    auto *t = new MemTable(owner);
    t->addField(codeField, FieldType::String, codeSize);
    for (const char *f : {"PST", "PSM", "MST"})
        t->addField(QLatin1String(f), FieldType::Decimal, 1);
    for (const char *f : {"PST_G", "PSM_G", "MST_G"})
        t->addField(QLatin1String(f), FieldType::String, 18);
    t->open();
    // For an unknown year the column is -1, every row is skipped and the caller gets an open table
    // with no rows.
    const int column = YearColumn(year);
    for (int i = 0; i < count; ++i) {
        const std::optional<Rates> r = RatesOf(rows[i], column);
        if (!r)
            continue;
        t->append();
        t->setValue(codeField, QString::fromUtf8(rows[i].code));
        t->setValue(QStringLiteral("PST"), r->PST.toVariant());
        t->setValue(QStringLiteral("PSM"), r->PSM.toVariant());
        t->setValue(QStringLiteral("MST"), r->MST.toVariant());
        // The display texts are made from the values just stored in the row, so this must follow
        // the three rates and come before post.
        for (const char *f : {"PST", "PSM", "MST"})
            t->setValue(QLatin1String(f) + QStringLiteral("_G"),
                        RateText(t->fieldByName(QLatin1String(f))->asDecimal()));
        t->post();
    }
    t->first();
    return t;
}

namespace {

// The codes of a list by position, decoded once: a calculation looks a code up for
// every row it computes.
const QHash<QString, int> &CodeIndex(const YearRates *rows, int count)
{
    // The index is built on the first call for an array and reused afterwards, so the same array
    // must come with the same count each time. If a code occurred twice, its last position would
    // win.
    static QHash<const YearRates *, QHash<QString, int>> lists;
    auto it = lists.find(rows);
    if (it == lists.end()) {
        QHash<QString, int> index;
        for (int i = 0; i < count; ++i)
            index.insert(QString::fromUtf8(rows[i].code), i);
        it = lists.insert(rows, index);
    }
    return *it;
}

}

const YearRates *FindRates(const YearRates *rows, int count, const QString &year, const QString &code)
{
    const int column = YearColumn(year);
    if (column < 0 || code.isEmpty())
        return nullptr;
    const QHash<QString, int> &index = CodeIndex(rows, count);
    const auto it = index.constFind(code);
    if (it == index.constEnd())
        return nullptr;
    const YearRates &row = rows[*it];
    // A known code can still be missing from the year: its null text gives a null result. Column
    // -1 was refused above, so the last branch stands for column 2.
    return (column == 0 ? row.y2017 : column == 1 ? row.y2018 : row.y2019) ? &row : nullptr;
}

}
