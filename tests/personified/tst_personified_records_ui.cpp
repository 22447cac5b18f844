// The record editor, the employee's record list and the periods of work through
// the real windows, offscreen, on a fresh database: a 3rd quarter 2011 report with
// one employee born 1970.
#include "core/books/oper_fm.h"
#include "core/books/v_kat_fm.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zrcontrols.h"
#include "core/zr_pp.h"
#include "personified/adv62/a10adv62_dm.h"
#include "personified/adv62/a10adv62_pp.h"
#include "personified/adv62/a10adv62a_doc.h"
#include "personified/period_records.h"
#include "personified/adv62/a10adv62b_bk.h"
#include "personified/adv62/a10adv62c_fm.h"
#include "personified/adv62/a10adv62d_fm.h"
#include "personified/avertan_dm.h"
#include "personified/avertan_form.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/query.h"
#include "core/books/v_p00_fm.h"
#include "core/books/v_p11_fm.h"
#include "core/books/v_p14_fm.h"
#include "testkit/mainwindow.h"
#include "testkit/pickers.h"
#include <QScopeGuard>
#include "core/mainwindow.h"
#include "testkit/menus.h"
#include "testkit/layout.h"
#include "testkit/modal.h"
#include "testkit/program.h"
#include "testkit/suite.h"
#include "testkit/typing.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QTest>

#ifndef Q_MOC_RUN
namespace {
struct DbgF : QObject { using QObject::QObject; bool eventFilter(QObject *, QEvent *e) override { if (e->type() >= 2 && e->type() <= 5) qWarning("DBG ev %d", int(e->type())); return false; } }; namespace tst_personified_records_ui {
#endif

using testkit::when;

namespace {

Database &db() { return zr_dm->db; }

QVariant scalar(const QString &sql, const QVariantMap &p = {})
{
    return db().selectValue(sql, p);
}

int count(const QString &sql, const QVariantMap &p = {})
{
    return scalar(sql, p).toInt();
}

// Presses `keys` in turn in the next pop-up menu that shows, as a user does in the menu
// a key dropped down (queue it before that key); `highlighted` gets the item the menu
// showed highlighted when it opened ("(no item)" for none; left as it is when no menu
// shows within the step timeout).
void keysInPopup(const QList<Qt::Key> &keys, QString *highlighted)
{
    auto *timer = new QTimer(qApp);
    timer->setInterval(5);
    QElapsedTimer since;
    since.start();
    QObject::connect(timer, &QTimer::timeout, [timer, since, keys, highlighted] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu && since.elapsed() < testkit::stepTimeout())
            return;
        timer->stop();
        timer->deleteLater();
        if (!menu)
            return;
        const QPointer<QMenu> shown(menu);
        QTest::qWaitFor([shown] { return !shown || QApplication::activeWindow() == shown; }, 200);
        if (!shown)
            return;
        *highlighted = menu->activeAction() ? menu->activeAction()->text() : QStringLiteral("(no item)");
        for (Qt::Key k : keys)
            QTest::keyClick(menu, k);
    });
    timer->start();
}

// The tool buttons of `w` that its tool bars do not show (put behind the bar's "››").
QStringList toolBarFaults(QWidget *w)
{
    QStringList faults;
    for (QToolBar *bar : w->findChildren<QToolBar *>())
        for (QAction *a : bar->actions())
            if (a->isVisible())
                if (QWidget *b = bar->widgetForAction(a); b && !b->isVisible())
                    faults << QStringLiteral("%1: \"%2\" only behind the bar's \"››\" (bar %3 wide)")
                                  .arg(w->objectName(), b->objectName()).arg(bar->width());
    return faults;
}

// A label of rows 3 and 4 of an editor is drawn in blue when the record has an earlier one.
using testkit::drawnInBlue;

// The texts of the editor's visible labels.
QStringList visibleLabels(QWidget *w)
{
    QStringList out;
    for (QLabel *l : w->findChildren<QLabel *>())
        if (l->isVisible() && !l->text().isEmpty())
            out << l->text();
    return out;
}

const QStringList paymentTableTexts = {"Сумма выплат", "в т.ч. для начисления СВ", "до превыш", "с превыш",
                                       "Суммы для СВ [ДТ]", "пп.1", "пп.2-18", "Всего за ОП", "в т.ч. 1 мес",
                                       "2 мес", "3 мес"};

void chooseCategory(const QString &kat)
{
    when<TV_KAT_fm>([kat](TV_KAT_fm *fm) {
        QVERIFY(fm->DataSet->locate(QStringLiteral("KAT"), kat));
        fm->Choose();
    });
}

} // namespace

class TestRecordsUi : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void newRecordWithContributions();
    void recordAbandonedAfterItsCodes();
    void duplicateRefusedBeforeAnyWrite();
    void correctedPeriodAsksType();
    void correctionFindsTheLatestFormedReport();
    void periodsOfWork();
    void periodOfWorkCodesByKeys();
    void periodOfWorkCoefficientOfThePacks();
    void periodAmountsTypedOnlyWhileOpen_data();
    void periodAmountsTypedOnlyWhileOpen();
    void lockedActionsGreyTheirHints_data();
    void lockedActionsGreyTheirHints();
    void recordsWindow();
    void firstRightShowsNextPage();
    void newRecordTakesTypedPayment();
    void recordEditorByType_data();
    void recordEditorByType();

private:
    qint64 nmr = 0, ins = 0;
    QVariantMap bag() const { return {{"NMR_", nmr}, {"NMP_", 11303}, {"INS_", ins}}; }
    void openList(const QVariantMap &prms);
};

void TestRecordsUi::init()
{
    testkit::setUpProgram(QStringLiteral("records_ui"));
    testkit::resetSteps();
    testkit::closePopups(true);
    AVERTAN_dm = new TAVERTAN_dm(nullptr);
    A10ADV62_dm = new TA10ADV62_dm(nullptr);
    nmr = db().nextId();
    db().execute("insert into AVERTAN (NMR, DAT, FRM, NMP) values (:N, '2011-10-10', 'adv-6-2', 11303)", {{"N", nmr}});
    db().execute("insert into A10ADV62 (NMR) values (:N)", {{"N", nmr}});
    db().execute("insert into A10ADV62A (NMA, NMR, NMP) values (gen_id(NMR_ID, 1), :N, 11303)", {{"N", nmr}});
    db().execute("insert into A10ADV62A (NMA, NMR, NMP) values (gen_id(NMR_ID, 1), :N, 11302)", {{"N", nmr}});
    ins = db().nextId();
    db().execute("insert into PASPO (INS, FM, IM, OT, DR, NST, ADR_F) values (:I, 'Сидоров', 'Пётр', 'Ильич', "
                 "'1970-05-01', '112-233-445 95', ' 101000,77,,Москва,,Тверская,1,,5 ')", {{"I", ins}});
    DataSet *r = AVERTAN_dm->qAVERTAN;
    r->setParam(QStringLiteral("IND_"), QStringLiteral("DAT"));
    r->open();
    QVERIFY(r->locate(QStringLiteral("NMR"), nmr));
}

