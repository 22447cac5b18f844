// The 4-FSS table editors and lists through their real windows offscreen, over a
// fixture report of each edition opened on its data module: every description against
// its edition's year row; the bounds and tab orders; a formed report read only; the
// payment orders (new order, line 16 on the open editor, table 7 apart, Esc keeping the
// cells unsaved, F2 and Esc, a multi-delete the database refuses); the 2017 table 2;
// the lists of table 3.1, the patents and 6.1.
#include "core/books/s_paspo_fm.h"
#include "core/mainwindow.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zrcontrols.h"
#include "fss4/afss4_dm.h"
#include "fss4/afss4_mf.h"
#include "fss4/fss_dm.h"
#include "fss4/fss_forms.h"
#include "fss4/fss_lists.h"
#include "fss4/fss_table_bk.h"
#include "fss4/fss_tables.h"
#include "fsskit.h"
#include "platform/common/decimal.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/ui/dbgrid.h"
#include "testkit/mainwindow.h"
#include "testkit/menus.h"
#include "testkit/modal.h"
#include "testkit/suite.h"
#include "testkit/typing.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QSet>
#include <QTest>

using namespace fsskit;
using testkit::when;

namespace {

// The report of period `nmp`, current in the register and open on its edition's data
// module with the table list on `code`.
TFss4_dm *openReport(qint64 nmr, const QString &code = QString())
{
    // The query is closed and reopened so that a report row written to the database since the last
    // open can be found. The register must stand on the right row before the next step, because
    // the edition is chosen from that row's NMP and not from anything the caller passes.
    DataSet *reg = AFSS4_dm->qAFSS4;
    reg->close();
    reg->open();
    if (!reg->locate(QStringLiteral("NMR"), nmr))
        qFatal("no register row");
    TFss4_dm *dm = FindFssEdition(FssEditionForPeriod(reg->value(QStringLiteral("NMP"))))->DataModule();
    dm->OpenReport(nmr);
    // With no code the table list stays where OpenReport left it. That is enough for a caller that
    // only wants Figures.
    if (!code.isEmpty())
        dm->qDOC->locate(QStringLiteral("RAZ"), code);
    return dm;
}

// Opens the editor of table `code` for report `nmr`. Callers register their when<> step first, and
// that step has to close the window, because the code after this call reads what the editor left
// in the database.
void runEditor(qint64 nmr, const QString &code)
{
    TFss4_dm *dm = openReport(nmr, code);
    // The period is read from the register row that openReport has just made current, so this
    // lookup must come after it. A table the period does not have gives an empty editor and fails
    // in the next line with its code as the message.
    const FssTableEditor editor = FindFssTableEditor(FssEditionForPeriod(AFSS4_dm->qAFSS4->value(QStringLiteral("NMP"))), code);
    QVERIFY2(editor, qPrintable(code));
    editor(nullptr, dm, code);
}

// Types `text` into the editor as a user does and leaves it by Tab, which stores it.
void enter(QWidget *window, TZRNumberEditEh *e, const QString &text)
{
    testkit::activate(window);
    e->setFocus();
    // The old content is selected and removed first, so the typed text replaces it and is not
    // added to it.
    e->selectAll();
    testkit::key(window, Qt::Key_Backspace);
    testkit::typeText(e, text);
    testkit::key(window, Qt::Key_Tab);
}

// Finds the number edit of a field by the naming rule of these windows, "e" plus the field name:
// "T10P16" gives "eT10P16". It serves the order card in the same way, where "SMM" gives "eSMM".
TZRNumberEditEh *cell(Tzr_bk *bk, const char *field)
{
    return bk->Editor<TZRNumberEditEh>(QByteArray("e").append(field).constData());
}

// Brings a value to two decimals, so that 5 and 5.00 both compare as "5.00". A value with no
// decimal in it gives "null", which keeps an empty field distinct from a stored zero.
QString money(const QVariant &v)
{
    const std::optional<Decimal> d = Decimal::fromVariant(v);
    return d ? d->rescaled(2).toString() : QStringLiteral("null");
}

// Adds a person to the employee table and returns the key, by which the tests find him in the
// picker and in the report's own rows. The '860' stored as GRA is the value foreignersCardReadOnly
// later expects to find copied into the report.
int employee(const QString &fm)
{
    const int ins = int(db().nextId());
    db().execute(QStringLiteral("insert into PASPO (INS, FM, IM, OT, INN, NST, GRA) values (:I, :F, 'Иван', 'Петрович', "
                                "'500100732259', '112-233-445 95', '860')"),
                 {{"I", ins}, {"F", fm}});
    return ins;
}

// The employee picker a new 3.1 card opens by itself once it is up: no step opens it.
void pickEmployee(int ins)
{
    // Must be registered before the insert action runs, since the picker comes up inside that
    // action. Choosing takes the row the dataset stands on, so the locate has to succeed first.
    when<TS_PASPO_fm>([ins](TS_PASPO_fm *w) {
        QVERIFY(w->DataSet->locate(QStringLiteral("INS"), ins));
        w->Choose();
    });
}

// Runs `act` on the open list of table `code` and then closes the list itself, so `act` must not
// close it but must have finished with any card or picker it opened. Returns after the list has
// closed, which lets callers check the database straight away.
void withList(qint64 nmr, const QString &code, const std::function<void(TFss4_list_fm *)> &act)
{
    when<TFss4_list_fm>([act](TFss4_list_fm *w) {
        act(w);
        w->done(QDialog::Rejected);
    });
    runEditor(nmr, code);
}

// A16 stands here with two periods because the set of tables depends on the period as well as on
// the edition: table2of2017 shows that table 70 has another description from 17203 on.
const QList<QPair<FssEdition, int>> kEditions{{FssEdition::A12, 12201}, {FssEdition::A14, 14201}, {FssEdition::A15, 15201},
                                              {FssEdition::A16, 16203}, {FssEdition::A16, 17203}};

}

// Qt Test runs the private slots in the order they are declared and calls a _data slot before the
// test it feeds. The tests here make their own reports with newReport, so their counts and sums
// are taken per NMR and do not depend on rows of other tests. The usual pattern is to register a
// step for a window, make the call that opens it, and check the database after the call returns.
class TestFssTables : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void descriptionsMatchTheYearRow_data();
    void descriptionsMatchTheYearRow();
    void bounds_data();
    void bounds();
    void tabOrders();
    void everyTableOpensWithItsLines_data();
    void everyTableOpensWithItsLines();
    void formedReadOnly();
    void listKeyHints_data();
    void listKeyHints();
    void newOrderAndLine16();
    void unsavedCellsSurviveOrders();
    void ordersOutOfDateOrder();
    void f2AndEsc();
    void wideTableScrollsToTheCell();
    void multiDeleteAllOrNone();
    void table2of2017();
    void personsRepeatAndPicker();
    void foreignersCardReadOnly();
    void patentsDatesSumAndTotals();
    void leasedPages();

