#pragma once
// The period picker of a report's own periods and packs: the family's periods up to
// the report's period NMP_ (always bounded: without NMP_ the list is empty), the
// report's own period marked "ИСХД" in the column "Тип". Out: NMP, GOD.
#include "core/books/v_per_fm.h"

class TV_PER2_fm : public TV_PERBase_fm {
    Q_OBJECT
public:
    explicit TV_PER2_fm(QWidget *owner = nullptr) : TV_PERBase_fm(owner) {}

protected:
    bool BoundAlways() const override { return true; }
    bool WithTypeMark() const override { return true; }
    QString Caption() const override;
    void AddColumns() override;
    QString Results() const override;
};
