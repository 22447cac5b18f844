/*
 * Runs the register window of SZV-M reports: a grid over qASZVM with commands to view, create,
 * open, delete, copy and re-sort them. The constructor makes fresh data modules and the widgets;
 * OpenRegister then sets up the grid, binds the actions and opens the data. Viewing, creating,
 * opening and copying load a report row into the shared qA16SZVM by its NMR key, hand over to the
 * document window or the card, then close that dataset and reread the register. These commands and
 * deletion go through RunCommand, which keeps the actions disabled meanwhile.
 */
#include "ndfl/aszvm_mf.h"

#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/families.h"
#include "core/main_fm.h"
#include "core/zrfuncs.h"
#include "core/zricons.h"
#include "ndfl/a16szvm_bk.h"
#include "ndfl/a16szvm_dm.h"
#include "ndfl/a16szvm_doc.h"
#include "ndfl/aszvm_dm.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/tags.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The acceptance column: a read-only check box, ticked for "*".
class CheckDelegate : public QStyledItemDelegate {
public:
    // The grid is both parent and data source of the delegate: it owns the delegate, and the
    // pointer kept here stays valid as long as the delegate lives.
    CheckDelegate(DBGrid *grid, QString field) : QStyledItemDelegate(grid), m_grid(grid), m_field(std::move(field)) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        // The text is cleared so that the stored asterisk is not drawn under the box; the item
        // itself is still drawn first, which keeps the background and selection.
        opt.text.clear();
        QStyle *style = opt.widget ? opt.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
        QStyleOptionButton box;
        // The box is two pixels lower than the row but at most 13: a row of 20 gives 13, a row of
        // 12 gives 10.
        const int side = std::min(opt.rect.height() - 2, 13);
        box.rect = QRect(opt.rect.center().x() - side / 2, opt.rect.center().y() - side / 2, side, side);
        box.state = QStyle::State_ReadOnly
                    | (ticked(index.row()) ? QStyle::State_On : QStyle::State_Off);
        style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, opt.widget);
    }

private:
    // Reads the value by row number and not from the current record, since painting covers other
    // rows too. With no source, dataset or field the box is shown unticked.
    bool ticked(int row) const
    {
        ::DataSet *ds = m_grid->dataSource() ? m_grid->dataSource()->dataSet() : nullptr;
        Field *f = ds ? ds->findField(m_field) : nullptr;
        return f && ds->valueAt(row, f->index()).toString() == QLatin1String("*");
    }
    DBGrid *m_grid;
    QString m_field;
};

QLabel *keyLabel(QWidget *panel, QLayout *layout, const QString &text)
{
    auto *l = new QLabel(text, panel);
    layout->addWidget(l);
    return l;
}

} // namespace

