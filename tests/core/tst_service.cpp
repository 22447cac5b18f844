// The service windows against a real program folder and database: settings written
// and read back, the test connection, the work date, backups (create, replace,
// refused and real restores, delete), archive copies, and the version check against
// a small HTTP server of the test.
#include "testkit/program.h"
#include "core/appinfo.h"
#include "core/books/z_archive.h"
#include "core/books/z_backup.h"
#include "core/books/z_progr_bk.h"
#include "core/books/z_service.h"
#include "core/books/z_workdate_bk.h"
#include "core/dm.h"
#include "core/families.h"
#include "core/inifile.h"
#include "core/main_fm.h"
#include "core/vercheck.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zrcontrols.h"
#include "core/zrexport.h"
#include "core/zrfileutils.h"
#include "core/progfolder.h"
#include "core/zrapplication.h"
#include "core/books/z_about_bk.h"
#include "core/zrlog.h"
#include "core/zropen.h"
#include "testkit/folders.h"
#include "testkit/layout.h"
#include "testkit/modal.h"
#include "testkit/suite.h"
#include "testkit/typing.h"
#include "testkit/testkit.h"

#include <QAction>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QHeaderView>
#include <QTreeView>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QProcess>
#include <QScopeGuard>
#include <QMenuBar>
#include <QPushButton>
#include <QStyleOption>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <array>
#include <atomic>
#include <fcntl.h>
#include <memory>
#include <pwd.h>
#include <thread>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

namespace {
QByteArray readAll(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &file, const QByteArray &bytes)
{
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Runs `sql` on a database file through a connection of its own.
void onFile(const QString &file, const QString &sql)
{
    Database d;
    d.attach(file);
    d.execute(sql);
    d.detach();
}

// What a restore must leave as it was: the backup's bytes and its modification time.
struct FileStamp {
    QByteArray sha256;
    QDateTime modified;
    bool operator==(const FileStamp &o) const { return sha256 == o.sha256 && modified == o.modified; }
};
FileStamp stampOf(const QString &file)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(readAll(file));
    return {hash.result().toHex(), QFileInfo(file).lastModified()};
}
// Puts the file's time in the past, so that any write would show in it.
void ageFile(const QString &file)
{
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.setFileTime(QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5)), QFileDevice::FileModificationTime));
}

// Makes `file` a copy of `source` in the state a fault names: cut to its first 64 KB,
// emptied, a line of text, its pages overwritten, its header's structure version
// damaged or made that of a later engine (13.0), no right to write it (mode 0444), or
// set read-only by the engine. The right to read is taken by testkit::Unreadable.
void makeFault(const QString &fault, const QString &source, const QString &file)
{
    QFile::remove(file);
    QVERIFY(QFile::copy(source, file));
    QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner));
    QFile f(file);
    if (fault == "cut" || fault == "empty" || fault == "text") {
        const QByteArray head = readAll(source).left(64 * 1024);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(fault == "cut" ? head : fault == "text" ? QByteArray("vertan: данные организации\n") : QByteArray());
    } else if (fault == "pages") {
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.seek(8192));
        f.write(QByteArray(39 * 8192, '\xff'));
    } else if (fault == "header" || fault == "version") {
        // The structure version (a 16-bit number at byte 18, the engine's flag in its top bit).
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.seek(18));
        f.write(fault == "header" ? QByteArray("wH") : QByteArray("\x0d\x80", 2));
    } else if (fault == "unwritable") {
        QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    } else if (fault == "readonly") {
        testkit::setDatabaseReadOnly(file, true);
    }
}

// A program file in the program folder, for the archive copies to copy: one that says
// where it was started.
void ensureProgramFile()
{
    if (QFileInfo::exists(ProgramFile("vertan")))
        return;
    writeFile(ProgramFile("vertan"), "#!/bin/sh\npwd > started.txt\n");
    QFile::setPermissions(ProgramFile("vertan"), QFile::permissions(ProgramFile("vertan")) | QFile::ExeOwner);
}

// The dialog that names a new archive copy (`archive`) or backup, and its name's edit.
std::unique_ptr<Tzr_bk> nameDialog(bool archive, TZREditEh **edit)
{
    if (archive) {
        auto *a = new Tz_Archive_bk;
        *edit = a->eArchDir;
        return std::unique_ptr<Tzr_bk>(a);
    }
    auto *b = new Tz_Backup_bk;
    *edit = b->eBackName;
    return std::unique_ptr<Tzr_bk>(b);
}

// A copy of a database as "Резерв" leaves it: with the backup's mark.
void makeBackupOf(const QString &source, const QString &file)
{
    QFile::remove(file);
    QVERIFY(CopyFileTo(source, file));
    testkit::setDatabaseReadOnly(file, true);
}

QStringList listed(QListWidget *list)
{
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
        names << list->item(i)->text();
    return names;
}

QString orgName()
{
    dm->qS_OFF.close();
    dm->qS_OFF.open();
    return dm->qS_OFF.fieldByName("ORG")->asString();
}

// A one-shot HTTP server on 127.0.0.1: answers every request with `reply` (or
// nothing when silent) and remembers the request line.
class VersionServer : public QTcpServer {
public:
    QByteArray reply;
    bool silent = false;
    QByteArray requestLine;
    int requests = 0;
    VersionServer()
    {
        listen(QHostAddress::LocalHost, 0);
        connect(this, &QTcpServer::newConnection, this, [this] {
            QTcpSocket *s = nextPendingConnection();
            connect(s, &QTcpSocket::readyRead, s, [this, s] {
                const QByteArray in = s->readAll();
                if (requestLine.isEmpty())
                    requestLine = in.left(in.indexOf("\r\n"));
                ++requests;
                if (silent)
                    return;
                s->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: "
                         + QByteArray::number(reply.size()) + "\r\nConnection: close\r\n\r\n" + reply);
                s->disconnectFromHost();
            });
        });
    }
    QString host() const { return QStringLiteral("http://127.0.0.1:%1").arg(serverPort()); }
};
}

class TstService : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void stampAndNames_data();
    void stampAndNames();
    void copyNeverLeavesAHalfFile();
    void folderTreeCopy();
    void relativeToProgram_data();
    void relativeToProgram();
    void settingsWrittenAndReadBack();
    void settingsModeControls();
    void fileDialogsInRussian_data();
    void fileDialogsInRussian();
    void settingsRefused_data();
    void settingsRefused();
    void settingsRefuseAFolderBesideTheDatabase_data();
    void settingsRefuseAFolderBesideTheDatabase();
    void handEditedFolderKeepsTheDatabase_data();
    void handEditedFolderKeepsTheDatabase();
    void folderSettingRefusedInTheDialog_data();
    void folderSettingRefusedInTheDialog();
    void handEditedFolderSettingTouchesNothing_data();
    void handEditedFolderSettingTouchesNothing();
    void realCopiesStillServed();
    void copyNeverRunsIntoItself_data();
    void copyNeverRunsIntoItself();
    void linkNeverFollowed_data();
    void linkNeverFollowed();
    void otherInstallationNeverTouched_data();
    void otherInstallationNeverTouched();
    void archiveDeleteKeepsWhatItDidNotMake();
    void earlierBackupsServedOnceMarked();
    void settingsNotWritten_data();
    void settingsNotWritten();
    void settingsOnAReadOnlyProgramFolder();
    void settingsPassConnectsAnUnconnectedProgram();
    void settingsMakeAReadOnlyDatabaseWritable();
    void settingsFailedReconnectLeavesUnconnected();
    void lossLoggedInTheProgramsWords();
    void settingsCancelledReconnectsALostConnection();
    void refusedSaveAfterALossThenCancelled_data();
    void refusedSaveAfterALossThenCancelled();
    void workDate();
    void settingsOkResetsTheWorkDate_data();
    void settingsOkResetsTheWorkDate();
    void folderCheck_data();
    void folderCheck();

    void backupCreateReplaceAndBadNames();
    void namesKeepThePathLimit_data();
    void namesKeepThePathLimit();
    void nestedCopyGoesWithItsCopy();
    void refusedReplacementKeepsTheEarlierBackup_data();
    void refusedReplacementKeepsTheEarlierBackup();
    void restoreRefused_data();
    void restoreRefused();
    void restoreReplacesTheDatabase();
    void restoreThroughARepointedLinkRefused();
    void restoreConnectsAProgramWithoutItsDatabase();
    void serverNotAnsweringSaysWhy_data();
    void serverNotAnsweringSaysWhy();
    void databaseFaultsSaidByTheirCause_data();
    void databaseFaultsSaidByTheirCause();
    void backupDelete();
    void backupFromTheMenu_data();
    void backupFromTheMenu();
    void archiveCopy();
    void focusedControlShowsIt_data();
    void focusedControlShowsIt();
    void archiveDuplicateRefused();
    void archiveFailureSaysWhyInOneBox();
    void archiveCopyWithRoomForTheProgramOnly();
    void readOnlyBackupFolderListsAndRestores();
    void uncheckedBackupsSayTheTempFolder();
    void readOnlyArchiveFolderListsAndOpens();
    void archiveCopyStartsItsOwnProgram();
    void archiveCopyRunThenDeletedWhole_data();
    void archiveCopyRunThenDeletedWhole();
    void handWrittenCopyLineRefusedWithItsCause();
    void archiveDeleteStoppedIsTriedAgain_data();
    void badNamesSayTheirRule_data();
    void badNamesSayTheirRule();
    void backupDeleteStoppedSaysWhy();
    void archiveDeleteStoppedIsTriedAgain();
    void archiveLinkNeverFollowed();
    void startedProgramsHoldNoneOfTheProgramsFiles_data();
    void startedProgramsHoldNoneOfTheProgramsFiles();
    void backupWithoutTheDatabase();
    void backupFailureSaysWhy_data();
    void backupFailureSaysWhy();
    void aboutOpensOnClose_data();
    void aboutOpensOnClose();
    void pagesSayWhenNothingOpens_data();
    void pagesSayWhenNothingOpens();

    void checkDue_data();
    void checkDue();
    void parseReply_data();
    void parseReply();
    void versionCheckStoresTheLatestVersion();
    void versionCheckSilentOrForeignServer_data();
    void versionCheckSilentOrForeignServer();
    void versionCheckEndsBeforeFileWork();

private:
    void writeIni(const QByteArray &extra = {});
    // Every folder the program keeps with a file of its own kind in it: a classifier
    // database, templates, a real backup and a real archive copy.
    void layKeptFolders();
    // Connected by the settings as written, then the session ended on the engine's
    // side and found by a command: the program not connected, its menus grey.
    void loseTheSession();
    QString dbFile() const { return ProgramFile("data/vertan.fdb"); }
    std::unique_ptr<QTemporaryDir> m_prog;
    std::unique_ptr<TMain_fm> m_fm;
};

void TstService::initTestCase()
{
    InstallKeyboardCues(qApp);   // as the program's application object does
    m_prog = std::make_unique<QTemporaryDir>();
    SetProgramDir(m_prog->path());
    QDir().mkpath(ProgramFile("data"));
    {
        Database db;
        db.create(dbFile());
        for (const char *script : {"0000_base.sql", "0010_s_off.sql", "9990_version.sql"})
            db.executeScriptFile(testkit::sourceDir() + "/db/schema/" + script);
        db.execute("update S_OFF set ORG = 'ООО Ромашка'");
        db.detach();
    }
    writeIni();
    ClearRegistrations();
    RegisterServiceWindows();
    m_fm = std::make_unique<TMain_fm>();
    Tzr_dlgAnswers answers;
    m_fm->FirstActivation();
    QCOMPARE(answers.Seen.size(), 0);
    QVERIFY(zr_dm->Connected);
    // The version check started at the first connection stops on its own.
    QTRY_VERIFY_WITH_TIMEOUT(zr_dm->findChildren<QThread *>().isEmpty(), 20000);
}

void TstService::init()
{
    // Each test starts connected to data/vertan.fdb with every item enabled.
    if (!zr_dm->db.isAttached() || !zr_dm->Connected) {
        writeIni();
        Tzr_dlgAnswers answers;
        QVERIFY(zr_dm->ConnectDatabase());
        orgName();
    }
    m_fm->EnableMenu(true);
}

void TstService::cleanupTestCase()
{
    m_fm.reset();
    ClearRegistrations();
    testkit::useOwnProgramDir();
}

void TstService::writeIni(const QByteArray &extra)
{
    writeFile(ProgramFile("vertan.ini"), "[db]\r\nmode=fbembed\r\npath=\\data\\vertan.fdb\r\n" + extra);
    zr_dm ? void(zr_dm->ReadSettings()) : void();
}

void TstService::stampAndNames_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("stamp");
    QTest::newRow("backup default") << "yyyymmddhh" << "2019041510";
    QTest::newRow("archive default") << "yyyymmdd" << "20190415";
    QTest::newRow("m after h is minutes") << "yyyymmdd_hhmm" << "20190415_1007";
    QTest::newRow("n is minutes") << "yyyy-mm-dd hh-nn-ss" << "2019-04-15 10-07-09";
    QTest::newRow("two-digit year") << "yymmdd" << "190415";
    QTest::newRow("empty") << "" << "";
}

void TstService::stampAndNames()
{
    QFETCH(QString, pattern);
    QFETCH(QString, stamp);
    QCOMPARE(FormatStamp(pattern, QDateTime(QDate(2019, 4, 15), QTime(10, 7, 9))), stamp);
    QVERIFY(IsPlainName("vertan_" + stamp));
    for (const QString bad : {"", " ", ".", "..", "a/b", "a\\b", "../x", "x\ny"})
        QVERIFY2(!IsPlainName(bad), qPrintable(bad));
}

void TstService::copyNeverLeavesAHalfFile()
{
    const QString dst = ProgramFile("copy-target.bin");
    writeFile(dst, "previous content");
    // A source that cannot be read: the old destination stays whole.
    QVERIFY(!CopyFileTo(ProgramFile("no-such-source"), dst));
    QCOMPARE(readAll(dst), QByteArray("previous content"));
    // A real copy replaces it, and no temporary file stays behind.
    writeFile(ProgramFile("source.bin"), QByteArray(3 << 20, 'z'));
    QVERIFY(CopyFileTo(ProgramFile("source.bin"), dst));
    QCOMPARE(readAll(dst), QByteArray(3 << 20, 'z'));
    const QStringList left = QDir(ProgramDir()).entryList({"copy-target*"}, QDir::Files | QDir::Hidden);
    QCOMPARE(left, QStringList({"copy-target.bin"}));
    // A folder that cannot be written: false, nothing made.
    QVERIFY(!CopyFileTo(ProgramFile("source.bin"), "/proc/no-such/x.bin"));
    // A name longer than the file system holds: said so, with the limit.
    QString why;
    QVERIFY(!CopyFileTo(ProgramFile("source.bin"), ProgramFile(QString(300, 'a') + ".bin"), &why));
    QCOMPARE(why, QString("имя файла слишком длинное для файловой системы (можно не больше %1 байт)")
                      .arg(::pathconf(QFile::encodeName(ProgramDir()).constData(), _PC_NAME_MAX)));
    QFile::remove(dst);
    QFile::remove(ProgramFile("source.bin"));
}

// A tree three levels deep arrives whole, empty folders included; a source that does
// not exist gives the destination and nothing in it, without failing; an empty
// destination is refused.
void TstService::folderTreeCopy()
{
    const QString src = ProgramFile("tree-src"), dst = ProgramFile("tree-dst");
    QVERIFY(QDir().mkpath(src + "/a/b/c"));
    QVERIFY(QDir().mkpath(src + "/empty"));
    writeFile(src + "/top.txt", "1");
    writeFile(src + "/a/b/c/deep.txt", "3");
    Tzr_dlgAnswers answers;
    QVERIFY(CopyFolderTree(src + "/", dst, true));
    QCOMPARE(readAll(dst + "/top.txt"), QByteArray("1"));
    QCOMPARE(readAll(dst + "/a/b/c/deep.txt"), QByteArray("3"));
    QVERIFY(QFileInfo(dst + "/empty").isDir());

    const QString none = ProgramFile("tree-none");
    QVERIFY(CopyFolderTree(ProgramFile("no-such-folder/"), none, true));
    QVERIFY(QFileInfo(none).isDir());
    QVERIFY(QDir(none).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));

    QVERIFY(!CopyFolderTree(src + "/", QString(), true));
    QCOMPARE(answers.Seen.size(), 0);
    for (const QString &f : {src, dst, none})
        QVERIFY(DeleteFolder(f));
}

void TstService::relativeToProgram_data()
{
    QTest::addColumn<QString>("chosen");     // "{P}" the program folder
    QTest::addColumn<QString>("edit");
    QTest::newRow("inside") << "{P}/data/vertan.fdb" << "\\data\\vertan.fdb";
    QTest::newRow("elsewhere") << "/srv/db/vertan.fdb" << "/srv/db/vertan.fdb";
    QTest::newRow("the folder itself") << "{P}" << "{P}";
    QTest::newRow("a sibling with the same start") << "{P}x/a.fdb" << "{P}x/a.fdb";
}

void TstService::relativeToProgram()
{
    QFETCH(QString, chosen);
    QFETCH(QString, edit);
    QCOMPARE(Tz_Progr_bk::RelativeToProgram(chosen.replace("{P}", ProgramDir())),
             edit.replace("{P}", ProgramDir()));
}

void TstService::settingsWrittenAndReadBack()
{
    writeIni("user=SYSDBA\r\nlegacy=keep me\r\n[custom]\r\nkey=1\r\n");
    Tz_Progr_bk bk;
    bk.show();
    QCOMPARE(bk.windowTitle(), QString("  Программа"));
    QCOMPARE(bk.eProgDir->text(), ProgramDir());
    QCOMPARE(bk.eDBPath->text(), QString("\\data\\vertan.fdb"));
    QCOMPARE(bk.eBackDir->text(), QString("\\backup"));
    QCOMPARE(QApplication::focusWidget() == bk.bCancel || bk.focusWidget() == bk.bCancel, true);
    bk.eBackDir->setText("\\bk2");
    bk.eEotchDir->setText("/srv/reports");
    Tzr_dlgAnswers answers;
    bk.BookSave();
    QCOMPARE(answers.Seen.size(), 0);
    QCOMPARE(bk.result(), int(Tzr_bk::mrOk));
    QVERIFY(zr_dm->Connected);
    QCOMPARE(m_fm->windowTitle(), QString("  ZR · ПФР  ФСС  НДФЛ    ООО Ромашка"));

    TZRIniFile ini(ProgramFile("vertan.ini"));
    QCOMPARE(ini.ReadString("db", "mode"), QString("fbembed"));
    QVERIFY(ini.ValueExists("db", "server"));
    QCOMPARE(ini.ReadString("db", "server"), QString());   // written empty in embedded mode
    QCOMPARE(ini.ReadString("db", "port"), QString());
    QCOMPARE(ini.ReadString("db", "legacy"), QString("keep me"));
    QCOMPARE(ini.ReadString("db", "user"), QString("SYSDBA"));
    QCOMPARE(ini.ReadString("custom", "key"), QString("1"));
    QCOMPARE(ini.ReadString("backup", "dir"), QString("\\bk2"));
    QCOMPARE(ini.ReadString("backup", "name"), QString("yyyymmddhh"));
    QCOMPARE(ini.ReadString("e-otch", "dir"), QString("/srv/reports"));
    QCOMPARE(zr_dm->BackupDirValue, QString("\\bk2"));
    // The next start reads the same.
    Tzr_dm next;
    QCOMPARE(next.DbServer, QString("127.0.0.1"));
    QCOMPARE(next.DbPort, QString("3050"));
    QCOMPARE(next.BackupDir(), ProgramDir() + "/bk2");
    zr_dm = nullptr;   // `next` registered itself; the main window's module stays the program's
    zr_dm = m_fm->zr_dm;
    writeIni();
}

void TstService::settingsModeControls()
{
    Tz_Progr_bk bk;
    bk.show();
    QVERIFY(!bk.eDBSrvName->isVisible());
    QVERIFY(bk.aDBPathBrowse->isVisible());
    bk.cDBMode->setCurrentIndex(1);
    QVERIFY(bk.eDBSrvName->isVisible() && bk.eDBSrvPort->isVisible());
    QCOMPARE(bk.lDBPath->text(), QString("Файл базы данных сервера Firebird:"));
    QCOMPARE(bk.lSpravDir->text(), QString("Каталог справочников сервера Firebird:"));
    QVERIFY(!bk.aDBPathBrowse->isVisible() && !bk.aDBPathBrowse->isEnabled());
    QVERIFY(!bk.aSpravDirBrowse->isVisible());
    bk.cDBMode->setCurrentIndex(0);
    QVERIFY(!bk.eDBSrvName->isVisible());
    QCOMPARE(bk.lDBPath->text(), QString("Файл базы данных:"));
    QVERIFY(bk.aDBPathBrowse->isVisible() && bk.aSpravDirBrowse->isEnabled());
    // Each folder's button browses for that folder, titled by its label; the
    // reference folder's is hidden for a server's folders and browses nothing then.
    auto browse = [](QAction *button) {
        QString title = QStringLiteral("no dialog");
        QTimer::singleShot(100, [&title] {
            if (auto *d = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
                title = d->windowTitle();
                d->reject();
            }
        });
        button->trigger();
        QTest::qWait(200);
        return title;
    };
    const QList<std::pair<TZREditEh *, QString>> folders = {
        {bk.eSpravDir, "Каталог справочников:"},
        {bk.eBackDir, "Каталог резервных копий данных:"},
        {bk.eArchDir, "Каталог архивных копий программы:"},
        {bk.eBuffDir, "Каталог импорта/экспорта данных:"},
        {bk.eEotchDir, "Каталог файлов электронной отчетности:"}};
    for (const auto &[edit, title] : folders)
        QCOMPARE(browse(edit->EditButtons.value(0)), title);
    bk.cDBMode->setCurrentIndex(1);
    QCOMPARE(browse(bk.aSpravDirBrowse), QString("no dialog"));
}

void TstService::fileDialogsInRussian_data()
{
    QTest::addColumn<QString>("site");
    QTest::addColumn<bool>("files");      // the dialog lists files as well as folders
    QTest::newRow("settings: database file") << "database" << true;
    QTest::newRow("settings: export folder") << "settings folder" << false;
    QTest::newRow("export dialog: folder") << "export folder" << false;
}

