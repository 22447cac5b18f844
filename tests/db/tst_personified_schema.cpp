// The personified-accounting tables and procedures on a database made fresh
// from db/schema: constraints and cascades, the first batch number, and the
// rules of the record lists and statements on a small fixture of reports:
//
//   R1  1st quarter 2012, 20.04.2012, accepted: Акулов 1000/800 (330/300 funded),
//       Борисов all zero, Васин 400/400, Дмитриев 300/100
//   R1b 1st quarter 2012, 15.05.2012, accepted: Акулов corrected to 1100/800,
//       Васин cancelled
//   R0  1st quarter 2012, 20.05.2012, not accepted: Акулов 9999
//   R2  2nd quarter 2012, 01.08.2012 (the report under test), periods 12301
//       (corrected) and 12302 (own): Акулов 500/0 in 12302
//   R3  1st quarter 2012, 01.09.2012, accepted after R2: Акулов 7777
#include "platform/common/decimal.h"
#include "platform/db/database.h"
#include "platform/db/dberror.h"
#include "platform/db/query.h"
#include "testkit/suite.h"
#include "testkit/testkit.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QTest>

#ifndef Q_MOC_RUN
namespace { namespace tst_personified_schema {
#endif

namespace {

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

int count(Database &db, const QString &sql, const QVariantMap &params = {})
{
    return int(rows(db, sql, params).size());
}

// An amount as text with two decimals ("null" for a null).
QString amt(const QVariant &v)
{
    if (v.isNull())
        return QStringLiteral("null");
    const std::optional<Decimal> d = Decimal::fromVariant(v);
    return d ? d->toString(2, QLatin1Char('.')) : QStringLiteral("?");
}

qint64 addEmployee(Database &db, const QString &fm, const QDate &dr, const QString &sts = QString())
{
    const qint64 ins = db.nextId();
    db.execute("insert into PASPO (INS, FM, IM, OT, DR, NST, STS) values (:I, :FM, 'Иван', 'Петрович', :DR, :NST, :S)",
               {{"I", ins}, {"FM", fm}, {"DR", dr.isValid() ? QVariant(dr) : QVariant()}, {"NST", QStringLiteral("111-222-333 %1").arg(ins % 100, 2, 10, QChar('0'))},
                {"S", sts}});
    return ins;
}

qint64 addReport(Database &db, int nmp, const QDate &dat, bool accepted, const QString &frm = "adv-6-2")
{
    const qint64 nmr = db.nextId();
    // The Fund accepts only what was formed: an accepted report is a formed one.
    db.execute("insert into AVERTAN (NMR, DAT, FRM, NMP, STS, STR) values (:N, :D, :F, :P, :S, :S)",
               {{"N", nmr}, {"D", dat}, {"F", frm}, {"P", nmp}, {"S", accepted ? "*" : ""}});
    db.execute("insert into A10ADV62 (NMR, ORG) values (:N, 'ООО Проба')", {{"N", nmr}});
    return nmr;
}

void addPeriod(Database &db, qint64 nmr, int nmp)
{
    db.execute("insert into A10ADV62A (NMA, NMR, NMP) values (gen_id(NMR_ID, 1), :N, :P)", {{"N", nmr}, {"P", nmp}});
}

// A record with its four contribution amounts (insurance accrued, paid; funded accrued, paid).
qint64 addRecord(Database &db, qint64 nmr, int nmp, qint64 ins, const QString &sve, const char *stn, const char *stu,
                 const char *nkn, const char *nku, const QString &kat = QStringLiteral("НР"))
{
    const qint64 nmb = db.nextId();
    db.execute("insert into A10ADV62B (NMB, NMR, NMP, INS, KAT, DGV, SVE, STN, STU, NKN, NKU) "
               "values (:B, :N, :P, :I, :K, 't', :S, :STN, :STU, :NKN, :NKU)",
               {{"B", nmb}, {"N", nmr}, {"P", nmp}, {"I", ins}, {"K", kat}, {"S", sve},
                {"STN", QString::fromLatin1(stn)}, {"STU", QString::fromLatin1(stu)},
                {"NKN", QString::fromLatin1(nkn)}, {"NKU", QString::fromLatin1(nku)}});
    return nmb;
}

qint64 addWork(Database &db, qint64 nmb, const QVariant &ncc, const QDate &d1, const QDate &d2,
               const QString &p11 = QString())
{
    const qint64 nmc = db.nextId();
    db.execute("insert into A10ADV62C (NMC, NMB, NCC, DAT1, DAT2, P11) values (:C, :B, :NCC, :D1, :D2, :P11)",
               {{"C", nmc}, {"B", nmb}, {"NCC", ncc}, {"D1", d1.isValid() ? QVariant(d1) : QVariant()},
                {"D2", d2.isValid() ? QVariant(d2) : QVariant()}, {"P11", p11}});
    return nmc;
}

// The pages this connection has fetched so far (read in a transaction of its own:
// the monitoring tables are a snapshot per transaction).
qint64 pageFetches(Database &db)
{
    Transaction t(db, Transaction::ReadOnly);
    Query q(db, QStringLiteral("select s.MON$PAGE_FETCHES from MON$ATTACHMENTS a "
                               "join MON$IO_STATS s on s.MON$STAT_ID = a.MON$STAT_ID "
                               "where a.MON$ATTACHMENT_ID = current_connection"));
    q.open(&t);
    const qint64 n = q.next() ? q.value(0).toLongLong() : -1;
    q.close();
    t.commit();
    return n;
}

void expectRefused(Database &db, const QString &sql, const QVariantMap &params, const QString &name)
{
    try {
        db.execute(sql, params);
        QFAIL(qPrintable("stored: " + sql));
    } catch (const DbError &e) {
        QVERIFY2(e.text().contains(name, Qt::CaseInsensitive), qPrintable(e.text()));
    }
}

} // namespace

class TestPersonifiedSchema : public QObject {
    Q_OBJECT
    Database *m_db = nullptr;
    qint64 m_a = 0, m_b = 0, m_c = 0, m_d = 0, m_e = 0;
    qint64 m_r1 = 0, m_r1b = 0, m_r0 = 0, m_r2 = 0, m_r3 = 0;
    qint64 m_r1A = 0, m_r1B = 0, m_r1E = 0, m_r1bA = 0, m_r2A = 0;

