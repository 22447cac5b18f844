// The main window offscreen against a real database: its menu, title, the state after
// a failed connection, the family switch through the registry, the menu key sequences
// and the closing question.
#include "testkit/program.h"
#include "core/appinfo.h"
#include "core/books/z_workdate_bk.h"
#include "core/zrforms.h"
#include "core/dm.h"
#include "core/pp_dm.h"
#include "core/families.h"
#include "core/main_fm.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zrapplication.h"
#include "platform/ui/tags.h"
#include "testkit/suite.h"
#include "testkit/testkit.h"
#include "testkit/folders.h"
#include "testkit/modal.h"
#include "testkit/typing.h"

#include <QAction>
#include <QDialog>
#include <QLibrary>
#include <QLibraryInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProcess>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <link.h>
#include <memory>
#include <unistd.h>

#ifndef Q_MOC_RUN
namespace { namespace tst_mainfm {
#endif

namespace {
Database &orgDatabase(QString *path = nullptr)
{
    static Database db;
    static QString file;
    if (!db.isAttached()) {
        file = testkit::tempDir() + "/main.fdb";
        QFile::remove(file);
        db.create(file);
        for (const char *script : {"0000_base.sql", "0010_s_off.sql", "9990_version.sql"})
            db.executeScriptFile(testkit::sourceDir() + "/db/schema/" + script);
    }
    if (path)
        *path = file;
    return db;
}

// A module window of a test family.
class TTestModule : public QDialog {
public:
    explicit TTestModule(QWidget *owner) : QDialog(owner) { ++created; }
    void OpenRegister() { registerOpened = true; }
    bool registerOpened = false;
    static int created;
};
int TTestModule::created = 0;

// A module window whose register takes typing (a text line stands for it).
class TTypingModule : public QDialog {
public:
    explicit TTypingModule(QWidget *owner) : QDialog(owner), line(new QLineEdit(this)) {}
    void OpenRegister() {}
    QLineEdit *line;
};

// Records (and swallows) the synthetic key presses, so that no menu reacts to them.
class KeyLog : public QObject {
public:
    KeyLog() { qApp->installEventFilter(this); }
    ~KeyLog() override { qApp->removeEventFilter(this); }
    QStringList presses;
    int releases = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(e)->key();
            presses << (key == Qt::Key_Alt ? "Alt" : key == Qt::Key_Right ? "R"
                        : key == Qt::Key_Down ? "D" : QString::number(key));
            return true;
        }
        if (e->type() == QEvent::KeyRelease) {
            ++releases;
            return true;
        }
        return false;
    }
    QString take()
    {
        QCoreApplication::processEvents();
        const QString s = presses.join(' ');
        presses.clear();
        return s;
    }
};

// The ICU common library of this machine, whatever its version: the one already
// loaded into this process (the database engine and Qt load it), else the newest
// found in the system's library folders.
int collectIcu(dl_phdr_info *info, size_t, void *data)
{
    const QString path = QFile::decodeName(info->dlpi_name);
    if (QFileInfo(path).fileName().startsWith("libicuuc.so."))
        *static_cast<QString *>(data) = QFileInfo(path).canonicalFilePath();
    return 0;
}

QString systemIcuLibrary()
{
    QString loaded;
    dl_iterate_phdr(collectIcu, &loaded);
    if (!loaded.isEmpty())
        return loaded;
    for (const char *dir : {"/usr/lib/x86_64-linux-gnu", "/lib/x86_64-linux-gnu", "/usr/lib/aarch64-linux-gnu",
                            "/usr/lib64", "/lib64", "/usr/lib", "/lib", "/usr/local/lib"}) {
        QDir d(QString::fromLatin1(dir));
        const QStringList found = d.entryList({"libicuuc.so.*"}, QDir::Files, QDir::Name | QDir::Reversed);
        if (!found.isEmpty())
            return QFileInfo(d.filePath(found.first())).canonicalFilePath();
    }
    return QString();
}

// True while the process holds the file open (the embedded engine keeps its database
// file open for as long as it is attached).
bool holdsFile(qint64 pid, const QString &file)
{
    const QString wanted = QFileInfo(file).canonicalFilePath();
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QFileInfo &fd : fds.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot))
        if (fd.symLinkTarget() == wanted)
            return true;
    return false;
}

// The real program in a program folder of its own, with a copy of a database made
// once per name (running the schema scripts for every start would be the slow part
// of a test on a loaded machine), started offscreen; true once it has connected
// (the embedded engine holds the database file open).
bool startProgram(QProcess &program, const QTemporaryDir &prog, const QString &dbName)
{
    const QString exe = prog.filePath("vertan");
    if (!QFile::copy(QStringLiteral(VERTAN_EXE), exe) || !QFile::setPermissions(exe, QFile::permissions(exe) | QFile::ExeOwner)
        || !QDir().mkpath(prog.filePath("data")))
        return false;
    const QString dbFile = prog.filePath("data/vertan.fdb");
    static QMap<QString, QString> made;
    if (!made.contains(dbName))
        made.insert(dbName, testkit::freshDatabase(dbName));
    if (!QFile::copy(made.value(dbName), dbFile))
        return false;
    {
        QFile ini(prog.filePath("vertan.ini"));
        if (!ini.open(QIODevice::WriteOnly))
            return false;
        ini.write("[db]\r\nmode=fbembed\r\npath=\\data\\vertan.fdb\r\n");
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(prog.path());
    program.start(exe, {});
    if (!program.waitForStarted(10000))
        return false;
    // A loaded machine (the whole suite on two cores) can take long to start the program.
    return QTest::qWaitFor([&] { return holdsFile(program.processId(), dbFile); }, 90000);
}

volatile sig_atomic_t g_foreignHandlerRan = 0;
extern "C" void foreignHandler(int) { g_foreignHandlerRan = 1; }

QString seq(int right, int down, const QString &tail = {})
{
    QStringList s{"Alt"};
    for (int i = 0; i < right; ++i)
        s << "R";
    for (int i = 0; i < down; ++i)
        s << "D";
    if (!tail.isEmpty())
        s << tail;
    return s.join(' ');
}

// How much of the menu bar's item is drawn in the highlight colour (0 to 1), as the
// bar draws itself now.
double highlightedShare(QMenuBar *bar, QAction *item)
{
    const QImage image = bar->grab().toImage();
    const QRect r = bar->actionGeometry(item).intersected(image.rect());
    const QRgb highlight = bar->palette().color(QPalette::Highlight).rgb();
    int hits = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            hits += (image.pixel(x, y) & 0xffffff) == (highlight & 0xffffff);
    return r.isEmpty() ? 0 : double(hits) / (r.width() * r.height());
}

// The keys the program sent itself have all arrived.
bool syntheticKeysArrived()
{
    return QTest::qWaitFor([] { return PendingSyntheticKeys() == 0; }, 3000);
}
}

