/*
 * Shows the batches of one report and lets the user step into one of them. The caller fills the
 * parameter bag before the window is shown; the first show builds the grid, runs the query held in
 * the shared data module and places the cursor. Choosing a row runs a further window for that
 * batch, after which the query is run again. Hiding the window closes the query, so the rows last
 * only while the list is in use.
 */
#include "personified/adv62/a10adv62d_fm.h"

#include "core/dberrortext.h"
#include "core/zr_dm.h"
#include "core/zr_dlg.h"
#include "core/zrfuncs.h"
#include "personified/adv62/a10adv62_dm.h"
#include "personified/adv62/a10adv62a_doc.h"
#include "personified/period_records.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/ui/dbgrid.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

namespace {
::DataSet *batches() { return A10ADV62_dm->qA10ADV62D; }
}

TA10ADV62D_fm::TA10ADV62D_fm(QWidget *owner) : TCustom_fm(owner)
{
    setObjectName(QStringLiteral("A10ADV62D_fm"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    g = new DBGrid(this);
    g->setObjectName(QStringLiteral("g"));
    root->addWidget(g, 1);
    p2 = new QWidget(this);
    auto *bottom = new QHBoxLayout(p2);
    bottom->setContentsMargins(4, 2, 4, 2);
    bottom->addWidget(new QLabel(QStringLiteral("  Ent"), p2));
    bottom->addStretch(1);
    root->addWidget(p2);
    pmGrid = new QMenu(this);
    aEsc = new QAction(this);
    aEnt = new QAction(this);
    aLeft = new QAction(this);
    aRigh = new QAction(this);
    // An action's key works only once the action is added to a widget; this scope lets it fire
    // while focus is in the grid.
    for (QAction *a : Actions()) {
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
    }
}

TA10ADV62D_fm::~TA10ADV62D_fm() = default;

QList<QAction *> TA10ADV62D_fm::Actions() const
{
    return {aEsc, aEnt, aLeft, aRigh};
}

void TA10ADV62D_fm::showEvent(QShowEvent *event)
{
    // Show events also come when a minimised window is restored, so the flag keeps columns and key
    // bindings from being set up twice.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
    TCustom_fm::showEvent(event);
}

void TA10ADV62D_fm::hideEvent(QHideEvent *event)
{
    // Spontaneous hides come from the window system, such as minimising, and must leave the rows
    // loaded for the return.
    if (A10ADV62_dm && !event->spontaneous())
        batches()->close();
    TCustom_fm::hideEvent(event);
}

void TA10ADV62D_fm::FormShow()
{
    setWindowTitle(QStringLiteral("  Пачки"));
    if (QWidget *o = parentWidget()) {
        const QRect r = o->geometry();
        // Centred across the owner: with left 100 and width 1000, x is 100 + 133 = 233. An owner
        // 250 high would give 150, so the height is held at 200.
        setGeometry(r.left() + (r.width() - 734) / 2, r.top() + 60, 734, qMax(200, r.height() - 100));
    }
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    g->columns().clear();
    // The second argument groups columns into the pages that the Left and Right keys turn; the
    // page numbers may have gaps.
    AddGridColumn(g, 0, QStringLiteral("PCH"), 53, 2, QStringLiteral("Пачка"), QStringLiteral("# "));
    AddGridColumn(g, 0, QStringLiteral("KOR_G"), 80, 1, QStringLiteral("Период"), QString());
    AddGridColumn(g, 0, QStringLiteral("FRM_G"), 67, 2, QStringLiteral("Форма"), QString());
    AddGridColumn(g, 0, QStringLiteral("SVE_G"), 46, 0, QStringLiteral("Тип"), QString());
    AddGridColumn(g, 0, QStringLiteral("KAT_G"), 46, 0, QStringLiteral("Катег"), QString());
    AddGridColumn(g, 0, QStringLiteral("DGV_GS"), 32, 0, QStringLiteral("ГПД"), QString());
    AddGridColumn(g, 0, QStringLiteral("KZL"), 53, 2, QStringLiteral("Кол-во"), QStringLiteral("# "));
    AddGridColumn(g, 1, QStringLiteral("STN_G"), 80, 2, QStringLiteral("Страховая часть|начислено"), QString());
    AddGridColumn(g, 1, QStringLiteral("STU_G"), 80, 2, QStringLiteral("Страховая часть|уплачено"), QString());
    AddGridColumn(g, 1, QStringLiteral("NKN_G"), 80, 2, QStringLiteral("Накопительная часть|начислено"), QString());
    AddGridColumn(g, 1, QStringLiteral("NKU_G"), 80, 2, QStringLiteral("Накопительная часть|уплачено"), QString());
    AddGridColumn(g, 2, QStringLiteral("SDN_G"), 80, 2, QStringLiteral("Страховая часть|доначислено"), QString());
    AddGridColumn(g, 2, QStringLiteral("SDU_G"), 80, 2, QStringLiteral("Страховая часть|доуплачено"), QString());
    AddGridColumn(g, 2, QStringLiteral("NDN_G"), 80, 2, QStringLiteral("Накопительная часть|доначислено"), QString());
    AddGridColumn(g, 2, QStringLiteral("NDU_G"), 80, 2, QStringLiteral("Накопительная часть|доуплачено"), QString());
    AddGridColumn(g, 6, QString(), 0, 2, QString(), QString());
    AddGridColumn(g, 6, QStringLiteral("VPL_G"), 80, 2, QStringLiteral("Сумма выплат"), QString());
    AddGridColumn(g, 6, QStringLiteral("OPS_G"), 80, 2, QStringLiteral("База для СВ|до превыш"), QString());
    AddGridColumn(g, 6, QStringLiteral("OMX_G"), 80, 2, QStringLiteral("Суммы превыш"), QString());
    // A filler without a field: 161 + 80 + 80 = 321 brings this page close to the 320 of pages 1
    // and 2.
    AddGridColumn(g, 7, QString(), 161, 2, QString(), QString());
    AddGridColumn(g, 7, QStringLiteral("DAK_G"), 80, 2, QStringLiteral("Суммы для СВ [ДТ]|пп.1"), QString());
    AddGridColumn(g, 7, QStringLiteral("DBK_G"), 80, 2, QStringLiteral("Суммы для СВ [ДТ]|пп.2-18"), QString());

    g->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports this position in viewport coordinates, so it is mapped from the
    // viewport, not from the grid.
    connect(g, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { pmGrid->popup(g->viewport()->mapToGlobal(pos)); });
    BindAction(nullptr, QKeySequence(Qt::Key_Escape), aEsc, [this] { close(); }, nullptr, QString());
    BindAction(pmGrid, QKeySequence(Qt::Key_Return), aEnt, [this] { aEntExecute(); }, nullptr, QStringLiteral("Выбрать"));
    BindAction(pmGrid, QKeySequence(Qt::Key_Left), aLeft, [this] { GridPageLeft(g); }, nullptr, QStringLiteral("Сдвиг влево"));
    BindAction(pmGrid, QKeySequence(Qt::Key_Right), aRigh, [this] { GridPageRight(g); }, nullptr, QStringLiteral("Сдвиг вправо"));
    connect(g, &QAbstractItemView::doubleClicked, this, [this] {
        // The slot calls the method directly, bypassing the action, so it must check for itself
        // that the command is enabled.
        if (aEnt->isEnabled())
            aEntExecute();
    });

    ::DataSet *l = batches();
    // The query object outlives this window and may still be open for another report, so it is
    // closed before its parameter changes.
    l->close();
    l->setParam(QStringLiteral("NMR_"), Prms->GetValue(QStringLiteral("NMR_")));
    l->open();
    const QVariant nmd = Prms->GetValue(QStringLiteral("NMD"));
    if (!nmd.isNull())
        l->locate(QStringLiteral("NMD"), nmd);
    // The requested batch is used once; clearing it keeps a stale key out of the bag.
    Prms->SetValue(QStringLiteral("NMD"), QVariant());
    DataSet = l;
    DataSource->setDataSet(l);
    g->setDataSource(DataSource);
}

void TA10ADV62D_fm::aEntExecute()
{
    ::DataSet *l = batches();
    if (l->isEmpty())
        return;
    DisableActions(Actions(), p2);
    // The row's values are copied first, because reopening the query below discards the current
    // row.
    const QVariant nmd = l->value(QStringLiteral("NMD"));
    const QVariant nmr = l->value(QStringLiteral("NMR")), nmp = l->value(QStringLiteral("NMP"));
    const QVariant god = l->value(QStringLiteral("GOD")), kor = l->value(QStringLiteral("KOR_G")),
                   frm = l->value(QStringLiteral("FRM_G")), pch = l->fieldByName(QStringLiteral("PCH"))->asString();
    try {
        // 13999 still goes to the record list, 14000 to section 6; a null NMP converts to 0 and
        // takes the first branch.
        if (nmp.toInt() < 14000) {
            const auto w = TA10ADV62A_doc::CreateForPack(this, god, kor, frm, pch);
            w->Prms->SetValue(QStringLiteral("NMR_"), nmr);
            w->Prms->SetValue(QStringLiteral("NMP_"), nmp);
            w->Prms->SetValue(QStringLiteral("NMD_"), nmd);
            w->exec();
        } else {
            OpenSection6Pack(this, {god, kor, frm, pch, nmr, nmp, nmd});
        }
        // The counts and sums may have changed in the window just closed; the saved key then
        // restores the cursor.
        l->reopen();
        l->locate(QStringLiteral("NMD"), nmd);
    } catch (const std::exception &e) {
        // Handling the error here lets control reach EnableActions, so a failed open does not
        // leave the commands disabled.
        ShowDbErrorMessage(e);
    }
    EnableActions(Actions(), p2);
}
