// 2-NDFL through its real windows, offscreen, on a fresh database: the certificate
// totals with lines entered through their cards, the display rules, creating,
// copying (whole or not at all) and deleting registers, the line and certificate
// rules, forming and its locks, and printing.
#include "core/appinfo.h"
#include "core/books/adr_bk.h"
#include "core/books/kladr_fm.h"
#include "core/books/oper_fm.h"
#include "core/books/s_paspo_bk.h"
#include "core/books/v_per_fm.h"
#include "core/dm.h"
#include "core/families.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zr_pp.h"
#include "core/zrcontrols.h"
#include "core/zrforms.h"
#include "ndfl/ndfl2/a10ndfl2_bk.h"
#include "ndfl/ndfl2/a10ndfl2_doc.h"
#include "ndfl/ndfl2/a10ndfl2_dm.h"
#include "ndfl/ndfl2/a10ndfl2_exp.h"
#include "ndfl/ndfl2/a10ndfl2_pp.h"
#include "ndfl/ndfl2/a10ndfl2a_bk.h"
#include "ndfl/ndfl2/a10ndfl2a_fm.h"
#include "ndfl/ndfl2/a10ndfl2b_bk.h"
#include "ndfl/ndfl2/a10ndfl2b_frame.h"
#include "ndfl/ndfl2/andfl2_dm.h"
#include "ndfl/ndfl2/andfl2_mf.h"
#include "ndfl/ndfl.h"
#include "platform/common/decimal.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/dberror.h"
#include "platform/db/memtable.h"
#include "platform/ui/gridheader.h"
#include "platform/ui/guards.h"
#include "testkit/copies.h"
#include "testkit/commands.h"
#include "testkit/layout.h"
#include "testkit/mainwindow.h"
#include "testkit/menus.h"
#include "testkit/modal.h"
#include "testkit/pickers.h"
#include "testkit/printed.h"
#include "testkit/program.h"
#include "testkit/suite.h"
#include "testkit/testkit.h"
#include "testkit/typing.h"

#include <QScreen>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollBar>
#include <QItemSelectionModel>
#include <QTest>

#ifndef Q_MOC_RUN
namespace { namespace tst_ndfl2_windows {
#endif

using testkit::when;

namespace {

// Valid from setUpProgram to tearDownProgram: the connection belongs to the zr_dm module, not to
// this test.
Database &db() { return zr_dm->db; }

// Goes through Decimal, so it reads counts, sums and plain columns whatever numeric type the
// engine gives them. A value that is no number gives -1, so a missing figure cannot pass for an
// expected 0.
int count(const QString &sql, const QVariantMap &params = {})
{
    const std::optional<Decimal> d = Decimal::fromVariant(db().selectValue(sql, params));
    return d ? int(d->toInt64Rounded()) : -1;
}

QVariant scalar(const QString &sql, const QVariantMap &params = {}) { return db().selectValue(sql, params); }

// 2016 gives 16 * 1000 + 101 = 16101, the period the register shows as 01-12:2016.
int periodOf(int year) { return (year - 2000) * 1000 + 101; }

// Persons differ by name and key only; INN, birth date, citizenship, document and address are the
// same for all of them. Tests compare against these literals, so a change here has to be followed
// in newCertificateTakesPersonFromBook and in the tables of new card values. KODIN and ADRIN are
// left out, which is why the foreign address tests set both.
qint64 makePerson(const QString &fm, const QString &im, const QString &ot = QString())
{
    const qint64 ins = db().nextId();
    db().execute(QStringLiteral("insert into PASPO (INS, FM, IM, OT, INN, DR, GRA, KUDL, NUDL, ADR_P) values "
                                "(:I, :F, :M, :O, '770100000079', '1980-05-06', '643', '21', '45 01 123456', "
                                "'101000,77,,Москва г,,Тверская ул,1,,5')"),
                 {{"I", ins}, {"F", fm}, {"M", im}, {"O", ot}});
    return ins;
}

// Two registers of one year need different numbers, as a unique index refuses a repeat; 0 is
// exempt. A status of '*' gives a register that counts as formed without forming it, so it has no
// file name. The date stays 20.03.2017 whatever the year, and the file name checks rely on it.
qint64 makeRegister(int year, int dok = 1, const QString &sts = QString())
{
    const qint64 nmr = db().nextId();
    db().execute(QStringLiteral("insert into ANDFL2 (NMR, DAT, DOK, NMP, KOR, OKATO, SPP, STS) "
                                "values (:N, '2017-03-20', :D, :P, 0, '45383000', '1', :S)"),
                 {{"N", nmr}, {"D", dok}, {"P", periodOf(year)}, {"S", sts}});
    // The organisation's details as its card has them (initTestCase).
    db().execute(QStringLiteral("insert into A10NDFL2 (NMR, IFNS1, IFNS2, LIC, ORG, INN, KPP, OTV, FMO, IMO, TLF) values "
                                "(:N, '77', '7701', 'ul', 'ООО \"Вертан\"', '7701234560', '770101001', '1', 'Петров', "
                                "'Петр', '84951234567')"),
                 {{"N", nmr}});
    return nmr;
}

// Names no personal details: the database takes them from PASPO at the insert, so the person's
// card must hold its final values before this call. The 'a' in AVT1 and AVT2 makes the withheld
// tax follow the computed one and the transferred tax follow the withheld one.
qint64 makeCertificate(qint64 nmr, qint64 ins, int sta)
{
    const qint64 nma = db().nextId();
    db().execute(QStringLiteral("insert into A10NDFL2A (NMA, NMR, INS, STA, AVT1, AVT2) values (:A, :N, :I, :S, 'a', 'a')"),
                 {{"A", nma}, {"N", nmr}, {"I", ins}, {"S", sta}});
    return nma;
}

// The three kinds of line differ by dxv and nbb: "d" with a null nbb is an income, "d" with the
// key of an income is a deduction attached to it, and "v" is a line of the separate deductions
// table. The returned key is what an attached deduction needs as its nbb.
qint64 makeLine(qint64 nma, const QString &dxv, const QVariant &nbb, const QString &mes, const QString &kod,
                const QString &smm)
{
    const qint64 nmb = db().nextId();
    db().execute(QStringLiteral("insert into A10NDFL2B (NMB, NMA, DXV, NBB, MES, KOD, SMM) values (:B, :A, :X, :BB, :M, :K, :S)"),
                 {{"B", nmb}, {"A", nma}, {"X", dxv}, {"BB", nbb}, {"M", mes}, {"K", kod}, {"S", smm}});
    return nmb;
}

// The register window, opened and closed with the scope. Opening it also brings up the data
// modules the tests reach through ANDFL2_dm and A10NDFL2_dm, so it has to stand before either is
// used, and after the rows made by SQL that it is to show. With 0 the window stays on the row it
// opens at.
struct Register {
    TANDFL2_mf mf;
    explicit Register(qint64 current = 0)
    {
        mf.OpenRegister();
        if (current)
            mf.Register()->locate(QStringLiteral("NMR"), current);
    }
};

// Types a line into the line card that comes next and saves it: the amount as a user
// types it into the card's new, blank amount (a click into it, a point for the
// decimal comma, Ctrl+Enter).
template <class Card>
void typeLine(const QString &kod, const QString &smm)
{
    // Queues the step and returns, so it has to be called before the command that opens the card.
    // The strings are captured by value because the step runs after this function has ended.
    when<Card>([kod, smm](Card *bk) {
        // An empty code leaves the one the new card proposes.
        if (!kod.isEmpty())
            bk->DataSet->setValue(QStringLiteral("KOD"), kod);
        auto *amount = bk->template findChild<TZRNumberEditEh *>();
        QVERIFY(amount);
        QTest::mouseClick(amount, Qt::LeftButton, {}, QPoint(amount->width() / 3, amount->height() / 2));
        testkit::typeText(amount, smm);
        testkit::key(bk, Qt::Key_Return, Qt::ControlModifier);
        QVERIFY(!bk->isVisible());
        // Compared as exact decimals, so 256.34 typed has to arrive as 256.34, with no tolerance.
        // The data set is read after the card has closed.
        QCOMPARE(bk->DataSet->fieldByName(QStringLiteral("SMM"))->asDecimal(), *Decimal::parse(smm));
    });
}

// Opens the card of the register's only certificate of `ins` and runs `act` in it.
void inCertificate(qint64 nmr, qint64 ins, const std::function<void(TA10NDFL2A_bk *)> &act)
{
    // Keeps the person's certificates open for as long as the card lives, since the card works on
    // this query and not on one of its own.
    OpenScope open(*A10NDFL2_dm->qA10NDFL2A, {{QStringLiteral("NMR_"), nmr}, {QStringLiteral("INS_"), ins}});
    when<TA10NDFL2A_bk>([act](TA10NDFL2A_bk *bk) {
        act(bk);
        // An act that closed the card itself, by Esc, Return or Cancel, keeps that outcome; any
        // other one is saved, and the tests then read the stored row.
        if (bk->isVisible())
            bk->aSave->trigger();
    });
    // Does not return until the card is closed, so the step above must already be queued and the
    // act may use the caller's locals by reference.
    ShowNdfl2Certificate(nullptr, nullptr);
}

// Turns an editor's text into what Decimal::parse takes: "94 600,00" becomes "94600.00", whether
// the groups are parted by plain or by no-break spaces.
QString digits(const QString &s)
{
    QString d = s;
    d.remove(QLatin1Char(' '));
    d.remove(QChar(0x00A0));
    d.replace(QLatin1Char(','), QLatin1Char('.'));
    return d;
}

// What a number editor shows (a zero may show blank).
Decimal shownNumber(const QString &text)
{
    // Text that does not parse becomes -1, which no test expects, so it fails the comparison
    // instead of passing as zero.
    const QString d = digits(text);
    return d.isEmpty() ? Decimal() : Decimal::parse(d).value_or(Decimal(-1, 0));
}

// The main window at its first size as the windows' owner, in a font of the layout
// table; both put back at the end.
struct FirstSize {
    testkit::StandInMain program{QDate(2017, 3, 20), {808, 600}};
    // Has to be made before the windows it is to affect. Declared ahead of the Register in a test,
    // it is also destroyed after it, so no register window outlives its owner or its font.
    explicit FirstSize(int font)
    {
        SetMainWindow(&program);
        testkit::useFont(&testkit::layoutFonts().at(font));
    }
    ~FirstSize()
    {
        // Runs while the program member still exists, as members are destroyed after this body;
        // the main window pointer is withdrawn before the object it points at goes.
        testkit::useFont(nullptr);
        SetMainWindow(nullptr);
    }
};

// The certificates of register nmr made to copy their persons' cards as they stand,
// every value the program declares a certificate copies.
void copyCardsIntoCertificates(qint64 nmr)
{
    // Kept in a named object because the loop below walks a list inside it. Reading the columns
    // from the declaration means a column added to the program's copies is covered here without a
    // change.
    const requisites::Declaration d = testkit::declaration(QStringLiteral("2-НДФЛ"));
    // Leaves this helper only; the calling test goes on and is reported as failed.
    QVERIFY(!d.persons.isEmpty());
    for (const requisites::Copy &c : d.persons.first().fields)
        db().execute(QStringLiteral("update A10NDFL2A A set %1 = (select P.%2 from PASPO P where P.INS = A.INS) "
                                    "where NMR = :N").arg(c.column, c.orgColumn()),
                     {{"N", nmr}});
}

// What the report window's list shows on the row of employee ins, its visible cells joined.
QString visibleRow(TA10NDFL2_doc *w, qint64 ins)
{
    ::DataSet *l = A10NDFL2_dm->qA10NDFL2_DOC;
    // Moves the list's own cursor to the person, as the cells are then asked for by record number.
    // A missing person comes back as text, so the caller's check fails with something readable.
    if (!l->locate(QStringLiteral("INS"), ins))
        return QStringLiteral("(no row)");
    QStringList cells;
    // Walks the columns visible at the moment, so figures on another page of the list are not in
    // the result.
    for (int i = 0; i < w->g->visibleColumns().size(); ++i)
        cells << w->g->cellText(l->recNo(), i).trimmed();
    return cells.join(QLatin1Char('/'));
}

// "Сформировать" chosen from the report window's menu by keys.
// The messages it brought.
QList<Tzr_dlgSeen> formByKeys(TA10NDFL2_doc *w, const QList<int> &answers = {})
{
    // Gathers the messages shown while it exists and gives the pushed answers in order. Being
    // local, it returns this one forming's messages, apart from those of an earlier call.
    Tzr_dlgAnswers said;
    for (int a : answers)
        said.Push(a);
    // The driver would otherwise close the menu as soon as it drops. The choice is set up before
    // Alt+O opens the menu, and the menu that drops again after the command is dealt with before
    // the closer goes back on.
    testkit::closePopups(false);
    testkit::pickFromPopup(QStringLiteral("Сформировать"));
    testkit::key(w->g, Qt::Key_O, Qt::AltModifier);
    testkit::menuAfterCommand();
    testkit::closePopups(true);
    return said.Seen;
}

} // namespace

// Every test makes its own rows with the helpers above, queues steps for the windows to come, runs
// a command that blocks until those windows are closed, and then compares what was said, shown and
// stored. The database and the program's modules are made once and shared; init empties the
// registers and persons between tests. Checks inside a step leave that step only, so results
// needed later are carried out in locals.
class TestNdfl2Windows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void totals_data();
    void totals();
    void handTypedWithheldTax();
    void statusAndRate_data();
    void statusAndRate();
    void shortName_data();
    void shortName();

    void menuItemOpensRegister();
    void cancelledPeriodStoresNothing();
    void numberOneThenTwo();
    void numberTakenMeanwhileIsRepeat();
    void repeatedNumberNamesTheFieldAndAFreeOne();
    void copyRepointsDeductionsAndKeepsSource();
    void copyFailingPartWayLeavesNothing();
    void deleteCascades();

    void newMonthAndZeroAmount();
    void attachedDeductionShowsItsIncome();
    void rateListFollowsStatus();
    void certificateListOpensByBackspace();
    void repeatedRateLeavesNothing();
    void newCertificateTakesPersonFromBook();
    void limitOf3000();

