// The connection data module against real settings files and real databases: every
// default and path rule of vertan.ini, the connection's stops with their messages,
// the translation of real Firebird errors and the error log.
#include "testkit/program.h"
#include "core/appinfo.h"
#include "core/dberrortext.h"
#include "core/dbrefusal.h"
#include "core/zr_dlg.h"
#include "core/zrapplication.h"
#include "core/zr_dm.h"
#include "core/zrlog.h"
#include "platform/db/database.h"
#include "platform/db/dberror.h"
#include "platform/db/query.h"
#include "testkit/folders.h"
#include "testkit/suite.h"
#include "testkit/testkit.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QTest>
#include <cerrno>
#include <memory>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// A database with the project's organisation row: the key generator and S_OFF
// scripts of db/schema (the checks of the connection need nothing more).
Database &orgDatabase(QString *path = nullptr)
{
    static Database db;
    static QString file;
    if (!db.isAttached()) {
        file = testkit::tempDir() + "/conn.fdb";
        QFile::remove(file);
        db.create(file);
        for (const char *script : {"0000_base.sql", "0010_s_off.sql", "9990_version.sql"})
            db.executeScriptFile(testkit::sourceDir() + "/db/schema/" + script);
    }
    if (path)
        *path = file;
    return db;
}

QStringList fileLines(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}
}

class TstZrDm : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void defaults();
    void serverAndPort_data();
    void serverAndPort();
    void mode_data();
    void mode();
    void paths_data();
    void paths();
    void iniInWindows1251();

    void connectionStops_data();
    void connectionStops();
    void remoteServerIsCalledWithoutLocalCheck();
    void upperCaseProgramKeyPassesAndKeysIncrease();
    void logFolderSaidOnceAtStart();

    void errorTranslation_data();
    void errorTranslation();
    void diskFullOrReadOnlySaidByCause_data();
    void diskFullOrReadOnlySaidByCause();
    void everyCheckOfTheSchemaSaidInWords();
    void unreadableScriptSaysWhy();
    void lockFolderOfAnotherAccountSaysWhy();
    void plantedLockFolderRefused_data();
    void plantedLockFolderRefused();
    void logBlocksAppendAcrossRuns();
    void logWithoutAddLogStartsAfresh();
    void uncaughtExceptionOfAnEventHandler_data();
    void uncaughtExceptionOfAnEventHandler();

private:
    void writeIni(const QByteArray &text);
    std::unique_ptr<QTemporaryDir> m_prog;
    QString m_dbPath;
    std::unique_ptr<Tzr_dm> m_dm;
};

void TstZrDm::initTestCase()
{
    orgDatabase(&m_dbPath);
}

void TstZrDm::init()
{
    m_prog = std::make_unique<QTemporaryDir>();
    QVERIFY(m_prog->isValid());
    SetProgramDir(m_prog->path());
}

void TstZrDm::cleanup()
{
    m_dm.reset();
    Database &db = orgDatabase();
    // Back to the version the program expects.
    const QDate ver = QDate::fromString(Tzr_dm().VersionText, QStringLiteral("dd.MM.yyyy"));
    db.execute("update S_OFF set PRG = 'vertan', VER = :V", {{"V", ver}});
    if (db.selectValue("select count(*) from S_OFF").toInt() == 0)
        db.execute("insert into S_OFF (LIC, OTV, PRG, VER) values ('ul', '1', 'vertan', :V)", {{"V", ver}});
    testkit::useOwnProgramDir();
}

