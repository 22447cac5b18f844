#pragma once
// The list windows of an RSV-1 report of the 2013 form: 3.1 (the disabled persons,
// each with the certificates of the medical commission), 3.5 (the activities under
// the media registry entry), 4 (contributions charged additionally) and 5 (students
// and registry entries). The windows, lists, row cards and totals are those of the
// 2014 form (rsv1/a14/a14rsv1_sec345.h) over the 2013 datasets; what 2013 adds is the
// person list of 3.1 and its card, with the certificates under the person: F2 saves
// a new person and moves to them, Esc there returns to the card.
//
// A formed report refuses "Создать" and "Удалить" of every list with "= Запрет =" /
// "Период закрыт" and opens the cards read only.
//
// The 3.1 list is data (Persons31), so a form whose persons carry one certificate's
// dates on their own row (2012) builds its list from the same pieces.
#include "rsv1/a14/a14rsv1_sec345.h"

#include <QPointer>

class TRowsFrame;

namespace rsv1::a13 {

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
};

RowsFrameSpec PersonList31(const char *name, const Persons31 &p, bool refuseFormed);
RowCardSpec PersonCard31(const Persons31 &p);
// The certificates of the current person and their card.
RowsFrameSpec CertificateList(const rsv1::RowsOf &certificates, const rsv1::RowsOf &persons);

// The window of a 2013 list section: "31", "35", "40" or "50".
ListWindowSpec ListWindow(const QString &raz);
QStringList ListSections();
// Registers the list windows with the report window.
void RegisterSectionLists();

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