class TstMainFm : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void menuCaptionsAndTags();
    void connectedTitleAndMenu_data();
    void connectedTitleAndMenu();
    void failedConnectionDisablesFamiliesAndBooks_data();
    void failedConnectionDisablesFamiliesAndBooks();
    void familySwitchKeepsOneModuleWindow();
    void clickBeforeConnectionOpensNothing();
    void moduleClosingItselfGivesBackTheClientArea();
    void menuKeySequences_data();
    void menuKeySequences();
    void dropDownCommandsReopenTheirItem();
    void workDateGivesTheKeyboardBackToTheRegister();
    void reopenOnAnUnconnectedProgramLandsOnItsItem();
    void closingQuestion();
    void menuBarShowsTheItemWithTheKeyboard();
    void f10TakesTheFirstItemWhereverTheBarStands_data();
    void f10TakesTheFirstItemWhereverTheBarStands();
    void escAsksThroughTheRealDialog();
    void startGeometry_data();
    void startGeometry();
    void dataModulesLifeCycle();
    void engineLibrariesFromTheFbFolder();
    void terminationSignalClosesEverythingWithoutTheQuestion();
    void terminationSignalEndsTheProgram_data();
    void terminationSignalEndsTheProgram();
    void startOpensNoDatabaseOfTheTempFolder();
    void secondCopyOnTheSameDatabase_data();
    void secondCopyOnTheSameDatabase();
    void startsWithoutQtCatalogue_data();
    void startsWithoutQtCatalogue();

private:
    std::unique_ptr<TMain_fm> showMain(Tzr_dlgAnswers &answers);
    std::unique_ptr<QTemporaryDir> m_prog;
    QString m_dbPath;
};

void TstMainFm::initTestCase()
{
    InstallKeyboardCues(qApp);   // as the program's application object does
    orgDatabase(&m_dbPath);
}