void TstZrDm::writeIni(const QByteArray &text)
{
    QFile f(ProgramFile("vertan.ini"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
}

void TstZrDm::defaults()
{
    // Empty sections and no file at all read the same.
    for (bool withFile : {false, true}) {
        if (withFile)
            writeIni("[db]\r\nmode=\r\n[sprav]\r\n");
        m_dm = std::make_unique<Tzr_dm>();
        QCOMPARE(m_dm->ReadSettings(), withFile);
        QCOMPARE(m_dm->DbMode, QString("fbembed"));
        QCOMPARE(m_dm->DbServer, QString("127.0.0.1"));
        QCOMPARE(m_dm->DbPort, QString("3050"));
        QCOMPARE(m_dm->DbPath, QString("\\data\\vertan.fdb"));
        QCOMPARE(m_dm->DbUser, QString("SYSDBA"));
        QCOMPARE(m_dm->DbPassword, Tzr_dm::DefaultPassword());
        QCOMPARE(m_dm->SpravDirValue, QString("\\sprav"));
        QCOMPARE(m_dm->BackupDirValue, QString("\\backup"));
        QCOMPARE(m_dm->BackupName, QString("yyyymmddhh"));
        QCOMPARE(m_dm->ArchiveDirValue, QString("\\archive"));
        QCOMPARE(m_dm->ArchiveName, QString("yyyymmdd"));
        QCOMPARE(m_dm->BufferDirValue, QString("\\buffer"));
        QCOMPARE(m_dm->EotchDirValue, QString("\\e-otch"));
        QCOMPARE(m_dm->DbFilePath(), m_prog->path() + "/data/vertan.fdb");
        QCOMPARE(m_dm->SpravDir(), m_prog->path() + "/sprav");
        QCOMPARE(m_dm->BackupDir(), m_prog->path() + "/backup");
        QCOMPARE(m_dm->ArchiveDir(), m_prog->path() + "/archive");
        QCOMPARE(m_dm->BufferDir(), m_prog->path() + "/buffer");
        QCOMPARE(m_dm->EotchDir(), m_prog->path() + "/e-otch");
        QVERIFY(m_dm->IsLocalServer());
        QCOMPARE(m_dm->DatabaseName(), m_prog->path() + "/data/vertan.fdb");
        m_dm.reset();
    }
}

void TstZrDm::serverAndPort_data()
{
    QTest::addColumn<QByteArray>("db");
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("port");
    QTest::addColumn<bool>("local");
    QTest::newRow("host/port") << QByteArray("server=myhost/3051") << "myhost" << "3051" << false;
    QTest::newRow("port key wins") << QByteArray("server=myhost/3051\nport=3052") << "myhost" << "3052" << false;
    QTest::newRow("port key abc") << QByteArray("server=myhost/3051\nport=abc") << "myhost" << "3050" << false;
    QTest::newRow("port key 0") << QByteArray("server=myhost/3051\nport=0") << "myhost" << "3050" << false;
    QTest::newRow("empty port key") << QByteArray("server=myhost/3051\nport=") << "myhost" << "3051" << false;
    QTest::newRow("host only") << QByteArray("server=myhost") << "myhost" << "3050" << false;
    QTest::newRow("port 0 in server") << QByteArray("server=myhost/0") << "myhost" << "3050" << false;
    QTest::newRow("blank separates") << QByteArray("server=myhost 3053") << "myhost" << "3053" << false;
    QTest::newRow("quotes group") << QByteArray("server=\"\"\"my host\"\"\"/3054") << "\"my host\"" << "3054" << false;
    QTest::newRow("localhost") << QByteArray("server=localhost/3055") << "localhost" << "3055" << true;
    QTest::newRow("127.0.0.1") << QByteArray("server=127.0.0.1") << "127.0.0.1" << "3050" << true;
    QTest::newRow("LOCALHOST is not exact") << QByteArray("server=LOCALHOST") << "LOCALHOST" << "3050" << false;
    QTest::newRow("section and key case") << QByteArray("[DB]\nSERVER=myhost/3056") << "myhost" << "3056" << false;
}

void TstZrDm::serverAndPort()
{
    QFETCH(QByteArray, db);
    QFETCH(QString, server);
    QFETCH(QString, port);
    QFETCH(bool, local);
    writeIni((db.startsWith('[') ? QByteArray() : QByteArray("[db]\nmode=fbclient\n")) + db
             + "\npath=/srv/x.fdb\n");
    if (db.startsWith('['))
        writeIni(db + "\nmode=fbclient\npath=/srv/x.fdb\n");
    m_dm = std::make_unique<Tzr_dm>();
    QVERIFY(m_dm->ReadSettings());
    QCOMPARE(m_dm->DbMode, QString("fbclient"));
    QCOMPARE(m_dm->DbServer, server);
    QCOMPARE(m_dm->DbPort, port);
    QCOMPARE(m_dm->IsLocalServer(), local);
    QCOMPARE(m_dm->DatabaseName(), server + "/" + port + ":/srv/x.fdb");
}

void TstZrDm::mode_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("mode");
    QTest::newRow("fbclient") << QByteArray("fbclient") << "fbclient";
    QTest::newRow("FBCLIENT is embedded") << QByteArray("FBCLIENT") << "fbembed";
    QTest::newRow("Fbclient is embedded") << QByteArray("Fbclient") << "fbembed";
    QTest::newRow("fbembed") << QByteArray("fbembed") << "fbembed";
    QTest::newRow("anything") << QByteArray("server") << "fbembed";
}

void TstZrDm::mode()
{
    QFETCH(QByteArray, value);
    QFETCH(QString, mode);
    writeIni("[db]\nmode=" + value + "\nserver=myhost/3051\npath=\\data\\x.fdb\n");
    m_dm = std::make_unique<Tzr_dm>();
    QCOMPARE(m_dm->DbMode, mode);
    const bool embedded = mode == "fbembed";
    QCOMPARE(m_dm->IsLocalServer(), embedded);
    QCOMPARE(m_dm->DatabaseName(), (embedded ? QString() : QString("myhost/3051:"))
                                       + m_prog->path() + "/data/x.fdb");
}

void TstZrDm::paths_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QString>("getter");
    QTest::addColumn<QString>("expected");   // "{P}" is the program folder
    QTest::newRow("db in program") << QByteArray("[db]\npath=\\data\\x.fdb") << "db" << "{P}/data/x.fdb";
    QTest::newRow("db drive path") << QByteArray("[db]\npath=D:\\base\\x.fdb") << "db" << "D:/base/x.fdb";
    QTest::newRow("db unc in program") << QByteArray("[db]\npath=\\\\srv\\share\\x.fdb") << "db" << "{P}//srv/share/x.fdb";
    QTest::newRow("db absolute") << QByteArray("[db]\npath=/var/lib/x.fdb") << "db" << "/var/lib/x.fdb";
    QTest::newRow("db quoted") << QByteArray("[db]\npath=\"\\data\\y.fdb\"") << "db" << "{P}/data/y.fdb";
    QTest::newRow("sprav unc in program") << QByteArray("[sprav]\ndir=\\\\srv\\kl") << "sprav" << "{P}//srv/kl";
    QTest::newRow("no sprav section") << QByteArray("[db]\nmode=fbembed") << "sprav" << "{P}/sprav";
    QTest::newRow("backup unc stays") << QByteArray("[backup]\ndir=\\\\srv\\backup") << "backup" << "//srv/backup";
    QTest::newRow("backup in program") << QByteArray("[backup]\ndir=\\bk") << "backup" << "{P}/bk";
    QTest::newRow("archive unc stays") << QByteArray("[archive]\ndir=\\\\srv\\arc") << "archive" << "//srv/arc";
    QTest::newRow("archive absolute") << QByteArray("[archive]\ndir=/mnt/arc") << "archive" << "/mnt/arc";
    QTest::newRow("buffer unc stays") << QByteArray("[buffer]\ndir=\\\\srv\\in") << "buffer" << "//srv/in";
    QTest::newRow("buffer in program") << QByteArray("[buffer]\ndir=\\in") << "buffer" << "{P}/in";
    QTest::newRow("e-otch in program") << QByteArray("[e-otch]\ndir=\\out") << "e-otch" << "{P}/out";
}

void TstZrDm::paths()
{
    QFETCH(QByteArray, ini);
    QFETCH(QString, getter);
    QFETCH(QString, expected);
    writeIni(ini + "\n");
    m_dm = std::make_unique<Tzr_dm>();
    const QMap<QString, QString> values = {
        {"db", m_dm->DbFilePath()}, {"sprav", m_dm->SpravDir()}, {"backup", m_dm->BackupDir()},
        {"archive", m_dm->ArchiveDir()}, {"buffer", m_dm->BufferDir()}, {"e-otch", m_dm->EotchDir()}};
    QCOMPARE(values.value(getter), QString(expected).replace("{P}", m_prog->path()));
}

void TstZrDm::iniInWindows1251()
{
    // "\Отчёты" in Windows-1251, as the settings window writes it.
    writeIni("[e-otch]\r\ndir=\\\xCE\xF2\xF7\xB8\xF2\xFB\r\n");
    m_dm = std::make_unique<Tzr_dm>();
    QCOMPARE(m_dm->EotchDir(), m_prog->path() + "/Отчёты");
    // And the same folder saved by a UTF-8 editor.
    writeIni(QString("[e-otch]\ndir=\\Отчёты\n").toUtf8());
    m_dm->ReadSettings();
    QCOMPARE(m_dm->EotchDir(), m_prog->path() + "/Отчёты");
}

