// 6-NDFL through its real windows, offscreen, on a fresh database: creating reports
// (correction numbers), copying with section 2 rows (whole or not at all), deleting,
// forming and unforming, the locks of a formed report, printing through the
// tax-form stand-in and the export of the file (byte for byte and the schema).
#include "core/appinfo.h"
#include "core/books/v_per_fm.h"
#include "core/dm.h"
#include "core/families.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zrcontrols.h"
#include "core/zrlog.h"
#include "ndfl/ndfl6/a16ndfl6_bk.h"
#include "ndfl/ndfl6/a16ndfl6_bk2.h"
#include "ndfl/ndfl6/a16ndfl6_dm.h"
#include "ndfl/ndfl6/a16ndfl6_exp.h"
#include "ndfl/ndfl6/a16ndfl6a_bk.h"
#include "ndfl/ndfl6/a16ndfl6a_frame.h"
#include "ndfl/ndfl6/andfl6_dm.h"
#include "ndfl/ndfl6/andfl6_mf.h"
#include "ndfl/ndfl.h"
#include "platform/common/decimal.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/memtable.h"
#include "platform/db/query.h"
#include "platform/report/report.h"
#include "platform/taxprint/taxprint.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/gridheader.h"
#include "testkit/copies.h"
#include "testkit/commands.h"
#include "testkit/layout.h"
#include "testkit/menus.h"
#include "testkit/modal.h"
#include "testkit/program.h"
#include "testkit/suite.h"
#include "testkit/testkit.h"
#include "testkit/typing.h"
#include "testkit/xsdcheck.h"

#include <QScreen>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QFile>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <memory>
#include <thread>
#include <QThread>

using testkit::when;

namespace {

Database &db() { return zr_dm->db; }

int count(const QString &sql, const QVariantMap &params = {})
{
    const std::optional<Decimal> d = Decimal::fromVariant(db().selectValue(sql, params));
    return d ? int(d->toInt64Rounded()) : -1;
}

QVariant scalar(const QString &sql, const QVariantMap &params = {})
{
    return db().selectValue(sql, params);
}

const int Q1_2017 = 17601;

// A report of Q1 2017 at 13 % with `rows` section 2 rows, by SQL.
qint64 makeReport(int kor = 0, int rows = 0, const QString &sts = QString(), const QString &str = QString())
{
    const qint64 nmr = db().nextId();
    db().execute(QStringLiteral("insert into ANDFL6 (NMR, DAT, NMP, OKTMO, KOR, STS, STR, FNM1, FNM2, FNM3, PRM) "
                                "values (:N, '2017-04-20', :P, '45383000', :K, :S, :R, 'NO_NDFL6', "
                                "'7701_7701_7701234560770101001_20170420', '11111111-2222-3333-4444-555555555555', 'п')"),
                 {{"N", nmr}, {"P", Q1_2017}, {"K", kor}, {"S", sts}, {"R", str}});
    // The organisation's details as its card has them (initTestCase).
    db().execute(QStringLiteral("insert into A16NDFL6 (NMR, IFNS1, IFNS2, MESTO, LIC, ORG, INN, KPP, TLF, OTV, FMO, IMO, "
                                "KLIC, UDN, DOH13, NAL13) values (:N, '7701', '7701', '212', 'ul', 'ООО \"Вертан & Ко\"', "
                                "'7701234560', '770101001', '84951234567', '1', 'Петров', 'Петр', 3, 390, 3000.50, 390)"),
                 {{"N", nmr}});
    for (int i = 0; i < rows; ++i)
        db().execute(QStringLiteral("insert into A16NDFL6A (NMA, NMR, DDOH, DUDN, DUPN, DOH, NAL) values "
                                    "(gen_id(NMR_ID, 1), :N, :D, :D, :D, 1000.50, 130)"),
                     {{"N", nmr}, {"D", QDate(2017, 1, 10 + i)}});
    return nmr;
}

void pickPeriod(int nmp)
{
    when<TV_PER_fm>([nmp](TV_PER_fm *p) {
        QVERIFY(p->qPer->locate(QStringLiteral("NMP"), nmp));
        p->Choose();
    });
}

// Saves the card once its new or copied report has been written.
void saveCardWhenWritten()
{
    testkit::whenModal(
        [](QWidget *w) { return qobject_cast<TA16NDFL6_bk *>(w) && !ANDFL6_dm->qANDFL6->isEditing(); },
        [](QWidget *w) { static_cast<TA16NDFL6_bk *>(w)->aSave->trigger(); });
}

// Opens the report window of the register's current row and runs `act` in it.
void inWindow(TANDFL6_mf &mf, std::function<void(TA16NDFL6_bk2 *)> act)
{
    when<TA16NDFL6_bk2>([act](TA16NDFL6_bk2 *w) {
        act(w);
        w->aSave->trigger();
    });
    mf.aEntExecute();
}

struct Register {
    TANDFL6_mf mf;
    explicit Register(qint64 current = 0)
    {
        mf.OpenRegister();
        if (current)
            mf.Register()->locate(QStringLiteral("NMR"), current);
    }
};

} // namespace

class TestNdfl6Windows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void menuItemOpensRegister();
    void createFirstThenCorrection();
    void correctionsCountedPerOktmo();
    void twoSessionsCreateAtOnce();
    void registerDisplayFields();
    void copyGivesNewKeysAndKeepsSource();
    void copyFailingOnThirdRowLeavesNothing_data();
    void copyFailingOnThirdRowLeavesNothing();
    void deleteCascades();
    void formUnformAndAcceptedRefused();
    void formedLocksSection2ButTotalsWork();
    void section2RowsAddedAndDeletedTogether();
    void section2DeleteRefusedKeepsEveryRow();
    void section2SaveFailureSaidInRussian();
    void refusedFigureCorrectedThroughItsMenu();
    void f2AndEscInTheWindow();
    void escOverALostConnectionAsksBeforeLeaving();
    void placeCodesByYear();
    void printOpenTwiceThenFormed();
    void failingStandInLeavesNoTempFile();
    void exportWritesValidFileOrRefusesNamingTheField();
    void newReportTakesSection2Rows();
    void taxLine040KeepsWhatWasTyped();
    void section2RowShownOnlyWithTheKeyboard();
    void section2NewRowStaysCurrent_data();
    void section2NewRowStaysCurrent();
    void totalsFromAnyControl_data();
    void totalsFromAnyControl();
    void section2CommandsOffUnderItsCard();
    void opensOnItsFirstControlAndEscCloses_data();
    void opensOnItsFirstControlAndEscCloses();
    void menusRunOnOneReturnAndDropDownAgain();
    void formingMovesTheKeyboardWhereItActs_data();
    void formingMovesTheKeyboardWhereItActs();
    void ratePagesTurnByKeys_data();
    void ratePagesTurnByKeys();
    void formingOffersTheMendedCardsValue_data();
    void formingOffersTheMendedCardsValue();
    void commandsWaitForARefusedFigure();
    void refusedFigureOnAHiddenPageIsShownAgain();
};

