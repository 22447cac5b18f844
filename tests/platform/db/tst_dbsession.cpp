// The Firebird session: script runner, value mapping, errors with their codes,
// write scopes. Runs against a fresh embedded database made from SQL text here.
#include "platform/db/dataset.h"
#include "platform/db/query.h"
#include "platform/db/sqlscript.h"
#include "testkit/suite.h"
#include "testkit/testkit.h"
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <QFile>
#include <QTest>

// Drives one database session through a chain of tests. The fixture attaches an empty database and
// runs the schema script into it; the slots then share that session through m_db, except where a
// test needs a database or attachment of its own. Tests that count rows of VAL empty it first or
// compare counts before and after, so they do not depend on what an earlier slot left, but the one
// row of DEPT must stay as the script wrote it. What was committed is counted from a second
// attachment. The metatype declared here lets a list of error codes be a column of test data.
Q_DECLARE_METATYPE(QList<qint64>)

namespace {

// The constructs here are ones the script runner has to get past: a ";" in a comment, in a
// literal, and in a procedure body under another terminator. The row (1, 'Отдел; один') is relied
// on later: scriptRan finds it by its prefix, namedParams counts it, and serverErrors repeats its
// name and its key to provoke violations.
const char *kSchema = R"SQL(
/* test schema; a ";" in a comment is not a terminator */
create table DEPT (
  NMR integer not null primary key,
  NAM varchar(40) not null,
  constraint UNQ$DEPT unique (NAM));
create table VAL (
  ID integer not null primary key,
  DEPT integer references DEPT (NMR),
  TXT varchar(40) character set WIN1251,
  CODE char(6),
  AMT numeric(18,2),
  RATE numeric(5,2),
  BIG bigint,
  SM smallint,
  DR date,
  TS timestamp,
  MEMO blob sub_type 1);
create generator NMR_ID;
insert into DEPT values (1, 'Отдел; один');  -- ";" inside a literal
set term ^ ;
create procedure DEPT_SEL (NAM_ varchar(40))
returns (NMR integer, NAM varchar(40)) as
begin
  for select NMR, NAM from DEPT where NAM starting with :NAM_ or :NAM_ is null
      order by NMR into :NMR, :NAM do
    suspend;
end^
set term ; ^
commit;
)SQL";

}

// m_db stays attached from slot to slot, so a slot that ends its session has to leave it attached
// again for the next one. Two of the private helpers open a Database of their own beside it, to
// act on the shared session or look at its rows from outside.
class TestDbSession : public QObject {
    Q_OBJECT
    Database m_db;

    // Ends the session from another attachment, as a server stopped and started
    // again ends it; the session itself is not told.
    void endSessionUnnoticed()
    {
        // The id is read through m_db, because CURRENT_CONNECTION asked in the second attachment
        // would give that attachment's own id. Deleting the row from MON$ATTACHMENTS makes the
        // engine close the attachment it stands for, so m_db meets the loss at its next call.
        const QVariant own = m_db.selectValue(QStringLiteral("select CURRENT_CONNECTION from RDB$DATABASE"));
        Database other;
        other.attach(m_db.databaseName());
        other.execute(QStringLiteral("delete from MON$ATTACHMENTS where MON$ATTACHMENT_ID = :ID"), {{"ID", own}});
    }
    // Rows of VAL as another session sees them (what was committed).
    int committedRows()
    {
        // A second attachment does not see rows of a transaction still open in m_db, so a write
        // that was made but not committed is missing from this count.
        Database other;
        other.attach(m_db.databaseName());
        return other.selectValue(QStringLiteral("select count(*) from VAL")).toInt();
    }

