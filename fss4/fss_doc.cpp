/*
 * Runs the window of one report, from which its tables are edited and the report is printed,
 * formed, unformed and exported, and registers that window for the editions. The report key comes
 * from NMR_ in the parameter bag, while state, period and names come from the current row of the
 * shared register, which must therefore stay on the same report while the window is open. Showing
 * the window opens the edition's data module on the key and hiding it closes the module again. The
 * commands go through Run, and forming, unforming and exporting first compare the register row
 * with the database. After a change the register row, the year row and the list are read again,
 * then the caption and menu states follow from Formed.
 */
#include "fss4/fss_doc.h"

#include "core/corrections.h"
#include "core/dbrefusal.h"
#include "core/reportstate.h"
#include "core/mainwindow.h"
#include "core/requisites.h"
#include "core/report_rows.h"
#include "core/windowframe.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zrfuncs.h"
#include "core/zricons.h"
#include "fss4/afss4_dm.h"
#include "fss4/afss4_mf.h"
#include "fss4/fss_bk.h"
#include "fss4/fss_dm.h"
#include "fss4/fss_report.h"
#include "fss4/fss_xml.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/dberror.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/guards.h"

#include <QAction>
#include <QHideEvent>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

namespace {

::DataSet *docRegister() { return AFSS4_dm->qAFSS4; }

QString regText(const char *field) { return docRegister()->value(QLatin1String(field)).toString(); }

// Null when the edition is not registered or has no data module.
TFss4_dm *docModule(FssEdition e)
{
    const FssEditionEntry *entry = FindFssEdition(e);
    return entry && entry->DataModule ? entry->DataModule() : nullptr;
}

}

TFss4_doc::TFss4_doc(QWidget *owner, FssEdition edition) : TCustom_fm(owner), m_edition(edition)
{
    setObjectName(QStringLiteral("%1FSS4_doc").arg(FssEditionName(edition)));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    // From 2015 on the window keeps an empty strip under its list of tables.
    const bool later = edition == FssEdition::A15 || edition == FssEdition::A16;
    BuildWindowFrame(this, {.tools = {{"tbPrn", &tbPrn, ilEnableZR::Print}, {"tbMnu", &tbMnu}},
                            .footer = later ? WindowFrameSpec::FooterPanel : WindowFrameSpec::NoFooter,
                            .leftHints = {{"  Ent"}, {"   ~"}, {"o-отчет"}},
                            .rightHints = {{"  ^"}, {"p  "}}});
    pmGrid = new QMenu(this);
    pmPrn = new QMenu(this);
    pmMnu = new QMenu(this);
    // Only created here; FormShow binds their keys, handlers and menu entries.
    for (QAction **a : {&aEsc, &aEnt, &aPrn, &aMnu})
        *a = NewWindowAction(this);
    miPrint = pmPrn->addAction(later ? QStringLiteral("Форма 4 - ФСС") : QStringLiteral("Форма-4 ФСС"));
    miForm = pmMnu->addAction(QStringLiteral("Сформировать"));
    miExport = pmMnu->addAction(QStringLiteral("Выгрузить  [*.xml ]"));
    connect(miPrint, &QAction::triggered, this, [this] { PrintReport(); });
    connect(miForm, &QAction::triggered, this, [this] { FormOrUnform(); });
    connect(miExport, &QAction::triggered, this, [this] { ExportReport(); });
    tbPrn->setMenu(pmPrn);
    tbMnu->setMenu(pmMnu);
    g->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(g, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { pmGrid->popup(g->viewport()->mapToGlobal(pos)); });
    // A double click does not pass through the action, so its enabled state is asked here.
    // Otherwise a table could be opened while Enter is disabled.
    connect(g, &QAbstractItemView::doubleClicked, this, [this] {
        if (aEnt->isEnabled())
            aEntExecute();
    });
}

TFss4_doc::~TFss4_doc() = default;

QList<QAction *> TFss4_doc::Actions() const
{
    return {aEsc, aEnt, aPrn, aMnu};
}

QVariant TFss4_doc::Nmr() const
{
    return Prms->GetValue(QStringLiteral("NMR_"));
}

QString TFss4_doc::Template() const
{
    return fss::PrintTemplate(docRegister()->value(QStringLiteral("NMP")).toInt());
}

void TFss4_doc::showEvent(QShowEvent *e)
{
    // The window system also sends show events, for instance when a minimised window is restored.
    // m_shown keeps FormShow to one run per opening.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
    TCustom_fm::showEvent(e);
}

void TFss4_doc::hideEvent(QHideEvent *e)
{
    // A spontaneous hide comes from the window system, as on minimising, and must leave the
    // datasets open. Only a hide by the program itself closes the report and lets the next show
    // set it up anew.
    if (m_shown && !e->spontaneous()) {
        m_shown = false;
        FormClose();
    }
    TCustom_fm::hideEvent(e);
}