// Whatever the system's locale (the tests run under C), the program's file and folder
// dialogs say "Папка", write dates and sizes as a Russian user reads them, and show
// every title and value of their columns whole at first size. Each stands as a message
// does: centred over the window that opened it, and wholly on the screen where that
// window stands near its corner.
void TstService::fileDialogsInRussian()
{
    QFETCH(QString, site);
    QFETCH(bool, files);
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/Отчеты"), file = dir.path() + QStringLiteral("/копия.fdb");
    QVERIFY(QDir().mkpath(folder));
    writeFile(file, QByteArray(1536, 'x'));
    const QDateTime stamp(QDate(2019, 4, 14), QTime(9, 5));
    for (const QString &path : {folder, file}) {
        struct timeval times[2] = {{stamp.toSecsSinceEpoch(), 0}, {stamp.toSecsSinceEpoch(), 0}};
        QCOMPARE(::utimes(QFile::encodeName(path).constData(), times), 0);
    }
    QStringList faults;
    bool seen = false;
    QWidget *opener = nullptr;   // the window the dialog is to stand over
    testkit::when<QFileDialog>([&](QFileDialog *d) {
        seen = true;
        if (opener)
            faults << testkit::messagePlaceFaults(d, opener);
        auto *tree = d->findChild<QTreeView *>(QStringLiteral("treeView"));
        QVERIFY(tree && tree->model());
        QAbstractItemModel *m = tree->model();
        const auto rowOf = [&](const QString &name) {
            const QModelIndex root = tree->rootIndex();
            for (int r = 0; r < m->rowCount(root); ++r)
                if (m->index(r, 0, root).data().toString() == name)
                    return m->index(r, 0, root);
            return QModelIndex();
        };
        const bool listed = QTest::qWaitFor([&] {
            return rowOf(QStringLiteral("Отчеты")).isValid() && (!files || rowOf(QStringLiteral("копия.fdb")).isValid());
        });
        if (!listed) {
            faults << QStringLiteral("the dialog does not list %1").arg(dir.path());
            d->reject();
            return;
        }
        QTest::qWait(50);   // the columns are fitted once the folder is read
        const auto cell = [&](const QString &name, int column) {
            const QModelIndex i = rowOf(name);
            return m->index(i.row(), column, i.parent()).data().toString();
        };
        const auto expect = [&](const QString &what, const QString &shown, const QString &wanted) {
            if (shown != wanted)
                faults << QStringLiteral("%1: \"%2\", not \"%3\"").arg(what, shown, wanted);
        };
        expect(QStringLiteral("the folder's type"), cell(QStringLiteral("Отчеты"), 2), QStringLiteral("Папка"));
        expect(QStringLiteral("the folder's date"), cell(QStringLiteral("Отчеты"), 3), QStringLiteral("14.04.2019 09:05"));
        if (files) {
            expect(QStringLiteral("the file's size"), cell(QStringLiteral("копия.fdb"), 1), QStringLiteral("1,5 КБ"));
            expect(QStringLiteral("the file's date"), cell(QStringLiteral("копия.fdb"), 3), QStringLiteral("14.04.2019 09:05"));
        }
        QHeaderView *h = tree->header();
        const QStringList titles{QStringLiteral("Имя"), QStringLiteral("Размер"), QStringLiteral("Тип"),
                                 QStringLiteral("Дата изменения")};
        for (int c = 1; c < 4; ++c) {
            expect(QStringLiteral("column %1's title").arg(c), m->headerData(c, Qt::Horizontal).toString(), titles[c]);
            const int need = std::max(h->sectionSizeHint(c), static_cast<QAbstractItemView *>(tree)->sizeHintForColumn(c));
            if (h->sectionSize(c) < need)
                faults << QStringLiteral("column \"%1\" %2 pixels wide, its title and values need %3")
                              .arg(titles[c]).arg(h->sectionSize(c)).arg(need);
        }
        if (h->length() > tree->viewport()->width())
            faults << QStringLiteral("the columns (%1 pixels) run past the list (%2)").arg(h->length()).arg(tree->viewport()->width());
        d->reject();
    });
    // The window that opens the dialog stands in the screen's far corner (the settings)
    // or in its middle (the export's card).
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    if (site == QLatin1String("export folder")) {
        QDialog card;
        card.resize(480, 260);
        card.move(area.center() - QPoint(240, 130));
        auto *edit = new TZREditEh(&card);
        edit->setText(dir.path());
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        opener = &card;
        ChooseExportFolder(edit);
    } else {
        Tz_Progr_bk bk;
        bk.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bk));
        bk.move(area.right() - bk.frameGeometry().width() + 1, area.bottom() - bk.frameGeometry().height() + 1);
        opener = &bk;
        if (site == QLatin1String("database")) {
            bk.eDBPath->setText(dir.path() + QStringLiteral("/none.fdb"));
            bk.aDBPathBrowse->trigger();
        } else {
            bk.eEotchDir->setText(dir.path());
            bk.eEotchDir->EditButtons.value(0)->trigger();
        }
    }
    QTRY_COMPARE(testkit::pendingSteps(), 0);
    QVERIFY(seen);
    QCOMPARE(testkit::failedSteps(), 0);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void TstService::settingsRefused_data()
{
    QTest::addColumn<QString>("setupSql");   // on a copy of the database; empty: no copy
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing file") << QString() << "\\data\\none.fdb"
                                  << "Неправильно указан путь к базе данных: {PROG}/data/none.fdb";
    QTest::newRow("another program") << "update S_OFF set PRG = 'other'" << "\\data\\other.fdb"
                                     << "База данных другой программы";
    QTest::newRow("another version") << "update S_OFF set VER = date '2020-01-01'" << "\\data\\other.fdb"
                                     << "База данных другой версии программы";
}

void TstService::settingsRefused()
{
    QFETCH(QString, setupSql);
    QFETCH(QString, path);
    QFETCH(QString, message);
    if (!setupSql.isEmpty()) {
        QFile::remove(ProgramFile("data/other.fdb"));
        QVERIFY(CopyFileTo(dbFile(), ProgramFile("data/other.fdb")));
        onFile(ProgramFile("data/other.fdb"), setupSql);
    }
    const QByteArray iniBefore = readAll(ProgramFile("vertan.ini"));
    Tz_Progr_bk bk;
    bk.show();
    bk.eDBPath->setText(path);
    Tzr_dlgAnswers answers;
    bk.BookSave();
    QCOMPARE(answers.Seen.size(), 1);
    QCOMPARE(answers.Seen[0].Text2, message.replace("{PROG}", ProgramDir()));
    QVERIFY(bk.isVisible());   // the dialog stays open with the entered values
    QCOMPARE(bk.eDBPath->text(), path);
    QCOMPARE(readAll(ProgramFile("vertan.ini")), iniBefore);
    QCOMPARE(zr_dm->DbPath, QString("\\data\\vertan.fdb"));
    // Still working on the previous database.
    QVERIFY(zr_dm->Connected);
    QCOMPARE(zr_dm->db.databaseName(), dbFile());
    QVERIFY(dm->qS_OFF.isActive());
    QCOMPARE(orgName(), QString("ООО Ромашка"));
}

void TstService::settingsRefuseAFolderBesideTheDatabase_data()
{
    QTest::addColumn<QString>("edit");      // the folder's edit
    QTest::addColumn<QString>("folder");    // typed; {P} the program folder
    QTest::addColumn<QString>("caption");   // the message begins with it
    QTest::addColumn<QString>("cause");     // how the message says it
    const QList<std::pair<QString, QString>> edits = {{"eBackDir", "Каталог резервных копий данных"},
                                                      {"eArchDir", "Каталог архивных копий программы"}};
    const QList<std::array<QString, 3>> folders = {
        {"the database's folder", "\\data", "это каталог файла базы данных"},
        {"a link to it", "{P}/datalink", "это каталог файла базы данных"},
        {"a path with .. to it", "\\backup\\..\\data", "это каталог файла базы данных"},
        {"a folder inside it", "\\data\\copies", "находится внутри каталога файла базы данных"},
        {"a folder holding it", "{P}", "содержит каталог файла базы данных"},
    };
    for (const auto &[edit, caption] : edits)
        for (const auto &[name, folder, cause] : folders)
            QTest::newRow(qPrintable(edit + ": " + name)) << edit << folder << caption << cause;
}

