// Section 6 of an RSV-1 report through its real windows, offscreen, on a fresh
// database: a report of the 3rd quarter of 2015 (section 6 period 15303) with two
// employees. The period list and its card, the person list, the person card with its
// type of record, the sums cards with their contributions, the periods of work, a
// formed report read-only, and what the database keeps when rows are deleted.
#include "core/books/oper_fm.h"
#include "core/books/s_paspo_bk.h"
#include "core/books/v_kat_fm.h"
#include "core/books/v_kut_fm.h"
#include "core/books/v_p00_fm.h"
#include "core/books/v_p14_fm.h"
#include "core/books/v_per2_fm.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zrcontrols.h"
#include "core/zrfuncs.h"
#include "personified/adv62/a10adv62_dm.h"
#include "personified/avertan_dm.h"
#include "personified/period_records.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/dberror.h"
#include "platform/db/memtable.h"
#include "platform/db/query.h"
#include "platform/ui/dbgrid.h"
#include "rsv1/a14/a14rsv1_form.h"
#include "rsv1/a14/a14rsv1_tables.h"
#include "rsv1/rsv1_new.h"
#include "rsv1/r6/a14r6_dm.h"
#include "rsv1/r6/a14r6a_doc.h"
#include "rsv1/r6/a14r6a_fm.h"
#include "rsv1/r6/a14r6b_bk.h"
#include "rsv1exp_sample.h"
#include "core/mainwindow.h"
#include "testkit/captions.h"
#include "testkit/layout.h"
#include "testkit/mainwindow.h"
#include "testkit/modal.h"
#include "testkit/program.h"
#include "testkit/suite.h"
#include "testkit/typing.h"
#include "testkit/xsdcheck.h"