    // Writes a value through a bound parameter and reads it back as the session maps it. The
    // column name goes into the SQL text, since a parameter cannot stand for an identifier. The
    // delete frees key 1, which each data row uses again.
    QVariant roundTrip(const QString &column, const QVariant &v)
    {
        m_db.execute(QStringLiteral("delete from VAL"));
        Query ins(m_db, QStringLiteral("insert into VAL (ID, %1) values (1, :V)").arg(column));
        ins.setParam(QStringLiteral("V"), v);
        ins.execute();
        return m_db.selectValue(QStringLiteral("select %1 from VAL where ID = 1").arg(column));
    }

private slots:
    void initTestCase();
    void splitScript_data();
    void splitScript();
    void scriptRan();
    void failingScriptLeavesNoDatabase();
    void namedParams();
    void valueRoundTrip_data();
    void valueRoundTrip();
    void serverErrors_data();
    void serverErrors();
    void connectionErrors_data();
    void connectionErrors();
    void writeScopeRollsBack();
    void sessionTakenUpAgain_data();
    void sessionTakenUpAgain();
    void scopeCutByALoss();
    void savepointLosesOnlyItsPart();
    void nextIdIncreases();
    void embeddedLockFolder();
};

// The schema is UTF-8 in the source and is decoded before it runs; its Cyrillic literal has to
// arrive as the same text the later tests compare with.
void TestDbSession::initTestCase()
{
    m_db.attach(testkit::emptyDatabase(QStringLiteral("session")));
    m_db.executeScript(QString::fromUtf8(kSchema));
}

// Each row gives a script, the statements it must fall into and the kind of each. The expected
// texts come without their terminator and without the comments around them; kinds travel as plain
// int so that they can be a data column.
void TestDbSession::splitScript_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QList<int>>("kinds");
    using S = ScriptStatement;
    QTest::newRow("plain") << "select 1 from a; insert into b values (2);"
                           << QStringList{"select 1 from a", "insert into b values (2)"}
                           << QList<int>{S::Dml, S::Dml};
    // A terminator inside single or double quotes does not split. The doubled quote in 'a;b''c;'
    // must not be taken for the literal's end, or the last ";" inside it would cut the statement.
    QTest::newRow("literal with ; and doubled quote")
        << "insert into t values ('a;b''c;'); update t set x = \"q;\";"
        << QStringList{"insert into t values ('a;b''c;')", "update t set x = \"q;\""}
        << QList<int>{S::Dml, S::Dml};
    QTest::newRow("comments")
        << "-- a; b\ncreate table t (x int); /* c; d */ drop table t;"
        << QStringList{"create table t (x int)", "drop table t"} << QList<int>{S::Ddl, S::Ddl};
    // SET TERM still ends with the old terminator, so its text is "SET TERM ^". From there "^"
    // splits, which keeps "x = 1;" inside the procedure, and "set term ;^" ends at "^" and gives
    // "set term ;".
    QTest::newRow("set term")
        << "SET TERM ^ ;\ncreate procedure p as begin x = 1; end^\nset term ;^\ncommit;"
        << QStringList{"SET TERM ^", "create procedure p as begin x = 1; end", "set term ;", "commit"}
        << QList<int>{S::Setting, S::Ddl, S::Setting, S::Commit};
    // "set generator" begins like a setting but changes the database, so its kind is Ddl. The last
    // statement has no terminator and must still be returned.
    QTest::newRow("settings and last without terminator")
        << "SET SQL DIALECT 3;\nset generator g to 5;\nselect 1 from rdb$database"
        << QStringList{"SET SQL DIALECT 3", "set generator g to 5", "select 1 from rdb$database"}
        << QList<int>{S::Setting, S::Ddl, S::Dml};
}

void TestDbSession::splitScript()
{
    QFETCH(QString, script);
    QFETCH(QStringList, texts);
    QFETCH(QList<int>, kinds);
    const QList<ScriptStatement> got = splitSqlScript(script);
    QStringList gotTexts;
    QList<int> gotKinds;
    for (const auto &s : got) {
        gotTexts << s.text;
        gotKinds << s.kind;
    }
    QCOMPARE(gotTexts, texts);
    QCOMPARE(gotKinds, kinds);
}

