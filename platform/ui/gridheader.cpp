#include "platform/ui/gridheader.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyleOptionHeader>

#include <algorithm>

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

QStringList GridHeader::wrapText(const QFontMetrics &fm, const QString &text, int width)
{
    if (fm.horizontalAdvance(text) <= width)
        return {text};
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return {text};
    QStringList out;
    QString line;
    for (const QString &word : words) {
        if (line.isEmpty()) {
            line = word;
        } else if (const QString longer = line + QLatin1Char(' ') + word; fm.horizontalAdvance(longer) <= width) {
            line = longer;
        } else {
            out << line;
            line = word;
        }
    }
    out << line;
    return out;
}

int GridHeader::longestWord(const QFontMetrics &fm, const QString &text)
{
    int widest = 0;
    for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        widest = std::max(widest, fm.horizontalAdvance(word));
    return widest;
}

int GridHeader::margin() const
{
    return style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
}

int GridHeader::spanHeight(int lines) const
{
    if (lines <= 1)
        return lineHeight();
    // The lines below the first one as far down as the text is drawn, which can be a
    // little more than the font's line spacing each.
    auto found = m_spans.constFind(lines);
    if (found != m_spans.constEnd())
        return *found;
    const QFontMetrics fm = fontMetrics();
    const QRect room(0, 0, 1 << 16, 1 << 16);
    const QString line = QStringLiteral("X");
    const QString text = QString(line + QLatin1Char('\n')).repeated(lines - 1) + line;
    const int height = lineHeight() + fm.boundingRect(room, Qt::AlignCenter, text).height()
        - fm.boundingRect(room, Qt::AlignCenter, line).height();
    m_spans.insert(lines, height);
    return height;
}

const GridHeader::Shape &GridHeader::shape() const
{
    // The wrapping follows the visible titles, their widths and order and the font:
    // it is measured again only when one of them changed.
    QList<QStringList> levels;
    QList<int> sizes;
    QString key = font().key() + QLatin1Char('\x1e') + QString::number(margin());
    for (int v = 0; v < count(); ++v) {
        const int li = logicalIndex(v);
        if (isSectionHidden(li))
            continue;
        const QString t = title(li);
        key += QLatin1Char('\x1e') + QString::number(sectionSize(li)) + QLatin1Char('\x1f') + t;
        levels << splitTitle(t).all;
        sizes << sectionSize(li);
    }
    if (key == m_shapeKey && m_shape.height > 0)
        return m_shape;
    m_shapeKey = key;
    m_spans.clear();

    const QFontMetrics fm = fontMetrics();
    const int room = 2 * margin();
    int deepest = 1;
    for (const QStringList &l : levels)
        deepest = std::max(deepest, int(l.size()));
    Shape s;
    s.upper = QList<int>(deepest - 1, 1);
    // Each band of a level: the run of neighbours agreeing down to it and going on
    // below it, as band() finds them.
    for (int level = 0; level + 1 < deepest; ++level) {
        for (int i = 0; i < levels.size();) {
            if (levels[i].size() <= level + 1) {
                ++i;
                continue;
            }
            const QStringList prefix = levels[i].mid(0, level + 1);
            int width = 0, j = i;
            for (; j < levels.size() && levels[j].size() > level + 1 && levels[j].mid(0, level + 1) == prefix; ++j)
                width += sizes[j];
            s.upper[level] = std::max(s.upper[level], int(wrapText(fm, prefix.last(), width - room).size()));
            i = j;
        }
    }
    s.height = lineHeight();
    for (int i = 0; i < levels.size(); ++i) {
        int above = 0;
        for (int level = 0; level + 1 < levels[i].size(); ++level)
            above += spanHeight(s.upper[level]);
        s.height = std::max(s.height, above + spanHeight(int(wrapText(fm, levels[i].last(), sizes[i] - room).size())));
    }
    m_shape = s;
    return m_shape;
}

