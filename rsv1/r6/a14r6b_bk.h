#pragma once
// One insured person of section 6 of an RSV-1 report (2014 form and later): the card
// TA14R6B_bk with the type of record and the two marks, hosting three list frames on
// the person's rows: sums by category (6.4/6.5), sums for additional tariffs (6.7)
// and periods of work (6.8), each with its card.
#include "core/zr_bk.h"
#include "personified/adv62/a10adv62c_fm.h"
#include "platform/common/decimal.h"

#include <QDate>
#include <QMap>
#include <QVariant>
#include <QWidget>
#include <optional>

class DBGrid;
class DataSet;
class DataSource;
class QLabel;
class QMenu;
class QToolBar;
class QToolButton;
class TDBText;
class TZRCheckBoxEh;
class TZRComboBoxEh;
class TZRDateTimeEditEh;
class TZREditEh;
class TZRNumberEditEh;

namespace rsv1 {
// The contribution of the reporting period: the rounded contribution on the base up
// to the period's end less the rounded contribution on the base before it. Empty
// amounts count as 0.
Decimal PeriodContribution(const QVariant &n, const QVariant &m1, const QVariant &m2, const QVariant &m3,
                           const QVariant &rate);
// The year and the first and last month of the period of the section 6 rows being
// edited: the current period row of the report when there is one, else the person's.
struct Section6Quarter {
    int year = 0, ms1 = 0, ms2 = 0;
};
Section6Quarter CurrentQuarter(const QVariant &nmb);
} // namespace rsv1

// What the three list frames of the person card have in common: a grid in column
// pages over one dataset selected by the person key, actions enabled only while the
// grid has the focus, "Создать" and "Удалить" locked when the report is formed.
class TA14R6_frame : public QWidget {
    Q_OBJECT
public:
    TA14R6_frame(QWidget *parent, ::DataSet *ds, const QString &title);
    ~TA14R6_frame() override;

    ::DataSet *DataSet = nullptr;
    ::DataSource *Source = nullptr;
    QWidget *Body = nullptr;          // the person card's body: cards are centred over it
    bool Formed = false;

    QLabel *lTitle = nullptr, *lIns = nullptr, *lDel = nullptr;
    QToolBar *tb = nullptr;
    DBGrid *g = nullptr;
    QMenu *pmGrid = nullptr;
    QWidget *p2 = nullptr;
    QAction *aIns = nullptr, *aOpe = nullptr, *aDel = nullptr, *aLeft = nullptr, *aRigh = nullptr;
    virtual QList<QAction *> Actions() const;

    void SetPerson(const QVariant &nmb);
    virtual void Refresh();
    virtual void SetFormed(bool formed);

    void aInsExecute();
    void aOpeExecute();
    void aDelExecute();

protected:
    // Adds an action bound to a key, a tool button and the pop-up menu.
    QAction *AddAction(const QString &caption, const QKeySequence &key, std::function<void()> run);
    QLabel *AddKeyLabel(const QString &text);
    // Runs before a new row is inserted (the list still holds only stored rows).
    virtual void BeforeInsert() {}
    // The frame's own defaults of a new row (after clearing, key and person set).
    virtual void InitNewRow() {}
    // Shows the frame's card on the current row (inserting or positioned).
    virtual void ShowCard(QWidget *over) = 0;
    virtual const char *KeyField() const = 0;
    bool RefuseWhenFormed();
    void Run(const std::function<void()> &command);
    bool eventFilter(QObject *o, QEvent *e) override;
};

class TA14R6C_frame : public TA14R6_frame {
    Q_OBJECT
public:
    explicit TA14R6C_frame(QWidget *parent = nullptr);
    QLabel *lSVN = nullptr;
    void Refresh() override;

protected:
    void InitNewRow() override;
    void ShowCard(QWidget *over) override;
    const char *KeyField() const override { return "NMC"; }
};

class TA14R6D_frame : public TA14R6_frame {
    Q_OBJECT
public:
    explicit TA14R6D_frame(QWidget *parent = nullptr);

protected:
    void InitNewRow() override;
    void ShowCard(QWidget *over) override;
    const char *KeyField() const override { return "NMD"; }
};

class TA14R6E_frame : public TA14R6_frame {
    Q_OBJECT
public:
    explicit TA14R6E_frame(QWidget *parent = nullptr);
    QAction *aDop = nullptr;
    QLabel *lDop1 = nullptr, *lDop2 = nullptr;
    QList<QAction *> Actions() const override;
    void SetFormed(bool formed) override;
    void aDopExecute();
    // The dates proposed for a new period of work of the person.
    struct Proposal {
        QDate start, end;
    };
    Proposal ProposeDates() const;

protected:
    void BeforeInsert() override;
    void InitNewRow() override;
    void ShowCard(QWidget *over) override;
    const char *KeyField() const override { return "NME"; }

private:
    Proposal m_proposal;
};