    QVariantMap record(qint64 nmb)
    {
        const QList<QVariantMap> r = rows(*m_db, "select * from A10ADV62B_REF(:B)", {{"B", nmb}});
        return r.value(0);
    }

private slots:
    void initTestCase()
    {
        m_db = &testkit::database(QStringLiteral("personified"));
        Database &db = *m_db;
        m_a = addEmployee(db, "Акулов", QDate(1970, 3, 1));
        m_b = addEmployee(db, "Борисов", QDate(1966, 5, 2));
        m_c = addEmployee(db, "Васин", QDate(1980, 1, 9));
        m_d = addEmployee(db, "Гришин", QDate(1975, 7, 7));
        m_e = addEmployee(db, "Дмитриев", QDate());

        m_r1 = addReport(db, 12301, QDate(2012, 4, 20), true);
        addPeriod(db, m_r1, 12301);
        m_r1A = addRecord(db, m_r1, 12301, m_a, "3", "1000", "800", "300", "300");
        m_r1B = addRecord(db, m_r1, 12301, m_b, "3", "0", "0", "0", "0");
        addRecord(db, m_r1, 12301, m_c, "3", "400", "400", "100", "100");
        m_r1E = addRecord(db, m_r1, 12301, m_e, "3", "300", "100", "0", "0");

        m_r1b = addReport(db, 12301, QDate(2012, 5, 15), true);
        addPeriod(db, m_r1b, 12301);
        m_r1bA = addRecord(db, m_r1b, 12301, m_a, "2", "1100", "800", "330", "300");
        addRecord(db, m_r1b, 12301, m_c, "1", "0", "0", "0", "0");

        m_r0 = addReport(db, 12301, QDate(2012, 5, 20), false);
        addPeriod(db, m_r0, 12301);
        addRecord(db, m_r0, 12301, m_a, "2", "9999", "0", "0", "0");

        m_r2 = addReport(db, 12302, QDate(2012, 8, 1), false);
        addPeriod(db, m_r2, 12302);
        addPeriod(db, m_r2, 12301);
        m_r2A = addRecord(db, m_r2, 12302, m_a, "3", "500", "0", "150", "0");
        // The record keeps no names of its own: lists read the employee book.
        db.execute("update A10ADV62B set FM = '', NST = '' where NMB = :B", {{"B", m_r2A}});

        m_r3 = addReport(db, 12301, QDate(2012, 9, 1), true);
        addPeriod(db, m_r3, 12301);
        addRecord(db, m_r3, 12301, m_a, "2", "7777", "0", "0", "0");
    }

    // 2010 was reported by half-years, the later years by quarters.
    void periodsOf2010AreHalfYears()
    {
        const QList<QVariantMap> r =
            rows(*m_db, "select NMP, MS1, MS2, PER from V_PER_SEL('3') where GOD = '2010'");
        QCOMPARE(r.size(), 2);
        QCOMPARE(r[0].value("NMP").toInt(), 10301);
        QCOMPARE(r[0].value("MS1").toString() + r[0].value("MS2").toString() + r[0].value("PER").toString(),
                 QStringLiteral("01061"));
        QCOMPARE(r[1].value("NMP").toInt(), 10302);
        QCOMPARE(r[1].value("MS1").toString() + r[1].value("MS2").toString() + r[1].value("PER").toString(),
                 QStringLiteral("07122"));
        QCOMPARE(count(*m_db, "select 1 from V_PER_SEL('3') where GOD = '2011'"), 4);
    }

    // Each unique constraint carries the name the windows recognise.
    void duplicates_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("constraint");
        QTest::newRow("period twice in a report")
            << "insert into A10ADV62A (NMA, NMR, NMP) values (gen_id(NMR_ID, 1), :R2, 12301)" << "UNQ$A10ADV62A";
        QTest::newRow("same employee, period, category, contract")
            << "insert into A10ADV62B (NMB, NMR, NMP, INS, KAT, DGV, SVE) "
               "values (gen_id(NMR_ID, 1), :R2, 12302, :A, 'НР', 't', '3')"
            << "UNQ$A10ADV62B";
        QTest::newRow("second section 6 row of one RSV-1 report")
            << "insert into AVERTAN (NMR, DAT, FRM, NMP, NMR6) values (gen_id(NMR_ID, 1), '2014-04-10', 'rsv-1-6', 14301, :K)"
            << "UNQ$AVERTAN";
    }

    void duplicates()
    {
        QFETCH(QString, sql);
        QFETCH(QString, constraint);
        Database &db = *m_db;
        // The section 6 row of an RSV-1 report carries the report's key twice.
        const qint64 rsv1 = db.nextId();
        if (constraint == "UNQ$AVERTAN")
            db.execute("insert into AVERTAN (NMR, DAT, FRM, NMP, NMR6) values (:K, '2014-04-10', 'rsv-1-6', 14301, :K)",
                       {{"K", rsv1}});
        expectRefused(db, sql, {{"R2", m_r2}, {"A", m_a}, {"K", rsv1}}, constraint);
    }

    // Rows the register must take: the section 6 row of an RSV-1 correction
    // (same period, same day), a copy of a document made on its source's day,
    // a record of another category or contract of the same employee.
    void notDuplicates()
    {
        Database &db = *m_db;
        for (const qint64 key : {db.nextId(), db.nextId()})
            db.execute("insert into AVERTAN (NMR, DAT, FRM, NMP, NMR6) values (:N, '2015-07-20', 'rsv-1-6', 15302, :N)",
                       {{"N", key}});
        QCOMPARE(count(db, "select 1 from AVERTAN where FRM = 'rsv-1-6' and NMP = 15302"), 2);
        addReport(db, 12302, QDate(2012, 8, 1), false);
        QCOMPARE(count(db, "select 1 from AVERTAN where FRM = 'adv-6-2' and NMP = 12302 and DAT = '2012-08-01'"), 2);
        for (const qint64 key : {db.nextId(), db.nextId()})
            db.execute("insert into AVERTAN (NMR, DAT, FRM, GODP) values (:N, '2019-02-01', 'szv-k', '2019')", {{"N", key}});
        const qint64 other = addRecord(db, m_r2, 12302, m_a, "3", "1", "0", "0", "0", "ВЖНР");
        db.execute("delete from A10ADV62B where NMB = :B", {{"B", other}});
    }

