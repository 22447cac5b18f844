// The Firebird server stopped under the running program, in every family: every command
// of the register and of the report window it opened (keys, menu items, buttons, read
// from the windows) says in Russian that the connection is lost or could not be taken
// up again, once, and writes nothing; with the server back, every command of the report
// window connects again and acts, and so does the register's. Started by
// run-server-test.sh (server address, a folder of the server's, the SYSDBA password,
// the init script).
#include "core/appinfo.h"
#include "core/families.h"
#include "core/main_fm.h"
#include "core/module_mf.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zrapplication.h"
#include "core/zrfuncs.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/ui/dbgrid.h"
#include "registerreports.h"
#include "testkit/commands.h"
#include "testkit/modal.h"
#include "testkit/program.h"
#include "testkit/testkit.h"
#include "testkit/typing.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

class TestServerLost : public QObject {
    Q_OBJECT
    QString m_server, m_dir, m_password, m_initd;
    std::unique_ptr<QTemporaryDir> m_prog;
    std::unique_ptr<TMain_fm> m_main;

    TModule_mf *module() const { return qobject_cast<TModule_mf *>(m_main->ModuleWindow()); }
    bool listening()
    {
        QTcpSocket s;
        s.connectToHost(m_server.section(QLatin1Char('/'), 0, 0), quint16(m_server.section(QLatin1Char('/'), 1).toUInt()));
        return s.waitForConnected(200);
    }
    // The init script without the lock folder of the tests: a server started with
    // one it cannot write never comes up.
    void server(const QString &command, bool up)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("FIREBIRD_LOCK"));
        p.setProcessEnvironment(env);
        p.start(m_initd, {command});
        QVERIFY(p.waitForFinished(30000));
        QTRY_COMPARE_WITH_TIMEOUT(listening(), up, 15000);
    }
    // What a command told the user (a question before a command is no message of it).
    static QStringList toldBy(const testkit::CommandRun &run)
    {
        QStringList told;
        for (const QString &m : run.said)
            if (!run.asked.contains(m))
                told << m;
        return told;
    }
    static bool aboutTheConnection(const QString &m)
    {
        return m.startsWith(QStringLiteral("Соединение с сервером Firebird потеряно"))
               || m.startsWith(QStringLiteral("Соединение с сервером Firebird не восстановлено"));
    }
    static QString fault(const QString &where, const testkit::CommandRun &run, const QStringList &told)
    {
        QStringList heads;
        for (const QString &m : told)
            heads << m.left(60);
        return QStringLiteral("%1, %2: %3 messages [%4]")
            .arg(where, run.name)
            .arg(told.size())
            .arg(heads.join(QStringLiteral(" | ")));
    }
    // A command's faults while the server is away: more than one message, one that is
    // not the lost or the not restored connection, or none at all once the loss is
    // known (`lostBefore`): a list's choice or a tab page, which read nothing, aside.
    static QStringList faultsOf(const QString &where, const QList<testkit::CommandRun> &runs,
                                const QList<bool> &lostBefore = {})
    {
        QStringList faults;
        for (qsizetype i = 0; i < runs.size(); ++i) {
            const testkit::CommandRun &run = runs[i];
            const QStringList told = toldBy(run);
            bool wrong = told.size() > 1;
            for (const QString &m : told)
                wrong = wrong || !aboutTheConnection(m);
            const bool readsNothing = run.name.startsWith(QLatin1String("list ")) || run.name.startsWith(QLatin1String("page "));
            if (told.isEmpty() && lostBefore.value(i) && !readsNothing)
                wrong = true;
            if (wrong)
                faults << fault(where, run, told);
        }
        return faults;
    }

    // The program's session ended from the server's side and found so, as a command
    // met it while the server was away: its next command must take it up again.
    std::unique_ptr<Database> m_other;
    void endSession()
    {
        Database &db = m_main->zr_dm->db;
        if (db.connectionLost())
            return;
        const QVariant own = db.selectValue(QStringLiteral("select CURRENT_CONNECTION from RDB$DATABASE"));
        if (!m_other) {
            m_other = std::make_unique<Database>();
            m_other->attach(m_server + QLatin1Char(':') + m_dir + QStringLiteral("/lost.fdb"), QStringLiteral("SYSDBA"),
                            m_password);
        }
        m_other->execute(QStringLiteral("delete from MON$ATTACHMENTS where MON$ATTACHMENT_ID = :ID"), {{"ID", own}});
        try {
            db.selectValue(QStringLiteral("select 1 from RDB$DATABASE"));
        } catch (const std::exception &) {
        }
    }
    // With the server back and the session ended before each command: every command
    // connects again and acts, saying nothing of the connection.
    QStringList faultsOnceBack(const QString &where, QWidget *window, Tzr_dlgAnswers &answers)
    {
        QList<bool> connectedAfter;
        bool first = true;
        const auto runs = testkit::runEveryCommand(window, window->focusWidget() ? window->focusWidget() : window,
                                                   answers, [&] {
                                                       if (!first)
                                                           connectedAfter << m_main->zr_dm->Connected;
                                                       first = false;
                                                       endSession();
                                                   });
        connectedAfter << m_main->zr_dm->Connected;
        QStringList faults;
        for (qsizetype i = 0; i < runs.size(); ++i) {
            const QStringList told = toldBy(runs[i]);
            bool wrong = false;
            for (const QString &m : told)
                wrong = wrong || aboutTheConnection(m);
            const bool readsNothing = runs[i].name.startsWith(QLatin1String("list "))
                                      || runs[i].name.startsWith(QLatin1String("page "));
            if (wrong || (!readsNothing && !connectedAfter.value(i)))
                faults << fault(where + QStringLiteral(" (server back)"), runs[i], told)
                              + (connectedAfter.value(i) ? QString() : QStringLiteral(", left unconnected"));
        }
        if (runs.isEmpty())
            faults << where + QStringLiteral(": no command found");
        return faults;
    }

