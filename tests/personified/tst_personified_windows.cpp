// Personified accounting on a fresh database: the calculated fields of the register
// and of the ADV-6-2 tables as the windows read them.
#include "ndfl/szvmkit.h"

#include "core/zr_dm.h"
#include "personified/a10adv62_dm.h"
#include "personified/avertan_dm.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "testkit/testkit.h"

#include <QTest>

namespace {

Database &db() { return zr_dm->db; }

const int Q3_2012 = 12303;   // ADV-6-2 third quarter 2012
const int Q2_2012 = 12302;
const int H1_2010 = 10301;   // ADV-6-2 first half-year 2010

qint64 registerRow(const QString &frm, const QVariant &nmp, const QString &sts, int pch1, int pch2,
                   const QVariant &godp = QVariant(), const QDate &dat = QDate(2012, 10, 5))
{
    const qint64 nmr = db().nextId();
    db().execute(QStringLiteral("insert into AVERTAN (NMR, DAT, FRM, NMP, GODP, STS, STR, PRM, PCH1, PCH2) "
                                "values (:NMR, :DAT, :FRM, :NMP, :GODP, :STS, '', '', :PCH1, :PCH2)"),
                 {{"NMR", nmr}, {"DAT", dat}, {"FRM", frm}, {"NMP", nmp}, {"GODP", godp}, {"STS", sts},
                  {"PCH1", pch1}, {"PCH2", pch2}});
    return nmr;
}

int employee(const QString &fm, const QVariant &dr)
{
    const int ins = int(db().nextId());
    db().execute(QStringLiteral("insert into PASPO (INS, FM, IM, OT, DR, NST) values (:INS, :FM, 'Иван', 'Петрович', :DR, '112-233-445 95')"),
                 {{"INS", ins}, {"FM", fm}, {"DR", dr}});
    return ins;
}

} // namespace

class TestPersonified : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void registerTexts_data();
    void registerTexts();
    void periodAndRecordTexts();
    void periodOfWorkTexts();
};

void TestPersonified::init()
{
    szvmkit::setUp(QStringLiteral("personified"));
    AVERTAN_dm = new TAVERTAN_dm(nullptr);
    A10ADV62_dm = new TA10ADV62_dm(nullptr);
}

void TestPersonified::cleanup()
{
    delete A10ADV62_dm;
    delete AVERTAN_dm;
    szvmkit::tearDown();
}

void TestPersonified::registerTexts_data()
{
    QTest::addColumn<QString>("frm");
    QTest::addColumn<QVariant>("nmp");
    QTest::addColumn<QVariant>("godp");
    QTest::addColumn<QString>("sts");
    QTest::addColumn<int>("pch1");
    QTest::addColumn<int>("pch2");
    QTest::addColumn<QString>("frmG");
    QTest::addColumn<QString>("perG");
    QTest::addColumn<QString>("pchG");
    QTest::newRow("formed, two numbers") << "adv-6-2" << QVariant(Q3_2012) << QVariant() << "*" << 10000 << 10007
                                         << "АДВ-6-2" << "07-09:2012" << " 10000 - 10007";
    QTest::newRow("formed, one number") << "szv-6-3" << QVariant(H1_2010) << QVariant() << "*" << 123 << 0
                                        << "СЗВ-6-3" << "01-06:2010" << " 00123";
    QTest::newRow("unformed keeps no numbers") << "adv-6-2" << QVariant(Q3_2012) << QVariant() << "" << 10000
                                               << 10007 << "АДВ-6-2" << "07-09:2012" << "";
    QTest::newRow("szv-k by its year") << "szv-k" << QVariant() << QVariant("2015") << "*" << 10011 << 10011
                                       << "СЗВ-К" << "2015" << " 10011 - 10011";
    QTest::newRow("section 6") << "rsv-1-6" << QVariant(14303) << QVariant() << "" << 0 << 0 << "Раздел 6"
                               << "07-09:2014" << "";
    QTest::newRow("unknown kind") << "xxx" << QVariant(Q3_2012) << QVariant() << "*" << 0 << 0 << ""
                                  << "07-09:2012" << "";
}

