/*
 * Describes the entry cards of the 2010 sections as data (lines, columns, captions, cell kinds)
 * for the card class shared with the 2013 form. RegisterSectionCards gives the report window one
 * opener per section; an opener creates a TA10RSV1_sec_bk, which hands its base the common
 * description from sectionForm2010 and its section code. That description is built once, and its
 * functions find the dataset to edit when they are called.
 */
#include "rsv1/a10/a10rsv1_sec_bk.h"

#include "core/rowsframe.h"
#include "core/zrforms.h"
#include "platform/db/dataset.h"
#include "rsv1/a10/a10rsv1_calc.h"
#include "rsv1/a10/a10rsv1_dm.h"
#include "rsv1/a14/a14rsv1_sections.h"
#include "rsv1/arsv1_dm.h"

namespace {

using CardLine10 = rsv1::a13::CardLine;
using SectionCard10 = rsv1::a13::SectionCard;

QStringList a10Texts(std::initializer_list<const char *> ls)
{
    // Order matters: column suffixes and headings are separate lists matched by position, so both
    // must have the same length.
    QStringList out;
    for (const char *l : ls)
        out << QString::fromUtf8(l);
    return out;
}

// Section 2 and both section 3 tables: the same lines, shown under their own codes.
SectionCard10 tariffCard(int first, bool with214)
{
    // The leading flag is true for the tariff cards built here and false for the cards written out
    // in a10Cards.
    SectionCard10 c{true, a10Texts({"N", "G", "M1", "M2", "M3"}),
                    a10Texts({"Всего|на начало ОП", "Всего|с начала РП", "В т.ч. за последние три месяца ОП|1 месяц",
                              "В т.ч. за последние три месяца ОП|2 месяц", "В т.ч. за последние три месяца ОП|3 месяц"}),
                    {}};
    // The first text of a line is its shown code, left empty here and filled in below; the second
    // is its stem in section 2 numbering. The last has one letter per column, five here, so adding
    // a column means lengthening every such string.
    const CardLine10 lines[] = {
        {"", "200", "Сумма выплат и иных вознаграждений", "xcccc"},
        {"", "201", "   лицам 1966 г.р. и старше", "eceee"},
        {"", "202", "   лицам 1967 г.р. и моложе", "eceee"},
        {"", "210", "Не подлежит обложению (ч.1, ч.2 ст.9)", "xcccc"},
        {"", "211", "   лицам 1966 г.р. и старше", "eceee"},
        {"", "212", "   лицам 1967 г.р. и моложе", "eceee"},
        {"", "214", "Не подлежит (п.1 ч.3 ст.9): 1966 г.р. и старше", "eceee"},
        {"", "215", "Не подлежит (п.1 ч.3 ст.9): 1967 г.р. и моложе", "eceee"},
        {"", "216", "Превышение предельной величины базы", "xcccc"},
        {"", "217", "   лицам 1966 г.р. и старше", "eceee"},
        {"", "218", "   лицам 1967 г.р. и моложе", "eceee"},
        {"", "220", "База на страховую часть: 1966 г.р. и старше", "xcccc"},
        {"", "221", "База на страховую часть: 1967 г.р. и моложе", "xcccc"},
        {"", "230", "База для начисления взносов на ОМС", "xcccc"},
        {"", "241", "Начислено на страховую часть", "xcccc"},
        {"", "242", "Начислено на накопительную часть", "xcccc"},
        {"", "243", "Начислено в ФФОМС", "xcccc"},
        {"", "244", "Начислено в ТФОМС", "xcccc"},
    };
    // Each line is taken as a copy because its code differs from table to table while the list
    // itself is constant.
    for (CardLine10 l : lines) {
        const int line = QByteArray(l.line).toInt();
        // Leaves 16 of the 18 lines. LineCode relies on this skip: for the table starting at 350
        // it would give stem 214 the code 364, which belongs to stem 217.
        if (!with214 && (line == 214 || line == 215))
            continue;
        // The number's text is a temporary that ends with this statement, so it goes through
        // KeptName before the line holds it.
        l.code = KeptName(QByteArray::number(rsv1::a10::LineCode(first, line)));
        c.lines.append(l);
    }
    return c;
}

QHash<QString, SectionCard10> a10Cards()
{
    QHash<QString, SectionCard10> c;
    c.insert(QStringLiteral("1"),
             {false, a10Texts({"ST", "NK", "FM", "TM"}),
              a10Texts({"страховая\nчасть", "накопительная\nчасть", "ФФОМС", "ТФОМС"}),
              {{"100", "100", "Остаток на начало РП\n(+) задолженность, (-) переплата", "llll"},
               {"110", "110", "Начислено с начала РП, всего", "cccc"},
               {"111", "111", "   1 месяц", "cccc"},
               {"112", "112", "   2 месяц", "cccc"},
               {"113", "113", "   3 месяц", "cccc"},
               {"114", "114", "   Итого за последние 3 месяца", "cccc"},
               {"120", "120", "Доначислено с начала РП", "eeee"},
               {"130", "130", "Всего к уплате", "cccc"},
               {"", "14N", "Уплачено до последних 3 месяцев", "eeee"},
               {"140", "140", "Уплачено с начала РП, всего", "cccc"},
               {"141", "141", "   1 месяц", "eeee"},
               {"142", "142", "   2 месяц", "eeee"},
               {"143", "143", "   3 месяц", "eeee"},
               {"144", "144", "   Итого за последние 3 месяца", "cccc"},
               {"150", "150", "Остаток на конец отчетного периода", "cccc"}}});
    c.insert(QStringLiteral("2"), tariffCard(200, true));
    c.insert(QStringLiteral("31"), tariffCard(300, true));
    c.insert(QStringLiteral("32"), tariffCard(350, false));
    const QStringList counts = a10Texts({"G", "M1", "M2", "M3"});
    const QStringList countHeads = a10Texts({"с начала РП", "1 месяц", "2 месяц", "3 месяц"});
    c.insert(QStringLiteral("42"), {false, counts, countHeads,
                                    {{"421", "421", "Численность членов организации", "kkkk"},
                                     {"422", "422", "   в т.ч. инвалидов и их законных представителей", "kkkk"},
                                     {"423", "423", "Доля, %", "ssss"},
                                     {"424", "424", "Среднесписочная численность работников", "kkkk"},
                                     {"425", "425", "   в т.ч. инвалидов", "kkkk"},
                                     {"426", "426", "Доля, %", "ssss"},
                                     {"427", "427", "Фонд оплаты труда", "rrrr"},
                                     {"428", "428", "   в т.ч. оплата труда инвалидов", "rrrr"},
                                     {"429", "429", "Доля, %", "ssss"}}});
    // The single column has an empty suffix, so the list holds one empty text rather than none; an
    // empty list would mean no column at all.
    c.insert(QStringLiteral("43"), {false, a10Texts({""}), a10Texts({"сумма"}),
                                    {{"430", "430", "Сумма доходов по ст.248 НК РФ", "r"},
                                     {"431", "431", "   в т.ч. от деятельности в области ИТ", "r"},
                                     {"432", "432", "Доля доходов, %", "s"},
                                     {"433", "433", "Среднесписочная численность", "k"}}});
    // One line with two unlike cells, a date and a number. Its shown code is 434 but its stem is
    // 43. The key is not in CardSections, so no editor is registered under it.
    c.insert(QStringLiteral("43p"), {false, a10Texts({"D", "N"}), a10Texts({"дата", "номер"}),
                                     {{"434", "43", "Запись в реестре аккредитованных организаций", "du"}}});
    c.insert(QStringLiteral("44"), {false, a10Texts({""}), a10Texts({"сумма"}),
                                    {{"435", "435", "Сумма доходов по ст.346.15 НК РФ", "r"},
                                     {"436", "436", "   в т.ч. доходы для применения ч.1.4 ст.58", "r"},
                                     {"437", "437", "Доля доходов, %", "s"}}});
    c[QStringLiteral("42")].parts = {{"422", "421"}, {"425", "424"}, {"428", "427"}};
    c[QStringLiteral("43")].parts = {{"431", "430"}};
    c[QStringLiteral("44")].parts = {{"436", "435"}};
    c.insert(QStringLiteral("5"), {false, a10Texts({"ST", "NK"}), a10Texts({"страховая\nчасть", "накопительная\nчасть"}),
                                   {{"510", "510", "Задолженность (+), переплата (-) на начало РП", "nn"},
                                    {"520", "520", "Уплачено с начала РП", "nn"},
                                    {"530", "530", "Остаток на конец отчетного периода", "cc"}}});
    return c;
}

const rsv1::a13::SectionCardForm &sectionForm2010()
{
    // The dataset and the lock are functions rather than values because this object is built once,
    // while the open report and its year change between calls.
    static const rsv1::a13::SectionCardForm f{
        .objectPrefix = "A10RSV1_",
        .cards = a10Cards(),
        .dataSet = [](const QString &raz) {
            ::DataSet *tariffs = A10RSV1_dm->TariffList(raz);
            // TariffList gives null for a section that is not a tariff table; such a card edits
            // the report row itself.
            return tariffs ? tariffs : A10RSV1_dm->qA10RSV1;
        },
        .title = rsv1::a10::SectionCaption,
        .decimals = 0,
        .uniqueTariff = "UNQ$A10RSV1A",
        // The balance at the start of 2010 is the debt of section 5, not line 100.
        .locked = [] { return ARSV1_dm->qARSV1->fieldByName(QStringLiteral("GOD"))->asString() == QLatin1String("2010"); },
        .year = 2010,
        .clearTariff = true,
    };
    return f;
}

} // namespace

