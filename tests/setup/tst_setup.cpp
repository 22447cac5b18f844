// The installer's classes on real folders and real embedded databases: settings files,
// the check of a target folder, the choice of update scripts, installation, update
// and the failures that must leave an installed copy as it was.
#include "setupkit.h"

#include "setup/desktopentry.h"
#include "setup/installer.h"
#include "setup/setupini.h"
#include "core/inifile.h"
#include "core/zr_dm.h"
#include "platform/db/database.h"
#include "testkit/folders.h"
#include "testkit/suite.h"
#include "testkit/testkit.h"

#include <QDir>
#include <QScopeGuard>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <unistd.h>

using namespace setupkit;

namespace {
const QDate kVers(2019, 4, 15);
const QDate kOlder(2019, 2, 12);

QStringList dirEntries(const QString &dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Three scripts after 12.02.2019; `bad` makes the second one fail.
Scripts threeScripts(bool bad)
{
    return {
        {QStringLiteral("20190301_tables.sql"),
         "CREATE TABLE T_NEW (ID INTEGER NOT NULL, NAM VARCHAR(20));\n"
         "INSERT INTO T_NEW VALUES (1, 'one');\n"},
        {QStringLiteral("20190310_data.sql"),
         bad ? QByteArray("INSERT INTO T_NEW VALUES (2, 'two');\nINSERT INTO NO_SUCH_TABLE VALUES (1);\n")
             : QByteArray("INSERT INTO T_NEW VALUES (2, 'two');\n")},
        {QStringLiteral("20190415_more.sql"),
         "SET TERM ^ ;\nCREATE PROCEDURE T_NEW_CNT RETURNS (N INTEGER) AS BEGIN\n"
         "  SELECT COUNT(*) FROM T_NEW INTO :N; SUSPEND; END^\nSET TERM ; ^\n"}};
}
}

class TestSetup : public QObject {
    Q_OBJECT
private slots:
    void settings_data();
    void settings();
    void setupIniRefused_data();
    void setupIniRefused();
    void setupIni();
    void check_data();
    void check();
    void scripts_data();
    void scripts();
    void install();
    void installFailing();
    void installFailureNamed_data();
    void installFailureNamed();
    void anotherDatabaseUser();
    void update();
    void updateFailing_data();
    void updateFailing();
    void updateScriptFailureNamed_data();
    void updateScriptFailureNamed();
    void unreadableUpdateScriptSaysWhy();
    void updateRefused_data();
    void updateRefused();
    void updateRefusesAFolderSetting_data();
    void updateRefusesAFolderSetting();
    void shortcut();
    void shortcutPlaceNamed_data();
    void shortcutPlaceNamed();
};

void TestSetup::settings_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("ini");
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("database");   // "~" stands for the copy's folder
    QTest::addColumn<QString>("backup");
    QTest::addColumn<bool>("local");
    QTest::addColumn<bool>("old");

    QTest::newRow("defaults") << "vertan.ini" << "" << "127.0.0.1" << "3050" << "~/data/vertan.fdb"
                              << "~/backup" << true << false;
    QTest::newRow("server with port") << "vertan.ini" << "[db]\nmode=fbclient\nserver=192.168.0.5/3051\n"
                                      << "192.168.0.5" << "3051" << "~/data/vertan.fdb" << "~/backup" << false << false;
    QTest::newRow("port key wins") << "vertan.ini" << "[db]\nmode=fbclient\nserver=192.168.0.5/3051\nport=3055\n"
                                   << "192.168.0.5" << "3055" << "~/data/vertan.fdb" << "~/backup" << false << false;
    QTest::newRow("server and port apart by a blank, host quoted")
        << "vertan.ini" << "[db]\nmode=fbclient\nserver=\"db host\" 3052\n" << "db host" << "3052" << "~/data/vertan.fdb"
        << "~/backup" << false << false;
    QTest::newRow("empty server, any mode text") << "vertan.ini" << "[db]\nmode=something\nserver=\n"
                                                 << "127.0.0.1" << "3050" << "~/data/vertan.fdb" << "~/backup"
                                                 << true << false;
    // A server on this machine may hold the file: only the embedded mode is local.
    QTest::newRow("fbclient on localhost is not local") << "vertan.ini" << "[db]\nmode=fbclient\nserver=localhost\n"
                                                        << "localhost" << "3050" << "~/data/vertan.fdb" << "~/backup"
                                                        << false << false;
    QTest::newRow("absolute paths, Cyrillic") << "vertan.ini"
                                              << "[db]\npath=/srv/База данных/vertan.fdb\n[backup]\ndir=/srv/копии\n"
                                              << "127.0.0.1" << "3050" << "/srv/База данных/vertan.fdb"
                                              << "/srv/копии" << true << false;
    QTest::newRow("unc backup stays, port with letters") << "vertan.ini"
                                                         << "[db]\nport=30x\n[backup]\ndir=\\\\server\\share\\bk\n"
                                                         << "127.0.0.1" << "30x" << "~/data/vertan.fdb"
                                                         << "//server/share/bk" << true << false;
    QTest::newRow("backslash folder joins") << "vertan.ini" << "[backup]\ndir=\\bk\\old\n[db]\nport=0\n"
                                            << "127.0.0.1" << "3050" << "~/data/vertan.fdb" << "~/bk/old"
                                            << true << false;
    QTest::newRow("older layout in capitals") << "config.ini" << "[DB]\nPath=\\data\\x.fdb\n[Backup]\nDir=\\b\n"
                                              << "127.0.0.1" << "3050" << "~/data/x.fdb" << "~/b" << true << true;
}

void TestSetup::settings()
{
    QFETCH(QString, file);
    QFETCH(QString, ini);
    const QString dir = newDir(QStringLiteral("ini"));
    writeFile(dir + QLatin1Char('/') + file, ini.toUtf8());
    TProgIni p;
    QVERIFY(p.Read(dir));
    QTEST(p.Server, "server");
    QTEST(p.Port, "port");
    QFETCH(QString, database);
    QFETCH(QString, backup);
    QCOMPARE(p.DatabasePath(), database.replace(QLatin1Char('~'), dir));
    QCOMPARE(p.BackupPath(), backup.replace(QLatin1Char('~'), dir));
    QTEST(p.IsLocal(), "local");
    QTEST(p.IsOldConfig(), "old");
    QCOMPARE(p.VersionQuery().isEmpty(), p.IsOldConfig());
    QVERIFY(!p.Read(newDir(QStringLiteral("noini"))));
}

