/*
 * Ties the shared engine to Year2015() and drops the global pointer when the module it points to
 * is destroyed.
 */
#include "fss4/a15/a15fss4_dm.h"

TA15FSS4_dm *A15FSS4_dm = nullptr;

TA15FSS4_dm::TA15FSS4_dm(QObject *owner) : TFss4_dm(fss::Year2015(), owner)
{
    setObjectName(QStringLiteral("A15FSS4_dm"));
}

TA15FSS4_dm::~TA15FSS4_dm()
{
    if (A15FSS4_dm == this)
        A15FSS4_dm = nullptr;
}
