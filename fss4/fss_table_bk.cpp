#include "fss4/fss_table_bk.h"

#include "core/cardtable.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zrcontrols.h"
#include "core/zrforms.h"
#include "fss4/afss4_dm.h"
#include "fss4/fss_dm.h"
#include "fss4/fss_lists.h"
#include "platform/common/decimal.h"
#include "platform/db/dataset.h"
#include "platform/ui/dbgrid.h"

#include <QAction>
#include <algorithm>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QStyle>

bool FssReportFormed()
{
    if (!AFSS4_dm || !AFSS4_dm->qAFSS4->isActive() || AFSS4_dm->qAFSS4->isEmpty())
        return false;
    return AFSS4_dm->qAFSS4->value(QStringLiteral("STS")).toString() == QLatin1String("*");
}

// --- payment orders ---------------------------------------------------------------------

RowsFrameSpec TFss4_orders_frame::Spec(TFss4_dm *dm, const QString &tbl, const QString &name)
{
    ::DataSet *orders = tbl == QLatin1String("7") ? dm->qA7 : dm->qA1;
    return {.name = KeptName(name.toLatin1()),
            .dataSet = [orders] { return orders; },
            .key = "NMA",
            .columns = {{"MES", QStringLiteral("мес"), 1, 25},
                        {"DOK_G", QStringLiteral("дата, №"), 0, 130},
                        {"SMM_G", QStringLiteral("сумма"), 2, 84}},
            .defaults = [](::DataSet &d) {
                d.setValue(QStringLiteral("TBL"), d.param(QStringLiteral("TBL_")));
                d.setValue(QStringLiteral("MES"), QStringLiteral("1"));
            },
            .card = [orders, dateCaption = dm->Edition().year >= 2015] { return new TFss4_order_bk(orders, dateCaption); },
            .align = 1,
            .refuseFormed = true,
            .title = "F2:  Платежные поручения",
            // Several marked orders go in one transaction or none does.
            .allOrNone = true,
            .order = TFss4_dm::OrderSort,
            .fitWidth = true};
}

TFss4_orders_frame::TFss4_orders_frame(TFss4_dm *dm, const QString &tbl, const QString &name, QWidget *parent)
    : TRowsFrame(Spec(dm, tbl, name), parent)
{
    if (lTitle) {
        lTitle->setTextFormat(Qt::RichText);
        lTitle->setText(QStringLiteral("<span style=\"color:blue\">F2:</span>  Платежные поручения"));
    }
    g->setFocusPolicy(Qt::ClickFocus);
    ShowFssToolPictures(this);
}

CardTable TFss4_order_bk::Table(bool dateCaption)
{
    const CardEditable notFormed = EditableUnless("formed");
    return {{.kind = CardKind::Combo, .name = "cMES", .at = {8, 26, 80, 22}, .field = "MES", .editable = notFormed,
             .items = {QStringLiteral(" 1 мес "), QStringLiteral(" 2 мес "), QStringLiteral(" 3 мес ")},
             .keys = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}},
            {.kind = CardKind::Date, .name = "dDAT", .at = {120, 26, 100, 22}, .caption = dateCaption ? "от" : nullptr,
             .captionWidth = dateCaption ? 24 : 0, .field = "DAT", .editable = notFormed},
            {.kind = CardKind::Text, .name = "eDOK", .at = {228, 26, 100, 22}, .field = "DOK", .editable = notFormed, .length = 10},
            {.kind = CardKind::Number, .name = "eSMM", .at = {336, 26, 110, 22}, .field = "SMM", .editable = notFormed,
             .length = 11, .decimals = 2}};
}

TFss4_order_bk::TFss4_order_bk(::DataSet *orders, bool dateCaption, QWidget *parent)
    : Tzr_bk(parent), m_orders(orders), m_table(Table(dateCaption))
{
    setObjectName(QStringLiteral("Fss4_order_bk"));
    const QList<QPair<int, const char *>> labels{{8, "Месяц"}, {120, "Дата"}, {228, "№"}, {336, "Сумма"}};
    for (const auto &[x, text] : labels)
        (new QLabel(QString::fromUtf8(text), pBlank))->setGeometry(x, 6, 100, 16);
    resize(474, 120);
    CreateEditors(m_table);
}

