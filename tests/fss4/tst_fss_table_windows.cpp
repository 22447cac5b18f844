// The 4-FSS table editors as a user reaches them: the register offscreen, Enter on a
// report opens its window, Enter on a table's line opens that table's editor or list,
// values are typed and saved with the keyboard, and the window reads the year row and
// its list of tables again once the editor is closed. A single-valued table (2014
// table 3 over its three months, then table 2 and its mark), table 1 with payment
// orders (F2, Ins, Backspace, Esc; line 16 on the open editor, table 7 apart), the
// 2014 table 3.1 list with a disabled employee, the patents with their amount form
// (Alt+S), the 2016 table 6.1 list paging its columns with the arrow keys, the lists
// fitting their windows in the main window's first size (6.1 keeping its page in
// view), the 2017 table 2 with and without lines 1.1 and 14.1, and a formed report
// whose every editor, list and card is read only.
#include "core/books/s_paspo_fm.h"
#include "core/mainwindow.h"
#include "core/zr_dlg.h"
#include "core/zrcontrols.h"
#include "fss4/afss4_dm.h"
#include "fss4/afss4_mf.h"
#include "fss4/fss_doc.h"
#include "fss4/fss_dm.h"
#include "fss4/fss_forms.h"
#include "fss4/fss_lists.h"
#include "fss4/fss_table_bk.h"
#include "fsskit.h"
#include "platform/common/decimal.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/query.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/gridheader.h"
#include "testkit/commands.h"
#include "testkit/captions.h"
#include "testkit/layout.h"
#include "testkit/mainwindow.h"
#include "testkit/menus.h"
#include "testkit/modal.h"
#include "testkit/suite.h"
#include "testkit/typing.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QTest>
#include <cmath>

using namespace fsskit;
using testkit::when;

namespace {

QString twMoney(const QVariant &v)
{
    const std::optional<Decimal> d = Decimal::fromVariant(v);
    return d ? d->rescaled(2).toString() : QStringLiteral("null");
}

TZRNumberEditEh *twCell(Tzr_bk *bk, const char *field)
{
    return bk->Editor<TZRNumberEditEh>(QByteArray("e").append(field).constData());
}

// What the cell shows, as an amount.
QString twShown(Tzr_bk *bk, const char *field)
{
    const auto v = twCell(bk, field)->value();
    return v ? v->rescaled(2).toString() : QStringLiteral("null");
}

// Clicks into the cell, types over it and leaves it by Tab, as a user does.
void twType(Tzr_bk *bk, const char *field, const QString &text)
{
    TZRNumberEditEh *e = twCell(bk, field);
    testkit::activate(bk);
    QTest::mouseClick(e, Qt::LeftButton, {}, e->rect().center());
    QVERIFY(e->hasFocus());
    e->selectAll();
    testkit::key(bk, Qt::Key_Backspace);
    testkit::typeText(e, text);
    testkit::key(bk, Qt::Key_Tab);
}

// The stored year row of report `nmr` in `table`, each column as text.
QStringList twStored(const QString &table, qint64 nmr)
{
    Query q(db(), QStringLiteral("select * from %1 where NMR = :N").arg(table));
    q.setParam(QStringLiteral("N"), nmr);
    q.open();
    QStringList out;
    if (q.next())
        for (int i = 0; i < q.columnCount(); ++i) {
            const QVariant v = q.value(i);
            const std::optional<Decimal> d = v.metaType() == QMetaType::fromType<Decimal>() ? Decimal::fromVariant(v) : std::nullopt;
            out << q.columns()[size_t(i)].name + QLatin1Char('=') + (d ? d->toString() : v.toString());
        }
    return out;
}

// Types into a text or date box from its start and leaves it by Tab.
void twTypeLine(Tzr_bk *bk, const char *name, const QString &text)
{
    auto *e = bk->Editor<QLineEdit>(name);
    testkit::activate(bk);
    e->setFocus();
    QVERIFY(e->hasFocus());
    testkit::key(bk, Qt::Key_Home);
    testkit::typeText(e, text);
    testkit::key(bk, Qt::Key_Tab);
}

// Moves the drop-down `name` `down` items on as a user does: Ins opens its list,
// Down moves, Enter takes the item.
void twChoose(Tzr_bk *bk, const char *name, int down)
{
    auto *c = bk->Editor<TZRComboBoxEh>(name);
    testkit::activate(bk);
    c->setFocus();
    QTest::keyClick(c, Qt::Key_Insert);
    QVERIFY(c->view()->isVisible());
    for (int i = 0; i < down; ++i)
        QTest::keyClick(c->view(), Qt::Key_Down);
    QTest::keyClick(c->view(), Qt::Key_Return);
    testkit::settle();
    QVERIFY(!c->isListOpen());
}

// A card or editor of a formed report: "Закрыть" alone, and no editor of `names`
// reached by Tab.
void twClosed(Tzr_bk *bk, const QStringList &names)
{
    QVERIFY(!bk->bSave->isVisible());
    QVERIFY(bk->bCancel->isVisible());
    QCOMPARE(bk->aCancel->text(), QStringLiteral("Закрыть"));
    QVERIFY(!names.isEmpty());
    for (const QString &n : names) {
        QWidget *w = bk->pBlank->findChild<QWidget *>(n);
        QVERIFY2(w, qPrintable(n));
        QVERIFY2(!(w->focusPolicy() & Qt::TabFocus), qPrintable(n));
    }
}

QStringList twNames(const CardTable &table)
{
    QStringList out;
    for (const CardEditor &e : table)
        out << QLatin1String(e.name);
    return out;
}

// The line codes the editor shows.
QStringList twCodes(TFss4_table_bk *bk)
{
    QStringList out;
    for (const fss::TableBlock &b : bk->Desc.blocks)
        for (const fss::TableLine &l : b.lines)
            for (QLabel *label : bk->pBlank->findChildren<QLabel *>())
                if (label->text() == l.code && label->isVisibleTo(bk) && !out.contains(l.code))
                    out << l.code;
    return out;
}

// "Сохранить" by its key.
void twSave(QWidget *card)
{
    testkit::key(card, Qt::Key_Return, Qt::ControlModifier);
}

TFss4_dm *twModule(qint64 nmr)
{
    return FindFssEdition(FssEditionForPeriod(db().selectValue(QStringLiteral("select NMP from AFSS4 where NMR = :N"),
                                                               {{"N", nmr}})))->DataModule();
}

// The mark the report window's list shows beside the table `code`.
QString twMark(TFss4_dm *dm, const QString &code)
{
    if (!dm->qDOC->locate(QStringLiteral("RAZ"), code))
        return QStringLiteral("no line %1").arg(code);
    return dm->qDOC->value(QStringLiteral("TAR_G")).toString().trimmed();
}

// Enter on the line `code` of the report window's list.
void twEnterOn(TFss4_doc *doc, TFss4_dm *dm, const QString &code)
{
    QVERIFY2(dm->qDOC->locate(QStringLiteral("RAZ"), code), qPrintable(code));
    testkit::key(doc->g, Qt::Key_Return);
    // The window is back on the line it opened.
    QCOMPARE(dm->qDOC->value(QStringLiteral("RAZ")).toString().trimmed(), code);
}

}

class TestFssTableWindows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void singleValuedTables();
    void commandsWaitForARefusedFigure_data();
    void commandsWaitForARefusedFigure();
    void table1WithAnOrder();
    void disabledEmployeesList();
    void leasedListPages_data();
    void leasedListPages();
    void listsFitTheirWindows_data();
    void listsFitTheirWindows();
    void editorsReadAsTheForm_data();
    void editorsReadAsTheForm();
    void editorHeadings_data();
    void editorHeadings();
    void reportWindowHeadsItsList_data();
    void reportWindowHeadsItsList();
    void everyEditorWithinTheFirstWindow_data();
    void everyEditorWithinTheFirstWindow();
    void editorsOpenOnTheirFirstLine_data();
    void editorsOpenOnTheirFirstLine();
    void table3EveryMonth();
    void paymentOrders();
    void orderCardCaptions_data();
    void orderCardCaptions();
    void orderRefusalStandsOverTheCard();
    void patentsAndTheirSum();
    void table2of2017_data();
    void table2of2017();
    void formedReadOnly_data();
    void formedReadOnly();

private:
    // Shows the register on report `nmr` and presses Enter on it: `inWindow` runs in the
    // report window, which Esc closes after it.
    void throughWindow(qint64 nmr, const std::function<void(TFss4_doc *, TFss4_dm *)> &inWindow);
    testkit::StandInMain m_main{QDate(2014, 4, 10), {1000, 700}};
};

void TestFssTableWindows::initTestCase()
{
    SetMainWindow(&m_main);
}

void TestFssTableWindows::init()
{
    fsskit::startWindowTest();
}

void TestFssTableWindows::cleanup()
{
    fsskit::finishWindowTest();
}

