#pragma once
// Reading prepared report pages in tests: their texts in drawing order and the texts
// that run out of their boxes (the engine's own measure, the one the preview and the
// PDF use).
#include "platform/report/template.h"

#include <QStringList>
#include <QVector>

namespace testkit {

// The non-empty texts of one page in the order they were placed.
QStringList pageTexts(const report::PreparedPage &page);

// Every text of the pages that does not fit its box, as "лист N: text" (N from 1).
QStringList overflowingTexts(const QVector<report::PreparedPage> &pages);

// The form's own wrapped captions (texts written as they stand in the template
// `source`) that the preview, drawing them at the screen's 96 dots an inch, would
// cut at the bottom of their boxes, as "лист N: text". The screen's coarser letters
// may take a caption to one more line than the paper does.
QStringList captionsCutOnScreen(const QVector<report::PreparedPage> &pages, const QString &source);

}
