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
    l.all = title.split(QLatin1Char('|'));
    l.lower = l.all.last();
    l.twoLevel = l.all.size() > 1;
    if (l.twoLevel)
        l.upper = l.all.first();
    return l;
}

QString GridHeader::title(int logicalIndex) const
{
    return model() ? model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString() : QString();
}

bool GridHeader::hasTwoLevels() const
{
    return depth() > 1;
}

int GridHeader::depth() const
{
    int deepest = 1;
    for (int i = 0; i < count(); ++i)
        if (!isSectionHidden(i))
            deepest = std::max(deepest, int(title(i).count(QLatin1Char('|'))) + 1);
    return deepest;
}

std::pair<int, int> GridHeader::band(int section, int level) const
{
    const QStringList own = splitTitle(title(section)).all;
    if (level >= own.size() - 1)
        return {section, section};
    // A neighbour shares the band when its title agrees down to this level and goes
    // on below it.
    const QStringList prefix = own.mid(0, level + 1);
    auto same = [&](int logical) {
        const QStringList l = splitTitle(title(logical)).all;
        return l.size() > level + 1 && l.mid(0, level + 1) == prefix;
    };
    const int visual = visualIndex(section);
    int first = section, last = section;
    for (int v = visual - 1; v >= 0; --v) {
        const int li = logicalIndex(v);
        if (isSectionHidden(li))
            continue;
        if (!same(li))
            break;
        first = li;
    }
    for (int v = visual + 1; v < count(); ++v) {
        const int li = logicalIndex(v);
        if (isSectionHidden(li))
            continue;
        if (!same(li))
            break;
        last = li;
    }
    return {first, last};
}

std::pair<int, int> GridHeader::levelSpan(int top, int height, int level, int levels) const
{
    const int rows = std::max(depth(), levels);
    const int line = height / rows;
    if (level >= levels - 1)
        return {top + level * line, height - level * line};
    return {top + level * line, line};
}

QRect GridHeader::bandRect(int logicalIndex, int level) const
{
    const auto [first, last] = band(logicalIndex, level);
    const int left = sectionViewportPosition(first);
    const int right = sectionViewportPosition(last) + sectionSize(last);
    const int levels = int(splitTitle(title(logicalIndex)).all.size());
    const auto [top, height] = levelSpan(0, viewport()->height(), std::min(level, levels - 1), levels);
    return QRect(left, top, right - left, height);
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
    s.setHeight(std::max(s.height(), depth() * lineHeight()));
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
    const int levels = int(l.all.size());
    for (int level = 0; level < levels; ++level) {
        const auto [top, height] = levelSpan(rect.top(), rect.height(), level, levels);
        const QRect line(rect.left(), top, rect.width(), height);
        if (level == levels - 1) {
            drawCell(painter, line, l.lower, logicalIndex);
            break;
        }
        // A band is drawn whole but clipped to this section, so every section paints
        // its own slice of the shared band and partial repaints stay consistent.
        QRect whole = bandRect(logicalIndex, level);
        whole.setTop(top);
        whole.setHeight(height);
        painter->save();
        painter->setClipRect(line, Qt::IntersectClip);
        drawCell(painter, whole, l.all.at(level), logicalIndex);
        painter->restore();
    }
}
