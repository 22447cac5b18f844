// "Загрузить" of the personified register through the real windows, offscreen, on a
// fresh database: the import folder holds the ADV-6-2 writer's 2012 inventory with its
// packs (validated against the Fund's check schemas) and a malformed file. The scan
// lists the inventory, Enter shows its packs, Tab and Alt+A mark them, Alt+X asks the
// options and loads; the register is re-read with the new formed report and its records.
#include "adv62_sample.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zrcontrols.h"
#include "personified/avertan_buf.h"
#include "personified/avertan_dialogs.h"
#include "personified/avertan_dm.h"
#include "personified/avertan_mf.h"
#include "personified/pfr700_read.h"
#include "platform/db/database.h"
#include "platform/db/memtable.h"
#include "platform/ui/dbgrid.h"
#include "testkit/modal.h"
#include "testkit/program.h"
#include "testkit/typing.h"
#include "testkit/xsdcheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

using testkit::when;

namespace {

Database &db() { return zr_dm->db; }
int count(const QString &sql, const QVariantMap &p = {}) { return db().selectValue(sql, p).toInt(); }

} // namespace

class TestPersonifiedLoadUi : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        testkit::setUpProgram(QStringLiteral("personifiedloadui"));
        db().execute(QStringLiteral("update S_OFF set RPFR = '087-105-012345'"));
        testkit::resetSteps();
    }
    void cleanupTestCase() { testkit::tearDownProgram(); }

    void loadThroughWindows()
    {
        QTemporaryDir buffer;
        const QDir dir(buffer.path());
        const adv62::ExportData d = adv62sample::report2012();
        const QStringList paths = adv62::WriteFiles(buffer.path(), d);
        QCOMPARE(paths.size(), d.packs.size() + 1);
        for (int i = 1; i < paths.size(); ++i) {
            QFile f(paths.at(i));
            QVERIFY(f.open(QIODevice::ReadOnly));
            const char *xsd = pfr700::ReadFileHeader(f.readAll(), paths.at(i)).kind == pfr700::DocKind::Szv64
                                  ? adv62sample::Szv64Xsd
                                  : adv62sample::Szv6Xsd;
            const QStringList errors =
                xsdcheck::validateWithoutRootNamespace(paths.at(i), xsdcheck::schemaPath(QString::fromUtf8(xsd)));
            QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
        }
        QFile bad(dir.filePath("broken.xml"));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("<?xml version=\"1.0\"?><ФайлПФР><a></ФайлПФР>");
        bad.close();
        zr_dm->BufferDirValue = buffer.path();
        int persons = 0;
        for (const pfr700::Szv6Pack &p : d.packs)
            persons += p.persons.size();

        TAVERTAN_mf mf;
        mf.show();
        mf.OpenRegister();
        QCOMPARE(AVERTAN_dm->qAVERTAN->recordCount(), 0);
        QString log;
        int listed = 0;
        when<TAVERTAN_buf>([&](TAVERTAN_buf *w) {
            // The malformed file stops nothing: the inventory is listed.
            QCOMPARE(w->FileList->recordCount(), 1);
            QCOMPARE(w->FileList->value("FNM").toString(), QFileInfo(paths.first()).fileName());
            QCOMPARE(w->FileList->value("FRM_G").toString(), QStringLiteral(" АДВ-6-2"));
            QCOMPARE(w->FileList->value("PER_G").toString(), QStringLiteral("01-03:2012"));
            testkit::key(w->g, Qt::Key_Return);
        });
        when<TAVERTAN_bufADV62>([&](TAVERTAN_bufADV62 *w) {
            listed = w->PackList->recordCount();
            testkit::key(w->g, Qt::Key_Tab);
            QCOMPARE(w->PackList->value("MRK_G").toString(), QStringLiteral("√"));
            {
                Tzr_dlgAnswers answers;
                answers.Push(Tzr_dlg::mrYes);
                w->SetAllMarks(true);
                QCOMPARE(answers.Seen.size(), 1);
            }
            for (int i = 0; i < w->PackList->recordCount(); ++i) {
                w->PackList->setRecNo(i);
                QCOMPARE(w->PackList->value("MRK_G").toString(), QStringLiteral("√"));
            }
            testkit::key(w->g, Qt::Key_X, Qt::AltModifier);
        });
        when<TAVERTAN_imp>([](TAVERTAN_imp *dlg) {
            dlg->dDAT->setDate(QDate(2012, 4, 20));
            dlg->cSTR->setChecked(true);
            dlg->aSave->trigger();
        });
        testkit::whenNamed(QStringLiteral("AVERTAN_log"), [&](QWidget *w) {
            log = w->findChild<QPlainTextEdit *>(QStringLiteral("log"))->toPlainText();
            testkit::key(w, Qt::Key_Escape);
        });
        when<TAVERTAN_bufADV62>([](TAVERTAN_bufADV62 *w) { testkit::key(w->g, Qt::Key_Escape); });
        when<TAVERTAN_buf>([](TAVERTAN_buf *w) { testkit::key(w->g, Qt::Key_Escape); });
        mf.aImpExecute();
        testkit::settle();
        QCOMPARE(testkit::failedSteps(), 0);
        QCOMPARE(testkit::pendingSteps(), 0);

        QCOMPARE(listed, d.packs.size());
        QVERIFY2(log.startsWith(QStringLiteral("Файл: ")), qPrintable(log));
        QCOMPARE(count("select count(*) from AVERTAN where FRM = 'adv-6-2' and NMP = 12301 and STS = '*' and STR = '*' "
                       "and DAT = '2012-04-20'"),
                 1);
        const qint64 nmr = db().selectValue(QStringLiteral("select NMR from AVERTAN")).toLongLong();
        QCOMPARE(count("select count(*) from A10ADV62D where NMR = :N", {{"N", nmr}}), d.packs.size());
        QCOMPARE(count("select count(*) from A10ADV62B where NMR = :N", {{"N", nmr}}), persons);
        // The register was re-read: the new formed report is listed.
        QCOMPARE(AVERTAN_dm->qAVERTAN->recordCount(), 1);
        QCOMPARE(AVERTAN_dm->qAVERTAN->value("NMR").toLongLong(), nmr);
        QCOMPARE(AVERTAN_dm->qAVERTAN->value("STS").toString(), QStringLiteral("*"));
    }
};

QTEST_MAIN(TestPersonifiedLoadUi)
#include "tst_personified_load_ui.moc"