void TstZrDm::connectionStops_data()
{
    QTest::addColumn<QString>("ini");          // "{DB}": the fresh database, "{EMPTY}": one without S_OFF
    QTest::addColumn<QString>("setupSql");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("logged");
    QTest::addColumn<bool>("attached");
    // {PROG}: the program folder; {DIR}: that folder holds a folder "base", {INIDIR}: a
    // folder takes the settings file's name.
    QTest::newRow("no ini") << QString() << QString() << "vertan.ini  не найден" << false << false;
    QTest::newRow("ini is a folder") << "{INIDIR}" << QString() << "Вместо файла настроек {PROG}/vertan.ini стоит каталог"
                                     << false << false;
    QTest::newRow("no local file")
        << "[db]\npath=\\data\\none.fdb" << QString() << "База данных не найдена: {PROG}/data/none.fdb" << false << false;
    QTest::newRow("local path is a folder")
        << "{DIR}[db]\npath=\\base" << QString() << "База данных не найдена: {PROG}/base (это каталог, а не файл)" << false
        << false;
    // A local server opens its files as its own user, in folders this account may not
    // list: it is asked even where the file is not seen, and its answer is shown.
    QTest::newRow("no local file, server on 127.0.0.1 asked")
        << "[db]\nmode=fbclient\nserver=127.0.0.1/3999\npath=\\data\\none.fdb" << QString()
        << "Недоступен сервер Firebird (127.0.0.1/3999:{PROG}/data/none.fdb)" << true << false;
    QTest::newRow("another program")
        << "[db]\npath={DB}" << "update S_OFF set PRG = 'zarplata'" << "База данных другой программы"
        << false << true;
    QTest::newRow("another version")
        << "[db]\npath={DB}" << "update S_OFF set VER = date '2019-04-15'"
        << "База данных другой версии программы" << false << true;
    QTest::newRow("VER null") << "[db]\npath={DB}" << "update S_OFF set VER = null"
                              << "База данных не соответствует" << true << true;
    QTest::newRow("no organisation row") << "[db]\npath={DB}" << "delete from S_OFF"
                                         << "База данных не соответствует" << true << true;
    QTest::newRow("no S_OFF table") << "[db]\npath={EMPTY}" << QString()
                                    << "База данных не соответствует" << true << true;
    QTest::newRow("not a database")
        << "[db]\npath={JUNK}" << QString() << "Файл {JUNK} не является базой данных или поврежден" << false << false;
    QTest::newRow("a database whose header is damaged")
        << "[db]\npath={DAMAGED}" << QString() << "Файл {DAMAGED} не является базой данных или поврежден" << false
        << false;
}

void TstZrDm::connectionStops()
{
    QFETCH(QString, ini);
    QFETCH(QString, setupSql);
    QFETCH(QString, message);
    QFETCH(bool, logged);
    QFETCH(bool, attached);
    if (ini.contains("{EMPTY}"))
        ini.replace("{EMPTY}", testkit::emptyDatabase("nosoff"));
    if (ini.contains("{JUNK}")) {
        const QString junk = m_prog->path() + "/junk.fdb";
        QFile f(junk);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
        ini.replace("{JUNK}", junk);
        message.replace("{JUNK}", junk);
    }
    if (ini.contains("{DAMAGED}")) {
        // The program's own database with its header page overwritten.
        const QString damaged = m_prog->path() + "/damaged.fdb";
        QFile::remove(damaged);
        QVERIFY(QFile::copy(m_dbPath, damaged));
        QFile f(damaged);
        QVERIFY(f.open(QIODevice::ReadWrite));
        f.write(QByteArray(1024, '\0'));
        f.close();
        ini.replace("{DAMAGED}", damaged);
        message.replace("{DAMAGED}", damaged);
    }
    ini.replace("{DB}", m_dbPath);
    message.replace("{PROG}", m_prog->path());
    if (ini.startsWith("{DIR}")) {
        ini.remove(0, 5);
        QVERIFY(QDir().mkpath(ProgramFile("base")));
    }
    if (ini == "{INIDIR}")
        QVERIFY(QDir().mkpath(ProgramFile("vertan.ini")));
    else if (!ini.isNull())
        writeIni(ini.toUtf8() + "\n");
    if (!setupSql.isEmpty())
        orgDatabase().execute(setupSql);
    QFile::remove(MainLog().FilePath());

    m_dm = std::make_unique<Tzr_dm>();
    Tzr_dlgAnswers answers;
    QVERIFY(!m_dm->ConnectDatabase());
    QVERIFY(!m_dm->Connected);
    QCOMPARE(answers.Seen.size(), 1);
    QCOMPARE(answers.Seen[0].Text2, message);
    QCOMPARE(answers.Seen[0].Mode, quint8(1));
    QCOMPARE(m_dm->db.isAttached(), attached);
    // One block of seven entries (the exception's message may span several lines).
    const QStringList log = fileLines(MainLog().FilePath());
    QCOMPARE(log.count("Исключение: "), logged ? 1 : 0);
    QCOMPARE(log.count(QString(50, '=')), logged ? 3 : 0);
    QVERIFY(QFileInfo(ProgramFile("temp")).isDir());   // made before anything else
    QVERIFY(!QGuiApplication::overrideCursor());
}

void TstZrDm::remoteServerIsCalledWithoutLocalCheck()
{
    // A server that is not local: the missing file is not looked for; the server
    // is called, and the unreachable server is reported by name and logged.
    writeIni("[db]\nmode=fbclient\nserver=127.0.0.2/3999\npath=\\data\\none.fdb\nuser=REPORTS\npassword=s3cret-pw\n");
    QFile::remove(MainLog().FilePath());
    m_dm = std::make_unique<Tzr_dm>();
    QCOMPARE(m_dm->DbUser, QString("REPORTS"));
    QCOMPARE(m_dm->DbPassword, QString("s3cret-pw"));
    Tzr_dlgAnswers answers;
    QVERIFY(!m_dm->ConnectDatabase());
    QCOMPARE(answers.Seen.size(), 1);
    const QString name = "127.0.0.2/3999:" + m_prog->path() + "/data/none.fdb";
    QCOMPARE(answers.Seen[0].Text2, "Недоступен сервер Firebird (" + name + ")");
    const QStringList log = fileLines(MainLog().FilePath());
    QCOMPARE(log.count("Исключение: "), 1);
    QVERIFY(log[5].contains("127.0.0.2"));
    QVERIFY(!log.join('\n').contains("s3cret-pw"));
    QVERIFY(!answers.Seen[0].Text2.contains("s3cret-pw"));
}

