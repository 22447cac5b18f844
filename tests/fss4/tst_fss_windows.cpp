// The 4-FSS module window offscreen: the register's texts, creating reports through
// the period picker (correction numbers, a year without a form refused), the order
// switch, deleting, the edition each command goes to, and Esc back to the menu.
#include "core/books/v_per_fm.h"
#include "core/families.h"
#include "core/mainwindow.h"
#include "core/zr_dlg.h"
#include "fss4/afss4_dm.h"
#include "fss4/afss4_mf.h"
#include "fss4/fss.h"
#include "fss4/fss_bk.h"
#include "fss4/fss_forms.h"
#include "fsskit.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/memtable.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/tags.h"
#include "testkit/mainwindow.h"
#include "testkit/modal.h"
#include "testkit/suite.h"
#include "testkit/typing.h"

#include <QLabel>
#include <QTest>

using namespace fsskit;
using testkit::when;

namespace {

// The date StandInMain is built with. A report made through the window must carry it in DAT, while
// newReport takes its date as an argument.
const QDate Work(2014, 4, 10);

// Arms the answer to the period picker and returns at once. It has to be called before
// aInsExecute, because the picker is open and answered inside that call and the tests check the
// result as soon as it returns.
void pickPeriod(int nmp)
{
    when<TV_PER_fm>([nmp](TV_PER_fm *p) {
        QVERIFY(p->qPer->locate(QStringLiteral("NMP"), nmp));
        p->Choose();
    });
}

// The card a new report opens on, closed as it is.
void closeCard()
{
    // Armed ahead in the same way as pickPeriod. The first lambda picks out the card among the
    // windows by its type, the second closes it with Esc, so the report keeps what it was created
    // with.
    testkit::whenModal([](QWidget *w) { return qobject_cast<TFss4_bk *>(w); },
                       [](QWidget *w) { testkit::key(w, Qt::Key_Escape); });
}

// Adds up the rows of the register, the year tables and their child tables. Comparing two totals,
// or a total with 0, shows that a command wrote nothing anywhere, not just that the register looks
// unchanged.
int allRows()
{
    int n = 0;
    for (const char *t : {"AFSS4", "A12FSS4", "A12FSS4A", "A12FSS4B", "A14FSS4", "A14FSS4A", "A14FSS4B", "A14FSS4C",
                          "A15FSS4", "A15FSS4A", "A15FSS4B", "A15FSS4C", "A15FSS4D"})
        n += count(QStringLiteral("select count(*) from ") + QLatin1String(t));
    return n;
}

}

// QTest calls initTestCase once, then init, one test slot and cleanup in turn, and cleanupTestCase
// last. The tests check absolute row counts, so each of them relies on starting from an empty
// register.
class TestFssWindows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void registerTexts();
    void createNumbersCorrections();
    void yearWithoutFormRefused();
    void orderSwitchTwice();
    void deleteFormedRefusedOtherGoesWhole();
    void commandsGoToTheEditionOfThePeriod();
    void escBackToTheMenu();

private:
    // Lives as long as the test object, so the pointer given to SetMainWindow stays valid for the
    // whole run. Its Closed list is what escBackToTheMenu reads.
    testkit::StandInMain m_main{Work};
};

void TestFssWindows::initTestCase()
{
    SetMainWindow(&m_main);
}

void TestFssWindows::init()
{
    fsskit::startWindowTest();
}

void TestFssWindows::cleanup()
{
    fsskit::finishWindowTest();
}

void TestFssWindows::cleanupTestCase()
{
    // Takes the pointer back before m_main is destroyed with the test object.
    SetMainWindow(nullptr);
}

