/*
 * Describes each input card of Section 1 and its appendices as a table of lines and columns and
 * builds the whole form from it: makeTable turns a FormCard into editors, partsOf into
 * part-of-total pairs, and one form class lays them out. ShowRsvSectionCard picks the card by
 * section code, while the two tariff cards of Appendix 1 add a tariff picker through
 * TA17RSV_R1P01_card. On show the form binds to the card's current row and turns read-only when
 * the register row is marked as formed. A card is recognised by its address, so the FormCard
 * objects must be the static ones their functions return.
 */
#include "rsv/a17rsv_r1_bk.h"
#include "rsv/rsv_text.h"

#include "core/dbrefusal.h"
#include "core/cardtable.h"
#include "core/zr_dlg.h"
#include "core/zrcontrols.h"
#include "core/zrforms.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/dberror.h"
#include "platform/ui/fieldlink.h"
#include "rsv/a17rsv_dm.h"
#include "rsv/a17rsv_v_fm.h"
#include "rsv/a17rsv_v_tar.h"
#include "rsv/arsv_dm.h"

#include <QLabel>
#include <QPushButton>
#include <algorithm>

namespace rsvr1 {

// A line of the form: its code (the middle of the field names), its title and one
// cell per column: "-" none, "e" an entered amount (a correction may make it
// negative), "n" an entered count (persons, cases, days: never negative) or "c"
// computed, followed by the digits (and "." the decimals) the value may take, "d" an
// entered date, "t<n>" an entered text of n characters. A line that breaks another
// down («в т.ч.», «из них», 011 under 010) names that line's code: each of its cells
// is a part of the cell of that line in its column.
struct Line {
    // The code is text, leading zeros included, because it goes into field names as it stands. The
    // cells are parted by single spaces, since a double space would make an empty cell and shift
    // the count.
    const char *code, *title, *cells;
    const char *partOf = nullptr;
};

// The card functions fill this with designated initializers, which C++ takes only in declaration
// order, so moving a field here means reordering it in the cards that name it.
struct FormCard {
    const char *objectName;
    ::DataSet *(*row)();          // the edited row
    ::DataSet *(*list)();         // the list row whose title is the caption
    // "P2P", line "010" and column "G" give the field P2P010G and the editor eP2P010G.
    const char *prefix;           // field = prefix + line code + column letter
    // The order is the left-to-right order on the form and the order of the cells in every line.
    QStringList columns;          // column letters
    // Matched to the columns by position, so there must be one heading for each letter.
    QStringList headings;         // column headings
    // The order here is the order on the form and, with it, the tab order.
    QList<Line> lines;
    // When set, headings and lines all move down by one step to make room.
    bool tariff = false;          // 1.1 and 1.2: the tariff and its rate on top
    // Read only when tariff is set.
    const char *rate = nullptr;   // the rate's display field
    const char *combo = nullptr;  // Appendix 2: the payment sign of line 001
    // An editor name with its leading "e", not a field name; it is looked up as a number editor,
    // so it must name a number cell.
    const char *focus = nullptr;  // the editor that takes the keyboard while the card may change
    // A column that is a part of another («из фед. бюджета» of the expenses): (its
    // letter, the other's), cell by cell on every line that has both.
    QList<QPair<QString, QString>> partColumns;
};

}

using rsvr1::FormCard;
using rsvr1::Line;

