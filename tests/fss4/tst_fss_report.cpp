// One 4-FSS report as a whole: the rules by edition and period (template, file name,
// export dialog, table editors, insurer codes), the carry-over of a later quarter
// cell by cell against the edition's lists, the previous report chosen, the copy,
// and a failure at the last write of new report, copy, forming and unforming leaving
// every table as it was.
#include "core/zr_dm.h"
#include "fss4/afss4_dm.h"
#include "fss4/fss_forms.h"
#include "fss4/fss_report.h"
#include "fss4/fss_year.h"
#include "fsskit.h"
#include "platform/common/decimal.h"
#include "platform/db/database.h"
#include "platform/db/dberror.h"
#include "platform/db/query.h"
#include "testkit/suite.h"

#include <QSet>
#include <QTest>

using namespace fsskit;

namespace {

// Every stored cell of a report's rows, table by table, for "as before" checks.
QStringList snapshotOfAll()
{
    // Rows come back as text lines, sorted, so two snapshots compare equal whatever order the
    // database returns its rows in. A null cell and an empty string both print as nothing, so a
    // change from one to the other does not show here.
    QStringList out;
    // The register table and the tables of the three families. The 2016 tests write their rows to
    // A15FSS4D, so the A15 family serves them too. A table left out of this list could keep
    // half-written rows without the "as before" checks noticing.
    for (const char *t : {"AFSS4", "A12FSS4", "A12FSS4A", "A12FSS4B", "A14FSS4", "A14FSS4A", "A14FSS4B", "A14FSS4C",
                          "A15FSS4", "A15FSS4A", "A15FSS4B", "A15FSS4C", "A15FSS4D"}) {
        Query q(db(), QStringLiteral("select * from %1").arg(QLatin1String(t)));
        q.open();
        while (q.next()) {
            QStringList row;
            for (int i = 0; i < q.columnCount(); ++i)
                row << q.value(i).toString();
            // The table name leads the line, so equal rows of two tables stay distinct and a
            // failed comparison shows where the row came from.
            out << QLatin1String(t) + QLatin1Char(':') + row.join(QLatin1Char('|'));
        }
    }
    out.sort();
    return out;
}

// One stored value of a report, read straight from the table rather than through fss::Figures. It
// suits tables with one row per report, the register and the year table; the list tables are
// checked by counts instead. Table and column names go into the SQL text as they are, while the
// key is bound.
QVariant cell(const QString &table, qint64 nmr, const QString &column)
{
    return db().selectValue(QStringLiteral("select %1 from %2 where NMR = :N").arg(column, table), {{"N", nmr}});
}

// Equality of two database values regardless of their type. Null equals only null, so a cell left
// null does not pass for a zero. If both sides read as decimals they compare as numbers, which
// makes the integer 0 equal to a stored 0.00; otherwise their texts are compared.
bool sameValue(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    const auto da = Decimal::fromVariant(a), db2 = Decimal::fromVariant(b);
    if (da && db2)
        return *da == *db2;
    return a.toString() == b.toString();
}

// QVERIFY2 leaves the enclosing function on failure, so this works only where a plain return is
// allowed. Each argument appears twice in the expansion and may be evaluated again for the
// message, so pass expressions without side effects, such as a read through cell().
#define QCOMPARE_DEC(a, b) \
    QVERIFY2(sameValue(a, b), qPrintable(QVariant(a).toString() + " <> " + QVariant(b).toString()))

// Adds one row to an edition's list of persons and returns its key. A14FSS4B takes the four sums;
// in the other tables the row has a name and INN instead and the sums passed are ignored. The
// 'Smith' and '123' written there are what carryOverCellByCell looks for after the carry-over.
qint64 addPerson(const QString &table, qint64 nmr, int ins, const char *sumn, const char *s1, const char *s2, const char *s3)
{
    const qint64 nmb = zr_dm->NextId();
    if (table == QLatin1String("A14FSS4B"))
        db().execute(QStringLiteral("insert into A14FSS4B (NMB, NMR, INS, FM, SUMN, SUM1, SUM2, SUM3) values (:B, :R, :I, 'Иванов', :N, :A, :C, :D)"),
                     {{"B", nmb}, {"R", nmr}, {"I", ins}, {"N", dec(sumn)}, {"A", dec(s1)}, {"C", dec(s2)}, {"D", dec(s3)}});
    else
        db().execute(QStringLiteral("insert into %1 (NMB, NMR, INS, FM, INN) values (:B, :R, :I, 'Smith', '123')").arg(table),
                     {{"B", nmb}, {"R", nmr}, {"I", ins}});
    return nmb;
}

// Adds one row to an edition's list of patents; the same columns serve each edition the tests use.
// The carry-over is expected to fold the three month sums into SUMN, so 100, 10, 20, 30 become
// 160, 0, 0, 0.
qint64 addPatent(const QString &table, qint64 nmr, const char *dok, const char *sumn, const char *s1, const char *s2, const char *s3)
{
    const qint64 nmc = zr_dm->NextId();
    db().execute(QStringLiteral("insert into %1 (NMC, NMR, DOK, PAT, SUMN, SUM1, SUM2, SUM3) values (:C, :R, :K, '01', :N, :A, :B, :D)").arg(table),
                 {{"C", nmc}, {"R", nmr}, {"K", QString::fromLatin1(dok)}, {"N", dec(sumn)}, {"A", dec(s1)}, {"B", dec(s2)}, {"D", dec(s3)}});
    return nmc;
}

// Adds a row to A15FSS4D, which the tests use for edition A16 only, hence the fixed table name.
// The row has no sums, because the tests only count such rows or make them fail.
qint64 addLeased(qint64 nmr)
{
    const qint64 nmd = zr_dm->NextId();
    db().execute(QStringLiteral("insert into A15FSS4D (NMD, NMR, RFSS, INN) values (:D, :R, '7800000001', '7800000001')"),
                 {{"D", nmd}, {"R", nmr}});
    return nmd;
}

void accept(qint64 nmr)
{
    set(QStringLiteral("AFSS4"), QStringLiteral("NMR"), nmr, {{"STR", "*"}, {"STS", "*"}});
}

// A new report of period nmp, carried over as the module window does it.
qint64 newCarried(int nmp)
{
    const FssEdition e = FssEditionForPeriod(nmp);
    // The previous report is looked up before the new one is created, so the search cannot meet
    // the new row. A null result means there is nothing to carry and the report is created without
    // the carry-over step.
    const QVariant old = fss::PreviousReport(db(), nmp, QStringLiteral("DAT"));
    const qint64 nmr = zr_dm->NextId();
    // The carry-over runs inside CreateReport as its callback, so an error thrown there passes
    // through CreateReport. The "carry" row of failureAtLastWriteLeavesAll relies on this: the
    // register row must be gone as well when the last list row is refused.
    TAFSS4_dm::CreateReport(db(), nmr, QDate(2016, 7, 1), nmp, [&] {
        if (!old.isNull())
            fss::CarryOver(db(), e, old.toLongLong(), nmr);
    });
    return nmr;
}

// The first quarter of a year with the numbers the carry-over is pinned on.
qint64 firstQuarter(int year)
{
    // The values are chosen so that each treatment shows. Counts such as KL1 and ST1 are nonzero
    // so their reset is visible, DATP is 0 because the carry-over sets 1, and ORG and FMO differ
    // from what S_OFF gives. T10P02 has 0 at the start and 100, 200, 300 by month, which must
    // become 600.00.
    const FssEdition e = FssEditionFor(year);
    const QString t = FssYearOf(e).table;
    const qint64 q1 = newReport(quarter(year, 1), QDate(year, 4, 5));
    set(t, QStringLiteral("NMR"), q1, {{"T10P02N", dec("0")}, {"T10P02M1", dec("100")}, {"T10P02M2", dec("200")},
                                        {"T10P02M3", dec("300")}, {"T10P16N", dec("1000.00")}, {"KL1", 7}, {"ST1", 3},
                                        {"ST2", 2}, {"SH1", "051"}, {"SH2", "01"}, {"SH3", "01"}, {"FMO", "Петров"},
                                        {"UNAM", "Доверенность"}, {"T10P01", dec("12.34")}, {"DATP", 0}, {"ORG", "Старое"},
                                        {"T30P01M2", dec("55.55")}, {"T80P01B", dec("9")}, {"T20P01C", dec("44")}});
    const QString orders = FssYearOf(e).child(QStringLiteral("A"))->table;
    // The two orders add 100.00 and 50.25 to the T10P16N of 1000.00 set above, so the next quarter
    // must start with 1150.25. Their dates lie in February and March, inside the quarter.
    addOrder(orders, q1, QStringLiteral("1"), QStringLiteral("1"), QDate(year, 2, 1), QStringLiteral("11"), QStringLiteral("100.00"));
    addOrder(orders, q1, QStringLiteral("1"), QStringLiteral("2"), QDate(year, 3, 1), QStringLiteral("12"), QStringLiteral("50.25"));
    // For A14 the sums make 100 + 10 + 20 + 30 = 160 after the carry-over. For the later editions
    // addPerson drops them, and the name and INN are what is checked.
    addPerson(FssYearOf(e).child(QStringLiteral("B"))->table, q1, 1, "100", "10", "20", "30");
    addPatent(FssYearOf(e).child(QStringLiteral("C"))->table, q1, "P1", "100", "10", "20", "30");
    // Present so that carryOverCellByCell can show these rows are left behind; without a row in
    // the source its zero count would prove nothing.
    if (e == FssEdition::A16)
        addLeased(q1);
    // Must be done before a later quarter is started: PreviousReport passes over a report that is
    // not accepted, and the new quarter would then begin with nothing carried.
    accept(q1);
    return q1;
}

// Triggers that refuse a write only where a row is marked 'fail', so the other tests run with them
// installed. The two list triggers act on insert, which lets a test mark the source row by an
// update. The register trigger looks at OLD.PRM, so the update that writes the mark passes and the
// next update of that row is refused. SET TERM keeps the semicolons inside the trigger bodies from
// ending the statements.
const char *const kFailScript =
    "CREATE EXCEPTION E_FSS_TEST_FAIL 'refused for the test';\n"
    "SET TERM ^ ;\n"
    "CREATE TRIGGER T_FSS_FAIL_C14 FOR A14FSS4C BEFORE INSERT AS BEGIN "
    "IF (NEW.DOK = 'fail') THEN EXCEPTION E_FSS_TEST_FAIL; END^\n"
    "CREATE TRIGGER T_FSS_FAIL_D15 FOR A15FSS4D BEFORE INSERT AS BEGIN "
    "IF (NEW.RFSS = 'fail') THEN EXCEPTION E_FSS_TEST_FAIL; END^\n"
    "CREATE TRIGGER T_FSS_FAIL_REG FOR AFSS4 BEFORE UPDATE AS BEGIN "
    "IF (OLD.PRM = 'fail') THEN EXCEPTION E_FSS_TEST_FAIL; END^\n"
    "SET TERM ; ^\n";

}

