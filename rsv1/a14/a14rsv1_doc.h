#pragma once
// The window of one RSV-1 report of the 2014 form (and, through TA15RSV1_doc, of the
// 2015 form): the report's sections, one line per section, per 2.1 tariff and per 2.4
// row. Enter opens the line's editor (the section editors each form registers), Ins
// and Del add and remove 2.1 tariffs and 2.4 rows, "Отчет" forms the report into
// packs with its page count (one transaction) or unforms it, and exports it; the
// print menu shows the form and the personal-record packs; "Справочники" the tariffs
// and activities of the report's year.
//
// The caller positions ARSV1_dm->qARSV1 on the report's register row, puts NMR_ into
// the bag, shows the window modally and releases it. What differs by form (the
// section list, the editors, the print preparation and template, the export) comes
// from the form's year data.
#include "core/custom_fm.h"

#include <QVariant>
#include <memory>

class DBGrid;
class QLabel;
class QMenu;
class QToolBar;
class QToolButton;
class TA14RSV1_pp;
namespace rsv1 {
struct Rsv1Year;
}

class TA14RSV1_doc : public TCustom_fm {
    Q_OBJECT
public:
    explicit TA14RSV1_doc(QWidget *owner = nullptr);
    ~TA14RSV1_doc() override;

    bool Formed = false;

    QWidget *p1 = nullptr, *p2 = nullptr, *pGridFooter2 = nullptr;
    QToolBar *tb1 = nullptr;
    QToolButton *tbIns = nullptr, *tbDel = nullptr, *tbPrn = nullptr, *tbMnu = nullptr, *tbSpr = nullptr;
    QMenu *pmGrid = nullptr, *pmPrn = nullptr, *pmMnu = nullptr, *pmSpr = nullptr;
    DBGrid *g = nullptr;
    QLabel *lFIO_G = nullptr, *lEnt = nullptr, *lIns = nullptr, *lDel = nullptr;
    QAction *aEsc = nullptr, *aEnt = nullptr, *aIns = nullptr, *aDel = nullptr, *aPrn = nullptr, *aMnu = nullptr,
            *aSpr = nullptr;
    QAction *miForm = nullptr, *miPersonal = nullptr, *miReport = nullptr, *miExport = nullptr;
    QList<QAction *> Actions() const;

    void aEntExecute();
    void aInsExecute();
    void aDelExecute();
    void PrintForm();
    void PrintPersonalRecords();
    void FormReport();
    void ExportReport();
    void ShowTariffs();
    void ShowOkved();
    void RefreshState();

    // The report's key (NMR_ of the bag).
    QVariant Nmr() const;
    // The form's section list (the window's dataset once shown).
    ::DataSet *List() const;
    // The page count of the report's printed form, prepared without showing it; a
    // report without section 6 data prints with that part empty.
    int CountPages();
    const rsv1::Rsv1Year &Year() const { return m_year; }

protected:
    TA14RSV1_doc(QWidget *owner, const rsv1::Rsv1Year &year);
    // The form's print preparation (not yet shown).
    virtual TA14RSV1_pp *NewPrint();

    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;

private:
    void FormShow();
    // A formed report whose copies differ from the cards says so (opening, printing, exporting).
    void SayDifferences();
    void FormClose();
    void Run(const std::function<void()> &command);
    // Re-reads the report row and the section list, the current line staying current.
    void Reread();
    // Opens the editor of the current line.
    void OpenLine();
    // A new 2.1 ("21") or 2.4 ("24") row through its editor.
    void NewRow(const QString &raz);
    bool RefusedFormed();
    // Whether the formed report has what its prints read (its section 6 register
    // row); without it the user is told why nothing prints.
    bool Printable();
    // The form's print preparation over its template.
    std::unique_ptr<TA14RSV1_pp> FormPrint();
    void ReopenMenu(int modifier, int key, int downs);
    // A reference book of the report's year (1 tariffs, 2 OKVED), then its menu again at `item`.
    void ShowReferenceBook(int item);
    const rsv1::Rsv1Year &m_year;
    int m_guard = 0;
    bool m_shown = false;
};

// The 2015 form's window: the same window over the 2015 section list, editors,
// template and export.
class TA15RSV1_doc : public TA14RSV1_doc {
    Q_OBJECT
public:
    explicit TA15RSV1_doc(QWidget *owner = nullptr);

protected:
    TA14RSV1_pp *NewPrint() override;
};

// Makes "Выбрать" of the module window open these windows (and the 2014 card).
void RegisterRsv1ReportWindows();
