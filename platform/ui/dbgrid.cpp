#include "platform/ui/dbgrid.h"

#include "platform/common/formats.h"
#include "platform/db/dataset.h"
#include "platform/db/datasetmodel.h"
#include "platform/db/datasource.h"
#include "platform/ui/checkboxdelegate.h"
#include "platform/ui/gridheader.h"
#include "platform/ui/tags.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QStyleOptionHeader>
#include <QFontMetricsF>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <cmath>

namespace {

// Formats numeric cells through the column's display format and colours rows as
// the grid's row colour says.
class FormatDelegate : public QStyledItemDelegate {
public:
    explicit FormatDelegate(DBGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (!m_grid->selectionShown())
            option->state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        option->text = m_grid->cellText(index.row(), index.column());
        const QList<DBGrid::Column> &cols = m_grid->visibleColumns();
        if (index.column() < cols.size())
            option->displayAlignment = cols[index.column()].alignment;
        if (index.column() < cols.size() && cols[index.column()].wrap) {
            // Word wrapping breaks only at blanks (and after a hyphen before a
            // letter): a name breaks after its separators.
            option->text = Fmt::breakableAfter(option->text, u"_-./\\");
            option->features |= QStyleOptionViewItem::WrapText;
        } else {
            option->features &= ~QStyleOptionViewItem::WrapText;
        }
        const bool colored = index.column() >= cols.size() || cols[index.column()].rowColored;
        const QColor c = colored ? m_grid->rowColor(index.row()) : QColor();
        if (c.isValid()) {
            option->palette.setColor(QPalette::Text, c);
            if (m_grid->rowColorSelectedToo())
                option->palette.setColor(QPalette::HighlightedText, c);
        }
    }

private:
    DBGrid *m_grid;
};

// The row indicator: a narrow column at the left with a mark at the current row.
class RowIndicator : public QHeaderView {
public:
    explicit RowIndicator(DBGrid *grid) : QHeaderView(Qt::Vertical, grid), m_grid(grid)
    {
        setSectionsClickable(false);
        setHighlightSections(false);
    }

    QSize sizeHint() const override
    {
        // As wide as the mark and its margins, grown with the grid's font.
        return {int(std::ceil(12 * m_grid->widthScale())), QHeaderView::sizeHint().height()};
    }

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override
    {
        QStyleOptionHeader opt;
        initStyleOption(&opt);
        opt.rect = rect;
        opt.section = logicalIndex;
        opt.text.clear();
        style()->drawControl(QStyle::CE_Header, &opt, painter, this);
        const QModelIndex cur = m_grid->currentIndex();
        if (!cur.isValid() || cur.row() != logicalIndex)
            return;
        // A triangle pointing at the row.
        const int side = std::max(3, std::min(rect.width(), rect.height()) / 3);
        const QPoint c = rect.center();
        const QPoint mark[3] = {QPoint(c.x() - side / 2, c.y() - side), QPoint(c.x() - side / 2, c.y() + side),
                                QPoint(c.x() + side / 2 + 1, c.y())};
        painter->save();
        painter->setClipRect(rect);
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(palette().color(QPalette::Active, QPalette::WindowText));
        painter->drawPolygon(mark, 3);
        painter->restore();
    }

private:
    DBGrid *m_grid;
};

} // namespace

DBGrid::DBGrid(QWidget *parent) : QTableView(parent)
{
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setItemDelegate(new FormatDelegate(this));
    setHorizontalHeader(new GridHeader(this));
    // A stretched column gets its width from the header after the grid's own resize:
    // wrapped values are measured again in the width they have then.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
        if (!m_laying)
            queueOnce(m_rowFitQueued, &DBGrid::fitRowHeights);
    });
    setWordWrap(false);     // a value too long for its column is cut with an ellipsis, not broken
    setVerticalHeader(new RowIndicator(this));
    verticalHeader()->setVisible(false);
    // No cell is edited, so Tab has nothing to do inside: it leaves the grid as it
    // leaves any other control.
    setTabKeyNavigation(false);
    ::setTag(this, 0);
}

void DBGrid::setDataSource(DataSource *source)
{
    m_source = source;
    delete m_model;
    m_model = source ? new DataSetModel(source, this) : nullptr;
    setModel(m_model);
    if (m_model) {
        // Opening the dataset resets the model and with it the header's sections; the
        // widths also depend on the field types known only then.
        connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
            m_measures.clear();
            if (!m_laying)
                layoutColumns();
        });
        // The widths follow the values after every change of the rows: a row marked,
        // saved, added or taken away.
        connect(m_model, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex &a, const QModelIndex &b) { valuesChanged(a.row(), b.row()); });
        for (auto rows : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
            connect(m_model, rows, this, [this] { valuesChanged(); });
        connect(m_model, &QAbstractItemModel::layoutChanged, this, [this] { valuesChanged(); });
        connect(m_model, &DataSetModel::currentRowChanged, this, [this](int row) {
            if (row < 0 || !model())
                return;
            const QModelIndex to = model()->index(row, std::max(0, currentIndex().column()));
            // The view moved there itself (a click, a key): its choice stands.
            if (to == currentIndex() && selectionModel())
                return;
            // The dataset moved (a list read anew, a row found): that row is chosen
            // alone, whatever keys are held the while (the Ctrl of a Ctrl+Enter that
            // closed a card would add it to the rows chosen or toggle it), and Shift
            // marks from it.
            chooseAlone(to);
        });
        connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this](const QModelIndex &cur) {
                    if (cur.isValid() && m_model->currentRow() != cur.row())
                        m_model->setCurrentRow(cur.row());
                    if (verticalHeader()->isVisible())
                        verticalHeader()->viewport()->update();
                });
    }
    layoutColumns();
}

void DBGrid::addColumn(const Column &c)
{
    m_columns.append(c);
    m_visibleKnown = false;
    layoutColumns();
}

