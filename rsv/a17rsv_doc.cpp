/*
 * Drives the window of one report: it lists the report's sections, opens the editor registered for
 * a section code, adds and deletes tariff rows, and forms, unforms, prints and exports the report.
 * The opener puts the key into Prms as NMR_ before the window shows, and the first show binds the
 * actions and opens the shared datasets of A17RSV_dm for that key. Commands then go through
 * RunCommand, and those that change data end by rereading the list. Formed mirrors the register
 * row's STS and decides which commands are open. RegisterRsvReportWindows has to run first, since
 * it fills the table that section lines are opened from.
 */
#include "rsv/a17rsv_doc.h"
#include "rsv/rsv_text.h"

#include "core/appinfo.h"
#include "core/reportstate.h"
#include "core/mainwindow.h"
#include "core/report_rows.h"
#include "core/copy_source.h"
#include "core/requisites.h"
#include "core/taxxml.h"
#include "core/windowframe.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zr_pp.h"
#include "core/zrfuncs.h"
#include "core/zricons.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/dberror.h"
#include "platform/db/query.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/guards.h"
#include "rsv/a17rsv_bk.h"
#include "rsv/a17rsv_dm.h"
#include "rsv/a17rsv_exp.h"
#include "rsv/a17rsv_exp_class.h"
#include "rsv/a17rsv_r1_bk.h"
#include "rsv/a17rsv_r1p01_doc.h"
#include "rsv/a17rsv_r3_doc.h"
#include "rsv/a17rsv_v_dop.h"
#include "rsv/a17rsv_v_fm.h"
#include "rsv/a17rsv_v_kat.h"
#include "rsv/a17rsv_v_tar.h"
#include "rsv/arsv_dm.h"
#include "rsv/arsv_mf.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using rsvtext::S;
::DataSet *rsvRegister() { return ARSV_dm->qARSV; }
::DataSet *header() { return A17RSV_dm->qA17RSV; }
::DataSet *list() { return A17RSV_dm->qA17RSV_DOC; }
using rsvtext::text;

// What opens a section line (the cards register here as they are built).
QHash<QString, std::function<void(QWidget *over, const QVariant &nmr, const QVariant &nma)>> &SectionEditors()
{
    // A function-local static is built at the first call, so registration doesn't depend on the
    // order in which globals are initialised. It is returned by reference, so what a caller
    // inserts stays for the rest of the run.
    static QHash<QString, std::function<void(QWidget *, const QVariant &, const QVariant &)>> editors;
    return editors;
}

} // namespace

