#include "testkit/layout.h"

#include "core/zr_dlg.h"
#include "core/zr_fm.h"
#include "core/zrcontrols.h"
#include "core/zrfuncs.h"
#include "platform/db/dataset.h"
#include "platform/ui/fieldlink.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/gridheader.h"
#include "platform/ui/tags.h"
#include "testkit/modal.h"
#include "testkit/typing.h"

#include <QAbstractButton>
#include <QAction>
#include <QHash>
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QTextDocumentFragment>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTextLayout>
#include <QStyleOptionComboBox>
#include <QToolBar>
#include <QToolButton>

namespace testkit {

namespace {

bool isEditor(const QWidget *w)
{
    if (qobject_cast<const QLineEdit *>(w))
        return !qobject_cast<const QComboBox *>(w->parentWidget());
    return qobject_cast<const QComboBox *>(w) || qobject_cast<const QCheckBox *>(w);
}

QRect on(const QWidget *w, const QWidget *blank)
{
    return QRect(w->mapTo(blank, QPoint(0, 0)), w->size());
}

QString nameOf(const QWidget *w)
{
    if (!w->objectName().isEmpty())
        return w->objectName();
    if (auto *l = qobject_cast<const QLabel *>(w))
        return QStringLiteral("«%1»").arg(l->text());
    if (auto *c = qobject_cast<const TZRCaption *>(w))
        return QStringLiteral("«%1»").arg(c->Caption());
    return QString::fromLatin1(w->metaObject()->className());
}

// The widest value an editor takes, put into it: digits in every place of a masked
// text or an amount, a whole date.
void fillWidest(QLineEdit *e)
{
    if (auto *n = qobject_cast<TZRNumberEditEh *>(e)) {
        const int d = n->decimalPlaces(), whole = d > 0 ? n->maxLength() - d - 1 : n->maxLength();
        e->setText(QString(whole, QLatin1Char('8')) + (d > 0 ? QStringLiteral(",") + QString(d, QLatin1Char('8'))
                                                                : QString()));
    } else if (qobject_cast<TZRDateTimeEditEh *>(e)) {
        e->setText(QStringLiteral("28.08.2888"));
    } else if (auto *t = qobject_cast<TZREditEh *>(e); t && !t->editMask().isEmpty()) {
        e->setText(QString(t->editMask().size(), QLatin1Char('8')));
    }
}

// Whether the whole text of `e` is in view: unscrolled, the cursor after the last
// character stands the text's advance right of the cursor before the first, and
// clear of the editor's buttons.
QString valueCut(QLineEdit *e)
{
    const auto cursor = [e](int at) {
        e->setCursorPosition(at);
        e->repaint();
        return e->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    };
    const QString text = e->displayText();
    if (text.isEmpty())
        return {};
    const int first = cursor(0).center().x();
    const QRect last = cursor(int(text.size()));
    const int advance = e->fontMetrics().horizontalAdvance(text);
    cursor(0);
    if (last.center().x() - first < advance - 1)
        return QStringLiteral("%1 shows %2 of %3 pixels of \"%4\"")
            .arg(nameOf(e)).arg(last.center().x() - first).arg(advance).arg(text);
    for (const QToolButton *b : e->findChildren<QToolButton *>(Qt::FindDirectChildrenOnly))
        if (b->isVisible() && last.right() > b->geometry().left())
            return QStringLiteral("%1: \"%2\" runs under its button").arg(nameOf(e), text);
    return {};
}

// Whether every item of `c` is drawn whole when it is the current one: the box drawn
// at its width and again far wider, the pixels inside its frame, left of its arrow
// (of its right frame where the arrow is hidden), are the same; a letter clipped by
// one pixel differs there.
QString itemCut(QComboBox *c)
{
    QStyleOptionComboBox opt;
    opt.initFrom(c);
    opt.editable = c->isEditable();
    opt.frame = c->hasFrame();
    opt.subControls = QStyle::SC_All;
    const int frame = c->style()->pixelMetric(QStyle::PM_ComboBoxFrameWidth, &opt, c);
    const auto *own = qobject_cast<const TZRComboBase *>(c);
    const bool arrow = !own || own->dropDownButtonShown();
    const int end = arrow ? c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxArrow, c).left()
                          : c->width() - frame;
    const QRect inside(QPoint(frame, frame), QPoint(end - 1, c->height() - 1 - frame));
    const int current = c->currentIndex();
    const QSize size = c->size();
    const int most = c->maximumWidth();
    QString cut;
    {
        const QSignalBlocker quiet(c);   // shown, not chosen: the field keeps its value
        for (int i = 0; i < c->count() && cut.isEmpty(); ++i) {
            c->setCurrentIndex(i);
            const QImage narrow = c->grab().toImage();
            c->setMaximumWidth(QWIDGETSIZE_MAX);
            c->resize(size.width() + 400, size.height());
            const QImage wide = c->grab().toImage();
            c->resize(size);
            c->setMaximumWidth(most);
            for (int y = inside.top(); y <= inside.bottom() && cut.isEmpty(); ++y)
                for (int x = inside.left(); x <= inside.right(); ++x)
                    if (narrow.pixel(x, y) != wide.pixel(x, y)) {
                        cut = QStringLiteral("%1: item \"%2\" is cut (at %3, %4 of %5 x %6)")
                                  .arg(nameOf(c), c->itemText(i)).arg(x).arg(y).arg(size.width()).arg(size.height());
                        break;
                    }
        }
        c->setCurrentIndex(current);
    }
    return cut;
}

QStringList blankFaults(QWidget *window, QWidget *blank)
{
    QStringList faults;
    struct Box {
        const QWidget *w;
        QRect r;
    };
    QList<Box> texts, editors;
    for (QWidget *w : blank->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(window) || w->isWindow())
            continue;
        const QRect r = on(w, blank);
        if (auto *c = qobject_cast<TZRCaption *>(w)) {
            // No window of the program offers to switch an editor off by its caption.
            if (c->CheckBox() && c->CheckBox()->isVisibleTo(window))
                faults << QStringLiteral("caption %1 shows the box that switches its editor off").arg(nameOf(c));
            if (c->Caption().isEmpty() || c->isLaidOut())
                continue;
            const int adv = c->fontMetrics().horizontalAdvance(c->Caption());
            if (adv > r.width())
                faults << QStringLiteral("caption %1: %2 of %3 pixels").arg(nameOf(c)).arg(r.width()).arg(adv);
            // Drawn right-aligned beside the edit, above it left-aligned.
            texts.append({c, c->Anchor() == TZRCaption::AnchorLeft
                                 ? QRect(r.right() - std::min(adv, r.width()) + 1, r.top(), std::min(adv, r.width()),
                                         r.height())
                                 : QRect(r.topLeft(), QSize(std::min(adv, r.width()), r.height()))});
        } else if (auto *l = qobject_cast<QLabel *>(w); l && !l->text().isEmpty() && !l->wordWrap()) {
            // A label of several lines needs its widest line, and each line its height.
            QString shown = l->text();
            if (l->textFormat() == Qt::RichText || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(shown)))
                shown = QTextDocumentFragment::fromHtml(shown).toPlainText();
            const QStringList lines = shown.split(QLatin1Char('\n'));
            int adv = 0;
            for (const QString &line : lines)
                adv = std::max(adv, l->fontMetrics().horizontalAdvance(line));
            const QRect room = l->contentsRect();
            if (adv > room.width())
                faults << QStringLiteral("label %1: %2 of %3 pixels").arg(nameOf(l)).arg(room.width()).arg(adv);
            if (const int high = int(lines.size()) * l->fontMetrics().lineSpacing(); lines.size() > 1 && high > room.height())
                faults << QStringLiteral("label %1: %2 of %3 pixels high").arg(nameOf(l)).arg(room.height()).arg(high);
            const int width = std::min(adv, room.width());
            const int left = l->alignment() & Qt::AlignRight    ? room.right() - width + 1
                             : l->alignment() & Qt::AlignHCenter ? room.left() + (room.width() - width) / 2
                                                                  : room.left();
            texts.append({l, QRect(r.left() + left, r.top(), width, r.height())});
        } else if (auto *l = qobject_cast<QLabel *>(w); l && !l->text().isEmpty() && l->wordWrap()) {
            // A label wrapped on its words: every word within its width, every line
            // it takes within its height.
            const QRect room = l->contentsRect();
            const QFontMetrics fm = l->fontMetrics();
            const QString shown = l->textFormat() == Qt::RichText ? QTextDocumentFragment::fromHtml(l->text()).toPlainText()
                                                                  : l->text();
            for (const QString &word : shown.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
                if (fm.horizontalAdvance(word) > room.width())
                    faults << QStringLiteral("label %1: \"%2\" in %3 pixels").arg(nameOf(l), word).arg(room.width());
            if (const int high = l->heightForWidth(l->width()); high > l->height())
                faults << QStringLiteral("label %1: %2 of %3 pixels high").arg(nameOf(l)).arg(l->height()).arg(high);
            texts.append({l, r});
        } else if (isEditor(w)) {
            editors.append({w, r});
            // A caption is words, never the name of the field the editor shows.
            if (auto *c = dynamic_cast<ZRCaptioned *>(w); c && c->Caption() && !c->dataField().isEmpty()
                && c->Caption()->Caption().trimmed().compare(c->dataField(), Qt::CaseInsensitive) == 0)
                faults << QStringLiteral("%1: its caption is the field name \"%2\"").arg(nameOf(w), c->dataField());
            if (auto *e = qobject_cast<QLineEdit *>(w)) {
                fillWidest(e);
                // A name shown read-only that its card could not give its whole width
                // takes the keyboard to be scrolled (a Tab stop): read, not cut.
                const bool scrolled = e->isReadOnly() && (e->focusPolicy() & Qt::TabFocus)
                                      && !qobject_cast<TZRNumberEditEh *>(e) && !qobject_cast<TZRDateTimeEditEh *>(e);
                if (const QString cut = valueCut(e); !cut.isEmpty() && !scrolled)
                    faults << cut;
            } else if (auto *c = qobject_cast<QComboBox *>(w)) {
                if (const QString cut = itemCut(c); !cut.isEmpty())
                    faults << cut;
            } else if (w->sizeHint().width() > w->width()) {
                faults << QStringLiteral("%1: %2 of %3 pixels").arg(nameOf(w)).arg(w->width()).arg(w->sizeHint().width());
            }
        }
    }
    // Editors the card placed as one column (the same left edge and width in its
    // design) stay one column once laid out for the font: a caption beside another
    // row must not cut some of them short.
    for (const Box &e : editors)
        for (const Box &o : editors) {
            const QRect de = e.w->property("zrDesign").toRect(), dO = o.w->property("zrDesign").toRect();
            if (o.w < e.w && de.isValid() && dO.isValid() && e.w->parentWidget() == o.w->parentWidget()
                && de.left() == dO.left() && de.width() == dO.width()
                && (e.r.left() != o.r.left() || e.r.width() != o.r.width()))
                faults << QStringLiteral("%1 (%2 pixels at %3) and %4 (%5 at %6): one column in the design")
                              .arg(nameOf(e.w)).arg(e.r.width()).arg(e.r.left())
                              .arg(nameOf(o.w)).arg(o.r.width()).arg(o.r.left());
        }
    for (const Box &e : editors) {
        if (!blank->rect().contains(e.r))
            faults << QStringLiteral("%1 stands out of the card").arg(nameOf(e.w));
        QWidget *hit = blank->childAt(e.r.center());
        if (hit != e.w && !e.w->isAncestorOf(hit))
            faults << QStringLiteral("a click on %1 reaches %2").arg(nameOf(e.w), hit ? nameOf(hit) : QStringLiteral("nothing"));
        for (const Box &o : editors)
            if (o.w != e.w && o.w < e.w && o.r.intersects(e.r))
                faults << QStringLiteral("%1 overlaps %2").arg(nameOf(e.w), nameOf(o.w));
    }
    for (const Box &t : texts) {
        if (!blank->rect().contains(t.r))
            faults << QStringLiteral("%1 stands out of the card").arg(nameOf(t.w));
        // A text inside a panel of the card (a list's bar of key labels) is drawn
        // only within that panel.
        for (const QWidget *p = t.w->parentWidget(); p && p != blank; p = p->parentWidget())
            if (!on(p, blank).contains(t.r)) {
                faults << QStringLiteral("%1 cut at the edge of %2").arg(nameOf(t.w), nameOf(p));
                break;
            }
        for (const Box &e : editors)
            if (t.r.intersects(e.r))
                faults << QStringLiteral("%1 runs over %2").arg(nameOf(t.w), nameOf(e.w));
        for (const Box &o : texts)
            if (o.w < t.w && o.r.intersects(t.r))
                faults << QStringLiteral("%1 runs over %2").arg(nameOf(t.w), nameOf(o.w));
    }
    return faults;
}

