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
#include "rsv1/a13/a13rsv1_year.h"

#include <QHash>
#include <QStringList>
#include <functional>

class DbError;

namespace rsv1::a13 {

// The section cards of one form: the cards by section code (code + "p": a second
// table under the first), where each card's row is, its title, the amounts' decimals,
// the constraint that refuses a tariff twice (empty: none), what locks the "l" cells
// and the form's year.
struct SectionCardForm {
    QString objectPrefix;
    QHash<QString, SectionCard> cards;
    std::function<::DataSet *(const QString &raz)> dataSet;
    std::function<QString(const QString &raz)> title;
    int decimals = 2;
    QString uniqueTariff;
    std::function<bool()> locked;
    int year = 0;
    // A tariff row's tariff can be cleared (Del, after "Удалить"): its entered amounts
    // go to 0 with it, and they are locked while the row has no tariff.
    bool clearTariff = false;
};

// The section cards' hooks read from a form's table.
SectionCardForm SectionCardsOf(const FormYear &year);

}

struct SectionLayout13;

class TA13RSV1_sec_bk : public Tzr_bk {
    Q_OBJECT
public:
    TA13RSV1_sec_bk(const QString &raz, QWidget *parent = nullptr);
    // A card of another form of the family, drawn from that form's table.
    TA13RSV1_sec_bk(const rsv1::a13::FormYear &year, const QString &raz, QWidget *parent = nullptr);
    // A card of a form by its hooks (the 2010 form).
    TA13RSV1_sec_bk(const rsv1::a13::SectionCardForm &form, const QString &raz, QWidget *parent);
    ~TA13RSV1_sec_bk() override;

    bool Formed = false;
    // The form the card belongs to: its cards, rows and year.
    const rsv1::a13::SectionCardForm Year;
    const QString Raz;

    void BookOpenInsert() override;
    void BookSave() override;
    // The tariff picker of 2.1: the chosen code is written at once with the row;
    // false when nothing was chosen or the write was refused.
    bool ChooseTariff();
    // Clearing the tariff (forms with clearTariff): asked first, then the tariff and
    // the entered amounts are written empty and 0 at once; false when not done.
    bool ClearTariff();
    // A tariff the database refused: the reason shown (`repeated` when another row of
    // the section has that tariff); the row stays in editing with the card's values.
    void RefuseTariff(const DbError &e, const QString &repeated);

protected:
    void FormShow() override;

private:
    // The card's editors and labels, laid out for its font.
    const SectionLayout13 &layout() const;
    // The entered amounts of a tariff row open only while it has a tariff.
    void EnableTariffInputs();
    bool m_setUp = false;
    bool m_asked = false;
};

namespace rsv1::a13 {
// The section codes that have a card, in list order.
QStringList CardSections();
// Registers a form's cards with its report window.
void RegisterSectionCards(const FormYear &year);
}
