// Personified accounting on a fresh database: the calculated fields of the register
// and of the ADV-6-2 tables as the windows read them; the module window and the
// ADV-6-2 card through their real windows (creating, copying with periods of work,
// deleting, Esc back to the menu).
#include "core/books/oper_fm.h"
#include "core/books/v_per_fm.h"
#include "core/dm.h"
#include "core/families.h"
#include "core/mainwindow.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zrcontrols.h"
#include "core/zrforms.h"
#include "core/zrfuncs.h"
#include "personified/adv62/a10adv62_bk.h"
#include "personified/adv62/a10adv62_dm.h"
#include "personified/adv62/a10adv62_exp.h"
#include "personified/adv62/a10adv62_form.h"
#include "personified/adv62/a10adv62_pp.h"
#include "personified/adv62/a10adv62_xml.h"
#include "personified/szv63/a11szv63_bk.h"
#include "personified/adv62/a10adv62a_fm.h"
#include "personified/adv62/a10adv62a_doc.h"
#include "personified/adv62/a10adv62b_bk.h"
#include "core/books/v_kat_fm.h"
#include "personified/adv62/a10adv62d_fm.h"
#include "personified/journal/apu_restr.h"
#include "platform/report/report.h"
#include "personified/period_records.h"
#include "core/books/v_per2_fm.h"
#include "personified/avertan_dialogs.h"
#include "personified/avertan_dm.h"
#include "personified/avertan_mf.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/memtable.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/tags.h"
#include "testkit/commands.h"
#include "testkit/mainwindow.h"
#include "testkit/menus.h"
#include "testkit/modal.h"
#include "testkit/printed.h"
#include "testkit/program.h"
#include "testkit/suite.h"
#include "testkit/testkit.h"
#include "testkit/typing.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTest>
#include "copies_check.h"
#include "testkit/copies.h"
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

using testkit::when;

namespace {

// The reference is taken from zr_dm at each call and never cached, so nothing here may touch the
// database before initTestCase has set the program up.
Database &db() { return zr_dm->db; }

// Period keys as the database stores them. The tests below expect 12303 to be shown as 07-09:2012,
// 12302 as 04-06:2012 and 10301 as 01-06:2010, so the last digit alone does not tell a quarter: in
// 2010 it counts half-years.
const int Q3_2012 = 12303;   // ADV-6-2 third quarter 2012
const int Q2_2012 = 12302;
const int H1_2010 = 10301;   // ADV-6-2 first half-year 2010

// Writes a register row by plain SQL, past the windows and their checks, so a test can start from
// a formed report without forming one. An sts of "*" means formed, empty means unformed. A kind
// kept by year, such as szv-k, passes a null nmp and its year in godp. The default date is the one
// registerTexts expects back as 05.10.2012.
qint64 registerRow(const QString &frm, const QVariant &nmp, const QString &sts, int pch1, int pch2,
                   const QVariant &godp = QVariant(), const QDate &dat = QDate(2012, 10, 5))
{
    // The key is drawn before the insert, so it can be handed to the caller without reading the
    // row back.
    const qint64 nmr = db().nextId();
    db().execute(QStringLiteral("insert into AVERTAN (NMR, DAT, FRM, NMP, GODP, STS, STR, PRM, PCH1, PCH2) "
                                "values (:NMR, :DAT, :FRM, :NMP, :GODP, :STS, '', '', :PCH1, :PCH2)"),
                 {{"NMR", nmr}, {"DAT", dat}, {"FRM", frm}, {"NMP", nmp}, {"GODP", godp}, {"STS", sts},
                  {"PCH1", pch1}, {"PCH2", pch2}});
    return nmr;
}

// Each employee gets the same first name, patronymic and SNILS, so tests tell them apart by the
// returned INS or by surname. A test that needs a different SNILS or name updates PASPO
// afterwards. A null dr gives an employee without a birth date, which periodAndRecordTexts uses.
int employee(const QString &fm, const QVariant &dr)
{
    const int ins = int(db().nextId());
    db().execute(QStringLiteral("insert into PASPO (INS, FM, IM, OT, DR, NST) values (:INS, :FM, 'Иван', 'Петрович', :DR, '112-233-445 95')"),
                 {{"INS", ins}, {"FM", fm}, {"DR", dr}});
    return ins;
}

// Reads one numeric value, so it serves for plain columns such as PCH1 as well as for counts. A
// result that is not a number, a null for instance, comes back as -1 and so cannot pass for an
// expected 0.
int count(const QString &sql, const QVariantMap &params = {})
{
    const std::optional<Decimal> d = Decimal::fromVariant(db().selectValue(sql, params));
    return d ? int(d->toInt64Rounded()) : -1;
}

// An unformed ADV-6-2 report of the third quarter 2012 correcting the second: an
// initial record of employee `own` in its own period, a corrective one of
// `corrected` in the earlier period. Returns the report's key.
qint64 reportOfTwoPeriods(const QString &own, const QString &corrected)
{
    // Employee a gets the record in the report's own period and b the corrective one, so a list of
    // the third quarter holds only a's record and a list of the second only b's.
    const int a = employee(own, QDate(1970, 1, 1));
    const int b = employee(corrected, QDate(1980, 1, 1));
    const qint64 nmr = registerRow(QStringLiteral("adv-6-2"), Q3_2012, QString(), 0, 0);
    // The insurer as its files name it: forming refuses what the files would.
    db().execute(QStringLiteral("insert into A10ADV62 (NMR, LIC, ORG, INN, KPP, RPFR) values "
                                "(:N, 'ul', 'ООО', '7700000009', '770001001', '087-105-000001')"),
                 {{"N", nmr}});
    // Both periods need their own A10ADV62A row: the period list and the journal's filter text are
    // read from that table, not from the records.
    for (int nmp : {Q2_2012, Q3_2012})
        db().execute(QStringLiteral("insert into A10ADV62A (NMA, NMR, NMP) values (gen_id(NMR_ID, 1), :N, :P)"),
                     {{"N", nmr}, {"P", nmp}});
    // SVE "3" marks the initial record and "2" the corrective one. The two end up in separate
    // batches when formed, which is why a first number of 10011 gives the inventory 10011 and the
    // batches 10012 and 10013.
    for (const auto &[ins, nmp, sve] : {std::tuple{a, Q3_2012, "3"}, std::tuple{b, Q2_2012, "2"}})
        db().execute(QStringLiteral("insert into A10ADV62B (NMB, NMR, NMP, INS, KAT, DGV, SVE) "
                                    "values (gen_id(NMR_ID, 1), :N, :P, :I, 'НР', 't', :S)"),
                     {{"N", nmr}, {"P", nmp}, {"I", ins}, {"S", QString::fromLatin1(sve)}});
    return nmr;
}

// Forms the report `nmr` (the register's current row) in its report window, first
// batch number 10011; unformed first when asked.
void formThroughWindow(qint64 nmr, bool unformFirst)
{
    // Steps are armed before the call that opens their window, because exec() returns only once
    // that window is closed. The step therefore has to end with close(), and the locals it
    // captures by reference stay alive while it runs.
    TA10ADV62A_fm fm;
    fm.Prms->SetValue(QStringLiteral("NMR_"), nmr);
    when<TA10ADV62A_fm>([&](TA10ADV62A_fm *w) {
        // FormBatches works both ways: on a formed report it unforms, on an unformed one it forms.
        // Unforming asks a question first, so a caller passing true must already have pushed the
        // answer to a living Tzr_dlgAnswers.
        if (unformFirst) {
            w->FormBatches();
            QVERIFY(!w->Formed);
        }
        // Armed only now, after the unforming, because the number dialog belongs to forming alone.
        // A step whose window never opens stays pending and fails the test in cleanup.
        when<TAVERTAN_pch>([](TAVERTAN_pch *d) {
            d->ePCH->setText(QStringLiteral("10011"));
            d->aSave->trigger();
        });
        w->FormBatches();
        QVERIFY(w->Formed);
        w->close();
    });
    fm.exec();
}

// Chooses the kind in the list of "Создать" (null: closes the list without a choice).
void chooseKind(const QString &frm)
{
    // The step runs after this function has returned, so frm is captured by value. A reference to
    // the parameter would dangle by the time the list opens.
    when<TOper_fm>([frm](TOper_fm *w) {
        if (frm.isEmpty()) {
            // Closing the list without a choice is the abandoned "Создать" that
            // createWithoutChoiceLeavesNothing checks.
            w->reject();
            return;
        }
        QVERIFY(w->qOper->locate(QStringLiteral("T"), frm));
        w->Choose();
    });
}

// An ADV-6-2 report with one period and two records, each with a main period of
// work and one "ДопСвед" row, by SQL. Returns the report's key.
qint64 reportWithPeriodsOfWork(const QString &sts, int ins1, int ins2)
{
    // A formed report gets the numbers 10000 and 10001, an unformed one zeros, so a copy that
    // wrongly kept the source's numbers can be told from a proper one with PCH1 = 0.
    const qint64 nmr = registerRow(QStringLiteral("adv-6-2"), Q3_2012, sts, sts.isEmpty() ? 0 : 10000,
                                   sts.isEmpty() ? 0 : 10001);
    // The name differs on purpose from the "ООО Вертан" of S_OFF: a copy must show the current
    // name, while opening the existing report must still show this one.
    db().execute(QStringLiteral("insert into A10ADV62 (NMR, ORG) values (:NMR, 'Старое название')"), {{"NMR", nmr}});
    db().execute(QStringLiteral("insert into A10ADV62A (NMA, NMR, NMP, STU) values (gen_id(NMR_ID, 1), :NMR, :NMP, 100)"),
                 {{"NMR", nmr}, {"NMP", Q3_2012}});
    // Both records are put in this one batch and numbered 1 and 2 within it. A copy has to drop
    // NMD and NZL, and that can be seen only if the source has them filled.
    const qint64 nmd = db().nextId();
    db().execute(QStringLiteral("insert into A10ADV62D (NMD, NMR, NMP, PCH) values (:NMD, :NMR, :NMP, 10000)"),
                 {{"NMD", nmd}, {"NMR", nmr}, {"NMP", Q3_2012}});
    int n = 0;
    for (int ins : {ins1, ins2}) {
        const qint64 nmb = db().nextId();
        db().execute(QStringLiteral("insert into A10ADV62B (NMB, NMR, NMP, INS, KAT, DGV, SVE, STN, NMD, NZL) "
                                    "values (:NMB, :NMR, :NMP, :INS, 'НР', 't', '3', 197.56, :NMD, :NZL)"),
                     {{"NMB", nmb}, {"NMR", nmr}, {"NMP", Q3_2012}, {"INS", ins}, {"NMD", nmd}, {"NZL", ++n}});
        // The main row's key is needed by the next insert: the "ДопСвед" row points to its main
        // row through NCC, while a main row keeps NCC null. P11 = 'X' marks the main rows and P11A
        // = 'Y' the dependent ones, so two records give four rows that a query can tell apart.
        const qint64 main = db().nextId();
        db().execute(QStringLiteral("insert into A10ADV62C (NMC, NMB, DAT1, DAT2, P11) values (:NMC, :NMB, '2012-07-01', '2012-09-30', 'X')"),
                     {{"NMC", main}, {"NMB", nmb}});
        db().execute(QStringLiteral("insert into A10ADV62C (NMC, NMB, NCC, P11A) values (gen_id(NMR_ID, 1), :NMB, :NCC, 'Y')"),
                     {{"NMB", nmb}, {"NCC", main}});
    }
    return nmr;
}

// The texts of a window's key-hint strip, left to right, lit or not.
QStringList keyHints(QWidget *w)
{
    // keyHintStates adds " (off)" to a hint that is not lit. Those are six characters with the
    // space, hence chop(6), which leaves the bare text for comparison whatever the state.
    QStringList texts = testkit::keyHintStates(w);
    for (QString &t : texts)
        if (t.endsWith(QLatin1String(" (off)")))
            t.chop(6);
    return texts;
}

// The items of the grid's pop-up menu, as the menu key or the right button shows it.
QStringList gridMenu(QWidget *w)
{
    // A grid or menu that is not there yields a marker text instead of a failed check, so the
    // caller's list comparison shows in its own output what went wrong.
    auto *g = w->findChild<DBGrid *>(QStringLiteral("g"));
    if (!g)
        return {QStringLiteral("(no grid)")};
    // The event is sent, not posted, so the grid's handler has run by the time sendEvent returns
    // and the menu can be looked up as the active popup on the next line. It goes to the viewport,
    // where a scroll area receives its context menu events.
    QContextMenuEvent e(QContextMenuEvent::Keyboard, QPoint(4, 4));
    QApplication::sendEvent(g->viewport(), &e);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    if (!menu)
        return {QStringLiteral("(no menu)")};
    QStringList items;
    // Hidden actions are skipped, since the user does not see them either. The texts are gathered
    // before the menu is closed, while its actions certainly still exist.
    for (QAction *a : menu->actions())
        if (a->isVisible())
            items << a->text();
    menu->close();
    return items;
}

// "caption: on|off" for each tool button of the window.
QStringList toolButtons(QWidget *w)
{
    QStringList out;
    // findChildren also descends into child windows, so the window() test keeps out buttons of a
    // window opened from this one. The name prefix "tb" keeps out tool buttons that are not the
    // program's own commands.
    for (QToolButton *b : w->findChildren<QToolButton *>())
        if (b->objectName().startsWith(QLatin1String("tb")) && b->window() == w)
            out << b->objectName() + QLatin1Char(' ') + b->toolTip() + (b->isEnabled() ? "" : " (off)");
    return out;
}

// A report of two periods with its journal opened, and the period list the journal
// looks its filter up in.
qint64 journalReport()
{
    // The period query stays open on return, because the journal needs it while it is shown. Each
    // caller closes it again after OpenJournal has returned.
    const qint64 nmr = reportOfTwoPeriods(QStringLiteral("Журналов"), QStringLiteral("Журналова"));
    A10ADV62_dm->qA10ADV62A->close();
    A10ADV62_dm->qA10ADV62A->setParam(QStringLiteral("NMR_"), nmr);
    A10ADV62_dm->qA10ADV62A->open();
    return nmr;
}

} // namespace

class TestPersonified : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void registerTexts_data();
    void registerTexts();
    void periodAndRecordTexts();
    void periodOfWorkTexts();

    void createReport();
    void newReportGetsItsPeriod();
    void createWithoutChoiceLeavesNothing_data();
    void createWithoutChoiceLeavesNothing();
    void copyWithPeriodsOfWork();
    void szv63CreatedAndCopied();
    void copyFailureLeavesNothing();
    void deleteFormedRefused();
    void escBackToMenu();
    void registrationOpensTheRegister();
    void firstBatchNumber();
    void periodList();
    void cardOfFormedReport();
    void loadOptions();
    void formingThroughWindow();
    void formingComparesEveryCopyWithItsCard_data();
    void formingComparesEveryCopyWithItsCard();
    void formingRefusesAFreeTextAddressOnlyWhereLaidOut_data();
    void formingRefusesAFreeTextAddressOnlyWhereLaidOut();
    void formingStopsAtTheLastPack_data();
    void formingStopsAtTheLastPack();
    void formedShowsWhatItKeeps();
    void formedPapersNameWhatTheyKeep_data();
    void formedPapersNameWhatTheyKeep();
    void newRecordShowsItsPerson();
    void statementDates_data();
    void statementDates();
    void templatesPrepare_data();
    void templatesPrepare();
    void journalTemplateMissingSaysSo();
    void exportThroughDialog_data();
    void exportThroughDialog();
    void journalAndBatchListWindows();
    void journalWindowsCommands_data();
    void journalWindowsCommands();
    void recordsWindowPagesAndPrint();
    void periodChoiceReset();
    void periodCardWaitsForARefusedFigure();

private:
    // Supplies the program's work date: a new report and a copy are both expected to carry
    // 15.10.2012. It also records in Closed which module windows were closed back to the menu.
    testkit::StandInMain m_menu{QDate(2012, 10, 15)};
};

void TestPersonified::initTestCase()
{
    // Has to come first, since db() reaches the database through the program's data module.
    testkit::setUpProgram(QStringLiteral("personified_windows"));
    // This one row is what new reports copy as the organisation's details. init does not reset it,
    // so a test that changes it has to put it back, as the scope guards around copiescheck do.
    db().execute(QStringLiteral("update S_OFF set LIC = 'ul', ORG = 'ООО Вертан', INN = '7701234567', "
                                "KPP = '770101001', RPFR = '087-105-012345', OKPO = '12345678'"));
    // Opened after the update, so the program reads the new details and not what stood there
    // before.
    dm->qS_OFF.open();
    SetMainWindow(&m_menu);
}