void TFss4_order_bk::FormShow()
{
    const bool formed = FssReportFormed();
    DataSet = m_orders;
    setWindowTitle(QStringLiteral("  Платежное поручение"));
    Buttons = formed ? quint8(bbCancel | bbClose) : quint8(bbSave);
    if (!m_setUp) {
        m_setUp = true;
        SetupEditors(m_table, {.sources = {Tzr_bk::DataSource}, .conditions = {{QStringLiteral("formed"), formed}}});
        NoDeleteKeyDown(Editor<TZRComboBoxEh>("cMES"));
    }
    Tzr_bk::FormShow();
    if (formed)
        bCancel->setFocus();
}

void TFss4_order_bk::BookSave()
{
    if (!ZRFinishEditing(this))
        return;
    auto *d = Editor<TZRDateTimeEditEh>("dDAT");
    if (DataSet->value(QStringLiteral("DAT")).isNull()) {
        ShowError(QStringLiteral("Дата  \"   .   .   \"  ?"));
        d->setFocus();
        return;
    }
    Tzr_bk::BookSave();
}

// --- the table editor -------------------------------------------------------------------

namespace {

constexpr int LineHeight = 14, Gap = 6, CodeWidth = 40, OrdersHeight = 130;
// The widest the table's lines are laid out: the main window's first size (808) less
// what the editor draws around them. Labels and headings wrap on their words to keep
// within it; blocks the form prints side by side go one under the other when they
// would not fit beside each other.
constexpr int MostWidth = 808 - 20 - 8;

int cellWidth(const fss::TableCell &c)
{
    if (c.kind == fss::CellKind::Date)
        return 96;
    return std::max(40, c.length * 6 + 8);
}

// As wide as the cell's widest value needs in the editors' font (`extra`: what an
// edit draws beside its text): its place is kept for it before the layout fits the
// editors to their fonts.
int cellWidth(const fss::TableCell &c, const QFontMetrics &fm, int extra)
{
    if (c.kind != fss::CellKind::Number)
        return cellWidth(c);
    return std::max(40, fm.horizontalAdvance(QString(c.length, QLatin1Char('9'))) + extra);
}

// Whether the line has cells only in the block's last column (a total).
bool totalOnly(const fss::TableBlock &b, const fss::TableLine &l)
{
    return !b.columns.isEmpty() && std::all_of(l.cells.begin(), l.cells.end(), [&b](const fss::TableCell &c) {
        return c.column == b.columns.last().id;
    });
}

int widestWord(const QFontMetrics &fm, const QStringList &lines)
{
    int w = 0;
    for (const QString &s : lines)
        for (const QString &word : s.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            w = std::max(w, fm.horizontalAdvance(word));
    return w;
}

int widestLine(const QFontMetrics &fm, const QStringList &lines)
{
    int w = 0;
    for (const QString &s : lines)
        w = std::max(w, fm.horizontalAdvance(s));
    return w;
}

// The lines `text` takes wrapped on its words in `width`.
int wrappedLines(const QFontMetrics &fm, const QStringList &lines, int width)
{
    int n = 0;
    for (const QString &s : lines)
        n += s.isEmpty() ? 1 : std::max(1, fm.boundingRect(QRect(0, 0, std::max(1, width), 10000), Qt::TextWordWrap, s).height() /
                                               std::max(1, fm.lineSpacing()));
    return n;
}

// The heading of the line codes and the room a cell's own label takes before it.
QStringList codeCaption() { return {QStringLiteral("Код стр"), QStringLiteral("2")}; }
int noteWidth(const QFontMetrics &fm, const QString &note) { return fm.horizontalAdvance(note) + 8; }

// The columns of a block: each as wide as its widest cell and the longest word of its
// heading (the heading wraps on its words); a heading line over columns whose
// headings leave that line empty ("В том числе за последние три месяца" over the
// months) spans them, and widens none.
struct BlockColumns {
    QList<int> width, spanLines, spanEnd, firstOwn;
    int codeWidth = CodeWidth;

    // From the block's left edge to the right of its last column and gap, with labels
    // `label` wide.
    int across(const fss::TableDesc &d, int label) const
    {
        int w = label + Gap + codeWidth;
        for (int c : width)
            w += c + Gap;
        return w;
    }
};

BlockColumns blockColumns(const fss::TableDesc &d, const fss::TableBlock &b, const QFontMetrics &fm, int extra)
{
    BlockColumns out;
    // The line codes as wide as the longest of them.
    QStringList codes;
    for (const fss::TableLine &l : b.lines)
        codes << l.code;
    out.codeWidth = std::max(24, widestLine(fm, codes) + 12);
    if (!b.labelCaption.isEmpty())
        out.codeWidth = std::max(out.codeWidth, widestWord(fm, codeCaption()) + 8);
    const int ncols = int(b.columns.size());
    // spanLines[i]: the leading heading lines of column i shared with the columns up
    // to spanEnd[i]; 0 for none.
    out.spanLines = QList<int>(ncols, 0);
    out.spanEnd = QList<int>(ncols, -1);
    out.firstOwn = QList<int>(ncols, 0);
    for (int i = 0; i + 1 < ncols; ++i) {
        const QStringList &own = b.columns[i].caption;
        int n = 0;
        while (n + 1 < own.size() && !own[n].isEmpty())
            ++n;
        const auto follows = [&](int m) {
            const QStringList &c = b.columns[m].caption;
            if (c.size() <= n)
                return false;
            for (int k = 0; k < n; ++k)
                if (!c[k].isEmpty())
                    return false;
            return true;
        };
        if (n == 0 || !follows(i + 1))
            continue;
        int j = i + 1;
        while (j + 1 < ncols && follows(j + 1))
            ++j;
        out.spanLines[i] = n;
        out.spanEnd[i] = j;
        i = j;
    }
    for (int i = 0; i < ncols; ++i) {
        const fss::TableColumn &col = b.columns[i];
        int w = 40;
        for (const fss::TableLine &l : b.lines)
            for (const fss::TableCell &c : l.cells)
                if (c.column == col.id)
                    w = std::max({w, cellWidth(c, fm, extra) + (c.note.isEmpty() ? 0 : noteWidth(fm, c.note)),
                                  c.caption.isEmpty() ? 0 : widestWord(fm, {c.caption}) + 6});
        for (int k = 0; k < i; ++k)
            if (out.spanEnd[k] >= i)
                out.firstOwn[i] = out.spanLines[k];
        out.firstOwn[i] = std::max(out.firstOwn[i], out.spanLines[i]);
        out.width << std::max(w, widestWord(fm, col.caption.mid(out.firstOwn[i])) + 6);
    }
    // A spanning line's words fit the columns it spans.
    for (int i = 0; i < ncols; ++i)
        if (out.spanEnd[i] > i) {
            int span = (out.spanEnd[i] - i) * Gap;
            for (int m = i; m <= out.spanEnd[i]; ++m)
                span += out.width[m];
            const int need = widestWord(fm, b.columns[i].caption.mid(0, out.spanLines[i])) + 6;
            if (need > span)
                out.width[out.spanEnd[i]] += need - span;
        }
    return out;
}

// The labels beside the cells: as wide as their longest line when that fits (the lines
// as the form breaks them), else what the columns leave, never narrower than a word.
// Labels that span the empty columns of their line do not count.
int labelWidth(const fss::TableDesc &d, const fss::TableBlock &b, const QFontMetrics &fm, int room)
{
    if (b.codesOnly)
        return 0;
    QStringList lines;
    for (const fss::TableLine &l : b.lines)
        if (!(d.codeBeforeLast && totalOnly(b, l)))
            lines += l.label;
    if (lines.isEmpty())
        return 0;
    return std::max(widestWord(fm, lines) + 6, std::min(widestLine(fm, lines) + 6, room));
}

}

CardTable TFss4_table_bk::Table(const fss::TableDesc &desc, const QHash<QString, QRect> &at,
                                 const QHash<QString, CellName> &names)
{
    CardTable t;
    const CardEditable notFormed = EditableUnless("formed");
    const auto kept = [](const QString &s) { return s.isEmpty() ? nullptr : KeptName(s.toUtf8()); };
    for (const fss::TableCell &c : desc.cells()) {
        const CellName name = names.value(c.field);
        CardEditor e{.kind = CardKind::Number,
                     .name = KeptName(("e" + c.field).toLatin1()),
                     .at = at.value(c.field, QRect(0, 0, cellWidth(c), 22)),
                     .field = KeptName(c.field.toLatin1()),
                     .editable = c.computed ? NotEditable : notFormed,
                     .line = kept(name.line),
                     .column = kept(name.column),
                     .note = kept(name.note)};
        switch (c.kind) {
        case fss::CellKind::Number:
            e.length = c.length;
            e.decimals = c.decimals;
            e.negative = c.negative;
            break;
        case fss::CellKind::Date: e.kind = CardKind::Date; break;
        case fss::CellKind::Text:
            e.kind = CardKind::Text;
            e.length = c.length;
            break;
        }
        t << e;
    }
    return t;
}

void TFss4_table_bk::SetBounds(Tzr_bk *card, const fss::TableDesc &desc)
{
    for (const fss::TableCell &c : desc.cells())
        if (c.kind == fss::CellKind::Number && c.negative)
            card->Editor<TZRNumberEditEh>(KeptName(("e" + c.field).toLatin1()))->MinValue = Decimal::fromInt(-99999999);
}

TFss4_table_bk::TFss4_table_bk(TFss4_dm *dm, const fss::TableDesc &desc, QWidget *parent)
    : Tzr_bk(parent), Desc(desc), m_dm(dm)
{
    setObjectName(desc.cls.mid(1));
    const QFontMetrics fm = pBlank->fontMetrics();
    // A line as a wrapping label draws it (some fonts take a pixel beyond their
    // line spacing).
    QLabel probeLine(QStringLiteral("Ag"), pBlank);
    probeLine.setWordWrap(true);
    const int lh = std::max({LineHeight, fm.lineSpacing(), probeLine.heightForWidth(1000)});
    probeLine.hide();
    // Texts wrap on their words in the width they are given, each line the form
    // breaks apart on a line of its own.
    auto label = [this](const QStringList &lines, QRect r, Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop) {
        auto *l = new QLabel(lines.join(QLatin1Char('\n')), pBlank);
        l->setGeometry(r);
        l->setAlignment(align);
        l->setWordWrap(true);
        return l;
    };
    // A heading over the whole table as wide as its text, up to the editor's width:
    // it pushes no column aside.
    const auto heading = [&](const QStringList &lines, int x, int y) {
        const int w = std::min(widestLine(fm, lines) + 4, std::max(MostWidth - x, widestWord(fm, lines) + 4));
        const int h = wrappedLines(fm, lines, w) * lh + 2;
        label(lines, QRect(x, y, w, h));
        return h;
    };
    int y = 8, right = 400;
    if (!desc.heading.isEmpty())
        y += heading(desc.heading, 8, y) + Gap - 2;
    // What an edit of the editors' font draws beside its text.
    QLineEdit probe;
    probe.setFont(font());
    const int extra = probe.sizeHint().width() - 17 * probe.fontMetrics().horizontalAdvance(QLatin1Char('x')) + 1;
    QList<BlockColumns> cols;
    for (const fss::TableBlock &b : desc.blocks)
        cols << blockColumns(desc, b, fm, extra);
    // Side by side as the form prints them while their labels, each as the form
    // breaks them, leave them within the editor's width; one under the other else.
    bool beside = desc.sideBySide;
    if (beside) {
        int across = 8;
        for (int i = 0; i < desc.blocks.size(); ++i)
            across += cols[i].across(desc, labelWidth(desc, desc.blocks[i], fm, MostWidth)) + 2 * Gap;
        beside = across - 2 * Gap <= MostWidth;
    }
    // Blocks of the form's two halves put one under the other share their labels'
    // width, so that their columns stand one under the other.
    // So do blocks under one heading of the labels (table 6: the amounts, the tariff).
    const bool headedBlocks = desc.blocks.size() > 1 && std::all_of(desc.blocks.begin(), desc.blocks.end(), [](const fss::TableBlock &b) {
        return !b.labelCaption.isEmpty() && !b.codesOnly;
    });
    int stackedLabels = 0;
    if ((desc.sideBySide && !beside) || (headedBlocks && !desc.sideBySide))
        for (int i = 0; i < desc.blocks.size(); ++i)
            stackedLabels = std::max(stackedLabels, labelWidth(desc, desc.blocks[i], fm, MostWidth - 8 - cols[i].across(desc, 0)));
    int x0 = 8, top = y, bottom = y;
    for (int bi = 0; bi < desc.blocks.size(); ++bi) {
        const fss::TableBlock &b = desc.blocks[bi];
        const BlockColumns &bc = cols[bi];
        if (!beside)
            x0 = 8;
        int by = beside ? top : bottom;
        if (!b.heading.isEmpty())
            by += heading(b.heading, x0, by);
        // Labels beside the cells; over them, a line of their own, when the columns
        // leave no room beside them for the labels' longest word.
        // Labels under a heading of their own ("Наименование показателя") keep their
        // column, as wide as that heading's longest word, where the columns leave room.
        const int headedWidth = widestWord(fm, {b.labelCaption}) + Gap + 6;
        const bool headed = !b.labelCaption.isEmpty() && !desc.codeBeforeLast && !b.codesOnly
                            && x0 + bc.across(desc, headedWidth) <= MostWidth;
        const bool above = !headed && !desc.codeBeforeLast && !b.codesOnly && x0 + bc.across(desc, labelWidth(desc, b, fm, 0)) > MostWidth;
        const int lw = above ? 0
                             : std::max({stackedLabels, headed ? headedWidth : 0,
                                         labelWidth(desc, b, fm, MostWidth - x0 - bc.across(desc, 0))});
        const QList<int> &colW = bc.width;
        const int ncols = int(b.columns.size());
        QList<int> colX;
        const int codeWidth = bc.codeWidth;
        int codeX = x0 + lw;
        const int lead = desc.codeBeforeLast ? 0 : std::min(b.leadColumns, ncols);
        int cx = desc.codeBeforeLast || lead > 0 ? x0 + lw + Gap : x0 + lw + codeWidth + Gap;
        for (int i = 0; i < ncols; ++i) {
            if (desc.codeBeforeLast && i == ncols - 1) {
                codeX = cx;
                cx += codeWidth;
            }
            if (lead > 0 && i == lead) {
                codeX = cx;
                cx += codeWidth + Gap;
            }
            colX << cx;
            cx += colW[i] + Gap;
        }
        // The labels' heading over the labels and the columns within them.
        const bool labelHeads = !b.labelCaption.isEmpty() && !desc.codeBeforeLast;
        const int labelHeadW = codeX - Gap - x0;
        const QStringList labelHead{b.labelCaption, QStringLiteral("1")};
        const auto ownHead = [&b, &bc](int i) {
            QStringList head = b.columns[i].caption.mid(bc.firstOwn[i]);
            // Empty lines above a heading only push it down: it stands at the bottom.
            while (!head.isEmpty() && head.first().isEmpty())
                head.removeFirst();
            if (!b.columns[i].number.isEmpty())
                head << b.columns[i].number;
            return head;
        };
        // A column is named by its number; where another column of the block has the
        // same number, by its heading before it.
        const auto columnName = [&b, &ownHead](int i) {
            const QString number = b.columns[i].number;
            QStringList head = ownHead(i);
            if (!number.isEmpty())
                head.removeLast();
            const QString heading = head.join(QLatin1Char(' ')).simplified();
            if (number.isEmpty())
                return heading;
            const auto same = std::count_if(b.columns.begin(), b.columns.end(),
                                            [&number](const fss::TableColumn &c) { return c.number == number; });
            return same > 1 && !heading.isEmpty() ? heading + QStringLiteral(", графа ") + number : number;
        };
        // Lines of each column's own heading; of a spanning heading, and the most
        // own lines of the columns under it.
        QList<int> ownLines, spanWrapped(ncols, 0), below(ncols, 0);
        int headLines = 0;
        for (int i = 0; i < ncols; ++i) {
            ownLines << wrappedLines(fm, ownHead(i), colW[i] - 4);
            headLines = std::max(headLines, ownLines[i]);
        }
        // Labels standing over their lines leave no column to head.
        const int labelHeadLines =
            labelHeads && lw > 0 && labelHeadW >= widestWord(fm, labelHead) + 4 ? wrappedLines(fm, labelHead, labelHeadW - 4) : 0;
        const int codeHeadLines = labelHeads ? wrappedLines(fm, codeCaption(), codeWidth - 4) : 0;
        headLines = std::max({headLines, labelHeadLines, codeHeadLines});
        const auto spanWidth = [&](int i) { return colX[bc.spanEnd[i]] + colW[bc.spanEnd[i]] - colX[i]; };
        for (int i = 0; i < ncols; ++i)
            if (bc.spanEnd[i] > i) {
                for (int m = i; m <= bc.spanEnd[i]; ++m)
                    below[i] = std::max(below[i], ownLines[m]);
                spanWrapped[i] = wrappedLines(fm, b.columns[i].caption.mid(0, bc.spanLines[i]), spanWidth(i) - 4);
                headLines = std::max(headLines, below[i] + spanWrapped[i]);
            }
        // Bands over groups of columns stand above every other heading of the block.
        const auto columnIndex = [&b](const QString &id) {
            for (int i = 0; i < b.columns.size(); ++i)
                if (b.columns[i].id == id)
                    return i;
            return -1;
        };
        int bandLines = 0;
        for (const fss::TableBand &band : b.bands) {
            const int f = columnIndex(band.first), l = columnIndex(band.last);
            if (f >= 0 && l >= f)
                bandLines = std::max(bandLines, wrappedLines(fm, {band.text}, colX[l] + colW[l] - colX[f] - 4));
        }
        for (const fss::TableBand &band : b.bands) {
            const int f = columnIndex(band.first), l = columnIndex(band.last);
            if (f >= 0 && l >= f)
                label({band.text}, QRect(colX[f], by, colX[l] + colW[l] - colX[f], bandLines * lh),
                      Qt::AlignHCenter | Qt::AlignBottom);
        }
        by += bandLines > 0 ? bandLines * lh + 2 : 0;
        if (labelHeadLines > 0)
            label(labelHead, QRect(x0, by + (headLines - labelHeadLines) * lh, labelHeadW, labelHeadLines * lh + 2),
                  Qt::AlignHCenter | Qt::AlignBottom);
        if (codeHeadLines > 0)
            label(codeCaption(), QRect(codeX, by + (headLines - codeHeadLines) * lh, codeWidth, codeHeadLines * lh + 2),
                  Qt::AlignHCenter | Qt::AlignBottom);
        for (int i = 0; i < ncols; ++i) {
            label(ownHead(i), QRect(colX[i], by + (headLines - ownLines[i]) * lh, colW[i], ownLines[i] * lh + 2),
                  Qt::AlignHCenter | Qt::AlignBottom);
            if (bc.spanEnd[i] > i) {
                // Ends where the columns' own headings begin: overlapping them, the
                // window's fitting to the font would cut it at the next column.
                label(b.columns[i].caption.mid(0, bc.spanLines[i]),
                      QRect(colX[i], by + (headLines - below[i] - spanWrapped[i]) * lh, spanWidth(i), spanWrapped[i] * lh),
                      Qt::AlignHCenter | Qt::AlignBottom);
            }
        }
        by += headLines * lh + Gap;
        for (const fss::TableLine &l : b.lines) {
            // A label over the empty columns of its line, or beside the cells.
            const bool over = desc.codeBeforeLast && totalOnly(b, l);
            if (above && !l.label.isEmpty()) {
                const int h = wrappedLines(fm, l.label, cx - Gap - x0 - 2) * lh + 2;
                label(l.label, QRect(x0, by, cx - Gap - x0, h));
                by += h;
            }
            // Cells captioned over them stand under their captions, each caption
            // wrapped within its column.
            const auto columnOf = [&b](const fss::TableCell &c) {
                return int(std::find_if(b.columns.begin(), b.columns.end(),
                                        [&c](const fss::TableColumn &col) { return col.id == c.column; }) -
                           b.columns.begin());
            };
            int captionLines = 0;
            for (const fss::TableCell &c : l.cells)
                if (const int i = columnOf(c); !c.caption.isEmpty() && i < ncols)
                    captionLines = std::max(captionLines, wrappedLines(fm, {c.caption}, colW[i] - 4));
            const int cy = by + (captionLines > 0 ? captionLines * lh + 2 : 0);
            for (const fss::TableCell &c : l.cells)
                if (const int i = columnOf(c); !c.caption.isEmpty() && i < ncols)
                    label({c.caption}, QRect(colX[i], by, colW[i], cy - by), Qt::AlignHCenter | Qt::AlignBottom);
            const int labelW = over ? codeX - Gap - x0 : lw;
            // A label narrower than the form's lines is one text wrapped anew, not the
            // form's lines each broken again.
            const QStringList text = widestLine(fm, l.label) + 6 > labelW ? QStringList{l.label.join(QLatin1Char(' '))} : l.label;
            const int h = std::max((over || lw > 0 ? wrappedLines(fm, text, labelW - 2) : 1) * lh + 2, cy - by + 22);
            if (over || lw > 0)
                label(text, QRect(x0, by, labelW, h));
            label({l.code}, QRect(codeX, cy + 3, codeWidth, lh), Qt::AlignHCenter | Qt::AlignTop);
            for (const fss::TableCell &c : l.cells) {
                const int i = columnOf(c);
                if (i >= ncols)
                    continue;
                const int w = std::min(colW[i], cellWidth(c, fm, extra));
                // A cell with a label of its own stands at its column's right, the label before it.
                const int at = c.note.isEmpty() ? colX[i] : colX[i] + colW[i] - w;
                if (!c.note.isEmpty())
                    label({c.note}, QRect(colX[i], cy + 3, at - colX[i] - 4, lh), Qt::AlignRight | Qt::AlignTop);
                m_at.insert(c.field, QRect(at, cy, w, 22));
                // A cell under no heading of its own is named by its own label.
                const QString own = c.note.isEmpty() ? c.caption : c.note;
                const QString column = columnName(i);
                m_names.insert(c.field, {l.code.isEmpty() ? l.label.join(QLatin1Char(' ')) : l.code,
                                         column.isEmpty() ? own : column, column.isEmpty() ? QString() : own});
            }
            by += h + 4;
            if (!desc.orders.isEmpty() && l.code == desc.ordersLine) {
                label({desc.ordersHeading}, QRect(colX.value(0), by, std::max(300, cx - colX.value(0)), lh));
                by += lh + 2;
                Orders = new TFss4_orders_frame(dm, desc.orders, desc.cls.mid(1, desc.cls.size() - 4) + QStringLiteral("A_frame"),
                                                pBlank);
                // As wide as its columns, which then fill it.
                int across = 2 * Orders->g->frameWidth() + Orders->g->verticalScrollBar()->sizeHint().width();
                for (const DBGrid::Column &c : Orders->g->columns())
                    across += Orders->g->fittedWidth(c);
                Orders->setGeometry(colX.value(0), by, std::max(across, Orders->minimumSizeHint().width()), OrdersHeight);
                by += OrdersHeight + 4;
            }
        }
        if (!beside && !desc.notes.isEmpty() && bi == desc.blocks.size() - 1) {
            // The legend beside the table while it fits there, else under it.
            const int w = std::max(widestLine(fm, desc.notes) + 6, 100);
            const int h = int(desc.notes.size()) * lh + 2;
            if (cx + Gap + w <= MostWidth) {
                label(desc.notes, QRect(cx + Gap, by - int(b.lines.size()) * 26, w, h));
                cx += w + 2 * Gap;
            } else {
                label(desc.notes, QRect(x0, by, w, h));
                by += h + Gap;
            }
        }
        bottom = std::max(bottom, by);
        right = std::max(right, cx);
        x0 = cx + 2 * Gap;
    }
    resize(right + 20, bottom + 60);
    CreateEditors(Table(desc, m_at, m_names));
    QList<CardPart> parts;
    for (const auto &[part, total] : fss::PartFields(desc)) {
        const auto editors = [](const QStringList &fields) {
            QStringList names;
            for (const QString &f : fields)
                names << QLatin1Char('e') + f;
            return names;
        };
        parts.append({editors(part), editors(total), {}, {}});
    }
    DeclareParts(parts);

    aF2 = new QAction(this);
    aF2->setShortcut(QKeySequence(Qt::Key_F2));
    aF2->setShortcutContext(Qt::WindowShortcut);
    connect(aF2, &QAction::triggered, this, [this] { aF2Execute(); });
    addAction(aF2);
    aF2->setEnabled(Orders != nullptr);
}

void TFss4_table_bk::FormShow()
{
    Formed = FssReportFormed();
    DataSet = m_dm->qYear;
    const QString title = m_dm->qDOC->isActive() && !m_dm->qDOC->isEmpty()
                              ? m_dm->qDOC->value(QStringLiteral("RAZ_G")).toString().trimmed()
                              : QString();
    setWindowTitle(QStringLiteral("  ") + title);
    Buttons = Formed ? quint8(bbCancel | bbClose) : quint8(bbSave);
    if (!m_setUp) {
        m_setUp = true;
        SetupEditors(Table(Desc, m_at, m_names), {.sources = {Tzr_bk::DataSource}, .conditions = {{QStringLiteral("formed"), Formed}}});
        SetBounds(this, Desc);
        FollowComputedFields(this);
        if (Orders) {
            Orders->SetReadOnly(Formed);
            const QVariant nmr = m_dm->qYear->isActive() && !m_dm->qYear->isEmpty() ? m_dm->qYear->value(QStringLiteral("NMR"))
                                                                                      : QVariant();
            Orders->SetReport(nmr);
            Orders->Refresh();
            // A change of the orders shows in the payment line at once; the year row
            // is recomputed, not posted, so Esc still discards the cells typed.
            Orders->Changed = [this] { m_dm->RecalcYearFromLists(); };
        }
    }
    Tzr_bk::FormShow();
    if (Formed)
        bCancel->setFocus();
}

void TFss4_table_bk::showEvent(QShowEvent *e)
{
    Tzr_bk::showEvent(e);   // laid out for the fonts
    if (!e->spontaneous()) {
        QWidget *had = focusWidget();
        FitScreen();
        // Moved into a scroll area, the lines lose the keyboard (it went to the first
        // button): it goes back to the box that had it.
        if (had && focusWidget() != had)
            FocusEditor(had);
    }
}

void TFss4_table_bk::FitScreen()
{
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // What the window system draws around the window: known once it is shown.
    const QSize frame = frameGeometry().size() != size() ? frameGeometry().size() - size() : QSize(16, 40);
    // The lines keep within the main window's first size; a title longer than that
    // does not widen the editor past it (the title bar cuts the title, the report's
    // list shows it whole).
    const int edges = frameGeometry().width() > width() ? frameGeometry().width() - width() : 8;
    int lines = 0;
    for (QWidget *c : pBlank->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (c->isVisibleTo(this))
            lines = std::max(lines, c->geometry().right() + 1);
    // What the lines (in a large font wider than the first size) and the buttons need.
    const int need = std::max(width() - pBlank->width() + lines, pLeft->width() + pRight->width() + 2 * Gap);
    if (const int first = std::max(808 - edges, need); width() > first) {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        setFixedSize(first, height());
    }
    const QSize room = area.size() - frame;
    if (!Scroll && width() <= room.width() && height() <= room.height()) {
        KeepOnScreen(this);
        return;
    }
    const QRect view = Scroll ? Scroll->geometry() : pBlank->geometry();
    if (!Scroll) {
        m_sheet = pBlank->size();
        m_around = QMargins(view.left(), view.top(), width() - view.right() - 1, height() - view.bottom() - 1);
        Scroll = new QScrollArea(this);
        Scroll->setObjectName(QStringLiteral("sbTable"));
        Scroll->setFrameShape(QFrame::NoFrame);
        Scroll->setWidgetResizable(false);
        Scroll->setGeometry(view);
        Scroll->setWidget(pBlank);
        Scroll->show();
        // The cell that takes the focus (Tab, F2's way back) is scrolled into view whole;
        // a list's grid (F2) with its whole frame, the key hints under the grid too.
        connect(qApp, &QApplication::focusChanged, Scroll, [this](QWidget *, QWidget *now) {
            if (!now || !pBlank->isAncestorOf(now))
                return;
            for (QWidget *w = now->parentWidget(); w && w != pBlank; w = w->parentWidget())
                if (qobject_cast<TRowsFrame *>(w))
                    now = w;
            const QRect r(now->mapTo(pBlank, QPoint(0, 0)), now->size());
            Scroll->ensureVisible(r.center().x(), r.center().y(), r.width() / 2 + Gap, r.height() / 2 + Gap);
        });
    }
    const QSize chrome = size() - view.size();
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    int w = m_sheet.width() + chrome.width(), h = m_sheet.height() + chrome.height();
    bool across = w > room.width();
    if (across)
        h += bar;
    if (h > room.height()) {
        w += bar;
        if (!across && w > room.width())
            h += bar;
    }
    const QSize fitted(std::min(w, room.width()), std::min(h, room.height()));
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    resize(fitted);
    setFixedSize(fitted);
    KeepOnScreen(this);
}

void TFss4_table_bk::resizeEvent(QResizeEvent *e)
{
    Tzr_bk::resizeEvent(e);
    if (!Scroll)
        return;
    // The scroll area where the base places the lines; they keep their own size.
    Scroll->setGeometry(rect().marginsRemoved(m_around));
    pBlank->resize(m_sheet);
}

void TFss4_table_bk::aF2Execute()
{
    if (!Orders)
        return;
    QWidget *focus = QApplication::focusWidget();
    if (focus != Orders->g)
        m_remembered = focus;
    Orders->g->setFocus();
}

void TFss4_table_bk::BookCancel()
{
    if (Orders && Orders->g->hasFocus()) {
        QWidget *back = m_remembered;
        if (!back) {
            // Line 1's cell when F2 was never pressed.
            const QList<fss::TableCell> cells = Desc.cells();
            if (!cells.isEmpty())
                back = pBlank->findChild<QWidget *>(QStringLiteral("e") + cells.first().field);
        }
        if (back)
            back->setFocus();
        return;
    }
    Tzr_bk::BookCancel();
}

// --- registration -------------------------------------------------------------------------

void RegisterFssTableEditors()
{
    for (FssEdition e : {FssEdition::A12, FssEdition::A14, FssEdition::A15, FssEdition::A16}) {
        for (const fss::TableDesc &d : fss::FssTables(e)) {
            RegisterFssTableEditor(e, d.code, [e, code = d.code](QWidget *owner, TFss4_dm *dm, const QString &) {
                int nmp = 0;
                if (AFSS4_dm && AFSS4_dm->qAFSS4->isActive() && !AFSS4_dm->qAFSS4->isEmpty())
                    nmp = AFSS4_dm->qAFSS4->value(QStringLiteral("NMP")).toInt();
                const fss::TableDesc *desc = fss::FindFssTable(e, code, nmp);
                if (!desc)
                    return;
                ShowBookForm(new TFss4_table_bk(dm, *desc), 0, owner, nullptr);
            });
        }
        RegisterFssLists(e);
    }
}
