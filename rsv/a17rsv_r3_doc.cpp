/*
 * Runs the Section 3 window, a list of employees in which a row with an NM3 belongs to the report
 * and a row without one is an employee left outside it. The list is a dataset of A17RSV_dm, opened
 * for the report number in NMR_ on the first show and closed when the window is hidden. Adding,
 * opening, deleting and the employee card all go through one wrapper that remembers the employee's
 * INS, disables the actions, runs the command and rereads the list. NM3 identifies the person's
 * row in the report, while INS identifies the employee and is what finds the row again after a
 * reread.
 */
#include "rsv/a17rsv_r3_doc.h"
#include "rsv/rsv_text.h"

#include "core/books/s_paspo_bk.h"
#include "core/dm.h"
#include "core/mainwindow.h"
#include "core/markedrows.h"
#include "core/windowframe.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zrforms.h"
#include "core/zrfuncs.h"
#include "core/zricons.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/guards.h"
#include "rsv/a17rsv_dm.h"
#include "rsv/a17rsv_r3_bk.h"
#include "rsv/arsv_dm.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QMenu>
#include <QStringList>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using rsvtext::S;
::DataSet *r3List() { return A17RSV_dm->qA17RSVR3_DOC; }
using rsvtext::text;

} // namespace

// Only widgets and blank actions are made here; the data, columns, shortcuts and handlers wait for
// FormShow.
TA17RSV_R3_doc::TA17RSV_R3_doc(QWidget *owner) : TCustom_fm(owner)
{
    setObjectName(QStringLiteral("A17RSV_R3_doc"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // The frame receives the addresses of the button and label pointers, so it has to be built
    // before the pictures are set and the menu is attached to tbRab.
    BuildWindowFrame(this, {.tools = {{"tbIns", &tbIns}, {"tbOpe", &tbOpe}, {"tbDel", &tbDel}, {"tbPrn", &tbPrn},
                                      {"tbRab", &tbRab}},
                            .rightTools = {{"tbLeft", &tbLeft}, {"tbRigh", &tbRigh}},
                            .footer = WindowFrameSpec::FooterLabel,
                            .leftHints = {{"  Ent"}, {"  Ins", &lIns}, {" Bs"}, {" Del", &lDel}},
                            .rightHints = {{"F2-работник   "}, {"ФИО   "}}});
    for (auto [b, picture] : std::initializer_list<std::pair<QToolButton *, int>>{
             {tbIns, 10}, {tbOpe, 11}, {tbDel, 12}, {tbPrn, 0}, {tbLeft, 17}, {tbRigh, 18}})
        SetToolButtonPicture(b, picture);
    pmGrid = new QMenu(this);
    pmRab = new QMenu(this);
    miCard = pmRab->addAction(QStringLiteral("Карточка"));
    connect(miCard, &QAction::triggered, this, [this] { EmployeeCard(); });
    tbRab->setMenu(pmRab);
    // The actions must exist before FormShow, which only binds keys, texts and handlers to them.
    for (QAction **a : {&aEsc, &aEnt, &aIns, &aOpe, &aDel, &aPrn, &aRab, &aLeft, &aRigh})
        *a = NewWindowAction(this);
}

TA17RSV_R3_doc::~TA17RSV_R3_doc() = default;

// The actions that Run switches off while a command is working, so that no second command starts
// from them inside the first.
QList<QAction *> TA17RSV_R3_doc::Actions() const
{
    return {aEsc, aEnt, aIns, aOpe, aDel, aPrn, aRab, aLeft, aRigh};
}

void TA17RSV_R3_doc::showEvent(QShowEvent *event)
{
    // Qt sends a show event at each show, but FormShow connects signals and binds actions, and a
    // second pass would connect them twice.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
    TCustom_fm::showEvent(event);
}

void TA17RSV_R3_doc::FormShow()
{
    // A report whose STS is "*" is formed: adding and deleting get locked below, while opening a
    // person stays possible.
    Formed = text(ARSV_dm->qARSV, "STS") == S("*");
    if (IMainWindow *main = MainWindow()) {
        const QRect m = main->ClientGeometry();
        // Leaves a margin inside the main window: a client area of 1280 by 800 at 0,0 gives a
        // window at 2,60 sized 1275 by 690.
        setGeometry(m.left() + 2, m.top() + 60, m.width() - 5, m.height() - 110);
    }
    ::DataSet *sections = A17RSV_dm->qA17RSV_DOC;
    setWindowTitle(sections->isActive() && !sections->isEmpty() ? S("  ") + text(sections, "RAZ_G").trimmed()
                                                                  : QString());
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // An employee outside Section 3 in grey.
    g->setRowColor([this](int row) { return g->rowValue(row, S("NM3")).isValid() ? QColor() : QColor(Qt::gray); });
    // The number after the grid is the column's page: the sums are on page 1, the marks with the
    // identity on pages 2 and 3, and the name, number and codes carry 0.
    g->columns().clear();
    g->setTag(1);
    AddGridColumn(g, 0, S("FIOS_G"), 0, 0, QStringLiteral("ФИО"), QString());
    AddGridColumn(g, 0, S("NPP_G"), 40, 2, QStringLiteral("п/п"), QString());
    AddGridColumn(g, 0, S("KAT_G"), 46, 0, QStringLiteral("Катег"), QString());
    AddGridColumn(g, 0, S("TAR_G"), 46, 0, QStringLiteral("ДТ"), QString());
    AddGridColumn(g, 1, S("SVK_G"), 80, 2, QStringLiteral("СВ начислено|до превыш"), QString());
    AddGridColumn(g, 1, S("DVK_G"), 80, 2, QStringLiteral("СВ начислено|по ДТ"), QString());
    AddGridColumn(g, 1, S("VPK_G"), 80, 2, QStringLiteral("Сумма выплат"), QString());
    AddGridColumn(g, 1, S("OPK_G"), 80, 2, QStringLiteral("База для СВ (до превыш)|всего"), QString());
    AddGridColumn(g, 1, S("GPK_G"), 80, 2, QStringLiteral("База для СВ (до превыш)|в т.ч. ГПД"), QString());
    AddGridColumn(g, 1, S("DPK_G"), 80, 2, QStringLiteral("Сумма для СВ [ДТ]"), QString());
    // Pages 2 and 3 start alike with the insurance marks, then the employee's identity.
    auto marks = [this](int page) {
        AddGridColumn(g, page, S("OPS"), 53, 1, QStringLiteral("Признак|ОПС"), QString());
        AddGridColumn(g, page, S("OMS"), 53, 1, QStringLiteral("Признак|ОМС"), QString());
        AddGridColumn(g, page, S("OSS"), 53, 1, QStringLiteral("Признак|ОСС"), QString());
        AddGridColumn(g, page, QString(), 52, 0, QString(), QString());
    };
    marks(2);
    AddGridColumn(g, 2, S("INN"), 92, 1, QStringLiteral("Работник|ИНН"), QString());
    AddGridColumn(g, 2, S("NST"), 102, 1, QStringLiteral("Работник|СНИЛС"), QString());
    AddGridColumn(g, 2, S("DR_G"), 74, 1, QStringLiteral("Работник|ДатаРожд"), QString());
    marks(3);
    AddGridColumn(g, 3, S("GRA"), 72, 1, QStringLiteral("Работник|Гражд"), QString());
    AddGridColumn(g, 3, S("MG_G"), 72, 1, QStringLiteral("Работник|Пол"), QString());
    AddGridColumn(g, 3, S("UDL_G"), 124, 0, QStringLiteral("Работник|Документ"), QString());

    pmGrid->clear();
    g->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(g, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { pmGrid->popup(g->viewport()->mapToGlobal(pos)); });
    BindAction(nullptr, QKeySequence(Qt::Key_Escape), aEsc, [this] { close(); }, nullptr, QString());
    // aOpeExecute does not test its own action, so Enter does it here.
    BindAction(pmGrid, QKeySequence(Qt::Key_Return), aEnt, [this] {
        if (aOpe->isEnabled())
            aOpeExecute();
    }, nullptr, QStringLiteral("Выбрать"));
    // Return and the keypad's Enter are different keys in Qt. This replaces the single shortcut
    // given to BindAction, so it has to come after it.
    aEnt->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    BindAction(pmGrid, QKeySequence(Qt::Key_Insert), aIns, [this] { aInsExecute(); }, tbIns, QStringLiteral("Создать"));
    BindAction(pmGrid, QKeySequence(Qt::Key_Backspace), aOpe, [this] { aOpeExecute(); }, tbOpe,
               QStringLiteral("Открыть"));
    BindAction(pmGrid, QKeySequence(Qt::Key_Delete), aDel, [this] { aDelExecute(); }, tbDel, QStringLiteral("Удалить"));
    BindAction(pmGrid, QKeySequence(), aPrn, nullptr, tbPrn, QStringLiteral("Печать"));
    // The drop-down point is the window's origin on the screen plus the offsets of the panel and
    // of the toolbar in it.
    BindAction(pmGrid, QKeySequence(Qt::Key_F2), aRab, [this] {
        DropDownToolButton(mapToGlobal(QPoint(0, 0)) + p1->pos() + tb1->pos(), tbRab);
    }, nullptr, QStringLiteral("Работник"));
    tbRab->setText(aRab->text());
    tbRab->setToolTip(aRab->text());
    tbRab->setPopupMode(QToolButton::InstantPopup);
    BindAction(pmGrid, QKeySequence(Qt::Key_Left), aLeft, [this] { GridPageLeft(g); }, tbLeft,
               QStringLiteral("Сдвиг влево"));
    BindAction(pmGrid, QKeySequence(Qt::Key_Right), aRigh, [this] { GridPageRight(g); }, tbRigh,
               QStringLiteral("Сдвиг вправо"));
    // The list has no print.
    HideAction(aPrn);
    tbPrn->setVisible(false);
    // Going through the action keeps a double click under the same rule as Enter: a disabled
    // action ignores the trigger.
    connect(g, &QAbstractItemView::doubleClicked, this, [this] { aEnt->trigger(); });
    if (Formed) {
        LockAction(aIns, lIns);
        LockAction(aDel, lDel);
    } else {
        UnlockAction(aIns, lIns);
        UnlockAction(aDel, lDel);
    }
    ::DataSet *l = r3List();
    l->close();
    // The parameter is changed on a closed dataset, so the open that follows reads the rows of
    // this report.
    l->setParam(S("NMR_"), Prms->GetValue(S("NMR_")));
    l->open();
    // Connected after the open, so the first row's name comes from the direct call at the end;
    // hideEvent removes the connection.
    connect(l, &::DataSet::scrolled, this, [this] { ShowPersonName(); });
    DataSet = l;
    DataSource->setDataSet(l);
    g->setDataSource(DataSource);
    ShowPersonName();
}

void TA17RSV_R3_doc::hideEvent(QHideEvent *event)
{
    // A spontaneous hide comes from the window system, as when minimizing, and must leave the list
    // open. The signal is disconnected before the close, so that closing cannot call back into
    // this window.
    if (A17RSV_dm && !event->spontaneous()) {
        disconnect(r3List(), &::DataSet::scrolled, this, nullptr);
        r3List()->close();
    }
    TCustom_fm::hideEvent(event);
}

// Shows the current row's name and birth date, or nothing for an empty or closed list. The outer
// trim drops the blank left by a missing last part: "A", "B" and "" join to "A B " and become "A
// B". Blue marks the person a command is working on, and the next plain call removes it.
void TA17RSV_R3_doc::ShowPersonName(bool highlighted)
{
    ::DataSet *l = r3List();
    QString name;
    if (l->isActive() && !l->isEmpty())
        name = QStringLiteral("  ")
               + QStringList{text(l, "FM").trimmed(), text(l, "IM").trimmed(), text(l, "OT").trimmed()}
                     .join(QLatin1Char(' '))
                     .trimmed()
               + QStringLiteral(", ") + DateVarText(l->value(S("DR")), S("dd.mm.yyyy"), true);
    lFIO_G->setText(name);
    lFIO_G->setStyleSheet(highlighted ? QStringLiteral("color: blue") : QString());
}

// Closing and opening fetches what the command changed. The row is sought by INS because NM3
// appears on adding and disappears on deleting. Selecting the row restores the selection that Run
// cleared.
void TA17RSV_R3_doc::Reread(const QVariant &ins)
{
    ::DataSet *l = r3List();
    l->close();
    l->open();
    if (ins.isValid())
        l->locate(S("INS"), ins);
    if (!l->isEmpty())
        g->selectRow(l->recNo());
    ShowPersonName();
}

void TA17RSV_R3_doc::Run(const std::function<void()> &command)
{
    // Taken before the command, while the list still stands on the employee it is meant for.
    const QVariant ins = r3List()->value(S("INS"));
    RunWithActionsDisabled(this, Actions(), p2, [this, &command, ins] {
        // The guard rereads on leaving the block, even if the command throws, and does so before
        // RunWithActionsDisabled returns.
        const ScopeExit reread([this, ins] { Reread(ins); });
        g->clearSelection();
        command();
    });
}

// Returns the NM3 of the employee's row in the report, creating the row if there is none, so
// repeating the call does not add a duplicate. The employee must be in PASPO, from which the
// identity is copied as it is at that moment.
qint64 TA17RSV_R3_doc::AddPerson(qint64 nmr, const QVariant &ins)
{
    Database &db = zr_dm->db;
    const QVariant existing = db.selectValue(S("select NM3 from A17RSVR3 where NMR = :NMR and INS = :INS"),
                                             {{S("NMR"), nmr}, {S("INS"), ins}});
    if (existing.isValid() && !existing.isNull())
        return existing.toLongLong();
    // The number is drawn before the insert because the caller needs it to open the card.
    const qint64 nm3 = zr_dm->NextId();
    // A new person starts with all three insurance marks set to '1'.
    db.execute(S("insert into A17RSVR3 (NM3, NMR, INS, FM, IM, OT, DR, MG, GRA, KUDL, NUDL, DUDL, VUDL, INN, NST, "
                 "OPS, OMS, OSS) select :NM3, :NMR, INS, FM, IM, OT, DR, MG, GRA, KUDL, NUDL, DUDL, VUDL, INN, NST, "
                 "'1', '1', '1' from PASPO where INS = :INS"),
               {{S("NM3"), nm3}, {S("NMR"), nmr}, {S("INS"), ins}});
    return nm3;
}

// On an employee already in the section this just opens the existing card, since AddPerson hands
// back the old NM3.
void TA17RSV_R3_doc::aInsExecute()
{
    if (!aIns->isEnabled())
        return;
    // The list is the employee book's: with no employee in it there is no one to add.
    if (r3List()->isEmpty()) {
        ShowInfo(QString(), QStringLiteral("Нет работников"),
                 QStringLiteral("Добавьте работника: Справочники → Работники, Ins"), g);
        return;
    }
    Run([this] {
        const qint64 nmr = Prms->GetValue(S("NMR_")).toLongLong();
        // The person is written before the card opens: cancelling the card keeps them.
        const qint64 nm3 = AddPerson(nmr, r3List()->value(S("INS")));
        ShowPersonName(true);
        ShowRsvPerson(g, nmr, nm3);
    });
}

// True tells the caller to stop, as the current employee has no row in the report. The hint about
// Ins depends on !Formed, because adding is locked in a formed report.
bool TA17RSV_R3_doc::SaidNotInSection()
{
    const QVariant nm3 = r3List()->value(S("NM3"));
    return SaidNoRecord(g, nm3.isValid() && !nm3.isNull(),
                        {QStringLiteral("Работник не включен в раздел 3"), QStringLiteral("Ins - включить")}, !Formed,
                        [this](bool on) { ShowPersonName(on); });
}

void TA17RSV_R3_doc::aDelExecute()
{
    // The empty list is tested first, so the message about the section is given only when there is
    // an employee to speak of.
    if (!aDel->isEnabled() || r3List()->isEmpty() || SaidNotInSection())
        return;
    // Read before Run and captured by value, so the delete keeps to this person whatever happens
    // to the list meanwhile.
    const QVariant nm3 = r3List()->value(S("NM3"));
    Run([this, nm3] {
        ShowPersonName(true);
        if (AskYesNo(QString(), QStringLiteral("Удалить"), QString(), 1, 0, g))
            zr_dm->db.execute(S("delete from A17RSVR3 where NM3 = :NM3"), {{S("NM3"), nm3}});
    });
}

void TA17RSV_R3_doc::aOpeExecute()
{
    // Formed is not tested here: a formed report's person can still be opened.
    if (r3List()->isEmpty() || SaidNotInSection())
        return;
    const QVariant nm3 = r3List()->value(S("NM3"));
    Run([this, nm3] {
        ShowPersonName(true);
        ShowRsvPerson(g, Prms->GetValue(S("NMR_")).toLongLong(), nm3);
    });
}

// Works by INS, so it also serves employees outside the section. The reread after it brings the
// list up to date with the database.
void TA17RSV_R3_doc::EmployeeCard()
{
    if (r3List()->isEmpty())
        return;
    const QVariant ins = r3List()->value(S("INS"));
    Run([this, ins] {
        ::DataSet &paspo = dm->qPASPO;
        // The employee dataset is open only for this block, which has to last until the card
        // closes.
        OpenScope open(paspo, {{S("STS_"), QVariant()}});
        // ShowBook gets no key, so the dataset must already stand on the employee; if INS is not
        // found, no card opens.
        if (paspo.locate(S("INS"), ins)) {
            TS_PASPO_bk *bk = nullptr;
            ShowBook(bk, 0, g, nullptr);
        }
    });
}
