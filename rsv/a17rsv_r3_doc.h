#pragma once
// Section 3 of a calculation by employee: the report's persons with their number,
// category, additional tariff and three-month sums, the other employees in grey.
// Adding an employee writes the person with the employee book's whole identity
// (birth date, sex, citizenship, document, INN, SNILS) and the three insurance marks.
#include "core/custom_fm.h"

class DBGrid;
class QLabel;
class QToolBar;
class QToolButton;

class TA17RSV_R3_doc : public TCustom_fm {
    Q_OBJECT
public:
    explicit TA17RSV_R3_doc(QWidget *owner = nullptr);
    ~TA17RSV_R3_doc() override;

    QWidget *p1 = nullptr, *p2 = nullptr;
    QToolBar *tb1 = nullptr;
    QToolButton *tbIns = nullptr, *tbDel = nullptr;
    DBGrid *g = nullptr;
    QLabel *lFIO_G = nullptr, *lIns = nullptr, *lDel = nullptr;
    QAction *aEsc = nullptr, *aIns = nullptr, *aDel = nullptr, *aOpe = nullptr;
    bool Formed = false;

    void aInsExecute();
    void aDelExecute();
    // Opens the person card of a Section 3 person (read only on a formed report).
    void aOpeExecute();

    // The employee ins as a person of report nmr, identity from the employee book;
    // the person's key (the existing one when the employee is a person already).
    static qint64 AddPerson(qint64 nmr, const QVariant &ins);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void FormShow();
    void Reread(const QVariant &ins);
    void ShowPersonName();
    bool m_shown = false;
};