const QList<DBGrid::Column> &DBGrid::visibleColumns() const
{
    if (!m_visibleKnown) {
        m_visible.clear();
        for (const Column &c : m_columns)
            if (c.visible)
                m_visible.append(c);
        m_visibleKnown = true;
        m_measures.clear();
    }
    return m_visible;
}

int DBGrid::tag() const
{
    return tagOf(this);
}

void DBGrid::setRowIndicator(bool on)
{
    verticalHeader()->setVisible(on);
}

bool DBGrid::rowIndicator() const
{
    return !verticalHeader()->isHidden();
}

void DBGrid::setTag(int tag)
{
    ::setTag(this, tag);
}

GridHeader *DBGrid::header() const
{
    return static_cast<GridHeader *>(horizontalHeader());
}

// The view makes its first row current on focus without choosing it: the user saw
// only a faint cell and could not tell where the keyboard stood. The current row is
// shown chosen, as after any move.
namespace {

// The keyboard coming to or leaving a list changes whether the lists of the other
// windows show their current rows (selectionShown): they are drawn again.
void redrawOtherGrids(const DBGrid *grid)
{
    for (QWidget *w : QApplication::allWidgets())
        if (auto *other = qobject_cast<DBGrid *>(w); other && other != grid && other->isVisible())
            other->viewport()->update();
}

} // namespace

void DBGrid::focusInEvent(QFocusEvent *event)
{
    QTableView::focusInEvent(event);
    chooseCurrentRow();
    redrawOtherGrids(this);
}

void DBGrid::chooseCurrentRow()
{
    const QModelIndex cur = currentIndex();
    if (cur.isValid() && selectionModel() && !selectionModel()->hasSelection()
        && selectionBehavior() == QAbstractItemView::SelectRows && selectionMode() != QAbstractItemView::NoSelection)
        selectionModel()->select(cur, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void DBGrid::focusOutEvent(QFocusEvent *event)
{
    QTableView::focusOutEvent(event);
    if (!m_alwaysShowSelection)
        viewport()->update();
    redrawOtherGrids(this);
}

void DBGrid::setAlwaysShowSelection(bool on)
{
    m_alwaysShowSelection = on;
    viewport()->update();
}

void DBGrid::initViewItemOption(QStyleOptionViewItem *option) const
{
    QTableView::initViewItemOption(option);
    if (selectionShown())
        return;
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
        option->palette.setBrush(g, QPalette::Highlight, option->palette.brush(g, QPalette::Base));
        option->palette.setBrush(g, QPalette::HighlightedText, option->palette.brush(g, QPalette::Text));
    }
}

bool DBGrid::selectionShown() const
{
    // One list shows where the keyboard is: a list of another window that has it (a
    // book opened over a register) takes the highlight from this one.
    auto *keyboard = qobject_cast<DBGrid *>(QApplication::focusWidget());
    if (keyboard && keyboard != this && keyboard->window() != window())
        return false;
    // The window's focus widget stays the grid while a dialog over the window has the
    // keyboard: only another control of the grid's own window takes the highlight.
    return m_alwaysShowSelection || window()->focusWidget() == this;
}

namespace {

// A key that types into a search: a printable letter, Shift or AltGr allowed, or a
// modifier pressed alone (the Shift of a capital letter).
bool typesIntoSearch(const QKeyEvent *key)
{
    switch (key->key()) {
    case Qt::Key_Shift: case Qt::Key_Control: case Qt::Key_Alt: case Qt::Key_AltGr:
    case Qt::Key_Meta: case Qt::Key_CapsLock:
        return true;
    default:
        break;
    }
    const QString text = key->text();
    return !text.isEmpty() && text.at(0).isPrint()
           && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

// Counts what ends a typed search, in every window at once: a key that does not type
// (a command's shortcut, a move, Enter, Esc), a click anywhere, the keyboard going to
// another control or window (a card or a question opened or closed, a menu dropped).
// A grid goes on with its search only while the count stands where its last letter
// left it, so that every command ends it however it was given.
class SearchBreaks : public QObject {
public:
    static quint64 count()
    {
        static SearchBreaks *filter = [] {
            auto *f = new SearchBreaks(qApp);
            qApp->installEventFilter(f);
            return f;
        }();
        return filter->m_count;
    }

protected:
    using QObject::QObject;
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress:
            if (!typesIntoSearch(static_cast<QKeyEvent *>(event)))
                ++m_count;
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::FocusIn:
        case QEvent::FocusOut:
        case QEvent::WindowActivate:
        case QEvent::WindowDeactivate:
            ++m_count;
            break;
        default:
            break;
        }
        return false;
    }

private:
    quint64 m_count = 0;
};

} // namespace

void DBGrid::keyboardSearch(const QString &search)
{
    const quint64 breaks = SearchBreaks::count();
    m_typed = breaks != m_searchBreaks ? search : m_typed + search;
    m_searchBreaks = breaks;
    if (!m_model || m_typed.isEmpty())
        return;
    // The first row from the top whose value in the column searched (the current one,
    // which the list's order sets) starts with everything typed so far.
    const int column = std::max(0, currentIndex().column());
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QModelIndex at = m_model->index(row, column);
        if (m_model->data(at, Qt::DisplayRole).toString().startsWith(m_typed, Qt::CaseInsensitive)) {
            chooseAlone(at);
            return;
        }
    }
}

void DBGrid::chooseAlone(const QModelIndex &index)
{
    // The view's own move, with its choice forced to this row alone: the row becomes
    // where Shift marks from (a Shift held the while would otherwise extend the rows
    // marked from where the list stood before).
    m_choosingAlone = true;
    setCurrentIndex(index);
    m_choosingAlone = false;
}