void TestSetup::setupIniRefused_data()
{
    QTest::addColumn<QString>("content");   // "<dir>": setup.ini is a folder; empty: no file
    QTest::addColumn<QString>("error");      // <file> stands for the file's path
    QTest::newRow("no file") << "" << "<file>  не найден";
    QTest::newRow("a folder") << "<dir>" << "Вместо файла настроек установки <file> стоит каталог";
    QTest::newRow("version not a date")
        << "[ZR]\nname=vertan\nvers=2019-04-15\n"
        << "В файле <file> дата версии «2019-04-15» (vers в разделе [ZR]) не является датой дд.мм.гггг";
    QTest::newRow("no version") << "[ZR]\nname=vertan\n"
                                << "В файле <file> не указана дата версии (vers в разделе [ZR])";
    QTest::newRow("version right, no name")
        << "[ZR]\nvers=15.04.2019\n" << "В файле <file> не указано имя программы (name в разделе [ZR])";
}

// A distribution the installer cannot start from is refused in Russian, naming the
// file and the key at fault.
void TestSetup::setupIniRefused()
{
    QFETCH(QString, content);
    QFETCH(QString, error);
    const QString dir = newDir(QStringLiteral("dist"));
    const QString file = dir + QStringLiteral("/setup.ini");
    if (content == QLatin1String("<dir>"))
        QDir().mkpath(file);
    else if (!content.isEmpty())
        writeFile(file, content.toUtf8());
    TInstaller in;
    QString why;
    QVERIFY(!in.Load(dir, &why));
    QCOMPARE(why, error.replace(QStringLiteral("<file>"), file));
}

void TestSetup::setupIni()
{
    TInstaller in;
    QString error;

    const QString dir = newDir(QStringLiteral("home"));
    writeFile(dir + QStringLiteral("/setup.ini"), "[ZR]\nroot=~\nname=vertan\nvers=15.04.2019\nproj=Вертан\n");
    QVERIFY(in.Load(dir, &error));
    QCOMPARE(in.DefaultTarget(), QStringLiteral("~/Verta"));
    QCOMPARE(in.Caption(), QStringLiteral("  Вертан от 15.04.2019"));
    in.EvaluateTarget(in.DefaultTarget() + QLatin1Char('/'));
    QCOMPARE(in.TargetDir, QDir::homePath() + QStringLiteral("/Verta"));
}

void TestSetup::check_data()
{
    QTest::addColumn<QString>("kind");
    // "#" stands for "содержит программу версии от ", "%T" for the folder; a text
    // ending in "…" is the beginning of the label (an engine's text follows).
    QTest::addColumn<QString>("vers");
    QTest::addColumn<QString>("todo");
    QTest::addColumn<bool>("canInstall");
    QTest::addColumn<bool>("canUpdate");
    const QString v = QStringLiteral("#");
    QTest::newRow("empty") << "empty" << "" << "" << true << false;
    QTest::newRow("missing") << "missing" << "" << "" << true << false;
    QTest::newRow("not absolute") << "relative" << "Каталог установки Программы ... ?"
                                  << "Установка невозможна: путь к каталогу указан не от корня (начните его с «/» или «~/»)"
                                  << false << false;
    QTest::newRow("blank") << "blank" << "Каталог установки Программы ... ?" << "Установка невозможна: каталог не указан"
                           << false << false;
    QTest::newRow("full without program") << "full" << "Каталог установки Программы не пуст" << "Установка невозможна" << false << false;
    QTest::newRow("a file") << "file" << "%T — файл, а не каталог" << "Установка невозможна" << false << false;
    QTest::newRow("newer") << "newer" << v + "20.04.2019" << "Обновление не требуется" << false << false;
    QTest::newRow("same") << "same" << v + "15.04.2019" << "" << false << true;
    QTest::newRow("older local") << "older" << v + "12.02.2019" << "" << false << true;
    // fbclient, even on this machine: read through the server only (none answers here),
    // said in Russian with the way on.
    QTest::newRow("stopped server") << "server"
                                    << "содержит программу неизвестной версии (сервер Firebird 127.0.0.1/1 не отвечает: "
                                       "он остановлен или связь с ним прервана)"
                                    << "Обновление невозможно. Запустите сервер Firebird и снова укажите каталог"
                                    << false << false;
    QTest::newRow("config.ini only") << "config" << "содержит данные от другой программы" << "Обновление невозможно" << false << false;
    QTest::newRow("empty VER") << "nover" << "содержит программу неизвестной версии" << "Обновление невозможно" << false << false;
    QTest::newRow("PRG VERTAN") << "upper" << v + "12.02.2019" << "" << false << true;
    QTest::newRow("PRG of another program") << "other" << "содержит данные от другой программы" << "Обновление невозможно" << false << false;
    QTest::newRow("database missing") << "nodb"
                                      << "содержит программу неизвестной версии (файл базы данных %T/data/none.fdb: нет файла)"
                                      << "Обновление невозможно. Настройте программу" << false << false;
}

void TestSetup::check()
{
    QFETCH(QString, kind);
    const QString dist = makeDist(QStringLiteral("dist"), kVers);
    TInstaller in;
    load(in, dist, nullptr);
    QString target;
    if (kind == QLatin1String("empty"))
        target = newDir(QStringLiteral("Пустой каталог"));
    else if (kind == QLatin1String("missing"))
        target = newDir(QStringLiteral("x")) + QStringLiteral("/Новый каталог/Verta");
    else if (kind == QLatin1String("relative"))
        target = QStringLiteral("abc");
    else if (kind == QLatin1String("blank"))
        target = QString();
    else if (kind == QLatin1String("full")) {
        target = newDir(QStringLiteral("full"));
        writeFile(target + QStringLiteral("/notes.txt"), "x");
    } else if (kind == QLatin1String("file")) {
        target = newDir(QStringLiteral("file")) + QStringLiteral("/Верта");
        writeFile(target, "x");
    } else if (kind == QLatin1String("newer"))
        target = makeCopy(kind, QDate(2019, 4, 20));
    else if (kind == QLatin1String("same"))
        target = makeCopy(kind, kVers);
    else if (kind == QLatin1String("older"))
        target = makeCopy(kind, kOlder);
    else if (kind == QLatin1String("server"))
        target = makeCopy(kind, kOlder, QStringLiteral("[db]\nmode=fbclient\nserver=127.0.0.1/1\n"));
    else if (kind == QLatin1String("config")) {
        target = makeCopy(kind, kOlder);
        QFile::rename(target + QStringLiteral("/vertan.ini"), target + QStringLiteral("/config.ini"));
    } else if (kind == QLatin1String("nover"))
        target = makeCopy(kind, QDate());
    else if (kind == QLatin1String("upper"))
        target = makeCopy(kind, kOlder, {}, QStringLiteral("VERTAN"));
    else if (kind == QLatin1String("other"))
        target = makeCopy(kind, kOlder, {}, QStringLiteral("kadry"));
    else if (kind == QLatin1String("nodb"))
        target = makeCopy(kind, kOlder, QStringLiteral("[db]\npath=\\data\\none.fdb\n"));
    const QStringList dataDir{QStringLiteral("data")};   // attaching stamps the header
    const auto before = QFileInfo(target).isDir() ? snapshot(target, dataDir) : QMap<QString, QByteArray>();

    in.EvaluateTarget(target);
    QFETCH(QString, vers);
    vers.replace(QLatin1Char('#'), QStringLiteral("содержит программу версии от ")).replace(QStringLiteral("%T"), target);
    if (vers.endsWith(QStringLiteral("…")))
        QVERIFY2(in.lProgVers.startsWith(vers.chopped(1)) && in.lProgVers.endsWith(QLatin1Char(')')), qPrintable(in.lProgVers));
    else
        QCOMPARE(in.lProgVers, vers);
    QTEST(in.lProgTodo, "todo");
    QTEST(in.CanInstall, "canInstall");
    QTEST(in.CanUpdate, "canUpdate");
    // The check writes nothing and holds nothing: the database opens again at once.
    if (QFileInfo(target).isDir())
        QCOMPARE(snapshot(target, dataDir), before);
    if (QFileInfo::exists(target + QStringLiteral("/data/vertan.fdb")))
        QVERIFY(selectValue(target + QStringLiteral("/data/vertan.fdb"), QStringLiteral("select PRG from S_OFF")).isValid());
}

