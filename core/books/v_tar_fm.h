#pragma once
// "  Тарифы": the payers' tariffs of a year with their rates, columns by the year's
// form: 2010-2011 pension parts by year of birth with federal and territorial medical
// insurance, 2012-2013 with the rate above the base limit, from 2014 one pension rate,
// the rate above the limit and one medical rate (a narrower window). A read-only list
// whose rows are only switched on and off (Tab, reference book).
//
// In: GOD_ (year), STS_, TAR (code to make current, any case), _spr. Out: TAR.
#include "core/books/list_fm.h"

class TV_TAR_fm : public TList_fm {
    Q_OBJECT
public:
    explicit TV_TAR_fm(QWidget *owner = nullptr) : TList_fm(owner) {}

protected:
    void FormShow() override;
};