    void formUnformAcceptedAndLocks();
    void formingComparesCertificatesPersonsWithTheirCards_data();
    void formingComparesCertificatesPersonsWithTheirCards();
    void formingRefusesAPersonsValueNamingTheEmployeeCard_data();
    void formingRefusesAPersonsValueNamingTheEmployeeCard();
    void formingTakesCardValuesWhateverRefusalFollows_data();
    void formingTakesCardValuesWhateverRefusalFollows();
    void incomeRefusalNamesTheKeysThatAct();
    void formedCertificateOpensOnClose();
    void certificateListShowsItsNumber_data();
    void certificateListShowsItsNumber();
    void eightDigitFiguresWhole_data();
    void eightDigitFiguresWhole();
    void formWithoutCertificates();
    void employeeWithoutCertificateSaysWhy();
    void searchFollowsOrder();
    void printTemplates_data();
    void printTemplates();
    void certificateAddressNeverByCommas_data();
    void certificateAddressNeverByCommas();
    void certificatePrintLeadsAFreeTextAddressOn_data();
    void certificatePrintLeadsAFreeTextAddressOn();
    void certificateIncomeHeader_data();
    void certificateIncomeHeader();
    void registerCountAndPdf();
    void commandsWaitForARefusedFigure_data();
    void commandsWaitForARefusedFigure();
};

void TestNdfl2Windows::initTestCase()
{
    // Makes the temporary folder the program's own, so the print finds its templates in the
    // reports folder filled below. Templates of other years are installed by the tests that print
    // them.
    SetProgramDir(testkit::tempDir());
    QDir().mkpath(testkit::tempDir() + QStringLiteral("/reports"));
    for (const char *name : {"p_a15ndfl2a", "p_a14ndfl2r", "p_a11ndfl2v"}) {
        const QString to = testkit::tempDir() + QStringLiteral("/reports/") + QLatin1String(name) + QStringLiteral(".xml");
        // QFile::copy does not overwrite, which is why a file of an earlier run is removed first.
        QFile::remove(to);
        QVERIFY(QFile::copy(QStringLiteral(VERTAN_SOURCE_DIR "/reports/") + QLatin1String(name) + QStringLiteral(".xml"), to));
    }
    testkit::setUpProgram(QStringLiteral("ndfl2_windows"));
    // OKATO and OKTMO are given different values so that numberOneThenTwo can tell which of them a
    // new register took.
    db().execute(QStringLiteral("update S_OFF set LIC = 'ul', ORG = 'ООО \"Вертан\"', INN = '7701234560', "
                                "KPP = '770101001', OKATO = '45286555', OKTMO = '45383000', OTV = '1', FMO = 'Петров', "
                                "IMO = 'Петр', TLF = '84951234567'"));
    dm->qS_OFF.open();
    // The row was changed by SQL, so the module's copy is read again in case the query was open
    // already.
    dm->qS_OFF.refresh();
}

// Deletes from the head table alone: the tests count rows over the whole of A10NDFL2, A10NDFL2A
// and A10NDFL2B, so they rely on this delete taking those rows along. Registers go before persons,
// so that no certificate still points at a person being deleted.
void TestNdfl2Windows::init()
{
    db().execute(QStringLiteral("delete from ANDFL2"));
    db().execute(QStringLiteral("delete from PASPO"));
    testkit::resetSteps();
    // A test that stopped between switching the closer off and on again would otherwise pass its
    // setting on to the next one.
    testkit::closePopups(true);
    testkit::activateOnStep(false);
}

void TestNdfl2Windows::cleanup()
{
    // Lets queued keys and deferred deletes finish first. After that a step that timed out, or one
    // whose window did not appear, fails the test even where all its own checks held.
    testkit::settle();
    QCOMPARE(testkit::failedSteps(), 0);
    QCOMPARE(testkit::pendingSteps(), 0);
}

void TestNdfl2Windows::cleanupTestCase()
{
    testkit::tearDownProgram();
}

void TestNdfl2Windows::totals_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("sta");
    QTest::addColumn<QString>("income");
    QTest::addColumn<QString>("attached");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("snb");
    QTest::addColumn<int>("sni");
    QTest::addColumn<int>("sno");
    QTest::addColumn<QString>("staText");
    // 100000 less 4000 attached and 1400 from the table is 94600, and 13 % of that is 12298.
    QTest::newRow("13: both deductions") << 2016 << 13 << "100000" << "4000" << "1400" << "94600.00" << 12298 << 12298 << "13 ";
    // At 30 the table's 1400 does not count: 100000 - 4000 = 96000, and 30 % of it is 28800.
    QTest::newRow("30: the table ignored") << 2016 << 30 << "100000" << "4000" << "1400" << "96000.00" << 28800 << 28800 << "30 ";
    // The same certificate code is taxed by year: 96000 gives 12480 at 13 % in 2016 and, in the
    // next row, 8640 at 9 % in 2014. The table's 1400 is left out of both.
    QTest::newRow("9 in 2016 is 13") << 2016 << 9 << "100000" << "4000" << "1400" << "96000.00" << 12480 << 12480 << "д13 ";
    QTest::newRow("9 in 2014") << 2014 << 9 << "100000" << "4000" << "1400" << "96000.00" << 8640 << 8640 << "9 ";
    // 256.34 - 106.34 is exactly 150.00, whose 13 % is 19.50 and rounds to 20. A base a hair under
    // 150, as binary fractions can give, would round to 19.
    QTest::newRow("exact cents, half away") << 2016 << 13 << "256.34" << "106.34" << "" << "150.00" << 20 << 20 << "13 ";
    QTest::newRow("cents typed after a point") << 2016 << 13 << "10001.11" << "1.11" << "" << "10000.00" << 1300 << 1300 << "13 ";
    // 1000 - 800 - 500 is -300; the base stops at 0 and so does the tax.
    QTest::newRow("deductions above income") << 2016 << 13 << "1000" << "800" << "500" << "0.00" << 0 << 0 << "13 ";
    // For 2010 the transferred tax stays 0 while the computed and withheld ones are 12298, and the
    // test also expects AVT2 stored blank.
    QTest::newRow("2010: nothing transferred") << 2010 << 13 << "100000" << "4000" << "1400" << "94600.00" << 12298 << 0 << "13 ";
}

void TestNdfl2Windows::totals()
{
    QFETCH(int, year);
    QFETCH(int, sta);
    QFETCH(QString, income);
    QFETCH(QString, attached);
    QFETCH(QString, table);
    QFETCH(QString, snb);
    QFETCH(int, sni);
    QFETCH(int, sno);
    QFETCH(QString, staText);
    const qint64 nmr = makeRegister(year);
    const qint64 ins = makePerson(QStringLiteral("Иванов"), QStringLiteral("Иван"), QStringLiteral("Иванович"));
    const qint64 nma = makeCertificate(nmr, ins, sta);
    Register r(nmr);
    inCertificate(nmr, ins, [&](TA10NDFL2A_bk *bk) {
        // Each typeLine is queued ahead of the command whose card it fills. The income comes first
        // because the deduction that follows is attached to the line the table stands on.
        typeLine<TA10NDFL2B_bk>(QString(), income);
        bk->A10NDFL2B_frame->aInsExecute();
        typeLine<TA10NDFL2B_bk>(QStringLiteral("503"), attached);
        bk->A10NDFL2B_frame->aVchExecute();
        // The table's line is entered at rates 30 and 9 as well, where its frame is hidden; those
        // rows show that the amount stays out of the base even when the line exists.
        if (!table.isEmpty()) {
            typeLine<TA10NDFL2C_bk>(QStringLiteral("126"), table);
            bk->A10NDFL2C_frame->aInsExecute();
        }
        // The deductions table belongs to rate 13 alone. isVisibleTo asks about the frame's own
        // state, whatever the state of the windows above it.
        QCOMPARE(bk->A10NDFL2C_frame->isVisibleTo(bk), sta == 13);
        DataSet *a = bk->DataSet;
        QCOMPARE(a->fieldByName("SNB")->asDecimal(), *Decimal::parse(snb));
        QCOMPARE(a->value("SNI").toInt(), sni);
        // With AVT1 at 'a' the withheld tax is the computed one, so both are compared with the
        // same figure.
        QCOMPARE(a->value("SNU").toInt(), sni);
        QCOMPARE(a->value("SNO").toInt(), sno);
        QCOMPARE(a->value("STA_G").toString(), staText);
        // The editors show what the row holds.
        QCOMPARE(shownNumber(bk->eSNB->text()), *Decimal::parse(snb));
        QCOMPARE(shownNumber(bk->eSNI->text()), Decimal::fromInt(sni));
        QVERIFY(!bk->eSNU->isEnabled() || bk->eSNU->isReadOnly());
    });
    const QVariantMap key{{"A", nma}};
    // inCertificate has saved the card by now, so these checks read what reached the table and not
    // the row being edited.
    QCOMPARE(Decimal::fromVariant(scalar("select SDO from A10NDFL2A where NMA = :A", key)), Decimal::parse(income));
    QCOMPARE(Decimal::fromVariant(scalar("select SNB from A10NDFL2A where NMA = :A", key)), Decimal::parse(snb));
    QCOMPARE(count("select SNI from A10NDFL2A where NMA = :A", key), sni);
    QCOMPARE(count("select SNU from A10NDFL2A where NMA = :A", key), sni);
    QCOMPARE(count("select SNO from A10NDFL2A where NMA = :A", key), sno);
    // Withheld equals computed in these rows, so neither of the two difference columns may hold an
    // amount.
    QCOMPARE(count("select SNL + SNN from A10NDFL2A where NMA = :A", key), 0);
    QCOMPARE(scalar("select AVT2 from A10NDFL2A where NMA = :A", key).toString(),
             year == 2010 ? QString() : QStringLiteral("a"));
    // The attached deduction points at the income.
    QCOMPARE(count("select count(*) from A10NDFL2B d join A10NDFL2B i on i.NMB = d.NBB where d.NMA = :A and i.NBB is null",
                   key),
             1);
}

void TestNdfl2Windows::handTypedWithheldTax()
{
    const qint64 nmr = makeRegister(2016);
    const qint64 ins = makePerson(QStringLiteral("Петров"), QStringLiteral("Пётр"));
    const qint64 nma = makeCertificate(nmr, ins, 13);
    // The figures of the first row of totals_data, so the computed tax is again 12298.
    const qint64 inc = makeLine(nma, "d", QVariant(), "01", "2000", "100000");
    makeLine(nma, "d", inc, "", "503", "4000");
    makeLine(nma, "v", QVariant(), "", "126", "1400");
    Register r(nmr);
    inCertificate(nmr, ins, [&](TA10NDFL2A_bk *bk) {
        bk->cAVT1->setCurrentIndex(1);   // " р - вручн", chosen as the user does
        // A combo box sends activated for a user's choice and not for setCurrentIndex, so the
        // signal is sent by hand to run what the card does on a choice.
        emit bk->cAVT1->activated(1);
        QVERIFY(bk->eSNU->isEnabled() && !bk->eSNU->isReadOnly());
        bk->DataSet->setValue(QStringLiteral("SNU"), 13000);
        // Setting the value through the data set involves no editor, so the end of editing is
        // announced by hand as well.
        emit bk->eSNU->editingFinished();
        QCOMPARE(bk->DataSet->value("SNI").toInt(), 12298);
        // 13000 withheld against 12298 computed is 702 too much; SNL takes the excess and SNN
        // stays 0.
        QCOMPARE(bk->DataSet->value("SNL").toInt(), 702);
        QCOMPARE(bk->DataSet->value("SNN").toInt(), 0);
        QCOMPARE(bk->DataSet->value("SNO").toInt(), 13000);   // follows the withheld tax
    });
    QCOMPARE(count("select SNU from A10NDFL2A where NMA = :A", {{"A", nma}}), 13000);
    QCOMPARE(count("select SNL from A10NDFL2A where NMA = :A", {{"A", nma}}), 702);
    // A blank AVT1 is the stored mark of a tax typed by hand, as commandsWaitForARefusedFigure
    // sets it by SQL.
    QCOMPARE(scalar("select AVT1 from A10NDFL2A where NMA = :A", {{"A", nma}}).toString(), QString());
}

// The rows stand on both sides of the years where a rule turns: code 9 reads "9 " up to 2014 and
// "д13 " from 2015, and status for 15 goes from "2" in 2010 to "3" in 2011. A rate outside the
// known ones, 20 here, has an empty status but still shows its number. The trailing space is part
// of the text.
void TestNdfl2Windows::statusAndRate_data()
{
    QTest::addColumn<int>("sta");
    QTest::addColumn<int>("year");
    QTest::addColumn<QString>("stn");
    QTest::addColumn<QString>("rate");
    QTest::newRow("13 2010") << 13 << 2010 << "1" << "13 ";
    QTest::newRow("9 2014") << 9 << 2014 << "1" << "9 ";
    QTest::newRow("9 2015") << 9 << 2015 << "1" << "д13 ";
    QTest::newRow("35 2016") << 35 << 2016 << "1" << "35 ";
    QTest::newRow("30 2010") << 30 << 2010 << "2" << "30 ";
    QTest::newRow("30 2016") << 30 << 2016 << "2" << "30 ";
    QTest::newRow("15 2010") << 15 << 2010 << "2" << "15 ";
    QTest::newRow("15 2011") << 15 << 2011 << "3" << "15 ";
    QTest::newRow("other") << 20 << 2016 << "" << "20 ";
}

void TestNdfl2Windows::statusAndRate()
{
    QFETCH(int, sta);
    QFETCH(int, year);
    QFETCH(QString, stn);
    QFETCH(QString, rate);
    QCOMPARE(TA10NDFL2_dm::StatusCode(sta, year), stn);
    QCOMPARE(TA10NDFL2_dm::RateText(sta, year), rate);
}

void TestNdfl2Windows::shortName_data()
{
    QTest::addColumn<QString>("fm");
    QTest::addColumn<QString>("im");
    QTest::addColumn<QString>("ot");
    QTest::addColumn<QString>("fio");
    // The surname carries a trailing space, which must not double the one before the initials.
    QTest::newRow("full") << "Иванов " << "Иван" << "Петрович" << "Иванов И. П.";
    QTest::newRow("no patronymic") << "Иванов" << "Иван" << "" << "Иванов И.";
    // A patronymic of spaces counts as none; taken as text it would add an initial made of a blank
    // and a point.
    QTest::newRow("blank patronymic") << "Иванов" << "Иван" << "  " << "Иванов И.";
    QTest::newRow("surname only") << "Иванов" << "" << "" << "Иванов";
}

void TestNdfl2Windows::shortName()
{
    QFETCH(QString, fm);
    QFETCH(QString, im);
    QFETCH(QString, ot);
    QFETCH(QString, fio);
    QCOMPARE(TA10NDFL2_dm::ShortName(fm, im, ot), fio);
}

void TestNdfl2Windows::menuItemOpensRegister()
{
    makeRegister(2016, 1);
    makeRegister(2016, 2);
    // Enters the family's windows into a registry of the whole process, which is why they are
    // taken out again at the end of the test.
    RegisterNdflFamily();
    const TFamilyRegistration *family = FindFamily(int(MenuTag::Ndfl2));
    QVERIFY(family);
    // Created without a parent, so the pointer owns the window and deletes it.
    std::unique_ptr<QWidget> w(family->Create(nullptr));
    QVERIFY(qobject_cast<TANDFL2_mf *>(w.get()));
    family->OpenRegister(w.get());
    QCOMPARE(ANDFL2_dm->qANDFL2->recordCount(), 2);
    // The register opens at the later number, 2, not at the first row made. The spaces in the text
    // are the display's own padding.
    QCOMPARE(ANDFL2_dm->qANDFL2->value("DOK_G").toString(), QStringLiteral(" 20.03.2017,  2"));
    QCOMPARE(ANDFL2_dm->qANDFL2->value("PER_G").toString(), QStringLiteral(" 01-12:2016"));
    // No file name yet, as the register has not been formed.
    QCOMPARE(ANDFL2_dm->qANDFL2->value("FNM1_G").toString(), QString());
    // Only the 2-NDFL entry was looked up, but the one registering call enters 6-NDFL and SZV-M
    // too, so all three are removed.
    UnregisterFamily(int(MenuTag::Ndfl2));
    UnregisterFamily(int(MenuTag::Ndfl6));
    UnregisterFamily(int(MenuTag::Szvm));
}

void TestNdfl2Windows::cancelledPeriodStoresNothing()
{
    Register r;
    // Rejecting the period list is the whole dialogue: a register card opening after it would meet
    // no step and fail the test in cleanup.
    when<TV_PER_fm>([](TV_PER_fm *p) { p->reject(); });
    r.mf.aInsExecute();
    QCOMPARE(count("select count(*) from ANDFL2"), 0);
    // The details table is counted too, since a register is a row in each of the two.
    QCOMPARE(count("select count(*) from A10NDFL2"), 0);
}

