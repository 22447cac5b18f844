/*
 * Builds the entry cards of sections 1 and 2.1 to 2.4 of the RSV-1 report from descriptions
 * instead of separate hand-laid dialogs. cards() makes one SectionCard for each form year and
 * section. layoutOf turns that description into a table of named, placed editors, and the base
 * constructor creates those editors and draws captions, headings and tabs around them. FormShow
 * then binds the editors to the current dataset row, so the widgets exist before any data is
 * attached. Editors are found again by name throughout, so layout, drawing and part checks share
 * editorName. RegisterSection12Cards ties each year and section to its card class.
 */
#include "rsv1/a14/a14rsv1_sec12_bk.h"

#include "core/dberrortext.h"
#include "core/zr_dm.h"
#include "core/books/oper_fm.h"
#include "core/cardtable.h"
#include "core/prms.h"
#include "core/zr_dlg.h"
#include "core/zrcontrols.h"
#include "core/zrforms.h"
#include "platform/common/decimal.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/dberror.h"
#include "rsv1/a14/a14rsv1_dm.h"
#include "rsv1/a14/a14rsv1_sections.h"
#include "rsv1/a14/a14rsv1_year.h"
#include "rsv1/arsv1_dm.h"

#include <QEvent>
#include <algorithm>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <stdexcept>

namespace rsv1 {

// What a card edits: the report's own row, a 2.1 row or a 2.4 row.
enum class CardRow : quint8 { Report, Tariff, Basis };

// A column: the field suffix, the editor name's ending, its heading and the width
// of its amounts (the whole text with separator and two decimals). A heading whose
// lines break a word does not read as one text: its cells are named by the column's
// number drawn under it instead.
struct CardColumn {
    const char *suffix, *name, *heading;
    int length;
    // It must agree with the number row the constructor draws, which is the column index plus 3:
    // the column NK has index 2, hence "5".
    const char *number = nullptr;
};

// A heading over columns [first, first + count), on level 0 (top) or 1.
struct CardGroup {
    // {1, 2, 1} covers columns 1 and 2 on the second row of groups. The level sets only the height
    // of the group; a column heading is pushed down by the number of groups that cover it.
    int first, count, level;
    const char *text;
};

// A line of the card. Cells, one letter a column: "e" entered, "n" entered down to
// -99999999, "k" entered whole persons, "c" calculated, "x" a box showing "X", "-"
// none. A line without cells is a heading across the card.
struct CardLine {
    const char *code = nullptr;     // the code the form shows
    const char *line = nullptr;     // the fields: "P" + line + column suffix
    const char *caption = nullptr;  // lines separated by '\n'
    // Needs one letter for each column of its card, six in section 1 and five in the others,
    // because layoutOf reads it by column index up to the card's column count.
    const char *cells = nullptr;
    const char *shared = nullptr;   // a caption shared by this and the next span - 1 lines
    // Every line in the span needs cells, since only lines with cells count the shared caption
    // down when the card is drawn.
    int span = 0;
    // Index into the card's pages, 0 on a card without tabs. The lines of one page must stand
    // together, because layoutOf starts again at the top each time the number changes.
    int page = 0;
    // A line that breaks another down («в т.ч.»): the other line's code, each cell a
    // part of the other line's cell in its column.
    const char *partOf = nullptr;
};

// A blue label showing a rate, left of the year-to-date cell of `line`.
struct CardRate {
    // The line is matched against CardLine::line, not the code, and the page must be the page of
    // that line, or the label would show under another tab.
    const char *name, *field, *line;
    int page;
};

struct CardPage {
    const char *tab, *heading;
};

// The full description of one card of one form year. The instances live in the table behind
// cards() for the life of the program, and layoutFor keys its cache by their address, so work with
// references to them and not with copies.
struct SectionCard {
    QByteArray objectName;          // "A14RSV1_21_bk": the form, the section
    int form;
    CardRow row;
    const char *namePrefix;         // editor names: prefix + code + column name
    QList<CardColumn> columns;
    QList<CardGroup> groups;
    bool numbered = false;          // a row numbering the columns "1", "2" ...
    const char *captionHeading, *codeHeading;
    // Each entry takes one row of 15 pixels; an empty string keeps a blank row.
    QStringList titles;             // above the table
    const char *footnote = nullptr;
    QList<CardLine> lines;
    QList<CardRate> rates;
    // When filled, the card gets a tab strip, and its lines and rates are shown one page at a
    // time.
    QList<CardPage> pages;          // 2.4: one page a class of working conditions
    // When filled, the basis and assessment lists are placed above the table, and titleHeight
    // reserves 60 pixels for them and the tab strip.
    QStringList osnItems;           // 2.4: the basis list
    // Null means BookSave does not catch a refused save, and the error goes on to the caller.
    const char *duplicate = nullptr;  // the unique constraint a save may violate
    bool besideWindow = false;      // placed at the report window's left edge + 2
    int captionWidth = 330;         // the captions' column
};

}

using rsv1::CardColumn;
using rsv1::CardGroup;
using rsv1::CardLine;
using rsv1::CardPage;
using rsv1::CardRate;
using rsv1::CardRow;
using rsv1::CurrentReportWindow;
using rsv1::FindSectionCard;
using rsv1::MedicalLine;
using rsv1::PickTariff;
using rsv1::Rsv1Year;
using rsv1::Rsv1Years;
using rsv1::SectionCall;
using rsv1::SectionCard;
using rsv1::SectionEditor;

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

// ---- the forms' data ------------------------------------------------------------------

QList<CardColumn> Columns1(const Rsv1Year &year)
{
    // The headings of D1 and D2 come from the year table because they depend on the form. NK
    // carries its own number, since its heading is broken inside a word and would not join into
    // one text.
    return {{"PS", "PS", "за периоды, \nначиная с \n2014 г.", 12},
            {"ST", "ST", "страховая \nчасть", 12},
            {"NK", "NK", "накопительна\nя часть", 12, "5"},
            {"D1", "D1", year.sec12.articleD1, 12},
            {"D2", "D2", year.sec12.articleD2, 12},
            {"MS", "MS", "Страховые \nвзносы на \nобязательное \nмедицинское \nстрахование", 12}};
}

const char *const Months3 = "     в том числе\n     за последние\n     три месяца\n     отчетного периода";

