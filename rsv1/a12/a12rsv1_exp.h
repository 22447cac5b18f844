#pragma once
// The Pension Fund file of a formed RSV-1 report of the 2012 form: the 2013 file's
// frame and writer over the 2012 document's names (section 1 lines of three
// amounts, one element per tariff without 2.2 and 2.3, the 3.1 persons' dates
// directly, section 4 rows of three amounts).
#include "rsv1/a13/a13rsv1_exp.h"

namespace rsv1::a12 {
const rsv1::a13xml::Year2013Xml &Xml2012();
}

class TA12RSV1_exp : public TA13RSV1_exp {
    Q_OBJECT
public:
    explicit TA12RSV1_exp(QWidget *parent = nullptr);
};

void ShowA12Rsv1Export(QWidget *control);