namespace {

using rsvtext::S;
::DataSet *r1Title() { return A17RSV_dm->qA17RSV; }
::DataSet *sections() { return A17RSV_dm->qA17RSV_DOC; }
::DataSet *tariff() { return A17RSV_dm->qA17RSVA; }
::DataSet *subsections() { return A17RSV_dm->qA17RSVA_DOC; }

// Captions take the space to the left of Left. Columns repeat every Width + 5 = 100, so the third
// column starts at 330 + 2 * 100 = 530.
const int Left = 330, Width = 95, Top = 36, Step = 26;

// The editors of a card from its lines, in line order and within a line in column
// order (the tab order).
CardTable makeTable(const FormCard &c)
{
    // The table entries hold bare character pointers, so the strings built here need an owner that
    // outlives them. The list may move its QByteArray objects as it grows, but their character
    // data stay where they are, so pointers given out earlier remain good.
    static QList<QByteArray> names;   // the tables live as long as the program
    auto keep = [](const QByteArray &b) {
        names.append(b);
        return names.last().constData();
    };
    CardTable t;
    // With a tariff row the first line starts at 36 + 26 = 62 instead of 36.
    int y = Top + (c.tariff ? Step : 0);
    if (c.tariff) {
        // The picker name "tar" is the key under which FormShow registers the handler; the two
        // must stay the same.
        t.append({.kind = CardKind::Text, .name = "eTAR", .at = {Left, 8, 50, 22}, .caption = "Тариф",
                  .captionWidth = 100, .field = "TAR", .editable = EditableUnless("formed"), .picker = "tar", .hint = "Ins",
                  .style = "color: blue"});
        t.append({.kind = CardKind::Label, .name = "lPRC", .at = {Left + 60, 8, 120, 22}, .field = c.rate,
                  .style = "color: blue"});
    }
    // The payment sign takes a row of its own between the headings and the first line, and the
    // constructor counts that row in the form's height.
    if (c.combo) {
        t.append({.kind = CardKind::Combo, .name = "cP001", .at = {Left, y, 190, 22},
                  .caption = "001 Признак выплат", .captionWidth = Left - 8, .field = c.combo,
                  .editable = EditableUnless("formed"), .items = {"1 - прямые выплаты", "2 - зачетная система"},
                  .keys = {"1", "2"}});
        y += Step;
    }
    for (const Line &line : c.lines) {
        const QStringList cells = QString::fromUtf8(line.cells).split(QLatin1Char(' '));
        // Columns and headings are indexed by cell number below, so a line with more cells than
        // columns would read past their ends.
        Q_ASSERT(cells.size() == c.columns.size());
        // The caption belongs to the first cell that exists, which need not be in the first
        // column.
        bool first = true;
        for (int col = 0; col < cells.size(); ++col) {
            const QString cell = cells[col];
            // A skipped cell leaves a gap: the position comes from the column number, so the cells
            // after it still stand under their own headings.
            if (cell == S("-"))
                continue;
            const QByteArray field = QByteArray(c.prefix) + line.code + c.columns[col].toLatin1();
            CardEditor e{.name = keep("e" + field), .at = {Left + col * (Width + 5), y, Width, 22},
                         .field = keep(field), .line = line.code, .column = keep(c.headings[col].toUtf8())};
            const QChar kind = cell[0];
            // A computed cell is closed on every report; the other kinds are closed only once the
            // report is formed.
            e.editable = kind == QLatin1Char('c') ? NotEditable : EditableUnless("formed");
            if (kind == QLatin1Char('d')) {
                e.kind = CardKind::Date;
            } else if (kind == QLatin1Char('t')) {
                e.kind = CardKind::Text;
                // "t10" gives a length of 10.
                e.length = cell.mid(1).toInt();
                e.at.setWidth(2 * Width);
            } else {
                e.kind = CardKind::Number;
                // "e12.2" gives length 12 with 2 decimals; "n6" has no point and gives length 6
                // with none.
                const QStringList size = cell.mid(1).split(QLatin1Char('.'));
                e.length = size[0].toInt();
                e.decimals = size.size() > 1 ? size[1].toInt() : 0;
                e.negative = kind != QLatin1Char('n');
            }
            // The caption runs from the left edge up to the cell. On a line whose first column is
            // "-" the cell starts at 430 and the caption gets 422, so it also uses the empty
            // column.
            if (first) {
                e.caption = keep(QByteArray(line.code) + "  " + line.title);
                e.captionWidth = e.at.left() - 8;
                first = false;
            }
            t.append(e);
        }
        y += Step;
    }
    return t;
}

// The cells of the lines that break another down, each a part of the other line's
// cell in its column (where both lines have one).
QList<CardPart> partsOf(const FormCard &c)
{
    QList<CardPart> parts;
    for (const Line &line : c.lines) {
        if (!line.partOf)
            continue;
        // The line broken down is found by its code within the same card; a partOf that names no
        // line there has no total to point to and stops on the assertion.
        const auto totalLine = std::find_if(c.lines.begin(), c.lines.end(),
                                            [&](const Line &l) { return qstrcmp(l.code, line.partOf) == 0; });
        Q_ASSERT(totalLine != c.lines.end());
        const QStringList cells = QString::fromUtf8(line.cells).split(QLatin1Char(' '));
        const QStringList totals = QString::fromUtf8(totalLine->cells).split(QLatin1Char(' '));
        for (int col = 0; col < cells.size(); ++col)
            if (cells[col] != S("-") && totals.value(col, S("-")) != S("-"))
                parts.append({{QStringLiteral("e%1%2%3").arg(QLatin1String(c.prefix), QLatin1String(line.code), c.columns[col])},
                              {QStringLiteral("e%1%2%3").arg(QLatin1String(c.prefix), QLatin1String(line.partOf), c.columns[col])},
                              {}, {}});
    }
    for (const auto &[part, of] : c.partColumns) {
        const qsizetype p = c.columns.indexOf(part), o = c.columns.indexOf(of);
        // Both letters must be among the card's columns, as their positions index the cells below.
        Q_ASSERT(p >= 0 && o >= 0);
        for (const Line &line : c.lines) {
            const QStringList cells = QString::fromUtf8(line.cells).split(QLatin1Char(' '));
            if (cells[p] != S("-") && cells[o] != S("-"))
                parts.append({{QStringLiteral("e%1%2%3").arg(QLatin1String(c.prefix), QLatin1String(line.code), part)},
                              {QStringLiteral("e%1%2%3").arg(QLatin1String(c.prefix), QLatin1String(line.code), of)}, {}, {}});
        }
    }
    return parts;
}

// Builds a card's table at the first request and keeps it, so opening a form again does not add
// its names to makeTable's permanent list once more. The key is the card's address; a copy of a
// card would get a table of its own.
const CardTable &tableOf(const FormCard &c)
{
    static QHash<const FormCard *, CardTable> tables;
    auto it = tables.find(&c);
    if (it == tables.end())
        it = tables.insert(&c, makeTable(c));
    return it.value();
}

// The headings below and the six-cell strings that follow keep this order; a column added or moved
// here has to be changed in all of them and in lines that spell out their own cells.
const QStringList MonthColumns = {S("N"), S("G"), S("K"), S("1"), S("2"), S("3")};
const QStringList MonthHeadings = {QStringLiteral("на начало ОП"), QStringLiteral("с начала РП"),
                                   QStringLiteral("за 3 мес"), QStringLiteral("1 мес"), QStringLiteral("2 мес"),
                                   QStringLiteral("3 мес")};

// Counts have no opening figure, hence the "-" in column N; the other five are typed, the totals
// included.
const char *const Count = "- n6 n6 n6 n6 n6";
// The opening figure and the three months are typed, while columns G and K are computed.
const char *const Amount = "e12.2 c12.2 c12.2 e11.2 e11.2 e11.2";
// Nothing can be typed on such a line, and it has no opening figure.
const char *const Computed = "- c12.2 c12.2 c11.2 c11.2 c11.2";

const FormCard &section1()
{
    static const FormCard c{
        .objectName = "A17RSV_R1_bk", .row = title, .list = sections, .prefix = "P",
        .columns = {S("0"), S("1"), S("2"), S("3")},
        .headings = {QStringLiteral("с начала РП"), QStringLiteral("1 мес"), QStringLiteral("2 мес"),
                     QStringLiteral("3 мес")},
        .lines = {{"03", "Страховые взносы на ОПС к уплате", "c12.2 c11.2 c11.2 c11.2"},
                  {"05", "Страховые взносы на ОМС к уплате", "c12.2 c11.2 c11.2 c11.2"},
                  {"07", "Страховые взносы на ОПС по доп. тарифу", "c12.2 c11.2 c11.2 c11.2"},
                  {"09", "Страховые взносы на доп. соц. обеспечение", "c12.2 c11.2 c11.2 c11.2"},
                  {"11", "Страховые взносы на ОСС к уплате", "c12.2 c11.2 c11.2 c11.2"},
                  {"12", "Превышение расходов на ОСС над взносами", "c12.2 c11.2 c11.2 c11.2"}}};
    return c;
}

const FormCard &appendix2()
{
    static const FormCard c{
        .objectName = "A17RSV_R1P02_bk", .row = title, .list = sections, .prefix = "P2P", .columns = MonthColumns,
        .headings = MonthHeadings,
        .lines = {{"010", "Количество застрахованных лиц, всего (чел.)", Count},
                  {"020", "Сумма выплат и иных вознаграждений", Amount},
                  {"030", "Суммы, не подлежащие обложению", Amount},
                  {"040", "Сумма выплат, превышающая предельную величину", Amount},
                  {"050", "База для исчисления страховых взносов", Computed},
                  {"051", "в т.ч. аптечными организациями и ИП", Amount, "050"},
                  {"052", "в т.ч. членам экипажей судов", Amount, "050"},
                  {"053", "в т.ч. лицами, применяющими ПСН", Amount, "050"},
                  {"054", "в т.ч. иностранным гражданам и лицам без гражданства", Amount, "050"},
                  {"060", "Исчислено страховых взносов", "e11.2 c12.2 c12.2 e11.2 e11.2 e11.2"},
                  {"070", "Произведено расходов на выплату страхового обеспечения", Amount},
                  {"080", "Возмещено ФСС расходов", Amount},
                  {"090", "Сумма взносов к уплате (превышение расходов)", Computed}},
        .combo = "P2P001", .focus = "eP2P010G"};
    return c;
}

const FormCard &appendix3()
{
    static const FormCard c{
        .objectName = "A17RSV_R1P03_bk", .row = title, .list = sections, .prefix = "P3P",
        .columns = {S("1"), S("2"), S("3"), S("4")},
        .headings = {QStringLiteral("случаев"), QStringLiteral("дней, выплат"), QStringLiteral("расходы"),
                     QStringLiteral("из фед. бюджета")},
        .lines = {{"010", "Пособие по временной нетрудоспособности", "n6 n6 e9.2 e9.2"},
                  {"011", "в т.ч. внешним совместителям", "n6 n6 e9.2 e9.2", "010"},
                  {"020", "то же иностранным гражданам", "n6 n6 e9.2 -"},
                  {"021", "в т.ч. внешним совместителям", "n6 n6 e9.2 -", "020"},
                  {"030", "Пособие по беременности и родам", "n6 n6 e9.2 e9.2"},
                  {"031", "в т.ч. внешним совместителям", "n6 n6 e9.2 e9.2", "030"},
                  {"040", "Пособие вставшим на учет в ранние сроки", "- n6 e9.2 -"},
                  {"050", "Пособие при рождении ребенка", "- n6 e9.2 -"},
                  {"060", "Пособие по уходу за ребенком", "n6 n6 e9.2 e9.2"},
                  {"061", "за первым ребенком", "n6 n6 e9.2 e9.2", "060"},
                  {"062", "за вторым и последующими детьми", "n6 n6 e9.2 e9.2", "060"},
                  {"070", "Оплата доп. выходных дней по уходу за детьми-инвалидами", "- n6 e9.2 e9.2"},
                  {"080", "Взносы, начисленные на оплату доп. выходных дней", "- - e9.2 e9.2"},
                  {"090", "Социальное пособие на погребение", "n6 n6 e9.2 -"},
                  {"100", "Итого", "- - c9.2 c9.2"},
                  {"110", "Пособия, начисленные и не выплаченные на конец отчетного периода", "- - e9.2 e9.2"}},
        .partColumns = {{S("4"), S("3")}}};
    return c;
}

const FormCard &appendix5()
{
    static const FormCard c{
        .objectName = "A17RSV_R1P05_bk", .row = title, .list = sections, .prefix = "P5P",
        .columns = {S("2"), S("3")},
        .headings = {QStringLiteral("за 9 мес. предш. года"), QStringLiteral("за текущий период")},
        .lines = {{"010", "Среднесписочная численность работников", "n6 n6"},
                  {"020", "Сумма доходов (ст.248 НК РФ)", "e9 e9"},
                  {"030", "Доходы по критериям п.5 ст.427 НК РФ", "e9 e9"},
                  {"040", "Доля доходов (%)", "c8.2 c8.2"},
                  {"050", "Дата и номер записи в реестре", "d t10"}}};
    return c;
}

// The single column keeps the letter 2, so the fields are P6P0602, P6P0702 and P6P0802. The share
// has five decimals, against two in Appendix 5.
const FormCard &appendix6()
{
    static const FormCard c{.objectName = "A17RSV_R1P06_bk", .row = title, .list = sections, .prefix = "P6P",
                            .columns = {S("2")}, .headings = {QStringLiteral("с начала РП")},
                            .lines = {{"060", "Доходы по ст.346.15 НК РФ", "e9"},
                                      {"070", "Доходы для п.6 ст.427 НК РФ", "e9"},
                                      {"080", "Доля доходов (%)", "c8.5"}}};
    return c;
}

const FormCard &appendix7()
{
    static const FormCard c{.objectName = "A17RSV_R1P07_bk", .row = title, .list = sections, .prefix = "P7P",
                            .columns = {S("1"), S("2")},
                            .headings = {QStringLiteral("предш. год"), QStringLiteral("текущий период")},
                            .lines = {{"010", "Сумма доходов, всего", "e9 e9"},
                                      {"020", "Целевые поступления", "e9 e9"},
                                      {"030", "Гранты", "e9 e9"},
                                      {"040", "Доходы от видов деятельности", "e9 e9"},
                                      {"050", "Доля доходов (%)", "c8.5 c8.5"}}};
    return c;
}

// The same cells as Amount, but under a name of its own: a change here reaches only the two tariff
// cards and leaves Appendix 2 alone.
const char *const Appendix1Amount = "e12.2 c12.2 c12.2 e11.2 e11.2 e11.2";
const char *const Appendix1Computed = "- c12.2 c12.2 c11.2 c11.2 c11.2";

const FormCard &pension()
{
    static const FormCard c{
        .objectName = "A17RSV_R1P01P_bk", .row = tariff, .list = subsections, .prefix = "P1", .columns = MonthColumns,
        .headings = MonthHeadings,
        .lines = {{"010", "Количество застрахованных лиц, всего (чел.)", Count},
                  {"020", "Количество лиц, с выплат которым начислены взносы (чел.)", Count},
                  {"021", "из них в сумме, превышающей предельную величину (чел.)", Count, "020"},
                  {"030", "Сумма выплат и иных вознаграждений", Appendix1Amount},
                  {"040", "Сумма, не подлежащая обложению", Appendix1Amount},
                  {"050", "База для исчисления страховых взносов", Appendix1Computed},
                  {"051", "в т.ч. в сумме, превышающей предельную величину", Appendix1Amount, "050"},
                  {"060", "Исчислено страховых взносов", Appendix1Computed},
                  {"061", "с базы, не превышающей предельную величину", Appendix1Computed},
                  {"062", "с базы, превышающей предельную величину", Appendix1Computed}},
        .tariff = true, .rate = "PST_G", .focus = "eP1010G"};
    return c;
}

// Works on the same tariff row as the pension card, with fields that begin with P2. Its address is
// also what FormShow of the tariff cards tests to single it out.
const FormCard &medical()
{
    static const FormCard c{
        .objectName = "A17RSV_R1P01M_bk", .row = tariff, .list = subsections, .prefix = "P2", .columns = MonthColumns,
        .headings = MonthHeadings,
        .lines = {{"010", "Количество застрахованных лиц, всего (чел.)", Count},
                  {"020", "Количество лиц, с выплат которым начислены взносы (чел.)", Count},
                  {"030", "Сумма выплат и иных вознаграждений", Appendix1Amount},
                  {"040", "Сумма, не подлежащая обложению", Appendix1Amount},
                  {"050", "База для исчисления страховых взносов", Appendix1Computed},
                  {"060", "Исчислено страховых взносов", Appendix1Computed}},
        .tariff = true, .rate = "MST_G", .focus = "eP2010G"};
    return c;
}

// "Повтор" for a tariff the report has already, the refusal's cause otherwise.
void ShowSaveRefusal(const std::exception &e)
{
    SaySaveRefusal(e, S("UNQ$A17RSVA"));
}

} // namespace

