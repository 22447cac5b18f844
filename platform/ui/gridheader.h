#pragma once
// The title row of a DBGrid. A title "upper|lower" is drawn on two levels: the lower
// text over its own column, the upper text over a band that neighbouring columns with
// the same upper text share. As soon as one title has two levels the row is two lines
// high, and a title without "|" fills both lines of its column.
#include <QHeaderView>
#include <QString>

class GridHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit GridHeader(QWidget *parent = nullptr);

    struct Levels {
        QString upper;      // empty for a single-level title
        QString lower;      // the whole title when it has one level
        bool twoLevel = false;
    };
    static Levels splitTitle(const QString &title);

    // The title of a section as the model gives it.
    QString title(int logicalIndex) const;
    // True when at least one title has two levels.
    bool hasTwoLevels() const;
    // First and last logical index of the band the section's upper text spans (the
    // neighbours in visual order with the same upper text, hidden sections skipped);
    // the section alone when its title has one level.
    std::pair<int, int> band(int logicalIndex) const;
    // The band's rectangle on the header's viewport (upper half of the row).
    QRect bandRect(int logicalIndex) const;

    // Height of one title line: the font's line plus the style's margins.
    int lineHeight() const;

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    QSize sectionSizeFromContents(int logicalIndex) const override;

private:
    void drawCell(QPainter *painter, const QRect &rect, const QString &text, int logicalIndex) const;
};
