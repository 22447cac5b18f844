#pragma once
// What the report families need of the main window, without knowing it: the work
// date, the frame's geometry (windows place themselves over it), the panel that
// messages stand over, and the menu positions a module window goes back to.
// The main window implements it and installs itself for its lifetime; with no main
// window (a test that shows a family window alone) MainWindow() is null and
// WorkDate() is today.
#include <QDate>
#include <QRect>

class QWidget;

class IMainWindow {
public:
    virtual ~IMainWindow() = default;

    virtual QDate CurrentWorkDate() const = 0;
    // The frame (title bar included) and the client area, in screen coordinates.
    virtual QRect FrameGeometry() const = 0;
    virtual QRect ClientGeometry() const = 0;
    // The panel that fills the client area while no module window is open.
    virtual QWidget *ClientPanel() const = 0;
    // A module window closed itself with Esc: the client panel shown, the family's
    // caption cleared, its menu item focused.
    virtual void ModuleClosed(int tag) = 0;
    // Keyboard positions in the menu (synthetic keys): the family item focused, or a
    // drop-down reopened at an item.
    virtual void FocusMenuItem(int tag) = 0;
    virtual void ReopenMenuItem(int topIndex, int tag) = 0;
};

IMainWindow *MainWindow();
void SetMainWindow(IMainWindow *window);

// The main window's work date, today without one.
QDate WorkDate();
