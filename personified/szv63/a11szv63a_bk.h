#pragma once
// The card of one SZV-6-3 record: the payments of each month and the part of them on
// which contributions were charged, with the year's totals. A new record is completed
// by choosing its type, category and contract; a second record of the employee with
// the same category and contract is refused then, and the record is written only on
// "Сохранить". A cancelling record carries no amounts; a formed report's card is read
// only.
#include "core/zr_bk.h"

class QLabel;
class TDBText;
class TZREditEh;
class TZRNumberEditEh;

class TA11SZV63A_bk : public Tzr_bk {
    Q_OBJECT
public:
    explicit TA11SZV63A_bk(QWidget *parent = nullptr);

    TDBText *tDGV = nullptr, *tSVE = nullptr, *tKAT = nullptr;
    TZRNumberEditEh *eV[12] = {}, *eS[12] = {};
    TZRNumberEditEh *eVPL = nullptr, *eSOP = nullptr;
    QLabel *lItogo = nullptr;
    TZREditEh *ePCH = nullptr, *eNZL = nullptr, *eNST = nullptr, *eFM = nullptr, *eIM = nullptr, *eOT = nullptr;
    bool Formed = false;

    // The month editors read only for a cancelling record ("1"), editable for a
    // corrective or initial one.
    void ApplyRecordType();

    void BookOpenInsert() override;
    void BookSave() override;

protected:
    void FormShow() override;

private:
    bool m_setUp = false;
    bool m_completing = false;
};

// Shows the card over `control` on the current row of qA11SZV63A.
int ShowSzv63RecordCard(QWidget *control);
