#pragma once
// The list windows of an RSV-1 report of the 2012 and 2013 forms: 3.1 (the disabled
// persons), 3.5 (the activities under the media registry entry), 4 (contributions
// charged additionally) and 5 (students and registry entries). The windows, lists,
// row cards and totals are those of the 2014 form (rsv1/a14/a14rsv1_sec345.h) over
// the form's datasets; what these forms add is the person list of 3.1 and its card.
// A 2013 person has the certificates of the medical commission under them: F2 saves
// a new person and moves to them, Esc there returns to the card. A 2012 person
// carries one certificate's dates on the card itself, the first of them required.
//
// A formed report refuses "Создать" and "Удалить" of every list with "= Запрет =" /
// "Период закрыт" and opens the cards read only.
//
// The lists are data (FormLists: the 3.1 persons, the section 4 rows); a form's
// window takes the datasets from the form's data module.
#include "rsv1/a14/a14rsv1_sec345.h"

#include <QPointer>

class TRowsFrame;

namespace rsv1::a13 {

struct FormYear;

// The 3.1 list of a form.
struct Persons31 {
    rsv1::RowsOf rows;
    QString caption;              // the person card's
    QString certificateTitle;     // the grid's heading over the certificate's dates
    const char *date1 = "DT1_G";  // the dates' display fields
    const char *date2 = "DT2_G";
    bool more = true;             // the column SPR: the person has more certificates
    bool datesOnCard = false;     // the person's own DAT1 (required) and DAT2 on the card
    rsv1::RowsOf certificates;    // the person's certificates (F2); none: no such list
    QList<SumsSpec::Box> sums;
    // The card's headings over the amounts: the group, then one per amount column.
    QStringList amountHeads = {QStringLiteral("Суммы выплат:"), QStringLiteral("на начало ОП"),
                               QStringLiteral("с начала РП"), QStringLiteral("в т.ч.: 1 мес"), QStringLiteral("2 мес"),
                               QStringLiteral("3 мес")};
    const char *cardName = "A13RSV1_31_bk";
};

// What a form's list windows differ in. The datasets (`rows`) are left empty: the
// window takes them from the form's data module.
struct FormLists {
    Persons31 persons;
    Section4Form section4;
};
const FormLists &Lists2013();

RowsFrameSpec PersonList31(const char *name, const Persons31 &p, bool refuseFormed);
RowCardSpec PersonCard31(const Persons31 &p);
// The certificates of the current person and their card.
RowsFrameSpec CertificateList(const rsv1::RowsOf &certificates, const rsv1::RowsOf &persons);

// The window of a list section of a form: "31", "35", "40" or "50".
ListWindowSpec ListWindow(const FormYear &year, const FormLists &lists, const QString &raz);
QStringList ListSections();
// Registers the form's list windows with the report window.
void RegisterSectionLists(const FormYear &year, const FormLists &lists);

}

// The person card of 3.1; with certificates, their list under the person's figures.
class TA13RSV1_31_bk : public TA14RSV1_row_bk {
    Q_OBJECT
public:
    explicit TA13RSV1_31_bk(const rsv1::a13::Persons31 &p, QWidget *parent = nullptr);

    TRowsFrame *Certificates = nullptr;
    QAction *aF2 = nullptr;

    // F2: a person being entered is saved; the focus goes to the certificates.
    void aF2Execute();
    void BookCancel() override;

protected:
    void FormShow() override;

private:
    QPointer<QWidget> m_back;   // where Esc in the certificates returns
};
