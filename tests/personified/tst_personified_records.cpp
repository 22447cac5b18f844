// The commands that write the records of a whole ADV-6-2 period, on a small
// fixture of reports in a fresh database:
//
//   R1  3rd quarter 2011, 10.10.2011, accepted: Алексеев all zero (two main
//       periods of work, each with a "ДопСвед" row), Борисов 100/50 (20/10 funded)
//       with one period; Жуков 50/0 (a debt carried into 2012)
//   R2  1st quarter 2012, 10.04.2012, not accepted (the report under test):
//       periods 11303 (corrected) with its own record of Алексеев, and 12301
//       (own) with Гаврилов, Дмитриев, Егоров accruing 100.00 each and the
//       period paying 150.00 / 0.00
#include "personified/adv62/a10adv62_ops.h"
#include "platform/common/decimal.h"
#include "platform/db/database.h"
#include "platform/db/dberror.h"
#include "platform/db/query.h"
#include "testkit/suite.h"
#include "testkit/testkit.h"

#include <QDate>
#include <QTest>

namespace {

// Loads the whole result into memory before returning, so a caller may run another query while it
// walks the rows. The maps are keyed by column name, so select aliases such as MAIN must be
// unique: a repeated name would overwrite the earlier value. Reading a name that was not selected
// yields an empty variant, not an error.
QList<QVariantMap> rows(Database &db, const QString &sql, const QVariantMap &params = {})
{
    Query q(db, sql);
    q.setParams(params);
    q.open();
    QList<QVariantMap> out;
    while (q.next()) {
        QVariantMap r;
        for (const ColumnInfo &c : q.columns())
            r.insert(c.name, q.value(c.name));
        out << r;
    }
    return out;
}

// Brings amounts to one text form, so that 100 and 100.00 both compare as "100.00". Null stays
// distinct from zero as "null", and a value that is not a decimal shows as "?" so that a
// comparison fails visibly.
QString amt(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return QStringLiteral("null");
    const auto d = Decimal::fromVariant(v);
    return d ? d->toString(2, QLatin1Char('.')) : QStringLiteral("?");
}

qint64 addEmployee(Database &db, const QString &fm)
{
    // The key is taken first because the last two digits of NST are made from it: a key ending in
    // 07 gives "123-456-789 07". Keys that differ by a multiple of 100 would get the same number.
    const qint64 ins = db.nextId();
    db.execute("insert into PASPO (INS, FM, IM, OT, DR, NST) values (:I, :FM, 'Иван', 'Ильич', '1975-03-01', :NST)",
               {{"I", ins}, {"FM", fm}, {"NST", QStringLiteral("123-456-789 %1").arg(ins % 100, 2, 10, QChar('0'))}});
    return ins;
}

qint64 addReport(Database &db, int nmp, const QDate &dat, bool accepted)
{
    // One key ties the two rows of a report together, the AVERTAN row and the A10ADV62 row. The
    // single parameter S fills both STS and STR, with "*" for an accepted report and an empty
    // string otherwise.
    const qint64 nmr = db.nextId();
    // The Fund accepts only what was formed: an accepted report is a formed one.
    db.execute("insert into AVERTAN (NMR, DAT, FRM, NMP, STS, STR) values (:N, :D, 'adv-6-2', :P, :S, :S)",
               {{"N", nmr}, {"D", dat}, {"P", nmp}, {"S", accepted ? "*" : ""}});
    db.execute("insert into A10ADV62 (NMR, ORG) values (:N, 'ООО Проба')", {{"N", nmr}});
    return nmr;
}

void addPeriod(Database &db, qint64 nmr, int nmp, const char *stu = "0", const char *nku = "0")
{
    // The amounts travel as text and the database converts them to the column type, so no binary
    // floating point value is involved. The row's own key is generated inside the statement, since
    // no test needs to refer to it later.
    db.execute("insert into A10ADV62A (NMA, NMR, NMP, STU, NKU) values (gen_id(NMR_ID, 1), :N, :P, :STU, :NKU)",
               {{"N", nmr}, {"P", nmp}, {"STU", QString::fromLatin1(stu)}, {"NKU", QString::fromLatin1(nku)}});
}

qint64 addRecord(Database &db, qint64 nmr, int nmp, qint64 ins, const QString &sve, const char *stn,
                 const char *stu, const char *nkn, const char *nku)
{
    // SDN starts at 5 on purpose: distribution() expects 0.00 there, which shows that the command
    // cleared the old value. FM and NST are not filled, so names have to come from PASPO.
    const qint64 nmb = db.nextId();
    db.execute("insert into A10ADV62B (NMB, NMR, NMP, INS, KAT, DGV, SVE, STN, STU, NKN, NKU, SDN) "
               "values (:B, :N, :P, :I, 'НР', 't', :S, :STN, :STU, :NKN, :NKU, 5)",
               {{"B", nmb}, {"N", nmr}, {"P", nmp}, {"I", ins}, {"S", sve}, {"STN", QString::fromLatin1(stn)},
                {"STU", QString::fromLatin1(stu)}, {"NKN", QString::fromLatin1(nkn)}, {"NKU", QString::fromLatin1(nku)}});
    return nmb;
}

qint64 addWork(Database &db, qint64 nmb, const QVariant &ncc, const QDate &d1, const QDate &d2, const QString &p11)
{
    // A main row passes an empty variant as ncc; a "ДопСвед" row passes the key of its main row,
    // which therefore has to be added first. Invalid dates are bound as empty variants. P11 is
    // free text that the tests use as a label to recognise a row and its copy.
    const qint64 nmc = db.nextId();
    db.execute("insert into A10ADV62C (NMC, NMB, NCC, DAT1, DAT2, P11) values (:C, :B, :NCC, :D1, :D2, :P11)",
               {{"C", nmc}, {"B", nmb}, {"NCC", ncc}, {"D1", d1.isValid() ? QVariant(d1) : QVariant()},
                {"D2", d2.isValid() ? QVariant(d2) : QVariant()}, {"P11", p11}});
    return nmc;
}

// What a period holds: its records (employee, type, amounts) and their periods
// of work, as text, for before/after comparisons.
QStringList snapshot(Database &db, qint64 nmr, int nmp)
{
    // The keys NMB and NMC are part of the text. A period that was deleted and written again with
    // equal values would still differ, so only a real rollback gives an equal snapshot. Both
    // queries are ordered to keep the text stable between calls.
    QStringList out;
    for (const QVariantMap &r : rows(db, "select B.NMB, E.FM, B.SVE, B.STN, B.STU, B.NKN, B.NKU, B.SDN from A10ADV62B B "
                                         "join PASPO E on E.INS = B.INS where B.NMR = :N and B.NMP = :P order by E.FM",
                                     {{"N", nmr}, {"P", nmp}})) {
        out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8").arg(r["NMB"].toString(), r["FM"].toString(), r["SVE"].toString(),
                                                            amt(r["STN"]), amt(r["STU"]), amt(r["NKN"]), amt(r["NKU"]), amt(r["SDN"]));
        for (const QVariantMap &c : rows(db, "select NMC, NCC, DAT1, P11 from A10ADV62C where NMB = :B order by NMC",
                                         {{"B", r["NMB"]}}))
            out << QStringLiteral("  %1 %2 %3 %4").arg(c["NMC"].toString(), c["NCC"].toString(), c["DAT1"].toString(),
                                                       c["P11"].toString());
    }
    return out;
}

} // namespace