void TestFssWindows::registerTexts()
{
    // Three reports of one period, differing only in date. Their order decides the correction
    // number: the first has none, the second shows .001 and the third .002.
    const qint64 first = newReport(quarter(2014, 1), QDate(2014, 4, 1));
    const qint64 second = newReport(quarter(2014, 1), QDate(2014, 4, 2));
    const qint64 third = newReport(quarter(2014, 1), QDate(2014, 4, 3));
    set(QStringLiteral("AFSS4"), QStringLiteral("NMR"), third, {{"DOT", 2}, {"FNM", QStringLiteral("7801000001_2014_03")}});
    TAFSS4_mf mf;
    mf.OpenRegister();
    DataSet *q = AFSS4_dm->qAFSS4;
    // Date order, the latest current.
    QCOMPARE(q->recordCount(), 3);
    // Read before any locate, so this checks the row the register opens on. The locate calls below
    // then move the cursor from report to report.
    QCOMPARE(q->value("NMR").toLongLong(), third);
    QVERIFY(q->locate(QStringLiteral("NMR"), first));
    QCOMPARE(q->value("PER_G").toString(), QStringLiteral(" 01-03:2014"));
    // Without a correction the text is filled up with blanks where the others carry their suffix.
    // The third report below has correction 2 and DOT 2, which gives .002/02.
    QCOMPARE(q->value("PERK_G").toString(), QStringLiteral(" 01-03:2014      "));
    QCOMPARE(q->value("DAT_G").toString(), QStringLiteral("01.04.2014"));
    QVERIFY(q->locate(QStringLiteral("NMR"), second));
    QCOMPARE(q->value("PERK_G").toString(), QStringLiteral(" 01-03:2014.001"));
    QVERIFY(q->locate(QStringLiteral("NMR"), third));
    QCOMPARE(q->value("PERK_G").toString(), QStringLiteral(" 01-03:2014.002/02"));
    // The file name shows only for a formed report.
    QCOMPARE(q->value("FNM_G").toString(), QString());
    set(QStringLiteral("AFSS4"), QStringLiteral("NMR"), third, {{"STS", QStringLiteral("*")}});
    // set writes to the table directly, past the open dataset, so the new STS is seen only after a
    // refresh. The refresh also has to stay on the third report, since FNM_G is read without
    // another locate.
    q->refresh();
    QCOMPARE(q->value("FNM_G").toString(), QStringLiteral(" 7801000001_2014_03"));
    QStringList titles;
    for (const DBGrid::Column &c : mf.g->columns())
        titles << c.title;
    QCOMPARE(titles, QStringList({"Дата", "Период", "", "Файл", "Примечание"}));
}

void TestFssWindows::createNumbersCorrections()
{
    TAFSS4_mf mf;
    mf.OpenRegister();
    DataSet *q = AFSS4_dm->qAFSS4;
    // Two windows open during one aInsExecute: first the picker, then the card of the new report.
    // Both answers are armed before the command runs.
    pickPeriod(quarter(2014, 1));
    closeCard();
    mf.aInsExecute();
    QCOMPARE(q->recordCount(), 1);
    QCOMPARE(q->value("KOR").toInt(), 0);
    QCOMPARE(q->value("PERK_G").toString(), QStringLiteral(" 01-03:2014      "));
    QCOMPARE(q->value("DAT").toDate(), Work);
    const qint64 nmr = q->value("NMR").toLongLong();
    // Creating a report also writes its row in the 2014 year table, here with SH1 '071' and DATP 1
    // already filled in.
    QCOMPARE(count(QStringLiteral("select count(*) from A14FSS4 where NMR = :N and SH1 = '071' and DATP = 1"), {{"N", nmr}}), 1);
    // The same period again must give a second report with KOR raised from 0 to 1, not reopen the
    // first. The differing NMR below proves it is a new one.
    pickPeriod(quarter(2014, 1));
    closeCard();
    mf.aInsExecute();
    QCOMPARE(q->recordCount(), 2);
    QVERIFY(q->value("NMR").toLongLong() != nmr);
    QCOMPARE(q->value("PERK_G").toString(), QStringLiteral(" 01-03:2014.001"));
    // A picker closed without a choice writes nothing.
    const int before = allRows();
    when<TV_PER_fm>([](TV_PER_fm *p) { p->reject(); });
    mf.aInsExecute();
    QCOMPARE(allRows(), before);
}

void TestFssWindows::yearWithoutFormRefused()
{
    TAFSS4_mf mf;
    mf.OpenRegister();
    // Stands in for the user at message dialogs and keeps each one shown in Seen. The refusal
    // needs no pushed answer, and no closeCard is armed because no card may open for 2011.
    Tzr_dlgAnswers answers;
    pickPeriod(quarter(2011, 1));
    mf.aInsExecute();
    QCOMPARE(answers.Seen.size(), 1);
    QCOMPARE(answers.Seen.last().Text2, QStringLiteral("Форма 4-ФСС за 2011 год"));
    QCOMPARE(answers.Seen.last().Text3, QStringLiteral("в программе недоступна"));
    QCOMPARE(allRows(), 0);
    QCOMPARE(AFSS4_dm->qAFSS4->recordCount(), 0);
}

