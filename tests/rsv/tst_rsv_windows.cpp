// The tax-service calculation's register window and code-list pickers, offscreen
// on a fresh database: creating a report (its period asked), copying one with all
// its rows, deleting, the order switch, the empty register, failures injected into
// create and copy that must leave the database as it was; the pickers' start row,
// Esc and choice.
#include "core/books/v_per_fm.h"
#include "core/families.h"
#include "core/mainwindow.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "platform/db/database.h"
#include "platform/db/dberror.h"
#include "platform/db/dataset.h"
#include "platform/db/memtable.h"
#include "platform/ui/dbgrid.h"
#include "rsv/a17rsv_dm.h"
#include "rsv/a17rsv_v_fm.h"
#include "rsv/arsv_dm.h"
#include "rsv/arsv_mf.h"
#include "rsvkit.h"
#include "testkit/mainwindow.h"
#include "testkit/modal.h"
#include "testkit/program.h"
#include "testkit/suite.h"

#include <QAction>
#include <QScopeGuard>
#include <QLabel>
#include <QTest>

using namespace rsvkit;
using testkit::when;

namespace {

const QDate Work(2017, 5, 6);

// Only arms a step, so it must be called before the command that opens the period window. One call
// answers one window, hence a fresh call before each create; a step whose window does not open
// stays pending.
void pickPeriod(int nmp)
{
    when<TV_PER_fm>([nmp](TV_PER_fm *p) {
        // A period missing from the list fails here and returns from the lambda alone, so Choose()
        // is then not reached.
        QVERIFY(p->qPer->locate(QStringLiteral("NMP"), nmp));
        p->Choose();
    });
}

// Rows of every table of a report (the register row's key first).
QList<int> rowsOf(qint64 nmr)
{
    // Callers read the result by position: mid(0, 5) is ARSV, A17RSV, A17RSVA, A17RSVA1 and
    // A17RSVA3. A new query belongs at the end, and deleteRefusedWhenFormedOrOnNo() expects
    // exactly 11 numbers.
    QList<int> n;
    const QVariantMap p{{"N", nmr}};
    // The subsection tables and the two person detail tables are reached through their parent's
    // key, NMA or NM3, since the report's NMR is read from the parent row.
    for (const char *sql : {"select count(*) from ARSV where NMR = :N", "select count(*) from A17RSV where NMR = :N",
                            "select count(*) from A17RSVA where NMR = :N",
                            "select count(*) from A17RSVA1 S join A17RSVA A on A.NMA = S.NMA where A.NMR = :N",
                            "select count(*) from A17RSVA3 S join A17RSVA A on A.NMA = S.NMA where A.NMR = :N",
                            "select count(*) from A17RSVB where NMR = :N", "select count(*) from A17RSVD where NMR = :N",
                            "select count(*) from A17RSVR2 where NMR = :N", "select count(*) from A17RSVR3 where NMR = :N",
                            "select count(*) from A17RSVR3A S join A17RSVR3 R on R.NM3 = S.NM3 where R.NMR = :N",
                            "select count(*) from A17RSVR3B S join A17RSVR3 R on R.NM3 = S.NM3 where R.NMR = :N"})
        n << count(QLatin1String(sql), p);
    return n;
}

// One sum over nine tables, taken before and after a command. There are no joins here, so rows
// whose parent is gone still count, which rowsOf() would not see. A17RSVB, A17RSVD and A17RSVR2
// are outside the sum.
int allRows()
{
    int n = 0;
    for (const char *t : {"ARSV", "A17RSV", "A17RSVA", "A17RSVA1", "A17RSVA2", "A17RSVA3", "A17RSVR3", "A17RSVR3A", "A17RSVR3B"})
        n += count(QStringLiteral("select count(*) from ") + QLatin1String(t));
    return n;
}

}

// The tests share one database and the global data modules. init() and cleanup() run around every
// test and every data row, so a test must not rely on reports left by an earlier one; the S_OFF
// row and the employees do stay for the whole run.
class TestRsvWindows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void registerDisplayFields();
    void createAsksPeriodAndNumbersCorrections();
    void correctionsCountedPerOktmo();
    void createWithoutPeriodLeavesNothing();
    void copyBringsEveryRow();
    void deleteRefusedWhenFormedOrOnNo();
    void deleteRefusedByTheDatabase_data();
    void deleteRefusedByTheDatabase();
    void emptyRegister();
    void orderSwitchTwiceKeepsRow();
    void failureLeavesDatabaseAsItWas_data();
    void failureLeavesDatabaseAsItWas();
    void menuItemOpensRegister();
    void reportWindowAndCardHooks();

    void pickerStartRow_data();
    void pickerStartRow();
    void pickerEsc_data();
    void pickerEsc();
    void pickerEmptyList();
    void pickerChoiceIsOwnedByCaller();

private:
    // A member, so it lives as long as the pointer that initTestCase() gives to SetMainWindow();
    // cleanupTestCase() withdraws that pointer first.
    testkit::StandInMain m_main{Work};
};