// The window's push buttons (the bottom panel of a card or dialog): each shows its
// whole caption, inside the window, none over another.
QStringList buttonFaults(QWidget *window)
{
    QStringList faults;
    QList<QPushButton *> shown;
    for (QPushButton *b : window->findChildren<QPushButton *>())
        if (b->isVisibleTo(window) && b->window() == window)
            shown << b;
    for (QPushButton *b : shown) {
        const QRect r(b->mapTo(window, QPoint(0, 0)), b->size());
        if (b->sizeHint().width() > b->width())
            faults << QStringLiteral("button \"%1\": %2 of %3 pixels").arg(b->text()).arg(b->width()).arg(b->sizeHint().width());
        if (!window->rect().contains(r))
            faults << QStringLiteral("button \"%1\" stands out of the window").arg(b->text());
        for (QPushButton *o : shown)
            if (o < b && r.intersects(QRect(o->mapTo(window, QPoint(0, 0)), o->size())))
                faults << QStringLiteral("button \"%1\" overlaps \"%2\"").arg(b->text(), o->text());
    }
    return faults;
}

// The window's grids: every level of every column title fits its column, the upper
// ones their bands.
QStringList gridFaults(QWidget *window)
{
    QStringList faults;
    for (DBGrid *g : window->findChildren<DBGrid *>())
        if (g->isVisibleTo(window) && g->header() && !g->header()->isHidden())
            faults += titleFaults(g);
    return faults;
}

} // namespace