void TestPersonified::init()
{
    // The register is cleared before the employees that its records name by INS. Later tests count
    // rows in A10ADV62 and expect zero, so they depend on a report's own tables being emptied
    // along with its register row.
    db().execute(QStringLiteral("delete from AVERTAN"));
    db().execute(QStringLiteral("delete from PASPO"));
    // Steps, popups and activation are set back to the same starting state, so that a step left
    // over from a failed test cannot answer a window of the next one.
    testkit::resetSteps();
    testkit::closePopups(true);
    testkit::activateOnStep(false);
    // The tests that open a TAVERTAN_mf get new modules from it. A DataSet pointer taken from
    // AVERTAN_dm or A10ADV62_dm must therefore be fetched after the module window has been
    // created, as the tests below do.
    AVERTAN_dm = new TAVERTAN_dm(qApp);   // the module window replaces them
    A10ADV62_dm = new TA10ADV62_dm(qApp);
}

void TestPersonified::cleanup()
{
    // A failed QVERIFY inside a step only leaves that step's lambda, and a step whose window never
    // opened does nothing at all. Settling and then comparing both counters with zero turns either
    // case into a failure of the test itself.
    testkit::settle();
    QCOMPARE(testkit::failedSteps(), 0);
    QCOMPARE(testkit::pendingSteps(), 0);
}

void TestPersonified::cleanupTestCase()
{
    // The program is told to forget the menu before anything is torn down, because m_menu lives
    // only as long as this test object.
    SetMainWindow(nullptr);
    delete A10ADV62_dm;
    delete AVERTAN_dm;
    testkit::tearDownProgram();
}

void TestPersonified::registerTexts_data()
{
    // nmp and godp are variants because either may be null: a kind has its period key or its year,
    // not both. The expected texts are read by QTEST under their column names, so the test fetches
    // only the inputs.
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
    // A single number is shown alone and padded to five digits, 123 as " 00123". The second number
    // being 0 is what makes the range disappear. The leading space is part of the expected text.
    QTest::newRow("formed, one number") << "szv-6-3" << QVariant(H1_2010) << QVariant() << "*" << 123 << 0
                                        << "СЗВ-6-3" << "01-06:2010" << " 00123";
    QTest::newRow("unformed keeps no numbers") << "adv-6-2" << QVariant(Q3_2012) << QVariant() << "" << 10000
                                               << 10007 << "АДВ-6-2" << "07-09:2012" << "";
    // No period key here, so the shown period comes from godp. Two equal numbers are still written
    // as a range, unlike the row above where the second is 0.
    QTest::newRow("szv-k by its year") << "szv-k" << QVariant() << QVariant("2015") << "*" << 10011 << 10011
                                       << "СЗВ-К" << "2015" << " 10011 - 10011";
    QTest::newRow("section 6") << "rsv-1-6" << QVariant(14303) << QVariant() << "" << 0 << 0 << "Раздел 6"
                               << "07-09:2014" << "";
    // An unknown kind leaves the kind's text empty but still shows its period, and a formed row
    // whose numbers are both 0 shows no number at all.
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
    // The register query takes its IND_ parameter before it is opened. Every test that opens it by
    // hand sets the same value.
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
    // The same sums in both periods, so the two rows differ only in how they relate to the
    // register's own period. 1234.5 and 0 cover an ordinary amount and the blank shown for zero.
    for (int nmp : {Q3_2012, Q2_2012})
        db().execute(QStringLiteral("insert into A10ADV62A (NMA, NMR, NMP, STU, NKU) values (gen_id(NMR_ID, 1), :NMR, :NMP, 1234.5, 0)"),
                     {{"NMR", nmr}, {"NMP", nmp}});
    // The birth dates select the expected rates: 1970 gives 16 and 6, 1966 gives 22 and 0, and no
    // date gives 0. The 1966 date is the last day of its year, so the year alone must decide.
    const int young = employee(QStringLiteral("Абрамов"), QDate(1970, 3, 1));
    const int old = employee(QStringLiteral("Борисов"), QDate(1966, 12, 31));
    const int nobirth = employee(QStringLiteral("Власов"), QVariant());
    // Only the third month's VM3 varies between records. The other sums are fixed, for example 100
    // + 200 + 300.25, which has to appear as "600-25 ".
    const auto record = [&](int ins, int nmp, const QVariant &vm3) {
        db().execute(QStringLiteral("insert into A10ADV62B (NMB, NMR, NMP, INS, KAT, DGV, SVE, VM1, VM2, VM3, PM1, PM2, PM3, STN) "
                                    "values (gen_id(NMR_ID, 1), :NMR, :NMP, :INS, 'НР', 'g', '3', 0.1, 0.2, :VM3, 100, 200, 300.25, 197.56)"),
                     {{"NMR", nmr}, {"NMP", nmp}, {"INS", ins}, {"VM3", vm3}});
    };
    // One record per case: three full months, a null third month, and a record in the earlier
    // period whose employee has no birth date.
    record(young, Q3_2012, 0.3);
    record(old, Q3_2012, QVariant());
    record(nobirth, Q2_2012, 1);

    // The register is opened first because the period list compares each of its periods with the
    // register's current row. With the register on 12303 the same list marks that period "ИСХД"
    // and leaves 12302 unmarked.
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
    // Money is shown as roubles, a dash and kopecks, with a trailing space: 1234.5 becomes
    // "1234-50 ". A zero is a single space, not "0-00 ", as the next line checks.
    QCOMPARE(a->value(QStringLiteral("STU_G")).toString(), QStringLiteral("1234-50 "));
    QCOMPARE(a->value(QStringLiteral("NKU_G")).toString(), QStringLiteral(" "));
    QVERIFY(a->locate(QStringLiteral("NMP"), Q2_2012));
    QCOMPARE(a->value(QStringLiteral("SVE_G")).toString(), QString());

    DataSet *b = A10ADV62_dm->qA10ADV62B;
    // The null period and employee leave the query unrestricted, so all three records come back
    // although they lie in two periods.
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
    // A record of the report's own period corrects nothing, so its corrected period is empty. The
    // record without a birth date, further down, lies in 12302 and shows "04-06:2012".
    QCOMPARE(b->value(QStringLiteral("KOR_G")).toString(), QString());
    // Exact sums: 0.1 + 0.2 + 0.3 is 0.6, not 0.6000000000000001.
    QCOMPARE(b->fieldByName(QStringLiteral("VKV"))->asDecimal(), *Decimal::parse(QStringLiteral("0.6")));
    QCOMPARE(b->value(QStringLiteral("VKV_G")).toString(), QStringLiteral("0-60 "));
    QCOMPARE(b->value(QStringLiteral("PKV_G")).toString(), QStringLiteral("600-25 "));
    QCOMPARE(b->value(QStringLiteral("STN_G")).toString(), QStringLiteral("197-56 "));
    // The two rates share the same total: 16 + 6 for the younger employee, 22 + 0 for the older
    // one checked below.
    QCOMPARE(b->fieldByName(QStringLiteral("PST"))->asDecimal(), Decimal::fromInt(16));
    QCOMPARE(b->fieldByName(QStringLiteral("PNK"))->asDecimal(), Decimal::fromInt(6));
    QCOMPARE(b->value(QStringLiteral("PST_G")).toString(), QStringLiteral("16.0 "));

    QVERIFY(b->locate(QStringLiteral("INS"), old));
    QCOMPARE(b->fieldByName(QStringLiteral("PST"))->asDecimal(), Decimal::fromInt(22));
    QCOMPARE(b->fieldByName(QStringLiteral("PNK"))->asDecimal(), Decimal());
    QCOMPARE(b->value(QStringLiteral("PNK_G")).toString(), QStringLiteral(" "));
    // 0.1 + 0.2 + null has to stay null and not become 0.3, and the text shown for it is a blank.
    QVERIFY(b->value(QStringLiteral("VKV")).isNull());
    QCOMPARE(b->value(QStringLiteral("VKV_G")).toString(), QStringLiteral(" "));

    QVERIFY(b->locate(QStringLiteral("INS"), nobirth));
    // Without a birth date the rate cannot be chosen, so it is expected to be zero and not one of
    // the two real rates.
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
    // The list is asked for the earlier period, yet the employee whose record lies in the own
    // period is found in it as well: the list is one of employees, not only of records.
    doc->setParam(QStringLiteral("NMR_"), nmr);
    doc->setParam(QStringLiteral("NMP_"), Q2_2012);
    doc->setParam(QStringLiteral("NMD_"), QVariant());
    doc->open();
    QVERIFY(doc->locate(QStringLiteral("INS"), nobirth));
    QCOMPARE(doc->value(QStringLiteral("FIO_G")).toString(), QStringLiteral("Власов И.П."));
    // A null birth date is drawn as an empty date mask with its dots in place, so the column keeps
    // its width.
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
    // Each pair mixes a filled and a zero part, so both outcomes are seen. P12V = 'd' reads 3 and
    // 0 as months and days: "3 мес " and nothing. P13V = 'm' reads 0 and 45 as hours and minutes:
    // nothing and "45 мин ". The two decimals are shown differently, 0.5 as "0.50 " with a point
    // and 1.15 as "1,15 " with a comma.
    db().execute(QStringLiteral("insert into A10ADV62C (NMC, NMB, DAT1, DAT2, P12, P12V, P12A, P12B, P13, P13V, P13A, P13B, P13C, P14A) "
                                "values (:NMC, :NMB, '2012-07-01', '2012-09-30', 'ВЫСЛГОД', 'd', 3, 0, 'ПД', 'm', 0, 45, 0.5, 1.15)"),
                 {{"NMC", main}, {"NMB", nmb}});
    // The continuation row is given the same dates as its main row, and still its STAG is expected
    // to be "---". The dates are hidden because NCC is set, not because they are empty.
    db().execute(QStringLiteral("insert into A10ADV62C (NMC, NMB, NCC, DAT1, DAT2) values (gen_id(NMR_ID, 1), :NMB, :NCC, '2012-07-01', '2012-09-30')"),
                 {{"NMB", nmb}, {"NCC", main}});
    DataSet *c = A10ADV62_dm->qA10ADV62C;
    c->setParam(QStringLiteral("NMB_"), nmb);
    c->open();
    QCOMPARE(c->recordCount(), 2);
    // The main row has to come first and its continuation second; the checks below walk the query
    // in that order.
    c->first();
    QCOMPARE(c->value(QStringLiteral("STAG")).toString(), QStringLiteral("01.07.2012 - 30.09.2012"));
    QCOMPARE(c->value(QStringLiteral("P12V_G")).toString(), QStringLiteral(" мес/дни"));
    QCOMPARE(c->value(QStringLiteral("P12A_G")).toString(), QStringLiteral("3 мес "));
    QCOMPARE(c->value(QStringLiteral("P12B_G")).toString(), QString());
    QCOMPARE(c->value(QStringLiteral("P13V_G")).toString(), QStringLiteral(" час/мин"));
    QCOMPARE(c->value(QStringLiteral("P13A_G")).toString(), QString());
    QCOMPARE(c->value(QStringLiteral("P13B_G")).toString(), QStringLiteral("45 мин "));
    QCOMPARE(c->value(QStringLiteral("P13C_G")).toString(), QStringLiteral("0.50 "));
    QCOMPARE(c->value(QStringLiteral("P14A_G")).toString(), QStringLiteral("1,15 "));
    c->next();
    QCOMPARE(c->value(QStringLiteral("STAG")).toString(), QStringLiteral("---"));
}

// A new ADV-6-2 report: the picker offers the ADV-6-2 periods up to 2013 only; the
// report takes the organisation's details and both rows are written.
void TestPersonified::createReport()
{
    // Creating the window replaces the data modules made in init, and OpenRegister fills the
    // register. The steps armed next wait until aInsExecute opens their windows one after another.
    TAVERTAN_mf mf;
    mf.OpenRegister();
    chooseKind(QStringLiteral("adv-6-2"));
    QList<int> offered;
    when<TV_PER_fm>([&](TV_PER_fm *p) {
        MemTable *t = p->qPer;
        // Moves through the picker's own table, so the current row has to be set again by locate
        // before Choose. Rows without a period key are passed over.
        for (int i = 0; i < t->recordCount(); ++i) {
            t->setRecNo(i);
            if (!t->value(QStringLiteral("NMP")).isNull())
                offered.append(t->value(QStringLiteral("NMP")).toInt());
        }
        QVERIFY(t->locate(QStringLiteral("NMP"), Q3_2012));
        p->Choose();
    });
    // The card counts as ready only when the register is no longer being edited, that is, when the
    // new rows have been written. Acting on the card as soon as it appeared could run ahead of
    // that.
    testkit::whenModal([](QWidget *w) { return qobject_cast<TA10ADV62_bk *>(w) && !AVERTAN_dm->qAVERTAN->isEditing(); },
                       [](QWidget *w) {
        auto *bk = static_cast<TA10ADV62_bk *>(w);
        QCOMPARE(bk->windowTitle(), QStringLiteral("  Реквизиты отчета"));
        QCOMPARE(bk->eORG->text(), QStringLiteral("ООО Вертан"));
        QVERIFY(!bk->cSTR->isEnabled());       // not formed: cannot be ticked
        bk->aSave->trigger();
    });
    // Returns after the picker, the period list and the card have all been closed by their steps,
    // so what follows sees the finished report.
    mf.aInsExecute();
    QVERIFY(!offered.isEmpty());
    QCOMPARE(offered.first(), H1_2010);
    QCOMPARE(offered.last(), 13304);           // the fourth quarter of 2013
    QCOMPARE(count(QStringLiteral("select count(*) from AVERTAN")), 1);
    // The values are read with SQL and not from the open query, which shows that they were written
    // and not merely held in the register's edit buffer.
    const qint64 nmr = db().selectValue(QStringLiteral("select NMR from AVERTAN")).toLongLong();
    QCOMPARE(db().selectValue(QStringLiteral("select NMP from AVERTAN")).toInt(), Q3_2012);
    QCOMPARE(db().selectValue(QStringLiteral("select FRM from AVERTAN")).toString(), QStringLiteral("adv-6-2"));
    QCOMPARE(db().selectValue(QStringLiteral("select DAT from AVERTAN")).toDate(), QDate(2012, 10, 15));
    QCOMPARE(db().selectValue(QStringLiteral("select ORG from A10ADV62 where NMR = :N"), {{"N", nmr}}).toString(),
             QStringLiteral("ООО Вертан"));
    QCOMPARE(db().selectValue(QStringLiteral("select OKPO from A10ADV62 where NMR = :N"), {{"N", nmr}}).toString(),
             QStringLiteral("12345678"));
    // The open register shows the new row as well, without being reopened by the test.
    QCOMPARE(AVERTAN_dm->qAVERTAN->value(QStringLiteral("FRM_G")).toString(), QStringLiteral("АДВ-6-2"));
}

