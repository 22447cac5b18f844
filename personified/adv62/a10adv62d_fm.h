#pragma once
// The batch list of an ADV-6-2 report (and of the section 6 packs of an RSV-1
// report): one row per batch with its kind, type, category, contract, count and
// sums on column pages. "Выбрать" opens the records of the batch: the ADV-6-2
// record list for periods before 2014, the registered section 6 person list after.
#include "core/custom_fm.h"

class DBGrid;
class QLabel;
class QMenu;

class TA10ADV62D_fm : public TCustom_fm {
    Q_OBJECT
public:
    // The caller puts NMR_ (and optionally NMD, a batch to stand on) into the bag.
    explicit TA10ADV62D_fm(QWidget *owner = nullptr);
    ~TA10ADV62D_fm() override;

    DBGrid *g = nullptr;
    QMenu *pmGrid = nullptr;
    QWidget *p2 = nullptr;
    QAction *aEsc = nullptr, *aEnt = nullptr, *aLeft = nullptr, *aRigh = nullptr;
    QList<QAction *> Actions() const;

    void aEntExecute();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void FormShow();
    bool m_shown = false;
};
