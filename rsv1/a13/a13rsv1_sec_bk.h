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

#include <QHash>
#include <QStringList>
#include <functional>

namespace rsv1::a13 {

// A line of a card: the code shown, the field stem ("P" + line + column) and one
// cell kind per column: e amount, n amount that may be below 0, k count, d date,
// c calculated amount, s calculated share, x none; l an amount that may be below 0,
// entered unless the card's condition "locked" holds.
struct CardLine {
    const char *code, *line, *caption, *cells;
};

struct SectionCard {
    bool tariffRow = false;          // a tariff row, else the report row
    QStringList columns, headings;   // field suffixes and their headings
    QList<CardLine> lines;
};

// The section cards of one form: the cards by section code (code + "p": a second
// table under the first), where each card's row is, its title, the amounts' decimals,
// the constraint that refuses a tariff twice and what locks the "l" cells.
struct SectionCardForm {
    const char *objectPrefix;
    QHash<QString, SectionCard> cards;
    std::function<::DataSet *(const QString &raz)> dataSet;
    std::function<QString(const QString &raz)> title;
    int decimals = 2;
    const char *uniqueTariff = nullptr;
    std::function<bool()> locked;
};

}

class TA13RSV1_sec_bk : public Tzr_bk {
    Q_OBJECT
public:
    TA13RSV1_sec_bk(const QString &raz, QWidget *parent = nullptr);
    // A card of another form of these years.
    TA13RSV1_sec_bk(const rsv1::a13::SectionCardForm &form, const QString &raz, QWidget *parent);
    ~TA13RSV1_sec_bk() override;

    bool Formed = false;
    const QString Raz;

    void BookOpenInsert() override;
    void BookSave() override;
    // The tariff picker of 2.1: the chosen code is written at once with the row;
    // false when nothing was chosen or the write was refused.
    bool ChooseTariff();

protected:
    void FormShow() override;

private:
    const rsv1::a13::SectionCardForm &m_form;
    bool m_setUp = false;
    bool m_asked = false;
};

namespace rsv1::a13 {
// The section codes that have a card, in list order.
QStringList CardSections();
// Registers the cards with the report window.
void RegisterSectionCards();
}