// The tests share one database. The triggers and the organisation's data are set once for the
// whole class, while the register is emptied before each test and each of its data rows, so report
// numbering and the search for a previous report start from nothing every time.
class TestFssReport : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void printTemplate_data();
    void printTemplate();
    void fileName_data();
    void fileName();
    void exportDialog();
    void tableEditors_data();
    void tableEditors();
    void insurerCodes();
    void carryListsCoverEveryCell_data();
    void carryListsCoverEveryCell();
    void previousReport_data();
    void previousReport();
    void carryOverPinned();
    void carryOverCellByCell_data();
    void carryOverCellByCell();
    void copyKeepsCountsFreshKeys_data();
    void copyKeepsCountsFreshKeys();
    void refusalNamesTheWholeConstraint();
    void failureAtLastWriteLeavesAll_data();
    void failureAtLastWriteLeavesAll();
    void cleanupTestCase();
};

void TestFssReport::initTestCase()
{
    db().executeScript(QString::fromUtf8(kFailScript));
    // The organisation as it is "now". Its name differs from the "Старое" the tests store in their
    // reports, so a carried or copied report shows whether its organisation columns were read
    // afresh from S_OFF or taken from the source.
    db().execute(QStringLiteral("update S_OFF set ORG = 'ООО \"Новое\"', INN = '7701234567', RFSS = '7701234567', "
                                "RFSSDK = '7701234568', OKATO = '45000000000', TLF = '4951234567'"));
}

