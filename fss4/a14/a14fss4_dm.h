#pragma once
// The data module of the 4-FSS form of 2014: the engine over its edition's table
// (its datasets named as the form's: qA14FSS4, qA14FSS4A1 ...).
#include "fss4/fss_dm.h"

class TA14FSS4_dm : public TFss4_dm {
    Q_OBJECT
public:
    explicit TA14FSS4_dm(QObject *owner = nullptr);
    ~TA14FSS4_dm() override;
};

extern TA14FSS4_dm *A14FSS4_dm;
