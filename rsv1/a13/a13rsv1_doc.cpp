/*
 * Runs the window of one report: it lists the sections, opens the editor of the chosen one, adds
 * and deletes tariffs, and forms, unforms, prints and exports the report. The window knows its
 * form only through the Rsv1ReportWindowForm it is given, whose functions ReportWindowForm binds
 * to a FormYear and its data module. Showing the window takes Formed from the register row and
 * opens the datasets; hiding it closes them. Commands go through Run, and those that may change
 * rows end in Reread. Formed locks adding and deleting tariffs, allows printing and export, and is
 * compared with the database before the state is changed or a file is written.
 */
#include "rsv1/a13/a13rsv1_doc.h"

#include "core/reportstate.h"
#include "core/mainwindow.h"
#include "core/packnumbers.h"
#include "core/windowframe.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zrforms.h"
#include "core/zrfuncs.h"
#include "core/zricons.h"
#include "personified/field_values.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/guards.h"
#include "rsv1/a13/a13rsv1_bk.h"
#include "rsv1/a13/a13rsv1_dm.h"
#include "rsv1/a13/a13rsv1_exp.h"
#include "rsv1/a13/a13rsv1_year.h"
#include "rsv1/a12/a12rsv1_year.h"
#include "rsv1/a14/a14rsv1_sections.h"
#include "rsv1/arsv1_dm.h"
#include "rsv1/arsv1_pch.h"
#include "rsv1/rsv1_copies.h"
#include "rsv1/rsv1_forms.h"

#include <QAction>
#include <QHash>
#include <QHideEvent>
#include <QLabel>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <map>
#include <stdexcept>

void rsv1::a13::FormReport(qint64 nmr, int pch1, int pages)
{
    FormReport(Year2013(), nmr, pch1, pages);
}

void rsv1::a13::UnformReport(qint64 nmr)
{
    UnformReport(Year2013(), nmr);
}

void rsv1::a13::FormReport(const FormYear &year, qint64 nmr, int pch1, int pages)
{
    // Zero in ST1 is what UnformReport writes, so a report must not be formed with it. Checked
    // before the scope opens, so a refusal touches nothing.
    if (pages <= 0)
        throw std::runtime_error("no pages");
    // The page count, the state and the pack number are saved together. Leaving by an exception
    // before commit undoes all three, which the window relies on when the number is refused.
    WriteScope scope(zr_dm->db);
    zr_dm->db.execute(QStringLiteral("update %1 set ST1 = :ST1 where NMR = :NMR").arg(year.table()),
                 {{QStringLiteral("ST1"), pages}, {QStringLiteral("NMR"), nmr}});
    zr_dm->db.execute(QStringLiteral("update ARSV1 set STS = '*', PCH = :PCH where NMR = :NMR"),
                 {{QStringLiteral("PCH"), pch1}, {QStringLiteral("NMR"), nmr}});
    packnumbers::Claim(zr_dm->db, nmr, QStringLiteral("Пачка №"));
    scope.commit();
}

void rsv1::a13::UnformReport(const FormYear &year, qint64 nmr)
{
    WriteScope scope(zr_dm->db);
    // The reverse of forming, also in one transaction: the pages go back to 0 and the state is
    // cleared. PCH is not touched and keeps its last value.
    zr_dm->db.execute(QStringLiteral("update %1 set ST1 = 0 where NMR = :NMR").arg(year.table()), {{QStringLiteral("NMR"), nmr}});
    zr_dm->db.execute(QStringLiteral("update ARSV1 set STS = '' where NMR = :NMR"),
                 {{QStringLiteral("NMR"), nmr}});
    scope.commit();
}

std::function<int(QWidget *, bool)> &TA13RSV1_doc::Printer(int year)
{
    // By year in a map: a form's window keeps the address of its year's entry.
    static std::map<int, std::function<int(QWidget *, bool)>> p;
    // A year seen for the first time gets an empty function, so callers test it before the call.
    // Entries of a std::map do not move when others are added, which an address kept for long
    // depends on; a QHash or a vector would break that.
    return p[year];
}

std::function<void(QWidget *)> &TA13RSV1_doc::Exporter(int year)
{
    static std::map<int, std::function<void(QWidget *)>> e;
    return e[year];
}