void TestRecordsUi::cleanup()
{
    testkit::settle();
    const int failed = testkit::failedSteps(), pending = testkit::pendingSteps();
    delete A10ADV62_dm;
    A10ADV62_dm = nullptr;
    delete AVERTAN_dm;
    AVERTAN_dm = nullptr;
    testkit::tearDownProgram();
    QCOMPARE(failed, 0);
    QCOMPARE(pending, 0);
}

void TestRecordsUi::openList(const QVariantMap &prms)
{
    auto *fm = new TA10ADV62B_fm();
    for (auto it = prms.begin(); it != prms.end(); ++it)
        fm->Prms->SetValue(it.key(), it.value());
    fm->exec();
    delete fm;
    QCOMPARE(testkit::pendingSteps(), 0);
    QCOMPARE(testkit::failedSteps(), 0);
}

// In the report's own period a record is initial without a question; 2011 asks no
// contract; the automatic accrual of 1234.75 at the 2011 rates of the category book
// (20 % and 6 %: 74.085 rounds up to 74.09); written on Save only.
void TestRecordsUi::newRecordWithContributions()
{
    when<TA10ADV62B_fm>([](TA10ADV62B_fm *fm) {
        fm->aInsExecute();
        QCOMPARE(fm->DataSet->recordCount(), 1);
        fm->close();
    });
    chooseCategory(QStringLiteral("НР"));
    when<TA10ADV62B_bk>([this](TA10ADV62B_bk *bk) {
        DataSet *b = bk->DataSet;
        QCOMPARE(b->value("SVE").toString(), QStringLiteral("3"));
        QCOMPARE(b->value("DGV").toString(), QStringLiteral("t"));
        QCOMPARE(count("select count(*) from A10ADV62B where NMR = :N", {{"N", nmr}}), 0);
        // A new record has no earlier one: "Долг на начало" is not blue.
        QCOMPARE(bk->lST[3]->text(), QStringLiteral("Долг на начало"));
        QVERIFY(!drawnInBlue(bk->lST[3]));
        QVERIFY(bk->eOPS->isVisible());
        QVERIFY(!bk->ePay[1][1]->isVisible());   // before 2013 the base is OPS
        // ... and the payments table is hidden whole, its headings and row labels too.
        for (const QString &t : paymentTableTexts)
            QVERIFY2(!visibleLabels(bk).contains(t), qPrintable(t));
        b->setValue("OPS", QStringLiteral("1234.75"));
        QCOMPARE(b->value("STN").value<Decimal>(), Decimal(24695, 2));
        QCOMPARE(b->value("NKN").value<Decimal>(), Decimal(7409, 2));
        QVERIFY(!bk->eST[0]->isEnabled());
        b->setValue("STU", QStringLiteral("100"));
        QCOMPARE(bk->eST[4]->text(), QStringLiteral("146,95"));   // "Долг на конец"
        QCOMPARE(bk->lST[4]->text(), QStringLiteral("Долг на конец"));
        // Manual: the accrual may be typed and no longer follows the base.
        b->setValue("AVT", QString());
        QVERIFY(bk->eST[0]->isEnabled());
        QVERIFY(!bk->eOPS->isEnabled());
        b->setValue("AVT", QStringLiteral("a"));
        // The address flag copies the actual address from the employee book.
        b->setValue("ADV", QStringLiteral("a"));
        QCOMPARE(b->value("ADR").toString(), QStringLiteral("101000,77,,Москва,,Тверская,1,,5"));
        bk->aSaveExecute();
    });
    openList(bag());
    const QVariantMap p{{"N", nmr}};
    QCOMPARE(count("select count(*) from A10ADV62B where NMR = :N", p), 1);
    QCOMPARE(scalar("select STN from A10ADV62B where NMR = :N", p).value<Decimal>(), Decimal(24695, 2));
    QCOMPARE(scalar("select NKN from A10ADV62B where NMR = :N", p).value<Decimal>(), Decimal(7409, 2));
    QCOMPARE(scalar("select KAT from A10ADV62B where NMR = :N", p).toString(), QStringLiteral("НР"));
    QCOMPARE(scalar("select FM from A10ADV62B where NMR = :N", p).toString(), QStringLiteral("Сидоров"));
}

// The codes chosen, then Esc: nothing is left in the database (no all-zero record).
void TestRecordsUi::recordAbandonedAfterItsCodes()
{
    when<TA10ADV62B_fm>([](TA10ADV62B_fm *fm) {
        fm->aInsExecute();
        QCOMPARE(fm->DataSet->recordCount(), 0);
        fm->close();
    });
    chooseCategory(QStringLiteral("НР"));
    when<TA10ADV62B_bk>([this](TA10ADV62B_bk *bk) {
        QCOMPARE(bk->DataSet->value("KAT").toString(), QStringLiteral("НР"));
        QCOMPARE(count("select count(*) from A10ADV62B where NMR = :N", {{"N", nmr}}), 0);
        bk->aCancelExecute();
    });
    openList(bag());
    QCOMPARE(count("select count(*) from A10ADV62B where NMR = :N", {{"N", nmr}}), 0);
}

// A second record of the same category and contract: "= Повтор =" as soon as the
// codes are chosen; the editor closes and the earlier record stays alone.
void TestRecordsUi::duplicateRefusedBeforeAnyWrite()
{
    db().execute("insert into A10ADV62B (NMB, NMR, NMP, INS, KAT, DGV, SVE, STN) values "
                 "(gen_id(NMR_ID, 1), :N, 11303, :I, 'НР', 't', '3', 55)", {{"N", nmr}, {"I", ins}});
    Tzr_dlgAnswers answers;
    when<TA10ADV62B_fm>([](TA10ADV62B_fm *fm) {
        fm->aInsExecute();
        fm->close();
    });
    chooseCategory(QStringLiteral("НР"));
    openList(bag());
    QCOMPARE(answers.Seen.size(), 1);
    QCOMPARE(answers.Seen[0].Text2, QStringLiteral("= Повтор ="));
    QCOMPARE(answers.Seen[0].Text3, QStringLiteral("Категория, договор"));
    QCOMPARE(count("select count(*) from A10ADV62B where NMR = :N", {{"N", nmr}}), 1);
    QCOMPARE(scalar("select STN from A10ADV62B where NMR = :N", {{"N", nmr}}).value<Decimal>(), Decimal(55, 0));
}

