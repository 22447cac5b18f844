// Pack numbers of an RSV-1 year received first, then formed here: a received report
// keeps its calculation's number and its packs' on its register row, where the
// register shows them, the proposal reads them and the export names its file by them;
// an own report of the year is offered the number after them, and one formed with a
// number the received report holds is refused naming it; an own report sent, unformed
// and formed again is offered the number it went out with.
#include "core/packnumbers.h"
#include "core/prms.h"
#include "core/zr_dm.h"
#include "core/zrcontrols.h"
#include "core/zrforms.h"
#include "personified/adv62/a10adv62_dm.h"
#include "personified/avertan_dialogs.h"
#include "personified/avertan_dm.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "rsv1/a14/a14rsv1_dm.h"
#include "rsv1/a14/a14rsv1_form.h"
#include "rsv1/a14/a14rsv1_xml.h"
#include "rsv1/arsv1_dm.h"
#include "rsv1/arsv1_pch.h"
#include "rsv1/r6/a14r6_dm.h"
#include "rsv1/r6/arsv1_load.h"
#include "rsv1/rsv1.h"
#include "rsv1/rsv1_forms.h"
#include "rsv1/rsv1_new.h"
#include "rsv1load_sample.h"
#include "testkit/modal.h"
#include "testkit/program.h"
#include "testkit/suite.h"
#include "testkit/testkit.h"
#include "testkit/typing.h"

#include <QTemporaryDir>
#include <QTest>

#ifndef Q_MOC_RUN
namespace { namespace tst_rsv1_packs {
#endif

namespace {

Database &db() { return zr_dm->db; }
QString scalar(const QString &sql, qint64 nmr)
{
    return db().selectValue(sql, {{QStringLiteral("N"), nmr}}).toString();
}

const QString kCalculation = QStringLiteral("PFR-700-Y-2014-ORG-087-102-123456-DCK-00001-DPT-000000-DCK-00000.XML");

// A new own report of period `nmp` (2014 form) with its default rows, unformed.
qint64 ownReport(int nmp, const QDate &date)
{
    const qint64 nmr = db().nextId();
    db().execute(QStringLiteral("insert into ARSV1 (NMR, DAT, NMP, KOR) values (:N, :D, :P, 0)"),
                 {{QStringLiteral("N"), nmr}, {QStringLiteral("D"), date}, {QStringLiteral("P"), nmp}});
    db().execute(QStringLiteral("insert into A14RSV1 (NMR) values (:N)"), {{QStringLiteral("N"), nmr}});
    rsv1::AddDefaultRows(nmr, nmp, date);
    return nmr;
}

// What «Пачка №» offers when report `nmr` is formed: the dialog shown over the register
// on that row, read and left with Esc.
QString offeredPack(qint64 nmr)
{
    DataSet *r = ARSV1_dm->qARSV1;
    r->close();
    r->open();
    if (!r->locate(QStringLiteral("NMR"), nmr))
        return QStringLiteral("?");
    QString text;
    testkit::when<TARSV1_pch>([&text](TARSV1_pch *d) {
        text = d->ePCH1->text();
        testkit::key(d, Qt::Key_Escape);
    });
    TPrms bag;
    TARSV1_pch *dialog = nullptr;
    ShowBook(dialog, 0, nullptr, &bag);
    return text;
}

} // namespace

class TestRsv1Packs : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        SetProgramDir(testkit::tempDir());
        testkit::setUpProgram(QStringLiteral("rsv1packs"));
        db().execute(QStringLiteral("update S_OFF set RPFR = :R, ORG = 'ООО ПРОБА', INN = '7701234564', LIC = 'ul', "
                                    "OKVED = '62.01', KPP = '770101001'"),
                     {{QStringLiteral("R"), rsv1load::kRpfr}});
        RegisterRsv1Family();
        ARSV1_dm = new TARSV1_dm(qApp);
        A14RSV1_dm = new TA14RSV1_dm(qApp);
        AVERTAN_dm = new TAVERTAN_dm(qApp);
        A10ADV62_dm = new TA10ADV62_dm(qApp);
        A14R6_dm = new TA14R6_dm(qApp);
        for (const char *name : {"p_a14rsv1", "p_a15rsv1"})
            testkit::installTemplate(QLatin1String(name));
    }
    void cleanupTestCase() { testkit::tearDownProgram(); }