QItemSelectionModel::SelectionFlags DBGrid::selectionCommand(const QModelIndex &index, const QEvent *event) const
{
    if (!m_choosingAlone || selectionMode() == QAbstractItemView::NoSelection)
        return QTableView::selectionCommand(index, event);
    return QItemSelectionModel::ClearAndSelect
           | (selectionBehavior() == QAbstractItemView::SelectRows      ? QItemSelectionModel::Rows
              : selectionBehavior() == QAbstractItemView::SelectColumns ? QItemSelectionModel::Columns
                                                                         : QItemSelectionModel::NoUpdate);
}

void DBGrid::keyPressEvent(QKeyEvent *event)
{
    // A blank is a letter of the search being typed, never a mark put on the current
    // row; typed before any letter it does nothing (no name starts with one).
    if (event->key() == Qt::Key_Space && typesIntoSearch(event)) {
        if (SearchBreaks::count() == m_searchBreaks && !m_typed.isEmpty())
            keyboardSearch(event->text());
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

QModelIndex DBGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    if (action != MoveHome && action != MoveEnd)
        return QTableView::moveCursor(action, modifiers);
    const QModelIndex row = QTableView::moveCursor(action, modifiers | Qt::ControlModifier);
    const QModelIndex cur = currentIndex();
    if (!row.isValid() || !cur.isValid())
        return row;
    return model()->index(row.row(), cur.column(), row.parent());
}

void DBGrid::changeEvent(QEvent *event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        m_letterWidths.clear();
        m_measures.clear();
        m_scale = 0;
        layoutColumns();
    }
}

namespace {

// Room a cell's text needs beside it: the style's text margins on both sides, the
// grid line and a pixel on each side to spare.
int cellPadding(const QTableView *view)
{
    return 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1)
        + (view->showGrid() ? 1 : 0) + 2;
}

int headerPadding(const QHeaderView *header)
{
    return 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 2;
}

} // namespace

double DBGrid::widthScale() const
{
    if (m_scale <= 0) {
        static const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
        const double ours = QFontMetricsF(font()).horizontalAdvance(letters) / letters.size();
        m_scale = std::max(1.0, ours / DesignedLetterWidth);
    }
    return m_scale;
}

bool DBGrid::isCheckColumn(const Column &c) const
{
    const QList<Column> vis = visibleColumns();
    for (int i = 0; i < vis.size(); ++i)
        if (vis[i].field == c.field && !c.field.isEmpty())
            if (auto *d = qobject_cast<CheckBoxDelegate *>(itemDelegateForColumn(i)))
                return d->field().compare(c.field, Qt::CaseInsensitive) == 0;
    return false;
}

QString DBGrid::sampleText(const Column &c) const
{
    if (isCheckColumn(c))
        return {};                          // a box, whatever the field holds
    DataSet *ds = m_source ? m_source->dataSet() : nullptr;
    const Field *f = ds && !c.field.isEmpty() ? ds->findField(c.field) : nullptr;
    if (!f)
        return {};
    if (!f->widestText.isEmpty())
        return f->widestText;
    switch (f->type()) {
    case FieldType::Date:
        return QStringLiteral("00.00.0000");
    case FieldType::DateTime:
        return QStringLiteral("00.00.0000 00:00");
    case FieldType::Time:
        return QStringLiteral("00:00:00");
    case FieldType::Integer:
    case FieldType::Decimal:
    case FieldType::Float: {
        // The widest value the field holds: negative, with its decimals, as many whole
        // digits as it is known to take; an amount whose digits the program does not
        // know is taken below ten million (a wide numeric column would make every
        // amount column twice what a real amount needs).
        const int whole = f->wholeDigits() > 0 ? std::min(f->wholeDigits(), 15) : RealisticDigits;
        const int scale = f->type() == FieldType::Integer ? 0
                          : f->type() == FieldType::Decimal ? std::clamp(f->size(), 0, 6) : 2;
        const QString digits = QStringLiteral("-") + QString(whole, QLatin1Char('9'))
            + (scale > 0 ? QStringLiteral(".") + QString(scale, QLatin1Char('9')) : QString());
        if (f->type() == FieldType::Integer)
            return QString(digits).replace(QLatin1Char('9'), QLatin1Char('0'));
        const std::optional<Decimal> d = Decimal::parse(digits);
        if (!d)
            return {};
        return c.displayFormat.isEmpty() ? QString(digits).replace(QLatin1Char('.'), QLatin1Char(','))
                                         : Fmt::pattern(*d, c.displayFormat);
    }
    case FieldType::String:
    case FieldType::Memo:
        // Codes and numbers kept as text (SNILS, taxpayer number, dates formatted by
        // the program); longer texts are names and notes, cut as the layout says.
        if (f->size() > 0 && f->size() <= 14)
            return QString(f->size(), QLatin1Char('0'));
        return {};
    default:
        return {};
    }
}

int DBGrid::freeMinimum(const Column &c) const
{
    int w = 0;
    const QString sample = sampleText(c);
    if (!sample.isEmpty())
        w = fontMetrics().horizontalAdvance(sample) + cellPadding(this);
    return std::max({w, titleMinimum(c), figureMinimum(c)});
}

QString DBGrid::widestFigure(const Column &c) const
{
    if (!isFigureColumn(c))
        return {};
    DataSet *ds = m_source ? m_source->dataSet() : nullptr;
    const Field *f = ds ? ds->findField(c.field) : nullptr;
    if (!f)
        return {};
    // Only what the field itself bounds: a date, a number of known digits, a text of
    // figures whose widest form the program declares. A count or an amount of unknown
    // digits is as wide as the list holds.
    const bool bounded = !f->widestText.isEmpty() || f->wholeDigits() > 0 || f->type() == FieldType::Date
                         || f->type() == FieldType::DateTime || f->type() == FieldType::Time;
    return bounded ? sampleText(c) : QString();
}