void TstZrDm::upperCaseProgramKeyPassesAndKeysIncrease()
{
    orgDatabase().execute("update S_OFF set PRG = 'VERTAN'");
    writeIni(("[db]\npath=" + m_dbPath + "\n").toUtf8());
    m_dm = std::make_unique<Tzr_dm>();
    Tzr_dlgAnswers answers;
    const bool connected = m_dm->ConnectDatabase();
    QCOMPARE(answers.Seen.value(0).Text2, QString());
    QVERIFY(connected);
    QVERIFY(m_dm->Connected);
    QVariant first;
    m_dm->NextId(first);
    const qint64 second = m_dm->NextId();
    QVERIFY(first.toLongLong() > 0);
    QVERIFY(second > first.toLongLong());
    // A second connection (after the settings dialog) starts from scratch.
    QVERIFY(m_dm->ConnectDatabase());
    m_dm->DisconnectDatabase();
    QVERIFY(!m_dm->Connected);
    QVERIFY(!m_dm->db.isAttached());
}

// A folder standing where the log file belongs: the start says so once, connects all
// the same, and a later connection (after the settings dialog) does not say it again.
void TstZrDm::logFolderSaidOnceAtStart()
{
    writeIni(("[db]\npath=" + m_dbPath + "\n").toUtf8());
    QVERIFY(QDir().mkpath(ProgramFile("vertan.err")));
    m_dm = std::make_unique<Tzr_dm>();
    Tzr_dlgAnswers answers;
    QVERIFY(m_dm->ConnectDatabase());
    QCOMPARE(answers.Seen.size(), 1);
    QCOMPARE(answers.Seen[0].Text2, "Вместо файла журнала ошибок " + ProgramFile("vertan.err")
                                        + " стоит каталог: ошибки в журнал не записываются");
    QVERIFY(m_dm->ConnectDatabase());
    QCOMPARE(answers.Seen.size(), 1);
}

void TstZrDm::errorTranslation_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("logged");
    QTest::newRow("unique constraint") << "insert into ET1 (A) values (1)"
                                       << "Нарушение уникального индекса таблицы базы данных" << false;
    QTest::newRow("unique index") << "insert into ET2 (A) values (1)" << "Ошибка уникальности" << false;
    QTest::newRow("foreign key on delete") << "delete from ET3"
                                           << "Нельзя удалить запись, т.к. на нее ссылаются другие записи" << false;
    QTest::newRow("foreign key on insert") << "insert into ET4 (K) values (5)"
                                           << "Нельзя удалить запись, т.к. на нее ссылаются другие записи" << false;
    QTest::newRow("declared function without module") << "select ENOFN(1) from rdb$database"
                                                      << "Обращение к несуществующей функции базы данных" << false;
    QTest::newRow("singleton select") << "update ET1 set B = (select A from ET2 union all select A from ET2)"
                                      << "Запрос,расчитаннный на возврат одной строки, вернул несколько строк" << false;
    // A code of no known cause: what failed, in Russian; the server's lines in the log.
    const QString write = QStringLiteral("Не удалось записать изменения в базу данных: ");
    QTest::newRow("unknown function: the reading, the server's lines logged")
        << "select NOSUCHFUNC(1) from rdb$database"
        << "Не удалось прочитать данные из базы данных: сервер баз данных отказал по причине, которую программа не "
           "знает. Его сообщение записано в журнал ошибок %log" << true;
    // A rule of the database and a fault of arithmetic: the cause in Russian, the
    // server's lines in the log.
    QTest::newRow("not null") << "insert into ET1 (A) values (null)"
                              << write + "не заполнено поле ET1.A: база данных не принимает пустое значение" << true;
    QTest::newRow("a check of the table") << "insert into ET5 (A, B) values ('2019-08-02', '2019-08-01')"
                                          << write + "изменение нарушает правило базы данных CHK_ET5_AB (таблица ET5)"
                                          << true;
    QTest::newRow("a check the program names") << "insert into ET6 (A, B) values ('2019-08-02', '2019-08-01')"
                                               << write + "дата начала периода позже даты его окончания" << true;
    QTest::newRow("division by zero") << "update ET1 set B = A / 0"
                                      << write + "в вычислении получилось деление на ноль" << true;
    QTest::newRow("a number too big") << "update ET1 set C = 100000"
                                      << write + "число больше, чем вмещает поле базы данных" << true;
    QTest::newRow("a text too long") << "update ET1 set D = 'ABCDEF'"
                                     << write + "текст длиннее, чем вмещает поле базы данных (не более 3 знаков, а в "
                                                "тексте 6)" << true;
    QTest::newRow("a character of no code page") << QString::fromUtf8("update ET1 set D = _utf8 '\u4e2d'")
                                                 << write + "в тексте есть знак, которого нет в кодировке базы данных "
                                                            "(Windows-1251)" << true;
    QTest::newRow("a text that is no number") << "update ET1 set B = cast('x1' as integer)"
                                               << write + "значение «x1» не является ни числом, ни датой" << true;
    // Another user's change not yet saved holds the row.
    QTest::newRow("another user's change") << "other: update ET1 set B = 7"
                                           << "Редактируемая запись заблокирована другим пользователем" << false;
}

