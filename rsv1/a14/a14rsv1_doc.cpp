/*
 * Runs the window of one RSV-1 report, showing its sections as a list from which rows are opened,
 * added or deleted, and from which the report is formed, printed and exported. The report number
 * must be in Prms as NMR_ before the window is shown, because the first show event opens the
 * shared data module's datasets for it. User commands run with the window's actions disabled, and
 * commands that change rows end by reading the section list and the header again. The flag Formed
 * decides what is allowed: an unformed report can be edited, a formed one can be printed and
 * exported. The 2015 window reuses all of this with another year description and print class, and
 * the last function registers both forms' entry points.
 */
#include "rsv1/a14/a14rsv1_doc.h"

#include "core/reportstate.h"
#include "core/copy_source.h"
#include "core/mainwindow.h"
#include "core/packnumbers.h"
#include "core/requisites.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zrforms.h"
#include "core/zrfuncs.h"
#include "personified/adv62/a10adv62_dm.h"
#include "personified/adv62/a10adv62_pp.h"
#include "personified/adv62/a10adv62d_fm.h"
#include "personified/field_values.h"
#include "personified/list_helpers.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/dberror.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/guards.h"
#include "rsv1/a14/a14rsv1_dm.h"
#include "rsv1/a14/a14rsv1_exp.h"
#include "rsv1/a14/a14rsv1_xml.h"
#include "rsv1/a14/a14rsv1_form.h"
#include "rsv1/a14/a14rsv1_pp.h"
#include "rsv1/a14/a14rsv1_sections.h"
#include "rsv1/a14/a14rsv1_tables.h"
#include "rsv1/a14/a14rsv1_xml.h"
#include "rsv1/a14/a14rsv1_year.h"
#include "rsv1/a14/a14rsv1_bk.h"
#include "rsv1/r6/a14r6a_fm.h"
#include "rsv1/arsv1_dm.h"
#include "rsv1/arsv1_pch.h"
#include "rsv1/rsv1_forms.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

TA14RSV1_dm *rdm() { return A14RSV1_dm; }

// The report's datasets in the order the window opens them (the section list last).
QList<::DataSet *> reportSets()
{
    // Sections come first and the header last. FormShow opens in this order and FormClose walks
    // the same list backwards, so the order is kept here alone.
    TA14RSV1_dm *d = rdm();
    return {d->qA14RSV1F, d->qA14RSV1E, d->qA14RSV1D, d->qA14RSV1C, d->qA14RSV1B, d->qA14RSV1A, d->qA14RSV1};
}

// The pages of the report's printed form, prepared without preview. The form and its
// packs belong to the report's section 6 register row: without it there is nothing
// to print, and the report has no pages.
int countPages(const QVariant &nmr, const std::function<std::unique_ptr<TA14RSV1_pp>()> &print)
{
    if (!rsv1::HasSection6Register(nmr.toLongLong()))
        return 0;
    // Declared before the print object and so destroyed after it: the print data stays in place
    // for as long as the form can read it.
    Rsv1PrintData data(nmr);
    std::unique_ptr<TA14RSV1_pp> pp = print();
    pp->ShowPreview = false;
    // FormShow is called directly, since the print window is never executed here; the page count
    // is asked for after it.
    pp->FormShow();
    return pp->PageCount();
}

// The same without a report window: a report loaded from received files. The form's
// title reads the register row, which is made current for the count and then given
// back to the row that was current.
template <class P>
int countFormPages(const QVariant &nmr, const rsv1::Rsv1Year &year)
{
    ::DataSet *reg = ARSV1_dm->qARSV1;
    // Remembered before the register is closed. If the register was not open this stays null, and
    // nothing is located again at the end.
    const QVariant current = reg->isActive() ? reg->value(QStringLiteral("NMR")) : QVariant();
    // A value already set by a register window is kept; "DAT" is supplied just where the parameter
    // has none, so that the dataset can be opened without that window.
    if (reg->param(QStringLiteral("IND_")).isNull())
        reg->setParam(QStringLiteral("IND_"), QStringLiteral("DAT"));
    reg->close();
    reg->open();
    reg->locate(QStringLiteral("NMR"), nmr);
    // Hands countPages a factory, so no print object is built for a report that has no section 6
    // register row.
    const int pages = countPages(nmr, [&year] {
        std::unique_ptr<TA14RSV1_pp> pp = std::make_unique<P>();
        pp->ReportName = QLatin1String(year.printTemplate);
        return pp;
    });
    // Done after the pages are counted, because the form's title reads whichever register row is
    // current.
    if (!current.isNull())
        reg->locate(QStringLiteral("NMR"), current);
    return pages;
}

} // namespace

