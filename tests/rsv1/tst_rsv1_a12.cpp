// The RSV-1 form of 2012: its calculations on rows in memory and read back from the
// database (section 1 in three columns, no 2.2 and 2.3, the register entries as
// date and number), the section list, the registry's dispatch by year, the new
// report and the copy through the card (the 3.1 persons with their certificate's
// dates), its window with the tariff lines "20" and their cards, forming and the
// printed form.
#include "core/books/s_paspo_fm.h"
#include "core/books/v_per_fm.h"
#include "core/books/v_tar_fm.h"
#include "core/dm.h"
#include "core/mainwindow.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zrcontrols.h"
#include "core/zr_pp.h"
#include "core/rowsframe.h"
#include "platform/ui/dbgrid.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/report/render.h"
#include "rsv1/a13/a13rsv1_bk.h"
#include "rsv1/a12/a12rsv1_bk.h"
#include "rsv1/a12/a12rsv1_dm.h"
#include "rsv1/a12/a12rsv1_exp.h"
#include "rsv1/a12/a12rsv1_lists.h"
#include "rsv1/a12/a12rsv1_year.h"
#include "rsv1/a13/a13rsv1_calc.h"
#include "rsv1/a13/a13rsv1_doc.h"
#include "rsv1/a13/a13rsv1_lists.h"
#include "rsv1/a13/a13rsv1_pp.h"
#include "rsv1/a13/a13rsv1_sec_bk.h"
#include "rsv1/a14/a14rsv1_dm.h"
#include "rsv1/arsv1_dm.h"
#include "rsv1/arsv1_mf.h"
#include "rsv1/arsv1_pch.h"
#include "rsv1/rsv1.h"
#include "rsv1/rsv1_forms.h"
#include "testkit/captions.h"
#include "testkit/copies.h"
#include "testkit/mainwindow.h"
#include "testkit/modal.h"
#include "testkit/program.h"
#include "testkit/suite.h"
#include "testkit/testkit.h"
#include "testkit/typing.h"
#include "rsv1tariff_check.h"
#include "testkit/xsdcheck.h"
#include "testkit/goldenxml.h"
#include "platform/common/codepage.h"
#include "rsv1doc_schema.h"
#include "rsv1export_window.h"
#include "rsv1lists_check.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#ifndef Q_MOC_RUN
namespace { namespace tst_rsv1_a12 {
#endif

using testkit::when;

namespace {

// Fetched on each call rather than kept, so that the helpers can be defined before setUpProgram
// has run.
Database &a12db() { return zr_dm->db; }

// The windows, calculation, printing and file writing used here sit in a13 and take the year's
// form as an argument. Passing this object is what makes them work on the 2012 tables and fields.
const rsv1::a13::FormYear &Y12() { return rsv1::a12::Year2012(); }

// Turns a literal into the variant form of an exact Decimal, so that no amount passes through a
// binary floating number. The text must be a number with a point, as the result of parse is
// dereferenced at once.
QVariant a12dec(const QString &text)
{
    return Decimal::parse(text)->toVariant();
}

// Gives a value one spelling to compare by. A Decimal of more than two places prints with five,
// any other with two: a percentage 33.33333 stays whole, while a rate of 5.1 reads "5.10". What is
// neither text nor number gives "null".
QString a12text(const QVariant &v)
{
    // Marks such as R40_P are texts, "*" or empty, and have to come through unchanged before any
    // reading as a number is tried.
    if (v.typeId() == QMetaType::QString)
        return v.toString();
    const auto a = Decimal::fromVariant(v);
    return a ? a->toString(a->scale() > 2 ? 5 : 2, QLatin1Char('.')) : QStringLiteral("null");
}

// "P201N=5.75 S66=22" -> the map.
QVariantMap a12values(const QString &spec)
{
    // A value in double quotes becomes a text without them and any other a number. Pairs are split
    // at spaces, so a quoted text cannot hold one, and a pair must have a value after its "=".
    QVariantMap m;
    for (const QString &pair : spec.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString name = pair.section(QLatin1Char('='), 0, 0), v = pair.section(QLatin1Char('='), 1);
        m.insert(name, v.startsWith(QLatin1Char('"')) ? QVariant(v.mid(1, v.size() - 2)) : a12dec(v));
    }
    return m;
}

// Every stored column of a 2012 table at 0 (dates null, texts empty), then `spec`.
QVariantMap a12row(const QString &table, const QString &spec)
{
    // Text columns get no entry in the map, nor do keys such as NMR. An insert therefore leaves
    // them to the table, and a12report can tell that an organisation field has not been set.
    QVariantMap r;
    for (const QString &c : Y12().columns.value(table)) {
        // The prefix "ST" takes in both the page count ST1 and the amount STR of section 4. A name
        // of five characters from P to D, such as P345D, is a date and starts as a null date; the
        // others start at 0.
        if (c.startsWith(QLatin1Char('P')) || c.startsWith(QLatin1String("SUM")) || c.startsWith(QLatin1String("KL")) ||
            c.startsWith(QLatin1String("ST")) || c == QLatin1String("NAK") || c == QLatin1String("FMS") ||
            c == QLatin1String("UDOK"))
            r.insert(c, c.endsWith(QLatin1Char('D')) && c.startsWith(QLatin1Char('P')) && c.size() == 5
                            ? QVariant(QMetaType(QMetaType::QDate))
                            : a12dec(QStringLiteral("0")));
    }
    // Inserted last, so that a value of the spec replaces the zero put in above.
    r.insert(a12values(spec));
    return r;
}

// A section 2 row for calculating without the database. The rates have to be in the map itself
// here, while a stored row gets them from the data module when it is read.
QVariantMap a12tariff(const QString &spec)
{
    QVariantMap r = a12row(QStringLiteral("A12RSV1A"), QString());
    r.insert(QStringLiteral("TAR"), QStringLiteral("01"));
    // The 2012 rates of tariff "01" (V_TAR).
    r.insert(a12values(QStringLiteral("S66=22 S67=16 N67=6 SMX=10 FMS=5.1")));
    // The spec comes after the rates, so that a case can change one of them: "S67=0" switches off
    // that contribution, and "FMS=5" gives a rate that leads to an exact half kopeck.
    r.insert(a12values(spec));
    return r;
}

// Checks just the fields that `expected` names, so a case stays short though the calculation fills
// in many more. A failed check returns from this helper, not from the test that called it.
void a12compareAll(const QVariantMap &out, const QString &expected)
{
    for (const QString &pair : expected.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // With nothing after "=", as in "R40_P=", the field must be there and hold an empty text.
        // That differs from "absent", which wants no such field at all.
        const QString name = pair.section(QLatin1Char('='), 0, 0), want = pair.section(QLatin1Char('='), 1);
        if (want == QLatin1String("absent")) {
            QVERIFY2(!out.contains(name), qPrintable(name));
            continue;
        }
        QVERIFY2(out.contains(name), qPrintable(name));
        // The name is put on both sides, so that a failure message says which field differs.
        QCOMPARE(name + QLatin1Char('=') + a12text(out.value(name)), name + QLatin1Char('=') + want);
    }
}

// Adds the register line that the form's own tables hang on by NMR. The key is drawn before the
// insert so that it can be returned to the caller.
qint64 a12registerRow(int nmp, int kor = 0)
{
    const qint64 nmr = a12db().nextId();
    a12db().execute(QStringLiteral("insert into ARSV1 (NMR, DAT, NMP, KOR) values (:N, '2012-07-10', :P, :K)"),
                    {{"N", nmr}, {"P", nmp}, {"K", kor}});
    return nmr;
}

// Writes a map as one row, taking just the names the 2012 form lists as stored columns of the
// table. Calculated values or rates in the map are passed over, so the same specs serve the
// calculation and the database.
void a12insert(const QString &table, const QVariantMap &values, const QString &key = QString())
{
    const QStringList columns = Y12().columns.value(table);
    QStringList cols, params;
    QVariantMap bound;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        if (columns.contains(it.key())) {
            cols << it.key();
            // Each parameter is named after its column, which keeps the column list, the value
            // list and the bound map in step whatever the map holds.
            params << QLatin1Char(':') + it.key();
            bound.insert(it.key(), it.value());
        }
    // A row's own key, where asked for, comes from the generator inside the statement. The header
    // table is written without one, since its key NMR is already among the values.
    if (!key.isEmpty()) {
        cols << key;
        params << QStringLiteral("gen_id(NMR_ID, 1)");
    }
    a12db().execute(QStringLiteral("insert into %1 (%2) values (%3)")
                        .arg(table, cols.join(QLatin1Char(',')), params.join(QLatin1Char(','))),
                    bound);
}

// A 2012 report (second quarter) with the tariff rows (coded 01, 02, ...) and the
// section 4 rows (months 01, 02, ...) given; its key.
qint64 a12report(const QString &head, const QStringList &tariffs, const QStringList &rows4 = {}, int nmp = 12402)
{
    // KOR follows the id sequence, so that two reports of one period made in the same test differ
    // in it. The remainder keeps it below 30000.
    const qint64 nmr = a12registerRow(nmp, int(a12db().nextId() % 30000));
    QVariantMap h = a12row(QStringLiteral("A12RSV1"), head);
    h.insert(QStringLiteral("NMR"), nmr);
    // As "Создать" makes it: the organisation's details as the card holds them.
    for (const QString &f : rsv1::a13::OrganisationFields())
        if (!h.contains(f))
            h.insert(f, a12db().selectValue(QStringLiteral("select first 1 coalesce(%1, '') from S_OFF").arg(f)));
    // The header goes in before the tariff and section 4 rows, which refer to it by NMR.
    a12insert(QStringLiteral("A12RSV1"), h);
    int n = 0;
    for (const QString &spec : tariffs) {
        QVariantMap r = a12row(QStringLiteral("A12RSV1A"), spec);
        r.insert(QStringLiteral("NMR"), nmr);
        // Set after the spec and so stronger than it: the rows are coded by their place in the
        // list, "01", "02" and so on.
        r.insert(QStringLiteral("TAR"), QStringLiteral("%1").arg(++n, 2, 10, QLatin1Char('0')));
        a12insert(QStringLiteral("A12RSV1A"), r, QStringLiteral("NMA"));
    }
    // Counting starts again, so that the first section 4 row is month "01" however many tariffs
    // there were.
    n = 0;
    for (const QString &spec : rows4) {
        QVariantMap r = a12row(QStringLiteral("A12RSV1D"), spec);
        r.insert(QStringLiteral("NMR"), nmr);
        // All rows share the year 2011 and differ in month, because the table refuses the same
        // year and month twice in a report.
        r.insert(QStringLiteral("GOD"), QStringLiteral("2011"));
        r.insert(QStringLiteral("MES"), QStringLiteral("%1").arg(++n, 2, 10, QLatin1Char('0')));
        a12insert(QStringLiteral("A12RSV1D"), r, QStringLiteral("NMD"));
    }
    return nmr;
}

// A report with several rows in every table; two 3.1 persons with their dates.
qint64 a12reportWithRows()
{
    // Two tariffs and two section 4 rows, so that a copy which took just the first row of a table
    // would show.
    const qint64 nmr = a12report(QStringLiteral("KL1=7 P351N=12"), {QStringLiteral("P201M1=100.00"), QStringLiteral("P202M2=50.00")},
                                 {QStringLiteral("STR=10.00"), QStringLiteral("NAK=2.00")});
    // Serves both as the person's INS and as the day of DAT1. Абрамов gets 1 January 2012 and an
    // end date of 1 January 2014; Борисов gets 2 January 2012 and no end date.
    int day = 1;
    for (const char *fm : {"Абрамов", "Борисов"}) {
        a12db().execute(QStringLiteral("insert into A12RSV1B (NMB, NMR, INS, FM, DAT1, DAT2, SUMN, SUM1) values "
                                       "(gen_id(NMR_ID, 1), :N, :I, :F, :D1, :D2, 10, 1.5)"),
                        {{"N", nmr}, {"I", day}, {"F", QString::fromUtf8(fm)}, {"D1", QDate(2012, 1, day)},
                         {"D2", day == 1 ? QVariant(QDate(2014, 1, 1)) : QVariant(QMetaType(QMetaType::QDate))}});
        ++day;
    }
    a12db().execute(QStringLiteral("insert into A12RSV1C (NMC, NMR, OKVED, NAM, DXD, PRC) values "
                                   "(gen_id(NMR_ID, 1), :N, '62.01.', 'Программы', 900, 90)"), {{"N", nmr}});
    a12db().execute(QStringLiteral("insert into A12RSV1E (NME, NMR, INS, FM, SUMN) values (gen_id(NMR_ID, 1), :N, 1, 'Студент', 5)"),
                    {{"N", nmr}});
    // The entry has a number and no date. Its number is what the test of a failing copy later
    // changes to 999.
    a12db().execute(QStringLiteral("insert into A12RSV1F (NMF, NMR, DOK) values (gen_id(NMR_ID, 1), :N, 77)"), {{"N", nmr}});
    // The insurer as the file names it, and 3.5's register date: forming refuses what
    // the file would.
    a12db().execute(QStringLiteral("update A12RSV1 set LIC = 'ul', ORG = 'Вертан', RPFR = '087-123-456789', "
                                   "INN = '7701234560', OKVED = '62.01', FMO = 'Петров', IMO = 'Петр', OTV = '1', "
                                   "ORGO = '', P351D = '2012-01-15' where NMR = :N"),
                    {{"N", nmr}});
    return nmr;
}

// What a report holds, table by table, without keys.
QStringList a12rowsOf(qint64 nmr)
{
    // Gives one text per table in the order A to F, so index 1 is the list of 3.1 persons. Tables
    // that may hold several rows are read in a fixed order, which lets two reports be compared
    // text by text. A null joined with || makes the whole piece null and list() drops it, hence
    // the "-" for a missing DAT2.
    const QVariantMap n{{"N", nmr}};
    auto list = [&](const char *sql) { return a12db().selectValue(QString::fromUtf8(sql), n).toString(); };
    return {list("select list(TAR || ':' || P201M1 || ':' || P202M2, ',') from (select * from A12RSV1A where NMR = :N order by TAR)"),
            list("select list(FM || ':' || DAT1 || ':' || coalesce(DAT2, '-') || ':' || SUMN, ',') from "
                 "(select * from A12RSV1B where NMR = :N order by FM)"),
            list("select list(OKVED || ':' || DXD, ',') from A12RSV1C where NMR = :N"),
            list("select list(GOD || MES || ':' || STR || ':' || NAK, ',') from (select * from A12RSV1D where NMR = :N order by MES)"),
            list("select list(FM || ':' || SUMN, ',') from A12RSV1E where NMR = :N"),
            list("select list(DOK, ',') from A12RSV1F where NMR = :N")};
}

// Counts over the whole database and not for one report, so that a row left behind under any key
// changes the text.
QString a12tableCounts()
{
    QStringList out;
    for (const char *t : {"ARSV1", "A12RSV1", "A12RSV1A", "A12RSV1B", "A12RSV1C", "A12RSV1D", "A12RSV1E", "A12RSV1F"})
        out << QStringLiteral("%1 %2").arg(QLatin1String(t))
                   .arg(a12db().selectValue(QStringLiteral("select count(*) from %1").arg(QLatin1String(t))).toInt());
    return out.join(QStringLiteral(", "));
}

// A condition for whenModal, which looks for the window among those that open.
bool isA12Card(QWidget *w)
{
    return qobject_cast<TA12RSV1_bk *>(w) != nullptr;
}

// The section card's class serves more than one year's form, so the type alone does not show that
// the 2012 card was opened.
bool isA12SectionCard(QWidget *w)
{
    auto *bk = qobject_cast<TA13RSV1_sec_bk *>(w);
    return bk && bk->Year.year == 2012;
}

// The module window on a report and the 2012 window shown on it.
struct A12Window {
    // Declared before the report window because that window is given its address: members are
    // destroyed in reverse order, so the report window goes first.
    TARSV1_mf mf;
    std::unique_ptr<TA13RSV1_doc> w;
    explicit A12Window(qint64 nmr)
    {
        mf.OpenRegister();
        // The register must stand on this report before the report window is made, as it does when
        // a user opens the report from it.
        if (!ARSV1_dm->qARSV1->locate(QStringLiteral("NMR"), nmr))
            qFatal("no register row");
        // Ends the program at once. A failed check in a constructor would just return and leave
        // `w` null for the test to use.
        w = std::make_unique<TA13RSV1_doc>(Y12(), &mf);
        // The key is set before show(), so that the window comes up on this report.
        w->Prms->SetValue(QStringLiteral("NMR_"), nmr);
        w->show();
    }
    // Closed as a user would close it, while the module window it was opened from still exists.
    ~A12Window() { w->close(); }
    // Stops on the first line with this code. Where a report has several tariffs, the tests that
    // need a certain one look it up by TAR instead.
    bool line(const QString &raz) const { return w->List()->locate(QStringLiteral("RAZ"), raz); }
    // Walks the window's own list and leaves it at the end, so a test has to locate a line again
    // before it acts on one.
    QStringList lines() const
    {
        QStringList out;
        DataSet *l = w->List();
        for (l->first(); !l->eof(); l->next())
            out << l->value(QStringLiteral("RAZ")).toString();
        return out;
    }
};

int a12tariffs(qint64 nmr)
{
    return a12db().selectValue(QStringLiteral("select count(*) from A12RSV1A where NMR = :N"), {{"N", nmr}}).toInt();
}

// Adds an employee for the picker to find. The fixed first name and patronymic do not matter to
// the tests, which look the person up by the returned INS.
int a12employee(const QString &fm)
{
    const int ins = int(a12db().nextId());
    a12db().execute(QStringLiteral("insert into PASPO (INS, FM, IM, OT) values (:I, :F, 'Иван', 'Петрович')"),
                    {{"I", ins}, {"F", fm}});
    return ins;
}

// Arms the choice and returns at once; it runs when the picker opens later. That is why `ins` is
// captured by value.
void a12pickEmployee(int ins)
{
    when<TS_PASPO_fm>([ins](TS_PASPO_fm *w) {
        QVERIFY(w->DataSet->locate(QStringLiteral("INS"), ins));
        w->Choose();
    });
}

// Joins the three texts of a message with "/", so that the place of each is compared too: "Повтор"
// standing in the second text alone reads "/Повтор/".
QString a12said(const Tzr_dlgSeen &s)
{
    return QStringList{s.Text1, s.Text2, s.Text3}.join(QLatin1Char('/'));
}

// Types `text` into an editor of the card as a user does; Tab stores it.
void a12type(Tzr_bk *bk, const char *name, const QString &text)
{
    auto *e = bk->Editor<QWidget>(name);
    // The card has to be the active window, or the focus set next would not take the typed keys.
    testkit::activate(bk);
    e->setFocus();
    // A number box shows its current figure, such as 0,00. Selecting it makes the typed text
    // replace the figure instead of joining it.
    if (auto *n = qobject_cast<TZRNumberEditEh *>(e))
        n->selectAll();
    testkit::typeText(e, text);
    testkit::key(bk, Qt::Key_Tab);
}

// Enter on the 2012 window's line `raz`; `act` runs on the list window it opens,
// which is closed after it.
void a12withList(A12Window &f, const QString &raz, const std::function<void(TA14RSV1_list_fm *)> &act)
{
    QVERIFY(f.line(raz));
    // Without this flag a list that failed to open would leave `act` unrun, and all the checks
    // inside it would pass unnoticed.
    bool seen = false;
    // Capturing by reference is right here: the list is opened and closed within aEntExecute,
    // while this function is still running.
    when<TA14RSV1_list_fm>([&](TA14RSV1_list_fm *w) {
        seen = true;
        act(w);
        // Closing from inside the step lets aEntExecute return. A check that fails in `act`
        // returns from `act` alone, so the window is closed in that case as well.
        w->done(QDialog::Rejected);
    });
    f.w->aEntExecute();
    QVERIFY(seen);
}

// The table's name is put into the text because SQL takes no parameter in its place; the key is
// bound.
int a12count(const QString &table, qint64 nmr)
{
    return a12db().selectValue(QStringLiteral("select count(*) from %1 where NMR = :N").arg(table), {{"N", nmr}}).toInt();
}

} // namespace

// Qt Test runs the slots in the order declared, over one database made ready in initTestCase. init
// empties the register before each test and each data row, and cleanup checks that every armed
// step ran.
class TestRsv1A12 : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void tariffRow_data();
    void tariffRow();
    void reportRow_data();
    void reportRow();
    void fromDatabase();
    void sectionList();
    void dispatchByYear();
    void newReportThroughRegister();
    void copyEveryRowOnce();
    void copyFailureLeavesNothing();
    void windowLinesOpenTheirCards();
    void tariffDeletedNeverTheLast();
    void savedTariffChangedByKeys();
    void newTariffStaysCurrent();
    void refusedTariffKeepsTyping();
    void formAndUnform();
    void exportGoldenAndTypes();
    void exportRefusals_data();
    void exportRefusals();
    void exportThroughWindow();
    void listWindows_data();
    void listWindows();
    void personWithDatesOnCard();
    void listsOfFormedReport_data();
    void listsOfFormedReport();
    void section4Rows();
    void mediaRegistryEntry();

private:
    // A member, so that it outlives all the tests: SetMainWindow is given its address at the start
    // and a null pointer at the end.
    testkit::StandInMain m_menu{QDate(2012, 10, 12)};
};

void TestRsv1A12::initTestCase()
{
    testkit::setUpProgram(QStringLiteral("rsv1_a12"));
    // Several tests rely on these values: a12report copies them into a report's header, and the
    // card of a new report must show them.
    a12db().execute(QStringLiteral("update S_OFF set LIC = 'ul', ORG = 'ООО Вертан', INN = '7701234567', "
                                   "KPP = '770101001', RPFR = '087-123-456789', OGRN = '1027700000001', "
                                   "OKATO = '45286555000', OKVED = '62.01', ADR = '101000,77,,МОСКВА Г,,ТВЕРСКАЯ УЛ,1,,', "
                                   "OTV = '1', FMO = 'Петров', IMO = 'Петр'"));
    // Opened after the update above, so that the program reads the organisation as the tests
    // expect it.
    dm->qS_OFF.open();
    SetMainWindow(&m_menu);
    // A register entry numbered 999 cannot be written: a copy fails at its last table.
    a12db().executeScript(QStringLiteral("CREATE EXCEPTION E_TEST_FAIL 'refused for the test';\n"
                                         "SET TERM ^ ;\n"
                                         "CREATE TRIGGER T_TEST_FAIL FOR A12RSV1F BEFORE INSERT AS BEGIN "
                                         "IF (NEW.DOK = 999) THEN EXCEPTION E_TEST_FAIL; END^\n"
                                         // A section 4 row of 13.00 roubles cannot be deleted.
                                         "CREATE TRIGGER T_TEST_KEEP FOR A12RSV1D BEFORE DELETE AS BEGIN "
                                         "IF (OLD.STR = 13) THEN EXCEPTION E_TEST_FAIL; END^\n"
                                         "SET TERM ; ^\n"));
    RegisterRsv1Family();
    // Owned by the application, yet deleted by hand in cleanupTestCase, so that the modules are
    // gone before the program and its database are taken down.
    ARSV1_dm = new TARSV1_dm(qApp);
    A12RSV1_dm = new TA12RSV1_dm(qApp);
}

// Gives the next test an empty register. The rows of a report go with its register line, so this
// one statement clears the form's tables too; other tables, such as V_PER, keep whatever a test
// changed in them.
void TestRsv1A12::init()
{
    a12db().execute(QStringLiteral("delete from ARSV1"));
    // Steps left armed by a test that stopped half way would otherwise fire on the windows of the
    // next one.
    testkit::resetSteps();
    testkit::closePopups(true);
}

void TestRsv1A12::cleanup()
{
    // Lets outstanding events run first, so that a step about to fire is not counted as pending.
    testkit::settle();
    QCOMPARE(testkit::failedSteps(), 0);
    // A step still pending means that a window a test waited for did not open, even if the test's
    // own checks passed.
    QCOMPARE(testkit::pendingSteps(), 0);
}

void TestRsv1A12::cleanupTestCase()
{
    SetMainWindow(nullptr);
    delete A12RSV1_dm;
    // This class does not make the 2013 and 2014 modules itself. Deleting a null pointer does
    // nothing, so both lines hold whether or not something else made them.
    delete A13RSV1_dm;
    delete A14RSV1_dm;
    delete ARSV1_dm;
    testkit::tearDownProgram();
}

// Section 2 of one tariff: the 2013 rule, exact in Decimal.
void TestRsv1A12::tariffRow_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("expected");
    // Each month is the contribution on the sum so far less that on the sum before. 22 % of
    // 100.03, 200.06 and 300.09 rounds to 22.01, 44.01 and 66.02, so the months are 22.01, 22.00
    // and 22.01. Rounding each month alone would give 66.03 in all.
    QTest::newRow("months by growth of the year's base")
        << "P201M1=100.03 P201M2=100.03 P201M3=100.03 S67=0"
        << "P240M1=100.03 P240G=300.09 P250M1=22.01 P250M2=22.00 P250M3=22.01 P250G=66.02";
    // 22 % of 5.75 is exactly 1.265, which must go up to 1.27; a binary number could fall just
    // below the half. The first month is 0.00 because P201N counts in the G total and not in a
    // month.
    QTest::newRow("tie: 5.75 at 22 %") << "P201N=5.75" << "P250G=1.27 P250M1=0.00";
    // 6 % of 4.75 is exactly 0.285 and rounds to 0.29. The rate is N67 from a12tariff.
    QTest::newRow("tie: 4.75 at 6 %") << "P202N=4.75" << "P251G=0.29 P241G=4.75";
    // P272 is taken off the base, which leaves -2.50. 5 % of that is -0.125, and rounding away
    // from zero gives -0.13 and not -0.12.
    QTest::newRow("-0.125 rounds away from zero") << "P272N=2.50 FMS=5" << "P275G=-2.50 P276G=-0.13";
    // The rate SMX of 10 % on 1.45 gives 0.145, hence 0.15. The medical rate of 5.1 % on 25.00
    // gives 1.275, hence 1.28.
    QTest::newRow("above the limit, medical") << "P231M1=1.45 P271M2=25.00" << "P252M1=0.15 P252G=0.15 P276M2=1.28";
}

