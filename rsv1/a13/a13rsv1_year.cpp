#include "rsv1/a13/a13rsv1_year.h"

#include "rsv1/a13/a13rsv1_dm.h"
#include "rsv1/a13/a13rsv1_exp.h"
#include "core/rowsframe.h"

namespace rsv1::a13 {

const char *InGroup(const char *group, const char *own)
{
    return KeptName(QByteArray(group) + '|' + own);
}

QString FormYear::sectionTitle(const QString &raz) const
{
    for (const Section &s : sections)
        if (raz == QLatin1String(s.raz))
            return QString::fromUtf8(s.caption);
    return {};
}

}

namespace rsv1::a13 {
namespace {


const QStringList Y = {QStringLiteral("N"), QStringLiteral("M1"), QStringLiteral("M2"), QStringLiteral("M3")};
const QStringList Z = {QStringLiteral("G"), QStringLiteral("M1"), QStringLiteral("M2"), QStringLiteral("M3")};
const QStringList X = {QStringLiteral("PST"), QStringLiteral("PNK"), QStringLiteral("PD1"), QStringLiteral("PD2"),
                       QStringLiteral("FMS")};

QHash<QString, QStringList> buildColumns()
{
    QHash<QString, QStringList> t;
    t.insert(QStringLiteral("A13RSV1"),
             Names({"NMR", "LIKV", "KL1", "KL2", "ST1", "ST2", "LIC", "ORG", "FML", "IML", "OTL", "OGRN", "INN", "KPP",
                    "RPFR", "OKATO", "OKVED", "ADR", "TLF", "OTV", "FMO", "IMO", "OTO", "ORGO", "UNAM", "URIM", "URUS",
                    "UDOK", "UDAT", "UKEM"}) +
                 Expand({"P100", "P14N", "P141", "P142", "P143", "P145"}, X) + Expand({"P280", "P281", "P282"}, Y) +
                 Expand({"P285"}, Z) + Expand({"P290", "P291", "P292"}, Y) + Expand({"P295"}, Z) +
                 Expand({"P321", "P322", "P331", "P332", "P334", "P335"}, Z) +
                 Names({"P341A", "P341B", "P342A", "P342B", "P344A", "P344B", "P345A", "P345B", "P351A", "P351B",
                        "P361", "P362", "P371A", "P371B", "P372A", "P372B", "P373A", "P373B", "P374A", "P374B",
                        "P381A", "P381B", "P382A", "P382B", "P384A", "P384B", "P385A", "P385B"}));
    t.insert(QStringLiteral("A13RSV1A"),
             Names({"NMA", "NMR", "TAR"}) +
                 Expand({"P201", "P202", "P203", "P211", "P212", "P213", "P221", "P222", "P223", "P231", "P232", "P233"}, Y) +
                 Expand({"P260", "P261"}, Z) + Expand({"P271", "P272", "P273", "P274"}, Y));
    t.insert(QStringLiteral("A13RSV1B"), Names({"NMB", "NMR", "INS", "FM", "IM", "OT", "SUMN", "SUM1", "SUM2", "SUM3"}));
    t.insert(QStringLiteral("A13RSV1BA"), Names({"NBA", "NMB", "DAT1", "DAT2"}));
    t.insert(QStringLiteral("A13RSV1C"), Names({"NMC", "NMR", "OKVED", "NAM", "DXD", "PRC"}));
    t.insert(QStringLiteral("A13RSV1D"),
             Names({"NMD", "NMR", "GOD", "MES", "OSN", "PST", "PMX", "PNK", "PD1", "PD2", "FMS"}));
    t.insert(QStringLiteral("A13RSV1E"), Names({"NME", "NMR", "INS", "FM", "IM", "OT", "DAT1", "DOK1", "DAT2", "DOK2",
                                                "SUMN", "SUM1", "SUM2", "SUM3"}));
    t.insert(QStringLiteral("A13RSV1F"), Names({"NMF", "NMR", "DAT", "DOK"}));
    return t;
}


// The tariff tables' columns: under "Всего" the amount at the start of the
// reporting period and the one since the start of the settlement period, then the
// last three months.
const QStringList YearCols = Names({"N", "G", "M1", "M2", "M3"});
const QStringList YearHeads = Names({"Всего|на начало ОП", "Всего|с начала РП",
                                     "В т.ч. за последние три месяца ОП|1 месяц",
                                     "В т.ч. за последние три месяца ОП|2 месяц",
                                     "В т.ч. за последние три месяца ОП|3 месяц"});
const QStringList CountColumns = Names({"G", "M1", "M2", "M3"});
const QStringList CountHeads = Names({"с начала РП", "1 месяц", "2 месяц", "3 месяц"});
const QStringList Periods = Names({"A", "B"});
const QStringList PeriodHeads = Names({"предшествующий\nпериод", "текущий\nпериод"});

// The groups of the 2.1 lines.
const char *const TariffPaid = "ОПС: Сумма выплат и иных вознаграждений, начисленных в пользу физических лиц (ст.7)*";
const char *const TariffFree = "Суммы, не подлежащие обложению страховыми взносами (ст.9)*";
const char *const TariffCosts = "Сумма расходов, принимаемых к вычету (ч.7 ст.8)*";
const char *const TariffAbove = "Суммы, превышающие предельную величину базы для начисления страховых взносов (ст.8)*";
const char *const TariffBase = "База для начисления страховых взносов на ОПС";
const char *const TariffCharged = "Начислено страховых взносов на ОПС";

QHash<QString, SectionCard> buildCards()
{
    QHash<QString, SectionCard> c;
    c.insert(QStringLiteral("10"),
             {false, Names({"PST", "PNK", "PD1", "PD2", "FMS"}),
              Names({"страховая\nчасть", "накопительная\nчасть", "доп. тариф\nч.1 ст.58", "доп. тариф\nч.2 ст.58",
                     "ОМС"}),
              {{"100", "100", "Остаток на начало РП\n(+) задолженность, (-) переплата", "nnnnn"},
               {"110", "110", "Начислено с начала РП, всего", "ccccc"},
               {"111", "111", "   1 месяц", "ccccc"},
               {"112", "112", "   2 месяц", "ccccc"},
               {"113", "113", "   3 месяц", "ccccc"},
               {"114", "114", "   Итого за последние 3 месяца", "ccccc"},
               {"120", "120", "Доначислено с начала РП", "ccccc"},
               {"121", "121", "   в т.ч. с сумм превыш. предельную базу", "cxxxx"},
               {"130", "130", "Всего к уплате", "ccccc"},
               {"", "14N", "Уплачено до последних 3 месяцев", "eeeee"},
               {"140", "140", "Уплачено с начала РП, всего", "ccccc"},
               {"141", "141", "   1 месяц", "eeeee"},
               {"142", "142", "   2 месяц", "eeeee"},
               {"143", "143", "   3 месяц", "eeeee"},
               {"144", "144", "   Итого за последние 3 месяца", "ccccc"},
               {"145", "145", "Из уплаченного за прошлые периоды", "nnnnn"},
               {"150", "150", "Остаток на конец отчетного периода", "ccccc"}}});
    SectionCard t21{true, YearCols, YearHeads, {}};
    for (const CardLine &l : {
             CardLine{"201", "201", InGroup(TariffPaid, "1966 г.р. и старше"), "eceee"},
             CardLine{"202", "202", InGroup(TariffPaid, "1967 г.р. и моложе"), "eceee"},
             CardLine{"203", "203", InGroup(TariffPaid, "иностр и без гражд"), "eceee"},
             CardLine{"211", "211", InGroup(TariffFree, "1966 г.р. и старше"), "eceee"},
             CardLine{"212", "212", InGroup(TariffFree, "1967 г.р. и моложе"), "eceee"},
             CardLine{"213", "213", InGroup(TariffFree, "иностр и без гражд"), "eceee"},
             CardLine{"221", "221", InGroup(TariffCosts, "1966 г.р. и старше"), "eceee"},
             CardLine{"222", "222", InGroup(TariffCosts, "1967 г.р. и моложе"), "eceee"},
             CardLine{"223", "223", InGroup(TariffCosts, "иностр и без гражд"), "eceee"},
             CardLine{"231", "231", InGroup(TariffAbove, "1966 г.р. и старше"), "eceee"},
             CardLine{"232", "232", InGroup(TariffAbove, "1967 г.р. и моложе"), "eceee"},
             CardLine{"233", "233", InGroup(TariffAbove, "иностр и без гражд"), "eceee"},
             CardLine{"240", "240", InGroup(TariffBase, "на страховую часть"), "xcccc"},
             CardLine{"241", "241", InGroup(TariffBase, "на накопительную часть"), "xcccc"},
             CardLine{"250", "250", InGroup(TariffCharged, "на страховую часть"), "xcccc"},
             CardLine{"251", "251", InGroup(TariffCharged, "на накопительную часть"), "xcccc"},
             CardLine{"252", "252", InGroup(TariffCharged, "с сумм, превыш предел"), "xcccc"},
             CardLine{"260", "260", "Кол-во физ.лиц, которым начислены СВ по тарифу", "xkkkk"},
             CardLine{"261", "261", "   в т.ч., по которым база превыс. предел", "xkkkk"},
             CardLine{"271", "271", "ОМС: Сумма выплат и иных вознаграждений (ст.7)*", "eceee"},
             CardLine{"272", "272", "Суммы, не подлежащие обложению (ч.1,2 ст.9)*", "eceee"},
             CardLine{"273", "273", "Сумма расходов, принимаемых к вычету (ч.7 ст.8)*", "eceee"},
             CardLine{"274", "274", "Суммы,превышающие предельную величину базы (ст.8)*", "eceee"},
             CardLine{"275", "275", "База для начисления страховых взносов на ОМС", "xcccc"},
             CardLine{"276", "276", "Начислено страховых взносов на ОМС", "xcccc"}})
        t21.lines.append(l);
    c.insert(QStringLiteral("21"), t21);
    for (const auto &[raz, l0, rate] : {std::tuple{"22", 280, "4,0"}, std::tuple{"23", 290, "2,0"}}) {
        SectionCard t{false, YearCols, YearHeads, {}};
        auto code = [&](int d) { return KeptName(QByteArray::number(l0 + d)); };
        // The person counts have no amount at the start of the reporting period.
        t.lines = {{code(0), code(0), "Выплаты и иные вознаграждения", "eceee"},
                   {code(1), code(1), "Не подлежащие обложению", "eceee"},
                   {code(2), code(2), "Расходы, принимаемые к вычету", "eceee"},
                   {code(3), code(3), "База для начисления", "xcccc"},
                   {code(4), code(4), KeptName(QByteArray("Начислено по тарифу ") + rate + " %"), "xcccc"},
                   {code(5), code(5), "Количество физлиц", "xkkkk"}};
        c.insert(QLatin1String(raz), t);
    }
    c.insert(QStringLiteral("32"), {false, CountColumns, CountHeads,
                                    {{"321", "321", "Численность членов организации", "kkkk"},
                                     {"322", "322", "   в т.ч. инвалидов", "kkkk"},
                                     {"323", "323", "Доля инвалидов, %", "ssss"}}});
    c.insert(QStringLiteral("33"), {false, CountColumns, CountHeads,
                                    {{"331", "331", "Среднесписочная численность", "kkkk"},
                                     {"332", "332", "   в т.ч. инвалидов", "kkkk"},
                                     {"333", "333", "Доля инвалидов, %", "ssss"},
                                     {"334", "334", "Фонд оплаты труда", "rrrr"},
                                     {"335", "335", "   в т.ч. оплата труда инвалидов", "eeee"},
                                     {"336", "336", "Доля в фонде оплаты труда, %", "ssss"}}});
    c.insert(QStringLiteral("34"), {false, Periods, PeriodHeads,
                                    {{"1", "341", "Сумма доходов", "rr"},
                                     {"2", "342", "   в т.ч. от деятельности в области ИТ", "rr"},
                                     {"3", "343", "Доля доходов, %", "ss"},
                                     {"4", "344", "Среднесписочная численность", "kk"},
                                     {"5", "345", "Дата и номер записи в реестре", "du"}}});
    c.insert(QStringLiteral("36"), {false, Names({""}), Names({"сумма"}),
                                    {{"1", "361", "Сумма доходов", "r"},
                                     {"2", "362", "   в т.ч. доходы по ст.58", "r"},
                                     {"3", "363", "Доля доходов, %", "s"}}});
    c.insert(QStringLiteral("37"), {false, Periods, PeriodHeads,
                                    {{"1", "371", "Сумма доходов", "rr"},
                                     {"2", "372", "   целевые поступления", "rr"},
                                     {"3", "373", "   гранты", "rr"},
                                     {"4", "374", "   доходы от видов деятельности", "rr"},
                                     {"5", "375", "Доля доходов, %", "ss"}}});
    c.insert(QStringLiteral("38"), {false, Periods, PeriodHeads,
                                    {{"1", "381", "Сумма доходов", "rr"},
                                     {"2", "382", "   в т.ч. от инжиниринговых услуг", "rr"},
                                     {"3", "383", "Доля доходов, %", "ss"},
                                     {"4", "384", "Среднесписочная численность", "kk"},
                                     {"5", "385", "Дата и номер положительного заключения", "du"}}});
    return c;
}

const QHash<QString, SectionCard> &cards()
{
    static const QHash<QString, SectionCard> c = buildCards();
    return c;
}

} // namespace
} // namespace rsv1::a13