void TstMainFm::init()
{
    m_prog = std::make_unique<QTemporaryDir>();
    SetProgramDir(m_prog->path());
    QFile ini(ProgramFile("vertan.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write(("[db]\r\npath=" + m_dbPath + "\r\n").toUtf8());
    ClearRegistrations();
    TTestModule::created = 0;
}

void TstMainFm::cleanup()
{
    ClearRegistrations();
    orgDatabase().execute("update S_OFF set ORG = ''");
    testkit::useOwnProgramDir();
}

std::unique_ptr<TMain_fm> TstMainFm::showMain(Tzr_dlgAnswers &answers)
{
    Q_UNUSED(answers);
    auto fm = std::make_unique<TMain_fm>();
    fm->show();
    [&] { QTRY_VERIFY(fm->Activated); }();
    QCoreApplication::processEvents();
    return fm;
}

void TstMainFm::menuCaptionsAndTags()
{
    TMain_fm fm;
    const QStringList captions = {"СЗВ-М", "4-ФСС", "РСВ", "6-НДФЛ", "2-НДФЛ", "РСВ-1",
                                  "ВЕРТАН", "Справочники", "Сервис", "Справка",
                                  QDate::currentDate().toString("dd.MM.yyyy")};
    QCOMPARE(fm.MainMenu->actions().size(), 11);
    for (int i = 0; i < 11; ++i) {
        QAction *item = fm.TopItem(i);
        QCOMPARE(item->text(), captions[i]);
        QCOMPARE(tagOf(item), (i + 1) * 10);
        QVERIFY(item->isEnabled());
        QVERIFY(!item->isCheckable());
        QVERIFY(item->shortcut().isEmpty());
        QCOMPARE(item->menu() != nullptr, i >= 7 && i <= 9);
    }
    auto dropDown = [&](int index) {
        QStringList items;
        for (QAction *a : fm.TopItem(index)->menu()->actions())
            items << (a->isSeparator() ? QString("-") : QString::number(tagOf(a)) + " " + a->text());
        return items;
    };
    QCOMPARE(dropDown(7), QStringList({"10 Работники", "-", "20 Организация"}));
    QCOMPARE(dropDown(8), QStringList({"10 Резерв", "20 Архивы", "-", "30 Программа"}));
    QCOMPARE(dropDown(9), QStringList({"10 О программе"}));
    QCOMPARE(fm.WorkDate, QDate::currentDate());
    QCOMPARE(fm.windowTitle(), QString("  ZR · ПФР  ФСС  НДФЛ    "));
    QVERIFY(!fm.Activated);
    QVERIFY(fm.zr_dm && !fm.zr_dm->Connected);
    QVERIFY(fm.Prms && fm.Prms->Count() == 0);
    fm.SetWorkDate(QDate(2019, 3, 1));
    QCOMPARE(fm.TopItem(10)->text(), QString("01.03.2019"));
}

void TstMainFm::connectedTitleAndMenu_data()
{
    QTest::addColumn<QString>("org");
    QTest::newRow("named") << "ООО \"Ромашка\"";
    QTest::newRow("no name") << "";
}

void TstMainFm::connectedTitleAndMenu()
{
    QFETCH(QString, org);
    orgDatabase().execute("update S_OFF set ORG = :ORG", {{"ORG", org}});
    Tzr_dlgAnswers answers;
    auto fm = showMain(answers);
    QCOMPARE(answers.Seen.size(), 0);
    QVERIFY(fm->zr_dm->Connected);
    QCOMPARE(fm->windowTitle(), "  ZR · ПФР  ФСС  НДФЛ    " + org);
    QCOMPARE(ApplicationTitle(), fm->windowTitle());
    QCOMPARE(ApplicationHint(), fm->windowTitle());     // the long hint, not a tool tip
    QCOMPARE(fm->statusTip(), fm->windowTitle());
    QVERIFY(fm->toolTip().isEmpty());
    for (int i = 0; i < 11; ++i)
        QVERIFY(fm->TopItem(i)->isEnabled());
    QVERIFY(fm->DropDownItem(7, 10)->isEnabled());
    QCOMPARE(fm->TopItem(10)->text(), QDate::currentDate().toString("dd.MM.yyyy"));
}

void TstMainFm::failedConnectionDisablesFamiliesAndBooks_data()
{
    QTest::addColumn<bool>("logIsAFolder");
    QTest::addColumn<QString>("message");
    QTest::newRow("no settings file") << false << "vertan.ini  не найден";
    // The server's failure is logged, and the log cannot be written: the menus still
    // follow the connection.
    QTest::newRow("the log cannot be written") << true << "Недоступен сервер Firebird (127.0.0.1/";
}

void TstMainFm::failedConnectionDisablesFamiliesAndBooks()
{
    QFETCH(bool, logIsAFolder);
    QFETCH(QString, message);
    int firstConnects = 0;
    RegisterAfterFirstConnect([&] { ++firstConnects; });
    Tzr_dlgAnswers answers;
    std::unique_ptr<TMain_fm> fm;
    if (logIsAFolder) {
        QTcpServer closed;   // a server that is down: nobody listens on the port
        QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
        const quint16 port = closed.serverPort();
        closed.close();
        QFile ini(ProgramFile("vertan.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write(QString("[db]\r\nmode=fbclient\r\nserver=127.0.0.1\r\nport=%1\r\npath=%2\r\n")
                      .arg(port).arg(m_dbPath).toUtf8());
        ini.close();
        QVERIFY(QDir().mkpath(ProgramFile("vertan.err")));
        fm = std::make_unique<TMain_fm>();
        try {
            fm->FirstActivation();
        } catch (const std::exception &) {
            // The log's own failure goes on to the program's handler.
        }
        fm->show();
        QCoreApplication::processEvents();
    } else {
        QFile::remove(ProgramFile("vertan.ini"));
        fm = showMain(answers);
    }
    // A folder in the log's place is said first, once; then the connection's failure.
    QCOMPARE(answers.Seen.size(), logIsAFolder ? 2 : 1);
    if (logIsAFolder)
        QCOMPARE(answers.Seen[0].Text2, Tzr_dm::LogFolderText(ProgramFile("vertan.err")));
    QVERIFY2(answers.Seen.last().Text2.startsWith(message), qPrintable(answers.Seen.last().Text2));
    QCOMPARE(fm->windowTitle(), QString("  ZR · ПФР  ФСС  НДФЛ    "));
    for (int i = 0; i < 7; ++i)
        QVERIFY2(!fm->TopItem(i)->isEnabled(), qPrintable(fm->TopItem(i)->text()));
    QVERIFY(!fm->DropDownItem(7, 10)->isEnabled());
    QVERIFY(!fm->DropDownItem(7, 20)->isEnabled());
    for (int tag : {10, 20, 30})
        QVERIFY(fm->DropDownItem(8, tag)->isEnabled());
    QVERIFY(fm->DropDownItem(9, 10)->isEnabled());
    QVERIFY(fm->TopItem(10)->isEnabled());
    QVERIFY(fm->TopItem(8)->isEnabled());
    QCOMPARE(firstConnects, 0);
    // The menu bar's highlight starts on an item that can run, also where the first
    // activation ran before the window showed (its Alt had no window to go to: the
    // activation that shows the window gives the bar the keyboard, a moment later),
    // and again each time the window becomes the active one after another program's
    // window closed.
    auto litItem = [&] {
        QAction *lit = fm->MainMenu->activeAction();
        return lit ? lit->text() + (lit->isEnabled() ? "" : " (grey)") : QStringLiteral("no item");
    };
    const QString anItemThatRuns = fm->TopItem(7)->text();   // "Справочники": the first that is not grey
    QTRY_COMPARE(litItem(), anItemThatRuns);
    // A later activation neither connects again nor asks anything.
    for (int round = 0; round < 2; ++round) {
        {
            QWidget other;
            other.show();
            QApplication::setActiveWindow(&other);
            QTRY_VERIFY(!fm->isActiveWindow());
            QVERIFY(!fm->MainMenu->activeAction());
        }   // the other window closes: the window manager makes the main window active
        QTRY_VERIFY(fm->isActiveWindow());
        QTRY_COMPARE(litItem(), anItemThatRuns);
    }
    QCOMPARE(answers.Seen.size(), logIsAFolder ? 2 : 1);
    QVERIFY(!fm->TopItem(0)->isEnabled());
}

void TstMainFm::familySwitchKeepsOneModuleWindow()
{
    RegisterFamilyWindow<TTestModule>(10);
    RegisterFamilyWindow<TTestModule>(20);
    int firstConnects = 0;
    RegisterAfterFirstConnect([&] { ++firstConnects; });
    Tzr_dlgAnswers answers;
    auto fm = showMain(answers);
    QVERIFY(fm->zr_dm->Connected);
    QCOMPARE(firstConnects, 1);

    fm->TopItem(0)->trigger();
    QPointer<QWidget> first = fm->ModuleWindow();
    QVERIFY(first);
    QCOMPARE(tagOf(first), 10);
    QVERIFY(static_cast<TTestModule *>(first.data())->registerOpened);
    QCOMPARE(fm->lDV->text(), QString("СЗВ-М"));
    QVERIFY(fm->p1->isHidden());
    QCOMPARE(fm->RedrawLock, 0);

    fm->TopItem(1)->trigger();
    QPointer<QWidget> second = fm->ModuleWindow();
    QVERIFY(second && second != first);
    QVERIFY(first);   // released only after the handler has returned
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!first);
    QCOMPARE(fm->mdi->subWindowList().size(), 1);
    QCOMPARE(fm->mdi->subWindowList().first()->widget(), second.data());
    QVERIFY(fm->mdi->subWindowList().first()->isMaximized());
    QCOMPARE(tagOf(second), 20);
    QCOMPARE(fm->lDV->text(), QString("4-ФСС"));
    QCOMPARE(TTestModule::created, 2);

    // A family that has not registered opens nothing and leaves the open one alone.
    fm->TopItem(2)->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(fm->ModuleWindow(), second.data());
    QCOMPARE(TTestModule::created, 2);
    QCOMPARE(firstConnects, 1);
}

void TstMainFm::clickBeforeConnectionOpensNothing()
{
    // Without a window manager the window may get a click before its first activation;
    // a family or a reference book must not open on a database that is not attached yet.
    RegisterFamilyWindow<TTestModule>(10);
    int books = 0;
    RegisterMenuCommand(80, 10, [&] { ++books; });
    TMain_fm fm;
    QVERIFY(!fm.zr_dm->Connected);
    fm.TopItem(0)->trigger();
    fm.DropDownItem(7, 10)->trigger();
    QCOMPARE(TTestModule::created, 0);
    QCOMPARE(fm.ModuleWindow(), nullptr);
    QCOMPARE(books, 0);
}

void TstMainFm::moduleClosingItselfGivesBackTheClientArea()
{
    RegisterFamilyWindow<TTestModule>(70);
    Tzr_dlgAnswers answers;
    auto fm = showMain(answers);
    fm->TopItem(6)->trigger();
    QPointer<QWidget> module = fm->ModuleWindow();
    QVERIFY(module);
    QCOMPARE(fm->lDV->text(), QString("ВЕРТАН"));
    KeyLog keys;
    module->close();
    fm->ModuleClosed(tagOf(module));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!module);
    QVERIFY(fm->mdi->subWindowList().isEmpty());
    QVERIFY(!fm->p1->isHidden());
    QCOMPARE(fm->lDV->text(), QString());
    QCOMPARE(keys.take(), seq(6, 0));
    QCOMPARE(keys.releases, 7);
    QVERIFY(fm->isVisible());   // Esc of the module did not reach the main window
}

void TstMainFm::menuKeySequences_data()
{
    QTest::addColumn<bool>("reopen");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("tag");
    QTest::addColumn<QString>("keys");
    QTest::newRow("Организация") << true << 7 << 20 << seq(7, 2);
    QTest::newRow("Программа") << true << 8 << 30 << seq(8, 3);
    QTest::newRow("work date") << true << 10 << 110 << seq(10, 11);
    QTest::newRow("reopen with remainder") << true << 8 << 23 << seq(8, 2, "R D D");
    QTest::newRow("focus СЗВ-М") << false << 0 << 10 << seq(0, 0);
    QTest::newRow("focus ВЕРТАН") << false << 0 << 70 << seq(6, 0);
    QTest::newRow("focus with remainder") << false << 0 << 25 << seq(1, 0, "R D D D D");
}

void TstMainFm::menuKeySequences()
{
    QFETCH(bool, reopen);
    QFETCH(int, top);
    QFETCH(int, tag);
    QFETCH(QString, keys);
    Tzr_dlgAnswers answers;
    auto fm = showMain(answers);
    KeyLog log;
    log.take();
    log.releases = 0;
    if (reopen)
        fm->ReopenMenuItem(top, tag);
    else
        fm->FocusMenuItem(tag);
    const QString sent = log.take();
    QCOMPARE(sent, keys);
    QCOMPARE(log.releases, int(sent.count(' ')) + 1);   // every key is released
    QCOMPARE(fm->RedrawLock, 0);
}

void TstMainFm::dropDownCommandsReopenTheirItem()
{
    QStringList ran;
    RegisterMenuCommand(80, 20, [&] { ran << "Организация"; });
    RegisterMenuCommand(110, 0, [&] { ran << "work date"; });
    Tzr_dlgAnswers answers;
    auto fm = showMain(answers);
    KeyLog log;
    log.take();
    fm->DropDownItem(7, 20)->trigger();
    QCOMPARE(log.take(), seq(7, 2));
    fm->TopItem(10)->trigger();
    QCOMPARE(log.take(), seq(10, 11));
    // Items nobody registered open nothing and send nothing.
    fm->DropDownItem(8, 10)->trigger();
    fm->DropDownItem(9, 10)->trigger();
    QCOMPARE(log.take(), QString());
    QCOMPARE(ran, QStringList({"Организация", "work date"}));
}

// The work date changed by a click on its item while a family's register is open: the
// register has the keyboard again at once, and what is typed goes into it.
void TstMainFm::workDateGivesTheKeyboardBackToTheRegister()
{
    RegisterFamilyWindow<TTypingModule>(10);
    RegisterMenuCommand(110, 0, [] {
        Tz_WorkDate_bk *bk = nullptr;
        ShowBook(bk, 0, Main_fm ? Main_fm->p1 : nullptr, nullptr);
    });
    Tzr_dlgAnswers answers;
    auto fm = showMain(answers);
    fm->TopItem(0)->trigger();
    auto *module = dynamic_cast<TTypingModule *>(fm->ModuleWindow());
    QVERIFY(module);
    module->line->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(module->line));
    testkit::when<Tz_WorkDate_bk>([](Tz_WorkDate_bk *bk) {
        testkit::key(bk, Qt::Key_Home);
        testkit::type(bk, QStringLiteral("01032019"));
        testkit::key(bk, Qt::Key_Return);
    });
    QTest::mouseClick(fm->MainMenu, Qt::LeftButton, {}, fm->MainMenu->actionGeometry(fm->TopItem(10)).center());
    QTRY_COMPARE(fm->WorkDate, QDate(2019, 3, 1));
    QVERIFY(syntheticKeysArrived());
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(module->line));
    testkit::type(fm.get(), QStringLiteral("5"));
    QCOMPARE(module->line->text(), QStringLiteral("5"));
    QCOMPARE(testkit::pendingSteps(), 0);
    QCOMPARE(testkit::failedSteps(), 0);
}

