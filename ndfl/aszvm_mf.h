#pragma once
// The SZV-M module window: the register of monthly reports, with creating, opening,
// deleting and copying a report and the report window behind "Выбрать".
#include "core/custom_fm.h"

#include <QDate>

class DBGrid;
class QLabel;
class QMenu;
class QToolBar;
class QToolButton;
class QWidget;

class TASZVM_mf : public TCustom_fm {
    Q_OBJECT
public:
    // Re-creates the module's data modules (ASZVM_dm, then A16SZVM_dm).
    explicit TASZVM_mf(QWidget *owner = nullptr);
    ~TASZVM_mf() override;

    // Sets up the grid and the actions and opens the register on its last row.
    void OpenRegister();

    QWidget *p1 = nullptr, *p2 = nullptr;
    QToolBar *tb1 = nullptr, *tb2 = nullptr;
    QToolButton *tbIns = nullptr, *tbOpe = nullptr, *tbDel = nullptr, *tbCpy = nullptr;
    QToolButton *tbLeft = nullptr, *tbRigh = nullptr;
    DBGrid *g = nullptr;
    QMenu *pmGrid = nullptr;
    QLabel *lInd = nullptr;
    QAction *aEsc = nullptr, *aEnt = nullptr, *aIns = nullptr, *aOpe = nullptr, *aDel = nullptr,
            *aCpy = nullptr, *aInd = nullptr, *aLeft = nullptr, *aRigh = nullptr;
    QList<QAction *> Actions() const;

    // The date new and copied reports take (the main window's work date).
    static QDate WorkDate();

    // The commands (the actions call them; public for tests).
    void aEntExecute();
    void aInsExecute();
    void aOpeExecute();
    void aDelExecute();
    void aCpyExecute();
    void aIndExecute();
    void aEscExecute();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // Runs a command with the actions and key labels disabled, reporting an error
    // through the application's error handling.
    void RunCommand(const std::function<void()> &command);
    void RefreshRegister();
    int ShowCard(TPrms *bag);
};

// Registers the module window under the main menu's "СЗВ-М" (Tag 10).
void RegisterSzvmFamily();