void TestRsvWindows::initTestCase()
{
    // The database has to exist before the statements below can run.
    testkit::setUpProgram(QStringLiteral("rsv_windows"));
    SetMainWindow(&m_main);
    // These values come back in the expected results: the INN and place 120 in the title of a new
    // report, the ОКТМО in its register row.
    db().execute(QStringLiteral("update S_OFF set LIC = 'ip', ORG = '', INN = '500100732259', OKTMO = '46000000'"));
    // The numbers 1 and 2 are what the addPerson() calls below refer to. The second employee has
    // no patronymic.
    addEmployee(1, QStringLiteral("Иванов"), QStringLiteral("Иван"), QStringLiteral("Иванович"));
    addEmployee(2, QStringLiteral("Петров"), QStringLiteral("Пётр"), QString());
}

void TestRsvWindows::init()
{
    // Only register rows are deleted by name; emptyRegister() then expects allRows() to be 0, so
    // the other tables' rows have to go along with them.
    db().execute(QStringLiteral("delete from ARSV"));
    testkit::resetSteps();
    testkit::closePopups(true);
    // The hooks set by a test capture its local variables by reference. Left in place they would
    // point at dead variables in the next test.
    RsvWindows() = {};
}

void TestRsvWindows::cleanup()
{
    // Lets outstanding events finish before the steps are counted. A failed check inside a step
    // returns only from its lambda, so the two counters are what bring such failures, and steps
    // that did not run, to the test itself.
    testkit::settle();
    QCOMPARE(testkit::failedSteps(), 0);
    QCOMPARE(testkit::pendingSteps(), 0);
}

void TestRsvWindows::cleanupTestCase()
{
    SetMainWindow(nullptr);
    testkit::tearDownProgram();
}

void TestRsvWindows::registerDisplayFields()
{
    // Two reports of the same quarter: the first is the original with KOR 0, the second becomes
    // correction 1. The dates differ so that the rows can be told apart.
    const qint64 first = newReport(quarter(2017, 1), QDate(2017, 4, 1));
    const qint64 second = newReport(quarter(2017, 1), QDate(2017, 4, 2));
    set(QStringLiteral("ARSV"), QStringLiteral("NMR"), second,
        {{"FNM1", "NO_RASCHSV"}, {"FNM2", "7701_7701"}, {"FNM3", "A-B"}});
    TARSV_mf mf;
    mf.OpenRegister();
    DataSet *q = ARSV_dm->qARSV;
    QVERIFY(q->locate(QStringLiteral("NMR"), first));
    QCOMPARE(q->value("KOR").toInt(), 0);
    QCOMPARE(q->value("PER_G").toString(), QStringLiteral(" 01-03:2017"));
    QCOMPARE(q->value("DAT_G").toString(), QStringLiteral("01.04.2017"));
    QVERIFY(q->locate(QStringLiteral("NMR"), second));
    QCOMPARE(q->value("PER_G").toString(), QStringLiteral(" 01-03:2017.001"));
    QCOMPARE(q->value("KOR_G").toString(), QStringLiteral("001"));
    // File names show only for a formed report.
    QCOMPARE(q->value("FNM1_G").toString(), QString());
    set(QStringLiteral("ARSV"), QStringLiteral("NMR"), second, {{"STS", "*"}});
    // set() writes to the table past the open dataset, so the new STS is visible only after a
    // refresh. The row of the second report must stay current through it.
    q->refresh();
    QCOMPARE(q->value("FNM1_G").toString(), QStringLiteral(" NO_RASCHSV"));
    QCOMPARE(q->value("FNM3_G").toString(), QStringLiteral(" A-B"));
    QStringList titles;
    for (const DBGrid::Column &c : mf.g->columns())
        titles << c.title;
    QCOMPARE(titles, QStringList({"Дата", "Период", "", "Файл", "Примечание", "Имя файла", "Уникальный номер файла"}));
    QStringList keys;
    // Direct children come back in the order they were added to the panel, so this also fixes the
    // order of the key hints. Labels after the sixth are not compared.
    for (QLabel *l : mf.p2->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly))
        keys << l->text();
    QCOMPARE(keys.mid(0, 6), QStringList({"  Ent", "  Ins", "  Bs", "  Del", "   ~", "c-копия"}));
}

