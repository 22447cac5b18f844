/*
 * Builds and runs the editors of sections 3, 4 and 5 of the report for the 2014 and 2015 forms.
 * RegisterSectionEditors345 gives every section code an opener: 34, 40 and 50 open a list window
 * whose frames show rows and offer a row card and a totals window, the other codes open a single
 * card drawn from a block description. Geometry, field names and editor names are derived from
 * these descriptions, so the constructors and FormShow have to work from the same data. Windows
 * are constructed without a dataset; FormShow binds them to the datasets of A14RSV1_dm and asks
 * ReportFormed whether typing is allowed. A row card works on the current row of the same dataset
 * its list shows.
 */
#include "rsv1/a14/a14rsv1_sec345.h"

#include "core/dbrefusal.h"
#include "core/dberrortext.h"
#include "core/books/list_fm.h"
#include "core/books/s_okved_fm.h"
#include "core/books/s_paspo_fm.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zrcontrols.h"
#include "core/zrforms.h"
#include "core/zrfuncs.h"
#include "platform/common/decimal.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/dberror.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/tags.h"
#include "rsv1/a14/a14rsv1_dm.h"
#include "rsv1/a14/a14rsv1_sections.h"
#include "rsv1/a14/a14rsv1_year.h"
#include "rsv1/arsv1_dm.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace rsv1 {

// With no data module, a closed query or an empty one the answer is false, so a window opened
// without a current report counts as editable. The windows ask this when they are shown, not when
// they are built, because the status can change in between.
bool ReportFormed()
{
    // The order matters: the pointer is tested before the query behind it is touched, and STS is
    // read only from an open query that has a row.
    if (!ARSV1_dm || !ARSV1_dm->qARSV1->isActive() || ARSV1_dm->qARSV1->isEmpty())
        return false;
    return ARSV1_dm->qARSV1->value(QStringLiteral("STS")).toString() == QLatin1String("*");
}

} // namespace rsv1

using rsv1::ReportFormed;

