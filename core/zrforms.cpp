#include "core/zrforms.h"

#include "core/zr_dlg.h"

int ShowBookForm(Tzr_fm *form, quint8 align, QWidget *control, TPrms *prms)
{
    PlaceOverControl(form, control, align);
    form->Prms = prms;
    const int result = form->exec();
    form->deleteLater();
    return result;
}

TPrms *PrmsOf(QWidget *form)
{
    if (auto *h = dynamic_cast<IPrmsHolder *>(form))
        return h->GetPrms();
    return nullptr;
}