private slots:
    void initTestCase();
    void init();
    void everyCommandWithTheServerStopped_data();
    void everyCommandWithTheServerStopped();
    void cleanupTestCase();
};

void TestServerLost::initTestCase()
{
    m_server = qEnvironmentVariable("VERTAN_FB_SERVER");
    m_dir = qEnvironmentVariable("VERTAN_FB_DIR");
    m_password = qEnvironmentVariable("VERTAN_FB_PASSWORD");
    m_initd = qEnvironmentVariable("VERTAN_FB_INITD");
    if (m_server.isEmpty() || m_dir.isEmpty() || m_password.isEmpty() || m_initd.isEmpty())
        QFAIL("run through run-server-test.sh: VERTAN_FB_SERVER, VERTAN_FB_DIR, VERTAN_FB_PASSWORD, VERTAN_FB_INITD");
    const QString file = m_dir + QStringLiteral("/lost.fdb");
    Database::createFromScripts(m_server + QLatin1Char(':') + file, testkit::sourceDir() + QStringLiteral("/db/schema"),
                                QStringLiteral("SYSDBA"), m_password);
    m_prog = std::make_unique<QTemporaryDir>();
    SetProgramDir(m_prog->path());
    QFile ini(ProgramFile(QStringLiteral("vertan.ini")));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write(QStringLiteral("[db]\nmode=fbclient\nserver=%1\nport=%2\npath=%3\nuser=SYSDBA\npassword=%4\n")
                  .arg(m_server.section(QLatin1Char('/'), 0, 0), m_server.section(QLatin1Char('/'), 1), file, m_password)
                  .toUtf8());
    ini.close();
    // Every printed form at hand, so that a print command meets the database, not a
    // missing template.
    for (const QFileInfo &f : QDir(testkit::sourceDir() + QStringLiteral("/reports"))
                                  .entryInfoList({QStringLiteral("*.xml")}, QDir::Files))
        testkit::installTemplate(f.completeBaseName());
    m_main = registerreports::startProgram();
    QTRY_VERIFY(m_main->Activated);
    QVERIFY(m_main->zr_dm->Connected);
    // The keys the main window sends itself at its start have arrived (Alt gives the
    // menu bar the keyboard, which would take the Return meant for a register).
    QTRY_COMPARE(PendingSyntheticKeys(), 0);
    testkit::settle();
}

void TestServerLost::init()
{
    testkit::resetSteps();
    if (!listening())
        server(QStringLiteral("start"), true);
    m_other.reset();       // a session of a server stopped since is gone
}

void TestServerLost::cleanupTestCase()
{
    m_other.reset();
    m_main.reset();
    ClearRegistrations();
}

void TestServerLost::everyCommandWithTheServerStopped_data()
{
    QTest::addColumn<int>("top");
    for (int top = 0; top < 7; ++top)
        if (FindFamily((top + 1) * 10))
            QTest::newRow(qPrintable(m_main->TopItem(top)->text())) << top;
}