#include <QApplication>
#include <QRegularExpression>
#include <QDebug>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#ifndef Q_MOC_RUN
namespace { namespace tst_rsv1_section6 {
#endif

using testkit::when;

namespace {

Database &db() { return zr_dm->db; }

QVariant scalar(const QString &sql, const QVariantMap &p = {}) { return db().selectValue(sql, p); }
int count(const QString &sql, const QVariantMap &p = {}) { return scalar(sql, p).toInt(); }

QString money(const QVariant &v)
{
    const auto d = Decimal::fromVariant(v);
    return d ? d->toString(2, QLatin1Char('.')) : QStringLiteral("null");
}

// Types `text` into the amount editor as a user does and leaves it by Tab, which
// stores it; an empty text empties the editor.
void enter(QWidget *card, TZRNumberEditEh *e, const QString &text)
{
    testkit::activate(card);
    e->setFocus();
    e->selectAll();
    testkit::key(card, Qt::Key_Backspace);
    if (!text.isEmpty())
        testkit::typeText(e, text);
    testkit::key(card, Qt::Key_Tab);
}

// Every column of amounts stands under its own title, which ends above the column's
// first editor and is not cut off.
void checkColumnTitles(TA14R6Sums_bk *c, const QStringList &expected)
{
    QStringList titles;
    for (int i = 0; i < c->L.groups.size(); ++i) {
        QLabel *t = c->lTitles.value(i);
        QVERIFY(t && t->isVisibleTo(c));
        titles << t->text();
        const QRect first = c->Edits.value(c->L.groups[i] + QStringLiteral("G"))->geometry();
        QVERIFY2(t->geometry().left() <= first.left() && t->geometry().right() >= first.right(), qPrintable(t->text()));
        QVERIFY2(t->geometry().bottom() < first.top(), qPrintable(t->text()));
        QVERIFY2(t->heightForWidth(t->width()) <= t->height(), qPrintable(t->text()));
    }
    QCOMPARE(titles, expected);
}

// The code picker a new sums row opens answered: category НР, or tariff О4.
void chooseCode(bool category)
{
    if (category)
        when<TV_KAT_fm>([](TV_KAT_fm *fm) {
            QVERIFY(fm->DataSet->locate(QStringLiteral("KAT"), QStringLiteral("НР")));
            fm->Choose();
        });
    else
        when<TV_KUT_fm>([](TV_KUT_fm *fm) {
            QVERIFY(fm->DataSet->locate(QStringLiteral("KUT"), QStringLiteral("О4")));
            fm->Choose();
        });
}

constexpr int OwnPeriod = 15303;     // 3rd quarter 2015 in the section 6 family
constexpr int EarlierPeriod = 15302; // 2nd quarter 2015

} // namespace

class TestSection6 : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void periodAddedOnceThroughPicker();
    void periodWithPersonsNotDeleted();
    void ownPeriodPersonIsInitial();
    void earlierPeriodAsksTypeEscLeavesNothing();
    void duplicatePersonRefusedAtPost();
    void sumsByCard_data();
    void sumsByCard();
    void cancellingRecordHidesPeriodsAndBase();
    void correctionFindsTheLatestFormedReport();
    void contractPartNeverAboveItsTotal();
    void additionalChargeDownToItsBound_data();
    void additionalChargeDownToItsBound();
    void sumsCellsNamedByLineAndColumn_data();
    void sumsCellsNamedByLineAndColumn();
    void workPeriodProposals_data();
    void workPeriodProposals();
    void workPeriodCard();
    void workPeriodCoefficientOfThePacks();
    void shippedTerritorialConditionsInTheFiles();
    void formedReportReadOnly();
    void onePackList();
    void deletedPersonTakesItsRows();
    void notIncludedRowSaysWhy();
    void personListKeepsKeyboardAfterCard();
    void firstRightShowsNextPage();
    void personShownAsItsRowKeepsHim();

private:
    qint64 nmr = 0, ins1 = 0, ins2 = 0;
    void addPeriod(int nmp);
    qint64 addPerson(qint64 ins, int nmp, const QString &sve);
    // Opens the person list of `nmp` and runs `steps` inside it; `then` queues the
    // steps of the windows the list opens.
    void inPersonList(int nmp, const std::function<void(TA14R6A_doc *)> &steps,
                      const std::function<void()> &then = {}, const QVariant &nmf = QVariant());
    void positionPeriod(int nmp);
};

void TestSection6::init()
{
    testkit::setUpProgram(QStringLiteral("section6"));
    testkit::resetSteps();
    testkit::closePopups(true);
    AVERTAN_dm = new TAVERTAN_dm(nullptr);
    A10ADV62_dm = new TA10ADV62_dm(nullptr);
    A14R6_dm = new TA14R6_dm(nullptr);
    nmr = db().nextId();
    // The section 6 register row as a new 2015 report makes it.
    db().execute("insert into AVERTAN (NMR, DAT, FRM, NMP, STS, STR, PRM, PCH1, PCH2, NMR6) "
                 "values (:N, '2015-10-10', 'rsv-1-6', :P, '', '', '', 0, 0, :N)", {{"N", nmr}, {"P", OwnPeriod}});
    db().execute("insert into A10ADV62 (NMR) values (:N)", {{"N", nmr}});
    ins1 = db().nextId();
    ins2 = db().nextId();
    db().execute("insert into PASPO (INS, FM, IM, OT, DR, NST) values (:I, 'Андреев', 'Пётр', 'Ильич', '1970-05-01', "
                 "'112-233-445 95')", {{"I", ins1}});
    db().execute("insert into PASPO (INS, FM, IM, OT, DR, NST) values (:I, 'Борисова', 'Анна', 'Петровна', "
                 "'1980-02-03', '112-233-446 96')", {{"I", ins2}});
    DataSet *r = AVERTAN_dm->qAVERTAN;
    r->setParam(QStringLiteral("IND_"), QStringLiteral("DAT"));
    r->open();
    QVERIFY(r->locate(QStringLiteral("NMR"), nmr));
}

void TestSection6::cleanup()
{
    testkit::settle();
    const int failed = testkit::failedSteps(), pending = testkit::pendingSteps();
    delete A14R6_dm;
    A14R6_dm = nullptr;
    delete A10ADV62_dm;
    A10ADV62_dm = nullptr;
    delete AVERTAN_dm;
    AVERTAN_dm = nullptr;
    testkit::tearDownProgram();
    QCOMPARE(failed, 0);
    QCOMPARE(pending, 0);
}

void TestSection6::addPeriod(int nmp)
{
    db().execute("insert into A10ADV62A (NMA, NMR, NMP) values (gen_id(NMR_ID, 1), :N, :P)", {{"N", nmr}, {"P", nmp}});
}

qint64 TestSection6::addPerson(qint64 ins, int nmp, const QString &sve)
{
    const qint64 nmb = db().nextId();
    db().execute("insert into A14R6B (NMB, NMR, NMP, INS, SVE, FM) values (:B, :N, :P, :I, :S, 'x')",
                 {{"B", nmb}, {"N", nmr}, {"P", nmp}, {"I", ins}, {"S", sve}});
    return nmb;
}

void TestSection6::positionPeriod(int nmp)
{
    DataSet *a = A10ADV62_dm->qA10ADV62A;
    a->close();
    a->setParam(QStringLiteral("NMR_"), nmr);
    a->open();
    QVERIFY(a->locate(QStringLiteral("NMP"), nmp));
}

void TestSection6::inPersonList(int nmp, const std::function<void(TA14R6A_doc *)> &steps,
                                const std::function<void()> &then, const QVariant &nmf)
{
    positionPeriod(nmp);
    when<TA14R6A_doc>([steps](TA14R6A_doc *w) {
        steps(w);
        w->close();
    });
    if (then)
        then();
    TA14R6A_doc *w = TA14R6A_doc::CreateForPack(nullptr, QStringLiteral("2015"), QStringLiteral("07-09:2015"),
                                                QStringLiteral(" Раздел 6"), nmf.isNull() ? QString() : QStringLiteral("12"));
    w->Prms->SetValue(QStringLiteral("NMR_"), nmr);
    w->Prms->SetValue(QStringLiteral("NMP_"), nmp);
    if (!nmf.isNull())
        w->Prms->SetValue(QStringLiteral("NMF_"), nmf);
    w->exec();
    delete w;
}

// A period added through the picker is stored; the same period again: the tone and
// "= Повтор =" / "Период", the card stays open with nothing more stored.
void TestSection6::periodAddedOnceThroughPicker()
{
    Tzr_dlgAnswers answers;
    const int tones = PlayedTones();
    auto addThroughPicker = [this](bool expectDuplicate) {
        when<TA14R6A_fm>([](TA14R6A_fm *w) {
            QTest::keyClick(w->g, Qt::Key_Insert);
            w->close();
        });
        when<TV_PER2_fm>([](TV_PER2_fm *p) {
            QVERIFY(p->qPer->locate(QStringLiteral("NMP"), EarlierPeriod));
            p->Choose();
        });
        when<TA14R6A_bk>([expectDuplicate](TA14R6A_bk *bk) {
            QVERIFY(!bk->eSTU->isVisible());   // a period from 2014 on has no payments
            // Titled with the chosen period; its note is there to be typed.
            QCOMPARE(bk->windowTitle(), QStringLiteral("  04-06:2015"));
            QVERIFY(bk->ePRM->isVisible());
            QVERIFY(!bk->ePRM->isReadOnly());
            bk->aSaveExecute();
            if (expectDuplicate) {
                QVERIFY(bk->isVisible());
                bk->aCancelExecute();
            }
        });
        QVERIFY(ShowSection6Periods(nullptr, nmr));
    };
    addThroughPicker(false);
    QCOMPARE(count("select count(*) from A10ADV62A where NMR = :N and NMP = :P", {{"N", nmr}, {"P", EarlierPeriod}}), 1);
    QCOMPARE(answers.Seen.size(), 0);
    addThroughPicker(true);
    QCOMPARE(count("select count(*) from A10ADV62A where NMR = :N", {{"N", nmr}}), 1);
    QCOMPARE(answers.Seen.size(), 1);
    QCOMPARE(answers.Seen[0].Text2, QStringLiteral("= Повтор ="));
    QCOMPARE(answers.Seen[0].Text3, QStringLiteral("Период"));
    QCOMPARE(PlayedTones(), tones + 1);
}

// Deleting a period that still has persons is refused ("Запрет") through the window
// and by the database itself; an empty period goes; the register row takes all.
void TestSection6::periodWithPersonsNotDeleted()
{
    addPeriod(OwnPeriod);
    addPeriod(EarlierPeriod);
    addPerson(ins1, OwnPeriod, QStringLiteral("3"));
    Tzr_dlgAnswers answers;
    answers.Push(Tzr_dlg::mrYes);   // "Удалить" the period with persons
    answers.Push(Tzr_dlg::mrYes);   // the "Запрет" box
    answers.Push(Tzr_dlg::mrYes);   // "Удалить" the empty period
    when<TA14R6A_fm>([](TA14R6A_fm *w) {
        QVERIFY(w->DataSet->locate(QStringLiteral("NMP"), OwnPeriod));
        w->aDelExecute();
        QVERIFY(w->DataSet->locate(QStringLiteral("NMP"), EarlierPeriod));
        w->aDelExecute();
        w->close();
    });
    QVERIFY(ShowSection6Periods(nullptr, nmr));
    QCOMPARE(count("select count(*) from A10ADV62A where NMR = :N and NMP = :P", {{"N", nmr}, {"P", OwnPeriod}}), 1);
    QCOMPARE(count("select count(*) from A10ADV62A where NMR = :N and NMP = :P", {{"N", nmr}, {"P", EarlierPeriod}}), 0);
    bool refused = false;
    try {
        db().execute("delete from A10ADV62A where NMR = :N", {{"N", nmr}});
    } catch (const DbError &) {
        refused = true;
    }
    QVERIFY(refused);
    db().execute("delete from AVERTAN where NMR = :N", {{"N", nmr}});
    QCOMPARE(count("select count(*) from A10ADV62A where NMR = :N", {{"N", nmr}}), 0);
    QCOMPARE(count("select count(*) from A14R6B where NMR = :N", {{"N", nmr}}), 0);
}

// Ins on a grey row of the own period: type "3" without a question, the row posted at
// once and the focus in the 6.4/6.5 grid.
void TestSection6::ownPeriodPersonIsInitial()
{
    addPeriod(OwnPeriod);
    bool focused = false;
    auto then = [&] { when<TA14R6B_bk>([this, &focused](TA14R6B_bk *bk) {
        QCOMPARE(bk->DataSet->value("SVE").toString(), QStringLiteral("3"));
        QCOMPARE(count("select count(*) from A14R6B where NMR = :N and SVE = '3'", {{"N", nmr}}), 1);
        focused = bk->fC->g->hasFocus() || QApplication::focusWidget() == bk->fC->g;
        QVERIFY(bk->fC->aIns->isEnabled() || !focused);
        QVERIFY(bk->fE->isVisibleTo(bk));
        bk->aCancelExecute();
    }); };
    inPersonList(OwnPeriod, [](TA14R6A_doc *w) {
        QVERIFY(w->DataSet->locate(QStringLiteral("INS"), w->DataSet->value("INS")));
        QVERIFY(w->DataSet->value("NMB").isNull());
        QTest::keyClick(w->g, Qt::Key_Insert);
        QVERIFY(!w->DataSet->value("NMB").isNull());   // the row re-read shows the person
        QCOMPARE(w->DataSet->value("SVE_G").toString(), QString());
    }, then);
    QVERIFY(focused);
    QCOMPARE(count("select count(*) from A14R6B where NMR = :N", {{"N", nmr}}), 1);
}

// A person of an earlier period: the "SV2" choice; Esc leaves no row.
void TestSection6::earlierPeriodAsksTypeEscLeavesNothing()
{
    addPeriod(EarlierPeriod);
    bool asked = false;
    auto then = [&] { when<TOper_fm>([&asked](TOper_fm *fm) {
        asked = fm->windowTitle() == QStringLiteral("  Тип сведений");
        QTest::keyClick(fm, Qt::Key_Escape);
    }); };
    inPersonList(EarlierPeriod, [](TA14R6A_doc *w) {
        QVERIFY(w->windowTitle().contains(QStringLiteral("КОРР/ОТМН")));
        QTest::keyClick(w->g, Qt::Key_Insert);
        QVERIFY(w->DataSet->value("NMB").isNull());
    }, then);
    QVERIFY(asked);
    QCOMPARE(count("select count(*) from A14R6B where NMR = :N", {{"N", nmr}}), 0);
}

// The person row of an employee already stored meanwhile (another window): the post
// on F2 is refused with the tone and "= Повтор =" / "Период", the card closes and
// nothing more is stored.
void TestSection6::duplicatePersonRefusedAtPost()
{
    addPeriod(OwnPeriod);
    Tzr_dlgAnswers answers;
    const int tones = PlayedTones();
    inPersonList(OwnPeriod, [this](TA14R6A_doc *w) {
        QVERIFY(w->DataSet->locate(QStringLiteral("INS"), ins1));
        addPerson(ins1, OwnPeriod, QStringLiteral("3"));   // not yet in the list's row
        QTest::keyClick(w->g, Qt::Key_Insert);
    });
    QCOMPARE(answers.Seen.size(), 1);
    QCOMPARE(answers.Seen[0].Text2, QStringLiteral("= Повтор ="));
    QCOMPARE(answers.Seen[0].Text3, QStringLiteral("Период"));
    QCOMPARE(PlayedTones(), tones + 1);
    QCOMPARE(count("select count(*) from A14R6B where NMR = :N", {{"N", nmr}}), 1);
}

// The contributions of the cards: automatic mode, "Расчет" against the earlier record,
// emptied amounts, cancelling records, the total label.
void TestSection6::sumsByCard_data()
{
    QTest::addColumn<QString>("frame");   // "C" category НР 2015 (22 % / 10 %), "D" tariff О4 (8 % / 8 %)
    QTest::addColumn<QString>("sve");
    QTest::addColumn<QString>("n");
    QTest::addColumn<QString>("m1");
    QTest::addColumn<QString>("earlier");  // the earlier record's contribution, "" none
    QTest::addColumn<QString>("result");   // SVN / D1N
    QTest::addColumn<QString>("diff");     // after "Расчет"; "" not offered
    QTest::newRow("auto 1000+500 at 22") << "C" << "3" << "1000,00" << "500,00" << "" << "110.00" << "";
    QTest::newRow("exact rounding 1.45 at 10 (MX)") << "C" << "3" << "" << "" << "" << "0.00" << "";
    QTest::newRow("correction without earlier") << "C" << "2" << "0" << "100,00" << "" << "22.00" << "22.00";
    QTest::newRow("correction with earlier") << "C" << "2" << "0" << "100,00" << "30.00" << "22.00" << "-8.00";
    QTest::newRow("cancelling") << "C" << "1" << "0" << "0" << "30.00" << "0.00" << "-30.00";
    QTest::newRow("tariff auto at 8") << "D" << "3" << "0" << "1000,00" << "" << "80.00" << "";
}

void TestSection6::sumsByCard()
{
    QFETCH(QString, frame);
    QFETCH(QString, sve);
    QFETCH(QString, n);
    QFETCH(QString, m1);
    QFETCH(QString, earlier);
    QFETCH(QString, result);
    QFETCH(QString, diff);
    const bool category = frame == QLatin1String("C");
    Tzr_dlgAnswers answers;   // no message is expected
    const int period = sve == QLatin1String("3") ? OwnPeriod : EarlierPeriod;
    addPeriod(period);
    const qint64 nmb = addPerson(ins1, period, sve);
    if (!earlier.isEmpty()) {
        // An earlier report accepted by the Fund holds the person's earlier record.
        const qint64 old = db().nextId();
        db().execute("insert into AVERTAN (NMR, DAT, FRM, NMP, STS, STR, PRM, PCH1, PCH2, NMR6) "
                     "values (:N, '2015-07-10', 'rsv-1-6', :P, '*', '*', '', 0, 0, :N)", {{"N", old}, {"P", EarlierPeriod}});
        const qint64 ob = db().nextId();
        db().execute("insert into A14R6B (NMB, NMR, NMP, INS, SVE) values (:B, :N, :P, :I, '3')",
                     {{"B", ob}, {"N", old}, {"P", period}, {"I", ins1}});
        db().execute(category ? "insert into A14R6C (NMC, NMB, KAT, SVN) values (gen_id(NMR_ID, 1), :B, 'НР', :S)"
                              : "insert into A14R6D (NMD, NMB, KUT, D1N) values (gen_id(NMR_ID, 1), :B, 'О4', :S)",
                     {{"B", ob}, {"S", earlier}});
    }
    const char *r = category ? "SVN" : "D1N";
    const char *d = category ? "SVD" : "D1D";
    const QString g = category ? QStringLiteral("OP") : QStringLiteral("DA");
    QString label;
    auto then = [&] { when<TA14R6B_bk>([&](TA14R6B_bk *bk) {
        TA14R6_frame *f = category ? static_cast<TA14R6_frame *>(bk->fC) : bk->fD;
        chooseCode(category);
        if (category && QTest::currentDataTag() == QLatin1String("exact rounding 1.45 at 10 (MX)")) {
            when<TA14R6C_bk>([](TA14R6C_bk *c) {
                QCOMPARE(c->DataSet->value("PMX").value<Decimal>(), Decimal(10, 0));   // the rate came with the first post
                enter(c, c->Edits["MXM1"], QStringLiteral("1,45"));
                QCOMPARE(money(c->DataSet->value("SMN")), QStringLiteral("0.15"));
                enter(c, c->Edits["MXM1"], QString());   // emptied: stored and counted as 0
                QCOMPARE(money(c->DataSet->value("MXM1")), QStringLiteral("0.00"));
                QCOMPARE(money(c->DataSet->value("SMN")), QStringLiteral("0.00"));
                enter(c, c->Edits["MXM1"], QStringLiteral("1,45"));
                c->cAVT->setCurrentIndex(1);   // by hand: the last value stays, editable
                QCOMPARE(money(c->DataSet->value("SMN")), QStringLiteral("0.15"));
                QVERIFY(c->Edits["SMN"]->isEnabled());
                c->aSaveExecute();
            });
        } else {
            when<TA14R6Sums_bk>([&](TA14R6Sums_bk *c) {
                if (sve != QLatin1String("1"))
                    checkColumnTitles(c, category ? QStringList{"Сумма выплат", "База для СВ (до превыш): всего",
                                                                "База для СВ (до превыш): в т.ч. ГПД", "Суммы превыш"}
                                                  : QStringList{"Суммы для СВ [ДТ]: пп.1", "Суммы для СВ [ДТ]: пп.2-18"});
                // The card opens on the first amount that can be typed: the start-of-period
                // payments (the totals row above is never typed), or for a cancelling record
                // the additional charge.
                const QString first = sve == QLatin1String("1") ? QLatin1String(d)
                                                                : (category ? QStringLiteral("VPN") : QStringLiteral("DAN"));
                QCOMPARE(c->focusWidget(), static_cast<QWidget *>(c->Edits[first]));
                // With its new row stored, a correction's "Ранее начислено" is blue only
                // when an earlier record holds the person, and is shown whole in the
                // card's font.
                QCOMPARE(c->lEarlier->isVisibleTo(c), sve != QLatin1String("3"));
                if (sve != QLatin1String("3")) {
                    QCOMPARE(testkit::drawnInBlue(c->lEarlier), !earlier.isEmpty());
                    QCOMPARE(c->lEarlier->font(), c->lTitles.first()->font());
                    const QStringList faults = testkit::layoutFaults(c, c->pBlank);
                    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
                }
                if (sve == QLatin1String("1")) {
                    for (QLabel *t : c->lTitles)   // no columns to title
                        QVERIFY(!t->isVisibleTo(c));
                    QVERIFY(!c->Edits[g + "N"]->isVisibleTo(c));
                    QVERIFY(!c->cAVT->isVisibleTo(c));
                } else {
                    enter(c, c->Edits[g + "N"], n);
                    enter(c, c->Edits[g + "M1"], m1);
                    // The total since the start of the year follows the amounts as they are typed.
                    if (QTest::currentDataTag() == QLatin1String("auto 1000+500 at 22"))
                        QCOMPARE(c->Edits[g + "G"]->text().trimmed(), QStringLiteral("1500,00"));
                }
                QCOMPARE(money(c->DataSet->value(QLatin1String(r))), result);
                QCOMPARE(c->aRas->isVisible(), !diff.isEmpty());
                if (!diff.isEmpty()) {
                    QTest::keyClick(c, Qt::Key_R, Qt::AltModifier);
                    QCOMPARE(money(c->DataSet->value(QLatin1String(d))), diff);
                }
                c->aSaveExecute();
            });
        }
        f->g->setFocus();
        QTest::keyClick(f->g, Qt::Key_Insert);
        if (category)
            label = bk->fC->lSVN->text();
        bk->aSaveExecute();
    }); };
    inPersonList(period, [this](TA14R6A_doc *w) {
        QVERIFY(w->DataSet->locate(QStringLiteral("INS"), ins1));
        QTest::keyClick(w->g, Qt::Key_Backspace);
    }, then);
    for (const auto &seen : answers.Seen)
        qWarning() << seen.Text1 << seen.Text2 << seen.Text3;
    QCOMPARE(answers.Seen.size(), 0);
    const QString table = category ? QStringLiteral("A14R6C") : QStringLiteral("A14R6D");
    QCOMPARE(count(QStringLiteral("select count(*) from %1 where NMB = :B").arg(table), {{"B", nmb}}), 1);
    if (QTest::currentDataTag() != QLatin1String("exact rounding 1.45 at 10 (MX)"))
        QCOMPARE(money(scalar(QStringLiteral("select %1 from %2 where NMB = :B").arg(QLatin1String(r), table), {{"B", nmb}})), result);
    if (category && QTest::currentDataTag() == QLatin1String("auto 1000+500 at 22"))
        QCOMPARE(label, QStringLiteral("  110-00 "));
}

void TestSection6::additionalChargeDownToItsBound_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");   // in the database after the save; "" refused, nothing written
    QTest::addColumn<QString>("said");     // the refusal
    // The minus takes no digit's place: the least amount is typed whole although its
    // seven integer digits are more than the six a positive amount has.
    QTest::newRow("до превыш, the least") << "SVD" << "-9 999 999,99" << "-9999999.99" << "";
    QTest::newRow("с превыш, the least") << "SMD" << "-9999999,99" << "-9999999.99" << "";
    QTest::newRow("с превыш, below the least")
        << "SMD" << "-10 000 000" << "" << "Число -10 000 000 меньше допустимого в поле «…»: не менее -9999999,99";
    QTest::newRow("до превыш, above the largest")
        << "SVD" << "1 000 000" << "" << "Число 1 000 000 не помещается в поле «…»: не более 6 цифр до запятой, наибольшее 999999,99";
}

