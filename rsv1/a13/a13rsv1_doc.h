#pragma once
// The window of one RSV-1 report of the 2013 form: one line per section and per 2.1
// tariff. Enter opens the line's editor (registered for 2013 with
// rsv1::RegisterSectionEditor), Ins adds a 2.1 tariff through its card (a row
// left without a tariff is not kept), Del removes a tariff (never the last), "Отчет"
// forms the report (its page count and pack number with the register row, in one
// transaction) or unforms it, and exports it; "Печать" shows the form; "Справочники"
// shows the tariffs of the report's year and the OKVED classifier.
//
// The caller positions ARSV1_dm->qARSV1 on the report's register row, puts NMR_ into
// the bag, shows the window modally and releases it.
#include "core/custom_fm.h"
#include "core/requisites.h"
#include "core/zrexport.h"

#include <QVariant>
#include <functional>

class DataSet;

class DBGrid;
class QLabel;
class QMenu;
class QToolBar;
class QToolButton;

enum class Rsv1Form;

namespace rsv1::a13 {
struct FormYear;
}

// What a report window of the 2010-2013 forms works on: its section list and report
// row, the list's code of a tariff line and the tariff rows' list, how the report's
// rows open and close, which lines are grey, and its forming, print and export.
struct Rsv1ReportWindowForm {
    QString objectName;
    int form;                       // the year its section editors are registered under
    QString tariffRaz;             // the section list's code of a tariff line
    QString tariffColumn;           // the list's column shown under "Тариф"
    std::function<::DataSet *()> list, report, tariffs;
    // Opens the report's rows for report nmr, the report row after its children; closes
    // them with the section list (nothing when the data module is gone).
    std::function<void(const QVariant &nmr)> open;
    std::function<void()> close;
    std::function<void()> forgetRows;
    // A line of a section without data.
    std::function<bool(DBGrid *g, int row)> grey;
    // The report's tariff rows as the database counts them (parameter NMR).
    QString countTariffs;
    // Values of a tariff row added by Ins beside its key and report.
    std::function<void(::DataSet *tariffs)> newTariffValues;
    // Everything the report copies from the cards (made anew on each call), and what
    // the form's file would refuse in report nmr before anything is formed: forming
    // compares every copy with its card first (core/requisites.h).
    std::function<requisites::Declaration()> declared;
    std::function<TRefusals(qint64 nmr, const QVariantHash &copies)> formingProblems;
    std::function<void(qint64 nmr, int pch1, int pages)> formReport;
    std::function<void(qint64 nmr)> unformReport;
    std::function<int(QWidget *owner, bool preview)> *printer;
    std::function<void(QWidget *owner)> *exporter;
    // "Справочники" offers the OKVED classifier beside the tariffs.
    bool okved = true;
};

class TA13RSV1_doc : public TCustom_fm {
    Q_OBJECT
public:
    explicit TA13RSV1_doc(QWidget *owner = nullptr);
    // The window of another form of the family, by that form's table.
    TA13RSV1_doc(const rsv1::a13::FormYear &year, QWidget *owner);
    // The window of a form by its hooks (the 2010 form).
    TA13RSV1_doc(const Rsv1ReportWindowForm &form, QWidget *owner);
    ~TA13RSV1_doc() override;

    bool Formed = false;

    QWidget *p1 = nullptr, *p2 = nullptr;
    QToolBar *tb1 = nullptr;
    QToolButton *tbIns = nullptr, *tbDel = nullptr, *tbPrn = nullptr, *tbMnu = nullptr, *tbSpr = nullptr;
    QMenu *pmGrid = nullptr, *pmPrn = nullptr, *pmMnu = nullptr, *pmSpr = nullptr;
    DBGrid *g = nullptr;
    QLabel *lEnt = nullptr, *lIns = nullptr, *lDel = nullptr;
    QAction *aEsc = nullptr, *aEnt = nullptr, *aIns = nullptr, *aDel = nullptr, *aPrn = nullptr, *aMnu = nullptr,
            *aSpr = nullptr;
    QAction *miForm = nullptr, *miReport = nullptr, *miExport = nullptr;
    QList<QAction *> Actions() const;

    void aEntExecute();
    void aInsExecute();
    void aDelExecute();
    void PrintForm();
    void FormReport();
    void ExportReport();
    void ShowTariffs();
    void ShowOkved();
    void RefreshState();

    QVariant Nmr() const;
    ::DataSet *List() const;
    // The page count of the printed form, prepared without showing it (0 when the
    // template is missing).
    int CountPages();

    // What the print and export commands of a form's windows run (by the form's
    // year); the form's print preparation and export dialog plug in here.
    static std::function<int(QWidget *owner, bool preview)> &Printer(int year = 2013);
    static std::function<void(QWidget *owner)> &Exporter(int year = 2013);

protected:
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;

private:
    void FormShow();
    // A formed report whose copies differ from the cards says so (opening, printing, exporting).
    void SayDifferences();
    void FormClose();
    void Run(const std::function<void()> &command);
    // Reads the report row and the section list anew, on the same line; on the tariff
    // line of `newTariff` (its NMA) where one was just added.
    void Reread(const QVariant &newTariff = {});
    bool RefusedFormed();
    void ReopenMenu(int modifier, int key, int downs);
    const Rsv1ReportWindowForm m_form;
    int m_guard = 0;
    bool m_shown = false;
};

namespace rsv1::a13 {
// Forming in one transaction: the page count into the report row, then the register
// row formed with the pack number. Refused (nothing written) with 0 pages.
void FormReport(qint64 nmr, int pch1, int pages);
void UnformReport(qint64 nmr);
void FormReport(const FormYear &year, qint64 nmr, int pch1, int pages);
void UnformReport(const FormYear &year, qint64 nmr);
// Makes "Выбрать" of the module window open the window of `form` by its table.
void RegisterReportWindow(Rsv1Form form, const FormYear &year);
// The window's hooks read from a form's table.
Rsv1ReportWindowForm ReportWindowForm(const FormYear &year);
}

// Makes "Выбрать" of the module window open this window for 2013 reports.
void RegisterA13Rsv1Window();
