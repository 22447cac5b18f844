// "Загрузить" of the personified register through the real windows, offscreen, on a
// fresh database: the import folder holds the ADV-6-2 writer's 2012 inventory with its
// packs (validated against the Fund's check schemas) and a malformed file. The scan
// lists the inventory, Enter shows its packs, Tab and Alt+A mark them, Alt+X asks the
// options and loads; the register is re-read with the new formed report and its records.
// Then a folder as received: the inventory with its packs beside an SZV-6-4 pack no
// inventory names, another organisation's files, an XML that is not the Fund's and a
// malformed one, loaded twice from one showing, without and with updating the
// employee book.
#include "adv62_sample.h"
#include "pfr700load_kit.h"
#include "core/appinfo.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zrcontrols.h"
#include "personified/adv62/a10adv62_exp.h"
#include "personified/adv62/a10adv62a_fm.h"
#include "personified/load/avertan_buf.h"
#include "personified/avertan_dialogs.h"
#include "personified/avertan_dm.h"
#include "personified/avertan_mf.h"
#include "core/pfr700/pfr700_read.h"
#include "platform/common/codepage.h"
#include "platform/db/database.h"
#include "platform/db/memtable.h"
#include "platform/ui/dbgrid.h"
#include "testkit/layout.h"
#include "testkit/menus.h"
#include "testkit/modal.h"
#include "testkit/program.h"
#include "testkit/suite.h"
#include "testkit/testkit.h"
#include "testkit/typing.h"
#include "testkit/xsdcheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#ifndef Q_MOC_RUN
namespace { namespace tst_personified_load_ui {
#endif

using testkit::when;

namespace {

Database &db() { return zr_dm->db; }
QVariant scalar(const QString &sql, const QVariantMap &p = {}) { return db().selectValue(sql, p); }
int count(const QString &sql, const QVariantMap &p = {}) { return scalar(sql, p).toInt(); }

// Writes the report's files into `dir` and checks every pack against its schema (the
// inventory has none in the set); the paths, the inventory first.
QStringList writeValidated(const QString &dir, const adv62::ExportData &d)
{
    const QStringList paths = adv62::WriteFiles(dir, d);
    for (int i = 1; i < paths.size(); ++i) {
        QFile f(paths.at(i));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        const char *xsd = pfr700::ReadFileHeader(f.readAll(), paths.at(i)).kind == pfr700::DocKind::Szv64
                              ? adv62sample::Szv64Xsd
                              : adv62sample::Szv6Xsd;
        const QStringList errors =
            xsdcheck::validateWithoutRootNamespace(paths.at(i), xsdcheck::schemaPath(QString::fromUtf8(xsd)));
        if (!errors.isEmpty()) {
            qWarning() << paths.at(i) << errors;
            return {};
        }
    }
    return paths;
}

// "Загрузить" of the module window through the steps queued for it, the pack and
// scan windows then closed with Esc.
void runLoadWindows(TAVERTAN_mf &mf)
{
    when<TAVERTAN_bufADV62>([](TAVERTAN_bufADV62 *w) { testkit::key(w->g, Qt::Key_Escape); });
    when<TAVERTAN_buf>([](TAVERTAN_buf *w) { testkit::key(w->g, Qt::Key_Escape); });
    mf.aImpExecute();
    testkit::settle();
    QCOMPARE(testkit::failedSteps(), 0);
    QCOMPARE(testkit::pendingSteps(), 0);
}

} // namespace

class TestPersonifiedLoadUi : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The loads' log lies in the program folder: one of this process's own, not
        // the folder of the executables that other tests share.
        SetProgramDir(testkit::tempDir());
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
            // Names of one stem differ at their end: each is shown whole.
            const QStringList cut = testkit::cellFaults(w->g);
            QVERIFY2(cut.isEmpty(), qPrintable(cut.join('\n')));
            // The row the keyboard is on is shown chosen from the start.
            QVERIFY(w->g->hasFocus());
            QVERIFY(w->g->selectionModel()->isRowSelected(w->g->currentIndex().row(), QModelIndex()));
            QCOMPARE(testkit::keyHintStates(w), QStringList{"  Ent"});
            testkit::key(w->g, Qt::Key_Return);
        });
        when<TAVERTAN_bufADV62>([&](TAVERTAN_bufADV62 *w) {
            listed = w->PackList->recordCount();
            QCOMPARE(testkit::keyHintStates(w), (QStringList{"   ~", "a:Tb-метки", "  ~", "x-загрузить  "}));
            const QStringList cut = testkit::cellFaults(w->g);
            QVERIFY2(cut.isEmpty(), qPrintable(cut.join('\n')));
            testkit::key(w->g, Qt::Key_Tab);
            QCOMPARE(w->PackList->value("STS").toInt(), 1);
            QVERIFY(pfr700kit::marks(w).contains(QStringLiteral("x")));
            // A double click on a row's mark neither marks it nor clears another mark.
            const QStringList marked = pfr700kit::marks(w);
            QVERIFY(marked.size() > 1);
            int doubleClicks = 0;
            connect(w->g, &QAbstractItemView::doubleClicked, w, [&doubleClicks] { ++doubleClicks; });
            testkit::activate(w);
            const QPoint at = w->g->visualRect(w->g->model()->index(1, 0)).center();
            QTest::mouseClick(w->g->viewport(), Qt::LeftButton, {}, at);
            testkit::settle();
            QTest::mouseDClick(w->g->viewport(), Qt::LeftButton, {}, at);
            QCOMPARE(doubleClicks, 1);
            QCOMPARE(pfr700kit::marks(w), marked);
            pfr700kit::markAll(w);
            QCOMPARE(pfr700kit::marks(w), QStringList(w->PackList->recordCount(), QStringLiteral("x")));
            testkit::key(w->g, Qt::Key_X, Qt::AltModifier);
        });
        when<TAVERTAN_imp>([](TAVERTAN_imp *dlg) {
            dlg->dDAT->setDate(QDate(2012, 4, 20));
            dlg->cSTR->setChecked(true);
            dlg->aSave->trigger();
        });
        testkit::whenNamed(QStringLiteral("AVERTAN_log"), [&](QWidget *w) {
            log = pfr700kit::logText(w);
            testkit::key(w, Qt::Key_Escape);
        });
        runLoadWindows(mf);
        if (QTest::currentTestFailed())
            return;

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

    // The received folder through the windows. The scan lists the inventory and the
    // period of the unclaimed SZV-6-4 pack, nothing of the other files; the
    // inventory's packs are marked (Tab, Alt+A all) and loaded twice from one showing,
    // without and then with updating the employee book: a person found by number
    // (another patronymic), one by names with no number, one by names with "   -   -",
    // and a new one. The persons' numbers differ from the first test's.
    void receivedSetThroughWindows()
    {
        QTemporaryDir buffer;
        const QString dir = buffer.path();
        adv62::ExportData d = adv62sample::report2012();
        pfr700::Szv6Person newcomer = d.packs.last().persons.first();
        newcomer.nst = QStringLiteral("112-233-448 98");
        newcomer.fm = QStringLiteral("Новикова");
        newcomer.im = QStringLiteral("Нина");
        newcomer.ot = QStringLiteral("Павловна");
        d.packs.last().persons << newcomer;
        for (pfr700::Szv6Pack &p : d.packs)
            for (pfr700::Szv6Person &e : p.persons)
                e.nst.replace(0, 3, QStringLiteral("212"));
        const QStringList own = writeValidated(dir, d);
        QCOMPARE(own.size(), d.packs.size() + 1);
        adv62::ExportData unclaimed = adv62sample::report2013();
        unclaimed.packs.removeLast();
        QCOMPARE(writeValidated(dir, unclaimed).size(), 2);
        QVERIFY(QFile::remove(QDir(dir).filePath(adv62::InventoryFileName(unclaimed))));
        adv62::ExportData other = d;
        other.report.rpfr = QStringLiteral("087-999-999999");
        QCOMPARE(writeValidated(dir, other).size(), other.packs.size() + 1);
        for (const auto &[name, text] : {std::pair{"note.xml", "<?xml version=\"1.0\"?><note>x</note>"},
                                          std::pair{"broken.xml", "<?xml version=\"1.0\"?><ФайлПФР><a></ФайлПФР>"}}) {
            QFile f(QDir(dir).filePath(QString::fromLatin1(name)));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(text);
        }
        zr_dm->BufferDirValue = dir;
        pfr700kit::addEmployee(QStringLiteral("Иванов"), QStringLiteral("Пётр"), QStringLiteral("Петрович"), QStringLiteral("212-233-445 95"));
        pfr700kit::addEmployee(QStringLiteral("Петрова"), QStringLiteral("Анна"), QString(), QString());
        pfr700kit::addEmployee(QStringLiteral("СИДОРОВ"), QStringLiteral("ОЛЕГ"), QStringLiteral("ИЛЬИЧ"), QStringLiteral("   -   -"));
        const int employees = count("select count(*) from PASPO");
        const qint64 lastReport = scalar("select coalesce(max(NMR), 0) from AVERTAN").toLongLong();
        auto file = [&](qint64 pch) { return pfr700::PackFileName(d.report, pch); };

        TAVERTAN_mf mf;
        mf.show();
        mf.OpenRegister();
        QStringList logs;
        when<TAVERTAN_buf>([&](TAVERTAN_buf *w) {
            QCOMPARE(pfr700kit::rows(w->FileList, {"DAT_G", "FRM_G", "PER_G", "FNM"}),
                     (QStringList{QStringLiteral("| АДВ-6-2|07-09:2013|"),   // a period row: no date
                                  QStringLiteral("10.04.2012| АДВ-6-2|01-03:2012|") + QFileInfo(own.first()).fileName()}));
            w->FileList->setRecNo(1);
            testkit::key(w->g, Qt::Key_Return);
        });
        when<TAVERTAN_bufADV62>([&](TAVERTAN_bufADV62 *w) {
            QCOMPARE(pfr700kit::rows(w->PackList, {"STS", "PER_G", "FRM_G", "SVE_G", "KAT_G", "DGV_GS", "KZL", "FNM"}),
                     (QStringList{QStringLiteral("0|07-09:2011| СЗВ-6-1(2)| ОТМН| НР||1|") + file(10014),
                                  QStringLiteral("0|10-12:2011| СЗВ-6-1(2)| КОРР| НР||1|") + file(10013),
                                  QStringLiteral("0|01-03:2012| СЗВ-6-1(2)| ИСХД| ВЖНР||2|") + file(10015),
                                  QStringLiteral("0|01-03:2012| СЗВ-6-1(2)| ИСХД| НР||2|") + file(10012)}));
            QCOMPARE(pfr700kit::marks(w), QStringList(4, QString()));
            w->PackList->setRecNo(0);
            testkit::key(w->g, Qt::Key_Tab);
            QCOMPARE(pfr700kit::marks(w), (QStringList{QStringLiteral("x"), QString(), QString(), QString()}));
            pfr700kit::markAll(w);
            QCOMPARE(pfr700kit::marks(w), QStringList(4, QStringLiteral("x")));
            testkit::key(w->g, Qt::Key_X, Qt::AltModifier);
        });
        pfr700kit::queueTwoLoads(&logs, QDate(2012, 4, 20));
        when<TAVERTAN_buf>([](TAVERTAN_buf *w) {
            w->FileList->setRecNo(0);
            testkit::key(w->g, Qt::Key_Return);
        });
        when<TAVERTAN_bufADV62>([&](TAVERTAN_bufADV62 *w) {
            QCOMPARE(pfr700kit::rows(w->PackList, {"STS", "PER_G", "FRM_G", "SVE_G", "KAT_G", "DGV_GS", "KZL", "FNM"}),
                     QStringList{QStringLiteral("0|07-09:2013| СЗВ-6-4| ИСХД| НР| ГПД|1|") +
                                 pfr700::PackFileName(unclaimed.report, 10021)});
            // The civil-law contract's mark stands whole in its narrow column, after a
            // mark too.
            QStringList cut = testkit::cellFaults(w->g);
            testkit::key(w->g, Qt::Key_Tab);
            testkit::settle();
            cut += testkit::cellFaults(w->g);
            QVERIFY2(cut.isEmpty(), qPrintable(cut.join('\n')));
            testkit::key(w->g, Qt::Key_Escape);
        });
        when<TAVERTAN_buf>([](TAVERTAN_buf *w) { testkit::key(w->g, Qt::Key_Escape); });
        mf.aImpExecute();
        testkit::settle();
        QCOMPARE(testkit::failedSteps(), 0);
        QCOMPARE(testkit::pendingSteps(), 0);
        QCOMPARE(logs.size(), 2);

        const QVariantMap after{{"L", lastReport}};
        QCOMPARE(scalar("select list(NMP || ' ' || STS || STR || ' ' || PCH1 || '-' || PCH2 || ' ' || DAT || ' ' || "
                        "(select count(*) from A10ADV62D D where D.NMR = R.NMR) || ' ' || "
                        "(select count(*) from A10ADV62B B where B.NMR = R.NMR), '|') from "
                        "(select * from AVERTAN where NMR > :L and FRM = 'adv-6-2' order by NMR) R", after)
                     .toString(),
                 QStringLiteral("12301 ** 10011-10015 2012-04-20 4 6|12301 *  10011-10015 2012-04-20 4 6"));
        // The employee book: one new employee; the numbers found by names filled in; the
        // patronymic overwritten by the second load only.
        QCOMPARE(count("select count(*) from PASPO"), employees + 1);
        QCOMPARE(count("select count(*) from PASPO where NST = '212-233-448 98' and FM = 'НОВИКОВА' and GRA = '643' "
                       "and KUDL = '21' and SPN is not null"),
                 1);
        QCOMPARE(scalar("select FM || '|' || OT from PASPO where NST = '212-233-445 95'").toString(),
                 QStringLiteral("Иванов|СЕРГЕЕВИЧ"));
        QCOMPARE(scalar("select NST from PASPO where FM = 'Петрова' and IM = 'Анна'").toString(),
                 QStringLiteral("212-233-446 96"));
        QCOMPARE(count("select count(*) from PASPO where FM = 'СИДОРОВ' and NST = '212-233-447 97'"), 1);
        QCOMPARE(count("select count(*) from PASPO where NST = '   -   -'"), 0);

        // The logs, file by file in the list's order.
        const QString first = logs.first(), second = logs.last();
        auto path = [&](qint64 pch) { return QDir(dir).filePath(file(pch)); };
        QCOMPARE(pfr700kit::block(first, path(10014)),
                 QStringLiteral("Файл: %1\n     212-233-446 96 [*]; ПЕТРОВА; АННА; ; \n\n").arg(path(10014)) +
                     pfr700kit::counts(1, 1, 0, 1, 0, false));
        QCOMPARE(pfr700kit::block(first, path(10013)),
                 QStringLiteral("Файл: %1\n     212-233-445 95    ; ИВАНОВ; ПЁТР; СЕРГЕЕВИЧ [#]; \n\n").arg(path(10013)) +
                     pfr700kit::counts(1, 1, 0, 0, 1, false));
        QCOMPARE(pfr700kit::block(first, path(10015)),
                 QStringLiteral("Файл: %1\n     212-233-447 97 [*]; СИДОРОВ; ОЛЕГ; ИЛЬИЧ; \n\n"
                                " [+] 212-233-448 98    ; НОВИКОВА; НИНА; ПАВЛОВНА\n\n")
                         .arg(path(10015)) +
                     pfr700kit::counts(2, 2, 1, 1, 0, false));
        QVERIFY2(pfr700kit::block(first, path(10012)).endsWith(pfr700kit::counts(2, 2, 0, 0, 1, false)), qPrintable(first));
        QVERIFY2(first.indexOf(path(10014)) < first.indexOf(path(10013)) &&
                     first.indexOf(path(10013)) < first.indexOf(path(10015)) &&
                     first.indexOf(path(10015)) < first.indexOf(path(10012)),
                 qPrintable(first));
        QVERIFY2(pfr700kit::block(second, path(10014)).endsWith(pfr700kit::counts(1, 1, 0, 0, 0, true)), qPrintable(second));
        QCOMPARE(pfr700kit::block(second, path(10013)),
                 QStringLiteral("Файл: %1\n     212-233-445 95    ; ИВАНОВ; ПЁТР; СЕРГЕЕВИЧ [#]; \n\n").arg(path(10013)) +
                     pfr700kit::counts(1, 1, 0, 0, 1, true));
        QVERIFY2(pfr700kit::block(second, path(10015)).endsWith(pfr700kit::counts(2, 2, 0, 0, 0, true)), qPrintable(second));
        QVERIFY2(pfr700kit::block(second, path(10012)).endsWith(pfr700kit::counts(2, 2, 0, 0, 0, true)), qPrintable(second));
    }

    // A received SZV-6-4 pack without its inventory, as a new user meets it: the scan
    // lists its period without a date; "Загрузить" with nothing marked says so; the
    // pack marked, the options dialog opens on the pack's date, another date is typed
    // over it and "Принято в ПФР" ticked. The loaded report's inventory takes a number no pack has, so the
    // report exports from its window: the whole file name shown, the inventory
    // counting its initial pack, and files of those names replaced only on "Да".
    void lonePackLoadsAndExports()
    {
        QTemporaryDir buffer;
        adv62::ExportData received = adv62sample::report2013();
        received.packs.removeLast();
        QCOMPARE(writeValidated(buffer.path(), received).size(), 2);
        QVERIFY(QFile::remove(QDir(buffer.path()).filePath(adv62::InventoryFileName(received))));
        zr_dm->BufferDirValue = buffer.path();
        // The insurer's details the loaded report takes and its export needs.
        db().execute(QStringLiteral("update S_OFF set LIC = 'ul', ORG = 'ООО Вертан', INN = '7701234564', "
                                    "KPP = '770101001'"));
        const QString pack = pfr700::PackFileName(received.report, 10021);
        const qint64 lastReport = scalar("select coalesce(max(NMR), 0) from AVERTAN").toLongLong();

        TAVERTAN_mf mf;
        mf.show();
        mf.OpenRegister();
        Tzr_dlgAnswers answers;
        when<TAVERTAN_buf>([](TAVERTAN_buf *w) {
            QCOMPARE(pfr700kit::rows(w->FileList, {"DAT_G", "PER_G", "FNM"}), QStringList{QStringLiteral("|07-09:2013|")});
            testkit::key(w->g, Qt::Key_Return);
        });
        when<TAVERTAN_bufADV62>([&](TAVERTAN_bufADV62 *w) {
            QCOMPARE(pfr700kit::rows(w->PackList, {"STS", "FNM"}), QStringList{QStringLiteral("0|") + pack});
            testkit::key(w->g, Qt::Key_X, Qt::AltModifier);
            QCOMPARE(answers.Seen.size(), 1);
            QCOMPARE(answers.Seen.first().Text2, QStringLiteral("Нет отмеченных пачек"));
            testkit::key(w->g, Qt::Key_Tab);
            testkit::key(w->g, Qt::Key_X, Qt::AltModifier);
        });
        when<TAVERTAN_imp>([](TAVERTAN_imp *d) {
            // The period's row has no date: the pack's own stands in for it.
            QCOMPARE(d->dDAT->date(), QDate(2013, 10, 15));
            d->dDAT->setFocus();
            d->dDAT->selectAll();
            testkit::typeText(d->dDAT, QStringLiteral("14102013"));
            d->cSTR->setFocus();
            testkit::key(d->cSTR, Qt::Key_Space);
            QCOMPARE(d->dDAT->date(), QDate(2013, 10, 14));
            QVERIFY(d->cSTR->isChecked());
            testkit::key(d, Qt::Key_Return, Qt::ControlModifier);
        });
        testkit::whenNamed(QStringLiteral("AVERTAN_log"), [](QWidget *w) { testkit::key(w, Qt::Key_Escape); });
        runLoadWindows(mf);
        if (QTest::currentTestFailed())
            return;

        const QVariantMap after{{"L", lastReport}};
        QCOMPARE(scalar("select list(NMP || ' ' || STS || STR || ' ' || PCH1 || '-' || PCH2 || ' ' || DAT || ' ' || "
                        "(select KP1 || '/' || KP2 from A10ADV62 H where H.NMR = R.NMR), '|') "
                        "from AVERTAN R where NMR > :L",
                        after)
                     .toString(),
                 QStringLiteral("13303 ** 10020-10021 2013-10-14 1/0"));
        const qint64 nmr = scalar("select NMR from AVERTAN where NMR > :L", after).toLongLong();

        // The export from the report's window.
        const QString folder = testkit::tempDir() + QStringLiteral("/e-otch-lone");
        QDir(folder).removeRecursively();
        QVERIFY(QDir().mkpath(folder));
        const QString inventory = pfr700::FileName(QStringLiteral("2013"), QStringLiteral("087-105-012345"), 10020);
        const QString inventoryPath = QDir(folder).filePath(inventory);
        const auto exportOnce = [&](const std::function<void(TA10ADV62_exp *)> &steps) {
            bool shown = false;
            when<TA10ADV62A_fm>([&](TA10ADV62A_fm *w) {
                testkit::pickFromPopup(QStringLiteral("Выгрузить  [*.xml ]"));
                testkit::key(w->g, Qt::Key_O, Qt::AltModifier);
                QVERIFY(QTest::qWaitFor([&] { return shown; }, testkit::stepTimeout()));
                testkit::closePopups(true);     // the menu reopened after the command
                testkit::settle();
                testkit::closePopups(false);
                testkit::key(w->g, Qt::Key_Escape);
            });
            when<TA10ADV62_exp>([&](TA10ADV62_exp *exp) {
                shown = true;
                exp->eEOtchDir->setText(folder);
                steps(exp);
            });
            QVERIFY(AVERTAN_dm->qAVERTAN->locate(QStringLiteral("NMR"), nmr));
            testkit::key(mf.g, Qt::Key_Return);
            testkit::settle();
            QCOMPARE(testkit::failedSteps(), 0);
            QCOMPARE(testkit::pendingSteps(), 0);
        };
        answers.Seen.clear();
        exportOnce([&](TA10ADV62_exp *exp) {
            QCOMPARE(exp->lFileName->text(), inventory);
            testkit::key(exp, Qt::Key_Return, Qt::ControlModifier);
            QCOMPARE(answers.Seen.size(), 1);
            QVERIFY2(answers.Seen.last().Text2 == QStringLiteral("Файлы созданы"), qPrintable(answers.Seen.last().Text3));
        });
        QCOMPARE(QDir(folder).entryList(QDir::Files), (QStringList{inventory, pack}));
        QFile written(inventoryPath);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QString text = Cp1251::decode(written.readAll());
        written.close();
        QVERIFY2(text.contains(QStringLiteral("<ЧислоИсходныхПачек>1</ЧислоИсходныхПачек>")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("<ИмяФайла>") + pack.toUpper() + QStringLiteral("</ИмяФайла>")), qPrintable(text));

        // Files of those names: replaced only after "Да" to "Заменить файл".
        QVERIFY(written.open(QIODevice::WriteOnly | QIODevice::Truncate));
        written.write("old");
        written.close();
        answers.Seen.clear();
        exportOnce([&](TA10ADV62_exp *exp) {
            answers.Push(Tzr_dlg::mrNo);
            exp->aSave->trigger();
            QCOMPARE(answers.Seen.size(), 1);
            QCOMPARE(answers.Seen.last().Text2, QStringLiteral("Заменить файл"));
            QVERIFY(exp->isVisible());
            QFile kept(inventoryPath);
            QVERIFY(kept.open(QIODevice::ReadOnly));
            QCOMPARE(kept.readAll(), QByteArray("old"));
            kept.close();
            answers.Push(Tzr_dlg::mrYes);
            exp->aSave->trigger();
            QCOMPARE(answers.Seen.last().Text2, QStringLiteral("Файлы созданы"));
        });
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(Cp1251::decode(written.readAll()), text);
    }
};

TESTKIT_MAIN(TestPersonifiedLoadUi)
#include "tst_personified_load_ui.moc"
#ifndef Q_MOC_RUN
} }
#endif