namespace {

// The word "formed" is a key, not a value. Each SetupEditors call on a table that uses this rule
// has to supply a condition under exactly that name, as both FormShow methods here do.
const CardEditable notFormed = EditableUnless("formed");

// The kinds of number editors of the sections (characters, decimals).
enum class Cell : quint8 { Head, Roubles, Share, Money, Registry, Date };

// Derives both names from the field: P321G gives the editor eP321G. blockCardParts and the format
// loop in TA14RSV1_3_bk::FormShow rebuild the same names from text, so the "e" prefix cannot
// change here alone.
CardEditor cellEditor(Cell kind, const QString &field, QRect at)
{
    // CardEditor holds plain character pointers, while the byte arrays made on these lines die at
    // the end of their statements. The texts therefore go through KeptName instead of being
    // pointed at directly.
    const char *f = KeptName(field.toLatin1());
    const char *n = KeptName(("e" + field).toLatin1());
    CardEditor e{.kind = CardKind::Number, .name = n, .at = at, .field = f, .editable = notFormed};
    // Every cell starts as a number editable until the report is formed. Share replaces that rule,
    // so percentage lines cannot be typed into even in an open report, and Date replaces the kind,
    // so it needs no length.
    switch (kind) {
    case Cell::Head: e.length = 6; break;
    case Cell::Roubles: e.length = 9; break;
    case Cell::Share: e.length = 8; e.decimals = 5; e.editable = NotEditable; break;
    case Cell::Money: e.length = 12; e.decimals = 2; break;
    case Cell::Registry: e.length = 8; break;
    case Cell::Date: e.kind = CardKind::Date; break;
    }
    return e;
}

// One line of a section 3 block: its code, caption and the kind of its cells.
struct BlockRow {
    // Besides being printed beside the caption, the code forms the middle of the field name: code
    // 321 with suffix M1 is field P321M1.
    const char *code;
    QStringList caption;
    Cell kind;
};

// Pure data, filled by position in block(), so the order of the members is part of the contract: a
// new member belongs at the end with a default, or every initializer there has to be changed.
struct Block {
    QStringList title;
    // The number of suffixes is the number of columns, and it also selects the column width in
    // pitch().
    QStringList suffixes;            // the cells of a line: "G", "M1" ... or "A", "B" or ""
    // Table reads headings[col] for each suffix, so there must be at least as many headings as
    // suffixes.
    QList<QStringList> headings;     // one per column
    QList<BlockRow> rows;
    bool columnMajor = false;        // tab order down the columns
    // The line count of this heading pushes the headings of the second and later columns down by
    // the same amount; the first column is not affected.
    QStringList span = {};           // a heading over the second column and those after it
    QStringList codeHeading = {};    // over the line codes
};

// The one source for a block's layout, built anew on each call; Table, the constructor and
// blockCardParts all start from it and so agree. A code that is not 31, 32, 33 or 35 gets the data
// of 36, so an unknown code produces that card and no error.
Block block(const QString &raz)
{
    // The suffixes and monthHeads run in step: position 0 is the total from the start of the
    // period, positions 1 to 3 the three months.
    const QStringList months{QStringLiteral("G"), QStringLiteral("M1"), QStringLiteral("M2"), QStringLiteral("M3")};
    const QList<QStringList> monthHeads{
        {QStringLiteral("Всего"), QStringLiteral("с начала"), QStringLiteral("расчетного"), QStringLiteral("периода")},
        {QStringLiteral("1 месяц")}, {QStringLiteral("2 месяц")}, {QStringLiteral("3 месяц")}};
    const QStringList lastMonths{QStringLiteral("В том числе за последние три месяца "),
                                 QStringLiteral("отчетного периода")};
    const QStringList ab{QStringLiteral("A"), QStringLiteral("B")};
    if (raz == QLatin1String("31"))
        return {{},
                months,
                monthHeads,
                {{"321", {QStringLiteral(" Численность членов организации, всего (чел.)")}, Cell::Head},
                 {"322", {QStringLiteral("   из них:"), QStringLiteral("   численность инвалидов и их законых"),
                          QStringLiteral("   представителей (чел.)")}, Cell::Head},
                 {"323", {QStringLiteral(" Удельный вес численности инвалидов и их"),
                          QStringLiteral(" законных представителей в численности членов"), QStringLiteral(" организации (%)")},
                  Cell::Share}},
                false,
                lastMonths};
    // The title begins with an empty line on purpose: it counts like any other, so three lines put
    // the headings at 8 + 3 * 14 = 50.
    if (raz == QLatin1String("32"))
        return {{QString(), QStringLiteral("Для организаций, уставный капитал которых полностью состоит"),
                 QStringLiteral("из вкладов общественных организаций инвалидов")},
                months,
                monthHeads,
                {{"331", {QStringLiteral(" Среднесписочная численность, всего (чел.)")}, Cell::Head},
                 {"332", {QStringLiteral("   из них:"), QStringLiteral("   среднесписочная численность инвалидов (чел.)")},
                  Cell::Head},
                 {"333", {QStringLiteral(" Удельный вес инвалидов в среднесписочной"), QStringLiteral(" численности (%)")},
                  Cell::Share},
                 {"334", {QStringLiteral(" Фонд оплаты труда, всего (руб.)")}, Cell::Roubles},
                 {"335", {QStringLiteral("   из них:"), QStringLiteral("   заработная плата инвалидов (руб. коп)")}, Cell::Money},
                 {"336", {QStringLiteral(" Удельный вес заработной платы инвалидов, %")}, Cell::Share}},
                false,
                lastMonths};
    if (raz == QLatin1String("33"))
        return {{QStringLiteral("Для организаций, осуществляющих деятельность в области информационных технологий"), QStringLiteral("(за исключением организаций, заключивших с органами управления особыми экономическими зонами соглашения об"), QStringLiteral("осуществлении технико-внедренческой особой экономической деятельности и производящих выплаты физическим лицам,"), QStringLiteral("работающим в технико-внедренческой особой экономической зоне или промышленно-производственной особой экономической зоне)")},
                ab,
                {{QStringLiteral("По итогам 9-ти месяцев года, "), QStringLiteral("предшествующего текущему "),
                  QStringLiteral("расчетному периоду")},
                 {QStringLiteral("По итогам текущего отчетного "), QStringLiteral("(расчетного) периода")}},
                {{"341", {QStringLiteral(" Сумма доходов, определяемая в соответствии со "),
                          QStringLiteral(" статьей 248 Налогового кодекса Российской "),
                          QStringLiteral(" Федерации, всего (в рублях)")}, Cell::Roubles},
                 {"342", {QStringLiteral("   из них:"), QStringLiteral("   сумма доходов, определяемая исходя из критериев,"), QStringLiteral("   указанных в пункте 2 части 2.1 или пункте 2 части "), QStringLiteral("   2.2 статьи 57 Федерального закона от 24 июля "), QStringLiteral("   2009 г. № 212-ФЗ (в рублях)")},
                  Cell::Roubles},
                 {"343", {QStringLiteral(" Доля доходов, определяемая в целях применения "),
                          QStringLiteral(" части 5 статьи 58 Федерального закона от 24 июля"),
                          QStringLiteral(" 2009 г. № 212-ФЗ (%)")}, Cell::Share},
                 {"344", {QStringLiteral("Средняя численность работников*/"),
                          QStringLiteral("среднесписочная численность работников*(чел.)")}, Cell::Head}},
                true};
    // The single suffix is an empty string inside a list of one. The list must not be empty
    // itself, or the block would have no column at all; with the empty suffix the field is plainly
    // P361.
    if (raz == QLatin1String("35"))
        return {{},
                {QString()},
                {{QStringLiteral("С начала отчетного (расчетного) периода")}},
                {{"361", {QStringLiteral(" Сумма доходов, определяемая в соответствии со "),
                          QStringLiteral(" статьей 346.15 Налогового кодекса Российской"),
                          QStringLiteral(" Федерации, всего (в рублях)")}, Cell::Roubles},
                 {"362", {QStringLiteral("   из них:"), QStringLiteral("   сумма доходов, определяемая  в целях применения "), QStringLiteral("   части 1.4 статьи 58 Федерального закона от 24 июля "), QStringLiteral("   2009 г. №212-ФЗ (в рублях)")},
                  Cell::Roubles},
                 {"363", {QStringLiteral(" Доля доходов, определяемая в целях применения"),
                          QStringLiteral(" части 1.4 статьи 58 Федерального закона от 24 июля "),
                          QStringLiteral(" 2009г. № 212-ФЗ (%)")}, Cell::Share}},
                false,
                {},
                {QStringLiteral("Код"), QStringLiteral("стр"), QStringLiteral("оки")}};
    // "36"
    return {{QStringLiteral("Для некоммерческих организаций (за исключением государственных (муниципальных) учреждений), зарегистрированных в установленном "), QStringLiteral("порядке, применяющих упрощенную систему налогообложения и осуществляющих деятельность в области социального обслуживания "), QStringLiteral("населения, научных исследований и разработок, образования, здравоохранения, культуры и искусства (деятельность театров, библиотек, "), QStringLiteral("музеев и архивов) и массового спорта (за исключением профессионального)")},
            ab,
            {{QStringLiteral("По итогам года,"), QStringLiteral("предшествующего текущему"), QStringLiteral("расчетному периоду")},
             {QStringLiteral("По итогам текущего"), QStringLiteral("расчетного периода")}},
            {{"371", {QStringLiteral(" Сумма доходов*, всего (в рублях)")}, Cell::Roubles},
             {"372", {QStringLiteral("   из них:"), QStringLiteral("   сумма доходов в виде целевых поступлений на "), QStringLiteral("   содержание некоммерческих организаций и ведение "), QStringLiteral("   ими уставной деятельности, поименованной в п.11 "), QStringLiteral("   ч.1 ст.58 ФЗ от 24.07.2009г. №212-ФЗ, "), QStringLiteral("   определяемых в соответствии с п.2 ст.251 НК "), QStringLiteral("   Российской Федерации (в рублях)")}, Cell::Roubles},
             {"373", {QStringLiteral("   сумма доходов в виде грантов, получаемых для "), QStringLiteral("   осуществления деятельности, поименованной в "), QStringLiteral("   п.11 ч.1 ст.58 ФЗ от 24.07.2009г. №212-ФЗ, "), QStringLiteral("   определяемых в соответствии с пп.14 п.1 ст.251 НК "), QStringLiteral("   Российской Федерации (в рублях)")}, Cell::Roubles},
             {"374", {QStringLiteral("   сумма доходов от осуществления видов "), QStringLiteral("   экономической деятельности, указанных в пп. "), QStringLiteral("   «р»-«ф»,«я.4»-«я.6» п.8 ч.1 ст.58 ФЗ от 24.07.2009г.")}, Cell::Roubles},
             {"375", {QStringLiteral(" Доля доходов, определяемая в целях применения "),
                      QStringLiteral(" ч.5.1 ст.58 ФЗ от 24.07.2009г. №212-ФЗ (%)")}, Cell::Share}},
            true};
}

// The lines of a block that break another down («из них» and the lines that go on
// from it): (the line, the line it is a part of), cell by cell; and the lines of
// amounts whose last three months together are a part of their period's total (counts
// of persons are not added over months).
QList<QPair<const char *, const char *>> blockParts(const QString &raz)
{
    // Must follow block(): the codes have to exist there, and the last return covers 36 in the
    // same fall-through way. In 36 each of 372, 373 and 374 is measured against 371 on its own,
    // not as a sum.
    if (raz == QLatin1String("31"))
        return {{"322", "321"}};
    if (raz == QLatin1String("32"))
        return {{"332", "331"}, {"335", "334"}};
    if (raz == QLatin1String("33"))
        return {{"342", "341"}};
    if (raz == QLatin1String("35"))
        return {{"362", "361"}};
    return {{"372", "371"}, {"373", "371"}, {"374", "371"}};
}

QList<const char *> blockMonthParts(const QString &raz)
{
    return raz == QLatin1String("32") ? QList<const char *>{"334", "335"} : QList<const char *>{};
}

QList<CardPart> blockCardParts(const QString &raz)
{
    const Block b = block(raz);
    // Has to produce the same text as cellEditor does for the editor name; a difference would
    // leave the rule pointing at an editor that does not exist.
    const auto editor = [](const char *line, const QString &suffix) {
        return QStringLiteral("eP") + QLatin1String(line) + suffix;
    };
    QList<CardPart> parts;
    for (const auto &[line, of] : blockParts(raz))
        for (const QString &suffix : b.suffixes)
            parts.append({{editor(line, suffix)}, {editor(of, suffix)}, {}, {}});
    for (const char *line : blockMonthParts(raz))
        parts.append({{editor(line, QStringLiteral("M1")), editor(line, QStringLiteral("M2")), editor(line, QStringLiteral("M3"))},
                      {editor(line, QStringLiteral("G"))}, {}, {}});
    return parts;
}

// The line code stands between caption and cells: it starts at 330 + 8 = 338 and is 32 wide,
// ending just before CellLeft at 372. Widening the captions means moving CellLeft by the same
// amount.
constexpr int CaptionWidth = 330, CellLeft = 372, CellWidth = 100, LineHeight = 14;

// The headings of 3.3's line 345, the accredited organisations' register entry.
const QList<QStringList> registryHeadings = {
    {QStringLiteral("Дата записи в реестре"), QStringLiteral("аккредитованных организаций")},
    {QStringLiteral("№ записи в реестре"), QStringLiteral("аккредитованных организаций")}};

// The block's title, then the column headings (four lines at most), then the lines.
int headingTop(const Block &b)
{
    // Without a title the headings start at 8; the four title lines of block 33 put them at 8 + 4
    // * 14 = 64.
    return 8 + int(b.title.size()) * LineHeight;
}

// The room of a column: the month columns are narrow, the period columns hold their
// long headings.
int pitch(const Block &b)
{
    // Four columns get 104 each, the editor and a gap of 4. Blocks with one or two columns get
    // 190.
    return b.suffixes.size() >= 4 ? CellWidth + 4 : 190;
}

// Centres the editor with its gap inside the column. With a pitch of 104 nothing is left over and
// the cells start at 372, 476, 580 and 684; with 190 the offset is (190 - 104) / 2 = 43, giving
// 415 and 605.
int cellX(const Block &b, int col)
{
    return CellLeft + col * pitch(b) + (pitch(b) - CellWidth - 4) / 2;
}

int rowTop(const Block &b, int row)
{
    // Four heading lines are reserved whether or not a block uses them. For block 31 the first
    // line is at 8 + 56 + 6 = 70.
    int y = headingTop(b) + 4 * LineHeight + 6;
    // A line takes the height of its caption but at least two text lines, 28, because the editor
    // is 22 high. In block 31 the first caption has one line and the second three, so the lines
    // start at 70, 70 + 32 = 102 and 102 + 46 = 148.
    for (int i = 0; i < row; ++i)
        y += std::max<int>(int(b.rows[i].caption.size()), 2) * LineHeight + 4;
    return y;
}

QString trimmedTitle(int form, const QString &raz)
{
    return QStringLiteral("  ") + rsv1::YearOfForm(form).SectionTitle(raz).trimmed();
}

} // namespace