void TestFssReport::init()
{
    // Qt Test calls this before every data row too. previousReport needs that: a report left from
    // the row before would raise the KOR of the next one and could itself be found as the previous
    // report.
    db().execute(QStringLiteral("delete from AFSS4"));
}

void TestFssReport::cleanupTestCase()
{
    db().execute(QStringLiteral("delete from AFSS4"));
    // The triggers go before the exception they raise, since Firebird refuses to drop an exception
    // that a trigger still uses.
    db().executeScript(QStringLiteral("DROP TRIGGER T_FSS_FAIL_C14;\nDROP TRIGGER T_FSS_FAIL_D15;\n"
                                      "DROP TRIGGER T_FSS_FAIL_REG;\nDROP EXCEPTION E_FSS_TEST_FAIL;\n"));
}

void TestFssReport::printTemplate_data()
{
    QTest::addColumn<int>("nmp");
    QTest::addColumn<QString>("name");
    // A period is written as two digits of the year and, at the end, the quarter: 13201 is the
    // first quarter of 2013. The rows stand on both sides of each change within a year, 13201 and
    // 13202, 16202 and 16203, 17202 and 17203; the 2019 row pins that the last template stays in
    // use.
    QTest::newRow("13201") << 13201 << "p_a12fss4";
    QTest::newRow("12204") << 12204 << "p_a12fss4";
    QTest::newRow("13202") << 13202 << "p_a13fss4";
    QTest::newRow("13204") << 13204 << "p_a13fss4";
    QTest::newRow("2014") << 14203 << "p_a14fss4";
    QTest::newRow("2015") << 15201 << "p_a15fss4";
    QTest::newRow("16202") << 16202 << "p_a16fss4";
    QTest::newRow("16203") << 16203 << "p_a16fss4_3";
    QTest::newRow("16204") << 16204 << "p_a16fss4_3";
    QTest::newRow("17201") << 17201 << "p_a17fss4";
    QTest::newRow("17202") << 17202 << "p_a17fss4";
    QTest::newRow("17203") << 17203 << "p_a17fss4_3";
    QTest::newRow("19201") << 19201 << "p_a17fss4_3";
}

void TestFssReport::printTemplate()
{
    QFETCH(int, nmp);
    QFETCH(QString, name);
    QCOMPARE(fss::PrintTemplate(nmp), name);
}

void TestFssReport::fileName_data()
{
    QTest::addColumn<int>("edition");
    QTest::addColumn<QString>("rfssdk");
    QTest::addColumn<QString>("god");
    QTest::addColumn<QString>("per");
    QTest::addColumn<QString>("name");
    // The test passes a registration number ending in 7 and the rfssdk here ends in 8, so the
    // expected name tells which of them was used. Only the A16 edition prefers rfssdk.
    QTest::newRow("2014") << int(FssEdition::A14) << "7701234568" << "2014" << "06" << "7701234567_2014_06";
    QTest::newRow("2015 ignores RFSSDK") << int(FssEdition::A15) << "7701234568" << "2015" << "09" << "7701234567_2015_09";
    QTest::newRow("2016 RFSSDK") << int(FssEdition::A16) << "7701234568" << "2016" << "09" << "7701234568_2016_09";
    // Three spaces count as blank, so the name falls back to the registration number instead of
    // starting with spaces.
    QTest::newRow("2016 blank RFSSDK") << int(FssEdition::A16) << "   " << "2016" << "03" << "7701234567_2016_03";
    QTest::newRow("2012") << int(FssEdition::A12) << "7701234568" << "2013" << "12" << "7701234567_2013_12";
}

