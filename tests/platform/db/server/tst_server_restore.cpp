// "Восстановить" against a Firebird server on the loopback address, which runs as its
// own user: the restored database file is one the server opens again (the owner and
// rights of the file it replaced), and what cannot be restored from this computer is
// refused before anything changes. Started by run-server-test.sh (server address,
// a folder of the server's, the SYSDBA password in the environment).
#include "core/appinfo.h"
#include "core/books/z_archive.h"
#include "core/books/z_backup.h"
#include "core/inifile.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "platform/db/database.h"

#include <QApplication>
#include <QFileInfo>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

class TestServerRestore : public QObject {
    Q_OBJECT
    QString m_server, m_dir, m_password;
    std::unique_ptr<QTemporaryDir> m_prog;
    std::unique_ptr<Tzr_dm> m_dm;

    QString dbFile() const { return m_dir + QStringLiteral("/restore.fdb"); }
    // The program's settings: the server's database at `path`.
    void writeIni(const QString &path)
    {
        const QStringList hostPort = m_server.split(QLatin1Char('/'));
        QFile ini(ProgramFile(QStringLiteral("vertan.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[db]\nmode=fbclient\nserver=%1\nport=%2\npath=%3\nuser=SYSDBA\npassword=%4\n")
                      .arg(hostPort.value(0), hostPort.value(1), path, m_password)
                      .toUtf8());
    }
    QString org()
    {
        return m_dm->db.selectValue(QStringLiteral("select ORG from S_OFF")).toString();
    }

private slots:
    void initTestCase();
    void restoredFileIsTheServersAgain();
    void remoteServerRefusedBeforeAnything();
    void otherUsersKeepTheirDatabase();
    void unconnectedProgramAsksTheServerFirst();
    void fileThisAccountCannotSeeIsLeftToTheServer();
    void backupSaysWhyItSeesNoFile_data();
    void backupSaysWhyItSeesNoFile();
    void attachmentEndedSaidByItsCause();
    void serverRefusalSaidByItsCause_data();
    void serverRefusalSaidByItsCause();
    void archiveCopyOpensItsOwnData();
    void handCopiedBackupMadeWritableThroughTheServer_data();
    void handCopiedBackupMadeWritableThroughTheServer();
    void longPathServedWhole();
    void cleanupTestCase();
};

void TestServerRestore::initTestCase()
{
    m_server = qEnvironmentVariable("VERTAN_FB_SERVER");
    m_dir = qEnvironmentVariable("VERTAN_FB_DIR");
    m_password = qEnvironmentVariable("VERTAN_FB_PASSWORD");
    if (m_server.isEmpty() || m_dir.isEmpty() || m_password.isEmpty())
        QFAIL("run through run-server-test.sh: VERTAN_FB_SERVER, VERTAN_FB_DIR, VERTAN_FB_PASSWORD");
    {
        Database db;
        db.create(m_server + QLatin1Char(':') + dbFile(), QStringLiteral("SYSDBA"), m_password);
        for (const char *script : {"0000_base.sql", "0010_s_off.sql", "9990_version.sql"})
            db.executeScriptFile(QStringLiteral(VERTAN_SOURCE_DIR "/db/schema/") + QLatin1String(script));
        db.execute(QStringLiteral("update S_OFF set ORG = 'Ромашка'"));
        db.detach();
    }
    m_prog = std::make_unique<QTemporaryDir>();
    SetProgramDir(m_prog->path());
    QDir().mkpath(ProgramFile(QStringLiteral("backup")));
    writeIni(dbFile());
    m_dm = std::make_unique<Tzr_dm>();
    Tzr_dlgAnswers answers;
    QVERIFY(m_dm->ConnectDatabase());
    QCOMPARE(answers.Seen.size(), 0);
}

void TestServerRestore::cleanupTestCase()
{
    m_dm.reset();
}

void TestServerRestore::restoredFileIsTheServersAgain()
{
    struct stat before {};
    QCOMPARE(::stat(QFile::encodeName(dbFile()).constData(), &before), 0);
    QVERIFY2(before.st_uid != ::geteuid(), "the server's file must belong to the server's own user");

    const QString backup = ProgramFile(QStringLiteral("backup/server.fdb"));
    QCOMPARE(Tz_Backup_bk::MakeBackup(backup), QString());
    QVERIFY(m_dm->Connected);
    m_dm->db.execute(QStringLiteral("update S_OFF set ORG = 'После копии'"));
    QCOMPARE(org(), QStringLiteral("После копии"));

    QCOMPARE(Tz_Backup_fm::RestoreFrom(backup), QString());
    QVERIFY(m_dm->Connected);
    QCOMPARE(org(), QStringLiteral("Ромашка"));
    struct stat after {};
    QCOMPARE(::stat(QFile::encodeName(dbFile()).constData(), &after), 0);
    QCOMPARE(after.st_uid, before.st_uid);
    QCOMPARE(after.st_gid, before.st_gid);
    QCOMPARE(after.st_mode & 07777, before.st_mode & 07777);
    QVERIFY(!QFile::exists(dbFile() + QStringLiteral(".restore")));
    // The server writes to it as before.
    m_dm->db.execute(QStringLiteral("update S_OFF set ORG = 'Снова'"));
    QCOMPARE(org(), QStringLiteral("Снова"));
}

void TestServerRestore::remoteServerRefusedBeforeAnything()
{
    // A server on another computer: its file cannot be replaced from here. The refusal
    // comes before the program lets go of its database, and nothing changes.
    const QString backup = ProgramFile(QStringLiteral("backup/server.fdb"));
    QVERIFY(QFile::exists(backup));
    QFile f(dbFile());
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray sumBefore = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    f.close();
    const QString server = m_dm->DbServer;
    m_dm->DbServer = QStringLiteral("db.example.org");
    const QString error = Tz_Backup_fm::RestoreFrom(backup);
    m_dm->DbServer = server;
    QCOMPARE(error, QStringLiteral("Восстановление невозможно: база данных находится на сервере db.example.org, "
                                   "программа не может заменить ее файл. Восстановите ее на компьютере сервера."));
    QVERIFY(m_dm->Connected);
    QVERIFY(m_dm->db.isAttached());
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256), sumBefore);
}