// --- section 3 blocks --------------------------------------------------------------------

CardTable TA14RSV1_3_bk::Table(const QString &raz)
{
    // Called by the constructor to create the editors and again by FormShow to set them up; both
    // calls must give the same table, so the result depends on the section code alone.
    const Block b = block(raz);
    CardTable t;
    const int cols = int(b.suffixes.size());
    // A cell is named by its line's code and its column's heading, as drawn.
    auto named = [](CardEditor e, const char *line, const QStringList &heading) {
        e.line = line;
        // Joins the heading's lines into one phrase, "Всего с начала расчетного периода" for the
        // first month column. simplified() removes the doubled blanks left by lines that already
        // end in one. The text is Cyrillic, hence UTF-8, while the field names in cellEditor are
        // plain Latin.
        e.column = KeptName(heading.join(QLatin1Char(' ')).simplified().toUtf8());
        return e;
    };
    auto cell = [&](int row, int col) {
        const BlockRow &r = b.rows[row];
        return named(cellEditor(r.kind, QStringLiteral("P") + QLatin1String(r.code) + b.suffixes[col],
                                QRect(cellX(b, col), rowTop(b, row), CellWidth, 22)),
                     r.code, b.headings[col]);
    };
    // The order in which cells are appended is the tab order, and it is all that the two branches
    // differ in; position and name of a cell come from its row and column either way.
    if (b.columnMajor) {
        for (int c = 0; c < cols; ++c)
            for (int r = 0; r < b.rows.size(); ++r)
                t << cell(r, c);
    } else {
        for (int r = 0; r < b.rows.size(); ++r)
            for (int c = 0; c < cols; ++c)
                t << cell(r, c);
    }
    if (raz == QLatin1String("33")) {
        const int y = rowTop(b, int(b.rows.size())) + 2 * LineHeight + 10;
        t << named(cellEditor(Cell::Date, QStringLiteral("P345A"), QRect(cellX(b, 0), y, CellWidth, 22)), "345",
                   registryHeadings[0]);
        t << named(cellEditor(Cell::Registry, QStringLiteral("P345B"), QRect(cellX(b, 1), y, CellWidth, 22)), "345",
                   registryHeadings[1]);
    }
    return t;
}

// Draws the fixed texts, sizes the window, then creates the editors and only after them declares
// the parts, which refer to editors by name. No dataset is touched here; that waits for FormShow.
TA14RSV1_3_bk::TA14RSV1_3_bk(int form, const QString &raz, QWidget *parent)
    : Tzr_bk(parent), m_form(form), m_raz(raz)
{
    setObjectName(QStringLiteral("A14RSV1_%1_bk").arg(raz));
    const Block b = block(raz);
    auto label = [this](const QStringList &lines, QRect at, Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop) {
        auto *l = new QLabel(lines.join(QLatin1Char('\n')), pBlank);
        l->setGeometry(at);
        l->setAlignment(align);
        return l;
    };
    // The table decides the width first: 372 + 4 * 104 + 8 = 796 for four columns and 372 + 2 *
    // 190 + 8 = 760 for two. A long title line can then widen the window, measured in the current
    // font plus 30 for the margins.
    int width = std::max(CellLeft + int(b.suffixes.size()) * pitch(b) + 8, 560);
    for (const QString &line : b.title)
        width = std::max(width, fontMetrics().horizontalAdvance(line) + 30);
    // A card without a title is as wide as its table.
    if (!b.title.isEmpty())
        label(b.title, QRect(8, 4, width - 16, int(b.title.size()) * LineHeight + 2));
    // The columns under a heading over several of them start below it: beside it
    // they would cut it short.
    const int spanned = int(b.span.size()) * LineHeight;
    for (int c = 0; c < b.headings.size(); ++c) {
        // For blocks 31 and 32 the common heading has two lines, so the month headings move down
        // by 28 and keep 56 - 28 = 28 of room. Without a common heading the shift is 0 and all
        // columns use the full 56.
        const int below = c > 0 ? spanned : 0;
        label(b.headings[c], QRect(CellLeft + c * pitch(b), headingTop(b) + below, pitch(b), 4 * LineHeight - below),
              Qt::AlignHCenter | Qt::AlignTop);
    }
    // Starts at the second column and covers the remaining ones: with four columns, x = 372 + 104
    // = 476 and a width of 3 * 104 = 312.
    if (!b.span.isEmpty())
        label(b.span, QRect(CellLeft + pitch(b), headingTop(b), (int(b.headings.size()) - 1) * pitch(b), spanned),
              Qt::AlignHCenter | Qt::AlignTop);
    if (!b.codeHeading.isEmpty())
        label(b.codeHeading, QRect(CaptionWidth + 8, headingTop(b), 32, int(b.codeHeading.size()) * LineHeight + 2),
              Qt::AlignLeft | Qt::AlignTop);
    for (int r = 0; r < b.rows.size(); ++r) {
        const int y = rowTop(b, r);
        label(b.rows[r].caption, QRect(8, y, CaptionWidth, int(b.rows[r].caption.size()) * LineHeight + 2));
        label({QLatin1String(b.rows[r].code)}, QRect(CaptionWidth + 8, y + 3, 32, LineHeight));
    }
    int bottom = rowTop(b, int(b.rows.size()));
    if (raz == QLatin1String("33")) {
        label({QStringLiteral(" Сведения из реестра аккредитованных"),
               QStringLiteral(" организаций, осуществляющих деятельность в"),
               QStringLiteral(" области информационных технологий*")},
              QRect(8, bottom + 2 * LineHeight - 4, CaptionWidth, 3 * LineHeight + 2));
        label({QStringLiteral("345")}, QRect(CaptionWidth + 8, bottom + 2 * LineHeight + 13, 32, LineHeight));
        label(registryHeadings[0], QRect(CellLeft, bottom + 4, pitch(b), 2 * LineHeight + 2), Qt::AlignHCenter | Qt::AlignTop);
        label(registryHeadings[1], QRect(CellLeft + pitch(b), bottom + 4, pitch(b), 2 * LineHeight + 2),
              Qt::AlignHCenter | Qt::AlignTop);
        bottom += 5 * LineHeight + 20;
    }
    resize(width, bottom + 60);
    CreateEditors(Table(raz));
    DeclareParts(blockCardParts(raz));
}

