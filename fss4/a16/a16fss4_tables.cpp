// The tables of the 2016 4-FSS form (also every later year): the 2015 tables with
// table 2's line 3 and line 14 changed, table 5 without row group 6, table 6 a column
// table with the base for the contributions; from period 17203 table 2 (the former 7)
// has lines 1.1 and 14.1.
#include "fss4/fss_tables.h"

namespace fss {

namespace {

// Builds the description from nothing instead of patching the 2015 one. Tables2016 puts it in the
// place of the inherited entry with code 60, so no line, column or tab order of that older entry
// survives.
TableDesc table2016_6()
{
    TableDesc t{QStringLiteral("60"), QStringLiteral("TA16FSS4_60_bk")};
    TableBlock b;
    b.labelCaption = QStringLiteral("Наименование показателя");
    // M2 and M3 pass null strings for the first two heading levels so that their month captions
    // stay on the third level, beside "1 месяц" of M1.
    b.columns = {Col(QStringLiteral("N"), {QStringLiteral("Всего на начало"), QStringLiteral("отчетного периода")}, QStringLiteral("3")),
                 Col(QStringLiteral("G"), {QStringLiteral("Всего с начала"), QStringLiteral("расчетного периода")}, QStringLiteral("4")),
                 Col(QStringLiteral("M1"), {QStringLiteral("В том числе за последние"), QStringLiteral("три месяца отчетного периода"),
                                            QStringLiteral("1 месяц")}, QStringLiteral("5")),
                 Col(QStringLiteral("M2"), {QString(), QString(), QStringLiteral("2 месяц")}, QStringLiteral("6")),
                 Col(QStringLiteral("M3"), {QString(), QString(), QStringLiteral("3 месяц")}, QStringLiteral("7"))};
    // QString::arg replaces every %1 at once, so year("T60P03") gives N=T60P03N, G=T60P03G,
    // M1=T60P03M1 and so on.
    auto year = [](const char *f) {
        return QStringLiteral("N=%1N:11.2 G=%1G:11.2c M1=%1M1:11.2 M2=%1M2:11.2 M3=%1M3:11.2").arg(QLatin1String(f));
    };
    const QString law = QStringLiteral("Федерального закона от 24 июля 1998 г. № 125-ФЗ");
    b.lines = {Line(QStringLiteral("1"), {QStringLiteral("Суммы выплат и иных вознаграждений, начисленных в пользу физических лиц"),
                                          QStringLiteral("в соответствии со статьей 20.1 ") + law}, year("T60P03")),
               Line(QStringLiteral("2"), {QStringLiteral("Суммы, не подлежащие обложению страховыми взносами в соответствии"),
                                          QStringLiteral("со статьей 20.2 ") + law}, year("T60P05")),
               Line(QStringLiteral("3"), {QStringLiteral("Итого база для начисления страховых взносов (стр. 1 - стр. 2)")},
                    QStringLiteral("G=T60ITGG:11.2c M1=T60ITGM1:11.2c M2=T60ITGM2:11.2c M3=T60ITGM3:11.2c")),
               Line(QStringLiteral("4"), {QStringLiteral("из них: сумма выплат в пользу работающих инвалидов")}, year("T60P04")),
               Line(QStringLiteral("5"), {QStringLiteral("Размер страхового тарифа в соответствии с классом профессионального"),
                                          QStringLiteral("риска (%)")}, QStringLiteral("N=T60P06:4.1")),
               Line(QStringLiteral("6"), {QStringLiteral("Скидка к страховому тарифу (%)")}, QStringLiteral("N=T60P07:2.0")),
               Line(QStringLiteral("7"), {QStringLiteral("Надбавка к страховому тарифу (%)")}, QStringLiteral("N=T60P09:2.0")),
               Line(QStringLiteral("8"), {QStringLiteral("Дата установления надбавки")}, QStringLiteral("N=T60P08:date")),
               Line(QStringLiteral("9"), {QStringLiteral("Размер страхового тарифа с учетом скидки (надбавки) (%)")},
                    QStringLiteral("N=T60P10:5.2c"))};
    t.blocks = {b};
    PartLines(t, {QStringLiteral("4")}, QStringLiteral("3"));
    return t;
}

}

// Edits its own copy, so the 2015 list stays as it was. Tables are picked by code; those not named
// in the loop change in nothing but the class prefix.
QList<TableDesc> Tables2016()
{
    QList<TableDesc> t = Tables2015();
    RenameClasses(t, QStringLiteral("TA15FSS4_"), QStringLiteral("TA16FSS4_"));
    for (TableDesc &d : t) {
        if (d.code == QLatin1String("20")) {
            TableLine *l3 = d.line(QStringLiteral("3"));
            l3->label = {QStringLiteral("Пособия по временной нетрудоспособности иностранным гражданам и лицам"),
                         QStringLiteral("без гражданства, кроме граждан ЕАЭС")};
            // Only the D cell goes; the line keeps its other columns. The 2016 year description
            // leaves T20P14D out of the T20_P mark to match.
            d.line(QStringLiteral("14"))->cells.removeIf([](const TableCell &c) { return c.column == QLatin1String("D"); });
        } else if (d.code == QLatin1String("50")) {
            // Row group 6 is gone: groups 7, 8, 9 are shown as rows 6, 7, 8 under
            // their own field names.
            for (TableBlock &b : d.blocks) {
                // Positions count from 0, so index 5 is the old row 6. Once it is removed, the old
                // rows 7, 8 and 9 stand at 5, 6 and 7, which is what the next lines rely on. Each
                // block must therefore still hold its nine leading lines here.
                b.lines.removeAt(5);
                b.lines[5].code = QStringLiteral("6");
                b.lines[6].code = QStringLiteral("7");
                b.lines[7].code = QStringLiteral("8");
                // The 6 and 7 in this label are the new row numbers, whose fields are still T50P7
                // and T50P8 with a column number.
                b.lines[7].label = {QStringLiteral("Всего (стр. 1-3, 6, 7)")};
                // Comes after the edits by index, since dropping lines without cells shifts the
                // positions.
                if (b.codesOnly)
                    b.lines.removeIf([](const TableLine &l) { return l.cells.isEmpty(); });
            }
            // Worked out once all blocks are changed, so that it is built from the rows that
            // remain.
            d.tabOrder = Table5Order(d);
        } else if (d.code == QLatin1String("60")) {
            d = table2016_6();
        }
    }
    return t;
}

// Starts from the finished 2016 table and keeps its code 70; only the class name and two added
// lines differ. The first block is the left side and the second the right.
TableDesc Table2017_70()
{
    TableDesc d;
    for (const TableDesc &t : Tables2016())
        if (t.code == QLatin1String("70"))
            d = t;
    d.cls = QStringLiteral("TA17FSS4_70_bk");
    QList<TableLine> &left = d.blocks[0].lines;
    left.insert(1, Line(QStringLiteral("1.1"), {QStringLiteral("Задолженность за реорганизованным"),
                                                QStringLiteral("страхователем и (или) снятым с учета"),
                                                QStringLiteral("обособленным подразделением ЮЛ")},
                        QStringLiteral("S=T70P011:11.2")));
    QList<TableLine> &right = d.blocks[1].lines;
    for (qsizetype i = 0; i < right.size(); ++i)
        if (right[i].code == QLatin1String("14")) {
            right.insert(i + 1, Line(QStringLiteral("14.1"), {QStringLiteral("Задолженность за территориальным органом"),
                                                              QStringLiteral("Фонда страхователю и (или) снятому с учета"),
                                                              QStringLiteral("обособленному подразделению ЮЛ")},
                                     QStringLiteral("S=T70P141:11.2")));
            break;
        }
    return d;
}

}
