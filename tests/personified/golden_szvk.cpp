// SZV-K's rows of the golden-file test: an initial pack (territorial conditions on
// 31.12.2001, an organisation with two periods, one of them with special conditions,
// a position and two additional lines, long service in hours, an empty additional
// line; a second organisation with counted seniority and child care; a document
// without organisations), a corrective pack (long service in years, months and
// days) and a cancelling pack, of an organisation whose name holds "&" and a
// quotation mark (both deleted). The Fund publishes no schema of these documents: the
// files are compared byte for byte and parsed.
#include "personified/szvk/a02szvk_ops.h"
#include "testkit/goldenxml.h"

#include <QTest>

namespace { namespace golden_szvk {

szvk::FileDocument person(qint64 nzl, const char *nst, const char *fm, const char *im, const char *ot, QDate dr)
{
    szvk::FileDocument d;
    d.nzl = nzl;
    d.nst = QString::fromUtf8(nst);
    d.fm = QString::fromUtf8(fm);
    d.im = QString::fromUtf8(im);
    d.ot = QString::fromUtf8(ot);
    d.dr = dr;
    return d;
}

szvk::FileLine period(QDate d1, QDate d2)
{
    szvk::FileLine l;
    l.dat1 = d1;
    l.dat2 = d2;
    return l;
}

szvk::ExportData sample()
{
    szvk::ExportData d;
    d.lic = QStringLiteral("ul");
    d.inn = QStringLiteral("7701234564");
    d.kpp = QStringLiteral("770101001");
    d.org = QStringLiteral("ООО \"Ромашка & Ко\"");
    d.rpfr = QStringLiteral("087-105-012345");
    d.ogrn = QStringLiteral("1027700000001");
    d.godp = QStringLiteral("2012");
    d.date = QDate(2013, 2, 14);

    szvk::FileDocument a = person(2, "112-233-445 95", "Иванов", "Пётр", "Ильич", QDate(1950, 3, 8));
    a.p14 = QStringLiteral("РКС");
    a.p14a = Decimal(150, 2);
    szvk::FileOrganisation plant{QStringLiteral("Завод <Красный> & сыновья"), QStringLiteral("РАБ"), {}};
    szvk::FileLine first = period(QDate(1990, 1, 1), QDate(1994, 12, 31));
    first.p11 = QStringLiteral("27-1");
    first.p11a = QStringLiteral("2290000а");
    first.dlg = QStringLiteral("слесарь");
    szvk::FileLine hours;
    hours.p13 = QStringLiteral("ВЛ1");
    hours.p13v = QStringLiteral("m");
    hours.p13b = 7;
    hours.p13c = 30;
    hours.p13d = 2;
    hours.p13e = Decimal(50, 2);
    first.extra = {hours, szvk::FileLine()};
    plant.periods = {first, period(QDate(1995, 1, 1), QDate(1998, 6, 15))};
    szvk::FileOrganisation school{QStringLiteral("Школа"), QStringLiteral("УЧЕБА"), {}};
    szvk::FileLine study = period(QDate(1985, 9, 1), QDate(1989, 6, 30));
    study.p12 = QStringLiteral("ИС1");
    study.p12a = 2;
    study.p12c = 5;
    study.p10 = QStringLiteral("ДЕТИ");
    school.periods = {study};
    a.organisations = {plant, school};
    szvk::FileDocument b = person(3, "112-233-446 96", "Петрова", "Анна", "", QDate(1955, 12, 1));
    d.packs.append({10000, 2, QStringLiteral("3"), {a, b}});

    szvk::FileDocument c = person(2, "112-233-447 97", "Сидоров", "Иван", "Иванович", QDate(1948, 1, 20));
    szvk::FileLine years = period(QDate(1970, 1, 1), QDate(2001, 12, 31));
    years.p13 = QStringLiteral("ВЛ2");
    years.p13v = QStringLiteral("d");
    years.p13a = 2;
    years.p13c = 5;
    c.organisations = {{QStringLiteral("Больница"), QStringLiteral("РАБОТА"), {years}}};
    d.packs.append({10001, 1, QStringLiteral("2"), {c}});

    d.packs.append({10002, 1, QStringLiteral("1"), {person(2, "112-233-448 98", "Яковлев", "Олег", "", QDate(1952, 6, 6))}});
    return d;
}

testkit::GoldenXmlCase packCase(int index, const char *fixture, const char *golden)
{
    return {QStringLiteral("szvk"), QStringLiteral("2012"), QString::fromLatin1(fixture),
            [index](const QString &dir, QString &file) {
                const szvk::ExportData d = sample();
                QVERIFY(szvk::Problems(d).isEmpty());
                const QStringList paths = szvk::WriteFiles(dir, d);
                QCOMPARE(paths.size(), 3);
                file = paths[index];
            },
            QString::fromLatin1(golden), QString()};
}

const bool added = [] {
    testkit::addGoldenXml(packCase(0, "initial", "personified/golden/szvk_2012_initial.xml"));
    testkit::addGoldenXml(packCase(1, "corrective", "personified/golden/szvk_2012_corrective.xml"));
    testkit::addGoldenXml(packCase(2, "cancelling", "personified/golden/szvk_2012_cancelling.xml"));
    return true;
}();

} }
