#pragma once
// The data module of the 4-FSS form of 2012 and 2013: the engine over its edition's table
// (its datasets named as the form's: qA12FSS4, qA12FSS4A1 ...).
#include "fss4/fss_dm.h"

class TA12FSS4_dm : public TFss4_dm {
    Q_OBJECT
public:
    explicit TA12FSS4_dm(QObject *owner = nullptr);
    ~TA12FSS4_dm() override;
};

extern TA12FSS4_dm *A12FSS4_dm;