int DBGrid::figureMinimum(const Column &c) const
{
    if (!isFigureColumn(c))
        return 0;
    const QString widest = widestFigure(c);
    const int bound = widest.isEmpty() ? 0 : fontMetrics().horizontalAdvance(widest) + cellPadding(this);
    return std::max(bound, heldValues(c));
}

int DBGrid::typedFigures(const Column &c) const
{
    if (c.width <= 0 || !isFigureColumn(c))
        return 0;
    // A code kept as text (a year, a category) by its size; a number only where its
    // field bounds its digits (a count of unknown digits is as wide as it holds).
    DataSet *ds = m_source ? m_source->dataSet() : nullptr;
    const Field *f = ds ? ds->findField(c.field) : nullptr;
    const bool text = f && (f->type() == FieldType::String || f->type() == FieldType::Memo);
    const QString sample = text ? sampleText(c) : widestFigure(c);
    if (sample.isEmpty())
        return 0;
    return std::min(fontMetrics().horizontalAdvance(sample) + cellPadding(this),
                    int(std::ceil(c.width * widthScale())));
}

int DBGrid::titleMinimum(const Column &c) const
{
    // The title wraps on its spaces; only its longest word must fit.
    const GridHeader::Levels l = GridHeader::splitTitle(c.title);
    if (l.lower.isEmpty())
        return 0;
    const QFontMetrics fm = header()->fontMetrics();
    int least = GridHeader::longestWord(fm, l.lower);
    if (m_titleLines > 0) {
        // The least width at which the title wraps onto no more lines than allowed.
        int high = fm.horizontalAdvance(l.lower);
        while (least < high) {
            const int mid = (least + high) / 2;
            if (GridHeader::wrapText(fm, l.lower, mid).size() <= m_titleLines)
                high = mid;
            else
                least = mid + 1;
        }
    }
    return least + headerPadding(header());
}

void DBGrid::setTitleLines(int lines)
{
    m_titleLines = lines;
    layoutColumns();
}

bool DBGrid::isFigureColumn(const Column &c) const
{
    if (c.field.isEmpty() || isCheckColumn(c))
        return false;
    // Dates, numbers and short codes by their field; amounts and counts the program
    // formats as text stand right, names and long texts left or centred.
    return !sampleText(c).isEmpty() || (c.alignment & Qt::AlignRight);
}

int DBGrid::heldValues(const Column &c) const
{
    const QList<Column> vis = visibleColumns();
    for (int i = 0; i < vis.size(); ++i)
        if (vis[i].field == c.field && vis[i].title == c.title && vis[i].tag == c.tag)
            return widestValue(i);
    return 0;
}

int DBGrid::fittedWidth(const Column &c) const
{
    if (c.width <= 0)
        return 0;
    // A check box is drawn as large whatever the font: its column keeps its width.
    const double scale = isCheckColumn(c) ? 1.0 : widthScale();
    // The width given, grown by the font; wider only for the longest word of its
    // title and, in a column of figures, for the figures the list holds and the widest
    // one its field takes where the field bounds it (figureMinimum; a count given 40
    // pixels stays 40 pixels).
    int w = std::max(int(std::ceil(c.width * scale)), titleMinimum(c));
    return std::max(w, figureMinimum(c));
}

bool DBGrid::hasPages() const
{
    return std::any_of(m_columns.cbegin(), m_columns.cend(), [](const Column &c) { return c.tag > 1; });
}

namespace {

// In a list of pages (`columns`), a column shown on more than one page: with every
// page, or the same field under the same title on several pages. It has one width on
// all of them: no page narrows or widens it for its own columns.
bool onSeveralPages(const QList<DBGrid::Column> &columns, const DBGrid::Column &c)
{
    if (!std::any_of(columns.cbegin(), columns.cend(), [](const DBGrid::Column &o) { return o.tag > 1; }))
        return false;
    if (c.tag == 0)
        return true;
    return !c.field.isEmpty() && std::any_of(columns.cbegin(), columns.cend(), [&c](const DBGrid::Column &o) {
        return o.tag > 0 && o.tag != c.tag && o.field == c.field && o.title == c.title;
    });
}

} // namespace

