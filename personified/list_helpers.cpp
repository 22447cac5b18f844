/*
 * Shared plumbing for windows that show a list in a grid, followed by a base window for the
 * persons of one period built on it. The free functions reopen a list on its row, set up and wire
 * a grid, write the person footer and run a command with the window's actions disabled.
 * TPeriodPersons_doc ties them to its list: BuildSharedMenus must run before BindKeys, which uses
 * the actions and menus it creates, and OpenList moves the bag's values into the list's
 * parameters. After that, row changes refresh the footer, and hiding the window closes the list.
 */
#include "personified/list_helpers.h"

#include "core/markedrows.h"

#include "core/books/oper_fm.h"
#include "core/books/s_paspo_bk.h"
#include "core/dm.h"
#include "core/mainwindow.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zrforms.h"
#include "personified/avertan_dm.h"
#include "platform/db/datasource.h"
#include "platform/ui/guards.h"
#include "platform/db/dataset.h"
#include "platform/db/query.h"
#include "core/zrfuncs.h"
#include "platform/ui/dbgrid.h"

#include <QAction>
#include <QHideEvent>
#include <QLabel>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

// The form runs modally and leaves its choice in T of its bag, which is read before the form is
// handed over for deletion.
QVariant PickListCode(const QString &opr)
{
    TOper_fm *fm = nullptr;
    TPrms *p = CreateFormWithParams(fm);
    p->SetValue(QStringLiteral("_opr"), opr);
    fm->exec();
    const QVariant t = p->GetValue(QStringLiteral("T"));
    fm->deleteLater();
    return t;
}

// The key value is taken before the close, because the row is lost with it. An empty list or a
// null key skips the search. Without a grid only the dataset moves.
void RereadKeepingRow(DataSet &list, DBGrid *grid, const QString &key)
{
    const QVariant current = list.isEmpty() ? QVariant() : list.value(key);
    list.close();
    list.open();
    if (current.isValid() && !current.isNull())
        list.locate(key, current);
    // NoUpdate moves the current cell without selecting the row.
    if (grid && !list.isEmpty() && grid->model())
        grid->selectionModel()->setCurrentIndex(grid->model()->index(list.recNo(), 0), QItemSelectionModel::NoUpdate);
}

// The modifier is released before the Down strokes, so that they reach the menu as plain arrows.
void ReopenMenu(int modifier, int key, int downs)
{
    SendKeyDown(modifier);
    SendKeyStrokes(key, 1);
    SendKeyUp(modifier);
    SendKeyStrokes(Qt::Key_Down, downs);
}

// When the book has no such period, the row keeps its values.
void TakePeriodFromBook(DataSet &row, const QVariant &nmp)
{
    Query q(zr_dm->db, QStringLiteral("select GOD, MS1, MS2, PER from V_PER where NMP = :NMP"));
    q.setParam(QStringLiteral("NMP"), nmp);
    q.open();
    if (q.next())
        for (const char *f : {"GOD", "MS1", "MS2", "PER"})
            row.setValue(QLatin1String(f), q.value(QLatin1String(f)));
}

void SetUpListGrid(DBGrid *g, std::initializer_list<ListColumn> columns, bool scrollBar)
{
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    if (scrollBar)
        g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    g->columns().clear();
    for (const ListColumn &c : columns) {
        AddGridColumn(g, c.tag, QString::fromUtf8(c.field), c.width, c.align, QString::fromUtf8(c.title),
                      QString::fromUtf8(c.format));
        if (c.wrap) {
            // The wrap flag is set only after the column was added, so the layout has to be worked
            // out again.
            g->columns().last().wrap = true;
            g->layoutColumns();
        }
    }
}

// A double click does not pass through the action, so its enabled state is checked by hand. The
// action must therefore exist before this call.
void ConnectListGrid(QWidget *w, DBGrid *g, QMenu *menu, QAction *enter, const std::function<void()> &onEnter)
{
    PopUpOnGrid(g, menu);
    QObject::connect(g, &QAbstractItemView::doubleClicked, w, [enter, onEnter] {
        if (enter->isEnabled())
            onEnter();
    });
}

// The position is worked out at each call, so the menu follows a moved window. The sum holds only
// while p1 lies directly in w and tb1 directly in p1.
std::function<void()> DropDownOf(QWidget *w, QWidget *p1, QToolBar *tb1, QToolButton *b)
{
    return [w, p1, tb1, b] { DropDownToolButton(w->mapToGlobal(QPoint(0, 0)) + p1->pos() + tb1->pos(), b); };
}

