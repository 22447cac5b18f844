#pragma once
// The texts of prepared pages that run out of their boxes, for the checks that prepare
// a printed form with the longest values its fields can hold.
#include "platform/report/template.h"

#include <QStringList>
#include <QVector>

namespace testkit {

// "лист <n> (<x>, <y> мм, <w>x<h>): <text>" for every text item of the pages that does not fit its box as
// it is drawn (report::textFits); empty when every text stays inside.
QStringList overflowingTexts(const QVector<report::PreparedPage> &pages);

} // namespace testkit
