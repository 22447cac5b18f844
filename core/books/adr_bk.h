#pragma once
// The address card "  Адрес в Российской Федерации": edits the nine parts of an
// address text (postal index, region code, district, city, settlement, street, house,
// building, flat) one by one, checks the region against S_REG and the lower levels
// against the address classifier (marks "*" recognised or left empty, "#" not found)
// and offers pickers on each level.
//
// Opened with ShowBook and a bag holding "ADR", the present text. A text that is not
// the card's own (IsAddressCardText), whatever its commas, is read piece by piece by
// what each piece is (RecogniseAddressText); the pieces it cannot place are shown
// under the parts.
// "Сохранить" refuses a region code the region classifier has not. After "Сохранить"
// the bag's "ADR" holds the composed text (empty when every part is empty); after a
// cancel it still holds the text given.
//
// A part never carries a comma into the stored text: the editors refuse a typed
// comma and composing replaces any other by a blank, so the parts cannot shift when
// the text is split again.
#include "core/address.h"
#include "core/zr_bk.h"

#include <QStringList>

class QLabel;
class TZREditEh;
class Tsp_dm;
class MemTable;

// The bag of the main window that keeps the last region, district, city, settlement
// and street chosen (and the last employee) for the program's run.
TPrms *PickerMemory();

class TADRBlank : public Tzr_bk {
    Q_OBJECT
public:
    explicit TADRBlank(QWidget *parent = nullptr);
    ~TADRBlank() override;

    TZREditEh *eREG, *eSUB, *eRAI, *eGOR, *ePUN, *eULI, *eDOM, *eKOR, *eKVA, *eIND;
    QLabel *lReg, *lRai, *lGor, *lPun, *lUli, *lInd;
    QLabel *lKladr;                 // "КЛАДР не загружен"
    QLabel *lRest;                  // the pieces of a free text placed under no part

    // The classifier code of the deepest recognised level, 15 characters.
    QString Code() const { return m_code; }

    // Checks every level and sets the marks (on show and after each confirmed edit).
    void CheckAddress();

    // The pickers behind the editors' buttons (and Ins).
    void PickRegion();
    void PickPlace(TZREditEh *edit);
    void PickIndex();

    void BookSave() override;

protected:
    void FormShow() override;
    void FormClose() override;

private:
    QLabel *markOf(TZREditEh *edit) const;
    Tsp_dm *m_sp = nullptr;
    MemTable *m_parts = nullptr;    // the parts as the editors show them
    QString m_code;
    int m_checkLock = 0;
};