    // Everything goes with its report; records go with their period; "ДопСвед"
    // rows with their main row; batches leave their records in no batch; an
    // employee with records stays in the employee book.
    void cascades()
    {
        Database &db = *m_db;
        const qint64 ins = addEmployee(db, "Удаляемый", QDate(1990, 1, 1), "#");
        const qint64 nmr = addReport(db, 12303, QDate(2012, 10, 5), false);
        addPeriod(db, nmr, 12303);
        addPeriod(db, nmr, 12302);
        const qint64 b1 = addRecord(db, nmr, 12303, ins, "3", "10", "0", "0", "0");
        const qint64 b2 = addRecord(db, nmr, 12302, ins, "2", "10", "0", "0", "0");
        const qint64 main1 = addWork(db, b1, QVariant(), QDate(2012, 7, 1), QDate(2012, 7, 31));
        addWork(db, b1, main1, QDate(2012, 7, 1), QDate(2012, 7, 31));
        const qint64 main2 = addWork(db, b1, QVariant(), QDate(2012, 8, 1), QDate(2012, 9, 30));
        db.execute("execute procedure AVERTAN_RESTR_STS(:N, :I, 1)", {{"N", nmr}, {"I", ins}});

        try {
            db.execute("delete from PASPO where INS = :I", {{"I", ins}});
            QFAIL("an employee with records was deleted");
        } catch (const DbError &e) {
            QVERIFY2(e.hasCode(335544466), qPrintable(e.text()));
        }

        db.execute("delete from A10ADV62C where NMC = :C", {{"C", main1}});
        QCOMPARE(count(db, "select 1 from A10ADV62C where NMB = :B", {{"B", b1}}), 1);
        QCOMPARE(rows(db, "select NMC from A10ADV62C where NMB = :B", {{"B", b1}}).first().value("NMC").toLongLong(),
                 main2);

        // A period of work never ends before it starts.
        expectRefused(db, "insert into A10ADV62C (NMC, NMB, DAT1, DAT2) values (gen_id(NMR_ID, 1), :B, '2012-09-02', '2012-09-01')",
                      {{"B", b1}}, "CHK_A10ADV62C_DAT");

        db.execute("execute procedure A10ADV62D_CRE(:N, 10500)", {{"N", nmr}});
        QVERIFY(!record(b1).value("NMD").isNull());
        db.execute("delete from A10ADV62D where NMR = :N", {{"N", nmr}});
        QVERIFY(record(b1).value("NMD").isNull());

        db.execute("delete from A10ADV62A where NMR = :N and NMP = 12302", {{"N", nmr}});
        QCOMPARE(count(db, "select 1 from A10ADV62B where NMB = :B", {{"B", b2}}), 0);
        QCOMPARE(count(db, "select 1 from A10ADV62B where NMB = :B", {{"B", b1}}), 1);

        db.execute("delete from AVERTAN where NMR = :N", {{"N", nmr}});
        for (const char *t : {"A10ADV62", "A10ADV62A", "A10ADV62B", "A10ADV62D", "AVERTAN_RESTR"})
            QCOMPARE(count(db, QStringLiteral("select 1 from %1 where NMR = :N").arg(QLatin1String(t)), {{"N", nmr}}), 0);
        QCOMPARE(count(db, "select 1 from A10ADV62C where NMB = :B", {{"B", b1}}), 0);
        db.execute("delete from PASPO where INS = :I", {{"I", ins}});
    }

    // What the Fund has accepted for a period, seen from the report under test:
    // the latest accepted record before it; a cancelled one stands for nothing;
    // unaccepted and later reports do not count.
    void acceptedRecords()
    {
        const QList<QVariantMap> r =
            rows(*m_db, "select * from P_A10ADV62U(:N, 12301, 'p')", {{"N", m_r2}});
        QCOMPARE(r.size(), 3);
        QCOMPARE(r[0].value("NMB").toLongLong(), m_r1bA);
        QCOMPARE(r[0].value("PP").toInt(), 1);
        QCOMPARE(amt(r[0].value("STN")) + " " + amt(r[0].value("STU")) + " " + amt(r[0].value("NKN")) + " "
                     + amt(r[0].value("NKU")),
                 QStringLiteral("1100.00 800.00 330.00 300.00"));
        QCOMPARE(r[1].value("NMB").toLongLong(), m_r1B);
        QCOMPARE(amt(r[1].value("STN")) + amt(r[1].value("STU")) + amt(r[1].value("NKN")) + amt(r[1].value("NKU")),
                 QStringLiteral("0.000.000.000.00"));
        QCOMPARE(r[2].value("NMB").toLongLong(), m_r1E);
        QCOMPARE(r[2].value("PP").toInt(), 3);
        QCOMPARE(r[2].value("KAT").toString() + r[2].value("DGV").toString(), QStringLiteral("НРt"));
        // From the accepted correction's own point of view the earlier one stands.
        QCOMPARE(rows(*m_db, "select NMB from P_A10ADV62U(:N, 12301, 'p') where INS = :A", {{"N", m_r1b}, {"A", m_a}})
                     .value(0).value("NMB").toLongLong(),
                 m_r1A);
    }