void TestFssTableWindows::cleanupTestCase()
{
    SetMainWindow(nullptr);
}

void TestFssTableWindows::throughWindow(qint64 nmr, const std::function<void(TFss4_doc *, TFss4_dm *)> &inWindow)
{
    TAFSS4_mf mf;
    mf.OpenRegister();
    mf.show();
    QVERIFY(QTest::qWaitForWindowExposed(&mf));
    QVERIFY(AFSS4_dm->qAFSS4->locate(QStringLiteral("NMR"), nmr));
    bool ran = false;
    testkit::whenModal([](QWidget *w) { return qobject_cast<TFss4_doc *>(w) != nullptr; }, [&](QWidget *w) {
        auto *doc = static_cast<TFss4_doc *>(w);
        inWindow(doc, twModule(nmr));
        ran = true;
        testkit::key(doc, Qt::Key_Escape);
    });
    testkit::key(mf.g, Qt::Key_Return);
    QVERIFY(ran);
}

// 2014 table 3: the months typed update line 4 and the year to date on the open
// editor; saved, the window's year row has them. Table 2: a value typed and saved
// marks its line in the window's list.
void TestFssTableWindows::singleValuedTables()
{
    const qint64 nmr = newReport(14201);
    throughWindow(nmr, [&](TFss4_doc *doc, TFss4_dm *dm) {
        when<TFss4_table_bk>([](TFss4_table_bk *bk) {
            QCOMPARE(bk->objectName(), QStringLiteral("A14FSS4_30_bk"));
            twType(bk, "T30P01N", QStringLiteral("1000"));
            twType(bk, "T30P01M1", QStringLiteral("100"));
            twType(bk, "T30P02M1", QStringLiteral("30"));
            QCOMPARE(twShown(bk, "T30P04M1"), QStringLiteral("70.00"));
            QCOMPARE(twShown(bk, "T30P01G"), QStringLiteral("1100.00"));
            QCOMPARE(twShown(bk, "T30P04G"), QStringLiteral("1070.00"));
            twSave(bk);
        });
        twEnterOn(doc, dm, QStringLiteral("30"));
        QCOMPARE(twMoney(dm->qYear->value("T30P04M1")), QStringLiteral("70.00"));
        QCOMPARE(twMoney(dm->qYear->value("T30P01G")), QStringLiteral("1100.00"));

        QCOMPARE(twMark(dm, QStringLiteral("20")), QString());
        when<TFss4_table_bk>([](TFss4_table_bk *bk) {
            QCOMPARE(bk->objectName(), QStringLiteral("A14FSS4_20_bk"));
            twType(bk, "T20P01C", QStringLiteral("500"));
            twSave(bk);
        });
        twEnterOn(doc, dm, QStringLiteral("20"));
        QCOMPARE(twMark(dm, QStringLiteral("20")), QStringLiteral("*"));
    });
    QCOMPARE(twMoney(db().selectValue(QStringLiteral("select T30P01M1 from A14FSS4 where NMR = :N"), {{"N", nmr}})),
             QStringLiteral("100.00"));
    QCOMPARE(twMoney(db().selectValue(QStringLiteral("select T20P01C from A14FSS4 where NMR = :N"), {{"N", nmr}})),
             QStringLiteral("500.00"));
}

void TestFssTableWindows::commandsWaitForARefusedFigure_data()
{
    QTest::addColumn<QString>("code");      // the line of the report window
    QTest::addColumn<QString>("field");
    QTest::newRow("2014 table 3") << "30" << "T30P01N";
    QTest::newRow("2014 table 3.1, a new row") << "31" << "SUM1";
}

// From the 2014 report window: a table's window, or the card of a new row of a
// table's list, with "123 456 789 012,34" (too long for the field) standing in an
// amount. No command of the card (its keys, buttons, menus, read from the card
// itself) runs past it, nothing is written, the figure stays with the keyboard in it.
void TestFssTableWindows::commandsWaitForARefusedFigure()
{
    QFETCH(QString, code);
    QFETCH(QString, field);
    const qint64 nmr = newReport(14201);
    const int ins = int(db().nextId());
    db().execute(QStringLiteral("insert into PASPO (INS, FM, IM, OT) values (:I, 'Веселова', 'Анна', 'Ивановна')"), {{"I", ins}});
    QStringList faults, tried;
    QString before;
    const auto check = [&](Tzr_bk *bk) {
        Tzr_dlgAnswers answers;
        TZRNumberEditEh *e = twCell(bk, field.toLatin1().constData());
        QVERIFY(e);
        testkit::activate(bk);
        e->setFocus(Qt::TabFocusReason);
        e->selectAll();
        testkit::typeText(e, QStringLiteral("123 456 789 012,34"));
        before = testkit::programState();
        faults = testkit::refusedFigureFaults(bk, e, answers, &tried);
        bk->done(Tzr_bk::mrCancel);
    };
    throughWindow(nmr, [&](TFss4_doc *doc, TFss4_dm *dm) {
        if (code == QLatin1String("31")) {
            when<TFss4_list_fm>([&](TFss4_list_fm *w) {
                when<TS_PASPO_fm>([ins](TS_PASPO_fm *p) {
                    QVERIFY(p->DataSet->locate(QStringLiteral("INS"), ins));
                    p->Choose();
                });
                when<TFss4_row_bk>(check);
                testkit::key(w->Frame->g, Qt::Key_Insert);
                testkit::key(w, Qt::Key_Escape);
            });
        } else {
            when<TFss4_table_bk>(check);
        }
        twEnterOn(doc, dm, code);
    });
    QCOMPARE(testkit::failedSteps(), 0);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    QVERIFY2(tried.contains(QStringLiteral("key Ctrl+Return (Сохранить)")), qPrintable(tried.join(QStringLiteral(", "))));
    QCOMPARE(testkit::programState(), before);
}

// Table 1: F2 to the orders, Ins for a new order typed and saved, line 16 on the open
// editor at once, Esc back to the cell, Esc again closes the editor (the order is
// kept, the cell typed is not); the window's year row has the order.
void TestFssTableWindows::table1WithAnOrder()
{
    const qint64 nmr = newReport(14201);
    throughWindow(nmr, [&](TFss4_doc *doc, TFss4_dm *dm) {
        when<TFss4_table_bk>([](TFss4_table_bk *bk) {
            QCOMPARE(bk->objectName(), QStringLiteral("A14FSS4_10_bk"));
            twType(bk, "T10P01", QStringLiteral("12"));
            QWidget *remembered = QApplication::focusWidget();
            testkit::key(bk, Qt::Key_F2);
            QVERIFY(bk->Orders->g->hasFocus());
            // Taller than the screen, the editor scrolls its lines; F2 brings the list
            // into view with the key hints under it, none cut at the view's edge.
            QVERIFY(bk->Scroll);
            testkit::settle();
            QStringList cut;
            int hints = 0;
            const QRect view = bk->Scroll->viewport()->rect();
            for (QLabel *l : bk->Orders->p2->findChildren<QLabel *>())
                if (l->isVisibleTo(bk)) {
                    ++hints;
                    const QRect at(l->mapTo(bk->Scroll->viewport(), QPoint(0, 0)), l->size());
                    if (!view.contains(at))
                        cut << QStringLiteral("%1 at %2,%3 %4x%5 in %6x%7").arg(l->text().trimmed()).arg(at.x()).arg(at.y())
                                   .arg(at.width()).arg(at.height()).arg(view.width()).arg(view.height());
                }
            QVERIFY(hints >= 3);
            QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
            when<TFss4_order_bk>([](TFss4_order_bk *card) {
                QCOMPARE(card->DataSet->value("MES").toString(), QStringLiteral("1"));
                card->DataSet->setValue(QStringLiteral("DAT"), QDate(2014, 1, 20));
                twType(card, "SMM", QStringLiteral("250,5"));
                twSave(card);
            });
            testkit::key(bk, Qt::Key_Insert);
            QCOMPARE(bk->Orders->Rows->recordCount(), 1);
            QCOMPARE(twShown(bk, "T10P16"), QStringLiteral("250.50"));
            testkit::key(bk, Qt::Key_Escape);
            QVERIFY(bk->isVisible());
            QCOMPARE(QApplication::focusWidget(), remembered);
            testkit::key(bk, Qt::Key_Escape);
        });
        twEnterOn(doc, dm, QStringLiteral("10"));
        QCOMPARE(twMoney(dm->qYear->value("T10P16M1")), QStringLiteral("250.50"));
        QCOMPARE(twMoney(dm->qYear->value("T10P01")), QStringLiteral("0.00"));
    });
    QCOMPARE(count(QStringLiteral("select count(*) from A14FSS4A where NMR = :N and TBL = '1'"), {{"N", nmr}}), 1);
}

