#pragma once
// The card of one SZV-K period line or additional line ("ДопСвед"): its dates (not
// after 31.12.2001, the first not after the last) and its codes: territorial
// conditions, special working conditions, counted seniority, maternity and child
// care, long service in years, months and days or in hours and minutes, position.
// An additional line keeps no dates and needs at least one code or value.
#include "core/zr_bk.h"

class QLabel;
class TZRComboBoxEh;
class TZRDateTimeEditEh;
class TZREditEh;
class TZRNumberEditEh;

class TA02SZVKC_bk : public Tzr_bk {
    Q_OBJECT
public:
    explicit TA02SZVKC_bk(QWidget *parent = nullptr);

    TZRDateTimeEditEh *dDAT1 = nullptr, *dDAT2 = nullptr;
    TZREditEh *eP14 = nullptr, *eP11 = nullptr, *eP11A = nullptr, *eP12 = nullptr, *eP10 = nullptr,
              *eP13 = nullptr, *eDLG = nullptr;
    TZRNumberEditEh *eP14A = nullptr, *eP12A = nullptr, *eP12B = nullptr, *eP12C = nullptr, *eP13A = nullptr,
                    *eP13B = nullptr, *eP13C = nullptr, *eP13D = nullptr, *eP13E = nullptr;
    TZRComboBoxEh *cP13V = nullptr;
    QLabel *lP13A = nullptr, *lP13B = nullptr, *lP13C = nullptr;
    bool Formed = false;
    int Counter = 0;

    void UpdateControls();
    // The code picker of list `list` ("P10" ... "P16") into `field`.
    void Pick(const QString &list, const QString &field);

    void BookSave() override;
    void BookCancel() override;

protected:
    void FormShow() override;

private:
    bool m_setUp = false;
};
