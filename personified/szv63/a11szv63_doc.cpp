/*
 * Runs the SZV-6-3 windows: the report's employees, one employee's records, and the batches. Each
 * window takes its keys from Prms, which must be set before it is shown, and opens its data set in
 * FormShow. Commands go through Run and usually end by reading the list again. The report window
 * also serves a single batch: a filled NMB_ switches it to the second employee list and turns off
 * forming, printing and export. The records set is shared by the windows, so each opens it for one
 * employee and closes it when done.
 */
#include "personified/szv63/a11szv63_doc.h"
#include "personified/person_copies.h"
#include "personified/field_values.h"

#include "core/reportstate.h"
#include "core/dbrefusal.h"
#include "core/books/s_paspo_bk.h"
#include "core/books/v_kat_fm.h"
#include "core/dm.h"
#include "core/mainwindow.h"
#include "core/windowframe.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zrcontrols.h"
#include "core/zrforms.h"
#include "core/zrfuncs.h"
#include "core/zricons.h"
#include "personified/szv63/a11szv63_dm.h"
#include "personified/szv63/a11szv63_exp.h"
#include "personified/szv63/a11szv63_ops.h"
#include "personified/szv63/a11szv63_pp.h"
#include "personified/szv63/a11szv63a_bk.h"
#include "personified/avertan_dialogs.h"
#include "personified/avertan_dm.h"
#include "personified/list_helpers.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/dberror.h"
#include "platform/db/query.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/guards.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TA11SZV63_pp::TA11SZV63_pp(QWidget *owner) : Tzr_pp(owner)
{
    setObjectName(QStringLiteral("A11SZV63_pp"));
}

namespace {

::DataSet *szv63Records() { return A11SZV63_dm->qA11SZV63A; }

using fieldvalues::isNull;
// An asterisk in STS of the register's current row means formed. The report and records windows
// copy the answer into Formed when they are first shown.
bool szv63Formed() { return ReportRegister()->value(QStringLiteral("STS")).toString() == QLatin1String("*"); }

// Makes the grid a read-only list selected by whole rows. It clears the columns, so columns must
// be added after it; the batch list is set up this way.
void setupSzv63Grid(DBGrid *g)
{
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    g->columns().clear();
}

} // namespace

// --- the report window ----------------------------------------------------------------