// While another user works on the database through the server, neither a backup
// (the file half written) nor a restore (their work written into a replaced file)
// is made; once they have left, both are.
void TestServerRestore::otherUsersKeepTheirDatabase()
{
    const QString backup = ProgramFile(QStringLiteral("backup/server.fdb"));
    const QString second = ProgramFile(QStringLiteral("backup/second.fdb"));
    QFile::remove(second);
    m_dm->db.execute(QStringLiteral("update S_OFF set ORG = 'До восстановления'"));
    Database other;
    other.attach(m_server + QLatin1Char(':') + dbFile(), QStringLiteral("SYSDBA"), m_password);
    QCOMPARE(Tz_Backup_bk::MakeBackup(second),
             QStringLiteral("С базой данных работают другие пользователи (подключений: 1): "
                            "резервную копию можно сделать, когда они закончат работу"));
    QVERIFY(!QFile::exists(second));
    // An archive copy is refused in its own words.
    {
        const QString copy = ProgramFile(QStringLiteral("archive/while-others"));
        QString why;
        QVERIFY(!Tz_Archive_bk::MakeCopy(copy, &why));
        QCOMPARE(why, QStringLiteral("С базой данных работают другие пользователи (подключений: 1): "
                                     "архивную копию программы можно сделать, когда они закончат работу"));
        QDir(copy).removeRecursively();
    }
    QCOMPARE(Tz_Backup_fm::RestoreFrom(backup),
             QStringLiteral("Восстановление невозможно: с базой данных работают другие пользователи "
                            "(подключений: 1). Восстановите ее, когда они закончат работу"));
    QVERIFY(m_dm->Connected);
    other.execute(QStringLiteral("update S_OFF set ORG = 'Работа другого'"));
    QCOMPARE(org(), QStringLiteral("Работа другого"));
    other.detach();

    QCOMPARE(Tz_Backup_bk::MakeBackup(second), QString());
    QCOMPARE(Tz_Backup_fm::RestoreFrom(backup), QString());
    QCOMPARE(org(), QStringLiteral("Ромашка"));
}