void TestPersonified::registerTexts()
{
    QFETCH(QString, frm);
    QFETCH(QVariant, nmp);
    QFETCH(QVariant, godp);
    QFETCH(QString, sts);
    QFETCH(int, pch1);
    QFETCH(int, pch2);
    registerRow(frm, nmp, sts, pch1, pch2, godp);
    DataSet *q = AVERTAN_dm->qAVERTAN;
    q->setParam(QStringLiteral("IND_"), QStringLiteral("DAT"));
    q->open();
    QCOMPARE(q->recordCount(), 1);
    QCOMPARE(q->value(QStringLiteral("DAT_G")).toString(), QStringLiteral("05.10.2012"));
    QTEST(q->value(QStringLiteral("FRM_G")).toString(), "frmG");
    QTEST(q->value(QStringLiteral("PER_G")).toString(), "perG");
    QTEST(q->value(QStringLiteral("PCH_G")).toString(), "pchG");
}

// The period list against the register's own period, the records' rates by birth
// year, quarter sums (a null month making the sum null), and the corrected period.
void TestPersonified::periodAndRecordTexts()
{
    const qint64 nmr = registerRow(QStringLiteral("adv-6-2"), Q3_2012, QString(), 0, 0);
    db().execute(QStringLiteral("insert into A10ADV62 (NMR) values (:NMR)"), {{"NMR", nmr}});
    for (int nmp : {Q3_2012, Q2_2012})
        db().execute(QStringLiteral("insert into A10ADV62A (NMA, NMR, NMP, STU, NKU) values (gen_id(NMR_ID, 1), :NMR, :NMP, 1234.5, 0)"),
                     {{"NMR", nmr}, {"NMP", nmp}});
    const int young = employee(QStringLiteral("Абрамов"), QDate(1970, 3, 1));
    const int old = employee(QStringLiteral("Борисов"), QDate(1966, 12, 31));
    const int nobirth = employee(QStringLiteral("Власов"), QVariant());
    const auto record = [&](int ins, int nmp, const QVariant &vm3) {
        db().execute(QStringLiteral("insert into A10ADV62B (NMB, NMR, NMP, INS, KAT, DGV, SVE, VM1, VM2, VM3, PM1, PM2, PM3, STN) "
                                    "values (gen_id(NMR_ID, 1), :NMR, :NMP, :INS, 'НР', 'g', '3', 0.1, 0.2, :VM3, 100, 200, 300.25, 197.56)"),
                     {{"NMR", nmr}, {"NMP", nmp}, {"INS", ins}, {"VM3", vm3}});
    };
    record(young, Q3_2012, 0.3);
    record(old, Q3_2012, QVariant());
    record(nobirth, Q2_2012, 1);

    DataSet *reg = AVERTAN_dm->qAVERTAN;
    reg->setParam(QStringLiteral("IND_"), QStringLiteral("DAT"));
    reg->open();

    DataSet *a = A10ADV62_dm->qA10ADV62A;
    a->setParam(QStringLiteral("NMR_"), nmr);
    a->open();
    QCOMPARE(a->recordCount(), 2);
    QVERIFY(a->locate(QStringLiteral("NMP"), Q3_2012));
    QCOMPARE(a->value(QStringLiteral("PER_G")).toString(), QStringLiteral("07-09:2012"));
    QCOMPARE(a->value(QStringLiteral("SVE_G")).toString(), QStringLiteral("ИСХД"));
    QCOMPARE(a->value(QStringLiteral("FRM_G")).toString(), QStringLiteral(" СЗВ-6-1(2)"));
    QCOMPARE(a->value(QStringLiteral("STU_G")).toString(), QStringLiteral("1234-50 "));
    QCOMPARE(a->value(QStringLiteral("NKU_G")).toString(), QStringLiteral(" "));
    QVERIFY(a->locate(QStringLiteral("NMP"), Q2_2012));
    QCOMPARE(a->value(QStringLiteral("SVE_G")).toString(), QString());

    DataSet *b = A10ADV62_dm->qA10ADV62B;
    b->setParam(QStringLiteral("NMR_"), nmr);
    b->setParam(QStringLiteral("NMP_"), QVariant());
    b->setParam(QStringLiteral("INS_"), QVariant());
    b->open();
    QCOMPARE(b->recordCount(), 3);

    QVERIFY(b->locate(QStringLiteral("INS"), young));
    QCOMPARE(b->value(QStringLiteral("FIO_G")).toString(), QStringLiteral("Абрамов Иван Петрович"));
    QCOMPARE(b->value(QStringLiteral("SVE_G")).toString(), QStringLiteral(" ИСХД"));
    QCOMPARE(b->value(QStringLiteral("DGV_G")).toString(), QStringLiteral(" Гражд-Прав"));
    QCOMPARE(b->value(QStringLiteral("DGV_GS")).toString(), QStringLiteral(" ГПД"));
    QCOMPARE(b->value(QStringLiteral("KOR_G")).toString(), QString());
    // Exact sums: 0.1 + 0.2 + 0.3 is 0.6, not 0.6000000000000001.
    QCOMPARE(b->fieldByName(QStringLiteral("VKV"))->asDecimal(), *Decimal::parse(QStringLiteral("0.6")));
    QCOMPARE(b->value(QStringLiteral("VKV_G")).toString(), QStringLiteral("0-60 "));
    QCOMPARE(b->value(QStringLiteral("PKV_G")).toString(), QStringLiteral("600-25 "));
    QCOMPARE(b->value(QStringLiteral("STN_G")).toString(), QStringLiteral("197-56 "));
    QCOMPARE(b->fieldByName(QStringLiteral("PST"))->asDecimal(), Decimal::fromInt(16));
    QCOMPARE(b->fieldByName(QStringLiteral("PNK"))->asDecimal(), Decimal::fromInt(6));
    QCOMPARE(b->value(QStringLiteral("PST_G")).toString(), QStringLiteral("16.0 "));

    QVERIFY(b->locate(QStringLiteral("INS"), old));
    QCOMPARE(b->fieldByName(QStringLiteral("PST"))->asDecimal(), Decimal::fromInt(22));
    QCOMPARE(b->fieldByName(QStringLiteral("PNK"))->asDecimal(), Decimal());
    QCOMPARE(b->value(QStringLiteral("PNK_G")).toString(), QStringLiteral(" "));
    QVERIFY(b->value(QStringLiteral("VKV")).isNull());
    QCOMPARE(b->value(QStringLiteral("VKV_G")).toString(), QStringLiteral(" "));

    QVERIFY(b->locate(QStringLiteral("INS"), nobirth));
    QCOMPARE(b->fieldByName(QStringLiteral("PST"))->asDecimal(), Decimal());
    QCOMPARE(b->value(QStringLiteral("KOR_G")).toString(), QStringLiteral("04-06:2012"));

    // The title page marks of a 2012 third quarter.
    DataSet *t = A10ADV62_dm->qA10ADV62;
    t->setParam(QStringLiteral("NMR_"), nmr);
    t->open();
    QCOMPARE(t->value(QStringLiteral("GOD_P")).toString(), QStringLiteral("2012"));
    QCOMPARE(t->value(QStringLiteral("PER3_P")).toString(), QStringLiteral("X"));
    QCOMPARE(t->value(QStringLiteral("PER1_P")).toString(), QString());
    QCOMPARE(t->value(QStringLiteral("PER101_P")).toString(), QString());

    // The employee list of the period: short names and a missing birth date.
    DataSet *doc = A10ADV62_dm->qA10ADV62A_DOC;
    doc->setParam(QStringLiteral("NMR_"), nmr);
    doc->setParam(QStringLiteral("NMP_"), Q2_2012);
    doc->setParam(QStringLiteral("NMD_"), QVariant());
    doc->open();
    QVERIFY(doc->locate(QStringLiteral("INS"), nobirth));
    QCOMPARE(doc->value(QStringLiteral("FIO_G")).toString(), QStringLiteral("Власов И.П."));
    QCOMPARE(doc->value(QStringLiteral("DR_G")).toString(), QStringLiteral(" .   .    "));
    QVERIFY(doc->locate(QStringLiteral("INS"), young));
    QCOMPARE(doc->value(QStringLiteral("DR_G")).toString(), QStringLiteral("01.03.1970"));
}

