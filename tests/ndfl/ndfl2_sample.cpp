/*
 * Builds 2-NDFL registers in memory from fixed values, so the same call gives the same data each
 * time. One function makes a plain certificate with a single income, and the register builders
 * take it as a base and overwrite what their case needs. Totals and tax are typed in by hand, not
 * computed, so a change to an income or deduction needs the matching sums changed as well. The
 * golden files are compared with output from these registers, so edits here reach them too.
 */
#include "ndfl2_sample.h"

namespace ndfl2sample {

namespace {

// The parse result is dereferenced without a check, so text must be a valid decimal literal.
QVariant money(const char *text) { return Decimal::parse(QString::fromLatin1(text))->toVariant(); }

} // namespace

// The tax is 1300 whatever sta is: 13% of 10000.00. A caller passing another rate has to set sni,
// snu and sno itself.
Ndfl2Certificate certificate(int spn, int sta, const QString &fm, const QString &im, const QString &ot)
{
    Ndfl2Certificate c;
    // Gives 23, 19 and 50 for the three certificates of organisation2016, so they differ even when
    // spn is the same.
    c.nma = spn * 10 + sta;
    c.ins = spn;
    c.spn = spn;
    c.sta = sta;
    c.fm = fm;
    c.im = im;
    c.ot = ot;
    c.inn = QStringLiteral("771234567859");
    c.dr = QDate(1980, 5, 6);
    c.gra = QStringLiteral("643");
    c.kudl = QStringLiteral("21");
    c.nudl = QStringLiteral("45 01 123456");
    c.adrrf = QStringLiteral("101000,77,,Москва г,,Тверская ул,1,,5");
    c.incomes = {{QStringLiteral("01"), QStringLiteral("2000"), money("10000.00"), {}}};
    c.sdo = money("10000.00");
    c.snb = money("10000.00");
    c.sni = c.snu = c.sno = 1300;
    c.snl = c.snn = 0;
    return c;
}

Ndfl2FileData organisation2016()
{
    Ndfl2FileData d;
    d.god = 2016;
    // Follows the same pattern as small(): (2016 - 2000) * 1000 + 101.
    d.nmp = 16101;
    d.dat = QDate(2017, 3, 1);
    d.okato = QStringLiteral("45383000");
    d.spp = QStringLiteral("1");
    d.korG = QStringLiteral("00");
    d.fnm1 = QStringLiteral("NO_NDFL2");
    // Repeats inn, kpp and dat from the fields around it; change them together.
    d.fnm2 = QStringLiteral("7700_7701_7701234560770101001_20170301");
    d.fnm3 = QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E");
    d.ifns2 = QStringLiteral("7701");
    d.lic = QStringLiteral("ul");
    d.inn = QStringLiteral("7701234560");
    d.kpp = QStringLiteral("770101001");
    d.org = QStringLiteral("ООО \"Рога & Копыта\"");
    d.tlf = QStringLiteral("84951234567");
    d.otv = QStringLiteral("2");
    d.fmo = QStringLiteral("Петров");
    d.imo = QStringLiteral("Петр");
    d.oto = QStringLiteral("Петрович");
    d.unam = QStringLiteral("Доверенность № 5 от 10.01.2017");
    d.orgo = QStringLiteral("ЗАО \"Учет & Право\"");

    Ndfl2Certificate a13 = certificate(1, 13, QStringLiteral("Иванов"), QStringLiteral("Иван"), QStringLiteral("Иванович"));
    a13.incomes = {{QStringLiteral("01"), QStringLiteral("2000"), money("30000.00"), {}},
                   {QStringLiteral("02"), QStringLiteral("2300"), money("4500.00"),
                    {{QStringLiteral("503"), money("1000.00")}, {QStringLiteral("504"), money("500.50")}}},
                   {QStringLiteral("03"), QStringLiteral("2000"), money("30000.00"), {}}};
    a13.table = {{QStringLiteral("126"), money("1400.00")}, {QStringLiteral("311"), money("20000.00")}};
    a13.udata = QDate(2016, 2, 15);
    a13.udoku = QStringLiteral("125");
    a13.uifns = QStringLiteral("7701");
    // Incomes 30000 + 4500 + 30000 = 64500. Less the attached 1000 + 500.50 and the table's 1400 +
    // 20000, the base is 41599.50; 13% of it is 5407.935, rounded to 5408.
    a13.sdo = money("64500.00");
    a13.snb = money("41599.50");
    a13.sni = 5408;
    a13.snu = 5408;
    a13.sno = 5408;
    Ndfl2Certificate a9 = certificate(1, 9, QStringLiteral("Иванов"), QStringLiteral("Иван"), QStringLiteral("Иванович"));
    a9.incomes = {{QStringLiteral("12"), QStringLiteral("1010"), money("0.00"), {}}};
    a9.sdo = money("0.00");
    a9.snb = money("0.00");
    // Clears the 1300 inherited from certificate(), which would not fit a zero income.
    a9.sni = a9.snu = a9.sno = 0;

    Ndfl2Certificate b = certificate(2, 30, QStringLiteral("O'Нил"), QStringLiteral("Джон"), QString());
    b.inn.clear();
    b.gra = QStringLiteral("840");
    b.kudl = QStringLiteral("10");
    b.nudl = QStringLiteral("N 123 & 45");
    b.adrrf = QString();
    b.kodin = QStringLiteral("840");
    b.adrin = QStringLiteral("Boston, \"Main\" st. 1");
    // The inherited income of 10000.00 at 30%.
    b.sni = b.snu = b.sno = 3000;

    d.documents = {{1, 1, {a13, a9}}, {2, 2, {b}}};
    return d;
}

// Only korG and otv change: the incomes and the representative's fields stay in the data, so
// leaving them out of the file is up to the writer.
Ndfl2FileData cancelled2016()
{
    Ndfl2FileData d = organisation2016();
    d.korG = QStringLiteral("99");
    d.otv = QStringLiteral("1");
    return d;
}

Ndfl2FileData small(int year)
{
    Ndfl2FileData d;
    d.god = year;
    d.nmp = (year - 2000) * 1000 + 101;
    d.dat = QDate(year + 1, 3, 1);
    // The code has 11 digits for 2010 and 2011 and 8 digits for 2014.
    d.okato = year < 2013 ? QStringLiteral("45286555000") : QStringLiteral("45383000");
    d.spp = QStringLiteral("1");
    d.korG = QStringLiteral("00");
    d.fnm1 = QStringLiteral("NO_NDFL2");
    d.fnm2 = QStringLiteral("7701_7701_771234567890_%1").arg(d.dat.toString(QStringLiteral("yyyyMMdd")));
    d.fnm3 = QStringLiteral("3F2504E0-4F89-11D3-9A0C-0305E82C3301");
    d.ifns2 = QStringLiteral("7701");
    d.lic = QStringLiteral("ip");
    d.inn = QStringLiteral("771234567890");
    d.fml = QStringLiteral("Сидоров");
    d.iml = QStringLiteral("Сидор");
    d.otv = QStringLiteral("1");
    Ndfl2Certificate c = certificate(1, 13, QStringLiteral("Кузнецова"), QStringLiteral("Анна"), QStringLiteral("Олеговна"));
    // Appended to the income certificate() already put in, so the total is 20000; less 400 the
    // base is 19600, and 13% of that is exactly 2548.
    c.incomes.append({QStringLiteral("02"), QStringLiteral("2000"), money("10000.00"), {{QStringLiteral("103"), money("400.00")}}});
    c.sdo = money("20000.00");
    c.snb = money("19600.00");
    c.sni = c.snu = c.sno = 2548;
    d.documents = {{1, 1, {c}}};
    return d;
}

}
