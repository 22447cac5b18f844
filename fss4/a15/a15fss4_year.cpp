// The 4-FSS form of 2015 as data: the 2014 form renumbered (tables 4 to 4.3 and 3.1
// of the new tariffs, table 2 and table 5 of the new lines, table 7's debts as lines
// 16 to 19), over the tables A15FSS4... that the 2016 and 2017 forms share.
#include "fss4/fss_year.h"

namespace fss {

namespace {

// 2014's calculation with the renumbered tables: table 2 totals its new lines in
// line 15, tables 4 to 4.3 are those of the new tariffs (4.3 the patents that were
// 2014's table 4.5), table 5 totals in line 9 with its new lines 7 and 8, table 7
// settles as table 1 does, and line 11 of table 8 marks nothing.
QList<Step> steps2015(const Year &y)
{
    // Works on a copy of the 2014 steps and swaps ranges named by their first and last targets.
    // Those names are 2014's, so a step renamed there must be renamed here too. Each replacement
    // brings its own closing mark, such as T20_P.
    QList<Step> s = Year2014().steps;
    ReplaceRange(s, QStringLiteral("T20P07B"), QStringLiteral("T20_P"),
                 {Sum(QStringLiteral("T20P15C"), QStringLiteral("T20P01C T20P03C T20P05C T20P07C T20P08C T20P09C T20P12C T20P13C T20P14C")),
                  Sum(QStringLiteral("T20P15D"), QStringLiteral("T20P01D T20P05D T20P09D T20P12D T20P13D T20P14D")),
                  Mark(QStringLiteral("T20_P"), y.cellsOf(QStringLiteral("T20")))});
    // The Share targets have no column in the record and are worked out from the stored lines
    // above them. T43_P is set from the rows of child C, since table 4.3 is a list of rows, not of
    // cells.
    ReplaceRange(s, QStringLiteral("T40P03G"), QStringLiteral("T45_P"),
                 {{Op::Share, QStringLiteral("T40P04A"), {QStringLiteral("T40P02A"), QStringLiteral("T40P03A")}},
                  {Op::Share, QStringLiteral("T40P04B"), {QStringLiteral("T40P02B"), QStringLiteral("T40P03B")}},
                  Mark(QStringLiteral("T40_P"), y.cellsOf(QStringLiteral("T40"))),
                  {Op::Share, QStringLiteral("T41P03"), {QStringLiteral("T41P01"), QStringLiteral("T41P02")}},
                  Mark(QStringLiteral("T41_P"), y.cellsOf(QStringLiteral("T41"))),
                  {Op::Share, QStringLiteral("T42P05A"),
                   {QStringLiteral("T42P01A"), QStringLiteral("T42P02A"), QStringLiteral("T42P03A"), QStringLiteral("T42P04A")}},
                  {Op::Share, QStringLiteral("T42P05B"),
                   {QStringLiteral("T42P01B"), QStringLiteral("T42P02B"), QStringLiteral("T42P03B"), QStringLiteral("T42P04B")}},
                  Mark(QStringLiteral("T42_P"), y.cellsOf(QStringLiteral("T42"))),
                  {Op::MarkRows, QStringLiteral("T43_P"), {QStringLiteral("C")}}});
    QList<Step> line9{Sum(QStringLiteral("T50P903"), QStringLiteral("T50P103 T50P203 T50P303 T50P603 T50P703")),
                      Sum(QStringLiteral("T50P905"), QStringLiteral("T50P105 T50P205 T50P305 T50P605 T50P705 T50P805"))};
    for (const char *col : {"06", "08", "09", "11", "15", "17"}) {
        const QString c = QLatin1String(col);
        line9 += Sum(QStringLiteral("T50P9") + c, QStringLiteral("T50P1%1 T50P2%1 T50P3%1 T50P6%1").arg(c));
    }
    line9 += {Sum(QStringLiteral("T50P912"), QStringLiteral("T50P112")), Sum(QStringLiteral("T50P914"), QStringLiteral("T50P114")),
              Sum(QStringLiteral("T50P918"), QStringLiteral("T50P118 T50P218")),
              Sum(QStringLiteral("T50P920"), QStringLiteral("T50P120 T50P220")),
              Mark(QStringLiteral("T50_P"), y.cellsOf(QStringLiteral("T50")))};
    ReplaceRange(s, QStringLiteral("T50P703"), QStringLiteral("T50_P"), line9);
    ReplaceRange(s, QStringLiteral("T70P08"), QStringLiteral("T70_P"),
                 Settlements(QStringLiteral("T70"), QStringLiteral("7"), QStringLiteral("spaced")));
    QStringList t80 = y.cellsOf(QStringLiteral("T80"));
    t80.removeAll(QStringLiteral("T80P11B"));
    ReplaceStep(s, QStringLiteral("T80_P"), {Mark(QStringLiteral("T80_P"), t80)});
    return s;
}

// Fills the year in dependency order: columns first, then children, then the steps that read the
// columns, and the titles last.
Year make2015()
{
    Year y;
    y.year = 2015;
    y.name = QStringLiteral("A15FSS4");
    y.table = QStringLiteral("A15FSS4");
    // The title is the first 36 columns of 2014, taken by count, so a column added to that title
    // must be matched here.
    QList<Column> title = Year2014().columns.mid(0, 36);
    for (qsizetype i = 0; i < title.size(); ++i)
        if (title[i].name == QLatin1String("OKVED")) {
            // BUDJ goes directly after OKVED; were OKVED not among the 36, it would be left out
            // without any error.
            title.insert(i + 1, Column{QStringLiteral("BUDJ"), Kind::Text, 1});
            break;
        }
    // Lists the stored cells only. Calculated figures such as T20P15C, T40P04A and T50P903 are
    // absent, and a new entry cell must be added both here and in its table.
    y.columns = title + Columns(QStringLiteral(
        "T10P01:M T10P02N:M T10P02M1:M T10P02M2:M T10P02M3:M T10P03N:M T10P03M1:M T10P03M2:M T10P03M3:M "
        "T10P04:M T10P05N:M T10P05M1:M T10P05M2:M T10P05M3:M T10P06N:M T10P06M1:M T10P06M2:M T10P06M3:M "
        "T10P07:M T10P11:M T10P13:M T10P14:M T10P15N:M T10P15M1:M T10P15M2:M T10P15M3:M T10P16N:M "
        "T10P17:M T10P20:M T20P01A:I T20P01B:I T20P01C:M T20P01D:M T20P02A:I T20P02B:I T20P02C:M "
        "T20P02D:M T20P03A:I T20P03B:I T20P03C:M T20P04A:I T20P04B:I T20P04C:M T20P05A:I T20P05B:I "
        "T20P05C:M T20P05D:M T20P06A:I T20P06B:I T20P06C:M T20P06D:M T20P07B:I T20P07C:M T20P08B:I "
        "T20P08C:M T20P09A:I T20P09B:I T20P09C:M T20P09D:M T20P10A:I T20P10B:I T20P10C:M T20P10D:M "
        "T20P11A:I T20P11B:I T20P11C:M T20P11D:M T20P12B:I T20P12C:M T20P12D:M T20P13C:M T20P13D:M "
        "T20P14B:I T20P14C:M T20P14D:M T20P16C:M T20P16D:M T30P01N:M T30P01M1:M T30P01M2:M T30P01M3:M "
        "T30P02N:M T30P02M1:M T30P02M2:M T30P02M3:M T30P03N:M T30P03M1:M T30P03M2:M T30P03M3:M T30P05N:M "
        "T30P05M1:M T30P05M2:M T30P05M3:M T30P06N:M T30P06M1:M T30P06M2:M T30P06M3:M T30P07N:M "
        "T30P07M1:M T30P07M2:M T30P07M3:M T30P08N:M T30P08M1:M T30P08M2:M T30P08M3:M T40P01A:I T40P01B:I "
        "T40P02A:I T40P02B:I T40P03A:I T40P03B:I T40P05A:D T40P05B:T8 T41P01:I T41P02:I T42P01A:I "
        "T42P01B:I T42P02A:I T42P02B:I T42P03A:I T42P03B:I T42P04A:I T42P04B:I T50P106:S T50P107:I "
        "T50P108:F T50P109:S T50P110:I T50P111:F T50P112:S T50P113:I T50P114:F T50P115:S T50P116:I "
        "T50P117:F T50P118:S T50P119:I T50P120:F T50P206:S T50P207:I T50P208:F T50P209:S T50P210:I "
        "T50P211:F T50P215:S T50P216:I T50P217:F T50P218:S T50P219:I T50P220:F T50P306:S T50P309:S "
        "T50P315:S T50P406:S T50P407:I T50P408:F T50P409:S T50P410:I T50P411:F T50P415:S T50P416:I "
        "T50P417:F T50P506:S T50P507:I T50P508:F T50P509:S T50P510:I T50P511:F T50P515:S T50P516:I "
        "T50P517:F T50P606:S T50P607:I T50P608:F T50P609:S T50P610:I T50P611:F T50P615:S T50P616:I "
        "T50P617:F T50P703:S T50P704:I T50P705:F T50P805:F T60P03N:M T60P03M1:M T60P03M2:M T60P03M3:M "
        "T60P04N:M T60P04M1:M T60P04M2:M T60P04M3:M T60P05N:M T60P05M1:M T60P05M2:M T60P05M3:M T60P06:R "
        "T60P07:S T60P08:D T60P09:S T70P01:M T70P011:M T70P02N:M T70P02M1:M T70P02M2:M T70P02M3:M "
        "T70P03:M T70P04:M T70P05:M T70P06:M T70P07:M T70P11:M T70P13:M T70P14:M T70P141:M T70P15N:M "
        "T70P15M1:M T70P15M2:M T70P15M3:M T70P16N:M T70P17:M T70P20:M T80P01A:I T80P01B:M T80P02A:I "
        "T80P02B:M T80P03A:I T80P03B:M T80P04A:I T80P04B:M T80P05A:I T80P05B:M T80P06A:I T80P06B:M "
        "T80P07A:I T80P07B:M T80P08A:I T80P08B:M T80P09B:M T80P11B:M T90P01:I T90P02:I T90P03:I T90P05:I "
        "TA0P13:I TA0P14:I TA0P15:I TA0P16:I TA0P27:I TA0P28:I"));
    // The orders are taken as the first 2014 child and differ only in table name. Child C is
    // looked up and dereferenced at once, so 2014 must have one.
    const Child orders = Year2014().children[0];
    y.children = {
        {orders.role, QStringLiteral("A15FSS4A"), orders.key, orders.columns, ChildCalc::Orders},
        {QStringLiteral("B"), QStringLiteral("A15FSS4B"), QStringLiteral("NMB"),
         Columns(QStringLiteral("NMB:I NMR:I INS:I FM:T40 IM:T40 OT:T40 INN:T12 NST:T14 GRA:T3")), ChildCalc::Persons2015},
        {QStringLiteral("C"), QStringLiteral("A15FSS4C"), QStringLiteral("NMC"), Year2014().child(QStringLiteral("C"))->columns,
         ChildCalc::Patents},
    };
    // Must follow the assignment of y.columns: steps2015 asks y.cellsOf() for the cells behind
    // each mark, and on an empty year it would find none.
    y.steps = steps2015(y);
    const QString p = QStringLiteral("Расчет условий на право применения тарифа, установленного ");
    QList<ListRow> t = Year2014().titles;
    // With 2014's 4.2 to 4.5 moved down to 4 to 4.3, codes 44 and 45 fall away. Rows 40 to 43 stay
    // in place and only get new texts; no row is added, so a code lacking in 2014 would stay
    // without a title.
    t.removeIf([](const ListRow &r) { return r.raz == QLatin1String("44") || r.raz == QLatin1String("45"); });
    for (ListRow &r : t) {
        if (r.raz == QLatin1String("31"))
            r.title = QStringLiteral("  3.1 Сведения об иностранных гражданах и лицах без гражданства");
        else if (r.raz == QLatin1String("40"))
            r.title = QStringLiteral("  4    ") + p + QStringLiteral("п.6 ч.1 ст.58 №212-ФЗ");
        else if (r.raz == QLatin1String("41"))
            r.title = QStringLiteral("  4.1 ") + p + QStringLiteral("п.8 ч.1 ст.58 №212-ФЗ");
        else if (r.raz == QLatin1String("42"))
            r.title = QStringLiteral("  4.2 ") + p + QStringLiteral("п.11 ч.1 ст.58 №212-ФЗ");
        else if (r.raz == QLatin1String("43"))
            r.title = QStringLiteral("  4.3 Сведения, необходимые для применения тарифа, установленного п.14 ч.1 ст.58 №212-ФЗ");
    }
    y.titles = t;
    return y;
}

}

// Built on the first call and kept for the rest of the run, so callers may hold the reference.
const Year &Year2015()
{
    static const Year y = make2015();
    return y;
}

}