// The dataset, title and buttons are set on every showing, before the base class shows the card. A
// formed report gets only the cancel button, with the close caption flag, in place of saving.
void TA14RSV1_3_bk::FormShow()
{
    const bool formed = ReportFormed();
    DataSet = A14RSV1_dm->qA14RSV1;
    setWindowTitle(trimmedTitle(m_form, m_raz));
    Buttons = formed ? quint8(bbCancel | bbClose) : quint8(bbSave);
    // The editors are set up once per card object, with the formed state of that first showing.
    // The opener in RegisterSectionEditors345 creates a new card each time, so the state is read
    // afresh at each opening.
    if (!m_setUp) {
        m_setUp = true;
        SetupEditors(Table(m_raz), {.sources = {Tzr_bk::DataSource}, .conditions = {{QStringLiteral("formed"), formed}}});
        if (m_raz == QLatin1String("32"))
            for (const char *m : {"G", "M1", "M2", "M3"})
                Editor<TZRNumberEditEh>(QByteArray("eP334").append(m).constData())->DisplayFormat = QStringLiteral("0.00");
    }
    Tzr_bk::FormShow();
    // Comes after the base class has shown the card, so this choice of focus is the later one.
    if (formed)
        bCancel->setFocus();
}

// --- row cards ----------------------------------------------------------------------------

TA14RSV1_row_bk::TA14RSV1_row_bk(RowCardSpec spec, QWidget *parent) : Tzr_bk(parent), m_spec(std::move(spec))
{
    // The specification was moved into m_spec, so from here on only m_spec may be read; the
    // parameter is empty. Cards without a name of their own share the general object name.
    setObjectName(m_spec.name ? QLatin1String(m_spec.name) : QStringLiteral("A14RSV1_row_bk"));
    int right = 0, bottom = 0;
    for (const CardEditor &e : m_spec.table) {
        // Only editors are measured; labels have to fit within the editors' extent plus the
        // margins. QRect::right() is left + width - 1, so the activity card, with eNAM from 80 and
        // 420 wide, has right = 499 and bottom = 85 and becomes 539 by 155.
        right = std::max(right, e.at.right());
        bottom = std::max(bottom, e.at.bottom());
    }
    resize(right + 40, bottom + 70);
    CreateEditors(m_spec.table);
    DeclareParts(m_spec.parts);
    for (const auto &[at, text] : m_spec.labels)
        (new QLabel(text, pBlank))->setGeometry(at);
    // Only a card that has an editor named ePRC gets the percent sign. It is placed from the
    // editor's geometry, so this has to follow CreateEditors; with the activity card's rectangle
    // it lands at x = 353, y = 67.
    if (pBlank->findChild<QWidget *>(QStringLiteral("ePRC"))) {
        auto *pc = new QLabel(QStringLiteral("%"), pBlank);
        const QRect at = pBlank->findChild<QWidget *>(QStringLiteral("ePRC"))->geometry();
        pc->setGeometry(at.right() + 4, at.top() + 3, 20, 16);
    }
}

void TA14RSV1_row_bk::FormShow()
{
    const bool formed = ReportFormed();
    // The specification holds a function instead of a dataset pointer, so the data module is
    // looked up when the card is shown and not when the specification is put together.
    DataSet = m_spec.dataSet();
    setWindowTitle(m_spec.caption);
    Buttons = formed ? quint8(bbCancel | bbClose) : quint8(bbSave);
    if (!m_setUp) {
        m_setUp = true;
        // The handler name "okved" is matched with the picker name in ActivityCard's table. It is
        // passed for every row card; the cards without such a picker simply have no editor that
        // refers to it.
        SetupEditors(m_spec.table, {.sources = {Tzr_bk::DataSource},
                                    .conditions = {{QStringLiteral("formed"), formed}},
                                    .handlers = {{QStringLiteral("okved"), [this] { ChooseActivity(); }}}});
        // A share is a percentage, so its upper limit is 100. The check for the editor is needed
        // because the same class also shows cards without ePRC.
        if (auto *prc = pBlank->findChild<TZRNumberEditEh *>(QStringLiteral("ePRC")))
            prc->MaxValue = Decimal::fromInt(100);
    }
    Tzr_bk::FormShow();
    if (formed)
        bCancel->setFocus();
    // Checked last, when the base class has shown the card, because a new row may need a question
    // asked over it before its fields are filled.
    if (DataSet && DataSet->state() == DataSet::Insert)
        BookOpenInsert();
}

// Opens the activity directory on the row's present code and brings back the code together with
// its name, so the two fields stay in step. Both results are copied out before the dialog is
// scheduled for deletion.
void TA14RSV1_row_bk::ChooseActivity()
{
    auto *fm = new TS_OKVED_fm(this);
    fm->Prms->SetValue(QStringLiteral("OKVED"), DataSet->value(QStringLiteral("OKVED")));
    fm->exec();
    const QVariant code = fm->Prms->GetValue(QStringLiteral("OKVED"));
    const QVariant name = fm->Prms->GetValue(QStringLiteral("NAM"));
    fm->deleteLater();
    // A null code leaves without touching the row. The switch to edit mode comes after this test,
    // so that giving up the choice does not leave the row in an unfinished edit.
    if (code.isNull())
        return;
    if (!DataSet->isEditing())
        DataSet->edit();
    DataSet->setValue(QStringLiteral("OKVED"), code);
    DataSet->setValue(QStringLiteral("NAM"), name);
}

// Applies only to cards marked as student cards whose row has no employee yet; a null INS converts
// to 0 and counts as none. For the other row cards opening a new row does nothing more.
void TA14RSV1_row_bk::BookOpenInsert()
{
    // The employee is chosen once, before the card's fields, once the card is up; it
    // is not changed later.
    if (m_spec.student && DataSet->value(QStringLiteral("INS")).toLongLong() == 0)
        AskOnceShown([this] { return ChooseStudent(); });
}

// Repeats the choice until it gets an employee who is not yet in this report's list, then returns
// true; cancelling the picker returns false. The row's fields are set only after the duplicate
// check, so a rejected pick leaves no trace. Nothing is posted here, and because the check looks
// only at rows already stored, the unique constraint still has the final say when the card is
// saved.
bool TA14RSV1_row_bk::ChooseStudent()
{
    Database &db = zr_dm->db;
    for (;;) {
        const QVariant ins = PickEmployee(this);
        if (ins.isNull())
            return false;
        const QVariant nmr = DataSet->value(QStringLiteral("NMR"));
        // The table is the card's own (a name of the program's); the values are bound.
        const QVariant found =
            db.selectValue(QStringLiteral("select first 1 1 from %1 where NMR = :NMR and INS = :INS").arg(DataSet->table().table),
                           {{QStringLiteral("NMR"), nmr}, {QStringLiteral("INS"), ins}});
        // Any result means the pair of report and employee is taken, and the picker opens again
        // without the card being closed.
        if (!found.isNull()) {
            ShowError(QStringLiteral("Повтор"));
            continue;
        }
        DataSet->setValue(QStringLiteral("INS"), ins);
        // The three name fields are copied into the row one at a time. When PASPO has no such row
        // or the field is null, a string value is set in its place instead of passing the missing
        // value on.
        for (const char *f : {"FM", "IM", "OT"}) {
            const QVariant v = db.selectValue(QStringLiteral("select %1 from PASPO where INS = :INS").arg(QLatin1String(f)),
                                              {{QStringLiteral("INS"), ins}});
            DataSet->setValue(QLatin1String(f), v.isValid() && !v.isNull() ? v : QVariant(QString()));
        }
        return true;
    }
}

