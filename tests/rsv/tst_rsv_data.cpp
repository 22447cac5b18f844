// The tax-service calculation's data on a fresh database: the built-in code lists,
// the schema's rules (cascades, the employee reference, constraint names, exact
// numbers) and every computed field read through the real data modules.
#include "core/zr_dm.h"
#include "platform/common/decimal.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/dberror.h"
#include "platform/db/memtable.h"
#include "rsv/a17rsv_calc.h"
#include "rsv/a17rsv_dm.h"
#include "rsv/a17rsv_v_dop.h"
#include "rsv/a17rsv_v_kat.h"
#include "rsv/a17rsv_v_likv.h"
#include "rsv/a17rsv_v_tar.h"
#include "rsv/arsv_dm.h"
#include "rsvkit.h"
#include "testkit/program.h"
#include "testkit/suite.h"

#include <QTest>
#include <memory>

using namespace rsvkit;

namespace {

// Takes a literal that parses as a decimal with a dot; the parse result is dereferenced at once,
// so there is no path for malformed text.
Decimal dec(const char *text) { return *Decimal::parse(QLatin1String(text)); }
// Stored and computed columns both come back through rsvcalc::Dec, so the tests compare Decimal
// with Decimal and no expected sum passes through a double.
Decimal field(DataSet *ds, const QString &name) { return rsvcalc::Dec(ds->value(name)); }
QString text(DataSet *ds, const QString &name) { return ds->fieldByName(name)->asString(); }

// Opens the title row (and, when asked, the tariff rows first) of a report.
void openReport(qint64 nmr, bool tariffsToo = false)
{
    openRegisterOn(nmr);
    // Closed before the parameters are set, because a test may call this twice:
    // section1SumsLine060OfEveryTariff reopens the same report after adding a tariff. The section
    // list is closed here but not reopened; sectionLists opens it itself.
    for (DataSet *ds : {A17RSV_dm->qA17RSVA, A17RSV_dm->qA17RSV, A17RSV_dm->qA17RSV_DOC})
        ds->close();
    // When the tariff rows are wanted they are open before the title row is, so the title's
    // computed fields are then read with qA17RSVA open. Without the flag they are read with it
    // closed, and both states have to give the same sums.
    if (tariffsToo) {
        A17RSV_dm->qA17RSVA->setParam(QStringLiteral("NMR_"), nmr);
        A17RSV_dm->qA17RSVA->open();
    }
    A17RSV_dm->qA17RSV->setParam(QStringLiteral("NMR_"), nmr);
    A17RSV_dm->qA17RSV->open();
}

// A duplicate insert's refusal.
DbError refusal(const QString &sql, const QVariantMap &params)
{
    try {
        db().execute(sql, params);
    } catch (const DbError &e) {
        return e;
    }
    // A statement that was wrongly accepted comes back as an error made from text alone.
    // IsDuplicateOf does not take such an error for a duplicate, so the caller's check fails and
    // prints "not refused".
    return DbError(QStringLiteral("not refused"));
}

}

// Qt Test runs initTestCase once, then init before each test function and before each row of its
// _data table. The tests share the database and the two global data modules, so a test builds its
// own report and relies on init to remove the previous one. Employees are shared by all tests and
// are not reset between them.
class TestRsvData : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void codeListSizes_data();
    void codeListSizes();
    void codeListFind_data();
    void codeListFind();
    void codeListTexts();

    void schemaCascadesAndEmployeeReference();
    void duplicatesByExactConstraintName_data();
    void duplicatesByExactConstraintName();
    void moneyIsExact();

    void appendix1_data();
    void appendix1();
    void section1SumsLine060OfEveryTariff();
    void appendix2Sign_data();
    void appendix2Sign();
    void shares_data();
    void shares();
    void presenceMarks();
    void sectionLists();
    void section3Texts_data();
    void section3Texts();
    void section3ListSumsEveryRow();
    void section3Rates();
};

void TestRsvData::initTestCase()
{
    testkit::setUpProgram(QStringLiteral("rsv_data"));
    // The title row of a new report is filled from this organisation:
    // schemaCascadesAndEmployeeReference expects 7701 in both inspection fields, which are also
    // the first four digits of this INN.
    db().execute(QStringLiteral("update S_OFF set LIC = 'ul', ORG = 'ООО Вертан', INN = '7701234560', OKTMO = '45000000'"));
    // The blanks after the surname are deliberate: section3Texts expects them to be gone from the
    // short name. The second employee has no patronymic, for the one-initial case.
    addEmployee(1, QStringLiteral("Иванов  "), QStringLiteral("Иван"), QStringLiteral("Петрович"));
    addEmployee(2, QStringLiteral("Петров"), QStringLiteral("Пётр"), QString());
    addEmployee(3, QStringLiteral("Сидоров"), QStringLiteral("Сидор"), QStringLiteral("Сидорович"));
    ARSV_dm = new TARSV_dm(qApp);
    A17RSV_dm = new TA17RSV_dm(qApp);
}

void TestRsvData::init()
{
    // No data set of the module may stay open on the report that is about to be deleted, whatever
    // the previous test left behind, even one that stopped half-way at a failed check.
    for (DataSet *ds : A17RSV_dm->findChildren<DataSet *>())
        ds->close();
    // One delete is enough, because the schema's cascades take the title, tariff, appendix and
    // person rows along. PASPO is outside the cascade, so a change to an employee outlives the
    // test that made it.
    db().execute(QStringLiteral("delete from ARSV"));
}

void TestRsvData::cleanupTestCase()
{
    // The modules go in the reverse order of their creation and before the program is torn down,
    // though qApp is their parent and would otherwise delete them later. The pointers are cleared
    // because they are globals.
    delete A17RSV_dm;
    A17RSV_dm = nullptr;
    delete ARSV_dm;
    ARSV_dm = nullptr;
    testkit::tearDownProgram();
}