void TestSetup::scripts_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("due");
    QTest::addColumn<QString>("bad");
    QTest::newRow("after 12.02.2019") << QStringList{"20190415_d.sql", "20190101_a.sql", "20190301_c.sql", "20190212_b.sql"}
                                      << QStringList{"20190301_c.sql", "20190415_d.sql"} << "";
    QTest::newRow("by name") << QStringList{"20190301_b.sql", "20190401_a.sql", "20190301_a.sql"}
                             << QStringList{"20190301_a.sql", "20190301_b.sql", "20190401_a.sql"} << "";
    QTest::newRow("letter case ignored") << QStringList{"20190301_C.sql", "20190301_B.sql", "20190301_a.sql"}
                                         << QStringList{"20190301_a.sql", "20190301_B.sql", "20190301_C.sql"} << "";
    QTest::newRow("none due") << QStringList{"20190101_a.sql"} << QStringList{} << "";
    QTest::newRow("year and underscore refused") << QStringList{"20190301_c.sql", "2019_fix.sql"} << QStringList{}
                                                 << "2019_fix.sql";
    QTest::newRow("impossible date refused") << QStringList{"20191301_x.sql"} << QStringList{} << "20191301_x.sql";
    QTest::newRow("no name after the date refused") << QStringList{"20190301"} << QStringList{} << "20190301";
}

void TestSetup::scripts()
{
    QFETCH(QStringList, names);
    QFETCH(QString, bad);
    QList<TUpdateScript> due;
    QString refused;
    QCOMPARE(TInstaller::SelectScripts(names, kOlder, due, &refused), bad.isEmpty());
    QCOMPARE(refused, bad);
    QStringList files;
    for (const TUpdateScript &s : due)
        files << s.File;
    QTEST(files, "due");
}

void TestSetup::install()
{
    const QString dist = makeDist(QStringLiteral("dist"), kVers);
    TInstaller in;
    QStringList memo;
    load(in, dist, &memo);
    const QString target = newDir(QStringLiteral("home")) + QStringLiteral("/Мои программы/Вертан 2019");
    in.EvaluateTarget(target);
    QVERIFY(in.CanInstall);
    QVERIFY(in.RunChosen());
    const QString apps = dist + QStringLiteral("/apps");
    QCOMPARE(memo, (QStringList{" · Установка программы ...", " · Готово", "", " · Создание ярлыков ...",
                                " · Готово", "", "Ярлык для запуска Программы в меню приложений", " · Вертан.desktop"}));
    QVERIFY(QFileInfo(apps + QStringLiteral("/Вертан.desktop")).isFile());
    QCOMPARE(readFile(target + QStringLiteral("/vertan")), QByteArray("program new"));
    QVERIFY(QFileInfo(target + QStringLiteral("/vertan")).isExecutable());
    QCOMPARE(readFile(target + QStringLiteral("/vertan.ini")), readFile(dist + QStringLiteral("/vertan/vertan.ini")));
    for (const QString &f : {"archive", "backup", "buffer", "e-otch", "temp"})
        QVERIFY2(QFileInfo(target + QLatin1Char('/') + f).isDir(), qPrintable(f));
    QVERIFY(!QFileInfo::exists(target + QStringLiteral("/update")));
    const QString db = target + QStringLiteral("/data/vertan.fdb");
    QCOMPARE(selectValue(db, QStringLiteral("select UVER from S_OFF")).toDate(), kVers);
    QCOMPARE(selectValue(db, QStringLiteral("select DAUT from S_OFF")).toDate(), QDate::currentDate());
    QVERIFY(!selectValue(db, QStringLiteral("select DINS from S_OFF")).isValid());
    // Nothing beside the target is left over from the staging.
    QCOMPARE(dirEntries(QFileInfo(target).absolutePath()), QStringList{QStringLiteral("Вертан 2019")});
    // Installed: the same folder now offers the update.
    in.EvaluateTarget(target);
    QVERIFY(in.CanUpdate);
}

void TestSetup::installFailing()
{
    // The distribution's database is damaged: the copies succeed, marking it fails.
    const QString dist = makeDist(QStringLiteral("dist"), kVers);
    writeFile(dist + QStringLiteral("/vertan/data/vertan.fdb"), QByteArray(64 * 1024, 'x'));
    TInstaller in;
    QStringList memo;
    load(in, dist, &memo);
    const QString parent = newDir(QStringLiteral("parent"));
    const QString target = parent + QStringLiteral("/Верта");
    QDir().mkpath(target);
    in.EvaluateTarget(target);
    QVERIFY(in.CanInstall);
    QVERIFY(!in.RunChosen());
    QCOMPARE(memo.last(), QStringLiteral(" · Не установлено"));
    QVERIFY(QFileInfo(target).isDir());
    QCOMPARE(dirEntries(target), QStringList{});
    QCOMPARE(dirEntries(parent), QStringList{QStringLiteral("Верта")});
}

void TestSetup::installFailureNamed_data()
{
    QTest::addColumn<QString>("fault");    // a "file" on the way, a "locked" parent, a damaged "database"
    QTest::addColumn<QString>("target");   // %P: a new folder of the test's
    QTest::addColumn<QString>("said");     // the memo's line after the empty one
    QTest::newRow("a file where a folder goes")
        << "file" << "%P/Файл/Верта" << " · Невозможно создать каталог %P/Файл/Верта: %P/Файл — файл, а не каталог";
    QTest::newRow("a parent that takes no new folder")
        << "locked" << "%P/Новая/Верта" << " · Невозможно создать каталог %P/Новая: нет права записи в каталог %P";
    QTest::newRow("a damaged database, in new folders")
        << "database" << "%P/Новая/Программы/Верта"
        << " · Файл %P/Новая/Программы/Верта/data/vertan.fdb не является базой данных или поврежден";
    QTest::newRow("a damaged database, in an empty folder of the user's")
        << "database" << "%P/Верта" << " · Файл %P/Верта/data/vertan.fdb не является базой данных или поврежден";
}