namespace {

// What a 2012 or 2013 report copies: the organisation's values, and the employees' names
// in its person lists.
requisites::Declaration copiesOfForm13(const rsv1::a13::FormYear &year)
{
    return {.name = QStringLiteral("РСВ-1 %1").arg(year.year),
            .organisation = rsv1::OrganisationCopies(year.table(), rsv1::a13::OrganisationFields()),
            .persons = {rsv1::PersonCopies(year.table(QStringLiteral("B"))),
                        rsv1::PersonCopies(year.table(QStringLiteral("E")))}};
}

requisites::Declaration Copies2012() { return copiesOfForm13(rsv1::a12::Year2012()); }
requisites::Declaration Copies2013() { return copiesOfForm13(rsv1::a13::Year2013()); }

// Nothing reads these two objects; they are there for what their constructors do with the
// functions. Another year needs its own function and object.
const requisites::Declared rsv1Copies2012Declared(&Copies2012);
const requisites::Declared rsv1Copies2013Declared(&Copies2013);

}

// The functions ask year.dm() each time they are called, so the description can be made before the
// data module exists. They hold the year by reference, so it has to outlive the windows.
Rsv1ReportWindowForm rsv1::a13::ReportWindowForm(const FormYear &year)
{
    return {
        .objectName = year.prefix + QStringLiteral("_doc"),
        .form = year.year,
        .tariffRaz = year.tariffRaz,
        .tariffColumn = QStringLiteral("TAR_G"),
        .list = [&year] { return year.dm()->qA13RSV1_DOC; },
        .report = [&year] { return year.dm()->qA13RSV1; },
        .tariffs = [&year] { return year.dm()->qA13RSV1A; },
        .open = [&year](const QVariant &nmr) {
            TA13RSV1_dm *d = year.dm();
            // The report row is appended because ChildDataSets leaves it out. It is opened after
            // the sets in the list, and its own hook then drops the cached rows, so its totals are
            // calculated from what the database holds now.
            QList<::DataSet *> sets = d->ChildDataSets();
            sets << d->qA13RSV1;
            for (::DataSet *ds : sets) {
                ds->close();
                if (ds == d->qA13RSV1BA && ds)
                    continue;   // follows the current 3.1 person
                ds->setParam(QStringLiteral("NMR_"), nmr);
                // Reset at each opening, so that a REP_ set during earlier work does not narrow
                // the entries of this report.
                if (ds == d->qA13RSV1F)
                    ds->setParam(QStringLiteral("REP_"), QString());
                ds->open();
            }
            // Opened only now, when its master has been opened and has a current person. In the
            // loop it would come too early, since the list puts it before qA13RSV1B.
            if (d->qA13RSV1BA)
                d->qA13RSV1BA->open();
        },
        .close = [&year] {
            TA13RSV1_dm *d = year.dm();
            // The window may close after the module has gone, so a missing one is accepted here,
            // while opening needs it.
            if (!d)
                return;
            d->qA13RSV1_DOC->close();
            d->qA13RSV1->close();
            for (::DataSet *ds : d->ChildDataSets())
                ds->close();
        },
        .forgetRows = [&year] { year.dm()->ForgetReportRows(); },
        // Tariff lines always hold their tariff.
        .grey = [&year](DBGrid *g, int row) {
            // With the tariff RAZ the row is never grey; another section is grey until its mark is
            // "*", so a blank mark or any other text leaves it grey.
            return g->rowValue(row, QStringLiteral("RAZ")).toString() != year.tariffRaz &&
                   g->rowValue(row, QStringLiteral("TAR_G")).toString() != QLatin1String("*");
        },
        .countTariffs = QStringLiteral("select count(*) from %1 where NMR = :NMR").arg(year.table(QStringLiteral("A"))),
        .newTariffValues = {},
        .declared = [&year] { return copiesOfForm13(year); },
        .formingProblems = [&year](qint64 nmr, const QVariantHash &copies) {
            return rsv1::a13xml::FormingProblems13(zr_dm->db, nmr, year, copies);
        },
        .formReport = [&year](qint64 nmr, int pch1, int pages) { FormReport(year, nmr, pch1, pages); },
        .unformReport = [&year](qint64 nmr) { UnformReport(year, nmr); },
        .printer = &TA13RSV1_doc::Printer(year.year),
        .exporter = &TA13RSV1_doc::Exporter(year.year),
    };
}