// An empty or closed list clears the footer. For a missing birth date a null blankDate leaves the
// text to DateVarText, while an empty but non-null one prints nothing after the comma.
void ShowPersonFooter(QLabel *footer, DataSet &list, bool highlighted, const QString &blankDate)
{
    QString text;
    if (list.isActive() && !list.isEmpty()) {
        const QDate dr = list.value(QStringLiteral("DR")).toDate();
        text = QStringLiteral("  ") + list.value(QStringLiteral("FM")).toString().trimmed() + QLatin1Char(' ')
               + list.value(QStringLiteral("IM")).toString().trimmed() + QLatin1Char(' ')
               + list.value(QStringLiteral("OT")).toString().trimmed() + QStringLiteral(", ")
               + (!dr.isValid() && !blankDate.isNull()
                      ? blankDate
                      : DateVarText(dr.isValid() ? QVariant(dr) : QVariant(), QStringLiteral("dd.mm.yyyy"), true));
    }
    footer->setText(text);
    footer->setStyleSheet(highlighted ? QStringLiteral("color: blue") : QString());
}

void RunListCommand(QWidget *w, DBGrid *g, const QList<QAction *> &actions, QWidget *p2,
                    const std::function<void()> &command, const std::function<void()> &after)
{
    if (g->selectionModel())
        g->selectionModel()->clearSelection();
    RunWithActionsDisabled(w, actions, p2, [&] {
        command();
        after();
    });
}

// Parameters not named in the map keep their earlier values.
void ReopenWith(DataSet &ds, const ListParams &params)
{
    ds.close();
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        ds.setParam(it.key(), it.value());
    ds.open();
}

void RunOnce(bool &done, const std::function<void()> &f)
{
    if (done)
        return;
    // Set before the call, so that f cannot be entered again if it leads back here.
    done = true;
    f();
}

// With a client area of 1000 by 700 at 0,0, top 60 and lessHeight 110 give a window at 2,60 of 995
// by 590, which leaves 50 pixels free below. Without a main window the geometry stays as it was.
void FitToMainWindow(QWidget *w, int top, int lessHeight)
{
    if (IMainWindow *main = MainWindow()) {
        const QRect m = main->ClientGeometry();
        w->setGeometry(m.left() + 2, m.top() + top, m.width() - 5, m.height() - lessHeight);
    }
}

// Disconnecting first keeps the close from calling w's handlers, and a later open does not pile up
// a second connection.
void CloseListOf(QObject *w, DataSet *list)
{
    QObject::disconnect(list, &DataSet::scrolled, w, nullptr);
    list->close();
}

void LockNewAndDelete(bool formed, QAction *ins, QLabel *insHint, QAction *del, QLabel *delHint)
{
    if (formed) {
        LockAction(ins, insHint);
        LockAction(del, delHint);
    } else {
        UnlockAction(ins, insHint);
        UnlockAction(del, delHint);
    }
}

// Returns true only for a KSV of exactly 1, when the caller may go on with that record. With 2 or
// more, several() takes over and the result is false.
bool OneRecord(DataSet &list, DBGrid *grid, bool helps, const std::function<void()> &several,
               const std::function<void(bool)> &marking)
{
    const int records = list.value(QStringLiteral("KSV")).toInt();
    if (SaidNoRecord(grid, records > 0,
                     {QStringLiteral("У работника нет сведений"), QStringLiteral("Ins - создать")}, helps, marking))
        return false;
    if (records > 1)
        several();
    return records == 1;
}

void ShowEmployeeCard(DBGrid *grid, const QVariant &ins)
{
    ::DataSet &paspo = dm->qPASPO;
    OpenScope open(paspo, {{QStringLiteral("STS_"), QVariant()}});
    if (paspo.locate(QStringLiteral("INS"), ins)) {
        TS_PASPO_bk *bk = nullptr;
        ShowBook(bk, 0, grid, nullptr);
    }
}

TPeriodPersons_doc::TPeriodPersons_doc(QWidget *owner, const Spec &spec) : TCustom_fm(owner), m_spec(spec)
{
}

// Run disables the actions listed here while a command works, so a new command has to be added
// here too.
QList<QAction *> TPeriodPersons_doc::Actions() const
{
    return {aEsc, aEnt, aIns, aOpe, aDel, aRab, aSve, aSpr, aLeft, aRigh};
}

// Both read the list's own parameters, so they are meaningful only once OpenList has set them.
QVariant TPeriodPersons_doc::Nmr() const { return List()->param(QStringLiteral("NMR_")); }
QVariant TPeriodPersons_doc::Nmp() const { return List()->param(QStringLiteral("NMP_")); }

void TPeriodPersons_doc::SetTexts(const QVariant &year, const QVariant &periodText, const QVariant &formText,
                                  const QVariant &packText)
{
    Year = year;
    PeriodText = periodText;
    FormText = formText;
    PackText = packText;
}

void TPeriodPersons_doc::showEvent(QShowEvent *e)
{
    RunOnce(m_shown, [this] { FormShow(); });
    TCustom_fm::showEvent(e);
}

