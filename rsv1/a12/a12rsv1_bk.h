#pragma once
// The card of an RSV-1 report of the 2012 form: the 2013 card over the 2012 tables
// (a new report's first tariff row "01"; a copy takes every row of the source, its
// 3.1 persons with their certificate's dates).
#include "rsv1/a13/a13rsv1_bk.h"

class TA12RSV1_bk : public TA13RSV1_bk {
    Q_OBJECT
public:
    explicit TA12RSV1_bk(QWidget *parent = nullptr);
};

int ShowA12Rsv1Card(QWidget *control, TPrms *bag);
