#pragma once
// The employee card "  Карточка работника": edits the current row of dm->qPASPO (a
// row being inserted by the employee book, or the employee a report window located).
// Only "Сохранить" is shown; Esc cancels.
//
// A new employee is written only by "Сохранить": cancelling or closing the card
// discards the inserted row, so no half-made employee stays in the database.
#include "core/zr_bk.h"

class TDBText;
class TZRComboBoxEh;
class TZRDateTimeEditEh;
class TZREditEh;
class TZRNumberEditEh;

class TS_PASPO_bk : public Tzr_bk {
    Q_OBJECT
public:
    explicit TS_PASPO_bk(QWidget *parent = nullptr);

    TZREditEh *eFM, *eIM, *eOT;
    TZRDateTimeEditEh *dDR;
    TZRComboBoxEh *cMG;
    TZREditEh *eGRA;
    TZRComboBoxEh *cKUDL;
    TDBText *tSUDL_G;
    TZREditEh *eNUDL;
    TZRDateTimeEditEh *dDUDL;
    TZREditEh *eVUDL, *eADR_R, *eADR_P, *eADR_F, *eKODIN, *eADRIN, *eINN;
    TZRNumberEditEh *eSPN;
    TZREditEh *eNST;

    // Sets the identity document's number mask by the chosen document type.
    void DocMaskUpdate();
    // The address buttons: the address card over this card with the editor's text.
    void EditAddress(TZREditEh *edit);

    void BookSave() override;

protected:
    void FormShow() override;

private:
    int m_maskLock = 0;           // re-entry counter of the mask update
};
