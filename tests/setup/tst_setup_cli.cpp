// The installer from the command line (the real executable in a distribution folder),
// killed in the middle of an update; `make dist` and the one version date.
#include "setupkit.h"

#include "core/zr_dm.h"
#include "setup/desktopentry.h"
#include "setup/installer.h"
#include "setup/setupfiles.h"
#include "testkit/ownwrites.h"
#include "testkit/suite.h"
#include "testkit/testkit.h"

#include "platform/db/database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace setupkit;

namespace {
// The distribution with the real installer beside setup.ini.
QString cliDist(const Scripts &scripts)
{
    const QString dist = makeDist(QStringLiteral("dist"), QDate(2019, 4, 15), scripts);
    QFile::copy(QStringLiteral(SETUP_EXE), dist + QStringLiteral("/setup"));
    return dist;
}

// The environment of a run from the distribution: its home folder, and `lang` (when
// given) as the only locale setting.
QProcessEnvironment cliEnvironment(const QString &dist, const QString &lang = QString())
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), dist + QStringLiteral("/home"));
    env.remove(QStringLiteral("XDG_DATA_HOME"));
    if (!lang.isEmpty()) {
        for (const QString &name : env.keys())
            if (name.startsWith(QLatin1String("LC_")))
                env.remove(name);
        env.insert(QStringLiteral("LANG"), lang);
    }
    return env;
}

void startCli(QProcess &p, const QString &dist, const QStringList &args, const QString &lang = QString())
{
    p.setProcessEnvironment(cliEnvironment(dist, lang));
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(dist + QStringLiteral("/setup"), args);
    QVERIFY(p.waitForStarted());
}

QString runCli(const QString &dist, const QStringList &args, int *code, const QString &lang = QString())
{
    QProcess p;
    startCli(p, dist, args, lang);
    if (!p.waitForFinished(60000))
        p.kill();
    *code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromUtf8(p.readAll());
}

// make dist's layout of this build in `dist`; false with the script's words in `said`.
bool layOutDist(const QString &dist, QByteArray *said)
{
    QProcess layout;
    layout.setProcessChannelMode(QProcess::MergedChannels);
    layout.start(QStringLiteral("bash"), {testkit::sourceDir() + QStringLiteral("/scripts/layout-dist"),
                                           QStringLiteral(VERTAN_BUILD_DIR), dist});
    const bool ended = layout.waitForFinished(120000);
    *said = layout.readAll();
    return ended && layout.exitStatus() == QProcess::NormalExit && layout.exitCode() == 0;
}

// An installed program started in its folder until it stamps its database's
// installation time (it connected), or ends by itself.
struct StartedProgram {
    bool stamped = false;
    QString said;    // what it wrote, shown when it did not stamp
    QString umask;   // its file creation mask while it ran
    bool endedOnTerminate = true;
};

StartedProgram startInstalled(const QString &program, const QString &folder, const QProcessEnvironment &env)
{
    const QString db = folder + QStringLiteral("/data/vertan.fdb");
    StartedProgram run;
    // The stamp comes from a thread of the started program, after it connected: a slow
    // build (sanitized, on a loaded machine) is given longer runs.
    for (int ms : {5000, 20000, 60000}) {
        QProcess p;
        p.setWorkingDirectory(folder);
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(program, {});
        if (!p.waitForStarted()) {
            run.said += p.errorString();
            break;
        }
        // A program that ends by itself (it failed) is not run again.
        const bool endedItself = p.waitForFinished(ms);
        if (!endedItself) {
            const QString status = QString::fromLatin1(readFile(QStringLiteral("/proc/%1/status").arg(p.processId())));
            run.umask = status.section(QStringLiteral("\nUmask:"), 1).section(QLatin1Char('\n'), 0, 0).trimmed();
            p.terminate();
            if (!p.waitForFinished(15000)) {
                run.endedOnTerminate = false;
                p.kill();
                p.waitForFinished(15000);
            }
        }
        run.said += QString::fromLocal8Bit(p.readAll());
        run.stamped = selectValue(db, QStringLiteral("select DINS from S_OFF")).isValid();
        if (run.stamped || endedItself)
            break;
    }
    return run;
}
}

class TestSetupCli : public QObject {
    Q_OBJECT
private slots:
    void folders();
    void killedBetweenScripts();
    void killedInstall_data();
    void killedInstall();
    void killedUpdate_data();
    void killedUpdate();
    void databaseHeld();
    void distVersionAndFirstStart();
    void secondAccount();
    void folderOfTheAccount_data();
    void folderOfTheAccount();
    void localeTheSystemLacks();
    void setupWritesFoundFromTheSources();
    void setupWritesGoTheOneWay_data();
    void setupWritesGoTheOneWay();
};

void TestSetupCli::folders()
{
    const QString dist = cliDist({});
    int code = 0;
    QString out = runCli(dist, {QStringLiteral("--target"), QStringLiteral("abc"), QStringLiteral("--yes")}, &code);
    QCOMPARE(code, 1);
    QVERIFY2(out.contains(QStringLiteral(" · Установка невозможна")), qPrintable(out));
    // Without --yes nothing is done.
    const QString target = dist + QStringLiteral("/home/Верта");
    out = runCli(dist, {QStringLiteral("--target"), QStringLiteral("~/Верта")}, &code);
    QCOMPARE(code, 0);
    QVERIFY(!QFileInfo::exists(target));
    out = runCli(dist, {QStringLiteral("--target"), QStringLiteral("~/Верта"), QStringLiteral("--yes")}, &code);
    QVERIFY2(code == 0, qPrintable(out));
    QVERIFY2(out.contains(QStringLiteral("\n · Вертан.desktop\n")), qPrintable(out));
    QVERIFY(QFileInfo(dist + QStringLiteral("/home/.local/share/applications/Вертан.desktop")).isFile());
    QVERIFY(QFileInfo(target + QStringLiteral("/vertan")).isExecutable());
}

