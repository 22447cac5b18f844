/*
 * Builds the list window and runs it from show to close. The first show event calls the derived
 * class's FormShow(), which combines the steps here: SetupGrid() empties columns and menu,
 * SetupActions() fills menu, bars and hints, OpenAndLocate() reads the key from Prms,
 * SetResultFields() blanks the outputs, BindGrid() ties grid and data together. Key commands run
 * through Guarded(), so a failure thrown as std::exception ends in the error handler. Choose()
 * copies the current row into Prms and accepts; done() then closes the dataset through
 * FormClose(), once. DataSet, alGrid and m_keys are the state these steps share.
 */
#include "core/books/list_fm.h"

#include "core/dbrefusal.h"
#include "core/main_fm.h"
#include "core/markedrows.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zrfuncs.h"
#include "core/zricons.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/tags.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QScreen>
#include <QSet>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

TList_fm::TList_fm(QWidget *owner) : TCustom_fm(owner)
{
    QFont f(QStringLiteral("Sans Serif"));
    f.setPixelSize(11);
    setFont(f);
    resize(492, 373);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    p1 = new QWidget(this);
    p1->setObjectName(QStringLiteral("p1"));
    p1->setFixedHeight(26);
    auto *top = new QHBoxLayout(p1);
    top->setContentsMargins(0, 0, 0, 0);
    tb1 = new QToolBar(p1);
    tb1->setObjectName(QStringLiteral("tb1"));
    tb2 = new QToolBar(p1);
    tb2->setObjectName(QStringLiteral("tb2"));
    auto newTool = [this](QToolBar *bar, const char *name) {
        auto *b = new QToolButton(bar);
        b->setObjectName(QLatin1String(name));
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRaise(true);
        bar->addWidget(b);
        // Tool buttons start hidden, like the hints from newHint(); SetupActions() shows those
        // whose key is offered.
        b->setVisible(false);
        return b;
    };
    tbIns = newTool(tb1, "tbIns");
    tbOpe = newTool(tb1, "tbOpe");
    tbDel = newTool(tb1, "tbDel");
    tbLeft = newTool(tb2, "tbLeft");
    tbRight = newTool(tb2, "tbRight");
    SetToolButtonPicture(tbIns, ilEnableZR::Create);
    SetToolButtonPicture(tbOpe, ilEnableZR::Open);
    SetToolButtonPicture(tbDel, ilEnableZR::Delete);
    SetToolButtonPicture(tbLeft, ilEnableZR::Left);
    SetToolButtonPicture(tbRight, ilEnableZR::Right);
    for (QToolBar *bar : {tb1, tb2}) {
        bar->setFocusPolicy(Qt::NoFocus);
        bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
        bar->setIconSize(QSize(16, 16));
    }
    top->addWidget(tb1);
    top->addStretch(1);
    top->addWidget(tb2);
    root->addWidget(p1);

    g = new DBGrid(this);
    g->setObjectName(QStringLiteral("g"));
    root->addWidget(g, 1);
    // RowColor is looked up at each call, not copied here, so a derived class may set it after
    // construction. Without it the invalid QColor() keeps the default colour.
    g->setRowColor([this](int row) { return RowColor ? RowColor(row) : QColor(); }, true);
    connect(g, &QAbstractItemView::doubleClicked, this, [this] { gDblClick(); });

    p2 = new QWidget(this);
    p2->setObjectName(QStringLiteral("p2"));
    p2->setFixedHeight(25);
    auto *bottom = new QHBoxLayout(p2);
    bottom->setContentsMargins(2, 0, 2, 0);
    lEnt = newHint(QStringLiteral("  Ent"), "lEnt");
    lIns = newHint(QStringLiteral("  Ins"), "lIns");
    lBs = newHint(QStringLiteral("  Bs"), "lBs");
    lDel = newHint(QStringLiteral("  Del"), "lDel");
    lTab = newHint(QStringLiteral("  Tb"), "lTab");
    for (QLabel *l : {lEnt, lIns, lBs, lDel, lTab})
        bottom->addWidget(l);
    bottom->addStretch(1);
    root->addWidget(p2);

    pmGrid = new QMenu(this);
    g->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(g, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        if (!pmGrid->isEmpty())
            pmGrid->popup(g->viewport()->mapToGlobal(pos));
    });

    auto newAction = [this](const char *name) {
        auto *a = new QAction(this);
        a->setObjectName(QLatin1String(name));
        // With the window as context the keys work whichever child of the window has the focus.
        a->setShortcutContext(Qt::WindowShortcut);
        return a;
    };
    aEsc = newAction("aEsc");
    aEnt = newAction("aEnt");
    aIns = newAction("aIns");
    aOpe = newAction("aOpe");
    aDel = newAction("aDel");
    aTab = newAction("aTab");
    aLeft = newAction("aLeft");
    aRight = newAction("aRight");
    aAll = newAction("aAll");
}