private:
    // Held as a member so that it outlives the windows of the tests; SetMainWindow gets its
    // address, and cleanupTestCase withdraws it before the object goes.
    testkit::StandInMain m_main{QDate(2014, 4, 10), {1000, 700}};
    // Owned by the class: made in initTestCase, deleted in cleanupTestCase, and kept open in
    // between, because openReport works on the register's dataset.
    TAFSS4_mf *m_mf = nullptr;
};

void TestFssTables::initTestCase()
{
    // The main window is set before the register form is made, and cleanupTestCase undoes this in
    // reverse, so the form has a main window for its whole life.
    SetMainWindow(&m_main);
    m_mf = new TAFSS4_mf;
    m_mf->OpenRegister();
    // An order of 13.00 cannot be deleted.
    db().executeScript(QStringLiteral("CREATE EXCEPTION E_TEST_KEEP_FSS 'kept for the test';\n"
                                      "SET TERM ^ ;\n"
                                      "CREATE TRIGGER T_TEST_KEEP_FSS FOR A14FSS4A BEFORE DELETE AS BEGIN "
                                      "IF (OLD.SMM = 13) THEN EXCEPTION E_TEST_KEEP_FSS; END^\n"
                                      "SET TERM ; ^\n"));
}

void TestFssTables::init()
{
    fsskit::startWindowTest();
}

void TestFssTables::cleanup()
{
    fsskit::finishWindowTest();
}

void TestFssTables::cleanupTestCase()
{
    // The form goes first, while the main window is still set.
    delete m_mf;
    SetMainWindow(nullptr);
}

void TestFssTables::descriptionsMatchTheYearRow_data()
{
    // The edition travels through the data table as an int and is cast back in the test.
    QTest::addColumn<int>("edition");
    QTest::addColumn<int>("nmp");
    for (const auto &[e, nmp] : kEditions)
        QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(FssEditionName(e)).arg(nmp))) << int(e) << nmp;
}

// Each cell is a stored column or a calculated field of its edition, computed exactly
// when not stored; each stored column of the tables is in exactly one editor, except
// those no editor shows by design; every number cell has its length.
void TestFssTables::descriptionsMatchTheYearRow()
{
    QFETCH(int, edition);
    QFETCH(int, nmp);
    const FssEdition e = FssEdition(edition);
    const fss::Year &y = FssYearOf(e);
    // The names the edition calculates instead of storing. A cell whose field is in neither this
    // set nor the year's columns has nothing to show and fails below.
    QSet<QString> calc;
    for (const fss::CalcField &f : fss::YearCalcFields(y))
        calc.insert(f.name);
    // A count per field and not a set, so that a column placed in two tables is noticed at the end
    // as well as one placed in none.
    QHash<QString, int> seen;
    for (const fss::TableDesc &d : fss::FssTables(e, nmp)) {
        // Table "10" gives the prefix "T10", so a field such as T70P05 put into table 10 by
        // mistake fails here.
        const QString prefix = QLatin1Char('T') + d.code;
        for (const fss::TableCell &c : d.cells()) {
            const bool stored = y.column(c.field) != nullptr;
            QVERIFY2(stored || calc.contains(c.field), qPrintable(d.code + QLatin1Char(' ') + c.field));
            // The flag must be the exact opposite of stored, because the editors go by it: a
            // computed cell takes no Tab focus. A stored column marked as computed could not be
            // filled in, and a calculated one left unmarked would invite typing.
            QVERIFY2(c.computed == !stored, qPrintable(c.field));
            QVERIFY2(c.field.startsWith(prefix), qPrintable(d.code + QLatin1Char(' ') + c.field));
            ++seen[c.field];
        }
        // Tab order names each cell once.
        QCOMPARE(d.cells().size(), [&d] {
            // Counted through the blocks and lines, independently of the flat list that cells()
            // returns, so a cell lost or doubled on the way into the tab order makes the two
            // numbers differ.
            int n = 0;
            for (const fss::TableBlock &b : d.blocks)
                for (const fss::TableLine &l : b.lines)
                    n += int(l.cells.size());
            return n;
        }());
    }
    const QStringList out = fss::FssColumnsLeftOut(e, nmp);
    for (const fss::Column &c : y.columns) {
        // Limits the check to the columns of the tables, such as T10P16 or T61P06, and leaves out
        // keys and other service columns. BUDJ is checked too, although it does not follow the
        // pattern. It can pass only through the left-out list, since a cell of that name would
        // already have failed the prefix check above.
        if (!QRegularExpression(QStringLiteral("^T[1-9A][0-9]P")).match(c.name).hasMatch() && c.name != QLatin1String("BUDJ"))
            continue;
        // The sum is 1 in two cases: one cell and not listed as left out, or no cell and listed. A
        // column forgotten in both places gives 0; one shown in two tables, or shown and also
        // listed as left out, gives 2.
        QCOMPARE(seen.value(c.name) + (out.contains(c.name) ? 1 : 0), 1);
    }
}

// Rows named like "12/2" give the length and the decimals of the cell. The length counts the
// decimal point: 12/2 leaves nine digits before it, 999999999.99, and 8/5 leaves two, 99.99999.
// With no decimals there is no point to count, so 9/0 is nine nines.
void TestFssTables::bounds_data()
{
    QTest::addColumn<int>("nmp");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("max");
    QTest::addColumn<QString>("min");
    QTest::newRow("12/2") << 14201 << "10" << "T10P01" << "999999999.99" << "0.00";
    QTest::newRow("11/2") << 14201 << "10" << "T10P02M1" << "99999999.99" << "0.00";
    // Some lines may go below zero. Their lower limit is the whole number -99999999.00 in both
    // tables here, although the upper limits differ, so it cannot be worked out by negating the
    // maximum.
    QTest::newRow("table 1 line 4") << 14201 << "10" << "T10P04" << "999999999.99" << "-99999999.00";
    QTest::newRow("table 7 line 5") << 14201 << "70" << "T70P05" << "99999999.99" << "-99999999.00";
    QTest::newRow("2016 table 7 line 5") << 16203 << "70" << "T70P05" << "99999999.99" << "-99999999.00";
    QTest::newRow("2016 table 7 line 4") << 16203 << "70" << "T70P04" << "99999999.99" << "0.00";
    QTest::newRow("10/2") << 14201 << "50" << "T50P108" << "9999999.99" << "0.00";
    QTest::newRow("9/2") << 14201 << "20" << "T20P01C" << "999999.99" << "0.00";
    QTest::newRow("9/0") << 15201 << "40" << "T40P02A" << "999999999" << "0";
    QTest::newRow("8/5") << 14201 << "40" << "T40P03G" << "99.99999" << "0.00000";
    QTest::newRow("5/2") << 14201 << "60" << "T60P10" << "99.99" << "0.00";
    QTest::newRow("4/1") << 14201 << "60" << "T60P06" << "99.9" << "0.0";
    QTest::newRow("2/0") << 16203 << "60" << "T60P07" << "99" << "0";
}

