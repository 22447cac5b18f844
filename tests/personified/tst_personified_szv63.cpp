// An SZV-6-3 report of 2012 on a fresh database: forming into batches and
// unforming (each one transaction), the files of the formed report through the
// export dialog, the data module's texts, and the report window, the record card,
// the records list and the batch list through the real windows, offscreen.
//
// Fixture: Иванов (initial НР labour, paid in March and July), Петрова (initial НР
// civil-law), Сидоров (corrective НР labour), Яковлев (in use, no record).
#include "core/books/oper_fm.h"
#include "core/books/v_kat_fm.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zrcontrols.h"
#include "core/zrforms.h"
#include "personified/szv63/a11szv63_dm.h"
#include "personified/szv63/a11szv63_doc.h"
#include "personified/szv63/a11szv63_exp.h"
#include "personified/szv63/a11szv63_ops.h"
#include "personified/szv63/a11szv63_pp.h"
#include "personified/szv63/a11szv63a_bk.h"
#include "personified/avertan_dialogs.h"
#include "personified/avertan_dm.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/dberror.h"
#include "platform/db/query.h"
#include "platform/report/render.h"
#include "platform/report/report.h"
#include "export_kit.h"
#include "testkit/commands.h"
#include "testkit/copies.h"
#include "copies_check.h"
#include "testkit/menus.h"
#include "testkit/modal.h"
#include "testkit/printed.h"
#include "testkit/program.h"
#include "testkit/suite.h"
#include "testkit/testkit.h"
#include "testkit/typing.h"

