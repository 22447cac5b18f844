#include "rsv1/a13/a13rsv1_sec_bk.h"

#include "core/dbrefusal.h"
#include "core/cardtable.h"
#include "core/rowsframe.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zrcontrols.h"
#include "core/zrforms.h"
#include "platform/db/dataset.h"
#include "platform/db/dberror.h"
#include "platform/ui/fieldlink.h"
#include "rsv1/a13/a13rsv1_calc.h"
#include "rsv1/a13/a13rsv1_dm.h"
#include "rsv1/a13/a13rsv1_year.h"
#include "rsv1/a14/a14rsv1_sections.h"
#include "rsv1/arsv1_dm.h"

#include <QHash>
#include <algorithm>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <tuple>

using rsv1::a13::FormYear;

// A card's editors, labels and the names its handlers look for, laid out for a font.
struct CardLabel13 {
    QRect at;
    QString text;
    bool centred = false;   // a column's heading, over its cells
};

struct SectionLayout13 {
    CardTable table;
    QList<CardLabel13> labels;
    QList<QByteArray> negatives;
    QList<QByteArray> kopecksShown;   // whole roubles shown as "0.00"
    QList<QByteArray> inputs;   // a tariff row's entered amounts
    QList<CardPart> parts;      // the cells of the lines that break another down
    int bottom = 0, width = 0;
};

