#pragma once
// "  Условия труда [ДТ]": the classes of working conditions of a year with their
// additional tariffs for items 1 and 2-18. A read-only list whose rows are only
// switched on and off (Tab, in the reference-book mode).
//
// In: GOD_ (year, four-digit text), STS_ (status filter), NMR (row to make current),
// _spr ("true": reference book). Out: NMR, KUT; null when nothing was chosen.
#include "core/books/list_fm.h"

class TV_KUT_fm : public TList_fm {
    Q_OBJECT
public:
    explicit TV_KUT_fm(QWidget *owner = nullptr) : TList_fm(owner) {}

protected:
    void FormShow() override;
};