void TstZrDm::errorTranslation()
{
    QFETCH(QString, sql);
    QFETCH(QString, text);
    QFETCH(bool, logged);
    static Database db;
    if (!db.isAttached()) {
        db.attach(testkit::emptyDatabase("errors"));
        db.execute("create table ET1 (A integer not null, B integer, constraint UNQ$ET1 unique (A))");
        db.execute("create table ET2 (A integer)");
        db.execute("create unique index ET2_A on ET2 (A)");
        db.execute("create table ET3 (K integer not null primary key)");
        db.execute("create table ET4 (K integer references ET3 (K))");
        db.execute("declare external function ENOFN integer returns integer by value "
                   "entry_point 'enofn' module_name 'no_such_udf_library'");
        db.execute("insert into ET1 (A) values (1)");
        db.execute("insert into ET2 (A) values (1)");
        db.execute("insert into ET3 (K) values (1)");
        db.execute("insert into ET4 (K) values (1)");
        db.execute("alter table ET1 add C smallint, add D varchar(3)");
        db.execute("create table ET5 (A date, B date, constraint CHK_ET5_AB check (A <= B))");
        db.execute("create table ET6 (A date, B date, constraint CHK_A10ADV62C_DAT check (A <= B))");
    }
    // The other user's open change of the row, held while the statement runs.
    Database other;
    std::unique_ptr<WriteScope> held;
    if (sql.startsWith("other: ")) {
        sql = sql.mid(7);
        other.attach(db.databaseName());
        held = std::make_unique<WriteScope>(other);
        other.execute(sql);
    }
    text.replace("%log", MainLog().FilePath());
    m_dm = std::make_unique<Tzr_dm>();
    QFile::remove(MainLog().FilePath());
    bool caught = false;
    try {
        if (sql.startsWith("select"))
            db.selectValue(sql);
        else
            db.execute(sql);
    } catch (const DbError &e) {
        caught = true;
        Tzr_dlgAnswers answers;
        m_dm->ShowDbError(nullptr, e);
        QCOMPARE(answers.Seen.size(), 1);
        QCOMPARE(answers.Seen[0].Text2, text);
        QCOMPARE(answers.Seen[0].Mode, quint8(1));
        // A load log gives a refused record one line: the cause, never the engine's lines.
        QString line = text.section(QLatin1Char('\n'), 0, 0);
        if (line.endsWith(QLatin1Char(':')))
            line.chop(1);
        QCOMPARE(DbFailureLine(e), line);
        // None of the engine's own lines in the box or the line.
        for (QString engine : e.text().split('\n')) {
            engine = engine.trimmed();
            if (engine.startsWith('-'))
                engine = engine.mid(1).trimmed();
            if (engine.size() > 3) {
                QVERIFY2(!answers.Seen[0].Text2.contains(engine, Qt::CaseInsensitive), qPrintable(answers.Seen[0].Text2));
                QVERIFY2(!DbFailureLine(e).contains(engine, Qt::CaseInsensitive), qPrintable(DbFailureLine(e)));
            }
        }
        // The engine's own lines are kept in the log where the box leaves them out.
        if (logged)
            QVERIFY2(fileLines(MainLog().FilePath()).join('\n').contains(e.text().section('\n', 0, 0)),
                     qPrintable(fileLines(MainLog().FilePath()).join('\n')));
    }
    QVERIFY(caught);
    QCOMPARE(QFile::exists(MainLog().FilePath()), logged);
    // A plain exception shows its own message.
    Tzr_dlgAnswers answers;
    m_dm->ShowDbError(nullptr, std::runtime_error("Нет прав"));
    QCOMPARE(answers.Seen.value(0).Text2, QString("Нет прав"));
}

void TstZrDm::diskFullOrReadOnlySaidByCause_data()
{
    QTest::addColumn<QString>("text");       // the engine's text
    QTest::addColumn<QList<qint64>>("codes");
    QTest::addColumn<int>("osError");
    QTest::addColumn<int>("operation");      // DbError::Operation
    QTest::addColumn<QString>("said");
    const QString write = QStringLiteral("I/O error during \"write\" operation for file \"/data/vertan.fdb\"\n"
                                         "-Error while trying to write to file\n-");
    const QList<qint64> io{FbCode::IoError, FbCode::IoWriteError};
    const int save = int(DbError::Operation::Write), read = int(DbError::Operation::Read);
    const QString full = QStringLiteral("Файл базы данных /data/vertan.fdb не записывается: на диске нет места");
    QTest::newRow("a card saved on a full disk") << write + "No space left on device" << io << ENOSPC << save << full;
    QTest::newRow("a quota used up") << write + "Disk quota exceeded" << io << EDQUOT << save << full;
    // A forming reads through a procedure that writes: the write is said, never a read.
    QTest::newRow("a forming on a full disk") << write + "No space left on device\n-At block line: 1, col: 588" << io
                                              << ENOSPC << read << full;
    QTest::newRow("a disk turned read-only")
        << write + "Read-only file system" << io << EROFS << save
        << "Файл базы данных /data/vertan.fdb не записывается: диск открыт только для чтения";
    // A copy's undo that met the full disk: the status keeps the engine's words only.
    QTest::newRow("savepoint backout on a full disk")
        << "Error during savepoint backout - transaction invalidated\n-" + write + "No space left on device"
        << QList<qint64>{335545102} << 0 << save
        << "Файл базы данных /work/vertan.fdb не записывается: на диске нет места";
    // A fault of arithmetic: in Russian what failed (a write, not the read the forming
    // began as) and why, never the engine's lines.
    QTest::newRow("a forming's fault of arithmetic")
        << "Arithmetic exception, numeric overflow, or string truncation\n-Integer divide by zero.\n"
           "-At procedure 'A16SZVMA_NUM' line: 12, col: 7\n-At block line: 1, col: 588\n-" + write
        << QList<qint64>{FbCode::Arith, FbCode::DivideByZero, FbCode::IoError} << 0 << read
        << "Не удалось записать изменения в базу данных: в вычислении получилось деление на ноль";
}

// A full or read-only disk under the database is said by its cause, in Russian, on
// whatever the program was doing when the engine met it.
void TstZrDm::diskFullOrReadOnlySaidByCause()
{
    QFETCH(QString, text);
    QFETCH(QList<qint64>, codes);
    QFETCH(int, osError);
    QFETCH(int, operation);
    QFETCH(QString, said);
    DbError e(text, codes);
    QList<QStringList> args;
    for (qint64 c : codes)
        args << (c == FbCode::IoError ? QStringList{"write", "/data/vertan.fdb"} : QStringList());
    e.setArguments(args);
    e.setOsError(osError);
    e.mark(DbError::Operation(operation), QStringLiteral("/work/vertan.fdb"));
    QCOMPARE(DbErrorMessage(e), said);
}

// Every rule of the schema's tables a user can break (a CHECK constraint, found in the
// schema) is said in words of its own, not as a rule named by the database's name.
void TstZrDm::everyCheckOfTheSchemaSaidInWords()
{
    Database schema;
    schema.attach(testkit::freshDatabase(QStringLiteral("checks")));
    Query q(schema, "select trim(RDB$CONSTRAINT_NAME), trim(RDB$RELATION_NAME) from RDB$RELATION_CONSTRAINTS "
                    "where RDB$CONSTRAINT_TYPE = 'CHECK' order by 1");
    q.open();
    int checks = 0;
    while (q.next()) {
        ++checks;
        const QString name = q.value(0).toString(), table = q.value(1).toString();
        DbError e(QStringLiteral("Operation violates CHECK constraint %1 on view or table %2").arg(name, table),
                  {FbCode::CheckConstraint});
        e.setArguments({{name, table}});
        e.mark(DbError::Operation::Write, QStringLiteral("/data/vertan.fdb"));
        const QString said = DbErrorMessage(e);
        QVERIFY2(!said.contains(name), qPrintable(said));
        QVERIFY2(said.startsWith(QStringLiteral("Не удалось записать изменения в базу данных: ")), qPrintable(said));
    }
    QVERIFY(checks > 0);
}