// Builds the frame, menus and bare actions but reads no data: NMR_ is set after construction, so
// whatever needs the report waits for FormShow.
TA17RSV_doc::TA17RSV_doc(QWidget *owner) : TCustom_fm(owner)
{
    setObjectName(QStringLiteral("A17RSV_doc"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    BuildWindowFrame(this, {.tools = {{"tbIns", &tbIns}, {"tbDel", &tbDel}, {"tbPrn", &tbPrn}, {"tbMnu", &tbMnu},
                                      {"tbSpr", &tbSpr}},
                            .textOnly = true,
                            .leftHints = {{"  Ent:Bs"}, {"  Ins", &lIns}, {"  Del", &lDel}, {"   ~"}, {"o-отчет"},
                                          {"   ~"}, {"s-справочники"}},
                            .rightHints = {{"  ^"}, {"p  "}}});
    SetToolButtonPicture(tbIns, 10);
    SetToolButtonPicture(tbDel, 12);
    SetToolButtonPicture(tbPrn, 0);

    pmGrid = new QMenu(this);
    pmPrn = new QMenu(this);
    pmMnu = new QMenu(this);
    pmSpr = new QMenu(this);
    for (QAction **a : {&aEsc, &aEnt, &aIns, &aDel, &aPrn, &aMnu, &aSpr})
        *a = NewWindowAction(this);
    miPrn = pmPrn->addAction(QStringLiteral("Форма РСВ"));
    miForm = pmMnu->addAction(QStringLiteral("Сформировать"));
    miExp = pmMnu->addAction(QStringLiteral("Выгрузить  [*.xml ]"));
    connect(miPrn, &QAction::triggered, this, [this] { PrintExecute(); });
    connect(miForm, &QAction::triggered, this, [this] { FormExecute(); });
    connect(miExp, &QAction::triggered, this, [this] { ExportExecute(); });
    // The tags run 1, 2, 3 in the order of the captions. ReferenceExecute uses the tag both to
    // pick the reference and as the menu position to return to, so a new caption must keep the two
    // in step. Each lambda captures its own itemTag, because tag goes on changing.
    int tag = 0;
    for (const char *t : {"Тарифы", "ДопТарифы", "Категории"}) {
        QAction *mi = pmSpr->addAction(QString::fromUtf8(t));
        const int itemTag = ++tag;
        connect(mi, &QAction::triggered, this, [this, itemTag] { ReferenceExecute(itemTag); });
    }
    tbPrn->setMenu(pmPrn);
    tbMnu->setMenu(pmMnu);
    tbSpr->setMenu(pmSpr);
}

TA17RSV_doc::~TA17RSV_doc() = default;

QList<QAction *> TA17RSV_doc::Actions() const
{
    // These are the actions RunCommand hands over for disabling. The menu items miPrn, miForm and
    // miExp are not among them; UpdateState sets the first and the last from Formed.
    return {aEsc, aEnt, aIns, aDel, aPrn, aMnu, aSpr};
}

qint64 TA17RSV_doc::Nmr() const
{
    return Prms->GetValue(S("NMR_")).toLongLong();
}

void TA17RSV_doc::showEvent(QShowEvent *event)
{
    // A window gets a show event each time it is shown again, and a second FormShow would bind the
    // keys and connect the grid twice.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
    TCustom_fm::showEvent(event);
}

void TA17RSV_doc::FormShow()
{
    // The register must already stand on this report's row: Formed, the caption and the accepted
    // mark are all read from its current record, not looked up by NMR_.
    Formed = text(rsvRegister(), "STS") == S("*");
    if (IMainWindow *main = MainWindow()) {
        const QRect m = main->ClientGeometry();
        // Fits the window inside the main window's client area, below its top. A client area of
        // 1000 by 700 at (0, 0) gives a window at (2, 50), 995 wide and 610 high.
        setGeometry(m.left() + 2, m.top() + 50, m.width() - 5, m.height() - 90);
    }
    g->setTabKeyNavigation(false);
    SetUpSectionGrid(g, QStringLiteral("  Раздел"), 1, pmGrid, aEnt, [this] { aEntExecute(); });
    // Makes a handler that works out the toolbar's screen position when the key is pressed, so the
    // menu drops in the right place after the window has been moved.
    auto dropDown = [this](QToolButton *b) {
        return [this, b] { DropDownToolButton(mapToGlobal(QPoint(0, 0)) + p1->pos() + tb1->pos(), b); };
    };
    BindAction(nullptr, QKeySequence(Qt::Key_Escape), aEsc, [this] { close(); }, nullptr, QString());
    BindAction(pmGrid, QKeySequence(Qt::Key_Return), aEnt, [this] { aEntExecute(); }, nullptr, QStringLiteral("Выбрать"));
    BindAction(pmGrid, QKeySequence(Qt::Key_Insert), aIns, [this] { aInsExecute(); }, tbIns, QStringLiteral("Создать"));
    BindAction(pmGrid, QKeySequence(Qt::Key_Delete), aDel, [this] { aDelExecute(); }, tbDel, QStringLiteral("Удалить"));
    BindAction(pmGrid, QKeySequence(Qt::CTRL | Qt::Key_P), aPrn, dropDown(tbPrn), nullptr, QStringLiteral("Печать"));
    BindAction(pmGrid, QKeySequence(Qt::ALT | Qt::Key_O), aMnu, dropDown(tbMnu), nullptr, QStringLiteral("Отчет"));
    BindAction(pmGrid, QKeySequence(Qt::ALT | Qt::Key_S), aSpr, dropDown(tbSpr), nullptr,
               QStringLiteral("Справочники"));
    // setShortcuts replaces the single key given to BindAction, so it has to come after that call
    // and has to repeat Return. Key_Enter is the keypad's key, and Backspace is the "Bs" of the
    // hint line.
    aEnt->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter), QKeySequence(Qt::Key_Backspace)});
    for (auto [b, a] : {std::pair{tbPrn, aPrn}, std::pair{tbMnu, aMnu}, std::pair{tbSpr, aSpr}}) {
        b->setText(a->text());
        b->setPopupMode(QToolButton::InstantPopup);
    }
    UpdateState();

    // The datasets belong to the data module and outlive this window, so they may still hold
    // another report's rows. Each is closed before it gets the new key and is opened again.
    for (::DataSet *ds : {A17RSV_dm->qA17RSVA, header(), list()}) {
        ds->close();
        ds->setParam(S("NMR_"), Nmr());
        ds->open();
    }
    DataSet = list();
    DataSource->setDataSet(list());
    g->setDataSource(DataSource);
    if (!list()->isEmpty())
        g->selectRow(list()->recNo());
    // The key and the state go in as functions, not values, because Formed changes while the
    // window is open.
    requisites::PapersOfReport(this, Copies(), [this] { return qint64(Nmr()); }, [this] { return Formed; });
    // An unformed report is not compared here: FormExecute compares it with the card when the user
    // asks to form it.
    if (Formed)
        requisites::SayDifferences(zr_dm->db, Copies(), Nmr(), this);
}

