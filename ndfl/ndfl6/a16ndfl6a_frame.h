#pragma once
// Section 2 of the 6-NDFL report window: the list of dates and sums of income
// received and tax withheld, with creating, opening and deleting rows (all but the
// totals switched off on a formed report; marked rows are deleted all or none) and
// the totals (Alt+S).
#include "core/rowsframe.h"

class TA16NDFL6A_frame : public TRowsFrame {
    Q_OBJECT
public:
    explicit TA16NDFL6A_frame(QWidget *parent = nullptr);
    ~TA16NDFL6A_frame() override;

    ::DataSet *qA16NDFL6A = nullptr;   // the rows (Rows)

    void Reopen() { Refresh(); }
    void SetLocked(bool on) { SetReadOnly(on); }
};
