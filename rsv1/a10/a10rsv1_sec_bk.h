#pragma once
// The cards of the sections of an RSV-1 report of the 2010 form that lie on one row:
// section 1, 4.2, 4.3, 4.4 and 5 on the report row; one card for a section 2 tariff
// row and for either section 3 table (its codes 200-244, 300-344 or 350-394; the
// imputed-income table has no lines 214 and 215, and its lines above the base limit
// are 363-365). Amounts are whole roubles. Line 100
// is entered only in a report of 2011 (the balance of 2010 is the debt of section 5).
#include "rsv1/a13/a13rsv1_sec_bk.h"

class TA10RSV1_sec_bk : public TA13RSV1_sec_bk {
    Q_OBJECT
public:
    explicit TA10RSV1_sec_bk(const QString &raz, QWidget *parent = nullptr);
};

namespace rsv1::a10 {
// The section codes that have a card, in list order.
QStringList CardSections();
// The code a line of section 2 (stem 200-244) has in the table whose first line is
// `first` (200, 300 or 350).
int LineCode(int first, int stem);
// Registers the cards with the report window.
void RegisterSectionCards();
}