void DBGrid::fitFreeColumns()
{
    GridHeader *h = header();
    const QList<Column> vis = visibleColumns();
    if (!m_model || h->count() != vis.size())
        return;
    QList<int> free;
    for (int i = 0; i < vis.size(); ++i)
        if (vis[i].width <= 0)
            free << i;
    if (free.isEmpty())
        return;
    const int room = viewport()->width();
    int fixed = 0;
    for (int i = 0; i < vis.size(); ++i)
        if (vis[i].width > 0)
            fixed += h->sectionSize(i);
    // A grid fitted to its width narrows its columns in its own way.
    if (!m_fitToWidth && room > 0) {
        // What the fixed columns can give: the fillers, all of their width. A column
        // given a width keeps it whatever it holds (empty figures are still to be
        // typed): the names give way, then the list scrolls.
        QList<bool> gives(vis.size(), false);
        int fillers = 0;
        for (int i = 0; i < vis.size(); ++i) {
            const Column &c = vis[i];
            if (c.width <= 0 || c.keepWidth || isCheckColumn(c) || onSeveralPages(m_columns, c))
                continue;
            if (!c.field.isEmpty() || !GridHeader::splitTitle(c.title).lower.trimmed().isEmpty())
                continue;
            gives[i] = true;
            fillers += h->sectionSize(i);
        }
        // The free columns ask for their least and their widest value where the room,
        // with all the fixed ones can give, shows that whole; where a value stays cut
        // all the same, the fixed columns keep their widths: narrowing them would only
        // cut them too.
        const int left = room - fixed;
        const int share = (left + fillers) / int(free.size());
        int need = 0;
        for (int i : free) {
            const int widest = widestValue(i);
            need += std::max(freeMinimum(vis[i]), widest <= share ? widest : 0);
        }
        int give = std::clamp(need - left, 0, fillers);
        // The widest fillers first, each to the highest level that gives enough.
        int top = 0;
        for (int i = 0; i < vis.size(); ++i)
            if (gives[i])
                top = std::max(top, h->sectionSize(i));
        const auto cut = [&](int level) {
            int sum = 0;
            for (int i = 0; i < vis.size(); ++i)
                if (gives[i])
                    sum += h->sectionSize(i) - std::min(h->sectionSize(i), level);
            return sum;
        };
        if (give > 0 && top > 0) {
            int low = 0, high = top;   // the highest level whose cut gives enough
            while (low < high) {
                const int mid = (low + high + 1) / 2;
                if (cut(mid) >= give)
                    low = mid;
                else
                    high = mid - 1;
            }
            int over = std::max(0, cut(low) - give);
            for (int i = 0; i < vis.size(); ++i) {
                if (!gives[i])
                    continue;
                int w = std::min(h->sectionSize(i), low);
                // What the level takes beyond the need back to the columns at it.
                if (over > 0 && w < h->sectionSize(i)) {
                    ++w;
                    --over;
                }
                if (w < h->minimumSectionSize())
                    h->setMinimumSectionSize(w);
                h->resizeSection(i, w);
            }
        }
        // An upper title keeps its longest word over its band.
        widenBands();
        fixed = 0;
        for (int i = 0; i < vis.size(); ++i)
            if (vis[i].width > 0)
                fixed += h->sectionSize(i);
        QMetaObject::invokeMethod(this, "updateGeometries");
    }
    int need = 0;
    for (int i : free)
        need = std::max(need, freeMinimum(vis[i]));
    // The header shares what is left equally among the free columns. Less than the
    // header's least section is all a free column with nothing to show (a page's
    // filler) gets: stretched, it would push the page past the view's edge.
    const int count = int(free.size());
    const int left = room - fixed;
    const bool roomy = left >= count * need;
    const bool scant = roomy && need == 0 && left < count * h->minimumSectionSize();
    if (scant)
        h->setMinimumSectionSize(std::max(0, left / count));
    for (int i : free) {
        if (scant) {
            h->setSectionResizeMode(i, QHeaderView::Fixed);
            h->resizeSection(i, std::max(0, left / count));
        } else if (roomy) {
            h->setSectionResizeMode(i, QHeaderView::Stretch);
        } else {
            h->setSectionResizeMode(i, QHeaderView::Fixed);
            h->resizeSection(i, freeMinimum(vis[i]));
        }
    }
}

int DBGrid::letterBound(const QString &text) const
{
    int w = 0;
    for (const QChar ch : text) {
        const size_t code = ch.unicode();
        if (code >= m_letterWidths.size())
            m_letterWidths.resize(code + 1, -1);
        int &advance = m_letterWidths[code];
        if (advance < 0)
            advance = fontMetrics().horizontalAdvance(ch);
        w += advance;
    }
    return w;
}

namespace {

// How far a text's width as drawn (kerned, shaped) may lie from the sum of its
// letters' advances: every value within it of the widest sum is measured as drawn.
int boundSlack(int widest)
{
    return std::max(4, widest / 16);
}

} // namespace

DBGrid::Measures &DBGrid::measures(int visibleColumn) const
{
    const QList<Column> &vis = visibleColumns();
    if (m_measures.size() != vis.size())
        m_measures = QList<Measures>(vis.size());
    Measures &m = m_measures[visibleColumn];
    if (m.known || !m_model)
        return m;
    const int rows = m_model->rowCount();
    m.bound.resize(rows);
    m.byWidth.clear();
    m.drawn.clear();
    int top = 0;
    for (int row = 0; row < rows; ++row)
        top = std::max(top, m.bound[row] = letterBound(cellTextOf(row, vis[visibleColumn], visibleColumn)));
    m.widest = 0;
    // A value that many rows hold (a sum, a date, a code) is shaped once.
    QHash<QString, int> byText;
    for (int row = 0; row < rows; ++row)
        if (m.bound[row] > 0 && m.bound[row] + boundSlack(top) >= top) {
            const QString text = cellTextOf(row, vis[visibleColumn], visibleColumn);
            auto it = byText.constFind(text);
            if (it == byText.cend())
                it = byText.insert(text, fontMetrics().horizontalAdvance(text));
            m.drawn.insert(row, *it);
            m.widest = std::max(m.widest, *it);
        }
    m.known = true;
    return m;
}

int DBGrid::drawnWidth(int visibleColumn, int row) const
{
    Measures &m = m_measures[visibleColumn];
    auto it = m.drawn.constFind(row);
    if (it == m.drawn.cend())
        it = m.drawn.insert(row, fontMetrics().horizontalAdvance(cellTextOf(row, visibleColumns()[visibleColumn], visibleColumn)));
    return *it;
}

void DBGrid::valuesChanged(int first, int last)
{
    // Whether the widths may have to change: a row added or taken away, or a changed
    // value that is now the widest of its column or no longer is (a row changed as it
    // stood, the same values re-read, leaves the widths alone).
    bool changed = true;
    if (first < 0 || last - first > 16 || !m_model) {
        m_measures.clear();
    } else {
        // A few rows changed (a mark, a row saved, a value typed): their values measured
        // again; a column whose widest value may have been one of them measured anew.
        changed = false;
        const QList<Column> &vis = visibleColumns();
        for (int col = 0; col < m_measures.size() && col < vis.size(); ++col) {
            Measures &m = m_measures[col];
            if (!m.known)
                continue;
            if (m.bound.size() != m_model->rowCount()) {
                m.known = false;
                changed = true;
                continue;
            }
            const int widest = m.widest;
            bool anew = false;
            for (int row = first; row <= last && row < m.bound.size(); ++row) {
                const bool wasWidest = m.drawn.value(row, -1) == m.widest;
                const int bound = letterBound(cellTextOf(row, vis[col], col));
                // The same letters' advance: as wide as before (digits changed places).
                if (bound == m.bound[row])
                    continue;
                m.drawn.remove(row);
                m.bound[row] = bound;
                const int w = bound > 0 ? drawnWidth(col, row) : 0;
                anew = anew || (wasWidest && w < m.widest);
                m.widest = std::max(m.widest, w);
                m.byWidth.clear();
            }
            if (anew)
                m.known = false;
            changed = changed || anew || m.widest != widest;
        }
    }
    if (changed && !m_laying)
        queueOnce(m_refitQueued, &DBGrid::refit);
}