#include <QDir>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#ifndef Q_MOC_RUN
namespace { namespace tst_personified_szv63 {
#endif

using testkit::when;

namespace {

Database &db() { return zr_dm->db; }
QVariant scalar(const QString &sql, const QVariantMap &p = {}) { return db().selectValue(sql, p); }
int count(const QString &sql, const QVariantMap &p = {}) { return scalar(sql, p).toInt(); }

const int Year2012 = 12501;   // the SZV-6-3 period of 2012

qint64 employee(const QString &fm, const QString &nst, const QVariant &dr = QDate(1970, 5, 1))
{
    const qint64 ins = db().nextId();
    db().execute("insert into PASPO (INS, FM, IM, OT, DR, NST) values (:I, :F, 'Пётр', 'Ильич', :D, :S)",
                 {{"I", ins}, {"F", fm}, {"D", dr}, {"S", nst}});
    return ins;
}

qint64 record(qint64 nmr, qint64 ins, const QString &sve, const QString &dgv, const QVariantMap &months = {})
{
    const qint64 nma = db().nextId();
    db().execute("insert into A11SZV63A (NMA, NMR, INS, KAT, DGV, SVE) values (:A, :N, :I, 'НР', :G, :S)",
                 {{"A", nma}, {"N", nmr}, {"I", ins}, {"G", dgv}, {"S", sve}});
    for (auto it = months.begin(); it != months.end(); ++it)
        db().execute(QStringLiteral("update A11SZV63A set %1 = :V where NMA = :A").arg(it.key()),
                     {{"V", it.value()}, {"A", nma}});
    return nma;
}

QString state(qint64 nmr)
{
    const QVariantMap p{{"N", nmr}};
    return QStringLiteral("STS=%1 PCH1=%2 PCH2=%3 batches=%4 numbered=%5")
        .arg(scalar("select STS from AVERTAN where NMR = :N", p).toString(),
             scalar("select PCH1 from AVERTAN where NMR = :N", p).toString(),
             scalar("select PCH2 from AVERTAN where NMR = :N", p).toString(),
             scalar("select count(*) from A11SZV63B where NMR = :N", p).toString(),
             scalar("select count(*) from A11SZV63A where NMR = :N and NZL is not null", p).toString());
}

// A new record's codes as its pickers ask them: initial, НР, civil-law contract.
void chooseCodes()
{
    when<TOper_fm>([](TOper_fm *fm) {
        QVERIFY(fm->DataSet->locate(QStringLiteral("T"), QStringLiteral("3")));
        fm->Choose();
    });
    when<TV_KAT_fm>([](TV_KAT_fm *fm) {
        QVERIFY(fm->DataSet->locate(QStringLiteral("KAT"), QStringLiteral("НР")));
        fm->Choose();
    });
    when<TOper_fm>([](TOper_fm *fm) {
        QVERIFY(fm->DataSet->locate(QStringLiteral("T"), QStringLiteral("g")));
        fm->Choose();
    });
}

} // namespace

class TestSzv63 : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void formAndUnform();
    void formingFailureLeavesNothing();
    void batchesHoldAtMost200();
    void numberedByNameAndFormedAgain();
    void exportThroughDialog_data();
    void exportThroughDialog();
    void listTexts();
    void newRecordThroughTheWindow();
    void duplicateRecordRefused();
    void recordCardWaitsForARefusedFigure();
    void formedGreysTheHintsOfLockedActions();
    void toolButtonsShowTheirPictures();
    void formBatchWindowAndUnformThroughTheWindow();
    void menuDownAgainListStays();
    void templatesPrepare_data();
    void templatesPrepare();
    void templateMissingSaysSo();
    void formingComparesEveryCopyWithItsCard_data();
    void formingComparesEveryCopyWithItsCard();
    void personRefusalNamesTheEmployeeCard();
    void recordCardShowsTheEmployeeBook_data();
    void recordCardShowsTheEmployeeBook();
    void formedShowsWhatItKeeps();

private:
    qint64 nmr = 0, ivanov = 0, petrova = 0, sidorov = 0, yakovlev = 0;
    qint64 ivanovRecord = 0;
    void locateRegister();
};

// One database for the whole run: every test makes a report and employees of its own.
void TestSzv63::initTestCase()
{
    testkit::setUpProgram(QStringLiteral("szv63"));
    AVERTAN_dm = new TAVERTAN_dm(nullptr);
    A11SZV63_dm = new TA11SZV63_dm(nullptr);
}

void TestSzv63::cleanupTestCase()
{
    delete A11SZV63_dm;
    A11SZV63_dm = nullptr;
    delete AVERTAN_dm;
    AVERTAN_dm = nullptr;
    testkit::tearDownProgram();
}

void TestSzv63::init()
{
    testkit::resetSteps();
    testkit::closePopups(true);
    // Each case forms its own report from the first number: the year's reports of the
    // cases before are not sent.
    db().execute("update AVERTAN set STS = '' where FRM = 'szv-6-3'");
    nmr = db().nextId();
    db().execute("insert into AVERTAN (NMR, DAT, FRM, NMP) values (:N, '2013-02-14', 'szv-6-3', :P)",
                 {{"N", nmr}, {"P", Year2012}});
    db().execute("insert into A11SZV63 (NMR, LIC, ORG, INN, KPP, RPFR) values (:N, 'ul', 'ООО \"Ромашка & Ко\"', "
                 "'7701234564', '770101001', '087-105-012345')", {{"N", nmr}});
    ivanov = employee(QStringLiteral("Иванов"), QStringLiteral("112-233-445 95"));
    petrova = employee(QStringLiteral("Петрова"), QStringLiteral("112-233-446 96"));
    sidorov = employee(QStringLiteral("Сидоров"), QStringLiteral("112-233-447 97"));
    yakovlev = employee(QStringLiteral("Яковлев"), QStringLiteral("112-233-448 98"), QVariant());
    ivanovRecord = record(nmr, ivanov, "3", "t", {{"V03", QStringLiteral("1234.5")}, {"S03", 1000},
                                                  {"V07", 200}, {"S07", 200}});
    record(nmr, petrova, "3", "g", {{"V01", 50}, {"S01", 50}});
    record(nmr, sidorov, "2", "t", {{"V12", 10}});
    locateRegister();
}

void TestSzv63::locateRegister()
{
    DataSet *r = AVERTAN_dm->qAVERTAN;
    r->close();
    r->setParam(QStringLiteral("IND_"), QStringLiteral("DAT"));
    r->open();
    QVERIFY(r->locate(QStringLiteral("NMR"), nmr));
    DataSet *h = A11SZV63_dm->qA11SZV63;
    h->close();
    h->setParam(QStringLiteral("NMR_"), nmr);
    h->open();
}

void TestSzv63::cleanup()
{
    testkit::settle();
    const int failed = testkit::failedSteps(), pending = testkit::pendingSteps();
    A11SZV63_dm->qA11SZV63->close();
    AVERTAN_dm->qAVERTAN->close();
    QCOMPARE(failed, 0);
    QCOMPARE(pending, 0);
}

// Batches by type (initial first), category and contract (labour first), numbered
// from the first number; each record numbered in its batch and given the employee's
// current SNILS and name; unforming takes all of it back but the record's batch key.
void TestSzv63::formAndUnform()
{
    db().execute("update PASPO set NST = '112-233-445 95', FM = 'Иванов-Новый' where INS = :I", {{"I", ivanov}});
    QCOMPARE(szv63::FormReport(db(), nmr, 10000), 10002);
    QCOMPARE(state(nmr), QStringLiteral("STS=* PCH1=10000 PCH2=10002 batches=3 numbered=3"));
    Query q(db(), QStringLiteral("select PCH, SVE, KAT, DGV, KZL, VPL, SOP from A11SZV63B where NMR = :N order by PCH"));
    q.setParam(QStringLiteral("N"), nmr);
    q.open();
    QStringList rows;
    while (q.next())
        rows << QStringLiteral("%1 %2 %3 %4 %5 %6 %7").arg(q.value(0).toString(), q.value(1).toString(),
                                                           q.value(2).toString(), q.value(3).toString(),
                                                           q.value(4).toString(), q.value(5).toString(),
                                                           q.value(6).toString());
    QCOMPARE(rows, QStringList({"10000 3 НР t 1 1434.50 1200.00", "10001 3 НР g 1 50.00 50.00",
                                "10002 2 НР t 1 10.00 0.00"}));
    QCOMPARE(scalar("select FM from A11SZV63A where NMA = :A", {{"A", ivanovRecord}}).toString(),
             QStringLiteral("Иванов-Новый"));
    // Number 2: the pack's inventory is its document 1.
    QCOMPARE(scalar("select NZL from A11SZV63A where NMA = :A", {{"A", ivanovRecord}}).toInt(), 2);

    szv63::UnformReport(db(), nmr);
    QCOMPARE(state(nmr), QStringLiteral("STS= PCH1=0 PCH2=0 batches=0 numbered=0"));
    QCOMPARE(count("select count(*) from A11SZV63A where NMR = :N and NMB is not null", {{"N", nmr}}), 3);
}

// A number beyond five digits fails in the middle of forming: nothing stays formed.
void TestSzv63::formingFailureLeavesNothing()
{
    QVERIFY_THROWS_EXCEPTION(DbError, szv63::FormReport(db(), nmr, 99998));
    QCOMPARE(state(nmr), QStringLiteral("STS= PCH1=0 PCH2=0 batches=0 numbered=0"));
    QCOMPARE(count("select count(*) from A11SZV63A where NMR = :N and NMB is not null", {{"N", nmr}}), 0);
}

// 201 records alike: a batch of 200 and one of 1.
void TestSzv63::batchesHoldAtMost200()
{
    db().execute("delete from A11SZV63A where NMR = :N", {{"N", nmr}});
    for (int i = 0; i < 201; ++i)
        record(nmr, employee(QStringLiteral("Ж%1").arg(i, 3, 10, QLatin1Char('0')), QString()), "3", "t");
    QCOMPARE(szv63::FormReport(db(), nmr, 20), 21);
    QCOMPARE(count("select KZL from A11SZV63B where NMR = :N and PCH = 20", {{"N", nmr}}), 200);
    QCOMPARE(count("select KZL from A11SZV63B where NMR = :N and PCH = 21", {{"N", nmr}}), 1);
    QCOMPARE(count("select max(NZL) from A11SZV63A where NMR = :N", {{"N", nmr}}), 201);
}

// Records are numbered in the alphabet order of the employees' current names ("Ё"
// after "Е", case only breaking ties), equal names by employee key; forming again
// gives the same batches, numbers, counts and sums; a forming that fails leaves the
// formed report as it was; a report without records gets no batch.
void TestSzv63::numberedByNameAndFormedAgain()
{
    db().execute("delete from A11SZV63A where NMR = :N", {{"N", nmr}});
    const qint64 abr1 = employee(QStringLiteral("Абрамов"), QString());
    const qint64 abr2 = employee(QStringLiteral("Абрамов"), QString());
    const qint64 renamed = employee(QStringLiteral("Аааев"), QString());
    for (qint64 ins : {employee(QStringLiteral("Жуков"), QString()), renamed, employee(QStringLiteral("ёлкин"), QString()),
                       abr2, employee(QStringLiteral("Елкин"), QString()), employee(QStringLiteral("Ежов"), QString()),
                       abr1})
        record(nmr, ins, "3", "t", {{"V01", 100}, {"S01", 40}});
    record(nmr, sidorov, "2", "t", {{"V12", 10}});
    db().execute("update PASPO set FM = 'Ёжиков' where INS = :I", {{"I", renamed}});
    const auto numbered = [&] {
        Query q(db(), QStringLiteral("select B.PCH, A.NZL, A.FM, A.INS from A11SZV63A A join A11SZV63B B on B.NMB = A.NMB "
                                     "where A.NMR = :N order by B.PCH, A.NZL"));
        q.setParam(QStringLiteral("N"), nmr);
        q.open();
        QStringList rows;
        while (q.next())
            rows << QStringLiteral("%1/%2 %3%4").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                                  q.value(3).toLongLong() == abr1 ? QStringLiteral(" 1") :
                                                  q.value(3).toLongLong() == abr2 ? QStringLiteral(" 2") : QString());
        return rows;
    };
    // Each pack's records numbered from 2: its inventory is document 1.
    const QStringList expected{"10000/2 Абрамов 1", "10000/3 Абрамов 2", "10000/4 Ежов", "10000/5 Елкин",
                               "10000/6 Ёжиков", "10000/7 ёлкин", "10000/8 Жуков", "10001/2 Сидоров"};
    QCOMPARE(szv63::FormReport(db(), nmr, 10000), 10001);
    QCOMPARE(numbered(), expected);
    const QString sums = QStringLiteral("select list(PCH || ':' || KZL || ':' || VPL || ':' || SOP, ' ') from "
                                        "(select PCH, KZL, VPL, SOP from A11SZV63B where NMR = :N order by PCH)");
    QCOMPARE(scalar(sums, {{"N", nmr}}).toString(), QStringLiteral("10000:7:700.00:280.00 10001:1:10.00:0.00"));