void TestRsv1A12::tariffRow()
{
    QFETCH(QString, row);
    QFETCH(QString, expected);
    QVariantMap out;
    rsv1::a13::Calc21(a12tariff(row), out);
    a12compareAll(out, expected);
}

// The report row: section 1 in three columns from the tariff rows and section 4,
// the marks with the register entries as date and number, no 2.2 and 2.3.
void TestRsv1A12::reportRow_data()
{
    QTest::addColumn<QString>("head");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("rows4");
    QTest::addColumn<QString>("expected");
    // For the first amount 130 is 50.00 + 0.00 + 10.00 = 60.00, for NAK -5.00 + 0.00 + 2.00 =
    // -3.00, for FMS 1.00 + 0.00 + 0.50 = 1.50. The single section 4 row also sets the mark R40_P.
    // The names marked absent are fields this form does not have.
    QTest::newRow("no tariff rows: 110-114 zero, 130 = 100 + 120")
        << "P100STR=50.00 P100NAK=-5.00 P100FMS=1.00" << QStringList{} << QStringList{"STR=10.00 NAK=2.00 FMS=0.50"}
        << "P110STR=0.00 P110NAK=0.00 P110FMS=0.00 P114STR=0.00 P114FMS=0.00 P120STR=10.00 P120NAK=2.00 "
           "P120FMS=0.50 P130STR=60.00 P130NAK=-3.00 P130FMS=1.50 R40_P=* "
           "P110PST=absent P110PD1=absent P121STR=absent R22_P=absent R23_P=absent";
    QTest::newRow("two tariffs add into section 1")
        << "P14NSTR=200.00 P141STR=80.00 P143FMS=1.00"
        << QStringList{"P201M1=100.00 P231M2=10.00", "P201M1=200.00 P202M3=100.00 P271M1=100.00"} << QStringList{}
        << "P111STR=66.00 P112STR=-1.20 P113STR=16.00 P110STR=80.80 P110NAK=6.00 P113NAK=6.00 P111FMS=5.10 "
           "P114STR=80.80 P130STR=80.80 P144STR=80.00 P140STR=280.00 P150STR=-199.20 P150FMS=4.10 R40_P=";
    // A number alone marks 3.4 and a date alone marks 3.8, while 3.5 has neither and stays empty.
    // P363 is the share of P362 in P361, 1 of 3, with five places.
    QTest::newRow("register entries by date or number")
        << "P345N=5 P385D=2012-03-01 P362=1 P361=3" << QStringList{} << QStringList{}
        << "R34_P=* R38_P=* R35_P= R36_P=* P363=33.33333";
}

