// The tables of the 2014 4-FSS form as the form draws them: lines, labels, column
// captions and cells in tab order.
#include "fss4/fss_tables.h"

namespace fss {

namespace {

using S = QStringList;

TableDesc table1()
{
    // The lines marked 'M' and 'P' have labels cut into short pieces, one string a row; those
    // marked 'E', 'C' or '-' run wider. Words are hyphenated by hand, so a changed text must be
    // broken anew.
    const S paid{QStringLiteral("Уплачено"), QStringLiteral("страховых"), QStringLiteral("взносов")};
    const S spent{QStringLiteral("Расходы"), QStringLiteral("на цели"), QStringLiteral("обязательн."), QStringLiteral("социального"),
                  QStringLiteral("страхования")};
    // Class name, table code and field prefix come first. Tables2012() renames by the beginning
    // "TA14FSS4_", so the class name has to keep it.
    TableDesc t = Settlements(
        QStringLiteral("TA14FSS4_10_bk"), QStringLiteral("10"), QStringLiteral("T10"),
        {{"1", {QStringLiteral("Задолженность за страхователем на начало РП")}, 'E'},
         {"2", {QStringLiteral("Начислено"), QStringLiteral("к уплате"), QStringLiteral("страховых"), QStringLiteral("взносов")}, 'M'},
         {"3", {QStringLiteral("Начислено"), QStringLiteral("страховых"), QStringLiteral("взносов по"), QStringLiteral("актам"),
                QStringLiteral("проверок")}, 'M'},
         {"4", {QStringLiteral("Начислено страховых взносов страхователем"), QStringLiteral("за прошлые РП")}, '-'},
         {"5", {QStringLiteral("Не принято"), QStringLiteral("к зачету"), QStringLiteral("расходов"), QStringLiteral("террит.орга-"),
                QStringLiteral("ном Фонда за"), QStringLiteral("прошлые РП")}, 'M'},
         {"6", {QStringLiteral("Получено от"), QStringLiteral("террит.орга-"), QStringLiteral("на Фонда в"), QStringLiteral("возмещение"),
                QStringLiteral("произведен."), QStringLiteral("расходов")}, 'M'},
         {"7", {QStringLiteral("Возврат (зачет) сумм излишне уплаченных"), QStringLiteral("(взысканных) страховых взносов")}, 'E'},
         {"8", {QStringLiteral("Всего (сумма строк 1+2+3+4+5+6+7)")}, 'C'},
         {"9", {QStringLiteral("Задолженность за территориальным органом"), QStringLiteral("Фонда на конец отчетного (расчетного) периода")}, 'C'},
         {"10", {QStringLiteral("в том числе за счет превышения расходов")}, 'C'},
         {"11", {QStringLiteral("за счет переплаты страховых взносов")}, 'E'},
         {"12", {QStringLiteral("Задолженность за территориальным органом"), QStringLiteral("Фонда на начало РП")}, 'C'},
         {"13", {QStringLiteral("в том числе за счет превышения расходов")}, 'E'},
         {"14", {QStringLiteral("за счет переплаты страховых взносов")}, 'E'},
         {"15", spent, 'M'},
         {"16", paid, 'P'},
         {"17", {QStringLiteral("Списанная сумма задолженности страхователя")}, 'E'},
         {"18", {QStringLiteral("Всего (сумма строк 12+15+16+17)")}, 'C'},
         {"19", {QStringLiteral("Задолженность за страхователем на конец"), QStringLiteral("отчетного (расчетного) периода")}, 'C'},
         {"20", {QStringLiteral("в том числе недоимка")}, 'E'}},
        11, 12, 11, QStringLiteral("1"), QStringLiteral("за послед 3 мес ОП"));
    // Lines 10 and 11 break line 9 down (10 is computed), 13 and 14 line 12 (their
    // sum), 20 line 19.
    PartLines(t, {QStringLiteral("11")}, QStringLiteral("9"));
    PartLines(t, {QStringLiteral("20")}, QStringLiteral("19"));
    return t;
}

}

// Lines 1 to 9 of table 7, the same in every edition.
QList<SettlementLine> Table7Head()
{
    // Returned by value, so table7() can add its own lines without touching this list. The codes
    // run from 1 to 9 without a gap, and what is appended has to go on from "10".
    return {{"1", {QStringLiteral("Задолженность за страхователем на начало РП")}, 'E'},
         {"2", {QStringLiteral("Начислено"), QStringLiteral("к уплате"), QStringLiteral("страховых"), QStringLiteral("взносов")}, 'M'},
         {"3", {QStringLiteral("Начислено взносов по результатам проверок")}, 'E'},
         {"4", {QStringLiteral("Не принято к зачету расходов территориальным"), QStringLiteral("органом Фонда за прошлые РП")}, 'E'},
         {"5", {QStringLiteral("Начислено взносов страхователем за"), QStringLiteral("прошлые РП")}, '-'},
         {"6", {QStringLiteral("Получено от территориального органа Фонда на"), QStringLiteral("банковский счет")}, 'E'},
         {"7", {QStringLiteral("Возврат сумм излишне уплаченных"), QStringLiteral("(взысканных) страховых взносов")}, 'E'},
         {"8", {QStringLiteral("Всего (сумма строк 1+2+3+4+5+6+7)")}, 'C'},
         {"9", {QStringLiteral("Задолженность за территориальным органом"), QStringLiteral("Фонда на конец ОП")}, 'C'}};
}

namespace {

TableDesc table7()
{
    TableDesc t = Settlements(
        QStringLiteral("TA14FSS4_70_bk"), QStringLiteral("70"), QStringLiteral("T70"),
        Table7Head() + QList<SettlementLine>{
         {"10", {QStringLiteral("Задолженность за территориальным органом"), QStringLiteral("Фонда на начало РП")}, 'E'},
         {"11", {QStringLiteral("Расходы"), QStringLiteral("на цели"), QStringLiteral("обязательн."), QStringLiteral("социального"),
                 QStringLiteral("страхования")}, 'M'},
         {"12", {QStringLiteral("Уплачено"), QStringLiteral("страховых"), QStringLiteral("взносов")}, 'P'},
         {"13", {QStringLiteral("Списанная сумма задолженности страхователя")}, 'E'},
         {"14", {QStringLiteral("Всего (сумма строк 10+11+12+13)")}, 'C'},
         {"15", {QStringLiteral("Задолженность за страхователем на конец ОП")}, 'C'},
         {"16", {QStringLiteral("в том: числе недоимка")}, 'E'}},
        9, 11, 11, QStringLiteral("7"), QStringLiteral("за послед 3 мес ОП"));
    PartLines(t, {QStringLiteral("16")}, QStringLiteral("15"));
    return t;
}

TableDesc table2()
{
    TableDesc t{QStringLiteral("20"), QStringLiteral("TA14FSS4_20_bk")};
    TableBlock b;
    b.heading = {QStringLiteral("ВЫПЛАТА ПОСОБИЙ")};
    // The counts stand within the labels' column, each under a label of its own.
    b.labelCaption = QStringLiteral("Наименование статей расходов");
    // Column A is the lead column, which is why its Col has neither caption nor number while B, C
    // and D are numbered 3, 4 and 5. Its captions come from NoteCells below.
    b.leadColumns = 1;
    b.columns = {Col(QStringLiteral("A"), {}),
                 Col(QStringLiteral("B"), {QStringLiteral("К-во дней,"), QStringLiteral("выпл, пособ")}, QStringLiteral("3")),
                 Col(QStringLiteral("C"), {QStringLiteral("Расходы"), QStringLiteral("всего")}, QStringLiteral("4")),
                 Col(QStringLiteral("D"), {QStringLiteral("Расходы"), QStringLiteral("в т.ч. за счет ФБ")}, QStringLiteral("5"))};
    // Writes the cells of one line as "column=field:kind", each followed by a space: abcd("05",
    // "-EE-") gives "B=T20P05B:6.0 C=T20P05C:9.2 ".
    auto abcd = [](const char *n, const char *shape) {
        // shape: four letters for A B C D: E entered, C computed, - none
        QString s;
        // cols and kinds run in step with the letters of the shape: position 0 is A with 6.0,
        // position 3 is D with 9.2. A further column means extending both arrays, the loop bound
        // and every shape string.
        const char *cols[] = {"A", "B", "C", "D"};
        const char *kinds[] = {"6.0", "6.0", "9.2", "9.2"};
        // Reads shape[0] to shape[3] without checking the length, so a shape must have four
        // letters.
        for (int i = 0; i < 4; ++i) {
            if (shape[i] == '-')
                continue;
            // A computed cell has "c" after its kind, as in "C=T20P12C:9.2c ". A letter other than
            // C and - counts as entered.
            s += QStringLiteral("%1=T20P%2%1:%3%4 ").arg(QLatin1String(cols[i]), QLatin1String(n), QLatin1String(kinds[i]),
                                                           shape[i] == 'C' ? QStringLiteral("c") : QString());
        }
        return s;
    };
    // The line's code is plain and the number in its fields has two digits, so both are written
    // out and must agree: "5" goes with "05" and T20P05B.
    b.lines = {Line(QStringLiteral("1"), {QStringLiteral("По временной нетрудоспособности")}, abcd("01", "EEEE")),
               Line(QStringLiteral("2"), {QStringLiteral("из них: по внешнему совместительству")}, abcd("02", "EEEE")),
               Line(QStringLiteral("3"), {QStringLiteral("По беременности и родам")}, abcd("03", "EEEE")),
               Line(QStringLiteral("4"), {QStringLiteral("из них: по внешнему совместительству")}, abcd("04", "EEEE")),
               Line(QStringLiteral("5"), {QStringLiteral("Единовременное пособие женщинам, вставшим на учет в медицинских"),
                                          QStringLiteral("учреждениях в ранние сроки беременности")}, abcd("05", "-EE-")),
               Line(QStringLiteral("6"), {QStringLiteral("Единовременное пособие при рождении ребенка")}, abcd("06", "-EE-")),
               Line(QStringLiteral("7"), {QStringLiteral("Ежемесячное пособие по уходу за ребенком")}, abcd("07", "ECCC")),
               Line(QStringLiteral("8"), {QStringLiteral("в том числе: по уходу за первым ребенком")}, abcd("08", "EEEE")),
               Line(QStringLiteral("9"), {QStringLiteral("по уходу за вторым и последующими детьми")}, abcd("09", "EEEE")),
               Line(QStringLiteral("10"), {QStringLiteral("Оплата 4-х дополнительных выходных дней для ухода за"),
                                           QStringLiteral("детьми-инвалидами")}, abcd("10", "-EEE")),
               Line(QStringLiteral("11"), {QStringLiteral("Социальное пособие на погребение или возмещение стоимости"),
                                           QStringLiteral("гарантированного перечня услуг по погребению")}, abcd("11", "-EEE")),
               Line(QStringLiteral("12"), {QStringLiteral("ИТОГО ( сумма строк 1+ 3+ 5+ 6+ 7+ 10+11)")}, abcd("12", "--CC"))};
    NoteCells(b, QStringLiteral("A"), {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")},
              QStringLiteral("число случаев"));
    NoteCells(b, QStringLiteral("A"), {QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("9")},
              QStringLiteral("кол-во получателей"));
    // The block is copied into the table here, so the notes must be set before; a later change to
    // b would not reach t.
    t.blocks = {b};
    // Line 7's days and expenses are the sums of lines 8 and 9; its recipients are typed.
    PartLines(t, {QStringLiteral("2")}, QStringLiteral("1"));
    PartLines(t, {QStringLiteral("4")}, QStringLiteral("3"));
    PartLines(t, {QStringLiteral("8"), QStringLiteral("9")}, QStringLiteral("7"), {QStringLiteral("A")});
    // D, paid from the federal budget, lies within the whole expense in C: of 1000 in C, say, 300
    // in D.
    PartColumns(t, {QStringLiteral("D")}, QStringLiteral("C"));
    return t;
}

// Head shared by tables 3, 4 and 4.1. The ids must match those before "=" in the strings of
// yearLine() and gm(), which supply the cells.
QList<TableColumn> columnTable(bool start)
{
    // Numbered from 3 on as the printed form numbers them: with the sum at the start of
    // the period, that column is 3 and the rest move on by one.
    const int first = start ? 4 : 3;
    // Counts from G, not from the first column: number(0) is "4" and number(3) is "7" with start,
    // "3" and "6" without.
    const auto number = [first](int i) { return QString::number(first + i); };
    QList<TableColumn> c;
    // N goes in first to stand left of G. yearLine() writes an N cell and gm() does not, so the
    // flag has to agree with the helper used for the lines.
    if (start)
        c << Col(QStringLiteral("N"), {QStringLiteral("Всего на начало"), QStringLiteral("отчетного периода")}, QStringLiteral("3"));
    // M2 and M3 open with two empty strings, so that their month falls on the third caption row,
    // level with "1 месяц", under the heading that M1 carries for the three.
    c << Col(QStringLiteral("G"), {QStringLiteral("Всего с начала"), QStringLiteral("расчетного периода")}, number(0))
      << Col(QStringLiteral("M1"), {QStringLiteral("В том числе за последние"), QStringLiteral("три месяца отчетного периода"),
                                    QStringLiteral("1 месяц")}, number(1))
      << Col(QStringLiteral("M2"), {QString(), QString(), QStringLiteral("2 месяц")}, number(2))
      << Col(QStringLiteral("M3"), {QString(), QString(), QStringLiteral("3 месяц")}, number(3));
    return c;
}

// A line of table 3 (or the 2016 table 6): N entered, G computed, the months entered.
QString yearLine(const QString &f)
{
    // arg(f) fills every %1 at once: yearLine("T30P01") begins "N=T30P01N:12.2 G=T30P01G:12.2c
    // M1=T30P01M1:11.2".
    return QStringLiteral("N=%1N:12.2 G=%1G:12.2c M1=%1M1:11.2 M2=%1M2:11.2 M3=%1M3:11.2").arg(f);
}

TableDesc table3()
{
    TableDesc t{QStringLiteral("30"), QStringLiteral("TA14FSS4_30_bk")};
    TableBlock b;
    b.labelCaption = QStringLiteral("Наименование показателя");
    // The N column is wanted here: every line but 4 has a sum for the start of the period.
    b.columns = columnTable(true);
    const QString law = QStringLiteral("ФЗ от 24 июля 2009 г. № 212-ФЗ");
    b.lines = {Line(QStringLiteral("1"), {QStringLiteral("Суммы выплат и иных вознаграждений, начисленных в пользу физических"),
                                          QStringLiteral("лиц в соответствии со статьей 7 ") + law}, yearLine(QStringLiteral("T30P01"))),
               Line(QStringLiteral("2"), {QStringLiteral("Суммы, не подлежащие обложению страховыми взносами в соответствии"),
                                          QStringLiteral("со статьей 9 ") + law}, yearLine(QStringLiteral("T30P02"))),
               Line(QStringLiteral("3"), {QStringLiteral("Суммы, превышающие предельную величину базы для начисления страховых"),
                                          QStringLiteral("взносов, установленную в соответствии со ст.8 ") + law},
                    yearLine(QStringLiteral("T30P03"))),
               Line(QStringLiteral("4"), {QStringLiteral("Итого база для начисления страховых взносов (стр. 1 - стр. 2 - стр. 3)")},
                    QStringLiteral("G=T30P04G:12.2c M1=T30P04M1:11.2c M2=T30P04M2:11.2c M3=T30P04M3:11.2c")),
               Line(QStringLiteral("5"), {QStringLiteral("из них: сумма выплат и иных вознаграждений физическим лицам,"),
                                          QStringLiteral("являющимся инвалидами I, II или III группы")}, yearLine(QStringLiteral("T30P05"))),
               Line(QStringLiteral("6"), {QStringLiteral("сумма выплат и иных вознаграждений, производимых физическим лицам в связи"),
                                          QStringLiteral("с осуществлением фармацевтической деятельности аптечными организациями"),
                                          QStringLiteral("и индивидуальными предпринимателями, имеющими лицензию на"),
                                          QStringLiteral("фармацевтическую деятельность")}, yearLine(QStringLiteral("T30P06"))),
               Line(QStringLiteral("7"), {QStringLiteral("сумма выплат и иных вознаграждений членам экипажей судов, зарегистрированных"),
                                          QStringLiteral("в Российском международном реестре судов, за исполнение трудовых"),
                                          QStringLiteral("обязанностей члена экипажа судна")}, yearLine(QStringLiteral("T30P07"))),
               Line(QStringLiteral("8"), {QStringLiteral("сумма выплат и иных вознаграждений, производимых физическим лицам"),
                                          QStringLiteral("индивидуальными предпринимателями, применяющими ПСН, за исключением ИП,"),
                                          QStringLiteral("осуществляющих виды предпринимательской деятельности, указанные в"),
                                          QStringLiteral("пп.19, 45-47 п.2 ст.346.43 НК РФ")}, yearLine(QStringLiteral("T30P08")))};
    t.blocks = {b};
    PartLines(t, {QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8")}, QStringLiteral("4"));
    return t;
}

QString gm(const QString &f, const char *kind)
{
    return QStringLiteral("G=%1G:%2 M1=%1M1:%2 M2=%1M2:%2 M3=%1M3:%2").arg(f, QLatin1String(kind));
}

TableDesc table4()
{
    TableDesc t{QStringLiteral("40"), QStringLiteral("TA14FSS4_40_bk")};
    TableBlock b;
    b.labelCaption = QStringLiteral("Наименование показателя");
    // No start column, as gm() writes no N cell.
    b.columns = columnTable(false);
    b.lines = {Line(QStringLiteral("1"), {QStringLiteral("Численность членов организации, всего (чел.)")}, gm(QStringLiteral("T40P01"), "6.0")),
               Line(QStringLiteral("2"), {QStringLiteral("из них: численность инвалидов и их законых"), QStringLiteral("представителей (чел.)")},
                    gm(QStringLiteral("T40P02"), "6.0")),
               Line(QStringLiteral("3"), {QStringLiteral("Удельный вес численности инвалидов и их законных"),
                                          QStringLiteral("представителей в численности членов организации (%)")},
                    gm(QStringLiteral("T40P03"), "8.5c"))};
    t.blocks = {b};
    PartLines(t, {QStringLiteral("2")}, QStringLiteral("1"));
    return t;
}

TableDesc table41()
{
    TableDesc t{QStringLiteral("41"), QStringLiteral("TA14FSS4_41_bk")};
    t.heading = {QStringLiteral("Для организаций, уставный капитал которых полностью состоит из вкладов общественных"),
                 QStringLiteral("организаций инвалидов")};
    TableBlock b;
    b.labelCaption = QStringLiteral("Наименование показателя");
    b.columns = columnTable(false);
    // Persons use the kind 6.0 and roubles 9.0, while both shares use 8.5c, the only computed
    // lines here.
    b.lines = {Line(QStringLiteral("1"), {QStringLiteral("Среднесписочная численность, всего (чел.)")}, gm(QStringLiteral("T41P01"), "6.0")),
               Line(QStringLiteral("2"), {QStringLiteral("из них: среднесписочная численность инвалидов (чел.)")}, gm(QStringLiteral("T41P02"), "6.0")),
               Line(QStringLiteral("3"), {QStringLiteral("Удельный вес инвалидов в среднесписочной численности (%)")},
                    gm(QStringLiteral("T41P03"), "8.5c")),
               Line(QStringLiteral("4"), {QStringLiteral("Фонд оплаты труда, всего (руб.)")}, gm(QStringLiteral("T41P04"), "9.0")),
               Line(QStringLiteral("5"), {QStringLiteral("из него: заработная плата инвалидов (руб.)")}, gm(QStringLiteral("T41P05"), "9.0")),
               Line(QStringLiteral("6"), {QStringLiteral("Удельный вес заработной платы инвалидов, %")}, gm(QStringLiteral("T41P06"), "8.5c"))};
    t.blocks = {b};
    // Each triple ties its second line to its own first one, persons to persons and below that pay
    // to pay.
    PartLines(t, {QStringLiteral("2")}, QStringLiteral("1"));
    PartLines(t, {QStringLiteral("5")}, QStringLiteral("4"));
    // The pay of the last three months is a part of the period's (persons counted in
    // every month are not added up).
    for (const QString &line : {QStringLiteral("4"), QStringLiteral("5")})
        t.parts.append({TablePart::Months, line, QStringLiteral("G"),
                        {QStringLiteral("M1"), QStringLiteral("M2"), QStringLiteral("M3")}});
    return t;
}

// The law's name in the genitive, as it follows "статьи 57" and "статьи 58" in the labels of
// table42(). Tables 3, 4.3 and 4.4 word it for themselves.
const QString law212 = QStringLiteral("Федерального закона от 24 июля 2009 г. № 212-ФЗ");

// Head of tables 4.2 and 4.4: the captions differ, but the ids A and B and the numbers 3 and 4 are
// fixed, and the cell strings of both tables rely on those ids.
QList<TableColumn> abColumns(const QStringList &a, const QStringList &b)
{
    return {Col(QStringLiteral("A"), a, QStringLiteral("3")), Col(QStringLiteral("B"), b, QStringLiteral("4"))};
}

TableDesc table42()
{
    TableDesc t{QStringLiteral("42"), QStringLiteral("TA14FSS4_42_bk")};
    // The sentence runs on from one string to the next, broken by hand into rows.
    t.heading = {QStringLiteral("Для организаций, осуществляющих деятельность в области информационных технологий (за исключением"),
                 QStringLiteral("организаций, заключивших с органами управления особыми экономическими зонами соглашения об осуществлении"),
                 QStringLiteral("технико-внедренческой особой экономической деятельности и производящих выплаты физическим лицам,"),
                 QStringLiteral("работающим в технико-внедренческой особой экономической зоне или промышленно-производственной особой"),
                 QStringLiteral("экономической зоне)")};
    TableBlock b;
    b.columns = abColumns({QStringLiteral("По итогам 9-ти месяцев года,"), QStringLiteral("предшествующего текущему"),
                           QStringLiteral("расчетному периоду")},
                          {QStringLiteral("По итогам текущего"), QStringLiteral("отчетного (расчетного)"), QStringLiteral("периода")});
    b.lines = {Line(QStringLiteral("1"), {QStringLiteral("Средняя численность работников/ среднесписочная"),
                                          QStringLiteral("численность работников (чел.)")},
                    QStringLiteral("A=T42P01A:6.0 B=T42P01B:6.0")),
               Line(QStringLiteral("2"), {QStringLiteral("Сумма доходов, определяемая в соответствии со статьей 248"),
                                          QStringLiteral("Налогового кодекса Российской Федерации, всего (руб.)")},
                    QStringLiteral("A=T42P02A:9.0 B=T42P02B:9.0")),
               Line(QStringLiteral("3"), {QStringLiteral("из них: сумма доходов, определяемая исходя из критериев, указанных"),
                                          QStringLiteral("в пункте 2 части 2.1 или пункте 2 части 2.2 статьи 57"), law212 + QStringLiteral(" (руб.)")},
                    QStringLiteral("A=T42P03A:9.0 B=T42P03B:9.0")),
               Line(QStringLiteral("4"), {QStringLiteral("Доля доходов, определяемая в целях применения части 5 статьи 58"),
                                          law212 + QStringLiteral(" (%)")},
                    QStringLiteral("A=T42P04A:8.5c B=T42P04B:8.5c")),
               Line(QStringLiteral("5"), {QStringLiteral("Сведения из реестра аккредитованных организаций, осуществляющих"),
                                          QStringLiteral("деятельность в области информационных технологий*")},
                    QStringLiteral("A=T42P05A:date B=T42P05B:text8"))};
    // The register's entry: its date in column 3, its number in column 4, each
    // captioned over its cell.
    b.lines.last().cells[0].caption = QStringLiteral("Дата записи в реестре аккредитованных организаций");
    b.lines.last().cells[1].caption = QStringLiteral("№ записи в реестре аккредитованных организаций");
    // Copied only now, so that the two captions just set are in the table's block.
    t.blocks = {b};
    t.tabOrder = DownColumns(b, {QStringLiteral("A"), QStringLiteral("B")}, 4);
    PartLines(t, {QStringLiteral("3")}, QStringLiteral("2"));
    return t;
}

// Table 4.3 has the single column S, so its fields are named by the line alone: T43P01, not
// T43P01S.
TableDesc table43()
{
    TableDesc t{QStringLiteral("43"), QStringLiteral("TA14FSS4_43_bk")};
    TableBlock b;
    b.columns = {Col(QStringLiteral("S"), {QStringLiteral("С начала отчетного"), QStringLiteral("(расчетного) периода")}, QStringLiteral("3"))};
    b.lines = {Line(QStringLiteral("1"), {QStringLiteral("Сумма доходов, определяемая в соответствии со статьей 346.15"),
                                          QStringLiteral("Налогового кодекса Российской Федерации, всего (руб.)")},
                    QStringLiteral("S=T43P01:9.0")),
               Line(QStringLiteral("2"), {QStringLiteral("из них: сумма доходов, определяемая в целях применения части 1.4"),
                                          QStringLiteral("статьи 58 Федерального закона от 24 июля 2009 г. №212-ФЗ (руб.)")},
                    QStringLiteral("S=T43P02:9.0")),
               Line(QStringLiteral("3"), {QStringLiteral("Доля доходов, определяемая в целях применения части 1.4 статьи 58"),
                                          QStringLiteral("Федерального закона от 24 июля 2009г. № 212-ФЗ (%)")},
                    QStringLiteral("S=T43P03:8.5c"))};
    t.blocks = {b};
    PartLines(t, {QStringLiteral("2")}, QStringLiteral("1"));
    return t;
}

TableDesc table44()
{
    TableDesc t{QStringLiteral("44"), QStringLiteral("TA14FSS4_44_bk")};
    t.heading = {QStringLiteral("Для некоммерческих организаций (за исключением государственных (муниципальных) учреждений),"),
                 QStringLiteral("зарегистрированных в установленном порядке, применяющих упрощенную систему налогообложения и"),
                 QStringLiteral("осуществляющих деятельность в области социального обслуживания населения, научных исследований и"),
                 QStringLiteral("разработок, образования, здравоохранения, культуры и искусства (деятельность театров, библиотек,"),
                 QStringLiteral("музеев и архивов) и массового спорта (за исключением профессионального)")};
    TableBlock b;
    b.columns = abColumns({QStringLiteral("По итогам года,"), QStringLiteral("предшествующего текущему"), QStringLiteral("расчетному периоду")},
                          {QStringLiteral("По итогам текущего"), QStringLiteral("расчетного периода")});
    const QString fz = QStringLiteral("ФЗ от 24.07.2009г. №212-ФЗ");
    b.lines = {Line(QStringLiteral("1"), {QStringLiteral("Сумма доходов*, всего (в рублях)")}, QStringLiteral("A=T44P01A:9.0 B=T44P01B:9.0")),
               Line(QStringLiteral("2"), {QStringLiteral("из них: сумма доходов в виде целевых поступлений на содержание некоммерческих"),
                                          QStringLiteral("организаций и ведение ими уставной деятельности, поименованной в п.11 ч.1"),
                                          QStringLiteral("ст.58 ") + fz + QStringLiteral(", определяемых в соответствии с п.2 ст.251 НК"),
                                          QStringLiteral("Российской Федерации (руб.)")},
                    QStringLiteral("A=T44P02A:9.0 B=T44P02B:9.0")),
               Line(QStringLiteral("3"), {QStringLiteral("сумма доходов в виде грантов, получаемых для осуществления деятельности,"),
                                          QStringLiteral("поименованной в п.11 ч.1 ст.58 ") + fz + QStringLiteral(", определяемых в"),
                                          QStringLiteral("соответствии с пп.14 п.1 ст.251 НК Российской Федерации (руб.)")},
                    QStringLiteral("A=T44P03A:9.0 B=T44P03B:9.0")),
               Line(QStringLiteral("4"), {QStringLiteral("сумма доходов от осуществления видов экономической деятельности, указанных"),
                                          QStringLiteral("в пп. р-ф, я.4-я.6 п.8 ч.1 ст.58 ФЗ от 24.07.2009г.(руб.)")},
                    QStringLiteral("A=T44P04A:9.0 B=T44P04B:9.0")),
               Line(QStringLiteral("5"), {QStringLiteral("Доля доходов, определяемая в целях применения ч.5.1 ст.58 ") + fz + QStringLiteral(" (%)")},
                    QStringLiteral("A=T44P05A:8.5c B=T44P05B:8.5c"))};
    t.blocks = {b};
    // Takes the fields from b, so it comes after the lines are in place. The count equals the
    // number of lines.
    t.tabOrder = DownColumns(b, {QStringLiteral("A"), QStringLiteral("B")}, 5);
    PartLines(t, {QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")}, QStringLiteral("1"));
    return t;
}

}

// Table 5: the column groups of three (A number of recipients, B days or payments, C
// amount) and which lines have which cells. `shape` per line: one letter per group,
// "-" no cells, "E" A B C entered, "C" all computed, "a" A entered and B C computed,
// "t" A and C computed (a total line without B), "5" only C entered, "3" A B C entered
// (the group of columns 3-5 of a line typed whole).
QList<TableLine> Table5Lines(const QList<QPair<QString, QStringList>> &lines, const QStringList &shapes, const QStringList &groups)
{
    // shapes needs an entry for each line, and each entry a letter for each group; both are
    // indexed without a check. With groups 03, 06 and 09, "Caa" makes columns 03 to 05 computed,
    // 06 and 09 entered, and 07, 08, 10 and 11 computed.
    QList<TableLine> out;
    for (int i = 0; i < lines.size(); ++i) {
        // An empty code goes on as a null QString, the same form as the first line of table 6,
        // which has no code.
        const QString n = lines[i].first.isEmpty() ? QString() : lines[i].first;
        // The row in the field's name is the place in the list, not the code, so a line put in the
        // middle renames the fields of the lines below it.
        const QString row = QString::number(i + 1);
        QString cells;
        for (int g = 0; g < groups.size(); ++g) {
            const QChar s = shapes[i].at(g);
            // toInt() reads decimal in spite of the leading zero: "09" is 9, and that group covers
            // columns 9, 10 and 11.
            const int c0 = groups[g].toInt();
            // Works by reference, each call appending to the cells of the current line. k is the
            // place within the group: 0 for A, 1 for B, 2 for C.
            auto cell = [&](int k, const char *kind, bool computed) {
                // Padded to two digits, as Table5Columns() pads its ids: 3 + 0 gives "03", 9 + 1
                // gives "10".
                const QString col = QStringLiteral("%1").arg(c0 + k, 2, 10, QLatin1Char('0'));
                // The row comes before the column in the field: row 1, column 03, computed, is
                // "03=T50P103:4.0c ".
                cells += QStringLiteral("%1=T50P%2%1:%3%4 ").arg(col, row, QLatin1String(kind), computed ? QStringLiteral("c") : QString());
            };
            // The columns of the group stay in the head; this line just has no fields in them.
            if (s == QLatin1Char('-'))
                continue;
            // The amount is the third of the group, so for group 12 the one cell is in column 14.
            if (s == QLatin1Char('5')) {
                cell(2, "10.2", false);
                continue;
            }
            if (s == QLatin1Char('t')) {
                cell(0, "4.0", true);
                cell(2, "10.2", true);
                continue;
            }
            // What is left here is C, a, E or 3. With neither flag set the three cells are
            // entered, which would also befall a letter not listed above.
            const bool all = s == QLatin1Char('C');
            const bool a = s == QLatin1Char('a');
            cell(0, "4.0", all);
            cell(1, "5.0", all || a);
            cell(2, "10.2", all || a);
        }
        // A shape made of "-" alone leaves cells empty, and the line is still added with its
        // label.
        out.append(Line(n, lines[i].second, cells));
    }
    return out;
}

QList<TableColumn> Table5Columns(const QStringList &groups, const QStringList &titles)
{
    // Three columns for each group. The ids are formed as in Table5Lines(), because a cell is
    // matched to its column by id; the number shown has no zero in front. Group "09" gives the ids
    // 09, 10, 11 and the numbers 9, 10, 11.
    QList<TableColumn> c;
    for (int g = 0; g < groups.size(); ++g)
        for (int k = 0; k < 3; ++k) {
            const int n = groups[g].toInt() + k;
            // The title stands in the first column of the group. The other two get an empty string
            // in its place, which keeps A, B and C together on the second row. titles needs an
            // entry for each group.
            c << Col(QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')),
                     {k == 0 ? titles[g] : QString(), QString(QLatin1Char("ABC"[k]))}, QString::number(n));
        }
    return c;
}

QStringList Table5Order(const TableDesc &t)
{
    // Goes down the lines within one group, A, B, C across on each, before moving to the next
    // group: table 5 starts T50P103, T50P104, T50P105, T50P203. A cell that a line lacks finds no
    // match and is passed over. The number of columns must be a multiple of three, or g + k runs
    // past the end.
    QStringList out;
    for (const TableBlock &b : t.blocks)
        for (int g = 0; g < b.columns.size(); g += 3)
            for (const TableLine &l : b.lines)
                for (const TableCell &c : l.cells)
                    for (int k = 0; k < 3; ++k)
                        if (c.column == b.columns[g + k].id)
                            out.append(c.field);
    // Computed cells are in the list too, as the kind is not looked at.
    return out;
}

namespace {

// Table 5: eighteen columns in two blocks over the same seven lines. Lines, shapes and groups are
// matched by position, so they have to be changed together.
TableDesc table5()
{
    TableDesc t{QStringLiteral("50"), QStringLiteral("TA14FSS4_50_bk")};
    // The codes equal the places in the list, by which Table5Lines() numbers the fields. The last
    // line adds 1 to 3 and 6, since 4 and 5 are already inside 3.
    const QList<QPair<QString, QStringList>> lines{
        {QStringLiteral("1"), {QStringLiteral("Пособие по временной нетрудоспособности")}},
        {QStringLiteral("2"), {QStringLiteral("Пособие по беременности и родам")}},
        {QStringLiteral("3"), {QStringLiteral("Ежемесячное по уходу за ребенком, всего")}},
        {QStringLiteral("4"), {QStringLiteral("по уходу за первым ребенком")}},
        {QStringLiteral("5"), {QStringLiteral("по уходу за 2-м и последующими детьми")}},
        {QStringLiteral("6"), {QStringLiteral("Социальное пособие на погребение")}},
        {QStringLiteral("7"), {QStringLiteral("Всего (стр. 1-3, 6)")}}};
    // The first column of each group: the top block runs from 3 to 11, the bottom one from 12 to
    // 20, with no gap between them.
    const QStringList upper{QStringLiteral("03"), QStringLiteral("06"), QStringLiteral("09")};
    const QStringList lower{QStringLiteral("12"), QStringLiteral("15"), QStringLiteral("18")};
    TableBlock top{Table5Columns(upper, {QStringLiteral("Всего"), QStringLiteral("Чернобыльская АЭС"), QStringLiteral("ПО \"Маяк\"")}),
                   Table5Lines(lines, {QStringLiteral("CEE"), QStringLiteral("CEE"), QStringLiteral("Caa"), QStringLiteral("CEE"),
                                       QStringLiteral("CEE"), QStringLiteral("CEE"), QStringLiteral("ttt")}, upper),
                   {}, false};
    // Starts at 06, so the total in 03 to 05 stays outside the band "В том числе".
    top.bands = {{QStringLiteral("06"), QStringLiteral("11"), QStringLiteral("В том числе")}};
    TableBlock bottom{Table5Columns(lower, {QStringLiteral("Семипалатинский полигон"), QStringLiteral("подразделения особого риска"),
                                            QStringLiteral("доп.выплаты в соотв. с 255-ФЗ от 29.12.2006г.")}),
                      Table5Lines(lines, {QStringLiteral("EEE"), QStringLiteral("-EE"), QStringLiteral("-a-"), QStringLiteral("-E-"),
                                          QStringLiteral("-E-"), QStringLiteral("-E-"), QStringLiteral("ttt")}, lower),
                      {}, true};
    // This block has no total of its own to leave out, so the band spans its nine columns.
    bottom.bands = {{QStringLiteral("12"), QStringLiteral("20"), QStringLiteral("В том числе")}};
    t.blocks = {top, bottom};
    t.notes = {QStringLiteral("A - число получателей"), QStringLiteral("B - кол-во дней, выплат, пособий"),
               QStringLiteral("C - расходы (сумма)")};
    // Walks t.blocks, so it must come after they are set, and the top block is tabbed before the
    // bottom one because it stands first there.
    t.tabOrder = Table5Order(t);
    PartLines(t, {QStringLiteral("4"), QStringLiteral("5")}, QStringLiteral("3"));
    return t;
}

// Table 6 in two blocks: amounts in columns 3 to 5 over six periods, then the tariff in columns 6
// to 10 on one line. The numbering runs on although the blocks stand one under the other.
TableDesc table6()
{
    TableDesc t{QStringLiteral("60"), QStringLiteral("TA14FSS4_60_bk")};
    // The amounts by period, then the tariff of line 1 under them: both halves keep
    // the labels' column "Наименование показателя" and the codes, and together fit
    // the program's first window. The headings wrap on their words.
    TableBlock b;
    b.labelCaption = QStringLiteral("Наименование показателя");
    // Turns plain UTF-8 literals into caption rows. An empty literal remains as an empty row,
    // which the captions below need to line up.
    auto head = [](std::initializer_list<const char *> lines) {
        QStringList out;
        for (const char *l : lines)
            out << QString::fromUtf8(l);
        return out;
    };
    // The first string is the heading over the three columns; 04 and 05 begin with an empty one to
    // leave that row to it.
    b.columns = {Col(QStringLiteral("03"), head({"Выплаты и иные вознаграждения в пользу работников", "", "на которые", "начисляются",
                                                  "страховые", "взносы: всего"}), QStringLiteral("3")),
                 Col(QStringLiteral("04"), head({"", "в т.ч.", "выплаты", "в пользу", "работающих", "инвалидов"}),
                     QStringLiteral("4")),
                 Col(QStringLiteral("05"), head({"", "на которые", "не", "начисляются", "страховые", "взносы"}),
                     QStringLiteral("5"))};
    // One period across the three columns: period("KV", "11.2c") gives "03=T60P03KV:11.2c
    // 04=T60P04KV:11.2c 05=T60P05KV:11.2c".
    auto period = [](const char *sfx, const char *kind) {
        return QStringLiteral("03=T60P03%1:%2 04=T60P04%1:%2 05=T60P05%1:%2").arg(QLatin1String(sfx), QLatin1String(kind));
    };
    // The first line has no code, so code 1 belongs to the second. The start and the three months
    // are entered, G and KV computed. By the labels, 100 at the start and months of 10, 20 and 30
    // make 60 for the three months and 160 in all.
    b.lines = {Line(QString(), {QStringLiteral("Всего на начало ОП")}, period("N", "11.2")),
               Line(QStringLiteral("1"), {QStringLiteral("Всего с начала РП")}, period("G", "11.2c")),
               Line(QStringLiteral("2"), {QStringLiteral("В т.ч. за последние 3 мес ОП")}, period("KV", "11.2c")),
               Line(QStringLiteral("3"), {QStringLiteral("в том числе за 1 месяц")}, period("M1", "11.2")),
               Line(QStringLiteral("4"), {QStringLiteral("за 2 месяц")}, period("M2", "11.2")),
               Line(QStringLiteral("5"), {QStringLiteral("за 3 месяц")}, period("M3", "11.2"))};
    TableBlock tariff;
    tariff.labelCaption = b.labelCaption;
    // Column 08 carries the heading for itself and 09, which therefore begins with an empty row.
    tariff.columns = {
        // The long word breaks as the form breaks it.
        Col(QStringLiteral("06"), head({"Размер страхового тарифа в соответствии с классом профессио-", "нального риска (%)"}),
            QStringLiteral("6")),
        Col(QStringLiteral("07"), head({"Скидка к", "страховому", "тарифу"}), QStringLiteral("7")),
        Col(QStringLiteral("08"), head({"Надбавка к страховому тарифу", "", "дата", "установления"}), QStringLiteral("8")),
        Col(QStringLiteral("09"), head({"", "процент", "(%)"}), QStringLiteral("9")),
        Col(QStringLiteral("10"), head({"Размер", "страхового", "тарифа", "с учетом", "скидки", "(надбавки)", "(%)"}),
            QStringLiteral("10"))};
    // Repeats code 1 and its label, as the tariff belongs to that line of the form. These fields
    // have no period suffix, and column 10 alone is computed.
    tariff.lines = {Line(QStringLiteral("1"), {QStringLiteral("Всего с начала РП")},
                         QStringLiteral("06=T60P06:4.1 07=T60P07:2.0 08=T60P08:date 09=T60P09:2.0 10=T60P10:5.2c"))};
    t.blocks = {b, tariff};
    // Tabs across each line, block after block: the eighteen amounts come before the five tariff
    // cells, computed ones included.
    QStringList order;
    for (const TableBlock &k : t.blocks)
        for (const TableLine &l : k.lines)
            for (const TableCell &c : l.cells)
                order << c.field;
    t.tabOrder = order;
    // Payments to the disabled in 04 are within the total of 03. Column 05, payments on which
    // nothing is charged, stands beside that total and is not tied to it.
    PartColumns(t, {QStringLiteral("04")}, QStringLiteral("03"));
    return t;
}

TableDesc table8()
{
    TableDesc t{QStringLiteral("80"), QStringLiteral("TA14FSS4_80_bk")};
    TableBlock b;
    b.labelCaption = QStringLiteral("Наименование статей расходов");
    b.columns = {Col(QStringLiteral("A"), {QStringLiteral("Количество"), QStringLiteral("дней")}, QStringLiteral("3")),
                 Col(QStringLiteral("B"), {QStringLiteral("Сумма")}, QStringLiteral("4"))};
    auto ab = [](const char *n) { return QStringLiteral("A=T80P%1A:6.0 B=T80P%1B:11.2").arg(QLatin1String(n)); };
    b.lines = {Line(QStringLiteral("1"), {QStringLiteral("Пособия по временной нетрудоспособности в связи с несчастными"),
                                          QStringLiteral("случаями на производстве, всего")}, ab("01")),
               Line(QStringLiteral("2"), {QStringLiteral("из них: по внешнему совместительству")}, ab("02")),
               Line(QStringLiteral("3"), {QStringLiteral("пострадавшим в другой организации")}, ab("03")),
               Line(QStringLiteral("4"), {QStringLiteral("Пособия по временной нетрудоспособности в связи с профессиональными"),
                                          QStringLiteral("заболеваниями, всего")}, ab("04")),
               Line(QStringLiteral("5"), {QStringLiteral("из них: по внешнему совместительству")}, ab("05")),
               Line(QStringLiteral("6"), {QStringLiteral("пострадавшим в другой организации")}, ab("06")),
               Line(QStringLiteral("7"), {QStringLiteral("Оплата отпуска для санаторно-курортного лечения застрахованным (сверх"),
                                          QStringLiteral("ежегодного оплачиваемого отпуска, установленного законодательством РФ)")}, ab("07")),
               Line(QStringLiteral("8"), {QStringLiteral("из них: пострадавшим в другой организации")}, ab("08")),
               Line(QStringLiteral("9"), {QStringLiteral("Финансирование предупредительных мер по сокращению производственного"),
                                          QStringLiteral("травматизма и профзаболеваний")}, QStringLiteral("B=T80P09B:11.2")),
               Line(QStringLiteral("10"), {QStringLiteral("Всего расходов (сумма строк 1, 4, 7, 9)")}, QStringLiteral("B=T80P10B:11.2c"))};
    t.blocks = {b};
    // Each total takes the lines under its own "из них": 2 and 3 go with 1, 5 and 6 with 4, and 8
    // with 7.
    PartLines(t, {QStringLiteral("2"), QStringLiteral("3")}, QStringLiteral("1"));
    PartLines(t, {QStringLiteral("5"), QStringLiteral("6")}, QStringLiteral("4"));
    PartLines(t, {QStringLiteral("8")}, QStringLiteral("7"));
    return t;
}

TableDesc table9()
{
    TableDesc t{QStringLiteral("90"), QStringLiteral("TA14FSS4_90_bk")};
    TableBlock b;
    // One column, as in table 4.3, and again the fields go without its letter: T90P01.
    b.columns = {Col(QStringLiteral("S"), {QStringLiteral("Численность"), QStringLiteral("пострадавших"), QStringLiteral("человек")},
                     QStringLiteral("3"))};
    b.lines = {Line(QStringLiteral("1"), {QStringLiteral("По несчастным случаям, всего")}, QStringLiteral("S=T90P01:6.0")),
               Line(QStringLiteral("2"), {QStringLiteral("из них: со смертельным исходом")}, QStringLiteral("S=T90P02:6.0")),
               Line(QStringLiteral("3"), {QStringLiteral("По профессиональным заболеваниям")}, QStringLiteral("S=T90P03:6.0")),
               Line(QStringLiteral("4"), {QStringLiteral("Всего пострадавших (сумма строк 1, 3)")}, QStringLiteral("S=T90P04:6.0c")),
               Line(QStringLiteral("5"), {QStringLiteral("в том числе: пострадавших (застрахованных) по случаям, закончившимся"),
                                          QStringLiteral("только временной нетрудоспособностью")}, QStringLiteral("S=T90P05:6.0"))};
    t.blocks = {b};
    // Line 5 is a part of line 4, the sum of lines 1 and 3.
    PartLines(t, {QStringLiteral("2")}, QStringLiteral("1"));
    PartLines(t, {QStringLiteral("5")}, QStringLiteral("4"));
    return t;
}

TableDesc table10()
{
    // The code is "A0", as "10" is already that of table 1. The other codes are the table's number
    // followed by 0, or by the digit after the point: 4.1 is "41".
    TableDesc t{QStringLiteral("A0"), QStringLiteral("TA14FSS4_A0_bk")};
    TableBlock b;
    const QString sout = QStringLiteral("Количество рабочих мест, в отношении условий труда на которых проведена специальная оценка "
                                        "условий труда* на начало года");
    // Column 5 carries the heading for both classes of conditions, so 6 has an empty string in its
    // place and "4 класс" stays level with "3 класс".
    b.columns = {Col(QStringLiteral("3"), {QStringLiteral("Общее количество рабочих мест страхователя")}, QStringLiteral("3")),
                 Col(QStringLiteral("4"), {sout, QStringLiteral("всего")}, QStringLiteral("4")),
                 Col(QStringLiteral("5"), {QStringLiteral("в том числе отнесенных к вредным и опасным условиям труда"),
                                           QStringLiteral("3 класс")}, QStringLiteral("5")),
                 Col(QStringLiteral("6"), {QString(), QStringLiteral("4 класс")}, QStringLiteral("6")),
                 Col(QStringLiteral("7"), {QStringLiteral("Общее число работников, занятых на работах с вредными и (или) опасными "
                                                          "производств. факторами, подлежащих обязательным предварительным и "
                                                          "периодическим медицинским осмотрам (чел.)")}, QStringLiteral("7")),
                 Col(QStringLiteral("8"), {QStringLiteral("Количество работников, занятых на работах с вредными и (или) опасными "
                                                          "производств. факторами, прошедших обязательные предварительные и "
                                                          "периодические медицинские осмотры на начало года (чел.)")}, QStringLiteral("8"))};
    b.lines = {Line(QStringLiteral("1"), {QStringLiteral("Проведение специальной оценки условий труда*")},
                    QStringLiteral("3=TA0P13:6.0 4=TA0P14:6.0 5=TA0P15:6.0 6=TA0P16:6.0")),
               Line(QStringLiteral("2"), {QStringLiteral("Проведение обязательных предварительных и периодических медицинских"),
                                          QStringLiteral("осмотров работников")},
                    QStringLiteral("7=TA0P27:6.0 8=TA0P28:6.0"))};
    t.blocks = {b};
    // Classes 3 and 4 are counted out of the assessed places in column 4: of 20 there, perhaps 5
    // and 1.
    PartColumns(t, {QStringLiteral("5"), QStringLiteral("6")}, QStringLiteral("4"));
    return t;
}

}

// Builds the list anew on each call and returns it by value, which lets Tables2012() edit what it
// gets without changing this edition.
QList<TableDesc> Tables2014()
{
    // In the order of the form, with 4.1 to 4.4 after 4. A place in the list is thus not the
    // table's number; Tables2012() goes by the code.
    return {table1(), table2(), table3(), table4(), table41(), table42(), table43(), table44(),
            table5(), table6(), table7(), table8(), table9(), table10()};
}

}