namespace {

using Line13 = rsv1::a13::CardLine;
using Card13 = rsv1::a13::SectionCard;

// The length of a cell's edit, which bounds what it takes: counts of persons 6
// (999 999), whole roubles 9, a register entry's number 8, shares 8 with 5
// decimals; amounts in kopecks 12 (999 999 999.99), a month's amount in a table
// that starts at the reporting period (column N) 11; amounts in whole roubles (the
// 2010 form) 9.
int cellLength(char kind, const QByteArray &suffix, int decimals, bool monthsShorter)
{
    switch (kind) {
    case 'k':
        return 6;
    case 'r':
    case 'f':
        return 9;
    case 'u':
    case 's':
        return 8;
    default:
        break;
    }
    if (decimals == 0)
        return 9;
    return monthsShorter && suffix.startsWith('M') ? 11 : 12;
}

// The caption column a card would have with room enough: as the card sets it, else
// wider where lines stand under a group of their own.
int preferredCaptionWidth(const Card13 &card)
{
    if (card.captionWidth > 0)
        return card.captionWidth;
    for (const Line13 &l : card.lines)
        if (QByteArray(l.caption).contains('|'))
            return 380;
    return 300;
}

// The first level of a heading or caption that has two ("group|own"), else empty;
// and its own level.
QString groupOf(const QString &text)
{
    const int bar = text.indexOf(QLatin1Char('|'));
    return bar < 0 ? QString() : text.left(bar);
}

QString ownOf(const QString &text)
{
    return text.mid(text.indexOf(QLatin1Char('|')) + 1);
}

// Where the run of texts from `i` on that share the group of text i ends; 0 when
// text i is no run's first (no group, or the group of text i - 1).
int groupEnd(const QStringList &texts, int i)
{
    const QString group = groupOf(texts[i]);
    if (group.isEmpty() || (i > 0 && groupOf(texts[i - 1]) == group))
        return 0;
    int k = i + 1;
    while (k < texts.size() && groupOf(texts[k]) == group)
        ++k;
    return k;
}

// The height a text takes wrapped on its words in a label of `width` in the card's
// font: the form's captions are long, and every line of them is shown.
class TextHeights {
public:
    explicit TextHeights(const QFont &font)
    {
        m_probe.setFont(font);
        m_probe.setWordWrap(true);
    }
    int operator()(const QString &text, int width)
    {
        m_probe.setText(text);
        return std::max(22, m_probe.heightForWidth(width) + 2);
    }

private:
    QLabel m_probe;
};

// A card stays within the program's first window (808 pixels with its edges): its
// line captions take the room its cells leave and wrap.
constexpr int CardMostWide = 800, CaptionLeft = 34, GroupMostWide = 200;

// Where a card's columns stand in a font: cells as wide as their widest value (or
// as the heading lines the form breaks), the captions' column in the room left.
struct Grid13 {
    int cell = 110, gap = 4, caption = 300, group = GroupMostWide;
    int x(int j) const { return CaptionLeft + caption + 4 + j * (cell + gap); }
    int right(int columns) const { return x(columns) - gap; }
};

Grid13 gridOf(const Card13 &card, int decimals, const QFont &font)
{
    Grid13 g;
    const QFontMetrics fm(font);
    QLineEdit probe;
    probe.setFont(font);
    // What a line edit puts around its text: frame, margins.
    const int around = probe.sizeHint().width() - 17 * fm.horizontalAdvance(QLatin1Char('x'));
    int chars = 0;
    for (const Line13 &l : card.lines)
        for (int j = 0; j < card.columns.size(); ++j) {
            const char k = l.cells[j];
            if (k == 'x' || k == 'd')
                continue;
            const QByteArray suffix = l.suffixes ? QByteArray(1, l.suffixes[j]) : card.columns[j].toLatin1();
            const bool negative = k == 'n' || k == 'c' || k == 'l';
            chars = std::max(chars, cellLength(k, suffix, decimals, card.columns.contains(QStringLiteral("N"))) +
                                        (negative ? 1 : 0));
        }
    g.cell = std::max({72, fm.horizontalAdvance(QString(chars, QLatin1Char('8'))) + around + 4,
                       fm.horizontalAdvance(QStringLiteral("28.08.2888")) + around + 28});
    // Headings the form breaks into lines keep those lines whole; two periods side by
    // side stand apart.
    QStringList heads = card.headings;
    for (const Line13 &l : card.lines)
        if (l.heads)
            heads += QString::fromUtf8(l.heads).split(QLatin1Char('|'));
    for (const QString &h : heads) {
        for (const QString &word : ownOf(h).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
            g.cell = std::max(g.cell, fm.horizontalAdvance(word) + 8);
        if (h.contains(QLatin1Char('\n')))
            for (const QString &line : ownOf(h).split(QLatin1Char('\n')))
                g.cell = std::max(g.cell, fm.horizontalAdvance(line) + 8);
    }
    if (card.columnsFirst)
        g.gap = 16;
    const int n = int(card.columns.size());
    g.caption = std::min(preferredCaptionWidth(card), CardMostWide - 16 - CaptionLeft - 4 - n * (g.cell + g.gap));
    g.group = std::min(GroupMostWide, (g.caption - 4) / 2);
    return g;
}

// The editors of a card's lines at `y`, with their column headings; returns the
// bottom. A heading "group|own" stands under a band over the columns of its group;
// a line caption "group|own" beside the group's caption, drawn once over the
// group's lines. Every label is as tall as its wrapped text.
int addLines(CardTable &t, QList<CardLabel13> &labels, const Card13 &card, const Grid13 &g, int y, int decimals,
             TextHeights &height)
{
    const int captionWide = g.caption, cellWide = g.cell, groupWide = g.group;
    const auto x = [&](int j) { return g.x(j); };
    const auto band = [&](int from, int end) { return (end - from) * (cellWide + g.gap) - g.gap; };
    int bandH = 0, ownH = 0, soleH = 0;
    for (int j = 0; j < card.headings.size(); ++j) {
        if (const int end = groupEnd(card.headings, j))
            bandH = std::max(bandH, height(groupOf(card.headings[j]), band(j, end)));
        (groupOf(card.headings[j]).isEmpty() ? soleH : ownH) =
            std::max(groupOf(card.headings[j]).isEmpty() ? soleH : ownH, height(ownOf(card.headings[j]), cellWide));
    }
    const int headH = bandH > 0 ? std::max(bandH + 2 + ownH, soleH) : soleH;
    for (int j = 0; j < card.headings.size(); ++j) {
        if (const int end = groupEnd(card.headings, j))
            labels.append({QRect(x(j), y, band(j, end), bandH), groupOf(card.headings[j]), true});
        if (groupOf(card.headings[j]).isEmpty())
            labels.append({QRect(x(j), y, cellWide, headH), ownOf(card.headings[j]), true});
        else
            labels.append({QRect(x(j), y + bandH + 2, cellWide, headH - bandH - 2), ownOf(card.headings[j]), true});
    }
    y += headH + 4;

    QStringList captions;
    for (const Line13 &l : card.lines)
        captions << QString::fromUtf8(l.caption);
    // Each line as tall as its caption, or its cells' own headings over its cells;
    // the last line of a group taller where the group's caption needs it.
    QList<int> lineH, headsH;
    for (int i = 0; i < card.lines.size(); ++i) {
        const Line13 &l = card.lines[i];
        int heads = 0;
        if (l.heads)
            for (const QString &h : QString::fromUtf8(l.heads).split(QLatin1Char('|')))
                heads = std::max(heads, height(h, cellWide));
        const int wide = groupOf(captions[i]).isEmpty() ? captionWide : captionWide - groupWide - 4;
        headsH << heads;
        lineH << std::max(height(ownOf(captions[i]), wide), heads > 0 ? heads + 2 + 22 : 22);
    }
    for (int i = 0; i < captions.size(); ++i)
        if (const int end = groupEnd(captions, i)) {
            int h = -2;
            for (int k = i; k < end; ++k)
                h += lineH[k] + 2;
            lineH[end - 1] += std::max(0, height(groupOf(captions[i]), groupWide) - h);
        }

    struct Placed {
        int phase, major, minor;
        CardEditor e;
    };
    QList<Placed> placed;
    const CardEditable entered = EditableUnless("formed");
    const CardEditable unlocked = EditableUnless("locked");
    for (int i = 0; i < card.lines.size(); ++i) {
        const Line13 &l = card.lines[i];
        if (const int end = groupEnd(captions, i)) {
            int h = -2;
            for (int k = i; k < end; ++k)
                h += lineH[k] + 2;
            labels.append({QRect(CaptionLeft, y, groupWide, h), groupOf(captions[i])});
        }
        if (groupOf(captions[i]).isEmpty())
            labels.append({QRect(CaptionLeft, y, captionWide, lineH[i]), captions[i]});
        else
            labels.append({QRect(CaptionLeft + groupWide + 4, y, captionWide - groupWide - 4, lineH[i]), ownOf(captions[i])});
        const QStringList heads = l.heads ? QString::fromUtf8(l.heads).split(QLatin1Char('|')) : QStringList();
        const int cellY = headsH[i] > 0 ? y + headsH[i] + 2 : y;
        labels.append({QRect(4, cellY, CaptionLeft - 6, 22), QString::fromUtf8(l.code)});
        for (int j = 0; j < card.columns.size(); ++j) {
            if (j < heads.size())
                labels.append({QRect(x(j), y, cellWide, headsH[i]), heads[j], true});
            const char k = l.cells[j];
            if (k == 'x')
                continue;
            const QByteArray suffix = l.suffixes ? QByteArray(1, l.suffixes[j]) : card.columns[j].toLatin1();
            const QByteArray field = QByteArray("P") + l.line + suffix;
            const QRect at(x(j), cellY, cellWide, 22);
            // The cell is named by its line (its code, else its caption) and its column
            // (the cell's own heading, else the column's), as drawn.
            const char *lineName = KeptName((l.code[0] ? QString::fromUtf8(l.code) : ownOf(captions[i])).toUtf8());
            const char *columnName = KeptName((j < heads.size() ? heads[j] : ownOf(card.headings.value(j))).toUtf8());
            // Tab order: line by line, or down each column with the lines of their own
            // headings last.
            const bool down = card.columnsFirst && !l.heads;
            const Placed order{card.columnsFirst && l.heads ? 1 : 0, down ? j : i, down ? i : j, {}};
            if (k == 'd') {
                placed.append(order);
                placed.last().e = {.kind = CardKind::Date, .name = KeptName("d" + field), .at = at,
                                   .field = KeptName(field), .editable = entered, .line = lineName,
                                   .column = columnName};
                continue;
            }
            const bool whole = k == 'k' || k == 'r' || k == 'f' || k == 'u';
            placed.append(order);
            placed.last().e = {.kind = CardKind::Number, .name = KeptName("e" + field), .at = at, .field = KeptName(field),
                               .editable = (k == 'c' || k == 's') ? NotEditable : k == 'l' ? unlocked : entered,
                               .length = cellLength(k, suffix, decimals, card.columns.contains(QStringLiteral("N"))),
                               .decimals = whole ? 0 : k == 's' ? 5 : decimals,
                               .negative = k == 'n' || k == 'c' || k == 'l', .line = lineName,
                               .column = columnName};
        }
        y += lineH[i] + 2;
    }
    std::stable_sort(placed.begin(), placed.end(), [](const Placed &a, const Placed &b) {
        return std::tie(a.phase, a.major, a.minor) < std::tie(b.phase, b.major, b.minor);
    });
    for (const Placed &p : placed)
        t.append(p.e);
    return y;
}

// The cells of a card's lines that are a part of another line's cell in their column
// (where both lines have a figure there).
QList<CardPart> partsOf(const Card13 &card)
{
    const auto lineOf = [&](const QByteArray &line) -> const Line13 * {
        for (const Line13 &l : card.lines)
            if (QByteArray(l.line) == line)
                return &l;
        return nullptr;
    };
    const auto figure = [](char k) { return k != 'x' && k != 'd' && k != 'u'; };
    const auto editor = [&](const Line13 &l, int j) {
        return QStringLiteral("eP%1%2").arg(QLatin1String(l.line),
                                            l.suffixes ? QString(QLatin1Char(l.suffixes[j])) : card.columns[j]);
    };
    QList<CardPart> parts;
    for (const auto &[line, of] : card.parts) {
        const Line13 *part = lineOf(line), *total = lineOf(of);
        if (!part || !total)
            continue;
        for (int j = 0; j < card.columns.size(); ++j)
            if (figure(part->cells[j]) && figure(total->cells[j]))
                parts.append({{editor(*part, j)}, {editor(*total, j)}, {}, {}});
    }
    for (const QByteArray &line : card.monthParts)
        if (const Line13 *l = lineOf(line)) {
            QStringList months;
            for (const char *m : {"M1", "M2", "M3"})
                if (const qsizetype j = card.columns.indexOf(QLatin1String(m)); j >= 0 && figure(l->cells[j]))
                    months << editor(*l, int(j));
            if (const qsizetype g = card.columns.indexOf(QStringLiteral("G")); g >= 0 && !months.isEmpty())
                parts.append({months, {editor(*l, int(g))}, {}, {}});
        }
    return parts;
}

// A card's width in a font: the caption column, then the widest table's cells and
// the margins.
int cardWidth(const rsv1::a13::SectionCardForm &form, const QString &raz, const QFont &font)
{
    int wide = 0;
    for (const QString &key : {raz, raz + QLatin1Char('p')})
        if (form.cards.contains(key)) {
            const Card13 &card = form.cards.value(key);
            wide = std::max(wide, gridOf(card, form.decimals, font).right(int(card.columns.size())) + 16);
        }
    return std::max(500, wide);
}

// The layout of a card in the font of its labels.
const SectionLayout13 &sectionLayout13(const rsv1::a13::SectionCardForm &form, const QString &raz, const QFont &font)
{
    static QHash<QString, SectionLayout13> all;
    const QString key = form.objectPrefix + raz + QLatin1Char(' ') + font.key();
    auto it = all.find(key);
    if (it != all.end())
        return *it;
    const QHash<QString, Card13> &cards = form.cards;
    SectionLayout13 lay;
    TextHeights height(font);
    int y = 8;
    lay.width = cardWidth(form, raz, font);
    if (const QString heading = cards.value(raz).heading; !heading.isEmpty()) {
        const int wide = lay.width - 20;   // within the blank, 4 pixels clear of each edge
        const int h = height(heading, wide);
        lay.labels.append({QRect(4, y, wide, h), heading});
        y += h + 6;
    }
    if (cards.value(raz).tariffRow) {
        lay.table.append({.kind = CardKind::Text, .name = "eTAR", .at = {120, y, 80, 22}, .caption = "Кат",
                          .captionWidth = 60, .field = "TAR",
                          // Its buttons (Ins, Del) work while the report is open.
                          .editable = EditableUnless("formed"), .picker = "tar",
                          .clear = form.clearTariff ? "untar" : nullptr, .style = "color: blue"});
        lay.table.append({.kind = CardKind::Label, .name = "tKAT", .at = {220, y, 300, 22}, .field = "KAT_G",
                          .style = "color: blue"});
        y += 30;
    }
    for (const QString &part : {raz, raz + QLatin1Char('p')})
        if (cards.contains(part))
            lay.parts += partsOf(cards.value(part));
    for (const QString &part : {raz, raz + QLatin1Char('p')})
        if (cards.contains(part))
            y = addLines(lay.table, lay.labels, cards.value(part), gridOf(cards.value(part), form.decimals, font),
                         part == raz ? y : y + 8, form.decimals, height);
    // The tariff table of the 2012 and 2013 forms says which law its articles are of.
    if (cards.value(raz).tariffRow && form.decimals > 0) {
        lay.labels.append({QRect(4, y + 4, 500, 22), QStringLiteral("* Федеральный закон от 24 июля 2009 г. №212-ФЗ")});
        y += 28;
    }
    for (const Line13 &l : cards.value(raz).lines) {
        if (QByteArray(l.cells).contains('n') || QByteArray(l.cells).contains('l'))
            for (const QString &c : cards.value(raz).columns)
                lay.negatives.append("eP" + QByteArray(l.line) + c.toLatin1());
        if (QByteArray(l.cells).contains('f'))
            for (const QString &c : cards.value(raz).columns)
                lay.kopecksShown.append("eP" + QByteArray(l.line) + c.toLatin1());
    }
    if (cards.value(raz).tariffRow)
        for (const CardEditor &e : lay.table)
            if (e.kind == CardKind::Number && e.editable.kind == CardEditable::Unless)
                lay.inputs.append(e.name);
    lay.bottom = y;
    return *all.insert(key, lay);
}

} // namespace

rsv1::a13::SectionCardForm rsv1::a13::SectionCardsOf(const FormYear &year)
{
    return {
        .objectPrefix = year.prefix + QLatin1Char('_'),
        .cards = year.cards,
        .dataSet = [&year](const QString &raz) {
            return year.cards.value(raz).tariffRow ? year.dm()->qA13RSV1A : year.dm()->qA13RSV1;
        },
        .title = [&year](const QString &raz) { return year.sectionTitle(raz); },
        .decimals = 2,
        .uniqueTariff = year.uniqueName(QStringLiteral("A")),
        .locked = {},
        .year = year.year,
    };
}

TA13RSV1_sec_bk::TA13RSV1_sec_bk(const QString &raz, QWidget *parent)
    : TA13RSV1_sec_bk(rsv1::a13::Year2013(), raz, parent)
{
}

TA13RSV1_sec_bk::TA13RSV1_sec_bk(const FormYear &year, const QString &raz, QWidget *parent)
    : TA13RSV1_sec_bk(rsv1::a13::SectionCardsOf(year), raz, parent)
{
}

TA13RSV1_sec_bk::TA13RSV1_sec_bk(const rsv1::a13::SectionCardForm &form, const QString &raz, QWidget *parent)
    : Tzr_bk(parent), Year(form), Raz(raz)
{
    setObjectName(QStringLiteral("%1%2_bk").arg(form.objectPrefix, raz));
    const SectionLayout13 &lay = layout();
    CreateEditors(lay.table);
    DeclareParts(lay.parts);
    for (const CardLabel13 &c : lay.labels) {
        auto *l = new QLabel(c.text, pBlank);
        l->setGeometry(c.at);
        l->setWordWrap(true);
        if (c.centred)
            l->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    }
    resize(lay.width, lay.bottom + 56);
}

TA13RSV1_sec_bk::~TA13RSV1_sec_bk() = default;

const SectionLayout13 &TA13RSV1_sec_bk::layout() const
{
    return sectionLayout13(Year, Raz, pBlank->font());
}

void TA13RSV1_sec_bk::FormShow()
{
    DataSet = Year.dataSet(Raz);
    Formed = Rsv1Register()->fieldByName(QStringLiteral("STS"))->asString() == QLatin1String("*");
    setWindowTitle(Year.title(Raz).trimmed().prepend(QStringLiteral("  ")));
    Buttons = Formed ? quint8(bbClose) : quint8(bbSave);
    if (!m_setUp) {
        m_setUp = true;
        const bool locked = Formed || (Year.locked && Year.locked());
        SetupEditors(layout().table,
                     {.sources = {Tzr_bk::DataSource}, .conditions = {{"formed", Formed}, {"locked", locked}},
                      .handlers = {{QStringLiteral("tar"), [this] { ChooseTariff(); }},
                                   {QStringLiteral("untar"), [this] { ClearTariff(); }}}});
        for (const QByteArray &n : layout().negatives)
            if (auto *e = findChild<TZRNumberEditEh *>(QString::fromLatin1(n)))
                e->MinValue = Decimal::fromInt(-99999999);
        for (const QByteArray &n : layout().kopecksShown)
            if (auto *e = findChild<TZRNumberEditEh *>(QString::fromLatin1(n))) {
                e->DisplayFormat = QStringLiteral("0.00");
                FieldDataLink::refreshAll(e);
            }
        FollowComputedFields(this);
    }
    Tzr_bk::FormShow();
    // The wide tariff tables of the 2012 and 2013 forms stand at the report window's
    // left edge, where they have the room; the height stays where it was put.
    if (Year.decimals > 0 && Year.cards.value(Raz).columns.contains(QStringLiteral("N")))
        if (QWidget *report = rsv1::CurrentReportWindow())
            move(report->x() + 2, y());
    if (Year.clearTariff) {
        EnableTariffInputs();
    } else if (!Formed && !layout().inputs.isEmpty()
               && !DataSet->value(QStringLiteral("TAR")).toString().trimmed().isEmpty()) {
        // A row with its tariff opens on its first figure; the tariff stays a Shift+Tab away.
        if (QWidget *first = findChild<QWidget *>(QString::fromLatin1(layout().inputs.first())))
            first->setFocus();
    }
}

void TA13RSV1_sec_bk::EnableTariffInputs()
{
    const QList<QByteArray> &inputs = layout().inputs;
    if (inputs.isEmpty())
        return;
    const bool open = !Formed && !DataSet->value(QStringLiteral("TAR")).toString().trimmed().isEmpty();
    for (const QByteArray &n : inputs)
        if (auto *e = findChild<TZRNumberEditEh *>(QString::fromLatin1(n)))
            open ? EnableNumberEdit(e) : DisableNumberEdit(e);
    if (Formed)
        return;
    QWidget *first = open ? findChild<QWidget *>(QString::fromLatin1(inputs.first())) : Editor<QWidget>("eTAR");
    if (first)
        first->setFocus();
}

bool TA13RSV1_sec_bk::ClearTariff()
{
    if (Formed || DataSet->value(QStringLiteral("TAR")).toString().trimmed().isEmpty())
        return false;
    if (!AskYesNo(QString(), QStringLiteral("Удалить"), QString(), 1, 0, this))
        return false;
    // What the clearing replaces, to give it back when the database refuses it.
    const bool wasEditing = DataSet->isEditing();
    QList<QPair<QString, QVariant>> before;
    before.append({QStringLiteral("TAR"), DataSet->value(QStringLiteral("TAR"))});
    for (const QByteArray &n : layout().inputs)
        if (auto *e = findChild<TZRNumberEditEh *>(QString::fromLatin1(n)))
            before.append({e->dataField(), DataSet->value(e->dataField())});
    if (!wasEditing)
        DataSet->edit();
    for (const auto &[field, value] : before)
        DataSet->setValue(field, field == QLatin1String("TAR") ? QVariant(QString()) : QVariant(0));
    try {
        DataSet->post();
    } catch (const DbError &e) {
        // The row as it was before the clearing, unsaved figures included.
        if (!wasEditing)
            DataSet->cancel();
        else
            for (const auto &[field, value] : before)
                DataSet->setValue(field, value);
        RefuseTariff(e, QStringLiteral("Тариф не удален: в разделе уже есть строка без тарифа"));
        return false;
    }
    EnableTariffInputs();
    return true;
}

void TA13RSV1_sec_bk::RefuseTariff(const DbError &e, const QString &repeated)
{
    // Nothing was written, and nothing typed is lost: the row stays in editing as the
    // card shows it, to be saved once it is accepted or left by Esc.
    if (Year.clearTariff)
        EnableTariffInputs();
    SaySaveRefusal(e, Year.uniqueTariff, [&repeated] { ShowError(repeated); });
}

bool TA13RSV1_sec_bk::ChooseTariff()
{
    if (Formed)
        return false;
    const QVariant tar = rsv1::PickTariff(this, Rsv1Register()->fieldByName(QStringLiteral("GOD"))->asString(),
                                          DataSet->value(QStringLiteral("TAR")));
    if (tar.isNull())
        return false;
    if (!DataSet->isEditing())
        DataSet->edit();
    DataSet->setValue(QStringLiteral("TAR"), tar);
    try {
        DataSet->post();
        // Read back as written: a new row computes its rates and figures only once
        // it is stored, and shows them at once.
        DataSet->refresh();
        if (Year.clearTariff)
            EnableTariffInputs();
        return true;
    } catch (const DbError &e) {
        RefuseTariff(e, QStringLiteral("Повтор"));
        return false;
    }
}

void TA13RSV1_sec_bk::BookOpenInsert()
{
    // A new 2.1 row is written with its tariff or not at all: without one the card
    // goes (in code, not by a key that could reach another window).
    if (!Year.cards.value(Raz).tariffRow || m_asked)
        return;
    m_asked = true;
    if (!ChooseTariff())
        rsv1::AbandonNewRow(this);
}

void TA13RSV1_sec_bk::BookSave()
{
    try {
        Tzr_bk::BookSave();
    } catch (const std::exception &e) {
        SaySaveRefusal(e, Year.cards.value(Raz).tariffRow ? Year.uniqueTariff : QString());
    }
}

QStringList rsv1::a13::CardSections()
{
    return Year2013().cardSections;
}

void rsv1::a13::RegisterSectionCards(const FormYear &year)
{
    for (const QString &raz : year.cardSections)
        rsv1::RegisterSectionEditor(year.year, raz, [&year, raz](const rsv1::SectionCall &call) {
            ShowBookForm(new TA13RSV1_sec_bk(year, raz), 0, call.over, nullptr);
        });
}
