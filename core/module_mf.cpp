#include "core/module_mf.h"

#include "core/mainwindow.h"
#include "core/prms.h"
#include "core/reportstate.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zrfuncs.h"
#include "core/zricons.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/ui/checkboxdelegate.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/guards.h"
#include "platform/ui/tags.h"

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QLabel *keyLabel(QWidget *panel, QLayout *layout, const QString &text)
{
    auto *l = new QLabel(text, panel);
    layout->addWidget(l);
    return l;
}

const QString kInd = QStringLiteral("IND_");
const QString kByDate = QStringLiteral("DAT");
const QString kByPeriod = QStringLiteral("NMP");

} // namespace

TModule_mf::TModule_mf(QWidget *owner, const TModuleOptions &options) : TCustom_fm(owner), m_options(options)
{
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    p1 = new QWidget(this);
    auto *top = new QHBoxLayout(p1);
    top->setContentsMargins(2, 2, 2, 2);
    tb1 = new QToolBar(p1);
    tb2 = new QToolBar(p1);
    // The buttons show their pictures from the core's numbered list (property
    // "image" keeps the number), with the caption as tool tip.
    auto tool = [](QToolBar *bar, const char *name, int image) {
        auto *b = new QToolButton(bar);
        b->setObjectName(QLatin1String(name));
        b->setProperty("image", image);
        SetToolButtonPicture(b, image);
        bar->addWidget(b);
        return b;
    };
    tbIns = tool(tb1, "tbIns", 10);
    tbOpe = tool(tb1, "tbOpe", 11);
    tbDel = tool(tb1, "tbDel", 12);
    tbCpy = tool(tb1, "tbCpy", 14);
    if (m_options.Load)
        tbImp = tool(tb1, "tbImp", 19);
    if (m_options.PageShifts) {
        tbLeft = tool(tb2, "tbLeft", 17);
        tbRigh = tool(tb2, "tbRigh", 18);
    }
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
    for (const QString &t : m_options.LeftKeys)
        keyLabel(p2, bottom, t);
    bottom->addStretch(1);
    if (m_options.Load) {
        keyLabel(p2, bottom, QStringLiteral("  ~"));
        keyLabel(p2, bottom, QStringLiteral("x-загрузить  "));
    }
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
    if (m_options.Load)
        aImp = new QAction(this);
    aInd = new QAction(this);
    if (m_options.PageShifts) {
        aLeft = new QAction(this);
        aRigh = new QAction(this);
    }
    for (QAction *a : Actions()) {
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
    }
    setWindowState(Qt::WindowMaximized);
    // The keyboard belongs in the register: the main window focuses the module window
    // when it opens it, and the MDI area and the main window give the keyboard back to
    // it when a window over it closes; the window itself takes no key, so Up and Down
    // went nowhere while Return and Ins (its shortcuts) still acted.
    setFocusProxy(g);
}

TModule_mf::~TModule_mf() = default;

QList<QAction *> TModule_mf::Actions() const
{
    QList<QAction *> list;
    for (QAction *a : {aEsc, aEnt, aIns, aOpe, aDel, aCpy, aImp, aInd, aLeft, aRigh})
        if (a)
            list.append(a);
    return list;
}

QDate TModule_mf::WorkDate()
{
    return ::WorkDate();
}

bool TModule_mf::IsFormed(const ::DataSet &row)
{
    return !row.isEmpty() && row.value(QStringLiteral("STS")).toString() == QLatin1String("*");
}

bool TModule_mf::IsAccepted(const ::DataSet &row)
{
    return !row.isEmpty() && row.value(QStringLiteral("STR")).toString() == QLatin1String("*");
}

bool TModule_mf::IsFormed() const
{
    return Register() && IsFormed(*Register());
}

bool TModule_mf::IsAccepted() const
{
    return Register() && IsAccepted(*Register());
}

