// A Section 3 person through the real windows on a fresh database: the row cards
// compute each month's contributions from the base and the rate and show the sum
// of the months as the total (what the file exports), manual mode keeps what was
// typed; a new row takes its code from the picker, a duplicate is refused with the
// right word and leaves one row; a formed report opens read only.
#include "core/mainwindow.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zrcontrols.h"
#include "core/books/s_paspo_bk.h"
#include "core/dm.h"
#include "core/zrforms.h"
#include "core/zrfuncs.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/memtable.h"
#include "platform/ui/dbgrid.h"
#include "rsv/a17rsv_bk.h"
#include "rsv/a17rsv_dm.h"
#include "rsv/a17rsv_doc.h"
#include "rsv/a17rsv_r1_bk.h"
#include "rsv/a17rsv_r1p01_doc.h"
#include "rsv/a17rsv_r3_bk.h"
#include "rsv/a17rsv_r3_doc.h"
#include "rsv/a17rsv_v_fm.h"
#include "rsv/arsv_dm.h"
#include "rsvkit.h"
#include "testkit/captions.h"
#include "testkit/commands.h"
#include "testkit/mainwindow.h"
#include "testkit/layout.h"
#include "testkit/modal.h"
#include "testkit/pickers.h"
#include "testkit/program.h"
#include "testkit/suite.h"
#include "testkit/typing.h"

#include <QHeaderView>
#include <QImage>
#include <QLabel>

#include <QAction>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

#ifndef Q_MOC_RUN
namespace { namespace tst_rsv_cards {
#endif

using namespace rsvkit;
using testkit::when;

namespace {

TZRNumberEditEh *edit(QWidget *card, const QString &field)
{
    return card->findChild<TZRNumberEditEh *>(QLatin1Char('e') + field);
}

// The calculation mode chosen from the list as the user does (0 "а - автом", 1 "р - вручн").
void chooseMode(TA17RSV_R3row_bk *card, int item)
{
    card->cAVT->setCurrentIndex(item);
    emit card->cAVT->activated(item);
}

// Types a base into its editor and confirms it with Enter.
void typeBase(QWidget *card, const QString &field, const QString &text)
{
    TZRNumberEditEh *e = edit(card, field);
    QVERIFY(e);
    e->setFocus();
    e->selectAll();
    testkit::typeText(e, text);
    QTest::keyClick(e, Qt::Key_Return);
}

// The value an editor shows, with two decimals ("" when it shows none).
QString shown(QWidget *card, const QString &field)
{
    const std::optional<Decimal> v = edit(card, field)->value();
    return v ? v->toString(2, TZRNumberEditEh::DecimalSeparator) : QString();
}

void pick(const QString &code)
{
    testkit::whenModal([](QWidget *w) { return qobject_cast<TA17RSV_V_fm *>(w) != nullptr; }, [code](QWidget *w) {
        auto *p = static_cast<TA17RSV_V_fm *>(w);
        if (code.isEmpty()) {
            p->reject();
            return;
        }
        p->LocateCode(code);
        p->g->selectRow(p->List->recNo());
        QTest::keyClick(p->g, Qt::Key_Return);
    });
}

QStringList visibleTitles(DBGrid *g)
{
    QStringList out;
    for (const DBGrid::Column &c : g->visibleColumns())
        out << c.title;
    return out;
}

// What the current line shows in the visible columns, joined by "/".
QString currentLine(DBGrid *g)
{
    DataSet *l = A17RSV_dm->qA17RSVR3_DOC;
    QStringList out;
    for (int i = 0; i < g->visibleColumns().size(); ++i)
        out << g->cellText(l->recNo(), i).trimmed();
    return out.join(QLatin1Char('/'));
}

// The Section 3 list of the report, shown modally as the report window shows it; `act` runs in it.
void inSectionThree(qint64 nmr, const std::function<void(TA17RSV_R3_doc *)> &act)
{
    when<TA17RSV_R3_doc>([act](TA17RSV_R3_doc *w) {
        act(w);
        testkit::key(w, Qt::Key_Escape);
    });
    TA17RSV_R3_doc list;
    list.Prms->SetValue(QStringLiteral("NMR_"), nmr);
    list.exec();
}

DataSet *sectionThree() { return A17RSV_dm->qA17RSVR3_DOC; }

} // namespace

// The report's first tariff row, with the tariff list open on the report as its
// window leaves it for the Appendix 1 cards.
qint64 openFirstTariff(qint64 nmr)
{
    const qint64 nma = firstTariff(nmr);
    DataSet *tariffs = A17RSV_dm->qA17RSVA;
    tariffs->setParam(QStringLiteral("NMR_"), nmr);
    tariffs->open();
    return nma;
}

// The subsection card `raz` ("11" or "12") of the report's first tariff, opened from
// the tariff's list; `act` runs in it. The tariff's key.
qint64 inAppendix1Card(qint64 nmr, const QString &raz, const testkit::ModalAct &act)
{
    const qint64 nma = openFirstTariff(nmr);
    testkit::when<TA17RSV_R1P01_doc>([&](TA17RSV_R1P01_doc *doc) {
        QVERIFY(A17RSV_dm->qA17RSVA_DOC->locate(QStringLiteral("RAZ"), raz));
        testkit::whenModal([](QWidget *w) { return qobject_cast<TA17RSV_R1P01_card *>(w) != nullptr; }, act);
        doc->aOpeExecute();
        doc->reject();
    });
    ShowRsvAppendix1(nullptr, nma);
    return nma;
}

class TestRsvCards : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void automaticContributions_data();
    void automaticContributions();
    void manualModeKeepsTypedValue();
    void newRow_data();
    void newRow();
    void duplicatePersonKeepsTheCard();
    void formedOpensReadOnly();
    void deleteRowAndTotal();
    void personCardGridsByKeys();
    void sectionThreeListOpensThePerson();
    void sectionThreeListColumnPages();
    void sectionThreeListShowsNamesWhole();
    void sectionThreeListKeepsGivenWidths_data();
    void sectionThreeListKeepsGivenWidths();
    void sectionThreeListInsOpensTheCard();
    void sectionThreeListEmployeeCard();
    void sectionThreeListFormed();
    void sectionThreeNumberOnlyWhenFormed();
    void sectionThreeCardShowsTheEmployeeBook_data();
    void sectionThreeCardShowsTheEmployeeBook();
    void tariffPickerRefusesTheReportsOtherTariff();

