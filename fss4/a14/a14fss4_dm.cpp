/*
 * Binds the engine to Year2014 and resets the global when that module goes.
 */
#include "fss4/a14/a14fss4_dm.h"

TA14FSS4_dm *A14FSS4_dm = nullptr;

TA14FSS4_dm::TA14FSS4_dm(QObject *owner) : TFss4_dm(fss::Year2014(), owner)
{
    setObjectName(QStringLiteral("A14FSS4_dm"));
}

TA14FSS4_dm::~TA14FSS4_dm()
{
    if (A14FSS4_dm == this)
        A14FSS4_dm = nullptr;
}