void TestNdfl2Windows::numberOneThenTwo()
{
    Register r;
    // The first turn finds no register of 2016 and gets number 1; the second finds that one and
    // gets 2.
    for (int dok : {1, 2}) {
        when<TV_PER_fm>([](TV_PER_fm *p) {
            QVERIFY(p->qPer->locate(QStringLiteral("NMP"), periodOf(2016)));
            p->Choose();
        });
        // Besides the card's type the step waits for the register's data set to leave its editing
        // state, a condition plain `when` has no place for.
        testkit::whenModal([](QWidget *w) { return qobject_cast<TA10NDFL2_bk *>(w) && !ANDFL2_dm->qANDFL2->isEditing(); },
                           [](QWidget *w) {
                               auto *bk = static_cast<TA10NDFL2_bk *>(w);
                               // The caption follows the period's year, not today's date: 2016
                               // reads ОКТМО and 2012, below, ОКАТО, though both fill the same
                               // OKATO column.
                               QCOMPARE(bk->eOKATO->Caption()->Caption(), QStringLiteral("ОКТМО"));
                               QVERIFY(!bk->eFIOP->isVisibleTo(bk));
                               bk->aSave->trigger();
                           });
        r.mf.aInsExecute();
        DataSet *reg = ANDFL2_dm->qANDFL2;
        QCOMPARE(reg->value("DOK").toInt(), dok);
        // The organisation's OKTMO, 45383000, lands in the column called OKATO; the 2012 register
        // further down gets 45286555 there.
        QCOMPARE(reg->value("OKATO").toString(), QStringLiteral("45383000"));
        QCOMPARE(reg->value("SPP").toString(), QStringLiteral("1"));
        QCOMPARE(scalar("select IFNS1 || '/' || IFNS2 || '/' || ORG from A10NDFL2 where NMR = :N",
                        {{"N", reg->value("NMR")}}).toString(),
                 QStringLiteral("7701/7701/ООО \"Вертан\""));
    }
    // A register of a year before OKTMO takes the organisation's OKATO.
    when<TV_PER_fm>([](TV_PER_fm *p) {
        // Of the two years checked at the end of this test, 2012 is the last with OKATO and 2013
        // the first with OKTMO.
        QVERIFY(p->qPer->locate(QStringLiteral("NMP"), periodOf(2012)));
        p->Choose();
    });
    testkit::whenModal([](QWidget *w) { return qobject_cast<TA10NDFL2_bk *>(w) && !ANDFL2_dm->qANDFL2->isEditing(); },
                       [](QWidget *w) {
                           auto *bk = static_cast<TA10NDFL2_bk *>(w);
                           QCOMPARE(bk->eOKATO->Caption()->Caption(), QStringLiteral("ОКАТО"));
                           // The correction number as the file writes it.
                           QCOMPARE(bk->findChild<TZRNumberEditEh *>(QStringLiteral("eKOR"))->text(),
                                    QStringLiteral("00"));
                           bk->aSave->trigger();
                       });
    r.mf.aInsExecute();
    QCOMPARE(ANDFL2_dm->qANDFL2->value("OKATO").toString(), QStringLiteral("45286555"));
    // A register without its date is refused naming the date; nothing is stored.
    Tzr_dlgAnswers dateAnswers;
    when<TA10NDFL2_bk>([&](TA10NDFL2_bk *bk) {
        // Empties the date through the data set, going past the date editor, so what refuses is
        // the card's saving and not the typing.
        ANDFL2_dm->qANDFL2->edit();
        ANDFL2_dm->qANDFL2->setValue(QStringLiteral("DAT"), QVariant());
        bk->aSave->trigger();
        QCOMPARE(dateAnswers.Seen.value(0).Text2, QStringLiteral("Принято в ИФНС  \"   .   .   \"  ?"));
        // The refusal leaves the card open, and cancelling it drops the edit, which the count
        // after the command confirms.
        QVERIFY(bk->isVisible());
        bk->aCancel->trigger();
    });
    r.mf.aOpeExecute();
    QCOMPARE(count("select count(*) from ANDFL2 where DAT is null"), 0);
    QCOMPARE(TA10NDFL2_bk::TerritoryCaption(periodOf(2012)), QStringLiteral("ОКАТО"));
    QCOMPARE(TA10NDFL2_bk::TerritoryCaption(periodOf(2013)), QStringLiteral("ОКТМО"));

    // The number another card took meanwhile: the unique index refuses it.
    QString refusal;
    // Goes round the program by plain SQL: both 2016 registers would have number 1, so what
    // refuses is the database itself.
    try {
        db().execute(QStringLiteral("update ANDFL2 set DOK = 1 where DOK = 2"));
    } catch (const DbError &e) {
        refusal = e.text();
    }
    // The index is looked for by name in the message, so a refusal for another reason does not
    // pass.
    QVERIFY2(refusal.contains(QLatin1String("UNQ$ANDFL2"), Qt::CaseInsensitive), qPrintable(refusal));
    // Loaded registers (number 0) never clash.
    makeRegister(2016, 0);
    makeRegister(2016, 0);
    QCOMPARE(count("select count(*) from ANDFL2 where DOK = 0"), 2);
}

void TestNdfl2Windows::numberTakenMeanwhileIsRepeat()
{
    makeRegister(2016, 1);
    // Another workstation takes the number between reading the highest and inserting.
    db().executeScript(QStringLiteral("SET TERM ^ ;\n"
                                      "CREATE TRIGGER T_NDFL2_RACE FOR ANDFL2 BEFORE INSERT AS BEGIN NEW.DOK = 1; END^\n"
                                      "SET TERM ; ^\n"));
    {
        // The window lives in this block so that it and its queries are gone before the trigger on
        // their table is dropped.
        Register r;
        Tzr_dlgAnswers answers;
        when<TV_PER_fm>([](TV_PER_fm *p) {
            QVERIFY(p->qPer->locate(QStringLiteral("NMP"), periodOf(2016)));
            p->Choose();
        });
        when<TA10NDFL2_bk>([&](TA10NDFL2_bk *bk) {
            // The trigger sets every inserted number to 1, whatever the program chose, so the
            // insert collides with the register made above. The message has already been shown
            // when the card's step runs.
            QCOMPARE(answers.Seen.value(0).Text2, QStringLiteral("Повтор"));
            bk->aCancel->trigger();
        });
        r.mf.aInsExecute();
    }
    // init clears rows, not triggers, so one left behind would renumber the registers of later
    // tests. A check failing inside a step returns from that step alone, so this line is still
    // reached.
    db().executeScript(QStringLiteral("DROP TRIGGER T_NDFL2_RACE;\n"));
    QCOMPARE(count("select count(*) from ANDFL2"), 1);
    QCOMPARE(count("select count(*) from A10NDFL2"), 1);
}