// Without a connection the family items are grey: Alt lands on the first item and
// Right passes over grey ones, so the menu reopened after "Резерв" takes two Rights
// (to "Справочники", to "Сервис"), not eight, which ended on the work date.
void TstMainFm::reopenOnAnUnconnectedProgramLandsOnItsItem()
{
    QFile::remove(ProgramFile("vertan.ini"));
    Tzr_dlgAnswers answers;
    auto fm = showMain(answers);
    QVERIFY(!fm->TopItem(0)->isEnabled());
    KeyLog log;
    log.take();
    fm->ReopenMenuItem(8, 10);
    QCOMPARE(log.take(), seq(2, 1));
    fm->ReopenMenuItem(10, 110);
    QCOMPARE(log.take(), seq(4, 11));
}

void TstMainFm::closingQuestion()
{
    Tzr_dlgAnswers answers;
    auto fm = showMain(answers);
    KeyLog log;
    log.take();
    QVERIFY(!fm->close());   // no answer queued: Enter on the focused "Нет"
    QVERIFY(fm->isVisible());
    QCOMPARE(answers.Seen.size(), 1);
    QCOMPARE(answers.Seen[0].Text1, QString());
    QCOMPARE(answers.Seen[0].Text2, QString("Завершить работу"));
    QCOMPARE(answers.Seen[0].Text3, QString());
    QCOMPARE(answers.Seen[0].FocusButton, quint8(1));
    QCOMPARE(answers.Seen[0].Mode, quint8(0));
    const QPoint p1 = fm->p1->mapToGlobal(QPoint(0, 0));
    QCOMPARE(answers.Seen[0].Geometry.topLeft(),
             p1 + QPoint((fm->p1->width() - 388) / 2, (fm->p1->height() - 108) / 2));
    QCOMPARE(log.take(), seq(0, 0));   // the menu bar is highlighted again
    answers.Push(Tzr_dlg::mrYes);
    QVERIFY(fm->close());
    QVERIFY(!fm->isVisible());
}

