// setup over a copy whose database is on a Firebird server on the loopback address:
// the start page says a missing server database in Russian with the way on, and the
// update's archive copy holds a database and a classifier of its own, runs embedded,
// is listed by "Архивы" of the updated program and opens without attaching the live
// database. Started by run-server-test.sh (server address, a folder of the server's,
// the SYSDBA password in the environment).
#include "core/appinfo.h"
#include "core/books/z_archive.h"
#include "core/inifile.h"
#include "core/main_fm.h"
#include "core/progfolder.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "platform/common/childprocess.h"
#include "platform/db/database.h"
#include "setup/installer.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

class TestServerSetup : public QObject {
    Q_OBJECT
    QString m_server, m_dir, m_password;
    QDate m_version;
    QTemporaryDir m_work;

    QString liveDb() const { return m_dir + QStringLiteral("/setup.fdb"); }
    static void write(const QString &file, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(file));
    }
    static QByteArray read(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // A distribution of the server database's version.
    QString makeDist();
    // A copy of the program (the real program file) working on `dbFile` through the server.
    QString makeCopy(const QString &name, const QString &dbFile);
    // The attachments to the live database other than the one that asks.
    int othersOnLive();
    // The update of `copy` from `dist` as the start page offers it; its memo and result.
    static void runUpdate(const QString &dist, const QString &copy, QStringList &memo, bool &updated)
    {
        TInstaller in;
        QString error;
        QVERIFY2(in.Load(dist, &error), qPrintable(error));
        in.ApplicationsDir = dist + QStringLiteral("/apps");
        in.UseUserDesktop = false;
        in.Memo = [&memo](const QString &line) { memo << line; };
        in.EvaluateTarget(copy);
        QVERIFY2(in.CanUpdate, qPrintable(in.lProgVers + QLatin1Char(' ') + in.lProgTodo));
        updated = in.RunChosen();
    }

private slots:
    void initTestCase();
    void startPageNamesAMissingServerDatabase();
    void updateCopyHoldsItsOwnData();
    void refusedUpdateLeavesNoHalfCopy();
};

void TestServerSetup::initTestCase()
{
    m_server = qEnvironmentVariable("VERTAN_FB_SERVER");
    m_dir = qEnvironmentVariable("VERTAN_FB_DIR");
    m_password = qEnvironmentVariable("VERTAN_FB_PASSWORD");
    if (m_server.isEmpty() || m_dir.isEmpty() || m_password.isEmpty())
        QFAIL("run through run-server-test.sh: VERTAN_FB_SERVER, VERTAN_FB_DIR, VERTAN_FB_PASSWORD");
    QVERIFY(m_work.isValid());
    Database db;
    db.create(m_server + QLatin1Char(':') + liveDb(), QStringLiteral("SYSDBA"), m_password);
    for (const char *script : {"0000_base.sql", "0010_s_off.sql", "9990_version.sql"})
        db.executeScriptFile(QStringLiteral(VERTAN_SOURCE_DIR "/db/schema/") + QLatin1String(script));
    db.execute(QStringLiteral("update S_OFF set ORG = 'Сервер'"));
    m_version = db.selectValue(QStringLiteral("select VER from S_OFF")).toDate();
    db.detach();
    QVERIFY(m_version.isValid());
}

QString TestServerSetup::makeDist()
{
    const QString dist = m_work.path() + QStringLiteral("/dist");
    if (QFileInfo::exists(dist))
        return dist;
    write(dist + QStringLiteral("/setup.ini"),
          QStringLiteral("[ZR]\nroot=%1\nname=vertan\nvers=%2\nproj=Вертан\nlink=Вертан\ndesc=Отчетность\n")
              .arg(m_work.path(), m_version.toString(QStringLiteral("dd.MM.yyyy")))
              .toUtf8());
    write(dist + QStringLiteral("/vertan/vertan"), "program new");
    write(dist + QStringLiteral("/vertan/vertan.ini"), "[db]\nmode=fbembed\n");
    write(dist + QStringLiteral("/vertan/reports/p_new.xml"), "<new/>");
    write(dist + QStringLiteral("/vertan/forms/f_new.xml"), "<new form/>");
    write(dist + QStringLiteral("/vertan/sprav/kladr.txt"), "kladr new");
    QDir().mkpath(dist + QStringLiteral("/vertan/update"));
    return dist;
}

