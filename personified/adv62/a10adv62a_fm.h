#pragma once
// The window of one ADV-6-2 report: its reporting periods (the report's own period
// and the earlier periods it corrects). "Выбрать" opens the records of a period,
// "Создать" / "Открыть" the period card, "Удалить" deletes a period with its records;
// "Отчет" forms and unforms the report and exports its files, "Печать" prints it,
// "Пачки" lists its batches and "Журнал" the copies handed to employees.
#include "core/custom_fm.h"
#include "core/zr_bk.h"

class DBGrid;
class QLabel;
class QMenu;
class QToolBar;
class QToolButton;
class TZREditEh;
class TZRNumberEditEh;

class TA10ADV62A_fm : public TCustom_fm {
    Q_OBJECT
public:
    // The caller keeps the report's register row current in AVERTAN_dm->qAVERTAN and
    // puts the report's key into the bag as NMR_ (and optionally NMP, a period to
    // stand on).
    explicit TA10ADV62A_fm(QWidget *owner = nullptr);
    ~TA10ADV62A_fm() override;

    QWidget *p1 = nullptr, *p2 = nullptr;
    QToolBar *tb1 = nullptr;
    QToolButton *tbIns = nullptr, *tbOpe = nullptr, *tbDel = nullptr, *tbPrn = nullptr, *tbSve = nullptr,
                *tbPch = nullptr, *tbRestr = nullptr, *tbLeft = nullptr, *tbRigh = nullptr;
    QMenu *pmPrn = nullptr, *pmSve = nullptr;
    QAction *miPrn = nullptr, *miForm = nullptr, *miExp = nullptr;
    DBGrid *g = nullptr;
    QMenu *pmGrid = nullptr;
    QLabel *lIns = nullptr, *lDel = nullptr;
    QAction *aEsc = nullptr, *aEnt = nullptr, *aIns = nullptr, *aOpe = nullptr, *aDel = nullptr,
            *aPrn = nullptr, *aSve = nullptr, *aPch = nullptr, *aRestr = nullptr, *aLeft = nullptr,
            *aRigh = nullptr;
    bool Formed = false;

    QList<QAction *> Actions() const;

    void aEntExecute();
    void aInsExecute();
    void aOpeExecute();
    void aDelExecute();
    void aPchExecute();
    void aRestrExecute();
    // "Сформировать" / "Расформировать".
    void FormBatches();
    void ExportExecute();
    void PrintExecute();
    // The caption from the register row; adding and deleting periods locked while
    // the report is formed.
    void UpdateState();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void FormShow();
    void Run(const std::function<void()> &command);
    void Reread();
    bool m_shown = false;
};

// The period card: the payments to distribute over the period's records and a note.
// A new period first asks for the period (the report's own or an earlier one).
class TA10ADV62A_bk : public Tzr_bk {
    Q_OBJECT
public:
    explicit TA10ADV62A_bk(QWidget *parent = nullptr);
    ~TA10ADV62A_bk() override;

    TZRNumberEditEh *eSTU = nullptr, *eNKU = nullptr;
    TZREditEh *ePRM = nullptr;
    QLabel *lPay = nullptr;

    void BookOpenInsert() override;
    void BookSave() override;

protected:
    void FormShow() override;

private:
    bool m_setUp = false;
    bool m_asked = false;     // the new row's period was asked for
};
