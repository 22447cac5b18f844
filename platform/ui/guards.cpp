/*
 * The dataset and action scopes hand their undoing to a ScopeExit member, whose destructor runs
 * it; WaitCursorScope keeps a flag instead. ScopeExit tells an exit by exception from a normal one
 * by comparing counts of exceptions in flight. SetActionsEnabled() does both halves of
 * DisabledActionsScope.
 */
#include "platform/ui/guards.h"

#include "platform/db/dataset.h"
#include "platform/ui/tags.h"

#include <QAction>
#include <QGuiApplication>
#include <QLabel>

ScopeExit::ScopeExit(std::function<void()> atExit)
    : m_atExit(std::move(atExit)), m_uncaught(std::uncaught_exceptions())
{
}

ScopeExit::~ScopeExit() noexcept(false)
{
    if (!m_atExit)
        return;
    // Counts are compared because a scope may itself start during unwinding: begun at 1 and still
    // at 1, it ends normally.
    if (std::uncaught_exceptions() > m_uncaught) {
        // Another error is leaving the scope; it is the one to report.
        try {
            run();
        } catch (...) {
        }
        return;
    }
    run();
}

void ScopeExit::run()
{
    // The member is emptied before the call, so if f throws out of an early run(), the destructor
    // finds nothing left to repeat.
    std::function<void()> f = std::move(m_atExit);
    m_atExit = nullptr;
    if (f)
        f();
}

OpenScope::OpenScope(DataSet &ds, const QVariantMap &params)
    : m_ds(ds), m_exit([&ds] {
          if (ds.isEditing())
              ds.cancel();
          ds.close();
      })
{
    // m_exit already exists here, so when setParam() or open() throws, its destructor still closes
    // the dataset.
    ds.close();
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        ds.setParam(it.key(), it.value());
    ds.open();
}

EditScope::EditScope(DataSet &ds)
    : m_exit([&ds] {
          if (ds.isEditing())
              ds.cancel();
      })
{
}

DisabledControlsScope::DisabledControlsScope(DataSet &ds) : m_exit([&ds] { ds.enableControls(); })
{
    ds.disableControls();
}

WaitCursorScope::WaitCursorScope()
{
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        m_on = true;
    }
}

WaitCursorScope::~WaitCursorScope()
{
    restore();
}

void WaitCursorScope::restore()
{
    if (m_on)
        QGuiApplication::restoreOverrideCursor();
    // Override cursors form a stack; clearing the flag keeps the destructor from popping another
    // one after an early restore().
    m_on = false;
}

DisabledActionsScope::DisabledActionsScope(const QList<QAction *> &actions, QWidget *panel)
    : m_panel(panel), m_exit([this] {
          // m_exit is declared last and so destroyed first, while m_actions and m_panel still
          // exist.
          QList<QAction *> alive;
          for (const QPointer<QAction> &a : m_actions)
              if (a)
                  alive.append(a.data());
          SetActionsEnabled(alive, m_panel.data(), true);
      })
{
    for (QAction *a : actions)
        m_actions.append(a);
    SetActionsEnabled(actions, panel, false);
}

void SetActionsEnabled(const QList<QAction *> &actions, QWidget *panel, bool on)
{
    for (QAction *a : actions)
        if (a && tagOf(a) == 0)
            a->setEnabled(on);
    if (!panel)
        return;
    for (QLabel *l : panel->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly))
        if (tagOf(l) == 0)
            l->setEnabled(on);
}

void SilenceDescendants(QObject *owner)
{
    // Their destroyed() still goes out: QObject unblocks it as it dies.
    for (QObject *o : owner->findChildren<QObject *>())
        o->blockSignals(true);
}