// The additional charge of a correcting record, typed by keys and left by Tab: every
// amount down to the least is taken and saved as typed; one beyond a bound is refused
// naming that bound, the text kept and the keyboard in it.
void TestSection6::additionalChargeDownToItsBound()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(QString, said);
    Tzr_dlgAnswers answers;
    addPeriod(EarlierPeriod);
    const qint64 nmb = addPerson(ins1, EarlierPeriod, QStringLiteral("2"));
    QString kept;
    bool focused = false;
    auto then = [&] { when<TA14R6B_bk>([&](TA14R6B_bk *bk) {
        when<TV_KAT_fm>([](TV_KAT_fm *fm) {
            QVERIFY(fm->DataSet->locate(QStringLiteral("KAT"), QStringLiteral("НР")));
            fm->Choose();
        });
        when<TA14R6Sums_bk>([&](TA14R6Sums_bk *c) {
            TZRNumberEditEh *e = c->Edits[field];
            testkit::activate(c);
            e->setFocus();
            e->selectAll();
            testkit::typeText(e, typed);
            testkit::key(c, Qt::Key_Tab);
            focused = QApplication::focusWidget() == e;
            kept = e->text();
            if (stored.isEmpty())
                c->aCancelExecute();
            else
                c->aSaveExecute();
        });
        bk->fC->g->setFocus();
        QTest::keyClick(bk->fC->g, Qt::Key_Insert);
        bk->aSaveExecute();
    }); };
    inPersonList(EarlierPeriod, [this](TA14R6A_doc *w) {
        QVERIFY(w->DataSet->locate(QStringLiteral("INS"), ins1));
        QTest::keyClick(w->g, Qt::Key_Backspace);
    }, then);
    const int rows = count(QStringLiteral("select count(*) from A14R6C where NMB = :B"), {{"B", nmb}});
    if (stored.isEmpty()) {
        QCOMPARE(answers.Seen.size(), 1);
        // The field's name aside (the card draws it), the words as given.
        QVERIFY2(QString(answers.Seen[0].Text2).replace(QRegularExpression(QStringLiteral("«[^»]+»")), QStringLiteral("«…»")) == said,
                 qPrintable(answers.Seen[0].Text2));
        QVERIFY(focused);
        QCOMPARE(kept, typed);
        // The category's row is written when its card opens; the refused figure never.
        QCOMPARE(money(scalar(QStringLiteral("select coalesce(sum(%1), 0) from A14R6C where NMB = :B").arg(field),
                              {{"B", nmb}})),
                 QStringLiteral("0.00"));
    } else {
        QCOMPARE(answers.Seen.size(), 0);
        QCOMPARE(kept, QString(typed).remove(QLatin1Char(' ')));
        QCOMPARE(rows, 1);
        QCOMPARE(money(scalar(QStringLiteral("select %1 from A14R6C where NMB = :B").arg(field), {{"B", nmb}})), stored);
    }
}