void TestFssReport::fileName()
{
    QFETCH(int, edition);
    QFETCH(QString, rfssdk);
    QFETCH(QString, god);
    QFETCH(QString, per);
    QFETCH(QString, name);
    QCOMPARE(fss::ExportFileName(FssEdition(edition), QStringLiteral("7701234567"), rfssdk, god, per), name);
}

void TestFssReport::exportDialog()
{
    // The dialog depends on the period and not on the year alone: 17200 still has the 2016 dialog
    // and 17201 the 2017 one. A period before the supported editions, 11204, gives an empty name.
    const QList<std::pair<int, QString>> cases{{13201, "TA12FSS4_exp"}, {14204, "TA14FSS4_exp"}, {15202, "TA15FSS4_exp"},
                                               {16204, "TA16FSS4_exp"}, {17200, "TA16FSS4_exp"}, {17201, "TA17FSS4_exp"},
                                               {18203, "TA17FSS4_exp"}, {11204, QString()}};
    for (const auto &[nmp, name] : cases)
        QCOMPARE(fss::ExportDialogName(nmp), name);
}

void TestFssReport::tableEditors_data()
{
    // Edition and period are separate columns because one edition can have two editors for a
    // table: within A16, code 70 opens TA16FSS4_70_bk in 17202 and TA17FSS4_70_bk in 17203, while
    // code 10 keeps its A16 editor.
    QTest::addColumn<int>("edition");
    QTest::addColumn<int>("nmp");
    QTest::addColumn<QString>("codes");      // code=editor, "-" for nothing
    QTest::newRow("2013") << int(FssEdition::A12) << 13203
                          << "10=TA12FSS4_10_bk 31=TA12FSS4_31_fm 44=TA12FSS4_44_bk A0=TA12FSS4_A0_bk 45=- 61=- 99=-";
    QTest::newRow("2014") << int(FssEdition::A14) << 14202
                          << "10=TA14FSS4_10_bk 31=TA14FSS4_31_fm 43=TA14FSS4_43_bk 45=TA14FSS4_45_fm 70=TA14FSS4_70_bk 61=-";
    QTest::newRow("2015") << int(FssEdition::A15) << 15202
                          << "31=TA15FSS4_31_fm 43=TA15FSS4_43_fm 44=- 45=- 61=- 70=TA15FSS4_70_bk 90=TA15FSS4_90_bk";
    QTest::newRow("17202") << int(FssEdition::A16) << 17202
                           << "43=TA16FSS4_43_fm 61=TA16FSS4_61_fm 70=TA16FSS4_70_bk 20=TA16FSS4_20_bk 44=-";
    QTest::newRow("17203") << int(FssEdition::A16) << 17203 << "70=TA17FSS4_70_bk 10=TA16FSS4_10_bk";
}

void TestFssReport::tableEditors()
{
    QFETCH(int, edition);
    QFETCH(int, nmp);
    QFETCH(QString, codes);
    for (const QString &pair : codes.split(QLatin1Char(' '))) {
        const QString code = pair.section(QLatin1Char('='), 0, 0);
        const QString name = pair.section(QLatin1Char('='), 1);
        // A "-" in the data stands for an empty name, the answer for a code that has no editor in
        // that edition.
        QCOMPARE(fss::TableEditorName(FssEdition(edition), code, nmp), name == QLatin1String("-") ? QString() : name);
    }
}

void TestFssReport::insurerCodes()
{
    // The list depends on the period within an edition as well. Code 171 appears from 13202 as the
    // last entry, taking the count from 15 to 16.
    QCOMPARE(fss::InsurerCodes(FssEdition::A12, 13201).size(), 15);
    QVERIFY(!fss::InsurerCodes(FssEdition::A12, 13201).contains(QStringLiteral("171")));
    QCOMPARE(fss::InsurerCodes(FssEdition::A12, 13202).size(), 16);
    QCOMPARE(fss::InsurerCodes(FssEdition::A12, 13202).last(), QStringLiteral("171"));
    QCOMPARE(fss::InsurerCodes(FssEdition::A14, 14201).size(), 16);
    QCOMPARE(fss::InsurerCodes(FssEdition::A15, 15201).size(), 13);
    QCOMPARE(fss::InsurerCodes(FssEdition::A16, 16204).size(), 14);
    QCOMPARE(fss::InsurerCodes(FssEdition::A16, 16204).last(), QStringLiteral("201"));
    // The same edition as the two lines above, yet a 2017 period has no codes at all, so a caller
    // must expect an empty list.
    QVERIFY(fss::InsurerCodes(FssEdition::A16, 17201).isEmpty());
}