// The bounds each cell's number edit gets from its length and decimals.
void TestFssTables::bounds()
{
    QFETCH(int, nmp);
    QFETCH(QString, code);
    QFETCH(QString, field);
    QFETCH(QString, max);
    QFETCH(QString, min);
    const qint64 nmr = newReport(nmp);
    when<TFss4_table_bk>([&](TFss4_table_bk *bk) {
        TZRNumberEditEh *e = cell(bk, field.toLatin1().constData());
        // Both limits are written with the edit's own number of decimals, so the expected strings
        // check that number as well: a 4/1 cell set up with two decimals would give "99.90" and
        // not "99.9".
        const int d = e->decimalPlaces();
        QCOMPARE(e->MaxValue->rescaled(d).toString(), max);
        QCOMPARE(e->MinValue->rescaled(d).toString(), min);
        bk->aCancelExecute();
    });
    runEditor(nmr, code);
}

// Tab order through the editable cells of the real editors.
void TestFssTables::tabOrders()
{
    // Opens the real editor of a fresh report and returns the field names in the order Tab visits
    // them. `names` is filled inside the step while runEditor is running, so it is complete when
    // that call returns.
    auto order = [](int nmp, const QString &code) {
        QStringList names;
        const qint64 nmr = newReport(nmp);
        when<TFss4_table_bk>([&](TFss4_table_bk *bk) {
            // TabControls also holds controls that Tab does not stop at, hence the filter on the
            // focus policy. Cutting the first character drops the "e" of the control name and
            // leaves the field name.
            for (QWidget *w : bk->TabControls())
                if (w->focusPolicy() & Qt::TabFocus)
                    names << w->objectName().mid(1);
            bk->aCancelExecute();
        });
        runEditor(nmr, code);
        return names;
    };
    // Table 5: down each column group (here the Chernobyl group of the upper block).
    const QStringList t5 = order(14201, QStringLiteral("50"));
    // The first eight stops are compared: three cells of P1, three of P2, then one each of P3 and
    // P4. An order running across the table would leave the 06 to 08 group sooner.
    QCOMPARE(t5.mid(0, 7), QStringList({"T50P106", "T50P107", "T50P108", "T50P206", "T50P207", "T50P208", "T50P306"}));
    QCOMPARE(t5.mid(7, 1), QStringList({"T50P406"}));
    // The 2014 table 4.2: down column A, then B, then line 5.
    QCOMPARE(order(14201, QStringLiteral("42")), QStringList({"T42P01A", "T42P02A", "T42P03A", "T42P01B", "T42P02B", "T42P03B",
                                                              "T42P05A", "T42P05B"}));
    // The 2016 table 6: the surcharge before its date.
    const QStringList t6 = order(16203, QStringLiteral("60"));
    // Checked on its own because indexOf gives -1 for a missing name, and -1 + 1 = 0 would match
    // the next comparison if T60P08 happened to stand first.
    QVERIFY(t6.indexOf(QStringLiteral("T60P09")) >= 0);
    QCOMPARE(t6.indexOf(QStringLiteral("T60P09")) + 1, t6.indexOf(QStringLiteral("T60P08")));
    // The 2014 table 6: the periods first, the tariff cells last.
    const QStringList t614 = order(14201, QStringLiteral("60"));
    // Only the last four stops are compared, so cells may be added before them without touching
    // this line.
    QCOMPARE(t614.last(4), QStringList({"T60P06", "T60P07", "T60P08", "T60P09"}));
}

void TestFssTables::everyTableOpensWithItsLines_data()
{
    QTest::addColumn<int>("nmp");
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("lines");
    for (const auto &[e, nmp] : kEditions)
        for (const fss::TableDesc &d : fss::FssTables(e, nmp)) {
            // Blocks marked codesOnly count as no lines. The test repeats the same sum over the
            // description held by the open editor, so the two can differ only if the editor was
            // given another description.
            int n = 0;
            for (const fss::TableBlock &b : d.blocks)
                n += b.codesOnly ? 0 : int(b.lines.size());
            QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(nmp).arg(d.code))) << nmp << d.code << n;
        }
}