// A failed installation names the folder or file the user knows, never the installer's
// own working folder, with the cause in Russian, and leaves everything as it was: an
// empty folder stays, the folders it made are gone.
void TestSetup::installFailureNamed()
{
    QFETCH(QString, fault);
    QFETCH(QString, target);
    QFETCH(QString, said);
    const QString dist = makeDist(QStringLiteral("dist"), kVers);
    if (fault == QLatin1String("database"))
        writeFile(dist + QStringLiteral("/vertan/data/vertan.fdb"), QByteArray(64 * 1024, 'x'));
    const QString parent = newDir(QStringLiteral("parent"));
    target.replace(QStringLiteral("%P"), parent);
    said.replace(QStringLiteral("%P"), parent);
    if (fault == QLatin1String("file"))
        writeFile(parent + QStringLiteral("/Файл"), "a file");
    if (target == parent + QStringLiteral("/Верта"))
        QVERIFY(QDir().mkdir(target));
    const QStringList before = dirEntries(parent);
    const bool locked = fault == QLatin1String("locked");
    const auto unlocked = qScopeGuard([&] {
        if (locked)
            unlock(parent);
    });
    TInstaller in;
    QStringList memo;
    load(in, dist, &memo);
    in.EvaluateTarget(target);
    QVERIFY(in.CanInstall);
    // Locked once the start page offered it (the start page itself refuses a locked one).
    if (locked)
        QVERIFY(lock(parent));
    QVERIFY(!in.RunChosen());
    const QString text = memo.join(QLatin1Char('\n'));
    QCOMPARE(memo.mid(0, 3), (QStringList{" · Установка программы ...", "", said}));
    QCOMPARE(memo.mid(memo.size() - 2), (QStringList{"", " · Не установлено"}));
    QVERIFY2(!text.contains(QStringLiteral(".setup")), qPrintable(text));
    QCOMPARE(dirEntries(parent), before);
    if (QFileInfo(target).isDir())
        QCOMPARE(dirEntries(target), QStringList{});
}

// A distribution whose database another database user made (its tables are that
// user's) installs and then updates: the installer opens the database as the program
// does, under the settings' database user, not under this account's own name.
void TestSetup::anotherDatabaseUser()
{
    static const QString made = [] {
        const QString path = testkit::tempDir() + QStringLiteral("/kadrovik.fdb");
        Database::createFromScripts(path, testkit::sourceDir() + QStringLiteral("/db/schema"),
                                    QStringLiteral("KADROVIK"), QStringLiteral("secret"));
        return path;
    }();
    const QString dist = makeDist(QStringLiteral("dist"), kVers);
    const QString distDb = dist + QStringLiteral("/vertan/data/vertan.fdb");
    QVERIFY(QFile::remove(distDb));
    QVERIFY(QFile::copy(made, distDb));
    {
        Database owner;   // the distribution's version, as its database user writes it
        owner.attach(distDb, QStringLiteral("KADROVIK"), QStringLiteral("secret"));
        owner.execute(QStringLiteral("update S_OFF set VER = :VER"), {{QStringLiteral("VER"), kVers}});
        owner.detach();
    }
    // This account's own name for the database, as the embedded engine takes it when
    // no user is given (root's name would count as the administrator's).
    qputenv("ISC_USER", "BUHGALTER");
    const auto restore = qScopeGuard([] { qunsetenv("ISC_USER"); });
    TInstaller in;
    QStringList memo;
    load(in, dist, &memo);
    const QString target = newDir(QStringLiteral("second")) + QStringLiteral("/Верта");
    in.EvaluateTarget(target);
    QVERIFY(in.CanInstall);
    QVERIFY2(in.RunChosen(), qPrintable(memo.join(QLatin1Char('\n'))));
    Database db;
    db.attach(target + QStringLiteral("/data/vertan.fdb"), QStringLiteral("SYSDBA"), Tzr_dm::DefaultPassword());
    QCOMPARE(db.selectValue(QStringLiteral("select UVER from S_OFF")).toDate(), kVers);
    QVERIFY(!db.selectValue(QStringLiteral("select DINS from S_OFF")).isValid());
    db.detach();
    // The installed copy is recognised and updated the same way.
    memo.clear();
    in.EvaluateTarget(target);
    QCOMPARE(in.lProgVers, QStringLiteral("содержит программу версии от ") + SetupDateText(in.SetupVersion));
    QVERIFY(in.CanUpdate);
    QVERIFY2(in.RunChosen(), qPrintable(memo.join(QLatin1Char('\n'))));
    QCOMPARE(memo.last(), QStringLiteral(" · Вертан.desktop"));
}

