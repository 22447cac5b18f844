// An SZV-K report on a fresh database: forming into packs and unforming (each one
// transaction), the document list of the report window, the document window's
// deletion of several organisations (one transaction), the files through the export
// dialog, the print, and the register creating and opening an SZV-K report.
//
// Fixture: an organisation whose name holds "&"; employees with SNILS and birth date;
// documents with organisations and periods before 2002 made per test.
#include "core/books/oper_fm.h"
#include "core/books/v_p00_fm.h"
#include "core/dm.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zrchecks.h"
#include "core/zrcontrols.h"
#include "core/zrforms.h"
#include "personified/szvk/a02szvk_bk.h"
#include "personified/szvk/a02szvk_dm.h"
#include "personified/szvk/a02szvk_exp.h"
#include "personified/szvk/a02szvk_ops.h"
#include "personified/szvk/a02szvk_pp.h"
#include "personified/szvk/a02szvka_fm.h"
#include "personified/szvk/a02szvkb_dok.h"
#include "personified/szvk/a02szvkc_bk.h"
#include "personified/adv62/a10adv62_dm.h"
#include "personified/szv63/a11szv63_dm.h"
#include "personified/avertan_dialogs.h"
#include "personified/avertan_dm.h"
#include "personified/avertan_mf.h"
#include "platform/report/render.h"
#include "platform/report/report.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/dberror.h"
#include "platform/db/memtable.h"
#include "platform/db/query.h"
#include "platform/ui/dbgrid.h"
#include "export_kit.h"
#include "testkit/mainwindow.h"
#include <QHeaderView>
#include <QScopeGuard>
#include "core/mainwindow.h"
#include "testkit/menus.h"
#include "testkit/layout.h"
#include "testkit/modal.h"
#include "testkit/pickers.h"
#include "testkit/printed.h"
#include "testkit/program.h"
#include "testkit/suite.h"
#include "testkit/testkit.h"
#include "testkit/typing.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QAction>
#include <QApplication>
#include <QTest>
#include "copies_check.h"
#include "testkit/copies.h"
#include <QToolButton>