// The plain constructor is the 2014 form; a derived window passes its own year through the other
// constructor.
TA14RSV1_doc::TA14RSV1_doc(QWidget *owner) : TA14RSV1_doc(owner, rsv1::Year2014()) {}

// Builds the frame, menus and empty actions once per window object. Shortcuts, grid columns and
// data are attached in FormShow, which runs again if the window is hidden and shown again.
TA14RSV1_doc::TA14RSV1_doc(QWidget *owner, const rsv1::Rsv1Year &year) : TCustom_fm(owner), m_year(year)
{
    // The name takes the last two digits of the form's year: 2014 % 100 = 14 gives "A14RSV1_doc",
    // and 2015 gives "A15RSV1_doc".
    setObjectName(QStringLiteral("A%1RSV1_doc").arg(year.form % 100));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    BuildWindowFrame(this, {.tools = {{"tbIns", &tbIns}, {"tbDel", &tbDel}, {"tbPrn", &tbPrn}, {"tbMnu", &tbMnu},
                                      {"tbSpr", &tbSpr}},
                            .footer = WindowFrameSpec::FooterPanel,
                            .footerMargins = QMargins(4, 0, 4, 0),
                            .leftHints = {{"  Ent", &lEnt}, {"  Ins", &lIns}, {" Del", &lDel}, {"   ~"}, {"o-отчет"},
                                          {"   ~"}, {"s-справочники"}},
                            .rightHints = {{"  ^"}, {"p  "}}});

    pmGrid = new QMenu(this);
    pmPrn = new QMenu(this);
    pmMnu = new QMenu(this);
    pmSpr = new QMenu(this);
    for (QAction **a : {&aEsc, &aEnt, &aIns, &aDel, &aPrn, &aMnu, &aSpr})
        *a = NewWindowAction(this);
    miReport = pmPrn->addAction(QStringLiteral("Форма РСВ-1 ПФР"));
    miPersonal = pmPrn->addAction(QStringLiteral("СЗВ-6-1(2), СЗВ-6-4"));
    miForm = pmMnu->addAction(QStringLiteral("Сформировать"));
    miExport = pmMnu->addAction(QStringLiteral("Выгрузить  [*.xml ]"));
    connect(miReport, &QAction::triggered, this, [this] { PrintForm(); });
    connect(miPersonal, &QAction::triggered, this, [this] { PrintPersonalRecords(); });
    connect(miForm, &QAction::triggered, this, [this] { FormReport(); });
    connect(miExport, &QAction::triggered, this, [this] { ExportReport(); });
    tbPrn->setMenu(pmPrn);
    tbMnu->setMenu(pmMnu);
    tbSpr->setMenu(pmSpr);
    g->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scrolling view Qt reports this position in viewport coordinates, so it is mapped
    // through the viewport; mapping it through the grid itself would shift the menu by the
    // header's height.
    connect(g, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { pmGrid->popup(g->viewport()->mapToGlobal(pos)); });
    // A double click calls the handler directly and not through the action, so the action's
    // enabled state has to be tested here; otherwise a line could be opened while another command
    // is running.
    connect(g, &QAbstractItemView::doubleClicked, this, [this] {
        if (aEnt->isEnabled())
            aEntExecute();
    });
}

TA14RSV1_doc::~TA14RSV1_doc()
{
    // The pointer is cleared only if it still names this window, so that destroying one window
    // does not drop another that has since become current.
    if (rsv1::CurrentReportWindow() == this)
        rsv1::SetCurrentReportWindow(nullptr);
}

QList<QAction *> TA14RSV1_doc::Actions() const
{
    return {aEsc, aEnt, aIns, aDel, aPrn, aMnu, aSpr};
}

// Kept as a QVariant: a window whose NMR_ was not set has a null number here, and toLongLong would
// turn that into 0.
QVariant TA14RSV1_doc::Nmr() const { return Prms->GetValue(QStringLiteral("NMR_")); }

::DataSet *TA14RSV1_doc::List() const
{
    return rdm()->SectionList(m_year.form);
}