void TestSetupCli::killedBetweenScripts()
{
    const Scripts scripts = {
        {QStringLiteral("20190301_a.sql"), "CREATE TABLE T_A (ID INTEGER);\n"},
        {QStringLiteral("20190310_slow.sql"),
         "SET TERM ^ ;\nEXECUTE BLOCK AS DECLARE I BIGINT = 0; BEGIN\n"
         "  WHILE (I < 2000000000) DO I = I + 1; END^\nSET TERM ; ^\n"},
        {QStringLiteral("20190415_c.sql"), "CREATE TABLE T_C (ID INTEGER);\n"}};
    const QString dist = cliDist(scripts);
    const QString copy = makeCopy(QStringLiteral("copy"), QDate(2019, 2, 12));
    const QString liveDb = copy + QStringLiteral("/data/vertan.fdb");
    const auto before = snapshot(copy, {QStringLiteral("archive"), QStringLiteral("data")});

    QProcess p;
    startCli(p, dist, {QStringLiteral("--target"), copy, QStringLiteral("--yes")});
    QString out;
    while (!out.contains(QStringLiteral(" · 20190310_slow.sql")) && p.state() == QProcess::Running) {
        p.waitForReadyRead(200);
        out += QString::fromUtf8(p.readAll());
    }
    QVERIFY2(out.contains(QStringLiteral(" · 20190310_slow.sql")), qPrintable(out));
    QTest::qWait(300);
    p.kill();
    QVERIFY(p.waitForFinished(10000));

    // Killed with one script done on the working copy: the live file equal to its
    // archived copy, the program as it was.
    QVERIFY(!archiveOf(copy).isEmpty());
    QCOMPARE(hashOf(liveDb), hashOf(archiveOf(copy) + QStringLiteral("/data/vertan.fdb")));
    // Beside the journal of the killed run, which the next run reads.
    const QString journal = copy + QStringLiteral("/.setup-update");
    const QByteArray journalText = readFile(journal);
    QVERIFY(!journalText.isEmpty() && QFile::remove(journal));
    QCOMPARE(snapshot(copy, {QStringLiteral("archive"), QStringLiteral("data")}), before);
    writeFile(journal, journalText);
    QCOMPARE(selectValue(liveDb, QStringLiteral("select VER from S_OFF")).toDate(), QDate(2019, 2, 12));

    // The next run clears what the killed one left and completes.
    QFile::remove(dist + QStringLiteral("/vertan/update/20190310_slow.sql"));
    int code = 0;
    out = runCli(dist, {QStringLiteral("--target"), copy, QStringLiteral("--yes")}, &code);
    QVERIFY2(code == 0, qPrintable(out));
    QCOMPARE(selectValue(liveDb, QStringLiteral("select VER from S_OFF")).toDate(), QDate(2019, 4, 15));
    QCOMPARE(QDir(copy + QStringLiteral("/data")).entryList(QDir::Files | QDir::Hidden), QStringList{"vertan.fdb"});
}

namespace {
// `setup --target <folder> --yes` stopped at a named step of its run, then killed
// (SIGKILL) there; its process id.
qint64 killedAt(const QString &dist, const QString &folder, const QString &step)
{
    QProcess p;
    QProcessEnvironment env = cliEnvironment(dist);
    env.insert(QStringLiteral("VERTAN_SETUP_HALT"), step);
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(dist + QStringLiteral("/setup"), {QStringLiteral("--target"), folder, QStringLiteral("--yes")});
    if (!p.waitForStarted())
        return 0;
    const QByteArray halted = "halt " + step.toUtf8() + '\n';
    QByteArray out;
    while (!out.contains(halted) && p.state() == QProcess::Running) {
        p.waitForReadyRead(200);
        out += p.readAll();
    }
    const qint64 pid = p.processId();
    p.kill();
    p.waitForFinished(10000);
    if (!out.contains(halted)) {
        qWarning("%s", out.constData());
        return 0;
    }
    return pid;
}

// Entries of a folder, hidden ones too.
QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Every file below a folder but the databases (the engine writes into them as it opens them).
QMap<QString, QByteArray> filesBut(const QString &folder)
{
    auto all = snapshot(folder);
    for (const QString &k : all.keys())
        if (k.endsWith(QStringLiteral(".fdb")))
            all.remove(k);
    return all;
}
}

void TestSetupCli::killedInstall_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<bool>("placing");    // the entries were being moved into place
    QTest::addColumn<QString>("page");    // the start page of the next run
    QTest::addColumn<QString>("said");    // its memo line about the leftovers
    QTest::newRow("while copying") << "install-copy" << false << "Каталог содержит остатки прерванной установки"
                                   << " · Удалены остатки прерванной установки (.setup-%P)";
    QTest::newRow("before the program file")
        << "install-program" << true << "Каталог содержит прерванную установку программы"
        << " · Завершение прерванной установки ...";
}

// An installation killed at a moment of its run: the folder shows nothing of a copy
// but the installer's own hidden folder (and, once moving, the entries already in
// place); the next run on that folder removes or completes them, says so, and the
// folder then holds the whole copy a clean installation lays out.
void TestSetupCli::killedInstall()
{
    QFETCH(QString, step);
    QFETCH(bool, placing);
    QFETCH(QString, page);
    QFETCH(QString, said);
    static QString dist, clean;
    int code = 0;
    if (dist.isEmpty()) {
        dist = cliDist({});
        clean = dist + QStringLiteral("/home/clean");
        const QString out = runCli(dist, {QStringLiteral("--target"), clean, QStringLiteral("--yes")}, &code);
        QVERIFY2(code == 0, qPrintable(out));
    }
    const QString target = newDir(QStringLiteral("killed-install"));
    const qint64 pid = killedAt(dist, target, step);
    QVERIFY(pid > 0);
    const QString stage = QStringLiteral(".setup-%1").arg(pid);
    const QStringList layout = entriesOf(clean);
    QStringList left = entriesOf(target);
    QVERIFY2(left.removeAll(stage) == 1, qPrintable(left.join(QLatin1Char(' '))));
    QStringList before = layout;
    before.removeAll(QStringLiteral("vertan"));
    QCOMPARE(left, placing ? before : QStringList());

    QString out = runCli(dist, {QStringLiteral("--target"), target, QStringLiteral("--yes")}, &code);
    QVERIFY2(code == 0, qPrintable(out));
    QVERIFY2(out.contains(QStringLiteral(" · ") + page + QLatin1Char('\n')), qPrintable(out));
    QVERIFY2(out.contains(QLatin1Char('\n') + said.replace(QStringLiteral("%P"), QString::number(pid)) + QLatin1Char('\n')),
             qPrintable(out));
    QVERIFY2(!out.contains(QStringLiteral("не пуст")), qPrintable(out));
    QCOMPARE(entriesOf(target), layout);
    QCOMPARE(filesBut(target), filesBut(clean));
    const QString db = target + QStringLiteral("/data/vertan.fdb");
    QVERIFY(QFileInfo(target + QStringLiteral("/vertan")).isExecutable());
    QCOMPARE(selectValue(db, QStringLiteral("select UVER from S_OFF")).toDate(), QDate(2019, 4, 15));
    QVERIFY(!selectValue(db, QStringLiteral("select DINS from S_OFF")).isValid());
    // The menu entry starts this copy.
    const QString entries = dist + QStringLiteral("/home/.local/share/applications");
    bool found = false;
    for (const QString &f : QDir(entries).entryList({QStringLiteral("*.desktop")}, QDir::Files))
        found = found || readFile(entries + QLatin1Char('/') + f).contains(QFile::encodeName(target + QStringLiteral("/vertan")));
    QVERIFY(found);
}

