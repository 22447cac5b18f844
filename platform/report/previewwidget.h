#pragma once
// Shows prepared pages one under the other, at a zoom (1.0 = real size on the
// screen), with the current page followed as the view scrolls.
#include "platform/report/template.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QImage>
#include <QListWidget>

namespace report {

class PreviewWidget : public QAbstractScrollArea {
    Q_OBJECT
public:
    enum class ZoomMode { AsSet, PageWidth, WholePage };
    static constexpr double MinZoom = 0.25;

    explicit PreviewWidget(QWidget *parent = nullptr);

    // The pages are not copied; the owner keeps them alive and calls setPages again
    // (or refresh) after changing them.
    void setPages(const QVector<PreparedPage> *pages);
    void refresh();
    int pageCount() const;
    const QVector<PreparedPage> *pages() const { return m_pages; }

    double zoom() const { return m_zoom; }
    void setZoom(double z);                 // at least MinZoom; mode AsSet
    void zoomToPageWidth();
    void zoomToWholePage();
    ZoomMode zoomMode() const { return m_mode; }
    void setZoomMode(ZoomMode m);

    int currentPage() const;                // 1-based; 0 without pages
    void setCurrentPage(int page);          // scrolls its top into view
    void firstPage() { setCurrentPage(1); }
    void lastPage() { setCurrentPage(pageCount()); }
    void nextPage() { setCurrentPage(currentPage() + 1); }
    void priorPage() { setCurrentPage(currentPage() - 1); }
    void scrollBy(int dx, int dy);

signals:
    void currentPageChanged(int page);
    void pagesChanged();

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    double pixelsPerMm() const;
    QRect pageRect(int index) const;        // in content coordinates
    void layoutPages();
    void applyMode();
    const QImage &pageImage(int index);

    const QVector<PreparedPage> *m_pages = nullptr;
    double m_zoom = 1.0;
    ZoomMode m_mode = ZoomMode::AsSet;
    QVector<QRect> m_rects;
    QSize m_content;
    QHash<int, QImage> m_cache;             // page index -> image at the current zoom
    int m_lastCurrent = 0;
};

// The pages of a preview as small pictures in a column beside it: a click shows that
// page in the preview, and the page the preview stands on is the one chosen. The
// pictures are drawn while the column is shown.
class PageThumbnails : public QListWidget {
    Q_OBJECT
public:
    static constexpr double Dpi = 14;          // an A4 sheet about 115 by 165 pixels

    explicit PageThumbnails(PreviewWidget *preview, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void rebuild();
    void follow(int page);
    PreviewWidget *m_preview;
    bool m_stale = true;
};

} // namespace report