TA11SZV63_doc::TA11SZV63_doc(QWidget *owner) : TCustom_fm(owner)
{
    setObjectName(QStringLiteral("A11SZV63_doc"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    QLabel *lFio = nullptr;
    // Pictures on the record and print buttons, text on the four menus beside them.
    BuildWindowFrame(this, {.tools = {{"tbIns", &tbIns, ilEnableZR::Create}, {"tbOpe", &tbOpe, ilEnableZR::Open},
                                      {"tbDel", &tbDel, ilEnableZR::Delete}, {"tbPrn", &tbPrn, ilEnableZR::Print},
                                      {"tbRab", &tbRab}, {"tbSve", &tbSve}, {"tbPch", &tbPch}, {"tbSpr", &tbSpr}},
                            .rightTools = {{"tbLeft", &tbLeft}, {"tbRight", &tbRight}},
                            .filter = true,
                            .footer = WindowFrameSpec::FooterLabel,
                            .leftHints = {{"  Ent", &lEnt}, {"  Ins", &lIns}, {" Bs"}, {" Del", &lDel}, {"   ~"},
                                          {"o-отчет"}, {"   ~"}, {"p-пачки", &lPch}, {"   ~"}, {"s-справочники"}},
                            .rightHints = {{"F2-сотрудник   "}, {"  ^"}, {"p  "}, {"ФИО   ", &lFio}}});
    lFilter->setStyleSheet(QStringLiteral("color: blue"));
    lFio->setStyleSheet(QStringLiteral("color: blue"));

    // The menus and actions are made here without keys or handlers of their own; FormShow binds
    // the actions once the window is being shown.
    pmGrid = new QMenu(this);
    pmPrn = new QMenu(this);
    pmRab = new QMenu(this);
    pmSve = new QMenu(this);
    pmSpr = new QMenu(this);
    for (QAction **a : {&aEsc, &aEnt, &aIns, &aOpe, &aDel, &aPrn, &aRab, &aSve, &aPch, &aSpr, &aLeft, &aRight})
        *a = NewWindowAction(this);
    miPrnForms = pmPrn->addAction(QStringLiteral("Сведения, передаваемые в ПФР"));
    miPrnStatement = pmPrn->addAction(QStringLiteral("Ведомость по работникам"));
    // The template name also tells PrintExecute which data sets to open and whether the report
    // must be formed.
    connect(miPrnForms, &QAction::triggered, this, [this] { PrintExecute(QStringLiteral("p_a11szv63")); });
    connect(miPrnStatement, &QAction::triggered, this, [this] { PrintExecute(QStringLiteral("p_a11szv63v")); });
    miCard = pmRab->addAction(QStringLiteral("Карточка"));
    connect(miCard, &QAction::triggered, this, [this] { CardExecute(); });
    miForm = pmSve->addAction(QStringLiteral("Сформировать"));
    miExp = pmSve->addAction(QStringLiteral("Выгрузить  [*.xml ]"));
    connect(miForm, &QAction::triggered, this, [this] { FormBatches(); });
    connect(miExp, &QAction::triggered, this, [this] { ExportExecute(); });
    miKat = pmSpr->addAction(QStringLiteral("Категории"));
    connect(miKat, &QAction::triggered, this, [this] { CategoriesExecute(); });
    // tbPch gets no menu, since its button opens the batch list directly.
    tbPrn->setMenu(pmPrn);
    tbRab->setMenu(pmRab);
    tbSve->setMenu(pmSve);
    tbSpr->setMenu(pmSpr);
}

// The actions Run hands on with each command; an action added to the window belongs here too.
QList<QAction *> TA11SZV63_doc::Actions() const
{
    return {aEsc, aEnt, aIns, aOpe, aDel, aPrn, aRab, aSve, aPch, aSpr, aLeft, aRight};
}

::DataSet *TA11SZV63_doc::List() const
{
    // The choice rests on NMB_ alone, so it must not change while the window lives. The batch's
    // window works on the second set and leaves the list of the report window beneath it open and
    // in place.
    return isNull(Prms->GetValue(QStringLiteral("NMB_"))) ? A11SZV63_dm->qA11SZV63_DOC : A11SZV63_dm->qA11SZV63_DOC2;
}

QVariant TA11SZV63_doc::Nmr() const { return Prms->GetValue(QStringLiteral("NMR_")); }

void TA11SZV63_doc::showEvent(QShowEvent *e)
{
    // Show events can come again for the same window, while the bindings, connections and opening
    // of the list must happen once.
    RunOnce(m_shown, [this] { FormShow(); });
    TCustom_fm::showEvent(e);
}

void TA11SZV63_doc::hideEvent(QHideEvent *e)
{
    // A spontaneous hide comes from the window system, as on minimising, and the list must stay
    // open for the return. The module is tested because the window may be hidden after it has
    // gone.
    if (A11SZV63_dm && !e->spontaneous())
        CloseListOf(this, List());
    TCustom_fm::hideEvent(e);
}

void TA11SZV63_doc::FormShow()
{
    // Read first, because the locking of commands and the check for differences below depend on
    // it.
    Formed = szv63Formed();
    FitToMainWindow(this, 50, 90);
    // Employees without records in grey.
    g->setRowColor([this](int row) {
        // KSV below 1 turns the row grey; the same field decides in aInsExecute between a new card
        // and the records window.
        return g->rowValue(row, QStringLiteral("KSV")).toInt() < 1 ? QColor(Qt::gray) : QColor();
    });
    SetUpListGrid(g, {
        {0, "FIO_G", "ФИО", 0, 0}, {0, "SVE_G", "Тип", 0, 46}, {0, "KAT_G", "Катег", 0, 46},
        {0, "DGV_GS", "ГПД", 0, 32}, {0, "VPL_G", "Выплаты|всего", 2, 80}, {0, "SOP_G", "Выплаты|база ОПС", 2, 80},
        {0, "", "", 2, 102}, {1, "", "", 2, 177},
        {2, "NST", "Работник|СНИЛС", 1, 102}, {2, "DR_G", "Работник|ДатаРожд", 1, 74}});

    ConnectListGrid(this, g, pmGrid, aEnt, [this] { aEntExecute(); });
    // Gives each menu button's key a handler that drops the menu of that very button.
    auto dropDown = [this](QToolButton *b) { return DropDownOf(this, p1, tb1, b); };
    BindListCommands(this);
    BindAction(pmGrid, QKeySequence(Qt::CTRL | Qt::Key_P), aPrn, dropDown(tbPrn), tbPrn, QStringLiteral("Печать"));
    BindAction(pmGrid, QKeySequence(Qt::Key_F2), aRab, dropDown(tbRab), tbRab, QStringLiteral("Работник"));
    BindAction(pmGrid, QKeySequence(Qt::ALT | Qt::Key_O), aSve, dropDown(tbSve), tbSve, QStringLiteral("Отчет"));
    BindAction(pmGrid, QKeySequence(Qt::ALT | Qt::Key_P), aPch, [this] { aPchExecute(); }, tbPch, QStringLiteral("Пачки"));
    BindAction(pmGrid, QKeySequence(Qt::ALT | Qt::Key_S), aSpr, dropDown(tbSpr), tbSpr, QStringLiteral("Справочники"));
    BindAction(pmGrid, QKeySequence(Qt::Key_Left), aLeft, [this] { GridPageLeft(g); }, tbLeft, QStringLiteral("Сдвиг влево"));
    BindAction(pmGrid, QKeySequence(Qt::Key_Right), aRight, [this] { GridPageRight(g); }, tbRight, QStringLiteral("Сдвиг вправо"));
    // These four buttons do nothing but show a menu, so a press opens it at once.
    for (QToolButton *b : {tbPrn, tbRab, tbSve, tbSpr})
        b->setPopupMode(QToolButton::InstantPopup);

    ::DataSet *l = List();
    // The data set outlives this window. Passing `this` as the context ends the connection with
    // the window, so a later scroll cannot call into a dead one.
    connect(l, &::DataSet::scrolled, this, [this] { ShowFooter(false); });
    // The set may still be open from an earlier window; it is closed so that the new parameters
    // take effect on opening.
    l->close();
    l->setParam(QStringLiteral("NMR_"), Nmr());
    l->setParam(QStringLiteral("NMB_"), Prms->GetValue(QStringLiteral("NMB_")));
    l->open();
    DataSet = l;
    DataSource->setDataSet(l);
    g->setDataSource(DataSource);

    // One batch: no entering, no batch list, no printing, no export.
    lFilter->clear();
    // Null means the whole report, a value means one batch. The same test guards forming, export
    // and printing below.
    const QVariant nmb = Prms->GetValue(QStringLiteral("NMB_"));
    if (isNull(nmb)) {
        UnlockAction(aEnt, lEnt);
        UnlockAction(aPch, lPch);
    } else {
        // These items stay off for the life of a batch's window: UpdateState leaves them alone
        // when NMB_ is filled.
        for (QAction *m : {miPrnForms, miPrnStatement, miForm, miExp})
            m->setEnabled(false);
        // Read apart from qA11SZV63B, which the batch list below this window shows.
        Query q(zr_dm->db, QStringLiteral("select PCH from A11SZV63B where NMB = :NMB"));
        q.setParam(QStringLiteral("NMB"), nmb);
        q.open();
        if (q.next())
            lFilter->setText(QStringLiteral("  [ ") + q.value(0).toString() + QStringLiteral(" ]"));
        // Entering and the batch list are locked here because the batch list is where this window
        // was opened from.
        LockAction(aEnt, lEnt);
        LockAction(aPch, lPch);
    }
    UpdateState();
    ShowFooter(false);
    // The two lambdas hand over ways to ask, so the report key and Formed are read when needed;
    // Formed changes when the report is formed or unformed.
    requisites::PapersOfReport(this, QStringLiteral("СЗВ-6-3"), [this] { return Nmr().toLongLong(); },
                               [this] { return Formed; });
    // The differences are told for a formed report only, and not again for each batch opened from
    // it.
    if (Formed && isNull(Prms->GetValue(QStringLiteral("NMB_"))))
        requisites::SayDifferences(zr_dm->db, QStringLiteral("СЗВ-6-3"), Nmr().toLongLong(), this);
}

// Brings the title, the locks and the menu in line with the register row and Formed. It is called
// at first show and after forming and export.
void TA11SZV63_doc::UpdateState()
{
    // Setting the title and the actions may lead back here; the counter makes such an inner call
    // return at once.
    if (m_updating)
        return;
    ++m_updating;
    ::DataSet *r = ReportRegister();
    QString caption = QStringLiteral("  ") + r->value(QStringLiteral("DAT_G")).toString() + QStringLiteral("  ")
                      + r->value(QStringLiteral("FRM_G")).toString() + QStringLiteral("  ")
                      + r->value(QStringLiteral("PER_G")).toString() + QStringLiteral("  ")
                      + r->value(QStringLiteral("PCH_G")).toString();
    // An asterisk in STR adds the mark of acceptance to the title; this is apart from STS, which
    // tells whether the report is formed.
    if (r->value(QStringLiteral("STR")).toString() == QLatin1String("*"))
        caption += QStringLiteral("  [Принято]");
    setWindowTitle(caption);
    // A formed report takes no new records and gives none up until it is unformed.
    LockNewAndDelete(Formed, aIns, lIns, aDel, lDel);
    if (isNull(Prms->GetValue(QStringLiteral("NMB_")))) {
        miPrnForms->setEnabled(Formed);
        // One menu item serves both directions, and its text names what the next choice will do.
        // The statement by employees is not switched here, because it can be printed before
        // forming.
        miForm->setText(Formed ? QStringLiteral("Расформировать") : QStringLiteral("Сформировать"));
        miExp->setEnabled(Formed);
    }
    --m_updating;
}

// Shows the current employee under the list: highlighted while a command works on him, plain
// otherwise.
void TA11SZV63_doc::ShowFooter(bool highlighted)
{
    ShowPersonFooter(lFIO_G, *List(), highlighted);
}

// The common way for this window's commands; it passes on the plain footer to be restored after
// the command.
void TA11SZV63_doc::Run(const std::function<void()> &command)
{
    RunListCommand(this, g, Actions(), p2, command, [this] { ShowFooter(false); });
}

void TA11SZV63_doc::Reread()
{
    // The row is found again by INS, since each row of this list stands for an employee.
    RereadKeepingRow(*List(), g, QStringLiteral("INS"));
}

ListParams TA11SZV63_doc::PersonParams() const
{
    // The names are those of the parameters of A11SZV63A_SEL, so the same pair serves the records
    // window and OpenRecords.
    return {{QStringLiteral("NMR_"), Nmr()}, {QStringLiteral("INS_"), List()->value(QStringLiteral("INS"))}};
}

void TA11SZV63_doc::OpenRecords()
{
    // Narrows the shared records set to the employee on the current row. It has to come before an
    // append or a locate, as the set is closed between commands.
    ReopenWith(*szv63Records(), PersonParams());
}

void TA11SZV63_doc::aEntExecute()
{
    if (List()->isEmpty())
        return;
    Run([this] {
        ShowFooter(true);
        // The records window may add, change or remove records, so the employee's sums and count
        // are read anew after it.
        ShowWithParams<TA11SZV63A_fm>(this, PersonParams());
        Reread();
    });
}

void TA11SZV63_doc::aInsExecute()
{
    ::DataSet *l = List();
    // Formed is tested besides the action's own state, so a formed report stays unchanged
    // whichever way the command is called.
    if (!aIns->isEnabled() || Formed || l->isEmpty())
        return;
    // With KSV 2 the records window opens, where the user sees both records before adding a third;
    // with KSV 0 the card of a first record opens at once.
    if (l->value(QStringLiteral("KSV")).toInt() > 0)
        return aEntExecute();
    Run([this, l] {
        OpenRecords();
        ::DataSet *a = szv63Records();
        // The new row is cleared before its key, report and employee are filled in. Clearing later
        // would wipe them, and the order also keeps leftovers of another record out.
        a->append();
        ClearDataFields(*a);
        a->setValue(QStringLiteral("NMA"), zr_dm->NextId());
        a->setValue(QStringLiteral("NMR"), Nmr());
        a->setValue(QStringLiteral("INS"), l->value(QStringLiteral("INS")));
        // A new record belongs to no batch until forming gives it one; for the same reason its two
        // numbers are passed below to be nulled.
        a->setValue(QStringLiteral("NMB"), QVariant());
        personcopies::NewRowOfPerson(*a, l->value(QStringLiteral("INS")), {QStringLiteral("NZL"), QStringLiteral("PCH")});
        ShowFooter(true);
        ShowSzv63RecordCard(g);
        // A row still being edited after the card was not saved; cancel drops it, so no half-made
        // record remains in the set.
        if (a->isEditing())
            a->cancel();
        a->close();
        Reread();
    });
}

void TA11SZV63_doc::aOpeExecute()
{
    ::DataSet *l = List();
    if (l->isEmpty())
        return;
    // The command goes on only when OneRecord answers true. It is given the way to the records
    // window and the footer for the other case.
    if (!OneRecord(*l, g, !Formed, [this] { aEntExecute(); }, [this](bool on) { ShowFooter(on); }))
        return;
    Run([this, l] {
        OpenRecords();
        ::DataSet *a = szv63Records();
        // The list and the records are separate sets, so the record is looked up by the NMA of the
        // list's row. If it is no longer there, no card opens and the rereading shows the present
        // state.
        if (a->locate(QStringLiteral("NMA"), l->value(QStringLiteral("NMA")))) {
            ShowFooter(true);
            ShowSzv63RecordCard(g);
            if (a->isEditing())
                a->cancel();
        }
        a->close();
        Reread();
    });
}

void TA11SZV63_doc::aDelExecute()
{
    ::DataSet *l = List();
    if (!aDel->isEnabled() || Formed || l->isEmpty())
        return;
    if (!OneRecord(*l, g, !Formed, [this] { aEntExecute(); }, [this](bool on) { ShowFooter(on); }))
        return;
    Run([this, l] {
        ShowFooter(true);
        // The question comes before the records are opened, so a refusal leaves nothing to close.
        if (!AskYesNo(QString(), QStringLiteral("Удалить"), QString(), 1, 0, g))
            return;
        OpenRecords();
        ::DataSet *a = szv63Records();
        // The removal depends on the lookup; without it the first record of the employee would go
        // instead.
        if (a->locate(QStringLiteral("NMA"), l->value(QStringLiteral("NMA"))))
            a->remove();
        a->close();
        Reread();
    });
}

void TA11SZV63_doc::aPchExecute()
{
    if (!aPch->isEnabled())
        return;
    Run([this] {
        TA11SZV63B_fm fm(this);
        // NMR_ must be in place before exec, because the batch window reads it when it is shown.
        fm.Prms->SetValue(QStringLiteral("NMR_"), Nmr());
        // Waits until the batch window closes. Records can be edited from there, hence the
        // rereading.
        fm.exec();
        Reread();
    });
}

namespace {
// The insurer's details as the organisation card had them when the report was made,
// and each record's person (SNILS and names) as the employee book had him when the
// record was first formed.
requisites::Declaration szv63Copies()
{
    // Both the static declaration below and FormBatches use this function, so the check for
    // differences and forming speak of the same columns.
    return {.name = QStringLiteral("СЗВ-6-3"),
            .organisation = InsurerCopies(QStringLiteral("A11SZV63")),
            .persons = {PersonCopies(QStringLiteral("A11SZV63A"), {QStringLiteral("NST"), QStringLiteral("FM"),
                                                                   QStringLiteral("IM"), QStringLiteral("OT")})}};
}
// Made at program start, before any window; it takes the function itself and not a finished
// declaration.
const requisites::Declared szv63Declared(&szv63Copies);
}

void TA11SZV63_doc::FormBatches()
{
    if (!isNull(Prms->GetValue(QStringLiteral("NMB_"))))
        return;
    // The report key is read once, so the check for records, forming, unforming and the list of
    // problems all work on the same report. The lambdas hold references to locals, which is sound
    // because they are used within this call.
    Run([this] {
        const qint64 nmr = Nmr().toLongLong();
        Database &db = zr_dm->db;
        // RunFormingCommand picks the direction and calls back the steps it needs; `pch1` is the
        // batch number it passes to FormReport. The list is read again only when it reports true.
        if (RunFormingCommand(g, ReportRegister(), Formed, QStringLiteral("Расформировать пачки"),
                              {[&] { return szv63::HasRecords(db, nmr); },
                               [&](int pch1) { szv63::FormReport(db, nmr, pch1); },
                               [&] { szv63::UnformReport(db, nmr); },
                               [&] { return szv63::Problems(szv63::LoadExport(db, nmr)); },
                               &szv63Copies, nmr, true, QStringLiteral("A11SZV63A")}))
            Reread();
    });
    // Runs whatever the outcome, so the menu text and the locks match Formed.
    UpdateState();
    // Opens the report menu again by its own key at item 1, the forming item; export returns to
    // item 2 in the same way.
    ReopenMenu(Qt::Key_Alt, Qt::Key_O, 1);
}

void TA11SZV63_doc::ExportExecute()
{
    // Export needs the batches of a formed report and covers the whole of it, so both conditions
    // must hold.
    if (Formed && isNull(Prms->GetValue(QStringLiteral("NMB_")))) {
        Run([this] {
            // The state the database holds, not the window's copy of it.
            if (!reportstate::Unchanged(*ReportRegister(), &Formed) || List()->isEmpty())
                return;
            // The user hears of differences from the cards before the file is made.
            requisites::SayDifferences(zr_dm->db, QStringLiteral("СЗВ-6-3"), Nmr().toLongLong(), this);
            // The insurer's row may have been read earlier; it is read again so the export window
            // starts from what the database holds.
            A11SZV63_dm->qA11SZV63->refresh();
            TA11SZV63_exp *bk = nullptr;
            ShowBook(bk, 0, g, nullptr);
        });
        // Unchanged was given Formed by address, so the window is brought in line with it
        // afterwards.
        UpdateState();
    }
    ReopenMenu(Qt::Key_Alt, Qt::Key_O, 2);
}

void TA11SZV63_doc::PrintExecute(const QString &templateName)
{
    const bool forms = templateName == QLatin1String("p_a11szv63");
    // The forms are laid out by batch and need a formed report; the statement needs only the whole
    // report's window. With Formed false, "p_a11szv63v" prints and "p_a11szv63" does not.
    if (isNull(Prms->GetValue(QStringLiteral("NMB_"))) && (!forms || Formed)) {
        Run([this, forms, templateName] {
            TA11SZV63_dm *d = A11SZV63_dm;
            // The batches, then the records of the current batch, which follow it.
            const QList<::DataSet *> sets = forms ? QList<::DataSet *>{d->qP_A11ADV64, d->qP_A11SZV63}
                                                  : QList<::DataSet *>{d->qP_A11SZV63V, d->qP_A11SZV63V_KAT};
            // Opened in list order, so the batches are there before the records that depend on
            // them.
            for (::DataSet *ds : sets) {
                ds->close();
                ds->setParam(QStringLiteral("NMR_"), Nmr());
                ds->open();
            }
            // Closes the sets in reverse, the dependent records before their batches, also when
            // the print window ends with an exception.
            struct Close {
                QList<::DataSet *> sets;
                ~Close()
                {
                    for (auto it = sets.crbegin(); it != sets.crend(); ++it)
                        (*it)->close();
                }
            } closer{sets};
            // Made after `closer` and so destroyed before it: the print window is gone by the time
            // its data sets close.
            TA11SZV63_pp pp(this);
            pp.ReportName = templateName;
            pp.exec();
        });
    }
    ReopenMenu(Qt::Key_Control, Qt::Key_P, forms ? 1 : 2);
}

void TA11SZV63_doc::CardExecute()
{
    if (!List()->isEmpty()) {
        // The employee card may change what the list shows of him, so the list is read again.
        Run([this] {
            ShowEmployeeCard(g, List()->value(QStringLiteral("INS")));
            Reread();
        });
    }
    // F2 is the key of the employee menu, so the menu comes back after the command, also when the
    // list was empty.
    SendKeyStrokes(Qt::Key_F2, 1);
    SendKeyStrokes(Qt::Key_Down, 2);
}

void TA11SZV63_doc::CategoriesExecute()
{
    Run([this] {
        TV_KAT_fm fm(this);
        fm.Prms->SetValue(QStringLiteral("_spr"), QStringLiteral("true"));
        // The categories are shown for the register row's year; the field is trimmed so that
        // padding does not get into the parameter.
        fm.Prms->SetValue(QStringLiteral("GOD_"), ReportRegister()->fieldByName(QStringLiteral("GOD"))->asString().trimmed());
        fm.exec();
    });
    ReopenMenu(Qt::Key_Alt, Qt::Key_S, 1);
}

// --- the records of one employee --------------------------------------------------------

TA11SZV63A_fm::TA11SZV63A_fm(QWidget *owner) : TCustom_fm(owner)
{
    // A narrower window without the top panel. Its new, open and delete actions are bound in
    // FormShow.
    setObjectName(QStringLiteral("A11SZV63A_fm"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    BuildWindowFrame(this, {.topPanel = false,
                            .tools = {{"tbIns", &tbIns, ilEnableZR::Create}, {"tbOpe", &tbOpe, ilEnableZR::Open},
                                      {"tbDel", &tbDel, ilEnableZR::Delete}},
                            .leftHints = {{"  Ins", &lIns}, {" Bs"}, {" Del", &lDel}}});
    pmGrid = new QMenu(this);
    for (QAction **a : {&aEsc, &aIns, &aOpe, &aDel, &aLeft, &aRight})
        *a = NewWindowAction(this);
}

QList<QAction *> TA11SZV63A_fm::Actions() const
{
    return {aEsc, aIns, aOpe, aDel, aLeft, aRight};
}

void TA11SZV63A_fm::showEvent(QShowEvent *e)
{
    RunOnce(m_shown, [this] { FormShow(); });
    TCustom_fm::showEvent(e);
}

void TA11SZV63A_fm::hideEvent(QHideEvent *e)
{
    // The same conditions as in the report window; what closes here is the shared records set,
    // which the report's commands open again for themselves.
    if (A11SZV63_dm && !e->spontaneous())
        szv63Records()->close();
    TCustom_fm::hideEvent(e);
}

void TA11SZV63A_fm::FormShow()
{
    Formed = szv63Formed();
    setWindowTitle(QStringLiteral("  Сведения о сумме выплат и вознаграждений"));
    if (QWidget *o = parentWidget()) {
        const QRect r = o->geometry();
        // Places the window 640 wide at the owner's right edge with a gap of 10. An owner at left
        // 100, top 50, sized 1000 by 700 gives left 450, top 90 and height 610; one 350 high would
        // give 260, so the minimum of 300 applies.
        setGeometry(r.left() + r.width() - 640 - 10, r.top() + 40, 640, std::max(300, r.height() - 90));
    }
    SetUpListGrid(g, {
        {0, "SVE_G", "Тип", 0, 46, ""}, {0, "KAT_G", "Катег", 0, 46, ""}, {0, "DGV_GS", "ГПД", 0, 32, ""},
        {0, "VPL_G", "Выплаты|всего", 2, 80, ""}, {0, "SOP_G", "Выплаты|база ОПС", 2, 80, ""},
        {0, "", "", 1, 0, ""}, {1, "", "", 2, 210, ""},
        {2, "PCH", "Пачка", 2, 53, "# "}, {2, "NZL", "п/п", 2, 53, "# "}, {2, "NST", "СНИЛС", 1, 102, ""},
        {3, "FIO_G", "ФИО", 0, 210, ""}});
    g->setContextMenuPolicy(Qt::CustomContextMenu);
    // The grid reports the point in its viewport's coordinates, so the viewport does the mapping
    // to the screen.
    connect(g, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { pmGrid->popup(g->viewport()->mapToGlobal(pos)); });
    BindAction(nullptr, QKeySequence(Qt::Key_Escape), aEsc, [this] { close(); }, nullptr, QString());
    BindAction(pmGrid, QKeySequence(Qt::Key_Insert), aIns, [this] { aInsExecute(); }, tbIns, QStringLiteral("Создать"));
    BindAction(pmGrid, QKeySequence(Qt::Key_Backspace), aOpe, [this] { aOpeExecute(); }, tbOpe, QStringLiteral("Открыть"));
    BindAction(pmGrid, QKeySequence(Qt::Key_Delete), aDel, [this] { aDelExecute(); }, tbDel, QStringLiteral("Удалить"));
    BindAction(pmGrid, QKeySequence(Qt::Key_Left), aLeft, [this] { GridPageLeft(g); }, nullptr, QStringLiteral("Сдвиг влево"));
    BindAction(pmGrid, QKeySequence(Qt::Key_Right), aRight, [this] { GridPageRight(g); }, nullptr, QStringLiteral("Сдвиг вправо"));
    // Opening stays free, so the records of a formed report can still be looked at.
    if (Formed) {
        LockAction(aIns, lIns);
        LockAction(aDel, lDel);
    }
    ::DataSet *a = szv63Records();
    a->close();
    // NMR_ and INS_ come from the opener's PersonParams and limit the rows to one employee of one
    // report.
    a->setParam(QStringLiteral("NMR_"), Prms->GetValue(QStringLiteral("NMR_")));
    a->setParam(QStringLiteral("INS_"), Prms->GetValue(QStringLiteral("INS_")));
    a->open();
    DataSet = a;
    DataSource->setDataSet(a);
    g->setDataSource(DataSource);
}

void TA11SZV63A_fm::Run(const std::function<void()> &command)
{
    // The selection model is absent until the grid has a model, hence the test.
    if (g->selectionModel())
        g->selectionModel()->clearSelection();
    RunWithActionsDisabled(this, Actions(), p2, command);
}

void TA11SZV63A_fm::Reopen()
{
    // Here a row is a record, so NMA finds it again; INS is the same in all rows of this window.
    RereadKeepingRow(*szv63Records(), nullptr, QStringLiteral("NMA"));
}

void TA11SZV63A_fm::aInsExecute()
{
    if (!aIns->isEnabled() || Formed)
        return;
    Run([this] {
        ::DataSet *a = szv63Records();
        // The same steps as for a first record in the report window, but the employee comes from
        // this window's own parameter and the report key from the register's row.
        a->append();
        ClearDataFields(*a);
        a->setValue(QStringLiteral("NMA"), zr_dm->NextId());
        a->setValue(QStringLiteral("NMR"), ReportRegister()->value(QStringLiteral("NMR")));
        a->setValue(QStringLiteral("INS"), Prms->GetValue(QStringLiteral("INS_")));
        a->setValue(QStringLiteral("NMB"), QVariant());
        personcopies::NewRowOfPerson(*a, Prms->GetValue(QStringLiteral("INS_")), {QStringLiteral("NZL"), QStringLiteral("PCH")});
        ShowSzv63RecordCard(g);
        if (a->isEditing())
            a->cancel();
        // The set is read again rather than closed, because this window's grid is still showing
        // it.
        Reopen();
    });
}

void TA11SZV63A_fm::aOpeExecute()
{
    if (szv63Records()->isEmpty())
        return;
    Run([this] {
        ShowSzv63RecordCard(g);
        // An edit the card left unsaved is dropped before the rereading, which must not meet a row
        // under edit.
        if (szv63Records()->isEditing())
            szv63Records()->cancel();
        Reopen();
    });
}

void TA11SZV63A_fm::aDelExecute()
{
    if (!aDel->isEnabled() || Formed || szv63Records()->isEmpty())
        return;
    Run([this] {
        if (!AskYesNo(QString(), QStringLiteral("Удалить"), QString(), 1, 0, g))
            return;
        // A removal the database turns down is told to the user here, and the window stays open
        // with its list.
        try {
            szv63Records()->remove();
        } catch (const std::exception &e) {
            SayDeleteRefusal(e);
        }
    });
}

// --- the batches ---------------------------------------------------------------------------

TA11SZV63B_fm::TA11SZV63B_fm(QWidget *owner) : TCustom_fm(owner)
{
    setObjectName(QStringLiteral("A11SZV63B_fm"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // This window is laid out by hand: a grid over a strip with one key hint. `g` and `p2` are the
    // base members that FormShow and the frame code of the other windows fill.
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
    for (QAction **a : {&aEsc, &aEnt, &aLeft, &aRight})
        *a = NewWindowAction(this);
}

void TA11SZV63B_fm::showEvent(QShowEvent *e)
{
    RunOnce(m_shown, [this] { FormShow(); });
    TCustom_fm::showEvent(e);
}

void TA11SZV63B_fm::hideEvent(QHideEvent *e)
{
    // Closes only the batches; the employee list of the report beneath stays open.
    if (A11SZV63_dm && !e->spontaneous())
        A11SZV63_dm->qA11SZV63B->close();
    TCustom_fm::hideEvent(e);
}

void TA11SZV63B_fm::FormShow()
{
    setWindowTitle(QStringLiteral("  Пачки"));
    if (QWidget *o = parentWidget()) {
        const QRect r = o->geometry();
        // Centres a width of 425 over the owner: with the owner at left 100 and 1025 wide, the
        // left edge is 100 + 300 = 400. The height follows the owner's but not below 300.
        setGeometry(r.left() + (r.width() - 425) / 2, r.top() + 50, 425, std::max(300, r.height() - 90));
    }
    setupSzv63Grid(g);
    struct C { const char *field; const char *title; int align; int width; const char *format; };
    // The titles are narrow literals with Cyrillic letters, hence fromUtf8 when the columns are
    // added.
    static const C cols[] = {{"PCH", "Пачка", 2, 0, "# "}, {"SVE_G", "Тип", 0, 46, ""}, {"KAT_G", "Катег", 0, 46, ""},
                             {"DGV_GS", "ГПД", 0, 32, ""}, {"KZL", "Кол-во", 2, 53, "# "},
                             {"VPL_G", "Выплаты|всего", 2, 80, ""}, {"SOP_G", "Выплаты|база ОПС", 2, 80, ""}};
    for (const C &c : cols)
        AddGridColumn(g, 0, QString::fromUtf8(c.field), c.width, c.align, QString::fromUtf8(c.title),
                      QString::fromUtf8(c.format));
    g->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(g, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { pmGrid->popup(g->viewport()->mapToGlobal(pos)); });
    connect(g, &QAbstractItemView::doubleClicked, this, [this] { aEntExecute(); });
    BindAction(nullptr, QKeySequence(Qt::Key_Escape), aEsc, [this] { close(); }, nullptr, QString());
    BindAction(pmGrid, QKeySequence(Qt::Key_Return), aEnt, [this] { aEntExecute(); }, nullptr, QStringLiteral("Выбрать"));
    // The arrows are bound to empty handlers, so Left and Right do nothing in this list; it has no
    // pages to shift.
    BindAction(nullptr, QKeySequence(Qt::Key_Left), aLeft, [] {}, nullptr, QString());
    BindAction(nullptr, QKeySequence(Qt::Key_Right), aRight, [] {}, nullptr, QString());
    ::DataSet *b = A11SZV63_dm->qA11SZV63B;
    b->close();
    b->setParam(QStringLiteral("NMR_"), Prms->GetValue(QStringLiteral("NMR_")));
    b->open();
    DataSet = b;
    DataSource->setDataSet(b);
    g->setDataSource(DataSource);
}

void TA11SZV63B_fm::aEntExecute()
{
    ::DataSet *b = A11SZV63_dm->qA11SZV63B;
    if (b->isEmpty())
        return;
    // Taken before the inner window opens, since the set is closed and opened again below and
    // loses its place.
    const QVariant nmb = b->value(QStringLiteral("NMB"));
    {
        // The report window again, now with NMB_ filled and so limited to this batch. The block
        // ends its life before the batches are read again.
        TA11SZV63_doc doc(this);
        doc.Prms->SetValue(QStringLiteral("NMR_"), b->value(QStringLiteral("NMR")));
        doc.Prms->SetValue(QStringLiteral("NMB_"), nmb);
        doc.exec();
    }
    // Reads the batches anew, as their records may have been changed inside, and returns to the
    // batch the user had chosen.
    b->close();
    b->open();
    b->locate(QStringLiteral("NMB"), nmb);
}
