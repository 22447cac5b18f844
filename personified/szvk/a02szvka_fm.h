#pragma once
// The windows of an SZV-K report: every employee with his document of the report
// (TA02SZVKA_fm: first and last day of the periods before 2002, continuity mark,
// seniority, feature marks; create, open, delete, form into packs and unform, print,
// files) and the packs of a formed report (TA02SZVKD_fm). Forming and unforming run
// in one transaction each; a report without documents is not formed ("Нет данных"),
// an accepted one is not unformed ("Принято в ПФР").
#include "core/custom_fm.h"

#include <QVariant>

class DBGrid;
class MemTable;
class QLabel;
class QMenu;
class QToolBar;
class QToolButton;

class TA02SZVKA_fm : public TCustom_fm {
    Q_OBJECT
public:
    // The register row of the report is current in `reg` (qAVERTAN).
    TA02SZVKA_fm(QWidget *owner, ::DataSet *reg);

    ::DataSet *Register = nullptr;
    bool Formed = false;
    QVariant Nmr;
    MemTable *mDoc = nullptr;   // the document list, one row per employee

    QWidget *p1 = nullptr, *p2 = nullptr;
    QToolBar *tb1 = nullptr, *tb2 = nullptr;
    QToolButton *tbIns = nullptr, *tbOpe = nullptr, *tbDel = nullptr, *tbPrn = nullptr, *tbRab = nullptr,
                *tbSve = nullptr, *tbPch = nullptr, *tbLeft = nullptr, *tbRigh = nullptr;
    QMenu *pmGrid = nullptr, *pmPrn = nullptr, *pmRab = nullptr, *pmSve = nullptr;
    DBGrid *g = nullptr;
    QLabel *lFilter = nullptr, *lFIO_G = nullptr, *lIns = nullptr, *lDel = nullptr;
    QAction *aEsc = nullptr, *aEnt = nullptr, *aIns = nullptr, *aOpe = nullptr, *aDel = nullptr, *aPrn = nullptr,
            *aRab = nullptr, *aSve = nullptr, *aPch = nullptr, *aLeft = nullptr, *aRigh = nullptr;
    QAction *miPrn = nullptr, *miCard = nullptr, *miForm = nullptr, *miExp = nullptr;
    QList<QAction *> Actions() const;

    // Refills the list: every employee (only those with a document while formed),
    // the row of `ins` current afterwards.
    void FillList(const QVariant &ins);

    void aEntExecute();
    void aInsExecute();
    void aOpeExecute();
    void aDelExecute();
    void aPchExecute();
    void FormBatches();
    void PrintExecute();
    void ExportExecute();
    void CardExecute();

protected:
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;

private:
    void FormShow();
    void UpdateState();
    void Run(const std::function<void()> &command);
    void ShowFooter(bool highlighted);
    QVariant CurrentIns() const;
    // An employee without a document: the list says so (SaidNoRecord); true then.
    bool SaidNoDocument();
    // Opens the document window on the document current (or being inserted) in
    // qA02SZVKA, then refills the list keeping the employee.
    void OpenDocument(const QVariant &nma);
    bool m_shown = false;
};

class TA02SZVKD_fm : public TCustom_fm {
    Q_OBJECT
public:
    // Bag: NMR_ (the report), NMD (the pack to make current; result reset to null).
    explicit TA02SZVKD_fm(QWidget *owner = nullptr);
    DBGrid *g = nullptr;
    QAction *aEsc = nullptr, *aEnt = nullptr, *aLeft = nullptr, *aRigh = nullptr;

protected:
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;

private:
    bool m_shown = false;
};
