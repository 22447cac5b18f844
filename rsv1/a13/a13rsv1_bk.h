#pragma once
// The card of an RSV-1 report of the 2013 form ("  Реквизиты отчета"): the register
// row's date, correction number, acceptance and note with the report's title page.
// Opened on a new report or a copy it takes the organisation's details and writes,
// in one transaction, the register row, the report row and either the first tariff
// row "01" (new) or a copy of every row of the source report (the 3.1 persons with
// their certificates); a failure leaves nothing and says why ("Повтор" for a second
// report row). Esc keeps a report already written and drops the card's edits.
#include "core/zr_bk.h"

#include <QStringList>
#include <functional>

class QLabel;
struct CardEditor;
using CardTable = QList<CardEditor>;

// What a report card of the 2010-2013 forms is made of: its editors, its report row,
// the organisation's details it takes, the name of the constraint that refuses a
// second report row, and what a new report or a copy writes with the card (in its
// transaction).
struct Rsv1ReportCardForm {
    QString objectName;
    const CardTable *card;
    std::function<::DataSet *()> report;
    const QStringList *organisationFields;
    QString uniqueConstraint;
    // Values of a new report's row set before it is written (none: nothing).
    std::function<void(::DataSet *report)> newReportValues;
    std::function<void(qint64 nmr)> addDefaultRows;
    std::function<void(qint64 source, qint64 target)> copyRows;
    // After the report's rows were written: what the data module read is stale.
    std::function<void()> forgetRows;
};

namespace rsv1::a13 {
struct FormYear;
}

class TA13RSV1_bk : public Tzr_bk {
    Q_OBJECT
public:
    explicit TA13RSV1_bk(QWidget *parent = nullptr);
    // The card of another form of these years, by its hooks (the 2010 form).
    TA13RSV1_bk(const Rsv1ReportCardForm &form, QWidget *parent);
    ~TA13RSV1_bk() override;

    ::DataSource *RegisterSource = nullptr;   // over qARSV1; owned
    bool Formed = false;

    void BookOpenInsert() override;
    void BookSave() override;
    void BookCancel() override;

protected:
    void FormShow() override;

protected:
    // The card of another form of the family, over that form's table.
    TA13RSV1_bk(const rsv1::a13::FormYear &year, QWidget *parent);

private:
    bool WriteNewReport();
    const Rsv1ReportCardForm m_form;
    bool m_setUp = false;
    bool m_prepared = false;
};

// Shows the card over `control` (bag null: the report as it stands).
int ShowA13Rsv1Card(QWidget *control, TPrms *bag);

namespace rsv1::a13 {
// The organisation's details a 2013 report takes from the organisation record.
const QStringList &OrganisationFields();
// A new report `nmr` (register and report rows written): the tariff row "01".
void AddDefaultRows(qint64 nmr);
// Every row of `source` under report `target`: 2.1, the 3.1 persons each with its
// certificates, 3.5, 4 and 5. The source's rows are read before anything is written.
void CopyReportRows(qint64 source, qint64 target);
// The same for a form of the family by its table (without certificates each table
// is copied as it is).
void AddDefaultRows(const FormYear &year, qint64 nmr);
void CopyReportRows(const FormYear &year, qint64 source, qint64 target);
// The card's hooks read from a form's table.
Rsv1ReportCardForm ReportCardForm(const FormYear &year);
}
