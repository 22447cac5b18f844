#pragma once
// The 2-NDFL register: one row per register of income certificates in ANDFL2. Its
// current row is the register every other window of the family works on.
#include "core/base_dm.h"

#include <QObject>

class DataSet;

class TANDFL2_dm : public TBase_dm {
    Q_OBJECT
public:
    explicit TANDFL2_dm(QObject *owner = nullptr);
    ~TANDFL2_dm() override;

    // ANDFL2_SEL(:IND_) ("DAT" or "NMP"), rows re-read through ANDFL2_REF(:NMR);
    // calculated KOR_G, PER_G, DAT_G, DOK_G, FNM1_G, FNM2_G, FNM3_G, FNM_G.
    DataSet *qANDFL2 = nullptr;

    void qANDFL2CalcFields(DataSet &ds);

    // The year of the current register row as a number (0 when there is none).
    int Year() const;
};

extern TANDFL2_dm *ANDFL2_dm;

// The register row the report windows and cards work on.
inline DataSet *Ndfl2Register() { return ANDFL2_dm->qANDFL2; }