// A script file this account may not read (an update script of the installer): the
// reason in Russian, naming the file, never the system's English words.
void TstZrDm::unreadableScriptSaysWhy()
{
    const QString script = m_prog->path() + "/20190310_data.sql";
    {
        QFile f(script);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("update S_OFF set ORG = 'x';\n");
    }
    QString message;
    {
        testkit::Unreadable unreadable(script);
        if (!unreadable.denied())
            QSKIP("this account reads a file of mode 000 and cannot give up that right");
        try {
            orgDatabase().executeScriptFile(script);
        } catch (const DbError &e) {
            message = DbErrorMessage(e);
        }
    }
    QCOMPARE(message, "Файл " + script + " не читается: нет права чтения");
}

// The engine's lock folder exists but is root's 0755, and the program runs as another
// account: the start names the folder and the right that account lacks, not the
// engine's "Operating system directive access failed". Run in a process of its own as
// that account (the test's own engine would not survive its lock folder taken away).
void TstZrDm::lockFolderOfAnotherAccountSaysWhy()
{
    if (::geteuid() != 0)
        QSKIP("another account is reached from root only");
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    if (setpriv.isEmpty())
        QSKIP("no setpriv to run as another account");
    // Under /tmp, which every account passes: the database every account may write,
    // and the lock folder only root may write.
    QTemporaryDir dir(QStringLiteral("/tmp/vertan-lockroot-XXXXXX"));
    QVERIFY(dir.isValid());
    QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0777) == 0);
    const QString base = dir.filePath(QStringLiteral("base.fdb"));
    QVERIFY(QFile::copy(m_dbPath, base));
    QVERIFY(::chmod(QFile::encodeName(base).constData(), 0666) == 0);
    const QString lock = dir.filePath(QStringLiteral("lockroot"));
    QVERIFY(QDir().mkpath(lock));
    QVERIFY(::chmod(QFile::encodeName(lock).constData(), 0755) == 0);

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FIREBIRD_LOCK"), lock);
    child.setProcessEnvironment(env);
    child.setWorkingDirectory(dir.path());
    child.start(setpriv, {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups"),
                          QStringLiteral(ATTACHSAYS_EXE), base});
    QVERIFY(child.waitForFinished(30000));
    const QString said = QString::fromUtf8(child.readAllStandardOutput());
    const QString engine = QString::fromUtf8(child.readAllStandardError());
    QCOMPARE(child.exitCode(), 1);
    QVERIFY2(said == "Не удалось открыть базу данных " + base
                         + ": нет права записи в каталог файлов блокировки Firebird " + lock,
             qPrintable(said + "\n" + engine));
}

void TstZrDm::plantedLockFolderRefused_data()
{
    QTest::addColumn<bool>("asRoot");        // the program started by root, else by a plain account
    QTest::addColumn<QString>("standing");   // what stands where its lock folder goes
    for (const bool root : {true, false}) {
        const char *const who = root ? "root: " : "an account: ";
        QTest::newRow(qPrintable(who + QString("another account's folder of links"))) << root << "planted";
        QTest::newRow(qPrintable(who + QString("a link to another account's folder"))) << root << "link";
        QTest::newRow(qPrintable(who + QString("a temp folder of another account"))) << root << "their temp";
        // The account's runtime folder inside another account's: the refusal names
        // XDG_RUNTIME_DIR, whatever TMPDIR says.
        QTest::newRow(qPrintable(who + QString("a runtime folder inside another account's"))) << root << "their runtime";
        // TMPDIR naming no folder: said, nothing made at the file system's root.
        QTest::newRow(qPrintable(who + QString("a temp folder that is not there"))) << root << "missing temp";
    }
    QTest::newRow("root: nothing") << true << "";
    QTest::newRow("an account: its own folder open to read") << false << "own";
}

