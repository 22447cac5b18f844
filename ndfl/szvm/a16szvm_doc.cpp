/*
 * Runs the dialog over one report: a grid of employees in which a valid NMA means the employee has
 * a person record in the report. FormShow binds the actions and opens the list on the first show,
 * and hideEvent closes the list again. Most commands go through RunCommand, open the persons
 * dataset for the length of an OpenScope, change it and read the list again, finding the place by
 * INS. Formed mirrors STS of the register row and decides what is locked, printed or exported;
 * forming, unforming and export compare it with the database first.
 */
#include "ndfl/szvm/a16szvm_doc.h"
#include "ndfl/ndfl_helpers.h"

#include "core/reportstate.h"
#include "core/dbrefusal.h"
#include "core/mainwindow.h"
#include "core/requisites.h"
#include "core/windowframe.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/markedrows.h"
#include "core/zrfuncs.h"
#include "core/zricons.h"
#include "ndfl/szvm/a16szvm_dm.h"
#include "ndfl/szvm/a16szvm_exp.h"
#include "ndfl/szvm/a16szvm_exp_class.h"
#include "ndfl/szvm/a16szvm_pp.h"
#include "ndfl/szvm/a16szvma_bk.h"
#include "ndfl/szvm/aszvm_dm.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/guards.h"
#include "platform/ui/tags.h"

#include <QAction>
#include <QApplication>
#include <QHideEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using ndflhelpers::text;

::DataSet *szvmList() { return A16SZVM_dm->qA16SZVM_DOC; }
::DataSet *persons() { return A16SZVM_dm->qA16SZVMA; }

// A namespace-scope object, so its constructor runs during static initialisation; it is given the
// function Copies itself, not a list already built.
const requisites::Declared szvmDeclared(&TA16SZVM_dm::Copies);

// The file's refusals of the report the register is on as forming would write it
// (a file number, the moment, the persons numbered), `copies` in place of the
// report's copied values.
TRefusals formingProblems(const QVariantHash &copies)
{
    // AsForming numbers the persons 1, 2, 3 in FIO order instead of reading their stored NPP, so
    // an unformed report is not refused for missing numbers. The load reopens qA16SZVM and leaves
    // qA16SZVMA closed.
    SzvmFileData d = TA16SZVM_exp_class::LoadFromDataModules(TA16SZVM_exp_class::Order::AsForming);
    // A column absent from `copies` leaves the loaded value alone; one that is present replaces it
    // even with an empty text, so a detail that became blank is checked as blank.
    const auto put = [&copies](const char *column, QString &into) {
        if (copies.contains(QLatin1String(column)))
            into = copies.value(QLatin1String(column)).toString();
    };
    put("RPFR", d.rpfr);
    put("ORG", d.org);
    put("INN", d.inn);
    put("KPP", d.kpp);
    // At the Forming stage Problems leaves out GUID and TIM, which it demands only when the file
    // is written.
    return TA16SZVM_exp_class::Problems(d, CheckStage::Forming);
}

} // namespace

