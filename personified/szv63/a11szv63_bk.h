#pragma once
// The SZV-6-3 report card: the ADV-6-2 card over the SZV-6-3 report row. A new
// report takes a yearly period of its own family without upper bound; a copy
// brings the source's records along, outside any batch.
#include "personified/adv62/a10adv62_bk.h"

class TA11SZV63_bk : public TA10ADV62_bk {
    Q_OBJECT
public:
    explicit TA11SZV63_bk(QWidget *parent = nullptr);

protected:
    ::DataSet *HeaderDataSet() const override;
    QString PeriodFamily() const override { return QStringLiteral("5"); }
    QVariant PeriodBound() const override { return {}; }
    void CopyRows(qint64 source, qint64 target) override;
};

int ShowSzv63Card(QWidget *control, TPrms *bag);
