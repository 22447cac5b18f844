#pragma once
// "  Территориальные условия": the territorial conditions kept by the user (a name,
// the code and the regional coefficient), a picker of the record editors and a full
// book with create, open and delete through the card TV_P14_bk.
//
// In: STS_ (status filter), NMR (row to make current), GOD_ (year, handed on to the
// card's code list), _spr ("true": reference book). Out: NMR, NAM, P14, P14A (the
// stored coefficient); null when nothing was chosen.
#include "core/books/list_fm.h"

class TV_P14_fm : public TList_fm {
    Q_OBJECT
public:
    explicit TV_P14_fm(QWidget *owner = nullptr) : TList_fm(owner) {}

protected:
    void FormShow() override;
    void NewRowDefaults() override;
    int ShowCard() override;
};
