#pragma once
// The title row of a DBGrid. A title "upper|...|lower" is drawn on as many levels as
// it has: the last (lowest) text over its own column, every text above it over a band
// that neighbouring columns sharing that text and all the texts above it share. A text
// wider than its column or band wraps on its spaces onto more lines; each level of
// bands is as many lines high as its most wrapped band, and the row is as high as the
// deepest title needs. A title's lowest text fills the lines below its upper levels,
// so a title without "|" fills the whole row.
#include <QHash>
#include <QHeaderView>
#include <QString>
#include <QStringList>

class GridHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit GridHeader(QWidget *parent = nullptr);

    struct Levels {
        QStringList all;    // every level, the top one first
        QString upper;      // the top level; empty for a single-level title
        QString lower;      // the lowest level: the whole title when it has one level
        bool twoLevel = false;   // two levels or more
    };
    static Levels splitTitle(const QString &title);

    // `text` broken on its spaces into lines no wider than `width` in `fm`; a text that
    // fits stays one line as it is, a word wider than `width` stands on a line alone.
    static QStringList wrapText(const QFontMetrics &fm, const QString &text, int width);
    // The width of the widest word of `text` in `fm`: the least a wrapped text needs.
    static int longestWord(const QFontMetrics &fm, const QString &text);

    // The title of a section as the model gives it.
    QString title(int logicalIndex) const;
    // True when at least one title has two levels or more.
    bool hasTwoLevels() const;
    // The number of levels of the deepest visible title (1 without any "|").
    int depth() const;
    // First and last logical index of the band the section's text of `level` spans
    // (the neighbours in visual order whose titles agree with it down to that level,
    // hidden sections skipped); the section alone at its lowest level. Level 0 is the
    // top one.
    std::pair<int, int> band(int logicalIndex, int level = 0) const;
    // The band's rectangle on the header's viewport: the lines of `level`, or for the
    // section's lowest level every line from there to the bottom.
    QRect bandRect(int logicalIndex, int level = 0) const;
    // The lines the section's text of `level` is drawn on in its band.
    QStringList lines(int logicalIndex, int level) const;

    // Height of one title line: the font's line plus the style's margins.
    int lineHeight() const;

    QSize sizeHint() const override;

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    QSize sectionSizeFromContents(int logicalIndex) const override;

private:
    // How the visible titles wrap at the present widths: the lines of each level of
    // bands and the height the row needs.
    struct Shape {
        QList<int> upper;   // lines of the bands of each level above a lowest text
        int height = 0;     // pixels
    };
    const Shape &shape() const;
    // Pixels a text of `lines` lines takes with the style's margins.
    int spanHeight(int lines) const;
    int margin() const;
    void drawCell(QPainter *painter, const QRect &rect, const QString &text, int logicalIndex, bool lowest) const;
    // The top and height of `level` of a title of `levels` levels in a row of
    // `height` pixels starting at `top`.
    std::pair<int, int> levelSpan(int top, int height, int level, int levels) const;

    mutable QString m_shapeKey;
    mutable Shape m_shape;
    mutable QHash<int, int> m_spans;   // spanHeight() by lines, for the font of the shape
};
