#include "core/main_fm.h"

#include "core/appinfo.h"
#include "core/dm.h"
#include "core/pp_dm.h"
#include "core/families.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zrapplication.h"
#include "core/zropen.h"
#include "platform/ui/tags.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLibrary>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

TMain_fm *Main_fm = nullptr;

namespace {
struct TopItemDef {
    int tag;
    const char16_t *caption;
};
// The top items of the menu in order; 7 to 9 carry drop-downs, 10 is the work date.
const TopItemDef TopItems[] = {
    {MenuTag::Szvm, u"СЗВ-М"}, {MenuTag::Fss4, u"4-ФСС"}, {MenuTag::Rsv, u"РСВ"},
    {MenuTag::Ndfl6, u"6-НДФЛ"}, {MenuTag::Ndfl2, u"2-НДФЛ"}, {MenuTag::Rsv1, u"РСВ-1"},
    {MenuTag::Personified, u"ВЕРТАН"}, {MenuTag::Books, u"Справочники"},
    {MenuTag::Service, u"Сервис"}, {MenuTag::Help, u"Справка"}, {MenuTag::WorkDate, u""},
};
constexpr int FamilyCount = 7;
constexpr int WorkDateIndex = 10;

struct DropDownItemDef {
    int tag;   // 0: a separator line
    const char16_t *caption;
};
const std::vector<DropDownItemDef> DropDowns[3] = {
    {{BooksTag::Employees, u"Работники"}, {0, nullptr}, {BooksTag::Organisation, u"Организация"}},
    {{ServiceTag::Backup, u"Резерв"}, {ServiceTag::Archive, u"Архивы"}, {0, nullptr},
     {ServiceTag::Settings, u"Программа"}},
    {{HelpTag::About, u"О программе"}},
};

QString text16(const char16_t *s)
{
    return s ? QString::fromUtf16(s) : QString();
}

QLabel *blueLabel(QWidget *parent, const char *name)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, Qt::blue);
    l->setPalette(pal);
    return l;
}
}

QString TMain_fm::TitleBrand()
{
    return QStringLiteral("  ZR · ПФР  ФСС  НДФЛ    ");
}

QString TMain_fm::SiteAddress()
{
    return QStringLiteral("https://vertan.example.org");
}