void TestServerLost::everyCommandWithTheServerStopped()
{
    QFETCH(int, top);
    if (!m_main->zr_dm->Connected)
        QCOMPARE(m_main->zr_dm->Reconnect(), QString());
    registerreports::makeReport[top](1);
    m_main->OpenModule(m_main->TopItem(top));
    testkit::settle();
    TModule_mf *mf = module();
    QVERIFY(mf);
    const int rows = mf->Register()->recordCount();
    QVERIFY(rows > 0);
    const QString before = testkit::programDatabaseState();

    Tzr_dlgAnswers answers;
    QStringList faults, tried;
    const auto isReport = [this](QWidget *w) { return w != m_main.get() && w->findChild<DBGrid *>(); };
    // Esc, again where the first only closed what a command left open.
    const auto leave = [](QWidget *w) {
        for (int i = 0; i < 3 && w->isVisible(); ++i)
            testkit::key(w->focusWidget() ? w->focusWidget() : w, Qt::Key_Escape);
        QVERIFY(!w->isVisible());
    };
    bool reportShown = false;
    testkit::whenModal(isReport, [&](QWidget *w) {
        reportShown = true;
        server(QStringLiteral("stop"), false);
        QList<bool> lostBefore;
        const auto runs = testkit::runEveryCommand(w, w->focusWidget() ? w->focusWidget() : w, answers,
                                                   [&] { lostBefore << m_main->zr_dm->db.connectionLost(); });
        for (const auto &run : runs)
            tried << run.name;
        faults << faultsOf(QStringLiteral("report window"), runs, lostBefore);
        leave(w);
    });
    testkit::key(mf->g, Qt::Key_Return);
    QTRY_COMPARE(testkit::pendingSteps(), 0);
    QCOMPARE(testkit::failedSteps(), 0);
    QVERIFY(reportShown);
    QVERIFY(module());
    QVERIFY(!tried.isEmpty());

    // The server back: nothing was written while it was away; the register's Return
    // connects again, and every command of the report window does, and acts.
    server(QStringLiteral("start"), true);
    reportShown = false;
    testkit::whenModal(isReport, [&](QWidget *w) {
        reportShown = true;
        QCOMPARE(testkit::programDatabaseState(), before);
        faults << faultsOnceBack(QStringLiteral("report window"), w, answers);
        leave(w);
    });
    testkit::key(mf->g, Qt::Key_Return);
    QTRY_COMPARE(testkit::pendingSteps(), 0);
    QCOMPARE(testkit::failedSteps(), 0);
    QVERIFY(reportShown);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));

    // The register with the server away (its commands are those of the main window's
    // frame, whose other menus the kit would run too: its own keys here).
    if (!m_main->zr_dm->ReconnectIfLost())
        QFAIL("not connected again after the report window");
    testkit::key(mf->g, Qt::Key_I, Qt::AltModifier);     // what the report window's commands wrote, read
    const int rowsNow = mf->Register()->recordCount();
    const QString written = testkit::programDatabaseState();
    m_other.reset();
    server(QStringLiteral("stop"), false);
    // Its index key finds the loss, then says it cannot be taken up yet.
    const qsizetype away = answers.Seen.size();
    testkit::key(mf->g, Qt::Key_I, Qt::AltModifier);
    testkit::key(mf->g, Qt::Key_I, Qt::AltModifier);
    testkit::settle();
    QCOMPARE(answers.Seen.size(), away + 2);
    for (qsizetype i = away; i < answers.Seen.size(); ++i)
        QVERIFY2(aboutTheConnection(answers.Seen[i].Text2), qPrintable(answers.Seen[i].Text2));
    QVERIFY(!m_main->zr_dm->Connected);
    QVERIFY(!m_main->TopItem(top)->isEnabled());
    QCOMPARE(m_main->windowTitle(), TMain_fm::TitleBrand());

    // The server back: the next command connects again over the register read anew.
    server(QStringLiteral("start"), true);
    const qsizetype said = answers.Seen.size();
    testkit::key(mf->g, Qt::Key_I, Qt::AltModifier);
    testkit::settle();
    QCOMPARE(answers.Seen.size(), said);
    QVERIFY(m_main->zr_dm->Connected);
    QVERIFY(m_main->TopItem(top)->isEnabled());
    QVERIFY(mf->Register()->isActive());
    QCOMPARE(mf->Register()->recordCount(), rowsNow);
    QVERIFY(rowsNow >= rows);
    QCOMPARE(testkit::programDatabaseState(), written);
    m_main->ReleaseChildren();
    testkit::settle();
}

// The program's own application object: an exception no handler caught is said, as
// the program says it, rather than ending the run.
int main(int argc, char **argv)
{
    TZRApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    testkit::emulateWindowManager();
    TestServerLost test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_server_lost.moc"