// A missing required date stops the save before anything is written: the user is told, the cursor
// goes to that editor and the row keeps its edits. Otherwise the base class saves, and a refusal
// is reported instead of being passed to the caller.
void TA14RSV1_row_bk::BookSave()
{
    if (m_spec.requiredDate) {
        // requiredDate is the name of the editor, not of the field; the field is taken from the
        // editor, so the specification names it only once.
        auto *d = Editor<TZRDateTimeEditEh>(m_spec.requiredDate);
        if (DataSet->value(d->dataField()).toString().trimmed().isEmpty()) {
            ShowError(QStringLiteral("Укажите дату"));
            d->setFocus();
            return;
        }
    }
    try {
        Tzr_bk::BookSave();
    } catch (const std::exception &e) {
        // The constraint name is put together from the card's own table, "UNQ$" plus the table
        // name, so a duplicate can be told from other refusals. Cards that declare no such rule
        // pass an empty name.
        SaySaveRefusal(e, m_spec.unique ? QStringLiteral("UNQ$") + DataSet->table().table : QString());
    }
}

// --- the lists of the sections ------------------------------------------------------------

namespace {

// The usual number cell of a row card, typed while the report is not formed. The caption may be
// null with a width of 0 when the text is drawn as a separate label.
CardEditor number(const char *name, QRect at, const char *caption, int captionWidth, const char *field, int length,
                  int decimals = 0)
{
    return {.kind = CardKind::Number, .name = name, .at = at, .caption = caption, .captionWidth = captionWidth,
            .field = field, .editable = notFormed, .length = length, .decimals = decimals};
}

// The amounts of a 2014 and 2015 section 4 row in the order of the card and the
// totals, in groups under their headings.
const QList<rsv1::Section4Amount> amounts4 = {{"OPS", "всего", "СВ на ОПС с 2014 г"},
                                              {"PMX", "в т.ч. с превышения", nullptr},
                                              {"STR", "Страховая часть: всего", "СВ на ОПС за 2010-2013 гг"},
                                              {"SMX", "в т.ч. с превышения", nullptr},
                                              {"NAK", "Накопительная часть", nullptr},
                                              {"D10", "ч.1 ст.58.3", "СВ [ДТ] на ОПС"},
                                              {"D20", "ч.2 ст.58.3", nullptr},
                                              {"D21", "ч.2.1 ст.58.3", nullptr},
                                              {"OMS", "всего", "СВ на ОМС"}};

// The headings are built from common prefixes so that columns of one group spell the shared
// levels, separated by "|", identically. The amount columns follow the order of amounts4, and the
// grid shows the fields with _G while the card edits the same names without it.
QList<RowsColumn> section4Columns(const rsv1::SectionEditorsOfYear &y)
{
    const QString sums = y.amountsTitle4 + QStringLiteral("|на ОПС|");
    const QString old = sums + QStringLiteral("за периоды 2010-2013 гг.|");
    const QString dop = sums + QStringLiteral("по дополнительному тарифу|");
    return {{"OSN", y.basisTitle4, 1, 40},
            {"DOP", y.dopTitle4, 1, 40},
            {"GOD", y.periodTitle4 + QStringLiteral("|год"), 1, 40},
            {"MES_G", y.periodTitle4 + QStringLiteral("|месяц"), 1, 0},
            {"OPS_G", sums + QStringLiteral("за периоды c 2014 г.|всего"), 2, 65},
            {"PMX_G", sums + QStringLiteral("за периоды c 2014 г.|в т.ч. с превышения"), 2, 65},
            {"STR_G", old + QStringLiteral("страховая часть|всего"), 2, 65},
            {"SMX_G", old + QStringLiteral("страховая часть|в т.ч. с превышения"), 2, 65},
            {"NAK_G", old + QStringLiteral("накопительная часть"), 2, 65},
            {"D10_G", dop + QStringLiteral("ч.1 ст.58.3"), 2, 65},
            {"D20_G", dop + QStringLiteral("ч.2 ст.58.3"), 2, 65},
            {"D21_G", dop + QStringLiteral("ч.2.1 ст.58.3"), 2, 65},
            {"OMS_G", y.amountsTitle4 + QStringLiteral("|на ОМС"), 2, 65}};
}

} // namespace