void TA17RSV_doc::hideEvent(QHideEvent *event)
{
    // A spontaneous hide comes from the window system, as when the window is minimised, and the
    // list must survive it. The data module is tested for null in case it has gone before the
    // window. The title dataset is left open.
    if (A17RSV_dm && !event->spontaneous()) {
        list()->close();
        A17RSV_dm->qA17RSVA->close();
    }
    TCustom_fm::hideEvent(event);
}

// Turns Formed into what the window allows. A formed report locks adding and deleting and opens
// printing and export; an unformed one does the reverse. The same menu item serves both directions
// and changes its text, so this has to be called after whatever may change Formed.
void TA17RSV_doc::UpdateState()
{
    QString caption = QStringLiteral("  ") + text(rsvRegister(), "DAT_G") + QStringLiteral("  ") + text(rsvRegister(), "PER_G");
    if (text(rsvRegister(), "STR") == S("*"))
        caption += QStringLiteral("  [Принято]");
    setWindowTitle(caption);
    if (Formed) {
        LockAction(aIns, lIns);
        LockAction(aDel, lDel);
    } else {
        UnlockAction(aIns, lIns);
        UnlockAction(aDel, lDel);
    }
    miPrn->setEnabled(Formed);
    miExp->setEnabled(Formed);
    miForm->setText(Formed ? QStringLiteral("Расформировать") : QStringLiteral("Сформировать"));
}

// The common path of the commands: drops the grid's selection, then runs the command with
// Actions() disabled. The selection model is tested because a view has none until it gets a model.
void TA17RSV_doc::RunCommand(const std::function<void()> &command)
{
    if (g->selectionModel())
        g->selectionModel()->clearSelection();
    RunWithActionsDisabled(this, Actions(), p2, command);
}

void TA17RSV_doc::Reread()
{
    ::DataSet *l = list();
    // The line is found again by RAZ and NMA together, since RAZ alone would not tell two 1P01
    // lines of different tariffs apart. A title row being edited is not refreshed, which would
    // lose the typed values. The tariff rows are reopened because aDelExecute counts them.
    reportrows::RereadListOnLine(l, S("RAZ;NMA"), [this] {
        if (header()->isActive() && !header()->isEditing())
            header()->refresh();
        A17RSV_dm->qA17RSVA->reopen();
    });
    // NoUpdate moves the current cell without selecting it, so the selection RunCommand cleared
    // stays cleared.
    if (!l->isEmpty())
        g->selectionModel()->setCurrentIndex(g->model()->index(l->recNo(), 0), QItemSelectionModel::NoUpdate);
}

void TA17RSV_doc::aEntExecute()
{
    if (list()->isEmpty())
        return;
    RunCommand([this] {
        const QString raz = text(list(), "RAZ");
        // A code with no entry yields an empty function, which tests false: nothing opens and the
        // list is just reread. Both keys are passed, and each editor takes the one it needs.
        if (auto editor = SectionEditors().value(raz))
            editor(g, list()->value(S("NMR")), list()->value(S("NMA")));
        Reread();
    });
}

