// DataSet, MemTable, DataSource and DataSetModel against a real embedded database
// whose tables and procedures are made here from SQL text.
#include "platform/db/datasetmodel.h"
#include "platform/db/memtable.h"
#include "platform/db/query.h"
#include "testkit/suite.h"
#include "testkit/testkit.h"
#include <QSignalSpy>
#include <QTest>

#ifndef Q_MOC_RUN
namespace { namespace tst_dataset {
#endif

namespace {

// Drives cached datasets through opening, editing, posting, refreshing and sorting, then compares
// what they hold with what separate statements read from the same database. initTestCase builds
// the tables from this script, and the tests share that one database, so rows committed by one
// test are there for the next. The emp helper supplies datasets on EMP, and count looks past the
// cache at the stored rows. Tests of concurrent change attach a second Database to the same file,
// so that the change is made outside the dataset's own connection.
const char *kSchema = R"SQL(
create table DEPT (NMR integer not null primary key, NAM varchar(40) not null,
  constraint UNQ$DEPT unique (NAM));
create table EMP (
  INS integer not null primary key,
  DEPT integer not null references DEPT (NMR) on delete cascade,
  FM varchar(25) not null,
  IM varchar(25),
  KAT char(4),
  SUMA numeric(18,2),
  constraint UNQ$EMP unique (DEPT, FM, IM));
create generator NMR_ID;
set term ^ ;
create procedure EMP_SEL (DEPT_ integer)
returns (INS integer, DEPT integer, FM varchar(25), IM varchar(25), KAT char(4),
         SUMA numeric(18,2), DEPT_NAM varchar(40)) as
begin
  for select e.INS, e.DEPT, e.FM, e.IM, e.KAT, e.SUMA, d.NAM from EMP e join DEPT d on d.NMR = e.DEPT
      where e.DEPT = :DEPT_ or :DEPT_ is null order by e.INS
      into :INS, :DEPT, :FM, :IM, :KAT, :SUMA, :DEPT_NAM do suspend;
end^
create procedure EMP_REF (INS integer)
returns (INS_ integer, DEPT integer, FM varchar(25), IM varchar(25), KAT char(4),
         SUMA numeric(18,2), DEPT_NAM varchar(40)) as
begin
  for select e.INS, e.DEPT, e.FM, e.IM, e.KAT, e.SUMA, d.NAM from EMP e join DEPT d on d.NMR = e.DEPT
      where e.INS = :INS into :INS_, :DEPT, :FM, :IM, :KAT, :SUMA, :DEPT_NAM do suspend;
end^
create procedure P_EMP (MAS_NMR integer)
returns (INS integer, FM varchar(25)) as
begin
  for select INS, FM from EMP where DEPT = :MAS_NMR order by FM into :INS, :FM do suspend;
end^
set term ; ^
insert into DEPT values (1, 'Бухгалтерия');
insert into DEPT values (2, 'Цех');
insert into EMP values (10, 1, 'Иванов', 'Пётр', '01', 100.10);
insert into EMP values (11, 1, 'Петрова', 'Анна', '02', 200.20);
insert into EMP values (12, 2, 'Сидоров', 'Иван', '01', null);
insert into EMP values (13, 2, 'иванов', 'Олег', '03', 5.75);
)SQL";

}

// Qt Test runs the private slots in the order they are declared and calls a slot once for each row
// of its _data function. Several tests leave committed rows behind, so the later ones compare
// counts taken before and after, or work on keys and departments of their own. A new test must not
// reuse a fixed key that an earlier one leaves in EMP, such as 60.
class TestDataSet : public QObject {
    Q_OBJECT
    Database m_db;

    // EMP through its list and single-row procedures, written to the table EMP.
    std::unique_ptr<DataSet> emp(const QVariant &dept = QVariant())
    {
        // The dataset is returned closed, so a test can still add calculated fields, hooks or
        // other statements before it opens it.
        auto ds = std::make_unique<DataSet>(m_db);
        ds->setSelectSql(QStringLiteral("select * from EMP_SEL(:DEPT_)"));
        // EMP_REF already has an input named INS, so its output is INS_. The alias gives the
        // refreshed row the same field names as the list, without which the key would not match a
        // field of the dataset.
        ds->setRefreshSql(QStringLiteral("select INS_ as INS, DEPT, FM, IM, KAT, SUMA, DEPT_NAM from EMP_REF(:INS)"));
        // DEPT_NAM is left out of the written columns because it comes from the join with DEPT. An
        // entry that EMP itself lacks is refused at open, as tableDeclarationChecked shows.
        ds->setTable({"EMP", {"INS"}, {"DEPT", "FM", "IM", "KAT", "SUMA"}});
        // A null department makes the condition ":DEPT_ is null" in EMP_SEL true, so the list
        // holds the rows of all departments. With 2 it holds the rows of department 2, in order of
        // INS.
        ds->setParam(QStringLiteral("DEPT_"), dept);
        return ds;
    }