// The 2014 table 3.1: Ins, the employee chosen in the picker the card opens, a date
// and an amount typed, saved; the list shows the row, and the window marks the line.
void TestFssTableWindows::disabledEmployeesList()
{
    const qint64 nmr = newReport(14201);
    const int ins = int(db().nextId());
    db().execute(QStringLiteral("insert into PASPO (INS, FM, IM, OT) values (:I, 'Веселова', 'Анна', 'Ивановна')"), {{"I", ins}});
    throughWindow(nmr, [&](TFss4_doc *doc, TFss4_dm *dm) {
        QCOMPARE(twMark(dm, QStringLiteral("31")), QString());
        when<TFss4_list_fm>([ins](TFss4_list_fm *w) {
            when<TS_PASPO_fm>([ins](TS_PASPO_fm *p) {
                QVERIFY(p->DataSet->locate(QStringLiteral("INS"), ins));
                p->Choose();
            });
            when<TFss4_row_bk>([](TFss4_row_bk *bk) {
                QCOMPARE(bk->Editor<TZREditEh>("eFM")->text().trimmed(), QStringLiteral("Веселова"));
                bk->DataSet->setValue(QStringLiteral("DAT1"), QDate(2013, 5, 1));
                twType(bk, "SUM1", QStringLiteral("700"));
                QCOMPARE(twShown(bk, "SUMG"), QStringLiteral("700.00"));
                twSave(bk);
            });
            testkit::key(w->Frame->g, Qt::Key_Insert);
            QCOMPARE(w->Frame->Rows->recordCount(), 1);
            QCOMPARE(w->Frame->Rows->value("FIO_G").toString().left(8), QStringLiteral("Веселова"));
            testkit::key(w, Qt::Key_Escape);
        });
        twEnterOn(doc, dm, QStringLiteral("31"));
        QCOMPARE(twMark(dm, QStringLiteral("31")), QStringLiteral("*"));
    });
    QCOMPARE(twMoney(db().selectValue(QStringLiteral("select SUM1 from A14FSS4B where NMR = :N and INS = :I"),
                                      {{"N", nmr}, {"I", ins}})),
             QStringLiteral("700.00"));
}

// The 2016 table 6.1 from a nine-month report: the two tariffs' columns 85 pixels at
// least and centred, the columns page with Right and Left, a row typed and saved on
// its card (the months' boxes equally wide); the window marks the line.
void TestFssTableWindows::leasedListPages_data()
{
    QTest::addColumn<QSize>("frame");
    QTest::newRow("wide window") << QSize(1000, 700);
    QTest::newRow("first window size") << QSize(808, 600);
}

void TestFssTableWindows::leasedListPages()
{
    QFETCH(QSize, frame);
    testkit::StandInMain program(QDate(2014, 4, 10), frame);
    SetMainWindow(&program);
    const auto back = qScopeGuard([this] { SetMainWindow(&m_main); });
    const qint64 nmr = newReport(16203, QDate(2016, 10, 10));
    throughWindow(nmr, [&](TFss4_doc *doc, TFss4_dm *dm) {
        QCOMPARE(twMark(dm, QStringLiteral("61")), QString());
        when<TFss4_list_fm>([](TFss4_list_fm *w) {
            DBGrid *g = w->Frame->g;
            auto shows = [g](const char *field) {
                for (const DBGrid::Column &c : g->visibleColumns())
                    if (c.field == QLatin1String(field))
                        return true;
                return false;
            };
            QCOMPARE(g->tag(), 1);
            QVERIFY(shows("T61P06_G"));
            // The two tariffs 85 pixels wide whatever the window's width (the other
            // columns give way), their values centred.
            const auto tariffs = [g](const std::function<void(const char *, int)> &check) {
                const QList<DBGrid::Column> vis = g->visibleColumns();
                int seen = 0;
                for (const char *tariff : {"T61P14", "T61P15"})
                    for (int c = 0; c < vis.size(); ++c)
                        if (vis[c].field == QLatin1String(tariff)) {
                            ++seen;
                            check(tariff, c);
                        }
                QCOMPARE(seen, 2);
            };
            // 85 pixels of the font the widths are given for, in the grid's font.
            const auto given = [g, tariffs] {
                tariffs([g](const char *tariff, int c) {
                    const int given = int(std::ceil(85 * g->widthScale()));
                    QVERIFY2(g->columnWidth(c) == given,
                             qPrintable(QStringLiteral("%1: %2, not %3").arg(tariff).arg(g->columnWidth(c)).arg(given)));
                });
            };
            given();
            testkit::key(g, Qt::Key_Right);
            QCOMPARE(g->tag(), 2);
            QVERIFY(shows("T61P12_G"));
            QVERIFY(!shows("T61P06_G"));
            given();
            testkit::key(g, Qt::Key_Right);
            QCOMPARE(g->tag(), 2);
            testkit::key(g, Qt::Key_Left);
            QCOMPARE(g->tag(), 1);
            when<TFss4_row_bk>([](TFss4_row_bk *bk) {
                // The months' boxes as wide as each other.
                const auto width = [bk](const char *name) { return bk->pBlank->findChild<QWidget *>(QLatin1String(name))->width(); };
                QCOMPARE(width("eT61P08"), width("eT61P10"));
                QCOMPARE(width("eT61P08"), width("eT61P12"));
                QCOMPARE(width("eT61P09"), width("eT61P11"));
                twType(bk, "T61P05", QStringLiteral("3"));
                twType(bk, "T61P06", QStringLiteral("900"));
                // The tariffs with their own decimals: one, and two with the discount.
                twType(bk, "T61P14", QStringLiteral("0,2"));
                twType(bk, "T61P15", QStringLiteral("0,18"));
                QCOMPARE(twCell(bk, "T61P14")->text(), QStringLiteral("0,2"));
                QCOMPARE(twCell(bk, "T61P15")->text(), QStringLiteral("0,18"));
                twSave(bk);
            });
            testkit::key(g, Qt::Key_Insert);
            QCOMPARE(w->Frame->Rows->recordCount(), 1);
            tariffs([g](const char *tariff, int c) {
                QCOMPARE(Qt::Alignment(g->model()->index(0, c).data(Qt::TextAlignmentRole).toInt()) & Qt::AlignHorizontal_Mask,
                         Qt::Alignment(Qt::AlignHCenter));
                QCOMPARE(g->cellText(0, c),
                         QLatin1String(tariff) == QLatin1String("T61P14") ? QStringLiteral("0,2") : QStringLiteral("0,18"));
            });
            testkit::key(w, Qt::Key_Escape);
        });
        twEnterOn(doc, dm, QStringLiteral("61"));
        QCOMPARE(twMark(dm, QStringLiteral("61")), QStringLiteral("*"));
    });
    QCOMPARE(twMoney(db().selectValue(QStringLiteral("select T61P06 from A15FSS4D where NMR = :N"), {{"N", nmr}})),
             QStringLiteral("900.00"));
}

void TestFssTableWindows::editorsReadAsTheForm_data()
{
    QTest::addColumn<int>("nmp");
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("narrow");   // within a screen of 1024 pixels
    QTest::newRow("2013 table 3") << 13203 << "30" << false;
    QTest::newRow("2014 table 3") << 14201 << "30" << false;
    QTest::newRow("2014 table 6") << 14201 << "60" << true;
    QTest::newRow("2015 table 6") << 15201 << "60" << true;
    QTest::newRow("2014 table 1 and its orders") << 14201 << "10" << false;
    QTest::newRow("2017 table 2 and its orders") << 17203 << "70" << false;
    QTest::newRow("2014 list 3.1") << 14201 << "31" << false;
    QTest::newRow("2014 list 4.5") << 14201 << "45" << false;
    QTest::newRow("2016 list 6.1") << 16203 << "61" << false;
}

// A table's editor opened from the report window: no two of its columns carry one
// number of the form, table 6 fits a screen of 1024 pixels without a sideways scroll;
// the tool buttons of its payment orders, or of a list, show their pictures.
void TestFssTableWindows::editorsReadAsTheForm()
{
    QFETCH(int, nmp);
    QFETCH(QString, code);
    QFETCH(bool, narrow);
    const qint64 nmr = newReport(nmp, QDate(2000 + nmp / 1000, 10, 10));
    const auto pictured = [](QWidget *w) {
        QStringList faults;
        int buttons = 0;
        for (const char *name : {"tbIns", "tbOpe", "tbDel", "tbSum", "tbLeft", "tbRight"})
            if (auto *b = w->findChild<QToolButton *>(QLatin1String(name))) {
                ++buttons;
                if (b->icon().isNull() || b->toolButtonStyle() != Qt::ToolButtonIconOnly)
                    faults << QLatin1String(name);
            }
        return buttons >= 3 ? faults : QStringList{QStringLiteral("no tool bar")};
    };
    throughWindow(nmr, [&](TFss4_doc *doc, TFss4_dm *dm) {
        const bool list = code == QLatin1String("31") || code == QLatin1String("45") || code == QLatin1String("61");
        if (list) {
            when<TFss4_list_fm>([&](TFss4_list_fm *w) {
                QCOMPARE(pictured(w), QStringList());
                testkit::key(w, Qt::Key_Escape);
            });
        } else {
            when<TFss4_table_bk>([&](TFss4_table_bk *bk) {
                const fss::TableDesc *desc = fss::FindFssTable(FssEditionForPeriod(nmp), code, nmp);
                QVERIFY(desc);
                // The numbers run on from column to column, as the paper numbers them
                // (the start of the period too: no two columns share a number).
                for (const fss::TableBlock &b : desc->blocks) {
                    int last = -1;
                    for (const fss::TableColumn &c : b.columns) {
                        if (c.number.isEmpty())
                            continue;
                        const int n = c.number.toInt();
                        QVERIFY2(last < 0 || n == last + 1, qPrintable(c.number));
                        last = n;
                    }
                }
                if (narrow)
                    QVERIFY2(bk->pBlank->width() + 20 <= 1024, qPrintable(QString::number(bk->pBlank->width())));
                if (bk->Orders)
                    QCOMPARE(pictured(bk->Orders), QStringList());
                testkit::key(bk, Qt::Key_Escape);
            });
        }
        twEnterOn(doc, dm, code);
    });
}

