/*
 * Builds two calculations in memory, one of an organisation and one of an entrepreneur, with no
 * database behind them. Small helpers fill the column maps; those for person rows lay the given
 * figures over a grid of zeros. Each calculation fills its header map in steps, then appends its
 * tariffs and its persons, who start from one common person and may be altered. The figures are
 * typed in, not computed, so a changed base needs its contributions and totals changed by hand.
 */
#include "rsv_sample.h"

#include <QDate>

namespace rsvsample {

namespace {

// A key already in the map gets the new value, so a later call overrides an earlier one: the FM
// that petrova has from person becomes Петрова. Keys are read as Latin-1, so column names must be
// plain ASCII.
void put(QVariantMap &m, std::initializer_list<std::pair<const char *, QVariant>> values)
{
    for (const auto &[k, v] : values)
        m.insert(QLatin1String(k), v);
}

// Amounts stay text, so "0.00" keeps both decimals and no binary rounding comes in.
QVariant money(const char *text) { return QString::fromLatin1(text); }

// Starts from twelve zero amounts, VP1 to SV3, so a month left out of values is 0.00 and not a
// missing key. With VP1, OP1 and SV1 given, the other nine stay zero.
QVariantMap category(const char *kat, std::initializer_list<std::pair<const char *, QVariant>> values)
{
    QVariantMap m;
    // The code may be Cyrillic, as НР is; read as Latin-1 it would be garbled.
    m.insert(QStringLiteral("KAT"), QString::fromUtf8(kat));
    for (const char *s : {"VP", "OP", "GP", "SV"})
        for (int n = 1; n <= 3; ++n)
            m.insert(QLatin1String(s) + QString::number(n), money("0.00"));
    // Must follow the loops, or the zeros would overwrite the given figures.
    put(m, values);
    return m;
}

// Works like category, with six amounts from DP1 to DV3.
QVariantMap additional(const char *tar, std::initializer_list<std::pair<const char *, QVariant>> values)
{
    QVariantMap m;
    m.insert(QStringLiteral("TAR"), QString::fromLatin1(tar));
    for (const char *s : {"DP", "DV"})
        for (int n = 1; n <= 3; ++n)
            m.insert(QLatin1String(s) + QString::number(n), money("0.00"));
    put(m, values);
    return m;
}

// All five column suffixes get the same figures; nothing here adds months into totals. For tariff
// 01 a base is 20000.00, pension 4400.00 (22 %) and medical 1020.00 (5.1 %).
QVariantMap tariff(const char *tar, const char *base, const char *pension, const char *medical)
{
    QVariantMap t;
    t.insert(QStringLiteral("TAR"), QString::fromLatin1(tar));
    for (const char *c : {"G", "K", "1", "2", "3"}) {
        // The counts are ints, unlike the amounts, and stay 2 even for tariff 06, whose amounts
        // are all zero.
        t.insert(QStringLiteral("P1010") + QLatin1String(c), 2);
        t.insert(QStringLiteral("P1020") + QLatin1String(c), 2);
        t.insert(QStringLiteral("P2010") + QLatin1String(c), 2);
        t.insert(QStringLiteral("P2020") + QLatin1String(c), 2);
        for (const char *l : {"P1030", "P1050", "P2030", "P2050"})
            t.insert(QLatin1String(l) + QLatin1String(c), money(base));
        for (const char *l : {"P1060", "P1061"})
            t.insert(QLatin1String(l) + QLatin1String(c), money(pension));
        t.insert(QStringLiteral("P2060") + QLatin1String(c), money(medical));
    }
    return t;
}

} // namespace

RsvPerson person(int npp)
{
    RsvPerson p;
    // INN and NST are the same for every npp, so a caller that needs them to differ must put its
    // own.
    put(p.row, {{"NM3", 9000 + npp}, {"NPP", npp}, {"INN", QStringLiteral("771234567859")},
                {"NST", QStringLiteral("112-233-445 95")}, {"DR", QDate(1980, 5, 17)}, {"GRA", QStringLiteral("643")},
                {"MG", QStringLiteral("m")}, {"KUDL", QStringLiteral("21")}, {"NUDL", QStringLiteral("45 03 123456")},
                {"OPS", QStringLiteral("1")}, {"OMS", QStringLiteral("1")}, {"OSS", QStringLiteral("1")},
                {"FM", QStringLiteral("Иванов")}, {"IM", QStringLiteral("Иван")}, {"OT", QStringLiteral("Иванович")}});
    // Month 1 only: 30000.00 × 22 % = 6600.00.
    p.categories << category("НР", {{"VP1", money("30000.00")}, {"OP1", money("30000.00")}, {"SV1", money("6600.00")}});
    return p;
}

// Section 1 agrees with tariff 01 over six months: P030 is 6 × 4400.00 = 26400.00 and P050 is 6 ×
// 1020.00 = 6120.00. The shares follow from the counts above them: 950000 / 1000000 gives 95.00,
// 1150000 / 1200000 gives 95.83 and 400000 / 500000 gives 80.00.
RsvFileData organisation()
{
    RsvFileData d;
    d.nmr = 1;
    // The date, INN, KPP and IFNS codes recur in NameOrganisation, so a change here needs the same
    // change there.
    d.dat = QDate(2017, 7, 15);
    d.god = QStringLiteral("2017");
    d.ms2 = QStringLiteral("06");
    d.oktmo = QStringLiteral("45382000");
    d.kor = 0;
    // The name has outer blanks, quotes and an ampersand, which XML text cannot hold unescaped.
    put(d.header, {{"LIC", QStringLiteral("ul")}, {"ORG", QStringLiteral("  ООО \"Ромашка & Сыновья\"  ")},
                   {"INN", QStringLiteral("7701234567")}, {"KPP", QStringLiteral("770101001")},
                   {"IFNS1", QStringLiteral("7701")}, {"IFNS2", QStringLiteral("7701")}, {"MESTO", QStringLiteral("214")},
                   {"LIKV", QStringLiteral("3")}, {"INNL", QStringLiteral("7702345678")},
                   {"KPPL", QStringLiteral("770201001")}, {"OKVED2", QStringLiteral("62.01.")},
                   {"TLF", QStringLiteral("8(495)123-45-67")}, {"OTV", QStringLiteral("1")},
                   {"FMO", QStringLiteral("Петров")}, {"IMO", QStringLiteral("Петр")}, {"OTO", QStringLiteral("Петрович")},
                   {"P020", QStringLiteral("18210202010061010160")}, {"P040", QStringLiteral("18210202101081013160")},
                   {"P100", QStringLiteral("18210202090071010160")}, {"P2P001", QStringLiteral("2")}});
    // Section 1: pension and medical payable.
    put(d.header, {{"P030", money("26400.00")}, {"P031", money("4400.00")}, {"P032", money("4400.00")},
                   {"P033", money("4400.00")}, {"P050", money("6120.00")}, {"P051", money("1020.00")},
                   {"P052", money("1020.00")}, {"P053", money("1020.00")}});
    // Social insurance: payable in months 1 and 3 and over the period, an excess of
    // expenses in month 2; each column one of the two.
    put(d.header, {{"P110", money("580.00")}, {"P110_PRN", true}, {"P111", money("580.00")}, {"P111_PRN", true},
                   {"P112", money("0.00")}, {"P112_PRN", false}, {"P113", money("580.00")}, {"P113_PRN", true},
                   {"P120", money("0.00")}, {"P120_PRN", false}, {"P121", money("0.00")}, {"P121_PRN", false},
                   {"P122", money("580.00")}, {"P122_PRN", true}, {"P123", money("0.00")}, {"P123_PRN", false}});
    // Appendix 2.
    for (const char *c : {"G", "K", "1", "2", "3"})
        d.header.insert(QStringLiteral("P2P010") + QLatin1String(c), 2);
    for (const char *l : {"020", "050"})
        for (const char *c : {"G", "K", "1", "2", "3"})
            d.header.insert(QStringLiteral("P2P") + QLatin1String(l) + QLatin1String(c), money("20000.00"));
    for (const char *c : {"G", "K", "1", "2", "3"})
        d.header.insert(QStringLiteral("P2P060") + QLatin1String(c), money("580.00"));
    put(d.header, {{"P2P0702", money("1160.00")}, {"P2P070K", money("1160.00")}, {"P2P070G", money("1160.00")}});
    // Month 2 is left out because its sign differs: 580.00 − 1160.00 = −580.00, which is put below
    // as sign 2 with the amount unsigned.
    for (const char *c : {"G", "K", "1", "3"}) {
        d.header.insert(QStringLiteral("P2P090") + QLatin1String(c) + QStringLiteral("_P"), QStringLiteral("1"));
        d.header.insert(QStringLiteral("P2P090") + QLatin1String(c) + QStringLiteral("_X"), money("580.00"));
    }
    put(d.header, {{"P2P0902_P", QStringLiteral("2")}, {"P2P0902_X", money("580.00")}});
    // Appendix 3.
    put(d.header, {{"R1P03_P", QStringLiteral("*")}, {"P3P0101", 1}, {"P3P0102", 5}, {"P3P0103", money("1160.00")},
                   {"P3P1003", money("1160.00")}});
    // Appendix 5.
    put(d.header, {{"R1P05_P", QStringLiteral("*")}, {"P5P0102", 10}, {"P5P0103", 12}, {"P5P0202", 1000000},
                   {"P5P0203", 1200000}, {"P5P0302", 950000}, {"P5P0303", 1150000}, {"P5P0402", money("95.00")},
                   {"P5P0403", money("95.83")}, {"P5P0502", QDate(2016, 3, 1)}, {"P5P0503", QStringLiteral("АК-0042")}});
    // Appendix 7.
    put(d.header, {{"R1P07_P", QStringLiteral("*")}, {"P7P0102", 500000}, {"P7P0202", 400000},
                   {"P7P0502", money("80.00")}});

    d.tariffs << tariff("01", "20000.00", "4400.00", "1020.00") << tariff("06", "0.00", "0.00", "0.00");

    RsvPerson ivanov = person(1);
    // The category that person gave must go first, or НР would stand twice.
    ivanov.categories.clear();
    // Months 1 and 2 fall under НР and month 3 under ВЖНР, each with 10000.00 × 22 % = 2200.00.
    ivanov.categories << category("НР", {{"VP1", money("10000.00")}, {"OP1", money("10000.00")}, {"SV1", money("2200.00")},
                                         {"VP2", money("10000.00")}, {"OP2", money("10000.00")}, {"SV2", money("2200.00")}})
                      << category("ВЖНР", {{"VP3", money("10000.00")}, {"OP3", money("10000.00")},
                                           {"GP3", money("1000.00")}, {"SV3", money("2200.00")}});
    ivanov.additional << additional("21", {{"DP1", money("10000.00")}, {"DV1", money("900.00")}});
    RsvPerson petrova = person(2);
    // The null strings blank the INN and patronymic taken from person, but their keys stay in the
    // map.
    put(petrova.row, {{"FM", QStringLiteral("Петрова")}, {"IM", QStringLiteral("Анна")}, {"OT", QString()},
                      {"INN", QString()}, {"MG", QStringLiteral("g")}, {"NST", QStringLiteral("123-456-789 64")}});
    petrova.categories.clear();
    // The minus carries over to the contribution: −500.00 × 22 % = −110.00.
    petrova.categories << category("НР", {{"VP2", money("-500.00")}, {"OP2", money("-500.00")}, {"SV2", money("-110.00")}});
    RsvPerson sidorov = person(3);
    put(sidorov.row, {{"FM", QStringLiteral("Сидоров")}, {"IM", QStringLiteral("Петр")}, {"NST", QStringLiteral("987-654-321 83")}});
    sidorov.categories.clear();
    d.persons << ivanov << petrova << sidorov;
    return d;
}

// There is no KPP, so NameEntrepreneur carries the 12-digit INN alone, beside the same date and
// IFNS codes as here.
RsvFileData entrepreneur()
{
    RsvFileData d;
    d.nmr = 2;
    d.dat = QDate(2017, 4, 20);
    d.god = QStringLiteral("2017");
    d.ms2 = QStringLiteral("03");
    d.oktmo = QStringLiteral("46750000001");
    d.kor = 1;
    put(d.header, {{"LIC", QStringLiteral("fl")}, {"INN", QStringLiteral("500300123456")},
                   {"FML", QStringLiteral("Кузнецов")}, {"IML", QStringLiteral("Олег")}, {"OTL", QString()},
                   {"IFNS1", QStringLiteral("5003")}, {"IFNS2", QStringLiteral("5003")}, {"MESTO", QStringLiteral("120")},
                   {"OKVED2", QStringLiteral("47")}, {"OTV", QStringLiteral("1")},
                   {"P020", QStringLiteral("18210202010061010160")}, {"P040", QStringLiteral("18210202101081013160")},
                   {"P100", QStringLiteral("18210202090071010160")}, {"P2P001", QStringLiteral("2")}});
    // Sets P110_PRN to P113_PRN, the period and its three months, with no amounts beside them.
    for (int i = 0; i < 4; ++i)
        d.header.insert(QStringLiteral("P11%1_PRN").arg(i), true);
    for (const char *c : {"G", "K", "1", "2", "3"})
        d.header.insert(QStringLiteral("P2P090") + QLatin1String(c) + QStringLiteral("_P"), QStringLiteral("1"));
    d.tariffs << tariff("01", "0.00", "0.00", "0.00");
    d.persons << person(1);
    return d;
}

}
