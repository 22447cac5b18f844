/*
 * Goes once through the items of the prepared pages and leaves the verdict on each to
 * report::textFits, measuring nothing itself. The position and size in each line tell apart boxes
 * that hold the same text.
 */
#include "testkit/print_overflow.h"

#include "platform/report/render.h"

namespace testkit {

QStringList overflowingTexts(const QVector<report::PreparedPage> &pages)
{
    QStringList out;
    for (int i = 0; i < pages.size(); ++i)
        for (const report::PageItem &it : pages.at(i).items)
            if (!report::textFits(it))
                out << QStringLiteral("лист %1 (%2, %3 мм, %4x%5): %6")
                           .arg(i + 1)
                           .arg(it.rect.x(), 0, 'f', 1)
                           .arg(it.rect.y(), 0, 'f', 1)
                           .arg(it.rect.width(), 0, 'f', 1)
                           .arg(it.rect.height(), 0, 'f', 1)
                           .arg(it.text);
    return out;
}

} // namespace testkit
