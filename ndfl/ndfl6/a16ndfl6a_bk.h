#pragma once
// Section 2 of a 6-NDFL report: the row editor (dates and sums of one income
// payment) and the totals of lines 130 and 140.
#include "core/zr_bk.h"

class TZRDateTimeEditEh;
class TZRNumberEditEh;

class TA16NDFL6A_bk : public Tzr_bk {
    Q_OBJECT
public:
    explicit TA16NDFL6A_bk(QWidget *parent = nullptr);
    TZRDateTimeEditEh *dDDOH = nullptr, *dDUDN = nullptr, *dDUPN = nullptr;
    TZRNumberEditEh *eDOH = nullptr, *eNAL = nullptr;

    // The three dates are required (100, 110, 120); a duplicate row says "Повтор".
    void BookSave() override;

protected:
    void FormShow() override;

private:
    bool m_setUp = false;
};

class TA16NDFL6A_sum : public Tzr_bk {
    Q_OBJECT
public:
    explicit TA16NDFL6A_sum(QWidget *parent = nullptr);
    TZRNumberEditEh *eDOH = nullptr, *eNAL = nullptr;
    // The sums of the list's rows, exact (an empty value counts as 0).
    static void Sums(::DataSet &rows, QVariant &doh, QVariant &nal);

protected:
    void FormShow() override;

private:
    bool m_setUp = false;
};