// The caller owns the result; FormPrint puts it into a unique_ptr. The 2015 window supplies its
// own class here, and the printing and page counting code stays common.
TA14RSV1_pp *TA14RSV1_doc::NewPrint() { return new TA14RSV1_pp(this); }

// m_shown lets the opening run once per showing. The window becomes the current report window
// before FormShow, and all of it happens before the base class handles the event.
void TA14RSV1_doc::showEvent(QShowEvent *e)
{
    if (!m_shown) {
        m_shown = true;
        rsv1::SetCurrentReportWindow(this);
        FormShow();
    }
    TCustom_fm::showEvent(e);
}

void TA14RSV1_doc::hideEvent(QHideEvent *e)
{
    // A spontaneous hide comes from the window system, for example on minimising. The datasets
    // must stay open then, and since m_shown stays set, restoring the window does not run FormShow
    // again.
    if (m_shown && !e->spontaneous()) {
        m_shown = false;
        FormClose();
        if (rsv1::CurrentReportWindow() == this)
            rsv1::SetCurrentReportWindow(nullptr);
    }
    TCustom_fm::hideEvent(e);
}

void TA14RSV1_doc::FormShow()
{
    // While the guard is above zero RefreshState returns at once, so the half-built window is not
    // updated in between. It has to be lowered again before the call further down.
    ++m_guard;
    // The formed state starts as the register row's STS, "*" meaning formed. Later the forming
    // command and the state checks work on this member.
    Formed = fieldvalues::valueText(Rsv1Register(), "STS") == QLatin1String("*");
    setWindowTitle(QString());
    if (IMainWindow *main = MainWindow()) {
        const QRect m = main->ClientGeometry();
        setGeometry(m.left() + 2, m.top() + 50, m.width() - 5, m.height() - 90);
    }
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    g->setTag(1);
    // The title of a section without data in grey.
    g->setRowColor([this](int row) {
        // A row is grey unless its TAR_S is "*"; an invalid QColor leaves the grid's usual colour.
        return g->rowValue(row, QStringLiteral("TAR_S")).toString() != QLatin1String("*") ? QColor(128, 128, 128)
                                                                                          : QColor();
    });
    // FormShow can run more than once for the same object, so columns are cleared before being
    // added, as the menus are below; without it they would double.
    g->columns().clear();
    AddGridColumn(g, 0, QStringLiteral("RAZ_G"), 0, 0, QStringLiteral("  Раздел"), QString());
    g->columns().last().titleAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    // Only the title of a section without data is grey; its tariff code reads as any.
    AddGridColumn(g, 0, QStringLiteral("TAR_G"), 65, 1, QStringLiteral("Тариф"), QString());
    g->columns().last().rowColored = false;

    pmGrid->clear();
    // Makes the handler for a toolbar button with a menu. The button pointer is captured by value,
    // since the handler outlives this call, and the menu's place is worked out when the key is
    // pressed, from the window, panel and toolbar positions of that moment.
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
    pmSpr->addAction(NewMenuItem(2, QStringLiteral("ОКВЭД"), [this] { ShowOkved(); }));
    --m_guard;
    RefreshState();

    // Closed first, as the datasets belong to the shared data module and may still be open for
    // another report; the parameter is then set before the opening.
    for (::DataSet *ds : reportSets()) {
        ds->close();
        ds->setParam(QStringLiteral("NMR_"), Nmr());
        // This dataset has a second parameter, cleared here so that a value left by an earlier use
        // does not narrow the rows of this report.
        if (ds == rdm()->qA14RSV1F)
            ds->setParam(QStringLiteral("REP_"), QVariant());
        ds->open();
    }
    ::DataSet *l = List();
    // The section list is opened after the report's own datasets and bound to the grid last, so
    // the grid first shows it already filled for this report.
    l->close();
    l->setParam(QStringLiteral("NMR_"), Nmr());
    l->open();
    DataSet = l;
    DataSource->setDataSet(l);
    g->setDataSource(DataSource);
    // The number and the formed state are passed as functions, so a call made later sees their
    // values at that time and not those of the opening.
    requisites::PapersOfReport(this, rsv1::Copies2014(), [this] { return Nmr().toLongLong(); },
                               [this] { return Formed; });
    SayDifferences();
}