const QList<LayoutFont> &layoutFonts()
{
    static const QList<LayoutFont> fonts = {{"sans 11 px", "DejaVu Sans", 11, false},
                                            {"sans 12 px", "DejaVu Sans", 12, false},
                                            {"sans 16 px bold", "DejaVu Sans", 16, true},
                                            {"mono 13 px", "DejaVu Sans Mono", 13, false},
                                            {"serif 9 px", "DejaVu Serif", 9, false}};
    return fonts;
}

void useFont(const LayoutFont *font)
{
    static const QFont original = QApplication::font();
    if (!font) {
        SetZRFonts(QFont(), QFont());
        QApplication::setFont(original);
        return;
    }
    QFont f(QString::fromLatin1(font->family));
    f.setPixelSize(font->pixels);
    f.setBold(font->bold);
    SetZRFonts(f, f);
    QApplication::setFont(f);
}

QStringList titleFaults(DBGrid *grid)
{
    QStringList faults;
    GridHeader *h = grid->header();
    const QFontMetrics fm(h->font());
    const int margin = h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
    const QList<DBGrid::Column> vis = grid->visibleColumns();
    for (int c = 0; c < vis.size(); ++c) {
        const QStringList levels = GridHeader::splitTitle(vis[c].title).all;
        for (int level = 0; level < levels.size(); ++level) {
            const QRect r = h->bandRect(c, level);
            const QStringList lines = h->lines(c, level);
            const QString where = QStringLiteral("grid %1: title \"%2\"").arg(grid->objectName(), levels[level]);
            if (lines.join(QLatin1Char(' ')).simplified() != levels[level].simplified())
                faults << QStringLiteral("%1 drawn as \"%2\"").arg(where, lines.join(QLatin1Char('/')));
            // An empty title (a column that only fills a page out) needs no room.
            for (const QString &line : lines)
                if (!line.isEmpty() && fm.horizontalAdvance(line) > r.width() - 2 * margin)
                    faults << QStringLiteral("%1: \"%2\" in %3 pixels").arg(where, line).arg(r.width());
            // The lines as the text is drawn: what they take beyond the first line
            // must fit below a line of the font's height.
            const QRect room(0, 0, r.width(), 1 << 16);
            const int tall = fm.height() + fm.boundingRect(room, Qt::AlignCenter, lines.join(QLatin1Char('\n'))).height()
                - fm.boundingRect(room, Qt::AlignCenter, lines.value(0)).height();
            if (tall > r.height() - 2 * margin)
                faults << QStringLiteral("%1: %2 lines in %3 pixels high").arg(where).arg(lines.size()).arg(r.height());
        }
    }
    return faults;
}