void TestNdfl6Windows::initTestCase()
{
    SetProgramDir(testkit::tempDir());
    QFile ini(testkit::tempDir() + QStringLiteral("/vertan.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[e-otch]\r\ndir=\\e-otch\\ndfl6\r\n");
    ini.close();
    QDir().mkpath(testkit::tempDir() + QStringLiteral("/forms"));
    QFile::remove(testkit::tempDir() + QStringLiteral("/forms/1151099.xml"));
    QVERIFY(QFile::copy(QStringLiteral(VERTAN_SOURCE_DIR "/forms/1151099.xml"),
                        testkit::tempDir() + QStringLiteral("/forms/1151099.xml")));
    testkit::setUpProgram(QStringLiteral("ndfl6_windows"));
    db().execute(QStringLiteral("update S_OFF set LIC = 'ul', ORG = 'ООО \"Вертан & Ко\"', INN = '7701234560', "
                                "KPP = '770101001', OKTMO = '45383000', OTV = '1', FMO = 'Петров', IMO = 'Петр', "
                                "TLF = '84951234567'"));
    dm->qS_OFF.open();
    dm->qS_OFF.refresh();
}

void TestNdfl6Windows::init()
{
    db().execute(QStringLiteral("delete from ANDFL6"));
    testkit::resetSteps();
    testkit::closePopups(true);
    testkit::activateOnStep(false);
}

void TestNdfl6Windows::cleanup()
{
    testkit::settle();
    taxprint::TaxDocPrinter::SetPresenter({});
    QCOMPARE(testkit::failedSteps(), 0);
    QCOMPARE(testkit::pendingSteps(), 0);
}

void TestNdfl6Windows::cleanupTestCase()
{
    testkit::tearDownProgram();
}

void TestNdfl6Windows::menuItemOpensRegister()
{
    makeReport(0);
    makeReport(1);
    RegisterNdflFamily();
    const TFamilyRegistration *family = FindFamily(int(MenuTag::Ndfl6));
    QVERIFY(family);
    std::unique_ptr<QWidget> w(family->Create(nullptr));
    auto *mf = qobject_cast<TANDFL6_mf *>(w.get());
    QVERIFY(mf);
    family->OpenRegister(w.get());
    QCOMPARE(ANDFL6_dm->qANDFL6->recordCount(), 2);
    QCOMPARE(ANDFL6_dm->qANDFL6->value("KOR").toInt(), 1);   // date order, the last row current
    QCOMPARE(mf->lInd->text(), QStringLiteral("дата"));
    QCOMPARE(mf->g->visibleColumns().size(), 6);   // page 0 and page 1
    UnregisterFamily(int(MenuTag::Ndfl6));
    UnregisterFamily(int(MenuTag::Szvm));
}

void TestNdfl6Windows::createFirstThenCorrection()
{
    Register r;
    for (int kor : {0, 1}) {
        pickPeriod(Q1_2017);
        saveCardWhenWritten();
        r.mf.aInsExecute();
        QCOMPARE(testkit::failedSteps(), 0);
        DataSet *reg = ANDFL6_dm->qANDFL6;
        QCOMPARE(reg->value("NMP").toInt(), Q1_2017);
        QCOMPARE(reg->value("KOR").toInt(), kor);
        QCOMPARE(reg->value("OKTMO").toString(), QStringLiteral("45383000"));
        const qint64 nmr = reg->value("NMR").toLongLong();
        // Both tax offices from the INN; an organisation's 2017 report takes 212,
        // the code its format knows.
        QCOMPARE(scalar("select IFNS1 || '/' || IFNS2 || '/' || MESTO from A16NDFL6 where NMR = :N", {{"N", nmr}})
                     .toString(),
                 QStringLiteral("7701/7701/212"));
    }
    QCOMPARE(count("select count(*) from ANDFL6"), 2);

    // The correction number typed over to one the period has: "Повтор", nothing changed.
    const qint64 second = ANDFL6_dm->qANDFL6->value("NMR").toLongLong();
    Tzr_dlgAnswers answers;
    when<TA16NDFL6_bk>([&](TA16NDFL6_bk *bk) {
        QCOMPARE(bk->eKOR->text(), QStringLiteral("001"));   // as the file writes it
        ANDFL6_dm->qANDFL6->edit();
        ANDFL6_dm->qANDFL6->setValue(QStringLiteral("KOR"), 0);
        bk->aSave->trigger();
        QVERIFY2(answers.Seen.last().Text2.startsWith(QStringLiteral("Повтор: ")), qPrintable(answers.Seen.last().Text2));
        QVERIFY(bk->isVisible());
        bk->aCancel->trigger();
    });
    r.mf.aOpeExecute();
    QCOMPARE(scalar("select KOR from ANDFL6 where NMR = :N", {{"N", second}}).toInt(), 1);

    // No period chosen: nothing written.
    when<TV_PER_fm>([](TV_PER_fm *p) { p->reject(); });
    r.mf.aInsExecute();
    QCOMPARE(count("select count(*) from ANDFL6"), 2);
    QCOMPARE(count("select count(*) from A16NDFL6"), 2);
}

// The tax office counts a 6-NDFL's corrections per period and ОКТМО. By keys: the
// first report of a second ОКТМО is 000 (the card offers the next number of the ОКТМО
// typed), a correction of the first ОКТМО then 001; a number typed that its period
// and ОКТМО hold is refused naming them, the field and the number still free.
void TestNdfl6Windows::correctionsCountedPerOktmo()
{
    Register r;
    Tzr_dlgAnswers answers;
    pickPeriod(Q1_2017);
    saveCardWhenWritten();
    r.mf.aInsExecute();
    QCOMPARE(ANDFL6_dm->qANDFL6->value("KOR").toInt(), 0);

    // A second ОКТМО typed on the card of a new report of the period.
    pickPeriod(Q1_2017);
    testkit::whenModal(
        [](QWidget *w) { return qobject_cast<TA16NDFL6_bk *>(w) && !ANDFL6_dm->qANDFL6->isEditing(); },
        [](QWidget *w) {
            auto *bk = static_cast<TA16NDFL6_bk *>(w);
            QCOMPARE(bk->eKOR->text(), QStringLiteral("001"));   // the organisation's ОКТМО first
            bk->eOKTMO->setFocus();
            bk->eOKTMO->selectAll();
            testkit::key(bk->eOKTMO, Qt::Key_Backspace);
            testkit::typeText(bk->eOKTMO, QStringLiteral("45000000"));
            testkit::key(bk, Qt::Key_Tab);
            QCOMPARE(bk->eKOR->text(), QStringLiteral("000"));
            testkit::key(bk, Qt::Key_Return, Qt::ControlModifier);
        });
    r.mf.aInsExecute();
    QCOMPARE(scalar("select KOR from ANDFL6 where OKTMO = '45000000'").toInt(), 0);

    // A correction of the first ОКТМО.
    pickPeriod(Q1_2017);
    saveCardWhenWritten();
    r.mf.aInsExecute();
    const qint64 correction = ANDFL6_dm->qANDFL6->value("NMR").toLongLong();
    QCOMPARE(ANDFL6_dm->qANDFL6->value("KOR").toInt(), 1);
    QCOMPARE(ANDFL6_dm->qANDFL6->value("OKTMO").toString(), QStringLiteral("45383000"));
    QCOMPARE(answers.Seen.size(), 0);

    // 000 typed over it: refused in words, the keyboard back in «корр».
    when<TA16NDFL6_bk>([&](TA16NDFL6_bk *bk) {
        bk->eKOR->setFocus();
        bk->eKOR->selectAll();
        testkit::key(bk->eKOR, Qt::Key_Backspace);
        testkit::typeText(bk->eKOR, QStringLiteral("0"));
        testkit::key(bk, Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(answers.Seen.size(), 1);
        QCOMPARE(answers.Seen.last().Text2,
                 QStringLiteral("Повтор: отчет за 01-03:2017, ОКТМО 45383000 с номером корректировки 000 уже есть.\n"
                                "Укажите в поле «корр» свободный номер: 001"));
        QVERIFY(bk->isVisible());
        QCOMPARE(bk->focusWidget(), static_cast<QWidget *>(bk->eKOR));
        bk->aCancel->trigger();
    });
    r.mf.aOpeExecute();
    QCOMPARE(scalar("select KOR from ANDFL6 where NMR = :N", {{"N", correction}}).toInt(), 1);
    QCOMPARE(count("select count(*) from ANDFL6"), 3);
}

// Two workstations create a report of one period and ОКТМО at the same moment: the
// other's number, still uncommitted when the card writes, is waited for and the card's
// report takes the next one; no number twice, nothing said.
void TestNdfl6Windows::twoSessionsCreateAtOnce()
{
    Register r;
    Tzr_dlgAnswers answers;
    Database other;
    other.attach(db().databaseName());
    {
        WriteScope w(other);
        other.execute(QStringLiteral("insert into ANDFL6 (NMR, DAT, NMP, OKTMO, KOR) values (gen_id(NMR_ID, 1), "
                                     "'2017-04-20', :P, '45383000', 0)"),
                      {{"P", Q1_2017}});
        std::thread commitLater([&w] {
            QThread::msleep(400);
            w.commit();
        });
        pickPeriod(Q1_2017);
        saveCardWhenWritten();
        r.mf.aInsExecute();
        commitLater.join();
    }
    other.detach();
    QCOMPARE(answers.Seen.size(), 0);
    QCOMPARE(ANDFL6_dm->qANDFL6->value("KOR").toInt(), 1);
    QCOMPARE(count("select count(distinct KOR) from ANDFL6 where NMP = :P and OKTMO = '45383000'", {{"P", Q1_2017}}), 2);
}

void TestNdfl6Windows::registerDisplayFields()
{
    makeReport(0);
    makeReport(2, 0, QStringLiteral("*"));
    Register r;
    DataSet *reg = r.mf.Register();
    reg->first();
    QCOMPARE(reg->value("PER_G").toString(), QStringLiteral(" 01-03:2017"));
    QCOMPARE(reg->value("FNM1_G").toString(), QString());   // not formed: no file shown
    reg->last();
    QCOMPARE(reg->value("PER_G").toString(), QStringLiteral(" 01-03:2017.002"));
    QCOMPARE(reg->value("KOR_G").toString(), QStringLiteral("002"));
    QCOMPARE(reg->value("FNM3_G").toString(), QStringLiteral(" 11111111-2222-3333-4444-555555555555"));
}

void TestNdfl6Windows::copyGivesNewKeysAndKeepsSource()
{
    const qint64 src = makeReport(0, 3);
    const QList<qint64> srcKeys = [&] {
        QList<qint64> k;
        for (int i = 0; i < 3; ++i)
            k << scalar("select NMA from A16NDFL6A where NMR = :N order by NMA rows :I to :I",
                        {{"N", src}, {"I", i + 1}}).toLongLong();
        return k;
    }();
    Register r(src);
    Tzr_dlgAnswers answers;
    answers.Push(Tzr_dlg::mrYes);
    saveCardWhenWritten();
    r.mf.aCpyExecute();
    QCOMPARE(answers.Seen.first().Text2, QStringLiteral("Копировать"));
    const qint64 copy = ANDFL6_dm->qANDFL6->value("NMR").toLongLong();
    QVERIFY(copy != src);
    QCOMPARE(ANDFL6_dm->qANDFL6->value("KOR").toInt(), 1);   // the next correction of the period
    QCOMPARE(count("select count(*) from A16NDFL6A where NMR = :N", {{"N", copy}}), 3);
    QCOMPARE(count("select count(*) from A16NDFL6A where NMR = :N", {{"N", src}}), 3);
    QCOMPARE(count("select count(*) from A16NDFL6A where NMR = :N and NMA in (:A, :B, :C)",
                   {{"N", copy}, {"A", srcKeys[0]}, {"B", srcKeys[1]}, {"C", srcKeys[2]}}),
             0);
    QCOMPARE(count("select count(*) from A16NDFL6A where NMR = :N and NMA in (:A, :B, :C)",
                   {{"N", src}, {"A", srcKeys[0]}, {"B", srcKeys[1]}, {"C", srcKeys[2]}}),
             3);
    QCOMPARE(scalar("select sum(DOH) from A16NDFL6A where NMR = :N", {{"N", copy}}).value<Decimal>(),
             *Decimal::parse(QStringLiteral("3001.50")));
}

void TestNdfl6Windows::copyFailingOnThirdRowLeavesNothing_data()
{
    // Why the third row is refused: the trigger's action on it; the user is told that
    // cause in the program's words, nothing of the server's raw text.
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("held");        // another user holds the organisation row
    QTest::addColumn<QString>("message");
    QTest::newRow("a rule of the database") << "EXCEPTION E_NDFL6_TEST;" << false << "третья строка";
    QTest::newRow("a row another user holds") << "UPDATE S_OFF SET ORG = ORG;" << true
                                              << "Редактируемая запись заблокирована другим пользователем";
}

void TestNdfl6Windows::copyFailingOnThirdRowLeavesNothing()
{
    QFETCH(QString, action);
    QFETCH(bool, held);
    QFETCH(QString, message);
    const qint64 src = makeReport(0, 3);
    db().executeScript(QStringLiteral(
        "CREATE EXCEPTION E_NDFL6_TEST 'третья строка';\n"
        "SET TERM ^ ;\n"
        "CREATE TRIGGER T_NDFL6_TEST FOR A16NDFL6A BEFORE INSERT AS\n"
        "BEGIN\n"
        "  IF ((SELECT COUNT(*) FROM A16NDFL6A WHERE NMR = NEW.NMR) >= 2) THEN %1\n"
        "END^\n"
        "SET TERM ; ^\n").arg(action));
    const int reports = count("select count(*) from ANDFL6"), rows = count("select count(*) from A16NDFL6A");
    Database other;
    std::unique_ptr<Transaction> holding;
    if (held) {
        other.attach(db().databaseName());
        holding = std::make_unique<Transaction>(other, Transaction::ReadWrite);
        Query hold(other, QStringLiteral("update S_OFF set ORG = ORG"));
        hold.execute(holding.get());
    }
    {
        Register r(src);
        Tzr_dlgAnswers answers;
        answers.Push(Tzr_dlg::mrYes);
        // The card says why and stays open with nothing written; Esc gives up.
        when<TA16NDFL6_bk>([](TA16NDFL6_bk *bk) { bk->aCancel->trigger(); });
        r.mf.aCpyExecute();
        QCOMPARE(answers.Seen.size(), 2);
        QCOMPARE(answers.Seen.at(1).Text2, message);
    }
    holding.reset();
    if (other.isAttached())
        other.detach();
    db().executeScript(QStringLiteral("DROP TRIGGER T_NDFL6_TEST;\nDROP EXCEPTION E_NDFL6_TEST;\n"));
    QCOMPARE(count("select count(*) from ANDFL6"), reports);
    QCOMPARE(count("select count(*) from A16NDFL6"), reports);
    QCOMPARE(count("select count(*) from A16NDFL6A"), rows);
}

void TestNdfl6Windows::deleteCascades()
{
    const qint64 keep = makeReport(0, 2);
    const qint64 gone = makeReport(1, 3);
    Register r(gone);
    Tzr_dlgAnswers answers;
    answers.Push(Tzr_dlg::mrYes);
    r.mf.aDelExecute();
    QCOMPARE(count("select count(*) from ANDFL6 where NMR = :N", {{"N", gone}}), 0);
    QCOMPARE(count("select count(*) from A16NDFL6 where NMR = :N", {{"N", gone}}), 0);
    QCOMPARE(count("select count(*) from A16NDFL6A where NMR = :N", {{"N", gone}}), 0);
    QCOMPARE(count("select count(*) from A16NDFL6A where NMR = :N", {{"N", keep}}), 2);
    // A formed report is refused.
    const qint64 formed = makeReport(2, 1, QStringLiteral("*"));
    r.mf.aIndExecute();
    r.mf.Register()->locate(QStringLiteral("NMR"), formed);
    r.mf.aDelExecute();
    QCOMPARE(answers.Seen.last().Text3, QStringLiteral("Сформирован отчет"));
    QCOMPARE(count("select count(*) from ANDFL6 where NMR = :N", {{"N", formed}}), 1);
}

void TestNdfl6Windows::formUnformAndAcceptedRefused()
{
    const qint64 nmr = makeReport(0, 3);
    Register r(nmr);
    Tzr_dlgAnswers answers;
    inWindow(r.mf, [&](TA16NDFL6_bk2 *w) {
        QVERIFY(!w->miExp->isEnabled());
        // The keys of the print and report menus stand at the bottom.
        QCOMPARE(testkit::keyHintStates(w->pLeft), (QStringList{"  ^", "p  ", "   ~", "o-отчет"}));
        // A section 1 figure typed but not yet posted is the one the report is formed with.
        DataSet *body = A16NDFL6_dm->qA16NDFL6;
        body->edit();
        body->setValue(QStringLiteral("KLIC"), 5);
        answers.Push(Tzr_dlg::mrYes);
        w->FormReport();
        QVERIFY(w->Formed);
        QCOMPARE(scalar("select KLIC from A16NDFL6 where NMR = :N", {{"N", nmr}}).toInt(), 5);
        QCOMPARE(scalar("select STS from ANDFL6 where NMR = :N", {{"N", nmr}}).toString(), QStringLiteral("*"));
        QCOMPARE(scalar("select FNM1 from ANDFL6 where NMR = :N", {{"N", nmr}}).toString(), QStringLiteral("NO_NDFL6"));
        QCOMPARE(scalar("select FNM2 from ANDFL6 where NMR = :N", {{"N", nmr}}).toString(),
                 QStringLiteral("7701_7701_7701234560770101001_20170420"));
        QVERIFY(QRegularExpression("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$")
                    .match(scalar("select FNM3 from ANDFL6 where NMR = :N", {{"N", nmr}}).toString()).hasMatch());
        QVERIFY(w->miExp->isEnabled());
        QCOMPARE(w->miForm->text(), QStringLiteral("Расформировать"));
        QVERIFY(w->eKLIC->isReadOnly() || w->eKLIC->isReadOnlyEdit());

        answers.Push(Tzr_dlg::mrYes);
        w->FormReport();
        QVERIFY(!w->Formed);
        QCOMPARE(scalar("select STS from ANDFL6 where NMR = :N", {{"N", nmr}}).toString(), QString());

        answers.Push(Tzr_dlg::mrYes);
        w->FormReport();
        db().execute(QStringLiteral("update ANDFL6 set STR = '*' where NMR = :N"), {{"N", nmr}});
        ANDFL6_dm->qANDFL6->refresh();
        w->FormReport();
        QCOMPARE(answers.Seen.last().Text3, QStringLiteral("Принято в ИФНС"));
        QCOMPARE(scalar("select STS from ANDFL6 where NMR = :N", {{"N", nmr}}).toString(), QStringLiteral("*"));
    });
}

void TestNdfl6Windows::formedLocksSection2ButTotalsWork()
{
    const qint64 nmr = makeReport(0, 3, QStringLiteral("*"));
    Register r(nmr);
    inWindow(r.mf, [&](TA16NDFL6_bk2 *w) {
        TA16NDFL6A_frame *f = w->Section2;
        QCOMPARE(f->qA16NDFL6A->recordCount(), 3);
        f->qA16NDFL6A->first();
        QCOMPARE(f->qA16NDFL6A->value("DDOH_G").toString(), QStringLiteral("10.01.17"));
        QCOMPARE(f->qA16NDFL6A->value("DOH_G").toString(), QStringLiteral("1000-50 "));
        QCOMPARE(f->qA16NDFL6A->value("NAL_G").toString(), QStringLiteral("130 "));
        f->g->setFocus();
        QVERIFY(!f->aIns->isEnabled());
        QVERIFY(!f->aDel->isEnabled());
        f->aInsExecute();
        f->aDelExecute();
        QCOMPARE(count("select count(*) from A16NDFL6A where NMR = :N", {{"N", nmr}}), 3);
        when<TA16NDFL6A_sum>([](TA16NDFL6A_sum *s) {
            QCOMPARE(s->eDOH->text(), QStringLiteral("3001,50"));
            QCOMPARE(s->eNAL->text(), QStringLiteral("390"));
            s->aCancel->trigger();
        });
        QTest::keyClick(f->g, Qt::Key_S, Qt::AltModifier);
        QCOMPARE(testkit::pendingSteps(), 0);
    });
}

void TestNdfl6Windows::section2RowsAddedAndDeletedTogether()
{
    const qint64 nmr = makeReport(0, 2);
    Register r(nmr);
    Tzr_dlgAnswers answers;
    inWindow(r.mf, [&](TA16NDFL6_bk2 *w) {
        TA16NDFL6A_frame *f = w->Section2;
        // A row without dates is not saved; with them it is.
        when<TA16NDFL6A_bk>([&](TA16NDFL6A_bk *bk) {
            bk->aSave->trigger();
            QCOMPARE(answers.Seen.last().Text2, QStringLiteral("Дата  \"   .   .   \"  ?"));
            DataSet *q = A16NDFL6_dm->qA16NDFL6A;
            for (const char *d : {"DDOH", "DUDN", "DUPN"})
                q->setValue(QLatin1String(d), QDate(2017, 3, 31));
            q->setValue(QStringLiteral("DOH"), Decimal::parse(QStringLiteral("99.99"))->toVariant());
            bk->aSave->trigger();
        });
        f->aInsExecute();
        QCOMPARE(count("select count(*) from A16NDFL6A where NMR = :N", {{"N", nmr}}), 3);
        // The same three dates again: "Повтор", the editor stays open; Esc gives up.
        when<TA16NDFL6A_bk>([&](TA16NDFL6A_bk *bk) {
            DataSet *q = A16NDFL6_dm->qA16NDFL6A;
            for (const char *d : {"DDOH", "DUDN", "DUPN"})
                q->setValue(QLatin1String(d), QDate(2017, 3, 31));
            bk->aSave->trigger();
            QCOMPARE(answers.Seen.last().Text2, QStringLiteral("Повтор"));
            QVERIFY(bk->isVisible());
            bk->aCancel->trigger();
        });
        f->aInsExecute();
        QCOMPARE(count("select count(*) from A16NDFL6A where NMR = :N", {{"N", nmr}}), 3);
        // Every row marked, one delete: all of them go.
        f->aAllExecute();
        answers.Push(Tzr_dlg::mrYes);
        f->aDelExecute();
        QCOMPARE(answers.Seen.last().Text2, QStringLiteral("Удалить \"выделенные\""));
        QCOMPARE(count("select count(*) from A16NDFL6A where NMR = :N", {{"N", nmr}}), 0);
    });
}

void TestNdfl6Windows::section2DeleteRefusedKeepsEveryRow()
{
    const qint64 nmr = makeReport(0, 3);
    // The database refuses deleting the second row (a date of 11.01.2017).
    db().executeScript(QStringLiteral(
        "CREATE EXCEPTION E_NDFL6_DEL 'строку удалять нельзя';\n"
        "SET TERM ^ ;\n"
        "CREATE TRIGGER T_NDFL6_DEL FOR A16NDFL6A BEFORE DELETE AS\n"
        "BEGIN\n"
        "  IF (OLD.DDOH = DATE '2017-01-11') THEN EXCEPTION E_NDFL6_DEL;\n"
        "END^\n"
        "SET TERM ; ^\n"));
    Register r(nmr);
    Tzr_dlgAnswers answers;
    inWindow(r.mf, [&](TA16NDFL6_bk2 *w) {
        TA16NDFL6A_frame *f = w->Section2;
        w->aF2->trigger();
        // Every row marked: one transaction, refused whole, said so.
        f->aAllExecute();
        answers.Push(Tzr_dlg::mrYes);
        f->aDelExecute();
        QCOMPARE(answers.Seen.last().Text2, QStringLiteral("= Запрет ="));
        QCOMPARE(count("select count(*) from A16NDFL6A where NMR = :N", {{"N", nmr}}), 3);
        // The refused row alone: "Запрет".
        f->g->clearSelection();
        QVERIFY(f->qA16NDFL6A->locate(QStringLiteral("DDOH"), QDate(2017, 1, 11)));
        answers.Push(Tzr_dlg::mrYes);
        f->aDelExecute();
        QCOMPARE(answers.Seen.last().Text2, QStringLiteral("Запрет"));
        QCOMPARE(count("select count(*) from A16NDFL6A where NMR = :N", {{"N", nmr}}), 3);
    });
    db().executeScript(QStringLiteral("DROP TRIGGER T_NDFL6_DEL;\nDROP EXCEPTION E_NDFL6_DEL;\n"));
}

// A row the engine refuses for a fault of arithmetic (a division by zero in a trigger):
// the card names the operation and the cause in Russian, the engine's English lines
// kept in the error log, not the box; the card stays open and nothing is stored.
void TestNdfl6Windows::section2SaveFailureSaidInRussian()
{
    const qint64 nmr = makeReport(0, 2);
    db().executeScript(QStringLiteral(
        "SET TERM ^ ;\n"
        "CREATE TRIGGER T_NDFL6_INS FOR A16NDFL6A BEFORE INSERT AS\n"
        "BEGIN\n"
        "  NEW.DOH = 1 / (NEW.DOH - NEW.DOH);\n"
        "END^\n"
        "SET TERM ; ^\n"));
    Register r(nmr);
    Tzr_dlgAnswers answers;
    bool open = false;
    inWindow(r.mf, [&](TA16NDFL6_bk2 *w) {
        when<TA16NDFL6A_bk>([&](TA16NDFL6A_bk *bk) {
            DataSet *q = A16NDFL6_dm->qA16NDFL6A;
            for (const char *d : {"DDOH", "DUDN", "DUPN"})
                q->setValue(QLatin1String(d), QDate(2017, 3, 31));
            q->setValue(QStringLiteral("DOH"), Decimal::parse(QStringLiteral("99.99"))->toVariant());
            bk->aSave->trigger();
            open = bk->isVisible();
            bk->aCancel->trigger();
        });
        w->Section2->aInsExecute();
    });
    db().executeScript(QStringLiteral("DROP TRIGGER T_NDFL6_INS;\n"));
    QVERIFY(!answers.Seen.isEmpty());
    const QString said = answers.Seen.last().Text2;
    const QString first = said.section(QLatin1Char('\n'), 0, 0);
    QVERIFY2(first.contains(QRegularExpression(QStringLiteral("[А-Яа-я]{4,}"))), qPrintable(said));
    QVERIFY2(!first.contains(QRegularExpression(QStringLiteral("[A-Za-z]{4,}"))), qPrintable(said));
    QCOMPARE(said, QStringLiteral("Не удалось записать изменения в базу данных: в вычислении получилось деление на ноль"));
    QFile log(MainLog().FilePath());
    QVERIFY(log.open(QIODevice::ReadOnly));
    QVERIFY2(QString::fromUtf8(log.readAll()).contains(QStringLiteral("divide by zero"), Qt::CaseInsensitive),
             qPrintable(log.fileName()));
    QVERIFY(open);
    QCOMPARE(count("select count(*) from A16NDFL6A where NMR = :N", {{"N", nmr}}), 2);
}

void TestNdfl6Windows::f2AndEscInTheWindow()
{
    const qint64 nmr = makeReport(0, 1);
    Register r(nmr);
    when<TA16NDFL6_bk2>([&](TA16NDFL6_bk2 *w) {
        TZRNumberEditEh *klic = w->eKLIC;
        klic->setFocus();
        klic->selectAll();
        QTest::keyClicks(klic, QStringLiteral("7"));
        QTest::keyClick(w, Qt::Key_F2);
        QVERIFY(w->Section2->g->hasFocus());
        // Section 2's titles: what, then its line of the form, each on a line of its
        // own under the band of "Налог" or "Сумма", every one whole.
        {
            DBGrid *g = w->Section2->g;
            testkit::settle();
            QStringList titles;
            for (int c = 0; c < g->visibleColumns().size(); ++c) {
                QStringList lines;
                for (int level = 0; level < 3; ++level)
                    lines << g->header()->lines(c, level).join(QLatin1Char(' '));
                titles << lines.join(QLatin1Char('/'));
            }
            QCOMPARE(titles, QStringList({"Доход получен/100/100", "Налог/удержан/110", "Налог/ср.перечисл/120",
                                          "Сумма/доход/130", "Сумма/налог/140"}));
            const QStringList faults = testkit::titleFaults(g);
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        }
        // Esc in section 2 goes back to where F2 came from; the second Esc saves and closes.
        QTest::keyClick(w->Section2->g, Qt::Key_Escape);
        QVERIFY(klic->hasFocus());
        QVERIFY(w->isVisible());
        QTest::keyClick(klic, Qt::Key_Escape);
    });
    r.mf.aEntExecute();
    QCOMPARE(scalar("select KLIC from A16NDFL6 where NMR = :N", {{"N", nmr}}).toInt(), 7);
}

void TestNdfl6Windows::escOverALostConnectionAsksBeforeLeaving()
{
    const qint64 nmr = makeReport(0, 1);
    const QString path = zr_dm->DbPath, file = db().databaseName();
    Register r(nmr);
    Tzr_dlgAnswers answers;
    bool left = false;
    when<TA16NDFL6_bk2>([&](TA16NDFL6_bk2 *w) {
        TZRNumberEditEh *klic = w->eKLIC;
        klic->setFocus();
        klic->selectAll();
        QTest::keyClicks(klic, QStringLiteral("7"));
        {
            const QVariant own = db().selectValue(QStringLiteral("select CURRENT_CONNECTION from RDB$DATABASE"));
            Database other;
            other.attach(db().databaseName());
            other.execute(QStringLiteral("delete from MON$ATTACHMENTS where MON$ATTACHMENT_ID = :ID"), {{"ID", own}});
        }
        // The first Esc saves; the save meets the loss and says it once.
        QTest::keyClick(klic, Qt::Key_Escape);
        QVERIFY(w->isVisible());
        QCOMPARE(answers.Seen.size(), 1);
        QVERIFY2(answers.Seen.first().Text2.contains(QStringLiteral("потеряно")), qPrintable(answers.Seen.first().Text2));
        QCOMPARE(klic->text().trimmed(), QStringLiteral("7"));
        // The database stays out of reach: the next Esc cannot take the session up
        // again and asks, "Нет" focused; "Нет" keeps the window and the figure.
        zr_dm->DbPath = testkit::tempDir() + QStringLiteral("/gone/vertan.fdb");
        answers.Push(Tzr_dlg::mrNo);
        QTest::keyClick(klic, Qt::Key_Escape);
        QCOMPARE(answers.Seen.size(), 2);
        QCOMPARE(answers.Seen.at(1).Text3, QStringLiteral("Выйти без сохранения?"));
        QCOMPARE(answers.Seen.at(1).FocusButton, quint8(1));
        QVERIFY(w->isVisible());
        QCOMPARE(klic->text().trimmed(), QStringLiteral("7"));
        // "Да" leaves without saving.
        answers.Push(Tzr_dlg::mrYes);
        QTest::keyClick(klic, Qt::Key_Escape);
        QCOMPARE(answers.Seen.at(2).Text3, QStringLiteral("Выйти без сохранения?"));
        left = !w->isVisible();
    });
    r.mf.aEntExecute();
    zr_dm->DbPath = file;
    QCOMPARE(zr_dm->Reconnect(), QString());
    zr_dm->DbPath = path;
    QVERIFY(left);
    QCOMPARE(scalar("select KLIC from A16NDFL6 where NMR = :N", {{"N", nmr}}).toInt(), 3);
}

// Every place of the card's list reads whole in the closed box, inside the card as it
// is drawn, and in the box's drop-down.
void placesReadWhole(TA16NDFL6_bk *bk)
{
    const QFontMetrics metrics(bk->cMESTO->font());
    QStyleOptionComboBox opt;
    opt.initFrom(bk->cMESTO);
    const QRect text = bk->cMESTO->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField,
                                                           bk->cMESTO);
    const QRect inCard(bk->cMESTO->mapTo(bk, QPoint(0, 0)), bk->cMESTO->size());
    QVERIFY2(bk->rect().contains(inCard),
             qPrintable(QStringLiteral("box %1..%2 in a card %3 wide").arg(inCard.left()).arg(inCard.right()).arg(bk->width())));
    bk->cMESTO->setFocus();
    for (int i = 0; i < bk->cMESTO->count(); ++i) {
        const QString item = bk->cMESTO->itemText(i);
        QVERIFY2(metrics.horizontalAdvance(item) <= text.width(),
                 qPrintable(QStringLiteral("%1: %2 px in %3").arg(item).arg(metrics.horizontalAdvance(item)).arg(text.width())));
    }
    QTest::keyClick(bk->cMESTO, Qt::Key_Down, Qt::AltModifier);
    QAbstractItemView *view = bk->cMESTO->view();
    QTRY_VERIFY(view->isVisible());
    for (int i = 0; i < bk->cMESTO->count(); ++i) {
        const QModelIndex index = view->model()->index(i, 0);
        view->scrollTo(index);
        const QRect cell = view->visualRect(index);
        // (A drop-down is never wider than the screen.)
        QVERIFY2(metrics.horizontalAdvance(bk->cMESTO->itemText(i)) <= std::min(cell.width(), view->viewport()->width())
                     || view->window()->width() >= bk->screen()->availableGeometry().width(),
                 qPrintable(QStringLiteral("%1: %2 px in %3 of %4").arg(bk->cMESTO->itemText(i))
                                .arg(metrics.horizontalAdvance(bk->cMESTO->itemText(i)))
                                .arg(cell.width()).arg(view->viewport()->width())));
    }
    QTest::keyClick(view, Qt::Key_Escape);
    QTRY_VERIFY(!view->isVisible());
}

void TestNdfl6Windows::placeCodesByYear()
{
    const qint64 nmr = makeReport(0);
    Register r(nmr);
    const auto defaultFont = qScopeGuard([] { testkit::useFont(nullptr); });
    // Each year's list under every font a user may have (the last year's twice more).
    QList<std::pair<int, const testkit::LayoutFont *>> runs = {{17601, nullptr}};
    for (const testkit::LayoutFont &font : testkit::layoutFonts())
        runs.append({18601, &font});
    for (const auto &run : runs) {
        const int nmp = run.first;
        testkit::useFont(run.second);
        db().execute(QStringLiteral("update ANDFL6 set NMP = :P where NMR = :N"), {{"P", nmp}, {"N", nmr}});
        r.mf.Register()->refresh();
        when<TA16NDFL6_bk>([nmp](TA16NDFL6_bk *bk) {
            QCOMPARE(bk->cMESTO->count(), nmp < 18000 ? 8 : 11);
            QCOMPARE(bk->cMESTO->KeyItems.contains(QStringLiteral("212")), nmp < 18000);
            placesReadWhole(bk);
            // The stored 212 stays stored in a 2018 report, though the list lacks it.
            bk->aSave->trigger();
        });
        r.mf.aOpeExecute();
        QCOMPARE(scalar("select MESTO from A16NDFL6 where NMR = :N", {{"N", nmr}}).toString(), QStringLiteral("212"));
    }
    // A new report's list is the one of the period chosen after the card showed the
    // list it had before: an organisation's 2018 report shows its 214 whole.
    for (const auto &run : runs) {
        if (run.first < 18000)
            continue;
        testkit::useFont(run.second);
        pickPeriod(run.first);
        testkit::whenModal(
            [](QWidget *w) { return qobject_cast<TA16NDFL6_bk *>(w) && !ANDFL6_dm->qANDFL6->isEditing(); },
            [](QWidget *w) {
                auto *bk = static_cast<TA16NDFL6_bk *>(w);
                QCOMPARE(bk->cMESTO->count(), 11);
                QCOMPARE(bk->cMESTO->currentText(), Ndfl6PlaceText(QStringLiteral("214")));
                placesReadWhole(bk);
                bk->aSave->trigger();
            });
        r.mf.aInsExecute();
        QCOMPARE(testkit::failedSteps(), 0);
    }
}

void TestNdfl6Windows::printOpenTwiceThenFormed()
{
    const qint64 nmr = makeReport(0, 2);
    QStringList printed;
    taxprint::TaxDocPrinter::SetPresenter([&](report::Report &form, const QString &file) {
        QVERIFY(QFileInfo(file).isAbsolute());
        QVERIFY(QFile::exists(file));
        QCOMPARE(QFileInfo(file).absolutePath(), QDir(testkit::tempDir() + QStringLiteral("/temp")).absolutePath());
        QVERIFY(form.pageCount() >= 1);
        // The form shows the file's content: the agent, section 1 and section 2.
        QStringList texts;
        for (const report::PreparedPage &page : form.pages())
            for (const report::PageItem &item : page.items)
                texts << item.text;
        const QString all = texts.join(QLatin1Char('|'));
        for (const char *expected : {"ООО \"Вертан & Ко\"", "3000.50", "10.01.2017", "11.01.2017", "1000.50"})
            QVERIFY2(all.contains(QString::fromUtf8(expected)), expected);
        printed << QFileInfo(file).completeBaseName();
    });
    Register r(nmr);
    inWindow(r.mf, [&](TA16NDFL6_bk2 *w) {
        try {
            w->BookPrint();
            w->BookPrint();
        } catch (const taxprint::TaxPrintError &e) {
            QFAIL(qPrintable(e.message()));
        }
        QCOMPARE(printed.size(), 2);
        QVERIFY(printed[0] != printed[1]);
        QVERIFY(printed[0].startsWith(QStringLiteral("NO_NDFL6_7701_7701_7701234560770101001_20170420_")));
        Tzr_dlgAnswers answers;
        answers.Push(Tzr_dlg::mrYes);
        w->FormReport();
        w->BookPrint();
        QCOMPARE(printed.size(), 3);
        QVERIFY(printed[2].endsWith(ANDFL6_dm->qANDFL6->value("FNM3").toString()));
    });
    for (const QString &name : printed)
        QVERIFY(!QFile::exists(testkit::tempDir() + QStringLiteral("/temp/") + name + QStringLiteral(".xml")));
}

void TestNdfl6Windows::failingStandInLeavesNoTempFile()
{
    const qint64 nmr = makeReport(0, 1);
    const QString templ = testkit::tempDir() + QStringLiteral("/forms/1151099.xml");
    QVERIFY(QFile::rename(templ, templ + QStringLiteral(".off")));
    Register r(nmr);
    inWindow(r.mf, [&](TA16NDFL6_bk2 *w) {
        QVERIFY_THROWS_EXCEPTION(taxprint::TaxPrintError, w->BookPrint());
    });
    QVERIFY(QFile::rename(templ + QStringLiteral(".off"), templ));
    QCOMPARE(QDir(testkit::tempDir() + QStringLiteral("/temp")).entryList(QDir::Files).size(), 0);
}

void TestNdfl6Windows::exportWritesValidFileOrRefusesNamingTheField()
{
    const qint64 nmr = makeReport(0, 3, QStringLiteral("*"));
    const QString dir = testkit::tempDir() + QStringLiteral("/e-otch/ndfl6");
    QDir(dir).removeRecursively();
    Register r(nmr);
    Tzr_dlgAnswers answers;
    QString exported;
    inWindow(r.mf, [&](TA16NDFL6_bk2 *w) {
        when<TA16NDFL6_exp>([&](TA16NDFL6_exp *exp) {
            QCOMPARE(exp->eEOtchDir->text(), dir);
            answers.Push(Tzr_dlg::mrYes);   // create the folder
            exp->aSave->trigger();
            exported = dir + QLatin1Char('/') + exp->FileName + QStringLiteral(".xml");
        });
        w->ExportExecute();
        QCOMPARE(answers.Seen.last().Text2, QStringLiteral("Файл создан"));
    });
    QVERIFY(QFile::exists(exported));
    QCOMPARE(QFileInfo(exported).fileName(),
             QStringLiteral("NO_NDFL6_7701_7701_7701234560770101001_20170420_11111111-2222-3333-4444-555555555555.xml"));
    const QStringList errors = xsdcheck::validate(exported, xsdcheck::schemaPath(QStringLiteral("NO_NDFL6/NO_NDFL6_1_152_00_05_01_02.xsd")));
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));

    // A two-digit tax office: refused, naming КодНО, the existing file kept.
    QFile f(exported);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();
    db().execute(QStringLiteral("update A16NDFL6 set IFNS2 = '77' where NMR = :N"), {{"N", nmr}});
    inWindow(r.mf, [&](TA16NDFL6_bk2 *w) {
        w->ExportExecute();
        QVERIFY(answers.Seen.last().Text3.contains(QStringLiteral("КодНО")));
        w->BookPrint();
        QVERIFY(answers.Seen.last().Text3.contains(QStringLiteral("КодНО")));
        // Refused before anything is written for the stand-in.
        QCOMPARE(QDir(testkit::tempDir() + QStringLiteral("/temp")).entryList(QDir::Files).size(), 0);
    });
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
    QCOMPARE(QDir(dir).entryList(QDir::Files).size(), 1);
}

