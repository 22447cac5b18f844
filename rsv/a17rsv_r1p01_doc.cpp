/*
 * Shows one tariff's subsections as a modal list and opens the card of the chosen one. The caller
 * puts the tariff's key into Prms as NMA_ before exec; the first show reads it, moves the tariff
 * data set to that row and opens the list for it. The list and the cards work on the shared data
 * module, so the current tariff row there is what a card edits. After a card closes, both data
 * sets are read again and the positions restored, and hiding the window closes the list.
 */
#include "rsv/a17rsv_r1p01_doc.h"
#include "rsv/rsv_text.h"

#include "core/mainwindow.h"
#include "core/windowframe.h"
#include "core/zrfuncs.h"
#include "core/zricons.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/ui/dbgrid.h"
#include "rsv/a17rsv_dm.h"
#include "rsv/a17rsv_doc.h"
#include "rsv/a17rsv_r1_bk.h"
#include "rsv/arsv_dm.h"
#include "core/zrforms.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using rsvtext::S;
::DataSet *r1p01List() { return A17RSV_dm->qA17RSVA_DOC; }

} // namespace

TA17RSV_R1P01_doc::TA17RSV_R1P01_doc(QWidget *owner) : TCustom_fm(owner)
{
    setObjectName(QStringLiteral("A17RSV_R1P01_doc"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint);
    BuildWindowFrame(this, {.topPanel = false,
                            .tools = {{"tbIns", &tbIns, 10}, {"tbOpe", &tbOpe, 11}, {"tbDel", &tbDel, 12}},
                            .leftHints = {{"  Ins", &lIns}, {" Ent:Bs", &lBs}, {" Del", &lDel}}});
    pmGrid = new QMenu(this);
    for (QAction **a : {&aEsc, &aEnt, &aIns, &aOpe, &aDel, &aAll})
        *a = NewWindowAction(this);
}

TA17RSV_R1P01_doc::~TA17RSV_R1P01_doc() = default;

QList<QAction *> TA17RSV_R1P01_doc::Actions() const
{
    return {aEsc, aEnt, aIns, aOpe, aDel, aAll};
}

void TA17RSV_R1P01_doc::showEvent(QShowEvent *event)
{
    // Qt sends a show event again whenever a hidden window reappears; the flag keeps the bindings
    // and the query to the first one.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
    TCustom_fm::showEvent(event);
}

void TA17RSV_R1P01_doc::FormShow()
{
    Formed = RsvReportFormed();
    ::DataSet *sections = A17RSV_dm->qA17RSV_DOC;
    setWindowTitle(QStringLiteral("  ")
                   + (sections->isActive() && !sections->isEmpty()
                          ? sections->fieldByName(S("RAZ_G"))->asString().trimmed()
                          : QString()));
    // The window stands at the owner's right edge, 11 pixels in and 50 lower in height. Over an
    // owner at left 100, 1200 wide and 800 high, it starts at 100 + 1200 - 780 - 11 = 509, is 750
    // high and sits 25 below the owner's top.
    if (QWidget *over = parentWidget() ? parentWidget()->window() : nullptr) {
        const QRect r = over->geometry();
        const int h = r.height() - 50;
        setGeometry(r.left() + r.width() - 780 - 11, r.top() + (r.height() - h) / 2, 780, h);
    } else {
        resize(780, 400);
    }
    g->setSelectionMode(QAbstractItemView::ExtendedSelection);
    SetUpSectionGrid(g, QStringLiteral("  Подраздел"), 2, pmGrid, aEnt, [this] { aOpeExecute(); });
    BindAction(nullptr, QKeySequence(Qt::Key_Escape), aEsc, [this] { close(); }, nullptr, QString());
    BindAction(pmGrid, QKeySequence(Qt::Key_Return), aEnt, [this] { aOpeExecute(); }, nullptr,
               QStringLiteral("Выбрать"));
    BindAction(pmGrid, QKeySequence(Qt::Key_Insert), aIns, [] {}, tbIns, QStringLiteral("Создать"));
    BindAction(pmGrid, QKeySequence(Qt::Key_Backspace), aOpe, [this] { aOpeExecute(); }, tbOpe,
               QStringLiteral("Открыть"));
    BindAction(pmGrid, QKeySequence(Qt::Key_Delete), aDel, [] {}, tbDel, QStringLiteral("Удалить"));
    BindAction(pmGrid, QKeySequence(Qt::CTRL | Qt::Key_A), aAll, [this] { g->selectAll(); }, nullptr,
               QStringLiteral("Выделить все"));
    // Qt tells the main Return key from the keypad's Enter, so both are listed to open a row.
    aEnt->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    // The subsections come with the tariff: nothing to add or delete here.
    LockAction(aIns, lIns);
    LockAction(aDel, lDel);
    const QVariant nma = Prms->GetValue(S("NMA_"));
    ::DataSet *tariffs = A17RSV_dm->qA17RSVA;
    if (tariffs->isActive())
        tariffs->locate(S("NMA"), nma);
    ::DataSet *l = r1p01List();
    // The key is set while the query is closed, so that opening it reads this tariff's subsections
    // and not those of the tariff shown before.
    l->close();
    l->setParam(S("NMA_"), nma);
    l->open();
    DataSet = l;
    DataSource->setDataSet(l);
    g->setDataSource(DataSource);
}

void TA17RSV_R1P01_doc::hideEvent(QHideEvent *event)
{
    // A spontaneous hide comes from the window system, as when the window is minimised, and must
    // leave the rows in place. The data module is tested because it may already be gone when the
    // window hides.
    if (A17RSV_dm && !event->spontaneous())
        r1p01List()->close();
    TCustom_fm::hideEvent(event);
}

void TA17RSV_R1P01_doc::aOpeExecute()
{
    if (r1p01List()->isEmpty())
        return;
    RunWithActionsDisabled(this, Actions(), p2, [this] {
        const QString raz = r1p01List()->fieldByName(S("RAZ"))->asString();
        if (raz == S("11")) {
            TA17RSV_R1P01P_bk *bk = nullptr;
            ShowBook(bk, 0, g, nullptr);
        } else if (raz == S("12")) {
            TA17RSV_R1P01M_bk *bk = nullptr;
            ShowBook(bk, 0, g, nullptr);
        }
        // Any row, with a card or without, shows the list as the database holds it now.
        ::DataSet *tariffs = A17RSV_dm->qA17RSVA;
        // An edit still pending on the tariff is dropped before the rows are read again; the
        // reopen loses the position, so the tariff is located anew by its key.
        if (tariffs->isEditing())
            tariffs->cancel();
        tariffs->reopen();
        tariffs->locate(S("NMA"), Prms->GetValue(S("NMA_")));
        // The list is restored by row number: with the third row current before the close, the
        // third is made current after the open.
        const int row = r1p01List()->recNo();
        r1p01List()->close();
        r1p01List()->open();
        r1p01List()->setRecNo(row);
    });
}

void ShowRsvAppendix1(QWidget *owner, const QVariant &nma)
{
    // NMA_ has to be in Prms before exec, since showing the window runs FormShow, which reads it.
    TA17RSV_R1P01_doc doc(owner);
    doc.Prms->SetValue(QStringLiteral("NMA_"), nma);
    doc.exec();
}