TA13RSV1_doc::TA13RSV1_doc(QWidget *owner) : TA13RSV1_doc(rsv1::a13::Year2013(), owner) {}

TA13RSV1_doc::TA13RSV1_doc(const rsv1::a13::FormYear &year, QWidget *owner)
    : TA13RSV1_doc(rsv1::a13::ReportWindowForm(year), owner)
{
}

// The description is copied into the window. Only the frame, the menus and the bare actions are
// made here; keys, handlers and columns are bound in FormShow, and no dataset is touched before
// the window is shown.
TA13RSV1_doc::TA13RSV1_doc(const Rsv1ReportWindowForm &form, QWidget *owner) : TCustom_fm(owner), m_form(form)
{
    setObjectName(form.objectName);
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    // Fills the button and label pointers it is given, so it has to come before the menus are
    // attached to the buttons below.
    BuildWindowFrame(this, {.tools = {{"tbIns", &tbIns, ilEnableZR::Create}, {"tbDel", &tbDel, ilEnableZR::Delete},
                                      {"tbPrn", &tbPrn, ilEnableZR::Print}, {"tbMnu", &tbMnu},
                                      {"tbSpr", &tbSpr}},
                            .footer = WindowFrameSpec::NoFooter,
                            .leftHints = {{"  Ent", &lEnt}, {"  Ins", &lIns}, {" Del", &lDel}, {"   ~"}, {"o-отчет"},
                                          {"   ~"}, {"s-справочники"}},
                            .rightHints = {{"  ^"}, {"p  "}}});
    pmGrid = new QMenu(this);
    pmPrn = new QMenu(this);
    pmMnu = new QMenu(this);
    pmSpr = new QMenu(this);
    // The actions are created ahead of the connections, since the double-click handler below reads
    // aEnt.
    for (QAction **a : {&aEsc, &aEnt, &aIns, &aDel, &aPrn, &aMnu, &aSpr})
        *a = NewWindowAction(this);
    miReport = pmPrn->addAction(QStringLiteral("Форма РСВ-1 ПФР"));
    miForm = pmMnu->addAction(QStringLiteral("Сформировать"));
    miExport = pmMnu->addAction(QStringLiteral("Выгрузить  [*.xml ]"));
    connect(miReport, &QAction::triggered, this, [this] { PrintForm(); });
    connect(miForm, &QAction::triggered, this, [this] { FormReport(); });
    connect(miExport, &QAction::triggered, this, [this] { ExportReport(); });
    tbPrn->setMenu(pmPrn);
    tbMnu->setMenu(pmMnu);
    tbSpr->setMenu(pmSpr);
    g->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scrolling view Qt gives this position in the coordinates of the viewport, so the
    // viewport does the mapping; mapping by the grid would shift the menu by the frame and header.
    connect(g, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { pmGrid->popup(g->viewport()->mapToGlobal(pos)); });
    // A double click does not pass through the action, so its state is tested here. Otherwise a
    // second editor could be started while a command has the actions disabled.
    connect(g, &QAbstractItemView::doubleClicked, this, [this] {
        if (aEnt->isEnabled())
            aEntExecute();
    });
}

TA13RSV1_doc::~TA13RSV1_doc()
{
    // Covers a window destroyed without a closing hide event. Another window that has become
    // current since is left in place.
    if (rsv1::CurrentReportWindow() == this)
        rsv1::SetCurrentReportWindow(nullptr);
}

QList<QAction *> TA13RSV1_doc::Actions() const
{
    return {aEsc, aEnt, aIns, aDel, aPrn, aMnu, aSpr};
}

// Set by whoever opens the window, before it is shown: FormShow opens everything by this number.
QVariant TA13RSV1_doc::Nmr() const { return Prms->GetValue(QStringLiteral("NMR_")); }

::DataSet *TA13RSV1_doc::List() const { return m_form.list(); }

void TA13RSV1_doc::showEvent(QShowEvent *e)
{
    // Runs once per opening: a window restored after being minimised gets a show event too, and
    // must not reopen the datasets and lose the current line.
    if (!m_shown) {
        m_shown = true;
        rsv1::SetCurrentReportWindow(this);
        FormShow();
    }
    TCustom_fm::showEvent(e);
}