// A report just created through "Создать" and opened: section 2 takes rows at once.
void TestNdfl6Windows::newReportTakesSection2Rows()
{
    Register r;
    pickPeriod(Q1_2017);
    saveCardWhenWritten();
    r.mf.aInsExecute();
    const qint64 nmr = ANDFL6_dm->qANDFL6->value("NMR").toLongLong();
    QCOMPARE(count("select count(*) from A16NDFL6 where NMR = :N", {{"N", nmr}}), 1);
    inWindow(r.mf, [&](TA16NDFL6_bk2 *w) {
        TA16NDFL6A_frame *f = w->Section2;
        QTest::keyClick(w, Qt::Key_F2);
        QVERIFY(f->g->hasFocus());
        QVERIFY(f->aIns->isEnabled());
        QVERIFY(f->tbIns->isEnabled());
        when<TA16NDFL6A_bk>([](TA16NDFL6A_bk *bk) {
            DataSet *q = A16NDFL6_dm->qA16NDFL6A;
            for (const char *d : {"DDOH", "DUDN", "DUPN"})
                q->setValue(QLatin1String(d), QDate(2017, 3, 31));
            q->setValue(QStringLiteral("NAL"), 130);
            bk->aSave->trigger();
        });
        QTest::keyClick(f->g, Qt::Key_Insert);
        QCOMPARE(f->qA16NDFL6A->recordCount(), 1);
    });
    QCOMPARE(count("select count(*) from A16NDFL6A where NMR = :N and NAL = 130", {{"N", nmr}}), 1);
}