void TestRsvData::codeListSizes_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("year");
    QTest::addColumn<int>("rows");
    QTest::newRow("tariffs 2017") << "TAR" << "2017" << 16;
    QTest::newRow("tariffs 2018") << "TAR" << "2018" << 18;
    QTest::newRow("tariffs 2019") << "TAR" << "2019" << 15;
    QTest::newRow("tariffs 2020") << "TAR" << "2020" << 15;
    // A year without a list, or an empty year, has to give an empty table and not the nearest
    // year's codes.
    QTest::newRow("tariffs 2016") << "TAR" << "2016" << 0;
    QTest::newRow("tariffs no year") << "TAR" << "" << 0;
    QTest::newRow("categories 2017") << "KAT" << "2017" << 33;
    QTest::newRow("categories 2018") << "KAT" << "2018" << 39;
    QTest::newRow("categories 2019") << "KAT" << "2019" << 36;
    QTest::newRow("categories 2021") << "KAT" << "2021" << 36;
    QTest::newRow("categories 2016") << "KAT" << "2016" << 0;
}

void TestRsvData::codeListSizes()
{
    QFETCH(QString, list);
    QFETCH(QString, year);
    QFETCH(int, rows);
    // The tables are created without a parent, so the unique_ptr owns them and frees them even
    // when a QCOMPARE returns early.
    std::unique_ptr<MemTable> t(list == QLatin1String("TAR") ? TA17RSV_V_TAR::CreateTable(nullptr, year)
                                                             : TA17RSV_V_KAT::CreateTable(nullptr, year));
    QCOMPARE(t->recordCount(), rows);
    // Record numbers count from 0, so a filled table must be handed over standing on its first
    // row. An empty one has no row to stand on and is not asked.
    if (rows > 0)
        QCOMPARE(t->recNo(), 0);
}

void TestRsvData::codeListFind_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("year");
    QTest::addColumn<QVariant>("code");
    QTest::addColumn<QString>("rates");   // "PST/PSM/MST" as texts; empty: not found
    QTest::newRow("08 gone in 2019") << "TAR" << "2019" << QVariant("08") << "";
    QTest::newRow("08 in 2018") << "TAR" << "2018" << QVariant("08") << "20/0/0";
    QTest::newRow("04 in 2017") << "TAR" << "2017" << QVariant("04") << "8/0/4";
    // The lists keep their rates as texts with a decimal comma, so the expected value is "5,1"
    // here, while the display fields tested in codeListTexts show "5.1".
    QTest::newRow("04 in 2018") << "TAR" << "2018" << QVariant("04") << "13/0/5,1";
    QTest::newRow("04 in 2020") << "TAR" << "2020" << QVariant("04") << "20/0/5,1";
    QTest::newRow("01") << "TAR" << "2017" << QVariant("01") << "22/10/5,1";
    QTest::newRow("null code") << "TAR" << "2018" << QVariant() << "";
    // The integer 1 must not be taken for the code "01": codes are compared as texts, with their
    // leading zero.
    QTest::newRow("no leading zero") << "TAR" << "2018" << QVariant(1) << "";
    QTest::newRow("tariff of 2016") << "TAR" << "2016" << QVariant("01") << "";
    QTest::newRow("ХО 2017") << "KAT" << "2017" << QVariant("ХО") << "8/0/4";
    QTest::newRow("ХО 2018") << "KAT" << "2018" << QVariant("ХО") << "13/0/5,1";
    QTest::newRow("ХО 2019") << "KAT" << "2019" << QVariant("ХО") << "20/0/5,1";
    QTest::newRow("ПНЭД 2019") << "KAT" << "2019" << QVariant("ПНЭД") << "";
    QTest::newRow("ПНЭД 2017") << "KAT" << "2017" << QVariant("ПНЭД") << "20/0/0";
    QTest::newRow("КЛН 2017") << "KAT" << "2017" << QVariant("КЛН") << "";
    QTest::newRow("ВПАН 2018") << "KAT" << "2018" << QVariant("ВПАН") << "8/0/4";
    QTest::newRow("lower case") << "KAT" << "2018" << QVariant("хо") << "";
    // These two letters are Latin, while the list's code is written in Cyrillic. They look the
    // same on screen but are different characters, so nothing may be found.
    QTest::newRow("Latin look-alike") << "KAT" << "2018" << QVariant("XO") << "";
    // The additional tariffs' Find takes no year, so the year column has no effect in these rows.
    // The differing values, one of them empty, are just fillers.
    QTest::newRow("29") << "DOP" << "2010" << QVariant("29") << "6,7";
    QTest::newRow("21") << "DOP" << "" << QVariant("21") << "9";
    QTest::newRow("20") << "DOP" << "2017" << QVariant("20") << "";
    QTest::newRow("30") << "DOP" << "2017" << QVariant("30") << "";
}

void TestRsvData::codeListFind()
{
    QFETCH(QString, list);
    QFETCH(QString, year);
    QFETCH(QVariant, code);
    QFETCH(QString, rates);
    // Stays empty when Find returns nothing, which is why an empty expected text means "not
    // found".
    QString found;
    if (list == QLatin1String("TAR")) {
        if (auto r = TA17RSV_V_TAR::Find(nullptr, year, code)) {
            // Checks that the row found is the one asked for, and not a neighbour that happens to
            // have the same rates.
            QCOMPARE(r->TAR, code.toString());
            found = r->PST + '/' + r->PSM + '/' + r->MST;
        }
    } else if (list == QLatin1String("KAT")) {
        if (auto r = TA17RSV_V_KAT::Find(nullptr, year, code)) {
            QCOMPARE(r->KAT, code.toString());
            found = r->PST + '/' + r->PSM + '/' + r->MST;
        }
    } else if (auto r = TA17RSV_V_DOP::Find(nullptr, code)) {
        found = r->STA;
        // The names carry a leading blank as part of their data; trimming them in the list would
        // change what the picker shows.
        QVERIFY(r->NAM.startsWith(' '));
    }
    QCOMPARE(found, rates);
}