// Each table opens its own editor with its edition's lines and the list's title;
// entered cells editable, computed ones not.
void TestFssTables::everyTableOpensWithItsLines()
{
    QFETCH(int, nmp);
    QFETCH(QString, code);
    QFETCH(int, lines);
    const qint64 nmr = newReport(nmp);
    const FssEdition e = FssEditionForPeriod(nmp);
    when<TFss4_table_bk>([&](TFss4_table_bk *bk) {
        QCOMPARE(bk->Desc.code, code);
        // Window titles begin with two spaces; more than four characters in all means that some
        // real text follows them.
        QVERIFY(bk->windowTitle().startsWith(QStringLiteral("  ")));
        QVERIFY(bk->windowTitle().size() > 4);
        int n = 0;
        for (const fss::TableBlock &b : bk->Desc.blocks)
            n += b.codesOnly ? 0 : int(b.lines.size());
        QCOMPARE(n, lines);
        for (const fss::TableCell &c : bk->Desc.cells()) {
            // The control is looked up inside pBlank by its name, so a cell that is described but
            // never built fails with its field name. The next line checks that Tab reaches the
            // entered cells and passes over the computed ones.
            QWidget *w = bk->pBlank->findChild<QWidget *>(QStringLiteral("e") + c.field);
            QVERIFY2(w, qPrintable(c.field));
            QCOMPARE(bool(w->focusPolicy() & Qt::TabFocus), !c.computed);
        }
        // The report is not formed here, so saving must be offered; formedReadOnly checks the
        // opposite.
        QVERIFY(bk->bSave->isVisible());
        // Every heading whole: no word wider than its label, the wrapped text as
        // high as the label at most.
        for (const QLabel *l : bk->pBlank->findChildren<QLabel *>()) {
            // Labels that do not wrap, and empty ones, are outside this check.
            if (!l->wordWrap() || l->text().isEmpty())
                continue;
            // Measured with each label's own font, since headings need not share one.
            const QFontMetrics fm = l->fontMetrics();
            // Wrapping between words does not help a single word wider than its label, so the
            // words are measured one by one before the height of the whole text is.
            for (const QString &word : l->text().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
                QVERIFY2(fm.horizontalAdvance(word) <= l->width(), qPrintable(QStringLiteral("%1 in %2 px").arg(word).arg(l->width())));
            // The height of 10000 is just ample room for the wrapped text; what counts is the
            // height it actually takes at the label's width.
            QVERIFY2(fm.boundingRect(QRect(0, 0, l->width(), 10000), Qt::TextWordWrap, l->text()).height() <= l->height(),
                     qPrintable(QStringLiteral("%1: %2 px high").arg(l->text()).arg(l->height())));
        }
        bk->aCancelExecute();
    });
    runEditor(nmr, code);
    QCOMPARE(FssEditionForPeriod(nmp), e);
}

void TestFssTables::formedReadOnly()
{
    for (int nmp : {14201, 16203}) {
        // The "*" written to STS next is what makes the report formed. It has to be stored before
        // runEditor, whose openReport rereads the register.
        const qint64 nmr = newReport(nmp);
        set(QStringLiteral("AFSS4"), QStringLiteral("NMR"), nmr, {{"STS", QStringLiteral("*")}});
        for (const QString &code : {QStringLiteral("10"), QStringLiteral("30"), QStringLiteral("70")}) {
            when<TFss4_table_bk>([&](TFss4_table_bk *bk) {
                QVERIFY(!bk->bSave->isVisible());
                QCOMPARE(bk->aCancel->text(), QStringLiteral("Закрыть"));
                for (const fss::TableCell &c : bk->Desc.cells())
                    QVERIFY2(!(bk->pBlank->findChild<QWidget *>(QStringLiteral("e") + c.field)->focusPolicy() & Qt::TabFocus),
                             qPrintable(c.field));
                // Orders is null for a table that has no payment orders, and then the cell checks
                // above are all there is to test.
                if (bk->Orders) {
                    QVERIFY(!bk->Orders->aIns->isEnabled());
                    // Moving into the orders must not switch their actions back on, so they are
                    // checked again after F2.
                    bk->aF2Execute();
                    QVERIFY(!bk->Orders->aIns->isEnabled());
                    QVERIFY(!bk->Orders->aDel->isEnabled());
                    Tzr_dlgAnswers answers;
                    // Called directly although the action is disabled, to reach the refusal inside
                    // it: exactly one message appears and no order card opens. `answers` must
                    // exist before the call, as it collects the dialogs shown.
                    bk->Orders->aInsExecute();
                    QCOMPARE(answers.Seen.size(), 1);
                    QCOMPARE(answers.Seen[0].Text2, QStringLiteral("= Запрет ="));
                    // The first Esc leaves the orders for the cells.
                    bk->aCancelExecute();
                    QVERIFY(bk->isVisible());
                }
                // Closes the editor. For a table without orders this is the only cancel needed;
                // with orders it is the second one.
                bk->aCancelExecute();
            });
            runEditor(nmr, code);
        }
        withList(nmr, QStringLiteral("31"), [](TFss4_list_fm *w) {
            QVERIFY(!w->Frame->aIns->isEnabled());
            QVERIFY(!w->Frame->aDel->isEnabled());
        });
        // Confirms in the database that the refused insert left no order behind.
        QCOMPARE(count(QStringLiteral("select count(*) from A14FSS4A where NMR = :N"), {{"N", nmr}}), 0);
    }
}

void TestFssTables::listKeyHints_data()
{
    QTest::addColumn<int>("nmp");
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("formed");
    QTest::addColumn<QStringList>("hints");
    // The strings are those keyHintStates returns, spaces included; a greyed hint carries " (off)"
    // at its end. Lists of people add the name hint, lists with totals add the sum hint: the 2016
    // foreign citizens have the first without the second, and the receiving organisations have
    // neither.
    const QStringList persons{"  Ins", " Bs", " Del", "  ~", "s-сумма", "ФИО   "};
    const QStringList patents{"  Ins", " Bs", " Del", "  ~", "s-сумма"};
    QTest::newRow("2013 disabled persons") << 13201 << "31" << false << persons;
    QTest::newRow("2014 disabled persons, formed") << 14201 << "31" << true
                                                   << QStringList{"  Ins (off)", " Bs", " Del (off)", "  ~", "s-сумма", "ФИО   "};
    QTest::newRow("2014 patents") << 14201 << "45" << false << patents;
    QTest::newRow("2015 patents") << 15201 << "43" << false << patents;
    QTest::newRow("2016 patents, formed") << 16203 << "43" << true
                                          << QStringList{"  Ins (off)", " Bs", " Del (off)", "  ~", "s-сумма"};
    QTest::newRow("2016 foreign citizens") << 16203 << "31" << false << QStringList{"  Ins", " Bs", " Del", "ФИО   "};
    QTest::newRow("2016 receiving organisations") << 16203 << "61" << false << QStringList{"  Ins", " Bs", " Del"};
}

// The key hints of each list's bottom strip, greyed with the actions a formed report
// locks; the blue name hint only on the lists whose rows are people. While a row's card
// (Backspace) stands over the list every hint is grey, the totals' too, and each comes
// back as it was once the card closes.
void TestFssTables::listKeyHints()
{
    QFETCH(int, nmp);
    QFETCH(QString, code);
    QFETCH(bool, formed);
    QFETCH(QStringList, hints);
    const qint64 nmr = newReport(nmp);
    if (formed)
        set(QStringLiteral("AFSS4"), QStringLiteral("NMR"), nmr, {{"STS", QStringLiteral("*")}});
    // The starting value makes a list that never opened fail with a readable text in the first
    // comparison.
    QStringList shown{QStringLiteral("(not opened)")}, underCard, after;
    withList(nmr, code, [&](TFss4_list_fm *w) {
        testkit::settle();
        shown = testkit::keyHintStates(w);
        // The table name and its key come from the list's own dataset, so one insert serves all
        // the lists. The row is written straight to the database because a formed report refuses
        // Ins, and Backspace needs a row whose card it can open.
        const TableColumns &t = w->Frame->Rows->table();
        db().execute(QStringLiteral("insert into %1 (%2, NMR) values (gen_id(NMR_ID, 1), :N)").arg(t.table, t.keys.first()),
                     {{"N", nmr}});
        w->Frame->Refresh();
        // The step has to be registered before the Backspace below. While the card is up it reads
        // the hints of the list underneath, then closes the card with Esc.
        when<TFss4_row_bk>([&](TFss4_row_bk *bk) {
            underCard = testkit::keyHintStates(w);
            testkit::key(bk, Qt::Key_Escape);
        });
        testkit::activate(w);
        testkit::key(w->Frame->g, Qt::Key_Backspace);
        // Read after the card has closed, so this is the state the hints came back to.
        after = testkit::keyHintStates(w);
    });
    QCOMPARE(shown, hints);
    QStringList grey;
    // A hint that was already off keeps its single mark: "  Ins (off)" stays as it is, while " Bs"
    // becomes " Bs (off)".
    for (const QString &h : hints)
        grey << (h.endsWith(QLatin1String(" (off)")) ? h : h + QStringLiteral(" (off)"));
    QCOMPARE(underCard, grey);
    QCOMPARE(after, hints);
}

// A new order: month "1", no date or number, amount 0; Esc leaves no row. Two month-2
// orders raise line 16 on the open editor as the order card closes; a table-7 order
// never counts in table 1.
void TestFssTables::newOrderAndLine16()
{
    const qint64 nmr = newReport(14201);
    set(QStringLiteral("A14FSS4"), QStringLiteral("NMR"), nmr, {{"T10P16N", dec("5.00")}});
    addOrder(QStringLiteral("A14FSS4A"), nmr, QStringLiteral("7"), QStringLiteral("2"), QDate(2014, 2, 3), QStringLiteral("70"),
             QStringLiteral("999.00"));
    when<TFss4_table_bk>([&](TFss4_table_bk *bk) {
        QCOMPARE(money(cell(bk, "T10P16")->value()->toVariant()), QStringLiteral("5.00"));
        bk->aF2Execute();
        QVERIFY(bk->Orders->g->hasFocus());
        // The card is cancelled after its starting values are checked, and the list must then
        // still be empty. TBL is already "1", which ties the new order to table 1.
        when<TFss4_order_bk>([](TFss4_order_bk *card) {
            QCOMPARE(card->DataSet->value("MES").toString(), QStringLiteral("1"));
            QVERIFY(card->DataSet->value("DAT").isNull());
            QCOMPARE(card->DataSet->value("DOK").toString(), QString());
            QCOMPARE(money(card->DataSet->value("SMM")), QStringLiteral("0.00"));
            QCOMPARE(card->DataSet->value("TBL").toString(), QStringLiteral("1"));
            card->aCancelExecute();
        });
        bk->Orders->aInsExecute();
        QCOMPARE(bk->Orders->Rows->recordCount(), 0);
        // The second amount is typed with a comma as the decimal separator, as a user of this
        // program would. Month and date are set through the dataset; the amount alone goes through
        // the edit.
        for (const char *amount : {"100", "50,25"}) {
            when<TFss4_order_bk>([amount](TFss4_order_bk *card) {
                card->DataSet->setValue(QStringLiteral("MES"), QStringLiteral("2"));
                card->DataSet->setValue(QStringLiteral("DAT"), QDate(2014, 2, 10));
                enter(card, cell(card, "SMM"), QLatin1String(amount));
                card->aSaveExecute();
            });
            bk->Orders->aInsExecute();
        }
        // The table-7 order is not in this list, so two rows mean the two just added.
        QCOMPARE(bk->Orders->Rows->recordCount(), 2);
        QCOMPARE(money(bk->DataSet->value("T10P16M2")), QStringLiteral("150.25"));
        QCOMPARE(money(cell(bk, "T10P16")->value()->toVariant()), QStringLiteral("155.25"));
        // Back from the last order card, the editor has the keyboard on the orders
        // again: the first Esc returns to the cells, the second closes the editor.
        QTRY_VERIFY(bk->Orders->g->hasFocus());
        bk->aCancelExecute();
        QVERIFY(bk->isVisible());
        QVERIFY(!bk->Orders->g->hasFocus());
        bk->aCancelExecute();
    });
    runEditor(nmr, QStringLiteral("10"));
    // The cancelled card left no row, so only the two saved orders are counted, although the
    // editor itself was closed without saving.
    QCOMPARE(count(QStringLiteral("select count(*) from A14FSS4A where NMR = :N and TBL = '1'"), {{"N", nmr}}), 2);
    // The table-7 order counts in line 12 of table 7 only.
    const fss::Values v = openReport(nmr)->Figures(nmr);
    // These figures are worked out anew from the database, so they confirm that the open editor
    // showed what the stored orders give.
    QCOMPARE(money(v.value("T10P16")), QStringLiteral("155.25"));
    QCOMPARE(money(v.value("T70P12")), QStringLiteral("999.00"));
}

// A typed cell, then a new order, then Esc: the cell stays unsaved.
void TestFssTables::unsavedCellsSurviveOrders()
{
    const qint64 nmr = newReport(16203);
    when<TFss4_table_bk>([&](TFss4_table_bk *bk) {
        enter(bk, cell(bk, "T10P01"), QStringLiteral("123"));
        // A calculated cell follows the typed one at once, before anything is saved; this also
        // shows that the Tab in enter stored the value in the dataset.
        QCOMPARE(money(bk->DataSet->value("T10P08")), QStringLiteral("123.00"));
        bk->aF2Execute();
        when<TFss4_order_bk>([](TFss4_order_bk *card) {
            // The month is left at the "1" a new order starts with, so the 40.00 is expected in
            // T10P16M1.
            card->DataSet->setValue(QStringLiteral("DAT"), QDate(2016, 7, 1));
            enter(card, cell(card, "SMM"), QStringLiteral("40"));
            card->aSaveExecute();
        });
        bk->Orders->aInsExecute();
        QCOMPARE(money(bk->DataSet->value("T10P16M1")), QStringLiteral("40.00"));
        // The dataset must still be in edit mode after the order is added. Posting it to refresh
        // the sums would save the 123.00 unasked, and rereading the row would lose it.
        QVERIFY(bk->DataSet->isEditing());
        QCOMPARE(money(bk->DataSet->value("T10P01")), QStringLiteral("123.00"));
        // Esc in the grid returns to the cell; a second Esc closes and drops it.
        testkit::activate(bk);
        bk->Orders->g->setFocus();
        QVERIFY(bk->Orders->g->hasFocus());
        bk->aCancelExecute();
        QVERIFY(bk->isVisible());
        bk->aCancelExecute();
    });
    runEditor(nmr, QStringLiteral("10"));
    // The typed 123.00 was dropped with the editor, so the report row still holds 0.00. The order
    // stays, because its card saved it on its own.
    QCOMPARE(money(db().selectValue(QStringLiteral("select T10P01 from A15FSS4 where NMR = :N"), {{"N", nmr}})),
             QStringLiteral("0.00"));
    QCOMPARE(count(QStringLiteral("select count(*) from A15FSS4A where NMR = :N"), {{"N", nmr}}), 1);
}

// Orders added and deleted out of date order: the list stays
// in month and date order and the payment line's texts and sums on the open editor
// are what the database gives for the stored orders, the table-7 order apart.
void TestFssTables::ordersOutOfDateOrder()
{
    const qint64 nmr = newReport(14201);
    // The latest February order is stored first, so that the ones added below have to be placed
    // before it and not at the end.
    addOrder(QStringLiteral("A14FSS4A"), nmr, QStringLiteral("1"), QStringLiteral("2"), QDate(2014, 2, 20), QStringLiteral("B"),
             QStringLiteral("20.00"));
    // An order of table 7 in the same month, dated before the others. It must appear neither in
    // the list nor in the texts and sums of table 1.
    addOrder(QStringLiteral("A14FSS4A"), nmr, QStringLiteral("7"), QStringLiteral("2"), QDate(2014, 2, 1), QStringLiteral("S"),
             QStringLiteral("700.00"));
    TFss4_dm *dm = FindFssEdition(FssEdition::A14)->DataModule();
    const auto agrees = [dm, nmr](TFss4_table_bk *bk) {
        const fss::Values stored = dm->Figures(nmr);
        for (const char *f : {"T10P16P1", "T10P16P2", "T10P16P3", "T10P16M1", "T10P16M2", "T10P16M3", "T10P16", "T70P12P2"})
            QVERIFY2(bk->DataSet->value(QLatin1String(f)) == stored.value(QLatin1String(f)),
                     qPrintable(QStringLiteral("%1: %2 / %3").arg(QLatin1String(f), bk->DataSet->value(QLatin1String(f)).toString(),
                                                                   stored.value(QLatin1String(f)).toString())));
    };
    // Writes the list as month and number per row, such as "1Z 2A". Cells are read by row index,
    // so the current row does not move while the list is being checked.
    const auto listed = [](TFss4_table_bk *bk) {
        DataSet *rows = bk->Orders->Rows;
        const int mes = rows->fieldByName(QStringLiteral("MES"))->index(), dok = rows->fieldByName(QStringLiteral("DOK"))->index();
        QString out;
        for (int r = 0; r < rows->recordCount(); ++r)
            out += rows->valueAt(r, mes).toString() + rows->valueAt(r, dok).toString().trimmed() + QLatin1Char(' ');
        return out.trimmed();
    };
    // Adds an order as a user does, through the card. The step takes its values by copy and is
    // registered before aInsExecute, which opens the card.
    const auto addThroughCard = [](TFss4_table_bk *bk, const char *mes, const QDate &dat, const char *dok, const char *smm) {
        when<TFss4_order_bk>([=](TFss4_order_bk *card) {
            card->DataSet->setValue(QStringLiteral("MES"), QLatin1String(mes));
            card->DataSet->setValue(QStringLiteral("DAT"), dat);
            card->DataSet->setValue(QStringLiteral("DOK"), QLatin1String(dok));
            enter(card, cell(card, "SMM"), QLatin1String(smm));
            card->aSaveExecute();
        });
        bk->Orders->aInsExecute();
    };
    when<TFss4_table_bk>([&](TFss4_table_bk *bk) {
        bk->aF2Execute();
        addThroughCard(bk, "2", QDate(2014, 2, 5), "A", "5");
        addThroughCard(bk, "2", QDate(2014, 2, 12), "C", "12");
        addThroughCard(bk, "1", QDate(2014, 1, 30), "Z", "1");
        // Sorted by month, then by date: January's Z comes first though it was added last, and in
        // February A of the 5th and C of the 12th stand before B of the 20th, which was stored
        // before either.
        QCOMPARE(listed(bk), QStringLiteral("1Z 2A 2C 2B"));
        // The payment text joins date and number with a comma and separates orders with a
        // semicolon, in the same date order as the list. A new order placed at the end would give
        // the right sum but the wrong text.
        QCOMPARE(bk->DataSet->value("T10P16P2").toString(), QStringLiteral("05.02.14,A;12.02.14,C;20.02.14,B"));
        // 5 + 12 + 20 = 37.00; the 700.00 of table 7 is not in it.
        QCOMPARE(money(bk->DataSet->value("T10P16M2")), QStringLiteral("37.00"));
        agrees(bk);
        // The middle one of February deleted.
        QVERIFY(bk->Orders->Rows->locate(QStringLiteral("DOK"), QStringLiteral("C")));
        Tzr_dlgAnswers answers;
        // The answer must be queued before the delete is asked for, as the confirmation appears
        // inside aDelExecute.
        answers.Push(Tzr_dlg::mrYes);
        bk->Orders->aDelExecute();
        QCOMPARE(listed(bk), QStringLiteral("1Z 2A 2B"));
        // 37.00 less the deleted 12.00 gives 25.00, and C is gone from the text too, which agrees
        // checks.
        QCOMPARE(money(bk->DataSet->value("T10P16M2")), QStringLiteral("25.00"));
        agrees(bk);
        // Two cancels: the first goes from the orders back to the cells, the second closes the
        // editor.
        bk->aCancelExecute();
        bk->aCancelExecute();
    });
    runEditor(nmr, QStringLiteral("10"));
}

void TestFssTables::f2AndEsc()
{
    const qint64 nmr = newReport(14201);
    when<TFss4_table_bk>([&](TFss4_table_bk *bk) {
        testkit::activate(bk);
        // Esc in the grid before any F2: line 1's cell.
        bk->Orders->g->setFocus();
        bk->aCancelExecute();
        QVERIFY(bk->isVisible());
        // With no F2 before it there is no cell to return to, so the first cell of the table takes
        // the focus.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(cell(bk, "T70P01")));
        TZRNumberEditEh *remembered = cell(bk, "T70P06");
        remembered->setFocus();
        // Real key presses here, not direct calls, so the binding of F2 and Esc to the editor is
        // tested too. T70P06 is chosen because it differs from the default T70P01; a return to the
        // default would show.
        testkit::key(bk, Qt::Key_F2);
        QVERIFY(bk->Orders->g->hasFocus());
        testkit::key(bk, Qt::Key_Escape);
        QVERIFY(bk->isVisible());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(remembered));
        // The focus is in a cell now, so this Esc closes the editor.
        testkit::key(bk, Qt::Key_Escape);
    });
    runEditor(nmr, QStringLiteral("70"));
}

