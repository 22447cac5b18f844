// Connections in "host/port:path" form to a Firebird server on the loopback address.
// Started by run-server-test.sh, which prepares and starts the server and passes its
// address, a folder the server may write and the SYSDBA password in the environment.
#include "platform/db/dataset.h"
#include <QTest>

// Each test creates its own database file through name() and drops it at its end, so the tests do
// not depend on each other's data. The three strings are filled once by initTestCase.
class TestServer : public QObject {
    Q_OBJECT
    QString m_server, m_dir, m_password;

    // Builds "server:folder/file"; an empty server stands for the one from the environment.
    QString name(const QString &file, const QString &server = {}) const
    {
        return (server.isEmpty() ? m_server : server) + QLatin1Char(':') + m_dir + QLatin1Char('/') + file;
    }

private slots:
    void initTestCase();
    void createWriteAndReadBack();
    void lostWritesAcrossConnections();
    void refusedConnections_data();
    void refusedConnections();
};

// Qt Test runs this slot before the others and skips them all if it fails, so no test starts with
// an empty address or password.
void TestServer::initTestCase()
{
    m_server = qEnvironmentVariable("VERTAN_FB_SERVER");
    m_dir = qEnvironmentVariable("VERTAN_FB_DIR");
    m_password = qEnvironmentVariable("VERTAN_FB_PASSWORD");
    if (m_server.isEmpty() || m_dir.isEmpty() || m_password.isEmpty())
        QFAIL("run through run-server-test.sh: VERTAN_FB_SERVER, VERTAN_FB_DIR, VERTAN_FB_PASSWORD");
}

void TestServer::createWriteAndReadBack()
{
    Database db;
    db.create(name(QStringLiteral("remote.fdb")), QStringLiteral("SYSDBA"), m_password);
    // The system tables pad names with blanks, hence the trimming.
    QCOMPARE(db.selectValue(QStringLiteral("select rdb$character_set_name from rdb$database")).toString().trimmed(),
             QStringLiteral("WIN1251"));
    db.executeScript(QStringLiteral("create table T (ID integer not null primary key, NAM varchar(20),"
                                    " AMT numeric(18,2));"));
    DataSet ds(db);
    ds.setSelectSql(QStringLiteral("select ID, NAM, AMT from T order by ID"));
    ds.setTable({"T", {"ID"}, {"NAM", "AMT"}});
    ds.open();
    ds.append();
    ds.setValue(QStringLiteral("ID"), 1);
    ds.setValue(QStringLiteral("NAM"), QStringLiteral("Сервер"));
    // The amount goes in as text because a double near 10^15 moves in steps of 0.125 and would
    // lose the last cent.
    ds.setValue(QStringLiteral("AMT"), QStringLiteral("1000000000000000.01"));
    ds.post();
    // A second connection through the server sees the posted row at once.
    Database other;
    other.attach(name(QStringLiteral("remote.fdb")), QStringLiteral("SYSDBA"), m_password);
    QCOMPARE(other.selectValue(QStringLiteral("select NAM from T where ID = 1")).toString(), QStringLiteral("Сервер"));
    QCOMPARE(other.selectValue(QStringLiteral("select AMT from T where ID = 1")).value<Decimal>().toString(),
             QStringLiteral("1000000000000000.01"));
    // Firebird refuses to drop a database while another connection holds it, so the second one
    // leaves first.
    other.detach();
    db.drop();
}