    void receivedThenOwn()
    {
        // Received: the calculation 1 of the half-year 2014 naming its section 6 packs
        // 14 and 15.
        QTemporaryDir tmp;
        const QStringList packs = rsv1load::putKnownSumPacks(tmp.path());
        QCOMPARE(packs.size(), 2);
        rsv1::LoadOptions o;
        o.date = QDate(2014, 7, 20);
        o.accepted = QStringLiteral("*");
        o.calculation = kCalculation;
        const rsv1::LoadResult r = rsv1::LoadSection6Packs(tmp.path(), packs, packs, 14302, o);
        QVERIFY(r.nmr != 0);
        QCOMPARE(scalar(QStringLiteral("select PCH || '-' || PCH2 from ARSV1 where NMR = :N"), r.nmr),
                 QStringLiteral("1-15"));
        DataSet *reg = ARSV1_dm->qARSV1;
        reg->close();
        reg->open();
        QVERIFY(reg->locate(QStringLiteral("NMR"), r.nmr));
        QCOMPARE(reg->value(QStringLiteral("PCH_G")).toString(), QStringLiteral(" 00001 - 00015"));
        // Sent again under its calculation's name.
        QVERIFY(rsv1xml::CalcFileName(rsv1xml::LoadExport(db(), r.nmr, 2014))
                    .compare(kCalculation, Qt::CaseInsensitive) == 0);
        // Own reports of the year: RSV-1 after the received numbers, personified from
        // their own range.
        QCOMPARE(TARSV1_dm::ProposedPack(QStringLiteral("2014")), 16);
        QCOMPARE(TAVERTAN_pch::FirstBatchNumber(QStringLiteral("2014")), FirstPersonifiedPack);

        // An own report of the third quarter, formed with the received pack 14: refused,
        // nothing kept; then with the number offered.
        const qint64 own = ownReport(14403, QDate(2014, 10, 10));
        try {
            rsv1::FormReport(own, 14, {}, {});
            QFAIL("formed with a received report's number");
        } catch (const PackNumberRefused &e) {
            QCOMPARE(e.reason(), QStringLiteral("Пачка № 14 уже у отчета РСВ-1 04-06:2014 от 20.07.2014\n"
                                                "(«Пачка №»: сформируйте отчет заново, свободен № 16)"));
        }
        QCOMPARE(scalar(QStringLiteral("select STS || '|' || PCH from ARSV1 where NMR = :N"), own), QStringLiteral("|0"));
        const rsv1::FormedNumbers f = rsv1::FormReport(own, TARSV1_dm::ProposedPack(QStringLiteral("2014")), {}, {});
        QCOMPARE(f.pch1, 16);

        // A fourth-quarter report formed after it with the number «Пачка №» offers; the
        // third, sent, unformed and formed again, is offered the number it went out with,
        // and a new report the number after both.
        const qint64 q4 = ownReport(14404, QDate(2015, 1, 15));
        QCOMPARE(offeredPack(q4), QStringLiteral("17"));
        QCOMPARE(rsv1::FormReport(q4, 17, {}, {}).pch1, 17);
        rsv1::UnformReport(own);
        QCOMPARE(offeredPack(own), QStringLiteral("16"));
        QCOMPARE(TARSV1_dm::ProposedPack(QStringLiteral("2014")), 18);
        QCOMPARE(rsv1::FormReport(own, offeredPack(own).toInt(), {}, {}).pch1, 16);
        QCOMPARE(db().selectValue(QStringLiteral("select count(*) from (select PCH from PFR_PCH_SEL('2014') group by PCH "
                                                 "having count(distinct NMR) > 1)"))
                     .toInt(),
                 0);
    }
};

TESTKIT_MAIN(TestRsv1Packs)
#include "tst_rsv1_packs.moc"
#ifndef Q_MOC_RUN
} }
#endif