    void sectionCards_data();
    void sectionCards();
    void formedSectionCardsReadOnly();
    void reportWindowOpensTheCards();
    void appendix1Subsections_data();
    void appendix1Subsections();
    void sectionListsDrawn();
    void appendix1RowsWithoutCardReadTheList();
    void appendix1CardLeavesOneRowChosen_data();
    void appendix1CardLeavesOneRowChosen();
    void appendix1CardOnANewRowAsksItsTariff();
    void pickerFieldsByKeys_data();
    void pickerFieldsByKeys();
    void commandsWaitForARefusedFigure_data();
    void commandsWaitForARefusedFigure();
    void typedFigureLandsInTheFirstField_data();
    void typedFigureLandsInTheFirstField();
    void signsTypedIntoCells_data();
    void signsTypedIntoCells();

private:
    // The person's card open on the frame of `additional` rows; `act` runs in it.
    void inPersonCard(const std::function<void(TA17RSV_R3_bk *)> &act);
    testkit::StandInMain m_main{QDate(2017, 4, 15)};
    qint64 m_nmr = 0, m_nm3 = 0;
};

void TestRsvCards::initTestCase()
{
    testkit::setUpProgram(QStringLiteral("rsv_cards"));
    SetMainWindow(&m_main);
    addEmployee(1, QStringLiteral("Сидоров"), QStringLiteral("Сидор"), QStringLiteral("Сидорович"));
    ARSV_dm = new TARSV_dm(qApp);
    A17RSV_dm = new TA17RSV_dm(qApp);
}

void TestRsvCards::init()
{
    for (DataSet *ds : A17RSV_dm->findChildren<DataSet *>())
        ds->close();
    db().execute(QStringLiteral("delete from ARSV"));
    testkit::resetSteps();
    m_nmr = newReport(quarter(2017, 1), QDate(2017, 4, 15));
    m_nm3 = addPerson(m_nmr, 1);
    openRegisterOn(m_nmr);
    DataSet *header = A17RSV_dm->qA17RSV;
    header->setParam(QStringLiteral("NMR_"), m_nmr);
    header->open();
}

void TestRsvCards::cleanup()
{
    testkit::settle();
    QCOMPARE(testkit::failedSteps(), 0);
    QCOMPARE(testkit::pendingSteps(), 0);
}

void TestRsvCards::cleanupTestCase()
{
    SetMainWindow(nullptr);
    testkit::tearDownProgram();
}

void TestRsvCards::inPersonCard(const std::function<void(TA17RSV_R3_bk *)> &act)
{
    when<TA17RSV_R3_bk>([act](TA17RSV_R3_bk *bk) {
        act(bk);
        bk->aCancelExecute();
    });
    ShowRsvPerson(nullptr, m_nmr, m_nm3);
}

void TestRsvCards::automaticContributions_data()
{
    QTest::addColumn<bool>("additional");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("base");       // typed into each of the three months
    QTest::addColumn<QString>("month");      // each month's contribution
    QTest::addColumn<QString>("total");      // the shown and stored total
    QTest::newRow("10000.00 at 22") << false << "НР" << "10000" << "2200,00" << "6600,00";
    QTest::newRow("333.33 at 22") << false << "НР" << "333,33" << "73,33" << "219,99";
    // Rounding each month: the total is the months' sum (3.81), never round(17.25 × 22 %) = 3.80.
    QTest::newRow("5.75 at 22") << false << "НР" << "5,75" << "1,27" << "3,81";
    QTest::newRow("additional 1000.00 at 9") << true << "21" << "1000" << "90,00" << "270,00";
}

void TestRsvCards::automaticContributions()
{
    QFETCH(bool, additional);
    QFETCH(QString, code);
    QFETCH(QString, base);
    QFETCH(QString, month);
    QFETCH(QString, total);
    const QString b = additional ? QStringLiteral("DP") : QStringLiteral("OP");
    const QString c = additional ? QStringLiteral("DV") : QStringLiteral("SV");
    const qint64 key = additional ? addAdditional(m_nm3, code) : addCategory(m_nm3, code);
    auto onRowCard = [&](TA17RSV_R3row_bk *card) {
        QVERIFY(!card->Formed);
        for (int m = 1; m <= 3; ++m) {
            typeBase(card, b + QString::number(m), base);
            QCOMPARE(shown(card, c + QString::number(m)), month);
            QVERIFY(edit(card, c + QString::number(m))->isReadOnlyEdit());
        }
        QCOMPARE(shown(card, c + QLatin1Char('K')), total);
        card->aSaveExecute();
    };
    inPersonCard([&](TA17RSV_R3_bk *bk) {
        if (additional)
            when<TA17RSV_R3B_bk>(onRowCard);
        else
            when<TA17RSV_R3A_bk>(onRowCard);
        TA17RSV_R3row_frame *frame = additional ? static_cast<TA17RSV_R3row_frame *>(bk->F3) : bk->F2;
        QCOMPARE(frame->Rows()->recordCount(), 1);
        frame->aOpeExecute();
    });
    const QString table = additional ? QStringLiteral("A17RSVR3B") : QStringLiteral("A17RSVR3A");
    const QString id = additional ? QStringLiteral("NMB") : QStringLiteral("NMA");
    const QVariant stored = db().selectValue(QStringLiteral("select %1 + %2 + %3 from %4 where %5 = :K")
                                                 .arg(c + '1', c + '2', c + '3', table, id),
                                             {{"K", key}});
    QCOMPARE(Decimal::fromVariant(stored)->toString(2, TZRNumberEditEh::DecimalSeparator), total);
}

void TestRsvCards::manualModeKeepsTypedValue()
{
    addCategory(m_nm3, QStringLiteral("НР"));
    inPersonCard([](TA17RSV_R3_bk *bk) {
        // The identity document from the core's list of documents, by its name.
        auto *kudl = bk->pBlank->findChild<TZRComboBoxEh *>(QStringLiteral("cKUDL"));
        QVERIFY(kudl);
        QCOMPARE(kudl->count(), int(DocTypes().size()));
        when<TA17RSV_R3A_bk>([](TA17RSV_R3A_bk *card) {
            // The base's heading over both of its columns' own headings.
            const auto label = [card](const QString &text) {
                for (QLabel *l : card->pBlank->findChildren<QLabel *>())
                    if (l->text() == text && l->isVisibleTo(card))
                        return l->geometry();
                return QRect();
            };
            const QRect base = label(QStringLiteral("База для СВ (до превыш)"));
            for (const char *under : {"всего", "в т.ч. ГПД"}) {
                const QRect u = label(QString::fromUtf8(under));
                QVERIFY2(base.isValid() && u.isValid() && base.bottom() < u.top() && base.left() <= u.left() + 2
                             && base.right() >= u.center().x(),
                         under);
            }
            // The mode list is laid out 90 pixels wide (wider only where the font
            // needs it for its items), its open list as wide.
            auto *mode = card->findChild<TZRComboBoxEh *>(QStringLiteral("cAVT"));
            QVERIFY(mode);
            QCOMPARE(mode->property("zrDesign").toRect().width(), 90);
            QCOMPARE(mode->DropDownWidth, 90);
            mode->setFocus();
            QTest::keyClick(mode, Qt::Key_Down, Qt::AltModifier);
            QTRY_VERIFY(mode->view()->window()->isVisible());
            QCOMPARE(mode->view()->window()->width(), std::max(90, mode->width()));
            mode->hidePopup();
            typeBase(card, QStringLiteral("OP1"), QStringLiteral("10000"));
            QCOMPARE(shown(card, QStringLiteral("SV1")), QStringLiteral("2200,00"));
            // Computed, the contribution looks and acts read-only: grey and no tab stop.
            auto *sv1 = edit(card, QStringLiteral("SV1"));
            QCOMPARE(sv1->palette().color(QPalette::Base), ReadOnlyColor());
            QCOMPARE(sv1->focusPolicy(), Qt::ClickFocus);
            // By hand: the value stays and can be typed over.
            chooseMode(card, 1);
            QCOMPARE(card->DataSet->fieldByName(QStringLiteral("AVT"))->asString(), QString());
            QVERIFY(!sv1->isReadOnlyEdit());
            QCOMPARE(sv1->palette().color(QPalette::Base), QColor(Qt::white));
            QCOMPARE(sv1->focusPolicy(), Qt::StrongFocus);
            QCOMPARE(shown(card, QStringLiteral("SV1")), QStringLiteral("2200,00"));
            typeBase(card, QStringLiteral("SV1"), QStringLiteral("100"));
            typeBase(card, QStringLiteral("OP1"), QStringLiteral("20000"));
            QCOMPARE(shown(card, QStringLiteral("SV1")), QStringLiteral("100,00"));
            QCOMPARE(shown(card, QStringLiteral("SVK")), QStringLiteral("100,00"));
            // Back to automatic: computed again.
            chooseMode(card, 0);
            QCOMPARE(shown(card, QStringLiteral("SV1")), QStringLiteral("4400,00"));
            card->aCancelExecute();
        });
        bk->F2->aOpeExecute();
    });
}

void TestRsvCards::newRow_data()
{
    QTest::addColumn<bool>("additional");
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("rows");         // rows after the insert
    QTest::addColumn<QString>("message");  // the refusal, "" for none
    QTest::newRow("new category") << false << "ПНЭД" << 2 << "";
    QTest::newRow("duplicate category") << false << "НР" << 1 << "= Повтор =/Категория";
    QTest::newRow("category picker closed") << false << "" << 1 << "";
    QTest::newRow("new additional tariff") << true << "22" << 2 << "";
    QTest::newRow("duplicate additional tariff") << true << "21" << 1 << "= Повтор =/Категория";
    QTest::newRow("tariff picker closed") << true << "" << 1 << "";
}

void TestRsvCards::newRow()
{
    QFETCH(bool, additional);
    QFETCH(QString, code);
    QFETCH(int, rows);
    QFETCH(QString, message);
    addCategory(m_nm3, QStringLiteral("НР"));
    addAdditional(m_nm3, QStringLiteral("21"));
    Tzr_dlgAnswers answers;
    inPersonCard([&](TA17RSV_R3_bk *bk) {
        TA17RSV_R3row_frame *frame = additional ? static_cast<TA17RSV_R3row_frame *>(bk->F3) : bk->F2;
        pick(code);
        if (rows == 2) {
            // The row is written as soon as its code is chosen; cancelling keeps it.
            testkit::whenModal([](QWidget *w) { return qobject_cast<TA17RSV_R3row_bk *>(w) != nullptr; },
                               [](QWidget *w) {
                                   auto *card = static_cast<TA17RSV_R3row_bk *>(w);
                                   QVERIFY(card->DataSet->state() != DataSet::Insert);
                                   card->aCancelExecute();
                               });
        }
        frame->aInsExecute();
        QCOMPARE(frame->Rows()->recordCount(), rows);
    });
    const QString sql = additional ? QStringLiteral("select count(*) from A17RSVR3B where NM3 = :M")
                                   : QStringLiteral("select count(*) from A17RSVR3A where NM3 = :M");
    QCOMPARE(count(sql, {{"M", m_nm3}}), rows);
    if (message.isEmpty()) {
        QVERIFY(answers.Seen.isEmpty());
    } else {
        QCOMPARE(answers.Seen.size(), 1);
        QCOMPARE(answers.Seen.last().Text2 + '/' + answers.Seen.last().Text3, message);
    }
}

// A person the report has already, posted by the card: the tone and "= Повтор =" /
// "Период"; the card stays open with the row unsaved.
void TestRsvCards::duplicatePersonKeepsTheCard()
{
    DataSet *q = A17RSV_dm->qA17RSVR3;
    q->close();
    q->setParam(QStringLiteral("NMR_"), m_nmr);
    q->open();
    const QVariant ins = db().selectValue(QStringLiteral("select INS from A17RSVR3 where NM3 = :M"), {{"M", m_nm3}});
    q->append();
    ClearDataFields(*q);
    q->setValue(QStringLiteral("NM3"), db().nextId());
    q->setValue(QStringLiteral("NMR"), m_nmr);
    q->setValue(QStringLiteral("INS"), ins);
    Tzr_dlgAnswers answers;
    when<TA17RSV_R3_bk>([&answers](TA17RSV_R3_bk *bk) {
        QCOMPARE(answers.Seen.size(), 1);
        QVERIFY(bk->isVisible());
        QCOMPARE(bk->DataSet->state(), DataSet::Insert);
        bk->aCancelExecute();
    });
    TA17RSV_R3_bk *bk = nullptr;
    ShowBook(bk, 0, nullptr, nullptr);
    QCOMPARE(answers.Seen.size(), 1);
    QCOMPARE(answers.Seen.last().Text2 + '/' + answers.Seen.last().Text3, QStringLiteral("= Повтор =/Период"));
    QCOMPARE(count(QStringLiteral("select count(*) from A17RSVR3 where NMR = :N"), {{"N", m_nmr}}), 1);
}

void TestRsvCards::formedOpensReadOnly()
{
    addCategory(m_nm3, QStringLiteral("НР"), {{"OP1", 10000}, {"SV1", 2200}});
    set(QStringLiteral("ARSV"), QStringLiteral("NMR"), m_nmr, {{"STS", "*"}});
    openRegisterOn(m_nmr);
    inPersonCard([](TA17RSV_R3_bk *bk) {
        QVERIFY(bk->Formed);
        QVERIFY(!bk->bSave->isVisible());
        QCOMPARE(bk->bCancel->text(), QStringLiteral("Закрыть"));
        // Ins and Del do nothing; Backspace opens the row read only.
        bk->F2->aInsExecute();
        bk->F2->aDelExecute();
        QCOMPARE(bk->F2->Rows()->recordCount(), 1);
        when<TA17RSV_R3A_bk>([](TA17RSV_R3A_bk *card) {
            QVERIFY(card->Formed);
            QVERIFY(edit(card, QStringLiteral("OP1"))->isReadOnlyEdit());
            QVERIFY(edit(card, QStringLiteral("SV1"))->isReadOnlyEdit());
            QCOMPARE(shown(card, QStringLiteral("SVK")), QStringLiteral("2200,00"));
            card->aCancelExecute();
        });
        bk->F2->aOpeExecute();
    });
    QCOMPARE(count(QStringLiteral("select count(*) from A17RSVR3A where NM3 = :M"), {{"M", m_nm3}}), 1);
}

// The open person card: "Сохранить" its only button; F2 and F3 bring the keyboard
// into the two lists; End and Home run over a list's rows and Tab or Shift+Tab leave
// it for the card's other controls.
void TestRsvCards::personCardGridsByKeys()
{
    addCategory(m_nm3, QStringLiteral("НР"));
    addCategory(m_nm3, QStringLiteral("ПНЭД"));
    addCategory(m_nm3, QStringLiteral("ХО"));
    inPersonCard([](TA17RSV_R3_bk *bk) {
        DBGrid *g2 = bk->F2->g;
        DBGrid *g3 = bk->F3->g;
        // Of the buttons only "Сохранить" while the report may change.
        QVERIFY(bk->bSave->isVisible());
        QVERIFY(!bk->bCancel->isVisible());
        // Only the list with the keyboard shows its keys lit.
        const auto lit = [](TA17RSV_R3row_frame *f) {
            return QList<bool>{f->aIns->isEnabled(), f->lIns->isEnabled(), f->aDel->isEnabled(), f->lDel->isEnabled()};
        };
        const QList<bool> on{true, true, true, true}, off{false, false, false, false};
        testkit::key(bk, Qt::Key_F2);
        QTRY_VERIFY(g2->hasFocus());
        QCOMPARE(lit(bk->F2), on);
        QCOMPARE(lit(bk->F3), off);
        QCOMPARE(bk->F2->Rows()->recordCount(), 3);
        testkit::key(bk, Qt::Key_End);
        QCOMPARE(g2->currentIndex().row(), 2);
        testkit::key(bk, Qt::Key_Home);
        QCOMPARE(g2->currentIndex().row(), 0);
        QVERIFY(g2->selectionModel()->isRowSelected(0, {}));
        testkit::key(bk, Qt::Key_Tab);
        QWidget *next = QApplication::focusWidget();
        QVERIFY2(next && next != g2 && bk->isAncestorOf(next), next ? qPrintable(next->objectName()) : "none");
        // The list without the keyboard shows no current row; back, it shows it again.
        QVERIFY(!g2->selectionModel()->hasSelection());
        testkit::key(bk, Qt::Key_F2);
        QTRY_VERIFY(g2->selectionModel()->isRowSelected(0, {}));
        testkit::key(bk, Qt::Key_Tab);
        testkit::key(bk, Qt::Key_F3);
        QTRY_VERIFY(g3->hasFocus());
        QCOMPARE(lit(bk->F2), off);
        QCOMPARE(lit(bk->F3), on);
        testkit::key(bk, Qt::Key_Backtab, Qt::ShiftModifier);
        QWidget *back = QApplication::focusWidget();
        QVERIFY2(back && back != g3 && bk->isAncestorOf(back), back ? qPrintable(back->objectName()) : "none");
    });
}

void TestRsvCards::deleteRowAndTotal()
{
    addCategory(m_nm3, QStringLiteral("НР"));
    addCategory(m_nm3, QStringLiteral("ПНЭД"), {{"SVN", "100.50"}});
    Tzr_dlgAnswers answers;
    inPersonCard([&](TA17RSV_R3_bk *bk) {
        TA17RSV_R3row_frame *f = bk->F2;
        QCOMPARE(f->lSVN->text().trimmed(), QStringLiteral("100-50"));
        // "Нет" keeps the row; "Да" deletes it and the total follows.
        QVERIFY(f->Rows()->locate(QStringLiteral("KAT"), QStringLiteral("ПНЭД")));
        answers.Push(Tzr_dlg::mrNo);
        f->aDelExecute();
        QCOMPARE(f->Rows()->recordCount(), 2);
        QVERIFY(f->Rows()->locate(QStringLiteral("KAT"), QStringLiteral("ПНЭД")));
        answers.Push(Tzr_dlg::mrYes);
        f->aDelExecute();
        QCOMPARE(f->Rows()->recordCount(), 1);
        // A zero sum shows a blank.
        QCOMPARE(f->lSVN->text().trimmed(), QString());
    });
    QCOMPARE(count(QStringLiteral("select count(*) from A17RSVR3A where NM3 = :M"), {{"M", m_nm3}}), 1);
}

void TestRsvCards::sectionThreeListOpensThePerson()
{
    addEmployee(2, QStringLiteral("Петров"), QStringLiteral("Пётр"), QString());
    TA17RSV_R3_doc list;
    list.Prms->SetValue(QStringLiteral("NMR_"), m_nmr);
    list.show();
    DataSet *rows = A17RSV_dm->qA17RSVR3_DOC;
    // An employee outside Section 3 opens nothing; the list says why.
    QVERIFY(rows->locate(QStringLiteral("INS"), 2));
    {
        Tzr_dlgAnswers answers;
        list.aOpeExecute();
        QCOMPARE(answers.Seen.size(), 1);
    }
    QVERIFY(rows->locate(QStringLiteral("INS"), 1));
    when<TA17RSV_R3_bk>([](TA17RSV_R3_bk *bk) {
        QCOMPARE(bk->findChild<TZREditEh *>(QStringLiteral("eFM"))->text().trimmed(), QStringLiteral("Сидоров"));
        QVERIFY(bk->findChild<TZREditEh *>(QStringLiteral("eFM"))->isReadOnlyEdit());
        // The person's own rows only; F2 takes the focus into them.
        QCOMPARE(bk->F2->Rows()->recordCount(), 1);
        QVERIFY(bk->F2->g->hasFocus());
        QVERIFY(bk->F2->aIns->isEnabled());
        bk->aF3Execute();
        QVERIFY(bk->F3->g->hasFocus());
        QVERIFY(!bk->F2->aIns->isEnabled());
        bk->aCancelExecute();
    });
    addCategory(m_nm3, QStringLiteral("НР"));
    list.aOpeExecute();
    list.close();
}


// A second employee, not in Section 3, with the whole identity of the employee book.
void addPetrov()
{
    db().execute(QStringLiteral("delete from PASPO where INS = 2"));
    addEmployee(2, QStringLiteral("Петров"), QStringLiteral("Пётр"), QStringLiteral("Ильич"));
    set(QStringLiteral("PASPO"), QStringLiteral("INS"), 2,
        {{"INN", "500100732259"}, {"NST", "112-233-445 95"}, {"DR", QDate(1980, 5, 6)}, {"GRA", "643"},
         {"MG", "m"}, {"KUDL", "21"}, {"NUDL", "45 01 123456"}});
}

// The list over a main window of its first size: every name on one line, whole in its
// column on every page where the page has room for it (a column that only fills a page
// out gives its room to the names; the widths given stay), none scrolled away.
void TestRsvCards::sectionThreeListShowsNamesWhole()
{
    addPetrov();
    addEmployee(3, QStringLiteral("Кузнецов"), QStringLiteral("Дмитрий"), QStringLiteral("Александрович"));
    addEmployee(4, QStringLiteral("Римская-Корсакова"), QStringLiteral("Александра"),
                QStringLiteral("Константиновна"));
    testkit::StandInMain first(QDate(2017, 4, 15), QSize(808, 600));
    SetMainWindow(&first);
    const auto back = qScopeGuard([this] { SetMainWindow(&m_main); });
    QStringList faults;
    inSectionThree(m_nmr, [&](TA17RSV_R3_doc *w) {
        testkit::settle();
        for (int page = 1; page <= 3; ++page) {
            for (const QString &f : testkit::shownWholeFaults(w, first.FrameGeometry()) + testkit::lineFaults(w->g))
                faults << QStringLiteral("page %1: %2").arg(page).arg(f);
            testkit::key(w, Qt::Key_Right);
            testkit::settle();
        }
    });
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void TestRsvCards::sectionThreeListKeepsGivenWidths_data()
{
    QTest::addColumn<bool>("sums");
    QTest::newRow("no sums yet") << false;
    QTest::newRow("sums") << true;
}

// A person of a 40-letter name in a main window of its first size, the sums not yet
// typed or typed: every titled column keeps the width given on every page (the
// amounts their 80 pixels), the name gives way.
void TestRsvCards::sectionThreeListKeepsGivenWidths()
{
    QFETCH(bool, sums);
    addEmployee(5, QStringLiteral("Константинопольская-Щедрина-Ворошилова"), QStringLiteral("Ян"), QString());
    const auto gone = qScopeGuard([] {
        db().execute(QStringLiteral("delete from A17RSVR3 where INS = 5"));
        db().execute(QStringLiteral("delete from PASPO where INS = 5"));
    });
    addPerson(m_nmr, 5);
    if (sums)
        addCategory(m_nm3, QStringLiteral("НР"), {{"VP1", 1234567.89}, {"OP1", 1234567.89}, {"SV1", 271604.94}});
    testkit::StandInMain first(QDate(2017, 4, 15), QSize(808, 600));
    SetMainWindow(&first);
    const auto back = qScopeGuard([this] { SetMainWindow(&m_main); });
    QStringList faults;
    inSectionThree(m_nmr, [&](TA17RSV_R3_doc *w) {
        testkit::settle();
        for (int page = 1; page <= 3; ++page) {
            const QList<DBGrid::Column> vis = w->g->visibleColumns();
            for (int col = 0; col < vis.size(); ++col) {
                const bool filler = vis[col].field.isEmpty() && vis[col].title.isEmpty();
                if (vis[col].width > 0 && !filler && w->g->columnWidth(col) < w->g->fittedWidth(vis[col]))
                    faults << QStringLiteral("page %1: \"%2\" %3 pixels, given %4 (%5)")
                                  .arg(page).arg(vis[col].title).arg(w->g->columnWidth(col))
                                  .arg(w->g->fittedWidth(vis[col])).arg(vis[col].width);
            }
            testkit::key(w, Qt::Key_Right);
            testkit::settle();
        }
    });
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void TestRsvCards::sectionThreeListColumnPages()
{
    addPetrov();
    set(QStringLiteral("A17RSVR3"), QStringLiteral("NM3"), m_nm3, {{"OPS", "1"}, {"OMS", "2"}, {"OSS", "1"}});
    const QStringList first = {"ФИО", "п/п", "Катег", "ДТ", "СВ начислено|до превыш", "СВ начислено|по ДТ",
                               "Сумма выплат", "База для СВ (до превыш)|всего", "База для СВ (до превыш)|в т.ч. ГПД",
                               "Сумма для СВ [ДТ]"};
    const QStringList marks = {"Признак|ОПС", "Признак|ОМС", "Признак|ОСС", ""};
    QStringList titles[5];
    QString petrov2, petrov3, sidorov2;
    inSectionThree(m_nmr, [&](TA17RSV_R3_doc *w) {
        // The list has no print: its tool button is not there at all, not greyed.
        QVERIFY(!w->tbPrn->isVisible());
        QVERIFY(w->tbRab->isVisible());
        QVERIFY(sectionThree()->locate(QStringLiteral("INS"), 2));
        titles[0] = visibleTitles(w->g);
        testkit::key(w, Qt::Key_Right);
        titles[1] = visibleTitles(w->g);
        petrov2 = currentLine(w->g);
        QVERIFY(sectionThree()->locate(QStringLiteral("INS"), 1));
        sidorov2 = currentLine(w->g);
        QVERIFY(sectionThree()->locate(QStringLiteral("INS"), 2));
        testkit::key(w, Qt::Key_Right);
        titles[2] = visibleTitles(w->g);
        petrov3 = currentLine(w->g);
        // The last page stays; Left goes back page by page.
        testkit::key(w, Qt::Key_Right);
        titles[3] = visibleTitles(w->g);
        testkit::key(w, Qt::Key_Left);
        testkit::key(w, Qt::Key_Left);
        titles[4] = visibleTitles(w->g);
    });
    QCOMPARE(titles[0], first);
    QCOMPARE(titles[1], first.mid(0, 4) + marks + QStringList({"Работник|ИНН", "Работник|СНИЛС", "Работник|ДатаРожд"}));
    QCOMPARE(titles[2], first.mid(0, 4) + marks + QStringList({"Работник|Гражд", "Работник|Пол", "Работник|Документ"}));
    QCOMPARE(titles[3], titles[2]);
    QCOMPARE(titles[4], first);
    // An employee outside Section 3 has no marks yet; a person shows theirs.
    QCOMPARE(petrov2, QStringLiteral("Петров П.И.////////500100732259/112-233-445 95/06.05.1980"));
    QVERIFY2(sidorov2.contains(QStringLiteral("/1/2/1/")), qPrintable(sidorov2));
    QCOMPARE(petrov3, QStringLiteral("Петров П.И.////////643/муж/21, 45 01 123456"));
}

void TestRsvCards::sectionThreeListInsOpensTheCard()
{
    addPetrov();
    const QVariantMap petrov = {{"N", m_nmr}, {"I", 2}};
    int opened = 0;
    QString footerColour;
    inSectionThree(m_nmr, [&](TA17RSV_R3_doc *w) {
        QVERIFY(sectionThree()->locate(QStringLiteral("INS"), 2));
        w->g->selectRow(sectionThree()->recNo());
        // Enter and Backspace on a grey line open nothing (a window would fail the step);
        // each says why.
        {
            Tzr_dlgAnswers answers;
            testkit::key(w, Qt::Key_Return);
            testkit::key(w, Qt::Key_Backspace);
            QCOMPARE(answers.Seen.size(), 2);
        }
        QCOMPARE(sectionThree()->value(QStringLiteral("INS")).toInt(), 2);
        // Ins adds the employee and opens the new person's card; cancelling it keeps the person.
        for (int round = 0; round < 2; ++round) {
            when<TA17RSV_R3_bk>([&, w](TA17RSV_R3_bk *bk) {
                ++opened;
                QCOMPARE(bk->findChild<TZREditEh *>(QStringLiteral("eFM"))->text().trimmed(), QStringLiteral("Петров"));
                QCOMPARE(bk->findChild<TZREditEh *>(QStringLiteral("eINN"))->text().trimmed(),
                         QStringLiteral("500100732259"));
                footerColour = w->lFIO_G->styleSheet();
                bk->aCancelExecute();
            });
            testkit::key(w, Qt::Key_Insert);
            // The same employee stays current, no longer grey; Ins again opens the same block.
            QCOMPARE(sectionThree()->value(QStringLiteral("INS")).toInt(), 2);
            QVERIFY(!sectionThree()->value(QStringLiteral("NM3")).isNull());
            QCOMPARE(count(QStringLiteral("select count(*) from A17RSVR3 where NMR = :N and INS = :I"), petrov), 1);
        }
        QVERIFY(!w->lFIO_G->styleSheet().contains(QStringLiteral("blue")));
    });
    QCOMPARE(opened, 2);
    QVERIFY2(footerColour.contains(QStringLiteral("blue")), qPrintable(footerColour));
    QCOMPARE(db().selectValue(QStringLiteral("select OPS || OMS || OSS || '|' || GRA || '|' || NST from A17RSVR3 "
                                             "where NMR = :N and INS = :I"), petrov).toString(),
             QStringLiteral("111|643|112-233-445 95"));
}

void TestRsvCards::sectionThreeListEmployeeCard()
{
    addPetrov();
    QVariant cardIns;
    QString afterCard;
    inSectionThree(m_nmr, [&](TA17RSV_R3_doc *w) {
        QCOMPARE(w->aRab->text(), QStringLiteral("Работник"));
        QVERIFY(sectionThree()->locate(QStringLiteral("INS"), 2));
        w->g->selectRow(sectionThree()->recNo());
        // F2 drops "Работник" down; "Карточка" opens the employee's card, whose
        // changes the list shows when it is back.
        when<TS_PASPO_bk>([&](TS_PASPO_bk *bk) {
            cardIns = dm->qPASPO.value(QStringLiteral("INS"));
            bk->eFM->setFocus();
            bk->eFM->selectAll();
            testkit::typeText(bk->eFM, QStringLiteral("Петровский"));
            testkit::key(bk, Qt::Key_Return, Qt::ControlModifier);
        });
        testkit::pickFromPopup(QStringLiteral("Карточка"));
        testkit::key(w, Qt::Key_F2);
        testkit::settle();
        QCOMPARE(sectionThree()->value(QStringLiteral("INS")).toInt(), 2);
        afterCard = w->lFIO_G->text().trimmed();
    });
    QCOMPARE(cardIns.toInt(), 2);
    QCOMPARE(afterCard, QStringLiteral("Петровский Пётр Ильич, 06.05.1980"));
}

void TestRsvCards::sectionThreeListFormed()
{
    addPetrov();
    set(QStringLiteral("ARSV"), QStringLiteral("NMR"), m_nmr, {{"STS", "*"}});
    openRegisterOn(m_nmr);
    Tzr_dlgAnswers answers;
    inSectionThree(m_nmr, [&](TA17RSV_R3_doc *w) {
        QVERIFY(!w->aIns->isEnabled());
        QVERIFY(!w->aDel->isEnabled());
        QVERIFY(sectionThree()->locate(QStringLiteral("INS"), 2));
        testkit::key(w, Qt::Key_Insert);
        QVERIFY(sectionThree()->locate(QStringLiteral("INS"), 1));
        answers.Push(Tzr_dlg::mrYes);
        testkit::key(w, Qt::Key_Delete);
        // The employee's card still opens.
        QVERIFY(w->aRab->isEnabled());
        QVERIFY(w->miCard->isEnabled());
    });
    QCOMPARE(answers.Pending(), 1);
    QCOMPARE(count(QStringLiteral("select count(*) from A17RSVR3 where NMR = :N"), {{"N", m_nmr}}), 1);
}

// «п/п» is the number forming gives: a person new in Section 3 has none on his card
// (made by Ins) or in the list, a formed report shows its numbers, and unforming
// leaves every person without one again.
void TestRsvCards::sectionThreeNumberOnlyWhenFormed()
{
    addPetrov();
    const auto numbers = [this](bool insert) {
        QStringList seen;   // the list's «п/п» and the card's, of Petrov
        inSectionThree(m_nmr, [&](TA17RSV_R3_doc *w) {
            QCOMPARE(visibleTitles(w->g).value(1), QStringLiteral("п/п"));
            QVERIFY(sectionThree()->locate(QStringLiteral("INS"), 2));
            w->g->selectRow(sectionThree()->recNo());
            when<TA17RSV_R3_bk>([&](TA17RSV_R3_bk *bk) {
                seen << bk->findChild<TZRNumberEditEh *>(QStringLiteral("eNPP"))->text().trimmed();
                bk->aCancelExecute();
            });
            testkit::key(w, insert ? Qt::Key_Insert : Qt::Key_Return);
            QVERIFY(sectionThree()->locate(QStringLiteral("INS"), 2));
            seen.prepend(currentLine(w->g).section(QLatin1Char('/'), 1, 1));
        });
        return seen;
    };
    QCOMPARE(numbers(true), (QStringList{QString(), QString()}));
    // Formed: Petrov second by name.
    db().execute(QStringLiteral("update A17RSVR3 set NPP = case when INS = 2 then 2 else 1 end where NMR = :N"),
                 {{"N", m_nmr}});
    set(QStringLiteral("ARSV"), QStringLiteral("NMR"), m_nmr, {{"STS", "*"}});
    QCOMPARE(numbers(false), (QStringList{QStringLiteral("2"), QStringLiteral("2")}));
    QVERIFY(TA17RSV_doc::Unform(m_nmr));
    QCOMPARE(numbers(false), (QStringList{QString(), QString()}));
    QCOMPARE(count(QStringLiteral("select count(*) from A17RSVR3 where NMR = :N and NPP is not null"), {{"N", m_nmr}}), 0);
}

// The employee card mended after the person was put in Section 3 (a surname typed
// wrong, the INN and SNILS added, no patronymic): before forming the person's card and
// the status line show the employee book's values, read only, whether the card is
// opened by Enter or Backspace or made by Ins; a formed report's show what forming
// wrote before the mend, which its paper and file carry. The status line names the
// person without a blank before the comma.
void TestRsvCards::sectionThreeCardShowsTheEmployeeBook_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("formed");
    QTest::addColumn<bool>("added");   // the person put in Section 3 by Ins after the mend
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("status");
    const QString book = QStringLiteral("Каримов|Рустам||500100732259|112-233-445 95");
    const QString bookStatus = QStringLiteral("  Каримов Рустам, 15.03.1988");
    QTest::newRow("Enter") << int(Qt::Key_Return) << false << false << book << bookStatus;
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << false << false << book << bookStatus;
    QTest::newRow("Ins") << int(Qt::Key_Insert) << false << true << book << bookStatus;
    QTest::newRow("formed, Enter") << int(Qt::Key_Return) << true << false
                                   << QStringLiteral("Кармов|Рустам|Ильич|771234567890|000-000-000 00")
                                   << QStringLiteral("  Кармов Рустам Ильич, 01.01.1988");
}

void TestRsvCards::sectionThreeCardShowsTheEmployeeBook()
{
    QFETCH(int, key);
    QFETCH(bool, formed);
    QFETCH(bool, added);
    db().execute(QStringLiteral("delete from PASPO where INS = 3"));
    addEmployee(3, QStringLiteral("Кармов"), QStringLiteral("Рустам"), QStringLiteral("Ильич"));
    if (!added) {
        const qint64 nm3 = addPerson(m_nmr, 3);
        // What forming wrote of the person before the card was mended.
        set(QStringLiteral("A17RSVR3"), QStringLiteral("NM3"), nm3,
            {{"INN", "771234567890"}, {"NST", "000-000-000 00"}, {"DR", QDate(1988, 1, 1)}});
    }
    if (formed) {
        set(QStringLiteral("ARSV"), QStringLiteral("NMR"), m_nmr, {{"STS", "*"}});
        openRegisterOn(m_nmr);
    }
    set(QStringLiteral("PASPO"), QStringLiteral("INS"), 3,
        {{"FM", "Каримов"}, {"OT", ""}, {"INN", "500100732259"}, {"NST", "112-233-445 95"},
         {"DR", QDate(1988, 3, 15)}});
    QStringList shown, editable;
    QString status;
    inSectionThree(m_nmr, [&](TA17RSV_R3_doc *w) {
        QVERIFY(sectionThree()->locate(QStringLiteral("INS"), 3));
        w->g->selectRow(sectionThree()->recNo());
        status = w->lFIO_G->text();
        when<TA17RSV_R3_bk>([&](TA17RSV_R3_bk *bk) {
            for (const char *name : {"eFM", "eIM", "eOT", "eINN", "eNST"}) {
                auto *e = bk->findChild<TZREditEh *>(QLatin1String(name));
                QVERIFY2(e, name);
                shown << e->text().trimmed();
                if (!e->isReadOnlyEdit())
                    editable << QLatin1String(name);
            }
            bk->aCancelExecute();
        });
        testkit::key(w->g, key);
    });
    QFETCH(QString, card);
    QCOMPARE(shown.join(QLatin1Char('|')), card);
    QCOMPARE(editable, QStringList());
    QTEST(status, "status");
}

void TestRsvCards::tariffPickerRefusesTheReportsOtherTariff()
{
    const qint64 nma = firstTariff(m_nmr);
    addTariff(m_nmr, QStringLiteral("06"));
    DataSet *tariffs = A17RSV_dm->qA17RSVA;
    tariffs->setParam(QStringLiteral("NMR_"), m_nmr);
    tariffs->open();
    QVERIFY(tariffs->locate(QStringLiteral("NMA"), nma));
    Tzr_dlgAnswers answers;
    testkit::when<TA17RSV_R1P01P_bk>([](TA17RSV_R1P01P_bk *card) {
        testkit::when<TA17RSV_V_TAR_fm>([](TA17RSV_V_TAR_fm *p) {
            p->LocateCode(QStringLiteral("06"));
            p->g->selectRow(p->List->recNo());
            QTest::keyClick(p->g, Qt::Key_Return);
        });
        QVERIFY(!card->eTAREditButtons0Click());
        card->aCancelExecute();
    });
    TA17RSV_R1P01P_bk *bk = nullptr;
    ShowBook(bk, 0, nullptr, nullptr);
    QVERIFY(!answers.Seen.isEmpty());
    QCOMPARE(answers.Seen.last().Text2, QStringLiteral("Повтор"));
    QCOMPARE(db().selectValue(QStringLiteral("select TAR from A17RSVA where NMA = :A"), {{"A", nma}}).toString(),
             QStringLiteral("01"));
}

namespace {

// "P2P0201=1000;P2P0202=5" typed into the card's editors, each confirmed.
void typeAll(QWidget *card, const QString &typed)
{
    for (const QString &pair : typed.split(QLatin1Char(';'))) {
        const QStringList p = pair.split(QLatin1Char('='));
        typeBase(card, p[0], p[1]);
    }
}

}

void TestRsvCards::sectionCards_data()
{
    QTest::addColumn<QString>("raz");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("computed");   // a read-only figure that follows them
    QTest::addColumn<QString>("shows");
    QTest::addColumn<QString>("stored");     // a typed field and its stored value
    QTest::newRow("appendix 2: K adds the months") << "1P02" << "P2P0201=1000;P2P0203=500" << "P2P020K" << "1500,00"
                                                   << "P2P0203=500";
    QTest::newRow("appendix 2: 090 payable less expenses") << "1P02" << "P2P0601=300;P2P0701=500" << "P2P0901"
                                                           << "-200,00" << "P2P0701=500";
    QTest::newRow("appendix 5: share") << "1P05" << "P5P0202=1000;P5P0302=700" << "P5P0402" << "70,00"
                                       << "P5P0302=700";
    QTest::newRow("appendix 6: share") << "1P06" << "P6P0602=1000;P6P0702=800" << "P6P0802" << "80,00"
                                       << "P6P0702=800";
    QTest::newRow("appendix 7: share") << "1P07" << "P7P0101=1000;P7P0201=100;P7P0401=50" << "P7P0501"
                                       << "15,00" << "P7P0401=50";
}

void TestRsvCards::sectionCards()
{
    QFETCH(QString, raz);
    QFETCH(QString, typed);
    QFETCH(QString, computed);
    QFETCH(QString, shows);
    QFETCH(QString, stored);
    testkit::whenModal([](QWidget *w) { return qobject_cast<TA17RSV_form_bk *>(w) != nullptr; }, [&](QWidget *w) {
        auto *card = static_cast<TA17RSV_form_bk *>(w);
        QCOMPARE(card->objectName(), QStringLiteral("A17RSV_R") + raz + QStringLiteral("_bk"));
        QVERIFY(!card->Formed);
        typeAll(card, typed);
        QCOMPARE(shown(card, computed), shows);
        QVERIFY(edit(card, computed)->isReadOnlyEdit());
        card->aSaveExecute();
    });
    QVERIFY(ShowRsvSectionCard(raz, nullptr));
    const QStringList p = stored.split(QLatin1Char('='));
    QCOMPARE(db().selectValue(QStringLiteral("select %1 from A17RSV where NMR = :N").arg(p[0]), {{"N", m_nmr}}).toInt(),
             p[1].toInt());
}

void TestRsvCards::formedSectionCardsReadOnly()
{
    set(QStringLiteral("ARSV"), QStringLiteral("NMR"), m_nmr, {{"STS", "*"}});
    openRegisterOn(m_nmr);
    const QList<std::pair<const char *, const char *>> cards = {
        {"1", "P030"}, {"1P02", "P2P0201"}, {"1P03", "P3P0103"}, {"1P05", "P5P0202"}, {"1P06", "P6P0602"},
        {"1P07", "P7P0101"}};
    for (auto [raz, field] : cards) {
        const QString f = QLatin1String(field);
        testkit::whenModal([](QWidget *w) { return qobject_cast<TA17RSV_form_bk *>(w) != nullptr; }, [f](QWidget *w) {
            auto *card = static_cast<TA17RSV_form_bk *>(w);
            QVERIFY(card->Formed);
            QVERIFY(!card->bSave->isVisible());
            QCOMPARE(card->bCancel->text(), QStringLiteral("Закрыть"));
            QVERIFY2(edit(card, f)->isReadOnlyEdit(), qPrintable(f));
            card->aCancelExecute();
        });
        QVERIFY(ShowRsvSectionCard(QLatin1String(raz), nullptr));
        testkit::settle();
    }
    // Line 001's sign cannot be changed either.
    testkit::when<TA17RSV_R1P02_bk>([](TA17RSV_R1P02_bk *card) {
        QVERIFY(card->findChild<TZRComboBoxEh *>(QStringLiteral("cP001"))->isReadOnlyEdit());
        card->aCancelExecute();
    });
    ShowRsvSectionCard(QStringLiteral("1P02"), nullptr);
}

void TestRsvCards::reportWindowOpensTheCards()
{
    RegisterRsvReportWindows();
    TA17RSV_doc doc;
    doc.Prms->SetValue(QStringLiteral("NMR_"), m_nmr);
    doc.show();
    DataSet *sections = A17RSV_dm->qA17RSV_DOC;
    const QList<std::pair<const char *, const char *>> lines = {
        {"1", "A17RSV_R1_bk"}, {"1P01", "A17RSV_R1P01_doc"}, {"1P02", "A17RSV_R1P02_bk"}, {"1P03", "A17RSV_R1P03_bk"},
        {"1P05", "A17RSV_R1P05_bk"}, {"1P06", "A17RSV_R1P06_bk"}, {"1P07", "A17RSV_R1P07_bk"},
        {"3", "A17RSV_R3_doc"}};
    for (auto [raz, window] : lines) {
        QVERIFY2(sections->locate(QStringLiteral("RAZ"), QLatin1String(raz)), raz);
        const QString name = QLatin1String(window);
        testkit::whenModal([name](QWidget *w) { return w->objectName() == name; },
                           [](QWidget *w) { static_cast<QDialog *>(w)->reject(); });
        doc.aEntExecute();
        testkit::settle();
        QCOMPARE(testkit::pendingSteps(), 0);
    }
    doc.close();
}

void TestRsvCards::appendix1Subsections_data()
{
    QTest::addColumn<QString>("raz");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("computed");
    QTest::addColumn<QString>("shows");
    // Tariff 01 of 2017: pension 22 %, medical 5.1 %.
    QTest::newRow("1.1") << "11" << "P10301=10000;P10401=1000" << "P10601" << "1980,00";
    QTest::newRow("1.2") << "12" << "P20301=10000" << "P20601" << "510,00";
}

void TestRsvCards::appendix1Subsections()
{
    QFETCH(QString, raz);
    QFETCH(QString, typed);
    QFETCH(QString, computed);
    QFETCH(QString, shows);
    const qint64 nma = openFirstTariff(m_nmr);
    testkit::when<TA17RSV_R1P01_doc>([&](TA17RSV_R1P01_doc *doc) {
        DataSet *list = A17RSV_dm->qA17RSVA_DOC;
        QCOMPARE(list->recordCount(), 5);
        QVERIFY(!doc->aIns->isEnabled());
        QVERIFY(!doc->aDel->isEnabled());
        QVERIFY(list->locate(QStringLiteral("RAZ"), raz));
        testkit::whenModal([](QWidget *w) { return qobject_cast<TA17RSV_R1P01_card *>(w) != nullptr; },
                           [&](QWidget *w) {
                               auto *card = static_cast<TA17RSV_R1P01_card *>(w);
                               typeAll(card, typed);
                               QCOMPARE(shown(card, computed), shows);
                               QVERIFY(edit(card, computed)->isReadOnlyEdit());
                               card->aSaveExecute();
                           });
        doc->aOpeExecute();
        // A subsection holding figures is marked.
        QCOMPARE(list->fieldByName(QStringLiteral("TAR_S"))->asString(), QStringLiteral("*"));
        doc->reject();
    });
    ShowRsvAppendix1(nullptr, nma);
    const QString first = typed.section(QLatin1Char('='), 0, 0);
    const int value = typed.section(QLatin1Char('='), 1, 1).section(QLatin1Char(';'), 0, 0).toInt();
    QCOMPARE(db().selectValue(QStringLiteral("select %1 from A17RSVA where NMA = :A").arg(first), {{"A", nma}}).toInt(),
             value);
}

// Where the keyboard stands when typing begins: a new 3.2.1 row once its category is
// chosen (the payment of month 1, not the base), the Appendix 2 card when it opens
// (line 010's total, not the sign of line 001). A figure typed at once lands there.
void TestRsvCards::commandsWaitForARefusedFigure_data()
{
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("sql");        // the field as stored, before and after
    QTest::newRow("title correction number") << "title" << "KOR" << "1234"
                                             << "select KOR from ARSV where NMR = :N";
    QTest::newRow("appendix 2") << "1P02" << "P2P010G" << "12 345 678 901 234,56"
                                << "select coalesce(P2P010G, 0) from A17RSV where NMR = :N";
    QTest::newRow("1.1") << "11" << "P1010G" << "12 345 678 901 234"
                         << "select coalesce(P1010G, 0) from A17RSVA where NMR = :N";
}

// A figure too long for its field standing in the report's title card, an appendix
// card or a subsection card of appendix 1: no command of the card (its keys, buttons,
// menus, read from the card itself) runs past it, nothing is written, the figure
// stays with the keyboard in it.
void TestRsvCards::commandsWaitForARefusedFigure()
{
    QFETCH(QString, card);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, sql);
    const QString before = db().selectValue(sql, {{"N", m_nmr}}).toString();
    QStringList faults, tried;
    const auto check = [&](QWidget *w) {
        auto *bk = static_cast<Tzr_bk *>(w);
        Tzr_dlgAnswers answers;
        faults = testkit::typedFigureFaults(bk, QLatin1Char('e') + field, typed, answers, &tried);
        bk->done(Tzr_bk::mrCancel);
    };
    if (card == QLatin1String("title")) {
        testkit::whenModal([](QWidget *w) { return qobject_cast<TA17RSV_bk *>(w) != nullptr; }, check);
        ShowRsvCard(nullptr, nullptr);
    } else if (card.size() == 2) {
        inAppendix1Card(m_nmr, card, check);
    } else {
        testkit::whenModal([](QWidget *w) { return qobject_cast<TA17RSV_form_bk *>(w) != nullptr; }, check);
        QVERIFY(ShowRsvSectionCard(card, nullptr));
    }
    testkit::settle();
    QCOMPARE(testkit::failedSteps(), 0);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    QVERIFY2(tried.contains(QStringLiteral("key Ctrl+Return (Сохранить)")), qPrintable(tried.join(QStringLiteral(", "))));
    QCOMPARE(db().selectValue(sql, {{"N", m_nmr}}).toString(), before);
}

void TestRsvCards::typedFigureLandsInTheFirstField_data()
{
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("field");      // the editor with the keyboard
    QTest::addColumn<QString>("sql");        // what the database then holds
    QTest::addColumn<QString>("stored");
    QTest::newRow("new 3.2.1 row") << "3.2.1" << "VP1"
                                   << "select VP1 || '/' || coalesce(OP1, 0) from A17RSVR3A where KAT = 'ПНЭД'"
                                   << "10000.00/0.00";
    QTest::newRow("appendix 2") << "1P02" << "P2P010G" << "select P2P010G from A17RSV where NMR = :N" << "10000";
    QTest::newRow("1.1") << "11" << "P1010G" << "select P1010G from A17RSVA where NMR = :N" << "10000";
    QTest::newRow("1.2") << "12" << "P2010G" << "select P2010G from A17RSVA where NMR = :N" << "10000";
}

void TestRsvCards::typedFigureLandsInTheFirstField()
{
    QFETCH(QString, card);
    QFETCH(QString, field);
    QFETCH(QString, sql);
    QFETCH(QString, stored);
    QString focused;
    const auto typeAndSave = [&](QWidget *w) {
        auto *bk = static_cast<Tzr_bk *>(w);
        focused = bk->focusWidget() ? bk->focusWidget()->objectName() : QString();
        testkit::type(bk, QStringLiteral("10000"));
        testkit::key(bk, Qt::Key_Tab);
        bk->aSaveExecute();
    };
    if (card == QLatin1String("3.2.1")) {
        inPersonCard([&](TA17RSV_R3_bk *bk) {
            pick(QStringLiteral("ПНЭД"));
            testkit::whenModal([](QWidget *w) { return qobject_cast<TA17RSV_R3row_bk *>(w) != nullptr; }, typeAndSave);
            bk->F2->aInsExecute();
        });
    } else if (card.size() == 2) {
        inAppendix1Card(m_nmr, card, typeAndSave);
    } else {
        testkit::whenModal([](QWidget *w) { return qobject_cast<TA17RSV_form_bk *>(w) != nullptr; }, typeAndSave);
        QVERIFY(ShowRsvSectionCard(card, nullptr));
    }
    QCOMPARE(focused, QLatin1Char('e') + field);
    QCOMPARE(db().selectValue(sql, {{"N", m_nmr}}).toString(), stored);
}

// A count (persons, cases, days, a headcount) refuses a minus, whichever card holds
// it: the card stays open, says the least the field takes and stores nothing, never
// the digits after the minus; an amount a correction may bring below zero takes one.
void TestRsvCards::signsTypedIntoCells_data()
{
    QTest::addColumn<QString>("raz");      // the section row, or "11" / "12" of Appendix 1
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("stored");
    const int none = 0;                    // the field as the new report has it
    QTest::newRow("appendix 2: persons") << "1P02" << "P2P0101" << "-5" << none;
    QTest::newRow("appendix 2: payments") << "1P02" << "P2P0201" << "-500" << -500;
    QTest::newRow("appendix 3: cases") << "1P03" << "P3P0101" << "-3" << none;
    QTest::newRow("appendix 3: days") << "1P03" << "P3P0102" << "-12" << none;
    QTest::newRow("appendix 3: days of line 050") << "1P03" << "P3P0502" << "-1" << none;
    QTest::newRow("appendix 5: headcount") << "1P05" << "P5P0103" << "-7" << none;
    QTest::newRow("1.1: persons") << "11" << "P10101" << "-5" << none;
    QTest::newRow("1.1: persons above the limit") << "11" << "P10213" << "-2" << none;
    QTest::newRow("1.1: payments") << "11" << "P10301" << "-100" << -100;
    QTest::newRow("1.2: persons charged") << "12" << "P2020G" << "-4" << none;
}

void TestRsvCards::signsTypedIntoCells()
{
    QFETCH(QString, raz);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(int, stored);
    Tzr_dlgAnswers answers;
    bool open = false;
    QString naming;
    const auto typeAndSave = [&](QWidget *w) {
        auto *card = static_cast<Tzr_bk *>(w);
        typeBase(card, field, typed);
        if (!answers.Seen.isEmpty())
            naming = testkit::namingFault(card, edit(card, field), answers.Seen.last().Text2);
        card->aSaveExecute();
        open = card->isVisible();
        if (open)
            card->aCancelExecute();
    };
    const bool refused = stored == 0;
    if (raz.startsWith(QLatin1Char('1')) && raz.size() == 2) {
        const qint64 nma = inAppendix1Card(m_nmr, raz, typeAndSave);
        QCOMPARE(db().selectValue(QStringLiteral("select %1 from A17RSVA where NMA = :A").arg(field), {{"A", nma}})
                     .toInt(),
                 stored);
    } else {
        testkit::whenModal([](QWidget *w) { return qobject_cast<TA17RSV_form_bk *>(w) != nullptr; }, typeAndSave);
        QVERIFY(ShowRsvSectionCard(raz, nullptr));
        QCOMPARE(db().selectValue(QStringLiteral("select %1 from A17RSV where NMR = :N").arg(field), {{"N", m_nmr}})
                     .toInt(),
                 stored);
    }
    // Refused twice: by the Return that leaves the cell and by the save.
    QCOMPARE(open, refused);
    QCOMPARE(answers.Seen.size(), refused ? 2 : 0);
    // Named as the card draws the field.
    QVERIFY2(naming.isEmpty(), qPrintable(naming));
    for (const Tzr_dlgSeen &seen : answers.Seen) {
        QVERIFY2(seen.Text2.startsWith(QStringLiteral("Число %1 меньше допустимого в поле «").arg(typed)), qPrintable(seen.Text2));
        QVERIFY2(seen.Text2.endsWith(QStringLiteral("»: не менее 0")), qPrintable(seen.Text2));
    }
}

// A subsection card opened on a tariff row being inserted runs the tariff picker at
// once; a code the report has already is "Повтор" and the card closes.
void TestRsvCards::appendix1CardOnANewRowAsksItsTariff()
{
    addTariff(m_nmr, QStringLiteral("06"));
    DataSet *tariffs = A17RSV_dm->qA17RSVA;
    tariffs->setParam(QStringLiteral("NMR_"), m_nmr);
    tariffs->open();
    tariffs->append();
    ClearDataFields(*tariffs);
    tariffs->setValue(QStringLiteral("NMA"), db().nextId());
    tariffs->setValue(QStringLiteral("NMR"), m_nmr);
    Tzr_dlgAnswers answers;
    pick(QStringLiteral("06"));
    TA17RSV_R1P01M_bk *bk = nullptr;
    QCOMPARE(ShowBook(bk, 0, nullptr, nullptr), int(Tzr_bk::mrCancel));
    QCOMPARE(answers.Seen.size(), 1);
    QCOMPARE(answers.Seen.last().Text2, QStringLiteral("Повтор"));
    if (tariffs->isEditing())
        tariffs->cancel();
    QCOMPARE(count(QStringLiteral("select count(*) from A17RSVA where NMR = :N"), {{"N", m_nmr}}), 2);
}

// A field filled only from its picker: Tab reaches it, Ins and its "…" button run the
// picker and the choice is stored; on a formed report neither runs anything, and the
// field is no tab stop but for the 1.2 card's tariff.
void TestRsvCards::pickerFieldsByKeys_data()
{
    QTest::addColumn<QString>("card");      // "title", or the appendix 1 subsection
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("byIns");     // the code chosen after Ins
    QTest::addColumn<QString>("byButton");  // and after a click on the button
    QTest::addColumn<QString>("stored");    // where the choice is kept
    QTest::addColumn<bool>("formedTabStop");
    QTest::newRow("title: reorganisation form") << "title" << "eLIKV" << "5" << "0"
                                                << "select LIKV from A17RSV where NMR = :N" << false;
    QTest::newRow("1.1 tariff") << "11" << "eTAR" << "06" << "01"
                                << "select TAR from A17RSVA where NMR = :N" << false;
    QTest::newRow("1.2 tariff") << "12" << "eTAR" << "06" << "01"
                                << "select TAR from A17RSVA where NMR = :N" << true;
}

void TestRsvCards::pickerFieldsByKeys()
{
    QFETCH(QString, card);
    QFETCH(QString, field);
    QFETCH(QString, byIns);
    QFETCH(QString, byButton);
    QFETCH(QString, stored);
    QFETCH(bool, formedTabStop);
    const qint64 nma = openFirstTariff(m_nmr);
    const auto storedValue = [&] { return db().selectValue(stored, {{"N", m_nmr}}).toString().trimmed(); };
    // Runs `act` in the card, shown as the report window shows it.
    const auto inCard = [&](const std::function<void(Tzr_bk *)> &act) {
        const auto isCard = [](QWidget *w) {
            return qobject_cast<TA17RSV_bk *>(w) || qobject_cast<TA17RSV_R1P01_card *>(w);
        };
        if (card == QLatin1String("title")) {
            testkit::whenModal(isCard, [act](QWidget *w) { act(static_cast<Tzr_bk *>(w)); });
            ShowRsvCard(nullptr, nullptr);
            return;
        }
        testkit::when<TA17RSV_R1P01_doc>([&](TA17RSV_R1P01_doc *doc) {
            QVERIFY(A17RSV_dm->qA17RSVA_DOC->locate(QStringLiteral("RAZ"), card));
            testkit::whenModal(isCard, [act](QWidget *w) { act(static_cast<Tzr_bk *>(w)); });
            doc->aOpeExecute();
            doc->reject();
        });
        ShowRsvAppendix1(nullptr, nma);
    };
    inCard([&](Tzr_bk *bk) {
        auto *e = bk->Editor<TZREditEh>(field.toLatin1().constData());
        QVERIFY(QApplication::focusWidget() == e || testkit::tabReaches(bk, e));
        QVERIFY2(testkit::showsBesideButtons(e, byIns), qPrintable(QStringLiteral("%1 wide").arg(e->width())));
        pick(byIns);
        testkit::key(bk, Qt::Key_Insert);
        QCOMPARE(e->text().trimmed(), byIns);
        QVERIFY(testkit::tabReaches(bk, e, Qt::Key_Backtab));
        pick(byButton);
        testkit::clickEditButton(e);
        QCOMPARE(e->text().trimmed(), byButton);
        pick(byIns);
        testkit::key(bk, Qt::Key_Insert);
        bk->aSaveExecute();
    });
    QCOMPARE(storedValue(), byIns);
    // Formed: shown, never changed.
    set(QStringLiteral("ARSV"), QStringLiteral("NMR"), m_nmr, {{"STS", "*"}});
    openRegisterOn(m_nmr);
    inCard([&](Tzr_bk *bk) {
        auto *e = bk->Editor<TZREditEh>(field.toLatin1().constData());
        QCOMPARE(e->text().trimmed(), byIns);
        QCOMPARE(bool(e->focusPolicy() & Qt::TabFocus), formedTabStop);
        QCOMPARE(testkit::tabReaches(bk, e), formedTabStop);
        QVERIFY(!e->EditButtons[0]->isEnabled());
        e->setFocus();
        testkit::key(bk, Qt::Key_Insert);
        testkit::settle();
        QCOMPARE(QApplication::activeModalWidget(), static_cast<QWidget *>(bk));
        bk->aCancelExecute();
    });
    QCOMPARE(storedValue(), byIns);
}

using testkit::Ink;
using testkit::inkIn;

// The section list of the report window and the subsection list of Appendix 1 as
// drawn: the title's heading at the left, the code centred in the one and at the right
// in the other, and a line without figures grey in its title only. 0 when it is drawn
// otherwise, 2 when a line without figures showed its code (in black), else 1.
int checkSectionGrid(DBGrid *g, Qt::Alignment code)
{
    testkit::settle();
    QHeaderView *h = g->horizontalHeader();
    const QImage head = h->grab().toImage();
    const Ink title = inkIn(head, QRect(h->sectionViewportPosition(0), 0, h->sectionSize(0), h->height()).adjusted(1, 1, -1, -1));
    if (title.left < 0 || title.left >= 16)
        qWarning("title heading %d pixels in", title.left);
    DataSet *rows = g->dataSource()->dataSet();
    int grey = -1, coded = -1;
    for (int r = 0; r < rows->recordCount(); ++r) {
        const bool hasCode = !g->rowValue(r, QStringLiteral("TAR_G")).toString().trimmed().isEmpty();
        const bool isGrey = g->rowValue(r, QStringLiteral("TAR_S")).toString() != QLatin1String("*");
        if (hasCode && coded < 0)
            coded = r;
        if (isGrey && (grey < 0 || (hasCode && g->rowValue(grey, QStringLiteral("TAR_G")).toString().trimmed().isEmpty())))
            grey = r;
    }
    if (grey < 0 || coded < 0) {
        qWarning("no grey line or no code");
        return 0;
    }
    // No line chosen: none is drawn highlighted.
    rows->setRecNo(grey == 0 || coded == 0 ? rows->recordCount() - 1 : 0);
    g->clearSelection();
    testkit::settle();
    const QImage cells = g->viewport()->grab().toImage();
    const auto cell = [g](int row, int column) { return g->visualRect(g->model()->index(row, column)).adjusted(1, 1, -1, -1); };
    const Ink t = inkIn(cells, cell(grey, 0));
    const Ink c = inkIn(cells, cell(coded, 1));
    const int leftGap = c.left, rightGap = cell(coded, 1).width() - 1 - c.right;
    const bool aligned = code == Qt::AlignHCenter ? std::abs(leftGap - rightGap) <= 4 : rightGap < 8 && leftGap > rightGap + 10;
    if (t.darkest <= 90 || !aligned || title.left < 0 || title.left >= 16) {
        qWarning("title ink %d, code gaps %d | %d", t.darkest, leftGap, rightGap);
        return 0;
    }
    if (g->rowValue(grey, QStringLiteral("TAR_G")).toString().trimmed().isEmpty())
        return 1;
    if (inkIn(cells, cell(grey, 1)).darkest >= 70) {
        qWarning("the code of a grey line grey too");
        return 0;
    }
    return 2;
}

void TestRsvCards::sectionListsDrawn()
{
    TA17RSV_doc doc;
    doc.Prms->SetValue(QStringLiteral("NMR_"), m_nmr);
    doc.show();
    const int sections = checkSectionGrid(doc.g, Qt::AlignHCenter);
    doc.close();
    const qint64 nma = firstTariff(m_nmr);
    int subsections = 0;
    testkit::when<TA17RSV_R1P01_doc>([&](TA17RSV_R1P01_doc *list) {
        subsections = checkSectionGrid(list->g, Qt::AlignRight);
        list->reject();
    });
    ShowRsvAppendix1(nullptr, nma);
    QVERIFY(sections > 0 && subsections > 0);
    QVERIFY2(std::max(sections, subsections) == 2, "no line without figures showed its code");
}

// Opening a subsection without a card (1.3.1, 1.3.2, 1.4) still shows the list as the
// database holds it.
void TestRsvCards::appendix1RowsWithoutCardReadTheList()
{
    const qint64 nma = openFirstTariff(m_nmr);
    QStringList shown;
    testkit::when<TA17RSV_R1P01_doc>([&](TA17RSV_R1P01_doc *doc) {
        DataSet *list = A17RSV_dm->qA17RSVA_DOC;
        int figure = 0;
        for (const char *raz : {"131", "132", "14"}) {
            figure = figure == 0 ? 500 : 0;
            db().execute(QStringLiteral("update A17RSVA set P10301 = :V where NMA = :A"), {{"V", figure}, {"A", nma}});
            QVERIFY(list->locate(QStringLiteral("RAZ"), QLatin1String(raz)));
            doc->aOpeExecute();
            QCOMPARE(list->fieldByName(QStringLiteral("RAZ"))->asString(), QLatin1String(raz));
            QVERIFY(list->locate(QStringLiteral("RAZ"), QStringLiteral("11")));
            shown << QLatin1String(raz) + QLatin1Char(':') + list->fieldByName(QStringLiteral("TAR_S"))->asString().trimmed();
        }
        doc->reject();
    });
    ShowRsvAppendix1(nullptr, nma);
    QCOMPARE(shown, QStringList({"131:*", "132:", "14:*"}));
}

void TestRsvCards::appendix1CardLeavesOneRowChosen_data()
{
    QTest::addColumn<int>("downs");     // from the first row, 1.1
    QTest::addColumn<int>("closeKey");
    QTest::addColumn<int>("mods");
    QTest::newRow("1.1, Ctrl+Enter") << 0 << int(Qt::Key_Return) << int(Qt::ControlModifier);
    QTest::newRow("1.2, Ctrl+Enter") << 1 << int(Qt::Key_Return) << int(Qt::ControlModifier);
    QTest::newRow("1.2, Esc") << 1 << int(Qt::Key_Escape) << int(Qt::NoModifier);
}

// A subsection card opened by Return and closed by its keys leaves the list with one
// row chosen, the one it was opened on: the rows read anew under a key still held
// (Ctrl of Ctrl+Enter) choose no other row beside it.
void TestRsvCards::appendix1CardLeavesOneRowChosen()
{
    QFETCH(int, downs);
    QFETCH(int, closeKey);
    QFETCH(int, mods);
    const qint64 nma = openFirstTariff(m_nmr);
    QList<int> chosen;
    int current = -1;
    testkit::when<TA17RSV_R1P01_doc>([&](TA17RSV_R1P01_doc *doc) {
        doc->g->setFocus();
        testkit::key(doc->g, Qt::Key_Home);
        for (int i = 0; i < downs; ++i)
            testkit::key(doc->g, Qt::Key_Down);
        testkit::whenModal([](QWidget *w) { return qobject_cast<TA17RSV_R1P01_card *>(w) != nullptr; },
                           [&](QWidget *w) { testkit::key(w, closeKey, Qt::KeyboardModifiers(mods)); });
        testkit::key(doc->g, Qt::Key_Return);
        testkit::settle();
        current = doc->g->currentIndex().row();
        for (const QModelIndex &i : doc->g->selectionModel()->selectedRows())
            chosen << i.row();
        testkit::key(doc->g, Qt::Key_Escape);
    });
    ShowRsvAppendix1(nullptr, nma);
    QCOMPARE(current, downs);
    QCOMPARE(chosen, QList<int>{downs});
}

TESTKIT_MAIN(TestRsvCards)
#include "tst_rsv_cards.moc"
#ifndef Q_MOC_RUN
} }
#endif