// The procedure matches with "starting with", so the prefix alone finds the row; the second next()
// shows that the body's loop suspended just once.
void TestDbSession::scriptRan()
{
    // The literal with ";" arrived whole, and the procedure with ";" inside its body works.
    Query q(m_db, QStringLiteral("select NMR, NAM from DEPT_SEL(:NAM_)"));
    q.setParam(QStringLiteral("NAM_"), QStringLiteral("Отдел"));
    q.open();
    QVERIFY(q.next());
    QCOMPARE(q.value(QStringLiteral("NAM")).toString(), QStringLiteral("Отдел; один"));
    QVERIFY(!q.next());
    // The system column is of fixed width, so comparing with the bare name also relies on blanks
    // at the right being cut, as the row "char trimmed right" checks.
    QCOMPARE(m_db.selectValue(QStringLiteral("select rdb$character_set_name from rdb$database")).toString(),
             QStringLiteral("WIN1251"));
}

// The second script uses the table made by the first, so the files must run in the order of their
// names: with 02 first, the error would be about T and not about NO_SUCH. The good insert before
// the bad one shows that a half-filled database is removed too.
void TestDbSession::failingScriptLeavesNoDatabase()
{
    const QString dir = testkit::tempDir() + QStringLiteral("/badscripts");
    QDir().mkpath(dir);
    QFile a(dir + QStringLiteral("/01_ok.sql")), b(dir + QStringLiteral("/02_bad.sql"));
    QVERIFY(a.open(QIODevice::WriteOnly) && b.open(QIODevice::WriteOnly));
    a.write("create table T (X integer);\n");
    b.write("insert into T values (1);\ninsert into NO_SUCH values (2);\n");
    // Both files are closed before the scripts run, so that their text is on disk and not still in
    // the buffers of QFile.
    a.close();
    b.close();
    const QString path = testkit::tempDir() + QStringLiteral("/bad.fdb");
    try {
        Database::createFromScripts(path, dir);
        QFAIL("a failing script must raise");
    } catch (const DbError &e) {
        QVERIFY2(e.text().contains(QStringLiteral("02_bad.sql")), qPrintable(e.text()));
        QVERIFY2(e.text().contains(QStringLiteral("NO_SUCH")), qPrintable(e.text()));
    }
    QVERIFY(!QFile::exists(path));
}

void TestDbSession::namedParams()
{
    // Markers inside a literal, a quoted identifier or either kind of comment stay as they are.
    // Plain names are raised to capitals and a quoted one keeps its case; the list has one entry
    // for each "?" in order, so A stands in it twice.
    const ParsedSql p = parseNamedParams(QStringLiteral(
        "select ':X' from t where a = :A and b = :b_1 /* :C */ and c = :A -- :D\n and \"x:y\" = :\"Mixed\""));
    QCOMPARE(p.names, (QStringList{"A", "B_1", "A", "Mixed"}));
    QCOMPARE(p.sql, QStringLiteral(
        "select ':X' from t where a = ? and b = ? /* :C */ and c = ? -- :D\n and \"x:y\" = ?"));
    // A repeated name binds the same value to each place.
    Query q(m_db, QStringLiteral("select count(*) from DEPT where NMR = :N and :N = 1"));
    // The parameter is set as "n" and written ":N" in the text, so names must match whatever their
    // case. One call fills both places.
    q.setParam(QStringLiteral("n"), 1);
    q.open();
    QVERIFY(q.next());
    QCOMPARE(q.value(0).value<Decimal>(), Decimal::fromInt(1));
}