void TestSetupCli::killedUpdate_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<QByteArray>("program");   // the program file the killed run leaves
    QTest::addColumn<bool>("newDatabase");     // the live database is the updated one
    QTest::addColumn<bool>("completed");       // the next run completes it (else rolls it back)
    QTest::addColumn<bool>("opened");          // the old database opened before the next run
    QTest::newRow("archive copy made") << "update-archive" << QByteArray("program old") << false << false << false;
    QTest::newRow("scripts running") << "update-scripts" << QByteArray("program old") << false << false << false;
    QTest::newRow("staged") << "update-staged" << QByteArray("program old") << false << false << false;
    QTest::newRow("templates switched") << "update-program" << QByteArray("program old") << false << true << false;
    QTest::newRow("program file switched")
        << "update-program-switched" << QByteArray("program new") << false << true << false;
    QTest::newRow("before the database") << "update-database" << QByteArray("program new") << false << true << false;
    QTest::newRow("switched") << "update-finish" << QByteArray("program new") << true << true << false;
    // The switch is then undone, never completed over what was written meanwhile.
    QTest::newRow("before the database, opened since")
        << "update-database" << QByteArray("program new") << false << false << true;
}

// An update killed at a moment of its run leaves the program file in place, whole,
// and the live database whole; the next run rolls back what was made before the
// switch (the working copy, the staging, the half-made archive copy) or completes
// the switch, says which, and the copy is then updated once, with one archive copy.
void TestSetupCli::killedUpdate()
{
    QFETCH(QString, step);
    QFETCH(QByteArray, program);
    QFETCH(bool, newDatabase);
    QFETCH(bool, completed);
    QFETCH(bool, opened);
    static QString dist;
    if (dist.isEmpty())
        dist = cliDist({{QStringLiteral("20190415_a.sql"), "CREATE TABLE T_A (ID INTEGER);\n"}});
    const QString copy = makeCopy(QStringLiteral("killed-update"), QDate(2019, 2, 12));
    const QString liveDb = copy + QStringLiteral("/data/vertan.fdb");
    const QStringList layout = entriesOf(copy);
    QVERIFY(killedAt(dist, copy, step) > 0);

    QCOMPARE(readFile(copy + QStringLiteral("/vertan")), program);
    // The live database the old one byte for byte (opening it would change it), or,
    // once switched, the updated one.
    if (newDatabase)
        QCOMPARE(selectValue(liveDb, QStringLiteral("select VER from S_OFF")).toDate(), QDate(2019, 4, 15));
    else
        QCOMPARE(hashOf(liveDb), hashOf(archiveOf(copy) + QStringLiteral("/data/vertan.fdb")));
    for (const QString &e : layout)
        QVERIFY2(QFileInfo::exists(copy + QLatin1Char('/') + e), qPrintable(e));
    if (opened)
        QCOMPARE(selectValue(liveDb, QStringLiteral("select VER from S_OFF")).toDate(), QDate(2019, 2, 12));

    int code = 0;
    const QString out = runCli(dist, {QStringLiteral("--target"), copy, QStringLiteral("--yes")}, &code);
    QVERIFY2(code == 0, qPrintable(out));
    QVERIFY2(out.contains(completed || opened ? QStringLiteral("\n · Каталог содержит прерванное обновление программы\n"
                                                               " · Обновление будет завершено\n")
                                              : QStringLiteral("\n · Остатки прерванного обновления будут удалены\n")),
             qPrintable(out));
    QVERIFY2(out.contains(completed ? QStringLiteral("\n · Завершение прерванного обновления ...\n")
                          : opened  ? QStringLiteral("\n · Прерванное обновление отменено: база данных изменена после него\n")
                                    : QStringLiteral("\n · Удалены остатки прерванного обновления\n")),
             qPrintable(out));
    QVERIFY2(!out.contains(QStringLiteral("не пуст")), qPrintable(out));
    // Updated once: the new program, templates and database, one archive copy of the
    // old ones, nothing of the installer's own left.
    QCOMPARE(readFile(copy + QStringLiteral("/vertan")), QByteArray("program new"));
    QVERIFY(QFileInfo::exists(copy + QStringLiteral("/forms/f_new.xml")));
    QVERIFY(!QFileInfo::exists(copy + QStringLiteral("/forms/f_old.xml")));
    QCOMPARE(selectValue(liveDb, QStringLiteral("select VER from S_OFF")).toDate(), QDate(2019, 4, 15));
    QStringList updated = layout;
    updated << QStringLiteral("archive");
    updated.sort();
    QCOMPARE(entriesOf(copy), updated);
    QCOMPARE(entriesOf(copy + QStringLiteral("/data")), QStringList{QStringLiteral("vertan.fdb")});
    const QString archive = archiveOf(copy);
    QVERIFY2(!archive.isEmpty(), qPrintable(entriesOf(copy + QStringLiteral("/archive")).join(QLatin1Char(' '))));
    if (completed)   // the archive copy of the killed run, named
        QVERIFY2(out.contains(QStringLiteral("\nАрхивная копия программы\n · ") + archive + QLatin1Char('\n')), qPrintable(out));
    QCOMPARE(readFile(archive + QStringLiteral("/vertan")), QByteArray("program old"));
    QCOMPARE(selectValue(archive + QStringLiteral("/data/vertan.fdb"), QStringLiteral("select VER from S_OFF")).toDate(),
             QDate(2019, 2, 12));
    QCOMPARE(readFile(archive + QStringLiteral("/backup/sub/2019021112.fdb")), QByteArray("backup two"));
    QCOMPARE(snapshot(copy + QStringLiteral("/backup")), (QMap<QString, QByteArray>{}));
}