void TestFssReport::carryListsCoverEveryCell_data()
{
    QTest::addColumn<int>("edition");
    QTest::addColumn<int>("zeroed");
    // The sizes are pinned on purpose: a column moved between two lists would still pass the
    // coverage checks, but it changes the zeroed count. Adding a zeroed column to an edition means
    // changing its number here.
    QTest::newRow("2014") << int(FssEdition::A14) << 216;
    QTest::newRow("2015") << int(FssEdition::A15) << 210;
    QTest::newRow("2016") << int(FssEdition::A16) << 210;
}

// Every stored column of the year row is in exactly one of the edition's lists, and
// every name listed is a column: a cell forgotten or misspelt is caught here.
void TestFssReport::carryListsCoverEveryCell()
{
    QFETCH(int, edition);
    QFETCH(int, zeroed);
    const FssEdition e = FssEdition(edition);
    const fss::CarryRules &r = fss::CarryRulesOf(e);
    QCOMPARE(r.carried.size(), 19);
    QCOMPARE(r.zeroed.size(), zeroed);
    QHash<QString, QString> listOf;
    // Names are recorded as they are checked, so a name repeated inside one list is caught as well
    // as one shared by two. A failed QVERIFY2 returns from the lambda only; the test is marked
    // failed and the remaining lists are still gone through.
    auto add = [&](const QStringList &names, const QString &list) {
        for (const QString &n : names) {
            QVERIFY2(!listOf.contains(n), qPrintable(n + " in " + listOf.value(n) + " and " + list));
            QVERIFY2(FssYearOf(e).column(n), qPrintable(n + " of " + list + " is no column"));
            listOf.insert(n, list);
        }
    };
    QStringList carried;
    // Each pair is the target column and the figure it is filled from. Only the target is counted
    // here, since it is the cell written in the new report.
    for (const auto &c : r.carried)
        carried << c.first;
    add(carried, QStringLiteral("carried"));
    add(r.zeroed, QStringLiteral("zeroed"));
    add(r.untouched, QStringLiteral("untouched"));
    add(fss::OrganisationColumns(e), QStringLiteral("organisation"));
    add(fss::TitleCounts(), QStringLiteral("counts"));
    // These two are in none of the rule lists because the carry-over gives them values of its own:
    // NMR the new report's key, DATP 1.
    add({QStringLiteral("NMR"), QStringLiteral("DATP")}, QStringLiteral("set"));
    // The other direction: the calls above prove that each listed name is a column, this loop that
    // each column is listed.
    for (const fss::Column &c : FssYearOf(e).columns)
        QVERIFY2(listOf.contains(c.name), qPrintable(c.name + " is in no list"));
}

void TestFssReport::previousReport_data()
{
    QTest::addColumn<int>("quarter");
    QTest::addColumn<QString>("reports");    // quarter:kor:accepted ...
    QTest::addColumn<int>("expected");       // index into reports, -1 none
    // The report here is of the first quarter itself and accepted, and still nothing is found.
    QTest::newRow("first quarter") << 1 << "1:0:*" << -1;
    // Both are accepted, so the later correction wins: index 1. In the next row the correction is
    // not accepted and the choice goes back to index 0.
    QTest::newRow("Q2 accepted at 0 and 1") << 3 << "2:0:* 2:1:*" << 1;
    QTest::newRow("correction not accepted") << 3 << "2:0:* 2:1:-" << 0;
    QTest::newRow("Q2 not accepted") << 3 << "2:0:-" << -1;
    // The search looks at the quarter just before and no further: with the second quarter absent,
    // an accepted first quarter is not used for the third.
    QTest::newRow("only Q1 accepted") << 3 << "1:0:*" << -1;
}

void TestFssReport::previousReport()
{
    QFETCH(int, quarter);
    QFETCH(QString, reports);
    QFETCH(int, expected);
    QList<qint64> keys;
    for (const QString &r : reports.split(QLatin1Char(' '))) {
        const QStringList p = r.split(QLatin1Char(':'));
        // The qualified name is needed because QFETCH has declared a local variable called
        // quarter.
        const qint64 nmr = newReport(fsskit::quarter(2014, p[0].toInt()));
        // newReport numbers the reports of one period itself, 0 and then 1. The check makes sure
        // the data row's text agrees with what was stored, as the expected index depends on it.
        QCOMPARE(cell(QStringLiteral("AFSS4"), nmr, QStringLiteral("KOR")).toInt(), p[1].toInt());
        if (p[2] == QLatin1String("*"))
            accept(nmr);
        keys << nmr;
    }
    const QVariant found = fss::PreviousReport(db(), fsskit::quarter(2014, quarter), QStringLiteral("DAT"));
    if (expected < 0)
        QVERIFY(found.isNull());
    else
        QCOMPARE(found.toLongLong(), keys[expected]);
}