void TA13RSV1_doc::hideEvent(QHideEvent *e)
{
    // A spontaneous hide comes from the window system, as when minimising, and leaves the datasets
    // open. Only a hide by the program counts as closing.
    if (m_shown && !e->spontaneous()) {
        m_shown = false;
        FormClose();
        if (rsv1::CurrentReportWindow() == this)
            rsv1::SetCurrentReportWindow(nullptr);
    }
    TCustom_fm::hideEvent(e);
}

void TA13RSV1_doc::FormShow()
{
    // Holds back RefreshState until the actions are bound. The matching decrement stands before
    // the first real call, which would otherwise return at once.
    ++m_guard;
    // STS is the mark written by FormReport and cleared by UnformReport.
    Formed = fieldvalues::valueText(Rsv1Register(), "STS") == QLatin1String("*");
    if (IMainWindow *main = MainWindow()) {
        const QRect m = main->ClientGeometry();
        // Laid over the main window below its top part: a client area of 1000 by 700 at 0, 0 gives
        // a window at 2, 50 of 995 by 610.
        setGeometry(m.left() + 2, m.top() + 50, m.width() - 5, m.height() - 90);
    }
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setTag(1);
    // A section without data in grey.
    g->setRowColor([this](int row) { return m_form.grey(g, row) ? QColor(128, 128, 128) : QColor(); });
    // FormShow runs again each time the window is shown, so the columns here and the menus below
    // are emptied first, or their entries would double.
    g->columns().clear();
    AddGridColumn(g, 0, QStringLiteral("RAZ_G"), 0, 0, QStringLiteral("  Раздел"), QString());
    g->columns().last().titleAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    AddGridColumn(g, 0, m_form.tariffColumn, 65, 2, QStringLiteral("Тариф"), QString());

    pmGrid->clear();
    // Makes the handler that opens a button's menu. The place is worked out when it is called, so
    // it follows a window that has been moved.
    auto dropDown = [this](QToolButton *b) {
        return [this, b] { DropDownToolButton(mapToGlobal(QPoint(0, 0)) + p1->pos() + tb1->pos(), b); };
    };
    BindAction(nullptr, QKeySequence(Qt::Key_Escape), aEsc, [this] { close(); }, nullptr, QString());
    BindAction(pmGrid, QKeySequence(Qt::Key_Return), aEnt, [this] { aEntExecute(); }, nullptr, QStringLiteral("Выбрать"));
    BindAction(pmGrid, QKeySequence(Qt::Key_Insert), aIns, [this] { aInsExecute(); }, tbIns, QStringLiteral("Создать"));
    BindAction(pmGrid, QKeySequence(Qt::Key_Delete), aDel, [this] { aDelExecute(); }, tbDel, QStringLiteral("Удалить"));
    BindAction(pmGrid, QKeySequence(Qt::CTRL | Qt::Key_P), aPrn, dropDown(tbPrn), tbPrn, QStringLiteral("Печать"));
    BindAction(pmGrid, QKeySequence(Qt::ALT | Qt::Key_O), aMnu, dropDown(tbMnu), tbMnu, QStringLiteral("Отчет"));
    BindAction(pmGrid, QKeySequence(Qt::ALT | Qt::Key_S), aSpr, dropDown(tbSpr), tbSpr, QStringLiteral("Справочники"));
    pmSpr->clear();
    pmSpr->addAction(NewMenuItem(1, QStringLiteral("Тарифы"), [this] { ShowTariffs(); }));
    if (m_form.okved)
        pmSpr->addAction(NewMenuItem(2, QStringLiteral("ОКВЭД"), [this] { ShowOkved(); }));
    --m_guard;
    RefreshState();

    // The child rows first, the report row after them, the list last.
    m_form.open(Nmr());
    ::DataSet *l = List();
    // Closed before its parameter changes and given to the grid only once open, so the grid does
    // not show the lines of the previous report.
    l->close();
    l->setParam(QStringLiteral("NMR_"), Nmr());
    l->open();
    DataSet = l;
    DataSource->setDataSet(l);
    g->setDataSource(DataSource);
    // The number and the state are passed as functions, so they are asked for when needed; Formed
    // can change while the window is open.
    requisites::PapersOfReport(this, m_form.declared(), [this] { return Nmr().toLongLong(); },
                               [this] { return Formed; });
    SayDifferences();
}