// Adds a tariff row with one row in each of its three subsection tables, and returns the new NMA.
// All four inserts share one transaction, so a tariff refused as a duplicate leaves nothing
// behind.
qint64 TA17RSV_doc::AddTariff(qint64 nmr, const QString &tar)
{
    Database &db = zr_dm->db;
    const qint64 nma = zr_dm->NextId();
    WriteScope w(db);
    db.execute(S("insert into A17RSVA (NMA, NMR, TAR) values (:NMA, :NMR, :TAR)"),
               {{S("NMA"), nma}, {S("NMR"), nmr}, {S("TAR"), tar}});
    // Each table names its key column differently, so the statement is put together from these
    // literals; the values themselves are bound as parameters.
    for (auto [table, key] : {std::pair{"A17RSVA1", "NM1"}, std::pair{"A17RSVA2", "NM2"}, std::pair{"A17RSVA3", "NM3"}})
        db.execute(S("insert into ") + QLatin1String(table) + S(" (") + QLatin1String(key) + S(", NMA) values (:K, :NMA)"),
                   {{S("K"), zr_dm->NextId()}, {S("NMA"), nma}});
    w.commit();
    return nma;
}

void TA17RSV_doc::aInsExecute()
{
    if (!aIns->isEnabled())
        return;
    RunCommand([this] {
        const std::unique_ptr<TA17RSV_V_TAR> chosen = TA17RSV_V_TAR_fm::Choose(this, ARSV_dm->Year(), QString());
        if (chosen) {
            try {
                AddTariff(Nmr(), chosen->TAR);
            } catch (const DbError &e) {
                // A breach of UNQ$A17RSVA means the report already has this tariff, which is told
                // to the user as a repeat. Any other database error is passed on.
                if (!IsDuplicateOf(e, S("UNQ$A17RSVA")))
                    throw;
                PlayTone(400, 200, 20);
                ShowInfo(QString(), QStringLiteral("= Повтор ="), QStringLiteral("Тариф"), this);
            }
        }
        Reread();
    });
}

void TA17RSV_doc::aDelExecute()
{
    // Deletes a tariff row from its 1P01 line; other section lines are ignored. With fewer than
    // two tariff rows nothing happens, so the last one can't be deleted here.
    if (!aDel->isEnabled() || list()->isEmpty() || text(list(), "RAZ") != S("1P01")
        || A17RSV_dm->qA17RSVA->recordCount() < 2)
        return;
    RunCommand([this] {
        if (!AskYesNo(QString(), QStringLiteral("Удалить"), QString(), 1, 0, g))
            return;
        zr_dm->db.execute(S("delete from A17RSVA where NMA = :NMA"), {{S("NMA"), list()->value(S("NMA"))}});
        Reread();
    });
}

// Forms the report, or returns the reasons it can't be formed; an empty result means it is done.
// The checks, the persons' copies and the formed mark share one transaction, and each return
// before the commit leaves the report as it was.
TRefusals TA17RSV_doc::Form(qint64 nmr)
{
    Database &db = zr_dm->db;
    WriteScope w(db);
    // The report is checked as forming would write it (the persons' identity as the
    // employee book has it now, their numbers in the list's order, by name), so a
    // refused report writes nothing. Then identity and numbers in one statement.
    const RsvFileData data = TA17RSV_exp_class::Load(nmr, TA17RSV_exp_class::Persons::AsFormed);
    TRefusals problems = TA17RSV_exp_class::Problems(data);
    if (!problems.isEmpty())
        return problems;   // rolled back with the scope
    const requisites::Declaration declared = Copies();
    // NPP numbers the persons in this order. R.NM3 comes last so that persons with the same names
    // still get a definite order.
    requisites::TakeCopies(db, declared.persons.first(), nmr, requisites::CopyRows::All,
                           {.column = S("NPP"), .order = S("P.FM, P.IM, P.OT, R.NM3")});
    // Another session may have changed an employee or the list since it was read:
    // what was written is then checked as stored.
    if (!TA17RSV_exp_class::StoredAsLoaded(data)) {
        // Load without AsFormed reads the persons as just written, inside the same open
        // transaction, so a refusal here undoes the copies and numbers too.
        problems = TA17RSV_exp_class::Problems(TA17RSV_exp_class::Load(nmr));
        if (!problems.isEmpty())
            return problems;
    }
    const bool ul = data.text("LIC") == S("ul");
    // The mark and the three parts of the file name are written by one statement, so a report
    // formed here has its name as well. The GUID is new each time, so forming a report again gives
    // it another file name.
    db.execute(S("update ARSV set FNM1 = :F1, FNM2 = :F2, FNM3 = :F3, STS = '*' where NMR = :NMR"),
               {{S("NMR"), nmr}, {S("F1"), S("NO_RASCHSV")},
                {S("F2"), TaxFileMiddle(data.text("IFNS1"), data.text("IFNS2"), data.text("INN"), data.text("KPP"), ul,
                                        data.dat)},
                {S("F3"), NewTaxFileGuid()}});
    w.commit();
    return problems;
}

