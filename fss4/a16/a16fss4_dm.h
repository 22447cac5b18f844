#pragma once
// The data module of the 4-FSS form of 2016 and every later year: the engine over its edition's table
// (its datasets named as the form's: qA16FSS4, qA16FSS4A1 ...).
#include "fss4/fss_dm.h"

class TA16FSS4_dm : public TFss4_dm {
    Q_OBJECT
public:
    explicit TA16FSS4_dm(QObject *owner = nullptr);
    ~TA16FSS4_dm() override;
};

extern TA16FSS4_dm *A16FSS4_dm;