void TestFssWindows::orderSwitchTwice()
{
    // The dates run against the periods: this report is the earliest by date but the latest by
    // period. It is therefore row 0 in date order and row 2 in period order (recNo counts from 0),
    // so each switch is visible.
    const qint64 a = newReport(quarter(2016, 1), QDate(2014, 1, 1));
    const qint64 b = newReport(quarter(2014, 1), QDate(2014, 2, 1));
    newReport(quarter(2015, 1), QDate(2014, 3, 1));
    TAFSS4_mf mf;
    mf.OpenRegister();
    mf.show();
    QVERIFY(QTest::qWaitForWindowExposed(&mf));
    DataSet *q = AFSS4_dm->qAFSS4;
    QCOMPARE(mf.lInd->text(), QStringLiteral("дата"));
    QVERIFY(q->locate(QStringLiteral("NMR"), a));
    QCOMPARE(q->recNo(), 0);
    testkit::key(mf.g, Qt::Key_I, Qt::AltModifier);
    QCOMPARE(mf.lInd->text(), QStringLiteral("период"));
    // Reordering keeps the same report current; only its position changes. The switch back is
    // checked the same way.
    QCOMPARE(q->value("NMR").toLongLong(), a);
    QCOMPARE(q->recNo(), 2);
    q->first();
    QCOMPARE(q->value("NMR").toLongLong(), b);
    q->locate(QStringLiteral("NMR"), a);
    testkit::key(mf.g, Qt::Key_I, Qt::AltModifier);
    QCOMPARE(mf.lInd->text(), QStringLiteral("дата"));
    QCOMPARE(q->value("NMR").toLongLong(), a);
    QCOMPARE(q->recNo(), 0);
}

void TestFssWindows::deleteFormedRefusedOtherGoesWhole()
{
    const qint64 formed = newReport(quarter(2014, 1), QDate(2014, 4, 1));
    const qint64 plain = newReport(quarter(2016, 3), QDate(2016, 10, 2));
    set(QStringLiteral("AFSS4"), QStringLiteral("NMR"), formed, {{"STS", QStringLiteral("*")}});
    addOrder(QStringLiteral("A15FSS4A"), plain, "1", "1", QDate(2016, 7, 1), "1", "10.00");
    // Each string is the start of an insert up to its key column: "A15FSS4B (NMB" becomes "insert
    // into A15FSS4B (NMB, NMR) values (...)". This puts one row in each remaining child table.
    for (const char *t : {"A15FSS4B (NMB", "A15FSS4C (NMC", "A15FSS4D (NMD"})
        db().execute(QStringLiteral("insert into %1, NMR) values (gen_id(NMR_ID, 1), :N)").arg(QLatin1String(t)), {{"N", plain}});
    TAFSS4_mf mf;
    mf.OpenRegister();
    DataSet *q = AFSS4_dm->qAFSS4;
    Tzr_dlgAnswers answers;
    QVERIFY(q->locate(QStringLiteral("NMR"), formed));
    mf.aDelExecute();
    QCOMPARE(answers.Seen.size(), 1);
    QCOMPARE(answers.Seen.last().Text2, QStringLiteral("= Запрет ="));
    QCOMPARE(answers.Seen.last().Text3, QStringLiteral("Сформирован отчет"));
    // A fresh report is two rows, one in the register and one in its year table. Both must survive
    // the refusal.
    QCOMPARE(rowsOf(formed), 2);

    QVERIFY(q->locate(QStringLiteral("NMR"), plain));
    // The answer is queued before the command that asks. After No all six rows remain: register,
    // year, one order and one each in the three other child tables. After Yes none may be left.
    answers.Push(Tzr_dlg::mrNo);
    mf.aDelExecute();
    QCOMPARE(answers.Seen.last().Text2, QStringLiteral("Удалить"));
    QCOMPARE(rowsOf(plain), 6);
    answers.Push(Tzr_dlg::mrYes);
    mf.aDelExecute();
    QCOMPARE(rowsOf(plain), 0);
    QCOMPARE(q->recordCount(), 1);
}