// A register number its period holds already, typed on the card of another register:
// «Повтор» names the field and a number that is free; the card stays open with the
// keyboard in «№», and the register keeps its own number.
void TestNdfl2Windows::repeatedNumberNamesTheFieldAndAFreeOne()
{
    makeRegister(2016, 1);
    // With 1, 4 and 2 taken, the number offered is 5, one above the highest, and not the gap at 3.
    makeRegister(2016, 4);
    const qint64 second = makeRegister(2016, 2);
    Register r(second);
    Tzr_dlgAnswers answers;
    when<TA10NDFL2_bk>([&](TA10NDFL2_bk *bk) {
        auto *dok = bk->findChild<TZRNumberEditEh *>(QStringLiteral("eDOK"));
        QVERIFY(dok);
        dok->setFocus();
        // The field holds 2; without selecting it the typed 1 would be added to that digit instead
        // of replacing it.
        dok->selectAll();
        testkit::typeText(dok, QStringLiteral("1"));
        testkit::key(bk, Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(answers.Seen.size(), 1);
        QCOMPARE(answers.Seen.first().Text2, QStringLiteral("Повтор: «№» 1 — реестр 2-НДФЛ с этим номером за 2016 год уже "
                                                            "есть. Укажите в поле «№» другой номер (свободен 5)"));
        QVERIFY(bk->isVisible());
        QCOMPARE(bk->focusWidget(), static_cast<QWidget *>(dok));
        bk->aCancel->trigger();
    });
    r.mf.aOpeExecute();
    // Cancelling after the refusal has to leave the stored number as it was, 2.
    QCOMPARE(count(QStringLiteral("select DOK from ANDFL2 where NMR = :N"), {{"N", second}}), 2);
}

void TestNdfl2Windows::copyRepointsDeductionsAndKeepsSource()
{
    const qint64 src = makeRegister(2016);
    const qint64 a = makePerson(QStringLiteral("Андреев"), QStringLiteral("Андрей"));
    const qint64 b = makePerson(QStringLiteral("Борисов"), QStringLiteral("Борис"));
    // The first certificate has two incomes, three deductions attached to them and one line of the
    // table, six lines in all; the second person's has none. Two incomes with deductions make it
    // matter which copied income a copied deduction is pointed at.
    const qint64 na = makeCertificate(src, a, 13);
    makeCertificate(src, b, 30);
    const qint64 inc1 = makeLine(na, "d", QVariant(), "01", "2000", "50000");
    const qint64 inc2 = makeLine(na, "d", QVariant(), "02", "2000", "50000");
    makeLine(na, "d", inc1, "", "503", "4000");
    makeLine(na, "d", inc1, "", "504", "2000");
    makeLine(na, "d", inc2, "", "503", "1000");
    makeLine(na, "v", QVariant(), "", "126", "1400");
    const int lines = count("select count(*) from A10NDFL2B");
    Register r(src);
    Tzr_dlgAnswers answers;
    // Answers the question whether to copy; the register card that follows is saved by the step
    // below.
    answers.Push(Tzr_dlg::mrYes);
    testkit::whenModal([](QWidget *w) { return qobject_cast<TA10NDFL2_bk *>(w) && !ANDFL2_dm->qANDFL2->isEditing(); },
                       [](QWidget *w) { static_cast<TA10NDFL2_bk *>(w)->aSave->trigger(); });
    r.mf.aCpyExecute();
    // After the command the register stands on the copy, which is how its key is found.
    const qint64 dst = ANDFL2_dm->qANDFL2->value("NMR").toLongLong();
    QVERIFY(dst != src);
    QCOMPARE(ANDFL2_dm->qANDFL2->value("DOK").toInt(), 2);
    QCOMPARE(count("select count(*) from A10NDFL2A where NMR = :N", {{"N", dst}}), 2);
    // No certificate of the copy may keep a key of the source: the rows have to be new ones.
    QCOMPARE(count("select count(*) from A10NDFL2A a where a.NMR = :N and exists (select 1 from A10NDFL2A s "
                   "where s.NMA = a.NMA and s.NMR = :S)", {{"N", dst}, {"S", src}}), 0);
    QCOMPARE(count("select count(*) from A10NDFL2B"), lines * 2);
    // Every copied deduction on a copied income of its own certificate, with the
    // amounts of the source's pairs.
    QCOMPARE(count("select count(*) from A10NDFL2B d join A10NDFL2B i on i.NMB = d.NBB "
                   "join A10NDFL2A c on c.NMA = d.NMA where c.NMR = :N and i.NMA = d.NMA",
                   {{"N", dst}}), 3);
    // Each pair adds ten times its income plus its deduction: 504000 + 502000 + 501000 = 1507000,
    // and the copy must give the same as the source.
    QCOMPARE(count("select sum(i.SMM * 10 + d.SMM) from A10NDFL2B d join A10NDFL2B i on i.NMB = d.NBB "
                   "join A10NDFL2A c on c.NMA = d.NMA where c.NMR = :N", {{"N", dst}}),
             count("select sum(i.SMM * 10 + d.SMM) from A10NDFL2B d join A10NDFL2B i on i.NMB = d.NBB "
                   "join A10NDFL2A c on c.NMA = d.NMA where c.NMR = :N", {{"N", src}}));
    // The source keeps its own links: two deductions still hang on its first income, and the next
    // check finds its six lines.
    QCOMPARE(count("select count(*) from A10NDFL2B where NBB = :I", {{"I", inc1}}), 2);
    QCOMPARE(count("select count(*) from A10NDFL2B where NMA = :A", {{"A", na}}), 6);
}

void TestNdfl2Windows::copyFailingPartWayLeavesNothing()
{
    const qint64 src = makeRegister(2016);
    const qint64 a = makePerson(QStringLiteral("Андреев"), QStringLiteral("Андрей"));
    const qint64 na = makeCertificate(src, a, 13);
    for (const char *m : {"01", "02", "03"})
        makeLine(na, "d", QVariant(), m, "2000", "1000");
    // The trigger refuses the line of month 03 and lets 01 and 02 through, so the copy breaks down
    // with part of its rows written. The script changes the terminator because the trigger's body
    // has semicolons of its own.
    db().executeScript(QStringLiteral(
        "CREATE EXCEPTION E_NDFL2_TEST 'третья строка';\n"
        "SET TERM ^ ;\n"
        "CREATE TRIGGER T_NDFL2_TEST FOR A10NDFL2B BEFORE INSERT AS\n"
        "BEGIN\n"
        "  IF (NEW.MES = '03') THEN EXCEPTION E_NDFL2_TEST;\n"
        "END^\n"
        "SET TERM ; ^\n"));
    const int registers = count("select count(*) from ANDFL2"), certs = count("select count(*) from A10NDFL2A"),
              lines = count("select count(*) from A10NDFL2B");
    {
        Register r(src);
        Tzr_dlgAnswers answers;
        answers.Push(Tzr_dlg::mrYes);
        // The register card comes up even though the copy failed, and has to be cancelled for the
        // command to end.
        when<TA10NDFL2_bk>([](TA10NDFL2_bk *bk) { bk->aCancel->trigger(); });
        r.mf.aCpyExecute();
        // The first message is the question about copying, the second the failure with the
        // exception's own text.
        QVERIFY(answers.Seen.size() >= 2);
        QVERIFY(answers.Seen.at(1).Text2.contains(QStringLiteral("третья строка")));
    }
    // The trigger goes first, because the exception cannot be dropped while a trigger uses it.
    db().executeScript(QStringLiteral("DROP TRIGGER T_NDFL2_TEST;\nDROP EXCEPTION E_NDFL2_TEST;\n"));
    QCOMPARE(count("select count(*) from ANDFL2"), registers);
    // Compared with the number of registers, as each has exactly one details row.
    QCOMPARE(count("select count(*) from A10NDFL2"), registers);
    QCOMPARE(count("select count(*) from A10NDFL2A"), certs);
    QCOMPARE(count("select count(*) from A10NDFL2B"), lines);
}

void TestNdfl2Windows::deleteCascades()
{
    const qint64 keep = makeRegister(2016, 1);
    const qint64 gone = makeRegister(2016, 2);
    const qint64 a = makePerson(QStringLiteral("Андреев"), QStringLiteral("Андрей"));
    // Both registers get a certificate for the same person with three lines each, so a delete that
    // went by person and not by register would be noticed.
    for (qint64 nmr : {keep, gone}) {
        const qint64 nma = makeCertificate(nmr, a, 13);
        const qint64 inc = makeLine(nma, "d", QVariant(), "01", "2000", "1000");
        makeLine(nma, "d", inc, "", "503", "100");
        makeLine(nma, "v", QVariant(), "", "126", "100");
    }
    {
        Register r(gone);
        Tzr_dlgAnswers answers;
        answers.Push(Tzr_dlg::mrYes);
        r.mf.aDelExecute();
    }
    QCOMPARE(count("select count(*) from A10NDFL2 where NMR = :N", {{"N", gone}}), 0);
    QCOMPARE(count("select count(*) from A10NDFL2A where NMR = :N", {{"N", gone}}), 0);
    // Six lines were made and the three of the register kept must remain.
    QCOMPARE(count("select count(*) from A10NDFL2B"), 3);

    // An income deleted in its table takes its attached deduction; the totals follow.
    Register r(keep);
    inCertificate(keep, a, [](TA10NDFL2A_bk *bk) {
        // 1000 less 100 attached and 100 from the table. The lines came in by SQL, so the 800 is
        // worked out by the card on opening.
        QCOMPARE(bk->DataSet->fieldByName("SNB")->asDecimal(), *Decimal::parse("800"));
        Tzr_dlgAnswers answers;
        answers.Push(Tzr_dlg::mrYes);
        // Puts the table on the income; the delete then removes two lines of this table, the
        // income and its deduction.
        bk->A10NDFL2B_frame->Lines->first();
        bk->A10NDFL2B_frame->aDelExecute();
        QCOMPARE(bk->A10NDFL2B_frame->Lines->recordCount(), 0);
        QCOMPARE(bk->DataSet->fieldByName("SDO")->asDecimal(), Decimal());
        // The table's deduction of 100 is still there, but with no income the tax is 0 and not
        // negative.
        QCOMPARE(bk->DataSet->value("SNI").toInt(), 0);
    });
    // Counts the "d" lines over all registers: the deleted register has none left, and this
    // certificate has just lost its two.
    QCOMPARE(count("select count(*) from A10NDFL2B where DXV = 'd'"), 0);
}

void TestNdfl2Windows::newMonthAndZeroAmount()
{
    const qint64 nmr = makeRegister(2016);
    const qint64 a = makePerson(QStringLiteral("Андреев"), QStringLiteral("Андрей"));
    const qint64 nma = makeCertificate(nmr, a, 13);
    Register r(nmr);
    inCertificate(nmr, a, [&](TA10NDFL2A_bk *bk) {
        TA10NDFL2B_frame *f = bk->A10NDFL2B_frame;
        // The first income: month 01, code 2000; a zero amount is refused with a tone
        // and says why.
        when<TA10NDFL2B_bk>([](TA10NDFL2B_bk *c) {
            QCOMPARE(c->DataSet->value("MES").toString(), QStringLiteral("01"));
            QCOMPARE(c->DataSet->value("KOD").toString(), QStringLiteral("2000"));
            // The deduction code's box shows, empty, unbound and read only; its
            // caption "Выч" does not.
            QVERIFY(c->eKVCH->isVisible());
            QVERIFY(c->eKVCH->isReadOnlyEdit());
            QVERIFY(!c->eKVCH->DataLink()->bound());
            QVERIFY(c->eKVCH->text().trimmed().isEmpty());
            QVERIFY(!c->eKVCH->Caption() || !c->eKVCH->Caption()->isVisible());
            QVERIFY(!testkit::tabReaches(c, c->eKVCH));
            Tzr_dlgAnswers answers;
            testkit::key(c, Qt::Key_Return, Qt::ControlModifier);
            // Ctrl+Enter on the blank amount must keep the card open, and the next checks want the
            // reason given and the keyboard put into the amount, ready for the figure.
            QVERIFY(c->isVisible());
            QCOMPARE(answers.Seen.value(0).Text2, QStringLiteral("Укажите сумму"));
            QCOMPARE(c->focusWidget(), static_cast<QWidget *>(c->eSMM));
            c->DataSet->setValue(QStringLiteral("MES"), QStringLiteral("05"));
            c->DataSet->setValue(QStringLiteral("SMM"), Decimal::parse("10")->toVariant());
            c->aSave->trigger();
        });
        f->aInsExecute();
        when<TA10NDFL2B_bk>([](TA10NDFL2B_bk *c) {
            // The month proposed is the one after the last line's: 05 was saved, so 06 comes.
            QCOMPARE(c->DataSet->value("MES").toString(), QStringLiteral("06"));
            c->DataSet->setValue(QStringLiteral("MES"), QStringLiteral("12"));
            c->DataSet->setValue(QStringLiteral("SMM"), Decimal::parse("10")->toVariant());
            c->aSave->trigger();
        });
        f->aInsExecute();
        when<TA10NDFL2B_bk>([](TA10NDFL2B_bk *c) {
            // After 12 there is no next month, so 12 is proposed again. With the code unchanged,
            // saving it repeats the line just entered.
            QCOMPARE(c->DataSet->value("MES").toString(), QStringLiteral("12"));
            // The same month and code twice: "Повтор", the card stays.
            Tzr_dlgAnswers answers;
            c->DataSet->setValue(QStringLiteral("SMM"), Decimal::parse("10")->toVariant());
            c->aSave->trigger();
            QCOMPARE(answers.Seen.value(0).Text2, QStringLiteral("Повтор"));
            QVERIFY(c->isVisible());
            c->aCancel->trigger();
        });
        f->aInsExecute();
    });
    // Of the three cards two were saved; the zero amount and the repeat left nothing.
    QCOMPARE(count("select count(*) from A10NDFL2B where NMA = :A", {{"A", nma}}), 2);
    QCOMPARE(count("select count(*) from A10NDFL2B where SMM = 0"), 0);
}

// An attached deduction's card shows the month and code of its income, whether it is
// attached anew (Alt+V on the income, or on a deduction of it) or opened again.
void TestNdfl2Windows::attachedDeductionShowsItsIncome()
{
    const qint64 nmr = makeRegister(2016);
    const qint64 a = makePerson(QStringLiteral("Андреев"), QStringLiteral("Андрей"));
    const qint64 nma = makeCertificate(nmr, a, 13);
    // The income of March stands before that of July with another code, so a card that took the
    // first line, and not the line it belongs to, would show 03 and 2000.
    makeLine(nma, "d", QVariant(), "03", "2000", "30000");
    const qint64 july = makeLine(nma, "d", QVariant(), "07", "2010", "70000");
    makeLine(nma, "d", july, "", "503", "4000");
    Register r(nmr);
    QStringList shown;
    const auto look = [&shown](TA10NDFL2B_bk *c) {
        // The keyboard starts in the deduction's code, Tab goes on to its amount;
        // typing the amount changes the line: the income stays shown.
        testkit::activate(c);
        // Focus is noted by object name, so the expected text below also pins down where the
        // keyboard starts and where Tab takes it.
        const QString first = c->focusWidget() ? c->focusWidget()->objectName() : QString();
        testkit::key(c->focusWidget(), Qt::Key_Tab);
        const QString next = c->focusWidget() ? c->focusWidget()->objectName() : QString();
        testkit::typeText(c->eSMM, QStringLiteral("150"));
        // Read after the amount was typed: window title, month, income code and the two focus
        // names in one string, so that three cards can be compared at once.
        shown << c->windowTitle().trimmed() + QLatin1Char(' ') + c->cMES->currentText() + QLatin1Char('|')
                     + c->eKDXD->text() + QLatin1Char(' ') + first + QStringLiteral(" Tab ") + next;
        c->aCancel->trigger();
    };
    inCertificate(nmr, a, [&](TA10NDFL2A_bk *bk) {
        TA10NDFL2B_frame *f = bk->A10NDFL2B_frame;
        testkit::activate(bk);
        // Every button of the income table stands on its bar, none behind its arrow.
        for (QToolButton *b : {f->tbIns, f->tbOpe, f->tbDel, f->tbVch})
            QVERIFY2(b->isVisible(), qPrintable(b->text()));
        // Its delete question stands with its right edge at the grid's, 11 pixels in,
        // or, where that is beyond the screen's edge, moved inside the screen.
        {
            // A separate collector for the delete question, answered "No", so the lines the rest
            // of the test needs stay.
            Tzr_dlgAnswers no;
            no.Push(Tzr_dlg::mrNo);
            f->g->setFocus();
            f->aDelExecute();
            QCOMPARE(no.Seen.size(), 1);
            const QPoint gridRight = f->g->mapToGlobal(QPoint(f->g->width(), 0));
            const QRect area = f->g->screen()->availableGeometry();
            const QRect question = no.Seen.first().Geometry;
            // QRect::right() is the last pixel inside, hence the + 1 to get the edge. The first
            // case is the edge 11 pixels in from the grid's; the second accepts a question further
            // left, provided that it lies wholly on the screen and the wanted edge was less than
            // 40 pixels from the screen's or past it.
            QVERIFY2(question.right() + 1 == gridRight.x() - 11
                         || (area.contains(question) && question.right() + 1 < gridRight.x() - 11
                             && gridRight.x() - 11 > area.right() + 1 - 40),
                     qPrintable(QStringLiteral("%1 for %2").arg(question.right() + 1).arg(gridRight.x() - 11)));
        }
        f->g->setFocus();
        // On the July income itself Alt+V attaches a new deduction to it.
        QVERIFY(f->Lines->locate(QStringLiteral("NMB"), july));
        when<TA10NDFL2B_bk>(look);
        testkit::key(f->g, Qt::Key_V, Qt::AltModifier);
        // Locating by NBB finds the deduction already attached; Alt+V there has to go to the same
        // income and not attach to the deduction.
        QVERIFY(f->Lines->locate(QStringLiteral("NBB"), july));
        when<TA10NDFL2B_bk>(look);
        testkit::key(f->g, Qt::Key_V, Qt::AltModifier);
        QVERIFY(f->Lines->locate(QStringLiteral("NBB"), july));
        when<TA10NDFL2B_bk>(look);
        // Backspace opens the existing deduction, the third way to the same card.
        testkit::key(f->g, Qt::Key_Backspace);
    });
    // All three cards must read alike: July's month and code, the keyboard in the deduction code,
    // and Tab leading to the amount.
    const QString card = QStringLiteral("Доходы и вычеты  [вычет] 07 июл|2010 eKVCH Tab eSMM");
    QCOMPARE(shown, QStringList({card, card, card}));
    // The cancelled cards attached nothing.
    QCOMPARE(count("select count(*) from A10NDFL2B where NBB = :B", {{"B", july}}), 1);
}

void TestNdfl2Windows::rateListFollowsStatus()
{
    const qint64 nmr = makeRegister(2016);
    const qint64 a = makePerson(QStringLiteral("Андреев"), QStringLiteral("Андрей"));
    const qint64 b = makePerson(QStringLiteral("Борисов"), QStringLiteral("Борис"));
    makeCertificate(nmr, a, 13);
    makeCertificate(nmr, b, 30);
    Register r(nmr);
    // Status "1": only 13, 9 (dividends from 2015) and 35 are offered; 9 is taken.
    when<TA10NDFL2A_fm>([](TA10NDFL2A_fm *fm) {
        // Queued inside the list's step, as the rate list opens from the command given there; the
        // card's step stands behind it in the order the two windows appear.
        when<TOper_fm>([](TOper_fm *op) {
            QCOMPARE(op->DataSet->recordCount(), 3);
            QVERIFY(op->DataSet->locate(QStringLiteral("T"), QStringLiteral("9")));
            // The value stored is 9, while for 2016 the list words it as 13 for dividends.
            QCOMPARE(op->DataSet->value("T_G").toString(), QStringLiteral("    13 дивиденды"));
            op->Choose();
        });
        when<TA10NDFL2A_bk>([](TA10NDFL2A_bk *bk) { bk->aSave->trigger(); });
        fm->aInsExecute();
        // The chosen rate has become a second certificate in the person's list.
        QCOMPARE(fm->DataSet->recordCount(), 2);
        fm->close();
    });
    ShowNdfl2CertificateList(nullptr, nmr, a, false);
    QCOMPARE(count("select count(*) from A10NDFL2A where INS = :I", {{"I", a}}), 2);
    // Status "2": refused.
    when<TA10NDFL2A_fm>([](TA10NDFL2A_fm *fm) {
        Tzr_dlgAnswers answers;
        fm->aInsExecute();
        // The person at rate 30 has status "2", so the refusal comes before a rate list opens; one
        // that did open would meet no step.
        QCOMPARE(answers.Seen.value(0).Text3, QStringLiteral("Статус налогоплательщика <> '1'"));
        fm->close();
    });
    ShowNdfl2CertificateList(nullptr, nmr, b, false);
    // With no status given the list has five rates, against the three offered for status "1".
    QCOMPARE(TOper_fm::ListFor(QStringLiteral("STA"), QStringLiteral("2016"), QVariant()).rows.size(), 5);
}

// A person's certificate list has no "Выбрать": Enter opens nothing, Backspace opens
// the certificate's card.
void TestNdfl2Windows::certificateListOpensByBackspace()
{
    const qint64 nmr = makeRegister(2016);
    const qint64 a = makePerson(QStringLiteral("Андреев"), QStringLiteral("Андрей"));
    makeCertificate(nmr, a, 13);
    Register r(nmr);
    int cards = 0;
    when<TA10NDFL2A_fm>([&](TA10NDFL2A_fm *fm) {
        testkit::activate(fm);
        fm->g->setFocus();
        testkit::key(fm, Qt::Key_Return);       // a card here would meet no step
        // Queued after Return was pressed, so a card Return had opened could not have used this
        // step up.
        when<TA10NDFL2A_bk>([&](TA10NDFL2A_bk *bk) {
            ++cards;
            testkit::key(bk, Qt::Key_Escape);
        });
        testkit::key(fm, Qt::Key_Backspace);
        fm->close();
    });
    ShowNdfl2CertificateList(nullptr, nmr, a, false);
    // One card in all, and that one after Backspace.
    QCOMPARE(cards, 1);
}

void TestNdfl2Windows::repeatedRateLeavesNothing()
{
    const qint64 nmr = makeRegister(2016);
    const qint64 a = makePerson(QStringLiteral("Андреев"), QStringLiteral("Андрей"));
    makeCertificate(nmr, a, 13);
    Register r(nmr);
    Tzr_dlgAnswers answers;
    when<TA10NDFL2A_fm>([](TA10NDFL2A_fm *fm) {
        when<TOper_fm>([](TOper_fm *op) {
            // The person already has a certificate at 13, and the list still offers that rate; the
            // refusal comes on choosing it.
            QVERIFY(op->DataSet->locate(QStringLiteral("T"), QStringLiteral("13")));
            op->Choose();
        });
        fm->aInsExecute();
        // Neither the list nor, as the last check shows, the table keeps a trace of the refused
        // certificate.
        QCOMPARE(fm->DataSet->recordCount(), 1);
        fm->close();
    });
    ShowNdfl2CertificateList(nullptr, nmr, a, false);
    QVERIFY(!answers.Seen.isEmpty());
    QCOMPARE(answers.Seen.value(0).Text2, QStringLiteral("= Повтор ="));
    QCOMPARE(count("select count(*) from A10NDFL2A"), 1);
}

void TestNdfl2Windows::newCertificateTakesPersonFromBook()
{
    const qint64 nmr = makeRegister(2016);
    const qint64 a = makePerson(QStringLiteral("Андреев"), QStringLiteral("Андрей"), QStringLiteral("Андреевич"));
    const qint64 nma = makeCertificate(nmr, a, 13);
    // The insert named none of these columns. The address arrives under another name: the card's
    // ADR_P is the certificate's ADRRF.
    QCOMPARE(scalar("select FM || '|' || IM || '|' || OT || '|' || INN || '|' || KUDL || '|' || ADRRF from A10NDFL2A where NMA = :A",
                    {{"A", nma}}).toString(),
             QStringLiteral("Андреев|Андрей|Андреевич|770100000079|21|101000,77,,Москва г,,Тверская ул,1,,5"));
    // A document number of 25 characters (as wide as the book and the file allow)
    // is taken whole, never cut.
    const qint64 b = makePerson(QStringLiteral("Борисов"), QStringLiteral("Борис"));
    const QString number = QStringLiteral("AB 1234567890123456789012");
    // Guards the test's own literal: a shorter one would no longer reach the column's full width.
    QCOMPARE(number.size(), 25);
    db().execute(QStringLiteral("update PASPO set KUDL = '10', NUDL = :U where INS = :I"), {{"U", number}, {"I", b}});
    // The certificate is made inside this call, after the card got the long number, since the
    // values are copied at the insert.
    QCOMPARE(scalar("select NUDL from A10NDFL2A where NMA = :A", {{"A", makeCertificate(nmr, b, 13)}}).toString(), number);
    // A row carrying the file's details keeps them.
    const qint64 loaded = db().nextId();
    // Giving a surname and first name is what marks the row as loaded; the person it points at has
    // other ones.
    db().execute(QStringLiteral("insert into A10NDFL2A (NMA, NMR, INS, STA, FM, IM) values (:A, :N, :I, 30, 'Иной', 'Из файла')"),
                 {{"A", loaded}, {"N", nmr}, {"I", a}});
    // Ends with a bar and nothing after it: the INN stays blank although the card has one. It must
    // be blank and not null, as joining a null would make the whole text null.
    QCOMPARE(scalar("select FM || '|' || IM || '|' || INN from A10NDFL2A where NMA = :A", {{"A", loaded}}).toString(),
             QStringLiteral("Иной|Из файла|"));
}

void TestNdfl2Windows::limitOf3000()
{
    const qint64 nmr = makeRegister(2016);
    // 2,999 persons with a certificate each, by a fixture procedure.
    db().executeScript(QStringLiteral(
        "SET TERM ^ ;\n"
        "CREATE PROCEDURE T_NDFL2_FILL (NMR_ INTEGER, CNT_ INTEGER) AS\n"
        "DECLARE I INTEGER = 0; DECLARE P INTEGER;\n"
        "BEGIN\n"
        "  WHILE (I < CNT_) DO BEGIN\n"
        "    P = GEN_ID(NMR_ID, 1);\n"
        "    INSERT INTO PASPO (INS, FM, IM) VALUES (:P, 'Ф' || :I, 'И');\n"
        "    INSERT INTO A10NDFL2A (NMA, NMR, INS, STA) VALUES (GEN_ID(NMR_ID, 1), :NMR_, :P, 13);\n"
        "    I = I + 1;\n"
        "  END\n"
        "END^\n"
        "SET TERM ; ^\n"));
    // Makes 2999 persons and certificates on the server in one call, which spares the test as many
    // round trips.
    db().execute(QStringLiteral("execute procedure T_NDFL2_FILL(:N, 2999)"), {{"N", nmr}});
    db().executeScript(QStringLiteral("DROP PROCEDURE T_NDFL2_FILL;\n"));
    Register r(nmr);
    // The function answers whether one more certificate is refused: at 2999 it is not, and at
    // 3000, after the next insert, it is.
    QVERIFY(!RefuseCertificateLimit(nullptr, 2016, nmr));
    makeCertificate(nmr, makePerson(QStringLiteral("Последний"), QStringLiteral("П")), 13);
    // Made after the first check, so the message read below can only come from the second.
    Tzr_dlgAnswers answers;
    QVERIFY(RefuseCertificateLimit(nullptr, 2016, nmr));
    QCOMPARE(answers.Seen.value(0).Text3, QStringLiteral("Ограничение на количество справок в реестре (3000)"));
}

// Every person value a certificate copies from its employee card, as the program
// declares them, mended on the card after the register was made: forming asks once,
// naming the person and the employee card's field; "Да" writes the card's value into
// the certificate, and the file is formed with it; "Нет" keeps the certificate's.
void TestNdfl2Windows::formingComparesCertificatesPersonsWithTheirCards_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("card");     // the card's new value (the old one: makePerson's)
    QTest::addColumn<bool>("yes");
    // Keyed by the card's column, with values that differ from those of makePerson. A copied
    // column missing here yields an empty text, which the test reports as a gap in this table.
    const QHash<QString, const char *> mended = {
        {"FM", "Петрова"}, {"IM", "Анна"}, {"OT", "Петровна"}, {"INN", "500100732259"}, {"DR", "1981-02-03"},
        {"GRA", "112"}, {"KUDL", "10"}, {"NUDL", "AB 123456"}, {"KODIN", "112"}, {"ADRIN", "Минск, ул. Ленина, 1"},
        {"ADR_P", "125009,77,,Москва г,,Тверская ул,2,,7"},
    };
    // The rows come from the program's own declaration, two for each copied column, so a new copy
    // gets its cases unasked.
    const requisites::Declaration d = testkit::declaration(QStringLiteral("2-НДФЛ"));
    QVERIFY(!d.persons.isEmpty());
    for (const requisites::Copy &c : d.persons.first().fields)
        for (bool yes : {true, false})
            QTest::newRow(qPrintable(c.column + (yes ? " Да" : " Нет")))
                << c.column << QString::fromUtf8(mended.value(c.orgColumn(), "")) << yes;
}

