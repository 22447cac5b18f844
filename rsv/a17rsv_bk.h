#pragma once
// The title card of a contributions calculation: the register row's date, correction
// number, acceptance and note with the title row's tax offices, place code, payer,
// reorganisation, signer and representative's document. A new report and a copy
// come with both rows (and a new report's first tariff) already written; the card
// edits them.
#include "core/zr_bk.h"

class TDBText;
class TZRCheckBoxEh;
class TZRComboBoxEh;
class TZRDateTimeEditEh;
class TZREditEh;
class TZRNumberEditEh;

class TA17RSV_bk : public Tzr_bk {
    Q_OBJECT
public:
    explicit TA17RSV_bk(QWidget *parent = nullptr);
    ~TA17RSV_bk() override;

    TZRDateTimeEditEh *dDAT = nullptr;
    TZRCheckBoxEh *cSTR = nullptr;
    TZRComboBoxEh *cMESTO = nullptr, *cOTV = nullptr;
    TZREditEh *eIFNS1 = nullptr, *eIFNS2 = nullptr, *eLIKV = nullptr, *eINNL = nullptr, *eKPPL = nullptr,
              *ePRM = nullptr;
    ::DataSource *RegisterSource = nullptr;   // over qARSV; owned
    bool Formed = false;

    void BookSave() override;
    void BookCancel() override;
    // The reorganisation picker (its button and Ins): nothing on a formed report.
    void eLIKVEditButtons0Click();

protected:
    void FormShow() override;

private:
    // The place-of-submission list of the payer's kind.
    void FillPlaces();
    bool m_setUp = false;
};

// Shows the card over `control` (the bag of the module window, null for an
// existing report).
int ShowRsvCard(QWidget *control, TPrms *bag);