// A backup or archive folder beside the database could cost the database (a backup
// replaced or deleted, an archive copy's leftovers removed): refused by its cause
// before the program lets go of its database, the dialog open with the edit.
void TstService::settingsRefuseAFolderBesideTheDatabase()
{
    QFETCH(QString, edit);
    QFETCH(QString, folder);
    QFETCH(QString, caption);
    QFETCH(QString, cause);
    folder.replace("{P}", ProgramDir());
    QDir().mkpath(ProgramFile("backup"));
    QFile::remove(ProgramFile("datalink"));
    QVERIFY(QFile::link(ProgramFile("data"), ProgramFile("datalink")));
    const auto unlink = qScopeGuard([] { QFile::remove(ProgramFile("datalink")); });
    const QByteArray iniBefore = readAll(ProgramFile("vertan.ini"));
    const QString attachedBefore = zr_dm->db.databaseName();
    Tz_Progr_bk bk;
    bk.show();
    testkit::activate(&bk);
    auto *e = bk.findChild<TZREditEh *>(edit);
    QVERIFY(e);
    e->setFocus(Qt::TabFocusReason);
    e->selectAll();
    testkit::typeText(e, folder);
    QCOMPARE(e->text(), folder);
    Tzr_dlgAnswers answers;
    testkit::key(&bk, Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(answers.Seen.size(), 1);
    QVERIFY2(answers.Seen[0].Text2.startsWith(caption + " "), qPrintable(answers.Seen[0].Text2));
    QVERIFY2(answers.Seen[0].Text2.contains(cause), qPrintable(answers.Seen[0].Text2));
    QVERIFY2(answers.Seen[0].Text2.contains(dbFile()), qPrintable(answers.Seen[0].Text2));
    QVERIFY(bk.isVisible());
    QCOMPARE(bk.focusWidget(), static_cast<QWidget *>(e));
    QCOMPARE(e->text(), folder);
    QCOMPARE(readAll(ProgramFile("vertan.ini")), iniBefore);
    QCOMPARE(zr_dm->BackupDirValue, QString("\\backup"));
    QCOMPARE(zr_dm->ArchiveDirValue, QString("\\archive"));
    // Said before the program let go of its database.
    QVERIFY(zr_dm->Connected && zr_dm->db.isAttached());
    QCOMPARE(zr_dm->db.databaseName(), attachedBefore);
}

void TstService::handEditedFolderKeepsTheDatabase_data()
{
    QTest::addColumn<QString>("folder");      // the backup folder written by hand; {P} the program folder
    QTest::addColumn<QString>("operation");
    for (const char *folder : {"\\data", "{P}/datalink", "\\backup\\..\\data"})
        for (const char *operation : {"list", "delete", "backup named as the database", "archive copy"})
            QTest::newRow(qPrintable(QString("%1 in %2").arg(operation, folder))) << QString(folder) << QString(operation);
}

// Settings edited by hand name the database's folder as the backup folder: the
// backup list does not offer the database, and no delete, backup or archive copy
// touches it; each says why nothing was done.
void TstService::handEditedFolderKeepsTheDatabase()
{
    QFETCH(QString, folder);
    QFETCH(QString, operation);
    QDir().mkpath(ProgramFile("backup"));
    QFile::remove(ProgramFile("datalink"));
    QVERIFY(QFile::link(ProgramFile("data"), ProgramFile("datalink")));
    writeIni("[backup]\r\ndir=" + QString(folder).replace("{P}", ProgramDir()).toUtf8() + "\r\n");
    const auto restore = qScopeGuard([this] {
        QFile::remove(ProgramFile("datalink"));
        writeIni();
    });
    const auto sha = [](const QString &file) { return QCryptographicHash::hash(readAll(file), QCryptographicHash::Sha256); };
    const QByteArray bytesBefore = sha(dbFile());
    QVERIFY(!bytesBefore.isEmpty());
    struct stat before {};
    QCOMPARE(::stat(QFile::encodeName(dbFile()).constData(), &before), 0);
    const QString archives = zr_dm->ArchiveDir();
    const QStringList archivesBefore = QDir(archives).entryList(QDir::Dirs | QDir::NoDotAndDotDot);

    Tzr_dlgAnswers answers;
    QStringList listed;
    if (operation == "list") {
        Tz_Backup_fm fm(m_fm.get());
        fm.FillList();
        for (int i = 0; i < fm.gList->count(); ++i)
            listed << fm.gList->item(i)->text();
        QVERIFY2(!listed.contains("vertan.fdb"), qPrintable(listed.join(", ")));
    } else if (operation == "delete") {
        answers.Push(Tzr_dlg::mrYes);   // "Удалить резервную копию данных", were it asked
        testkit::resetSteps();
        testkit::when<Tz_Backup_bk>([](Tz_Backup_bk *bk) { testkit::key(bk, Qt::Key_Escape); });
        testkit::when<Tz_Backup_fm>([&](Tz_Backup_fm *fm) {
            // A row naming the database, as a list filled before the settings named
            // this folder would hold.
            if (fm->gList->findItems("vertan.fdb", Qt::MatchExactly).isEmpty())
                fm->gList->addItem("vertan.fdb");
            fm->gList->setCurrentItem(fm->gList->findItems("vertan.fdb", Qt::MatchExactly).value(0));
            fm->gList->setFocus();
            testkit::key(fm->gList, Qt::Key_Delete);
            for (int i = 0; i < fm->gList->count(); ++i)
                listed << fm->gList->item(i)->text();
            testkit::key(fm, Qt::Key_Escape);
        });
        Tz_Backup_fm fm(m_fm.get());
        fm.exec();
        QCOMPARE(testkit::failedSteps(), 0);
        QCOMPARE(testkit::pendingSteps(), 0);
        QVERIFY2(!listed.contains("vertan.fdb"), qPrintable(listed.join(", ")));
    } else if (operation == "backup named as the database") {
        answers.Push(Tzr_dlg::mrYes);   // "Заменить резервную копию данных", were it asked
        Tz_Backup_bk bk;
        bk.show();
        testkit::activate(&bk);
        bk.eBackName->setFocus(Qt::TabFocusReason);
        bk.eBackName->selectAll();
        testkit::typeText(bk.eBackName, "vertan");
        testkit::key(&bk, Qt::Key_Return, Qt::ControlModifier);
        QVERIFY(!bk.Made);
    } else {
        Tz_Archive_bk bk;
        bk.show();
        testkit::activate(&bk);
        bk.eArchDir->setFocus(Qt::TabFocusReason);
        bk.eArchDir->selectAll();
        testkit::typeText(bk.eArchDir, "copy-beside");
        testkit::key(&bk, Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(QDir(archives).entryList(QDir::Dirs | QDir::NoDotAndDotDot), archivesBefore);
    }
    QStringList said;
    for (const auto &m : answers.Seen)
        if (m.Mode == 1)   // the errors; the questions were answered above
            said << (m.Text1 + " " + m.Text2).simplified();
    if (operation == "list") {
        QCOMPARE(said, QStringList());
    } else {
        // One message, by its cause.
        QCOMPARE(said.size(), 1);
        QVERIFY2(said[0].contains("файл базы данных") || said[0].contains("каталог файла базы данных"),
                 qPrintable(said[0]));
        if (operation == "archive copy")
            QVERIFY2(said[0].startsWith("Архивная копия программы НЕ создана:"), qPrintable(said[0]));
        if (operation == "backup named as the database")
            QVERIFY2(said[0].startsWith("Резервная копия данных НЕ создана:"), qPrintable(said[0]));
    }
    // The database byte for byte, the same file, and the program on it.
    struct stat after {};
    QCOMPARE(::stat(QFile::encodeName(dbFile()).constData(), &after), 0);
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(sha(dbFile()), bytesBefore);
    QVERIFY(zr_dm->Connected && zr_dm->db.isAttached());
    QCOMPARE(orgName(), QString("ООО Ромашка"));
}

void TstService::layKeptFolders()
{
    if (!QFileInfo::exists(ProgramFile("sprav/kladr.fdb"))) {
        QDir().mkpath(ProgramFile("sprav"));
        Database kladr;   // a database, but not this program's
        kladr.create(ProgramFile("sprav/kladr.fdb"));
        kladr.execute("create table KLADR (CODE varchar(13), NAME varchar(40))");
        kladr.detach();
    }
    const std::pair<const char *, const char *> files[] = {
        {"forms/1151099.xml", "form"},  {"reports/p_a16szvm.xml", "template"}, {"temp/report.pdf", "%PDF-1.4"},
        {"buffer/import.xml", "import"}, {"e-otch/report.xml", "report"}};
    for (const auto &[file, text] : files) {
        QDir().mkpath(QFileInfo(ProgramFile(file)).path());
        if (!QFileInfo::exists(ProgramFile(file)))
            writeFile(ProgramFile(file), text);
    }
    ensureProgramFile();
    QDir().mkpath(ProgramFile("backup"));
    if (!QFileInfo::exists(ProgramFile("backup/real.fdb")))
        makeBackupOf(dbFile(), ProgramFile("backup/real.fdb"));
    const QString copy = ProgramFile("archive/real-copy");
    if (!QFileInfo::exists(copy + "/data/vertan.fdb")) {
        QDir().mkpath(copy + "/data");
        QVERIFY(CopyFileTo(ProgramFile("vertan"), copy + "/vertan"));
        writeFile(copy + "/vertan.ini", "[db]\r\npath=\\data\\vertan.fdb\r\n");
        QVERIFY(CopyFileTo(dbFile(), copy + "/data/vertan.fdb"));
        QVERIFY(MarkArchiveCopy(copy));
    }
}

void TstService::folderSettingRefusedInTheDialog_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("linkTarget");
    for (const testkit::FolderClash &c : testkit::folderClashes())
        QTest::newRow(qPrintable(c.name)) << c.section << c.value << c.linkTarget;
}

// Every folder setting typed as another folder the program keeps (the same, through a
// link or "..", or a folder inside it) is refused by its cause: the dialog stays open
// with the keyboard on that setting, nothing is written, the program works on.
void TstService::folderSettingRefusedInTheDialog()
{
    QFETCH(QString, section);
    QFETCH(QString, value);
    QFETCH(QString, linkTarget);
    const auto unlink = qScopeGuard([] { QFile::remove(ProgramFile("clash-link")); });
    value = testkit::prepareClash(value, linkTarget, ProgramDir());
    const QByteArray iniBefore = readAll(ProgramFile("vertan.ini"));
    const QString attachedBefore = zr_dm->db.databaseName();
    Tz_Progr_bk bk;
    bk.show();
    testkit::activate(&bk);
    QVERIFY2(bk.FolderRefusal().isEmpty(), qPrintable(bk.FolderRefusal()));   // the settings as they stand
    TZREditEh *e = bk.EditOf(section);
    QVERIFY(e);
    e->setFocus(Qt::TabFocusReason);
    e->selectAll();
    testkit::typeText(e, value);
    QCOMPARE(e->text(), value);
    Tzr_dlgAnswers answers;
    testkit::key(&bk, Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(answers.Seen.size(), 1);
    const QString said = answers.Seen[0].Text2;
    QVERIFY2(said.startsWith(FolderSettingOf(section)->caption + " "), qPrintable(said));
    QVERIFY2(said.contains("это каталог") || said.contains("содержит каталог") || said.contains("внутри каталога"),
             qPrintable(said));
    QVERIFY(bk.isVisible());
    QCOMPARE(bk.focusWidget(), static_cast<QWidget *>(e));
    QCOMPARE(e->text(), value);
    QCOMPARE(readAll(ProgramFile("vertan.ini")), iniBefore);
    for (const FolderSetting &s : FolderSettings())
        QCOMPARE(zr_dm->*s.value, s.defaultValue("vertan"));
    QVERIFY(zr_dm->Connected && zr_dm->db.isAttached());
    QCOMPARE(zr_dm->db.databaseName(), attachedBefore);
}

void TstService::handEditedFolderSettingTouchesNothing_data()
{
    folderSettingRefusedInTheDialog_data();
}

// The same folders written into the settings file by hand: every command of "Резерв"
// and "Архивы", on every name it could be given, leaves every file of the program
// folder as it was, says which setting to mend, and ends at once.
void TstService::handEditedFolderSettingTouchesNothing()
{
    QFETCH(QString, section);
    QFETCH(QString, value);
    QFETCH(QString, linkTarget);
    layKeptFolders();
    const auto restore = qScopeGuard([this] {
        QFile::remove(ProgramFile("clash-link"));
        writeIni();
    });
    value = testkit::prepareClash(value, linkTarget, ProgramDir());
    const FolderSetting *setting = FolderSettingOf(section);
    QVERIFY(setting);
    {
        TZRIniFile ini(ProgramFile("vertan.ini"));
        ini.WriteString(section, setting->key, value);
        QVERIFY(ini.UpdateFile());
    }
    zr_dm->ReadSettings();
    QCOMPARE(zr_dm->*setting->value, value);
    // The error log grows by what is said; every other file stays.
    const auto digest = [] {
        auto d = testkit::treeDigest(ProgramDir());
        d.remove("vertan.err");
        return d;
    };
    const auto before = digest();
    QVERIFY(before.contains("sprav/kladr.fdb") && before.contains("archive/real-copy/vertan"));
    QElapsedTimer clock;
    clock.start();

    Tzr_dlgAnswers answers;
    for (int i = 0; i < 200; ++i)
        answers.Push(Tzr_dlg::mrYes);   // every question, were one asked
    int commands = 0;
    // The names a command could meet: what the lists show and every file and folder
    // of the folders the settings name.
    const auto namesIn = [](const QString &folder, QStringList names) {
        names << QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        names.removeDuplicates();
        return names;
    };
    // Each command on each name, from a row as a list filled before the files changed
    // would hold it; whatever the list shows is among the names.
    const auto onEveryRow = [&commands](QListWidget *list, const QStringList &names,
                                        const std::vector<std::function<void()>> &acts) {
        for (int i = 0; i < list->count(); ++i)
            QVERIFY2(names.contains(list->item(i)->text()), qPrintable(list->item(i)->text()));
        for (const QString &name : names)
            for (const auto &act : acts) {
                list->clear();
                list->addItem(name);
                list->setCurrentRow(0);
                act();
                ++commands;
            }
    };
    const QStringList backupNames = namesIn(zr_dm->BackupDir(), {"vertan.fdb", "real.fdb", "kladr.fdb"});
    {
        Tz_Backup_fm fm(m_fm.get());
        fm.FillList();
        // Neither the database nor the classifier is ever a backup.
        QVERIFY(fm.gList->findItems("vertan.fdb", Qt::MatchExactly).isEmpty());
        QVERIFY(fm.gList->findItems("kladr.fdb", Qt::MatchExactly).isEmpty());
        onEveryRow(fm.gList, backupNames, {[&fm] { fm.DeleteBackup(); }, [&fm] { fm.RestoreBackup(); }});
    }
    for (QString name : backupNames + QStringList{Tz_Backup_bk::ProposedName()}) {
        if (name.endsWith(".fdb"))
            name.chop(4);
        Tz_Backup_bk bk;
        bk.show();
        bk.eBackName->setText(name);
        bk.BookSave();
        QVERIFY(!bk.Made);
        ++commands;
    }
    {
        Tz_Archive_fm fm(m_fm.get());
        fm.FillList();
        // The one archive copy the program folder holds, when the archive folder is the
        // one that holds it; no folder the program keeps.
        for (int i = 0; i < fm.gList->count(); ++i)
            QCOMPARE(fm.gList->item(i)->text(), QString("real-copy"));
        onEveryRow(fm.gList, namesIn(zr_dm->ArchiveDir(), {"real-copy"}),
                   {[&fm] { fm.OpenCopy(); }, [&fm] { fm.DeleteCopy(); }});
    }
    {
        Tz_Archive_bk bk;
        bk.show();
        bk.eArchDir->setText("hand-edited");
        bk.BookSave();
        ++commands;
    }
    const qint64 took = clock.elapsed();
    // Each command said why it did nothing, naming the setting to mend.
    QStringList said;
    for (const auto &m : answers.Seen)
        if (m.Mode == 1)
            said << (m.Text1 + " " + m.Text2).simplified();
    QCOMPARE(said.size(), commands);
    const QString mend = QString("раздела [%1]").arg(section);
    for (const QString &text : said)
        QVERIFY2(text.contains(mend), qPrintable(text));
    const auto after = digest();
    QVERIFY2(after == before, qPrintable(testkit::digestChanges(before, after)));
    QVERIFY2(took < 10000, qPrintable(QString("%1 ms").arg(took)));
}

// With the settings as installed the real copies are still served: a backup made,
// listed, restored and deleted; an archive copy made, listed and deleted; the files
// of other kinds beside them neither listed nor moved.
void TstService::realCopiesStillServed()
{
    layKeptFolders();
    writeFile(ProgramFile("backup/notes.fdb"), "not a database");
    QVERIFY(CopyFileTo(ProgramFile("sprav/kladr.fdb"), ProgramFile("backup/kladr.fdb")));
    QDir().mkpath(ProgramFile("archive/plain-folder"));
    const auto cleanup = qScopeGuard([] {
        for (const char *f : {"backup/notes.fdb", "backup/kladr.fdb", "backup/control.fdb"})
            QFile::remove(ProgramFile(f));
        QDir(ProgramFile("archive/plain-folder")).removeRecursively();
        DeleteFolder(ProgramFile("archive/control-copy"));
    });
    const auto listed = [](QListWidget *list) {
        QStringList names;
        for (int i = 0; i < list->count(); ++i)
            names << list->item(i)->text();
        return names;
    };
    Tzr_dlgAnswers answers;
    {
        Tz_Backup_bk bk;
        bk.show();
        bk.eBackName->setText("control");
        bk.BookSave();
        QVERIFY(bk.Made);
    }
    Tz_Backup_fm backups(m_fm.get());
    backups.FillList();
    QCOMPARE(listed(backups.gList), QStringList({"control.fdb", "real.fdb"}));
    backups.gList->setCurrentRow(0);
    answers.Push(Tzr_dlg::mrYes);
    backups.RestoreBackup();
    QCOMPARE(answers.Seen.last().Text1, QString("База данных восстановлена из резервной копии"));
    QVERIFY(zr_dm->Connected);
    // Ins over a file of another kind: refused by its cause, nothing replaced.
    const QByteArray notes = readAll(ProgramFile("backup/notes.fdb"));
    {
        Tz_Backup_bk bk;
        bk.show();
        bk.eBackName->setText("notes");
        bk.BookSave();
        QVERIFY(!bk.Made);
        QVERIFY2(answers.Seen.last().Text2.contains("не резервная копия"), qPrintable(answers.Seen.last().Text2));
    }
    QCOMPARE(readAll(ProgramFile("backup/notes.fdb")), notes);
    backups.gList->setCurrentRow(0);
    answers.Push(Tzr_dlg::mrYes);
    backups.DeleteBackup();
    QVERIFY(!QFileInfo::exists(ProgramFile("backup/control.fdb")));
    QCOMPARE(listed(backups.gList), QStringList({"real.fdb"}));

    {
        Tz_Archive_bk bk;
        bk.show();
        bk.eArchDir->setText("control-copy");
        bk.BookSave();
        QCOMPARE(answers.Seen.last().Text1, QString("Архивная копия программы создана"));
        // The backup left Резерв for the copy: said, and that it goes with the copy.
        QCOMPARE(answers.Seen.last().Text3,
                 QString("В нее перенесены резервные копии данных (1): они удаляются вместе с ней"));
    }
    // Only the backup moved into the copy; the other files stayed.
    QVERIFY(!QFileInfo::exists(ProgramFile("backup/real.fdb")));
    QVERIFY(QFileInfo::exists(ProgramFile("archive/control-copy/backup/real.fdb")));
    QCOMPARE(readAll(ProgramFile("backup/notes.fdb")), notes);
    QVERIFY(QFileInfo::exists(ProgramFile("backup/kladr.fdb")));
    Tz_Archive_fm copies(m_fm.get());
    copies.FillList();
    QCOMPARE(listed(copies.gList), QStringList({"control-copy", "real-copy"}));
    copies.gList->setCurrentRow(0);
    answers.Push(Tzr_dlg::mrYes);
    const qsizetype asked = answers.Seen.size();
    copies.DeleteCopy();
    QCOMPARE(answers.Seen.value(asked).Text2, QString("Удалить архивную копию программы"));
    QCOMPARE(answers.Seen.value(asked).Text3,
             QString("Вместе с ней будут удалены перенесенные в нее резервные копии данных (1)"));
    QVERIFY(!QFileInfo::exists(ProgramFile("archive/control-copy")));
    QVERIFY(QFileInfo::exists(ProgramFile("archive/plain-folder")));
}

void TstService::copyNeverRunsIntoItself_data()
{
    QTest::addColumn<QString>("destination");   // below the program folder
    QTest::addColumn<bool>("copies");
    QTest::newRow("itself") << "tree" << false;
    QTest::newRow("inside itself") << "tree/sub/copy" << false;
    QTest::newRow("through a link to itself") << "tree-link/copy" << false;
    QTest::newRow("above itself") << "" << false;
    QTest::newRow("beside itself") << "tree-copy" << true;
}

// A copy into itself never ends: refused before anything is written.
void TstService::copyNeverRunsIntoItself()
{
    QFETCH(QString, destination);
    QFETCH(bool, copies);
    const QString src = ProgramFile("tree");
    QVERIFY(QDir().mkpath(src + "/sub"));
    writeFile(src + "/sub/file.txt", "file");
    QFile::remove(ProgramFile("tree-link"));
    QVERIFY(QFile::link(src, ProgramFile("tree-link")));
    const auto cleanup = qScopeGuard([src] {
        QFile::remove(ProgramFile("tree-link"));
        QDir(src).removeRecursively();
        QDir(ProgramFile("tree-copy")).removeRecursively();
    });
    const auto before = testkit::treeDigest(ProgramDir());
    Tzr_dlgAnswers answers;
    QElapsedTimer clock;
    clock.start();
    const bool copied = CopyFolderTree(src + "/", ProgramFile(destination), true);
    QVERIFY(clock.elapsed() < 5000);
    QCOMPARE(copied, copies);
    if (copies) {
        QCOMPARE(readAll(ProgramFile(destination) + "/sub/file.txt"), QByteArray("file"));
        QCOMPARE(answers.Seen.size(), 0);
    } else {
        QCOMPARE(answers.Seen.size(), 1);
        QVERIFY2(answers.Seen[0].Text2.contains(QDir::toNativeSeparators(src)), qPrintable(answers.Seen[0].Text2));
        const auto after = testkit::treeDigest(ProgramDir());
        QVERIFY2(after == before, qPrintable(testkit::digestChanges(before, after)));
    }
}

void TstService::linkNeverFollowed_data()
{
    QTest::addColumn<QString>("folder");   // where the link stands, in the program folder
    QTest::addColumn<QString>("target");   // what it points to
    for (const char *folder : {"backup", "archive", "sprav", "forms", "reports"})
        for (const char *target : {"../archive", "{P}", "/", "{OUT}"})
            QTest::newRow(qPrintable(QString("%1 -> %2").arg(folder, target))) << folder << target;
}

// A link to a folder inside a folder the program copies, lists or deletes from (to the
// archive folder, the program folder, the root, a folder elsewhere): Архивы → Создать
// makes a finished copy without it, Резерв makes, lists, restores and deletes, Архивы
// lists and deletes, all within seconds, and every file outside the copies they made
// stays byte for byte, the link's target too.
void TstService::linkNeverFollowed()
{
    QFETCH(QString, folder);
    QFETCH(QString, target);
    layKeptFolders();
    QTemporaryDir outside;
    writeFile(outside.path() + "/own.txt", "someone else's");
    target.replace("{P}", ProgramDir()).replace("{OUT}", outside.path());
    QDir().mkpath(ProgramFile(folder));
    const QString link = ProgramFile(folder + "/link");
    QFile::remove(link);
    QVERIFY(QFile::link(target, link));
    const auto cleanup = qScopeGuard([link] {
        QFile::remove(link);
        DeleteFolder(ProgramFile("archive/with-link"));
    });
    // What the commands may change: the database a restore writes, the error log, and
    // the backup an archive copy takes along.
    const auto digest = [] {
        auto d = testkit::treeDigest(ProgramDir());
        for (const char *own : {"data/vertan.fdb", "vertan.err", "backup/real.fdb"})
            d.remove(own);
        return d;
    };
    const auto before = digest();
    const auto outsideBefore = testkit::treeDigest(outside.path());
    QElapsedTimer clock;
    clock.start();
    Tzr_dlgAnswers answers;
    for (int i = 0; i < 20; ++i)
        answers.Push(Tzr_dlg::mrYes);
    {
        Tz_Backup_bk bk;
        bk.show();
        bk.eBackName->setText("with-link");
        bk.BookSave();
        QVERIFY(bk.Made);
    }
    {
        Tz_Backup_fm fm(m_fm.get());
        fm.FillList();
        QVERIFY2(listed(fm.gList).contains("with-link.fdb"), qPrintable(listed(fm.gList).join(',')));
        fm.gList->setCurrentItem(fm.gList->findItems("with-link.fdb", Qt::MatchExactly).value(0));
        fm.RestoreBackup();
        QCOMPARE(answers.Seen.last().Text1, QString("База данных восстановлена из резервной копии"));
        fm.gList->setCurrentItem(fm.gList->findItems("with-link.fdb", Qt::MatchExactly).value(0));
        fm.DeleteBackup();
        QVERIFY(!QFileInfo::exists(ProgramFile("backup/with-link.fdb")));
    }
    {
        Tz_Archive_bk bk;
        bk.show();
        bk.eArchDir->setText("with-link");
        bk.BookSave();
        QCOMPARE(answers.Seen.last().Text1, QString("Архивная копия программы создана"));
    }
    // The copy is finished and holds no link, nor anything reached through one.
    const auto copy = testkit::treeDigest(ProgramFile("archive/with-link"));
    QVERIFY(copy.contains("vertan") && copy.contains("data/vertan.fdb"));
    for (auto it = copy.cbegin(); it != copy.cend(); ++it) {
        QVERIFY2(!it.value().startsWith("link "), qPrintable(it.key()));
        QVERIFY2(!it.key().contains("link"), qPrintable(it.key()));
    }
    {
        Tz_Archive_fm fm(m_fm.get());
        fm.FillList();
        QVERIFY(!listed(fm.gList).contains("link"));
        fm.gList->setCurrentItem(fm.gList->findItems("with-link", Qt::MatchExactly).value(0));
        fm.DeleteCopy();
        QVERIFY(!QFileInfo::exists(ProgramFile("archive/with-link")));
    }
    QVERIFY2(clock.elapsed() < 30000, qPrintable(QString("%1 ms").arg(clock.elapsed())));
    QVERIFY(zr_dm->Connected);
    QVERIFY(QFileInfo(link).isSymLink());
    const auto after = digest();
    QVERIFY2(after == before, qPrintable(testkit::digestChanges(before, after)));
    QCOMPARE(testkit::treeDigest(outside.path()), outsideBefore);
}

void TstService::otherInstallationNeverTouched_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("value");   // {B}: the other installation's folder
    QTest::newRow("archive folder at its parent") << "archive" << "{B}/..";
    QTest::newRow("backup folder at its data") << "backup" << "{B}/data";
    QTest::newRow("archive folder is it") << "archive" << "{B}";
    QTest::newRow("backup folder inside its backups") << "backup" << "{B}/backup";
}

// Another installation of the program beside this one, laid out as setup leaves it (the
// program file, its settings, its database, a backup of its own): a folder setting
// at it, above it or inside it is refused in the settings dialog; written by hand, no
// command lists, opens, replaces, restores or deletes anything of it.
void TstService::otherInstallationNeverTouched()
{
    QFETCH(QString, section);
    QFETCH(QString, value);
    QTemporaryDir orgs;
    const QString other = orgs.path() + "/orgB";
    QDir().mkpath(other + "/data");
    QDir().mkpath(other + "/backup");
    writeFile(other + "/vertan", "#!/bin/sh\ntouch started.txt\n");
    QFile::setPermissions(other + "/vertan", QFile::permissions(other + "/vertan") | QFile::ExeOwner);
    writeFile(other + "/vertan.ini", "[db]\nmode=fbembed\n");
    zr_dm->DetachForFileWork();
    QVERIFY(CopyFileTo(dbFile(), other + "/data/vertan.fdb"));
    zr_dm->ReattachDatabase();
    makeBackupOf(other + "/data/vertan.fdb", other + "/backup/vertan2019041510.fdb");
    value.replace("{B}", other);

    // The dialog refuses it, naming the installation.
    {
        Tz_Progr_bk bk;
        bk.show();
        testkit::activate(&bk);
        TZREditEh *e = bk.EditOf(section);
        QVERIFY(e);
        e->setFocus(Qt::TabFocusReason);
        e->selectAll();
        testkit::typeText(e, value);
        const QByteArray iniBefore = readAll(ProgramFile("vertan.ini"));
        Tzr_dlgAnswers answers;
        testkit::key(&bk, Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(answers.Seen.size(), 1);
        QVERIFY2(answers.Seen[0].Text2.contains("установк") && answers.Seen[0].Text2.contains(other),
                 qPrintable(answers.Seen[0].Text2));
        QVERIFY(bk.isVisible());
        QCOMPARE(readAll(ProgramFile("vertan.ini")), iniBefore);
    }

    // Written by hand.
    const auto restore = qScopeGuard([this] { writeIni(); });
    {
        TZRIniFile ini(ProgramFile("vertan.ini"));
        ini.WriteString(section, "dir", value);
        QVERIFY(ini.UpdateFile());
    }
    zr_dm->ReadSettings();
    const auto before = testkit::treeDigest(orgs.path());
    Tzr_dlgAnswers answers;
    for (int i = 0; i < 40; ++i)
        answers.Push(Tzr_dlg::mrYes);
    {
        Tz_Backup_fm fm(m_fm.get());
        fm.FillList();
        QCOMPARE(listed(fm.gList), QStringList());
        for (const QString &name : QDir(zr_dm->BackupDir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
            for (const auto act : {&Tz_Backup_fm::RestoreBackup, &Tz_Backup_fm::DeleteBackup}) {
                fm.gList->clear();
                fm.gList->addItem(name);
                fm.gList->setCurrentRow(0);
                (fm.*act)();
            }
        }
    }
    {
        Tz_Backup_bk bk;
        bk.show();
        bk.eBackName->setText("vertan");
        bk.BookSave();
        QVERIFY(!bk.Made);
    }
    {
        Tz_Archive_fm fm(m_fm.get());
        fm.FillList();
        QCOMPARE(listed(fm.gList), QStringList());
        for (const QString &name : QDir(zr_dm->ArchiveDir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
            for (const auto act : {&Tz_Archive_fm::OpenCopy, &Tz_Archive_fm::DeleteCopy}) {
                fm.gList->clear();
                fm.gList->addItem(name);
                fm.gList->setCurrentRow(0);
                (fm.*act)();
            }
        }
    }
    {
        Tz_Archive_bk bk;
        bk.show();
        bk.eArchDir->setText("into-other");
        bk.BookSave();
    }
    const auto after = testkit::treeDigest(orgs.path());
    QVERIFY2(after == before, qPrintable(testkit::digestChanges(before, after)));
    QVERIFY(!QFileInfo::exists(other + "/started.txt"));
    // Every command said why, naming the setting to mend.
    for (const auto &m : answers.Seen)
        if (m.Mode == 1)
            QVERIFY2(m.Text2.contains(QString("раздела [%1]").arg(section)), qPrintable(m.Text2));
    QVERIFY(zr_dm->Connected);
}

// A folder the user made with a file named like the program and settings of the user's
// is no archive copy; a real copy to which the user added a file loses on Del only
// what "Создать" laid out, and the message names what stayed.
void TstService::archiveDeleteKeepsWhatItDidNotMake()
{
    writeFile(ProgramFile("vertan"), "#!/bin/sh\ntouch started.txt\n");
    QFile::setPermissions(ProgramFile("vertan"), QFile::permissions(ProgramFile("vertan")) | QFile::ExeOwner);
    QDir().mkpath(zr_dm->ArchiveDir());
    const QString mine = zr_dm->ArchiveDir() + "/mine";
    const QString copy = zr_dm->ArchiveDir() + "/made";
    const auto cleanup = qScopeGuard([mine, copy] {
        QDir(mine).removeRecursively();
        QDir(copy).removeRecursively();
    });
    QVERIFY(QDir().mkpath(mine));
    writeFile(mine + "/vertan", "#!/bin/sh\ntouch started.txt\n");
    QFile::setPermissions(mine + "/vertan", QFile::permissions(mine + "/vertan") | QFile::ExeOwner);
    writeFile(mine + "/vertan.ini", "[db]\r\nmode=fbembed\r\n");
    writeFile(mine + "/important.txt", "the user's");
    Tzr_dlgAnswers answers;
    {
        Tz_Archive_bk bk;
        bk.show();
        bk.eArchDir->setText("made");
        bk.BookSave();
        QCOMPARE(answers.Seen.last().Text1, QString("Архивная копия программы создана"));
    }
    // Started, the copy works by its own settings, which lie inside this installation.
    const QString copyRefused = ProgramFolderMap::OfSettingsFile(copy, copy + "/vertan.ini").HandEditedRefusal();
    QVERIFY2(copyRefused.isEmpty(), qPrintable(copyRefused));
    writeFile(copy + "/data/notes.txt", "added by the user");
    Tz_Archive_fm fm(m_fm.get());
    fm.FillList();
    QVERIFY(listed(fm.gList).contains("made"));
    QVERIFY(!listed(fm.gList).contains("mine"));
    // The user's folder, from a row as a list filled before would hold it.
    const auto mineBefore = testkit::treeDigest(mine);
    for (const auto act : {&Tz_Archive_fm::OpenCopy, &Tz_Archive_fm::DeleteCopy}) {
        fm.gList->clear();
        fm.gList->addItem("mine");
        fm.gList->setCurrentRow(0);
        answers.Push(Tzr_dlg::mrYes);
        (fm.*act)();
        QVERIFY2(answers.Seen.last().Text2.contains("не архивная копия"), qPrintable(answers.Seen.last().Text2));
    }
    QCOMPARE(testkit::treeDigest(mine), mineBefore);
    QVERIFY(!QFileInfo::exists(mine + "/started.txt"));
    // A copy whose database someone works on is not deleted.
    fm.FillList();
    const auto selectMade = [&fm] { fm.gList->setCurrentItem(fm.gList->findItems("made", Qt::MatchExactly).value(0)); };
    {
        QProcess holder;
        holder.start(HOLDDB_EXE, {copy + "/data/vertan.fdb"});
        QVERIFY(holder.waitForReadyRead(30000));
        QCOMPARE(holder.readAllStandardOutput().trimmed(), QByteArray("held"));
        const auto held = testkit::treeDigest(copy);
        selectMade();
        answers.Push(Tzr_dlg::mrYes);
        fm.DeleteCopy();
        QVERIFY2(answers.Seen.last().Text2.contains("копия не удалена"), qPrintable(answers.Seen.last().Text2));
        QCOMPARE(testkit::treeDigest(copy), held);
        holder.closeWriteChannel();
        QVERIFY(holder.waitForFinished(30000));
    }
    selectMade();
    answers.Push(Tzr_dlg::mrYes);
    fm.DeleteCopy();
    QCOMPARE(answers.Seen.last().Text1, QString("Архивная копия программы удалена"));
    QVERIFY2(answers.Seen.last().Text3.contains("data/notes.txt"), qPrintable(answers.Seen.last().Text3));
    QCOMPARE(testkit::treeDigest(copy).keys(), QStringList({"data", "data/notes.txt"}));
    QCOMPARE(readAll(copy + "/data/notes.txt"), QByteArray("added by the user"));
    QVERIFY(!listed(fm.gList).contains("made"));
}

// Databases earlier versions left in the backup folder carry no mark: not listed until
// the update marks them; then the one of this version is restored and the one of an
// earlier version is refused, the refusal naming the file and both versions. A
// working database there (another installation's, named by its settings) stays
// unmarked.
void TstService::earlierBackupsServedOnceMarked()
{
    QDir().mkpath(zr_dm->BackupDir());
    const QString same = zr_dm->BackupDir() + "/vertan2019041510.fdb";
    const QString older = zr_dm->BackupDir() + "/vertan2018010110.fdb";
    const QString working = zr_dm->BackupDir() + "/orgC/data/vertan.fdb";
    const auto cleanup = qScopeGuard([&] {
        QFile::remove(same);
        QFile::remove(older);
        QDir(zr_dm->BackupDir() + "/orgC").removeRecursively();
    });
    zr_dm->DetachForFileWork();
    for (const QString &f : {same, older}) {
        QFile::remove(f);
        QVERIFY(CopyFileTo(dbFile(), f));
    }
    QDir().mkpath(QFileInfo(working).path());
    QVERIFY(CopyFileTo(dbFile(), working));
    zr_dm->ReattachDatabase();
    writeFile(zr_dm->BackupDir() + "/orgC/vertan.ini", "[db]\nmode=fbembed\n");
    writeFile(zr_dm->BackupDir() + "/orgC/vertan", "program");
    onFile(same, "update S_OFF set ORG = 'Из прежней копии'");
    onFile(older, "update S_OFF set VER = '2018-01-01'");
    const QByteArray workingBytes = readAll(working);

    Tz_Backup_fm fm(m_fm.get());
    fm.FillList();
    QCOMPARE(listed(fm.gList), QStringList());
    QCOMPARE(MarkEarlierBackups(ProgramDir()), 2);
    QCOMPARE(MarkEarlierBackups(ProgramDir()), 0);   // once
    QCOMPARE(readAll(working), workingBytes);
    fm.FillList();
    QCOMPARE(listed(fm.gList), QStringList({"vertan2018010110.fdb", "vertan2019041510.fdb"}));
    Tzr_dlgAnswers answers;
    fm.gList->setCurrentRow(0);
    answers.Push(Tzr_dlg::mrYes);
    fm.RestoreBackup();
    // No archive copy of that version: the refusal says which program restores it.
    QCOMPARE(answers.Seen.last().Text2,
             QString("Резервная копия %1 — база данных другой версии программы: копия версии 01.01.2018, "
                     "программа версии %2. Ее восстанавливает программа версии 01.01.2018; архивной копии "
                     "программы этой версии в каталоге %3 нет").arg(older, zr_dm->VersionText, zr_dm->ArchiveDir()));
    QCOMPARE(orgName(), QString("ООО Ромашка"));
    fm.gList->setCurrentRow(1);
    answers.Push(Tzr_dlg::mrYes);
    fm.RestoreBackup();
    QCOMPARE(answers.Seen.last().Text1, QString("База данных восстановлена из резервной копии"));
    QCOMPARE(orgName(), QString("Из прежней копии"));
    // The restored database takes changes, and is no backup.
    zr_dm->db.execute("update S_OFF set ORG = 'ООО Ромашка'");
    QCOMPARE(orgName(), QString("ООО Ромашка"));
}

void TstService::settingsNotWritten_data()
{
    QTest::addColumn<QString>("cause");
    QTest::addColumn<QString>("message");   // {INI}: the settings file
    QTest::newRow("settings file is a folder")
        << "folder" << "Настройки не сохранены. Файл {INI} не записан: на месте файла стоит каталог";
    QTest::newRow("character outside Windows-1251")
        << "char" << "Настройки не сохранены. Файл {INI} не записан: символ «é» нельзя сохранить в кодировке Windows-1251";
}

// Values that pass the test but cannot be written down: the reason in Russian, the
// dialog open with the values typed, the program on its own database and settings.
void TstService::settingsNotWritten()
{
    QFETCH(QString, cause);
    QFETCH(QString, message);
    const QString ini = ProgramFile("vertan.ini");
    const QByteArray before = readAll(ini);
    QFile::remove(ProgramFile("data/other.fdb"));
    QVERIFY(CopyFileTo(dbFile(), ProgramFile("data/other.fdb")));
    Tz_Progr_bk bk;
    bk.show();
    bk.eDBPath->setText("\\data\\other.fdb");
    if (cause == "folder") {
        QVERIFY(QFile::remove(ini));
        QVERIFY(QDir().mkpath(ini));
    } else {
        bk.eBackDir->setText("\\backup-é");
    }
    Tzr_dlgAnswers answers;
    bk.BookSave();
    if (cause == "folder") {
        QVERIFY(QDir().rmdir(ini));
        writeFile(ini, before);
    }
    QCOMPARE(answers.Seen.size(), 1);
    QCOMPARE(answers.Seen[0].Text2, message.replace("{INI}", ini));
    QVERIFY(bk.isVisible());
    QCOMPARE(bk.eDBPath->text(), QString("\\data\\other.fdb"));
    QCOMPARE(readAll(ini), before);
    QCOMPARE(zr_dm->DbPath, QString("\\data\\vertan.fdb"));
    QCOMPARE(zr_dm->BackupDirValue, QString("\\backup"));
    QVERIFY(zr_dm->Connected);
    QCOMPARE(zr_dm->db.databaseName(), dbFile());
    QVERIFY(dm->qS_OFF.isActive());
}

// A program folder that can only be read: "Сохранить" says at once that the settings
// were not saved and why, the dialog stays, the program works on; once the folder can
// be written, a save keeps the server the file names ("server=127.0.0.1"), which the
// embedded engine does not use.
void TstService::settingsOnAReadOnlyProgramFolder()
{
    const QString ini = ProgramFile("vertan.ini");
    writeIni("server=127.0.0.1\r\nport=3050\r\n");
    const auto restore = qScopeGuard([this] { writeIni(); });
    const QByteArray before = readAll(ini);
    Tzr_dlgAnswers answers;
    testkit::resetSteps();
    // Types a backup folder by keys, saves, and closes what stays open.
    const auto save = [](const QString &backupDir) {
        testkit::when<Tz_Progr_bk>([backupDir](Tz_Progr_bk *bk) {
            bk->eBackDir->setFocus(Qt::TabFocusReason);
            bk->eBackDir->selectAll();
            testkit::typeText(bk->eBackDir, backupDir);
            testkit::key(bk, Qt::Key_Return, Qt::ControlModifier);
            if (bk->isVisible())
                testkit::key(bk, Qt::Key_Escape);
        });
        (*FindMenuCommand(MenuTag::Service, ServiceTag::Settings))();
        QTRY_COMPARE(testkit::pendingSteps(), 0);
        QCOMPARE(testkit::failedSteps(), 0);
    };
    if (::geteuid() == 0) {
        testkit::ReadOnlyMount ro(ProgramDir());
        QVERIFY(ro.readOnly());
        save("\\bk-ro");
        QCOMPARE(answers.Seen.size(), 1);
        QCOMPARE(answers.Seen[0].Text2,
                 "Настройки не сохранены. Файл " + ini + " не записан: диск открыт только для чтения");
        QVERIFY(zr_dm->Connected);
        QVERIFY(m_fm->TopItem(0)->isEnabled());
        QCOMPARE(zr_dm->BackupDirValue, QString("\\backup"));
    }
    QCOMPARE(readAll(ini), before);
    save("\\bk-rw");
    QCOMPARE(zr_dm->BackupDirValue, QString("\\bk-rw"));
    const TZRIniFile written(ini);
    QCOMPARE(written.ReadString("db", "server"), QString("127.0.0.1"));
    QCOMPARE(written.ReadString("db", "port"), QString("3050"));
    QCOMPARE(written.ReadString("backup", "dir"), QString("\\bk-rw"));
    QVERIFY(zr_dm->Connected);
}

void TstService::settingsPassConnectsAnUnconnectedProgram()
{
    // As after a start with a wrong path.
    zr_dm->DisconnectDatabase();
    m_fm->EnableMenu(false);
    Tz_Progr_bk bk;
    bk.show();
    Tzr_dlgAnswers answers;
    bk.BookSave();
    QCOMPARE(answers.Seen.size(), 0);
    QCOMPARE(bk.result(), int(Tzr_bk::mrOk));
    QVERIFY(zr_dm->Connected);
    QVERIFY(m_fm->TopItem(0)->isEnabled());
    QVERIFY(m_fm->DropDownItem(7, 20)->isEnabled());
    QCOMPARE(m_fm->windowTitle(), QString("  ZR · ПФР  ФСС  НДФЛ    ООО Ромашка"));
}

// A database file brought from another computer as a backup (read-only) chosen in
// "Программа": the save says once that it was made writable, and it takes changes.
void TstService::settingsMakeAReadOnlyDatabaseWritable()
{
    const QString moved = ProgramFile("data/moved.fdb");
    zr_dm->DetachForFileWork();
    QFile::remove(moved);
    QVERIFY(CopyFileTo(dbFile(), moved));
    zr_dm->ReattachDatabase();
    testkit::setDatabaseReadOnly(moved, true);
    const auto restore = qScopeGuard([this, moved] {
        zr_dm->DisconnectDatabase();
        QFile::remove(moved);
        writeIni();
    });
    testkit::resetSteps();
    Tzr_dlgAnswers answers;
    testkit::when<Tz_Progr_bk>([](Tz_Progr_bk *bk) {
        bk->eDBPath->setFocus(Qt::TabFocusReason);
        bk->eDBPath->selectAll();
        testkit::typeText(bk->eDBPath, "\\data\\moved.fdb");
        testkit::key(bk, Qt::Key_Return, Qt::ControlModifier);
    });
    (*FindMenuCommand(MenuTag::Service, ServiceTag::Settings))();
    QTRY_COMPARE(testkit::pendingSteps(), 0);
    QCOMPARE(testkit::failedSteps(), 0);
    QCOMPARE(answers.Seen.size(), 1);
    QCOMPARE(answers.Seen[0].Text1, QString("База данных переведена в обычный режим"));
    QCOMPARE(zr_dm->DbPath, QString("\\data\\moved.fdb"));
    QCOMPARE(zr_dm->db.selectValue("select MON$READ_ONLY from MON$DATABASE").toInt(), 0);
    zr_dm->db.execute("update S_OFF set ORG = 'Перенесенная'");
    QCOMPARE(orgName(), QString("Перенесенная"));
}

// The program's session ended under it (found by a command): "Программа" closed by Esc
// connects again with the settings as they stand, the menus and title back.
void TstService::loseTheSession()
{
    QVERIFY(zr_dm->ConnectDatabase());
    {
        const QVariant own = zr_dm->db.selectValue("select CURRENT_CONNECTION from RDB$DATABASE");
        Database other;
        other.attach(dbFile());
        other.execute("delete from MON$ATTACHMENTS where MON$ATTACHMENT_ID = :ID", {{"ID", own}});
    }
    QVERIFY_THROWS_EXCEPTION(std::exception, zr_dm->db.selectValue("select 1 from RDB$DATABASE"));
    QVERIFY(!zr_dm->Connected);
    QVERIFY(!m_fm->TopItem(0)->isEnabled());
}

void TstService::settingsCancelledReconnectsALostConnection()
{
    writeIni();
    Tzr_dlgAnswers answers;
    loseTheSession();
    if (QTest::currentTestFailed())
        return;
    bool shown = false;
    testkit::when<Tz_Progr_bk>([&shown](Tz_Progr_bk *bk) {
        shown = true;
        testkit::key(bk, Qt::Key_Escape);
    });
    (*FindMenuCommand(MenuTag::Service, ServiceTag::Settings))();
    QTRY_COMPARE(testkit::pendingSteps(), 0);
    QVERIFY(shown);
    QCOMPARE(answers.Seen.size(), 0);
    QVERIFY(zr_dm->Connected);
    QVERIFY(!zr_dm->db.connectionLost());
    QVERIFY(m_fm->TopItem(0)->isEnabled());
    QCOMPARE(m_fm->windowTitle(), QString("  ZR · ПФР  ФСС  НДФЛ    ООО Ромашка"));
}

void TstService::refusedSaveAfterALossThenCancelled_data()
{
    QTest::addColumn<QString>("cause");
    QTest::newRow("character outside Windows-1251") << "char";
    QTest::newRow("settings file is a folder") << "folder";
}

// The session lost and the database back: "Программа" tests the values, passes, cannot
// write them down (refused with its cause), and Esc leaves it. The program is attached
// again and checked, so the menus and the title follow that, not the loss before.
void TstService::refusedSaveAfterALossThenCancelled()
{
    QFETCH(QString, cause);
    writeIni();
    const QString ini = ProgramFile("vertan.ini");
    const QByteArray before = readAll(ini);
    Tzr_dlgAnswers answers;
    loseTheSession();
    if (QTest::currentTestFailed())
        return;
    if (cause == "folder") {
        QVERIFY(QFile::remove(ini));
        QVERIFY(QDir().mkpath(ini));
    }
    const auto putIniBack = [&] {
        if (QFileInfo(ini).isDir()) {
            QDir().rmdir(ini);
            writeFile(ini, before);
        }
    };
    auto putBack = qScopeGuard(putIniBack);
    testkit::resetSteps();
    bool refusedOpen = false;
    testkit::when<Tz_Progr_bk>([&](Tz_Progr_bk *bk) {
        if (cause == "char") {
            bk->eBackDir->setFocus(Qt::TabFocusReason);
            testkit::key(bk->eBackDir, Qt::Key_End);
            testkit::typeText(bk->eBackDir, "-é");
        }
        testkit::key(bk, Qt::Key_Return, Qt::ControlModifier);
        refusedOpen = bk->isVisible();
        testkit::key(bk, Qt::Key_Escape);
    });
    (*FindMenuCommand(MenuTag::Service, ServiceTag::Settings))();
    QTRY_COMPARE(testkit::pendingSteps(), 0);
    QCOMPARE(testkit::failedSteps(), 0);
    QVERIFY(refusedOpen);
    QCOMPARE(answers.Seen.size(), 1);
    QVERIFY2(answers.Seen[0].Text2.startsWith("Настройки не сохранены. Файл " + ini + " не записан: "),
             qPrintable(answers.Seen[0].Text2));
    QVERIFY(zr_dm->Connected);
    QVERIFY(!zr_dm->db.connectionLost());
    // Every family's item, up to "Справочники".
    int families = 0;
    for (; m_fm->TopItem(families) && m_fm->TopItem(families)->text() != "Справочники"; ++families)
        QVERIFY2(m_fm->TopItem(families)->isEnabled(), qPrintable(m_fm->TopItem(families)->text()));
    QCOMPARE(families, 7);
    QVERIFY(m_fm->DropDownItem(7, 10)->isEnabled());   // Справочники
    QCOMPARE(m_fm->windowTitle(), QString("  ZR · ПФР  ФСС  НДФЛ    ООО Ромашка"));
    putBack.dismiss();
    putIniBack();
    QCOMPARE(readAll(ini), before);
    QCOMPARE(orgName(), QString("ООО Ромашка"));
}

// A lost connection in the error log: after "Исключение: " the cause as the user
// read it, the engine's own (English) text only after it, as a detail line; both the
// way a window says a failed command and the way the program's handler takes an
// exception no code caught.
void TstService::lossLoggedInTheProgramsWords()
{
    writeIni();
    Tzr_dlgAnswers answers;
    QVERIFY(zr_dm->ConnectDatabase());
    {
        const QVariant own = zr_dm->db.selectValue("select CURRENT_CONNECTION from RDB$DATABASE");
        Database other;
        other.attach(dbFile());
        other.execute("delete from MON$ATTACHMENTS where MON$ATTACHMENT_ID = :ID", {{"ID", own}});
    }
    const qsizetype logged = MainLog().Lines().size();
    QString engine;
    try {
        zr_dm->db.selectValue("select 1 from RDB$DATABASE");
    } catch (const std::exception &e) {
        engine = QString::fromUtf8(e.what()).trimmed();
        ShowDbErrorMessage(e, true);
        zr_dm->aeMainException(nullptr, e);
    }
    QVERIFY(!engine.isEmpty());
    const QStringList log = MainLog().Lines().mid(logged);
    const qsizetype blocks = log.count("Исключение: ");
    QVERIFY2(blocks >= 1, qPrintable(log.join('\n')));
    static const QRegularExpression latin("^[A-Za-z]");
    for (qsizetype i = 0; i + 1 < log.size(); ++i) {
        if (log[i] != "Исключение: ")
            continue;
        // The cause first, in the program's words; the engine's text after it, from
        // its detail line on.
        QVERIFY2(!log[i + 1].contains(latin) && !log[i + 1].isEmpty(), qPrintable(log.join('\n')));
        qsizetype detail = -1;
        for (qsizetype j = i + 1; j < log.size() && log[j] != QString(50, '='); ++j) {
            if (log[j] == "Подробности: " + engine.split('\n').first())
                detail = j;
            QVERIFY2(detail >= 0 || !log[j].contains(latin), qPrintable(log.join('\n')));
        }
        QVERIFY2(detail > i + 1, qPrintable(log.join('\n')));
    }
    QVERIFY(!answers.Seen.isEmpty());
    for (const auto &m : answers.Seen)
        QVERIFY2(!m.Text2.contains(latin), qPrintable(m.Text2));
    zr_dm->ReconnectIfLost();
}

void TstService::settingsFailedReconnectLeavesUnconnected()
{
    // The program is on a database that is gone by the time the test fails.
    QVERIFY(CopyFileTo(dbFile(), ProgramFile("data/moving.fdb")));
    writeIni();
    writeFile(ProgramFile("vertan.ini"), "[db]\r\npath=\\data\\moving.fdb\r\n");
    Tzr_dlgAnswers answers;
    QVERIFY(zr_dm->ConnectDatabase());
    zr_dm->DetachForFileWork();
    QVERIFY(QFile::remove(ProgramFile("data/moving.fdb")));
    QFile::remove(MainLog().FilePath());
    Tz_Progr_bk bk;
    bk.show();
    bk.eDBPath->setText("\\data\\none.fdb");
    bk.BookSave();
    QCOMPARE(answers.Seen.size(), 2);   // the new path, then the old one
    QCOMPARE(answers.Seen[1].Text2, "Неправильно указан путь к базе данных: " + ProgramFile("data/moving.fdb"));
    QVERIFY(bk.isVisible());
    QVERIFY(!zr_dm->Connected);
    QVERIFY(!m_fm->TopItem(0)->isEnabled());
    QVERIFY(!m_fm->DropDownItem(7, 10)->isEnabled());
    QVERIFY(QFile::exists(MainLog().FilePath()));   // through the program's exception handler
    writeIni();
}

void TstService::workDate()
{
    Tz_WorkDate_bk bk;
    bk.show();
    QCOMPARE(bk.windowTitle(), QString("  Рабочая дата"));
    QCOMPARE(bk.dWorkDate->date(), m_fm->WorkDate);
    QVERIFY(!bk.bCancel->isVisible());
    bk.dWorkDate->clear();
    Tzr_dlgAnswers answers;
    bk.BookSave();
    QCOMPARE(answers.Seen.size(), 1);
    QCOMPARE(answers.Seen[0].Text2, QString("Укажите дату"));
    QVERIFY(bk.isVisible());
    bk.dWorkDate->setDate(QDate(2019, 2, 28));
    bk.BookSave();
    QCOMPARE(bk.result(), int(Tzr_bk::mrOk));
    QCOMPARE(m_fm->WorkDate, QDate(2019, 2, 28));
    QCOMPARE(m_fm->TopItem(10)->text(), QString("28.02.2019"));
}

void TstService::settingsOkResetsTheWorkDate_data()
{
    QTest::addColumn<bool>("save");
    QTest::newRow("OK") << true;
    QTest::newRow("Cancel") << false;
}

void TstService::settingsOkResetsTheWorkDate()
{
    QFETCH(bool, save);
    m_fm->SetWorkDate(QDate(2019, 1, 15));
    // "Программа" from the menu, answered through the real event loop.
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto *bk = qobject_cast<Tz_Progr_bk *>(QApplication::activeModalWidget());
        seen = bk != nullptr;
        if (bk)
            save ? bk->aSaveExecute() : bk->aCancelExecute();
    });
    m_fm->DropDownItem(8, 30)->trigger();
    QVERIFY(seen);
    QCOMPARE(m_fm->WorkDate, save ? QDate::currentDate() : QDate(2019, 1, 15));
    QCOMPARE(m_fm->TopItem(10)->text(), m_fm->WorkDate.toString("dd.MM.yyyy"));
    m_fm->SetWorkDate(QDate::currentDate());
}

void TstService::folderCheck_data()
{
    QTest::addColumn<QString>("folder");    // "{P}" the program folder
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("too short") << "/bk" << 0 << false << QStringList{"Неправильно указан каталог"};
    QTest::newRow("existing") << "{P}/data" << 0 << true << QStringList{};
    QTest::newRow("created") << "{P}/new/backup" << int(Tzr_dlg::mrYes) << true
                             << QStringList{"Создать", "Каталог создан"};
    QTest::newRow("declined") << "{P}/other" << int(Tzr_dlg::mrNo) << false << QStringList{"Создать"};
    QTest::newRow("cannot be made") << "/proc/none/backup" << int(Tzr_dlg::mrYes) << false
                                    << QStringList{"Создать", "Каталог НЕ создан"};
}

void TstService::folderCheck()
{
    QFETCH(QString, folder);
    QFETCH(int, answer);
    QFETCH(bool, opens);
    QFETCH(QStringList, messages);
    folder.replace("{P}", ProgramDir());
    Tzr_dlgAnswers answers;
    if (answer)
        answers.Push(answer);
    QCOMPARE(CheckServiceFolder(folder), opens);
    QStringList shown;
    for (const auto &s : answers.Seen)
        shown << s.Text2;
    QCOMPARE(shown, messages);
    if (!messages.isEmpty() && messages[0] == "Создать") {
        QCOMPARE(answers.Seen[0].Text1, "Каталог " + folder + " не существует");
        QCOMPARE(answers.Seen[0].FocusButton, quint8(0));
    }
    QCOMPARE(QFileInfo(folder).isDir(), opens);
}

void TstService::namesKeepThePathLimit_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("typed");   // a name the old rule let by: its length in bytes
    // The longest name the file system takes with the hidden name a backup is marked
    // under (".fdb" and 14 bytes more): refused only by the path's limit.
    QTest::newRow("backup") << "backup" << 237;
    QTest::newRow("archive copy") << "archive" << 60;
}

// The backup or archive folder so deep that a name within the file system's 255 bytes
// makes a path longer than the system's: the name typed in the dialog is refused at
// once with the true limit, a name of exactly the length said is made and works (a
// backup listed, a copy whole), and one byte more is refused again.
void TstService::namesKeepThePathLimit()
{
    QFETCH(QString, kind);
    QFETCH(int, typed);
    const bool backup = kind == "backup";
    ensureProgramFile();
    QTemporaryDir outside;
    // Folders of 200 bytes until the path leaves less room than the typed name needs.
    QString deep = outside.path();
    const long paths = ::pathconf(QFile::encodeName(outside.path()).constData(), _PC_PATH_MAX);
    while (QFile::encodeName(deep).size() < paths - 1 - typed - (backup ? 12 : 120))
        deep += "/" + QString(199, QLatin1Char(backup ? 'b' : 'a'));
    QVERIFY(QDir().mkpath(deep));
    writeIni(QByteArray(backup ? "[backup]\r\ndir=" : "[archive]\r\ndir=") + QFile::encodeName(deep) + "\r\n");
    const auto restore = qScopeGuard([this] { writeIni(); });
    QCOMPARE(backup ? zr_dm->BackupDir() : zr_dm->ArchiveDir(), deep);

    // Types `name` in the dialog by keys and presses Ctrl+Enter: what it says.
    const auto make = [&](const QString &name) {
        Tzr_dlgAnswers answers;
        TZREditEh *edit = nullptr;
        const std::unique_ptr<Tzr_bk> bk = nameDialog(!backup, &edit);
        bk->show();
        edit->setFocus(Qt::TabFocusReason);
        edit->selectAll();
        testkit::typeText(edit, name);
        testkit::key(bk.get(), Qt::Key_Return, Qt::ControlModifier);
        QStringList said;
        for (const auto &a : answers.Seen)
            said << a.Text1 + "|" + a.Text2;
        return said.join("\n");
    };
    const QString refused = make(QString(typed, QLatin1Char('x')));
    const QRegularExpression room("имя здесь может занимать не больше (\\d+) байт");
    const QRegularExpressionMatch m = room.match(refused);
    QVERIFY2(m.hasMatch(), qPrintable(refused));
    QVERIFY2(refused.startsWith("|Неправильно указано имя: имя слишком длинное для каталога "), qPrintable(refused));
    QVERIFY2(refused.contains(QString("путь к файлу может занимать не больше %1 байт").arg(paths - 1)), qPrintable(refused));
    const int longest = m.captured(1).toInt();
    QVERIFY(longest > 0 && longest < typed);
    QVERIFY(QDir(deep).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden).isEmpty());

    // The length said is the true one: one byte more is refused, that length works.
    QVERIFY(make(QString(longest + 1, QLatin1Char('y'))).startsWith("|Неправильно указано имя: "));
    const QString name(longest, QLatin1Char('z'));
    const QString made = make(name);
    if (backup) {
        QCOMPARE(made, "Резервная копия данных создана|" + name + ".fdb");
        QStringList listed;
        Tz_Backup_fm::ListBackups(listed);
        QCOMPARE(listed, QStringList{name + ".fdb"});
    } else {
        QVERIFY2(made.startsWith("Архивная копия программы создана|" + name), qPrintable(made));
        QVERIFY(IsArchiveCopy(deep + "/" + name));
        QStringList kept;
        QVERIFY(DeleteArchiveCopy(deep + "/" + name, &kept));
    }
    QVERIFY(zr_dm->Connected);
}