    // Counts rows of EMP through whichever connection is passed, so a test can ask its own or
    // another user's. The condition is pasted into the statement as it stands and must be complete
    // SQL, with its text literals already quoted.
    qint64 count(Database &db, const QString &where)
    {
        return db.selectValue(QStringLiteral("select count(*) from EMP where ") + where).value<Decimal>().units();
    }

private slots:
    void initTestCase();
    void openThroughProcedure_data();
    // Expects exactly the four seeded employees, so it has to stay ahead of the tests that insert
    // into EMP.
    void openThroughProcedure();
    void fieldsAndTypes();
    void postCommitsAtOnceAndRefreshes();
    void editAndDeleteCommit();
    void failedPostKeepsEditState_data();
    void failedPostKeepsEditState();
    void cancelDiscards();
    void calcFieldsFollowEdits();
    void fieldsFoundAfterTheirListChanges();
    void masterDetail();
    void locate_data();
    void locate();
    void bookmarksAndNavigation();
    void hooksOrder();
    void writeScopeCoversPosts();
    void lostWriteFailsAndRereads_data();
    void lostWriteFailsAndRereads();
    void procedureUpdateKeepsWorking();
    void writeNeverGoesOverAnotherUsersChange_data();
    void writeNeverGoesOverAnotherUsersChange();
    void closedDataSetRefuses_data();
    void closedDataSetRefuses();
    void endedSessionNoted();
    void tableDeclarationChecked_data();
    void tableDeclarationChecked();
    void keyOfARowNotChanged();
    void tooLongTextRefused_data();
    void tooLongTextRefused();
    void memTableSort_data();
    void memTableSort();
    void modelFollowsDataSet();
    void valuesDecodedWhenRead_data();
    void valuesDecodedWhenRead();
    void calcFieldsCalculatedWhenRead();
    void undecodedRowsEditedAndRefreshed();
    void calculatedRowsEditedAndRefreshed();
    void rowsAcrossCacheBlocks();
};

void TestDataSet::initTestCase()
{
    m_db.attach(testkit::emptyDatabase(QStringLiteral("dataset")));
    // The script is UTF-8 in the source and is decoded as such, or the Cyrillic names would not
    // match the literals used later. Its "set term" lines change the statement terminator while
    // procedures are created, because their bodies contain semicolons themselves.
    m_db.executeScript(QString::fromUtf8(kSchema));
}

void TestDataSet::openThroughProcedure_data()
{
    QTest::addColumn<QVariant>("dept");
    QTest::addColumn<QList<int>>("keys");
    QTest::newRow("all") << QVariant() << QList<int>{10, 11, 12, 13};
    QTest::newRow("dept 2") << QVariant(2) << QList<int>{12, 13};
    // Department 9 does not exist, which gives an open dataset with no rows rather than an error.
    QTest::newRow("none") << QVariant(9) << QList<int>{};
}

void TestDataSet::openThroughProcedure()
{
    QFETCH(QVariant, dept);
    QFETCH(QList<int>, keys);
    auto ds = emp(dept);
    ds->open();
    QCOMPARE(ds->state(), DataSet::Browse);
    // The count is right straight after open, before the loop below has walked over the rows.
    QCOMPARE(ds->recordCount(), keys.size());
    QList<int> got;
    // With no rows eof is already true after first, so the body is not entered and the list stays
    // empty, as the "none" row expects.
    for (ds->first(); !ds->eof(); ds->next())
        got << ds->value(QStringLiteral("INS")).toInt();
    QCOMPARE(got, keys);
    QCOMPARE(ds->isEmpty(), keys.isEmpty());
}

void TestDataSet::fieldsAndTypes()
{
    auto ds = emp(1);
    ds->open();
    // The lower-case name finds KAT: field names are matched without regard to case.
    Field *kat = ds->fieldByName(QStringLiteral("kat"));
    QCOMPARE(kat->type(), FieldType::String);
    QCOMPARE(kat->size(), 4);
    QCOMPARE(kat->value(), QVariant(QStringLiteral("01")));      // CHAR(4) trimmed
    QCOMPARE(ds->fieldByName(QStringLiteral("SUMA"))->type(), FieldType::Decimal);
    // The size of a field depends on its type. For text it is the width in characters, 4 for KAT,
    // and for a decimal it is the number of fraction digits, 2 for numeric(18,2).
    QCOMPARE(ds->fieldByName(QStringLiteral("SUMA"))->size(), 2);
    // Display text uses a decimal comma, while Decimal::toString, compared in other tests, uses a
    // point. The two forms are not interchangeable in expected values.
    QCOMPARE(ds->fieldByName(QStringLiteral("SUMA"))->displayText(), QStringLiteral("100,10"));
    QCOMPARE(ds->fieldByName(QStringLiteral("INS"))->value().metaType().id(), int(QMetaType::Int));
    // fieldByName throws for an unknown name. Code that wants to ask whether a field exists uses
    // findField, which returns null instead.
    QVERIFY_THROWS_EXCEPTION(DbError, ds->fieldByName(QStringLiteral("NOPE")));
    QVERIFY_THROWS_EXCEPTION(DbError, ds->setValue(QStringLiteral("FM"), QStringLiteral("x")));  // Browse
}

void TestDataSet::postCommitsAtOnceAndRefreshes()
{
    auto ds = emp(1);
    ds->open();
    ds->append();
    QCOMPARE(ds->state(), DataSet::Insert);
    // The added 1000 lifts the generated key above the fixed keys of the other tests, which run
    // from 10 to 172.
    ds->setValue(QStringLiteral("INS"), m_db.nextId() + 1000);
    ds->setValue(QStringLiteral("DEPT"), 1);
    ds->setValue(QStringLiteral("FM"), QStringLiteral("Новиков"));
    // An empty text is stored as empty, not as null. The count below would miss a null, since "IM
    // = ''" is not true for it.
    ds->setValue(QStringLiteral("IM"), QString(""));
    // Eighteen digits, the full width of the column, given as text. A double near this size moves
    // in steps of 0.125, so the .05 would be lost if the value passed through floating point on
    // its way to the server.
    ds->setValue(QStringLiteral("SUMA"), QStringLiteral("1000000000000000.05"));
    ds->post();
    QCOMPARE(ds->state(), DataSet::Browse);
    QCOMPARE(ds->recordCount(), 3);
    // recNo counts from zero. Department 1 had two rows, so the appended one is at 2 and stays
    // current after the post.
    QCOMPARE(ds->recNo(), 2);
    // DEPT_NAM is not a column of EMP: only the refresh through EMP_REF fills it.
    QCOMPARE(ds->value(QStringLiteral("DEPT_NAM")).toString(), QStringLiteral("Бухгалтерия"));
    const int key = ds->value(QStringLiteral("INS")).toInt();
    // A second connection sees the row at once: the post committed.
    Database other;
    other.attach(m_db.databaseName());
    QCOMPARE(count(other, QStringLiteral("INS = %1 and IM = '' and SUMA = 1000000000000000.05").arg(key)), 1);
    // Outside a WriteScope a post ends its own transaction and leaves nothing open on the
    // connection.
    QVERIFY(!m_db.writeTransaction().isActive());
}

void TestDataSet::editAndDeleteCommit()
{
    // Inserted by a plain statement before the dataset opens, so the row is part of what it
    // fetches.
    m_db.execute(QStringLiteral("insert into EMP (INS, DEPT, FM) values (50, 2, 'Удаляемый')"));
    auto ds = emp(2);
    ds->open();
    QVERIFY(ds->locate(QStringLiteral("INS"), 50));
    ds->edit();
    ds->setValue(QStringLiteral("FM"), QStringLiteral("Изменённый"));
    ds->setValue(QStringLiteral("KAT"), QStringLiteral("9"));
    ds->post();
    // The column is char(4), so the server pads the stored "9" with blanks. The refreshed field
    // still reads without them.
    QCOMPARE(ds->value(QStringLiteral("KAT")).toString(), QStringLiteral("9"));
    QCOMPARE(count(m_db, QStringLiteral("INS = 50 and FM = 'Изменённый'")), 1);
    // Taken as a difference and not a fixed number, because the rows of department 2 depend on
    // what earlier tests left.
    const int before = ds->recordCount();
    ds->remove();
    QCOMPARE(ds->recordCount(), before - 1);
    QVERIFY(!ds->locate(QStringLiteral("INS"), 50));
    QCOMPARE(count(m_db, QStringLiteral("INS = 50")), 0);
}

void TestDataSet::failedPostKeepsEditState_data()
{
    QTest::addColumn<bool>("insert");
    QTest::addColumn<QString>("fm");
    QTest::addColumn<qint64>("code");
    // With the first name Анна set in the test, both duplicate cases arrive at department 1,
    // Петрова, Анна. Row 11 already holds that combination and UNQ$EMP forbids a second.
    QTest::newRow("insert duplicate name") << true << "Петрова" << FbCode::UniqueKeyViolation;
    QTest::newRow("edit to duplicate name") << false << "Петрова" << FbCode::UniqueKeyViolation;
    // The ideograph has no code in the character set of the column, so the server refuses the
    // conversion, reported here as an arithmetic error and not as a constraint violation.
    QTest::newRow("character outside WIN1251") << false << "Ли 李" << FbCode::Arith;
}

// After a refused post the user's typing must survive, so that it can be corrected or given up.
// The test checks this for an insert and an edit alike: the state, the entered values and the row
// count stay, while the stored row is untouched.
void TestDataSet::failedPostKeepsEditState()
{
    QFETCH(bool, insert);
    QFETCH(QString, fm);
    QFETCH(qint64, code);
    auto ds = emp(1);
    ds->open();
    QVERIFY(ds->locate(QStringLiteral("INS"), 10));
    // Taken before the insert begins. The comparison after the failure shows that a row being
    // inserted does not count in recordCount until its post succeeds.
    const int rows = ds->recordCount();
    if (insert) {
        ds->insert();
        ds->setValue(QStringLiteral("INS"), 77);
        ds->setValue(QStringLiteral("DEPT"), 1);
        ds->setValue(QStringLiteral("IM"), QStringLiteral("Анна"));
    } else {
        ds->edit();
        ds->setValue(QStringLiteral("IM"), QStringLiteral("Анна"));
    }
    ds->setValue(QStringLiteral("FM"), fm);
    try {
        ds->post();
        // QFAIL returns from the test function, so an unexpected success ends here and does not
        // run on to the checks below.
        QFAIL("post must fail");
    } catch (const DbError &e) {
        QVERIFY2(e.hasCode(code), qPrintable(e.text()));
    }
    QCOMPARE(ds->state(), insert ? DataSet::Insert : DataSet::Edit);
    QCOMPARE(ds->value(QStringLiteral("FM")).toString(), fm);
    QCOMPARE(ds->value(QStringLiteral("IM")).toString(), QStringLiteral("Анна"));
    QCOMPARE(ds->recordCount(), rows);
    QVERIFY(!m_db.writeTransaction().isActive());
    // Row 10 is checked with its first name too, because the edit case changes both IM and FM and
    // neither may reach the table.
    QCOMPARE(count(m_db, QStringLiteral("INS = 10 and FM = 'Иванов' and IM = 'Пётр'")), 1);
    // Fixing the value lets the same edit through.
    ds->setValue(QStringLiteral("FM"), QStringLiteral("Другая"));
    ds->cancel();
    // After a cancelled insert the current row is again row 10, the one located before insert was
    // called. After a cancelled edit the same row has its old name back.
    QCOMPARE(ds->value(QStringLiteral("FM")).toString(), QStringLiteral("Иванов"));
}

void TestDataSet::cancelDiscards()
{
    auto ds = emp(1);
    ds->open();
    ds->first();
    const QString fm = ds->value(QStringLiteral("FM")).toString();
    ds->edit();
    ds->setValue(QStringLiteral("FM"), QStringLiteral("Черновик"));
    // oldValue keeps what the row held before the edit began, while value already gives the draft.
    // The custom update statement in lostWriteFailsAndRereads_data relies on such values through
    // its OLD_ parameters.
    QCOMPARE(ds->fieldByName(QStringLiteral("FM"))->oldValue().toString(), fm);
    ds->cancel();
    QCOMPARE(ds->state(), DataSet::Browse);
    QCOMPARE(ds->value(QStringLiteral("FM")).toString(), fm);
    const int rows = ds->recordCount();
    ds->insert();
    ds->setValue(QStringLiteral("FM"), QStringLiteral("Черновик"));
    ds->cancel();
    // The cancelled new row leaves no trace in the cache, and the count that follows shows the
    // same for the table.
    QCOMPARE(ds->recordCount(), rows);
    QCOMPARE(count(m_db, QStringLiteral("FM = 'Черновик'")), 0);
}

void TestDataSet::calcFieldsFollowEdits()
{
    auto ds = emp(1);
    ds->addCalcField(QStringLiteral("FIO_G"), FieldType::String, 60);
    // For a decimal field the last argument is the number of fraction digits, while for the text
    // field above it is the width in characters.
    ds->addCalcField(QStringLiteral("SUMA_G"), FieldType::Decimal, 2);
    int calls = 0;
    ds->onCalcFields = [&calls](DataSet &d) {
        ++calls;
        d.setValue(QStringLiteral("FIO_G"), d.value(QStringLiteral("FM")).toString() + QLatin1Char(' ')
                                                 + d.value(QStringLiteral("IM")).toString());
        // The handler sets SUMA_G just when there is an amount and does not clear it otherwise. It
        // can do so because the dataset empties the calculated fields before each call, which the
        // null check further down confirms.
        const Field *s = d.fieldByName(QStringLiteral("SUMA"));
        if (!s->isNull())
            d.setValue(QStringLiteral("SUMA_G"), QVariant::fromValue(RoundVar(s->asDecimal() * *Decimal::parse("0.22"))));
    };
    ds->open();
    QCOMPARE(calls, 0);   // calculated when first read, not at open
    QVERIFY(ds->locate(QStringLiteral("INS"), 10));
    QCOMPARE(ds->value(QStringLiteral("FIO_G")).toString(), QStringLiteral("Иванов Пётр"));
    // 100.10 times 0.22 is 22.022, rounded to 22.02.
    QCOMPARE(ds->fieldByName(QStringLiteral("SUMA_G"))->asDecimal().toString(), QStringLiteral("22.02"));
    QCOMPARE(calls, 1);   // once for the row, however many of its fields are read
    ds->edit();
    ds->setValue(QStringLiteral("IM"), QStringLiteral("Павел"));
    // Setting a stored field makes the calculated ones stale at once. The new name is seen during
    // the edit, before any post.
    QCOMPARE(ds->value(QStringLiteral("FIO_G")).toString(), QStringLiteral("Иванов Павел"));
    ds->setValue(QStringLiteral("SUMA"), QVariant::fromValue(*Decimal::parse("5.75")));
    // 5.75 times 0.22 is 1.265, which is rounded up to 1.27. Rounding halves to the even digit
    // would give 1.26.
    QCOMPARE(ds->fieldByName(QStringLiteral("SUMA_G"))->asDecimal().toString(), QStringLiteral("1.27"));
    ds->setValue(QStringLiteral("SUMA"), QVariant());
    QVERIFY(ds->fieldByName(QStringLiteral("SUMA_G"))->isNull());
    ds->cancel();
    // Cancel brings back the stored values, and the calculated field follows them and not the
    // abandoned edit.
    QCOMPARE(ds->value(QStringLiteral("FIO_G")).toString(), QStringLiteral("Иванов Пётр"));
    // The set of fields is fixed while the dataset is open, so a calculated field has to be added
    // before open or after close.
    QVERIFY_THROWS_EXCEPTION(DbError, ds->addCalcField(QStringLiteral("LATE"), FieldType::Integer));
}

// Fields found by name, in any spelling, stay those of the dataset's current fields
// after a reopen on another select, after they are cleared and after a calculated field
// is added.
void TestDataSet::fieldsFoundAfterTheirListChanges()
{
    // A query that starts its fields anew when given another select does so by clearing them.
    struct Query : DataSet {
        using DataSet::DataSet;
        using DataSet::clearFields;
    } ds(m_db);
    // Gives the name as the field itself spells it and its position, as in "IM@1", or "-" when
    // there is no such field. One string comparison then catches both a lookup that misses and one
    // that returns a field from an earlier list.
    const auto found = [&ds](const char *name) {
        const Field *f = ds.findField(QLatin1String(name));
        return f ? QStringLiteral("%1@%2").arg(f->name()).arg(f->index()) : QStringLiteral("-");
    };
    ds.setSelectSql(QStringLiteral("select FM, IM from EMP where INS = 10"));
    ds.open();
    const QString fm = ds.value(QStringLiteral("FM")).toString();
    QCOMPARE(found("FM") + ' ' + found("im") + ' ' + found("KAT"), QStringLiteral("FM@0 IM@1 -"));
    ds.close();
    ds.setSelectSql(QStringLiteral("select KAT, IM, FM from EMP where INS = 10"));
    ds.open();
    // The second select returns the columns in another order, so FM moves from 0 to 2 and KAT,
    // absent before, is found at 0. A name lookup remembered from the first open would still point
    // at the old places.
    QCOMPARE(found("FM") + ' ' + found("im") + ' ' + found("KAT"), QStringLiteral("FM@2 IM@1 KAT@0"));
    QCOMPARE(ds.findField(QStringLiteral("fm"))->asString(), fm);
    ds.clearFields();
    // Once the fields are cleared a name must not be found, even though it was looked up just
    // before.
    QCOMPARE(found("FM") + ' ' + found("im"), QStringLiteral("- -"));
    // The fields are built again from the same select, with no close in between.
    ds.open();
    QCOMPARE(found("FM") + ' ' + found("im") + ' ' + found("KAT"), QStringLiteral("FM@2 IM@1 KAT@0"));
    ds.close();
    ds.addCalcField(QStringLiteral("FIO_G"), FieldType::String, 60);
    // While the dataset is closed its three fetched fields remain, so the calculated one takes the
    // next index, 3.
    QCOMPARE(found("fio_g"), QStringLiteral("FIO_G@3"));
    ds.setSelectSql(QStringLiteral("select FM, KAT, IM, SUMA from EMP where INS = 10"));
    ds.open();
    // The new select has four columns at 0 to 3, which pushes the calculated field behind them to
    // 4. Indexes held across a change of select are therefore not reliable.
    QCOMPARE(found("FM") + ' ' + found("fio_g") + ' ' + found("IM") + ' ' + found("suma"),
             QStringLiteral("FM@0 FIO_G@4 IM@2 SUMA@3"));
}

// Checks that a detail follows its master through scrolling, inserting and closing, without the
// test reopening the detail itself.
void TestDataSet::masterDetail()
{
    // The order of these declarations matters for destruction: the detail goes first, then the
    // source it points to, then the master behind that source.
    DataSet dept(m_db);
    dept.setSelectSql(QStringLiteral("select NMR, NAM from DEPT order by NMR"));
    DataSource src(&dept);
    DataSet det(m_db);
    // No test code sets MAS_NMR. The detail takes it from the NMR field of the master's current
    // row, matched by name after the MAS_ prefix.
    det.setSelectSql(QStringLiteral("select * from P_EMP(:MAS_NMR)"));
    det.setMasterSource(&src);
    dept.open();
    det.open();
    auto names = [&det] {
        QStringList out;
        for (det.first(); !det.eof(); det.next())
            out << det.value(QStringLiteral("FM")).toString();
        return out;
    };
    // Reads the expected names with a plain query, since earlier tests have added and renamed
    // employees. Both sides are sorted by the server, so no difference of collation between the
    // client and the server can get in.
    auto stored = [this](int nmr) {
        Query q(m_db, QStringLiteral("select FM from EMP where DEPT = :D order by FM"));
        q.setParam(QStringLiteral("D"), nmr);
        q.open();
        QStringList out;
        while (q.next())
            out << q.value(0).toString();
        return out;
    };
    // Guards the comparisons below, which would prove little if a department were empty and both
    // lists had no names.
    QVERIFY(stored(1).size() >= 2 && stored(2).size() >= 2);
    QCOMPARE(names(), stored(1));
    dept.next();
    QCOMPARE(names(), stored(2));
    // A new master row without children gives an empty detail.
    dept.append();
    dept.setValue(QStringLiteral("NMR"), 3);
    dept.setValue(QStringLiteral("NAM"), QStringLiteral("Склад"));
    // This dataset has no table declaration, so it needs an insert statement of its own. It may be
    // given after append, because it is used when the row is posted.
    dept.setInsertSql(QStringLiteral("insert into DEPT (NMR, NAM) values (:NMR, :NAM)"));
    dept.post();
    // Department 3 has no employees yet. The detail must be open with no rows, which differs from
    // the closed state it gets when the master closes.
    QVERIFY(det.isActive());
    QCOMPARE(det.recordCount(), 0);
    dept.first();
    QCOMPARE(names(), stored(1));
    dept.close();
    QVERIFY(!det.isActive());
}

void TestDataSet::locate_data()
{
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<bool>("ci");
    QTest::addColumn<int>("found");    // key, 0 when not found
    QTest::newRow("one field exact case") << "FM" << QVariantList{"иванов"} << false << 13;
    // Иванов in row 10 and иванов in row 13 both match when case is ignored. The search goes in
    // the order of the list, so 10 is found although the test starts from the last row.
    QTest::newRow("case-insensitive takes the first") << "FM" << QVariantList{"ИВАНОВ"} << true << 10;
    QTest::newRow("case matters by default") << "FM" << QVariantList{"ИВАНОВ"} << false << 0;
    QTest::newRow("two fields, insensitive") << "FM;IM" << QVariantList{"ИВАНОВ", "олег"} << true << 13;
    // Both values must match in the same row. Олег belongs to row 13, whose surname starts with a
    // small letter, and the Иванов of row 10 is Пётр, so nothing is found.
    QTest::newRow("two fields, no match") << "FM;IM" << QVariantList{"Иванов", "Олег"} << false << 0;
    // A null searched for matches a null in the row, unlike a comparison in SQL. Row 12 is in
    // department 2 and has no amount.
    QTest::newRow("number and null") << "DEPT;SUMA" << QVariantList{2, QVariant()} << false << 12;
    // The text is compared as a number with the decimal field, using a point and not the comma of
    // the display form.
    QTest::newRow("decimal against text") << "SUMA" << QVariantList{"5.75"} << false << 13;
}

void TestDataSet::locate()
{
    QFETCH(QString, fields);
    QFETCH(QVariantList, values);
    QFETCH(bool, ci);
    QFETCH(int, found);
    auto ds = emp();
    ds->open();
    // Starts away from the rows being looked for, so a found row proves a real move and a failed
    // search can be seen to leave the current row alone.
    ds->last();
    const int before = ds->value(QStringLiteral("INS")).toInt();
    QCOMPARE(ds->locate(fields, values, ci), found != 0);
    QCOMPARE(ds->value(QStringLiteral("INS")).toInt(), found ? found : before);
}

void TestDataSet::bookmarksAndNavigation()
{
    auto ds = emp();
    ds->open();
    QVERIFY(ds->bof());
    ds->prior();
    // Moving back from the first row is harmless: the position stays at 0 and bof stays true.
    QVERIFY(ds->bof());
    QCOMPARE(ds->recNo(), 0);
    QVERIFY(ds->locate(QStringLiteral("INS"), 11));
    const DataSet::Bookmark b = ds->bookmark();
    ds->last();
    // last sets eof by itself, whereas reaching the last row with next does not, or the usual loop
    // on eof would skip that row. Code must not take eof to mean that there is no current row.
    QVERIFY(ds->eof());
    ds->next();
    QVERIFY(ds->eof());
    ds->sortBy(QStringLiteral("FM"), {true});
    // A bookmark stands for the row and not for its position, so it still leads to 11 after the
    // sort has moved the rows.
    QVERIFY(ds->gotoBookmark(b));
    QCOMPARE(ds->value(QStringLiteral("INS")).toInt(), 11);
    ds->close();
    // Closing drops the rows, and a bookmark kept from before is answered with false and not with
    // an exception.
    QVERIFY(!ds->gotoBookmark(b));
}

// Records the hooks in the order they fire and shows that an exception from beforePost stops a
// post before the database is touched.
void TestDataSet::hooksOrder()
{
    auto ds = emp(2);
    QStringList log;
    ds->afterOpen = [&](DataSet &) { log << "afterOpen"; };
    ds->afterScroll = [&](DataSet &) { log << "afterScroll"; };
    // Runs inside append, after the new row exists and while it can be written. The defaults it
    // sets are there when append returns.
    ds->onNewRecord = [&](DataSet &d) {
        log << "onNewRecord";
        d.setValue(QStringLiteral("DEPT"), 2);   // defaults of a new row
    };
    ds->beforePost = [&](DataSet &d) {
        log << "beforePost";
        if (d.fieldByName(QStringLiteral("FM"))->isNull())
            throw DbError(QStringLiteral("Фамилия не может быть пустой"));
    };
    ds->afterPost = [&](DataSet &) { log << "afterPost"; };
    ds->open();
    ds->next();
    ds->append();
    QCOMPARE(ds->value(QStringLiteral("DEPT")).toInt(), 2);
    ds->setValue(QStringLiteral("INS"), 60);
    QVERIFY_THROWS_EXCEPTION(DbError, ds->post());   // refused before anything is written
    QCOMPARE(ds->state(), DataSet::Insert);
    ds->setValue(QStringLiteral("FM"), QStringLiteral("Новый"));
    ds->post();
    // Opening gives afterOpen and the first afterScroll, and next gives the second. Append adds
    // onNewRecord, the refused post logs beforePost alone, and the good one logs beforePost and
    // afterPost. Neither append nor post reports a scroll here.
    QCOMPARE(log, (QStringList{"afterOpen", "afterScroll", "afterScroll", "onNewRecord", "beforePost",
                               "beforePost", "afterPost"}));
    QCOMPARE(count(m_db, QStringLiteral("INS = 60 and DEPT = 2")), 1);
}

// Inside a WriteScope the posts do not commit on their own but share the transaction of the scope,
// so a failure of one undoes those before it.
void TestDataSet::writeScopeCoversPosts()
{
    auto ds = emp(2);
    ds->open();
    const int rows = ds->recordCount();
    try {
        // Declared inside the try block so that the exception destroys it before the handler runs.
        // Leaving without commit rolls back, which is what removes the first row.
        WriteScope w(m_db);
        for (int i = 0; i < 2; ++i) {
            ds->append();
            ds->setValue(QStringLiteral("INS"), 70 + i);
            ds->setValue(QStringLiteral("DEPT"), 2);
            // The first name is not set in either row. The unique constraint still counts them as
            // duplicates, because the parts that are not null are equal.
            ds->setValue(QStringLiteral("FM"), QStringLiteral("Пакет"));   // second one: duplicate
            ds->post();
        }
        w.commit();
        QFAIL("the second post must fail");
    } catch (const DbError &e) {
        QVERIFY(e.hasCode(FbCode::UniqueKeyViolation));
    }
    // The second row is still being inserted after its failed post, and that edit has to be ended
    // before the dataset is read again.
    ds->cancel();
    QCOMPARE(count(m_db, QStringLiteral("FM = 'Пакет'")), 0);   // the first post rolled back too
    // The rollback happened in the database after the first post had already succeeded in the
    // dataset. Reading again brings the cache back in line with the table.
    ds->reopen();
    QCOMPARE(ds->recordCount(), rows);
}

// Another connection (a second attachment of the same file, as another user's
// program would be) deletes the row, changes its key, or changes the column an
// optimistic update checks, between our read and our write.
void TestDataSet::lostWriteFailsAndRereads_data()
{
    // The columns are the other user's statement, whether our write is a delete, an update
    // statement of our own if not empty, whether row 80 remains, its surname then, and whether the
    // write runs inside a WriteScope.
    QTest::addColumn<QString>("otherSql");
    QTest::addColumn<bool>("remove");
    QTest::addColumn<QString>("updateSql");
    QTest::addColumn<bool>("stillThere");
    QTest::addColumn<QString>("fmAfter");
    QTest::addColumn<bool>("scoped");
    QTest::newRow("update of a deleted row") << "delete from EMP where INS = 80" << false << "" << false << ""
                                             << false;
    QTest::newRow("delete of a deleted row") << "delete from EMP where INS = 80" << true << "" << false << ""
                                             << false;
    QTest::newRow("update after the key changed") << "update EMP set INS = 81 where INS = 80" << false << ""
                                                  << false << "" << false;
    QTest::newRow("delete after the key changed") << "update EMP set INS = 81 where INS = 80" << true << ""
                                                  << false << "" << false;
    // The update looks for the surname read earlier through :OLD_FM. It asks for Свой while the
    // table already holds Чужой, so it matches no row. The row still exists and must show Чужой
    // afterwards.
    QTest::newRow("optimistic update of a changed row")
        << "update EMP set FM = 'Чужой' where INS = 80" << false
        << "update EMP set FM = :FM where INS = :OLD_INS and FM = :OLD_FM" << true << "Чужой" << false;
    QTest::newRow("update of a deleted row in a write scope") << "delete from EMP where INS = 80" << false << ""
                                                              << false << "" << true;
}

void TestDataSet::writeNeverGoesOverAnotherUsersChange_data()
{
    QTest::addColumn<QString>("kind");       // how the window reads its rows
    QTest::addColumn<QString>("otherSql");   // what another user does meanwhile
    QTest::addColumn<bool>("remove");        // the window deletes the row, else sets IM
    QTest::addColumn<QString>("said");       // empty: written
    QTest::addColumn<QString>("stored");     // what the row holds after, "FM|IM|KAT|SUMA"
    // A harmless statement for the cases where nobody else changes anything, which lets them take
    // the same path through the test.
    const QString none = QStringLiteral("select 1 from RDB$DATABASE");
    QTest::newRow("a name changed, a list through procedures")
        << "procedure" << "update EMP set FM = 'Чужой' where INS = 80" << false
        << "FM: было «Свой», стало «Чужой»" << "Чужой||01|";
    // A null is named in words in the message and the amount in its display form with a comma,
    // while the stored row read back by SQL has a point. The two empty places in the expected row
    // are the null first name and nothing between the bars.
    QTest::newRow("an amount set") << "procedure" << "update EMP set SUMA = 5.5 where INS = 80" << false
                                   << "SUMA: было пусто, стало «5,50»" << "Свой||01|5.50";
    QTest::newRow("a code changed, a list read from the table") << "table" << "update EMP set KAT = '07' where INS = 80"
                                                                 << false << "KAT: было «01», стало «07»" << "Свой||07|";
    QTest::newRow("a delete of a changed row")
        << "procedure" << "update EMP set FM = 'Чужой' where INS = 80" << true
        << "FM: было «Свой», стало «Чужой». Запись не удалена" << "Чужой||01|";
    // A list that shows a value the row does not store (a name as a book gives it, a
    // code trimmed) is compared as it reads: nothing changed, the change is written.
    QTest::newRow("shown values, nothing changed") << "shown" << none << false << "" << "Свой|Мой|01|";
    // The old value in the message is the text the list displayed, although the table held null.
    // The message speaks of what the user saw.
    QTest::newRow("a shown value changed") << "shown" << "update EMP set IM = 'Анна' where INS = 80" << false
                                           << "IM: было «Из справочника», стало «Анна»" << "Свой|Анна|01|";
    QTest::newRow("shown values, a delete of an unchanged row") << "shown" << none << true << "" << "";
}

// Another user (a second attachment) changes the row between the window's read and
// its write: the write is refused naming the change, nothing of it is written, the
// window's row shows what the database holds; an unchanged row is written whatever
// the list shows in place of stored values.
void TestDataSet::writeNeverGoesOverAnotherUsersChange()
{
    QFETCH(QString, kind);
    QFETCH(QString, otherSql);
    QFETCH(bool, remove);
    QFETCH(QString, said);
    QFETCH(QString, stored);
    // A failed earlier case can leave row 80 behind, and the insert below would then break the
    // primary key.
    m_db.execute(QStringLiteral("delete from EMP where INS = 80"));
    m_db.execute(QStringLiteral("insert into EMP (INS, DEPT, FM, KAT) values (80, 2, 'Свой', '01')"));
    DataSet ds(m_db);
    // The same expression serves the list and the single-row statement, differing in the condition
    // put for %1. Were the row read again in another way, the substitute text would be compared
    // with a stored null and an unchanged row would be refused.
    const QString shown = QStringLiteral("select INS, DEPT, FM, coalesce(IM, 'Из справочника') as IM, trim(KAT) as KAT, "
                                         "SUMA from EMP where %1");
    if (kind == QLatin1String("procedure")) {
        ds.setSelectSql(QStringLiteral("select * from EMP_SEL(2)"));
        ds.setRefreshSql(QStringLiteral("select INS_ as INS, DEPT, FM, IM, KAT, SUMA, DEPT_NAM from EMP_REF(:INS)"));
    } else if (kind == QLatin1String("table")) {
        // Here no refresh statement is given, so the check for changes has to work from the table
        // declaration and the select.
        ds.setSelectSql(QStringLiteral("select * from EMP where DEPT = 2"));
    } else {
        ds.setSelectSql(shown.arg(QStringLiteral("DEPT = 2")));
        ds.setRefreshSql(shown.arg(QStringLiteral("INS = :INS")));
    }
    ds.setTable({"EMP", {"INS"}, {"DEPT", "FM", "IM", "KAT", "SUMA"}});
    ds.open();
    QVERIFY(ds.locate(QStringLiteral("INS"), 80));
    {
        // The inner block ends the second attachment before the dataset writes, so its change is
        // already committed and holds no lock that our write could run into.
        Database other;
        other.attach(m_db.databaseName());
        other.execute(otherSql);
    }
    // The counter belongs to the class and not to one dataset, so it is compared with its value
    // from just before the write.
    const quint64 refusals = DataSet::changedMeanwhileCount();
    QString error;
    try {
        if (remove) {
            ds.remove();
        } else {
            ds.edit();
            ds.setValue(QStringLiteral("IM"), QStringLiteral("Мой"));
            ds.post();
        }
    } catch (const DbError &e) {
        QVERIFY(e.isChangedMeanwhile());
        error = e.text();
    }
    QVERIFY(!m_db.writeTransaction().isActive());
    // The nullable columns are wrapped in coalesce because joining text with a null gives null in
    // SQL, which would wipe out the whole line. When no row is expected the select is skipped and
    // the count below checks its absence.
    const QString row = stored.isEmpty() ? QString()
        : m_db.selectValue(QStringLiteral("select FM || '|' || coalesce(IM, '') || '|' || trim(KAT) || '|' || "
                                          "coalesce(SUMA, '') from EMP where INS = 80"))
              .toString();
    QCOMPARE(row, stored);
    QCOMPARE(count(m_db, QStringLiteral("INS = 80")), stored.isEmpty() ? 0 : 1);
    if (said.isEmpty()) {
        QCOMPARE(error, QString());
        QCOMPARE(DataSet::changedMeanwhileCount(), refusals);
        return;
    }
    QVERIFY2(error.startsWith(QStringLiteral("Запись изменена другим пользователем после того, как окно ее прочитало: ")),
             qPrintable(error));
    QVERIFY2(error.contains(said), qPrintable(error));
    QCOMPARE(DataSet::changedMeanwhileCount(), refusals + 1);
    // The window shows the row as stored, browsing; its next change is written.
    QCOMPARE(ds.state(), DataSet::Browse);
    QVERIFY(ds.locate(QStringLiteral("INS"), 80));
    // Builds the expected pair from the stored line. For the "shown" list a null first name is
    // read as the substitute text, so an empty second part is replaced by it.
    QCOMPARE(ds.value(QStringLiteral("FM")).toString() + QLatin1Char('|') + ds.value(QStringLiteral("IM")).toString(),
             stored.section(QLatin1Char('|'), 0, 0) + QLatin1Char('|')
                 + (kind == QLatin1String("shown") && stored.section(QLatin1Char('|'), 1, 1).isEmpty()
                        ? QStringLiteral("Из справочника")
                        : stored.section(QLatin1Char('|'), 1, 1)));
    // A refused write must leave the newly read values as the basis for the next comparison. If
    // the old ones were kept, this second edit would be refused as well, although nobody has
    // changed the row since.
    ds.edit();
    ds.setValue(QStringLiteral("FM"), QStringLiteral("Снова свой"));
    ds.post();
    QCOMPARE(m_db.selectValue(QStringLiteral("select FM from EMP where INS = 80")).toString(), QStringLiteral("Снова свой"));
}

void TestDataSet::closedDataSetRefuses_data()
{
    QTest::addColumn<int>("op");
    // The number is an index into the array of commands in closedDataSetRefuses, so the two lists
    // must keep the same order.
    QTest::newRow("insert") << 0;
    QTest::newRow("append") << 1;
    QTest::newRow("edit") << 2;
    QTest::newRow("post") << 3;
    QTest::newRow("remove") << 4;
    QTest::newRow("locate") << 5;
}

// A dataset whose rows could not be read (its session gone) is closed: every command
// on it refuses in the user's words, none touches rows it does not have.
void TestDataSet::closedDataSetRefuses()
{
    QFETCH(int, op);
    auto ds = emp(2);
    ds->open();
    ds->close();
    const std::function<void()> ops[] = {
        [&] { ds->insert(); },
        [&] { ds->append(); },
        [&] { ds->edit(); },
        [&] { ds->post(); },
        [&] { ds->remove(); },
        [&] { ds->locate(QStringLiteral("INS"), 10); },
    };
    try {
        ops[op]();
        QFAIL("a closed dataset must refuse");
    } catch (const DbError &e) {
        // The six commands give one and the same message, so a user sees the same words whichever
        // was tried.
        QCOMPARE(e.text(), DataSet::notOpenText());
    }
    QCOMPARE(ds->state(), DataSet::Inactive);
}

// An attachment ended on the server's side (here by another attachment): the next call
// fails as a lost session, the handler runs once, later calls fail the same way, and
// a new attach starts afresh.
void TestDataSet::endedSessionNoted()
{
    // A connection of its own is used because it is about to be ended. Losing m_db would bring
    // down the tests that follow.
    Database mine;
    mine.attach(m_db.databaseName());
    int told = 0;
    mine.setConnectionLostHandler([&told] { ++told; });
    // The identifier of this attachment on the server, needed to pick its row in the monitoring
    // table.
    const QVariant own = mine.selectValue(QStringLiteral("select CURRENT_CONNECTION from RDB$DATABASE"));
    mine.readTransaction().commit();
    QVERIFY(!mine.connectionLost());
    // In Firebird, deleting a row of MON$ATTACHMENTS makes the server end that attachment. The
    // client side is not told and finds out at its next call.
    m_db.execute(QStringLiteral("delete from MON$ATTACHMENTS where MON$ATTACHMENT_ID = :ID"), {{"ID", own}});
    // The second call shows that the error is repeated for the caller while the handler is not,
    // since told stays at 1.
    for (int call = 0; call < 2; ++call) {
        try {
            mine.selectValue(QStringLiteral("select count(*) from EMP"));
            QFAIL("an ended session must fail");
        } catch (const DbError &e) {
            QVERIFY2(e.isConnectionLost(), qPrintable(e.text()));
        }
    }
    QVERIFY(mine.connectionLost());
    QCOMPARE(told, 1);
    // The same object is attached again without being detached first. This clears the mark of the
    // lost session, and the select after it shows that the connection works.
    mine.attach(m_db.databaseName());
    QVERIFY(!mine.connectionLost());
    QCOMPARE(mine.selectValue(QStringLiteral("select count(*) from RDB$DATABASE")).toInt(), 1);
}

void TestDataSet::lostWriteFailsAndRereads()
{
    QFETCH(QString, otherSql);
    QFETCH(bool, remove);
    QFETCH(QString, updateSql);
    QFETCH(bool, stillThere);
    QFETCH(QString, fmAfter);
    QFETCH(bool, scoped);
    // Clears the keys that an earlier case may have left: 80 itself, 81 from a changed key and 83
    // from the write scope.
    m_db.execute(QStringLiteral("delete from EMP where INS in (80, 81, 83)"));
    m_db.execute(QStringLiteral("insert into EMP (INS, DEPT, FM) values (80, 2, 'Свой')"));
    auto ds = emp(2);
    if (!updateSql.isEmpty())
        ds->setUpdateSql(updateSql);
    ds->open();
    const int rows = ds->recordCount();
    QVERIFY(ds->locate(QStringLiteral("INS"), 80));
    {
        Database other;
        other.attach(m_db.databaseName());
        other.execute(otherSql);
    }
    // Attached after open and locate, so that it counts just the removals caused by the failed
    // write.
    QSignalSpy removed(ds.get(), &DataSet::rowsRemoved);
    try {
        // Held inside the try block for the sake of the failing path: unwinding destroys it before
        // the handler is reached, so the transaction is already rolled back when the checks run.
        std::unique_ptr<WriteScope> scope;
        if (scoped) {
            scope = std::make_unique<WriteScope>(m_db);
            // An unrelated row written in the same scope. It must disappear together with the lost
            // write, which the count of INS = 83 confirms.
            m_db.execute(QStringLiteral("insert into EMP (INS, DEPT, FM) values (83, 1, 'В пакете')"));
        }
        if (remove) {
            ds->remove();
        } else {
            ds->edit();
            ds->setValue(QStringLiteral("FM"), QStringLiteral("Мой"));
            ds->post();
        }
        if (scope)
            scope->commit();
        QFAIL("a write that finds no row must fail");
    } catch (const DbError &e) {
        QCOMPARE(e.text(), DataSet::rowLostText());
    }
    QVERIFY(!m_db.writeTransaction().isActive());
    // Covers both ways of writing too much: our surname going into the row after all, and the
    // other row of the scope surviving.
    QCOMPARE(count(m_db, QStringLiteral("FM = 'Мой' or INS = 83")), 0);
    // A lost write ends the edit, unlike a constraint violation, which leaves the dataset in Edit.
    // There is no longer a row to which the typed values could be posted.
    QCOMPARE(ds->state(), DataSet::Browse);
    // The cache shows what the database holds: the changed row read again, a row
    // gone from under its key removed.
    QCOMPARE(ds->locate(QStringLiteral("INS"), 80), stillThere);
    // When the row is gone from under its key it also leaves the cache, which shrinks by one and
    // sends a single rowsRemoved. A key changed to 81 counts as gone too: the new key is not
    // looked for.
    QCOMPARE(ds->recordCount(), stillThere ? rows : rows - 1);
    QCOMPARE(removed.count(), stillThere ? 0 : 1);
    if (stillThere)
        QCOMPARE(ds->value(QStringLiteral("FM")).toString(), fmAfter);
    ds->close();
    m_db.execute(QStringLiteral("delete from EMP where INS in (80, 81)"));
}

// A procedure call reports no count of changed rows (the server gives 0 whether its
// update found the row or not): it is not taken for a lost write.
void TestDataSet::procedureUpdateKeepsWorking()
{
    m_db.executeScript(QStringLiteral(
        "set term ^ ;\n"
        "create procedure EMP_UPD (INS integer, FM varchar(25)) as\n"
        "begin update EMP set FM = :FM where INS = :INS; end^\n"
        "set term ; ^\n"));
    m_db.execute(QStringLiteral("insert into EMP (INS, DEPT, FM) values (82, 2, 'Процедура')"));
    // Runs the call once by itself to show that the statement is not classed as an update or
    // delete, the property that keeps a zero count from being read as a lost row. The surname is
    // the same as stored, so the row does not change.
    Query probe(m_db, QStringLiteral("execute procedure EMP_UPD(:INS, :FM)"));
    probe.setParam(QStringLiteral("INS"), 82);
    probe.setParam(QStringLiteral("FM"), QStringLiteral("Процедура"));
    probe.execute();
    QVERIFY(!probe.isUpdateOrDelete());
    auto ds = emp(2);
    // A custom update statement takes its parameters from the fields by name, so :INS and :FM need
    // no further setting.
    ds->setUpdateSql(QStringLiteral("execute procedure EMP_UPD(:INS, :FM)"));
    ds->open();
    QVERIFY(ds->locate(QStringLiteral("INS"), 82));
    ds->edit();
    ds->setValue(QStringLiteral("FM"), QStringLiteral("Через процедуру"));
    ds->post();
    QCOMPARE(count(m_db, QStringLiteral("INS = 82 and FM = 'Через процедуру'")), 1);
    // The surname is read back after the post and agrees with what the procedure stored.
    QCOMPARE(ds->value(QStringLiteral("FM")).toString(), QStringLiteral("Через процедуру"));
    m_db.execute(QStringLiteral("delete from EMP where INS = 82"));
}

void TestDataSet::tableDeclarationChecked_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QString>("table");
    QTest::addColumn<bool>("atOpen");
    QTest::addColumn<QString>("error");
    // The repeated entry is spelled in small letters and is still taken as the same column. The
    // message uses the spelling of the first one.
    QTest::newRow("column named twice") << QStringList{"INS"} << QStringList{"FM", "IM", "fm"} << "EMP" << false
                                        << "Столбец FM объявлен дважды в таблице EMP";
    QTest::newRow("key among the columns") << QStringList{"INS"} << QStringList{"INS", "FM"} << "EMP" << false
                                           << "Столбец INS объявлен дважды в таблице EMP";
    QTest::newRow("no written column") << QStringList{"INS"} << QStringList{} << "EMP" << false
                                       << "У таблицы EMP не объявлены записываемые столбцы";
    // The errors with atOpen set need the fields of the select or the columns of the table, which
    // are known at open. The ones before need just the declaration and are refused by setTable.
    QTest::newRow("column the select lacks") << QStringList{"INS"} << QStringList{"FM", "TEL"} << "EMP" << true
                                             << "Столбец TEL таблицы EMP не найден среди полей набора данных qEMP";
    // DEPT_NAM is a field of the select, so it passes the first check and fails the second,
    // against the columns of EMP itself.
    QTest::newRow("column the table lacks") << QStringList{"INS"} << QStringList{"FM", "DEPT_NAM"} << "EMP"
                                            << true << "Столбец DEPT_NAM не найден в таблице EMP";
    QTest::newRow("misspelt key") << QStringList{"INZ"} << QStringList{"FM"} << "EMP" << true
                                  << "Столбец INZ таблицы EMP не найден среди полей набора данных qEMP";
    QTest::newRow("unknown table") << QStringList{"INS"} << QStringList{"FM"} << "EMPS" << true
                                   << "Таблица EMPS не найдена";
}

