// The RSV-1 module window on a fresh database with stub forms registered (which form
// a report's period chooses, correction numbers, a formed report kept, the order
// switch, Esc back to the menu); the new report of the 2015 form through the real
// card, empty or carried over from the accepted report of the previous quarter; the
// copy through the card; a statement failing midway through carry-over or copy
// leaving every table as it was.
#include "core/books/v_per_fm.h"
#include "core/dm.h"
#include "core/families.h"
#include "core/mainwindow.h"
#include "core/prms.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/dberror.h"
#include "platform/db/memtable.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/tags.h"
#include "rsv1/a14/a14rsv1_dm.h"
#include "rsv1/a14/a14rsv1_year.h"
#include "rsv1/a14/a14rsv1_bk.h"
#include "rsv1/a15/a15rsv1_bk.h"
#include "rsv1/arsv1_dm.h"
#include "rsv1/arsv1_mf.h"
#include "rsv1/arsv1_pch.h"
#include "rsv1/rsv1.h"
#include "rsv1/rsv1_forms.h"
#include "rsv1/rsv1_new.h"
#include "rsv1/r6/a14r6a_fm.h"
#include "personified/period_records.h"
#include "testkit/commands.h"
#include "testkit/captions.h"
#include "testkit/mainwindow.h"
#include "testkit/layout.h"
#include "testkit/modal.h"
#include "testkit/program.h"
#include "testkit/suite.h"
#include "testkit/testkit.h"
#include "testkit/typing.h"

#include "core/zrcontrols.h"
#include "core/zrforms.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#ifndef Q_MOC_RUN
namespace { namespace tst_rsv1_windows {
#endif

using testkit::when;

namespace {

// Looks zr_dm up on each call instead of keeping a reference, so it works only while zr_dm is set:
// after setUpProgram in initTestCase has run.
Database &db() { return zr_dm->db; }

// Reads the first value of any query as an integer, so the tests also use it for plain columns
// such as KOR, KL1 or DATP. A null reads as 0, so an expected 0 does not tell a null column from a
// zero one.
int count(const QString &sql, const QVariantMap &params = {})
{
    return db().selectValue(sql, params).toInt();
}

// An amount as text with two decimals and a point, whatever the locale: 160 reads "160.00". A
// value that gives no Decimal, such as a null, reads "null", so a missing amount cannot pass for
// "0.00".
QString money(const QString &sql, const QVariantMap &params = {})
{
    const auto d = Decimal::fromVariant(db().selectValue(sql, params));
    return d ? d->toString(2, QLatin1Char('.')) : QStringLiteral("null");
}

// Every table a report writes, counted.
QString tableCounts()
{
    // One string with a name and a number for each table, so a failed comparison shows at once
    // which table differs. The counts cover whole tables, not one report, and say nothing of
    // changed values in rows that stayed.
    QStringList out;
    for (const char *t : {"ARSV1", "A14RSV1", "A14RSV1A", "A14RSV1B", "A14RSV1C", "A14RSV1D", "A14RSV1E", "A14RSV1F",
                          "AVERTAN", "A10ADV62", "A10ADV62A", "A10ADV62D", "A14R6B", "A14R6C", "A14R6D", "A14R6E"})
        out << QStringLiteral("%1 %2").arg(QLatin1String(t)).arg(count(QStringLiteral("select count(*) from %1").arg(QLatin1String(t))));
    return out.join(QStringLiteral(", "));
}

// Writes a register row straight to the database, past the window and its rules. The period code
// is (year - 2000) * 1000 + 400 + quarter, so 15402 is the second quarter of 2015. STS '*' marks a
// formed report, STR '*' an accepted one; left out, both are null. The date matters in tests with
// several rows, because the register opens ordered by date.
qint64 registerRow(int nmp, int kor, const QString &str = QString(), const QString &sts = QString(),
                   const QDate &dat = QDate(2015, 7, 10))
{
    const qint64 nmr = db().nextId();
    db().execute(QStringLiteral("insert into ARSV1 (NMR, DAT, NMP, KOR, STS, STR) values (:N, :D, :P, :K, :S, :R)"),
                 {{"N", nmr}, {"D", dat}, {"P", nmp}, {"K", kor}, {"S", sts}, {"R", str}});
    return nmr;
}

// Returns the INS that the section 6 rows refer to. People differ by surname and INS alone; the
// other columns are the same for all of them.
int employee(const QString &fm)
{
    const int ins = int(db().nextId());
    db().execute(QStringLiteral("insert into PASPO (INS, FM, IM, OT, NST) values (:I, :F, 'Иван', 'Петрович', '112-233-445 95')"),
                 {{"I", ins}, {"F", fm}});
    return ins;
}

// A report of the 2015 form with a header, one 2.1 row, section 6 with its period,
// a pack and persons of that period (in the pack) and of an earlier period.
qint64 fullReport(int nmp, int kor, const QString &str, const QList<int> &people, int earlier)
{
    // The figures below are picked so that each year-to-date sum differs from its parts: an
    // opening amount plus its months. The carry-over tests look for 100 + 10 + 20 + 30 = 160, 1000
    // + 100 + 200 + 300 = 1600 and the like, so a total that missed a month would show.
    const qint64 nmr = registerRow(nmp, kor, str);
    // The organisation name differs from the one initTestCase puts into S_OFF, which tells a
    // header that kept its own name from one filled in afresh. KL1 is 7, unlike the number of
    // persons in any test, for the same reason.
    db().execute(QStringLiteral("insert into A14RSV1 (NMR, ORG, KL1, P14NPS, P141PS, P142PS, P143PS, P220N, P220M1, "
                                "P225G, P225M1, P341A) values (:N, 'Старое имя', 7, 100, 10, 20, 30, 500, 50, 3, 3, 77)"),
                 {{"N", nmr}});
    // P213N with its months makes 10 + 1 + 1 + 1 = 13, and P216G is 4. These are the lines the
    // 2014 and 2015 forms carry over differently; P207G is carried by neither.
    db().execute(QStringLiteral("insert into A14RSV1A (NMA, NMR, TAR, P200N, P200M1, P200M2, P200M3, P207G, P207M1, "
                                "P213N, P213M1, P213M2, P213M3, P216G, P216M1) values (gen_id(NMR_ID, 1), :N, '01', 1000, "
                                "100, 200, 300, 5, 5, 10, 1, 1, 1, 4, 4)"),
                 {{"N", nmr}});
    db().execute(QStringLiteral("insert into A14RSV1E (NME, NMR, FM, SUMN, SUM1, SUM2, SUM3) values (gen_id(NMR_ID, 1), :N, "
                                "'Студент', 10, 1, 2, 3)"),
                 {{"N", nmr}});
    // The section 6 register row shares the report's NMR, and NMR6 points back to it. Its period
    // is the report's less 100: report 15402 has section 6 period 15302.
    db().execute(QStringLiteral("insert into AVERTAN (NMR, DAT, FRM, NMP, STS, STR, NMR6) values (:N, '2015-07-10', "
                                "'rsv-1-6', :P, '', :S, :N)"),
                 {{"N", nmr}, {"P", nmp - 100}, {"S", str}});
    db().execute(QStringLiteral("insert into A10ADV62 (NMR) values (:N)"), {{"N", nmr}});
    db().execute(QStringLiteral("insert into A10ADV62A (NMA, NMR, NMP) values (gen_id(NMR_ID, 1), :N, :P)"),
                 {{"N", nmr}, {"P", nmp - 100}});
    // The pack's key is taken beforehand because the persons' NMF must refer to it. The pack is
    // written even when there are no people.
    const qint64 pack = db().nextId();
    db().execute(QStringLiteral("insert into A10ADV62D (NMD, NMR, NMP, PCH, FRM) values (:D, :N, :P, 10, 'rsv-1-6')"),
                 {{"D", pack}, {"N", nmr}, {"P", nmp - 100}});
    // The person's place in the pack, written to NZL and counted from 1.
    int n = 0;
    for (int ins : people) {
        const qint64 nmb = db().nextId();
        db().execute(QStringLiteral("insert into A14R6B (NMB, NMR, NMP, INS, SVE, NMF, NZL, FM) values (:B, :N, :P, :I, "
                                    "'3', :D, :Z, 'Лицо')"),
                     {{"B", nmb}, {"N", nmr}, {"P", nmp - 100}, {"I", ins}, {"D", pack}, {"Z", ++n}});
        // The year's 100 and the months 10, 20 and 30 add up to 160 after a carry-over. AVT 'm'
        // and SVN 55 are there to be replaced: a carried row must come out with 'a' and 0.00.
        db().execute(QStringLiteral("insert into A14R6C (NMC, NMB, KAT, VPN, VPM1, VPM2, VPM3, SVN, AVT) values "
                                    "(gen_id(NMR_ID, 1), :B, 'НР', 100, 10, 20, 30, 55, 'm')"),
                     {{"B", nmb}});
        // 40 plus the month's 4 gives the 44 expected after a carry-over.
        db().execute(QStringLiteral("insert into A14R6D (NMD, NMB, KUT, DAN, DAM1, D1N) values (gen_id(NMR_ID, 1), :B, "
                                    "'---', 40, 4, 9)"),
                     {{"B", nmb}});
        // Two lines of work periods: the first has the dates, the second hangs on it through NEE.
        // The first key is therefore needed in advance. A copy has to give the second line the new
        // key of the first, not the old one.
        const qint64 first = db().nextId();
        db().execute(QStringLiteral("insert into A14R6E (NME, NMB, DAT1, DAT2) values (:E, :B, '2015-04-01', '2015-06-30')"),
                     {{"E", first}, {"B", nmb}});
        db().execute(QStringLiteral("insert into A14R6E (NME, NMB, NEE, P11A) values (gen_id(NMR_ID, 1), :B, :E, 'X')"),
                     {{"E", first}, {"B", nmb}});
    }
    // A person of the quarter before the report's own: for 15402 the section 6 period is 15301.
    // The row has no pack and nothing below it, so it adds to the A14R6B count alone. An INS of 0
    // means no such person.
    if (earlier) {
        db().execute(QStringLiteral("insert into A14R6B (NMB, NMR, NMP, INS, SVE) values (gen_id(NMR_ID, 1), :N, :P, :I, '2')"),
                     {{"N", nmr}, {"P", nmp - 101}, {"I", earlier}});
    }
    return nmr;
}

// Arms a step for the period window and returns at once, so it has to be called before the command
// that opens that window. If the window never comes, the step stays pending and cleanup fails the
// test.
void choosePeriod(int nmp)
{
    when<TV_PER_fm>([nmp](TV_PER_fm *p) {
        QVERIFY(p->qPer->locate(QStringLiteral("NMP"), nmp));
        p->Choose();
    });
}

// Stub forms: what they were asked to open, with the register row as they found it.
struct Opened {
    // The form's name and the way it was opened: "A15 window", "A15 card " or "A15 card cpy". The
    // space after "card" stays when there is no "_ins" value.
    QString what;
    qint64 nmr = 0;
    // Stays -1, and the state below stays empty, for a window, since the stub of OpenReport
    // records the name and the number alone.
    int kor = -1;
    QString state;
};
// Filled by the stubs in the order of the calls and emptied by init before each test, so an index
// in it is the position of the command in the test.
QList<Opened> g_opened;

void registerStubs()
{
    // Drops whatever was registered before, so that no real form answers in place of a stub.
    ClearRsv1Forms();
    for (Rsv1Form f : {Rsv1Form::A10, Rsv1Form::A12, Rsv1Form::A13, Rsv1Form::A14, Rsv1Form::A15}) {
        // Rests on the enum's numbers: 1 to 4 give the names A10, A12, A13 and A14, and any other
        // value gives A15. A change in the order of Rsv1Form would silently misname the stubs.
        const QString name = QStringLiteral("A%1").arg(int(f) == 1 ? 10 : int(f) == 2 ? 12 : int(f) == 3 ? 13
                                                                                            : int(f) == 4 ? 14 : 15);
        // The name is captured by value, as the callbacks are called long after this loop has
        // ended. NewReport is not given here; correctionNumbers adds one for A15 itself.
        RegisterRsv1Form(f, {.OpenReport = [name](QWidget *, const QVariant &nmr) {
                                 g_opened.append({name + QStringLiteral(" window"), nmr.toLongLong()});
                             },
                             .ShowCard = [name](QWidget *, TPrms *bag) {
                                 // Reads the register's current row at the moment the card would
                                 // appear. A row inserted but not yet written is therefore
                                 // recorded with its proposed number and the state "Insert".
                                 DataSet *r = ARSV1_dm->qARSV1;
                                 g_opened.append({name + QStringLiteral(" card ") +
                                                      (bag ? bag->GetValue(QStringLiteral("_ins")).toString() : QString()),
                                                  r->value(QStringLiteral("NMR")).toLongLong(),
                                                  r->value(QStringLiteral("KOR")).toInt(),
                                                  QString::fromLatin1(QMetaEnum::fromType<DataSet::State>().valueToKey(r->state()))});
                                 return 2;
                             },
                             .ReportDataSet = [] { return A14RSV1_dm->qA14RSV1; }});
    }
}

} // namespace

// The tests share one program and one database, set up once by initTestCase. Between tests init
// empties the register and forgets the registered forms, so each test writes its own reports and
// registers either the stubs or the real forms. Windows that open modally are answered by steps
// armed before the command; cleanup then checks that each step ran and none failed.
class TestRsv1Windows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void formOfPeriod_data();
    void formOfPeriod();
    void dispatch_data();
    void dispatch();
    void newReportOfAFormNotBuilt_data();
    void newReportOfAFormNotBuilt();
    void correctionNumbers();
    void correctionTakenMeanwhile();
    void previousAccepted_data();
    void previousAccepted();
    void deleteFormedRefused();
    void deleteRemovesEverything();
    void orderSwitchedTwice();
    void escBackToMenu();
    void constraintNamesWhole();
    void packNumberDialog();

