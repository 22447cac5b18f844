/*
 * Lists the section 2 rows of a 6-NDFL report and lets the user add, open, delete, select and
 * total them. The rows come from a dataset of the data module; the owner calls SetReport and then
 * Reopen to show a report, and SetLocked to stop editing. Two things decide whether the editing
 * actions are on: the grid must have the focus and the frame must not be locked. Editing commands
 * go through RunCommand, which holds the actions off while a dialog is open and brings them back
 * if the grid has the focus afterwards.
 */
#include "ndfl/a16ndfl6a_frame.h"

#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zrforms.h"
#include "core/markedrows.h"
#include "core/zrfuncs.h"
#include "core/zricons.h"
#include "ndfl/a16ndfl6_dm.h"
#include "ndfl/a16ndfl6a_bk.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/dberror.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/guards.h"
#include "platform/ui/tags.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TA16NDFL6A_frame::TA16NDFL6A_frame(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("A16NDFL6A_frame"));
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    auto *top = new QHBoxLayout;
    lTitle = new QLabel(QStringLiteral("F2: Раздел 2"), this);
    top->addWidget(lTitle);
    top->addStretch(1);
    tb = new QToolBar(this);
    auto tool = [this](const char *name) {
        auto *b = new QToolButton(tb);
        b->setObjectName(QLatin1String(name));
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        tb->addWidget(b);
        return b;
    };
    tbIns = tool("tbIns");
    tbOpe = tool("tbOpe");
    tbDel = tool("tbDel");
    tbSum = tool("tbSum");
    top->addWidget(tb);
    root->addLayout(top);

    g = new DBGrid(this);
    g->setObjectName(QStringLiteral("g"));
    // The grid takes the focus by a click and not by Tab, so tabbing through the form does not
    // switch the row actions on.
    g->setFocusPolicy(Qt::ClickFocus);
    // Several rows can be marked at once, which the delete command relies on.
    g->setSelectionMode(QAbstractItemView::ExtendedSelection);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    AddGridColumn(g, 0, QStringLiteral("DDOH_G"), 74, 1, QStringLiteral("Доход получен|100"), QString());
    AddGridColumn(g, 0, QStringLiteral("DUDN_G"), 70, 1, QStringLiteral("Налог|удержан 110"), QString());
    AddGridColumn(g, 0, QStringLiteral("DUPN_G"), 78, 1, QStringLiteral("Налог|ср.перечисл 120"), QString());
    AddGridColumn(g, 0, QStringLiteral("DOH_G"), 92, 2, QStringLiteral("Сумма|доход 130"), QString());
    AddGridColumn(g, 0, QStringLiteral("NAL_G"), 72, 2, QStringLiteral("Сумма|налог 140"), QString());
    g->installEventFilter(this);
    root->addWidget(g, 1);

    p2 = new QWidget(this);
    auto *bottom = new QHBoxLayout(p2);
    bottom->setContentsMargins(4, 2, 4, 2);
    auto label = [this, bottom](const QString &t) {
        auto *l = new QLabel(t, p2);
        bottom->addWidget(l);
        return l;
    };
    lIns = label(QStringLiteral("  Ins"));
    lOpe = label(QStringLiteral(" Bs"));
    lDel = label(QStringLiteral(" Del"));
    // These two labels carry the same tag as aSum, so the hint is treated like the command it
    // describes when the others are switched.
    setTag(label(QStringLiteral("  ~")), 1);
    setTag(label(QStringLiteral("s-сумма")), 1);
    bottom->addStretch(1);
    root->addWidget(p2);

    pm = new QMenu(this);
    g->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(g, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { pm->popup(g->viewport()->mapToGlobal(pos)); });
    aIns = new QAction(this);
    aOpe = new QAction(this);
    aDel = new QAction(this);
    aSum = new QAction(this);
    aAll = new QAction(this);
    // The keys act only while the grid or a child of it has the focus, so Delete or Ctrl+A in
    // another field is not caught here.
    for (QAction *a : Actions()) {
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        g->addAction(a);
    }
    BindAction(pm, QKeySequence(Qt::Key_Insert), aIns, [this] { aInsExecute(); }, tbIns, QStringLiteral("Создать"));
    BindAction(pm, QKeySequence(Qt::Key_Backspace), aOpe, [this] { aOpeExecute(); }, tbOpe, QStringLiteral("Открыть"));
    BindAction(pm, QKeySequence(Qt::Key_Delete), aDel, [this] { aDelExecute(); }, tbDel, QStringLiteral("Удалить"));
    BindAction(pm, QKeySequence(Qt::ALT | Qt::Key_S), aSum, [this] { aSumExecute(); }, tbSum, QStringLiteral("Сумма"));
    BindAction(pm, QKeySequence(Qt::CTRL | Qt::Key_A), aAll, [this] { aAllExecute(); }, nullptr,
               QStringLiteral("Выделить все"));
    // The totals are not switched with the others: they work on a formed report too.
    setTag(aSum, 1);
    setTag(aAll, 1);

    qA16NDFL6A = A16NDFL6_dm->qA16NDFL6A;
    qA16NDFL6A->setParam(QStringLiteral("NMR_"), QVariant());
    Source = new ::DataSource(nullptr, this);
    Source->setDataSet(qA16NDFL6A);
    g->setDataSource(Source);
    // The grid has no focus yet, so the frame starts in the same state as after a focus loss.
    gExit();
}