// A wrong entry of a table declaration is named before any row is written.
void TestDataSet::tableDeclarationChecked()
{
    QFETCH(QStringList, keys);
    QFETCH(QStringList, columns);
    QFETCH(QString, table);
    QFETCH(bool, atOpen);
    QFETCH(QString, error);
    auto ds = emp(1);
    // The dataset's name is part of some messages and tells the reader which declaration to
    // correct.
    ds->setObjectName(QStringLiteral("qEMP"));
    try {
        // Replaces the correct declaration made by emp, leaving its statements in place.
        ds->setTable({table, keys, columns});
        QVERIFY2(atOpen, "the declaration must be refused at once");
        ds->open();
        QFAIL("the open must be refused");
    } catch (const DbError &e) {
        QCOMPARE(e.text(), error);
    }
    // A refused open leaves the dataset closed, not half open with rows that could be edited.
    QVERIFY(!ds->isActive());
}

void TestDataSet::keyOfARowNotChanged()
{
    auto ds = emp(1);
    ds->open();
    QVERIFY(ds->locate(QStringLiteral("INS"), 11));
    ds->edit();
    // The key field accepts a new value during an edit. The refusal comes at post, because an
    // update finds its row by the key.
    ds->setValue(QStringLiteral("INS"), 99);
    ds->setValue(QStringLiteral("FM"), QStringLiteral("Новая"));
    try {
        ds->post();
        QFAIL("a changed key must be refused");
    } catch (const DbError &e) {
        QCOMPARE(e.text(), QStringLiteral("Поле INS (ключ записи) не изменяется"));
    }
    // As with other refused posts, the edit goes on until the user corrects it or cancels.
    QCOMPARE(ds->state(), DataSet::Edit);
    ds->cancel();
    QCOMPARE(count(m_db, QStringLiteral("INS = 99 or FM = 'Новая'")), 0);
    QCOMPARE(count(m_db, QStringLiteral("INS = 11 and FM = 'Петрова'")), 1);
}