void TestDbSession::valueRoundTrip_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("in");
    QTest::addColumn<QVariant>("out");
    // Values are parsed from text, so no double comes between the digits written here and the
    // Decimal. The result is dereferenced at once, so the text has to be a valid number.
    const auto dec = [](const char *s) { return QVariant::fromValue(*Decimal::parse(QString::fromLatin1(s))); };
    // Eighteen significant digits are more than a double holds; a value passed through one on the
    // way in or out would lose the .01.
    QTest::newRow("numeric 18,2 near 1e15") << "AMT" << dec("1000000000000000.01") << dec("1000000000000000.01");
    QTest::newRow("numeric 18,2 negative") << "AMT" << dec("-999999999999999.99") << dec("-999999999999999.99");
    QTest::newRow("numeric from text") << "AMT" << QVariant("12.345") << dec("12.35");
    // Half away from zero gives -0.13; rounding half to even would give -0.12.
    QTest::newRow("numeric rounds half away") << "RATE" << dec("-0.125") << dec("-0.13");
    // 9007199254740993 is 2^53 + 1, the first whole number a double cannot hold, so any detour
    // through a double shows up as ...992.
    QTest::newRow("bigint is a decimal") << "BIG" << QVariant(qint64(9007199254740993LL)) << dec("9007199254740993");
    QTest::newRow("smallint is int") << "SM" << QVariant(-7) << QVariant(-7);
    // CODE is char(6), so the value is stored as " ab" and three blanks. The padding is cut on
    // reading and the blank in front must stay.
    QTest::newRow("char trimmed right") << "CODE" << QVariant(" ab") << QVariant(" ab");
    QTest::newRow("empty text stays empty") << "TXT" << QVariant(QString("")) << QVariant(QString(""));
    QTest::newRow("cyrillic text") << "TXT" << QVariant("Иванов Ёж") << QVariant("Иванов Ёж");
    QTest::newRow("null") << "TXT" << QVariant() << QVariant();
    QTest::newRow("date") << "DR" << QVariant(QDate(1966, 12, 31)) << QVariant(QDate(1966, 12, 31));
    QTest::newRow("invalid date is null") << "DR" << QVariant(QDate()) << QVariant();
    QTest::newRow("invalid timestamp is null") << "TS" << QVariant(QDateTime()) << QVariant();
    QTest::newRow("timestamp") << "TS" << QVariant(QDateTime(QDate(2019, 4, 14), QTime(13, 5, 7, 250)))
                               << QVariant(QDateTime(QDate(2019, 4, 14), QTime(13, 5, 7, 250)));
    // 70000 characters are more than the 65535 bytes one blob segment can carry, so the text has
    // to be written and read in several pieces.
    QTest::newRow("text blob") << "MEMO" << QVariant(QString(70000, QChar(0x0416)))
                               << QVariant(QString(70000, QChar(0x0416)));
}

void TestDbSession::valueRoundTrip()
{
    QFETCH(QString, column);
    QFETCH(QVariant, in);
    QFETCH(QVariant, out);
    const QVariant got = roundTrip(column, in);
    // Null is settled first, because an invalid QVariant has no type or value to compare. The type
    // is compared before the value, so that a number returned in another type does not pass by
    // conversion.
    QCOMPARE(got.isValid(), out.isValid());
    if (!out.isValid())
        return;
    QCOMPARE(got.metaType(), out.metaType());
    if (out.metaType() == QMetaType::fromType<Decimal>()) {
        QCOMPARE(got.value<Decimal>().toString(), out.value<Decimal>().toString());
    } else {
        QCOMPARE(got, out);
    }
}

void TestDbSession::serverErrors_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QList<qint64>>("codes");
    QTest::addColumn<QString>("textPart");
    // The first code is the one the program translates into its message.
    QTest::newRow("unique constraint") << "insert into DEPT values (2, :V)" << QVariant("Отдел; один")
                                       << QList<qint64>{FbCode::UniqueKeyViolation} << "UNQ$DEPT";
    // The name differs from the one in the table and the key is the same, so it is the primary key
    // that refuses the row and not UNQ$DEPT.
    QTest::newRow("primary key") << "insert into DEPT values (1, :V)" << QVariant("другой")
                                 << QList<qint64>{FbCode::UniqueKeyViolation} << "DEPT";
    QTest::newRow("foreign key") << "insert into VAL (ID, DEPT, TXT) values (5, 99, :V)" << QVariant("x")
                                 << QList<qint64>{FbCode::ForeignKey} << "VAL";
    QTest::newRow("not in WIN1251") << "insert into VAL (ID, TXT) values (6, :V)" << QVariant("a中b")
                                    << QList<qint64>{FbCode::Arith, FbCode::TranslitFailed} << "";
    QTest::newRow("too long") << "insert into VAL (ID, CODE) values (7, :V)" << QVariant("1234567")
                              << QList<qint64>{335544569 /* dynamic SQL error */, FbCode::Arith, FbCode::StringTruncation} << "";
}