// A grid's cells in view: each value whole in its column (a wrapped one within its
// row's height too), asked of the grid's own delegate as the view would ask it.
namespace {

// The pixels `grid` could still give a column whose value it cuts: what its columns
// leave empty at the right and what its fillers hold (in a list fitted to its width,
// its fixed columns beyond their values and their titles' longest words: elsewhere a
// titled column keeps the width given); for a figure (an amount, a date, a code, a count) also
// what its names hold beyond their least width, since names give way to figures.
bool hasPages(DBGrid *grid);
bool onSeveralPages(DBGrid *grid, const DBGrid::Column &c);
bool isFiller(const DBGrid::Column &c);

int roomToGive(DBGrid *grid, bool forFigure)
{
    // A list that scrolls sideways has room beyond its view for every figure: one cut
    // there shows nothing more of the other columns.
    if (forFigure && grid->horizontalScrollBar()->maximum() > 0)
        return INT_MAX / 2;
    const QList<DBGrid::Column> vis = grid->visibleColumns();
    int used = 0;
    QList<int> slack(vis.size(), 0);
    for (int col = 0; col < vis.size(); ++col) {
        if (grid->isColumnHidden(col))
            continue;
        used += grid->columnWidth(col);
        if (vis[col].width <= 0) {
            if (forFigure)
                slack[col] = std::max(0, grid->columnWidth(col) - grid->freeMinimum(vis[col]));
            continue;
        }
        // A column shown on more than one page of a list of pages keeps its width on
        // each.
        if (onSeveralPages(grid, vis[col]))
            continue;
        // A titled column given a width keeps it, in a list not fitted to its width.
        if (!grid->fitsToWidth() && !isFiller(vis[col]))
            continue;
        const int need = std::max({grid->titleMinimum(vis[col]), grid->heldValues(vis[col]), grid->typedFigures(vis[col])});
        slack[col] = std::max(0, grid->columnWidth(col) - need);
    }
    // An upper title's longest word holds its band's columns that wide together: they
    // give no more than the band has beyond it.
    GridHeader *h = grid->header();
    const int pad = 2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h) + 2;
    for (int level = 0; level + 1 < h->depth(); ++level)
        for (int col = 0; col < vis.size(); ++col) {
            const QStringList levels = GridHeader::splitTitle(vis[col].title).all;
            const auto [first, last] = h->band(col, level);
            if (levels.size() <= level + 1 || first != col)
                continue;
            int have = 0, give = 0;
            for (int j = first; j <= last && j < vis.size(); ++j) {
                have += grid->columnWidth(j);
                give += slack[j];
            }
            int over = give - std::max(0, have - GridHeader::longestWord(h->fontMetrics(), levels[level]) - pad);
            for (int j = std::min<int>(last, int(vis.size()) - 1); j >= first && over > 0; --j) {
                const int less = std::min(over, slack[j]);
                slack[j] -= less;
                over -= less;
            }
        }
    int spare = grid->horizontalScrollBar()->maximum() == 0 ? std::max(0, grid->viewport()->width() - used) : 0;
    for (int s : slack)
        spare += s;
    return spare;
}

// The room a cell's value needs, laid out as the view lays it out in its cell's width.
QSize cellNeed(DBGrid *grid, int row, int col, bool wrap)
{
    QStyleOptionViewItem opt;
    opt.initFrom(grid->viewport());
    opt.font = grid->font();
    opt.fontMetrics = grid->fontMetrics();
    opt.widget = grid;
    opt.rect = QRect(0, 0, grid->columnWidth(col), grid->rowHeight(row));
    opt.decorationPosition = QStyleOptionViewItem::Left;
    if (wrap)
        opt.features |= QStyleOptionViewItem::WrapText;
    const QModelIndex index = grid->model()->index(row, col);
    return grid->itemDelegateForIndex(index)->sizeHint(opt, index);
}

} // namespace

QStringList cellFaults(DBGrid *grid)
{
    QStringList faults;
    QAbstractItemModel *m = grid->model();
    if (!m || m->rowCount() == 0)
        return faults;
    const int first = std::max(0, grid->rowAt(0));
    int last = grid->rowAt(grid->viewport()->height() - 1);
    if (last < 0)
        last = m->rowCount() - 1;
    const QList<DBGrid::Column> vis = grid->visibleColumns();
    const int forName = roomToGive(grid, false), forFigure = roomToGive(grid, true);
    const int line = grid->showGrid() ? 1 : 0;
    // A free column's names are cut with reason while the room the grid could give
    // would still cut one of them: the fixed columns then keep their widths.
    QList<bool> cutAnyway(vis.size(), false);
    for (int col = 0; col < vis.size() && col < m->columnCount(); ++col)
        if (vis[col].width <= 0 && !vis[col].wrap && !grid->isColumnHidden(col))
            for (int row = 0; row < m->rowCount() && !cutAnyway[col]; ++row)
                cutAnyway[col] = cellNeed(grid, row, col, false).width() + line > grid->columnWidth(col) + forName;
    for (int row = first; row <= last; ++row)
        for (int col = 0; col < m->columnCount() && col < vis.size(); ++col) {
            if (grid->isColumnHidden(col) || grid->columnWidth(col) <= 0)
                continue;
            const QString text = grid->cellText(row, col);
            if (text.trimmed().isEmpty())
                continue;
            const QSize need = cellNeed(grid, row, col, grid->wordWrap());
            // A figure on one line is cut with an ellipsis only where the grid has no
            // room left to give its column, a name only where that room would not
            // show it whole either, or would still cut another name of its column
            // (the other columns then keep the widths they were given); a wrapped
            // value must hold every line.
            // A figure is never cut: where the figures alone are wider than the view,
            // the list scrolls sideways.
            const bool figure = grid->isFigureColumn(vis[col]);
            const int spare = figure ? forFigure : forName;
            // (The grid line takes a pixel of the cell: a name needs it too to be whole.)
            const bool cut = vis[col].wrap ? need.width() > grid->columnWidth(col) || need.height() > grid->rowHeight(row)
                             : figure      ? need.width() > grid->columnWidth(col)
                                           : need.width() > grid->columnWidth(col) && !cutAnyway[col]
                                                 && need.width() + line <= grid->columnWidth(col) + spare;
            if (cut)
                faults << QStringLiteral("grid %1: \"%2\" cut in column \"%3\" (needs %4 x %5 pixels, has %6 x %7, "
                                         "%8 to give)")
                              .arg(grid->objectName(), text, vis[col].title)
                              .arg(need.width()).arg(need.height())
                              .arg(grid->columnWidth(col)).arg(grid->rowHeight(row)).arg(spare);
        }
    return faults + givenWidthFaults(grid);
}