// The card is kept by reference, since its address is compared later, so it must outlive the form.
// The editors are created before the parts that refer to them by name.
TA17RSV_form_bk::TA17RSV_form_bk(const FormCard &card, QWidget *parent) : Tzr_bk(parent), Card(card)
{
    setObjectName(QLatin1String(card.objectName));
    const int rows = int(card.lines.size()) + (card.tariff ? 1 : 0) + (card.combo ? 1 : 0);
    // Section 1 with 4 columns and 6 lines comes to 330 + 400 + 20 = 750 wide and 36 + 156 + 70 =
    // 262 high; the last 70 leave room below the lines.
    resize(Left + int(card.columns.size()) * (Width + 5) + 20, Top + rows * Step + 70);
    CreateEditors(tableOf(card));
    DeclareParts(partsOf(card));
    // Headings stand one step above the first row under them, at 10, or at 36 when the tariff row
    // is on top.
    for (int col = 0; col < card.headings.size(); ++col) {
        auto *h = new QLabel(card.headings[col], pBlank);
        h->setAlignment(Qt::AlignCenter);
        h->setGeometry(Left + col * (Width + 5), Top - Step + (card.tariff ? Step : 0), Width, 22);
    }
}

TA17RSV_form_bk::~TA17RSV_form_bk() = default;

