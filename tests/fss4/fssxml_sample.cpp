/*
 * Builds a complete 4-FSS report in memory for a period code, as input for the golden file test.
 * The period code picks the edition, whose column list drives the filling: each column first gets
 * a value by its kind and place, then the fixed texts overwrite their own cells. The child tables
 * are made next, because the orders go into the calculation context together with the row counts.
 * The calculation runs last over the finished stored row, and its results are merged with the "@"
 * values into the year row. Nothing is random or taken from the clock, so one period code gives
 * one report.
 */
#include "fssxml_sample.h"

#include "fss4/fss_forms.h"
#include "platform/common/decimal.h"

#include <QDate>

namespace fssxml {

namespace {

// The parse result is dereferenced unchecked, so the text must be a valid decimal number.
QVariant money(const char *text)
{
    return Decimal::parse(QLatin1String(text))->toVariant();
}

// The texts of the title; the other text columns stay empty (optional empties).
const QList<QPair<const char *, const char *>> kTexts{
    {"LIKV", "l"},
    {"SH1", "071"},
    {"SH2", "01"},
    {"SH3", "02"},
    {"LIC", "ul"},
    {"ORG", "  ООО \"Ромашка & Лютик\" <Север>  "},
    {"OGRN", "1027700132195"},
    {"INN", "7701234567"},
    {"KPP", "770101001"},
    {"RFSS", "7701000001"},
    {"RFSSKP", "77011"},
    {"OKATO", "45286555000"},
    {"OKVED", "52.11."},
    {"BUDJ", "1"},
    {"ADR", "101000,99,,Москва г,,Тверская \"Б\" & <Ко> ул,1,2,3"},
    {"TLF", "(495) 123-45-67"},
    {"OTV", "2"},
    {"FMO", "Иванов<Петров>"},
    {"IMO", "Пётр & Павел"},
    {"OTO", "\"Сергеевич\""},
    {"UNAM", "ООО \"Учёт\""},
    {"UDOK", "5"},
    {"T40P05B", "А-17"},
    {"T42P05B", "А-17"},
};

// Every number column a value by its place: some 0, the rest distinct, line 5 of
// table 7 negative, one sum with a single decimal.
QVariant numberOf(const fss::Column &c, int i)
{
    // The named columns come before the rule by place, so they keep their values wherever an
    // edition puts them.
    if (c.name == QLatin1String("T70P05"))
        return money("-5");
    if (c.name == QLatin1String("T10P01"))
        return money("1234.5");
    if (c.name == QLatin1String("T60P06"))
        return money("1.25");
    if (c.name == QLatin1String("T43P01") || c.name == QLatin1String("T41P01"))
        return 5;
    if (c.name == QLatin1String("KL1") || c.name == QLatin1String("KL3"))
        return 12;
    if (c.name == QLatin1String("KL2") || c.name == QLatin1String("KL4"))
        return 0;
    // Every fifth place is zero, as a Decimal for sums and as a plain int for other numbers, so
    // zeros of both types reach the file.
    if (i % 5 == 0)
        return c.kind == fss::Kind::Money || c.kind == fss::Kind::Amount ? money("0") : QVariant(0);
    switch (c.kind) {
    case fss::Kind::Money:
    case fss::Kind::Amount:
        // The place makes the sum distinct: column 7 gets 71.75, column 12 gets 121.75.
        return money((QByteArray::number(i * 10 + 1) + ".75").constData());
    default:
        // Never 0 here, since multiples of 50 were already caught by the test for every fifth
        // place: place 57 gives 7.
        return i % 50;
    }
}

// Fills every column with the empty value of its kind (empty text, null date, 0), then lays the
// given cells over it. A given name that is not among the columns is added all the same, so
// spelling matters.
fss::Values row(const QList<fss::Column> &cols, const QList<QPair<const char *, QVariant>> &given)
{
    fss::Values v;
    for (const fss::Column &c : cols)
        v.insert(c.name, c.kind == fss::Kind::Text ? QVariant(QString()) : c.kind == fss::Kind::Date ? QVariant() : QVariant(0));
    for (const auto &[name, value] : given)
        v.insert(QLatin1String(name), value);
    return v;
}

}

fss::xml::Report SampleReport(int nmp)
{
    const fss::Year &y = FssYearOf(FssEditionForPeriod(nmp));
    // The thousands hold the year and the last digit the quarter: 14203 gives 2014 and quarter 3,
    // whose last month 09 goes into the file name "7701000001_2014_09".
    const int year = 2000 + nmp / 1000;
    fss::xml::Report r;
    r.nmp = nmp;
    r.fileName = QStringLiteral("7701000001_%1_%2").arg(year).arg(nmp % 10 * 3, 2, 10, QLatin1Char('0'));

    fss::Values stored;
    for (int i = 0; i < y.columns.size(); ++i) {
        const fss::Column &c = y.columns[i];
        if (c.kind == fss::Kind::Text)
            stored.insert(c.name, QString());
        else if (c.kind == fss::Kind::Date)
            stored.insert(c.name, QDate(year, 1, 1).addDays(i));
        else
            stored.insert(c.name, numberOf(c, i));
    }
    // A text whose column the edition lacks is skipped, so one list serves all editions.
    for (const auto &[name, value] : kTexts)
        if (stored.contains(QLatin1String(name)))
            stored.insert(QLatin1String(name), QString::fromUtf8(value));
    stored.insert(QStringLiteral("UDAT"), QDate(year, 2, 3));

    // Each child table by its columns, with the calculated fields of its rows.
    auto child = [&](const char *role, const QList<QList<QPair<const char *, QVariant>>> &rows) {
        // An edition without a table of this role gets an empty list, so the calls below need no
        // check of the edition.
        QList<fss::Values> out;
        const fss::Child *c = y.child(QLatin1String(role));
        if (!c)
            return out;
        for (const auto &given : rows) {
            fss::Values v = row(c->columns, given);
            v.insert(fss::CalcChildRow(c->calc, v));
            out.append(v);
        }
        return out;
    };
    const QDate d(year, 7, 5);
    // Orders of tables 1 and 7 come from the same child table "A" and differ by TBL.
    r.orders1 = child("A", {{{"TBL", "1"}, {"MES", "1"}, {"DAT", d}, {"DOK", "12&3"}, {"SMM", money("1500.5")}},
                            {{"TBL", "1"}, {"MES", "3"}, {"DAT", d.addDays(60)}, {"DOK", "45"}, {"SMM", money("0")}}});
    r.orders7 = child("A", {{{"TBL", "7"}, {"MES", "2"}, {"DAT", d.addDays(30)}, {"DOK", "7<1>"}, {"SMM", money("99.99")}},
                            {{"TBL", "7"}, {"MES", "3"}, {"DAT", d.addDays(61)}, {"DOK", "72"}, {"SMM", money("-10")}}});
    r.persons = child("B", {{{"FM", "Сидоров \"Младший\""}, {"IM", "Олег"}, {"OT", ""}, {"INN", ""}, {"NST", "-   -"},
                             {"GRA", "156"}, {"DAT1", QDate(year, 3, 1)}, {"SUMN", money("100")}},
                            {{"FM", "Ли & Ко"}, {"IM", "<Ван>"}, {"OT", "Ёжиков"}, {"INN", "770712345678"},
                             {"NST", "123-456-789 01"}, {"GRA", "643"}, {"DAT1", QDate(year, 4, 1)},
                             {"DAT2", QDate(year, 12, 31)}, {"SUMN", money("10")}, {"SUM1", money("1.5")},
                             {"SUM2", money("0")}, {"SUM3", money("-2")}}});
    r.patents = child("C", {{{"DOK", "123"}, {"PAT", "77"}, {"DAT1", QDate(year, 1, 10)}, {"DAT2", QDate(year, 12, 31)},
                             {"SUMN", money("200")}, {"SUM1", money("10")}, {"SUM2", money("20")}, {"SUM3", money("30")}},
                            {{"DOK", "7700012345678"}, {"PAT", "50"}, {"DAT1", QDate(year, 2, 1)}, {"DAT2", QDate(year, 6, 30)}}});
    r.leased = child("D", {{{"RFSS", "7702000002"}, {"INN", "7702345678"}, {"OKVED", "52.11."}, {"T61P05", 3},
                            {"T61P06", money("30000")}, {"T61P07", money("0")}, {"T61P08", money("100.1")},
                            {"T61P09", money("-1")}, {"T61P14", money("0")}, {"T61P15", money("0")}},
                           {{"RFSS", "7703000003"}, {"INN", "770312345678"}, {"OKVED", "85.1"}, {"T61P05", 0},
                            {"T61P10", money("5")}, {"T61P11", money("6")}, {"T61P12", money("7")}, {"T61P13", money("8")},
                            {"T61P14", money("0.2")}, {"T61P15", money("12.34")}}});

    fss::Context ctx;
    ctx.registerDate = QDate(year, 10, 15);
    ctx.nmp = nmp;
    // Each list except the orders is entered with a count of 1, whatever number of rows was made
    // above.
    for (const fss::Child &c : y.children)
        if (c.role != QLatin1String("A"))
            ctx.rows.insert(c.role, 1);
    // The members of an order go by position, with the document number before the date.
    for (const QList<fss::Values> *orders : {&r.orders1, &r.orders7})
        for (const fss::Values &o : *orders)
            ctx.orders.append({o.value(QStringLiteral("TBL")).toString(), o.value(QStringLiteral("MES")).toString(),
                               o.value(QStringLiteral("DOK")).toString(), o.value(QStringLiteral("DAT")),
                               o.value(QStringLiteral("SMM"))});
    r.year = stored;
    // Calculated from the stored row alone; the "@" keys are added afterwards and take no part in
    // the calculation.
    r.year.insert(fss::CalcYearRow(y, stored, ctx));
    r.year.insert(QStringLiteral("@NMP"), nmp);
    r.year.insert(QStringLiteral("@GOD"), QString::number(year));
    r.year.insert(QStringLiteral("@PER"), QStringLiteral("%1").arg(nmp % 10 * 3, 2, 10, QLatin1Char('0')));
    r.year.insert(QStringLiteral("@KOR"), 2);
    r.year.insert(QStringLiteral("@DOT"), 0);
    r.year.insert(QStringLiteral("@DAT"), QDate(year, 10, 15));
    r.year.insert(QStringLiteral("@REGION"), QString());
    return r;
}

// The golden test is registered once per code in this list, so a code added here also needs a
// golden file under the name GoldenName gives.
QList<int> GoldenPeriods()
{
    return {12204, 13202, 14203, 15203, 16202, 16203, 17202, 17203};
}

QString GoldenName(int nmp)
{
    return QStringLiteral("f4_%1.xml").arg(nmp);
}

}