const requisites::CopiedFields &TA17RSV_doc::CopiedFields()
{
    // Built once, at the first call. All the columns are in A17RSV except OKTMO, which is kept in
    // the register table ARSV; FormingProblems has to treat it apart for the same reason.
    static const requisites::CopiedFields copied = [] {
        requisites::CopiedFields c{.table = S("A17RSV")};
        for (const char *f : {"LIC", "ORG", "FML", "IML", "OTL", "INN", "KPP", "OKVED2", "TLF", "OTV", "FMO", "IMO", "OTO"})
            c.fields.append({.column = QLatin1String(f)});
        c.fields.append({.column = S("OKTMO"), .table = S("ARSV")});
        return c;
    }();
    return copied;
}

requisites::Declaration TA17RSV_doc::Copies()
{
    // Section 3's persons are written anew from the employee book by each forming; a
    // formed report keeps them as formed, which its windows, paper and file show.
    requisites::CopiedPersons persons{.table = S("A17RSVR3"), .renewedByForming = true};
    for (const QString &c : TA17RSV_dm::IdentityColumns())
        persons.fields.append({.column = c});
    // Form takes persons.first(), so the Section 3 persons must stay the first entry if another is
    // added.
    return {.name = QStringLiteral("РСВ"), .organisation = CopiedFields(), .persons = {persons}};
}

namespace {
const requisites::Declared rsvDeclared(&TA17RSV_doc::Copies);
}

// Answers what forming would refuse if the given organisation details were in the report, and
// writes nothing. The report is loaded the way Form checks it, then the values are laid over the
// loaded data: OKTMO into its own field, the others over the title columns of the same name.
TRefusals TA17RSV_doc::FormingProblems(qint64 nmr, const QVariantHash &copies)
{
    RsvFileData data = TA17RSV_exp_class::Load(nmr, TA17RSV_exp_class::Persons::AsFormed);
    for (auto it = copies.begin(); it != copies.end(); ++it) {
        if (it.key() == S("OKTMO"))
            data.oktmo = it.value().toString();
        else
            data.header.insert(it.key(), it.value());
    }
    return TA17RSV_exp_class::Problems(data);
}

// Takes the formed mark off. An accepted report gives false and is left alone; STR is read from
// the database because the window's register row may be out of date.
bool TA17RSV_doc::Unform(qint64 nmr)
{
    Database &db = zr_dm->db;
    if (db.selectValue(S("select STR from ARSV where NMR = :NMR"), {{S("NMR"), nmr}}).toString().trimmed() == S("*"))
        return false;
    WriteScope w(db);
    const QVariantMap key = {{S("NMR"), nmr}};
    // Clears the numbers Form gave out. The identity columns and the file name parts keep their
    // values until the next forming writes them anew.
    db.execute(S("update A17RSVR3 set NPP = null where NMR = :NMR"), key);
    db.execute(S("update A17RSV set ST1 = 0 where NMR = :NMR"), key);
    db.execute(S("update ARSV set STS = '' where NMR = :NMR"), key);
    w.commit();
    return true;
}