void TestRsv1A12::reportRow()
{
    QFETCH(QString, head);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, rows4);
    QFETCH(QString, expected);
    QList<QVariantMap> r21, r4;
    for (const QString &s : rows)
        r21 << a12tariff(s);
    for (const QString &s : rows4)
        r4 << a12row(QStringLiteral("A12RSV1D"), s);
    // a12values would read the date as a number, so the pair is cut out of the spec and put back
    // as a real date. The space left behind does no harm, as empty parts are skipped.
    QVariantMap h = a12row(QStringLiteral("A12RSV1"), QString(head).remove(QStringLiteral("P385D=2012-03-01")));
    if (head.contains(QStringLiteral("P385D")))
        h.insert(QStringLiteral("P385D"), QDate(2012, 3, 1));
    QVariantMap out;
    // The amounts come first and the texts second, both into the same map, so that one comparison
    // covers the two.
    rsv1::a13::CalcHeader(Y12(), h, r21, r4, out);
    rsv1::a13::Counts counts;
    // The mark of section 4 depends on how many rows there are, so the count is handed over apart
    // from the header.
    counts.section4 = r4.size();
    rsv1::a13::HeaderTexts(Y12(), h, counts, out);
    a12compareAll(out, expected);

    // The same through the 2012 data module over a stored report.
    const qint64 nmr = a12report(QString(head).remove(QStringLiteral("P385D=2012-03-01")), rows, rows4);
    if (head.contains(QStringLiteral("P385D")))
        a12db().execute(QStringLiteral("update A12RSV1 set P385D = DATE '2012-03-01' where NMR = :N"), {{"N", nmr}});
    DataSet *q = A12RSV1_dm->qA12RSV1;
    // Closed first, because an earlier data row may have left it open and the new key takes effect
    // when the query is opened.
    q->close();
    q->setParam(QStringLiteral("NMR_"), nmr);
    q->open();
    // Pairs with "absent" are cut out here; the loop below asks the dataset itself whether it has
    // such fields.
    a12compareAll(TA14RSV1_dm::RowValues(*q), QString(expected).replace(QRegularExpression(QStringLiteral("\\S+=absent")),
                                                                        QString()));
    for (const char *f : {"P110PST", "P121STR", "R22_P", "P284G"})
        QVERIFY2(!q->findField(QLatin1String(f)), f);
    q->close();
}