void TestPersonified::periodOfWorkTexts()
{
    const qint64 nmr = registerRow(QStringLiteral("adv-6-2"), Q3_2012, QString(), 0, 0);
    db().execute(QStringLiteral("insert into A10ADV62A (NMA, NMR, NMP) values (gen_id(NMR_ID, 1), :NMR, :NMP)"),
                 {{"NMR", nmr}, {"NMP", Q3_2012}});
    const int ins = employee(QStringLiteral("Абрамов"), QDate(1970, 3, 1));
    const qint64 nmb = db().nextId();
    db().execute(QStringLiteral("insert into A10ADV62B (NMB, NMR, NMP, INS, KAT, DGV, SVE) values (:NMB, :NMR, :NMP, :INS, 'НР', 't', '3')"),
                 {{"NMB", nmb}, {"NMR", nmr}, {"NMP", Q3_2012}, {"INS", ins}});
    const qint64 main = db().nextId();
    db().execute(QStringLiteral("insert into A10ADV62C (NMC, NMB, DAT1, DAT2, P12, P12V, P12A, P12B, P13, P13V, P13A, P13B, P13C, P14A) "
                                "values (:NMC, :NMB, '2012-07-01', '2012-09-30', 'ВЫСЛГОД', 'd', 3, 0, 'ПД', 'm', 0, 45, 0.5, 1.15)"),
                 {{"NMC", main}, {"NMB", nmb}});
    db().execute(QStringLiteral("insert into A10ADV62C (NMC, NMB, NCC, DAT1, DAT2) values (gen_id(NMR_ID, 1), :NMB, :NCC, '2012-07-01', '2012-09-30')"),
                 {{"NMB", nmb}, {"NCC", main}});
    DataSet *c = A10ADV62_dm->qA10ADV62C;
    c->setParam(QStringLiteral("NMB_"), nmb);
    c->open();
    QCOMPARE(c->recordCount(), 2);
    c->first();
    QCOMPARE(c->value(QStringLiteral("STAG")).toString(), QStringLiteral("01.07.2012 - 30.09.2012"));
    QCOMPARE(c->value(QStringLiteral("P12V_G")).toString(), QStringLiteral(" мес/дни"));
    QCOMPARE(c->value(QStringLiteral("P12A_G")).toString(), QStringLiteral("3 мес "));
    QCOMPARE(c->value(QStringLiteral("P12B_G")).toString(), QString());
    QCOMPARE(c->value(QStringLiteral("P13V_G")).toString(), QStringLiteral(" час/мин"));
    QCOMPARE(c->value(QStringLiteral("P13A_G")).toString(), QString());
    QCOMPARE(c->value(QStringLiteral("P13B_G")).toString(), QStringLiteral("45 мин "));
    QCOMPARE(c->value(QStringLiteral("P13C_G")).toString(), QStringLiteral("0.50 "));
    QCOMPARE(c->value(QStringLiteral("P14A_G")).toString(), QStringLiteral("1.15 "));
    c->next();
    QCOMPARE(c->value(QStringLiteral("STAG")).toString(), QStringLiteral("---"));
}

QTEST_MAIN(TestPersonified)
#include "tst_personified_windows.moc"