// Two programs on one server database: what the second one deleted or re-keyed
// cannot be saved by the first, which is told so and shows the database's rows.
void TestServer::lostWritesAcrossConnections()
{
    Database db;
    db.create(name(QStringLiteral("lost.fdb")), QStringLiteral("SYSDBA"), m_password);
    db.executeScript(QStringLiteral("create table T (ID integer not null primary key, NAM varchar(20));"
                                    "insert into T values (1, 'Первая');"
                                    "insert into T values (2, 'Вторая');"
                                    "insert into T values (3, 'Третья');"));
    DataSet ds(db);
    ds.setSelectSql(QStringLiteral("select ID, NAM from T order by ID"));
    // Reads a single row again by its key, so a key that is gone gives no row.
    ds.setRefreshSql(QStringLiteral("select ID, NAM from T where ID = :ID"));
    ds.setTable({"T", {"ID"}, {"NAM"}});
    ds.open();
    QCOMPARE(ds.recordCount(), 3);
    Database other;
    other.attach(name(QStringLiteral("lost.fdb")), QStringLiteral("SYSDBA"), m_password);
    // Row 1 disappears and row 2 becomes row 20, while ds still holds its copies with the keys 1
    // and 2. Neither key finds a row in the table any more.
    other.execute(QStringLiteral("delete from T where ID = 1"));
    other.execute(QStringLiteral("update T set ID = 20 where ID = 2"));

    // Both ways of writing are tried: an edit of the deleted row and a removal of the re-keyed
    // one.
    const struct { int id; bool remove; } lost[] = {{1, false}, {2, true}};
    for (const auto &c : lost) {
        QVERIFY(ds.locate(QStringLiteral("ID"), c.id));
        try {
            if (c.remove) {
                ds.remove();
            } else {
                ds.edit();
                ds.setValue(QStringLiteral("NAM"), QStringLiteral("Моя правка"));
                ds.post();
            }
            // Reached only if the write went through; QFAIL then leaves the test.
            QFAIL("the write must fail");
        } catch (const DbError &e) {
            QCOMPARE(e.text(), DataSet::rowLostText());
        }
        // The failed edit must not stay pending: the set is back in Browse, and the lost row can
        // no longer be found in it.
        QCOMPARE(ds.state(), DataSet::Browse);
        QVERIFY(!ds.locate(QStringLiteral("ID"), c.id));
    }
    // Of the three rows only row 3 remains; the row now keyed 20 is not taken into the open set.
    QCOMPARE(ds.recordCount(), 1);
    // A refused write must not leave its transaction open, as that could hold locks against the
    // other connection.
    QVERIFY(!db.writeTransaction().isActive());
    // A row still there is saved as before, and the other connection sees it.
    QVERIFY(ds.locate(QStringLiteral("ID"), 3));
    ds.edit();
    ds.setValue(QStringLiteral("NAM"), QStringLiteral("Сохранена"));
    ds.post();
    QCOMPARE(other.selectValue(QStringLiteral("select NAM from T where ID = 3")).toString(), QStringLiteral("Сохранена"));
    // Counts over the whole table, so the refused edit is shown not to have landed on row 20
    // either. The count arrives as a Decimal with scale 0, so its units are the number itself.
    QCOMPARE(other.selectValue(QStringLiteral("select count(*) from T where NAM = 'Моя правка'")).value<Decimal>().units(), 0);
    other.detach();
    ds.close();
    db.drop();
}

// An empty server means the one from the environment. An empty text is contained in every message,
// so those rows check the error code alone.
void TestServer::refusedConnections_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("user");
    QTest::addColumn<bool>("rightPassword");
    QTest::addColumn<QString>("file");
    QTest::addColumn<qint64>("code");
    QTest::addColumn<QString>("text");
    QTest::newRow("wrong password") << "" << "SYSDBA" << false << "remote2.fdb" << FbCode::Login
                                    << "Your user name and password are not defined";
    // The unknown user gets the same message as a wrong password, so the reply does not tell which
    // of the two was wrong.
    QTest::newRow("unknown user") << "" << "NOBODY" << true << "remote2.fdb" << FbCode::Login
                                  << "Your user name and password are not defined";
    QTest::newRow("no such file") << "" << "SYSDBA" << true << "none/none.fdb" << FbCode::IoError << "";
    QTest::newRow("nothing on the port") << "127.0.0.1/3" << "SYSDBA" << true << "remote2.fdb"
                                         << FbCode::NetworkError << "";
}

void TestServer::refusedConnections()
{
    QFETCH(QString, server);
    QFETCH(QString, user);
    QFETCH(bool, rightPassword);
    QFETCH(QString, file);
    QFETCH(qint64, code);
    QFETCH(QString, text);
    {
        // The database must exist, so that the login rows fail because of the login and not for
        // want of a file. The inner scope ends this object before the refused attempt.
        Database made;
        made.create(name(QStringLiteral("remote2.fdb")), QStringLiteral("SYSDBA"), m_password);
    }
    Database db;
    try {
        // The wrong password is the right one with a letter added, so the check that the message
        // does not contain m_password covers both.
        db.attach(name(file, server), user, rightPassword ? m_password : m_password + QStringLiteral("x"));
        QFAIL("the connection must be refused");
    } catch (const DbError &e) {
        QVERIFY2(e.hasCode(code), qPrintable(e.text()));
        QVERIFY2(e.text().contains(text), qPrintable(e.text()));
        QVERIFY(!e.text().contains(m_password));
    }
    // After the exception the object must not count itself as attached.
    QVERIFY(!db.isAttached());
    Database cleanup;
    // The file is dropped after each row, since the next row creates it again under the same name.
    cleanup.attach(name(QStringLiteral("remote2.fdb")), QStringLiteral("SYSDBA"), m_password);
    cleanup.drop();
}

// The test shows no windows, so this main starts only a QCoreApplication and needs no display.
QTEST_GUILESS_MAIN(TestServer)
#include "tst_server.moc"