    void newReportWithDefaults();
    void newReportCarriedOver();
    void carryOver2014KeepsLine213();
    void carryOverFailureLeavesNothing();
    void copyThroughCard();
    void copyFailureLeavesNothing();
    void cardOfFormedReport_data();
    void cardOfFormedReport();
    void reportCardCaptions_data();
    void reportCardCaptions();
    void newReport2014WithDefaults();
    void section6CaptionShowsTheReportsDate();
    void copy2014EveryRowOnce();
    void copy2014FailureLeavesNothing();
    void commandsWaitForARefusedFigure_data();
    void commandsWaitForARefusedFigure();

private:
    // Stands as the program's main window from initTestCase to cleanupTestCase. It is a member so
    // that it outlives the windows the tests open. Its Closed list gets the tags of the closed
    // windows, which escBackToMenu reads.
    testkit::StandInMain m_menu{QDate(2015, 10, 12)};
};

void TestRsv1Windows::initTestCase()
{
    // Has to come first: the statements below reach the database through zr_dm.
    testkit::setUpProgram(QStringLiteral("rsv1_windows"));
    // The organisation's details that a new or copied report takes into its header. They are
    // written before qS_OFF is opened, so that the open data set already holds them.
    db().execute(QStringLiteral("update S_OFF set LIC = 'ul', ORG = 'ООО Вертан', INN = '7701234567', "
                                "KPP = '770101001', RPFR = '087-105-012345', OKPO = '12345678', OKVED = '62.01'"));
    dm->qS_OFF.open();
    SetMainWindow(&m_menu);
    // A statement that fails on demand: a category "ERR" cannot be written.
    db().executeScript(QStringLiteral("CREATE EXCEPTION E_TEST_FAIL 'refused for the test';\n"
                                      "SET TERM ^ ;\n"
                                      "CREATE TRIGGER T_TEST_FAIL FOR A14R6C BEFORE INSERT AS BEGIN "
                                      "IF (NEW.KAT = 'ERR') THEN EXCEPTION E_TEST_FAIL; END^\n"
                                      "SET TERM ; ^\n"));
}

void TestRsv1Windows::init()
{
    // The tables below the register are not named here: the cleaning rests on the database
    // deleting dependent rows together with their parent. deleteRemovesEverything counts whole
    // tables and would show any that were left behind.
    db().execute(QStringLiteral("delete from ARSV1"));
    db().execute(QStringLiteral("delete from AVERTAN"));
    db().execute(QStringLiteral("delete from PASPO"));
    // Clears what a failed test may have left behind: armed steps and open popups would otherwise
    // act on the windows of the next test.
    testkit::resetSteps();
    testkit::closePopups(true);
    testkit::activateOnStep(false);
    g_opened.clear();
    // With no form registered, a test that forgets to register one opens nothing. It also drops
    // callbacks that refer to local variables of the test before.
    ClearRsv1Forms();
}

void TestRsv1Windows::cleanup()
{
    // Lets queued events run first, so that a step still on its way is counted as run and not as
    // pending.
    testkit::settle();
    QCOMPARE(testkit::failedSteps(), 0);
    // A step left over means that the window it waited for never opened, so the checks inside it
    // did not run. Without this line such a test would pass.
    QCOMPARE(testkit::pendingSteps(), 0);
}

void TestRsv1Windows::cleanupTestCase()
{
    SetMainWindow(nullptr);
    testkit::tearDownProgram();
}

// The form follows the year except in 2015, which is split: the first quarter still uses the 2014
// form and the second starts the 2015 one. 2010 and 2011 share a form, later years stay with A15,
// and a year before 2010 has none.
void TestRsv1Windows::formOfPeriod_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("period");
    QTest::addColumn<int>("form");
    QTest::newRow("2010") << 2010 << 2 << int(Rsv1Form::A10);
    QTest::newRow("2011") << 2011 << 4 << int(Rsv1Form::A10);
    QTest::newRow("2012") << 2012 << 1 << int(Rsv1Form::A12);
    QTest::newRow("2013") << 2013 << 3 << int(Rsv1Form::A13);
    QTest::newRow("2014") << 2014 << 4 << int(Rsv1Form::A14);
    QTest::newRow("2015 Q1") << 2015 << 1 << int(Rsv1Form::A14);
    QTest::newRow("2015 Q2") << 2015 << 2 << int(Rsv1Form::A15);
    QTest::newRow("2016") << 2016 << 1 << int(Rsv1Form::A15);
    QTest::newRow("2017") << 2017 << 3 << int(Rsv1Form::A15);
    QTest::newRow("2009: no form") << 2009 << 4 << int(Rsv1Form::None);
}

void TestRsv1Windows::formOfPeriod()
{
    QFETCH(int, year);
    QFETCH(int, period);
    QFETCH(int, form);
    // Both ways of asking must agree: by year and quarter, and by the period code. For 2015 and 2
    // the code below is 15 * 1000 + 400 + 2 = 15402.
    QCOMPARE(int(Rsv1FormFor(year, period)), form);
    QCOMPARE(int(Rsv1FormForPeriod((year - 2000) * 1000 + 400 + period)), form);
}

// The form column holds the names that registerStubs gives its stubs. The two rows of 2015 stand
// on either side of the change of form.
void TestRsv1Windows::dispatch_data()
{
    QTest::addColumn<int>("nmp");
    QTest::addColumn<QString>("form");
    QTest::newRow("2015 Q1: the 2014 form") << 15401 << "A14";
    QTest::newRow("2015 Q2: the 2015 form") << 15402 << "A15";
    QTest::newRow("2017: the 2015 form") << 17401 << "A15";
    QTest::newRow("2011: the 2010 form") << 11403 << "A10";
}

// "Выбрать", "Открыть" and "Копия" go to the form the row's period chooses, once.
void TestRsv1Windows::dispatch()
{
    QFETCH(int, nmp);
    QFETCH(QString, form);
    registerStubs();
    // The one row of the register, so it is current as soon as the register opens and the commands
    // need no locate.
    const qint64 nmr = registerRow(nmp, 0);
    TARSV1_mf mf;
    mf.OpenRegister();
    mf.aEntExecute();
    mf.aOpeExecute();
    {
        // The copy asks before it starts, and the queued mrYes answers. The block ends the
        // answering with this command.
        Tzr_dlgAnswers answers;
        answers.Push(Tzr_dlg::mrYes);
        mf.aCpyExecute();
    }
    QCOMPARE(g_opened.size(), 3);
    QCOMPARE(g_opened[0].what, form + QStringLiteral(" window"));
    QCOMPARE(g_opened[0].nmr, nmr);
    QCOMPARE(g_opened[1].what, form + QStringLiteral(" card "));
    QCOMPARE(g_opened[1].nmr, nmr);
    // The word "cpy" comes from the bag's "_ins" value, by which the card learns that it opens on
    // a copy. The plain opening above has no such value.
    QCOMPARE(g_opened[2].what, form + QStringLiteral(" card cpy"));
    // The stub saved nothing: the register stays as it was.
    QCOMPARE(count(QStringLiteral("select count(*) from ARSV1")), 1);

    // A form that registered nothing opens nothing.
    ClearRsv1Forms();
    g_opened.clear();
    mf.aEntExecute();
    mf.aOpeExecute();
    QVERIFY(g_opened.isEmpty());
}