TASZVM_mf::TASZVM_mf(QWidget *owner) : TCustom_fm(owner)
{
    // The modules are global and shared, so those of an earlier window are deleted before new ones
    // are made. The pointers are nulled in between so that code run by the constructors cannot
    // meet a deleted module.
    delete A16SZVM_dm;
    A16SZVM_dm = nullptr;
    delete ASZVM_dm;
    ASZVM_dm = nullptr;
    // The application is the parent, so the modules outlive this window until the next one
    // replaces them or the program ends.
    ASZVM_dm = new TASZVM_dm(qApp);
    A16SZVM_dm = new TA16SZVM_dm(qApp);

    setObjectName(QStringLiteral("ASZVM_mf"));

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    p1 = new QWidget(this);
    auto *top = new QHBoxLayout(p1);
    top->setContentsMargins(2, 2, 2, 2);
    tb1 = new QToolBar(p1);
    tb2 = new QToolBar(p1);
    auto tool = [](QToolBar *bar, const char *name) {
        auto *b = new QToolButton(bar);
        b->setObjectName(QLatin1String(name));
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        bar->addWidget(b);
        return b;
    };
    tbIns = tool(tb1, "tbIns");
    tbOpe = tool(tb1, "tbOpe");
    tbDel = tool(tb1, "tbDel");
    tbCpy = tool(tb1, "tbCpy");
    tbLeft = tool(tb2, "tbLeft");
    tbRigh = tool(tb2, "tbRigh");
    for (auto [b, picture] : std::initializer_list<std::pair<QToolButton *, int>>{{tbIns, 10}, {tbOpe, 11}, {tbDel, 12}, {tbCpy, 14}, {tbLeft, 17}, {tbRigh, 18}})
        SetToolButtonPicture(b, picture);
    top->addWidget(tb1);
    top->addStretch(1);
    top->addWidget(tb2);
    root->addWidget(p1);

    g = new DBGrid(this);
    g->setObjectName(QStringLiteral("g"));
    root->addWidget(g, 1);

    p2 = new QWidget(this);
    auto *bottom = new QHBoxLayout(p2);
    bottom->setContentsMargins(4, 2, 4, 2);
    for (const char *t : {"  Ent", "  Ins", " Bs", " Del", "   ~", "c-копия"})
        keyLabel(p2, bottom, QString::fromUtf8(t));
    bottom->addStretch(1);
    keyLabel(p2, bottom, QStringLiteral(" ~"));
    keyLabel(p2, bottom, QStringLiteral("i-"));
    lInd = keyLabel(p2, bottom, QString());
    lInd->setObjectName(QStringLiteral("lInd"));
    lInd->setStyleSheet(QStringLiteral("color: blue"));
    root->addWidget(p2);

    pmGrid = new QMenu(this);
    aEsc = new QAction(this);
    aEnt = new QAction(this);
    aIns = new QAction(this);
    aOpe = new QAction(this);
    aDel = new QAction(this);
    aCpy = new QAction(this);
    aInd = new QAction(this);
    aLeft = new QAction(this);
    aRigh = new QAction(this);
    // An action's shortcut works once the action is added to a widget, and this context limits the
    // keys to focus inside this window. Del or Ins pressed in another window therefore does not
    // reach the register.
    for (QAction *a : Actions()) {
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
    }
    setWindowState(Qt::WindowMaximized);
}

TASZVM_mf::~TASZVM_mf() = default;

// The constructor and RunCommand both work through this list. An action left out of it would get
// no shortcut scope and would stay enabled while a command runs.
QList<QAction *> TASZVM_mf::Actions() const
{
    return {aEsc, aEnt, aIns, aOpe, aDel, aCpy, aInd, aLeft, aRigh};
}

// Uses the main window's work date when there is a valid one, and today's date otherwise.
QDate TASZVM_mf::WorkDate()
{
    return Main_fm && Main_fm->WorkDate.isValid() ? Main_fm->WorkDate : QDate::currentDate();
}