TA10RSV1_sec_bk::TA10RSV1_sec_bk(const QString &raz, QWidget *parent) : TA13RSV1_sec_bk(sectionForm2010(), raz, parent) {}

int rsv1::a10::LineCode(int first, int stem)
{
    // Without lines 214 and 215 the ENVD part numbers its lines above the base limit
    // on from 363.
    if (first == 350 && stem >= 216 && stem <= 218)
        return 363 + stem - 216;
    // Stem 241 becomes 341 in the table starting at 300. In the one starting at 350, stem 212
    // becomes 362, stems 216 to 218 become 363 to 365 by the branch above, and stem 220 goes on at
    // 370. Stems 214 and 215 must not be asked for with 350.
    return first + stem - 200;
}

QStringList rsv1::a10::CardSections()
{
    // Each code here must also be a key of a10Cards, where its lines are described.
    return a10Texts({"1", "2", "31", "32", "42", "43", "44", "5"});
}

void rsv1::a10::RegisterSectionCards()
{
    // The section code is captured by value, since the opener runs long after this loop and its
    // list are gone.
    for (const QString &raz : CardSections())
        rsv1::RegisterSectionEditor(2010, raz, [raz](const rsv1::SectionCall &call) {
            ShowBookForm(new TA10RSV1_sec_bk(raz), 0, call.over, nullptr);
        });
}