void TestRsvWindows::createAsksPeriodAndNumbersCorrections()
{
    TARSV_mf mf;
    mf.OpenRegister();
    pickPeriod(quarter(2017, 1));
    // Blocks in the period window until the step armed above chooses a row, then leaves the new
    // report current in the register.
    mf.aInsExecute();
    DataSet *q = ARSV_dm->qARSV;
    QCOMPARE(q->recordCount(), 1);
    QCOMPARE(q->value("KOR").toInt(), 0);
    QCOMPARE(q->value("PER_G").toString(), QStringLiteral(" 01-03:2017"));
    QCOMPARE(q->value("DAT").toDate(), Work);
    QCOMPARE(q->value("OKTMO").toString(), QStringLiteral("46000000"));
    // Kept because the current row moves to the next report with the second create.
    const qint64 nmr = q->value("NMR").toLongLong();
    // The title from the organisation (not a company: place 120) and tariff 01 with
    // its three subsections, all written.
    QCOMPARE(db().selectValue(QStringLiteral("select IFNS1 || '/' || IFNS2 || '/' || MESTO || '/' || P2P001 || '/' || INN "
                                             "from A17RSV where NMR = :N"), {{"N", nmr}}).toString(),
             QStringLiteral("5001/5001/120/2/500100732259"));
    // One row in each of the first five tables of rowsOf(). A17RSVA2 is not among its queries.
    QCOMPARE(rowsOf(nmr).mid(0, 5), QList<int>({1, 1, 1, 1, 1}));
    QCOMPARE(db().selectValue(QStringLiteral("select TAR from A17RSVA where NMR = :N"), {{"N", nmr}}).toString(),
             QStringLiteral("01"));

    pickPeriod(quarter(2017, 1));
    mf.aInsExecute();
    QCOMPARE(q->recordCount(), 2);
    QVERIFY(q->value("NMR").toLongLong() != nmr);
    QCOMPARE(q->value("KOR").toInt(), 1);
    QCOMPARE(q->value("PER_G").toString(), QStringLiteral(" 01-03:2017.001"));
    // Another quarter starts again at KOR 0, although two reports exist already. Periods run from
    // the start of the year, so the second quarter shows as 01-06, and a zero correction adds no
    // suffix.
    pickPeriod(quarter(2017, 2));
    mf.aInsExecute();
    QCOMPARE(q->value("KOR").toInt(), 0);
    QCOMPARE(q->value("PER_G").toString(), QStringLiteral(" 01-06:2017"));
}

// The tax office counts a calculation's corrections per period and ОКТМО: a report of
// the organisation's new ОКТМО is 000, a copy of the first one's report its 001, and
// the database keeps a number once in its scope.
void TestRsvWindows::correctionsCountedPerOktmo()
{
    TARSV_mf mf;
    mf.OpenRegister();
    DataSet *q = ARSV_dm->qARSV;
    pickPeriod(quarter(2017, 1));
    mf.aInsExecute();
    const qint64 first = q->value("NMR").toLongLong();
    db().execute(QStringLiteral("update S_OFF set OKTMO = '46100000'"));
    // A failed QCOMPARE returns from the test at once; the guard puts the old ОКТМО back even
    // then, as later tests expect it.
    const auto restore = qScopeGuard([] { db().execute(QStringLiteral("update S_OFF set OKTMO = '46000000'")); });
    pickPeriod(quarter(2017, 1));
    mf.aInsExecute();
    QCOMPARE(q->value("OKTMO").toString(), QStringLiteral("46100000"));
    QCOMPARE(q->value("KOR").toInt(), 0);
    // The current row is the new ОКТМО's report, so the source has to be selected again. The copy
    // takes 46000000 from that source and not from S_OFF, which still holds 46100000; in that
    // scope 0 is taken, so it gets 1.
    QVERIFY(q->locate(QStringLiteral("NMR"), first));
    Tzr_dlgAnswers answers;
    answers.Push(Tzr_dlg::mrYes);
    mf.aCpyExecute();
    QCOMPARE(q->value("OKTMO").toString(), QStringLiteral("46000000"));
    QCOMPARE(q->value("KOR").toInt(), 1);
    // The first report already has KOR 0 for this period and ОКТМО, so giving the copy the same
    // number must be refused by the database itself.
    QVERIFY_THROWS_EXCEPTION(DbError, db().execute(QStringLiteral("update ARSV set KOR = 0 where NMR = :N"),
                                                  {{"N", q->value("NMR")}}));
}

void TestRsvWindows::createWithoutPeriodLeavesNothing()
{
    TARSV_mf mf;
    mf.OpenRegister();
    const int before = allRows();
    // Closing the period window without a choice must stop the create before anything stays
    // written, so both the tables and the open register are checked.
    when<TV_PER_fm>([](TV_PER_fm *p) { p->reject(); });
    mf.aInsExecute();
    QCOMPARE(allRows(), before);
    QCOMPARE(ARSV_dm->qARSV->recordCount(), 0);
}