int DBGrid::widestValue(int visibleColumn, int within) const
{
    if (!m_model || visibleColumn < 0 || visibleColumn >= visibleColumns().size())
        return 0;
    const int pad = cellPadding(this);
    Measures &m = measures(visibleColumn);
    if (within == INT_MAX)
        return m.widest > 0 ? m.widest + pad : 0;
    if (within >= m.widest + pad)
        return m.widest > 0 ? m.widest + pad : 0;
    // The widest value within the width: the rows by the sums of their letters, only
    // those near the width measured as drawn.
    if (m.byWidth.size() != m.bound.size()) {
        m.byWidth.resize(m.bound.size());
        for (int row = 0; row < m.byWidth.size(); ++row)
            m.byWidth[row] = row;
        std::sort(m.byWidth.begin(), m.byWidth.end(), [&m](int a, int b) { return m.bound[a] > m.bound[b]; });
    }
    const int slack = boundSlack(within);
    int widest = 0;
    for (const int row : std::as_const(m.byWidth)) {
        const int bound = m.bound[row];
        if (bound <= 0 || bound + slack < widest)
            break;
        if (bound - slack + pad > within)
            continue;
        if (const int w = drawnWidth(visibleColumn, row); w + pad <= within)
            widest = std::max(widest, w);
    }
    return widest > 0 ? widest + pad : 0;
}

void DBGrid::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    // The widths follow the view's width alone: a height changed (a scroll bar across
    // the bottom shown or hidden by the widths just fitted) refitting them would show
    // or hide that bar again, without end.
    if (!m_laying && viewport()->width() != m_fittedWidth)
        refit();
}

void DBGrid::refit()
{
    if (m_laying)
        return;
    m_laying = true;
    m_fittedWidth = viewport()->width();
    // From the widths given again: a wider view gives back what a narrower one took.
    setGivenWidths();
    fitFreeColumns();
    fitColumnsToView();
    if (m_fitToWidth)
        narrowColumns();
    fitRowHeights();
    m_laying = false;
    queuePageScroll();
}

bool DBGrid::viewportEvent(QEvent *event)
{
    // Fitted once the grid has done with the view's new size (a scroll bar shown or
    // hidden changes it too).
    if (event->type() == QEvent::Resize && m_fitToWidth)
        queueOnce(m_widthFitQueued, &DBGrid::fitToWidth);
    return QTableView::viewportEvent(event);
}

void DBGrid::setFitToWidth(bool on)
{
    m_fitToWidth = on;
    layoutColumns();
}

void DBGrid::fitToWidth()
{
    if (!m_fitToWidth)
        return;
    layoutColumns();
    narrowColumns();
}

void DBGrid::fitColumnsToView()
{
    const QList<Column> cols = visibleColumns();
    QHeaderView *h = horizontalHeader();
    const int room = viewport()->width();
    if (!m_fitToWidth || !m_model || room <= 0 || h->count() != cols.size())
        return;
    // A free column takes the room the others leave itself.
    if (std::any_of(cols.cbegin(), cols.cend(), [](const Column &c) { return c.width <= 0; }))
        return;
    // Columns of fixed widths alone that leave room at the right grow by it, each by
    // its share as wide as the others are to it, so that the last one ends at the
    // right edge. The widths as laid out: a band widened for its title keeps its share.
    // A column that keeps its width leaves the room to the others.
    // So does a column shown on more than one page: one width on all of them.
    QList<bool> keeps(cols.size());
    int laid = 0, kept = 0;
    for (int i = 0; i < cols.size(); ++i) {
        keeps[i] = cols[i].keepWidth || onSeveralPages(m_columns, cols[i]);
        (keeps[i] ? kept : laid) += h->sectionSize(i);
    }
    const int share = room - kept;
    if (laid <= 0 || laid >= share)
        return;
    int given = 0, done = 0;
    for (int i = 0; i < cols.size(); ++i) {
        if (keeps[i])
            continue;
        given += h->sectionSize(i);
        const int edge = int(qint64(share) * given / laid);
        h->resizeSection(i, edge - done);
        done = edge;
    }
    QMetaObject::invokeMethod(this, "updateGeometries");
}