void TestSetupCli::databaseHeld()
{
    // A running program holds its database: the update writes nothing.
    const QString dist = cliDist({{QStringLiteral("20190415_c.sql"), "CREATE TABLE T_C (ID INTEGER);\n"}});
    const QString copy = makeCopy(QStringLiteral("copy"), QDate(2019, 2, 12));
    const auto before = snapshot(copy, {QStringLiteral("data")});   // attaching stamps the header
    Database held;
    held.attach(copy + QStringLiteral("/data/vertan.fdb"));
    int code = 0;
    const QString out = runCli(dist, {QStringLiteral("--target"), copy, QStringLiteral("--yes")}, &code);
    held.detach();
    QCOMPARE(code, 1);
    QVERIFY2(out.contains(QStringLiteral(" · Обновление невозможно. Закройте программу")), qPrintable(out));
    QVERIFY2(!out.contains(QStringLiteral("Готово")), qPrintable(out));
    QCOMPARE(snapshot(copy, {QStringLiteral("data")}), before);
    QCOMPARE(QDir(copy + QStringLiteral("/archive")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{});
    QCOMPARE(QDir(copy + QStringLiteral("/data")).entryList(QDir::Files | QDir::Hidden), QStringList{"vertan.fdb"});
}

void TestSetupCli::distVersionAndFirstStart()
{
    // make dist's layout, with the distribution's setup.ini, database and scripts.
    const QString dist = newDir(QStringLiteral("make_dist")) + QStringLiteral("/dist");
    QByteArray laidOut;
    QVERIFY2(layOutDist(dist, &laidOut), laidOut.constData());
    for (const QString &f : {"setup", "setup.ini", "vertan/vertan", "vertan/vertan.ini", "vertan/data/vertan.fdb",
                             "vertan/sprav/kladr.fdb"})
        QVERIFY2(QFileInfo::exists(dist + QLatin1Char('/') + f), qPrintable(f));
    for (const QString &f : {"archive", "backup", "buffer", "e-otch", "forms", "reports", "temp", "update"})
        QVERIFY2(QFileInfo(dist + QStringLiteral("/vertan/") + f).isDir(), qPrintable(f));

    TInstaller in;
    QString error;
    QVERIFY2(in.Load(dist, &error), qPrintable(error));
    QCOMPARE(in.ProgramKey, QStringLiteral("vertan"));
    const QString vers = SetupDateText(in.SetupVersion);
    QCOMPARE(Tzr_dm().VersionText, vers);
    const QString fresh = testkit::freshDatabase(QStringLiteral("version"));
    QCOMPARE(SetupDateText(selectValue(fresh, QStringLiteral("select VER from S_OFF")).toDate()), vers);
    QCOMPARE(SetupDateText(selectValue(dist + QStringLiteral("/vertan/data/vertan.fdb"),
                                       QStringLiteral("select VER from S_OFF")).toDate()), vers);
    // The update scripts: every name dated; the latest brings a database to vers.
    const QStringList names = QDir(testkit::sourceDir() + QStringLiteral("/db/update"))
                                  .entryList({QStringLiteral("*.sql")}, QDir::Files);
    QList<TUpdateScript> all;
    QString bad;
    QVERIFY2(TInstaller::SelectScripts(names, QDate(1900, 1, 1), all, &bad), qPrintable(bad));
    if (!all.isEmpty())
        QCOMPARE(SetupDateText(all.last().Date), vers);
    QCOMPARE(QDir(dist + QStringLiteral("/vertan/update")).entryList({QStringLiteral("*.sql")}, QDir::Files), names);
    // The rules by which the update compares the formed reports go with them.
    const QStringList figures = QDir(testkit::sourceDir() + QStringLiteral("/db/update/figures"))
                                    .entryList({QStringLiteral("*.sql")}, QDir::Files);
    QVERIFY(!figures.isEmpty());
    QCOMPARE(QDir(dist + QStringLiteral("/vertan/update/figures")).entryList({QStringLiteral("*.sql")}, QDir::Files),
             figures);

    // Installed from that distribution, the menu entry starts the program on its
    // database: it connects and stamps the installation time the installer cleared.
    int code = 0;
    const QString out = runCli(dist, {QStringLiteral("--target"), QStringLiteral("~/Вертан 2019"), QStringLiteral("--yes")}, &code);
    QVERIFY2(code == 0, qPrintable(out));
    const QString entry = dist + QStringLiteral("/home/.local/share/applications/Вертан.desktop");
    const QString text = QString::fromUtf8(readFile(entry));
    const QString exec = text.section(QStringLiteral("\nExec="), 1).section(QLatin1Char('\n'), 0, 0);
    const QString folder = text.section(QStringLiteral("\nPath="), 1).section(QLatin1Char('\n'), 0, 0);
    QCOMPARE(folder, dist + QStringLiteral("/home/Вертан 2019"));
    const QString db = folder + QStringLiteral("/data/vertan.fdb");
    QVERIFY(!selectValue(db, QStringLiteral("select DINS from S_OFF")).isValid());
    // Read by every account in the distribution; installed, by its owner and group only.
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(dist + QStringLiteral("/vertan/data/vertan.fdb")).constData(), &st), 0);
    QCOMPARE(st.st_mode & 0777, mode_t(0644));
    QCOMPARE(::stat(QFile::encodeName(db).constData(), &st), 0);
    QCOMPARE(st.st_mode & 0777, mode_t(0660));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), dist + QStringLiteral("/home"));
    const StartedProgram run = startInstalled(DesktopExecProgram(exec), folder, env);
    QVERIFY2(run.stamped, qPrintable(run.said));
    QVERIFY(run.endedOnTerminate);
    // Nothing setup laid out nor the program wrote is open to another account.
    bool tried = false;
    const QStringList open = testkit::openToAnotherAccount(folder, &tried);
    QVERIFY2(open.isEmpty(), qPrintable(open.join(QLatin1Char('\n'))));
    // What the program creates is for its owner and group only, from its start.
    QCOMPARE(run.umask, QStringLiteral("0007"));
    if (!tried)
        QSKIP("another account is tried only by root, through setpriv");
}