QStringList figureFaults(DBGrid *grid)
{
    QStringList faults;
    if (!grid->model())
        return faults;
    const QList<DBGrid::Column> vis = grid->visibleColumns();
    for (int col = 0; col < vis.size(); ++col) {
        if (grid->isColumnHidden(col) || !grid->isFigureColumn(vis[col]))
            continue;
        const QString widest = grid->widestFigure(vis[col]);
        if (widest.isEmpty())
            continue;
        // The cell as the view draws it with that value in it.
        QStyleOptionViewItem opt;
        opt.initFrom(grid->viewport());
        opt.font = grid->font();
        opt.fontMetrics = grid->fontMetrics();
        opt.widget = grid;
        opt.features = QStyleOptionViewItem::HasDisplay;
        opt.text = widest;
        opt.displayAlignment = vis[col].alignment;
        const int need = grid->style()->sizeFromContents(QStyle::CT_ItemViewItem, &opt, QSize(), grid).width();
        if (need > grid->columnWidth(col))
            faults << QStringLiteral("grid %1: \"%2\", the widest value of its field, cut in column \"%3\" (needs %4 "
                                     "pixels, has %5)")
                          .arg(grid->objectName(), widest, vis[col].title)
                          .arg(need)
                          .arg(grid->columnWidth(col));
    }
    return faults;
}

namespace {

// A column that only fills a page out: no field, no title of its own.
bool isFiller(const DBGrid::Column &c)
{
    return c.field.isEmpty() && GridHeader::splitTitle(c.title).lower.trimmed().isEmpty();
}

bool hasPages(DBGrid *grid)
{
    const QList<DBGrid::Column> &all = std::as_const(*grid).columns();
    return std::any_of(all.cbegin(), all.cend(), [](const DBGrid::Column &c) { return c.tag > 1; });
}

// In a list of pages, a column shown on more than one page: with every page (page 0),
// or its field under its title on another page as well.
bool onSeveralPages(DBGrid *grid, const DBGrid::Column &c)
{
    if (!hasPages(grid))
        return false;
    const QList<DBGrid::Column> &all = std::as_const(*grid).columns();
    return c.tag == 0
        || (!c.field.isEmpty() && std::any_of(all.cbegin(), all.cend(), [&c](const DBGrid::Column &o) {
               return o.tag > 0 && o.tag != c.tag && o.field == c.field && o.title == c.title;
           }));
}

} // namespace