QString TestServerSetup::makeCopy(const QString &name, const QString &dbFile)
{
    const QString copy = m_work.path() + QLatin1Char('/') + name;
    QDir().mkpath(copy);
    if (!QFile::copy(QStringLiteral(VERTAN_EXE), copy + QStringLiteral("/vertan")))
        qFatal("cannot copy %s", VERTAN_EXE);
    const QStringList hostPort = m_server.split(QLatin1Char('/'));
    write(copy + QStringLiteral("/vertan.ini"),
          QStringLiteral("[db]\nmode=fbclient\nserver=%1\nport=%2\npath=%3\nuser=SYSDBA\npassword=%4\n")
              .arg(hostPort.value(0), hostPort.value(1), dbFile, m_password)
              .toUtf8());
    write(copy + QStringLiteral("/reports/p_old.xml"), "<old/>");
    write(copy + QStringLiteral("/forms/f_old.xml"), "<old form/>");
    write(copy + QStringLiteral("/sprav/kladr.txt"), "kladr old");
    QDir().mkpath(copy + QStringLiteral("/backup"));
    return copy;
}

int TestServerSetup::othersOnLive()
{
    Database db;
    db.attach(m_server + QLatin1Char(':') + liveDb(), QStringLiteral("SYSDBA"), m_password);
    const int n = db.selectValue(QStringLiteral("select count(*) from MON$ATTACHMENTS where "
                                                "MON$ATTACHMENT_ID <> CURRENT_CONNECTION and MON$SYSTEM_FLAG = 0"))
                      .toInt();
    db.detach();
    return n;
}

// The file the settings name is not on the server: said in Russian, naming the server,
// the file and where to mend the path.
void TestServerSetup::startPageNamesAMissingServerDatabase()
{
    const QString missing = m_dir + QStringLiteral("/none.fdb");
    const QString copy = makeCopy(QStringLiteral("missing"), missing);
    TInstaller in;
    QString error;
    QVERIFY2(in.Load(makeDist(), &error), qPrintable(error));
    in.EvaluateTarget(copy);
    QCOMPARE(in.lProgVers, QStringLiteral("содержит программу неизвестной версии (на сервере Firebird %1 нет файла "
                                          "базы данных %2)").arg(m_server, missing));
    QCOMPARE(in.lProgTodo, QStringLiteral("Обновление невозможно. Укажите файл базы данных сервера в настройках "
                                          "программы («Сервис» → «Программа» или строка path раздела [db] файла "
                                          "%1/vertan.ini) и снова укажите каталог").arg(copy));
    QVERIFY(!in.CanUpdate);
}