void TestDbSession::serverErrors()
{
    QFETCH(QString, sql);
    QFETCH(QVariant, value);
    QFETCH(QList<qint64>, codes);
    QFETCH(QString, textPart);
    // The statements write to either table, so the counts are added: a row left behind in one of
    // them changes the sum. A count has no decimals, so its units are the number itself.
    const qint64 before = m_db.selectValue(QStringLiteral("select count(*) from VAL")).value<Decimal>().units()
        + m_db.selectValue(QStringLiteral("select count(*) from DEPT")).value<Decimal>().units();
    try {
        Query q(m_db, sql);
        q.setParam(QStringLiteral("V"), value);
        q.execute();
        QFAIL("the statement must fail");
    } catch (const DbError &e) {
        for (qint64 c : codes)
            QVERIFY2(e.hasCode(c), qPrintable(QString::number(c) + QLatin1Char(' ') + e.text()));
        QCOMPARE(e.code(), codes.first());
        QVERIFY(e.sqlCode() < 0);
        QVERIFY2(e.text().contains(textPart), qPrintable(e.text()));
    }
    const qint64 after = m_db.selectValue(QStringLiteral("select count(*) from VAL")).value<Decimal>().units()
        + m_db.selectValue(QStringLiteral("select count(*) from DEPT")).value<Decimal>().units();
    QCOMPARE(after, before);
    // Outside a write scope a failed command must end its own transaction; one left active would
    // hold its locks and take in the next command.
    QVERIFY(!m_db.writeTransaction().isActive());
}

void TestDbSession::connectionErrors_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint64>("code");
    QTest::newRow("no such file") << testkit::tempDir() + "/missing/none.fdb" << FbCode::IoError;
    QTest::newRow("unreachable server") << "127.0.0.1/1:/tmp/none.fdb" << FbCode::NetworkError;
}

void TestDbSession::connectionErrors()
{
    QFETCH(QString, name);
    QFETCH(qint64, code);
    // A Database of its own, so that the failing attach does not disturb the session the other
    // slots share.
    Database db;
    try {
        db.attach(name, QStringLiteral("SYSDBA"), QStringLiteral("x"));
        QFAIL("attach must fail");
    } catch (const DbError &e) {
        QVERIFY2(e.hasCode(code), qPrintable(e.text()));
        QVERIFY(!e.text().isEmpty());
    }
    QVERIFY(!db.isAttached());
}

void TestDbSession::sessionTakenUpAgain_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<int>("rowsAfter");    // rows of VAL the call leaves committed
    // VAL holds one row before the call. Both command rows add one and leave 2, the scope adds two
    // and leaves 3, and the three reading calls leave it at 1.
    for (const char *call : {"select", "list", "prepared select", "command", "prepared command", "scope"})
        QTest::newRow(call) << QString::fromLatin1(call)
                            << (QByteArray(call).contains("command") ? 2 : QByteArray(call) == "scope" ? 3 : 1);
}