QStringList givenWidthFaults(DBGrid *grid)
{
    QStringList faults;
    if (!grid->model())
        return faults;
    const QList<DBGrid::Column> vis = grid->visibleColumns();
    const bool paged = hasPages(grid);
    const auto name = [&](int col) { return vis[col].title.isEmpty() ? vis[col].field : vis[col].title; };
    const auto fault = [&](int col, const QString &what) {
        faults << QStringLiteral("grid %1: column \"%2\" %3").arg(grid->objectName(), name(col), what);
    };
    // The fixed columns narrower than given, and by how much together.
    QList<int> narrowed;
    int narrowing = 0;
    for (int col = 0; col < vis.size(); ++col) {
        if (vis[col].width <= 0 || grid->isColumnHidden(col))
            continue;
        const int given = grid->fittedWidth(vis[col]), has = grid->columnWidth(col);
        if (has >= given - 1)
            continue;
        narrowed << col;
        narrowing += given - has;
    }
    const bool anyFree = std::any_of(vis.cbegin(), vis.cend(), [](const DBGrid::Column &c) { return c.width <= 0; });
    // A filler wider than given while a free column could take its room or another
    // column is narrower than given.
    for (int col = 0; col < vis.size(); ++col)
        if (vis[col].width > 0 && isFiller(vis[col]) && !grid->isColumnHidden(col)
            && grid->columnWidth(col) > grid->fittedWidth(vis[col]) + 1 && (anyFree || !narrowed.isEmpty()))
            fault(col, QStringLiteral("(a filler) %1 pixels wide, given %2, while %3")
                           .arg(grid->columnWidth(col)).arg(grid->fittedWidth(vis[col]))
                           .arg(narrowed.isEmpty() ? QStringLiteral("a free column takes the room")
                                                   : QStringLiteral("\"%1\" is narrower than given").arg(name(narrowed.first()))));
    if (narrowed.isEmpty())
        return faults;
    // Where the room a narrowed column gave went: to nothing, or to a free column that
    // cuts its names all the same or shows more than them.
    QString wasted;
    if (const int empty = emptyAtRight(grid); empty > 2 && grid->horizontalScrollBar()->maximum() == 0)
        wasted = QStringLiteral("%1 pixels empty at the right").arg(empty);
    for (int col = 0; col < vis.size() && wasted.isEmpty(); ++col) {
        if (vis[col].width > 0 || grid->isColumnHidden(col))
            continue;
        // The widest of its values it shows whole, and whether one of them needs the
        // room the narrowed columns gave (a name cut all the same needs none of it).
        const int has = grid->columnWidth(col), without = has - narrowing;
        int whole = grid->freeMinimum(vis[col]);
        bool gains = whole > without;
        QString cut;
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            if (const int need = cellNeed(grid, row, col, false).width(); need <= has) {
                whole = std::max(whole, need);
                gains = gains || need > without;
            } else if (cut.isEmpty()) {
                cut = grid->cellText(row, col);
            }
        // (The grid keeps a few pixels of margin beyond what the cell draws.)
        if (has > whole + 4)
            wasted = QStringLiteral("\"%1\" %2 pixels wide for values shown whole in %3").arg(vis[col].title).arg(has).arg(whole);
        else if (!gains && !grid->fitsToWidth())
            wasted = QStringLiteral("\"%1\" shows no value whole for the %2 pixels").arg(vis[col].title).arg(narrowing);
        // Beyond its least width (which the fixed columns give however they must), a
        // free column that still cuts a value gained nothing by the narrowing.
        else if (!cut.isEmpty() && !grid->fitsToWidth() && has > grid->freeMinimum(vis[col]) + 4)
            wasted = QStringLiteral("\"%1\" cuts \"%2\" all the same").arg(vis[col].title, cut);
    }
    for (int col : std::as_const(narrowed)) {
        const int given = grid->fittedWidth(vis[col]), has = grid->columnWidth(col);
        const QString of = QStringLiteral("%1 of its %2 pixels").arg(has).arg(given);
        if (!wasted.isEmpty())
            fault(col, QStringLiteral("%1 while %2").arg(of, wasted));
        else if (vis[col].keepWidth)
            fault(col, QStringLiteral("%1, though it keeps its width").arg(of));
        else if (paged && vis[col].tag == 0)
            fault(col, QStringLiteral("%1 on page %2, though shown with every page").arg(of).arg(grid->tag()));
        else if (onSeveralPages(grid, vis[col]))
            fault(col, QStringLiteral("%1 on page %2, though shown on other pages too").arg(of).arg(grid->tag()));
        else if (grid->fitsToWidth() && has + 1 < grid->typedFigures(vis[col]))
            fault(col, QStringLiteral("%1, below the widest figure of its type (%2)").arg(of).arg(grid->typedFigures(vis[col])));
        else if (grid->fitsToWidth())
            continue;
        else if (!anyFree)
            fault(col, QStringLiteral("%1 in a list without a free column").arg(of));
        else if (!isFiller(vis[col]))
            fault(col, QStringLiteral("%1: a column given a width keeps it").arg(of));
    }
    return faults;
}

QStringList pageWidthFaults(DBGrid *grid, QHash<QString, int> &widths)
{
    QStringList faults;
    const QList<DBGrid::Column> vis = grid->visibleColumns();
    if (!hasPages(grid))
        return faults;
    for (int col = 0; col < vis.size(); ++col) {
        if (!onSeveralPages(grid, vis[col]) || vis[col].width <= 0 || grid->isColumnHidden(col))
            continue;
        const QString key = vis[col].field + QLatin1Char('|') + vis[col].title;
        const auto it = widths.constFind(key);
        if (it == widths.cend())
            widths.insert(key, grid->columnWidth(col));
        else if (*it != grid->columnWidth(col))
            faults << QStringLiteral("grid %1: column \"%2\" %3 pixels on page %4, %5 on an earlier page")
                          .arg(grid->objectName(), vis[col].title.isEmpty() ? vis[col].field : vis[col].title)
                          .arg(grid->columnWidth(col)).arg(grid->tag()).arg(*it);
    }
    return faults;
}

int highlightedPixels(DBGrid *grid)
{
    const QImage img = grid->viewport()->grab().toImage();
    const QRgb active = grid->palette().color(QPalette::Active, QPalette::Highlight).rgb();
    const QRgb inactive = grid->palette().color(QPalette::Inactive, QPalette::Highlight).rgb();
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += img.pixel(x, y) == active || img.pixel(x, y) == inactive ? 1 : 0;
    return n;
}

int emptyAtRight(DBGrid *grid)
{
    int used = 0;
    for (int c = 0; grid->model() && c < grid->model()->columnCount(); ++c)
        if (!grid->isColumnHidden(c))
            used += grid->columnWidth(c);
    return grid->viewport()->width() - used;
}

QStringList lineFaults(DBGrid *grid)
{
    QStringList faults;
    QAbstractItemModel *m = grid->model();
    if (!m || m->rowCount() == 0)
        return faults;
    const QList<DBGrid::Column> vis = grid->visibleColumns();
    const int line = grid->fontMetrics().height();
    for (int row = 0; row < m->rowCount(); ++row) {
        if (grid->isRowHidden(row))
            continue;
        for (int col = 0; col < vis.size(); ++col) {
            const QString text = grid->cellText(row, col);
            if (grid->isColumnHidden(col) || text.trimmed().isEmpty())
                continue;
            const QSize need = cellNeed(grid, row, col, vis[col].wrap && grid->wordWrap());
            if (need.height() >= 2 * line)
                faults << QStringLiteral("grid %1: \"%2\" on more than one line in column \"%3\"")
                              .arg(grid->objectName(), text, vis[col].title);
        }
    }
    return faults + cellFaults(grid);
}