void TestNdfl6Windows::section2NewRowStaysCurrent_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("fromLast");
    QTest::addColumn<QDate>("date");
    QTest::newRow("empty list") << 0 << false << QDate(2017, 3, 31);
    QTest::newRow("first line, before every row") << 3 << false << QDate(2017, 1, 5);
    QTest::newRow("first line, after every row") << 3 << false << QDate(2017, 3, 31);
    QTest::newRow("last line, before every row") << 3 << true << QDate(2017, 1, 5);
}

// From the first or the last line, Ins and the card saved: the list and its grid
// stand on the new row, wherever its dates put it, drawn highlighted.
void TestNdfl6Windows::section2NewRowStaysCurrent()
{
    QFETCH(int, rows);
    QFETCH(bool, fromLast);
    QFETCH(QDate, date);
    const qint64 nmr = makeReport(0, rows);
    Register r(nmr);
    inWindow(r.mf, [&](TA16NDFL6_bk2 *w) {
        TA16NDFL6A_frame *f = w->Section2;
        QTest::keyClick(w, Qt::Key_F2);
        QVERIFY(f->g->hasFocus());
        if (fromLast)
            QTest::keyClick(f->g, Qt::Key_End, Qt::ControlModifier);
        else
            f->qA16NDFL6A->first();
        QVariant added;
        when<TA16NDFL6A_bk>([&](TA16NDFL6A_bk *bk) {
            DataSet *q = A16NDFL6_dm->qA16NDFL6A;
            for (const char *d : {"DDOH", "DUDN", "DUPN"})
                q->setValue(QLatin1String(d), date);
            q->setValue(QStringLiteral("NAL"), 77);
            added = q->value(QStringLiteral("NMA"));
            bk->aSave->trigger();
        });
        QTest::keyClick(f->g, Qt::Key_Insert);
        testkit::settle();
        QCOMPARE(f->qA16NDFL6A->recordCount(), rows + 1);
        QCOMPARE(f->qA16NDFL6A->value(QStringLiteral("NMA")), added);
        QCOMPARE(f->qA16NDFL6A->value(QStringLiteral("DDOH")).toDate(), date);
        QCOMPARE(f->g->currentIndex().row(), f->qA16NDFL6A->recNo());
        QVERIFY(testkit::highlightedPixels(f->g) > 0);
    });
    QCOMPARE(count("select count(*) from A16NDFL6A where NMR = :N and NAL = 77", {{"N", nmr}}), 1);
}