void TestNdfl2Windows::formingComparesCertificatesPersonsWithTheirCards()
{
    QFETCH(QString, column);
    QFETCH(QString, card);
    QFETCH(bool, yes);
    QVERIFY2(!card.isEmpty(), "no card value for this copy in the test's table");
    const requisites::Declaration d = testkit::declaration(QStringLiteral("2-НДФЛ"));
    // Points into d, which therefore has to live as long as the pointer is used.
    const requisites::Copy *copy = d.persons.first().find(column);
    QVERIFY(copy);
    const qint64 nmr = makeRegister(2016);
    const qint64 a = makePerson(QStringLiteral("Андреев"), QStringLiteral("Андрей"), QStringLiteral("Андреевич"));
    const qint64 nma = makeCertificate(nmr, a, 13);
    makeLine(nma, QStringLiteral("d"), QVariant(), QStringLiteral("01"), QStringLiteral("2000"), QStringLiteral("1000"));
    const QVariantMap k{{"A", nma}};
    // A foreign address goes with its country: the other of the pair stands on the card
    // and in the certificate alike.
    const QHash<QString, std::pair<const char *, const char *>> pair = {{"KODIN", {"ADRIN", "Минск, ул. Ленина, 1"}},
                                                                       {"ADRIN", {"KODIN", "112"}}};
    // Only the column under test may differ between card and certificate, so its partner is
    // written to both with the same value.
    if (pair.contains(column)) {
        const auto [other, v] = pair.value(column);
        db().execute(QStringLiteral("update PASPO set %1 = :V where INS = :I").arg(QLatin1String(other)),
                     {{"V", QString::fromUtf8(v)}, {"I", a}});
        db().execute(QStringLiteral("update A10NDFL2A set %1 = :V where NMA = :A").arg(QLatin1String(other)),
                     {{"V", QString::fromUtf8(v)}, {"A", nma}});
    }
    // Read before the card is changed; this is the value "Нет" has to leave in place.
    const QString old = scalar(QStringLiteral("select %1 from A10NDFL2A where NMA = :A").arg(column), k).toString();
    db().execute(QStringLiteral("update PASPO set %1 = :V where INS = :I").arg(copy->orgColumn()), {{"V", card}, {"I", a}});
    // Taken after the change, as the message names the person by the card: in the surname's case
    // it already has the new surname.
    const QString name = scalar("select trim(FM) || ' ' || trim(IM) || ' ' || trim(OT) from PASPO where INS = :I", {{"I", a}}).toString();
    Register r(nmr);
    Tzr_dlgAnswers answers;
    bool formed = false;
    when<TA10NDFL2_doc>([&](TA10NDFL2_doc *w) {
        // The comparison is asked before the forming itself, so its answer goes first. After "Нет"
        // the second answer goes on with the certificate's old value.
        answers.Push(yes ? Tzr_dlg::mrYes : Tzr_dlg::mrNo);   // the cards' values
        answers.Push(Tzr_dlg::mrYes);                         // "Сформировать отчет"
        w->ToggleForming();
        formed = w->Formed;
        w->close();
    });
    r.mf.aEntExecute();
    QStringList said;
    for (const Tzr_dlgSeen &seen : answers.Seen)
        said << seen.Text1 + '/' + seen.Text2 + '/' + seen.Text3;
    // The position of the comparison among the messages: 0 means it was the first thing said, and
    // -1, used further down, that it was not asked.
    const int asked = testkit::comparisonAsked(answers.Seen);
    QVERIFY2(asked == 0, qPrintable(said.join('\n')));
    QVERIFY2(answers.Seen[0].Text3.startsWith(name + QStringLiteral(", «%1»: в отчете «")
                                                         .arg(requisites::EmployeeCardCaption(copy->orgColumn()))),
             qPrintable(said.join('\n')));
    // One line means one difference, so no other copied column was found to disagree.
    QVERIFY2(!answers.Seen[0].Text3.contains('\n'), qPrintable(said.join('\n')));
    const QVariant stored = scalar(QStringLiteral("select %1 from A10NDFL2A where NMA = :A").arg(column), k);
    // The birth date comes back as a date and is written the ISO way, as the table of new values
    // has it; text columns are trimmed of padding.
    const QString storedText = stored.typeId() == QMetaType::QDate ? stored.toDate().toString(Qt::ISODate) : stored.toString().trimmed();
    if (yes) {
        QCOMPARE(storedText, card);
        QVERIFY2(formed, qPrintable(said.join('\n')));
    } else {
        QCOMPARE(stored.toString(), old);
    }
}

// Every person value a certificate copies, as the program declares them, wrong on the
// employee card and in the certificate alike (nothing to take from the card): the
// export of the report formed before it went wrong refuses it naming where it is
// mended, the employee card's field (the report's window closed first, the report then
// formed again); forming, the report unformed, refuses it naming the same field.
void TestNdfl2Windows::formingRefusesAPersonsValueNamingTheEmployeeCard_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("wrong");
    // A value the file refuses, by the card's column; the patronymic may be empty or anything.
    const QHash<QString, QVariant> wrong = {
        {"FM", QString()}, {"IM", QString()}, {"INN", QStringLiteral("500100732258")}, {"DR", QVariant()},
        {"GRA", QStringLiteral("11")}, {"KUDL", QStringLiteral("1")}, {"NUDL", QString()},
        {"KODIN", QStringLiteral("11")}, {"ADRIN", QString()}, {"ADR_P", QStringLiteral("125009,7,,Москва г,,Тверская ул,2,,7")},
    };
    const requisites::Declaration d = testkit::declaration(QStringLiteral("2-НДФЛ"));
    QVERIFY(!d.persons.isEmpty());
    for (const requisites::Copy &c : d.persons.first().fields) {
        // Left out because no patronymic is wrong: the file takes an empty one.
        if (c.orgColumn() == QLatin1String("OT"))
            continue;
        // A newly declared copy without a wrong value stops the test here, with its name, instead
        // of going unchecked.
        QVERIFY2(wrong.contains(c.orgColumn()), qPrintable(c.column + " has no wrong value in the test's table"));
        QTest::newRow(qPrintable(c.column)) << c.column << wrong.value(c.orgColumn());
    }
}

void TestNdfl2Windows::formingRefusesAPersonsValueNamingTheEmployeeCard()
{
    QFETCH(QString, column);
    QFETCH(QVariant, wrong);
    const requisites::Declaration d = testkit::declaration(QStringLiteral("2-НДФЛ"));
    const requisites::Copy *copy = d.persons.first().find(column);
    QVERIFY(copy);
    const qint64 nmr = makeRegister(2016);
    db().execute(QStringLiteral("update A10NDFL2 set FMO = 'Петров', IMO = 'Петр' where NMR = :N"), {{"N", nmr}});
    const qint64 a = makePerson(QStringLiteral("Андреев"), QStringLiteral("Андрей"), QStringLiteral("Андреевич"));
    const qint64 nma = makeCertificate(nmr, a, 13);
    makeLine(nma, QStringLiteral("d"), QVariant(), QStringLiteral("01"), QStringLiteral("2000"), QStringLiteral("1000"));
    // Emptied beforehand, so that a file found in it later could only come from this export.
    const QString folder = testkit::tempDir() + QStringLiteral("/person-refused");
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    Register r(nmr);
    QStringList said;
    // Rewrites the shared list from one collector and returns it as text, so a failed check shows
    // the messages of its own stage.
    const auto saidOf = [&said](const Tzr_dlgAnswers &answers) {
        said.clear();
        for (const Tzr_dlgSeen &seen : answers.Seen)
            said << seen.Text1 + '/' + seen.Text2 + '/' + seen.Text3;
        return said.join('\n');
    };
    // The wording is asked of the program and not spelled out here; the check on the caption below
    // makes sure it names a field at all.
    const QString where = requisites::OnEmployeeCard(requisites::EmployeeCardCaption(copy->orgColumn()));
    QVERIFY(!requisites::EmployeeCardCaption(copy->orgColumn()).isEmpty());
    when<TA10NDFL2_doc>([&](TA10NDFL2_doc *w) {
        {
            // Each stage has a collector in a block of its own, so the last or first message
            // looked at belongs to that stage.
            Tzr_dlgAnswers answers;
            answers.Push(Tzr_dlg::mrYes);
            // Formed while all values are good. The export needs a formed register, so the wrong
            // value can only be put in after this.
            w->ToggleForming();
            QVERIFY2(w->Formed, qPrintable(saidOf(answers)));
        }
        // A foreign address goes with its country: the other of the pair right on both,
        // written with the value gone wrong.
        if (column == QLatin1String("ADRIN") || column == QLatin1String("KODIN")) {
            const bool country = column == QLatin1String("ADRIN");
            const QString other = country ? QStringLiteral("KODIN") : QStringLiteral("ADRIN");
            const QString v = country ? QStringLiteral("112") : QStringLiteral("Минск, ул. Ленина, 1");
            db().execute(QStringLiteral("update PASPO set %1 = :V where INS = :I").arg(other), {{"V", v}, {"I", a}});
            db().execute(QStringLiteral("update A10NDFL2A set %1 = :V where NMA = :A").arg(other), {{"V", v}, {"A", nma}});
        }
        // The same wrong value goes to the card and to the certificate. A difference between them
        // would bring the comparison question instead of the refusal under test.
        db().execute(QStringLiteral("update PASPO set %1 = :V where INS = :I").arg(copy->orgColumn()),
                     {{"V", wrong}, {"I", a}});
        db().execute(QStringLiteral("update A10NDFL2A set %1 = :V where NMA = :A").arg(column), {{"V", wrong}, {"A", nma}});
        {
            Tzr_dlgAnswers answers;
            // The export window has to be waited for before the command opens it. Its save is
            // refused and leaves it open, so the step closes it with Cancel.
            when<TA10NDFL2_exp>([&](TA10NDFL2_exp *exp) {
                exp->eEOtchDir->setText(folder);
                exp->aSave->trigger();
                exp->aCancel->trigger();
            });
            w->ExportRegister();
            QVERIFY2(!answers.Seen.isEmpty(), "the export said nothing");
            QCOMPARE(answers.Seen.last().Text2, QStringLiteral("= Запрет ="));
            QVERIFY2(answers.Seen.last().Text3.contains(
                         QStringLiteral("(исправьте: %1%2, затем расформируйте и сформируйте отчет заново)")
                             .arg(requisites::CloseWindowWords(), where)),
                     qPrintable(saidOf(answers)));
            // Nothing may be written, not even a file started and given up.
            QVERIFY(QDir(folder).entryList(QDir::Files).isEmpty());
        }
        {
            Tzr_dlgAnswers answers;
            // Taking the forming back asks for confirmation; this is the answer to it.
            answers.Push(Tzr_dlg::mrYes);
            w->ToggleForming();
            QVERIFY(!w->Formed);
        }
        Tzr_dlgAnswers answers;
        // No answer is pushed here: the refusal comes before any question.
        w->ToggleForming();
        QVERIFY2(!w->Formed, qPrintable(saidOf(answers)));
        QCOMPARE(answers.Seen.size(), 1);   // no question: the card holds the same value
        // The closing bracket right after the field shows that this line stops there, without the
        // advice to unform that the export gives.
        QVERIFY2(answers.Seen.first().Text3.contains(where + QLatin1Char(')')), qPrintable(saidOf(answers)));
        w->close();
    });
    r.mf.aEntExecute();
}

void TestNdfl2Windows::formUnformAcceptedAndLocks()
{
    // Three persons: one with certificates at 13 and 35, one with a single certificate and one
    // with none. They are made out of alphabetical order, while the certificates are numbered in
    // it.
    const qint64 nmr = makeRegister(2016);
    const qint64 b = makePerson(QStringLiteral("Борисов"), QStringLiteral("Борис"));
    const qint64 a = makePerson(QStringLiteral("Андреев"), QStringLiteral("Андрей"));
    makePerson(QStringLiteral("Васильев"), QStringLiteral("Василий"));   // no certificate
    // A register the tax office would accept: the signer named, an income on each
    // certificate (forming refuses a file that would be refused).
    db().execute(QStringLiteral("update A10NDFL2 set FMO = 'Петров', IMO = 'Петр' where NMR = :N"), {{"N", nmr}});
    for (const qint64 nma : {makeCertificate(nmr, a, 13), makeCertificate(nmr, a, 35), makeCertificate(nmr, b, 13)})
        makeLine(nma, QStringLiteral("d"), QVariant(), QStringLiteral("01"), QStringLiteral("2000"), QStringLiteral("1000"));
    Register r(nmr);
    Tzr_dlgAnswers answers;
    // The certificate card's locked editors: the birth date never shows a calendar
    // button; once formed the tax lists and the notice date drop theirs and give up
    // its 16 pixels.
    struct Widths { int avt1 = 0, avt2 = 0, udata = 0; };
    // Opens the person's certificate list and from it the card, and closes both by steps nested in
    // one another. aEntExecute returns after the list has closed, so the widths are filled in by
    // then and the references are still good.
    const auto cardWidths = [](TA10NDFL2_doc *w, bool formed) {
        Widths seen;
        when<TA10NDFL2A_fm>([&](TA10NDFL2A_fm *fm) {
            when<TA10NDFL2A_bk>([&](TA10NDFL2A_bk *bk) {
                QVERIFY(!bk->findChild<TZRDateTimeEditEh *>(QStringLiteral("dDR"))->CalendarButton()->isVisible());
                QCOMPARE(bk->cAVT1->dropDownButtonShown(), !formed);
                QCOMPARE(bk->cAVT2->dropDownButtonShown(), !formed);
                QCOMPARE(bk->findChild<TZRDateTimeEditEh *>(QStringLiteral("dUDATA"))->CalendarButton()->isVisible(), !formed);
                // Taken while the card is open, once in the open register and once in the formed
                // one; the two are compared further down.
                seen = {bk->cAVT1->width(), bk->cAVT2->width(), bk->findChild<TZRDateTimeEditEh *>(QStringLiteral("dUDATA"))->width()};
                bk->aCancel->trigger();
            });
            fm->aOpeExecute();
            fm->close();
        });
        w->aEntExecute();
        return seen;
    };
    when<TA10NDFL2_doc>([&](TA10NDFL2_doc *w) {
        DataSet *l = w->DataSet;
        // One row for each person, not for each certificate: the list has three although one
        // person has two certificates and another none.
        QCOMPARE(l->recordCount(), 3);
        QCOMPARE(l->value("SPN_G").toString(), QStringLiteral("** "));
        l->locate(QStringLiteral("INS"), a);
        const Widths open = cardWidths(w, false);
        answers.Push(Tzr_dlg::mrYes);
        w->ToggleForming();
        QVERIFY(w->Formed);
        // A number belongs to the person: both certificates of the first one get 1, and the other
        // person's gets 2.
        QCOMPARE(count("select count(*) from A10NDFL2A where NMR = :N and INS = :I and SPN = 1", {{"N", nmr}, {"I", a}}), 2);
        QCOMPARE(count("select SPN from A10NDFL2A where NMR = :N and INS = :I", {{"N", nmr}, {"I", b}}), 2);
        // The register's IFNS1 is '77' and appears in the name filled up to 7700; INN and KPP run
        // together, and the register's date ends the name.
        QCOMPARE(scalar("select FNM1 || '_' || FNM2 from ANDFL2 where NMR = :N", {{"N", nmr}}).toString(),
                 QStringLiteral("NO_NDFL2_7700_7701_7701234560770101001_20170320"));
        // Kept to be compared after the register is unformed and formed again.
        const QString guid = scalar("select FNM3 from ANDFL2 where NMR = :N", {{"N", nmr}}).toString();
        QVERIFY(QRegularExpression("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$").match(guid).hasMatch());
        QCOMPARE(w->miForm->text(), QStringLiteral("Расформировать"));
        QVERIFY(w->miRegister->isEnabled());
        // "Выгрузить" chosen by keys: once its window is closed the menu drops down
        // again at it.
        testkit::closePopups(false);
        bool exported = false;
        when<TA10NDFL2_exp>([&exported](TA10NDFL2_exp *exp) {
            exported = true;
            testkit::key(exp, Qt::Key_Escape);
        });
        // Set up before Alt+O drops the menu, with the export window's step already queued before
        // that, since the choice leads straight into that window.
        testkit::pickFromPopup(QStringLiteral("Выгрузить  [*.xml ]"));
        testkit::key(w, Qt::Key_O, Qt::AltModifier);
        QVERIFY(exported);
        QCOMPARE(testkit::menuAfterCommand(), QStringLiteral("Выгрузить  [*.xml ]"));
        testkit::closePopups(true);
        // Formed: no new certificate, the list and its tables read-only.
        w->aInsExecute();
        // Only the text of the last message is looked at, because the collector spans the whole
        // test.
        QCOMPARE(answers.Seen.last().Text3, QStringLiteral("Период закрыт"));
        l->locate(QStringLiteral("INS"), a);
        when<TA10NDFL2A_fm>([&](TA10NDFL2A_fm *fm) {
            // The delete is refused with the same words, and the count of three after the window
            // closes confirms that nothing went.
            fm->aDelExecute();
            QCOMPARE(answers.Seen.last().Text3, QStringLiteral("Период закрыт"));
            when<TA10NDFL2A_bk>([](TA10NDFL2A_bk *bk) {
                QVERIFY(bk->A10NDFL2B_frame->ReadOnly);
                QVERIFY(!bk->aSave->isVisible() || !bk->aSave->isEnabled() || bk->Formed);
                bk->aCancel->trigger();
            });
            fm->aOpeExecute();
            fm->close();
        });
        w->aEntExecute();
        QCOMPARE(count("select count(*) from A10NDFL2A where NMR = :N", {{"N", nmr}}), 3);
        l->locate(QStringLiteral("INS"), a);
        const Widths locked = cardWidths(w, true);
        // At least the button's 16 pixels less (the open card's lists also grow for
        // their font; the locked ones keep the card's width less the button).
        for (const auto &[lockedWidth, openWidth] : {std::pair{locked.avt1, open.avt1}, std::pair{locked.avt2, open.avt2},
                                                     std::pair{locked.udata, open.udata}})
            QVERIFY2(openWidth - lockedWidth >= 16, qPrintable(QStringLiteral("%1 of %2").arg(lockedWidth).arg(openWidth)));

        // Unformed and formed again: a new GUID.
        answers.Push(Tzr_dlg::mrYes);
        // The same command forms and unforms, by the state the register is in.
        w->ToggleForming();
        QVERIFY(!w->Formed);
        answers.Push(Tzr_dlg::mrYes);
        w->ToggleForming();
        QVERIFY(scalar("select FNM3 from ANDFL2 where NMR = :N", {{"N", nmr}}).toString() != guid);
        // Accepted: unforming refused.
        db().execute(QStringLiteral("update ANDFL2 set STR = '*' where NMR = :N"), {{"N", nmr}});
        // The mark was set by SQL behind the window's back; without a refresh the window would
        // still see the register as not accepted.
        ANDFL2_dm->qANDFL2->refresh();
        // No answer is pushed: an accepted register is refused before any confirmation is asked.
        w->ToggleForming();
        QCOMPARE(answers.Seen.last().Text3, QStringLiteral("Принято в ИФНС"));
        // STR is the mark of acceptance and STS that of forming; the refused command must leave
        // the latter in place.
        QCOMPARE(scalar("select STS from ANDFL2 where NMR = :N", {{"N", nmr}}).toString(), QStringLiteral("*"));
        w->close();
    });
    r.mf.aEntExecute();
}