    QCOMPARE(szv63::FormReport(db(), nmr, 10000), 10001);
    QCOMPARE(numbered(), expected);
    QCOMPARE(scalar(sums, {{"N", nmr}}).toString(), QStringLiteral("10000:7:700.00:280.00 10001:1:10.00:0.00"));
    QCOMPARE(state(nmr), QStringLiteral("STS=* PCH1=10000 PCH2=10001 batches=2 numbered=8"));

    // The second batch would be 100000: refused, the report stays formed as it was.
    db().execute("update PASPO set FM = 'Яшин' where INS = :I", {{"I", abr1}});
    QVERIFY_THROWS_EXCEPTION(DbError, szv63::FormReport(db(), nmr, 99999));
    QCOMPARE(numbered(), expected);
    QCOMPARE(state(nmr), QStringLiteral("STS=* PCH1=10000 PCH2=10001 batches=2 numbered=8"));

    const qint64 empty = db().nextId();
    db().execute("insert into AVERTAN (NMR, DAT, FRM, NMP) values (:N, '2013-02-14', 'szv-6-3', :P)",
                 {{"N", empty}, {"P", Year2012}});
    {
        WriteScope scope(db());
        Query cre(db(), QStringLiteral("select PCH2 from A11SZV63B_CRE(:N, 10)"));
        cre.setParam(QStringLiteral("N"), empty);
        cre.open();
        QVERIFY(cre.next());
        QVERIFY(cre.value(0).isNull());
        cre.close();
        scope.commit();
    }
    QCOMPARE(count("select count(*) from A11SZV63B where NMR = :N", {{"N", empty}}), 0);
}

// The dialog writes one file per batch, whose names differ only in the batch's
// number, and asks before replacing them on a second export; a SNILS the Fund would
// refuse writes no file; an unformed report has nothing to write.
void TestSzv63::exportThroughDialog_data()
{
    QTest::addColumn<QString>("nst");
    QTest::addColumn<bool>("form");
    QTest::addColumn<QString>("text2");
    QTest::addColumn<int>("files");
    QTest::newRow("written") << "112-233-445 95" << true << "Файлы созданы" << 3;
    QTest::newRow("refused") << "11223344595" << true << "= Запрет =" << 0;
    QTest::newRow("no batches") << "112-233-445 95" << false << "= Запрет =" << 0;
}