// The tables the pickers show: display texts, names with their blank, the order.
void TestRsvData::codeListTexts()
{
    std::unique_ptr<MemTable> tar(TA17RSV_V_TAR::CreateTable(nullptr, QStringLiteral("2019")));
    QVERIFY(tar->locate(QStringLiteral("TAR"), QStringLiteral("07")));
    // All three rates of tariff 07 are zero in 2019, and a zero rate is displayed as a single
    // blank, not as "0.0".
    for (const char *f : {"PST_G", "PSM_G", "MST_G"})
        QCOMPARE(text(tar.get(), QLatin1String(f)), QStringLiteral(" "));
    QVERIFY(tar->locate(QStringLiteral("TAR"), QStringLiteral("01")));
    QCOMPARE(text(tar.get(), QStringLiteral("PST_G")), QStringLiteral("22.0 "));
    QCOMPARE(text(tar.get(), QStringLiteral("MST_G")), QStringLiteral("5.1 "));
    // The same rate in its two other forms: the stored text with a comma, and the number Mst()
    // makes of it. Calculations need the second, since the text is not in the form the display
    // uses.
    QCOMPARE(TA17RSV_V_TAR(*tar).MST, QStringLiteral("5,1"));
    QCOMPARE(TA17RSV_V_TAR(*tar).Mst(), dec("5.1"));
    QVERIFY(!tar->locate(QStringLiteral("TAR"), QStringLiteral("08")));

    std::unique_ptr<MemTable> dop(TA17RSV_V_DOP::CreateTable(nullptr));
    QCOMPARE(dop->recordCount(), 9);
    // The last row is code 29's rate of 6.7, so this also pins the order of the list.
    dop->last();
    QCOMPARE(text(dop.get(), QStringLiteral("STA_G")), QStringLiteral("6.7 "));
    QCOMPARE(text(dop.get(), QStringLiteral("NAM")), QStringLiteral(" горные работы"));

    std::unique_ptr<MemTable> likv(TA17RSV_V_LIKV::CreateTable(nullptr));
    QCOMPARE(likv->recordCount(), 8);
    QCOMPARE(likv->recNo(), 0);
    // The first code is the text "0", a real choice in this list and not a sign that nothing is
    // chosen.
    QCOMPARE(TA17RSV_V_LIKV(*likv).LIKV, QStringLiteral("0"));
    likv->last();
    QCOMPARE(TA17RSV_V_LIKV(*likv).NAM, QStringLiteral("выделение с одновременным присоединением"));
}

void TestRsvData::schemaCascadesAndEmployeeReference()
{
    const qint64 nmr = newReport(quarter(2017, 1), QDate(2017, 4, 10));
    const qint64 nm3 = addPerson(nmr, 1);
    addCategory(nm3, QStringLiteral("НР"));
    addAdditional(nm3, QStringLiteral("21"));
    // Each text holds the table's name and its key column with the bracket left open, and the
    // statement closes it: "A17RSVB (NMB" becomes "insert into A17RSVB (NMB, NMR) values (...)".
    for (const char *t : {"A17RSVB (NMB", "A17RSVC (NMC", "A17RSVD (NMD", "A17RSVR2 (NM2"})
        db().execute(QStringLiteral("insert into ") + QLatin1String(t) + QStringLiteral(", NMR) values (gen_id(NMR_ID, 1), :N)"),
                     {{"N", nmr}});
    // The title row from the organisation, the first tariff and its three subsections.
    QCOMPARE(db().selectValue(QStringLiteral("select IFNS1 || '/' || IFNS2 || '/' || MESTO || '/' || P2P001 from A17RSV")).toString(),
             QStringLiteral("7701/7701/214/2"));
    // newReport has already made this tariff row; the test itself added none.
    QCOMPARE(count(QStringLiteral("select count(*) from A17RSVA where TAR = '01'")), 1);

    // An employee in a report cannot be deleted.
    try {
        db().execute(QStringLiteral("delete from PASPO where INS = 1"));
        // QFAIL returns from the test and throws nothing, so a delete that succeeds cannot slip
        // into the catch below.
        QFAIL("employee of a report deleted");
    } catch (const DbError &e) {
        QVERIFY(e.hasCode(FbCode::ForeignKey));
    }
    // Deleting a tariff row takes its subsections; deleting the register row all.
    db().execute(QStringLiteral("delete from A17RSVA where NMR = :N"), {{"N", nmr}});
    // Counts cannot be negative, so a sum of 0 means that both tables are empty. The report itself
    // still exists at this point, which proves the cascade from the tariff row alone.
    QCOMPARE(count(QStringLiteral("select count(*) from A17RSVA1")) + count(QStringLiteral("select count(*) from A17RSVA3")), 0);
    db().execute(QStringLiteral("delete from ARSV where NMR = :N"), {{"N", nmr}});
    // A17RSVR3A and A17RSVR3B have no report key of their own. They hang on the person row through
    // NM3, so their rows go only if the cascade runs through two levels.
    for (const char *t : {"A17RSV", "A17RSVB", "A17RSVC", "A17RSVD", "A17RSVR2", "A17RSVR3", "A17RSVR3A", "A17RSVR3B"})
        QVERIFY2(count(QStringLiteral("select count(*) from ") + QLatin1String(t)) == 0, t);
    // The cascade must not run the other way: the employee stays when the report that refers to
    // them is deleted.
    QCOMPARE(count(QStringLiteral("select count(*) from PASPO where INS = 1")), 1);
}

void TestRsvData::duplicatesByExactConstraintName_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("constraint");
    QTest::addColumn<QString>("notThis");
    // Some constraint names begin with another one: UNQ$A17RSV is the start of UNQ$A17RSVA and of
    // UNQ$A17RSV_R3. A search for the name inside the message would confuse them, so each row also
    // gives a near name that must not match.
    QTest::newRow("title") << "insert into A17RSV (NMR) values (:N)" << "UNQ$A17RSV" << "UNQ$A17RSVA";
    // The key comes fresh from the generator, so the primary key cannot clash and the refusal can
    // come only from the unique constraint under test.
    QTest::newRow("tariff") << "insert into A17RSVA (NMA, NMR, TAR) values (gen_id(NMR_ID, 1), :N, '01')"
                            << "UNQ$A17RSVA" << "UNQ$A17RSV";
    QTest::newRow("person") << "insert into A17RSVR3 (NM3, NMR, INS) values (gen_id(NMR_ID, 1), :N, 1)"
                            << "UNQ$A17RSV_R3" << "UNQ$A17RSV";
    QTest::newRow("category") << "insert into A17RSVR3A (NMA, NM3, KAT) values (gen_id(NMR_ID, 1), :M, 'НР')"
                              << "UNQ$A17RSV_R3A" << "UNQ$A17RSV_R3";
    QTest::newRow("additional") << "insert into A17RSVR3B (NMB, NM3, TAR) values (gen_id(NMR_ID, 1), :M, '21')"
                                << "UNQ$A17RSV_R3B" << "UNQ$A17RSV_R3";
}

