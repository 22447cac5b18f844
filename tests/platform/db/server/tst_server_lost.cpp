// The Firebird server stopped under the running program, in every family: every command
// of the register and of the report window it opened (keys, menu items, buttons, read
// from the windows) says in Russian that the connection is lost or could not be taken
// up again, once, and writes nothing; with the server back, every command of the report
// window connects again and acts, and so does the register's. Started by
// run-server-test.sh (server address, a folder of the server's, the SYSDBA password,
// the init script).
#include "core/appinfo.h"
#include "core/books/oper_fm.h"
#include "core/books/s_paspo_fm.h"
#include "core/books/s_off_bk.h"
#include "core/books/z_progr_bk.h"
#include "core/books/z_service.h"
#include "core/books/v_tar_fm.h"
#include "core/families.h"
#include "core/main_fm.h"
#include "core/module_mf.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zrapplication.h"
#include "core/zrcontrols.h"
#include "core/zr_bk.h"
#include "core/zrforms.h"
#include "core/zrfuncs.h"
#include "platform/db/database.h"
#include "platform/common/decimal.h"
#include "platform/db/dataset.h"
#include "platform/ui/dbgrid.h"
#include "everycard.h"
#include "registerreports.h"
#include "ndfl/szvm/a16szvm_dm.h"
#include "ndfl/szvm/a16szvm_doc.h"
#include "rsv1/a14/a14rsv1_sec12_bk.h"
#include "rsv1/rsv1_new.h"
#include "testkit/commands.h"
#include "testkit/modal.h"
#include "testkit/program.h"
#include "testkit/suite.h"
#include "testkit/testkit.h"
#include "testkit/typing.h"

#include <QApplication>
#include <QDate>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTime>
#include <QTimer>
#include <QScopeGuard>
#include <QPointer>
#include <algorithm>
#include <QHeaderView>
#include <QLineEdit>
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
        // The second session ends with the server: a stopped one is no session to
        // end the program's from.
        if (!up)
            m_other.reset();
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
    // The first words of a loss, whichever command meets it, and the words of every
    // command after it while the server is still away.
    static bool saysLost(const QString &m)
    {
        return m.startsWith(QStringLiteral("Соединение с сервером Firebird потеряно"));
    }
    static bool saysNotRestored(const QString &m)
    {
        return m.startsWith(QStringLiteral("Соединение с сервером Firebird не восстановлено"));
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
    // What a command says when it failed over the session rather than acting: the
    // connection, a list left unread, a key the loss emptied (a row refused for the
    // report it names), or the engine's own English.
    static bool failedOverTheSession(const QString &m)
    {
        static const QRegularExpression english(QStringLiteral("^[\\x{0}-\\x{7f}]*[A-Za-z]{3}[\\x{0}-\\x{7f}]*$"));
        return aboutTheConnection(m) || m.contains(QStringLiteral("сервер не отвечает"))
               || m.contains(QStringLiteral("Данные не прочитаны")) || m.contains(QStringLiteral("ссылаются другие записи"))
               || m.contains(QStringLiteral("not found")) || english.match(m).hasMatch();
    }
    static bool readsNothing(const testkit::CommandRun &run)
    {
        return run.name.startsWith(QLatin1String("list ")) || run.name.startsWith(QLatin1String("page "));
    }
    // A command's faults while the server is away: more than one message, one that is
    // not the lost or the not restored connection, or none at all (the loss known or
    // not before it): a list's choice or a tab page, which read nothing, aside.
    // The first message after the stop says the connection is lost, the later ones that
    // it is not restored.
    static QStringList faultsOf(const QString &where, const QList<testkit::CommandRun> &runs)
    {
        QStringList faults;
        bool lossSaid = false;
        for (const testkit::CommandRun &run : runs) {
            const QStringList told = toldBy(run);
            for (const QString &m : told) {
                if (lossSaid ? !saysNotRestored(m) : !saysLost(m))
                    faults << fault(where, run, told) + (lossSaid ? QStringLiteral(", the loss said again")
                                                                  : QStringLiteral(", the loss not said first"));
                lossSaid = true;
            }
            bool wrong = told.size() > 1;
            for (const QString &m : told)
                wrong = wrong || !aboutTheConnection(m);
            if (told.isEmpty() && !readsNothing(run))
                wrong = true;
            if (wrong)
                faults << fault(where, run, told);
        }
        return faults;
    }

    // The program's session ended from the server's side and found so, as a command
    // met it while the server was away: its next command must take it up again.
    std::unique_ptr<Database> m_other;
    // With `notice` false the program is not told: its next call meets the loss, as a
    // call meets a server stopped and started again while the program stood idle.
    void endSession(bool notice = true)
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
        if (!notice)
            return;
        try {
            db.selectValue(QStringLiteral("select 1 from RDB$DATABASE"));
        } catch (const std::exception &) {
        }
    }
    // With the server back and the session ended before each command (found so, or
    // not yet: `notice`): every command connects again and acts at its first try,
    // saying nothing of the connection or of a failure over it, and the window stays
    // on its report (`reportKey` reads the key it shows).
    QStringList faultsOnceBack(const QString &where, QWidget *window, Tzr_dlgAnswers &answers, bool notice,
                               const std::function<QVariant()> &reportKey)
    {
        QList<bool> connectedAfter;
        QList<QVariant> keyAfter;
        const QVariant key = reportKey();
        bool first = true;
        const auto after = [&] {
            connectedAfter << m_main->zr_dm->Connected;
            keyAfter << reportKey();
        };
        const auto runs = testkit::runEveryCommand(window, window->focusWidget() ? window->focusWidget() : window,
                                                   answers, [&] {
                                                       if (!first)
                                                           after();
                                                       first = false;
                                                       endSession(notice);
                                                   });
        after();
        const QString mode = notice ? QStringLiteral(" (server back)") : QStringLiteral(" (server back, loss unnoticed)");
        QStringList faults;
        for (qsizetype i = 0; i < runs.size(); ++i) {
            const QStringList told = toldBy(runs[i]);
            bool wrong = false;
            for (const QString &m : told)
                wrong = wrong || failedOverTheSession(m);
            QString more;
            if (!readsNothing(runs[i]) && !connectedAfter.value(i))
                more += QStringLiteral(", left unconnected");
            if (keyAfter.value(i) != key)
                more += QStringLiteral(", report %1 instead of %2").arg(keyAfter.value(i).toString(), key.toString());
            if (wrong || !more.isEmpty())
                faults << fault(where + mode, runs[i], told) + more;
        }
        if (runs.isEmpty())
            faults << where + QStringLiteral(": no command found");
        return faults;
    }

    // A row for every registered family, by its place in the main menu.
    void familyRows()
    {
    QTest::addColumn<int>("top");
    for (int top = 0; top < 7; ++top)
        if (FindFamily((top + 1) * 10))
            QTest::newRow(qPrintable(m_main->TopItem(top)->text())) << top;
    }
    // The family's register open in the main window with a report in it (the first
    // report of the family made here unless an earlier test made it).
    TModule_mf *registerWithAReport(int top)
    {
        m_main->OpenModule(m_main->TopItem(top));
        testkit::settle();
        if (module() && module()->Register()->recordCount() == 0) {
            m_main->ReleaseChildren();
            testkit::settle();
            registerreports::makeReport[top](1);
            m_main->OpenModule(m_main->TopItem(top));
            testkit::settle();
        }
        return module() && module()->Register()->recordCount() > 0 ? module() : nullptr;
    }
    // A report window the register opens (the main window aside).
    std::function<bool(QWidget *)> isReport() const
    {
        return [this](QWidget *w) { return w != m_main.get() && w->findChild<DBGrid *>(); };
    }
    // Esc, again where the first only closed what a command left open (a list's
    // editor a double-click opened, then the list's keyboard).
    // A window whose Esc saves asks, while the server is away, whether to leave
    // without saving, "Нет" first: that question, when asked, is answered "Да".
    static void leave(QWidget *w, Tzr_dlgAnswers &answers)
    {
        const qsizetype said = answers.Seen.size();
        for (int i = 0; i < 5 && w->isVisible(); ++i) {
            bool asked = false;
            for (qsizetype k = said; k < answers.Seen.size(); ++k)
                asked = asked || answers.Seen[k].Text3 == QStringLiteral("Выйти без сохранения?");
            if (asked && answers.Pending() == 0)
                answers.Push(Tzr_dlg::mrYes);
            testkit::key(w->focusWidget() ? w->focusWidget() : w, Qt::Key_Escape);
        }
        const bool closed = !w->isVisible();
        // Closed all the same, so that the run goes on to say what else it found.
        if (auto *d = qobject_cast<QDialog *>(w); !closed && d)
            d->reject();
        QVERIFY2(closed, "the window stayed after Esc");
    }

    // The organisation card's phone typed over whatever it held: `e` its editor.
    static void typePhone(QWidget *card, const QString &phone, QLineEdit *&e)
    {
        e = card->findChild<QLineEdit *>(QStringLiteral("eTLF"));
        QVERIFY(e);
        e->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(e));
        e->selectAll();
        testkit::typeText(e, phone);
    }

    // The two ways a server comes back under a window: stopped while a command meets
    // it (true), then started; or stopped and started while the program stood idle.
    static void serverBackRows(const char *column)
    {
        QTest::addColumn<bool>(column);
        QTest::newRow("server stopped under a command, then started") << true;
        QTest::newRow("server stopped and started, the loss not yet noticed") << false;
    }