// In a corrected period the type is asked; "Расчет:" gives the differences.
void TestRecordsUi::correctedPeriodAsksType()
{
    when<TA10ADV62B_fm>([](TA10ADV62B_fm *fm) {
        fm->aInsExecute();
        fm->close();
    });
    when<TOper_fm>([](TOper_fm *fm) {
        QVERIFY(fm->DataSet->locate(QStringLiteral("T"), QStringLiteral("2")));
        fm->Choose();
    });
    chooseCategory(QStringLiteral("НР"));
    when<TA10ADV62B_bk>([](TA10ADV62B_bk *bk) {
        DataSet *b = bk->DataSet;
        QCOMPARE(b->value("SVE").toString(), QStringLiteral("2"));
        QVERIFY(bk->aDon->isEnabled());
        QCOMPARE(bk->lST[2]->text(), QStringLiteral("Ранее: начислено"));
        // Its button and its key hints come with the corrective record.
        QVERIFY(bk->bDon->isVisible());
        QCOMPARE(bk->bDon->text(), QStringLiteral("Расчет:"));
        QCOMPARE(testkit::keyHintStates(bk->pLeft), (QStringList{"  ~", "r-расчет"}));
        b->setValue("STN", QStringLiteral("1200"));
        b->setValue("STNI", QStringLiteral("1000"));
        b->setValue("NKU", QStringLiteral("10"));
        b->setValue("NKUI", QStringLiteral("25"));
        QTest::mouseClick(bk->bDon, Qt::LeftButton);
        QCOMPARE(b->value("SDN").value<Decimal>(), Decimal(200, 0));
        QCOMPARE(b->value("NDU").value<Decimal>(), Decimal(-15, 0));
        bk->aSaveExecute();
    });
    openList({{"NMR_", nmr}, {"NMP_", 11302}, {"INS_", ins}});
    QCOMPARE(scalar("select SVE from A10ADV62B where NMR = :N and NMP = 11302", {{"N", nmr}}).toString(),
             QStringLiteral("2"));
    QCOMPARE(scalar("select SDN from A10ADV62B where NMR = :N and NMP = 11302", {{"N", nmr}}).value<Decimal>(),
             Decimal(200, 0));
}

// A corrective record of the second quarter finds what the program formed for it,
// accepted by the Fund or not: the report of the quarter (1 000,00), then a correction
// (1 150,00), both formed, neither accepted, and a later one never formed (9 999,00).
// «Ранее: начислено» of this report's record (1 300,00 charged) is the latest formed
// record's 1 150,00 (in blue); «Расчет:» by Alt+R gives 150,00, by hand.
void TestRecordsUi::correctionFindsTheLatestFormedReport()
{
    auto report = [&](const QDate &date, const QString &sve, const QString &stn, bool formed) {
        const qint64 r = db().nextId();
        db().execute("insert into AVERTAN (NMR, DAT, FRM, NMP) values (:N, :D, 'adv-6-2', 11302)", {{"N", r}, {"D", date}});
        db().execute("insert into A10ADV62 (NMR) values (:N)", {{"N", r}});
        db().execute("insert into A10ADV62A (NMA, NMR, NMP) values (gen_id(NMR_ID, 1), :N, 11302)", {{"N", r}});
        db().execute("insert into A10ADV62B (NMB, NMR, NMP, INS, KAT, DGV, SVE, STN) values (gen_id(NMR_ID, 1), :N, 11302, :I, "
                     "'НР', '', :S, :A)", {{"N", r}, {"I", ins}, {"S", sve}, {"A", stn}});
        if (formed)
            avertan::MarkFormed(db(), r, 10001, 10002);
    };
    report(QDate(2011, 7, 20), QString(), QStringLiteral("1000.00"), true);
    report(QDate(2011, 8, 5), QStringLiteral("2"), QStringLiteral("1150.00"), true);
    report(QDate(2011, 9, 1), QStringLiteral("2"), QStringLiteral("9999.00"), false);
    QCOMPARE(count("select count(*) from AVERTAN where STS = '*' and STR = ''"), 2);

    // This report's corrective record of the quarter, 1 300,00 charged.
    db().execute("insert into A10ADV62B (NMB, NMR, NMP, INS, KAT, DGV, SVE, STN) values (gen_id(NMR_ID, 1), :N, 11302, :I, "
                 "'НР', '', '2', 1300)", {{"N", nmr}, {"I", ins}});
    Tzr_dlgAnswers answers;
    when<TA10ADV62B_fm>([](TA10ADV62B_fm *fm) {
        testkit::key(fm, Qt::Key_Backspace);
        fm->close();
    });
    QString earlier;
    bool blue = false;
    when<TA10ADV62B_bk>([&](TA10ADV62B_bk *bk) {
        earlier = bk->eST[2]->text().trimmed();
        blue = drawnInBlue(bk->lST[2]);
        testkit::key(bk, Qt::Key_R, Qt::AltModifier);
        bk->aSaveExecute();
    });
    openList({{"NMR_", nmr}, {"NMP_", 11302}, {"INS_", ins}});
    QCOMPARE(answers.Seen.size(), 0);
    QCOMPARE(earlier, QStringLiteral("1150,00"));
    QVERIFY(blue);
    QCOMPARE(scalar("select SDN from A10ADV62B where NMR = :N and NMP = 11302", {{"N", nmr}}).value<Decimal>(),
             Decimal(150, 0));
}

// Periods of work: the proposed dates, dates refused outside the record's period
// or in the wrong order, a "ДопСвед" row stored without dates and deleted with its
// main period.
void TestRecordsUi::periodsOfWork()
{
    const qint64 nmb = db().nextId();
    db().execute("insert into A10ADV62B (NMB, NMR, NMP, INS, KAT, DGV, SVE) values (:B, :N, 11303, :I, 'НР', 't', '3')",
                 {{"B", nmb}, {"N", nmr}, {"I", ins}});
    Tzr_dlgAnswers answers;
    const QVariantMap p{{"B", nmb}};
    when<TA10ADV62C_fm>([&](TA10ADV62C_fm *fm) {
        fm->aInsExecute();
        QCOMPARE(count("select count(*) from A10ADV62C where NMB = :B", p), 1);
        fm->aInsExecute();          // after one ending 15.08.2011
        fm->DataSet->first();
        fm->aDopExecute();
        QCOMPARE(count("select count(*) from A10ADV62C where NMB = :B and NCC is not null and DAT1 is null", p), 1);
        answers.Push(Tzr_dlg::mrYes);
        QVERIFY(fm->DataSet->locate(QStringLiteral("NCC"), QVariant()));
        fm->aDelExecute();
        QCOMPARE(count("select count(*) from A10ADV62C where NMB = :B", p), 0);
        fm->close();
    });
    when<TA10ADV62C_bk>([&](TA10ADV62C_bk *bk) {
        DataSet *c = bk->DataSet;
        QCOMPARE(c->value("DAT1").toDate(), QDate(2011, 7, 1));
        QCOMPARE(c->value("DAT2").toDate(), QDate(2011, 9, 30));
        struct Case { QDate d1, d2; QWidget *focus; const char *message; };
        const char *outside = "Дата вне отчетного периода 01.07.2011 - 30.09.2011";
        for (const Case &k : {Case{QDate(2011, 9, 1), QDate(2011, 8, 1), bk->dDAT1, "Дата начала позже даты окончания"},
                              Case{QDate(2011, 6, 30), QDate(2011, 8, 1), bk->dDAT1, outside},
                              Case{QDate(2011, 7, 1), QDate(2011, 10, 1), bk->dDAT2, outside},
                              Case{QDate(2011, 7, 1), QDate(), bk->dDAT2, "Укажите дату"}}) {
            c->setValue("DAT1", k.d1.isValid() ? QVariant(k.d1) : QVariant());
            c->setValue("DAT2", k.d2.isValid() ? QVariant(k.d2) : QVariant());
            const int seen = int(answers.Seen.size());
            bk->aSaveExecute();
            QCOMPARE(int(answers.Seen.size()), seen + 1);
            QCOMPARE(answers.Seen.last().Text2, QString::fromUtf8(k.message));
            QCOMPARE(bk->focusWidget(), k.focus);
            QVERIFY(bk->isVisible());
        }
        QCOMPARE(count("select count(*) from A10ADV62C where NMB = :B", p), 0);
        c->setValue("DAT1", QDate(2011, 7, 1));
        c->setValue("DAT2", QDate(2011, 8, 15));
        bk->aSaveExecute();
    });
    when<TA10ADV62C_bk>([](TA10ADV62C_bk *bk) {
        QCOMPARE(bk->DataSet->value("DAT1").toDate(), QDate(2011, 8, 16));
        QCOMPARE(bk->DataSet->value("DAT2").toDate(), QDate(2011, 9, 30));
        bk->aCancelExecute();
    });
    when<TA10ADV62C_bk>([](TA10ADV62C_bk *bk) {
        QCOMPARE(bk->windowTitle(), QStringLiteral("  Страховой стаж  [ДопСвед]"));
        QCOMPARE(bk->DataSet->value("DAT1").toDate(), QDate(2011, 7, 1));   // the main row's, shown
        bk->aSaveExecute();
    });
    ShowWorkPeriods(nullptr, nmb);
    QCOMPARE(testkit::pendingSteps(), 0);
    QCOMPARE(testkit::failedSteps(), 0);
}