    // A corrective record shows what was accepted before ("Ранее") and the
    // report's own correction of an earlier period counts in the balance.
    void earlierRecordAndBalance()
    {
        Database &db = *m_db;
        QVariantMap own = record(m_r2A);
        QVERIFY(own.value("NMBI").isNull());   // nothing accepted for the 2nd quarter
        QCOMPARE(amt(own.value("STNI")), QStringLiteral("0.00"));
        // Balance from the accepted 1st quarter: 1100 - 800 and 330 - 300.
        QCOMPARE(amt(own.value("STS")) + " " + amt(own.value("NKS")), QStringLiteral("300.00 30.00"));

        const qint64 corr = addRecord(db, m_r2, 12301, m_a, "2", "1200", "1000", "360", "300");
        const QVariantMap c = record(corr);
        QCOMPARE(c.value("NMBI").toLongLong(), m_r1bA);
        QCOMPARE(amt(c.value("STNI")) + " " + amt(c.value("STUI")) + " " + amt(c.value("NKNI")) + " "
                     + amt(c.value("NKUI")),
                 QStringLiteral("1100.00 800.00 330.00 300.00"));
        own = record(m_r2A);
        QCOMPARE(amt(own.value("STS")) + " " + amt(own.value("NKS")), QStringLiteral("200.00 60.00"));

        // Reporting statement of the own period: the record, and the debtor
        // without a record (Дмитриев owes 200 from the 1st quarter).
        QList<QVariantMap> o = rows(db, "select * from P_A10ADV62U(:N, 12302, 'o')", {{"N", m_r2}});
        QCOMPARE(o.size(), 2);
        QCOMPARE(o[0].value("NMB").toLongLong(), m_r2A);
        QCOMPARE(amt(o[0].value("STS")) + " " + amt(o[0].value("STN")) + " " + amt(o[0].value("NKS")),
                 QStringLiteral("200.00 500.00 60.00"));
        QCOMPARE(o[1].value("INS").toLongLong(), m_e);
        QVERIFY(o[1].value("NMB").isNull());
        QCOMPARE(amt(o[1].value("STS")) + " " + amt(o[1].value("STN")), QStringLiteral("200.00 0.00"));
        const QList<QVariantMap> k = rows(db, "select * from P_A10ADV62U_KAT(:N, 12302, 'o')", {{"N", m_r2}});
        QCOMPARE(k.size(), 1);
        QCOMPARE(amt(k[0].value("STS")) + " " + amt(k[0].value("STN")), QStringLiteral("400.00 500.00"));

        // Final statement of the corrected period: the report's correction
        // replaces the accepted record; the others stand as accepted.
        QList<QVariantMap> f = rows(db, "select * from P_A10ADV62U(:N, 12301, 'i')", {{"N", m_r2}});
        QCOMPARE(f.size(), 3);
        QCOMPARE(f[0].value("NMB").toLongLong(), corr);
        QCOMPARE(f[1].value("NMB").toLongLong(), m_r1B);
        QCOMPARE(f[2].value("NMB").toLongLong(), m_r1E);

        // One employee's account: "i" shows where each period's record comes from.
        const QList<QVariantMap> acc =
            rows(db, "select * from P_A10ADV62B(:N, :E, 12302, 'i')", {{"N", m_r2}, {"E", m_e}});
        QCOMPARE(acc.size(), 1);
        QCOMPARE(acc[0].value("NMRA").toLongLong(), m_r1);
        QCOMPARE(acc[0].value("DATA").toDate(), QDate(2012, 4, 20));
        QCOMPARE(acc[0].value("NMPA").toInt(), 12301);
        QCOMPARE(acc[0].value("FM").toString(), QStringLiteral("Дмитриев"));
        QCOMPARE(rows(db, "select * from P_A10ADV62B(:N, :A, 12302, 'o')", {{"N", m_r2}, {"A", m_a}}).size(), 2);

        db.execute("delete from A10ADV62B where NMB = :B", {{"B", corr}});
    }

    // The record's rates, names, periods of work and kind.
    void recordColumns()
    {
        Database &db = *m_db;
        QVariantMap r = record(m_r2A);
        QCOMPARE(r.value("FM").toString(), QStringLiteral("Акулов"));
        QVERIFY(!r.value("NST").toString().isEmpty());
        QCOMPARE(r.value("DR").toDate(), QDate(1970, 3, 1));
        QCOMPARE(r.value("GOD").toString() + r.value("MS1").toString() + r.value("MS2").toString() + r.value("PER").toString(),
                 QStringLiteral("201204062"));
        QCOMPARE(amt(r.value("S66")) + " " + amt(r.value("S67")) + " " + amt(r.value("N67")) + " " + amt(r.value("SMX")),
                 QStringLiteral("22.00 16.00 6.00 10.00"));
        QCOMPARE(r.value("KST").toInt(), 0);
        QCOMPARE(r.value("FRM").toString(), QStringLiteral("szv-6-2"));

        // "ДопСвед" of the second period entered before the first period.
        const qint64 m2 = addWork(db, m_r2A, QVariant(), QDate(2012, 6, 1), QDate(2012, 6, 30));
        const qint64 d2 = addWork(db, m_r2A, m2, QDate(), QDate(), "27-1");
        const qint64 m1 = addWork(db, m_r2A, QVariant(), QDate(2012, 4, 1), QDate(2012, 5, 31));
        QList<qint64> order;
        for (const QVariantMap &c : rows(db, "select NMC from A10ADV62C_SEL(:B)", {{"B", m_r2A}}))
            order << c.value("NMC").toLongLong();
        QCOMPARE(order, (QList<qint64>{m1, m2, d2}));

        r = record(m_r2A);
        QCOMPARE(r.value("KST").toInt(), 2);
        QCOMPARE(r.value("STG").toString(), QStringLiteral("*"));
        QCOMPARE(r.value("DAT1").toDate(), QDate(2012, 4, 1));
        QCOMPARE(r.value("DAT2").toDate(), QDate(2012, 6, 30));
        QCOMPARE(r.value("FRM").toString(), QStringLiteral("szv-6-1"));
        QCOMPARE(r.value("LGT").toString(), QStringLiteral("*"));

        db.execute("delete from A10ADV62C where NMC = :C", {{"C", m2}});
        r = record(m_r2A);
        QCOMPARE(r.value("KST").toInt(), 1);
        QCOMPARE(r.value("STG").toString(), QString());
        QCOMPARE(r.value("FRM").toString(), QStringLiteral("szv-6-2"));
        QCOMPARE(r.value("LGT").toString(), QString());
        QCOMPARE(rows(db, "select FRM from A10ADV62B_SEL(:N, null, null)", {{"N", m_r2}}).value(0).value("FRM").toString(),
                 QStringLiteral("szv-6-2"));
    }

