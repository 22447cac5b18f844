// The 4-FSS table editors as a user reaches them: the register offscreen, Enter on a
// report opens its window, Enter on a table's line opens that table's editor or list,
// values are typed and saved with the keyboard, and the window reads the year row and
// its list of tables again once the editor is closed. A single-valued table (2014
// table 3, then table 2 and its mark), table 1 with a payment order (F2, Ins, Esc),
// the 2014 table 3.1 list with a disabled employee, and the 2016 table 6.1 list paging
// its columns with the arrow keys.
#include "core/books/s_paspo_fm.h"
#include "core/mainwindow.h"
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
#include "platform/ui/dbgrid.h"
#include "testkit/mainwindow.h"
#include "testkit/modal.h"
#include "testkit/suite.h"
#include "testkit/typing.h"

#include <QApplication>
#include <QTest>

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
    void table1WithAnOrder();
    void disabledEmployeesList();
    void leasedListPages();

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

// The 2016 table 6.1 from a nine-month report: the columns page with Right and Left,
// a row typed and saved; the window marks the line.
void TestFssTableWindows::leasedListPages()
{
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
            testkit::key(g, Qt::Key_Right);
            QCOMPARE(g->tag(), 2);
            QVERIFY(shows("T61P12_G"));
            QVERIFY(!shows("T61P06_G"));
            testkit::key(g, Qt::Key_Right);
            QCOMPARE(g->tag(), 2);
            testkit::key(g, Qt::Key_Left);
            QCOMPARE(g->tag(), 1);
            when<TFss4_row_bk>([](TFss4_row_bk *bk) {
                twType(bk, "T61P05", QStringLiteral("3"));
                twType(bk, "T61P06", QStringLiteral("900"));
                twSave(bk);
            });
            testkit::key(g, Qt::Key_Insert);
            QCOMPARE(w->Frame->Rows->recordCount(), 1);
            testkit::key(w, Qt::Key_Escape);
        });
        twEnterOn(doc, dm, QStringLiteral("61"));
        QCOMPARE(twMark(dm, QStringLiteral("61")), QStringLiteral("*"));
    });
    QCOMPARE(twMoney(db().selectValue(QStringLiteral("select T61P06 from A15FSS4D where NMR = :N"), {{"N", nmr}})),
             QStringLiteral("900.00"));
}

#include "tst_fss_table_windows.moc"
TESTKIT_REGISTER(TestFssTableWindows)