// Builds the frame, the drop-down menus and actions that still have no key or text. FormShow binds
// the rest and relies on the buttons and menus made here.
TA16SZVM_doc::TA16SZVM_doc(QWidget *owner) : TCustom_fm(owner)
{
    setObjectName(QStringLiteral("A16SZVM_doc"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // tbIns, lInd and the others passed by address are null until this call fills them, so the
    // lines that use them must stay below it.
    BuildWindowFrame(this, {.tools = {{"tbIns", &tbIns}, {"tbOpe", &tbOpe}, {"tbDel", &tbDel}, {"tbPrn", &tbPrn},
                                      {"tbMnu", &tbMnu}, {"tbRab", &tbRab}},
                            .textOnly = true,
                            .footer = WindowFrameSpec::FooterPanel,
                            .footerMargins = QMargins(2, 1, 2, 1),
                            .footerStretch = 1,
                            .leftHints = {{"  Ins", &lIns}, {" Bs"}, {" Del", &lDel}, {"   ~"}, {"o-отчет"}},
                            .rightHints = {{"F2-работник   "}, {"  ^"}, {"p  "}, {" ~"}, {"i-"}, {QString(), &lInd}}});
    for (auto [b, picture] : std::initializer_list<std::pair<QToolButton *, int>>{{tbIns, 10}, {tbOpe, 11}, {tbDel, 12}, {tbPrn, 0}})
        SetToolButtonPicture(b, picture);
    lInd->setObjectName(QStringLiteral("lInd"));
    lInd->setStyleSheet(QStringLiteral("color: blue"));

    pmGrid = new QMenu(this);
    pmPrn = new QMenu(this);
    pmMnu = new QMenu(this);
    pmRab = new QMenu(this);
    aEsc = new QAction(this);
    aIns = new QAction(this);
    aOpe = new QAction(this);
    aDel = new QAction(this);
    aPrn = new QAction(this);
    aMnu = new QAction(this);
    aRab = new QAction(this);
    aInd = new QAction(this);
    aAll = new QAction(this);
    // WidgetWithChildrenShortcut lets a key work while the focus is in the grid or another child;
    // the action must also be added to the window for its shortcut to be heard there.
    for (QAction *a : Actions()) {
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
    }
    miPrn = pmPrn->addAction(QStringLiteral("Сведения"));
    miForm = pmMnu->addAction(QStringLiteral("Сформировать"));
    miExp = pmMnu->addAction(QStringLiteral("Выгрузить  [*.xml ]"));
    miCard = pmRab->addAction(QStringLiteral("Карточка"));
    // The menu items are not part of Actions(): they have no shortcut of their own, and
    // UpdateState switches miPrn and miExp by Formed.
    connect(miPrn, &QAction::triggered, this, [this] { PrintExecute(); });
    connect(miForm, &QAction::triggered, this, [this] { FormExecute(); });
    connect(miExp, &QAction::triggered, this, [this] { ExportExecute(); });
    connect(miCard, &QAction::triggered, this, [this] { CardExecute(); });
    tbPrn->setMenu(pmPrn);
    tbMnu->setMenu(pmMnu);
    tbRab->setMenu(pmRab);
}

TA16SZVM_doc::~TA16SZVM_doc() = default;

// The one list of keyed actions. The constructor adds its members to the window and RunCommand
// disables them during a command, so a new action belongs here to get both.
QList<QAction *> TA16SZVM_doc::Actions() const
{
    return {aEsc, aIns, aOpe, aDel, aPrn, aMnu, aRab, aInd, aAll};
}

// Setup belongs to the first show only: a window restored after minimising gets a show event too.
// m_shown is set before FormShow, so a show event that arrives during the setup cannot start it
// again.
void TA16SZVM_doc::showEvent(QShowEvent *event)
{
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
    TCustom_fm::showEvent(event);
}

// The order of the steps matters: Formed is read first because the locks and the closing
// SayDifferences depend on it, the actions are bound before UpdateState locks or unlocks them, and
// the list is open before the grid receives its data source.
void TA16SZVM_doc::FormShow()
{
    // 1: state, place, grid.
    Formed = text(SzvmRegister(), "STS") == QLatin1String("*");
    if (IMainWindow *main = MainWindow()) {
        // Placed relative to the main window's client area: one of 1000 by 700 at (0, 0) gives a
        // window at (2, 50) measuring 995 by 610.
        const QRect m = main->ClientGeometry();
        setGeometry(m.left() + 2, m.top() + 50, m.width() - 5, m.height() - 90);
    }
    g->setSelectionMode(QAbstractItemView::ExtendedSelection);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setTabKeyNavigation(false);
    g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Employees who are not persons of the report in grey.
    g->setRowColor([this](int row) { return g->rowValue(row, QStringLiteral("NMA")).isValid() ? QColor() : QColor(Qt::gray); });
    // The order of the columns is a rule: ShowIndex takes column 0 for the FIO order and column 1
    // for NPP.
    g->columns().clear();
    AddGridColumn(g, 0, QStringLiteral("FIO_G"), 0, 0, QStringLiteral("ФИО"), QString());
    AddGridColumn(g, 0, QStringLiteral("NPP_G"), 40, 2, QStringLiteral("Сведения|п/п"), QString());
    AddGridColumn(g, 1, QStringLiteral("NST"), 102, 1, QStringLiteral("Сведения|СНИЛС"), QString());
    AddGridColumn(g, 1, QStringLiteral("INN"), 95, 1, QStringLiteral("Сведения|ИНН"), QString());
    AddGridColumn(g, 1, QString(), 353, 1, QString(), QString());

    // 2-3: pop-up menu, actions, drop-down menus.
    pmGrid->clear();
    // Without this policy the signal below is not emitted. For a scroll area the position arrives
    // in viewport coordinates, hence the mapping through viewport().
    g->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(g, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { pmGrid->popup(g->viewport()->mapToGlobal(pos)); });
    // Gives back a handler, not a finished position: the button's place on the screen is worked
    // out at each key press, as the window may have moved since.
    auto dropDown = [this](QToolButton *b) {
        return [this, b] { DropDownToolButton(mapToGlobal(QPoint(0, 0)) + p1->pos() + tb1->pos(), b); };
    };
    // Esc is bound without menu, button or text; close() hides the window, and hideEvent then
    // closes the list.
    BindAction(nullptr, QKeySequence(Qt::Key_Escape), aEsc, [this] { close(); }, nullptr, QString());
    BindAction(pmGrid, QKeySequence(Qt::Key_Insert), aIns, [this] { aInsExecute(); }, tbIns, QStringLiteral("Создать"));
    BindAction(pmGrid, QKeySequence(Qt::Key_Backspace), aOpe, [this] { aOpeExecute(); }, tbOpe, QStringLiteral("Открыть"));
    BindAction(pmGrid, QKeySequence(Qt::Key_Delete), aDel, [this] { aDelExecute(); }, tbDel, QStringLiteral("Удалить"));
    BindAction(pmGrid, QKeySequence(Qt::CTRL | Qt::Key_P), aPrn, dropDown(tbPrn), nullptr, QStringLiteral("Печать"));
    BindAction(pmGrid, QKeySequence(Qt::ALT | Qt::Key_O), aMnu, dropDown(tbMnu), nullptr, QStringLiteral("Отчет"));
    BindAction(pmGrid, QKeySequence(Qt::Key_F2), aRab, dropDown(tbRab), nullptr, QStringLiteral("Работник"));
    BindAction(pmGrid, QKeySequence(Qt::ALT | Qt::Key_I), aInd, [this] { aIndExecute(); }, nullptr, QStringLiteral("Индекс"));
    BindAction(pmGrid, QKeySequence(Qt::CTRL | Qt::Key_A), aAll, [this] { aAllExecute(); }, nullptr, QStringLiteral("Выделить все"));
    // These three actions were bound without a button, so their buttons take text and tip from the
    // action here, after BindAction was given the texts. InstantPopup opens the attached menu on a
    // plain click.
    for (auto [b, a] : {std::pair{tbPrn, aPrn}, std::pair{tbMnu, aMnu}, std::pair{tbRab, aRab}}) {
        b->setText(a->text());
        b->setToolTip(a->text());
        b->setPopupMode(QToolButton::InstantPopup);
    }

    // 4: state display.
    UpdateState();

    // 5: the list.
    ::DataSet *l = szvmList();
    // The name under the grid follows the list's cursor. The dataset belongs to the data module
    // and not to this window, so hideEvent has to drop the connection.
    connect(l, &DataSet::scrolled, this, [this] { ShowPersonName(false); });
    // The parameters are set while the list is closed, and open() reads with them. The order
    // starts as FIO at this point whatever an earlier window left in IND_.
    l->close();
    l->setParam(QStringLiteral("NMR_"), Prms->GetValue(QStringLiteral("NMR_")));
    l->setParam(QStringLiteral("IND_"), QStringLiteral("FIO"));
    l->open();
    DataSet = l;
    DataSource->setDataSet(l);
    g->setDataSource(DataSource);
    // Lets eventFilter see the mouse events, which a scroll area receives on its viewport and not
    // on itself.
    g->viewport()->installEventFilter(this);
    if (!l->isEmpty())
        g->selectRow(l->recNo());
    ShowPersonName(false);
    ShowIndex();
    // Both values go in as functions, so they are read when asked for: Formed changes while the
    // window stays open.
    requisites::PapersOfReport(
        this, TA16SZVM_dm::Copies(), [this] { return Prms->GetValue(QStringLiteral("NMR_")).toLongLong(); },
        [this] { return Formed; });
    if (Formed)
        SayDifferences();
}

void TA16SZVM_doc::SayDifferences()
{
    requisites::SayDifferences(zr_dm->db, TA16SZVM_dm::Copies(), Prms->GetValue(QStringLiteral("NMR_")).toLongLong(), this);
}

// A spontaneous hide comes from the window system, as when minimising, and must leave the list
// open. The test of A16SZVM_dm allows for a data module that is already gone.
void TA16SZVM_doc::hideEvent(QHideEvent *event)
{
    // However the window ends (Esc, the title bar, done()), the list closes with it.
    if (A16SZVM_dm && !event->spontaneous()) {
        // Disconnected before closing, so that a scrolled signal sent by the closing cannot reach
        // ShowPersonName.
        disconnect(szvmList(), &::DataSet::scrolled, this, nullptr);
        szvmList()->close();
    }
    TCustom_fm::hideEvent(event);
}

bool TA16SZVM_doc::eventFilter(QObject *watched, QEvent *event)
{
    // A filter runs before the grid handles the event itself, so a press on another column is put
    // right at the move or release that follows. The event is then passed on, and the grid still
    // selects as usual.
    if (watched == g->viewport()
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove
            || event->type() == QEvent::MouseButtonRelease))
        ShowIndex();
    return TCustom_fm::eventFilter(watched, event);
}

void TA16SZVM_doc::UpdateState()
{
    // Guards against re-entry: a call that arrives while caption and locks are being set returns
    // at once, and the outer call finishes the work.
    if (m_updating)
        return;
    m_updating = true;
    QString caption = QStringLiteral("  ") + text(SzvmRegister(), "DAT_G") + QStringLiteral("  ") + text(SzvmRegister(), "PER_G")
                      + QLatin1Char(' ') + text(SzvmRegister(), "SVE_G");
    // `*` in STR means the Fund accepted the report; FormExecute then refuses to unform it.
    if (text(SzvmRegister(), "STR") == QLatin1String("*"))
        caption += QStringLiteral("  [Принято]");
    setWindowTitle(caption);
    // Only adding and deleting are locked in a formed report, together with their hints; opening a
    // person or the employee card stays possible.
    if (Formed) {
        LockAction(aIns, lIns);
        LockAction(aDel, lDel);
    } else {
        UnlockAction(aIns, lIns);
        UnlockAction(aDel, lDel);
    }
    miPrn->setEnabled(Formed);
    // One menu item serves both directions, and FormExecute chooses between them by the same flag.
    // Text and flag must therefore change together, which is why FormExecute ends with
    // UpdateState.
    miForm->setText(Formed ? QStringLiteral("Расформировать") : QStringLiteral("Сформировать"));
    miExp->setEnabled(Formed);
    m_updating = false;
}

// Blue marks the person a card or question is about; the callers that pass true call again with
// false when it is over. With the list closed or empty the label is blanked.
void TA16SZVM_doc::ShowPersonName(bool highlighted)
{
    ::DataSet *l = szvmList();
    QString name;
    if (l->isActive() && !l->isEmpty())
        name = QStringLiteral("  ") + text(l, "FM").trimmed() + QLatin1Char(' ') + text(l, "IM").trimmed()
               + QLatin1Char(' ') + text(l, "OT").trimmed();
    lFIO_G->setText(name);
    lFIO_G->setStyleSheet(highlighted ? QStringLiteral("color: blue") : QString());
}

// Takes the order from the list's own IND_ parameter and not from a separate field, so label and
// grid cursor follow what FormShow or aIndExecute last set there.
void TA16SZVM_doc::ShowIndex()
{
    const QString ind = szvmList()->param(QStringLiteral("IND_")).toString();
    int column = -1;
    if (ind == QLatin1String("FIO")) {
        column = 0;
        lInd->setText(QStringLiteral("ФИО"));
    } else if (ind == QLatin1String("NPP")) {
        column = 1;
        lInd->setText(QStringLiteral("п/п"));
    }
    // NoUpdate moves the current cell without touching the selection, so marks made with the mouse
    // survive. Any other IND_ leaves `column` at -1 and nothing moves.
    if (column >= 0 && g->model() && g->currentIndex().isValid() && g->currentIndex().column() != column)
        g->selectionModel()->setCurrentIndex(g->model()->index(g->currentIndex().row(), column),
                                             QItemSelectionModel::NoUpdate);
}

// An empty answer sends aInsExecute and aDelExecute down their one-row path, which acts on the
// list's current row.
QList<int> TA16SZVM_doc::MarkedRows() const
{
    return MarkedGridRows(g);
}

void TA16SZVM_doc::ClearMarks()
{
    // The marks go; the current row stays highlighted: it is the row Ins, Backspace
    // and Del act on next.
    if (g->selectionModel())
        g->selectionModel()->clearSelection();
    ShowCurrentRow();
}

void TA16SZVM_doc::ShowCurrentRow()
{
    ::DataSet *l = szvmList();
    // The row is taken from the dataset's cursor, not from the grid. With no current cell the
    // grid's column is -1, and std::max turns it into 0 so that a valid index can be built.
    if (g->selectionModel() && g->model() && l->isActive() && !l->isEmpty())
        g->selectionModel()->setCurrentIndex(g->model()->index(l->recNo(), std::max(0, g->currentIndex().column())),
                                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// The keyed actions are off while the command runs, so a key pressed during a question or card
// cannot start a second command inside the first.
void TA16SZVM_doc::RunCommand(const std::function<void()> &command)
{
    RunWithActionsDisabled(this, Actions(), p2, command);
}

// Gives the persons the list's own NMR_, so both datasets speak of the same report. Keep the
// returned scope in a named variable: as a discarded temporary it would end at once.
OpenScope TA16SZVM_doc::OpenPersons(const QString &ind)
{
    return OpenScope(*persons(), {{QStringLiteral("NMR_"), szvmList()->param(QStringLiteral("NMR_"))},
                                  {QStringLiteral("IND_"), ind}});
}

// Report and order stay, as the parameters are untouched. The employee is found again by INS
// because row numbers may shift after a change; with an invalid `ins` the search is skipped.
void TA16SZVM_doc::ReopenList(const QVariant &ins)
{
    ::DataSet *l = szvmList();
    l->close();
    l->open();
    if (ins.isValid())
        l->locate(QStringLiteral("INS"), ins);
    ShowCurrentRow();
    ShowPersonName(false);
}

// Without marks the current employee is added at once, with no question. With marks the user
// confirms first, and those not yet in the report are added together.
void TA16SZVM_doc::aInsExecute()
{
    ::DataSet *l = szvmList();
    // aIns is locked while the report is formed; testing it here also covers calls that do not
    // come through the action.
    if (!aIns->isEnabled() || l->isEmpty())
        return;
    RunCommand([this, l] {
        const QList<int> marked = MarkedRows();
        const QString ind = l->param(QStringLiteral("IND_")).toString();
        // Needs the persons open, and the list not read again since `row` was taken: `row` is a
        // position in the list as it stands.
        auto addRow = [this, l](int row) {
            ::DataSet *p = persons();
            p->insert();
            // Must come before the keys are set; afterwards it would wipe them.
            ClearDataFields(*p);
            p->setValue(QStringLiteral("NMA"), zr_dm->NextId());
            p->setValue(QStringLiteral("NMR"), l->param(QStringLiteral("NMR_")));
            p->setValue(QStringLiteral("INS"), l->valueAt(row, l->fieldByName(QStringLiteral("INS"))->index()));
            p->post();
        };
        // NMA is the key of the person record, so an employee outside the report has no valid
        // value there.
        auto isPerson = [l](int row) {
            return l->valueAt(row, l->fieldByName(QStringLiteral("NMA"))->index()).isValid();
        };
        if (marked.isEmpty()) {
            // An employee already in the report is not added a second time; the list is only
            // refreshed. The scope ends with the inner block, before that refresh.
            if (!isPerson(l->recNo())) {
                OpenScope open = OpenPersons(ind);
                addRow(l->recNo());
            }
            l->refresh();
            return;
        }
        if (!AskYesNo(QString(), QStringLiteral("Добавить \"выделенные\""), QString(), 1, 0, g))
            return;
        // Row numbers lose their meaning once the list is read again, so the current employee and
        // the marks are kept as INS values before anything is written.
        const QVariant current = l->value(QStringLiteral("INS"));
        const MarkedRowKeys keys = KeysOfRows(*l, marked, {QStringLiteral("INS")});
        // Marked employees who are already persons are left out, and the counts said on failure
        // concern the rest: 5 marked with 2 of them in the report leave 3 here.
        QList<int> adding;
        for (int row : marked)
            if (!isPerson(row))
                adding << row;
        // All of them in one transaction: a command stopped half way (a full disk, the
        // server gone) adds none, keeps every mark and says so with the counts.
        try {
            // Declared before the WriteScope, so when an exception leaves the block the
            // transaction ends first and the persons are closed after it.
            OpenScope open = OpenPersons(ind);
            WriteScope scope(zr_dm->db);
            for (int row : adding) {
                try {
                    addRow(row);
                } catch (const std::exception &e) {
                    // A refused post can leave the new record in editing; it is cancelled so that
                    // the next insert does not start on top of it.
                    if (persons()->isEditing())
                        persons()->cancel();
                    // A person the report holds already (added meanwhile elsewhere)
                    // is passed over; any other cause stops the command.
                    if (!IsDuplicateRefusal(e, QStringLiteral("UNQ$A16SZVMA")))
                        throw;
                }
            }
            scope.commit();
        } catch (const std::exception &e) {
            // The list is read again before any key acts on it, every mark in place.
            RereadMarked(g, *l, keys);
            SayMarkedRowsStopped(e, int(adding.size()), 0,
                                 {QStringLiteral("добавлено"), QStringLiteral("не добавлено")});
            return;
        }
        ClearMarks();
        ReopenList(current);
    });
}

// The hint about Ins goes along with !Formed, since Ins is locked in a formed report. Callers stop
// when the answer is true.
bool TA16SZVM_doc::SaidNotInReport()
{
    return SaidNoRecord(g, szvmList()->value(QStringLiteral("NMA")).isValid(),
                        {QStringLiteral("Работник не включен в сведения"), QStringLiteral("Ins - включить")}, !Formed,
                        [this](bool on) { ShowPersonName(on); });
}

// An employee outside the report gets the message instead of a card. This command does not look at
// Formed, so a person can be opened in a formed report too.
void TA16SZVM_doc::aOpeExecute()
{
    ::DataSet *l = szvmList();
    if (l->isEmpty() || SaidNotInReport())
        return;
    RunCommand([this, l] {
        ClearMarks();
        const QVariant nma = l->value(QStringLiteral("NMA"));
        if (nma.isValid()) {
            OpenScope open = OpenPersons(l->param(QStringLiteral("IND_")).toString());
            // List and persons are separate datasets, so the record is found by NMA before the
            // card opens on it. If it has meanwhile gone from the database no card appears, and
            // the refresh below reads the list again.
            if (persons()->locate(QStringLiteral("NMA"), nma)) {
                ShowPersonName(true);
                ShowSzvmPersonCard(g);
                ShowPersonName(false);
            }
        }
        l->refresh();
    });
}

void TA16SZVM_doc::aDelExecute()
{
    ::DataSet *l = szvmList();
    // The message about an employee outside the report concerns the one-row case only, so it is
    // asked for last and only without marks; marked rows of that kind are passed over further
    // down.
    if (!aDel->isEnabled() || l->isEmpty() || (MarkedRows().isEmpty() && SaidNotInReport()))
        return;
    RunCommand([this, l] {
        const QList<int> marked = MarkedRows();
        if (marked.isEmpty()) {
            const QVariant nma = l->value(QStringLiteral("NMA"));
            if (!nma.isValid())
                return;
            {
                ShowPersonName(true);
                // Returns the name to its plain colour on leaving the block, also when remove()
                // throws.
                ScopeExit plain([this] { ShowPersonName(false); });
                if (AskYesNo(QString(), QStringLiteral("Удалить"), QString(), 1, 0, g)) {
                    OpenScope open = OpenPersons(l->param(QStringLiteral("IND_")).toString());
                    // Looked up only after the answer, so a record removed elsewhere while the
                    // question stood is passed over.
                    if (persons()->locate(QStringLiteral("NMA"), nma))
                        persons()->remove();
                }
            }
            l->refresh();
            return;
        }
        if (!AskYesNo(QString(), QStringLiteral("Удалить \"выделенные\""), QString(), 1, 0, g))
            return;
        const QVariant current = l->value(QStringLiteral("INS"));
        const MarkedRowKeys keys = KeysOfRows(*l, marked, {QStringLiteral("INS")});
        const int nmaIndex = l->fieldByName(QStringLiteral("NMA"))->index();
        const int insIndex = l->fieldByName(QStringLiteral("INS"))->index();
        // Marked employees without a person record have nothing to remove and are not counted: 4
        // marked with 1 of them in grey give 3 here.
        QVariantList removing;
        QHash<qint64, QVariant> insOf;   // the person of each record, to mark those kept
        for (int row : marked)
            if (l->valueAt(row, nmaIndex).isValid()) {
                removing << l->valueAt(row, nmaIndex);
                insOf.insert(l->valueAt(row, nmaIndex).toLongLong(), l->valueAt(row, insIndex));
            }
        // All of them in one transaction, as adding: a person the database keeps stays
        // marked and is said with the counts; any other cause removes none and says so
        // with the counts.
        MarkedRowKeys kept{{QStringLiteral("INS")}, {}, {}};
        try {
            OpenScope open = OpenPersons(l->param(QStringLiteral("IND_")).toString());
            WriteScope scope(zr_dm->db);
            for (const QVariant &nma : std::as_const(removing)) {
                // A record that is already gone is skipped and does not count as kept.
                if (!persons()->locate(QStringLiteral("NMA"), nma))
                    continue;
                try {
                    persons()->remove();
                } catch (const std::exception &e) {
                    if (!IsProtectedRowRefusal(e))
                        throw;
                    // INS is stored and not NMA, because `kept` names INS as its key and
                    // MarkRowsByKey looks the rows up by it.
                    kept.values << QVariantList{insOf.value(nma.toLongLong())};
                }
            }
            scope.commit();
        } catch (const std::exception &e) {
            RereadMarked(g, *l, keys);
            SayMarkedRowsStopped(e, int(removing.size()), 0, DeletedWords());
            return;
        }
        ClearMarks();
        ReopenList(current);
        // Marks are set only after ReopenList, which selects the current row alone and would drop
        // them. With 3 records to remove and 1 refused, the message receives 3 and 1.
        if (!kept.values.isEmpty()) {
            MarkRowsByKey(g, *l, kept);
            SayMarkedRowsKept(int(removing.size()), int(kept.values.size()));
        }
    });
}

// Switches between the FIO and NPP orders; any value other than FIO turns into FIO. The employee
// is found again by INS since the row differs between the orders, and ShowIndex then moves the
// grid cursor to the column of the new order.
void TA16SZVM_doc::aIndExecute()
{
    ::DataSet *l = szvmList();
    const QString ind = l->param(QStringLiteral("IND_")).toString();
    const QVariant ins = l->isEmpty() ? QVariant() : l->value(QStringLiteral("INS"));
    l->close();
    l->setParam(QStringLiteral("IND_"), ind == QLatin1String("FIO") ? QStringLiteral("NPP") : QStringLiteral("FIO"));
    l->open();
    if (ins.isValid())
        l->locate(QStringLiteral("INS"), ins);
    if (!l->isEmpty())
        g->selectRow(l->recNo());
    ShowIndex();
}

void TA16SZVM_doc::aAllExecute()
{
    g->selectAll();
}

// Forms or unforms the report, whichever its state calls for. Both ways compare the state with the
// database twice, at the start and after the question, as it may change elsewhere while the
// question stands. Formed is passed by address, so the comparison can correct it.
void TA16SZVM_doc::FormExecute()
{
    RunCommand([this] {
        ClearMarks();
        ::DataSet *r = SzvmRegister();
        ::DataSet *l = szvmList();
        // The state the database holds, not the window's copy of it.
        if (!reportstate::Unchanged(*r, &Formed))
            return;
        if (Formed) {
            if (text(r, "STR") == QLatin1String("*")) {
                ShowInfo(QString(), QStringLiteral("= Запрет ="), QStringLiteral("Принято в ПФР"), g);
                return;
            }
            if (!AskYesNo(QString(), QStringLiteral("Расформировать отчет"), QString(), 1, 0, g))
                return;
            if (!reportstate::Unchanged(*r, &Formed))
                return;
            {
                // Only STS is cleared; the file number and the persons' numbers are not touched
                // here. The scope ends before the list is read again.
                EditScope unform(*r);
                r->edit();
                r->setValue(QStringLiteral("STS"), QString());
                r->post();
            }
            ReopenList(l->isEmpty() ? QVariant() : l->value(QStringLiteral("INS")));
            // Set after the post, so a failed write leaves the window showing the report as
            // formed.
            Formed = false;
            return;
        }
        // The report's copies of the organisation's details compared with the card
        // (its values taken by one question), then what the file would refuse.
        static const requisites::Declaration copies = TA16SZVM_dm::Copies();
        // formingProblems receives the copied values as an argument, so the check can run on
        // values other than those in the loaded report row.
        const TRefusals refused = requisites::CompareAndCheck(zr_dm->db, copies,
                                                              r->value(QStringLiteral("NMR")).toLongLong(),
                                                              formingProblems, g);
        // Read again after the comparison, and only if open, so that later readers of this dataset
        // see the row as it now stands.
        if (A16SZVM_dm->qA16SZVM->isActive())
            A16SZVM_dm->qA16SZVM->refresh();
        if (!refused.isEmpty()) {
            ShowRefusals(FormingRefusedHeadline(QStringLiteral("ПФР")), refused, g);
            return;
        }
        if (!AskYesNo(QString(), QStringLiteral("Сформировать отчет"), QString(), 1, 0, g))
            return;
        if (!reportstate::Unchanged(*r, &Formed))
            return;
        // Keeps the list's controls quiet to the end of the command, while its rows are read, the
        // report is formed and the list is reopened.
        DisabledControlsScope quiet(*l);
        const QVariant ins = l->isEmpty() ? QVariant() : l->value(QStringLiteral("INS"));
        const int nmaIndex = l->fieldByName(QStringLiteral("NMA"))->index();
        // The list also holds employees outside the report, so its record count proves nothing: 3
        // rows without a single NMA leave `any` false and forming stops. The loop ends at the
        // first person found.
        bool any = false;
        for (int row = 0; row < l->recordCount() && !any; ++row)
            any = l->valueAt(row, nmaIndex).isValid();
        if (!any) {
            if (ins.isValid())
                l->locate(QStringLiteral("INS"), ins);
            ShowInfo(QString(), QStringLiteral("= Запрет ="), QStringLiteral("Нет данных"), g);
            return;
        }
        A16SZVM_dm->FormReport(*r);
        // Forming numbers the persons, so the list has to be read again to show the numbers.
        ReopenList(ins);
        Formed = true;
    });
    // A `return` inside the command ends only the lambda, so these lines also follow a refusal or
    // a No. UpdateState then shows whatever Formed holds.
    UpdateState();
    // Alt+O is the key of aMnu: the strokes open the report menu again, and one Down leads to its
    // first item, miForm.
    SendKeyDown(Qt::Key_Alt);
    SendKeyStrokes(Qt::Key_O, 1);
    SendKeyUp(Qt::Key_Alt);
    SendKeyStrokes(Qt::Key_Down, 1);
}

void TA16SZVM_doc::PrintExecute()
{
    if (!Formed)
        return;
    RunCommand([this] {
        // The print needs the persons in the order of their numbers; they stay open until
        // PrintSzvmReport returns.
        OpenScope open = OpenPersons(QStringLiteral("NPP"));
        PrintSzvmReport(this);
    });
    SendKeyDown(Qt::Key_Control);
    SendKeyStrokes(Qt::Key_P, 1);
    SendKeyUp(Qt::Key_Control);
    SendKeyStrokes(Qt::Key_Down, 1);
}

void TA16SZVM_doc::ExportExecute()
{
    if (!Formed)
        return;
    // This command does not go through RunCommand; what the state check or the dialog throws is
    // caught here and shown by aeMainException.
    try {
        // The state the database holds, not the window's copy of it.
        if (!reportstate::Unchanged(*SzvmRegister(), &Formed)) {
            // The state was changed elsewhere: caption, locks and menu are brought up to date and
            // nothing is exported.
            UpdateState();
        } else if (!szvmList()->isEmpty()) {
            // Differences are told before the dialog but do not stop the export.
            SayDifferences();
            ShowSzvmExport(g);
        }
    } catch (const std::exception &e) {
        zr_dm->aeMainException(this, e);
    }
    // As after forming, but with two Downs, since miExp is the second item of the menu.
    SendKeyDown(Qt::Key_Alt);
    SendKeyStrokes(Qt::Key_O, 1);
    SendKeyUp(Qt::Key_Alt);
    SendKeyStrokes(Qt::Key_Down, 2);
}

// Needs only INS, so it works for employees outside the report and in a formed one. The list is
// read again afterwards, as the card may have changed what it shows.
void TA16SZVM_doc::CardExecute()
{
    RunCommand([this] {
        ClearMarks();
        ::DataSet *l = szvmList();
        if (l->isEmpty())
            return;
        const QVariant ins = l->value(QStringLiteral("INS"));
        ShowSzvmEmployeeCard(g, ins);
        ReopenList(ins);
    });
    SendKeyDown(Qt::Key_F2);
    SendKeyStrokes(Qt::Key_Down, 1);
}