// Qt Test runs the slots in the order of declaration, and they share one database, so the order
// matters. Each failure test runs before its successful counterpart, while the period still holds
// the fixture's rows. additionalAndAddress() works on the three records that fillFromAccepted()
// leaves in 11303; on the bare fixture it would find only Алексеев there.
class TestPersonifiedRecords : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void fillFailureLeavesPeriod();
    void fillFromAccepted();
    void distributionFailureLeavesPeriod();
    void distribution();
    void additionalAndAddress();

private:
    // Points to the database that testkit hands out by reference; the class does not delete it.
    Database *db = nullptr;
    qint64 r1 = 0, r2 = 0;
    qint64 alekseev = 0, borisov = 0, gavrilov = 0, dmitriev = 0, egorov = 0, zhukov = 0;
    // Keys kept to tell old rows from new ones: copies must not reuse acceptedA or acceptedB, and
    // ownA must disappear.
    qint64 acceptedA = 0, acceptedB = 0, ownA = 0;
};

void TestPersonifiedRecords::initTestCase()
{
    db = &testkit::database(QStringLiteral("records"));
    alekseev = addEmployee(*db, "Алексеев");
    borisov = addEmployee(*db, "Борисов");
    gavrilov = addEmployee(*db, "Гаврилов");
    dmitriev = addEmployee(*db, "Дмитриев");
    egorov = addEmployee(*db, "Егоров");
    zhukov = addEmployee(*db, "Жуков");

    r1 = addReport(*db, 11303, QDate(2011, 10, 10), true);
    addPeriod(*db, r1, 11303);
    acceptedA = addRecord(*db, r1, 11303, alekseev, "3", "0", "0", "0", "0");
    const qint64 m1 = addWork(*db, acceptedA, QVariant(), QDate(2011, 7, 1), QDate(2011, 7, 31), "M1");
    const qint64 m2 = addWork(*db, acceptedA, QVariant(), QDate(2011, 8, 1), QDate(2011, 9, 30), "M2");
    // The row for M2 is added before the row for M1, opposite to the order of the main rows. A
    // copy that paired rows by position instead of by NCC would link them crosswise and fail the
    // check of the links.
    addWork(*db, acceptedA, m2, QDate(), QDate(), "D2");
    addWork(*db, acceptedA, m1, QDate(), QDate(), "D1");
    acceptedB = addRecord(*db, r1, 11303, borisov, "3", "100", "50", "20", "10");
    addWork(*db, acceptedB, QVariant(), QDate(2011, 7, 1), QDate(2011, 9, 30), "B1");
    // Жуков has no period of work and no record in 12301, so the distribution has to create one
    // for his debt of 50.
    addRecord(*db, r1, 11303, zhukov, "3", "50", "0", "0", "0");

    r2 = addReport(*db, 12301, QDate(2012, 4, 10), false);
    addPeriod(*db, r2, 11303);
    addPeriod(*db, r2, 12301, "150.00", "0");
    // Type 2 and the sevens match nothing in the accepted record, so anything left over from this
    // record would show.
    ownA = addRecord(*db, r2, 11303, alekseev, "2", "7", "7", "7", "7");
    addWork(*db, ownA, QVariant(), QDate(2011, 7, 1), QDate(2011, 9, 30), "OWN");
    // The 77.00 is a stale paid amount. The distribution has to replace it with the new share of
    // 16.67, not add to it.
    addRecord(*db, r2, 12301, gavrilov, "3", "100.00", "77.00", "0", "0");
    addRecord(*db, r2, 12301, dmitriev, "3", "100.00", "0", "0", "0");
    addRecord(*db, r2, 12301, egorov, "3", "100.00", "0", "0", "0");
}

