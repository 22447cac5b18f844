#pragma once
// Opening windows: an editor dialog over a control with a lent parameter bag, and a
// window that hands out a bag of its own.
//
//     TS_PASPO_bk *bk = nullptr;
//     if (ShowBook(bk, 0, grid, &prms) == Tzr_bk::mrOk) ...
#include "core/custom_fm.h"
#include "core/prms.h"
#include "core/zr_fm.h"

// Places `form` over `control` (align 0 centred, 1 right edges 11 pixels in), lends it
// `prms` (may be null), shows it modally, releases it (deleted from the event loop,
// so it may still be read right after) and returns the modal result.
int ShowBookForm(Tzr_fm *form, quint8 align, QWidget *control, TPrms *prms);

template <class F>
int ShowBook(F *&form, quint8 align, QWidget *control, TPrms *prms)
{
    form = new F();
    return ShowBookForm(form, align, control, prms);
}

// The bag the window hands out (IPrmsHolder), or nullptr when it keeps none.
TPrms *PrmsOf(QWidget *form);

// Creates the window as an application window into `form` and returns its bag or
// nullptr. The caller fills the bag, shows the window, reads the bag and releases it.
template <class F>
TPrms *CreateFormWithParams(F *&form)
{
    form = new F();
    return PrmsOf(form);
}
