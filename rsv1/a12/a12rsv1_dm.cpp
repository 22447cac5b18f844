/*
 * Runs the shared data module on Year2012(); its destructor clears the global pointer only if it
 * is its own.
 */
#include "rsv1/a12/a12rsv1_dm.h"

#include "rsv1/a12/a12rsv1_year.h"

TA12RSV1_dm *A12RSV1_dm = nullptr;

TA12RSV1_dm::TA12RSV1_dm(QObject *owner) : TA13RSV1_dm(rsv1::a12::Year2012(), owner)
{
    setObjectName(QStringLiteral("A12RSV1_dm"));
}

TA12RSV1_dm::~TA12RSV1_dm()
{
    if (A12RSV1_dm == this)
        A12RSV1_dm = nullptr;
}
