#pragma once
// The employee book: the list "  Работники" over the shared employees dataset
// (dm->qPASPO). It picks an employee for a report window, or, opened with "_spr"
// "true" from the menu "Справочники", keeps the book: create (Ins), open (Backspace),
// delete (Del), switch an employee off and on (Tab), column pages (Left, Right).
//
// In: "_spr", "STS_" (handed to PASPO_SEL; the report windows pass an empty text),
// "INS" (the employee to make current). Out: "INS", "FM", "IM", "OT" (null when
// nothing was chosen).
#include "core/books/list_fm.h"

class TS_PASPO_fm : public TList_fm {
    Q_OBJECT
public:
    explicit TS_PASPO_fm(QWidget *owner = nullptr) : TList_fm(owner) {}

protected:
    void FormShow() override;
    QVariant NextStatus(const QVariant &sts) const override;
    void NewRowDefaults() override;
    int ShowCard() override;
};

// The employee picker as the report cards use it: the list with "STS_" empty and the
// employee chosen last anywhere in the program (the main window's bag, "INS")
// preselected; a choice is remembered there again. Returns the chosen INS, or null.
QVariant PickEmployee(QWidget *owner);

// Opens the employee book from the main menu ("Справочники" / "Работники").
void OpenEmployeeBook();
