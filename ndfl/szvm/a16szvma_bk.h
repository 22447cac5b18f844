#pragma once
// The person card of an SZV-M report: a view of the list's current row.
#include "core/zr_bk.h"

class QVariant;
class TZREditEh;
class TZRNumberEditEh;

class TA16SZVMA_bk : public Tzr_bk {
    Q_OBJECT
public:
    explicit TA16SZVMA_bk(QWidget *parent = nullptr);
    TZRNumberEditEh *eNPP = nullptr;
    TZREditEh *eFM = nullptr, *eIM = nullptr, *eOT = nullptr, *eNST = nullptr, *eINN = nullptr;

protected:
    void FormShow() override;

private:
    bool m_setUp = false;
};

// The person card over `control`.
int ShowSzvmPersonCard(QWidget *control);
// The employee card of the employee book for employee `ins`, over `control`.
void ShowSzvmEmployeeCard(QWidget *control, const QVariant &ins);
