#pragma once
// The card of an RSV-1 report of the 2010 form ("  Реквизиты отчета"): the 2013 card
// over the 2010 report row, with the tariff code the report was formed with and the
// registration codes of this form (territorial medical fund, OKPO, OKOPF, OKFS); no
// termination mark and no representative's organisation, and only the head or a
// representative confirms. A new report is written with its section 2 row "01" and
// both section 3 rows and the tariff "00"; a copy keeps the source's tariff.
#include "rsv1/a13/a13rsv1_bk.h"

class TA10RSV1_bk : public TA13RSV1_bk {
    Q_OBJECT
public:
    explicit TA10RSV1_bk(QWidget *parent = nullptr);
};

int ShowA10Rsv1Card(QWidget *control, TPrms *bag);

namespace rsv1::a10 {
// The organisation's details a 2010 report takes from the organisation record.
const QStringList &OrganisationFields();
}