// Forms an unformed report or unforms a formed one, as Formed says. Each way first compares the
// state with the database, asks the user, compares again and then writes. A refusal or a "no"
// leaves the command early, but UpdateState and the return to the menu still follow.
void TA17RSV_doc::FormExecute()
{
    RunCommand([this] {
        // The state the database holds, not the window's copy of it.
        if (!reportstate::Unchanged(*rsvRegister(), &Formed))
            return;
        if (!Formed) {
            // The checks load the report from the database, so title values still being typed have
            // to be posted first.
            if (header()->isEditing())
                header()->post();
            // The report's copies of the organisation's details compared with the
            // card (taken by one question), then what the file would refuse.
            const TRefusals refused = requisites::CompareAndCheck(
                zr_dm->db, Copies(), Nmr(), [this](const QVariantHash &copies) { return FormingProblems(Nmr(), copies); },
                this);
            // The comparison may have put the card's details into the stored title row, so the row
            // is reread even when the report is then refused.
            header()->refresh();
            if (!refused.isEmpty()) {
                ShowRefusals(QStringLiteral("Отчет не сформирован: данные не пройдут проверку ИФНС"), refused, this);
                return;
            }
            if (!AskYesNo(QString(), QStringLiteral("Сформировать отчет"), QString(), 1, 0, this))
                return;
            // The question may have stood open for long while another session changed the report,
            // so the state is compared once more just before writing.
            if (!reportstate::Unchanged(*rsvRegister(), &Formed))
                return;
            TRefusals problems;
            {
                // The inner block ends the wait cursor before the refusals are shown.
                WaitCursorScope wait;
                problems = Form(Nmr());
            }
            if (!problems.isEmpty()) {
                ShowRefusals(QStringLiteral("Отчет не сформирован: данные не пройдут проверку ИФНС"), problems, this);
                return;
            }
            Formed = true;
        } else {
            if (text(rsvRegister(), "STR") == S("*")) {
                ShowInfo(QString(), QStringLiteral("= Запрет ="), QStringLiteral("Принято в ИФНС"), g);
                return;
            }
            if (!AskYesNo(QString(), QStringLiteral("Расформировать отчет"), QString(), 1, 0, g))
                return;
            if (!reportstate::Unchanged(*rsvRegister(), &Formed))
                return;
            WaitCursorScope wait;
            if (!Unform(Nmr()))
                return;
            Formed = false;
        }
        // Brings the new STS and file name parts into the window's register row; PrintFileName
        // reads FNM3 from there.
        rsvRegister()->refresh();
        Reread();
    });
    UpdateState();
    // The keyboard user stays in the menu he came from, on the item used.
    reportrows::ReopenWindowMenu(Qt::Key_Alt, Qt::Key_O, 1);
}

// Needs the title dataset open and the register on this report's row. The middle part is computed
// again from the title, not read from FNM2, and FNM3 is the GUID stored at forming.
QString TA17RSV_doc::PrintFileName()
{
    ::DataSet *h = header();
    const bool ul = text(h, "LIC") == S("ul");
    return S("NO_RASCHSV_")
           + TaxFileMiddle(text(h, "IFNS1"), text(h, "IFNS2"), text(h, "INN"), text(h, "KPP"), ul,
                           rsvRegister()->value(S("DAT")).toDate())
           + S("__") + text(rsvRegister(), "FNM3");
}

void TA17RSV_doc::PrintForm()
{
    const QString name = PrintFileName();
    // The program's own temp folder, whatever the current folder is.
    const QString folder = Tzr_dm::TempDir();
    QDir().mkpath(folder);
    const QString path = QDir(folder).absoluteFilePath(name + S(".xml"));
    // Set before the file is written, so the file is removed even when writing or printing throws.
    ScopeExit removeFile([path] { QFile::remove(path); });
    // The file keeps the print name; the form shows the name the export writes.
    TA17RSV_exp_class writer(folder, name, TA17RSV_exp_class::Load(Nmr()));
    writer.SetFileId(RsvExportFileName());
    writer.WriteFile();
    // The sheets of attached documents typed on the title card: the format has no
    // place for them, the printed title page has.
    const int sheets = header()->value(S("ST2")).toInt();
    // The number of sheets is padded to three digits: 7 gives "007", and 1234 stays as it is
    // because the width is a minimum. Zero or less gives an empty text.
    Tzr_pp::PrintTaxFile(path,
                         {{QStringLiteral("ЛистовПриложения"), sheets > 0 ? S("%1").arg(sheets, 3, 10, QLatin1Char('0')) : QString()}},
                         this);
}

void TA17RSV_doc::PrintExecute()
{
    if (!Formed)
        return;
    // A failing print leaves the menu closed: its error is what the user sees.
    bool printed = false;
    // The flag is captured by reference and set after PrintForm returns, so an exception on the
    // way leaves it false.
    RunCommand([this, &printed] {
        PrintForm();
        printed = true;
    });
    if (printed)
        reportrows::ReopenWindowMenu(Qt::Key_Control, Qt::Key_P, 1);
}