void TA17RSV_form_bk::FormShow()
{
    // The row and the formed state are taken anew at each show, before anything below uses them:
    // the buttons, the editors' "formed" condition and the focus all depend on them.
    DataSet = Card.row();
    Formed = RsvReportFormed();
    ::DataSet *list = Card.list();
    // The list is read only when it is open and has a row; otherwise the title is left blank.
    setWindowTitle(QStringLiteral("  ")
                   + (list->isActive() && !list->isEmpty() ? list->fieldByName(S("RAZ_G"))->asString().trimmed()
                                                            : QString()));
    // A formed report can only be closed, so the save button is not offered.
    Buttons = Formed ? quint8(bbCancel) : quint8(bbSave);
    // Binding the editors is done once for each form object; later shows skip it.
    if (!m_setUp) {
        m_setUp = true;
        QHash<QString, Tzr_fm::Handler> handlers;
        // Only the tariff cards have the picker, so the other cards register no handler.
        if (auto *self = qobject_cast<TA17RSV_R1P01_card *>(this))
            handlers.insert(S("tar"), [self] { self->eTAREditButtons0Click(); });
        SetupEditors(tableOf(Card), {.sources = {Tzr_bk::DataSource}, .conditions = {{"formed", Formed}},
                                     .handlers = handlers});
        FollowComputedFields(this);
    }
    // The base class shows the form only after the data set, buttons and editors are settled.
    Tzr_bk::FormShow();
    if (Formed) {
        bCancel->setText(QStringLiteral("Закрыть"));
        bCancel->setFocus();
    } else if (Card.focus) {
        FocusEditor(Editor<TZRNumberEditEh>(Card.focus));
    }
}