void DBGrid::narrowColumns()
{
    const QList<Column> cols = visibleColumns();
    QHeaderView *h = horizontalHeader();
    const int room = viewport()->width();
    if (!m_model || room <= 0 || h->count() != cols.size())
        return;
    // A column without a field and without a title of its own only fills a page out
    // (under a band title at most): it gives its width first.
    const auto filler = [&cols](int i) {
        return cols[i].width > 0 && cols[i].field.isEmpty() && GridHeader::splitTitle(cols[i].title).lower.trimmed().isEmpty();
    };
    // What each column takes and needs at least in the grid's font, and the values the
    // list holds.
    QList<int> want, least, held;
    int total = 0, heldWidest = 0;
    for (int i = 0; i < cols.size(); ++i) {
        // A fixed column needs its title's longest word and the values it holds, not
        // room for the widest value its type could take; a column of figures never
        // less than its figures (figureMinimum): the names are cut first, and where
        // the figures alone are wider than the view, the list scrolls sideways.
        // A column of figures given a width keeps room for the widest value of its
        // type (up to that width) whether the list holds values yet or not.
        least << (cols[i].width > 0 ? std::max({titleMinimum(cols[i]), figureMinimum(cols[i]), typedFigures(cols[i])})
                                    : freeMinimum(cols[i]));
        held << std::max(least[i], widestValue(i));
        heldWidest = std::max(heldWidest, held[i]);
        want << (cols[i].width <= 0 ? least[i] : std::max(fittedWidth(cols[i]), least[i]));
        total += want[i];
    }
    if (total <= room)
        return;
    // A column that keeps its width needs and takes just that, whatever the room; so
    // does one shown on more than one page (one width on all of them).
    for (int i = 0; i < cols.size(); ++i)
        if (cols[i].width > 0 && (cols[i].keepWidth || onSeveralPages(m_columns, cols[i])))
            least[i] = want[i] = held[i] = fittedWidth(cols[i]);
    // The highest level `sum` stays within the room at (0 when none does).
    const auto highest = [room](int top, const std::function<int(int)> &sum) {
        int low = 0, high = top;
        while (low < high) {
            const int mid = (low + high + 1) / 2;
            if (sum(mid) <= room)
                low = mid;
            else
                high = mid - 1;
        }
        return low;
    };
    // The values of every column, as far as the titles leave room for them, evenly.
    // Where the titles' longest words alone are wider than the room, the list scrolls
    // sideways whatever its values give up: every value keeps its room.
    int titles = 0;
    for (int i = 0; i < cols.size(); ++i)
        titles += least[i];
    const int values = titles > room ? heldWidest : highest(heldWidest, [&](int level) {
        int sum = 0;
        for (int i = 0; i < cols.size(); ++i)
            sum += std::max(least[i], std::min(held[i], level));
        return sum;
    });
    for (int i = 0; i < cols.size(); ++i) {
        least[i] = std::max(least[i], std::min(held[i], values));
        want[i] = std::max(want[i], least[i]);
    }
    int widest = 0;
    for (int i = 0; i < cols.size(); ++i)
        widest = std::max(widest, want[i]);
    // Then the highest level no column is wider than that lets all of them fit: the
    // columns that only fill a page out alone while that is enough, else every other
    // one, the fillers given up whole.
    QList<int> width(cols.size());
    for (const bool fillersOnly : {true, false}) {
        const auto upTo = [&](int i, int level) {
            if (filler(i))
                return fillersOnly ? std::clamp(level, least[i], want[i]) : least[i];
            return fillersOnly ? want[i] : std::clamp(level, least[i], want[i]);
        };
        int sum = 0;
        for (int i = 0; i < cols.size(); ++i)
            sum += upTo(i, 0);
        if (fillersOnly && sum > room)
            continue;
        const int low = highest(widest, [&](int level) {
            int s = 0;
            for (int i = 0; i < cols.size(); ++i)
                s += upTo(i, level);
            return s;
        });
        for (int i = 0; i < cols.size(); ++i)
            width[i] = upTo(i, low);
        break;
    }
    int sum = 0;
    for (int w : width)
        sum += w;
    // The pixels the level leaves over, one by one: to the fixed columns whose values
    // are still cut first, then to those short of their widths.
    for (const bool toValues : {true, false}) {
        for (bool gave = true; gave && sum < room;) {
            gave = false;
            for (int i = 0; i < cols.size() && sum < room; ++i) {
                const int upTo = toValues ? std::min(held[i], want[i]) : want[i];
                if (cols[i].width > 0 && width[i] < upTo) {
                    ++width[i];
                    ++sum;
                    gave = true;
                }
            }
        }
    }
    for (int i = 0; i < cols.size(); ++i)
        if (cols[i].width > 0) {
            // The header keeps no section below its least size: a page's filler gives more.
            if (width[i] < h->minimumSectionSize())
                h->setMinimumSectionSize(width[i]);
            h->resizeSection(i, width[i]);
        }
    // The titles wrap anew in the narrower columns: the header takes its new height.
    QMetaObject::invokeMethod(this, "updateGeometries");
}

void DBGrid::fitRowHeights()
{
    const QList<Column> vis = visibleColumns();
    const bool wraps = std::any_of(vis.cbegin(), vis.cend(), [](const Column &c) { return c.wrap; });
    // The view measures a wrapped value in its column's width only while it wraps.
    setWordWrap(wraps);
    if (wraps && m_model)
        resizeRowsToContents();
}

void DBGrid::queuePageScroll()
{
    // Once the resize has reached the header too: scrolling by whole columns measures
    // the header's own viewport, which a grid being shown resizes after the grid.
    if (tag() > 0)
        queueOnce(m_pageScrollQueued, &DBGrid::scrollToPage);
}

void DBGrid::queueOnce(bool &queued, void (DBGrid::*step)())
{
    if (queued)
        return;
    queued = true;
    QMetaObject::invokeMethod(this, [this, &queued, step] {
        queued = false;
        (this->*step)();
    }, Qt::QueuedConnection);
}

void DBGrid::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    // Rows are chosen whole: moving to another row of a grid showing a page keeps the
    // page where it is rather than bringing the current cell's column (the first
    // one) into view.
    if (tag() <= 0 || selectionBehavior() != QAbstractItemView::SelectRows) {
        QTableView::scrollTo(index, hint);
        return;
    }
    QScrollBar *bar = horizontalScrollBar();
    const int x = bar->value();
    QTableView::scrollTo(index, hint);
    bar->setValue(x);
}