void TestPersonifiedRecords::fillFailureLeavesPeriod()
{
    // A failure while the last period of work is copied: the deletion and every
    // record and period written before it are undone.
    const QStringList before = snapshot(*db, r2, 11303);
    // Makes sure the period holds something to lose; comparing two empty snapshots would prove
    // nothing.
    QVERIFY(before.join('\n').contains(QStringLiteral("OWN")));
    // The trigger recognises the row by its label B1, which the copy carries over from the
    // accepted report. SET TERM changes the statement terminator, so that the semicolons inside
    // the trigger body do not end the CREATE statement early.
    db->executeScript(QStringLiteral(
        "CREATE EXCEPTION E_TEST_INJECTED 'injected';\n"
        "SET TERM ^ ;\n"
        "CREATE TRIGGER T_TEST_INJECT FOR A10ADV62C BEFORE INSERT AS BEGIN\n"
        "  IF (NEW.P11 = 'B1') THEN EXCEPTION E_TEST_INJECTED;\n"
        "END^\n"
        "SET TERM ; ^\n"));
    bool failed = false;
    try {
        adv62::FillFromAccepted(*db, r2, 11303);
    } catch (const DbError &e) {
        // A DbError with another text leaves the flag false, so the test passes only when the
        // injected failure is the one that stopped the command.
        failed = e.text().contains(QStringLiteral("injected"));
    }
    // Dropped before the checks, because a failing QVERIFY returns from the function at once and
    // the trigger would stay to disturb the later tests. The trigger goes first, since it depends
    // on the exception. distributionFailureLeavesPeriod() creates both names again.
    db->executeScript(QStringLiteral("DROP TRIGGER T_TEST_INJECT;\nDROP EXCEPTION E_TEST_INJECTED;\n"));
    QVERIFY(failed);
    QCOMPARE(snapshot(*db, r2, 11303), before);
}