// An archive copy made by the program of an archive copy lies inside that copy: the
// outer copy's Del names it in its question and deletes it with the outer copy, whole,
// by keys; nothing of either stays.
void TstService::nestedCopyGoesWithItsCopy()
{
    QDir(zr_dm->ArchiveDir()).removeRecursively();
    QDir().mkpath(zr_dm->ArchiveDir());
    for (const QString &f : QDir(zr_dm->BackupDir()).entryList(QDir::Files))
        QFile::remove(zr_dm->BackupDir() + "/" + f);
    ensureProgramFile();
    const QString outer = zr_dm->ArchiveDir() + "/outer";
    QString why;
    QVERIFY2(QDir().mkpath(outer) && Tz_Archive_bk::MakeCopy(outer, &why), qPrintable(why));
    // The copy's own program makes one in its own archive folder (a copy of the copy,
    // as its program would make it), with a backup of its own.
    const QString inner = outer + "/archive/inner";
    const QString staging = zr_dm->ArchiveDir() + "/staging";
    QVERIFY(CopyFolderTree(outer + "/", staging, false));
    QVERIFY(QDir().rename(staging, inner));
    QFile::remove(inner + "/.vertan-copy");
    writeFile(inner + "/backup/inner-backup.fdb", "backup of the copy's copy");
    QVERIFY(MarkArchiveCopy(inner));
    QVERIFY(IsArchiveCopy(inner));

    Tzr_dlgAnswers answers;
    testkit::resetSteps();
    QStringList listed;
    testkit::when<Tz_Archive_fm>([&](Tz_Archive_fm *fm) {
        for (int i = 0; i < fm->gList->count(); ++i)
            listed << fm->gList->item(i)->text();
        answers.Push(Tzr_dlg::mrYes);   // "Удалить архивную копию программы"
        testkit::key(fm->gList, Qt::Key_Delete);
        testkit::key(fm, Qt::Key_Escape);
    });
    (*FindMenuCommand(MenuTag::Service, ServiceTag::Archive))();
    QTRY_COMPARE(testkit::pendingSteps(), 0);
    QCOMPARE(testkit::failedSteps(), 0);
    QCOMPARE(listed, QStringList{"outer"});
    QCOMPARE(answers.Seen.size(), 1);
    QCOMPARE(answers.Seen[0].Text2, QString("Удалить архивную копию программы"));
    QCOMPARE(answers.Seen[0].Text3, "Вместе с ней будут удалены сделанные в ней архивные копии программы (1: "
                                    + QDir::toNativeSeparators("archive/inner") + ")");
    QVERIFY2(!QFileInfo::exists(outer), qPrintable(QDir(outer).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(",")));
}

