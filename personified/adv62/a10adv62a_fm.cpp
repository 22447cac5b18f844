/*
 * Shows the reporting periods of one ADV-6-2 report in a grid and runs the commands on them:
 * adding, editing and deleting a period, opening its records, forming the report into batches,
 * exporting and printing. The list and the card work on the same dataset of the data module, so a
 * row inserted by the window is filled in and saved by the card, and the window cancels what the
 * card leaves unsaved. The report's state comes from the current row of the report register and is
 * kept in Formed, which decides what may be changed. Commands that open other windows or touch the
 * database go through Run.
 */
#include "personified/adv62/a10adv62a_fm.h"
#include "personified/list_helpers.h"

#include "core/reportstate.h"
#include "core/dbrefusal.h"
#include "core/dberrortext.h"
#include "core/books/v_per2_fm.h"
#include "core/mainwindow.h"
#include "core/windowframe.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zrcontrols.h"
#include "core/zrforms.h"
#include "core/zrfuncs.h"
#include "personified/adv62/a10adv62_dm.h"
#include "personified/avertan_dm.h"
#include "personified/adv62/a10adv62_exp.h"
#include "personified/adv62/a10adv62_form.h"
#include "personified/adv62/a10adv62_xml.h"
#include "personified/adv62/a10adv62_pp.h"
#include "personified/adv62/a10adv62d_fm.h"
#include "personified/journal/apu_restr.h"
#include "personified/avertan_dialogs.h"
#include "personified/period_records.h"
#include "platform/ui/guards.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/dberror.h"
#include "platform/db/query.h"
#include "platform/ui/dbgrid.h"

#include <QAction>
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

// The report counts as formed when STS of the register's current row is exactly "*"; any other
// text, empty included, means not formed.
bool formed() { return text(ReportRegister(), "STS") == QLatin1String("*"); }

} // namespace

