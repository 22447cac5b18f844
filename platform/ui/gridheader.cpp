#include "platform/ui/gridheader.h"

#include <QPainter>
#include <QStyleOptionHeader>

GridHeader::GridHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent)
{
    setDefaultAlignment(Qt::AlignCenter);
    setSectionsClickable(false);
    setHighlightSections(false);
}

GridHeader::Levels GridHeader::splitTitle(const QString &title)
{
    Levels l;
    const qsizetype bar = title.indexOf(QLatin1Char('|'));
    if (bar < 0) {
        l.lower = title;
        return l;
    }
    l.upper = title.left(bar);
    l.lower = title.mid(bar + 1);
    l.twoLevel = true;
    return l;
}

QString GridHeader::title(int logicalIndex) const
{
    return model() ? model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString() : QString();
}

bool GridHeader::hasTwoLevels() const
{
    for (int i = 0; i < count(); ++i)
        if (!isSectionHidden(i) && title(i).contains(QLatin1Char('|')))
            return true;
    return false;
}

std::pair<int, int> GridHeader::band(int section) const
{
    const Levels own = splitTitle(title(section));
    if (!own.twoLevel)
        return {section, section};
    auto sameUpper = [&](int logical) {
        const Levels l = splitTitle(title(logical));
        return l.twoLevel && l.upper == own.upper;
    };
    const int visual = visualIndex(section);
    int first = section, last = section;
    for (int v = visual - 1; v >= 0; --v) {
        const int li = logicalIndex(v);
        if (isSectionHidden(li))
            continue;
        if (!sameUpper(li))
            break;
        first = li;
    }
    for (int v = visual + 1; v < count(); ++v) {
        const int li = logicalIndex(v);
        if (isSectionHidden(li))
            continue;
        if (!sameUpper(li))
            break;
        last = li;
    }
    return {first, last};
}

QRect GridHeader::bandRect(int logicalIndex) const
{
    const auto [first, last] = band(logicalIndex);
    const int left = sectionViewportPosition(first);
    const int right = sectionViewportPosition(last) + sectionSize(last);
    return QRect(left, 0, right - left, viewport()->height() / 2);
}

int GridHeader::lineHeight() const
{
    return fontMetrics().height() + 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
}

QSize GridHeader::sectionSizeFromContents(int logicalIndex) const
{
    QSize s = QHeaderView::sectionSizeFromContents(logicalIndex);
    const Levels l = splitTitle(title(logicalIndex));
    const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
    if (l.twoLevel)
        s.setWidth(fontMetrics().horizontalAdvance(l.lower) + 2 * margin);
    s.setHeight(std::max(s.height(), hasTwoLevels() ? 2 * lineHeight() : lineHeight()));
    return s;
}

void GridHeader::drawCell(QPainter *painter, const QRect &rect, const QString &text, int logicalIndex) const
{
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    opt.rect = rect;
    opt.section = logicalIndex;
    opt.textAlignment = Qt::AlignCenter;
    opt.iconAlignment = Qt::AlignCenter;
    opt.position = QStyleOptionHeader::Middle;
    opt.selectedPosition = QStyleOptionHeader::NotAdjacent;
    const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
    opt.text = opt.fontMetrics.elidedText(text, textElideMode(), rect.width() - 2 * margin);
    style()->drawControl(QStyle::CE_Header, &opt, painter, this);
}

void GridHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    const Levels l = splitTitle(title(logicalIndex));
    if (!l.twoLevel) {
        QHeaderView::paintSection(painter, rect, logicalIndex);
        return;
    }
    const int upperHeight = rect.height() / 2;
    // The upper band is drawn whole but clipped to this section, so every section
    // paints its own slice of the shared band and partial repaints stay consistent.
    QRect upper = bandRect(logicalIndex);
    upper.setTop(rect.top());
    upper.setHeight(upperHeight);
    painter->save();
    painter->setClipRect(QRect(rect.left(), rect.top(), rect.width(), upperHeight), Qt::IntersectClip);
    drawCell(painter, upper, l.upper, logicalIndex);
    painter->restore();
    drawCell(painter, QRect(rect.left(), rect.top() + upperHeight, rect.width(), rect.height() - upperHeight),
             l.lower, logicalIndex);
}