void TModule_mf::OpenRegister()
{
    // The grid: read-only whole rows, one at a time, no tabbing between cells, the
    // vertical scroll bar always shown; its columns rebuilt on column page 1.
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setTabKeyNavigation(false);
    g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    g->columns().clear();
    g->setTag(1);
    AddColumns();

    // The pop-up menu and the actions, in the menu's order.
    pmGrid->clear();
    g->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(g, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { pmGrid->popup(g->viewport()->mapToGlobal(pos)); });
    BindAction(nullptr, QKeySequence(Qt::Key_Escape), aEsc, [this] { aEscExecute(); }, nullptr, QString());
    BindAction(pmGrid, QKeySequence(Qt::Key_Return), aEnt, [this] { aEntExecute(); }, nullptr, QStringLiteral("Выбрать"));
    aEnt->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    BindAction(pmGrid, QKeySequence(Qt::Key_Insert), aIns, [this] { aInsExecute(); }, tbIns, QStringLiteral("Создать"));
    BindAction(pmGrid, QKeySequence(Qt::Key_Backspace), aOpe, [this] { aOpeExecute(); }, tbOpe, QStringLiteral("Открыть"));
    BindAction(pmGrid, QKeySequence(Qt::Key_Delete), aDel, [this] { aDelExecute(); }, tbDel, QStringLiteral("Удалить"));
    BindAction(pmGrid, QKeySequence(Qt::ALT | Qt::Key_C), aCpy, [this] { aCpyExecute(); }, tbCpy, QStringLiteral("Копия"));
    if (aImp)
        BindAction(pmGrid, QKeySequence(Qt::ALT | Qt::Key_X), aImp, [this] { aImpExecute(); }, tbImp,
                   QStringLiteral("Загрузить  [*.xml ]"));
    BindAction(pmGrid, QKeySequence(Qt::ALT | Qt::Key_I), aInd, [this] { aIndExecute(); }, nullptr, QStringLiteral("Индекс"));
    if (aLeft) {
        BindAction(pmGrid, QKeySequence(Qt::Key_Left), aLeft, [this] { GridPageLeft(g); }, tbLeft, QStringLiteral("Сдвиг влево"));
        BindAction(pmGrid, QKeySequence(Qt::Key_Right), aRigh, [this] { GridPageRight(g); }, tbRigh, QStringLiteral("Сдвиг вправо"));
    }
    // A double click chooses the report while "Выбрать" is enabled (not while a
    // command runs).
    connect(g, &QAbstractItemView::doubleClicked, aEnt, &QAction::trigger);

    // The register in date order on its last row.
    ::DataSet *q = RegisterDataSet();
    q->close();
    q->setParam(kInd, kByDate);
    lInd->setText(QStringLiteral("дата"));
    const auto bind = [this, q] {
        DataSet = q;
        DataSource->setDataSet(q);
        g->setDataSource(DataSource);
        g->horizontalHeader()->setStretchLastSection(false);
    };
    try {
        q->open();
    } catch (...) {
        // A register that could not be read (a lost connection): the window still
        // stands over it, its columns titled, and its next command reads it again.
        bind();
        throw;
    }
    q->last();
    bind();
    SelectCurrentRow();
}

bool TModule_mf::RegisterReady()
{
    ::DataSet *q = Register();
    if (!q)
        return false;
    if (!zr_dm)
        return true;
    // The command guard takes a lost session up again before a key or a click runs
    // a command; a double click on the grid comes here first.
    const bool wasOpen = q->isActive();
    if (!zr_dm->ReconnectIfLost())
        return false;
    if (q->isActive())
        return true;
    try {
        q->open();
        q->last();
        SelectCurrentRow();
    } catch (const std::exception &e) {
        zr_dm->aeMainException(this, e);
        return false;
    }
    // A register read anew shows its rows first; a command goes on over a row that
    // was on screen.
    return wasOpen;
}

void TModule_mf::showEvent(QShowEvent *event)
{
    setWindowTitle(QString());
    TCustom_fm::showEvent(event);
}