TMain_fm::TMain_fm(QWidget *owner) : QMainWindow(owner)
{
    setObjectName(QStringLiteral("Main_fm"));
    Main_fm = this;
    SetMainWindow(this);

    // The client area: p1 lies over the MDI area in the same place; p2 at the bottom.
    auto *client = new QWidget(this);
    auto *grid = new QGridLayout(client);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    mdi = new QMdiArea(client);
    mdi->setObjectName(QStringLiteral("mdi"));
    p1 = new QWidget(client);
    p1->setObjectName(QStringLiteral("p1"));
    p1->setAutoFillBackground(true);
    p2 = new QWidget(client);
    p2->setObjectName(QStringLiteral("p2"));
    p2->setFixedHeight(24);
    auto *p2Layout = new QHBoxLayout(p2);
    p2Layout->setContentsMargins(6, 0, 6, 0);
    lDV = blueLabel(p2, "lDV");
    lSite = blueLabel(p2, "lSite");
    lSite->setText(SiteAddress());
    lSite->setCursor(Qt::PointingHandCursor);
    lSite->installEventFilter(this);
    p2Layout->addWidget(lDV);
    p2Layout->addStretch();
    p2Layout->addWidget(lSite);
    grid->addWidget(mdi, 0, 0);
    grid->addWidget(p1, 0, 0);
    grid->addWidget(p2, 1, 0);
    p1->raise();
    setCentralWidget(client);

    // 2. The menu, built in code.
    MainMenu = menuBar();
    MainMenu->setNativeMenuBar(false);
    BuildMainMenu(MainMenu);

    // 3. Esc closes the main window (which asks first).
    aEsc = new QAction(this);
    aEsc->setShortcut(QKeySequence(Qt::Key_Escape));
    aEsc->setShortcutContext(Qt::WindowShortcut);
    connect(aEsc, &QAction::triggered, this, &QWidget::close);
    addAction(aEsc);
    // F10 gives the menu bar the keyboard on its first item, wherever it stands; an
    // open drop-down of the bar takes the key itself (the filter on each drop-down).
    aMenuBar = new QAction(this);
    aMenuBar->setShortcut(QKeySequence(Qt::Key_F10));
    aMenuBar->setShortcutContext(Qt::WindowShortcut);
    connect(aMenuBar, &QAction::triggered, this, &TMain_fm::MenuBarToFirstItem);
    addAction(aMenuBar);

    // 4.
    SetTitle(QString());

    // 5. Size and place.
    QRect geometry;
    const QScreen *screen = QGuiApplication::primaryScreen();
    const bool maximise = StartGeometry(screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768),
                                        &geometry);
    setGeometry(geometry);
    if (maximise)
        setWindowState(windowState() | Qt::WindowMaximized);

    StartAsArchiveCopy(QCoreApplication::arguments());

    // 6.
    lDV->clear();
    lSite->setToolTip(SiteAddress());

    // 7. The ICU libraries of the database engine, when the fb folder holds them.
    LoadEngineLibraries();

    // 8. The connection data module, the shared data modules, the bag.
    zr_dm = new Tzr_dm(this);
    connect(zr_dm, &Tzr_dm::ConnectionChanged, this, &TMain_fm::FollowConnection);
    dm = new Tdm(zr_dm->db, this);
    DataModules.emplace_back(dm);
    if (pp_dm == nullptr)
        DataModules.emplace_back(new Tpp_dm(zr_dm->db, this));
    for (const auto &create : DataModuleFactories())
        if (QObject *dm = create(this))
            DataModules.emplace_back(dm);
    Prms = new TPrms;
}

TMain_fm::~TMain_fm()
{
    // Module windows hold datasets on the connection: they go first.
    for (QMdiSubWindow *sub : mdi->subWindowList()) {
        if (sub->widget())
            sub->widget()->removeEventFilter(this);
        delete sub;
    }
    delete Prms;
    Prms = nullptr;
    for (auto it = DataModules.rbegin(); it != DataModules.rend(); ++it)
        delete it->data();
    DataModules.clear();
    delete zr_dm;
    zr_dm = nullptr;
    for (int i = 3; i >= 0; --i) {
        if (LibraryHandles[i]) {
            LibraryHandles[i]->unload();
            delete LibraryHandles[i];
            LibraryHandles[i] = nullptr;
        }
    }
    if (Main_fm == this)
        Main_fm = nullptr;
    if (MainWindow() == this)
        SetMainWindow(nullptr);
}

bool TMain_fm::StartGeometry(const QRect &workArea, QRect *geometry)
{
    // Centred as a window of 800 x 600, though it is 808 wide.
    *geometry = QRect(workArea.x() + (workArea.width() - 800) / 2,
                      workArea.y() + (workArea.height() - 600) / 2, 808, 600);
    return workArea.width() <= 800;
}

void TMain_fm::LoadEngineLibraries()
{
    for (QLibrary *&h : LibraryHandles)
        h = nullptr;
    // On this platform the engine finds its own ICU; a copy in the fb folder wins.
    const QDir fb(ProgramFile(QStringLiteral("fb")));
    const QStringList patterns[2] = {
        {QStringLiteral("libicudata.so*"), QStringLiteral("icudt*")},
        {QStringLiteral("libicuuc.so*"), QStringLiteral("icuuc*")},
    };
    for (int i = 0; i < 2; ++i) {
        if (!fb.exists())
            break;
        const QStringList found = fb.entryList(patterns[i], QDir::Files, QDir::Name);
        if (found.isEmpty())
            continue;
        auto *lib = new QLibrary(fb.filePath(found.first()));
        if (lib->load())
            LibraryHandles[i] = lib;
        else
            delete lib;   // not reported: the engine fails later and says so
    }
}