QList<CardLine> Section1Lines(const Rsv1Year &year)
{
    return {
        {.code = "100", .line = "100",
         .caption = " Остаток страховых взносов, \n подлежащих уплате на начало РП\n (+) задолженность, (-) переплата",
         .cells = "nnnnnn"},
        {.code = "110", .line = "110", .caption = " Начислено СВ с начала РП, всего", .cells = "cxxccc"},
        {.code = "111", .line = "111", .caption = "1 месяц", .cells = "cxxccc", .shared = Months3, .span = 3},
        {.code = "112", .line = "112", .caption = "2 месяц", .cells = "cxxccc"},
        {.code = "113", .line = "113", .caption = "3 месяц", .cells = "cxxccc"},
        {.code = "114", .line = "114", .caption = "     Итого за последние 3 месяца", .cells = "cxxccc"},
        {.code = "120", .line = "120", .caption = year.sec12.caption120, .cells = "cccccc"},
        {.code = "121", .line = "121", .caption = "   в т.ч. с превыш предельную базу", .cells = "ccxxxx"},
        {.code = "130", .line = "130", .caption = " Всего к уплате", .cells = "cccccc"},
        {.line = "14N", .caption = " Уплачено на начало отчетного периода", .cells = year.sec12.cells14N},
        {.code = "140", .line = "140", .caption = " Уплачено СВ с начала РП, всего", .cells = "cccccc"},
        {.code = "141", .line = "141", .caption = "1 месяц", .cells = "neeeee", .shared = Months3, .span = 3},
        {.code = "142", .line = "142", .caption = "2 месяц", .cells = "eeeeee"},
        {.code = "143", .line = "143", .caption = "3 месяц", .cells = "eeeeee"},
        {.code = "144", .line = "144", .caption = "     Итого в последние 3 месяца", .cells = "cccccc"},
        {.code = "150", .line = "150",
         .caption = " Остаток страховых взносов, \n подлежащих уплате на конец ОП\n (+) задолженность, (-) переплата",
         .cells = "cccccc"}};
}

// Sections 2.1 to 2.4: the opening amount, the year-to-date total and the months.
const QList<CardColumn> Section2Columns = {{"N", "N", "на начало ОП", 12},
                                           {"G", "3", "с начала РП", 12},
                                           {"M1", "4", "1 месяц", 11},
                                           {"M2", "5", "2 месяц", 11},
                                           {"M3", "6", "3 месяц", 11}};
// Columns 0 and 1 stand under the first group and 2 to 4 under the second, all on level 0, so the
// headings of sections 2.1 to 2.4 have a single row of groups.
const QList<CardGroup> Section2Groups = {{0, 2, 0, "Всего"}, {2, 3, 0, "В т.ч. за последние три месяца ОП"}};

const char *const AmountCells = "eceee";     // opening, total, months
const char *const ComputedCells = "-cccc";
// The leading "-" leaves the opening column without an editor; "k" cells hold six digits without
// decimals.
const char *const PersonCells = "-kkkk";    // a typed total and months

QList<CardLine> Section21Lines(const Rsv1Year &year)
{
    QList<CardLine> l = {
        {.caption = "На обязательное пенсионное страхование"},
        {.code = "200", .line = "200",
         .caption = " Сумма выплат и иных вознаграждений, начисленных в \n пользу физических лиц (ст.7)*",
         .cells = AmountCells},
        {.code = "201", .line = "201", .caption = " Cуммы, не подлежащие обложению\n страховыми взносами (ст.9)*",
         .cells = AmountCells},
        {.code = "202", .line = "202", .caption = " Сумма расходов, принимаемых к вычету\n (ч.7 ст.8)*", .cells = AmountCells},
        {.code = "203", .line = "203",
         .caption = " Суммы, превышающие предельную величину базы\n для начисления страховых взносов", .cells = AmountCells},
        {.code = "204", .line = "204",
         .caption = " База для начисления страховых взносов на\n обязательное пенсионное страхование", .cells = ComputedCells},
        {.code = "205", .line = "205", .caption = " с сумм, не превышающих предельную \n базу для начисления СВ",
         .cells = ComputedCells, .shared = "\n Начислено \n страховых \n взносов на ОПС", .span = 2},
        {.code = "206", .line = "206", .caption = " с сумм, превышающих предельную \n величину базы для начисления СВ",
         .cells = ComputedCells},
        {.code = "207", .line = "207",
         .caption = " Количество физических лиц, с выплат которым \n начислены СВ по тарифу, всего (чел.)",
         .cells = PersonCells},
        {.code = "208", .line = "208",
         .caption = "    в т.ч. количество физ.лиц, выплаты которых превысили \n   предельную величину базы для "
                    "начисления СВ (чел.)",
         .cells = PersonCells, .partOf = "207"},
        {.caption = "На обязательное медицинское страхование"},
        {.code = "210", .line = "210", .caption = " Сумма выплат и иных вознаграждений (ст.7)*", .cells = AmountCells},
        {.code = "211", .line = "211", .caption = " Cуммы, не подлежащие обложению (ч.1,2 ст.9)*", .cells = AmountCells},
        {.code = "212", .line = "212", .caption = " Сумма расходов, принимаемых к вычету (ч.7 ст.8)*", .cells = AmountCells}};
    for (const MedicalLine &m : year.sec12.medical21)
        l.append(CardLine{.code = m.code, .line = m.line, .caption = m.caption, .cells = m.cells});
    return l;
}