// A program that failed to connect at its start (a server down for a moment, a wrong
// password) has no attachment of its own to count other users on: the server is asked
// on an attachment of the check's own, and nothing is copied over or from a file that
// another user has open, nor when the server could not be asked.
void TestServerRestore::unconnectedProgramAsksTheServerFirst()
{
    const QString backup = ProgramFile(QStringLiteral("backup/server.fdb"));
    const QString target = ProgramFile(QStringLiteral("backup/unconnected.fdb"));
    QFile::remove(target);
    QVERIFY(QFile::exists(backup));
    m_dm->db.execute(QStringLiteral("update S_OFF set ORG = 'Работа до сбоя'"));
    m_dm->DisconnectDatabase();

    Database other;
    other.attach(m_server + QLatin1Char(':') + dbFile(), QStringLiteral("SYSDBA"), m_password);
    other.execute(QStringLiteral("update S_OFF set ORG = 'Работа другого'"));
    QCOMPARE(Tz_Backup_bk::MakeBackup(target),
             QStringLiteral("С базой данных работают другие пользователи (подключений: 1): "
                            "резервную копию можно сделать, когда они закончат работу"));
    QVERIFY(!QFile::exists(target));
    QCOMPARE(Tz_Backup_fm::RestoreFrom(backup),
             QStringLiteral("Восстановление невозможно: с базой данных работают другие пользователи "
                            "(подключений: 1). Восстановите ее, когда они закончат работу"));
    QCOMPARE(other.selectValue(QStringLiteral("select ORG from S_OFF")).toString(), QStringLiteral("Работа другого"));
    QVERIFY(!m_dm->Connected);

    // With a wrong password the server cannot be asked: refused, and it says why.
    const QString password = m_dm->DbPassword;
    m_dm->DbPassword = QStringLiteral("wrong") + password;
    // The server answered: the words name the password, not a server that did not answer.
    const QString why = QStringLiteral("ервер Firebird отказал в подключении: неправильное имя пользователя (SYSDBA) "
                                       "или пароль в файле настроек ")
                      + m_dm->SettingsFilePath()
                      + QStringLiteral(" (раздел [db], ключи user и password; окно «Сервис» → «Программа» их не "
                                       "меняет), поэтому неизвестно, работают ли с базой данных другие пользователи");
    QCOMPARE(Tz_Backup_bk::MakeBackup(target), QStringLiteral("С") + why);
    QCOMPARE(Tz_Backup_fm::RestoreFrom(backup), QStringLiteral("Восстановление невозможно: с") + why);
    QVERIFY(!QFile::exists(target));
    m_dm->DbPassword = password;
    other.detach();

    // Nobody else: the copy is made, and the program is connected after it.
    QCOMPARE(Tz_Backup_bk::MakeBackup(target), QString());
    QVERIFY(m_dm->Connected);
    QCOMPARE(org(), QStringLiteral("Работа другого"));
    Database copy;
    copy.attach(target);   // a file of the program's own folder, opened in process
    QCOMPARE(copy.selectValue(QStringLiteral("select ORG from S_OFF")).toString(), QStringLiteral("Работа другого"));
    copy.detach();
    QFile::remove(target);
}

// A local server's database in a folder only the server's user may list (as Debian's
// own data folder, 770 firebird:firebird): the program, run by another account, does
// not see the file, and leaves it to the server to open it or say it is not there.
void TestServerRestore::fileThisAccountCannotSeeIsLeftToTheServer()
{
    const passwd *nobody = ::getpwnam("nobody");
    if (::geteuid() != 0 || !nobody)
        QSKIP("needs root and the account nobody to try as a second account");
    const uid_t account = nobody->pw_uid;
    const gid_t group = nobody->pw_gid;
    struct stat folder {};
    QCOMPARE(::stat(QFile::encodeName(m_dir).constData(), &folder), 0);
    QCOMPARE(folder.st_mode & 07777, mode_t(0770));
    // The settings must be readable by that account.
    QVERIFY(QFile::setPermissions(m_prog->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                  | QFileDevice::ExeOwner | QFileDevice::ReadOther | QFileDevice::ExeOther));

    struct Case {
        QString path;
        bool connects;
    };
    const Case cases[] = {{dbFile(), true}, {m_dir + QStringLiteral("/none.fdb"), false}};
    for (const Case &c : cases) {
        m_dm->DisconnectDatabase();
        QFile ini(ProgramFile(QStringLiteral("vertan.ini")));
        QVERIFY(ini.open(QIODevice::ReadOnly));
        const QByteArray kept = ini.readAll();
        ini.close();
        QByteArray changed = kept;
        changed.replace(QFile::encodeName(dbFile()), QFile::encodeName(c.path));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write(changed);
        ini.close();

        Tzr_dlgAnswers answers;
        // Real and effective ids both (a check by access() goes by the real one); the
        // saved ids stay root's, to come back.
        QCOMPARE(::setresgid(group, group, 0), 0);
        QCOMPARE(::setresuid(account, account, 0), 0);
        const bool seen = QFileInfo::exists(c.path);
        const bool connected = m_dm->ConnectDatabase();
        m_dm->DisconnectDatabase();
        QCOMPARE(::setresuid(0, 0, 0), 0);
        QCOMPARE(::setresgid(0, 0, 0), 0);

        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write(kept);
        ini.close();
        QVERIFY2(!seen, "the folder must hide the file from the second account");
        QCOMPARE(connected, c.connects);
        QCOMPARE(answers.Seen.size(), c.connects ? 0 : 1);
        if (!c.connects)
            QVERIFY2(answers.Seen[0].Text2.startsWith(QStringLiteral("База данных не найдена")),
                     qPrintable(answers.Seen[0].Text2));
    }
    QVERIFY(m_dm->ConnectDatabase());
}