// The section 2 list fits its columns to its width and shows its current row only
// while it has the keyboard: F2 shows it, Tab to the section 1 fields takes it away.
void TestNdfl6Windows::section2RowShownOnlyWithTheKeyboard()
{
    const qint64 nmr = makeReport(0, 3);
    Register r(nmr);
    inWindow(r.mf, [&](TA16NDFL6_bk2 *w) {
        TA16NDFL6A_frame *f = w->Section2;
        testkit::settle();
        const int empty = testkit::emptyAtRight(f->g);
        QVERIFY2(empty >= 0 && empty <= 2, qPrintable(QString::number(empty)));
        QCOMPARE(f->g->horizontalScrollBar()->maximum(), 0);
        QTest::keyClick(w, Qt::Key_F2);
        QVERIFY(f->g->hasFocus());
        QVERIFY(testkit::highlightedPixels(f->g) > 0);
        QTest::keyClick(f->g, Qt::Key_Tab);
        QTRY_VERIFY(!f->g->hasFocus());
        QCOMPARE(testkit::highlightedPixels(f->g), 0);
        QTest::keyClick(w, Qt::Key_F2);
        QTRY_VERIFY(f->g->hasFocus());
        QVERIFY(testkit::highlightedPixels(f->g) > 0);
    });
}

