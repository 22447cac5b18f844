// Cards laid out for the font in use: every card of the list below, made through
// its show handler on a fresh database in each of the five fonts of the grid test,
// offscreen. No caption or label runs over another widget, every caption, label,
// list item and widest value fits, no editor overlaps another, and the centre of
// every editor belongs to that editor (a click there reaches it).
#include "core/books/s_paspo_bk.h"
#include "core/cardtable.h"
#include "core/dm.h"
#include "core/zr_bk.h"
#include "core/zr_dm.h"
#include "core/zr_fm.h"
#include "core/zrcontrols.h"
#include "personified/adv62/a10adv62_dm.h"
#include "personified/adv62/a10adv62b_bk.h"
#include "personified/adv62/a10adv62c_fm.h"
#include "personified/avertan_dm.h"
#include "personified/szv63/a11szv63_dm.h"
#include "personified/szv63/a11szv63a_bk.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "testkit/suite.h"
#include "testkit/program.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStyleOptionComboBox>
#include <QToolButton>
#include <QtTest>
#include <functional>
#include <memory>

namespace {

Database &db() { return zr_dm->db; }

// A card made and shown by a factory; the factory's data lives as long as the card.
struct Shown {
    std::unique_ptr<Tzr_bk> card;
    std::function<void()> cleanup;
};
using Factory = std::function<Shown()>;

// --- the cards ---------------------------------------------------------------------

const CardTable &tableCard()
{
    static const CardTable t = {
        {.kind = CardKind::Combo, .name = "cLIC", .at = {150, 6, 120, 20}, .caption = "Организация",
         .captionWidth = 80, .field = "LIC", .items = {"Юридическое лицо", "Физическое лицо"}, .keys = {"ul", "fl"}},
        {.kind = CardKind::Text, .name = "eORG", .at = {150, 32, 300, 20}, .caption = "Наименование",
         .captionWidth = 90, .field = "ORG"},
        {.kind = CardKind::Text, .name = "eINN", .at = {150, 58, 90, 20}, .caption = "ИНН", .captionWidth = 40,
         .field = "INN", .mask = "999999999999"},
        {.kind = CardKind::Text, .name = "eKPP", .at = {300, 58, 70, 20}, .caption = "КПП", .captionWidth = 40,
         .field = "KPP", .mask = "999999999"},
        {.kind = CardKind::Check, .name = "cOTD", .at = {150, 84, 60, 20}, .caption = "Обособленное подразделение"},
    };
    return t;
}

class TableCard : public Tzr_bk {
public:
    TableCard()
    {
        resize(480, 150);
        CreateEditors(tableCard());
    }

protected:
    void FormShow() override
    {
        DataSet = &dm->qS_OFF;
        if (!m_setUp) {
            m_setUp = true;
            SetupEditors(tableCard(), CardBinding{{Tzr_bk::DataSource}, {}, {}});
        }
        Tzr_bk::FormShow();
    }

private:
    bool m_setUp = false;
};

Shown tableCardShown()
{
    dm->qS_OFF.close();
    dm->qS_OFF.open();
    Shown s{std::make_unique<TableCard>(), {}};
    return s;
}

Shown employeeCard()
{
    const qint64 ins = db().nextId();
    db().execute("insert into PASPO (INS, FM, IM, OT, DR, NST, STS) values (:I, 'Константинопольская', "
                 "'Александра', 'Владимировна', '1975-04-12', '112-233-445 95', ' ')", {{"I", ins}});
    dm->qPASPO.close();
    dm->qPASPO.setParam(QStringLiteral("STS_"), QStringLiteral(" "));
    dm->qPASPO.open();
    if (!dm->qPASPO.locate(QStringLiteral("INS"), ins))
        qWarning("the employee is not in the list");
    return {std::make_unique<TS_PASPO_bk>(), [ins] {
                dm->qPASPO.close();
                db().execute("delete from PASPO where INS = :I", {{"I", ins}});
            }};
}

// An ADV-6-2 report of period `nmp` with one initial record of one employee.
struct Adv62 {
    qint64 nmr = 0, ins = 0, nmb = 0;

