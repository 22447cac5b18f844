/*
 * Builds three reports in memory, an RSV-1 calculation, an ADV-6-2 inventory and an SZV-6-3
 * report, and hands each to its own WriteFiles, all into one folder. The RSV-1 report is put
 * together by hand from the small builders below, while the other two start from existing samples
 * and get the insurer's details over them. Its calculation names the packs by number and repeats
 * their sums, so a figure changed in one place must be changed in the other.
 */
#include "received_samples.h"

#include "adv62_sample.h"
#include "szv63_sample.h"

#include <QDir>
#include <QFile>

namespace samples {

namespace {

// The text must parse as a decimal, since the result is dereferenced straight away.
QVariant money(const char *text)
{
    return QVariant::fromValue(*Decimal::parse(QString::fromLatin1(text)));
}

QVariantMap map(std::initializer_list<std::pair<const char *, QVariant>> values)
{
    QVariantMap m;
    for (const auto &v : values)
        m.insert(QLatin1String(v.first), v.second);
    return m;
}

void insurer(pfr700::Szv6Report &r, const QString &rpfr)
{
    r.inn = kInn;
    r.kpp = kKpp;
    r.org = kOrg;
    r.rpfr = rpfr;
}

// A category "НР" of a section 6 record: `before` earlier in the year, then the
// quarter's three months.
rsv1xml::R6Category category(int pp, const char *before, const char *m1, const char *m2, const char *m3)
{
    rsv1xml::R6Category c;
    c.kat = QStringLiteral("НР");
    c.pp = pp;
    const QVariant months[3] = {money(m1), money(m2), money(m3)};
    // The months are added to what came before: "90000" and three times "30000" give 180000 for
    // both vpl and ops.
    Decimal total = *Decimal::parse(QString::fromLatin1(before));
    for (int m = 0; m < 3; ++m) {
        c.vpm[m] = months[m];
        c.opm[m] = months[m];
        c.gpm[m] = money("0");
        c.mxm[m] = money("0");
        total += *Decimal::fromVariant(months[m]);
    }
    c.vpl = total.toVariant();
    c.ops = total.toVariant();
    c.gpd = money("0");
    c.omx = money("0");
    return c;
}

rsv1xml::R6Person person(const QString &nst, const QString &fm, const QString &im, const QString &ot, const char *svn)
{
    rsv1xml::R6Person p;
    p.nst = nst;
    p.fm = fm;
    p.im = im;
    p.ot = ot;
    p.svn = money(svn);
    return p;
}

pfr700::Szv6Service service(const QDate &a, const QDate &b)
{
    pfr700::Szv6Service s;
    s.dat1 = a;
    s.dat2 = b;
    return s;
}

} // namespace

rsv1xml::ExportData Rsv1Report(const QString &rpfr)
{
    rsv1xml::ExportData e;
    e.form = 2014;
    pfr700::Szv6Report &r = e.report;
    insurer(r, rpfr);
    r.quarter = QStringLiteral("6");
    r.year = QStringLiteral("2014");
    r.date = QDate(2014, 7, 15);
    r.szv64SumsAlways = true;

    // The calculation: the insurer, two insured persons, section 2.5; the sections a
    // load leaves to the user as it leaves them.
    rsv1xml::Calculation &c = e.calc;
    c.kor = 0;
    c.pch = 7;
    c.header = map({{"RPFR", rpfr}, {"INN", kInn}, {"KPP", kKpp}, {"LIC", QStringLiteral("ul")}, {"ORG", kOrg},
                    {"ORG_P", kOrg}, {"OKVED", kOkved}, {"KL1", 2}, {"KL2", 2}, {"ST1", 7},
                    {"R25_P", QStringLiteral("*")}, {"OTV", QStringLiteral("1")}, {"FMO", kHeadFm},
                    {"IMO", kHeadIm}, {"OTO", kHeadOt}});
    c.rows21 = {map({{"TAR", QStringLiteral("01")}})};
    c.rows24 = {map({{"OSN", QStringLiteral("1")}, {"SAT", QStringLiteral("s")}})};
    // Initial: the months' base and contributions of pack 14; corrective, by pack
    // number: the SZV-6-4 pack of 2013 (its two parts), the section 6 pack of 2014.
    c.packs1 = {map({{"PP", 1}, {"OPS", money("150000")}, {"STN", money("33000")}, {"KZL", 2}, {"PCH", 14}})};
    // PCH 13 and 15 must match p64.pch and k6.pch below. The 1320 is 22 % of the 6000 by which the
    // first quarter's base rose.
    c.packs2 = {map({{"PP", 1}, {"PER", QStringLiteral("4")}, {"GOD", QStringLiteral("2013")}, {"SDN14", money("0")},
                     {"SDN10", money("600")}, {"NDN10", money("150")}, {"KZL", 1}, {"PCH", 13}}),
                map({{"PP", 2}, {"PER", QStringLiteral("3")}, {"GOD", QStringLiteral("2014")}, {"SDN14", money("1320")},
                     {"SDN10", money("0")}, {"NDN10", money("0")}, {"KZL", 1}, {"PCH", 15}})};

    // The SZV-6-4 pack correcting the fourth quarter of 2013.
    pfr700::Szv6Pack p64;
    p64.kind = pfr700::Szv6Kind::Szv64;
    p64.pch = 13;
    p64.sve = QStringLiteral("2");
    p64.kat = QStringLiteral("НР");
    p64.dgv = QStringLiteral("t");
    p64.quarter = QStringLiteral("4");
    p64.year = QStringLiteral("2013");
    pfr700::Szv6Person a;
    // The number and names are used again for x in section 6, which keeps both packs about one
    // person.
    a.nst = QStringLiteral("112-233-445 95");
    a.fm = QStringLiteral("Иванов");
    a.im = QStringLiteral("Иван");
    a.ot = QStringLiteral("Иванович");
    for (int m = 0; m < 3; ++m) {
        a.vm[m] = money("10000");
        a.pm[m] = money("10000");
        a.mm[m] = money("0");
        a.da[m] = money("0");
        a.db[m] = money("0");
    }
    // 16 % of the quarter's 30000 gives 4800, and 6 % gives 1800.
    a.stn = money("4800");
    a.stu = money("4800");
    a.nkn = money("1800");
    a.nku = money("1800");
    a.periods = {service(QDate(2013, 10, 1), QDate(2013, 12, 31))};
    p64.persons = {a};
    // With one person the pack's totals are that person's own, three months of 10000. A second
    // person would have to be added into these sums by hand.
    p64.vpl = money("30000");
    p64.ops = money("30000");
    p64.omx = money("0");
    p64.stn = a.stn;
    p64.stu = a.stu;
    p64.nkn = a.nkn;
    p64.nku = a.nku;
    e.szv6 = {p64};

    // Section 6: the initial pack of the half-year, contributions at 22 %.
    rsv1xml::R6Pack s6;
    s6.pch = 14;
    s6.sve = QStringLiteral("3");
    s6.god = QStringLiteral("2014");
    s6.per = QStringLiteral("6");
    // Only the quarter's three months count here, not the earlier amounts: 90000 for x and 60000
    // for y make 150000, and 19800 plus 13200 make 33000. The row in packs1 states the same sums.
    s6.ops = money("150000");
    s6.stn = money("33000");
    rsv1xml::R6Person x = person(a.nst, a.fm, a.im, a.ot, "19800");
    x.categories = {category(0, "90000", "30000", "30000", "30000")};
    pfr700::Szv6Service main = service(QDate(2014, 4, 1), QDate(2014, 6, 30));
    main.p14 = QStringLiteral("РКС");
    main.p14a = money("0.7");
    x.periods = {main};
    rsv1xml::R6Person y = person(QStringLiteral("123-456-789 64"), QStringLiteral("Петрова"), QStringLiteral("Мария"),
                                 QString(), "13200");
    // The earlier 60000 is the first-quarter base as pack 15 corrects it, so the total comes to
    // 120000. The quarter alone is 60000, whose 22 % is the 13200 above.
    y.categories = {category(0, "60000", "30000", "0", "30000")};
    // Year, period and amount have to agree with the second row of packs2, which states the same
    // correction.
    y.corrections = {{QStringLiteral("2014"), QStringLiteral("3"), money("1320"), money("1320"), money("0")}};
    y.periods = {service(QDate(2014, 4, 1), QDate(2014, 6, 30))};
    s6.persons = {x, y};

    // The corrective pack of the first quarter: Петрова's base was 6000.00 higher.
    rsv1xml::R6Pack k6;
    k6.pch = 15;
    k6.sve = QStringLiteral("2");
    k6.god = QStringLiteral("2014");
    k6.per = QStringLiteral("3");
    k6.ops = money("60000");
    k6.stn = money("13200");
    rsv1xml::R6Person z = person(y.nst, y.fm, y.im, y.ot, "13200");
    // Nothing precedes the first quarter of a year, so the total is just 3 x 20000 = 60000, the
    // same as k6.ops.
    z.categories = {category(0, "0", "20000", "20000", "20000")};
    z.periods = {service(QDate(2014, 1, 1), QDate(2014, 3, 31))};
    k6.persons = {z};
    e.section6 = {s6, k6};
    return e;
}

adv62::ExportData Adv62Report(const QString &rpfr)
{
    adv62::ExportData e = adv62sample::report2012();
    insurer(e.report, rpfr);
    // Each pack states what its records add up to; the packs' files carry no additional
    // amounts of a correction, so the inventory states none.
    for (pfr700::Szv6Pack &p : e.packs) {
        Decimal sums[4];
        for (const pfr700::Szv6Person &x : p.persons) {
            // The order of these pointers decides which total each slot of sums holds, so it must
            // match the four assignments after the loop. An amount that yields no Decimal counts
            // as zero.
            const QVariant *parts[4] = {&x.stn, &x.stu, &x.nkn, &x.nku};
            for (int i = 0; i < 4; ++i)
                sums[i] += Decimal::fromVariant(*parts[i]).value_or(Decimal());
        }
        p.stn = sums[0].toVariant();
        p.stu = sums[1].toVariant();
        p.nkn = sums[2].toVariant();
        p.nku = sums[3].toVariant();
        p.sdn = p.sdu = p.ndn = p.ndu = money("0");
    }
    return e;
}

szv63::ExportData Szv63Report(const QString &rpfr)
{
    szv63::ExportData d = szv63sample::report(QStringLiteral("2012"), rpfr);
    d.report.inn = kInn;
    d.report.kpp = kKpp;
    d.report.org = kOrg;
    return d;
}

QStringList WriteReceived(const QString &folder, const QString &rpfr)
{
    // The RSV-1 files go first because tst_samples takes the first path in the list for the
    // calculation.
    QStringList written = rsv1xml::WriteFiles(folder, Rsv1Report(rpfr));
    written += adv62::WriteFiles(folder, Adv62Report(rpfr));
    written += szv63::WriteFiles(folder, Szv63Report(rpfr));
    const QString broken = QDir(folder).filePath(kBroken);
    QFile f(broken);
    // The <a> element is not closed, so an XML parser has to reject the file, and vertan-samples
    // expects exactly one unreadable file. If writing fails, the path is just left out of the
    // list.
    if (f.open(QIODevice::WriteOnly) && f.write("<?xml version=\"1.0\"?><ФайлПФР><a></ФайлПФР>") > 0)
        written << broken;
    return written;
}

}