// Periods 10402, 12401 and 13403 choose the forms A10, A12 and A13, which the test leaves
// unregistered. 16401 chooses A15, which it registers, as the counter-example.
void TestRsv1Windows::newReportOfAFormNotBuilt_data()
{
    QTest::addColumn<int>("nmp");
    QTest::addColumn<QString>("said");   // the message's second line; empty: the form's "Создать" ran
    QTest::newRow("2010") << 10402 << "Форма РСВ-1 за 2010 год";
    QTest::newRow("2012") << 12401 << "Форма РСВ-1 за 2012 год";
    QTest::newRow("2013") << 13403 << "Форма РСВ-1 за 2013 год";
    QTest::newRow("2016: the form is there") << 16401 << "";
}

// "Создать" for a year whose form the program lacks says so and writes nothing.
void TestRsv1Windows::newReportOfAFormNotBuilt()
{
    QFETCH(int, nmp);
    QFETCH(QString, said);
    // Only the 2015 form is there, as far as this test knows.
    bool created = false;
    // The callback holds a reference to a local variable, so it must not be called once this test
    // has returned; init clears the registration before the next one.
    RegisterRsv1Form(Rsv1Form::A15, {.ShowCard = [](QWidget *, TPrms *) { return 2; },
                                     .ReportDataSet = [] { return A14RSV1_dm->qA14RSV1; },
                                     .NewReport = [&created](QWidget *, int, qint64) { created = true; }});
    TARSV1_mf mf;
    mf.OpenRegister();
    // Created before the command so that Seen catches the message. No answer is queued, as the
    // refusal asks nothing.
    Tzr_dlgAnswers answers;
    choosePeriod(nmp);
    mf.aInsExecute();
    // Exactly one of the two happens: either the form's own NewReport runs or the message is
    // shown.
    QCOMPARE(created, said.isEmpty());
    if (!said.isEmpty()) {
        QCOMPARE(answers.Seen.size(), 1);
        QCOMPARE(answers.Seen[0].Text2, said);
        QCOMPARE(answers.Seen[0].Text3, QStringLiteral("в программе недоступна"));
        // The refusal must also leave the data set at rest: a row begun and not dropped would be
        // in the Insert state here and could be written by a later post.
        QCOMPARE(ARSV1_dm->qARSV1->state(), DataSet::Browse);
    }
    // Holds for the registered form too, because its NewReport here only sets the flag.
    QCOMPARE(count(QStringLiteral("select count(*) from ARSV1")), 0);
    QCOMPARE(count(QStringLiteral("select count(*) from AVERTAN")), 0);
}

void TestRsv1Windows::correctionNumbers()
{
    registerStubs();
    // The next number is one more than the highest of the same period: with 0 and 2 present it is
    // 3. Counting the rows would give 2, and taking in the 5 of the other period would give 6.
    registerRow(15402, 0, QString(), QString(), QDate(2015, 7, 1));
    const qint64 second = registerRow(15402, 2, QString(), QString(), QDate(2015, 7, 2));
    registerRow(15403, 5, QString(), QString(), QDate(2015, 7, 3));   // another period
    TARSV1_mf mf;
    mf.OpenRegister();
    // "Создать": the register row of the new report as the card finds it.
    RegisterRsv1Form(Rsv1Form::A15, {.NewReport = [](QWidget *control, int, qint64) {
                                         // Calls the card that registerStubs registered, so it
                                         // relies on a second registration of the same form adding
                                         // NewReport and keeping ShowCard. Otherwise nothing would
                                         // be recorded for the new report.
                                         FindRsv1Form(Rsv1Form::A15)->ShowCard(control, nullptr);
                                     }});
    choosePeriod(15402);
    mf.aInsExecute();
    // "Копия" of either report of the period.
    for (qint64 source : {second, qint64(0)}) {
        if (source)
            QVERIFY(ARSV1_dm->qARSV1->locate(QStringLiteral("NMR"), source));
        else
            QVERIFY(ARSV1_dm->qARSV1->locate(QStringLiteral("KOR"), 0));
        Tzr_dlgAnswers answers;
        answers.Push(Tzr_dlg::mrYes);
        mf.aCpyExecute();
    }
    // One new report and two copies. All three are offered number 3, since the stubs write nothing
    // and no number gets used up.
    QCOMPARE(g_opened.size(), 3);
    for (const Opened &o : g_opened) {
        QCOMPARE(o.kor, 3);
        QCOMPARE(o.state, QStringLiteral("Insert"));
    }
    // The three rows written at the start; the three that were begun have not reached the table.
    QCOMPARE(count(QStringLiteral("select count(*) from ARSV1")), 3);
}

// A correction number another workstation took after the window proposed it: the
// row takes the next one when it is written.
void TestRsv1Windows::correctionTakenMeanwhile()
{
    // No register window is opened here to provide the data module, so the test makes it and
    // deletes it at the end.
    ARSV1_dm = new TARSV1_dm(qApp);
    DataSet *q = ARSV1_dm->qARSV1;
    q->open();
    q->insert();
    q->setValue(QStringLiteral("NMR"), db().nextId());
    q->setValue(QStringLiteral("NMP"), 15402);
    q->setValue(QStringLiteral("DAT"), QDate(2015, 7, 1));
    // The proposal is made while the table is empty and is therefore 0. The value stays in the
    // unsaved row while the table changes behind it.
    q->setValue(QStringLiteral("KOR"), TARSV1_dm::NextKor(15402));
    QCOMPARE(q->value(QStringLiteral("KOR")).toInt(), 0);
    // Plays the other workstation: the rows go straight to the database, unseen by the open data
    // set. They take 0 and also 1, so moving on by one from the proposal would not be enough.
    registerRow(15402, 0);
    registerRow(15402, 1);
    {
        // The post runs inside a write transaction, which lasts only if commit is reached; leaving
        // the scope without it would undo the new row.
        WriteScope scope(db());
        TARSV1_dm::PostNewRow(*q);
        scope.commit();
    }
    // The highest number is now 2, and the row count below shows that the new row was added beside
    // the other two and replaced neither.
    QCOMPARE(count(QStringLiteral("select max(KOR) from ARSV1 where NMP = 15402")), 2);
    QCOMPARE(count(QStringLiteral("select count(*) from ARSV1")), 3);
    delete ARSV1_dm;
}

// The report a new quarter starts from, through "Создать": of the previous quarter's
// accepted reports the one nearest the end of the register in its current order (by
// date: the correction 0 dated last; by period after "Индекс": the correction 1); a
// newer report whose tick was cleared is passed over. None when none is accepted, and
// none sought in a first quarter.
void TestRsv1Windows::previousAccepted_data()
{
    QTest::addColumn<bool>("byPeriod");
    QTest::addColumn<QString>("carried");   // the new report's opening line 220
    // The amounts name the chosen report: 20 belongs to correction 0, 10 to correction 1, and 30
    // to the one whose tick was cleared, which must not appear in either order.
    QTest::newRow("by date") << false << QStringLiteral("20.00");
    QTest::newRow("by period") << true << QStringLiteral("10.00");
}

void TestRsv1Windows::previousAccepted()
{
    QFETCH(bool, byPeriod);
    QFETCH(QString, carried);
    RegisterRsv1Family();
    // The dates run against the correction numbers: correction 1 is dated the 5th of July and
    // correction 0 the 20th. The last accepted row therefore depends on the order. The cleared one
    // is last in both, by its date in August and by its number 2.
    const qint64 kor0 = registerRow(15402, 0, QStringLiteral("*"), QString(), QDate(2015, 7, 20));
    const qint64 kor1 = registerRow(15402, 1, QStringLiteral("*"), QString(), QDate(2015, 7, 5));
    const qint64 cleared = registerRow(15402, 2, QStringLiteral(" "), QString(), QDate(2015, 8, 1));
    registerRow(15403, 0, QStringLiteral("*"), QString(), QDate(2015, 7, 1));   // the quarter itself
    for (const auto &[nmr, p220] : {std::pair{kor0, 20}, std::pair{kor1, 10}, std::pair{cleared, 30}})
        db().execute(QStringLiteral("insert into A14RSV1 (NMR, P220N) values (:N, :P)"), {{"N", nmr}, {"P", p220}});
    // These calls check the answer "none" without a window. For 16402 the previous quarter is
    // 16401, which has no reports at all.
    QVERIFY(TARSV1_dm::PreviousAccepted(15402, QStringLiteral("DAT")).isNull());   // nothing accepted in Q1
    QVERIFY(TARSV1_dm::PreviousAccepted(16402, QStringLiteral("NMP")).isNull());
    QVERIFY(TARSV1_dm::PreviousAccepted(15401, QStringLiteral("DAT")).isNull());   // a first quarter

    TARSV1_mf mf;
    mf.OpenRegister();
    // The register opens ordered by date; one switch puts it in order of period.
    if (byPeriod)
        mf.aIndExecute();
    choosePeriod(15403);
    // The carried report is already written when the card opens, so cancelling the card leaves it
    // in the database to be read below.
    testkit::whenModal([](QWidget *w) { return qobject_cast<TA15RSV1_bk *>(w); },
                       [](QWidget *w) { static_cast<TA15RSV1_bk *>(w)->aCancel->trigger(); });
    mf.aInsExecute();
    // The new report gets correction 1, because 15403 already has the accepted report with number
    // 0. No month columns were filled in the sources, so the opening amount is carried unchanged.
    QCOMPARE(money(QStringLiteral("select A.P220N from A14RSV1 A join ARSV1 R on R.NMR = A.NMR "
                                  "where R.NMP = 15403 and R.KOR = 1")),
             carried);
}