void TModule_mf::closeEvent(QCloseEvent *event)
{
    if (Register())
        Register()->close();
    TCustom_fm::closeEvent(event);
}

void TModule_mf::SelectCurrentRow()
{
    if (Register() && !Register()->isEmpty())
        g->selectRow(Register()->recNo());
}

void TModule_mf::RunCommand(const std::function<void()> &command)
{
    RunWithActionsDisabled(this, Actions(), p2, command);
}

void TModule_mf::RefreshRegister()
{
    // After a lost connection the rows on screen stay as they were read: the command
    // that found it gone has said so, and the next one connects again. A loss nobody
    // has met yet (a report window closed by Esc over a server stopped under it) is
    // asked for first: reading the register anew over it would leave it empty.
    if (zr_dm && (zr_dm->db.connectionLost() || !zr_dm->db.ping()))
        return;
    Register()->reopen();
    SelectCurrentRow();
}

void TModule_mf::RunOnReport(::DataSet *report, const QVariant &nmr, const std::function<void()> &body)
{
    OpenScope open(*report, {{QStringLiteral("NMR_"), nmr}});
    // Cancelled before the report dataset closes: first the report's row, then the
    // register's.
    EditScope registerRow(*Register());
    EditScope reportRow(*report);
    body();
}

void TModule_mf::NewReportWithCard(const Values &registerValues,
                                   const std::function<void(::DataSet &report)> &reportValues, const ReportCard &card)
{
    ::DataSet *q = Register();
    q->insert();
    ClearDataFields(*q);
    const qint64 nmr = zr_dm->NextId();
    q->setValue(QStringLiteral("NMR"), nmr);
    q->setValue(QStringLiteral("DAT"), WorkDate());
    for (const auto &[field, value] : registerValues)
        q->setValue(field, value);
    RunOnReport(nmr, [&] {
        ::DataSet *rep = ReportDataSet;
        rep->insert();
        ClearDataFields(*rep);
        rep->setValue(QStringLiteral("NMR"), nmr);
        if (reportValues)
            reportValues(*rep);
        TPrms bag;
        bag.SetValue(QStringLiteral("_ins"), QStringLiteral("new"));
        card(g, &bag);
    });
}

void TModule_mf::AddFileColumns(int fileWidth, const QString &uniqueField)
{
    AddGridColumn(g, 0, QStringLiteral("STR"), 16, 1, QString(), QString());
    AddGridColumn(g, 0, QStringLiteral("FNM1_G"), fileWidth, 0, QStringLiteral("Файл"), QString());
    AddGridColumn(g, 1, QStringLiteral("PRM"), 0, 0, QStringLiteral("Примечание"), QString());
    AddGridColumn(g, 2, QStringLiteral("FNM2_G"), 0, 0, QStringLiteral("Имя файла"), QString());
    AddGridColumn(g, 3, uniqueField, 0, 0, QStringLiteral("Уникальный номер файла"), QString());
    ShowColumnAsCheckBox(g, QStringLiteral("STR"));
}

void TModule_mf::OpenCardOf(const ReportCard &card)
{
    RunOnReport(Register()->value(QStringLiteral("NMR")), [&] { card(g, nullptr); });
}

void TModule_mf::CopyReportWithCard(const ReportCard &card)
{
    const QVariant source = Register()->value(QStringLiteral("NMR"));
    TPrms bag;
    const qint64 nmr = CopyRegisterRow(bag);
    // The report row: the source's under the new key.
    RunOnReport(source, [&] {
        CopyRowAsNew(*ReportDataSet);
        ReportDataSet->setValue(QStringLiteral("NMR"), nmr);
        card(g, &bag);
    });
}