// Differences between the report's copied values and the cards are told for a formed report; for
// an unformed one the comparison is part of forming.
void TA14RSV1_doc::SayDifferences()
{
    if (Formed)
        requisites::SayDifferences(zr_dm->db, rsv1::Copies2014(), Nmr().toLongLong(), this);
}

void TA14RSV1_doc::FormClose()
{
    // The data module may already be destroyed when the window is hidden at shutdown, and the list
    // and datasets below are reached through it.
    if (!A14RSV1_dm)
        return;
    List()->close();
    // The list is closed first, then the report's datasets in reverse of the opening order, the
    // header before its sections.
    QList<::DataSet *> sets = reportSets();
    for (auto it = sets.crbegin(); it != sets.crend(); ++it)
        (*it)->close();
}

// Brings the caption, locks and menu texts in line with Formed, and has to be called after each
// command that may change it. It raises the guard itself, so a call arriving while it works does
// nothing.
void TA14RSV1_doc::RefreshState()
{
    if (m_guard > 0)
        return;
    ++m_guard;
    setWindowTitle(rsv1::ReportWindowCaption(Rsv1Register()));
    if (Formed) {
        LockAction(aIns, lIns);
        LockAction(aDel, lDel);
    } else {
        UnlockAction(aIns, lIns);
        UnlockAction(aDel, lDel);
    }
    miReport->setEnabled(Formed);
    miPersonal->setEnabled(Formed);
    miExport->setEnabled(Formed);
    // One menu item serves both directions: its text names the opposite of the present state, and
    // FormReport chooses the branch by the same flag.
    miForm->setText(Formed ? QStringLiteral("Расформировать") : QStringLiteral("Сформировать"));
    --m_guard;
}

void TA14RSV1_doc::Run(const std::function<void()> &command)
{
    RunWithActionsDisabled(this, Actions(), p2, command);
}

void TA14RSV1_doc::Reread()
{
    // The kept report rows are forgotten before the header is refreshed. In the other order the
    // header's section 1 and flags would be calculated from the rows as they were before the
    // change.
    rsv1::RereadSectionList(List(), [this] {
        rdm()->ForgetReportRows();
        rdm()->qA14RSV1->refresh();
    });
}

bool TA14RSV1_doc::RefusedFormed()
{
    return rsv1::RefusedFormed(Formed, g);
}

// Chooses what to open by the line's section code. "25" and "60" have windows of their own; the
// other codes are looked up among the editors of this form's year, and a code without an editor
// does nothing.
void TA14RSV1_doc::OpenLine()
{
    ::DataSet *l = List();
    const QString raz = fieldvalues::valueText(l, "RAZ");
    // The list carries the row's key in NMA for both repeating sections: for a 2.1 line it is
    // matched with NMA of its table, for a 2.4 line with NMB.
    const QVariant nma = l->value(QStringLiteral("NMA"));
    const rsv1::SectionCall call{this, g, l->value(QStringLiteral("NMR"))};
    if (raz == QLatin1String("25")) {
        DisableActions(Actions(), p2);
        auto *fm = new TA10ADV62D_fm(this);
        fm->Prms->SetValue(QStringLiteral("NMR_"), l->param(QStringLiteral("NMR_")));
        fm->exec();
        delete fm;
        EnableActions(Actions(), p2);
        return;
    }
    if (raz == QLatin1String("60")) {
        ShowSection6Periods(this, l->value(QStringLiteral("NMR")));
        return;
    }
    const rsv1::SectionEditor *editor = rsv1::FindSectionEditor(m_year.form, raz);
    if (!editor)
        return;
    // The editor works on the dataset's current row, so that row is found first. If it cannot be
    // found, nothing is opened, as otherwise a different tariff would be edited.
    if (raz == QLatin1String("21") && !rsv1::LocateRow(rdm()->qA14RSV1A, QStringLiteral("NMA"), nma))
        return;
    if (raz == QLatin1String("24") && !rsv1::LocateRow(rdm()->qA14RSV1B, QStringLiteral("NMB"), nma))
        return;
    (*editor)(call);
}

void TA14RSV1_doc::aEntExecute()
{
    if (List()->isEmpty())
        return;
    Run([this] {
        if (g->selectionModel())
            g->selectionModel()->clearSelection();
        // Rereads on leaving the block however OpenLine ends, including its early returns and an
        // exception.
        ScopeExit reread([this] { Reread(); });
        OpenLine();
    });
}