void TestRsv1Windows::deleteFormedRefused()
{
    registerStubs();
    const qint64 formed = fullReport(15402, 0, QStringLiteral("*"), {}, 0);
    // STS is what makes the report formed and blocks the deletion; the '*' passed to fullReport
    // goes into STR, the acceptance.
    db().execute(QStringLiteral("update ARSV1 set STS = '*' where NMR = :N"), {{"N", formed}});
    TARSV1_mf mf;
    mf.OpenRegister();
    {
        Tzr_dlgAnswers answers;
        mf.aDelExecute();
        // A single message: the refusal comes before the question whether to delete.
        QCOMPARE(answers.Seen.size(), 1);
        QCOMPARE(answers.Seen.first().Text2, QStringLiteral("= Запрет ="));
        QCOMPARE(answers.Seen.first().Text3, QStringLiteral("Сформирован отчет"));
    }
    {
        // "Нет" deletes nothing either.
        db().execute(QStringLiteral("update ARSV1 set STS = ''"));
        // STS was changed past the window, whose rows still show the report as formed, so the
        // register has to be read again.
        mf.OpenRegister();
        Tzr_dlgAnswers answers;
        answers.Push(Tzr_dlg::mrNo);
        mf.aDelExecute();
    }
    QCOMPARE(count(QStringLiteral("select count(*) from ARSV1")), 1);
    QCOMPARE(count(QStringLiteral("select count(*) from A14RSV1")), 1);

    // A refusal by a reference says "Есть сведения"; another refusal says itself.
    db().executeScript(QStringLiteral("CREATE EXCEPTION E_TEST_NODEL 'нельзя удалить';\n"
                                      "SET TERM ^ ;\n"
                                      "CREATE TRIGGER T_TEST_NODEL FOR ARSV1 BEFORE DELETE AS BEGIN "
                                      "EXCEPTION E_TEST_NODEL; END^\n"
                                      "SET TERM ; ^\n"));
    {
        Tzr_dlgAnswers answers;
        answers.Push(Tzr_dlg::mrYes);
        mf.aDelExecute();
        // The question first, then the database's refusal. The trigger's own words may stand in
        // either of the first two texts, so both are searched.
        QCOMPARE(answers.Seen.size(), 2);
        QVERIFY(answers.Seen.at(1).Text1.contains(QStringLiteral("нельзя удалить")) ||
                answers.Seen.at(1).Text2.contains(QStringLiteral("нельзя удалить")));
    }
    // Has to go before the next block, where the refusal must come from the reference, and before
    // the next test, whose init deletes from ARSV1.
    db().executeScript(QStringLiteral("DROP TRIGGER T_TEST_NODEL;\nDROP EXCEPTION E_TEST_NODEL;\n"));
    {
        // A row of another table that references the register row.
        db().executeScript(QStringLiteral("CREATE TABLE T_TEST_REF (NMR INTEGER REFERENCES ARSV1 (NMR));\n"));
        // The table has no cascade, so the database itself refuses to delete the register row
        // while this one exists.
        db().execute(QStringLiteral("insert into T_TEST_REF (NMR) values (:N)"), {{"N", formed}});
        Tzr_dlgAnswers answers;
        answers.Push(Tzr_dlg::mrYes);
        mf.aDelExecute();
        QCOMPARE(answers.Seen.size(), 2);
        QCOMPARE(answers.Seen.at(1).Text2, QStringLiteral("= Запрет ="));
        QCOMPARE(answers.Seen.at(1).Text3, QStringLiteral("Есть сведения"));
        // Dropped here, since a remaining reference would stop init from emptying ARSV1.
        db().executeScript(QStringLiteral("DROP TABLE T_TEST_REF;\n"));
    }
    // The report has survived all four attempts: formed, answered "Нет", stopped by the trigger,
    // stopped by the reference.
    QCOMPARE(count(QStringLiteral("select count(*) from ARSV1")), 1);
}

// Deleting a report removes its rows, its section 6 register row and what is below.
void TestRsv1Windows::deleteRemovesEverything()
{
    registerStubs();
    const int a = employee(QStringLiteral("Абрамов"));
    // The same employee stands in the report's own period and in the earlier one, so the section 6
    // rows to be deleted include one without a pack.
    fullReport(15402, 0, QString(), {a}, a);
    TARSV1_mf mf;
    mf.OpenRegister();
    Tzr_dlgAnswers answers;
    answers.Push(Tzr_dlg::mrYes);
    mf.aDelExecute();
    QCOMPARE(tableCounts(), QStringLiteral("ARSV1 0, A14RSV1 0, A14RSV1A 0, A14RSV1B 0, A14RSV1C 0, A14RSV1D 0, "
                                           "A14RSV1E 0, A14RSV1F 0, AVERTAN 0, A10ADV62 0, A10ADV62A 0, A10ADV62D 0, "
                                           "A14R6B 0, A14R6C 0, A14R6D 0, A14R6E 0"));
}

void TestRsv1Windows::orderSwitchedTwice()
{
    // The dates rise while the periods fall, so the two orders are each other's reverse and the
    // middle row is 15402 in both.
    registerRow(15403, 0, QString(), QString(), QDate(2015, 7, 1));
    const qint64 b = registerRow(15402, 0, QString(), QString(), QDate(2015, 7, 2));
    registerRow(15401, 0, QString(), QString(), QDate(2015, 7, 3));
    TARSV1_mf mf;
    mf.OpenRegister();
    DataSet *q = ARSV1_dm->qARSV1;
    // recNo counts from 0, so 2 is the last of three rows.
    QCOMPARE(q->recNo(), 2);   // the last row current
    QVERIFY(q->locate(QStringLiteral("NMR"), b));
    mf.aIndExecute();
    QCOMPARE(mf.lInd->text(), QStringLiteral("период"));
    // The row is the same one, not merely the same place: its neighbours have changed sides, but
    // the index of a middle row stays 1 and would prove nothing alone.
    QCOMPARE(q->value(QStringLiteral("NMR")).toLongLong(), b);
    QCOMPARE(q->recNo(), 1);
    mf.aIndExecute();
    QCOMPARE(mf.lInd->text(), QStringLiteral("дата"));
    QCOMPARE(q->param(QStringLiteral("IND_")).toString(), QStringLiteral("DAT"));
    QCOMPARE(q->value(QStringLiteral("NMR")).toLongLong(), b);
}

void TestRsv1Windows::escBackToMenu()
{
    m_menu.Closed.clear();
    // An earlier test may have registered the family already. Removing it first makes sure that
    // what FindFamily returns comes from the call below.
    UnregisterFamily(MenuTag::Rsv1);
    RegisterRsv1Family();
    const TFamilyRegistration *family = FindFamily(MenuTag::Rsv1);
    QVERIFY(family);
    QWidget *w = family->Create(nullptr);
    auto *mf = qobject_cast<TARSV1_mf *>(w);
    QVERIFY(mf);
    // The menu is told the tag of the window that closes, so the tag must be set for Closed to
    // show it.
    setTag(mf, MenuTag::Rsv1);
    family->OpenRegister(w);
    mf->show();
    // Key events need a window that is really on screen, so the test waits before it presses Esc.
    QVERIFY(QTest::qWaitForWindowExposed(mf));
    // An empty register: Enter, Backspace, Del and Alt+C do nothing and say nothing.
    {
        Tzr_dlgAnswers answers;
        for (QAction *a : {mf->aEnt, mf->aOpe, mf->aDel, mf->aCpy})
            a->trigger();
        QVERIFY(answers.Seen.isEmpty());
    }
    // The key goes to the grid, not to the window, so the grid has to let Esc through for the
    // window to close.
    QTest::keyClick(mf->g, Qt::Key_Escape);
    testkit::settle();
    QCOMPARE(m_menu.Closed, QList<int>{MenuTag::Rsv1});
    delete w;
}

// The name of a violated constraint is compared whole: a row refused under
// UNQ$A14RSV1A is no duplicate header.
void TestRsv1Windows::constraintNamesWhole()
{
    // Both errors carry the same code, so only the name inside the text tells them apart. The
    // header's name is the beginning of the other, and a plain search in the text would find it in
    // both.
    const DbError child(QStringLiteral("violation of PRIMARY or UNIQUE KEY constraint \"UNQ$A14RSV1A\" on table \"A14RSV1A\""),
                        {335544665});
    const DbError header(QStringLiteral("violation of PRIMARY or UNIQUE KEY constraint \"UNQ$A14RSV1\" on table \"A14RSV1\""),
                         {335544665});
    QVERIFY(!child.violates(QStringLiteral("UNQ$A14RSV1")));
    // The comparison ignores case, though it takes the name as a whole.
    QVERIFY(child.violates(QStringLiteral("unq$a14rsv1a")));
    QVERIFY(header.violates(QStringLiteral("UNQ$A14RSV1")));
    // From the server itself.
    const qint64 nmr = registerRow(15402, 0);
    db().execute(QStringLiteral("insert into A14RSV1 (NMR) values (:N)"), {{"N", nmr}});
    // The keys NMA 1 and 2 differ while the report and the tariff repeat, so the second insert can
    // break only the rule on tariffs and not the primary key.
    db().execute(QStringLiteral("insert into A14RSV1A (NMA, NMR, TAR) values (1, :N, '01')"), {{"N", nmr}});
    try {
        db().execute(QStringLiteral("insert into A14RSV1A (NMA, NMR, TAR) values (2, :N, '01')"), {{"N", nmr}});
        // Reached only if the duplicate was written; without it the test would pass with no error
        // to check.
        QFAIL("duplicate tariff accepted");
    } catch (const DbError &e) {
        QCOMPARE(e.constraintName(), QStringLiteral("UNQ$A14RSV1A"));
        QVERIFY(!e.violates(QStringLiteral("UNQ$A14RSV1")));
    }
}

