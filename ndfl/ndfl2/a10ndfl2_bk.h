#pragma once
// The 2-NDFL register card: the register row's date, number, correction, sign,
// territory code, acceptance and note with the header's tax offices, tax agent,
// signer and certificate signer. For a new register or a copy it fills the agent's
// details from the organisation, asks for the period (a new register), numbers the
// register within its period and writes the register (a copy with every certificate
// and its lines) as one transaction.
#include "core/zr_bk.h"

class TZREditEh;

class TA10NDFL2_bk : public Tzr_bk {
    Q_OBJECT
public:
    explicit TA10NDFL2_bk(QWidget *parent = nullptr);
    ~TA10NDFL2_bk() override;

    TZREditEh *eOKATO = nullptr, *eFIOP = nullptr, *eDLGP = nullptr;
    QWidget *dDAT = nullptr;
    QLabel *lFIOP = nullptr;
    ::DataSource *RegisterSource = nullptr;   // over qANDFL2; owned
    bool Formed = false;

    void BookOpenInsert() override;
    void BookSave() override;
    void BookCancel() override;

    // "ОКАТО" for 2010-2012, "ОКТМО" for every other year (and without a period).
    static QString TerritoryCaption(int nmp);

protected:
    void FormShow() override;

private:
    bool WriteNewRegister();
    void ShowTerritory();
    // "Повтор" of a register number taken in the period: the field, and a free number.
    void SayNumberTaken();
    bool m_setUp = false;
};

// Shows the card over `control` with the bag (null for an existing register).
int ShowNdfl2Card(QWidget *control, TPrms *bag);
