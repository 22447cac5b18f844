#pragma once
// The yearly RSV-1 forms and what opens each: a report's year and period choose the
// form; each form registers its report window, its card, its report row dataset and
// (2014 and later) its new-report procedure and export dialog. What a form has not registered opens
// nothing: the module window's command then does nothing for the report.
//
//   report year   period        form
//   2010, 2011    any           A10
//   2012          any           A12
//   2013          any           A13
//   2014          any           A14
//   2015          first         A14
//   2015          second-fourth A15
//   2016 and on   any           A15
#include <QList>
#include <QVariant>
#include <functional>

class DataSet;
class QWidget;
class TPrms;

enum class Rsv1Form { None, A10, A12, A13, A14, A15 };

// By a year and a period within it (1-4).
Rsv1Form Rsv1FormFor(int year, int period);
// By a period code: year (NMP / 1000 + 2000), period (NMP % 10). Null: None.
Rsv1Form Rsv1FormForPeriod(const QVariant &nmp);
// The year a form is named by (A14: 2014), the key of its tables; None: 0.
int Rsv1FormYear(Rsv1Form form);

struct Rsv1FormEntry {
    // The report window of report `nmr` (the register row current), shown modally.
    std::function<void(QWidget *owner, const QVariant &nmr)> OpenReport;
    // The card over the register row and the report row (`bag` null: edit them as
    // they are; "_ins" "new" or "cpy" with the source's "NMR": complete a new
    // report). Returns the modal result.
    std::function<int(QWidget *control, TPrms *bag)> ShowCard;
    // The report row dataset (its parameter NMR_).
    std::function<DataSet *()> ReportDataSet;
    // "Создать" of a 2014 or later form: the register row of the new report is
    // current and in insert state.
    std::function<void(QWidget *control, int period, qint64 newKey)> NewReport;
    // The export dialog of a formed report of the form (the register row current),
    // shown over `control`.
    std::function<void(QWidget *control)> ShowExport;
    // The page count of the printed form of report `nmr`, its rows as the database
    // has them (the running transaction's).
    std::function<int(const QVariant &nmr)> CountPages;
};

// Registering again replaces the form's entry field by field where the new entry
// gives one (a later part adds the report window to an entry that has the card).
void RegisterRsv1Form(Rsv1Form form, const Rsv1FormEntry &entry);
const Rsv1FormEntry *FindRsv1Form(Rsv1Form form);
// The forms registered so far, oldest first.
QList<Rsv1Form> RegisteredRsv1Forms();
void ClearRsv1Forms();