// Texts, rates and the persons' dates as a stored report reads them; a posted
// tariff row never writes its rates and gets them back when re-read.
void TestRsv1A12::fromDatabase()
{
    const qint64 nmr = a12reportWithRows();
    // Sets the counts to a real 0, to be told apart from a null further down, and a telephone with
    // brackets and dashes, to be reduced to its digits.
    a12db().execute(QStringLiteral("update A12RSV1 set KL1 = 0, KL2 = 0, TLF = '8(495)123-45-67' where NMR = :N"), {{"N", nmr}});
    DataSet *a = A12RSV1_dm->qA12RSV1A;
    a->setParam(QStringLiteral("NMR_"), nmr);
    a->open();
    // The rate above the limit stands in brackets after the rates it goes with, and the medical
    // rate comes last.
    QCOMPARE(a->value(QStringLiteral("KAT_G")).toString(), QStringLiteral("22.0(10.0) 16.0(10.0):6.0  5.1 "));
    // The dataset stands on its first row, tariff "01". Half of the former 100.00 makes P250M1
    // 11.00, so the check below also shows that the amounts were worked out anew after posting.
    a->edit();
    a->setValue(QStringLiteral("P201M1"), a12dec(QStringLiteral("50.00")));
    a->post();
    QCOMPARE(a12text(a->value(QStringLiteral("S66"))), QStringLiteral("22.00"));
    QCOMPARE(a12text(a->value(QStringLiteral("P250M1"))), QStringLiteral("11.00"));
    a->close();
    DataSet *q = A12RSV1_dm->qA12RSV1;
    q->setParam(QStringLiteral("NMR_"), nmr);
    q->open();
    a12compareAll(TA14RSV1_dm::RowValues(*q),
                  QStringLiteral("TLF_P=84951234567 R31_P=* R35_P=* R40_P=* R50_P=* P120STR=10.00 P120NAK=2.00"));
    // A count of 0 prints as "0", a null count as "-", both in six boxes.
    QCOMPARE(q->value(QStringLiteral("KL1_P")).toString(), QStringLiteral("     0"));
    // The null is put into a copy of the row in memory, so the stored report need not change to
    // test the other case.
    QVariantMap out, row = TA14RSV1_dm::RowValues(*q);
    row.insert(QStringLiteral("KL1"), QVariant());
    rsv1::a13::HeaderTexts(Y12(), row, {}, out);
    QCOMPARE(out.value(QStringLiteral("KL1_P")).toString(), QStringLiteral("     -"));
    q->close();
    DataSet *b = A12RSV1_dm->qA12RSV1B;
    b->setParam(QStringLiteral("NMR_"), nmr);
    b->open();
    // The two spaces at the end are the separators before the first name and patronymic, which
    // this person lacks.
    QCOMPARE(b->value(QStringLiteral("FIO_G")).toString(), QStringLiteral("Абрамов  "));
    QCOMPARE(b->value(QStringLiteral("DAT1_G")).toString(), QStringLiteral("01.01.12"));
    QCOMPARE(b->value(QStringLiteral("PER_G")).toString(), QStringLiteral("01.01.12-01.01.14"));
    // SUMN 10 and SUM1 1.50 make up the total; the other amounts were not filled in.
    QCOMPARE(a12text(b->value(QStringLiteral("SUMG"))), QStringLiteral("11.50"));
    b->close();
    DataSet *d = A12RSV1_dm->qA12RSV1D;
    d->setParam(QStringLiteral("NMR_"), nmr);
    d->open();
    QCOMPARE(d->value(QStringLiteral("PER_G")).toString(), QStringLiteral("2011-01"));
    QCOMPARE(d->value(QStringLiteral("MES_G")).toString(), QStringLiteral("Январь"));
    // Amounts in the list print as roubles and kopecks with a dash between them.
    QCOMPARE(d->value(QStringLiteral("STR_G")).toString(), QStringLiteral("10-00 "));
    d->close();
}

// The section list: 1, a line "20" per tariff, 3.1-3.8, 4, 5 with the 2012
// captions; deleting a tariff line deletes its tariff row.
void TestRsv1A12::sectionList()
{
    const qint64 nmr = a12report(QStringLiteral("P361=1"), {QString(), QString()});
    DataSet *l = A12RSV1_dm->qA12RSV1_DOC;
    l->setParam(QStringLiteral("NMR_"), nmr);
    l->open();
    QStringList seen;
    // TAR_G holds the tariff's code on the lines "20" and the mark of a filled part on the others.
    // Joined with RAZ it checks the order, the codes and the marks in one comparison.
    for (l->first(); !l->eof(); l->next())
        seen << l->value(QStringLiteral("RAZ")).toString() + QLatin1Char(':') + l->value(QStringLiteral("TAR_G")).toString();
    QCOMPARE(seen.join(QLatin1Char(' ')),
             QStringLiteral("10:* 20:01 20:02 31: 32: 33: 34: 35: 36:* 37: 38: 40: 50:"));
    QVERIFY(l->locate(QStringLiteral("TAR"), QStringLiteral("02")));
    QCOMPARE(l->value(QStringLiteral("RAZ_G")).toString(), QStringLiteral("  2.   Расчет страховых взносов по тарифу"));
    // Done on the list, though the row belongs to A12RSV1A: the check that follows reads that
    // table directly.
    l->remove();
    QCOMPARE(a12db().selectValue(QStringLiteral("select list(TAR) from A12RSV1A where NMR = :N"), {{"N", nmr}}).toString(),
             QStringLiteral("01"));
    QVERIFY(l->locate(QStringLiteral("RAZ"), QStringLiteral("40")));
    QCOMPARE(l->value(QStringLiteral("RAZ_G")).toString(), QStringLiteral("  4.   Суммы доначисленных страховых взносов"));
    l->close();
}

// A 2012 period chooses the 2012 form, which has its card, window and report row;
// "Выбрать" opens the 2012 window.
void TestRsv1A12::dispatchByYear()
{
    QCOMPARE(Rsv1FormForPeriod(12403), Rsv1Form::A12);
    const Rsv1FormEntry *e = FindRsv1Form(Rsv1Form::A12);
    // The three functions must be there before the next line calls one of them.
    QVERIFY(e && e->ShowCard && e->OpenReport && e->ReportDataSet);
    QCOMPARE(e->ReportDataSet(), A12RSV1_dm->qA12RSV1);
    const qint64 nmr = a12report(QString(), {QString()});
    TARSV1_mf mf;
    mf.OpenRegister();
    QVERIFY(ARSV1_dm->qARSV1->locate(QStringLiteral("NMR"), nmr));
    QString opened;
    // The window's class is shared by the years, so the condition takes any of them and the object
    // name shows whether the 2012 one came up.
    testkit::whenModal([](QWidget *w) { return qobject_cast<TA13RSV1_doc *>(w); }, [&](QWidget *w) {
        opened = w->objectName();
        w->close();
    });
    mf.aEntExecute();
    QCOMPARE(opened, QStringLiteral("A12RSV1_doc"));
}

// "Создать" with a 2012 period: the 2012 card; saved, the report has its
// organisation's details and one tariff row "01".
void TestRsv1A12::newReportThroughRegister()
{
    TARSV1_mf mf;
    mf.OpenRegister();
    // Both steps are armed before aInsExecute, which does not return until the period has been
    // picked and the card closed.
    when<TV_PER_fm>([](TV_PER_fm *p) {
        QVERIFY(p->qPer->locate(QStringLiteral("NMP"), 12403));
        p->Choose();
    });
    testkit::whenModal(isA12Card, [](QWidget *w) {
        auto *bk = static_cast<TA12RSV1_bk *>(w);
        QCOMPARE(bk->windowTitle(), QStringLiteral("  Реквизиты отчета"));
        QCOMPARE(bk->Editor<TZREditEh>("eORG")->text(), QStringLiteral("ООО Вертан"));
        // The card edits the module's own dataset, so a value set here is what its Save writes.
        DataSet *h = A12RSV1_dm->qA12RSV1;
        h->edit();
        h->setValue(QStringLiteral("KL1"), 5);
        bk->aSave->trigger();
    });
    mf.aInsExecute();
    // Finding the report by its period is enough, because init has emptied the register. A missing
    // row gives 0 and stops the test at the next line.
    const qint64 nmr = a12db().selectValue(QStringLiteral("select NMR from ARSV1 where NMP = 12403")).toLongLong();
    QVERIFY(nmr);
    const QVariantMap n{{"N", nmr}};
    QCOMPARE(a12db().selectValue(QStringLiteral("select list(TAR) from A12RSV1A where NMR = :N"), n).toString(),
             QStringLiteral("01"));
    QCOMPARE(a12db().selectValue(QStringLiteral("select ORG || '|' || OKVED || '|' || KL1 from A12RSV1 where NMR = :N"), n)
                 .toString(),
             QStringLiteral("ООО Вертан|62.01|5"));
}

// "Копия": every row of every table once, the persons with their dates, the
// source untouched.
void TestRsv1A12::copyEveryRowOnce()
{
    const qint64 source = a12reportWithRows();
    const QStringList sourceRows = a12rowsOf(source);
    // Makes sure that the source really has a person without an end date; otherwise the later
    // comparison could not show what becomes of a null date.
    QVERIFY(sourceRows[1].contains(QStringLiteral("Борисов:2012-01-02:-")));
    TARSV1_mf mf;
    mf.OpenRegister();
    QVERIFY(ARSV1_dm->qARSV1->locate(QStringLiteral("NMR"), source));
    // The copy opens its card for the user to confirm. Saving it unchanged keeps the new report.
    testkit::whenModal(isA12Card, [](QWidget *w) { static_cast<TA12RSV1_bk *>(w)->aSave->trigger(); });
    Tzr_dlgAnswers answers;
    answers.Push(Tzr_dlg::mrYes);
    mf.aCpyExecute();
    // With two reports in the register, the one that is not the source is the copy.
    const qint64 nmr =
        a12db().selectValue(QStringLiteral("select NMR from ARSV1 where NMR <> :S"), {{"S", source}}).toLongLong();
    QVERIFY(nmr);
    QCOMPARE(a12rowsOf(nmr), sourceRows);
    QCOMPARE(a12rowsOf(source), sourceRows);
}

// A copy refused at its last table leaves nothing of the copy.
void TestRsv1A12::copyFailureLeavesNothing()
{
    const qint64 source = a12reportWithRows();
    // T_TEST_FAIL looks at inserts alone, so the source may be given the number 999, and the copy
    // fails when it reaches this row.
    a12db().execute(QStringLiteral("update A12RSV1F set DOK = 999 where NMR = :N"), {{"N", source}});
    // Taken after the change above and before the copy, so that any difference later comes from
    // the copy.
    const QString before = a12tableCounts();
    TARSV1_mf mf;
    mf.OpenRegister();
    QVERIFY(ARSV1_dm->qARSV1->locate(QStringLiteral("NMR"), source));
    Tzr_dlgAnswers answers;
    answers.Push(Tzr_dlg::mrYes);
    testkit::whenModal(isA12Card, [&](QWidget *w) {
        // Both messages, the question and the refusal, must have been given before the card opens.
        // Cancelling it then has to take the new report away.
        QVERIFY(answers.Seen.size() >= 2);
        static_cast<TA12RSV1_bk *>(w)->aCancel->trigger();
    });
    mf.aCpyExecute();
    QCOMPARE(answers.Seen.size(), 2);
    QCOMPARE(a12tableCounts(), before);
}

