/*
 * Runs the shared engine on Year2012 and clears the global when its module dies.
 */
#include "fss4/a12/a12fss4_dm.h"

TA12FSS4_dm *A12FSS4_dm = nullptr;

TA12FSS4_dm::TA12FSS4_dm(QObject *owner) : TFss4_dm(fss::Year2012(), owner)
{
    setObjectName(QStringLiteral("A12FSS4_dm"));
}

TA12FSS4_dm::~TA12FSS4_dm()
{
    if (A12FSS4_dm == this)
        A12FSS4_dm = nullptr;
}
