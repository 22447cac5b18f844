/*
 * Runs the journal of issued record copies: the list of employees with their marks, the records
 * behind one employee, the choice of a period and the printout. A caller puts keys into a window's
 * Prms before exec, the first show opens the data from them, and the period window hands its
 * choice back the same way. The journal and the records window work on datasets owned by
 * AVERTAN_dm and close them on hiding. Setting every mark and collecting the print rows go through
 * separate queries in restr, which knows nothing of widgets.
 */
#include "personified/journal/apu_restr.h"

#include "core/dberrortext.h"
#include "core/books/list_fm.h"
#include "core/windowframe.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zrcontrols.h"
#include "core/zrforms.h"
#include "core/zrfuncs.h"
#include "core/zricons.h"
#include "personified/adv62/a10adv62_dm.h"
#include "personified/avertan_dm.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/memtable.h"
#include "platform/db/query.h"
#include "platform/ui/checkboxdelegate.h"
#include "platform/ui/dbgrid.h"
#include "platform/report/report.h"
#include "platform/ui/guards.h"

#include <QAction>
#include <QHideEvent>
#include <QLabel>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <cmath>
#include <memory>

// --- rules -------------------------------------------------------------------------

namespace restr {

// Composes the phrase for one record: the period words follow from the last month, and the year
// decides which details stand in the parentheses. Year 2013, month "09", type "3", category "НР"
// and contract "t" give "2013 год 9 месяцев (исходная, НР, трудовой)". An unknown last month gives
// an empty text, while an unknown type or contract code just leaves its word out.
QString JournalRecordText(const QString &god, const QString &ms2, const QString &sve, const QString &kat,
                          const QString &dgv)
{
    const QString type = sve == QLatin1String("1")   ? QStringLiteral("отменяющая")
                         : sve == QLatin1String("2") ? QStringLiteral("корректирующая")
                         : sve == QLatin1String("3") ? QStringLiteral("исходная")
                                                     : QString();
    const QString contract = dgv == QLatin1String("t")   ? QStringLiteral("трудовой")
                             : dgv == QLatin1String("g") ? QStringLiteral("гражданско-правовой")
                                                         : QString();
    // Each variant ends with an opening parenthesis, which the return statements below close.
    QString words;
    if (ms2 == QLatin1String("03"))
        words = QStringLiteral(" год I квартал (");
    else if (ms2 == QLatin1String("06"))
        words = QStringLiteral(" год I полугодие (");
    else if (ms2 == QLatin1String("09"))
        words = QStringLiteral(" год 9 месяцев (");
    else if (ms2 == QLatin1String("12"))
        words = QStringLiteral(" год (");
    else
        return QString();
    // For 2010 the half-year and the full year are the accepted periods; months "03" and "09" give
    // an empty text.
    if (god == QLatin1String("2010")) {
        if (ms2 != QLatin1String("06") && ms2 != QLatin1String("12"))
            return QString();
        return god + words + type + QStringLiteral(", ") + kat + QLatin1Char(')');
    }
    // The years are compared as text, which orders four-digit years correctly: "2011" and "2012"
    // come here. A record whose period was not found has no last month either, so it has already
    // returned above.
    if (god < QLatin1String("2013"))
        return god + words + type + QStringLiteral(", ") + kat + QLatin1Char(')');
    if (god == QLatin1String("2013"))
        return god + words + type + QStringLiteral(", ") + kat + QStringLiteral(", ") + contract + QLatin1Char(')');
    // Later years name the type alone: "2014", "12" and "2" give "2014 год (корректирующая)".
    return god + words + type + QLatin1Char(')');
}

// Sets the mark `sts` for every employee who has a record in the report, or in one period of it
// when `nmp` is not null. The list and the marks share one write scope, committed after the last
// employee, so the marks are stored together. With no matching records the loop does nothing.
void SetAllMarks(Database &db, const QVariant &nmr, const QVariant &nmp, int sts)
{
    WriteScope scope(db);
    // The cast gives the parameter a type for the null test, where no column supplies one. An
    // employee can have several records but has one mark per report, hence the distinct.
    Query list(db, QStringLiteral("select distinct INS from A10ADV62B where NMR = :NMR_ "
                                  "and (cast(:NMP_ as integer) is null or NMP = :NMP_)"));
    list.setParam(QStringLiteral("NMR_"), nmr);
    list.setParam(QStringLiteral("NMP_"), nmp);
    list.open(&scope.transaction());
    QVariantList employees;
    while (list.next())
        employees << list.value(0);
    // The list is read to its end and closed before the first mark is written, so no cursor stays
    // open on it while the procedure runs.
    list.close();
    Query mark(db, QStringLiteral("execute procedure AVERTAN_RESTR_STS(:NMR_, :INS_, :STS_)"));
    for (const QVariant &ins : employees) {
        mark.setParam(QStringLiteral("NMR_"), nmr);
        mark.setParam(QStringLiteral("INS_"), ins);
        mark.setParam(QStringLiteral("STS_"), sts);
        mark.execute();
    }
    scope.commit();
}

// Works in two passes: the first lists the employees that pass the mark filter, the second appends
// each record's phrase to its employee's row. `key` is "-1" for everyone, or the mark value to
// keep. Employees stay in the order the procedure returns them, and one without records keeps an
// empty text.
QList<PrintRow> PrintRows(Database &db, const QVariant &nmr, const QString &key)
{
    QList<PrintRow> out;
    QHash<qint64, int> rowOf;
    {
        // The period is passed as null, so the printout covers the whole report whatever period
        // the window shows.
        Query q(db, QStringLiteral("select INS, STS, FM, IM, OT, NST from AVERTAN_RESTR_SEL(:NMR_, null)"));
        q.setParam(QStringLiteral("NMR_"), nmr);
        q.open();
        while (q.next()) {
            if (key != QLatin1String("-1") && q.value(1).toString() != key)
                continue;
            // The size before the append is the index the new row is about to get, so this line
            // has to stay ahead of the append.
            rowOf.insert(q.value(0).toLongLong(), int(out.size()));
            out.append({q.value(2).toString().toUpper(), q.value(3).toString().toUpper(),
                        q.value(4).toString().toUpper(), q.value(5).toString(), QString()});
        }
    }
    // The left join keeps a record whose period is not in V_PER; its year and month are then null
    // and its phrase comes out empty. The order by fixes the sequence of phrases within an
    // employee.
    Query r(db, QStringLiteral("select B.INS, V.GOD, V.MS2, B.SVE, B.KAT, B.DGV from A10ADV62B B "
                               "left join V_PER V on V.NMP = B.NMP where B.NMR = :NMR_ "
                               "order by B.INS, B.NMP, B.KAT, B.DGV"));
    r.setParam(QStringLiteral("NMR_"), nmr);
    r.open();
    QHash<qint64, int> seen;
    while (r.next()) {
        const auto it = rowOf.constFind(r.value(0).toLongLong());
        // This query reads the records of the whole report, so those of employees dropped by the
        // mark filter are skipped here.
        if (it == rowOf.constEnd())
            continue;
        // The reference into the list stays valid because no row is added to it during this loop.
        QString &text = out[*it].records;
        // A missing hash entry starts at 0, so an employee's first record adds no separator and
        // each later one does: two records give "A; B".
        if (seen[r.value(0).toLongLong()]++ > 0)
            text += QStringLiteral("; ");
        text += JournalRecordText(r.value(1).toString(), r.value(2).toString(), r.value(3).toString(),
                                  r.value(4).toString(), r.value(5).toString());
    }
    return out;
}

} // namespace restr

