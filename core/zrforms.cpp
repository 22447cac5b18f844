#include "core/zrforms.h"

#include "core/zr_dlg.h"

int ShowBookForm(Tzr_fm *form, quint8 align, QWidget *control, TPrms *prms)
{
    PlaceOverControl(form, control, align);
    // A card that grows for its fonts as it shows is placed over the control again,
    // unless its show handler placed it itself.
    form->setProperty("zrPlacedAt", form->pos());
    form->setProperty("zrPlaceAlign", int(align));
    form->setProperty("zrPlaceControl", QVariant::fromValue(static_cast<QObject *>(control)));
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