void TestServerRestore::backupSaysWhyItSeesNoFile_data()
{
    QTest::addColumn<QString>("file");        // {DB}: the server's database file
    QTest::addColumn<bool>("otherAccount");   // run as an account outside the server's group
    QTest::addColumn<QString>("message");     // {DIR}: the server's folder; {USER}: the account
    QTest::newRow("a folder this account cannot read")
        << "{DB}" << true
        << "Каталог базы данных {DIR} не читается от имени пользователя {USER}: программа не видит в нем "
           "файл базы данных {DB}";
    QTest::newRow("no such file") << "{DIR}/none.fdb" << false << "Нет файла базы данных {DIR}/none.fdb";
}

// "Создать" of "Резерв" in server mode, where the program cannot see the file the server
// has open: the true cause, before the program lets go of its database.
void TestServerRestore::backupSaysWhyItSeesNoFile()
{
    QFETCH(QString, file);
    QFETCH(bool, otherAccount);
    QFETCH(QString, message);
    const passwd *nobody = ::getpwnam("nobody");
    if (otherAccount && (::geteuid() != 0 || !nobody))
        QSKIP("needs root and the account nobody to try as a second account");
    for (QString *text : {&file, &message}) {
        text->replace(QStringLiteral("{DB}"), dbFile());
        text->replace(QStringLiteral("{DIR}"), m_dir);
        text->replace(QStringLiteral("{USER}"), QStringLiteral("nobody"));
    }
    QVERIFY(m_dm->Connected);
    const QString kept = m_dm->DbPath;
    m_dm->DbPath = file;
    const QString target = ProgramFile(QStringLiteral("backup/unseen.fdb"));
    QFile::remove(target);
    if (otherAccount) {
        QCOMPARE(::setresgid(nobody->pw_gid, nobody->pw_gid, 0), 0);
        QCOMPARE(::setresuid(nobody->pw_uid, nobody->pw_uid, 0), 0);
    }
    const QString error = Tz_Backup_bk::MakeBackup(target);
    if (otherAccount) {
        QCOMPARE(::setresuid(0, 0, 0), 0);
        QCOMPARE(::setresgid(0, 0, 0), 0);
    }
    m_dm->DbPath = kept;
    QCOMPARE(error, message);
    QVERIFY(!QFile::exists(target));
    QVERIFY(m_dm->Connected);
    QCOMPARE(org().isNull(), false);
}