// Table 1 of 2014 is wider than the test screen: the window keeps within it, and the
// cell that takes the focus is scrolled into view, F2's orders too.
void TestFssTables::wideTableScrollsToTheCell()
{
    const qint64 nmr = newReport(14201);
    when<TFss4_table_bk>([&](TFss4_table_bk *bk) {
        QVERIFY(bk->Scroll);
        // The frame geometry includes the title bar and borders, so the whole window has to fit
        // and not just its contents.
        QVERIFY(bk->screen()->availableGeometry().contains(bk->frameGeometry()));
        // Maps the widget's rectangle into the viewport and asks whether all of it lies inside; a
        // cell that is only partly visible counts as out of view.
        auto inView = [bk](QWidget *w) {
            const QRect r(w->mapTo(bk->Scroll->viewport(), QPoint(0, 0)), w->size());
            return bk->Scroll->viewport()->rect().contains(r);
        };
        TZRNumberEditEh *last = cell(bk, "T10P20");
        // The last cell has to start outside the view, or the check after setFocus would prove
        // nothing about scrolling.
        QVERIFY(!inView(last));
        testkit::activate(bk);
        last->setFocus();
        QVERIFY(inView(last));
        TZRNumberEditEh *first = cell(bk, "T10P01");
        first->setFocus();
        QVERIFY(inView(first));
        testkit::key(bk, Qt::Key_F2);
        QVERIFY(bk->Orders->g->hasFocus());
        QVERIFY(inView(bk->Orders->g));
        testkit::key(bk, Qt::Key_Escape);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(first));
        QVERIFY(inView(first));
        bk->aCancelExecute();
    });
    runEditor(nmr, QStringLiteral("10"));
}

