// Where a report's person rows read what they copy from the employee book, and what
// forming writes there, in every family the program links: each declared table of
// person rows (core/requisites), walked from the registry, through the one rule of
// core/copy_source. A row that took its copies keeps them when the book is mended (a
// family whose forming renews its rows: once the report is formed, the book's before);
// a row keeping none reads the book; forming's first copies leave a row that keeps
// its own as it is.
#include "core/copy_source.h"
#include "core/requisites.h"
#include "core/zr_dm.h"
#include "platform/db/database.h"
#include "platform/db/dberror.h"
#include "platform/db/query.h"
#include "registerreports.h"
#include "testkit/program.h"
#include "testkit/suite.h"

#include <QTest>

#ifndef Q_MOC_RUN
namespace { namespace tst_copy_source {
#endif

namespace {

Database &db() { return zr_dm->db; }

// What row `employee` of report `key` in `persons`' table reads by the rule, column by
// column ("FM=…|NST=…"), the report taken as formed or not.
QString reads(const requisites::CopiedPersons &persons, const QVariant &key, const QVariant &employee, bool formed)
{
    const QStringList columns = requisites::CopiedColumns(persons);
    Query q(db(), QStringLiteral("select first 1 %1 from %2 R left join PASPO P on P.INS = R.%3 "
                                 "where R.%4 = :K and R.%3 = :E")
                      .arg(requisites::KeptOrCard(persons, QStringLiteral("R"), QStringLiteral("P"),
                                                  formed ? QStringLiteral("1 = 1") : QStringLiteral("1 = 0")),
                           persons.table, persons.employee, persons.key));
    q.setParams({{QStringLiteral("K"), key}, {QStringLiteral("E"), employee}});
    q.open();
    if (!q.next())
        return QStringLiteral("(no row)");
    QStringList out;
    for (int i = 0; i < columns.size(); ++i)
        if (QStringList{"NST", "FM", "IM", "OT"}.contains(columns[i]))
            out << columns[i] + QLatin1Char('=') + q.value(i).toString().trimmed();
    return out.join(QLatin1Char('|'));
}

} // namespace

class TestCopySource : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void keptOrBookByOneRule_data();
    void keptOrBookByOneRule();
};

void TestCopySource::initTestCase()
{
    testkit::setUpProgram(QStringLiteral("copy_source"));
    for (auto make : registerreports::makeReport)
        make(1);
    registerreports::makePersonifiedReport(QStringLiteral("szv-k"));
    registerreports::makePersonifiedReport(QStringLiteral("szv-6-3"));
    registerreports::makeReportWithRows(QStringLiteral("rsv"));
    registerreports::makeEarlierEditionReports();
}

void TestCopySource::cleanupTestCase() { testkit::tearDownProgram(); }

void TestCopySource::keptOrBookByOneRule_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("reports");   // the family's table of reports
    QStringList seen;
    for (const requisites::Declaration &d : requisites::Declarations())
        for (const requisites::CopiedPersons &p : d.persons)
            if (!seen.contains(p.table)) {
                seen << p.table;
                QTest::newRow(qPrintable(d.name + QStringLiteral(": ") + p.table)) << p.table << d.organisation.table;
            }
    QVERIFY(seen.size() >= 8);
}