    // The employee list of a period: every employee in use and every employee
    // with a record, by name; several records are summed and their differing
    // codes shown as "*".
    void employeeList()
    {
        Database &db = *m_db;
        const qint64 off = addEmployee(db, "Яковлев", QDate(1960, 1, 1), "#");
        const qint64 offWithRecord = addEmployee(db, "Ярцев", QDate(1961, 1, 1), "#");
        addRecord(db, m_r2, 12302, offWithRecord, "3", "10", "0", "0", "0");
        const qint64 second = addRecord(db, m_r2, 12302, m_a, "3", "20", "5", "0", "0", "ВЖНР");

        const QList<QVariantMap> r =
            rows(db, "select * from A10ADV62A_DOC_SEL(:N, 12302, null)", {{"N", m_r2}});
        QStringList names;
        for (const QVariantMap &row : r)
            names << row.value("FM").toString() + ":" + row.value("KSV").toString();
        QCOMPARE(names, (QStringList{"Акулов:2", "Борисов:0", "Васин:0", "Гришин:0", "Дмитриев:0", "Ярцев:1"}));
        QVERIFY(r[0].value("NMB").isNull());
        QCOMPARE(r[0].value("KAT").toString(), QStringLiteral("*"));
        QCOMPARE(r[0].value("SVE").toString(), QStringLiteral("3"));
        QCOMPARE(amt(r[0].value("STN")) + " " + amt(r[0].value("STU")), QStringLiteral("520.00 5.00"));
        QCOMPARE(r[1].value("KAT").toString(), QString());
        QCOMPARE(r[5].value("KAT").toString(), QStringLiteral("НР"));
        QVERIFY(!r[5].value("NMB").isNull());
        Q_UNUSED(off);

        // A batch lists only the employees of its records.
        db.execute("execute procedure A10ADV62D_CRE(:N, 10000)", {{"N", m_r2}});
        const QVariantMap yr = rows(db, "select NMD from A10ADV62B where INS = :I", {{"I", offWithRecord}}).first();
        const QList<QVariantMap> batch =
            rows(db, "select FM, KSV from A10ADV62A_DOC_SEL(:N, 12302, :D)", {{"N", m_r2}, {"D", yr.value("NMD")}});
        QStringList inBatch;
        for (const QVariantMap &row : batch)
            inBatch << row.value("FM").toString() + ":" + row.value("KSV").toString();
        QCOMPARE(inBatch, (QStringList{"Акулов:1", "Ярцев:1"}));   // Акулов's other category is another batch

        db.execute("delete from A10ADV62D where NMR = :N", {{"N", m_r2}});
        db.execute("delete from A10ADV62B where NMB = :B or INS = :I", {{"B", second}, {"I", offWithRecord}});
    }

    // The list's period columns come from the employee's own main periods of
    // work; what the list reads per employee does not grow with the periods of
    // other reports (it once scanned every period of every report per employee,
    // and the records window of a large period never opened).
    void employeeListPeriodsAndCost()
    {
        Database &db = *m_db;
        const QString list = QStringLiteral("select FM, KSV, STG, DAT1, DAT2 from A10ADV62A_DOC_SEL(:N, 12302, null)");
        const auto listCost = [&] {
            const qint64 before = pageFetches(db);
            QMap<QString, QVariantMap> byName;
            for (const QVariantMap &r : rows(db, list, {{"N", m_r2}}))
                byName.insert(r.value("FM").toString(), r);
            return std::make_pair(byName, pageFetches(db) - before);
        };
        const qint64 rec = addRecord(db, m_r2, 12302, m_d, "3", "10", "0", "0", "0");
        const qint64 m1 = addWork(db, rec, QVariant(), QDate(2012, 4, 1), QDate(2012, 4, 30));
        addWork(db, rec, m1, QDate(), QDate(), "27-1");
        auto [few, fewCost] = listCost();
        QCOMPARE(few.value("Гришин").value("STG").toString(), QString());
        QCOMPARE(few.value("Гришин").value("DAT1").toDate(), QDate(2012, 4, 1));
        QCOMPARE(few.value("Гришин").value("DAT2").toDate(), QDate(2012, 4, 30));
        QVERIFY(few.value("Борисов").contains("DAT1"));
        QVERIFY(few.value("Борисов").value("DAT1").isNull());   // no record in the period

        // Another report's record holding 3,000 periods of work; Гришин's second
        // main period makes his dates span both and marks them.
        const qint64 other = addReport(db, 12302, QDate(2012, 8, 2), false);
        addPeriod(db, other, 12302);
        const qint64 big = addRecord(db, other, 12302, m_b, "3", "1", "0", "0", "0");
        {
            WriteScope w(db);
            Query ins(db, QStringLiteral("insert into A10ADV62C (NMC, NMB, DAT1, DAT2) "
                                         "values (gen_id(NMR_ID, 1), :B, '2012-05-01', '2012-05-02')"));
            for (int i = 0; i < 3000; ++i) {
                ins.setParam(QStringLiteral("B"), big);
                ins.execute();
            }
            w.commit();
        }
        addWork(db, rec, QVariant(), QDate(2012, 6, 1), QDate(2012, 6, 30));
        auto [many, manyCost] = listCost();
        QCOMPARE(many.keys(), few.keys());
        QCOMPARE(many.value("Гришин").value("STG").toString(), QStringLiteral("*"));
        QCOMPARE(many.value("Гришин").value("DAT1").toDate(), QDate(2012, 4, 1));
        QCOMPARE(many.value("Гришин").value("DAT2").toDate(), QDate(2012, 6, 30));
        QVERIFY(many.value("Борисов").value("DAT1").isNull());
        // Read from the periods, the list cost some 10,000 page fetches per employee here.
        QVERIFY2(manyCost < fewCost + 1000, qPrintable(QStringLiteral("%1 page fetches, %2 before").arg(manyCost).arg(fewCost)));

        db.execute("delete from A10ADV62C where NMB in (:B1, :B2) and NCC is not null", {{"B1", big}, {"B2", rec}});
        db.execute("delete from A10ADV62C where NMB in (:B1, :B2)", {{"B1", big}, {"B2", rec}});
        db.execute("delete from A10ADV62B where NMB in (:B1, :B2)", {{"B1", big}, {"B2", rec}});
        db.execute("delete from AVERTAN where NMR = :N", {{"N", other}});
    }

