#pragma once
// The tariff field "Кат" of a saved tariff row of the 2010-2013 forms, by keys: the
// card of the window's current tariff line opens; Shift+Tab from its first figure
// reaches the field; Ins runs the tariff picker, which is answered with `byIns`, and
// a click on the field's "…" button with `byButton`; each choice is written at once.
// `stored` reads the row's code from the database after each.
#include <QString>
#include <functional>

class TA13RSV1_doc;

namespace rsv1test {
void CheckTariffFieldByKeys(TA13RSV1_doc *w, const QString &byIns, const QString &byButton,
                            const std::function<QString()> &stored);
}
