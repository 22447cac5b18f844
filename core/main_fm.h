#pragma once
// The main window: the multiple-document frame of the program. It owns the connection
// data module and the shared data modules, builds its menu in code (one item per
// report family, the reference books, the service items, help and the work date),
// connects on its first activation, switches between the report families (one module
// window at a time, see core/families.h), holds the work date and a parameter bag for
// the whole run and asks before the program ends.
#include "core/mainwindow.h"
#include "core/prms.h"

#include <QDate>
#include <QMainWindow>
#include <QPointer>
#include <QRect>
#include <memory>
#include <vector>

class QAction;
class QLabel;
class QLibrary;
class QMdiArea;
class QMenu;
class QMenuBar;
class Tzr_dm;

class TMain_fm : public QMainWindow, public IMainWindow {
    Q_OBJECT
public:
    // The brand part of the caption; the organisation's name follows it.
    static QString TitleBrand();
    static QString SiteAddress();
    // A click on the site address at the bottom right: the site in the system's browser
    // (the label shows the pointing hand while the mouse is over it).
    void lSiteClick();

    explicit TMain_fm(QWidget *owner = nullptr);
    ~TMain_fm() override;

    // --- from the form ------------------------------------------------------------
    QWidget *p1 = nullptr;        // fills the client area while no module window is open
    QMdiArea *mdi = nullptr;      // the MDI client area under p1
    QWidget *p2 = nullptr;        // bottom panel, 24 pixels
    QLabel *lDV = nullptr;        // caption of the open report family
    QLabel *lSite = nullptr;      // the maker's site

    // --- fields -------------------------------------------------------------------
    bool Activated = false;
    QMenuBar *MainMenu = nullptr;
    QDate WorkDate;
    QAction *aEsc = nullptr;      // Esc closes the main window (while no module is open)
    QAction *aMenuBar = nullptr;  // F10: the menu bar takes the keyboard
    int RedrawLock = 0;
    QLibrary *LibraryHandles[4] = {nullptr, nullptr, nullptr, nullptr};
    Tzr_dm *zr_dm = nullptr;
    std::vector<QPointer<QObject>> DataModules;   // shared data modules, in creation order
    TPrms *Prms = nullptr;

    // --- menu ---------------------------------------------------------------------
    void BuildMainMenu(QMenuBar *menu);
    // A menu item with caption and Tag: no shortcut, not checked, enabled.
    QAction *NewMenuItem(const QString &caption, int tag);
    // Top item by index 0..10 (its menu action for a drop-down), nullptr outside.
    QAction *TopItem(int index) const;
    // A drop-down item by the top item's index and its own Tag.
    QAction *DropDownItem(int topIndex, int tag) const;

    // An archive copy started from "Архивы" of another program: its name, which the
    // title shows, so that the two windows are not taken for one another.
    QString ArchiveCopyName;
    // The command line that starts an archive copy: its name and where its window
    // opens (offset from the window of the program that starts it).
    static QStringList ArchiveCopyArguments(const QString &name, const QPoint &at);
    // Takes those arguments from a command line (others are ignored): the name into
    // the title, the window moved to the given place.
    void StartAsArchiveCopy(const QStringList &arguments);

    void SetWorkDate(const QDate &date);
    void SetTitle(const QString &organisationName);
    void EnableMenu(bool enabled);
    // The menus and the title after the connection changed outside the start (file
    // work of "Резерв" and "Архивы"): the family items and the books follow
    // Connected, the title names the organisation of the database now attached.
    void FollowConnection();

    // --- family switch ------------------------------------------------------------
    void OpenModule(QAction *item);
    void ReleaseChildren();
    // The open module window, or nullptr.
    QWidget *ModuleWindow() const;
    // What a module window does when it closes itself with Esc: p1 shown, lDV empty,
    // the family's item focused.
    void ModuleClosed(int tag) override;

    // --- IMainWindow --------------------------------------------------------------
    QDate CurrentWorkDate() const override { return WorkDate; }
    QRect FrameGeometry() const override { return frameGeometry(); }
    QRect ClientGeometry() const override { return geometry(); }
    QWidget *ClientPanel() const override { return p1; }

    // --- menu keyboard positions (synthetic keys) ---------------------------------
    void FocusMenuItem(int tag) override;
    void ReopenMenuItem(int topIndex, int tag) override;
    // The Right presses from the first item, where Alt puts the keyboard, to the top
    // item at topIndex: one for each enabled item on the way.
    int MenuStepsTo(int topIndex) const;

    void LockRedraw();
    void UnlockRedraw();

    // Where the window starts on a work area: 808 x 600, centred on 800 x 600;
    // returns true (maximised) when the work area is at most 800 pixels wide.
    static bool StartGeometry(const QRect &workArea, QRect *geometry);

    // The first-activation work (normally run by the window's activation).
    void FirstActivation();
    // Closes the window as "Завершить работу" answered "Да" does, without asking
    // (the program is told to end by a signal).
    void CloseWithoutQuestion();
    // The menu bar takes the keyboard (as Alt gives it) when the window becomes the
    // active one again with no module window open and nothing on its way to the bar:
    // after another program's window closed, Right and Return act at once. Its
    // highlight starts on an item that can run (not on a family item before the
    // database is connected).
    void MenuBarTakesKeyboard();

protected:
    bool event(QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void MenuItemClick(QAction *item);
    void LoadEngineLibraries();
    QString OrganisationName();
    void StepToEnabledTopItem();
    void MenuBarToFirstItem();
    void RunFirstConnectHooks();
    QMenu *m_dropDowns[3] = {nullptr, nullptr, nullptr};
    bool m_firstConnectDone = false;
    bool m_noQuestion = false;
};

extern TMain_fm *Main_fm;