// The session ended under the program without its knowing (a server stopped and
// started meanwhile): the first call meets the loss, the session is taken up again
// through the reconnect handler, once, and the call is made again in the new
// session: a read reads, one command writes once, a scope begun after it writes all.
void TestDbSession::sessionTakenUpAgain()
{
    QFETCH(QString, call);
    QFETCH(int, rowsAfter);
    m_db.execute(QStringLiteral("delete from VAL"));
    m_db.execute(QStringLiteral("insert into VAL (ID) values (1)"));
    int reconnects = 0;
    const QString name = m_db.databaseName();
    // The name is copied beforehand, and the handler attaches by that copy. Returning true tells
    // the session that it is attached again; the counter shows how often it was asked.
    m_db.setReconnectHandler([&] {
        ++reconnects;
        m_db.attach(name);
        return true;
    });
    Query preparedSelect(m_db, QStringLiteral("select count(*) from VAL"));
    Query preparedCommand(m_db, QStringLiteral("insert into VAL (ID) values (:ID)"));
    // Both queries run once here, so that they hold statements of the session that is about to
    // end. The row with ID 0 is deleted afterwards, which brings VAL back to the one row the
    // expected counts start from.
    preparedSelect.open();
    preparedSelect.close();
    preparedCommand.setParam(QStringLiteral("ID"), 0);
    preparedCommand.execute();     // prepared in the session about to end
    m_db.execute(QStringLiteral("delete from VAL where ID = 0"));
    endSessionUnnoticed();
    QVariant read;
    try {
        if (call == QLatin1String("select")) {
            read = m_db.selectValue(QStringLiteral("select count(*) from VAL"));
        } else if (call == QLatin1String("list")) {
            DataSet list(m_db);
            list.setSelectSql(QStringLiteral("select ID from VAL"));
            list.open();
            read = list.recordCount();
        } else if (call == QLatin1String("prepared select")) {
            preparedSelect.open();
            QVERIFY(preparedSelect.next());
            read = preparedSelect.value(0);
        } else if (call == QLatin1String("command")) {
            m_db.execute(QStringLiteral("insert into VAL (ID) values (2)"));
        } else if (call == QLatin1String("prepared command")) {
            preparedCommand.setParam(QStringLiteral("ID"), 2);
            preparedCommand.execute();
        } else {
            WriteScope w(m_db);
            m_db.execute(QStringLiteral("insert into VAL (ID) values (2)"));
            m_db.execute(QStringLiteral("insert into VAL (ID) values (3)"));
            w.commit();
        }
    } catch (const DbError &e) {
        // The handler refers to local variables of this function, so it is taken off before QFAIL
        // returns; left in place it would point at dead variables in the next slot.
        m_db.setReconnectHandler({});
        QFAIL(qPrintable(QStringLiteral("%1 failed: %2").arg(call, e.text())));
    }
    m_db.setReconnectHandler({});
    QCOMPARE(reconnects, 1);
    QVERIFY(!m_db.connectionLost());
    // Only the three reading calls fill this variable; for the writing ones it stays invalid and
    // the count from outside is the check.
    if (read.isValid())
        QCOMPARE(read.toInt(), 1);
    QCOMPARE(committedRows(), rowsAfter);
}

// A scope whose session ended after its first row: the handler takes nothing up
// inside it (a new session would write its later rows alone); a session attached
// anew under it all the same writes nothing more for it: its next row refuses with
// the loss, and nothing of the scope is written.
void TestDbSession::scopeCutByALoss()
{
    m_db.execute(QStringLiteral("delete from VAL"));
    int reconnects = 0;
    const QString name = m_db.databaseName();
    m_db.setReconnectHandler([&] {
        ++reconnects;
        m_db.attach(name);
        return true;
    });
    bool refused = false;
    try {
        WriteScope w(m_db);
        // The first insert opens the scope's transaction, so there is something to lose when the
        // session ends. Without it the scope would be in the position of the "scope" row of
        // sessionTakenUpAgain, where taking the session up again is allowed.
        m_db.execute(QStringLiteral("insert into VAL (ID) values (1)"));
        endSessionUnnoticed();
        try {
            m_db.execute(QStringLiteral("insert into VAL (ID) values (2)"));
        } catch (const DbError &e) {
            QVERIFY2(e.isConnectionLost(), qPrintable(e.text()));
            // Taken up again by hand inside the scope (a window's own reconnect under
            // a nested event loop): the scope still writes nothing more.
            m_db.attach(name);
            // This insert has to raise the loss although the new session works. The exception
            // leaves the inner handler for the outer one, so w is destroyed without reaching
            // commit().
            m_db.execute(QStringLiteral("insert into VAL (ID) values (3)"));
        }
        w.commit();
    } catch (const DbError &e) {
        refused = e.isConnectionLost();
    }
    // Copied before the count below, since that select runs outside the scope, where the handler
    // may be called.
    const int inScope = reconnects;
    const QVariant after = m_db.selectValue(QStringLiteral("select count(*) from VAL"));
    m_db.setReconnectHandler({});
    QVERIFY(refused);
    QCOMPARE(inScope, 0);
    QVERIFY(!m_db.inWriteScope());
    QCOMPARE(after.toInt(), 0);
    QCOMPARE(committedRows(), 0);
}