// A database refusal is told to the user and goes no further, so the caller sees a normal return;
// exceptions of other types still pass through.
void TA17RSV_form_bk::BookSave()
{
    try {
        Tzr_bk::BookSave();
    } catch (const DbError &e) {
        ShowSaveRefusal(e);
    }
}

// Returns false only when the database refuses the chosen tariff. A formed report and a picker
// closed without a choice both count as true, which BookOpenInsert relies on.
bool TA17RSV_R1P01_card::eTAREditButtons0Click()
{
    if (Formed)
        return true;
    // The list is asked for by the report's year. Only the pension card hands over the row's
    // present tariff; the medical card passes none.
    const std::unique_ptr<TA17RSV_V_TAR> chosen = TA17RSV_V_TAR_fm::Choose(
        this, ARSV_dm->Year(), &Card == &pension() ? DataSet->fieldByName(S("TAR"))->asString() : QString());
    if (!chosen)
        return true;
    // A row already being edited is not reopened, so it keeps what has been typed in it so far.
    if (!DataSet->isEditing())
        DataSet->edit();
    DataSet->setValue(S("TAR"), chosen->TAR);
    try {
        // The whole row is posted at once, not just the tariff, without waiting for the card's own
        // save. This way a tariff the report has already is refused at the moment of choice.
        DataSet->post();
        return true;
    } catch (const DbError &e) {
        ShowSaveRefusal(e);
        return false;
    }
}