// The proposal: one more than the year's highest pack number of formed reports; an
// empty number is refused and the dialog stays.
void TestRsv1Windows::packNumberDialog()
{
    // Period 14404 gets two rows here, so the correction numbers must differ. They are taken from
    // the generator and kept small by the remainder.
    auto formed = [](int nmp, const QString &sts, int pch, int pch2) {
        const qint64 n = registerRow(nmp, int(db().nextId() % 30000));
        db().execute(QStringLiteral("update ARSV1 set STS = :S, PCH = :P, PCH2 = :P2 where NMR = :N"),
                     {{"S", sts}, {"P", pch}, {"P2", pch2}, {"N", n}});
        return n;
    };
    // For 2014 the formed reports hold 3, 12, 15 and 7. The 15 stands in PCH2, so both columns
    // must be searched. The 41 belongs to 2015 and the 90 to a report not formed, and neither may
    // count.
    formed(14401, QStringLiteral("*"), 3, 0);
    formed(14402, QStringLiteral("*"), 12, 15);
    formed(14403, QStringLiteral("*"), 7, 0);
    formed(15401, QStringLiteral("*"), 40, 41);
    formed(14404, QString(), 90, 0);                      // not formed: a stale number
    const qint64 own = formed(14404, QString(), 0, 0);    // the report being formed
    TARSV1_mf mf;
    mf.OpenRegister();
    // The dialog works for the register's current row, so the report being formed has to be
    // current before it opens.
    QVERIFY(ARSV1_dm->qARSV1->locate(QStringLiteral("NMR"), own));
    testkit::when<TARSV1_pch>([](TARSV1_pch *d) {
        // One more than 15. A proposal of 13 would mean that PCH2 was missed, 42 that the year
        // was, and 91 that the formed mark was.
        QCOMPARE(d->ePCH1->text(), QStringLiteral("16"));
        QCOMPARE(d->bSave->text(), QStringLiteral("Да"));
        d->ePCH1->setText(QString());
        Tzr_dlgAnswers answers;
        d->aSave->trigger();
        QCOMPARE(answers.Seen.size(), 1);
        QCOMPARE(answers.Seen.first().Text1 + answers.Seen.first().Text2, QStringLiteral("номер ?"));
        QVERIFY(d->isVisible());
        d->ePCH1->setText(QStringLiteral("20"));
        // With a number in place the same command now closes the dialog, and 20 comes back through
        // the bag.
        d->aSave->trigger();
    });
    TPrms bag;
    TARSV1_pch *dlg = nullptr;
    QCOMPARE(ShowBook(dlg, 0, mf.g, &bag), int(Tzr_bk::mrOk));
    QCOMPARE(bag.GetValue(QStringLiteral("PCH1")).toInt(), 20);
    // Working out the proposal must not move the register off the report being formed.
    QCOMPARE(ARSV1_dm->qARSV1->value(QStringLiteral("NMR")).toLongLong(), own);

    // Typed by hand: the dialog opens in the number; coming back to it from "Да" with
    // a click selects the proposal and the typed number replaces it; emptied key by
    // key and typed again; "Да" takes what was typed.
    for (const bool emptied : {false, true}) {
        // Two rounds: one types over the selected proposal, the other clears the field first. A
        // new dialog is opened for each, so both begin with 16.
        testkit::when<TARSV1_pch>([emptied](TARSV1_pch *d) {
            QCOMPARE(QApplication::focusWidget(), d->ePCH1);
            testkit::key(d, Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), d->bSave);
            // The click lands near the left edge. If it set the cursor there without selecting,
            // typing 25 would add to the 16 instead of replacing it.
            QTest::mouseClick(d->ePCH1, Qt::LeftButton, {}, QPoint(3, d->ePCH1->height() / 2));
            QCOMPARE(QApplication::focusWidget(), d->ePCH1);
            if (emptied) {
                // End drops the selection, so that the two Backspace presses remove one digit of
                // the 16 each and do not clear it in one go.
                testkit::key(d, Qt::Key_End);
                testkit::key(d, Qt::Key_Backspace);
                testkit::key(d, Qt::Key_Backspace);
                QCOMPARE(d->ePCH1->text(), QString());
            }
            testkit::typeText(d->ePCH1, emptied ? QStringLiteral("7") : QStringLiteral("25"));
            // Ctrl+Return saves from inside the field, so the typed number must be taken without
            // the focus leaving it first.
            testkit::key(d, Qt::Key_Return, Qt::ControlModifier);
        });
        TPrms typed;
        TARSV1_pch *again = nullptr;
        QCOMPARE(ShowBook(again, 0, mf.g, &typed), int(Tzr_bk::mrOk));
        QCOMPARE(typed.GetValue(QStringLiteral("PCH1")).toInt(), emptied ? 7 : 25);
    }
}

// Q1 2016: nothing to carry; the card writes the report with its defaults.
void TestRsv1Windows::newReportWithDefaults()
{
    RegisterRsv1Family();
    TARSV1_mf mf;
    mf.OpenRegister();
    // A first quarter has no earlier quarter in its year, so no previous report is sought.
    choosePeriod(16401);
    testkit::whenModal([](QWidget *w) { return qobject_cast<TA15RSV1_bk *>(w); }, [](QWidget *w) {
        auto *bk = static_cast<TA15RSV1_bk *>(w);
        QCOMPARE(bk->windowTitle(), QStringLiteral("  Реквизиты отчета"));
        QCOMPARE(bk->eORG->text(), QStringLiteral("ООО Вертан"));
        QCOMPARE(bk->eKOR->text(), QStringLiteral("000"));
        bk->aSave->trigger();
    });
    mf.aInsExecute();
    QCOMPARE(count(QStringLiteral("select count(*) from ARSV1 where NMP = 16401 and KOR = 0")), 1);
    const qint64 nmr = db().selectValue(QStringLiteral("select NMR from ARSV1")).toLongLong();
    const QVariantMap n{{"N", nmr}};
    QCOMPARE(db().selectValue(QStringLiteral("select ORG from A14RSV1 where NMR = :N"), n).toString(), QStringLiteral("ООО Вертан"));
    // The signing-date mark is on by default; count reads the column's value here.
    QCOMPARE(count(QStringLiteral("select DATP from A14RSV1 where NMR = :N"), n), 1);
    // list joins all the rows, so "01" means exactly one tariff row. The next check does the same
    // for the "1s" row of A14RSV1B.
    QCOMPARE(db().selectValue(QStringLiteral("select list(TAR) from A14RSV1A where NMR = :N"), n).toString(), QStringLiteral("01"));
    QCOMPARE(db().selectValue(QStringLiteral("select list(OSN || SAT) from A14RSV1B where NMR = :N"), n).toString(), QStringLiteral("1s"));
    // Section 6 is made together with the report: the same number in NMR and NMR6, and the period
    // 16401 - 100 = 16301.
    QCOMPARE(count(QStringLiteral("select count(*) from AVERTAN where NMR = :N and NMR6 = :N and FRM = 'rsv-1-6' and NMP = 16301"), n), 1);
    QCOMPARE(count(QStringLiteral("select count(*) from A10ADV62 where NMR = :N"), n), 1);
    QCOMPARE(ARSV1_dm->qARSV1->value(QStringLiteral("NMR")).toLongLong(), nmr);
}

