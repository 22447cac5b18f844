/*
 * Implements a panel that folds down to its title strip and back. The check box in the strip holds
 * the state: setChecked and a click on the title both go through it, and its signal runs
 * checkChanged, which saves or restores the children, height limits and size policy. Every change
 * to the strip ends in layoutHeader, which places the strip and updates the margins. While folded,
 * resizeEvent asks CanResize and undoes foreign heights; the panel's own resizing goes through
 * resizeSelf, whose flag lets it pass.
 */
#include "setup/zrpanel.h"

#include "core/zrcontrols.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>

namespace setup {

namespace {
const QColor HeaderGrey(128, 128, 128);
const QColor CollapsedGrey(170, 170, 170);

// A palette is shared by value, so it is copied, changed and set back.
void setTextColor(QLabel *l, const QColor &c)
{
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, c);
    l->setPalette(p);
}
}

TZRPanelHeader::TZRPanelHeader(QWidget *parent) : QWidget(parent) {}

void TZRPanelHeader::paintEvent(QPaintEvent *)
{
    // Drawn two pixels above the strip's lower edge and five in from each side.
    QPainter p(this);
    p.setPen(ZRLineColor);
    p.drawLine(5, height() - 2, width() - 5, height() - 2);
}

TZRPanel::TZRPanel(QWidget *parent) : QFrame(parent)
{
    // No child exists yet, and resizeEvent needs the check box. This works because Qt holds back
    // the resize event of a widget that is not visible until it is shown.
    resize(250, 150);
    setFrameShape(QFrame::NoFrame);
    fPHeader = new TZRPanelHeader(this);
    fPHeader->setObjectName(QStringLiteral("fPHeader"));
    lHeader = new QLabel(QStringLiteral("Title caption"), fPHeader);
    lHeader->setWordWrap(true);
    lHeader->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lHeader->setAttribute(Qt::WA_TranslucentBackground);
    QFont f = lHeader->font();
    f.setBold(true);
    lHeader->setFont(f);
    setTextColor(lHeader, HeaderGrey);
    // A label has no click signal, so its mouse events are taken in eventFilter.
    lHeader->installEventFilter(this);
    cHeader = new TZRCheck(fPHeader);
    cHeader->setFocusPolicy(Qt::NoFocus);
    connect(cHeader, &TZRCheck::checkedChanged, this, &TZRPanel::checkChanged);
    setColorDefault(true);
    // Comes last, as it uses the strip, the title and the check box together.
    layoutHeader();
}

QString TZRPanel::Header() const { return lHeader->text(); }

void TZRPanel::setHeader(const QString &text) { lHeader->setText(text); }

void TZRPanel::setHeaderVisible(bool on)
{
    m_headerVisible = on;
    layoutHeader();
}

void TZRPanel::setHeaderHeight(int h)
{
    // The check box is four pixels smaller than the strip, so a lower value would give it a
    // negative size.
    m_headerHeight = qMax(4, h);
    layoutHeader();
}

QFont TZRPanel::HeaderFont() const { return lHeader->font(); }

void TZRPanel::setHeaderFont(const QFont &f)
{
    lHeader->setFont(f);
}

bool TZRPanel::Checked() const { return cHeader->Checked(); }

void TZRPanel::setChecked(bool on) { cHeader->setChecked(on); }

void TZRPanel::setCheckedVisible(bool on)
{
    m_checkedVisible = on;
    layoutHeader();
}

// Turning it off only records the flag; the palette and the filled background stay as they are.
void TZRPanel::setColorDefault(bool on)
{
    m_colorDefault = on;
    if (on) {
        QPalette p = palette();
        p.setColor(QPalette::Window, p.color(QPalette::Button));
        setPalette(p);
        setAutoFillBackground(true);
    }
}

void TZRPanel::setInnerMargins(int left, int top, int right, int bottom)
{
    // Kept apart from the margins in force, so that the strip's height can be added afresh each
    // time without piling up.
    m_ownMargins = QMargins(left, top, right, bottom);
    applyMargins();
}

void TZRPanel::applyMargins()
{
    // Whatever a layout holds starts below the strip.
    const int strip = m_headerVisible ? m_headerHeight : 0;
    // Own margins of 10 with a strip of 20 give 30 at the top; with the strip hidden, 10.
    setContentsMargins(m_ownMargins + QMargins(0, strip, 0, 0));
}

// With the default strip of 20 and a width of 250, the check box is 16 by 16 at (2, 2) and the
// title starts at 20 with a width of 228. Without the check box the title starts at 4.
void TZRPanel::layoutHeader()
{
    // A hidden strip no longer takes the top: it sits its height above the panel.
    fPHeader->setGeometry(0, m_headerVisible ? 0 : -m_headerHeight, width(), m_headerHeight);
    fPHeader->setVisible(m_headerVisible);
    const int left = m_checkedVisible ? m_headerHeight : 4;
    lHeader->setGeometry(left, 1, qMax(0, width() - left - 2), m_headerHeight - 2);
    cHeader->setFixedSize(m_headerHeight - 4, m_headerHeight - 4);
    cHeader->move(2, 2);
    cHeader->setVisible(m_checkedVisible);
    applyMargins();
    // A folded panel follows its strip to a new height. The resulting resize comes back here,
    // finds the heights equal and stops.
    if (!Checked() && height() != m_headerHeight)
        resizeSelf(m_headerHeight);
}