void TestRsvWindows::copyBringsEveryRow()
{
    // Four reports of one period take KOR 0 to 3. The copied one has KOR 1, yet the copy must get
    // 4: the next free number of the period, not the source's number plus one.
    const int nmp = quarter(2018, 3);
    QList<qint64> reports;
    for (int i = 0; i < 4; ++i)
        reports << newReport(nmp, QDate(2018, 10, 1 + i));
    const qint64 source = reports[1];
    addTariff(source, QStringLiteral("04"));
    set(QStringLiteral("A17RSV"), QStringLiteral("NMR"), source, {{"IFNS1", "9999"}, {"ST1", 3}, {"P2P0601", 100}});
    set(QStringLiteral("ARSV"), QStringLiteral("NMR"), source, {{"STS", "*"}, {"STR", "*"}, {"PRM", "примечание"}});
    // Uneven on purpose for the counts: person 1 has two categories and one additional row, person
    // 2 has none, so a detail row copied to no person or copied twice changes the numbers.
    const qint64 nm3 = addPerson(source, 1);
    addCategory(nm3, QStringLiteral("НР"), {{"VP1", 10}});
    addCategory(nm3, QStringLiteral("ВЖНР"));
    addAdditional(nm3, QStringLiteral("21"));
    addPerson(source, 2);
    // One row each in A17RSVB, A17RSVD and A17RSVR2, so that a copy which skips one of these
    // tables gives a different count.
    db().execute(QStringLiteral("insert into A17RSVB (NMB, NMR, PAT) values (gen_id(NMR_ID, 1), :N, 'патент')"), {{"N", source}});
    db().execute(QStringLiteral("insert into A17RSVD (NMD, NMR, NPP) values (gen_id(NMR_ID, 1), :N, 3)"), {{"N", source}});
    db().execute(QStringLiteral("insert into A17RSVR2 (NM2, NMR) values (gen_id(NMR_ID, 1), :N)"), {{"N", source}});
    // Taken before the copy and compared with both reports afterwards: the copy must have as many
    // rows as the source, and the source must not gain or lose any.
    const QList<int> sourceRows = rowsOf(source);

    TARSV_mf mf;
    mf.OpenRegister();
    DataSet *q = ARSV_dm->qARSV;
    QVERIFY(q->locate(QStringLiteral("NMR"), source));
    Tzr_dlgAnswers answers;
    answers.Push(Tzr_dlg::mrYes);
    mf.aCpyExecute();
    QCOMPARE(answers.Seen.first().Text2, QStringLiteral("Копировать"));
    // After the copy the register stands on the new report, so its key can be read from the
    // current row.
    const qint64 copy = q->value("NMR").toLongLong();
    QVERIFY(!reports.contains(copy));
    QCOMPARE(q->value("KOR").toInt(), 4);
    QCOMPARE(q->value("DAT").toDate(), Work);
    // The three fields are joined so that one comparison shows them all empty: the source's marks
    // and note do not pass to the copy.
    QCOMPARE(q->value("STS").toString() + q->value("STR").toString() + q->value("PRM").toString(), QString());
    QCOMPARE(q->value("NMP").toInt(), nmp);
    QCOMPARE(rowsOf(copy), sourceRows);
    QCOMPARE(rowsOf(source), sourceRows);
    // The header again from the organisation, the rest as the source has it; row
    // numbers cleared; every key new.
    QCOMPARE(db().selectValue(QStringLiteral("select IFNS1 || '/' || ST1 || '/' || P2P0601 from A17RSV where NMR = :N"),
                              {{"N", copy}}).toString(),
             QStringLiteral("5001/3/100.00"));
    QCOMPARE(count(QStringLiteral("select count(*) from A17RSVR3 where NMR = :N and NPP is not null"), {{"N", copy}}), 0);
    // The number in the source's A17RSVD row is still there, so clearing the numbers touched the
    // copy and not the source.
    QCOMPARE(count(QStringLiteral("select count(*) from A17RSVD where NMR = :N and NPP = 3"), {{"N", source}}), 1);
    QCOMPARE(count(QStringLiteral("select count(*) from A17RSVR3A A join A17RSVR3 R on R.NM3 = A.NM3 "
                                  "where R.NMR = :N and A.KAT = 'НР' and A.VP1 = 10"), {{"N", copy}}),
             1);
    // A tariff row whose key occurs in both reports would be found by this join; 0 means that the
    // copy has its own NMA keys.
    QCOMPARE(count(QStringLiteral("select count(*) from A17RSVA A join A17RSVA S on S.NMA = A.NMA "
                                  "where A.NMR = :C and S.NMR = :S"), {{"C", copy}, {"S", source}}),
             0);
    QCOMPARE(db().selectValue(QStringLiteral("select STS || PRM from ARSV where NMR = :N"), {{"N", source}}).toString(),
             QStringLiteral("*примечание"));

    // "Нет" copies nothing.
    answers.Push(Tzr_dlg::mrNo);
    const int before = allRows();
    mf.aCpyExecute();
    QCOMPARE(allRows(), before);
}