// A new user's first steps from the module window: "Создать" an ADV-6-2 report of
// 04-06:2013, "Выбрать" it, Ins in its empty period list, the report's own period
// chosen with Enter. The period card asks once (activated again after the picker, it
// does not ask anew), is titled with the period and saves it.
void TestPersonified::newReportGetsItsPeriod()
{
    const int Q2_2013 = 13302;
    TAVERTAN_mf mf;
    mf.show();
    mf.OpenRegister();
    // Chooses as a user does: finds the row, then presses Enter in the grid. Both pickers share
    // the base type TList_fm, so one helper serves them and the period picker of the card.
    const auto choose = [](TList_fm *list, const char *field, const QVariant &value) {
        QVERIFY(list->DataSet->locate(QLatin1String(field), value));
        testkit::key(list->g, Qt::Key_Return);
    };
    when<TOper_fm>([&](TOper_fm *w) { choose(w, "T", QStringLiteral("adv-6-2")); });
    when<TV_PER_fm>([&](TV_PER_fm *p) { choose(p, "NMP", Q2_2013); });
    testkit::whenModal([](QWidget *w) { return qobject_cast<TA10ADV62_bk *>(w) && !AVERTAN_dm->qAVERTAN->isEditing(); },
                       [](QWidget *w) { testkit::key(w, Qt::Key_Return, Qt::ControlModifier); });
    // Insert in the register starts the whole chain of kind, period and card. The steps above
    // answer it, the last one saving with Ctrl+Enter.
    testkit::key(mf.g, Qt::Key_Insert);
    testkit::settle();
    // Checked already here and not only in cleanup, because the second half works on the report
    // that these steps had to create.
    QCOMPARE(testkit::failedSteps(), 0);
    QCOMPARE(count(QStringLiteral("select count(*) from AVERTAN where FRM = 'adv-6-2' and NMP = :P"), {{"P", Q2_2013}}), 1);
    const qint64 nmr = db().selectValue(QStringLiteral("select NMR from AVERTAN")).toLongLong();

    QStringList offered;
    QString cardTitle;
    when<TA10ADV62A_fm>([&](TA10ADV62A_fm *w) {
        QCOMPARE(A10ADV62_dm->qA10ADV62A->recordCount(), 0);
        // This step sits inside the report window's step because its picker opens only from there.
        // Both it and the card's step are armed before Insert is pressed, since the key call works
        // through the picker and the card before it returns.
        when<TV_PER2_fm>([&](TV_PER2_fm *p) {
            for (int i = 0; i < p->qPer->recordCount(); ++i) {
                p->qPer->setRecNo(i);
                offered << p->qPer->value(QStringLiteral("PER_G")).toString();
            }
            choose(p, "NMP", Q2_2013);
        });
        when<TA10ADV62A_bk>([&](TA10ADV62A_bk *bk) {
            // Activated again as a user's window is once the picker has gone: no
            // second picker (a window without a step would fail the test).
            testkit::activate(bk);
            testkit::settle();
            cardTitle = bk->windowTitle();
            testkit::key(bk, Qt::Key_Return, Qt::ControlModifier);
        });
        testkit::key(w->g, Qt::Key_Insert);
        QCOMPARE(A10ADV62_dm->qA10ADV62A->recordCount(), 1);
        QCOMPARE(A10ADV62_dm->qA10ADV62A->value(QStringLiteral("PER_G")).toString(), QStringLiteral("04-06:2013"));
        QCOMPARE(A10ADV62_dm->qA10ADV62A->value(QStringLiteral("SVE_G")).toString(), QStringLiteral("ИСХД"));
        testkit::key(w->g, Qt::Key_Escape);
    });
    testkit::key(mf.g, Qt::Key_Return);
    testkit::settle();
    QCOMPARE(cardTitle, QStringLiteral("  04-06:2013"));
    // The list of periods reaches the report's own period but not the following quarter, so a
    // report cannot correct a period later than itself.
    QVERIFY(offered.contains(QStringLiteral("04-06:2013")));
    QVERIFY(!offered.contains(QStringLiteral("07-09:2013")));
    // list() joins all the period keys of the report, so equality with a single number proves both
    // the right period and that no second row was written.
    QCOMPARE(db().selectValue(QStringLiteral("select list(NMP) from A10ADV62A where NMR = :N"), {{"N", nmr}}).toString(),
             QString::number(Q2_2013));
}

void TestPersonified::createWithoutChoiceLeavesNothing_data()
{
    QTest::addColumn<QString>("kind");
    // An empty kind stops at the first list. The other two rows get past it and stop at the period
    // picker, once for each kind that uses that picker here.
    QTest::newRow("no kind") << QString();
    QTest::newRow("no period") << QStringLiteral("adv-6-2");
    QTest::newRow("no period: SZV-6-3") << QStringLiteral("szv-6-3");
}

void TestPersonified::createWithoutChoiceLeavesNothing()
{
    QFETCH(QString, kind);
    TAVERTAN_mf mf;
    mf.OpenRegister();
    chooseKind(kind);
    // The picker's step is armed only for the kinds that reach it. With no kind chosen the picker
    // never opens, and a step waiting for it would fail the test in cleanup.
    if (kind == QLatin1String("adv-6-2") || kind == QLatin1String("szv-6-3"))
        when<TV_PER_fm>([](TV_PER_fm *p) { p->reject(); });
    mf.aInsExecute();
    testkit::settle();
    // All three tables are counted, because a half-created report could leave a title row without
    // its register row. The register must also have left edit mode, or its next use would still
    // carry the abandoned row.
    QCOMPARE(count(QStringLiteral("select count(*) from AVERTAN")), 0);
    QCOMPARE(count(QStringLiteral("select count(*) from A10ADV62")), 0);
    QCOMPARE(count(QStringLiteral("select count(*) from A11SZV63")), 0);
    QCOMPARE(AVERTAN_dm->qAVERTAN->recordCount(), 0);
    QVERIFY(!AVERTAN_dm->qAVERTAN->isEditing());
}

// A copy of a formed report: unformed, the work date, the organisation's current
// details; periods and records copied (outside any batch), every "ДопСвед" row
// pointing to the copy of its own main row.
void TestPersonified::copyWithPeriodsOfWork()
{
    const int a = employee(QStringLiteral("Абрамов"), QDate(1970, 3, 1));
    const int b = employee(QStringLiteral("Борисов"), QDate(1960, 3, 1));
    const qint64 src = reportWithPeriodsOfWork(QStringLiteral("*"), a, b);
    TAVERTAN_mf mf;
    mf.OpenRegister();
    // While it lives, this object answers the program's message boxes with the pushed replies in
    // order and records the texts in Seen. It has to be declared before the command that asks.
    Tzr_dlgAnswers answers;
    answers.Push(Tzr_dlg::mrYes);
    testkit::whenModal([](QWidget *w) { return qobject_cast<TA10ADV62_bk *>(w) && !AVERTAN_dm->qAVERTAN->isEditing(); },
                       [](QWidget *w) { static_cast<TA10ADV62_bk *>(w)->aSave->trigger(); });
    mf.aCpyExecute();
    QCOMPARE(answers.Seen.first().Text2, QStringLiteral("Копировать"));
    QCOMPARE(count(QStringLiteral("select count(*) from AVERTAN")), 2);
    // With exactly two rows in the register, the one that is not the source must be the copy.
    const qint64 cpy = db().selectValue(QStringLiteral("select NMR from AVERTAN where NMR <> :S"), {{"S", src}}).toLongLong();
    const QVariantMap c{{"C", cpy}};
    QCOMPARE(db().selectValue(QStringLiteral("select STS from AVERTAN where NMR = :C"), c).toString(), QString());
    QCOMPARE(db().selectValue(QStringLiteral("select PCH1 from AVERTAN where NMR = :C"), c).toInt(), 0);
    QCOMPARE(db().selectValue(QStringLiteral("select NMP from AVERTAN where NMR = :C"), c).toInt(), Q3_2012);
    QCOMPARE(db().selectValue(QStringLiteral("select DAT from AVERTAN where NMR = :C"), c).toDate(), QDate(2012, 10, 15));
    QCOMPARE(db().selectValue(QStringLiteral("select ORG from A10ADV62 where NMR = :C"), c).toString(), QStringLiteral("ООО Вертан"));
    QCOMPARE(count(QStringLiteral("select count(*) from A10ADV62A where NMR = :C and STU = 100"), c), 1);
    QCOMPARE(count(QStringLiteral("select count(*) from A10ADV62B where NMR = :C"), c), 2);
    // STN = 197.56 shows that the sums came along, while the null NMD and NZL show that the batch
    // and the number within it did not.
    QCOMPARE(count(QStringLiteral("select count(*) from A10ADV62B where NMR = :C and NMD is null and NZL is null "
                                  "and STN = 197.56"), c), 2);
    QCOMPARE(count(QStringLiteral("select count(*) from A10ADV62D where NMR = :C"), c), 0);
    // Two records, each with a main row and a "ДопСвед" row, make four.
    QCOMPARE(count(QStringLiteral("select count(*) from A10ADV62C P join A10ADV62B B on B.NMB = P.NMB where B.NMR = :C"), c), 4);
    // Every continuation row of the copy points to a main row of the same copied record.
    QCOMPARE(count(QStringLiteral("select count(*) from A10ADV62C P join A10ADV62B B on B.NMB = P.NMB "
                                  "join A10ADV62C M on M.NMC = P.NCC "
                                  "where B.NMR = :C and M.NMB = P.NMB and M.NCC is null and M.P11 = 'X' and P.P11A = 'Y'"), c), 2);
    // The source is untouched.
    QCOMPARE(count(QStringLiteral("select count(*) from A10ADV62B where NMR = :S and NMD is not null"), {{"S", src}}), 2);
}

// A new SZV-6-3 report takes a yearly period of its own family and the
// organisation's details (and no section 6 key); its copy brings the records along
// outside any batch.
void TestPersonified::szv63CreatedAndCopied()
{
    // No answer is pushed yet, and Seen is checked to be empty after the report has been created:
    // this path must not ask or report anything.
    Tzr_dlgAnswers answers;
    TAVERTAN_mf mf;
    mf.OpenRegister();
    chooseKind(QStringLiteral("szv-6-3"));
    when<TV_PER_fm>([](TV_PER_fm *p) {
        QVERIFY(p->qPer->locate(QStringLiteral("NMP"), 12501));
        p->Choose();
    });
    testkit::whenModal([](QWidget *w) { return qobject_cast<TA11SZV63_bk *>(w) && !AVERTAN_dm->qAVERTAN->isEditing(); },
                       [](QWidget *w) { static_cast<TA11SZV63_bk *>(w)->aSave->trigger(); });
    mf.aInsExecute();
    QVERIFY2(answers.Seen.isEmpty(), qPrintable(answers.Seen.isEmpty() ? QString() : answers.Seen.first().Text2 + answers.Seen.first().Text3));
    const qint64 src = db().selectValue(QStringLiteral("select NMR from AVERTAN")).toLongLong();
    const QVariantMap s{{"S", src}};
    // The two columns are joined by the query, "szv-6-3" and 12501 giving "szv-6-312501", so one
    // comparison covers both.
    QCOMPARE(db().selectValue(QStringLiteral("select FRM || NMP from AVERTAN where NMR = :S"), s).toString(),
             QStringLiteral("szv-6-312501"));
    QCOMPARE(db().selectValue(QStringLiteral("select RPFR from A11SZV63 where NMR = :S"), s).toString(),
             QStringLiteral("087-105-012345"));
    // Not a section 6 row: a copy of it is no duplicate of it.
    QVERIFY(db().selectValue(QStringLiteral("select NMR6 from AVERTAN where NMR = :S"), s).isNull());
    const int a = employee(QStringLiteral("Абрамов"), QDate(1970, 3, 1));
    // The record is given a batch and a number, both 1, although no batch exists, only so that the
    // copy has something to drop.
    db().execute(QStringLiteral("insert into A11SZV63A (NMA, NMR, INS, KAT, DGV, SVE, V01, NMB, NZL) "
                                "values (gen_id(NMR_ID, 1), :S, :A, 'НР', 't', '3', 150.5, 1, 1)"), {{"S", src}, {"A", a}});
    // The report is marked formed behind the register's back, so the query is closed and opened
    // again to read the new status before the copy starts.
    db().execute(QStringLiteral("update AVERTAN set STS = '*', PCH1 = 7, PCH2 = 7 where NMR = :S"), s);
    AVERTAN_dm->qAVERTAN->close();
    AVERTAN_dm->qAVERTAN->open();

    answers.Push(Tzr_dlg::mrYes);
    testkit::whenModal([](QWidget *w) { return qobject_cast<TA11SZV63_bk *>(w) && !AVERTAN_dm->qAVERTAN->isEditing(); },
                       [](QWidget *w) { static_cast<TA11SZV63_bk *>(w)->aSave->trigger(); });
    // The copy is made from the register's current row, and reopening may have moved it.
    QVERIFY(AVERTAN_dm->qAVERTAN->locate(QStringLiteral("NMR"), src));
    mf.aCpyExecute();
    QCOMPARE(count(QStringLiteral("select count(*) from AVERTAN")), 2);
    const QVariantMap c{{"C", db().selectValue(QStringLiteral("select NMR from AVERTAN where NMR <> :S"), s)}};
    // An empty status joined with the number 0 gives "0". A null status would make the whole
    // expression null and an inherited one would give "*7", so the single comparison rules out
    // both.
    QCOMPARE(db().selectValue(QStringLiteral("select STS || PCH1 from AVERTAN where NMR = :C"), c).toString(),
             QStringLiteral("0"));
    QCOMPARE(count(QStringLiteral("select count(*) from A11SZV63A where NMR = :C and NMB is null and NZL is null "
                                  "and V01 = 150.5 and INS = :A"), {{"C", c.value("C")}, {"A", a}}), 1);

}

// A copy that fails half way (a continuation row that is not the source record's
// own) writes nothing at all and says why; the card stays open on unsaved rows.
void TestPersonified::copyFailureLeavesNothing()
{
    const int a = employee(QStringLiteral("Абрамов"), QDate(1970, 3, 1));
    const int b = employee(QStringLiteral("Борисов"), QDate(1960, 3, 1));
    const qint64 src = reportWithPeriodsOfWork(QString(), a, b);
    // The second record's continuation row points to the first record's main row.
    db().execute(QStringLiteral("update A10ADV62C set NCC = (select min(C.NMC) from A10ADV62C C join A10ADV62B B "
                                "on B.NMB = C.NMB where C.NCC is null and B.INS = :A) "
                                "where NCC is not null and NMB = (select NMB from A10ADV62B where INS = :B)"),
                 {{"A", a}, {"B", b}});
    const int rowsBefore = count(QStringLiteral("select count(*) from A10ADV62C"));
    TAVERTAN_mf mf;
    mf.OpenRegister();
    Tzr_dlgAnswers answers;
    answers.Push(Tzr_dlg::mrYes);
    // The condition does not ask for the register to have left edit mode, as the other tests do.
    // After a failed copy both queries stay in edit, so a step with that condition would never
    // run.
    testkit::whenModal([](QWidget *w) { return qobject_cast<TA10ADV62_bk *>(w); }, [&](QWidget *w) {
        QVERIFY(answers.Seen.size() >= 2);    // the question, then the error
        QVERIFY(AVERTAN_dm->qAVERTAN->isEditing());
        QVERIFY(A10ADV62_dm->qA10ADV62->isEditing());
        // Cancelling drops the unsaved rows of both queries. The counts below then show that
        // neither the failed copy nor the cancel left or removed a row.
        static_cast<TA10ADV62_bk *>(w)->aCancel->trigger();
    });
    mf.aCpyExecute();
    QVERIFY(answers.Seen.size() >= 2);
    // The reason may stand in the first or the second text of the message, so both are searched.
    QVERIFY(answers.Seen.at(1).Text1.contains(QStringLiteral("ДопСвед"))
            || answers.Seen.at(1).Text2.contains(QStringLiteral("ДопСвед")));
    QCOMPARE(count(QStringLiteral("select count(*) from AVERTAN")), 1);
    QCOMPARE(count(QStringLiteral("select count(*) from A10ADV62")), 1);
    QCOMPARE(count(QStringLiteral("select count(*) from A10ADV62A")), 1);
    QCOMPARE(count(QStringLiteral("select count(*) from A10ADV62B")), 2);
    QCOMPARE(count(QStringLiteral("select count(*) from A10ADV62C")), rowsBefore);
    QCOMPARE(AVERTAN_dm->qAVERTAN->recordCount(), 1);
    QCOMPARE(AVERTAN_dm->qAVERTAN->value(QStringLiteral("NMR")).toLongLong(), src);
}

void TestPersonified::deleteFormedRefused()
{
    const int a = employee(QStringLiteral("Абрамов"), QDate(1970, 3, 1));
    const int b = employee(QStringLiteral("Борисов"), QDate(1960, 3, 1));
    reportWithPeriodsOfWork(QStringLiteral("*"), a, b);
    // A second report, unformed and dated later, goes by the same command but meets the other
    // outcome.
    const qint64 open = registerRow(QStringLiteral("adv-6-2"), Q2_2012, QString(), 0, 0, QVariant(), QDate(2012, 12, 1));
    TAVERTAN_mf mf;
    mf.OpenRegister();
    DataSet *q = AVERTAN_dm->qAVERTAN;
    QVERIFY(q->locate(QStringLiteral("STS"), QStringLiteral("*")));
    {
        // No reply is pushed: a formed report is refused with a message alone, without asking
        // whether to delete.
        Tzr_dlgAnswers answers;
        mf.aDelExecute();
        QCOMPARE(answers.Seen.size(), 1);
        QCOMPARE(answers.Seen.first().Text2, QStringLiteral("= Запрет ="));
        QCOMPARE(answers.Seen.first().Text3, QStringLiteral("Сформирован отчет"));
    }
    QCOMPARE(count(QStringLiteral("select count(*) from AVERTAN")), 2);
    QCOMPARE(count(QStringLiteral("select count(*) from A10ADV62B")), 2);
    // An unformed one goes, with everything of it.
    QVERIFY(q->locate(QStringLiteral("NMR"), open));
    {
        Tzr_dlgAnswers answers;
        answers.Push(Tzr_dlg::mrYes);
        mf.aDelExecute();
        QCOMPARE(answers.Seen.first().Text2, QStringLiteral("Удалить"));
    }
    QCOMPARE(count(QStringLiteral("select count(*) from AVERTAN")), 1);

    // A deletion the database refuses: "Запрет", and the row stays.
    db().executeScript(QStringLiteral("CREATE EXCEPTION E_TEST_NODEL 'no delete';\n"
                                      "SET TERM ^ ;\n"
                                      "CREATE TRIGGER T_TEST_NODEL FOR AVERTAN BEFORE DELETE AS BEGIN "
                                      "EXCEPTION E_TEST_NODEL; END^\n"
                                      "SET TERM ; ^\n"));
    // The remaining report is the formed one. Clearing its status by SQL and reopening the
    // register lets the command get past the refusal tested above and as far as the database.
    db().execute(QStringLiteral("update AVERTAN set STS = ''"));
    mf.OpenRegister();
    {
        Tzr_dlgAnswers answers;
        answers.Push(Tzr_dlg::mrYes);
        mf.aDelExecute();
        // The question comes first, then the refusal after the database raised its exception.
        QCOMPARE(answers.Seen.size(), 2);
        QCOMPARE(answers.Seen.at(1).Text2, QStringLiteral("Запрет"));
    }
    // Has to go before the next init, whose own delete from AVERTAN the trigger would refuse. The
    // trigger is dropped before the exception it uses.
    db().executeScript(QStringLiteral("DROP TRIGGER T_TEST_NODEL;\nDROP EXCEPTION E_TEST_NODEL;\n"));
    QCOMPARE(count(QStringLiteral("select count(*) from AVERTAN")), 1);
    QCOMPARE(AVERTAN_dm->qAVERTAN->recordCount(), 1);
}