// A start with no FIREBIRD_LOCK (from the menu) after another account (65534) made the
// folder where the account's lock folder goes, open to all, with links under the
// engine's file names (or a link there, or owns the temp folder it goes in): the start
// is refused in Russian, naming the folder and the way on, and no file outside it is
// touched, whether root starts or a plain account. With no folder there, or the
// account's own, the start goes on in a folder only it may use.
void TstZrDm::plantedLockFolderRefused()
{
    QFETCH(bool, asRoot);
    QFETCH(QString, standing);
    if (::geteuid() != 0)
        QSKIP("another account is reached from root only");
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    if (setpriv.isEmpty())
        QSKIP("no setpriv to run as another account");
    const uid_t other = 65534, account = asRoot ? 0 : 65532;
    // The temp folder the start is given: shared by every account, as /tmp is.
    QTemporaryDir dir(QStringLiteral("/tmp/vertan-planted-XXXXXX"));
    QVERIFY(dir.isValid());
    QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 01777) == 0);
    const QString base = dir.filePath(QStringLiteral("base.fdb"));
    QVERIFY(QFile::copy(m_dbPath, base));
    QVERIFY(::chmod(QFile::encodeName(base).constData(), 0666) == 0);
    // A file of the account's own, and a name where no file is.
    const QString victim = dir.filePath(QStringLiteral("victim")), made = dir.filePath(QStringLiteral("made"));
    {
        QFile f(victim);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("the account's own");
    }
    QVERIFY(::chown(QFile::encodeName(victim).constData(), account, account) == 0);
    QVERIFY(::chmod(QFile::encodeName(victim).constData(), 0600) == 0);

    // The temp folder given: the shared one, or one of another account's in it.
    const QString temp = standing == QLatin1String("their temp")     ? dir.filePath(QStringLiteral("theirs"))
                       : standing == QLatin1String("missing temp") ? dir.filePath(QStringLiteral("missing"))
                                                                     : dir.path();
    const QString runtime = dir.filePath(QStringLiteral("theirs-run/run"));
    const QString lock = standing == QLatin1String("their runtime") ? runtime + QStringLiteral("/firebird")
                                                                     : temp + QStringLiteral("/firebird-%1").arg(account);
    const auto plant = [&](const QString &folder) {
        QVERIFY(QDir().mkdir(folder));
        QVERIFY(QFile::link(victim, folder + QStringLiteral("/fb12_trace")));
        QVERIFY(QFile::link(made, folder + QStringLiteral("/fb_init")));
        for (const QString &entry : {folder + QStringLiteral("/fb12_trace"), folder + QStringLiteral("/fb_init")})
            QVERIFY(::lchown(QFile::encodeName(entry).constData(), other, other) == 0);
        QVERIFY(::chown(QFile::encodeName(folder).constData(), other, other) == 0);
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0777) == 0);
    };
    if (standing == QLatin1String("planted")) {
        plant(lock);
    } else if (standing == QLatin1String("link")) {
        plant(dir.filePath(QStringLiteral("elsewhere")));
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("elsewhere")), lock));
        QVERIFY(::lchown(QFile::encodeName(lock).constData(), other, other) == 0);
    } else if (standing == QLatin1String("their temp")) {
        QVERIFY(QDir().mkdir(temp));
        QVERIFY(::chown(QFile::encodeName(temp).constData(), other, other) == 0);
        QVERIFY(::chmod(QFile::encodeName(temp).constData(), 0755) == 0);
    } else if (standing == QLatin1String("their runtime")) {
        QVERIFY(QDir().mkpath(runtime));
        QVERIFY(::chown(QFile::encodeName(QFileInfo(runtime).path()).constData(), other, other) == 0);
        QVERIFY(::chmod(QFile::encodeName(QFileInfo(runtime).path()).constData(), 0755) == 0);
        QVERIFY(::chown(QFile::encodeName(runtime).constData(), account, account) == 0);
        QVERIFY(::chmod(QFile::encodeName(runtime).constData(), 0700) == 0);
    } else if (standing == QLatin1String("own")) {
        // As an earlier version made it: this account's, open to read.
        QVERIFY(QDir().mkdir(lock));
        QVERIFY(::chown(QFile::encodeName(lock).constData(), account, account) == 0);
        QVERIFY(::chmod(QFile::encodeName(lock).constData(), 0755) == 0);
    }
    QVERIFY(QFileInfo(base).isFile());
    const auto before = testkit::treeDigest(dir.path());
    // A lock folder at the file system's root (a missing TMPDIR taken as empty) is
    // never made; one this run made anyway goes with it, not left to the next run.
    const QString atRoot = QStringLiteral("/firebird-%1").arg(account);
    const bool atRootBefore = QFileInfo::exists(atRoot);
    const auto noneAtRoot = qScopeGuard([&] {
        if (!atRootBefore && QFileInfo::exists(atRoot))
            QDir(atRoot).removeRecursively();
    });

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("FIREBIRD_LOCK"));
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    if (standing == QLatin1String("their runtime"))
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.insert(QStringLiteral("TMPDIR"), temp);
    child.setProcessEnvironment(env);
    child.setWorkingDirectory(dir.path());
    const QStringList attach = {QStringLiteral(ATTACHSAYS_EXE), base};
    if (asRoot)
        child.start(attach[0], attach.mid(1));
    else
        child.start(setpriv, QStringList{QStringLiteral("--reuid=%1").arg(account), QStringLiteral("--regid=%1").arg(account),
                                         QStringLiteral("--clear-groups")} + attach);
    QVERIFY(child.waitForFinished(30000));
    const QString said = QString::fromUtf8(child.readAllStandardOutput());
    const QString engine = QString::fromUtf8(child.readAllStandardError());

    struct stat st {};
    QVERIFY(::stat(QFile::encodeName(victim).constData(), &st) == 0);
    QCOMPARE(st.st_uid, account);
    QCOMPARE(st.st_mode & 07777, mode_t(0600));
    QVERIFY(!QFileInfo::exists(made));
    if (standing != QLatin1String("") && standing != QLatin1String("own")) {
        const passwd *pw = ::getpwuid(other);
        const QString name = pw ? QString::fromLocal8Bit(pw->pw_name) : QString::number(other);
        const QString removeIt = "\nУдалите его (при необходимости от имени администратора) и запустите программу снова.";
        const QString tempWay = ".\nУкажите в переменной окружения TMPDIR каталог, в который может записывать только эта "
                                "учетная запись, и запустите программу снова.";
        const QString cause = standing == QLatin1String("link") ? "на его месте стоит ссылка." + removeIt
            : standing == QLatin1String("planted")
                ? "его создала другая учетная запись (" + name + ")." + removeIt
            : standing == QLatin1String("their runtime")
                ? "каталог " + QFileInfo(runtime).path() + ", в котором он лежит, принадлежит учетной записи " + name
                      + ".\nКаталог указан в переменной окружения XDG_RUNTIME_DIR (XDG_RUNTIME_DIR=" + runtime
                      + "): укажите в ней каталог, который принадлежит только этой учетной записи и лежит в каталогах "
                        "администратора, или уберите ее (unset XDG_RUNTIME_DIR), чтобы программа взяла временный "
                        "каталог (TMPDIR), и запустите программу снова."
            : standing == QLatin1String("missing temp")
                ? "каталога " + temp + ", указанного в переменной окружения TMPDIR, нет" + tempWay
                : "каталог " + temp + ", в котором он лежит, принадлежит учетной записи " + name + tempWay;
        QCOMPARE(child.exitCode(), 1);
        QCOMPARE(said, "Каталог файлов блокировки Firebird " + lock + " не подходит программе: " + cause);
        QVERIFY2(atRootBefore || !QFileInfo::exists(atRoot), qPrintable(atRoot));
        const auto after = testkit::treeDigest(dir.path());
        QVERIFY2(after == before, qPrintable(testkit::digestChanges(before, after)));
        return;
    }
    QVERIFY2(child.exitCode() == 0 && said.isEmpty(), qPrintable(said + "\n" + engine));
    QVERIFY(::lstat(QFile::encodeName(lock).constData(), &st) == 0);
    QVERIFY(S_ISDIR(st.st_mode));
    QCOMPARE(st.st_uid, account);
    QCOMPARE(st.st_mode & 07777, mode_t(0700));
}

void TstZrDm::logBlocksAppendAcrossRuns()
{
    QFile::remove(MainLog().FilePath());
    SetApplicationTitle("  ZR · ПФР  ФСС  НДФЛ    ");
    {
        // An earlier run's log.
        TZRLog earlier;
        earlier.FileName = "vertan.err";
        earlier.AddExceptionBlock("first run");
    }
    m_dm = std::make_unique<Tzr_dm>();
    QCOMPARE(m_dm->ZRLog.FileName, QString("vertan.err"));
    Tzr_dlgAnswers answers;
    const QString stamp1 = QDateTime::currentDateTime().toString("(yyyy-MM-dd_hh-mm)");
    m_dm->aeMainException(nullptr, std::runtime_error("Access violation"));
    m_dm->aeMainException(nullptr, DbError("deadlock", {335544336}));
    const QString stamp2 = QDateTime::currentDateTime().toString("(yyyy-MM-dd_hh-mm)");
    QCOMPARE(answers.Seen.size(), 2);   // one box each, nothing more
    QCOMPARE(answers.Seen[0].Text2, QString("Access violation"));
    QCOMPARE(answers.Seen[1].Text2, QString("Редактируемая запись заблокирована другим пользователем"));
    const QStringList lines = fileLines(ProgramFile("vertan.err"));
    const QString rule(50, '=');
    // Each block: what the user read first, the exception's own text after it as a
    // detail line where it says something else.
    const QList<QStringList> messages = {{"first run"},
                                         {"Access violation"},
                                         {"Редактируемая запись заблокирована другим пользователем",
                                          "Подробности: deadlock"}};
    qsizetype at = 0;
    for (const QStringList &message : messages) {
        const QStringList block = lines.mid(at, 6 + message.size());
        at += 6 + message.size();
        QCOMPARE(block.size(), 6 + message.size());
        QCOMPARE(block[0], QString());
        QCOMPARE(block[1], rule);
        QVERIFY2(block[2] == "  ZR · ПФР  ФСС  НДФЛ     " + stamp1
                     || block[2] == "  ZR · ПФР  ФСС  НДФЛ     " + stamp2,
                 qPrintable(block[2]));
        QCOMPARE(block[3], rule);
        QCOMPARE(block[4], QString("Исключение: "));
        QCOMPARE(block.mid(5, message.size()), message);
        QCOMPARE(block.last(), rule);
    }
    QCOMPARE(lines.size(), at);
}