// The window: a line "20" per tariff; Enter on it opens the section 2 card on its
// row (260 entered in every column, no 261), on "10" the three-column section 1.
void TestRsv1A12::windowLinesOpenTheirCards()
{
    const qint64 nmr = a12report(QString(), {QString(), QString()});
    A12Window f(nmr);
    QCOMPARE(f.lines().join(QLatin1Char(' ')), QStringLiteral("10 20 20 31 32 33 34 35 36 37 38 40 50"));
    // Looking for RAZ "20" would stop on the first tariff, so the second is found by its code.
    QVERIFY(f.w->List()->locate(QStringLiteral("TAR"), QStringLiteral("02")));
    testkit::whenModal(isA12SectionCard, [](QWidget *w) {
        auto *bk = static_cast<TA13RSV1_sec_bk *>(w);
        QCOMPARE(bk->Raz, QStringLiteral("20"));
        QCOMPARE(bk->windowTitle(), QStringLiteral("  2.   Расчет страховых взносов по тарифу"));
        QCOMPARE(bk->DataSet->value(QStringLiteral("TAR")).toString(), QStringLiteral("02"));
        QVERIFY(bk->findChild<QWidget *>(QStringLiteral("eP260G")));
        QVERIFY(!bk->findChild<QWidget *>(QStringLiteral("eP261G")));
        bk->DataSet->edit();
        bk->DataSet->setValue(QStringLiteral("P201M1"), a12dec(QStringLiteral("100.00")));
        // The contribution follows the typed amount before anything is saved, 22 % of 100.00.
        QCOMPARE(a12text(bk->DataSet->value(QStringLiteral("P250M1"))), QStringLiteral("22.00"));
        bk->aSave->trigger();
    });
    f.w->aEntExecute();
    // Read from the table, to show that the card's Save reached the database and the row of tariff
    // "02".
    QCOMPARE(a12db().selectValue(QStringLiteral("select P201M1 from A12RSV1A where NMR = :N and TAR = '02'"), {{"N", nmr}})
                 .toString(),
             QStringLiteral("100.00"));
    // Section 1 is calculated from the tariff rows, so saving one of them must also renew the
    // report row that the window shows.
    QCOMPARE(a12text(A12RSV1_dm->qA12RSV1->value(QStringLiteral("P111STR"))), QStringLiteral("22.00"));
    QVERIFY(f.line(QStringLiteral("10")));
    testkit::whenModal(isA12SectionCard, [](QWidget *w) {
        auto *bk = static_cast<TA13RSV1_sec_bk *>(w);
        QCOMPARE(bk->Raz, QStringLiteral("10"));
        for (const char *e : {"eP100STR", "eP100NAK", "eP100FMS", "eP150FMS"})
            QVERIFY2(bk->findChild<QWidget *>(QLatin1String(e)), e);
        // Columns of other years' section 1 must not appear, although the card's class is the
        // same.
        QVERIFY(!bk->findChild<QWidget *>(QStringLiteral("eP100PST")));
        QVERIFY(!bk->findChild<QWidget *>(QStringLiteral("eP121STR")));
        bk->aCancel->trigger();
    });
    f.w->aEntExecute();
    QVERIFY(f.line(QStringLiteral("34")));
    testkit::whenModal(isA12SectionCard, [](QWidget *w) {
        // The register entry of this form is a date and a number, so the card has one editor for
        // each.
        QVERIFY(w->findChild<QWidget *>(QStringLiteral("dP345D")));
        QVERIFY(w->findChild<QWidget *>(QStringLiteral("eP345N")));
        static_cast<TA13RSV1_sec_bk *>(w)->aCancel->trigger();
    });
    f.w->aEntExecute();
}

// Del acts on the tariff lines "20" alone and never on the last one.
void TestRsv1A12::tariffDeletedNeverTheLast()
{
    const qint64 nmr = a12report(QString(), {QString(), QString()});
    A12Window f(nmr);
    Tzr_dlgAnswers answers;
    // One answer is enough for the whole test, since just one of the three attempts may ask.
    answers.Push(Tzr_dlg::mrYes);
    QVERIFY(f.line(QStringLiteral("10")));
    f.w->aDelExecute();
    // On a line that is not a tariff nothing is asked, and the answer is still there for the next
    // attempt.
    QCOMPARE(answers.Seen.size(), 0);
    QVERIFY(f.w->List()->locate(QStringLiteral("TAR"), QStringLiteral("02")));
    f.w->aDelExecute();
    QCOMPARE(a12db().selectValue(QStringLiteral("select list(TAR) from A12RSV1A where NMR = :N"), {{"N", nmr}}).toString(),
             QStringLiteral("01"));
    QVERIFY(f.line(QStringLiteral("20")));
    f.w->aDelExecute();
    QCOMPARE(a12tariffs(nmr), 1);
    // The attempt on the last tariff ended without a question: the one seen belongs to the
    // deletion of "02".
    QCOMPARE(answers.Seen.size(), 1);
}

// Ins, a tariff chosen and the card saved: the window stands on the new section 2 line.
void TestRsv1A12::newTariffStaysCurrent()
{
    const qint64 nmr = a12report(QString(), {QString()});
    A12Window f(nmr);
    rsv1test::CheckNewTariffStaysCurrent(f.w.get(), QStringLiteral("03"), isA12SectionCard);
    // The report began with one tariff, so two rows mean that the card's Save stored the new one.
    QCOMPARE(a12tariffs(nmr), 2);
}

// The tariff of a saved section 2 row is changed by Ins and by its button, written at once.
void TestRsv1A12::savedTariffChangedByKeys()
{
    const qint64 nmr = a12report(QString(), {QString(), QString()});
    // The key is read beforehand because the test changes TAR, after which the row could not be
    // found by its code.
    const qint64 nma = a12db().selectValue(QStringLiteral("select NMA from A12RSV1A where NMR = :N and TAR = '02'"),
                                           {{"N", nmr}}).toLongLong();
    A12Window f(nmr);
    QVERIFY(f.w->List()->locate(QStringLiteral("TAR"), QStringLiteral("02")));
    // The stored code is passed as a function, so that the shared check can read it anew at each
    // stage and see when it was written.
    rsv1test::CheckTariffFieldByKeys(f.w.get(), QStringLiteral("03"), QStringLiteral("02"), [nma] {
        return a12db().selectValue(QStringLiteral("select TAR from A12RSV1A where NMA = :A"), {{"A", nma}}).toString();
    });
}

// A tariff another row has, chosen on a saved row after typing: "Повтор", and the
// card stays open with the code and the figure typed, nothing stored until accepted.
void TestRsv1A12::refusedTariffKeepsTyping()
{
    const qint64 nmr = a12report(QString(), {QString(), QString()});
    const qint64 nma = a12db().selectValue(QStringLiteral("select NMA from A12RSV1A where NMR = :N and TAR = '02'"),
                                           {{"N", nmr}}).toLongLong();
    A12Window f(nmr);
    QVERIFY(f.w->List()->locate(QStringLiteral("TAR"), QStringLiteral("02")));
    // "01" belongs to the other row and has to be refused, while "03" is free and can be accepted.
    rsv1test::CheckRefusedTariffKeepsTyping(f.w.get(), QStringLiteral("01"), QStringLiteral("03"), [nma] {
        // Code and figure are read together, which shows whether either was stored too early. An
        // empty P201N reads as 0.
        return a12db().selectValue(QStringLiteral("select TAR || ':' || cast(coalesce(P201N, 0) as integer) "
                                                  "from A12RSV1A where NMA = :A"),
                                   {{"A", nma}}).toString();
    });
}

// The printed form "p_a12rsv1": a part whose mark is empty prints no sheet, each
// tariff has its own, no 2.2 and 2.3. Forming stores the count it prepares with the
// pack number in one transaction; unforming undoes it but keeps the pack number.
void TestRsv1A12::formAndUnform()
{
    const QString tpl = Tzr_pp::TemplatePath(QStringLiteral("p_a12rsv1"));
    QDir().mkpath(QFileInfo(tpl).path());
    // QFile::copy does not write over an existing file, so a template from an earlier run is
    // removed first.
    QFile::remove(tpl);
    QVERIFY(QFile::copy(QStringLiteral(VERTAN_SOURCE_DIR "/reports/p_a12rsv1.xml"), tpl));
    const qint64 bare = a12report(QString(), {QString()});
    const qint64 nmr = a12reportWithRows();
    {
        // The block ends before A12Window is made, so that two module windows do not stand on the
        // register at once.
        TARSV1_mf mf;
        mf.OpenRegister();
        QVERIFY(ARSV1_dm->qARSV1->locate(QStringLiteral("NMR"), bare));
        // Title, section 1, the tariff.
        QCOMPARE(rsv1::a13::PrintForm(Y12(), nullptr, bare, false), 3);
        QVERIFY(ARSV1_dm->qARSV1->locate(QStringLiteral("NMR"), nmr));
        // One more tariff, section 3, 4 and 5.
        QCOMPARE(rsv1::a13::PrintForm(Y12(), nullptr, nmr, false), 7);
        // The title page names the order that approved the 2012 form.
        A13Rsv1PrintData data(Y12(), nmr);
        TA13RSV1_pp pp(Y12(), nullptr);
        // Set before FormShow, so that the form is prepared without a preview window.
        pp.ShowPreview = false;
        pp.FormShow();
        QStringList title;
        for (const report::PageItem &it : pp.frxReport.pages().first().items)
            if (it.kind == report::PageItem::Text)
                title << it.text;
        QVERIFY2(title.contains(QStringLiteral("Утверждена приказом Минздравсоцразвития России от 12 марта 2012 г. № 216н")),
                 qPrintable(title.join(QLatin1Char('|'))));
    }
    // Puts the formed mark, the pack number and the page count into one text, so that they are
    // compared together. A null in any of them would make the whole text empty.
    auto state = [nmr] {
        return a12db().selectValue(QStringLiteral("select R.STS || ':' || R.PCH || ':' || A.ST1 from ARSV1 R join A12RSV1 A "
                                                  "on A.NMR = R.NMR where R.NMR = :N"),
                                   {{"N", nmr}}).toString();
    };
    const testkit::CardsAsReport cards(a12db(), testkit::declaration(QStringLiteral("РСВ-1 2012")), nmr);
    A12Window f(nmr);
    // Forming asks for the pack number in a window of its own, so the answer has to be armed
    // before FormReport is called.
    when<TARSV1_pch>([](TARSV1_pch *d) {
        d->ePCH1->setText(QStringLiteral("7"));
        d->aSave->trigger();
    });
    f.w->FormReport();
    QVERIFY(f.w->Formed);
    // The first 7 is the pack number typed above, the second the count of sheets that PrintForm
    // gave for this report.
    QCOMPARE(state(), QStringLiteral("*:7:7"));
    QVERIFY(f.w->windowTitle().contains(QStringLiteral("00007")));
    {
        Tzr_dlgAnswers answers;
        answers.Push(Tzr_dlg::mrYes);
        // On a formed report the same call undoes the forming, after a question. The mark and the
        // page count go back, while pack number 7 stays for the next time.
        f.w->FormReport();
    }
    QCOMPARE(state(), QStringLiteral(":7:0"));
    QVERIFY(!f.w->Formed);
}