void TestSection6::sumsCellsNamedByLineAndColumn_data()
{
    QTest::addColumn<QString>("frame");      // "C" by category, "D" by additional tariff
    QTest::addColumn<QString>("sve");        // "3" initial, "2" correcting (the contributions' block whole)
    QTest::addColumn<QStringList>("cells");  // "field|typed|the cell as the message names it"
    QTest::newRow("category") << "C" << "3"
                              << QStringList{"VPN|-5|на начало ОП, Сумма выплат",
                                             "OPM2|-5|2 мес, База для СВ (до превыш): всего",
                                             "MXM1|-5|1 мес, Суммы превыш"};
    QTest::newRow("category, correcting") << "C" << "2"
                                          << QStringList{"SVD|1 000 000|Доначислено, СВ до превыш",
                                                         "SMD|1 000 000|Доначислено, СВ с превыш"};
    QTest::newRow("tariff, correcting") << "D" << "2"
                                        << QStringList{"DAN|-5|на начало ОП, Суммы для СВ [ДТ]: пп.1",
                                                       "DBM3|-5|3 мес, Суммы для СВ [ДТ]: пп.2-18",
                                                       "D2D|1 000 000|Доначислено, СВ [ДТ] пп.2-18"};
}

// A sums card's amount beyond its bound, typed and left by Tab: said once, naming the
// cell by its line and its column, so that the four cells of a line (each with its
// own bound) and the two of the contributions' block are told apart, a month never by
// the marks that join it to the line above; the figure stays with the keyboard.
void TestSection6::sumsCellsNamedByLineAndColumn()
{
    QFETCH(QString, frame);
    QFETCH(QString, sve);
    QFETCH(QStringList, cells);
    const bool category = frame == QLatin1String("C");
    const int period = sve == QLatin1String("3") ? OwnPeriod : EarlierPeriod;
    addPeriod(period);
    addPerson(ins1, period, sve);
    QStringList faults;
    auto then = [&] { when<TA14R6B_bk>([&](TA14R6B_bk *bk) {
        TA14R6_frame *f = category ? static_cast<TA14R6_frame *>(bk->fC) : bk->fD;
        chooseCode(category);
        when<TA14R6Sums_bk>([&](TA14R6Sums_bk *c) {
            for (const QString &cell : cells) {
                const QStringList parts = cell.split(QLatin1Char('|'));
                const QString &typed = parts[1], &name = parts[2];
                TZRNumberEditEh *e = c->Edits[parts[0]];
                Tzr_dlgAnswers answers;
                testkit::activate(c);
                const QString shown = e->text();
                e->setFocus();
                e->selectAll();
                testkit::typeText(e, typed);
                testkit::key(c, Qt::Key_Tab);
                const QString said = answers.Seen.size() == 1 ? answers.Seen[0].Text2
                                                              : QStringLiteral("said %1 times").arg(answers.Seen.size());
                const qsizetype open = said.indexOf(QChar(0x00AB)), close = said.indexOf(QChar(0x00BB), open + 1);
                const QString named = open >= 0 && close > open ? said.mid(open + 1, close - open - 1) : said;
                if (named != name)
                    faults << parts[0] + QStringLiteral(": «") + named + QStringLiteral("», expected «") + name
                                  + QStringLiteral("»");
                if (QApplication::focusWidget() != e || e->text() != typed)
                    faults << parts[0] + QStringLiteral(": the keyboard left it, or it holds «") + e->text()
                                  + QStringLiteral("»");
                e->setText(shown);
            }
            // The first, the middle and the last cell of the card's table that take
            // typing, against the line and the column the card draws.
            QList<QWidget *> typed;
            for (QWidget *cell : testkit::tableCells(c))
                if (auto *e = qobject_cast<QLineEdit *>(cell); e && e->isVisible() && e->isEnabled() && !e->isReadOnly())
                    typed << cell;
            Tzr_dlgAnswers answers;
            int tried = 0;
            if (!typed.isEmpty())
                faults += testkit::refusalNameFaults(
                    c, c->pBlank, answers, &tried, {typed.first(), typed.value(typed.size() / 2), typed.last()});
            if (typed.isEmpty() || tried == 0)
                faults << QStringLiteral("no cell of a table tried");
            c->aCancelExecute();
        });
        f->g->setFocus();
        QTest::keyClick(f->g, Qt::Key_Insert);
        bk->aSaveExecute();
    }); };
    inPersonList(period, [this](TA14R6A_doc *w) {
        QVERIFY(w->DataSet->locate(QStringLiteral("INS"), ins1));
        QTest::keyClick(w->g, Qt::Key_Backspace);
    }, then);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

// A cancelling record has no 6.8 frame and F4 does nothing.
// A correction of the second quarter finds what the program formed for that quarter,
// whether the Fund has accepted it yet or not: the half-year report (12 610,72), then
// its correction (12 800,00, 189,28 more), both formed, neither marked accepted, and a
// third report of the quarter made after them but never formed. «Ранее начислено» is
// the latest formed record's charge, 12 800,00 (not it plus its additional charge);
// «Расчет» (Alt+R) gives 13 050,72 − 12 800,00 = 250,72, by hand.
void TestSection6::correctionFindsTheLatestFormedReport()
{
    Tzr_dlgAnswers answers;
    const int halfYear = 15402;   // its section 6 quarter is EarlierPeriod
    int nextPack = 1;   // each report of the year takes numbers of its own
    auto report = [&](int kor, const QDate &date, const QString &sve, const QString &svn, const QString &svd, bool form) {
        const qint64 r = db().nextId();
        const QVariantMap n{{"N", r}, {"P", halfYear}, {"D", date}, {"K", kor}};
        db().execute("insert into ARSV1 (NMR, DAT, NMP, KOR, STS, STR, PRM, PCH, PCH2) values (:N, :D, :P, :K, '', '', '', 0, 0)", n);
        QStringList cols{QStringLiteral("NMR"), QStringLiteral("DATP")}, vals{QStringLiteral(":N"), QStringLiteral("1")};
        for (const QString &f : rsv1::OrganisationFields()) {
            cols << f;
            vals << QStringLiteral("coalesce(%1, '')").arg(f);
        }
        db().execute(QStringLiteral("insert into A14RSV1 (%1) select first 1 %2 from S_OFF")
                         .arg(cols.join(QStringLiteral(", ")), vals.join(QStringLiteral(", "))), n);
        rsv1::AddDefaultRows(r, halfYear, date);
        db().execute("insert into A10ADV62A (NMA, NMR, NMP) values (gen_id(NMR_ID, 1), :N, :P)",
                     {{"N", r}, {"P", EarlierPeriod}});
        const qint64 b = db().nextId();
        db().execute("insert into A14R6B (NMB, NMR, NMP, INS, SVE, NST, FM, IM, OT) values (:B, :N, :P, :I, :E, "
                     "'112-233-445 95', 'Андреев', 'Пётр', 'Ильич')",
                     {{"B", b}, {"N", r}, {"P", EarlierPeriod}, {"I", ins1}, {"E", sve}});
        db().execute("insert into A14R6C (NMC, NMB, KAT, AVT, SVN, SVD) values (gen_id(NMR_ID, 1), :B, 'НР', '', :S, :D)",
                     {{"B", b}, {"S", svn}, {"D", svd}});
        if (form) {
            const int last = rsv1::FormReport(r, nextPack, [] { return 1; }).pch2;   // the pages are not what is tested
            QVERIFY(last >= nextPack);
            nextPack = last + 1;
        }
    };
    report(0, QDate(2015, 7, 15), QStringLiteral("3"), QStringLiteral("12610.72"), QStringLiteral("0"), true);
    report(1, QDate(2015, 8, 3), QStringLiteral("2"), QStringLiteral("12800.00"), QStringLiteral("189.28"), true);
    report(2, QDate(2015, 9, 1), QStringLiteral("2"), QStringLiteral("99999.99"), QStringLiteral("0"), false);
    QCOMPARE(count("select count(*) from AVERTAN where FRM = 'rsv-1-6' and STS = '*' and STR = ''"), 2);

    // The third quarter's report corrects the second: 13 050,72 now charged, by hand.
    addPeriod(EarlierPeriod);
    const qint64 nmb = addPerson(ins1, EarlierPeriod, QStringLiteral("2"));
    db().execute("insert into A14R6C (NMC, NMB, KAT, AVT, SVN, SVD) values (gen_id(NMR_ID, 1), :B, 'НР', '', 13050.72, 0)",
                 {{"B", nmb}});
    QString earlier, added;
    bool blue = false;
    inPersonList(EarlierPeriod, [this](TA14R6A_doc *w) {
        QVERIFY(w->DataSet->locate(QStringLiteral("INS"), ins1));
        QTest::keyClick(w->g, Qt::Key_Backspace);
    }, [&] {
        when<TA14R6B_bk>([&](TA14R6B_bk *bk) {
            when<TA14R6Sums_bk>([&](TA14R6Sums_bk *c) {
                blue = testkit::drawnInBlue(c->lEarlier);
                earlier = c->Edits[QStringLiteral("SVNI")]->text().trimmed();
                QTest::keyClick(c, Qt::Key_R, Qt::AltModifier);
                added = money(c->DataSet->value(QStringLiteral("SVD")));
                c->aSaveExecute();
            });
            bk->fC->g->setFocus();
            QTest::keyClick(bk->fC->g, Qt::Key_Backspace);
            bk->aSaveExecute();
        });
    });
    QCOMPARE(answers.Seen.size(), 0);
    QVERIFY(blue);
    QCOMPARE(earlier, QStringLiteral("12800,00"));
    QCOMPARE(added, QStringLiteral("250.72"));
    QCOMPARE(money(scalar("select SVD from A14R6C where NMB = :B", {{"B", nmb}})), QStringLiteral("250.72"));
}

// The base under civil-law contracts is a part of the base («в т.ч. ГПД» under
// «всего»), month by month: 150,00 under 100,00 is refused naming both cells, the
// keyboard back in the part, nothing stored; 50,00 is saved.
void TestSection6::contractPartNeverAboveItsTotal()
{
    addPeriod(OwnPeriod);
    const qint64 nmb = addPerson(ins1, OwnPeriod, QStringLiteral("3"));
    Tzr_dlgAnswers answers;
    QString said;
    bool refusedInPlace = false;
    inPersonList(OwnPeriod, [this](TA14R6A_doc *w) {
        QVERIFY(w->DataSet->locate(QStringLiteral("INS"), ins1));
        QTest::keyClick(w->g, Qt::Key_Backspace);
    }, [&] {
        when<TA14R6B_bk>([&](TA14R6B_bk *bk) {
            chooseCode(true);
            when<TA14R6Sums_bk>([&](TA14R6Sums_bk *c) {
                enter(c, c->Edits[QStringLiteral("OPM1")], QStringLiteral("100,00"));
                enter(c, c->Edits[QStringLiteral("GPM1")], QStringLiteral("150,00"));
                testkit::key(c, Qt::Key_Return, Qt::ControlModifier);
                said = answers.Seen.isEmpty() ? QString() : answers.Seen.last().Text2;
                refusedInPlace = c->isVisible() && c->focusWidget() == c->Edits[QStringLiteral("GPM1")];
                enter(c, c->Edits[QStringLiteral("GPM1")], QStringLiteral("50,00"));
                testkit::key(c, Qt::Key_Return, Qt::ControlModifier);
            });
            bk->fC->g->setFocus();
            QTest::keyClick(bk->fC->g, Qt::Key_Insert);
            bk->aSaveExecute();
        });
    });
    QCOMPARE(answers.Seen.size(), 1);
    QVERIFY2(said.contains(QStringLiteral("в т.ч. ГПД» 150,00 больше, чем «")) && said.contains(QStringLiteral("всего» 100,00")),
             qPrintable(said));
    QVERIFY(refusedInPlace);
    QCOMPARE(money(scalar("select GPM1 from A14R6C where NMB = :B", {{"B", nmb}})), QStringLiteral("50.00"));
}

void TestSection6::cancellingRecordHidesPeriodsAndBase()
{
    addPeriod(EarlierPeriod);
    auto then = [&] {
    when<TOper_fm>([](TOper_fm *fm) {
        QVERIFY(fm->DataSet->locate(QStringLiteral("T"), QStringLiteral("1")));
        fm->Choose();
    });
    when<TA14R6B_bk>([](TA14R6B_bk *bk) {
        QCOMPARE(bk->DataSet->value("SVE").toString(), QStringLiteral("1"));
        QVERIFY(!bk->fE->isVisibleTo(bk));
        QVERIFY(bk->aF4->shortcut().isEmpty());
        QCOMPARE(bk->windowTitle(), QStringLiteral("   ОТМН"));
        bk->aSaveExecute();
    }); };
    inPersonList(EarlierPeriod, [](TA14R6A_doc *w) { QTest::keyClick(w->g, Qt::Key_Insert); }, then);
    QCOMPARE(count("select count(*) from A14R6B where NMR = :N and SVE = '1'", {{"N", nmr}}), 1);
}

void TestSection6::workPeriodProposals_data()
{
    QTest::addColumn<int>("period");
    QTest::addColumn<QStringList>("lines");   // "dd.MM.yyyy-dd.MM.yyyy" or "+" (additional line)
    QTest::addColumn<QString>("proposal");
    QTest::newRow("first of Q3") << 15303 << QStringList() << "01.07.2015-30.09.2015";
    QTest::newRow("Q4 after 15.11") << 15304 << QStringList{"01.10.2015-15.11.2015"} << "16.11.2015-31.12.2015";
    QTest::newRow("Q4 reached the end") << 15304 << QStringList{"01.10.2015-31.12.2015"} << "31.12.2015-31.12.2015";
    QTest::newRow("latest end wins in any order")
        << 15304 << QStringList{"01.12.2015-20.12.2015", "01.10.2015-15.10.2015", "+"} << "21.12.2015-31.12.2015";
}

void TestSection6::workPeriodProposals()
{
    QFETCH(int, period);
    QFETCH(QStringList, lines);
    QFETCH(QString, proposal);
    db().execute("update AVERTAN set NMP = :P where NMR = :N", {{"N", nmr}, {"P", period}});
    AVERTAN_dm->qAVERTAN->refresh();
    addPeriod(period);
    const qint64 nmb = addPerson(ins1, period, QStringLiteral("3"));
    qint64 first = 0;
    for (const QString &l : lines) {
        const qint64 nme = db().nextId();
        if (l == QLatin1String("+")) {
            db().execute("insert into A14R6E (NME, NMB, NEE) values (:E, :B, :P)", {{"E", nme}, {"B", nmb}, {"P", first}});
            continue;
        }
        first = first ? first : nme;
        const QStringList d = l.split(QLatin1Char('-'));
        db().execute("insert into A14R6E (NME, NMB, DAT1, DAT2) values (:E, :B, :D1, :D2)",
                     {{"E", nme}, {"B", nmb}, {"D1", QDate::fromString(d[0], "dd.MM.yyyy")},
                      {"D2", QDate::fromString(d[1], "dd.MM.yyyy")}});
    }
    QString seen;
    auto then = [&] { when<TA14R6B_bk>([&seen](TA14R6B_bk *bk) {
        when<TA14R6E_bk>([&seen](TA14R6E_bk *e) {
            seen = e->DataSet->value("DAT1").toDate().toString("dd.MM.yyyy") + "-"
                   + e->DataSet->value("DAT2").toDate().toString("dd.MM.yyyy");
            e->aCancelExecute();
        });
        bk->fE->g->setFocus();
        QTest::keyClick(bk->fE->g, Qt::Key_Insert);
        bk->aCancelExecute();
    }); };
    inPersonList(period, [this](TA14R6A_doc *w) {
        QVERIFY(w->DataSet->locate(QStringLiteral("INS"), ins1));
        QTest::keyClick(w->g, Qt::Key_Backspace);
    }, then);
    QCOMPARE(seen, proposal);
    QCOMPARE(count("select count(*) from A14R6E where NMB = :B", {{"B", nmb}}), lines.size());
}

// "m" relabels the extra values; a "Прерван" code clears both condition groups;
// "Укажите дату" on an empty date (nothing stored); "ДопСвед" on an additional line
// points at the same period.
void TestSection6::workPeriodCard()
{
    addPeriod(OwnPeriod);
    const qint64 nmb = addPerson(ins1, OwnPeriod, QStringLiteral("3"));
    const qint64 period = db().nextId(), extra = db().nextId();
    db().execute("insert into A14R6E (NME, NMB, DAT1, DAT2, P12, P12V, P14) values "
                 "(:E, :B, '2015-07-01', '2015-09-30', '1', 'm', 'РКС')", {{"E", period}, {"B", nmb}});
    db().execute("insert into A14R6E (NME, NMB, NEE) values (:E, :B, :P)", {{"E", extra}, {"B", nmb}, {"P", period}});
    Tzr_dlgAnswers answers;
    auto then = [&] { when<TA14R6B_bk>([&](TA14R6B_bk *bk) {
        TA14R6E_frame *f = bk->fE;
        f->g->setFocus();
        // The period line: its labels, an emptied date refused.
        QVERIFY(f->DataSet->locate(QStringLiteral("NME"), period));
        when<TA14R6E_bk>([&](TA14R6E_bk *e) {
            QCOMPARE(e->lP12A->text(), QStringLiteral("час"));
            QCOMPARE(e->lP12B->text(), QStringLiteral("мин"));
            QVERIFY(e->eP12A->isEnabled());
            // A "Прерван" code clears the special and the territorial conditions.
            when<TV_P00_fm>([](TV_P00_fm *fm) {
                QVERIFY(fm->DataSet->locate(QStringLiteral("P00"), QStringLiteral("ДЕТИ")));
                fm->Choose();
            });
            e->PickP10();   // Ins on "Прерван"
            QCOMPARE(e->DataSet->value("P10").toString(), QStringLiteral("ДЕТИ"));
            for (const char *f : {"P12", "P12V", "P14"})
                QCOMPARE(e->DataSet->value(QLatin1String(f)).toString(), QString());
            QVERIFY(e->N11.isNull() && e->N14.isNull());
            QVERIFY(!e->eP12A->isEnabled() || e->eP12A->isReadOnly());
            e->DataSet->edit();
            e->DataSet->setValue("DAT2", QVariant());
            e->aSaveExecute();
            QVERIFY(e->isVisible());
            e->aCancelExecute();
        });
        QTest::keyClick(f->g, Qt::Key_Backspace);
        QCOMPARE(answers.Seen.size(), 1);
        QCOMPARE(answers.Seen[0].Text2, QStringLiteral("Укажите дату"));
        // "ДопСвед" on the additional line: a sibling of the same period.
        QVERIFY(f->DataSet->locate(QStringLiteral("NME"), extra));
        when<TA14R6E_bk>([](TA14R6E_bk *e) {
            QVERIFY(e->windowTitle().endsWith(QStringLiteral("[ДопСвед]")));
            e->aSaveExecute();
        });
        testkit::activate(bk);
        f->g->setFocus();
        QTest::keyClick(f->g, Qt::Key_V, Qt::AltModifier);
        bk->aCancelExecute();
    }); };
    inPersonList(OwnPeriod, [this](TA14R6A_doc *w) {
        QVERIFY(w->DataSet->locate(QStringLiteral("INS"), ins1));
        QTest::keyClick(w->g, Qt::Key_Backspace);
    }, then);
    QCOMPARE(count("select count(*) from A14R6E where NMB = :B and NEE = :P", {{"B", nmb}, {"P", period}}), 2);
    QCOMPARE(scalar("select DAT2 from A14R6E where NME = :E", {{"E", period}}).toDate(), QDate(2015, 9, 30));
}

// The period card of section 6 is the ADV-6-2 one: a coefficient picked from the book
// above what the section 6 packs take is refused on saving, naming it.
void TestSection6::workPeriodCoefficientOfThePacks()
{
    addPeriod(OwnPeriod);
    const qint64 nmb = addPerson(ins1, OwnPeriod, QStringLiteral("3"));
    const qint64 period = db().nextId();
    db().execute("insert into A14R6E (NME, NMB, DAT1, DAT2) values (:E, :B, '2015-07-01', '2015-09-30')",
                 {{"E", period}, {"B", nmb}});
    db().execute("insert into V_P14 (NMR, NAM, P14, P14A) values (gen_id(NMR_ID, 1), 'Приравненные 1,2', 'МКС', 1.2)");
    Tzr_dlgAnswers answers;
    auto then = [&] { when<TA14R6B_bk>([&](TA14R6B_bk *bk) {
        TA14R6E_frame *f = bk->fE;
        f->g->setFocus();
        QVERIFY(f->DataSet->locate(QStringLiteral("NME"), period));
        when<TA14R6E_bk>([&](TA14R6E_bk *e) {
            when<TV_P14_fm>([](TV_P14_fm *fm) {
                QVERIFY(fm->DataSet->locate(QStringLiteral("NAM"), QStringLiteral("Приравненные 1,2")));
                fm->Choose();
            });
            e->eNAM14->setFocus();
            testkit::key(e, Qt::Key_Insert);
            testkit::key(e, Qt::Key_Return, Qt::ControlModifier);
            QVERIFY(e->isVisible());
            e->aCancelExecute();
        });
        QTest::keyClick(f->g, Qt::Key_Backspace);
        bk->aCancelExecute();
    }); };
    inPersonList(OwnPeriod, [this](TA14R6A_doc *w) {
        QVERIFY(w->DataSet->locate(QStringLiteral("INS"), ins1));
        QTest::keyClick(w->g, Qt::Key_Backspace);
    }, then);
    QCOMPARE(answers.Seen.size(), 1);
    // It names the book's row where the coefficient is mended (the period card shows it grey).
    QCOMPARE(answers.Seen.first().Text2,
             QStringLiteral("Коэффициент 1,20 территориальных условий МКС вне 0,00–1,00: исправьте «районный "
                            "коэффициент» строки «Приравненные 1,2» в справочнике «Территориальные условия» (Ins в "
                            "поле «Территориальные условия») и выберите ее снова"));
    QCOMPARE(scalar("select coalesce(P14, '') from A14R6E where NME = :E", {{"E", period}}).toString(), QString());
}

// Every territorial condition a new database's book holds goes into the files that
// write a period's conditions: the SZV-6 packs (ADV-6-2's and RSV-1's) and the packs
// of section 6, refused by no check and taken by the Fund's schemas.
void TestSection6::shippedTerritorialConditionsInTheFiles()
{
    Query q(db(), QStringLiteral("select P14, P14A from V_P14 order by NMR"));
    q.open();
    int rows = 0;
    while (q.next()) {
        ++rows;
        const QString code = q.value(0).toString();
        const Decimal k = Decimal::fromVariant(q.value(1)).value_or(Decimal());
        rsv1xml::ExportData d = rsv1sample::report(2014);
        for (pfr700::Szv6Service *s : {&d.szv6[1].persons[0].periods[0], &d.section6[0].persons[0].periods[0]}) {
            s->p14 = code;
            s->p14a = k.toVariant();
        }
        const TRefusals refused = rsv1xml::Problems(d);
        QVERIFY2(refused.isEmpty(), qPrintable(code + QStringLiteral(": ") + refused.Text()));
        QTemporaryDir dir;
        for (const auto &[pch, xsd] : {std::pair{d.szv6[1].pch, rsv1sample::Szv6Xsd},
                                       std::pair{d.section6[0].pch, rsv1sample::Section6Xsd}}) {
            const QString file = dir.filePath(rsv1xml::PackFileName(d, pch));
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            if (pch == d.section6[0].pch)
                rsv1xml::WriteSection6Pack(f, d, d.section6[0]);
            else
                pfr700::WriteSzv6PackFile(f, d.report, d.szv6[1]);
            f.close();
            const QStringList errors = xsdcheck::validateWithoutRootNamespace(file, xsdcheck::schemaPath(QString::fromUtf8(xsd)));
            QVERIFY2(errors.isEmpty(), qPrintable(code + QStringLiteral(": ") + errors.join(QLatin1Char('\n'))));
        }
    }
    QVERIFY(rows > 0);
}

// Formed through the report's own forming (the register row marked with the report):
// adding or deleting a period or a person, a sums row or a period of work answers
// "= Запрет =" / "Период закрыт", the sums card takes no amount; the period's note
// still editable. Unforming opens the section again.
void TestSection6::formedReportReadOnly()
{
    addPeriod(OwnPeriod);
    const qint64 nmb = addPerson(ins1, OwnPeriod, QStringLiteral("3"));
    db().execute("insert into A14R6C (NMC, NMB, KAT, AVT, OPM1) values (gen_id(NMR_ID, 1), :B, 'НР', 'a', 1000)",
                 {{"B", nmb}});
    db().execute("insert into A14R6E (NME, NMB, DAT1, DAT2) values (gen_id(NMR_ID, 1), :B, '2015-07-01', '2015-09-30')",
                 {{"B", nmb}});
    db().execute("insert into ARSV1 (NMR, DAT, NMP, KOR) values (:N, '2015-10-10', :P, 0)", {{"N", nmr}, {"P", OwnPeriod + 100}});
    db().execute("insert into A14RSV1 (NMR, KL1) values (:N, 1)", {{"N", nmr}});
    // The register was read before forming, as the report window has it.
    QCOMPARE(AVERTAN_dm->qAVERTAN->value(QStringLiteral("STS")).toString(), QString());
    rsv1::FormReport(nmr, 20, nullptr);
    QCOMPARE(scalar("select STS from AVERTAN where NMR = :N", {{"N", nmr}}).toString(), QStringLiteral("*"));
    // The pack's first person is its document 2, after the inventory.
    QCOMPARE(count("select NZL from A14R6B where NMB = :B", {{"B", nmb}}), 2);
    const QString before = money(scalar("select OPM1 from A14R6C where NMB = :B", {{"B", nmb}}));

    Tzr_dlgAnswers answers;
    when<TA14R6A_fm>([](TA14R6A_fm *w) {
        QVERIFY(w->Formed);
        QVERIFY(!w->aIns->isEnabled());
        QVERIFY(!w->aDel->isEnabled());
        w->aInsExecute();
        w->aDelExecute();
        when<TA14R6A_bk>([](TA14R6A_bk *bk) {
            QVERIFY(bk->ePRM->isEnabled() && !bk->ePRM->isReadOnly());
            bk->DataSet->edit();
            bk->DataSet->setValue("PRM", QStringLiteral("проверено"));
            bk->aSaveExecute();
        });
        QTest::keyClick(w->g, Qt::Key_Backspace);
        w->close();
    });
    QVERIFY(ShowSection6Periods(nullptr, nmr));
    QCOMPARE(scalar("select PRM from A10ADV62A where NMR = :N", {{"N", nmr}}).toString(), QStringLiteral("проверено"));
    QCOMPARE(count("select count(*) from A10ADV62A where NMR = :N", {{"N", nmr}}), 1);
    QCOMPARE(answers.Seen.size(), 2);
    auto then = [&] { when<TA14R6B_bk>([](TA14R6B_bk *bk) {
        QVERIFY(!bk->cSTR->isEnabled() || bk->cSTR->property("readOnly").toBool());
        // Nothing to save on a formed report: the card closes.
        QVERIFY(!bk->bSave->isVisible());
        QVERIFY(!bk->aSave->isEnabled());
        QVERIFY(bk->bCancel->isVisible());
        QCOMPARE(bk->bCancel->text(), QStringLiteral("Закрыть"));
        for (TA14R6_frame *f : std::initializer_list<TA14R6_frame *>{bk->fC, bk->fD, bk->fE}) {
            f->g->setFocus();
            QVERIFY(!f->aIns->isEnabled());
            QVERIFY(!f->aDel->isEnabled());
            f->aInsExecute();
        }
        bk->fE->aDopExecute();
        when<TA14R6C_bk>([](TA14R6C_bk *c) {
            for (TZRNumberEditEh *e : c->Edits)
                QVERIFY(!e->isEnabled() || e->isReadOnly());
            enter(c, c->Edits.value(QStringLiteral("OPM1")), QStringLiteral("5000"));
            c->aCancelExecute();
        });
        bk->fC->aOpeExecute();
        bk->aCancelExecute();
    }); };
    inPersonList(OwnPeriod, [this](TA14R6A_doc *w) {
        QVERIFY(w->Formed);
        QVERIFY(!w->aIns->isEnabled());
        QVERIFY(w->DataSet->locate(QStringLiteral("INS"), ins2));   // an employee not yet in section 6
        w->aInsExecute();
        w->aDelExecute();
        QVERIFY(w->DataSet->locate(QStringLiteral("INS"), ins1));
        w->aDelExecute();
        QTest::keyClick(w->g, Qt::Key_Backspace);
    }, then);
    QCOMPARE(answers.Seen.size(), 9);
    for (const auto &s : answers.Seen) {
        QCOMPARE(s.Text2, QStringLiteral("= Запрет ="));
        QCOMPARE(s.Text3, QStringLiteral("Период закрыт"));
    }
    QCOMPARE(count("select count(*) from A14R6B where NMR = :N", {{"N", nmr}}), 1);
    QCOMPARE(count("select count(*) from A14R6C where NMB = :B", {{"B", nmb}}), 1);
    QCOMPARE(count("select count(*) from A14R6E where NMB = :B", {{"B", nmb}}), 1);
    QCOMPARE(money(scalar("select OPM1 from A14R6C where NMB = :B", {{"B", nmb}})), before);

    rsv1::UnformReport(nmr);
    QCOMPARE(scalar("select STS from AVERTAN where NMR = :N", {{"N", nmr}}).toString(), QString());
    when<TA14R6A_fm>([](TA14R6A_fm *w) {
        QVERIFY(!w->Formed);
        QVERIFY(w->aIns->isEnabled());
        w->close();
    });
    QVERIFY(ShowSection6Periods(nullptr, nmr));
}

// Opened for one pack through the registration the pack list calls: only the pack's
// persons, caption ends with the pack number, label "  [ 12 ]", Enter does nothing.
// The register's "rsv-1-6" row opens the period list through its registration.
void TestSection6::onePackList()
{
    RegisterSection6Windows();
    addPeriod(OwnPeriod);
    const qint64 nmd = db().nextId();
    db().execute("insert into A10ADV62D (NMD, NMR, NMP, PCH, FRM) values (:D, :N, :P, 12, 'rsv-1-6')",
                 {{"D", nmd}, {"N", nmr}, {"P", OwnPeriod}});
    const qint64 nmb = addPerson(ins2, OwnPeriod, QStringLiteral("3"));
    db().execute("update A14R6B set NMF = :D where NMB = :B", {{"D", nmd}, {"B", nmb}});
    addPerson(ins1, OwnPeriod, QStringLiteral("3"));
    positionPeriod(OwnPeriod);
    when<TA14R6A_doc>([](TA14R6A_doc *w) {
        QCOMPARE(w->DataSet->recordCount(), 1);
        QVERIFY(w->windowTitle().endsWith(QStringLiteral("12")));
        QCOMPARE(w->lFilter->text(), QStringLiteral("  [ 12 ]"));
        QVERIFY(!w->aEnt->isEnabled());
        QTest::keyClick(w->g, Qt::Key_Return);   // no card: no step waits for one
        w->close();
    });
    QVERIFY(OpenSection6Pack(nullptr, {QStringLiteral("2015"), QStringLiteral("07-09:2015"), QStringLiteral(" Раздел 6"),
                                       QStringLiteral("12"), nmr, OwnPeriod, nmd}));
    when<TA14R6A_fm>([](TA14R6A_fm *w) {
        QVERIFY(w->windowTitle().contains(QStringLiteral("[6.2]")));
        QCOMPARE(w->DataSet->recordCount(), 1);
        w->close();
    });
    QVERIFY(OpenSection6(nullptr, nmr));
    SetSection6PackOpener({});
    SetSection6Opener({});
}

// A deleted person leaves no sums and no periods of work behind.
void TestSection6::deletedPersonTakesItsRows()
{
    addPeriod(OwnPeriod);
    const qint64 nmb = addPerson(ins1, OwnPeriod, QStringLiteral("3"));
    db().execute("insert into A14R6C (NMC, NMB, KAT) values (gen_id(NMR_ID, 1), :B, 'НР')", {{"B", nmb}});
    db().execute("insert into A14R6D (NMD, NMB, KUT) values (gen_id(NMR_ID, 1), :B, 'О4')", {{"B", nmb}});
    db().execute("insert into A14R6E (NME, NMB, DAT1, DAT2) values (gen_id(NMR_ID, 1), :B, '2015-07-01', '2015-09-30')",
                 {{"B", nmb}});
    Tzr_dlgAnswers answers;
    answers.Push(Tzr_dlg::mrYes);
    inPersonList(OwnPeriod, [this](TA14R6A_doc *w) {
        QVERIFY(w->DataSet->locate(QStringLiteral("INS"), ins1));
        QTest::keyClick(w->g, Qt::Key_Delete);
        QVERIFY(w->DataSet->value("NMB").isNull());
        QCOMPARE(w->DataSet->value("INS").toLongLong(), ins1);
    });
    for (const char *t : {"A14R6B", "A14R6C", "A14R6D", "A14R6E"})
        QCOMPARE(count(QStringLiteral("select count(*) from %1").arg(QLatin1String(t))), 0);
}

// Return, Backspace and Del on an employee not included in the period (a grey row)
// say so and how to include him, open and delete nothing, and leave the row
// highlighted where it stood.
void TestSection6::notIncludedRowSaysWhy()
{
    addPeriod(OwnPeriod);
    Tzr_dlgAnswers answers;
    inPersonList(OwnPeriod, [this, &answers](TA14R6A_doc *w) {
        QVERIFY(w->DataSet->locate(QStringLiteral("INS"), ins1));
        testkit::settle();
        for (const int key : {int(Qt::Key_Return), int(Qt::Key_Backspace), int(Qt::Key_Delete)}) {
            const qsizetype seen = answers.Seen.size();
            QTest::keyClick(w->g, Qt::Key(key));
            testkit::settle();
            QCOMPARE(answers.Seen.size(), seen + 1);
            QCOMPARE(answers.Seen.last().Text2, QStringLiteral("Работник не включен в сведения"));
            QCOMPARE(answers.Seen.last().Text3, QStringLiteral("Ins - включить"));
            QCOMPARE(w->DataSet->value("INS").toLongLong(), ins1);
            QVERIFY(w->DataSet->value("NMB").isNull());
            QVERIFY2(testkit::highlightedPixels(w->g) > 0, qPrintable(QString::number(key, 16)));
        }
    });
    QCOMPARE(count(QStringLiteral("select count(*) from A14R6B")), 0);
}

// A person card gives the keyboard back to the person list on its row when it closes
// (the window manager re-activates the list a moment later): Down then moves to the
// next employee, and Insert or Return opens that one's card. A card opened with
// Insert and saved, one opened with Insert and cancelled, one opened with Return.
// The employee's own card ("Карточка" of F2) marks the person's name line in blue
// while it is open, and the line is drawn plain again once it has closed.
void TestSection6::personListKeepsKeyboardAfterCard()
{
    addPeriod(OwnPeriod);
    const qint64 ins3 = db().nextId();
    db().execute("insert into PASPO (INS, FM, IM, OT, DR, NST) values (:I, 'Волков', 'Иван', 'Юрьевич', "
                 "'1975-06-07', '112-233-447 97')", {{"I", ins3}});
    QStringList opened;
    QString employeeCard;
    const auto card = [&opened](Qt::KeyboardModifiers mods, Qt::Key closeKey) {
        when<TA14R6B_bk>([&opened, mods, closeKey](TA14R6B_bk *bk) {
            opened << bk->lFIO->text();
            QTest::keyClick(QApplication::focusWidget(), closeKey, mods);
        });
    };
    const auto then = [&] {
        card(Qt::ControlModifier, Qt::Key_Return);
        card(Qt::NoModifier, Qt::Key_Escape);
        card(Qt::NoModifier, Qt::Key_Escape);
    };
    inPersonList(OwnPeriod, [this, ins3, &employeeCard](TA14R6A_doc *w) {
        // The keys go where a keyboard's go: to the widget holding the keyboard, once
        // the list has it back (a loaded machine may take long to get there).
        const auto press = [w](Qt::Key key) {
            QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), static_cast<QWidget *>(w->g), 60000);
            QTest::keyClick(QApplication::focusWidget(), key);
        };
        QVERIFY(w->DataSet->locate(QStringLiteral("INS"), ins1));
        press(Qt::Key_Insert);   // a new person, saved
        press(Qt::Key_Down);
        QCOMPARE(w->DataSet->value("INS").toLongLong(), ins2);
        press(Qt::Key_Insert);   // a new person, cancelled (kept: the own period stores it at once)
        press(Qt::Key_Down);
        QCOMPARE(w->DataSet->value("INS").toLongLong(), ins3);
        press(Qt::Key_Up);
        press(Qt::Key_Return);   // the stored person opened
        press(Qt::Key_Down);
        QCOMPARE(w->DataSet->value("INS").toLongLong(), ins3);
        QVERIFY(!w->lFIO_G->styleSheet().contains(QStringLiteral("blue")));
        when<TS_PASPO_bk>([w, &employeeCard](TS_PASPO_bk *bk) {
            employeeCard = w->lFIO_G->text() + QLatin1Char('|') + w->lFIO_G->styleSheet();
            testkit::closePopups(true);   // the menu the list drops down again after the card
            testkit::key(bk, Qt::Key_Escape);
        });
        testkit::closePopups(false);      // the menu F2 drops down stays for its item to be chosen
        testkit::pickFromPopup(QStringLiteral("Карточка"));
        press(Qt::Key_F2);
        // The employee's card has been shown and has closed again.
        QTRY_VERIFY_WITH_TIMEOUT(!employeeCard.isEmpty() && QApplication::activeModalWidget() == w, 60000);
        QVERIFY2(!w->lFIO_G->styleSheet().contains(QStringLiteral("blue")), qPrintable(w->lFIO_G->styleSheet()));
        QVERIFY(w->lFIO_G->text().contains(QStringLiteral("Волков")));
        press(Qt::Key_Up);
        QCOMPARE(w->DataSet->value("INS").toLongLong(), ins2);
    }, then);
    QVERIFY2(employeeCard.contains(QStringLiteral("Волков")) && employeeCard.contains(QStringLiteral("blue")),
             qPrintable(employeeCard));
    QCOMPARE(opened.size(), 3);
    QVERIFY2(opened[0].contains(QStringLiteral("Андреев")), qPrintable(opened[0]));
    QVERIFY2(opened[1].contains(QStringLiteral("Борисова")), qPrintable(opened[1]));
    QVERIFY2(opened[2].contains(QStringLiteral("Борисова")), qPrintable(opened[2]));
}