void TestRecordsUi::lockedActionsGreyTheirHints_data()
{
    QTest::addColumn<QString>("sve");
    QTest::addColumn<QString>("sts");
    QTest::addColumn<QStringList>("hints");
    QTest::addColumn<QStringList>("listHints");
    const QStringList open{"  Ent", "  Ins", " Bs", " Del", "  ~", "q-стаж"};
    QTest::newRow("record typed, report open") << "3" << QString()
                                               << QStringList{"  Ins", " Bs", " Del", "  ~", "v-ДопСвед"} << open;
    QTest::newRow("record loaded") << "1" << QString()
                                   << QStringList{"  Ins (off)", " Bs (off)", " Del (off)", "  ~ (off)", "v-ДопСвед (off)"}
                                   << open;
    QTest::newRow("report formed") << "3" << "*"
                                   << QStringList{"  Ins (off)", " Bs", " Del (off)", "  ~ (off)", "v-ДопСвед (off)"}
                                   << QStringList{"  Ent", "  Ins (off)", " Bs", " Del (off)", "  ~", "q-стаж"};
}

// The periods of work of a record the user may not change show the keys of the
// locked commands greyed, as their buttons are.
void TestRecordsUi::lockedActionsGreyTheirHints()
{
    QFETCH(QString, sve);
    QFETCH(QString, sts);
    QFETCH(QStringList, hints);
    const qint64 nmb = db().nextId();
    db().execute("insert into A10ADV62B (NMB, NMR, NMP, INS, KAT, DGV, SVE) values (:B, :N, 11303, :I, 'НР', 't', :S)",
                 {{"B", nmb}, {"N", nmr}, {"I", ins}, {"S", sve}});
    if (!sts.isEmpty()) {
        db().execute("update AVERTAN set STS = :S where NMR = :N", {{"S", sts}, {"N", nmr}});
        AVERTAN_dm->qAVERTAN->refresh();
    }
    QStringList seen;
    bool insLive = true;
    when<TA10ADV62C_fm>([&](TA10ADV62C_fm *fm) {
        seen = testkit::keyHintStates(fm);
        insLive = fm->aIns->isEnabled() && fm->tbIns->isEnabled();
        fm->close();
    });
    ShowWorkPeriods(nullptr, nmb);
    QCOMPARE(seen, hints);
    QCOMPARE(insLive, !hints.first().endsWith(QLatin1String("(off)")));
    // The person's list of records over them: what a formed report locks, greyed.
    QFETCH(QStringList, listHints);
    when<TA10ADV62B_fm>([&](TA10ADV62B_fm *fm) {
        seen = testkit::keyHintStates(fm);
        fm->close();
    });
    openList(bag());
    QCOMPARE(seen, listHints);
}

// The period's code fields are filled by keys: Return steps from the dates into
// "Прерван" without running its picker, Tab reaches "Прерван", "Льготные условия
// стажа" and "Территориальные условия", Ins runs each one's picker and the chosen
// code is stored; the "…" button runs the picker and the "−" beside it clears.
void TestRecordsUi::periodOfWorkCodesByKeys()
{
    const qint64 nmb = db().nextId();
    db().execute("insert into A10ADV62B (NMB, NMR, NMP, INS, KAT, DGV, SVE) values (:B, :N, 11303, :I, 'НР', 't', '3')",
                 {{"B", nmb}, {"N", nmr}, {"I", ins}});
    QStringList opened;
    QVariant special;   // the special conditions code of the row chosen
    when<TA10ADV62C_fm>([](TA10ADV62C_fm *fm) {
        testkit::key(fm, Qt::Key_Insert);
        fm->close();
    });
    when<TA10ADV62C_bk>([&](TA10ADV62C_bk *bk) {
        bk->dDAT2->setFocus();
        testkit::key(bk, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), bk->eP10);
        QCOMPARE(QApplication::activeModalWidget(), bk);
        bk->dDAT1->setFocus();
        QVERIFY(testkit::tabReaches(bk, bk->eP10));
        when<TV_P00_fm>([&](TV_P00_fm *fm) {
            opened << QStringLiteral("P10");
            QVERIFY(fm->DataSet->locate(QStringLiteral("P00"), QStringLiteral("ДЕТИ")));
            fm->Choose();
        });
        testkit::key(bk, Qt::Key_Insert);
        QVERIFY(testkit::tabReaches(bk, bk->eNAM11));
        when<TV_P11_fm>([&](TV_P11_fm *fm) {
            opened << QStringLiteral("P11");
            QVERIFY(!fm->DataSet->isEmpty());
            special = fm->DataSet->value(QStringLiteral("P11"));
            fm->Choose();
        });
        testkit::key(bk, Qt::Key_Insert);
        QVERIFY(testkit::tabReaches(bk, bk->eNAM14));
        when<TV_P14_fm>([&](TV_P14_fm *fm) {
            opened << QStringLiteral("P14");
            QVERIFY(fm->DataSet->locate(QStringLiteral("NAM"), QStringLiteral("Районы Крайнего Севера")));
            fm->Choose();
        });
        testkit::key(bk, Qt::Key_Insert);
        QCOMPARE(bk->eP10->text().trimmed(), QStringLiteral("ДЕТИ"));
        QVERIFY(!bk->eNAM11->text().trimmed().isEmpty());
        QCOMPARE(bk->eNAM14->text().trimmed(), QStringLiteral("Районы Крайнего Севера"));
        // The mouse: "…" runs the picker (left without a choice), "−" clears.
        when<TV_P14_fm>([&](TV_P14_fm *fm) {
            opened << QStringLiteral("P14 by button");
            fm->reject();
        });
        testkit::clickEditButton(bk->eNAM14);
        QCOMPARE(bk->eNAM14->text().trimmed(), QStringLiteral("Районы Крайнего Севера"));
        testkit::clickEditButton(bk->eNAM14, 1);
        QVERIFY(bk->eNAM14->text().trimmed().isEmpty());
        when<TV_P14_fm>([&](TV_P14_fm *fm) {
            opened << QStringLiteral("P14 again");
            QVERIFY(fm->DataSet->locate(QStringLiteral("NAM"), QStringLiteral("Районы Крайнего Севера")));
            fm->Choose();
        });
        testkit::key(bk, Qt::Key_Insert);
        bk->aSaveExecute();
    });
    ShowWorkPeriods(nullptr, nmb);
    QCOMPARE(opened, (QStringList{"P10", "P11", "P14", "P14 by button", "P14 again"}));
    QCOMPARE(testkit::pendingSteps(), 0);
    QCOMPARE(testkit::failedSteps(), 0);
    const QVariantMap b{{"B", nmb}};
    QCOMPARE(count("select count(*) from A10ADV62C where NMB = :B and P10 = 'ДЕТИ' and N11 is not null "
                   "and N14 is not null and P14 <> ''", b), 1);
    QCOMPARE(scalar("select P11 from A10ADV62C where NMB = :B", b).toString(), special.toString());
}