void TA13RSV1_doc::SayDifferences()
{
    // A report not yet formed is left out: its copies are compared with the cards when it is
    // formed, where they can still be replaced.
    if (Formed)
        requisites::SayDifferences(zr_dm->db, m_form.declared(), Nmr().toLongLong(), this);
}

void TA13RSV1_doc::FormClose()
{
    m_form.close();
}

void TA13RSV1_doc::RefreshState()
{
    // The guard also stops a nested call while the captions and actions are being changed.
    if (m_guard > 0)
        return;
    ++m_guard;
    setWindowTitle(rsv1::ReportWindowCaption(Rsv1Register()));
    // Opening a section stays possible in a formed report; only adding and deleting tariffs are
    // locked.
    if (Formed) {
        LockAction(aIns, lIns);
        LockAction(aDel, lDel);
    } else {
        UnlockAction(aIns, lIns);
        UnlockAction(aDel, lDel);
    }
    miReport->setEnabled(Formed);
    miExport->setEnabled(Formed);
    // One menu item serves both directions, and FormReport chooses by the same flag.
    miForm->setText(Formed ? QStringLiteral("Расформировать") : QStringLiteral("Сформировать"));
    --m_guard;
}

void TA13RSV1_doc::Run(const std::function<void()> &command)
{
    RunWithActionsDisabled(this, Actions(), p2, command);
}

void TA13RSV1_doc::Reread(const QVariant &newTariff)
{
    rsv1::RereadSectionList(
        List(),
        [this] {
            // In this order: the refresh recalculates the report row, and with the old rows still
            // cached it would show the old totals and marks.
            m_form.forgetRows();
            m_form.report()->refresh();
        },
        m_form.tariffRaz, newTariff);
}

bool TA13RSV1_doc::RefusedFormed()
{
    return rsv1::RefusedFormed(Formed, g);
}

void TA13RSV1_doc::aEntExecute()
{
    ::DataSet *l = List();
    if (l->isEmpty())
        return;
    Run([this, l] {
        if (g->selectionModel())
            g->selectionModel()->clearSelection();
        // Set up before the first early return, so the list is read again however the command
        // ends, also when no editor is found or the editor throws.
        ScopeExit reread([this] { Reread(); });
        const QString raz = fieldvalues::valueText(l, "RAZ");
        // Editors are found by the form's year and RAZ; a section without one simply does not
        // open.
        const rsv1::SectionEditor *editor = rsv1::FindSectionEditor(m_form.form, raz);
        if (!editor)
            return;
        // The tariff editor is told only the report, so the tariff dataset has to stand on the
        // listed row first. When the row is no longer found, nothing is opened.
        if (raz == m_form.tariffRaz &&
            !rsv1::LocateRow(m_form.tariffs(), QStringLiteral("NMA"), l->value(QStringLiteral("NMA"))))
            return;
        (*editor)({this, g, l->value(QStringLiteral("NMR"))});
    });
}

void TA13RSV1_doc::aInsExecute()
{
    if (RefusedFormed())
        return;
    // Looked up before the command starts, so no number is taken and no row appended when there is
    // nothing to edit it with.
    const rsv1::SectionEditor *editor = rsv1::FindSectionEditor(m_form.form, m_form.tariffRaz);
    if (!editor)
        return;
    Run([this, editor] {
        if (g->selectionModel())
            g->selectionModel()->clearSelection();
        // The key is taken first so that the list can be put on the new tariff afterwards. The
        // scopes below end in reverse order: the unsaved row is dropped first, then the list is
        // read again, so their declarations must not be swapped.
        const QVariant nma = zr_dm->NextId();
        // A tariff saved stays the current line; one abandoned is not in the list.
        ScopeExit reread([this, nma] { Reread(nma); });
        ::DataSet *ds = m_form.tariffs();
        // The card writes the row once a tariff is chosen; otherwise it is dropped.
        EditScope pending(*ds);
        ds->append();
        // Clears the row before the keys are set; done later, it would wipe NMA and NMR.
        ClearDataFields(*ds);
        ds->setValue(QStringLiteral("NMA"), nma);
        ds->setValue(QStringLiteral("NMR"), Nmr());
        // Optional: the 2012 and 2013 description leaves it empty, and the tariff then starts with
        // its two keys only.
        if (m_form.newTariffValues)
            m_form.newTariffValues(ds);
        (*editor)({this, g, Nmr()});
    });
}

