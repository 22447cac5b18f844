#pragma once
// Scope guards for the windows' commands: what a command opens, starts, disables or
// puts up is undone when the scope ends, on the normal path and when an exception
// leaves it.
//
//     OpenScope persons(*qPersons, {{"NMR_", nmr}, {"IND_", "FIO"}});   // closed at exit
//     EditScope edit(*reg);                    // a row not posted by the end is cancelled
//     reg->edit(); reg->setValue("STS", QString()); reg->post();
//     WaitCursorScope wait;                    // the wait cursor until the end
//     DisabledActionsScope off(actions, p2);   // the window's actions off meanwhile
//
// Undoing on the normal path may fail like any other call, and that error reaches the
// caller. While an exception is already leaving the scope, a failure of the undoing is
// dropped, so the first error is the one reported (and nothing terminates).
#include <QList>
#include <QPointer>
#include <QVariantMap>
#include <QWidget>
#include <exception>
#include <functional>

class DataSet;
class QAction;

// Runs a function when the scope ends (see above for errors).
class ScopeExit {
public:
    explicit ScopeExit(std::function<void()> atExit);
    ~ScopeExit() noexcept(false);
    ScopeExit(const ScopeExit &) = delete;
    ScopeExit &operator=(const ScopeExit &) = delete;
    // Runs it now (once); the end of the scope then does nothing.
    void run();
    // The end of the scope does nothing.
    void dismiss() { m_atExit = nullptr; }

private:
    std::function<void()> m_atExit;
    int m_uncaught;
};

// A dataset open for a scope: the constructor closes it, sets the parameters given and
// opens it; at the end a row still being inserted or edited is cancelled and the
// dataset closed.
class OpenScope {
public:
    explicit OpenScope(DataSet &ds, const QVariantMap &params = {});
    ~OpenScope() noexcept(false) = default;
    DataSet &dataSet() const { return m_ds; }
    DataSet *operator->() const { return &m_ds; }

private:
    DataSet &m_ds;
    ScopeExit m_exit;
};

// A row inserted or edited in a scope: cancelled at the end unless it was posted (or
// cancelled) by then. The dataset is in browse state when the scope starts.
class EditScope {
public:
    explicit EditScope(DataSet &ds);
    ~EditScope() noexcept(false) = default;

private:
    ScopeExit m_exit;
};

// The dataset's controls (grids, editors) not following it for a scope
// (disableControls/enableControls).
class DisabledControlsScope {
public:
    explicit DisabledControlsScope(DataSet &ds);
    ~DisabledControlsScope() noexcept(false) = default;

private:
    ScopeExit m_exit;
};

// The wait cursor for a scope (QApplication's override cursor; nothing without a GUI
// application). restore() takes it down early, before a message box.
class WaitCursorScope {
public:
    WaitCursorScope();
    ~WaitCursorScope();
    WaitCursorScope(const WaitCursorScope &) = delete;
    WaitCursorScope &operator=(const WaitCursorScope &) = delete;
    void restore();

private:
    bool m_on = false;
};

// A window's actions and the key-hint labels of its panel (the labels directly on it)
// disabled for a scope. Only those whose tag is 0 take part: a locked action or label
// (tag 1) stays as it is. At the end every one of them whose tag is 0 is enabled again;
// enable() does that early (before an error box). An action or panel deleted meanwhile
// (its window closed by the command) is left out.
class DisabledActionsScope {
public:
    DisabledActionsScope(const QList<QAction *> &actions, QWidget *panel);
    ~DisabledActionsScope() noexcept(false) = default;
    void enable() { m_exit.run(); }

private:
    QList<QPointer<QAction>> m_actions;
    QPointer<QWidget> m_panel;
    ScopeExit m_exit;
};

// Enables (disables) every action of the list whose tag is 0 and every label directly
// on the panel whose tag is 0.
void SetActionsEnabled(const QList<QAction *> &actions, QWidget *panel, bool on);

// Blocks the signals of every object below `owner`. A window calls it as its
// destruction starts: Qt deletes the children only after the window's own classes are
// gone, and what a child still sends meanwhile (a list box moving its index as the
// data source it shows is freed) would reach a slot of a class no longer there.
void SilenceDescendants(QObject *owner);