private slots:
    void initTestCase();
    void init();
    void everyCommandWithTheServerStopped_data();
    void everyCommandWithTheServerStopped();
    void registerKeysWithTheServerStopped_data();
    void registerKeysWithTheServerStopped();
    void reportWindowClosedOverALoss_data();
    void reportWindowClosedOverALoss();
    void windowsBelowTheReportWindow_data();
    void windowsBelowTheReportWindow();
    void rsv1Form2014Section21_data();
    void rsv1Form2014Section21();
    void organisationSavedAcrossAStop_data();
    void organisationSavedAcrossAStop();
    void everyCardSavedAcrossAStop();
    void everyPickerAfterALoss();
    void readOnlyBackupPutInPlaceWhileAway_data();
    void readOnlyBackupPutInPlaceWhileAway();
    void markedRowsAcrossAStop_data();
    void markedRowsAcrossAStop();
    void wrongPasswordNamesTheKeys();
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
    familyRows();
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
    const auto isReport = this->isReport();
    bool reportShown = false;
    testkit::whenModal(isReport, [&](QWidget *w) {
        reportShown = true;
        server(QStringLiteral("stop"), false);
        const auto runs = testkit::runEveryCommand(w, w->focusWidget() ? w->focusWidget() : w, answers);
        for (const auto &run : runs)
            tried << run.name;
        faults << faultsOf(QStringLiteral("report window"), runs);
        leave(w, answers);
    });
    testkit::key(mf->g, Qt::Key_Return);
    QTRY_COMPARE(testkit::pendingSteps(), 0);
    QCOMPARE(testkit::failedSteps(), 0);
    QVERIFY(reportShown);
    QVERIFY(module());
    QVERIFY(!tried.isEmpty());
    // The register keeps the rows it shows under the window closed over the loss.
    QVERIFY(mf->Register()->isActive());
    QCOMPARE(mf->Register()->recordCount(), rows);

    // The server back: nothing was written while it was away; the register's Return
    // connects again, and every command of the report window does, and acts.
    server(QStringLiteral("start"), true);
    reportShown = false;
    testkit::whenModal(isReport, [&](QWidget *w) {
        reportShown = true;
        QCOMPARE(testkit::programDatabaseState(), before);
        const auto shown = [mf] { return mf->Register()->isActive() ? mf->Register()->value(QStringLiteral("NMR")) : QVariant(); };
        faults << faultsOnceBack(QStringLiteral("report window"), w, answers, false, shown);
        if (w->isVisible())
            faults << faultsOnceBack(QStringLiteral("report window"), w, answers, true, shown);
        leave(w, answers);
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
    QVERIFY2(saysLost(answers.Seen[away].Text2), qPrintable(answers.Seen[away].Text2));
    QVERIFY2(saysNotRestored(answers.Seen[away + 1].Text2), qPrintable(answers.Seen[away + 1].Text2));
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

void TestServerLost::registerKeysWithTheServerStopped_data()
{
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("key");
    for (int top = 0; top < 7; ++top)
        if (FindFamily((top + 1) * 10))
            for (const auto &[key, name] : {std::pair{int(Qt::Key_Insert), "Ins"}, std::pair{int(Qt::Key_Return), "Enter"}})
                QTest::newRow(qPrintable(m_main->TopItem(top)->text() + QLatin1Char(' ') + QLatin1String(name)))
                    << top << key;
}

// A register's key with the server stopped while the program stood idle: the first
// press says the loss at once and opens nothing (no picker, no card, no report
// window), the next one says the connection is not restored; the register keeps the
// rows it shows.
void TestServerLost::registerKeysWithTheServerStopped()
{
    QFETCH(int, top);
    QFETCH(int, key);
    if (!m_main->zr_dm->ReconnectIfLost())
        QFAIL("not connected at the start");
    TModule_mf *mf = registerWithAReport(top);
    QVERIFY(mf);
    const int rows = mf->Register()->recordCount();
    m_other.reset();
    server(QStringLiteral("stop"), false);

    Tzr_dlgAnswers answers;
    QStringList opened;
    for (int press = 0; press < 2; ++press) {
        testkit::whenModal([this](QWidget *w) { return w != m_main.get(); }, [&opened](QWidget *w) {
            opened << QString::fromLatin1(w->metaObject()->className());
            if (auto *d = qobject_cast<QDialog *>(w))
                d->reject();
        });
        testkit::key(mf->g, Qt::Key(key));
        testkit::settle();
        if (opened.isEmpty() && testkit::failedSteps() == 0)
            testkit::resetSteps();
    }
    QStringList told;
    for (const auto &m : answers.Seen)
        told << (m.Text1 + QLatin1Char(' ') + m.Text2).simplified();
    server(QStringLiteral("start"), true);
    const bool active = mf->Register()->isActive();
    const int kept = active ? mf->Register()->recordCount() : -1;
    m_main->ReleaseChildren();
    testkit::settle();
    QVERIFY2(opened.isEmpty(), qPrintable(opened.join(QStringLiteral(", "))));
    QVERIFY2(told.size() == 2 && saysLost(told[0]) && saysNotRestored(told[1]), qPrintable(told.join(QStringLiteral(" | "))));
    QCOMPARE(kept, rows);
}

void TestServerLost::reportWindowClosedOverALoss_data()
{
    familyRows();
}

// The server stopped under a report window that Esc then closes, before any command met
// the loss: the register keeps the rows it shows, and the first message, at the next
// key, says the connection is lost.
void TestServerLost::reportWindowClosedOverALoss()
{
    QFETCH(int, top);
    if (!m_main->zr_dm->ReconnectIfLost())
        QFAIL("not connected at the start");
    TModule_mf *mf = registerWithAReport(top);
    QVERIFY(mf);
    const int rows = mf->Register()->recordCount();
    Tzr_dlgAnswers answers;
    bool reportShown = false;
    testkit::whenModal(isReport(), [&](QWidget *w) {
        reportShown = true;
        server(QStringLiteral("stop"), false);
        leave(w, answers);
    });
    testkit::key(mf->g, Qt::Key_Return);
    QTRY_COMPARE(testkit::pendingSteps(), 0);
    QCOMPARE(testkit::failedSteps(), 0);
    QVERIFY(reportShown);
    const bool active = mf->Register()->isActive();
    const int kept = active ? mf->Register()->recordCount() : -1;
    const int shown = mf->g->model() ? mf->g->model()->rowCount() : -1;
    testkit::key(mf->g, Qt::Key_I, Qt::AltModifier);
    testkit::settle();
    QStringList told;
    for (const auto &m : answers.Seen)
        if (m.Text3 != QStringLiteral("Выйти без сохранения?"))
            told << (m.Text1 + QLatin1Char(' ') + m.Text2).simplified();
    server(QStringLiteral("start"), true);
    m_main->ReleaseChildren();
    testkit::settle();
    QCOMPARE(kept, rows);
    QCOMPARE(shown, rows);
    QVERIFY2(!told.isEmpty() && saysLost(told[0]), qPrintable(told.join(QStringLiteral(" | "))));
}

void TestServerLost::windowsBelowTheReportWindow_data()
{
    QTest::addColumn<int>("top");
    QTest::addColumn<QString>("form");
    for (int top = 0; top < 7; ++top)
        if (FindFamily((top + 1) * 10)) {
            const QString name = m_main->TopItem(top)->text();
            QTest::newRow(qPrintable(name)) << top << QString();
            // The personified register's other form with an employee in it.
            if (top == 6)
                for (const char *form : {"szv-6-3", "szv-k"})
                    QTest::newRow(qPrintable(name + QLatin1Char(' ') + QLatin1String(form))) << top << QString::fromLatin1(form);
        }
}

// One level down: each window a command of the report window opens (its sections,
// records, periods, people, pickers and cards, read from what the commands open), one
// of a kind, walked in turn. With the server stopped under it every command of it says
// the loss once; with the server back, the loss not yet noticed, every command acts at
// its first try, and the window stays on the register's report.
void TestServerLost::windowsBelowTheReportWindow()
{
    QFETCH(int, top);
    QFETCH(QString, form);
    if (!m_main->zr_dm->ReconnectIfLost())
        QFAIL("not connected at the start");
    // The report made here: its key the first the generator gave after `mark`.
    const qint64 mark = m_main->zr_dm->db.nextId();
    if (form.isEmpty())
        registerreports::makeReport[top](2);
    else
        registerreports::makePersonifiedReport(form);
    m_main->OpenModule(m_main->TopItem(top));
    testkit::settle();
    TModule_mf *mf = module();
    QVERIFY(mf);
    ::DataSet *reg = mf->Register();
    qint64 nmr = 0;
    for (reg->first(); !reg->eof(); reg->next())
        if (const qint64 k = reg->value(QStringLiteral("NMR")).toLongLong(); k > mark && (nmr == 0 || k < nmr))
            nmr = k;
    QVERIFY(nmr > 0);
    QVERIFY(reg->locate(QStringLiteral("NMR"), nmr));
    mf->g->setCurrentIndex(mf->g->model()->index(mf->Register()->recNo(), 0));
    const auto shown = [mf] {
        return mf->Register()->isActive() ? mf->Register()->value(QStringLiteral("NMR")) : QVariant();
    };

    Tzr_dlgAnswers answers;
    QStringList faults, walked;
    const auto below = [&](QWidget *sub) {
        const QString kind = QString::fromLatin1(sub->metaObject()->className());
        if (walked.contains(kind) || !listening())
            return;
        walked << kind;
        qInfo().noquote() << "below the report window:" << kind;
        QPointer<QWidget> w = sub;
        testkit::workOn(sub, [&] {
            server(QStringLiteral("stop"), false);
            const auto runs = testkit::runEveryCommand(w, w->focusWidget() ? w->focusWidget() : w.data(), answers);
            faults << faultsOf(kind, runs);
            server(QStringLiteral("start"), true);
            if (w && w->isVisible() && !runs.isEmpty())
                faults << faultsOnceBack(kind, w, answers, false, shown);
        });
    };
    bool reportShown = false;
    testkit::whenModal(isReport(), [&](QWidget *w) {
        reportShown = true;
        testkit::runEveryCommand(w, w->focusWidget() ? w->focusWidget() : w, answers, {}, below);
        if (w->isVisible())
            leave(w, answers);
    });
    testkit::key(mf->g, Qt::Key_Return);
    QTRY_COMPARE(testkit::pendingSteps(), 0);
    QCOMPARE(testkit::failedSteps(), 0);
    QVERIFY(reportShown);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    m_main->ReleaseChildren();
    testkit::settle();
}

void TestServerLost::rsv1Form2014Section21_data()
{
    serverBackRows("stopped");
}

// The RSV-1 2014 report window: Ins with the server away says the loss once and opens
// no picker; once the server is back Ins → «Раздел 2.1» with its tariff writes the
// section's row at the first try, and the next Ins → «Раздел 2.1» again.
void TestServerLost::rsv1Form2014Section21()
{
    QFETCH(bool, stopped);
    if (!m_main->zr_dm->ReconnectIfLost())
        QFAIL("not connected at the start");
    Database &db = m_main->zr_dm->db;
    const int period = 14402;
    // One report a period: a row after the first takes up the first one's.
    const QVariant made = db.selectValue(QStringLiteral("select NMR from ARSV1 where NMP = :P"), {{"P", period}});
    const qint64 nmr = made.isValid() ? made.toLongLong() : db.nextId();
    if (!made.isValid()) {
        WriteScope scope(db);
        db.execute(QStringLiteral("insert into ARSV1 (NMR, DAT, NMP, KOR, STS, STR) values (:N, :D, :P, 0, '', '')"),
                   {{"N", nmr}, {"D", QDate(2014, 7, 10)}, {"P", period}});
        db.execute(QStringLiteral("insert into A14RSV1 (NMR, ORG) values (:N, 'ООО Вертан')"), {{"N", nmr}});
        rsv1::AddDefaultRows(nmr, period, QDate(2014, 7, 10));
        scope.commit();
    }
    const auto rows21 = [&] {
        return db.selectValue(QStringLiteral("select count(*) from A14RSV1A where NMR = :N"), {{"N", nmr}}).toInt();
    };
    m_main->OpenModule(m_main->TopItem(5));
    testkit::settle();
    TModule_mf *mf = module();
    QVERIFY(mf);
    QVERIFY(mf->Register()->locate(QStringLiteral("NMR"), nmr));
    mf->g->setCurrentIndex(mf->g->model()->index(mf->Register()->recNo(), 0));

    Tzr_dlgAnswers answers;
    int pickers = 0;
    const auto pickSection21 = [&] {
        testkit::when<TOper_fm>([&](TOper_fm *fm) {
            ++pickers;
            QVERIFY(fm->DataSet->locate(QStringLiteral("T"), QStringLiteral("21")));
            fm->Choose();
        });
        // A tariff the report has no row of yet (its own rule refuses a second one).
        testkit::when<TV_TAR_fm>([&](TV_TAR_fm *fm) {
            const QStringList used =
                db.selectValue(QStringLiteral("select list(trim(TAR), '|') from A14RSV1A where NMR = :N"), {{"N", nmr}})
                    .toString()
                    .split(QLatin1Char('|'));
            ::DataSet *tariffs = fm->DataSet;
            for (tariffs->first(); !tariffs->eof(); tariffs->next())
                if (!used.contains(tariffs->value(QStringLiteral("TAR")).toString().trimmed()))
                    break;
            QVERIFY(!tariffs->eof());
            fm->Choose();
        });
        testkit::when<TA14RSV1_sec_bk>([](TA14RSV1_sec_bk *bk) { bk->aSave->trigger(); });
    };
    QStringList faults;
    const auto toldSince = [&](qsizetype from) {
        QStringList told;
        for (qsizetype i = from; i < answers.Seen.size(); ++i)
            told << (answers.Seen[i].Text1 + QLatin1Char(' ') + answers.Seen[i].Text2).simplified();
        return told;
    };
    bool reportShown = false;
    testkit::whenModal(isReport(), [&](QWidget *w) {
        reportShown = true;
        QWidget *keys = w->focusWidget() ? w->focusWidget() : w;
        const int before = rows21();
        if (stopped) {
            server(QStringLiteral("stop"), false);
            const qsizetype said = answers.Seen.size();
            testkit::key(keys, Qt::Key_Insert);
            testkit::settle();
            const QStringList told = toldSince(said);
            if (told.size() != 1 || !aboutTheConnection(told.value(0)) || pickers != 0)
                faults << QStringLiteral("Ins, server away: %1 pickers, said [%2]")
                              .arg(pickers)
                              .arg(told.join(QStringLiteral(" | ")));
            server(QStringLiteral("start"), true);
        } else {
            endSession(false);
        }
        for (int round = 1; round <= 2; ++round) {
            pickSection21();
            const qsizetype said = answers.Seen.size();
            testkit::key(keys, Qt::Key_Insert);
            QTRY_COMPARE(testkit::pendingSteps(), 0);
            const QStringList told = toldSince(said);
            if (!told.isEmpty() || rows21() != before + round)
                faults << QStringLiteral("Ins → Раздел 2.1 #%1 once the server is back: %2 rows of 2.1 for %3, said [%4]")
                              .arg(round)
                              .arg(rows21())
                              .arg(before + round)
                              .arg(told.join(QStringLiteral(" | ")));
        }
        leave(w, answers);
    });
    testkit::key(mf->g, Qt::Key_Return);
    QTRY_COMPARE(testkit::pendingSteps(), 0);
    QCOMPARE(testkit::failedSteps(), 0);
    QVERIFY(reportShown);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    QVERIFY(m_main->zr_dm->Connected);
    m_main->ReleaseChildren();
    testkit::settle();
}

void TestServerLost::organisationSavedAcrossAStop_data()
{
    serverBackRows("savedWhileStopped");
}

// The organisation card with a typed phone, the server stopped under it: a save while
// it is away says the loss once and keeps the card and its text; once the server is
// back the first save writes what the card holds.
void TestServerLost::organisationSavedAcrossAStop()
{
    QFETCH(bool, savedWhileStopped);
    if (!m_main->zr_dm->ReconnectIfLost())
        QFAIL("not connected at the start");
    Database &db = m_main->zr_dm->db;
    const QString phone = QStringLiteral("8495%1").arg(QTime::currentTime().msecsSinceStartOfDay() % 1000000, 6, 10,
                                                      QLatin1Char('0'));
    QVERIFY(db.selectValue(QStringLiteral("select TLF from S_OFF")).toString() != phone);
    Tzr_dlgAnswers answers;
    QStringList whileAway;
    bool keptWhileAway = true, closedOnceBack = false;
    testkit::when<TS_OFF_bk>([&](TS_OFF_bk *bk) {
        QLineEdit *e = nullptr;
        typePhone(bk, phone, e);
        QVERIFY(e);
        server(QStringLiteral("stop"), false);
        if (savedWhileStopped) {
            testkit::key(e, Qt::Key_Return, Qt::ControlModifier);
            for (const auto &m : answers.Seen)
                whileAway << (m.Text1 + QLatin1Char(' ') + m.Text2).simplified();
            keptWhileAway = bk->isVisible() && e->text() == phone;
        }
        server(QStringLiteral("start"), true);
        const qsizetype said = answers.Seen.size();
        testkit::key(e, Qt::Key_Return, Qt::ControlModifier);
        closedOnceBack = !bk->isVisible() && answers.Seen.size() == said;
    });
    TS_OFF_bk *bk = nullptr;
    const int result = ShowBook(bk, 0, m_main->p1, nullptr);
    QTRY_COMPARE(testkit::pendingSteps(), 0);
    QCOMPARE(testkit::failedSteps(), 0);
    if (savedWhileStopped) {
        QVERIFY2(whileAway.size() == 1 && saysLost(whileAway.value(0)),
                 qPrintable(whileAway.join(QStringLiteral(" | "))));
        QVERIFY(keptWhileAway);
    }
    QVERIFY(closedOnceBack);
    QCOMPARE(result, int(Tzr_bk::mrOk));
    QCOMPARE(db.selectValue(QStringLiteral("select TLF from S_OFF")).toString(), phone);
    QVERIFY(m_main->zr_dm->Connected);
}

// Every card of the walk with a figure of its row typed, the server stopped under it:
// Ctrl+Enter says the loss once and keeps the card and its figure; once the server is
// back the first Ctrl+Enter saves, and the row read back holds the figure. The cards
// stand open together, one of each kind of data module, for one stop of the server.
void TestServerLost::everyCardSavedAcrossAStop()
{
    if (!m_main->zr_dm->ReconnectIfLost())
        QFAIL("not connected at the start");
    QMap<QString, QList<everycard::NamedCard>> byModules;
    for (const everycard::NamedCard &c : everycard::savingCards())
        byModules[c.modules] << c;
    qsizetype stops = 0;
    for (const auto &cards : std::as_const(byModules))
        stops = std::max(stops, cards.size());
    Tzr_dlgAnswers answers;
    QStringList faults;
    int saved = 0;
    const auto say = [&](qsizetype from) {
        QStringList told;
        for (qsizetype i = from; i < answers.Seen.size(); ++i)
            told << (answers.Seen[i].Text1 + QLatin1Char(' ') + answers.Seen[i].Text2).simplified();
        return told;
    };
    for (qsizetype stop = 0; stop < stops; ++stop) {
        struct Open {
            QString name;
            everycard::Shown shown;
            TZRNumberEditEh *editor = nullptr;
            int figure = 0;
        };
        std::vector<Open> open;
        for (const auto &cards : std::as_const(byModules)) {
            if (stop >= cards.size())
                continue;
            Open o{cards[stop].name, cards[stop].make()};
            o.shown.card->show();
            if (QTest::qWaitForWindowActive(o.shown.card.get()))
                o.editor = everycard::figureEditorOf(o.shown.card.get());
            if (o.editor) {
                o.figure = everycard::otherFigure(o.editor->DataLink()->field());
                o.editor->setFocus(Qt::TabFocusReason);
                o.editor->selectAll();
                testkit::typeText(o.editor, QString::number(o.figure));
            }
            open.push_back(std::move(o));
        }
        const auto activate = [](Open &o) {
            o.shown.card->activateWindow();
            o.shown.card->raise();
            return QTest::qWaitForWindowActive(o.shown.card.get());
        };
        server(QStringLiteral("stop"), false);
        bool lossSaid = false;   // the first save after the stop says the loss
        for (Open &o : open) {
            if (!o.editor)
                continue;
            auto *bk = qobject_cast<Tzr_bk *>(o.shown.card.get());
            if (!activate(o)) {
                faults << o.name + QStringLiteral(": not active");
                continue;
            }
            const qsizetype from = answers.Seen.size();
            testkit::key(o.editor, Qt::Key_Return, Qt::ControlModifier);
            const QStringList told = say(from);
            const bool words = told.size() == 1 && (lossSaid ? saysNotRestored(told[0]) : saysLost(told[0]));
            lossSaid = lossSaid || !told.isEmpty();
            if (!words || !bk->isVisible()
                || o.editor->DataLink()->field()->asDecimal() != Decimal::fromInt(o.figure))
                faults << QStringLiteral("%1, server away: %2, said [%3]")
                              .arg(o.name, bk->isVisible() ? QStringLiteral("the figure not kept") : QStringLiteral("closed"),
                                   told.join(QStringLiteral(" | ")));
        }
        server(QStringLiteral("start"), true);
        for (Open &o : open) {
            if (!o.editor)
                continue;
            auto *bk = qobject_cast<Tzr_bk *>(o.shown.card.get());
            if (!bk->isVisible() || !activate(o))
                continue;
            const qsizetype from = answers.Seen.size();
            testkit::key(o.editor, Qt::Key_Return, Qt::ControlModifier);
            const QStringList told = say(from);
            bool keyed = false;
            const QVariant stored = bk->isVisible() ? QVariant()
                                                    : everycard::storedValue(bk->DataSet, o.editor->DataLink()->field()->name(), &keyed);
            if (!told.isEmpty() || bk->isVisible() || bk->result() != Tzr_bk::mrOk
                || (keyed && everycard::asFigure(stored) != Decimal::fromInt(o.figure)))
                faults << QStringLiteral("%1, server back: %2, stored %3 for %4, said [%5]")
                              .arg(o.name, bk->isVisible() ? QStringLiteral("still open") : QStringLiteral("closed"),
                                   stored.toString())
                              .arg(o.figure)
                              .arg(told.join(QStringLiteral(" | ")));
            else
                ++saved;
        }
        for (auto o = open.rbegin(); o != open.rend(); ++o) {
            auto *bk = qobject_cast<Tzr_bk *>(o->shown.card.get());
            if (bk && bk->DataSet && bk->DataSet->isEditing())
                bk->DataSet->cancel();
            o->shown.card->hide();
            o->shown.card.reset();
            if (o->shown.cleanup)
                o->shown.cleanup();
        }
        testkit::settle();
    }
    qInfo().noquote() << QStringLiteral("%1 cards saved across %2 stops").arg(saved).arg(stops);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    QVERIFY(saved > 0);
    QVERIFY(m_main->zr_dm->Connected);
}

// What a key on an editor opened: the window over the card (a message box aside), its
// rows and whether its list shows its header, and what the key said.
struct PickerSeen {
    QString window;
    int rows = -1;
    bool header = false;
    QStringList said;
};

// Every picker a card of the walk opens by Ins (the editors whose Ins opens a list of
// rows, found by pressing it): with the server stopped Ins says the loss once and
// opens nothing; the server back, the first Ins opens the picker with its header and
// every row it showed before. The server restarts per picker, one of each card class
// and editor.
void TestServerLost::everyPickerAfterALoss()
{
    if (!m_main->zr_dm->ReconnectIfLost())
        QFAIL("not connected at the start");
    Tzr_dlgAnswers answers;
    QStringList faults, tried;
    int pickers = 0;
    const QList<everycard::NamedCard> cards = everycard::everyCard();
    for (const everycard::NamedCard &c : cards) {
        everycard::Shown s;
        try {
            s = c.make();
        } catch (const std::exception &e) {
            faults << QStringLiteral("%1: not made: %2").arg(c.name, QString::fromUtf8(e.what()));
            continue;
        }
        QWidget *card = s.card.get();
        card->show();
        if (!QTest::qWaitForWindowActive(card)) {
            faults << c.name + QStringLiteral(": not active");
            continue;
        }
        QList<QWidget *> editors;
        for (QWidget *w : card->findChildren<QWidget *>()) {
            auto *e = dynamic_cast<ZRCaptioned *>(w);
            if (e && (qobject_cast<TZREditEh *>(w) || qobject_cast<TZRNumberEditEh *>(w)) && w->isVisibleTo(card)
                && !e->EditButtons.isEmpty() && e->EditButtons[0]->isEnabled()
                && e->EditButtons[0]->shortcut() == QKeySequence(Qt::Key_Insert))
                editors << w;
        }
        const auto ins = [&](QWidget *e) {
            PickerSeen seen;
            testkit::resetSteps();
            testkit::whenModal([card](QWidget *w) { return w != card && !qobject_cast<Tzr_dlg *>(w); },
                               [&seen](QWidget *w) {
                                   seen.window = QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ')
                                                 + w->windowTitle().trimmed();
                                   if (auto *g = w->findChild<DBGrid *>(); g && g->model()) {
                                       seen.rows = g->model()->rowCount();
                                       seen.header = g->horizontalHeader()->isVisible();
                                   }
                                   testkit::key(w->focusWidget() ? w->focusWidget() : w, Qt::Key_Escape);
                               });
            e->setFocus(Qt::TabFocusReason);
            const qsizetype from = answers.Seen.size();
            testkit::key(e, Qt::Key_Insert);
            testkit::settle();
            for (qsizetype i = from; i < answers.Seen.size(); ++i)
                seen.said << (answers.Seen[i].Text1 + QLatin1Char(' ') + answers.Seen[i].Text2).simplified();
            testkit::resetSteps();
            return seen;
        };
        for (QWidget *e : std::as_const(editors)) {
            // One of a kind: a card of the same class over other rows binds the same
            // pickers the same way.
            const QString kind = QString::fromLatin1(card->metaObject()->className()) + QLatin1Char(' ') + e->objectName();
            if (tried.contains(kind))
                continue;
            tried << kind;
            const QString where = c.name + QLatin1Char(' ') + e->objectName();
            const PickerSeen up = ins(e);
            if (up.rows <= 0)
                continue;   // a card's own dialog or an empty list: no picker of rows
            ++pickers;
            server(QStringLiteral("stop"), false);
            const PickerSeen away = ins(e);
            server(QStringLiteral("start"), true);
            const PickerSeen back = ins(e);
            if (!away.window.isEmpty() || away.said.size() != 1 || !aboutTheConnection(away.said.value(0)))
                faults << QStringLiteral("%1, server away: opened [%2], said [%3]")
                              .arg(where, away.window, away.said.join(QStringLiteral(" | ")));
            if (back.window != up.window || back.rows != up.rows || !back.header || !back.said.isEmpty())
                faults << QStringLiteral("%1, first Ins once the server is back: [%2] %3 rows of %4, header %5, said [%6]")
                              .arg(where, back.window)
                              .arg(back.rows)
                              .arg(up.rows)
                              .arg(back.header ? QStringLiteral("shown") : QStringLiteral("missing"),
                                   back.said.join(QStringLiteral(" | ")));
            if (!card->isVisible())
                break;
        }
        if (auto *bk = qobject_cast<Tzr_bk *>(card); bk && bk->DataSet && bk->DataSet->isEditing())
            bk->DataSet->cancel();
        card->hide();
        s.card.reset();
        if (s.cleanup)
            s.cleanup();
        testkit::settle();
    }
    qInfo().noquote() << QStringLiteral("%1 pickers tried").arg(pickers);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    // The walk reaches the regions, the territorial conditions and the tariffs.
    QVERIFY(pickers >= 3);
    QVERIFY(m_main->zr_dm->Connected);
}

void TestServerLost::readOnlyBackupPutInPlaceWhileAway_data()
{
    QTest::addColumn<bool>("othersAttached");
    QTest::newRow("the program alone on the database") << false;
    QTest::newRow("another user attached") << true;
}

// The organisation card with a typed phone; while the server is stopped the database
// file is replaced by a copy marked read-only, as a backup is kept. Once the server is
// back the first save takes the session up again and, the program alone on it, makes
// the database writable, says so once and writes the phone. With another user
// attached it cannot: the refusal names the cause and the way on, and the card keeps
// the phone.
void TestServerLost::readOnlyBackupPutInPlaceWhileAway()
{
    QFETCH(bool, othersAttached);
    if (!m_main->zr_dm->ReconnectIfLost())
        QFAIL("not connected at the start");
    Database &db = m_main->zr_dm->db;
    const QString file = m_dir + QStringLiteral("/lost.fdb");
    const QString phone = QStringLiteral("8499%1").arg(QTime::currentTime().msecsSinceStartOfDay() % 1000000, 6, 10,
                                                      QLatin1Char('0'));
    // The backup: a copy of the stopped server's file given the engine's read-only
    // mark by its own tool, in a lock folder of its own (never the server's).
    const auto putBackupInPlace = [&] {
        const QString copy = m_dir + QStringLiteral("/backup.fdb");
        QFile::remove(copy);
        QVERIFY(QFile::copy(file, copy));
        QTemporaryDir lock;
        QProcess gfix;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("FIREBIRD_LOCK"), lock.path());
        gfix.setProcessEnvironment(env);
        gfix.start(QStringLiteral("gfix"), {QStringLiteral("-mode"), QStringLiteral("read_only"), QStringLiteral("-user"),
                                            QStringLiteral("SYSDBA"), copy});
        QVERIFY(gfix.waitForFinished(30000));
        QVERIFY2(gfix.exitCode() == 0, gfix.readAllStandardError().constData());
        QVERIFY(QFile::remove(file));
        QVERIFY(QFile::rename(copy, file));
        QCOMPARE(QProcess::execute(QStringLiteral("chown"), {QStringLiteral("firebird:firebird"), file}), 0);
    };
    const auto readOnly = [&] {
        return db.selectValue(QStringLiteral("select MON$READ_ONLY from MON$DATABASE")).toInt() == 1;
    };
    Tzr_dlgAnswers answers;
    QStringList said;
    bool keptOpen = false;
    testkit::when<TS_OFF_bk>([&](TS_OFF_bk *bk) {
        QLineEdit *e = nullptr;
        typePhone(bk, phone, e);
        QVERIFY(e);
        server(QStringLiteral("stop"), false);
        putBackupInPlace();
        server(QStringLiteral("start"), true);
        if (othersAttached) {
            m_other = std::make_unique<Database>();
            m_other->attach(m_server + QLatin1Char(':') + file, QStringLiteral("SYSDBA"), m_password);
        }
        const qsizetype from = answers.Seen.size();
        testkit::key(e, Qt::Key_Return, Qt::ControlModifier);
        for (qsizetype i = from; i < answers.Seen.size(); ++i)
            said << (answers.Seen[i].Text1 + QLatin1Char(' ') + answers.Seen[i].Text2).simplified();
        keptOpen = bk->isVisible() && e->text() == phone;
        if (keptOpen) {
            if (bk->DataSet && bk->DataSet->isEditing())
                bk->DataSet->cancel();
            static_cast<QDialog *>(bk)->reject();
        }
    });
    TS_OFF_bk *bk = nullptr;
    ShowBook(bk, 0, m_main->p1, nullptr);
    QTRY_COMPARE(testkit::pendingSteps(), 0);
    QCOMPARE(testkit::failedSteps(), 0);
    const bool leftReadOnly = readOnly();
    // Whatever came of it, the next test finds the database writable.
    m_other.reset();
    if (leftReadOnly)
        m_main->zr_dm->Reconnect();
    QVERIFY(!readOnly());
    const QString joined = said.join(QStringLiteral(" | "));
    if (othersAttached) {
        QVERIFY(leftReadOnly);
        QVERIFY2(said.size() >= 1 && said[0].contains(QStringLiteral("открыта только для чтения"))
                     && said[0].contains(QStringLiteral("с ней работают другие пользователи"))
                     && said[0].contains(QStringLiteral("Когда они закончат работу, запустите программу снова")),
                 qPrintable(joined));
        QVERIFY(keptOpen);
    } else {
        QVERIFY2(said.size() == 1 && said[0].contains(QStringLiteral("База данных переведена в обычный режим")),
                 qPrintable(joined));
        QVERIFY(!leftReadOnly);
        QVERIFY(!keptOpen);
        QCOMPARE(db.selectValue(QStringLiteral("select TLF from S_OFF")).toString(), phone);
    }
    QVERIFY(m_main->zr_dm->Connected);
}

// The program's own application object: an exception no handler caught is said, as
// the program says it, rather than ending the run.
int main(int argc, char **argv)
{
    TZRApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    testkit::emulateWindowManager();
    TestServerLost test;
    // Run as two ctests (VERTAN_TEST_FUNCTIONS), each well within its time under load.
    return testkit::execSelected(&test, argc, argv);
}
void TestServerLost::markedRowsAcrossAStop_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("SZV-M «Добавить \"выделенные\"»") << "szvm add";
    QTest::newRow("SZV-M «Удалить \"выделенные\"»") << "szvm delete";
    QTest::newRow("Работники, Del over the marked rows") << "employees delete";
}