    explicit Adv62(int nmp)
    {
        AVERTAN_dm = new TAVERTAN_dm(nullptr);
        A10ADV62_dm = new TA10ADV62_dm(nullptr);
        nmr = db().nextId();
        db().execute("insert into AVERTAN (NMR, DAT, FRM, NMP) values (:N, '2013-04-10', 'adv-6-2', :P)",
                     {{"N", nmr}, {"P", nmp}});
        db().execute("insert into A10ADV62 (NMR) values (:N)", {{"N", nmr}});
        db().execute("insert into A10ADV62A (NMA, NMR, NMP) values (gen_id(NMR_ID, 1), :N, :P)",
                     {{"N", nmr}, {"P", nmp}});
        ins = db().nextId();
        db().execute("insert into PASPO (INS, FM, IM, OT, DR, NST) values (:I, 'Сидоров', 'Пётр', 'Ильич', "
                     "'1970-05-01', '112-233-445 95')", {{"I", ins}});
        nmb = db().nextId();
        db().execute("insert into A10ADV62B (NMB, NMR, NMP, INS, KAT, DGV, SVE, AVT, VM1, PM1, STN) values "
                     "(:B, :N, :P, :I, 'НР', 't', '3', 'a', 1234567.89, 7654321.98, 9999999.99)",
                     {{"B", nmb}, {"N", nmr}, {"P", nmp}, {"I", ins}});
        DataSet *r = AVERTAN_dm->qAVERTAN;
        r->setParam(QStringLiteral("IND_"), QStringLiteral("DAT"));
        r->open();
        r->locate(QStringLiteral("NMR"), nmr);
        DataSet *b = A10ADV62_dm->qA10ADV62B;
        b->setParam(QStringLiteral("NMR_"), nmr);
        b->setParam(QStringLiteral("NMP_"), nmp);
        b->setParam(QStringLiteral("INS_"), ins);
        b->open();
        b->locate(QStringLiteral("NMB"), nmb);
    }

