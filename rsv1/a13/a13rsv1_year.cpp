/*
 * Describes the 2013 form of the report as data: which columns its tables have, which sections it
 * has, and how the card of each section that has one is laid out. Year2013() assembles it once
 * from buildColumns() and buildCards() and hands out the same object from then on. A card and the
 * column table meet in the names: a line's key such as 280 and a column suffix such as M1 lead to
 * a P280 entry, so a change to one usually needs the same change in the other. Lines typed by the
 * user have columns, calculated ones have none. Title lookups go through the section list of the
 * same object.
 */
#include "rsv1/a13/a13rsv1_year.h"

#include "rsv1/a13/a13rsv1_dm.h"
#include "rsv1/a13/a13rsv1_exp.h"
#include "core/rowsframe.h"

namespace rsv1::a13 {

// Joins a group caption and a line's or column's own caption with a bar, the form YearHeads writes
// out by hand: "Всего" and "на начало ОП" would give "Всего|на начало ОП". The bar is the
// separator, so keep it out of both texts.
const char *InGroup(const char *group, const char *own)
{
    // The joined QByteArray is a temporary that dies at the end of this statement, so returning
    // its own data would leave callers a dangling pointer. Card lines hold plain const char
    // pointers, hence the text goes through KeptName.
    return KeptName(QByteArray(group) + '|' + own);
}

// Walks the section list and returns the caption of the first entry whose code matches, so a
// repeated code would hide the later one. The caption comes back as stored, with its two leading
// spaces: "21" gives "  2.1 Расчет страховых взносов по тарифу". Codes are compared as Latin-1,
// captions are decoded as UTF-8.
QString FormYear::sectionTitle(const QString &raz) const
{
    for (const Section &s : sections)
        if (raz == QLatin1String(s.raz))
            return QString::fromUtf8(s.caption);
    // A code the form doesn't have gives a null string, not an error, so a mistyped code shows up
    // only as a blank title.
    return {};
}

}

