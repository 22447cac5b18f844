/*
 * Lays prepared pages out in a column, paints them from a small image cache and works out which
 * page is current as the view scrolls, zooms or resizes. A change of pages or zoom drops the
 * cached images, settles the zoom and then rebuilds the rectangles, in that order, as the
 * rectangles depend on the zoom. The current page is derived from the scroll position;
 * m_lastCurrent holds the number last announced, so that it is not sent twice. The thumbnail list
 * listens to the preview's signals and answers with setCurrentPage.
 */
#include "platform/report/previewwidget.h"

#include "platform/report/render.h"

#include <QIcon>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QSignalBlocker>

namespace report {

namespace {
constexpr int Gap = 10;                     // pixels around and between pages
constexpr int CacheLimit = 8;
} // namespace

PreviewWidget::PreviewWidget(QWidget *parent) : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setSingleStep(20);
}

void PreviewWidget::setPages(const QVector<PreparedPage> *pages)
{
    m_pages = pages;
    refresh();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
}

void PreviewWidget::refresh()
{
    // Listeners hear of the change before the new layout exists, so currentPage() still answers
    // from the old rectangles here. A page number that differs afterwards is announced at the end.
    emit pagesChanged();
    m_cache.clear();
    applyMode();
    layoutPages();
    viewport()->update();
    const int cur = currentPage();
    if (cur != m_lastCurrent) {
        m_lastCurrent = cur;
        emit currentPageChanged(cur);
    }
}

int PreviewWidget::pageCount() const
{
    return m_pages ? int(m_pages->size()) : 0;
}

double PreviewWidget::pixelsPerMm() const
{
    return logicalDpiX() / 25.4 * m_zoom;
}

void PreviewWidget::setZoom(double z)
{
    // Set before the early return: even an unchanged zoom ends the fitted mode, and a later resize
    // keeps it.
    m_mode = ZoomMode::AsSet;
    z = qMax(MinZoom, z);
    if (qFuzzyCompare(z, m_zoom))
        return;
    // Read before the layout changes: at the new zoom the same scroll position may fall on another
    // page.
    const int cur = currentPage();
    m_zoom = z;
    m_cache.clear();
    layoutPages();
    setCurrentPage(cur);
    viewport()->update();
}

void PreviewWidget::setZoomMode(ZoomMode m)
{
    m_mode = m;
    const int cur = currentPage();
    m_cache.clear();
    applyMode();
    layoutPages();
    setCurrentPage(cur);
    viewport()->update();
}

void PreviewWidget::zoomToPageWidth()
{
    setZoomMode(ZoomMode::PageWidth);
}

void PreviewWidget::zoomToWholePage()
{
    setZoomMode(ZoomMode::WholePage);
}

void PreviewWidget::applyMode()
{
    if (m_mode == ZoomMode::AsSet || pageCount() == 0)
        return;
    double w = 0, h = 0;
    for (const PreparedPage &p : *m_pages) {
        w = qMax(w, p.width);
        h = qMax(h, p.height);
    }
    const double base = logicalDpiX() / 25.4;
    // The widest and the tallest page decide, so the other pages fit too. Room for the vertical
    // bar is kept whether or not it shows. At 96 dpi, with a 210 mm page, a view of 834 pixels and
    // a bar of 20, this is 794 / 793.7, about 1.0.
    const double zw = (viewport()->width() - 2 * Gap - verticalScrollBar()->sizeHint().width()) / (w * base);
    const double zh = (viewport()->height() - 2 * Gap) / (h * base);
    m_zoom = qMax(MinZoom, m_mode == ZoomMode::PageWidth ? zw : qMin(zw, zh));
}

