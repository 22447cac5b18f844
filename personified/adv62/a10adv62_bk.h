#pragma once
// The ADV-6-2 report card: the register row's date, acceptance and note with the
// report row's insurer details and signer; the base of the cards of the other
// personified kinds. For a new report it copies the organisation's details, asks for
// the period and writes register row and report row in one transaction; for a copy
// it also copies the source's periods, records and periods of work in the same
// transaction. A failure leaves nothing written and says why.
#include "core/zr_bk.h"

class TDBText;
class TZRCheckBoxEh;
class TZRComboBoxEh;
class TZRDateTimeEditEh;
class TZREditEh;

class TA10ADV62_bk : public Tzr_bk {
    Q_OBJECT
public:
    explicit TA10ADV62_bk(QWidget *parent = nullptr);
    ~TA10ADV62_bk() override;

    TZRDateTimeEditEh *dDAT = nullptr;
    TDBText *tFRM = nullptr, *tPER = nullptr;
    TZRCheckBoxEh *cSTR = nullptr;
    TZRComboBoxEh *cLIC = nullptr, *cOTV = nullptr;
    TZREditEh *eORG = nullptr, *eFML = nullptr, *eIML = nullptr, *eOTL = nullptr, *eINN = nullptr,
              *eKPP = nullptr, *eRPFR = nullptr, *eOKPO = nullptr, *eRFIO = nullptr, *eRDLG = nullptr,
              *ePRM = nullptr;
    ::DataSource *RegisterSource = nullptr;   // over qAVERTAN; owned
    bool Formed = false;

    void BookOpenInsert() override;
    void BookSave() override;
    void BookCancel() override;

protected:
    void FormShow() override;

    // What a kind's card changes: its header dataset, the period family and bound of
    // the picker ("3", below 14000), the unique constraint reported as "Повтор", and
    // the rows a copy brings along.
    virtual ::DataSet *HeaderDataSet() const;
    virtual QString PeriodFamily() const { return QStringLiteral("3"); }
    virtual QVariant PeriodBound() const { return 14000; }
    virtual QString DuplicateConstraint() const { return QStringLiteral("UNQ$AVERTAN"); }
    // Whether a new report asks for its period (a kind with a year of its own does not).
    virtual bool AsksPeriod() const { return true; }
    virtual void CopyRows(qint64 source, qint64 target);

    // Writes the new report (register row, header row and, for a copy, the source's
    // rows) in one transaction; on failure says why and leaves both rows unsaved.
    bool WriteNewReport();

private:
    bool m_setUp = false;
};

// Shows the card over `control` with the bag (null for an existing report).
int ShowAdv62Card(QWidget *control, TPrms *bag);
