#pragma once
// The floor a printed form's preparation is measured against: the texts of its
// prepared pages drawn straight with QPdfWriter at the same places, in one font
// family, with their sizes and weights.
#include "platform/report/template.h"

#include <QFile>
#include <QFont>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace benchfloor {

struct PlainText {
    QPointF at;   // mm
    QString text;
    bool bold;
    double size;
};
using PlainPages = QVector<QVector<PlainText>>;

// The non-empty texts of each page.
inline PlainPages plainTexts(const QVector<report::PreparedPage> &prepared)
{
    PlainPages pages;
    for (const report::PreparedPage &p : prepared) {
        QVector<PlainText> texts;
        for (const report::PageItem &it : p.items)
            if (it.kind == report::PageItem::Text && !it.text.isEmpty())
                texts.append({it.rect.topLeft(), it.text, it.font.bold, it.font.size});
        pages.append(texts);
    }
    return pages;
}

// Writes the texts as an A4 PDF at 600 dpi.
inline void drawPlain(const PlainPages &pages, const QString &path, const QString &family)
{
    QFile::remove(path);
    QPdfWriter w(path);
    w.setResolution(600);
    w.setPageSize(QPageSize(QPageSize::A4));
    w.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter p(&w);
    QFont font(family);
    const double k = 600 / 25.4;
    for (int i = 0; i < pages.size(); ++i) {
        if (i > 0)
            w.newPage();
        for (const PlainText &t : pages[i]) {
            font.setPointSizeF(t.size > 0 ? t.size : 8);
            font.setBold(t.bold);
            p.setFont(font);
            p.drawText(QPointF(t.at.x() * k, t.at.y() * k + font.pointSizeF() * 600 / 72.0), t.text);
        }
    }
    p.end();
}

} // namespace benchfloor