    // Forming: batches numbered from the first number, initial before
    // corrective, one kind and category each, records numbered within them.
    void batches()
    {
        Database &db = *m_db;
        const qint64 corr = addRecord(db, m_r2, 12301, m_b, "2", "50", "0", "0", "0");
        const qint64 other = addRecord(db, m_r2, 12302, m_c, "3", "70", "10", "0", "0");
        Query q(db, "execute procedure A10ADV62D_CRE(:N, 10011)");
        q.setParams({{"N", m_r2}});
        q.execute();
        QCOMPARE(q.value("PCH2").toInt(), 10012);
        const QList<QVariantMap> d = rows(db, "select * from A10ADV62D_SEL(:N)", {{"N", m_r2}});
        QCOMPARE(d.size(), 2);
        QCOMPARE(d[0].value("PCH").toInt(), 10011);
        QCOMPARE(d[0].value("SVE").toString() + d[0].value("FRM").toString() + d[0].value("KZL").toString(),
                 QStringLiteral("3szv-6-22"));
        QCOMPARE(amt(d[0].value("STN")) + " " + amt(d[0].value("STU")), QStringLiteral("570.00 10.00"));
        QCOMPARE(d[1].value("PCH").toInt(), 10012);
        QCOMPARE(d[1].value("SVE").toString() + d[1].value("GOD").toString() + d[1].value("PER").toString(),
                 QStringLiteral("220121"));
        // Numbered after the batch's inventory, its document 1.
        QCOMPARE(record(m_r2A).value("NZL").toInt(), 2);
        QCOMPARE(record(other).value("NZL").toInt(), 3);
        QCOMPARE(record(other).value("PCH").toInt(), 10011);
        const QVariantMap head = rows(db, "select KP1, KP2 from A10ADV62_REF(:N)", {{"N", m_r2}}).first();
        QCOMPARE(head.value("KP1").toInt() * 10 + head.value("KP2").toInt(), 11);
        const QList<QVariantMap> periods = rows(db, "select NMP, PCH1, PCH2 from A10ADV62A_SEL(:N)", {{"N", m_r2}});
        QCOMPARE(periods.size(), 2);
        QCOMPARE(periods[0].value("NMP").toInt(), 12301);
        QCOMPARE(periods[0].value("PCH1").toInt(), 10012);
        QCOMPARE(periods[1].value("PCH2").toInt(), 10011);

        // The printed pack lists carry each pack's payments, its period and its
        // additional contributions: an installed database gets them from the update
        // script, whatever shape the procedures had before.
        db.execute("update A10ADV62B set OPS = 300, SDN = 12.5, SDU = 2, NDN = 3.25, NDU = 1 where NMB = :B", {{"B", corr}});
        db.execute("update A10ADV62B set OPS = 700 where NMB = :B", {{"B", other}});
        db.execute("execute procedure A10ADV62D_CRE(:N, 10011)", {{"N", m_r2}});
        db.execute(QStringLiteral("create or alter procedure P_A10ADV62_FRM (NMR_ INTEGER, FRM_ VARCHAR(7)) "
                                  "returns (PP integer) as begin PP = 0; suspend; end"));
        db.executeScriptFile(testkit::sourceDir() + QStringLiteral("/db/update/20190605_adv62_pack_columns.sql"));
        const QList<QVariantMap> initial = rows(db, "select * from P_A10ADV62_1(:N)", {{"N", m_r2}});
        QCOMPARE(initial.size(), 1);
        QCOMPARE(QStringList(initial[0].keys()).join(' '), QStringLiteral("KAT KZL NKN NKU OPS PCH PP STN STU"));
        QCOMPARE(amt(initial[0].value("OPS")), QStringLiteral("700.00"));
        const QList<QVariantMap> corrective = rows(db, "select * from P_A10ADV62_FRM(:N, 'szv-6-2')", {{"N", m_r2}});
        QCOMPARE(corrective.size(), 2);
        const QVariantMap &c = corrective[1];
        for (const char *column : {"NMD", "PCH", "KAT", "NMP", "SVE", "KZL", "STN", "STU", "NKN", "NKU", "SDN", "SDU",
                                   "NDN", "NDU", "GOD", "MS1", "MS2", "PER", "DGV", "VPL", "OPS", "OMX"})
            QVERIFY2(c.contains(QLatin1String(column)), column);
        QCOMPARE(c.value("NMP").toInt(), 12301);
        QCOMPARE(c.value("GOD").toString() + c.value("MS1").toString() + c.value("MS2").toString(), QStringLiteral("20120103"));
        QCOMPARE(amt(c.value("SDN")) + " " + amt(c.value("SDU")) + " " + amt(c.value("NDN")) + " " + amt(c.value("NDU")),
                 QStringLiteral("12.50 2.00 3.25 1.00"));
        QCOMPARE(corrective[0].value("NMP").toInt(), 12302);
        // The list of corrective packs with each pack's base, as the pack's file states it.
        db.execute(QStringLiteral("create or alter procedure P_A10ADV62_2 (NMR_ INTEGER) "
                                  "returns (PP integer) as begin PP = 0; suspend; end"));
        db.executeScriptFile(testkit::sourceDir() + QStringLiteral("/db/update/20190617_corrective_pack_base.sql"));
        const QList<QVariantMap> listed = rows(db, "select * from P_A10ADV62_2(:N)", {{"N", m_r2}});
        QCOMPARE(listed.size(), 1);
        QCOMPARE(listed[0].value("NMP").toInt(), 12301);
        QCOMPARE(amt(listed[0].value("OPS")) + " " + amt(listed[0].value("SDN")), QStringLiteral("300.00 12.50"));

        // Each form's packs by the form's own procedure, and the records' uniqueness
        // under the name the record card and the pack load look for: an installed
        // database gets both from the update script.
        for (const char *proc : {"P_A10SZV61", "P_A10SZV62", "P_A13SZV64"})
            db.execute(QStringLiteral("drop procedure ") + QLatin1String(proc));
        db.execute(QStringLiteral("alter table A11SZV63A drop constraint UNQ$A11SZV62A"));
        db.execute(QStringLiteral("alter table A11SZV63A add constraint UNQ$A11SZV63A unique (NMR, INS, KAT, DGV)"));
        db.executeScriptFile(testkit::sourceDir() + QStringLiteral("/db/update/20190624_szv6_print_names.sql"));
        QCOMPARE(rows(db, "select * from P_A10SZV62(:N)", {{"N", m_r2}}), corrective);
        for (const auto &[proc, form] : {std::pair{"P_A10SZV61", "szv-6-1"}, std::pair{"P_A13SZV64", "szv-6-4"},
                                         std::pair{"P_A10SZV62", "szv-6-2"}})
            QCOMPARE(rows(db, QStringLiteral("select * from ") + QLatin1String(proc) + QStringLiteral("(:N)"),
                          {{"N", m_r2}}),
                     rows(db, "select * from P_A10ADV62_FRM(:N, :F)", {{"N", m_r2}, {"F", QString::fromLatin1(form)}}));
        QCOMPARE(count(db, "select 1 from RDB$RELATION_CONSTRAINTS where RDB$RELATION_NAME = 'A11SZV63A' "
                           "and RDB$CONSTRAINT_TYPE = 'UNIQUE' and RDB$CONSTRAINT_NAME = :C",
                       {{"C", QStringLiteral("UNQ$A11SZV62A")}}),
                 1);

        // Forming again replaces the batches.
        db.execute("execute procedure A10ADV62D_CRE(:N, 10100)", {{"N", m_r2}});
        QCOMPARE(count(db, "select 1 from A10ADV62D where NMR = :N", {{"N", m_r2}}), 2);
        QCOMPARE(record(corr).value("PCH").toInt(), 10101);

        // Records of every kind: a period of work naming special conditions, two
        // periods of work, a code alone, and the years whose kind is the year's own.
        const qint64 special = addRecord(db, m_r2, 12301, m_d, "3", "10", "0", "0", "0");
        addWork(db, special, QVariant(), QDate(2012, 1, 1), QDate(2012, 3, 31), QStringLiteral("27-1"));
        const qint64 twice = addRecord(db, m_r2, 12302, m_b, "3", "20", "0", "0", "0");
        addWork(db, twice, QVariant(), QDate(2012, 4, 1), QDate(2012, 4, 30));
        addWork(db, twice, QVariant(), QDate(2012, 5, 1), QDate(2012, 6, 30));
        const qint64 coded = addRecord(db, m_r2, 12302, m_d, "3", "30", "0", "0", "0");
        const qint64 codedWork = addWork(db, coded, QVariant(), QDate(2012, 4, 1), QDate(2012, 6, 30));
        db.execute("update A10ADV62C set P14 = 'ДЕКР' where NMC = :C", {{"C", codedWork}});
        for (const auto &[nmp, quarter] : {std::pair{13303, QDate(2013, 7, 1)}, std::pair{14301, QDate(2014, 1, 1)}}) {
            addPeriod(db, m_r2, nmp);
            const qint64 later = addRecord(db, m_r2, nmp, m_a, "3", "40", "0", "0", "0");
            addWork(db, later, QVariant(), quarter, quarter.addMonths(3).addDays(-1), QStringLiteral("27-2"));
        }
        db.execute("execute procedure A10ADV62D_CRE(:N, 10100)", {{"N", m_r2}});
        // Each batch's kind and mark are those the records list gives each of its records.
        const QString kinds = QStringLiteral(
            "select D.FRM, D.LGT, K.FRM as KFRM, K.LGT as KLGT from A10ADV62B B "
            "join A10ADV62D D on D.NMD = B.NMD cross join A10ADV62B_KIND(B.NMB) K where B.NMR = :N");
        QSet<QString> seen;
        for (const QVariantMap &r : rows(db, kinds, {{"N", m_r2}})) {
            const QString kind = r.value("FRM").toString().trimmed() + r.value("LGT").toString().trimmed();
            QCOMPARE(kind, r.value("KFRM").toString() + r.value("KLGT").toString());
            seen.insert(kind);
        }
        QCOMPARE(seen, (QSet<QString>{"szv-6-1", "szv-6-1*", "szv-6-2", "szv-6-4*", "rsv-1-6*"}));

        // Formed again after the latest update script that rewrites the forming, as an
        // installed database has it: the same batches, numbers and sums, and a number
        // left from before overwritten.
        const auto formed = [&] {
            return rows(db, "select B.NMB, B.NZL, D.PCH, D.KZL, D.STN, D.FRM, D.LGT from A10ADV62B B "
                            "left join A10ADV62D D on D.NMD = B.NMD where B.NMR = :N order by B.NMB", {{"N", m_r2}});
        };
        const QList<QVariantMap> before = formed();
        const QDir updates(testkit::sourceDir() + QStringLiteral("/db/update"));
        QString latest;
        for (const QString &name : updates.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
            QFile script(updates.filePath(name));
            QVERIFY(script.open(QIODevice::ReadOnly));
            if (script.readAll().contains("PROCEDURE A10ADV62D_CRE"))
                latest = script.fileName();
        }
        QVERIFY(!latest.isEmpty());
        db.execute("update A10ADV62B set NZL = 99 where NMR = :N", {{"N", m_r2}});
        db.executeScriptFile(latest);
        db.execute("execute procedure A10ADV62D_CRE(:N, 10100)", {{"N", m_r2}});
        QCOMPARE(formed(), before);
        db.execute("delete from A10ADV62A where NMR = :N and NMP in (13303, 14301)", {{"N", m_r2}});
        db.execute("delete from A10ADV62C where NMB in (:B1, :B2, :B3)", {{"B1", special}, {"B2", twice}, {"B3", coded}});
        db.execute("delete from A10ADV62B where NMB in (:B1, :B2, :B3)", {{"B1", special}, {"B2", twice}, {"B3", coded}});

        db.execute("delete from A10ADV62D where NMR = :N", {{"N", m_r2}});
        db.execute("update A10ADV62B set NZL = null where NMR = :N", {{"N", m_r2}});
        db.execute("delete from A10ADV62B where NMB in (:B1, :B2)", {{"B1", corr}, {"B2", other}});
    }