qint64 TModule_mf::CopyRegisterRow(TPrms &bag)
{
    ::DataSet *q = Register();
    bag.SetValue(QStringLiteral("_ins"), QStringLiteral("cpy"));
    bag.SetValue(QStringLiteral("NMR"), q->value(QStringLiteral("NMR")));
    const qint64 nmr = zr_dm->NextId();
    CopyRowAsNew(*q);
    q->setValue(QStringLiteral("NMR"), nmr);
    q->setValue(QStringLiteral("DAT"), WorkDate());
    q->setValue(QStringLiteral("STS"), QString());
    q->setValue(QStringLiteral("STR"), QString());
    q->setValue(QStringLiteral("PRM"), QString());
    return nmr;
}

void TModule_mf::CopyRowAsNew(::DataSet &ds)
{
    QVariantMap stored;
    if (!ds.isEmpty())
        for (int i = 0; i < ds.fieldCount(); ++i)
            if (!ds.field(i)->isCalculated())
                stored.insert(ds.field(i)->name(), ds.field(i)->value());
    ds.insert();
    ClearDataFields(ds);
    for (auto it = stored.cbegin(); it != stored.cend(); ++it)
        ds.setValue(it.key(), it.value());
}

void TModule_mf::RefuseFormed()
{
    ShowInfo(QString(), QStringLiteral("= Запрет ="), QStringLiteral("Сформирован отчет"), g);
}

void TModule_mf::DeleteRow()
{
    Register()->remove();
}

void TModule_mf::aEscExecute()
{
    const int tag = tagOf(this);
    close();
    if (IMainWindow *main = MainWindow())
        main->ModuleClosed(tag);
}

void TModule_mf::aEntExecute()
{
    if (!RegisterReady() || Register()->isEmpty())
        return;
    RunCommand([this] {
        OpenReport();
        RefreshRegister();
    });
}

void TModule_mf::aInsExecute()
{
    if (!RegisterReady())
        return;
    RunCommand([this] {
        g->clearSelection();
        // The new row is inserted for the card; one left unposted (the card gave up,
        // or the command failed) is cancelled.
        EditScope row(*Register());
        NewReport();
        RefreshRegister();
    });
}

void TModule_mf::aOpeExecute()
{
    if (!RegisterReady() || Register()->isEmpty())
        return;
    RunCommand([this] {
        g->clearSelection();
        OpenCard();
        RefreshRegister();
    });
}

void TModule_mf::aDelExecute()
{
    if (!RegisterReady() || Register()->isEmpty() || !CanChangeRow())
        return;
    RunCommand([this] {
        // The state the database holds: a report another user formed since the
        // register was read is not deleted.
        if (!reportstate::Unchanged(*Register()))
            return;
        if (IsFormed()) {
            RefuseFormed();
            return;
        }
        if (AskYesNo(QString(), QStringLiteral("Удалить"), QString(), 1, 0, g) && reportstate::Unchanged(*Register()))
            DeleteRow();
    });
}

void TModule_mf::aCpyExecute()
{
    if (!RegisterReady() || Register()->isEmpty() || !CanCopyRow())
        return;
    RunCommand([this] {
        if (!AskYesNo(QString(), QStringLiteral("Копировать"), QString(), 1, 0, g))
            return;
        EditScope row(*Register());   // as for a new report
        CopyReport();
        RefreshRegister();
    });
}

void TModule_mf::aImpExecute()
{
    if (!aImp || !RegisterReady())
        return;
    RunCommand([this] {
        g->clearSelection();
        LoadFiles();
        RefreshRegister();
    });
}

void TModule_mf::aIndExecute()
{
    if (!RegisterReady())
        return;
    ::DataSet *q = Register();
    const QString ind = q->param(kInd).toString();
    QString next = ind;
    if (ind == kByDate) {
        next = kByPeriod;
        lInd->setText(QStringLiteral("период"));
    } else if (ind == kByPeriod) {
        next = kByDate;
        lInd->setText(QStringLiteral("дата"));
    }
    const QVariant nmr = q->isEmpty() ? QVariant() : q->value(QStringLiteral("NMR"));
    q->close();
    q->setParam(kInd, next);
    q->open();
    if (nmr.isValid())
        q->locate(QStringLiteral("NMR"), nmr);
    SelectCurrentRow();
}
