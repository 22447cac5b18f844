#pragma once
// The 6-NDFL report card: the register row's date, correction number, territory
// code, acceptance and note with the report row's tax offices, place code, tax
// agent, reorganisation mark and signer. For a new report or a copy it fills the
// agent's details from the organisation, asks for the period (a new report), numbers
// the correction and writes the report (a copy with its section 2 rows) as one
// transaction.
#include "core/zr_bk.h"

class TDBText;
class TZRCheckBoxEh;
class TZRComboBoxEh;
class TZRDateTimeEditEh;
class TZREditEh;
class TZRNumberEditEh;

class TA16NDFL6_bk : public Tzr_bk {
    Q_OBJECT
public:
    explicit TA16NDFL6_bk(QWidget *parent = nullptr);
    ~TA16NDFL6_bk() override;

    TDBText *tPER = nullptr;
    TZRDateTimeEditEh *dDAT = nullptr;
    TZRNumberEditEh *eKOR = nullptr;
    TZRCheckBoxEh *cSTR = nullptr, *cLIKV = nullptr;
    TZRComboBoxEh *cMESTO = nullptr, *cLIC = nullptr, *cOTV = nullptr;
    TZREditEh *eIFNS1 = nullptr, *eIFNS2 = nullptr, *eORG = nullptr, *eFML = nullptr, *eIML = nullptr,
              *eOTL = nullptr, *eINN = nullptr, *eKPP = nullptr, *eOKTMO = nullptr, *eTLF = nullptr,
              *eFMO = nullptr, *eIMO = nullptr, *eOTO = nullptr, *eUNAM = nullptr, *eORGO = nullptr,
              *ePRM = nullptr;
    ::DataSource *RegisterSource = nullptr;   // over qANDFL6; owned
    bool Formed = false;

    void BookOpenInsert() override;
    void BookSave() override;
    void BookCancel() override;

    // Fills the place-code list for the period (8 codes before 2018, 11 from 2018).
    void FillPlaceCodes(int nmp);

protected:
    void FormShow() override;

private:
    // Writes the new report (register row with its correction number, report row
    // and, for a copy, the source's section 2 rows) in one transaction; on failure
    // says why and leaves both rows unsaved.
    bool WriteNewReport();
    void OktmoChanged();
    bool m_setUp = false;
};

// Shows the card over `control` with the bag (null for an existing report).
int ShowNdfl6Card(QWidget *control, TPrms *bag);

// "120 жительства индивидуального предпринимателя" ... for a code; the code alone
// when unknown.
QString Ndfl6PlaceText(const QString &code);