void TestSzv63::exportThroughDialog()
{
    QFETCH(QString, nst);
    QFETCH(bool, form);
    QFETCH(QString, text2);
    QFETCH(int, files);
    db().execute("update PASPO set NST = :S where INS = :I", {{"S", nst}, {"I", ivanov}});
    if (form)
        szv63::FormReport(db(), nmr, 10000);
    locateRegister();
    const QString folder = testkit::tempDir() + QStringLiteral("/e-otch-szv63-") + QTest::currentDataTag();
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    Tzr_dlgAnswers answers;
    // The dialog names the files it writes, one a batch.
    QStringList shown;
    for (int i = 0; i < files; ++i)
        shown << QStringLiteral("PFR-700-Y-2012-ORG-087-105-012345-DCK-1000%1-DPT-000000-DCK-00000.xml").arg(i);
    exportkit::exportInto<TA11SZV63_exp>(folder, shown);
    QVERIFY(!answers.Seen.isEmpty());
    QCOMPARE(answers.Seen.last().Text2, text2);
    if (!form)
        QCOMPARE(answers.Seen.last().Text3, QStringLiteral("Нет данных"));
    const QStringList names = QDir(folder).entryList(QDir::Files, QDir::Name);
    QCOMPARE(names.size(), files);
    if (files == 0)
        return;
    for (int i = 0; i < 3; ++i)
        QCOMPARE(names[i], QStringLiteral("PFR-700-Y-2012-ORG-087-105-012345-DCK-1000%1-DPT-000000-DCK-00000.xml").arg(i));
    exportkit::checkReplaceAsked<TA11SZV63_exp>(folder, names[2]);
    if (QTest::currentTestFailed())
        return;
    // Иванов's document: the months paid (March, July) and the year's total.
    QFile f(QDir(folder).filePath(names[0]));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(QStringDecoder("windows-1251")(f.readAll()));
    QStringList got;
    QString fileName, row;
    bool inRecord = false;
    while (!xml.atEnd()) {
        xml.readNext();
        const QString name = xml.name().toString();
        if (xml.isStartElement()) {
            if (name == QStringLiteral("ИмяФайла"))
                fileName = xml.readElementText();
            else if (name == QStringLiteral("СВЕДЕНИЯ_О_СУММЕ_ВЫПЛАТ_И_ВОЗНАГРАЖДЕНИЙ"))
                inRecord = true;
            else if (inRecord && (name == QStringLiteral("ТипСтроки") || name == QStringLiteral("Месяц")))
                row += xml.readElementText() + QLatin1Char(' ');
            else if (inRecord && name == QStringLiteral("СуммаВыплатВсего"))
                got << row + xml.readElementText();
            if (inRecord && name == QStringLiteral("СуммаВыплатИвознаграждений"))
                row.clear();
        } else if (xml.isEndElement() && name == QStringLiteral("СВЕДЕНИЯ_О_СУММЕ_ВЫПЛАТ_И_ВОЗНАГРАЖДЕНИЙ")) {
            inRecord = false;
        }
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QCOMPARE(got, QStringList({"МЕСЯЦ 3 1234.50", "МЕСЯЦ 7 200.00", "ИТОГО 1434.50"}));
    QCOMPARE(fileName, names[0].toUpper());
}

// The employee list: a person without records (grey, blank birth date with dots),
// one with two records (the "**" marks and the summed payments), and a record's
// own texts.
void TestSzv63::listTexts()
{
    record(nmr, ivanov, "3", "g", {{"V01", 5}});
    DataSet *l = A11SZV63_dm->qA11SZV63_DOC;
    l->setParam(QStringLiteral("NMR_"), nmr);
    l->setParam(QStringLiteral("NMB_"), QVariant());
    l->open();
    QVERIFY(l->locate(QStringLiteral("INS"), yakovlev));
    QCOMPARE(l->value("KSV").toInt(), 0);
    const QString blank = l->value("DR_G").toString();
    QCOMPARE(blank.size(), 10);
    QCOMPARE(blank.count(QLatin1Char('.')), 2);
    QCOMPARE(blank.trimmed(), QStringLiteral(".   ."));
    QCOMPARE(l->value("FIO_G").toString(), QStringLiteral("Яковлев П.И."));
    QVERIFY(l->locate(QStringLiteral("INS"), ivanov));
    QCOMPARE(l->value("KSV").toInt(), 2);
    QCOMPARE(l->value("SVE_G").toString(), QStringLiteral(" **  "));
    QCOMPARE(l->value("DGV_G").toString(), QStringLiteral(" **"));
    QCOMPARE(l->value("VPL_G").toString(), QStringLiteral("1439-50 "));
    QVERIFY(l->locate(QStringLiteral("INS"), petrova));
    QCOMPARE(l->value("DGV_G").toString(), QStringLiteral(" Гражд-Прав"));
    QCOMPARE(l->value("DGV_GS").toString(), QStringLiteral(" ГПД"));
    QCOMPARE(l->value("DR_G").toString(), QStringLiteral("01.05.1970"));
    QVERIFY(l->locate(QStringLiteral("INS"), sidorov));
    QCOMPARE(l->value("SVE_G").toString(), QStringLiteral(" КОРР"));
    QCOMPARE(l->value("DGV_GS").toString(), QString());
    l->close();
    QCOMPARE(A11SZV63_dm->qA11SZV63->value("GOD_P").toString(), QStringLiteral("2012"));
}

// Ins on an employee without records: type, category and contract chosen; Esc then
// leaves nothing; a second time the amounts are typed and saved.
void TestSzv63::newRecordThroughTheWindow()
{
    const QVariantMap p{{"N", nmr}, {"I", yakovlev}};
    when<TA11SZV63_doc>([&](TA11SZV63_doc *w) {
        QVERIFY(w->List()->locate(QStringLiteral("INS"), yakovlev));
        chooseCodes();
        when<TA11SZV63A_bk>([&](TA11SZV63A_bk *bk) {
            QCOMPARE(bk->DataSet->value("DGV").toString(), QStringLiteral("g"));
            QCOMPARE(count("select count(*) from A11SZV63A where NMR = :N and INS = :I", p), 0);
            bk->aCancelExecute();
        });
        w->aInsExecute();
        QCOMPARE(count("select count(*) from A11SZV63A where NMR = :N and INS = :I", p), 0);
        QVERIFY(w->List()->locate(QStringLiteral("INS"), yakovlev));
        chooseCodes();
        when<TA11SZV63A_bk>([&](TA11SZV63A_bk *bk) {
            QVERIFY(bk->eV[0]->isEnabled());
            QCOMPARE(bk->lItogo->text(), QStringLiteral("Итого за 2012"));
            bk->DataSet->setValue("V02", QStringLiteral("300.25"));
            bk->DataSet->setValue("S02", QStringLiteral("300"));
            QCOMPARE(bk->DataSet->value("VPL").value<Decimal>(), Decimal(30025, 2));
            bk->aSaveExecute();
        });
        w->aInsExecute();
        QVERIFY(w->List()->locate(QStringLiteral("INS"), yakovlev));
        QCOMPARE(w->List()->value("KSV").toInt(), 1);
        w->close();
    });
    TA11SZV63_doc doc;
    doc.Prms->SetValue(QStringLiteral("NMR_"), nmr);
    doc.exec();
    QCOMPARE(count("select count(*) from A11SZV63A where NMR = :N and INS = :I", p), 1);
    QCOMPARE(scalar("select V02 from A11SZV63A where NMR = :N and INS = :I", p).value<Decimal>(), Decimal(30025, 2));
    QCOMPARE(scalar("select SVE || KAT || DGV from A11SZV63A where NMR = :N and INS = :I", p).toString(),
             QStringLiteral("3НРg"));
}

// The employee card mended after the record was made (surname, SNILS): the record card
// shows the employee book's SNILS and names, read only, for a new record (Ins), a
// stored one (Backspace) and one of a formed report, whose record keeps what forming
// wrote before the mend.
void TestSzv63::recordCardShowsTheEmployeeBook_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("formed");
    QTest::addColumn<bool>("fresh");   // the employee has no record yet
    QTest::addColumn<QString>("shown");   // SNILS, names, pack and number in it
    QTest::newRow("new record, Ins") << int(Qt::Key_Insert) << false << true
                                     << QStringLiteral("112-233-449 99|Каримов|Рустам|||");
    QTest::newRow("record, Backspace") << int(Qt::Key_Backspace) << false << false
                                       << QStringLiteral("112-233-449 99|Каримов|Рустам|||");
    // A formed record shows what it keeps, as its form and file carry it.
    QTest::newRow("formed, Backspace") << int(Qt::Key_Backspace) << true << false
                                       << QStringLiteral("112-233-445 95|Иванов|Пётр|Ильич|1|2");
}