void TA14RSV1_doc::NewRow(const QString &raz)
{
    const bool is21 = raz == QLatin1String("21");
    ::DataSet *ds = is21 ? rdm()->qA14RSV1A : rdm()->qA14RSV1B;
    // Looked up before the append, so a section without an editor leaves the dataset untouched.
    const rsv1::SectionEditor *editor = rsv1::FindSectionEditor(m_year.form, raz);
    if (!editor)
        return;
    // Stands over the whole entry, from the append until the editor has returned.
    EditScope pending(*ds);
    ds->append();
    ClearDataFields(*ds);
    // Key and report number are set after the clearing, which would otherwise wipe them, and
    // before the editor opens, so that it starts on a row already tied to the report.
    ds->setValue(is21 ? QStringLiteral("NMA") : QStringLiteral("NMB"), zr_dm->NextId());
    ds->setValue(QStringLiteral("NMR"), List()->value(QStringLiteral("NMR")));
    (*editor)({this, g, List()->value(QStringLiteral("NMR"))});
}

void TA14RSV1_doc::aInsExecute()
{
    if (RefusedFormed())
        return;
    Run([this] {
        if (g->selectionModel())
            g->selectionModel()->clearSelection();
        const QString choice = PickListCode(QStringLiteral("A14RSV1")).toString();
        // Sections 2.1 and 2.4 are the ones that repeat. Any other choice, including a cancelled
        // list, leaves before the reread is set up, so nothing is read again for nothing.
        if (choice != QLatin1String("21") && choice != QLatin1String("24"))
            return;
        ScopeExit reread([this] { Reread(); });
        NewRow(choice);
    });
}

void TA14RSV1_doc::aDelExecute()
{
    ::DataSet *l = List();
    if (l->isEmpty())
        return;
    const QString raz = fieldvalues::valueText(l, "RAZ");
    // Tested ahead of the formed state, so Delete on a section that cannot be removed does
    // nothing, without a message.
    if (raz != QLatin1String("21") && raz != QLatin1String("24"))
        return;
    if (RefusedFormed())
        return;
    Run([this, l, raz] {
        if (g->selectionModel())
            g->selectionModel()->clearSelection();
        const bool is21 = raz == QLatin1String("21");
        ::DataSet *ds = is21 ? rdm()->qA14RSV1A : rdm()->qA14RSV1B;
        // The only 2.1 tariff and the only 2.4 row stay; counted in the database, as
        // another workstation may have added or removed one.
        const int rows = zr_dm->db.selectValue(
            QStringLiteral("select count(*) from %1 where NMR = :NMR").arg(is21 ? QStringLiteral("A14RSV1A")
                                                                              : QStringLiteral("A14RSV1B")),
            {{QStringLiteral("NMR"), l->value(QStringLiteral("NMR"))}}).toInt();
        // With a count of 1 the command ends silently; with 2 it goes on to the question and one
        // row remains.
        if (rows <= 1)
            return;
        // The row is made current before the question, since remove() acts on the current row; a
        // row no longer found ends the command unasked.
        if (!rsv1::LocateRow(ds, is21 ? QStringLiteral("NMA") : QStringLiteral("NMB"), l->value(QStringLiteral("NMA"))))
            return;
        if (!AskYesNo(QString(), QStringLiteral("Удалить"), QString(), 1, 0, g))
            return;
        ds->remove();
        Reread();
    });
}

void TA14RSV1_doc::ReopenMenu(int modifier, int key, int downs)
{
    rsv1::ReopenWindowMenu(modifier, key, downs);
}

std::unique_ptr<TA14RSV1_pp> TA14RSV1_doc::FormPrint()
{
    std::unique_ptr<TA14RSV1_pp> pp(NewPrint());
    pp->ReportName = QLatin1String(m_year.printTemplate);
    return pp;
}

int TA14RSV1_doc::CountPages()
{
    return countPages(Nmr(), [this] { return FormPrint(); });
}

// The common gate of both print commands: an unformed report is turned away silently, a formed one
// without section 6 with a message.
bool TA14RSV1_doc::Printable()
{
    if (!Formed)
        return false;
    if (rsv1::HasSection6Register(Nmr().toLongLong()))
        return true;
    // The form and the packs are printed over the report's section 6 register row:
    // without it nothing would show, and the user would not know why.
    ShowInfo(QString(), QStringLiteral("= Запрет ="),
             QStringLiteral("Нет данных: у отчета нет раздела 6 (его строки в реестре ВЕРТАН), печатать нечего"),
             g);
    return false;
}

