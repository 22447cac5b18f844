#pragma once
// The individual records of one period (or batch) of an ADV-6-2 report: one row per
// employee with the sums of the employee's records; creating, opening and deleting
// records, their periods of work, and the commands over the whole period: fill from
// the accepted records, distribute the paid contributions, the additional amounts
// and the address flag, each in one transaction.
#include "personified/list_helpers.h"
#include "core/zr_bk.h"

#include <QVariant>
#include <memory>

class TZRComboBoxEh;

class TA10ADV62A_doc : public TPeriodPersons_doc {
    Q_OBJECT
public:
    // Year, period, form and batch texts as the caller shows them; bag NMR_, NMP_
    // (and NMD_ for a batch) filled by the caller before showing. The caller owns
    // the window, so that it goes also when a command inside it throws.
    static std::unique_ptr<TA10ADV62A_doc> CreateForPack(QWidget *owner, const QVariant &year, const QVariant &periodText,
                                         const QVariant &formText, const QVariant &packText);
    explicit TA10ADV62A_doc(QWidget *owner = nullptr);

    QToolButton *tbPrn = nullptr, *tbStg = nullptr;
    QMenu *pmPrn = nullptr;
    QAction *aPrn = nullptr, *aStg = nullptr;
    QAction *miFill = nullptr, *miDistribute = nullptr, *miAdditional = nullptr, *miAddress = nullptr;
    QList<QAction *> Actions() const override;

    void aEntExecute() override;
    void aInsExecute() override;
    void aOpeExecute() override;
    void aDelExecute() override;
    void aStgExecute();
    void BookExecute(int tag);
    // Print items: 10/20 the period's contributions statement (reporting/final),
    // 31-34/41-44 the payments statement (whole period, month 1-3), 110/120 the
    // current employee's contributions.
    void PrintExecute(int tag);
    void FillFromAccepted();
    void DistributePaidContributions();
    void SetAdditionalContributions();
    void SetRecordAddressFlag();

protected:
    ::DataSet *List() const override;
    void FormShow() override;

private:
    // Runs a command over the whole period; a failure leaves it as it was and says so.
    bool RunPeriodCommand(const std::function<void()> &command);
    void OpenRecords();
    // The current person's parameters for the records dataset and window.
    ListParams PersonParams() const;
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