void TestRsvWindows::deleteRefusedWhenFormedOrOnNo()
{
    const qint64 formed = newReport(quarter(2017, 1), QDate(2017, 4, 1));
    const qint64 plain = newReport(quarter(2017, 1), QDate(2017, 4, 2));
    addPerson(plain, 1);
    set(QStringLiteral("ARSV"), QStringLiteral("NMR"), formed, {{"STS", "*"}});
    TARSV_mf mf;
    mf.OpenRegister();
    DataSet *q = ARSV_dm->qARSV;
    Tzr_dlgAnswers answers;
    QVERIFY(q->locate(QStringLiteral("NMR"), formed));
    // No answer is queued, because a formed report is refused before the question is asked: the
    // only dialog seen is the refusal.
    mf.aDelExecute();
    QCOMPARE(answers.Seen.size(), 1);
    QCOMPARE(answers.Seen.last().Text2, QStringLiteral("= Запрет ="));
    QCOMPARE(answers.Seen.last().Text3, QStringLiteral("Сформирован отчет"));
    QCOMPARE(count(QStringLiteral("select count(*) from ARSV")), 2);

    QVERIFY(q->locate(QStringLiteral("NMR"), plain));
    answers.Push(Tzr_dlg::mrNo);
    mf.aDelExecute();
    QCOMPARE(answers.Seen.last().Text2, QStringLiteral("Удалить"));
    QCOMPARE(count(QStringLiteral("select count(*) from ARSV")), 2);

    answers.Push(Tzr_dlg::mrYes);
    mf.aDelExecute();
    QCOMPARE(count(QStringLiteral("select count(*) from ARSV")), 1);
    // One zero for each query of rowsOf(), so the person added above is gone together with the
    // report.
    QCOMPARE(rowsOf(plain), QList<int>(11, 0));
}

void TestRsvWindows::deleteRefusedByTheDatabase_data()
{
    // The values of each row below must follow this order. The test also looks at how ddl begins:
    // "create table" means that a referring row has to be inserted.
    QTest::addColumn<QString>("ddl");
    QTest::addColumn<QString>("undo");
    QTest::addColumn<QString>("text3");
    QTest::addColumn<QString>("text2");
    // Rows of another table that still refer to the report: "Есть сведения".
    QTest::newRow("rows depend on it") << "create table RSV_TEST_REF (NMR integer references ARSV (NMR))"
                                       << "drop table RSV_TEST_REF" << "Есть сведения" << "= Запрет =";
    // Any other refusal keeps its own text.
    QTest::newRow("other refusal") << "create trigger RSV_TEST_NODEL for ARSV before delete as "
                                      "begin exception RSV_TEST_REFUSED; end"
                                   << "drop trigger RSV_TEST_NODEL" << "" << "отказ";
}

void TestRsvWindows::deleteRefusedByTheDatabase()
{
    QFETCH(QString, ddl);
    QFETCH(QString, undo);
    QFETCH(QString, text3);
    QFETCH(QString, text2);
    const qint64 nmr = newReport(quarter(2017, 1), QDate(2017, 4, 1));
    // Created for both cases and before ddl, since the trigger of the second case names it. For
    // the same reason it is dropped after undo has removed the trigger.
    db().execute(QStringLiteral("create exception RSV_TEST_REFUSED 'отказ'"));
    db().execute(ddl);
    if (ddl.startsWith(QLatin1String("create table")))
        db().execute(QStringLiteral("insert into RSV_TEST_REF (NMR) values (:N)"), {{"N", nmr}});
    {
        // The inner block destroys the window before the schema is changed back below.
        TARSV_mf mf;
        mf.OpenRegister();
        Tzr_dlgAnswers answers;
        answers.Push(Tzr_dlg::mrYes);
        mf.aDelExecute();
        // Two dialogs: the delete question, which takes the queued Yes, and then the refusal,
        // which is the one checked as last.
        QCOMPARE(answers.Seen.size(), 2);
        // A part of the text is enough, in either case of letters, because the server's message
        // may hold more than the exception's own words.
        QVERIFY2(answers.Seen.last().Text2.contains(text2, Qt::CaseInsensitive), qPrintable(answers.Seen.last().Text2));
        QCOMPARE(answers.Seen.last().Text3, text3);
        QCOMPARE(ARSV_dm->qARSV->recordCount(), 1);
    }
    db().execute(undo);
    db().execute(QStringLiteral("drop exception RSV_TEST_REFUSED"));
    QCOMPARE(rowsOf(nmr).mid(0, 3), QList<int>({1, 1, 1}));
}

void TestRsvWindows::emptyRegister()
{
    int opened = 0;
    RsvWindows().OpenReport = [&](QWidget *, const QVariant &) { ++opened; };
    RsvWindows().ShowCard = [&](QWidget *, TPrms *) { ++opened; };
    TARSV_mf mf;
    mf.OpenRegister();
    Tzr_dlgAnswers answers;
    QCOMPARE(mf.aCpy->shortcut(), QKeySequence(Qt::ALT | Qt::Key_C));
    // trigger() respects the enabled state of an action, unlike the direct Execute calls in other
    // tests. The check holds whether an action is disabled or its handler does nothing without a
    // row.
    for (QAction *a : {mf.aEnt, mf.aOpe, mf.aDel, mf.aCpy})
        a->trigger();
    QCOMPARE(opened, 0);
    QCOMPARE(answers.Seen.size(), 0);
    QCOMPARE(allRows(), 0);
    // Ins still works.
    pickPeriod(quarter(2017, 1));
    mf.aIns->trigger();
    QCOMPARE(ARSV_dm->qARSV->recordCount(), 1);
    QCOMPARE(opened, 1);   // the card
}

