#pragma once
// The editor of one individual record: the payments by month, the base and the
// automatic contributions, the contributions accrued and paid (or, for a correction,
// earlier and additional amounts), the address flag. A new record is completed by
// choosing its type, category and contract; it is written only when saved.
#include "core/zr_bk.h"

#include "platform/common/decimal.h"

#include <QDate>
#include <QList>

class QLabel;
class QPushButton;
class TDBText;
class TZRComboBoxEh;
class TZREditEh;
class TZRNumberEditEh;

class TA10ADV62B_bk : public Tzr_bk {
    Q_OBJECT
public:
    explicit TA10ADV62B_bk(QWidget *parent = nullptr);

    // Payments: rows total, 1, 2, 3; columns VM, PM, MM, DA, DB.
    TZRNumberEditEh *ePay[4][5] = {};
    TZRComboBoxEh *cAVT = nullptr, *cADV = nullptr;
    TZRNumberEditEh *eOPS = nullptr;
    TDBText *tSVE = nullptr, *tKAT = nullptr, *tDGV = nullptr, *tPST = nullptr, *tPNK = nullptr;
    TZRNumberEditEh *eST[6] = {}, *eNK[6] = {};
    QLabel *lST[6] = {};
    // The payments table's column headings and row labels, shown and hidden with it.
    QList<QLabel *> lPay;
    TZRNumberEditEh *ePCH = nullptr, *eNZL = nullptr;
    TZREditEh *eNST = nullptr, *eFM = nullptr, *eIM = nullptr, *eOT = nullptr, *eADR = nullptr;
    QAction *aDon = nullptr;
    QPushButton *bDon = nullptr;
    QWidget *pDonHints = nullptr;   // "  ~" "r-расчет", shown with bDon

    bool Formed = false;
    int Counter = 0;

    void ArrangeByType();
    void CalcRecordContributions();
    void CalcAdditionalContributions();
    void AddressChanged();

    // The record's year (from its period) and rates (category book, birth date).
    int Year() const;
    void Rates(Decimal &pst, Decimal &pnk) const;

    void BookOpenInsert() override;
    void BookSave() override;

protected:
    void FormShow() override;

private:
    bool m_setUp = false;
    bool m_completing = false;
};

// The list of one employee's records in a period (bag NMR_, NMP_, INS_).
#include "core/custom_fm.h"
class DBGrid;
class QMenu;
class QToolBar;
class QToolButton;

class TA10ADV62B_fm : public TCustom_fm {
    Q_OBJECT
public:
    explicit TA10ADV62B_fm(QWidget *owner = nullptr);
    QWidget *p2 = nullptr;
    QToolBar *tb1 = nullptr;
    QToolButton *tbIns = nullptr, *tbOpe = nullptr, *tbDel = nullptr, *tbStg = nullptr,
                *tbLeft = nullptr, *tbRigh = nullptr;
    // The strip's hints of the commands a formed report locks.
    QLabel *lIns = nullptr, *lDel = nullptr;
    QMenu *pmGrid = nullptr;
    DBGrid *g = nullptr;
    QAction *aEsc = nullptr, *aEnt = nullptr, *aIns = nullptr, *aOpe = nullptr, *aDel = nullptr,
            *aStg = nullptr, *aLeft = nullptr, *aRigh = nullptr;
    QList<QAction *> Actions() const;
    bool Formed = false;

    void aEntExecute();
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

// Shows the editor over `control` on the current row of the records dataset.
int ShowRecordEditor(QWidget *control);
// Shows the periods of work of record `nmb` over `owner`.
void ShowWorkPeriods(QWidget *owner, const QVariant &nmb);