void TA17RSV_R1P01_card::FormShow()
{
    // Goes first because it sets up the editors; the focus policy below has to be applied after
    // that.
    TA17RSV_form_bk::FormShow();
    // The 1.2 card's tariff stays a tab stop on a formed report too, where its
    // picker does nothing.
    if (&Card == &medical())
        Editor<TZREditEh>("eTAR")->setFocusPolicy(Qt::StrongFocus);
}

// A new row asks for its tariff at once. If the database refuses it, Escape is sent as though the
// user had pressed it; if nothing was chosen the card stays open.
void TA17RSV_R1P01_card::BookOpenInsert()
{
    TA17RSV_form_bk::BookOpenInsert();
    if (!eTAREditButtons0Click())
        SendKeyStrokes(Qt::Key_Escape, 1);
}

// These classes differ only in the card they pass on. The last two go through TA17RSV_R1P01_card,
// which gives them the tariff picker.
TA17RSV_R1_bk::TA17RSV_R1_bk(QWidget *parent) : TA17RSV_form_bk(section1(), parent) {}
TA17RSV_R1P02_bk::TA17RSV_R1P02_bk(QWidget *parent) : TA17RSV_form_bk(appendix2(), parent) {}
TA17RSV_R1P03_bk::TA17RSV_R1P03_bk(QWidget *parent) : TA17RSV_form_bk(appendix3(), parent) {}
TA17RSV_R1P05_bk::TA17RSV_R1P05_bk(QWidget *parent) : TA17RSV_form_bk(appendix5(), parent) {}
TA17RSV_R1P06_bk::TA17RSV_R1P06_bk(QWidget *parent) : TA17RSV_form_bk(appendix6(), parent) {}
TA17RSV_R1P07_bk::TA17RSV_R1P07_bk(QWidget *parent) : TA17RSV_form_bk(appendix7(), parent) {}
TA17RSV_R1P01P_bk::TA17RSV_R1P01P_bk(QWidget *parent) : TA17RSV_R1P01_card(pension(), parent) {}
TA17RSV_R1P01M_bk::TA17RSV_R1P01M_bk(QWidget *parent) : TA17RSV_R1P01_card(medical(), parent) {}