// The cell cursor stands in the column of the order, so typing searches it: a number
// in the "Спр" order finds the certificate of that number; a click on another column
// puts the cursor back in the order's column.
void TestNdfl2Windows::searchFollowsOrder()
{
    const qint64 nmr = makeRegister(2016);
    const qint64 a = makePerson(QStringLiteral("Андреев"), QStringLiteral("Андрей"));
    const qint64 b = makePerson(QStringLiteral("Борисов"), QStringLiteral("Борис"));
    makeCertificate(nmr, a, 13);
    makeCertificate(nmr, b, 13);
    // The numbers run against the alphabet, so the two orders put different persons first and the
    // checks can tell them apart.
    db().execute(QStringLiteral("update A10NDFL2A set SPN = 2 where INS = :I"), {{"I", a}});
    db().execute(QStringLiteral("update A10NDFL2A set SPN = 1 where INS = :I"), {{"I", b}});
    Register r(nmr);
    when<TA10NDFL2_doc>([&](TA10NDFL2_doc *w) {
        testkit::activate(w);
        w->g->setFocus();
        const auto columnField = [w] {
            return w->g->visibleColumns().value(w->g->currentIndex().column()).field;
        };
        QCOMPARE(columnField(), QStringLiteral("FIO_G"));
        // Switches the order from names to numbers; the same command below switches it back.
        w->aIndExecute();
        QCOMPARE(w->lInd->text(), QStringLiteral("Спр"));
        QCOMPARE(columnField(), QStringLiteral("SPN_G"));
        // A click in the amounts' columns leaves the cursor in the number's column.
        const QModelIndex other = w->g->model()->index(0, 2);
        QTest::mouseClick(w->g->viewport(), Qt::LeftButton, {}, w->g->visualRect(other).center());
        testkit::settle();
        QCOMPARE(columnField(), QStringLiteral("SPN_G"));
        // Typing a number finds the certificate of that number.
        w->DataSet->first();
        // In the order by number the person with 1 comes first, though second by name; typing 2
        // then has to move to the other one.
        QCOMPARE(w->DataSet->value("INS").toLongLong(), b);
        QTest::keyClick(w->g, Qt::Key_2);
        testkit::settle();
        QCOMPARE(w->DataSet->value("INS").toLongLong(), a);
        w->aIndExecute();
        QCOMPARE(columnField(), QStringLiteral("FIO_G"));
        w->close();
    });
    r.mf.aEntExecute();
}

// Backspace and Del on an employee without a certificate (a grey row) say that he has
// none and how to make one, open and delete nothing, and leave the row highlighted.
void TestNdfl2Windows::employeeWithoutCertificateSaysWhy()
{
    const qint64 nmr = makeRegister(2016);
    const qint64 a = makePerson(QStringLiteral("Андреев"), QStringLiteral("Андрей"));
    const qint64 b = makePerson(QStringLiteral("Борисов"), QStringLiteral("Борис"));
    makeCertificate(nmr, a, 13);
    Register r(nmr);
    Tzr_dlgAnswers answers;
    when<TA10NDFL2_doc>([&](TA10NDFL2_doc *w) {
        testkit::activate(w);
        w->g->setFocus();
        QVERIFY(w->DataSet->locate(QStringLiteral("INS"), b));
        testkit::settle();
        for (const int key : {int(Qt::Key_Backspace), int(Qt::Key_Delete)}) {
            // The count before the key, so each key is shown to bring exactly one message of its
            // own.
            const qsizetype seen = answers.Seen.size();
            QTest::keyClick(w->g, Qt::Key(key));
            testkit::settle();
            QCOMPARE(answers.Seen.size(), seen + 1);
            QCOMPARE(answers.Seen.last().Text2, QStringLiteral("У работника нет справки"));
            QCOMPARE(answers.Seen.last().Text3, QStringLiteral("Ins - создать"));
            // The message must not move the list: the row the user stood on stays current.
            QCOMPARE(w->DataSet->value("INS").toLongLong(), b);
            QVERIFY2(testkit::highlightedPixels(w->g) > 0, qPrintable(QString::number(key, 16)));
        }
        w->close();
    });
    r.mf.aEntExecute();
    // A card opened by Backspace would have met no step and been counted here.
    QCOMPARE(testkit::failedSteps(), 0);
    QCOMPARE(db().selectValue("select count(*) from A10NDFL2A").toInt(), 1);
}

void TestNdfl2Windows::formWithoutCertificates()
{
    const qint64 nmr = makeRegister(2016);
    makePerson(QStringLiteral("Андреев"), QStringLiteral("Андрей"));
    Register r(nmr);
    Tzr_dlgAnswers answers;
    when<TA10NDFL2_doc>([&](TA10NDFL2_doc *w) {
        answers.Push(Tzr_dlg::mrYes);
        w->ToggleForming();
        QVERIFY(!w->Formed);
        // Forming is confirmed first and then finds that there is nothing to form, so the reason
        // is the last message.
        QCOMPARE(answers.Seen.last().Text3, QStringLiteral("Нет данных"));
        w->close();
    });
    r.mf.aEntExecute();
    // Both the forming mark and the file name have to be empty. Should either be null, the joined
    // text is null and also reads as empty.
    QCOMPARE(scalar("select STS || FNM1 from ANDFL2 where NMR = :N", {{"N", nmr}}).toString(), QString());
}

void TestNdfl2Windows::printTemplates_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<QString>("certificate");
    QTest::addColumn<QString>("list");
    // Certificate and list change their templates in different years: 2013 brings a new
    // certificate with the list of 2012, and 2014 a new list with the certificate of 2013.
    QTest::newRow("2010") << 2010 << "p_a10ndfl2a" << "p_a10ndfl2r";
    QTest::newRow("2012") << 2012 << "p_a11ndfl2a" << "p_a11ndfl2r";
    QTest::newRow("2013") << 2013 << "p_a13ndfl2a" << "p_a11ndfl2r";
    QTest::newRow("2014") << 2014 << "p_a13ndfl2a" << "p_a14ndfl2r";
    QTest::newRow("2016") << 2016 << "p_a15ndfl2a" << "p_a14ndfl2r";
}

void TestNdfl2Windows::printTemplates()
{
    QFETCH(int, year);
    QFETCH(QString, certificate);
    QFETCH(QString, list);
    QCOMPARE(TA10NDFL2A_bk::CertificateTemplate(year), certificate);
    QCOMPARE(TA10NDFL2_doc::RegisterTemplate(year), list);
    // Looks in the source folder, where all templates are, and not in the test's program folder,
    // which has only those copied or installed.
    QVERIFY(QFile::exists(QStringLiteral(VERTAN_SOURCE_DIR "/reports/") + certificate + QStringLiteral(".xml")));
    QVERIFY(QFile::exists(QStringLiteral(VERTAN_SOURCE_DIR "/reports/") + list + QStringLiteral(".xml")));
}

void TestNdfl2Windows::certificateAddressNeverByCommas_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("parts");   // IND_G … KVA_G joined by "|", blank parts trimmed
    // Nine parts are joined by eight bars. In the first row region 77 and the city stand in their
    // places with an empty part between them; the free text, which also has eight commas, has to
    // give nine blanks.
    QTest::newRow("the card's own text") << "101000,77,,Москва г,,Тверская ул,1,2,3"
                                         << "101000|77||Москва г||Тверская ул|1|2|3";
    // Eight commas that only look like the card's: no piece lands in another part's box.
    QTest::newRow("free text of eight commas")
        << "125009, Россия, г. Москва, р-н Тверской, ул. Тверская, д. 1, корп. 2, кв. 3, оф. 4" << "||||||||";
}

void TestNdfl2Windows::certificateAddressNeverByCommas()
{
    QFETCH(QString, address);
    QFETCH(QString, parts);
    const qint64 nmr = makeRegister(2016);
    const qint64 ins = makePerson(QStringLiteral("Адресов"), QStringLiteral("Адам"));
    const qint64 nma = makeCertificate(nmr, ins, 13);
    // Written straight into the certificate, since that is the copy the print reads; the person's
    // card keeps its usual address.
    db().execute(QStringLiteral("update A10NDFL2A set ADRRF = :ADR where NMA = :A"), {{"ADR", address}, {"A", nma}});
    Register r(nmr);   // the register window makes the data module the print reads
    // The register's details are opened beside the certificate's print query, the same pair
    // certificateIncomeHeader opens for its print.
    OpenScope head(*A10NDFL2_dm->qA10NDFL2, {{QStringLiteral("NMR_"), nmr}});
    OpenScope open(*A10NDFL2_dm->qP_A11NDFL2A, {{QStringLiteral("NMR_"), nmr}, {QStringLiteral("INS_"), ins}});
    QStringList got;
    for (const char *f : {"IND_G", "REG_G", "RAI_G", "GOR_G", "PUN_G", "ULI_G", "DOM_G", "KOR_G", "KVA_G"})
        got << A10NDFL2_dm->qP_A11NDFL2A->value(QLatin1String(f)).toString().trimmed();
    QCOMPARE(got.join(QLatin1Char('|')), parts);
}

void TestNdfl2Windows::certificatePrintLeadsAFreeTextAddressOn_data()
{
    QTest::addColumn<int>("year");
    // A year for each of the four certificate templates named in printTemplates_data.
    for (const int year : {2010, 2012, 2014, 2016})   // each certificate template
        QTest::newRow(qPrintable(QString::number(year))) << year;
}

