// "Загрузить" of the RSV-1 register through the real windows, offscreen, on a fresh
// database: the import folder holds the RSV-1 07.00 writer's Q2 2014 calculation with
// its initial and corrective section 6 packs and a malformed file. The scan lists the
// calculation, Enter shows its packs, Tab marks them, Alt+X asks the options and
// loads; the register gains a formed report with its persons and the log is shown.
#include "core/zr_dm.h"
#include "core/zrcontrols.h"
#include "personified/avertan_dialogs.h"
#include "platform/db/database.h"
#include "platform/db/memtable.h"
#include "platform/ui/dbgrid.h"
#include "rsv1/arsv1_buf.h"
#include "rsv1/arsv1_mf.h"
#include "testkit/modal.h"
#include "testkit/program.h"
#include "testkit/typing.h"
#include "testkit/xsdcheck.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

using testkit::when;

namespace {

Database &db() { return zr_dm->db; }
int count(const QString &sql) { return db().selectValue(sql).toInt(); }

QString golden(const char *name)
{
    return QStringLiteral(VERTAN_SOURCE_DIR "/tests/rsv1/golden/") + QLatin1String(name);
}

} // namespace

class TestRsv1LoadUi : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        testkit::setUpProgram(QStringLiteral("rsv1loadui"));
        db().execute(QStringLiteral("update S_OFF set RPFR = '087-102-123456'"));
        testkit::resetSteps();
        RegisterRsv1Loads();
    }
    void cleanupTestCase() { testkit::tearDownProgram(); }

    void loadThroughWindows()
    {
        QTemporaryDir buffer;
        const QDir dir(buffer.path());
        const QString calc = QStringLiteral("PFR-700-Y-2014-ORG-087-102-123456-DCK-00007-DPT-000000-DCK-00000.XML");
        QVERIFY(QFile::copy(golden("rsv1_2014_calculation.xml"), dir.filePath(calc)));
        QVERIFY(QFile::copy(golden("rsv1_2014_section6_initial.xml"),
                            dir.filePath("PFR-700-Y-2014-ORG-087-102-123456-DCK-00014-DPT-000000-DCK-00000.XML")));
        QVERIFY(QFile::copy(golden("rsv1_2014_section6_corrective.xml"),
                            dir.filePath("PFR-700-Y-2014-ORG-087-102-123456-DCK-00015-DPT-000000-DCK-00000.XML")));
        QVERIFY(xsdcheck::validateWithoutRootNamespace(dir.filePath(calc),
                                                       xsdcheck::schemaPath("PFR_07.00/CheckPfr/РСВ2014.xsd"))
                    .isEmpty());
        QFile bad(dir.filePath("broken.xml"));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("<?xml version=\"1.0\"?><ФайлПФР><a></ФайлПФР>");
        bad.close();
        zr_dm->BufferDirValue = buffer.path();

        TARSV1_mf mf;
        mf.show();
        mf.OpenRegister();
        QString log;
        when<TARSV1_buf>([&](TARSV1_buf *w) {
            // The malformed file stops nothing: the calculation is listed.
            QCOMPARE(w->FileList->recordCount(), 1);
            QCOMPARE(w->FileList->value("FNM").toString(), calc);
            QCOMPARE(w->FileList->value("PER_G").toString(), QStringLiteral("04-06:2014"));
            QCOMPARE(w->FileList->value("DAT_G").toString(), QStringLiteral("15.07.2014"));
            testkit::key(w->g, Qt::Key_Return);
        });
        when<TARSV1_bufRZD6>([](TARSV1_bufRZD6 *w) {
            QCOMPARE(w->PackList->recordCount(), 2);
            testkit::key(w->g, Qt::Key_Tab);
            w->PackList->setRecNo(1);
            testkit::key(w->g, Qt::Key_Tab);
            QCOMPARE(w->PackList->value("MRK_G").toString(), QStringLiteral("√"));
            testkit::key(w->g, Qt::Key_X, Qt::AltModifier);
        });
        when<TAVERTAN_imp>([](TAVERTAN_imp *d) {
            d->dDAT->setDate(QDate(2014, 7, 20));
            d->cSTR->setChecked(true);
            d->aSave->trigger();
        });
        testkit::whenNamed(QStringLiteral("AVERTAN_log"), [&](QWidget *w) {
            log = w->findChild<QPlainTextEdit *>(QStringLiteral("log"))->toPlainText();
            testkit::key(w, Qt::Key_Escape);
        });
        when<TARSV1_bufRZD6>([](TARSV1_bufRZD6 *w) { testkit::key(w->g, Qt::Key_Escape); });
        when<TARSV1_buf>([](TARSV1_buf *w) { testkit::key(w->g, Qt::Key_Escape); });
        mf.aImpExecute();
        testkit::settle();
        QCOMPARE(testkit::failedSteps(), 0);
        QCOMPARE(testkit::pendingSteps(), 0);

        QVERIFY2(log.startsWith(QStringLiteral("Файл: ")), qPrintable(log));
        QVERIFY(log.contains(QStringLiteral("Добавлено индивидуальных сведений: 2")));
        QCOMPARE(count("select count(*) from ARSV1 where NMP = 14402 and STS = '*' and STR = '*'"), 1);
        QCOMPARE(count("select count(*) from AVERTAN where NMP = 14302 and FRM = 'rsv-1-6' and PCH1 = 14 and PCH2 = 15 "
                       "and DAT = '2014-07-20'"),
                 1);
        QCOMPARE(count("select count(*) from A14R6B"), 3);
    }
};

QTEST_MAIN(TestRsv1LoadUi)
#include "tst_rsv1_load_ui.moc"