void TestSzv63::recordCardShowsTheEmployeeBook()
{
    QFETCH(int, key);
    QFETCH(bool, formed);
    QFETCH(bool, fresh);
    QFETCH(QString, shown);
    const qint64 ins = fresh ? yakovlev : ivanov;
    if (formed) {
        QVERIFY(szv63::FormReport(db(), nmr, 1) > 0);
        locateRegister();
    }
    db().execute("update PASPO set FM = 'Каримов', IM = 'Рустам', OT = '', NST = '112-233-449 99' where INS = :I",
                 {{"I", ins}});
    QStringList seen, editable;
    when<TA11SZV63_doc>([&](TA11SZV63_doc *w) {
        QVERIFY(w->List()->locate(QStringLiteral("INS"), ins));
        w->g->selectRow(w->List()->recNo());
        if (fresh)
            chooseCodes();
        when<TA11SZV63A_bk>([&](TA11SZV63A_bk *bk) {
            for (TZREditEh *e : {bk->eNST, bk->eFM, bk->eIM, bk->eOT, bk->ePCH, bk->eNZL}) {
                seen << e->text().trimmed();
                if (!e->isReadOnlyEdit())
                    editable << e->objectName();
            }
            bk->aCancelExecute();
        });
        testkit::key(w->g, key);
        w->close();
    });
    Tzr_dlgAnswers answers;
    TA11SZV63_doc doc;
    doc.Prms->SetValue(QStringLiteral("NMR_"), nmr);
    doc.exec();
    QCOMPARE(seen.join(QLatin1Char('|')), shown);
    QCOMPARE(editable, QStringList());
    // A formed report met with the book mended says so once, as it opens; an unformed
    // one shows the book and has nothing to say.
    const QStringList said = testkit::differencesSaid(answers.Seen);
    QCOMPARE(said.size(), formed && !fresh ? 1 : 0);
    if (!said.isEmpty())
        QVERIFY2(said[0].contains(QStringLiteral("Каримов")) && said[0].contains(QStringLiteral("112-233-449 99")),
                 qPrintable(said[0]));
}