// 2.2 and 2.3: the lines from the first code (220 or 230).
QList<CardLine> Section22Lines(int first)
{
    // CardLine holds bare pointers, so the number texts need an owner. Growing the list may move
    // the QByteArray objects but not the characters they point to, so pointers handed out earlier
    // stay valid.
    static QList<QByteArray> texts;   // the codes live as long as the program
    auto code = [first](int plus) {
        texts.append(QByteArray::number(first + plus));
        return texts.last().constData();
    };
    // The numbering skips the third code: from 220 the lines are 220, 221, 223, 224 and 225, and
    // from 230 they are 230, 231, 233, 234 and 235.
    return {{.code = code(0), .line = code(0),
             .caption = "Сумма выплат и иных вознаграждений, начисленных в \nпользу физических лиц в соответствии со "
                        "статьей 7 \nФедерального закона от 24 июля 2009 г. № 212-ФЗ",
             .cells = AmountCells},
            {.code = code(1), .line = code(1),
             .caption = "Суммы, не подлежащие обложению страхов взносами \nв соответствии со статьей 9 Федерального "
                        "закона от \n24 июля 2009 г. № 212-ФЗ",
             .cells = AmountCells},
            {.code = code(3), .line = code(3), .caption = "\nБаза для начисления страховых взносов по \nдополнительному тарифу",
             .cells = ComputedCells},
            {.code = code(4), .line = code(4), .caption = "\nНачислено страховых взносов по\nдополнительному тарифу",
             .cells = ComputedCells},
            {.code = code(5), .line = code(5),
             .caption = "Количество физических лиц, с выплат которым \nначислены страховые взносы по дополнительному "
                        "\nтарифу (чел.)",
             .cells = PersonCells}};
}

// 2.4: five pages of the same five lines.
const QList<CardPage> Pages24 = {
    {"О4", "Класс условий труда - опасный, подкласс условий труда - 4"},
    {"В3.4", "Класс условий труда - вредный, подкласс условий труда - 3.4"},
    {"В3.3", "Класс условий труда - вредный, подкласс условий труда - 3.3"},
    {"В3.2", "Класс условий труда - вредный, подкласс условий труда - 3.2"},
    {"В3.1", "Класс условий труда - вредный, подкласс условий труда - 3.1"}};

QList<CardLine> Section24Lines()
{
    // Owns the generated codes for the same reason as in Section22Lines: the lines keep only
    // pointers to the characters.
    static QList<QByteArray> texts;
    auto code = [](int n) {
        texts.append(QByteArray::number(n));
        return texts.last().constData();
    };
    QList<CardLine> l;
    for (int page = 0; page < 5; ++page) {
        // Each page takes six codes and uses five, leaving out x0 + 2. Page 0 has 240, 241, 243,
        // 244 and 245; page 4 starts at 264 and ends at 269.
        const int x0 = 240 + 6 * page;
        l += QList<CardLine>{{.code = code(x0), .line = code(x0),
               .caption = " Сумма выплат и иных вознаграждений, \n начисленных в пользу физических лиц (ст.7)*",
               .cells = AmountCells, .page = page},
              {.code = code(x0 + 1), .line = code(x0 + 1),
               .caption = " Суммы, не подлежащие обложению страховыми \n взносами (ст.9)*", .cells = AmountCells, .page = page},
              {.code = code(x0 + 3), .line = code(x0 + 3),
               .caption = " База для начисления страховых взносов по \n дополнительному тарифу", .cells = ComputedCells,
               .page = page},
              {.code = code(x0 + 4), .line = code(x0 + 4),
               .caption = " Начислено страховых взносов по \n дополнительному тарифу", .cells = ComputedCells, .page = page},
              {.code = code(x0 + 5), .line = code(x0 + 5),
               .caption = " Количество физических лиц, с выплат которым \n начислены страховые взносы по\n "
                          "дополнительному тарифу (чел.)",
               .cells = PersonCells, .page = page}};
    }
    return l;
}

const char *const Law = "Расчет страховых взносов по дополнительному тарифу для отдельных категорий плательщиков "
                        "страховых взносов,";
const char *const Footnote = "* Федеральный закон от 24 июля 2009 г. №212-ФЗ";

// The card's object name: "A" and the form's year in two digits, "RSV1_", the section.
QByteArray cardName(const Rsv1Year &year, const char *raz)
{
    // For form 2014 and section "21", 2014 % 100 is 14, which gives "A14RSV1_21_bk".
    return "A" + QByteArray::number(year.form % 100) + "RSV1_" + raz + "_bk";
}

SectionCard section1(const Rsv1Year &year)
{
    // No duplicate constraint is set here, so a refused save of section 1 is not caught by
    // BookSave. The groups form two levels: the first spans five columns, and the two on level 1
    // stand beneath it. The last column, MS, has no group above it.
    return {.objectName = cardName(year, "10"), .form = year.form, .row = CardRow::Report,
            .namePrefix = "e", .columns = Columns1(year),
            .groups = {{0, 5, 0, "Страховые взносы на обязательное пенсионное страхование"},
                       {1, 2, 1, "за периоды 2010-2013 гг."},
                       {3, 2, 1, "по дополнительному тарифу"}},
            .numbered = true, .captionHeading = "Наименование\nпоказателя", .codeHeading = "Код\nстр",
            .lines = Section1Lines(year)};
}

// The constraints are those of the table each card writes: 2.1 rows of both forms
// go to A14RSV1A, the 2.2 and 2.3 cards save the report row of A14RSV1.
SectionCard section21(const Rsv1Year &year)
{
    // The Tariff row makes layoutOf put the tariff field and its category label above the table,
    // which moves everything below to start at 30 instead of 4.
    return {.objectName = cardName(year, "21"), .form = year.form, .row = CardRow::Tariff,
            .namePrefix = "eP", .columns = Section2Columns, .groups = Section2Groups,
            .captionHeading = "Наименование показателя", .codeHeading = "Код \nстр", .footnote = Footnote,
            .lines = Section21Lines(year), .duplicate = "UNQ$A14RSV1A", .besideWindow = true,
            .captionWidth = 420};
}

SectionCard section22(const Rsv1Year &year, bool second)
{
    // Sections 2.2 and 2.3 edit the same report row and differ in their first code, the cited part
    // of the law and the rate, all chosen by `second`.
    SectionCard c{.objectName = cardName(year, second ? "23" : "22"), .form = year.form, .row = CardRow::Report, .namePrefix = "eP",
                  .columns = Section2Columns, .groups = Section2Groups,
                  .captionHeading = "Наименование показателя", .codeHeading = "Код \nстр",
                  .lines = Section22Lines(second ? 230 : 220), .duplicate = "UNQ$A14RSV1", .besideWindow = true,
                  .captionWidth = 400};
    c.titles = {QString(), S(Law),
                second ? S("указанных в части 2 статьи 58.3 Федерального закона от 24 июля 2009 г. № 212-ФЗ**")
                       : S("указанных в части 1 статьи 58.3 Федерального закона от 24 июля 2009 г. № 212-ФЗ*")};
    // The rate belongs to the line of calculated contributions, 224 or 234. That line has no
    // opening cell, so the label can take its place.
    c.rates = {second ? CardRate{"lPP2", "PP2_G", "234", 0} : CardRate{"lPP1", "PP1_G", "224", 0}};
    return c;
}