    // The journal: one row per employee; periods that differ show -1 and "*".
    void journal()
    {
        Database &db = *m_db;
        const qint64 corr = addRecord(db, m_r2, 12301, m_a, "2", "1200", "1000", "0", "0");
        QList<QVariantMap> j = rows(db, "select * from AVERTAN_RESTR_SEL(:N, null)", {{"N", m_r2}});
        QCOMPARE(j.size(), 1);
        QCOMPARE(j[0].value("NMP").toInt(), -1);
        QCOMPARE(j[0].value("SVE").toString(), QStringLiteral("*"));
        QCOMPARE(j[0].value("KAT").toString(), QStringLiteral("НР"));
        QCOMPARE(j[0].value("STS").toInt(), 0);
        j = rows(db, "select * from AVERTAN_RESTR_SEL(:N, 12302)", {{"N", m_r2}});
        QCOMPARE(j[0].value("NMP").toInt(), 12302);
        QCOMPARE(j[0].value("PER").toString(), QStringLiteral("2"));
        QCOMPARE(j[0].value("FRM").toString(), QStringLiteral("szv-6-2"));

        db.execute("execute procedure AVERTAN_RESTR_STS(:N, :A, 1)", {{"N", m_r2}, {"A", m_a}});
        QCOMPARE(rows(db, "select STS from AVERTAN_RESTR_REF(:N, :A, null)", {{"N", m_r2}, {"A", m_a}})
                     .first().value("STS").toInt(), 1);
        db.execute("execute procedure AVERTAN_RESTR_STS(:N, :A, 0)", {{"N", m_r2}, {"A", m_a}});
        QCOMPARE(rows(db, "select STS from AVERTAN_RESTR_REF(:N, :A, 12301)", {{"N", m_r2}, {"A", m_a}})
                     .first().value("STS").toInt(), 0);
        QCOMPARE(count(db, "select 1 from AVERTAN_RESTR_REF(:N, :B, null)", {{"N", m_r2}, {"B", m_b}}), 0);

        const QList<QVariantMap> recs =
            rows(db, "select NMB from AVERTAN_RESTRA_SEL(:N, :A, null)", {{"N", m_r2}, {"A", m_a}});
        QCOMPARE(recs.size(), 2);
        QCOMPARE(recs[0].value("NMB").toLongLong(), corr);
        db.execute("delete from A10ADV62B where NMB = :B", {{"B", corr}});
    }