// The module window: its tool bars as drawn, and Esc puts the menu back on "ВЕРТАН".
void TestPersonified::escBackToMenu()
{
    m_menu.Closed.clear();
    auto *mf = new TAVERTAN_mf;
    // The tag is what ties the window to its menu entry: it is the value expected in Closed after
    // Esc.
    setTag(mf, MenuTag::Personified);
    mf->OpenRegister();
    mf->show();
    QVERIFY(QTest::qWaitForWindowExposed(mf));
    // The register's commands on tb1; tb2 stands empty (the register has no column
    // pages to shift).
    QCOMPARE(toolButtons(mf), (QStringList{"tbIns Создать", "tbOpe Открыть", "tbDel Удалить", "tbCpy Копия",
                                           "tbImp Загрузить  [*.xml ]"}));
    QVERIFY(mf->tb2);
    QVERIFY(mf->tb2->actions().isEmpty());
    // The actions for shifting column pages are not created at all in this window, as opposed to
    // being created and disabled.
    QVERIFY(!mf->aLeft && !mf->aRigh);
    QTest::keyClick(mf->g, Qt::Key_Escape);
    testkit::settle();
    QCOMPARE(m_menu.Closed, QList<int>{MenuTag::Personified});
    // Esc hands control back to the menu but does not destroy the window here, so the test deletes
    // it.
    delete mf;
}

// The program's registration puts the module window under "ВЕРТАН".
void TestPersonified::registrationOpensTheRegister()
{
    // The registration may already be in place from the program's start. Removing it first makes
    // sure that what is found afterwards comes from RegisterAvertanFamily.
    UnregisterFamily(MenuTag::Personified);
    QVERIFY(!FindFamily(MenuTag::Personified));
    RegisterAvertanFamily();
    const TFamilyRegistration *family = FindFamily(MenuTag::Personified);
    QVERIFY(family);
    registerRow(QStringLiteral("adv-6-2"), Q3_2012, QString(), 0, 0);
    // The window is created and filled through the registration's two functions only, as the menu
    // would do it, and the row inserted above has to appear in it.
    QWidget *w = family->Create(nullptr);
    QVERIFY(qobject_cast<TAVERTAN_mf *>(w));
    family->OpenRegister(w);
    QCOMPARE(AVERTAN_dm->qAVERTAN->recordCount(), 1);
    delete w;
}

// The proposal counts the year's formed documents of every kind; an unformed one,
// another year or numbers below 10000 never raise it. An empty number is refused.
void TestPersonified::firstBatchNumber()
{
    const qint64 own = registerRow(QStringLiteral("adv-6-2"), Q3_2012, QString(), 0, 0);
    // Opens the number dialog for the report `own` and saves it unchanged. Returns the number put
    // into the bag, or -1 when the dialog was not accepted, together with the text it proposed.
    // The register is reopened each time so that rows inserted between two calls are seen.
    const auto shownNumber = [&] {
        AVERTAN_dm->qAVERTAN->close();
        AVERTAN_dm->qAVERTAN->setParam(QStringLiteral("IND_"), QStringLiteral("DAT"));
        AVERTAN_dm->qAVERTAN->open();
        AVERTAN_dm->qAVERTAN->locate(QStringLiteral("NMR"), own);
        QString shown;
        TPrms bag;
        when<TAVERTAN_pch>([&](TAVERTAN_pch *d) {
            shown = d->ePCH->text();
            QCOMPARE(d->bSave->text(), QStringLiteral("Да"));
            d->aSave->trigger();
        });
        TAVERTAN_pch *d = nullptr;
        const int result = ShowBook(d, 0, nullptr, &bag);
        testkit::settle();
        return std::make_pair(result == Tzr_bk::mrOk ? bag.GetValue(QStringLiteral("PCH1")).toInt() : -1, shown);
    };
    // With no formed document in the year the proposal starts at 10000.
    QCOMPARE(shownNumber().first, 10000);
    // The formed rows of 2012 reach 10003, 10010 and 10002, where the larger of a row's two
    // numbers counts, even if it is the first, as in 10003 and 10000. The unformed 10600 and the
    // 10901 of 2011 must be passed over. The highest left is 10010, so the proposal is 10011.
    registerRow(QStringLiteral("szv-6-3"), 12501, QStringLiteral("*"), 10003, 10000);   // SZV-6-3 of 2012
    registerRow(QStringLiteral("adv-6-2"), Q2_2012, QStringLiteral("*"), 10010, 0);
    registerRow(QStringLiteral("szv-k"), QVariant(), QStringLiteral("*"), 10001, 10002, QStringLiteral("2012"));
    registerRow(QStringLiteral("adv-6-2"), Q2_2012, QString(), 10500, 10600);           // unformed
    registerRow(QStringLiteral("adv-6-2"), 11303, QStringLiteral("*"), 10900, 10901);   // 2011
    const auto [number, shown] = shownNumber();
    QCOMPARE(number, 10011);
    QCOMPARE(shown, QStringLiteral("10011"));

    TPrms bag;
    Tzr_dlgAnswers answers;
    // The dialog has to stay open after the refusal, so the step must cancel it itself, otherwise
    // ShowBook would not return.
    when<TAVERTAN_pch>([&](TAVERTAN_pch *d) {
        d->ePCH->clear();
        d->aSave->trigger();
        QVERIFY(d->isVisible());
        QCOMPARE(answers.Seen.size(), 1);
        QCOMPARE(answers.Seen.first().Text2, QStringLiteral("номер ?"));
        d->aCancel->trigger();
    });
    TAVERTAN_pch *d = nullptr;
    QCOMPARE(ShowBook(d, 0, nullptr, &bag), int(Tzr_bk::mrCancel));
    // A cancelled dialog must not leave a number in the bag, because the caller reads its result
    // from there.
    QVERIFY(bag.GetValue(QStringLiteral("PCH1")).isNull());
}

void TestPersonified::loadOptions()
{
    TPrms bag;
    // The bag works in both directions: the dialog starts from this date and writes the accepted
    // one back under the same name.
    bag.SetValue(QStringLiteral("DAT"), QDate(2013, 2, 1));
    Tzr_dlgAnswers answers;
    when<TAVERTAN_imp>([&](TAVERTAN_imp *d) {
        QCOMPARE(d->windowTitle(), QStringLiteral("  Загрузить сведения [отмеченные]"));
        QCOMPARE(d->bSave->text(), QStringLiteral("Загрузить"));
        QCOMPARE(d->dDAT->date(), QDate(2013, 2, 1));
        // First the refused case, an empty date, with the dialog left open, then the accepted one
        // in the same dialog. Only the second may reach the bag.
        d->dDAT->clear();
        d->aSave->trigger();
        QVERIFY(d->isVisible());
        QCOMPARE(answers.Seen.size(), 1);
        QCOMPARE(answers.Seen.first().Text2, QStringLiteral("Принято в ПФР  \"   .   .   \"  ?"));
        d->dDAT->setDate(QDate(2013, 3, 4));
        d->cSTR->setChecked(true);
        // The first entry of the list is handed back as the text "upd", not as its index.
        d->cUPD->setCurrentIndex(0);
        d->aSave->trigger();
    });
    TAVERTAN_imp *d = nullptr;
    QCOMPARE(ShowBook(d, 0, nullptr, &bag), int(Tzr_bk::mrOk));
    QCOMPARE(bag.GetValue(QStringLiteral("DAT")).toDate(), QDate(2013, 3, 4));
    QCOMPARE(bag.GetValue(QStringLiteral("STR")).toString(), QStringLiteral("*"));
    QCOMPARE(bag.GetValue(QStringLiteral("UPD")).toString(), QStringLiteral("upd"));
}

// The periods of a report: a corrected earlier period added through the picker, the
// same period again refused as "= Повтор =" with the card left open, "Выбрать"
// handing the period to the records window; a formed report adds no period.
void TestPersonified::periodList()
{
    const qint64 nmr = registerRow(QStringLiteral("adv-6-2"), Q3_2012, QString(), 0, 0);
    db().execute(QStringLiteral("insert into A10ADV62 (NMR) values (:NMR)"), {{"NMR", nmr}});
    db().execute(QStringLiteral("insert into A10ADV62A (NMA, NMR, NMP) values (gen_id(NMR_ID, 1), :NMR, :NMP)"),
                 {{"NMR", nmr}, {"NMP", Q3_2012}});
    DataSet *reg = AVERTAN_dm->qAVERTAN;
    reg->setParam(QStringLiteral("IND_"), QStringLiteral("DAT"));
    reg->open();
    QVERIFY(reg->locate(QStringLiteral("NMR"), nmr));

    // nmp is captured by value because the step runs later, when the picker opens.
    const auto pickPeriod = [](int nmp) {
        when<TV_PER2_fm>([nmp](TV_PER2_fm *p) {
            QVERIFY(p->qPer->locate(QStringLiteral("NMP"), nmp));
            p->Choose();
        });
    };
    QVariantList opened;
    // Puts a recorder in place of the records window, so "Выбрать" only notes the two keys it
    // hands over and nothing modal opens.
    SetPeriodRecordsOpener([&](QWidget *, const QVariant &n, const QVariant &p) { opened = {n, p}; });
    {
        TA10ADV62A_fm fm;
        fm.Prms->SetValue(QStringLiteral("NMR_"), nmr);
        when<TA10ADV62A_fm>([&](TA10ADV62A_fm *w) {
            DataSet *a = A10ADV62_dm->qA10ADV62A;
            QCOMPARE(a->recordCount(), 1);
            QVERIFY(w->windowTitle().contains(QStringLiteral("07-09:2012")));
            // The picker and then the card open from the one command, so both steps are armed
            // before it.
            pickPeriod(Q2_2012);
            when<TA10ADV62A_bk>([](TA10ADV62A_bk *bk) { bk->aSave->trigger(); });
            w->aInsExecute();
            QCOMPARE(a->recordCount(), 2);

            Tzr_dlgAnswers answers;
            pickPeriod(Q2_2012);
            testkit::whenModal([](QWidget *x) { return qobject_cast<TA10ADV62A_bk *>(x); }, [&](QWidget *x) {
                auto *bk = static_cast<TA10ADV62A_bk *>(x);
                bk->aSave->trigger();
                QVERIFY(bk->isVisible());
                QCOMPARE(answers.Seen.size(), 1);
                QCOMPARE(answers.Seen.first().Text2, QStringLiteral("= Повтор ="));
                QCOMPARE(answers.Seen.first().Text3, QStringLiteral("Период"));
                // The refused card is still open and modal. Without this cancel aInsExecute would
                // never return.
                bk->aCancel->trigger();
            });
            w->aInsExecute();
            QCOMPARE(a->recordCount(), 2);

            QVERIFY(a->locate(QStringLiteral("NMP"), Q2_2012));
            w->aEntExecute();
            w->close();
        });
        fm.exec();
    }
    // The recorder refers to the local `opened`, so it must not outlive this function.
    SetPeriodRecordsOpener({});
    QCOMPARE(opened.size(), 2);
    QCOMPARE(opened.at(0).toLongLong(), nmr);
    QCOMPARE(opened.at(1).toInt(), Q2_2012);
    QCOMPARE(count(QStringLiteral("select count(*) from A10ADV62A where NMR = :N"), {{"N", nmr}}), 2);

    // Formed: no period is added.
    db().execute(QStringLiteral("update AVERTAN set STS = '*' where NMR = :N"), {{"N", nmr}});
    // The window judges by the register's current row, so the status changed by SQL has to be read
    // again and the row found anew.
    reg->reopen();
    QVERIFY(reg->locate(QStringLiteral("NMR"), nmr));
    {
        TA10ADV62A_fm fm;
        fm.Prms->SetValue(QStringLiteral("NMR_"), nmr);
        when<TA10ADV62A_fm>([](TA10ADV62A_fm *w) {
            // The disabled action is not the only barrier: the handler is also called directly,
            // and with no picker step armed it must return without opening anything. The count
            // below still has to be 2.
            QVERIFY(!w->aIns->isEnabled());
            w->aInsExecute();
            w->close();
        });
        fm.exec();
    }
    QCOMPARE(count(QStringLiteral("select count(*) from A10ADV62A where NMR = :N"), {{"N", nmr}}), 2);
}

// On a formed report only the acceptance and the note can change; both are saved.
void TestPersonified::cardOfFormedReport()
{
    const int a = employee(QStringLiteral("Абрамов"), QDate(1970, 3, 1));
    const int b = employee(QStringLiteral("Борисов"), QDate(1960, 3, 1));
    const qint64 nmr = reportWithPeriodsOfWork(QStringLiteral("*"), a, b);
    TAVERTAN_mf mf;
    mf.OpenRegister();
    when<TA10ADV62_bk>([](TA10ADV62_bk *bk) {
        QVERIFY(bk->cSTR->isEnabled());
        QVERIFY(bk->dDAT->isReadOnly());
        QVERIFY(bk->eRFIO->isReadOnly());
        QVERIFY(bk->eORG->isReadOnly());
        QVERIFY(!bk->ePRM->isReadOnly());
        QCOMPARE(bk->eORG->text(), QStringLiteral("Старое название"));   // an existing report keeps its own
        // The changes go into the query and not into the widgets. The step then saves through the
        // card's own command, so it tests what saving allows on a formed report.
        AVERTAN_dm->qAVERTAN->edit();
        AVERTAN_dm->qAVERTAN->setValue(QStringLiteral("STR"), QStringLiteral("*"));
        AVERTAN_dm->qAVERTAN->setValue(QStringLiteral("PRM"), QStringLiteral("сдан"));
        bk->aSave->trigger();
    });
    mf.aOpeExecute();
    QCOMPARE(db().selectValue(QStringLiteral("select STR from AVERTAN where NMR = :N"), {{"N", nmr}}).toString(),
             QStringLiteral("*"));
    QCOMPARE(db().selectValue(QStringLiteral("select PRM from AVERTAN where NMR = :N"), {{"N", nmr}}).toString(),
             QStringLiteral("сдан"));
}

void TestPersonified::formingComparesEveryCopyWithItsCard_data()
{
    // The rows come from the shared check of copied values: one table and column of the report
    // each, with the question's caption, whether it belongs to a person, and which answer to give.
    copiescheck::addRows(QStringLiteral("АДВ-6-2"));
}