QAction *TMain_fm::NewMenuItem(const QString &caption, int tag)
{
    auto *a = new QAction(caption, MainMenu);
    a->setCheckable(false);
    a->setEnabled(true);
    setTag(a, tag);
    connect(a, &QAction::triggered, this, [this, a] { MenuItemClick(a); });
    return a;
}

void TMain_fm::BuildMainMenu(QMenuBar *menu)
{
    // The old items may be the ones whose click is running: released later.
    for (QAction *a : menu->actions()) {
        menu->removeAction(a);
        if (a->parent() == menu)
            a->deleteLater();
    }
    for (QMenu *&m : m_dropDowns) {
        if (m)
            m->deleteLater();
        m = nullptr;
    }
    for (int i = 0; i < int(std::size(TopItems)); ++i) {
        const TopItemDef &def = TopItems[i];
        if (i >= FamilyCount && i < WorkDateIndex) {
            auto *dropDown = new QMenu(text16(def.caption), menu);
            setTag(dropDown->menuAction(), def.tag);
            for (const DropDownItemDef &item : DropDowns[i - FamilyCount]) {
                if (item.tag == 0)
                    dropDown->addSeparator();
                else
                    dropDown->addAction(NewMenuItem(text16(item.caption), item.tag));
            }
            m_dropDowns[i - FamilyCount] = dropDown;
            dropDown->installEventFilter(this);
            menu->addMenu(dropDown);
        } else {
            menu->addAction(NewMenuItem(text16(def.caption), def.tag));
        }
    }
    SetWorkDate(QDate::currentDate());
}

QAction *TMain_fm::TopItem(int index) const
{
    const QList<QAction *> items = MainMenu->actions();
    return index >= 0 && index < items.size() ? items[index] : nullptr;
}

QAction *TMain_fm::DropDownItem(int topIndex, int tag) const
{
    QAction *top = TopItem(topIndex);
    if (!top || !top->menu())
        return nullptr;
    for (QAction *a : top->menu()->actions())
        if (!a->isSeparator() && tagOf(a) == tag)
            return a;
    return nullptr;
}

void TMain_fm::SetWorkDate(const QDate &date)
{
    WorkDate = date;
    if (QAction *item = TopItem(WorkDateIndex))
        item->setText(date.toString(QStringLiteral("dd.MM.yyyy")));
}

QStringList TMain_fm::ArchiveCopyArguments(const QString &name, const QPoint &at)
{
    return {QStringLiteral("--archive-copy=") + name,
            QStringLiteral("--at=%1,%2").arg(at.x()).arg(at.y())};
}

void TMain_fm::StartAsArchiveCopy(const QStringList &arguments)
{
    for (const QString &arg : arguments) {
        if (arg.startsWith(QLatin1String("--archive-copy="))) {
            ArchiveCopyName = arg.mid(int(sizeof "--archive-copy=") - 1);
        } else if (arg.startsWith(QLatin1String("--at="))) {
            const QStringList xy = arg.mid(5).split(QLatin1Char(','));
            bool okX = false, okY = false;
            const int x = xy.value(0).toInt(&okX), y = xy.value(1).toInt(&okY);
            if (xy.size() == 2 && okX && okY)
                move(x, y);
        }
    }
    if (!ArchiveCopyName.isEmpty())
        SetTitle(QString());
}

void TMain_fm::SetTitle(const QString &organisationName)
{
    QString caption = TitleBrand() + organisationName;
    if (!ArchiveCopyName.isEmpty())
        caption = QStringLiteral("[Архивная копия ") + ArchiveCopyName + QLatin1Char(']') + caption;
    setWindowTitle(caption);
    SetApplicationTitle(caption);
    SetApplicationHint(this, caption);
}

void TMain_fm::EnableMenu(bool enabled)
{
    for (int i = 0; i < FamilyCount; ++i)
        if (QAction *a = TopItem(i))
            a->setEnabled(enabled);
    if (QMenu *books = m_dropDowns[0])
        for (QAction *a : books->actions())
            a->setEnabled(enabled);
}