// Q3 2015 after an accepted Q2 (a newer correction not accepted): the card opens on
// the carried report; its cancel leaves the carried amounts.
void TestRsv1Windows::newReportCarriedOver()
{
    RegisterRsv1Family();
    const int a = employee(QStringLiteral("Абрамов"));
    const int b = employee(QStringLiteral("Борисов"));
    // Employee a also has a row of the first quarter's section 6 period. The source thus holds
    // three person rows, of which only the two of its own period may be carried.
    const qint64 accepted = fullReport(15402, 0, QStringLiteral("*"), {a, b}, a);
    fullReport(15402, 1, QString(), {a}, 0);   // newer, not accepted
    Q_UNUSED(accepted);
    TARSV1_mf mf;
    mf.OpenRegister();
    choosePeriod(15403);
    testkit::whenModal([](QWidget *w) { return qobject_cast<TA15RSV1_bk *>(w); }, [](QWidget *w) {
        auto *bk = static_cast<TA15RSV1_bk *>(w);
        // Written, not inserted: only the proposed count of the carried section 6
        // persons is pending.
        QCOMPARE(A14RSV1_dm->qA14RSV1->state(), DataSet::Edit);
        const QVariant carried = db().selectValue(QStringLiteral("select count(distinct INS) from A14R6B where NMR = :N"),
                                                  {{"N", A14RSV1_dm->qA14RSV1->value(QStringLiteral("NMR"))}});
        // Keeps the comparison below from passing as 0 against 0. The proposed count is of
        // distinct people, here the two of the second quarter.
        QVERIFY(carried.toInt() > 0);
        QCOMPARE(A14RSV1_dm->qA14RSV1->value(QStringLiteral("KL1")).toInt(), carried.toInt());
        QCOMPARE(bk->eORG->text(), QStringLiteral("ООО Вертан"));
        // The carried amounts are written; cancel drops only this edit.
        QCOMPARE(A14RSV1_dm->qA14RSV1->fieldByName(QStringLiteral("P14NPS"))->asDecimal(), Decimal(16000, 2));
        // An edit that must vanish: KL1 reads 0 further down, which shows that neither the 99 nor
        // the proposed count was written.
        A14RSV1_dm->qA14RSV1->edit();
        A14RSV1_dm->qA14RSV1->setValue(QStringLiteral("KL1"), 99);
        bk->aCancel->trigger();
    });
    mf.aInsExecute();
    const qint64 nmr = db().selectValue(QStringLiteral("select NMR from ARSV1 where NMP = 15403")).toLongLong();
    QVERIFY(nmr);
    const QVariantMap n{{"N", nmr}};
    // The header: the organisation now, counts afresh, paid so far carried.
    QCOMPARE(db().selectValue(QStringLiteral("select ORG from A14RSV1 where NMR = :N"), n).toString(), QStringLiteral("ООО Вертан"));
    QCOMPARE(count(QStringLiteral("select KL1 from A14RSV1 where NMR = :N"), n), 0);
    QCOMPARE(count(QStringLiteral("select DATP from A14RSV1 where NMR = :N"), n), 1);
    QCOMPARE(money(QStringLiteral("select P14NPS from A14RSV1 where NMR = :N"), n), QStringLiteral("160.00"));
    // The months start again at zero, their sum having gone into the 160 above.
    QCOMPARE(money(QStringLiteral("select P141PS + P142PS + P143PS from A14RSV1 where NMR = :N"), n), QStringLiteral("0.00"));
    // The opening amount 500 plus the month's 50.
    QCOMPARE(money(QStringLiteral("select P220N from A14RSV1 where NMR = :N"), n), QStringLiteral("550.00"));
    QCOMPARE(money(QStringLiteral("select P225G + P225M1 + P341A from A14RSV1 where NMR = :N"), n), QStringLiteral("0.00"));
    // 2.1: the year-to-date total opens the quarter; 213 and 216 afresh in 2015.
    QCOMPARE(money(QStringLiteral("select P200N from A14RSV1A where NMR = :N"), n), QStringLiteral("1600.00"));
    // The 100, 200 and 300 of the old months now stand inside the 1600 checked above; left here as
    // well, they would count twice.
    QCOMPARE(money(QStringLiteral("select P200M1 + P200M2 + P200M3 from A14RSV1A where NMR = :N"), n), QStringLiteral("0.00"));
    QCOMPARE(money(QStringLiteral("select P213N + P213M1 + P216G + P216M1 + P207G from A14RSV1A where NMR = :N"), n),
             QStringLiteral("0.00"));
    // The student's 10 plus 1, 2 and 3.
    QCOMPARE(money(QStringLiteral("select SUMN from A14RSV1E where NMR = :N"), n), QStringLiteral("16.00"));
    // Section 6: its register row and period, the persons of Q2 moved to Q3, no pack.
    QCOMPARE(count(QStringLiteral("select count(*) from AVERTAN where NMR = :N and NMR6 = :N and NMP = 15303"), n), 1);
    QCOMPARE(count(QStringLiteral("select count(*) from A10ADV62A where NMR = :N and NMP = 15303"), n), 1);
    // Two of the source's three rows: the one of the earlier period is left behind. The next line
    // checks that both moved to 15303 and that neither still points to the old pack.
    QCOMPARE(count(QStringLiteral("select count(*) from A14R6B where NMR = :N"), n), 2);
    QCOMPARE(count(QStringLiteral("select count(*) from A14R6B where NMR = :N and NMP = 15303 and NMF is null and NZL is null"), n), 2);
    QCOMPARE(money(QStringLiteral("select list(C.VPN) from A14R6C C join A14R6B B on B.NMB = C.NMB where B.NMR = :N and B.INS = :I"),
                   {{"N", nmr}, {"I", a}}),
             QStringLiteral("160.00"));
    // The category row in one text: AVT became 'a', and the month amount and SVN, 10 and 55 in the
    // source, start at zero.
    QCOMPARE(db().selectValue(QStringLiteral("select list(C.AVT || C.VPM1 || '/' || C.SVN) from A14R6C C join A14R6B B on B.NMB = C.NMB "
                                             "where B.NMR = :N and B.INS = :I"), {{"N", nmr}, {"I", a}}).toString(),
             QStringLiteral("a0.00/0.00"));
    QCOMPARE(money(QStringLiteral("select list(D.DAN) from A14R6D D join A14R6B B on B.NMB = D.NMB where B.NMR = :N and B.INS = :I"),
                   {{"N", nmr}, {"I", a}}),
             QStringLiteral("44.00"));
    // The periods of work belong to the old quarter and are not carried, unlike in a copy, where
    // copyThroughCard expects them.
    QCOMPARE(count(QStringLiteral("select count(*) from A14R6E E join A14R6B B on B.NMB = E.NMB where B.NMR = :N"), n), 0);
    // The report the card was shown on is the register's current one.
    QCOMPARE(ARSV1_dm->qARSV1->value(QStringLiteral("NMR")).toLongLong(), nmr);
}

// The 2014 form carries line 213's year-to-date total and keeps 216.
void TestRsv1Windows::carryOver2014KeepsLine213()
{
    const int a = employee(QStringLiteral("Абрамов"));
    const qint64 old = fullReport(14402, 0, QStringLiteral("*"), {a}, 0);
    // The register row of the new report has to exist already: the call below fills in what hangs
    // on it.
    const qint64 nmr = registerRow(14403, 0);
    {
        WriteScope scope(db());
        // Called directly, without window or card, so the result is the work of the carry-over
        // alone and no edit of the card can touch it. Year2014 is what makes it follow the rules
        // of that form.
        rsv1::CarryOverReport(old, nmr, 14403, QDate(2014, 10, 1), rsv1::Year2014());
        scope.commit();
    }
    const QVariantMap n{{"N", nmr}};
    // 10 + 1 + 1 + 1. The same source under the 2015 form gives 0, as newReportCarriedOver checks.
    QCOMPARE(money(QStringLiteral("select P213N from A14RSV1A where NMR = :N"), n), QStringLiteral("13.00"));
    QCOMPARE(money(QStringLiteral("select P216G from A14RSV1A where NMR = :N"), n), QStringLiteral("4.00"));
    QCOMPARE(money(QStringLiteral("select P207G from A14RSV1A where NMR = :N"), n), QStringLiteral("0.00"));
}

void TestRsv1Windows::carryOverFailureLeavesNothing()
{
    RegisterRsv1Family();
    const int a = employee(QStringLiteral("Абрамов"));
    const int b = employee(QStringLiteral("Борисов"));
    // The report is written with a category the trigger lets through. The update below can then
    // set "ERR", since the trigger fires on insert and not on update; the failure waits until the
    // carry-over inserts that row.
    const qint64 old = fullReport(15402, 0, QStringLiteral("*"), {a, b}, 0);
    // The second person's category cannot be written.
    db().execute(QStringLiteral("update A14R6C set KAT = 'ERR' where NMB = (select NMB from A14R6B where NMR = :N and INS = :I)"),
                 {{"N", old}, {"I", b}});
    // Taken after the source has been spoiled, so that the one difference it could show is what
    // the carry-over left behind.
    const QString before = tableCounts();
    TARSV1_mf mf;
    mf.OpenRegister();
    choosePeriod(15403);
    Tzr_dlgAnswers answers;
    // Answers the error message; the carry-over itself asks nothing.
    answers.Push(Tzr_dlg::mrCancel);
    mf.aInsExecute();
    testkit::settle();
    QCOMPARE(answers.Seen.size(), 1);   // the error, and no card
    QCOMPARE(tableCounts(), before);
    // The window's own rows must be clean too: a row of the failed report still in the data set
    // would make two.
    QCOMPARE(ARSV1_dm->qARSV1->recordCount(), 1);
}

// "Копия" through the card: one transaction; persons copied with their periods of
// work, outside any pack; packs not copied; the section 6 period kept.
void TestRsv1Windows::copyThroughCard()
{
    RegisterRsv1Family();
    const int a = employee(QStringLiteral("Абрамов"));
    // Employee a stands in two periods. A copy takes both rows, where a carry-over takes only the
    // report's own period.
    const qint64 source = fullReport(15402, 0, QStringLiteral("*"), {a}, a);
    TARSV1_mf mf;
    mf.OpenRegister();
    // The card is saved as it opens, so what is checked below is the copy itself and not something
    // typed.
    testkit::whenModal([](QWidget *w) { return qobject_cast<TA15RSV1_bk *>(w); }, [](QWidget *w) {
        static_cast<TA15RSV1_bk *>(w)->aSave->trigger();
    });
    Tzr_dlgAnswers answers;
    answers.Push(Tzr_dlg::mrYes);
    mf.aCpyExecute();
    const qint64 nmr = db().selectValue(QStringLiteral("select NMR from ARSV1 where NMR <> :S"), {{"S", source}}).toLongLong();
    QVERIFY(nmr);
    const QVariantMap n{{"N", nmr}};
    // The source has correction 0, so the copy gets the next number.
    QCOMPARE(count(QStringLiteral("select KOR from ARSV1 where NMR = :N"), n), 1);
    // The acceptance belongs to the source; a copy that kept the '*' could serve as the base for
    // the next quarter.
    QCOMPARE(db().selectValue(QStringLiteral("select STR from ARSV1 where NMR = :N"), n).toString(), QString());
    // A copy keeps the count of insured persons as it was, unlike a carry-over. The organisation
    // on the next line is taken afresh in both.
    QCOMPARE(count(QStringLiteral("select KL1 from A14RSV1 where NMR = :N"), n), 7);
    QCOMPARE(db().selectValue(QStringLiteral("select ORG from A14RSV1 where NMR = :N"), n).toString(), QStringLiteral("ООО Вертан"));
    QCOMPARE(count(QStringLiteral("select count(*) from A14RSV1A where NMR = :N"), n), 1);
    QCOMPARE(count(QStringLiteral("select count(*) from A14RSV1E where NMR = :N"), n), 1);
    QCOMPARE(count(QStringLiteral("select count(*) from A10ADV62A where NMR = :N"), n), 1);
    QCOMPARE(count(QStringLiteral("select count(*) from A10ADV62D where NMR = :N"), n), 0);
    // Both person rows are there, and neither refers to a pack, because the source's pack has no
    // copy to refer to.
    QCOMPARE(count(QStringLiteral("select count(*) from A14R6B where NMR = :N and NMF is null and NZL is null"), n), 2);
    // The two lines of the one person who has any, the dated one and the one that hangs on it.
    QCOMPARE(count(QStringLiteral("select count(*) from A14R6E E join A14R6B B on B.NMB = E.NMB where B.NMR = :N"), n), 2);
    // The additional line points to the copy of its own first line.
    QCOMPARE(count(QStringLiteral("select count(*) from A14R6E E join A14R6E F on F.NME = E.NEE join A14R6B B on B.NMB = F.NMB "
                                  "where B.NMR = :N"), n), 1);
    // The month amounts stay as they are in a copy; a carry-over would have cleared them.
    QCOMPARE(money(QStringLiteral("select list(C.VPM1) from A14R6C C join A14R6B B on B.NMB = C.NMB where B.NMR = :N"), n),
             QStringLiteral("10.00"));
}

