#pragma once
// The organisation card "  Организация": edits the one organisation row dm->qS_OFF
// (kind, name, registration numbers and codes, address, telephone, the person who
// confirms the reports). Only "Сохранить" is shown; saving posts the row (the update
// writes the 26 columns from LIC to OTO, never PRG and VER).
#include "core/cardtable.h"
#include "core/zr_bk.h"

class TZRComboBoxEh;

// The card's editors: caption, field and place of each (core/requisites.h names a
// field by its caption here).
const CardTable &OrganisationCardTable();

class TZREditEh;

class TS_OFF_bk : public Tzr_bk {
    Q_OBJECT
public:
    explicit TS_OFF_bk(QWidget *parent = nullptr);

    TZRComboBoxEh *cLIC;
    TZREditEh *eORG, *eFML, *eIML, *eOTL, *eOGRN, *eINN, *eKPP, *eRPFR, *eRFMS, *eRFSS, *eRFSSDK,
        *eRFSSKP, *eOKTMO, *eOKATO, *eOKVED, *eOKVED2, *eOKPO, *eOKOPF, *eOKFS, *eADR;
    TZRComboBoxEh *cOTV;
    TZREditEh *eTLF, *eFMO, *eIMO, *eOTO;

    // The address button: the address card over this card with the present address.
    void eADREditButtons0Click();

protected:
    void FormShow() override;

private:
    bool m_setUp = false;
};

// "Справочники" / "Организация": the card over the main window's panel, then the
// title is set again from the organisation's name.
void OpenOrganisationCard();
