/*
 * Builds the complete export data of one report in memory, without a database or files. report()
 * fills the calculation from the header, row and map helpers, then the SZV-6 packs and the section
 * 6 packs from the person, pack and category helpers. Most amounts are computed from line codes,
 * so a value found in the output can be traced back to its line. The form decides the year, the
 * period code and which section marks are set, while some corrective packs keep fixed periods.
 */
#include "rsv1exp_sample.h"

namespace rsv1sample {

namespace {

// The parse result is dereferenced unchecked, so the text must be a valid decimal literal.
QVariant d(const char *text)
{
    return QVariant::fromValue(*Decimal::parse(QString::fromLatin1(text)));
}

// Builds the text of an amount from whole cents, padding the fraction to two digits: 20055 becomes
// 200.55 and 5 becomes 0.05. The argument must not be negative, because the sign would turn up in
// both parts.
QVariant money(int cents)
{
    return QVariant::fromValue(*Decimal::parse(QStringLiteral("%1.%2").arg(cents / 100).arg(cents % 100, 2, 10, QLatin1Char('0'))));
}

// Lines "P<code>" G, M1, M2, M3 with amounts that tell the line apart.
void lines(QVariantMap &m, std::initializer_list<int> codes, bool count = false)
{
    for (int code : codes) {
        const QString p = QStringLiteral("P%1").arg(code);
        // For code 220 the amounts are 2200.55 in G and 220.10, 220.20 and 220.30 in M1 to M3.
        // With count set the values are small whole numbers instead: code 225 gives 225 % 7 + 3 =
        // 4 in G and 1, 2, 3 in the months.
        m.insert(p + QLatin1Char('G'), count ? QVariant(code % 7 + 3) : money(code * 1000 + 55));
        for (int i = 1; i <= 3; ++i)
            m.insert(p + QStringLiteral("M%1").arg(i), count ? QVariant(i) : money(code * 100 + i * 10));
    }
}

// Fills the report row that the calculation is exported from. Later inserts replace earlier ones
// under the same key, so the single overrides must stay below the loops that set the general
// values.
QVariantMap header(int form)
{
    QVariantMap h;
    h.insert(QStringLiteral("RPFR"), QStringLiteral("087-102-123456"));
    h.insert(QStringLiteral("INN"), QStringLiteral("7701234564"));
    h.insert(QStringLiteral("KPP"), QStringLiteral("770101001"));
    h.insert(QStringLiteral("LIC"), QStringLiteral("ul"));
    // The quotes, ampersand and angle brackets are characters that XML output has to escape.
    h.insert(QStringLiteral("ORG_P"), QStringLiteral("ооо \"Рога & Копыта\" <юг>"));
    h.insert(QStringLiteral("OKVED"), QStringLiteral("62.01."));
    h.insert(QStringLiteral("TLF_P"), QStringLiteral("84951234567"));
    h.insert(QStringLiteral("KL1"), 12);
    h.insert(QStringLiteral("KL2"), 11);
    h.insert(QStringLiteral("ST1"), 9);
    h.insert(QStringLiteral("ST2"), 0);
    h.insert(QStringLiteral("KORT"), QStringLiteral("1"));
    // The two suffix letters are added as character codes, so the six columns of a line differ.
    // P100PS is 10000 + 80 + 83 = 10163 cents, or 101.63, and P100ST is 101.67. The suffix sums
    // lie within 50 of each other while neighbouring codes are at least 100 cents apart, so no two
    // cells share a value.
    for (int code : {100, 110, 111, 112, 113, 114, 120, 121, 130, 140, 141, 142, 143, 144, 150})
        for (const char *sfx : {"PS", "ST", "NK", "D1", "D2", "MS"})
            h.insert(QStringLiteral("P%1%2").arg(code).arg(QLatin1String(sfx)), money(code * 100 + sfx[0] + sfx[1]));
    // Replaces the amount the loop above has just put there, so it must come after it.
    h.insert(QStringLiteral("P100NK"), QVariant());   // a null amount is 0.00
    lines(h, {220, 221, 223, 224, 230, 231, 233, 234, 334, 335});
    // These lines hold whole numbers rather than amounts, hence the count flag.
    lines(h, {225, 235, 321, 322, 331, 332}, true);
    for (int code : {323, 333, 336}) {
        // Five decimals here, against the two that money() gives.
        h.insert(QStringLiteral("P%1G").arg(code), d("12.34567"));
        for (int i = 1; i <= 3; ++i)
            h.insert(QStringLiteral("P%1M%2").arg(code).arg(i), d("0.5"));
    }
    h.insert(QStringLiteral("P341A"), d("1000000.5"));
    h.insert(QStringLiteral("P341B"), d("2000000"));
    h.insert(QStringLiteral("P342A"), d("900000"));
    h.insert(QStringLiteral("P342B"), d("1900000.25"));
    h.insert(QStringLiteral("P343A"), d("90"));
    // The values of this block differ in scale, from whole numbers to five decimals, so the export
    // cannot rely on amounts arriving with two.
    h.insert(QStringLiteral("P343B"), d("95.00001"));
    h.insert(QStringLiteral("P344A"), 7);
    h.insert(QStringLiteral("P344B"), 8);
    h.insert(QStringLiteral("P345A"), QDate(2010, 3, 1));
    h.insert(QStringLiteral("P345B"), QStringLiteral("1234"));
    h.insert(QStringLiteral("P351A"), QDate(2011, 5, 6));
    h.insert(QStringLiteral("P351B"), QStringLiteral("ЭЛ 77"));
    h.insert(QStringLiteral("P361"), d("5000000"));
    h.insert(QStringLiteral("P362"), d("4000000"));
    h.insert(QStringLiteral("P363"), d("80"));
    for (int code = 371; code <= 374; ++code) {
        // For 371 this gives 37100.00 in A and 74200.00 in B.
        h.insert(QStringLiteral("P%1A").arg(code), money(code * 10000));
        h.insert(QStringLiteral("P%1B").arg(code), money(code * 20000));
    }
    h.insert(QStringLiteral("P375A"), d("75.5"));
    h.insert(QStringLiteral("P375B"), d("76"));
    // Marks the listed sections with an asterisk; the form 2015 block below then clears three of
    // them and so has to follow this loop.
    for (const char *sec : {"22", "23", "25", "31", "32", "33", "34", "35", "36", "40", "50"})
        h.insert(QStringLiteral("R%1_P").arg(QLatin1String(sec)), QStringLiteral("*"));
    if (form == 2015) {
        h.insert(QStringLiteral("R31_P"), QString());
        h.insert(QStringLiteral("R32_P"), QString());
        h.insert(QStringLiteral("R34_P"), QString());
    }
    h.insert(QStringLiteral("OTV"), QStringLiteral("2"));
    h.insert(QStringLiteral("FMO"), QStringLiteral("Петров"));
    h.insert(QStringLiteral("IMO"), QStringLiteral("Пётр"));
    h.insert(QStringLiteral("OTO"), QString());
    h.insert(QStringLiteral("ORGO"), QStringLiteral("ООО Бухгалтер"));
    h.insert(QStringLiteral("UNAM"), QStringLiteral("доверенность"));
    h.insert(QStringLiteral("UDOK"), 15);
    h.insert(QStringLiteral("UDAT"), QDate(2014, 1, 9));
    h.insert(QStringLiteral("UKEM"), QStringLiteral("ООО Рога"));
    return h;
}

// Builds one tariff row. Two rows made here hold the same line amounts and differ in the tariff
// and in P200G, which is set from shift.
QVariantMap row21(const QString &tar, int shift)
{
    QVariantMap r;
    r.insert(QStringLiteral("TAR"), tar);
    lines(r, {200, 201, 202, 203, 204, 205, 206, 210, 211, 212, 213, 214, 215});
    lines(r, {207, 208, 216}, true);
    // Overrides the 2000.55 that lines() stored for code 200: a shift of 123456 makes it 1234.56
    // and a shift of 1 makes it 0.01.
    r.insert(QStringLiteral("P200G"), money(shift));
    return r;
}

// Builds one row for a basis. Without data it holds just the basis and an empty SAT_G, with no
// amount keys at all, which is how an untouched default row is represented.
QVariantMap row24(const QString &osn, bool data)
{
    QVariantMap r;
    r.insert(QStringLiteral("OSN"), osn);
    r.insert(QStringLiteral("SAT_G"), data ? QStringLiteral("РЕЗУЛЬТАТЫ СПЕЦОЦЕНКИ") : QString());
    for (int c = 0; c < 5; ++c) {
        // Five blocks of six codes start at 240, 246, 252, 258 and 264. In the first block 240,
        // 241, 243 and 244 are amounts, 245 is a count and 242 gets no value.
        const int b = 240 + 6 * c;
        if (data) {
            lines(r, {b, b + 1, b + 3, b + 4});
            lines(r, {b + 5}, true);
        }
    }
    return r;
}

// Turns a literal list into a row. Keys must be Latin-1, and a repeated key keeps its last value.
QVariantMap map(std::initializer_list<std::pair<const char *, QVariant>> values)
{
    QVariantMap m;
    for (const auto &v : values)
        m.insert(QLatin1String(v.first), v.second);
    return m;
}

// The sums are fixed, and szvPack uses the same four. The address, the periods and the monthly
// amounts are left for the caller to add.
pfr700::Szv6Person szvPerson(const QString &nst, const QString &fm, const QString &im, const QString &ot)
{
    pfr700::Szv6Person p;
    p.nst = nst;
    p.fm = fm;
    p.im = im;
    p.ot = ot;
    p.stn = d("1000");
    p.stu = d("900.5");
    p.nkn = d("0");
    p.nku = d("0");
    return p;
}

// The totals equal the sums of a single person from szvPerson, so they agree for a pack of one,
// which is what report() builds. Adding a second person would require raising them.
pfr700::Szv6Pack szvPack(pfr700::Szv6Kind kind, qint64 pch, const char *sve, const QString &quarter, const QString &year)
{
    pfr700::Szv6Pack p;
    p.kind = kind;
    p.pch = pch;
    p.sve = QString::fromLatin1(sve);
    p.kat = QStringLiteral("НР");
    p.dgv = QStringLiteral("t");
    p.quarter = quarter;
    p.year = year;
    p.stn = d("1000");
    p.stu = d("900.5");
    p.nkn = d("0");
    p.nku = d("0");
    p.vpl = d("30000");
    p.ops = d("30000");
    p.omx = d("0");
    return p;
}

pfr700::Szv6Service service(const QDate &a, const QDate &b)
{
    pfr700::Szv6Service s;
    s.dat1 = a;
    s.dat2 = b;
    return s;
}

// Builds a category whose three months of 30000 make the total of 90000 when months is true. The
// months flag affects the second month alone.
rsv1xml::R6Category category(const QString &kat, int pp, bool months)
{
    rsv1xml::R6Category c;
    c.kat = kat;
    c.pp = pp;
    c.vpl = d("90000");
    c.ops = d("90000");
    c.gpd = d("0");
    c.omx = d("0");
    for (int m = 0; m < 3; ++m) {
        // The second month of a category without months is all zeros.
        const bool on = months || m != 1;
        c.vpm[m] = on ? d("30000") : d("0");
        c.opm[m] = on ? d("30000") : d("0");
        c.gpm[m] = d("0");
        // A null value, in contrast to the explicit zeros beside it.
        c.mxm[m] = QVariant();
    }
    return c;
}

// Starts a section 6 person with the contribution sum of one 90000 category; callers add
// categories and periods and may replace the sum.
rsv1xml::R6Person r6Person(const QString &nst, const QString &fm, const QString &im, const QString &ot)
{
    rsv1xml::R6Person p;
    p.nst = nst;
    p.fm = fm;
    p.im = im;
    p.ot = ot;
    p.svn = d("19800");
    return p;
}

} // namespace

// Assembles the whole fixture. Rows, persons and packs are put into their containers by copy, so
// each object has to be complete before it is assigned to its parent; a field set later would not
// reach the result.
rsv1xml::ExportData report(int form)
{
    using K = pfr700::Szv6Kind;
    const QString year = QString::number(form);
    // The period code is "6" for form 2014 and "0" for any other form.
    const QString per = form == 2014 ? QStringLiteral("6") : QStringLiteral("0");
    rsv1xml::ExportData e;
    e.form = form;
    // A reference into the result, as is c below, so filling it fills the returned data directly.
    pfr700::Szv6Report &r = e.report;
    r.inn = QStringLiteral("7701234564");
    r.kpp = QStringLiteral("770101001");
    r.org = QStringLiteral("ооо \"Рога & Копыта\"");
    r.rpfr = QStringLiteral("087-102-123456");
    r.quarter = per;
    r.year = year;
    r.date = QDate(form, 7, 15);
    r.regions.insert(QStringLiteral("77"), QStringLiteral("Москва г"));
    r.szv64SumsAlways = true;

    rsv1xml::Calculation &c = e.calc;
    c.kor = 2;
    c.pch = 7;
    c.header = header(form);
    // Two tariffs with the same lines; the second argument gives them different P200G values,
    // 1234.56 and 0.01.
    c.rows21 = {row21(QStringLiteral("01"), 123456), row21(QStringLiteral("03"), 1)};
    // The empty default row comes first and the filled one second.
    c.rows24 = {row24(QStringLiteral("1"), false), row24(QStringLiteral("2"), true)};
    c.rows34 = {map({{"NAM", QStringLiteral("издание газет & журналов")}, {"OKVED", QStringLiteral("58.13..")},
                     {"DXD", d("400000")}, {"PRC", d("85.5")}})};
    // The first row has an empty DOP and the second a null PMX, so both kinds of blank occur. The
    // amounts differ from column to column, which makes a swapped column visible.
    c.rows4 = {map({{"OSN", QStringLiteral("1")}, {"DOP", QString()}, {"GOD", QStringLiteral("2014")},
                    {"MES", QStringLiteral("03")}, {"OPS", d("100")}, {"PMX", d("1")}, {"STR", d("2")},
                    {"SMX", d("3")}, {"NAK", d("4")}, {"D10", d("5")}, {"D20", d("6")}, {"D21", d("7")},
                    {"OMS", d("8.5")}}),
               map({{"OSN", QStringLiteral("2")}, {"DOP", QStringLiteral("1")}, {"GOD", QStringLiteral("2014")},
                    {"MES", QStringLiteral("11")}, {"OPS", d("200")}, {"PMX", QVariant()}, {"STR", d("20")},
                    {"SMX", d("30")}, {"NAK", d("40")}, {"D10", d("50")}, {"D20", d("60")}, {"D21", d("70")},
                    {"OMS", d("80")}})};
    // In each row the monthly sums add up to SUMG: three times 10000 is 30000, and 5000 with two
    // zeros is 5000.
    c.rows5 = {map({{"FM", QStringLiteral("Сидоров")}, {"IM", QStringLiteral("Иван")}, {"OT", QString()},
                    {"DOK1", 12}, {"DAT1", QDate(form, 2, 1)}, {"DOK2", 7}, {"DAT2", QDate(form, 2, 3)},
                    {"SUMG", d("30000")}, {"SUM1", d("10000")}, {"SUM2", d("10000")}, {"SUM3", d("10000")}}),
               map({{"FM", QStringLiteral("Козлова")}, {"IM", QStringLiteral("Анна")}, {"OT", QStringLiteral("Юрьевна")},
                    {"DOK1", 3}, {"DAT1", QDate(form, 1, 20)}, {"DOK2", 44}, {"DAT2", QDate(form, 3, 2)},
                    {"SUMG", d("5000")}, {"SUM1", d("5000")}, {"SUM2", d("0")}, {"SUM3", d("0")}})};
    c.entries = {map({{"DAT", QDate(2013, 12, 1)}, {"DOK", QStringLiteral("105")}})};
    // Repeats the number, sums and head count of section 6 pack 14 built below: 180000, 39600 and
    // two persons. The next row does the same for pack 15 with its period and one person, so
    // changing a pack means changing its row here.
    c.packs1 = {map({{"PP", 1}, {"OPS", d("180000")}, {"STN", d("39600")}, {"KZL", 2}, {"PCH", 14}})};
    c.packs2 = {map({{"PP", 1}, {"PER", QStringLiteral("3")}, {"GOD", QStringLiteral("2014")}, {"SDN14", d("100")},
                     {"SDN10", d("60")}, {"NDN10", d("40")}, {"KZL", 1}, {"PCH", 15}})};

    // The initial pack belongs to the report's own period, unlike the two corrective ones after
    // it, which stay in 2013 whatever the form.
    pfr700::Szv6Pack p62 = szvPack(K::Szv62, 11, "3", per, year);
    pfr700::Szv6Person a = szvPerson(QStringLiteral("112-233-445 95"), QStringLiteral("Иванов"),
                                     QStringLiteral("Иван"), QStringLiteral("Иванович"));
    // Address parts are separated by commas and empty parts keep their comma; the street also
    // holds characters that XML must escape.
    a.adr = QStringLiteral("123456,77,,Москва г,,Тверская & <Новая> ул,5,,7");
    a.periods = {service(QDate(form, 4, 1), QDate(form, 6, 30))};
    p62.persons = {a};
    // Corrects the third quarter of 2013, so the service period below runs from July to September
    // of that year.
    pfr700::Szv6Pack p61 = szvPack(K::Szv61, 12, "2", QStringLiteral("3"), QStringLiteral("2013"));
    pfr700::Szv6Person b = szvPerson(QStringLiteral("087-654-321 02"), QStringLiteral("Петрова"),
                                     QStringLiteral("Мария"), QString());
    pfr700::Szv6Service s = service(QDate(2013, 7, 1), QDate(2013, 9, 30));
    s.p14 = QStringLiteral("РКС");
    s.p14a = d("1");
    b.periods = {s};
    p61.persons = {b};
    // The fourth quarter is coded "4" in this pack, while the report's own year period is coded
    // "0".
    pfr700::Szv6Pack p64 = szvPack(K::Szv64, 13, "2", QStringLiteral("4"), QStringLiteral("2013"));
    pfr700::Szv6Person e64 = szvPerson(QStringLiteral("112-233-445 95"), QStringLiteral("Иванов"),
                                       QStringLiteral("Иван"), QStringLiteral("Иванович"));
    for (int m = 0; m < 3; ++m) {
        // Three months of 10000 make the 30000 that szvPack sets as the pack total.
        e64.vm[m] = d("10000");
        e64.pm[m] = d("10000");
        e64.mm[m] = d("0");
        e64.da[m] = d("0");
        // Left null although da is an explicit zero, so both forms of an absent amount are
        // present.
        e64.db[m] = QVariant();
    }
    e64.periods = {service(QDate(2013, 10, 1), QDate(2013, 12, 31))};
    p64.persons = {e64};
    e.szv6 = {p62, p61, p64};

    rsv1xml::R6Pack s6;
    s6.pch = 14;
    s6.sve = QStringLiteral("3");
    s6.god = year;
    s6.per = per;
    s6.ops = d("180000");
    s6.stn = d("39600");
    rsv1xml::R6Person x = r6Person(QStringLiteral("112-233-445 95"), QStringLiteral("Иванов & сын"),
                                   QStringLiteral("Иван"), QStringLiteral("Иванович"));
    // The first category has all three months filled, the second has zeros in its middle month.
    x.categories = {category(QStringLiteral("НР"), 1, true), category(QStringLiteral("ВЖНР"), 2, false)};
    x.corrections = {{year, QStringLiteral("03"), d("100"), d("60"), d("40")}};
    rsv1xml::R6Tariff t;
    t.kut = QStringLiteral("В3.1");
    t.pp = 1;
    t.dag = d("30000");
    t.dbg = d("0");
    // The second month stays unset, and the other two make up the total: 10000 + 20000 = 30000.
    t.dam[0] = d("10000");
    t.dam[2] = d("20000");
    x.tariffs = {t};
    pfr700::Szv6Service main = service(QDate(form, 1, 1), QDate(form, 6, 30));
    main.p12 = QStringLiteral("СЕЗОН");
    main.p12v = QStringLiteral("m");
    main.p12a = 120;
    main.p12b = 30;
    // A component covering the same dates as its parent period. It must be finished before it is
    // copied into main, and main before it is copied into x.
    pfr700::Szv6Service comp = service(QDate(form, 1, 1), QDate(form, 6, 30));
    comp.p13 = QStringLiteral("27-ПДРК");
    comp.p13v = QStringLiteral("d");
    comp.p13a = 2;
    comp.p13b = 5;
    main.components = {comp};
    x.periods = {main};
    rsv1xml::R6Person y = r6Person(QStringLiteral("087-654-321 02"), QStringLiteral("Петрова"),
                                   QStringLiteral("Мария"), QString());
    // Replaces the sum set by r6Person; this person also has a period that ends on 20 May, before
    // the half-year does.
    y.svn = d("0");
    y.str = QStringLiteral("u");
    y.categories = {category(QStringLiteral("НР"), 1, false)};
    y.periods = {service(QDate(form, 4, 1), QDate(form, 5, 20))};
    s6.persons = {x, y};

    // Corrects the first quarter of 2014 for both forms. Its totals match its one person: a single
    // category of 90000 and a contribution of 19800.
    rsv1xml::R6Pack k6;
    k6.pch = 15;
    k6.sve = QStringLiteral("2");
    k6.god = QStringLiteral("2014");
    k6.per = QStringLiteral("3");
    k6.ops = d("90000");
    k6.stn = d("19800");
    rsv1xml::R6Person z = r6Person(QStringLiteral("087-654-321 02"), QStringLiteral("Петрова"),
                                   QStringLiteral("Мария"), QString());
    z.categories = {category(QStringLiteral("НР"), 1, true)};
    z.periods = {service(QDate(2014, 1, 1), QDate(2014, 3, 31))};
    k6.persons = {z};
    e.section6 = {s6, k6};
    return e;
}

}