void TestSetup::update()
{
    const QString dist = makeDist(QStringLiteral("dist"), kVers, threeScripts(false));
    writeFile(dist + QStringLiteral("/vertan/update/20190101_early.sql"), "INSERT INTO NO_SUCH_TABLE VALUES (1);\n");
    writeFile(dist + QStringLiteral("/vertan/vertan.chm"), "help");
    const QString copy = makeCopy(QStringLiteral("copy"), kOlder);
    writeFile(copy + QStringLiteral("/config.ini"), "[db]\n");
    QVERIFY(QFile::link(copy + QStringLiteral("/e-otch/report.xml"), copy + QStringLiteral("/backup/link.xml")));
    const QString liveDb = copy + QStringLiteral("/data/vertan.fdb");
    // A backup the earlier version made, without the mark this one knows backups by.
    QVERIFY(QFile::copy(liveDb, copy + QStringLiteral("/backup/vertan2019010110.fdb")));
    const QByteArray earlierBackup = hashOf(copy + QStringLiteral("/backup/vertan2019010110.fdb"));
    const QByteArray oldIni = readFile(copy + QStringLiteral("/vertan.ini"));
    // A database shared by a group keeps its rights: the new file takes its place.
    QVERIFY(QFile::setPermissions(liveDb, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup));
    if (::geteuid() == 0)   // root may hand the file to another group, as an administrator would
        QCOMPARE(::chown(QFile::encodeName(liveDb).constData(), uid_t(-1), gid_t(100)), 0);
    const QFileInfo liveBefore(liveDb);
    const auto liveRights = liveBefore.permissions();
    const uint liveOwner = liveBefore.ownerId(), liveGroup = liveBefore.groupId();

    TInstaller in;
    QStringList memo;
    load(in, dist, &memo);
    in.EvaluateTarget(copy);
    QVERIFY(in.CanUpdate);
    QVERIFY2(in.RunChosen(), qPrintable(memo.join(QLatin1Char('\n'))));
    // It begins with an empty line and its first step, names the archive copy it made
    // and where the earlier backups went with it, and the shortcut by its file.
    QCOMPARE(memo, (QStringList{"", " · Создание архивной копии программы ...", " · Готово", "", "Архивная копия программы",
                                " · " + QDir::cleanPath(archiveOf(copy)),
                                " · Резервные копии данных прежней версии перенесены в нее: "
                                    + QDir::cleanPath(archiveOf(copy)) + "/backup",
                                "", " · Обновление программы ...",
                                " · Готово", "", "Ярлык для запуска Программы в меню приложений", " · Вертан.desktop"}));
    const QFileInfo liveAfter(liveDb);
    QCOMPARE(liveAfter.permissions(), liveRights);
    QCOMPARE(liveAfter.ownerId(), liveOwner);
    QCOMPARE(liveAfter.groupId(), liveGroup);

    // The database: at the distribution's version, the scripts' objects there, data kept.
    QCOMPARE(selectValue(liveDb, QStringLiteral("select VER from S_OFF")).toDate(), kVers);
    QCOMPARE(selectValue(liveDb, QStringLiteral("select ORG from S_OFF")).toString(), QStringLiteral("Ромашка"));
    QCOMPARE(selectValue(liveDb, QStringLiteral("select N from T_NEW_CNT")).toInt(), 2);
    // The program's files replaced; settings, exports and the old layout's leftovers.
    QCOMPARE(readFile(copy + QStringLiteral("/vertan")), QByteArray("program new"));
    QCOMPARE(readFile(copy + QStringLiteral("/vertan.chm")), QByteArray("help"));
    QVERIFY(QFileInfo::exists(copy + QStringLiteral("/reports/p_new.xml")));
    QVERIFY(!QFileInfo::exists(copy + QStringLiteral("/reports/p_old.xml")));
    QCOMPARE(readFile(copy + QStringLiteral("/vertan.ini")), oldIni);
    QVERIFY(QFileInfo::exists(copy + QStringLiteral("/e-otch/report.xml")));
    QVERIFY(!QFileInfo::exists(copy + QStringLiteral("/config.ini")));

    // The archive copy: complete, its database the old one, its settings pointed at
    // itself.
    const QString a = archiveOf(copy);
    QVERIFY(QFileInfo(a).fileName().startsWith(QStringLiteral("Verta_")) && a.endsWith(QStringLiteral("_upd")));
    const QString archivedDb = a + QStringLiteral("/data/vertan.fdb");
    // Its database opens for whoever opened the live one: owner, group and rights kept.
    const QFileInfo archivedInfo(archivedDb);
    QCOMPARE(archivedInfo.permissions(), liveRights);
    QCOMPARE(archivedInfo.ownerId(), liveOwner);
    QCOMPARE(archivedInfo.groupId(), liveGroup);
    QCOMPARE(selectValue(archivedDb, QStringLiteral("select VER from S_OFF")).toDate(), kOlder);
    QCOMPARE(selectValue(archivedDb, QStringLiteral("select ORG from S_OFF")).toString(), QStringLiteral("Ромашка"));
    QCOMPARE(readFile(a + QStringLiteral("/vertan")), QByteArray("program old"));
    QCOMPARE(readFile(a + QStringLiteral("/reports/p_old.xml")), QByteArray("<old/>"));
    QCOMPARE(readFile(a + QStringLiteral("/backup/sub/2019021112.fdb")), QByteArray("backup two"));
    // The earlier backup went with it as it was, for the earlier program to restore;
    // the copy carries its mark.
    QCOMPARE(hashOf(a + QStringLiteral("/backup/vertan2019010110.fdb")), earlierBackup);
    QCOMPARE(TZRIniFile(a + QStringLiteral("/vertan.ini")).ReadString(QStringLiteral("archive"), QStringLiteral("copy")),
             QFileInfo(a).fileName());
    TProgIni archived;
    QVERIFY(archived.Read(a));
    QCOMPARE(archived.DatabasePath(), a + QStringLiteral("/data/vertan.fdb"));
    QCOMPARE(archived.BackupPath(), a + QStringLiteral("/backup"));
    // Its address classifier where its settings say: its own folder, as it was.
    QCOMPARE(readFile(a + QStringLiteral("/sprav/kladr.txt")), QByteArray("kladr old"));
    QCOMPARE(TZRIniFile(a + QStringLiteral("/vertan.ini")).ReadString(QStringLiteral("sprav"), QStringLiteral("dir")),
             QStringLiteral("\\sprav"));
    // Only backups whose copies are verified left; the link stays, its target too.
    QCOMPARE(snapshot(copy + QStringLiteral("/backup")).keys(), QStringList{});
    QVERIFY(QFileInfo(copy + QStringLiteral("/backup/sub")).isDir());
    QVERIFY(QFileInfo(copy + QStringLiteral("/backup/link.xml")).isSymLink());
    QVERIFY(!QFileInfo::exists(a + QStringLiteral("/backup/link.xml")));
    // No working copy, no staging.
    QCOMPARE(dirEntries(copy + QStringLiteral("/data")), QStringList{QStringLiteral("vertan.fdb")});
    QVERIFY(dirEntries(copy).filter(QStringLiteral(".setup")).isEmpty());
    // The shortcut is written once and reused by the next run.
    QVERIFY(QFileInfo(dist + QStringLiteral("/apps/Вертан.desktop")).isFile());
    memo.clear();
    in.EvaluateTarget(copy);
    QVERIFY(in.CanUpdate);   // the same version
    QVERIFY(in.RunChosen());
    QCOMPARE(memo.last(), QStringLiteral(" · Вертан.desktop"));
    QCOMPARE(dirEntries(dist + QStringLiteral("/apps")), QStringList{QStringLiteral("Вертан.desktop")});
    QCOMPARE(QDir(copy + QStringLiteral("/archive")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 2);
}

void TestSetup::updateFailing_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("earlier");   // the archive folder holds an earlier archive copy
    QTest::newRow("second of three scripts fails") << "script" << false;
    QTest::newRow("a program folder refuses the switch") << "locked" << false;
    QTest::newRow("scripts stop short of the version") << "short" << false;
    QTest::newRow("second of three scripts fails, an earlier archive copy") << "script" << true;
}