// Every value an ADV-6-2 report copies, the insurer's from the organisation card and a
// record's address from the employee card (its records asking for the address), made
// old or empty in the report with the card mended: forming through the report window
// asks once, listing it; "Да" forms with the card's value in the report and in what
// its files are written from, "Нет" keeps the report's.
void TestPersonified::formingComparesEveryCopyWithItsCard()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(QString, caption);
    QFETCH(bool, person);
    QFETCH(bool, take);
    const qint64 nmr = reportOfTwoPeriods(QStringLiteral("Антонов"), QStringLiteral("Борисова"));
    // The records ask for the address, as only then is a record's address among the values
    // compared and written.
    db().execute(QStringLiteral("update A10ADV62B set ADV = 'a' where NMR = :N"), {{"N", nmr}});
    const QVariant ins = db().selectValue(QStringLiteral("select INS from PASPO where FM = 'Антонов'"));
    const auto [old, mended] = copiescheck::sample(column);
    // Leaves the outdated value in the report and the sound one in the card, and returns the card
    // values it replaced.
    const QVariantMap saved = copiescheck::makeOld(testkit::declaration(QStringLiteral("АДВ-6-2")), nmr, table, column,
                                                   person, ins.toLongLong());
    // A guard, because the checks below may leave the function early. The organisation card is not
    // reset by init, so a changed value would otherwise reach the following tests.
    const auto restore = qScopeGuard([&] { copiescheck::restore(saved); });
    DataSet *reg = AVERTAN_dm->qAVERTAN;
    reg->close();
    reg->setParam(QStringLiteral("IND_"), QStringLiteral("DAT"));
    reg->open();
    QVERIFY(reg->locate(QStringLiteral("NMR"), nmr));
    Tzr_dlgAnswers answers;
    answers.Push(take ? Tzr_dlg::mrYes : Tzr_dlg::mrNo);
    // The outcome is only noted inside the step and judged after the window has closed, since for
    // some rows a refused forming is the expected result.
    bool formed = false;
    TA10ADV62A_fm fm;
    fm.Prms->SetValue(QStringLiteral("NMR_"), nmr);
    when<TA10ADV62A_fm>([&](TA10ADV62A_fm *w) {
        when<TAVERTAN_pch>([](TAVERTAN_pch *d) {
            d->ePCH->setText(QStringLiteral("10011"));
            d->aSave->trigger();
        });
        w->FormBatches();
        formed = w->Formed;
        w->close();
    });
    fm.exec();
    // An insurer's value stands once in the report, so its key is enough. A person's value stands
    // in each record and needs the employee as well.
    const QString stored =
        person ? db().selectValue(QStringLiteral("select %1 from %2 where NMR = :N and INS = :I").arg(column, table),
                                  {{"N", nmr}, {"I", ins}}).toString()
               : db().selectValue(QStringLiteral("select %1 from %2 where NMR = :N").arg(column, table), {{"N", nmr}})
                     .toString();
    copiescheck::checkAsked(answers.Seen, caption, column, take, stored);
    // A kept copy the files refuse (a broken SNILS, no first name) is refused, saying so.
    if (!take && (column == QLatin1String("NST") || column == QLatin1String("IM"))) {
        QVERIFY(!formed);
        QVERIFY2(answers.Seen.last().Text3.contains(requisites::KeptCopyWords()), qPrintable(answers.Seen.last().Text3));
        return;
    }
    QVERIFY(formed);
    // What the files are written from: the card's value ("Да") or the report's ("Нет").
    const adv62::ExportData d = adv62::LoadExport(db(), nmr);
    // The marker keeps two cases apart: a column that is not looked up in the files' data, and one
    // that is carried there with an empty value.
    QString carried = QStringLiteral("(not written)");
    if (column == QLatin1String("INN")) carried = d.report.inn;
    if (column == QLatin1String("KPP")) carried = d.report.kpp;
    if (column == QLatin1String("ORG")) carried = d.report.org;
    if (column == QLatin1String("RPFR")) carried = d.report.rpfr;
    // The address and the patronymic are found through the surname, which those rows leave alone.
    // The SNILS and the surname are themselves the changed value, so they are recognised by being
    // either the old or the mended one.
    for (const pfr700::Szv6Pack &p : d.packs)
        for (const pfr700::Szv6Person &s : p.persons)
        {
            if (column == QLatin1String("ADR") && s.fm == QStringLiteral("Антонов"))
                carried = s.adr;
            if (column == QLatin1String("NST") && (s.nst == old || s.nst == mended))
                carried = s.nst;
            if (column == QLatin1String("FM") && (s.fm == old || s.fm == mended))
                carried = s.fm;
            if (column == QLatin1String("OT") && s.fm == QStringLiteral("Антонов"))
                carried = s.ot;
        }
    // A person's column must have been found in the packs. The first name is excused because the
    // loop above does not look for it.
    QVERIFY2(!person || column == QLatin1String("IM") || carried != QLatin1String("(not written)"),
             qPrintable(column + QStringLiteral(" not carried")));
    if (carried != QLatin1String("(not written)"))
        QCOMPARE(carried, take ? mended : old);
}

// A formed ADV-6-2 report keeps the persons it formed: its records window (list,
// status line, record card), its printed packs and its files carry the SNILS and
// name forming took, export after export, whatever the employee book says later.
// Unformed and formed again with «Да» to the one question, all of them carry the
// book's.
void TestPersonified::formedShowsWhatItKeeps()
{
    const qint64 nmr = reportOfTwoPeriods(QStringLiteral("Антонов"), QStringLiteral("Борисова"));
    // Levels the insurer's details with the card, so that forming has nothing to ask about them.
    // The first forming runs without any prepared answer, and the later question can concern only
    // the persons.
    for (const char *c : {"LIC", "ORG", "INN", "KPP", "RPFR", "OKPO"})
        db().execute(QStringLiteral("update A10ADV62 set %1 = (select first 1 %1 from S_OFF) where NMR = :N").arg(QLatin1String(c)),
                     {{"N", nmr}});
    const QVariant ins = db().selectValue(QStringLiteral("select INS from PASPO where FM = 'Антонов'"));
    DataSet *reg = AVERTAN_dm->qAVERTAN;
    const auto locate = [&] {
        reg->close();
        reg->setParam(QStringLiteral("IND_"), QStringLiteral("DAT"));
        reg->open();
        QVERIFY(reg->locate(QStringLiteral("NMR"), nmr));
    };
    const auto form = [&](bool unformFirst) {
        locate();
        formThroughWindow(nmr, unformFirst);
    };
    // Each place Антонов's record is shown: "SNILS SURNAME" (the status line: surname).
    const auto shown = [&] {
        QStringList out;
        locate();
        when<TA10ADV62A_doc>([&](TA10ADV62A_doc *w) {
            DataSet *l = A10ADV62_dm->qA10ADV62A_DOC;
            QVERIFY(l->locate(QStringLiteral("INS"), ins));
            // The grid's row has to follow the query's, since the status line and the Backspace
            // below act on the selected employee.
            w->g->selectRow(l->recNo());
            out << QStringLiteral("list: ") + l->value("NST").toString() + QLatin1Char(' ') + l->value("FM").toString();
            out << QStringLiteral("status: ") + w->lFIO_G->text().trimmed().section(QLatin1Char(' '), 0, 0);
            when<TA10ADV62B_bk>([&](TA10ADV62B_bk *bk) {
                out << QStringLiteral("card: ") + bk->eNST->text().trimmed() + QLatin1Char(' ') + bk->eFM->text().trimmed();
                bk->aCancelExecute();
            });
            // Backspace opens the record card. The step armed above reads it and cancels, so
            // looking at the card changes nothing.
            testkit::key(w->g, Qt::Key_Backspace);
            w->close();
        });
        {
            const auto w = TA10ADV62A_doc::CreateForPack(nullptr, QStringLiteral("2012"), QStringLiteral("07-09:2012"),
                                                         QStringLiteral("СЗВ-6-2"), QString());
            w->Prms->SetValue(QStringLiteral("NMR_"), nmr);
            w->Prms->SetValue(QStringLiteral("NMP_"), Q3_2012);
            w->exec();
        }
        TA10ADV62_dm *d = A10ADV62_dm;
        for (DataSet *ds : {d->qP_A10SZV62, d->qP_A10SZV62B}) {
            ds->close();
            ds->setParam(QStringLiteral("NMR_"), nmr);
            ds->open();
        }
        // Walks the packs and, inside each, its persons. The period test leaves out the corrective
        // pack, which holds the other employee.
        for (d->qP_A10SZV62->first(); !d->qP_A10SZV62->eof(); d->qP_A10SZV62->next())
            for (d->qP_A10SZV62B->first(); !d->qP_A10SZV62B->eof(); d->qP_A10SZV62B->next())
                if (d->qP_A10SZV62->value("NMP").toInt() == Q3_2012)
                    out << QStringLiteral("pack: ") + d->qP_A10SZV62B->value("NST").toString() + QLatin1Char(' ')
                               + d->qP_A10SZV62B->value("FM").toString();
        d->qP_A10SZV62B->close();
        d->qP_A10SZV62->close();
        // The folder is emptied each time, because this helper exports four times and files of an
        // earlier export must not mix with the new ones.
        const QString folder = testkit::tempDir() + QStringLiteral("/adv62-kept");
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        for (const QString &p : copiescheck::personsInFiles(adv62::WriteFiles(folder, adv62::LoadExport(db(), nmr))))
            out << QStringLiteral("file: ") + p;
        return out;
    };
    // The files write surnames in capitals, the windows do not. The other employee appears only in
    // the files, with a SNILS that no step of the test changes.
    const auto everywhere = [](const QString &nst, const QString &fm, const QString &other) {
        return QStringList{"list: " + nst + " " + fm, "status: " + fm, "card: " + nst + " " + fm, "pack: " + nst + " " + fm,
                           "file: " + nst + " " + fm.toUpper(), "file: 112-233-445 95 " + other};
    };
    form(false);
    const QStringList formed = everywhere(QStringLiteral("112-233-445 95"), QStringLiteral("Антонов"), QStringLiteral("БОРИСОВА"));
    QCOMPARE(shown().join(QLatin1Char('\n')), formed.join(QLatin1Char('\n')));
    // Two mends, an export after each: the same persons under the same pack numbers.
    db().execute(QStringLiteral("update PASPO set FM = 'Антипов', NST = '112-233-449 99' where INS = :I"), {{"I", ins}});
    QCOMPARE(shown().join(QLatin1Char('\n')), formed.join(QLatin1Char('\n')));
    db().execute(QStringLiteral("update PASPO set FM = 'Антонов-Вишняков' where INS = :I"), {{"I", ins}});
    db().execute(QStringLiteral("update PASPO set FM = 'Борисова-Ким' where FM = 'Борисова'"));
    QCOMPARE(shown().join(QLatin1Char('\n')), formed.join(QLatin1Char('\n')));

    // The replies are used in the order of the questions: unforming asks first, the comparison
    // with the cards comes when the report is formed again.
    Tzr_dlgAnswers answers;
    answers.Push(Tzr_dlg::mrYes);   // "Расформировать отчет"
    answers.Push(Tzr_dlg::mrYes);   // the cards' values taken
    form(true);
    QVERIFY(testkit::comparisonAsked(answers.Seen) >= 0);
    QCOMPARE(shown().join(QLatin1Char('\n')), everywhere(QStringLiteral("112-233-449 99"), QStringLiteral("Антонов-Вишняков"),
                                                          QStringLiteral("БОРИСОВА-КИМ")).join(QLatin1Char('\n')));
}

// The papers of a formed report that name a person beside its forms and files: the
// statements of the records window (contributions, payments, the employee's account,
// each as reported and as final), the journal of issued copies (its list, its status
// line and its print). Formed as «Сидорова», the employee then mended to «Сидорина»:
// each still names her as the report keeps her; unformed and formed again with «Да»,
// each names her anew.
void TestPersonified::formedPapersNameWhatTheyKeep_data()
{
    QTest::addColumn<int>("tag");   // the records window's print item; 0: the journal
    QTest::newRow("statement of the period, reported") << 10;
    QTest::newRow("statement of the period, final") << 20;
    QTest::newRow("payments of the period, reported") << 31;
    QTest::newRow("payments of the first month, final") << 42;
    QTest::newRow("account of the employee, reported") << 110;
    QTest::newRow("account of the employee, final") << 120;
    QTest::newRow("journal of issued copies") << 0;
}

void TestPersonified::formedPapersNameWhatTheyKeep()
{
    QFETCH(int, tag);
    // Each data row prints through one of these templates, so all four are put in place before a
    // print window looks for its own.
    for (const char *name : {"p_a10adv62u", "p_a10adv62v", "p_a10adv62b", "p_a10adv62r"})
        testkit::installTemplate(QLatin1String(name));
    const qint64 nmr = reportOfTwoPeriods(QStringLiteral("Сидорова"), QStringLiteral("Борисова"));
    for (const char *c : {"LIC", "ORG", "INN", "KPP", "RPFR", "OKPO"})
        db().execute(QStringLiteral("update A10ADV62 set %1 = (select first 1 %1 from S_OFF) where NMR = :N").arg(QLatin1String(c)),
                     {{"N", nmr}});
    const QVariant ins = db().selectValue(QStringLiteral("select INS from PASPO where FM = 'Сидорова'"));
    DataSet *reg = AVERTAN_dm->qAVERTAN;
    const auto form = [&](bool unformFirst) {
        reg->close();
        reg->setParam(QStringLiteral("IND_"), QStringLiteral("DAT"));
        reg->open();
        QVERIFY(reg->locate(QStringLiteral("NMR"), nmr));
        formThroughWindow(nmr, unformFirst);
    };
    // Every text the paper prints (the journal: its list row and status line too).
    const auto paper = [&](QString &text) {
        text.clear();
        // Reads the prepared pages from the print window itself. Errors of the preparation are
        // checked first, because a failed template could yield pages without the name and be taken
        // for a correct result.
        const auto pages = [&](Tzr_pp *pp) {
            QVERIFY2(pp->frxReport.errors().isEmpty(), qPrintable(pp->frxReport.errors().join('\n')));
            for (const report::PreparedPage &p : pp->frxReport.pages())
                text += testkit::pageTexts(p).join(QLatin1Char('|')) + QLatin1Char('\n');
            pp->close();
        };
        testkit::closePopups(true);
        const auto menusStayOpen = qScopeGuard([] { testkit::closePopups(false); });
        A10ADV62_dm->qA10ADV62A->close();
        A10ADV62_dm->qA10ADV62A->setParam(QStringLiteral("NMR_"), nmr);
        A10ADV62_dm->qA10ADV62A->open();
        if (tag == 0) {
            when<TAPU_RESTR_fm>([&](TAPU_RESTR_fm *w) {
                DataSet *l = AVERTAN_dm->qAVERTAN_RESTR;
                QVERIFY(l->locate(QStringLiteral("INS"), ins));
                w->g->selectRow(l->recNo());
                text += QStringLiteral("list: ") + l->value("FIO_G").toString() + QLatin1Char('\n');
                text += QStringLiteral("status: ") + w->lFIO_G->text() + QLatin1Char('\n');
                // Printing the journal opens a dialog and then the print window, so the steps for
                // both are armed before PrintJournal.
                when<TAPU_RESTR_pp_bk>([](TAPU_RESTR_pp_bk *bk) { bk->BookSave(); });
                when<TAPU_RESTR_pp>([&](TAPU_RESTR_pp *pp) { pages(pp); });
                w->PrintJournal();
                testkit::settle();
                w->close();
            });
            OpenJournal(nullptr, nmr, Q3_2012);
        } else {
            // Registered here so that OpenPeriodRecords below has a window to open whatever
            // earlier tests, such as periodList, left behind.
            RegisterPeriodRecordsWindow();
            QVERIFY(A10ADV62_dm->qA10ADV62A->locate(QStringLiteral("NMP"), Q3_2012));
            when<TA10ADV62A_doc>([&](TA10ADV62A_doc *doc) {
                QVERIFY(doc->DataSet->locate(QStringLiteral("INS"), ins));
                when<TA10ADV62_pp>([&](TA10ADV62_pp *pp) { pages(pp); });
                doc->PrintExecute(tag);
                testkit::settle();
                doc->close();
            });
            QVERIFY(OpenPeriodRecords(nullptr, nmr, Q3_2012));
        }
        A10ADV62_dm->qA10ADV62A->close();
    };
    form(false);
    db().execute(QStringLiteral("update PASPO set FM = 'Сидорина' where INS = :I"), {{"I", ins}});
    // The journal's print writes names in capitals.
    QString printed;
    paper(printed);
    // Both names are looked for: the kept one must be there and the mended one must not, so a
    // paper that prints neither fails as well.
    QVERIFY2(printed.toUpper().contains(QStringLiteral("СИДОРОВА")) && !printed.toUpper().contains(QStringLiteral("СИДОРИНА")),
             qPrintable(printed));

    Tzr_dlgAnswers answers;
    answers.Push(Tzr_dlg::mrYes);   // "Расформировать отчет"
    answers.Push(Tzr_dlg::mrYes);   // the cards' values taken
    form(true);
    QVERIFY(testkit::comparisonAsked(answers.Seen) >= 0);
    paper(printed);
    QVERIFY2(printed.toUpper().contains(QStringLiteral("СИДОРИНА")) && !printed.toUpper().contains(QStringLiteral("СИДОРОВА")),
             qPrintable(printed));
}