// The person list and the person card's frames 6.4/6.5, 6.7 and 6.8 open on their
// first page of columns and the first Right shows the next one. The frames fit their
// columns to their width on every page and show their current row only while they
// have the keyboard; the list shows a long name on one line, whole where it has room.
void TestSection6::firstRightShowsNextPage()
{
    db().execute("update PASPO set FM = 'Константинопольская' where INS = :I", {{"I", ins1}});
    addPeriod(OwnPeriod);
    const qint64 nmb = addPerson(ins1, OwnPeriod, QStringLiteral("3"));
    db().execute("insert into A14R6C (NMC, NMB, KAT, VPM1, SVN) values (gen_id(NMR_ID, 1), :B, 'НР', 1000, 220)",
                 {{"B", nmb}});
    QStringList faults, seen;
    const auto fitted = [&faults](TA14R6_frame *f, const char *page) {
        testkit::settle();
        const int empty = testkit::emptyAtRight(f->g);
        if (empty < 0 || empty > 2)
            faults << QStringLiteral("%1, %2: %3 pixels empty at the right").arg(f->objectName(), QLatin1String(page))
                          .arg(empty);
    };
    const auto then = [&] { when<TA14R6B_bk>([&](TA14R6B_bk *bk) {
        for (TA14R6_frame *f : std::initializer_list<TA14R6_frame *>{bk->fC, bk->fD, bk->fE}) {
            seen << f->objectName();
            fitted(f, "first page");
            faults << testkit::firstRightFaults(f->g);
            fitted(f, "second page");
        }
        testkit::key(bk, Qt::Key_F2);
        if (!bk->fC->g->hasFocus() || testkit::highlightedPixels(bk->fC->g) == 0)
            faults << QStringLiteral("F2: the 6.4/6.5 row not shown chosen");
        testkit::key(bk, Qt::Key_F3);
        if (testkit::highlightedPixels(bk->fC->g) > 0)
            faults << QStringLiteral("F3: the 6.4/6.5 row still shown chosen");
        bk->aCancelExecute();
    }); };
    testkit::StandInMain first(QDate(2015, 7, 15), QSize(808, 600));   // the main window's first size
    SetMainWindow(&first);
    const auto back = qScopeGuard([] { SetMainWindow(nullptr); });
    inPersonList(OwnPeriod, [&](TA14R6A_doc *w) {
        seen << w->objectName();
        testkit::settle();
        faults << testkit::lineFaults(w->g);
        faults << testkit::firstRightFaults(w->g);
        testkit::settle();
        faults << testkit::lineFaults(w->g);
        QVERIFY(w->DataSet->locate(QStringLiteral("INS"), ins1));
        testkit::key(w->g, Qt::Key_Return);
    }, then);
    QCOMPARE(seen.size(), 4);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

// A person row keeps the SNILS and name its pack carries: the person list, its status
// line and the person card show them, whatever the employee book says later; a new
// person's card shows him as the employee book has him from its first moment.
void TestSection6::personShownAsItsRowKeepsHim()
{
    addPeriod(OwnPeriod);
    db().execute("insert into A14R6B (NMB, NMR, NMP, INS, SVE, NST, FM, IM, OT) "
                 "select gen_id(NMR_ID, 1), :N, :P, INS, '3', NST, FM, IM, OT from PASPO where INS = :I",
                 {{"N", nmr}, {"P", OwnPeriod}, {"I", ins1}});
    db().execute("update PASPO set FM = 'Андреева', NST = '112-233-449 99' where INS = :I", {{"I", ins1}});
    QStringList seen;
    auto then = [&] {
        for (const char *which : {"card: ", "new: "})
            when<TA14R6B_bk>([&seen, which](TA14R6B_bk *bk) {
                seen << QLatin1String(which) + bk->lFIO->text();
                bk->aCancelExecute();
            });
    };
    inPersonList(OwnPeriod, [&](TA14R6A_doc *w) {
        QVERIFY(w->DataSet->locate(QStringLiteral("INS"), ins1));
        seen << QStringLiteral("list: ") + w->DataSet->value("NST").toString() + QLatin1Char(' ')
                    + w->DataSet->value("FM").toString();
        seen << QStringLiteral("status: ") + w->lFIO_G->text().trimmed().section(QLatin1Char(' '), 0, 0);
        QTest::keyClick(w->g, Qt::Key_Backspace);
        QVERIFY(w->DataSet->locate(QStringLiteral("INS"), ins2));
        testkit::key(w->g, Qt::Key_Insert);
    }, then);
    QCOMPARE(seen.join(QLatin1Char('\n')), QStringList({"list: 112-233-445 95 Андреев", "status: Андреев",
                                                         "card: F1:  [6.1] Андреев Пётр Ильич,  112-233-445 95",
                                                         "new: F1:  [6.1] Борисова Анна Петровна,  112-233-446 96"})
                                                .join(QLatin1Char('\n')));
}

TESTKIT_MAIN(TestSection6)
#include "tst_rsv1_section6.moc"
#ifndef Q_MOC_RUN
} }
#endif