// The dataset belongs to the data module and outlives the frame. It is closed only if the module
// still exists and still holds this dataset.
TA16NDFL6A_frame::~TA16NDFL6A_frame()
{
    if (A16NDFL6_dm && qA16NDFL6A == A16NDFL6_dm->qA16NDFL6A)
        qA16NDFL6A->close();
}

QList<QAction *> TA16NDFL6A_frame::Actions() const
{
    return {aIns, aOpe, aDel, aSum, aAll};
}

// Sets the parameter only; the rows change with the next Reopen.
void TA16NDFL6A_frame::SetReport(const QVariant &nmr)
{
    qA16NDFL6A->setParam(QStringLiteral("NMR_"), nmr);
}

// Keeps the user's place: the NMA of the current row is remembered before closing and looked up
// after opening. With a closed or empty dataset there is nothing to look up.
void TA16NDFL6A_frame::Reopen()
{
    const QVariant nma = qA16NDFL6A->isActive() && !qA16NDFL6A->isEmpty() ? qA16NDFL6A->value(QStringLiteral("NMA"))
                                                                          : QVariant();
    qA16NDFL6A->close();
    qA16NDFL6A->open();
    if (nma.isValid())
        qA16NDFL6A->locate(QStringLiteral("NMA"), nma);
}

void TA16NDFL6A_frame::SetLocked(bool on)
{
    locked = on;
    if (on) {
        LockAction(aIns, lIns);
        LockAction(aDel, lDel);
        LockAction(aOpe, lOpe);
    } else {
        UnlockAction(aIns, lIns);
        UnlockAction(aDel, lDel);
        UnlockAction(aOpe, lOpe);
    }
    // Everything is switched off first and then on again only if the grid has the focus; gEnter
    // itself returns when locked. An unlocked frame without the focus therefore waits for the next
    // click into the grid.
    DisableActions(Actions(), p2);
    if (g->hasFocus())
        gEnter();
}

void TA16NDFL6A_frame::gEnter()
{
    if (locked)
        return;
    EnableActions(Actions(), p2);
}

void TA16NDFL6A_frame::gExit()
{
    DisableActions(Actions(), p2);
}

bool TA16NDFL6A_frame::eventFilter(QObject *o, QEvent *e)
{
    if (o == g && e->type() == QEvent::FocusIn)
        gEnter();
    else if (o == g && e->type() == QEvent::FocusOut)
        gExit();
    return QWidget::eventFilter(o, e);
}

// The focus may have come back to the grid while the actions were held off, so the enabled state
// is worked out again here. gEnter leaves a locked frame alone.
void TA16NDFL6A_frame::RunCommand(const std::function<void()> &command)
{
    RunWithActionsDisabled(this, Actions(), p2, command);
    if (g->hasFocus())
        gEnter();
}