    static void drop()
    {
        delete A10ADV62_dm;
        A10ADV62_dm = nullptr;
        delete AVERTAN_dm;
        AVERTAN_dm = nullptr;
    }
};

Shown adv62Record(int nmp)
{
    Adv62 a(nmp);
    return {std::make_unique<TA10ADV62B_bk>(), &Adv62::drop};
}

Shown adv62Period()
{
    Adv62 a(11303);
    db().execute("insert into A10ADV62C (NMC, NMB, DAT1, DAT2, P11, P11A, P14, P14A) values "
                 "(gen_id(NMR_ID, 1), :B, '2011-07-01', '2011-09-30', '', '', 'РКС', 1.5)", {{"B", a.nmb}});
    DataSet *c = A10ADV62_dm->qA10ADV62C;
    c->setParam(QStringLiteral("NMB_"), a.nmb);
    c->open();
    return {std::make_unique<TA10ADV62C_bk>(), &Adv62::drop};
}

// The amounts of an SZV-6-3 record of 2012 with sums in every month.
Shown szv63Amounts()
{
    AVERTAN_dm = new TAVERTAN_dm(nullptr);
    A11SZV63_dm = new TA11SZV63_dm(nullptr);
    const qint64 nmr = db().nextId(), ins = db().nextId(), nma = db().nextId();
    db().execute("insert into AVERTAN (NMR, DAT, FRM, NMP) values (:N, '2013-02-14', 'szv-6-3', 12501)", {{"N", nmr}});
    db().execute("insert into A11SZV63 (NMR, LIC, ORG, INN, KPP, RPFR) values (:N, 'ul', 'ООО', '7701234564', "
                 "'770101001', '087-105-012345')", {{"N", nmr}});
    db().execute("insert into PASPO (INS, FM, IM, OT, DR, NST) values (:I, 'Иванов', 'Пётр', 'Ильич', '1970-05-01', "
                 "'112-233-445 95')", {{"I", ins}});
    db().execute("insert into A11SZV63A (NMA, NMR, INS, KAT, DGV, SVE, V01, S01, V12, S12) values "
                 "(:A, :N, :I, 'НР', 't', '3', 9999999.99, 1234567.89, 8888888.88, 7777777.77)",
                 {{"A", nma}, {"N", nmr}, {"I", ins}});
    DataSet *r = AVERTAN_dm->qAVERTAN;
    r->setParam(QStringLiteral("IND_"), QStringLiteral("DAT"));
    r->open();
    r->locate(QStringLiteral("NMR"), nmr);
    DataSet *a = A11SZV63_dm->qA11SZV63A;
    a->setParam(QStringLiteral("NMR_"), nmr);
    a->setParam(QStringLiteral("INS_"), ins);
    a->open();
    a->locate(QStringLiteral("NMA"), nma);
    return {std::make_unique<TA11SZV63A_bk>(), [] {
                delete A11SZV63_dm;
                A11SZV63_dm = nullptr;
                delete AVERTAN_dm;
                AVERTAN_dm = nullptr;
            }};
}

// --- what a laid-out card must be --------------------------------------------------

bool isEditor(const QWidget *w)
{
    if (qobject_cast<const QLineEdit *>(w))
        return !qobject_cast<const QComboBox *>(w->parentWidget());
    return qobject_cast<const QComboBox *>(w) || qobject_cast<const QCheckBox *>(w);
}

QRect on(const QWidget *w, const QWidget *blank)
{
    return QRect(w->mapTo(blank, QPoint(0, 0)), w->size());
}

QString nameOf(const QWidget *w)
{
    if (!w->objectName().isEmpty())
        return w->objectName();
    if (auto *l = qobject_cast<const QLabel *>(w))
        return QStringLiteral("«%1»").arg(l->text());
    if (auto *c = qobject_cast<const TZRCaption *>(w))
        return QStringLiteral("«%1»").arg(c->Caption());
    return QString::fromLatin1(w->metaObject()->className());
}

// The widest value an editor takes, put into it: digits in every place of a masked
// text or an amount, a whole date.
void fillWidest(QLineEdit *e)
{
    if (auto *n = qobject_cast<TZRNumberEditEh *>(e)) {
        const int d = n->decimalPlaces(), whole = d > 0 ? n->maxLength() - d - 1 : n->maxLength();
        e->setText(QString(whole, QLatin1Char('8')) + (d > 0 ? QStringLiteral(",") + QString(d, QLatin1Char('8'))
                                                                : QString()));
    } else if (qobject_cast<TZRDateTimeEditEh *>(e)) {
        e->setText(QStringLiteral("28.08.2888"));
    } else if (auto *t = qobject_cast<TZREditEh *>(e); t && !t->editMask().isEmpty()) {
        e->setText(QString(t->editMask().size(), QLatin1Char('8')));
    }
}

// Whether the whole text of `e` is in view: unscrolled, the cursor after the last
// character stands the text's advance right of the cursor before the first, and
// clear of the editor's buttons.
QString valueCut(QLineEdit *e)
{
    const auto cursor = [e](int at) {
        e->setCursorPosition(at);
        e->repaint();
        return e->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    };
    const QString text = e->displayText();
    if (text.isEmpty())
        return {};
    const int first = cursor(0).center().x();
    const QRect last = cursor(int(text.size()));
    const int advance = e->fontMetrics().horizontalAdvance(text);
    cursor(0);
    if (last.center().x() - first < advance - 1)
        return QStringLiteral("%1 shows %2 of %3 pixels of \"%4\"")
            .arg(nameOf(e)).arg(last.center().x() - first).arg(advance).arg(text);
    for (const QToolButton *b : e->findChildren<QToolButton *>(Qt::FindDirectChildrenOnly))
        if (b->isVisible() && last.right() > b->geometry().left())
            return QStringLiteral("%1: \"%2\" runs under its button").arg(nameOf(e), text);
    return {};
}

QString itemCut(QComboBox *c)
{
    QStyleOptionComboBox opt;
    opt.initFrom(c);
    opt.editable = c->isEditable();
    opt.frame = c->hasFrame();
    opt.subControls = QStyle::SC_All;
    const int room = c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c).width();
    for (int i = 0; i < c->count(); ++i)
        if (c->fontMetrics().horizontalAdvance(c->itemText(i)) > room)
            return QStringLiteral("%1: item \"%2\" is cut").arg(nameOf(c), c->itemText(i));
    return {};
}

