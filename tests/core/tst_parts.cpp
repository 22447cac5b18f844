// A figure a card shows as a part of another is never above it, on every card of every
// family: the pairs are found on the cards as they are drawn (testkit::drawnParts:
// a «в т.ч.», «в том числе» or «из …» line or column and the lines going on from it,
// a line numbered under another), never listed here; those a card declares besides
// (a line going on from a total) are taken too. On each card, each part typed above
// its total by keys and saved by Ctrl+Enter is refused once, naming both figures as
// the card draws them, with both amounts; the card stays open with the keyboard in the
// part and nothing is stored. A total the card computes from its parts follows them
// and refuses nothing. Then a part mended down to its total is saved. The words of the
// refusal for a part of either sign; a formed report's window kept as it is.
#include "everycard.h"

#include "core/cardtable.h"
#include "core/dm.h"
#include "core/zr_bk.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zrcontrols.h"
#include "ndfl/ndfl6/a16ndfl6_dm.h"
#include "ndfl/ndfl6/andfl6_dm.h"
#include "platform/common/decimal.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "rsv/a17rsv_r1_bk.h"
#include "rsv1/a10/a10rsv1_dm.h"
#include "rsv1/a12/a12rsv1_dm.h"
#include "rsv1/a13/a13rsv1_dm.h"
#include "rsv1/a14/a14rsv1_dm.h"
#include "rsv1/arsv1_dm.h"
#include "rsv1/rsv1.h"
#include "rsv1cards.h"
#include "testkit/captions.h"
#include "testkit/mainwindow.h"
#include "testkit/modal.h"
#include "testkit/program.h"
#include "testkit/suite.h"
#include "testkit/typing.h"

#include <QApplication>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>