// Meant to run once for a window: a second call would connect the context menu and the double
// click again, and each would then act twice.
void TASZVM_mf::OpenRegister()
{
    // 1-2: the grid and its columns.
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setTabKeyNavigation(false);
    g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    g->columns().clear();
    g->setTag(1);
    AddGridColumn(g, 0, QStringLiteral("DAT_G"), 74, 1, QStringLiteral("Дата"), QString());
    AddGridColumn(g, 0, QStringLiteral("PER_G"), 76, 2, QStringLiteral("Период"), QString());
    AddGridColumn(g, 0, QStringLiteral("SVE_G"), 50, 1, QStringLiteral("Тип"), QString());
    AddGridColumn(g, 0, QStringLiteral("STR"), 16, 1, QString(), QString());
    AddGridColumn(g, 0, QStringLiteral("FNM1_G"), 74, 0, QStringLiteral("Файл"), QString());
    AddGridColumn(g, 1, QStringLiteral("PRM"), 0, 0, QStringLiteral("Примечание"), QString());
    AddGridColumn(g, 2, QStringLiteral("FNM2_G"), 0, 0, QStringLiteral("Имя файла"), QString());
    AddGridColumn(g, 3, QStringLiteral("GUID_G"), 0, 0, QStringLiteral("Уникальный номер файла"), QString());
    // Column 3 counts from zero and is the STR column, the fourth one added above. If columns are
    // inserted before it or reordered, this number has to follow.
    g->setItemDelegateForColumn(3, new CheckDelegate(g, QStringLiteral("STR")));

    // 3: the pop-up menu; 4: the actions.
    pmGrid->clear();
    g->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(g, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { pmGrid->popup(g->viewport()->mapToGlobal(pos)); });
    BindAction(nullptr, QKeySequence(Qt::Key_Escape), aEsc, [this] { aEscExecute(); }, nullptr, QString());
    BindAction(pmGrid, QKeySequence(Qt::Key_Return), aEnt, [this] { aEntExecute(); }, nullptr, QStringLiteral("Выбрать"));
    // BindAction has set one key; this replaces it with two, the main Return and the Enter of the
    // numeric keypad, so it must come after the binding.
    aEnt->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    BindAction(pmGrid, QKeySequence(Qt::Key_Insert), aIns, [this] { aInsExecute(); }, tbIns, QStringLiteral("Создать"));
    BindAction(pmGrid, QKeySequence(Qt::Key_Backspace), aOpe, [this] { aOpeExecute(); }, tbOpe, QStringLiteral("Открыть"));
    BindAction(pmGrid, QKeySequence(Qt::Key_Delete), aDel, [this] { aDelExecute(); }, tbDel, QStringLiteral("Удалить"));
    BindAction(pmGrid, QKeySequence(Qt::ALT | Qt::Key_C), aCpy, [this] { aCpyExecute(); }, tbCpy, QStringLiteral("Копия"));
    BindAction(pmGrid, QKeySequence(Qt::ALT | Qt::Key_I), aInd, [this] { aIndExecute(); }, nullptr, QStringLiteral("Индекс"));
    BindAction(pmGrid, QKeySequence(Qt::Key_Left), aLeft, [this] { GridPageLeft(g); }, tbLeft, QStringLiteral("Сдвиг влево"));
    BindAction(pmGrid, QKeySequence(Qt::Key_Right), aRigh, [this] { GridPageRight(g); }, tbRigh, QStringLiteral("Сдвиг вправо"));
    // The double click goes through the action and not straight to aEntExecute, so it does nothing
    // while the action is disabled.
    connect(g, &QAbstractItemView::doubleClicked, aEnt, &QAction::trigger);

    // 5: the register in date order on its last row.
    ::DataSet *q = ASZVM_dm->qASZVM;
    // The sort order is a query parameter, so the dataset is closed, given the parameter and
    // opened again; aIndExecute changes the order in the same way.
    q->close();
    q->setParam(QStringLiteral("IND_"), QStringLiteral("DAT"));
    q->open();
    q->last();
    lInd->setText(QStringLiteral("дата"));
    DataSet = q;
    DataSource->setDataSet(q);
    g->setDataSource(DataSource);
    g->horizontalHeader()->setStretchLastSection(false);
    // An empty register has no current record, so there is no row to select.
    if (!q->isEmpty())
        g->selectRow(q->recNo());
}

void TASZVM_mf::showEvent(QShowEvent *event)
{
    setWindowTitle(QString());
    TCustom_fm::showEvent(event);
}

void TASZVM_mf::closeEvent(QCloseEvent *event)
{
    // Closes the data but keeps the module, which the constructor of the next window replaces. The
    // pointer is tested because the global can be null.
    if (ASZVM_dm)
        ASZVM_dm->qASZVM->close();
    TCustom_fm::closeEvent(event);
}

// With the actions off, a second command cannot start while a card or question is open. A deletion
// or a change of order at that moment would move the shared datasets under the card.
void TASZVM_mf::RunCommand(const std::function<void()> &command)
{
    RunWithActionsDisabled(this, Actions(), p2, command);
}

// Rereads the register after a command, since a card may have added or changed a row, and selects
// the record the dataset then stands on; some commands clear the grid's selection before they
// start.
void TASZVM_mf::RefreshRegister()
{
    ASZVM_dm->qASZVM->reopen();
    if (!ASZVM_dm->qASZVM->isEmpty())
        g->selectRow(ASZVM_dm->qASZVM->recNo());
}

int TASZVM_mf::ShowCard(TPrms *bag)
{
    return ShowSzvmCard(g, bag);
}

void TASZVM_mf::aEscExecute()
{
    // The tag is taken into a local before close(), so that nothing of the window is needed
    // afterwards to tell the main window which module has gone.
    const int tag = tagOf(this);
    close();
    if (Main_fm)
        Main_fm->ModuleClosed(tag);
}

