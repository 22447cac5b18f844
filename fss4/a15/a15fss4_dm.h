#pragma once
// The data module of the 4-FSS form of 2015: the engine over its edition's table
// (its datasets named as the form's: qA15FSS4, qA15FSS4A1 ...).
#include "fss4/fss_dm.h"

class TA15FSS4_dm : public TFss4_dm {
    Q_OBJECT
public:
    explicit TA15FSS4_dm(QObject *owner = nullptr);
    ~TA15FSS4_dm() override;
};

extern TA15FSS4_dm *A15FSS4_dm;