// A certificate whose person's «Место жительства» is free text, printed from its card
// (Backspace, Ctrl+P), lays no address box out empty: it is refused as forming refuses
// the file, the same line; followed (the address entered by parts on the employee
// card, the register formed taking it with «Да»), the certificate prints every part.
void TestNdfl2Windows::certificatePrintLeadsAFreeTextAddressOn()
{
    QFETCH(int, year);
    testkit::installTemplate(TA10NDFL2A_bk::CertificateTemplate(year));
    const qint64 nmr = makeRegister(year);
    db().execute(QStringLiteral("update A10NDFL2 set FMO = 'Петров', IMO = 'Петр' where NMR = :N"), {{"N", nmr}});
    const qint64 ins = makePerson(QStringLiteral("Адресов"), QStringLiteral("Адам"));
    // The free text has to be on the card before the certificate is made, because that is when the
    // certificate takes it.
    db().execute(QStringLiteral("update PASPO set ADR_P = :A where INS = :I"),
                 {{"A", QStringLiteral("125009, г. Москва, ул. Тверская, д. 1, корп. 2, кв. 3")}, {"I", ins}});
    const qint64 nma = makeCertificate(nmr, ins, 13);   // takes the person's card
    makeLine(nma, QStringLiteral("d"), QVariant(), QStringLiteral("01"), QStringLiteral("2000"), QStringLiteral("1000"));
    Register r(nmr);
    QString printRefusal, formingRefusal, asked;
    QStringList printed;
    bool formed = false;
    // Backspace on the person, Ctrl+P on the certificate's card (`preview`: the step
    // of the preview it opens).
    const auto printFromCard = [](TA10NDFL2_doc *w, const std::function<void()> &preview = {}) {
        // The card's step is queued before Backspace opens the card, and the preview's step before
        // Ctrl+P. Without a preview step, a preview that opens is left unmet and fails the test.
        when<TA10NDFL2A_bk>([preview](TA10NDFL2A_bk *bk) {
            if (preview)
                preview();
            testkit::key(bk, Qt::Key_P, Qt::ControlModifier);
            bk->aCancel->trigger();
        });
        testkit::key(w->g, Qt::Key_Backspace);
    };
    when<TA10NDFL2_doc>([&](TA10NDFL2_doc *w) {
        QVERIFY(w->DataSet->locate(QStringLiteral("INS"), ins));
        {
            Tzr_dlgAnswers answers;
            printFromCard(w);   // no preview may open
            QCOMPARE(answers.Seen.size(), 1);
            QCOMPARE(answers.Seen[0].Text2, QStringLiteral("= Запрет ="));
            printRefusal = answers.Seen[0].Text3;
        }
        // No answers are given, as nothing should be asked: the card and the certificate hold the
        // same free text, so only the refusal comes.
        const QList<Tzr_dlgSeen> refused = formByKeys(w);
        formingRefusal = refused.isEmpty() ? QString() : refused.last().Text3;

        // The way on: the employee card's «Место жительства» entered by its parts.
        dm->qPASPO.close();
        // The query is closed, given its parameter and opened again before the person is looked
        // up; the card shown below edits the row it then stands on.
        dm->qPASPO.setParam(QStringLiteral("STS_"), QStringLiteral(" "));
        dm->qPASPO.open();
        QVERIFY(dm->qPASPO.locate(QStringLiteral("INS"), ins));
        // Three windows deep: the person's card opens the address card, and that one the list of
        // regions. Each step queues the next before pressing Insert, the key that opens it.
        when<TS_PASPO_bk>([](TS_PASPO_bk *bk) {
            when<TADRBlank>([](TADRBlank *adr) {
                adr->eREG->setFocus();
                when<TS_REG_fm>([](TS_REG_fm *reg) {
                    QVERIFY(reg->DataSet->locate(QStringLiteral("REG"), QStringLiteral("77")));
                    testkit::key(reg, Qt::Key_Return);
                });
                QTest::keyClick(adr->eREG, Qt::Key_Insert);
                testkit::key(adr, Qt::Key_Return, Qt::ControlModifier);
            });
            bk->eADR_P->setFocus();
            QTest::keyClick(bk->eADR_P, Qt::Key_Insert);
            testkit::key(bk, Qt::Key_Return, Qt::ControlModifier);
        });
        TS_PASPO_bk *card = nullptr;
        QCOMPARE(ShowBook(card, 0, w, nullptr), int(Tzr_bk::mrOk));
        dm->qPASPO.close();

        // The first answer takes the card's mended address into the certificate, the second
        // confirms the forming.
        const QList<Tzr_dlgSeen> taken = formByKeys(w, {Tzr_dlg::mrYes, Tzr_dlg::mrYes});
        asked = taken.isEmpty() ? QString() : taken.first().Text3;
        formed = w->Formed;
        QVERIFY(w->DataSet->locate(QStringLiteral("INS"), ins));
        printFromCard(w, [&] {
            when<TA10NDFL2_pp>([&](TA10NDFL2_pp *pp) {
                // The texts are collected while the preview is open, as the pages belong to its
                // report.
                for (const report::PreparedPage &page : pp->frxReport.pages())
                    printed << testkit::pageTexts(page);
                pp->close();
            });
        });
        w->close();
    });
    r.mf.aEntExecute();
    // The print says forming's line, and that forming («Да») takes the mended card: the
    // certificate reads the report's copy until then.
    const QString words = QStringLiteral("адрес записан текстом, не по частям карточки адреса (исправьте: закройте окно отчета, "
                                         "затем Справочники → Работники, поле «Место жительства»");
    const QString thenForm = QStringLiteral(", затем сформируйте отчет: ответ «Да» на вопрос о значениях карточек возьмет "
                                            "исправленный адрес)");
    QVERIFY2(printRefusal.endsWith(words + thenForm), qPrintable(printRefusal));
    QVERIFY2(printRefusal.startsWith(QStringLiteral("Адресов Адам")), qPrintable(printRefusal));
    // The print's line is forming's line with a longer ending, so cutting that ending back to the
    // bracket has to give forming's line word for word.
    QString formingLine = printRefusal;
    formingLine.replace(thenForm, QStringLiteral(")"));
    QVERIFY2(formingRefusal.split(QLatin1Char('\n')).contains(formingLine), qPrintable(formingRefusal));
    QVERIFY2(asked.contains(QStringLiteral("«Место жительства»")), qPrintable(asked));
    QVERIFY(formed);
    // Only region 77 was chosen by hand. The index, street, house, building and flat were already
    // in their parts when the address card opened on the free text; the city has no part of its
    // own here.
    QCOMPARE(scalar(QStringLiteral("select ADRRF from A10NDFL2A where NMA = :A"), {{"A", nma}}).toString(),
             QStringLiteral("125009,77,,,,Тверская ул,1,2,3"));
    for (const QString &part : {QStringLiteral("125009"), QStringLiteral("77"), QStringLiteral("Тверская ул"),
                                QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")})
        QVERIFY2(printed.contains(part), qPrintable(part + QStringLiteral(" not in: ") + printed.join(QLatin1Char('|'))));
}

void TestNdfl2Windows::certificateIncomeHeader_data()
{
    QTest::addColumn<int>("year");
    for (const int year : {2010, 2012, 2014, 2016})
        QTest::newRow(qPrintable(QString::number(year))) << year;
}

// Each year's certificate prints its income table's header whole: every caption
// inside its cell on paper and at the preview's screen resolution, the cells of one
// height and font size, and the first income right under them.
void TestNdfl2Windows::certificateIncomeHeader()
{
    QFETCH(int, year);
    const QString name = TA10NDFL2A_bk::CertificateTemplate(year);
    testkit::installTemplate(name);
    const qint64 nmr = makeRegister(year);
    const qint64 ins = makePerson(QStringLiteral("Заголовков"), QStringLiteral("Захар"));
    const qint64 nma = makeCertificate(nmr, ins, 13);
    // The code 2760 marks the first income: it is searched for among the printed texts to find the
    // row below the header.
    makeLine(nma, QStringLiteral("d"), {}, QStringLiteral("01"), QStringLiteral("2760"), QStringLiteral("1234.56"));
    Register r(nmr);
    QVector<report::PreparedPage> pages;
    {
        ::DataSet *ds = year == 2010 ? A10NDFL2_dm->qP_A10NDFL2A : A10NDFL2_dm->qP_A11NDFL2A;
        // The 2010 certificate has a query of its own, found by the certificate's key; the later
        // years share one that asks for the register and the person.
        const QVariantMap params = year == 2010 ? QVariantMap{{QStringLiteral("NMA_"), nma}}
                                                : QVariantMap{{QStringLiteral("NMR_"), nmr}, {QStringLiteral("INS_"), ins}};
        OpenScope head(*A10NDFL2_dm->qA10NDFL2, {{QStringLiteral("NMR_"), nmr}});
        OpenScope open(*ds, params);
        TA10NDFL2_pp pp;
        pp.ReportName = name;
        // Prepares the pages without showing a window, so no step is needed.
        pp.ShowPreview = false;
        pp.FormShow();
        QVERIFY2(pp.frxReport.errors().isEmpty(), qPrintable(pp.frxReport.errors().join('\n')));
        // Taken out of the window because it is destroyed at the end of this block.
        pages = pp.frxReport.pages();
    }
    QVERIFY(!pages.isEmpty());
    const QStringList captions{QStringLiteral("Месяц"), QStringLiteral("Код дохода"), QStringLiteral("Сумма дохода"),
                               QStringLiteral("Код вычета"), QStringLiteral("Сумма вычета")};
    QVector<report::PageItem> header;
    // Will point into the items of the first page, so pages must not be changed while it is in
    // use.
    const report::PageItem *income = nullptr;
    for (const report::PageItem &it : pages.first().items) {
        if (it.kind != report::PageItem::Text)
            continue;
        if (captions.contains(it.text))
            header << it;
        else if (it.text == QLatin1String("2760") && !income)
            income = &it;
    }
    // The income table's header line (section 4 below has its own "Код вычета" and
    // "Сумма вычета").
    const auto month = std::find_if(header.cbegin(), header.cend(),
                                    [](const report::PageItem &it) { return it.text == QStringLiteral("Месяц"); });
    QVERIFY(month != header.cend());
    const double top = month->rect.top();
    // Keeps the captions on the same height as "Месяц", which the deductions section does not
    // have; this drops that section's captions of the same wording.
    header.erase(std::remove_if(header.begin(), header.end(),
                                [top](const report::PageItem &it) { return !qFuzzyCompare(it.rect.top(), top); }),
                 header.end());
    // Five captions, each printed once in the left and once in the right half.
    QCOMPARE(header.size(), 10);   // the two halves of the table
    QVERIFY(income);
    // The two halves keep one column width each.
    for (const QString &caption : captions) {
        QList<double> widths;
        for (const report::PageItem &it : header)
            if (it.text == caption)
                widths << it.rect.width();
        // Both halves have to be found, so that the comparison of their widths has two figures to
        // work on.
        QCOMPARE(widths.size(), 2);
        QVERIFY2(qAbs(widths.at(0) - widths.at(1)) < 0.01,
                 qPrintable(QStringLiteral("%1: %2 and %3 mm").arg(caption).arg(widths.at(0)).arg(widths.at(1))));
    }
    QStringList differ;
    // Gathers all cells that stand out from the first one, with their sizes, so that one failure
    // shows the whole header.
    for (const report::PageItem &it : header)
        if (it.font.size != header.first().font.size || it.rect.top() != header.first().rect.top()
            || it.rect.height() != header.first().rect.height())
            differ << QStringLiteral("%1: %2 pt, %3-%4 mm").arg(it.text).arg(it.font.size).arg(it.rect.top()).arg(it.rect.bottom());
    QVERIFY2(differ.isEmpty(), qPrintable(differ.join('\n')));
    // The first income has to begin where the header ends, to within a hundredth of a millimetre:
    // more would be a gap, less an overlap.
    QVERIFY2(qAbs(income->rect.top() - header.first().rect.bottom()) < 0.01,
             qPrintable(QStringLiteral("header ends at %1 mm, the first income starts at %2 mm")
                            .arg(header.first().rect.bottom())
                            .arg(income->rect.top())));
    // A copy of the page with the header alone, so that the two checks on cut texts do not report
    // other parts of the certificate.
    QVector<report::PreparedPage> headerOnly{pages.first()};
    headerOnly.first().items = header;
    const QStringList over = testkit::overflowingTexts(headerOnly);
    QVERIFY2(over.isEmpty(), qPrintable(over.join('\n')));
    // The check at screen resolution also needs the template's own text, read from the place the
    // program prints from.
    QFile tpl(Tzr_pp::TemplatePath(name));
    QVERIFY(tpl.open(QIODevice::ReadOnly));
    const QStringList cut = testkit::captionsCutOnScreen(headerOnly, QString::fromUtf8(tpl.readAll()));
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join('\n')));
}