namespace {

// Once ShowBook returns, a title row still in edit is cancelled, so values that were not posted do
// not linger in the shared data set.
template <class Card>
void show(QWidget *control)
{
    Card *bk = nullptr;
    ShowBook(bk, 0, control, nullptr);
    if (r1Title()->isEditing())
        r1Title()->cancel();
}

}

bool RsvReportFormed()
{
    // The order of the tests matters: the module may be null and the register closed, and in
    // either case the status is not read and the report counts as not formed.
    return ARSV_dm && ARSV_dm->qARSV->isActive()
           && ARSV_dm->qARSV->fieldByName(S("STS"))->asString().trimmed() == S("*");
}

// The code must match a key exactly, as it is not trimmed here. The result tells only whether
// there is such a card, not whether anything was saved in it.
bool ShowRsvSectionCard(const QString &raz, QWidget *control)
{
    // The tariff cards are not among these, so a code of theirs returns false and opens nothing.
    static const QHash<QString, void (*)(QWidget *)> cards = {
        {S("1"), show<TA17RSV_R1_bk>},       {S("1P02"), show<TA17RSV_R1P02_bk>},
        {S("1P03"), show<TA17RSV_R1P03_bk>}, {S("1P05"), show<TA17RSV_R1P05_bk>},
        {S("1P06"), show<TA17RSV_R1P06_bk>}, {S("1P07"), show<TA17RSV_R1P07_bk>},
    };
    // An unknown code gives a null pointer, hence the test before the call.
    const auto card = cards.value(raz);
    if (!card)
        return false;
    card(control);
    return true;
}
