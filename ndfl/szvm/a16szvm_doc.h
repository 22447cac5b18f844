#pragma once
// The window of one SZV-M report: the employees, with the report's persons drawn
// normally and the others in grey; adding and removing persons, the person card and
// the employee card, forming and unforming, printing and the export of the file.
#include "core/custom_fm.h"

class DBGrid;
class OpenScope;
class QLabel;
class QMenu;
class QToolBar;
class QToolButton;

class TA16SZVM_doc : public TCustom_fm {
    Q_OBJECT
public:
    explicit TA16SZVM_doc(QWidget *owner = nullptr);
    ~TA16SZVM_doc() override;

    QWidget *p1 = nullptr, *p2 = nullptr, *pGridFooter2 = nullptr;
    QToolBar *tb1 = nullptr;
    QToolButton *tbIns = nullptr, *tbOpe = nullptr, *tbDel = nullptr, *tbPrn = nullptr,
                *tbMnu = nullptr, *tbRab = nullptr;
    QMenu *pmGrid = nullptr, *pmPrn = nullptr, *pmMnu = nullptr, *pmRab = nullptr;
    DBGrid *g = nullptr;
    QLabel *lFIO_G = nullptr, *lInd = nullptr, *lIns = nullptr, *lDel = nullptr;
    QAction *aEsc = nullptr, *aIns = nullptr, *aOpe = nullptr, *aDel = nullptr, *aPrn = nullptr,
            *aMnu = nullptr, *aRab = nullptr, *aInd = nullptr, *aAll = nullptr;
    QAction *miPrn = nullptr, *miForm = nullptr, *miExp = nullptr, *miCard = nullptr;
    QList<QAction *> Actions() const;

    bool Formed = false;

    void UpdateState();
    void ShowPersonName(bool highlighted = false);
    void ShowIndex();

    // The commands (actions and menu items call them; public for tests).
    void aInsExecute();
    void aOpeExecute();
    void aDelExecute();
    void aIndExecute();
    void aAllExecute();
    void FormExecute();
    void PrintExecute();
    void ExportExecute();
    void CardExecute();

    // The rows marked in the grid (one marked row counts as none).
    QList<int> MarkedRows() const;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormShow();
    // A formed report whose persons or organisation were mended since says so.
    void SayDifferences();
    void RunCommand(const std::function<void()> &command);
    void ClearMarks();
    // An employee outside the report: the list says so (SaidNoRecord); true then.
    bool SaidNotInReport();
    // The current row highlighted, alone.
    void ShowCurrentRow();
    // The report's persons open in that order until the scope returned ends.
    OpenScope OpenPersons(const QString &ind);
    void ReopenList(const QVariant &ins);
    bool m_shown = false;
    bool m_updating = false;
};