// Every command goes to the edition its period code chooses (a 2019 report to the
// 2016 edition); an edition that has not registered a window opens nothing.
void TestFssWindows::commandsGoToTheEditionOfThePeriod()
{
    QList<std::pair<QString, QVariant>> calls;
    for (FssEdition e : {FssEdition::A12, FssEdition::A14, FssEdition::A15, FssEdition::A16}) {
        const QString name = FssEditionName(e);
        RegisterFssEdition(e, {.OpenReport = [&calls, name](QWidget *, const QVariant &nmr) { calls.append({name + "/open", nmr}); },
                               .ShowCard = [&calls, name](QWidget *, TPrms *) { calls.append({name + "/card", QVariant()}); return 2; },
                               .NewReport = [&calls, name](QWidget *, int nmp, qint64 nmr) { calls.append({name + "/new", nmr}); Q_UNUSED(nmp) }});
    }
    const qint64 r2019 = newReport(quarter(2019, 2), QDate(2019, 7, 1));
    const qint64 r2013 = newReport(quarter(2013, 4), QDate(2014, 1, 10));
    TAFSS4_mf mf;
    mf.OpenRegister();
    DataSet *q = AFSS4_dm->qAFSS4;
    mf.show();
    QVERIFY(QTest::qWaitForWindowExposed(&mf));
    QVERIFY(q->locate(QStringLiteral("NMR"), r2019));
    testkit::key(mf.g, Qt::Key_Return);
    QVERIFY(q->locate(QStringLiteral("NMR"), r2013));
    mf.aOpeExecute();
    pickPeriod(quarter(2015, 1));
    mf.aInsExecute();
    const qint64 r2015 = q->value("NMR").toLongLong();
    QCOMPARE(calls.size(), 3);
    QCOMPARE(calls[0], std::make_pair(QStringLiteral("A16/open"), QVariant(r2019)));
    QCOMPARE(calls[1].first, QStringLiteral("A12/card"));
    QCOMPARE(calls[2], std::make_pair(QStringLiteral("A15/new"), QVariant(r2015)));
    // The report was written before the edition's step ran.
    QCOMPARE(count(QStringLiteral("select count(*) from A15FSS4 where NMR = :N"), {{"N", r2015}}), 1);
    // Drops the lambdas that refer to the local list, then registers the family again.
    ClearFssEditions();
    RegisterFssFamily();
}

void TestFssWindows::escBackToTheMenu()
{
    // Starts from an empty registry, so the entry found below is the one RegisterFssFamily has
    // just made. The pointer is used only before ClearRegistrations runs again at the end.
    ClearRegistrations();
    RegisterFssFamily();
    const TFamilyRegistration *fss = FindFamily(MenuTag::Fss4);
    QVERIFY(fss);
    newReport(quarter(2014, 1), QDate(2014, 4, 1));
    newReport(quarter(2014, 2), QDate(2014, 7, 1));
    QWidget *w = fss->Create(nullptr);
    auto *mf = qobject_cast<TAFSS4_mf *>(w);
    QVERIFY(mf);
    // The test deletes the window itself at the end. With delete-on-close left on, Esc would
    // destroy it and that delete would be a second one.
    mf->setAttribute(Qt::WA_DeleteOnClose, false);
    // The tag is how the main window learns which window was closed: Closed must hold this very
    // value after Esc.
    setTag(w, MenuTag::Fss4);
    fss->OpenRegister(w);
    QCOMPARE(AFSS4_dm->qAFSS4->recordCount(), 2);
    QCOMPARE(AFSS4_dm->qAFSS4->recNo(), 1);
    m_main.Closed.clear();
    mf->show();
    QVERIFY(QTest::qWaitForWindowExposed(mf));
    testkit::key(mf->g, Qt::Key_Escape);
    // Lets the pending events run, so that the close has reached the main window before Closed is
    // compared.
    testkit::settle();
    QCOMPARE(m_main.Closed, QList<int>({int(MenuTag::Fss4)}));
    delete w;
    ClearRegistrations();
}

TESTKIT_REGISTER(TestFssWindows)
#include "tst_fss_windows.moc"