void TstService::backupCreateReplaceAndBadNames()
{
    QDir().mkpath(zr_dm->BackupDir());
    const QString target = zr_dm->BackupDir() + "/b1.fdb";
    QFile::remove(target);
    // A backup is readable by whom the database is, no more (not by every account).
    QVERIFY(QFile::setPermissions(dbFile(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    {
        TPrms bag;
        bag.SetValue("btFocus", 1);
        Tz_Backup_bk bk;
        bk.Prms = &bag;
        bk.show();
        QCOMPARE(bk.bSave->text(), QString("Создать"));
        QVERIFY(bk.eBackName->text().startsWith("vertan" + QDate::currentDate().toString("yyyyMMdd")));
        QCOMPARE(bk.eBackName->text().size(), QString("vertan2019041510").size());
        bk.eBackName->setText("b1");
        Tzr_dlgAnswers answers;
        bk.BookSave();
        QCOMPARE(answers.Seen.size(), 1);
        QCOMPARE(answers.Seen[0].Text1, QString("Резервная копия данных создана"));
        QCOMPARE(answers.Seen[0].Text2, QString("b1.fdb"));
        QCOMPARE(bk.result(), int(Tzr_bk::mrOk));
    }
    QVERIFY(zr_dm->Connected && zr_dm->db.isAttached() && dm->qS_OFF.isActive());
    {
        // The backup is a whole database of this program with the same data.
        Database copy;
        copy.attach(target);
        QCOMPARE(zr_dm->CheckProgramAndVersion(copy), QString());
        QCOMPARE(copy.selectValue("select ORG from S_OFF").toString(), QString("ООО Ромашка"));
        copy.detach();
    }
    QCOMPARE(QDir(zr_dm->BackupDir()).entryList(QDir::Files | QDir::Hidden), QStringList({"b1.fdb"}));
    QCOMPARE(QFileInfo(target).permissions(), QFileInfo(dbFile()).permissions());

    // An existing name asks first; "Нет" keeps the old backup and the dialog.
    ageFile(target);
    const FileStamp oldBackup = stampOf(target);
    {
        Tz_Backup_bk bk;
        bk.show();
        bk.eBackName->setText("b1");
        Tzr_dlgAnswers answers;
        bk.BookSave();
        QCOMPARE(answers.Seen.size(), 1);
        QCOMPARE(answers.Seen[0].Text2, QString("Заменить резервную копию данных"));
        QCOMPARE(answers.Seen[0].FocusButton, quint8(1));
        QVERIFY(bk.isVisible());
        QVERIFY(stampOf(target) == oldBackup);
        // Names that would leave the backup folder are refused.
        for (const char *bad : {"../escape", "a/b", ".."}) {
            bk.eBackName->setText(bad);
            bk.BookSave();
            QVERIFY(bk.isVisible());
        }
        QCOMPARE(answers.Seen.size(), 4);
        QCOMPARE(answers.Seen[1].Text2, QString("Неправильно указано имя: в имени не может быть знака «/» — "
                                                "он разделяет каталоги"));
        QCOMPARE(answers.Seen[3].Text2, QString("Неправильно указано имя: «..» не может быть именем — так система "
                                                "обозначает каталоги"));
        QVERIFY(!QFile::exists(ProgramFile("escape.fdb")));
    }
    QFile::remove(target);
}

void TstService::refusedReplacementKeepsTheEarlierBackup_data()
{
    QTest::addColumn<QString>("cause");
    QTest::addColumn<QString>("reason");   // after "Резервная копия данных НЕ создана:"; {DB}, {B}: the files
    QTest::newRow("written during the copy")
        << "written" << "Во время копирования файл базы данных изменялся (к нему подключился другой пользователь): "
                        "копия не записана, повторите, когда с базой данных никто не работает; прежняя копия {B} "
                        "осталась как была";
    QTest::newRow("held by another process")
        << "held" << "База данных открыта другой копией программы или другой программой:\n{DB}\nЗакройте ее и повторите."
                     "\nЧтобы несколько пользователей работали с одной базой данных одновременно,"
                     "\nвыберите в «Сервис» → «Программа» клиент-серверный вариант (сервер Firebird).";
}

// "Заменить" Да over a backup whose new copy is refused: the earlier backup stays
// byte for byte and no part of the new one is left beside it. Refused are a database
// written while it was read (another program attached meanwhile; here its time of
// writing moves on) and one that another process holds with an embedded engine of
// its own (the program, which could not attach at its start, is not connected).
void TstService::refusedReplacementKeepsTheEarlierBackup()
{
    QFETCH(QString, cause);
    QFETCH(QString, reason);
    QDir().mkpath(zr_dm->BackupDir());
    const QString earlier = zr_dm->BackupDir() + "/b1.fdb";
    zr_dm->DetachForFileWork();
    makeBackupOf(dbFile(), earlier);
    zr_dm->ReattachDatabase();
    const QByteArray earlierBytes = readAll(earlier);
    reason.replace("{DB}", dbFile()).replace("{B}", earlier);

    QProcess holder;
    std::atomic<bool> writing{true};
    std::thread writer;
    const auto stopWriting = qScopeGuard([&] {
        writing = false;
        if (writer.joinable())
            writer.join();
    });
    if (cause == "held") {
        zr_dm->DisconnectDatabase();
        holder.start(HOLDDB_EXE, {dbFile()});
        QVERIFY(holder.waitForReadyRead(30000));
        QCOMPARE(holder.readAllStandardOutput().trimmed(), QByteArray("held"));
    } else {
        const QByteArray file = QFile::encodeName(dbFile());
        writer = std::thread([&writing, file] {
            while (writing)
                ::utimensat(AT_FDCWD, file.constData(), nullptr, 0);
        });
    }
    const qsizetype logged = MainLog().Lines().size();
    // The copy and the writer race: a copy the writer missed is made, and is tried again.
    QString said;
    for (int attempt = 0; attempt < 20 && said.isEmpty(); ++attempt) {
        Tz_Backup_bk bk;
        bk.show();
        testkit::activate(&bk);
        bk.eBackName->setFocus();
        bk.eBackName->selectAll();
        testkit::type(&bk, "b1");
        bk.bSave->setFocus();
        Tzr_dlgAnswers answers;
        answers.Push(Tzr_dlg::mrYes);   // "Заменить резервную копию данных"
        testkit::key(&bk, Qt::Key_Return);
        QCOMPARE(answers.Seen.value(0).Text2, QString("Заменить резервную копию данных"));
        if (answers.Seen.value(1).Text1 != "Резервная копия данных создана")
            said = answers.Seen.value(1).Text2;
        else
            writeFile(earlier, earlierBytes);
    }
    if (cause == "held") {
        // A restore over the held file is refused by the same cause.
        QCOMPARE(Tz_Backup_fm::RestoreFrom(earlier), "Восстановление невозможно: б" + reason.mid(1));
        holder.closeWriteChannel();
        QVERIFY(holder.waitForFinished(30000));
        QCOMPARE(holder.exitCode(), 0);
    }
    QCOMPARE(said, "Резервная копия данных НЕ создана:\n" + reason);
    // The log keeps the refusal as the user read it, never as an exception.
    const QStringList log = MainLog().Lines().mid(logged);
    QVERIFY2(!log.contains("Исключение: "), qPrintable(log.join('\n')));
    const qsizetype note = log.indexOf("Сообщение: ");
    QVERIFY2(note >= 0, qPrintable(log.join('\n')));
    QCOMPARE(log.mid(note + 1, said.count('\n') + 1).join('\n'), said);
    QCOMPARE(readAll(earlier), earlierBytes);
    QCOMPARE(QDir(zr_dm->BackupDir()).entryList(QDir::Files | QDir::Hidden), QStringList({"b1.fdb"}));
    QFile::remove(earlier);
}

void TstService::restoreRefused_data()
{
    QTest::addColumn<QString>("setupSql");   // applied to the backup; empty: not a database
    QTest::addColumn<QString>("message");
    QTest::newRow("another program") << "update S_OFF set PRG = 'other'" << "База данных другой программы";
    QTest::newRow("another version") << "update S_OFF set VER = date '2019-04-15'"
                                     << "база данных другой версии программы: копия версии 15.04.2019";
    QTest::newRow("no organisation row") << "delete from S_OFF" << "База данных другой программы";
    QTest::newRow("not a database") << QString() << "не является базой данных или поврежден";
}

void TstService::restoreRefused()
{
    QFETCH(QString, setupSql);
    QFETCH(QString, message);
    QDir().mkpath(zr_dm->BackupDir());
    const QString backup = zr_dm->BackupDir() + "/foreign.fdb";
    QFile::remove(backup);
    if (setupSql.isEmpty()) {
        writeFile(backup, QByteArray(8192, 'x'));
    } else {
        zr_dm->DetachForFileWork();
        QVERIFY(CopyFileTo(dbFile(), backup));
        zr_dm->ReattachDatabase();
        onFile(backup, "update S_OFF set ORG = 'Из чужой копии'");
        onFile(backup, setupSql);
        testkit::setDatabaseReadOnly(backup, true);   // as "Резерв" leaves a copy
    }

    ageFile(backup);
    const FileStamp before = stampOf(backup);

    Tz_Backup_fm fm(m_fm.get());
    fm.FillList();
    QList<QListWidgetItem *> items = fm.gList->findItems("foreign.fdb", Qt::MatchExactly);
    // Listed only while it is a backup of this program (another version is one).
    const bool ours = message.contains("версии");
    QCOMPARE(items.size(), ours ? 1 : 0);
    if (!ours)   // a row left from a list filled before the file changed
        items = {new QListWidgetItem("foreign.fdb", fm.gList)};
    fm.gList->setCurrentItem(items[0]);
    Tzr_dlgAnswers answers;
    answers.Push(Tzr_dlg::mrYes);
    fm.RestoreBackup();
    QCOMPARE(answers.Seen.size(), 2);
    QCOMPARE(answers.Seen[0].Text1, QString("Внимание!!!"));
    QCOMPARE(answers.Seen[0].FocusButton, quint8(1));
    QVERIFY2(answers.Seen[1].Text2.contains(message), qPrintable(answers.Seen[1].Text2));
    QCOMPARE(answers.Seen[1].Mode, quint8(1));
    QVERIFY(zr_dm->Connected && zr_dm->db.isAttached());
    QCOMPARE(orgName(), QString("ООО Ромашка"));
    QCOMPARE(zr_dm->CheckProgramAndVersion(zr_dm->db), QString());   // the database is unchanged
    QVERIFY(!QFile::exists(dbFile() + ".restore"));
    // The refusal names the backup and leaves it untouched.
    QVERIFY2(!answers.Seen[1].Text2.contains(".restore"), qPrintable(answers.Seen[1].Text2));
    QVERIFY(stampOf(backup) == before);
    QFile::remove(backup);
}

void TstService::restoreReplacesTheDatabase()
{
    QDir().mkpath(zr_dm->BackupDir());
    const QString backup = zr_dm->BackupDir() + "/before.fdb";
    QFile::remove(backup);
    QCOMPARE(Tz_Backup_bk::MakeBackup(backup), QString());
    ageFile(backup);
    const FileStamp before = stampOf(backup);
    zr_dm->db.execute("update S_OFF set ORG = 'Изменено после копии'");
    QCOMPARE(orgName(), QString("Изменено после копии"));
    m_fm->SetTitle(orgName());   // as the organisation card leaves it
    Tzr_dlgAnswers answers;
    QCOMPARE(Tz_Backup_fm::RestoreFrom(backup), QString());
    QVERIFY(zr_dm->Connected);
    QCOMPARE(m_fm->windowTitle(), TMain_fm::TitleBrand() + "ООО Ромашка");
    QCOMPARE(orgName(), QString("ООО Ромашка"));
    QVERIFY(stampOf(backup) == before);   // a restore never writes to the backup
    // Through the list: "Нет" restores nothing.
    zr_dm->db.execute("update S_OFF set ORG = 'Снова изменено'");
    Tz_Backup_fm fm(m_fm.get());
    fm.FillList();
    fm.gList->setCurrentItem(fm.gList->findItems("before.fdb", Qt::MatchExactly).value(0));
    fm.RestoreBackup();   // the queue is empty: "Нет" is focused
    QCOMPARE(orgName(), QString("Снова изменено"));
    answers.Push(Tzr_dlg::mrYes);
    fm.RestoreBackup();
    QCOMPARE(answers.Seen.last().Text1, QString("База данных восстановлена из резервной копии"));
    QCOMPARE(answers.Seen.last().Text2, QString("before.fdb"));
    QCOMPARE(orgName(), QString("ООО Ромашка"));
    QVERIFY(stampOf(backup) == before);
    // The restored database is a file of its own: working on it leaves the backup be.
    zr_dm->db.execute("update S_OFF set ORG = 'После восстановления'");
    QVERIFY(stampOf(backup) == before);
    QFile::remove(backup);
}

// The settings reach the database through a link, repointed to another organisation's
// database while the program works: "Резерв" → "Восстановить" by keys writes over
// neither file and says why; the program still works on its own.
void TstService::restoreThroughARepointedLinkRefused()
{
    QTemporaryDir outside;
    for (const char *org : {"own", "other"}) {
        QVERIFY(QDir().mkpath(outside.path() + "/" + org));
        QVERIFY(CopyFileTo(dbFile(), outside.path() + "/" + org + "/vertan.fdb"));
    }
    onFile(outside.path() + "/other/vertan.fdb", "update S_OFF set ORG = 'Другая организация'");
    const QString link = outside.path() + "/current";
    QVERIFY(QFile::link(outside.path() + "/own", link));
    writeIni();
    writeFile(ProgramFile("vertan.ini"), "[db]\r\nmode=fbembed\r\npath=" + QFile::encodeName(link) + "/vertan.fdb\r\n");
    const auto restore = qScopeGuard([this] {
        zr_dm->DisconnectDatabase();
        writeIni();
    });
    Tzr_dlgAnswers answers;
    QVERIFY(zr_dm->ConnectDatabase());
    QDir().mkpath(zr_dm->BackupDir());
    const QString backup = zr_dm->BackupDir() + "/linked.fdb";
    QFile::remove(backup);
    QCOMPARE(Tz_Backup_bk::MakeBackup(backup), QString());
    zr_dm->db.execute("update S_OFF set ORG = 'Изменено после копии'");
    // Repointed while the program runs.
    QVERIFY(QFile::remove(link));
    QVERIFY(QFile::link(outside.path() + "/other", link));
    const FileStamp other = stampOf(outside.path() + "/other/vertan.fdb");

    testkit::resetSteps();
    testkit::when<Tz_Backup_bk>([](Tz_Backup_bk *bk) { testkit::key(bk, Qt::Key_Escape); });
    testkit::when<Tz_Backup_fm>([&](Tz_Backup_fm *fm) {
        fm->gList->setCurrentItem(fm->gList->findItems("linked.fdb", Qt::MatchExactly).value(0));
        answers.Push(Tzr_dlg::mrYes);   // "Восстановить данные из резервной копии"
        testkit::key(fm->gList, Qt::Key_Backspace);
        testkit::key(fm, Qt::Key_Escape);
    });
    (*FindMenuCommand(MenuTag::Service, ServiceTag::Backup))();
    QTRY_COMPARE(testkit::pendingSteps(), 0);
    QCOMPARE(testkit::failedSteps(), 0);
    QCOMPARE(answers.Seen.size(), 2);
    QCOMPARE(answers.Seen[1].Text2, Tz_Backup_fm::OtherFileText(link + "/vertan.fdb"));
    QVERIFY(answers.Seen[1].Text2.startsWith("Восстановление невозможно: путь к базе данных " + link + "/vertan.fdb"));
    QVERIFY(stampOf(outside.path() + "/other/vertan.fdb") == other);
    QVERIFY(zr_dm->Connected);
    QCOMPARE(orgName(), QString("Изменено после копии"));
    QFile::remove(backup);
}

// A program that started without its database file is connected by a restore: its
// report menus open on the restored database and the title names its organisation.
void TstService::restoreConnectsAProgramWithoutItsDatabase()
{
    zr_dm->db.execute("update S_OFF set ORG = 'ООО Ромашка'");
    QDir().mkpath(zr_dm->BackupDir());
    const QString backup = zr_dm->BackupDir() + "/whole.fdb";
    QFile::remove(backup);
    QCOMPARE(Tz_Backup_bk::MakeBackup(backup), QString());
    QString onRegister;
    RegisterFamily({10, [](QWidget *owner) { return new QWidget(owner); },
                    [&](QWidget *) { onRegister = zr_dm->db.selectValue("select ORG from S_OFF").toString(); }});

    // The start, with the file gone.
    zr_dm->DisconnectDatabase();
    QVERIFY(QFile::rename(dbFile(), dbFile() + ".gone"));
    Tzr_dlgAnswers answers;
    QVERIFY(!zr_dm->ConnectDatabase());
    m_fm->EnableMenu(false);
    m_fm->SetTitle(QString());
    QCOMPARE(answers.Seen.size(), 1);

    QCOMPARE(Tz_Backup_fm::RestoreFrom(backup), QString());
    QCOMPARE(answers.Seen.size(), 1);
    QVERIFY(zr_dm->Connected);
    QVERIFY(m_fm->TopItem(0)->isEnabled());
    QVERIFY(m_fm->DropDownItem(7, 20)->isEnabled());
    QCOMPARE(m_fm->windowTitle(), TMain_fm::TitleBrand() + "ООО Ромашка");
    m_fm->TopItem(0)->trigger();
    QVERIFY(m_fm->ModuleWindow());
    QCOMPARE(onRegister, QString("ООО Ромашка"));
    m_fm->ReleaseChildren();
    UnregisterFamily(10);
    QFile::remove(dbFile() + ".gone");
    QFile::remove(backup);
}

// A server that does not answer (stopped): neither a backup nor a restore is made,
// and the message says so in Russian, naming the server.
void TstService::serverNotAnsweringSaysWhy_data()
{
    QTest::addColumn<bool>("restore");
    QTest::newRow("backup") << false;
    QTest::newRow("restore") << true;
}

void TstService::serverNotAnsweringSaysWhy()
{
    QFETCH(bool, restore);
    QDir().mkpath(zr_dm->BackupDir());
    const QString backup = zr_dm->BackupDir() + "/stopped.fdb";
    QFile::remove(backup);
    if (restore)
        QCOMPARE(Tz_Backup_bk::MakeBackup(backup), QString());
    QTcpServer closed;   // a port that nobody listens on once closed
    QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
    const QString port = QString::number(closed.serverPort());
    closed.close();
    zr_dm->DbMode = "fbclient";
    zr_dm->DbServer = "127.0.0.1";
    zr_dm->DbPort = port;
    Tzr_dlgAnswers answers;
    const QString error = restore ? Tz_Backup_fm::RestoreFrom(backup) : Tz_Backup_bk::MakeBackup(backup);
    const QString name = zr_dm->DatabaseName();
    zr_dm->ReadSettings();
    QCOMPARE(error, QString(restore ? "Восстановление невозможно: с" : "С")
                        + "ервер Firebird не ответил, работают ли с базой данных другие пользователи: "
                          "Недоступен сервер Firebird (" + name + ")");
    QCOMPARE(QFile::exists(backup), restore);
    QVERIFY(zr_dm->Connected && zr_dm->db.isAttached());
    QFile::remove(backup);
}

void TstService::databaseFaultsSaidByTheirCause_data()
{
    // {F}: the database file of the start, or the backup chosen for a restore.
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("atStart");     // empty: the program connects
    QTest::addColumn<QString>("atRestore");   // empty: the backup is restored
    const QString damaged = "Файл {F} не является базой данных или поврежден";
    QTest::newRow("cut to its first 64 KB") << "cut" << damaged << damaged;
    QTest::newRow("an empty file") << "empty" << damaged << damaged;
    QTest::newRow("a line of text") << "text" << damaged << damaged;
    QTest::newRow("pages overwritten") << "pages" << damaged << damaged;
    QTest::newRow("header bytes damaged") << "header" << damaged << damaged;
    const QString version = "База данных {F} записана другой версией Firebird (версия структуры 13.0, "
                            "программа работает с версией 12.2)";
    QTest::newRow("made by a later engine") << "version" << version << version;
    QTest::newRow("no right to read")
        << "unreadable" << "Файл базы данных {F} не открывается: нет права чтения"
        << "Не удалось скопировать {F}: нет права чтения";
    // The restored copy takes the rights of the database it replaces.
    QTest::newRow("no right to write")
        << "unwritable" << "Файл базы данных {F} не открывается для записи: нет права записи" << QString();
    // The backup's own mark: the database met so at the start, and the restored one,
    // have it cleared and take changes; the start says it once.
    QTest::newRow("set read-only") << "readonly" << QString() << QString();
}

// Each fault made as a real file: the start names the file and the cause, and the
// same backup chosen in the backup list (Backspace, "Да") is refused in the same
// words, naming the backup, with the working database left as it was.
void TstService::databaseFaultsSaidByTheirCause()
{
    QFETCH(QString, fault);
    QFETCH(QString, atStart);
    QFETCH(QString, atRestore);
    testkit::resetSteps();

    // The start.
    const QString file = ProgramFile("data/fault.fdb");
    zr_dm->DisconnectDatabase();
    makeFault(fault, dbFile(), file);
    writeIni();
    writeFile(ProgramFile("vertan.ini"), "[db]\r\nmode=fbembed\r\npath=\\data\\fault.fdb\r\n");
    zr_dm->ReadSettings();
    {
        std::unique_ptr<testkit::Unreadable> unreadable;
        if (fault == "unreadable") {
            unreadable = std::make_unique<testkit::Unreadable>(file);
            if (!unreadable->denied())
                QSKIP("this account reads a file of mode 000 and cannot give up that right");
            if (!unreadable->foreignLockFile().isEmpty())
                QSKIP(qPrintable("the lock folder holds another account's file " + unreadable->foreignLockFile()
                                 + ", which root reaches only with the rights taken away here"));
        }
        Tzr_dlgAnswers answers;
        const bool connected = zr_dm->ConnectDatabase();
        QCOMPARE(connected, atStart.isEmpty());
        QCOMPARE(answers.Seen.size(), atStart.isEmpty() && fault != "readonly" ? 0 : 1);
        if (fault == "readonly") {
            QCOMPARE(answers.Seen[0].Text1, QString("База данных переведена в обычный режим"));
            QVERIFY2(answers.Seen[0].Text2.contains(file), qPrintable(answers.Seen[0].Text2));
            zr_dm->db.execute("update S_OFF set ORG = 'Записано'");
            QCOMPARE(orgName(), QString("Записано"));
        }
        if (!atStart.isEmpty()) {
            QCOMPARE(answers.Seen[0].Text2, QString(atStart).replace("{F}", file));
            QCOMPARE(answers.Seen[0].Mode, quint8(1));
        }
    }
    zr_dm->DisconnectDatabase();
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    QFile::remove(file);

    // The restore of such a backup.
    writeIni();
    {
        Tzr_dlgAnswers answers;
        QVERIFY(zr_dm->ConnectDatabase());
    }
    QDir().mkpath(zr_dm->BackupDir());
    const QString backup = zr_dm->BackupDir() + "/fault.fdb";
    zr_dm->DetachForFileWork();
    {
        // The fault made on a copy "Резерв" made, which carries the backup's mark.
        const QString marked = zr_dm->BackupDir() + "/marked.tmp";
        makeBackupOf(dbFile(), marked);
        makeFault(fault, marked, backup);
        QFile::remove(marked);
    }
    zr_dm->ReattachDatabase();
    zr_dm->db.execute("update S_OFF set ORG = 'После копии'");
    std::unique_ptr<testkit::Unreadable> unreadable;
    if (fault == "unreadable")
        unreadable = std::make_unique<testkit::Unreadable>(backup);
    Tzr_dlgAnswers answers;
    answers.Push(Tzr_dlg::mrYes);   // "Восстановить данные из резервной копии"
    // "Резерв" offers a new backup first; Esc goes on to the list.
    testkit::when<Tz_Backup_bk>([](Tz_Backup_bk *bk) { testkit::key(bk, Qt::Key_Escape); });
    const bool listed = atRestore.isEmpty() || fault == "readonly";   // still a backup of this program
    testkit::when<Tz_Backup_fm>([listed](Tz_Backup_fm *fm) {
        QList<QListWidgetItem *> items = fm->gList->findItems("fault.fdb", Qt::MatchExactly);
        QCOMPARE(items.size(), listed ? 1 : 0);
        if (!listed)   // a row left from a list filled before the file was damaged
            items = {new QListWidgetItem("fault.fdb", fm->gList)};
        fm->gList->setCurrentItem(items[0]);
        fm->gList->setFocus();
        testkit::key(fm->gList, Qt::Key_Backspace);
        testkit::key(fm->gList, Qt::Key_Escape);
    });
    m_fm->DropDownItem(8, 10)->trigger();
    unreadable.reset();
    QCOMPARE(testkit::failedSteps(), 0);
    QCOMPARE(testkit::pendingSteps(), 0);
    QCOMPARE(answers.Seen.size(), 2);
    if (atRestore.isEmpty()) {
        QCOMPARE(answers.Seen[1].Text1, QString("База данных восстановлена из резервной копии"));
        QCOMPARE(orgName(), QString("ООО Ромашка"));
    } else {
        QCOMPARE(answers.Seen[1].Text2, QString(atRestore).replace("{F}", backup));
        QCOMPARE(answers.Seen[1].Mode, quint8(1));
        QCOMPARE(orgName(), QString("После копии"));   // the database is unchanged
    }
    QVERIFY(zr_dm->Connected && zr_dm->db.isAttached());
    zr_dm->db.execute("update S_OFF set ORG = 'ООО Ромашка'");
    QFile::setPermissions(backup, QFile::ReadOwner | QFile::WriteOwner);
    QFile::remove(backup);
}

void TstService::backupDelete()
{
    QDir().mkpath(zr_dm->BackupDir());
    for (const QString &f : QDir(zr_dm->BackupDir()).entryList(QDir::Files))
        QFile::remove(zr_dm->BackupDir() + "/" + f);
    makeBackupOf(dbFile(), zr_dm->BackupDir() + "/a.fdb");
    makeBackupOf(dbFile(), zr_dm->BackupDir() + "/b.fdb");
    writeFile(zr_dm->BackupDir() + "/notes.txt", "not a backup");
    writeFile(zr_dm->BackupDir() + "/c.fdb", "not a database");
    Tz_Backup_fm fm(m_fm.get());
    fm.FillList();
    QStringList listed;
    for (int i = 0; i < fm.gList->count(); ++i)
        listed << fm.gList->item(i)->text();
    QCOMPARE(listed, QStringList({"a.fdb", "b.fdb"}));
    fm.gList->setCurrentRow(1);
    Tzr_dlgAnswers answers;
    fm.DeleteBackup();   // "Нет"
    QVERIFY(QFile::exists(zr_dm->BackupDir() + "/b.fdb"));
    answers.Push(Tzr_dlg::mrYes);
    fm.DeleteBackup();
    QVERIFY(!QFile::exists(zr_dm->BackupDir() + "/b.fdb"));
    QCOMPARE(fm.gList->count(), 1);
    QCOMPARE(answers.Seen[1].Text2, QString("Удалить резервную копию данных"));
    QFile::remove(zr_dm->BackupDir() + "/a.fdb");
    QFile::remove(zr_dm->BackupDir() + "/c.fdb");
    QFile::remove(zr_dm->BackupDir() + "/notes.txt");
}

void TstService::backupFromTheMenu_data()
{
    QTest::addColumn<bool>("enter");
    QTest::addColumn<bool>("fails");
    QTest::newRow("Enter makes a backup and closes the list") << true << false;
    QTest::newRow("Esc leaves the list open") << false << false;
    QTest::newRow("a failed backup leaves the list open") << true << true;
}

void TstService::backupFromTheMenu()
{
    QFETCH(bool, enter);
    QFETCH(bool, fails);
    if (fails) {   // no database file to copy
        writeFile(ProgramFile("vertan.ini"), "[db]\r\nmode=fbembed\r\npath=\\data\\none.fdb\r\n");
        zr_dm->ReadSettings();
    }
    QDir().mkpath(zr_dm->BackupDir());
    for (const QString &f : QDir(zr_dm->BackupDir()).entryList(QDir::Files))
        QFile::remove(zr_dm->BackupDir() + "/" + f);
    Tzr_dlgAnswers answers;   // the message boxes; the windows are real
    QString focused;
    bool listOpenAfterDialog = false;
    auto *timer = new QTimer(this);
    timer->setInterval(10);
    int step = 0;
    connect(timer, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (step == 0 && qobject_cast<Tz_Backup_bk *>(modal) && QApplication::activeWindow() == modal) {
            step = 1;
            if (auto *b = qobject_cast<QPushButton *>(QApplication::focusWidget()))
                focused = b->text();
            QTest::keyClick(QApplication::focusWidget(), enter ? Qt::Key_Return : Qt::Key_Escape);
        } else if (step == 1 && qobject_cast<Tz_Backup_fm *>(modal)) {
            step = 2;
            QTimer::singleShot(300, [&, modal] {
                // Still there after its own Esc would have arrived?
                if (QApplication::activeModalWidget() == modal) {
                    listOpenAfterDialog = true;
                    QTest::keyClick(modal, Qt::Key_Escape);
                }
            });
        }
    });
    timer->start();
    m_fm->DropDownItem(8, 10)->trigger();
    timer->stop();
    delete timer;
    QCOMPARE(focused, QString("Создать"));
    const QStringList files = QDir(zr_dm->BackupDir()).entryList(QDir::Files);
    if (fails) {
        writeIni();
        QVERIFY(files.isEmpty());
        QVERIFY2(answers.Seen.value(0).Text2.contains("НЕ создана"), qPrintable(answers.Seen.value(0).Text2));
        QVERIFY(listOpenAfterDialog);
    } else if (enter) {
        QCOMPARE(files.size(), 1);
        QVERIFY(files[0].startsWith("vertan" + QDate::currentDate().toString("yyyyMMdd")));
        QCOMPARE(answers.Seen.value(0).Text1, QString("Резервная копия данных создана"));
        QVERIFY(!listOpenAfterDialog);
    } else {
        QVERIFY(files.isEmpty());
        QVERIFY(listOpenAfterDialog);
    }
    QVERIFY(zr_dm->Connected);
}

// Every window of "Сервис" opens with a control that has the keyboard and shows it:
// the state the style draws a control from says the focus is there and came by the
// keyboard (else the style draws no focus frame, and Return acts on a button nobody
// sees chosen). Esc closes each window in turn.
void TstService::focusedControlShowsIt_data()
{
    QTest::addColumn<int>("tag");
    QTest::addColumn<QStringList>("windows");
    QDir().mkpath(zr_dm->BackupDir());
    QDir().mkpath(zr_dm->ArchiveDir());
    QTest::newRow("Резерв") << 10 << QStringList{"Tz_Backup_bk", "Tz_Backup_fm"};
    QTest::newRow("Архивы") << 20 << QStringList{"Tz_Archive_fm"};
    QTest::newRow("Программа") << 30 << QStringList{"Tz_Progr_bk"};
}

void TstService::focusedControlShowsIt()
{
    QFETCH(int, tag);
    QFETCH(QStringList, windows);
    testkit::resetSteps();
    Tzr_dlgAnswers answers;
    QStringList shown;
    for (const QString &name : windows)
        testkit::whenModal([name](QWidget *w) { return w->inherits(qPrintable(name)); }, [&shown, name](QWidget *w) {
            QWidget *focused = QApplication::focusWidget();
            QVERIFY2(focused && focused->window() == w && focused->isVisible(), qPrintable(name));
            QStyleOption option;
            option.initFrom(focused);
            QVERIFY2(option.state & QStyle::State_HasFocus, qPrintable(name));
            QVERIFY2(option.state & QStyle::State_KeyboardFocusChange, qPrintable(name + " draws no focus frame"));
            shown << name;
            testkit::key(w, Qt::Key_Escape);
        });
    m_fm->DropDownItem(8, tag)->trigger();
    QCOMPARE(testkit::failedSteps(), 0);
    QCOMPARE(testkit::pendingSteps(), 0);
    QCOMPARE(shown, windows);
}

void TstService::archiveCopy()
{
    // A runnable program file and the folders a copy carries.
    writeFile(ProgramFile("vertan"), "#!/bin/sh\npwd > started.txt\n");
    QFile::setPermissions(ProgramFile("vertan"), QFile::permissions(ProgramFile("vertan")) | QFile::ExeOwner);
    QDir().mkpath(ProgramFile("reports/sub"));
    writeFile(ProgramFile("reports/p_a16szvm.xml"), "template");
    writeFile(ProgramFile("reports/sub/deep.xml"), "deep");
    QDir().mkpath(zr_dm->BackupDir());
    makeBackupOf(dbFile(), zr_dm->BackupDir() + "/keep1.fdb");
    const QByteArray backupOne = readAll(zr_dm->BackupDir() + "/keep1.fdb");
    writeFile(zr_dm->BackupDir() + "/notes.fdb", "not a backup");
    QDir().mkpath(zr_dm->ArchiveDir());
    const QString target = zr_dm->ArchiveDir() + "/copy1";
    DeleteFolder(target);
    // Settings that may hold a server's password, kept from every other account: so
    // are the copy's; a template every account could read is not in the copy.
    const QString settings = zr_dm->SettingsFilePath();
    const bool hadSettings = QFile::exists(settings);
    const QFile::Permissions settingsRights = QFile::permissions(settings);
    if (!hadSettings)
        writeFile(settings, "[db]\r\nmode=fbembed\r\n");
    QVERIFY(QFile::setPermissions(settings, QFile::ReadOwner | QFile::WriteOwner));
    QVERIFY(QFile::setPermissions(ProgramFile("reports/sub/deep.xml"),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    const auto restoreSettings = qScopeGuard([&] {
        if (hadSettings)
            QFile::setPermissions(settings, settingsRights);
        else
            QFile::remove(settings);
    });

    Tz_Archive_bk bk;
    bk.show();
    QVERIFY(bk.eArchDir->text().startsWith("vertan_" + QDate::currentDate().toString("yyyyMMdd")));
    bk.eArchDir->setText("copy1");
    Tzr_dlgAnswers answers;
    bk.BookSave();
    QCOMPARE(answers.Seen.size(), 1);
    QCOMPARE(answers.Seen[0].Text1, QString("Архивная копия программы создана"));
    QCOMPARE(bk.result(), int(Tzr_bk::mrOk));
    QVERIFY(zr_dm->Connected && dm->qS_OFF.isActive());

    QVERIFY(QFileInfo(target + "/data/vertan.fdb").isFile());
    QCOMPARE(QFileInfo(target + "/data/vertan.fdb").permissions(), QFileInfo(dbFile()).permissions());
    QVERIFY(QFileInfo(target + "/vertan").isExecutable());
    QCOMPARE(readAll(target + "/reports/sub/deep.xml"), QByteArray("deep"));
    // The rights on the file (Qt's "user" ones are this account's view of them).
    const auto rights = [](const QString &file) {
        return QFile::permissions(file) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
    };
    QCOMPARE(rights(target + "/reports/sub/deep.xml"), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    QCOMPARE(rights(target + "/vertan.ini"), QFile::ReadOwner | QFile::WriteOwner);
    for (const char *sub : {"archive", "backup", "buffer", "e-otch"})
        QVERIFY(QFileInfo(target + "/" + sub).isDir());
    // The backups moved into the copy.
    QCOMPARE(readAll(target + "/backup/keep1.fdb"), backupOne);
    QVERIFY(!QFile::exists(zr_dm->BackupDir() + "/keep1.fdb"));
    // A file that is no backup stays where it was.
    QCOMPARE(readAll(zr_dm->BackupDir() + "/notes.fdb"), QByteArray("not a backup"));
    QFile::remove(zr_dm->BackupDir() + "/notes.fdb");
    // The copy's settings keep everything inside its own folder.
    TZRIniFile ini(target + "/vertan.ini");
    QCOMPARE(ini.ReadString("db", "path"), QString("\\data\\vertan.fdb"));
    QCOMPARE(ini.ReadString("db", "mode"), QString("fbembed"));
    QCOMPARE(ini.ReadString("backup", "dir"), QString("\\backup"));
    QCOMPARE(ini.ReadString("archive", "name"), QString("yyyymmdd"));
    QCOMPARE(ini.ReadString("e-otch", "dir"), QString("\\e-otch"));
    // The copied database is this program's.
    Database copy;
    copy.attach(target + "/data/vertan.fdb");
    QCOMPARE(zr_dm->CheckProgramAndVersion(copy), QString());
    copy.detach();
    QVERIFY(DeleteFolder(target));
}

// A failed archive copy says it in one box with its cause, as a failed backup does,
// and leaves no part of the copy, not even while the box is open.
void TstService::archiveFailureSaysWhyInOneBox()
{
    writeFile(ProgramFile("vertan.ini"), "[db]\r\nmode=fbembed\r\npath=\\data\\none.fdb\r\n");
    zr_dm->ReadSettings();
    const auto restore = qScopeGuard([this] { writeIni(); });
    QDir().mkpath(zr_dm->ArchiveDir());
    const QString target = zr_dm->ArchiveDir() + "/failed1";
    DeleteFolder(target);
    Tz_Archive_bk bk;
    bk.show();
    testkit::activate(&bk);
    bk.eArchDir->setFocus(Qt::TabFocusReason);
    bk.eArchDir->selectAll();
    testkit::typeText(bk.eArchDir, "failed1");
    Tzr_dlgAnswers answers;
    // Nothing of the copy stands while its message is read.
    QStringList said;
    bool stoodWhileSaid = false;
    Tzr_dlg::SetInterceptor([&](Tzr_dlg &d) {
        said << d.Text2;
        stoodWhileSaid = stoodWhileSaid || QFileInfo::exists(target);
        return int(Tzr_dlg::mrOk);
    });
    const qsizetype logged = MainLog().Lines().size();
    testkit::key(&bk, Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(said.size(), 1);
    QCOMPARE(said[0], "Архивная копия программы НЕ создана:\nНет файла базы данных " + ProgramFile("data/none.fdb"));
    QVERIFY(!stoodWhileSaid);
    QVERIFY(!QFileInfo::exists(target));
    // A refused copy is logged as what the user read, never as an exception.
    const QStringList log = MainLog().Lines().mid(logged);
    QVERIFY2(!log.contains("Исключение: "), qPrintable(log.join('\n')));
    QVERIFY2(log.contains("Сообщение: "), qPrintable(log.join('\n')));
}

// An archive copy on a disk with room for the program and its database, not for the
// backups that move into it: not called made, its cause said, no part of it left,
// and every backup still in the backup folder byte for byte.
void TstService::archiveCopyWithRoomForTheProgramOnly()
{
    if (::geteuid() != 0)
        QSKIP("a small file system is mounted by the administrator only");
    testkit::resetSteps();
    writeFile(ProgramFile("vertan"), "#!/bin/sh\n");
    QVERIFY(QFile::setPermissions(ProgramFile("vertan"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QString archive = zr_dm->ArchiveDir();
    QDir(archive).removeRecursively();
    const qint64 database = QFileInfo(dbFile()).size();
    testkit::SmallDisk disk(archive, database * 2);
    QVERIFY(disk.mounted());
    QVERIFY(disk.Fill(database + 256 * 1024));
    QDir(zr_dm->BackupDir()).removeRecursively();
    QDir().mkpath(zr_dm->BackupDir());
    for (const char *name : {"first.fdb", "second.fdb"})
        QCOMPARE(Tz_Backup_bk::MakeBackup(zr_dm->BackupDir() + "/" + name), QString());
    const auto backups = testkit::treeDigest(zr_dm->BackupDir());
    QCOMPARE(backups.size(), 2);
    const auto archiveBefore = testkit::treeDigest(archive);

    Tzr_dlgAnswers answers;
    QStringList said;
    testkit::when<Tz_Archive_fm>([](Tz_Archive_fm *fm) { testkit::key(fm, Qt::Key_Insert); });
    testkit::when<Tz_Archive_bk>([](Tz_Archive_bk *bk) {
        bk->eArchDir->setFocus(Qt::TabFocusReason);
        bk->eArchDir->selectAll();
        testkit::typeText(bk->eArchDir, "copy1");
        testkit::key(bk, Qt::Key_Return, Qt::ControlModifier);
    });
    testkit::when<Tz_Archive_fm>([](Tz_Archive_fm *fm) { testkit::key(fm, Qt::Key_Escape); });
    m_fm->DropDownItem(8, 20)->trigger();
    for (const auto &a : answers.Seen)
        said << a.Text1 + "|" + a.Text2;
    QCOMPARE(said.size(), 1);
    QVERIFY2(said[0].startsWith("|Архивная копия программы НЕ создана:"), qPrintable(said.join('\n')));
    QVERIFY2(said[0].contains("на диске нет места"), qPrintable(said[0]));
    QCOMPARE(testkit::treeDigest(archive), archiveBefore);
    QCOMPARE(QDir(archive).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
    QCOMPARE(testkit::treeDigest(zr_dm->BackupDir()), backups);
    QVERIFY(zr_dm->Connected);
    for (const char *name : {"first.fdb", "second.fdb"})
        QFile::remove(zr_dm->BackupDir() + "/" + name);
    QCOMPARE(testkit::failedSteps(), 0);
    QCOMPARE(testkit::pendingSteps(), 0);
}

// A backup folder that can only be read: "Резерв" lists its backups and restores one
// by keys; "Создать" is refused at once with its cause and greyed (Ins opens nothing,
// even after the restore), Del is refused with its cause, and the backups stay.
// A backup is looked at in a copy of its own in the temp folder. With TMPDIR in another
// account's folder none can be made there: Резерв says so at once, naming TMPDIR and the
// way on, lists nothing it could not look at, and a name such a backup holds is refused
// for that cause (not as "not its database"); no file changes, nothing goes into that
// folder.
void TstService::uncheckedBackupsSayTheTempFolder()
{
    if (::geteuid() != 0)
        QSKIP("another account's folder is made by root only");
    testkit::resetSteps();
    QDir(zr_dm->BackupDir()).removeRecursively();
    QDir().mkpath(zr_dm->BackupDir());
    QCOMPARE(Tz_Backup_bk::MakeBackup(zr_dm->BackupDir() + "/kept.fdb"), QString());
    const auto backups = testkit::treeDigest(zr_dm->BackupDir());
    QTemporaryDir base;
    const QString theirs = base.filePath("theirs");
    QVERIFY(QDir().mkdir(theirs));
    QVERIFY(::chown(QFile::encodeName(theirs).constData(), 65534, 65534) == 0);
    const QByteArray saved = qgetenv("TMPDIR");
    const auto restore = qScopeGuard([&] { qputenv("TMPDIR", saved); });
    qputenv("TMPDIR", QFile::encodeName(theirs));

    Tzr_dlgAnswers answers;
    int listed = -1;
    testkit::when<Tz_Backup_bk>([&](Tz_Backup_bk *bk) {
        bk->eBackName->setText("kept");
        QPointer<Tz_Backup_bk> dialog(bk);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);   // «Создать»
        if (dialog && dialog->isVisible())
            testkit::key(dialog, Qt::Key_Escape);
    });
    testkit::when<Tz_Backup_fm>([&](Tz_Backup_fm *fm) {
        listed = fm->gList->count();
        testkit::key(fm, Qt::Key_Escape);
    });
    m_fm->DropDownItem(8, 10)->trigger();
    QCOMPARE(testkit::failedSteps(), 0);
    QCOMPARE(testkit::pendingSteps(), 0);
    QCOMPARE(listed, 0);
    QStringList said;
    for (const auto &a : answers.Seen)
        said << a.Text1 + a.Text2;
    QCOMPARE(said.size(), 2);
    const QString way = "\nУкажите в переменной окружения TMPDIR каталог, в который может записывать только эта "
                        "учетная запись, и запустите программу снова.";
    QVERIFY2(said[0].startsWith("Резервные копии каталога " + zr_dm->BackupDir() + " не показаны") && said[0].contains(theirs)
                 && said[0].endsWith(way),
             qPrintable(said[0]));
    QVERIFY2(said[1].startsWith("Резервная копия данных НЕ создана:\nНе удалось проверить, что " + zr_dm->BackupDir()
                                + "/kept.fdb — резервная копия")
                 && said[1].contains(theirs) && said[1].contains("Файл не заменен") && said[1].endsWith(way),
             qPrintable(said[1]));
    QCOMPARE(testkit::treeDigest(zr_dm->BackupDir()), backups);
    QCOMPARE(QDir(theirs).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    QVERIFY(zr_dm->Connected);
}

void TstService::readOnlyBackupFolderListsAndRestores()
{
    if (::geteuid() != 0)
        QSKIP("a read-only mount is made by the administrator only");
    testkit::resetSteps();
    QDir(zr_dm->BackupDir()).removeRecursively();
    QDir().mkpath(zr_dm->BackupDir());
    QCOMPARE(Tz_Backup_bk::MakeBackup(zr_dm->BackupDir() + "/kept.fdb"), QString());
    const auto backups = testkit::treeDigest(zr_dm->BackupDir());
    zr_dm->db.execute("update S_OFF set ORG = 'Изменено после копии'");
    testkit::ReadOnlyMount ro(zr_dm->BackupDir());
    QVERIFY(ro.readOnly());

    Tzr_dlgAnswers answers;
    QStringList listed;
    bool greyed = false, greyedAfterRestore = false;
    // The list offers no backup dialog (one left open without a step fails the test):
    // "Создать" is refused at once with its cause.
    testkit::when<Tz_Backup_fm>([&](Tz_Backup_fm *fm) {
        QTRY_COMPARE(answers.Seen.size(), 1);
        for (int i = 0; i < fm->gList->count(); ++i)
            listed << fm->gList->item(i)->text();
        greyed = !fm->aIns->isEnabled() && !fm->lIns->isEnabled();
        testkit::key(fm->gList, Qt::Key_Insert);
        answers.Push(Tzr_dlg::mrYes);   // "Восстановить данные из резервной копии"
        testkit::key(fm->gList, Qt::Key_Backspace);
        greyedAfterRestore = !fm->aIns->isEnabled() && !fm->lIns->isEnabled();
        testkit::key(fm->gList, Qt::Key_Insert);
        // Del is refused before any question: "Да" could not be kept.
        testkit::key(fm->gList, Qt::Key_Delete);
        testkit::key(fm, Qt::Key_Escape);
    });
    m_fm->DropDownItem(8, 10)->trigger();
    QCOMPARE(listed, QStringList{"kept.fdb"});
    QVERIFY(greyed);
    QVERIFY(greyedAfterRestore);
    QStringList said;
    for (const auto &a : answers.Seen)
        said << a.Text1 + "|" + a.Text2 + "|" + a.Text3;
    QCOMPARE(said.size(), 4);
    QCOMPARE(said[0], "|Резервная копия данных НЕ создана:\nВ каталог резервных копий " + zr_dm->BackupDir()
                          + " нельзя записать файл: диск открыт только для чтения|");
    QVERIFY2(said[2].startsWith("База данных восстановлена из резервной копии|kept.fdb"), qPrintable(said[2]));
    QCOMPARE(said[3], "|Не удалось удалить резервную копию данных " + zr_dm->BackupDir()
                          + "/kept.fdb: диск открыт только для чтения|");
    dm->qS_OFF.close();
    dm->qS_OFF.open();
    QCOMPARE(dm->qS_OFF.fieldByName("ORG")->asString(), QString("ООО Ромашка"));
    // The dialog itself, opened over the folder by another way: a name taken by a
    // backup is refused with the cause, never offered for replacing first.
    {
        Tz_Backup_bk bk;
        bk.show();
        bk.eBackName->setText("kept");
        Tzr_dlgAnswers refusal;
        bk.BookSave();
        QCOMPARE(refusal.Seen.size(), 1);
        QVERIFY2(refusal.Seen[0].Text2.contains("диск открыт только для чтения"), qPrintable(refusal.Seen[0].Text2));
    }
    QCOMPARE(testkit::treeDigest(zr_dm->BackupDir()), backups);
    QCOMPARE(testkit::failedSteps(), 0);
    QCOMPARE(testkit::pendingSteps(), 0);
}

// An archive folder that can only be read: "Архивы" lists its copy and opens it by
// Enter; "Создать" is refused with its cause.
void TstService::readOnlyArchiveFolderListsAndOpens()
{
    if (::geteuid() != 0)
        QSKIP("a read-only mount is made by the administrator only");
    testkit::resetSteps();
    QDir(zr_dm->ArchiveDir()).removeRecursively();
    QTemporaryDir outside;
    const QString started = outside.path() + "/started.txt";
    writeFile(ProgramFile("vertan"), "#!/bin/sh\npwd > '" + QFile::encodeName(started) + "'\n");
    QVERIFY(QFile::setPermissions(ProgramFile("vertan"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QDir().mkpath(zr_dm->ArchiveDir());
    const QString copy = zr_dm->ArchiveDir() + "/copy2";
    DeleteFolder(copy);
    QString why;
    QVERIFY2(QDir().mkpath(copy) && Tz_Archive_bk::MakeCopy(copy, &why), qPrintable(why));
    for (const QString &f : QDir(zr_dm->BackupDir()).entryList(QDir::Files))
        QFile::remove(zr_dm->BackupDir() + "/" + f);
    const auto before = testkit::treeDigest(zr_dm->ArchiveDir());
    testkit::ReadOnlyMount ro(zr_dm->ArchiveDir());
    QVERIFY(ro.readOnly());

    Tzr_dlgAnswers answers;
    QStringList listed;
    testkit::when<Tz_Archive_fm>([&](Tz_Archive_fm *fm) {
        for (int i = 0; i < fm->gList->count(); ++i)
            listed << fm->gList->item(i)->text();
        answers.Push(Tzr_dlg::mrYes);   // "Открыть архивную копию программы"
        testkit::key(fm->gList, Qt::Key_Return);
        testkit::key(fm, Qt::Key_Insert);
    });
    testkit::when<Tz_Archive_bk>([](Tz_Archive_bk *bk) {
        bk->eArchDir->setFocus(Qt::TabFocusReason);
        bk->eArchDir->selectAll();
        testkit::typeText(bk->eArchDir, "copy3");
        testkit::key(bk, Qt::Key_Return, Qt::ControlModifier);
        // Refused, the dialog stays for another name; Esc leaves it.
        QVERIFY(bk->isVisible());
        testkit::key(bk, Qt::Key_Escape);
    });
    testkit::when<Tz_Archive_fm>([](Tz_Archive_fm *fm) { testkit::key(fm, Qt::Key_Escape); });
    m_fm->DropDownItem(8, 20)->trigger();
    QCOMPARE(listed, QStringList{"copy2"});
    QTRY_VERIFY(QFile::exists(started));
    QTRY_COMPARE(readAll(started).trimmed(), QFileInfo(copy).canonicalFilePath().toUtf8());
    QStringList said;
    for (const auto &a : answers.Seen)
        said << a.Text1 + "|" + a.Text2;
    QCOMPARE(said.size(), 2);
    QCOMPARE(said[0], QString("|Открыть архивную копию программы"));
    QVERIFY2(said[1].startsWith("|Архивная копия программы НЕ создана:") && said[1].contains("только для чтения"),
             qPrintable(said[1]));
    // The copy's database there cannot be written: its program says the true cause.
    QString refused;
    try {
        Database copyDb;
        copyDb.attach(copy + "/data/vertan.fdb");
        copyDb.execute("update S_OFF set ORG = ORG");
    } catch (const std::exception &e) {
        refused = zr_dm->DbErrorText(e);
    }
    QCOMPARE(refused, "Файл базы данных " + copy + "/data/vertan.fdb не открывается для записи: "
                      "диск открыт только для чтения");
    QCOMPARE(testkit::treeDigest(zr_dm->ArchiveDir()), before);
    QCOMPARE(testkit::failedSteps(), 0);
    QCOMPARE(testkit::pendingSteps(), 0);
}

void TstService::archiveDuplicateRefused()
{
    QDir().mkpath(zr_dm->ArchiveDir() + "/dup");
    writeFile(zr_dm->ArchiveDir() + "/dup/marker", "mine");
    QDir().mkpath(zr_dm->BackupDir());
    writeFile(zr_dm->BackupDir() + "/stay.fdb", "stay");
    Tz_Archive_bk bk;
    bk.show();
    bk.eArchDir->setText("dup");
    Tzr_dlgAnswers answers;
    bk.BookSave();
    QCOMPARE(answers.Seen.size(), 1);
    // What stands under the name is said, and what to do.
    const QString dup = QDir::toNativeSeparators(zr_dm->ArchiveDir() + "/dup");
    QCOMPARE(answers.Seen[0].Text2, "Повтор: на месте архивной копии " + dup + " стоит каталог с файлами: marker. "
                                    "Укажите другое имя или перенесите нужные файлы и удалите каталог " + dup);
    QVERIFY(bk.isVisible());
    QCOMPARE(QDir(zr_dm->ArchiveDir() + "/dup").entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList({"marker"}));
    QVERIFY(QFile::exists(zr_dm->BackupDir() + "/stay.fdb"));
    bk.eArchDir->setText("../outside");
    bk.BookSave();
    QCOMPARE(answers.Seen.size(), 2);
    QVERIFY(!QFileInfo::exists(ProgramDir() + "/outside"));
    QFile::remove(zr_dm->BackupDir() + "/stay.fdb");
}

void TstService::archiveCopyStartsItsOwnProgram()
{
    // A copy of its own: a program file that says where it was started.
    const QString target = zr_dm->ArchiveDir() + "/started";
    DeleteFolder(target);
    QVERIFY(QDir().mkpath(target));
    writeFile(target + "/vertan", "#!/bin/sh\nprintf '%s\\n' \"$@\" > arguments.txt\npwd > started.txt\n");
    writeFile(target + "/vertan.ini", "[db]\r\npath=\\data\\vertan.fdb\r\n");
    QVERIFY(QFile::setPermissions(target + "/vertan", QFile::permissions(target + "/vertan") | QFile::ExeOwner));
    QVERIFY(MarkArchiveCopy(target));
    Tz_Archive_fm fm(m_fm.get());
    fm.FillList();
    const QList<QListWidgetItem *> items = fm.gList->findItems("started", Qt::MatchExactly);
    QCOMPARE(items.size(), 1);
    fm.gList->setCurrentItem(items[0]);
    Tzr_dlgAnswers answers;
    answers.Push(Tzr_dlg::mrYes);
    fm.OpenCopy();
    QCOMPARE(answers.Seen.value(0).Text2, QString("Открыть архивную копию программы"));
    QTRY_VERIFY(QFile::exists(target + "/started.txt"));
    QTRY_COMPARE(readAll(target + "/started.txt").trimmed(), QFileInfo(target).canonicalFilePath().toUtf8());
    // The copy can be told from this program: its title names it, and it opens offset
    // from this window.
    const QStringList arguments = QString::fromUtf8(readAll(target + "/arguments.txt")).split('\n', Qt::SkipEmptyParts);
    const QPoint here = m_fm->frameGeometry().topLeft();
    const QString title = m_fm->windowTitle();
    m_fm->StartAsArchiveCopy(arguments);
    const QString copyTitle = m_fm->windowTitle();
    const QPoint there = m_fm->frameGeometry().topLeft();
    m_fm->ArchiveCopyName.clear();
    m_fm->move(here);
    m_fm->SetTitle(orgName());
    QCOMPARE(copyTitle, "[Архивная копия started]" + TMain_fm::TitleBrand());
    QCOMPARE(there, here + QPoint(40, 40));
    QCOMPARE(m_fm->windowTitle(), title);
    answers.Push(Tzr_dlg::mrYes);
    fm.DeleteCopy();
    // What the started program wrote was no part of the copy: it stays, and is named.
    QCOMPARE(QDir(target).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList({"arguments.txt", "started.txt"}));
    QVERIFY2(answers.Seen.last().Text3.contains("started.txt"), qPrintable(answers.Seen.last().Text3));
    QVERIFY(DeleteFolder(target));
}

void TstService::archiveCopyRunThenDeletedWhole_data()
{
    QTest::addColumn<bool>("killed");      // else ended as a user ends it (the signal of a shutdown)
    QTest::addColumn<bool>("userFile");    // a file the user put into the copy
    QTest::newRow("killed") << true << false;
    QTest::newRow("ended") << false << false;
    QTest::newRow("ended, a file of the user's in it") << false << true;
}

// An archive copy made by keys, its own program (the real one) started in it as
// "Открыть" starts it, then ended: what that program made in the copy when it ran is
// the copy's, and Del removes the folder whole; only a file the user put there stays,
// named, and a new copy of that name is refused naming it and what to do. Without it
// "Создать" under the same name makes the copy again.
void TstService::archiveCopyRunThenDeletedWhole()
{
    QFETCH(bool, killed);
    QFETCH(bool, userFile);
    testkit::resetSteps();
    const QString name = "run1";
    const QString copy = zr_dm->ArchiveDir() + "/" + name;
    QVERIFY(QDir().mkpath(zr_dm->ArchiveDir()));
    DeleteFolder(copy);
    QFile::remove(ProgramFile("vertan"));
    QVERIFY(QFile::copy(QStringLiteral(VERTAN_EXE), ProgramFile("vertan")));
    QVERIFY(QFile::setPermissions(ProgramFile("vertan"), QFile::permissions(ProgramFile("vertan")) | QFile::ExeOwner));
    const auto cleanup = qScopeGuard([copy] {
        QDir(copy).removeRecursively();
        QFile::remove(ProgramFile("vertan"));
    });
    Tzr_dlgAnswers answers;
    // Архивы → Создать, the name typed, Ctrl+Enter; Esc closes the list.
    const auto create = [this, &answers, &name] {
        testkit::when<Tz_Archive_fm>([](Tz_Archive_fm *fm) {
            fm->gList->setFocus();
            testkit::key(fm->gList, Qt::Key_Insert);
            testkit::key(fm->gList, Qt::Key_Escape);
        });
        testkit::when<Tz_Archive_bk>([name](Tz_Archive_bk *bk) {
            bk->eArchDir->setFocus(Qt::TabFocusReason);
            bk->eArchDir->selectAll();
            testkit::typeText(bk->eArchDir, name);
            testkit::key(bk, Qt::Key_Return, Qt::ControlModifier);
            if (bk->isVisible())   // refused: the dialog stays until Esc
                testkit::key(bk, Qt::Key_Escape);
        });
        const qsizetype seen = answers.Seen.size();
        m_fm->DropDownItem(8, 20)->trigger();
        return answers.Seen.mid(seen);
    };
    QList<Tzr_dlgSeen> said = create();
    QCOMPARE(testkit::failedSteps(), 0);
    QCOMPARE(said.size(), 1);
    QCOMPARE(said[0].Text1, QString("Архивная копия программы создана"));

    // Started as "Открыть" starts it: its own program file, in its folder, with the
    // arguments that name it.
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(copy);
    program.start(copy + "/vertan", TMain_fm::ArchiveCopyArguments(name, QPoint(40, 40)));
    QVERIFY(program.waitForStarted(10000));
    const QString copyDb = QFileInfo(copy + "/data/vertan.fdb").canonicalFilePath();
    QVERIFY2(QTest::qWaitFor([&] { return DatabaseInUse(copyDb); }, 90000),
             "the copy's program did not connect to its own database");
    if (killed)
        program.kill();
    else
        program.terminate();
    QVERIFY(program.waitForFinished(30000));
    if (!killed)
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    // It made its own files in the copy when it ran.
    QVERIFY(QFileInfo(copy + "/temp").isDir());
    if (userFile)
        writeFile(copy + "/buffer/for-the-tax-office.txt", "the user's");

    // Del on the copy in Архивы, "Да".
    answers.Push(Tzr_dlg::mrYes);
    testkit::when<Tz_Archive_fm>([name](Tz_Archive_fm *fm) {
        const QList<QListWidgetItem *> items = fm->gList->findItems(name, Qt::MatchExactly);
        QCOMPARE(items.size(), 1);
        fm->gList->setCurrentItem(items[0]);
        fm->gList->setFocus();
        testkit::key(fm->gList, Qt::Key_Delete);
        QVERIFY(fm->gList->findItems(name, Qt::MatchExactly).isEmpty());
        testkit::key(fm->gList, Qt::Key_Escape);
    });
    const qsizetype before = answers.Seen.size();
    m_fm->DropDownItem(8, 20)->trigger();
    QCOMPARE(testkit::failedSteps(), 0);
    said = answers.Seen.mid(before);
    QCOMPARE(said.value(0).Text2, QString("Удалить архивную копию программы"));
    if (!userFile) {
        QCOMPARE(said.size(), 1);
        QVERIFY2(!QFileInfo::exists(copy), qPrintable(testkit::treeDigest(copy).keys().join(", ")));
        // The name is free again.
        said = create();
        QCOMPARE(testkit::failedSteps(), 0);
        QCOMPARE(said.size(), 1);
        QCOMPARE(said[0].Text1, QString("Архивная копия программы создана"));
        QVERIFY(IsArchiveCopy(copy));
        return;
    }
    QCOMPARE(said.size(), 2);
    QCOMPARE(said[1].Text1, QString("Архивная копия программы удалена"));
    QCOMPARE(said[1].Text3, QString("buffer/for-the-tax-office.txt"));
    QCOMPARE(testkit::treeDigest(copy).keys(), QStringList({"buffer", "buffer/for-the-tax-office.txt"}));
    // The name taken by what the user keeps: said with what stands there and the way.
    said = create();
    QCOMPARE(testkit::failedSteps(), 0);
    QCOMPARE(said.size(), 1);
    QCOMPARE(said[0].Text2, "Повтор: на месте архивной копии " + QDir::toNativeSeparators(copy)
                                + " стоит каталог с файлами: buffer/for-the-tax-office.txt. Укажите другое имя или "
                                  "перенесите нужные файлы и удалите каталог " + QDir::toNativeSeparators(copy));
    QCOMPARE(readAll(copy + "/buffer/for-the-tax-office.txt"), QByteArray("the user's"));
}

void TstService::badNamesSayTheirRule_data()
{
    QTest::addColumn<bool>("archive");   // Архивы → Создать, else Резерв → Создать
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("rule");   // after "Неправильно указано имя: "
    const QString tooLong = "имя слишком длинное для файловой системы: %1 байт, а можно не больше %2 (буква "
                            "кириллицы занимает 2 байта, латинская буква и цифра — 1)";
    for (const bool archive : {false, true}) {
        const QString window = archive ? "archive copy: " : "backup: ";
        // The file system's limit; the backup ("<name>.fdb") is marked under a hidden name
        // of its own first: ".fdb" and the working name's 14 bytes more.
        const int limit = int(::pathconf(QFile::encodeName(ProgramDir()).constData(), _PC_NAME_MAX)) - (archive ? 0 : 18);
        QTest::newRow(qPrintable(window + "nothing typed")) << archive << "   " << "имя не указано";
        QTest::newRow(qPrintable(window + "a folder above")) << archive << ".."
                                                             << "«..» не может быть именем — так система обозначает каталоги";
        QTest::newRow(qPrintable(window + "a backslash")) << archive << "копия\\май"
                                                          << "в имени не может быть знака «\\» — он разделяет каталоги";
        QTest::newRow(qPrintable(window + "a tab inside"))
            << archive << "копия\tмай" << "в имени не может быть управляющих символов (табуляции, перевода строки)";
        QTest::newRow(qPrintable(window + "Latin letters past the limit"))
            << archive << QString(limit + 1, 'a') << tooLong.arg(limit + 1).arg(limit);
        QTest::newRow(qPrintable(window + "Cyrillic letters past the limit"))
            << archive << QString(limit / 2 + 1, QChar(0x0436)) << tooLong.arg((limit / 2 + 1) * 2).arg(limit);
    }
}

// A name Создать cannot take, typed in Резерв's or Архивы' dialog and Ctrl+Enter: the
// refusal says which rule the name broke (too long: the limit, in bytes), before a
// file or folder is made; the dialog stays, on the name.
void TstService::badNamesSayTheirRule()
{
    QFETCH(bool, archive);
    QFETCH(QString, name);
    QFETCH(QString, rule);
    const QString folder = archive ? zr_dm->ArchiveDir() : zr_dm->BackupDir();
    QVERIFY(QDir().mkpath(folder));
    const auto before = testkit::treeDigest(folder);
    Tzr_dlgAnswers answers;
    TZREditEh *edit = nullptr;
    const std::unique_ptr<Tzr_bk> bk = nameDialog(archive, &edit);
    bk->show();
    testkit::activate(bk.get());
    edit->setFocus(Qt::TabFocusReason);
    edit->setText(name);
    testkit::key(edit, Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(answers.Seen.size(), 1);
    QCOMPARE(answers.Seen[0].Text2, "Неправильно указано имя: " + rule);
    QVERIFY(bk->isVisible());
    QCOMPARE(QApplication::focusWidget(), edit);
    QCOMPARE(testkit::treeDigest(folder), before);
}

// Del of a backup the system will not remove (immutable, root too): the message names
// the file and the cause, and the backup stays listed.
void TstService::backupDeleteStoppedSaysWhy()
{
    QDir().mkpath(zr_dm->BackupDir());
    const QString file = zr_dm->BackupDir() + "/kept.fdb";
    makeBackupOf(dbFile(), file);
    const auto cleanup = qScopeGuard([file] {
        QProcess::execute("chattr", {"-i", file});
        QFile::remove(file);
    });
    if (QProcess::execute("chattr", {"+i", file}) != 0)
        QSKIP("this file system cannot make a file immutable (chattr +i)");
    Tz_Backup_fm fm(m_fm.get());
    fm.show();
    fm.FillList();
    const QList<QListWidgetItem *> items = fm.gList->findItems("kept.fdb", Qt::MatchExactly);
    QCOMPARE(items.size(), 1);
    fm.gList->setCurrentItem(items[0]);
    fm.gList->setFocus();
    Tzr_dlgAnswers answers;
    answers.Push(Tzr_dlg::mrYes);
    testkit::key(fm.gList, Qt::Key_Delete);
    QCOMPARE(answers.Seen.size(), 2);
    QCOMPARE(answers.Seen[0].Text2, QString("Удалить резервную копию данных"));
    QCOMPARE(answers.Seen[1].Text2, "Не удалось удалить резервную копию данных " + QDir::toNativeSeparators(file)
                                        + ": файл защищен от изменения и удаления: снять защиту может администратор "
                                          "компьютера (chattr -i)");
    QVERIFY(!fm.gList->findItems("kept.fdb", Qt::MatchExactly).isEmpty());
}

void TstService::archiveDeleteStoppedIsTriedAgain_data()
{
    QTest::addColumn<QString>("attribute");    // what protects them: "i" immutable, "a" append-only (chattr +…)
    QTest::addColumn<QStringList>("locked");   // the protected entries of the copy
    QTest::addColumn<QStringList>("stopped");  // the entries the message names as not removed
    QTest::addColumn<QStringList>("cause");    // what it says of each
    QTest::addColumn<QString>("userFile");     // a file the user put into the copy
    const QString file = "файл защищен от изменения и удаления: снять защиту может администратор компьютера (chattr -i)";
    const QString appended = "файл можно только дописывать: изменить и удалить его нельзя: снять защиту может "
                             "администратор компьютера (chattr -a)";
    QTest::newRow("a template") << "i" << QStringList{"forms/t_locked.xml"} << QStringList{"forms/t_locked.xml"}
                                << QStringList{file} << "";
    QTest::newRow("a template, a file of the user's beside")
        << "i" << QStringList{"forms/t_locked.xml"} << QStringList{"forms/t_locked.xml"} << QStringList{file}
        << "buffer/for-the-tax-office.txt";
    QTest::newRow("the templates' folder") << "i" << QStringList{"forms"} << QStringList{"forms/"}
                                           << QStringList{"forms защищен от изменения"} << "";
    QTest::newRow("the copy's settings file") << "i" << QStringList{"vertan.ini"} << QStringList{"vertan.ini"}
                                              << QStringList{file} << "";
    // The copy's own files, which go last, are named by the same Del as the rest.
    QTest::newRow("a template and the copy's settings file")
        << "i" << QStringList{"forms/t_locked.xml", "vertan.ini"} << QStringList{"forms/t_locked.xml", "vertan.ini"}
        << QStringList{file, file} << "";
    QTest::newRow("an append-only template") << "a" << QStringList{"forms/t_locked.xml"}
                                             << QStringList{"forms/t_locked.xml"} << QStringList{appended} << "";
    QTest::newRow("an append-only templates' folder and settings file")
        << "a" << QStringList{"forms", "vertan.ini"} << QStringList{"forms/", "vertan.ini"}
        << QStringList{"из каталога " + QDir::toNativeSeparators(zr_dm->ArchiveDir() + "/stopped/forms")
                           + " нельзя удалять: в него можно только добавлять: снять защиту может администратор "
                             "компьютера (chattr -a)",
                       appended}
        << "";
}

// Del of an archive copy stopped by files the system protects from removal (root
// too): the first Del names every one of them with its true cause and the way that
// frees it, and the user's file kept; the copy stays listed, and once the protection
// is taken off Del again removes the rest.
void TstService::archiveDeleteStoppedIsTriedAgain()
{
    QFETCH(QString, attribute);
    QFETCH(QStringList, locked);
    QFETCH(QStringList, stopped);
    QFETCH(QStringList, cause);
    QFETCH(QString, userFile);
    const QString name = "stopped";
    const QString copy = zr_dm->ArchiveDir() + "/" + name;
    QVERIFY(QDir().mkpath(zr_dm->ArchiveDir()));
    DeleteFolder(copy);
    writeFile(ProgramFile("vertan"), "#!/bin/sh\n");
    QVERIFY(QFile::setPermissions(ProgramFile("vertan"), QFile::permissions(ProgramFile("vertan")) | QFile::ExeOwner));
    const bool hadForms = QFileInfo(ProgramFile("forms")).isDir();
    QVERIFY(QDir().mkpath(ProgramFile("forms")));
    writeFile(ProgramFile("forms/t_locked.xml"), "<form/>");
    writeFile(ProgramFile("forms/t_other.xml"), "<form/>");
    const auto unlock = [&] {
        for (const QString &entry : locked)
            if (QFileInfo::exists(copy + "/" + entry))
                QProcess::execute("chattr", {"-" + attribute, copy + "/" + entry});
    };
    const auto cleanup = qScopeGuard([&] {
        unlock();
        QDir(copy).removeRecursively();
        QFile::remove(ProgramFile("vertan"));
        QFile::remove(ProgramFile("forms/t_locked.xml"));
        QFile::remove(ProgramFile("forms/t_other.xml"));
        if (!hadForms)
            QDir(ProgramFile("forms")).removeRecursively();
    });
    Tzr_dlgAnswers answers;
    {
        Tz_Archive_bk bk;
        bk.show();
        bk.eArchDir->setText(name);
        bk.BookSave();
        QCOMPARE(answers.Seen.last().Text1, QString("Архивная копия программы создана"));
    }
    QVERIFY(QFileInfo(copy + "/forms/t_locked.xml").isFile());
    if (!userFile.isEmpty()) {
        QVERIFY(QDir().mkpath(QFileInfo(copy + "/" + userFile).path()));
        writeFile(copy + "/" + userFile, "the user's");
    }
    for (const QString &entry : locked)
        if (QProcess::execute("chattr", {"+" + attribute, copy + "/" + entry}) != 0)
            QSKIP("this file system cannot protect a file (chattr +i, +a)");
    // Архивы from the menu, the copy chosen, Del, "Да", Esc; whether it is listed after.
    const auto del = [&] {
        testkit::resetSteps();
        bool listedAfter = true;
        answers.Push(Tzr_dlg::mrYes);
        testkit::when<Tz_Archive_fm>([&](Tz_Archive_fm *fm) {
            const QList<QListWidgetItem *> items = fm->gList->findItems(name, Qt::MatchExactly);
            QCOMPARE(items.size(), 1);
            fm->gList->setCurrentItem(items[0]);
            fm->gList->setFocus();
            testkit::key(fm->gList, Qt::Key_Delete);
            listedAfter = !fm->gList->findItems(name, Qt::MatchExactly).isEmpty();
            testkit::key(fm->gList, Qt::Key_Escape);
        });
        const qsizetype before = answers.Seen.size();
        m_fm->DropDownItem(8, 20)->trigger();
        [] { QCOMPARE(testkit::failedSteps(), 0); }();
        return std::make_pair(listedAfter, answers.Seen.mid(before));
    };

    auto [listedAfter, said] = del();
    QVERIFY(!QTest::currentTestFailed());
    QCOMPARE(said.size(), 2);
    QCOMPARE(said[0].Text2, QString("Удалить архивную копию программы"));
    const QString text = said[1].Text2;
    QVERIFY2(text.startsWith("Архивная копия программы " + QDir::toNativeSeparators(copy) + " удалена не вся: "
                             "не удалось удалить "),
             qPrintable(text));
    for (qsizetype i = 0; i < stopped.size(); ++i) {
        const qsizetype at = text.indexOf(QDir::toNativeSeparators(stopped[i]) + " (");
        QVERIFY2(at > 0 && text.indexOf(cause[i], at) > at, qPrintable(text));
    }
    // The way is the one that frees what stopped it, and only that one.
    QCOMPARE(text.count("(chattr -" + attribute + ")"), stopped.size());
    QCOMPARE(text.count("chattr"), stopped.size());
    // A protected folder is named once, not by each file it holds.
    QCOMPARE(text.contains("t_locked.xml"), stopped.contains("forms/t_locked.xml"));
    QVERIFY2(!text.contains("t_other.xml"), qPrintable(text));
    QVERIFY2(!text.contains("нет права"), qPrintable(text));
    QCOMPARE(text.contains("Оставлены файлы, которых не было в копии: " + QDir::toNativeSeparators(userFile)),
             !userFile.isEmpty());
    QCOMPARE(text.contains("Оставлены"), !userFile.isEmpty());
    QVERIFY2(listedAfter, qPrintable(testkit::treeDigest(copy).keys().join(", ")));
    QVERIFY(IsArchiveCopy(copy));

    unlock();
    std::tie(listedAfter, said) = del();
    QVERIFY(!QTest::currentTestFailed());
    QVERIFY(!listedAfter);
    if (userFile.isEmpty()) {
        QCOMPARE(said.size(), 1);
        QVERIFY2(!QFileInfo::exists(copy), qPrintable(testkit::treeDigest(copy).keys().join(", ")));
    } else {
        QCOMPARE(said.size(), 2);
        QCOMPARE(said[1].Text1, QString("Архивная копия программы удалена"));
        QCOMPARE(said[1].Text3, userFile);
        QCOMPARE(testkit::treeDigest(copy).keys(), QStringList({QFileInfo(userFile).path(), userFile}));
    }
}

// A folder whose settings file carries the copy's line written by hand (no list of what
// the program copied into it): it is listed, and Del is refused with its cause, every
// file left as it was.
void TstService::handWrittenCopyLineRefusedWithItsCause()
{
    const QString folder = zr_dm->ArchiveDir() + "/byhand";
    QVERIFY(QDir().mkpath(folder + "/data"));
    const auto cleanup = qScopeGuard([folder] { QDir(folder).removeRecursively(); });
    writeFile(folder + "/vertan", "#!/bin/sh\n");
    QVERIFY(QFile::setPermissions(folder + "/vertan", QFile::permissions(folder + "/vertan") | QFile::ExeOwner));
    writeFile(folder + "/vertan.ini", "[db]\r\npath=\\data\\vertan.fdb\r\n[archive]\r\ncopy=byhand\r\n");
    writeFile(folder + "/data/notes.txt", "the user's");
    const auto before = testkit::treeDigest(folder);
    testkit::resetSteps();
    Tzr_dlgAnswers answers;
    answers.Push(Tzr_dlg::mrYes);
    testkit::when<Tz_Archive_fm>([](Tz_Archive_fm *fm) {
        const QList<QListWidgetItem *> items = fm->gList->findItems("byhand", Qt::MatchExactly);
        QCOMPARE(items.size(), 1);
        fm->gList->setCurrentItem(items[0]);
        fm->gList->setFocus();
        testkit::key(fm->gList, Qt::Key_Delete);
        testkit::key(fm->gList, Qt::Key_Escape);
    });
    m_fm->DropDownItem(8, 20)->trigger();
    QCOMPARE(testkit::failedSteps(), 0);
    QCOMPARE(answers.Seen.size(), 2);
    QCOMPARE(answers.Seen[1].Mode, quint8(1));
    QCOMPARE(answers.Seen[1].Text2,
             "Каталог " + QDir::toNativeSeparators(folder)
                 + " не удален: в нем нет списка файлов архивной копии (.vertan-copy), который программа "
                   "записывает, когда делает копию, — строку copy= в файле настроек vertan.ini вписали вручную. "
                   "Программа не знает, какие файлы в нем ее, а какие пользователя; удалите каталог сами, если он "
                   "не нужен");
    QCOMPARE(testkit::treeDigest(folder), before);
}

// The targets of a process's descriptors (files, pipes, sockets): those of its
// standard input, output and error, and the others.
struct OpenFiles {
    QStringList stdio, others;
};
OpenFiles openFilesOf(const QString &fdFolder)
{
    OpenFiles files;
    for (const QFileInfo &fd : QDir(fdFolder).entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot))
        (fd.fileName().toInt() > 2 ? files.others : files.stdio) << QFile::symLinkTarget(fd.absoluteFilePath());
    return files;
}

void TstService::startedProgramsHoldNoneOfTheProgramsFiles_data()
{
    QTest::addColumn<bool>("archive");   // the archived program; else the desktop's opener of a file
    QTest::newRow("archive copy started from Архивы") << true;
    QTest::newRow("desktop opener of an exported form") << false;
}

// Every program the program starts gets none of its open files: the archived copy
// (Архивы, a copy, Enter, Да) and the desktop's opener of a printed form each list
// their descriptors while the database is attached.
void TstService::startedProgramsHoldNoneOfTheProgramsFiles()
{
    QFETCH(bool, archive);
    const QString listing = "#!/bin/sh\nfor f in /proc/$$/fd/*; do readlink \"$f\"; done > \"$0.part\"\n"
                            "mv \"$0.part\" \"$0.fds\"\n";
    QString script;
    QByteArray oldPath = qgetenv("PATH");
    if (archive) {
        const QString target = zr_dm->ArchiveDir() + "/fds";
        DeleteFolder(target);
        QVERIFY(QDir().mkpath(target));
        writeFile(target + "/vertan.ini", "[db]\r\npath=\\data\\vertan.fdb\r\n");
        QVERIFY(MarkArchiveCopy(target));
        script = target + "/vertan";
    } else {
        // The desktop's opener is found on the PATH.
        QDir().mkpath(ProgramFile("bin"));
        script = ProgramFile("bin/xdg-open");
        qputenv("PATH", QFile::encodeName(ProgramFile("bin")) + ":" + oldPath);
    }
    const QString fds = script + ".fds";
    QFile::remove(fds);
    writeFile(script, listing.toUtf8());
    QVERIFY(QFile::setPermissions(script, QFile::permissions(script) | QFile::ExeOwner));

    QVERIFY(zr_dm->db.isAttached());
    const OpenFiles mine = openFilesOf("/proc/self/fd");
    const QString db = QFileInfo(dbFile()).canonicalFilePath();
    QVERIFY2(mine.others.contains(db), qPrintable(mine.others.join('\n')));

    if (archive) {
        Tzr_dlgAnswers answers;
        answers.Push(Tzr_dlg::mrYes);
        testkit::when<Tz_Archive_fm>([](Tz_Archive_fm *fm) {
            const QList<QListWidgetItem *> items = fm->gList->findItems("fds", Qt::MatchExactly);
            QCOMPARE(items.size(), 1);
            fm->gList->setCurrentItem(items[0]);
            fm->gList->setFocus();
            testkit::key(fm->gList, Qt::Key_Return);
            testkit::key(fm->gList, Qt::Key_Escape);
        });
        m_fm->DropDownItem(8, 20)->trigger();
        QCOMPARE(answers.Seen.value(0).Text2, QString("Открыть архивную копию программы"));
    } else {
        writeFile(ProgramFile("temp/report.pdf"), "%PDF-1.4\n");
        OpenWithSystem(ProgramFile("temp/report.pdf"), nullptr);
    }
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(fds), 10000);
    qputenv("PATH", oldPath);
    const QStringList child = QString::fromLocal8Bit(readAll(fds)).split('\n', Qt::SkipEmptyParts);
    QVERIFY(!child.isEmpty());
    QVERIFY(!child.contains(db));
    // Beyond the standard streams it shares by design, nothing the program has open.
    for (const QString &held : child)
        QVERIFY2(!mine.others.contains(held) || mine.stdio.contains(held),
                 qPrintable("the child holds the program's " + held));
}

void TstService::backupWithoutTheDatabase()
{
    // The database file is gone (the program still works on what it had open):
    // "Резерв", Enter says so once, naming the file, an earlier backup of the
    // proposed name stays, and the list stays open (Esc closes it).
    QDir().mkpath(zr_dm->BackupDir());
    const QString earlier = zr_dm->BackupDir() + "/" + Tz_Backup_bk::ProposedName() + ".fdb";
    writeFile(earlier, "earlier backup");
    const QString aside = dbFile() + ".aside";
    QVERIFY(QFile::rename(dbFile(), aside));
    Tzr_dlgAnswers answers;
    testkit::when<Tz_Backup_bk>([](Tz_Backup_bk *bk) {
        QCOMPARE(QApplication::focusWidget(), bk->bSave);
        testkit::key(bk->bSave, Qt::Key_Return);
    });
    testkit::when<Tz_Backup_fm>([](Tz_Backup_fm *fm) { testkit::key(fm->gList, Qt::Key_Escape); });
    m_fm->DropDownItem(8, 10)->trigger();
    QCOMPARE(testkit::pendingSteps(), 0);
    QCOMPARE(testkit::failedSteps(), 0);
    QVERIFY(QFile::rename(aside, dbFile()));
    QCOMPARE(answers.Seen.size(), 1);
    QCOMPARE(answers.Seen[0].Text2, "Резервная копия данных НЕ создана:\nНет файла базы данных " + dbFile());
    QCOMPARE(readAll(earlier), QByteArray("earlier backup"));
    QFile::remove(earlier);
}

void TstService::backupFailureSaysWhy_data()
{
    // {DIR}: a folder of the test's; {SRC}: the database file copied.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("no such folder") << "missing" << "нет каталога {DIR}/nowhere";
    QTest::newRow("a folder takes the name") << "folder" << "на месте файла стоит каталог";
    QTest::newRow("read-only folder") << "read-only" << "нет права записи";
    QTest::newRow("database file not readable") << "unreadable" << "нет права чтения";
}

// A backup that could not be written says why, after the two files it names.
void TstService::backupFailureSaysWhy()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QTemporaryDir tmp;
    const QString dir = tmp.path();
    // Everyone may look into the folder; what differs is the case's own.
    QVERIFY(QFile::setPermissions(dir, QFile::permissions(dir) | QFile::ReadOther | QFile::ExeOther));
    const QString source = dir + "/source.fdb";
    writeFile(source, "database bytes");
    QVERIFY(QFile::setPermissions(source, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
    QString target = dir + "/copy/backup.fdb";
    QVERIFY(QDir().mkpath(dir + "/copy"));
    QVERIFY(QFile::setPermissions(dir + "/copy", QFile::permissions(dir) | QFile::WriteOther));
    if (kind == "missing")
        target = dir + "/nowhere/backup.fdb";
    else if (kind == "folder")
        QVERIFY(QDir().mkpath(target));
    else if (kind == "read-only")
        QVERIFY(QFile::setPermissions(dir + "/copy", QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther
                                                         | QFile::ExeOther));
    else if (kind == "unreadable")
        QVERIFY(QFile::setPermissions(source, QFile::ReadOwner | QFile::WriteOwner));
    reason.replace("{DIR}", dir);
    // The administrator writes anywhere: the rights are tried as another account.
    const passwd *nobody = ::getpwnam("nobody");
    const bool asOther = ::geteuid() == 0 && (kind == "read-only" || kind == "unreadable");
    if (asOther && !nobody)
        QSKIP("needs the account nobody to try the rights as another account");
    if (asOther) {
        QCOMPARE(::setresgid(nobody->pw_gid, nobody->pw_gid, 0), 0);
        QCOMPARE(::setresuid(nobody->pw_uid, nobody->pw_uid, 0), 0);
    }
    const QString error = Tz_Backup_bk::CopyDatabaseFile(source, target);
    if (asOther) {
        QCOMPARE(::setresuid(0, 0, 0), 0);
        QCOMPARE(::setresgid(0, 0, 0), 0);
    }
    QCOMPARE(error, "Не удалось скопировать файл базы данных " + source + " в " + target + ": " + reason);
    QVERIFY(!QFileInfo(target).isFile());
    QCOMPARE(QDir(QFileInfo(target).absolutePath()).entryList(QDir::Files | QDir::Hidden), QStringList());
    if (kind == "missing") {
        // The backup itself says so, after the program's own database file.
        QCOMPARE(Tz_Backup_bk::MakeBackup(target),
                 "Не удалось скопировать файл базы данных " + dbFile() + " в " + target + ": " + reason);
        QVERIFY(zr_dm->Connected);
    }
}

void TstService::aboutOpensOnClose_data()
{
    QTest::addColumn<QVariant>("uver");
    QTest::addColumn<bool>("connected");
    QTest::addColumn<QString>("lastVersion");
    // Never checked: the date's place empty, the dots of the blank date pattern in it.
    QTest::newRow("never checked") << QVariant() << true << "последняя от     .   .    ";
    QTest::newRow("checked") << QVariant(QDate(2019, 4, 15)) << true << "последняя от 15.04.2019";
    QTest::newRow("not connected") << QVariant(QDate(2019, 4, 15)) << false << "последняя от";
}

void TstService::aboutOpensOnClose()
{
    // "О программе" opens with the keyboard on "Закрыть", and it is the button drawn as
    // the one Return presses (no page button looks so): Return closes the window.
    QFETCH(QVariant, uver);
    QFETCH(bool, connected);
    QFETCH(QString, lastVersion);
    zr_dm->db.execute("update S_OFF set UVER = :U", {{"U", uver}});
    zr_dm->Connected = connected;
    QPointer<Tz_About_bk> seen;
    testkit::when<Tz_About_bk>([&seen, lastVersion](Tz_About_bk *bk) {
        seen = bk;
        QCOMPARE(bk->lLastVer->text(), lastVersion);
        // "Закрыть" keeps a margin from the window's edge: it ends where the page buttons end.
        const auto rightOf = [bk](QWidget *w) { return w->mapTo(bk, QPoint(w->width(), 0)).x(); };
        QCOMPARE(rightOf(bk->bCancel), rightOf(bk->bZorv));
        QVERIFY(rightOf(bk->bCancel) < bk->width());
        QCOMPARE(QApplication::focusWidget(), bk->bCancel);
        QCOMPARE(bk->bCancel->text(), QString("Закрыть"));
        QVERIFY(bk->bCancel->isDefault());
        for (QPushButton *page : {bk->bUpdat, bk->bDokum, bk->bZorv})
            QVERIFY2(!page->isDefault(), qPrintable(page->text()));
        testkit::key(QApplication::focusWidget(), Qt::Key_Return);
    });
    m_fm->DropDownItem(9, 10)->trigger();
    zr_dm->Connected = true;
    QVERIFY(seen.isNull() || !seen->isVisible());
    QCOMPARE(testkit::pendingSteps(), 0);
    QCOMPARE(testkit::failedSteps(), 0);
}

void TstService::pagesSayWhenNothingOpens_data()
{
    testkit::NothingOpens::addRows();
}

// On a machine where nothing opens a page, each page button of "О программе" (by its
// key) and the site's address in the main window say so, naming the page; the
// opener's "no program" comes a moment after it started.
void TstService::pagesSayWhenNothingOpens()
{
    QFETCH(bool, withOpener);
    testkit::NothingOpens machine(withOpener);
    Tzr_dlgAnswers answers;
    QStringList buttons;
    testkit::when<Tz_About_bk>([&](Tz_About_bk *bk) {
        const auto close = qScopeGuard([bk] { static_cast<QDialog *>(bk)->reject(); });
        for (QPushButton *b : bk->findChildren<QPushButton *>()) {
            if (b == bk->bCancel || !b->isVisible())
                continue;
            buttons << b->text();
            const qsizetype before = answers.Seen.size();
            b->setFocus();
            testkit::key(b, Qt::Key_Return);
            QTRY_COMPARE_WITH_TIMEOUT(answers.Seen.size(), before + 1, 10000);
        }
    });
    m_fm->DropDownItem(9, 10)->trigger();
    QCOMPARE(testkit::failedSteps(), 0);
    QCOMPARE(buttons, (QStringList{"Обновление", "Документация", TMain_fm::SiteAddress()}));
    QTest::mouseClick(m_fm->lSite, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(answers.Seen.size(), buttons.size() + 1, 10000);
    QStringList pages;
    for (const Tzr_dlgSeen &seen : answers.Seen) {
        QCOMPARE(seen.Mode, quint8(2));
        QCOMPARE(seen.Text1, QString("Страницу открыть нечем:"));
        QVERIFY2(seen.Text2.startsWith(TMain_fm::SiteAddress()), qPrintable(seen.Text2));
        pages << seen.Text2;
    }
    QCOMPARE(QSet<QString>(pages.begin(), pages.end()).size(), 3);   // the product's page, the documentation, the site twice
    QCOMPARE(pages.last(), TMain_fm::SiteAddress());
    QCOMPARE(machine.openerRuns(), withOpener ? 4 : 0);
}

void TstService::archiveLinkNeverFollowed()
{
    // A link or a hidden folder in the archive folder is no archive copy: not listed,
    // and deleting a link never deletes what it points to.
    const QString outside = ProgramFile("elsewhere");
    QDir().mkpath(outside);
    writeFile(outside + "/keep.txt", "keep");
    QDir().mkpath(zr_dm->ArchiveDir());
    const QString link = zr_dm->ArchiveDir() + "/link";
    QFile::remove(link);
    QVERIFY(QFile::link(outside, link));
    QVERIFY(QDir().mkpath(zr_dm->ArchiveDir() + "/.hidden"));
    QVERIFY(QDir().mkpath(zr_dm->ArchiveDir() + "/plain"));
    // The program and its settings, but no copy "Создать" made.
    writeFile(zr_dm->ArchiveDir() + "/plain/vertan", "#!/bin/sh\n");
    writeFile(zr_dm->ArchiveDir() + "/plain/vertan.ini", "[db]\r\n");
    Tz_Archive_fm fm(m_fm.get());
    fm.FillList();
    QVERIFY(fm.gList->findItems("link", Qt::MatchExactly).isEmpty());
    QVERIFY(fm.gList->findItems(".hidden", Qt::MatchExactly).isEmpty());
    QVERIFY(fm.gList->findItems("plain", Qt::MatchExactly).isEmpty());
    QVERIFY(QDir(zr_dm->ArchiveDir() + "/.hidden").removeRecursively());
    QVERIFY(QDir(zr_dm->ArchiveDir() + "/plain").removeRecursively());
    QVERIFY(DeleteFolder(link));
    QVERIFY(!QFileInfo(link).isSymLink());
    QCOMPARE(readAll(outside + "/keep.txt"), QByteArray("keep"));
    QDir(outside).removeRecursively();
}

void TstService::checkDue_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("daysAgo");   // -1: never checked
    QTest::addColumn<bool>("due");
    QTest::newRow("seven days") << "w" << 7 << true;
    QTest::newRow("six days") << "w" << 6 << false;
    QTest::newRow("today") << "w" << 0 << false;
    QTest::newRow("never") << "w" << -1 << false;
    QTest::newRow("mode off") << "" << 30 << false;
    QTest::newRow("mode W") << "W" << 30 << false;
}

void TstService::checkDue()
{
    QFETCH(QString, mode);
    QFETCH(int, daysAgo);
    QFETCH(bool, due);
    const QDate today(2019, 4, 20);
    QCOMPARE(TVerCheckThread::CheckDue(mode, daysAgo < 0 ? QDate() : today.addDays(-daysAgo), today), due);
}

void TstService::parseReply_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QDate>("date");
    QTest::newRow("ours") << QByteArray("vertan\r\n15.04.2019\r\nmore") << QDate(2019, 4, 15);
    QTest::newRow("upper case key") << QByteArray("VERTAN\n01.12.2020\n") << QDate(2020, 12, 1);
    QTest::newRow("another product") << QByteArray("other\n15.04.2019\n") << QDate();
    QTest::newRow("31st of February") << QByteArray("vertan\n31.02.2019\n") << QDate();
    QTest::newRow("two-digit year") << QByteArray("vertan\n15.04.19\n") << QDate();
    QTest::newRow("one line") << QByteArray("vertan") << QDate();
    QTest::newRow("empty") << QByteArray() << QDate();
}

void TstService::parseReply()
{
    QFETCH(QByteArray, reply);
    QFETCH(QDate, date);
    QCOMPARE(TVerCheckThread::ParseReply(reply, "vertan"), date);
}

void TstService::versionCheckStoresTheLatestVersion()
{
    zr_dm->db.execute("update S_OFF set DINS = null, UAUT = 'w', DAUT = :D, UVER = null",
                      {{"D", QDate::currentDate().addDays(-7)}});
    VersionServer server;
    server.reply = "vertan\r\n15.04.2019\r\n";
    TVerCheckThread::Settings s;
    s.DatabaseName = zr_dm->DatabaseName();
    s.ProgramKey = "vertan";
    s.Host = server.host();
    s.TimeoutMs = 5000;
    auto *thread = new TVerCheckThread(s);
    const QDateTime before = QDateTime::currentDateTime().addMSecs(-1000);
    thread->start(QThread::LowestPriority);
    QTRY_VERIFY_WITH_TIMEOUT(thread->isFinished(), 10000);
    delete thread;
    Query q(zr_dm->db, "select DINS, DAUT, UVER from S_OFF");
    q.open();
    QVERIFY(q.next());
    const QDateTime dins = q.value(0).toDateTime();
    QVERIFY(dins >= before && dins <= QDateTime::currentDateTime());
    QCOMPARE(q.value(1).toDate(), QDate::currentDate());
    QCOMPARE(q.value(2).toDate(), QDate(2019, 4, 15));
    q.close();
    QCOMPARE(server.requests, 1);
    QCOMPARE(server.requestLine,
             "GET /ver/vertan.ver?v=" +
                 QDate::fromString(zr_dm->VersionText, QStringLiteral("dd.MM.yyyy")).toString("yyyyMMdd").toLatin1() +
                 "&d=" + dins.toString("yyyyMMddhhmmsszzz").toLatin1() + " HTTP/1.1");
}

void TstService::versionCheckSilentOrForeignServer_data()
{
    QTest::addColumn<bool>("silent");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("daysAgo");
    QTest::addColumn<int>("requests");
    QTest::newRow("silent server") << true << QByteArray() << 7 << 1;
    QTest::newRow("another product") << false << QByteArray("other\n15.04.2019\n") << 7 << 1;
    QTest::newRow("not a date") << false << QByteArray("vertan\n31.02.2019\n") << 7 << 1;
    QTest::newRow("reply too long") << false << QByteArray("vertan\n15.04.2019\n") + QByteArray(10000, 'x') << 7 << 1;
    QTest::newRow("checked six days ago") << false << QByteArray("vertan\n15.04.2019\n") << 6 << 0;
    // An empty DAUT while the mode is "w": the check ends at once, asks nothing.
    QTest::newRow("never checked") << false << QByteArray("vertan\n15.04.2019\n") << -1 << 0;
}

void TstService::versionCheckSilentOrForeignServer()
{
    QFETCH(bool, silent);
    QFETCH(QByteArray, reply);
    QFETCH(int, daysAgo);
    QFETCH(int, requests);
    const QDate lastCheck = daysAgo < 0 ? QDate() : QDate::currentDate().addDays(-daysAgo);
    zr_dm->db.execute("update S_OFF set DINS = current_timestamp, UAUT = 'w', DAUT = :D, UVER = null",
                      {{"D", lastCheck.isValid() ? QVariant(lastCheck) : QVariant()}});
    VersionServer server;
    server.silent = silent;
    server.reply = reply;
    TVerCheckThread::Settings s;
    s.DatabaseName = zr_dm->DatabaseName();
    s.ProgramKey = "vertan";
    s.Host = server.host();
    s.TimeoutMs = 300;
    auto *thread = new TVerCheckThread(s);
    QElapsedTimer clock;
    clock.start();
    thread->start();
    QTRY_VERIFY_WITH_TIMEOUT(thread->isFinished(), 10000);
    delete thread;
    QVERIFY(clock.elapsed() < 5000);
    QCOMPARE(server.requests, requests);
    Query q(zr_dm->db, "select DAUT, UVER from S_OFF");
    q.open();
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toDate(), lastCheck);   // nothing written
    QVERIFY(q.isNull(1));
}

void TstService::versionCheckEndsBeforeFileWork()
{
    // A check waiting on a slow service holds an attachment of its own; a backup
    // copies the file only after that attachment is gone.
    zr_dm->db.execute("update S_OFF set DINS = current_timestamp, UAUT = 'w', DAUT = :D",
                      {{"D", QDate::currentDate().addDays(-30)}});
    VersionServer server;
    server.silent = true;
    TVerCheckThread::Settings s;
    s.DatabaseName = zr_dm->DatabaseName();
    s.ProgramKey = "vertan";
    s.Host = server.host();
    s.TimeoutMs = 8000;
    QPointer<TVerCheckThread> thread = new TVerCheckThread(s, zr_dm);
    thread->start();
    QTRY_COMPARE_WITH_TIMEOUT(server.requests, 1, 5000);
    QVERIFY(thread->isRunning());
    QElapsedTimer clock;
    clock.start();
    QDir().mkpath(zr_dm->BackupDir());
    const QString target = IncludeSlash(zr_dm->BackupDir()) + "while_checking.fdb";
    QFile::remove(target);
    QCOMPARE(Tz_Backup_bk::MakeBackup(target), QString());
    QVERIFY(thread->isFinished());
    QVERIFY(clock.elapsed() < 4000);
    delete thread;
    QVERIFY(zr_dm->db.isAttached());
    QVERIFY(zr_dm->Connected);
    QFile::remove(target);
}

TESTKIT_MAIN(TstService)
#include "tst_service.moc"
