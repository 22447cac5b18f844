/*
 * Binds the form engine to the 2016 year description and clears the global pointer on destruction.
 */
#include "fss4/a16/a16fss4_dm.h"

TA16FSS4_dm *A16FSS4_dm = nullptr;

TA16FSS4_dm::TA16FSS4_dm(QObject *owner) : TFss4_dm(fss::Year2016(), owner)
{
    setObjectName(QStringLiteral("A16FSS4_dm"));
}

TA16FSS4_dm::~TA16FSS4_dm()
{
    if (A16FSS4_dm == this)
        A16FSS4_dm = nullptr;
}