void TASZVM_mf::aEntExecute()
{
    ::DataSet *q = ASZVM_dm->qASZVM;
    if (q->isEmpty())
        return;
    RunCommand([this, q] {
        // The key is kept in a local and used twice, to load the report row and to tell the
        // document window which report to show.
        const QVariant nmr = q->value(QStringLiteral("NMR"));
        ::DataSet *rep = A16SZVM_dm->qA16SZVM;
        rep->close();
        rep->setParam(QStringLiteral("NMR_"), nmr);
        rep->open();
        {
            // The inner block destroys the document window before the report row is closed, so the
            // window does not see its data disappear.
            TA16SZVM_doc doc(this);
            doc.Prms->SetValue(QStringLiteral("NMR_"), nmr);
            doc.exec();
        }
        rep->close();
        RefreshRegister();
    });
}

void TASZVM_mf::aInsExecute()
{
    RunCommand([this] {
        g->clearSelection();
        ::DataSet *q = ASZVM_dm->qASZVM;
        // Prepares an unsaved pair of rows that share one new key: if NextId gives 500, both the
        // register row and the report row carry NMR 500. The card asks for the month and does the
        // writing.
        q->insert();
        // Clearing comes straight after the insert; done later, it would wipe the values set
        // below.
        ClearDataFields(*q);
        const qint64 nmr = zr_dm->NextId();
        const QDate work = WorkDate();
        q->setValue(QStringLiteral("NMR"), nmr);
        q->setValue(QStringLiteral("DAT"), work);
        q->setValue(QStringLiteral("GOD"), work.toString(QStringLiteral("yyyy")));
        // Key 1 is the first type in the card's list, ИСХД.
        q->setValue(QStringLiteral("SVE"), QStringLiteral("1"));

        ::DataSet *rep = A16SZVM_dm->qA16SZVM;
        // Opened under the new key, the report dataset has no row of its own yet and serves as the
        // place for the insert.
        rep->close();
        rep->setParam(QStringLiteral("NMR_"), nmr);
        rep->open();
        rep->insert();
        ClearDataFields(*rep);
        rep->setValue(QStringLiteral("NMR"), nmr);

        TPrms bag;
        bag.SetValue(QStringLiteral("_ins"), QStringLiteral("new"));
        ShowCard(&bag);
        // The result of the card is not looked at; the dataset states tell what happened. A
        // written report leaves neither row in edit state, while a cancelled or refused one is
        // dropped here, so no half-made row stays in the shared datasets.
        if (rep->isEditing())
            rep->cancel();
        if (q->isEditing())
            q->cancel();
        rep->close();
        RefreshRegister();
    });
}

void TASZVM_mf::aOpeExecute()
{
    ::DataSet *q = ASZVM_dm->qASZVM;
    if (q->isEmpty())
        return;
    RunCommand([this, q] {
        g->clearSelection();
        ::DataSet *rep = A16SZVM_dm->qA16SZVM;
        // The report row is loaded by the key of the current register row, so that the card edits
        // two rows of the same report.
        rep->close();
        rep->setParam(QStringLiteral("NMR_"), q->value(QStringLiteral("NMR")));
        rep->open();
        // Without a bag the card has no copy mark and no source key, as befits an existing report.
        ShowCard(nullptr);
        rep->close();
        RefreshRegister();
    });
}

void TASZVM_mf::aDelExecute()
{
    ::DataSet *q = ASZVM_dm->qASZVM;
    if (q->isEmpty())
        return;
    RunCommand([this, q] {
        // A report whose STS is an asterisk is formed and may not be deleted; the user is told so
        // and not asked.
        if (q->fieldByName(QStringLiteral("STS"))->asString() == QLatin1String("*")) {
            ShowInfo(QString(), QStringLiteral("= Запрет ="), QStringLiteral("Сформирован отчет"), g);
            return;
        }
        if (AskYesNo(QString(), QStringLiteral("Удалить"), QString(), 1, 0, g))
            q->remove();
    });
}