TList_fm::~TList_fm() = default;

QLabel *TList_fm::newHint(const QString &text, const char *name)
{
    auto *l = new QLabel(text, p2);
    l->setObjectName(QLatin1String(name));
    l->setVisible(false);
    return l;
}

// Main_fm comes first; the search through the top-level widgets serves a program that runs without
// it and takes the first QMainWindow it meets.
QWidget *TList_fm::MainFrame()
{
    if (Main_fm)
        return Main_fm;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *m = qobject_cast<QMainWindow *>(w))
            return m;
    return nullptr;
}

// --- show steps -----------------------------------------------------------------------

void TList_fm::PlaceWindow(const QString &caption, int width, int height)
{
    setWindowTitle(caption);
    // The width the list was designed with, or what its whole caption needs.
    PlaceAtMainRight(this, std::max(width, TitleBarWidth(caption)), height);
    // Drops the help, minimise and maximise buttons and keeps the system menu and the close
    // button; the other flags stay as they were.
    setWindowFlags((windowFlags() & ~(Qt::WindowContextHelpButtonHint | Qt::WindowMinMaxButtonsHint))
                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
}

void TList_fm::PlaceAtMainRight(QWidget *w, int width, int height)
{
    QRect frame;
    int clientHeight = 0;
    if (QWidget *m = MainFrame()) {
        frame = m->frameGeometry();
        clientHeight = m->height();
        // The central widget's height leaves out menu, tool and status bars, so the list is sized
        // by the working area while it is centred on the whole frame.
        if (auto *mw = qobject_cast<QMainWindow *>(m); mw && mw->centralWidget())
            clientHeight = mw->centralWidget()->height();
    } else if (QScreen *s = QApplication::primaryScreen()) {
        frame = s->availableGeometry();
        clientHeight = frame.height();
    }
    // Zero and the -1 of PlaceWindow() both ask for the computed height, never below 100: a client
    // height of 700 gives 655, one of 120 gives 100.
    const int h = height > 0 ? height : std::max(100, clientHeight - 45);
    w->resize(width, h);
    // A main window at left 0, 1000 wide, puts a list 360 wide at 0 + 1000 - 360 - 11 = 629.
    const int left = frame.left() + frame.width() - width - 11;
    const int top = frame.top() + (frame.height() - h) / 2;
    w->move(left, top);
}

void TList_fm::SetupGrid(bool multiSelect, bool selectCells, bool showTitles)
{
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab is kept out of cell navigation because aTab uses it for the status mark.
    g->setTabKeyNavigation(false);
    g->setSelectionBehavior(selectCells ? QAbstractItemView::SelectItems : QAbstractItemView::SelectRows);
    g->setSelectionMode(multiSelect ? QAbstractItemView::ExtendedSelection
                                    : QAbstractItemView::SingleSelection);
    g->verticalHeader()->setVisible(false);
    g->horizontalHeader()->setVisible(showTitles);
    g->setShowGrid(false);
    g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    g->setWordWrap(false);
    // Columns and menu are emptied here, so this step must come before AddGridColumn() and
    // SetupActions(). The menu's actions belong to the window and survive the clear.
    g->columns().clear();
    g->setTag(1);
    pmGrid->clear();
}

void TList_fm::FinishColumns(bool twoLevelTitles)
{
    // The grid draws every "upper|lower" title on two levels itself; the flag only
    // records the member's layout.
    Q_UNUSED(twoLevelTitles);
    g->layoutColumns();
}

namespace {
// A tool bar lays its buttons out by actions of its own: a button is shown or hidden
// through its place on the bar, or the bar shows it again (lit, with nothing behind it).
void showToolButton(QToolButton *b, bool on)
{
    b->setVisible(on);
    if (auto *bar = qobject_cast<QToolBar *>(b->parentWidget()))
        for (QAction *place : bar->actions())
            if (bar->widgetForAction(place) == b)
                place->setVisible(on);
}
} // namespace

// One table row describes a key with its action, shortcut, caption, button, hint and command. A
// key that is not offered only has its button and hint hidden; its action is neither bound nor put
// into alGrid. The table's order is also the order in which the actions are bound to the pop-up
// menu.
void TList_fm::SetupActions(int keys)
{
    // Kept for gDblClick(), which must not choose in a list that does not offer Enter.
    m_keys = keys;
    alGrid.clear();
    struct Def {
        int key;
        QAction *action;
        QKeySequence shortcut;
        QString caption;
        QToolButton *button;
        QLabel *hint;
        void (TList_fm::*run)();
    };
    const QList<Def> defs = {
        {kEnt, aEnt, QKeySequence(Qt::Key_Return), QStringLiteral("Выбрать"), nullptr, lEnt, &TList_fm::Choose},
        {kIns, aIns, QKeySequence(Qt::Key_Insert), QStringLiteral("Создать"), tbIns, lIns, &TList_fm::InsertRow},
        {kOpe, aOpe, QKeySequence(Qt::Key_Backspace), QStringLiteral("Открыть"), tbOpe, lBs, &TList_fm::OpenRow},
        {kDel, aDel, QKeySequence(Qt::Key_Delete), QStringLiteral("Удалить"), tbDel, lDel, &TList_fm::DeleteRows},
        {kTab, aTab, QKeySequence(Qt::Key_Tab), QStringLiteral("Статус"), nullptr, lTab, &TList_fm::ToggleStatus},
        {kLeft, aLeft, QKeySequence(Qt::Key_Left), QStringLiteral("Сдвиг влево"), tbLeft, nullptr, &TList_fm::PageLeft},
        {kRight, aRight, QKeySequence(Qt::Key_Right), QStringLiteral("Сдвиг вправо"), tbRight, nullptr, &TList_fm::PageRight},
        {kAll, aAll, QKeySequence(Qt::CTRL | Qt::Key_A), QStringLiteral("Выделить все"), nullptr, nullptr, &TList_fm::SelectAllRows},
    };

    // Escape is bound whatever the keys are, and without a menu, so it gets no item there.
    BindAction(nullptr, QKeySequence(Qt::Key_Escape), aEsc, [this] { reject(); }, nullptr, QString());
    addAction(aEsc);
    alGrid.append(aEsc);
    for (const Def &d : defs) {
        const bool on = keys & d.key;
        if (d.button)
            showToolButton(d.button, on);
        if (d.hint)
            d.hint->setVisible(on);
        if (!on)
            continue;
        // The lambda keeps its own copy of the member pointer: d refers to a table that is gone
        // when this method returns.
        auto run = d.run;
        BindAction(pmGrid, d.shortcut, d.action, [this, run] { Guarded([this, run] { (this->*run)(); }); },
                   d.button, d.caption);
        // Qt tells the main Return key from the Enter of the numeric pad; both have to choose. Set
        // after BindAction(), which was given Return alone.
        if (d.key == kEnt)
            d.action->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
        addAction(d.action);
        alGrid.append(d.action);
    }
    // A bar without any offered button is hidden as a whole: kEnt alone hides both, kEnt | kIns
    // shows the left one only.
    tb1->setVisible(keys & (kIns | kOpe | kDel));
    tb2->setVisible(keys & (kLeft | kRight));
}

void TList_fm::ApplyBookMode(bool hasStatus)
{
    // An absent "_spr" gives an empty text and so counts as the ordinary mode.
    const bool book = Prms->GetValue(QStringLiteral("_spr")).toString() == QLatin1String("true");
    if (book)
        LockAction(aEnt, lEnt);
    else if (hasStatus)
        LockAction(aTab, lTab);
}

void TList_fm::OpenAndLocate(const QString &keyField, bool caseInsensitive)
{
    DataSource->setDataSet(DataSet);
    DataSet->open();
    // The key has to be read before SetResultFields(), which sets the same name to null when it is
    // also an output.
    const QVariant key = Prms->GetValue(keyField);
    if (!key.isNull() && !DataSet->locate(keyField, key, caseInsensitive))
        DataSet->first();
}

void TList_fm::SetResultFields(const QString &names)
{
    ResultFields = names.split(QLatin1Char(','), Qt::SkipEmptyParts);
    // Closing with Escape writes nothing to the bag, so the caller then finds these nulls and can
    // tell that no row was chosen.
    for (const QString &n : ResultFields)
        Prms->SetValue(n, QVariant());
}

void TList_fm::BindGrid()
{
    DataSource->setDataSet(DataSet);
    g->setDataSource(DataSource);
    // The columns are laid out once more, now that the grid has its data source.
    FinishColumns(false);
    // Takes the row found by OpenAndLocate() over into the grid; a negative recNo() means there is
    // no current row to show.
    if (DataSet && DataSet->recNo() >= 0 && g->model())
        g->setCurrentIndex(g->model()->index(DataSet->recNo(), 0));
    g->setFocus();
}

// --- commands -------------------------------------------------------------------------

void TList_fm::Guarded(const std::function<void()> &fn)
{
    // Catches only what derives from std::exception; anything else passes on. Without zr_dm the
    // failure is still told, by SayDbFailure().
    try {
        fn();
    } catch (const std::exception &e) {
        if (zr_dm)
            zr_dm->aeMainException(this, e);
        else
            SayDbFailure(e);
    }
}

void TList_fm::gDblClick()
{
    // & binds tighter than &&, so this tests the offered key first and then whether Enter is
    // enabled at the moment. A double click thus obeys the same lock as the key.
    if (m_keys & kEnt && aEnt->isEnabled())
        Guarded([this] { Choose(); });
}

void TList_fm::Choose()
{
    if (!DataSet || !DataSet->isActive() || DataSet->isEmpty())
        return;
    if (!CanChooseCurrent())
        return;
    g->clearSelection();
    // The values are copied before accept(), because closing the window closes the dataset. A
    // result name the dataset lacks gives null instead of an error.
    for (const QString &n : ResultFields) {
        const Field *f = DataSet->findField(n);
        Prms->SetValue(n, f ? f->value() : QVariant());
    }
    accept();
}

QVariant TList_fm::NextStatus(const QVariant &sts) const
{
    // Null is tested on its own because its text is empty too and would otherwise get the mark. So
    // "" gives "#", while "#" and null give an empty text.
    if (!sts.isNull() && sts.toString().isEmpty())
        return QStringLiteral("#");
    return QString();
}

void TList_fm::ToggleStatus()
{
    if (!DataSet || !DataSet->isActive() || DataSet->isEmpty())
        return;
    g->clearSelection();
    DataSet->edit();
    DataSet->setValue(QStringLiteral("STS"), NextStatus(DataSet->value(QStringLiteral("STS"))));
    // A refused post is cancelled, so the dataset does not stay in edit mode, the row is
    // highlighted again, and the exception goes on to Guarded().
    try {
        DataSet->post();
    } catch (...) {
        DataSet->cancel();
        g->chooseCurrentRow();
        throw;
    }
    // The keyboard stays in the list: its row stays highlighted.
    g->chooseCurrentRow();
}

void TList_fm::InsertRow()
{
    if (!DataSet || !DataSet->isActive())
        return;
    g->clearSelection();
    // The list's actions are off while the card is up, so its keys cannot start a second command
    // on the same row. Both ways out of this method switch them on again.
    DisableActions(alGrid, p2);
    try {
        // The order matters: the new row is cleared first, then NewRowDefaults() sets key and
        // defaults, and only then does the card show them.
        DataSet->append();
        ClearDataFields(*DataSet);
        NewRowDefaults();
        ShowCard();
        // A row still being edited after the card was not posted there, so it is dropped. The list
        // is read again in either case.
        if (DataSet->isEditing())
            DataSet->cancel();
        DataSet->reopen();
    } catch (...) {
        if (DataSet->isEditing())
            DataSet->cancel();
        EnableActions(alGrid, p2);
        throw;
    }
    EnableActions(alGrid, p2);
}

void TList_fm::OpenRow()
{
    if (!DataSet || !DataSet->isActive() || DataSet->isEmpty())
        return;
    g->clearSelection();
    DisableActions(alGrid, p2);
    try {
        ShowCard();
        // Changes the card left unposted are discarded before the list is read again.
        if (DataSet->isEditing())
            DataSet->cancel();
        if (RefreshAfterOpen())
            DataSet->reopen();
    } catch (...) {
        EnableActions(alGrid, p2);
        throw;
    }
    EnableActions(alGrid, p2);
}

int TList_fm::SelectedRowCount() const
{
    if (!g->selectionModel())
        return 0;
    // The selection holds one index per cell, so rows are collected in a set: three selected rows
    // of two columns give six indexes but a count of 3.
    QSet<int> rows;
    for (const QModelIndex &i : g->selectionModel()->selectedIndexes())
        rows.insert(i.row());
    return int(rows.size());
}

void TList_fm::DeleteRows()
{
    if (!DataSet || !DataSet->isActive() || DataSet->isEmpty())
        return;
    // The selection is not cleared here as in the other commands, since it says what to delete.
    DisableActions(alGrid, p2);
    // From two selected rows on, the marked rows are deleted; with one or none it is the dataset's
    // current row. Answering no to the first question deletes nothing and does not fall through to
    // the single row.
    if (SelectedRowCount() > 1) {
        if (AskYesNo(QString(), QStringLiteral("Удалить \"выделенные\""), QString(), 1, 1, g)) {
            QSet<int> marked;
            for (const QModelIndex &i : g->selectionModel()->selectedIndexes())
                marked.insert(i.row());
            QList<int> rows(marked.begin(), marked.end());
            // A QSet has no fixed order, so the row numbers are sorted before use.
            std::sort(rows.begin(), rows.end());
            // Taken before the deletion, because row numbers shift when rows go; the keys let the
            // marks be put back on the right rows.
            const MarkedRowKeys keys = KeysOfRows(*DataSet, rows);
            // What the database lets go is deleted; the rows it keeps for the rows that
            // refer to them stay marked, said once with the counts. Any other failure
            // deletes none of them: the list is read again with every mark in place,
            // and the cause is said with the counts.
            try {
                const int kept = RemoveRowsKeepingRefused(*DataSet, rows);
                MarkRowsByKey(g, *DataSet, keys);
                if (kept)
                    SayMarkedRowsKept(int(rows.size()), kept);
            } catch (const std::exception &e) {
                RereadMarked(g, *DataSet, keys);
                SayMarkedRowsStopped(e, int(rows.size()), 0, DeletedWords());
            }
        }
    } else if (AskYesNo(QString(), QStringLiteral("Удалить"), QString(), 1, 1, g)) {
        try {
            DataSet->remove();
        } catch (const std::exception &e) {
            SayDeleteRefusal(e);
        }
    }
    EnableActions(alGrid, p2);
}

void TList_fm::PageLeft()
{
    GridPageLeft(g);
}

void TList_fm::PageRight()
{
    GridPageRight(g);
}

void TList_fm::SelectAllRows()
{
    g->selectAll();
}

// --- show and close -------------------------------------------------------------------

void TList_fm::showEvent(QShowEvent *event)
{
    // A window can receive more than one show event, but the set-up must run once. The flag is set
    // before the call, so a show event raised during FormShow() does not start it again.
    if (!m_shown) {
        m_shown = true;
        Guarded([this] { FormShow(); });
    }
    TCustom_fm::showEvent(event);
}

void TList_fm::FormClose()
{
    if (DataSet && DataSet->isActive()) {
        // Open edits are cancelled first, so closing the window never posts a half-changed row
        // from here.
        if (DataSet->isEditing())
            DataSet->cancel();
        DataSet->close();
    }
}

void TList_fm::done(int result)
{
    // The flag keeps a repeated done() from closing the dataset twice. Since Guarded() holds back
    // a std::exception from FormClose(), the window still finishes with its result.
    if (!m_closed) {
        m_closed = true;
        Guarded([this] { FormClose(); });
    }
    TCustom_fm::done(result);
}