void TFss4_doc::FormShow()
{
    // While the guard is above zero RefreshCaption returns at once, so the caption is built only
    // after the setup, by the call that follows the decrement.
    ++m_guard;
    Formed = regText("STS") == QLatin1String("*");
    setWindowTitle(QString());
    if (IMainWindow *main = MainWindow()) {
        const QRect m = main->ClientGeometry();
        // With a main area of 1000 by 700 at (0, 0) the two later editions get 1000 by 635 at (0,
        // 40), the earlier ones 995 by 610 at (2, 50).
        if (m_edition == FssEdition::A15 || m_edition == FssEdition::A16)
            setGeometry(m.left(), m.top() + 40, m.width(), m.height() - 65);
        else
            setGeometry(m.left() + 2, m.top() + 50, m.width() - 5, m.height() - 90);
    }
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // FormShow runs at each opening of the same window object. Without clearing, the columns, and
    // below them the entries of pmGrid, would be added a second time.
    g->columns().clear();
    AddGridColumn(g, 0, QStringLiteral("RAZ_G"), 0, 0, QStringLiteral("  Таблица"), QString());
    g->columns().last().titleAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    AddGridColumn(g, 0, QStringLiteral("TAR_G"), 65, 1, QString(), QString());
    pmGrid->clear();
    // Returns a handler for the given button. The position is added up from the window's origin,
    // the panel and the toolbar, which puts the menu at the toolbar on the screen.
    auto dropDown = [this](QToolButton *b) {
        return [this, b] { DropDownToolButton(mapToGlobal(QPoint(0, 0)) + p1->pos() + tb1->pos(), b); };
    };
    BindAction(nullptr, QKeySequence(Qt::Key_Escape), aEsc, [this] { close(); }, nullptr, QString());
    BindAction(pmGrid, QKeySequence(Qt::Key_Return), aEnt, [this] { aEntExecute(); }, nullptr, QStringLiteral("Выбрать"));
    BindAction(pmGrid, QKeySequence(Qt::CTRL | Qt::Key_P), aPrn, dropDown(tbPrn), tbPrn, QStringLiteral("Печать"));
    BindAction(pmGrid, QKeySequence(Qt::ALT | Qt::Key_O), aMnu, dropDown(tbMnu), tbMnu, QStringLiteral("Отчет"));
    --m_guard;
    RefreshCaption();

    TFss4_dm *dm = docModule(m_edition);
    // The datasets are opened on this report's key before the grid is attached to the list.
    dm->OpenReport(Nmr());
    DataSet = dm->qDOC;
    DataSource->setDataSet(dm->qDOC);
    g->setDataSource(DataSource);
    // Key and state are passed as functions, so they are asked for when needed: Formed can change
    // while the window is open.
    requisites::PapersOfReport(this, fss::Copies(m_edition), [this] { return Nmr().toLongLong(); },
                               [this] { return Formed; });
    SayDifferences();
}

void TFss4_doc::SayDifferences()
{
    // An unformed report is passed over here, because forming it makes its own comparison of the
    // copies.
    if (Formed)
        requisites::SayDifferences(zr_dm->db, fss::Copies(m_edition), Nmr().toLongLong(), this);
}

void TFss4_doc::FormClose()
{
    if (TFss4_dm *dm = docModule(m_edition))
        dm->CloseReport();
}

// Sets the title from the register row and the menu from Formed, so it has to be called after
// either changes. Printing and export are offered only for a formed report, and miForm names the
// opposite of the current state.
void TFss4_doc::RefreshCaption()
{
    if (m_guard > 0)
        return;
    ++m_guard;
    QString caption = QStringLiteral("  ") + regText("DAT_G") + QStringLiteral("  ") + regText("PERK_G")
                      + QStringLiteral("  ") + regText("FNM_G");
    if (regText("STR") == QLatin1String("*"))
        caption += QStringLiteral("  [Принято]");
    setWindowTitle(caption);
    miPrint->setEnabled(Formed);
    miExport->setEnabled(Formed);
    miForm->setText(Formed ? QStringLiteral("Расформировать") : QStringLiteral("Сформировать"));
    --m_guard;
}

void TFss4_doc::Run(const std::function<void()> &command)
{
    RunWithActionsDisabled(this, Actions(), p2, command);
}

// The list is found again by its RAZ code. The refresh of the year row is handed along because
// calcList takes the marks from that row.
void TFss4_doc::Reread()
{
    TFss4_dm *dm = docModule(m_edition);
    reportrows::RereadListOnLine(dm->qDOC, QStringLiteral("RAZ"), [dm] { dm->qYear->refresh(); });
}

