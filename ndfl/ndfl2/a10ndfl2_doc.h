#pragma once
// The window of one 2-NDFL register: the employees with their number of certificates
// in the register (those without one in grey) and the totals of their certificates;
// an employee's certificates, a single certificate created, opened or deleted
// directly, the employee card, forming and unforming, printing the register list and
// the statement by employees.
#include "core/custom_fm.h"

class DBGrid;
class QLabel;
class QMenu;
class QToolBar;
class QToolButton;

class TA10NDFL2_doc : public TCustom_fm {
    Q_OBJECT
public:
    explicit TA10NDFL2_doc(QWidget *owner = nullptr);
    ~TA10NDFL2_doc() override;

    QWidget *p1 = nullptr, *p2 = nullptr, *pGridFooter2 = nullptr;
    QToolBar *tb1 = nullptr, *tb2 = nullptr;
    QToolButton *tbIns = nullptr, *tbOpe = nullptr, *tbDel = nullptr, *tbPrn = nullptr, *tbMnu = nullptr,
                *tbRab = nullptr, *tbLeft = nullptr, *tbRight = nullptr;
    QMenu *pmGrid = nullptr, *pmPrn = nullptr, *pmMnu = nullptr, *pmRab = nullptr;
    DBGrid *g = nullptr;
    QLabel *lFIO_G = nullptr, *lInd = nullptr, *lIns = nullptr, *lDel = nullptr;
    QAction *aEsc = nullptr, *aEnt = nullptr, *aIns = nullptr, *aOpe = nullptr, *aDel = nullptr, *aPrn = nullptr,
            *aMnu = nullptr, *aRab = nullptr, *aInd = nullptr, *aLeft = nullptr, *aRight = nullptr;
    QAction *miRegister = nullptr, *miStatement = nullptr, *miForm = nullptr, *miExp = nullptr, *miCard = nullptr;
    QList<QAction *> Actions() const;

    bool Formed = false;

    void UpdateState();
    void ShowPersonName(bool highlighted = false);

    // The commands (actions and menu items call them; public for tests).
    void aEntExecute();
    void aInsExecute();
    void aOpeExecute();
    void aDelExecute();
    void aIndExecute();
    void ToggleForming();
    void PrintRegister();
    void PrintStatement();
    // The export dialog of the formed register.
    void ExportRegister();
    void EmployeeCard();
    // The grid's current column follows the order (the name, or the certificate
    // number), so what the user types searches that column.
    void SyncIndexColumn();

    // The template of the register list for a year.
    static QString RegisterTemplate(int year);

protected:
    // On an employee without a certificate: says there is none to open or delete.
    bool SaidWithoutCertificate();
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormShow();
    // A formed report whose copies differ from the cards says so (opening, printing, exporting).
    void SayDifferences();
    void RunCommand(const std::function<void()> &command);
    void ReopenList(const QVariant &ins);
    int Year() const;
    bool RefuseFull();
    void OpenCertificateList();
    bool m_shown = false;
};

// The register window of the module's current register (shown modally).
void ShowNdfl2Window(QWidget *owner);
// The window shown now (the certificate list places itself over it), else null.
extern TA10NDFL2_doc *A10NDFL2_doc;
