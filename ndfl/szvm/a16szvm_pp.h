#pragma once
// Print preparation of the SZV-M form over the template "p_a16szvm". The template
// reads the report data sources frxASZVM (the register row), frxA16SZVM (the report
// row) and frxA16SZVMA (the persons in number order) itself, so SetupReport sets
// nothing.
#include "core/zr_pp.h"

class TA16SZVM_pp : public Tzr_pp {
    Q_OBJECT
public:
    explicit TA16SZVM_pp(QWidget *owner = nullptr);
    void SetupReport() override {}
};

// Shows the preview of the current report (qA16SZVMA open in number order).
void PrintSzvmReport(QWidget *owner);
