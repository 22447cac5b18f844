#pragma once
// The pack-number dialog the report windows of every RSV-1 form show when a report
// is formed: it proposes the number TARSV1_dm::ProposedPack gives the register's
// current row (the number it was last formed with, while no other report of the year
// holds it; else one more than the highest number below 10000 the year's reports hold,
// 1 when there is none) and returns the chosen number in the bag as PCH1. Forming
// checks the number again (packnumbers::Claim). The report being formed is the register's current row; a pending
// change of that row is posted on "Да" and dropped on "Нет".
#include "core/zr_bk.h"

class QLabel;
class TZRNumberEditEh;

class TARSV1_pch : public Tzr_bk {
    Q_OBJECT
public:
    explicit TARSV1_pch(QWidget *parent = nullptr);
    ~TARSV1_pch() override;

    QLabel *lCaption = nullptr;
    TZRNumberEditEh *ePCH1 = nullptr;

    // The proposal for the register's current row, from the register re-read.
    static int Proposal();

    void BookSave() override;

protected:
    void FormShow() override;
};
