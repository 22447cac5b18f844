#pragma once
// The 4-FSS editions and what opens each: the year of a report's period chooses the
// edition (every command alike, by the period code NMP):
//
//   year          edition   year row
//   2012, 2013    A12       A12FSS4
//   2014          A14       A14FSS4
//   2015          A15       A15FSS4
//   2016 and on   A16       A15FSS4 (2017 renumbers only the list of tables)
//
// A year before 2012 has no edition. Each edition registers its data module and,
// where they are built, its report window, card, new-report step (the card or the
// carry-over after the rows are written) and copy; what an edition has not
// registered opens nothing.
#include <QList>
#include <QVariant>
#include <functional>

class QWidget;
class TFss4_dm;
class TPrms;
namespace fss { struct Year; }

enum class FssEdition { None, A12, A14, A15, A16 };

FssEdition FssEditionFor(int year);
// By a period code (year = 2000 + NMP / 1000); null: None.
FssEdition FssEditionForPeriod(const QVariant &nmp);
// The edition's table; None (or any edition without one) throws std::logic_error
// naming it: no edition borrows another's data.
const fss::Year &FssYearOf(FssEdition edition);
QString FssEditionName(FssEdition edition);

struct FssEditionEntry {
    std::function<TFss4_dm *()> DataModule;
    // The report window of report `nmr` (the register row current), shown modally.
    std::function<void(QWidget *owner, const QVariant &nmr)> OpenReport;
    // The card of the current register row and its year row (`bag` null: edit them).
    std::function<int(QWidget *control, TPrms *bag)> ShowCard;
    // After "Создать" wrote the register row and the empty year row of period `nmp`
    // under key `nmr` (the register row current): the card, or the carry-over.
    std::function<void(QWidget *control, int nmp, qint64 nmr)> NewReport;
    // "Копия" of the current register row, after the user agreed.
    std::function<void(QWidget *control)> CopyReport;
    // The printed form of report `nmr` on template `templateName` (chosen by the
    // report's period): its boxes filled, shown when `preview`, else only prepared.
    // Returns the page count; 0 when the template cannot be read; -1 when the preview
    // was refused (an address it cannot lay out, said to the user).
    std::function<int(QWidget *owner, const QVariant &nmr, const QString &templateName, bool preview)> Print;
    // The export dialog of a formed report (the register row current).
    std::function<void(QWidget *control)> ShowExport;
};

// The editor of one table of an edition's report, by the code the report window's
// list shows ("10", "31", "45", ...), shown modally over `owner` on the report's
// data module; the window re-reads the year row and its list after it returns.
using FssTableEditor = std::function<void(QWidget *owner, TFss4_dm *dm, const QString &code)>;
// Registering a code again replaces its editor.
void RegisterFssTableEditor(FssEdition edition, const QString &code, const FssTableEditor &editor);
// Null when the edition has no editor for the code: the window opens nothing.
FssTableEditor FindFssTableEditor(FssEdition edition, const QString &code);

// Registering again fills the entry's fields that the new entry gives.
void RegisterFssEdition(FssEdition edition, const FssEditionEntry &entry);
const FssEditionEntry *FindFssEdition(FssEdition edition);
QList<FssEdition> RegisteredFssEditions();
void ClearFssEditions();