namespace {
// A system account of the test's own, removed again at the end.
struct SecondAccount {
    QString name, home;
    uid_t uid = 0;
    // A command whose output the test does not show; its exit code.
    static int quietly(const QString &program, const QStringList &args)
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(program, args);
        return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
    explicit SecondAccount(const QString &homeFolder)
        : name(QStringLiteral("vtst%1").arg(QCoreApplication::applicationPid() % 100000)), home(homeFolder)
    {
        quietly(QStringLiteral("userdel"), {name});   // left by a run that was killed
        if (quietly(QStringLiteral("useradd"), {QStringLiteral("--no-create-home"), QStringLiteral("--home-dir"), home,
                                                QStringLiteral("--shell"), QStringLiteral("/bin/sh"), name}) != 0)
            return;
        if (const passwd *pw = ::getpwnam(name.toLocal8Bit().constData()))
            uid = pw->pw_uid;
        QDir().mkpath(home);
        own(home);
    }
    ~SecondAccount() { quietly(QStringLiteral("userdel"), {name}); }
    void own(const QString &path) const
    {
        quietly(QStringLiteral("chown"), {QStringLiteral("-R"), name + QLatin1Char(':') + name, path});
    }
    // `setup` of the distribution run as this account (or as root), its home as HOME.
    QString setup(const QString &dist, const QStringList &args, int *code, bool asRoot = false) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home);
        env.remove(QStringLiteral("XDG_DATA_HOME"));
        env.remove(QStringLiteral("FIREBIRD_LOCK"));   // the test's lock folder is root's
        QProcess p;
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(home);
        p.setProcessChannelMode(QProcess::MergedChannels);
        if (asRoot)
            p.start(dist + QStringLiteral("/setup"), args);
        else
            p.start(QStringLiteral("setpriv"), QStringList{QStringLiteral("--reuid=") + name, QStringLiteral("--regid=") + name,
                                                           QStringLiteral("--clear-groups"), dist + QStringLiteral("/setup")}
                                                   + args);
        if (!p.waitForFinished(120000))
            p.kill();
        *code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        return QString::fromUtf8(p.readAll());
    }
};
}

