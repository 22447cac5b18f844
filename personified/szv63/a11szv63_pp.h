#pragma once
// The print preview of an SZV-6-3 report's forms: "p_a11szv63" (the inventory and
// the SZV-6-3 form of every batch) and "p_a11szv63v" (the statement by employees).
// The templates read the report datasets of the data module; no variable is set.
#include "core/zr_pp.h"

class TA11SZV63_pp : public Tzr_pp {
    Q_OBJECT
public:
    explicit TA11SZV63_pp(QWidget *owner = nullptr);
    void SetupReport() override {}
};
