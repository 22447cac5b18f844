#pragma once
// The data module of one RSV-1 calculation of the 2012 form: the family's module
// (rsv1/a13/a13rsv1_dm.h) over the 2012 tables A12RSV1, A12RSV1A ... A12RSV1F and
// the section list A12RSV1_DOC, its datasets under their 2012 names.
#include "rsv1/a13/a13rsv1_dm.h"

class TA12RSV1_dm : public TA13RSV1_dm {
    Q_OBJECT
public:
    explicit TA12RSV1_dm(QObject *owner = nullptr);
    ~TA12RSV1_dm() override;

    DataSet *&qA12RSV1 = qA13RSV1;
    DataSet *&qA12RSV1A = qA13RSV1A;
    DataSet *&qA12RSV1B = qA13RSV1B;
    DataSet *&qA12RSV1C = qA13RSV1C;
    DataSet *&qA12RSV1D = qA13RSV1D;
    DataSet *&qA12RSV1E = qA13RSV1E;
    DataSet *&qA12RSV1F = qA13RSV1F;
    DataSet *&qA12RSV1_DOC = qA13RSV1_DOC;
};

extern TA12RSV1_dm *A12RSV1_dm;
