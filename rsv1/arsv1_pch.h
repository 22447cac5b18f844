#pragma once
// The pack-number dialog the report windows of every RSV-1 form show when a report
// is formed: it proposes one more than the highest first or last pack number of the
// year's formed reports (1 when there is none) and returns the chosen number in the
// bag as PCH1. The report being formed is the register's current row; a pending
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