SectionCard section24(const Rsv1Year &year)
{
    SectionCard c{.objectName = cardName(year, "24"), .form = year.form,
                  .row = CardRow::Basis, .namePrefix = "eP", .columns = Section2Columns, .groups = Section2Groups,
                  .captionHeading = "Наименование показателя", .codeHeading = "Код \nстр", .footnote = Footnote,
                  .lines = Section24Lines(), .pages = Pages24, .duplicate = "UNQ$A14RSV1B", .besideWindow = true,
                  .captionWidth = 400};
    c.titles = {S(Law), S("указанных в части 2.1 статьи 58.3 Федерального закона от 24 июля 2009 г. № 212-ФЗ**")};
    // Each rate sits on the fourth line of its page, 240 + 6 * page + 4: 244 on page 0, 250 on
    // page 1, up to 268 on page 4. A change to the code formula in Section24Lines must be repeated
    // here.
    c.rates = {{"lO40", "O40_G", "244", 0}, {"lV34", "V34_G", "250", 1}, {"lV33", "V33_G", "256", 2},
               {"lV32", "V32_G", "262", 3}, {"lV31", "V31_G", "268", 4}};
    c.osnItems = year.sec12.osnItems24;
    return c;
}

// Built on the first call and not changed afterwards. That keeps the addresses of the cards
// stable, which FindSectionCard and layoutFor depend on.
const QHash<QString, SectionCard> &cards()
{
    static const QHash<QString, SectionCard> all = [] {
        QHash<QString, SectionCard> h;
        for (const Rsv1Year *year : Rsv1Years()) {
            // The key is the form year, a slash and the section, such as "2014/21".
            // FindSectionCard composes the same text, so both must change together.
            const QString y = QString::number(year->form) + QLatin1Char('/');
            h.insert(y + QStringLiteral("10"), section1(*year));
            h.insert(y + QStringLiteral("21"), section21(*year));
            h.insert(y + QStringLiteral("22"), section22(*year, false));
            h.insert(y + QStringLiteral("23"), section22(*year, true));
            h.insert(y + QStringLiteral("24"), section24(*year));
        }
        return h;
    }();
    return all;
}

// For callers that cannot go on without a card: it throws where FindSectionCard returns null. The
// card classes call it while initializing their base, so a missing description stops the
// construction before any widget is made.
const SectionCard &cardOf(int form, const char *raz)
{
    if (const SectionCard *c = FindSectionCard(form, QLatin1String(raz)))
        return *c;
    throw std::logic_error("RSV-1 form " + std::to_string(form) + " has no card of section " + raz);
}

// ---- the engine -----------------------------------------------------------------------

const int CellW = 100, Gap = 4, CodeW = 40, SharedW = 130;

// Counts line breaks plus one, so a caption that begins with '\n' gets a blank first line in its
// height. No text counts as one line.
int captionLines(const char *text) { return text ? int(QByteArray(text).count('\n')) + 1 : 1; }
int lineHeight(const CardLine &l) { return std::max(24, captionLines(l.caption) * 13 + 2); }
// The columns: the captions, the codes, then the cells.
int codeX(const SectionCard &c) { return c.captionWidth + 5; }
// With captions 330 wide the codes start at 335 and the cells at 335 + 40 + 5 = 380, then every
// 104 pixels. Passing the number of columns gives the position after the last cell, which the
// constructor uses for the card's width.
int cellX(const SectionCard &c, int col) { return codeX(c) + CodeW + 5 + col * (CellW + Gap); }

// The single source of editor names. The layout, the page grouping and the part pairs all rely on
// it, so a name built in another way would not be found.
QByteArray editorName(const SectionCard &c, const CardLine &l, const CardColumn &col)
{
    return QByteArray(c.namePrefix) + (l.code ? l.code : l.line) + col.name;
}

// The editors of a card, in line order and within a line left to right (their tab
// order), with the y of each line's top.
struct Layout {
    CardTable table;
    // One entry for each entry of SectionCard::lines, headings included, so both lists are read
    // with the same index.
    QList<int> lineTop;
    QList<QByteArray> negatives, crosses;   // editors below 0, "X" boxes
    // The top is the y of the first line on every page; the bottom is the lowest end reached on
    // any page, so the card is tall enough for its longest one.
    int top = 0, bottom = 0;
};

int headingsHeight(const SectionCard &c)
{
    int columnLines = 1;
    for (const CardColumn &col : c.columns)
        columnLines = std::max(columnLines, captionLines(col.heading));
    int levels = 0;
    for (const CardGroup &g : c.groups)
        levels = std::max(levels, g.level + 1);
    // 18 pixels for each level of groups, 13 for each text line of the tallest column heading, 6
    // spare, and 18 more for the number row. Sections 2.1 to 2.4 get 18 + 13 + 6 = 37.
    return levels * 18 + columnLines * 13 + 6 + (c.numbered ? 18 : 0);
}

int titleHeight(const SectionCard &c)
{
    int h = int(c.titles.size()) * 15;
    // The constructor uses up this room in its own steps, 30 for the lists and 26 for the tab
    // strip. Keep those steps within the 60, or the headings run into the first line.
    if (!c.osnItems.isEmpty())
        h += 60;   // the two lists and the tab strip
    return h;
}

