#pragma once
// The RSV-1 reports of every form as a user meets them: a report made as "Создать"
// makes it, its window, and every card its lines open by Enter (a list's card by Ins,
// its employee chosen).
#include <QString>
#include <functional>
#include <memory>

class DBGrid;
class DataSet;
class TARSV1_mf;
class TCustom_fm;
class Tzr_bk;

namespace rsv1cards {

// A report of the form of the year `form` (2011 for the 2010 form), as "Создать"
// leaves it: the register row, the report row with the organisation and the default
// rows of its form (a 2.1 row with its tariff, a 2.4 row with its basis). Its key.
qint64 newReport(int form);

// An employee to choose for a person's or student's card; its key.
int employee();

// The module window on the report and the report's window of its form over it, as
// the register opens it.
struct ReportWindow {
    std::unique_ptr<TARSV1_mf> mf;
    std::unique_ptr<TCustom_fm> w;
    std::function<DataSet *()> list;
    DBGrid *g = nullptr;

    ReportWindow(int form, qint64 nmr);
    ~ReportWindow();
};

// Enter on every line of the window's list (each section once): `onCard` runs on the
// card that opens, or on the card Ins opens in a list's window, the employee `ins`
// chosen where the card asks for one; a line that opens a window of its own (packs,
// section 6) is closed. `onCard` closes the card it is given. The sections met, in
// order.
QStringList everyCard(ReportWindow &w, int ins, const std::function<void(Tzr_bk *, const QString &raz)> &onCard);

}
