// The 4-FSS form of 2014 as data: the year row, its children, the list of tables and
// the calculation.
#include "fss4/fss_year.h"

namespace fss {

namespace {

// Lists the calculation in the order of its dependencies: a sum that uses another result stands
// after the step that gives it, so steps can't be moved freely. The marks are built from
// y.cellsOf, so y must have its columns before the call.
QList<Step> steps2014(const Year &y)
{
    QList<Step> s{{Op::Title, QString(), {}}};
    // Table 1: quarters, the debts at the start and the end of the period.
    for (const char *line : {"T10P02", "T10P03", "T10P05", "T10P06"})
        s += Quarter(QLatin1String(line));
    s += Settlements(QStringLiteral("T10"), QStringLiteral("1"), QStringLiteral("joined"));
    // Table 2.
    s += Sum(QStringLiteral("T20P07B"), QStringLiteral("T20P08B T20P09B"));
    s += Sum(QStringLiteral("T20P07C"), QStringLiteral("T20P08C T20P09C"));
    s += Sum(QStringLiteral("T20P07D"), QStringLiteral("T20P08D T20P09D"));
    s += Sum(QStringLiteral("T20P12C"), QStringLiteral("T20P01C T20P03C T20P05C T20P06C T20P07C T20P10C T20P11C"));
    s += Sum(QStringLiteral("T20P12D"), QStringLiteral("T20P01D T20P03D T20P07D T20P10D T20P11D"));
    s += Mark(QStringLiteral("T20_P"), y.cellsOf(QStringLiteral("T20")));
    // Table 3: the year to date of each line; line 4 is line 1 less lines 2 and 3.
    for (const char *line : {"T30P01", "T30P02", "T30P03", "T30P05", "T30P06", "T30P07", "T30P08"})
        s += YearToDate(QLatin1String(line));
    for (const char *sfx : {"N", "G", "M1", "M2", "M3"})
        s += Sum(QStringLiteral("T30P04") + QLatin1String(sfx), QStringLiteral("T30P01%1 -T30P02%1 -T30P03%1").arg(QLatin1String(sfx)));
    // Marked whatever its cells hold, unlike tables 2, 4 and 5, whose marks depend on a list of
    // cells.
    s += Step{Op::MarkAlways, QStringLiteral("T30_P"), {}};
    // Table 3.1 has no cells in the year row; its mark goes by the rows of child B.
    s += Step{Op::MarkRows, QStringLiteral("T31_P"), {QStringLiteral("B")}};
    // Tables 4 to 4.4: shares in per cent.
    for (const char *sfx : {"G", "M1", "M2", "M3"}) {
        const QString x = QLatin1String(sfx);
        // Each suffix is a share of its own: T40P03M1 comes from T40P01M1 and T40P02M1, never from
        // the cells of another month.
        s += Step{Op::Share, QStringLiteral("T40P03") + x, {QStringLiteral("T40P01") + x, QStringLiteral("T40P02") + x}};
    }
    s += Mark(QStringLiteral("T40_P"), y.cellsOf(QStringLiteral("T40")));
    for (const char *sfx : {"G", "M1", "M2", "M3"}) {
        const QString x = QLatin1String(sfx);
        s += Step{Op::Share, QStringLiteral("T41P03") + x, {QStringLiteral("T41P01") + x, QStringLiteral("T41P02") + x}};
    }
    for (const char *sfx : {"G", "M1", "M2", "M3"}) {
        const QString x = QLatin1String(sfx);
        s += Step{Op::Share, QStringLiteral("T41P06") + x, {QStringLiteral("T41P04") + x, QStringLiteral("T41P05") + x}};
    }
    s += Mark(QStringLiteral("T41_P"), y.cellsOf(QStringLiteral("T41")));
    s += Step{Op::Share, QStringLiteral("T42P04A"), {QStringLiteral("T42P02A"), QStringLiteral("T42P03A")}};
    s += Step{Op::Share, QStringLiteral("T42P04B"), {QStringLiteral("T42P02B"), QStringLiteral("T42P03B")}};
    s += Mark(QStringLiteral("T42_P"), y.cellsOf(QStringLiteral("T42")));
    s += Step{Op::Share, QStringLiteral("T43P03"), {QStringLiteral("T43P01"), QStringLiteral("T43P02")}};
    s += Mark(QStringLiteral("T43_P"), y.cellsOf(QStringLiteral("T43")));
    // This share takes four source lines where the others take two.
    s += Step{Op::Share, QStringLiteral("T44P05A"), {QStringLiteral("T44P01A"), QStringLiteral("T44P02A"), QStringLiteral("T44P03A"), QStringLiteral("T44P04A")}};
    s += Step{Op::Share, QStringLiteral("T44P05B"), {QStringLiteral("T44P01B"), QStringLiteral("T44P02B"), QStringLiteral("T44P03B"), QStringLiteral("T44P04B")}};
    // T43_P and T44_P matter outside the list of tables too: the XML layout ties the OKVED
    // attribute of its first group to them. Renaming either mark means changing it there as well.
    s += Mark(QStringLiteral("T44_P"), y.cellsOf(QStringLiteral("T44")));
    // As with table 3.1, the mark goes by child rows, here those of child C.
    s += Step{Op::MarkRows, QStringLiteral("T45_P"), {QStringLiteral("C")}};
    // Table 5: lines 1, 2, 4, 5, 6 total their groups of columns; line 3 is lines 4
    // and 5; line 7 the total.
    s += Sum(QStringLiteral("T50P103"), QStringLiteral("T50P106 T50P109 T50P112 T50P115 T50P118"));
    s += Sum(QStringLiteral("T50P104"), QStringLiteral("T50P107 T50P110 T50P113 T50P116 T50P119"));
    s += Sum(QStringLiteral("T50P105"), QStringLiteral("T50P108 T50P111 T50P114 T50P117 T50P120"));
    s += Sum(QStringLiteral("T50P203"), QStringLiteral("T50P206 T50P209 T50P215 T50P218"));
    s += Sum(QStringLiteral("T50P204"), QStringLiteral("T50P207 T50P210 T50P216 T50P219"));
    s += Sum(QStringLiteral("T50P205"), QStringLiteral("T50P208 T50P211 T50P217 T50P220"));
    for (const char *line : {"4", "5", "6"}) {
        const QString l = QLatin1String(line);
        const QString p = QStringLiteral("T50P") + l;
        s += Sum(p + QStringLiteral("03"), p + QStringLiteral("06 ") + p + QStringLiteral("09 ") + p + QStringLiteral("15"));
        s += Sum(p + QStringLiteral("04"), p + QStringLiteral("07 ") + p + QStringLiteral("10 ") + p + QStringLiteral("16"));
        s += Sum(p + QStringLiteral("05"), p + QStringLiteral("08 ") + p + QStringLiteral("11 ") + p + QStringLiteral("17"));
    }
    s += Sum(QStringLiteral("T50P303"), QStringLiteral("T50P306 T50P309 T50P315"));
    for (const char *col : {"04", "05", "07", "08", "10", "11", "16", "17"}) {
        const QString c = QLatin1String(col);
        s += Sum(QStringLiteral("T50P3") + c, QStringLiteral("T50P4%1 T50P5%1").arg(c));
    }
    s += Sum(QStringLiteral("T50P703"), QStringLiteral("T50P103 T50P203 T50P303 T50P603"));
    s += Sum(QStringLiteral("T50P705"), QStringLiteral("T50P105 T50P205 T50P305 T50P605"));
    for (const char *col : {"06", "08", "09", "11", "15", "17"}) {
        const QString c = QLatin1String(col);
        s += Sum(QStringLiteral("T50P7") + c, QStringLiteral("T50P1%1 T50P2%1 T50P3%1 T50P6%1").arg(c));
    }
    s += Sum(QStringLiteral("T50P712"), QStringLiteral("T50P112"));
    s += Sum(QStringLiteral("T50P714"), QStringLiteral("T50P114"));
    s += Sum(QStringLiteral("T50P718"), QStringLiteral("T50P118 T50P218"));
    s += Sum(QStringLiteral("T50P720"), QStringLiteral("T50P120 T50P220"));
    s += Mark(QStringLiteral("T50_P"), y.cellsOf(QStringLiteral("T50")));
    // Table 6: the base by quarter and year to date, the tariff with discount and surcharge.
    for (const char *line : {"T60P03", "T60P04", "T60P05"}) {
        const QString l = QLatin1String(line);
        // KV is the three months and G adds the opening N to it, so KV has to come first. With N
        // 900 and months of 100, 110 and 90, KV is 300 and G is 1200.
        s += Sum(l + QStringLiteral("KV"), QStringLiteral("%1M1 %1M2 %1M3").arg(l));
        s += Sum(l + QStringLiteral("G"), QStringLiteral("%1N %1KV").arg(l));
    }
    // The text goes to a name of its own, so T60P08 remains a date for the XML attribute INC_DATE.
    s += Step{Op::DateText, QStringLiteral("T60P08_P"), {QStringLiteral("T60P08")}};
    // The sources are given as tariff, discount and surcharge, in that order.
    s += Step{Op::Rate, QStringLiteral("T60P10"), {QStringLiteral("T60P06"), QStringLiteral("T60P07"), QStringLiteral("T60P09")}};
    s += Step{Op::MarkAlways, QStringLiteral("T60_P"), {}};
    // Table 7.
    s += Quarter(QStringLiteral("T70P02"));
    s += Sum(QStringLiteral("T70P08"), QStringLiteral("T70P01 T70P02 T70P03 T70P04 T70P05 T70P06 T70P07"));
    s += Step{Op::Zero, QStringLiteral("T70P09"), {}};
    s += Quarter(QStringLiteral("T70P11"));
    // Only T70P12N of this line is stored. The months come from the orders, so this step has to
    // run before the quarter step that follows.
    s += Step{Op::Orders, QStringLiteral("T70P12"), {QStringLiteral("7"), QStringLiteral("spaced")}};
    s += Quarter(QStringLiteral("T70P12"));
    s += Sum(QStringLiteral("T70P14"), QStringLiteral("T70P10 T70P11 T70P12 T70P13"));
    s += Step{Op::Zero, QStringLiteral("T70P15"), {}};
    // The two steps compare the same totals in opposite order, one for each side of the balance.
    // They need both T70P08 and T70P14 finished, so they stand last among the sums of the table.
    s += Step{Op::IfGreater, QStringLiteral("T70P09"), {QStringLiteral("T70P14"), QStringLiteral("T70P08")}};
    s += Step{Op::IfGreater, QStringLiteral("T70P15"), {QStringLiteral("T70P08"), QStringLiteral("T70P14")}};
    s += Step{Op::MarkAlways, QStringLiteral("T70_P"), {}};
    // Tables 8 to 10.
    s += Sum(QStringLiteral("T80P10B"), QStringLiteral("T80P01B T80P04B T80P07B T80P09B"));
    s += Mark(QStringLiteral("T80_P"), y.cellsOf(QStringLiteral("T80")));
    s += Sum(QStringLiteral("T90P04"), QStringLiteral("T90P01 T90P03"));
    s += Mark(QStringLiteral("T90_P"), y.cellsOf(QStringLiteral("T90")));
    s += Step{Op::MarkAlways, QStringLiteral("TA0_P"), {}};
    return s;
}

// Fills the description in a fixed order: columns first, then the children, then the steps, which
// are built from the columns.
Year make2014()
{
    Year y;
    y.year = 2014;
    y.name = QStringLiteral("A14FSS4");
    y.table = QStringLiteral("A14FSS4");
    // Holds what is stored; calculated cells such as T20P12C, T30P04N, T40P03G and T50P103 have no
    // column. A new input cell is added here, and a new total goes into steps2014 instead. Tables
    // are told apart by the first three characters of a name, so a new cell must keep its table's
    // prefix to be found for the mark.
    y.columns = Columns(QStringLiteral(
        "NMR:I LIKV:T1 SH1:T3 SH2:T2 SH3:T2 KL1:I KL2:I KL3:I KL4:I ST1:S ST2:S LIC:T2 ORG:T120 FML:T40 "
        "IML:T40 OTL:T40 OGRN:T15 INN:T12 KPP:T9 RFSS:T10 RFSSDK:T10 RFSSKP:T5 OKVED:T8 ADR:T240 TLF:T15 "
        "OTV:T1 FMO:T40 IMO:T40 OTO:T40 UNAM:T60 URIM:T8 URUS:T8 UDOK:I UDAT:D UKEM:T60 DATP:I "
        "T10P01:M T10P02N:M T10P02M1:M T10P02M2:M T10P02M3:M T10P03N:M T10P03M1:M T10P03M2:M T10P03M3:M "
        "T10P04:M T10P05N:M T10P05M1:M T10P05M2:M T10P05M3:M T10P06N:M T10P06M1:M T10P06M2:M T10P06M3:M "
        "T10P07:M T10P11:M T10P13:M T10P14:M T10P15N:M T10P15M1:M T10P15M2:M T10P15M3:M T10P16N:M "
        "T10P17:M T10P20:M T20P01A:I T20P01B:I T20P01C:M T20P01D:M T20P02A:I T20P02B:I T20P02C:M "
        "T20P02D:M T20P03A:I T20P03B:I T20P03C:M T20P03D:M T20P04A:I T20P04B:I T20P04C:M T20P04D:M "
        "T20P05B:I T20P05C:M T20P06B:I T20P06C:M T20P07A:I T20P08A:I T20P08B:I T20P08C:M T20P08D:M "
        "T20P09A:I T20P09B:I T20P09C:M T20P09D:M T20P10B:I T20P10C:M T20P10D:M T20P11B:I T20P11C:M "
        "T20P11D:M T30P01N:M T30P01M1:M T30P01M2:M T30P01M3:M T30P02N:M T30P02M1:M T30P02M2:M T30P02M3:M "
        "T30P03N:M T30P03M1:M T30P03M2:M T30P03M3:M T30P05N:M T30P05M1:M T30P05M2:M T30P05M3:M T30P06N:M "
        "T30P06M1:M T30P06M2:M T30P06M3:M T30P07N:M T30P07M1:M T30P07M2:M T30P07M3:M T30P08N:M "
        "T30P08M1:M T30P08M2:M T30P08M3:M T40P01G:I T40P01M1:I T40P01M2:I T40P01M3:I T40P02G:I "
        "T40P02M1:I T40P02M2:I T40P02M3:I T41P01G:I T41P01M1:I T41P01M2:I T41P01M3:I T41P02G:I "
        "T41P02M1:I T41P02M2:I T41P02M3:I T41P04G:I T41P04M1:I T41P04M2:I T41P04M3:I T41P05G:I "
        "T41P05M1:I T41P05M2:I T41P05M3:I T42P01A:I T42P01B:I T42P02A:I T42P02B:I T42P03A:I T42P03B:I "
        "T42P05A:D T42P05B:T8 T43P01:I T43P02:I T44P01A:I T44P01B:I T44P02A:I T44P02B:I T44P03A:I "
        "T44P03B:I T44P04A:I T44P04B:I T50P106:S T50P107:I T50P108:F T50P109:S T50P110:I T50P111:F "
        "T50P112:S T50P113:I T50P114:F T50P115:S T50P116:I T50P117:F T50P118:S T50P119:I T50P120:F "
        "T50P206:S T50P207:I T50P208:F T50P209:S T50P210:I T50P211:F T50P215:S T50P216:I T50P217:F "
        "T50P218:S T50P219:I T50P220:F T50P306:S T50P309:S T50P315:S T50P406:S T50P407:I T50P408:F "
        "T50P409:S T50P410:I T50P411:F T50P415:S T50P416:I T50P417:F T50P506:S T50P507:I T50P508:F "
        "T50P509:S T50P510:I T50P511:F T50P515:S T50P516:I T50P517:F T50P606:S T50P607:I T50P608:F "
        "T50P609:S T50P610:I T50P611:F T50P615:S T50P616:I T50P617:F T60P03N:M T60P03M1:M T60P03M2:M "
        "T60P03M3:M T60P04N:M T60P04M1:M T60P04M2:M T60P04M3:M T60P05N:M T60P05M1:M T60P05M2:M "
        "T60P05M3:M T60P06:R T60P07:S T60P08:D T60P09:S T70P01:M T70P02N:M T70P02M1:M T70P02M2:M "
        "T70P02M3:M T70P03:M T70P04:M T70P05:M T70P06:M T70P07:M T70P10:M T70P11N:M T70P11M1:M "
        "T70P11M2:M T70P11M3:M T70P12N:M T70P13:M T70P16:M T80P01A:I T80P01B:M T80P02A:I T80P02B:M "
        "T80P03A:I T80P03B:M T80P04A:I T80P04B:M T80P05A:I T80P05B:M T80P06A:I T80P06B:M T80P07A:I "
        "T80P07B:M T80P08A:I T80P08B:M T80P09B:M T90P01:I T90P02:I T90P03:I T90P05:I TA0P13:I TA0P14:I "
        "TA0P15:I TA0P16:I TA0P27:I TA0P28:I"));
    // Each child has a key of its own and carries NMR, the first column of the year row, as the
    // link to its parent. The letters A, B and C are also used by the steps: MarkRows names B for
    // table 3.1 and C for table 4.5.
    y.children = {
        {QStringLiteral("A"), QStringLiteral("A14FSS4A"), QStringLiteral("NMA"),
         Columns(QStringLiteral("NMA:I NMR:I TBL:T1 MES:T1 DAT:D DOK:T10 SMM:M")), ChildCalc::Orders},
        {QStringLiteral("B"), QStringLiteral("A14FSS4B"), QStringLiteral("NMB"),
         Columns(QStringLiteral("NMB:I NMR:I INS:I FM:T40 IM:T40 OT:T40 DAT1:D DAT2:D SUMN:M SUM1:F SUM2:F SUM3:F")),
         ChildCalc::Persons2014},
        {QStringLiteral("C"), QStringLiteral("A14FSS4C"), QStringLiteral("NMC"),
         Columns(QStringLiteral("NMC:I NMR:I DOK:T13 PAT:T2 DAT1:D DAT2:D SUMN:M SUM1:F SUM2:F SUM3:F")), ChildCalc::Patents},
    };
    // Must come after y.columns is set: steps2014 asks y for the cells of each table, and an
    // earlier call would give the marks nothing to look at.
    y.steps = steps2014(y);
    // The common start of titles 4 to 4.4. The space at its end separates it from the clause added
    // to it.
    const QString p3 = QStringLiteral("Расчет условий на право применения тарифа, установленного ");
    // Each entry is the table's code, its title and the mark that goes with it. The mark names
    // must match those set in steps2014. Table 10 has the code A0, which keeps it at two
    // characters like the others and fits the TA0 prefix of its cells.
    y.titles = {
        {QStringLiteral("10"), QStringLiteral("  1.   Расчеты по ОСС на случай ВНиМ"), QStringLiteral("T10_P")},
        {QStringLiteral("20"), QStringLiteral("  2.   Расходы по ОСС на случай ВНиМ"), QStringLiteral("T20_P")},
        {QStringLiteral("30"), QStringLiteral("  3.   Расчет базы для начисления страховых взносов по ОСС на случай ВНиМ"), QStringLiteral("T30_P")},
        {QStringLiteral("31"), QStringLiteral("  3.1 Сведения, необходимые для применения тарифа, установленного п.3 ч.1 ст.58 №212-ФЗ"), QStringLiteral("T31_P")},
        {QStringLiteral("40"), QStringLiteral("  4    ") + p3 + QStringLiteral("п.3 ч.1 ст.58 №212-ФЗ"), QStringLiteral("T40_P")},
        {QStringLiteral("41"), QStringLiteral("  4.1 ") + p3 + QStringLiteral("п.3 ч.1 ст.58 №212-ФЗ"), QStringLiteral("T41_P")},
        {QStringLiteral("42"), QStringLiteral("  4.2 ") + p3 + QStringLiteral("п.6 ч.1 ст.58 №212-ФЗ"), QStringLiteral("T42_P")},
        {QStringLiteral("43"), QStringLiteral("  4.3 ") + p3 + QStringLiteral("п.8 ч.1 ст.58 №212-ФЗ"), QStringLiteral("T43_P")},
        {QStringLiteral("44"), QStringLiteral("  4.4 ") + p3 + QStringLiteral("п.11 ч.1 ст.58 №212-ФЗ"), QStringLiteral("T44_P")},
        {QStringLiteral("45"), QStringLiteral("  4.5 Сведения, необходимые для применения тарифа, установленного п.14 ч.1 ст.58 №212-ФЗ"), QStringLiteral("T45_P")},
        {QStringLiteral("50"), QStringLiteral("  5    Расшифровка выплат, произведенных за счет средств федерального бюджета"), QStringLiteral("T50_P")},
        {QStringLiteral("60"), QStringLiteral("  6.   База для начисления страховых взносов по ОСС от НСиПЗ"), QStringLiteral("T60_P")},
        {QStringLiteral("70"), QStringLiteral("  7.   Расчеты по ОСС от НСиПЗ"), QStringLiteral("T70_P")},
        {QStringLiteral("80"), QStringLiteral("  8.   Расходы по ОСС от НСиПЗ"), QStringLiteral("T80_P")},
        {QStringLiteral("90"), QStringLiteral("  9.   Численность пострадавших (застрахованных) в связи со страховыми случаями"), QStringLiteral("T90_P")},
        {QStringLiteral("A0"), QStringLiteral("10.   Сведения о результатах специальной оценки условий труда* и медицинских осмотрах работников"), QStringLiteral("TA0_P")},
    };
    return y;
}

}

// Built once, on the first call, and shared after that. It is const because all callers see the
// same object.
const Year &Year2014()
{
    static const Year y = make2014();
    return y;
}

}