void TestDataSet::tooLongTextRefused_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("error");
    // The limit counts characters and not bytes: 25 Cyrillic letters fit, though they take 50
    // bytes in UTF-8.
    QTest::newRow("varchar fits") << "FM" << QString(25, QChar(0x0416)) << "";
    QTest::newRow("varchar one over") << "FM" << QString(26, QChar(0x0416))
                                      << "Значение поля FM длиннее 25 символов";
    // Blanks past the width do not make a value too long. They are not cut either, since the test
    // expects to read back all 28 characters.
    QTest::newRow("trailing blanks beyond the width") << "FM" << QString(25, QLatin1Char('x')) + "   " << "";
    QTest::newRow("char one over") << "KAT" << "12345" << "Значение поля KAT длиннее 4 символов";
    QTest::newRow("number given to a text") << "KAT" << "123456" << "Значение поля KAT длиннее 4 символов";
}

void TestDataSet::tooLongTextRefused()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, error);
    auto ds = emp(1);
    ds->open();
    QVERIFY(ds->locate(QStringLiteral("INS"), 10));
    // The limits come from the columns of the select, 25 for FM and 4 for KAT, and are not set
    // anywhere in the test.
    QCOMPARE(ds->fieldByName(field)->size(), field == QLatin1String("FM") ? 25 : 4);
    const QVariant before = ds->value(field);
    ds->edit();
    // The data column holds text, so the one case that passes a number is picked by its name.
    // Renaming that row without changing this line would turn it into another text case.
    const QVariant given = QTest::currentDataTag() == QByteArray("number given to a text")
        ? QVariant::fromValue(Decimal(123456, 0)) : QVariant(value);
    try {
        // A value that is too long is refused as it is set, not at post, so the mistake is
        // reported while its field is being filled.
        ds->setValue(field, given);
        QVERIFY2(error.isEmpty(), "the value must be refused");
        QCOMPARE(ds->value(field).toString(), value);
    } catch (const DbError &e) {
        QCOMPARE(e.text(), error);
        QCOMPARE(ds->value(field), before);   // nothing cut, nothing stored
    }
    ds->cancel();
    // A display width set by hand never exceeds the column.
    ds->close();
    ds->setFieldSize(QStringLiteral("FM"), 40);
    ds->open();
    QCOMPARE(ds->fieldByName(QStringLiteral("FM"))->size(), 25);
}

