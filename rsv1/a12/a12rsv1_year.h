#pragma once
// The RSV-1 form of 2012 as the 2013 form's differences (rsv1/a13/a13rsv1_year.h):
// section 1 in three columns, section 2 per tariff without 2.2 and 2.3 and with one
// count line, the 3.1 persons carrying their certificate's dates, the register
// entries of 3.4, 3.5 and 3.8 as date and number, section 4 in three amounts.
#include "rsv1/a13/a13rsv1_year.h"

namespace rsv1::a12 {
const rsv1::a13::FormYear &Year2012();
}