void TMain_fm::FollowConnection()
{
    const bool connected = zr_dm && zr_dm->Connected;
    EnableMenu(connected);
    SetTitle(connected ? OrganisationName() : QString());
    if (connected)
        RunFirstConnectHooks();
}

void TMain_fm::RunFirstConnectHooks()
{
    if (m_firstConnectDone)
        return;
    m_firstConnectDone = true;
    for (const auto &hook : AfterFirstConnectHooks())
        hook();
}

void TMain_fm::MenuItemClick(QAction *item)
{
    const int tag = tagOf(item);
    // Family windows and reference books work on the database: a click that arrives
    // before the first connection (or after a failed one) opens nothing.
    const bool connected = zr_dm && zr_dm->Connected;
    if (item->parent() == MainMenu && !item->menu() && tag >= 10 && tag <= 70
        && MainMenu->actions().contains(item)) {
        if (connected)
            OpenModule(item);
        return;
    }
    if (tag == TopItems[WorkDateIndex].tag && MainMenu->actions().contains(item)) {
        if (const auto *command = FindMenuCommand(tag, 0)) {
            // With a family's window open the keyboard goes back to where it was in
            // it (its register takes Ins and typing at once); the menu bar keeps it
            // only when there is no such window.
            const QPointer<QWidget> module = ModuleWindow();
            QWidget *focus = QApplication::focusWidget();
            const QPointer<QWidget> had = module && focus && module->isAncestorOf(focus)
                                              ? focus
                                              : module ? module->focusWidget() : nullptr;
            (*command)();
            if (module && module->isVisible()) {
                QWidget *back = had && had->isVisible() && had->isEnabled() ? had.data() : module.data();
                back->setFocus(Qt::OtherFocusReason);
            } else {
                ReopenMenuItem(WorkDateIndex, tag);
            }
        }
        return;
    }
    for (int i = 0; i < 3; ++i) {
        if (m_dropDowns[i] && m_dropDowns[i]->actions().contains(item)) {
            if (i == 0 && !connected)
                return;
            const int topIndex = FamilyCount + i;
            if (const auto *command = FindMenuCommand(TopItems[topIndex].tag, tag)) {
                (*command)();
                ReopenMenuItem(topIndex, tag);
            }
            return;
        }
    }
}

QWidget *TMain_fm::ModuleWindow() const
{
    for (QMdiSubWindow *sub : mdi->subWindowList())
        if (sub->widget() && !sub->property("released").toBool())
            return sub->widget();
    return nullptr;
}

void TMain_fm::OpenModule(QAction *item)
{
    const int tag = tagOf(item);
    const TFamilyRegistration *family = FindFamily(tag);
    if (!family || !family->Create)
        return;   // a family not built yet opens nothing
    ReleaseChildren();
    LockRedraw();
    struct Unlock {
        TMain_fm *fm;
        ~Unlock() { fm->UnlockRedraw(); }
    } unlock{this};
    lDV->setText(item->text());
    p1->hide();
    aEsc->setEnabled(false);   // the module window has its own Esc
    QWidget *window = family->Create(this);
    window->setWindowTitle(QString());
    setTag(window, tag);
    QMdiSubWindow *sub = mdi->addSubWindow(window, Qt::SubWindow | Qt::FramelessWindowHint);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    window->installEventFilter(this);
    connect(window, &QObject::destroyed, sub, [sub] {
        if (!sub->property("released").toBool())
            sub->deleteLater();
    });
    sub->showMaximized();
    window->show();
    window->setFocus();
    if (family->OpenRegister)
        family->OpenRegister(window);
}