void TestDataSet::memTableSort_data()
{
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QList<bool>>("desc");
    QTest::addColumn<QList<int>>("order");
    // Amounts are ordered as numbers, so 9.75 of row 3 comes before 10.5 of row 1, where text
    // would put them the other way round. A null goes first in ascending order, which puts row 4
    // before row 2.
    QTest::newRow("text, then amount") << "NAM;AMT" << QList<bool>{} << QList<int>{5, 3, 1, 4, 2};
    // Descending order turns the nulls round as well, so row 4 now follows row 2.
    QTest::newRow("text, amount descending") << "NAM;AMT" << QList<bool>{false, true} << QList<int>{5, 1, 3, 2, 4};
    QTest::newRow("date descending, text") << "DT;NAM" << QList<bool>{true} << QList<int>{4, 1, 3, 2, 5};   // ties keep their order
}

void TestDataSet::memTableSort()
{
    QFETCH(QString, fields);
    QFETCH(QList<bool>, desc);
    QFETCH(QList<int>, order);
    // Built and filled without any database: the fields are declared by hand, and a post has just
    // the table's own rows to add to.
    MemTable t;
    t.addField(QStringLiteral("ID"), FieldType::Integer);
    t.addField(QStringLiteral("NAM"), FieldType::String, 10);
    t.addField(QStringLiteral("AMT"), FieldType::Decimal, 2);
    t.addField(QStringLiteral("DT"), FieldType::Date);
    t.open();
    const struct { int id; const char *nam; const char *amt; QDate dt; } rows[] = {
        {1, "б", "10.5", QDate(2019, 1, 1)}, {2, "в", "1", QDate(2018, 1, 1)},
        {3, "б", "9.75", QDate(2019, 1, 1)}, {4, "в", nullptr, QDate(2020, 1, 1)},
        {5, "а", "2", QDate()}};
    for (const auto &r : rows) {
        t.append();
        t.setValue(QStringLiteral("ID"), r.id);
        t.setValue(QStringLiteral("NAM"), QString::fromUtf8(r.nam));
        // The amount is given as text and converted by the decimal field. A missing one is passed
        // as an empty QVariant, meaning null, and not as an empty text.
        t.setValue(QStringLiteral("AMT"), r.amt ? QVariant(QString::fromLatin1(r.amt)) : QVariant());
        t.setValue(QStringLiteral("DT"), r.dt.isValid() ? QVariant(r.dt) : QVariant());
        t.post();
    }
    // The list of directions may be shorter than the list of fields, and the fields left over are
    // sorted ascending. The third case gives one flag for two fields.
    t.sortBy(fields, desc);
    QList<int> got;
    for (t.first(); !t.eof(); t.next())
        got << t.value(QStringLiteral("ID")).toInt();
    QCOMPARE(got, order);
}

