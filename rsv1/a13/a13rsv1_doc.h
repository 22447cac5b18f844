#pragma once
// The window of one RSV-1 report of the 2013 form: one line per section and per 2.1
// tariff. Enter opens the line's editor (registered for 2013 with
// rsv1::RegisterSectionEditor), Ins adds a 2.1 tariff through its card (a row
// left without a tariff is not kept), Del removes a tariff (never the last), "Отчет"
// forms the report (its page count and pack number with the register row, in one
// transaction) or unforms it, and exports it; "Печать" shows the form.
//
// The caller positions ARSV1_dm->qARSV1 on the report's register row, puts NMR_ into
// the bag, shows the window modally and releases it.
#include "core/custom_fm.h"

#include <QVariant>
#include <functional>

class DBGrid;
class QLabel;
class QMenu;
class QToolBar;
class QToolButton;

enum class Rsv1Form;

namespace rsv1::a13 {
struct FormYear;
}

class TA13RSV1_doc : public TCustom_fm {
    Q_OBJECT
public:
    explicit TA13RSV1_doc(QWidget *owner = nullptr);
    // The window of another form of the family, by that form's table.
    TA13RSV1_doc(const rsv1::a13::FormYear &year, QWidget *owner);
    ~TA13RSV1_doc() override;

    const rsv1::a13::FormYear &Year;
    bool Formed = false;

    QWidget *p1 = nullptr, *p2 = nullptr;
    QToolBar *tb1 = nullptr;
    QToolButton *tbIns = nullptr, *tbDel = nullptr, *tbPrn = nullptr, *tbMnu = nullptr;
    QMenu *pmGrid = nullptr, *pmPrn = nullptr, *pmMnu = nullptr;
    DBGrid *g = nullptr;
    QLabel *lEnt = nullptr, *lIns = nullptr, *lDel = nullptr;
    QAction *aEsc = nullptr, *aEnt = nullptr, *aIns = nullptr, *aDel = nullptr, *aPrn = nullptr, *aMnu = nullptr;
    QAction *miForm = nullptr, *miReport = nullptr, *miExport = nullptr;
    QList<QAction *> Actions() const;

    void aEntExecute();
    void aInsExecute();
    void aDelExecute();
    void PrintForm();
    void FormReport();
    void ExportReport();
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
    void FormClose();
    void Run(const std::function<void()> &command);
    void Reread();
    bool RefusedFormed();
    void ReopenMenu(int modifier, int key, int downs);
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
}

// Makes "Выбрать" of the module window open this window for 2013 reports.
void RegisterA13Rsv1Window();
