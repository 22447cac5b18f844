#pragma once
// The print preparation of an RSV-1 report's form: the template "p_a14rsv1" (2014
// form) or "p_a15rsv1" (2015 form) over the report datasets the report window has
// opened, with the title page's box variables set from the register and report rows.
#include "core/zr_pp.h"

class TA14RSV1_pp : public Tzr_pp {
    Q_OBJECT
public:
    explicit TA14RSV1_pp(QWidget *owner = nullptr);
    void SetupReport() override;
};

class TA15RSV1_pp : public TA14RSV1_pp {
    Q_OBJECT
public:
    explicit TA15RSV1_pp(QWidget *owner = nullptr) : TA14RSV1_pp(owner) {}
};