void TestCopySource::keptOrBookByOneRule()
{
    QFETCH(QString, table);
    QFETCH(QString, reports);
    const requisites::CopiedPersons &persons = requisites::PersonsIn(table);
    // Every declared column is read and written as the schema has it: a report without
    // rows walks none.
    QCOMPARE(requisites::TakeCopies(db(), persons, -1), 0);
    QCOMPARE(reads(persons, -1, -1, true), QStringLiteral("(no row)"));

    QVariant employee = db().selectValue(QStringLiteral("select first 1 R.%1 from %2 R join PASPO P on P.INS = R.%1")
                                             .arg(persons.employee, table));
    if (employee.isNull()) {
        // No row in the fixture: one of the family's report, of an employee of its own.
        employee = db().nextId();
        db().execute(QStringLiteral("insert into PASPO (INS, SPN, FM) values (:E, :E, 'Копиев')"), {{"E", employee}});
        const QString pk = db().selectValue(QStringLiteral(
            "select trim(S.RDB$FIELD_NAME) from RDB$RELATION_CONSTRAINTS C join RDB$INDEX_SEGMENTS S "
            "on S.RDB$INDEX_NAME = C.RDB$INDEX_NAME where C.RDB$RELATION_NAME = :T and C.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY'"),
            {{"T", table}}).toString();
        QVariant nmr = db().selectValue(QStringLiteral("select first 1 %1 from %2").arg(persons.key, reports));
        // Rows of a personified period (ADV-6-2 records, section 6 persons) stand under
        // a period of a personified report.
        const bool ofPeriod = db().selectValue(QStringLiteral("select count(*) from RDB$RELATION_FIELDS where "
                                                              "RDB$RELATION_NAME = :T and RDB$FIELD_NAME = 'NMP'"),
                                               {{"T", table}}).toInt() > 0;
        const QVariant nmp = ofPeriod ? db().selectValue(QStringLiteral("select first 1 NMP from A10ADV62A")) : QVariant();
        if (ofPeriod)
            nmr = db().selectValue(QStringLiteral("select first 1 NMR from A10ADV62A"));
        try {
            db().execute(QStringLiteral("insert into %1 (%2, %3, %4%5) values (gen_id(NMR_ID, 1), :K, :E%6)")
                             .arg(table, pk, persons.key, persons.employee, ofPeriod ? QStringLiteral(", NMP") : QString(),
                                  ofPeriod ? QStringLiteral(", :P") : QString()),
                         {{"K", nmr}, {"E", employee}, {"P", nmp}});
        } catch (const DbError &e) {
            QFAIL(qPrintable(QStringLiteral("the test makes no person row of this table (add what it takes): ") + e.what()));
        }
    }
    const QVariant key = db().selectValue(QStringLiteral("select first 1 %1 from %2 where %3 = :E").arg(persons.key, table, persons.employee),
                           {{"E", employee}});
    db().execute(QStringLiteral("update PASPO set FM = 'Сидорова', IM = 'Анна', OT = 'Юрьевна', NST = '112-233-445 95' "
                                "where INS = :E"),
                 {{"E", employee}});
    QVERIFY(requisites::TakeCopies(db(), persons, key.toLongLong()) >= 1);
    const QStringList order = requisites::CopiedColumns(persons);
    const auto inOrder = [&](const QString &fm, const QString &nst) {
        QStringList out;
        for (const QString &c : order) {
            if (c == QLatin1String("NST")) out << "NST=" + nst;
            if (c == QLatin1String("FM")) out << "FM=" + fm;
            if (c == QLatin1String("IM")) out << QStringLiteral("IM=Анна");
            if (c == QLatin1String("OT")) out << QStringLiteral("OT=Юрьевна");
        }
        return out.join(QLatin1Char('|'));
    };
    const QString kept = inOrder(QStringLiteral("Сидорова"), QStringLiteral("112-233-445 95"));
    QCOMPARE(reads(persons, key, employee, true), kept);

    // The employee mended: a formed report reads what it keeps; an unformed one the
    // book where its forming renews the rows, else its own copy too.
    db().execute(QStringLiteral("update PASPO set FM = 'Сидорина', NST = '112-233-449 99' where INS = :E"), {{"E", employee}});
    const QString book = inOrder(QStringLiteral("Сидорина"), QStringLiteral("112-233-449 99"));
    QCOMPARE(reads(persons, key, employee, true), kept);
    QCOMPARE(reads(persons, key, employee, false), persons.renewedByForming ? book : kept);
    // First copies at forming leave a row that keeps its own.
    requisites::TakeCopies(db(), persons, key.toLongLong(), requisites::CopyRows::KeepingNone);
    QCOMPARE(reads(persons, key, employee, true), kept);

    // A row keeping none reads the book, and takes it as its first copy.
    QStringList clear;
    for (const QString &c : {"NST", "FM", "IM", "OT"})
        if (persons.find(c))
            clear << c + QStringLiteral(" = ''");
    db().execute(QStringLiteral("update %1 set %2 where %3 = :K and %4 = :E")
                     .arg(table, clear.join(QStringLiteral(", ")), persons.key, persons.employee),
                 {{"K", key}, {"E", employee}});
    QCOMPARE(reads(persons, key, employee, true), book);
    requisites::TakeCopies(db(), persons, key.toLongLong(), requisites::CopyRows::KeepingNone);
    db().execute(QStringLiteral("update PASPO set FM = 'Сидорова-Ким' where INS = :E"), {{"E", employee}});
    QCOMPARE(reads(persons, key, employee, true), book);
}

TESTKIT_MAIN(TestCopySource)
#include "tst_copy_source.moc"
#ifndef Q_MOC_RUN
} }
#endif