namespace rsv1 {

// Two-digit keys from "01" to "12". They pair by position with MonthItems, so neither list can be
// reordered alone, and the "01" that Section4List puts into a new row has to be one of them.
QStringList MonthKeys()
{
    QStringList keys;
    for (int m = 1; m <= 12; ++m)
        keys << QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
    return keys;
}

QStringList MonthItems()
{
    QStringList items;
    for (const char *n : {" янв ", " фев ", " мар ", " апр ", " май ", " июн ", " июл ", " авг ", " сен ", " окт ", " ноя ",
                          " дек "})
        items << QString::fromUtf8(n);
    return items;
}

// The code can be typed through the mask or taken from the directory; the picker name leads to
// ChooseActivity, which fills eNAM's field as well. The editor name ePRC matters too: by it the
// card class finds the share, adds the percent sign and sets the limit of 100.
RowCardSpec ActivityCard(const RowsOf &rows)
{
    return {.dataSet = rows,
            .caption = QStringLiteral("  Карточка дохода по виду экономической деятельности"),
            .table = {{.kind = CardKind::Text, .name = "eOKVED", .at = {80, 8, 110, 22}, .caption = "ОКВЭД",
                       .captionWidth = 70, .field = "OKVED", .editable = notFormed, .mask = "99.99.99", .picker = "okved",
                       .typed = true},
                      {.kind = CardKind::Text, .name = "eNAM", .at = {80, 36, 420, 22}, .field = "NAM", .editable = notFormed,
                       .length = 250},
                      number("eDXD", {80, 64, 110, 22}, "Доход", 70, "DXD", 9),
                      number("ePRC", {260, 64, 90, 22}, "доля", 50, "PRC", 9, 5)},
            .unique = true};
}

// Has two layouts. In the single-line one the period is followed by the amounts side by side; in
// the other each choice and amount has its own line. The basis and additional-tariff combos exist
// only in the second. Both layouts mark the card as unique and take their part rules from
// Section4Parts.
RowCardSpec Section4Card(const Section4Form &f)
{
    CardTable t;
    QList<QPair<QRect, QString>> labels;
    const QString caption = f.caption.isEmpty() ? QStringLiteral("  Доначисленные страховые взносы") : f.caption;
    if (f.inLine) {
        t << CardEditor{.kind = CardKind::Combo, .name = "cMES", .at = {70, 26, 70, 22}, .caption = "Период",
                        .captionWidth = 60, .field = "MES", .editable = notFormed, .items = MonthItems(),
                        .keys = MonthKeys()}
          << CardEditor{.kind = CardKind::Text, .name = "eGOD", .at = {146, 26, 50, 22}, .field = "GOD",
                        .editable = notFormed, .mask = "9999"};
        // Each amount is 110 wide with a gap of 6, so the amounts start at 210, 326, 442 and so
        // on. The caption is a label above the editor, which is why number() gets no caption of
        // its own.
        int x = 210;
        for (const Section4Amount &a : f.amounts) {
            labels.append({QRect(x, 8, 110, 16), QString::fromUtf8(a.caption)});
            t << number(KeptName(QByteArray("e") + a.field), {x, 26, 110, 22}, nullptr, 0, a.field, Section4AmountLength, 2);
            x += 116;
        }
        return {.dataSet = f.rows, .caption = caption, .table = t, .labels = labels, .unique = true,
                .parts = Section4Parts(f.amounts)};
    }
    // A running position, so that leaving out a combo moves everything below it up by 28. With
    // both combos the basis is at 8, the additional tariff at 36, the period at 64 and the amounts
    // begin at 100.
    int yy = 8;
    if (!f.basisKeys.isEmpty()) {
        t << CardEditor{.kind = CardKind::Combo, .name = "cOSN", .at = {140, yy, 300, 22}, .caption = "Основание",
                        .captionWidth = 130, .field = "OSN", .editable = notFormed, .items = f.basisItems,
                        .keys = f.basisKeys};
        yy += 28;
    }
    if (f.dop) {
        t << CardEditor{.kind = CardKind::Combo, .name = "cDOP", .at = {140, yy, 300, 22}, .caption = "Код основания",
                        .captionWidth = 130, .field = "DOP", .editable = notFormed,
                        .items = {QString(), QStringLiteral("1 - пп.1 п.1 ст.27"), QStringLiteral("2 - пп.2-18 п.1 ст.27")},
                        .keys = {QString(), QStringLiteral("1"), QStringLiteral("2")}};
        yy += 28;
    }
    t << CardEditor{.kind = CardKind::Text, .name = "eGOD", .at = {140, yy, 50, 22}, .caption = "Период",
                    .captionWidth = 130, .field = "GOD", .editable = notFormed, .mask = "9999"}
      << CardEditor{.kind = CardKind::Combo, .name = "cMES", .at = {196, yy, 70, 22}, .field = "MES",
                    .editable = notFormed, .items = MonthItems(), .keys = MonthKeys()};
    yy += 36;
    // An amount under a heading is named by both: «всего» stands under the heading of
    // the pension contributions and under that of the medical ones.
    const char *group = nullptr;
    const QList<CardPart> parts = Section4Parts(f.amounts);
    // A heading stays in force until the next one. With amounts4 after both combos, the first
    // heading is at 100, OPS at 118, PMX at 146, the next heading at 174 and STR at 192: 18 for a
    // heading and 28 for an amount.
    for (const Section4Amount &a : f.amounts) {
        if (a.heading) {
            labels.append({QRect(8, yy, 360, 16), QString::fromUtf8(a.heading)});
            group = a.heading;
            yy += 18;
        }
        // Before any heading has appeared the editor draws its own caption. Under a heading the
        // caption becomes a separate label, and heading and caption are passed as line and column
        // instead.
        CardEditor e = number(KeptName(QByteArray("e") + a.field), {220, yy, 120, 22}, group ? nullptr : a.caption,
                              group ? 0 : 210, a.field, Section4AmountLength, 2);
        if (group) {
            labels.append({QRect(10, yy, 206, 22), QString::fromUtf8(a.caption)});
            e.line = group;
            e.column = a.caption;
        }
        t << e;
        yy += 28;
    }
    return {.dataSet = f.rows, .caption = caption, .table = t, .labels = labels, .unique = true, .parts = parts};
}

// Finds the relations from the captions and the order alone. In amounts4 this gives two rules:
// ePMX within eOPS and eSMX within eSTR. Reordering the amounts or rewording a caption therefore
// changes what is checked.
QList<CardPart> Section4Parts(const QList<Section4Amount> &amounts)
{
    // An amount captioned «в т.ч. ...» is a part of the amount before it, under the
    // same heading.
    QList<CardPart> parts;
    const char *heading = nullptr;
    for (int i = 0; i < amounts.size(); ++i) {
        const Section4Amount &a = amounts[i];
        // Taken over before the skip below, so that the heading on a group's first amount, which
        // is normally a total, is already known when its part comes next.
        if (a.heading)
            heading = a.heading;
        // The first amount has nothing before it and cannot be a part. Two such captions in a row
        // would set the second against the first, since only the immediate predecessor is looked
        // at.
        if (i == 0 || !QString::fromUtf8(a.caption).startsWith(QStringLiteral("в т.ч.")))
            continue;
        const Section4Amount &total = amounts[i - 1];
        // Makes the part's name unambiguous: for PMX it is "СВ на ОПС с 2014 г: «в т.ч. с
        // превышения»", for SMX the same caption after the heading of 2010-2013. The total is
        // named by its caption only.
        const QString prefix = heading ? QString::fromUtf8(heading) + QStringLiteral(": ") : QString();
        parts.append({{QStringLiteral("e") + QLatin1String(a.field)}, {QStringLiteral("e") + QLatin1String(total.field)},
                      prefix + QStringLiteral("«%1»").arg(QString::fromUtf8(a.caption)),
                      QStringLiteral("«%1»").arg(QString::fromUtf8(total.caption))});
    }
    return parts;
}

// The name fields are read only because ChooseStudent fills them from the chosen employee. eSUMG
// is written out in full instead of going through number(), which would make it editable. The
// student flag is what causes the employee to be asked for on a new row.
RowCardSpec StudentCard(const RowsOf &rows)
{
    const CardEditable never = NotEditable;
    // The amounts are one line of a table: named by the group's heading and their own.
    const char *const pays = "Суммы выплат";
    // Adds line and column names to an amount, since these editors carry no caption. The pointers
    // refer to string literals, which outlive the card.
    auto cell = [pays](CardEditor e, const char *column) {
        e.line = pays;
        e.column = column;
        return e;
    };
    return {.dataSet = rows,
            .caption = QStringLiteral("  Карточка обучающегося"),
            .table = {{.kind = CardKind::Text, .name = "eFM", .at = {120, 8, 160, 22}, .caption = "ФИО", .captionWidth = 110,
                       .field = "FM", .editable = never},
                      {.kind = CardKind::Text, .name = "eIM", .at = {286, 8, 130, 22}, .field = "IM", .editable = never},
                      {.kind = CardKind::Text, .name = "eOT", .at = {422, 8, 150, 22}, .field = "OT", .editable = never},
                      number("eDOK1", {300, 40, 90, 22}, "Справка о членстве в студенческом отряде", 290, "DOK1", 8),
                      {.kind = CardKind::Date, .name = "dDAT1", .at = {430, 40, 100, 22}, .caption = "от",
                       .captionWidth = 30, .field = "DAT1", .editable = notFormed},
                      number("eDOK2", {300, 68, 90, 22}, "Справка об очной форме обучения", 290, "DOK2", 8),
                      {.kind = CardKind::Date, .name = "dDAT2", .at = {430, 68, 100, 22}, .caption = "от",
                       .captionWidth = 30, .field = "DAT2", .editable = notFormed},
                      cell(number("eSUMN", {8, 124, 110, 22}, nullptr, 0, "SUMN", 11, 2), "на начало ТП"),
                      {.kind = CardKind::Number, .name = "eSUMG", .at = {124, 124, 110, 22}, .field = "SUMG",
                       .editable = never, .length = 11, .decimals = 2, .line = pays, .column = "Всего с начала РП"},
                      cell(number("eSUM1", {240, 124, 100, 22}, nullptr, 0, "SUM1", 10, 2), "1 месяц"),
                      cell(number("eSUM2", {346, 124, 100, 22}, nullptr, 0, "SUM2", 10, 2), "2 месяц"),
                      cell(number("eSUM3", {452, 124, 100, 22}, nullptr, 0, "SUM3", 10, 2), "3 месяц")},
            // The amounts' line title starts left of them, over the line it names.
            .labels = {{QRect(4, 84, 200, 16), QString::fromUtf8(pays)},
                       {QRect(8, 104, 110, 16), QStringLiteral("на начало ТП")},
                       {QRect(124, 104, 110, 16), QStringLiteral("Всего с начала РП")},
                       {QRect(240, 104, 100, 16), QStringLiteral("1 месяц")},
                       {QRect(346, 104, 100, 16), QStringLiteral("2 месяц")},
                       {QRect(452, 104, 100, 16), QStringLiteral("3 месяц")}},
            .unique = true,
            .student = true,
            .name = "A14RSV1_50E_bk"};
}

// The date is compulsory: requiredDate names the editor dDAT, and BookSave looks it up under that
// name, so the two have to be renamed together.
RowCardSpec RegistryCard(const RowsOf &rows)
{
    return {.dataSet = rows,
            .caption = QStringLiteral("  Карточка записи в реестре"),
            .table = {number("eDOK", {140, 8, 90, 22}, "Запись в реестре", 130, "DOK", 8),
                      {.kind = CardKind::Date, .name = "dDAT", .at = {270, 8, 100, 22}, .caption = "от", .captionWidth = 30,
                       .field = "DAT", .editable = notFormed}},
            .requiredDate = "dDAT"};
}

// The card and totals entries are factories called later, each making a new window. They capture
// the row source by value because the parameter is only a reference and may be gone by then.
RowsFrameSpec ActivityList(const char *name, const RowsOf &rows, bool refuseFormed)
{
    return {.name = name,
            .dataSet = rows,
            .key = "NMC",
            .columns = {{"OKVED", QStringLiteral("ОКВЭД"), 0, 60},
                        {"NAM", QStringLiteral("Наименование"), 0, 0},
                        {"DXD_G", QStringLiteral("Доход"), 2, 74},
                        {"PRC_G", QStringLiteral("Доля"), 2, 71}},
            .keyLabels = {QStringLiteral("  ~"), QStringLiteral("b-шапка")},
            .card = [rows] { return new TA14RSV1_row_bk(ActivityCard(rows)); },
            .sums = [rows] {
                return new TSums_bk({.dataSet = rows, .boxes = {{"DXD", "Доход", 9, 0}, {"PRC", "Доля", 9, 5, nullptr, "%"}},
                                     .hundred = "PRC"});
            },
            .refuseFormed = refuseFormed};
}

// Builds list, card and totals from one Section4Form, so a form that differs in amounts or basis
// needs only different data. The factories copy the whole form, since they run after this call has
// returned.
RowsFrameSpec Section4List(const char *name, const Section4Form &f, bool refuseFormed)
{
    return {.name = name,
            .dataSet = f.rows,
            .key = "NMD",
            .columns = f.columns,
            .keyLabels = {QStringLiteral("   ~"), QStringLiteral("s-сумма")},
            .defaults = [basis = !f.basisKeys.isEmpty()](::DataSet &d) {
                if (basis)
                    d.setValue(QStringLiteral("OSN"), QStringLiteral("1"));
                d.setValue(QStringLiteral("MES"), QStringLiteral("01"));
            },
            .card = [f] { return new TA14RSV1_row_bk(Section4Card(f)); },
            .sums = [f] {
                // The totals boxes are generated from the same amounts as the card, in the same
                // order and under the same headings, so a new amount appears in both.
                SumsSpec s{.dataSet = f.rows, .inLine = f.inLine};
                for (const Section4Amount &a : f.amounts)
                    s.boxes.append({a.field, a.caption, 11, 2, a.heading});
                return new TSums_bk(s);
            },
            .refuseFormed = refuseFormed,
            .fitWidth = true};
}

// The order of the two results matters: the list window gives the first one the main area and puts
// the second below it with the register caption and line code 501.
QList<RowsFrameSpec> StudentLists(const char *students, const char *entries, const RowsOf &studentRows,
                                  const RowsOf &entryRows, bool refuseFormed)
{
    const QString pays = QStringLiteral("Суммы выплат и иных вознаграждений в пользу обучающегося|");
    const QString last = pays + QStringLiteral("в том числе за последние три месяца отчетного периода|");
    const QString doc = QStringLiteral("Сведения из справки (номер,дата)*|");
    return {{.name = students,
             .dataSet = studentRows,
             .key = "NME",
             .columns = {{"FIO_G", QStringLiteral("ФИО обучающегося"), 0, 0},
                         {"DOK1_P", doc + QStringLiteral("подтверждающие членство в студенческом отряде"), 2, 115},
                         {"DOK2_P", doc + QStringLiteral("подтверждающие очную форму обучения"), 2, 115},
                         {"SUMG_G", pays + QStringLiteral("всего с начала расчетного периода"), 2, 85},
                         {"SUM1_G", last + QStringLiteral("1 месяц"), 2, 78},
                         {"SUM2_G", last + QStringLiteral("2 месяц"), 2, 78},
                         {"SUM3_G", last + QStringLiteral("3 месяц"), 2, 78}},
             .keyLabels = {QStringLiteral(" Tb"), QStringLiteral("   ~"), QStringLiteral("s-сумма")},
             .rightKeyLabels = {QStringLiteral("ФИО   ")},
             .card = [studentRows] { return new TA14RSV1_row_bk(StudentCard(studentRows)); },
             .sums = [studentRows] {
                 return new TSums_bk({.dataSet = studentRows,
                                      .boxes = {{"SUMG", "Всего с начала РП", 11, 2}, {"SUM1", "1 месяц", 11, 2},
                                                {"SUM2", "2 месяц", 11, 2}, {"SUM3", "3 месяц", 11, 2}}});
             },
             .refuseFormed = refuseFormed},
            {.name = entries,
             .dataSet = entryRows,
             .key = "NMF",
             .columns = {{"DOK_G", QStringLiteral("Запись в реестре"), 0, 0}},
             .keyLabels = {QStringLiteral(" Tb")},
             .card = [entryRows] { return new TA14RSV1_row_bk(RegistryCard(entryRows)); },
             .align = 1,
             .refuseFormed = refuseFormed}};
}

} // namespace rsv1