void TestRsv1Windows::copyFailureLeavesNothing()
{
    RegisterRsv1Family();
    const int a = employee(QStringLiteral("Абрамов"));
    const int b = employee(QStringLiteral("Борисов"));
    const qint64 source = fullReport(15402, 0, QString(), {a, b}, 0);
    db().execute(QStringLiteral("update A14R6C set KAT = 'ERR' where NMB = (select NMB from A14R6B where NMR = :N and INS = :I)"),
                 {{"N", source}, {"I", b}});
    const QString before = tableCounts();
    TARSV1_mf mf;
    mf.OpenRegister();
    // Only the question about copying has an answer queued. The database error shows up as the
    // second entry in Seen.
    Tzr_dlgAnswers answers;
    answers.Push(Tzr_dlg::mrYes);
    testkit::whenModal([](QWidget *w) { return qobject_cast<TA15RSV1_bk *>(w); }, [&](QWidget *w) {
        // The write was refused (the question, then the error); the rows wait unsaved.
        QVERIFY(answers.Seen.size() >= 2);
        QVERIFY(ARSV1_dm->qARSV1->isEditing());
        static_cast<TA15RSV1_bk *>(w)->aCancel->trigger();
    });
    mf.aCpyExecute();
    // The error once: re-activating the card after it did not write again.
    QCOMPARE(answers.Seen.size(), 2);
    QCOMPARE(tableCounts(), before);
}

void TestRsv1Windows::cardOfFormedReport_data()
{
    QTest::addColumn<bool>("formed");
    QTest::addColumn<int>("nmp");
    // The class name of the card expected. Both forms are tried formed and not formed, as the same
    // rules hold for each.
    QTest::addColumn<QString>("card");
    QTest::newRow("formed") << true << 15402 << "TA15RSV1_bk";
    QTest::newRow("not formed") << false << 15402 << "TA15RSV1_bk";
    QTest::newRow("2014 form, formed") << true << 14402 << "TA14RSV1_bk";
    QTest::newRow("2014 form, not formed") << false << 14402 << "TA14RSV1_bk";
}

// A formed report's card (of either form) edits only the acceptance, the note and
// the signing-date mark; one not formed cannot be ticked as accepted; "Страниц" is
// never typed.
void TestRsv1Windows::cardOfFormedReport()
{
    QFETCH(bool, formed);
    QFETCH(int, nmp);
    QFETCH(QString, card);
    RegisterRsv1Family();
    const qint64 nmr = fullReport(nmp, 0, QString(), {}, 0);
    // Sets the mark directly, without forming the report, since the card goes by STS.
    db().execute(QStringLiteral("update ARSV1 set STS = :S where NMR = :N"), {{"S", formed ? "*" : ""}, {"N", nmr}});
    TARSV1_mf mf;
    mf.OpenRegister();
    // Matches the card of either form, because the 2015 card derives from the 2014 one. That is
    // why the first check inside compares the exact class name.
    when<TA14RSV1_bk>([formed, card](TA14RSV1_bk *bk) {
        QCOMPARE(QLatin1String(bk->metaObject()->className()), card);
        // The tick and the fields go opposite ways: once the report is formed the acceptance
        // opens, while the date, the count and the name lock.
        QCOMPARE(bk->cSTR->isEnabled(), formed);
        QCOMPARE(bk->dDAT->isReadOnly(), formed);
        QCOMPARE(bk->eKL1->isReadOnly(), formed);
        QCOMPARE(bk->eFMO->isReadOnly(), formed);
        QVERIFY(bk->eST1->isReadOnly());
        QVERIFY(bk->eORG->isReadOnly());
        // The note and the signing-date mark stay open in both cases, so they are compared with no
        // flag.
        QVERIFY(!bk->ePRM->isReadOnly());
        QVERIFY(bk->cDATP->isEnabled());
        QCOMPARE(bk->eORG->text(), QStringLiteral("Старое имя"));   // an existing report keeps its own
        // The note is set through the data set and not typed; the save must write it even when the
        // other fields are locked.
        ARSV1_dm->qARSV1->edit();
        ARSV1_dm->qARSV1->setValue(QStringLiteral("PRM"), QStringLiteral("сдан"));
        bk->aSave->trigger();
    });
    mf.aOpeExecute();
    QCOMPARE(db().selectValue(QStringLiteral("select PRM from ARSV1 where NMR = :N"), {{"N", nmr}}).toString(),
             QStringLiteral("сдан"));
}

void TestRsv1Windows::reportCardCaptions_data()
{
    QTest::addColumn<int>("nmp");
    QTest::addColumn<QStringList>("captions");   // testkit::captionFaults
    // The words both cards share. The forms differ only at eKOR and cKORT, which the rows below
    // put in front.
    const QStringList common = testkit::reportCardCaptions()
                               + QStringList{"cSTR=Принято в ПФР", "eKL1=Застрахованных лиц",
                                             "eKL2=Среднесписочная численность", "eST1=Страниц",
                                             "eST2=с приложением документов на ", "eST2>листах",
                                             "cLIKV=Прекращение деятельности", "eRPFR=Регистр.номер в ПФР",
                                             "eOKVED=ОКВЭД", "eOKPO=ОКПО", "eORGO=Организация представителя",
                                             "cDATP=Дата подписи в печатной форме"};
    QTest::newRow("2015 form") << 15402 << QStringList{"eKOR=уточн", "cKORT=причина"} + common;
    QTest::newRow("2014 form") << 14402 << QStringList{"eKOR=корр", "cKORT=тип"} + common;
}

// Every caption of the report card as the form's own words, the card laid out whole
// within the program's first window width, its one button "Сохранить"; what takes no
// typing looks so ("Организация", a list box never editable, grey and no click takes
// the keyboard there).
void TestRsv1Windows::reportCardCaptions()
{
    QFETCH(int, nmp);
    QFETCH(QStringList, captions);
    RegisterRsv1Family();
    fullReport(nmp, 0, QString(), {}, 0);
    TARSV1_mf mf;
    mf.OpenRegister();
    when<TA14RSV1_bk>([&captions](TA14RSV1_bk *bk) {
        // The faults are gathered into one list and reported together, so a single run shows all
        // the captions that differ.
        const QStringList faults = testkit::readingFaults(bk, bk->pBlank, captions)
                                   + testkit::typingLookFaults(bk->pBlank);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        // "Сохранить" alone; Esc still closes the card.
        QVERIFY(bk->bSave->isVisible());
        QVERIFY(!bk->bCancel->isVisible());
        testkit::key(bk, Qt::Key_Escape);
        QVERIFY(!bk->isVisible());
    });
    mf.aOpeExecute();
}

namespace {
// Compares the exact class name, since a cast to TA14RSV1_bk would also accept the 2015 card
// derived from it. A null widget gives false.
bool isCard2014(QWidget *w)
{
    return w && QLatin1String(w->metaObject()->className()) == QLatin1String("TA14RSV1_bk");
}

// Every row a copy makes, by table: NMR and the row's own key left out, sorted.
QStringList rowsOf(qint64 nmr)
{
    // One entry for each query, in a fixed order. copy2014EveryRowOnce replaces entry 7, the list
    // of persons, by its index, so a query added before it would shift that. The last three
    // entries are mere counts.
    QStringList out;
    const QVariantMap n{{"N", nmr}};
    // The inner select sorts, so that two reports with equal rows give equal texts. Null NMF and
    // NZL are turned into 0, because joining a null in SQL makes the whole text null and the
    // person would drop out of the list.
    for (const char *sql : {"select list(TAR || P200N, ',') from (select TAR, P200N from A14RSV1A where NMR = :N order by TAR)",
                            "select list(OSN || SAT, ',') from (select OSN, SAT from A14RSV1B where NMR = :N order by OSN, SAT)",
                            "select list(OKVED, ',') from (select OKVED from A14RSV1C where NMR = :N order by OKVED)",
                            "select list(MES, ',') from (select MES from A14RSV1D where NMR = :N order by MES)",
                            "select list(FM, ',') from (select FM from A14RSV1E where NMR = :N order by FM)",
                            "select list(DOK, ',') from (select DOK from A14RSV1F where NMR = :N order by DOK)",
                            "select list(NMP, ',') from (select NMP from A10ADV62A where NMR = :N order by NMP)",
                            "select list(INS || ':' || coalesce(NMF, 0) || ':' || coalesce(NZL, 0), ',') from "
                            "(select INS, NMF, NZL from A14R6B where NMR = :N order by INS)",
                            "select count(*) from A14R6C C join A14R6B B on B.NMB = C.NMB where B.NMR = :N",
                            "select count(*) from A14R6D C join A14R6B B on B.NMB = C.NMB where B.NMR = :N",
                            "select count(*) from A14R6E C join A14R6B B on B.NMB = C.NMB where B.NMR = :N"})
        out << db().selectValue(QString::fromUtf8(sql), n).toString();
    return out;
}

// A 2014 report with three rows in every table the copy copies.
qint64 report2014WithRows(const QList<int> &people)
{
    // Brings one row of tariff 01, one student and the period 14302. The inserts below add two
    // more of each, and three each to the tables that fullReport leaves empty.
    const qint64 nmr = fullReport(14402, 0, QStringLiteral("*"), people, 0);
    const QVariantMap n{{"N", nmr}};
    for (const char *tar : {"03", "06"})
        db().execute(QStringLiteral("insert into A14RSV1A (NMA, NMR, TAR, P200N) values (gen_id(NMR_ID, 1), :N, :T, 7)"),
                     {{"N", nmr}, {"T", QLatin1String(tar)}});
    for (const char *osn : {"1", "2", "3"})
        db().execute(QStringLiteral("insert into A14RSV1B (NMB, NMR, OSN, SAT) values (gen_id(NMR_ID, 1), :N, :O, 'a')"),
                     {{"N", nmr}, {"O", QLatin1String(osn)}});
    for (int i = 1; i <= 3; ++i) {
        const QVariantMap r{{"N", nmr}, {"I", i}};
        db().execute(QStringLiteral("insert into A14RSV1C (NMC, NMR, OKVED) values (gen_id(NMR_ID, 1), :N, '62.0' || :I)"), r);
        // Joins a zero with the counter, which gives the months 01, 02 and 03.
        db().execute(QStringLiteral("insert into A14RSV1D (NMD, NMR, GOD, MES) values (gen_id(NMR_ID, 1), :N, '2013', '0' || :I)"), r);
        db().execute(QStringLiteral("insert into A14RSV1F (NMF, NMR, DOK) values (gen_id(NMR_ID, 1), :N, :I)"), r);
    }
    for (const char *fm : {"Второй", "Третий"})
        db().execute(QStringLiteral("insert into A14RSV1E (NME, NMR, FM) values (gen_id(NMR_ID, 1), :N, :F)"),
                     {{"N", nmr}, {"F", QString::fromUtf8(fm)}});
    // The periods on either side of the report's own 14302.
    for (int p : {14301, 14303})
        db().execute(QStringLiteral("insert into A10ADV62A (NMA, NMR, NMP) values (gen_id(NMR_ID, 1), :N, :P)"),
                     {{"N", nmr}, {"P", p}});
    return nmr;
}
}