namespace {

// The name of the document's element in the file, used both to build its schema and to find its
// children. It is read with fromUtf8, as it is written here in plain literals.
const char *const Doc12 =
    "РАСЧЕТ_ПО_СТРАХОВЫМ_ВЗНОСАМ_НА_ОПС_И_ОМС_ПЛАТЕЛЬЩИКАМИ_СВ_ПРОИЗВОДЯЩИМИ_ВЫПЛАТЫ_ФЛ_НАЧИНАЯ_С_2012_ГОДА";

// A formed report of the fourth quarter of 2012 (pack 7, correction 0) with two
// tariffs, a row in every list and a name full of markup characters.
qint64 a12exportFixture()
{
    // The fourth quarter, unlike the default of a12report. The filled lines of section 3 are there
    // so that each of its parts has something to write, and the two tariffs differ in which
    // amounts they have.
    const qint64 nmr = a12report(
        QStringLiteral("KL1=7 KL2=6 ST1=4 P361=3 P362=1 P371A=250 P371B=250 P381A=0 P382A=500 P341A=250 P341B=250 "
                       "P100STR=-125.50 P141STR=10.00"),
        {QStringLiteral("P201N=1000.00 P202N=500.00 P201M1=333.33 P201M2=333.33 P201M3=333.33 P260G=2 P260M1=1"),
         QStringLiteral("P202M3=100.00 P271M3=100.00")},
        {QStringLiteral("STR=10.00 NAK=2.00")}, 12404);
    a12db().execute(QStringLiteral(
                        "update A12RSV1 set RPFR = '087-123-456789', LIC = 'ul', ORG = :ORG, INN = '7701234567', "
                        "KPP = '770101001', OGRN = '1027700000001', OKATO = '45286555000', OKVED = '62.01.', "
                        "TLF = '8(495)123-45-67', ADR = '101000,77,,МОСКВА Г,,ТВЕРСКАЯ УЛ,12 А,,5', OTV = '1', "
                        "FMO = 'Петров', IMO = 'Петр', OTO = '', P345D = '2012-02-01', P345N = 11, "
                        "P351D = '2012-03-01', P351N = 12, P385D = '2012-05-01', P385N = 13 where NMR = :N"),
                    {{"N", nmr}, {"ORG", QStringLiteral("ООО \"Рога & <Копыта>\"")}});
    // a12report took KOR from the id sequence. The file is compared byte for byte and named by
    // fixed numbers, so the correction must not change from run to run.
    a12db().execute(QStringLiteral("update ARSV1 set KOR = 0 where NMR = :N"), {{"N", nmr}});
    // The first person has an empty patronymic and no end date, the second has both, so the file
    // is checked with these parts and without them.
    a12db().execute(QStringLiteral("insert into A12RSV1B (NMB, NMR, INS, FM, IM, OT, DAT1, DAT2, SUMN, SUM1, SUM2, SUM3) "
                                   "values (gen_id(NMR_ID, 1), :N, 1, 'Абрамов', 'Иван', '', '2012-01-05', null, 10, 1.5, 2, 3)"),
                    {{"N", nmr}});
    a12db().execute(QStringLiteral("insert into A12RSV1B (NMB, NMR, INS, FM, IM, OT, DAT1, DAT2, SUMN) "
                                   "values (gen_id(NMR_ID, 1), :N, 2, 'Борисов', 'Олег', 'Ильич', '2011-03-01', '2013-03-01', 4)"),
                    {{"N", nmr}});
    a12db().execute(QStringLiteral("insert into A12RSV1C (NMC, NMR, OKVED, NAM, DXD, PRC) values "
                                   "(gen_id(NMR_ID, 1), :N, '62.01.', 'Программы', 900, 90)"),
                    {{"N", nmr}});
    // The student has just the second of the documents. A register entry must exist as well, or
    // the file would be refused; the next insert adds it.
    a12db().execute(QStringLiteral("insert into A12RSV1E (NME, NMR, INS, FM, IM, SUMN, SUM1, DOK2, DAT2) values "
                                   "(gen_id(NMR_ID, 1), :N, 1, 'Студентов', 'Олег', 5, 1, 44, '2012-09-01')"),
                    {{"N", nmr}});
    a12db().execute(QStringLiteral("insert into A12RSV1F (NMF, NMR, DAT, DOK) values (gen_id(NMR_ID, 1), :N, '2012-04-01', 77)"),
                    {{"N", nmr}});
    // The formed state is written straight into the register, without the pack window, as the
    // tests of the file need only its result.
    a12db().execute(QStringLiteral("update ARSV1 set STS = '*', PCH = 7 where NMR = :N"), {{"N", nmr}});
    // The rows were changed by SQL behind the module's back, so what it holds of them has to be
    // dropped.
    A12RSV1_dm->ForgetReportRows();
    return nmr;
}

// The element names of `path`'s document, children of `parent` in order.
QStringList a12children(const QString &path, const QString &parent)
{
    // Reads the tags in one pass without building a tree. A file that cannot be opened gives an
    // empty list, which then fails the caller's comparison.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QString text = Cp1251::decode(f.readAll());
    QStringList out;
    // -1 means outside `parent`, 0 directly inside it, and more than 0 inside one of its children.
    // For <A><B><C/></B></A> and parent A the pass gives B alone, as C is met at depth 1.
    int depth = -1;
    // The name may not contain "?" or "!", so the declaration at the top and comments are not
    // taken for elements. The groups hold the slash of a closing tag, the name, and the slash of
    // an empty element.
    QRegularExpression tag(QStringLiteral("<(/?)([^ >/?!]+)[^>]*?(/?)>"));
    for (auto it = tag.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        const bool close = !m.captured(1).isEmpty(), empty = !m.captured(3).isEmpty();
        const QString name = m.captured(2);
        if (close) {
            // At depth 0 the closing tag is that of the parent itself. The search then starts
            // over, so the children of a later element of the same name are added to the list.
            if (depth > 0)
                --depth;
            else if (depth == 0)
                depth = -1;
            continue;
        }
        // Noted before the depth changes, so that a child with content of its own is counted as
        // well as an empty one.
        if (depth == 0)
            out << name;
        if (depth >= 0 && !empty)
            ++depth;
        // Tested last, so that the parent's own tag is not listed among its children.
        if (depth < 0 && name == parent)
            depth = 0;
    }
    return out;
}

} // namespace

// The file of a formed report byte for byte as the golden file, its document valid
// against the Fund's 2012 type: two tariffs, two section 2 elements between
// sections 1 and 3, section 1 lines of a code and three amounts.
void TestRsv1A12::exportGoldenAndTypes()
{
    const qint64 nmr = a12exportFixture();
    const rsv1::a13xml::Export13 d = rsv1::a13xml::Load13(a12db(), nmr, Y12());
    QCOMPARE(d.per, QStringLiteral("12"));
    // A report with refusals would say nothing useful about the file, so their text is shown as
    // the reason of the failure.
    QVERIFY2(rsv1::a13xml::Problems13(d).isEmpty(), qPrintable(rsv1::a13xml::Problems13(d).Text()));
    QTemporaryDir dir;
    const QString path = rsv1::a13xml::WriteFile13(dir.path(), d);
    // The name carries the year, the registration number and pack 7, all fixed by the fixture.
    QCOMPARE(QFileInfo(path).fileName(),
             QStringLiteral("PFR-700-Y-2012-ORG-087-123-456789-DCK-00007-DPT-000000-DCK-00000.xml"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray actual = f.readAll();
    f.close();
    const QString golden = QStringLiteral(VERTAN_SOURCE_DIR "/tests/rsv1/golden/rsv1_2012_calculation.xml");
    QFile g(golden);
    // A missing golden file fails the test, and the written file is left beside its place for a
    // look before it is taken as the golden one.
    if (!g.open(QIODevice::ReadOnly)) {
        QFile out(golden + QStringLiteral(".actual"));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(actual);
        QFAIL("no golden file: the written file is left beside it as .actual");
    }
    const QString diff = testkit::firstDifference(g.readAll(), actual);
    // The written file is kept before the check below ends the test, as the temporary directory is
    // deleted on return.
    if (!diff.isEmpty()) {
        QFile out(golden + QStringLiteral(".actual"));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(actual);
    }
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
    // Has to live until the validation is done: the directory and the schema in it are removed
    // when the object goes.
    QTemporaryDir schemas;
    const QString xsd = rsv1sample::documentSchema(schemas.path(), QString::fromUtf8(Doc12));
    QVERIFY(!xsd.isEmpty());
    const QStringList errors = xsdcheck::validateElement(path, QString::fromUtf8(Doc12), xsd);
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char('\n'))));

    const QStringList top = a12children(path, QString::fromUtf8(Doc12));
    // indexOf gives -1 when the element is missing, which the check for more than 0 catches along
    // with a document that has nothing before section 1.
    const int s1 = int(top.indexOf(QStringLiteral("Раздел1РасчетПоНачисленнымУплаченным")));
    QVERIFY(s1 > 0);
    QCOMPARE(top.mid(s1 + 1, 3), (QStringList{QStringLiteral("Раздел2РасчетПоТарифу"), QStringLiteral("Раздел2РасчетПоТарифу"),
                                             QStringLiteral("Раздел3РасчетНаПравоПримененияПониженногоТарифа")}));
    QCOMPARE(a12children(path, QStringLiteral("ДоначисленоСначалаРасчетногоПериода2012")),
             (QStringList{QStringLiteral("КодСтроки"), QStringLiteral("ОПСстраховаяЧасть"),
                          QStringLiteral("ОПСнакопительнаяЧасть"), QStringLiteral("СтраховыеВзносыОМС")}));
    // Searched as plain text over the whole file, so that the beginnings "Раздел2_2_" and
    // "Раздел2_3_" are enough to find any element of those sections.
    const QString text = Cp1251::decode(actual);
    for (const char *absent : {"Раздел2РасчетПоТарифуДопТарифу", "Раздел2_2_", "Раздел2_3_", "СведенияИзСправки",
                               "ОПСстраховаяЧастьПоДопТар1", "КоличествоФЛпоТарифу", "ОснованиеДляДоначисленияСВ"})
        QVERIFY2(!text.contains(QString::fromUtf8(absent)), absent);
}