void TestSetup::updateFailing()
{
    QFETCH(QString, fault);
    Scripts scripts = threeScripts(fault == QLatin1String("script"));
    if (fault == QLatin1String("short"))
        scripts.removeLast();
    const QString dist = makeDist(QStringLiteral("dist"), kVers, scripts);
    const QString copy = makeCopy(QStringLiteral("copy"), kOlder);
    const QString liveDb = copy + QStringLiteral("/data/vertan.fdb");
    QFETCH(bool, earlier);
    if (earlier)
        writeFile(copy + QStringLiteral("/archive/Verta_20190101120000_upd/vertan"), "program older");
    const auto before = snapshot(copy, {QStringLiteral("data")});
    const QString locked = copy + QStringLiteral("/reports");
    if (fault == QLatin1String("locked") && !lock(locked))
        QSKIP("this file system cannot make a folder immutable for root (chattr +i)");

    TInstaller in;
    QStringList memo;
    load(in, dist, &memo);
    in.EvaluateTarget(copy);
    QVERIFY(in.CanUpdate);
    const bool ok = in.RunChosen();
    if (fault == QLatin1String("locked"))
        unlock(locked);
    QVERIFY(!ok);
    QCOMPARE(memo.last(), QStringLiteral(" · Не обновлено"));
    // The archive copy the memo named is said to be gone, the backups where they were.
    QCOMPARE(memo.value(memo.size() - 3),
             QStringLiteral(" · Архивная копия программы удалена, резервные копии данных остались на прежнем месте"));
    if (fault == QLatin1String("script")) {
        QVERIFY(memo.join(QLatin1Char('\n')).contains(QStringLiteral("20190310_data.sql")));
        QVERIFY(!memo.join(QLatin1Char('\n')).contains(QStringLiteral("20190415_more.sql")));
        QVERIFY(memo.join(QLatin1Char('\n')).contains(QStringLiteral("NO_SUCH_TABLE")));
    }
    // Nothing the run made stays: no archive copy (nor the archive folder it made), no
    // working copy, no staging; every file as before; the live database without any
    // script's change.
    QCOMPARE(dirEntries(copy + QStringLiteral("/archive")),
             earlier ? QStringList{QStringLiteral("Verta_20190101120000_upd")} : QStringList{});
    QCOMPARE(QFileInfo::exists(copy + QStringLiteral("/archive")), earlier);
    QCOMPARE(snapshot(copy, {QStringLiteral("data")}), before);
    QCOMPARE(selectValue(liveDb, QStringLiteral("select VER from S_OFF")).toDate(), kOlder);
    QCOMPARE(selectValue(liveDb, QStringLiteral("select count(*) from RDB$RELATIONS "
                                                "where RDB$RELATION_NAME = 'T_NEW'")).toInt(), 0);
    QCOMPARE(dirEntries(copy + QStringLiteral("/data")), QStringList{QStringLiteral("vertan.fdb")});
    QVERIFY(dirEntries(copy).filter(QStringLiteral(".setup")).isEmpty());
    QCOMPARE(dirEntries(dist + QStringLiteral("/apps")), QStringList{});
}

void TestSetup::updateScriptFailureNamed_data()
{
    // The second script's text; the memo's line naming it, then a part of the server's text.
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QString>("named");
    QTest::addColumn<QString>("engine");
    QTest::newRow("a table that is not there")
        << QByteArray("INSERT INTO T_NEW VALUES (2, 'two');\nINSERT INTO NO_SUCH_TABLE VALUES (1);\n")
        << "оператор 2, строка 2: INSERT INTO NO_SUCH_TABLE VALUES (1)" << "NO_SUCH_TABLE";
    QTest::newRow("a misspelt word after a comment")
        << QByteArray("-- one more row\nINSERT INTO T_NEW VALUES (2, 'two');\n\nINSERT INTO T_NEW VALUS (3, 'x');\n")
        << "оператор 2, строка 4: INSERT INTO T_NEW VALUS (3, 'x')" << "VALUS";
    QTest::newRow("a value too long for its column")
        << QByteArray("INSERT INTO T_NEW VALUES (2, 'a name much longer than twenty');\n")
        << "оператор 1, строка 1: INSERT INTO T_NEW VALUES (2, 'a name much longer than twenty')" << "truncation";
}

// A failed script is named in Russian with the statement that failed (its number and
// the line it starts on), then the server's own text follows, each after an empty line.
void TestSetup::updateScriptFailureNamed()
{
    QFETCH(QByteArray, script);
    QFETCH(QString, named);
    QFETCH(QString, engine);
    Scripts scripts = threeScripts(false);
    scripts[1].second = script;
    const QString dist = makeDist(QStringLiteral("dist"), kVers, scripts);
    const QString copy = makeCopy(QStringLiteral("copy"), kOlder);
    TInstaller in;
    QStringList memo;
    load(in, dist, &memo);
    in.EvaluateTarget(copy);
    QVERIFY(in.CanUpdate);
    QVERIFY(!in.RunChosen());
    const QString first = QStringLiteral(" · Ошибка в сценарии обновления 20190310_data.sql: ") + named;
    const qsizetype at = memo.indexOf(first);
    QVERIFY2(at > 0, qPrintable(memo.join(QLatin1Char('\n'))));
    QCOMPARE(memo.value(at - 1), QString());
    QCOMPARE(memo.value(at + 1), QString());
    QVERIFY2(memo.value(at + 2).startsWith(QStringLiteral(" · ")) && memo.value(at + 2).contains(engine),
             qPrintable(memo.value(at + 2)));
    QVERIFY2(!memo.value(at + 2).contains(QStringLiteral("Script statement")), qPrintable(memo.value(at + 2)));
    QCOMPARE(memo.last(), QStringLiteral(" · Не обновлено"));
    QCOMPARE(selectValue(copy + QStringLiteral("/data/vertan.fdb"), QStringLiteral("select VER from S_OFF")).toDate(),
             kOlder);
}

// An update script this account may not read stops the update with the reason in
// Russian, naming the script's file; the copy keeps its version.
void TestSetup::unreadableUpdateScriptSaysWhy()
{
    const QString dist = makeDist(QStringLiteral("dist"), kVers, threeScripts(false));
    const QString copy = makeCopy(QStringLiteral("copy"), kOlder);
    const QString script = dist + QStringLiteral("/vertan/update/20190310_data.sql");
    QVERIFY(QFileInfo(script).isFile());
    TInstaller in;
    QStringList memo;
    load(in, dist, &memo);
    in.EvaluateTarget(copy);
    QVERIFY(in.CanUpdate);
    bool ok = true;
    {
        testkit::Unreadable unreadable(script);
        if (!unreadable.denied())
            QSKIP("this account reads a file of mode 000 and cannot give up that right");
        if (!unreadable.foreignLockFile().isEmpty())
            QSKIP(qPrintable("the lock folder holds another account's file " + unreadable.foreignLockFile()
                             + ", which root reaches only with the rights taken away here"));
        ok = in.RunChosen();
    }
    QVERIFY(!ok);
    const QString named = QStringLiteral(" · Ошибка в сценарии обновления 20190310_data.sql");
    const qsizetype at = memo.indexOf(named);
    QVERIFY2(at > 0, qPrintable(memo.join(QLatin1Char('\n'))));
    QCOMPARE(memo.value(at + 2), QStringLiteral(" · Файл ") + script + QStringLiteral(" не читается: нет права чтения"));
    QCOMPARE(memo.last(), QStringLiteral(" · Не обновлено"));
    QCOMPARE(selectValue(copy + QStringLiteral("/data/vertan.fdb"), QStringLiteral("select VER from S_OFF")).toDate(),
             kOlder);
}