void TestPersonifiedRecords::fillFromAccepted()
{
    const QStringList acceptedBefore = snapshot(*db, r1, 11303);
    // The result counts records, not periods of work: Алексеев, Борисов and Жуков make 3, although
    // five periods of work are copied with them.
    QCOMPARE(adv62::FillFromAccepted(*db, r2, 11303), 3);

    // The report's own record of the period is gone with its period of work.
    QCOMPARE(rows(*db, "select NMB from A10ADV62B where NMB = :B", {{"B", ownA}}).size(), 0);
    // Searches by label over the whole table, so a period of work left behind without its record
    // would be found too.
    QCOMPARE(rows(*db, "select NMC from A10ADV62C where P11 = 'OWN'").size(), 0);

    const QList<QVariantMap> recs = rows(*db,
        "select B.NMB, B.INS, B.SVE, B.KAT, B.DGV, B.STN, B.STU, B.NKN, B.NKU, B.FM, B.NST from A10ADV62B B "
        "join PASPO E on E.INS = B.INS where B.NMR = :N and B.NMP = 11303 order by E.FM", {{"N", r2}});
    QCOMPARE(recs.size(), 3);
    QCOMPARE(recs[0]["INS"].toLongLong(), alekseev);
    // All three accepted records have type 3, so the type is chosen anew: 1 for Алексеев, whose
    // amounts are all zero, and 2 for Борисов (100/50) and Жуков (50/0).
    QCOMPARE(recs[0]["SVE"].toString(), QStringLiteral("1"));
    QCOMPARE(recs[1]["INS"].toLongLong(), borisov);
    QCOMPARE(recs[1]["SVE"].toString(), QStringLiteral("2"));
    QCOMPARE(amt(recs[1]["STN"]) + ' ' + amt(recs[1]["STU"]) + ' ' + amt(recs[1]["NKN"]) + ' ' + amt(recs[1]["NKU"]),
             QStringLiteral("100.00 50.00 20.00 10.00"));
    QCOMPARE(recs[2]["INS"].toLongLong(), zhukov);
    QCOMPARE(recs[2]["SVE"].toString(), QStringLiteral("2"));
    for (const QVariantMap &r : recs) {
        QCOMPARE(r["KAT"].toString(), QStringLiteral("НР"));
        QCOMPARE(r["DGV"].toString(), QStringLiteral("t"));
        QVERIFY(r["NMB"].toLongLong() != acceptedA && r["NMB"].toLongLong() != acceptedB);
    }

    // The periods of work are copies under new keys, each "ДопСвед" row linked to
    // the copy of its own main row.
    const QList<QVariantMap> work = rows(*db,
        "select C.NMC, C.NCC, C.P11, M.P11 as MAIN, M.NMB as MAIN_NMB from A10ADV62C C "
        "left join A10ADV62C M on M.NMC = C.NCC where C.NMB = :B order by C.P11", {{"B", recs[0]["NMB"]}});
    QCOMPARE(work.size(), 4);
    QStringList links;
    for (const QVariantMap &w : work) {
        links << w["P11"].toString() + "->" + w["MAIN"].toString();
        // The labels alone cannot prove the link, because the accepted main row and its copy are
        // both called M1. The main row must also belong to the new record.
        if (w["NCC"].isValid() && !w["NCC"].isNull())
            QCOMPARE(w["MAIN_NMB"].toLongLong(), recs[0]["NMB"].toLongLong());
    }
    QCOMPARE(links, (QStringList{"D1->M1", "D2->M2", "M1->", "M2->"}));
    QCOMPARE(rows(*db, "select NMC from A10ADV62C where NMB = :B", {{"B", recs[1]["NMB"]}}).size(), 1);

    // The accepted report is untouched.
    QCOMPARE(snapshot(*db, r1, 11303), acceptedBefore);

    // The list reads names and SNILS from the employee book although the
    // records carry none.
    QVERIFY(recs[0]["FM"].toString().isEmpty());
    const QList<QVariantMap> list = rows(*db, "select INS, FM, NST, KSV from A10ADV62A_DOC_SEL(:N, 11303, null) "
                                              "where INS = :I", {{"N", r2}, {"I", alekseev}});
    QCOMPARE(list.size(), 1);
    QCOMPARE(list[0]["FM"].toString(), QStringLiteral("Алексеев"));
    QVERIFY(!list[0]["NST"].toString().isEmpty());
    QCOMPARE(list[0]["KSV"].toInt(), 1);
}