// A command over every marked row with the server stopped after its third row is
// written, right after the same key met the server stopped and said so (the user
// pressed it again once the server was back, the marks standing): none of the rows is
// stored (or deleted), the loss is said with the counts all the same. With the server back, Del, Ins and Return: the first key reads the list
// again (every mark back, the row the user stood on current) and acts on none; the
// next keys act on the rows marked, never on the row where the stopped command stood.
void TestServerLost::markedRowsAcrossAStop()
{
    QFETCH(QString, command);
    if (!m_main->zr_dm->ReconnectIfLost())
        QFAIL("not connected at the start");
    Database &db = m_main->zr_dm->db;
    for (int i = 1; i <= 8; ++i)
        db.execute(QStringLiteral("update or insert into PASPO (INS, FM, IM, SPN) values (:INS, :FM, 'Иван', :INS) "
                                  "matching (INS)"),
                   {{"INS", 9100 + i}, {"FM", QStringLiteral("Отмеченный %1").arg(i)}});
    const auto count = [&db](const QString &sql) {
        return db.selectValue(QStringLiteral("select cast(count(*) as integer) from ") + sql).toInt();
    };
    const bool szvm = command.startsWith(QLatin1String("szvm"));
    int written = 0, listed = -1;
    // The server stops once the third row is written.
    const auto stopAtTheThird = [&](DataSet &) {
        if (++written == 3)
            server(QStringLiteral("stop"), false);
    };
    // The rows marked and the current row, by the person's number.
    const auto marksOf = [](DBGrid *g) {
        QList<int> marks;
        for (const QModelIndex &i : g->selectionModel()->selectedRows())
            marks << g->rowValue(i.row(), QStringLiteral("INS")).toInt();
        std::sort(marks.begin(), marks.end());
        return marks;
    };
    const auto currentOf = [](DBGrid *g) {
        return g->currentIndex().isValid() ? g->rowValue(g->currentIndex().row(), QStringLiteral("INS")).toInt() : 0;
    };
    Tzr_dlgAnswers answers;
    QStringList saidEarly, told, questions, cards;
    QString asked;
    QList<int> markedBefore, markedAfterFirst;
    int currentBefore = 0, currentAfterFirst = -1, listedAfterFirst = -1;
    qsizetype saidByTheFirst = -1;
    // Every card a key opens is closed at once, and noted.
    QTimer closer;
    QPointer<QWidget> list;
    connect(&closer, &QTimer::timeout, this, [&] {
        QWidget *w = QApplication::activeModalWidget();
        if (w && w != list && !qobject_cast<Tzr_dlg *>(w)) {
            cards << QString::fromLatin1(w->metaObject()->className());
            if (auto *d = qobject_cast<QDialog *>(w))
                d->reject();
        }
    });
    // In the list window `g` of `w`: the loss said by an earlier key, the command
    // stopped, then the server back and the keys.
    const auto walk = [&](QWidget *w, DBGrid *g, DataSet &rows) {
        list = w;
        const Qt::Key commandKey = command == QLatin1String("szvm add") ? Qt::Key_Insert : Qt::Key_Delete;
        g->setCurrentIndex(g->model()->index(1, 0));
        currentBefore = currentOf(g);
        testkit::key(g, Qt::Key_A, Qt::ControlModifier);
        markedBefore = marksOf(g);
        // The command's key met the server stopped: the loss is said then, nothing
        // asked. The server back, the user presses the same key, nothing else between
        // (the marks stand): the command runs and is stopped part way.
        server(QStringLiteral("stop"), false);
        const qsizetype early = answers.Seen.size();
        testkit::key(g, commandKey);
        for (qsizetype i = early; i < answers.Seen.size(); ++i)
            saidEarly << answers.Seen[i].Text2;
        server(QStringLiteral("start"), true);
        const qsizetype before = answers.Seen.size();
        answers.Push(Tzr_dlg::mrYes);   // the command's question
        rows.afterPost = stopAtTheThird;
        rows.afterDelete = stopAtTheThird;
        testkit::key(g, commandKey);
        rows.afterPost = nullptr;
        rows.afterDelete = nullptr;
        listed = g->model()->rowCount();
        asked = answers.Seen.size() > before ? answers.Seen[before].Text2 : QString();
        for (qsizetype i = before + 1; i < answers.Seen.size(); ++i)
            told << answers.Seen[i].Text2;
        // The server back: the first key reads the list again and does nothing more.
        server(QStringLiteral("start"), true);
        closer.start(50);
        const qsizetype first = answers.Seen.size();
        testkit::key(g, Qt::Key_Delete);
        testkit::settle();
        saidByTheFirst = answers.Seen.size() - first;
        listedAfterFirst = g->model()->rowCount();
        markedAfterFirst = marksOf(g);
        currentAfterFirst = currentOf(g);
        // Then every key as the user goes on, each question answered as its focused
        // button answers it: "Нет".
        for (const Qt::Key k : {Qt::Key_Delete, Qt::Key_Insert, Qt::Key_Return}) {
            const qsizetype at = answers.Seen.size();
            testkit::key(g, k);
            testkit::settle();
            for (qsizetype i = at; i < answers.Seen.size(); ++i)
                questions << answers.Seen[i].Text2;
        }
        closer.stop();
        leave(w, answers);
    };
    QVariant nmr;
    int stored = -1;
    if (szvm) {
        TModule_mf *mf = registerWithAReport(0);   // "СЗВ-М"
        QVERIFY(mf);
        nmr = mf->Register()->value(QStringLiteral("NMR"));
        db.execute(QStringLiteral("delete from A16SZVMA where NMR = :N"), {{"N", nmr}});
        if (command == QLatin1String("szvm delete"))
            db.execute(QStringLiteral("insert into A16SZVMA (NMA, NMR, INS) select gen_id(NMR_ID, 1), :N, INS from PASPO"),
                       {{"N", nmr}});
        stored = count(QStringLiteral("A16SZVMA where NMR = ") + nmr.toString());
        testkit::whenModal(isReport(), [&](QWidget *w) {
            auto *doc = qobject_cast<TA16SZVM_doc *>(w);
            QVERIFY(doc);
            walk(doc, doc->g, *A16SZVM_dm->qA16SZVMA);
        });
        testkit::key(mf->g, Qt::Key_Return);
    } else {
        // The test's employees held by no report: they go (others the database keeps
        // are passed over), and the third of them stops the server.
        db.execute(QStringLiteral("delete from A16SZVMA where INS between 9101 and 9108"));
        stored = count(QStringLiteral("PASPO"));
        m_main->ReleaseChildren();
        testkit::settle();
        auto *fm = new TS_PASPO_fm;
        fm->Prms->SetValue(QStringLiteral("_spr"), QStringLiteral("true"));
        testkit::when<TS_PASPO_fm>([&](TS_PASPO_fm *w) { walk(w, w->g, *w->DataSet); });
        fm->exec();
        delete fm;
    }
    QTRY_COMPARE(testkit::pendingSteps(), 0);
    QCOMPARE(testkit::failedSteps(), 0);
    m_main->ReleaseChildren();
    testkit::settle();
    QVERIFY(m_main->zr_dm->ReconnectIfLost());
    QCOMPARE(written, 3);
    QCOMPARE(szvm ? count(QStringLiteral("A16SZVMA where NMR = ") + nmr.toString()) : count(QStringLiteral("PASPO")),
             stored);
    QVERIFY(listed >= 0);
    QVERIFY(markedBefore.size() >= 8);
    // The key on the stopped server said the loss and did nothing more.
    QVERIFY2(saidEarly.size() == 1 && aboutTheConnection(saidEarly[0]), qPrintable(saidEarly.join(QStringLiteral(" | "))));
    QCOMPARE(asked, command == QLatin1String("szvm add") ? QStringLiteral("Добавить \"выделенные\"")
                                                         : QStringLiteral("Удалить \"выделенные\""));
    // Said with the counts, although the loss was said for the same key before.
    const int total = command == QLatin1String("szvm add") ? int(markedBefore.size()) : szvm ? stored : int(markedBefore.size());
    const QString counts = command == QLatin1String("szvm add")
                               ? QStringLiteral("\nИз %1 выделенных добавлено 0, не добавлено %1.").arg(total)
                               : QStringLiteral("\nИз %1 выделенных удалено 0, не удалено %1.").arg(total);
    QVERIFY2(told.size() == 1 && aboutTheConnection(told[0]) && told[0].endsWith(counts),
             qPrintable(told.join(QStringLiteral(" | "))));
    // The first key once the server is back: the list read, marks and current row as
    // the user left them, nothing asked, nothing opened.
    QCOMPARE(saidByTheFirst, 0);
    QVERIFY(listedAfterFirst > 0);
    QCOMPARE(markedAfterFirst, markedBefore);
    QCOMPARE(currentAfterFirst, currentBefore);
    // The keys after it act on the rows marked: never a bare «Удалить» of one row.
    QVERIFY2(!questions.contains(QStringLiteral("Удалить")), qPrintable(questions.join(QStringLiteral(" | "))));
    QVERIFY2(questions.contains(QStringLiteral("Удалить \"выделенные\"")), qPrintable(questions.join(QStringLiteral(" | "))));
}