void TestRsvData::duplicatesByExactConstraintName()
{
    QFETCH(QString, sql);
    QFETCH(QString, constraint);
    QFETCH(QString, notThis);
    const qint64 nmr = newReport(quarter(2017, 1), QDate(2017, 4, 10));
    const qint64 nm3 = addPerson(nmr, 1);
    addCategory(nm3, QStringLiteral("НР"));
    addAdditional(nm3, QStringLiteral("21"));
    QVariantMap params{{"N", nmr}};
    // A statement names either the report (:N) or the person (:M), and it is given just the
    // parameter it names.
    if (sql.contains(QLatin1String(":M")))
        params = {{"M", nm3}};
    const DbError e = refusal(sql, params);
    QVERIFY2(IsDuplicateOf(e, constraint), qPrintable(e.text()));
    QVERIFY(!IsDuplicateOf(e, notThis));
    // Built from the same message but without the database's error code. If this matched, any
    // error that merely quotes the constraint would be reported to the user as a duplicate.
    QVERIFY(!IsDuplicateOf(DbError(e.text()), constraint));   // the text alone is not a refusal
}

// Money and Section 3's sums are exact numbers of two decimals; no float column.
void TestRsvData::moneyIsExact()
{
    // In Firebird's system tables, field types 10 and 27 are FLOAT and DOUBLE PRECISION. "starting
    // with" takes in each table whose name begins with A17RSV, so a new one with a float column
    // fails here too.
    QCOMPARE(count(QStringLiteral("select count(*) from RDB$RELATION_FIELDS R join RDB$FIELDS F "
                                  "on F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE "
                                  "where R.RDB$RELATION_NAME starting with 'A17RSV' and F.RDB$FIELD_TYPE in (10, 27)")),
             0);
    for (const char *col : {"VP1", "SV3", "OPN"}) {
        // Firebird stores the scale as a negative number, so -2 with precision 15 is numeric(15,
        // 2).
        QCOMPARE(count(QStringLiteral("select count(*) from RDB$RELATION_FIELDS R join RDB$FIELDS F "
                                      "on F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE where R.RDB$RELATION_NAME = 'A17RSVR3A' "
                                      "and R.RDB$FIELD_NAME = :C and F.RDB$FIELD_SCALE = -2 and F.RDB$FIELD_PRECISION = 15"),
                       {{"C", QLatin1String(col)}}),
                 1);
    }
    const qint64 nmr = newReport(quarter(2017, 1), QDate(2017, 4, 10));
    const qint64 nm3 = addPerson(nmr, 1);
    // Fourteen digits, close to the column's fifteen. The value is sent as a Decimal and read back
    // as one, so any loss on the way in or out shows in the last kopecks.
    const qint64 nma = addCategory(nm3, QStringLiteral("НР"), {{"VP1", QVariant::fromValue(dec("123456789012.34"))}});
    QCOMPARE(rsvcalc::Dec(db().selectValue(QStringLiteral("select VP1 from A17RSVR3A where NMA = :A"), {{"A", nma}})),
             dec("123456789012.34"));
}

void TestRsvData::appendix1_data()
{
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("tar");
    QTest::addColumn<QVariantMap>("stored");
    QTest::addColumn<QVariantMap>("expected");   // decimals as text, texts with a leading '='
    // 5.75 at 22 % is 1.265, exactly half a kopeck, and must round up to 1.27.
    QTest::newRow("base at 22 %") << "2017" << "01" << QVariantMap{{"P10301", "5.75"}}
                                  << QVariantMap{{"P10611", "1.27"}, {"P10601", "1.27"}, {"P1050K", "5.75"}};
    // The whole base of 1.45 lies above the limit, so the part within it is 0 and gives 0. The
    // rest at 10 % is 0.145, rounded to 0.15.
    QTest::newRow("above the limit at 10 %") << "2017" << "01" << QVariantMap{{"P10302", "1.45"}, {"P10512", "1.45"}}
                                             << QVariantMap{{"P10622", "0.15"}, {"P10612", "0"}, {"P10602", "0.15"}};
    // 25.00 at 5.1 % is 1.275, again a half, which gives 1.28.
    QTest::newRow("medical at 5.1 %") << "2017" << "01" << QVariantMap{{"P20303", "25.00"}}
                                      << QVariantMap{{"P20603", "1.28"}, {"P2060K", "1.28"}, {"P2050G", "25"}};
    // Each month gives 220.121, rounded to 220.12, and the quarter's total is 3 * 220.12 = 660.36,
    // so the printed months add up to the printed total.
    QTest::newRow("months rounded each") << "2017" << "01"
                                         << QVariantMap{{"P10301", "1000.55"}, {"P10302", "1000.55"}, {"P10303", "1000.55"}}
                                         << QVariantMap{{"P10611", "220.12"}, {"P10612", "220.12"}, {"P10613", "220.12"},
                                                        {"P1061K", "660.36"}, {"P1061G", "660.36"}};
    // The base is what remains after the deduction: 100000 - 1000 = 99000, and 22 % of that is
    // 21780. With no last months filled, the total from the start of the year equals this figure.
    QTest::newRow("before the last months") << "2017" << "01" << QVariantMap{{"P1030N", "100000"}, {"P1040N", "1000"}}
                                            << QVariantMap{{"P1061N", "21780"}, {"P1062N", "0"}, {"P1061G", "21780"},
                                                           {"P1050N", "99000"}, {"P1030G", "100000"}, {"P1040G", "1000"}};
    // The pension text shows the rate above the limit in brackets when there is one; tariff 04 has
    // none and shows "8.0 " alone. With nothing stored, neither subsection is marked.
    QTest::newRow("rate texts 01") << "2017" << "01" << QVariantMap{}
                                   << QVariantMap{{"PST_G", "=22.0 (10.0)"}, {"MST_G", "=5.1 "}, {"PST", "22"}, {"PSM", "10"},
                                                  {"P1_S", "="}, {"P2_S", "="}};
    QTest::newRow("rate texts 04 in 2017") << "2017" << "04" << QVariantMap{} << QVariantMap{{"PST_G", "=8.0 "}, {"MST_G", "=4.0 "}};
    // Tariff 04 has 8 % in 2017 and 20 % in 2019, so 100 must give 20 here and not 8.
    QTest::newRow("year decides the rate") << "2019" << "04" << QVariantMap{{"P10301", "100"}}
                                           << QVariantMap{{"P10611", "20"}, {"PST_G", "=20.0 "}, {"P1_S", "=*"}};
    // The mark of subsection 1.2 follows the stored figures and not the result: the contribution
    // is 0 at a zero rate, yet the subsection is filled.
    QTest::newRow("zero rates") << "2017" << "07" << QVariantMap{{"P20301", "100"}}
                                << QVariantMap{{"PST_G", "= "}, {"MST_G", "= "}, {"P20601", "0"}, {"P2_S", "=*"}, {"P1_S", "="}};
    // Code 08 is not in the 2019 list. The rates then count as 0 and the text is blank, and
    // reading the fields does not fail.
    QTest::newRow("code the year lacks") << "2019" << "08" << QVariantMap{{"P10301", "100"}}
                                         << QVariantMap{{"PST", "0"}, {"P10611", "0"}, {"PST_G", "= "}};
    QTest::newRow("count marks 1.1") << "2017" << "01" << QVariantMap{{"P1021K", 3}} << QVariantMap{{"P1_S", "=*"}, {"P2_S", "="}};
}

