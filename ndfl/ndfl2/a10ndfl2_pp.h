#pragma once
// Print preparation of the 2-NDFL forms: the register lists set CNT_, the number of
// rows of their dataset counted by the database; the certificates and the statement
// read their datasets through the template's data sources and set nothing.
#include "core/zr_pp.h"

class TA10NDFL2_pp : public Tzr_pp {
    Q_OBJECT
public:
    explicit TA10NDFL2_pp(QWidget *owner = nullptr);
    void SetupReport() override;
};

// Shows the preview of template `name` over the datasets the caller has opened.
void PrintNdfl2Template(QWidget *owner, const QString &name);