void TZRPanel::resizeSelf(int h)
{
    // The old value is put back rather than false, because this call can be nested: resizing runs
    // layoutHeader, which may resize again.
    const bool was = m_selfResize;
    m_selfResize = true;
    resize(width(), h);
    m_selfResize = was;
}

// Folded with a strip of 20 and asked for 200, it stores 200, changes newHeight to 20 and returns
// false; unfolding then gives 200. The width is left to the caller.
bool TZRPanel::CanResize(int &newWidth, int &newHeight)
{
    Q_UNUSED(newWidth);
    if (!Checked() && !m_selfResize && newHeight != m_headerHeight) {
        m_restoreHeight = newHeight;
        newHeight = m_headerHeight;
        return false;
    }
    return true;
}

QSize TZRPanel::sizeHint() const
{
    const QSize s = QFrame::sizeHint();
    // Reports the strip's height while folded, so that a layout closes the gap instead of
    // reserving room for hidden children.
    return Checked() ? s : QSize(s.width(), m_headerHeight);
}

QSize TZRPanel::minimumSizeHint() const
{
    const QSize s = QFrame::minimumSizeHint();
    return Checked() ? s : QSize(s.width(), m_headerHeight);
}

void TZRPanel::checkChanged(bool expanded)
{
    if (!expanded) {
        m_savedVisible.clear();
        for (QObject *o : children())
            if (auto *w = qobject_cast<QWidget *>(o); w && w != fPHeader) {
                // Records visibility relative to the panel, so a child counts as shown even while
                // the panel itself is not on the screen. The pointer is guarded, as a child may be
                // destroyed before the panel unfolds.
                m_savedVisible.append({w, w->isVisibleTo(this)});
                w->hide();
            }
        setTextColor(lHeader, CollapsedGrey);
        // Height, limits and policy must be saved before the lines below change them, or unfolding
        // would restore the folded values.
        m_restoreHeight = height();
        m_minHeight = minimumHeight();
        m_maxHeight = maximumHeight();
        m_verticalPolicy = sizePolicy().verticalPolicy();
        // Not a fixed height: a height asked of the collapsed panel must reach
        // CanResize to be remembered.
        setMinimumHeight(qMin(m_minHeight, m_headerHeight));
        // Both limits are only widened to admit the strip's height: a panel with a minimum of 100
        // could not shrink to 20.
        setMaximumHeight(qMax(m_maxHeight, m_headerHeight));
        QSizePolicy sp = sizePolicy();
        sp.setVerticalPolicy(QSizePolicy::Fixed);
        setSizePolicy(sp);
        resizeSelf(m_headerHeight);
    } else {
        for (const auto &[w, visible] : m_savedVisible)
            if (w)
                w->setVisible(visible);
        m_savedVisible.clear();
        setTextColor(lHeader, HeaderGrey);
        // The limits come back before the height, so that the restored height is held within them.
        setMinimumHeight(m_minHeight);
        setMaximumHeight(m_maxHeight);
        QSizePolicy sp = sizePolicy();
        sp.setVerticalPolicy(m_verticalPolicy);
        setSizePolicy(sp);
        resizeSelf(m_restoreHeight);
    }
    update();
    // Called last, when size and children are settled, so a handler may measure the panel or
    // change it.
    if (OnChecked)
        OnChecked(cHeader);
}

void TZRPanel::resizeEvent(QResizeEvent *e)
{
    int w = e->size().width(), h = e->size().height();
    // Qt has already applied the size when this event arrives, so a refusal means resizing back.
    // That second resize lays out the strip, which is why this one returns early.
    if (!CanResize(w, h)) {
        resizeSelf(h);
        return;
    }
    QFrame::resizeEvent(e);
    layoutHeader();
}

bool TZRPanel::eventFilter(QObject *watched, QEvent *event)
{
    // A click on the title toggles the panel like its check box.
    if (watched == lHeader && event->type() == QEvent::MouseButtonRelease && m_checkedVisible
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        // Goes through the check box, so box and panel cannot differ. With the check box hidden
        // the title does not react to clicks.
        setChecked(!Checked());
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

void TZRPanel::paintEvent(QPaintEvent *e)
{
    QFrame::paintEvent(e);
    QPainter p(this);
    // Left out while folded, where it would fall on the strip beside the strip's own line.
    if (BottomLine && Checked()) {
        p.setPen(ZRLineColor);
        const int y = height() - 1 - lineWidth();
        p.drawLine(6, y, width() - 3, y);
    }
    if (PaddingBevel) {
        p.setPen(ZRLineColor);
        // drawRect paints one pixel beyond the given width and height, hence the reduction. The
        // contents rectangle excludes the margins, so the frame lies below the strip.
        p.drawRect(contentsRect().adjusted(0, 0, -1, -1));
    }
}

}
