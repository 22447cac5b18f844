#pragma once
// The persons of section 6 for one period of a report's section 6 register row, or
// for one pack of it: one row per employee offered, joined with the employee's
// person row when there is one (grey when not). "Создать" includes the employee and
// opens the person card, "Открыть" and "Удалить" act on the person row.
#include "personified/list_helpers.h"

#include <QVariant>

class TA14R6A_doc : public TPeriodPersons_doc {
    Q_OBJECT
public:
    // Year, period, form and pack texts; the caller puts NMR_, NMP_ and, for one
    // pack, NMF_ (the pack's key) into the bag, shows the window modally and
    // releases it.
    static TA14R6A_doc *CreateForPack(QWidget *owner, const QVariant &year, const QVariant &periodText,
                                      const QVariant &formText, const QVariant &packText);
    explicit TA14R6A_doc(QWidget *owner = nullptr);

    QAction *miFill = nullptr, *miAdditional = nullptr;

    void aEntExecute() override;
    void aInsExecute() override;
    void aOpeExecute() override;
    void aDelExecute() override;
    void BookExecute(int tag);

protected:
    ::DataSet *List() const override;
    void FormShow() override;
    bool CardRefused() override;

private:
    // Re-reads the current row only.
    void RefreshRow();
    void OpenPersons();
    // True (and nothing done) on an empty list, and with whenFormed on a formed
    // report ("= Запрет =" / "Период закрыт").
    bool Refused(bool whenFormed);
    // On an employee not included in the period: says there is no record to open or
    // delete.
    bool SaidNotIncluded();
    // The person card on the current row of the persons (new or stored).
    void ShowPersonCard();
};
