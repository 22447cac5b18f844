/*
 * Shows the periods of one report's section 6 register row, with commands for the period card, the
 * persons of a period, the packs and the journal. ShowSection6Periods sets up the shared data
 * modules, puts the register on the report and runs the window modally; FormShow then reads the
 * report's state and loads the list by the keys in the parameter bag. The list dataset sits in the
 * shared A10ADV62_dm and stays open under the persons window, which reads its current row.
 * RegisterSection6Windows hands openers to code elsewhere.
 */
#include "rsv1/r6/a14r6a_fm.h"

#include "core/dbrefusal.h"
#include "core/mainwindow.h"
#include "core/windowframe.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zrcontrols.h"
#include "core/zrforms.h"
#include "core/zrfuncs.h"
#include "personified/adv62/a10adv62_dm.h"
#include "personified/adv62/a10adv62d_fm.h"
#include "personified/journal/apu_restr.h"
#include "personified/avertan_dm.h"
#include "personified/list_helpers.h"
#include "personified/period_records.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/dberror.h"
#include "platform/db/query.h"
#include "platform/ui/dbgrid.h"
#include "rsv1/r6/a14r6_dm.h"
#include "rsv1/r6/a14r6a_doc.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

::DataSet *periods() { return A10ADV62_dm->qA10ADV62A; }

QString text(::DataSet *ds, const char *field)
{
    return ds->fieldByName(QLatin1String(field))->asString();
}

// Periods from 2014 on hold section 6 persons; earlier ones ADV-6-2 records.
constexpr int FirstSection6Period = 14000;

} // namespace

TA14R6A_fm *TA14R6A_fm::CreateForRegister(QWidget *owner, ::DataSet *reg)
{
    auto *w = new TA14R6A_fm(owner);
    w->Register = reg;
    return w;
}