void TestDataSet::modelFollowsDataSet()
{
    auto ds = emp(1);
    DataSource src(ds.get());
    DataSetModel model(&src);
    // A column may name a field the dataset does not have. Its cells then return an invalid value
    // instead of raising an error, as the check on column 2 shows.
    model.setColumns({{QStringLiteral("FM"), QStringLiteral("Фамилия")},
                      {QStringLiteral("SUMA"), QStringLiteral("Сумма"), Qt::AlignRight},
                      {QStringLiteral("MISSING"), QStringLiteral("?")}});
    QCOMPARE(model.rowCount(), 0);
    ds->open();
    QCOMPARE(model.rowCount(), ds->recordCount());
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Сумма"));
    QCOMPARE(model.data(model.index(0, 1)).toString(), QStringLiteral("100,10"));
    QVERIFY(!model.data(model.index(0, 2)).isValid());
    // The spies are attached after open, so the signals sent while the model first filled are not
    // counted.
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    ds->append();
    ds->setValue(QStringLiteral("INS"), 80);
    ds->setValue(QStringLiteral("DEPT"), 1);
    ds->setValue(QStringLiteral("FM"), QStringLiteral("Модель"));
    ds->post();
    QCOMPARE(inserted.size(), 1);
    QCOMPARE(model.data(model.index(model.rowCount() - 1, 0)).toString(), QStringLiteral("Модель"));
    // Choosing a row in the model moves the dataset as well, so the two share one current row.
    model.setCurrentRow(0);
    QCOMPARE(ds->recNo(), 0);
    // Controls disabled: no per-row signals, one reset at the end.
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    // The append and post above may have reported changes, and the count below has to start from
    // nothing.
    changed.clear();
    ds->disableControls();
    ds->edit();
    // This commits 77 as the KAT of row 10, so later tests must not expect the seeded 01 there.
    ds->setValue(QStringLiteral("KAT"), QStringLiteral("77"));
    ds->post();
    QCOMPARE(changed.size(), 0);
    ds->enableControls();
    // Changes made while the controls were disabled are reported together as one reset when they
    // are enabled again.
    QCOMPARE(reset.size(), 1);
}