#ifndef Q_MOC_RUN
namespace { namespace tst_personified_szvk {
#endif

using testkit::when;

namespace {

Database &db() { return zr_dm->db; }
QVariant scalar(const QString &sql, const QVariantMap &p = {}) { return db().selectValue(sql, p); }
int count(const QString &sql, const QVariantMap &p = {}) { return scalar(sql, p).toInt(); }

int serial = 0;

qint64 employee(const QString &fm, const QVariant &dr = QDate(1960, 5, 1))
{
    const qint64 ins = db().nextId();
    // A distinct SNILS with its right check digits: the export refuses any other.
    const int third = 100 + (++serial % 900);
    const int control = SnilsControlNumber(QStringLiteral("112233%1").arg(third));
    const QString nst = QStringLiteral("112-233-%1 %2").arg(third).arg(control, 2, 10, QLatin1Char('0'));
    db().execute("insert into PASPO (INS, FM, IM, OT, DR, NST) values (:I, :F, 'Пётр', 'Ильич', :D, :S)",
                 {{"I", ins}, {"F", fm}, {"D", dr}, {"S", nst}});
    return ins;
}

qint64 document(qint64 nmr, qint64 ins, const QString &sve = QStringLiteral("3"))
{
    const qint64 nma = db().nextId();
    db().execute("insert into A02SZVKA (NMA, NMR, INS, SVE, NST, FM, IM, OT, DR) "
                 "select :A, :N, INS, :S, NST, FM, IM, OT, DR from PASPO where INS = :I",
                 {{"A", nma}, {"N", nmr}, {"I", ins}, {"S", sve}});
    return nma;
}

qint64 organisation(qint64 nma, const QString &org, const QString &p15 = QStringLiteral("РАБОТА"))
{
    const qint64 nmb = db().nextId();
    db().execute("insert into A02SZVKB (NMB, NMA, ORG, P15) values (:B, :A, :O, :P)",
                 {{"B", nmb}, {"A", nma}, {"O", org}, {"P", p15}});
    return nmb;
}

// A period (dates given) or an additional line of period `ncc`, with codes.
qint64 line(qint64 nmb, const QVariant &dat1, const QVariant &dat2, const QVariantMap &codes = {},
            const QVariant &ncc = QVariant())
{
    const qint64 nmc = db().nextId();
    db().execute("insert into A02SZVKC (NMC, NMB, NCC, DAT1, DAT2) values (:C, :B, :P, :D1, :D2)",
                 {{"C", nmc}, {"B", nmb}, {"P", ncc}, {"D1", dat1}, {"D2", dat2}});
    for (auto it = codes.begin(); it != codes.end(); ++it)
        db().execute(QStringLiteral("update A02SZVKC set %1 = :V where NMC = :C").arg(it.key()),
                     {{"V", it.value()}, {"C", nmc}});
    return nmc;
}

QString state(qint64 nmr)
{
    const QVariantMap p{{"N", nmr}};
    return QStringLiteral("STS=%1 PCH1=%2 PCH2=%3 packs=%4 numbered=%5")
        .arg(scalar("select STS from AVERTAN where NMR = :N", p).toString(),
             scalar("select PCH1 from AVERTAN where NMR = :N", p).toString(),
             scalar("select PCH2 from AVERTAN where NMR = :N", p).toString(),
             scalar("select count(*) from A02SZVKD where NMR = :N", p).toString(),
             scalar("select count(*) from A02SZVKA where NMR = :N and NZL is not null", p).toString());
}

// "PCH SVE LGT KZL" of every pack by number.
QStringList packs(qint64 nmr)
{
    Query q(db(), QStringLiteral("select PCH, SVE, LGT, KZL from A02SZVKD where NMR = :N order by PCH"));
    q.setParam(QStringLiteral("N"), nmr);
    q.open();
    QStringList rows;
    while (q.next())
        rows << QStringLiteral("%1 %2 %3 %4").arg(q.value(0).toString(), q.value(1).toString(),
                                                  q.value(2).toString().isEmpty() ? QStringLiteral("-") : q.value(2).toString(),
                                                  q.value(3).toString());
    return rows;
}

QString seen(const Tzr_dlgSeen &s) { return s.Text1 + s.Text2 + s.Text3; }

} // namespace

class TestSzvk : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void form201Documents();
    void packOrder();
    void unformAndFormAgain();
    void formingFailureLeavesNoPack();
    void packListShowsEveryColumnWhole_data();
    void packListShowsEveryColumnWhole();
    void reportWindowListsAndForms();
    void rowWithoutDocumentHintsWhatInsDoes_data();
    void rowWithoutDocumentHintsWhatInsDoes();
    void reportListShowsNamesAndFigures();
    void documentThroughTheWindows();
    void formingComparesEveryCopyWithItsCard_data();
    void formingComparesEveryCopyWithItsCard();
    void formedListShowsTheDocuments();
    void newDocumentKeptByKeys_data();
    void newDocumentKeptByKeys();
    void codeFieldsByKeys();
    void multiDeleteIsOneTransaction();
    void formedGreysTheHintsOfLockedActions();
    void enterInTheHeaderMovesOn();
    void listKeysActFromTheListOnly();
    void exportThroughDialog_data();
    void exportThroughDialog();
    void formingRefusesWhatTheFilesWould_data();
    void formingRefusesWhatTheFilesWould();
    void nullCountsAsEmpty();
    void coefficientToTheFundsBound_data();
    void coefficientToTheFundsBound();
    void dataModuleTexts();
    void printPreparesEveryPack();
    void printTemplateMissingSaysSo();
    void registerCreatesAndOpensSzvk();
    void copyTakesDocumentsOrganisationsAndLines();
    void yearOfTheForm_data();
    void yearOfTheForm();

private:
    qint64 nmr = 0;
    void locateRegister();
    void formedWithFeatures();
    // The document window of document `nma` of the report, shown until it closes.
    void openDocumentWindow(qint64 nma);
};

void TestSzvk::initTestCase()
{
    testkit::setUpProgram(QStringLiteral("szvk"));
    AVERTAN_dm = new TAVERTAN_dm(nullptr);
    A02SZVK_dm = new TA02SZVK_dm(nullptr);
}

void TestSzvk::cleanupTestCase()
{
    delete A02SZVK_dm;
    A02SZVK_dm = nullptr;
    delete AVERTAN_dm;
    AVERTAN_dm = nullptr;
    testkit::tearDownProgram();
}

void TestSzvk::init()
{
    testkit::resetSteps();
    testkit::closePopups(true);
    nmr = db().nextId();
    db().execute("insert into AVERTAN (NMR, DAT, FRM, GODP) values (:N, '2013-02-14', 'szv-k', '2012')", {{"N", nmr}});
    db().execute("insert into A02SZVK (NMR, LIC, ORG, INN, KPP, RPFR) values (:N, 'ul', 'ООО \"Ромашка & Ко\"', "
                 "'7701234564', '770101001', '087-105-012345')", {{"N", nmr}});
    locateRegister();
}

void TestSzvk::locateRegister()
{
    DataSet *r = AVERTAN_dm->qAVERTAN;
    r->close();
    r->setParam(QStringLiteral("IND_"), QStringLiteral("DAT"));
    r->open();
    QVERIFY(r->locate(QStringLiteral("NMR"), nmr));
    DataSet *h = A02SZVK_dm->qA02SZVK;
    h->close();
    h->setParam(QStringLiteral("NMR_"), nmr);
    h->open();
}

void TestSzvk::cleanup()
{
    testkit::settle();
    const int failed = testkit::failedSteps(), pending = testkit::pendingSteps();
    A02SZVK_dm->qA02SZVK->close();
    AVERTAN_dm->qAVERTAN->close();
    db().execute("delete from AVERTAN");
    QCOMPARE(failed, 0);
    QCOMPARE(pending, 0);
}

// 201 initial documents without features: a pack of 200 numbered 2 to 201 and one of
// 1 numbered 2; the register row gets the first and the last number.
void TestSzvk::form201Documents()
{
    for (int i = 0; i < 201; ++i)
        document(nmr, employee(QStringLiteral("Ж%1").arg(i, 3, 10, QLatin1Char('0'))));
    QCOMPARE(szvk::FormReport(db(), nmr, 10000), 10001);
    QCOMPARE(state(nmr), QStringLiteral("STS=* PCH1=10000 PCH2=10001 packs=2 numbered=201"));
    QCOMPARE(packs(nmr), QStringList({"10000 3 - 200", "10001 3 - 1"}));
    const QString range = QStringLiteral("select min(A.NZL) || '-' || max(A.NZL) from A02SZVKA A "
                                         "join A02SZVKD D on D.NMD = A.NMD where D.PCH = :P");
    QCOMPARE(scalar(range, {{"P", 10000}}).toString(), QStringLiteral("2-201"));
    QCOMPARE(scalar(range, {{"P", 10001}}).toString(), QStringLiteral("2-2"));
    // Numbered in name order; the last name is alone in the second pack.
    QCOMPARE(scalar("select A.FM from A02SZVKA A join A02SZVKD D on D.NMD = A.NMD where D.PCH = 10001").toString(),
             QStringLiteral("Ж200"));
}

// Cancelling packs first, then corrective, then initial; within a type the documents
// without features before those with them.
void TestSzvk::packOrder()
{
    const auto withFeature = [](qint64 nma, const QVariantMap &codes) {
        line(organisation(nma, QStringLiteral("Завод")), QDate(1990, 1, 1), QDate(1995, 1, 1), codes);
    };
    withFeature(document(nmr, employee(QStringLiteral("А")), QStringLiteral("3")), {{"P13", "ВЛ1"}});
    document(nmr, employee(QStringLiteral("Б")), QStringLiteral("3"));
    document(nmr, employee(QStringLiteral("В")), QStringLiteral("2"));
    withFeature(document(nmr, employee(QStringLiteral("Г")), QStringLiteral("1")), {{"P14A", 1.5}});
    document(nmr, employee(QStringLiteral("Д")), QStringLiteral("1"));
    withFeature(document(nmr, employee(QStringLiteral("Е")), QStringLiteral("3")), {{"P10", "ДЕТИ"}});
    QCOMPARE(szvk::FormReport(db(), nmr, 10000), 10004);
    QCOMPARE(packs(nmr), QStringList({"10000 1 - 1", "10001 1 * 1", "10002 2 - 1", "10003 3 - 1", "10004 3 * 2"}));
    QCOMPARE(state(nmr), QStringLiteral("STS=* PCH1=10000 PCH2=10004 packs=5 numbered=6"));
    // Within the pack by name: А 2, Е 3.
    QCOMPARE(scalar("select list(FM || NZL, ',') from (select FM, NZL from A02SZVKA A join A02SZVKD D on D.NMD = A.NMD "
                    "where D.PCH = 10004 order by NZL)").toString(), QStringLiteral("А2,Е3"));
}

// Unforming takes packs and numbers back; forming again numbers afresh.
void TestSzvk::unformAndFormAgain()
{
    document(nmr, employee(QStringLiteral("А")));
    document(nmr, employee(QStringLiteral("Б")), QStringLiteral("2"));
    szvk::FormReport(db(), nmr, 10000);
    szvk::UnformReport(db(), nmr);
    QCOMPARE(state(nmr), QStringLiteral("STS= PCH1=0 PCH2=0 packs=0 numbered=0"));
    QCOMPARE(count("select count(*) from A02SZVKA where NMR = :N and NMD is not null", {{"N", nmr}}), 0);
    QCOMPARE(szvk::FormReport(db(), nmr, 7), 8);
    QCOMPARE(packs(nmr), QStringList({"7 2 - 1", "8 3 - 1"}));
}

// The packs of a formed report, opened by Alt+P from its window as the user opens
// them (the window at its own width), in the program's font and in every font a user
// may have: every column title and every count shown whole, nothing cut or out of
// sight at the right.
void TestSzvk::packListShowsEveryColumnWhole_data()
{
    QTest::addColumn<int>("font");   // -1: the program's own
    QTest::newRow("program font") << -1;
    for (int i = 0; i < testkit::layoutFonts().size(); ++i)
        QTest::newRow(testkit::layoutFonts().at(i).name) << i;
}

void TestSzvk::packListShowsEveryColumnWhole()
{
    QFETCH(int, font);
    // 201 documents and one with features: packs of 200, 1 and 1.
    for (int i = 0; i < 201; ++i)
        document(nmr, employee(QStringLiteral("К%1").arg(i, 3, 10, QLatin1Char('0'))));
    line(organisation(document(nmr, employee(QStringLiteral("Л"))), QStringLiteral("Завод")), QDate(1990, 1, 1),
         QDate(1995, 1, 1), {{"P13", "ВЛ1"}});
    QCOMPARE(szvk::FormReport(db(), nmr, 10000), 10002);
    locateRegister();
    testkit::useFont(font < 0 ? nullptr : &testkit::layoutFonts().at(font));
    const auto defaultFont = qScopeGuard([] { testkit::useFont(nullptr); });
    testkit::StandInMain first(QDate(2017, 4, 15), QSize(808, 600));   // the main window's first size
    SetMainWindow(&first);
    const auto back = qScopeGuard([] { SetMainWindow(nullptr); });
    QStringList faults;
    bool shown = false;
    when<TA02SZVKA_fm>([&](TA02SZVKA_fm *w) {
        when<TA02SZVKD_fm>([&](TA02SZVKD_fm *d) {
            shown = true;
            testkit::settle();
            QCOMPARE(d->width(), 370);
            QCOMPARE(d->g->model()->rowCount(), 3);
            faults << testkit::titleFaults(d->g) << testkit::cellFaults(d->g) << testkit::figureFaults(d->g);
            if (const int right = testkit::emptyAtRight(d->g); right < 0)
                faults << QStringLiteral("the columns run %1 px past the list's right edge").arg(-right);
            testkit::key(d->g, Qt::Key_Escape);
        });
        testkit::key(w->g, Qt::Key_P, Qt::AltModifier);
        w->close();
    });
    TA02SZVKA_fm w(nullptr, AVERTAN_dm->qAVERTAN);
    w.exec();
    QVERIFY(shown);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

// A failure while the second pack is written: no pack, no number, not formed.
void TestSzvk::formingFailureLeavesNoPack()
{
    for (int i = 0; i < 201; ++i)
        document(nmr, employee(QStringLiteral("Ф%1").arg(i, 3, 10, QLatin1Char('0'))));
    db().executeScript(QStringLiteral("CREATE EXCEPTION E_TEST_PACK 'refused';\n"
                                      "SET TERM ^ ;\n"
                                      "CREATE TRIGGER T_TEST_PACK FOR A02SZVKD BEFORE INSERT AS BEGIN "
                                      "IF (NEW.PCH = 10001) THEN EXCEPTION E_TEST_PACK; END^\n"
                                      "SET TERM ; ^\n"));
    QVERIFY_THROWS_EXCEPTION(DbError, szvk::FormReport(db(), nmr, 10000));
    db().executeScript(QStringLiteral("DROP TRIGGER T_TEST_PACK;\nDROP EXCEPTION E_TEST_PACK;\n"));
    QCOMPARE(state(nmr), QStringLiteral("STS= PCH1=0 PCH2=0 packs=0 numbered=0"));
    QCOMPARE(count("select count(*) from A02SZVKA where NMR = :N and NMD is not null", {{"N", nmr}}), 0);
}

// The report window: every employee (without a document in grey), a document's
// summary and marks; forming through the window lists only the documents; an
// accepted report is not unformed; unforming lists every employee again.
void TestSzvk::reportWindowListsAndForms()
{
    const qint64 ivanov = employee(QStringLiteral("Иванов"));
    const qint64 petrov = employee(QStringLiteral("Петров"));
    const qint64 sidorov = employee(QStringLiteral("Сидоров"), QVariant());
    const qint64 nma = document(nmr, ivanov);
    const qint64 nmb = organisation(nma, QStringLiteral("Завод"), QStringLiteral("РАБ"));
    line(nmb, QDate(1990, 1, 1), QDate(1994, 12, 31), {{"P14", "РКС"}, {"P14A", 1.5}});
    line(nmb, QDate(1995, 1, 1), QDate(1998, 6, 15));
    Tzr_dlgAnswers answers;
    when<TA02SZVKA_fm>([&](TA02SZVKA_fm *w) {
        MemTable *l = w->mDoc;
        QVERIFY(l->locate(QStringLiteral("INS"), petrov));
        QVERIFY(l->value("NMA").isNull());
        QVERIFY(l->locate(QStringLiteral("INS"), ivanov));
        QCOMPARE(QStringLiteral("%1|%2|%3|%4 %5 %6|%7%8%9%10%11|%12")
                     .arg(l->value("SVE_G").toString(), l->value("DAT1").toDate().toString("dd.MM.yyyy"),
                          l->value("PER").toString(), l->value("Y").toString(), l->value("M").toString(),
                          l->value("D").toString(), l->value("TU_G").toString(), l->value("OU_G").toString(),
                          l->value("IS_G").toString(), l->value("DD_G").toString())
                     .arg(l->value("VL_G").toString(), l->value("STG_G").toString()),
                 QStringLiteral(" ИСХД|01.01.1990|=|8 5 15|*|8 лет 5 мес 15 дни"));
        QVERIFY(!w->miExp->isEnabled());
        // No document without a birth date.
        QVERIFY(l->locate(QStringLiteral("INS"), sidorov));
        w->aInsExecute();
        QCOMPARE(answers.Seen.last().Text3, QStringLiteral("Дата рождения"));
        QCOMPARE(count("select count(*) from A02SZVKA where INS = :I", {{"I", sidorov}}), 0);

        copiescheck::answerPackNumber();
        w->FormBatches();
        QVERIFY(w->Formed);
        QCOMPARE(state(nmr), QStringLiteral("STS=* PCH1=10000 PCH2=10000 packs=1 numbered=1"));
        QCOMPARE(l->recordCount(), 1);
        QCOMPARE(l->value("PCH").toInt(), 10000);
        QCOMPARE(l->value("NZL").toInt(), 2);
        QVERIFY(!w->aIns->isEnabled());
        QCOMPARE(w->miForm->text(), QStringLiteral("Расформировать"));
        w->aDelExecute();
        QCOMPARE(answers.Seen.last().Text3, QStringLiteral("Период закрыт"));
        QCOMPARE(count("select count(*) from A02SZVKA where NMA = :A", {{"A", nma}}), 1);

        db().execute("update AVERTAN set STR = '*' where NMR = :N", {{"N", nmr}});
        AVERTAN_dm->qAVERTAN->refresh();
        w->FormBatches();
        QCOMPARE(answers.Seen.last().Text3, QStringLiteral("Принято в ПФР"));
        QVERIFY(w->Formed);

        db().execute("update AVERTAN set STR = '' where NMR = :N", {{"N", nmr}});
        AVERTAN_dm->qAVERTAN->refresh();
        answers.Push(Tzr_dlg::mrYes);
        w->FormBatches();
        QVERIFY(!w->Formed);
        QCOMPARE(state(nmr), QStringLiteral("STS= PCH1=0 PCH2=0 packs=0 numbered=0"));
        QVERIFY(l->recordCount() >= 2);
        w->close();
    });
    TA02SZVKA_fm w(nullptr, AVERTAN_dm->qAVERTAN);
    w.exec();
}

// A row without a document, Return on it: the hint offers Ins only where Ins makes
// the document; for an employee without a birth date, whom Ins refuses, it says why.
void TestSzvk::rowWithoutDocumentHintsWhatInsDoes_data()
{
    QTest::addColumn<QVariant>("dr");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QString>("insSays");   // empty: Ins opens the new document
    QTest::newRow("birth date given") << QVariant(QDate(1960, 5, 1)) << QStringLiteral("Ins - создать") << QString();
    QTest::newRow("no birth date") << QVariant() << QStringLiteral("Документ не создать: нет даты рождения")
                                   << QStringLiteral("Дата рождения");
}

void TestSzvk::rowWithoutDocumentHintsWhatInsDoes()
{
    QFETCH(QVariant, dr);
    QFETCH(QString, hint);
    QFETCH(QString, insSays);
    const qint64 ins = employee(QStringLiteral("Бездокументов"), dr.isValid() ? dr : QVariant(QMetaType(QMetaType::QDate)));
    Tzr_dlgAnswers answers;
    when<TA02SZVKA_fm>([&](TA02SZVKA_fm *w) {
        QVERIFY(w->mDoc->locate(QStringLiteral("INS"), ins));
        w->g->setFocus();
        testkit::key(w->g, Qt::Key_Return);
        QCOMPARE(answers.Seen.size(), 1);
        QCOMPARE(answers.Seen.last().Text2, QStringLiteral("У работника нет документа"));
        QCOMPARE(answers.Seen.last().Text3, hint);
        if (insSays.isEmpty()) {
            when<TA02SZVKB_dok>([](TA02SZVKB_dok *d) { d->close(); });
            testkit::key(w->g, Qt::Key_Insert);
            QCOMPARE(answers.Seen.size(), 1);
        } else {
            testkit::key(w->g, Qt::Key_Insert);
            QCOMPARE(answers.Seen.size(), 2);
            QCOMPARE(answers.Seen.last().Text3, insSays);
        }
        w->close();
    });
    TA02SZVKA_fm w(nullptr, AVERTAN_dm->qAVERTAN);
    w.exec();
}

// The report list's first page with the longest name a card takes beside a document
// of two dated periods: the name whole, the dates whole, and the seniority columns of
// an employee without a document, empty, at their own widths.
void TestSzvk::reportListShowsNamesAndFigures()
{
    const qint64 ins = employee(QStringLiteral("Константинопольская"));
    db().execute("update PASPO set IM = :I, OT = :O where INS = :S",
                 {{"S", ins}, {"I", QStringLiteral("Александра")}, {"O", QStringLiteral("Вячеславовна")}});
    const qint64 nma = document(nmr, employee(QStringLiteral("Иванов")));
    db().execute("update A02SZVKA set P14 = 'РКС', P14A = 1.5 where NMA = :A", {{"A", nma}});
    const qint64 nmb = organisation(nma, QStringLiteral("Завод"));
    line(nmb, QDate(1970, 12, 28), QDate(2001, 12, 31));
    testkit::StandInMain first(QDate(2017, 4, 15), QSize(808, 600));   // the main window's first size
    SetMainWindow(&first);
    const auto back = qScopeGuard([] { SetMainWindow(nullptr); });
    QStringList faults;
    QStringList widths;   // of the seniority columns: given, then shown
    QString conditions;   // the employee's territorial conditions as the list shows them
    when<TA02SZVKA_fm>([&](TA02SZVKA_fm *w) {
        faults = testkit::cellFaults(w->g);
        if (w->mDoc->locate(QStringLiteral("NMA"), nma))
            conditions = w->mDoc->value(QStringLiteral("P14_G")).toString();
        const QList<DBGrid::Column> columns = w->g->visibleColumns();
        for (int i = 0; i < columns.size(); ++i)
            if (QStringList{"Y", "M", "D"}.contains(columns.at(i).field)) {
                const int shown = w->g->horizontalHeader()->sectionSize(i);
                // Narrowed only to its own figures and title, for a name shown whole
                // (cellFaults says where a column was narrowed for nothing).
                const bool kept = shown == int(std::ceil(columns.at(i).width * w->g->widthScale()))
                                  || (shown >= w->g->titleMinimum(columns.at(i)) && shown >= w->g->heldValues(columns.at(i)));
                widths << QStringLiteral("%1 %2").arg(columns.at(i).width).arg(kept ? QStringLiteral("kept")
                                                                                    : QString::number(shown));
            }
        w->close();
    });
    TA02SZVKA_fm w(nullptr, AVERTAN_dm->qAVERTAN);
    w.exec();
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    // Grown by the font as every given width is, or narrowed to their own need where
    // that shows the name whole.
    QCOMPARE(widths, (QStringList{"49 kept", "49 kept", "50 kept"}));
    // A coefficient is written as every figure on screen is: with the decimal comma.
    QCOMPARE(conditions, QStringLiteral(" РКС 1,50 "));
}

// Ins on an employee: the document window on the new document, an organisation
// through its window, a period through its card (a last day in 2002 refused with its
// message, then saved), a second period proposed from the day after; an additional
// line with no code refused ("Нет данных"). Everything is written; the list shows it.
// Each list shows its long names, organisations and periods on one line, whole where
// it has room; the organisation window greys its page steps while a card is open.
void TestSzvk::documentThroughTheWindows()
{
    const qint64 person = employee(QStringLiteral("Петровский"));
    QStringList cut;   // names, organisations and periods a list does not show whole
    testkit::StandInMain first(QDate(2017, 4, 15), QSize(808, 600));   // the main window's first size
    SetMainWindow(&first);
    const auto back = qScopeGuard([] { SetMainWindow(nullptr); });
    Tzr_dlgAnswers answers;
    const auto card = [&](const std::function<void(TA02SZVKC_bk *)> &fill) {
        when<TA02SZVKC_bk>([fill](TA02SZVKC_bk *bk) { fill(bk); });
    };
    when<TA02SZVKA_fm>([&](TA02SZVKA_fm *w) {
        QVERIFY(w->mDoc->locate(QStringLiteral("INS"), person));
        when<TA02SZVKB_dok>([&](TA02SZVKB_dok *dok) {
            QCOMPARE(A02SZVK_dm->qA02SZVKA->state(), DataSet::Insert);
            when<TA02SZVKC_dok>([&](TA02SZVKC_dok *org) {
                A02SZVK_dm->qA02SZVKB->setValue("ORG", QStringLiteral("ООО Ромашка-Сервис & сыновья"));
                A02SZVK_dm->qA02SZVKB->setValue("P15", QStringLiteral("РАБ"));
                card([&](TA02SZVKC_bk *bk) {
                    bk->DataSet->setValue("DAT2", QDate(2002, 1, 1));
                    bk->DataSet->setValue("DAT1", QDate(1995, 1, 1));
                    bk->aSave->trigger();
                    QVERIFY(bk->isVisible());
                    QCOMPARE(answers.Seen.last().Text2, QStringLiteral("\"период по\" > \"31.12.2001\""));
                    bk->DataSet->setValue("DAT2", QDate(1998, 6, 15));
                    bk->aSave->trigger();
                });
                org->aInsExecute();
                QCOMPARE(org->DataSet->recordCount(), 1);
                card([&](TA02SZVKC_bk *bk) {
                    QCOMPARE(bk->DataSet->value("DAT1").toDate(), QDate(1998, 6, 16));
                    // The window's page steps are greyed while the card is open.
                    for (QAction *a : {org->aLeft, org->aRigh})
                        if (a->isEnabled())
                            cut << QStringLiteral("\"%1\" lit while the period card is open").arg(a->text());
                    for (QToolButton *b : org->findChildren<QToolButton *>())
                        if (b->defaultAction() && (b->defaultAction() == org->aLeft || b->defaultAction() == org->aRigh)
                            && b->isEnabled())
                            cut << QStringLiteral("button \"%1\" lit while the period card is open").arg(b->toolTip());
                    bk->aCancel->trigger();
                });
                org->aInsExecute();
                card([&](TA02SZVKC_bk *bk) {
                    QVERIFY(bk->windowTitle().endsWith(QStringLiteral("[ДопСвед]")));
                    bk->DataSet->setValue("P14", QStringLiteral("РКС"));
                    bk->aSave->trigger();
                    QCOMPARE(answers.Seen.last().Text3, QStringLiteral("Нет данных"));
                    bk->DataSet->setValue("P13", QStringLiteral("ВЛ"));
                    bk->DataSet->setValue("P13V", QStringLiteral("m"));
                    bk->DataSet->setValue("P13A", 3);
                    bk->DataSet->setValue("P13B", 7);
                    bk->aSave->trigger();
                });
                org->DataSet->first();
                org->aDopExecute();
                QCOMPARE(org->DataSet->recordCount(), 2);
                testkit::settle();
                cut << testkit::lineFaults(org->g);
                org->close();
            });
            dok->aInsExecute();
            QCOMPARE(dok->mOrg->recordCount(), 1);
            QCOMPARE(dok->mOrg->value("PER").toString(), QStringLiteral("-"));
            QCOMPARE(dok->mOrg->value("VL_G").toString(), QStringLiteral("*"));
            testkit::settle();
            cut << testkit::lineFaults(dok->g);
            dok->close();
        });
        w->aInsExecute();
        QVERIFY(w->mDoc->locate(QStringLiteral("INS"), person));
        QCOMPARE(w->mDoc->value("STG_G").toString(), QStringLiteral("3 лет 5 мес 15 дни"));
        testkit::settle();
        for (const QString &f : testkit::lineFaults(w->g))
            cut << QStringLiteral("first page: ") + f;
        testkit::key(w->g, Qt::Key_Right);
        testkit::settle();
        for (const QString &f : testkit::lineFaults(w->g))
            cut << QStringLiteral("second page: ") + f;
        w->close();
    });
    TA02SZVKA_fm w(nullptr, AVERTAN_dm->qAVERTAN);
    w.exec();
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
    const QVariantMap p{{"I", person}};
    QCOMPARE(count("select count(*) from A02SZVKA where INS = :I and SVE = '3'", p), 1);
    QCOMPARE(scalar("select list(X, ',') from (select coalesce(cast(C.DAT1 as varchar(10)), '-') || ' ' || C.P13A "
                    "|| C.P13B || C.P13V as X from A02SZVKC C join A02SZVKB B on B.NMB = C.NMB "
                    "join A02SZVKA A on A.NMA = B.NMA where A.INS = :I order by C.NMC)", p).toString(),
             QStringLiteral("1995-01-01 00d,- 07m"));
}

// A formed report's list and status line show each employee as his document keeps
// him, as its card and file do, whatever the employee book says later; unformed and
// formed again with «Да» to the one question, all of them show the book's.
void TestSzvk::formedListShowsTheDocuments()
{
    const qint64 ins = employee(QStringLiteral("Пертов"));
    line(organisation(document(nmr, ins), QStringLiteral("Завод")), QDate(1990, 1, 1), QDate(1998, 6, 15));
    const QString nst = scalar("select NST from PASPO where INS = :I", {{"I", ins}}).toString();
    const auto form = [&](bool unformFirst) {
        locateRegister();
        when<TA02SZVKA_fm>([&](TA02SZVKA_fm *w) {
            if (unformFirst) {
                w->FormBatches();
                QVERIFY(!w->Formed);
            }
            copiescheck::answerPackNumber();
            w->FormBatches();
            QVERIFY(w->Formed);
            w->close();
        });
        TA02SZVKA_fm w(nullptr, AVERTAN_dm->qAVERTAN);
        w.exec();
    };
    const auto shown = [&] {
        QStringList out;
        locateRegister();
        when<TA02SZVKA_fm>([&](TA02SZVKA_fm *w) {
            QVERIFY(w->mDoc->locate(QStringLiteral("INS"), ins));
            w->g->selectRow(w->mDoc->recNo());
            out << QStringLiteral("list: ") + w->mDoc->value("NST").toString() + QLatin1Char(' ')
                       + w->mDoc->value("FM").toString();
            out << QStringLiteral("status: ") + w->lFIO_G->text().trimmed().section(QLatin1Char(' '), 0, 0);
            w->close();
        });
        TA02SZVKA_fm w(nullptr, AVERTAN_dm->qAVERTAN);
        w.exec();
        const QString folder = testkit::tempDir() + QStringLiteral("/szvk-kept");
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        for (const QString &p : copiescheck::personsInFiles(szvk::WriteFiles(folder, szvk::LoadExport(db(), nmr))))
            out << QStringLiteral("file: ") + p;
        return out;
    };
    const auto everywhere = [](const QString &nst, const QString &fm) {
        return QStringList{"list: " + nst + " " + fm, "status: " + fm, "file: " + nst + " " + fm.toUpper()};
    };
    form(false);
    db().execute("update PASPO set FM = 'Петров', NST = '112-233-449 99' where INS = :I", {{"I", ins}});
    {
        Tzr_dlgAnswers seen;
        QCOMPARE(shown().join(QLatin1Char('\n')), everywhere(nst, QStringLiteral("Пертов")).join(QLatin1Char('\n')));
        // Opening the formed report said once what differs: the surname and the SNILS.
        const QString fault = testkit::saidOnceNaming(seen.Seen, {QStringLiteral("Петров"), QStringLiteral("112-233-449 99")});
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    Tzr_dlgAnswers answers;
    answers.Push(Tzr_dlg::mrYes);   // "Расформировать пачки"
    answers.Push(Tzr_dlg::mrYes);   // the cards' values taken
    form(true);
    QVERIFY(testkit::comparisonAsked(answers.Seen) >= 0);
    // Formed again with the cards' values, the report has nothing more to say.
    const qsizetype saidBefore = testkit::differencesSaid(answers.Seen).size();
    QCOMPARE(shown().join(QLatin1Char('\n')), everywhere(QStringLiteral("112-233-449 99"), QStringLiteral("Петров")).join(QLatin1Char('\n')));
    QCOMPARE(testkit::differencesSaid(answers.Seen).size(), saidBefore);
}

void TestSzvk::formingComparesEveryCopyWithItsCard_data()
{
    copiescheck::addRows(QStringLiteral("СЗВ-К"));
}

// Every value the report copies from the organisation card and into its documents
// from the employee card, made old (or empty) in the report with the card mended:
// forming asks once, listing it; "Да" forms with the card's value in the report and
// what its files are written from, "Нет" keeps the report's (a SNILS the files refuse
// is then refused, saying the report keeps its copy).
void TestSzvk::formingComparesEveryCopyWithItsCard()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(QString, caption);
    QFETCH(bool, person);
    QFETCH(bool, take);
    const qint64 ins = employee(QStringLiteral("Иванов"));
    db().execute("update PASPO set NST = '112-233-445 95' where INS = :I", {{"I", ins}});
    const qint64 nma = document(nmr, ins);
    line(organisation(nma, QStringLiteral("Завод")), QDate(1990, 1, 1), QDate(1998, 6, 15));
    const auto [old, mended] = copiescheck::sample(column);
    const QVariantMap saved =
        copiescheck::makeOld(testkit::declaration(QStringLiteral("СЗВ-К")), nmr, table, column, person, ins);
    const auto restore = qScopeGuard([&] { copiescheck::restore(saved); });
    locateRegister();
    Tzr_dlgAnswers answers;
    answers.Push(take ? Tzr_dlg::mrYes : Tzr_dlg::mrNo);
    bool formed = false;
    when<TA02SZVKA_fm>([&](TA02SZVKA_fm *w) {
        copiescheck::answerPackNumber();
        w->FormBatches();
        formed = w->Formed;
        w->close();
    });
    TA02SZVKA_fm w(nullptr, AVERTAN_dm->qAVERTAN);
    w.exec();
    const QVariant value = person ? scalar(QStringLiteral("select %1 from %2 where NMA = :A").arg(column, table), {{"A", nma}})
                                  : scalar(QStringLiteral("select %1 from %2 where NMR = :N").arg(column, table), {{"N", nmr}});
    const QString stored = value.typeId() == QMetaType::QDate ? value.toDate().toString(Qt::ISODate) : value.toString();
    copiescheck::checkAsked(answers.Seen, caption, column, take, stored);
    // A kept copy the files refuse (a broken SNILS, no first name) is refused, saying so.
    const bool refusedKept = !take && (column == QLatin1String("NST") || column == QLatin1String("IM"));
    QCOMPARE(formed, !refusedKept);
    if (refusedKept) {
        const QString said = answers.Seen.last().Text3;
        QVERIFY2(said.contains(column == QLatin1String("NST") ? QStringLiteral("СНИЛС \"112-23\" неверен")
                                                               : QStringLiteral("не указано имя"))
                     && said.contains(requisites::KeptCopyWords()),
                 qPrintable(said));
        return;
    }
    // What the files are written from.
    const szvk::ExportData d = szvk::LoadExport(db(), nmr);
    QString carried = QStringLiteral("(not written)");
    if (column == QLatin1String("INN")) carried = d.inn;
    if (column == QLatin1String("KPP")) carried = d.kpp;
    if (column == QLatin1String("ORG")) carried = d.org;
    if (column == QLatin1String("RPFR")) carried = d.rpfr;
    for (const szvk::FilePack &p : d.packs)
        for (const szvk::FileDocument &f : p.documents) {
            if (column == QLatin1String("NST")) carried = f.nst;
            if (column == QLatin1String("FM")) carried = f.fm;
            if (column == QLatin1String("IM")) carried = f.im;
            if (column == QLatin1String("OT")) carried = f.ot;
            if (column == QLatin1String("DR")) carried = f.dr.toString(Qt::ISODate);
        }
    if (carried != QLatin1String("(not written)"))
        QCOMPARE(carried, take ? mended : old);
}

void TestSzvk::newDocumentKeptByKeys_data()
{
    QTest::addColumn<QList<int>>("keys");        // pressed in the document window, Ctrl marked by a negative key
    QTest::addColumn<QList<int>>("answers");     // to the window's questions
    QTest::addColumn<QStringList>("questions");  // the questions asked
    QTest::addColumn<int>("documents");          // the employee's documents afterwards
    QTest::newRow("Ctrl+Enter keeps it, Esc leaves the list")
        << QList<int>{-Qt::Key_Return, Qt::Key_Escape} << QList<int>{} << QStringList{} << 1;
    QTest::newRow("Esc asks, Да keeps it") << QList<int>{Qt::Key_Escape} << QList<int>{int(Tzr_dlg::mrYes)}
                                           << QStringList{"Сохранить новый документ?"} << 1;
    QTest::newRow("Esc asks, Нет throws it away") << QList<int>{Qt::Key_Escape} << QList<int>{int(Tzr_dlg::mrNo)}
                                                  << QStringList{"Сохранить новый документ?"} << 0;
}

// Ins on an employee opens the document window on a new document, its header first:
// Ctrl+Enter keeps the document and gives the list the keyboard; Esc does not throw it
// away without a word.
void TestSzvk::newDocumentKeptByKeys()
{
    QFETCH(QList<int>, keys);
    QFETCH(QList<int>, answers);
    QFETCH(QStringList, questions);
    QFETCH(int, documents);
    const qint64 person = employee(QStringLiteral("Новиков"));
    Tzr_dlgAnswers said;
    for (int a : answers)
        said.Push(a);
    when<TA02SZVKA_fm>([&](TA02SZVKA_fm *w) {
        QVERIFY(w->mDoc->locate(QStringLiteral("INS"), person));
        when<TA02SZVKB_dok>([&](TA02SZVKB_dok *dok) {
            testkit::settle();
            QCOMPARE(A02SZVK_dm->qA02SZVKA->state(), DataSet::Insert);
            for (int k : keys) {
                testkit::key(dok, Qt::Key(std::abs(k)), k < 0 ? Qt::ControlModifier : Qt::NoModifier);
                if (k < 0)
                    QVERIFY(QApplication::focusWidget() == dok->g);
            }
            if (dok->isVisible())
                testkit::key(dok, Qt::Key_Escape);   // from the list: the window closes
        });
        testkit::key(w, Qt::Key_Insert);
        w->close();
    });
    TA02SZVKA_fm w(nullptr, AVERTAN_dm->qAVERTAN);
    w.exec();
    QStringList asked;
    for (const Tzr_dlgSeen &q : said.Seen)
        asked << q.Text2;
    QCOMPARE(asked, questions);
    for (const Tzr_dlgSeen &q : said.Seen)
        QCOMPARE(q.FocusButton, quint8(0));
    QCOMPARE(count("select count(*) from A02SZVKA where INS = :I", {{"I", person}}), documents);
}

// Every code field of the document, organisation and period windows is filled by
// keys: Ins in the field runs its picker, not the window's "Создать", which acts from
// the list; Tab and Shift+Tab reach each code field of the period card.
void TestSzvk::codeFieldsByKeys()
{
    const qint64 nma = document(nmr, employee(QStringLiteral("Иванов")));
    const auto choose = [](const QString &code) {
        when<TV_P00_fm>([code](TV_P00_fm *fm) {
            QVERIFY2(fm->DataSet->locate(QStringLiteral("P00"), code), qPrintable(code));
            fm->Choose();
        });
    };
    int periods = -1;
    when<TA02SZVKB_dok>([&](TA02SZVKB_dok *dok) {
        choose(QStringLiteral("РКС"));
        dok->eP14->setFocus();
        testkit::key(dok, Qt::Key_Insert);
        QCOMPARE(A02SZVK_dm->qA02SZVKA->value("P14").toString(), QStringLiteral("РКС"));
        when<TA02SZVKC_dok>([&](TA02SZVKC_dok *org) {
            choose(QStringLiteral("РАБОТА"));
            org->eP15->setFocus();
            testkit::key(org, Qt::Key_Insert);
            QCOMPARE(A02SZVK_dm->qA02SZVKB->value("P15").toString(), QStringLiteral("РАБОТА"));
            when<TA02SZVKC_bk>([&](TA02SZVKC_bk *bk) {
                bk->dDAT1->setFocus();
                for (TZREditEh *e : {bk->eP14, bk->eP11, bk->eP12, bk->eP10, bk->eP13})
                    QVERIFY2(testkit::tabReaches(bk, e), qPrintable(e->objectName()));
                for (TZREditEh *e : {bk->eP10, bk->eP12, bk->eP11, bk->eP14})
                    QVERIFY2(testkit::tabReaches(bk, e, Qt::Key_Backtab), qPrintable(e->objectName()));
                choose(QStringLiteral("МКС"));
                testkit::key(bk, Qt::Key_Insert);
                QVERIFY(testkit::tabReaches(bk, bk->eP10));
                choose(QStringLiteral("ДЕТИ"));
                testkit::clickEditButton(bk->eP10);
                QCOMPARE(bk->DataSet->value("P14").toString(), QStringLiteral("МКС"));
                QCOMPARE(bk->DataSet->value("P10").toString(), QStringLiteral("ДЕТИ"));
                bk->DataSet->setValue("DAT1", QDate(1995, 1, 1));
                bk->DataSet->setValue("DAT2", QDate(1998, 6, 15));
                bk->aSave->trigger();
            });
            org->g->setFocus();
            testkit::key(org, Qt::Key_Insert);
            periods = org->DataSet->recordCount();
            org->close();
        });
        dok->g->setFocus();
        testkit::key(dok, Qt::Key_Insert);
        dok->close();
    });
    openDocumentWindow(nma);
    QCOMPARE(periods, 1);
    const QVariantMap p{{"A", nma}};
    QCOMPARE(scalar("select P14 from A02SZVKA where NMA = :A", p).toString(), QStringLiteral("РКС"));
    QCOMPARE(scalar("select list(P15) from A02SZVKB where NMA = :A", p).toString(), QStringLiteral("РАБОТА"));
    QCOMPARE(scalar("select list(C.P14 || ' ' || C.P10) from A02SZVKC C join A02SZVKB B on B.NMB = C.NMB "
                    "where B.NMA = :A", p).toString(),
             QStringLiteral("МКС ДЕТИ"));
}

// Marking every organisation and deleting: one the database refuses keeps all of them
// and says "Запрет"; without the refusal all three go.
void TestSzvk::multiDeleteIsOneTransaction()
{
    const qint64 nma = document(nmr, employee(QStringLiteral("Иванов")));
    organisation(nma, QStringLiteral("Завод"));
    organisation(nma, QStringLiteral("Неудаляемая"));
    organisation(nma, QStringLiteral("Фабрика"));
    db().executeScript(QStringLiteral("CREATE EXCEPTION E_TEST_KEEP 'kept';\n"
                                      "SET TERM ^ ;\n"
                                      "CREATE TRIGGER T_TEST_KEEP FOR A02SZVKB BEFORE DELETE AS BEGIN "
                                      "IF (OLD.ORG = 'Неудаляемая') THEN EXCEPTION E_TEST_KEEP; END^\n"
                                      "SET TERM ; ^\n"));
    const QVariantMap p{{"A", nma}};
    Tzr_dlgAnswers answers;
    when<TA02SZVKB_dok>([&](TA02SZVKB_dok *w) {
        QCOMPARE(w->mOrg->recordCount(), 3);
        w->g->selectAll();
        answers.Push(Tzr_dlg::mrYes);
        w->aDelExecute();
        QCOMPARE(answers.Seen.size(), 2);
        QCOMPARE(answers.Seen[0].Text2, QStringLiteral("Удалить \"выделенные\""));
        QCOMPARE(seen(answers.Seen[1]), QStringLiteral("Запрет\nИз 3 выделенных удалено 0, не удалено 3."));
        QCOMPARE(count("select count(*) from A02SZVKB where NMA = :A", p), 3);
        QCOMPARE(w->mOrg->recordCount(), 3);

        db().executeScript(QStringLiteral("DROP TRIGGER T_TEST_KEEP;\nDROP EXCEPTION E_TEST_KEEP;\n"));
        w->g->selectAll();
        answers.Push(Tzr_dlg::mrYes);
        w->aDelExecute();
        QCOMPARE(count("select count(*) from A02SZVKB where NMA = :A", p), 0);
        QCOMPARE(w->mOrg->recordCount(), 0);
        w->close();
    });
    openDocumentWindow(nma);
}

void TestSzvk::openDocumentWindow(qint64 nma)
{
    DataSet *a = A02SZVK_dm->qA02SZVKA;
    a->close();
    a->setParam(QStringLiteral("NMR_"), nmr);
    a->setParam(QStringLiteral("NMD_"), QVariant());
    a->open();
    QVERIFY(a->locate(QStringLiteral("NMA"), nma));
    {
        TA02SZVKB_dok w(nullptr, nma);
        w.exec();
    }
    a->close();
}

// A formed report: the document and organisation windows lock new and delete (and
// the additional line), and their key hints are greyed with them; what still acts
// stays lit.
void TestSzvk::formedGreysTheHintsOfLockedActions()
{
    const qint64 nma = document(nmr, employee(QStringLiteral("Иванов")));
    organisation(nma, QStringLiteral("Завод"));
    db().execute("update AVERTAN set STS = '*' where NMR = :N", {{"N", nmr}});
    locateRegister();
    QStringList docHints, orgHints;
    when<TA02SZVKB_dok>([&](TA02SZVKB_dok *w) {
        w->g->setFocus();
        testkit::settle();
        QVERIFY(!w->aIns->isEnabled());
        docHints = testkit::keyHintStates(w);
        when<TA02SZVKC_dok>([&](TA02SZVKC_dok *org) {
            org->g->setFocus();
            testkit::settle();
            QVERIFY(!org->aDop->isEnabled());
            orgHints = testkit::keyHintStates(org);
            org->close();
        });
        w->aOpeExecute();
        w->close();
    });
    openDocumentWindow(nma);
    QCOMPARE(docHints, (QStringList{"  Ent", "  Ins (off)", " Bs", " Del (off)", "  ~", "b-шапка"}));
    QCOMPARE(orgHints, (QStringList{"  Ins (off)", " Bs", " Del (off)", "  ~", "v-ДопСвед (off)", "  ~", "b-шапка"}));
}

// In the document window's header Enter moves from field to field; in the list it
// opens the organisation.
void TestSzvk::enterInTheHeaderMovesOn()
{
    const qint64 nma = document(nmr, employee(QStringLiteral("Иванов")));
    organisation(nma, QStringLiteral("Завод"));
    locateRegister();
    QStringList path;
    bool opened = false;
    when<TA02SZVKB_dok>([&](TA02SZVKB_dok *w) {
        const auto focused = [] { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); };
        testkit::key(w, Qt::Key_B, Qt::AltModifier);
        path << focused();
        testkit::key(w, Qt::Key_Return);
        path << focused();
        testkit::key(w, Qt::Key_Return);
        path << focused();
        when<TA02SZVKC_dok>([&](TA02SZVKC_dok *org) {
            opened = true;
            org->close();
        });
        w->g->setFocus();
        testkit::key(w, Qt::Key_Return);
        w->close();
    });
    openDocumentWindow(nma);
    QCOMPARE(path, (QStringList{"cSVE", "eP14", "eP14A"}));
    QVERIFY(opened);
}

// The document and organisation windows opened on a stored row start with the
// keyboard in the list, their commands, tool buttons and key hints lit: Ins makes a
// row. With the keyboard in the header (Alt+B) they are all off, and Esc gives the
// list the keyboard and lights them again. A new organisation starts in its header,
// its list's commands off.
void TestSzvk::listKeysActFromTheListOnly()
{
    const qint64 nma = document(nmr, employee(QStringLiteral("Иванов")));
    line(organisation(nma, QStringLiteral("Завод")), QDate(1990, 1, 1), QDate(1995, 1, 1));
    locateRegister();
    // Where the keyboard is, and whether the list's commands act (each command, its
    // tool button and its key hint), as one line.
    QStringList tied;   // testkit::gridFocusFaults at each step
    const auto state = [&tied](QWidget *w, QAction *ins, QAction *del) {
        tied << testkit::gridFocusFaults(w);
        QWidget *f = QApplication::focusWidget();
        QStringList on;
        for (QAction *a : {ins, del})
            on << (a->isEnabled() ? QStringLiteral("on") : QStringLiteral("off"));
        for (const char *name : {"tbIns", "tbDel"}) {
            auto *b = w->findChild<QToolButton *>(QLatin1String(name));
            on << QLatin1String(name) + QLatin1String(b && b->isEnabled() ? "" : " (off)");
        }
        const QStringList hints = testkit::keyHintStates(w);
        on << hints.filter(QStringLiteral("Ins")) << hints.filter(QStringLiteral("Del"));
        return (f ? f->objectName() : QStringLiteral("none")) + QLatin1String(": ") + on.join(QLatin1Char(','));
    };
    QStringList doc, org, newOrg;
    when<TA02SZVKB_dok>([&](TA02SZVKB_dok *w) {
        testkit::settle();
        doc << state(w, w->aIns, w->aDel);
        // Ins as the window opens: a new organisation, its header first.
        when<TA02SZVKC_dok>([&](TA02SZVKC_dok *o) {
            testkit::settle();
            newOrg << state(o, o->aIns, o->aDel);
            o->close();
        });
        testkit::key(w, Qt::Key_Insert);
        testkit::key(w, Qt::Key_B, Qt::AltModifier);
        doc << state(w, w->aIns, w->aDel);
        testkit::key(w, Qt::Key_Escape);
        doc << state(w, w->aIns, w->aDel);
        when<TA02SZVKC_dok>([&](TA02SZVKC_dok *o) {
            testkit::settle();
            org << state(o, o->aIns, o->aDel);
            testkit::key(o, Qt::Key_B, Qt::AltModifier);
            org << state(o, o->aIns, o->aDel);
            o->close();
        });
        testkit::key(w, Qt::Key_Return);
        w->close();
    });
    openDocumentWindow(nma);
    QCOMPARE(testkit::failedSteps(), 0);
    const QString on = QStringLiteral("on,on,tbIns,tbDel,  Ins, Del");
    const QString off = QStringLiteral("off,off,tbIns (off),tbDel (off),  Ins (off), Del (off)");
    QCOMPARE(doc, (QStringList{QStringLiteral("g: ") + on, QStringLiteral("cSVE: ") + off, QStringLiteral("g: ") + on}));
    QCOMPARE(org, (QStringList{QStringLiteral("g: ") + on, QStringLiteral("eP15: ") + off}));
    QCOMPARE(newOrg, (QStringList{QStringLiteral("eP15: ") + off}));
    QVERIFY2(tied.isEmpty(), qPrintable(tied.join(QLatin1Char('\n'))));
}

// The dialog writes one file per pack named by the report's year, and asks before
// replacing them on a second export; a SNILS the Fund would refuse writes nothing;
// an unformed report has nothing to write.
void TestSzvk::exportThroughDialog_data()
{
    QTest::addColumn<QString>("nst");
    QTest::addColumn<QString>("godp");
    QTest::addColumn<bool>("form");
    QTest::addColumn<QString>("text2");
    QTest::addColumn<int>("files");
    QTest::newRow("written") << "112-233-445 95" << "2012" << true << "Файлы созданы" << 2;
    QTest::newRow("SNILS refused") << "11223344595" << "2012" << true << "= Запрет =" << 0;
    QTest::newRow("year refused") << "112-233-445 95" << "12" << true << "= Запрет =" << 0;
    QTest::newRow("a year before the periods end") << "112-233-445 95" << "2001" << true << "= Запрет =" << 0;
    QTest::newRow("no packs") << "112-233-445 95" << "2012" << false << "= Запрет =" << 0;
}

void TestSzvk::exportThroughDialog()
{
    QFETCH(QString, nst);
    QFETCH(QString, godp);
    QFETCH(bool, form);
    QFETCH(QString, text2);
    QFETCH(int, files);
    db().execute("update AVERTAN set GODP = :G where NMR = :N", {{"G", godp}, {"N", nmr}});
    const qint64 ivanov = employee(QStringLiteral("Иванов"));
    document(nmr, ivanov);
    document(nmr, employee(QStringLiteral("Петров")), QStringLiteral("2"));
    db().execute("update A02SZVKA set NST = :S where INS = :I", {{"S", nst}, {"I", ivanov}});
    if (form)
        szvk::FormReport(db(), nmr, 1);
    locateRegister();
    const QString folder = testkit::tempDir() + QStringLiteral("/e-otch-szvk-") + QTest::currentDataTag();
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    Tzr_dlgAnswers answers;
    exportkit::exportInto<TA02SZVK_exp>(folder);
    QVERIFY(!answers.Seen.isEmpty());
    QCOMPARE(answers.Seen.last().Text2, text2);
    if (!form)
        QCOMPARE(answers.Seen.last().Text3, QStringLiteral("Нет данных"));
    const QStringList names = QDir(folder).entryList(QDir::Files, QDir::Name);
    QCOMPARE(names.size(), files);
    if (files == 0)
        return;
    QCOMPARE(names, QStringList({"PFR-700-Y-2012-ORG-087-105-012345-DCK-00001-DPT-000000-DCK-00000.xml",
                                 "PFR-700-Y-2012-ORG-087-105-012345-DCK-00002-DPT-000000-DCK-00000.xml"}));
    exportkit::checkReplaceAsked<TA02SZVK_exp>(folder, names[1]);
}

void TestSzvk::formingRefusesWhatTheFilesWould_data()
{
    QTest::addColumn<QString>("change");   // on the report (:N) with Иванов's document
    QTest::addColumn<QString>("reason");
    // A copy of the organisation card's value: refused before the pack number is asked.
    QTest::addColumn<bool>("copied");
    // A person's value: the refusal names the employee card's field.
    QTest::addColumn<QString>("employeeField");
    QTest::newRow("year 2001") << "update AVERTAN set GODP = '2001' where NMR = :N"
                               << "Год \"2001\" неверен (нужно 2002 или позже)" << false << "";
    QTest::newRow("SNILS") << "update A02SZVKA set NST = '11223344595' where NMR = :N" << "СНИЛС" << false << "СНИЛС";
    QTest::newRow("no name") << "update A02SZVKA set FM = '' where NMR = :N" << "фамили" << false << "ФИО: фамилия";
    QTest::newRow("registration number") << "update A02SZVK set RPFR = '' where NMR = :N" << "Регистрационный номер"
                                         << true << "";
    QTest::newRow("coefficient") << "update A02SZVKA set P14 = 'РКС', P14A = 2.01 where NMR = :N"
                                 << "коэффициент 2,01 территориальных условий РКС вне 0,00–2,00" << false << "";
}

// "Сформировать" of the report window refuses what the files would refuse, in the
// writer's own words (the report as just formed read by the writer), and leaves the
// report unformed: no pack, no number.
void TestSzvk::formingRefusesWhatTheFilesWould()
{
    QFETCH(QString, change);
    QFETCH(QString, reason);
    QFETCH(bool, copied);
    QFETCH(QString, employeeField);
    document(nmr, employee(QStringLiteral("Иванов")));
    db().execute(change, {{"N", nmr}});
    // The employee card says what the document keeps: nothing differs to be taken.
    db().execute("update PASPO P set NST = (select first 1 A.NST from A02SZVKA A where A.INS = P.INS and A.NMR = :N), "
                 "FM = (select first 1 A.FM from A02SZVKA A where A.INS = P.INS and A.NMR = :N) "
                 "where exists (select 1 from A02SZVKA A where A.INS = P.INS and A.NMR = :N)", {{"N", nmr}});
    // The writer's words for the same report, formed.
    szvk::FormReport(db(), nmr, 10000);
    const QString words = szvk::Problems(szvk::LoadExport(db(), nmr)).Text();
    szvk::UnformReport(db(), nmr);
    QVERIFY2(words.contains(reason, Qt::CaseInsensitive), qPrintable(words));
    locateRegister();
    Tzr_dlgAnswers answers;
    when<TA02SZVKA_fm>([&](TA02SZVKA_fm *w) {
        if (!copied)
            copiescheck::answerPackNumber();
        w->FormBatches();
        QVERIFY(!w->Formed);
        w->close();
    });
    TA02SZVKA_fm w(nullptr, AVERTAN_dm->qAVERTAN);
    w.exec();
    QVERIFY(!answers.Seen.isEmpty());
    QCOMPARE(answers.Seen.last().Text1, QStringLiteral("Отчет не сформирован: данные не пройдут проверку ПФР"));
    // A copy of the organisation card's value (the Fund number) is refused before the
    // pack number is asked, naming the card as the place to mend it.
    const QString said = answers.Seen.last().Text3;
    if (copied)
        QVERIFY2(said.startsWith(words) && said.contains(QStringLiteral("Справочники → Организация")), qPrintable(said));
    else if (!employeeField.isEmpty())
        QCOMPARE(said, words + QStringLiteral(" (исправьте: %1Справочники → Работники, поле «%2», затем "
                                                         "сформируйте отчет заново)")
                                              .arg(requisites::CloseWindowWords(), employeeField));
    else
        QCOMPARE(said, words);
    QCOMPARE(state(nmr), QStringLiteral("STS= PCH1=0 PCH2=0 packs=0 numbered=0"));
}

// Codes missing in the database (null) are no features: a period whose codes are all
// null writes its number and dates only; an additional line of nulls writes an empty
// ОсобенностиУчета.
void TestSzvk::nullCountsAsEmpty()
{
    const qint64 nma = document(nmr, employee(QStringLiteral("Иванов")));
    const qint64 nmb = organisation(nma, QStringLiteral("Завод"));
    const QVariantMap nulls{{"DLG", QVariant()},  {"P14", QVariant()},  {"P14A", QVariant()}, {"P11", QVariant()},
                            {"P11A", QVariant()}, {"P12", QVariant()},  {"P12A", QVariant()}, {"P10", QVariant()},
                            {"P13", QVariant()},  {"P13A", QVariant()}, {"P13D", QVariant()}, {"P13E", QVariant()}};
    const qint64 period = line(nmb, QDate(1990, 1, 1), QDate(1991, 1, 1), nulls);
    line(nmb, QVariant(), QVariant(), nulls, period);
    db().execute("update A02SZVKA set P14 = null, P14A = null where NMA = :A", {{"A", nma}});
    szvk::FormReport(db(), nmr, 1);
    const szvk::ExportData d = szvk::LoadExport(db(), nmr);
    QVERIFY(szvk::Problems(d).isEmpty());
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    szvk::WritePackFile(out, d, d.packs.first());
    const QString xml = QStringDecoder("windows-1251")(out.data());
    QCOMPARE(xml.count(QStringLiteral("<ОсобенностиУчета>")), 1);
    QVERIFY(xml.contains(QStringLiteral("<ДополнительныеСтроки>")));
    QVERIFY(!xml.contains(QStringLiteral("ТерриториальныеУсловияНа31.12.2001")));
    QVERIFY(!xml.contains(QStringLiteral("ВыслугаЛет")));
}

void TestSzvk::coefficientToTheFundsBound_data()
{
    QTest::addColumn<QString>("where");   // "document": on 31.12.2001; "period": a period's line
    QTest::addColumn<double>("coefficient");
    QTest::addColumn<QString>("refusal");   // none when empty
    QTest::newRow("document 2.00") << "document" << 2.0 << "";
    QTest::newRow("document 2.01") << "document" << 2.01 << "коэффициент 2,01 территориальных условий РКС вне 0,00–2,00";
    QTest::newRow("period 2.00") << "period" << 2.0 << "";
    QTest::newRow("period 2.01") << "period" << 2.01 << "коэффициент 2,01 территориальных условий РКС вне 0,00–2,00";
}

// A territorial coefficient up to the Fund's 2.00 is written; above it the export
// refuses, naming the person.
void TestSzvk::coefficientToTheFundsBound()
{
    QFETCH(QString, where);
    QFETCH(double, coefficient);
    QFETCH(QString, refusal);
    const qint64 nma = document(nmr, employee(QStringLiteral("Иванов")));
    const qint64 nmb = organisation(nma, QStringLiteral("Завод"));
    if (where == QLatin1String("period"))
        line(nmb, QDate(1990, 1, 1), QDate(1991, 1, 1), {{"P14", "РКС"}, {"P14A", coefficient}});
    else
        db().execute("update A02SZVKA set P14 = 'РКС', P14A = :K where NMA = :A", {{"A", nma}, {"K", coefficient}});
    szvk::FormReport(db(), nmr, 1);
    const szvk::ExportData d = szvk::LoadExport(db(), nmr);
    const QString text = szvk::Problems(d).Text();
    if (!refusal.isEmpty()) {
        QVERIFY2(text.contains(refusal) && text.contains(QStringLiteral("Иванов")), qPrintable(text));
        return;
    }
    QVERIFY2(text.isEmpty(), qPrintable(text));
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    szvk::WritePackFile(out, d, d.packs.first());
    const QString xml = QStringDecoder("windows-1251")(out.data());
    QVERIFY2(xml.contains(QStringLiteral("<ОснованиеТУ>РКС</ОснованиеТУ>")) && xml.contains(QStringLiteral("<Коэффициент>2.00</Коэффициент>")),
             qPrintable(xml));
}

// The texts of the lists and of the print chain: a period and its additional lines,
// counted seniority of 0 0 0 (empty in the list, the child-care code in print), long
// service in hours, an unknown document type.
void TestSzvk::dataModuleTexts()
{
    const qint64 nma = document(nmr, employee(QStringLiteral("Иванов")));
    const qint64 nmb = organisation(nma, QStringLiteral("Завод"));
    const qint64 period = line(nmb, QDate(1990, 1, 1), QDate(1994, 12, 31), {{"P10", "ДЕТИ"}, {"P14", "РКС"}, {"P14A", 1.5}});
    line(nmb, QVariant(), QVariant(), {{"P13", "ВЛ"}, {"P13V", "m"}, {"P13B", 7}, {"P13C", 30}}, period);
    line(nmb, QVariant(), QVariant(), {{"P13", "ВЛ"}, {"P13V", "m"}, {"P13C", 45}}, period);
    TA02SZVK_dm *d = A02SZVK_dm;
    DataSet *c = d->qA02SZVKC;
    c->close();
    c->setParam(QStringLiteral("NMB_"), nmb);
    c->open();
    QStringList rows;
    for (c->first(); !c->eof(); c->next())
        rows << c->value("PER_G").toString() + QLatin1Char('|') + c->value("P14_G").toString() + QLatin1Char('|')
                    + c->value("P12_G").toString() + QLatin1Char('|') + c->value("P13_G").toString();
    c->close();
    QCOMPARE(rows, QStringList({"01.01.1990 - 31.12.1994|РКС 1,50 ||", "---|  ||7 час 30 мин", "---|  || 45 мин"}));

    szvk::FormReport(db(), nmr, 10000);
    d->OpenPrint(nmr);
    QCOMPARE(d->qP_A02SZVKD->value("SVE3").toString(), QStringLiteral("X"));
    QCOMPARE(d->qP_A02SZVKA->value("P14_G").toString(), QStringLiteral("  "));
    QCOMPARE(d->qP_A02SZVKA->value("DRM_G").toString(), QStringLiteral("мая"));
    QCOMPARE(d->qP_A02SZVKC->value("P14_G").toString(), QStringLiteral("РКС 1,50 "));
    QCOMPARE(d->qP_A02SZVKC->value("P12_G").toString(), QStringLiteral("ДЕТИ"));
    QCOMPARE(d->qP_A02SZVKCA->recordCount(), 2);
    QCOMPARE(d->qP_A02SZVKCA->value("P13_G").toString(), QStringLiteral("7 час 30 мин"));
    QCOMPARE(d->qP_A02SZVKCA2->recordCount(), 1);
    d->ClosePrint();

    db().execute("update A02SZVKA set SVE = '5' where NMA = :A", {{"A", nma}});
    DataSet *a = d->qA02SZVKA;
    a->close();
    a->setParam(QStringLiteral("NMR_"), nmr);
    a->setParam(QStringLiteral("NMD_"), QVariant());
    a->open();
    QCOMPARE(a->value("SVE_G").toString(), QString());
    QCOMPARE(a->value("FIO_G").toString(), QStringLiteral("Иванов П.И."));
    QCOMPARE(a->value("PCH").toInt(), 10000);
    a->close();
}

// A formed report with packs of 3 and 1 documents prints, for each pack, its two
// inventory pages and one form per document.
void TestSzvk::formedWithFeatures()
{
    for (const char *name : {"А", "Б", "В"}) {
        const qint64 nma = document(nmr, employee(QString::fromUtf8(name)));
        line(organisation(nma, QStringLiteral("Завод")), QDate(1990, 1, 1), QDate(1994, 12, 31));
    }
    const qint64 nma = document(nmr, employee(QStringLiteral("Г")));
    const qint64 mine = organisation(nma, QStringLiteral("Шахта"), QStringLiteral("РАБ"));
    const qint64 period = line(mine, QDate(1990, 1, 1), QDate(1994, 12, 31),
                               {{"P11", "27-1"}, {"P12A", 2}, {"P12B", 6}, {"DLG", "Горняк"}});
    line(mine, QVariant(), QVariant(), {{"P13", "ВЛ"}, {"P13V", "m"}, {"P13B", 7}}, period);
    line(mine, QDate(1995, 1, 1), QDate(1995, 12, 31), {{"P11", "27-1"}});
    szvk::FormReport(db(), nmr, 10000);
    locateRegister();
}

void TestSzvk::printPreparesEveryPack()
{
    for (const QString &name : TA02SZVK_pp::TemplateNames()) {
        const QString tpl = Tzr_pp::TemplatePath(name);
        QDir().mkpath(QFileInfo(tpl).path());
        QFile::remove(tpl);
        QVERIFY(QFile::copy(QStringLiteral(VERTAN_SOURCE_DIR "/reports/") + name + QStringLiteral(".xml"), tpl));
    }
    formedWithFeatures();
    QCOMPARE(packs(nmr), QStringList({"10000 3 - 3", "10001 3 * 1"}));
    QVERIFY(TA02SZVK_pp::TemplatesPresent(nullptr));
    Tzr_dlgAnswers answers;
    TA02SZVK_pp pp(nullptr, nmr);
    QVERIFY2(answers.Seen.isEmpty(), qPrintable(answers.Seen.isEmpty() ? QString() : seen(answers.Seen.first())));
    QVERIFY2(pp.frxReport.errors().isEmpty(), qPrintable(pp.frxReport.errors().join('\n')));
    QCOMPARE(pp.PageCount(), 2 + 3 + 2 + 1);
    // Each pack's second page is its inventory's back page, not an empty sheet: the
    // pack's count, the date it was made and the signature, with no list and no form.
    const auto texts = [&pp](int page) {
        QStringList t;
        for (const report::PageItem &it : pp.frxReport.pages().at(page).items)
            if (!it.text.trimmed().isEmpty())
                t << it.text;
        return t;
    };
    struct { int front, back; const char *count; } inventories[] = {{0, 1, "Пачка 10000: документов СЗВ-К 3"},
                                                                  {5, 6, "Пачка 10001: документов СЗВ-К 1"}};
    for (const auto &inv : inventories) {
        QVERIFY2(texts(inv.front).contains(QStringLiteral("Форма АДВ-6-1")), qPrintable(texts(inv.front).join('|')));
        const QStringList back = texts(inv.back);
        QCOMPARE(back.first(), QString::fromUtf8(inv.count));
        for (const char *t : {"Дата составления", "(подпись)", "(расшифровка подписи)", "М.П."})
            QVERIFY2(back.contains(QString::fromUtf8(t)), qPrintable(back.join('|')));
        QVERIFY2(!back.contains(QStringLiteral("СНИЛС")) && !back.contains(QStringLiteral("Форма СЗВ-К")), qPrintable(back.join('|')));
    }
    for (int page : {2, 3, 4, 7})
        QVERIFY2(texts(page).contains(QStringLiteral("Форма СЗВ-К")), qPrintable(texts(page).join('|')));
    // The last document's totals: one special-conditions code, 2 years 6 months of
    // counted seniority added to the other period's year, and an empty row.
    QCOMPARE(A02SZVK_dm->mP_OU->recordCount(), 2);
    A02SZVK_dm->mP_OU->first();
    QCOMPARE(QStringLiteral("%1 %2 %3 %4").arg(A02SZVK_dm->mP_OU->value("P11").toString(),
                                               A02SZVK_dm->mP_OU->value("Y").toString(),
                                               A02SZVK_dm->mP_OU->value("M").toString(),
                                               A02SZVK_dm->mP_OU->value("D").toString()),
             QStringLiteral("27-1 3 6 0"));
    QCOMPARE(A02SZVK_dm->mP_TU->recordCount(), 2);
    // The form prints those totals as values under their kinds, the empty row with a
    // dash; every text within its box (the title whole).
    QStringList last;
    for (const report::PageItem &it : pp.frxReport.pages().last().items)
        if (!it.text.isEmpty())
            last << it.text;
    const int ou = last.indexOf(QStringLiteral("Особые условия труда"));
    QCOMPARE(last.mid(ou, 10), (QStringList{"Особые условия труда", "27-1", "3", "6", "0",
                                            "Особые условия труда", "-", "0", "0", "0"}));
    QVERIFY(last.contains(QStringLiteral("Общий трудовой стаж")));
    const QStringList over = testkit::overflowingTexts(pp.frxReport.pages());
    QVERIFY2(over.isEmpty(), qPrintable(over.join('\n')));
}

// A print whose template is missing says so and shows no empty preview.
void TestSzvk::printTemplateMissingSaysSo()
{
    QFile::remove(Tzr_pp::TemplatePath(QStringLiteral("p_a02szvk")));
    Tzr_dlgAnswers answers;
    QVERIFY(!TA02SZVK_pp::TemplatesPresent(nullptr));
    QCOMPARE(answers.Seen.size(), 1);
    QCOMPARE(answers.Seen.first().Text2, QStringLiteral("Файл отчета не найден."));
    QCOMPARE(answers.Seen.first().Text3, QStringLiteral("p_a02szvk"));
}

// "ВЕРТАН": "Создать" with "СЗВ-К" writes the register row with the work date's year
// and the report row from the organisation; the card then has the keyboard in its
// date, whose text typing replaces; "Выбрать" opens the SZV-K report window.
void TestSzvk::registerCreatesAndOpensSzvk()
{
    db().execute("delete from AVERTAN");
    db().execute("update S_OFF set RPFR = '087-105-012346', ORG = 'ООО Вертан'");
    dm->qS_OFF.close();
    Tzr_dlgAnswers answers;
    TAVERTAN_mf mf;
    mf.OpenRegister();
    when<TOper_fm>([](TOper_fm *w) {
        QVERIFY(w->qOper->locate(QStringLiteral("T"), QStringLiteral("szv-k")));
        w->Choose();
    });
    QString year;
    testkit::whenModal([](QWidget *w) { return qobject_cast<TA02SZVK_bk *>(w) && !AVERTAN_dm->qAVERTAN->isEditing(); },
                       [&year](QWidget *w) {
                           auto *bk = static_cast<TA02SZVK_bk *>(w);
                           QCOMPARE(bk->focusWidget(), static_cast<QWidget *>(bk->dDAT));
                           year = bk->dDAT->text().right(4);
                           testkit::type(bk, QStringLiteral("1501") + year);
                           testkit::key(bk, Qt::Key_Tab);
                           bk->aSave->trigger();
                       });
    mf.aInsExecute();
    QVERIFY2(answers.Seen.isEmpty(), qPrintable(answers.Seen.isEmpty() ? QString() : seen(answers.Seen.first())));
    QCOMPARE(scalar("select DAT from AVERTAN").toDate(), QDate(year.toInt(), 1, 15));
    QCOMPARE(count("select count(*) from AVERTAN where FRM = 'szv-k' and NMP is null "
                   "and GODP = cast(extract(year from DAT) as varchar(4))"), 1);
    nmr = scalar("select NMR from AVERTAN").toLongLong();
    QCOMPARE(scalar("select RPFR from A02SZVK where NMR = :N", {{"N", nmr}}).toString(),
             QStringLiteral("087-105-012346"));
    bool opened = false;
    when<TA02SZVKA_fm>([&](TA02SZVKA_fm *w) {
        opened = w->windowTitle().contains(QStringLiteral("СЗВ-К"));
        w->close();
    });
    QVERIFY(AVERTAN_dm->qAVERTAN->locate(QStringLiteral("NMR"), nmr));
    mf.aEntExecute();
    QVERIFY(opened);
}

// "Копия" of a formed SZV-K report: an unformed report of the same year with every
// document (in no pack, unnumbered), organisation and line copied under new keys, each
// additional line tied to the copy of its own period; the source untouched.
void TestSzvk::copyTakesDocumentsOrganisationsAndLines()
{
    for (const char *fm : {"Абрамов", "Борисов"}) {
        const qint64 nma = document(nmr, employee(QString::fromUtf8(fm)));
        for (const char *org : {"Завод", "Фабрика"}) {
            const qint64 nmb = organisation(nma, QString::fromUtf8(org));
            const qint64 main = line(nmb, QDate(1990, 1, 1), QDate(1995, 1, 1), {{"P13", "ВЛ1"}});
            line(nmb, QVariant(), QVariant(), {{"P11", "X"}}, main);
        }
    }
    szvk::FormReport(db(), nmr, 10000);
    locateRegister();
    TAVERTAN_mf mf;
    mf.OpenRegister();
    QVERIFY(AVERTAN_dm->qAVERTAN->locate(QStringLiteral("NMR"), nmr));
    Tzr_dlgAnswers answers;
    answers.Push(Tzr_dlg::mrYes);
    testkit::whenModal([](QWidget *w) { return qobject_cast<TA02SZVK_bk *>(w) && !AVERTAN_dm->qAVERTAN->isEditing(); },
                       [](QWidget *w) { static_cast<TA02SZVK_bk *>(w)->aSave->trigger(); });
    mf.aCpyExecute();
    const qint64 cpy = scalar("select NMR from AVERTAN where NMR <> :S", {{"S", nmr}}).toLongLong();
    QVERIFY(cpy > 0);
    const QVariantMap c{{"C", cpy}};
    QCOMPARE(scalar("select FRM || '|' || GODP || '|' || STS || '|' || PCH1 from AVERTAN where NMR = :C", c).toString(),
             QStringLiteral("szv-k|2012||0"));
    QCOMPARE(count("select count(*) from A02SZVKA where NMR = :C and NMD is null and NZL is null", c), 2);
    QCOMPARE(count("select count(*) from A02SZVKB B join A02SZVKA A on A.NMA = B.NMA where A.NMR = :C", c), 4);
    QCOMPARE(count("select count(*) from A02SZVKC L join A02SZVKB B on B.NMB = L.NMB join A02SZVKA A on A.NMA = B.NMA "
                   "where A.NMR = :C", c),
             8);
    // Every additional line points to a period of its own copied organisation.
    QCOMPARE(count("select count(*) from A02SZVKC L join A02SZVKB B on B.NMB = L.NMB join A02SZVKA A on A.NMA = B.NMA "
                   "join A02SZVKC M on M.NMC = L.NCC where A.NMR = :C and M.NMB = L.NMB and M.NCC is null "
                   "and M.P13 = 'ВЛ1' and L.P11 = 'X'", c),
             4);
    QCOMPARE(count("select count(*) from A02SZVKD where NMR = :C", c), 0);
    QCOMPARE(state(nmr), QStringLiteral("STS=* PCH1=10000 PCH2=10000 packs=1 numbered=2"));
}

void TestSzvk::yearOfTheForm_data()
{
    const int last = WorkDate().year();
    const QString refused = QStringLiteral("Поле «Год»: год %1 не входит в годы формы, с 2002 по %2");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");   // GODP after Ctrl+Enter
    QTest::addColumn<QString>("said");     // the refusal; empty: none, the card saved
    // The year takes a minus to refuse the year as typed.
    QTest::newRow("minus five") << "-5" << "2012" << refused.arg("-5").arg(last);
    QTest::newRow("the last year before the form") << "2001" << "2012" << refused.arg(2001).arg(last);
    QTest::newRow("the form's first year") << "2002" << "2002" << "";
    QTest::newRow("the work date's year") << QString::number(last) << QString::number(last) << "";
    QTest::newRow("a year to come") << QString::number(last + 1) << "2012" << refused.arg(last + 1).arg(last);
}

// The report card's "Год", typed by keys over the year there and saved by Ctrl+Enter:
// a year of the form is stored; any other is refused with the range named, the card
// open with the keyboard in the year as typed.
void TestSzvk::yearOfTheForm()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(QString, said);
    Tzr_dlgAnswers answers;
    TAVERTAN_mf mf;
    mf.OpenRegister();
    QVERIFY(AVERTAN_dm->qAVERTAN->locate(QStringLiteral("NMR"), nmr));
    bool open = false, focused = false;
    testkit::whenModal([](QWidget *w) { return qobject_cast<TA02SZVK_bk *>(w) != nullptr; }, [&](QWidget *w) {
        auto *bk = static_cast<TA02SZVK_bk *>(w);
        testkit::key(bk, Qt::Key_Tab);                  // from the date to the year
        QCOMPARE(bk->focusWidget(), static_cast<QWidget *>(bk->eGOD));
        bk->eGOD->selectAll();
        testkit::key(bk, Qt::Key_Backspace);
        testkit::type(bk, typed);
        testkit::key(bk, Qt::Key_Return, Qt::ControlModifier);
        open = bk->isVisible();
        focused = QApplication::focusWidget() == bk->eGOD;
        if (open)
            bk->aCancel->trigger();
    });
    mf.aOpeExecute();
    QCOMPARE(scalar("select GODP from AVERTAN where NMR = :N", {{"N", nmr}}).toString(), stored);
    if (said.isEmpty()) {
        QVERIFY2(answers.Seen.isEmpty(), qPrintable(answers.Seen.isEmpty() ? QString() : seen(answers.Seen.first())));
        QVERIFY(!open);
    } else {
        QCOMPARE(answers.Seen.size(), 1);
        QCOMPARE(answers.Seen.first().Text2, said);
        QVERIFY(open);
        QVERIFY(focused);
    }
}

TESTKIT_MAIN(TestSzvk)
#include "tst_personified_szvk.moc"
#ifndef Q_MOC_RUN
} }
#endif