// The numbers of a second quarter of 2014 started from the accepted first.
void TestFssReport::carryOverPinned()
{
    const qint64 q1 = firstQuarter(2014);
    const qint64 q2 = newCarried(quarter(2014, 2));
    // 0 + 100 + 200 + 300: the start of the new quarter takes in the previous one's months, and
    // the month cells begin again at zero. The figure T10P02 must then still be 600.00, so nothing
    // is lost or counted twice.
    QCOMPARE_DEC(cell("A14FSS4", q2, "T10P02N"), dec("600.00"));
    for (const char *m : {"T10P02M1", "T10P02M2", "T10P02M3"})
        QCOMPARE_DEC(cell("A14FSS4", q2, m), dec("0"));
    QCOMPARE_DEC(fss::Figures(db(), fss::Year2014(), q2).value("T10P02"), dec("600.00"));
    QCOMPARE_DEC(cell("A14FSS4", q2, "T10P16N"), dec("1150.25"));
    // The orders stay with the first quarter: their 150.25 is already in the T10P16N checked
    // above, and carrying the rows too would count it again.
    QCOMPARE(count("select count(*) from A14FSS4A where NMR = :N", {{"N", q2}}), 0);
    QCOMPARE(count("select count(*) from A14FSS4B where NMR = :N and SUMN = 160 and SUM1 = 0 and SUM2 = 0 and SUM3 = 0", {{"N", q2}}), 1);
    QCOMPARE(count("select count(*) from A14FSS4C where NMR = :N and SUMN = 160 and SUM1 = 0 and SUM2 = 0 and SUM3 = 0", {{"N", q2}}), 1);
    // The row of the first quarter keeps its own 100 and 30; the folding into 160 happens in the
    // new row only.
    QCOMPARE(count("select count(*) from A14FSS4B where NMR = :N and SUMN = 100 and SUM3 = 30", {{"N", q1}}), 1);
    for (const char *c : {"KL1", "KL2", "KL3", "KL4", "ST1", "ST2"})
        QCOMPARE(cell("A14FSS4", q2, c).toInt(), 0);
    QCOMPARE(cell("A14FSS4", q2, "DATP").toInt(), 1);
    QCOMPARE(cell("A14FSS4", q2, "SH1").toString(), QStringLiteral("051"));
    QCOMPARE(cell("A14FSS4", q2, "FMO"), db().selectValue("select coalesce(FMO, '') from S_OFF"));   // the organisation's, now
    QCOMPARE(cell("A14FSS4", q2, "UNAM").toString(), QStringLiteral("Доверенность"));
    QCOMPARE(cell("A14FSS4", q2, "ORG").toString(), QStringLiteral("ООО \"Новое\""));
    QCOMPARE(cell("AFSS4", q2, "KOR").toInt(), 0);
    // The acceptance mark of the first quarter does not come along; the new report has to be
    // accepted in its own right.
    QCOMPARE(cell("AFSS4", q2, "STR").toString(), QString());
}

void TestFssReport::carryOverCellByCell_data()
{
    QTest::addColumn<int>("year");
    QTest::newRow("2014") << 2014;
    QTest::newRow("2015") << 2015;
    QTest::newRow("2016") << 2016;
    QTest::newRow("2017 through 2016") << 2017;
}

// Every year-row cell of the carried report against the edition's lists; the lists
// of persons and patents by the edition's treatment; 6.1 rows and orders not carried.
void TestFssReport::carryOverCellByCell()
{
    QFETCH(int, year);
    const FssEdition e = FssEditionFor(year);
    const fss::Year &y = FssYearOf(e);
    const qint64 q1 = firstQuarter(year);
    // Taken before the second quarter is created, for two uses: it supplies the expected carried
    // values, and at the end it shows the source was not changed.
    const fss::Values before = fss::Figures(db(), y, q1);
    const qint64 q2 = newCarried(quarter(year, 2));
    const fss::CarryRules &r = fss::CarryRulesOf(e);
    QHash<QString, QString> carriedFrom;
    for (const auto &c : r.carried)
        carriedFrom.insert(c.first, c.second);
    const QStringList org = fss::OrganisationColumns(e);
    // The expected value of each column comes from the list that holds it.
    // carryListsCoverEveryCell checks that no column is in two lists, so the order of the branches
    // does not decide the result; a column in none of them fails the test by name.
    for (const fss::Column &c : y.columns) {
        const QVariant now = cell(y.table, q2, c.name);
        QVariant want;
        if (c.name == QLatin1String("NMR"))
            want = q2;
        else if (carriedFrom.contains(c.name))
            want = before.value(carriedFrom.value(c.name));
        else if (r.zeroed.contains(c.name) || fss::TitleCounts().contains(c.name))
            want = 0;
        else if (c.name == QLatin1String("DATP"))
            want = 1;
        else if (org.contains(c.name))
            want = db().selectValue(QStringLiteral("select coalesce(%1, '') from S_OFF").arg(c.name));
        else if (r.untouched.contains(c.name))
            want = cell(y.table, q1, c.name);
        else
            QFAIL(qPrintable(c.name + " is in none of the edition's lists"));
        QVERIFY2(sameValue(now, want), qPrintable(c.name + ": " + now.toString() + " <> " + want.toString()));
    }
    // The loop takes its expectations from the same rules the carry-over uses, so a wrong pair in
    // those rules would agree with itself. These two fixed numbers do not depend on the lists.
    QCOMPARE_DEC(cell(y.table, q2, "T10P02N"), dec("600.00"));
    QCOMPARE_DEC(cell(y.table, q2, "T10P16N"), dec("1150.25"));
    const QString b = y.child("B")->table, ct = y.child("C")->table;
    // A14 folds the sums of its persons, 100 + 10 + 20 + 30. The other editions have no sums in
    // the test's row, so the person is expected unchanged, with the same name, INN and INS.
    if (e == FssEdition::A14)
        QCOMPARE(count(QStringLiteral("select count(*) from %1 where NMR = :N and SUMN = 160 and SUM1 = 0").arg(b), {{"N", q2}}), 1);
    else
        QCOMPARE(count(QStringLiteral("select count(*) from %1 where NMR = :N and FM = 'Smith' and INN = '123' and INS = 1").arg(b), {{"N", q2}}), 1);
    QCOMPARE(count(QStringLiteral("select count(*) from %1 where NMR = :N and SUMN = 160 and SUM1 = 0 and SUM2 = 0 and SUM3 = 0").arg(ct), {{"N", q2}}), 1);
    QCOMPARE(count(QStringLiteral("select count(*) from %1 where NMR = :N").arg(y.child("A")->table), {{"N", q2}}), 0);
    if (e == FssEdition::A16)
        QCOMPARE(count("select count(*) from A15FSS4D where NMR = :N", {{"N", q2}}), 0);
    // The source is as it was.
    QCOMPARE(fss::Figures(db(), y, q1), before);
}