void TestRsvWindows::orderSwitchTwiceKeepsRow()
{
    // By date the order is a, b, then the third report; by period it is b, the third, a. Report a
    // therefore moves from row 0 to row 2 and back, counted from zero, while it has to stay the
    // current one.
    const qint64 a = newReport(quarter(2018, 1), QDate(2017, 1, 1));
    const qint64 b = newReport(quarter(2017, 1), QDate(2017, 2, 1));
    newReport(quarter(2017, 2), QDate(2017, 3, 1));
    TARSV_mf mf;
    mf.OpenRegister();
    DataSet *q = ARSV_dm->qARSV;
    QCOMPARE(mf.lInd->text(), QStringLiteral("дата"));
    QVERIFY(q->locate(QStringLiteral("NMR"), a));
    QCOMPARE(q->recNo(), 0);
    mf.aIndExecute();
    QCOMPARE(mf.lInd->text(), QStringLiteral("период"));
    QCOMPARE(q->value("NMR").toLongLong(), a);
    QCOMPARE(q->recNo(), 2);
    q->first();
    QCOMPARE(q->value("NMR").toLongLong(), b);
    // first() moved the current row to b; the way back must again start from a to show that it is
    // kept.
    q->locate(QStringLiteral("NMR"), a);
    mf.aIndExecute();
    QCOMPARE(mf.lInd->text(), QStringLiteral("дата"));
    QCOMPARE(q->value("NMR").toLongLong(), a);
    QCOMPARE(q->recNo(), 0);
}

void TestRsvWindows::failureLeavesDatabaseAsItWas_data()
{
    // The table names the insert that is refused. A refusal in a late table leaves earlier inserts
    // of the same command to be undone; ARSV refuses the register row itself.
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("table");
    QTest::newRow("create, last subsection") << "create" << "A17RSVA3";
    QTest::newRow("copy, last person row") << "copy" << "A17RSVR3B";
    QTest::newRow("copy, register row") << "copy" << "ARSV";
}

// A trigger refuses one insert of the command: nothing of it stays.
void TestRsvWindows::failureLeavesDatabaseAsItWas()
{
    QFETCH(QString, command);
    QFETCH(QString, table);
    // The source and its persons are made before the trigger exists, as it would refuse their
    // inserts too. Person 2 needs the additional row: without it the copy would insert nothing
    // into A17RSVR3B and the trigger there would not fire.
    const qint64 source = newReport(quarter(2017, 1), QDate(2017, 4, 1));
    addCategory(addPerson(source, 1), QStringLiteral("НР"));
    addAdditional(addPerson(source, 2), QStringLiteral("21"));
    const int before = allRows();
    db().execute(QStringLiteral("create exception RSV_TEST_REFUSED 'отказ'"));
    // The table name is joined into the text because a statement parameter cannot stand for a
    // name.
    db().execute(QStringLiteral("create trigger RSV_TEST_REFUSE for ") + table
                 + QStringLiteral(" before insert as begin exception RSV_TEST_REFUSED; end"));
    {
        TARSV_mf mf;
        mf.OpenRegister();
        QVERIFY(ARSV_dm->qARSV->locate(QStringLiteral("NMR"), source));
        Tzr_dlgAnswers answers;
        if (command == QLatin1String("create")) {
            pickPeriod(quarter(2017, 1));
            mf.aInsExecute();
        } else {
            // Copying asks a yes/no question, creating asks for a period, so each command gets its
            // own kind of prepared answer.
            answers.Push(Tzr_dlg::mrYes);
            mf.aCpyExecute();
        }
        // The refusal reached the user with the server's text.
        QVERIFY(!answers.Seen.isEmpty());
        QVERIFY2(answers.Seen.last().Text2.contains(QStringLiteral("отказ")) ||
                     answers.Seen.last().Text2.contains(QStringLiteral("RSV_TEST_REFUSED")),
                 qPrintable(answers.Seen.last().Text2));
        // The register on screen must be back as well: one row, with the source current, and no
        // trace of the refused report.
        QCOMPARE(ARSV_dm->qARSV->recordCount(), 1);
        QCOMPARE(ARSV_dm->qARSV->value("NMR").toLongLong(), source);
    }
    db().execute(QStringLiteral("drop trigger RSV_TEST_REFUSE"));
    db().execute(QStringLiteral("drop exception RSV_TEST_REFUSED"));
    QCOMPARE(allRows(), before);
}

