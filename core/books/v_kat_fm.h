#pragma once
// "  Категории": the categories of insured persons of a year with their rates. Up to
// 2013 the rates by year of birth (insurance part 1966 and earlier, insurance and
// funded parts 1967 and later); from 2014 the rate up to the base limit and above it.
// A read-only list whose rows are only switched on and off (Tab, reference book).
//
// In: GOD_ (year), STS_, NMR (row to make current), _spr. Out: NMR, KAT.
#include "core/books/list_fm.h"

class TV_KAT_fm : public TList_fm {
    Q_OBJECT
public:
    explicit TV_KAT_fm(QWidget *owner = nullptr) : TList_fm(owner) {}

protected:
    void FormShow() override;
};
