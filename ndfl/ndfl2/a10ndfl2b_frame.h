#pragma once
// The two line tables of a 2-NDFL certificate card: the incomes by month and code
// with the deductions attached to each (F2), and the deduction table (F3). After
// every change of a line the owning card recomputes the certificate's totals
// (Changed). A formed certificate's lines are neither added, opened nor deleted.
#include "core/rowsframe.h"

class TA10NDFL2B_frame : public TRowsFrame {
    Q_OBJECT
public:
    explicit TA10NDFL2B_frame(QWidget *parent = nullptr) : TA10NDFL2B_frame(parent, true) {}
    ~TA10NDFL2B_frame() override;

    QToolButton *tbVch = nullptr;
    QAction *aVch = nullptr;       // income table only
    ::DataSet *Lines = nullptr;    // the lines (Rows)
    bool ReadOnly = false;

    void SetCertificate(const QVariant &nma) { SetReport(nma); }
    void SetReadOnly(bool on);
    void aInsExecute() override;   // an income: the month after the last one
    void aVchExecute();   // a deduction attached to the current income

    // The month of a new income: one after the highest month of the incomes, at most
    // 12, "01" for the first.
    static QString NextMonth(::DataSet &lines);

protected:
    TA10NDFL2B_frame(QWidget *parent, bool incomes);

private:
    bool m_incomes = true;
};

class TA10NDFL2C_frame : public TA10NDFL2B_frame {
    Q_OBJECT
public:
    explicit TA10NDFL2C_frame(QWidget *parent = nullptr) : TA10NDFL2B_frame(parent, false) {}
};
