#include "testkit/printed.h"

#include "platform/report/render.h"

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

}
