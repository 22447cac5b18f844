// The 4-FSS form of 2016, also every later year: the 2015 form plus its differences.
// Table 6.1 (organisations receiving leased workers), table 6's base for the
// contributions, table 5's line 6 out of every total, table 7's lines 1.1 and 14.1 in
// lines 8 and 18, table 2's cell 14 of column 4 unmarked; 2017 only renumbers the
// list of tables.
#include "fss4/fss_year.h"

namespace fss {

namespace {

// Copies the 2015 description and changes only what differs. Calculation steps are addressed by
// the name of the field or mark they fill, and one old step may give way to several new ones, so
// the names used here must match those of the 2015 list.
Year make2016()
{
    Year y = Year2015();
    y.year = 2016;
    y.name = QStringLiteral("A16FSS4");
    // The rows live in A15FSS4D although the form is that of 2016. "D" is the name by which the
    // T61_P step below refers to them.
    y.children.append({QStringLiteral("D"), QStringLiteral("A15FSS4D"), QStringLiteral("NMD"),
                       Columns(QStringLiteral("NMD:I NMR:I RFSS:T10 INN:T12 OKVED:T8 T61P05:I T61P06:M T61P07:M T61P08:M "
                                              "T61P09:M T61P10:M T61P11:M T61P12:M T61P13:M T61P14:F T61P15:F")),
                       ChildCalc::Leased});
    QList<Step> &s = y.steps;
    QStringList t20 = y.cellsOf(QStringLiteral("T20"));
    // A value standing in T20P14D must not mark table 2 as filled, since the 2016 table does not
    // show that cell.
    t20.removeAll(QStringLiteral("T20P14D"));
    ReplaceStep(s, QStringLiteral("T20_P"), {Mark(QStringLiteral("T20_P"), t20)});
    // Table 5: line 6 is 0 and counts in no total and no mark.
    RemoveSteps(s, {QStringLiteral("T50P603"), QStringLiteral("T50P604")});
    // The old steps for T50P603 and T50P604 are removed before this, not after: a later removal by
    // name would also take out the new zeroing steps.
    ReplaceStep(s, QStringLiteral("T50P605"), {{Op::Zero, QStringLiteral("T50P603"), {QStringLiteral("I")}},
                                               {Op::Zero, QStringLiteral("T50P604"), {QStringLiteral("I")}},
                                               {Op::Zero, QStringLiteral("T50P605"), {}}});
    // Group 7 counts in this column but group 8 does not; T50P905 below takes in both.
    ReplaceStep(s, QStringLiteral("T50P903"), {Sum(QStringLiteral("T50P903"), QStringLiteral("T50P103 T50P203 T50P303 T50P703"))});
    ReplaceStep(s, QStringLiteral("T50P905"), {Sum(QStringLiteral("T50P905"), QStringLiteral("T50P105 T50P205 T50P305 T50P705 T50P805"))});
    // In these columns only groups 1 to 3 count. For "06" the step becomes T50P906 = T50P106 +
    // T50P206 + T50P306.
    for (const char *col : {"06", "08", "09", "11", "15", "17"}) {
        const QString c = QLatin1String(col);
        ReplaceStep(s, QStringLiteral("T50P9") + c, {Sum(QStringLiteral("T50P9") + c, QStringLiteral("T50P1%1 T50P2%1 T50P3%1").arg(c))});
    }
    QStringList t50 = y.cellsOf(QStringLiteral("T50"));
    // The group digit comes before the column, so the prefix catches T50P603 to T50P605 but leaves
    // T50P106, where 06 is the column.
    t50.removeIf([](const QString &c) { return c.startsWith(QLatin1String("T50P6")); });
    ReplaceStep(s, QStringLiteral("T50_P"), {Mark(QStringLiteral("T50_P"), t50)});
    // Table 6: the year to date of lines 3 to 5 and the base for the contributions.
    RemoveSteps(s, {QStringLiteral("T60P03KV"), QStringLiteral("T60P03G"), QStringLiteral("T60P04KV"), QStringLiteral("T60P04G"),
                    QStringLiteral("T60P05KV")});
    // The year-to-date steps of T60P03 and T60P05 stand before T60ITGG, which reads their G
    // fields. With T60P03G 900 and T60P05G 150 the base is 750. T60P04 comes last because no total
    // here uses it.
    ReplaceStep(s, QStringLiteral("T60P05G"),
                {YearToDate(QStringLiteral("T60P03")), YearToDate(QStringLiteral("T60P05")),
                 Sum(QStringLiteral("T60ITGG"), QStringLiteral("T60P03G -T60P05G")),
                 Sum(QStringLiteral("T60ITGM1"), QStringLiteral("T60P03M1 -T60P05M1")),
                 Sum(QStringLiteral("T60ITGM2"), QStringLiteral("T60P03M2 -T60P05M2")),
                 Sum(QStringLiteral("T60ITGM3"), QStringLiteral("T60P03M3 -T60P05M3")), YearToDate(QStringLiteral("T60P04"))});
    InsertAfter(s, QStringLiteral("T60_P"), {{Op::MarkRows, QStringLiteral("T61_P"), {QStringLiteral("D")}}});
    // Table 7: lines 1.1 and 14.1 (the 2017 editor's) count in lines 8 and 18.
    ReplaceStep(s, QStringLiteral("T70P08"), {Sum(QStringLiteral("T70P08"), QStringLiteral("T70P01 T70P011 T70P02 T70P03 T70P04 T70P05 T70P06 T70P07"))});
    // T70P141 is a term of its own, while T70P13 and T70P14 are not terms. With T70P12 100,
    // T70P141 20, T70P15 30 and the rest 0 the line gives 150.
    ReplaceStep(s, QStringLiteral("T70P18"), {Sum(QStringLiteral("T70P18"), QStringLiteral("T70P12 T70P141 T70P15 T70P16 T70P17"))});

    // These texts serve both lists of tables, which number the same table differently: insurance
    // is 6 in 2016 and 1 from 2017.
    const QString insurance = QStringLiteral("Расчет базы для начисления страховых взносов по ОСС от НСиПЗ");
    const QString leased = QStringLiteral("Сведения, необходимые для исчисления страховых взносов страхователями, указанными п.2 ст.22 №125-ФЗ");
    const QString a0 = QStringLiteral("Сведения о результатах специальной оценки условий труда и медицинских осмотрах работников");
    for (ListRow &r : y.titles) {
        if (r.raz == QLatin1String("60"))
            r.title = QStringLiteral("  6.   ") + insurance;
        else if (r.raz == QLatin1String("A0"))
            r.title = QStringLiteral("10.   ") + a0;
    }
    // The insertion is kept out of the range loop above, because it can move the list's storage
    // under that loop's iterators.
    for (qsizetype i = 0; i < y.titles.size(); ++i)
        if (y.titles[i].raz == QLatin1String("60")) {
            y.titles.insert(i + 1, {QStringLiteral("61"), QStringLiteral("  6.1 ") + leased, QStringLiteral("T61_P")});
            break;
        }
    // 2017: only the accident insurance tables, numbered from 1.
    y.laterFrom = 17000;
    // The rows keep their codes and marks, so the table shown as 1 is still addressed as 60.
    // laterFrom is a period code with the year in its thousands: 17203 / 1000 is 17.
    y.laterTitles = {
        {QStringLiteral("60"), QStringLiteral("  1.   ") + insurance, QStringLiteral("T60_P")},
        {QStringLiteral("61"), QStringLiteral("  1.1 ") + leased, QStringLiteral("T61_P")},
        {QStringLiteral("70"), QStringLiteral("  2.   Расчеты по ОСС от НСиПЗ"), QStringLiteral("T70_P")},
        {QStringLiteral("80"), QStringLiteral("  3.   Расходы по ОСС от НСиПЗ"), QStringLiteral("T80_P")},
        {QStringLiteral("90"), QStringLiteral("  4.   Численность пострадавших (застрахованных) в связи со страховыми случаями"), QStringLiteral("T90_P")},
        {QStringLiteral("A0"), QStringLiteral("  5.   ") + a0, QStringLiteral("TA0_P")},
    };
    return y;
}

}

// Built on the first call and kept until the program ends, so the reference given to the data
// module stays valid.
const Year &Year2016()
{
    static const Year y = make2016();
    return y;
}

}