// The territorial coefficient comes from the book and cannot be typed: one the packs'
// file refuses (above 1.00) is said when the period is saved, naming it and the book's
// row where it is mended, and the card
// stays open for another choice; the book's shipped rows give none and are saved.
void TestRecordsUi::periodOfWorkCoefficientOfThePacks()
{
    const qint64 nmb = db().nextId();
    db().execute("insert into A10ADV62B (NMB, NMR, NMP, INS, KAT, DGV, SVE) values (:B, :N, 11303, :I, 'НР', 't', '3')",
                 {{"B", nmb}, {"N", nmr}, {"I", ins}});
    db().execute("insert into V_P14 (NMR, NAM, P14, P14A) values (gen_id(NMR_ID, 1), 'Норильск', 'РКС', 1.8)");
    Tzr_dlgAnswers answers;
    const auto pick = [](TA10ADV62C_bk *bk, const char *name) {
        when<TV_P14_fm>([name](TV_P14_fm *fm) {
            QVERIFY(fm->DataSet->locate(QStringLiteral("NAM"), QString::fromUtf8(name)));
            fm->Choose();
        });
        bk->eNAM14->setFocus();
        testkit::key(bk, Qt::Key_Insert);
    };
    when<TA10ADV62C_fm>([](TA10ADV62C_fm *fm) {
        testkit::key(fm, Qt::Key_Insert);
        fm->close();
    });
    when<TA10ADV62C_bk>([&](TA10ADV62C_bk *bk) {
        pick(bk, "Норильск");
        testkit::key(bk, Qt::Key_Return, Qt::ControlModifier);
        QVERIFY(bk->isVisible());
        QCOMPARE(QApplication::focusWidget(), bk->eNAM14);
        pick(bk, "Районы Крайнего Севера");
        testkit::key(bk, Qt::Key_Return, Qt::ControlModifier);
        QVERIFY(!bk->isVisible());
    });
    ShowWorkPeriods(nullptr, nmb);
    QCOMPARE(testkit::pendingSteps(), 0);
    QCOMPARE(testkit::failedSteps(), 0);
    QCOMPARE(answers.Seen.size(), 1);
    // It says where the coefficient is mended: the period card shows it grey.
    const QString said = answers.Seen.first().Text2;
    QVERIFY2(said
                 == QStringLiteral("Коэффициент 1,80 территориальных условий РКС вне 0,00–1,00: исправьте «районный "
                            "коэффициент» строки «Норильск» в справочнике «Территориальные условия» (Ins в поле "
                            "«Территориальные условия») и выберите ее снова"),
             qPrintable(said));
    QCOMPARE(scalar("select P14 || ' ' || P14A from A10ADV62C where NMB = :B", {{"B", nmb}}).toString(),
             QStringLiteral("РКС 0.00"));
}

void TestRecordsUi::periodAmountsTypedOnlyWhileOpen_data()
{
    QTest::addColumn<QString>("sts");
    QTest::addColumn<bool>("typed");
    QTest::newRow("report open") << QString() << true;
    QTest::newRow("report formed") << "*" << false;
}

// A period whose codes ask for amounts, opened by Backspace: each amount of the codes
// takes a typed figure while the report is open, none once it is formed ("Закрыть"
// alone), and nothing reaches the database.
void TestRecordsUi::periodAmountsTypedOnlyWhileOpen()
{
    QFETCH(QString, sts);
    QFETCH(bool, typed);
    const qint64 nmb = db().nextId();
    db().execute("insert into A10ADV62B (NMB, NMR, NMP, INS, KAT, DGV, SVE) values (:B, :N, 11303, :I, 'НР', 't', '3')",
                 {{"B", nmb}, {"N", nmr}, {"I", ins}});
    db().execute("insert into A10ADV62C (NMC, NMB, DAT1, DAT2, P12, P12V, P12A, P12B, P13, P13V, P13A, P13B, P13C) "
                 "values (gen_id(NMR_ID, 1), :B, '2011-07-01', '2011-09-30', 'ВЫСЛГОД', 'd', 1, 2, '27-1', 'd', 3, 4, 0.5)",
                 {{"B", nmb}});
    if (!sts.isEmpty()) {
        db().execute("update AVERTAN set STS = :S where NMR = :N", {{"S", sts}, {"N", nmr}});
        AVERTAN_dm->qAVERTAN->refresh();
    }
    const auto stored = [nmb] {
        return scalar("select P12A || '/' || P12B || '/' || P13A || '/' || P13B || '/' || P13C from A10ADV62C "
                      "where NMB = :B", {{"B", nmb}}).toString();
    };
    const QString before = stored();
    QStringList took;
    bool closeOnly = false;
    when<TA10ADV62C_fm>([](TA10ADV62C_fm *fm) {
        fm->g->setFocus();
        testkit::key(fm->g, Qt::Key_Backspace);
        fm->close();
    });
    when<TA10ADV62C_bk>([&](TA10ADV62C_bk *bk) {
        closeOnly = !bk->bSave->isVisible() && bk->bCancel->isVisible();
        for (TZRNumberEditEh *e : {bk->eP12A, bk->eP12B, bk->eP13A, bk->eP13B, bk->eP13C}) {
            e->setFocus();
            e->selectAll();
            testkit::typeText(e, QStringLiteral("7"));
            if (e->text().contains(QLatin1Char('7')))
                took << e->objectName();
        }
        testkit::key(bk, Qt::Key_Escape);
    });
    ShowWorkPeriods(nullptr, nmb);
    QCOMPARE(testkit::pendingSteps(), 0);
    const QStringList amounts{"eP12A", "eP12B", "eP13A", "eP13B", "eP13C"};
    QCOMPARE(took, typed ? amounts : QStringList());
    QCOMPARE(closeOnly, !typed);
    QCOMPARE(stored(), before);
}