#ifndef Q_MOC_RUN
namespace { namespace tst_parts {
#endif

using everycard::Factory;
using everycard::NamedCard;
using everycard::Shown;

namespace {

Database &db() { return zr_dm->db; }

// The figure an editor stands for: its field's value, else what it shows.
Decimal figureOf(QWidget *w)
{
    auto *e = static_cast<TZRNumberEditEh *>(w);
    if (e->DataLink() && e->DataLink()->field())
        return Decimal::fromVariant(e->DataLink()->field()->value()).value_or(Decimal());
    return e->value().value_or(Decimal());
}

bool within(const Decimal &part, const Decimal &total)
{
    return part.isZero() || (part.sign() == total.sign() && part.abs() <= total.abs());
}

// `d` as a user types it into `e`: its decimals after a comma.
QString typed(QWidget *e, const Decimal &d)
{
    const int decimals = static_cast<TZRNumberEditEh *>(e)->decimalPlaces();
    return d.rescaled(decimals).toString(decimals, QLatin1Char(','));
}

// What the database holds of the field `e` shows, in the row its dataset stands on.
QVariant stored(QWidget *e, bool *keyed)
{
    const Field *f = static_cast<TZRNumberEditEh *>(e)->DataLink()->field();
    *keyed = false;
    return f ? everycard::storedValue(&f->dataSet(), f->name(), keyed) : QVariant();
}

// The names («…») a message gives, each with the rest of the message after it.
QStringList namesIn(const QString &text)
{
    QStringList out;
    for (qsizetype at = text.indexOf(QChar(0x00AB)); at >= 0; at = text.indexOf(QChar(0x00AB), at + 1))
        out << text.mid(at);
    return out;
}

std::optional<Decimal> figureIn(const QString &text)
{
    QString t = text;
    t.remove(QLatin1Char(' '));
    return Decimal::parse(t.replace(QLatin1Char(','), QLatin1Char('.')));
}

// The pages of `card`'s tab widgets, each turned to in turn, `work` run on each.
void onEveryPage(QWidget *card, const std::function<void(QTabWidget *, int)> &work)
{
    const QList<QTabWidget *> tabs = card->findChildren<QTabWidget *>();
    if (tabs.isEmpty()) {
        work(nullptr, -1);
        return;
    }
    for (QTabWidget *t : tabs)
        for (int i = 0; i < t->count(); ++i) {
            t->setCurrentIndex(i);
            testkit::settle();
            work(t, i);
        }
}

struct Walked {
    int refused = 0, followed = 0, bounded = 0;
    QStringList faults, pairs;
};

// Every part `card` draws, typed above its total, saved: refused as said above; then
// the first refused part mended down to its total and saved. `card` is shown; it is
// closed by its save, or left open for the caller to close.
void partsRefused(Tzr_bk *card, const QString &where, Walked &w)
{
    struct Pair {
        testkit::DrawnPart drawn;
        QTabWidget *tabs;
        int page;
        QList<QWidget *> cells;      // the cells of the tables drawn on its page
    };
    QList<Pair> pairs;
    QStringList lost;
    onEveryPage(card, [&](QTabWidget *t, int page) {
        const QList<testkit::DrawnPart> drawn = testkit::drawnParts(card, &lost);
        const QList<QWidget *> cells = drawn.isEmpty() ? QList<QWidget *>() : testkit::tableCells(card);
        for (const testkit::DrawnPart &p : drawn)
            if (std::none_of(pairs.begin(), pairs.end(),
                             [&](const Pair &q) { return q.drawn.part == p.part && q.drawn.total == p.total; }))
                pairs.append({p, t, page, cells});
    });
    // The totals each part may be named with: those drawn, and those the card declares
    // (a sum of lines: each of them).
    QHash<QWidget *, QList<QWidget *>> totalsOf;
    for (const Pair &p : std::as_const(pairs))
        totalsOf[p.drawn.part] << p.drawn.total;
    const auto editor = [card](const QString &name) { return card->pBlank->findChild<TZRNumberEditEh *>(name); };
    for (const CardPart &d : card->Parts())
        for (const QString &n : d.parts)
            if (TZRNumberEditEh *e = editor(n))
                for (const QString &t : d.totals)
                    if (TZRNumberEditEh *total = editor(t))
                        totalsOf[e] << total;
    // A part the card declares that its drawing does not say (a line going on from a
    // total, "по уходу за первым ребенком" under "…, всего"): refused the same way.
    for (const CardPart &d : card->Parts()) {
        TZRNumberEditEh *part = nullptr, *total = editor(d.totals.value(0));
        for (const QString &n : d.parts)
            if (TZRNumberEditEh *e = editor(n); e && !part && e->isEnabled() && !e->isReadOnly())
                part = e;
        if (!part || !total || std::any_of(pairs.begin(), pairs.end(), [&](const Pair &q) {
                return q.drawn.part == part && d.totals.contains(q.drawn.total->objectName());
            }))
            continue;
        QTabWidget *tabs = nullptr;
        int page = -1;
        for (QTabWidget *t : card->findChildren<QTabWidget *>())
            for (int i = 0; i < t->count(); ++i)
                if (t->widget(i)->isAncestorOf(part)) {
                    tabs = t;
                    page = i;
                    t->setCurrentIndex(i);
                }
        testkit::settle();
        if (part->isVisible())
            pairs.append({{part, total, QStringLiteral("declared")}, tabs, page, testkit::tableCells(card)});
    }
    // Parts drawn without a total in their column (a start-of-period cell under a line
    // that has none) say where the walk looked, beside a fault.
    const auto fault = [&](const Pair &p, const QString &what) {
        w.faults << QStringLiteral("%1: %2 (%3) under %4: %5%6")
                        .arg(where, p.drawn.part->objectName(), p.drawn.why, p.drawn.total->objectName(), what,
                             lost.isEmpty() ? QString() : QStringLiteral("\n  without a total: ") + lost.join(QStringLiteral(", ")));
    };
    const Pair *mend = nullptr;
    for (const Pair &p : std::as_const(pairs)) {
        if (p.tabs)
            p.tabs->setCurrentIndex(p.page);
        auto *part = static_cast<TZRNumberEditEh *>(p.drawn.part);
        w.pairs << QStringLiteral("%1: %2 < %3 (%4)").arg(where, part->objectName(), p.drawn.total->objectName(), p.drawn.why);
        bool keyed = false;
        const QVariant before = stored(part, &keyed);
        // What it held, typed back once tried.
        const QString held = part->DataLink()->field()->isNull() ? QString() : typed(part, figureOf(part));
        // Above the total by 200, or by the least step where that would not fit.
        Decimal above = figureOf(p.drawn.total).abs() + Decimal::fromInt(200);
        if (const std::optional<Decimal> most = part->largest(); most && above > *most)
            above = figureOf(p.drawn.total).abs() + Decimal(1, part->decimalPlaces());
        if (const std::optional<Decimal> most = part->largest(); most && above > *most) {
            // The part cannot be typed above its total.
            ++w.bounded;
            continue;
        }
        Tzr_dlgAnswers answers;
        testkit::enterText(card, part, typed(part, above));
        const Decimal total = figureOf(p.drawn.total);
        if (!answers.Seen.isEmpty()) {
            fault(p, QStringLiteral("the figure itself refused: ") + answers.Seen.first().Text2);
        } else if (within(above, total)) {
            // A total computed from its parts follows them: nothing to refuse.
            ++w.followed;
        } else {
            testkit::key(card, Qt::Key_Return, Qt::ControlModifier);
            testkit::settle();
            const QString said = answers.Seen.isEmpty() ? QString() : answers.Seen.first().Text2;
            const qsizetype verb = said.indexOf(QRegularExpression(QStringLiteral(" (больше|другого знака)")));
            const qsizetype than = said.indexOf(QStringLiteral("чем"), verb);
            // The part named before the verb, one of its totals after it, each as drawn.
            const QStringList partNames = namesIn(said.left(verb)), totalNames = namesIn(said.mid(than));
            const bool partNamed = std::any_of(partNames.begin(), partNames.end(), [&](const QString &n) {
                return testkit::namingFault(card, part, n, p.cells).isEmpty();
            });
            QWidget *named = nullptr;
            for (QWidget *t : totalsOf.value(part))
                for (const QString &n : totalNames)
                    if (testkit::namingFault(card, t, n, p.cells).isEmpty())
                        named = t;
            static const QRegularExpression partFigure(QStringLiteral("(-?[0-9][0-9 ]*(,[0-9]+)?)\\s*$"));
            static const QRegularExpression totalFigure(QStringLiteral("»\\s*(-?[0-9][0-9 ]*(,[0-9]+)?)\\.?\\s*\\n"));
            const std::optional<Decimal> saidPart = figureIn(partFigure.match(said.left(verb)).captured(1));
            const std::optional<Decimal> saidTotal = figureIn(totalFigure.match(said.mid(than)).captured(1));
            bool keyedAfter = false;
            if (answers.Seen.size() != 1 || verb < 0 || than < 0)
                fault(p, QStringLiteral("said %1 times: %2").arg(answers.Seen.size()).arg(said));
            else if (!partNamed || !named)
                fault(p, QStringLiteral("not named as drawn: ") + said);
            else if (!saidPart || *saidPart < above || !saidTotal || *saidTotal != figureOf(named))
                fault(p, QStringLiteral("not its figures: ") + said);
            else if (!said.endsWith(QStringLiteral("Исправьте одно из них")))
                fault(p, QStringLiteral("no way on: ") + said);
            else if (!card->isVisible() || QApplication::focusWidget() != part)
                fault(p, QStringLiteral("the card closed or the keyboard left the part"));
            else if (stored(part, &keyedAfter) != before)
                fault(p, QStringLiteral("stored"));
            else {
                ++w.refused;
                if (!mend)
                    mend = &p;
            }
        }
        if (!card->isVisible())
            return;
        testkit::enterText(card, part, held);
    }
    if (!mend)
        return;
    if (mend->tabs)
        mend->tabs->setCurrentIndex(mend->page);
    auto *part = static_cast<TZRNumberEditEh *>(mend->drawn.part);
    const Decimal total = figureOf(mend->drawn.total);
    Tzr_dlgAnswers answers;
    testkit::enterText(card, part, typed(part, total));
    testkit::key(card, Qt::Key_Return, Qt::ControlModifier);
    testkit::settle();
    for (const Tzr_dlgSeen &seen : std::as_const(answers.Seen))
        if (seen.Text2.contains(QStringLiteral("Исправьте одно из них")))
            fault(*mend, QStringLiteral("mended, still refused: ") + seen.Text2);
    bool keyed = false;
    if (!card->isVisible() && answers.Seen.isEmpty()) {
        const QVariant now = stored(part, &keyed);
        if (keyed && Decimal::fromVariant(now).value_or(Decimal()) != total)
            fault(*mend, QStringLiteral("mended to %1, stored %2").arg(typed(part, total), now.toString()));
    }
}

} // namespace

class TestParts : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void everyFamilyCard_data();
    void everyFamilyCard();
    void every4FssTable_data();
    void every4FssTable();
    void every4FssTableFrom2015_data();
    void every4FssTableFrom2015();
    void everyRsv1Card_data();
    void everyRsv1Card();
    void partAgainstItsTotal_data();
    void partAgainstItsTotal();
    void formedReportKeptAsItIs();

private:
    testkit::StandInMain m_main{QDate(2015, 10, 12), {1000, 700}};
};

void TestParts::initTestCase()
{
    testkit::setUpProgram(QStringLiteral("parts"));
    db().execute(QStringLiteral("update S_OFF set LIC = 'ul', ORG = 'ООО Вертан', INN = '7701234567', "
                                "KPP = '770101001', RPFR = '087-123-456789', OKATO = '45286555000', OKVED = '62.01'"));
    dm->qS_OFF.open();
    SetMainWindow(&m_main);
    RegisterRsv1Family();
}

void TestParts::init()
{
    testkit::resetSteps();
    testkit::closePopups(true);
}

void TestParts::cleanup()
{
    testkit::settle();
    QVERIFY2(testkit::failedSteps() == 0, qPrintable(testkit::stepFailures().join(QLatin1Char('\n'))));
    QCOMPARE(testkit::pendingSteps(), 0);
}

void TestParts::cleanupTestCase()
{
    SetMainWindow(nullptr);
    testkit::tearDownProgram();
}

// The cards of the layout tests' walk: the 4-FSS table editors of the editions of
// periods [from, to), or (`from` 0) every other card.
void cardRows(int from, int to = 0)
{
    QTest::addColumn<Factory>("make");
    static const QRegularExpression table(QStringLiteral("^4-FSS (\\d{5}) table "));
    for (const NamedCard &c : everycard::everyCard() + everycard::refusalCards() + everycard::windowCards()) {
        const QRegularExpressionMatch m = table.match(c.name);
        if (from == 0 ? !m.hasMatch() : m.hasMatch() && m.captured(1).toInt() >= from && m.captured(1).toInt() < to)
            QTest::newRow(qPrintable(c.name)) << c.make;
    }
}

void partsRefusedOn(const Factory &make)
{
    Shown s = make();
    auto *card = qobject_cast<Tzr_bk *>(s.card.get());
    s.card->show();
    QVERIFY(QTest::qWaitForWindowActive(s.card.get()));
    Walked w;
    if (card)
        partsRefused(card, QString::fromLatin1(QTest::currentDataTag()), w);
    if (card && card->DataSet && card->DataSet->isEditing())
        card->DataSet->cancel();
    s.card->hide();
    s.card.reset();
    if (s.cleanup)
        s.cleanup();
    QVERIFY2(w.faults.isEmpty(), qPrintable(w.faults.join(QLatin1Char('\n'))));
    if (w.refused + w.followed == 0)
        QSKIP("the card shows no figure as a part of another");
    qInfo("%d parts refused, %d follow their totals, %d cannot be typed above them", w.refused, w.followed, w.bounded);
}

void TestParts::everyFamilyCard_data()
{
    cardRows(0);
}

// Every card of the families but RSV-1's and the 4-FSS tables.
void TestParts::everyFamilyCard()
{
    QFETCH(Factory, make);
    partsRefusedOn(make);
}

void TestParts::every4FssTable_data()
{
    cardRows(12000, 15000);
}

// The 4-FSS table editors of the 2012-2013 and 2014 editions.
void TestParts::every4FssTable()
{
    QFETCH(Factory, make);
    partsRefusedOn(make);
}

void TestParts::every4FssTableFrom2015_data()
{
    cardRows(15000, 99999);
}

// The 4-FSS table editors of the 2015, 2016 and 2017 editions.
void TestParts::every4FssTableFrom2015()
{
    QFETCH(Factory, make);
    partsRefusedOn(make);
}

void TestParts::everyRsv1Card_data()
{
    QTest::addColumn<int>("form");
    for (int form : {2011, 2012, 2013, 2014, 2015})
        QTest::addRow("%d", form) << form;
}

// Every card of a new RSV-1 report of each form, as its window opens them.
void TestParts::everyRsv1Card()
{
    QFETCH(int, form);
    ARSV1_dm = new TARSV1_dm(nullptr);
    A10RSV1_dm = new TA10RSV1_dm(nullptr);
    A12RSV1_dm = new TA12RSV1_dm(nullptr);
    A13RSV1_dm = new TA13RSV1_dm(nullptr);
    A14RSV1_dm = new TA14RSV1_dm(nullptr);
    Walked w;
    {
        rsv1cards::ReportWindow window(form, rsv1cards::newReport(form));
        rsv1cards::everyCard(window, rsv1cards::employee(), [&](Tzr_bk *bk, const QString &raz) {
            testkit::activate(bk);
            partsRefused(bk, QStringLiteral("%1 section %2").arg(form).arg(raz), w);
            if (bk->isVisible())
                bk->aCancelExecute();
        });
    }
    everycard::dropModules(A14RSV1_dm, A13RSV1_dm, A12RSV1_dm, A10RSV1_dm, ARSV1_dm);
    QVERIFY2(w.faults.isEmpty(), qPrintable(w.faults.join(QLatin1Char('\n'))));
    // Every form has «в т.ч.» or «из них» lines on its cards.
    QVERIFY2(w.refused > 0, qPrintable(w.pairs.join(QLatin1Char('\n'))));
    qInfo("%d parts refused, %d follow their totals, %d cannot be typed above them", w.refused, w.followed, w.bounded);
}

void TestParts::partAgainstItsTotal_data()
{
    // Appendix 2 of the tax RSV, month 1: line 050 is 020 less 030 (computed), line
    // 051 «в т.ч.» is typed; both take amounts below 0.
    QTest::addColumn<QString>("paid");          // 020
    QTest::addColumn<QString>("free");          // 030
    QTest::addColumn<QString>("part");          // 051
    QTest::addColumn<QString>("said");          // empty: saved (formed: closed)
    const QString above = QStringLiteral("«строка 051, 1 мес» %1 %2 «строка 050, 1 мес» %3.\nИсправьте одно из них");
    QTest::newRow("above") << "100" << "0" << "150" << above.arg("150,00", "больше, чем", "100,00");
    QTest::newRow("under an empty total") << "0" << "0" << "200" << above.arg("200,00", "больше, чем", "0,00");
    QTest::newRow("equal") << "100" << "0" << "100" << QString();
    QTest::newRow("of the other sign") << "100" << "0" << "-50"
                                       << above.arg("-50,00", "другого знака, чем", "100,00");
    QTest::newRow("below 0 within") << "0" << "100" << "-50" << QString();
    QTest::newRow("below 0 beyond") << "0" << "100" << "-150"
                                    << above.arg("-150,00", "больше по модулю, чем", "-100,00");
    QTest::newRow("below an empty total") << "0" << "0" << "-5"
                                          << above.arg("-5,00", "больше по модулю, чем", "0,00");
}

// A part of either sign against its total, by keys: beyond it or of the other sign it
// is refused in those words, within it saved as typed.
void TestParts::partAgainstItsTotal()
{
    QFETCH(QString, paid);
    QFETCH(QString, free);
    QFETCH(QString, part);
    QFETCH(QString, said);
    Shown s = everycard::rsvCard<TA17RSV_R1P02_bk>();
    auto *card = static_cast<Tzr_bk *>(s.card.get());
    s.card->show();
    QVERIFY(QTest::qWaitForWindowActive(card));
    const auto editor = [card](const char *name) { return card->Editor<TZRNumberEditEh>(name); };
    Tzr_dlgAnswers answers;
    testkit::enterText(card, editor("eP2P0201"), paid);
    testkit::enterText(card, editor("eP2P0301"), free);
    testkit::enterText(card, editor("eP2P0511"), part);
    testkit::key(card, Qt::Key_Return, Qt::ControlModifier);
    testkit::settle();
    const bool open = card->isVisible();
    const QVariant kept = db().selectValue(QStringLiteral("select P2P0511 from A17RSV where NMR = :N"),
                                           {{"N", card->DataSet->value(QStringLiteral("NMR"))}});
    if (card->DataSet->isEditing())
        card->DataSet->cancel();
    s.card->hide();
    s.card.reset();
    s.cleanup();
    if (said.isEmpty()) {
        QCOMPARE(answers.Seen.size(), 0);
        QVERIFY(!open);
        QCOMPARE(Decimal::fromVariant(kept).value_or(Decimal()), *Decimal::parse(part));
    } else {
        QCOMPARE(answers.Seen.size(), 1);
        QCOMPARE(answers.Seen.first().Text2, said);
        QVERIFY(open);
        QCOMPARE(Decimal::fromVariant(kept).value_or(Decimal()), Decimal());
    }
}

// A formed 6-NDFL report holding dividends above the income of their rate (kept from
// before the rule): its window, read only, closes by "Сохранить" (Ctrl+Enter), nothing
// refused, the figures as they are.
void TestParts::formedReportKeptAsItIs()
{
    Shown s = everycard::windowCards().first().make();
    auto *window = static_cast<Tzr_bk *>(s.card.get());
    const QVariant nmr = ANDFL6_dm->qANDFL6->value(QStringLiteral("NMR"));
    db().execute(QStringLiteral("update A16NDFL6 set DOH13 = 100, DIV13 = 500 where NMR = :N"), {{"N", nmr}});
    db().execute(QStringLiteral("update ANDFL6 set STS = '*' where NMR = :N"), {{"N", nmr}});
    ANDFL6_dm->qANDFL6->refresh();
    A16NDFL6_dm->qA16NDFL6->refresh();
    Tzr_dlgAnswers answers;
    window->show();
    QVERIFY(QTest::qWaitForWindowActive(window));
    testkit::key(window, Qt::Key_Return, Qt::ControlModifier);
    testkit::settle();
    const bool open = window->isVisible();
    const int kept = db().selectValue(QStringLiteral("select DIV13 from A16NDFL6 where NMR = :N"), {{"N", nmr}}).toInt();
    s.card.reset();
    s.cleanup();
    // (A formed report whose copies differ from the cards says so as it opens.)
    for (const Tzr_dlgSeen &seen : std::as_const(answers.Seen))
        QVERIFY2(!seen.Text2.contains(QStringLiteral("Исправьте одно из них")), qPrintable(seen.Text2));
    QVERIFY(!open);
    QCOMPARE(kept, 500);
}

TESTKIT_MAIN(TestParts)
#include "tst_parts.moc"
#ifndef Q_MOC_RUN
} }
#endif