// The program's attachment ended from another one: the next statement says the
// connection is lost and why, in the user's words, and the program connects again.
void TestServerRestore::attachmentEndedSaidByItsCause()
{
    QVERIFY(m_dm->Connected);
    const QString name = org();
    const auto endOwnAttachment = [this] {
        const QVariant own = m_dm->db.selectValue(QStringLiteral("select CURRENT_CONNECTION from RDB$DATABASE"));
        Database other;
        other.attach(m_server + QLatin1Char(':') + dbFile(), QStringLiteral("SYSDBA"), m_password);
        other.execute(QStringLiteral("delete from MON$ATTACHMENTS where MON$ATTACHMENT_ID = :ID"), {{"ID", own}});
    };
    endOwnAttachment();
    // The session cannot be taken up again meanwhile (the server refuses the login):
    // the read fails, said by the loss's own cause.
    const QString password = m_dm->DbPassword;
    m_dm->DbPassword = password + QStringLiteral("-refused");
    auto restorePassword = qScopeGuard([this, password] { m_dm->DbPassword = password; });
    try {
        org();
        QFAIL("the ended attachment must fail");
    } catch (const DbError &e) {
        QCOMPARE(m_dm->DbErrorText(e),
                 QStringLiteral("Соединение с сервером Firebird потеряно (база данных %1): сервер закрыл подключение "
                                "программы (его остановили или подключение закрыл администратор).\nНесохраненные "
                                "изменения не записаны. Когда сервер снова заработает, повторите команду или "
                                "выберите «Сервис» → «Программа»: программа подключится заново.")
                     .arg(m_server + QLatin1Char(':') + dbFile()));
    }
    QVERIFY(!m_dm->Connected);
    restorePassword.dismiss();
    m_dm->DbPassword = password;
    QCOMPARE(m_dm->Reconnect(), QString());
    QVERIFY(m_dm->Connected);
    // With the server answering, a read that meets an ended session is read again in
    // a new one, and nothing is said.
    endOwnAttachment();
    QCOMPARE(org(), name);
    QVERIFY(m_dm->Connected);
    QVERIFY(!m_dm->db.connectionLost());
}

void TestServerRestore::serverRefusalSaidByItsCause_data()
{
    QTest::addColumn<int>("folderMode");   // the folder of the database file, owned by this account
    QTest::addColumn<int>("fileMode");
    QTest::newRow("a folder closed to the server") << 0700 << 0600;
    QTest::newRow("a file closed to the server") << 0711 << 0600;
}

// The settings name a database the server's account may not open: the program says so
// in Russian, naming the file, with the engine's own words under it.
void TestServerRestore::serverRefusalSaidByItsCause()
{
    QFETCH(int, folderMode);
    QFETCH(int, fileMode);
    QTemporaryDir closed;
    const QString file = closed.path() + QStringLiteral("/closed.fdb");
    QVERIFY(QFile::copy(dbFile(), file));
    QCOMPARE(::chmod(QFile::encodeName(file).constData(), mode_t(fileMode)), 0);
    QCOMPARE(::chmod(QFile::encodeName(closed.path()).constData(), mode_t(folderMode)), 0);
    QFile ini(ProgramFile(QStringLiteral("vertan.ini")));
    QVERIFY(ini.open(QIODevice::ReadOnly));
    const QByteArray kept = ini.readAll();
    ini.close();
    QByteArray changed = kept;
    changed.replace(QFile::encodeName(dbFile()), QFile::encodeName(file));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write(changed);
    ini.close();
    QStringList said;
    bool connected = true;
    {
        Tzr_dlgAnswers answers;
        connected = m_dm->ConnectDatabase();
        for (const auto &m : answers.Seen)
            said << (m.Text1 + QLatin1Char(' ') + m.Text2).trimmed();
    }
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write(kept);
    ini.close();
    QVERIFY(m_dm->ConnectDatabase());
    QVERIFY(!connected);
    QCOMPARE(said.size(), 1);
    const QStringList lines = said[0].split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.value(0),
             QStringLiteral("Сервер Firebird не может открыть файл базы данных %1: учетной записи, от имени которой "
                            "работает сервер, не дано право чтения и записи этого файла или его каталога:")
                 .arg(file));
    QVERIFY2(lines.size() > 1 && said[0].contains(QStringLiteral("Permission denied")), qPrintable(said[0]));
}