// The records window reached from the period list: a record created for an
// employee without one; the distribution; a fill from accepted records that fails
// half-way says so and leaves the period as it was.
void TestRecordsUi::recordsWindow()
{
    RegisterPeriodRecordsWindow();
    db().execute("update A10ADV62A set STU = 400 where NMR = :N and NMP = 11303", {{"N", nmr}});
    const qint64 other = db().nextId();
    db().execute("insert into PASPO (INS, FM, IM, OT, DR, NST) values (:I, 'Андреев', 'Ян', 'Ли', '1980-01-01', '')",
                 {{"I", other}});
    db().execute("insert into A10ADV62B (NMB, NMR, NMP, INS, KAT, DGV, SVE, STN) values "
                 "(gen_id(NMR_ID, 1), :N, 11303, :I, 'НР', 't', '3', 100)", {{"N", nmr}, {"I", other}});
    // An accepted earlier report for the fill; its period of work copy fails.
    const qint64 acc = db().nextId();
    db().execute("insert into AVERTAN (NMR, DAT, FRM, NMP, STS, STR) values (:N, '2011-10-01', 'adv-6-2', 11303, '*', '*')", {{"N", acc}});
    db().execute("insert into A10ADV62A (NMA, NMR, NMP) values (gen_id(NMR_ID, 1), :N, 11303)", {{"N", acc}});
    const qint64 accB = db().nextId();
    db().execute("insert into A10ADV62B (NMB, NMR, NMP, INS, KAT, DGV, SVE, STN) values (:B, :N, 11303, :I, 'НР', 't', '3', 40)",
                 {{"B", accB}, {"N", acc}, {"I", ins}});
    db().execute("insert into A10ADV62C (NMC, NMB, DAT1, DAT2, P11) values (gen_id(NMR_ID, 1), :B, '2011-07-01', '2011-09-30', 'B1')",
                 {{"B", accB}});

    Tzr_dlgAnswers answers;
    testkit::closePopups(true);
    when<TA10ADV62A_doc>([&](TA10ADV62A_doc *doc) {
        QCOMPARE(doc->windowTitle(), QStringLiteral("  07-09:2011   СЗВ-6-1(2)  "));
        DataSet *l = doc->DataSet;
        QCOMPARE(l->recordCount(), 2);
        QVERIFY(l->locate(QStringLiteral("INS"), ins));
        QCOMPARE(l->value("KSV").toInt(), 0);
        doc->aInsExecute();
        QVERIFY(l->locate(QStringLiteral("INS"), ins));
        QCOMPARE(l->value("KSV").toInt(), 1);
        QCOMPARE(l->value("FM").toString(), QStringLiteral("Сидоров"));   // from the employee book

        // 400 paid over accruals 100 (Андреев) and 246.95 (Сидоров): each gets what is due.
        answers.Push(Tzr_dlg::mrYes);
        doc->DistributePaidContributions();
        QCOMPARE(answers.Seen.last().Text2, QStringLiteral("Распределить уплату страховых взносов"));
        QCOMPARE(scalar("select STU from A10ADV62B where NMR = :N and INS = :I", {{"N", nmr}, {"I", other}}).value<Decimal>(),
                 Decimal(10000, 2));
        QCOMPARE(scalar("select STU from A10ADV62B where NMR = :N and INS = :I", {{"N", nmr}, {"I", ins}}).value<Decimal>(),
                 Decimal(24695, 2));

        const QString before = scalar("select list(NMB || ':' || STN || ':' || STU, ',') from "
                                      "(select NMB, STN, STU from A10ADV62B where NMR = :N order by NMB)", {{"N", nmr}}).toString();
        db().executeScript(QStringLiteral(
            "CREATE EXCEPTION E_TEST_INJECTED 'injected';\n"
            "SET TERM ^ ;\n"
            "CREATE TRIGGER T_TEST_INJECT FOR A10ADV62C BEFORE INSERT AS BEGIN\n"
            "  IF (NEW.P11 = 'B1') THEN EXCEPTION E_TEST_INJECTED;\n"
            "END^\n"
            "SET TERM ; ^\n"));
        answers.Push(Tzr_dlg::mrYes);
        answers.Push(Tzr_dlg::mrYes);
        doc->FillFromAccepted();
        db().executeScript(QStringLiteral("DROP TRIGGER T_TEST_INJECT;\nDROP EXCEPTION E_TEST_INJECTED;\n"));
        QCOMPARE(answers.Seen.last().Mode, quint8(1));   // an error box
        QVERIFY2(answers.Seen.last().Text2.contains(QStringLiteral("Данные не изменены")),
                 qPrintable(answers.Seen.last().Text2));
        QCOMPARE(scalar("select list(NMB || ':' || STN || ':' || STU, ',') from "
                        "(select NMB, STN, STU from A10ADV62B where NMR = :N order by NMB)", {{"N", nmr}}).toString(),
                 before);
        QCOMPARE(l->recordCount(), 2);

        // The print items: each its statement's template over datasets opened with the
        // period, the register's kind, the month and (for the account) the employee.
        struct Item { int tag; const char *tpl; const char *pfr; QVariant mes; bool employee; };
        for (const Item &it : {Item{10, "p_a10adv62u", "o", QVariant(), false}, Item{20, "p_a10adv62u", "i", QVariant(), false},
                               Item{31, "p_a10adv62v", "o", QVariant(), false}, Item{43, "p_a10adv62v", "i", "2", false},
                               Item{110, "p_a10adv62b", "o", QVariant(), true}, Item{120, "p_a10adv62b", "i", QVariant(), true}}) {
            const QString tpl = Tzr_pp::TemplatePath(QString::fromLatin1(it.tpl));
            QDir().mkpath(QFileInfo(tpl).path());
            QFile::remove(tpl);
            QVERIFY(QFile::copy(QStringLiteral(VERTAN_SOURCE_DIR "/reports/") + QString::fromLatin1(it.tpl)
                                    + QStringLiteral(".xml"), tpl));
            QVERIFY(l->locate(QStringLiteral("INS"), ins));
            DataSet *printed = nullptr;
            when<TA10ADV62_pp>([&](TA10ADV62_pp *pp) {
                QCOMPARE(pp->ReportName, QString::fromLatin1(it.tpl));
                printed = it.employee ? A10ADV62_dm->qP_A10ADV62B
                          : it.tag < 30 ? A10ADV62_dm->qP_A10ADV62U : A10ADV62_dm->qP_A10ADV62V;
                QVERIFY(printed->isActive());
                QVERIFY(pp->PageCount() >= 1);
                pp->close();
            });
            doc->PrintExecute(it.tag);
            testkit::settle();
            QVERIFY2(printed, it.tpl);
            QVERIFY(!printed->isActive());
            QCOMPARE(printed->param(QStringLiteral("PFR_")).toString(), QString::fromLatin1(it.pfr));
            QCOMPARE(printed->param(QStringLiteral("NMP_")).toInt(), 11303);
            if (it.tag > 30 && !it.employee)
                QCOMPARE(printed->param(QStringLiteral("MES_")), it.mes);
            if (it.employee)
                QCOMPARE(printed->param(QStringLiteral("INS_")).toLongLong(), ins);
        }

        // A book taken from "Справочники" by keys and closed with Esc: the menu drops
        // down again with the keyboard on the book's item; while the book is open the
        // window's buttons are off, "Справочники" among them.
        testkit::closePopups(false);
        struct Book { QList<Qt::Key> keys; const char *item; };
        for (const Book &b : {Book{{Qt::Key_Return}, "Категории"},
                              Book{{Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}, "Территориальные условия"}}) {
            QString highlighted;
            bool booksButtonOn = true;
            when<TList_fm>([&](TList_fm *book) {
                booksButtonOn = doc->tbSpr->isEnabled();
                testkit::key(book, Qt::Key_Escape);
            });
            keysInPopup(b.keys, &highlighted);
            doc->g->setFocus();
            testkit::key(doc->g, Qt::Key_S, Qt::AltModifier);
            QCOMPARE(testkit::menuAfterCommand(), QString::fromUtf8(b.item));
            QCOMPARE(highlighted, QStringLiteral("Категории"));
            QVERIFY(!booksButtonOn);
            QVERIFY(doc->tbSpr->isEnabled());
        }
        testkit::closePopups(true);
        doc->close();
    });
    chooseCategory(QStringLiteral("НР"));
    when<TA10ADV62B_bk>([](TA10ADV62B_bk *bk) {
        bk->DataSet->setValue("OPS", QStringLiteral("1234.75"));
        bk->aSaveExecute();
    });
    DataSet *a = A10ADV62_dm->qA10ADV62A;
    a->setParam(QStringLiteral("NMR_"), nmr);
    a->open();
    QVERIFY(a->locate(QStringLiteral("NMP"), 11303));
    QVERIFY(OpenPeriodRecords(nullptr, nmr, 11303));
    QCOMPARE(testkit::pendingSteps(), 0);
    QCOMPARE(testkit::failedSteps(), 0);
}

