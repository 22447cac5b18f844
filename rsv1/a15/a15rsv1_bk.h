#pragma once
// The card of an RSV-1 report of the 2015 form: the 2014 form's card with the 2015
// captions.
#include "rsv1/a14/a14rsv1_bk.h"

class TA15RSV1_bk : public TA14RSV1_bk {
    Q_OBJECT
public:
    explicit TA15RSV1_bk(QWidget *parent = nullptr);
};

// Shows the card over `control` (bag null: the report as it stands).
int ShowA15Rsv1Card(QWidget *control, TPrms *bag);