void TA17RSV_doc::ExportExecute()
{
    if (!Formed)
        return;
    RunCommand([this] {
        // The state the database holds, not the window's copy of it.
        if (!reportstate::Unchanged(*rsvRegister(), &Formed) || list()->isEmpty())
            return;
        // Differences from the organisation's card are told but don't stop the export: a formed
        // report goes out with the details it was formed with.
        requisites::SayDifferences(zr_dm->db, Copies(), Nmr(), this);
        ShowRsvExport(g);
    });
    UpdateState();
    // 2 is the export item's place in pmMnu; FormExecute returns to item 1 of the same menu.
    reportrows::ReopenWindowMenu(Qt::Key_Alt, Qt::Key_O, 2);
}

// Opens a reference for looking through: the choosers are the ones used for picking a value, but
// what they return is dropped. The additional tariffs, tag 2, are not chosen by year.
void TA17RSV_doc::ReferenceExecute(int tag)
{
    RunCommand([this, tag] {
        const QString year = ARSV_dm->Year();
        if (tag == 1)
            TA17RSV_V_TAR_fm::Choose(this, year, QString());
        else if (tag == 2)
            TA17RSV_V_DOP_fm::Choose(this, QString());
        else
            TA17RSV_V_KAT_fm::Choose(this, year, QString());
    });
    reportrows::ReopenWindowMenu(Qt::Key_Alt, Qt::Key_S, tag);
}

// Gives a grid its two section columns, its popup menu and opening by double click.
// columns().last() means the column just added, so each setting has to stay directly after its
// AddGridColumn.
void SetUpSectionGrid(DBGrid *g, const QString &title, int tariffAlign, QMenu *menu, QAction *enter,
                      const std::function<void()> &open)
{
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The title of a line without figures in grey.
    g->setRowColor([g](int row) {
        return g->rowValue(row, S("TAR_S")).toString() == S("*") ? QColor() : QColor(Qt::gray);
    });
    g->columns().clear();
    AddGridColumn(g, 0, S("RAZ_G"), 0, 0, title, QString());
    g->columns().last().titleAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    AddGridColumn(g, 0, S("TAR_G"), 65, tariffAlign, QStringLiteral("Тариф"), QString());
    // Keeps the tariff column out of the row colouring, so it isn't greyed with the title.
    g->columns().last().rowColored = false;
    PopUpOnGrid(g, menu);
    // The action is the connection's context, so the connection ends with the action the lambda
    // uses. A double click obeys its enabled state just as the key does.
    QObject::connect(g, &QAbstractItemView::doubleClicked, enter, [enter, open] {
        if (enter->isEnabled())
            open();
    });
}

void RegisterRsvReportWindows()
{
    // The key is set between construction and exec because FormShow reads it when the window first
    // shows.
    RsvWindows().OpenReport = [](QWidget *owner, const QVariant &nmr) {
        TA17RSV_doc doc(owner);
        doc.Prms->SetValue(QStringLiteral("NMR_"), nmr);
        doc.exec();
    };
    SectionEditors().insert(QStringLiteral("3"), [](QWidget *over, const QVariant &nmr, const QVariant &) {
        TA17RSV_R3_doc doc(over->window());
        doc.Prms->SetValue(QStringLiteral("NMR_"), nmr);
        doc.exec();
    });
    SectionEditors().insert(QStringLiteral("1P01"), [](QWidget *over, const QVariant &, const QVariant &nma) {
        ShowRsvAppendix1(over->window(), nma);
    });
    // The lambda keeps the bare pointer raz. That holds because it points to a string literal,
    // which lasts as long as the program. Neither key is passed to these cards; they get just the
    // section code.
    for (const char *raz : {"1", "1P02", "1P03", "1P05", "1P06", "1P07"})
        SectionEditors().insert(QLatin1String(raz), [raz](QWidget *over, const QVariant &, const QVariant &) {
            ShowRsvSectionCard(QLatin1String(raz), over);
        });
    RsvWindows().ShowCard = [](QWidget *over, TPrms *bag) { ShowRsvCard(over, bag); };
}
