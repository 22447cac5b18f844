#pragma once
// 2-NDFL registers in memory for the file writer's tests: a 2016 organisation that
// signs through a representative, with the cases the file must get right, and small
// registers of the older formats.
#include "ndfl/ndfl2/a10ndfl2_exp_class.h"

namespace ndfl2sample {

constexpr const char *Xsd504 = "NO_NDFL2/NO_NDFL2_1_399_00_05_04_02.xsd";

// 2016: a representative whose organisation and the agent's name hold & and ";
// person 1 with a rate-13 certificate (an income with two attached deductions, one
// without, table deductions and a property notice) and a rate-9 one; person 2, an
// entrepreneur's employee abroad without INN, one certificate.
Ndfl2FileData organisation2016();
// The same register as correction 99 (no incomes written).
Ndfl2FileData cancelled2016();
// One person, one certificate, an individual entrepreneur as agent.
Ndfl2FileData small(int year);

// A certificate with one income, valid for every format.
Ndfl2Certificate certificate(int spn, int sta, const QString &fm, const QString &im, const QString &ot);

}