// Every column type through a dataset that keeps the fetched messages: each value,
// read in any order after every row was fetched (and the client's buffer reused),
// is what the statement itself reads; nulls stay null, not zero or empty.
void TestDataSet::valuesDecodedWhenRead_data()
{
    QTest::addColumn<QString>("where");
    QTest::newRow("values") << QStringLiteral("ID > 0");
    QTest::newRow("nulls") << QStringLiteral("ID < 0");
    QTest::newRow("both, many blocks") << QStringLiteral("1 = 1");
}

void TestDataSet::valuesDecodedWhenRead()
{
    QFETCH(QString, where);
    // The test runs once for each data row, but the table may be created just once, so the flag is
    // static and outlives the calls.
    static bool made = false;
    if (!made) {
        // Each turn of the loop inserts two rows. For i = 2 row 2 gets -2, 9000000000002, 200.05,
        // -2.125, true and 'Ёлка 2' among its values, and row -2 leaves everything but the key
        // null. In descending order the filled rows come first, then the empty ones.
        m_db.executeScript(QStringLiteral(R"SQL(
create table ALLT (ID integer not null primary key, SM smallint, BI bigint, N2 numeric(18,2),
  N3 numeric(9,3), N1 numeric(4,1), DB double precision, FL float, DT date, TM time, TS timestamp,
  BO boolean, CH char(5), VC varchar(30), OC char(4) character set octets, MT blob sub_type 1,
  BB blob sub_type 0);
set term ^ ;
execute block as declare i integer = 1; begin
  while (i <= 3000) do begin
    insert into ALLT values (:i, -:i, 9000000000000 + :i, :i * 100 + 0.05, -:i - 0.125, 12.5,
      :i / 3.0e0, 0.5, dateadd(:i day to date '1899-12-30'), time '23:59:59.999',
      timestamp '2019-03-31 02:30:00.123', mod(:i, 2) = 0, 'аб', 'Ёлка ' || :i, x'00FF0A20',
      'текст ' || :i, x'0001');
    insert into ALLT (ID) values (-:i);
    i = i + 1;
  end
end^
set term ; ^
)SQL"));
        made = true;
    }
    const QString sql = QStringLiteral("select * from ALLT where %1 order by ID desc").arg(where);
    DataSet ds(m_db);
    ds.setSelectSql(sql);
    ds.open();
    Query q(m_db, sql);
    q.open();
    // The expected rows are copied out one at a time as the statement reads them, so they do not
    // depend on the way the dataset keeps its own.
    std::vector<std::vector<QVariant>> want;
    while (q.next()) {
        std::vector<QVariant> row(size_t(q.columnCount()));
        q.readRow(row.data());
        want.push_back(std::move(row));
    }
    QCOMPARE(ds.recordCount(), int(want.size()));
    QVERIFY(ds.recordCount() > 0);
    // Last row first, columns backwards, then through the fields while walking.
    for (int r = ds.recordCount() - 1; r >= 0; --r)
        for (int c = ds.fieldCount() - 1; c >= 0; --c) {
            // The type and validity are compared besides the value, because QVariant can find
            // numbers of different types equal, and a null must not pass for a zero or an empty
            // text.
            const QVariant got = ds.valueAt(r, c), &w = want[size_t(r)][size_t(c)];
            QVERIFY2(got == w && got.metaType() == w.metaType() && got.isValid() == w.isValid(),
                     qPrintable(QStringLiteral("row %1 %2: %3 against %4").arg(r).arg(ds.field(c)->name(),
                                got.toString(), w.toString())));
        }
    // Reads the same cells again through the fields of the current row, a different way in from
    // valueAt, which takes a row number and leaves the current row where it is.
    int r = 0;
    for (ds.first(); !ds.eof(); ds.next(), ++r)
        for (int c = 0; c < ds.fieldCount(); ++c)
            QCOMPARE(ds.field(c)->value(), want[size_t(r)][size_t(c)]);
}

// Calculated fields of a list are calculated for a row when one of them is first read
// (a grid shows a few rows of thousands), once, and from that row's own values.
void TestDataSet::calcFieldsCalculatedWhenRead()
{
    auto ds = emp();
    ds->addCalcField(QStringLiteral("FIO_G"), FieldType::String, 60);
    // Holds the key of the row at each calculation, so the test can tell which rows were
    // calculated, how often and in what order.
    QList<int> calculated;
    ds->onCalcFields = [&calculated](DataSet &d) {
        calculated << d.value(QStringLiteral("INS")).toInt();
        d.setValue(QStringLiteral("FIO_G"), d.value(QStringLiteral("FM")).toString() + QLatin1Char('/')
                                                 + d.value(QStringLiteral("KAT")).toString());
    };
    ds->open();
    QVERIFY(ds->recordCount() >= 4);
    const int fio = ds->fieldByName(QStringLiteral("FIO_G"))->index();
    // The current row is still the first, yet the handler has to read the fields of row 2. Were it
    // given the current row, the text would come from row 10.
    QCOMPARE(ds->valueAt(2, fio).toString(), QStringLiteral("Сидоров/01"));
    QCOMPARE(ds->displayTextAt(1, fio), QStringLiteral("Петрова/02"));
    QCOMPARE(ds->valueAt(2, fio).toString(), QStringLiteral("Сидоров/01"));
    // Row 2 was read twice and calculated once. Row 0 has not been asked for and is missing.
    QCOMPARE(calculated, (QList<int>{12, 11}));
    // The current row (the first) read through its field.
    const QString kat = ds->valueAt(0, ds->fieldByName(QStringLiteral("KAT"))->index()).toString();
    // The code of row 10 is read from the dataset beforehand, because an earlier test has changed
    // it.
    QCOMPARE(ds->value(QStringLiteral("FIO_G")).toString(), QStringLiteral("Иванов/") + kat);
    QCOMPARE(calculated, (QList<int>{12, 11, 10}));
    // Sorting on a calculated field calculates what it compares.
    ds->sortBy(QStringLiteral("FIO_G"), {true});
    // The sort needs the value of each row and calculates the ones still missing. The three
    // already known are not calculated again, or the list would be longer than the number of rows.
    QCOMPARE(calculated.size(), ds->recordCount());
    QStringList order;
    for (ds->first(); !ds->eof(); ds->next())
        order << ds->value(QStringLiteral("FIO_G")).toString();
    QStringList sorted = order;
    std::sort(sorted.begin(), sorted.end(), std::greater<QString>());
    QCOMPARE(order, sorted);
    // Recalculation: again when read.
    calculated.clear();
    // Only marks the calculated values as stale. The single entry afterwards comes from the one
    // row that is then read.
    ds->recalcAll();
    QCOMPARE(ds->valueAt(0, fio).toString(), order.first());
    QCOMPARE(calculated.size(), 1);
}

// Rows none of whose values were read yet: edited, posted, refreshed, deleted and
// located, each keeps or gets the values the database holds.
void TestDataSet::undecodedRowsEditedAndRefreshed()
{
    m_db.execute(QStringLiteral("insert into EMP (INS, DEPT, FM, IM, KAT, SUMA) values (160, 2, 'Нетронутый', "
                                 "'Яков', '05', 60.60)"));
    m_db.execute(QStringLiteral("insert into EMP (INS, DEPT, FM, IM, KAT, SUMA) values (161, 2, 'Соседний', "
                                 "null, null, null)"));
    // Opened after both inserts. Row 161 has nulls next to the filled row 160, so values mixed up
    // between neighbours would show.
    auto ds = emp(2);
    ds->addCalcField(QStringLiteral("FIO_G"), FieldType::String, 60);
    ds->onCalcFields = [](DataSet &d) {
        d.setValue(QStringLiteral("FIO_G"), d.value(QStringLiteral("FM")).toString() + QLatin1Char(' ')
                                                 + d.value(QStringLiteral("IM")).toString());
    };
    ds->open();
    // Located by key without reading any field of the current row first.
    QVERIFY(ds->locate(QStringLiteral("INS"), 160));
    ds->edit();
    // The edit is the first use of this row's values, so the old value has to be decoded from the
    // row as fetched and not from anything read earlier.
    QCOMPARE(ds->fieldByName(QStringLiteral("SUMA"))->oldValue().value<Decimal>().toString(), QStringLiteral("60.60"));
    QCOMPARE(ds->value(QStringLiteral("KAT")).toString(), QStringLiteral("05"));
    ds->setValue(QStringLiteral("IM"), QStringLiteral("Ян"));
    ds->post();
    QCOMPARE(ds->value(QStringLiteral("FIO_G")).toString(), QStringLiteral("Нетронутый Ян"));
    QCOMPARE(ds->value(QStringLiteral("DEPT_NAM")).toString(), QStringLiteral("Цех"));
    // KAT and SUMA were not changed by the edit and must come through the update unharmed.
    QCOMPARE(count(m_db, QStringLiteral("INS = 160 and IM = 'Ян' and KAT = '05' and SUMA = 60.60")), 1);
    // Changed by someone else, read again through the refresh statement.
    m_db.execute(QStringLiteral("update EMP set FM = 'Соседов', SUMA = 7.5 where INS = 161"));
    QVERIFY(ds->locate(QStringLiteral("INS"), 161));
    // Reads the current row again through the refresh statement, and the calculated field follows
    // the new surname. The blank at the end of its expected text stands before a null first name,
    // which turns into an empty text.
    ds->refresh();
    QCOMPARE(ds->value(QStringLiteral("FM")).toString(), QStringLiteral("Соседов"));
    QCOMPARE(ds->value(QStringLiteral("FIO_G")).toString(), QStringLiteral("Соседов "));
    QVERIFY(ds->fieldByName(QStringLiteral("IM"))->isNull());
    QCOMPARE(ds->fieldByName(QStringLiteral("SUMA"))->asDecimal().toString(), QStringLiteral("7.50"));
    // Deleted unread; the rows around it keep their own values.
    ds->remove();
    QCOMPARE(count(m_db, QStringLiteral("INS = 161")), 0);
    QVERIFY(!ds->locate(QStringLiteral("INS"), 161));
    QVERIFY(ds->locate(QStringLiteral("INS"), 160));
    QCOMPARE(ds->value(QStringLiteral("IM")).toString(), QStringLiteral("Ян"));
    m_db.execute(QStringLiteral("delete from EMP where INS = 160"));
}

// Every row's calculated values read first (as a list fitting its columns reads them),
// then rows edited, posted, refreshed, deleted and calculated again: each row keeps its
// own stored and calculated values, and its neighbours theirs.
void TestDataSet::calculatedRowsEditedAndRefreshed()
{
    // A department of its own gives a list of exactly three rows, whatever the earlier tests have
    // left in the others.
    m_db.execute(QStringLiteral("insert into DEPT (NMR, NAM) values (8, 'Гараж')"));
    m_db.execute(QStringLiteral("insert into EMP (INS, DEPT, FM, IM, KAT, SUMA) values (170, 8, 'Первый', "
                                 "'Иван', '07', 70.70)"));
    m_db.execute(QStringLiteral("insert into EMP (INS, DEPT, FM, IM, KAT, SUMA) values (171, 8, 'Второй', "
                                 "'Пётр', '08', 71.71)"));
    m_db.execute(QStringLiteral("insert into EMP (INS, DEPT, FM, IM, KAT, SUMA) values (172, 8, 'Третий', "
                                 "null, '09', null)"));
    auto ds = emp(8);
    ds->addCalcField(QStringLiteral("FIO_G"), FieldType::String, 60);
    ds->addCalcField(QStringLiteral("SUM_G"), FieldType::String, 20);
    ds->onCalcFields = [](DataSet &d) {
        d.setValue(QStringLiteral("FIO_G"), d.value(QStringLiteral("FM")).toString() + QLatin1Char(' ')
                                                 + d.value(QStringLiteral("IM")).toString());
        d.setValue(QStringLiteral("SUM_G"), d.value(QStringLiteral("KAT")).toString() + QLatin1Char(':')
                                                 + d.fieldByName(QStringLiteral("SUMA"))->displayText());
    };
    ds->open();
    QCOMPARE(ds->recordCount(), 3);
    const int fio = ds->fieldByName(QStringLiteral("FIO_G"))->index();
    const int sum = ds->fieldByName(QStringLiteral("SUM_G"))->index();
    const int ins = ds->fieldByName(QStringLiteral("INS"))->index();
    // Describes each row by its stored key, the display text of one calculated field and the value
    // of the other. Calling it before and after a change reads the whole list, so a change that
    // spills into a neighbour is seen.
    const auto rows = [&] {
        QStringList all;
        for (int r = 0; r < ds->recordCount(); ++r)
            all << ds->valueAt(r, ins).toString() + QLatin1Char('|') + ds->displayTextAt(r, fio) + QLatin1Char('|')
                       + ds->valueAt(r, sum).toString();
        return all;
    };
    // The null amount of row 172 has an empty display text, which leaves "09:" with nothing after
    // the colon.
    QCOMPARE(rows(), (QStringList{QStringLiteral("170|Первый Иван|07:70,70"), QStringLiteral("171|Второй Пётр|08:71,71"),
                                  QStringLiteral("172|Третий |09:")}));
    // Edited after its calculated values were read: the stored values and the new
    // calculation both in the row, the neighbours as they were.
    QVERIFY(ds->locate(QStringLiteral("INS"), 171));
    ds->edit();
    // Beginning an edit keeps the values calculated earlier and the stored ones next to them,
    // until a field is set.
    QCOMPARE(ds->value(QStringLiteral("FIO_G")).toString(), QStringLiteral("Второй Пётр"));
    QCOMPARE(ds->value(QStringLiteral("KAT")).toString(), QStringLiteral("08"));
    ds->setValue(QStringLiteral("IM"), QStringLiteral("Павел"));
    ds->post();
    QCOMPARE(rows(), (QStringList{QStringLiteral("170|Первый Иван|07:70,70"), QStringLiteral("171|Второй Павел|08:71,71"),
                                  QStringLiteral("172|Третий |09:")}));
    // Changed by someone else and read again.
    m_db.execute(QStringLiteral("update EMP set FM = 'Третьяков', SUMA = 2.5 where INS = 172"));
    QVERIFY(ds->locate(QStringLiteral("INS"), 172));
    ds->refresh();
    QCOMPARE(rows(), (QStringList{QStringLiteral("170|Первый Иван|07:70,70"), QStringLiteral("171|Второй Павел|08:71,71"),
                                  QStringLiteral("172|Третьяков |09:2,50")}));
    // The first deleted; the others keep theirs, calculated again when asked.
    QVERIFY(ds->locate(QStringLiteral("INS"), 170));
    ds->remove();
    // Drops the calculated values after the rows have moved up by one. The next reading must
    // calculate each from its own row and not from the place it had before.
    ds->recalcAll();
    QCOMPARE(rows(), (QStringList{QStringLiteral("171|Второй Павел|08:71,71"), QStringLiteral("172|Третьяков |09:2,50")}));
    // Deleting the department removes its remaining employees too, through the cascade on
    // EMP.DEPT.
    m_db.execute(QStringLiteral("delete from DEPT where NMR = 8"));
}

// Thousands of wide rows fill several of the cache's blocks, with full-width, empty
// and null texts on both sides of each block's end: every row reads as the database
// holds it after edits scattered over the blocks, a sort that moves every row, and a
// refetch of rows changed meanwhile by someone else.
void TestDataSet::rowsAcrossCacheBlocks()
{
    // The remainders make the columns change in different rhythms. Row 5 has a text of 200
    // characters, К5 and no number, while row 12 has neither text nor code and the number 12.12.
    m_db.executeScript(QStringLiteral(R"SQL(
create table WIDE (ID integer not null primary key, VC varchar(200), CH char(7), N numeric(18,2), D date);
set term ^ ;
execute block as declare i integer = 1; begin
  while (i <= 3000) do begin
    insert into WIDE values (:i,
      case mod(:i, 3) when 0 then null when 1 then '' else rpad('Щ' || :i, 200, 'ж') end,
      case when mod(:i, 4) = 0 then null else 'К' || mod(:i, 100) end,
      case when mod(:i, 5) = 0 then null else :i * 1.01 end, dateadd(:i day to date '2000-01-01'));
    i = i + 1;
  end
end^
set term ; ^
)SQL"));
    const QString sql = QStringLiteral("select * from WIDE order by ID");
    // Reads the table afresh at each call, so each comparison is made with what is stored at that
    // moment.
    auto wanted = [&] {
        Query q(m_db, sql);
        q.open();
        std::vector<std::vector<QVariant>> rows;
        while (q.next()) {
            rows.emplace_back(size_t(q.columnCount()));
            q.readRow(rows.back().data());
        }
        return rows;
    };
    // Returns the first difference as text, or an empty string when there is none. QCOMPARE cannot
    // be used here, since on failure it returns without a value from a lambda that has to give
    // one. With reversed set, row 0 of the dataset is compared with the last wanted row.
    auto compareAll = [](const DataSet &ds, const std::vector<std::vector<QVariant>> &want, bool reversed) {
        if (ds.recordCount() != int(want.size()))
            return QStringLiteral("%1 rows, %2 wanted").arg(ds.recordCount()).arg(want.size());
        for (int r = ds.recordCount() - 1; r >= 0; --r) {
            const auto &w = want[size_t(reversed ? ds.recordCount() - 1 - r : r)];
            for (int c = 0; c < ds.fieldCount(); ++c) {
                const QVariant got = ds.valueAt(r, c);
                if (got != w[size_t(c)] || got.isValid() != w[size_t(c)].isValid())
                    return QStringLiteral("row %1 %2: %3 against %4")
                        .arg(r).arg(ds.field(c)->name(), got.toString(), w[size_t(c)].toString());
            }
        }
        return QString();
    };
    DataSet ds(m_db);
    ds.setSelectSql(sql);
    ds.setTable({"WIDE", {"ID"}, {"VC", "CH", "N"}});
    ds.open();
    QString fault = compareAll(ds, wanted(), false);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));

    // Edited rows: the first, the last and every 97th between, a text made longer,
    // emptied or cleared and a number set, each posted and committed.
    QList<int> edited{1, 3000};
    for (int id = 97; id < 3000; id += 97)
        edited << id;
    for (int id : edited) {
        QVERIFY(ds.locate(QStringLiteral("ID"), id));
        ds.edit();
        // Odd keys get a short text and even keys a null, so 97 goes from empty to "правка 97" and
        // 194 loses its 200 characters.
        ds.setValue(QStringLiteral("VC"), id % 2 ? QVariant(QStringLiteral("правка %1").arg(id)) : QVariant());
        ds.setValue(QStringLiteral("CH"), QString());
        ds.setValue(QStringLiteral("N"), QVariant::fromValue(Decimal(id, 0)));
        ds.post();
    }
    const auto afterEdits = wanted();
    // Index 96 is ID 97, as the list starts at 1. This makes sure the edits reached the table,
    // since the comparison that follows would also hold if neither side had changed.
    QCOMPARE(afterEdits[96][1].toString(), QStringLiteral("правка 97"));
    fault = compareAll(ds, afterEdits, false);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));

    // Every row moved by a sort, the current row kept.
    QVERIFY(ds.locate(QStringLiteral("ID"), 1552));
    ds.sortBy(QStringLiteral("ID"), {true});
    // In descending order ID 3000 is at 0, so ID 1552 is at 1448. The position changes while the
    // current row remains the same.
    QCOMPARE(ds.recNo(), 3000 - 1552);
    QCOMPARE(ds.value(QStringLiteral("ID")).toInt(), 1552);
    fault = compareAll(ds, afterEdits, true);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));

    // Changed by someone else (the edited rows too), then read again.
    m_db.execute(QStringLiteral("update WIDE set VC = 'чужая ' || ID, N = null where mod(ID, 7) = 0"));
    ds.reopen();
    // The row is found again by its key. The descending sort is gone, so the comparison below
    // expects the order of the select.
    QCOMPARE(ds.value(QStringLiteral("ID")).toInt(), 1552);
    fault = compareAll(ds, wanted(), false);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

TESTKIT_GUILESS_MAIN(TestDataSet)
#include "tst_dataset.moc"
#ifndef Q_MOC_RUN
} }
#endif