void PreviewWidget::layoutPages()
{
    m_rects.clear();
    const double k = pixelsPerMm();
    int y = Gap, maxW = 0;
    for (int i = 0; i < pageCount(); ++i) {
        // At 96 dpi and zoom 1 two pages of 297 mm are 1123 pixels high each: their tops lie at 10
        // and 1143, and the content ends at 2276.
        const QSize s(qRound((*m_pages)[i].width * k), qRound((*m_pages)[i].height * k));
        m_rects.append(QRect(QPoint(Gap, y), s));
        y += s.height() + Gap;
        maxW = qMax(maxW, s.width());
    }
    m_content = QSize(maxW + 2 * Gap, y);
    // Centre narrower pages.
    for (QRect &r : m_rects)
        r.moveLeft((m_content.width() - r.width()) / 2);
    horizontalScrollBar()->setRange(0, qMax(0, m_content.width() - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    verticalScrollBar()->setRange(0, qMax(0, m_content.height() - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
}

QRect PreviewWidget::pageRect(int index) const
{
    return m_rects.value(index);
}

int PreviewWidget::currentPage() const
{
    if (m_rects.isEmpty())
        return 0;
    // The page under the upper third of the view.
    const int y = verticalScrollBar()->value() + viewport()->height() / 3;
    // The gap below a page counts with that page. With page 1 covering 10 to 1132 and a view 900
    // high, page 2 takes over at scroll value 842, where y is 1142.
    for (int i = 0; i < m_rects.size(); ++i)
        if (y < m_rects[i].bottom() + Gap)
            return i + 1;
    return int(m_rects.size());
}

void PreviewWidget::setCurrentPage(int page)
{
    if (m_rects.isEmpty())
        return;
    // Clamped, so nextPage() on the last page and priorPage() on the first ask for the page they
    // are on.
    page = qBound(1, page, int(m_rects.size()));
    verticalScrollBar()->setValue(m_rects[page - 1].top() - Gap);
    // The bar may stop short at the end: the last page still counts as current.
    if (currentPage() != page && page == int(m_rects.size()))
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    // Moving the bar may have announced the page already through scrollContentsBy; m_lastCurrent
    // then matches and nothing is sent again.
    const int cur = currentPage();
    if (cur != m_lastCurrent) {
        m_lastCurrent = cur;
        emit currentPageChanged(cur);
    }
}

void PreviewWidget::scrollBy(int dx, int dy)
{
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() + dx);
    verticalScrollBar()->setValue(verticalScrollBar()->value() + dy);
}

// The reference points into the cache and holds only until the next call, which may clear or grow
// it.
const QImage &PreviewWidget::pageImage(int index)
{
    auto it = m_cache.find(index);
    if (it == m_cache.end()) {
        if (m_cache.size() >= CacheLimit)
            m_cache.clear();
        it = m_cache.insert(index, renderPage((*m_pages)[index], logicalDpiX() * m_zoom));
    }
    return *it;
}

void PreviewWidget::paintEvent(QPaintEvent *)
{
    QPainter p(viewport());
    const QPoint off(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const QRect view(off, viewport()->size());
    for (int i = 0; i < m_rects.size(); ++i) {
        if (!m_rects[i].intersects(view))
            continue;
        const QRect target = m_rects[i].translated(-off);
        p.fillRect(target.translated(3, 3), Qt::black);
        p.drawImage(target, pageImage(i));
    }
}

void PreviewWidget::resizeEvent(QResizeEvent *e)
{
    QAbstractScrollArea::resizeEvent(e);
    // Under AsSet a resize leaves the zoom alone and the images stay valid; in a fitted mode
    // applyMode is about to compute it anew.
    if (m_mode != ZoomMode::AsSet)
        m_cache.clear();
    applyMode();
    layoutPages();
}

void PreviewWidget::scrollContentsBy(int, int)
{
    viewport()->update();
    const int cur = currentPage();
    if (cur != m_lastCurrent) {
        m_lastCurrent = cur;
        emit currentPageChanged(cur);
    }
}

PageThumbnails::PageThumbnails(PreviewWidget *preview, QWidget *parent) : QListWidget(parent), m_preview(preview)
{
    setFocusPolicy(Qt::NoFocus);                // the keys stay with the preview
    setViewMode(QListView::ListMode);
    setFlow(QListView::TopToBottom);
    setIconSize(QSize(int(210 / 25.4 * Dpi) + 1, int(297 / 25.4 * Dpi) + 1));
    setSpacing(4);
    setFixedWidth(iconSize().width() + 40);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(preview, &PreviewWidget::pagesChanged, this, [this] {
        m_stale = true;
        if (isVisible())
            rebuild();
    });
    connect(preview, &PreviewWidget::currentPageChanged, this, [this](int page) { follow(page); });
    // follow() and rebuild() block the list's signals, so the preview's own scrolling does not
    // come back through here. Row -1 means nothing is chosen, and a page that is already current
    // is not pulled back to its top.
    connect(this, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && row + 1 != m_preview->currentPage())
            m_preview->setCurrentPage(row + 1);
    });
}

void PageThumbnails::showEvent(QShowEvent *event)
{
    QListWidget::showEvent(event);
    if (m_stale)
        rebuild();
}

void PageThumbnails::rebuild()
{
    m_stale = false;
    const QSignalBlocker quiet(this);
    clear();
    const QVector<PreparedPage> *pages = m_preview->pages();
    for (int i = 0; pages && i < pages->size(); ++i) {
        const QImage picture = renderPage(pages->at(i), Dpi);
        auto *item = new QListWidgetItem(QIcon(QPixmap::fromImage(picture)), QString::number(i + 1), this);
        item->setTextAlignment(Qt::AlignHCenter);
    }
    follow(m_preview->currentPage());
}

void PageThumbnails::follow(int page)
{
    const QSignalBlocker quiet(this);
    setCurrentRow(page - 1);
}

} // namespace report