void TstZrDm::logWithoutAddLogStartsAfresh()
{
    TZRLog log;
    log.FileName = "other.err";
    log.Add("old");
    TZRLog fresh;
    fresh.FileName = "other.err";
    fresh.AddLog = false;
    QStringList before, after;
    fresh.OnBeforeAdd = [&](const QString &l) { before << l; };
    fresh.OnAfterAdd = [&](const QString &l) { after << l; };
    fresh.Add("new 1");
    fresh.Add("new 2");
    QCOMPARE(fileLines(ProgramFile("other.err")), QStringList({"new 1", "new 2"}));
    QCOMPARE(before, QStringList({"new 1", "new 2"}));
    QCOMPARE(after, before);
    // No file name: nothing written; an unwritable file: an error for the caller.
    TZRLog none;
    none.Add("x");
    QCOMPARE(QDir(m_prog->path()).entryList(QDir::Files).size(), 1);
    // A log that cannot be written: an error for the caller, in Russian, with its cause.
    const struct {
        QString file, cause;
    } refusals[] = {
        {"no/such/folder/x.err", "нет каталога " + ProgramFile("no/such/folder")},
        {"taken.err", "на месте файла стоит каталог"},
    };
    QVERIFY(QDir().mkpath(ProgramFile("taken.err")));
    for (const auto &r : refusals) {
        TZRLog bad;
        bad.FileName = r.file;
        QString said;
        try {
            bad.Add("x");
        } catch (const std::runtime_error &e) {
            said = QString::fromUtf8(e.what());
        }
        QCOMPARE(said, "Невозможно записать журнал ошибок " + ProgramFile(r.file) + ": " + r.cause);
    }
}

void TstZrDm::uncaughtExceptionOfAnEventHandler_data()
{
    QTest::addColumn<bool>("lost");
    QTest::addColumn<bool>("logWritable");
    QTest::addColumn<QString>("said");
    QTest::addColumn<QStringList>("logged");
    const QString conflict = "Редактируемая запись заблокирована другим пользователем";
    QTest::newRow("log written") << false << true << conflict
                                 << QStringList{conflict, "Подробности: lock conflict on no wait transaction"};
    // A program folder without write rights: the message still comes, once.
    QTest::newRow("log not writable") << false << false << conflict << QStringList();
    // The server gone under a command that meets it twice: said and logged once, the
    // cause in the program's words first, the engine's English as its detail.
    const QString lost = "Соединение с сервером Firebird потеряно (база данных 127.0.0.1/3050:/srv/lost.fdb): сервер "
                         "не отвечает: он остановлен или связь с ним прервана.\nНесохраненные изменения не записаны. "
                         "Когда сервер снова заработает, повторите команду или выберите «Сервис» → «Программа»: "
                         "программа подключится заново.";
    QTest::newRow("server lost") << true << true << lost
                                 << (lost.split('\n') + QStringList{"Подробности: Unable to complete network request to "
                                                                    "host \"127.0.0.1\".",
                                                                    "Error reading data from the connection."});
}

void TstZrDm::uncaughtExceptionOfAnEventHandler()
{
    // An exception that leaves an event handler reaches the connection module's
    // handler: one block in the log, one message, and the program goes on.
    QFETCH(bool, lost);
    QFETCH(bool, logWritable);
    QFETCH(QString, said);
    QFETCH(QStringList, logged);
    class Throwing : public QObject {
    public:
        bool lost = false;
        bool event(QEvent *e) override
        {
            if (e->type() != QEvent::User)
                return QObject::event(e);
            if (!lost)
                throw DbError("lock conflict on no wait transaction", {335544345, 335544878});
            DbError loss("Unable to complete network request to host \"127.0.0.1\".\n"
                         "Error reading data from the connection.",
                         {FbCode::NetworkError, FbCode::NetReadError});
            loss.mark(DbError::Operation::Read, "127.0.0.1/3050:/srv/lost.fdb");
            throw loss;
        }
    } thrower;
    thrower.lost = lost;
    QFile::remove(MainLog().FilePath());
    m_dm = std::make_unique<Tzr_dm>();
    const QString logName = MainLog().FileName;
    if (!logWritable)
        MainLog().FileName = "no/such/folder/vertan.err";
    Tzr_dlgAnswers answers;
    // The same command's handler meets it twice where the server is gone.
    for (int i = 0; i < (lost ? 2 : 1); ++i) {
        QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
        QCoreApplication::sendPostedEvents(&thrower, QEvent::User);
    }
    MainLog().FileName = logName;
    QCOMPARE(answers.Seen.size(), 1);
    QCOMPARE(answers.Seen[0].Text2, said);
    const QStringList log = fileLines(MainLog().FilePath());
    if (!logWritable) {
        QCOMPARE(log, QStringList());
        return;
    }
    // One block: its title lines, "Исключение: ", what the user read, then the
    // engine's text as its detail.
    QCOMPARE(log.count("Исключение: "), 1);
    QCOMPARE(log.size(), 6 + logged.size());
    QCOMPARE(log[4], QString("Исключение: "));
    QCOMPARE(log.mid(5, logged.size()), logged);
}

static int runZrDm(int argc, char **argv)
{
    TZRApplication app(argc, argv);
    testkit::emulateWindowManager();
    TstZrDm test;
    return QTest::qExec(&test, argc, argv);
}
TESTKIT_CUSTOM_MAIN(runZrDm)
#include "tst_zrdm.moc"