void TestSetup::updateRefused_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("line");
    QTest::newRow("script name without a date") << "name" << "2019_fix.sql";
    QTest::newRow("downgrade") << "newer" << "Обновление не требуется";
    QTest::newRow("backup folder is the program's") << "backup" << "это каталог программы";
    QTest::newRow("backup folder is the database's") << "backup-data" << "это каталог файла базы данных";
    QTest::newRow("backup folder inside the database's") << "backup-inside" << "находится внутри каталога файла базы данных";
}

void TestSetup::updateRefused()
{
    QFETCH(QString, fault);
    Scripts scripts = threeScripts(false);
    if (fault == QLatin1String("name"))
        scripts.append({QStringLiteral("2019_fix.sql"), "INSERT INTO T_NEW VALUES (3, 'x');\n"});
    const QString dist = makeDist(QStringLiteral("dist"), kVers, scripts);
    const QHash<QString, QString> backupDirs = {{QStringLiteral("backup"), QStringLiteral("[backup]\ndir=\\\n")},
                                                {QStringLiteral("backup-data"), QStringLiteral("[backup]\ndir=\\data\n")},
                                                {QStringLiteral("backup-inside"),
                                                 QStringLiteral("[backup]\ndir=\\data\\copies\n")}};
    const QString copy = makeCopy(QStringLiteral("copy"), kOlder);
    TInstaller in;
    QStringList memo;
    load(in, dist, &memo);
    in.EvaluateTarget(copy);
    QVERIFY(in.CanUpdate);
    if (backupDirs.contains(fault)) {
        // Settings that cannot stand: refused on the start page, naming the folder; and
        // by the update itself when they changed after the page showed the copy.
        writeFile(copy + QStringLiteral("/vertan.ini"), ("[db]\nmode=fbembed\n" + backupDirs.value(fault)).toUtf8());
        TInstaller shown;
        load(shown, dist, nullptr);
        shown.EvaluateTarget(copy);
        QVERIFY(!shown.CanUpdate);
        QFETCH(QString, line);
        QVERIFY2(shown.lProgTodo.contains(line), qPrintable(shown.lProgTodo));
    }
    if (fault == QLatin1String("newer"))   // the copy became newer after it was shown
        setOrganisation(copy + QStringLiteral("/data/vertan.fdb"), QStringLiteral("vertan"), QDate(2019, 5, 1),
                        QStringLiteral("Ромашка"));
    const QString liveDb = copy + QStringLiteral("/data/vertan.fdb");
    const QDate ver = selectValue(liveDb, QStringLiteral("select VER from S_OFF")).toDate();
    const QByteArray dbHash = hashOf(liveDb);
    const auto ready = snapshot(copy, {QStringLiteral("data")});
    QVERIFY(!in.RunChosen());
    QFETCH(QString, line);
    QVERIFY2(memo.join(QLatin1Char('\n')).contains(line), qPrintable(memo.join(QLatin1Char('\n'))));
    QCOMPARE(memo.last(), QStringLiteral(" · Не обновлено"));
    // Nothing written: no archive copy, no file changed; a refused script name is
    // found before the database is even opened.
    QCOMPARE(snapshot(copy, {QStringLiteral("data")}), ready);
    if (fault == QLatin1String("name"))
        QCOMPARE(hashOf(liveDb), dbHash);
    QCOMPARE(selectValue(liveDb, QStringLiteral("select VER from S_OFF")).toDate(), ver);
    QCOMPARE(dirEntries(copy + QStringLiteral("/archive")), QStringList{});
}

void TestSetup::updateRefusesAFolderSetting_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("linkTarget");
    // Every setting as every other kept folder; through a link, "..", and a folder
    // inside, against one of them (the dialog's test walks them all through the same
    // rule): an update takes more than a second a row.
    for (const testkit::FolderClash &c : testkit::folderClashes()) {
        const QString variantsOn = c.section == QLatin1String("backup") ? QStringLiteral("archive") : QStringLiteral("backup");
        if (c.name.endsWith(QLatin1String("as it is")) || c.kept == variantsOn)
            QTest::newRow(qPrintable(c.name)) << c.section << c.value << c.linkTarget;
    }
}

// An installed copy whose settings put a folder where another folder it keeps is: the
// update says which setting to mend and writes nothing, no archive copy either.
void TestSetup::updateRefusesAFolderSetting()
{
    QFETCH(QString, section);
    QFETCH(QString, value);
    QFETCH(QString, linkTarget);
    static QString dist, copy;
    if (dist.isEmpty()) {
        dist = makeDist(QStringLiteral("clash-dist"), kVers, threeScripts(false));
        copy = makeCopy(QStringLiteral("clash-copy"), kOlder);
        for (const char *folder : {"archive", "buffer", "temp"})
            QDir().mkpath(copy + QLatin1Char('/') + QLatin1String(folder));
    }
    const QString ini = copy + QStringLiteral("/vertan.ini");
    const QByteArray iniBefore = readFile(ini);
    QStringList made;
    const auto restore = qScopeGuard([&] {
        writeFile(ini, iniBefore);
        QFile::remove(copy + QStringLiteral("/clash-link"));
        for (const QString &f : made) {
            QFile::remove(f);
            QDir().rmdir(QFileInfo(f).path());   // a folder made for it, when empty
        }
    });
    value = testkit::prepareClash(value, linkTarget, copy);
    {
        TZRIniFile settings(ini);
        settings.WriteString(section, section == QLatin1String("db") ? QStringLiteral("path") : QStringLiteral("dir"),
                             value);
        QVERIFY(settings.UpdateFile());
    }
    if (section == QLatin1String("db")) {
        // The copy's database where its settings now say it is, so that the copy is
        // one the update would take.
        const QString db = SettingsPath(copy, value, value.startsWith(QLatin1Char('\\')));
        if (!QFileInfo::exists(db)) {
            QDir().mkpath(QFileInfo(db).path());
            QVERIFY(QFile::copy(copy + QStringLiteral("/data/vertan.fdb"), db));
            made << db;
        }
    }
    TInstaller in;
    QStringList memo;
    load(in, dist, &memo);
    // Refused on the start page, naming the setting.
    in.EvaluateTarget(copy);
    QVERIFY(!in.CanUpdate);
    QVERIFY2(in.lProgTodo.startsWith(QStringLiteral("Обновление невозможно: "))
                 && in.lProgTodo.contains(QStringLiteral("раздела [%1]").arg(section)),
             qPrintable(in.lProgTodo));
    // And by the update itself, the settings changed since the page showed the copy.
    const QByteArray clashing = readFile(ini);
    writeFile(ini, iniBefore);
    in.EvaluateTarget(copy);
    QVERIFY2(in.CanUpdate, qPrintable(in.lProgVers + " " + in.lProgTodo));
    writeFile(ini, clashing);
    // The databases' files change as any attachment writes to them.
    const auto files = [] {
        auto all = snapshot(copy, {QStringLiteral("data")});
        for (const QString &k : all.keys())
            if (k.endsWith(QStringLiteral("vertan.fdb")))
                all.remove(k);
        return all;
    };
    const auto ready = files();
    const QStringList archivesBefore = dirEntries(copy + QStringLiteral("/archive"));
    QVERIFY(!in.RunChosen());
    const QString said = memo.join(QLatin1Char('\n'));
    QVERIFY2(said.contains(QStringLiteral("раздела [%1]").arg(section)), qPrintable(said));
    QCOMPARE(memo.last(), QStringLiteral(" · Не обновлено"));
    QCOMPARE(files(), ready);
    QCOMPARE(dirEntries(copy + QStringLiteral("/archive")), archivesBefore);
}