void TA14RSV1_doc::PrintForm()
{
    if (Printable()) {
        Run([this] {
            // Must outlive the modal print window. The temporary from FormPrint lasts until exec
            // returns, and this object is destroyed after it.
            Rsv1PrintData data(Nmr());
            FormPrint()->exec();
        });
    }
    // Runs even when printing was refused. The last argument matches the item's place in the menu:
    // 1 for the form, 2 for the personal records, so the menu comes back at the item just used.
    ReopenMenu(Qt::Key_Control, Qt::Key_P, 1);
}

void TA14RSV1_doc::PrintPersonalRecords()
{
    if (Printable()) {
        Run([this] {
            // Makes the section 6 register row current before the pack data is prepared for the
            // report.
            rsv1::LocateSection6Register(Nmr());
            Adv62PackPrintData data(Nmr(), true);
            TA10ADV62_pp pp(this);
            pp.ReportName = QStringLiteral("p_a14adv62");
            pp.exec();
        });
    }
    ReopenMenu(Qt::Key_Control, Qt::Key_P, 2);
}

// Switches the report between unformed and formed. A return inside the lambda leaves just the
// lambda, so the state refresh and the reopened menu at the end follow on each ordinary way out.
void TA14RSV1_doc::FormReport()
{
    Run([this] {
        if (g->selectionModel())
            g->selectionModel()->clearSelection();
        const qint64 nmr = Nmr().toLongLong();
        ::DataSet *r = Rsv1Register();
        // The state the database holds, not the window's copy of it.
        if (!reportstate::Unchanged(*r, &Formed))
            return;
        if (Formed) {
            if (fieldvalues::valueText(r, "STR") == QLatin1String("*")) {
                ShowInfo(QString(), QStringLiteral("= Запрет ="), QStringLiteral("Принято в ПФР"), g);
                return;
            }
            if (!AskYesNo(QString(), QStringLiteral("Расформировать отчет"), QString(), 1, 0, g))
                return;
            // The question may have stood open for a long time, so the state is checked a second
            // time before anything is undone.
            if (!reportstate::Unchanged(*r, &Formed))
                return;
            {
                WaitCursorScope wait;
                rsv1::UnformReport(nmr);
            }
            Formed = false;
        } else {
            // The report's copies of the cards' values compared with the cards first
            // (the cards' values taken on "Да"), then what the file would refuse of them.
            // A record of an earlier period that has not yet taken its person takes him
            // from the employee book: it has nothing to compare.
            const requisites::Declaration copies = rsv1::Copies2014();
            // Of the persons' copies only table A10ADV62B is treated here, and it must come before
            // the comparison, so that a record just filled from the employee book is compared like
            // the others.
            for (const requisites::CopiedPersons &persons : copies.persons)
                if (persons.table == QLatin1String("A10ADV62B"))
                    requisites::TakeCopies(zr_dm->db, persons, nmr, requisites::CopyRows::KeepingNone);
            // The check is passed as a function that loads the export data when it is called, so
            // it reads the report as the database holds it at that point.
            TRefusals refused = requisites::CompareAndCheck(
                zr_dm->db, copies, nmr,
                [this, nmr](const QVariantHash &) {
                    return requisites::OfCopies(rsv1xml::Problems(rsv1xml::LoadExport(zr_dm->db, nmr, m_year.form)));
                },
                g);
            // Read again before the refusals are looked at, because the steps above may have
            // written new values even when forming stops here.
            r->refresh();
            Reread();
            if (!refused.isEmpty()) {
                ShowRefusals(FormingRefusedHeadline(QStringLiteral("ПФР")), refused, g);
                return;
            }
            if (const QString refusal = rsv1::FormingRefusal(nmr); !refusal.isEmpty()) {
                ShowInfo(QString(), QStringLiteral("= Запрет ="), refusal, g);
                return;
            }
            TPrms bag;
            TARSV1_pch *dlg = nullptr;
            // Anything but OK ends the command with the report unformed; copies already taken from
            // the cards stay.
            if (ShowBook(dlg, 0, g, &bag) != Tzr_bk::mrOk)
                return;
            // Checked again after the dialog, for the same reason as after the question when
            // unforming.
            if (!reportstate::Unchanged(*r, &Formed))
                return;
            const int pch1 = bag.GetValue(QStringLiteral("PCH1")).toInt();
            try {
                WaitCursorScope wait;
                // The files' own check on the report as formed: refused, nothing stays.
                refused = rsv1::FormReport(nmr, pch1, [this] { return CountPages(); }, [this, nmr] {
                              return rsv1xml::Problems(rsv1xml::LoadExport(zr_dm->db, nmr, m_year.form),
                                                       CheckStage::Forming);
                          }).refused;
            } catch (const PackNumberRefused &e) {
                r->refresh();
                Reread();
                ShowError(NotFormedText(e));
                return;
            } catch (const DbError &e) {
                // Rolled back whole: said as every forming of packs says it.
                ShowError(NotFormedText(e), &e);
                return;
            }
            // Refusals come back as a result and not as an exception, so they are tested
            // separately; Formed becomes true only past this point.
            if (!refused.isEmpty()) {
                r->refresh();
                Reread();
                ShowRefusals(FormingRefusedHeadline(QStringLiteral("ПФР")), refused, g);
                return;
            }
            Formed = true;
        }
        // Written: the register row and the report row as the database has them now.
        r->refresh();
        Reread();
    });
    // Needed after refusals too, as the state checks are given the address of Formed.
    RefreshState();
    ReopenMenu(Qt::Key_Alt, Qt::Key_O, 1);
}