// "Создать" on an employee without a record in a period's list: the record card shows
// his SNILS and names from the employee book at once, and no pack nor number in it
// ("Пачка" and "п/п" empty, never 0).
void TestPersonified::newRecordShowsItsPerson()
{
    const qint64 nmr = reportOfTwoPeriods(QStringLiteral("Антонов"), QStringLiteral("Борисова"));
    const QVariant ins = db().selectValue(QStringLiteral("select INS from PASPO where FM = 'Борисова'"));
    // The SNILS and names are made different from the ones all test employees share, so the card
    // cannot pass by showing another employee's data.
    db().execute(QStringLiteral("update PASPO set NST = '112-233-449 99', IM = 'Анна', OT = 'Юрьевна' where INS = :I"),
                 {{"I", ins}});
    DataSet *reg = AVERTAN_dm->qAVERTAN;
    reg->close();
    reg->setParam(QStringLiteral("IND_"), QStringLiteral("DAT"));
    reg->open();
    QVERIFY(reg->locate(QStringLiteral("NMR"), nmr));
    QString seen;
    when<TA10ADV62A_doc>([&](TA10ADV62A_doc *w) {
        DataSet *l = A10ADV62_dm->qA10ADV62A_DOC;
        QVERIFY(l->locate(QStringLiteral("INS"), ins));
        // Борисова's record lies in the second quarter, so in the list of the third she is present
        // with no record of her own.
        QCOMPARE(l->value("KSV").toInt(), 0);
        w->g->selectRow(l->recNo());
        // Creating a record asks for the category before the card opens.
        when<TV_KAT_fm>([](TV_KAT_fm *fm) {
            QVERIFY(fm->DataSet->locate(QStringLiteral("KAT"), QStringLiteral("НР")));
            fm->Choose();
        });
        when<TA10ADV62B_bk>([&](TA10ADV62B_bk *bk) {
            QStringList t;
            // Six fields joined by bars. The last two are the batch and the number, and since both
            // must be empty the text ends in "||"; a zero in either would show up between or after
            // the bars.
            for (QLineEdit *e : std::initializer_list<QLineEdit *>{bk->eNST, bk->eFM, bk->eIM, bk->eOT, bk->ePCH, bk->eNZL})
                t << e->text().trimmed();
            seen = t.join(QLatin1Char('|'));
            bk->aCancelExecute();
        });
        testkit::key(w->g, Qt::Key_Insert);
        w->close();
    });
    const auto w = TA10ADV62A_doc::CreateForPack(nullptr, QStringLiteral("2012"), QStringLiteral("07-09:2012"),
                                                 QStringLiteral("СЗВ-6-2"), QString());
    w->Prms->SetValue(QStringLiteral("NMR_"), nmr);
    w->Prms->SetValue(QStringLiteral("NMP_"), Q3_2012);
    w->exec();
    QCOMPARE(seen, QStringLiteral("112-233-449 99|Борисова|Анна|Юрьевна||"));
}

void TestPersonified::formingRefusesAFreeTextAddressOnlyWhereLaidOut_data()
{
    QTest::addColumn<int>("nmp");
    QTest::addColumn<bool>("refused");
    // The same record in two periods: the pack of 2012 lays the address out in parts, the pack of
    // 2013 does not carry it.
    QTest::newRow("SZV-6-2 pack, 2012") << Q3_2012 << true;
    QTest::newRow("SZV-6-4 pack, 2013") << 13303 << false;
}

// An ADV-6-2 record carrying the employee's «Факт.проживание» kept as free text:
// forming through the report window refuses it where the pack lays the address out,
// saying what the text is and where it is mended, and forms the SZV-6-4 pack, which
// carries no address.
void TestPersonified::formingRefusesAFreeTextAddressOnlyWhereLaidOut()
{
    QFETCH(int, nmp);
    QFETCH(bool, refused);
    const QString text = QStringLiteral("125009, г. Москва, ул. Тверская, д. 1, кв. 3");
    const int ins = employee(QStringLiteral("Адресов"), QDate(1970, 1, 1));
    // The employee card and the record hold the same text, so the address itself raises no
    // comparison question. The one question left is about the insurer's details.
    db().execute(QStringLiteral("update PASPO set ADR_F = :A where INS = :I"), {{"A", text}, {"I", ins}});
    const qint64 nmr = registerRow(QStringLiteral("adv-6-2"), nmp, QString(), 0, 0);
    db().execute(QStringLiteral("insert into A10ADV62 (NMR, LIC, ORG, INN, KPP, RPFR) values "
                                "(:N, 'ul', 'ООО', '7700000009', '770001001', '087-105-000001')"),
                 {{"N", nmr}});
    db().execute(QStringLiteral("insert into A10ADV62A (NMA, NMR, NMP) values (gen_id(NMR_ID, 1), :N, :P)"),
                 {{"N", nmr}, {"P", nmp}});
    db().execute(QStringLiteral("insert into A10ADV62B (NMB, NMR, NMP, INS, KAT, DGV, SVE, ADV, ADR) "
                                "values (gen_id(NMR_ID, 1), :N, :P, :I, 'НР', 't', '3', 'a', :A)"),
                 {{"N", nmr}, {"P", nmp}, {"I", ins}, {"A", text}});
    DataSet *reg = AVERTAN_dm->qAVERTAN;
    reg->close();
    reg->setParam(QStringLiteral("IND_"), QStringLiteral("DAT"));
    reg->open();
    QVERIFY(reg->locate(QStringLiteral("NMR"), nmr));
    Tzr_dlgAnswers answers;
    answers.Push(Tzr_dlg::mrNo);   // the insurer's copies as the report has them
    bool formed = false;
    TA10ADV62A_fm fm;
    fm.Prms->SetValue(QStringLiteral("NMR_"), nmr);
    when<TA10ADV62A_fm>([&](TA10ADV62A_fm *w) {
        when<TAVERTAN_pch>([](TAVERTAN_pch *d) {
            d->ePCH->setText(QStringLiteral("10011"));
            d->aSave->trigger();
        });
        w->FormBatches();
        formed = w->Formed;
        w->close();
    });
    fm.exec();
    // All third texts are gathered, because the refusal follows the comparison question and its
    // place in the list is not what matters here.
    QStringList said;
    for (const Tzr_dlgSeen &s : answers.Seen)
        said << s.Text3;
    QVERIFY2(formed == !refused, qPrintable(said.join(QLatin1Char('\n'))));
    // The number in the text follows from the 10011 given above: the inventory takes it, and the
    // report's only batch is 10012.
    const QString words = QStringLiteral("Адресов Иван Петрович (пачка 10012): адрес записан текстом, не по частям "
                                         "карточки адреса (исправьте: закройте окно отчета, затем Справочники → "
                                         "Работники, поле «Факт.проживание», затем сформируйте отчет заново)");
    QCOMPARE(said.join(QLatin1Char('\n')).contains(words), refused);
}

// Every kind of report the module window opens numbers its packs from the first number
// asked: from 99999, a report of two packs (ADV-6-2: its inventory and one batch) would
// number one 100000. "Сформировать" in the report window says why it stops and forms
// nothing.
void TestPersonified::formingStopsAtTheLastPack_data()
{
    // Each row carries a function and not a key, because init empties the register after the data
    // function has run. The report is built only when the test calls it.
    QTest::addColumn<std::function<qint64()>>("report");
    QTest::addColumn<QString>("copies");   // what the kind copies from the cards
    QTest::newRow("adv-6-2") << std::function<qint64()>([] {
        return reportOfTwoPeriods(QStringLiteral("Антонов"), QStringLiteral("Борисова"));
    }) << QStringLiteral("АДВ-6-2");
    QTest::newRow("szv-6-3") << std::function<qint64()>([] {
        const qint64 nmr = registerRow(QStringLiteral("szv-6-3"), H1_2010, QString(), 0, 0);
        db().execute(QStringLiteral("insert into A11SZV63 (NMR, LIC, ORG, INN, KPP, RPFR) values (:N, 'ul', 'ООО', "
                                    "'7701234564', '770101001', '087-105-012345')"), {{"N", nmr}});
        // An initial and a corrective record, each of an employee of its own, so that the report
        // needs two packs and the second would pass 99999.
        for (const char *sve : {"3", "2"})
            db().execute(QStringLiteral("insert into A11SZV63A (NMA, NMR, INS, KAT, DGV, SVE, V01, S01) values "
                                        "(gen_id(NMR_ID, 1), :N, :I, 'НР', 't', :S, 10, 10)"),
                         {{"N", nmr}, {"I", employee(QStringLiteral("Шестов"), QDate(1970, 1, 1))}, {"S", sve}});
        return nmr;
    }) << QStringLiteral("СЗВ-6-3");
    QTest::newRow("szv-k") << std::function<qint64()>([] {
        const qint64 nmr = registerRow(QStringLiteral("szv-k"), QVariant(), QString(), 0, 0, QStringLiteral("2015"));
        db().execute(QStringLiteral("insert into A02SZVK (NMR, LIC, ORG, INN, KPP, RPFR) "
                                    "select first 1 :N, LIC, 'ООО', INN, KPP, RPFR from S_OFF"), {{"N", nmr}});
        for (const char *sve : {"1", "2"}) {
            const int ins = employee(QStringLiteral("Карпов"), QDate(1950, 1, 1));
            // The person's details are copied from the employee book by the query itself, so
            // record and card agree from the start.
            db().execute(QStringLiteral("insert into A02SZVKA (NMA, NMR, INS, SVE, NST, FM, IM, OT, DR) select "
                                        "gen_id(NMR_ID, 1), :N, INS, :S, NST, FM, IM, OT, DR from PASPO where INS = :I"),
                         {{"N", nmr}, {"S", sve}, {"I", ins}});
        }
        return nmr;
    }) << QStringLiteral("СЗВ-К");
}

void TestPersonified::formingStopsAtTheLastPack()
{
    QFETCH(std::function<qint64()>, report);
    QFETCH(QString, copies);
    const qint64 nmr = report();
    // The cards as the report copied them: nothing to ask before the pack number.
    const QVariantMap card = copiescheck::cardsAsCopied(testkit::declaration(copies), nmr);
    const auto restore = qScopeGuard([&] { copiescheck::restore(card); });
    // One text for all three kinds: the pack tables of each are added up, and the two to which the
    // report does not belong contribute 0. RDB$DATABASE is used for its single row, to carry the
    // sum.
    const auto state = [nmr] {
        return QStringLiteral("STS=%1 PCH1=%2 PCH2=%3 packs=%4")
            .arg(db().selectValue(QStringLiteral("select STS from AVERTAN where NMR = :N"), {{"N", nmr}}).toString())
            .arg(count(QStringLiteral("select PCH1 from AVERTAN where NMR = :N"), {{"N", nmr}}))
            .arg(count(QStringLiteral("select PCH2 from AVERTAN where NMR = :N"), {{"N", nmr}}))
            .arg(count(QStringLiteral("select (select count(*) from A10ADV62D where NMR = :N) + (select count(*) "
                                      "from A11SZV63B where NMR = :N) + (select count(*) from A02SZVKD where NMR = :N) "
                                      "from RDB$DATABASE"), {{"N", nmr}}));
    };
    TAVERTAN_mf mf;
    mf.OpenRegister();
    QVERIFY(mf.Register()->locate(QStringLiteral("NMR"), nmr));
    Tzr_dlgAnswers answers;
    // Looks for the command by its caption, so one step serves the report windows of all three
    // kinds without naming their types.
    const auto formCommand = [](QWidget *w) {
        for (QAction *a : w->findChildren<QAction *>())
            if (a->text() == QStringLiteral("Сформировать"))
                return a;
        return static_cast<QAction *>(nullptr);
    };
    testkit::whenModal([formCommand](QWidget *w) { return formCommand(w) != nullptr; }, [&](QWidget *w) {
        when<TAVERTAN_pch>([](TAVERTAN_pch *d) {
            d->ePCH->setText(QStringLiteral("99999"));
            d->aSave->trigger();
        });
        formCommand(w)->trigger();
        // On a formed report the command reads "Расформировать", so finding it under its old
        // caption shows that the window also regards the report as unformed.
        QCOMPARE(formCommand(w)->text(), QStringLiteral("Сформировать"));
        w->close();
    });
    mf.aEntExecute();
    QCOMPARE(answers.Seen.size(), 1);
    QCOMPARE(answers.Seen.first().Text2, QStringLiteral("Отчет не сформирован\nНомер пачки больше 99999"));
    QCOMPARE(state(), QStringLiteral("STS= PCH1=0 PCH2=0 packs=0"));
}

// Forming through the report window: the batches follow the inventory's number;
// a failure inside the forming procedure leaves no batch and the report unformed
// (and says so, with the reason a pack number out of range gives); unforming answered "Да" undoes it, an accepted report refuses.
void TestPersonified::formingThroughWindow()
{
    const qint64 nmr = reportOfTwoPeriods(QStringLiteral("Антонов"), QStringLiteral("Борисова"));
    const QVariantMap card = copiescheck::cardsAsCopied(testkit::declaration(QStringLiteral("АДВ-6-2")), nmr);
    const auto restore = qScopeGuard([&] { copiescheck::restore(card); });
    DataSet *reg = AVERTAN_dm->qAVERTAN;
    reg->close();
    reg->setParam(QStringLiteral("IND_"), QStringLiteral("DAT"));
    reg->open();
    QVERIFY(reg->locate(QStringLiteral("NMR"), nmr));
    // Status, both numbers and the count of batches in one text. The first figure is 1 for a
    // formed report, so an untouched one reads "0 0-0 batches 0".
    const auto state = [nmr] {
        return QStringLiteral("%1 %2-%3 batches %4")
            .arg(count(QStringLiteral("select count(*) from AVERTAN where NMR = :N and STS = '*'"), {{"N", nmr}}))
            .arg(count(QStringLiteral("select PCH1 from AVERTAN where NMR = :N"), {{"N", nmr}}))
            .arg(count(QStringLiteral("select PCH2 from AVERTAN where NMR = :N"), {{"N", nmr}}))
            .arg(count(QStringLiteral("select count(*) from A10ADV62D where NMR = :N"), {{"N", nmr}}));
    };
    const auto firstNumber = [](int pch1) {
        when<TAVERTAN_pch>([pch1](TAVERTAN_pch *d) {
            d->ePCH->setText(QString::number(pch1));
            d->aSave->trigger();
        });
    };
    TA10ADV62A_fm fm;
    fm.Prms->SetValue(QStringLiteral("NMR_"), nmr);
    when<TA10ADV62A_fm>([&](TA10ADV62A_fm *w) {
        firstNumber(10011);
        w->FormBatches();
        // The inventory takes 10011, the initial and the corrective batch take 10012 and 10013.
        // Only two batch rows are stored, since the inventory is not among them.
        QCOMPARE(state(), QStringLiteral("1 10011-10013 batches 2"));
        QVERIFY(w->Formed);
        QCOMPARE(w->miForm->text(), QStringLiteral("Расформировать"));
        QVERIFY(w->windowTitle().contains(QStringLiteral("10011")));

        {
            // Each block has answers of its own, so Seen starts empty and its size counts only
            // what that one command said.
            Tzr_dlgAnswers answers;
            answers.Push(Tzr_dlg::mrYes);
            w->FormBatches();
            QCOMPARE(answers.Seen.first().Text2, QStringLiteral("Расформировать отчет"));
        }
        QCOMPARE(state(), QStringLiteral("0 0-0 batches 0"));
        QVERIFY(!w->Formed);

        // Fails on the second batch, 10013, when 10012 has already been inserted. The state
        // afterwards must be free of both, which shows that forming is undone as a whole.
        db().executeScript(QStringLiteral("SET TERM ^ ;\ncreate trigger T_FAIL for A10ADV62D before insert as begin "
                                          "if (new.PCH = 10013) then exception E_A10ADV62D_PCH; end^\nSET TERM ; ^\n"));
        {
            Tzr_dlgAnswers answers;
            firstNumber(10011);
            w->FormBatches();
            QVERIFY(!answers.Seen.isEmpty());
        }
        // Removed before the last part of the test, which forms with the same numbers and would
        // hit it again.
        db().executeScript(QStringLiteral("DROP TRIGGER T_FAIL;"));
        QCOMPARE(state(), QStringLiteral("0 0-0 batches 0"));
        QVERIFY(!w->Formed);
        QCOMPARE(w->miForm->text(), QStringLiteral("Сформировать"));

        // Packs beyond 99999: nothing is formed, and the user reads why.
        {
            Tzr_dlgAnswers answers;
            firstNumber(99999);
            w->FormBatches();
            QCOMPARE(answers.Seen.size(), 1);
            QCOMPARE(answers.Seen.first().Text2, QStringLiteral("Отчет не сформирован\nНомер пачки больше 99999"));
        }
        QCOMPARE(state(), QStringLiteral("0 0-0 batches 0"));

        // What the files would refuse, in the writer's words: nothing formed.
        db().execute(QStringLiteral("update A10ADV62 set RPFR = '087-105-01' where NMR = :N"), {{"N", nmr}});
        {
            // A copy of the organisation card's number: the card's sound value is offered
            // first, declined here, and the refusal says the report keeps its copy.
            Tzr_dlgAnswers answers;
            answers.Push(Tzr_dlg::mrNo);
            w->FormBatches();
            QCOMPARE(answers.Seen.size(), 2);
            QCOMPARE(answers.Seen.last().Text1, QStringLiteral("Отчет не сформирован: данные не пройдут проверку ПФР"));
            QVERIFY2(answers.Seen.last().Text3.startsWith(
                         QStringLiteral("Регистрационный номер в ПФР \"087-105-01\" неверен (нужно 999-999-999999)")),
                     qPrintable(answers.Seen.last().Text3));
            QVERIFY2(answers.Seen.last().Text3.contains(requisites::KeptCopyWords()),
                     qPrintable(answers.Seen.last().Text3));
        }
        QCOMPARE(state(), QStringLiteral("0 0-0 batches 0"));
        QVERIFY(!w->Formed);
        // Puts back the value that the levelled card also has, so that the next forming neither
        // asks nor refuses.
        db().execute(QStringLiteral("update A10ADV62 set RPFR = '087-105-000001' where NMR = :N"), {{"N", nmr}});

        firstNumber(10011);
        w->FormBatches();
        QCOMPARE(state(), QStringLiteral("1 10011-10013 batches 2"));
        db().execute(QStringLiteral("update AVERTAN set STR = '*' where NMR = :N"), {{"N", nmr}});
        // The window learns of the acceptance from the register, so the row changed by SQL is read
        // again first.
        reg->refresh();
        {
            Tzr_dlgAnswers answers;
            // An accepted report is refused outright with one message and no question, although
            // unforming was allowed above.
            w->FormBatches();
            QCOMPARE(answers.Seen.size(), 1);
            QCOMPARE(answers.Seen.first().Text3, QStringLiteral("Принято в ПФР"));
        }
        QCOMPARE(state(), QStringLiteral("1 10011-10013 batches 2"));
        w->close();
    });
    fm.exec();
}