// Several marked orders of which the database keeps one: none is deleted.
void TestFssTables::multiDeleteAllOrNone()
{
    const qint64 nmr = newReport(14201);
    // All three share month 1, so they add up to 11 + 13 + 17 = 41.00. The trigger made in
    // initTestCase refuses to delete the row of 13.00, and the order before it in this loop is one
    // that could be deleted.
    for (const char *s : {"11.00", "13.00", "17.00"})
        addOrder(QStringLiteral("A14FSS4A"), nmr, QStringLiteral("1"), QStringLiteral("1"), QDate(2014, 1, 9), QStringLiteral("1"),
                 QLatin1String(s));
    when<TFss4_table_bk>([&](TFss4_table_bk *bk) {
        bk->aF2Execute();
        QCOMPARE(bk->Orders->Rows->recordCount(), 3);
        bk->Orders->aAllExecute();
        Tzr_dlgAnswers answers;
        // One answer is queued, for the confirmation; the second dialog expected below is the
        // message about the refusal.
        answers.Push(Tzr_dlg::mrYes);
        bk->Orders->aDelExecute();
        QCOMPARE(answers.Seen.size(), 2);
        QCOMPARE(answers.Seen[0].Text2, QStringLiteral("Удалить \"выделенные\""));
        QVERIFY((answers.Seen[1].Text1 + answers.Seen[1].Text2).contains(QStringLiteral("Запрет")));
        // All three rows are still there: a delete that went row by row and kept what it had done
        // before the refusal would show fewer. The month's sum in the next line must stay at 41.00
        // as well.
        QCOMPARE(bk->Orders->Rows->recordCount(), 3);
        QCOMPARE(money(bk->DataSet->value("T10P16M1")), QStringLiteral("41.00"));
        bk->aCancelExecute();
        bk->aCancelExecute();
    });
    runEditor(nmr, QStringLiteral("10"));
    QCOMPARE(count(QStringLiteral("select count(*) from A14FSS4A where NMR = :N"), {{"N", nmr}}), 3);
    // With SMM at 0 the trigger no longer holds any of these rows, so they can be deleted later
    // like others.
    db().execute(QStringLiteral("update A14FSS4A set SMM = 0 where NMR = :N"), {{"N", nmr}});
}