// A formed report shows the persons it keeps wherever it shows them: its list, status
// line and record card, its printed forms and statement and its files carry the SNILS
// and name forming took, whatever the employee book says later. Unformed and formed
// again with «Да» to the one question, all of them carry the book's.
void TestSzv63::formedShowsWhatItKeeps()
{
    const auto form = [&](bool unformFirst) {
        when<TA11SZV63_doc>([&](TA11SZV63_doc *w) {
            if (unformFirst) {
                w->FormBatches();
                QVERIFY(!w->Formed);
            }
            copiescheck::answerPackNumber();
            w->FormBatches();
            QVERIFY(w->Formed);
            w->close();
        });
        TA11SZV63_doc doc;
        doc.Prms->SetValue(QStringLiteral("NMR_"), nmr);
        doc.exec();
        locateRegister();
    };
    // Each place Иванов is shown: "SNILS SURNAME" (the statement has no SNILS).
    const auto shown = [&] {
        QStringList out;
        when<TA11SZV63_doc>([&](TA11SZV63_doc *w) {
            QVERIFY(w->List()->locate(QStringLiteral("INS"), ivanov));
            w->g->selectRow(w->List()->recNo());
            out << QStringLiteral("list: ") + w->List()->value("NST").toString() + QLatin1Char(' ')
                       + w->List()->value("FM").toString();
            out << QStringLiteral("status: ") + w->lFIO_G->text().trimmed().section(QLatin1Char(' '), 0, 0);
            when<TA11SZV63A_bk>([&](TA11SZV63A_bk *bk) {
                out << QStringLiteral("card: ") + bk->eNST->text().trimmed() + QLatin1Char(' ') + bk->eFM->text().trimmed();
                bk->aCancelExecute();
            });
            testkit::key(w->g, Qt::Key_Backspace);
            w->close();
        });
        TA11SZV63_doc doc;
        doc.Prms->SetValue(QStringLiteral("NMR_"), nmr);
        doc.exec();
        TA11SZV63_dm *d = A11SZV63_dm;
        for (DataSet *ds : {d->qP_A11ADV64, d->qP_A11SZV63, d->qP_A11SZV63V}) {
            ds->close();
            ds->setParam(QStringLiteral("NMR_"), nmr);
            ds->open();
        }
        const auto his = [](const QString &nst) {
            return nst.startsWith(QStringLiteral("112-233-445")) || nst.startsWith(QStringLiteral("112-233-449"));
        };
        for (d->qP_A11ADV64->first(); !d->qP_A11ADV64->eof(); d->qP_A11ADV64->next())
            for (d->qP_A11SZV63->first(); !d->qP_A11SZV63->eof(); d->qP_A11SZV63->next())
                if (his(d->qP_A11SZV63->value("NST").toString()))
                    out << QStringLiteral("form: ") + d->qP_A11SZV63->value("NST").toString() + QLatin1Char(' ')
                               + d->qP_A11SZV63->value("FM").toString();
        out << QStringLiteral("statement: ")
                   + (d->qP_A11SZV63V->locate(QStringLiteral("INS"), ivanov) ? d->qP_A11SZV63V->value("FM").toString()
                                                                              : QStringLiteral("(none)"));
        for (DataSet *ds : {d->qP_A11SZV63V, d->qP_A11SZV63, d->qP_A11ADV64})
            ds->close();
        const QString folder = testkit::tempDir() + QStringLiteral("/szv63-kept");
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        for (const QString &p : copiescheck::personsInFiles(szv63::WriteFiles(folder, szv63::LoadExport(db(), nmr))))
            if (his(p))
                out << QStringLiteral("file: ") + p;
        return out;
    };
    const auto everywhere = [](const QString &nst, const QString &fm) {
        return QStringList{"list: " + nst + " " + fm, "status: " + fm, "card: " + nst + " " + fm,
                           "form: " + nst + " " + fm, "statement: " + fm, "file: " + nst + " " + fm.toUpper()};
    };
    form(false);
    db().execute("update PASPO set FM = 'Каримов', NST = '112-233-449 99' where INS = :I", {{"I", ivanov}});
    {
        Tzr_dlgAnswers seen;
        QCOMPARE(shown().join(QLatin1Char('\n')), everywhere(QStringLiteral("112-233-445 95"), QStringLiteral("Иванов")).join(QLatin1Char('\n')));
        // Opening the formed report said once what differs: the surname and the SNILS.
        const QString fault = testkit::saidOnceNaming(seen.Seen, {QStringLiteral("Каримов"), QStringLiteral("112-233-449 99")});
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    Tzr_dlgAnswers answers;
    answers.Push(Tzr_dlg::mrYes);   // "Расформировать пачки"
    answers.Push(Tzr_dlg::mrYes);   // the cards' values taken
    form(true);
    QVERIFY(testkit::comparisonAsked(answers.Seen) >= 0);
    // Formed again with the cards' values, the report has nothing more to say.
    const qsizetype saidBefore = testkit::differencesSaid(answers.Seen).size();
    QCOMPARE(shown().join(QLatin1Char('\n')), everywhere(QStringLiteral("112-233-449 99"), QStringLiteral("Каримов")).join(QLatin1Char('\n')));
    QCOMPARE(testkit::differencesSaid(answers.Seen).size(), saidBefore);
}

// The record card of an employee with one record, opened from the report window with
// "Открыть", "1 268 209 123,94" (at most 999999,99) standing in January's pay: no
// command of the card (keys, buttons, menus read from the card itself) runs past it,
// nothing is written, the figure stays with the keyboard in it.
void TestSzv63::recordCardWaitsForARefusedFigure()
{
    const QVariantMap p{{"N", nmr}, {"I", petrova}};
    QStringList faults, tried;
    when<TA11SZV63_doc>([&](TA11SZV63_doc *w) {
        QVERIFY(w->List()->locate(QStringLiteral("INS"), petrova));
        when<TA11SZV63A_bk>([&](TA11SZV63A_bk *bk) {
            Tzr_dlgAnswers answers;
            bk->eV[0]->setFocus(Qt::TabFocusReason);
            bk->eV[0]->selectAll();
            testkit::typeText(bk->eV[0], QStringLiteral("1 268 209 123,94"));
            faults = testkit::refusedFigureFaults(bk, bk->eV[0], answers, &tried);
            bk->done(Tzr_bk::mrCancel);
        });
        w->aOpeExecute();
        w->close();
    });
    TA11SZV63_doc doc;
    doc.Prms->SetValue(QStringLiteral("NMR_"), nmr);
    doc.exec();
    QCOMPARE(testkit::failedSteps(), 0);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    QVERIFY2(tried.contains(QStringLiteral("key Ctrl+Return (Сохранить)")), qPrintable(tried.join(QStringLiteral(", "))));
    QCOMPARE(scalar("select V01 from A11SZV63A where NMR = :N and INS = :I", p).value<Decimal>(), Decimal(50, 0));
}

// A second record of the same category and contract in the employee's records list:
// "= Повтор =" as soon as the codes are chosen, nothing written.
void TestSzv63::duplicateRecordRefused()
{
    Tzr_dlgAnswers answers;
    when<TA11SZV63A_fm>([](TA11SZV63A_fm *fm) {
        QCOMPARE(fm->DataSet->recordCount(), 1);
        when<TOper_fm>([](TOper_fm *o) {
            QVERIFY(o->DataSet->locate(QStringLiteral("T"), QStringLiteral("2")));
            o->Choose();
        });
        when<TV_KAT_fm>([](TV_KAT_fm *k) {
            QVERIFY(k->DataSet->locate(QStringLiteral("KAT"), QStringLiteral("НР")));
            k->Choose();
        });
        when<TOper_fm>([](TOper_fm *o) {
            QVERIFY(o->DataSet->locate(QStringLiteral("T"), QStringLiteral("t")));
            o->Choose();
        });
        fm->aInsExecute();
        fm->close();
    });
    TA11SZV63A_fm fm;
    fm.Prms->SetValue(QStringLiteral("NMR_"), nmr);
    fm.Prms->SetValue(QStringLiteral("INS_"), ivanov);
    fm.exec();
    QCOMPARE(answers.Seen.size(), 1);
    QCOMPARE(answers.Seen[0].Text2, QStringLiteral("= Повтор ="));
    QCOMPARE(answers.Seen[0].Text3, QStringLiteral("Категория, договор"));
    QCOMPARE(count("select count(*) from A11SZV63A where NMR = :N and INS = :I", {{"N", nmr}, {"I", ivanov}}), 1);
}

// An employee's records in a formed report: new and delete are locked, and their key
// hints are greyed with them.
void TestSzv63::formedGreysTheHintsOfLockedActions()
{
    db().execute("update AVERTAN set STS = '*' where NMR = :N", {{"N", nmr}});
    locateRegister();
    QStringList hints;
    when<TA11SZV63A_fm>([&](TA11SZV63A_fm *fm) {
        QVERIFY(!fm->aIns->isEnabled());
        QVERIFY(!fm->aDel->isEnabled());
        hints = testkit::keyHintStates(fm);
        fm->close();
    });
    TA11SZV63A_fm fm;
    fm.Prms->SetValue(QStringLiteral("NMR_"), nmr);
    fm.Prms->SetValue(QStringLiteral("INS_"), ivanov);
    fm.exec();
    QCOMPARE(hints, (QStringList{"  Ins (off)", " Bs", " Del (off)"}));
}

// The record and print buttons of the report window and of an employee's records show
// their pictures, the menus beside them their captions; the records list is opened by
// Enter on the employee, as the user opens it.
void TestSzv63::toolButtonsShowTheirPictures()
{
    QStringList report, records;
    when<TA11SZV63_doc>([&](TA11SZV63_doc *w) {
        report = testkit::toolButtonStates(w);
        when<TA11SZV63A_fm>([&](TA11SZV63A_fm *fm) {
            records = testkit::toolButtonStates(fm);
            testkit::key(fm, Qt::Key_Escape);
        });
        testkit::key(w->g, Qt::Key_Return);
        testkit::key(w, Qt::Key_Escape);
    });
    TA11SZV63_doc doc;
    doc.Prms->SetValue(QStringLiteral("NMR_"), nmr);
    doc.exec();
    // Each button as it shows; a narrow window puts the last ones of a bar behind its
    // "››", so every button shown is checked and the four pictures must be there.
    const QMap<QString, QString> shown = {{"tbIns", "picture"}, {"tbOpe", "picture"}, {"tbDel", "picture"},
                                          {"tbPrn", "picture"}, {"tbRab", "Работник"}, {"tbSve", "Отчет"},
                                          {"tbPch", "Пачки"}, {"tbSpr", "Справочники"}, {"tbLeft", "Сдвиг влево"},
                                          {"tbRight", "Сдвиг вправо"}};
    for (const QString &state : report) {
        const QString name = state.section(QStringLiteral(": "), 0, 0);
        QCOMPARE(state, name + QStringLiteral(": ") + shown.value(name));
    }
    QCOMPARE(report.mid(0, 4), (QStringList{"tbIns: picture", "tbOpe: picture", "tbDel: picture", "tbPrn: picture"}));
    QCOMPARE(records, (QStringList{"tbIns: picture", "tbOpe: picture", "tbDel: picture"}));
}

// Forming through the report window (first number 10000), the batch list opening the
// window of batch 10001 with one employee and no entering, then unforming.
void TestSzv63::formBatchWindowAndUnformThroughTheWindow()
{
    Tzr_dlgAnswers answers;
    when<TA11SZV63_doc>([&](TA11SZV63_doc *w) {
        QVERIFY(!w->miExp->isEnabled());
        copiescheck::answerPackNumber();
        w->FormBatches();
        QVERIFY(w->Formed);
        QCOMPARE(state(nmr), QStringLiteral("STS=* PCH1=10000 PCH2=10002 batches=3 numbered=3"));
        QVERIFY(w->windowTitle().endsWith(QStringLiteral("10000 - 10002")));
        QVERIFY(!w->aIns->isEnabled());
        QVERIFY(w->miExp->isEnabled());
        QCOMPARE(w->miForm->text(), QStringLiteral("Расформировать"));

        when<TA11SZV63B_fm>([&](TA11SZV63B_fm *b) {
            QCOMPARE(b->DataSet->recordCount(), 3);
            QVERIFY(b->DataSet->locate(QStringLiteral("PCH"), 10001));
            when<TA11SZV63_doc>([](TA11SZV63_doc *one) {
                QCOMPARE(one->lFilter->text(), QStringLiteral("  [ 10001 ]"));
                QCOMPARE(one->List()->recordCount(), 1);
                QCOMPARE(one->List()->value("FM").toString(), QStringLiteral("Петрова"));
                QVERIFY(!one->aEnt->isEnabled());
                QVERIFY(!one->aPch->isEnabled());
                QVERIFY(!one->miExp->isEnabled());
                QVERIFY(!one->miPrnForms->isEnabled());
                one->close();
            });
            b->aEntExecute();
            QCOMPARE(b->DataSet->value("PCH").toInt(), 10001);
            b->close();
        });
        w->aPchExecute();

        answers.Push(Tzr_dlg::mrYes);
        w->FormBatches();
        QVERIFY(!w->Formed);
        QCOMPARE(state(nmr), QStringLiteral("STS= PCH1=0 PCH2=0 batches=0 numbered=0"));
        QVERIFY(w->aIns->isEnabled());
        w->close();
    });
    TA11SZV63_doc doc;
    doc.Prms->SetValue(QStringLiteral("NMR_"), nmr);
    doc.exec();
}

// Forming into batches and unforming chosen from the report window's menu with the
// keyboard: the menu drops down again on the item used once the window has the
// keyboard back from the command's dialog, and the list stays on the user's line.
void TestSzv63::menuDownAgainListStays()
{
    testkit::closePopups(false);
    when<TA11SZV63_doc>([&](TA11SZV63_doc *w) {
        const int first = w->List()->recNo();
        w->g->setFocus();
        testkit::key(w->g, Qt::Key_Down);
        const int row = w->List()->recNo();
        QCOMPARE(row, first + 1);
        for (const auto &[item, reopenedOn] : {std::pair{"Сформировать", "Расформировать"}, std::pair{"Расформировать", "Сформировать"}}) {
            if (w->Formed)
                when<Tzr_dlg>([](Tzr_dlg *d) { QTest::mouseClick(d->bYes, Qt::LeftButton); });
            else
                when<TAVERTAN_pch>([](TAVERTAN_pch *d) { d->aSave->trigger(); });
            testkit::pickFromPopup(QString::fromUtf8(item));
            testkit::key(w, Qt::Key_O, Qt::AltModifier);
            int rowThen = -1;
            QCOMPARE(testkit::menuAfterCommand([&] { rowThen = w->List()->recNo(); }), QString::fromUtf8(reopenedOn));
            QCOMPARE(rowThen, row);
            QCOMPARE(w->Formed, QString::fromUtf8(item) == QStringLiteral("Сформировать"));
        }
        w->close();
    });
    TA11SZV63_doc doc;
    doc.Prms->SetValue(QStringLiteral("NMR_"), nmr);
    doc.exec();
}

// Both templates prepared headless over the formed report: no error; each batch's
// inventory sheet is followed by the SZV-6-3 form of each of its records, with the
// record's payments in their months' rows and the year's totals.
void TestSzv63::templatesPrepare_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("pages");
    QTest::newRow("inventory and forms") << "p_a11szv63" << 6;
    QTest::newRow("statement") << "p_a11szv63v" << 1;
}