void TestFssReport::copyKeepsCountsFreshKeys_data()
{
    QTest::addColumn<int>("year");
    QTest::newRow("2014") << 2014;
    QTest::newRow("2016 with 6.1 rows") << 2016;
}

void TestFssReport::copyKeepsCountsFreshKeys()
{
    QFETCH(int, year);
    const FssEdition e = FssEditionFor(year);
    const fss::Year &y = FssYearOf(e);
    const QString a = y.child("A")->table, b = y.child("B")->table, c = y.child("C")->table;
    const qint64 src = newReport(quarter(year, 2));
    set(y.table, "NMR", src, {{"SH1", "081"}, {"KL1", 5}, {"ORG", "Старое"}, {"T10P01", dec("7.77")}});
    set("AFSS4", "NMR", src, {{"STS", "*"}, {"STR", "*"}, {"PRM", "примечание"}, {"DOT", 2}, {"FNM", "7701234567_2014_06"}});
    addOrder(a, src, "1", "1", QDate(year, 4, 2), "1", "10.00");
    addOrder(a, src, "1", "2", QDate(year, 5, 2), "2", "20.00");
    addOrder(a, src, "7", "3", QDate(year, 6, 2), "3", "30.00");
    // INS differs in each row because the list refuses two rows with the same INS in one report,
    // as refusalNamesTheWholeConstraint shows.
    for (int ins = 1; ins <= 3; ++ins)
        addPerson(b, src, ins, "1", "2", "3", "4");
    addPatent(c, src, "P1", "1", "2", "3", "4");
    if (e == FssEdition::A16) {
        addLeased(src);
        addLeased(src);
    }
    const QStringList sourceBefore = snapshotOfAll();
    const qint64 copy = zr_dm->NextId();
    QCOMPARE(fss::CopyReport(db(), src, copy, QDate(2016, 1, 20)), 1);
    QCOMPARE(cell("AFSS4", copy, "NMP").toInt(), quarter(year, 2));
    QCOMPARE(cell("AFSS4", copy, "DAT").toDate(), QDate(2016, 1, 20));
    // The three texts are joined, so the comparison with an empty string holds only if none of
    // them was copied, although the source has a value in each.
    QCOMPARE(cell("AFSS4", copy, "STS").toString() + cell("AFSS4", copy, "STR").toString() + cell("AFSS4", copy, "PRM").toString(), QString());
    QCOMPARE(cell("AFSS4", copy, "DOT").toInt(), 0);
    QCOMPARE(cell(y.table, copy, "SH1").toString(), QStringLiteral("081"));
    // A copy is of the same period, so the counts stay; the carry-over into a later quarter sets
    // KL1 to 0 instead.
    QCOMPARE(cell(y.table, copy, "KL1").toInt(), 5);
    QCOMPARE_DEC(cell(y.table, copy, "T10P01"), dec("7.77"));
    QCOMPARE(cell(y.table, copy, "ORG").toString(), QStringLiteral("ООО \"Новое\""));
    const QList<std::pair<QString, QString>> lists{{a, "NMA"}, {b, "NMB"}, {c, "NMC"}, {"A15FSS4D", "NMD"}};
    for (const auto &[table, key] : lists) {
        if (table == QLatin1String("A15FSS4D") && e != FssEdition::A16)
            continue;
        const int n = count(QStringLiteral("select count(*) from %1 where NMR = :N").arg(table), {{"N", src}});
        // Guards the two checks below: with an empty source list, equal counts and no shared keys
        // would hold without anything having been copied.
        QVERIFY(n > 0);
        QCOMPARE(count(QStringLiteral("select count(*) from %1 where NMR = :N").arg(table), {{"N", copy}}), n);
        // Fresh keys: none shared with the source.
        QCOMPARE(count(QStringLiteral("select count(*) from %1 x join %1 s on s.%2 = x.%2 where x.NMR = :C and s.NMR = :S")
                           .arg(table, key), {{"C", copy}, {"S", src}}), 0);
    }
    // The source has two orders of table 1 and one of table 7; the total alone would not show that
    // each row kept its TBL.
    QCOMPARE(count(QStringLiteral("select count(*) from %1 where NMR = :N and TBL = '7'").arg(a), {{"N", copy}}), 1);
    // The source unchanged: everything before is still there.
    const QStringList after = snapshotOfAll();
    // Looks for each old row instead of comparing the whole snapshots, since the copy's own rows
    // have been added by now.
    for (const QString &row : sourceBefore)
        QVERIFY2(after.contains(row), qPrintable(row));
}