void showRegister(Register &r);

void TestNdfl6Windows::totalsFromAnyControl_data()
{
    QTest::addColumn<QString>("sts");
    QTest::addColumn<QString>("control");   // an editor's name, or "list" for section 2
    QTest::newRow("13 % [020]") << QString() << "eDOH13";
    QTest::newRow("13 % [040]") << QString() << "eNAL13";
    QTest::newRow("[060] persons, formed") << QStringLiteral("*") << "eKLIC";
    QTest::newRow("section 2 list") << QString() << "list";
    QTest::newRow("section 2 list, formed") << QStringLiteral("*") << "list";
}

// "Сумма" (Alt+S) opens the section 2 totals from whatever control of the window has
// the keyboard, on an open or a formed report; a field keeps its figure.
void TestNdfl6Windows::totalsFromAnyControl()
{
    QFETCH(QString, sts);
    QFETCH(QString, control);
    const qint64 nmr = makeReport(0, 2, sts);
    Register r(nmr);
    showRegister(r);
    bool opened = false;
    QString kept;
    when<TA16NDFL6_bk2>([&](TA16NDFL6_bk2 *w) {
        QWidget *at = w->Section2->g;
        if (control == QLatin1String("list")) {
            testkit::key(w, Qt::Key_F2);
        } else {
            at = w->findChild<TZRNumberEditEh *>(control);
            QVERIFY(at);
            QTest::mouseClick(at, Qt::LeftButton);
        }
        QCOMPARE(QApplication::focusWidget(), at);
        auto *edit = qobject_cast<QLineEdit *>(at);
        const QString before = edit ? edit->text() : QString();
        when<TA16NDFL6A_sum>([&](TA16NDFL6A_sum *s) {
            opened = s->eDOH->text() == QStringLiteral("2001,00");
            testkit::key(s, Qt::Key_Escape);
        });
        testkit::key(at, Qt::Key_S, Qt::AltModifier);
        kept = edit && edit->text() != before ? edit->text() : QString();
        testkit::key(w, Qt::Key_Escape);
        if (w->isVisible())
            testkit::key(w, Qt::Key_Escape);
    });
    testkit::key(r.mf.g, Qt::Key_Return);
    QCOMPARE(testkit::pendingSteps(), 0);
    QVERIFY(opened);
    QCOMPARE(kept, QString());
}

// While a section 2 row's card is open every command of the list is off, the totals and
// their hints too; they come back with the list once the card closes.
void TestNdfl6Windows::section2CommandsOffUnderItsCard()
{
    const qint64 nmr = makeReport(0, 2);
    Register r(nmr);
    showRegister(r);
    const QStringList lit{"  Ins", " Bs", " Del", "  ~", "s-сумма"};
    QStringList underCard;
    bool totalsUnderCard = true;
    when<TA16NDFL6_bk2>([&](TA16NDFL6_bk2 *w) {
        TA16NDFL6A_frame *f = w->Section2;
        testkit::key(w, Qt::Key_F2);
        QCOMPARE(testkit::keyHintStates(f), lit);
        when<TA16NDFL6A_bk>([&](TA16NDFL6A_bk *bk) {
            underCard = testkit::keyHintStates(f);
            totalsUnderCard = f->aSum->isEnabled() || f->tbSum->isEnabled();
            testkit::key(bk, Qt::Key_Escape);
        });
        testkit::key(f->g, Qt::Key_Backspace);
        QCOMPARE(testkit::pendingSteps(), 0);
        QTRY_VERIFY(f->g->hasFocus());
        QCOMPARE(testkit::keyHintStates(f), lit);
        QVERIFY(f->aSum->isEnabled() && f->tbSum->isEnabled());
        testkit::key(w, Qt::Key_Escape);
        testkit::key(w, Qt::Key_Escape);
    });
    testkit::key(r.mf.g, Qt::Key_Return);
    QCOMPARE(testkit::pendingSteps(), 0);
    QCOMPARE(underCard, (QStringList{"  Ins (off)", " Bs (off)", " Del (off)", "  ~ (off)", "s-сумма (off)"}));
    QVERIFY(!totalsUnderCard);
}

// Nothing in section 1 is computed: a tax [040] typed stays as typed when the income
// [020] and the deductions [030] of its rate change afterwards, on screen and stored.
void TestNdfl6Windows::taxLine040KeepsWhatWasTyped()
{
    const qint64 nmr = makeReport(0);
    db().execute(QStringLiteral("update A16NDFL6 set DOH13 = 0, NAL13 = 0 where NMR = :N"), {{"N", nmr}});
    Register r(nmr);
    const auto typeInto = [](TA16NDFL6_bk2 *w, const char *name, const QString &text) {
        auto *e = w->findChild<TZRNumberEditEh *>(QLatin1String(name));
        QVERIFY(e);
        e->setFocus();
        e->selectAll();
        testkit::typeText(e, text);
        QTest::keyClick(e, Qt::Key_Tab);
    };
    const auto shown = [](TA16NDFL6_bk2 *w, const char *name) {
        return w->findChild<TZRNumberEditEh *>(QLatin1String(name))->text();
    };
    inWindow(r.mf, [&](TA16NDFL6_bk2 *w) {
        typeInto(w, "eNAL13", QStringLiteral("1169"));
        typeInto(w, "eDOH13", QStringLiteral("10000"));
        QCOMPARE(shown(w, "eNAL13"), QStringLiteral("1169"));
        typeInto(w, "eVIC13", QStringLiteral("1003,84"));
        QCOMPARE(shown(w, "eNAL13"), QStringLiteral("1169"));
        // Another rate's income leaves its tax as it was.
        w->pc->setCurrentIndex(2);
        const QString before = shown(w, "eNAL30");
        typeInto(w, "eDOH30", QStringLiteral("100"));
        QCOMPARE(shown(w, "eNAL30"), before);
        QCOMPARE(shown(w, "eNAL13"), QStringLiteral("1169"));
    });
    QCOMPARE(scalar("select DOH13 || '/' || VIC13 || '/' || NAL13 || '/' || coalesce(NAL30, 0) from A16NDFL6 "
                    "where NMR = :N",
                    {{"N", nmr}}).toString(),
             QStringLiteral("10000.00/1003.84/1169/0"));
}

// The register shown as the module window is, the report's row current, so that the
// report window opens by Return as a user opens it.
void showRegister(Register &r)
{
    r.mf.show();
    QVERIFY(QTest::qWaitForWindowExposed(&r.mf));
}

// Esc closes the report window; from the list of section 2 the first Esc only leaves
// the list.
void escapeOut(TA16NDFL6_bk2 *w)
{
    const bool inList = w->focusWidget() == w->Section2->g;
    testkit::key(w, Qt::Key_Escape);
    if (inList) {
        QVERIFY(w->isVisible());
        testkit::key(w, Qt::Key_Escape);
    }
    QVERIFY(!w->isVisible());
}