// A new 2014 report through the 2014 card (its own captions): the default rows.
void TestRsv1Windows::newReport2014WithDefaults()
{
    RegisterRsv1Family();
    TARSV1_mf mf;
    mf.OpenRegister();
    // A second quarter, so a previous report is sought, but the register is empty; the defaults
    // come from there being nothing accepted.
    choosePeriod(14402);
    testkit::whenModal(isCard2014, [](QWidget *w) {
        auto *bk = static_cast<TA14RSV1_bk *>(w);
        QCOMPARE(bk->objectName(), QStringLiteral("A14RSV1_bk"));
        // This and the next caption are where the two forms' wording differs; the 2015 card would
        // show other words here.
        QCOMPARE(bk->eKOR->Caption()->Caption(), QStringLiteral("корр"));
        QCOMPARE(bk->cKORT->Caption()->Caption(), QStringLiteral("тип"));
        QVERIFY(bk->lST2);
        QCOMPARE(bk->lST2->text(), QStringLiteral("листах"));
        QCOMPARE(bk->eORG->text(), QStringLiteral("ООО Вертан"));
        bk->aSave->trigger();
    });
    mf.aInsExecute();
    const qint64 nmr = db().selectValue(QStringLiteral("select NMR from ARSV1 where NMP = 14402")).toLongLong();
    QVERIFY(nmr);
    const QVariantMap n{{"N", nmr}};
    QCOMPARE(db().selectValue(QStringLiteral("select list(TAR) from A14RSV1A where NMR = :N"), n).toString(), QStringLiteral("01"));
    QCOMPARE(db().selectValue(QStringLiteral("select list(OSN || SAT) from A14RSV1B where NMR = :N"), n).toString(), QStringLiteral("1s"));
    // The section 6 period of report 14402 is 14302.
    QCOMPARE(count(QStringLiteral("select count(*) from AVERTAN where NMR = :N and NMR6 = :N and FRM = 'rsv-1-6' and NMP = 14302"), n), 1);
    QCOMPARE(count(QStringLiteral("select count(*) from A10ADV62 where NMR = :N"), n), 1);
}

// A new 2014 report given another date than the work date on its card: its section 6
// window names that date in its caption before the report is formed.
void TestRsv1Windows::section6CaptionShowsTheReportsDate()
{
    RegisterRsv1Family();
    TARSV1_mf mf;
    mf.OpenRegister();
    choosePeriod(14402);
    testkit::whenModal(isCard2014, [](QWidget *w) {
        auto *bk = static_cast<TA14RSV1_bk *>(w);
        // init has turned off the activation of windows by steps, and the card must be active for
        // its fields to take the keyboard.
        testkit::activate(bk);
        bk->dDAT->setFocus();
        bk->dDAT->selectAll();
        // Typed without points over the selected date. The check after the save expects it to be
        // read as the 20th of July 2014.
        testkit::typeText(bk->dDAT, QStringLiteral("20072014"));
        // Leaves the field, so that the typed date is finished before the save.
        testkit::key(bk, Qt::Key_Tab);
        bk->aSave->trigger();
    });
    mf.aInsExecute();
    const qint64 nmr = db().selectValue(QStringLiteral("select NMR from ARSV1 where NMP = 14402")).toLongLong();
    QCOMPARE(db().selectValue(QStringLiteral("select DAT from ARSV1 where NMR = :N"), {{"N", nmr}}).toDate(),
             QDate(2014, 7, 20));
    QString caption;
    // Armed before OpenSection6 is called. The step keeps the caption and closes the window; the
    // caption is checked outside it.
    when<TA14R6A_fm>([&caption](TA14R6A_fm *w) {
        caption = w->windowTitle();
        w->close();
    });
    QVERIFY(OpenSection6(nullptr, nmr));
    // The date must stand at the very start, between pairs of spaces; the caption is printed if it
    // does not.
    QVERIFY2(caption.startsWith(QStringLiteral("  20.07.2014  ")), qPrintable(caption));
}

// Several rows in every table: exactly as many copies (none copied twice, none
// skipped), the source untouched, the persons of the copy outside any pack.
void TestRsv1Windows::copy2014EveryRowOnce()
{
    RegisterRsv1Family();
    const int a = employee(QStringLiteral("Абрамов"));
    const int b = employee(QStringLiteral("Борисов"));
    const int c = employee(QStringLiteral("Васильев"));
    const qint64 source = report2014WithRows({a, b, c});
    // Taken before the copy and used twice: as the pattern for the copy and as proof that the
    // source did not change.
    const QStringList sourceRows = rowsOf(source);
    TARSV1_mf mf;
    mf.OpenRegister();
    // Makes sure that the copy starts from this report, whatever row the register opened on.
    QVERIFY(ARSV1_dm->qARSV1->locate(QStringLiteral("NMR"), source));
    testkit::whenModal(isCard2014, [](QWidget *w) { static_cast<TA14RSV1_bk *>(w)->aSave->trigger(); });
    Tzr_dlgAnswers answers;
    answers.Push(Tzr_dlg::mrYes);
    mf.aCpyExecute();
    const qint64 nmr = db().selectValue(QStringLiteral("select NMR from ARSV1 where NMR <> :S"), {{"S", source}}).toLongLong();
    QVERIFY(nmr);
    // Everything is expected to match the source except the persons' packs. The employees got
    // their numbers in rising order, the order in which rowsOf lists them.
    QStringList expected = sourceRows;
    // Persons of the copy belong to no pack.
    expected[7] = QStringList{QStringLiteral("%1:0:0").arg(a), QStringLiteral("%1:0:0").arg(b),
                              QStringLiteral("%1:0:0").arg(c)}.join(QLatin1Char(','));
    QCOMPARE(rowsOf(nmr), expected);
    QCOMPARE(rowsOf(source), sourceRows);
}

// The same as copyFailureLeavesNothing for the 2014 form, here with three rows in each section, so
// that a partial copy would show in several counts.
void TestRsv1Windows::copy2014FailureLeavesNothing()
{
    RegisterRsv1Family();
    const int a = employee(QStringLiteral("Абрамов"));
    const int b = employee(QStringLiteral("Борисов"));
    const qint64 source = report2014WithRows({a, b});
    // Spoils the second person after the report is complete; the trigger lets an update pass and
    // refuses only the insert the copy makes.
    db().execute(QStringLiteral("update A14R6C set KAT = 'ERR' where NMB = (select NMB from A14R6B where NMR = :N and INS = :I)"),
                 {{"N", source}, {"I", b}});
    const QString before = tableCounts();
    TARSV1_mf mf;
    mf.OpenRegister();
    QVERIFY(ARSV1_dm->qARSV1->locate(QStringLiteral("NMR"), source));
    Tzr_dlgAnswers answers;
    answers.Push(Tzr_dlg::mrYes);
    testkit::whenModal(isCard2014, [&](QWidget *w) {
        // When the step runs, the question and the error have both been shown; the card is then
        // cancelled, which drops the unsaved rows.
        QVERIFY(answers.Seen.size() >= 2);
        static_cast<TA14RSV1_bk *>(w)->aCancel->trigger();
    });
    mf.aCpyExecute();
    // Still two after the cancel: closing the card did not try the write again.
    QCOMPARE(answers.Seen.size(), 2);
    QCOMPARE(tableCounts(), before);
}

void TestRsv1Windows::commandsWaitForARefusedFigure_data()
{
    QTest::addColumn<int>("nmp");
    QTest::newRow("2014 form") << 14402;
    QTest::newRow("2015 form") << 15402;
}

// "1 234 567" insured persons (at most 999999) standing in the report's card: no
// command of the card (its keys, buttons, menus, read from the card itself) runs
// past it, nothing is written, the figure stays with the keyboard in it.
void TestRsv1Windows::commandsWaitForARefusedFigure()
{
    QFETCH(int, nmp);
    RegisterRsv1Family();
    const qint64 nmr = fullReport(nmp, 0, QString(), {}, 0);
    const QString sql = QStringLiteral("select KL1 from A14RSV1 where NMR = :N");
    // Kept as text and compared as text at the end, so a null would not be taken for 0.
    const QString before = db().selectValue(sql, {{"N", nmr}}).toString();
    TARSV1_mf mf;
    mf.OpenRegister();
    QStringList faults, tried;
    when<TA14RSV1_bk>([&](TA14RSV1_bk *bk) {
        Tzr_dlgAnswers answers;
        bk->eKL1->setFocus(Qt::TabFocusReason);
        bk->eKL1->selectAll();
        testkit::typeText(bk->eKL1, QStringLiteral("1 234 567"));
        // Tries the card's commands one after another and returns what went wrong; the names of
        // the commands it tried go into the last argument.
        faults = testkit::refusedFigureFaults(bk, bk->eKL1, answers, &tried);
        // Closes the card from code, because the refused figure is meant to hold back the card's
        // own commands.
        bk->done(Tzr_bk::mrCancel);
    });
    mf.aOpeExecute();
    testkit::settle();
    // Checked here ahead of the lists: a step that failed early would leave both of them empty,
    // and the next line would pass.
    QCOMPARE(testkit::failedSteps(), 0);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    // Shows that the commands were really tried: an empty list of faults means nothing unless at
    // least the save key is among them.
    QVERIFY2(tried.contains(QStringLiteral("key Ctrl+Return (Сохранить)")), qPrintable(tried.join(QStringLiteral(", "))));
    QCOMPARE(db().selectValue(sql, {{"N", nmr}}).toString(), before);
}

TESTKIT_MAIN(TestRsv1Windows)
#include "tst_rsv1_windows.moc"
#ifndef Q_MOC_RUN
} }
#endif
