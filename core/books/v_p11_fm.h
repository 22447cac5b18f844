#pragma once
// "  Льготные условия стажа": the combinations of special working conditions, the
// counting of the insurance record and the grounds for an early pension kept by the
// user; a picker of the record editors and a full book with create, open and delete
// through the card TV_P11_bk. Three column pages (Left, Right): special conditions,
// counting of the record, early pension.
//
//     auto *fm = new TV_P11_fm(this, god);    // the year goes on to the card's code lists
//     fm->Prms->SetValue("STS_", QString());
//     fm->Prms->SetValue("NMR", n11);
//     fm->exec();
//     // NMR, NAM, P11, P11A, P12, P12V, P13, P13V; null when nothing was chosen
#include "core/books/list_fm.h"

class TV_P11_fm : public TList_fm {
    Q_OBJECT
public:
    TV_P11_fm(QWidget *owner, const QVariant &god);

    QVariant God;     // the report year given to the constructor; the bag's GOD_ is not read

protected:
    void FormShow() override;
    void NewRowDefaults() override;
    int ShowCard() override;
};