void TestPersonifiedRecords::distributionFailureLeavesPeriod()
{
    // The failure comes with the last row of the statement (Жуков's new record),
    // after the other rows were cleared and paid.
    const QStringList before = snapshot(*db, r2, 12301);
    // Гаврилов, Дмитриев and Егоров already have records in 12301, so a trigger on insert does not
    // fire for them. The key put in for %1 limits the failure to Жуков.
    db->executeScript(QStringLiteral(
        "CREATE EXCEPTION E_TEST_INJECTED 'injected';\n"
        "SET TERM ^ ;\n"
        "CREATE TRIGGER T_TEST_INJECT FOR A10ADV62B BEFORE INSERT AS BEGIN\n"
        "  IF (NEW.INS = %1) THEN EXCEPTION E_TEST_INJECTED;\n"
        "END^\n"
        "SET TERM ; ^\n").arg(zhukov));
    bool failed = false;
    try {
        adv62::DistributePaid(*db, r2, 12301, 12301);
    } catch (const DbError &e) {
        failed = e.text().contains(QStringLiteral("injected"));
    }
    db->executeScript(QStringLiteral("DROP TRIGGER T_TEST_INJECT;\nDROP EXCEPTION E_TEST_INJECTED;\n"));
    QVERIFY(failed);
    QCOMPARE(snapshot(*db, r2, 12301), before);
}

void TestPersonifiedRecords::distribution()
{
    // Statement of 12301: Борисов owes 50 (accepted 100 less 50) and Жуков 50;
    // Гаврилов, Дмитриев, Егоров accrue 100.00 each. 150.00 paid: 100.00 to the
    // debts (all of them), 50.00 over the accruals: 16.67, 16.67, 16.66.
    adv62::DistributePaid(*db, r2, 12301, 12301);
    QStringList got;
    for (const QVariantMap &r : rows(*db, "select E.FM, B.SVE, B.STU, B.NKU, B.SDN, B.NMD from A10ADV62B B "
                                          "join PASPO E on E.INS = B.INS where B.NMR = :N and B.NMP = 12301 order by E.FM",
                                      {{"N", r2}}))
        got << QStringLiteral("%1 %2 %3 %4 %5").arg(r["FM"].toString(), r["SVE"].toString(), amt(r["STU"]), amt(r["NKU"]),
                                                    amt(r["SDN"]));
    // The five payments add up to the 150.00 of the period. A third of 50.00 is 16.666..., so two
    // shares are rounded up to 16.67 and the last takes the remaining 16.66.
    QCOMPARE(got, (QStringList{"Борисов 3 50.00 0.00 0.00", "Гаврилов 3 16.67 0.00 0.00",
                               "Дмитриев 3 16.67 0.00 0.00", "Егоров 3 16.66 0.00 0.00",
                               "Жуков 3 50.00 0.00 0.00"}));
}

void TestPersonifiedRecords::additionalAndAddress()
{
    // Corrective records of 11303: Борисов's "Ранее" is the accepted record
    // (100/50, 20/10); change his accrual and compute the differences.
    db->execute("update A10ADV62B set STN = 130, NKU = 4 where NMR = :N and NMP = 11303 and INS = :I",
                {{"N", r2}, {"I", borisov}});
    // Only a lower bound is checked: at least the three records of the period have to be covered.
    QVERIFY(adv62::SetAdditional(*db, r2, 11303, true) >= 3);
    // If the record is missing, value(0) gives an empty map and each amount reads "null", so the
    // comparison fails with a readable text.
    auto diffs = [&](qint64 ins) {
        const QVariantMap r = rows(*db, "select SDN, SDU, NDN, NDU from A10ADV62B where NMR = :N and NMP = 11303 and INS = :I",
                                   {{"N", r2}, {"I", ins}}).value(0);
        return amt(r["SDN"]) + ' ' + amt(r["SDU"]) + ' ' + amt(r["NDN"]) + ' ' + amt(r["NDU"]);
    };
    // Each difference is the current amount less the accepted one: 130 - 100 = 30, 50 - 50 = 0, 20
    // - 20 = 0 and 4 - 10 = -6. A negative difference is kept with its sign.
    QCOMPARE(diffs(borisov), QStringLiteral("30.00 0.00 0.00 -6.00"));
    adv62::SetAdditional(*db, r2, 11303, false);
    // Switching off writes zeros rather than nulls, which amt() would show as "null".
    QCOMPARE(diffs(borisov), QStringLiteral("0.00 0.00 0.00 0.00"));

    QCOMPARE(adv62::SetAddressFlag(*db, r2, 11303, QStringLiteral("a")), 3);
    QCOMPARE(rows(*db, "select NMB from A10ADV62B where NMR = :N and NMP = 11303 and ADV = 'a'", {{"N", r2}}).size(), 3);
    // The other period of the same report has records as well, so this shows that the flag is
    // confined to the period asked for.
    QCOMPARE(rows(*db, "select NMB from A10ADV62B where NMR = :N and NMP = 12301 and ADV = 'a'", {{"N", r2}}).size(), 0);
}

TESTKIT_GUILESS_MAIN(TestPersonifiedRecords)
#include "tst_personified_records.moc"
