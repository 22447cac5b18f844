#pragma once
// The SZV-M report card: the register row's date, month, form type, acceptance and
// note with the report row's employer details, office code and signer. For a new
// report or a copy it fills the employer's details, asks for the month and saves
// the report (a copy with its persons) as one transaction.
#include "core/zr_bk.h"

class QVariant;
class TDBText;
class TZRCheckBoxEh;
class TZRComboBoxEh;
class TZRDateTimeEditEh;
class TZREditEh;

class TA16SZVM_bk : public Tzr_bk {
    Q_OBJECT
public:
    explicit TA16SZVM_bk(QWidget *parent = nullptr);
    ~TA16SZVM_bk() override;

    TZRDateTimeEditEh *dDAT = nullptr;
    TDBText *tPER = nullptr;
    TZRCheckBoxEh *cSTR = nullptr, *cDATP = nullptr;
    TZRComboBoxEh *cSVE = nullptr, *cLIC = nullptr, *cOTV = nullptr;
    TDBText *eORG = nullptr;   // two lines, wrapped
    TZREditEh *eOPFR = nullptr, *eFML = nullptr, *eIML = nullptr, *eOTL = nullptr,
              *eINN = nullptr, *eKPP = nullptr, *eRPFR = nullptr, *eRFIO = nullptr, *eRDLG = nullptr,
              *ePRM = nullptr;
    ::DataSource *RegisterSource = nullptr;   // over qASZVM; owned
    bool Formed = false;

    void BookOpenInsert() override;
    void BookSave() override;
    void BookCancel() override;

protected:
    void FormShow() override;

private:
    // Writes the new report (register row, report row and, for a copy, the source's
    // persons) in one transaction; on failure says why and leaves both rows unsaved.
    bool WriteNewReport();

    bool m_setUp = false;
};

// Shows the card over `control` with the bag (null for an existing report).
int ShowSzvmCard(QWidget *control, TPrms *bag);
