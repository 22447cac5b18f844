#pragma once
// The certificates of one person in a 2-NDFL register, one per rate: creating (rates
// by the person's taxpayer status), opening and deleting; read-only when the
// register is formed.
#include "core/custom_fm.h"

class DBGrid;
class QLabel;
class QMenu;
class QToolBar;
class QToolButton;

class TA10NDFL2A_fm : public TCustom_fm {
    Q_OBJECT
public:
    explicit TA10NDFL2A_fm(QWidget *owner = nullptr);
    ~TA10NDFL2A_fm() override;

    QToolBar *tb1 = nullptr, *tb2 = nullptr;
    QToolButton *tbIns = nullptr, *tbOpe = nullptr, *tbDel = nullptr, *tbLeft = nullptr, *tbRight = nullptr;
    DBGrid *g = nullptr;
    QWidget *p2 = nullptr;
    QLabel *lIns = nullptr, *lDel = nullptr;
    QMenu *pmGrid = nullptr;
    QAction *aEsc = nullptr, *aIns = nullptr, *aOpe = nullptr, *aDel = nullptr, *aLeft = nullptr, *aRigh = nullptr;
    QList<QAction *> Actions() const;

    void aInsExecute();
    void aOpeExecute();
    void aDelExecute();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void FormShow();
    bool ReadOnly() const;
    void RunCommand(const std::function<void()> &command);
    void Reread();
    bool m_shown = false;
};

// Shows the list of person `ins`'s certificates in register `nmr` over `owner`.
void ShowNdfl2CertificateList(QWidget *owner, const QVariant &nmr, const QVariant &ins, bool readOnly);