void TASZVM_mf::aCpyExecute()
{
    ::DataSet *q = ASZVM_dm->qASZVM;
    if (q->isEmpty())
        return;
    RunCommand([this, q] {
        if (!AskYesNo(QString(), QStringLiteral("Копировать"), QString(), 1, 0, g))
            return;
        // The key is read before the insert below, which makes the new row current and puts the
        // source row out of reach.
        const QVariant source = q->value(QStringLiteral("NMR"));
        TPrms bag;
        bag.SetValue(QStringLiteral("_ins"), QStringLiteral("cpy"));
        bag.SetValue(QStringLiteral("NMR"), source);

        // The register row: every stored column of the source, then a new key, the
        // work date, and unformed, unaccepted, without note.
        QVariantMap stored;
        // The values are likewise collected before the insert. Calculated columns are skipped
        // because they are not stored.
        for (int i = 0; i < q->fieldCount(); ++i)
            if (!q->field(i)->isCalculated())
                stored.insert(q->field(i)->name(), q->field(i)->value());
        const qint64 nmr = zr_dm->NextId();
        q->insert();
        for (auto it = stored.cbegin(); it != stored.cend(); ++it)
            q->setValue(it.key(), it.value());
        // These assignments must follow the loop, which has also written the source's own key,
        // date and marks. Copying report 100 as 101 puts NMR 100 into the row first and then
        // replaces it with 101.
        q->setValue(QStringLiteral("NMR"), nmr);
        q->setValue(QStringLiteral("DAT"), WorkDate());
        q->setValue(QStringLiteral("STS"), QString());
        q->setValue(QStringLiteral("STR"), QString());
        q->setValue(QStringLiteral("PRM"), QString());

        // The report row: a copy of the source's under the new key.
        ::DataSet *rep = A16SZVM_dm->qA16SZVM;
        rep->close();
        rep->setParam(QStringLiteral("NMR_"), source);
        rep->open();
        QVariantMap report;
        // A source without a report row leaves the map empty; the copy then starts from cleared
        // fields and gets its new key all the same.
        if (!rep->isEmpty())
            for (int i = 0; i < rep->fieldCount(); ++i)
                if (!rep->field(i)->isCalculated())
                    report.insert(rep->field(i)->name(), rep->field(i)->value());
        // The new row is inserted into the dataset still open on the source's key; the source row
        // itself is not changed.
        rep->insert();
        ClearDataFields(*rep);
        for (auto it = report.cbegin(); it != report.cend(); ++it)
            rep->setValue(it.key(), it.value());
        rep->setValue(QStringLiteral("NMR"), nmr);

        // The bag makes the card copy the source's persons in the same transaction as the two
        // rows, so cancelling before that write leaves nothing of the copy behind.
        ShowCard(&bag);
        if (rep->isEditing())
            rep->cancel();
        if (q->isEditing())
            q->cancel();
        rep->close();
        RefreshRegister();
    });
}

// Switches the order between date and period, DAT to NMP and back, and changes the label to match.
// Another value in the parameter is kept, and the label with it.
void TASZVM_mf::aIndExecute()
{
    ::DataSet *q = ASZVM_dm->qASZVM;
    const QString ind = q->param(QStringLiteral("IND_")).toString();
    QString next = ind;
    if (ind == QLatin1String("DAT")) {
        next = QStringLiteral("NMP");
        lInd->setText(QStringLiteral("период"));
    } else if (ind == QLatin1String("NMP")) {
        next = QStringLiteral("DAT");
        lInd->setText(QStringLiteral("дата"));
    }
    // The key is remembered before closing so that the same report can be found again in the new
    // order, where its row number may differ. For an empty register the variant stays invalid and
    // the search is skipped.
    const QVariant nmr = q->isEmpty() ? QVariant() : q->value(QStringLiteral("NMR"));
    q->close();
    q->setParam(QStringLiteral("IND_"), next);
    q->open();
    if (nmr.isValid())
        q->locate(QStringLiteral("NMR"), nmr);
    if (!q->isEmpty())
        g->selectRow(q->recNo());
}

// Ties family number 10 to this window class, passed as a type and not as an object.
void RegisterSzvmFamily()
{
    RegisterFamilyWindow<TASZVM_mf>(10);
}