// "Повтор" names a second report row of the period or a second year row, matched as
// the whole constraint: the year row's key does not catch a list's own constraint.
void TestFssReport::refusalNamesTheWholeConstraint()
{
    const qint64 nmr = newReport(quarter(2014, 1));
    // Gives three distinct answers: the constraint's name for a repeated report, an empty string
    // for another refusal, and "no error" if the statement went through. The last keeps a missing
    // constraint from passing as the empty answer expected below.
    auto repeated = [](const QString &sql, const QVariantMap &params) {
        try {
            db().execute(sql, params);
        } catch (const DbError &e) {
            return fss::RepeatedReportKey(e, FssEdition::A14);
        }
        return QStringLiteral("no error");
    };
    QCOMPARE(repeated("insert into A14FSS4 (NMR) values (:N)", {{"N", nmr}}), QStringLiteral("UNQ$A14FSS4"));
    // A fresh NMR with the period and KOR of the report above, so the refusal comes from the
    // repeated period and correction, not from the key.
    QCOMPARE(repeated("insert into AFSS4 (NMR, NMP, KOR) values (:N, 14201, 0)", {{"N", zr_dm->NextId()}}), QStringLiteral("UNQ$AFSS4"));
    // The second row with INS 5 must be refused, yet not be reported as a repeated report. The
    // name A14FSS4B begins with A14FSS4, so matching only the beginning of a name could mix the
    // two up.
    addPerson("A14FSS4B", nmr, 5, "0", "0", "0", "0");
    QCOMPARE(repeated("insert into A14FSS4B (NMB, NMR, INS) values (:B, :N, 5)", {{"B", zr_dm->NextId()}, {"N", nmr}}), QString());
}

void TestFssReport::failureAtLastWriteLeavesAll_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("new report with carry-over") << "carry";
    QTest::newRow("copy") << "copy";
    QTest::newRow("copy 2016, its 6.1 rows last") << "copy16";
    QTest::newRow("forming") << "form";
    QTest::newRow("unforming") << "unform";
}

void TestFssReport::failureAtLastWriteLeavesAll()
{
    QFETCH(QString, command);
    const bool y16 = command == QLatin1String("copy16");
    const int year = y16 ? 2016 : 2014;
    const qint64 q1 = firstQuarter(year);
    const fss::Year &y = FssYearOf(FssEditionFor(year));
    // The mark is put on the source row and travels with it: the insert of its carried or copied
    // twin is what the trigger refuses, after the earlier tables have been written. For 2016 that
    // is the row in A15FSS4D, for 2014 the one in the list of patents.
    if (y16)
        db().execute("update A15FSS4D set RFSS = 'fail' where NMR = :N", {{"N", q1}});
    else   // the last list row copied
        db().execute(QStringLiteral("update %1 set DOK = 'fail' where NMR = :N").arg(y.child("C")->table), {{"N", q1}});
    // firstQuarter left the report accepted, and unforming is tried on one that is not. This has
    // to come before the mark in PRM, after which any update of the register row is refused.
    if (command == QLatin1String("unform"))
        set("AFSS4", "NMR", q1, {{"STR", ""}});
    // Forming and unforming are stopped at their update of the register row. Writing the mark is
    // itself an update, but it passes because the trigger reads the old value.
    if (command == QLatin1String("form") || command == QLatin1String("unform"))
        set("AFSS4", "NMR", q1, {{"PRM", "fail"}});
    // Taken after the preparations above, so the comparison at the end covers the command alone.
    const QStringList before = snapshotOfAll();
    bool refused = false;
    try {
        if (command == QLatin1String("carry"))
            newCarried(quarter(year, 2));
        else if (command.startsWith(QLatin1String("copy")))
            fss::CopyReport(db(), q1, zr_dm->NextId(), QDate(2016, 1, 1));
        else if (command == QLatin1String("form"))
            fss::FormReport(db(), FssEditionFor(year), q1, 9, "X");
        else
            fss::UnformReport(db(), FssEditionFor(year), q1);
    } catch (const DbError &) {
        refused = true;
    }
    // Without this check a command that wrote nothing, or never reached the marked row, could pass
    // the comparison below.
    QVERIFY(refused);
    // Covers rows added as well as rows changed: a new register row or a list row written before
    // the refusal would make the snapshots differ.
    QCOMPARE(snapshotOfAll(), before);
}

TESTKIT_REGISTER(TestFssReport)
#include "tst_fss_report.moc"