void DBGrid::scrollToPage()
{
    const QList<Column> vis = visibleColumns();
    int first = -1, last = -1, kept = -1;
    for (int i = 0; i < vis.size() && tag() > 0; ++i) {
        if (vis[i].tag == 0 && kept < 0)
            kept = i;
        if (vis[i].tag != tag())
            continue;
        first = first < 0 ? i : first;
        last = i;
    }
    GridHeader *h = header();
    if (first < 0 || !m_model || h->count() != vis.size())
        return;
    updateGeometries();
    // The least offset that shows the page's last column, never beyond its first one;
    // the columns shown with every page name the rows (a certificate's number, an
    // organisation): those ahead of the page are never scrolled away, the page's
    // first columns stand beside them and the rest of a page too wide for the room
    // left lies to the right.
    const int right = h->sectionPosition(last) + h->sectionSize(last);
    int x = std::min(std::max(h->offset(), right - viewport()->width()), h->sectionPosition(first));
    if (kept >= 0 && kept < first)
        x = std::min(x, h->sectionPosition(kept));
    QScrollBar *bar = horizontalScrollBar();
    if (horizontalScrollMode() == QAbstractItemView::ScrollPerPixel) {
        bar->setValue(x);
        return;
    }
    // Scrolled by whole columns: the first column starting at or after that offset.
    int column = 0;
    while (column < first && h->sectionPosition(column) < x)
        ++column;
    column = std::min(column, bar->maximum());
    if (bar->value() != column) {
        bar->setValue(column);
        return;
    }
    // The same value as before: the view kept the offset the columns' earlier widths
    // gave it (at the last value, where the last column ended then).
    if (column > 0 && column == bar->maximum())
        h->setOffsetToLastSection();
    else
        h->setOffsetToSectionPosition(column);
    viewport()->update();
}

void DBGrid::setGivenWidths()
{
    GridHeader *h = header();
    const QList<Column> vis = visibleColumns();
    if (h->count() != vis.size())
        return;
    for (int i = 0; i < vis.size(); ++i) {
        const int width = fittedWidth(vis[i]);
        // The header keeps no section below its least size: a box column is narrower.
        if (width > 0 && width < h->minimumSectionSize())
            h->setMinimumSectionSize(width);
        if (width > 0) {
            h->setSectionResizeMode(i, QHeaderView::Fixed);
            h->resizeSection(i, width);
        } else {
            h->setSectionResizeMode(i, QHeaderView::Stretch);
        }
    }
    widenBands();
}

void DBGrid::widenBands()
{
    GridHeader *h = header();
    const QList<Column> vis = visibleColumns();
    if (h->count() != vis.size())
        return;
    // An upper title whose longest word is wider than the columns under it widens the
    // last fixed one of them (the rest of it wraps); the deepest levels first, so that
    // a band widened below is measured above.
    for (int level = h->depth() - 2; level >= 0; --level) {
        for (int i = 0; i < vis.size(); ++i) {
            const GridHeader::Levels l = GridHeader::splitTitle(vis[i].title);
            const auto [first, last] = h->band(i, level);
            if (l.all.size() <= level + 1 || first != i)
                continue;
            int have = 0, grow = -1;
            for (int j = first; j <= last; ++j) {
                have += h->sectionSize(j);
                if (vis[j].width > 0)
                    grow = j;
            }
            const int need = GridHeader::longestWord(h->fontMetrics(), l.all.at(level)) + headerPadding(h);
            if (grow >= 0 && have < need)
                h->resizeSection(grow, h->sectionSize(grow) + need - have);
        }
    }
}

void DBGrid::layoutColumns()
{
    if (!m_model || m_laying)
        return;
    m_laying = true;
    QList<DataSetModel::Column> mc;
    const QList<Column> vis = visibleColumns();
    for (const Column &c : vis)
        mc.append({c.field, c.title, c.alignment, c.titleAlignment});
    // New columns reset the view's current cell and its choice (a page moved by Left or
    // Right): the row the dataset stands on stays current, and chosen when it was.
    const QModelIndex was = currentIndex();
    const bool chosen = was.isValid() && selectionModel() && selectionModel()->isRowSelected(was.row(), {});
    m_model->setColumns(mc);
    const int row = m_model->currentRow();
    if (was.isValid() && row >= 0 && row < m_model->rowCount() && !vis.isEmpty() && selectionModel())
        selectionModel()->setCurrentIndex(m_model->index(row, std::min<int>(was.column(), vis.size() - 1)),
                                          chosen ? QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows
                                                 : QItemSelectionModel::NoUpdate);
    GridHeader *h = header();
    h->setDefaultAlignment(Qt::AlignCenter);
    setGivenWidths();
    fitFreeColumns();
    fitColumnsToView();
    h->updateGeometry();
    updateGeometries();
    fitRowHeights();
    m_laying = false;
    queuePageScroll();
}

void DBGrid::setRowColor(std::function<QColor(int row)> color, bool selectedToo)
{
    m_rowColor = std::move(color);
    m_rowColorSelected = selectedToo;
    viewport()->update();
}

QVariant DBGrid::rowValue(int row, const QString &field) const
{
    ::DataSet *ds = m_source ? m_source->dataSet() : nullptr;
    Field *f = ds ? ds->findField(field) : nullptr;
    return f ? ds->valueAt(row, f->index()) : QVariant();
}

QString DBGrid::cellText(int row, int visibleColumn) const
{
    const QList<Column> &vis = visibleColumns();
    if (!m_model || visibleColumn < 0 || visibleColumn >= vis.size())
        return {};
    return cellTextOf(row, vis[visibleColumn], visibleColumn);
}

QString DBGrid::cellTextOf(int row, const Column &c, int visibleColumn) const
{
    DataSet *ds = m_source ? m_source->dataSet() : nullptr;
    if (ds && !c.displayFormat.isEmpty()) {
        if (Field *f = ds->findField(c.field)) {
            const QVariant v = ds->valueAt(row, f->index());
            if (f->type() == FieldType::Decimal || f->type() == FieldType::Integer
                || f->type() == FieldType::Float) {
                if (v.isNull())
                    return {};
                if (auto d = Decimal::fromVariant(v))
                    return Fmt::pattern(*d, c.displayFormat);
            }
        }
    }
    return m_model->data(m_model->index(row, visibleColumn), Qt::DisplayRole).toString();
}
