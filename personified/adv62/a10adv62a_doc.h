#pragma once
// The individual records of one period (or batch) of an ADV-6-2 report: one row per
// employee with the sums of the employee's records; creating, opening and deleting
// records, their periods of work, and the commands over the whole period: fill from
// the accepted records, distribute the paid contributions, the additional amounts
// and the address flag, each in one transaction.
#include "core/custom_fm.h"
#include "core/zr_bk.h"

#include <QVariant>
#include <memory>

class DBGrid;
class QLabel;
class QMenu;
class QToolBar;
class QToolButton;
class TZRComboBoxEh;

class TA10ADV62A_doc : public TCustom_fm {
    Q_OBJECT
public:
    // Year, period, form and batch texts as the caller shows them; bag NMR_, NMP_
    // (and NMD_ for a batch) filled by the caller before showing. The caller owns
    // the window, so that it goes also when a command inside it throws.
    static std::unique_ptr<TA10ADV62A_doc> CreateForPack(QWidget *owner, const QVariant &year, const QVariant &periodText,
                                         const QVariant &formText, const QVariant &packText);
    explicit TA10ADV62A_doc(QWidget *owner = nullptr);

    QVariant Year, PeriodText, FormText, PackText;
    bool Formed = false;

    QWidget *p1 = nullptr, *p2 = nullptr;
    QToolBar *tb1 = nullptr, *tb2 = nullptr;
    QToolButton *tbIns = nullptr, *tbOpe = nullptr, *tbDel = nullptr, *tbPrn = nullptr, *tbRab = nullptr, *tbStg = nullptr,
                *tbSve = nullptr, *tbSpr = nullptr, *tbLeft = nullptr, *tbRigh = nullptr;
    QMenu *pmGrid = nullptr, *pmPrn = nullptr, *pmRab = nullptr, *pmSve = nullptr, *pmSpr = nullptr;
    DBGrid *g = nullptr;
    QLabel *lFilter = nullptr, *lFIO_G = nullptr, *lEnt = nullptr, *lIns = nullptr, *lDel = nullptr;
    QAction *aEsc = nullptr, *aEnt = nullptr, *aIns = nullptr, *aOpe = nullptr, *aDel = nullptr, *aPrn = nullptr,
            *aRab = nullptr, *aStg = nullptr, *aSve = nullptr, *aSpr = nullptr, *aLeft = nullptr,
            *aRigh = nullptr;
    QAction *miFill = nullptr, *miDistribute = nullptr, *miAdditional = nullptr, *miAddress = nullptr,
            *miCard = nullptr;
    QList<QAction *> Actions() const;

    void aEntExecute();
    void aInsExecute();
    void aOpeExecute();
    void aDelExecute();
    void aStgExecute();
    void CardExecute();
    void BookExecute(int tag);
    // Print items: 10/20 the period's contributions statement (reporting/final),
    // 31-34/41-44 the payments statement (whole period, month 1-3), 110/120 the
    // current employee's contributions.
    void PrintExecute(int tag);
    void FillFromAccepted();
    void DistributePaidContributions();
    void SetAdditionalContributions();
    void SetRecordAddressFlag();

    QVariant Nmr() const;
    QVariant Nmp() const;

protected:
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;

private:
    void FormShow();
    void Run(const std::function<void()> &command);
    void ShowFooter(bool highlighted);
    void Reread();
    // Runs a command over the whole period; a failure leaves it as it was and says so.
    bool RunPeriodCommand(const std::function<void()> &command);
    void OpenRecords();
    bool m_shown = false;
};

// "Доначислено/доуплачено": rows of the period computed (key "1") or cleared ("0").
class TA10ADV62A_don : public Tzr_bk {
    Q_OBJECT
public:
    explicit TA10ADV62A_don(QWidget *parent = nullptr);
    TZRComboBoxEh *cDON = nullptr;
    void BookSave() override;

protected:
    void FormShow() override;
};

// "Реквизиты адреса": the address flag of every record ("a" or empty).
class TA10ADV62A_adr : public Tzr_bk {
    Q_OBJECT
public:
    explicit TA10ADV62A_adr(QWidget *parent = nullptr);
    TZRComboBoxEh *cADR = nullptr;
    void BookSave() override;

protected:
    void FormShow() override;
};

// Makes the period list of the report window open this window.
void RegisterPeriodRecordsWindow();