// A wrong password in the settings, at the start and at Сервис → Программа →
// «Сохранить»: each refusal names the settings file and its [db] keys user and
// password; mended there, the next «Сохранить» connects.
void TestServerLost::wrongPasswordNamesTheKeys()
{
    const QString ini = ProgramFile(QStringLiteral("vertan.ini"));
    QFile file(ini);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray right = file.readAll();
    file.close();
    const auto writeIni = [&ini](const QByteArray &bytes) {
        QFile f(ini);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    };
    const auto restore = qScopeGuard([&] {
        writeIni(right);
        m_main->zr_dm->ConnectDatabase();
    });
    writeIni(QByteArray(right).replace(m_password.toUtf8(), "wrong-" + m_password.toUtf8()));
    m_main->ReleaseChildren();
    testkit::settle();
    const QString keys = QStringLiteral("неправильное имя пользователя (SYSDBA) или пароль. Их программа берет из файла "
                                        "настроек %1: раздел [db], ключи user и password")
                             .arg(ini);
    Tzr_dlgAnswers answers;
    QVERIFY(!m_main->zr_dm->ConnectDatabase());
    QCOMPARE(answers.Seen.size(), 1);
    QVERIFY2(answers.Seen[0].Text2.contains(keys) && answers.Seen[0].Text2.endsWith(QStringLiteral("запустите программу снова")),
             qPrintable(answers.Seen[0].Text2));

    testkit::resetSteps();
    RegisterServiceWindows();
    qsizetype atSave = -1, atSecondSave = -1;
    testkit::when<Tz_Progr_bk>([&](Tz_Progr_bk *bk) {
        atSave = answers.Seen.size();
        testkit::key(bk, Qt::Key_Return, Qt::ControlModifier);
        QVERIFY(bk->isVisible());
        writeIni(right);
        atSecondSave = answers.Seen.size();
        testkit::key(bk, Qt::Key_Return, Qt::ControlModifier);
        if (bk->isVisible())
            testkit::key(bk, Qt::Key_Escape);
    });
    (*FindMenuCommand(MenuTag::Service, ServiceTag::Settings))();
    QTRY_COMPARE(testkit::pendingSteps(), 0);
    QCOMPARE(testkit::failedSteps(), 0);
    QVERIFY(atSave >= 0 && atSecondSave > atSave);
    QVERIFY2(answers.Seen[atSave].Text2.contains(keys)
                 && answers.Seen[atSave].Text2.endsWith(QStringLiteral("нажмите «Сохранить» снова")),
             qPrintable(answers.Seen[atSave].Text2));
    // Whatever else was said of the refusal names the keys too.
    for (qsizetype i = atSave; i < atSecondSave; ++i)
        QVERIFY2(answers.Seen[i].Text2.contains(keys), qPrintable(answers.Seen[i].Text2));
    QCOMPARE(answers.Seen.size(), atSecondSave);
    QVERIFY(m_main->zr_dm->Connected);
    QVERIFY(m_main->TopItem(0)->isEnabled());
}

#include "tst_server_lost.moc"