// The card of a sums row by category (6.4/6.5) or by additional tariff (6.7): the
// base amounts by month, the contributions computed automatically or typed, and for
// a correction the earlier contributions and the difference.
class TA14R6Sums_bk : public Tzr_bk {
    Q_OBJECT
public:
    struct Calc {
        QString group, rate, result, earlier, diff;
        QString title;               // over the column of the contributions
    };
    struct Layout {
        QString caption, code, duplicate, rateText1, rateText2;
        QStringList groups;          // editor groups: N, M1-M3 and the total G
        QStringList titles;          // the column title of each group
        int nDigits = 10;            // digits of the N editors
        QList<Calc> calcs;           // computed from a group and a rate
    };
    TA14R6Sums_bk(QWidget *parent, const Layout &layout);

    Layout L;
    bool Formed = false;
    QString Sve;
    int Guard = 0;
    QMap<QString, TZRNumberEditEh *> Edits;   // by field
    QList<TZRNumberEditEh *> EditOrder;        // as laid out: column by column, then the contributions
    TZRComboBoxEh *cAVT = nullptr;
    TDBText *tCode = nullptr, *tRate1 = nullptr, *tRate2 = nullptr;
    QLabel *lEarlier = nullptr, *lRas1 = nullptr, *lRas2 = nullptr;
    QLabel *lAccrued = nullptr, *lAdditional = nullptr;
    QList<QLabel *> lTitles;                   // over the columns of the groups
    QList<QLabel *> lRows;                     // the lines of the groups, left of them
    QList<QLabel *> lCalcTitles;               // over the columns of the contributions
    QAction *aRas = nullptr;

    void Arrange();
    void Recalculate();
    void aRasExecute();
    void BookOpenInsert() override;
    void BookCancel() override;
    void BookSave() override;

protected:
    void FormShow() override;
    // Shows the code picker; a null result when nothing was chosen.
    virtual QVariant PickCode() = 0;

private:
    void onFieldChanged(const QString &name);
    bool m_setUp = false;
    bool m_prepared = false;   // the new row's code is asked for once
};

class TA14R6C_bk : public TA14R6Sums_bk {
    Q_OBJECT
public:
    explicit TA14R6C_bk(QWidget *parent = nullptr);

protected:
    QVariant PickCode() override;
};

class TA14R6D_bk : public TA14R6Sums_bk {
    Q_OBJECT
public:
    explicit TA14R6D_bk(QWidget *parent = nullptr);

protected:
    QVariant PickCode() override;
};

// One line of the periods of work: a period with its dates, or a line of additional
// information of a period (no dates of its own).
class TA14R6E_bk : public TA10ADV62C_bk {
    Q_OBJECT
public:
    explicit TA14R6E_bk(QWidget *parent = nullptr);

protected:
    ::DataSet *Rows() override;
    QString SubKey() const override { return QStringLiteral("NEE"); }
    bool ReportFormed() override;
    QVariant RecordYear() override;
    bool CountsEditable() const override { return false; }
    // Section 6 asks only that a main period has both dates.
    int WrongDates(const QDate &d1, const QDate &d2) override;
};

class TA14R6B_bk : public Tzr_bk {
    Q_OBJECT
public:
    explicit TA14R6B_bk(QWidget *parent = nullptr);

    bool Formed = false;
    TZRCheckBoxEh *cSTR = nullptr, *cEXT = nullptr;
    QLabel *lFIO = nullptr;
    TA14R6C_frame *fC = nullptr;
    TA14R6D_frame *fD = nullptr;
    TA14R6E_frame *fE = nullptr;
    QAction *aF1 = nullptr, *aF2 = nullptr, *aF3 = nullptr, *aF4 = nullptr;

    void aF1Execute();
    // Posts the person row when it is being inserted or edited and puts the focus on
    // the frame's grid. False when the row was refused (a new row is then dropped and
    // the card closes).
    bool PostAndFocus(TA14R6_frame *frame);
    void BookOpenInsert() override;
    void BookSave() override;

protected:
    void FormShow() override;

private:
    void ShowTitle();
    void HidePeriods();
    bool m_setUp = false;
    bool m_prepared = false;   // the new person's type is settled once
};
