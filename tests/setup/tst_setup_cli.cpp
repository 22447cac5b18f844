// The installer from the command line (the real executable in a distribution folder),
// killed in the middle of an update; `make dist` and the one version date.
#include "setupkit.h"

#include "core/zr_dm.h"
#include "setup/desktopentry.h"
#include "setup/installer.h"
#include "testkit/suite.h"
#include "testkit/testkit.h"

#include "platform/db/database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

using namespace setupkit;

namespace {
// The distribution with the real installer beside setup.ini.
QString cliDist(const Scripts &scripts)
{
    const QString dist = makeDist(QStringLiteral("dist"), QDate(2019, 4, 15), scripts);
    QFile::copy(QStringLiteral(SETUP_EXE), dist + QStringLiteral("/setup"));
    return dist;
}

void startCli(QProcess &p, const QString &dist, const QStringList &args)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), dist + QStringLiteral("/home"));
    env.remove(QStringLiteral("XDG_DATA_HOME"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(dist + QStringLiteral("/setup"), args);
    QVERIFY(p.waitForStarted());
}

QString runCli(const QString &dist, const QStringList &args, int *code)
{
    QProcess p;
    startCli(p, dist, args);
    if (!p.waitForFinished(60000))
        p.kill();
    *code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromUtf8(p.readAll());
}
}

class TestSetupCli : public QObject {
    Q_OBJECT
private slots:
    void folders();
    void killedBetweenScripts();
    void databaseHeld();
    void distVersionAndFirstStart();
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
    QVERIFY(out.contains(QStringLiteral(" · ") + dist + QStringLiteral("/home/.local/share/applications/Вертан.desktop")));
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
    QCOMPARE(snapshot(copy, {QStringLiteral("archive"), QStringLiteral("data")}), before);
    QCOMPARE(selectValue(liveDb, QStringLiteral("select VER from S_OFF")).toDate(), QDate(2019, 2, 12));

    // The next run clears what the killed one left and completes.
    QFile::remove(dist + QStringLiteral("/vertan/update/20190310_slow.sql"));
    int code = 0;
    out = runCli(dist, {QStringLiteral("--target"), copy, QStringLiteral("--yes")}, &code);
    QVERIFY2(code == 0, qPrintable(out));
    QCOMPARE(selectValue(liveDb, QStringLiteral("select VER from S_OFF")).toDate(), QDate(2019, 4, 15));
    QCOMPARE(QDir(copy + QStringLiteral("/data")).entryList(QDir::Files | QDir::Hidden), QStringList{"vertan.fdb"});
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
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("bash"), {testkit::sourceDir() + QStringLiteral("/scripts/layout-dist"),
                                      QStringLiteral(VERTAN_BUILD_DIR), dist});
    QVERIFY(p.waitForFinished(120000));
    QVERIFY2(p.exitCode() == 0, p.readAll().constData());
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
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), dist + QStringLiteral("/home"));
    // The stamp comes from a thread of the started program, after it connected: a slow
    // build (sanitized, on a loaded machine) is given longer runs. What the program
    // said is shown when no run stamped it.
    QString said;
    bool stamped = false;
    for (int ms : {5000, 20000, 60000}) {
        QProcess program;
        program.setWorkingDirectory(folder);
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start(DesktopExecProgram(exec), {});
        QVERIFY(program.waitForStarted());
        // A program that ends by itself (it failed) is not run again.
        const bool endedItself = program.waitForFinished(ms);
        if (!endedItself) {
            program.terminate();
            QVERIFY(program.waitForFinished(15000));
        }
        said += QString::fromLocal8Bit(program.readAll());
        stamped = selectValue(db, QStringLiteral("select DINS from S_OFF")).isValid();
        if (stamped || endedItself)
            break;
    }
    QVERIFY2(stamped, qPrintable(said));
}

TESTKIT_MAIN(TestSetupCli)
#include "tst_setup_cli.moc"