TA14R6A_fm::TA14R6A_fm(QWidget *owner) : TCustom_fm(owner)
{
    setObjectName(QStringLiteral("A14R6A_fm"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint);
    setSizeGripEnabled(true);
    BuildWindowFrame(this, {.tools = {{"tbIns", &tbIns}, {"tbOpe", &tbOpe}, {"tbDel", &tbDel}, {"tbPch", &tbPch},
                                      {"tbRestr", &tbRestr}, {"tbLeft", &tbLeft}, {"tbRigh", &tbRigh}},
                            .textOnly = true,
                            .leftHints = {{"  Ent"}, {"  Ins", &lIns}, {" Bs"}, {" Del", &lDel}, {"   ~"}, {"p-пачки"},
                                          {"j-журнал"}}});

    pmGrid = new QMenu(this);
    for (QAction **a : {&aEsc, &aEnt, &aIns, &aOpe, &aDel, &aPch, &aRestr, &aLeft, &aRigh})
        *a = NewWindowAction(this);
}

TA14R6A_fm::~TA14R6A_fm() = default;

// Run passes this list on to have the actions disabled during a command, so an action added to the
// constructor belongs here too.
QList<QAction *> TA14R6A_fm::Actions() const
{
    return {aEsc, aEnt, aIns, aOpe, aDel, aPch, aRestr, aLeft, aRigh};
}

void TA14R6A_fm::showEvent(QShowEvent *event)
{
    // A window can be shown more than once; a second FormShow would connect the grid's signals and
    // bind the keys again.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
    TCustom_fm::showEvent(event);
}

void TA14R6A_fm::hideEvent(QHideEvent *event)
{
    // A spontaneous hide comes from the window system, for instance on minimising, and must leave
    // the list open. A hide by the program ends the window's use of the list, so it is closed.
    if (A10ADV62_dm && !event->spontaneous())
        periods()->close();
    TCustom_fm::hideEvent(event);
}

void TA14R6A_fm::FormShow()
{
    if (!Register)
        Register = AVERTAN_dm->qAVERTAN;
    // Read once, when the window is first shown, from the register's current row; this is why
    // ShowSection6Periods has to bring that row up to date beforehand.
    Formed = text(Register, "STS") == QLatin1String("*");
    setWindowTitle(QString());
    if (IMainWindow *main = MainWindow()) {
        const QRect m = main->ClientGeometry();
        // Leaves a margin inside the main window: a client area of 1000 by 700 at 0, 0 gives 995
        // by 610 at 2, 50.
        setGeometry(m.left() + 2, m.top() + 50, m.width() - 5, m.height() - 90);
    }
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    g->columns().clear();
    AddGridColumn(g, 0, QStringLiteral("PER_G"), 80, 1, QStringLiteral("Период"), QString());
    AddGridColumn(g, 0, QStringLiteral("FRM_G"), 80, 0, QStringLiteral("Форма"), QString());
    AddGridColumn(g, 0, QStringLiteral("SVE_G"), 46, 1, QStringLiteral("Тип"), QString());
    AddGridColumn(g, 1, QStringLiteral("STU_G"), 80, 2, QStringLiteral("Уплата к распределению|страхов"), QString());
    AddGridColumn(g, 1, QStringLiteral("NKU_G"), 80, 2, QStringLiteral("Уплата к распределению|накопит"), QString());
    AddGridColumn(g, 1, QStringLiteral("PCH_G"), 95, 0, QStringLiteral("Пачки"), QString());
    AddGridColumn(g, 1, QStringLiteral("PRM"), 0, 0, QStringLiteral("Примечание"), QString());
    g->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(g, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { pmGrid->popup(g->viewport()->mapToGlobal(pos)); });
    // A double click does not pass through the action, so its enabled state has to be tested by
    // hand.
    connect(g, &QAbstractItemView::doubleClicked, this, [this] {
        if (aEnt->isEnabled())
            aEntExecute();
    });
    BindAction(nullptr, QKeySequence(Qt::Key_Escape), aEsc, [this] { close(); }, nullptr, QString());
    BindAction(pmGrid, QKeySequence(Qt::Key_Return), aEnt, [this] { aEntExecute(); }, nullptr, QStringLiteral("Выбрать"));
    BindAction(pmGrid, QKeySequence(Qt::Key_Insert), aIns, [this] { aInsExecute(); }, tbIns, QStringLiteral("Создать"));
    BindAction(pmGrid, QKeySequence(Qt::Key_Backspace), aOpe, [this] { aOpeExecute(); }, tbOpe, QStringLiteral("Открыть"));
    BindAction(pmGrid, QKeySequence(Qt::Key_Delete), aDel, [this] { aDelExecute(); }, tbDel, QStringLiteral("Удалить"));
    BindAction(pmGrid, QKeySequence(Qt::ALT | Qt::Key_P), aPch, [this] { aPchExecute(); }, tbPch, QStringLiteral("Пачки"));
    BindAction(pmGrid, QKeySequence(Qt::ALT | Qt::Key_J), aRestr, [this] { aRestrExecute(); }, tbRestr, QStringLiteral("Журнал"));
    BindAction(pmGrid, QKeySequence(Qt::Key_Left), aLeft, [this] { GridPageLeft(g); }, tbLeft, QStringLiteral("Сдвиг влево"));
    BindAction(pmGrid, QKeySequence(Qt::Key_Right), aRigh, [this] { GridPageRight(g); }, tbRigh, QStringLiteral("Сдвиг вправо"));

    ::DataSet *l = periods();
    l->close();
    l->setParam(QStringLiteral("NMR_"), Prms->GetValue(QStringLiteral("NMR_")));
    l->open();
    // NMP only chooses the row to start on and is then cleared from the bag. A period that is not
    // in the list is no error: the window opens all the same.
    const QVariant nmp = Prms->GetValue(QStringLiteral("NMP"));
    if (!nmp.isNull())
        l->locate(QStringLiteral("NMP"), nmp);
    Prms->SetValue(QStringLiteral("NMP"), QVariant());
    DataSet = l;
    DataSource->setDataSet(l);
    g->setDataSource(DataSource);

    QString caption = QStringLiteral("  ") + text(Register, "DAT_G") + QStringLiteral("  ") + text(Register, "FRM_G")
                      + QStringLiteral("  [6.2]  ") + text(Register, "PER_G") + QStringLiteral("  ")
                      + text(Register, "PCH_G");
    if (text(Register, "STR") == QLatin1String("*"))
        caption += QStringLiteral("  [Принято]");
    setWindowTitle(caption);
    LockNewAndDelete(Formed, aIns, lIns, aDel, lDel);
}

void TA14R6A_fm::Run(const std::function<void()> &command)
{
    RunWithActionsDisabled(this, Actions(), p2, command);
}

void TA14R6A_fm::aEntExecute()
{
    ::DataSet *l = periods();
    if (l->isEmpty())
        return;
    g->clearSelection();
    Run([this, l] {
        const QVariant nmr = l->value(QStringLiteral("NMR"));
        const QVariant nmp = l->value(QStringLiteral("NMP"));
        // Period keys from 14000 up open the section 6 persons, 13999 and lower the older records.
        // A null key converts to 0 and takes the second path.
        if (nmp.toInt() >= FirstSection6Period) {
            // The pack text is empty and NMF_ is not set, so the window covers the whole period.
            // It also reads GOD and NMP from this list's current row, so the list must stay open
            // until exec returns.
            TA14R6A_doc *w = TA14R6A_doc::CreateForPack(this, l->value(QStringLiteral("GOD")),
                                                        l->value(QStringLiteral("PER_G")),
                                                        l->value(QStringLiteral("FRM_G")), QString());
            w->Prms->SetValue(QStringLiteral("NMR_"), nmr);
            w->Prms->SetValue(QStringLiteral("NMP_"), nmp);
            w->exec();
            delete w;
        } else {
            OpenPeriodRecords(this, nmr, nmp);
        }
        l->reopen();
    });
}

bool TA14R6A_fm::RefusedFormed()
{
    if (!Formed)
        return false;
    ShowInfo(QString(), QStringLiteral("= Запрет ="), QStringLiteral("Период закрыт"), g);
    return true;
}

void TA14R6A_fm::aInsExecute()
{
    if (RefusedFormed())
        return;
    g->clearSelection();
    Run([this] {
        ::DataSet *l = periods();
        l->insert();
        // Clears first, as the NMA and NMR set next must survive.
        ClearDataFields(*l);
        l->setValue(QStringLiteral("NMA"), zr_dm->NextId());
        l->setValue(QStringLiteral("NMR"), l->param(QStringLiteral("NMR_")));
        // The null period is what makes the card's BookOpenInsert ask for one.
        l->setValue(QStringLiteral("NMP"), QVariant());
        TA14R6A_bk *bk = nullptr;
        ShowBook(bk, 0, g, nullptr);
        // A card left without saving can leave the row in insert state; it is cancelled before the
        // reopen so that nothing unsaved is pending.
        if (l->isEditing())
            l->cancel();
        l->reopen();
    });
}

void TA14R6A_fm::aOpeExecute()
{
    ::DataSet *l = periods();
    if (l->isEmpty())
        return;
    g->clearSelection();
    Run([this, l] {
        TA14R6A_bk *bk = nullptr;
        ShowBook(bk, 0, g, nullptr);
        if (l->isEditing())
            l->cancel();
        l->reopen();
    });
}

void TA14R6A_fm::aDelExecute()
{
    ::DataSet *l = periods();
    // The empty list is tested first, so it gets no message even in a formed report.
    if (l->isEmpty() || RefusedFormed())
        return;
    Run([this, l] {
        if (!AskYesNo(QString(), QStringLiteral("Удалить"), QString(), 1, 0, g))
            return;
        // A delete the database rejects arrives as an exception; caught here, it ends in a message
        // instead of leaving the command.
        try {
            l->remove();
        } catch (const std::exception &e) {
            // The database keeps a period that still has persons.
            SayDeleteRefusal(e);
        }
    });
}

void TA14R6A_fm::aPchExecute()
{
    g->clearSelection();
    Run([this] {
        TA10ADV62D_fm w(this);
        // The report key comes from the list's parameter and not from its current row, so the
        // packs can be opened while the list has no periods.
        w.Prms->SetValue(QStringLiteral("NMR_"), periods()->param(QStringLiteral("NMR_")));
        w.exec();
    });
}

void TA14R6A_fm::aRestrExecute()
{
    g->clearSelection();
    // Passes the report's own period from the register, not the period the cursor is on.
    Run([this] { OpenJournal(this, periods()->param(QStringLiteral("NMR_")), Register->value(QStringLiteral("NMP"))); });
}

// --- the period card -------------------------------------------------------------------

TA14R6A_bk::TA14R6A_bk(QWidget *parent) : TA10ADV62A_bk(parent)
{
    setObjectName(QStringLiteral("A14R6A_bk"));
}

void TA14R6A_bk::FormShow()
{
    // The base sets the card up first, so that it does not undo the changes below. The payment
    // fields start hidden, and ShowPayments brings them back where they apply.
    TA10ADV62A_bk::FormShow();
    Buttons = bbSave;
    for (QWidget *w : {static_cast<QWidget *>(lPay), static_cast<QWidget *>(eSTU), static_cast<QWidget *>(eNKU)})
        w->hide();
    ShowPayments();
}

// Payment fields are for periods before 2014: 13999 shows them, 14000 does not, and with no period
// yet they stay as they are. The method only shows and never hides, so FormShow has to hide them
// beforehand.
void TA14R6A_bk::ShowPayments()
{
    const QVariant nmp = DataSet->value(QStringLiteral("NMP"));
    if (nmp.isNull() || nmp.toInt() >= FirstSection6Period)
        return;
    for (QWidget *w : {static_cast<QWidget *>(lPay), static_cast<QWidget *>(eSTU), static_cast<QWidget *>(eNKU)})
        w->show();
}

void TA14R6A_bk::BookOpenInsert()
{
    // The period is asked for once; after a refusal the card keeps what was entered.
    if (!DataSet->value(QStringLiteral("NMP")).isNull())
        return;
    // The base asks for the period; NMP still null afterwards means none was taken, and the title
    // and payment fields are left alone.
    TA10ADV62A_bk::BookOpenInsert();
    const QVariant nmp = DataSet->value(QStringLiteral("NMP"));
    if (nmp.isNull())
        return;
    // The period's year and months as the list will show them once the row is
    // written: the card is titled with them from the start.
    if (DataSet->fieldByName(QStringLiteral("GOD"))->asString().trimmed().isEmpty())
        TakePeriodFromBook(*DataSet, nmp);
    setWindowTitle(QStringLiteral("  ") + text(DataSet, "PER_G"));
    ShowPayments();
    // In Qt isVisible is also false while the card itself is not on screen, so the focus moves
    // only to a field the user can see.
    if (eSTU->isVisible())
        eSTU->setFocus();
}

// --- openers ---------------------------------------------------------------------------

bool ShowSection6Periods(QWidget *owner, const QVariant &nmr, const QVariant &nmp)
{
    // The modules are created on first use with the application as owner, so they outlive this
    // window and later calls reuse them.
    if (!AVERTAN_dm)
        AVERTAN_dm = new TAVERTAN_dm(qApp);
    if (!A10ADV62_dm)
        A10ADV62_dm = new TA10ADV62_dm(qApp);
    if (!A14R6_dm)
        A14R6_dm = new TA14R6_dm(qApp);
    ::DataSet *reg = AVERTAN_dm->qAVERTAN;
    if (!reg->isActive()) {
        reg->setParam(QStringLiteral("IND_"), QStringLiteral("DAT"));
        reg->open();
    }
    // A miss may only mean that the register was read before the report was added, so it is read
    // once more. A second miss returns false and no window is shown.
    if (!reg->locate(QStringLiteral("NMR"), nmr)) {
        reg->close();
        reg->open();
        if (!reg->locate(QStringLiteral("NMR"), nmr))
            return false;
    } else {
        // The row as it stands now: the report may have been formed or unformed since
        // the register was read.
        reg->refresh();
    }
    TA14R6A_fm *w = TA14R6A_fm::CreateForRegister(owner, reg);
    w->Prms->SetValue(QStringLiteral("NMR_"), nmr);
    if (!nmp.isNull())
        w->Prms->SetValue(QStringLiteral("NMP"), nmp);
    w->exec();
    delete w;
    // True means the window was shown, not that anything was changed.
    return true;
}

void RegisterSection6Windows()
{
    SetSection6Opener([](QWidget *owner, const QVariant &nmr) { ShowSection6Periods(owner, nmr); });
    SetSection6PackOpener([](QWidget *owner, const Section6Pack &pack) {
        if (!A14R6_dm)
            A14R6_dm = new TA14R6_dm(qApp);
        TA14R6A_doc *w = TA14R6A_doc::CreateForPack(owner, pack.year, pack.periodText, pack.formText, pack.packText);
        w->Prms->SetValue(QStringLiteral("NMR_"), pack.nmr);
        w->Prms->SetValue(QStringLiteral("NMP_"), pack.nmp);
        // The pack's nmd goes in as NMF_, which the persons window's FormShow looks up as NMD in
        // the pack list.
        w->Prms->SetValue(QStringLiteral("NMF_"), pack.nmd);
        w->exec();
        delete w;
    });
}