void TestNdfl2Windows::registerCountAndPdf()
{
    const qint64 nmr = makeRegister(2016, 1, QStringLiteral("*"));
    const qint64 a = makePerson(QStringLiteral("Андреев"), QStringLiteral("Андрей"));
    const qint64 b = makePerson(QStringLiteral("Борисов"), QStringLiteral("Борис"));
    makeCertificate(nmr, a, 13);
    makeCertificate(nmr, a, 35);
    const qint64 nb = makeCertificate(nmr, b, 13);
    // The tax is set by SQL because nothing here opens the card to compute it; the figure is
    // looked for in the printed text later.
    db().execute(QStringLiteral("update A10NDFL2A set SNI = 12298 where NMA = :A"), {{"A", nb}});
    Register r(nmr);
    OpenScope list(*A10NDFL2_dm->qP_A11NDFL2R, {{QStringLiteral("NMR_"), nmr}});
    // Three certificates for two persons give two rows.
    QCOMPARE(TA10NDFL2_dm::CountRows(*A10NDFL2_dm->qP_A11NDFL2R), 2);   // persons, not certificates

    // The register list and a certificate exported as PDF: the persons, the count,
    // the computed tax and the certificate's every section.
    auto exportPdf = [] {
        // Queues a step that exports from the print window and closes it. The old report.pdf is
        // removed first, so that the text read afterwards cannot come from an earlier export, and
        // no viewer is opened.
        when<TA10NDFL2_pp>([](TA10NDFL2_pp *pp) {
            pp->OpenAfterExport = false;
            QFile::remove(ProgramFile("temp") + QStringLiteral("/report.pdf"));
            pp->aPDFExecute();
            pp->close();
        });
    };
    auto pdfText = [] {
        QProcess pt;
        // Needs pdftotext on the machine. Without it, or if it has no result within 20 seconds,
        // the text is empty and the checks that follow fail.
        pt.start(QStringLiteral("pdftotext"), {ProgramFile("temp") + QStringLiteral("/report.pdf"), QStringLiteral("-")});
        pt.waitForFinished(20000);
        return QString::fromUtf8(pt.readAllStandardOutput());
    };
    when<TA10NDFL2_doc>([&](TA10NDFL2_doc *w) {
        exportPdf();
        w->PrintRegister();
        const QString text = pdfText();
        QVERIFY2(text.contains(QStringLiteral("Количество справок: 2")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Андреев")) && text.contains(QStringLiteral("Борисов")));
        w->close();
    });
    r.mf.aEntExecute();
    inCertificate(nmr, b, [&](TA10NDFL2A_bk *bk) {
        exportPdf();
        bk->BookPrint();
        const QString text = pdfText();
        QVERIFY2(text.contains(QStringLiteral("Борисов")) && text.contains(QStringLiteral("12298")), qPrintable(text));
        // A certificate without deductions still has its section 4, the table empty.
        QVERIFY2(text.contains(QStringLiteral("4. Стандартные, социальные и имущественные налоговые вычеты")),
                 qPrintable(text));
        bk->aCancel->trigger();
    });

    // A missing template says so and changes nothing.
    {
        Tzr_dlgAnswers answers;
        // The window is shown no preview and has no such template, so FormShow ends with the
        // message; the two texts are joined in the order they read.
        TA10NDFL2_pp pp;
        pp.ReportName = QStringLiteral("p_none");
        pp.ShowPreview = false;
        pp.FormShow();
        QCOMPARE(answers.Seen.value(0).Text2 + answers.Seen.value(0).Text1, QStringLiteral("Файл отчета не найден."));
    }
}

// A surname mended on the employee card after the certificate was made: forming, chosen
// by keys, asks once and "Да" takes the card's name; a refusal for another reason
// follows (another person's certificate without incomes, or the same person's other
// certificate): the certificates keep the card's name, the list shows it at once, and
// the next forming does not ask again.
void TestNdfl2Windows::formingTakesCardValuesWhateverRefusalFollows_data()
{
    QTest::addColumn<bool>("samePerson");   // the refused certificate is the mended person's
    QTest::newRow("another person refused") << false;
    QTest::newRow("the same person refused") << true;
}

void TestNdfl2Windows::formingTakesCardValuesWhateverRefusalFollows()
{
    QFETCH(bool, samePerson);
    const qint64 nmr = makeRegister(2016);
    const qint64 a = makePerson(QStringLiteral("Петрв"), QStringLiteral("Пётр"), QStringLiteral("Петрович"));
    const qint64 nma = makeCertificate(nmr, a, 13);
    // The mended person's first certificate has an income, so the refusal comes from the other
    // certificate made below.
    makeLine(nma, QStringLiteral("d"), QVariant(), QStringLiteral("01"), QStringLiteral("2000"), QStringLiteral("1000"));
    // A certificate without incomes: the file refuses it.
    const qint64 other = samePerson ? a : makePerson(QStringLiteral("Борисов"), QStringLiteral("Борис"));
    // For the same person the second certificate needs another rate, as a repeated one is refused.
    makeCertificate(nmr, other, samePerson ? 30 : 13);
    // Makes card and certificate agree in every copied value first, so the surname changed next is
    // the one difference to be asked about.
    copyCardsIntoCertificates(nmr);
    db().execute(QStringLiteral("update PASPO set FM = 'Петров' where INS = :I"), {{"I", a}});
    const QVariantMap k{{"N", nmr}, {"I", a}};
    Register r(nmr);
    QList<Tzr_dlgSeen> first, second;
    QString before, after, again;
    when<TA10NDFL2_doc>([&](TA10NDFL2_doc *w) {
        before = visibleRow(w, a);
        // A single "Да" is enough: the refusal for the missing incomes comes before the forming is
        // confirmed.
        first = formByKeys(w, {Tzr_dlg::mrYes});   // "Да": the cards' values
        after = visibleRow(w, a);
        second = formByKeys(w);
        again = visibleRow(w, a);
        w->close();
    });
    r.mf.aEntExecute();
    QStringList said;
    for (const Tzr_dlgSeen &seen : first)
        said << seen.Text1 + '/' + seen.Text2 + '/' + seen.Text3;
    QVERIFY2(before.contains(QStringLiteral("Петрв")), qPrintable(before));
    // The question about the cards came first, and the refusal for missing incomes followed it.
    QCOMPARE(testkit::comparisonAsked(first), 0);
    QVERIFY2(said.join('\n').contains(QStringLiteral("нет доходов")), qPrintable(said.join('\n')));
    // All certificates of the person have the new surname, compared with their number because it
    // is one or two depending on the row.
    QCOMPARE(count("select count(*) from A10NDFL2A where NMR = :N and INS = :I and FM = 'Петров'", k),
             count("select count(*) from A10NDFL2A where NMR = :N and INS = :I", k));
    // Read from the list before the window was closed or opened again, so the list itself must
    // have been refreshed.
    QVERIFY2(after.contains(QStringLiteral("Петров")) && !after.contains(QStringLiteral("Петрв")), qPrintable(after));
    // The second time nothing differs, so the question is gone, but the refusal has to come again.
    QCOMPARE(testkit::comparisonAsked(second), -1);
    QVERIFY2(!second.isEmpty(), "the second forming was not refused");
    QVERIFY2(again.contains(QStringLiteral("Петров")), qPrintable(again));
    QCOMPARE(scalar("select STS from ANDFL2 where NMR = :N", k).toString().trimmed(), QString());
}

// A certificate without incomes refuses forming with the keys that enter them; those
// keys, pressed in the report window, reach the certificate's income lines, and the
// register then forms.
void TestNdfl2Windows::incomeRefusalNamesTheKeysThatAct()
{
    const qint64 nmr = makeRegister(2016);
    const qint64 a = makePerson(QStringLiteral("Андреев"), QStringLiteral("Андрей"), QStringLiteral("Андреевич"));
    makeCertificate(nmr, a, 13);
    // Leaves no difference to ask about, so that the first forming goes straight to the refusal.
    copyCardsIntoCertificates(nmr);
    Register r(nmr);
    QString refusal;
    bool formed = false, incomesFocused = false;
    when<TA10NDFL2_doc>([&](TA10NDFL2_doc *w) {
        {
            Tzr_dlgAnswers answers;
            // No answers are pushed. The message about incomes is picked out by its words,
            // wherever it stands among those shown.
            w->ToggleForming();
            for (const Tzr_dlgSeen &seen : answers.Seen)
                if (seen.Text3.contains(QStringLiteral("нет доходов")))
                    refusal = seen.Text3;
        }
        QVERIFY(A10NDFL2_dm->qA10NDFL2_DOC->locate(QStringLiteral("INS"), a));
        w->g->selectRow(A10NDFL2_dm->qA10NDFL2_DOC->recNo());
        when<TA10NDFL2A_bk>([&](TA10NDFL2A_bk *bk) {
            // Follows the refusal's own instructions: F2 must bring the keyboard to the income
            // table, and Insert there opens the line card that typeLine has been set up for.
            testkit::key(bk, Qt::Key_F2);
            incomesFocused = bk->A10NDFL2B_frame->g->hasFocus();
            typeLine<TA10NDFL2B_bk>(QStringLiteral("2000"), QStringLiteral("1000"));
            testkit::key(bk->A10NDFL2B_frame->g, Qt::Key_Insert);
            bk->aSave->trigger();
        });
        // Does not return until the certificate's card has been saved and closed, so the forming
        // below already finds the income.
        testkit::key(w->g, Qt::Key_Backspace);
        Tzr_dlgAnswers answers;
        answers.Push(Tzr_dlg::mrYes);   // "Сформировать отчет"
        w->ToggleForming();
        formed = w->Formed;
        w->close();
    });
    r.mf.aEntExecute();
    QVERIFY2(refusal.contains(QStringLiteral("Backspace на справке в окне реестра")), qPrintable(refusal));
    QVERIFY2(refusal.contains(QStringLiteral("F2")) && refusal.contains(QStringLiteral("Ins")), qPrintable(refusal));
    // The refusal must not name Enter, as the keys it does name are the ones the test has just
    // used.
    QVERIFY2(!refusal.contains(QStringLiteral("Enter")), qPrintable(refusal));
    QVERIFY(incomesFocused);
    QCOMPARE(count("select count(*) from A10NDFL2B B join A10NDFL2A A on A.NMA = B.NMA where A.NMR = :N",
                   {{"N", nmr}}), 1);
    QVERIFY(formed);
}


// A certificate of a formed register has nothing to type: it opens with the keyboard
// on "Закрыть", and Return closes it (no print preview opens).
void TestNdfl2Windows::formedCertificateOpensOnClose()
{
    // Formed by its status alone: that is what the card goes by when it locks itself.
    const qint64 nmr = makeRegister(2016, 1, QStringLiteral("*"));
    const qint64 ins = makePerson(QStringLiteral("Иванов"), QStringLiteral("Иван"), QStringLiteral("Иванович"));
    makeCertificate(nmr, ins, 13);
    Register r(nmr);
    bool closedByReturn = false;
    inCertificate(nmr, ins, [&](TA10NDFL2A_bk *bk) {
        QCOMPARE(bk->focusWidget(), static_cast<QWidget *>(bk->bCancel));
        QCOMPARE(bk->bCancel->text(), QStringLiteral("Закрыть"));
        // A print preview opening here would meet no step and fail the test in cleanup. The card
        // being closed also keeps inCertificate from saving it.
        testkit::key(bk, Qt::Key_Return);
        closedByReturn = !bk->isVisible();
    });
    QVERIFY(closedByReturn);
}

void TestNdfl2Windows::certificateListShowsItsNumber_data()
{
    QTest::addColumn<int>("font");
    // One row for each font of the layout table; the number passed on is its position there.
    const QList<testkit::LayoutFont> &fonts = testkit::layoutFonts();
    for (int f = 0; f < fonts.size(); ++f)
        QTest::newRow(fonts[f].name) << f;
}

// The certificate list reached by Return on an employee with two certificates, in
// the main window's first size: the certificate's number and rate stand whole at the
// left of the list with the page of amounts beside them, whatever the font; scrolled
// sideways by the user, Left brings the list back to its left edge. The person list
// before it shows a long name on one line, whole where its page leaves room.
void TestNdfl2Windows::certificateListShowsItsNumber()
{
    QFETCH(int, font);
    // Stands before the register so that its windows are made in this size and font, and goes
    // after them.
    const FirstSize first(font);
    const qint64 nmr = makeRegister(2016);
    const qint64 ins = makePerson(QStringLiteral("Андреев"), QStringLiteral("Андрей"));
    makeCertificate(nmr, ins, 13);
    makeCertificate(nmr, ins, 35);
    makeCertificate(nmr, makePerson(QStringLiteral("Константинопольская"), QStringLiteral("Александра")), 13);
    Register r(nmr);
    r.mf.show();
    // Column positions and widths are only settled once the window is really on the screen.
    QVERIFY(QTest::qWaitForWindowExposed(&r.mf));
    // Where the columns of the list stand in its viewport.
    const auto placed = [](DBGrid *g) {
        // Columns with tag 0 stand on every page of the list, while the others come and go with
        // the page; only the former are reported.
        QStringList out;
        const QList<DBGrid::Column> vis = g->visibleColumns();
        for (int c = 0; c < vis.size(); ++c)
            if (vis[c].tag == 0)
                out << QStringLiteral("%1 at %2").arg(vis[c].field).arg(g->columnViewportPosition(c));
        return out;
    };
    bool seen = false;
    QStringList names;
    when<TA10NDFL2_doc>([&](TA10NDFL2_doc *doc) {
        when<TA10NDFL2A_fm>([&](TA10NDFL2A_fm *fm) {
            DBGrid *g = fm->g;
            testkit::settle();
            // The number column's width on the first page, to which it has to return after the
            // trip to the second.
            const int spn = g->columnWidth(0);
            QCOMPARE(placed(g), QStringList({QStringLiteral("SPN at 0"), QStringLiteral("STA_G at %1").arg(spn)}));
            QCOMPARE(g->header()->lines(0, 0), QStringList({QStringLiteral("Справка")}));
            QCOMPARE(g->header()->bandRect(0, 0).left(), 0);
            const QStringList faults = testkit::titleFaults(g);
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
            // The page of amounts starts beside the certificate's columns.
            QCOMPARE(g->columnViewportPosition(2), spn + g->columnWidth(1));
            // Scrolled away by the user (where the list is wider than its window),
            // Left goes back to the left edge; Right and Left keep the number in view.
            g->horizontalScrollBar()->setValue(g->horizontalScrollBar()->maximum());
            // The first Left only brings the view back to its left edge; the page, as the Left
            // further down shows, changes when the view is already there.
            testkit::key(g, Qt::Key_Left);
            QCOMPARE(g->horizontalScrollBar()->value(), 0);
            const int row = g->currentIndex().row();
            QVERIFY(row >= 0);
            testkit::key(g, Qt::Key_Right);
            // The grid's tag is the number of the page shown, counted from 1.
            QCOMPARE(g->tag(), 2);
            testkit::settle();
            // The certificate the user stood on stays current and marked.
            QCOMPARE(g->currentIndex().row(), row);
            QVERIFY(g->selectionModel()->isRowSelected(row, QModelIndex()));
            // A page of fewer figures leaves the number column its whole width.
            QCOMPARE(placed(g), QStringList({QStringLiteral("SPN at 0"),
                                             QStringLiteral("STA_G at %1").arg(g->columnWidth(0))}));
            testkit::key(g, Qt::Key_Left);
            QCOMPARE(g->tag(), 1);
            testkit::settle();
            QCOMPARE(placed(g), QStringList({QStringLiteral("SPN at 0"), QStringLiteral("STA_G at %1").arg(spn)}));
            // Reached only if the checks before it held, since a failed one leaves the step; the
            // check after the command would then also show that this part was cut short.
            seen = true;
            testkit::key(fm, Qt::Key_Escape);
        });
        // The person list: a long name on one line, whole where the page leaves room.
        testkit::settle();
        // Carried out in a local and checked at the end, so that a fault does not leave the
        // windows open half way.
        names = testkit::lineFaults(doc->g);
        QVERIFY(doc->DataSet->locate(QStringLiteral("INS"), ins));
        testkit::key(doc->g, Qt::Key_Return);
        testkit::key(doc, Qt::Key_Escape);
    });
    // Return on the register opens the report window; this call is over when that window has been
    // closed.
    testkit::key(r.mf.g, Qt::Key_Return);
    QVERIFY(seen);
    QVERIFY2(names.isEmpty(), qPrintable(names.join(QLatin1Char('\n'))));
}

void TestNdfl2Windows::eightDigitFiguresWhole_data()
{
    certificateListShowsItsNumber_data();
}

// Certificates of eight-digit amounts (the register's totals of nine) beside a long
// name, in the main window's first size: on every page of the register and of the
// certificate list each figure stands whole wherever another column has room beyond
// its own, and the certificate's number column takes no more than its given width.
void TestNdfl2Windows::eightDigitFiguresWhole()
{
    QFETCH(int, font);
    const FirstSize first(font);
    const qint64 nmr = makeRegister(2016);
    const qint64 ins = makePerson(QStringLiteral("Константинопольская"), QStringLiteral("Александра"),
                                  QStringLiteral("Константиновна"));
    // Two certificates of 99999999.99 add up to 199999999.98, the nine digits the register's list
    // has to show for the person.
    for (int sta : {13, 35}) {
        const qint64 nma = makeCertificate(nmr, ins, sta);
        // Every figure is a different number of full width, so a fault names its column by the
        // value in it.
        db().execute(QStringLiteral("update A10NDFL2A set SDO = 99999999.99, SNB = 99999998.99, SNI = 99999997, "
                                    "SNU = 99999996, SNO = 99999995, SNL = 99999994, SNN = 99999993 where NMA = :A"),
                     {{"A", nma}});
    }
    Register r(nmr);
    r.mf.show();
    QVERIFY(QTest::qWaitForWindowExposed(&r.mf));
    // The faults of every page of `g`, stepped to by Right from the first.
    const auto pages = [](QWidget *w, DBGrid *g, const QString &list) {
        QStringList faults;
        testkit::settle();
        // Checks the page shown and then goes one to the right, five times over; the grid's tag in
        // the text tells which page a fault belongs to.
        for (int page = 1; page <= 5; ++page) {
            for (const QString &f : testkit::cellFaults(g))
                faults << QStringLiteral("%1, page %2: %3").arg(list).arg(g->tag()).arg(f);
            testkit::key(w, Qt::Key_Right);
            testkit::settle();
        }
        return faults;
    };
    QStringList faults;
    int number = 0, given = 0;
    when<TA10NDFL2_doc>([&](TA10NDFL2_doc *doc) {
        when<TA10NDFL2A_fm>([&](TA10NDFL2A_fm *fm) {
            testkit::settle();
            number = fm->g->columnWidth(0);
            // The width the grid gives the column for its contents; the real one may be smaller
            // but not larger, as the last check has it.
            given = fm->g->fittedWidth(fm->g->visibleColumns().at(0));
            // SNB as the list writes it: 99999998.99 with a dash before the kopecks and a space
            // after them.
            QCOMPARE(fm->g->cellText(0, 3), QStringLiteral("99999998-99 "));
            // Where the figures fit the view, the page's empty filler column does not
            // push it past the view's edge.
            int figures = 0;
            // Adds up all visible columns but the last, the page's filler, to see whether the
            // figures alone fit the view.
            for (int c = 0; c + 1 < fm->g->visibleColumns().size(); ++c)
                figures += fm->g->columnWidth(c);
            if (figures <= fm->g->viewport()->width())
                QCOMPARE(fm->g->horizontalScrollBar()->maximum(), 0);
            faults << pages(fm, fm->g, QStringLiteral("certificates"));
            testkit::key(fm, Qt::Key_Escape);
        });
        faults << pages(doc, doc->g, QStringLiteral("register"));
        // Takes back the five steps to the right, so that Return is pressed from the first page.
        for (int page = 1; page <= 5; ++page)
            testkit::key(doc, Qt::Key_Left);
        QVERIFY(doc->DataSet->locate(QStringLiteral("INS"), ins));
        testkit::key(doc->g, Qt::Key_Return);
        testkit::key(doc, Qt::Key_Escape);
    });
    testkit::key(r.mf.g, Qt::Key_Return);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    // A width above 0 also shows that the inner step ran at all.
    QVERIFY2(number > 0 && number <= given, qPrintable(QStringLiteral("%1 of %2").arg(number).arg(given)));
}

void TestNdfl2Windows::commandsWaitForARefusedFigure_data()
{
    QTest::addColumn<bool>("certificate");
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("typed");
    // Each row has a figure its field refuses: three digits for the correction number, 0 for the
    // register's number, ten digits for the tax.
    QTest::newRow("register card correction number") << false << "eKOR" << "123";
    QTest::newRow("register card number 0") << false << "eDOK" << "0";
    QTest::newRow("certificate tax withheld") << true << "eSNU" << "1 234 567 890";
}

// A figure too long for its field standing in the register's card (opened with
// "Открыть") or in a certificate's card with the tax withheld typed by hand: no
// command of the card (keys, buttons, menus, frames read from the card itself) runs
// past it, nothing is written, the figure stays with the keyboard in it.
void TestNdfl2Windows::commandsWaitForARefusedFigure()
{
    QFETCH(bool, certificate);
    QFETCH(QString, editor);
    QFETCH(QString, typed);
    const qint64 nmr = makeRegister(2016);
    const qint64 ins = makePerson(QStringLiteral("Иванов"), QStringLiteral("Иван"));
    const qint64 nma = makeCertificate(nmr, ins, 13);
    // The blank AVT1 lets the withheld tax be typed by hand, without which its editor is locked;
    // 100 is the value that has to survive.
    db().execute(QStringLiteral("update A10NDFL2A set AVT1 = '', SNU = 100 where NMA = :A"), {{"A", nma}});
    makeLine(nma, "d", QVariant(), "01", "2000", "4000");
    Register r(nmr);
    QStringList faults, tried;
    // Takes the common base of both cards, so the one check serves either. The collector is made
    // before the figure is typed, so that it also has the messages of the typing itself.
    const auto check = [&](Tzr_bk *bk) {
        Tzr_dlgAnswers answers;
        faults = testkit::typedFigureFaults(bk, editor, typed, answers, &tried);
        bk->done(Tzr_bk::mrCancel);               // Esc would save the certificate: closed unsaved
    };
    if (certificate) {
        OpenScope open(*A10NDFL2_dm->qA10NDFL2A, {{QStringLiteral("NMR_"), nmr}, {QStringLiteral("INS_"), ins}});
        // The step is queued before the call that shows the card and blocks until check has closed
        // it.
        when<TA10NDFL2A_bk>(check);
        ShowNdfl2Certificate(nullptr, nullptr);
    } else {
        when<TA10NDFL2_bk>(check);
        r.mf.aOpeExecute();
    }
    testkit::settle();
    QCOMPARE(testkit::failedSteps(), 0);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    // Guards against an empty run: with no command tried there would be no faults either, so
    // saving by Ctrl+Return has to be among those tried.
    QVERIFY2(tried.contains(QStringLiteral("key Ctrl+Return (Сохранить)")), qPrintable(tried.join(QStringLiteral(", "))));
    // One line covers all three rows: correction number still 0 and withheld tax still 100,
    // whichever card the refused figure was typed into.
    QCOMPARE(scalar(QStringLiteral("select KOR || '/' || SNU from ANDFL2 r join A10NDFL2A a on a.NMR = r.NMR where a.NMA = :A"),
                    {{"A", nma}}).toString(),
             QStringLiteral("0/100"));
}

TESTKIT_MAIN(TestNdfl2Windows)
#include "tst_ndfl2_windows.moc"
#ifndef Q_MOC_RUN
} }
#endif