void TPeriodPersons_doc::hideEvent(QHideEvent *e)
{
    // A spontaneous hide comes from the window system, for example on minimising, and must leave
    // the list open.
    if (!e->spontaneous())
        if (::DataSet *l = List())
            CloseListOf(this, l);
    TCustom_fm::hideEvent(e);
}

void TPeriodPersons_doc::BuildSharedMenus(const std::function<void()> &beforeCard)
{
    lFilter->setStyleSheet(QStringLiteral("color: blue"));
    pmGrid = new QMenu(this);
    pmRab = new QMenu(this);
    pmSve = new QMenu(this);
    pmSpr = new QMenu(this);
    for (QAction **a : {&aEsc, &aEnt, &aIns, &aOpe, &aDel, &aRab, &aSve, &aSpr, &aLeft, &aRigh})
        *a = NewWindowAction(this);
    // Items added by this hook stand above the card in the menu, which shifts the place that
    // m_spec.cardItem has to match.
    if (beforeCard)
        beforeCard();
    miCard = pmRab->addAction(QStringLiteral("Карточка"));
    connect(miCard, &QAction::triggered, this, [this] { CardExecute(); });
    tbRab->setMenu(pmRab);
    tbSve->setMenu(pmSve);
    tbSpr->setMenu(pmSpr);
}

void TPeriodPersons_doc::FitWindow()
{
    setWindowTitle(QString());
    FitToMainWindow(this, 60, 110);
}

std::function<void()> TPeriodPersons_doc::DropDown(QToolButton *b) { return DropDownOf(this, p1, tb1, b); }

void TPeriodPersons_doc::BindKeys(const std::function<void()> &beforeRab, const std::function<void()> &afterRab)
{
    ConnectListGrid(this, g, pmGrid, aEnt, [this] { aEntExecute(); });
    BindListCommands(this);
    if (beforeRab)
        beforeRab();
    BindAction(pmGrid, QKeySequence(Qt::Key_F2), aRab, DropDown(tbRab), tbRab, QStringLiteral("Работник"));
    if (afterRab)
        afterRab();
    BindAction(pmGrid, QKeySequence(Qt::ALT | Qt::Key_O), aSve, DropDown(tbSve), tbSve, QStringLiteral("Сведения"));
    BindAction(pmGrid, QKeySequence(Qt::ALT | Qt::Key_S), aSpr, DropDown(tbSpr), tbSpr, QStringLiteral("Справочники"));
    BindAction(pmGrid, QKeySequence(Qt::Key_Left), aLeft, [this] { GridPageLeft(g); }, tbLeft, QStringLiteral("Сдвиг влево"));
    BindAction(pmGrid, QKeySequence(Qt::Key_Right), aRigh, [this] { GridPageRight(g); }, tbRigh, QStringLiteral("Сдвиг вправо"));
    for (QToolButton *b : {tbRab, tbSve, tbSpr})
        b->setPopupMode(QToolButton::InstantPopup);
}

void TPeriodPersons_doc::OpenList()
{
    Formed = AVERTAN_dm->qAVERTAN->value(QStringLiteral("STS")).toString() == QLatin1String("*");
    ::DataSet *l = List();
    connect(l, &::DataSet::scrolled, this, [this] { ShowFooter(false); });
    // The list is closed before its parameters change, so that the open below reads with the new
    // ones.
    l->close();
    for (const char *p : {"NMR_", "NMP_", m_spec.packParam})
        l->setParam(QLatin1String(p), Prms->GetValue(QLatin1String(p)));
    l->open();
    DataSet = l;
    DataSource->setDataSet(l);
    g->setDataSource(DataSource);
}

void TPeriodPersons_doc::ShowFooter(bool highlighted)
{
    ShowPersonFooter(lFIO_G, *List(), highlighted, m_spec.blankDate);
}

void TPeriodPersons_doc::Run(const std::function<void()> &command)
{
    RunListCommand(this, g, Actions(), p2, command, [this] { ShowFooter(false); });
}

void TPeriodPersons_doc::Reread()
{
    RereadKeepingRow(*List(), m_spec.rereadMovesGrid ? g : nullptr, QStringLiteral("INS"));
}

bool TPeriodPersons_doc::CardRefused() { return List()->isEmpty(); }

void TPeriodPersons_doc::CardExecute()
{
    if (CardRefused())
        return;
    Run([this] {
        // The highlight lasts while the card is shown; Run ends by drawing the footer plain again.
        if (m_spec.cardMarksName)
            ShowFooter(true);
        ShowEmployeeCard(g, List()->value(QStringLiteral("INS")));
        Reread();
    });
    // Sent after Run, outside the stretch with disabled actions: F2 opens the employee menu again
    // and the Down strokes return to the card's item.
    SendKeyStrokes(Qt::Key_F2, 1);
    SendKeyStrokes(Qt::Key_Down, m_spec.cardItem);
}