// The menu bar has the keyboard at start and after a module window closed (the
// program sends Alt itself): the item it is on is shown highlighted, the others not,
// so the user sees where Right, Return or a first Alt of their own act.
void TstMainFm::menuBarShowsTheItemWithTheKeyboard()
{
    RegisterFamilyWindow<TTestModule>(40);
    Tzr_dlgAnswers answers;
    auto fm = showMain(answers);
    QMenuBar *bar = fm->MainMenu;
    QVERIFY(syntheticKeysArrived());
    QCOMPARE(bar->activeAction(), fm->TopItem(0));
    QVERIFY2(highlightedShare(bar, fm->TopItem(0)) > 0.4, "the item with the keyboard is not highlighted");
    QCOMPARE(highlightedShare(bar, fm->TopItem(1)), 0.0);

    // Right to an item without a drop-down shows that item.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    QCOMPARE(bar->activeAction(), fm->TopItem(1));
    QVERIFY(highlightedShare(bar, fm->TopItem(1)) > 0.4);
    QCOMPARE(highlightedShare(bar, fm->TopItem(0)), 0.0);

    // "6-НДФЛ" chosen by keys opens the module window; it closes, and the menu bar
    // has the keyboard on that item again.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QPointer<QWidget> module = fm->ModuleWindow();
    QVERIFY(module);
    QVERIFY(!bar->activeAction());
    module->close();
    fm->ModuleClosed(40);
    QVERIFY(syntheticKeysArrived());
    QCOMPARE(bar->activeAction(), fm->TopItem(3));
    QVERIFY2(highlightedShare(bar, fm->TopItem(3)) > 0.4, "the item with the keyboard is not highlighted");
    for (int i : {0, 1, 2, 4})
        QCOMPARE(highlightedShare(bar, fm->TopItem(i)), 0.0);

    // Another program's window comes and goes: the menu bar has the keyboard again,
    // Right acts without Alt.
    {
        QWidget other;
        other.show();
        QApplication::setActiveWindow(&other);
        QTRY_VERIFY(!fm->isActiveWindow());
        QVERIFY(!bar->activeAction());
    }
    QApplication::setActiveWindow(fm.get());
    QTRY_VERIFY(fm->isActiveWindow());
    QVERIFY(QTest::qWaitFor([&] { return bar->activeAction() != nullptr; }, 2000));
    QVERIFY(syntheticKeysArrived());
    QAction *before = bar->activeAction();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    QVERIFY(bar->activeAction() && bar->activeAction() != before);

    // Esc leaves the menu bar; F10 gives it the keyboard again, on its first item.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!bar->activeAction());
    QVERIFY(fm->isVisible());
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : fm.get(), Qt::Key_F10);
    QVERIFY(syntheticKeysArrived());
    QCOMPARE(bar->activeAction(), fm->TopItem(0));
    QVERIFY2(highlightedShare(bar, fm->TopItem(0)) > 0.4, "the item with the keyboard is not highlighted");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    QCOMPARE(bar->activeAction(), fm->TopItem(1));
}