// The report window opens with the keyboard in its first control that takes typing
// (on a formed report, where the figures are read-only, section 2's list, or
// "Сохранить" when the list is empty): what the user types lands there at once, and
// Esc closes the window (from the list, the first Esc leaves it, the second closes).
void TestNdfl6Windows::opensOnItsFirstControlAndEscCloses_data()
{
    QTest::addColumn<QString>("sts");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("escapes");
    QTest::newRow("open report") << QString() << 2 << 1;
    QTest::newRow("formed report") << QStringLiteral("*") << 2 << 2;
    QTest::newRow("formed report, no section 2 rows") << QStringLiteral("*") << 0 << 1;
}

void TestNdfl6Windows::opensOnItsFirstControlAndEscCloses()
{
    QFETCH(QString, sts);
    QFETCH(int, rows);
    QFETCH(int, escapes);
    const qint64 nmr = makeReport(0, rows, sts);
    Register r(nmr);
    showRegister(r);
    bool closed = false;
    when<TA16NDFL6_bk2>([&](TA16NDFL6_bk2 *w) {
        if (sts.isEmpty()) {
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->RateEdits.first()));
            testkit::type(w, QStringLiteral("1"));
        } else if (rows == 0) {
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->bSave));
            testkit::type(w, QStringLiteral("1"));   // no figure takes it
        } else {
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->Section2->g));
            QCOMPARE(w->Section2->g->currentIndex().row(), 0);
            testkit::key(w, Qt::Key_Down);
            QCOMPARE(w->Section2->g->currentIndex().row(), 1);
        }
        for (int i = 1; i < escapes; ++i) {
            testkit::key(w, Qt::Key_Escape);
            QVERIFY(w->isVisible());
        }
        testkit::key(w, Qt::Key_Escape);
        closed = !w->isVisible();
    });
    testkit::key(r.mf.g, Qt::Key_Return);
    QVERIFY(closed);
    // The open report's first figure, 3000.50, is replaced by the typed 1.
    QCOMPARE(scalar("select DOH13 from A16NDFL6 where NMR = :N", {{"N", nmr}}).toString(),
             sts.isEmpty() ? QStringLiteral("1.00") : QStringLiteral("3000.50"));
}

// "Отчет" (Alt+O) and "Печать" (Ctrl+P) run their first item on one Return, as every
// report window's menus do, and each item's command ends with its menu dropped down
// again on that item.
void TestNdfl6Windows::menusRunOnOneReturnAndDropDownAgain()
{
    const qint64 nmr = makeReport(0, 2);
    Register r(nmr);
    showRegister(r);
    testkit::closePopups(false);
    Tzr_dlgAnswers answers;
    int printedWhileOpen = 0;
    taxprint::TaxDocPrinter::SetPresenter([&](report::Report &, const QString &) { ++printedWhileOpen; });
    when<TA16NDFL6_bk2>([&](TA16NDFL6_bk2 *w) {
        answers.Push(Tzr_dlg::mrYes);
        testkit::keyInPopup(Qt::Key_Return);
        testkit::key(w, Qt::Key_O, Qt::AltModifier);
        QCOMPARE(answers.Seen.size(), 1);
        QCOMPARE(answers.Seen.first().Text2, QStringLiteral("Сформировать отчет"));
        QVERIFY(w->Formed);
        QCOMPARE(testkit::menuAfterCommand(), QStringLiteral("Расформировать"));

        testkit::keyInPopup(Qt::Key_Return);
        testkit::key(w, Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(printedWhileOpen, 1);
        QCOMPARE(testkit::menuAfterCommand(), QStringLiteral("Форма 6-НДФЛ"));

        when<TA16NDFL6_exp>([](TA16NDFL6_exp *exp) { testkit::key(exp, Qt::Key_Escape); });
        testkit::pickFromPopup(QStringLiteral("Выгрузить  [*.xml ]"));
        testkit::key(w, Qt::Key_O, Qt::AltModifier);
        QCOMPARE(testkit::pendingSteps(), 0);
        QCOMPARE(testkit::menuAfterCommand(), QStringLiteral("Выгрузить  [*.xml ]"));
        escapeOut(w);
    });
    testkit::key(r.mf.g, Qt::Key_Return);
    QCOMPARE(scalar("select STS from ANDFL6 where NMR = :N", {{"N", nmr}}).toString(), QStringLiteral("*"));
}

// Forming locks the figures: the keyboard leaves the figure it was in for the list of
// section 2, or "Сохранить" when the list is empty, and the next key acts there. Esc in
// the list then goes to "Сохранить" (the next Esc saves and closes), also where F2 came
// to the list from a figure before forming: that figure is grey now, no key acts there.
void TestNdfl6Windows::formingMovesTheKeyboardWhereItActs_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("f2First");   // F2 from the first figure and Esc back before forming
    QTest::newRow("section 2 rows") << 2 << false;
    QTest::newRow("no section 2 rows") << 0 << false;
    QTest::newRow("section 2 rows, F2 and Esc before forming") << 2 << true;
}

void TestNdfl6Windows::formingMovesTheKeyboardWhereItActs()
{
    QFETCH(int, rows);
    QFETCH(bool, f2First);
    const qint64 nmr = makeReport(0, rows);
    Register r(nmr);
    showRegister(r);
    testkit::closePopups(false);
    Tzr_dlgAnswers answers;
    bool closed = false;
    when<TA16NDFL6_bk2>([&](TA16NDFL6_bk2 *w) {
        QWidget *figure = w->RateEdits.first();
        QCOMPARE(QApplication::focusWidget(), figure);
        if (f2First) {
            testkit::key(w, Qt::Key_F2);
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->Section2->g));
            testkit::key(w, Qt::Key_Escape);
            QCOMPARE(QApplication::focusWidget(), figure);
        }
        answers.Push(Tzr_dlg::mrYes);
        testkit::keyInPopup(Qt::Key_Return);
        testkit::key(w, Qt::Key_O, Qt::AltModifier);
        QCOMPARE(testkit::menuAfterCommand(), QStringLiteral("Расформировать"));
        QVERIFY(w->Formed);
        QWidget *f = QApplication::focusWidget();
        QVERIFY(f && f->window() == w && f->isEnabled() && f->isVisible());
        QVERIFY2(!w->RateEdits.contains(f), qPrintable(f->objectName()));
        if (rows > 0) {
            QCOMPARE(f, static_cast<QWidget *>(w->Section2->g));
            QCOMPARE(w->Section2->g->currentIndex().row(), 0);
            testkit::key(w, Qt::Key_Down);
            QCOMPARE(w->Section2->g->currentIndex().row(), 1);
            testkit::key(w, Qt::Key_Escape);
            QVERIFY(w->isVisible());
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->bSave));
            testkit::key(w, Qt::Key_Escape);
        } else {
            QCOMPARE(f, static_cast<QWidget *>(w->bSave));
            testkit::key(w, Qt::Key_Space);   // the button saves and closes
        }
        closed = !w->isVisible();
    });
    testkit::key(r.mf.g, Qt::Key_Return);
    QVERIFY(closed);
    QCOMPARE(answers.Seen.size(), 1);
    QCOMPARE(scalar("select STS from ANDFL6 where NMR = :N", {{"N", nmr}}).toString(), QStringLiteral("*"));
}

// The rate pages turn by the keys that turn pages in every tabbed window, wherever the
// keyboard stands: from a figure the keyboard goes to the same line of the page shown
// (what is typed lands there), from section 2's list it stays in the list.
void TestNdfl6Windows::ratePagesTurnByKeys_data()
{
    QTest::addColumn<bool>("fromList");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("mods");
    QTest::addColumn<int>("page");   // the page shown after the key, from the first
    const int ctrl = int(Qt::ControlModifier), ctrlShift = int(Qt::ControlModifier | Qt::ShiftModifier);
    QTest::newRow("figure, Ctrl+Tab") << false << int(Qt::Key_Tab) << ctrl << 1;
    QTest::newRow("figure, Ctrl+PageDown") << false << int(Qt::Key_PageDown) << ctrl << 1;
    QTest::newRow("figure, Ctrl+Shift+Tab") << false << int(Qt::Key_Backtab) << ctrlShift << 3;
    QTest::newRow("figure, Ctrl+PageUp") << false << int(Qt::Key_PageUp) << ctrl << 3;
    QTest::newRow("section 2 list, Ctrl+Tab") << true << int(Qt::Key_Tab) << ctrl << 1;
    QTest::newRow("section 2 list, Ctrl+PageUp") << true << int(Qt::Key_PageUp) << ctrl << 3;
}

void TestNdfl6Windows::ratePagesTurnByKeys()
{
    QFETCH(bool, fromList);
    QFETCH(int, key);
    QFETCH(int, mods);
    QFETCH(int, page);
    const qint64 nmr = makeReport(0, 2);
    // The dividends typed below stay within the income of their rate.
    db().execute(QStringLiteral("update A16NDFL6 set DOH15 = 100, DOH35 = 100 where NMR = :N"), {{"N", nmr}});
    Register r(nmr);
    showRegister(r);
    testkit::closePopups(false);
    bool closed = false;
    when<TA16NDFL6_bk2>([&](TA16NDFL6_bk2 *w) {
        QCOMPARE(w->pc->currentIndex(), 0);
        // The second line of the first page: "в т.ч. дивиденды".
        testkit::key(w, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->RateEdits.at(1)));
        if (fromList)
            testkit::key(w, Qt::Key_F2);
        QWidget *before = QApplication::focusWidget();
        testkit::key(w, key, Qt::KeyboardModifiers(mods));
        QCOMPARE(w->pc->currentIndex(), page);
        QWidget *after = QApplication::focusWidget();
        if (fromList) {
            QCOMPARE(after, before);
            QCOMPARE(after, static_cast<QWidget *>(w->Section2->g));
        } else {
            TZRNumberEditEh *line = w->RateEdits.at(page * 6 + 1);
            QCOMPARE(after, static_cast<QWidget *>(line));
            QVERIFY(line->isVisible());
            line->selectAll();
            testkit::type(w, QStringLiteral("77"));
        }
        escapeOut(w);
        closed = true;
    });
    testkit::key(r.mf.g, Qt::Key_Return);
    QVERIFY(closed);
    const QString rate = QStringList{"13", "15", "30", "35"}.at(page);
    QCOMPARE(scalar(QStringLiteral("select DIV%1 from A16NDFL6 where NMR = :N").arg(rate), {{"N", nmr}}).toInt(),
             fromList ? 0 : 77);
}