// Computes every position and editor of a card without creating a widget. It should run once for
// each card, through layoutFor, because every run adds names that are kept until the program ends.
Layout layoutOf(const SectionCard &c)
{
    static QList<QByteArray> names;   // the tables live as long as the program
    auto keep = [](const QByteArray &b) {
        names.append(b);
        return names.last().constData();
    };
    // Joins the lines of a heading into one text with single spaces, so that "1 месяц" stays as it
    // is and a heading of three lines reads as one phrase. A column with its own number is named
    // by that number instead.
    auto columnName = [&keep](const CardColumn &column) {
        return column.number ? column.number : keep(QString::fromUtf8(column.heading).simplified().toUtf8());
    };
    Layout out;
    // Editable while the condition "formed" does not hold. FormShow supplies the condition under
    // this same name.
    const CardEditable entered = EditableUnless("formed");
    if (c.row == CardRow::Tariff) {
        // The picker key "tar" is the one FormShow puts into its handlers; the two must match for
        // the button to open the tariff list. Being added first, the field also comes first in the
        // tab order.
        out.table.append({.kind = CardKind::Text, .name = "eTAR", .at = {60, 4, 70, 22}, .caption = "Тариф",
                          .captionWidth = 50, .field = "TAR", .editable = entered, .picker = "tar", .hint = "Ins",
                          .style = "color: blue"});
        out.table.append({.kind = CardKind::Label, .name = "lPRC", .at = {150, 4, 300, 22}, .field = "KAT_G",
                          .style = "color: blue"});
    }
    if (!c.osnItems.isEmpty()) {
        // Placed 60 pixels above the end of the title block, directly under the titles: in section
        // 2.4 that is 4 + 90 - 60 = 34. The two keys need two entries in osnItems.
        out.table.append({.kind = CardKind::Combo, .name = "cOSN", .at = {110, 4 + titleHeight(c) - 60, 200, 22},
                          .caption = "Код основания", .captionWidth = 105, .field = "OSN", .editable = entered,
                          .items = c.osnItems, .keys = {"1", "2"}});
        out.table.append({.kind = CardKind::Combo, .name = "cSAT", .at = {540, 4 + titleHeight(c) - 60, 230, 22},
                          .caption = "раздел заполнен на основании", .captionWidth = 200, .field = "SAT",
                          .editable = entered,
                          .items = {"c - спецоценки", "а - аттестации", "са - спецоценки и аттестации"},
                          .keys = {"s", "a", ""}});
    }
    // This must agree with the steps the constructor takes while drawing. Section 2.1 gives 30 +
    // 37 = 67, section 2.2 gives 4 + 45 + 37 = 86, and section 2.4 gives 4 + 90 + 37 + 20 = 151,
    // the last 20 being the heading of the page.
    out.top = (c.row == CardRow::Tariff ? 30 : 4) + titleHeight(c) + headingsHeight(c) + (c.pages.isEmpty() ? 0 : 20);
    int y = out.top, page = 0;
    for (const CardLine &l : c.lines) {
        if (l.page != page) {
            page = l.page;
            y = out.top;   // each page starts at the top again
        }
        out.lineTop.append(y);
        const int h = lineHeight(l);
        if (l.cells) {
            // A cell is named by its line's code (its text where the form gives none)
            // and its column's heading, as the card draws them.
            const char *lineName = l.code ? l.code : keep(QString::fromUtf8(l.caption).simplified().toUtf8());
            for (int col = 0; col < c.columns.size(); ++col) {
                const char cell = l.cells[col];
                // No editor is made here, so a later search by name finds nothing and must allow
                // for that.
                if (cell == '-')
                    continue;
                const CardColumn &column = c.columns[col];
                const QByteArray name = editorName(c, l, column);
                const QRect at(cellX(c, col), y + (h - 22) / 2, CellW, 22);
                if (cell == 'x') {
                    // The box has no field. Its "X" is therefore not loaded from the row but
                    // written by FormShow, which finds the box through the crosses list.
                    out.table.append({.kind = CardKind::Text, .name = keep(name), .at = at, .editable = NotEditable,
                                      .line = lineName, .column = columnName(column)});
                    out.crosses.append(name);
                    continue;
                }
                // Whole persons get six digits and no decimals; amounts get the column's length
                // and two decimals. A calculated cell can't be edited in any state, the others
                // depend on the "formed" condition.
                CardEditor e{.kind = CardKind::Number, .name = keep(name), .at = at,
                             .field = keep(QByteArray("P") + l.line + column.suffix),
                             .editable = cell == 'c' ? NotEditable : entered,
                             .length = cell == 'k' ? 6 : column.length, .decimals = cell == 'k' ? 0 : 2,
                             .line = lineName, .column = columnName(column)};
                out.table.append(e);
                if (cell == 'n')
                    out.negatives.append(name);
            }
        }
        y += h + 2;
        out.bottom = std::max(out.bottom, y);
    }
    // Puts each rate at the position of the opening cell of its line, level with that line's
    // editors. The line must exist in the same card and have "-" in its first column, or the label
    // would cover an editor.
    for (const CardRate &r : c.rates) {
        int i = 0;
        while (i < c.lines.size() && !(c.lines[i].line && QByteArray(c.lines[i].line) == r.line))
            ++i;
        Q_ASSERT(i < c.lines.size());
        const int h = lineHeight(c.lines[i]);
        out.table.append({.kind = CardKind::Label, .name = r.name,
                          .at = {cellX(c, 0), out.lineTop[i] + (h - 22) / 2, CellW, 22}, .field = r.field,
                          .style = "color: blue"});
    }
    return out;
}

// The cells of the lines that break another down, each a part of the other line's
// cell in its column (where both have a figure).
QList<CardPart> partsOf(const SectionCard &c)
{
    const auto figure = [](char k) { return k != '-' && k != 'x'; };
    QList<CardPart> parts;
    for (const CardLine &l : c.lines) {
        if (!l.partOf || !l.cells)
            continue;
        const auto total = std::find_if(c.lines.begin(), c.lines.end(),
                                        [&](const CardLine &t) { return t.code && qstrcmp(t.code, l.partOf) == 0; });
        Q_ASSERT(total != c.lines.end() && total->cells);
        for (int col = 0; col < c.columns.size(); ++col)
            if (figure(l.cells[col]) && figure(total->cells[col]))
                parts.append({{QString::fromLatin1(editorName(c, l, c.columns[col]))},
                              {QString::fromLatin1(editorName(c, *total, c.columns[col]))}, {}, {}});
    }
    return parts;
}

// Keeps the layout of each card after its first use, so opening a card again does not add another
// set of kept names. The key is the address, which holds only for cards that come from cards().
const Layout &layoutFor(const SectionCard &c)
{
    static QHash<const SectionCard *, Layout> layouts;
    auto it = layouts.find(&c);
    if (it == layouts.end())
        it = layouts.insert(&c, layoutOf(c));
    return it.value();
}