// F10 gives the menu bar the keyboard on its first item wherever it stands: with a
// closed book's drop-down open again under its item, on another item, after Esc left
// it. Then Right acts there.
void TstMainFm::f10TakesTheFirstItemWhereverTheBarStands_data()
{
    QTest::addColumn<int>("top");   // the drop-down whose command runs (-1: none)
    QTest::addColumn<QString>("keys");   // then typed: R right, E Esc
    QTest::newRow("drop-down open after its command") << 7 << QString();
    QTest::newRow("drop-down open after its command, Esc") << 7 << QStringLiteral("E");
    QTest::newRow("drop-down of \"Сервис\" open") << 8 << QString();
    QTest::newRow("on another item") << -1 << QStringLiteral("R R R");
    QTest::newRow("after Esc left the bar") << -1 << QStringLiteral("R E");
}

void TstMainFm::f10TakesTheFirstItemWhereverTheBarStands()
{
    QFETCH(int, top);
    QFETCH(QString, keys);
    const int tag = top == 7 ? 20 : 10;
    bool ran = false;
    if (top >= 0)
        RegisterMenuCommand((top + 1) * 10, tag, [&ran] { ran = true; });
    Tzr_dlgAnswers answers;
    auto fm = showMain(answers);
    QMenuBar *bar = fm->MainMenu;
    QVERIFY(syntheticKeysArrived());
    auto holder = [&]() -> QWidget * {
        if (QWidget *popup = QApplication::activePopupWidget())
            return popup;
        return QApplication::focusWidget() ? QApplication::focusWidget() : fm.get();
    };
    if (top >= 0) {
        // Chosen by keys, as a user chooses it: the command runs, the drop-down comes
        // back.
        for (int i = 0; i < top; ++i)
            QTest::keyClick(holder(), Qt::Key_Right);
        QTest::keyClick(holder(), Qt::Key_Down);
        QTRY_VERIFY(QApplication::activePopupWidget());
        for (int i = 10; i < tag; i += 10)
            QTest::keyClick(holder(), Qt::Key_Down);
        QTest::keyClick(holder(), Qt::Key_Return);
        QVERIFY(syntheticKeysArrived());
        QVERIFY(ran);
        QTRY_VERIFY(QApplication::activePopupWidget());
        QCOMPARE(bar->activeAction(), fm->TopItem(top));
    }
    for (const QString &k : keys.split(' ', Qt::SkipEmptyParts))
        QTest::keyClick(holder(), k == QLatin1String("R") ? Qt::Key_Right : Qt::Key_Escape);
    QTest::keyClick(holder(), Qt::Key_F10);
    QVERIFY(syntheticKeysArrived());
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QCOMPARE(bar->activeAction(), fm->TopItem(0));
    QVERIFY2(highlightedShare(bar, fm->TopItem(0)) > 0.4, "the item with the keyboard is not highlighted");
    QVERIFY(fm->isVisible());
    QTest::keyClick(holder(), Qt::Key_Right);
    QCOMPARE(bar->activeAction(), fm->TopItem(1));
}

void TstMainFm::escAsksThroughTheRealDialog()
{
    auto fm = std::make_unique<TMain_fm>();
    {
        Tzr_dlgAnswers answers;
        fm->show();
        QTRY_VERIFY(fm->Activated);
        QCoreApplication::processEvents();
    }
    QVERIFY(QTest::qWaitForWindowActive(fm.get()));
    QString question;
    bool answered = false;
    auto *timer = new QTimer(fm.get());
    timer->setInterval(5);
    connect(timer, &QTimer::timeout, [&] {
        Tzr_dlg *d = Tzr_dlg::Current();
        if (!d || QApplication::activeWindow() != d || answered)
            return;
        answered = true;
        question = d->lText2->text();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);   // "Нет" is focused
    });
    timer->start();
    QTest::keyClick(fm.get(), Qt::Key_Escape);
    timer->stop();
    QCOMPARE(question, QString("Завершить работу"));
    QVERIFY(fm->isVisible());
}

void TstMainFm::startGeometry_data()
{
    QTest::addColumn<QRect>("workArea");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<bool>("maximised");
    QTest::newRow("800 wide") << QRect(0, 0, 800, 600) << QRect(0, 0, 808, 600) << true;
    QTest::newRow("801 wide") << QRect(0, 0, 801, 600) << QRect(0, 0, 808, 600) << false;
    QTest::newRow("1024x768") << QRect(0, 0, 1024, 768) << QRect(112, 84, 808, 600) << false;
    QTest::newRow("odd sizes") << QRect(0, 0, 1025, 769) << QRect(112, 84, 808, 600) << false;
    QTest::newRow("panel on top") << QRect(0, 30, 1280, 994) << QRect(240, 227, 808, 600) << false;
}

void TstMainFm::startGeometry()
{
    QFETCH(QRect, workArea);
    QFETCH(QRect, geometry);
    QFETCH(bool, maximised);
    QRect g;
    QCOMPARE(TMain_fm::StartGeometry(workArea, &g), maximised);
    QCOMPARE(g, geometry);
}