void TFss4_doc::aEntExecute()
{
    ::DataSet *list = docModule(m_edition)->qDOC;
    if (list->isEmpty())
        return;
    Run([this, list] {
        if (g->selectionModel())
            g->selectionModel()->clearSelection();
        // Whatever the editor did, the year row's figures and the marks are read anew.
        ScopeExit reread([this] { Reread(); });
        const QString code = list->value(QStringLiteral("RAZ")).toString().trimmed();
        // An empty name means the edition has no such table for this period. The reread set up
        // above still happens on this return, as it does when an editor throws.
        if (fss::TableEditorName(m_edition, code, docRegister()->value(QStringLiteral("NMP")).toInt()).isEmpty())
            return;
        if (const FssTableEditor editor = FindFssTableEditor(m_edition, code))
            editor(g, docModule(m_edition), code);
    });
}

// Used both for the preview and, with preview false, only to count the pages for forming. Returns
// a positive count, 0 when nothing could be prepared, or a negative number for a refusal already
// shown.
int TFss4_doc::Print(bool preview)
{
    TFss4_dm *dm = docModule(m_edition);
    // The lists are put back on their first row before the form is prepared.
    for (::DataSet *ds : {dm->qA1, dm->qA7, dm->qB, dm->qD})
        if (ds && ds->isActive())
            ds->first();
    const FssEditionEntry *entry = FindFssEdition(m_edition);
    const QString name = Template();
    // The preparation opens the report's datasets anew, the list of tables with them:
    // the user stays on the table he was on.
    ::DataSet *list = dm->qDOC;
    // Stays invalid when the list is closed or empty, and then no line is looked for afterwards.
    const QVariant line = list->isActive() && !list->isEmpty() ? list->value(QStringLiteral("RAZ")) : QVariant();
    const int pages = entry && entry->Print ? entry->Print(this, Nmr(), name, preview) : 0;
    if (line.isValid() && list->isActive())
        list->locate(QStringLiteral("RAZ"), QVariantList{line});
    if (pages == 0)   // refused (-1): the refusal has been said
        ShowInfo(QString(), QStringLiteral("Файл отчета не найден."), name, g);
    return pages;
}

void TFss4_doc::PrintReport()
{
    if (Formed)
        Run([this] {
            Print(true);
        });
    // Stands outside the condition, so it is called for an unformed report too.
    reportrows::ReopenWindowMenu(Qt::Key_Control, Qt::Key_P, 1);
}

// Switches the report between formed and unformed. A return inside the command leaves only the
// lambda, so the caption refresh and the menu call at the end follow a cancelled command as well.
void TFss4_doc::FormOrUnform()
{
    Run([this] {
        if (g->selectionModel())
            g->selectionModel()->clearSelection();
        const qint64 nmr = Nmr().toLongLong();
        // The state the database holds, not the window's copy of it.
        if (!reportstate::Unchanged(*docRegister(), &Formed))
            return;
        if (Formed) {
            if (regText("STR") == QLatin1String("*")) {
                ShowInfo(QString(), QStringLiteral("= Запрет ="), QStringLiteral("Принято в ФСС"), g);
                return;
            }
            if (!AskYesNo(QString(), QStringLiteral("Расформировать отчет"), QString(), 1, 0, g))
                return;
            // The report may have changed while the question stood open, so its state is compared
            // once more just before the write.
            if (!reportstate::Unchanged(*docRegister(), &Formed))
                return;
            fss::UnformReport(zr_dm->db, m_edition, nmr);
            Formed = false;
        } else {
            // The report's copies of the organisation's details and its persons'
            // names compared with their cards (taken by one question), then what the
            // file would refuse is refused before anything is formed.
            const TRefusals refusals = requisites::CompareAndCheck(
                zr_dm->db, fss::Copies(m_edition), nmr,
                [this, nmr](const QVariantHash &copies) { return FormingRefusals(nmr, copies); }, g);
            // The comparison may have put new copies into the report, so the year row is read
            // again whether or not there are refusals.
            docModule(m_edition)->qYear->refresh();
            if (!refusals.isEmpty()) {
                // What "Да" took stays in the report: shown before the refusals.
                docRegister()->refresh();
                Reread();
                ShowRefusals(QString(), refusals, g);
                return;
            }
            if (!AskYesNo(QString(), QStringLiteral("Сформировать отчет"), QString(), 1, 0, g))
                return;
            // Counted on the template the report prints on; without it nothing is formed.
            const int pages = Print(false);
            // Stops on 0 and on a negative count alike; Print has dealt with the message, and the
            // report stays unformed.
            if (pages <= 0)
                return;
            ::DataSet *year = docModule(m_edition)->qYear;
            // The file name is built from RFSS and RFSSDK, so the row is read again first to take
            // them as the database holds them.
            year->refresh();
            const QString file = fss::ExportFileName(m_edition, year->value(QStringLiteral("RFSS")).toString(),
                                                     year->value(QStringLiteral("RFSSDK")).toString(),
                                                     regText("GOD"), regText("PER"));
            // The question and the page count both took time, hence a second comparison before the
            // write.
            if (!reportstate::Unchanged(*docRegister(), &Formed))
                return;
            fss::FormReport(zr_dm->db, m_edition, nmr, pages, file);
            Formed = true;
        }
        // Written: the register row and the year row as the database has them now.
        docRegister()->refresh();
        Reread();
    });
    RefreshCaption();
    reportrows::ReopenWindowMenu(Qt::Key_Alt, Qt::Key_O, 1);
}