// "Архивы" → "Создать" in server mode: the copy, started in its own folder with its
// own settings, opens its own database and reads the organisation the server's
// database held when it was made; the server's database is not the copy's.
void TestServerRestore::archiveCopyOpensItsOwnData()
{
    QVERIFY(m_dm->Connected);
    m_dm->db.execute(QStringLiteral("update S_OFF set ORG = 'Архивная'"));
    // The copy carries the program file: this executable, as the program folder holds it.
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    QFile::remove(ProgramFile(program));
    QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), ProgramFile(program)));
    const QString target = ProgramFile(QStringLiteral("archive/vertan_copy"));
    QVERIFY(QDir().mkpath(target));
    QString why;
    {
        Tzr_dlgAnswers answers;
        QVERIFY2(Tz_Archive_bk::MakeCopy(target, &why), qPrintable(why));
        QCOMPARE(answers.Seen.size(), 0);
    }
    QVERIFY(m_dm->Connected);
    // The server's password stays with the program that uses the server.
    QVERIFY(!TZRIniFile(target + QStringLiteral("/vertan.ini")).ValueExists(QStringLiteral("db"), QStringLiteral("password")));

    // The copy at its start.
    m_dm.reset();
    SetProgramDir(target);
    QStringList said;
    bool connected = false;
    QString copyOrg;
    {
        Tzr_dm copy;
        Tzr_dlgAnswers answers;
        connected = copy.ConnectDatabase();
        for (const auto &m : answers.Seen)
            said << (m.Text1 + QLatin1Char(' ') + m.Text2).simplified();
        if (connected) {
            QCOMPARE(QFileInfo(copy.DbFilePath()).canonicalFilePath(),
                     QFileInfo(target + QStringLiteral("/data/vertan.fdb")).canonicalFilePath());
            copyOrg = copy.db.selectValue(QStringLiteral("select ORG from S_OFF")).toString();
            copy.db.execute(QStringLiteral("update S_OFF set ORG = 'Правка в копии'"));
        }
    }
    SetProgramDir(m_prog->path());
    m_dm = std::make_unique<Tzr_dm>();
    QVERIFY(m_dm->ConnectDatabase());
    QVERIFY2(connected, qPrintable(said.join(QStringLiteral(" | "))));
    QCOMPARE(said.size(), 0);
    QCOMPARE(copyOrg, QStringLiteral("Архивная"));
    QCOMPARE(org(), QStringLiteral("Архивная"));
}

void TestServerRestore::handCopiedBackupMadeWritableThroughTheServer_data()
{
    QTest::addColumn<bool>("otherUser");   // another user attached while the program starts
    QTest::newRow("the program alone") << false;
    QTest::newRow("another user attached") << true;
}