namespace {

QStringList labelFaults(const QLabel *l)
{
    QStringList faults;
    const QRect room = l->contentsRect();
    const QFontMetrics fm = l->fontMetrics();
    QString shown = l->text();
    if (l->textFormat() == Qt::RichText || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(shown)))
        shown = QTextDocumentFragment::fromHtml(shown).toPlainText();
    if (l->wordWrap()) {
        // Each run the label cannot break (it breaks at blanks, zero-width spaces and
        // after a hyphen before a letter) within its width.
        QTextLayout layout(shown, l->font());
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(0);
            if (line.naturalTextWidth() > room.width())
                faults << QStringLiteral("label %1: \"%2\" in %3 pixels")
                              .arg(nameOf(l), shown.mid(line.textStart(), line.textLength()).trimmed())
                              .arg(room.width());
        }
        layout.endLayout();
        if (const int high = l->heightForWidth(l->width()); high > l->height())
            faults << QStringLiteral("label %1: %2 of %3 pixels high").arg(nameOf(l)).arg(l->height()).arg(high);
    } else {
        for (const QString &line : shown.split(QLatin1Char('\n')))
            if (fm.horizontalAdvance(line) > room.width())
                faults << QStringLiteral("label %1: \"%2\" in %3 pixels").arg(nameOf(l), line).arg(room.width());
    }
    return faults;
}

} // namespace

namespace {
// The colour most of the field of list box `box` is drawn in (its frame, arrow and
// text aside).
QColor drawnFieldColour(QComboBox *box)
{
    QStyleOptionComboBox opt;
    opt.initFrom(box);
    opt.editable = box->isEditable();
    opt.subControls = QStyle::SC_All;
    const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, box);
    const QImage img = box->grab().toImage();
    QHash<QRgb, int> seen;
    for (int y = field.top(); y <= field.bottom(); ++y)
        for (int x = field.left(); x <= field.right(); ++x)
            if (img.rect().contains(x, y))
                ++seen[img.pixel(x, y)];
    QRgb most = 0;
    int count = -1;
    for (auto i = seen.cbegin(); i != seen.cend(); ++i)
        if (i.value() > count) {
            most = i.key();
            count = i.value();
        }
    return QColor::fromRgb(most);
}
}

QStringList gridFocusFaults(QWidget *window)
{
    QStringList faults;
    for (DBGrid *g : window->findChildren<DBGrid *>())
        for (QAction *a : ActionsTiedToGrid(g)) {
            const bool locked = tagOf(a) == 1;
            if (!g->hasFocus() && a->isEnabled())
                faults << QStringLiteral("\"%1\" (%2) lit while the list has no keyboard (%3 has it)")
                              .arg(a->text(), a->shortcut().toString(),
                                   QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QStringLiteral("none"));
            if (g->hasFocus() && !a->isEnabled() && !locked)
                faults << QStringLiteral("\"%1\" (%2) off while the list has the keyboard").arg(a->text(), a->shortcut().toString());
        }
    return faults;
}

QStringList typingLookFaults(QWidget *blank)
{
    QStringList faults;
    const QColor grey = ReadOnlyColor();
    for (QWidget *w : blank->findChildren<QWidget *>()) {
        auto *c = dynamic_cast<ZRCaptioned *>(w);
        if (!c || !w->isVisibleTo(blank))
            continue;
        const Field *f = c->DataLink()->field();
        const bool takes = w->isEnabled() && !c->isReadOnlyEdit() && !(f && (f->isCalculated() || f->readOnly));
        bool picker = false;
        for (const QAction *b : c->EditButtons)
            picker = picker || (b->isEnabled() && b->isVisible());
        auto *box = qobject_cast<TZRComboBoxEh *>(w);
        if (box)
            picker = picker || (box->DropDownButton()->isEnabled() && w->isEnabled());
        const QColor shown = box && w->isEnabled()
                                 ? drawnFieldColour(box)
                                 : w->palette().color(w->isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Base);
        const QString name = w->objectName() + (f ? QStringLiteral(" (%1)").arg(f->name()) : QString());
        if (!takes && shown != grey)
            faults << QStringLiteral("%1 takes no typing but is shown in %2").arg(name, shown.name());
        if (takes && !box && shown != QColor(Qt::white))
            faults << QStringLiteral("%1 takes typing but is shown in %2").arg(name, shown.name());
        if (takes && box && w->palette().color(QPalette::Base) != QColor(Qt::white))
            faults << QStringLiteral("%1 takes a choice but its field is %2").arg(name, w->palette().color(QPalette::Base).name());
        const bool tabStop = w->isEnabled() && (w->focusPolicy() & Qt::TabFocus);
        // A read-only text its editor cuts is a Tab stop to be scrolled and read whole.
        auto *line = qobject_cast<QLineEdit *>(w);
        const bool cut = line && line->isReadOnly()
                         && line->fontMetrics().horizontalAdvance(line->text()) > line->contentsRect().width() - 4;
        if (!takes && !picker && tabStop && !cut)
            faults << QStringLiteral("Tab stops in %1, which takes no typing").arg(name);
        if (takes && !tabStop)
            faults << QStringLiteral("Tab passes %1, which takes typing").arg(name);
        if (box && !takes && !picker && w->isEnabled() && (w->focusPolicy() & Qt::ClickFocus))
            faults << QStringLiteral("a click gives %1 the keyboard, which takes no choice").arg(name);
    }
    return faults;
}

QStringList messagePlaceFaults(QWidget *message, QWidget *window)
{
    QStringList faults;
    if (message->parentWidget() != window)
        faults << QStringLiteral("message \"%1\" belongs to %2, not to %3")
                      .arg(message->windowTitle(), message->parentWidget() ? nameOf(message->parentWidget()) : QStringLiteral("no window"),
                           nameOf(window));
    const QPoint centre = message->geometry().center();
    const QPoint over = QRect(window->mapToGlobal(QPoint(0, 0)), window->size()).center();
    const QRect area = message->screen()->availableGeometry();
    QRect centred = message->frameGeometry();
    centred.moveCenter(over + (centred.center() - centre));
    const bool xFits = centred.left() >= area.left() && centred.right() <= area.right();
    const bool yFits = centred.top() >= area.top() && centred.bottom() <= area.bottom();
    const QRect frame = message->frameGeometry();
    if ((xFits && std::abs(centre.x() - over.x()) > 3) || (yFits && std::abs(centre.y() - over.y()) > 3)
        || (!xFits && (frame.left() < area.left() || frame.right() > area.right()))
        || (!yFits && (frame.top() < area.top() || frame.bottom() > area.bottom())))
        faults << QStringLiteral("message centred at %1,%2; %3 at %4,%5")
                      .arg(centre.x()).arg(centre.y()).arg(nameOf(window)).arg(over.x()).arg(over.y());
    return faults;
}