// Chooses the row sources by section: 34 uses one dataset, 40 another, and any other code gets the
// two lists of section 50. The lambdas read A14RSV1_dm when they are called, so the specifications
// can be made without touching the data module.
QList<RowsFrameSpec> TA14RSV1_list_fm::Lists(const rsv1::Rsv1Year &year, const QString &raz)
{
    const rsv1::SectionEditorsOfYear &y = year.editors;
    if (raz == QLatin1String("34"))
        return {rsv1::ActivityList("A14RSV1_34_frame", [] { return A14RSV1_dm->qA14RSV1C; }, y.refuseFormed)};
    if (raz == QLatin1String("40"))
        return {rsv1::Section4List("A14RSV1_40_frame",
                                   {.rows = [] { return A14RSV1_dm->qA14RSV1D; },
                                    .basisKeys = y.basisKeys4,
                                    .basisItems = y.basisItems4,
                                    .dop = true,
                                    .amounts = amounts4,
                                    .columns = section4Columns(y)},
                                   y.refuseFormed)};
    // "50"
    return rsv1::StudentLists("A14RSV1_50E_frame", "A14RSV1_50F_frame", [] { return A14RSV1_dm->qA14RSV1E; },
                              [] { return A14RSV1_dm->qA14RSV1F; }, y.refuseFormed);
}

// Collects all that differs between the list windows, so that the window class itself needs no
// test of the section code. Only section 34 has a header, bound to the report's own row; its
// number and date names are left at the defaults of ListWindowSpec.
ListWindowSpec TA14RSV1_list_fm::Spec(int form, const QString &raz)
{
    ListWindowSpec s{.name = QStringLiteral("A14RSV1_%1_fm").arg(raz),
                     .title = trimmedTitle(form, raz),
                     .width = raz == QLatin1String("40") ? rsv1::YearOfForm(form).editors.width4 : 775,
                     .lists = Lists(rsv1::YearOfForm(form), raz)};
    if (raz == QLatin1String("34"))
        s.header = [] { return A14RSV1_dm->qA14RSV1; };
    return s;
}

// --- section window -------------------------------------------------------------------------

TA14RSV1_list_fm::TA14RSV1_list_fm(int form, const QString &raz, const QVariant &nmr, QWidget *owner)
    : TA14RSV1_list_fm(Spec(form, raz), nmr, owner)
{
}

