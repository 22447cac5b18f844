/*
 * Shows and edits the lines of one certificate in a grid, either incomes with their deductions or
 * the separate deduction table, chosen by a constructor flag. The rows come from a dataset owned
 * by the data module; the owner sets the certificate key and then calls Refresh to read them. A
 * command runs through RunCommand, which keeps the actions off while a card is open and calls the
 * owner's Changed afterwards. Insert and open share one path: the dataset row is edited in a modal
 * card, an unsaved edit is cancelled, and the rows are read again.
 */
#include "ndfl/a10ndfl2b_frame.h"

#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zrforms.h"
#include "core/zrfuncs.h"
#include "core/zricons.h"
#include "ndfl/a10ndfl2_dm.h"
#include "ndfl/a10ndfl2b_bk.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/guards.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TA10NDFL2B_frame::TA10NDFL2B_frame(QWidget *parent, bool incomes) : QWidget(parent), m_incomes(incomes)
{
    setObjectName(incomes ? QStringLiteral("A10NDFL2B_frame") : QStringLiteral("A10NDFL2C_frame"));
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    auto *top = new QHBoxLayout;
    lTitle = new QLabel(incomes ? QStringLiteral("F2:") : QStringLiteral("F3:"), this);
    top->addWidget(lTitle);
    tb1 = new QToolBar(this);
    auto tool = [this](const char *name) {
        auto *b = new QToolButton(tb1);
        b->setObjectName(QLatin1String(name));
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        tb1->addWidget(b);
        return b;
    };
    tbIns = tool("tbIns");
    tbOpe = tool("tbOpe");
    tbDel = tool("tbDel");
    if (incomes)
        tbVch = tool("tbVch");
    top->addWidget(tb1);
    top->addStretch(1);
    root->addLayout(top);

    g = new DBGrid(this);
    g->setObjectName(QStringLiteral("g"));
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    if (incomes) {
        AddGridColumn(g, 0, QStringLiteral("MES"), 25, 1, QStringLiteral("Мес"), QString());
        AddGridColumn(g, 0, QStringLiteral("KOD"), 35, 2, QStringLiteral("Код"), QString());
        AddGridColumn(g, 0, QStringLiteral("SMM_G"), 80, 2, QStringLiteral("ДохВыч"), QString());
    } else {
        AddGridColumn(g, 0, QStringLiteral("KOD"), 32, 1, QStringLiteral("Код"), QString());
        AddGridColumn(g, 0, QStringLiteral("SMM_G"), 85, 2, QStringLiteral("СтСцИмВыч"), QString());
    }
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
    label(QStringLiteral(" Bs"));
    lDel = label(QStringLiteral(" Del"));
    if (incomes) {
        label(QStringLiteral("  ~"));
        label(QStringLiteral("v-выч"));
    }
    bottom->addStretch(1);
    root->addWidget(p2);

    pmGrid = new QMenu(this);
    g->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(g, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { pmGrid->popup(g->viewport()->mapToGlobal(pos)); });
    aIns = new QAction(this);
    aOpe = new QAction(this);
    aDel = new QAction(this);
    // Stays null for the deduction table, which is how Actions() knows to leave it out.
    if (incomes)
        aVch = new QAction(this);
    // With this context the keys work only while the grid or a child of it has the focus, so
    // Delete and Backspace keep their usual meaning in the other fields of the card. The context
    // is set on each action before its key is bound.
    for (QAction *a : Actions()) {
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        g->addAction(a);
    }
    BindAction(pmGrid, QKeySequence(Qt::Key_Insert), aIns, [this] { aInsExecute(); }, tbIns, QStringLiteral("Создать"));
    BindAction(pmGrid, QKeySequence(Qt::Key_Backspace), aOpe, [this] { aOpeExecute(); }, tbOpe, QStringLiteral("Открыть"));
    BindAction(pmGrid, QKeySequence(Qt::Key_Delete), aDel, [this] { aDelExecute(); }, tbDel, QStringLiteral("Удалить"));
    if (incomes)
        BindAction(pmGrid, QKeySequence(Qt::ALT | Qt::Key_V), aVch, [this] { aVchExecute(); }, tbVch, QStringLiteral("Выч"));

    Lines = incomes ? A10NDFL2_dm->qA10NDFL2B : A10NDFL2_dm->qA10NDFL2C;
    // No certificate is chosen yet: the key stays null until SetCertificate gives one.
    Lines->setParam(QStringLiteral("NMA_"), QVariant());
    Source = new ::DataSource(nullptr, this);
    Source->setDataSet(Lines);
    g->setDataSource(Source);
    DisableActions(Actions(), p2);
}

// The dataset outlives the frame, so it is closed here, but only while the data module still
// exists and still holds this same dataset.
TA10NDFL2B_frame::~TA10NDFL2B_frame()
{
    if (A10NDFL2_dm && (Lines == A10NDFL2_dm->qA10NDFL2B || Lines == A10NDFL2_dm->qA10NDFL2C))
        Lines->close();
}

QList<QAction *> TA10NDFL2B_frame::Actions() const
{
    if (aVch)
        return {aIns, aOpe, aDel, aVch};
    return {aIns, aOpe, aDel};
}

// Sets the key only. The rows of the new certificate appear after the next Refresh.
void TA10NDFL2B_frame::SetCertificate(const QVariant &nma)
{
    Lines->setParam(QStringLiteral("NMA_"), nma);
}