// Statement dates of a period and the statement kinds.
void TestPersonified::statementDates_data()
{
    QTest::addColumn<QString>("god");
    QTest::addColumn<QString>("ms1");
    QTest::addColumn<QString>("dates");
    // The three dates are the first day, the last day and the day after it. The same start of a
    // period covers six months in 2010 and three later on. The row for the end of 2013 checks that
    // the third date moves into the next year.
    QTest::newRow("first half of 2010") << "2010" << "01" << "01.01.2010 30.06.2010 01.07.2010";
    QTest::newRow("third quarter 2012") << "2012" << "07" << "01.07.2012 30.09.2012 01.10.2012";
    QTest::newRow("fourth quarter 2013") << "2013" << "10" << "01.10.2013 31.12.2013 01.01.2014";
}

void TestPersonified::statementDates()
{
    QFETCH(QString, god);
    QFETCH(QString, ms1);
    QFETCH(QString, dates);
    const TA10ADV62_pp::Dates d = TA10ADV62_pp::StatementDates(ms1, god);
    QCOMPARE(QStringList({d.dt1.toString("dd.MM.yyyy"), d.dt2.toString("dd.MM.yyyy"), d.dt3.toString("dd.MM.yyyy")})
                 .join(' '),
             dates);
    // The letter selects reported or final and the template decides the grammatical form:
    // "отчетная" for one, "итоговые" for another. An unknown letter gives an empty text.
    QCOMPARE(TA10ADV62_pp::StatementKind("p_a10adv62u", "o"), QStringLiteral("отчетная"));
    QCOMPARE(TA10ADV62_pp::StatementKind("p_a10adv62b", "i"), QStringLiteral("итоговые"));
    QCOMPARE(TA10ADV62_pp::StatementKind("p_a10adv62v", "p"), QString());
    // The inventory has its own template for each of these years.
    QCOMPARE(TA10ADV62_pp::InventoryTemplate("2011"), QStringLiteral("p_a10adv62"));
    QCOMPARE(TA10ADV62_pp::InventoryTemplate("2012"), QStringLiteral("p_a12adv62"));
    QCOMPARE(TA10ADV62_pp::InventoryTemplate("2013"), QStringLiteral("p_a13adv62"));
}

// Every template of the family prepared headless over a formed report: no error,
// at least one page; the variables the preparation sets are typed values.
void TestPersonified::templatesPrepare_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("variables");
    // The text lists the variables that must be set, in sorted order. One that is not set does not
    // appear, which is how P_SZV64 is expected for the 2013 inventory only.
    QTest::newRow("inventory 2011") << "p_a10adv62" << "P_SZV61=0 P_SZV62=2";
    QTest::newRow("inventory 2012") << "p_a12adv62" << "P_SZV61=0 P_SZV62=2";
    QTest::newRow("inventory 2013") << "p_a13adv62" << "P_SZV61=0 P_SZV62=2 P_SZV64=0";
    QTest::newRow("statement of the period") << "p_a10adv62u" << "DT1_=2012-07-01 DT2_=2012-09-30 DT3_=2012-10-01 VED_=отчетная";
    QTest::newRow("statement of a month") << "p_a10adv62v" << "DT1_=2012-07-01 DT2_=2012-09-30 DT3_=2012-10-01 VED_=итоговая";
    QTest::newRow("account") << "p_a10adv62b" << "VED_=отчетные";
    // The journal's print sets none of the variables looked at, so the expected text is empty.
    QTest::newRow("journal") << "p_a10adv62r" << "";
}

void TestPersonified::templatesPrepare()
{
    QFETCH(QString, name);
    QFETCH(QString, variables);
    testkit::installTemplate(name);

    const int a = employee(QStringLiteral("Шаблонов"), QDate(1970, 1, 1));
    const qint64 nmr = registerRow(QStringLiteral("adv-6-2"), Q3_2012, QString(), 0, 0);
    db().execute(QStringLiteral("insert into A10ADV62 (NMR, ORG) values (:N, 'ООО Проба')"), {{"N", nmr}});
    db().execute(QStringLiteral("insert into A10ADV62A (NMA, NMR, NMP) values (gen_id(NMR_ID, 1), :N, :P)"),
                 {{"N", nmr}, {"P", Q3_2012}});
    // Two records of one employee in one period, differing in kind and category. They fall into
    // two packs, which is the P_SZV62=2 expected of the inventories.
    for (const char *sve : {"3", "2"})
        db().execute(QStringLiteral("insert into A10ADV62B (NMB, NMR, NMP, INS, KAT, DGV, SVE, STN) "
                                    "values (gen_id(NMR_ID, 1), :N, :P, :I, :K, 't', :S, 100)"),
                     {{"N", nmr}, {"P", Q3_2012}, {"I", a}, {"K", QString::fromLatin1(sve) == "3" ? "НР" : "ВЖНР"},
                      {"S", QString::fromLatin1(sve)}});
    // Formed by direct call, without the window and its comparison with the cards: the report here
    // has only a name among its insurer's details.
    adv62::FormReport(db(), nmr, 10100);
    DataSet *reg = AVERTAN_dm->qAVERTAN;
    reg->close();
    reg->setParam(QStringLiteral("IND_"), QStringLiteral("DAT"));
    reg->open();
    QVERIFY(reg->locate(QStringLiteral("NMR"), nmr));
    TA10ADV62_dm *dm = A10ADV62_dm;
    dm->qA10ADV62->close();
    dm->qA10ADV62->setParam(QStringLiteral("NMR_"), nmr);
    dm->qA10ADV62->open();
    dm->qA10ADV62A->close();
    dm->qA10ADV62A->setParam(QStringLiteral("NMR_"), nmr);
    dm->qA10ADV62A->open();
    // Reopens a print query for this report. The close comes first so that the new parameters take
    // effect and no rows of an earlier data row remain.
    const auto open = [nmr](DataSet *ds, const QVariantMap &params) {
        ds->close();
        ds->setParam(QStringLiteral("NMR_"), nmr);
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            ds->setParam(it.key(), it.value());
        ds->open();
    };
    // All print queries are opened for each template, although each uses only some of them, so one
    // preparation serves every data row.
    for (DataSet *ds : {dm->qP_A10ADV62_1, dm->qP_A10ADV62_2, dm->qP_A10SZV62, dm->qP_A10SZV61, dm->qP_A13SZV64})
        open(ds, {});
    // The letter in PFR_ selects reported ("o") or final ("i") figures, and the VED_ text expected
    // by the data row follows from it.
    open(dm->qP_A10ADV62U, {{"NMP_", Q3_2012}, {"PFR_", "o"}});
    open(dm->qP_A10ADV62U_KAT, {{"NMP_", Q3_2012}, {"PFR_", "o"}});
    open(dm->qP_A10ADV62V, {{"NMP_", Q3_2012}, {"MES_", "1"}, {"PFR_", "i"}});
    open(dm->qP_A10ADV62V_KAT, {{"NMP_", Q3_2012}, {"MES_", "1"}, {"PFR_", "i"}});
    open(dm->qP_A10ADV62B, {{"INS_", a}, {"NMP_", QVariant()}, {"PFR_", "o"}});

    std::unique_ptr<Tzr_pp> pp(name == QLatin1String("p_a10adv62r")
                                   ? static_cast<Tzr_pp *>(TAPU_RESTR_pp::CreateForJournal(nullptr, nmr, "-1"))
                                   : new TA10ADV62_pp);
    pp->ReportName = name;
    // With the preview off, FormShow prepares the pages and returns, so no window has to be closed
    // by a step.
    pp->ShowPreview = false;
    pp->FormShow();
    QVERIFY2(pp->frxReport.errors().isEmpty(), qPrintable(pp->frxReport.errors().join('\n')));
    QVERIFY(pp->PageCount() >= 1);
    if (name == QLatin1String("p_a10adv62u")) {
        // Each row closes with its opening debt plus accrued less paid, to the kopeck.
        QStringList texts;
        for (const report::PageItem &it : pp->frxReport.pages().first().items)
            texts << it.text;
        const QString page = texts.join(QLatin1Char('|'));
        DataSet *u = dm->qP_A10ADV62U;
        QVERIFY(u->recordCount() >= 1);
        for (u->first(); !u->eof(); u->next()) {
            // The sums are exact decimals, so opening plus accrued less paid can be compared as
            // text: with only STN = 100 the closing debt is "100,00".
            const auto money = [u](const char *f) { return u->fieldByName(QLatin1String(f))->asDecimal(); };
            const QString close = ((money("STS") + money("STN")) - money("STU")).toString(2, QLatin1Char(','));
            const QString closeNk = ((money("NKS") + money("NKN")) - money("NKU")).toString(2, QLatin1Char(','));
            QStringList cells;
            for (const char *f : {"STS", "STN", "STU", "NKS", "NKN", "NKU"})
                cells << money(f).toString(2, QLatin1Char(','));
            // The row is looked for as eight neighbouring cells between bars. The bars at both
            // ends keep "100,00" from being found inside a longer figure such as "1100,00".
            const QString row = QLatin1Char('|') + (cells << close << closeNk).join(QLatin1Char('|')) + QLatin1Char('|');
            QVERIFY2(page.contains(row), qPrintable(row + " in " + page));
        }
        QVERIFY(page.contains(QStringLiteral("|100,00|")));
    }
    QStringList got;
    for (const QString &n : {"DT1_", "DT2_", "DT3_", "VED_", "P_SZV61", "P_SZV62", "P_SZV64"}) {
        const report::Variables::Entry *e = pp->Variables->find(n);
        if (!e)
            continue;
        // A value stored as an expression could be printed alike but would be evaluated by the
        // template, so both the form and the type of each variable are checked.
        QVERIFY2(!e->isExpression, qPrintable(n));
        const report::Value &v = e->value;
        QVERIFY2(v.kind == (n.startsWith("P_SZV") ? report::Value::Num
                            : n.startsWith("DT")  ? report::Value::Date
                                                  : report::Value::Text),
                 qPrintable(n));
        got << n + QLatin1Char('=') + (v.kind == report::Value::Date ? v.date.toString(Qt::ISODate) : v.toDisplay());
    }
    // Sorted because the variables are collected in the order of the list above, while the
    // expected text is written in alphabetical order.
    got.sort();
    QCOMPARE(got.join(' '), variables);
    adv62::UnformReport(db(), nmr);
}

// The journal's print without its template says so instead of an empty preview.
void TestPersonified::journalTemplateMissingSaysSo()
{
    // An earlier test may have installed the template, so it is removed here to be certain that
    // the print does not find it.
    QFile::remove(Tzr_pp::TemplatePath(QStringLiteral("p_a10adv62r")));
    std::unique_ptr<TAPU_RESTR_pp> pp(TAPU_RESTR_pp::CreateForJournal(nullptr, 0, "-1"));
    pp->ShowPreview = false;
    Tzr_dlgAnswers answers;
    pp->FormShow();
    QCOMPARE(answers.Seen.size(), 1);
    QCOMPARE(answers.Seen.first().Text2, QStringLiteral("Файл отчета не найден."));
}

// The export dialog of a formed report: every file into the folder, or, when the
// Fund's schemas would refuse the data, the reasons and no file at all.
void TestPersonified::exportThroughDialog_data()
{
    QTest::addColumn<QString>("nst");
    QTest::addColumn<QString>("text2");
    QTest::addColumn<QString>("text3");
    QTest::addColumn<int>("files");
    // Two files are the inventory and its single pack. In the refused row the same SNILS is
    // written as bare digits, and the message names the employee and the pack 10201, the one after
    // the inventory's 10200.
    QTest::newRow("written") << "112-233-445 95" << "Файлы созданы" << "" << 2;
    QTest::newRow("refused") << "11223344595" << "= Запрет =" << "Экспортов Иван Петрович (пачка 10201): СНИЛС \"11223344595\"" << 0;
}

void TestPersonified::exportThroughDialog()
{
    QFETCH(QString, nst);
    QFETCH(QString, text2);
    QFETCH(QString, text3);
    QFETCH(int, files);
    const int a = employee(QStringLiteral("Экспортов"), QDate(1970, 1, 1));
    db().execute(QStringLiteral("update PASPO set NST = :S where INS = :I"), {{"S", nst}, {"I", a}});
    const qint64 nmr = registerRow(QStringLiteral("adv-6-2"), Q3_2012, QString(), 0, 0);
    db().execute(QStringLiteral("insert into A10ADV62 (NMR, ORG, INN, KPP, RPFR) values (:N, 'ООО Проба', "
                                "'7701234564', '770101001', '087-105-012345')"), {{"N", nmr}});
    db().execute(QStringLiteral("insert into A10ADV62A (NMA, NMR, NMP) values (gen_id(NMR_ID, 1), :N, :P)"),
                 {{"N", nmr}, {"P", Q3_2012}});
    db().execute(QStringLiteral("insert into A10ADV62B (NMB, NMR, NMP, INS, KAT, DGV, SVE, STN) "
                                "values (gen_id(NMR_ID, 1), :N, :P, :I, 'НР', 't', '3', 100)"),
                 {{"N", nmr}, {"P", Q3_2012}, {"I", a}});
    // Formed directly, because forming through the report window would itself refuse a malformed
    // SNILS and the export would never be reached.
    adv62::FormReport(db(), nmr, 10200);
    DataSet *reg = AVERTAN_dm->qAVERTAN;
    reg->close();
    reg->setParam(QStringLiteral("IND_"), QStringLiteral("DAT"));
    reg->open();
    QVERIFY(reg->locate(QStringLiteral("NMR"), nmr));
    A10ADV62_dm->qA10ADV62->close();
    A10ADV62_dm->qA10ADV62->setParam(QStringLiteral("NMR_"), nmr);
    A10ADV62_dm->qA10ADV62->open();
    // The data tag is part of the folder's name and the folder is emptied first, so the count of
    // files below is this export's alone.
    const QString folder = testkit::tempDir() + QStringLiteral("/e-otch-adv62-") + QTest::currentDataTag();
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    Tzr_dlgAnswers answers;
    when<TA10ADV62_exp>([&](TA10ADV62_exp *exp) {
        // The name is built from the report's year, the insurer's registration number and the
        // number of the inventory.
        QCOMPARE(exp->FileName, QStringLiteral("PFR-700-Y-2012-ORG-087-105-012345-DCK-10200-DPT-000000-DCK-00000"));
        exp->eEOtchDir->setText(folder);
        exp->aSave->trigger();
        // After a successful export the dialog has closed itself. After a refusal it stays open
        // and has to be cancelled, or ShowBook would not return.
        if (exp->isVisible())
            exp->aCancel->trigger();
    });
    TA10ADV62_exp *exp = nullptr;
    ShowBook(exp, 0, nullptr, nullptr);
    QVERIFY(!answers.Seen.isEmpty());
    QCOMPARE(answers.Seen.last().Text2, text2);
    if (!text3.isEmpty())
        QVERIFY2(answers.Seen.last().Text3.contains(text3), qPrintable(answers.Seen.last().Text3));
    QCOMPARE(QDir(folder).entryList(QDir::Files).size(), files);
    A10ADV62_dm->qA10ADV62->close();
    adv62::UnformReport(db(), nmr);
}