// Each paged grid opens on its first page of columns and the first Right shows the
// next one: the employee's records, the records window, the periods of work and the
// pack list. A long name is shown on one line, whole where the page leaves it room, and the records window shows
// all its tool buttons at the main window's first size.
void TestRecordsUi::firstRightShowsNextPage()
{
    db().execute("update PASPO set FM = 'Римская-Корсакова', IM = 'Александра', OT = 'Константиновна' "
                 "where INS = :I", {{"I", ins}});
    const qint64 nmb = db().nextId();
    db().execute("insert into A10ADV62B (NMB, NMR, NMP, INS, KAT, DGV, SVE) values (:B, :N, 11303, :I, 'НР', 't', '3')",
                 {{"B", nmb}, {"N", nmr}, {"I", ins}});
    testkit::StandInMain first(QDate(2011, 10, 15), QSize(808, 600));   // the main window's first size
    SetMainWindow(&first);
    const auto back = qScopeGuard([] { SetMainWindow(nullptr); });
    QStringList faults, seen;
    // The records window and the pack list take their size from the main window: every
    // tool button shows there (the other two from their owner, absent here).
    const auto check = [&](auto *w) {
        seen << w->objectName();
        testkit::settle();
        if (w->objectName() == QLatin1String("A10ADV62A_doc") || w->objectName() == QLatin1String("A10ADV62D_fm"))
            faults << toolBarFaults(w);
        faults << testkit::lineFaults(w->g);
        faults << testkit::firstRightFaults(w->g);
        testkit::settle();
        faults << testkit::lineFaults(w->g);
        w->close();
    };
    when<TA10ADV62B_fm>([&](TA10ADV62B_fm *w) { check(w); });
    openList(bag());
    when<TA10ADV62A_doc>([&](TA10ADV62A_doc *w) { check(w); });
    RegisterPeriodRecordsWindow();
    DataSet *a = A10ADV62_dm->qA10ADV62A;
    a->setParam(QStringLiteral("NMR_"), nmr);
    a->open();
    QVERIFY(a->locate(QStringLiteral("NMP"), 11303));
    QVERIFY(OpenPeriodRecords(nullptr, nmr, 11303));
    when<TA10ADV62C_fm>([&](TA10ADV62C_fm *w) { check(w); });
    ShowWorkPeriods(nullptr, nmb);
    // The records window on a batch: its number stands beside tb1, and every button of
    // both bars still shows ("Справочники" and the two paging buttons among them).
    const qint64 nmd = db().nextId();
    db().execute("insert into A10ADV62D (NMD, NMR, NMP, PCH, SVE, KAT, DGV) values (:D, :N, 11303, 10012, '3', 'НР', 't')",
                 {{"D", nmd}, {"N", nmr}});
    db().execute("update A10ADV62B set NMD = :D, NZL = 1 where NMB = :B", {{"D", nmd}, {"B", nmb}});
    QString batchLabel;
    when<TA10ADV62A_doc>([&](TA10ADV62A_doc *w) {
        batchLabel = w->lFilter->text();
        check(w);
    });
    {
        const auto w = TA10ADV62A_doc::CreateForPack(nullptr, QStringLiteral("2011"), QStringLiteral("07-09:2011"),
                                                     QStringLiteral("СЗВ-6-1(2)"), QStringLiteral("10012"));
        w->Prms->SetValue(QStringLiteral("NMR_"), nmr);
        w->Prms->SetValue(QStringLiteral("NMP_"), 11303);
        w->Prms->SetValue(QStringLiteral("NMD_"), nmd);
        w->exec();
    }
    QCOMPARE(batchLabel, QStringLiteral("  [ 10012 ]"));
    when<TA10ADV62D_fm>([&](TA10ADV62D_fm *w) { check(w); });
    {
        TA10ADV62D_fm packs;
        packs.Prms->SetValue(QStringLiteral("NMR_"), nmr);
        packs.exec();
    }
    QCOMPARE(seen.size(), 5);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

// The editor on a saved record by its type and year: the labels of rows 3 and 4 in
// blue exactly when an accepted report holds an earlier record of it; the payments
// table (headings, row labels, amounts) from 2013 only, never on a cancelling record;
// the contributions edits of 9 characters with 2 decimals; the pack and the number in
// it whole-number edits of 5 digits, shown as numbers are.
void TestRecordsUi::recordEditorByType_data()
{
    QTest::addColumn<int>("nmp");
    QTest::addColumn<QString>("sve");
    QTest::addColumn<bool>("earlier");    // an accepted earlier report has the record
    QTest::addColumn<QStringList>("rows34");   // captions of rows 3 and 4 (hidden: "")
    QTest::addColumn<bool>("payments");
    // Where the keyboard is as the saved record opens: its first control that takes
    // typing, as for a new record of that type.
    QTest::addColumn<QString>("focused");
    QTest::newRow("initial 2011") << 11303 << "3" << false << QStringList{"", "Долг на начало"} << false << "cAVT";
    QTest::newRow("initial 2011, accepted before")
        << 11303 << "3" << true << QStringList{"", "Долг на начало"} << false << "cAVT";
    QTest::newRow("corrective 2011")
        << 11303 << "2" << false << QStringList{"Ранее: начислено", "уплачено"} << false << "eST1";
    QTest::newRow("corrective 2011, accepted before")
        << 11303 << "2" << true << QStringList{"Ранее: начислено", "уплачено"} << false << "eST1";
    QTest::newRow("initial 2013") << 13301 << "3" << false << QStringList{"", "Долг на начало"} << true << "eVM1";
    QTest::newRow("corrective 2013, accepted before")
        << 13301 << "2" << true << QStringList{"Ранее: начислено", "уплачено"} << true << "eVM1";
    QTest::newRow("cancelling 2013")
        << 13301 << "1" << false << QStringList{"Ранее: начислено", "уплачено"} << false << "eST5";
}

void TestRecordsUi::recordEditorByType()
{
    QFETCH(int, nmp);
    QFETCH(QString, sve);
    QFETCH(bool, earlier);
    QFETCH(QStringList, rows34);
    QFETCH(bool, payments);
    QFETCH(QString, focused);
    db().execute("update AVERTAN set NMP = :P where NMR = :N", {{"N", nmr}, {"P", nmp}});
    if (nmp != 11303)
        db().execute("insert into A10ADV62A (NMA, NMR, NMP) values (gen_id(NMR_ID, 1), :N, :P)", {{"N", nmr}, {"P", nmp}});
    if (earlier) {
        const qint64 acc = db().nextId();
        db().execute("insert into AVERTAN (NMR, DAT, FRM, NMP, STS, STR) values (:N, '2011-10-01', 'adv-6-2', :P, '*', '*')",
                     {{"N", acc}, {"P", nmp}});
        db().execute("insert into A10ADV62 (NMR) values (:N)", {{"N", acc}});
        db().execute("insert into A10ADV62A (NMA, NMR, NMP) values (gen_id(NMR_ID, 1), :N, :P)", {{"N", acc}, {"P", nmp}});
        db().execute("insert into A10ADV62B (NMB, NMR, NMP, INS, KAT, DGV, SVE, STN) values "
                     "(gen_id(NMR_ID, 1), :N, :P, :I, 'НР', 't', '3', 40)", {{"N", acc}, {"P", nmp}, {"I", ins}});
    }
    db().execute("insert into A10ADV62B (NMB, NMR, NMP, INS, KAT, DGV, SVE, STN, NMD, NZL) values "
                 "(gen_id(NMR_ID, 1), :N, :P, :I, 'НР', 't', :S, 50, null, 17)",
                 {{"N", nmr}, {"P", nmp}, {"I", ins}, {"S", sve}});
    AVERTAN_dm->qAVERTAN->refresh();
    DataSet *b = A10ADV62_dm->qA10ADV62B;
    for (const auto &[k, v] : {std::pair{"NMR_", QVariant(nmr)}, std::pair{"NMP_", QVariant(nmp)},
                               std::pair{"INS_", QVariant(ins)}})
        b->setParam(QLatin1String(k), v);
    b->open();
    QCOMPARE(b->recordCount(), 1);
    bool seen = false;
    when<TA10ADV62B_bk>([&](TA10ADV62B_bk *bk) {
        seen = true;
        QCOMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), focused);
        for (int r : {2, 3}) {
            const QString caption = rows34.at(r - 2);
            QCOMPARE(bk->lST[r]->isVisible() ? bk->lST[r]->text() : QString(), caption);
            if (!caption.isEmpty())
                QVERIFY2(drawnInBlue(bk->lST[r]) == earlier, qPrintable(caption));
        }
        const QStringList shown = visibleLabels(bk);
        for (const QString &t : paymentTableTexts)
            QVERIFY2(shown.contains(t) == payments, qPrintable(t));
        QCOMPARE(bk->ePay[1][1]->isVisible(), payments);
        for (int r = 0; r < 6; ++r) {
            QCOMPARE(bk->eST[r]->maxLength(), 9);
            QCOMPARE(bk->eNK[r]->maxLength(), 9);
            QCOMPARE(bk->eST[r]->decimalPlaces(), 2);
        }
        for (QLineEdit *e : {static_cast<QLineEdit *>(bk->ePCH), static_cast<QLineEdit *>(bk->eNZL)}) {
            auto *n = qobject_cast<TZRNumberEditEh *>(e);
            QVERIFY2(n, qPrintable(e->objectName()));
            QCOMPARE(n->maxLength(), 5);
            QCOMPARE(n->decimalPlaces(), 0);
            QVERIFY(n->isReadOnly());
            QVERIFY(n->alignment() & Qt::AlignRight);
        }
        QCOMPARE(bk->eNZL->text(), QStringLiteral("17"));
        bk->aCancelExecute();
    });
    ShowRecordEditor(nullptr);
    b->close();
    QVERIFY(seen);
}