QStringList refusalPlaceFaults(QWidget *card, QWidget *below, const QString &text)
{
    const auto centre = [](QWidget *w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()).center(); };
    QStringList faults;
    if (centre(card) == centre(below) || centre(card) == card->screen()->geometry().center())
        faults << QStringLiteral("%1 stands where any message would pass").arg(nameOf(card));
    QStringList shown{QStringLiteral("no message")};
    when<Tzr_dlg>([&](Tzr_dlg *m) {
        shown = messagePlaceFaults(m, card);
        if (m->Text2 != text)
            shown << QStringLiteral("the message says \"%1\", not \"%2\"").arg(m->Text2, text);
        key(m, Qt::Key_Escape);
    });
    key(card, Qt::Key_Return, Qt::ControlModifier);
    faults += shown;
    if (!card->isVisible())
        faults << QStringLiteral("%1 closed").arg(nameOf(card));
    return faults;
}

QStringList widthFaults(QWidget *window, const QRect &mainFrame)
{
    // The window's edges: what the window system gives, where it has given them.
    const int outer = window->frameGeometry().width() > window->width() ? window->frameGeometry().width()
                                                                         : window->width() + 8;
    if (outer > mainFrame.width())
        return {QStringLiteral("window %1: %2 pixels wide, the main window %3")
                    .arg(nameOf(window)).arg(outer).arg(mainFrame.width())};
    return {};
}

QStringList shownWholeFaults(QWidget *window, const QRect &mainFrame)
{
    QStringList faults = widthFaults(window, mainFrame);
    for (QScrollArea *a : window->findChildren<QScrollArea *>())
        if (a->isVisibleTo(window) && a->horizontalScrollBar()->isVisibleTo(window))
            faults << QStringLiteral("%1 scrolls sideways").arg(nameOf(a));
    for (QLabel *l : window->findChildren<QLabel *>())
        if (l->isVisibleTo(window) && !l->text().isEmpty() && l->window() == window)
            faults += labelFaults(l);
    for (DBGrid *g : window->findChildren<DBGrid *>()) {
        if (!g->isVisibleTo(window))
            continue;
        if (g->horizontalScrollBar()->value() > 0) {
            const int hidden = g->columnAt(0) > 0 ? g->columnAt(0) : 0;
            faults << QStringLiteral("grid %1 opened scrolled sideways: \"%2\" out of sight")
                          .arg(g->objectName(), g->visibleColumns().value(std::max(0, hidden - 1)).title);
        }
        faults += cellFaults(g);
    }
    return faults;
}

QStringList toolBarFaults(QWidget *window)
{
    QStringList faults;
    for (QToolBar *bar : window->findChildren<QToolBar *>()) {
        // The bar shows its extension button only while commands run past its end.
        const auto *more = bar->findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button"));
        if (!bar->isVisibleTo(window) || bar->window() != window || !more || !more->isVisibleTo(bar))
            continue;
        QStringList hidden;
        for (QAction *a : bar->actions()) {
            QWidget *b = bar->widgetForAction(a);
            if (a->isVisible() && !a->isSeparator() && b && !b->isVisibleTo(bar))
                hidden << (a->text().isEmpty() ? b->objectName() : a->text());
        }
        if (!hidden.isEmpty())
            faults << QStringLiteral("tool bar %1 (%2 pixels) hides %3").arg(nameOf(bar)).arg(bar->width())
                          .arg(hidden.join(QStringLiteral(", ")));
    }
    return faults;
}

QStringList fileNameFaults(const QLabel *label, const QStringList &names)
{
    QStringList faults;
    if (!label->isVisible())
        return {QStringLiteral("label %1 not shown").arg(nameOf(label))};
    if (label->text().split(QLatin1Char('\n')) != names)
        faults << QStringLiteral("label %1 shows \"%2\" for \"%3\"")
                      .arg(nameOf(label), label->text(), names.join(QLatin1Char('\n')));
    for (const QString &n : names)
        if (label->fontMetrics().horizontalAdvance(n) > label->contentsRect().width())
            faults << QStringLiteral("label %1: \"%2\" in %3 pixels").arg(nameOf(label), n).arg(label->contentsRect().width());
    return faults;
}

QStringList layoutFaults(QWidget *window, QWidget *blank)
{
    return blankFaults(window, blank) + buttonFaults(window) + gridFaults(window);
}

Ink inkIn(const QImage &img, const QRect &in)
{
    const QRect r = in.intersected(img.rect());
    int lightest = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            lightest = std::max(lightest, qGray(img.pixel(x, y)));
    Ink ink;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const int g = qGray(img.pixel(x, y));
            ink.darkest = std::min(ink.darkest, g);
            if (g < lightest - 60) {
                ink.left = ink.left < 0 ? x - r.left() : std::min(ink.left, x - r.left());
                ink.right = std::max(ink.right, x - r.left());
            }
        }
    return ink;
}

bool drawnInBlue(QWidget *w)
{
    const QImage img = w->grab().toImage();
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            if (c.blue() > 150 && c.red() < 100 && c.green() < 100)
                return true;
        }
    return false;
}

}
