/*
 * Builds two fixed reports in memory, without a database, for tests that write them out and
 * compare the files. Small helpers fill an insurer, a person, a period or a pack with default
 * values, and the two report functions then overwrite the fields that make each case different.
 * Amounts and counts are all set by hand and nothing is summed, so a change to a person does not
 * reach the pack's figures. Tests find a pack by its number, which therefore has to stay unique
 * within a report.
 */
#include "adv62_sample.h"

namespace adv62sample {

namespace {

// The parsed value is dereferenced without a test, so the text must be a valid decimal number. It
// is parsed from text rather than from a double, which keeps amounts such as 100.40 exact.
QVariant d(const char *text)
{
    return QVariant::fromValue(*Decimal::parse(QString::fromLatin1(text)));
}

// The insurer is the same in both reports; only the quarter, year and date vary. The region map
// holds code 78, the one the addresses below use.
pfr700::Szv6Report insurer(const QString &quarter, const QString &year, const QDate &date)
{
    pfr700::Szv6Report r;
    r.inn = QStringLiteral("7701234564");
    r.kpp = QStringLiteral("770101001");
    r.org = QStringLiteral("ооо \"Рога & Копыта\"");
    r.rpfr = QStringLiteral("087-105-012345");
    r.quarter = quarter;
    r.year = year;
    r.date = date;
    r.regions.insert(QStringLiteral("78"), QStringLiteral("Санкт-Петербург г"));
    return r;
}

// Gives every person the same amounts, with nkn and nku at zero; a caller that needs others
// assigns them afterwards.
pfr700::Szv6Person person(const QString &nst, const QString &fm, const QString &im, const QString &ot)
{
    pfr700::Szv6Person p;
    p.nst = nst;
    p.fm = fm;
    p.im = im;
    p.ot = ot;
    p.stn = d("1000.00");
    p.stu = d("900.5");
    p.nkn = d("0");
    p.nku = d("0");
    return p;
}

pfr700::Szv6Service period(const QDate &a, const QDate &b)
{
    pfr700::Szv6Service s;
    s.dat1 = a;
    s.dat2 = b;
    return s;
}

// The amounts are constants and not totals of the persons: pack 10012 has two persons with stn
// 1000.00 each, and its own stn is 1000.00 as well. For sve the callers pass "3" for an initial
// pack, "2" for a corrective and "1" for a cancelling one.
pfr700::Szv6Pack pack(pfr700::Szv6Kind kind, qint64 pch, const char *sve, const QString &kat, const QString &quarter,
                      const QString &year)
{
    pfr700::Szv6Pack p;
    p.kind = kind;
    p.pch = pch;
    p.sve = QString::fromLatin1(sve);
    p.kat = kat;
    p.dgv = QStringLiteral("t");
    p.quarter = quarter;
    p.year = year;
    p.stn = d("1000.00");
    p.stu = d("900.50");
    p.nkn = d("100.40");
    p.nku = d("100.40");
    p.sdn = d("10");
    p.sdu = d("5");
    p.ndn = d("2");
    p.ndu = d("1");
    return p;
}

} // namespace

adv62::ExportData report2012()
{
    using K = pfr700::Szv6Kind;
    adv62::ExportData e;
    e.report = insurer(QStringLiteral("1"), QStringLiteral("2012"), QDate(2012, 4, 10));
    // The inventory takes 10011 and the packs follow as 10012 to 10015. The two counts below are
    // not worked out from the list of packs, so adding a pack means looking at them too.
    e.pch1 = 10011;
    e.kp1 = 2;
    e.kp2 = 2;

    pfr700::Szv6Pack a = pack(K::Szv62, 10012, "3", QStringLiteral("НР"), QStringLiteral("1"), QStringLiteral("2012"));
    pfr700::Szv6Person p1 = person(QStringLiteral("112-233-445 95"), QStringLiteral("Иванов"),
                                   QStringLiteral("Пётр"), QStringLiteral("Сергеевич"));
    p1.nkn = d("100.40");
    p1.nku = d("100.40");
    // Nine parts separated by commas, where an empty part keeps its comma so that the later ones
    // stay in place.
    p1.adr = QStringLiteral("190000,78,,Санкт-Петербург г,,Невский пр-кт,12 А,,5");
    // Two periods with a gap from 16 to 29 February.
    p1.periods << period(QDate(2012, 1, 1), QDate(2012, 2, 15)) << period(QDate(2012, 3, 1), QDate(2012, 3, 31));
    a.persons << p1;
    pfr700::Szv6Person p2 = person(QStringLiteral("112-233-446 96"), QStringLiteral("Петрова"),
                                   QStringLiteral("Анна"), QString());
    // All nine parts are empty, yet the text itself is not: the case of an address that has
    // separators only.
    p2.adr = QStringLiteral(",,,,,,,,");
    // The end date is null, the case of a period left open.
    p2.periods << period(QDate(2012, 1, 1), QDate());
    a.persons << p2;

    pfr700::Szv6Pack b = pack(K::Szv62, 10013, "2", QStringLiteral("НР"), QStringLiteral("4"), QStringLiteral("2011"));
    pfr700::Szv6Person p3 = person(QStringLiteral("112-233-445 95"), QStringLiteral("Иванов"),
                                   QStringLiteral("Пётр"), QStringLiteral("Сергеевич"));
    p3.adr = QStringLiteral(",78,,,,,,,");
    p3.periods << period(QDate(2011, 10, 1), QDate(2011, 12, 31));
    b.persons << p3;

    pfr700::Szv6Pack c = pack(K::Szv62, 10014, "1", QStringLiteral("НР"), QStringLiteral("3"), QStringLiteral("2011"));
    // The cancelled person is given no address and no periods, but still carries the default
    // amounts from person().
    c.persons << person(QStringLiteral("112-233-446 96"), QStringLiteral("Петрова"), QStringLiteral("Анна"), QString());

    pfr700::Szv6Pack f = pack(K::Szv61, 10015, "3", QStringLiteral("ВЖНР"), QStringLiteral("1"), QStringLiteral("2012"));
    pfr700::Szv6Person p4 = person(QStringLiteral("112-233-447 97"), QStringLiteral("Сидоров"),
                                   QStringLiteral("Олег"), QStringLiteral("Ильич"));
    pfr700::Szv6Service m1 = period(QDate(2012, 1, 1), QDate(2012, 1, 31));
    m1.p14 = QStringLiteral("мкс");
    m1.p14a = d("0.5");
    m1.p11 = QStringLiteral("27-1");
    m1.p11a = QStringLiteral("1010100а-1754б");
    m1.p12 = QStringLiteral("ВОДОЛАЗ");
    m1.p12v = QStringLiteral("m");
    m1.p12a = 120;
    m1.p12b = 30;
    // The component is built without period(), so no dates are assigned to it; it hangs under the
    // January period and is not a period of its own.
    pfr700::Szv6Service c1;
    c1.p13 = QStringLiteral("27-гд");
    c1.p13v = QStringLiteral("d");
    c1.p13a = 1;
    c1.p13b = 0;
    c1.p13c = d("0.25");
    m1.components << c1;
    pfr700::Szv6Service m2 = period(QDate(2012, 2, 1), QDate(2012, 2, 29));
    m2.p10 = QStringLiteral("дети");
    pfr700::Szv6Service m3 = period(QDate(2012, 3, 1), QDate(2012, 3, 31));
    p4.periods << m1 << m2 << m3;
    f.persons << p4;

    e.packs << a << b << c << f;
    return e;
}

adv62::ExportData report2013()
{
    using K = pfr700::Szv6Kind;
    adv62::ExportData e;
    e.report = insurer(QStringLiteral("3"), QStringLiteral("2013"), QDate(2013, 10, 15));
    e.pch1 = 10020;
    e.kp1 = 1;
    e.kp2 = 1;
    pfr700::Szv6Pack a = pack(K::Szv64, 10021, "3", QStringLiteral("НР"), QStringLiteral("3"), QStringLiteral("2013"));
    a.vpl = d("30000");
    a.ops = d("29000");
    a.omx = d("1000");
    pfr700::Szv6Person p = person(QStringLiteral("112-233-445 95"), QStringLiteral("Иванов"),
                                  QStringLiteral("Пётр"), QStringLiteral("Сергеевич"));
    // A fraction, a negative amount and an explicit null stand side by side, so the output of each
    // can be told apart.
    p.vm[0] = d("12.5");
    p.vm[1] = d("-0.5");
    p.vm[2] = QVariant();
    p.pm[0] = d("10");
    p.mm[0] = d("2.5");
    p.da[1] = d("7.25");
    p.db[2] = d("1");
    p.nkn = d("3");
    p.periods << period(QDate(2013, 7, 1), QDate(2013, 9, 30));
    a.persons << p;
    // Replaces the "t" that pack() sets, for this pack only.
    a.dgv = QStringLiteral("g");
    pfr700::Szv6Pack c = pack(K::Szv64, 10022, "1", QStringLiteral("НР"), QStringLiteral("1"), QStringLiteral("2013"));
    c.persons << person(QStringLiteral("112-233-446 96"), QStringLiteral("Петрова"), QStringLiteral("Анна"), QString());
    e.packs << a << c;
    return e;
}

// Returns a reference into the caller's data, so that data must outlive the result and a temporary
// must not be passed. The first match wins. An unknown number gives an empty static pack, which
// keeps the reference valid.
const pfr700::Szv6Pack &pack(const adv62::ExportData &d, qint64 pch)
{
    for (const pfr700::Szv6Pack &p : d.packs)
        if (p.pch == pch)
            return p;
    static const pfr700::Szv6Pack none;
    return none;
}

}