void TestSzv63::templatesPrepare()
{
    QFETCH(QString, name);
    QFETCH(int, pages);
    const QString tpl = Tzr_pp::TemplatePath(name);
    QDir().mkpath(QFileInfo(tpl).path());
    QFile::remove(tpl);
    QVERIFY(QFile::copy(QStringLiteral(VERTAN_SOURCE_DIR "/reports/") + name + QStringLiteral(".xml"), tpl));
    szv63::FormReport(db(), nmr, 10000);
    locateRegister();
    TA11SZV63_dm *d = A11SZV63_dm;
    for (DataSet *ds : {d->qP_A11ADV64, d->qP_A11SZV63, d->qP_A11SZV63V, d->qP_A11SZV63V_KAT}) {
        ds->close();
        ds->setParam(QStringLiteral("NMR_"), nmr);
        ds->open();
    }
    QCOMPARE(d->qP_A11SZV63->recordCount(), 1);   // the first batch's record
    d->qP_A11ADV64->next();
    QCOMPARE(d->qP_A11SZV63->value("FM").toString(), QStringLiteral("Петрова"));   // follows its batch
    d->qP_A11ADV64->first();
    TA11SZV63_pp pp;
    pp.ReportName = name;
    pp.ShowPreview = false;
    pp.FormShow();
    QVERIFY2(pp.frxReport.errors().isEmpty(), qPrintable(pp.frxReport.errors().join('\n')));
    QCOMPARE(pp.PageCount(), pages);
    if (name == QStringLiteral("p_a11szv63")) {
        QStringList heads;
        for (const report::PreparedPage &page : pp.frxReport.pages()) {
            QStringList t;
            for (const report::PageItem &it : page.items)
                if (!it.text.isEmpty())
                    t << it.text;
            heads << (t.contains(QStringLiteral("Форма СЗВ-6-3")) ? QStringLiteral("СЗВ-6-3 ") + t.value(t.indexOf("Фамилия") + 1)
                                                                : t.value(1));
            if (t.contains(QStringLiteral("Иванов"))) {
                QCOMPARE(t.mid(t.indexOf("Март"), 3), (QStringList{"Март", "1234,50", "1000,00"}));
                QCOMPARE(t.mid(t.indexOf("Июль"), 3), (QStringList{"Июль", "200,00", "200,00"}));
                QCOMPARE(t.mid(t.indexOf("Июнь"), 4), (QStringList{"Июнь", "0,00", "0,00", "Июль"}));
                QCOMPARE(t.mid(t.indexOf("Итого"), 3), (QStringList{"Итого", "1434,50", "1200,00"}));
                QCOMPARE(t.value(t.indexOf("Код категории застрахованного лица") + 1), QStringLiteral("НР"));
            }
        }
        const QStringList over = testkit::overflowingTexts(pp.frxReport.pages());
        QVERIFY2(over.isEmpty(), qPrintable(over.join('\n')));
        QCOMPARE(heads, (QStringList{"ОПИСЬ СВЕДЕНИЙ О СУММЕ ВЫПЛАТ И ВОЗНАГРАЖДЕНИЙ", "СЗВ-6-3 Иванов",
                                     "ОПИСЬ СВЕДЕНИЙ О СУММЕ ВЫПЛАТ И ВОЗНАГРАЖДЕНИЙ", "СЗВ-6-3 Петрова",
                                     "ОПИСЬ СВЕДЕНИЙ О СУММЕ ВЫПЛАТ И ВОЗНАГРАЖДЕНИЙ", "СЗВ-6-3 Сидоров"}));
    }
    for (DataSet *ds : {d->qP_A11SZV63V_KAT, d->qP_A11SZV63V, d->qP_A11SZV63, d->qP_A11ADV64})
        ds->close();
}