// The conditions are evaluated from left to right: the state check gets the address of Formed
// first, and the test of Formed after it uses the value as it then stands.
void TA14RSV1_doc::ExportReport()
{
    Run([this] {
        // The state the database holds, not the window's copy of it.
        if (!reportstate::Unchanged(*Rsv1Register(), &Formed) || !Formed || List()->isEmpty())
            return;
        SayDifferences();
        ShowRsv1Export(g, m_year.form);
    });
    RefreshState();
    ReopenMenu(Qt::Key_Alt, Qt::Key_O, 2);
}

// Item 1 is the tariffs and any other number the OKVED book. The same number tells ReopenMenu
// which item to return to, so it has to agree with the order in the menu. The book is opened for
// the register row's GOD.
void TA14RSV1_doc::ShowReferenceBook(int item)
{
    const auto book = item == 1 ? rsv1::ReferenceBook::Tariffs : rsv1::ReferenceBook::Okved;
    Run([this, book] { rsv1::ShowReferenceBook(this, book, Rsv1Register()->value(QStringLiteral("GOD"))); });
    ReopenMenu(Qt::Key_Alt, Qt::Key_S, item);
}

void TA14RSV1_doc::ShowTariffs() { ShowReferenceBook(1); }

void TA14RSV1_doc::ShowOkved() { ShowReferenceBook(2); }

TA15RSV1_doc::TA15RSV1_doc(QWidget *owner) : TA14RSV1_doc(owner, rsv1::Year2015()) {}

TA14RSV1_pp *TA15RSV1_doc::NewPrint() { return new TA15RSV1_pp(this); }

namespace {
template <class W>
void openReport(QWidget *owner, const QVariant &nmr)
{
    // NMR_ is set between construction and exec because the show event raised by exec already
    // reads it; set later, the datasets would open without a report number.
    W w(owner);
    w.Prms->SetValue(QStringLiteral("NMR_"), nmr);
    w.exec();
}
}

// Gives the register the functions it calls for each form. It must run before a report of either
// form is opened through that table; the 2015 entry supplies no card function.
void RegisterRsv1ReportWindows()
{
    RegisterRsv1Form(Rsv1Form::A14, {.OpenReport = openReport<TA14RSV1_doc>,
                                     .ShowCard = ShowA14Rsv1Card,
                                     .CountPages = [](const QVariant &nmr) {
                                         return countFormPages<TA14RSV1_pp>(nmr, rsv1::Year2014());
                                     }});
    RegisterRsv1Form(Rsv1Form::A15, {.OpenReport = openReport<TA15RSV1_doc>,
                                     .CountPages = [](const QVariant &nmr) {
                                         return countFormPages<TA15RSV1_pp>(nmr, rsv1::Year2015());
                                     }});
}