void TestDbSession::writeScopeRollsBack()
{
    m_db.execute(QStringLiteral("delete from VAL"));
    try {
        // The scope stands inside the try block, so it is destroyed, and its transaction rolled
        // back, before the handler runs. The checks after it therefore see that the first row 10
        // is gone as well as the duplicate.
        WriteScope w(m_db);
        m_db.execute(QStringLiteral("insert into VAL (ID) values (10)"));
        // Inside the scope the command sees its own rows.
        QCOMPARE(m_db.selectValue(QStringLiteral("select count(*) from VAL")).value<Decimal>(), Decimal::fromInt(1));
        m_db.execute(QStringLiteral("insert into VAL (ID) values (10)"));   // duplicate key
        w.commit();
        QFAIL("the second insert must fail");
    } catch (const DbError &e) {
        QVERIFY(e.hasCode(FbCode::UniqueKeyViolation));
    }
    QVERIFY(!m_db.inWriteScope());
    QCOMPARE(m_db.selectValue(QStringLiteral("select count(*) from VAL")).value<Decimal>(), Decimal());
    {
        WriteScope w(m_db);
        m_db.execute(QStringLiteral("insert into VAL (ID) values (11)"));
        m_db.execute(QStringLiteral("insert into VAL (ID) values (12)"));
        w.commit();
    }
    Database other;
    other.attach(m_db.databaseName());
    QCOMPARE(other.selectValue(QStringLiteral("select count(*) from VAL")).value<Decimal>(), Decimal::fromInt(2));
}

// A part that fails inside a scope takes back only its own rows; the scope commits
// the rest. A savepoint needs a scope around it.
void TestDbSession::savepointLosesOnlyItsPart()
{
    m_db.execute(QStringLiteral("delete from VAL"));
    // Without a write scope the call is a mistake in the program and not a server error, hence
    // std::logic_error and not DbError.
    QVERIFY_THROWS_EXCEPTION(std::logic_error, SavepointScope{m_db});
    {
        WriteScope w(m_db);
        m_db.execute(QStringLiteral("insert into VAL (ID) values (20)"));
        try {
            // Unwinding destroys s before release() is reached, which takes back row 21. Row 20
            // was written before the savepoint, so it stays and is also what makes the second
            // insert fail.
            SavepointScope s(m_db);
            m_db.execute(QStringLiteral("insert into VAL (ID) values (21)"));
            m_db.execute(QStringLiteral("insert into VAL (ID) values (20)"));   // duplicate key
            s.release();
            QFAIL("the duplicate must fail");
        } catch (const DbError &e) {
            QVERIFY(e.hasCode(FbCode::UniqueKeyViolation));
        }
        {
            SavepointScope s(m_db);
            m_db.execute(QStringLiteral("insert into VAL (ID) values (22)"));
            s.release();
        }
        w.commit();
    }
    // The ids are joined in order into one text, so a single comparison shows that 20 and 22 are
    // there and that 21 is not.
    QCOMPARE(m_db.selectValue(QStringLiteral("select list(ID, ',') from (select ID from VAL order by ID)")).toString(),
             QStringLiteral("20,22"));
}

