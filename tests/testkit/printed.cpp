/*
 * Reads texts back from prepared pages and checks them against their boxes by two measures:
 * report::textFits, and font metrics taken at screen resolution. The functions share no state.
 */
#include "testkit/printed.h"

#include "platform/report/render.h"

#include <QFontMetricsF>
#include <QImage>

namespace testkit {

QStringList pageTexts(const report::PreparedPage &page)
{
    QStringList texts;
    for (const report::PageItem &it : page.items)
        if (it.kind == report::PageItem::Text && !it.text.isEmpty())
            texts << it.text;
    return texts;
}

QStringList overflowingTexts(const QVector<report::PreparedPage> &pages)
{
    QStringList out;
    for (int i = 0; i < pages.size(); ++i)
        for (const report::PageItem &it : pages.at(i).items)
            if (!report::textFits(it))
                out << QStringLiteral("лист %1: %2").arg(i + 1).arg(it.text);
    return out;
}

QStringList captionsCutOnScreen(const QVector<report::PreparedPage> &pages, const QString &source)
{
    constexpr double dpi = 96.0;
    // The image is never drawn on; it only gives the font metrics 96 dots an inch (3780 a metre).
    QImage screen(8, 8, QImage::Format_RGB32);
    screen.setDotsPerMeterX(qRound(dpi / 0.0254));
    screen.setDotsPerMeterY(qRound(dpi / 0.0254));
    // Pixels in a millimetre, about 3.78; the margin of 0.4 mm is about 1.5 pixels on each side.
    const double k = dpi / 25.4, pad = 0.4 * k;
    QStringList cut;
    for (int i = 0; i < pages.size(); ++i)
        for (const report::PageItem &it : pages.at(i).items) {
            // A caption ИНН counts only if the template holds ">ИНН<", which leaves out values
            // filled in later.
            if (it.kind != report::PageItem::Text || !it.wrap || it.text.isEmpty()
                || !source.contains(QLatin1Char('>') + it.text + QLatin1Char('<')))
                continue;
            const QFontMetricsF fm(report::toQFont(it.font), &screen);
            const QRectF inner(0, 0, it.rect.width() * k - 2 * pad, it.rect.height() * k);
            const QRectF needed = fm.boundingRect(inner, Qt::TextWordWrap, it.text);
            if (needed.height() > inner.height() + 0.5)
                cut << QStringLiteral("лист %1: %2").arg(i + 1).arg(it.text);
        }
    return cut;
}

}
