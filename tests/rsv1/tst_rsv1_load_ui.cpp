// "Загрузить" of the RSV-1 register through the real windows, offscreen, on a fresh
// database. First the RSV-1 07.00 writer's Q2 2014 calculation with its initial and
// corrective section 6 packs and a malformed file: the scan lists the calculation,
// Enter shows its packs, Tab marks them, Alt+X asks the options and loads; the
// register gains a formed report with its persons and the log is shown. Then a folder
// as received from elsewhere (every Fund file checked against its schema first): a
// calculation naming a section 6 pack of 50 persons, a corrective pack and an SZV-6-4
// pack (all three loaded into one report), beside an unclaimed pack, another
// organisation's calculation, an XML that is not the Fund's and a malformed one;
// loaded twice from one showing, without and with updating the employee book; the
// register shows the new reports dated as the options say, with their packs.
#include "core/appinfo.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zrcontrols.h"
#include "personified/avertan_dialogs.h"
#include "personified/pfr700load_kit.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/memtable.h"
#include "platform/ui/dbgrid.h"
#include "rsv1/r6/arsv1_buf.h"
#include "rsv1/arsv1_dm.h"
#include "rsv1/arsv1_mf.h"
#include "rsv1exp_sample.h"
#include "rsv1load_sample.h"
#include "testkit/menus.h"
#include "testkit/modal.h"
#include "testkit/program.h"
#include "testkit/suite.h"
#include "testkit/testkit.h"
#include "testkit/typing.h"
#include "testkit/xsdcheck.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#ifndef Q_MOC_RUN
namespace { namespace tst_rsv1_load_ui {
#endif

using testkit::when;

namespace {

Database &db() { return zr_dm->db; }
QVariant scalar(const QString &sql, const QVariantMap &p = {}) { return db().selectValue(sql, p); }
int count(const QString &sql, const QVariantMap &p = {}) { return scalar(sql, p).toInt(); }

QString golden(const char *name)
{
    return QStringLiteral(VERTAN_SOURCE_DIR "/tests/rsv1/golden/") + QLatin1String(name);
}


using namespace rsv1load;

QString nst(int i) { return QStringLiteral("131-000-%1 00").arg(i, 3, 10, QLatin1Char('0')); }

// The Q2 2014 staff of the initial pack: 1-3 are in the employee book (by number with
// another patronymic, by names without number, by names with "   -   -"), 4 is the
// worked example, 5 has a second category and additional-tariff rows without a code;
// the others are new, some without patronymic. Months are written with two digits.
QList<Person> staff()
{
    QList<Person> out;
    out << nrPerson(nst(1), QStringLiteral("ИВАНОВ"), QStringLiteral("ИВАН"), QStringLiteral("ПЕТРОВИЧ"), "04", "06")
        << nrPerson(nst(2), QStringLiteral("БЕЗНОМЕРОВА"), QStringLiteral("АННА"), QStringLiteral("СЕРГЕЕВНА"), "04", "06")
        << nrPerson(nst(3), QStringLiteral("ПРОЧЕРКОВ"), QStringLiteral("ОЛЕГ"), {}, "04", "06")
        << nrPerson(nst(4), QStringLiteral("ПРИМЕРОВ"), QStringLiteral("ПЁТР"), QStringLiteral("ИЛЬИЧ"), "04", "06");
    Person two = nrPerson(nst(5), QStringLiteral("ДВУХКАТЕГОРИЙНАЯ"), QStringLiteral("ЕЛЕНА"), QStringLiteral("ЮРЬЕВНА"),
                          "04", "06");
    two.cats << Cat{QStringLiteral("ИТОГ"), {}, QStringLiteral("ООИ"), QStringLiteral("50000.00")}
             << Cat{QStringLiteral("МЕСЦ"), QStringLiteral("05"), QStringLiteral("ООИ"), QStringLiteral("10000.00")};
    two.tariffs = {{QStringLiteral("ИТОГ"), {}, {}, QStringLiteral("30000.00")},
                   {QStringLiteral("МЕСЦ"), QStringLiteral("04"), {}, QStringLiteral("10000.00")},
                   {QStringLiteral("МЕСЦ"), QStringLiteral("06"), {}, QStringLiteral("5000.00")}};
    out << two;
    const QStringList names{QStringLiteral("АЛЕКСЕЙ"), QStringLiteral("БОРИС"), QStringLiteral("ВИКТОР"),
                            QStringLiteral("ГЛЕБ"), QStringLiteral("ДЕНИС")};
    for (int i = 6; i <= 50; ++i)
        out << nrPerson(nst(i), QStringLiteral("РАБОТНИКОВ"), names.at(i % names.size()),
                        i % 9 == 0 ? QString() : QStringLiteral("ПАВЛОВИЧ"), "04", "06");
    return out;
}

struct Received {
    QString calc, other;
    QStringList packs;      // as the calculation's pack window lists them
    QString unclaimed;
};

// The import folder as received. The calculation (the RSV-1 07.00 writer's, Q2 2014,
// filled 15.07.2014) names the initial pack 21, the corrective pack 22 of Q1 2014
// (made a day later, so it is the last row of the list) and the SZV-6-4 pack 13 of
// Q4 2013; an initial pack 31 of Q1 2014 no calculation names.
void writeReceived(const QString &dir, Received &r)
{
    rsv1xml::ExportData d = rsv1sample::report(2014);
    d.calc.packs1 = {initialPackRow(1, 21, 50, 3250000, 715000)};
    d.calc.packs2 = {correctivePackRow(1, 22, 2, QStringLiteral("3"), QStringLiteral("2014")),
                     correctivePackRow(2, 13, 1, QStringLiteral("0"), QStringLiteral("2013"))};
    auto write = [&](const QString &name, const std::function<void(QIODevice &)> &writer, const char *xsd) {
        const QString path = QDir(dir).filePath(name);
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        writer(f);
        f.close();
        const QStringList errors =
            xsdcheck::validateWithoutRootNamespace(path, xsdcheck::schemaPath(QString::fromUtf8(xsd)));
        QVERIFY2(errors.isEmpty(), qPrintable(name + QLatin1Char(' ') + errors.join(QLatin1Char('\n'))));
    };
    r.calc = rsv1xml::CalcFileName(d);
    write(r.calc, [&](QIODevice &f) { rsv1xml::WriteRsv1File(f, d); }, CalcXsd);
    pfr700::Szv6Pack *szv64 = nullptr;
    for (pfr700::Szv6Pack &p : d.szv6)
        if (p.kind == pfr700::Szv6Kind::Szv64)
            szv64 = &p;
    QVERIFY(szv64 && szv64->pch == 13 && szv64->persons.size() == 1);
    // Its person is new to the employee book.
    szv64->persons[0].nst = nst(91);
    szv64->persons[0].fm = QStringLiteral("ЧЕТВЕРТАКОВ");
    const QString szv64Name = rsv1xml::PackFileName(d, 13);
    write(szv64Name, [&](QIODevice &f) { pfr700::WriteSzv6PackFile(f, d.report, *szv64); }, Szv64Xsd);

    Pack initial;
    initial.pch = 21;
    initial.q = QStringLiteral("6");
    initial.made = QStringLiteral("15.07.2014");
    initial.persons = staff();
    const QString initialName = rsv1xml::PackFileName(d, 21);
    QVERIFY(!putPack(dir, initialName, section6Pack(initial)).isEmpty());

    Pack corrective = initial;
    corrective.pch = 22;
    corrective.ns = false;
    corrective.kind = QStringLiteral("КОРРЕКТИРУЮЩАЯ");
    corrective.corrQ = QStringLiteral("3");
    corrective.made = QStringLiteral("16.07.2014");
    corrective.persons = {initial.persons.at(0), initial.persons.at(9)};
    for (Person &p : corrective.persons) {
        p.kind = corrective.kind;
        p.corrQ = QStringLiteral("3");
        p.corrY = QStringLiteral("2014");
        p.cats[1].month = QStringLiteral("01");
        p.cats[2].month = QStringLiteral("03");
    }
    const QString correctiveName = rsv1xml::PackFileName(d, 22);
    QVERIFY(!putPack(dir, correctiveName, section6Pack(corrective)).isEmpty());
    r.packs = {szv64Name, initialName, correctiveName};

    Pack unclaimed;
    unclaimed.pch = 31;
    unclaimed.q = QStringLiteral("3");
    unclaimed.made = QStringLiteral("10.04.2014");
    unclaimed.persons = {nrPerson(nst(90), QStringLiteral("НИЧЕЙНЫЙ"), QStringLiteral("ЯКОВ"), {}, "01", "03")};
    r.unclaimed = rsv1xml::PackFileName(d, 31);
    QVERIFY(!putPack(dir, r.unclaimed, section6Pack(unclaimed)).isEmpty());

    // Another organisation's calculation naming the same packs.
    rsv1xml::ExportData o = d;
    o.report.rpfr = QStringLiteral("087-999-999999");
    o.calc.header.insert(QStringLiteral("RPFR"), o.report.rpfr);
    r.other = rsv1xml::CalcFileName(o);
    write(r.other, [&](QIODevice &f) { rsv1xml::WriteRsv1File(f, o); }, CalcXsd);
    writeFile(QDir(dir).filePath(QStringLiteral("note.xml")), "<?xml version=\"1.0\"?><note>x</note>");
    writeFile(QDir(dir).filePath(QStringLiteral("broken.xml")), "<?xml version=\"1.0\"?><ФайлПФР><a></ФайлПФР>");
}

// The log window's text kept in `log`, then the log, the pack and the scan windows
// closed.
void keepLogAndClose(QString *log)
{
    testkit::whenNamed(QStringLiteral("AVERTAN_log"), [log](QWidget *w) {
        *log = pfr700kit::logText(w);
        testkit::key(w, Qt::Key_Escape);
    });
    when<TARSV1_bufRZD6>([](TARSV1_bufRZD6 *w) { testkit::key(w->g, Qt::Key_Escape); });
    when<TARSV1_buf>([](TARSV1_buf *w) { testkit::key(w->g, Qt::Key_Escape); });
}

} // namespace

class TestRsv1LoadUi : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The loads' log lies in the program folder: one of this process's own, not
        // the folder of the executables that other tests share.
        SetProgramDir(testkit::tempDir());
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
            QCOMPARE(w->PackList->value("STS").toInt(), 1);
            QCOMPARE(pfr700kit::marks(w), QStringList(2, QStringLiteral("x")));
            testkit::key(w->g, Qt::Key_X, Qt::AltModifier);
        });
        when<TAVERTAN_imp>([](TAVERTAN_imp *d) {
            d->dDAT->setDate(QDate(2014, 7, 20));
            d->cSTR->setChecked(true);
            d->aSave->trigger();
        });
        keepLogAndClose(&log);
        mf.aImpExecute();
        testkit::settle();
        QCOMPARE(testkit::failedSteps(), 0);
        QCOMPARE(testkit::pendingSteps(), 0);

        // The chosen calculation goes with its packs: the report takes its insured
        // persons and average staff, and the log names each figure of its section 2.5
        // that the packs do not bear out (the writer's fixture states them so).
        // (The preview wraps long lines.)
        QVERIFY2(log.simplified().startsWith(QStringLiteral("Расчет: %1 Застрахованных лиц: 12; среднесписочная численность: 11 "
                                                            "[#] пачка PFR-700-Y-2014-ORG-087-102-123456-DCK-00014-DPT-000000-"
                                                            "DCK-00000.XML: база в расчете 180 000,00, по сведениям 210 000,00;")
                                                 .arg(dir.filePath(calc))),
                 qPrintable(log));
        QVERIFY(log.contains(QStringLiteral("\nФайл: ")));
        QVERIFY(log.contains(QStringLiteral("Добавлено индивидуальных сведений: 2")));
        QCOMPARE(count("select count(*) from ARSV1 where NMP = 14402 and STS = '*' and STR = '*'"), 1);
        QCOMPARE(scalar("select KL1 || ' ' || KL2 from A14RSV1 where NMR = (select NMR from ARSV1 where NMP = 14402 "
                        "and STS = '*' and STR = '*')").toString(),
                 QStringLiteral("12 11"));
        QCOMPARE(count("select count(*) from AVERTAN where NMP = 14302 and FRM = 'rsv-1-6' and PCH1 = 14 and PCH2 = 15 "
                       "and DAT = '2014-07-20'"),
                 1);
        QCOMPARE(count("select count(*) from A14R6B"), 3);
    }

    // The received folder through the windows: the scan lists the calculation and the
    // period of the unclaimed pack, nothing of the other files; the calculation's
    // packs are marked (Tab, then Alt+A all) and loaded twice from one showing,
    // without and then with updating the employee book; the period row shows the
    // unclaimed pack.
    void receivedSetThroughWindows()
    {
        QTemporaryDir buffer;
        Received rec;
        writeReceived(buffer.path(), rec);
        if (QTest::currentTestFailed())
            return;
        zr_dm->BufferDirValue = buffer.path();
        // The employee book: 1 by number (another patronymic), 2 by names with no
        // number, 3 by names with the empty mask.
        pfr700kit::addEmployee(QStringLiteral("Иванов"), QStringLiteral("Иван"), QStringLiteral("Иванович"), nst(1));
        pfr700kit::addEmployee(QStringLiteral("Безномерова"), QStringLiteral("Анна"), QStringLiteral("Сергеевна"), QString());
        pfr700kit::addEmployee(QStringLiteral("ПРОЧЕРКОВ"), QStringLiteral("ОЛЕГ"), QString(), QStringLiteral("   -   -"));
        const int employees = count("select count(*) from PASPO");
        const int kor = scalar("select coalesce(max(KOR) + 1, 0) from ARSV1 where NMP = 14402").toInt();
        const qint64 lastReport = scalar("select coalesce(max(NMR), 0) from ARSV1").toLongLong();

        TARSV1_mf mf;
        mf.show();
        mf.OpenRegister();
        QStringList logs;
        when<TARSV1_buf>([&](TARSV1_buf *w) {
            QCOMPARE(pfr700kit::rows(w->FileList, {"DAT_G", "FRM_G", "PER_G", "FNM"}),
                     (QStringList{QStringLiteral("| РСВ-1|01-03:2014|"),   // a period row: no date
                                  QStringLiteral("15.07.2014| РСВ-1|04-06:2014|") + rec.calc}));
            testkit::key(w->g, Qt::Key_Return);
        });
        when<TARSV1_bufRZD6>([&](TARSV1_bufRZD6 *w) {
            QCOMPARE(pfr700kit::rows(w->PackList, {"STS", "DAT_G", "PER_G", "FRM_G", "SVE_G", "KZL", "FNM"}),
                     (QStringList{QStringLiteral("0|15.07.2014|10-12:2013| СЗВ-6-4| КОРР|1|") + rec.packs.at(0),
                                  QStringLiteral("0|15.07.2014|04-06:2014| Раздел 6| ИСХД|50|") + rec.packs.at(1),
                                  QStringLiteral("0|16.07.2014|01-03:2014| Раздел 6| КОРР|2|") + rec.packs.at(2)}));
            w->PackList->setRecNo(1);
            testkit::key(w->g, Qt::Key_Tab);
            QCOMPARE(pfr700kit::marks(w), (QStringList{QString(), QStringLiteral("x"), QString()}));
            {
                // "Сбросить [все]": the marks menu drops down again on that item.
                Tzr_dlgAnswers answers;
                answers.Push(Tzr_dlg::mrYes);
                testkit::pickFromPopup(QStringLiteral("Сбросить [все]"));
                testkit::key(w->g, Qt::Key_A, Qt::AltModifier);
                QCOMPARE(testkit::menuAfterCommand(), QStringLiteral("Сбросить [все]"));
                QCOMPARE(answers.Seen.size(), 1);
                QCOMPARE(pfr700kit::marks(w), QStringList(3, QString()));
            }
            pfr700kit::markAll(w);
            QCOMPARE(pfr700kit::marks(w), QStringList(3, QStringLiteral("x")));
            testkit::key(w->g, Qt::Key_X, Qt::AltModifier);
        });
        pfr700kit::queueTwoLoads(&logs, QDate(2014, 7, 20));
        when<TARSV1_buf>([](TARSV1_buf *w) {
            w->FileList->setRecNo(0);
            testkit::key(w->g, Qt::Key_Return);
        });
        when<TARSV1_bufRZD6>([&](TARSV1_bufRZD6 *w) {
            QCOMPARE(pfr700kit::rows(w->PackList, {"STS", "DAT_G", "PER_G", "FRM_G", "SVE_G", "KZL", "FNM"}),
                     QStringList{QStringLiteral("0|10.04.2014|01-03:2014| Раздел 6| ИСХД|1|") + rec.unclaimed});
            testkit::key(w->g, Qt::Key_Escape);
        });
        when<TARSV1_buf>([](TARSV1_buf *w) { testkit::key(w->g, Qt::Key_Escape); });
        mf.aImpExecute();
        testkit::settle();
        QCOMPARE(testkit::failedSteps(), 0);
        QCOMPARE(testkit::pendingSteps(), 0);
        QCOMPARE(logs.size(), 2);

        // Two formed reports of the calculation's quarter (not the last row's), with
        // the next correction numbers; the options' acceptance mark and date on both
        // register rows; the packs 13 to 22 on the section 6 register rows, the
        // calculations with the number their file's name gives (7) and the highest.
        const QVariantMap after{{"L", lastReport}};
        QCOMPARE(scalar("select list(R.NMP || ' ' || R.KOR || ' ' || R.STS || R.STR || ' ' || R.DAT || ' ' || R.PCH || '-' "
                        "|| R.PCH2 || ' ' || A.NMP || ' ' || A.FRM || ' ' || A.STS || A.STR || ' ' || A.PCH1 || '-' || A.PCH2 "
                        "|| ' ' || A.DAT, '|') from "
                        "(select * from ARSV1 where NMR > :L order by NMR) R join AVERTAN A on A.NMR = R.NMR", after)
                     .toString(),
                 QStringLiteral("14402 %1 ** 2014-07-20 7-22 14302 rsv-1-6 ** 13-22 2014-07-20|"
                                "14402 %2 *  2014-07-20 7-22 14302 rsv-1-6 *  13-22 2014-07-20")
                     .arg(kor)
                     .arg(kor + 1));
        const QList<qint64> reports = [&] {
            QList<qint64> out;
            for (const QString &n : scalar("select list(NMR, ',') from (select NMR from ARSV1 where NMR > :L order by NMR)",
                                           after).toString().split(QLatin1Char(',')))
                out << n.toLongLong();
            return out;
        }();
        QCOMPARE(reports.size(), 2);
        // The register as its window shows them: "Дата", and under "Пачка" the
        // calculation's number and the highest of the report's.
        DataSet *reg = ARSV1_dm->qARSV1;
        for (qint64 nmr : reports) {
            QVERIFY(reg->locate(QStringLiteral("NMR"), nmr));
            QCOMPARE(reg->value(QStringLiteral("DAT_G")).toString(), QStringLiteral("20.07.2014"));
            QCOMPARE(reg->value(QStringLiteral("PCH_G")).toString(), QStringLiteral(" 00007 - 00022"));
        }
        for (qint64 nmr : reports) {
            const QVariantMap k{{"N", nmr}};
            QCOMPARE(scalar("select list(PCH || ':' || NMP || ':' || SVE || ':' || FRM || ':' || KZL, ' ') from "
                            "(select * from A10ADV62D where NMR = :N order by PCH)", k)
                         .toString(),
                     QStringLiteral("13:13304:2:szv-6-4:1 21:14302:3:rsv-1-6:50 22:14301:2:rsv-1-6:2"));
            QCOMPARE(count("select count(*) from A10ADV62B where NMR = :N and NMP = 13304 and NST = :S",
                           {{"N", nmr}, {"S", nst(91)}}),
                     1);
            QCOMPARE(count("select count(*) from A14R6B where NMR = :N and NMP = 14302 and SVE = '3'", k), 50);
            QCOMPARE(count("select count(*) from A14R6B where NMR = :N and NMP = 14301 and SVE = '2'", k), 2);
            QCOMPARE(count("select count(*) from A14R6E where NMB in (select NMB from A14R6B where NMR = :N) "
                           "and P14 = 'РКС' and P14A = 0.70 and P11 = '27-1'", k),
                     52);
        }
        // The worked example: category "НР", 100000.00 for the half year, 20000.00 in
        // month "04", 15000.00 in month "06", rate 22.
        const QVariantMap first{{"N", reports.first()}};
        auto sums = [&](const QString &number, const QString &kat) {
            return scalar("select C.OPN || ' ' || C.OPM1 || ' ' || C.OPM2 || ' ' || C.OPM3 || ' ' || C.SVN from A14R6C C "
                          "join A14R6B B on B.NMB = C.NMB where B.NMR = :N and B.NST = :S and C.KAT = :K",
                          {{"N", reports.first()}, {"S", number}, {"K", kat}})
                .toString();
        };
        QCOMPARE(sums(nst(4), QStringLiteral("НР")), QStringLiteral("65000.00 20000.00 0.00 15000.00 7700.00"));
        // The second category at rate 21: 10500.00 - 8400.00.
        QCOMPARE(sums(nst(5), QStringLiteral("ООИ")), QStringLiteral("40000.00 0.00 10000.00 0.00 2100.00"));
        // A tariff row without a code is "---", rate 6: 1800.00 - 900.00.
        QCOMPARE(scalar("select list(D.KUT || ' ' || D.DAN || ' ' || D.DAM1 || ' ' || D.DAM2 || ' ' || D.DAM3 || ' ' || D.D1N, '|') "
                        "from A14R6D D join A14R6B B on B.NMB = D.NMB where B.NMR = :N and B.NST = :S",
                        {{"N", reports.first()}, {"S", nst(5)}})
                     .toString(),
                 QStringLiteral("--- 15000.00 10000.00 0.00 5000.00 900.00"));
        // A corrective record of Q1: months "01" and "03", the year to the quarter.
        QCOMPARE(scalar("select C.OPN || ' ' || C.OPM1 || ' ' || C.OPM3 from A14R6C C join A14R6B B on B.NMB = C.NMB "
                        "where B.NMR = :N and B.NST = :S and B.SVE = '2'",
                        {{"N", reports.first()}, {"S", nst(10)}})
                     .toString(),
                 QStringLiteral("65000.00 20000.00 15000.00"));
        QCOMPARE(count("select count(*) from A14R6B where NMR = :N and OT = ''", first), 1 + 5);

        // The employee book: 47 new employees of section 6 and the SZV-6-4 pack's one,
        // each with the new employee's defaults, found by number by the second load.
        QCOMPARE(count("select count(*) from PASPO"), employees + 48);
        QCOMPARE(count("select count(*) from PASPO where NST starting with '131-000-' and GRA = '643' and KUDL = '21' "
                       "and SPN is not null"),
                 48);
        QCOMPARE(scalar("select FM || '|' || OT from PASPO where NST = :S", {{"S", nst(1)}}).toString(),
                 QStringLiteral("Иванов|ПЕТРОВИЧ"));
        QCOMPARE(scalar("select NST from PASPO where FM = 'Безномерова'").toString(), nst(2));
        QCOMPARE(scalar("select NST from PASPO where FM = 'ПРОЧЕРКОВ'").toString(), nst(3));
        QCOMPARE(count("select count(*) from PASPO where FM = 'НИЧЕЙНЫЙ'"), 0);

        // The logs: the SZV-6-4 pack's record, its person new to the book, then found
        // by number; the persons of the book found by number, by names (number filled
        // in), the new ones; the counts of each file without, then with updating.
        const QString dir = buffer.path();
        const QStringList paths{QDir(dir).filePath(rec.packs.at(0)), QDir(dir).filePath(rec.packs.at(1)),
                                QDir(dir).filePath(rec.packs.at(2))};
        const QString szv64 = pfr700kit::block(logs.first(), paths.at(0));
        QVERIFY2(szv64.startsWith(QStringLiteral("Файл: %1\n [+] %2    ; ЧЕТВЕРТАКОВ; ").arg(paths.at(0), nst(91))),
                 qPrintable(szv64));
        QVERIFY2(szv64.endsWith(pfr700kit::counts(1, 1, 1, 0, 0, false)), qPrintable(szv64));
        QVERIFY2(pfr700kit::block(logs.last(), paths.at(0)).endsWith(pfr700kit::counts(1, 1, 0, 0, 0, true)),
                 qPrintable(logs.last()));
        const QString initial = pfr700kit::block(logs.first(), paths.at(1));
        for (const QString &line : {QStringLiteral("     %1    ; ИВАНОВ; ИВАН; ПЕТРОВИЧ [#]; ").arg(nst(1)),
                                    QStringLiteral("     %1 [*]; БЕЗНОМЕРОВА; АННА; СЕРГЕЕВНА; ").arg(nst(2)),
                                    QStringLiteral("     %1 [*]; ПРОЧЕРКОВ; ОЛЕГ; ; ").arg(nst(3)),
                                    QStringLiteral(" [+] %1    ; ПРИМЕРОВ; ПЁТР; ИЛЬИЧ").arg(nst(4)),
                                    QStringLiteral(" [+] %1    ; РАБОТНИКОВ; ДЕНИС; ").arg(nst(9))})
            QVERIFY2(initial.contains(QLatin1Char('\n') + line + QLatin1Char('\n')), qPrintable(line + QLatin1Char('\n') + initial));
        QVERIFY2(initial.endsWith(pfr700kit::counts(50, 50, 47, 2, 1, false)), qPrintable(initial));
        QVERIFY2(pfr700kit::block(logs.first(), paths.at(2)).endsWith(pfr700kit::counts(2, 2, 0, 0, 1, false)), qPrintable(logs.first()));
        const QString again = pfr700kit::block(logs.last(), paths.at(1));
        QVERIFY2(again.contains(QStringLiteral("\n     %1    ; ИВАНОВ; ИВАН; ПЕТРОВИЧ [#]; \n").arg(nst(1))), qPrintable(again));
        QVERIFY2(again.contains(QStringLiteral("\n     %1    ; ПРИМЕРОВ; ПЁТР; ИЛЬИЧ; \n").arg(nst(4))), qPrintable(again));
        QVERIFY2(again.endsWith(pfr700kit::counts(50, 50, 0, 0, 1, true)), qPrintable(again));
        QVERIFY2(pfr700kit::block(logs.last(), paths.at(2)).endsWith(pfr700kit::counts(2, 2, 0, 0, 0, true)), qPrintable(logs.last()));
    }

    // Period rows of packs no calculation names, through the windows: the SZV-6-4 pack
    // of Q4 2013 would make a report of the 2013 form, and a Q1 2014 pack whose only
    // person is refused would make an empty one. Neither writes anything: the first
    // says why in an error message, the second's log ends saying so.
    void loadsKeepingNothingThroughWindows()
    {
        QTemporaryDir buffer;
        const QDir dir(buffer.path());
        QVERIFY(QFile::copy(golden("rsv1_2014_szv64.xml"), dir.filePath(QStringLiteral("szv64.xml"))));
        Person lost = nrPerson(nst(95), QStringLiteral("БЕЗПЕРИОДОВ"), QStringLiteral("ЮРИЙ"));
        lost.kind = QStringLiteral("КОРРЕКТИРУЮЩАЯ");
        Pack refused;
        refused.pch = 41;
        refused.q = QStringLiteral("3");
        refused.persons = {lost};
        QVERIFY(!putPack(dir.path(), QStringLiteral("refused.xml"), section6Pack(refused)).isEmpty());
        zr_dm->BufferDirValue = buffer.path();
        const QStringList tables{"ARSV1", "A14RSV1", "AVERTAN", "A10ADV62", "A10ADV62A", "A10ADV62B", "A10ADV62D",
                                 "A14R6B", "PASPO"};
        const QStringList before = pfr700kit::tableCounts(tables);

        TARSV1_mf mf;
        mf.show();
        mf.OpenRegister();
        Tzr_dlgAnswers answers;
        QString log;
        auto open = [](TARSV1_buf *w, const QString &period) {
            const QStringList periods = pfr700kit::rows(w->FileList, {"PER_G"});
            QVERIFY2(periods.contains(period), qPrintable(periods.join(QLatin1Char(' '))));
            w->FileList->setRecNo(periods.indexOf(period));
            testkit::key(w->g, Qt::Key_Return);
        };
        auto markAndLoad = [](TARSV1_bufRZD6 *w) {
            QCOMPARE(w->PackList->recordCount(), 1);
            testkit::key(w->g, Qt::Key_Tab);
            testkit::key(w->g, Qt::Key_X, Qt::AltModifier);
        };
        auto accept = [](TAVERTAN_imp *d) {
            d->dDAT->setDate(QDate(2014, 8, 12));
            d->aSave->trigger();
        };
        when<TARSV1_buf>([&](TARSV1_buf *w) { open(w, QStringLiteral("10-12:2013")); });
        when<TARSV1_bufRZD6>(markAndLoad);
        when<TAVERTAN_imp>(accept);
        when<TARSV1_bufRZD6>([](TARSV1_bufRZD6 *w) { testkit::key(w->g, Qt::Key_Escape); });
        when<TARSV1_buf>([&](TARSV1_buf *w) { open(w, QStringLiteral("01-03:2014")); });
        when<TARSV1_bufRZD6>(markAndLoad);
        when<TAVERTAN_imp>(accept);
        keepLogAndClose(&log);
        mf.aImpExecute();
        testkit::settle();
        QCOMPARE(testkit::failedSteps(), 0);
        QCOMPARE(testkit::pendingSteps(), 0);

        QCOMPARE(answers.Seen.size(), 1);
        QCOMPARE(answers.Seen.first().Text2,
                 QStringLiteral("Пачки за 2013 год не загружаются в РСВ-1: расчет этого года без раздела 6"));
        QVERIFY2(log.contains(QStringLiteral(" [-] [+] %1    ; БЕЗПЕРИОДОВ; ЮРИЙ; ; нет корректируемого отчетного периода\n").arg(nst(95))),
                 qPrintable(log));
        QVERIFY2(log.trimmed().endsWith(QStringLiteral("\nСведения не загружены: отчет не создан")), qPrintable(log));
        QCOMPARE(pfr700kit::tableCounts(tables), before);
    }
};

TESTKIT_MAIN(TestRsv1LoadUi)
#include "tst_rsv1_load_ui.moc"
#ifndef Q_MOC_RUN
} }
#endif