// Checks the report as it would be after the copies are taken: they replace the loaded values in
// memory only, and nothing is written to the database here. The file name is built from the same
// parts as in FormOrUnform, so the name checked is the name given.
TRefusals TFss4_doc::FormingRefusals(qint64 nmr, const QVariantHash &copies) const
{
    fss::xml::Report report = fss::xml::Load(zr_dm->db, nmr);
    for (auto it = copies.begin(); it != copies.end(); ++it)
        report.year.insert(it.key(), it.value());
    // The name forming gives the file.
    report.fileName = fss::ExportFileName(m_edition, report.year.value(QStringLiteral("RFSS")).toString(),
                                          report.year.value(QStringLiteral("RFSSDK")).toString(), regText("GOD"),
                                          regText("PER"));
    return fss::xml::Refusals(report);
}

// The comparison comes first in the condition because it is handed Formed, which is tested only
// after it. An unformed report or an empty list ends the command without a message.
void TFss4_doc::ExportReport()
{
    Run([this] {
        // The state the database holds, not the window's copy of it.
        if (!reportstate::Unchanged(*docRegister(), &Formed) || !Formed || docModule(m_edition)->qDOC->isEmpty())
            return;
        if (g->selectionModel())
            g->selectionModel()->clearSelection();
        const FssEditionEntry *entry = FindFssEdition(m_edition);
        SayDifferences();
        if (entry && entry->ShowExport)
            entry->ShowExport(g);
    });
    // Formed was handed to the comparison by pointer, so caption and menu are set again even if
    // nothing was exported.
    RefreshCaption();
    reportrows::ReopenWindowMenu(Qt::Key_Alt, Qt::Key_O, 2);
}

namespace {

template <class W>
void openFssReport(QWidget *owner, const QVariant &nmr)
{
    // The key has to be in the bag before exec, because FormShow reads it when the window appears.
    // The window lives on the stack and is gone when exec returns.
    W w(owner);
    w.Prms->SetValue(QStringLiteral("NMR_"), nmr);
    w.exec();
}

// "Копия": the report written whole under a new key, then its card. A refused write
// leaves nothing and says why.
void copyFssReport(FssEdition edition, QWidget *control)
{
    ::DataSet *reg = docRegister();
    const qint64 source = reg->value(QStringLiteral("NMR")).toLongLong();
    // Taken before the write, outside the repeated part, so a repeat with a fresh correction
    // number keeps the same key.
    const qint64 target = zr_dm->NextId();
    try {
        // Ends with the try block, so the wait cursor is gone before a refusal is shown.
        WaitCursorScope wait;
        // A correction number another workstation takes at the same moment is read again.
        corrections::WriteWithFreshNumber(FssCorrections(), [&] {
            fss::CopyReport(zr_dm->db, source, target, TAFSS4_mf::WorkDate());
        });
    } catch (const DbError &e) {
        fss::SayWriteRefusal(e, edition);
        return;
    }
    // The register has to be read again before it can find the new row. The card is opened only
    // once the register stands on the copy.
    reg->reopen();
    reg->locate(QStringLiteral("NMR"), target);
    ShowFssCard(edition, control);
}

template <class W>
void registerFssEdition(FssEdition e)
{
    // The edition is captured by value, since the handlers are called later. NewReport does not
    // use its number and key arguments.
    RegisterFssEdition(e, {.OpenReport = openFssReport<W>,
                           .ShowCard = [e](QWidget *control, TPrms *) { return ShowFssCard(e, control); },
                           .NewReport = [e](QWidget *control, int, qint64) { ShowFssCard(e, control); },
                           .CopyReport = [e](QWidget *control) { copyFssReport(e, control); }});
}

}

void RegisterFssReportWindows()
{
    registerFssEdition<TA12FSS4_doc>(FssEdition::A12);
    registerFssEdition<TA14FSS4_doc>(FssEdition::A14);
    registerFssEdition<TA15FSS4_doc>(FssEdition::A15);
    registerFssEdition<TA16FSS4_doc>(FssEdition::A16);
}