const rsv1::a13::FormYear &rsv1::a13::Year2013()
{
    static const FormYear y = [] {
        FormYear y;
        y.year = 2013;
        y.prefix = QStringLiteral("A13RSV1");
        y.tariffRaz = QStringLiteral("21");
        y.section1 = X;
        y.section4 = Names({"PST", "PMX", "PNK", "PD1", "PD2", "FMS"});
        y.section4AboveLimit = QStringLiteral("PMX");
        y.extraTariffs = true;
        y.certificates = true;
        y.registerDate = QStringLiteral("A");
        y.registerNumber = QStringLiteral("B");
        y.personDate1 = QStringLiteral("DT1_G");
        y.personDate2 = QStringLiteral("DT2_G");
        y.columns = buildColumns();
        y.sections = {
        {"10", "  1.   Расчет по начисленным и уплаченным страховым взносам", "*"},
        {"21", "  2.1 Расчет страховых взносов по тарифу", nullptr},
        {"22", "  2.2 Расчет страховых взносов по дополнительному тарифу, установленному в ч.1 ст.58 №212-ФЗ", "R22_P"},
        {"23", "  2.3 Расчет страховых взносов по дополнительному тарифу, установленному в ч.2 ст.58 №212-ФЗ", "R23_P"},
        {"31", "  3.1 Сведения, необходимые для применения тарифа, установленного п.3 ч.1 ст.58 №212-ФЗ", "R31_P"},
        {"32", "  3.2 Расчет условий на право применения тарифа, установленного п.3 ч.1 ст.58 №212-ФЗ", "R32_P"},
        {"33", "  3.3 Расчет условий на право применения тарифа, установленного п.3 ч.1 ст.58 №212-ФЗ", "R33_P"},
        {"34", "  3.4 Расчет условий на право применения тарифа, установленного п.6 ч.1 ст.58 №212-ФЗ", "R34_P"},
        {"35", "  3.5 Расчет условий на право применения тарифа, установленного п.7 ч.1 ст.58 №212-ФЗ", "R35_P"},
        {"36", "  3.6 Расчет условий на право применения тарифа, установленного п.8 ч.1 ст.58 №212-ФЗ", "R36_P"},
        {"37", "  3.7 Расчет условий на право применения тарифа, установленного п.11 ч.1 ст.58 №212-ФЗ", "R37_P"},
        {"38", "  3.8 Расчет условий на право применения тарифа, установленного п.13 ч.1 ст.58 №212-ФЗ", "R38_P"},
        {"40", "  4.   Суммы доначисленных страховых взносов", "R40_P"},
        {"50", "  5.   Сведения, необходимые для применения положений п.1 ч.3 ст.9 №212-ФЗ", "R50_P"},
    };;
        y.cards = buildCards();
        y.cardSections = Names({"10", "21", "22", "23", "32", "33", "34", "36", "37", "38"});
        y.templateName = QStringLiteral("p_a13rsv1");
        y.xml = &rsv1::a13xml::Year2013();
        y.dataModule = [] { return A13RSV1_dm; };
        return y;
    }();
    return y;
}

QString rsv1::a13::SectionTitle(const QString &raz)
{
    return Year2013().sectionTitle(raz);
}