// A backup "Резерв" made (the backup's read-only mark) copied by hand over the server's
// database file with the program stopped, as an administrator restores a Firebird
// file: the program started says once that the server made it writable and works on
// it. With another user attached the server cannot change it: said with the way on,
// and the next start, that user gone, makes it writable.
void TestServerRestore::handCopiedBackupMadeWritableThroughTheServer()
{
    QFETCH(bool, otherUser);
    QVERIFY(m_dm->Connected);
    m_dm->db.execute(QStringLiteral("update S_OFF set ORG = 'Из копии'"));
    const QString backup = ProgramFile(QStringLiteral("backup/byhand.fdb"));
    QFile::remove(backup);
    QCOMPARE(Tz_Backup_bk::MakeBackup(backup), QString());
    m_dm->db.execute(QStringLiteral("update S_OFF set ORG = 'После копии'"));
    m_dm->DisconnectDatabase();
    // Copied in place of the file: its owner and rights stay the server's.
    {
        QFile from(backup), to(dbFile());
        QVERIFY(from.open(QIODevice::ReadOnly));
        QVERIFY(to.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(to.write(from.readAll()), from.size());
    }
    const auto readOnly = [this] {
        return m_dm->db.selectValue(QStringLiteral("select MON$READ_ONLY from MON$DATABASE")).toInt() == 1;
    };
    if (otherUser) {
        Database other;
        other.attach(m_dm->DatabaseName(), QStringLiteral("SYSDBA"), m_password);
        Tzr_dlgAnswers answers;
        QVERIFY(m_dm->ConnectDatabase());
        QCOMPARE(answers.Seen.size(), 1);
        QCOMPARE(answers.Seen[0].Mode, quint8(1));
        QCOMPARE(answers.Seen[0].Text2,
                 QStringLiteral("База данных %1 открыта только для чтения (так хранятся резервные копии), и перевести ее "
                                "в обычный режим не удалось: с ней работают другие пользователи. Изменить в ней ничего "
                                "нельзя. Когда они закончат работу, запустите программу снова: она переведет базу "
                                "данных в обычный режим")
                     .arg(dbFile()));
        QVERIFY(readOnly());
        other.detach();
        m_dm->DisconnectDatabase();
    }
    Tzr_dlgAnswers answers;
    QVERIFY(m_dm->ConnectDatabase());
    QCOMPARE(answers.Seen.size(), 1);
    QCOMPARE(answers.Seen[0].Text1, QStringLiteral("База данных переведена в обычный режим"));
    QVERIFY2(answers.Seen[0].Text2.contains(dbFile()), qPrintable(answers.Seen[0].Text2));
    QVERIFY(!readOnly());
    QCOMPARE(org(), QStringLiteral("Из копии"));
    m_dm->db.execute(QStringLiteral("update S_OFF set ORG = 'Записано'"));
    QCOMPARE(org(), QStringLiteral("Записано"));
    // The backup keeps its mark.
    Database check;
    check.attach(backup);
    QCOMPARE(check.selectValue(QStringLiteral("select MON$READ_ONLY from MON$DATABASE")).toInt(), 1);
    check.detach();
    QFile::remove(backup);
}

// A database of the server at a path of more than 255 bytes (where the server's
// monitoring tables stop): met read-only, it is made writable at the start and after
// a reconnection; another user attached is counted; a backup is made and restored.
void TestServerRestore::longPathServedWhole()
{
    QString dir = m_dir + QStringLiteral("/deep");
    while (QFile::encodeName(dir + QStringLiteral("/long.fdb")).size() < 330)
        dir += QLatin1Char('/') + QString(100, QLatin1Char('d'));
    QVERIFY(QDir().mkpath(dir));
    QCOMPARE(QProcess::execute(QStringLiteral("chown"), {QStringLiteral("-R"), QStringLiteral("firebird:firebird"),
                                                         m_dir + QStringLiteral("/deep")}),
             0);
    const QString file = dir + QStringLiteral("/long.fdb");
    const QString name = m_server + QLatin1Char(':') + file;
    {
        Database db;
        db.create(name, QStringLiteral("SYSDBA"), m_password);
        for (const char *script : {"0000_base.sql", "0010_s_off.sql", "9990_version.sql"})
            db.executeScriptFile(QStringLiteral(VERTAN_SOURCE_DIR "/db/schema/") + QLatin1String(script));
        db.execute(QStringLiteral("update S_OFF set ORG = 'Глубокая'"));
        db.detach();
    }
    Database::setReadOnly(name, true, QStringLiteral("SYSDBA"), m_password);
    m_dm->DisconnectDatabase();
    writeIni(file);
    const auto back = qScopeGuard([this] {
        m_dm->DisconnectDatabase();
        writeIni(dbFile());
        Tzr_dlgAnswers answers;
        m_dm->ConnectDatabase();
    });
    const auto madeWritable = [this](const QList<Tzr_dlgSeen> &seen) {
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen[0].Text1, QStringLiteral("База данных переведена в обычный режим"));
        QVERIFY(!m_dm->db.readOnlyMode());
    };
    {
        Tzr_dlgAnswers answers;
        QVERIFY(m_dm->ConnectDatabase());
        madeWritable(answers.Seen);
    }
    {
        m_dm->DetachForFileWork();
        Database::setReadOnly(name, true, QStringLiteral("SYSDBA"), m_password);
        Tzr_dlgAnswers answers;
        QCOMPARE(m_dm->Reconnect(), QString());
        madeWritable(answers.Seen);
    }
    const QString backup = ProgramFile(QStringLiteral("backup/long.fdb"));
    QFile::remove(backup);
    {
        Database other;
        other.attach(name, QStringLiteral("SYSDBA"), m_password);
        QCOMPARE(Tz_Backup_bk::MakeBackup(backup),
                 QStringLiteral("С базой данных работают другие пользователи (подключений: 1): "
                                "резервную копию можно сделать, когда они закончат работу"));
        QVERIFY(!QFile::exists(backup));
    }
    QCOMPARE(Tz_Backup_bk::MakeBackup(backup), QString());
    m_dm->db.execute(QStringLiteral("update S_OFF set ORG = 'После копии'"));
    QCOMPARE(Tz_Backup_fm::RestoreFrom(backup), QString());
    QVERIFY(m_dm->Connected);
    QCOMPARE(org(), QStringLiteral("Глубокая"));
    m_dm->db.execute(QStringLiteral("update S_OFF set ORG = 'Записано'"));
    QCOMPARE(org(), QStringLiteral("Записано"));
    QFile::remove(backup);
}

QTEST_MAIN(TestServerRestore)
#include "tst_server_restore.moc"