void TestDbSession::nextIdIncreases()
{
    const qint64 a = m_db.nextId();
    const qint64 b = m_db.nextId();
    // The order is what matters: the second id must be greater, by whatever step the generator
    // moves.
    QVERIFY(b > a);
}

// The embedded engine's lock folder, when none is given, is the account's own: never
// /tmp/firebird, where root's lock files (owner root, mode 0660) lock a local server out
// of its own security database and where any account may put links under the engine's
// file names. In the account's runtime folder when that is its own, else in the temp
// folder; made with no rights for others.
void TestDbSession::embeddedLockFolder()
{
    const QStringList names = {"FIREBIRD_LOCK", "XDG_RUNTIME_DIR", "TMPDIR"};
    // An optional keeps a variable that was not set apart from one set to nothing, so that the
    // first is removed again and not left as an empty one.
    QList<std::optional<QByteArray>> saved;
    for (const QString &n : names)
        saved << (qEnvironmentVariableIsSet(qPrintable(n)) ? std::optional(qgetenv(qPrintable(n))) : std::nullopt);
    // A failing QCOMPARE returns from the function, so the environment is put back by a guard; the
    // process would otherwise go on with this test's folders.
    auto restore = qScopeGuard([&] {
        for (qsizetype i = 0; i < names.size(); ++i)
            if (saved[i])
                qputenv(qPrintable(names[i]), *saved[i]);
            else
                qunsetenv(qPrintable(names[i]));
    });

    qputenv("FIREBIRD_LOCK", "/somewhere/given");
    Database::prepareEmbedded();
    QCOMPARE(qgetenv("FIREBIRD_LOCK"), QByteArray("/somewhere/given"));   // a given folder stays

    QTemporaryDir tmp, run;
    const QString uid = QString::number(::geteuid());
    // The variable is unset before each choice, because a folder already given is kept, and that
    // includes the one chosen by the call before.
    const auto chosen = [] {
        qunsetenv("FIREBIRD_LOCK");
        Database::prepareEmbedded();
        return QString::fromLocal8Bit(qgetenv("FIREBIRD_LOCK"));
    };
    // lstat does not follow links, so a link in place of the folder fails S_ISDIR even when it
    // points to a good one. The mask 07777 takes in the set-id and sticky bits, so the mode must
    // be exactly 0700.
    const auto ownAlone = [](const QString &folder) {
        struct stat st {};
        return ::lstat(QFile::encodeName(folder).constData(), &st) == 0 && S_ISDIR(st.st_mode)
            && st.st_uid == ::geteuid() && (st.st_mode & 07777) == 0700;
    };
    qputenv("TMPDIR", QFile::encodeName(tmp.path()));
    qunsetenv("XDG_RUNTIME_DIR");
    QCOMPARE(chosen(), tmp.path() + "/firebird-" + uid);
    QVERIFY(ownAlone(tmp.path() + "/firebird-" + uid));
    // The session's runtime folder, the account's alone.
    QVERIFY(::chmod(QFile::encodeName(run.path()).constData(), 0700) == 0);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(run.path()));
    QCOMPARE(chosen(), run.path() + "/firebird");
    QVERIFY(ownAlone(run.path() + "/firebird"));
    // One open to others (as a runtime folder another account left in the environment)
    // is passed over for the temp folder.
    QVERIFY(::chmod(QFile::encodeName(run.path()).constData(), 0755) == 0);
    // The folder in the temp folder is there already from the first choice, so this also shows
    // that an existing one of the account's own is taken again.
    QCOMPARE(chosen(), tmp.path() + "/firebird-" + uid);
}

TESTKIT_GUILESS_MAIN(TestDbSession)
#include "tst_dbsession.moc"
