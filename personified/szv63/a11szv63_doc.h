#pragma once
// The windows of an SZV-6-3 report: the employees of the report (or of one batch)
// with their records (TA11SZV63_doc), the records of one employee (TA11SZV63A_fm) and
// the batches of a formed report (TA11SZV63B_fm). Forming and unforming run in one
// transaction each; a report without records is not formed ("Нет данных"), an
// accepted one is not unformed ("Принято в ПФР").
#include "core/custom_fm.h"
#include "personified/list_helpers.h"

#include <QVariant>

class DBGrid;
class QLabel;
class QMenu;
class QToolBar;
class QToolButton;

class TA11SZV63_doc : public TCustom_fm {
    Q_OBJECT
public:
    // Bag: NMR_ (the report), NMB_ (a batch; absent or null for the whole report).
    explicit TA11SZV63_doc(QWidget *owner = nullptr);

    bool Formed = false;
    QWidget *p1 = nullptr, *p2 = nullptr;
    QToolBar *tb1 = nullptr, *tb2 = nullptr;
    QToolButton *tbIns = nullptr, *tbOpe = nullptr, *tbDel = nullptr, *tbPrn = nullptr, *tbRab = nullptr,
                *tbSve = nullptr, *tbPch = nullptr, *tbSpr = nullptr, *tbLeft = nullptr, *tbRight = nullptr;
    QMenu *pmGrid = nullptr, *pmPrn = nullptr, *pmRab = nullptr, *pmSve = nullptr, *pmSpr = nullptr;
    DBGrid *g = nullptr;
    QLabel *lFilter = nullptr, *lFIO_G = nullptr, *lEnt = nullptr, *lIns = nullptr, *lDel = nullptr,
           *lPch = nullptr;
    QAction *aEsc = nullptr, *aEnt = nullptr, *aIns = nullptr, *aOpe = nullptr, *aDel = nullptr, *aPrn = nullptr,
            *aRab = nullptr, *aSve = nullptr, *aPch = nullptr, *aSpr = nullptr, *aLeft = nullptr,
            *aRight = nullptr;
    QAction *miPrnForms = nullptr, *miPrnStatement = nullptr, *miCard = nullptr, *miForm = nullptr,
            *miExp = nullptr, *miKat = nullptr;
    QList<QAction *> Actions() const;

    ::DataSet *List() const;
    QVariant Nmr() const;

    void aEntExecute();
    void aInsExecute();
    void aOpeExecute();
    void aDelExecute();
    void aPchExecute();
    void FormBatches();
    void ExportExecute();
    // "p_a11szv63" (inventory and forms of every batch) or "p_a11szv63v" (statement).
    void PrintExecute(const QString &templateName);
    void CardExecute();
    void CategoriesExecute();

protected:
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;

private:
    void FormShow();
    void UpdateState();
    void Run(const std::function<void()> &command);
    void ShowFooter(bool highlighted);
    void Reread();
    void OpenRecords();
    // The current person's parameters for the records dataset and window.
    ListParams PersonParams() const;
    bool m_shown = false;
    int m_updating = 0;
};

class TA11SZV63A_fm : public TCustom_fm {
    Q_OBJECT
public:
    // Bag: NMR_, INS_.
    explicit TA11SZV63A_fm(QWidget *owner = nullptr);
    bool Formed = false;
    QWidget *p2 = nullptr;
    QToolBar *tb1 = nullptr;
    QToolButton *tbIns = nullptr, *tbOpe = nullptr, *tbDel = nullptr;
    QMenu *pmGrid = nullptr;
    DBGrid *g = nullptr;
    QLabel *lIns = nullptr, *lDel = nullptr;
    QAction *aEsc = nullptr, *aIns = nullptr, *aOpe = nullptr, *aDel = nullptr, *aLeft = nullptr,
            *aRight = nullptr;
    QList<QAction *> Actions() const;

    void aInsExecute();
    void aOpeExecute();
    void aDelExecute();

protected:
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;

private:
    void FormShow();
    void Run(const std::function<void()> &command);
    void Reopen();
    bool m_shown = false;
};

class TA11SZV63B_fm : public TCustom_fm {
    Q_OBJECT
public:
    // Bag: NMR_.
    explicit TA11SZV63B_fm(QWidget *owner = nullptr);
    QWidget *p2 = nullptr;
    QMenu *pmGrid = nullptr;
    DBGrid *g = nullptr;
    QAction *aEsc = nullptr, *aEnt = nullptr, *aLeft = nullptr, *aRight = nullptr;

    // The report window on the current batch.
    void aEntExecute();

protected:
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;

private:
    void FormShow();
    bool m_shown = false;
};