void TestRsv1A12::exportRefusals_data()
{
    // Each change is one statement run on the report of a12exportFixture, which has no refusals of
    // its own. It needs no report key, as init leaves no other report.
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("reason");
    QTest::newRow("period 0 of an old list") << "update V_PER set PER = '0' where NMP = 12404"
                                             << "код отчетного периода \"0\"";
    QTest::newRow("no pages") << "update A12RSV1 set ST1 = 0" << "не указано количество страниц";
    QTest::newRow("no tariff") << "delete from A12RSV1A" << "нет ни одного тарифа";
    // The leading space alone is refused: the code itself is the organisation's usual one.
    QTest::newRow("OKVED untrimmed") << "update A12RSV1 set OKVED = ' 62.01'" << "код по ОКВЭД";
    QTest::newRow("person without certificate date") << "update A12RSV1B set DAT1 = null where FM = 'Борисов'"
                                                     << "Раздел 3.1, Борисов Олег: не указана дата выдачи справки";
    QTest::newRow("3.4 without register date") << "update A12RSV1 set P345D = null" << "Раздел 3.4";
    QTest::newRow("3.5 without register date") << "update A12RSV1 set P351D = null" << "Раздел 3.5";
    QTest::newRow("3.8 without register date") << "update A12RSV1 set P385D = null" << "Раздел 3.8";
    QTest::newRow("section 4 year empty") << "update A12RSV1D set GOD = ''" << "пуст или раньше 2010";
    QTest::newRow("section 4 before 2010") << "update A12RSV1D set GOD = '2009'" << "раньше 2010";
    // The student of the fixture stays, and it is the missing register entry that makes the report
    // unfit.
    QTest::newRow("student without register entry") << "delete from A12RSV1F" << "нет записи в реестре";
    // The second tariff alone loses its code, so the refusal cannot be the one about having no
    // tariff.
    QTest::newRow("tariff without code") << "update A12RSV1A set TAR = null where TAR = '02'" << "поле TAR пусто";
    QTest::newRow("registration number") << "update A12RSV1 set RPFR = '087-123-45678'" << "регистрационный номер";
    QTest::newRow("INN") << "update A12RSV1 set INN = '77012345'" << "ИНН";
    QTest::newRow("KPP") << "update A12RSV1 set KPP = '77010100'" << "КПП";
    QTest::newRow("OGRN") << "update A12RSV1 set OGRN = '10277'" << "ОГРН";
}

// Each reason the Fund's types would refuse is named, where it is.
void TestRsv1A12::exportRefusals()
{
    QFETCH(QString, change);
    QFETCH(QString, reason);
    const qint64 nmr = a12exportFixture();
    a12db().execute(change);
    const rsv1::a13xml::Export13 d = rsv1::a13xml::Load13(a12db(), nmr, Y12());
    const TRefusals r = rsv1::a13xml::Problems13(d);
    // V_PER is not cleared between tests. The period code is put back before the check, because a
    // failed QVERIFY returns at once and would leave the '0' to all later tests.
    a12db().execute(QStringLiteral("update V_PER set PER = '12' where NMP = 12404"));
    QVERIFY2(r.Text().contains(reason), qPrintable(r.Text()));
}

// "Выгрузить" of the 2012 window opens the 2012 dialog: with a refusal nothing is
// written; then the file is written and "Файл создан" said.
void TestRsv1A12::exportThroughWindow()
{
    const qint64 nmr = a12exportFixture();
    const testkit::CardsAsReport cards(a12db(), testkit::declaration(QStringLiteral("РСВ-1 2012")), nmr);   // the cards as the report took them
    rsv1test::CheckExportThroughWindow<A12Window, TA12RSV1_exp>(
        nmr, QStringLiteral("PFR-700-Y-2012-ORG-087-123-456789-DCK-00007-DPT-000000-DCK-00000.xml"),
        QStringLiteral("дата выдачи справки"),
        [&] { a12db().execute(QStringLiteral("update A12RSV1B set DAT1 = null where NMR = :N"), {{"N", nmr}}); },
        [&] {
            a12db().execute(QStringLiteral("update A12RSV1B set DAT1 = '2012-01-05' where NMR = :N"), {{"N", nmr}});
            A12RSV1_dm->ForgetReportRows();
        });
}

void TestRsv1A12::listWindows_data()
{
    QTest::addColumn<QString>("raz");
    QTest::addColumn<QString>("table");
    // Section 5 shows two lists in one window, the students and the register entries; the others
    // show one.
    QTest::addColumn<int>("frames");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("columns");
    QTest::newRow("3.1") << "31" << "A12RSV1B" << 1 << "  3.1 Сведения, необходимые для применения тарифа"
                         << QStringList{"FIO_G", "DAT1_G", "DAT2_G", "SUMG_G", "SUM1_G", "SUM2_G", "SUM3_G"};
    QTest::newRow("3.5") << "35" << "A12RSV1C" << 1 << "  3.5 Расчет условий"
                         << QStringList{"OKVED", "NAM", "DXD_G", "PRC_G"};
    QTest::newRow("4") << "40" << "A12RSV1D" << 1 << "  4.   Суммы доначисленных страховых взносов"
                       << QStringList{"GOD", "MES_G", "STR_G", "NAK_G", "FMS_G"};
    QTest::newRow("5") << "50" << "A12RSV1E" << 2 << "  5.   Сведения, необходимые"
                       << QStringList{"FIO_G", "DOK1_P", "DOK2_P", "SUMG_G", "SUM1_G", "SUM2_G", "SUM3_G"};
}

// Enter on a list line of the 2012 window opens the list of the 2012 form over this
// report's rows, even when the list's dataset was last read for another report.
void TestRsv1A12::listWindows()
{
    QFETCH(QString, raz);
    QFETCH(QString, table);
    QFETCH(int, frames);
    QFETCH(QString, caption);
    QFETCH(QStringList, columns);
    // This report has no rows in any of the lists, so a window that showed it by mistake would be
    // empty.
    const qint64 other = a12report(QString(), {QString()});
    const qint64 nmr = a12reportWithRows();
    A12Window f(nmr);
    // The datasets are left open on the other report on purpose: the list must read them again for
    // its own.
    for (DataSet *ds : {A12RSV1_dm->qA12RSV1B, A12RSV1_dm->qA12RSV1C, A12RSV1_dm->qA12RSV1D, A12RSV1_dm->qA12RSV1E}) {
        ds->close();
        ds->setParam(QStringLiteral("NMR_"), other);
        ds->open();
    }
    a12withList(f, raz, [&](TA14RSV1_list_fm *w) {
        QCOMPARE(w->objectName(), QStringLiteral("A12RSV1_%1_fm").arg(raz));
        QVERIFY2(w->windowTitle().startsWith(caption), qPrintable(w->windowTitle()));
        QCOMPARE(w->Frames.size(), frames);
        TRowsFrame *list = w->Frames.first();
        // The section 5 window's frames are named after their places: the students first.
        QCOMPARE(list->objectName(), raz == QLatin1String("50") ? QStringLiteral("A12RSV1_50_EFrame")
                                                                : QStringLiteral("A12RSV1_%1_frame").arg(raz));
        if (raz == QLatin1String("50"))
            QCOMPARE(w->Frames.last()->objectName(), QStringLiteral("A12RSV1_50_FFrame"));
        QCOMPARE(list->Rows->table().table, table);
        // The count is that of this report, at least 1, and so differs from the 0 rows the dataset
        // was opened with.
        QCOMPARE(list->Rows->recordCount(), a12count(table, nmr));
        QStringList shown;
        for (const DBGrid::Column &c : list->g->columns())
            shown << c.field;
        QCOMPARE(shown, columns);
        // The media registry entry of 3.5 on the report's own row: its 2012 fields.
        QCOMPARE(w->findChild<QWidget *>(QStringLiteral("eP351N")) != nullptr, raz == QLatin1String("35"));
        if (raz == QLatin1String("35"))
            QCOMPARE(w->eP351B->text(), QStringLiteral("12"));
    });
}

// A 3.1 person: the employee picker first (nothing chosen: no card, no row); the card carries the certificate's dates
// (there is no certificate list: F2 does nothing), a person without the first date
// says "Укажите дату" and stays unsaved, Esc leaves no row; then a person with the
// date typed is saved, and the totals have no column "at the start".
void TestRsv1A12::personWithDatesOnCard()
{
    const qint64 nmr = a12report(QString(), {QString()});
    const int ann = a12employee(QStringLiteral("Аннина"));
    A12Window f(nmr);
    QStringList seen;
    a12withList(f, QStringLiteral("31"), [&](TA14RSV1_list_fm *w) {
        TRowsFrame *list = w->Frames.first();
        // Nothing chosen in the picker: the card closes itself, no row is left.
        bool closed = false;
        // The card opens the picker over itself, so the picker's parent is the card that has to
        // close.
        when<TS_PASPO_fm>([&closed](TS_PASPO_fm *p) {
            auto *bk = qobject_cast<TA13RSV1_31_bk *>(p->parentWidget());
            QVERIFY(bk);
            // The card is gone by the time aInsExecute returns, so its result is caught from the
            // signal while it still exists.
            QObject::connect(bk, &QDialog::finished, [&closed](int r) { closed = r == Tzr_bk::mrCancel; });
            p->reject();
        });
        list->aInsExecute();
        QVERIFY(closed);
        QCOMPARE(list->Rows->recordCount(), 0);
        // The first pass leaves the certificate date out and is refused, the second types it and
        // is saved.
        for (int pass = 0; pass < 2; ++pass) {
            // Armed before the step for the card and before aInsExecute, because the picker is the
            // first thing the new card waits for.
            a12pickEmployee(ann);
            when<TA13RSV1_31_bk>([&, pass](TA13RSV1_31_bk *bk) {
                QCOMPARE(bk->objectName(), QStringLiteral("A12RSV1_31_bk"));
                QCOMPARE(bk->windowTitle(), QStringLiteral("  Карточка физического лица - инвалида"));
                QCOMPARE(bk->Editor<TZREditEh>("eFM")->text().trimmed(), QStringLiteral("Аннина"));
                QVERIFY(!bk->Certificates);
                QStringList heads;
                for (QLabel *l : bk->pBlank->findChildren<QLabel *>())
                    heads << l->text();
                QVERIFY2(heads.contains(QStringLiteral("на начало ТП")), qPrintable(heads.join(',')));
                a12type(bk, "eSUMN", QStringLiteral("1000,01"));
                a12type(bk, "eSUM1", QStringLiteral("100,10"));
                QTest::keyClick(bk, Qt::Key_F2);
                QVERIFY(bk->isVisible());
                // Typed amounts stay in the card until Save.
                QCOMPARE(a12count(QStringLiteral("A12RSV1B"), nmr), 0);
                if (pass == 0) {
                    // Collects the messages of aSaveExecute. It has to exist before the call, or
                    // the message would wait for a real user.
                    Tzr_dlgAnswers answers;
                    bk->aSaveExecute();
                    QVERIFY(bk->isVisible());
                    for (const Tzr_dlgSeen &a : answers.Seen)
                        seen << a12said(a);
                    // After the message the cursor stands in the date that is missing.
                    QCOMPARE(QApplication::focusWidget(), bk->Editor<QWidget>("dDAT1"));
                    QTest::keyClick(bk, Qt::Key_Escape);
                    return;
                }
                // The date is typed as bare digits, day, month and year; the editor puts in the
                // points.
                a12type(bk, "dDAT1", QStringLiteral("04032012"));
                a12type(bk, "dDAT2", QStringLiteral("04032014"));
                bk->aSaveExecute();
            });
            list->aInsExecute();
            testkit::settle();
            // No row after the cancelled first pass and one after the second, which is just the
            // number of the pass.
            QCOMPARE(list->Rows->recordCount(), pass);
        }
        QCOMPARE(list->Rows->value(QStringLiteral("DAT1_G")).toString(), QStringLiteral("04.03.12"));
        when<TSums_bk>([&](TSums_bk *s) {
            QVERIFY(!s->findChild<QWidget *>(QStringLiteral("eSUMN")));
            // The total is 1000.01 + 100.10 = 1100.11. The box for SUMN is checked to be missing,
            // so that amount shows only within the total.
            seen << s->Box("SUMG")->text() + QLatin1Char(' ') + s->Box("SUM1")->text();
            s->aCancelExecute();
        });
        list->aSumExecute();
    });
    QCOMPARE(seen, (QStringList{QStringLiteral("/Укажите дату/"), QStringLiteral("1100,11 100,10")}));
    QCOMPARE(a12db().selectValue(QStringLiteral("select DAT1 || ':' || DAT2 || ':' || SUMN || ':' || SUM1 from A12RSV1B "
                                                "where NMR = :N"), {{"N", nmr}}).toString(),
             QStringLiteral("2012-03-04:2014-03-04:1000.01:100.10"));
}

