#include "rsv1/a14/a14rsv1_pp.h"

TA14RSV1_pp::TA14RSV1_pp(QWidget *owner) : Tzr_pp(owner) {}

// The box variables are set by the form's print preparation (being built).
void TA14RSV1_pp::SetupReport() {}
