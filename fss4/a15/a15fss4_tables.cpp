// The tables of the 2015 4-FSS form: the 2014 tables renumbered (tables 4, 4.1, 4.2 are
// 2014's 4.2, 4.3, 4.4 under the new column names), table 2 of sixteen lines, table 3
// with its new lines, table 5 of nine row groups, table 7 settled as table 1, table 8
// with line 11.
#include "fss4/fss_tables.h"

namespace fss {

namespace {

// Describes table 2 as one block of sixteen lines and four columns. Which cells a line has is
// decided by the letters passed to the cells lambda, and those names must agree with the T20
// columns in the year's record. The calls after the block is stored declare which lines and
// columns are parts of others.
TableDesc table2015_2()
{
    TableDesc t{QStringLiteral("20"), QStringLiteral("TA15FSS4_20_bk")};
    TableBlock b;
    b.heading = {QStringLiteral("ВЫПЛАТА ПОСОБИЙ")};
    b.labelCaption = QStringLiteral("Наименование статей расходов");
    b.leadColumns = 1;
    b.columns = {Col(QStringLiteral("A"), {}),
                 Col(QStringLiteral("B"), {QStringLiteral("К-во дней,"), QStringLiteral("выпл, пособ")}, QStringLiteral("3")),
                 Col(QStringLiteral("C"), {QStringLiteral("Расходы"), QStringLiteral("всего")}, QStringLiteral("4")),
                 Col(QStringLiteral("D"), {QStringLiteral("Расходы"), QStringLiteral("в т.ч. за счет ФБ")}, QStringLiteral("5"))};
    // Builds a line's cell list, one entry per letter: cells("01", "AC") gives "A=T20P01A:6.0
    // C=T20P01C:9.2 ", and with computed set the last would end in 9.2c. Columns A and B hold
    // counts and so get 6.0, the others are sums of money and get 9.2. The four-argument arg()
    // fills every marker in one pass, so inserted text is not scanned for markers again.
    auto cells = [](const char *n, const char *letters, bool computed = false) {
        QString s;
        for (const char *p = letters; *p; ++p) {
            const QString col = QString(QLatin1Char(*p));
            const char *kind = (*p == 'A' || *p == 'B') ? "6.0" : "9.2";
            s += QStringLiteral("%1=T20P%2%1:%3%4 ").arg(col, QLatin1String(n), QLatin1String(kind),
                                                       computed ? QStringLiteral("c") : QString());
        }
        return s;
    };
    b.lines = {
        Line(QStringLiteral("1"), {QStringLiteral("Пособия по временной нетрудоспособности (без учета иностранных граждан"),
                                   QStringLiteral("и лиц без гражданства, кроме граждан ЕАЭС)")}, cells("01", "ABCD")),
        Line(QStringLiteral("2"), {QStringLiteral("из них: по внешнему совместительству")}, cells("02", "ABCD")),
        Line(QStringLiteral("3"), {QStringLiteral("Пособия по временной нетрудоспособности иностранным гражданам и лицам"),
                                   QStringLiteral("без гражданства")}, cells("03", "ABC")),
        Line(QStringLiteral("4"), {QStringLiteral("из них: по внешнему совместительству")}, cells("04", "ABC")),
        Line(QStringLiteral("5"), {QStringLiteral("По беременности и родам")}, cells("05", "ABCD")),
        Line(QStringLiteral("6"), {QStringLiteral("из них: по внешнему совместительству")}, cells("06", "ABCD")),
        Line(QStringLiteral("7"), {QStringLiteral("Единовременное пособие женщинам, вставшим на учет в медицинских"),
                                   QStringLiteral("организациях в ранние сроки беременности")}, cells("07", "BC")),
        Line(QStringLiteral("8"), {QStringLiteral("Единовременное пособие при рождении ребенка")}, cells("08", "BC")),
        Line(QStringLiteral("9"), {QStringLiteral("Ежемесячное пособие по уходу за ребенком")}, cells("09", "ABCD")),
        Line(QStringLiteral("10"), {QStringLiteral("в том числе: по уходу за первым ребенком")}, cells("10", "ABCD")),
        Line(QStringLiteral("11"), {QStringLiteral("по уходу за вторым и последующими детьми")}, cells("11", "ABCD")),
        Line(QStringLiteral("12"), {QStringLiteral("Оплата дополнительных выходных дней для ухода за детьми-инвалидами")},
             cells("12", "BCD")),
        Line(QStringLiteral("13"), {QStringLiteral("Страховые взносы в государственные внебюджетные фонды, начисленные на"),
                                    QStringLiteral("оплату дополнительных выходных дней для ухода за детьми-инвалидами")},
             cells("13", "CD")),
        Line(QStringLiteral("14"), {QStringLiteral("Социальное пособие на погребение или возмещение стоимости"),
                                    QStringLiteral("гарантированного перечня услуг по погребению")}, cells("14", "BCD")),
        Line(QStringLiteral("15"), {QStringLiteral("ИТОГО (сумма строк 1 + 3 + 5 + 7 + 8 + 9 + 12 + 13 + 14)")}, cells("15", "CD", true)),
        Line(QStringLiteral("16"), {QStringLiteral("Справочно: начисленные и невыплаченные пособия")}, cells("16", "CD"))};
    NoteCells(b, QStringLiteral("A"), {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                                       QStringLiteral("5"), QStringLiteral("6")}, QStringLiteral("число случаев"));
    NoteCells(b, QStringLiteral("A"), {QStringLiteral("9"), QStringLiteral("10"), QStringLiteral("11")},
              QStringLiteral("кол-во получателей"));
    t.blocks = {b};
    PartLines(t, {QStringLiteral("2")}, QStringLiteral("1"));
    PartLines(t, {QStringLiteral("4")}, QStringLiteral("3"));
    PartLines(t, {QStringLiteral("6")}, QStringLiteral("5"));
    PartLines(t, {QStringLiteral("10"), QStringLiteral("11")}, QStringLiteral("9"));
    // Column D is the share of C paid from the federal budget, not an amount on top of it.
    PartColumns(t, {QStringLiteral("D")}, QStringLiteral("C"));
    return t;
}

// Rewrites four labels of table 3 in place and leaves the cells of those lines as they were in
// 2014. The lines are found by position, not by number: index 4 is the fifth line, so the first
// block must hold at least eight lines, and inserting one earlier would put the texts on the wrong
// lines.
void table3Lines(TableDesc &t)
{
    QList<TableLine> &l = t.blocks[0].lines;
    l[4].label = {QStringLiteral("из них: сумма выплат и иных вознаграждений, производимых аптечными организациями"),
                  QStringLiteral("и ИП, имеющими лицензию на фармацевтическую деятельность, физическим лицам,"),
                  QStringLiteral("которые в соответствии с ФЗ от 21.11.2011 № 323-ФЗ, имеют право на занятие"),
                  QStringLiteral("фармацевтической деятельностью или допущены к ее осуществлению")};
    l[5].label = {QStringLiteral("сумма выплат и иных вознаграждений членам экипажей судов, зарегистрированных"),
                  QStringLiteral("в Российском международном реестре судов, за исполнение трудовых"),
                  QStringLiteral("обязанностей члена экипажа судна")};
    l[6].label = {QStringLiteral("сумма выплат и иных вознаграждений, начисленных в пользу физических лиц, занятых"),
                  QStringLiteral("в виде экономической деятельности, указанном в патенте за исключением ИП,"),
                  QStringLiteral("осуществляющих виды предпринимательской деятельности, указанные в пп.19, 45 - 47"),
                  QStringLiteral("п.2 ст.346.43 Налогового кодекса Российской Федерации")};
    l[7].label = {QStringLiteral("сумма выплат и иных вознаграждений начисленных в пользу иностранных граждан и"),
                  QStringLiteral("лиц без гражданства, временно пребывающих в РФ, кроме лиц, являющихся гражданами"),
                  QStringLiteral("государств-членов ЕАЭС")};
}

// Describes table 5, whose columns 03 to 20 are too many for one row and are split into two blocks
// over the same nine lines.
TableDesc table2015_5()
{
    TableDesc t{QStringLiteral("50"), QStringLiteral("TA15FSS4_50_bk")};
    const QList<QPair<QString, QStringList>> lines{
        {QStringLiteral("1"), {QStringLiteral("Пособие по временной нетрудоспособности")}},
        {QStringLiteral("2"), {QStringLiteral("Пособие по беременности и родам")}},
        {QStringLiteral("3"), {QStringLiteral("Ежемесячное по уходу за ребенком, всего")}},
        {QStringLiteral("4"), {QStringLiteral("по уходу за первым ребенком")}},
        {QStringLiteral("5"), {QStringLiteral("по уходу за 2-м и последующими детьми")}},
        {QStringLiteral("6"), {QStringLiteral("Социальное пособие на погребение")}},
        {QStringLiteral("7"), {QStringLiteral("Оплата доп выходных дней для ухода за детьми-инвалидами")}},
        {QStringLiteral("8"), {QStringLiteral("Страховые взносы в государственные внебюджетные фонды, начисленные на оплату"),
                               QStringLiteral("дополнительных выходных дней для ухода за детьми-инвалидами")}},
        {QStringLiteral("9"), {QStringLiteral("Всего (стр. 1-3, 6-8)")}}};
    // Each number is the first of a group of three columns, in the A, B, C order of the heading:
    // 06 stands for 06 recipients, 07 days or payments, 08 expenses. The upper block thus runs
    // from 03 to 11 and the lower from 12 to 20.
    const QStringList upper{QStringLiteral("03"), QStringLiteral("06"), QStringLiteral("09")};
    const QStringList lower{QStringLiteral("12"), QStringLiteral("15"), QStringLiteral("18")};
    // Each string belongs to the line at the same position in lines, and each of its letters to
    // one column group. The letters agree with what the year's record stores: E has all three
    // columns (T50P106, T50P107, T50P108), a only the first (T50P306), 5 only the third (T50P805),
    // while C, t and a dash have none. A change here needs the matching change in the column list
    // of the year.
    TableBlock top{Table5Columns(upper, {QStringLiteral("Всего"), QStringLiteral("Чернобыльская АЭС"), QStringLiteral("ПО")}),
                   Table5Lines(lines, {QStringLiteral("CEE"), QStringLiteral("CEE"), QStringLiteral("Caa"), QStringLiteral("CEE"),
                                       QStringLiteral("CEE"), QStringLiteral("CEE"), QStringLiteral("E--"), QStringLiteral("5--"),
                                       QStringLiteral("ttt")}, upper),
                   {}, false};
    // The band starts at 06, so the overall total in columns 03 to 05 stays outside "В том числе";
    // in the lower block it covers all nine columns.
    top.bands = {{QStringLiteral("06"), QStringLiteral("11"), QStringLiteral("В том числе")}};
    TableBlock bottom{Table5Columns(lower, {QStringLiteral("Семипалатинский полигон"), QStringLiteral("подразделения особого риска"),
                                            QStringLiteral("доп.выплаты в соотв. с 255-ФЗ от 29.12.2006г.")}),
                      Table5Lines(lines, {QStringLiteral("EEE"), QStringLiteral("-EE"), QStringLiteral("-a-"), QStringLiteral("-E-"),
                                          QStringLiteral("-E-"), QStringLiteral("-E-"), QStringLiteral("---"), QStringLiteral("---"),
                                          QStringLiteral("ttt")}, lower),
                      {}, true};
    bottom.bands = {{QStringLiteral("12"), QStringLiteral("20"), QStringLiteral("В том числе")}};
    t.blocks = {top, bottom};
    t.heading = {QStringLiteral("A - число получателей B - кол-во дней, выплат, пособий C - расходы (сумма)")};
    // The order is worked out from the table itself, so both blocks must be in place first.
    t.tabOrder = Table5Order(t);
    PartLines(t, {QStringLiteral("4"), QStringLiteral("5")}, QStringLiteral("3"));
    return t;
}

TableDesc table2015_7()
{
    const QStringList spent{QStringLiteral("Расходы по"), QStringLiteral("обязатель-"), QStringLiteral("ному"),
                            QStringLiteral("социальному"), QStringLiteral("страхованию")};
    // The letter after each label agrees with the year's record: E lines are stored as one cell
    // (T70P11), C lines are not stored (T70P12), the M line is stored as a total and three months
    // (T70P15N, T70P15M1 to T70P15M3), and of the P line only T70P16N is stored.
    TableDesc t = Settlements(
        QStringLiteral("TA15FSS4_70_bk"), QStringLiteral("70"), QStringLiteral("T70"),
        Table7Head() + QList<SettlementLine>{
         {"10", {QStringLiteral("в том числе за счет превышения расходов")}, 'C'},
         {"11", {QStringLiteral("за счет переплаты страховых взносов")}, 'E'},
         {"12", {QStringLiteral("Задолженность за территориальным органом"), QStringLiteral("Фонда на начало РП")}, 'C'},
         {"13", {QStringLiteral("в том числе за счет превышения расходов")}, 'E'},
         {"14", {QStringLiteral("за счет переплаты страховых взносов")}, 'E'},
         {"15", spent, 'M'},
         {"16", {QStringLiteral("Уплачено"), QStringLiteral("страховых"), QStringLiteral("взносов")}, 'P'},
         {"17", {QStringLiteral("Списанная сумма задолженности страхователя")}, 'E'},
         {"18", {QStringLiteral("Всего (сумма строк 12+15+16+17)")}, 'C'},
         {"19", {QStringLiteral("Задолженность за страхователем на конец ОП")}, 'C'},
         {"20", {QStringLiteral("в том числе недоимка")}, 'E'}},
        11, 11, 11, QStringLiteral("7"), QStringLiteral("за послед 3 мес ОП"));
    // As table 1: lines 10 and 11 break line 9 down, 13 and 14 line 12 (their sum), 20
    // line 19.
    PartLines(t, {QStringLiteral("11")}, QStringLiteral("9"));
    PartLines(t, {QStringLiteral("20")}, QStringLiteral("19"));
    return t;
}

}

// Assembles the form's tables in order, from edited copies of the 2014 descriptions and the three
// built above. Tables 3.1 and 4.3 get no entry here, as their rows are kept as child tables of the
// year.
QList<TableDesc> Tables2015()
{
    const QList<TableDesc> y2014 = Tables2014();
    // Finds a 2014 table by its code and returns a copy, so the edits below leave y2014 alone. An
    // unknown code gives an empty TableDesc instead of an error, so the codes asked for must
    // exist, above all where blocks[0] is used afterwards.
    auto of = [&y2014](const char *code) {
        for (const TableDesc &d : y2014)
            if (d.code == QLatin1String(code))
                return d;
        return TableDesc{};
    };
    TableDesc t1 = of("10");
    t1.ordersHeading = QStringLiteral("в послед 3 мес ОП");
    TableDesc t3 = of("30");
    table3Lines(t3);
    TableDesc t4 = of("42"), t41 = of("43"), t42 = of("44");
    // The old and new numbers overlap: T42 is the source for table 4 and the target for table 4.2.
    // This works because each rename acts on its own copy; on one shared table T44 turned into T42
    // could be mixed up with the old T42.
    RenameCells(t4, QStringLiteral("T42"), QStringLiteral("T40"));
    RenameCells(t41, QStringLiteral("T43"), QStringLiteral("T41"));
    RenameCells(t42, QStringLiteral("T44"), QStringLiteral("T42"));
    t4.code = QStringLiteral("40");
    t41.code = QStringLiteral("41");
    t42.code = QStringLiteral("42");
    // The 2014 prefix is kept on purpose, since RenameClasses at the end turns it into TA15FSS4_
    // for the whole list. The tables built above already carry the 2015 prefix.
    t4.cls = QStringLiteral("TA14FSS4_40_bk");
    t41.cls = QStringLiteral("TA14FSS4_41_bk");
    t42.cls = QStringLiteral("TA14FSS4_42_bk");
    TableDesc t8 = of("80");
    // The added line has a B cell only; the same name, T80P11B, must stand in the year's columns
    // for it to be stored.
    t8.blocks[0].lines.append(Line(QStringLiteral("11"), {QStringLiteral("Справочно: начисленные и невыплаченные пособия")},
                                   QStringLiteral("B=T80P11B:11.2")));
    TableDesc t10 = of("A0");
    t10.blocks[0].columns[0].caption = {QStringLiteral("Общее количество рабочих мест плательщика страховых взносов (страхователя)")};
    QList<TableDesc> t{t1, table2015_2(), t3, t4, t41, t42, table2015_5(), of("60"), table2015_7(), t8, of("90"), t10};
    RenameClasses(t, QStringLiteral("TA14FSS4_"), QStringLiteral("TA15FSS4_"));
    return t;
}

}
