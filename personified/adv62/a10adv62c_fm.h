#pragma once
// The periods of work of one individual record: the list TA10ADV62C_fm (a new main
// period, a "ДопСвед" row, open, delete) and the editor TA10ADV62C_bk of one period
// with its dates and the codes of the seniority list and the two condition books.
#include "core/custom_fm.h"
#include "core/zr_bk.h"

#include <QDate>

class DBGrid;
class QLabel;
class QToolBar;
class QToolButton;
class QMenu;
class TZRDateTimeEditEh;
class TZREditEh;
class TZRNumberEditEh;

class TA10ADV62C_fm : public TCustom_fm {
    Q_OBJECT
public:
    explicit TA10ADV62C_fm(QWidget *owner = nullptr);

    QWidget *p2 = nullptr;
    QToolBar *tb1 = nullptr;
    QToolButton *tbIns = nullptr, *tbOpe = nullptr, *tbDel = nullptr, *tbDop = nullptr,
                *tbLeft = nullptr, *tbRigh = nullptr;
    // The strip's hints of the actions a record or a formed report locks.
    QLabel *lIns = nullptr, *lOpe = nullptr, *lDel = nullptr, *lDop1 = nullptr, *lDop2 = nullptr;
    QMenu *pmGrid = nullptr;
    DBGrid *g = nullptr;
    QAction *aEsc = nullptr, *aIns = nullptr, *aOpe = nullptr, *aDel = nullptr, *aDop = nullptr,
            *aLeft = nullptr, *aRigh = nullptr;
    QList<QAction *> Actions() const;

    bool Formed = false;
    // The record's year and months (from the record itself).
    int God = 0, Ms1 = 0, Ms2 = 0;

    void aInsExecute();
    void aOpeExecute();
    void aDelExecute();
    void aDopExecute();

protected:
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;

private:
    void FormShow();
    void Run(const std::function<void()> &command);
    void ShowEditor();
    bool m_shown = false;
};

class TA10ADV62C_bk : public Tzr_bk {
    Q_OBJECT
public:
    explicit TA10ADV62C_bk(QWidget *parent = nullptr);

    TZRDateTimeEditEh *dDAT1 = nullptr, *dDAT2 = nullptr;
    TZREditEh *eP10 = nullptr, *eNAM11 = nullptr, *eP11 = nullptr, *eP11A = nullptr, *eP12 = nullptr,
              *eP13 = nullptr, *eNAM14 = nullptr, *eP14 = nullptr;
    TZRNumberEditEh *eP12A = nullptr, *eP12B = nullptr, *eP13A = nullptr, *eP13B = nullptr,
                    *eP13C = nullptr, *eP14A = nullptr;
    QLabel *lP12A = nullptr, *lP12B = nullptr, *lP13A = nullptr, *lP13B = nullptr, *lP13C = nullptr;

    bool Formed = false;
    // The reporting period of the record: a main period must lie within it.
    QDate PeriodStart, PeriodEnd;
    QVariant N11, N14;           // the keys of the chosen book rows, written on save
    int Counter = 0;

    void UpdateConditionFields();
    void PickP10();
    void ClearP10();
    void PickP11();
    void ClearP11();
    void PickP14();
    void ClearP14();

    void BookSave() override;
    void BookCancel() override;

protected:
    void FormShow() override;

    // The card serves the periods of work of ADV-6-2 records and of RSV-1 section 6
    // persons alike; a family's card says where its rows are and what it checks.
    virtual ::DataSet *Rows();
    // The key that marks a row of additional information (no dates of its own).
    virtual QString SubKey() const { return QStringLiteral("NCC"); }
    virtual bool ReportFormed();
    // The year whose code lists the pickers offer.
    virtual QVariant RecordYear();
    // Whether the counts' editors start editable (the condition fields then decide).
    virtual bool CountsEditable() const { return true; }
    // 0 when a main period's dates will do, else 1 or 2: the date to correct.
    virtual int WrongDates(const QDate &d1, const QDate &d2);
    // What the error box says about dates WrongDates refuses.
    virtual QString WrongDatesText(const QDate &d1, const QDate &d2);

private:
    bool m_setUp = false;
};
