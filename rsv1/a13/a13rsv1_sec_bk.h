#pragma once
// The cards of the sections of an RSV-1 report of the 2013 form that lie on one row:
// section 1, 2.2, 2.3 and 3.2-3.8 on the report row, 2.1 on one tariff row. One card
// draws every section from its data: the lines with their codes and captions, the
// columns, and per cell whether it is entered (amounts, counts, dates, amounts that
// may be below 0) or calculated. Calculated cells follow what is typed.
//
// A formed report (register STS "*") opens the cards read only with "Закрыть". A 2.1
// row the report window has just inserted asks for its tariff at once and is written
// with it; without a choice the card closes and no row is left ("Повтор" when the
// report has that tariff already).
#include "core/zr_bk.h"

namespace rsv1::a13 {
struct FormYear;
}

class TA13RSV1_sec_bk : public Tzr_bk {
    Q_OBJECT
public:
    TA13RSV1_sec_bk(const QString &raz, QWidget *parent = nullptr);
    // A card of another form of the family, drawn from that form's table.
    TA13RSV1_sec_bk(const rsv1::a13::FormYear &year, const QString &raz, QWidget *parent = nullptr);
    ~TA13RSV1_sec_bk() override;

    bool Formed = false;
    const rsv1::a13::FormYear &Year;
    const QString Raz;

    void BookOpenInsert() override;
    void BookSave() override;
    // The tariff picker of 2.1: the chosen code is written at once with the row;
    // false when nothing was chosen or the write was refused.
    bool ChooseTariff();

protected:
    void FormShow() override;

private:
    bool m_setUp = false;
    bool m_asked = false;
};

namespace rsv1::a13 {
// The section codes that have a card, in list order.
QStringList CardSections();
// Registers a form's cards with its report window.
void RegisterSectionCards(const FormYear &year);
}
