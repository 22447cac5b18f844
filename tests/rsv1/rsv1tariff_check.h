#pragma once
// The tariff field "Кат" of a saved tariff row of the 2010-2013 forms, by keys: the
// card of the window's current tariff line opens; Shift+Tab from its first figure
// reaches the field; Ins runs the tariff picker, which is answered with `byIns`, and
// a click on the field's "…" button with `byButton`; each choice is written at once.
// `stored` reads the row's code from the database after each.
#include <QString>
#include <functional>

class QWidget;
class TA13RSV1_doc;

namespace rsv1test {
void CheckTariffFieldByKeys(TA13RSV1_doc *w, const QString &byIns, const QString &byButton,
                            const std::function<QString()> &stored);

// A tariff refused on a saved tariff row keeps what was typed, by keys: 777 typed into
// the card's first figure, Shift+Tab to "Кат", Ins and `taken` (a code another row of
// the report has) say "Повтор" and leave the card open, in editing, with `taken` and
// 777 shown; Ctrl+Enter says "Повтор" again. The row stays as stored (`stored` reads
// its code and first figure, "TAR:figure", from the database) until a tariff the
// report lacks, `free`, is chosen: then the row is written with it and with 777.
// A tariff line added by keys stays the current line: from the window's first line,
// Ins, the picker answered with `code` (a tariff the report lacks), Ctrl+Enter on the
// section card (`isCard`). The list and its grid then stand on the new line, which
// shows `code`, and the grid draws its row highlighted.
void CheckNewTariffStaysCurrent(TA13RSV1_doc *w, const QString &code, const std::function<bool(QWidget *)> &isCard);

void CheckRefusedTariffKeepsTyping(TA13RSV1_doc *w, const QString &taken, const QString &free,
                                   const std::function<QString()> &stored);
}
