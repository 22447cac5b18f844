#pragma once
// The section editors of an RSV-1 report window, by form and section code. The report
// window dispatches its lines through this table: it positions the section's dataset
// ("21" on the 2.1 row, "24" on the 2.4 row of the line) and calls the editor; the
// editors register themselves with the family. A code a form has not registered opens
// nothing (the 2015 form has no sections 3.1, 3.2 and 3.4).
//
// While a report window is shown it is the current report window: the section editors
// place themselves against it.
#include <QString>
#include <QVariant>
#include <functional>

class DataSet;
class QWidget;
class Tzr_bk;

namespace rsv1 {

struct SectionCall {
    QWidget *owner = nullptr;   // the report window
    QWidget *over = nullptr;    // the grid: cards are centred on it
    QVariant nmr;               // the report's key (NMR_ of the lists)
};

using SectionEditor = std::function<void(const SectionCall &)>;

// `form` 2014 or 2015; `raz` the section code of the list ("10", "21", ... "50").
void RegisterSectionEditor(int form, const QString &raz, SectionEditor editor);
// Null when the form has no editor for the code.
const SectionEditor *FindSectionEditor(int form, const QString &raz);

// What every form's report window and section cards share.
// Positions `ds` on the row whose `key` is `value`; a row written since the dataset
// was read (from another workstation) is found after reading it again.
bool LocateRow(DataSet *ds, const QString &key, const QVariant &value);
// Opens a menu of the window again after its command, by the keys that drop it down.
void ReopenWindowMenu(int modifier, int key, int downs);
// A formed report answers a change with "= Запрет =" / "Период закрыт": true then.
bool RefusedFormed(bool formed, QWidget *over);
// The report window's title from its register row: date, period, pack number and
// "[Принято]" once the Fund has accepted the report.
QString ReportWindowCaption(DataSet *reg);
// Reads the section list anew after `refreshReport` (the list's marks come from the
// report's figures, which forming, unforming and the section windows change in the
// database) and stands on the same line again: by its section and row, else by its
// place (a bookmark of the old rows would not hold). A row just added (`raz`, `nma`)
// is stood on instead where the list has it (a row saved, not one abandoned).
void RereadSectionList(DataSet *list, const std::function<void()> &refreshReport, const QString &raz = {},
                       const QVariant &nma = {});
// The tariff list of `year` with `current` chosen; the code chosen, null for none.
QVariant PickTariff(QWidget *owner, const QString &year, const QVariant &current);
// A report window's reference book, opened to be read (nothing is chosen from it):
// the tariffs of the report's year, or the OKVED classifier.
enum class ReferenceBook { Tariffs, Okved };
void ShowReferenceBook(QWidget *owner, ReferenceBook book, const QVariant &year);

// A section card opened on a new row that is not to be kept (nothing chosen for it):
// its insert is cancelled and the card closes with Cancel, from code; a key sent
// for it could reach whatever window holds the focus by then.
void AbandonNewRow(Tzr_bk *card);

// The report window being shown (null when none).
QWidget *CurrentReportWindow();
void SetCurrentReportWindow(QWidget *window);

}