// The new form of table 70 begins at period 17203; 17202 is the last test of the old one. The new
// form has 22 lines instead of 20, and T70P011, here the second line of the first block with code
// 1.1, does not exist in the old one.
void TestFssTables::table2of2017()
{
    const qint64 before = newReport(17202);
    when<TFss4_table_bk>([&](TFss4_table_bk *bk) {
        QCOMPARE(bk->Desc.cls, QStringLiteral("TA16FSS4_70_bk"));
        QCOMPARE(bk->Desc.blocks[0].lines.size() + bk->Desc.blocks[1].lines.size(), 20);
        QVERIFY(!bk->pBlank->findChild<QWidget *>(QStringLiteral("eT70P011")));
        bk->aCancelExecute();
    });
    runEditor(before, QStringLiteral("70"));
    const qint64 nmr = newReport(17203);
    when<TFss4_table_bk>([&](TFss4_table_bk *bk) {
        QCOMPARE(bk->Desc.cls, QStringLiteral("TA17FSS4_70_bk"));
        QCOMPARE(bk->Desc.blocks[0].lines.size() + bk->Desc.blocks[1].lines.size(), 22);
        QCOMPARE(bk->Desc.blocks[0].lines[1].code, QStringLiteral("1.1"));
        enter(bk, cell(bk, "T70P011"), QStringLiteral("10"));
        enter(bk, cell(bk, "T70P141"), QStringLiteral("10"));
        QCOMPARE(money(bk->DataSet->value("T70P08")), QStringLiteral("10.00"));
        QCOMPARE(money(bk->DataSet->value("T70P18")), QStringLiteral("10.00"));
        bk->aSaveExecute();
    });
    runEditor(nmr, QStringLiteral("70"));
    // Read back from the database after the save, which shows that the new field is stored and not
    // merely shown.
    QCOMPARE(money(db().selectValue(QStringLiteral("select T70P141 from A15FSS4 where NMR = :N"), {{"N", nmr}})),
             QStringLiteral("10.00"));
    // The caption of row 70 in the table list must carry the number "2." for this period, although
    // the code is still 70.
    QVERIFY(openReport(nmr, QStringLiteral("70"))->qDOC->value(QStringLiteral("RAZ_G")).toString().contains(QStringLiteral("2.")));
}

// Table 3.1 of 2014: a repeated employee gives "Повтор" and the picker again; another
// report accepts him; Esc in the picker leaves no row; a row saves without its end date.
void TestFssTables::personsRepeatAndPicker()
{
    const qint64 nmr = newReport(14201);
    const qint64 other = newReport(14201);
    const int ann = employee(QStringLiteral("Аннина"));
    // Adds the same employee to a report. With `repeat` false a card opens and is saved; with
    // `repeat` true the choice is refused and the picker that returns is closed.
    auto addAnn = [&](qint64 report, bool repeat) {
        withList(report, QStringLiteral("31"), [&](TFss4_list_fm *w) {
            Tzr_dlgAnswers answers;
            pickEmployee(ann);
            if (repeat) {
                // The step for the second picker, which comes up after the "Повтор" message. It
                // waits for any modal window of that class and rejects it, which ends the insert
                // without a row.
                testkit::whenModal([](QWidget *w) { return qobject_cast<TS_PASPO_fm *>(w) != nullptr; },
                                   [](QWidget *w) { static_cast<TS_PASPO_fm *>(w)->reject(); });
            } else {
                when<TFss4_row_bk>([](TFss4_row_bk *bk) {
                    QCOMPARE(bk->Editor<TZREditEh>("eFM")->text().trimmed(), QStringLiteral("Аннина"));
                    // The start date alone is set and SUM1 is emptied on purpose; the checks after
                    // the three runs look at how both fields were stored.
                    bk->DataSet->setValue(QStringLiteral("DAT1"), QDate(2013, 5, 1));
                    bk->DataSet->setValue(QStringLiteral("SUM1"), QVariant());
                    bk->aSaveExecute();
                });
            }
            w->Frame->aInsExecute();
            // No message for a first entry, exactly one for a repeated employee.
            QCOMPARE(answers.Seen.size(), repeat ? 1 : 0);
            if (repeat)
                QCOMPARE(answers.Seen[0].Text1 + answers.Seen[0].Text2, QStringLiteral("Повтор"));
        });
    };
    addAnn(nmr, false);
    addAnn(nmr, true);
    addAnn(other, false);
    // One row in each of the two reports. The refused repeat added none, so the rule against
    // repeats works within a report and not across them.
    QCOMPARE(count(QStringLiteral("select count(*) from A14FSS4B where INS = :I"), {{"I", ann}}), 2);
    // Saved without its end date; the emptied amount stored as 0.
    QVERIFY(db().selectValue(QStringLiteral("select DAT2 from A14FSS4B where NMR = :N"), {{"N", nmr}}).isNull());
    QCOMPARE(money(db().selectValue(QStringLiteral("select SUM1 from A14FSS4B where NMR = :N"), {{"N", nmr}})), QStringLiteral("0.00"));
    // Esc in the picker: no row.
    withList(nmr, QStringLiteral("31"), [&](TFss4_list_fm *w) {
        when<TS_PASPO_fm>([](TS_PASPO_fm *p) { p->reject(); });
        w->Frame->aInsExecute();
        // The one row is the one saved earlier in this report.
        QCOMPARE(w->Frame->Rows->recordCount(), 1);
    });
    QCOMPARE(count(QStringLiteral("select count(*) from A14FSS4B where NMR = :N"), {{"N", nmr}}), 1);
}

void TestFssTables::foreignersCardReadOnly()
{
    const qint64 nmr = newReport(16203);
    const int ins = employee(QStringLiteral("Борина"));
    withList(nmr, QStringLiteral("31"), [&](TFss4_list_fm *w) {
        pickEmployee(ins);
        when<TFss4_row_bk>([](TFss4_row_bk *bk) {
            QCOMPARE(bk->windowTitle(), QStringLiteral("  Карточка иностранного гражданина"));
            // These fields come from the employee record, so Tab must not stop at them.
            for (const char *n : {"eFM", "eIM", "eOT", "eINN", "eNST", "eGRA"})
                QVERIFY(!(bk->Editor<TZREditEh>(n)->focusPolicy() & Qt::TabFocus));
            // Asked once: asking again opens no second picker (one would stay open
            // with no step for it and fail the test).
            bk->BookOpenInsert();
            // Gives a second picker the chance to appear; without this the check that the card is
            // still the active modal window could pass too early.
            testkit::settle();
            QCOMPARE(QApplication::activeModalWidget(), static_cast<QWidget *>(bk));
            bk->aSaveExecute();
        });
        w->Frame->aInsExecute();
    });
    // The person's GRA was copied into the report's own row on saving.
    QCOMPARE(db().selectValue(QStringLiteral("select GRA from A15FSS4B where NMR = :N"), {{"N", nmr}}).toString(),
             QStringLiteral("860"));
}