void TestSetup::shortcut()
{
    const QString dir = newDir(QStringLiteral("apps"));
    const QString program = newDir(QStringLiteral("Мой \"каталог\" $HOME 100%")) + QStringLiteral("/vertan");
    const QString other = newDir(QStringLiteral("other")) + QStringLiteral("/vertan");
    // A shortcut of the same name for another copy: the new one takes "(2)".
    const QString first = MakeDesktopEntry(dir, other, QStringLiteral("Вертан"), QStringLiteral("d"));
    QCOMPARE(QFileInfo(first).fileName(), QStringLiteral("Вертан.desktop"));
    const QString second = MakeDesktopEntry(dir, program, QStringLiteral("Вертан"), QStringLiteral("Отчеты"));
    QCOMPARE(QFileInfo(second).fileName(), QStringLiteral("Вертан (2).desktop"));
    QVERIFY(QFileInfo(second).isExecutable());
    const QString text = QString::fromUtf8(readFile(second));
    // Each entry names the copy it starts.
    QVERIFY2(text.contains(QStringLiteral("\nName=Вертан — ") + QFileInfo(program).absolutePath() + QLatin1Char('\n')),
             qPrintable(text));
    QVERIFY(readFile(first).contains(QStringLiteral("\nName=Вертан — %1\n").arg(QFileInfo(other).absolutePath()).toUtf8()));
    QVERIFY(text.contains(QStringLiteral("\nComment=Отчеты\n")));
    QVERIFY(text.contains(QStringLiteral("\nPath=") + QFileInfo(program).absolutePath() + QLatin1Char('\n')));
    const QString exec = text.section(QStringLiteral("\nExec="), 1).section(QLatin1Char('\n'), 0, 0);
    QVERIFY(exec.startsWith(QLatin1Char('"')));
    QCOMPARE(DesktopExecProgram(exec), program);
    // Found again by its Exec: reused, nothing new written.
    QCOMPARE(MakeDesktopEntry(dir, program, QStringLiteral("Вертан"), QStringLiteral("Отчеты")), second);
    QCOMPARE(MakeDesktopEntry(dir, other, QStringLiteral("Вертан"), QStringLiteral("d")), first);
    QCOMPARE(dirEntries(dir).size(), 2);
    // An entry an earlier installer wrote without the folder gets it when found again.
    QByteArray plain = readFile(first);
    plain.replace(QStringLiteral("Вертан — %1").arg(QFileInfo(other).absolutePath()).toUtf8(), "Вертан");
    writeFile(first, plain);
    QCOMPARE(MakeDesktopEntry(dir, other, QStringLiteral("Вертан"), QStringLiteral("d")), first);
    QVERIFY(readFile(first).contains(QStringLiteral("\nName=Вертан — %1\n").arg(QFileInfo(other).absolutePath()).toUtf8()));
    QCOMPARE(dirEntries(dir).size(), 2);
}

void TestSetup::shortcutPlaceNamed_data()
{
    // Where the shortcuts may go; "file" stands in a folder's place (nothing can be written there).
    QTest::addColumn<QString>("apps");
    QTest::addColumn<QString>("desktop");
    // The memo's last lines; <apps> and <desktop> stand for the entry's file name, written in that place.
    QTest::addColumn<QStringList>("tail");
    QTest::newRow("menu only") << "dir" << "" << QStringList{"", "Ярлык для запуска Программы в меню приложений",
                                                             " · <apps>"};
    QTest::newRow("menu and desktop") << "dir" << "dir"
                                      << QStringList{"Ярлык для запуска Программы в меню приложений", " · <apps>",
                                                     "Ярлык для запуска Программы на Рабочем столе", " · <desktop>"};
    QTest::newRow("menu refused, desktop")
        << "file" << "dir" << QStringList{"", "Ярлык для запуска Программы на Рабочем столе", " · <desktop>"};
    QTest::newRow("none written") << "file" << "" << QStringList{"", "Ярлык для запуска Программы не создан"};
}

void TestSetup::shortcutPlaceNamed()
{
    QFETCH(QString, apps);
    QFETCH(QString, desktop);
    QFETCH(QStringList, tail);
    const QString dist = makeDist(QStringLiteral("dist"), kVers);
    TInstaller in;
    QStringList memo;
    load(in, dist, &memo);
    const QString home = newDir(QStringLiteral("home"));
    const auto place = [&](const QString &kind, const QString &name) {
        const QString path = home + QLatin1Char('/') + name;
        if (kind == QLatin1String("file"))
            writeFile(path, "not a folder");
        else if (kind == QLatin1String("dir"))
            QDir().mkpath(path);
        return kind.isEmpty() ? QString() : path;
    };
    in.ApplicationsDir = place(apps, QStringLiteral("applications"));
    in.DesktopDir = place(desktop, QStringLiteral("Рабочий стол"));
    in.EvaluateTarget(home + QStringLiteral("/Verta"));
    QVERIFY(in.CanInstall);
    QVERIFY(in.RunChosen());
    QStringList expected;
    const QList<QPair<QString, QString>> places{{QStringLiteral("<apps>"), in.ApplicationsDir},
                                                {QStringLiteral("<desktop>"), in.DesktopDir}};
    for (QString line : tail) {
        for (const auto &[marker, folder] : places) {
            if (!line.contains(marker))
                continue;
            QVERIFY2(QFileInfo(folder + QStringLiteral("/Вертан.desktop")).isFile(), qPrintable(folder));
            line.replace(marker, QStringLiteral("Вертан.desktop"));
        }
        expected << line;
    }
    QCOMPARE(memo.mid(memo.size() - expected.size()), expected);
}

TESTKIT_GUILESS_MAIN(TestSetup)
#include "tst_setup.moc"