// --- journal window ------------------------------------------------------------------

namespace {
::DataSet *journal() { return AVERTAN_dm->qAVERTAN_RESTR; }

// `w`, `width` by `height`, at the main window's right edge (11 pixels inside it) and
// centred on it from top to bottom.
void PlaceAtMainWindowRight(QWidget *w, int width, int height)
{
    w->resize(width, height);
    // Without a main window the widget gets its size but keeps its position.
    if (QWidget *m = TList_fm::MainFrame()) {
        const QRect r = m->frameGeometry();
        // For a main window at 0,0 of 1280 by 900 and a widget of 200 by 500, x is 1280 - 200 - 11
        // = 1069 and y is (900 - 500) / 2 = 200.
        w->move(r.left() + r.width() - width - 11, r.top() + (r.height() - height) / 2);
    }
}

// Has to run before the columns are added, since it clears them. Cell editors are off: the
// journal's marks are changed through the dataset, not by typing in the grid.
void setupGrid(DBGrid *g)
{
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    g->columns().clear();
}
} // namespace

TAPU_RESTR_fm::TAPU_RESTR_fm(QWidget *owner) : TCustom_fm(owner)
{
    setObjectName(QStringLiteral("APU_RESTR_fm"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    BuildWindowFrame(this, {.topPanel = false,
                            .tools = {{"tbMet", &tbMet}, {"tbPer", &tbPer}, {"tbPrn", &tbPrn}},
                            .textOnly = true,
                            .filter = true,
                            .footer = WindowFrameSpec::FooterLabel,
                            .leftHints = {{"  Ent"}, {"  Tab-метка"}, {"  Shift+Tab-метки"}, {"  ~p-период"},
                                          {"  ^p-печать"}}});
    lFilter->setStyleSheet(QStringLiteral("color: blue"));
    pmGrid = new QMenu(this);
    pmMet = new QMenu(this);
    pmPrn = new QMenu(this);
    // The actions are created here without keys or handlers, which FormShow binds later.
    for (QAction **a : {&aEsc, &aEnt, &aSts, &aMet, &aPer, &aPrn, &aLeft, &aRigh})
        *a = NewWindowAction(this);
    miSetAll = pmMet->addAction(QStringLiteral("Установить [все]"));
    miClearAll = pmMet->addAction(QStringLiteral("Сбросить [все]"));
    miJournal = pmPrn->addAction(QStringLiteral("Журнал"));
    connect(miSetAll, &QAction::triggered, this, [this] { SetAllMarks(); });
    connect(miClearAll, &QAction::triggered, this, [this] { ClearAllMarks(); });
    connect(miJournal, &QAction::triggered, this, [this] { PrintJournal(); });
    tbMet->setMenu(pmMet);
    tbPrn->setMenu(pmPrn);
}

TAPU_RESTR_fm::~TAPU_RESTR_fm() = default;

// The actions switched off while a question or a child window is open. A new command has to be
// added here too, or it stays usable during that time.
QList<QAction *> TAPU_RESTR_fm::Actions() const
{
    return {aEsc, aEnt, aSts, aMet, aPer, aPrn, aLeft, aRigh};
}

void TAPU_RESTR_fm::showEvent(QShowEvent *event)
{
    // The setup waits for the first show because the caller fills Prms between construction and
    // exec. The flag keeps a later show from adding the columns and connections again.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
    TCustom_fm::showEvent(event);
}

void TAPU_RESTR_fm::hideEvent(QHideEvent *event)
{
    // A spontaneous hide comes from the window system, for example on minimising, and must leave
    // the list open. The module is checked because it may already be gone when the window hides.
    if (AVERTAN_dm && !event->spontaneous())
        journal()->close();
    TCustom_fm::hideEvent(event);
}

// Prepares the grid, the commands and the data source, and opens the list last through ShowPeriod,
// when the columns and the scroll handler are in place.
void TAPU_RESTR_fm::FormShow()
{
    setWindowTitle(QStringLiteral("  Журнал учета выданных копий индивидуальных сведений"));
    if (QWidget *o = parentWidget()) {
        const QRect r = o->geometry();
        // The height is 10 less than the owner's but at least 200: an owner 700 high gives 690,
        // centred against it with 5 left above and below.
        const int h = qMax(200, r.height() - 10);
        setGeometry(r.right() - 11 - 520, r.top() + (r.height() - h) / 2, 520, h);
    }
    setupGrid(g);
    AddGridColumn(g, 0, QStringLiteral("STS"), 16, 1, QString(), QString());
    AddGridColumn(g, 0, QStringLiteral("FIO_G"), 0, 0, QStringLiteral("ФИО"), QString());
    AddGridColumn(g, 0, QStringLiteral("PER_G"), 80, 0, QStringLiteral("Период"), QString());
    AddGridColumn(g, 0, QStringLiteral("FRM_G"), 67, 0, QStringLiteral("Форма"), QString());
    AddGridColumn(g, 0, QStringLiteral("SVE_G"), 46, 0, QStringLiteral("Тип"), QString());
    AddGridColumn(g, 0, QStringLiteral("KAT_G"), 46, 0, QStringLiteral("Катег"), QString());
    AddGridColumn(g, 0, QStringLiteral("DGV_G"), 32, 0, QStringLiteral("ГПД"), QString());
    // The journal stores its mark as 1 or 0, so the value that shows as checked is given
    // explicitly.
    ShowColumnAsCheckBox(g, QStringLiteral("STS"), QStringLiteral("1"));
    connect(g, &QAbstractItemView::clicked, this, [this](const QModelIndex &i) {
        if (i.column() == 0)
            aStsExecute();
    });
    PopUpOnGrid(g, pmGrid);
    // Builds a handler for one button. The button pointer is captured by value because the handler
    // outlives this call; the position passed on is the global origin of the button's parent.
    auto dropDown = [this](QToolButton *b) {
        return [this, b] { DropDownToolButton(b->mapToGlobal(QPoint(0, 0)) - b->pos(), b); };
    };
    BindAction(nullptr, QKeySequence(Qt::Key_Escape), aEsc, [this] { close(); }, nullptr, QString());
    BindAction(pmGrid, QKeySequence(Qt::Key_Return), aEnt, [this] { aEntExecute(); }, nullptr, QStringLiteral("Выбрать"));
    BindAction(pmGrid, QKeySequence(Qt::Key_Tab), aSts, [this] { aStsExecute(); }, nullptr, QStringLiteral("Метка"));
    BindAction(pmGrid, QKeySequence(Qt::SHIFT | Qt::Key_Tab), aMet, dropDown(tbMet), tbMet, QStringLiteral("Метки"));
    BindAction(pmGrid, QKeySequence(Qt::ALT | Qt::Key_P), aPer, [this] { aPerExecute(); }, tbPer, QStringLiteral("Период"));
    BindAction(pmGrid, QKeySequence(Qt::CTRL | Qt::Key_P), aPrn, dropDown(tbPrn), tbPrn, QStringLiteral("Печать"));
    // The journal's columns fit on one page: its page commands stay hidden, with no keys.
    BindAction(pmGrid, QKeySequence(), aLeft, [this] { GridPageLeft(g); }, nullptr, QStringLiteral("Сдвиг влево"));
    BindAction(pmGrid, QKeySequence(), aRigh, [this] { GridPageRight(g); }, nullptr, QStringLiteral("Сдвиг вправо"));
    HideAction(aLeft);
    HideAction(aRigh);
    for (QToolButton *b : {tbMet, tbPrn})
        b->setPopupMode(QToolButton::InstantPopup);
    // The mark column is left out because a click there already switches the mark. The enabled
    // test keeps a second records window from opening while the commands are switched off.
    connect(g, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &i) {
        if (i.column() != 0 && aEnt->isEnabled())
            aEntExecute();
    });
    ::DataSet *l = journal();
    // The dataset belongs to the module and outlives this window; with `this` as the context the
    // connection ends when the window is destroyed.
    connect(l, &::DataSet::scrolled, this, [this] { ShowPersonLine(); });
    DataSet = l;
    DataSource->setDataSet(l);
    g->setDataSource(DataSource);
    // The journal starts with all periods of the report. The period given in Prms does not narrow
    // it; it serves to mark a row in the period window.
    ShowPeriod(QVariant());
}

// Reopens the list for one period, or for all when `nmp` is null. The NMP_ parameter set here is
// where the window keeps its current period: the mark, records and period commands read it back
// from the dataset.
void TAPU_RESTR_fm::ShowPeriod(const QVariant &nmp)
{
    ::DataSet *l = journal();
    l->close();
    l->setParam(QStringLiteral("NMR_"), Prms->GetValue(QStringLiteral("NMR_")));
    l->setParam(QStringLiteral("NMP_"), nmp);
    l->open();
    QString filter;
    if (!nmp.isNull()) {
        ::DataSet *a = A10ADV62_dm->qA10ADV62A;
        // The caption comes from the report's own period list. If that list is closed or lacks the
        // period, the caption stays empty although the rows are still narrowed.
        if (a->isActive()) {
            const QVariant per = a->lookup(QStringLiteral("NMP"), {nmp}, QStringLiteral("PER_G"));
            if (!per.isNull())
                filter = QStringLiteral("[ ") + per.toString() + QStringLiteral(" ]");
        }
    }
    lFilter->setText(filter);
    ShowPersonLine();
}

void TAPU_RESTR_fm::ShowPersonLine()
{
    ::DataSet *l = journal();
    // This also runs on every scroll signal, so it has to cope with a closed list or one without
    // rows, and clears the line then.
    if (!l->isActive() || l->isEmpty()) {
        lFIO_G->clear();
        return;
    }
    const auto t = [l](const char *f) { return l->fieldByName(QLatin1String(f))->asString().trimmed(); };
    const QDate dr = l->value(QStringLiteral("DR")).toDate();
    // Gives, for example, "  Петров Иван Ильич, 05.03.1970"; a missing birth date leaves the dots
    // with blanks between them.
    lFIO_G->setText(QStringLiteral("  ") + t("FM") + QLatin1Char(' ') + t("IM") + QLatin1Char(' ') + t("OT")
                    + QStringLiteral(", ") + (dr.isValid() ? dr.toString(QStringLiteral("dd.MM.yyyy")) : QStringLiteral("  .  .    ")));
}

void TAPU_RESTR_fm::aStsExecute()
{
    ::DataSet *l = journal();
    if (l->isEmpty())
        return;
    l->edit();
    // Any mark other than 0 becomes 0, and a 0 or null becomes 1. The post then stores it through
    // the update procedure set in the data module.
    l->setValue(QStringLiteral("STS"), l->value(QStringLiteral("STS")).toInt() != 0 ? 0 : 1);
    l->post();
}

// Common path of setting and clearing all marks: asks first, writes through restr::SetAllMarks,
// then rereads the list. The commands are off from before the question until the end, and both
// answers pass through the line that switches them on again.
void TAPU_RESTR_fm::ChangeAll(int sts, const QString &question)
{
    ::DataSet *l = journal();
    if (l->isEmpty())
        return;
    g->clearSelection();
    DisableActions(Actions(), p2);
    if (AskYesNo(QString(), question, QString(), 1, 0, this)) {
        // Reopening the list loses the current row, so the employee is remembered and found again
        // afterwards.
        const QVariant ins = l->value(QStringLiteral("INS"));
        try {
            WaitCursorScope wait;
            // The period shown selects which employees are marked, but the mark itself belongs to
            // the employee and the report. Marking under one period therefore shows under the
            // others too.
            restr::SetAllMarks(zr_dm->db, l->param(QStringLiteral("NMR_")), l->param(QStringLiteral("NMP_")), sts);
        } catch (const std::exception &e) {
            ShowDbErrorMessage(e);
        }
        // Runs after an error as well, so the grid shows what the database holds.
        l->reopen();
        l->locate(QStringLiteral("INS"), ins);
    }
    EnableActions(Actions(), p2);
}

void TAPU_RESTR_fm::SetAllMarks()
{
    ChangeAll(1, QStringLiteral("Установить метки [все]"));
}

void TAPU_RESTR_fm::ClearAllMarks()
{
    ChangeAll(0, QStringLiteral("Сбросить метки [все]"));
}

// Opens the records behind the current row. The person line is blue while that window is open and
// goes back to its default style afterwards.
void TAPU_RESTR_fm::aEntExecute()
{
    ::DataSet *l = journal();
    if (l->isEmpty())
        return;
    g->clearSelection();
    DisableActions(Actions(), p2);
    lFIO_G->setStyleSheet(QStringLiteral("color: blue"));
    {
        TAPU_RESTRA_fm w(this);
        // The three keys must be set before exec, because the records window reads them on its
        // first show. A null period carries over as all periods.
        w.Prms->SetValue(QStringLiteral("NMR_"), l->param(QStringLiteral("NMR_")));
        w.Prms->SetValue(QStringLiteral("INS_"), l->value(QStringLiteral("INS")));
        w.Prms->SetValue(QStringLiteral("NMP_"), l->param(QStringLiteral("NMP_")));
        w.exec();
    }
    lFIO_G->setStyleSheet(QString());
    EnableActions(Actions(), p2);
}

void TAPU_RESTR_fm::aPerExecute()
{
    g->clearSelection();
    DisableActions(Actions(), p2);
    QVariant nmp;
    {
        TAPU_RESTR_per w(this);
        w.Prms->SetValue(QStringLiteral("NMR_"), Prms->GetValue(QStringLiteral("NMR_")));
        // Two different periods go in: NMP_ is the one the journal was opened with, which the list
        // labels, and NMP is the one now shown, on which the cursor is placed.
        w.Prms->SetValue(QStringLiteral("NMP_"), Prms->GetValue(QStringLiteral("NMP_")));
        w.Prms->SetValue(QStringLiteral("NMP"), journal()->param(QStringLiteral("NMP_")));
        w.exec();
        nmp = w.Prms->GetValue(QStringLiteral("NMP"));
    }
    // Null means the window was closed without a choice, and the list stays as it is. "-1" means
    // all periods and becomes a null parameter; any other value is a period key.
    if (!nmp.isNull())
        ShowPeriod(nmp.toString() == QLatin1String("-1") ? QVariant() : nmp);
    EnableActions(Actions(), p2);
}

void TAPU_RESTR_fm::PrintJournal()
{
    TPrms bag;
    // Preselects all records in the options dialog, which writes the chosen key back under the
    // same name.
    bag.SetValue(QStringLiteral("STS"), QStringLiteral("-1"));
    TAPU_RESTR_pp_bk *bk = nullptr;
    if (ShowBook(bk, 0, g, &bag) != Tzr_bk::mrOk)
        return;
    // The print reads for itself: the window's list and its period stay as they are.
    std::unique_ptr<TAPU_RESTR_pp> pp(TAPU_RESTR_pp::CreateForJournal(
        this, Prms->GetValue(QStringLiteral("NMR_")), bag.GetValue(QStringLiteral("STS")).toString()));
    // Blocks until the print window closes. The pointer then deletes it, and its destructor takes
    // the dataset out of the report registry.
    pp->exec();
}

// Shows the journal of report `nmr` and returns when it is closed. Both keys have to be in Prms
// before exec, since the list is opened on the first show.
void OpenJournal(QWidget *owner, const QVariant &nmr, const QVariant &nmp)
{
    TAPU_RESTR_fm w(owner);
    w.Prms->SetValue(QStringLiteral("NMR_"), nmr);
    w.Prms->SetValue(QStringLiteral("NMP_"), nmp);
    w.exec();
}

// --- records of a row ------------------------------------------------------------------

TAPU_RESTRA_fm::TAPU_RESTRA_fm(QWidget *owner) : TCustom_fm(owner)
{
    setObjectName(QStringLiteral("APU_RESTRA_fm"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // The two halves of the print hint are kept as labels so that they can be handed to LockAction
    // together with the action.
    BuildWindowFrame(this, {.topPanel = false,
                            .tools = {{"tbPrn", &tbPrn, ilEnableZR::Print},
                                      {"tbLeft", &tbLeft, ilEnableZR::Left},
                                      {"tbRigh", &tbRigh, ilEnableZR::Right}},
                            .filter = true,
                            .leftHints = {{"  ^", &lPrn1}, {"p  ", &lPrn2}}});
    lFilter->setStyleSheet(QStringLiteral("color: blue"));
    pmGrid = new QMenu(this);
    for (QAction **a : {&aEsc, &aPrn, &aLeft, &aRigh})
        *a = NewWindowAction(this);
}

void TAPU_RESTRA_fm::showEvent(QShowEvent *event)
{
    // As in the journal, the setup runs once and on the first show, when the caller's keys are
    // already in Prms.
    if (!m_shown) {
        m_shown = true;
        setWindowTitle(QStringLiteral("  Сведения по работнику"));
        if (QWidget *o = parentWidget()) {
            const QRect r = o->geometry();
            // The height is 120 less than the owner's but at least 150: a journal 690 high gives
            // 570.
            const int h = qMax(150, r.height() - 120);
            // 303 holds the columns in the font they were designed for; a wider font
            // widens them, and the window with them, so that no column is cut.
            const int w = std::max(303, int(std::ceil(303 * g->widthScale())));
            setGeometry(r.right() - 11 - w, r.top() + (r.height() - h) / 2, w, h);
        }
        setupGrid(g);
        // The second argument is the column's page. Form, type, category and contract are on page
        // 1 and the name on page 2, which the Right command brings up.
        AddGridColumn(g, 0, QStringLiteral("PER_G"), 80, 0, QStringLiteral("Период"), QString());
        AddGridColumn(g, 1, QStringLiteral("FRM_G"), 67, 0, QStringLiteral("Форма"), QString());
        AddGridColumn(g, 1, QStringLiteral("SVE_G"), 46, 0, QStringLiteral("Тип"), QString());
        AddGridColumn(g, 1, QStringLiteral("KAT_G"), 46, 0, QStringLiteral("Катег"), QString());
        AddGridColumn(g, 1, QStringLiteral("DGV_G"), 0, 0, QStringLiteral("ГПД"), QString());
        AddGridColumn(g, 2, QStringLiteral("FIO_G"), 0, 0, QStringLiteral("ФИО"), QString());
        // Page 1 is the one shown: the first Right shows the next page at once.
        g->setTag(1);
        PopUpOnGrid(g, pmGrid);
        BindAction(nullptr, QKeySequence(Qt::Key_Escape), aEsc, [this] { close(); }, nullptr, QString());
        BindAction(pmGrid, QKeySequence(Qt::CTRL | Qt::Key_P), aPrn, {}, tbPrn, QStringLiteral("Печать"));
        BindAction(pmGrid, QKeySequence(Qt::Key_Left), aLeft, [this] { GridPageLeft(g); }, tbLeft,
                   QStringLiteral("Сдвиг влево"));
        BindAction(pmGrid, QKeySequence(Qt::Key_Right), aRigh, [this] { GridPageRight(g); }, tbRigh,
                   QStringLiteral("Сдвиг вправо"));
        // Nothing prints from here: the journal prints the records of every row.
        LockAction(aPrn, lPrn1, lPrn2);
        ::DataSet *l = AVERTAN_dm->qAVERTAN_RESTRA;
        l->close();
        // The parameters have the same names as the keys in Prms, so one loop copies all three.
        // They are set between close and open so that the query runs for the current employee.
        for (const char *p : {"NMR_", "INS_", "NMP_"})
            l->setParam(QLatin1String(p), Prms->GetValue(QLatin1String(p)));
        l->open();
        DataSet = l;
        DataSource->setDataSet(l);
        g->setDataSource(DataSource);
        const QVariant nmp = Prms->GetValue(QStringLiteral("NMP_"));
        ::DataSet *a = A10ADV62_dm->qA10ADV62A;
        // The caption is filled when the journal was narrowed to a period and the report's period
        // list is open to name it.
        if (!nmp.isNull() && a->isActive()) {
            const QVariant per = a->lookup(QStringLiteral("NMP"), {nmp}, QStringLiteral("PER_G"));
            if (!per.isNull())
                lFilter->setText(QStringLiteral("  [ ") + per.toString() + QStringLiteral(" ]"));
        }
    }
    TCustom_fm::showEvent(event);
}

void TAPU_RESTRA_fm::hideEvent(QHideEvent *event)
{
    if (AVERTAN_dm && !event->spontaneous())
        AVERTAN_dm->qAVERTAN_RESTRA->close();
    TCustom_fm::hideEvent(event);
}

// --- period choice ---------------------------------------------------------------------

TAPU_RESTR_per::TAPU_RESTR_per(QWidget *owner) : TCustom_fm(owner)
{
    setObjectName(QStringLiteral("APU_RESTR_per"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    BuildWindowFrame(this, {.topPanel = false,
                            .tools = {{"tbSbr", &tbSbr}},
                            .textOnly = true,
                            .leftHints = {{"  Ent"}, {"   ~"}, {"p-сброс"}}});
    pmGrid = new QMenu(this);
    for (QAction **a : {&aEsc, &aEnt, &aSbr})
        *a = NewWindowAction(this);
    // The window has a period dataset of its own, so moving through it leaves the cursor of the
    // report's own period list alone.
    Periods = new ::DataSet(zr_dm->db, this);
    Periods->setSelectSql(QStringLiteral("select * from A10ADV62A_SEL(:NMR_)"));
    Periods->addCalcField(QStringLiteral("PER_G"), FieldType::String, 12);
    Periods->addCalcField(QStringLiteral("SVE_G"), FieldType::String, 5);
    Periods->onCalcFields = [this](::DataSet &ds) {
        const auto t = [&ds](const char *f) { return ds.fieldByName(QLatin1String(f))->asString(); };
        ds.setValue(QStringLiteral("PER_G"), (t("MS1") + QLatin1Char('-') + t("MS2") + QLatin1Char(':') + t("GOD")).trimmed());
        // Labels the period the journal was opened with. The handler reads Prms whenever a row is
        // calculated, so NMP_ has to be set before the list is opened.
        ds.setValue(QStringLiteral("SVE_G"), ds.value(QStringLiteral("NMP")) == Prms->GetValue(QStringLiteral("NMP_"))
                                                 ? QStringLiteral("ИСХД")
                                                 : QString());
    };
    BindAction(nullptr, QKeySequence(Qt::Key_Escape), aEsc, [this] { close(); }, nullptr, QString());
    BindAction(pmGrid, QKeySequence(Qt::Key_Return), aEnt, [this] { Choose(false); }, nullptr,
               QStringLiteral("Выбрать"));
    BindAction(pmGrid, QKeySequence(Qt::ALT | Qt::Key_P), aSbr, [this] { Choose(true); }, tbSbr,
               QStringLiteral("п:Сброс"));
    PopUpOnGrid(g, pmGrid);
    connect(g, &QAbstractItemView::doubleClicked, this, [this] { Choose(false); });
}

TAPU_RESTR_per::~TAPU_RESTR_per() = default;

void TAPU_RESTR_per::showEvent(QShowEvent *event)
{
    if (!m_shown) {
        m_shown = true;
        setWindowTitle(QStringLiteral("  Периоды"));
        PlaceAtMainWindowRight(this, 200, 500);
        setupGrid(g);
        AddGridColumn(g, 0, QStringLiteral("PER_G"), 0, 1, QStringLiteral("Период"), QString());
        AddGridColumn(g, 0, QStringLiteral("SVE_G"), 46, 1, QStringLiteral("Тип"), QString());
        Periods->setParam(QStringLiteral("NMR_"), Prms->GetValue(QStringLiteral("NMR_")));
        Periods->open();
        // NMP serves both ways: on entry it is the period now shown, read here to place the
        // cursor, and on return it is the choice.
        const QVariant nmp = Prms->GetValue(QStringLiteral("NMP"));
        if (!nmp.isNull())
            Periods->locate(QStringLiteral("NMP"), nmp);
        // Cleared after being read, so that closing with Escape returns null and the journal takes
        // it as no choice. Moved above the read, it would lose the cursor position.
        Prms->SetValue(QStringLiteral("NMP"), QVariant());
        Prms->SetValue(QStringLiteral("GOD"), QVariant());
        DataSet = Periods;
        DataSource->setDataSet(Periods);
        g->setDataSource(DataSource);
    }
    TCustom_fm::showEvent(event);
}

// Stores the choice and closes: "-1" in both keys for all periods, otherwise the current row's
// period and year. On an empty list choosing a row does nothing and the window stays open, while
// the reset still works.
void TAPU_RESTR_per::Choose(bool all)
{
    if (all) {
        Prms->SetValue(QStringLiteral("NMP"), QStringLiteral("-1"));
        Prms->SetValue(QStringLiteral("GOD"), QStringLiteral("-1"));
    } else if (!Periods->isEmpty()) {
        Prms->SetValue(QStringLiteral("NMP"), Periods->value(QStringLiteral("NMP")));
        Prms->SetValue(QStringLiteral("GOD"), Periods->value(QStringLiteral("GOD")));
    } else {
        return;
    }
    close();
}

// --- print options and preparation ----------------------------------------------------

TAPU_RESTR_pp_bk::TAPU_RESTR_pp_bk(QWidget *parent) : Tzr_bk(parent)
{
    setObjectName(QStringLiteral("APU_RESTR_pp_bk"));
    resize(300, 110);
    cSTSP = new TZRComboBoxEh(pBlank);
    cSTSP->setObjectName(QStringLiteral("cSTSP"));
    cSTSP->setGeometry(90, 12, 180, 22);
    cSTSP->Caption()->CaptionField = false;
    cSTSP->Caption()->setCaption(QStringLiteral("Сведения"));
    cSTSP->Caption()->setCaptionWidth(80);
    cSTSP->addItems({QStringLiteral("все"), QStringLiteral("с меткой"), QStringLiteral("без метки")});
    // The keys run parallel to the items above: "с меткой" at index 1 gives "1". The two lists
    // must keep the same order and length.
    cSTSP->KeyItems = {QStringLiteral("-1"), QStringLiteral("1"), QStringLiteral("0")};
}

void TAPU_RESTR_pp_bk::FormShow()
{
    setWindowTitle(QStringLiteral("  Печать журнала"));
    Buttons = bbSave;
    Tzr_bk::FormShow();
    // A missing Prms or an unknown key is not found, which gives -1 and selects the first entry,
    // all records.
    const int i = cSTSP->KeyItems.indexOf(Prms ? Prms->GetValue(QStringLiteral("STS")).toString() : QString());
    cSTSP->setCurrentIndex(i < 0 ? 0 : i);
    aSave->setText(QStringLiteral("Печать"));
    aSave->setToolTip(QStringLiteral("Печать"));
}

void TAPU_RESTR_pp_bk::BookSave()
{
    // With nothing selected the index is -1, outside the list, and the default "-1" stands for all
    // records.
    if (Prms)
        Prms->SetValue(QStringLiteral("STS"), cSTSP->KeyItems.value(cSTSP->currentIndex(), QStringLiteral("-1")));
    // PrintJournal goes on to print on this result alone; any other way of closing the dialog
    // cancels the printout.
    done(mrOk);
}

TAPU_RESTR_pp::TAPU_RESTR_pp(QWidget *owner) : Tzr_pp(owner)
{
    setObjectName(QStringLiteral("APU_RESTR_pp"));
    // An in-memory table holds the print rows, so the report does not depend on the journal's
    // dataset or its cursor.
    mP_APU_RESTR = new MemTable(this);
    mP_APU_RESTR->setObjectName(QStringLiteral("mP_APU_RESTR"));
    mP_APU_RESTR->addField(QStringLiteral("FM"), FieldType::String, 40);
    mP_APU_RESTR->addField(QStringLiteral("IM"), FieldType::String, 40);
    mP_APU_RESTR->addField(QStringLiteral("OT"), FieldType::String, 40);
    mP_APU_RESTR->addField(QStringLiteral("NST"), FieldType::String, 14);
    // A memo, because the phrases of all an employee's records are joined here and their total
    // length has no fixed limit.
    mP_APU_RESTR->addField(QStringLiteral("SVE_G"), FieldType::Memo);
    mP_APU_RESTR->createDataSet();
}

TAPU_RESTR_pp::~TAPU_RESTR_pp()
{
    // The table is a child of this object and is destroyed after this body, so its name leaves the
    // registry while the table still exists.
    report::unregisterDataset(QStringLiteral("frxP_APU_RESTR"));
}

// Creates the print window with its data already loaded; the caller owns the result. `key` is the
// mark filter passed to restr::PrintRows, and each row found becomes one record of the table.
TAPU_RESTR_pp *TAPU_RESTR_pp::CreateForJournal(QWidget *owner, const QVariant &nmr, const QString &key)
{
    auto *pp = new TAPU_RESTR_pp(owner);
    for (const restr::PrintRow &r : restr::PrintRows(zr_dm->db, nmr, key)) {
        pp->mP_APU_RESTR->append();
        pp->mP_APU_RESTR->setValue(QStringLiteral("FM"), r.fm);
        pp->mP_APU_RESTR->setValue(QStringLiteral("IM"), r.im);
        pp->mP_APU_RESTR->setValue(QStringLiteral("OT"), r.ot);
        pp->mP_APU_RESTR->setValue(QStringLiteral("NST"), r.nst);
        pp->mP_APU_RESTR->setValue(QStringLiteral("SVE_G"), r.records);
        pp->mP_APU_RESTR->post();
    }
    // Appending leaves the cursor on the last record, so it is moved back to the start before the
    // table is registered for the report.
    pp->mP_APU_RESTR->first();
    report::registerDataset(QStringLiteral("frxP_APU_RESTR"), pp->mP_APU_RESTR);
    pp->ReportName = QStringLiteral("p_a10adv62r");
    return pp;
}
