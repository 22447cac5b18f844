#pragma once
// The reporting periods of the section 6 of an RSV-1 report (its own period and the
// earlier periods whose personal records it corrects or cancels): "Выбрать" opens
// the persons of a period, "Создать" / "Открыть" the period card, "Пачки" and
// "Журнал" the packs and the journal of copies of the report.
#include "core/custom_fm.h"
#include "personified/adv62/a10adv62a_fm.h"

#include <QVariant>

class DBGrid;
class QLabel;
class QMenu;
class QToolBar;
class QToolButton;
class DataSet;

class TA14R6A_fm : public TCustom_fm {
    Q_OBJECT
public:
    // `reg` is the register dataset positioned on the section 6 register row; the
    // caller puts the row's key into the bag as NMR_ (and optionally NMP, a period to
    // stand on), shows the window modally and releases it.
    static TA14R6A_fm *CreateForRegister(QWidget *owner, ::DataSet *reg);
    explicit TA14R6A_fm(QWidget *owner = nullptr);
    ~TA14R6A_fm() override;

    ::DataSet *Register = nullptr;
    bool Formed = false;

    QWidget *p1 = nullptr, *p2 = nullptr;
    QToolBar *tb1 = nullptr;
    QToolButton *tbIns = nullptr, *tbOpe = nullptr, *tbDel = nullptr, *tbPch = nullptr, *tbRestr = nullptr,
                *tbLeft = nullptr, *tbRigh = nullptr;
    DBGrid *g = nullptr;
    QMenu *pmGrid = nullptr;
    QLabel *lIns = nullptr, *lDel = nullptr;
    QAction *aEsc = nullptr, *aEnt = nullptr, *aIns = nullptr, *aOpe = nullptr, *aDel = nullptr,
            *aPch = nullptr, *aRestr = nullptr, *aLeft = nullptr, *aRigh = nullptr;
    QList<QAction *> Actions() const;

    void aEntExecute();
    void aInsExecute();
    void aOpeExecute();
    void aDelExecute();
    void aPchExecute();
    void aRestrExecute();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void FormShow();
    void Run(const std::function<void()> &command);
    // True (and "= Запрет =" / "Период закрыт" shown) when the report is formed.
    bool RefusedFormed();
    bool m_shown = false;
};

// The period card: the payments to distribute (only for periods before 2014) and a
// note that stays editable when the report is formed.
class TA14R6A_bk : public TA10ADV62A_bk {
    Q_OBJECT
public:
    explicit TA14R6A_bk(QWidget *parent = nullptr);

    void BookOpenInsert() override;

protected:
    void FormShow() override;

private:
    void ShowPayments();
};

// Opens the period list of the section 6 register row `nmr` (an RSV-1 report's key)
// over `owner`, standing on period `nmp` when given. The shared data modules are
// created when missing and the register row is made current. False when there is no
// such register row.
bool ShowSection6Periods(QWidget *owner, const QVariant &nmr, const QVariant &nmp = QVariant());

// Makes the personified-accounting windows open the section 6 period list (for a
// "rsv-1-6" register row) and the section 6 person list (for a pack from 2014 on).
void RegisterSection6Windows();
