#pragma once
// Appendix 1 of one payer tariff: its subsections 1.1, 1.2, 1.3.1, 1.3.2 and 1.4,
// those holding figures in black. Subsections 1.1 and 1.2 open their cards; the
// subsections come and go with the tariff (the report window's Ins and Del).
#include "core/custom_fm.h"

class DBGrid;
class QLabel;
class QMenu;
class QToolBar;
class QToolButton;

class TA17RSV_R1P01_doc : public TCustom_fm {
    Q_OBJECT
public:
    explicit TA17RSV_R1P01_doc(QWidget *owner = nullptr);
    ~TA17RSV_R1P01_doc() override;

    QWidget *p2 = nullptr;
    QToolBar *tb1 = nullptr;
    QToolButton *tbIns = nullptr, *tbOpe = nullptr, *tbDel = nullptr;
    DBGrid *g = nullptr;
    QMenu *pmGrid = nullptr;
    QLabel *lIns = nullptr, *lBs = nullptr, *lDel = nullptr;
    QAction *aEsc = nullptr, *aEnt = nullptr, *aIns = nullptr, *aOpe = nullptr, *aDel = nullptr, *aAll = nullptr;
    bool Formed = false;

    QList<QAction *> Actions() const;
    void aOpeExecute();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void FormShow();
    bool m_shown = false;
};

// Shows the subsections of tariff row nma over `owner`.
void ShowRsvAppendix1(QWidget *owner, const QVariant &nma);