void TA13RSV1_doc::aDelExecute()
{
    ::DataSet *l = List();
    // Other sections cannot be deleted, and nothing is said about it; the refusal for a formed
    // report below is shown only for a tariff line.
    if (l->isEmpty() || fieldvalues::valueText(l, "RAZ") != m_form.tariffRaz)
        return;
    if (RefusedFormed())
        return;
    Run([this, l] {
        if (g->selectionModel())
            g->selectionModel()->clearSelection();
        // The only tariff stays; counted in the database, as another workstation may
        // have added or removed one.
        const int rows = zr_dm->db.selectValue(m_form.countTariffs, {{QStringLiteral("NMR"), Nmr()}}).toInt();
        // With one row left the command ends silently; with two the deletion goes on to the
        // question.
        if (rows <= 1)
            return;
        // The row is removed through the tariff dataset, so that has to stand on it. Located
        // before the question, so the user is not asked about a row that is gone.
        if (!rsv1::LocateRow(m_form.tariffs(), QStringLiteral("NMA"), l->value(QStringLiteral("NMA"))))
            return;
        if (!AskYesNo(QString(), QStringLiteral("Удалить"), QString(), 1, 0, g))
            return;
        m_form.tariffs()->remove();
        Reread();
    });
}

void TA13RSV1_doc::ReopenMenu(int modifier, int key, int downs)
{
    rsv1::ReopenWindowMenu(modifier, key, downs);
}

int TA13RSV1_doc::CountPages()
{
    // Calls the printer with false to count the pages; PrintForm passes true to print. Without a
    // printer the count is 0, which FormReport treats as a form that is not ready.
    return *m_form.printer ? (*m_form.printer)(this, false) : 0;
}

void TA13RSV1_doc::PrintForm()
{
    if (Formed && *m_form.printer)
        Run([this] {
            (*m_form.printer)(this, true);
        });
    // Has to match the key bound to aPrn in FormShow. The menu is opened again even when nothing
    // was printed.
    ReopenMenu(Qt::Key_Control, Qt::Key_P, 1);
}