void TMain_fm::ReleaseChildren()
{
    LockRedraw();
    for (QMdiSubWindow *sub : mdi->subWindowList()) {
        if (sub->property("released").toBool())
            continue;
        sub->setProperty("released", true);
        if (QWidget *w = sub->widget())
            w->removeEventFilter(this);
        sub->hide();
        sub->deleteLater();   // freed after the running handler
    }
    p1->show();
    p1->raise();
    lDV->clear();
    aEsc->setEnabled(true);
    UnlockRedraw();
}

void TMain_fm::ModuleClosed(int tag)
{
    p1->show();
    p1->raise();
    lDV->clear();
    aEsc->setEnabled(true);
    FocusMenuItem(tag);
}

void TMain_fm::LockRedraw()
{
    if (RedrawLock++ == 0)
        mdi->setUpdatesEnabled(false);
}

void TMain_fm::UnlockRedraw()
{
    if (RedrawLock <= 0)
        return;
    if (--RedrawLock == 0) {
        mdi->setUpdatesEnabled(true);
        mdi->update();
        mdi->viewport()->update();
    }
}

int TMain_fm::MenuStepsTo(int topIndex) const
{
    // Alt lands on the first item, and Right passes over disabled ones: while the
    // program is not connected the family items are grey and take no step.
    int steps = 0;
    for (int i = 1; i <= topIndex; ++i)
        if (QAction *a = TopItem(i); a && a->isEnabled() && a->isVisible())
            ++steps;
    return steps;
}

void TMain_fm::FocusMenuItem(int tag)
{
    LockRedraw();
    SendKeyStrokes(Qt::Key_Alt, 1);
    SendKeyStrokes(Qt::Key_Right, MenuStepsTo(tag / 10 - 1));
    if (tag % 10 != 0) {
        SendKeyStrokes(Qt::Key_Right, 1);
        SendKeyStrokes(Qt::Key_Down, tag % 10 - 1);
    }
    UnlockRedraw();
}

void TMain_fm::ReopenMenuItem(int topIndex, int tag)
{
    SendKeyStrokes(Qt::Key_Alt, 1);
    SendKeyStrokes(Qt::Key_Right, MenuStepsTo(topIndex));
    SendKeyStrokes(Qt::Key_Down, tag / 10);
    if (tag % 10 != 0) {
        SendKeyStrokes(Qt::Key_Right, 1);
        SendKeyStrokes(Qt::Key_Down, tag % 10 - 1);
    }
}

QString TMain_fm::OrganisationName()
{
    // The shared data module keeps the organisation row open while connected.
    if (!dm)
        return QString();
    // A card editing the row (the organisation card over a connection taken up again)
    // keeps what it holds: the row is read again only when nobody edits it.
    if (!dm->qS_OFF.isEditing()) {
        dm->qS_OFF.close();
        dm->qS_OFF.open();
    }
    for (const auto &hook : AfterConnectHooks())
        hook();
    return dm->qS_OFF.isEmpty() ? QString() : dm->qS_OFF.fieldByName(QStringLiteral("ORG"))->asString();
}

void TMain_fm::FirstActivation()
{
    if (Activated)
        return;
    Activated = true;
    QCoreApplication::processEvents();   // the window is drawn before the connection
    try {
        zr_dm->ConnectDatabase();
    } catch (...) {
        // Reporting the failure failed in turn (its log could not be written): the
        // menus still say that the program is not connected.
        EnableMenu(zr_dm->Connected);
        SendKeyStrokes(Qt::Key_Alt, 1);
        StepToEnabledTopItem();
        throw;
    }
    if (zr_dm->Connected) {
        SetTitle(OrganisationName());
        BuildMainMenu(MainMenu);
        RunFirstConnectHooks();
    } else {
        EnableMenu(false);
    }
    SendKeyStrokes(Qt::Key_Alt, 1);
    StepToEnabledTopItem();
}

void TMain_fm::StepToEnabledTopItem()
{
    // Alt highlights the first item whatever its state; Right passes over the items
    // that cannot run.
    if (QAction *first = TopItem(0); first && !first->isEnabled())
        SendKeyStrokes(Qt::Key_Right, 1);
}

