// The 4-FSS schema: every edition's table against the database (columns, types, the
// procedures' columns), the update script that brings an installed database to the
// same objects, the new-report procedure, cascades, two workstations numbering one
// period's reports, and a failure inside the new-report transaction.
#include "core/zr_dm.h"
#include "fss4/afss4_dm.h"
#include "fss4/fss_calc.h"
#include "fss4/fss_forms.h"
#include "fsskit.h"
#include "platform/db/database.h"
#include "platform/db/dberror.h"
#include "platform/db/query.h"
#include "testkit/suite.h"
#include "testkit/testkit.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTest>
#include <thread>

using namespace fsskit;

namespace {

// "NAME:TYPE" of a table's columns in their order, as the database has them.
QStringList dbColumns(Database &d, const QString &table)
{
    // Reads Firebird's system tables. The type codes tested below are 7 smallint, 8 integer, 12
    // date and 37 varchar. Names are stored padded with blanks, hence the trim. Ordering by
    // position makes the order of columns part of what is compared. A table that does not exist
    // gives an empty list, not an error.
    Query q(d, QStringLiteral(
                   "select trim(RF.RDB$FIELD_NAME), F.RDB$FIELD_TYPE, F.RDB$FIELD_SCALE, F.RDB$FIELD_PRECISION, "
                   "F.RDB$CHARACTER_LENGTH from RDB$RELATION_FIELDS RF join RDB$FIELDS F on F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                   "where RF.RDB$RELATION_NAME = :T order by RF.RDB$FIELD_POSITION"));
    q.setParam(QStringLiteral("T"), table);
    q.open();
    QStringList out;
    while (q.next()) {
        const int type = q.value(1).toInt(), scale = q.value(2).toInt(), precision = q.value(3).toInt();
        QString kind;
        // The scale has to be tested with the type: a NUMERIC(5,2) is stored as an integer, type 8
        // with scale -2, and without `scale == 0` it would read as "I" and not "R". Money is known
        // by scale and precision alone, whatever type it is stored in.
        if (type == 8 && scale == 0)
            kind = QStringLiteral("I");
        else if (type == 7 && scale == 0)
            kind = QStringLiteral("S");
        else if (scale == -2 && precision == 15)
            kind = QStringLiteral("M");       // money and the form's amounts alike
        else if (scale == -2 && precision == 5)
            kind = QStringLiteral("R");
        else if (type == 12)
            kind = QStringLiteral("D");
        else if (type == 37)
            kind = QStringLiteral("T") + QString::number(q.value(4).toInt());
        else
            kind = QStringLiteral("?%1/%2/%3").arg(type).arg(scale).arg(precision);
        // A type outside the list comes out as "?type/scale/precision". specColumns has no such
        // spelling, so the comparison fails and shows the numbers.
        out << q.value(0).toString() + QLatin1Char(':') + kind;
    }
    return out;
}

// Spells an edition's own column table the way dbColumns spells the database's, so that the two
// lists compare directly: a text column X of size 40 gives "X:T40" in both. Money and Amount share
// "M" because the database stores them alike.
QStringList specColumns(const QList<fss::Column> &cols)
{
    QStringList out;
    for (const fss::Column &c : cols) {
        QString kind;
        switch (c.kind) {
        case fss::Kind::Integer: kind = QStringLiteral("I"); break;
        case fss::Kind::Small: kind = QStringLiteral("S"); break;
        case fss::Kind::Money:
        case fss::Kind::Amount: kind = QStringLiteral("M"); break;
        case fss::Kind::Rate: kind = QStringLiteral("R"); break;
        case fss::Kind::Date: kind = QStringLiteral("D"); break;
        case fss::Kind::Text: kind = QStringLiteral("T") + QString::number(c.size); break;
        }
        out << c.name + QLatin1Char(':') + kind;
    }
    return out;
}

// The columns a selecting procedure returns.
QStringList procColumns(Database &d, const QString &sql)
{
    Query q(d, sql);
    // The names come from the statement's columns, not from its rows, so no row is fetched and the
    // key need not belong to a report. The statement passed in has to contain :N.
    q.setParam(QStringLiteral("N"), -1);
    q.open();
    QStringList out;
    for (const ColumnInfo &c : q.columns())
        out << c.name;
    return out;
}

// Every 4-FSS object of a database: its tables' columns, its procedures' parameters,
// its constraints.
QStringList objects(Database &d)
{
    // Gives one line per object, each query sorted, so that the lists of two databases can be
    // compared whole whatever order their objects were created in.
    QStringList out;
    // Each underscore stands for exactly one character, so the pattern takes A14FSS4 and A14FSS4A
    // but not the register AFSS4, which is therefore named separately.
    Query t(d, QStringLiteral("select trim(RDB$RELATION_NAME) from RDB$RELATIONS where RDB$RELATION_NAME like 'A__FSS4%' "
                              "or RDB$RELATION_NAME = 'AFSS4' order by 1"));
    t.open();
    QStringList tables;
    while (t.next())
        tables << t.value(0).toString();
    for (const QString &table : tables)
        out << table + QLatin1Char('=') + dbColumns(d, table).join(QLatin1Char(' '));
    // Covers parameter names and their direction (0 in, 1 out), not their types or the procedure's
    // body. A procedure without parameters gives no line.
    Query p(d, QStringLiteral("select trim(RDB$PROCEDURE_NAME) || '.' || trim(RDB$PARAMETER_NAME) || ':' || RDB$PARAMETER_TYPE "
                              "from RDB$PROCEDURE_PARAMETERS where RDB$PROCEDURE_NAME like 'A%FSS4%' order by 1"));
    p.open();
    while (p.next())
        out << p.value(0).toString();
    // NOT NULL constraints are left out: unless named, they get names numbered by the server,
    // which depend on the order of creation and would differ between two equal databases. Another
    // constraint left unnamed in the schema would differ here for the same reason.
    Query c(d, QStringLiteral("select trim(RDB$CONSTRAINT_NAME) || ':' || trim(RDB$CONSTRAINT_TYPE) || ':' || trim(RDB$RELATION_NAME) "
                              "from RDB$RELATION_CONSTRAINTS where RDB$RELATION_NAME like 'A%FSS4%' "
                              "and RDB$CONSTRAINT_TYPE <> 'NOT NULL' order by 1"));
    c.open();
    while (c.next())
        out << c.value(0).toString();
    return out;
}

}

// The tests share the one database behind db() and run in the order declared here. Several count
// rows or expect the first number of a period, so those that write reports there delete them again
// at their end.
class TestFssSchema : public QObject {
    Q_OBJECT
private slots:
    void everyEditionHasItsTables();
    void columnsAgreeWithTheDatabase();
    void updateScriptMakesTheSameObjects();
    void newReportRows_data();
    void newReportRows();
    void yearWithoutFormWritesNothing();
    void deletingTheRegisterRowTakesTheReport();
    void twoWorkstationsNumberOnePeriod();
    void failureInsideNewReportLeavesNoRow();
};

// Every registered edition has its whole table: columns, children, steps over known
// names, list titles with computed marks; an edition without a table throws.
void TestFssSchema::everyEditionHasItsTables()
{
    const QList<FssEdition> editions = RegisteredFssEditions();
    QCOMPARE(editions, QList<FssEdition>({FssEdition::A12, FssEdition::A14, FssEdition::A15, FssEdition::A16}));
    for (FssEdition e : editions) {
        const fss::Year &y = FssYearOf(e);
        const QString name = FssEditionName(e);
        QVERIFY2(!y.columns.isEmpty() && !y.steps.isEmpty() && !y.titles.isEmpty(), qPrintable(name));
        QVERIFY2(y.child(QStringLiteral("A")) && y.child(QStringLiteral("B")), qPrintable(name));
        QVERIFY2(FindFssEdition(e)->DataModule, qPrintable(name));
        // Every operand is a stored column or a field an earlier step set.
        QSet<QString> known;
        // The set grows as the steps are walked in order, and a step's target is added only after
        // its operands are checked. A step that uses its own target, or one set further down,
        // therefore fails.
        for (const fss::Column &c : y.columns)
            known.insert(c.name);
        for (const fss::Step &s : y.steps) {
            // For these operations the arguments are field names. Those of the other operations
            // are not looked up here as fields.
            if (s.op == fss::Op::Sum || s.op == fss::Op::IfGreater || s.op == fss::Op::Share || s.op == fss::Op::Rate ||
                s.op == fss::Op::DateText || s.op == fss::Op::MarkAny)
                for (QString a : s.args) {
                    // A leading minus is the operand's sign and not part of its name: "-X" is
                    // looked up as "X". The loop works on a copy, so the step itself is unchanged.
                    if (a.startsWith(QLatin1Char('-')))
                        a.remove(0, 1);
                    QVERIFY2(known.contains(a), qPrintable(name + QStringLiteral(" ") + s.target + QStringLiteral(": ") + a));
                }
            // The first argument names a child table by its role, not a field. With no arguments,
            // value(0) gives an empty string, which is looked up like a role.
            if (s.op == fss::Op::MarkRows)
                QVERIFY2(y.child(s.args.value(0)), qPrintable(name + QStringLiteral(" ") + s.target));
            known.insert(s.target);
            // An Orders step with target X also sets XM1, XM2 and XM3, one for each month, and
            // later steps may use these as operands.
            if (s.op == fss::Op::Orders)
                for (const char *sfx : {"M1", "M2", "M3"})
                    known.insert(s.target + QLatin1String(sfx));
        }
        QSet<QString> fields;
        for (const fss::CalcField &f : fss::YearCalcFields(y))
            fields.insert(f.name);
        // A mark has to be a calculated field. A title that named a stored column would fail,
        // because `fields` holds only what YearCalcFields returns.
        for (const QList<fss::ListRow> *list : {&y.titles, &y.laterTitles})
            for (const fss::ListRow &r : *list)
                QVERIFY2(fields.contains(r.mark), qPrintable(name + QStringLiteral(" ") + r.raz));
    }
    QVERIFY_THROWS_EXCEPTION(std::logic_error, FssYearOf(FssEdition::None));
    // As many calculated fields as the forms have (besides `_data_`): a step lost or
    // added in an edition's differences shows here.
    QCOMPARE(fss::YearCalcFields(fss::Year2014()).size(), 156);
    QCOMPARE(fss::YearCalcFields(fss::Year2012()).size(), 145);
    QCOMPARE(fss::YearCalcFields(fss::Year2015()).size(), 141);
    QCOMPARE(fss::YearCalcFields(fss::Year2016()).size(), 143);
}

// Holds each edition's column table against three things in the database: the table itself with
// its types, and the column names returned by the _REF procedures and, for the children, by _SEL.
// A column added in one place only fails here.
void TestFssSchema::columnsAgreeWithTheDatabase()
{
    for (FssEdition e : RegisteredFssEditions()) {
        const fss::Year &y = FssYearOf(e);
        QCOMPARE(dbColumns(db(), y.table), specColumns(y.columns));
        QCOMPARE(procColumns(db(), QStringLiteral("select * from %1_REF(:N)").arg(y.table)), fss::Names(y.columns));
        for (const fss::Child &c : y.children) {
            QCOMPARE(dbColumns(db(), c.table), specColumns(c.columns));
            // The _SEL of child "A" takes a second argument. Only the returned column names are
            // compared, so its value does not affect the result.
            const QString sel = c.role == QLatin1String("A") ? QStringLiteral("select * from %1_SEL(:N, '1')")
                                                              : QStringLiteral("select * from %1_SEL(:N)");
            QCOMPARE(procColumns(db(), sel.arg(c.table)), fss::Names(c.columns));
            QCOMPARE(procColumns(db(), QStringLiteral("select * from %1_REF(:N)").arg(c.table)), fss::Names(c.columns));
        }
    }
    // The comparisons above would still pass if a column were lost from both the edition's table
    // and the database. The fixed counts catch that.
    QCOMPARE(fss::Year2014().columns.size(), 288);
    QCOMPARE(fss::Year2012().columns.size(), 284);
    QCOMPARE(fss::Year2015().columns.size(), 287);
}

// An installed database of the previous version, brought up by the update script,
// has the very objects a new database has.
void TestFssSchema::updateScriptMakesTheSameObjects()
{
    const QString scripts = testkit::tempDir() + QStringLiteral("/schema_before_fss");
    QDir().mkpath(scripts);
    const QDir source(testkit::sourceDir() + QStringLiteral("/db/schema"));
    // Leaves out the scripts whose names begin with "06", to build a database without the 4-FSS
    // objects. QFile::copy does not overwrite, so a copy left in the directory by an earlier run
    // fails the test.
    for (const QString &f : source.entryList({QStringLiteral("*.sql")}, QDir::Files))
        if (!f.startsWith(QLatin1String("06")))
            QVERIFY(QFile::copy(source.filePath(f), scripts + QLatin1Char('/') + f));
    const QString path = testkit::tempDir() + QStringLiteral("/installed.fdb");
    Database::createFromScripts(path, scripts);
    Database installed;
    installed.attach(path);
    // Confirms the starting point, so that the equality checked below is the work of the update
    // scripts.
    QVERIFY(objects(installed).filter(QStringLiteral("AFSS4")).isEmpty());
    installed.executeScriptFile(testkit::sourceDir() + QStringLiteral("/db/update/20190601_fss4.sql"));
    // And the later one that widens the names of its tables.
    installed.executeScriptFile(testkit::sourceDir() + QStringLiteral("/db/update/20190715_person_names_40.sql"));
    const QStringList expected = objects(db());
    // Two empty lists would be equal as well, so the expected one has to hold a fair number of
    // objects first.
    QVERIFY(expected.size() > 30);
    QCOMPARE(objects(installed), expected);
    // And it works there: a report of 2014 is written.
    {
        // AFSS4_NEW is called through a select but writes rows, so it runs in a write scope and is
        // committed before the row is read back below.
        WriteScope w(installed);
        QCOMPARE(installed.selectValue(QStringLiteral("select KOR from AFSS4_NEW(1, current_date, 14201)")).toInt(), 0);
        w.commit();
    }
    QCOMPARE(installed.selectValue(QStringLiteral("select SH1 from A14FSS4 where NMR = 1")).toString(), QStringLiteral("071"));
    installed.detach();
}

// The cases include years that have no table of their own: 2013 is written to A12FSS4 and 2019 to
// A15FSS4. `extra` is "COLUMN=value", split at the equals sign by the test.
void TestFssSchema::newReportRows_data()
{
    QTest::addColumn<int>("nmp");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("extra");      // a column only this edition's row has, with its value
    QTest::newRow("2012") << quarter(2012, 4) << "A12FSS4" << "OKATO=45000000000";
    QTest::newRow("2013") << quarter(2013, 1) << "A12FSS4" << "OKATO=45000000000";
    QTest::newRow("2014") << quarter(2014, 1) << "A14FSS4" << "DATP=1";
    QTest::newRow("2015") << quarter(2015, 2) << "A15FSS4" << "DATP=1";
    QTest::newRow("2019") << quarter(2019, 3) << "A15FSS4" << "DATP=1";
}

void TestFssSchema::newReportRows()
{
    QFETCH(int, nmp);
    QFETCH(QString, table);
    QFETCH(QString, extra);
    // The new report takes its organisation's details from S_OFF, so these values have to be in
    // place before newReport runs; the row is compared with them below.
    db().execute(QStringLiteral("update S_OFF set LIC = 'ul', ORG = 'ООО \"Ромашка\"', INN = '7701234567', RFSS = '7801000001', "
                                "OKATO = '45000000000', OKVED = '85.11', OTV = '1', FMO = 'Иванов'"));
    // Numbering within a period starts from 0 only if the period has no reports yet.
    db().execute(QStringLiteral("delete from AFSS4 where NMP = :P"), {{"P", nmp}});
    const qint64 first = newReport(nmp), second = newReport(nmp);
    const QVariantMap p{{"A", first}, {"B", second}};
    QCOMPARE(db().selectValue(QStringLiteral("select KOR from AFSS4 where NMR = :A"), p).toInt(), 0);
    QCOMPARE(db().selectValue(QStringLiteral("select KOR from AFSS4 where NMR = :B"), p).toInt(), 1);
    // In SQL, joining with a null gives null, so a single unfilled column empties the whole string
    // and fails the comparison. For 2014 the last part is DATP, expected as "1".
    const QString row = db().selectValue(QStringLiteral("select SH1 || '/' || SH2 || '/' || SH3 || '/' || ORG || '/' || INN || '/' || "
                                                        "RFSS || '/' || OKVED || '/' || FMO || '/' || %1 from %2 where NMR = :A")
                                             .arg(extra.section(QLatin1Char('='), 0, 0), table), p).toString();
    QCOMPARE(row, QStringLiteral("071/00/00/ООО \"Ромашка\"/7701234567/7801000001/85.11/Иванов/") + extra.section(QLatin1Char('='), 1));
    db().execute(QStringLiteral("delete from AFSS4 where NMR in (:A, :B)"), p);
}

// A period before the first edition has to be refused with a DbError whose text names the year,
// and the refusal must leave the register as it was.
void TestFssSchema::yearWithoutFormWritesNothing()
{
    const int before = count(QStringLiteral("select count(*) from AFSS4"));
    try {
        TAFSS4_dm::CreateReport(db(), zr_dm->NextId(), QDate(2011, 4, 1), quarter(2011, 1));
        QFAIL("a 2011 report was written");
    } catch (const DbError &e) {
        QVERIFY2(e.text().contains(QStringLiteral("2011")), qPrintable(e.text()));
    }
    QCOMPARE(count(QStringLiteral("select count(*) from AFSS4")), before);
}

void TestFssSchema::deletingTheRegisterRowTakesTheReport()
{
    for (int nmp : {quarter(2013, 1), quarter(2014, 1), quarter(2016, 4)}) {
        const fss::Year &y = FssYearOf(FssEditionForPeriod(nmp));
        const qint64 nmr = newReport(nmp);
        // Puts one row into each child table, with a generated key and the report's number, so
        // that the deletion has something to take from every one of them.
        for (const fss::Child &c : y.children)
            db().execute(QStringLiteral("insert into %1 (%2, NMR) values (gen_id(NMR_ID, 1), :N)").arg(c.table, c.key), {{"N", nmr}});
        // One register row, one year row and one row for each child: with three children, 5.
        QCOMPARE(rowsOf(nmr), 2 + int(y.children.size()));
        // Only the register row is deleted by name. The year row and the children's rows have to
        // go through the database's cascades.
        db().execute(QStringLiteral("delete from AFSS4 where NMR = :N"), {{"N", nmr}});
        QCOMPARE(rowsOf(nmr), 0);
    }
}

// Two workstations create a report of one period at once: the second, finding the
// number taken by the first (still uncommitted), waits for it and takes the next.
void TestFssSchema::twoWorkstationsNumberOnePeriod()
{
    const int nmp = quarter(2014, 2);
    Database first;
    first.attach(db().databaseName());
    // Both keys are drawn before the thread starts, so the thread's own code does not have to
    // reach for zr_dm.
    const qint64 a = zr_dm->NextId(), b = zr_dm->NextId();
    int korB = -1;
    QString error;
    {
        WriteScope w(first);
        // This transaction stays open after the check, holding number 0 uncommitted. The check
        // stands before the thread is started because a failed QCOMPARE returns, and destroying a
        // thread not yet joined ends the program.
        QCOMPARE(first.selectValue(QStringLiteral("select KOR from AFSS4_NEW(:N, current_date, :P)"), {{"N", a}, {"P", nmp}}).toInt(), 0);
        // The second workstation has its own connection, opened and closed inside the thread. korB
        // and error are captured by reference and read only after join.
        std::thread other([&] {
            // An exception leaving a thread's function would end the program, so its text is
            // carried out and checked after the join.
            try {
                Database second;
                second.attach(db().databaseName());
                korB = TAFSS4_dm::CreateReport(second, b, QDate(2014, 7, 1), nmp);
                second.detach();
            } catch (const std::exception &e) {
                error = QString::fromUtf8(e.what());
            }
        });
        // Gives the second workstation time to run into the uncommitted number. If it is slower
        // than that, it finds the number already committed and still has to take 1.
        QTest::qWait(300);
        // The commit has to come before the join: the second workstation waits for this
        // transaction to end, and joining first would leave both waiting for ever.
        w.commit();
        other.join();
    }
    first.detach();
    // Checked before korB, which stays -1 after a failure, so that the report shows the database's
    // message and not just a wrong number.
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(korB, 1);
    QCOMPARE(count(QStringLiteral("select count(*) from AFSS4 where NMP = :P"), {{"P", nmp}}), 2);
    QCOMPARE(count(QStringLiteral("select count(*) from A14FSS4 where NMR in (:A, :B)"), {{"A", a}, {"B", b}}), 2);
    db().execute(QStringLiteral("delete from AFSS4 where NMP = :P"), {{"P", nmp}});
}

// Makes the insert of the year row fail by means of a temporary trigger, and checks that the
// register row of the same report does not remain without it.
void TestFssSchema::failureInsideNewReportLeavesNoRow()
{
    const int before = count(QStringLiteral("select count(*) from AFSS4"));
    db().execute(QStringLiteral("create exception FSS_TEST_REFUSED 'отказ'"));
    db().execute(QStringLiteral("create trigger FSS_TEST_REFUSE for A14FSS4 before insert as begin exception FSS_TEST_REFUSED; end"));
    QVERIFY_THROWS_EXCEPTION(DbError, TAFSS4_dm::CreateReport(db(), zr_dm->NextId(), QDate(2014, 4, 1), quarter(2014, 1)));
    // The trigger goes first because it uses the exception, which the server will not drop while
    // something depends on it.
    db().execute(QStringLiteral("drop trigger FSS_TEST_REFUSE"));
    db().execute(QStringLiteral("drop exception FSS_TEST_REFUSED"));
    QCOMPARE(count(QStringLiteral("select count(*) from AFSS4")), before);
    // Integer division leaves the year, 14201 / 1000 = 14. Equal counts mean that 2014 reports and
    // year rows still match in number, with no half of the refused report left over.
    QCOMPARE(count(QStringLiteral("select count(*) from A14FSS4")), count(QStringLiteral("select count(*) from AFSS4 where NMP / 1000 = 14")));
}

TESTKIT_REGISTER(TestFssSchema)
#include "tst_fss_schema.moc"