TA10ADV62A_fm::TA10ADV62A_fm(QWidget *owner) : TCustom_fm(owner)
{
    setObjectName(QStringLiteral("A10ADV62A_fm"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // The frame builder is given the addresses of the button and hint pointers and fills them in,
    // so it has to run before the menus are attached to tbPrn and tbSve below and before
    // UpdateState uses lIns and lDel.
    BuildWindowFrame(this, {.tools = {{"tbIns", &tbIns}, {"tbOpe", &tbOpe}, {"tbDel", &tbDel}, {"tbPrn", &tbPrn},
                                      {"tbSve", &tbSve}, {"tbPch", &tbPch}, {"tbRestr", &tbRestr}, {"tbLeft", &tbLeft},
                                      {"tbRigh", &tbRigh}},
                            .textOnly = true,
                            .leftHints = {{"  Ent"}, {"  Ins", &lIns}, {" Bs"}, {" Del", &lDel}, {"  ^"}, {"p  "},
                                          {"   ~"}, {"o-отчет"}, {"p-пачки"}, {"j-журнал"}}});

    pmGrid = new QMenu(this);
    aEsc = new QAction(this);
    aEnt = new QAction(this);
    aIns = new QAction(this);
    aOpe = new QAction(this);
    aDel = new QAction(this);
    aPrn = new QAction(this);
    aSve = new QAction(this);
    aPch = new QAction(this);
    aRestr = new QAction(this);
    aLeft = new QAction(this);
    aRigh = new QAction(this);
    // The shortcuts work only while the focus is in this window or its child widgets, so that keys
    // such as Insert or Delete do not fire from elsewhere. The actions must exist before this
    // loop; their handlers are bound later, in FormShow.
    for (QAction *a : Actions()) {
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
    }
    pmPrn = new QMenu(this);
    pmSve = new QMenu(this);
    miPrn = pmPrn->addAction(QStringLiteral("Сведения, передаваемые в ПФР"));
    miForm = pmSve->addAction(QStringLiteral("Сформировать"));
    miExp = pmSve->addAction(QStringLiteral("Выгрузить  [*.xml ]"));
    connect(miPrn, &QAction::triggered, this, [this] { PrintExecute(); });
    connect(miForm, &QAction::triggered, this, [this] { FormBatches(); });
    connect(miExp, &QAction::triggered, this, [this] { ExportExecute(); });
    tbPrn->setMenu(pmPrn);
    tbSve->setMenu(pmSve);
}

TA10ADV62A_fm::~TA10ADV62A_fm() = default;

// The one list that both the constructor and Run go through. An action left out of it gets no
// shortcut context and stays enabled while a command is running.
QList<QAction *> TA10ADV62A_fm::Actions() const
{
    return {aEsc, aEnt, aIns, aOpe, aDel, aPrn, aSve, aPch, aRestr, aLeft, aRigh};
}

// Set-up runs at the first showing only, since a second FormShow would connect the grid signals
// again and each double click would then run its command twice. It comes before the base handler
// so that the grid is filled when the window appears.
void TA10ADV62A_fm::showEvent(QShowEvent *event)
{
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
    TCustom_fm::showEvent(event);
}

// A spontaneous hide comes from the window system, for example on minimising, and must leave the
// list open. Only a hide by the program closes the dataset, and only if the data module still
// exists.
void TA10ADV62A_fm::hideEvent(QHideEvent *event)
{
    if (A10ADV62_dm && !event->spontaneous())
        periods()->close();
    TCustom_fm::hideEvent(event);
}

void TA10ADV62A_fm::FormShow()
{
    // Formed is this window's copy of the state. It is read before anything else here because
    // UpdateState and the check of differences at the end depend on it.
    Formed = formed();
    if (IMainWindow *main = MainWindow()) {
        const QRect m = main->ClientGeometry();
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
    BindAction(nullptr, QKeySequence(Qt::Key_Escape), aEsc, [this] { close(); }, nullptr, QString());
    BindAction(pmGrid, QKeySequence(Qt::Key_Return), aEnt, [this] { aEntExecute(); }, nullptr, QStringLiteral("Выбрать"));
    BindAction(pmGrid, QKeySequence(Qt::Key_Insert), aIns, [this] { aInsExecute(); }, tbIns, QStringLiteral("Создать"));
    BindAction(pmGrid, QKeySequence(Qt::Key_Backspace), aOpe, [this] { aOpeExecute(); }, tbOpe, QStringLiteral("Открыть"));
    BindAction(pmGrid, QKeySequence(Qt::Key_Delete), aDel, [this] { aDelExecute(); }, tbDel, QStringLiteral("Удалить"));
    // Makes the handler for a button with a menu. The returned function holds the button pointer
    // by value, so it outlives this method, and it works out the screen position at each call,
    // which keeps the menu in place after the window is moved.
    auto dropDown = [this](QToolButton *b) {
        return [this, b] { DropDownToolButton(mapToGlobal(QPoint(0, 0)) + p1->pos() + tb1->pos(), b); };
    };
    BindAction(pmGrid, QKeySequence(Qt::CTRL | Qt::Key_P), aPrn, dropDown(tbPrn), tbPrn, QStringLiteral("Печать"));
    BindAction(pmGrid, QKeySequence(Qt::ALT | Qt::Key_O), aSve, dropDown(tbSve), tbSve, QStringLiteral("Отчет"));
    BindAction(pmGrid, QKeySequence(Qt::ALT | Qt::Key_P), aPch, [this] { aPchExecute(); }, tbPch, QStringLiteral("Пачки"));
    BindAction(pmGrid, QKeySequence(Qt::ALT | Qt::Key_J), aRestr, [this] { aRestrExecute(); }, tbRestr, QStringLiteral("Журнал"));
    BindAction(pmGrid, QKeySequence(Qt::Key_Left), aLeft, [this] { GridPageLeft(g); }, tbLeft, QStringLiteral("Сдвиг влево"));
    BindAction(pmGrid, QKeySequence(Qt::Key_Right), aRigh, [this] { GridPageRight(g); }, tbRigh, QStringLiteral("Сдвиг вправо"));
    // A mouse click opens the menu at once; the keyboard reaches the same menu through the
    // handlers bound above.
    for (QToolButton *b : {tbPrn, tbSve})
        b->setPopupMode(QToolButton::InstantPopup);
    // A double click does not pass through the action, so its enabled state is checked by hand.
    // Otherwise a second command could start while Run has the actions switched off.
    connect(g, &QAbstractItemView::doubleClicked, this, [this] {
        if (aEnt->isEnabled())
            aEntExecute();
    });

    ::DataSet *l = periods();
    // The parameter is changed on a closed dataset, and the list is then opened for the report
    // whose number the caller put in NMR_.
    l->close();
    l->setParam(QStringLiteral("NMR_"), Prms->GetValue(QStringLiteral("NMR_")));
    l->open();
    // The caller may name a period to stand on. NMP is emptied after use, whether or not the row
    // was found, so the request counts once.
    const QVariant nmp = Prms->GetValue(QStringLiteral("NMP"));
    if (!nmp.isNull())
        l->locate(QStringLiteral("NMP"), nmp);
    Prms->SetValue(QStringLiteral("NMP"), QVariant());
    DataSet = l;
    DataSource->setDataSet(l);
    g->setDataSource(DataSource);
    UpdateState();
    // The report number and the state are passed as functions and not as values, so that they can
    // be read at the moment of use; Formed may have changed since the window was shown.
    requisites::PapersOfReport(
        this, QStringLiteral("АДВ-6-2"), [this] { return Prms->GetValue(QStringLiteral("NMR_")).toLongLong(); },
        [this] { return Formed; });
    if (Formed)
        requisites::SayDifferences(zr_dm->db, QStringLiteral("АДВ-6-2"), Prms->GetValue(QStringLiteral("NMR_")).toLongLong(), this);
}

// Brings the caption and the commands into line with the register row and Formed. With Formed
// true, adding and deleting are locked, printing and export are enabled and the first menu item
// reads "Расформировать"; with Formed false it is the other way round and the item reads
// "Сформировать".
void TA10ADV62A_fm::UpdateState()
{
    ::DataSet *r = ReportRegister();
    QString caption = QStringLiteral("  ") + text(r, "DAT_G") + QStringLiteral("  ") + text(r, "FRM_G")
                      + QStringLiteral("  ") + text(r, "PER_G") + QStringLiteral("  ") + text(r, "PCH_G");
    if (text(r, "STR") == QLatin1String("*"))
        caption += QStringLiteral("  [Принято]");
    setWindowTitle(caption);
    LockNewAndDelete(Formed, aIns, lIns, aDel, lDel);
    miPrn->setEnabled(Formed);
    miForm->setText(Formed ? QStringLiteral("Расформировать") : QStringLiteral("Сформировать"));
    miExp->setEnabled(Formed);
}

// Frame for a command: the actions are off while it runs and come back whether it finishes,
// returns early or throws. UpdateState has to follow EnableActions, because it puts back the locks
// of a formed report that enabling the whole list would lift. On failure the window is restored
// first and the message is shown after that.
void TA10ADV62A_fm::Run(const std::function<void()> &command)
{
    DisableActions(Actions(), p2);
    try {
        command();
    } catch (const std::exception &e) {
        EnableActions(Actions(), p2);
        UpdateState();
        ShowDbErrorMessage(e);
        return;
    }
    EnableActions(Actions(), p2);
    UpdateState();
}

void TA10ADV62A_fm::Reread()
{
    periods()->reopen();
}

void TA10ADV62A_fm::aEntExecute()
{
    if (periods()->isEmpty())
        return;
    // The records window can change what the period row shows, so the list is read again when it
    // returns.
    Run([this] {
        // The records window is registered by the records side of the family.
        OpenPeriodRecords(this, periods()->value(QStringLiteral("NMR")), periods()->value(QStringLiteral("NMP")));
        Reread();
    });
}

// Inserts an unposted row with starting values and lets the card finish it. The period itself is
// not set here: the card asks for it in BookOpenInsert. A formed report takes no new periods, and
// this is checked here as well as by the locked action.
void TA10ADV62A_fm::aInsExecute()
{
    if (Formed)
        return;
    Run([this] {
        g->clearSelection();
        ::DataSet *l = periods();
        l->insert();
        ClearDataFields(*l);
        l->setValue(QStringLiteral("NMA"), zr_dm->NextId());
        // The number is taken from the list's own parameter, so the new row belongs to the report
        // on display.
        l->setValue(QStringLiteral("NMR"), l->param(QStringLiteral("NMR_")));
        l->setValue(QStringLiteral("STU"), 0);
        l->setValue(QStringLiteral("NKU"), 0);
        l->setValue(QStringLiteral("RPFR"), QString());
        l->setValue(QStringLiteral("PRM"), QString());
        TA10ADV62A_bk *bk = nullptr;
        ShowBook(bk, 0, g, nullptr);
        // The row is still in edit mode if the card was closed without saving. It must be
        // cancelled before the list is read again, or the unfinished row would be left pending.
        if (l->isEditing())
            l->cancel();
        Reread();
    });
}

// Allowed for a formed report too: the card itself then restricts what can be edited. Changes left
// unsaved in the card are cancelled as in aInsExecute.
void TA10ADV62A_fm::aOpeExecute()
{
    if (periods()->isEmpty())
        return;
    Run([this] {
        g->clearSelection();
        TA10ADV62A_bk *bk = nullptr;
        ShowBook(bk, 0, g, nullptr);
        if (periods()->isEditing())
            periods()->cancel();
        Reread();
    });
}

void TA10ADV62A_fm::aDelExecute()
{
    if (Formed || periods()->isEmpty())
        return;
    Run([this] {
        // A refusal leaves only the command; Run still switches the actions back on.
        if (!AskYesNo(QString(), QStringLiteral("Удалить"), QString(), 1, 0, g))
            return;
        // A failed delete is caught here and not left to Run, so that it gets a message meant for
        // deletion instead of the general database one.
        try {
            periods()->remove();
        } catch (const std::exception &e) {
            SayDeleteRefusal(e, [&e] { ShowError(QStringLiteral("Запрет"), &e); });
        }
    });
}

// --- period card ---------------------------------------------------------------------

TA10ADV62A_bk::TA10ADV62A_bk(QWidget *parent) : Tzr_bk(parent)
{
    setObjectName(QStringLiteral("A10ADV62A_bk"));
    resize(520, 200);
    QWidget *p = pBlank;
    lPay = new QLabel(QStringLiteral("Уплата страховых взносов к распределению по индивидуальным сведениям:"), p);
    lPay->setGeometry(10, 8, 500, 20);
    eSTU = new TZRNumberEditEh(p);
    eSTU->setObjectName(QStringLiteral("eSTU"));
    eSTU->setGeometry(170, 36, 110, 22);
    eNKU = new TZRNumberEditEh(p);
    eNKU->setObjectName(QStringLiteral("eNKU"));
    eNKU->setGeometry(170, 66, 110, 22);
    ePRM = new TZREditEh(p);
    ePRM->setObjectName(QStringLiteral("ePRM"));
    ePRM->setGeometry(170, 106, 330, 22);
    const auto caption = [](ZRCaptioned *e, const QString &t) {
        e->Caption()->CaptionField = false;
        e->Caption()->setCaption(t);
        e->Caption()->setCaptionWidth(160);
    };
    caption(eSTU, QStringLiteral("страховая часть"));
    caption(eNKU, QStringLiteral("накопительная часть"));
    caption(ePRM, QStringLiteral("Примечание"));
}

TA10ADV62A_bk::~TA10ADV62A_bk() = default;

// Prepares the card for the current period row. The dataset, the buttons and the field bindings
// must be in place before the base FormShow is called, so that call stays last.
void TA10ADV62A_bk::FormShow()
{
    DataSet = periods();
    const bool isFormed = formed();
    setWindowTitle(QStringLiteral("  ") + text(periods(), "PER_G"));
    Buttons = bbSave;
    // The card can be shown again during its life, while the fields are to be bound once. The
    // state of the report therefore acts on them as it was at the first showing.
    if (!m_setUp) {
        m_setUp = true;
        // The two amounts are passed !isFormed where the note is passed true: forming the report
        // closes the amounts, and the note can still be changed.
        SetupNumberEdit(eSTU, QStringLiteral("STU"), Tzr_bk::DataSource, !isFormed, 10, 2);
        SetupNumberEdit(eNKU, QStringLiteral("NKU"), Tzr_bk::DataSource, !isFormed, 10, 2);
        SetupTextEdit(ePRM, QStringLiteral("PRM"), Tzr_bk::DataSource, true, QString());
    }
    Tzr_bk::FormShow();
}

void TA10ADV62A_bk::BookOpenInsert()
{
    // The card is activated again when the picker closes, and the new row stays
    // unposted until "Сохранить": the period is asked once.
    if (m_asked)
        return;
    // Set before the picker opens, not after: closing the picker activates the card again, and a
    // flag still false at that moment would bring up a second picker.
    m_asked = true;
    QVariant nmp;
    {
        // The block destroys the picker before the code goes on, so the Escape sent below is meant
        // for the card. The picker starts from the report's own period, and its answer is read
        // from the bag: NMP stays null if nothing was chosen.
        TV_PER2_fm picker(this);
        picker.Prms->SetValue(QStringLiteral("FON_"), QStringLiteral("3"));
        picker.Prms->SetValue(QStringLiteral("NMP_"), ReportRegister()->value(QStringLiteral("NMP")));
        picker.exec();
        nmp = picker.Prms->GetValue(QStringLiteral("NMP"));
    }
    // Without a period the row is of no use, so the card is closed as if by the user. The row is
    // still unposted then, and aInsExecute cancels it.
    if (nmp.isNull()) {
        SendKeyStrokes(Qt::Key_Escape, 1);
        return;
    }
    ::DataSet *l = periods();
    l->setValue(QStringLiteral("NMP"), nmp);
    // The period's year and months, which the list reads from the period book, for
    // the caption and the row's texts until the list is read again.
    TakePeriodFromBook(*l, nmp);
    setWindowTitle(QStringLiteral("  ") + text(l, "PER_G"));
}

// Saves through the base class and turns a refusal into a message. The constraint name marks the
// case with its own text: a period that the report already has is announced as a repeat, with a
// tone, instead of a database error.
void TA10ADV62A_bk::BookSave()
{
    try {
        Tzr_bk::BookSave();
    } catch (const std::exception &e) {
        SaySaveRefusal(e, QStringLiteral("UNQ$A10ADV62A"), [this] {
            PlayTone(400, 200, 20);
            ShowInfo(QString(), QStringLiteral("= Повтор ="), QStringLiteral("Период"), this);
        });
    }
}

// --- batches, forming, export ----------------------------------------------------------

namespace {
// Reopens the report menu at the item used (tag 10 forming, 20 export).
void reopenReportMenu(int tag)
{
    // Presses Alt+O, the shortcut bound to the report menu, and then Down tag / 10 times: tag 10
    // gives one step to forming, tag 20 two steps to export. The tags thus depend on the order in
    // which the items were added to pmSve, and a new item above them would shift the selection.
    SendKeyDown(Qt::Key_Alt);
    SendKeyStrokes(Qt::Key_O, 1);
    SendKeyUp(Qt::Key_Alt);
    SendKeyStrokes(Qt::Key_Down, tag / 10);
}
}

void TA10ADV62A_fm::aPchExecute()
{
    Run([this] {
        g->clearSelection();
        TA10ADV62D_fm w(this);
        w.Prms->SetValue(QStringLiteral("NMR_"), periods()->param(QStringLiteral("NMR_")));
        w.exec();
    });
}

void TA10ADV62A_fm::aRestrExecute()
{
    Run([this] {
        g->clearSelection();
        OpenJournal(this, periods()->param(QStringLiteral("NMR_")), ReportRegister()->value(QStringLiteral("NMP")));
    });
}

namespace {
// The insurer's details as the organisation card had them when the report was made,
// and what each record keeps of its person: the SNILS and names as the employee book
// had them when the record was made or first formed (a formed pack goes out with them
// under its number, whatever the book says later), and the address of actual
// residence, copied from the employee card where the record's mark (ADV) asks for it.
requisites::Declaration adv62Copies()
{
    requisites::CopiedPersons persons = PersonCopies(
        QStringLiteral("A10ADV62B"), {QStringLiteral("NST"), QStringLiteral("FM"), QStringLiteral("IM"), QStringLiteral("OT")});
    // The address differs from the columns above: ADR is filled from the card's ADR_F and is tied
    // to the ADV mark, so a record without the mark is not expected to carry one.
    persons.fields.append({.column = QStringLiteral("ADR"),
                           .org = QStringLiteral("ADR_F"),
                           .carriedBy = QStringLiteral("ADV"),
                           .shown = requisites::Copy::Shown::Address});
    return {.name = QStringLiteral("АДВ-6-2"),
            .organisation = InsurerCopies(QStringLiteral("A10ADV62")),
            .persons = {persons}};
}
const requisites::Declared adv62Declared(&adv62Copies);
}

// One command for both directions: Formed tells the shared routine whether to form or to take the
// report apart, and the functions passed supply the ADV-6-2 part: whether there are records,
// forming from batch number pch1, unforming, and the problems found in the data as it would be
// exported.
void TA10ADV62A_fm::FormBatches()
{
    Run([this] {
        g->clearSelection();
        // The functions below hold nmr and db by reference, so they are valid only until this
        // command returns and must not be kept for later.
        const qint64 nmr = periods()->param(QStringLiteral("NMR_")).toLongLong();
        Database &db = zr_dm->db;
        RunFormingCommand(g, ReportRegister(), Formed, QStringLiteral("Расформировать отчет"),
                          {[&] { return adv62::HasRecords(db, nmr); },
                           [&](int pch1) { adv62::FormReport(db, nmr, pch1); },
                           [&] { adv62::UnformReport(db, nmr); },
                           [&] { return adv62::Problems(adv62::LoadExport(db, nmr)); },
                           &adv62Copies, nmr, true, QStringLiteral("A10ADV62B")});
    });
    // Forming changes what the rows and the caption show, so both are renewed after the command,
    // also when it failed or was declined.
    Reread();
    UpdateState();
    // Has to come after Run: while a command is running the menu's action is off and the simulated
    // shortcut would do nothing.
    reopenReportMenu(10);
}

// Exports a formed report only; otherwise it goes straight to reopening the menu. Export also
// stops if the stored state no longer matches the register row or the report has no periods.
void TA10ADV62A_fm::ExportExecute()
{
    if (Formed) {
        Run([this] {
            // The state the database holds, not the window's copy of it.
            if (!reportstate::Unchanged(*ReportRegister(), &Formed) || periods()->isEmpty())
                return;
            // Differences from the source books are told before the export window opens, while the
            // user can still turn back.
            requisites::SayDifferences(zr_dm->db, QStringLiteral("АДВ-6-2"), Prms->GetValue(QStringLiteral("NMR_")).toLongLong(), this);
            // The report row is fetched afresh so that the export window does not work from values
            // read earlier.
            A10ADV62_dm->qA10ADV62->refresh();
            TA10ADV62_exp *bk = nullptr;
            ShowBook(bk, 0, g, nullptr);
        });
        UpdateState();
    }
    reopenReportMenu(20);
}

// Prints a formed report from a freshly read report row. Afterwards it presses Ctrl+P and one
// Down, which reopens the print menu on its single item, also when nothing was printed.
void TA10ADV62A_fm::PrintExecute()
{
    if (Formed) {
        Run([this] {
            A10ADV62_dm->qA10ADV62->refresh();
            PrintAdv62Report(this);
        });
    }
    SendKeyDown(Qt::Key_Control);
    SendKeyStrokes(Qt::Key_P, 1);
    SendKeyUp(Qt::Key_Control);
    SendKeyStrokes(Qt::Key_Down, 1);
}
