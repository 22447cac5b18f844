#pragma once
// The persons of section 6 for one period of a report's section 6 register row, or
// for one pack of it: one row per employee offered, joined with the employee's
// person row when there is one (grey when not). "Создать" includes the employee and
// opens the person card, "Открыть" and "Удалить" act on the person row.
#include "core/custom_fm.h"

#include <QVariant>

class DBGrid;
class QLabel;
class QMenu;
class QToolBar;
class QToolButton;

class TA14R6A_doc : public TCustom_fm {
    Q_OBJECT
public:
    // Year, period, form and pack texts; the caller puts NMR_, NMP_ and, for one
    // pack, NMF_ (the pack's key) into the bag, shows the window modally and
    // releases it.
    static TA14R6A_doc *CreateForPack(QWidget *owner, const QVariant &year, const QVariant &periodText,
                                      const QVariant &formText, const QVariant &packText);
    explicit TA14R6A_doc(QWidget *owner = nullptr);

    QVariant Year, PeriodText, FormText, PackText;
    bool Formed = false;

    QWidget *p1 = nullptr, *p2 = nullptr;
    QToolBar *tb1 = nullptr, *tb2 = nullptr;
    QToolButton *tbIns = nullptr, *tbOpe = nullptr, *tbDel = nullptr, *tbRab = nullptr, *tbSve = nullptr,
                *tbSpr = nullptr, *tbLeft = nullptr, *tbRigh = nullptr;
    QMenu *pmGrid = nullptr, *pmRab = nullptr, *pmSve = nullptr, *pmSpr = nullptr;
    DBGrid *g = nullptr;
    QLabel *lFilter = nullptr, *lFIO_G = nullptr, *lEnt = nullptr, *lIns = nullptr, *lDel = nullptr;
    QAction *aEsc = nullptr, *aEnt = nullptr, *aIns = nullptr, *aOpe = nullptr, *aDel = nullptr,
            *aRab = nullptr, *aSve = nullptr, *aSpr = nullptr, *aLeft = nullptr, *aRigh = nullptr;
    QAction *miCard = nullptr, *miFill = nullptr, *miAdditional = nullptr;
    QList<QAction *> Actions() const;

    void aEntExecute();
    void aInsExecute();
    void aOpeExecute();
    void aDelExecute();
    void CardExecute();
    void BookExecute(int tag);

    QVariant Nmr() const;
    QVariant Nmp() const;

protected:
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;

private:
    void FormShow();
    void Run(const std::function<void()> &command);
    void ShowFooter(bool highlighted);
    // Re-reads the whole list keeping the employee; RefreshRow re-reads the current row only.
    void Reread();
    void RefreshRow();
    void OpenPersons();
    // True (and nothing done) on an empty list, and with whenFormed on a formed
    // report ("= Запрет =" / "Период закрыт").
    bool Refused(bool whenFormed);
    // The person card on the current row of the persons (new or stored).
    void ShowPersonCard();
    bool m_shown = false;
};