// The parent widget owns the label, so the returned pointer need not be deleted.
QLabel *label(QWidget *parent, const QString &text, const QRect &at, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto *l = new QLabel(text, parent);
    l->setGeometry(at);
    l->setAlignment(align);
    l->setFont(ZRSansFont(8));
    return l;
}

::DataSet *rowOf(CardRow row)
{
    // Both form years edit the same three datasets; what a card edits follows from its row kind
    // alone. The data module must exist by the time a card is shown.
    switch (row) {
    case CardRow::Report: return A14RSV1_dm->qA14RSV1;
    case CardRow::Tariff: return A14RSV1_dm->qA14RSV1A;
    case CardRow::Basis: return A14RSV1_dm->qA14RSV1B;
    }
    return nullptr;
}

bool reportFormed()
{
    // Formed means status "*" in the current register row. Without the data module or an open
    // register the answer is false, and the card then opens for entry.
    return ARSV1_dm && Rsv1Register()->isActive() && Rsv1Register()->fieldByName(QStringLiteral("STS"))->asString() == QLatin1String("*");
}

} // namespace

// Returns null when the form has no such section. A pointer that is found stays valid for the rest
// of the program, since it points into the fixed table.
const SectionCard *rsv1::FindSectionCard(int form, const QString &raz)
{
    const auto it = cards().constFind(QString::number(form) + QLatin1Char('/') + raz);
    return it == cards().constEnd() ? nullptr : &it.value();
}

// Creates the editors first and the labels after them, because the loop over the lines looks up
// finished editors by name to assign them to pages. No data is touched here: binding waits for
// FormShow.
TA14RSV1_sec_bk::TA14RSV1_sec_bk(const SectionCard &card, QWidget *parent) : Tzr_bk(parent), Card(card)
{
    setObjectName(QLatin1String(card.objectName));
    const Layout &lay = layoutFor(card);
    const int width = cellX(card, int(card.columns.size())) + 20;
    resize(std::max(width, 800), lay.bottom + (card.footnote ? 24 : 0) + 60);
    CreateEditors(lay.table);
    DeclareParts(partsOf(card));
    for (const QByteArray &x : lay.crosses)
        Editor<TZREditEh>(x.constData())->setAlignment(Qt::AlignCenter);

    // The same starting values as in layoutOf: 30 leaves room for the tariff field of section 2.1.
    int y = card.row == CardRow::Tariff ? 30 : 4;
    for (const QString &t : card.titles) {
        label(pBlank, t, {0, y, width, 15}, Qt::AlignCenter);
        y += 15;
    }
    if (!card.pages.isEmpty()) {
        // Steps over the two lists that layoutOf placed here. In section 2.4 the titles end at 34,
        // the tabs stand at 64, the page heading at 90 and the column headings at 110, while the
        // first line is at 151.
        y += 30;
        pc = new QTabBar(pBlank);
        pc->setObjectName(QStringLiteral("pc"));
        for (const CardPage &p : card.pages)
            pc->addTab(S(p.tab));
        pc->setGeometry(0, y, width - 20, 24);
        pc->installEventFilter(this);
        y += 26;
        m_pages.resize(card.pages.size());
        for (int i = 0; i < card.pages.size(); ++i)
            m_pages[i].append(label(pBlank, S(card.pages[i].heading), {0, y, width, 18}, Qt::AlignCenter));
        y += 20;
        // Connected after the tabs are added, since QTabBar already reports a current page when it
        // gets its first tab. The first page is shown explicitly at the end of the constructor,
        // when all pages are filled.
        connect(pc, &QTabBar::currentChanged, this, [this](int page) { showPage(page); });
    }
    // Headings: the groups, then the columns, then the column numbers.
    const int headTop = y, headBottom = lay.top - 2;
    const int codeLeft = codeX(card), captionRight = card.captionWidth;
    label(pBlank, S(card.captionHeading), {0, headTop, captionRight, headBottom - headTop}, Qt::AlignCenter)
        ->setFrameShape(QFrame::Box);
    label(pBlank, S(card.codeHeading), {codeLeft, headTop, CodeW, headBottom - headTop}, Qt::AlignCenter)
        ->setFrameShape(QFrame::Box);
    for (const CardGroup &g : card.groups)
        label(pBlank, S(g.text), {cellX(card, g.first), headTop + g.level * 18, g.count * (CellW + Gap) - Gap, 17},
              Qt::AlignCenter)
            ->setFrameShape(QFrame::Box);
    const int numbersTop = card.numbered ? headBottom - 18 : headBottom;
    for (int col = 0; col < card.columns.size(); ++col) {
        // A column heading stands below the groups over it.
        const auto over = std::count_if(card.groups.begin(), card.groups.end(), [col](const CardGroup &g) {
            return col >= g.first && col < g.first + g.count;
        });
        // In section 1 the column PS lies under one group and starts 18 pixels down, ST lies under
        // two and starts 36 down, and MS lies under none and fills the full height.
        const int top = headTop + int(over) * 18;
        label(pBlank, S(card.columns[col].heading), {cellX(card, col), top, CellW, numbersTop - top}, Qt::AlignCenter)
            ->setFrameShape(QFrame::Box);
        // Numbers 1 and 2 belong to the caption and code columns, so the first cell column is 3.
        if (card.numbered)
            label(pBlank, QString::number(col + 3), {cellX(card, col), numbersTop, CellW, 17}, Qt::AlignCenter);
    }
    if (card.numbered) {
        label(pBlank, QStringLiteral("1"), {0, numbersTop, captionRight, 17}, Qt::AlignCenter);
        label(pBlank, QStringLiteral("2"), {codeLeft, numbersTop, CodeW, 17}, Qt::AlignCenter);
    }
    // The lines: captions and codes; the editors of a page belong to it.
    int sharedLeft = 0;   // lines still under a shared caption
    for (int i = 0; i < card.lines.size(); ++i) {
        const CardLine &l = card.lines[i];
        const int top = lay.lineTop[i], h = lineHeight(l);
        QList<QWidget *> made;
        if (l.shared)
            sharedLeft = l.span;
        if (!l.cells) {
            made.append(label(pBlank, S(l.caption), {0, top, width, h}, Qt::AlignCenter));
        } else {
            const int captionX = sharedLeft-- > 0 ? SharedW + 5 : 0;
            if (l.shared) {
                // Adds up the heights of the spanned lines and the gaps between them: three lines
                // of 24 give 3 * 26 - 2 = 76. The span must not reach past the last line.
                int spanned = 0;
                for (int k = i; k < i + l.span; ++k)
                    spanned += lineHeight(card.lines[k]) + 2;
                made.append(label(pBlank, S(l.shared), {0, top, SharedW, spanned - 2}));
            }
            made.append(label(pBlank, S(l.caption), {captionX, top, captionRight - captionX, h}));
            if (l.code)
                made.append(label(pBlank, S(l.code), {codeLeft, top, CodeW, h}, Qt::AlignCenter));
            // Collects the editors of the line so that they are shown and hidden with its
            // captions. Columns without a cell have no editor and are skipped.
            for (const CardColumn &col : card.columns)
                if (QWidget *w = pBlank->findChild<QWidget *>(QString::fromLatin1(editorName(card, l, col)),
                                                              Qt::FindDirectChildrenOnly))
                    made.append(w);
        }
        if (!m_pages.isEmpty())
            m_pages[l.page] += made;
    }
    for (const CardRate &r : card.rates) {
        // The rate reads against the cell it is the rate of: right-aligned, left of G.
        Editor<TDBText>(r.name)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (!m_pages.isEmpty())
            m_pages[r.page].append(Editor<TDBText>(r.name));
    }
    if (card.footnote)
        label(pBottom, S(card.footnote), {8, 4, 300, 30});
    // Until this call the widgets of all pages lie on top of each other, as every page uses the
    // same positions.
    if (!m_pages.isEmpty())
        showPage(0);
}