void TestRsv1A12::listsOfFormedReport_data()
{
    QTest::addColumn<QString>("raz");
    QTest::addColumn<QString>("table");
    QTest::newRow("3.1") << "31" << "A12RSV1B";
    QTest::newRow("3.5") << "35" << "A12RSV1C";
    QTest::newRow("4") << "40" << "A12RSV1D";
    QTest::newRow("5 students") << "50" << "A12RSV1E";
}

// A formed 2012 report: Ins and Del of every list say "= Запрет =" / "Период закрыт"
// and change nothing; the row card opens read only with "Закрыть"; the totals work.
void TestRsv1A12::listsOfFormedReport()
{
    QFETCH(QString, raz);
    QFETCH(QString, table);
    const qint64 nmr = a12reportWithRows();
    const testkit::CardsAsReport cards(a12db(), testkit::declaration(QStringLiteral("РСВ-1 2012")), nmr);   // the cards as the report took them
    // The report is marked as formed before the window opens, so that its lists come up closed
    // from the start.
    a12db().execute(QStringLiteral("update ARSV1 set STS = '*', PCH = 5 where NMR = :N"), {{"N", nmr}});
    const int before = a12count(table, nmr);
    A12Window f(nmr);
    a12withList(f, raz, [](TA14RSV1_list_fm *w) { rsv1test::CheckFormedList(w->Frames.first()); });
    QCOMPARE(a12count(table, nmr), before);
}

// Section 4 of 2012: a new row starts with the month "01", an empty year and zero
// amounts, in the 2012 card (no basis); the same year and month again is "Повтор" by
// the table's own constraint and the card keeps its values; the totals add up the
// three amounts exactly; of several marked rows those the database lets go are
// deleted and "Запрет" is said once.
void TestRsv1A12::section4Rows()
{
    // The months are 2011-01 to 2011-03. The third row, of 13.00, is the one the trigger
    // T_TEST_KEEP will not let go.
    const qint64 nmr = a12report(QString(), {QString()}, {QStringLiteral("STR=0.10"), QStringLiteral("STR=0.20 FMS=0.30"),
                                                          QStringLiteral("STR=13.00 NAK=0.01")});
    A12Window f(nmr);
    QStringList seen;
    a12withList(f, QStringLiteral("40"), [&](TA14RSV1_list_fm *w) {
        TRowsFrame *list = w->Frames.first();
        // The first pass saves January 2012; the second types the same year and month and meets
        // the table's constraint.
        for (int k = 0; k < 2; ++k) {
            // Made anew for each pass, so that its messages are added to `seen` once.
            Tzr_dlgAnswers answers;
            when<TA14RSV1_row_bk>([&](TA14RSV1_row_bk *bk) {
                QCOMPARE(bk->windowTitle(), QStringLiteral("  Карточка доначисленных страховых взносов"));
                QVERIFY(!bk->findChild<QWidget *>(QStringLiteral("cOSN")));
                auto *mes = bk->Editor<TZRComboBoxEh>("cMES");
                QCOMPARE(mes->count(), 12);
                QCOMPARE(mes->currentText(), QStringLiteral(" янв "));
                QCOMPARE(bk->Editor<TZREditEh>("eGOD")->text().trimmed(), QString());
                // An editor's name is the field's name with one letter in front, which mid(1)
                // takes off.
                for (const char *e : {"eSTR", "eNAK", "eFMS"})
                    QCOMPARE(a12text(bk->DataSet->value(QLatin1String(e).mid(1))), QStringLiteral("0.00"));
                a12type(bk, "eGOD", QStringLiteral("2012"));
                a12type(bk, "eNAK", QStringLiteral("5,55"));
                bk->aSaveExecute();
                // Still visible means that the save was refused. The typed values must be there,
                // and the card is then cancelled so that aInsExecute can return.
                if (bk->isVisible()) {
                    QCOMPARE(bk->Editor<TZREditEh>("eGOD")->text(), QStringLiteral("2012"));
                    QCOMPARE(a12text(bk->DataSet->value(QStringLiteral("NAK"))), QStringLiteral("5.55"));
                    bk->aCancelExecute();
                }
            });
            list->aInsExecute();
            for (const Tzr_dlgSeen &a : answers.Seen)
                seen << a12said(a);
        }
        when<TSums_bk>([&](TSums_bk *s) {
            QCOMPARE(s->windowTitle(), QStringLiteral("  Сумма"));
            // The three stored rows and the new one give 0.10 + 0.20 + 13.00 = 13.30, 0.01 + 5.55
            // = 5.56 and 0.30.
            seen << s->Box("STR")->text() + QLatin1Char(' ') + s->Box("NAK")->text() + QLatin1Char(' ') +
                        s->Box("FMS")->text();
            // One row of boxes, each under its caption, none with a caption before it.
            const QStringList faults = testkit::readingFaults(
                s, s->pBlank,
                {"eSTR^СтрахЧасть", "eNAK^НакопЧасть", "eFMS^МедСтрах", "eSTR=", "eNAK=", "eFMS=", "eSTR>", "eNAK>"});
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
            QCOMPARE(s->Box("NAK")->y(), s->Box("STR")->y());
            QCOMPARE(s->Box("FMS")->y(), s->Box("STR")->y());
            QVERIFY(s->Box("STR")->x() < s->Box("NAK")->x() && s->Box("NAK")->x() < s->Box("FMS")->x());
            // The totals window is modal and has to be closed here, or the key that opened it
            // would not return.
            testkit::key(s, Qt::Key_Escape);
        });
        testkit::activate(w);
        list->g->setFocus();
        testkit::key(list->g, Qt::Key_S, Qt::AltModifier);
        // Marks all four rows, so that one question covers them and the refusal of one must not
        // keep the other three.
        list->aAllExecute();
        Tzr_dlgAnswers answers;
        answers.Push(Tzr_dlg::mrYes);
        list->aDelExecute();
        for (const Tzr_dlgSeen &a : answers.Seen)
            seen << a12said(a);
        QCOMPARE(list->Rows->recordCount(), 1);
    });
    // Read before the statement below changes the row's amount, as the last check compares it with
    // 13.00.
    const QString kept =
        a12db().selectValue(QStringLiteral("select list(GOD || MES || ':' || STR) from A12RSV1D where NMR = :N"),
                            {{"N", nmr}}).toString();
    // The kept row would refuse the report's deletion of the next test.
    a12db().execute(QStringLiteral("update A12RSV1D set STR = 0 where NMR = :N"), {{"N", nmr}});
    QCOMPARE(seen.join(QLatin1Char('|')), QStringLiteral("/Повтор/|13,30 5,56 0,30|/Удалить \"выделенные\"/|/") + QStringLiteral("Запрет\nИз 4 выделенных удалено 3, не удалено 1. Строки, которые база данных не дает удалить "
                       "(на них ссылаются другие записи или их хранит правило базы данных), остались выделенными.") + QStringLiteral("/"));
    QCOMPARE(kept, QStringLiteral("201103:13.00"));
}

// The 3.5 list edits the media registry entry of the report row above it: the 2012
// number and date, captioned in words and kept when the list closes; Alt+B goes to
// the number.
void TestRsv1A12::mediaRegistryEntry()
{
    // This report starts with the number 12, which typing has to replace.
    const qint64 nmr = a12reportWithRows();
    // The entry typed in as new.
    a12db().execute(QStringLiteral("update A12RSV1 set P351D = null where NMR = :N"), {{"N", nmr}});
    A12Window f(nmr);
    a12withList(f, QStringLiteral("35"), [&](TA14RSV1_list_fm *w) {
        auto *number = w->findChild<TZRNumberEditEh *>(QStringLiteral("eP351N"));
        auto *date = w->findChild<TZRDateTimeEditEh *>(QStringLiteral("dP351D"));
        QVERIFY(number && date);
        const QStringList faults = testkit::captionFaults(
            w, {QStringLiteral("eP351N=Запись в реестре СМИ  №"), QStringLiteral("dP351D=от")});
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        testkit::key(w, Qt::Key_B, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(number));
        // Without the selection the digits would be added to the 12 already shown.
        number->selectAll();
        testkit::typeText(number, QStringLiteral("345"));
        date->setFocus();
        testkit::typeText(date, QStringLiteral("01022012"));
        // Leaving the date's editor stores what was typed in it, before a12withList closes the
        // window.
        w->Frames.first()->g->setFocus();
    });
    // The list was closed with Rejected, yet both values are in the table: the entry is kept
    // however the window is left.
    QCOMPARE(a12db().selectValue(QStringLiteral("select P351N || ':' || P351D from A12RSV1 where NMR = :N"), {{"N", nmr}})
                 .toString(),
             QStringLiteral("345:2012-02-01"));
}

TESTKIT_MAIN(TestRsv1A12)
#include "tst_rsv1_a12.moc"
#ifndef Q_MOC_RUN
} }
#endif