void TestRsvWindows::menuItemOpensRegister()
{
    // The registrations are shared by the whole program, so the test starts from none and leaves
    // none behind.
    ClearRegistrations();
    RegisterRsvWindow();
    const TFamilyRegistration *rsv = FindFamily(MenuTag::Rsv);
    QVERIFY(rsv);
    newReport(quarter(2017, 1), QDate(2017, 4, 1));
    newReport(quarter(2017, 2), QDate(2017, 7, 1));
    // Created without a parent, so the test owns the window. OpenRegister() is a separate second
    // step and loads the rows into it.
    std::unique_ptr<QWidget> w(rsv->Create(nullptr));
    QVERIFY(qobject_cast<TARSV_mf *>(w.get()));
    rsv->OpenRegister(w.get());
    QCOMPARE(ARSV_dm->qARSV->recordCount(), 2);
    QCOMPARE(ARSV_dm->qARSV->recNo(), 1);   // the last row current
    ClearRegistrations();
}

// Enter and Backspace reach the report window and title card once they register;
// after create the card gets the written report with "_ins" "new".
void TestRsvWindows::reportWindowAndCardHooks()
{
    QVariantList seen;
    // Besides its argument the hook records what qA17RSV holds during the call: the report's title
    // must already be open and on the right row when the window is asked for.
    RsvWindows().OpenReport = [&](QWidget *, const QVariant &nmr) {
        seen << QStringLiteral("report") << nmr << A17RSV_dm->qA17RSV->value("NMR");
    };
    RsvWindows().ShowCard = [&](QWidget *, TPrms *bag) {
        seen << QStringLiteral("card") << (bag ? bag->GetValue(QStringLiteral("_ins")) : QVariant())
             << A17RSV_dm->qA17RSV->value("NMR") << A17RSV_dm->qA17RSV->fieldByName("P031")->isNull();
    };
    TARSV_mf mf;
    mf.OpenRegister();
    pickPeriod(quarter(2019, 4));
    mf.aInsExecute();
    const qint64 nmr = ARSV_dm->qARSV->value("NMR").toLongLong();
    mf.aEntExecute();
    mf.aOpeExecute();
    // Three calls in order: create shows the card with "new", Enter opens the report with the same
    // key as argument and in the dataset, Backspace shows the card without "_ins". The false
    // values mean that P031 is filled.
    QCOMPARE(seen, QVariantList({"card", "new", nmr, false, "report", nmr, nmr, "card", QVariant(), nmr, false}));
    // The title dataset is open just for the calls and closed once they return.
    QVERIFY(!A17RSV_dm->qA17RSV->isActive());
}

void TestRsvWindows::pickerStartRow_data()
{
    // When the current code is not in the year's list, the picker falls back to another row:
    // tariff 08 is found for 2018, but for 2019 the start is 01. The last two kinds take no year,
    // so theirs is empty.
    QTest::addColumn<QString>("picker");
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("startsOn");
    QTest::newRow("tariff the year lacks") << "TAR" << "2019" << "08" << "01";
    QTest::newRow("tariff") << "TAR" << "2018" << "08" << "08";
    QTest::newRow("category") << "KAT" << "2018" << "КЛН" << "КЛН";
    QTest::newRow("category the year lacks") << "KAT" << "2017" << "КЛН" << "НР";
    QTest::newRow("additional") << "DOP" << "" << "25" << "25";
    QTest::newRow("reorganisation") << "LIKV" << "" << "5" << "5";
    QTest::newRow("reorganisation, none") << "LIKV" << "" << "" << "0";
}

// Enter chooses the row the picker starts on.
void TestRsvWindows::pickerStartRow()
{
    QFETCH(QString, picker);
    QFETCH(QString, year);
    QFETCH(QString, current);
    QFETCH(QString, startsOn);
    // Armed before Choose(), which does not return until its window closes. The check for the
    // common base class lets one step serve the four pickers.
    testkit::whenModal([](QWidget *w) { return qobject_cast<TA17RSV_V_fm *>(w); },
                       [](QWidget *w) { QTest::keyClick(static_cast<TA17RSV_V_fm *>(w)->g, Qt::Key_Return); });
    QString chosen;
    if (picker == QLatin1String("TAR")) {
        auto r = TA17RSV_V_TAR_fm::Choose(nullptr, year, current);
        QVERIFY(r);
        chosen = r->TAR;
    } else if (picker == QLatin1String("KAT")) {
        auto r = TA17RSV_V_KAT_fm::Choose(nullptr, year, current);
        QVERIFY(r);
        chosen = r->KAT;
    } else if (picker == QLatin1String("DOP")) {
        auto r = TA17RSV_V_DOP_fm::Choose(nullptr, current);
        QVERIFY(r);
        chosen = r->TAR + r->NAM;
        // The name comes back with a leading blank, and callers receive it that way.
        QVERIFY(r->NAM.startsWith(' '));
        chosen = r->TAR;
    } else {
        // An empty code is passed as a null value, meaning no current choice; the picker then
        // starts on row "0".
        auto r = TA17RSV_V_LIKV_fm::Choose(nullptr, current.isEmpty() ? QVariant() : QVariant(current));
        QVERIFY(r);
        chosen = r->LIKV;
    }
    QCOMPARE(chosen, startsOn);
}

