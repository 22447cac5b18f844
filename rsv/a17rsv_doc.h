#pragma once
// The window of one contributions calculation: its sections and Appendix 1 tariffs,
// the editor of each line, adding and deleting tariffs, forming (the file's checks
// first, then the persons numbered and the file name fixed, in one transaction) and
// unforming, printing through the tax-form printing component, the export of the
// file and the code lists as reference books.
#include "core/custom_fm.h"
#include "core/zrexport.h"
#include <QVariantHash>

namespace requisites {
struct CopiedFields;
struct Declaration;
}

class DBGrid;
class QLabel;
class QMenu;
class QToolBar;
class QToolButton;

class TA17RSV_doc : public TCustom_fm {
    Q_OBJECT
public:
    explicit TA17RSV_doc(QWidget *owner = nullptr);
    ~TA17RSV_doc() override;

    QWidget *p1 = nullptr, *p2 = nullptr;
    QToolBar *tb1 = nullptr;
    QToolButton *tbIns = nullptr, *tbDel = nullptr, *tbPrn = nullptr, *tbMnu = nullptr, *tbSpr = nullptr;
    QMenu *pmGrid = nullptr, *pmPrn = nullptr, *pmMnu = nullptr, *pmSpr = nullptr;
    DBGrid *g = nullptr;
    QLabel *lIns = nullptr, *lDel = nullptr;
    QAction *aEsc = nullptr, *aEnt = nullptr, *aIns = nullptr, *aDel = nullptr, *aPrn = nullptr, *aMnu = nullptr,
            *aSpr = nullptr;
    QAction *miPrn = nullptr, *miForm = nullptr, *miExp = nullptr;
    QList<QAction *> Actions() const;
    bool Formed = false;

    void UpdateState();
    // The commands (actions and menu items call them; public for tests).
    void aEntExecute();
    void aInsExecute();
    void aDelExecute();
    void FormExecute();
    void PrintExecute();
    // Writes the file into the program's temp folder, hands it to the tax-form
    // printing component and removes it, also when printing fails (the error goes on).
    void PrintForm();
    void ExportExecute();
    void ReferenceExecute(int tag);

    // A new Appendix 1 tariff with its three subsection rows, in one transaction;
    // its key. DbError (nothing written) when the report has the tariff already.
    static qint64 AddTariff(qint64 nmr, const QString &tar);
    // Forms the report in one transaction: the persons' identity copied afresh from
    // the employee book, the file's checks, the persons numbered 1, 2, 3 in their
    // order, the file name's parts and the formed mark. The reasons (and nothing
    // changed) when the file would be refused.
    static TRefusals Form(qint64 nmr);
    // Unforms in one transaction (numbers back to 0, ST1 0, the mark cleared); false
    // (nothing changed) for an accepted report.
    static bool Unform(qint64 nmr);
    // The organisation's details a report copies when it is made (ARSV_NEW), and the
    // file's refusals of report `nmr` as forming would write it, `copies` standing in
    // place of the copied values.
    static const requisites::CopiedFields &CopiedFields();
    static requisites::Declaration Copies();
    static TRefusals FormingProblems(qint64 nmr, const QVariantHash &copies);
    // The printed file's name: the export's with a doubled underscore before FNM3.
    static QString PrintFileName();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void FormShow();
    void RunCommand(const std::function<void()> &command);
    void Reread();
    qint64 Nmr() const;
    bool m_shown = false;
};

// A list of sections or subsections: whole rows, read only, the titles of lines without
// figures in grey, the section title (its heading left-aligned) and the code column
// aligned by `tariffAlign` (0 left, 1 centre, 2 right), the pop-up menu; a double
// click runs `open` while `enter` is enabled.
void SetUpSectionGrid(DBGrid *g, const QString &title, int tariffAlign, QMenu *menu, QAction *enter,
                      const std::function<void()> &open);

// Registers the report window and the title card with the module window.
void RegisterRsvReportWindows();
