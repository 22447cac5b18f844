#pragma once
// The list windows of the 2012 form as the 2013 lists' differences: a 3.1 person
// carries the dates of one certificate on their own card (no certificate list), the
// totals have no column "at the start"; a section 4 row is a month, a year and three
// amounts (the insurance part, the funded part, the medical insurance) without basis.
#include "rsv1/a13/a13rsv1_lists.h"

namespace rsv1::a12 {
const rsv1::a13::FormLists &Lists2012();
}
