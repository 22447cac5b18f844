#pragma once
// Section 3 of a calculation by employee: the report's persons with their number,
// category, additional tariff and three-month sums, the other employees in grey;
// further column pages show the insurance marks and the employee's identity (INN,
// SNILS, birth date, citizenship, sex, document). Adding an employee writes the
// person with the employee book's whole identity and the three insurance marks and
// opens the person's card; F2 opens the employee's own card.
#include "core/custom_fm.h"

class DBGrid;
class QLabel;
class QMenu;
class QToolBar;
class QToolButton;

class TA17RSV_R3_doc : public TCustom_fm {
    Q_OBJECT
public:
    explicit TA17RSV_R3_doc(QWidget *owner = nullptr);
    ~TA17RSV_R3_doc() override;

    QWidget *p1 = nullptr, *p2 = nullptr;
    QToolBar *tb1 = nullptr, *tb2 = nullptr;
    QToolButton *tbIns = nullptr, *tbOpe = nullptr, *tbDel = nullptr, *tbPrn = nullptr, *tbRab = nullptr,
                *tbLeft = nullptr, *tbRigh = nullptr;
    QMenu *pmGrid = nullptr, *pmRab = nullptr;
    QAction *miCard = nullptr;   // "Карточка" of pmRab
    DBGrid *g = nullptr;
    QLabel *lFIO_G = nullptr, *lIns = nullptr, *lDel = nullptr;
    QAction *aEsc = nullptr, *aEnt = nullptr, *aIns = nullptr, *aOpe = nullptr, *aDel = nullptr, *aPrn = nullptr,
            *aRab = nullptr, *aLeft = nullptr, *aRigh = nullptr;
    bool Formed = false;

    // Adds the current employee to Section 3 and opens the person's card; an
    // employee who is a person already only has the card opened.
    void aInsExecute();
    void aDelExecute();
    // Opens the person card of a Section 3 person (read only on a formed report).
    void aOpeExecute();
    // The employee's own card in the employee book ("Работник" / "Карточка").
    void EmployeeCard();

    // The employee ins as a person of report nmr, identity from the employee book;
    // the person's key (the existing one when the employee is a person already).
    static qint64 AddPerson(qint64 nmr, const QVariant &ins);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void FormShow();
    QList<QAction *> Actions() const;
    // Runs a command with the actions disabled and the footer in blue; re-reads the
    // list afterwards and returns to the same employee.
    void Run(const std::function<void()> &command);
    void Reread(const QVariant &ins);
    void ShowPersonName(bool highlighted = false);
    // An employee outside the section: the list says so (SaidNoRecord); true then.
    bool SaidNotInSection();
    bool m_shown = false;
};