TA14RSV1_sec_bk::~TA14RSV1_sec_bk() = default;

// Switches only what was added to m_pages. Titles, lists and column headings are not in it and
// stay visible on every tab.
void TA14RSV1_sec_bk::showPage(int page)
{
    for (int i = 0; i < m_pages.size(); ++i)
        for (QWidget *w : m_pages[i])
            w->setVisible(i == page);
}

void TA14RSV1_sec_bk::FormShow()
{
    // The row and the formed state come first, because the buttons, the editing condition and the
    // choice of focus below are derived from them. Inside this class DataSet is the member, which
    // is why the type is written ::DataSet.
    DataSet = rowOf(Card.row);
    Formed = reportFormed();
    ::DataSet *list = A14RSV1_dm->SectionList(Card.form);
    setWindowTitle(QStringLiteral("  ")
                   + (list->isActive() && !list->isEmpty() ? list->fieldByName(QStringLiteral("RAZ_G"))->asString().trimmed()
                                                            : QString()));
    // A formed report can only be looked at, so it gets the close button in place of the save
    // button.
    Buttons = Formed ? quint8(bbClose) : quint8(bbSave);
    const Layout &lay = layoutFor(Card);
    if (!m_setUp) {
        // Binding and limits are set up on the first show only; the steps after this block are
        // repeated each time.
        m_setUp = true;
        QHash<QString, Tzr_fm::Handler> handlers;
        // Only the section 2.1 card has a tariff button, so on the other cards the cast gives null
        // and no handler is added.
        if (auto *self = qobject_cast<TA14RSV1_21_bk *>(this))
            handlers.insert(QStringLiteral("tar"), [self] { self->eTAREditButtons0Click(); });
        SetupEditors(lay.table, {.sources = {Tzr_bk::DataSource}, .conditions = {{"formed", Formed}},
                                 .handlers = handlers});
        // The limit fits the 12 characters of the section 1 and opening columns exactly: a sign,
        // eight digits, the separator and two decimals.
        for (const QByteArray &n : lay.negatives)
            Editor<TZRNumberEditEh>(n.constData())->MinValue = Decimal::fromInt(-99999999);
        FollowComputedFields(this);
    }
    Tzr_bk::FormShow();
    for (const QByteArray &x : lay.crosses)
        Editor<TZREditEh>(x.constData())->setText(QStringLiteral("X"));
    if (pc) {
        // Returns to the first tab on every show. The tab bar sends no signal when page 0 is
        // already current, so the page is also shown directly.
        pc->setCurrentIndex(0);
        showPage(0);
        if (auto *sat = Editor<TZRComboBoxEh>("cSAT"))
            QWidget::setTabOrder(sat, pc);
    }
    if (Card.besideWindow)
        if (QWidget *w = CurrentReportWindow())
            move(w->x() + 2, y());
    // The focus: "Закрыть" of a formed report; the tariff of a row without one; the
    // basis of a 2.4 row; else the first entered cell.
    if (Formed) {
        bCancel->setFocus();
    } else if (Card.row == CardRow::Tariff && DataSet->fieldByName(QStringLiteral("TAR"))->asString().trimmed().isEmpty()) {
        Editor<TZREditEh>("eTAR")->setFocus();
    } else if (Card.row == CardRow::Basis) {
        Editor<TZRComboBoxEh>("cOSN")->setFocus();
    } else {
        // Takes the first number editor in tab order that accepts focus by both Tab and click, and
        // passes over those with another focus policy.
        for (QWidget *w : TabControls())
            if (qobject_cast<TZRNumberEditEh *>(w) && w->focusPolicy() == Qt::StrongFocus) {
                w->setFocus();
                break;
            }
    }
}

bool TA14RSV1_sec_bk::eventFilter(QObject *o, QEvent *e)
{
    // On the tab strip Enter and Down go to the next control, Up to the previous.
    if (o == pc && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down || key == Qt::Key_Up) {
            // Returning true keeps these keys from the tab bar. Other keys, Left and Right among
            // them, go on to the usual handling.
            ZRFocusStep(pc, key != Qt::Key_Up);
            return true;
        }
    }
    return Tzr_bk::eventFilter(o, e);
}

void TA14RSV1_sec_bk::ShowRefusal(const std::exception &e)
{
    // Takes any exception, so the type is tested first. Only a violation of the card's own
    // constraint is reported as a repeat; every other error gets the general database message.
    const auto *db = dynamic_cast<const DbError *>(&e);
    if (db && Card.duplicate && IsDuplicateOf(*db, QLatin1String(Card.duplicate)))
        ShowError(QStringLiteral("Повтор"));
    else
        ShowDbErrorMessage(e, false);
}