// A print whose template is missing says so instead of showing an empty preview.
void TestSzv63::templateMissingSaysSo()
{
    QFile::remove(Tzr_pp::TemplatePath(QStringLiteral("p_a11szv63v")));
    TA11SZV63_pp pp;
    pp.ReportName = QStringLiteral("p_a11szv63v");
    pp.ShowPreview = false;
    Tzr_dlgAnswers answers;
    pp.FormShow();
    QCOMPARE(answers.Seen.size(), 1);
    QCOMPARE(answers.Seen.first().Text2, QStringLiteral("Файл отчета не найден."));
    QCOMPARE(pp.PageCount(), 0);
}

TESTKIT_MAIN(TestSzv63)
void TestSzv63::formingComparesEveryCopyWithItsCard_data()
{
    copiescheck::addRows(QStringLiteral("СЗВ-6-3"));
}

// Every value the report copies from the organisation card, made old (or empty) in
// the report with the card mended: forming asks once, listing it with the report's and
// the card's values; "Да" forms with the card's value in the report and its files,
// "Нет" keeps the report's.
void TestSzv63::formingComparesEveryCopyWithItsCard()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(QString, caption);
    QFETCH(bool, person);
    QFETCH(bool, take);
    const auto [old, mended] = copiescheck::sample(column);
    const QVariantMap saved = copiescheck::makeOld(testkit::declaration(QStringLiteral("СЗВ-6-3")), nmr, table, column,
                                                   person, ivanov);
    const auto restore = qScopeGuard([&] { copiescheck::restore(saved); });
    locateRegister();
    Tzr_dlgAnswers answers;
    answers.Push(take ? Tzr_dlg::mrYes : Tzr_dlg::mrNo);
    bool packAsked = false, formed = false;
    when<TA11SZV63_doc>([&](TA11SZV63_doc *w) {
        copiescheck::answerPackNumber(&packAsked);
        w->FormBatches();
        formed = w->Formed;
        w->close();
    });
    TA11SZV63_doc doc;
    doc.Prms->SetValue(QStringLiteral("NMR_"), nmr);
    doc.exec();
    const QString stored = person ? scalar(QStringLiteral("select %1 from %2 where NMR = :N and INS = :I").arg(column, table),
                                           {{"N", nmr}, {"I", ivanov}}).toString()
                                  : scalar(QStringLiteral("select %1 from %2 where NMR = :N").arg(column, table), {{"N", nmr}}).toString();
    copiescheck::checkAsked(answers.Seen, caption, column, take, stored);
    // A kept copy the files refuse (a broken SNILS, no first name) is refused, saying so.
    if (!take && (column == QLatin1String("NST") || column == QLatin1String("IM"))) {
        QVERIFY(!formed);
        QVERIFY2(answers.Seen.last().Text3.contains(requisites::KeptCopyWords()), qPrintable(answers.Seen.last().Text3));
        return;
    }
    QVERIFY(packAsked);
    QVERIFY(formed);
    // What the files carry: the card's value ("Да") or the report's ("Нет").
    const szv63::ExportData d = szv63::LoadExport(db(), nmr);
    const auto carried = [&]() -> QString {
        if (column == QLatin1String("INN")) return d.report.inn;
        if (column == QLatin1String("KPP")) return d.report.kpp;
        if (column == QLatin1String("ORG")) return d.report.org;
        if (column == QLatin1String("RPFR")) return d.report.rpfr;
        for (const szv63::Batch &b : d.batches)
            for (const szv63::Record &r : b.records) {
                if (column == QLatin1String("NST") && (r.nst == old || r.nst == mended)) return r.nst;
                if (column == QLatin1String("FM") && (r.fm == old || r.fm == mended)) return r.fm;
                if (column == QLatin1String("OT") && r.fm == QStringLiteral("Иванов")) return r.ot;
            }
        return QStringLiteral("(not written)");
    }();
    QVERIFY2(!person || column == QLatin1String("IM") || carried != QLatin1String("(not written)"),
             qPrintable(column + QStringLiteral(" not carried")));
    if (carried != QLatin1String("(not written)")) {
        QCOMPARE(carried, take ? mended : old);
        const QString folder = testkit::tempDir() + QStringLiteral("/szv63-copies");
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        QString files;
        for (const QString &path : szv63::WriteFiles(folder, d)) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            files += QStringDecoder("windows-1251").decode(f.readAll());
        }
        const QString value = take ? mended : old;
        if (!value.isEmpty())
            QVERIFY2(files.contains(QStringLiteral(">%1<").arg(value), Qt::CaseInsensitive)
                         || files.contains(QStringLiteral(">%1<").arg(value.toUpper()), Qt::CaseInsensitive),
                     qPrintable(value));
    }
}

// The records' persons are read from the employee book at forming: a SNILS the files
// refuse says where it is mended, and nothing is asked about it.
void TestSzv63::personRefusalNamesTheEmployeeCard()
{
    db().execute("update PASPO set NST = '112-23' where INS = :I", {{"I", ivanov}});
    Tzr_dlgAnswers answers;
    bool formed = true;
    when<TA11SZV63_doc>([&](TA11SZV63_doc *w) {
        copiescheck::answerPackNumber();
        w->FormBatches();
        formed = w->Formed;
        w->close();
    });
    TA11SZV63_doc doc;
    doc.Prms->SetValue(QStringLiteral("NMR_"), nmr);
    doc.exec();
    QVERIFY(!formed);
    QCOMPARE(testkit::comparisonAsked(answers.Seen), -1);
    QVERIFY(!answers.Seen.isEmpty());
    const QString said = answers.Seen.last().Text3;
    QVERIFY2(said.contains(QStringLiteral("СНИЛС \"112-23\" неверен (нужно 999-999-999 99) (исправьте: %1Справочники → "
                                          "Работники, поле «СНИЛС», затем сформируйте отчет заново)")
                               .arg(requisites::CloseWindowWords())),
             qPrintable(said));
}

#include "tst_personified_szv63.moc"
#ifndef Q_MOC_RUN
} }
#endif
