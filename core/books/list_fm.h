#pragma once
// The shared list window of the pickers and reference books: one layout (a tool-bar
// panel, the grid, a panel of key hints), one grid set-up, one set of key actions, the
// choice protocol of the parameter bag, the reference-book mode, the status mark and
// the create/open/delete cycle through a card.
//
// A member derives from TList_fm and fills FormShow() with its steps, in this order:
//
//     void TMy_fm::FormShow()
//     {
//         PlaceWindow("  Caption", 360);               // caption, size, placement, frame
//         SetupGrid(true);                             // multiple selection or not
//         AddGridColumn(g, 0, "NAM", 0, 0, "Name", ""); // columns (core/zrfuncs.h)
//         FinishColumns(false);                        // fit; two-level titles or not
//         SetupActions(kEnt | kIns | kOpe | kDel | kTab | kAll);
//         ApplyBookMode(true);                         // "_spr": lock Enter or Tab
//         DataSet = &dm->qX;                           // the listed dataset
//         DataSet->close(); DataSet->setParam("STS_", Prms->GetValue("STS_"));
//         OpenAndLocate("NMR", false);                 // open, make the bag's row current
//         SetResultFields("NMR,NAM");                  // outputs reset to null
//         BindGrid();
//     }
//
// and overrides NewRowDefaults()/ShowCard() when it has a card. The caller's side is
// the TCustom_fm protocol: create, fill Prms, exec(), read Prms, release.
#include "core/custom_fm.h"

#include <QColor>
#include <QList>
#include <QString>
#include <functional>

class DBGrid;
class QAction;
class QLabel;
class QMenu;
class QToolBar;
class QToolButton;
class QWidget;

class TList_fm : public TCustom_fm {
    Q_OBJECT
public:
    explicit TList_fm(QWidget *owner = nullptr);
    ~TList_fm() override;

    // The keys a member offers (SetupActions); Esc is always offered.
    enum Keys {
        kEnt = 0x01, kIns = 0x02, kOpe = 0x04, kDel = 0x08, kTab = 0x10,
        kLeft = 0x20, kRight = 0x40, kAll = 0x80
    };

    // --- layout -------------------------------------------------------------------
    QWidget *p1 = nullptr;                 // top panel, 26 high
    QToolBar *tb1 = nullptr;               // left: tbIns, tbOpe, tbDel
    QToolBar *tb2 = nullptr;               // right: tbLeft, tbRight
    QToolButton *tbIns = nullptr, *tbOpe = nullptr, *tbDel = nullptr;
    QToolButton *tbLeft = nullptr, *tbRight = nullptr;
    DBGrid *g = nullptr;                   // the grid filling the rest
    QWidget *p2 = nullptr;                 // bottom panel of key hints, 25 high
    QLabel *lEnt = nullptr, *lIns = nullptr, *lBs = nullptr, *lDel = nullptr, *lTab = nullptr;
    QMenu *pmGrid = nullptr;               // the grid's pop-up menu

    // --- actions (alGrid) -----------------------------------------------------------
    QAction *aEsc = nullptr, *aEnt = nullptr, *aIns = nullptr, *aOpe = nullptr, *aDel = nullptr;
    QAction *aTab = nullptr, *aLeft = nullptr, *aRight = nullptr, *aAll = nullptr;
    QList<QAction *> alGrid;               // the actions the member offers

    // --- the commands (also reachable by their keys) ---------------------------------
    void Choose();                         // aEnt
    void ToggleStatus();                   // aTab
    void InsertRow();                      // aIns
    void OpenRow();                        // aOpe
    void DeleteRows();                     // aDel
    void PageLeft();                       // aLeft
    void PageRight();                      // aRight
    void SelectAllRows();                  // aAll

    // Rows of the grid selected (multiple selection).
    int SelectedRowCount() const;
    // Text colour of a row's cells (the period lists' separator rows); an invalid
    // colour keeps the default.
    std::function<QColor(int row)> RowColor;
    // The main window the list is placed against (the application's QMainWindow),
    // nullptr when there is none.
    static QWidget *MainFrame();
    // Sizes `w` to `width` by `height` (0: the main window's client height less 45)
    // and places it with its right edge 11 pixels left of the main window's,
    // vertically centred on it.
    static void PlaceAtMainRight(QWidget *w, int width, int height = 0);

protected:
    // The member's show handler: placement, grid, columns, actions, dataset, results.
    virtual void FormShow() = 0;
    // Closing: the listed dataset is closed (the shared datasets stay defined).
    virtual void FormClose();

    // A choice on the current row is refused (separator rows, rows without a code).
    virtual bool CanChooseCurrent() const { return true; }
    // The new status mark for a row's present one: the classifier rule (empty becomes
    // "#", anything else, null too, becomes empty). The employee book turns it round.
    virtual QVariant NextStatus(const QVariant &sts) const;
    // After the new row is inserted and its data fields cleared: key and defaults.
    virtual void NewRowDefaults() {}
    // Shows the member's card over the current row; returns its modal result.
    virtual int ShowCard() { return 0; }
    // Whether opening a row re-reads the list afterwards.
    virtual bool RefreshAfterOpen() const { return true; }

    // --- show steps ---------------------------------------------------------------------
    // Caption and width; height the main window's client height less 45 (or `height`
    // when given); right edge 11 pixels inside the main window's, centred vertically.
    void PlaceWindow(const QString &caption, int width, int height = -1);
    // The grid set-up of every member; multiSelect for the books with Ctrl+A;
    // selectCells for the region list; showTitles false for the code-list window.
    void SetupGrid(bool multiSelect, bool selectCells = false, bool showTitles = true);
    // After the columns were added: the columns are laid out to the grid's width.
    // Titles "upper|lower" show on two levels in every grid (platform/ui/gridheader.h);
    // twoLevelTitles says only whether the member's layout has them.
    void FinishColumns(bool twoLevelTitles);
    // Binds the offered actions with their keys, captions, tool buttons and pop-up
    // menu items; hides the tool buttons and hint labels of keys not offered.
    void SetupActions(int keys);
    // "_spr" "true": Enter and its hint are locked; otherwise Tab and its hint (when
    // the member has a status key). Members without a status key pass hasStatus false:
    // only Enter is locked in the reference-book mode.
    void ApplyBookMode(bool hasStatus);
    // Opens DataSet (its parameters already set) and makes the row whose keyField
    // equals the bag's keyField current (text keys without regard to case); the first
    // row stays current when the bag's value is null or matches no row.
    void OpenAndLocate(const QString &keyField, bool caseInsensitive);
    // ResultFields := the names; each is set to null in the bag.
    void SetResultFields(const QString &names);
    // The grid shows DataSource bound to DataSet.
    void BindGrid();

    // Runs a command; an exception no one caught reaches the program's error handler.
    void Guarded(const std::function<void()> &fn);

    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    void gDblClick();
    QLabel *newHint(const QString &text, const char *name);
    bool m_shown = false;
    bool m_closed = false;
    int m_keys = 0;
};