namespace rsv1::a13 {
namespace {


// Suffixes of the lines entered as amounts. G, the total since the start of the settlement period,
// is left out because the cards calculate it on these lines (kinds "eceee": the second letter is
// c).
const QStringList Y = {QStringLiteral("N"), QStringLiteral("M1"), QStringLiteral("M2"), QStringLiteral("M3")};
// Suffixes of the person counts and of the 3.2 and 3.3 lines. Here G is typed and there is no N,
// which the 2.x cards mirror with kinds "xkkkk": no cell at N, counts in the other four.
const QStringList Z = {QStringLiteral("G"), QStringLiteral("M1"), QStringLiteral("M2"), QStringLiteral("M3")};
// The five contribution columns of section 1, also given to the form as section1. The card "10"
// spells the same five names in the same order, so change both together.
const QStringList X = {QStringLiteral("PST"), QStringLiteral("PNK"), QStringLiteral("PD1"), QStringLiteral("PD2"),
                       QStringLiteral("FMS")};

// Lists the columns of each table of the form, keyed by table name. Of the report's lines, just
// the entered ones are here: P280, P281, P282 and P285 have columns, while 283 and 284 are
// calculated and have none. A new entered line on a card therefore needs its column added here,
// and a line turned into a calculated one no longer belongs here.
QHash<QString, QStringList> buildColumns()
{
    QHash<QString, QStringList> t;
    // The report row. The suffix list has to fit the line's kinds: Expand with Y for "eceee", with
    // Z for "xkkkk", with X for section 1. The lines of 3.4, 3.7 and 3.8 end in A or B for the two
    // periods, and P361 and P362 have no suffix since 3.6 has one period.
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
    // Tied to A13RSV1B by NMB, where the other detail tables carry the report's NMR. The two dates
    // stand here and not on the B row, so one B row can have several pairs of them.
    t.insert(QStringLiteral("A13RSV1BA"), Names({"NBA", "NMB", "DAT1", "DAT2"}));
    t.insert(QStringLiteral("A13RSV1C"), Names({"NMC", "NMR", "OKVED", "NAM", "DXD", "PRC"}));
    // The six amount columns from PST to FMS are the ones Year2013() lists as section4; PMX exists
    // here but not in X, so the section 1 list can't be reused for this table.
    t.insert(QStringLiteral("A13RSV1D"),
             Names({"NMD", "NMR", "GOD", "MES", "OSN", "PST", "PMX", "PNK", "PD1", "PD2", "FMS"}));
    // Unlike A13RSV1B, this table keeps its dates on the row itself, each beside a DOK column, so
    // a row has exactly one of each.
    t.insert(QStringLiteral("A13RSV1E"), Names({"NME", "NMR", "INS", "FM", "IM", "OT", "DAT1", "DOK1", "DAT2", "DOK2",
                                                "SUMN", "SUM1", "SUM2", "SUM3"}));
    t.insert(QStringLiteral("A13RSV1F"), Names({"NMF", "NMR", "DAT", "DOK"}));
    return t;
}


// The tariff tables' columns: under "Всего" the amount at the start of the
// reporting period and the one since the start of the settlement period, then the
// last three months.
const QStringList YearCols = Names({"N", "G", "M1", "M2", "M3"});
// Parallel to YearCols: the heads are matched by position, five names and five heads. Inserting or
// moving a column in one list alone would put amounts under the wrong caption.
const QStringList YearHeads = Names({"Всего|на начало ОП", "Всего|с начала РП",
                                     "В т.ч. за последние три месяца ОП|1 месяц",
                                     "В т.ч. за последние три месяца ОП|2 месяц",
                                     "В т.ч. за последние три месяца ОП|3 месяц"});
// The columns of 3.2 and 3.3. They equal Z, the suffixes with which buildColumns() expands P321 to
// P335, so each typed cell has a column.
const QStringList CountColumns = Names({"G", "M1", "M2", "M3"});
const QStringList CountHeads = Names({"Всего с начала расчетного периода",
                                      "В том числе за последние три месяца отчетного периода|1 месяц",
                                      "В том числе за последние три месяца отчетного периода|2 месяц",
                                      "В том числе за последние три месяца отчетного периода|3 месяц"});
// A is the earlier period and B the current one, in the order of the head lists that follow. These
// letters end the column names, as in P341A and P341B.
const QStringList Periods = Names({"A", "B"});
// The two periods of 3.4 and 3.8 (nine months of the year before), and of 3.7 (the
// whole year before).
const QStringList NineMonthsHeads = Names({"По итогам 9-ти месяцев года, предшествующего текущему расчетному периоду",
                                           "По итогам текущего отчетного (расчетного) периода"});
const QStringList YearHeads37 = Names({"По итогам года, предшествующего текущему расчетному периоду",
                                       "По итогам текущего расчетного периода"});

// The groups of the 2.1 lines.
const char *const TariffPaid = "ОПС: Сумма выплат и иных вознаграждений, начисленных в пользу физических лиц (ст.7)*";
const char *const TariffFree = "Суммы, не подлежащие обложению страховыми взносами (ст.9)*";
const char *const TariffCosts = "Сумма расходов, принимаемых к вычету (ч.7 ст.8)*";
const char *const TariffAbove = "Суммы, превышающие предельную величину базы для начисления страховых взносов";
// This group and the next head calculated lines, 240 to 252, which have no columns in
// buildColumns(); the four groups before them head the lines typed by age group.
const char *const TariffBase = "База для начисления страховых взносов на ОПС";
const char *const TariffCharged = "Начислено страховых взносов на ОПС";

// The groups of section 1: the pension insurance's columns, the additional tariff's,
// the three months accrued and paid.
const char *const Pension = "Страховые взносы на обязательное пенсионное страхование";
const char *const Additional = "по дополнительному тарифу";
const char *const AccruedMonths = "в том числе за последние три месяца отчетного периода";
const char *const PaidMonths = "за последние три месяца отчетного периода";

// The lines of section 1 on a table of `columns` columns (line 121 on the insurance
// part's only), shared by the 2012 and 2013 forms.
QList<CardLine> section1Lines(int columns)
{
    // Builds a kinds string with one letter per column, the same in each: with 5 columns, all('n')
    // is "nnnnn". The string must be exactly as long as the card's column list, which is why the
    // count is a parameter.
    const auto all = [columns](char kind) { return KeptName(QByteArray(columns, kind)); };
    return {{"100", "100",
             "Остаток страховых взносов, подлежащих уплате на начало расчетного периода (+) задолженность, (-) переплата",
             all('n')},
            {"110", "110", "Начислено страховых взносов с начала РП", all('c')},
            {"111", "111", InGroup(AccruedMonths, "1 месяц"), all('c')},
            {"112", "112", InGroup(AccruedMonths, "2 месяц"), all('c')},
            {"113", "113", InGroup(AccruedMonths, "3 месяц"), all('c')},
            {"114", "114", "Итого подлежит уплате за последние 3 месяца", all('c')},
            {"120", "120", "Доначислено страховых взносов с начала РП", all('c')},
            {"121", "121", "в т.ч. с сумм, превыш предельную величину базы",
             KeptName("c" + QByteArray(columns - 1, 'x'))},
            {"130", "130", "Всего к уплате", all('c')},
            {"", "14N", "Уплачено на начало отчетного периода", all('e')},
            {"140", "140", "Уплачено с начала расчетного периода, в том числе", all('c')},
            {"141", "141", InGroup(PaidMonths, "1 месяц"), all('e')},
            {"142", "142", InGroup(PaidMonths, "2 месяц"), all('e')},
            {"143", "143", InGroup(PaidMonths, "3 месяц"), all('e')},
            {"144", "144", InGroup(PaidMonths, "итого"), all('c')},
            {"145", "145", "за предыдущие расчетные периоды", all('n')},
            {"150", "150",
             "Остаток страховых взносов, подлежащих уплате на конец отчетного периода (+) задолженность, (-) переплата",
             all('c')}};
}

// The law the lines of sections 2.2 to 3.8 name.
#define LAW_212 "Федерального закона от 24 июля 2009 г. № 212-ФЗ"

// The income of article 248 of the Tax Code, the first line of 3.4 and 3.8.
const char *const Income248 =
    "Сумма доходов, определяемая в соответствии со статьей 248 Налогового кодекса Российской Федерации, всего (в рублях)";

// A card of two periods side by side (3.4, 3.7, 3.8): long captions beside two cells,
// typed down each period.
SectionCard twoPeriods(const QStringList &heads, const char *heading, const QList<CardLine> &lines)
{
    // Both cells of a line belong to Periods, so each kinds string passed in has two letters, and
    // heads needs two entries in the same order, A first.
    SectionCard t{false, Periods, heads, lines, QString::fromUtf8(heading), 440};
    t.columnsFirst = true;
    return t;
}

// Builds the layouts of all ten section cards, keyed by section code. Each line gives its printed
// code, its key, the caption and one kind letter per column. The cards are inserted first, and the
// links between lines are added at the end. Sections 3.1, 3.5, 4 and 5 get no card here, though
// they are in the form's section list.
QHash<QString, SectionCard> buildCards()
{
    QHash<QString, SectionCard> c;
    // The 5 passed to section1Lines() has to equal the number of columns and heads given here, or
    // the kinds strings would be too short or too long for the table.
    c.insert(QStringLiteral("10"),
             {false, Names({"PST", "PNK", "PD1", "PD2", "FMS"}),
              {QString::fromUtf8(InGroup(Pension, "страховая часть")),
               QString::fromUtf8(InGroup(Pension, "накопительная часть")),
               QString::fromUtf8(InGroup(Additional, "ч.1 ст.58.3")),
               QString::fromUtf8(InGroup(Additional, "ч.2 ст.58.3")),
               QStringLiteral("Страховые взносы на обязательное медицинское страхование")},
              section1Lines(5), QString(), 300});
    // The leading true is set for this card alone, the one whose data lies on a tariff row; the
    // other cards pass false and lie on the report row. The lines start empty and are appended in
    // printed order.
    SectionCard t21{true, YearCols, YearHeads, {}};
    // The five kind letters follow YearCols: N, G, M1, M2, M3. "eceee" types everything but G,
    // "xcccc" calculates all but N, which has no cell, and "xkkkk" types counts from G on.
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
             CardLine{"261", "261", "в т.ч., по которым база превыс. предел", "xkkkk"},
             CardLine{"271", "271", "ОМС: Сумма выплат и иных вознаграждений (ст.7)*", "eceee"},
             CardLine{"272", "272", "Суммы, не подлежащие обложению (ч.1,2 ст.9)*", "eceee"},
             CardLine{"273", "273", "Сумма расходов, принимаемых к вычету (ч.7 ст.8)*", "eceee"},
             CardLine{"274", "274", "Суммы, превышающие предельную величину базы (ст.8)*", "eceee"},
             CardLine{"275", "275", "База для начисления страховых взносов на ОМС", "xcccc"},
             CardLine{"276", "276", "Начислено страховых взносов на ОМС", "xcccc"}})
        t21.lines.append(l);
    // The hash takes a copy, so later changes to t21 would not reach the card; additions have to
    // go through c, as the parts at the end do.
    c.insert(QStringLiteral("21"), t21);
    for (const auto &[raz, l0, part, marks] : {std::tuple{"22", 280, "1", "*"}, std::tuple{"23", 290, "2", "**"}}) {
        SectionCard t{false, YearCols, YearHeads, {}};
        // For "23" the heading reads "части 2 статьи 58.3" and ends in "**". LAW_212 is a macro so
        // that it can be pasted between string literals, and its text stands inside the format
        // here: a percent sign followed by a digit in it would be taken for a placeholder.
        t.heading = QStringLiteral("Расчет страховых взносов по дополнительному тарифу для отдельных категорий "
                                   "плательщиков страховых взносов,\nуказанных в части %1 статьи 58.3 " LAW_212 "%2")
                        .arg(QLatin1String(part), QLatin1String(marks));
        // Turns an offset into the line number as text: with l0 = 290, code(3) is "293". It serves
        // as both printed code and key, and passes through KeptName because the number's
        // QByteArray is a temporary.
        auto code = [&](int d) { return KeptName(QByteArray::number(l0 + d)); };
        // The person counts have no amount at the start of the reporting period.
        t.lines = {{code(0), code(0),
                    "Сумма выплат и иных вознаграждений, начисленных в пользу физических лиц в соответствии со "
                    "статьей 7 " LAW_212,
                    "eceee"},
                   {code(1), code(1),
                    "Суммы, не подлежащие обложению страховыми взносами в соответствии со статьей 9 " LAW_212, "eceee"},
                   {code(2), code(2),
                    "Сумма расходов, принимаемых к вычету в соответствии с частью 7 статьи 8 " LAW_212, "eceee"},
                   {code(3), code(3), "База для начисления страховых взносов по дополнительному тарифу", "xcccc"},
                   {code(4), code(4), "Начислено страховых взносов по дополнительному тарифу", "xcccc"},
                   {code(5), code(5),
                    "Количество физических лиц, с выплат которым начислены страховые взносы по дополнительному "
                    "тарифу (чел.)",
                    "xkkkk"}};
        c.insert(QLatin1String(raz), t);
    }
    c.insert(QStringLiteral("32"),
             {false, CountColumns, CountHeads,
              {{"321", "321", "Численность членов организации, всего (чел.)", "kkkk"},
               {"322", "322", "из них: численность инвалидов и их законых представителей (чел.)", "kkkk"},
               {"323", "323",
                "Удельный вес численности инвалидов и их законных представителей в численности членов организации (%)",
                "ssss"}}});
    // The two money lines differ in kind as their captions do: 334 is in roubles (f), 335 in
    // roubles and kopecks (e). The percentages 333 and 336 have no columns.
    c.insert(QStringLiteral("33"),
             {false, CountColumns, CountHeads,
              {{"331", "331", "Среднесписочная численность, всего (чел.)", "kkkk"},
               {"332", "332", "из них: среднесписочная численность инвалидов (чел.)", "kkkk"},
               {"333", "333", "Удельный вес инвалидов в среднесписочной численности (%)", "ssss"},
               {"334", "334", "Фонд оплаты труда, всего (руб.)", "ffff"},
               {"335", "335", "из них: заработная плата инвалидов (руб. коп)", "eeee"},
               {"336", "336", "Удельный вес заработной платы инвалидов, %", "ssss"}},
              QStringLiteral("Для организаций, уставный капитал которых полностью состоит\n"
                             "из вкладов общественных организаций инвалидов")});
    // On the last line the two cells are not periods: "du" makes A a date and B a register number.
    // The line therefore brings its own pair of heads, split by a bar, in place of the period
    // heads, which would be wrong for it.
    c.insert(QStringLiteral("34"),
             twoPeriods(NineMonthsHeads,
                        "Для организаций, осуществляющих деятельность в области информационных технологий\n"
                        "(за исключением организаций, заключивших с органами управления особыми экономическими зонами "
                        "соглашения об осуществлении технико-внедренческой деятельности и производящих выплаты "
                        "физическим лицам, работающим в технико-внедренческой особой экономической зоне или "
                        "промышленно-производственной особой экономической зоне)",
                        {{"341", "341", Income248, "rr"},
                         {"342", "342",
                          "из них: сумма доходов, определяемая исходя из критериев, указанных в пункте 2 части 2.1 или "
                          "пункте 2 части 2.2 статьи 57 " LAW_212 " (в рублях)",
                          "rr"},
                         {"343", "343", "Доля доходов, определяемая в целях применения части 5 статьи 58 " LAW_212 " (%)",
                          "ss"},
                         {"344", "344", "Средняя численность работников*/ среднесписочная численность работников*(чел.)",
                          "kk"},
                         {"345", "345",
                          "Сведения из реестра аккредитованных организаций, осуществляющих деятельность в области "
                          "информационных технологий*",
                          "du", nullptr,
                          "Дата записи в реестре\nаккредитованных организаций|№ записи в реестре\nаккредитованных "
                          "организаций"}}));
    // A single period, so each kinds string is one letter long and twoPeriods() doesn't fit.
    c.insert(QStringLiteral("36"),
             {false, Names({""}), Names({"С начала отчетного (расчетного) периода"}),
              {{"361", "361",
                "Сумма доходов, определяемая в соответствии со статьей 346.15 Налогового кодекса Российской Федерации, "
                "всего (в рублях)",
                "r"},
               {"362", "362",
                "из них: сумма доходов, определяемая в целях применения части 1.4 статьи 58 Федерального закона от 24 "
                "июля 2009 г. №212-ФЗ (в рублях)",
                "r"},
               {"363", "363",
                "Доля доходов, определяемая в целях применения части 1.4 статьи 58 Федерального закона от 24 июля "
                "2009г. № 212-ФЗ (%)",
                "s"}},
              QString(), 440});
    // Compares with the whole preceding year, not nine months, hence YearHeads37. All lines but
    // the percentage 375 are typed rouble sums, and there is no head count or register line.
    c.insert(QStringLiteral("37"),
             twoPeriods(YearHeads37,
                        "Для некоммерческих организаций (за исключением государственных (муниципальных) учреждений), "
                        "зарегистрированных в установленном законодательством Российской Федерации порядке, "
                        "применяющих упрощенную систему налогообложения и осуществляющих в соответствии с "
                        "учредительными документами деятельность в области социального обслуживания населения, "
                        "научных исследований и разработок, образования, здравоохранения, культуры и искусства "
                        "(деятельность театров, библиотек, музеев и архивов) и массового спорта (за исключением "
                        "профессионального)",
                        {{"371", "371", "Сумма доходов*, всего (в рублях)", "rr"},
                         {"372", "372",
                          "из них: сумма доходов в виде целевых поступлений на содержание некоммерческих организаций "
                          "и ведение ими уставной деятельности, поименованной в п.11 ч.1 ст.58 ФЗ от 24.07.2009г. "
                          "№212-ФЗ, определяемых в соответствии с п.2 ст.251 НК Российской Федерации (в рублях)",
                          "rr"},
                         {"373", "373",
                          "сумма доходов в виде грантов, получаемых для осуществления деятельности, поименованной в "
                          "п.11 ч.1 ст.58 ФЗ от 24.07.2009г. №212-ФЗ, определяемых в соответствии с пп.14 п.1 ст.251 "
                          "НК Российской Федерации (в рублях)",
                          "rr"},
                         {"374", "374",
                          "сумма доходов от осуществления видов экономической деятельности, указанных в пп. "
                          "«р»-«ф»,«я.4»-«я.6» п.8 ч.1 ст.58 ФЗ от 24.07.2009г.",
                          "rr"},
                         {"375", "375",
                          "Доля доходов, определяемая в целях применения ч.5.1 ст.58 ФЗ от 24.07.2009г. №212-ФЗ (%)",
                          "ss"}}));
    c.insert(QStringLiteral("38"),
             twoPeriods(NineMonthsHeads,
                        "Для организаций, оказывающих инжиниринговые услуги, за исключением организаций, заключивших "
                        "с органами\nуправления особыми экономическими зонами соглашения об осуществлении "
                        "технико-внедренческой деятельности",
                        {{"381", "381", Income248, "rr"},
                         {"382", "382",
                          "из них: сумма доходов от реализации инжиниринговых услуг, определяемая в целях применения "
                          "пункта 1 части 5.4 статьи 58 " LAW_212 " (в рублях)",
                          "rr"},
                         {"383", "383",
                          "Доля доходов, определяемая в целях применения пункта 1 части 5.4 статьи 58 " LAW_212 " (%)",
                          "ss"},
                         {"384", "384", "Средняя численность работников (чел.)", "kk"},
                         {"385", "385",
                          "Сведения о получении положительного заключения экспертного совета по "
                          "технико-внедренческим особым экономическим зонам*",
                          "du", nullptr, "Дата получения положительного\nзаключения|№"}}));
    // Each pair names a line and the total it is part of: 261, the persons above the limit, is
    // among the 260 persons. These assignments must follow the inserts, because operator[] on a
    // missing key quietly adds an empty card instead of failing.
    c[QStringLiteral("21")].parts = {{"261", "260"}};
    c[QStringLiteral("32")].parts = {{"322", "321"}};
    // Two separate pairs, persons and wages; the percentages 333 and 336 are captioned as the
    // shares of exactly these pairs.
    c[QStringLiteral("33")].parts = {{"332", "331"}, {"335", "334"}};
    // Names just the money lines of 3.3; the average head counts 331 and 332 are not listed.
    c[QStringLiteral("33")].monthParts = {"334", "335"};
    c[QStringLiteral("34")].parts = {{"342", "341"}};
    c[QStringLiteral("36")].parts = {{"362", "361"}};
    // Three kinds of income share one total, 371, so the total appears in three pairs.
    c[QStringLiteral("37")].parts = {{"372", "371"}, {"373", "371"}, {"374", "371"}};
    c[QStringLiteral("38")].parts = {{"382", "381"}};
    return c;
}