std::pair<int, int> GridHeader::levelSpan(int top, int height, int level, int levels) const
{
    // The row is shared out as the wrapped levels need it; a row the style made
    // taller than that is shared in the same proportions.
    const Shape &s = shape();
    const int last = levels - 1;
    int above = 0;
    for (int j = 0; j < std::min(level, last); ++j)
        above += spanHeight(j < s.upper.size() ? s.upper[j] : 1);
    const int y = top + above * height / s.height;
    if (level >= last)
        return {y, top + height - y};
    const int own = spanHeight(level < s.upper.size() ? s.upper[level] : 1);
    return {y, top + (above + own) * height / s.height - y};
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

QStringList GridHeader::lines(int logicalIndex, int level) const
{
    const QStringList all = splitTitle(title(logicalIndex)).all;
    level = std::clamp(level, 0, int(all.size()) - 1);
    return wrapText(fontMetrics(), all.at(level), bandRect(logicalIndex, level).width() - 2 * margin());
}

int GridHeader::lineHeight() const
{
    return fontMetrics().height() + 2 * margin();
}

QSize GridHeader::sizeHint() const
{
    // The base hint is kept from the last change of titles; the wrapping also
    // follows the widths, so the height is measured every time.
    QSize s = QHeaderView::sizeHint();
    if (count() > 0)
        s.setHeight(std::max(s.height(), shape().height));
    return s;
}

QSize GridHeader::sectionSizeFromContents(int logicalIndex) const
{
    QSize s = QHeaderView::sectionSizeFromContents(logicalIndex);
    const Levels l = splitTitle(title(logicalIndex));
    if (l.twoLevel)
        s.setWidth(fontMetrics().horizontalAdvance(l.lower) + 2 * margin());
    s.setHeight(std::max(s.height(), depth() * lineHeight()));
    return s;
}

void GridHeader::drawCell(QPainter *painter, const QRect &rect, const QString &text, int logicalIndex, bool lowest) const
{
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    opt.rect = rect;
    opt.section = logicalIndex;
    // A band is centred over its columns; a column's own title as its model says.
    const QVariant own = lowest && model() ? model()->headerData(logicalIndex, orientation(), Qt::TextAlignmentRole)
                                           : QVariant();
    opt.textAlignment = own.isValid() ? Qt::Alignment(own.toInt()) : Qt::Alignment(Qt::AlignCenter);
    opt.iconAlignment = Qt::AlignCenter;
    opt.position = QStyleOptionHeader::Middle;
    opt.selectedPosition = QStyleOptionHeader::NotAdjacent;
    const int width = rect.width() - 2 * margin();
    QStringList lines = wrapText(opt.fontMetrics, text, width);
    // Only a word wider than the whole column is cut.
    for (QString &line : lines)
        line = opt.fontMetrics.elidedText(line, textElideMode(), width);
    opt.text = lines.join(QLatin1Char('\n'));
    style()->drawControl(QStyle::CE_Header, &opt, painter, this);
}

void GridHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    const Levels l = splitTitle(title(logicalIndex));
    if (!l.twoLevel) {
        if (wrapText(fontMetrics(), l.lower, rect.width() - 2 * margin()).size() > 1)
            drawCell(painter, rect, l.lower, logicalIndex, true);
        else
            QHeaderView::paintSection(painter, rect, logicalIndex);
        return;
    }
    const int levels = int(l.all.size());
    for (int level = 0; level < levels; ++level) {
        const auto [top, height] = levelSpan(rect.top(), rect.height(), level, levels);
        const QRect line(rect.left(), top, rect.width(), height);
        if (level == levels - 1) {
            drawCell(painter, line, l.lower, logicalIndex, true);
            break;
        }
        // A band is drawn whole but clipped to this section, so every section paints
        // its own slice of the shared band and partial repaints stay consistent.
        QRect whole = bandRect(logicalIndex, level);
        whole.setTop(top);
        whole.setHeight(height);
        painter->save();
        painter->setClipRect(line, Qt::IntersectClip);
        drawCell(painter, whole, l.all.at(level), logicalIndex, false);
        painter->restore();
    }
}