bool TA14RSV1_sec_bk::FirstAsk()
{
    // The card is activated again when the picker or a message closes: ask once.
    if (m_asked)
        return false;
    // Set before the caller opens its dialog, so an activation that arrives while the dialog is
    // still open already gets false.
    m_asked = true;
    return true;
}

void TA14RSV1_sec_bk::BookSave()
{
    // Section 1 leaves a refusal to the application's error handler.
    if (!Card.duplicate) {
        Tzr_bk::BookSave();
        return;
    }
    // Only database errors are turned into a message; any other exception passes through to the
    // caller.
    try {
        Tzr_bk::BookSave();
    } catch (const DbError &e) {
        ShowRefusal(e);
    }
}

// Each class fixes its section and leaves the form year to the caller, so the year alone selects
// the description and the class holds no layout of its own.
TA14RSV1_10_bk::TA14RSV1_10_bk(int form, QWidget *parent) : TA14RSV1_sec_bk(cardOf(form, "10"), parent) {}
TA14RSV1_21_bk::TA14RSV1_21_bk(int form, QWidget *parent) : TA14RSV1_sec_bk(cardOf(form, "21"), parent) {}
TA14RSV1_22_bk::TA14RSV1_22_bk(int form, QWidget *parent) : TA14RSV1_sec_bk(cardOf(form, "22"), parent) {}
TA14RSV1_23_bk::TA14RSV1_23_bk(int form, QWidget *parent) : TA14RSV1_sec_bk(cardOf(form, "23"), parent) {}
TA14RSV1_24_bk::TA14RSV1_24_bk(int form, QWidget *parent) : TA14RSV1_sec_bk(cardOf(form, "24"), parent) {}

// Returns true only when a chosen tariff has been posted. A formed report, a cancelled list and a
// refused post all give false, which BookOpenInsert takes as a reason to leave the new row.
bool TA14RSV1_21_bk::eTAREditButtons0Click()
{
    if (Formed)
        return false;
    const QVariant tar = PickTariff(this, Rsv1Register()->fieldByName(QStringLiteral("GOD"))->asString(),
                                    DataSet->value(QStringLiteral("TAR")));
    if (tar.isNull())
        return false;
    // A row that is already being edited or inserted keeps its state; otherwise the new code could
    // not be set.
    if (!DataSet->isEditing())
        DataSet->edit();
    DataSet->setValue(QStringLiteral("TAR"), tar);
    try {
        DataSet->post();
        return true;
    } catch (const DbError &e) {
        // The row stays unsaved with the new code.
        ShowRefusal(e);
        return false;
    }
}

void TA14RSV1_21_bk::BookOpenInsert()
{
    // The order of the test matters: on a repeated activation FirstAsk is false, so neither the
    // list nor the Escape follows. A refused post, such as a repeated tariff, closes the card just
    // as a cancelled choice does.
    if (FirstAsk() && !eTAREditButtons0Click())
        SendKeyStrokes(Qt::Key_Escape, 1);
}

void TA14RSV1_24_bk::BookOpenInsert()
{
    if (!FirstAsk())
        return;
    TOper_fm *list = nullptr;
    // Fills in `list`, which is null until then, and returns the parameters used both to tell the
    // list what to show and to read back the choice.
    TPrms *prms = CreateFormWithParams(list);
    prms->SetValue(QStringLiteral("_opr"), QStringLiteral("A14RSV1B"));
    list->exec();
    // The choice is copied out before the list is deleted, and prms is not used after that.
    const QString t = prms->GetValue(QStringLiteral("T")).toString();
    delete list;
    // An empty answer means nothing was chosen, so the new card is left by an Escape before any
    // field is set.
    if (t.isEmpty()) {
        SendKeyStrokes(Qt::Key_Escape, 1);
        return;
    }
    // "1" is both assessments: an empty SAT, so that the report's unique pair
    // (basis, assessment) holds for it too.
    DataSet->setValue(QStringLiteral("OSN"), t.left(1));
    // The first character of the choice is the basis and the second, if there is one, the
    // assessment: "2s" gives OSN "2" and SAT "s". Further characters are ignored.
    DataSet->setValue(QStringLiteral("SAT"), t.size() > 1 ? t.mid(1, 1) : QStringLiteral(""));
    // The row is posted at once, before any amount is entered, so a repeated pair is refused here.
    // The user sees the message and the card is then left.
    try {
        DataSet->post();
    } catch (const DbError &e) {
        ShowRefusal(e);
        SendKeyStrokes(Qt::Key_Escape, 1);
    }
}

namespace {

// Makes the opening function for one card class. It captures nothing, so it can be stored for as
// long as needed; what differs between sections is only the class given here.
template <class Card>
SectionEditor editor()
{
    return [](const SectionCall &call) {
        Card *bk = nullptr;
        ShowBook(bk, 0, call.over, nullptr);
    };
}

}

// This list is written out and does not follow Rsv1Years(). A new form year needs its entries here
// as well as in the year table, with the same section keys as in cards(), since a registered card
// without a description throws when it is constructed.
void rsv1::RegisterSection12Cards()
{
    RegisterSectionEditor(2014, QStringLiteral("10"), editor<TA14RSV1_10_bk>());
    RegisterSectionEditor(2014, QStringLiteral("21"), editor<TA14RSV1_21_bk>());
    RegisterSectionEditor(2014, QStringLiteral("22"), editor<TA14RSV1_22_bk>());
    RegisterSectionEditor(2014, QStringLiteral("23"), editor<TA14RSV1_23_bk>());
    RegisterSectionEditor(2014, QStringLiteral("24"), editor<TA14RSV1_24_bk>());
    RegisterSectionEditor(2015, QStringLiteral("10"), editor<TA15RSV1_10_bk>());
    RegisterSectionEditor(2015, QStringLiteral("21"), editor<TA15RSV1_21_bk>());
    RegisterSectionEditor(2015, QStringLiteral("22"), editor<TA15RSV1_22_bk>());
    RegisterSectionEditor(2015, QStringLiteral("23"), editor<TA15RSV1_23_bk>());
    RegisterSectionEditor(2015, QStringLiteral("24"), editor<TA15RSV1_24_bk>());
}