void TestFssTableWindows::editorsOpenOnTheirFirstLine_data()
{
    QTest::addColumn<int>("nmp");
    for (const auto &[name, nmp] : QList<std::pair<const char *, int>>{
             {"2013", 13203}, {"2014", 14201}, {"2015", 15201}, {"2016", 16203}, {"2017", 17203}})
        QTest::addRow("%s", name) << nmp;
}

// Every table editor of an edition opens with the keyboard in its first box to type
// (line 1), never on "Сохранить".
void TestFssTableWindows::editorsOpenOnTheirFirstLine()
{
    QFETCH(int, nmp);
    const qint64 nmr = newReport(nmp, QDate(2000 + nmp / 1000, 10, 10));
    throughWindow(nmr, [&](TFss4_doc *doc, TFss4_dm *dm) {
        QStringList faults;
        int shown = 0;
        for (const fss::TableDesc &d : fss::FssTables(FssEditionForPeriod(nmp), nmp)) {
            if (!dm->qDOC->locate(QStringLiteral("RAZ"), d.code))
                continue;
            when<TFss4_table_bk>([&](TFss4_table_bk *bk) {
                ++shown;
                const QList<QWidget *> inputs = bk->InputEditors();
                QWidget *focus = bk->focusWidget();
                if (!inputs.isEmpty() && focus != inputs.first())
                    faults << d.cls + QStringLiteral(": on ") + (focus ? focus->objectName() + QLatin1Char(' ') + QLatin1String(focus->metaObject()->className()) : QStringLiteral("nothing"))
                                  + QStringLiteral(", not ") + inputs.first()->objectName();
                testkit::key(bk, Qt::Key_Escape);
            });
            twEnterOn(doc, dm, d.code);
        }
        QVERIFY2(shown >= 3, qPrintable(QString::number(shown)));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    });
}

void TestFssTableWindows::editorHeadings_data()
{
    QTest::addColumn<int>("nmp");
    QTest::addColumn<QString>("code");
    // Each entry: "text" a fixed text the editor shows whole (its lines joined by a
    // blank); "text<eFIELD" that text just before the cell on its line; "text^other"
    // that text over the text (or the cell) `other`, from its left to beyond its middle.
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("2014 table 2") << 14201 << "20"
                                  << QStringList{"Наименование статей расходов 1^По временной нетрудоспособности",
                                                 "Код стр 2^1", "число случаев<eT20P01A", "число случаев<eT20P04A",
                                                 "кол-во получателей<eT20P07A", "кол-во получателей<eT20P09A"};
    QTest::newRow("2015 table 2") << 15201 << "20"
                                  << QStringList{"Наименование статей расходов 1", "число случаев<eT20P06A",
                                                 "кол-во получателей<eT20P11A"};
    QTest::newRow("2014 table 3") << 14201 << "30" << QStringList{"Наименование показателя 1", "Код стр 2"};
    QTest::newRow("2014 table 4.1") << 14201 << "41" << QStringList{"Наименование показателя 1", "Код стр 2"};
    QTest::newRow("2014 table 8") << 14201 << "80" << QStringList{"Наименование статей расходов 1", "Код стр 2"};
    QTest::newRow("2014 table 5") << 14201 << "50"
                                  << QStringList{"В том числе^Чернобыльская АЭС", "В том числе^ПО \"Маяк\"",
                                                 "В том числе^Семипалатинский полигон"};
    QTest::newRow("2015 table 5") << 15201 << "50" << QStringList{"В том числе^Чернобыльская АЭС", "В том числе^ПО"};
    QTest::newRow("2014 table 6") << 14201 << "60"
                                  << QStringList{"Наименование показателя 1^Всего на начало ОП", "Код стр 2^1",
                                                 "Выплаты и иные вознаграждения в пользу работников",
                                                 "Размер страхового тарифа в соответствии с классом профессио- нального риска (%) 6"};
    QTest::newRow("2015 table 6") << 15201 << "60" << QStringList{"Наименование показателя 1^Всего на начало ОП", "Код стр 2"};
    QTest::newRow("2014 table 1") << 14201 << "10" << QStringList{"за послед 3 мес ОП^1 мес", "за послед 3 мес ОП^3 мес"};
    QTest::newRow("2015 table 7") << 15201 << "70"
                                  << QStringList{"за послед 3 мес ОП^2 мес", "в том числе недоимка"};
    // The register's entry of line 5: the line's label as the form has it, the date's
    // and the number's captions over their cells.
    const QString register5 = QStringLiteral("Сведения из реестра аккредитованных организаций, осуществляющих "
                                             "деятельность в области информационных технологий*");
    const auto entry = [&register5](const QString &t) {
        return QStringList{register5,
                           QStringLiteral("Дата записи в реестре аккредитованных организаций^e%1P05A").arg(t),
                           QStringLiteral("№ записи в реестре аккредитованных организаций^e%1P05B").arg(t)};
    };
    QTest::newRow("2013 table 4.2") << 13203 << "42" << entry(QStringLiteral("T42"));
    QTest::newRow("2014 table 4.2") << 14201 << "42" << entry(QStringLiteral("T42"));
    QTest::newRow("2015 table 4") << 15201 << "40" << entry(QStringLiteral("T40"));
    QTest::newRow("2016 table 4") << 16203 << "40" << entry(QStringLiteral("T40"));
}