void TestServerSetup::updateCopyHoldsItsOwnData()
{
    const QString copy = makeCopy(QStringLiteral("Verta"), liveDb());
    const QString dist = makeDist();
    {
        QStringList memo;
        bool updated = false;
        runUpdate(dist, copy, memo, updated);
        QVERIFY2(updated, qPrintable(memo.join(QLatin1Char('\n'))));
    }
    const QStringList made = QDir(copy + QStringLiteral("/archive")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QCOMPARE(made.size(), 1);
    const QString name = made.first();
    const QString archive = copy + QStringLiteral("/archive/") + name;
    const QString archiveDb = archive + QStringLiteral("/data/vertan.fdb");

    // Its own database and classifier; embedded, without the server's password; the mark.
    QVERIFY(QFileInfo(archiveDb).isFile());
    QCOMPARE(read(archive + QStringLiteral("/sprav/kladr.txt")), QByteArray("kladr old"));
    const TZRIniFile ini(archive + QStringLiteral("/vertan.ini"));
    QCOMPARE(ini.ReadString(QStringLiteral("db"), QStringLiteral("mode")), QStringLiteral("fbembed"));
    QCOMPARE(ini.ReadString(QStringLiteral("db"), QStringLiteral("path")), QStringLiteral("\\data\\vertan.fdb"));
    QCOMPARE(ini.ReadString(QStringLiteral("sprav"), QStringLiteral("dir")), QStringLiteral("\\sprav"));
    QVERIFY(!ini.ValueExists(QStringLiteral("db"), QStringLiteral("password")));
    QVERIFY(!read(archive + QStringLiteral("/vertan.ini")).contains(m_password.toUtf8()));
    QCOMPARE(ini.ReadString(QStringLiteral("archive"), ArchiveCopyMarkKey()), name);
    QVERIFY(QFileInfo(archive + QStringLiteral("/.vertan-copy")).isFile());

    // "Архивы" of the updated program lists it.
    {
        const auto back = qScopeGuard([] { SetProgramDir(QString()); });
        SetProgramDir(copy);
        Tzr_dm dm;
        Tzr_dlgAnswers answers;
        QVERIFY(dm.ConnectDatabase());
        Tz_Archive_fm fm;
        fm.FillList();
        QStringList listed;
        for (int i = 0; i < fm.gList->count(); ++i)
            listed << fm.gList->item(i)->text();
        QCOMPARE(listed, QStringList{name});
        dm.DisconnectDatabase();
        QCOMPARE(answers.Seen.size(), 0);
    }

    // Opened as "Открыть" starts it: its program works on its own file, and nobody
    // is attached to the live database meanwhile.
    QCOMPARE(othersOnLive(), 0);
    QProcess program;
    program.setWorkingDirectory(archive);
    program.setProcessChannelMode(QProcess::MergedChannels);
    childprocess::start(program, archive + QStringLiteral("/vertan"),
                        TMain_fm::ArchiveCopyArguments(name, QPoint(40, 40)));
    const auto stop = qScopeGuard([&program] {
        program.kill();
        program.waitForFinished(10000);
    });
    QVERIFY(program.waitForStarted(10000));
    QElapsedTimer waited;
    waited.start();
    while (!DatabaseInUse(archiveDb) && program.state() == QProcess::Running && waited.elapsed() < 60000)
        QTest::qWait(200);
    QVERIFY2(DatabaseInUse(archiveDb), program.readAll().constData());
    QCOMPARE(othersOnLive(), 0);
    program.kill();
    QVERIFY(program.waitForFinished(10000));

    // It holds what the server's database held when the update took it.
    Database own;
    own.attach(archiveDb);
    QCOMPARE(own.selectValue(QStringLiteral("select ORG from S_OFF")).toString(), QStringLiteral("Сервер"));
    own.detach();
}

// Another client attached to the server's database: the update is refused (its archive
// copy cannot take the database while others work on it), and each refused try leaves
// nothing it made, no half archive copy, not even the archive folder it made for it.
void TestServerSetup::refusedUpdateLeavesNoHalfCopy()
{
    const QString copy = makeCopy(QStringLiteral("Held"), liveDb());
    const QString dist = makeDist();
    Database other;
    other.attach(m_server + QLatin1Char(':') + liveDb(), QStringLiteral("SYSDBA"), m_password);
    const auto detach = qScopeGuard([&other] { other.detach(); });
    for (int attempt = 1; attempt <= 2; ++attempt) {
        QStringList memo;
        bool updated = true;
        runUpdate(dist, copy, memo, updated);
        QVERIFY(!QTest::currentTestFailed());
        QVERIFY(!updated);
        const QString said = memo.join(QLatin1Char('\n'));
        QVERIFY2(said.contains(QStringLiteral("Архивная копия базы данных не сделана: ")), qPrintable(said));
        QCOMPARE(memo.last(), QStringLiteral(" · Не обновлено"));
        QVERIFY2(!QFileInfo::exists(copy + QStringLiteral("/archive")),
                 qPrintable(QDir(copy + QStringLiteral("/archive")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot)
                                .join(QLatin1Char(' '))));
        QVERIFY(!QFileInfo::exists(copy + QStringLiteral("/.setup-update")));
        QCOMPARE(read(copy + QStringLiteral("/vertan.ini")).contains("mode=fbclient"), true);
    }
}

QTEST_MAIN(TestServerSetup)
#include "tst_server_setup.moc"