// A new record of 2013: once its category and contract are chosen the keyboard is in
// the first payment, and a figure typed at once is stored there.
void TestRecordsUi::newRecordTakesTypedPayment()
{
    db().execute("update AVERTAN set NMP = 13301 where NMR = :N", {{"N", nmr}});
    db().execute("insert into A10ADV62A (NMA, NMR, NMP) values (gen_id(NMR_ID, 1), :N, 13301)", {{"N", nmr}});
    AVERTAN_dm->qAVERTAN->refresh();
    when<TA10ADV62B_fm>([](TA10ADV62B_fm *fm) {
        fm->aInsExecute();
        fm->close();
    });
    chooseCategory(QStringLiteral("НР"));
    when<TOper_fm>([](TOper_fm *fm) {
        QVERIFY(fm->DataSet->locate(QStringLiteral("T"), QStringLiteral("t")));
        fm->Choose();
    });
    QString focused;
    when<TA10ADV62B_bk>([&](TA10ADV62B_bk *bk) {
        focused = bk->focusWidget() ? bk->focusWidget()->objectName() : QString();
        testkit::type(bk, QStringLiteral("10000"));
        testkit::key(bk, Qt::Key_Tab);
        bk->aSaveExecute();
    });
    openList({{"NMR_", nmr}, {"NMP_", 13301}, {"INS_", ins}});
    QCOMPARE(focused, QStringLiteral("eVM1"));
    QCOMPARE(scalar("select VM1 from A10ADV62B where NMR = :N", {{"N", nmr}}).value<Decimal>(), Decimal(10000, 0));
}

TESTKIT_MAIN(TestRecordsUi)
#include "tst_personified_records_ui.moc"
#ifndef Q_MOC_RUN
} }
#endif