void TestRsvData::appendix1()
{
    QFETCH(QString, year);
    QFETCH(QString, tar);
    QFETCH(QVariantMap, stored);
    QFETCH(QVariantMap, expected);
    // The date stays in 2017 while the quarter takes the row's year, so the 2019 rows pass only if
    // the rates follow the reporting period.
    const qint64 nmr = newReport(quarter(year.toInt(), 1), QDate(2017, 4, 10));
    const qint64 nma = firstTariff(nmr);
    QVariantMap values = stored;
    // Overwrites the code of the tariff row that newReport made, so the report still has one
    // tariff row and no second one adds to the sums.
    values.insert(QStringLiteral("TAR"), tar);
    set(QStringLiteral("A17RSVA"), QStringLiteral("NMA"), nma, values);
    openReport(nmr, true);
    DataSet *a = A17RSV_dm->qA17RSVA;
    // One row, so the fields read below belong to the row just written.
    QCOMPARE(a->recordCount(), 1);
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        const QString want = it.value().toString();
        // The sign tells texts from numbers and is cut off before comparing: "=" expects an empty
        // text, "= " a single blank, and "0" without it the number zero.
        if (want.startsWith('='))
            QCOMPARE(text(a, it.key()), want.mid(1));
        else
            QVERIFY2(field(a, it.key()) == dec(want.toLatin1().constData()),
                     qPrintable(it.key() + ": " + field(a, it.key()).toString() + " != " + want));
    }
}

// Section 1 sums line 060 (within and above the limit) of every stored tariff row,
// whether or not qA17RSVA is open, and leaves qA17RSVA where it stands.
void TestRsvData::section1SumsLine060OfEveryTariff()
{
    const qint64 nmr = newReport(quarter(2017, 1), QDate(2017, 4, 10));
    set(QStringLiteral("A17RSVA"), QStringLiteral("NMA"), firstTariff(nmr),
        {{"P10301", 100000}, {"P20301", 100000}, {"P10511", 5000}});
    // The tariff rows stay closed here, so the title has to get their sums by itself.
    openReport(nmr);
    DataSet *t = A17RSV_dm->qA17RSV;
    // Of the 100000, 5000 is above the limit: 95000 at 22 % is 20900 and 5000 at 10 % is 500,
    // together 21400. The medical line below is 100000 at 5.1 %, which is 5100.
    QCOMPARE(field(t, QStringLiteral("P031")), dec("21400.00"));
    QCOMPARE(field(t, QStringLiteral("P030")), dec("21400.00"));
    QCOMPARE(field(t, QStringLiteral("P051")), dec("5100.00"));
    QCOMPARE(field(t, QStringLiteral("P032")), dec("0"));
    QCOMPARE(text(t, QStringLiteral("P020")), QStringLiteral("18210202010061010160"));
    QCOMPARE(text(t, QStringLiteral("P100")), QStringLiteral("18210202090071010160"));
    // A line with nothing to show is null here and not 0, unlike P032 above.
    QVERIFY(t->value(QStringLiteral("P070")).isNull());

    // A second tariff adds in; the tariff list stays on its row.
    const qint64 second = addTariff(nmr, QStringLiteral("04"));
    set(QStringLiteral("A17RSVA"), QStringLiteral("NMA"), second, {{"P10303", 1000}, {"P20303", 1000}, {"P1030N", 500}});
    openReport(nmr, true);
    DataSet *a = A17RSV_dm->qA17RSVA;
    QCOMPARE(a->recordCount(), 2);
    QCOMPARE(field(a, QStringLiteral("P10611")), dec("20900.00"));
    QCOMPARE(field(a, QStringLiteral("P10621")), dec("500.00"));
    a->first();
    // Recomputes the sums over both tariffs while qA17RSVA is open. If the calculation walked that
    // data set instead of reading the rows separately, it would leave it on another record.
    t->refresh();
    QCOMPARE(a->recNo(), 0);
    QCOMPARE(field(t, QStringLiteral("P033")), dec("80.00"));       // 8 % of 1000
    QCOMPARE(field(t, QStringLiteral("P030")), dec("21520.00"));    // 21400 + 40 + 80
    QCOMPARE(field(t, QStringLiteral("P053")), dec("40.00"));       // 4 % of 1000
}