void TA13RSV1_doc::FormReport()
{
    Run([this] {
        if (g->selectionModel())
            g->selectionModel()->clearSelection();
        const qint64 nmr = Nmr().toLongLong();
        ::DataSet *r = Rsv1Register();
        // The state the database holds, not the window's copy of it.
        if (!reportstate::Unchanged(*r, &Formed))
            return;
        // Formed decides the direction. Both branches ask their questions first, compare the state
        // with the database again and only then write; each early return leaves the report as it
        // was.
        if (Formed) {
            // A register row with "*" in STR cannot be unformed; this is tested before the user is
            // asked.
            if (fieldvalues::valueText(r, "STR") == QLatin1String("*")) {
                ShowInfo(QString(), QStringLiteral("= Запрет ="), QStringLiteral("Принято в ПФР"), g);
                return;
            }
            if (!AskYesNo(QString(), QStringLiteral("Расформировать отчет"), QString(), 1, 0, g))
                return;
            // The question may have stood open for a while, and another workstation may have
            // changed the state meanwhile.
            if (!reportstate::Unchanged(*r, &Formed))
                return;
            WaitCursorScope wait;
            m_form.unformReport(nmr);
            Formed = false;
        } else {
            // The report's copies of the cards' values (as the form declares them) compared
            // with the cards first, the cards' values taken on "Да"; then what the file
            // would refuse is refused here, before anything else is asked.
            const TRefusals refused = requisites::CompareAndCheck(
                zr_dm->db, m_form.declared(), nmr,
                [this, nmr](const QVariantHash &copies) {
                    return m_form.formingProblems ? m_form.formingProblems(nmr, copies) : TRefusals();
                },
                g);
            // The comparison may have replaced values in the stored report, so the open row is
            // read again, before the refusal test too: values taken over remain even if forming is
            // refused.
            if (::DataSet *report = m_form.report(); report && report->isActive())
                report->refresh();
            if (!refused.isEmpty()) {
                ShowRefusals(FormingRefusedHeadline(QStringLiteral("ПФР")), refused, g);
                return;
            }
            // Carries the answer of the dialog: PCH1 is read from it after the dialog is confirmed
            // and goes to the register as PCH.
            TPrms bag;
            TARSV1_pch *dlg = nullptr;
            if (ShowBook(dlg, 0, g, &bag) != Tzr_bk::mrOk)
                return;
            const int pch1 = bag.GetValue(QStringLiteral("PCH1")).toInt();
            int pages = 0;
            {
                WaitCursorScope wait;
                // Counted while the report is still unformed, since the number is saved with the
                // state. The inner block ends the wait cursor before a message can appear.
                pages = CountPages();
            }
            // Without its template the form has no pages: nothing is formed.
            if (pages <= 0) {
                ShowInfo(QString(), QStringLiteral("= Запрет ="), QStringLiteral("Форма РСВ-1 ПФР не подготовлена"), g);
                return;
            }
            // The last comparison, after the dialog and the counting, directly before the writing.
            if (!reportstate::Unchanged(*r, &Formed))
                return;
            // Only a refused pack number is answered here; other errors pass on to the caller.
            // Formed stays false, as nothing was saved.
            try {
                m_form.formReport(nmr, pch1, pages);
            } catch (const PackNumberRefused &e) {
                // Rolled back whole: nothing was formed.
                r->refresh();
                ShowError(NotFormedText(e));
                return;
            }
            Formed = true;
        }
        // The register row comes first: RefreshState builds the window title from it once the
        // command is over.
        r->refresh();
        Reread();
    });
    // Called after Run has ended, so that the locks and menu items follow the new Formed and are
    // not undone when the command gives the actions back.
    RefreshState();
    ReopenMenu(Qt::Key_Alt, Qt::Key_O, 1);
}

void TA13RSV1_doc::ExportReport()
{
    if (Formed) {
        Run([this] {
            // The state the database holds, not the window's copy of it.
            if (!reportstate::Unchanged(*Rsv1Register(), &Formed) || !*m_form.exporter)
                return;
            // Differences from the cards are shown for information; the export goes on after them.
            SayDifferences();
            (*m_form.exporter)(g);
        });
        // The comparison gets the address of Formed and may have changed it, so the locks and menu
        // items are set again.
        RefreshState();
    }
    // The last number is the place of the item in its menu: export is the second under Alt+O,
    // forming the first. Moving the items means changing these calls.
    ReopenMenu(Qt::Key_Alt, Qt::Key_O, 2);
}

void TA13RSV1_doc::ShowTariffs()
{
    // The book is opened with the GOD of the register row, read when the command runs.
    Run([this] { rsv1::ShowReferenceBook(this, rsv1::ReferenceBook::Tariffs, Rsv1Register()->value(QStringLiteral("GOD"))); });
    ReopenMenu(Qt::Key_Alt, Qt::Key_S, 1);
}

void TA13RSV1_doc::ShowOkved()
{
    Run([this] { rsv1::ShowReferenceBook(this, rsv1::ReferenceBook::Okved, Rsv1Register()->value(QStringLiteral("GOD"))); });
    ReopenMenu(Qt::Key_Alt, Qt::Key_S, 2);
}

void RegisterA13Rsv1Window()
{
    // Ties the 2013 form to its year; a further form of the family needs one such call with its
    // own table.
    rsv1::a13::RegisterReportWindow(Rsv1Form::A13, rsv1::a13::Year2013());
}

void rsv1::a13::RegisterReportWindow(Rsv1Form form, const FormYear &year)
{
    // The window lives on the stack for one modal run, and the number is set before exec because
    // showing the window already reads it. The year is held by reference for as long as the form
    // stays registered.
    RegisterRsv1Form(form, {.OpenReport = [&year](QWidget *owner, const QVariant &nmr) {
                                TA13RSV1_doc w(year, owner);
                                w.Prms->SetValue(QStringLiteral("NMR_"), nmr);
                                w.exec();
                            }});
}
