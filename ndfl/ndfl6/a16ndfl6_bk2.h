#pragma once
// The window of one 6-NDFL report: section 1 by rate (13, 15, 30, 35 per cent) with
// the totals over all rates, section 2 below it, forming and unforming, printing
// through the tax-form printing component and the export of the XML file.
#include "core/zr_bk.h"

#include <QList>
#include <QPointer>

class QMenu;
class QTabWidget;
class QToolButton;
class TA16NDFL6A_frame;
class TZRNumberEditEh;

class TA16NDFL6_bk2 : public Tzr_bk {
    Q_OBJECT
public:
    explicit TA16NDFL6_bk2(QWidget *parent = nullptr);
    ~TA16NDFL6_bk2() override;

    QTabWidget *pc = nullptr;
    QList<TZRNumberEditEh *> RateEdits;            // DOH13 ... AVA35, in set-up order
    TZRNumberEditEh *eKLIC = nullptr, *eUDN = nullptr, *eNUN = nullptr, *eVOZV = nullptr;
    TA16NDFL6A_frame *Section2 = nullptr;
    QToolButton *tbPrn = nullptr, *tbMnu = nullptr;
    QMenu *pmPrn = nullptr, *pmMnu = nullptr;
    QAction *aPrn = nullptr, *aMnu = nullptr, *aF2 = nullptr;
    // The next / previous rate page: Ctrl+Tab or Ctrl+PageDown, Ctrl+Shift+Tab or Ctrl+PageUp.
    QAction *aNextPage = nullptr, *aPrevPage = nullptr;
    QAction *miPrn = nullptr, *miForm = nullptr, *miExp = nullptr;
    bool Formed = false;

    // The commands (menu items call them; public for tests).
    void FormReport();
    void BookPrint() override;
    void ExportExecute();
    void BookSave() override;
    void BookCancel() override;
    void UpdateView();

    // Why the report cannot be formed, printed or exported: the file's refusals,
    // shown; true when there are none.
    bool CheckFile();

    // The name the printed file takes: the export's for a formed report, a new
    // identifier otherwise (without ".xml").
    QString PrintFileName() const;

protected:
    void FormShow() override;
    void FormClose() override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    // A formed report whose copies differ from the cards says so (opening, printing, exporting).
    void SayDifferences();
    void aF2Execute();
    void TurnRatePage(int step);
    static bool TakesKeys(QWidget *w);
    void FocusFirstControl();
    void LeaveLockedFigure();
    void aCancelPressed();
    QList<QWidget *> Section1() const;
    int m_refresh = 0;
    QPointer<QWidget> m_beforeF2;
    bool m_setUp = false;
};

// Shows the report window over `control` (the report dataset open on the report).
int ShowNdfl6Window(QWidget *control);