// Everything wrong with the card's layout, one line each.
QStringList layoutFaults(Tzr_bk *card)
{
    QStringList faults;
    QWidget *blank = card->pBlank;
    struct Box {
        const QWidget *w;
        QRect r;
    };
    QList<Box> texts, editors;
    for (QWidget *w : blank->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(card) || w->isWindow())
            continue;
        const QRect r = on(w, blank);
        if (auto *c = qobject_cast<TZRCaption *>(w)) {
            if (c->Caption().isEmpty() || c->isLaidOut())
                continue;
            const int adv = c->fontMetrics().horizontalAdvance(c->Caption());
            if (adv > r.width())
                faults << QStringLiteral("caption %1: %2 of %3 pixels").arg(nameOf(c)).arg(r.width()).arg(adv);
            // Drawn right-aligned beside the edit, above it left-aligned.
            texts.append({c, c->Anchor() == TZRCaption::AnchorLeft
                                 ? QRect(r.right() - std::min(adv, r.width()) + 1, r.top(), std::min(adv, r.width()),
                                         r.height())
                                 : QRect(r.topLeft(), QSize(std::min(adv, r.width()), r.height()))});
        } else if (auto *l = qobject_cast<QLabel *>(w); l && !l->text().isEmpty() && !l->wordWrap()) {
            const int adv = l->fontMetrics().horizontalAdvance(l->text());
            const QRect room = l->contentsRect();
            if (adv > room.width())
                faults << QStringLiteral("label %1: %2 of %3 pixels").arg(nameOf(l)).arg(room.width()).arg(adv);
            const int width = std::min(adv, room.width());
            const int left = l->alignment() & Qt::AlignRight    ? room.right() - width + 1
                             : l->alignment() & Qt::AlignHCenter ? room.left() + (room.width() - width) / 2
                                                                  : room.left();
            texts.append({l, QRect(r.left() + left, r.top(), width, r.height())});
        } else if (isEditor(w)) {
            editors.append({w, r});
            if (auto *e = qobject_cast<QLineEdit *>(w)) {
                fillWidest(e);
                if (const QString cut = valueCut(e); !cut.isEmpty())
                    faults << cut;
            } else if (auto *c = qobject_cast<QComboBox *>(w)) {
                if (const QString cut = itemCut(c); !cut.isEmpty())
                    faults << cut;
            } else if (w->sizeHint().width() > w->width()) {
                faults << QStringLiteral("%1: %2 of %3 pixels").arg(nameOf(w)).arg(w->width()).arg(w->sizeHint().width());
            }
        }
    }
    for (const Box &e : editors) {
        if (!blank->rect().contains(e.r))
            faults << QStringLiteral("%1 stands out of the card").arg(nameOf(e.w));
        QWidget *hit = blank->childAt(e.r.center());
        if (hit != e.w && !e.w->isAncestorOf(hit))
            faults << QStringLiteral("a click on %1 reaches %2").arg(nameOf(e.w), hit ? nameOf(hit) : QStringLiteral("nothing"));
        for (const Box &o : editors)
            if (o.w != e.w && o.w < e.w && o.r.intersects(e.r))
                faults << QStringLiteral("%1 overlaps %2").arg(nameOf(e.w), nameOf(o.w));
    }
    for (const Box &t : texts) {
        if (!blank->rect().contains(t.r))
            faults << QStringLiteral("%1 stands out of the card").arg(nameOf(t.w));
        for (const Box &e : editors)
            if (t.r.intersects(e.r))
                faults << QStringLiteral("%1 runs over %2").arg(nameOf(t.w), nameOf(e.w));
        for (const Box &o : texts)
            if (o.w < t.w && o.r.intersects(t.r))
                faults << QStringLiteral("%1 runs over %2").arg(nameOf(t.w), nameOf(o.w));
    }
    return faults;
}

} // namespace

Q_DECLARE_METATYPE(Factory)

class TestCardLayouts : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { testkit::setUpProgram(QStringLiteral("cardlayouts")); }
    void cleanupTestCase() { testkit::tearDownProgram(); }
    void cleanup() { SetZRFonts(QFont(), QFont()); }

    void cardsFitTheFont_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("pixels");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<Factory>("make");
        const struct {
            const char *name;
            Factory make;
        } cards[] = {
            {"table card", tableCardShown},
            {"employee card", employeeCard},
            {"ADV-6-2 record 2011", [] { return adv62Record(11303); }},
            {"ADV-6-2 record 2013", [] { return adv62Record(13301); }},
            {"ADV-6-2 period of work", adv62Period},
            {"SZV-6-3 amounts", szv63Amounts},
        };
        const struct {
            const char *name, *family;
            int pixels;
            bool bold;
        } fonts[] = {{"sans 11 px", "DejaVu Sans", 11, false},
                     {"sans 12 px", "DejaVu Sans", 12, false},
                     {"sans 16 px bold", "DejaVu Sans", 16, true},
                     {"mono 13 px", "DejaVu Sans Mono", 13, false},
                     {"serif 9 px", "DejaVu Serif", 9, false}};
        for (const auto &c : cards)
            for (const auto &f : fonts)
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(c.name), QLatin1String(f.name))))
                    << QString::fromLatin1(f.family) << f.pixels << f.bold << c.make;
    }

    void cardsFitTheFont()
    {
        QFETCH(QString, family);
        QFETCH(int, pixels);
        QFETCH(bool, bold);
        QFETCH(Factory, make);
        QFont f(family);
        f.setPixelSize(pixels);
        f.setBold(bold);
        SetZRFonts(f, f);
        Shown s = make();
        s.card->show();
        QVERIFY(QTest::qWaitForWindowExposed(s.card.get()));
        const QStringList faults = layoutFaults(s.card.get());
        s.card->hide();
        s.card.reset();
        if (s.cleanup)
            s.cleanup();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
};

TESTKIT_MAIN(TestCardLayouts)
#include "tst_cardlayouts.moc"
