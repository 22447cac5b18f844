#pragma once
// The OKVED book: the economic activity codes the organisation and the reports refer
// to, kept by the user (create, open, delete through the card TS_OKVED_bk), and the
// activity picker of the report cards.
//
// In: OKVED (code to make current, any case), _spr ("true": reference book, nothing
// can be chosen). Out: NMR, OKVED, NAM; null when nothing was chosen.
#include "core/books/list_fm.h"
#include "core/zr_bk.h"

class TZREditEh;

class TS_OKVED_fm : public TList_fm {
    Q_OBJECT
public:
    explicit TS_OKVED_fm(QWidget *owner = nullptr) : TList_fm(owner) {}

protected:
    void FormShow() override;
    void NewRowDefaults() override;
    int ShowCard() override;
};

// "  Карточка ОКВЭД": the code (through the mask "99.99.99") and the activity's name
// of the book's current row.
class TS_OKVED_bk : public Tzr_bk {
    Q_OBJECT
public:
    explicit TS_OKVED_bk(QWidget *parent = nullptr);

    TZREditEh *eOKVED = nullptr, *eNAM = nullptr;

    void BookSave() override;

protected:
    void FormShow() override;

private:
    bool m_setUp = false;
};