void TestRsvData::appendix2Sign_data()
{
    QTest::addColumn<QVariantMap>("stored");
    QTest::addColumn<QString>("p0902");
    QTest::addColumn<QString>("sign");
    QTest::addColumn<QString>("p112");
    QTest::addColumn<bool>("p112Flag");
    QTest::addColumn<QString>("p122");
    QTest::addColumn<bool>("p122Flag");
    QTest::addColumn<bool>("marked");
    // 100 - 150 + 20 = -30: expenses exceed contributions, so the sign is "2", the payable line is
    // 0 without its flag, and the excess line holds 30 as a positive amount.
    QTest::newRow("excess of expenses") << QVariantMap{{"P2P0602", 100}, {"P2P0702", 150}, {"P2P0802", 20}} << "-30" << "2"
                                        << "0" << false << "30" << true << true;
    QTest::newRow("payable") << QVariantMap{{"P2P0602", 150}, {"P2P0702", 100}} << "50" << "1" << "50" << true << "0" << false
                             << true;
    // Zero counts as payable: sign "1" and the payable flag set. The section mark stays empty,
    // because it depends on stored figures and not on the flags.
    QTest::newRow("all zero") << QVariantMap{} << "0" << "1" << "0" << true << "0" << false << false;
}

void TestRsvData::appendix2Sign()
{
    QFETCH(QVariantMap, stored);
    QFETCH(QString, p0902);
    QFETCH(QString, sign);
    QFETCH(QString, p112);
    QFETCH(bool, p112Flag);
    QFETCH(QString, p122);
    QFETCH(bool, p122Flag);
    QFETCH(bool, marked);
    const qint64 nmr = newReport(quarter(2018, 2), QDate(2018, 7, 10));
    // The "all zero" row has no columns to write, so the title row stays as newReport made it.
    if (!stored.isEmpty())
        set(QStringLiteral("A17RSV"), QStringLiteral("NMR"), nmr, stored);
    openReport(nmr);
    DataSet *t = A17RSV_dm->qA17RSV;
    QCOMPARE(field(t, QStringLiteral("P2P0902")), dec(p0902.toLatin1().constData()));
    QCOMPARE(text(t, QStringLiteral("P2P0902_P")), sign);
    // The form shows the sign in its own field, so the amount beside it is the absolute value.
    QCOMPARE(field(t, QStringLiteral("P2P0902_X")), dec(p0902.toLatin1().constData()).abs());
    // Only the second month has figures, so the total has the same sign as that month.
    QCOMPARE(text(t, QStringLiteral("P2P090G_P")), sign);
    QCOMPARE(field(t, QStringLiteral("P112")), dec(p112.toLatin1().constData()));
    QCOMPARE(t->value(QStringLiteral("P112_PRN")).toBool(), p112Flag);
    QCOMPARE(field(t, QStringLiteral("P122")), dec(p122.toLatin1().constData()));
    QCOMPARE(t->value(QStringLiteral("P122_PRN")).toBool(), p122Flag);
    QCOMPARE(text(t, QStringLiteral("R1P02_S")), marked ? QStringLiteral("*") : QString());
    // Months 1 and 3 hold nothing: payable 0, flagged.
    QVERIFY(t->value(QStringLiteral("P111_PRN")).toBool());
    QVERIFY(!t->value(QStringLiteral("P121_PRN")).toBool());
}

void TestRsvData::shares_data()
{
    QTest::addColumn<QVariantMap>("stored");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("share");
    QTest::addColumn<QString>("mark");
    QTest::newRow("two thirds") << QVariantMap{{"P5P0302", 2000000}, {"P5P0202", 3000000}} << "P5P0402" << "66.67" << "R1P05_S";
    // 1 / 800 is 0.125 %, which must become 0.13; rounding halves to the even digit would give
    // 0.12.
    QTest::newRow("half away from zero") << QVariantMap{{"P5P0303", 1}, {"P5P0203", 800}} << "P5P0403" << "0.13" << "R1P05_S";
    // The three parts are added before dividing: (600000 + 100000 + 50000) / 1000000 = 75 %.
    QTest::newRow("three parts") << QVariantMap{{"P7P0201", 600000}, {"P7P0301", 100000}, {"P7P0401", 50000}, {"P7P0101", 1000000}}
                                 << "P7P0501" << "75.00" << "R1P07_S";
    // The divisor P7P0102 is not stored. The share is then 0 and not an error, while the 5 that is
    // stored still marks the appendix.
    QTest::newRow("divisor 0") << QVariantMap{{"P7P0202", 5}} << "P7P0502" << "0" << "R1P07_S";
    QTest::newRow("appendix 6") << QVariantMap{{"P6P0702", 1}, {"P6P0602", 3}} << "P6P0802" << "33.33" << "R1P06_S";
}

void TestRsvData::shares()
{
    QFETCH(QVariantMap, stored);
    QFETCH(QString, field);
    QFETCH(QString, share);
    QFETCH(QString, mark);
    const qint64 nmr = newReport(quarter(2017, 1), QDate(2017, 4, 10));
    set(QStringLiteral("A17RSV"), QStringLiteral("NMR"), nmr, stored);
    openReport(nmr);
    // The fetched column named "field" hides the helper of the same name, hence the "::".
    QCOMPARE(::field(A17RSV_dm->qA17RSV, field), dec(share.toLatin1().constData()));
    QCOMPARE(text(A17RSV_dm->qA17RSV, mark), QStringLiteral("*"));
    // The first five characters are the appendix's prefix: "R1P05_S" gives "R1P05_P", which must
    // carry the same mark.
    QCOMPARE(text(A17RSV_dm->qA17RSV, mark.left(5) + "_P"), QStringLiteral("*"));
}