// The journal window: Tab toggles and stores a row's mark, "Установить [все]"
// marks the rows of the period shown (one transaction); the batch list of a
// section 6 period opens the registered person list with the batch's keys.
void TestPersonified::journalAndBatchListWindows()
{
    const qint64 nmr = reportOfTwoPeriods(QStringLiteral("Журналов"), QStringLiteral("Журналова"));
    // Adds up the stored marks of the report. A journal without stored rows would give a null sum,
    // which coalesce turns into 0.
    const auto marks = [nmr] {
        return count(QStringLiteral("select coalesce(sum(STS), 0) from AVERTAN_RESTR where NMR = :N"), {{"N", nmr}});
    };
    A10ADV62_dm->qA10ADV62A->close();
    A10ADV62_dm->qA10ADV62A->setParam(QStringLiteral("NMR_"), nmr);
    A10ADV62_dm->qA10ADV62A->open();
    when<TAPU_RESTR_fm>([&](TAPU_RESTR_fm *w) {
        QCOMPARE(AVERTAN_dm->qAVERTAN_RESTR->recordCount(), 2);
        // The journal is opened with the third quarter as its period and still starts unfiltered
        // with both records. The filter appears only after ShowPeriod.
        QVERIFY(w->lFilter->text().isEmpty());
        w->aStsExecute();
        QCOMPARE(marks(), 1);
        w->aStsExecute();
        QCOMPARE(marks(), 0);
        w->ShowPeriod(Q3_2012);
        QCOMPARE(AVERTAN_dm->qAVERTAN_RESTR->recordCount(), 1);
        QCOMPARE(w->lFilter->text(), QStringLiteral("[ 07-09:2012 ]"));
        // A record without periods of work is an SZV-6-2 one, and the journal says so.
        QCOMPARE(AVERTAN_dm->qAVERTAN_RESTR->value(QStringLiteral("FRM_G")).toString(), QStringLiteral(" СЗВ-6-2"));
        // Shift+Tab drops "Метки" down, as its key hint says; the mark column is as
        // wide as its box, leaving "ФИО" its room.
        QCOMPARE(w->aMet->shortcut().toString(), QStringLiteral("Shift+Tab"));
        QString dropped;
        // Queued before the key is pressed: the key call may not return while the menu is open,
        // and the timer can read and close it from within.
        QTimer::singleShot(0, w, [&dropped] {
            if (auto *m = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
                dropped = m->actions().value(0)->text();
                m->close();
            }
        });
        w->g->setFocus();
        testkit::key(w->g, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(dropped, QStringLiteral("Установить [все]"));
        QCOMPARE(w->g->columnWidth(0), 16);
        {
            Tzr_dlgAnswers answers;
            answers.Push(Tzr_dlg::mrYes);
            // The filter for the third quarter is still on, so only one of the two rows is shown
            // and the sum of marks becomes 1, not 2.
            w->SetAllMarks();
            QCOMPARE(answers.Seen.first().Text2, QStringLiteral("Установить метки [все]"));
        }
        QCOMPARE(marks(), 1);
        w->close();
    });
    OpenJournal(nullptr, nmr, Q3_2012);
    A10ADV62_dm->qA10ADV62A->close();

    // A section 6 batch (period from 2014).
    const qint64 nmd = db().nextId();
    db().execute(QStringLiteral("insert into A10ADV62D (NMD, NMR, NMP, PCH, FRM) values (:D, :N, 14301, 10300, 'rsv-1-6')"),
                 {{"D", nmd}, {"N", nmr}});
    Section6Pack opened;
    // Replaces the person list by a recorder, so that "Выбрать" in the batch list only hands over
    // its keys. It refers to a local and is therefore taken out again below.
    SetSection6PackOpener([&](QWidget *, const Section6Pack &p) { opened = p; });
    when<TA10ADV62D_fm>([&](TA10ADV62D_fm *w) {
        QVERIFY(A10ADV62_dm->qA10ADV62D->locate(QStringLiteral("NMD"), nmd));
        w->aEntExecute();
        w->close();
    });
    {
        TA10ADV62D_fm list;
        list.Prms->SetValue(QStringLiteral("NMR_"), nmr);
        list.exec();
    }
    SetSection6PackOpener({});
    QCOMPARE(opened.nmd.toLongLong(), nmd);
    QCOMPARE(opened.nmp.toInt(), 14301);
    QCOMPARE(opened.packText.toString(), QStringLiteral("10300"));
}

// The journal, the records behind a row (Enter) and the period choice (Alt+P), each
// opened by its key: the tool buttons, the grid's pop-up menu and the key hints; while
// a window opened from the journal is shown, every button of the journal is off with
// its action ("Метки" and "Печать" among them).
void TestPersonified::journalWindowsCommands_data()
{
    // The key is stored together with its modifiers in one number. Zero stands for no key: the
    // journal itself is then the window checked.
    QTest::addColumn<int>("key");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<QStringList>("menu");
    QTest::addColumn<QStringList>("hints");
    QTest::addColumn<QStringList>("journalButtons");
    const QStringList journalOn{"tbMet Метки", "tbPer Период", "tbPrn Печать"};
    const QStringList journalOff{"tbMet Метки (off)", "tbPer Период (off)", "tbPrn Печать (off)"};
    QTest::newRow("journal") << 0 << journalOn << QStringList{"Выбрать", "Метка", "Метки", "Период", "Печать"}
                             << QStringList{"  Ent", "  Tab-метка", "  Shift+Tab-метки", "  ~p-период", "  ^p-печать"}
                             << journalOn;
    // The records window has its print button off from the start, and while it is open all the
    // journal's buttons are off too.
    QTest::newRow("records of a row")
        << int(Qt::Key_Return) << QStringList{"tbPrn Печать (off)", "tbLeft Сдвиг влево", "tbRigh Сдвиг вправо"}
        << QStringList{"Печать", "Сдвиг влево", "Сдвиг вправо"} << QStringList{"  ^", "p  "} << journalOff;
    QTest::newRow("period choice") << (Qt::ALT | Qt::Key_P).toCombined() << QStringList{"tbSbr п:Сброс"}
                                   << QStringList{"Выбрать", "п:Сброс"} << QStringList{"  Ent", "   ~", "p-сброс"}
                                   << journalOff;
}

void TestPersonified::journalWindowsCommands()
{
    QFETCH(int, key);
    const qint64 nmr = journalReport();
    QWidget *journal = nullptr;
    // Checks the given window and, in the same moment, the buttons of the journal behind it.
    // `journal` is set by the journal's own step, which always runs before a second window can
    // open.
    const auto check = [&journal](QWidget *w) {
        QTEST(toolButtons(w), "buttons");
        QTEST(gridMenu(w), "menu");
        QTEST(keyHints(w), "hints");
        QTEST(toolButtons(journal), "journalButtons");
    };
    when<TAPU_RESTR_fm>([&](TAPU_RESTR_fm *w) {
        journal = w;
        if (key)
            testkit::key(w, key & ~Qt::KeyboardModifierMask, Qt::KeyboardModifiers(key & Qt::KeyboardModifierMask));
        else
            check(w);
        testkit::key(w, Qt::Key_Escape);
    });
    if (key == Qt::Key_Return)
        when<TAPU_RESTRA_fm>([&](TAPU_RESTRA_fm *w) {
            check(w);
            testkit::key(w, Qt::Key_Escape);
        });
    else if (key)
        when<TAPU_RESTR_per>([&](TAPU_RESTR_per *w) {
            check(w);
            testkit::key(w, Qt::Key_Escape);
        });
    OpenJournal(nullptr, nmr, Q3_2012);
    A10ADV62_dm->qA10ADV62A->close();
}

// The records behind a journal row: Right shows the next page of columns (the
// employee's name), Left the first again; Ctrl+P does nothing, "Печать" and its key
// hints stay off also after the journal's own commands switched actions on again.
void TestPersonified::recordsWindowPagesAndPrint()
{
    const qint64 nmr = journalReport();
    // The fields of the visible columns in their order, which is what a page of columns amounts
    // to.
    const auto shown = [](TAPU_RESTRA_fm *w) {
        QStringList fields;
        for (const DBGrid::Column &c : w->g->columns())
            if (c.visible)
                fields << c.field;
        return fields;
    };
    // All the checks stand in a step. The flag makes sure that the window really opened and the
    // step got as far as starting.
    bool seen = false;
    when<TAPU_RESTR_fm>([&](TAPU_RESTR_fm *w) {
        testkit::key(w, Qt::Key_Return);
        testkit::key(w, Qt::Key_Escape);
    });
    when<TAPU_RESTRA_fm>([&](TAPU_RESTRA_fm *w) {
        seen = true;
        QCOMPARE(shown(w), (QStringList{"PER_G", "FRM_G", "SVE_G", "KAT_G", "DGV_G"}));
        testkit::settle();
        QCOMPARE(w->g->horizontalScrollBar()->maximum(), 0);   // no column cut off
        testkit::key(w, Qt::Key_Right);
        QCOMPARE(shown(w), (QStringList{"PER_G", "FIO_G"}));
        testkit::key(w, Qt::Key_Right);   // the last page stays
        QCOMPARE(shown(w), (QStringList{"PER_G", "FIO_G"}));
        testkit::key(w, Qt::Key_Left);
        QCOMPARE(shown(w), (QStringList{"PER_G", "FRM_G", "SVE_G", "KAT_G", "DGV_G"}));

        auto *prn = w->findChild<QToolButton *>(QStringLiteral("tbPrn"));
        QVERIFY(prn);
        QVERIFY(prn->defaultAction());
        QCOMPARE(prn->defaultAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
        testkit::key(w, Qt::Key_P, Qt::ControlModifier);
        QVERIFY(!QApplication::activePopupWidget());
        QCOMPARE(QApplication::activeModalWidget(), w);
        auto *strip = w->findChild<QWidget *>(QStringLiteral("p2"));
        QVERIFY(strip);
        // Does what returning to the journal does, switching on all actions and the hint strip at
        // once. The print button, its action and each hint label must nevertheless stay off.
        EnableActions(w->actions(), strip);
        QVERIFY(!prn->isEnabled());
        QVERIFY(!prn->defaultAction()->isEnabled());
        for (QLabel *l : strip->findChildren<QLabel *>())
            QVERIFY2(!l->isEnabled(), qPrintable(l->text()));
        testkit::key(w, Qt::Key_Escape);
    });
    OpenJournal(nullptr, nmr, Q3_2012);
    A10ADV62_dm->qA10ADV62A->close();
    QVERIFY(seen);
}

// The period choice: Enter shows the chosen period, Esc keeps it, Alt+P ("п:Сброс")
// and its tool button show every period again with no filter.
void TestPersonified::periodChoiceReset()
{
    const qint64 nmr = journalReport();
    // Arms one use of the period choice. `act` is captured by value because the step runs only
    // when Alt+P opens the window.
    const auto choose = [](std::function<void(TAPU_RESTR_per *)> act) {
        when<TAPU_RESTR_per>([act](TAPU_RESTR_per *w) { act(w); });
    };
    QStringList filters;
    QList<int> rows;
    when<TAPU_RESTR_fm>([&](TAPU_RESTR_fm *w) {
        const auto seen = [&] {
            filters << w->lFilter->text();
            rows << AVERTAN_dm->qAVERTAN_RESTR->recordCount();
        };
        choose([](TAPU_RESTR_per *c) {
            QVERIFY(c->Periods->locate(QStringLiteral("NMP"), Q3_2012));
            testkit::key(c, Qt::Key_Return);
        });
        testkit::key(w, Qt::Key_P, Qt::AltModifier);
        seen();
        choose([](TAPU_RESTR_per *c) { testkit::key(c, Qt::Key_Escape); });
        testkit::key(w, Qt::Key_P, Qt::AltModifier);
        seen();
        choose([](TAPU_RESTR_per *c) { testkit::key(c, Qt::Key_P, Qt::AltModifier); });
        testkit::key(w, Qt::Key_P, Qt::AltModifier);
        seen();
        // The reset above has cleared the filter, so it is set again to give the tool button
        // something to clear.
        w->ShowPeriod(Q3_2012);
        choose([](TAPU_RESTR_per *c) {
            auto *sbr = c->findChild<QToolButton *>(QStringLiteral("tbSbr"));
            QVERIFY(sbr);
            sbr->click();
        });
        testkit::key(w, Qt::Key_P, Qt::AltModifier);
        seen();
        testkit::key(w, Qt::Key_Escape);
    });
    OpenJournal(nullptr, nmr, Q3_2012);
    A10ADV62_dm->qA10ADV62A->close();
    // One entry per visit: chosen by Enter, kept by Esc, cleared by Alt+P, cleared by the button.
    // The rows shown follow it, one under the filter and two without.
    QCOMPARE(filters, (QStringList{"[ 07-09:2012 ]", "[ 07-09:2012 ]", "", ""}));
    QCOMPARE(rows, (QList<int>{1, 1, 2, 2}));
}

// In the ADV-6-2 report window (its list of periods) the period card opened with
// Backspace ("Открыть"), "1 268 209 123,94" (at most 9999999,99) standing in its insurance part: no
// command of the card (keys, buttons, menus read from the card itself) runs past it,
// nothing is written, the figure stays with the keyboard in it.
void TestPersonified::periodCardWaitsForARefusedFigure()
{
    const qint64 nmr = reportOfTwoPeriods(QStringLiteral("Антонов"), QStringLiteral("Борисова"));
    // With the organisation card levelled there is no difference between card and report that
    // could bring up a question of its own while the commands are tried.
    const QVariantMap card = copiescheck::cardsAsCopied(testkit::declaration(QStringLiteral("АДВ-6-2")), nmr);
    const auto restore = qScopeGuard([&] { copiescheck::restore(card); });
    DataSet *reg = AVERTAN_dm->qAVERTAN;
    reg->close();
    reg->setParam(QStringLiteral("IND_"), QStringLiteral("DAT"));
    reg->open();
    QVERIFY(reg->locate(QStringLiteral("NMR"), nmr));
    QStringList faults, tried;
    TA10ADV62A_fm fm;
    fm.Prms->SetValue(QStringLiteral("NMR_"), nmr);
    when<TA10ADV62A_fm>([&](TA10ADV62A_fm *w) {
        when<TA10ADV62A_bk>([&](TA10ADV62A_bk *bk) {
            Tzr_dlgAnswers answers;
            bk->eSTU->setFocus(Qt::TabFocusReason);
            // The whole content is selected so that the typed figure replaces what stands there
            // and is not added to it.
            bk->eSTU->selectAll();
            testkit::typeText(bk->eSTU, QStringLiteral("1 268 209 123,94"));
            // Runs the card's commands against the refused figure and returns what went wrong.
            // `tried` lists the commands it found, so that the test can also see that there were
            // some.
            faults = testkit::refusedFigureFaults(bk, bk->eSTU, answers, &tried);
            bk->aCancel->trigger();
        });
        testkit::key(w->g, Qt::Key_Backspace);
        w->close();
    });
    fm.exec();
    // An empty list of faults would also result if the card had never opened. The failed steps and
    // the presence of the save key among the tried commands rule that out.
    QCOMPARE(testkit::failedSteps(), 0);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    QVERIFY2(tried.contains(QStringLiteral("key Ctrl+Return (Сохранить)")), qPrintable(tried.join(QStringLiteral(", "))));
    // Both periods still have no insurance sum, so neither the card's own row nor the other one
    // was written.
    QCOMPARE(count(QStringLiteral("select count(*) from A10ADV62A where NMR = :N and coalesce(STU, 0) = 0"), {{"N", nmr}}), 2);
}

// The test class is declared in this source file, so its generated moc code has to be included
// here, after the class.
TESTKIT_MAIN(TestPersonified)
#include "tst_personified_windows.moc"