void TstMainFm::dataModulesLifeCycle()
{
    QStringList events;
    for (const char *name : {"first", "second"})
        RegisterDataModule([&events, name](QObject *owner) {
            auto *dm = new QObject(owner);
            events << QString("create %1 after %2").arg(name, zr_dm ? "zr_dm" : "nothing");
            QObject::connect(dm, &QObject::destroyed, [&events, name] {
                events << QString("free %1").arg(name);
            });
            return dm;
        });
    RegisterAfterConnect([&] {
        events << QString("after connect, organisation row %1").arg(dm->qS_OFF.isActive() ? "open" : "closed");
    });
    {
        Tzr_dlgAnswers answers;
        auto fm = showMain(answers);
        QVERIFY(dm && pp_dm);
        connect(dm, &QObject::destroyed, [&] { events << "free dm"; });
        connect(pp_dm, &QObject::destroyed, [&] { events << "free pp_dm"; });
        connect(fm->zr_dm, &QObject::destroyed, [&] { events << "free zr_dm"; });
    }
    QCOMPARE(events, QStringList({"create first after zr_dm", "create second after zr_dm",
                                  "after connect, organisation row open", "free second", "free first",
                                  "free pp_dm", "free dm", "free zr_dm"}));
    QCOMPARE(zr_dm, nullptr);
    QCOMPARE(dm, nullptr);
    QCOMPARE(pp_dm, nullptr);
    QCOMPARE(Main_fm, nullptr);
}

void TstMainFm::engineLibrariesFromTheFbFolder()
{
    {
        TMain_fm fm;   // no fb folder: nothing loaded, nothing reported
        for (QLibrary *h : fm.LibraryHandles)
            QCOMPARE(h, nullptr);
    }
    QVERIFY(QDir().mkpath(ProgramFile("fb")));
    const QString icuuc = systemIcuLibrary();
    if (icuuc.isEmpty())
        QSKIP("no ICU library on this machine (neither loaded nor in the system's library folders)");
    const QString name = QFileInfo(icuuc).fileName();
    QVERIFY(QFile::copy(icuuc, ProgramFile("fb/" + name)));
    // A file that is not a library is left alone.
    QFile junk(ProgramFile("fb/libicudata.so.1"));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write("not a library");
    junk.close();
    TMain_fm fm;
    QCOMPARE(fm.LibraryHandles[0], nullptr);
    QVERIFY(fm.LibraryHandles[1] && fm.LibraryHandles[1]->isLoaded());
    QCOMPARE(fm.LibraryHandles[1]->fileName(), ProgramFile("fb/" + name));
    QCOMPARE(fm.LibraryHandles[2], nullptr);
    QCOMPARE(fm.LibraryHandles[3], nullptr);
}

// The handling inside one program: a handler put in place of ours (as the database
// engine does at its first attachment) is replaced as soon as the event loop waits;
// the signal then closes a modal dialog and the main window without the question and
// ends the event loop with status 0.
void TstMainFm::terminationSignalClosesEverythingWithoutTheQuestion()
{
    InstallTerminationSignals();
    Tzr_dlgAnswers answers;
    auto fm = showMain(answers);
    QVERIFY(zr_dm->Connected);
    struct sigaction foreign = {};
    foreign.sa_handler = foreignHandler;
    sigemptyset(&foreign.sa_mask);
    QCOMPARE(::sigaction(SIGTERM, &foreign, nullptr), 0);
    g_foreignHandlerRan = 0;
    {
        QEventLoop idle;   // waits, so the loop's idle check runs
        QTimer::singleShot(50, &idle, &QEventLoop::quit);
        idle.exec();
    }
    QVERIFY(EnsureTerminationHandlers());   // already ours again

    QPointer<QDialog> dialog;
    int dialogResult = -1;
    QTimer::singleShot(0, fm.get(), [&] {
        dialog = new QDialog(fm.get());
        dialog->setModal(true);
        QTimer::singleShot(100, [] { ::raise(SIGTERM); });
        dialogResult = dialog->exec();
    });
    QTimer watchdog;
    watchdog.setSingleShot(true);
    connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    watchdog.start(10000);
    const int status = QCoreApplication::exec();
    QCOMPARE(status, 0);
    QCOMPARE(int(g_foreignHandlerRan), 0);
    QCOMPARE(dialogResult, int(QDialog::Rejected));
    QVERIFY(dialog && !dialog->isVisible());
    QVERIFY(!fm->isVisible());
    QCOMPARE(answers.Seen.size(), 0);   // "Завершить работу" was not asked
    delete dialog;
    fm.reset();
    QCOMPARE(zr_dm, nullptr);
}

void TstMainFm::terminationSignalEndsTheProgram_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT (Ctrl+C)") << int(SIGINT);
    QTest::newRow("SIGHUP") << int(SIGHUP);
}

// The real program in a program folder of its own with a fresh database: a signal
// after it has connected ends it with status 0 and leaves the database to the next
// user (the embedded engine lets one process at a time attach).
void TstMainFm::terminationSignalEndsTheProgram()
{
    QFETCH(int, signalNumber);
    QTemporaryDir prog;
    const QString dbFile = prog.filePath("data/vertan.fdb");
    QProcess program;
    QVERIFY(startProgram(program, prog, "signal"));
    QVERIFY(program.state() == QProcess::Running);

    QElapsedTimer clock;
    clock.start();
    QCOMPARE(::kill(pid_t(program.processId()), signalNumber), 0);
    // A few seconds are the rule; the bound leaves room for a loaded two-core machine.
    QVERIFY2(program.waitForFinished(15000), "the program is still running after the signal");
    QVERIFY(clock.elapsed() < 15000);
    const QByteArray output = program.readAllStandardOutput() + program.readAllStandardError();
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QVERIFY2(program.exitCode() == 0, output.constData());
    QVERIFY2(!output.contains("shutdown"), output.constData());

    // Nobody holds the database: another process attaches and writes.
    Database db;
    db.attach(dbFile);
    db.execute("update S_OFF set ORG = 'после сигнала'");
    QCOMPARE(db.selectValue("select ORG from S_OFF").toString(), QString("после сигнала"));
    db.detach();
}