// Lays out the window from the specification without touching data. The header editors and
// m_header are created together and only when the specification has a header, so the other methods
// test m_header before using them.
TA14RSV1_list_fm::TA14RSV1_list_fm(ListWindowSpec spec, const QVariant &nmr, QWidget *owner)
    : Tzr_fm(owner), m_spec(std::move(spec)), m_nmr(nmr)
{
    setObjectName(m_spec.name);
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint);
    setSizeGripEnabled(true);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(2, 2, 2, 2);
    if (m_spec.header) {
        auto *head = new QHBoxLayout;
        eP351B = new TZRNumberEditEh(this);
        eP351B->setObjectName(QLatin1Char('e') + QLatin1String(m_spec.headerNumber));
        dP351A = new TZRDateTimeEditEh(this);
        dP351A->setObjectName(QLatin1Char('d') + QLatin1String(m_spec.headerDate));
        // The editors' own captions, laid out before them: left to the field, a
        // caption would show the field's name over the text.
        for (const auto &[edit, text] : {std::pair<QWidget *, const char *>{eP351B, "Запись в реестре СМИ  №"},
                                         std::pair<QWidget *, const char *>{dP351A, "от"}}) {
            // The editors are held as plain widgets here, so the caption is reached through a cast
            // to the captioned base. Its result is not tested: anything added to this list must be
            // a ZRCaptioned.
            TZRCaption *c = dynamic_cast<ZRCaptioned *>(edit)->Caption();
            c->CaptionField = false;
            c->setCaption(QString::fromUtf8(text));
            AddCaptioned(head, edit);
        }
        head->addStretch(1);
        root->addLayout(head);
        // Created without a dataset; FormShow attaches the report's dataset when the window
        // appears.
        m_header = new ::DataSource(nullptr, this);
    }
    for (int i = 0; i < m_spec.lists.size(); ++i) {
        auto *frame = new TRowsFrame(m_spec.lists[i], this);
        Frames << frame;
        // The first list takes three parts of the height and later ones one part each. The caption
        // and the 501 in the other branch are fixed texts, so they go with every list after the
        // first.
        if (i == 0) {
            root->addWidget(frame, 3);
        } else {
            // The registry of youth and children's associations under the students.
            auto *row = new QHBoxLayout;
            auto *caption = new QLabel(QStringLiteral("\n\n\n\n\nСведения из реестра молодежных и детских общественных\n"
                                                      "объединений, пользующихся государственной поддержкой**"),
                                       this);
            row->addWidget(caption);
            row->addWidget(new QLabel(QStringLiteral("501"), this));
            row->addWidget(frame, 1);
            root->addLayout(row, 1);
        }
    }
}

// Runs its work once per window object: a second show event must not move the window back or
// reload the rows while the user is working. The formed state is therefore the one found at the
// first showing.
void TA14RSV1_list_fm::FormShow()
{
    if (m_shown)
        return;
    m_shown = true;
    const bool formed = ReportFormed();
    setWindowTitle(m_spec.title);
    const int width = m_spec.width;
    if (m_spec.atMainRight) {
        TList_fm::PlaceAtMainRight(this, width);
    } else if (QWidget *report = rsv1::CurrentReportWindow()) {
        const QRect r = report->geometry();
        // Lines the window up with the right side of the report window, 11 inside it and 25 from
        // top and bottom. For a report at x = 100, 1000 wide, and a width of 775 the left edge is
        // 100 + 1000 - 775 - 11 = 314.
        setGeometry(r.left() + r.width() - width - 11, r.top() + 25, width, r.height() - 50);
    } else {
        resize(width, 500);
    }
    if (m_header) {
        ::DataSet *head = m_spec.header();
        // The dataset is attached before the two editors are set up on this source. The header
        // block as a whole comes before the frames are filled, because it may replace m_nmr.
        m_header->setDataSet(head);
        SetupNumberEdit(eP351B, QLatin1String(m_spec.headerNumber), m_header, !formed, 8, 0);
        SetupDateEdit(dP351A, QLatin1String(m_spec.headerDate), m_header, !formed);
        // The list belongs to the report the window holds.
        if (head->isActive() && !head->isEmpty())
            m_nmr = head->value(QStringLiteral("NMR"));
        // Alt+B goes to the register entry; one action however often the list is shown.
        if (!findChild<QAction *>(QStringLiteral("aOgl"), Qt::FindDirectChildrenOnly)) {
            auto *aOgl = new QAction(this);
            aOgl->setObjectName(QStringLiteral("aOgl"));
            aOgl->setShortcut(QKeySequence(Qt::ALT | Qt::Key_B));
            connect(aOgl, &QAction::triggered, this, [this] { eP351B->setFocus(); });
            addAction(aOgl);
        }
    }
    // The report number is set before Refresh, so that the rows loaded are those of this report.
    // The read-only state is passed to every frame, not only to the first.
    for (TRowsFrame *f : Frames) {
        f->SetReadOnly(formed);
        f->SetReport(m_nmr);
        f->Refresh();
    }
    if (!Frames.isEmpty())
        Frames.first()->g->setFocus();
}

void TA14RSV1_list_fm::reject()
{
    // Esc in the grid closes the window; elsewhere (the header) it returns to the grid.
    QWidget *focus = QApplication::focusWidget();
    // Has to be the first test. The date editor is itself a child outside the grid, so the next
    // condition would move the focus away and leave the calendar open. Escape therefore works in
    // steps: calendar, then grid, then closing.
    if (auto *d = qobject_cast<TZRDateTimeEditEh *>(focus); d && d->isCalendarOpen()) {
        d->closeCalendar();
        return;
    }
    // Without focus, with focus in another window or with no list to return to, the request falls
    // through to the normal closing.
    if (focus && !qobject_cast<DBGrid *>(focus) && isAncestorOf(focus) && !Frames.isEmpty()) {
        Frames.first()->g->setFocus();
        return;
    }
    Tzr_fm::reject();
}

// Writes the header row only if it is being edited; the base class then finishes the closing in
// any case. A refused write is shown to the user but does not keep the window open.
void TA14RSV1_list_fm::FormClose()
{
    // The header fields of the media registry are kept when the list closes.
    if (m_header && m_spec.header()->isEditing()) {
        try {
            // Comes before post, because what is still being typed in an editor has to reach the
            // row before the row is written.
            ZRFinishEditing(this);
            m_spec.header()->post();
        } catch (const std::exception &e) {
            ShowDbErrorMessage(e);
        }
    }
    Tzr_fm::FormClose();
}

// --- registration ---------------------------------------------------------------------------

namespace rsv1 {

// Registers one opener for each form and each section code listed in that year's data, so a code
// missing from that list gets no editor here.
void RegisterSectionEditors345()
{
    for (int form : {2014, 2015}) {
        for (const QString &raz : YearOfForm(form).editors.codes) {
            // Form and code are captured by value, because the opener is called long after the
            // loops have ended.
            RegisterSectionEditor(form, raz, [form, raz](const SectionCall &call) {
                if (raz == QLatin1String("34") || raz == QLatin1String("40") || raz == QLatin1String("50")) {
                    // The list window lives on the stack: exec() returns when it is closed, and it
                    // is destroyed right after. The codes tested above have to be those that Lists
                    // knows, since it treats any other code as section 50.
                    TA14RSV1_list_fm w(form, raz, call.nmr, call.owner);
                    w.exec();
                } else {
                    // The block card works on the current row of A14RSV1_dm->qA14RSV1, so unlike
                    // the list window it is given no report number.
                    ShowBookForm(new TA14RSV1_3_bk(form, raz), 0, call.over, nullptr);
                }
            });
        }
    }
}

} // namespace rsv1