// The editor's headings and labels as the form gives them, where it gives them.
void TestFssTableWindows::editorHeadings()
{
    QFETCH(int, nmp);
    QFETCH(QString, code);
    QFETCH(QStringList, texts);
    const qint64 nmr = newReport(nmp, QDate(2000 + nmp / 1000, 10, 10));
    QStringList faults;
    throughWindow(nmr, [&](TFss4_doc *doc, TFss4_dm *dm) {
        when<TFss4_table_bk>([&](TFss4_table_bk *bk) {
            testkit::settle();
            const QList<QLabel *> labels = bk->pBlank->findChildren<QLabel *>();
            const auto shown = [](QLabel *l) {
                return l->text().replace(QLatin1Char('\n'), QLatin1Char(' ')).simplified();
            };
            const auto all = [&](const QString &text) {
                QList<QRect> out;
                for (QLabel *l : labels)
                    if (l->isVisibleTo(bk) && shown(l) == text)
                        out << l->geometry();
                return out;
            };
            for (const QString &t : texts) {
                const qsizetype before = t.indexOf(QLatin1Char('<')), over = t.indexOf(QLatin1Char('^'));
                const QString text = t.left(before >= 0 ? before : over >= 0 ? over : t.size());
                const QList<QRect> at = all(text);
                if (at.isEmpty()) {
                    faults << t + QStringLiteral(": not shown");
                    continue;
                }
                bool holds = true;
                if (before >= 0) {
                    QWidget *cell = bk->pBlank->findChild<QWidget *>(t.mid(before + 1));
                    holds = cell && std::any_of(at.begin(), at.end(), [cell](const QRect &r) {
                                const QRect c = cell->geometry();
                                return r.right() < c.left() && c.left() - r.right() < 16 && r.top() < c.bottom() && r.bottom() > c.top();
                            });
                } else if (over >= 0) {
                    QWidget *cell = bk->pBlank->findChild<QWidget *>(t.mid(over + 1));
                    const QList<QRect> under = cell ? QList<QRect>{cell->geometry()} : all(t.mid(over + 1));
                    holds = std::any_of(at.begin(), at.end(), [&under](const QRect &r) {
                        return std::any_of(under.begin(), under.end(), [&r](const QRect &u) {
                            return r.bottom() <= u.top() + 2 && r.left() <= u.left() + 2 && r.right() >= u.center().x();
                        });
                    });
                }
                if (!holds)
                    faults << t + QStringLiteral(": not where the form has it");
            }
            testkit::key(bk, Qt::Key_Escape);
        });
        twEnterOn(doc, dm, code);
    });
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void TestFssTableWindows::reportWindowHeadsItsList_data()
{
    QTest::addColumn<int>("nmp");
    for (const auto &[name, nmp] : QList<std::pair<const char *, int>>{{"2013", 13203}, {"2014", 14201}, {"2015", 15201}, {"2017", 17203}})
        QTest::addRow("%s", name) << nmp;
}

// The report window: its list of tables titled "  Таблица" from the left, the marks'
// column untitled; the key hints of its strip and the buttons of its tool bar.
void TestFssTableWindows::reportWindowHeadsItsList()
{
    QFETCH(int, nmp);
    const qint64 nmr = newReport(nmp, QDate(2000 + nmp / 1000, 10, 10));
    throughWindow(nmr, [nmp](TFss4_doc *doc, TFss4_dm *) {
        QAbstractItemModel *m = doc->g->model();
        QCOMPARE(m->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("  Таблица"));
        // From 2015 on an empty strip stands between the list and the key hints.
        if (nmp >= 15000) {
            QVERIFY(doc->pGridFooter2 && doc->pGridFooter2->isVisible());
            QCOMPARE(doc->pGridFooter2->geometry().top(), doc->g->geometry().bottom() + 1);
            for (const QLabel *l : doc->pGridFooter2->findChildren<QLabel *>())
                QVERIFY(l->text().isEmpty());
        } else {
            QCOMPARE(doc->pGridFooter2, nullptr);
        }
        QCOMPARE(Qt::Alignment(m->headerData(0, Qt::Horizontal, Qt::TextAlignmentRole).toInt()) & Qt::AlignHorizontal_Mask,
                 Qt::Alignment(Qt::AlignLeft));
        QCOMPARE(m->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QString());
        QCOMPARE(testkit::keyHintStates(doc), (QStringList{"  Ent", "   ~", "o-отчет", "  ^", "p  "}));
        // "Печать" is a picture, "Отчет" a caption.
        QCOMPARE(testkit::toolButtonStates(doc), (QStringList{"tbPrn: picture", "tbMnu: Отчет"}));
    });
}

void TestFssTableWindows::everyEditorWithinTheFirstWindow_data()
{
    QTest::addColumn<int>("nmp");
    QTest::addColumn<int>("font");   // of testkit::layoutFonts(); -1 the default
    for (const auto &[name, nmp] : QList<std::pair<const char *, int>>{
             {"2013", 13203}, {"2014", 14201}, {"2015", 15201}, {"2016", 16203}, {"2017", 17203}}) {
        QTest::addRow("%s default font", name) << nmp << -1;
        QTest::addRow("%s sans 12 px", name) << nmp << 1;
    }
}

// Every table editor of an edition, opened from the report window: its lines and the
// window itself (its title too) no wider than the main window's first size (808 pixels
// with the window's edges), no box, label or heading cut or run over another.
void TestFssTableWindows::everyEditorWithinTheFirstWindow()
{
    QFETCH(int, nmp);
    QFETCH(int, font);
    if (font >= 0)
        testkit::useFont(&testkit::layoutFonts().at(font));
    const auto back = qScopeGuard([] { testkit::useFont(nullptr); });
    const qint64 nmr = newReport(nmp, QDate(2000 + nmp / 1000, 10, 10));
    throughWindow(nmr, [&](TFss4_doc *doc, TFss4_dm *dm) {
        const QList<fss::TableDesc> tables = fss::FssTables(FssEditionForPeriod(nmp), nmp);
        QStringList all;
        int shown = 0;
        for (const fss::TableDesc &d : tables) {
            // The tables the report's list has (a 2017 report has no table 1).
            if (!dm->qDOC->locate(QStringLiteral("RAZ"), d.code))
                continue;
            ++shown;
            QStringList faults{QStringLiteral("not opened")};
            when<TFss4_table_bk>([&faults](TFss4_table_bk *bk) {
                testkit::settle();
                faults = testkit::layoutFaults(bk, bk->pBlank);
                // The lines with the margins and the window's edges within the main
                // window's first size; a window its title widens within a screen of
                // 1024 pixels.
                int lines = 0;
                for (QWidget *c : bk->pBlank->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
                    if (c->isVisibleTo(bk))
                        lines = std::max(lines, c->geometry().right() + 1);
                if (lines + 28 > 808)
                    faults << QStringLiteral("lines %1 pixels wide").arg(lines);
                faults += testkit::widthFaults(bk, QRect(0, 0, 808, 600));
                testkit::key(bk, Qt::Key_Escape);
            });
            twEnterOn(doc, dm, d.code);
            for (const QString &f : std::as_const(faults))
                all << d.cls + QStringLiteral(": ") + f;
        }
        QVERIFY2(shown >= 3, qPrintable(QString::number(shown)));
        QVERIFY2(all.isEmpty(), qPrintable(all.join(QLatin1Char('\n'))));
    });
}

void TestFssTableWindows::listsFitTheirWindows_data()
{
    QTest::addColumn<int>("nmp");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("code");
    QTest::newRow("3.1 of 2014") << 14201 << QDate(2014, 4, 10) << "31";
    QTest::newRow("4.5 of 2014") << 14201 << QDate(2014, 4, 10) << "45";
    QTest::newRow("3.1 of 2015") << 15201 << QDate(2015, 4, 10) << "31";
    QTest::newRow("4.3 of 2015") << 15201 << QDate(2015, 4, 10) << "43";
    QTest::newRow("6.1 of 2016") << 16203 << QDate(2016, 10, 10) << "61";
}

// Where the columns of a grid lie beyond its viewport, one line each; only the
// columns of the page shown with `page`.
QStringList twOutOfView(DBGrid *g, bool page = false)
{
    QStringList out;
    const QList<DBGrid::Column> vis = g->visibleColumns();
    for (int c = 0; c < vis.size(); ++c) {
        const int left = g->columnViewportPosition(c), right = left + g->columnWidth(c);
        if ((!page || vis[c].tag == g->tag()) && (left < 0 || right > g->viewport()->width()))
            out << QStringLiteral("%1 at %2..%3 of %4").arg(vis[c].field).arg(left).arg(right).arg(g->viewport()->width());
    }
    return out;
}

// The lists as the program opens them in its main window's first size, in the
// default font: every title shown whole on its lines, and the grid's columns within
// its viewport, no sideways scrolling. The 6.1 list opens with its organisation's
// columns and its first page of amounts in view, the first column whole; the page of
// amounts shown stays in view after each page step and on the next row.
void TestFssTableWindows::listsFitTheirWindows()
{
    QFETCH(int, nmp);
    QFETCH(QDate, date);
    QFETCH(QString, code);
    testkit::StandInMain program(date, {808, 600});
    SetMainWindow(&program);
    const auto back = qScopeGuard([this] { SetMainWindow(&m_main); });
    const qint64 nmr = newReport(nmp, date);
    if (code == QLatin1String("61"))
        for (int i = 0; i < 2; ++i)
            db().execute(QStringLiteral("insert into A15FSS4D (NMD, NMR, T61P06) values (gen_id(NMR_ID, 1), :N, 80)"), {{"N", nmr}});
    throughWindow(nmr, [&](TFss4_doc *doc, TFss4_dm *dm) {
        when<TFss4_list_fm>([code](TFss4_list_fm *w) {
            DBGrid *g = w->Frame->g;
            testkit::settle();
            QCOMPARE(testkit::titleFaults(g), QStringList());
            if (code != QLatin1String("61")) {
                QCOMPARE(twOutOfView(g), QStringList());
                QCOMPARE(g->horizontalScrollBar()->maximum(), 0);
            } else {
                QCOMPARE(g->tag(), 1);
                QCOMPARE(twOutOfView(g), QStringList());
                QCOMPARE(g->horizontalScrollBar()->value(), 0);
                testkit::key(g, Qt::Key_Right);
                QCOMPARE(g->tag(), 2);
                QVERIFY2(twOutOfView(g, true).isEmpty(), qPrintable(twOutOfView(g, true).join(QLatin1String("; "))));
                g->horizontalScrollBar()->setValue(0);
                testkit::key(g, Qt::Key_Right);
                QCOMPARE(twOutOfView(g, true), QStringList());
                testkit::key(g, Qt::Key_Left);
                QCOMPARE(g->tag(), 1);
                QCOMPARE(twOutOfView(g, true), QStringList());
                QCOMPARE(testkit::titleFaults(g), QStringList());
                // The next row: the page stays in view.
                const int row = g->currentIndex().row();
                testkit::key(g, Qt::Key_Down);
                QCOMPARE(g->currentIndex().row(), row + 1);
                QCOMPARE(twOutOfView(g, true), QStringList());
            }
            testkit::key(w, Qt::Key_Escape);
        });
        twEnterOn(doc, dm, code);
    });
}

// 2014 table 3 over the three months: each month's line 4 and the year to date follow
// on the open editor as they are typed; saved, the database has them.
void TestFssTableWindows::table3EveryMonth()
{
    const qint64 nmr = newReport(14201);
    throughWindow(nmr, [&](TFss4_doc *doc, TFss4_dm *dm) {
        when<TFss4_table_bk>([](TFss4_table_bk *bk) {
            // The months' common heading stands over all three of them.
            const QLabel *over = nullptr;
            for (const QLabel *l : bk->pBlank->findChildren<QLabel *>())
                if (l->text().startsWith(QStringLiteral("В том числе за последние")))
                    over = l;
            QVERIFY(over);
            QVERIFY(over->geometry().left() <= twCell(bk, "T30P01M1")->geometry().left());
            QVERIFY(over->geometry().right() >= twCell(bk, "T30P01M3")->geometry().right());
            twType(bk, "T30P01N", QStringLiteral("1000"));
            twType(bk, "T30P01M1", QStringLiteral("100"));
            twType(bk, "T30P01M2", QStringLiteral("200"));
            twType(bk, "T30P01M3", QStringLiteral("300"));
            twType(bk, "T30P02M2", QStringLiteral("20"));
            twType(bk, "T30P03M3", QStringLiteral("30,5"));
            twType(bk, "T30P03N", QStringLiteral("4"));
            QCOMPARE(twShown(bk, "T30P04M1"), QStringLiteral("100.00"));
            QCOMPARE(twShown(bk, "T30P04M2"), QStringLiteral("180.00"));
            QCOMPARE(twShown(bk, "T30P04M3"), QStringLiteral("269.50"));
            QCOMPARE(twShown(bk, "T30P01G"), QStringLiteral("1600.00"));
            QCOMPARE(twShown(bk, "T30P02G"), QStringLiteral("20.00"));
            QCOMPARE(twShown(bk, "T30P03G"), QStringLiteral("34.50"));
            QCOMPARE(twShown(bk, "T30P04G"), QStringLiteral("1545.50"));
            twSave(bk);
        });
        twEnterOn(doc, dm, QStringLiteral("30"));
        QCOMPARE(twMoney(dm->qYear->value("T30P04G")), QStringLiteral("1545.50"));
        QCOMPARE(twMark(dm, QStringLiteral("30")), QStringLiteral("*"));
    });
    for (const auto &[field, value] : {std::pair{"T30P01M2", "200.00"}, std::pair{"T30P01M3", "300.00"},
                                       std::pair{"T30P02M2", "20.00"}, std::pair{"T30P03M3", "30.50"}})
        QCOMPARE(twMoney(db().selectValue(QStringLiteral("select %1 from A14FSS4 where NMR = :N").arg(QLatin1String(field)),
                                          {{"N", nmr}})),
                 QLatin1String(value));
}

// Tables 1 and 7 of 2014 with their payment orders, all by keys: a table-7 order
// raises table 7's line 12 and never table 1's line 16. In table 1, after a typed
// cell, F2 goes to the orders; Ins opens a new order (month "1", no date or number,
// amount 0) that Esc leaves unwritten; two month-2 orders of 100.00 and 50.25 raise
// line 16 by 150.25 on the open editor as each card closes; Backspace opens one, its
// month changed to 3 moves its amount from month 2 to month 3. Esc goes back to the
// cell, Esc again closes: the orders are kept, the typed cell is not.
void TestFssTableWindows::paymentOrders()
{
    const qint64 nmr = newReport(14201);
    set(QStringLiteral("A14FSS4"), QStringLiteral("NMR"), nmr, {{"T10P16N", dec("5.00")}, {"T70P12N", dec("1.00")}});
    // An order typed into the card that Ins opens, its month `monthsOn` past "1".
    const auto newOrder = [](TFss4_table_bk *bk, int monthsOn, const QString &date, const QString &dok, const QString &smm) {
        when<TFss4_order_bk>([=](TFss4_order_bk *card) {
            QCOMPARE(card->windowTitle(), QStringLiteral("  Платежное поручение"));
            if (monthsOn)
                twChoose(card, "cMES", monthsOn);
            twTypeLine(card, "dDAT", date);
            twTypeLine(card, "eDOK", dok);
            twType(card, "SMM", smm);
            twSave(card);
        });
        testkit::key(bk, Qt::Key_Insert);
    };
    throughWindow(nmr, [&](TFss4_doc *doc, TFss4_dm *dm) {
        when<TFss4_table_bk>([&](TFss4_table_bk *bk) {
            QCOMPARE(bk->objectName(), QStringLiteral("A14FSS4_70_bk"));
            QCOMPARE(twShown(bk, "T70P12"), QStringLiteral("1.00"));
            testkit::key(bk, Qt::Key_F2);
            QVERIFY(bk->Orders->g->hasFocus());
            newOrder(bk, 1, QStringLiteral("03022014"), QStringLiteral("70"), QStringLiteral("999"));
            QCOMPARE(twShown(bk, "T70P12"), QStringLiteral("1000.00"));
            testkit::key(bk, Qt::Key_Escape);
            testkit::key(bk, Qt::Key_Escape);
        });
        twEnterOn(doc, dm, QStringLiteral("70"));

        when<TFss4_table_bk>([&](TFss4_table_bk *bk) {
            QCOMPARE(bk->objectName(), QStringLiteral("A14FSS4_10_bk"));
            // The table-7 order is not table 1's.
            QCOMPARE(twShown(bk, "T10P16"), QStringLiteral("5.00"));
            twType(bk, "T10P01", QStringLiteral("12"));
            QWidget *remembered = QApplication::focusWidget();
            testkit::key(bk, Qt::Key_F2);
            QVERIFY(bk->Orders->g->hasFocus());
            QCOMPARE(bk->Orders->Rows->recordCount(), 0);
            // The orders' columns fill the list's width.
            int across = 0;
            for (int i = 0; i < bk->Orders->g->header()->count(); ++i)
                across += bk->Orders->g->header()->sectionSize(i);
            QCOMPARE(across, bk->Orders->g->viewport()->width());

            when<TFss4_order_bk>([](TFss4_order_bk *card) {
                QCOMPARE(card->Editor<TZRComboBoxEh>("cMES")->currentText(), QStringLiteral(" 1 мес "));
                QVERIFY(card->DataSet->value("DAT").isNull());
                QCOMPARE(card->Editor<QLineEdit>("eDOK")->text(), QString());
                QCOMPARE(twMoney(card->DataSet->value("SMM")), QStringLiteral("0.00"));
                testkit::key(card, Qt::Key_Escape);
            });
            testkit::key(bk, Qt::Key_Insert);
            QCOMPARE(bk->Orders->Rows->recordCount(), 0);
            QCOMPARE(count(QStringLiteral("select count(*) from A14FSS4A where NMR = :N and TBL = '1'"), {{"N", nmr}}), 0);

            newOrder(bk, 1, QStringLiteral("10022014"), QStringLiteral("101"), QStringLiteral("100"));
            QCOMPARE(twShown(bk, "T10P16"), QStringLiteral("105.00"));
            newOrder(bk, 1, QStringLiteral("12022014"), QStringLiteral("102"), QStringLiteral("50,25"));
            QCOMPARE(twShown(bk, "T10P16"), QStringLiteral("155.25"));
            QCOMPARE(twMoney(bk->DataSet->value("T10P16M2")), QStringLiteral("150.25"));
            QCOMPARE(bk->Orders->Rows->recordCount(), 2);

            // The second into month 3: the line's total stays, its months follow.
            QVERIFY(bk->Orders->Rows->locate(QStringLiteral("DOK"), QStringLiteral("102")));
            when<TFss4_order_bk>([](TFss4_order_bk *card) {
                QCOMPARE(card->DataSet->value("DOK").toString().trimmed(), QStringLiteral("102"));
                twChoose(card, "cMES", 1);
                twSave(card);
            });
            testkit::key(bk, Qt::Key_Backspace);
            QCOMPARE(twMoney(bk->DataSet->value("T10P16M2")), QStringLiteral("100.00"));
            QCOMPARE(twMoney(bk->DataSet->value("T10P16M3")), QStringLiteral("50.25"));
            QVERIFY(bk->DataSet->value("T10P16P3").toString().contains(QStringLiteral("102")));
            QVERIFY(!bk->DataSet->value("T10P16P2").toString().contains(QStringLiteral("102")));
            QCOMPARE(twShown(bk, "T10P16"), QStringLiteral("155.25"));

            // The cell typed before the orders is still unsaved.
            QCOMPARE(twShown(bk, "T10P01"), QStringLiteral("12.00"));
            testkit::key(bk, Qt::Key_Escape);
            QVERIFY(bk->isVisible());
            QCOMPARE(QApplication::focusWidget(), remembered);
            testkit::key(bk, Qt::Key_Escape);
        });
        twEnterOn(doc, dm, QStringLiteral("10"));
        QCOMPARE(twMoney(dm->qYear->value("T10P01")), QStringLiteral("0.00"));
        QCOMPARE(twMoney(dm->qYear->value("T10P16")), QStringLiteral("155.25"));
        QCOMPARE(twMoney(dm->qYear->value("T10P16M3")), QStringLiteral("50.25"));
        QCOMPARE(twMoney(dm->qYear->value("T70P12")), QStringLiteral("1000.00"));
    });
    QCOMPARE(twMoney(db().selectValue(QStringLiteral("select T10P01 from A14FSS4 where NMR = :N"), {{"N", nmr}})),
             QStringLiteral("0.00"));
    QCOMPARE(db().selectValue(QStringLiteral("select MES from A14FSS4A where NMR = :N and DOK = '102'"), {{"N", nmr}}).toString(),
             QStringLiteral("3"));
    QCOMPARE(db().selectValue(QStringLiteral("select DAT from A14FSS4A where NMR = :N and DOK = '101'"), {{"N", nmr}}).toDate(),
             QDate(2014, 2, 10));
    QCOMPARE(count(QStringLiteral("select count(*) from A14FSS4A where NMR = :N and TBL = '7'"), {{"N", nmr}}), 1);
}

// The 2014 patents (table 4.5): a card typed whole, its total from the start of the
// year following the amounts before it is saved; a second patent; Alt+S totals the
// list on the row it stands on.
void TestFssTableWindows::orderCardCaptions_data()
{
    QTest::addColumn<int>("nmp");
    QTest::addColumn<QString>("date");   // the caption before the date, "" for none
    QTest::newRow("2013") << 13203 << "";
    QTest::newRow("2014") << 14201 << "";
    QTest::newRow("2015") << 15201 << "от";
    QTest::newRow("2016") << 16203 << "от";
}

// The payment-order card that Ins opens from table 1: the month, the date, the number
// and the amount under their labels; the date captioned "от" from 2015 on only.
void TestFssTableWindows::orderCardCaptions()
{
    QFETCH(int, nmp);
    QFETCH(QString, date);
    const qint64 nmr = newReport(nmp, QDate(2000 + nmp / 1000, 10, 10));
    QStringList faults{QStringLiteral("no card")};
    throughWindow(nmr, [&](TFss4_doc *doc, TFss4_dm *dm) {
        when<TFss4_table_bk>([&](TFss4_table_bk *bk) {
            testkit::key(bk, Qt::Key_F2);
            QVERIFY(bk->Orders->g->hasFocus());
            when<TFss4_order_bk>([&](TFss4_order_bk *card) {
                faults = testkit::captionFaults(card, {"cMES^Месяц", "dDAT^Дата", "eDOK^№", "eSMM^Сумма", "dDAT=" + date});
                testkit::key(card, Qt::Key_Escape);
            });
            testkit::key(bk, Qt::Key_Insert);
            testkit::key(bk, Qt::Key_Escape);
            testkit::key(bk, Qt::Key_Escape);
        });
        twEnterOn(doc, dm, QStringLiteral("10"));
    });
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

// Ctrl+Enter on a payment order without its date: the refusal stands over the order
// card it is about (the card's message), not over the table editor below the card.
void TestFssTableWindows::orderRefusalStandsOverTheCard()
{
    const qint64 nmr = newReport(14201);
    QStringList faults{QStringLiteral("no card")};
    throughWindow(nmr, [&](TFss4_doc *doc, TFss4_dm *dm) {
        when<TFss4_table_bk>([&](TFss4_table_bk *bk) {
            testkit::key(bk, Qt::Key_F2);
            when<TFss4_order_bk>([&](TFss4_order_bk *card) {
                faults = testkit::refusalPlaceFaults(card, bk, QStringLiteral("Дата  \"   .   .   \"  ?"));
                testkit::key(card, Qt::Key_Escape);
            });
            testkit::key(bk, Qt::Key_Insert);
            testkit::key(bk, Qt::Key_Escape);
            testkit::key(bk, Qt::Key_Escape);
        });
        twEnterOn(doc, dm, QStringLiteral("10"));
    });
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void TestFssTableWindows::patentsAndTheirSum()
{
    const qint64 nmr = newReport(14201);
    const auto patent = [](TFss4_list_fm *w, const QString &dok, const std::function<void(TFss4_row_bk *)> &amounts) {
        when<TFss4_row_bk>([=](TFss4_row_bk *bk) {
            QCOMPARE(bk->windowTitle(), QStringLiteral("  Сведения о патенте"));
            twTypeLine(bk, "eDOK", dok);
            twTypeLine(bk, "ePAT", QStringLiteral("05"));
            twTypeLine(bk, "dDAT1", QStringLiteral("01012014"));
            twTypeLine(bk, "dDAT2", QStringLiteral("31122014"));
            amounts(bk);
            twSave(bk);
        });
        testkit::key(w->Frame->g, Qt::Key_Insert);
    };
    throughWindow(nmr, [&](TFss4_doc *doc, TFss4_dm *dm) {
        when<TFss4_list_fm>([&](TFss4_list_fm *w) {
            patent(w, QStringLiteral("77-001"), [](TFss4_row_bk *bk) {
                twType(bk, "SUMN", QStringLiteral("1000"));
                twType(bk, "SUM1", QStringLiteral("200"));
                twType(bk, "SUM2", QStringLiteral("-50"));
                QCOMPARE(twShown(bk, "SUMG"), QStringLiteral("1150.00"));
                twType(bk, "SUM1", QStringLiteral("100"));
                QCOMPARE(twShown(bk, "SUMG"), QStringLiteral("1050.00"));
            });
            patent(w, QStringLiteral("77-002"), [](TFss4_row_bk *bk) { twType(bk, "SUM1", QStringLiteral("250")); });
            QCOMPARE(w->Frame->Rows->recordCount(), 2);
            QVERIFY(w->Frame->Rows->locate(QStringLiteral("DOK"), QStringLiteral("77-001")));
            const int row = w->Frame->Rows->recNo();
            when<TSums_bk>([](TSums_bk *s) {
                QCOMPARE(s->windowTitle(), QStringLiteral("  Сумма"));
                QCOMPARE(s->Box("SUMG")->text(), QStringLiteral("1300,00"));
                QCOMPARE(s->Box("SUM1")->text(), QStringLiteral("350,00"));
                QCOMPARE(s->Box("SUM2")->text(), QStringLiteral("-50,00"));
                QCOMPARE(s->Box("SUM3")->text(), QStringLiteral("0,00"));
                // Four boxes in a row, each under its label.
                const QList<std::pair<const char *, QString>> heads{{"SUMG", QStringLiteral("Всего с начала РП")},
                                                                   {"SUM1", QStringLiteral("1 месяц")},
                                                                   {"SUM2", QStringLiteral("2 месяц")},
                                                                   {"SUM3", QStringLiteral("3 месяц")}};
                for (const auto &[field, head] : heads) {
                    const auto *l = s->findChild<QLabel *>(QStringLiteral("l") + QLatin1String(field));
                    QVERIFY2(l, field);
                    QCOMPARE(l->text(), head);
                    const QRect box = s->Box(field)->geometry();
                    QCOMPARE(l->geometry().left(), box.left());
                    QVERIFY(l->geometry().bottom() < box.top());
                    QCOMPARE(box.top(), s->Box("SUMG")->geometry().top());
                }
                testkit::key(s, Qt::Key_Escape);
            });
            testkit::key(w->Frame->g, Qt::Key_S, Qt::AltModifier);
            QCOMPARE(w->Frame->Rows->recNo(), row);
            testkit::key(w, Qt::Key_Escape);
        });
        twEnterOn(doc, dm, QStringLiteral("45"));
        QCOMPARE(twMark(dm, QStringLiteral("45")), QStringLiteral("*"));
    });
    QCOMPARE(twMoney(db().selectValue(QStringLiteral("select sum(SUM1) from A14FSS4C where NMR = :N"), {{"N", nmr}})),
             QStringLiteral("350.00"));
    QCOMPARE(twMoney(db().selectValue(QStringLiteral("select SUM2 from A14FSS4C where NMR = :N and DOK = '77-001'"), {{"N", nmr}})),
             QStringLiteral("-50.00"));
}

void TestFssTableWindows::table2of2017_data()
{
    QTest::addColumn<int>("nmp");
    QTest::addColumn<int>("lines");
    QTest::newRow("half-year 17202") << 17202 << 20;
    QTest::newRow("nine months 17203") << 17203 << 22;
}

// The 2017 table 2 (the list's code "70"): 20 lines to the half-year; from the nine
// months lines 1.1 and 14.1 too, 10.00 typed in each raising lines 8 and 18.
void TestFssTableWindows::table2of2017()
{
    QFETCH(int, nmp);
    QFETCH(int, lines);
    const qint64 nmr = newReport(nmp, QDate(2017, 10, 10));
    const bool later = lines == 22;
    throughWindow(nmr, [&](TFss4_doc *doc, TFss4_dm *dm) {
        QVERIFY(!dm->qDOC->locate(QStringLiteral("RAZ"), QStringLiteral("10")));
        QVERIFY(dm->qDOC->locate(QStringLiteral("RAZ"), QStringLiteral("70")));
        QVERIFY(dm->qDOC->value(QStringLiteral("RAZ_G")).toString().trimmed().startsWith(QStringLiteral("2.")));
        when<TFss4_table_bk>([&](TFss4_table_bk *bk) {
            QVERIFY(bk->windowTitle().startsWith(QStringLiteral("  2.")));
            const QStringList codes = twCodes(bk);
            QCOMPARE(int(codes.size()), lines);
            QCOMPARE(codes.contains(QStringLiteral("1.1")), later);
            QCOMPARE(codes.contains(QStringLiteral("14.1")), later);
            QCOMPARE(bk->pBlank->findChild<QWidget *>(QStringLiteral("eT70P011")) != nullptr, later);
            if (!later) {
                testkit::key(bk, Qt::Key_Escape);
                return;
            }
            twType(bk, "T70P01", QStringLiteral("5"));
            QCOMPARE(twShown(bk, "T70P08"), QStringLiteral("5.00"));
            twType(bk, "T70P011", QStringLiteral("10"));
            QCOMPARE(twShown(bk, "T70P08"), QStringLiteral("15.00"));
            QCOMPARE(twMoney(bk->DataSet->value("T70P18")), QStringLiteral("0.00"));
            twType(bk, "T70P141", QStringLiteral("10"));
            QCOMPARE(twShown(bk, "T70P18"), QStringLiteral("10.00"));
            twSave(bk);
        });
        twEnterOn(doc, dm, QStringLiteral("70"));
    });
    if (later)
        QCOMPARE(twMoney(db().selectValue(QStringLiteral("select T70P011 + T70P141 from A15FSS4 where NMR = :N"), {{"N", nmr}})),
                 QStringLiteral("20.00"));
}

void TestFssTableWindows::formedReadOnly_data()
{
    QTest::addColumn<int>("nmp");
    QTest::newRow("2012") << 12201;
    QTest::newRow("2014") << 14201;
    QTest::newRow("2016 nine months") << 16203;
    QTest::newRow("2017 nine months") << 17203;
}

// A formed report through its window: every table of its list opens read only with
// "Закрыть" alone; the orders and the lists take no Ins or Del by key (the actions
// are locked and, reached all the same, say "= Запрет =" / "Период закрыт");
// Backspace opens each card read only; the amounts still total. Nothing is written.
void TestFssTableWindows::formedReadOnly()
{
    QFETCH(int, nmp);
    const qint64 nmr = newReport(nmp, QDate(2000 + nmp / 1000, 10, 10));
    TFss4_dm *dm0 = twModule(nmr);
    const QString t = dm0->Edition().table;
    const int ins = int(db().nextId());
    db().execute(QStringLiteral("insert into PASPO (INS, FM, IM, OT) values (:I, 'Зимина', 'Ольга', 'Петровна')"), {{"I", ins}});
    for (const char *tbl : {"1", "7"})
        addOrder(t + QLatin1Char('A'), nmr, QLatin1String(tbl), QStringLiteral("2"), QDate(2000 + nmp / 1000, 2, 3), QStringLiteral("9"),
                 QStringLiteral("10.00"));
    db().execute(QStringLiteral("insert into %1B (NMB, NMR, INS, FM) values (gen_id(NMR_ID, 1), :N, :I, 'Зимина')").arg(t),
                 {{"N", nmr}, {"I", ins}});
    if (nmp >= 14000)
        db().execute(QStringLiteral("insert into %1C (NMC, NMR, DOK, DAT1, DAT2, SUM1) values (gen_id(NMR_ID, 1), :N, 'P1', "
                                    "'2014-01-01', '2014-12-31', 70)").arg(t),
                     {{"N", nmr}});
    if (nmp >= 16203)
        db().execute(QStringLiteral("insert into %1D (NMD, NMR, T61P06) values (gen_id(NMR_ID, 1), :N, 80)").arg(t), {{"N", nmr}});
    set(QStringLiteral("AFSS4"), QStringLiteral("NMR"), nmr, {{"STS", QStringLiteral("*")}});
    const int rows = rowsOf(nmr);
    const QStringList before = twStored(t, nmr);

    // Ins and Del by key do nothing; reached otherwise they are refused; Backspace
    // opens the card of the current row read only.
    const auto lockedList = [](TRowsFrame *f, QWidget *w, const testkit::ModalMatch &isCard,
                               const std::function<QStringList(Tzr_bk *)> &editors) {
        QVERIFY(!f->Rows->isEmpty());
        const int n = f->Rows->recordCount();
        testkit::activate(w);
        f->g->setFocus();
        QVERIFY(!f->aIns->isEnabled());
        QVERIFY(!f->aDel->isEnabled());
        QVERIFY(!f->lIns->isEnabled());
        QVERIFY(!f->lDel->isEnabled());
        {
            Tzr_dlgAnswers answers;
            testkit::key(f->g, Qt::Key_Insert);
            testkit::key(f->g, Qt::Key_Delete);
            QCOMPARE(answers.Seen.size(), 0);
            f->aInsExecute();
            f->aDelExecute();
            QCOMPARE(answers.Seen.size(), 2);
            for (const Tzr_dlgSeen &seen : answers.Seen) {
                QCOMPARE(seen.Text2, QStringLiteral("= Запрет ="));
                QCOMPARE(seen.Text3, QStringLiteral("Период закрыт"));
            }
        }
        QCOMPARE(f->Rows->recordCount(), n);
        testkit::whenModal(isCard, [editors](QWidget *w) {
            auto *card = static_cast<Tzr_bk *>(w);
            twClosed(card, editors(card));
            testkit::key(card, Qt::Key_Escape);
        });
        testkit::key(f->g, Qt::Key_Backspace);
        QCOMPARE(f->Rows->recordCount(), n);
    };

    throughWindow(nmr, [&](TFss4_doc *doc, TFss4_dm *dm) {
        QVERIFY(doc->Formed);
        QStringList codes;
        for (dm->qDOC->first(); !dm->qDOC->eof(); dm->qDOC->next())
            codes << dm->qDOC->value(QStringLiteral("RAZ")).toString().trimmed();
        QVERIFY(codes.size() >= 6);
        for (const QString &code : codes) {
            const auto isTable = [](QWidget *w) {
                return qobject_cast<TFss4_table_bk *>(w) != nullptr || qobject_cast<TFss4_list_fm *>(w) != nullptr;
            };
            testkit::whenModal(isTable, [&](QWidget *w) {
                if (auto *bk = qobject_cast<TFss4_table_bk *>(w)) {
                    QStringList cells;
                    for (const fss::TableCell &c : bk->Desc.cells())
                        cells << QStringLiteral("e") + c.field;
                    twClosed(bk, cells);
                    // Typed into all the same, a cell takes nothing.
                    auto *first = bk->pBlank->findChild<QLineEdit *>(cells.first());
                    first->setFocus();
                    testkit::typeText(first, QStringLiteral("7"));
                    QVERIFY(!bk->DataSet->isEditing());
                    if (bk->Orders) {
                        testkit::key(bk, Qt::Key_F2);
                        QVERIFY(bk->Orders->g->hasFocus());
                        lockedList(
                            bk->Orders, bk, [](QWidget *c) { return qobject_cast<TFss4_order_bk *>(c) != nullptr; },
                            [](Tzr_bk *) { return twNames(TFss4_order_bk::Table(false)); });
                        testkit::key(bk, Qt::Key_Escape);
                    }
                    testkit::key(bk, Qt::Key_Escape);
                } else if (auto *list = qobject_cast<TFss4_list_fm *>(w)) {
                    lockedList(
                        list->Frame, list, [](QWidget *c) { return qobject_cast<TFss4_row_bk *>(c) != nullptr; },
                        [](Tzr_bk *card) { return twNames(static_cast<TFss4_row_bk *>(card)->Spec().table); });
                    if (list->Frame->aSum && list->Frame->tbSum) {
                        when<TSums_bk>([](TSums_bk *s) { testkit::key(s, Qt::Key_Escape); });
                        testkit::key(list->Frame->g, Qt::Key_S, Qt::AltModifier);
                    }
                    testkit::key(list, Qt::Key_Escape);
                }
            });
            twEnterOn(doc, dm, code);
        }
    });
    QCOMPARE(rowsOf(nmr), rows);
    QCOMPARE(twStored(t, nmr), before);
}

#include "tst_fss_table_windows.moc"
TESTKIT_REGISTER(TestFssTableWindows)