// Every check of the file on a value the report copied from the organisation card:
// with the card mended, "Сформировать" asks whether to take the card's value and forms
// the report with it (the file named by it); with the card unmended the refusal names
// the card's field.
void TestNdfl6Windows::formingOffersTheMendedCardsValue_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("refused");
    QTest::addColumn<QString>("mended");   // empty: the card holds the refused value too
    QTest::addColumn<QString>("caption");
    struct Row {
        const char *name, *column, *refused, *mended, *caption;
    };
    const Row rows[] = {
        {"KPP empty", "KPP", "", "770101001", "КПП"},
        {"INN starting 00", "INN", "0012345678", "7701234560", "ИНН"},
        {"name empty", "ORG", "", "ООО \"Вертан & Ко\"", "Наименование"},
        {"OKTMO short", "OKTMO", "4538", "45383000", "ОКТМО/ОКАТО"},
        {"signer's surname empty", "FMO", "", "Петров", "Отчеты подтверждает [ФИО]"},
    };
    for (const Row &r : rows) {
        QTest::newRow((QByteArray(r.name) + " mended").constData()) << r.column << r.refused << r.mended << r.caption;
        QTest::newRow((QByteArray(r.name) + " unmended").constData()) << r.column << r.refused << QString() << r.caption;
    }
}

void TestNdfl6Windows::formingOffersTheMendedCardsValue()
{
    QFETCH(QString, column);
    QFETCH(QString, refused);
    QFETCH(QString, mended);
    QFETCH(QString, caption);
    const qint64 nmr = makeReport(0, 2);
    const QString table = column == QLatin1String("OKTMO") ? QStringLiteral("ANDFL6") : QStringLiteral("A16NDFL6");
    const QVariantMap k{{"N", nmr}, {"V", refused}};
    db().execute(QStringLiteral("update %1 set %2 = :V where NMR = :N").arg(table, column), k);
    const QVariant before = scalar(QStringLiteral("select %1 from S_OFF").arg(column));
    db().execute(QStringLiteral("update S_OFF set %1 = :V").arg(column), {{"V", mended.isEmpty() ? refused : mended}});
    Register r(nmr);
    showRegister(r);
    testkit::closePopups(false);
    Tzr_dlgAnswers answers;
    if (!mended.isEmpty()) {
        answers.Push(Tzr_dlg::mrYes);   // the card's value
        answers.Push(Tzr_dlg::mrYes);   // "Сформировать отчет"
    }
    bool formed = false;
    when<TA16NDFL6_bk2>([&](TA16NDFL6_bk2 *w) {
        testkit::keyInPopup(Qt::Key_Return);
        testkit::keyInPopup(Qt::Key_Escape);   // the menu dropped down again after its command
        testkit::key(w, Qt::Key_O, Qt::AltModifier);
        testkit::menuAfterCommand();
        formed = w->Formed;
        escapeOut(w);
    });
    testkit::key(r.mf.g, Qt::Key_Return);
    db().execute(QStringLiteral("update S_OFF set %1 = :V").arg(column), {{"V", before}});
    QVERIFY(!answers.Seen.isEmpty());
    const Tzr_dlgSeen &first = answers.Seen.first();
    const QString stored = scalar(QStringLiteral("select %1 from %2 where NMR = :N").arg(column, table), k).toString();
    if (mended.isEmpty()) {
        QCOMPARE(first.Text2, QStringLiteral("= Запрет ="));
        QVERIFY2(first.Text3.contains(QStringLiteral("(исправьте: закройте окно отчета, затем Справочники → Организация, поле «%1»)").arg(caption)),
                 qPrintable(first.Text3));
        QVERIFY(!formed);
        QCOMPARE(stored, refused);
        return;
    }
    QCOMPARE(testkit::comparisonAsked(answers.Seen), 0);
    QCOMPARE(first.Text3, testkit::differenceLine(caption, refused, mended));
    QCOMPARE(first.FocusButton, quint8(0));
    QCOMPARE(answers.Seen.size(), 2);
    QCOMPARE(answers.Seen[1].Text2, QStringLiteral("Сформировать отчет"));
    QVERIFY(formed);
    QCOMPARE(stored, mended);
}

namespace {
// Types `text` into the 13 % income [020] of the report window, as a user does.
TZRNumberEditEh *typeIncome13(TA16NDFL6_bk2 *w, const QString &text)
{
    auto *e = w->findChild<TZRNumberEditEh *>(QStringLiteral("eDOH13"));
    if (!e)
        return nullptr;
    w->pc->setCurrentIndex(0);
    e->setFocus(Qt::TabFocusReason);
    e->selectAll();
    testkit::typeText(e, text);
    return e;
}
}

// With "123 456 789,12" standing in [020], a figure too long for the field, no command
// of the window runs past it: not the form, the print, the save, another page, a tool
// button. The report stays as stored, unformed.
void TestNdfl6Windows::commandsWaitForARefusedFigure()
{
    const qint64 nmr = makeReport(0, 2);
    Register r(nmr);
    showRegister(r);
    QStringList faults, tried;
    when<TA16NDFL6_bk2>([&](TA16NDFL6_bk2 *w) {
        Tzr_dlgAnswers answers;
        TZRNumberEditEh *e = typeIncome13(w, QStringLiteral("123 456 789,12"));
        QVERIFY(e);
        faults = testkit::refusedFigureFaults(w, e, answers, &tried);
        w->done(Tzr_bk::mrCancel);                // Esc would save here: closed unsaved
    });
    testkit::key(r.mf.g, Qt::Key_Return);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    for (const char *command : {"key Alt+O (Отчет)", "key Ctrl+P (Печать)", "key Ctrl+Return (Сохранить)",
                                "menu Сформировать", "menu Форма 6-НДФЛ", "page 15%"})
        QVERIFY2(tried.contains(QString::fromUtf8(command)), qPrintable(tried.join(QStringLiteral(", "))));
    QCOMPARE(scalar(QStringLiteral("select DOH13 || '/' || coalesce(STS, '') from A16NDFL6 b join ANDFL6 a on a.NMR = b.NMR "
                                   "where b.NMR = :N"), {{"N", nmr}}).toString(),
             QStringLiteral("3000.50/"));
}

// A figure refused on a page that is then turned away from stays in the window's
// sight: the save brings its page back with the keyboard in it and does not close.
void TestNdfl6Windows::refusedFigureOnAHiddenPageIsShownAgain()
{
    const qint64 nmr = makeReport(0);
    Register r(nmr);
    showRegister(r);
    bool open = false, onItsPage = false, focused = false;
    QString kept;
    qsizetype messages = 0;
    when<TA16NDFL6_bk2>([&](TA16NDFL6_bk2 *w) {
        Tzr_dlgAnswers answers;
        TZRNumberEditEh *e = typeIncome13(w, QStringLiteral("123 456 789,12"));
        QVERIFY(e);
        w->pc->setCurrentIndex(1);                // turned by the program, past any command
        answers.Seen.clear();
        testkit::key(w, Qt::Key_Return, Qt::ControlModifier);
        testkit::settle();
        open = w->isVisible();
        onItsPage = w->pc->currentIndex() == 0;
        focused = QApplication::focusWidget() == e;
        kept = e->text();
        messages = answers.Seen.size();
        if (open)
            w->done(Tzr_bk::mrCancel);
    });
    testkit::key(r.mf.g, Qt::Key_Return);
    QVERIFY(open);
    QVERIFY(onItsPage);
    QVERIFY(focused);
    QCOMPARE(kept, QStringLiteral("123 456 789,12"));
    QCOMPARE(messages, 1);
    QCOMPARE(scalar(QStringLiteral("select DOH13 from A16NDFL6 where NMR = :N"), {{"N", nmr}}).toString(),
             QStringLiteral("3000.50"));
}

// The right-click menu of the field holding a refused figure edits the field: its
// "Выделить всё", chosen to type the figure over, is no command of the window: no
// refusal is said, the figure is selected and the keyboard stays in the field.
void TestNdfl6Windows::refusedFigureCorrectedThroughItsMenu()
{
    const qint64 nmr = makeReport(0);
    Register r(nmr);
    showRegister(r);
    QString selected;
    bool focused = false;
    qsizetype messages = -1;
    when<TA16NDFL6_bk2>([&](TA16NDFL6_bk2 *w) {
        Tzr_dlgAnswers answers;
        TZRNumberEditEh *e = typeIncome13(w, QStringLiteral("123 456 789,12"));
        QVERIFY(e);
        e->deselect();
        answers.Seen.clear();
        // The field's own menu, as a right-click makes it, its item chosen by Return.
        QMenu *menu = e->createStandardContextMenu();
        menu->popup(e->mapToGlobal(QPoint(5, 5)));
        QAction *all = nullptr;
        for (QAction *a : menu->actions())
            if (a->text().startsWith(QStringLiteral("Выделить всё")))
                all = a;
        QVERIFY(all);
        menu->setActiveAction(all);
        QTest::keyClick(menu, Qt::Key_Return);
        delete menu;
        testkit::settle();
        selected = e->selectedText();
        focused = w->focusWidget() == e;   // the field the window gives the keyboard back to
        messages = answers.Seen.size();
        w->done(Tzr_bk::mrCancel);
    });
    testkit::key(r.mf.g, Qt::Key_Return);
    QCOMPARE(messages, 0);
    QCOMPARE(selected, QStringLiteral("123 456 789,12"));
    QVERIFY(focused);
}

TESTKIT_MAIN(TestNdfl6Windows)
#include "tst_ndfl6_windows.moc"