// make dist run by root, then a plain account installs from it into its home; a copy
// root installed and handed over to that account is updated by it; a database file
// the account may not read is named with the reason.
void TestSetupCli::secondAccount()
{
    if (::geteuid() != 0)
        QSKIP("a second system account is made by root only (CI runs as root)");
    QTemporaryDir base(QDir::tempPath() + QStringLiteral("/vertan-second-XXXXXX"));
    QVERIFY(base.isValid());
    QVERIFY(QFile::setPermissions(base.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                                   | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
    const QString dist = base.filePath(QStringLiteral("dist"));
    QByteArray laidOut;
    QVERIFY2(layOutDist(dist, &laidOut), laidOut.constData());
    QCOMPARE(QFileInfo(dist + QStringLiteral("/vertan/data/vertan.fdb")).ownerId(), uint(0));

    const SecondAccount user(base.filePath(QStringLiteral("home")));
    QVERIFY2(user.uid != 0, qPrintable(user.name));
    int code = 0;
    QString out = user.setup(dist, {QStringLiteral("--target"), QStringLiteral("~/Верта"), QStringLiteral("--yes")}, &code);
    QVERIFY2(code == 0, qPrintable(out));
    const QString installed = user.home + QStringLiteral("/Верта/data/vertan.fdb");
    QCOMPARE(QFileInfo(installed).ownerId(), uint(user.uid));
    QVERIFY(!selectValue(installed, QStringLiteral("select DINS from S_OFF")).isValid());

    // Installed by root into a folder of its own, then handed over: the account updates it.
    const QString handed = base.filePath(QStringLiteral("Root"));
    out = user.setup(dist, {QStringLiteral("--target"), handed, QStringLiteral("--yes")}, &code, true);
    QVERIFY2(code == 0, qPrintable(out));
    user.own(handed);
    out = user.setup(dist, {QStringLiteral("--target"), handed, QStringLiteral("--yes")}, &code);
    QVERIFY2(code == 0 && out.contains(QStringLiteral(" · Обновление программы ...")), qPrintable(out));

    // A database file the account may not read: the reason, not another program.
    const QString handedDb = handed + QStringLiteral("/data/vertan.fdb");
    QVERIFY(::chown(QFile::encodeName(handedDb).constData(), 0, 0) == 0);
    QVERIFY(QFile::setPermissions(handedDb, QFile::ReadOwner | QFile::WriteOwner));
    out = user.setup(dist, {QStringLiteral("--target"), handed}, &code);
    QCOMPARE(code, 1);
    QVERIFY2(out.contains(QStringLiteral(" · содержит программу неизвестной версии (файл базы данных ") + handedDb
                          + QStringLiteral(": нет права чтения)")),
             qPrintable(out));
}

void TestSetupCli::folderOfTheAccount_data()
{
    QTest::addColumn<bool>("asRoot");     // setup run by root, else by the account
    // The target's owner as the administrator made it: "account", "root", "" none; "in
    // the account's": none, in a folder of the account's in place of root's.
    QTest::addColumn<QString>("owner");
    QTest::addColumn<int>("mode");        // and its rights
    QTest::addColumn<int>("rootMode");    // the rights of root's folder it is in
    // Empty: installed; else the failure's lines (%T the target, %R the folder it is
    // in, %U the account).
    QTest::addColumn<QString>("said");
    const QString no = "\n · Установка невозможна";
    QTest::newRow("the account into its empty folder under root's") << false << "account" << 0755 << 0755 << "";
    // A folder of another account: it could put its own program where root's menu
    // entry starts this one.
    QTest::newRow("root into the account's 0750 folder")
        << true << "account" << 0750 << 0755
        << " · Каталог %T принадлежит пользователю %U: он может подменить в нем программу" + no
               + ": выберите свой каталог или передайте этот себе (chown root %T) и укажите каталог снова";
    QTest::newRow("root into a new folder in the account's folder")
        << true << "in the account's" << 0 << 0755
        << " · Каталог %R принадлежит пользователю %U: он может переименовать в нем Вертан и поставить на его место "
           "свой каталог со своей программой"
               + no + ": выберите каталог не в %R";
    // Refused on the start page, before anything is offered.
    QTest::newRow("the account into a new folder under root's")
        << false << "" << 0 << 0755 << " · Невозможно создать каталог %T: нет права записи в каталог %R" + no;
    QTest::newRow("the account into root's empty folder")
        << false << "root" << 0755 << 0755 << " · Невозможно записать в каталог %T: нет права записи" + no;
    QTest::newRow("the account into root's folder it cannot read")
        << false << "root" << 0711 << 0755 << " · Невозможно прочитать каталог %T: нет права чтения" + no;
    // A folder every account may write in (made under umask 000): another account could
    // put its own program where the menu entry starts this one.
    QTest::newRow("root into a folder every account may write")
        << true << "root" << 0777 << 0755
        << " · Каталог %T открыт для записи всем пользователям: другой пользователь может подменить в нем программу"
           + no + ": снимите это право (chmod o-w %T) и укажите каталог снова";
    QTest::newRow("the account into its folder every account may write")
        << false << "account" << 0777 << 0755
        << " · Каталог %T открыт для записи всем пользователям: другой пользователь может подменить в нем программу"
           + no + ": снимите это право (chmod o-w %T) и укажите каталог снова";
    QTest::newRow("root into a new folder in a folder every account may write")
        << true << "" << 0 << 0777
        << " · Каталог %R открыт для записи всем пользователям: другой пользователь может переименовать в нем Вертан "
           "и поставить на его место свой каталог со своей программой"
           + no + ": выберите каталог не в %R или снимите это право (chmod o-w %R)";
    // A link another account made in a folder shared as /tmp is, to root's own empty
    // folder: that account may point it at its own program any time.
    QTest::newRow("root through another account's link in a shared folder")
        << true << "link of the account's" << 0755 << 01777
        << " · Путь %T — ссылка пользователя %U: он может в любой момент направить ее на свой каталог со своей "
           "программой"
               + no + ": укажите каталог без этой ссылки (%L) или удалите ссылку";
    // Write through a group another account is in counts as write for all; a group of
    // the installing account alone may stay.
    QTest::newRow("root into its folder the account's group may write")
        << true << "root, the account's group" << 0775 << 0755
        << " · Каталог %T открыт для записи группе %U, в которую входят другие пользователи (%U): другой "
           "пользователь может подменить в нем программу"
               + no + ": снимите это право (chmod g-w %T) и укажите каталог снова";
    QTest::newRow("root into a new folder in a folder the account's group may write")
        << true << "in a folder of the account's group" << 0 << 0775
        << " · Каталог %R открыт для записи группе %U, в которую входят другие пользователи (%U): другой "
           "пользователь может переименовать в нем Вертан и поставить на его место свой каталог со своей программой"
               + no + ": выберите каталог не в %R или снимите это право (chmod g-w %R)";
    QTest::newRow("the account into its folder its own group may write") << false << "account" << 0775 << 0755 << "";
    QTest::newRow("root into its folder in a folder every account may write")
        << true << "root" << 0755 << 0777
        << " · Каталог %R открыт для записи всем пользователям: другой пользователь может переименовать в нем Вертан "
           "и поставить на его место свой каталог со своей программой"
           + no + ": выберите каталог не в %R или снимите это право (chmod o-w %R)";
}

// An administrator gives a plain account an empty folder in a folder of root's: the
// account's installation fills that folder as it stands, its owner and rights kept;
// where the account may not write, the folder is named with the cause and left as it
// was. A folder every account may write in, one in a folder where any account may
// rename it, and root's installation into a folder of the account or one inside it
// are refused with the folder and the way.
void TestSetupCli::folderOfTheAccount()
{
    QFETCH(bool, asRoot);
    QFETCH(QString, owner);
    QFETCH(int, mode);
    QFETCH(int, rootMode);
    QFETCH(QString, said);
    if (::geteuid() != 0)
        QSKIP("a second system account is made by root only (CI runs as root)");
    // One distribution for every row, in a folder every account may pass.
    static QTemporaryDir base(QDir::tempPath() + QStringLiteral("/vertan-own-XXXXXX"));
    QVERIFY(base.isValid());
    const auto passable = [](const QString &folder) {
        return QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                                 | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    };
    QVERIFY(passable(base.path()));
    const QString dist = base.filePath(QStringLiteral("dist"));
    static bool laid = false;
    if (!laid) {
        QByteArray laidOut;
        QVERIFY2(layOutDist(dist, &laidOut), laidOut.constData());
        laid = true;
    }
    static int rows = 0;
    const QString row = base.filePath(QString::number(++rows));
    QVERIFY(QDir().mkdir(row) && passable(row));
    const SecondAccount user(row + QStringLiteral("/home"));
    QVERIFY2(user.uid != 0, qPrintable(user.name));

    // root's folder, as /opt is, and the account's folder in it
    const QString opt = row + QStringLiteral("/opt");
    QVERIFY(QDir().mkdir(opt) && passable(opt));
    QCOMPARE(::chmod(QFile::encodeName(opt).constData(), mode_t(rootMode)), 0);
    const QString target = opt + QStringLiteral("/Вертан");
    const QString rootOwn = row + QStringLiteral("/rootown");
    if (owner == QLatin1String("in the account's")) {
        user.own(opt);
    } else if (owner == QLatin1String("in a folder of the account's group")) {
        QCOMPARE(SecondAccount::quietly(QStringLiteral("chown"), {QStringLiteral("root:") + user.name, opt}), 0);
    } else if (owner == QLatin1String("link of the account's")) {
        QVERIFY(QDir().mkdir(rootOwn));
        QCOMPARE(::chmod(QFile::encodeName(rootOwn).constData(), mode_t(mode)), 0);
        QVERIFY(QFile::link(rootOwn, target));
        QCOMPARE(::lchown(QFile::encodeName(target).constData(), user.uid, user.uid), 0);
    } else if (!owner.isEmpty()) {
        QVERIFY(QDir().mkdir(target));
        if (owner == QLatin1String("account"))
            user.own(target);
        if (owner == QLatin1String("root, the account's group"))
            QCOMPARE(SecondAccount::quietly(QStringLiteral("chown"), {QStringLiteral("root:") + user.name, target}), 0);
        QCOMPARE(::chmod(QFile::encodeName(target).constData(), mode_t(mode)), 0);
    }
    struct stat was {};
    const bool existed = ::stat(QFile::encodeName(target).constData(), &was) == 0;

    int code = 0;
    const QString out = user.setup(dist, {QStringLiteral("--target"), target, QStringLiteral("--yes")}, &code, asRoot);
    QCOMPARE(QDir(opt).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             existed ? QStringList{QStringLiteral("Вертан")} : QStringList{});
    if (!said.isEmpty()) {
        QCOMPARE(code, 1);
        said.replace(QStringLiteral("%T"), target).replace(QStringLiteral("%R"), opt).replace(QStringLiteral("%U"), user.name)
            .replace(QStringLiteral("%L"), rootOwn);
        QVERIFY2(out.endsWith(QLatin1Char('\n') + said + QLatin1Char('\n')), qPrintable(out));
        if (existed)
            QCOMPARE(QDir(target).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{});
        // Nothing given to another account: root's folder behind the link stays root's.
        if (QFileInfo::exists(rootOwn))
            QCOMPARE(QFileInfo(rootOwn).ownerId(), 0u);
        return;
    }
    QVERIFY2(code == 0, qPrintable(out));
    // The folder itself as the administrator made it.
    struct stat now {};
    QCOMPARE(::stat(QFile::encodeName(target).constData(), &now), 0);
    QCOMPARE(now.st_ino, was.st_ino);
    QCOMPARE(now.st_mode & 07777, mode_t(mode));
    QCOMPARE(now.st_uid, uid_t(user.uid));
    // Filled with the program, the account's, and nothing of the installer's own.
    QVERIFY(QFileInfo(target + QStringLiteral("/vertan")).isExecutable());
    const QString db = target + QStringLiteral("/data/vertan.fdb");
    QCOMPARE(QFileInfo(db).ownerId(), uint(user.uid));
    QVERIFY(!selectValue(db, QStringLiteral("select DINS from S_OFF")).isValid());
    QCOMPARE(QDir(target).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).filter(QStringLiteral(".setup")),
             QStringList{});
}

// LANG names a Russian locale the system has not generated (an account set up for
// Russian on a system that lacks it): a folder with Cyrillic letters installs, and
// the installed program opens its database there, as under C.UTF-8.
void TestSetupCli::localeTheSystemLacks()
{
    const QString lang = QStringLiteral("ru_RU.UTF-8");
    QProcess locales;
    locales.start(QStringLiteral("locale"), {QStringLiteral("-a")});
    QVERIFY(locales.waitForFinished(15000));
    const QString known = QString::fromLatin1(locales.readAll()).toLower();
    if (known.contains(QStringLiteral("ru_ru.utf8")) || known.contains(QStringLiteral("ru_ru.utf-8")))
        QSKIP("the system has the ru_RU.UTF-8 locale: nothing to show without it");
    const QString dist = newDir(QStringLiteral("no_locale")) + QStringLiteral("/dist");
    QByteArray laidOut;
    QVERIFY2(layOutDist(dist, &laidOut), laidOut.constData());
    int code = 0;
    const QString out = runCli(dist, {QStringLiteral("--target"), QStringLiteral("~/Новая папка/Верта"), QStringLiteral("--yes")},
                               &code, lang);
    QVERIFY2(code == 0, qPrintable(out));
    const QString home = dist + QStringLiteral("/home");
    const QString folder = home + QStringLiteral("/Новая папка/Верта");
    QVERIFY(QFileInfo(folder + QStringLiteral("/vertan")).isExecutable());
    QVERIFY(!selectValue(folder + QStringLiteral("/data/vertan.fdb"), QStringLiteral("select DINS from S_OFF")).isValid());
    const StartedProgram run = startInstalled(folder + QStringLiteral("/vertan"), folder, cliEnvironment(dist, lang));
    QVERIFY2(run.stamped, qPrintable(run.said));
}

// Every file setup writes goes the one way of written files (found from its sources:
// nothing else writes but the moves of whole staged entries inside the installation's
// folder), and each writer, into a folder shared as /tmp is where another account left
// links under the names it works with, touches no link's target and leaves a file of
// its own. The installation's folder itself takes no other account's new links:
// setup refuses a folder another account may write in (folderOfTheAccount); links
// left there from before are tried by an update.
namespace {
// Which case writes through each writer of setup.
const QMap<QString, QString> &setupWriterCases()
{
    static const QMap<QString, QString> cases = {
        {QStringLiteral("setup/desktopentry.cpp MakeDesktopEntry"), QStringLiteral("menu entry")},
        {QStringLiteral("setup/installer.cpp TInstaller::UpdateProgram"), QStringLiteral("database copy")},
        {QStringLiteral("setup/setupfiles.cpp CopyTree"), QStringLiteral("folder copy")},
        {QStringLiteral("setup/installer.cpp copyFiles"), QStringLiteral("folder copy")},
        {QStringLiteral("setup/installer.cpp writeJournal"), QStringLiteral("installation's folder")},
        {QStringLiteral("setup/installer.cpp TInstaller::reportFigures"), QStringLiteral("update log")},
    };
    return cases;
}
}

void TestSetupCli::setupWritesFoundFromTheSources()
{
    const testkit::WriteSites sites = testkit::findWriteSites(
        {QStringLiteral("setup")}, {QStringLiteral("setup/setupfiles.cpp Rename"), QStringLiteral("setup/setupfiles.cpp Exchange")});
    QVERIFY2(sites.raw.isEmpty(), qPrintable(QStringLiteral("written past the rule:\n") + sites.raw.join(QLatin1Char('\n'))));
    QStringList caseless;
    for (const QString &w : sites.writers)
        if (!setupWriterCases().contains(w))
            caseless << w;
    QVERIFY2(caseless.isEmpty(), qPrintable(QStringLiteral("writers with no case:\n") + caseless.join(QLatin1Char('\n'))));
    QVERIFY(sites.writers.size() >= 4);
}

void TestSetupCli::setupWritesGoTheOneWay_data()
{
    QTest::addColumn<QString>("kase");
    QStringList cases = setupWriterCases().values();
    cases.removeDuplicates();
    for (const QString &c : cases)
        QTest::newRow(qPrintable(c)) << c;
}

void TestSetupCli::setupWritesGoTheOneWay()
{
    QFETCH(QString, kase);
    if (::geteuid() != 0)
        QSKIP("another account's links are planted by root only");
    QTemporaryDir base;
    const QString folder = base.filePath(QStringLiteral("shared"));
    const QString source = base.filePath(QStringLiteral("source"));
    QVERIFY(QDir().mkpath(source));
    writeFile(source + QStringLiteral("/vertan.fdb"), "database");
    QStringList written;
    std::unique_ptr<testkit::PlantedLinks> planted;
    if (kase == QLatin1String("menu entry")) {
        // The link leads to a file that reads as this program's entry (root's own, made
        // elsewhere): it is still no entry setup made here.
        const QString program = base.filePath(QStringLiteral("prog/vertan"));
        testkit::PlantedLinks::Options options;
        options.content = "[Desktop Entry]\nType=Application\nName=Вертан\nExec=" + DesktopExec(program).toUtf8() + "\n";
        planted = std::make_unique<testkit::PlantedLinks>(folder, QStringList{QStringLiteral("Вертан.desktop")}, options);
        QVERIFY(planted->planted());
        QString error;
        const QString entry = MakeDesktopEntry(folder, program, QStringLiteral("Вертан"), QStringLiteral("Отчеты"), &error);
        QVERIFY2(!entry.isEmpty(), qPrintable(error));
        // Another entry's name is not taken: the program's gets a name of its own.
        QCOMPARE(entry, folder + QStringLiteral("/Вертан (2).desktop"));
        QVERIFY(QFileInfo(entry).isExecutable());
        written << entry;
    } else if (kase == QLatin1String("database copy")) {
        planted = std::make_unique<testkit::PlantedLinks>(
            folder, QStringList{QStringLiteral("vertan.fdb"), QStringLiteral(".vertan.fdb.part"), QStringLiteral(".vertan.fdb.upd")});
        QVERIFY(planted->planted());
        for (bool durable : {false, true}) {
            QString why;
            QVERIFY2(setupfiles::CopyLargeFile(source + QStringLiteral("/vertan.fdb"), folder + QStringLiteral("/vertan.fdb"),
                                               durable, &why),
                     qPrintable(why));
        }
        QVERIFY(!setupfiles::KeepOwnership(source + QStringLiteral("/vertan.fdb"), folder + QStringLiteral("/.vertan.fdb.upd")));
        written << folder + QStringLiteral("/vertan.fdb");
    } else if (kase == QLatin1String("folder copy")) {
        planted = std::make_unique<testkit::PlantedLinks>(folder, QStringList{QStringLiteral("vertan.fdb"), QStringLiteral(".vertan.fdb.part")});
        QVERIFY(planted->planted());
        QStringList failed;
        QString why;
        QVERIFY2(setupfiles::CopyTree(source, folder, &failed, nullptr, &why), qPrintable(why));
        written << folder + QStringLiteral("/vertan.fdb");
    } else if (kase == QLatin1String("update log")) {
        // The log of what an update changed in formed reports stands in the installation's
        // folder under the run's stamp. Links another account left there while it could,
        // under every name a run of the next minutes would take: none is written through.
        const QString dist = cliDist({{QStringLiteral("20190415_l.sql"), "CREATE TABLE T_L (ID INTEGER);\n"},
                                      {QStringLiteral("figures/version.sql"),
                                       "-- figure version ..\nSELECT 'Версия базы', 'S_OFF', 1, VER FROM S_OFF;\n"}});
        const QString copy = makeCopy(QStringLiteral("log-links"), QDate(2019, 2, 12));
        QStringList names;
        const QDateTime now = QDateTime::currentDateTime();
        for (int s = 0; s < 180; ++s)
            names << QStringLiteral("update-") + now.addSecs(s).toString(QStringLiteral("yyyyMMddhhmmss")) + QStringLiteral(".log");
        testkit::PlantedLinks::Options options;
        options.kept = true;
        planted = std::make_unique<testkit::PlantedLinks>(copy, names, options);
        QVERIFY(planted->planted());
        int code = 0;
        const QString out = runCli(dist, {QStringLiteral("--target"), copy, QStringLiteral("--yes")}, &code);
        QVERIFY2(code == 0, qPrintable(out));
        QVERIFY2(out.contains(QStringLiteral("Журнал сравнения отчетов")), qPrintable(out));
        for (const QString &n : std::as_const(names))
            if (!QFileInfo(copy + QLatin1Char('/') + n).isSymLink() && QFileInfo::exists(copy + QLatin1Char('/') + n))
                written << copy + QLatin1Char('/') + n;
        QCOMPARE(written.size(), 1);
    } else {
        // The update's journal is written in the installation's folder, which setup takes
        // only when no other account may write there now. A link another account left
        // there while it could, under the name the journal was once written as, leading
        // to a file that is not there yet (as a link to a system file to be made would):
        // nothing is made where it leads, and the update goes on.
        const QString dist = cliDist({{QStringLiteral("20190415_j.sql"), "CREATE TABLE T_J (ID INTEGER);\n"}});
        const QString copy = makeCopy(QStringLiteral("journal-links"), QDate(2019, 2, 12));
        QTemporaryDir rootOwn;
        const QString notYet = rootOwn.filePath(QStringLiteral("made-through-a-link"));
        const QString left = copy + QStringLiteral("/.setup-update.part");
        QVERIFY(QFile::link(notYet, left));
        QCOMPARE(::lchown(QFile::encodeName(left).constData(), 65534, 65534), 0);
        int code = 0;
        const QString out = runCli(dist, {QStringLiteral("--target"), copy, QStringLiteral("--yes")}, &code);
        QVERIFY2(code == 0, qPrintable(out));
        QVERIFY2(!QFileInfo::exists(notYet), qPrintable(QString::fromUtf8(readFile(notYet))));
        QCOMPARE(selectValue(copy + QStringLiteral("/data/vertan.fdb"), QStringLiteral("select VER from S_OFF")).toDate(),
                 QDate(2019, 4, 15));
        // The journal went with the finished update; the other account's link is its own.
        QVERIFY(!QFileInfo::exists(copy + QStringLiteral("/.setup-update"))
                && !QFileInfo(copy + QStringLiteral("/.setup-update")).isSymLink());
        return;
    }
    QCOMPARE(planted->victimsChanged(), QString());
    for (const QString &f : written)
        QCOMPARE(testkit::PlantedLinks::notOwn(f), QString());
}

TESTKIT_MAIN(TestSetupCli)
#include "tst_setup_cli.moc"