void TestRsvData::presenceMarks()
{
    const qint64 nmr = newReport(quarter(2017, 1), QDate(2017, 4, 10));
    set(QStringLiteral("A17RSV"), QStringLiteral("NMR"), nmr, {{"P5P0503", "   "}, {"P3P1104", 1}});
    openReport(nmr);
    DataSet *t = A17RSV_dm->qA17RSV;
    // P5P0503 holds only blanks, and R1P05_S is in this list: a text of blanks does not count as
    // filled. R1P03_S is left out because P3P1104 does fill it.
    for (const char *m : {"R3_S", "R2P01_S", "R2_S", "R1P10_S", "R1P09_S", "R1P08_S", "R1P05_S", "R1P06_S", "R1P07_S", "R1P02_S"})
        QVERIFY2(text(t, QLatin1String(m)).isEmpty(), m);
    QCOMPARE(text(t, QStringLiteral("R1P03_S")), QStringLiteral("*"));   // the reference line counts
    QCOMPARE(field(t, QStringLiteral("P3P1004")), dec("0"));              // but is not added

    addPerson(nmr, 2);
    db().execute(QStringLiteral("insert into A17RSVC (NMC, NMR) values (gen_id(NMR_ID, 1), :N)"), {{"N", nmr}});
    set(QStringLiteral("A17RSV"), QStringLiteral("NMR"), nmr, {{"P5P0502", QDate(2017, 1, 1)}});
    // The title row stays open while the rows beneath it change, so refresh must work out the
    // marks again, those that depend on other tables included.
    t->refresh();
    for (const char *m : {"R3_S", "R3_P", "R1P09_S", "R1P09_P", "R1P05_S"})
        QVERIFY2(text(t, QLatin1String(m)) == QLatin1String("*"), m);
}

void TestRsvData::sectionLists()
{
    const qint64 nmr = newReport(quarter(2017, 1), QDate(2017, 4, 10));
    addTariff(nmr, QStringLiteral("04"));
    addPerson(nmr, 3);
    openReport(nmr, true);
    DataSet *list = A17RSV_dm->qA17RSV_DOC;
    // openReport only closes this list, so its parameter is set and it is opened here.
    list->setParam(QStringLiteral("NMR_"), nmr);
    list->open();
    QStringList rows;
    for (list->first(); !list->eof(); list->next())
        rows << text(list, "RAZ") + ':' + text(list, "TAR_S") + ':' + text(list, "TAR_G");
    // Each tariff of the report has its own 1P01 row with its code, while the other sections are
    // listed even when empty, without a mark.
    QCOMPARE(rows, QStringList({"1:*:*", "1P01:*:01", "1P01:*:04", "1P02::", "1P03::", "1P04::", "1P05::", "1P06::",
                                "1P07::", "1P08::", "1P09::", "1P10::", "2::", "2P01::", "3:*:*"}));
    list->first();
    QCOMPARE(text(list, "RAZ_G"), QStringLiteral("  Раздел 1.   Сводные данные об обязательствах плательщика страховых взносов"));

    DataSet *a = A17RSV_dm->qA17RSVA;
    set(QStringLiteral("A17RSVA1"), QStringLiteral("NMA"), a->value("NMA").toLongLong(), {{"OSN", "1"}});
    set(QStringLiteral("A17RSVA"), QStringLiteral("NMA"), a->value("NMA").toLongLong(), {{"P20101", 2}});
    // The two updates went straight to the database, so the open tariff row has to be read again
    // before its list of subsections is opened.
    a->refresh();
    DataSet *sub = A17RSV_dm->qA17RSVA_DOC;
    sub->setParam(QStringLiteral("NMA_"), a->value("NMA"));
    sub->open();
    rows.clear();
    for (sub->first(); !sub->eof(); sub->next())
        rows << text(sub, "RAZ") + ':' + text(sub, "TAR_S") + ':' + text(sub, "TAR_G") + ':'
                    + QString::number(text(sub, "RAZ_G").size());
    // Storing P20101 marks 12 and leaves 11 unmarked, and the OSN value appears as the code of
    // 131. The last number is the length of the title in characters, blanks included, so padding
    // that shifts the layout is noticed.
    QCOMPARE(rows, QStringList({"11::01:77", "12:*:01:78", "131::1:150", "132:::150", "14:::150"}));
}

void TestRsvData::section3Texts_data()
{
    QTest::addColumn<int>("ins");
    QTest::addColumn<QString>("mg");
    QTest::addColumn<QString>("fios");
    QTest::addColumn<QString>("mgText");
    QTest::newRow("trailing spaces") << 1 << "m" << "Иванов И.П." << "муж";
    QTest::newRow("no patronymic") << 2 << "g" << "Петров П." << "жен";
    // The sex codes are compared with their case: "M" is not "m" and gives an empty text.
    QTest::newRow("upper-case sex") << 3 << "M" << "Сидоров С.С." << "";
}