// The numbers are dataset rows, as aDelExecute passes them to valueAt. They hold only until the
// dataset is reopened or changed.
QList<int> TA16NDFL6A_frame::MarkedRows() const
{
    return MarkedGridRows(g);
}

void TA16NDFL6A_frame::aInsExecute()
{
    if (locked)
        return;
    RunCommand([this] {
        // Old marks are dropped, so a later Delete does not take rows marked before the insert.
        if (g->selectionModel())
            g->selectionModel()->clearSelection();
        ::DataSet *q = qA16NDFL6A;
        q->insert();
        ClearDataFields(*q);
        q->setValue(QStringLiteral("NMA"), zr_dm->NextId());
        // Ties the new row to the report now shown, through the same parameter that selects the
        // rows.
        q->setValue(QStringLiteral("NMR"), q->param(QStringLiteral("NMR_")));
        TA16NDFL6A_bk *bk = nullptr;
        ShowBook(bk, 1, g, nullptr);
        // Still in edit state means the card did not save; the inserted row is dropped before
        // Reopen reads the table.
        if (q->isEditing())
            q->cancel();
        Reopen();
    });
}

void TA16NDFL6A_frame::aOpeExecute()
{
    if (locked || qA16NDFL6A->isEmpty())
        return;
    RunCommand([this] {
        TA16NDFL6A_bk *bk = nullptr;
        ShowBook(bk, 1, g, nullptr);
        if (qA16NDFL6A->isEditing())
            qA16NDFL6A->cancel();
        Reopen();
    });
}

// Without marked rows the current one is deleted through the dataset; with marks, all of them go
// in one call after a single question. Either way a refusal by the database is shown as a message
// and does not leave this command as an exception.
void TA16NDFL6A_frame::aDelExecute()
{
    ::DataSet *q = qA16NDFL6A;
    if (locked || q->isEmpty())
        return;
    RunCommand([this, q] {
        const QList<int> marked = MarkedRows();
        if (marked.isEmpty()) {
            if (!AskYesNo(QString(), QStringLiteral("Удалить"), QString(), 1, 0, g))
                return;
            try {
                q->remove();
            } catch (const std::exception &) {
                ShowError(QStringLiteral("Запрет"));
            }
            return;
        }
        if (!AskYesNo(QString(), QStringLiteral("Удалить \"выделенные\""), QString(), 1, 0, g))
            return;
        // All the marked rows or none: a row the database refuses keeps every one.
        const int fNma = q->fieldByName(QStringLiteral("NMA"))->index();
        // Row numbers are turned into keys before anything is deleted: marks on rows 2 and 5
        // become the two NMA values found there, which stay right whatever happens to the row
        // order.
        QList<qint64> keys;
        for (int row : marked)
            keys << q->valueAt(row, fNma).toLongLong();
        try {
            DeleteRowsAllOrNone(zr_dm->db, QStringLiteral("A16NDFL6A"), QStringLiteral("NMA"), keys);
        } catch (const std::exception &) {
            ShowInfo(QString(), QStringLiteral("= Запрет ="), QStringLiteral("Строки не удалены"), g);
        }
        // The marks are cleared before rereading, since the same positions could then hold other
        // rows. This also runs after a refusal, so the grid shows what the database really holds.
        // The former row is not looked up, as it may be among those deleted.
        if (g->selectionModel())
            g->selectionModel()->clearSelection();
        q->close();
        q->open();
    });
}

// Has no test of `locked`, unlike the editing commands, and does not use RunCommand, so the
// actions are not switched and the rows are not read again.
void TA16NDFL6A_frame::aSumExecute()
{
    TA16NDFL6A_sum *bk = nullptr;
    ShowBook(bk, 0, g, nullptr);
}

// A Delete after this finds marked rows and so asks about all of them at once, not about the
// current row.
void TA16NDFL6A_frame::aAllExecute()
{
    g->selectAll();
}