// Patents: SUMG on the card before saving; no date -> "Укажите дату"; the totals over
// every row, zeros for an empty list, the list's row kept.
void TestFssTables::patentsDatesSumAndTotals()
{
    const qint64 nmr = newReport(14201);
    withList(nmr, QStringLiteral("45"), [&](TFss4_list_fm *w) {
        // The list has no rows yet, and its totals must read as zeros and not as empty boxes. The
        // texts use a comma as the decimal separator.
        when<TSums_bk>([](TSums_bk *s) {
            for (const char *f : {"SUMG", "SUM1", "SUM2", "SUM3"})
                QCOMPARE(s->Box(f)->text(), QStringLiteral("0,00"));
            s->aCancelExecute();
        });
        w->Frame->aSumExecute();
        Tzr_dlgAnswers answers;
        when<TFss4_row_bk>([](TFss4_row_bk *bk) {
            enter(bk, bk->Editor<TZRNumberEditEh>("eSUMN"), QStringLiteral("1000"));
            enter(bk, bk->Editor<TZRNumberEditEh>("eSUM1"), QStringLiteral("200"));
            enter(bk, bk->Editor<TZRNumberEditEh>("eSUM2"), QStringLiteral("-50"));
            // 1000 + 200 - 50 = 1150.00, shown on the card before any save; the -50 also shows
            // that SUM2 accepts a negative amount.
            QCOMPARE(money(bk->Editor<TZRNumberEditEh>("eSUMG")->value()->toVariant()), QStringLiteral("1150.00"));
            // Saved three times: with no dates, with DAT1 alone, and with both. The first two
            // attempts are refused and leave the card open, so the entered amounts are still there
            // for the next; the third closes it.
            bk->aSaveExecute();
            QVERIFY(bk->isVisible());
            bk->DataSet->setValue(QStringLiteral("DAT1"), QDate(2014, 1, 1));
            bk->aSaveExecute();
            QVERIFY(bk->isVisible());
            bk->DataSet->setValue(QStringLiteral("DAT2"), QDate(2014, 12, 31));
            bk->aSaveExecute();
        });
        w->Frame->aInsExecute();
        // One message for each refused save, none for the one that went through.
        QCOMPARE(answers.Seen.size(), 2);
        QCOMPARE(answers.Seen[0].Text1 + answers.Seen[0].Text2, QStringLiteral("Укажите дату"));
        QCOMPARE(answers.Seen[1].Text1 + answers.Seen[1].Text2, QStringLiteral("Укажите дату"));
    });
    // SUM2 keeps its -50 from the card, which matters for the total below. The large SUMN is
    // chosen so that two rows together go past what a single cell of this size can hold.
    db().execute(QStringLiteral("update A14FSS4C set SUM1 = 100, SUMN = 99999999.99 where NMR = :N"), {{"N", nmr}});
    db().execute(QStringLiteral("insert into A14FSS4C (NMC, NMR, DOK, DAT1, DAT2, SUMN, SUM1, SUM2, SUM3) values "
                                "(gen_id(NMR_ID, 1), :N, '2', '2014-01-01', '2014-12-31', 99999999.99, 250, 0, 0)"),
                 {{"N", nmr}});
    withList(nmr, QStringLiteral("45"), [&](TFss4_list_fm *w) {
        // The list is moved off its first row, so that a totals pass which walks the dataset and
        // does not come back is noticed by the recNo check at the end.
        w->Frame->Rows->last();
        const int row = w->Frame->Rows->recNo();
        when<TSums_bk>([](TSums_bk *s) {
            // 100 + 250 = 350. For SUMG the rows give 99999999.99 + 100 - 50 and 99999999.99 +
            // 250, together 200000299.98.
            QCOMPARE(s->Box("SUM1")->text(), QStringLiteral("350,00"));
            // Beyond 99999999.99, shown whole.
            QCOMPARE(s->Box("SUMG")->text(), QStringLiteral("200000299,98"));
            s->aCancelExecute();
        });
        w->Frame->aSumExecute();
        QCOMPARE(w->Frame->Rows->recNo(), row);
    });
}

// The 6.1 list opens on column page 1; Right -> 2; Right again -> 2; Left -> 1.
void TestFssTables::leasedPages()
{
    const qint64 nmr = newReport(16203);
    withList(nmr, QStringLiteral("61"), [&](TFss4_list_fm *w) {
        DBGrid *g = w->Frame->g;
        // The grid's tag holds the number of the column page being shown.
        QCOMPARE(g->tag(), 1);
        auto visible = [g] {
            QStringList f;
            for (const DBGrid::Column &c : g->visibleColumns())
                f << c.field;
            return f;
        };
        QVERIFY(visible().contains(QStringLiteral("T61P06_G")));
        // OKVED_X is on the first page together with T61P06_G.
        QVERIFY(visible().contains(QStringLiteral("OKVED_X")));
        testkit::activate(w);
        g->setFocus();
        testkit::key(w, Qt::Key_Right);
        QCOMPARE(g->tag(), 2);
        QVERIFY(visible().contains(QStringLiteral("T61P10_G")));
        QVERIFY(!visible().contains(QStringLiteral("T61P06_G")));
        // Page 2 is the last one: another Right stays there and does not wrap round to page 1.
        testkit::key(w, Qt::Key_Right);
        QCOMPARE(g->tag(), 2);
        testkit::key(w, Qt::Key_Left);
        QCOMPARE(g->tag(), 1);
        // A new row starts with zeros and empty texts, and saves unchanged.
        Tzr_dlgAnswers answers;
        // Nothing is entered, so the save shows that the starting values alone are enough for the
        // database to accept the row. RFSS starts as an empty text.
        when<TFss4_row_bk>([](TFss4_row_bk *bk) {
            QCOMPARE(bk->DataSet->value("RFSS").toString(), QString());
            bk->aSaveExecute();
        });
        w->Frame->aInsExecute();
        // No message was shown, so the untouched row passed the card's own checks.
        QCOMPARE(answers.Seen.size(), 0);
        QCOMPARE(w->Frame->Rows->recordCount(), 1);
    });
    QCOMPARE(count(QStringLiteral("select count(*) from A15FSS4D where NMR = :N"), {{"N", nmr}}), 1);
}

#include "tst_fss_tables.moc"
// The moc include above is needed because a class with Q_OBJECT is defined in this .cpp and not in
// a header; its meta-object code has to be compiled together with the class.
TESTKIT_REGISTER(TestFssTables)