void TMain_fm::MenuBarToFirstItem()
{
    // Keys still on their way (the bar reopening a closed book's drop-down) land
    // first: what they open is then closed.
    if (PendingSyntheticKeys(nullptr) > 0) {
        QTimer::singleShot(20, this, &TMain_fm::MenuBarToFirstItem);
        return;
    }
    // The keys a user would press: Esc closes each open drop-down, one more leaves the
    // bar, Alt takes it again on its first item.
    int escapes = 0;
    for (QMenu *m : MainMenu->findChildren<QMenu *>())
        if (m->isVisible())
            ++escapes;
    QAction *first = nullptr;
    for (QAction *a : MainMenu->actions())
        if (a->isEnabled() && a->isVisible()) {
            first = a;
            break;
        }
    if (escapes == 0 && (!MainMenu->activeAction() || MainMenu->activeAction() == first)) {
        if (!MainMenu->activeAction()) {
            SendKeyStrokes(Qt::Key_Alt, 1);
            StepToEnabledTopItem();
        }
        return;
    }
    SendKeyStrokes(Qt::Key_Escape, escapes + 1);
    SendKeyStrokes(Qt::Key_Alt, 1);
    StepToEnabledTopItem();
}

void TMain_fm::MenuBarTakesKeyboard()
{
    if (!Activated || !isActiveWindow() || QApplication::activePopupWidget() || QApplication::activeModalWidget()
        || PendingSyntheticKeys(nullptr) > 0 || ModuleWindow() || MainMenu->activeAction())
        return;
    SendKeyStrokes(Qt::Key_Alt, 1);
    StepToEnabledTopItem();
}

bool TMain_fm::event(QEvent *e)
{
    const bool result = QMainWindow::event(e);
    if (e->type() == QEvent::WindowActivate && !Activated)
        QTimer::singleShot(0, this, &TMain_fm::FirstActivation);
    else if (e->type() == QEvent::WindowActivate)
        QTimer::singleShot(0, this, &TMain_fm::MenuBarTakesKeyboard);
    return result;
}

void TMain_fm::CloseWithoutQuestion()
{
    m_noQuestion = true;
    close();
    m_noQuestion = false;
}

void TMain_fm::closeEvent(QCloseEvent *e)
{
    if (!m_noQuestion && !AskYesNo(QString(), QStringLiteral("Завершить работу"), QString(), 1, 0, p1)) {
        e->ignore();
        SendKeyStrokes(Qt::Key_Alt, 1);
        StepToEnabledTopItem();
        return;
    }
    mdi->closeAllSubWindows();
    for (QMdiSubWindow *sub : mdi->subWindowList())
        if (sub->isVisible() && !sub->property("released").toBool()) {
            e->ignore();   // a module window refused to close
            return;
        }
    QMainWindow::closeEvent(e);
}

void TMain_fm::lSiteClick()
{
    OpenWithSystem(SiteAddress(), this);
}

bool TMain_fm::eventFilter(QObject *watched, QEvent *e)
{
    if (qobject_cast<QMenu *>(watched)) {
        // A drop-down of the bar: it has the keyboard while open, F10 too.
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == Qt::Key_F10) {
            MenuBarToFirstItem();
            return true;
        }
        return false;
    }
    if (watched == lSite) {
        if (e->type() == QEvent::MouseButtonRelease) {
            lSiteClick();
            return true;
        }
        return false;
    }
    // A module window that hid or closed itself takes its sub-window along and gives
    // the client area back to p1.
    auto *w = qobject_cast<QWidget *>(watched);
    if (w && e->type() == QEvent::Hide && w->isHidden()) {
        w->removeEventFilter(this);
        for (QMdiSubWindow *sub : mdi->subWindowList())
            if (sub->widget() == w && !sub->property("released").toBool()) {
                sub->setProperty("released", true);
                sub->hide();
                sub->deleteLater();
            }
        p1->show();
        p1->raise();
        lDV->clear();
        aEsc->setEnabled(true);
    }
    return false;
}