void TestRsvData::section3Texts()
{
    QFETCH(int, ins);
    QFETCH(QString, mg);
    QFETCH(QString, fios);
    QFETCH(QString, mgText);
    // init does not restore employees, so each row sets all the card fields it depends on. This
    // happens before addPerson, so the person is added from the updated card.
    db().execute(QStringLiteral("update PASPO set MG = :G, KUDL = '21', NUDL = '45 01 123456', DR = null where INS = :I"),
                 {{"G", mg}, {"I", ins}});
    const qint64 nmr = newReport(quarter(2017, 1), QDate(2017, 4, 10));
    const qint64 nm3 = addPerson(nmr, ins);
    addCategory(nm3, QStringLiteral("НР"), {{"VP1", "100.5"}, {"VP3", "0.25"}});
    openRegisterOn(nmr);
    DataSet *doc = A17RSV_dm->qA17RSVR3_DOC;
    doc->setParam(QStringLiteral("NMR_"), nmr);
    doc->open();
    // The list also holds employees who are not in the report, so the row has to be found by its
    // employee number.
    QVERIFY(doc->locate(QStringLiteral("INS"), ins));
    QCOMPARE(text(doc, "FIOS_G"), fios);
    QCOMPARE(text(doc, "MG_G"), mgText);
    // A missing birth date keeps its ten characters, with blanks for the digits and the dots in
    // place, so the column does not shift.
    QCOMPARE(text(doc, "DR_G").size(), 10);
    QVERIFY(text(doc, "DR_G").trimmed().startsWith('.'));
    QCOMPARE(text(doc, "UDL_G"), QStringLiteral(" 21, 45 01 123456"));
    QCOMPARE(text(doc, "KAT_G"), QStringLiteral(" НР"));
    // 100.5 + 0.25 = 100.75, shown with a dash between roubles and kopecks and a blank after them.
    // A zero total, as in OPK_G, is a single blank.
    QCOMPARE(text(doc, "VPK_G"), QStringLiteral("100-75 "));
    QCOMPARE(text(doc, "OPK_G"), QStringLiteral(" "));
    QCOMPARE(text(doc, "NPP_G"), QStringLiteral("5 "));

    DataSet *r3 = A17RSV_dm->qA17RSVR3;
    // The person row has its own document code, apart from the employee's card, and SUDL_G is read
    // from that row, so it is set here directly.
    db().execute(QStringLiteral("update A17RSVR3 set KUDL = '21' where NM3 = :M"), {{"M", nm3}});
    r3->setParam(QStringLiteral("NMR_"), nmr);
    r3->open();
    QCOMPARE(text(r3, "SUDL_G"), QStringLiteral("<ПасРФ>"));
    r3->close();
}

// The list shows a person's totals over all their rows, with the first code.
void TestRsvData::section3ListSumsEveryRow()
{
    const qint64 nmr = newReport(quarter(2017, 1), QDate(2017, 4, 10));
    const qint64 nm3 = addPerson(nmr, 1);
    addCategory(nm3, QStringLiteral("НР"), {{"VP1", 1000}, {"SV1", 220}});
    // Two category rows and two additional rows on purpose: a query that joined both to the person
    // at once would pair them up and show 3000 for VPK instead of 1500.
    addCategory(nm3, QStringLiteral("ВЖНР"), {{"VP2", 500}, {"SV2", 110}, {"OP3", 7}});
    addAdditional(nm3, QStringLiteral("22"), {{"DP1", 300}, {"DV1", 18}});
    addAdditional(nm3, QStringLiteral("21"), {{"DP3", 100}, {"DV3", 9}});
    openRegisterOn(nmr);
    DataSet *doc = A17RSV_dm->qA17RSVR3_DOC;
    doc->setParam(QStringLiteral("NMR_"), nmr);
    doc->open();
    QVERIFY(doc->locate(QStringLiteral("INS"), 1));
    // The first code is the first in order and not the first added: this category was inserted
    // second. The same holds for tariff 21 below.
    QCOMPARE(text(doc, "KAT"), QStringLiteral("ВЖНР"));
    QCOMPARE(field(doc, "VPK"), dec("1500"));
    QCOMPARE(field(doc, "SVK"), dec("330"));
    QCOMPARE(field(doc, "OPK"), dec("7"));
    QCOMPARE(text(doc, "TAR"), QStringLiteral("21"));
    QCOMPARE(field(doc, "DPK"), dec("400"));
    QCOMPARE(field(doc, "DVK"), dec("27"));
    // Employees outside the report are listed without a person key.
    QVERIFY(doc->locate(QStringLiteral("INS"), 2));
    // A null NM3 tells an employee outside the report from a person in it.
    QVERIFY(doc->value(QStringLiteral("NM3")).isNull());
    QCOMPARE(text(doc, "KAT_G"), QStringLiteral(" "));
    // The list's refresh reads one employee again.
    QVERIFY(doc->locate(QStringLiteral("INS"), 1));
    db().execute(QStringLiteral("update A17RSVR3A set VP1 = 2000 where NM3 = :M and KAT = 'НР'"), {{"M", nm3}});
    doc->refresh();
    // The changed row now gives 2000 + 500 = 2500, so refreshing one row sums all of that person's
    // categories again.
    QCOMPARE(field(doc, "VPK"), dec("2500"));
}

void TestRsvData::section3Rates()
{
    const qint64 nmr = newReport(quarter(2018, 1), QDate(2018, 4, 10));
    const qint64 nm3 = addPerson(nmr, 1);
    addCategory(nm3, QStringLiteral("ХО"), {{"SV1", "1.5"}, {"SV2", "2.25"}});
    addCategory(nm3, QStringLiteral("КЛН"));
    // A code that the list lacks: its row must still appear, with a blank rate. Code 30 below is
    // the same case for the additional tariffs.
    addCategory(nm3, QStringLiteral("ЯЯ"));
    addAdditional(nm3, QStringLiteral("29"));
    addAdditional(nm3, QStringLiteral("30"));
    openRegisterOn(nmr);
    DataSet *a = A17RSV_dm->qA17RSVR3A;
    a->setParam(QStringLiteral("NM3_"), nm3);
    a->open();
    QStringList rows;
    for (a->first(); !a->eof(); a->next())
        rows << text(a, "KAT_G") + '|' + text(a, "PST_G") + '|' + text(a, "SVK_G");
    // The rows come in the order of their codes and not as they were added. The second shows 1.5 +
    // 2.25 = 3.75 as "3-75 ", and zero sums are blank.
    QCOMPARE(rows, QStringList({" КЛН|6.0 | ", " ХО|13.0 |3-75 ", " ЯЯ| | "}));
    DataSet *b = A17RSV_dm->qA17RSVR3B;
    b->setParam(QStringLiteral("NM3_"), nm3);
    b->open();
    QCOMPARE(text(b, "STA_G"), QStringLiteral("6.7 "));
    // The numeric rate is computed from the code list too; the test stored no rate in this row.
    QCOMPARE(field(b, "STA"), dec("6.7"));
    b->next();
    QCOMPARE(text(b, "STA_G"), QStringLiteral(" "));
}

// The class with Q_OBJECT is declared in this source file and not in a header, so its generated
// moc code has to be included here, after the class.
TESTKIT_MAIN(TestRsvData)
#include "tst_rsv_data.moc"