// The attachment the program makes at its start before its signal handlers go in is
// to a file that cannot exist: a database another account left in the temp folder,
// under the name earlier versions tried, is never opened (an attachment writes its
// header, and its triggers would run with this account's rights).
void TstMainFm::startOpensNoDatabaseOfTheTempFolder()
{
    QTemporaryDir temp;
    const QString planted = temp.filePath(".vertan-no-such-folder/none.fdb");
    QVERIFY(QDir().mkpath(QFileInfo(planted).path()));
    QVERIFY(QFile::copy(testkit::freshDatabase("planted"), planted));
    if (::geteuid() == 0)
        for (const QString &f : {QFileInfo(planted).path(), planted})
            QCOMPARE(::chown(QFile::encodeName(f).constData(), 65534, 65534), 0);
    const auto before = testkit::treeDigest(QFileInfo(planted).path());
    const QByteArray saved = qgetenv("TMPDIR");
    const auto restore = qScopeGuard([&] { qputenv("TMPDIR", saved); });
    qputenv("TMPDIR", QFile::encodeName(temp.path()));
    QTemporaryDir prog;
    QProcess program;
    const bool started = startProgram(program, prog, "signal");
    qputenv("TMPDIR", saved);
    program.terminate();
    QVERIFY(program.waitForFinished(15000));
    QVERIFY(started);
    const auto after = testkit::treeDigest(QFileInfo(planted).path());
    QVERIFY2(after == before, qPrintable(testkit::digestChanges(before, after)));
}

void TstMainFm::secondCopyOnTheSameDatabase_data()
{
    QTest::addColumn<bool>("held");   // else a folder stands where the file should be
    QTest::newRow("file held by a first copy of the program") << true;
    QTest::newRow("a folder in place of the file") << false;
}

// A second copy of the program on the database a first copy (the real program,
// started from a folder of its own) has open is told that, naming the file and the
// way for several users; a path that names no database file keeps its message.
void TstMainFm::secondCopyOnTheSameDatabase()
{
    QFETCH(bool, held);
    QTemporaryDir first;
    const QString dbFile = first.filePath("data/vertan.fdb");
    QVERIFY(QDir().mkpath(first.filePath("data")));
    QProcess program;
    if (held) {
        QVERIFY(startProgram(program, first, "held"));
    } else {
        QVERIFY(QDir().mkpath(dbFile));
    }
    {
        QFile ini(ProgramFile("vertan.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write(("[db]\r\nmode=fbembed\r\npath=" + dbFile + "\r\n").toUtf8());
    }
    Tzr_dlgAnswers answers;
    auto fm = showMain(answers);
    if (held) {
        ::kill(pid_t(program.processId()), SIGTERM);
        program.waitForFinished(15000);
    }
    QVERIFY(!fm->zr_dm->Connected);
    QCOMPARE(answers.Seen.size(), 1);
    if (held)
        QCOMPARE(answers.Seen[0].Text2,
                 "База данных открыта другой копией программы или другой программой:\n" + dbFile
                     + "\nЗакройте ее и повторите.\nЧтобы несколько пользователей работали с одной базой "
                       "данных одновременно,\nвыберите в «Сервис» → «Программа» клиент-серверный вариант "
                       "(сервер Firebird).");
    else
        QCOMPARE(answers.Seen[0].Text2, "База данных не найдена: " + dbFile + " (это каталог, а не файл)");
}

void TstMainFm::startsWithoutQtCatalogue_data()
{
    QTest::addColumn<bool>("missing");
    QTest::newRow("Qt's Russian catalogue in the system's folder") << false;
    QTest::newRow("no catalogue in the translations folder") << true;
}

// The program loads Qt's Russian catalogue from the system's translations folder. A
// qt.conf beside the program (Qt's own way to move its folders) points that folder at
// one without the catalogue: the program warns in its log, naming the file, and starts
// all the same.
void TstMainFm::startsWithoutQtCatalogue()
{
    QFETCH(bool, missing);
    QTemporaryDir prog;
    const QString empty = prog.filePath("translations");
    if (missing) {
        QVERIFY(QDir().mkpath(empty));
        QFile conf(prog.filePath("qt.conf"));
        QVERIFY(conf.open(QIODevice::WriteOnly));
        conf.write(QStringLiteral("[Paths]\nPrefix=%1\nPlugins=%2\nLibraries=%3\nData=%4\nTranslations=%5\n")
                       .arg(QLibraryInfo::path(QLibraryInfo::PrefixPath), QLibraryInfo::path(QLibraryInfo::PluginsPath),
                            QLibraryInfo::path(QLibraryInfo::LibrariesPath), QLibraryInfo::path(QLibraryInfo::DataPath),
                            empty)
                       .toUtf8());
    }
    QProcess program;
    const bool started = startProgram(program, prog, "translations");
    const bool running = program.state() == QProcess::Running;
    ::kill(pid_t(program.processId()), SIGTERM);
    QVERIFY(program.waitForFinished(15000));
    const QByteArray output = program.readAllStandardOutput() + program.readAllStandardError();
    QVERIFY2(started && running, output.constData());
    QCOMPARE(program.exitCode(), 0);
    QFile err(prog.filePath("vertan.err"));
    const QString log = err.open(QIODevice::ReadOnly) ? QString::fromUtf8(err.readAll()) : QString();
    if (missing)
        QVERIFY2(log.contains("Предупреждение: перевод Qt не загружен, стандартные окна и меню будут на английском: "
                              + empty + "/qtbase_ru.qm: файла нет"),
                 qPrintable(log));
    else
        QVERIFY2(!log.contains("перевод Qt"), qPrintable(log));
}

TESTKIT_MAIN(TstMainFm)
#include "tst_mainfm.moc"
#ifndef Q_MOC_RUN
} }
#endif
