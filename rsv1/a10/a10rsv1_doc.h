#pragma once
// The window of one RSV-1 report of the 2010 form: the 2013 window over the 2010
// section list (1, a section 2 line per tariff, both section 3 lines, 4.1-4.4, 5)
// with the stored tariff beside each tariff line. Ins adds a section 2 tariff, Del
// removes one but never the last, and never a section 3 line; forming writes the
// report's tariff (its only section 2 row's, "00" for several) with the page count
// and the register row in one transaction, unforming sets "00" again.
#include "rsv1/a13/a13rsv1_doc.h"

class TA10RSV1_doc : public TA13RSV1_doc {
    Q_OBJECT
public:
    explicit TA10RSV1_doc(QWidget *owner = nullptr);

    static std::function<int(QWidget *owner, bool preview)> &Printer();
    static std::function<void(QWidget *owner)> &Exporter();
};

// Makes "Выбрать" of the module window open this window for 2010 and 2011 reports.
void RegisterA10Rsv1Window();