#undef LAW_212

const QHash<QString, SectionCard> &cards()
{
    static const QHash<QString, SectionCard> c = buildCards();
    return c;
}

} // namespace
} // namespace rsv1::a13

// Returns the one description of the 2013 form, built on the first call and kept until the program
// ends, so callers may hold the reference. That first call has to come after this file's
// namespace-scope lists are initialised: the builders read X, YearCols and the others, which would
// not be ready if another file's static initialiser called in too early.
const rsv1::a13::FormYear &rsv1::a13::Year2013()
{
    // The lambda runs once, and its local y hides the static being initialised. Nothing called
    // from it may call Year2013() or SectionTitle(): entering a static's initialiser again from
    // within itself is undefined behaviour.
    static const FormYear y = [] {
        FormYear y;
        y.year = 2013;
        y.prefix = QStringLiteral("A13RSV1");
        // The code of the section that lies on tariff rows; it must match the "21" key in the
        // cards and the section list.
        y.tariffRaz = QStringLiteral("21");
        y.section1 = X;
        // Differs from section1 by PMX, which stands second. The names must exist in A13RSV1D.
        y.section4 = Names({"PST", "PMX", "PNK", "PD1", "PD2", "FMS"});
        // Has to be one of the section4 names just set.
        y.section4AboveLimit = QStringLiteral("PMX");
        y.extraTariffs = true;
        y.certificates = true;
        y.registerDate = QStringLiteral("A");
        y.registerNumber = QStringLiteral("B");
        y.personDate1 = QStringLiteral("DT1_G");
        y.personDate2 = QStringLiteral("DT2_G");
        y.columns = buildColumns();
        // Code, caption and a third text for each section of the form. The third text is "*" for
        // section 1 and null for 2.1, and otherwise a name built from the code, as R22_P for "22";
        // code that reads it has to allow for the null.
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
        // Must name exactly the keys buildCards() inserts. 31, 35, 40 and 50 are in the section
        // list but not here, since they have no card.
        y.cardSections = Names({"10", "21", "22", "23", "32", "33", "34", "36", "37", "38"});
        y.templateName = QStringLiteral("p_a13rsv1");
        // A different function of the same name in the a13xml namespace. Only the address is kept,
        // so what it returns has to live as long as this form.
        y.xml = &rsv1::a13xml::Year2013();
        // A function and not a stored value: A13RSV1_dm is read at each call, so the form may be
        // built before the data module is set and still return the current one later.
        y.dataModule = [] { return A13RSV1_dm; };
        return y;
    }();
    return y;
}

// Shortcut for the 2013 form only. Code that works with another form of the family has to ask that
// form's own sectionTitle(), or it would get the 2013 captions.
QString rsv1::a13::SectionTitle(const QString &raz)
{
    return Year2013().sectionTitle(raz);
}