void TestRsvWindows::pickerEsc_data()
{
    QTest::addColumn<QString>("picker");
    QTest::addColumn<int>("escToClose");
    QTest::newRow("tariff") << "TAR" << 2;
    QTest::newRow("category") << "KAT" << 2;
    QTest::newRow("additional") << "DOP" << 2;
    QTest::newRow("reorganisation") << "LIKV" << 1;
}

// With the focus away from the grid, the first Esc of the three year pickers only
// focuses the grid; the reorganisation picker closes at once. Nothing is chosen.
void TestRsvWindows::pickerEsc()
{
    QFETCH(QString, picker);
    QFETCH(int, escToClose);
    int pressed = 0;
    testkit::whenModal([](QWidget *w) { return qobject_cast<TA17RSV_V_fm *>(w); }, [&](QWidget *w) {
        auto *fm = static_cast<TA17RSV_V_fm *>(w);
        // The panel serves as a place outside the grid to hold the focus; the check that follows
        // makes sure the focus has really left the grid.
        fm->p2->setFocusPolicy(Qt::StrongFocus);
        fm->p2->setFocus();
        QVERIFY(!fm->g->hasFocus());
        // At most three presses, so a picker that refuses to close fails the check below instead
        // of looping for good. The key goes to whichever widget has the focus, as a real key press
        // would.
        for (int i = 0; i < 3 && fm->isVisible(); ++i) {
            QTest::keyClick(fm->focusWidget() ? fm->focusWidget() : fm, Qt::Key_Escape);
            ++pressed;
            if (i == 0 && escToClose == 2) {
                QVERIFY(fm->isVisible());
                QVERIFY(fm->g->hasFocus());
            }
        }
        QVERIFY(!fm->isVisible());
    });
    bool chosen = true;
    if (picker == QLatin1String("TAR"))
        chosen = bool(TA17RSV_V_TAR_fm::Choose(nullptr, QStringLiteral("2018"), QString()));
    else if (picker == QLatin1String("KAT"))
        chosen = bool(TA17RSV_V_KAT_fm::Choose(nullptr, QStringLiteral("2018"), QString()));
    else if (picker == QLatin1String("DOP"))
        chosen = bool(TA17RSV_V_DOP_fm::Choose(nullptr, QString()));
    else
        chosen = bool(TA17RSV_V_LIKV_fm::Choose(nullptr, QVariant()));
    QVERIFY(!chosen);
    // Two presses mean one to return to the grid and one to close; one means that the window
    // closed at once.
    QCOMPARE(pressed, escToClose);
}

void TestRsvWindows::pickerEmptyList()
{
    testkit::whenModal([](QWidget *w) { return qobject_cast<TA17RSV_V_TAR_fm *>(w); }, [](QWidget *w) {
        auto *fm = static_cast<TA17RSV_V_TAR_fm *>(w);
        QCOMPARE(fm->List->recordCount(), 0);
        // With no row there is nothing to choose, so Enter must leave the window open. Esc then
        // has to close it, or Choose() would not return.
        QTest::keyClick(fm->g, Qt::Key_Return);
        QVERIFY(fm->isVisible());
        QTest::keyClick(fm->g, Qt::Key_Escape);
    });
    QVERIFY(!TA17RSV_V_TAR_fm::Choose(nullptr, QStringLiteral("2016"), QStringLiteral("01")));
}

// The chosen row outlives the window, which is freed once (by Choose).
void TestRsvWindows::pickerChoiceIsOwnedByCaller()
{
    // Becomes null by itself when the window is destroyed, so it can be tested afterwards without
    // touching freed memory.
    QPointer<TA17RSV_V_KAT_fm> window;
    int destroyed = 0;
    testkit::whenModal([](QWidget *w) { return qobject_cast<TA17RSV_V_KAT_fm *>(w); }, [&](QWidget *w) {
        window = static_cast<TA17RSV_V_KAT_fm *>(w);
        connect(w, &QObject::destroyed, [&] { ++destroyed; });
        QCOMPARE(window->windowTitle(), QStringLiteral("  Категории"));
        window->List->locate(QStringLiteral("KAT"), QStringLiteral("ВПХО"));
        // locate() moves the dataset, and the grid's selection is then set to the same row before
        // Enter is pressed on it.
        window->g->selectRow(window->List->recNo());
        QTest::keyClick(window->g, Qt::Key_Return);
    });
    std::unique_ptr<TA17RSV_V_KAT> r = TA17RSV_V_KAT_fm::Choose(nullptr, QStringLiteral("2019"), QString());
    // Gives a deferred deletion of the window time to run, so the row is read after the window has
    // gone.
    testkit::settle();
    QVERIFY(r);
    QCOMPARE(r->KAT + '/' + r->PST + '/' + r->MST, QStringLiteral("ВПХО/20/5,1"));
    QVERIFY(window.isNull());
    QCOMPARE(destroyed, 1);
}

// Provides main(). The include after it brings in the meta-object code, which a Q_OBJECT class
// defined in a .cpp file needs in that same file.
TESTKIT_MAIN(TestRsvWindows)
#include "tst_rsv_windows.moc"