// Reopening loses the current row, so its NMB is kept and looked up again. An invalid `nmb` means
// there was no row to return to.
void TA10NDFL2B_frame::Refresh()
{
    const QVariant nmb = Lines->isActive() && !Lines->isEmpty() ? Lines->value(QStringLiteral("NMB")) : QVariant();
    Lines->close();
    Lines->open();
    if (nmb.isValid())
        Lines->locate(QStringLiteral("NMB"), nmb);
}

// Besides the locks on Insert and Delete, the flag keeps the event filter from enabling the
// actions, and each command tests it before doing anything.
void TA10NDFL2B_frame::SetReadOnly(bool on)
{
    ReadOnly = on;
    if (on) {
        LockAction(aIns, lIns);
        LockAction(aDel, lDel);
    }
}

// The actions follow the grid's focus. The event is still passed on, so the grid handles its own
// focus change as usual.
bool TA10NDFL2B_frame::eventFilter(QObject *o, QEvent *e)
{
    if (o == g && e->type() == QEvent::FocusIn && !ReadOnly)
        EnableActions(Actions(), p2);
    else if (o == g && e->type() == QEvent::FocusOut)
        DisableActions(Actions(), p2);
    return QWidget::eventFilter(o, e);
}

// Changed is called after every command that returns normally, also when the user cancelled the
// card or answered No, so the owner's totals must bear being recomputed without a change. It runs
// while the actions are still disabled. If the focus has left the grid by the end, the actions are
// switched off, as a focus loss would do.
void TA10NDFL2B_frame::RunCommand(const std::function<void()> &command)
{
    RunWithActionsDisabled(this, Actions(), p2, [&] {
        command();
        if (Changed)
            Changed();
    });
    if (!g->hasFocus())
        DisableActions(Actions(), p2);
}

// Rows with an empty month are skipped, as attached deductions are created without one. Months
// "01", "03" and an empty one give "04"; a highest month of 12 gives "12" again, and a closed
// dataset gives "01".
QString TA10NDFL2B_frame::NextMonth(::DataSet &lines)
{
    int top = 0;
    if (lines.isActive()) {
        const int mes = lines.fieldByName(QStringLiteral("MES"))->index();
        for (int row = 0; row < lines.recordCount(); ++row) {
            const QString m = lines.valueAt(row, mes).toString().trimmed();
            if (!m.isEmpty())
                top = std::max(top, m.toInt());
        }
    }
    return QStringLiteral("%1").arg(std::min(top + 1, 12), 2, 10, QLatin1Char('0'));
}

// Leaves the new row in edit state and unposted: ShowCard must follow, which either lets the card
// save it or cancels it. The certificate key is taken from the dataset's parameter, so the line
// belongs to the certificate now shown. `nbb` is the NMB of the income a deduction hangs on, null
// for a line that stands alone.
void TA10NDFL2B_frame::AppendLine(const QString &dxv, const QVariant &nbb, const QString &mes, const QString &kod)
{
    Lines->append();
    ClearDataFields(*Lines);
    Lines->setValue(QStringLiteral("NMB"), zr_dm->NextId());
    Lines->setValue(QStringLiteral("NMA"), Lines->param(QStringLiteral("NMA_")));
    Lines->setValue(QStringLiteral("DXV"), dxv);
    Lines->setValue(QStringLiteral("NBB"), nbb);
    Lines->setValue(QStringLiteral("MES"), mes);
    Lines->setValue(QStringLiteral("KOD"), kod);
}

void TA10NDFL2B_frame::ShowCard()
{
    if (m_incomes) {
        TA10NDFL2B_bk *bk = nullptr;
        ShowBook(bk, 1, g, nullptr);
    } else {
        TA10NDFL2C_bk *bk = nullptr;
        ShowBook(bk, 0, g, nullptr);
    }
    // A row still in edit state was not saved by the card; cancelling it also drops a line just
    // appended.
    if (Lines->isEditing())
        Lines->cancel();
}

void TA10NDFL2B_frame::aInsExecute()
{
    if (ReadOnly)
        return;
    RunCommand([this] {
        if (m_incomes)
            AppendLine(QStringLiteral("d"), QVariant(), NextMonth(*Lines), QStringLiteral("2000"));
        else
            AppendLine(QStringLiteral("v"), QVariant(), QString(), QString());
        ShowCard();
        Refresh();
    });
}

void TA10NDFL2B_frame::aVchExecute()
{
    if (ReadOnly || !m_incomes || Lines->isEmpty())
        return;
    RunCommand([this] {
        // Read before AppendLine, which moves the dataset to the new row. A deduction can be added
        // from the income or from one of its deductions: on an income with NMB 10 the new NBB is
        // 10, and on a deduction with NBB 10 it is 10 again, so deductions never hang on each
        // other.
        const QVariant nbb = Lines->value(QStringLiteral("NBB"));
        const QVariant income = nbb.isNull() ? Lines->value(QStringLiteral("NMB")) : nbb;
        AppendLine(QStringLiteral("d"), income, QString(), QString());
        ShowCard();
        Refresh();
    });
}

void TA10NDFL2B_frame::aOpeExecute()
{
    if (ReadOnly || Lines->isEmpty())
        return;
    RunCommand([this] {
        ShowCard();
        Refresh();
    });
}

void TA10NDFL2B_frame::aDelExecute()
{
    if (ReadOnly || Lines->isEmpty())
        return;
    RunCommand([this] {
        // Answering No leaves only this lambda; RunCommand still goes on to call Changed.
        if (!AskYesNo(QString(), QStringLiteral("Удалить"), QString(), 1, 0, g))
            return;
        // The database takes the income's attached deductions with it.
        Lines->remove();
        Refresh();
    });
}
