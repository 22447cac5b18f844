/*
 * Builds two complete 6-NDFL reports in memory from literals, sharing no state, so each call
 * returns a new value a test may change. Both functions fill the head fields, then assign the body
 * map, then lay in the 24 rate cells, then overwrite the cells that have figures, and add the
 * section 2 rows last. That order matters: the map assignment replaces the whole body, and the
 * rate loop replaces whatever its 24 keys held.
 */
#include "ndfl6_sample.h"

#include "platform/common/decimal.h"

namespace ndfl6sample {

namespace {
// The parsed result is dereferenced unchecked, so the text must be a valid decimal literal. Going
// from text straight to Decimal keeps the kopecks exact.
QVariant money(const char *text)
{
    return Decimal::parse(QLatin1String(text))->toVariant();
}
}

Ndfl6FileData organisation2017()
{
    Ndfl6FileData d;
    d.nmp = 17601;
    d.dat = QDate(2017, 4, 20);
    d.god = QStringLiteral("2017");
    d.ms2 = QStringLiteral("03");
    d.oktmo = QStringLiteral("45383000");
    d.kor = 0;
    QVariantMap &b = d.body;
    b = {{"LIKV", QString()}, {"IFNS1", "7701"}, {"IFNS2", "7702"}, {"MESTO", "212"}, {"LIC", "ul"},
         {"ORG", QStringLiteral("ООО \"Вертан & Партнеры\"")}, {"FML", QString()}, {"IML", QString()},
         {"OTL", QString()}, {"INN", "7701234560"}, {"KPP", "770101001"}, {"TLF", "84951234567"}, {"OTV", "1"},
         {"FMO", QStringLiteral("Петров")}, {"IMO", QStringLiteral("Петр")}, {"OTO", QStringLiteral("Петрович")},
         {"ORGO", QString()}, {"UNAM", QString()}, {"KLIC", 12}, {"UDN", 61425}, {"NUN", 0}, {"VOZV", 0}};
    // Four rates by six prefixes, DOH13 to AVA35, start as null here, while the second report
    // starts them as 0. Run after the assignments below it would wipe them.
    for (const char *r : {"13", "15", "30", "35"})
        for (const char *c : {"DOH", "DIV", "VIC", "NAL", "NAD", "AVA"})
            b.insert(QLatin1String(c) + QLatin1String(r), QVariant());
    b["DOH13"] = money("480000.50");
    b["DIV13"] = money("0");
    b["VIC13"] = money("8400");
    // (480000.50 - 8400) at 13 % is 61308.065, whole roubles 61308; NAL30 is likewise 1234.5 at 30
    // %, 370.35, written 370.
    b["NAL13"] = 61308;
    b["NAD13"] = 0;
    b["AVA13"] = 0;
    b["DOH30"] = money("1234.5");
    b["NAL30"] = 370;
    d.rows = {
        {QDate(2017, 1, 31), QDate(2017, 2, 3), QDate(2017, 2, 6), money("160000.50"), 20800},
        {QDate(2017, 2, 28), QDate(2017, 3, 3), QDate(2017, 3, 6), money("160000"), 20800},
        {QDate(2017, 3, 31), QDate(2017, 4, 5), QDate(2017, 4, 6), money("1234.5"), 370},
    };
    return d;
}

Ndfl6FileData entrepreneur2018()
{
    Ndfl6FileData d;
    d.nmp = 18604;
    d.dat = QDate(2019, 1, 15);
    d.god = QStringLiteral("2018");
    d.ms2 = QStringLiteral("12");
    d.oktmo = QStringLiteral("46701000001");
    d.kor = 1;
    QVariantMap &b = d.body;
    b = {{"LIKV", "l"}, {"IFNS1", "5001"}, {"IFNS2", "5001"}, {"MESTO", "120"}, {"LIC", "fl"}, {"ORG", QString()},
         {"FML", QStringLiteral("Андреев")}, {"IML", QStringLiteral("Андрей")}, {"OTL", QString()},
         {"INN", "500100732259"}, {"KPP", QString()}, {"TLF", QString()}, {"OTV", "2"},
         {"FMO", QStringLiteral("Сидорова")}, {"IMO", QStringLiteral("Анна")}, {"OTO", QStringLiteral("Ивановна")},
         {"ORGO", QStringLiteral("ООО \"Учет & Право\"")}, {"UNAM", QStringLiteral("Доверенность № 7 от 10.01.2018")},
         {"KLIC", 2}, {"UDN", 0}, {"NUN", 0}, {"VOZV", 0}};
    for (const char *r : {"13", "15", "30", "35"})
        for (const char *c : {"DOH", "DIV", "VIC", "NAL", "NAD", "AVA"})
            b.insert(QLatin1String(c) + QLatin1String(r), 0);
    // Only a deduction at 13 %: the rate is written, its zeros as "0.00" and "0".
    b["VIC13"] = money("500");
    d.rows = {{QDate(2018, 12, 28), QDate(2018, 12, 28), QDate(2018, 12, 29), money("0"), 0}};
    return d;
}

}