    // The first batch number of a year: one more than the highest number of
    // the year's formed documents of every kind, never below 10000.
    void firstBatchNumber_data()
    {
        QTest::addColumn<QStringList>("rowsOfYear");   // "kind:formed:PCH1:PCH2", year 2011 unless noted
        QTest::addColumn<int>("expected");
        QTest::newRow("none") << QStringList{} << 10000;
        QTest::newRow("10000-10003 and 10010")
            << QStringList{"szv-6-3:*:10010:0", "adv-6-2:*:10000:10003"} << 10011;
        QTest::newRow("unformed and other years do not count")
            << QStringList{"adv-6-2:*:10004:10005", "adv-6-2::10090:10095", "adv-6-2@2012:*:10200:10201"} << 10006;
        QTest::newRow("below 10000 never raises it") << QStringList{"adv-6-2:*:5:9999"} << 10000;
        QTest::newRow("SZV-K matched by its year") << QStringList{"szv-k:*:10300:10302"} << 10303;
    }

    void firstBatchNumber()
    {
        QFETCH(QStringList, rowsOfYear);
        QFETCH(int, expected);
        Database &db = *m_db;   // the fixture has no document of 2011
        db.execute("delete from AVERTAN where NMP between 11000 and 11999 or GODP = '2011'");
        for (const QString &spec : rowsOfYear) {
            const QStringList p = spec.split(':');
            QString kind = p[0];
            QString year = QStringLiteral("2011");
            if (kind.contains('@')) {
                year = kind.section('@', 1);
                kind = kind.section('@', 0, 0);
            }
            const bool szvk = kind == "szv-k";
            const int nmp = (year.toInt() - 2000) * 1000 + (kind == "szv-6-3" ? 501 : 302);
            db.execute("insert into AVERTAN (NMR, DAT, FRM, NMP, GODP, STS, PCH1, PCH2) "
                       "values (gen_id(NMR_ID, 1), '2011-12-01', :F, :P, :G, :S, :P1, :P2)",
                       {{"F", kind}, {"P", szvk ? QVariant() : QVariant(nmp)}, {"G", szvk ? QVariant(year) : QVariant()},
                        {"S", p[1]}, {"P1", p[2].toInt()}, {"P2", p[3].toInt()}});
        }
        Query q(db, "execute procedure AVERTAN_PCH_NXT('2011')");
        q.execute();
        QCOMPARE(q.value("PCH1").toInt(), expected);
    }

    // The register in date or period order, with the period's year and months.
    void registerOrder()
    {
        Database &db = *m_db;
        db.execute("delete from AVERTAN where NMP between 11000 and 11999 or GODP = '2011'");
        const qint64 k1 = db.nextId(), k2 = db.nextId(), k3 = db.nextId();
        db.execute("insert into AVERTAN (NMR, DAT, FRM, NMP) values (:K, '2012-01-10', 'adv-6-2', 11304)", {{"K", k1}});
        db.execute("insert into AVERTAN (NMR, DAT, FRM, NMP) values (:K, '2011-11-10', 'adv-6-2', 11303)", {{"K", k2}});
        db.execute("insert into AVERTAN (NMR, DAT, FRM, GODP) values (:K, '2011-12-10', 'szv-k', '2011')", {{"K", k3}});
        const QList<qint64> mine{k1, k2, k3};
        QList<qint64> byDate, byPeriod;
        for (const QVariantMap &r : rows(db, "select NMR from AVERTAN_SEL('DAT')"))
            if (mine.contains(r.value("NMR").toLongLong()))
                byDate << r.value("NMR").toLongLong();
        for (const QVariantMap &r : rows(db, "select NMR from AVERTAN_SEL('NMP')"))
            if (mine.contains(r.value("NMR").toLongLong()))
                byPeriod << r.value("NMR").toLongLong();
        QCOMPARE(byDate, (QList<qint64>{k2, k3, k1}));
        QCOMPARE(byPeriod, (QList<qint64>{k3, k2, k1}));
        const QVariantMap one = rows(db, "select * from AVERTAN_REF(:K)", {{"K", k1}}).first();
        QCOMPARE(one.value("GOD").toString() + one.value("MS1").toString() + one.value("MS2").toString()
                     + one.value("PER").toString(),
                 QStringLiteral("201110124"));
    }
};

TESTKIT_GUILESS_MAIN(TestPersonifiedSchema)
#include "tst_personified_schema.moc"
#ifndef Q_MOC_RUN
} }
#endif
