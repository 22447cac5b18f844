// The RSV-1 calculation of the 2010 form (reports of 2010 and 2011): the tariff rows'
// whole-rouble contributions over four funds at the rates of each year, section 1
// from sections 2 and 3 alike, the shares of section 4 and the section 5 balance, on
// rows in memory and read back through the data module; the three lists over one
// table and the section list; a new report's rows, a copy, forming and unforming,
// and failures midway that leave nothing.
#include "core/books/s_off_bk.h"
#include "core/books/s_paspo_fm.h"
#include "core/address.h"
#include "core/books/v_per_fm.h"
#include "core/books/v_tar_fm.h"
#include "core/rowsframe.h"
#include "core/dm.h"
#include "core/mainwindow.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zrcontrols.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/query.h"
#include "rsv1/a10/a10rsv1_calc.h"
#include "rsv1/a10/a10rsv1_41.h"
#include "rsv1/a10/a10rsv1_bk.h"
#include "rsv1/a10/a10rsv1_dm.h"
#include "rsv1/a10/a10rsv1_doc.h"
#include "rsv1/a10/a10rsv1_exp.h"
#include "rsv1/a10/a10rsv1_pp.h"
#include "rsv1/a13/a13rsv1_exp.h"
#include "rsv1/a10/a10rsv1_sec_bk.h"
#include "rsv1/a13/a13rsv1_sec_bk.h"
#include "rsv1/a14/a14rsv1_dm.h"
#include "rsv1/arsv1_dm.h"
#include "rsv1/arsv1_mf.h"
#include "rsv1/arsv1_pch.h"
#include "rsv1/rsv1.h"
#include "rsv1/rsv1_forms.h"
#include "testkit/copies.h"
#include "testkit/commands.h"
#include "testkit/captions.h"
#include "testkit/mainwindow.h"
#include "testkit/modal.h"
#include "testkit/program.h"
#include "testkit/suite.h"
#include "testkit/testkit.h"
#include "testkit/typing.h"
#include "testkit/goldenxml.h"
#include "testkit/xsdcheck.h"
#include "platform/common/codepage.h"
#include "rsv1doc_schema.h"
#include "rsv1export_window.h"
#include "rsv1tariff_check.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#ifndef Q_MOC_RUN
namespace { namespace tst_rsv1_a10 {
#endif

using testkit::when;

namespace {

// Looked up at each call instead of being kept in a global, because the data module is not there
// yet when the globals of this file are built.
Database &a10db() { return zr_dm->db; }

// Goes through Decimal and not through double, so that rates such as 1.1 stay exact in the
// calculation. The text has to be a number: the parsed result is used without a check.
QVariant a10dec(const QString &text)
{
    return Decimal::parse(text)->toVariant();
}

// Writes a value the way the expected lists spell it: strings as they are, whole numbers without a
// point, numbers with a fraction part to five places, anything that is no number as "null". The
// scale therefore counts: a share of zero reads "0.00000", a zero in roubles "0".
QString a10text(const QVariant &v)
{
    if (v.typeId() == QMetaType::QString)
        return v.toString();
    const auto a = Decimal::fromVariant(v);
    return a ? a->toString(a->scale() > 0 ? 5 : 0, QLatin1Char('.')) : QStringLiteral("null");
}

// Column suffixes of the tariff rows: the entered amounts are N and the three months. N is what
// stands before the quarter's months and enters the total G, as the row "P201N=500" shows, where
// P241G is 100.
const QStringList A10NM = {QStringLiteral("N"), QStringLiteral("M1"), QStringLiteral("M2"), QStringLiteral("M3")};
const QStringList A10GM = {QStringLiteral("G"), QStringLiteral("M1"), QStringLiteral("M2"), QStringLiteral("M3")};

// "P201N=5 S66=20" -> the map.
QVariantMap a10values(const QString &spec)
{
    // Pairs are separated by spaces, so a value cannot contain one; tests that need a space write
    // an underscore and convert it themselves. A value in double quotes becomes a string without
    // the quotes, any other goes through a10dec: OTV="2" gives the text 2, UDOK=15 the number 15.
    QVariantMap m;
    for (const QString &pair : spec.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString name = pair.section(QLatin1Char('='), 0, 0), v = pair.section(QLatin1Char('='), 1);
        m.insert(name, v.startsWith(QLatin1Char('"')) ? QVariant(v.mid(1, v.size() - 2)) : a10dec(v));
    }
    return m;
}

// The rates of tariff "01" by year, as V_TAR holds them.
QString ratesOf(int year)
{
    // Any year other than 2010 gets the 2011 rates, so only these two years make sense here.
    return year == 2010 ? QStringLiteral("S66=20 S67=14 N67=6 FMS=1.1 TMS=2.0")
                        : QStringLiteral("S66=26 S67=20 N67=6 FMS=3.1 TMS=2.0");
}

// A tariff row: every stored amount 0 but those of `spec`, tariff "01" of `year`.
QVariantMap storedTariffRow(const QString &spec, int year = 2010)
{
    // The order of the inserts is the order of precedence: zeros first, then the tariff's rates,
    // then the test's own values, so a specification may replace a rate as well as an amount.
    QVariantMap r;
    for (const QString &l : rsv1::a10::TariffLines())
        for (const QString &s : A10NM)
            r.insert(l + s, a10dec(QStringLiteral("0")));
    r.insert(QStringLiteral("TAR"), QStringLiteral("01"));
    r.insert(a10values(ratesOf(year)));
    r.insert(a10values(spec));
    return r;
}

// A complete report header for the calculation and for newReport: zeros for the figures, details
// of an organisation that forming accepts, and the test's own values on top.
QVariantMap reportHeader(const QString &spec)
{
    QVariantMap h;
    for (const char *l : {"P100", "P120", "P14N", "P141", "P142", "P143"})
        for (const QString &x : rsv1::a10::Funds())
            h.insert(QLatin1String(l) + x, a10dec(QStringLiteral("0")));
    for (const char *l : {"P421", "P422", "P424", "P425", "P427", "P428"})
        for (const QString &c : A10GM)
            h.insert(QLatin1String(l) + c, a10dec(QStringLiteral("0")));
    for (const char *f : {"P430", "P431", "P433", "P43N", "P435", "P436", "P510ST", "P510NK", "P520ST", "P520NK",
                          "KL1", "KL2", "ST1", "ST2", "UDOK"})
        h.insert(QLatin1String(f), a10dec(QStringLiteral("0")));
    h.insert(QStringLiteral("LIC"), QStringLiteral("ul"));
    // The insurer as the file names it: forming refuses what the file would.
    h.insert(a10values(QStringLiteral("RPFR=\"087-123-456789\" INN=\"7701234560\" OKVED=\"62.01\" ORG=\"Вертан\" FMO=\"Петров\" IMO=\"Петр\" OTV=\"1\"")));
    // Inserted last so that a test can replace a default, as OTV="2" does to name a
    // representative.
    h.insert(a10values(spec));
    return h;
}

// Checks the names listed in `expected` and ignores whatever else `out` holds, so a data row can
// state just the figures it is about. The name is compared together with the value, which puts the
// column into the failure message. A failure returns from this helper and not from the test that
// called it.
void compareValues(const QVariantMap &out, const QString &expected)
{
    for (const QString &pair : expected.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString name = pair.section(QLatin1Char('='), 0, 0), want = pair.section(QLatin1Char('='), 1);
        QVERIFY2(out.contains(name), qPrintable(name));
        QCOMPARE(name + QLatin1Char('=') + a10text(out.value(name)), name + QLatin1Char('=') + want);
    }
}

// A register row of period `nmp` (10403: 2010, third quarter) and its report row.
qint64 newReport(int nmp, const QVariantMap &head = {})
{
    // The correction number KOR is taken from the key, 30012 giving 12, so that reports added one
    // after another for the same period do not share one.
    const qint64 nmr = a10db().nextId();
    // Both rows are written in one scope: an exception before commit() leaves neither the register
    // row nor the report row.
    WriteScope scope(a10db());
    a10db().execute(QStringLiteral("insert into ARSV1 (NMR, DAT, NMP, KOR, STS) values (:N, '2011-10-10', :P, :K, '')"),
                    {{"N", nmr}, {"P", nmp}, {"K", int(nmr % 30000)}});
    QVariantMap r = head;
    r.insert(QStringLiteral("NMR"), nmr);
    // As "Создать" makes it: the organisation's details as the card holds them.
    for (const QString &f : rsv1::a10::OrganisationFields())
        if (!r.contains(f))
            r.insert(f, a10db().selectValue(QStringLiteral("select first 1 coalesce(%1, '') from S_OFF").arg(f)));
    // The statement is built from the names in the map that are columns of A10RSV1; other names
    // are passed over, so a header meant for the calculation can be stored as it is. The values
    // themselves are bound as parameters.
    QStringList cols, params;
    QVariantMap bound;
    for (auto it = r.cbegin(); it != r.cend(); ++it)
        if (rsv1::a10::Columns(QStringLiteral("A10RSV1")).contains(it.key())) {
            cols << it.key();
            params << QLatin1Char(':') + it.key();
            bound.insert(it.key(), it.value());
        }
    a10db().execute(QStringLiteral("insert into A10RSV1 (%1) values (%2)").arg(cols.join(','), params.join(',')), bound);
    scope.commit();
    return nmr;
}

void addTariffRow(qint64 nmr, const QString &raz, const QString &tar, const QString &spec = {})
{
    // Stores just what `spec` names and leaves the other columns to the database. Unlike
    // storedTariffRow it puts in no rates, so contributions read back later must come from the
    // rates the data module finds. A name that is not a column of A10RSV1A makes the insert fail.
    QVariantMap r = a10values(spec);
    r.insert(QStringLiteral("NMA"), a10db().nextId());
    r.insert(QStringLiteral("NMR"), nmr);
    r.insert(QStringLiteral("RAZ"), raz);
    r.insert(QStringLiteral("TAR"), tar);
    QStringList cols, params;
    for (auto it = r.cbegin(); it != r.cend(); ++it) {
        cols << it.key();
        params << QLatin1Char(':') + it.key();
    }
    a10db().execute(QStringLiteral("insert into A10RSV1A (%1) values (%2)").arg(cols.join(','), params.join(',')), r);
}

// Whether `f` refused by throwing (a database error or a refusal of its own).
template <typename F>
bool refused(F f)
{
    // Catches exceptions of whatever type and does not look at the reason, so callers compare the
    // stored rows afterwards as well.
    try {
        f();
    } catch (...) {
        return true;
    }
    return false;
}

QStringList column(const QString &sql, qint64 nmr)
{
    // The first column of each row as text, in the query's order. The query must have a parameter
    // N, which takes the report's key; a null arrives as an empty string.
    QStringList out;
    Query q(a10db(), sql);
    q.setParam(QStringLiteral("N"), nmr);
    q.open();
    while (q.next())
        out << q.value(0).toString();
    return out;
}

void openList(DataSet *ds, qint64 nmr)
{
    // Closed first because the lists are shared between the tests and may still stand on another
    // report; the parameter takes effect with the next open.
    ds->close();
    ds->setParam(QStringLiteral("NMR_"), nmr);
    ds->open();
}

// The module window on a report and the report's 2010 window shown over it.
struct A10Window {
    // Declared before `w` on purpose: members are destroyed in reverse order, so the report window
    // goes before the module window it was given a pointer to.
    TARSV1_mf mf;
    std::unique_ptr<TA10RSV1_doc> w;
    explicit A10Window(qint64 nmr)
    {
        // The register is read here, so the report has to be stored and committed before an
        // A10Window is built. Its row must then be made current, as the report window works over
        // the register's dataset.
        mf.OpenRegister();
        if (!ARSV1_dm->qARSV1->locate(QStringLiteral("NMR"), nmr))
            qFatal("no register row");
        w = std::make_unique<TA10RSV1_doc>(&mf);
        // The key goes in before show(), because the window acts on the report as it opens: the
        // notice about a formed report is said at that point. A test that expects messages must
        // create its Tzr_dlgAnswers before this object.
        w->Prms->SetValue(QStringLiteral("NMR_"), nmr);
        w->show();
    }
    ~A10Window() { w->close(); }
    bool line(const QString &raz, const QString &tar) const
    {
        // Moves the window to a line by section code and tariff and tells whether there is one.
        // Lines without a tariff, such as "1", "41" or "5", are found with an empty `tar`.
        return w->List()->locate(QStringLiteral("RAZ;TAR"), {raz, tar});
    }
};

void installA10Template()
{
    // Puts the printed form from the source tree where the program looks for it. The old copy is
    // removed first because QFile::copy does not overwrite an existing file.
    const QString tpl = Tzr_pp::TemplatePath(QStringLiteral("p_a10rsv1"));
    QDir().mkpath(QFileInfo(tpl).path());
    QFile::remove(tpl);
    QVERIFY(QFile::copy(QStringLiteral(VERTAN_SOURCE_DIR "/reports/p_a10rsv1.xml"), tpl));
}

} // namespace

// The tests share one database, one organisation card and one pair of data modules, set up once in
// initTestCase; init empties the register before each test. What a test changes outside the
// reports, such as S_OFF or V_PER, it has to put back itself. Tests on windows arm their modal
// steps first and run the opening command afterwards.
class TestRsv1A10 : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void tariffRow_data();
    void tariffRow();
    void reportRow_data();
    void reportRow();
    void ratesOfTheYearFromTheDatabase_data();
    void ratesOfTheYearFromTheDatabase();
    void threeListsOverOneTable();
    void sectionList();
    void copyEveryRowOnce();
    void copyFailureLeavesNothing();
    void formSetsTheTariff_data();
    void formSetsTheTariff();
    void formingFailureLeavesNothing();
    void yearsChooseTheForm_data();
    void yearsChooseTheForm();
    void newReportThroughRegister_data();
    void newReportThroughRegister();
    void windowDeletesOnlySection2Tariffs();
    void sectionCardsByCode_data();
    void sectionCardsByCode();
    void sectionFiveTakesOverpayments_data();
    void sectionFiveTakesOverpayments();
    void titleBoxes_data();
    void titleBoxes();
    void formThroughWindowWithThePrintedForm();
    void newTariffLine();
    void newTariffStaysCurrent();
    void tariffClearedAfterAsking();
    void tariffClearCollides();
    void refusedTariffKeepsTyping();
    void commandsWaitForARefusedFigure();
    void personsList();
    void addressOnTheTitle();
    void exportGoldenAndTypes();
    void exportRefusals_data();
    void exportRefusals();
    void formingRefusesWhatTheFileWould_data();
    void formingRefusesWhatTheFileWould();
    void printRefusesAFreeTextAddress();
    void ownOkopfKeptThroughForming();
    void exportThroughWindow();

private:
    testkit::StandInMain m_main{QDate(2011, 10, 12)};
};

void TestRsv1A10::initTestCase()
{
    // Comes first because a10db() works on the database this call prepares.
    testkit::setUpProgram(QStringLiteral("rsv1_a10"));
    // A second person named "Отказ" cannot be written, nor can a pack number 999 be
    // formed: a copy or a forming fails midway.
    a10db().executeScript(QStringLiteral(
        "CREATE EXCEPTION E_TEST_FAIL 'refused for the test';\n"
        "SET TERM ^ ;\n"
        "CREATE TRIGGER T_TEST_FAIL_B FOR A10RSV1B BEFORE INSERT AS BEGIN "
        "IF (NEW.FM = 'Отказ' AND EXISTS (SELECT 1 FROM A10RSV1B B WHERE B.FM = 'Отказ')) "
        "THEN EXCEPTION E_TEST_FAIL; END^\n"
        "CREATE TRIGGER T_TEST_FAIL_D FOR A10RSV1B BEFORE DELETE AS BEGIN "
        "IF (OLD.FM = 'Стоп') THEN EXCEPTION E_TEST_FAIL; END^\n"
        "CREATE TRIGGER T_TEST_FAIL_R FOR ARSV1 BEFORE UPDATE AS BEGIN "
        "IF (NEW.PCH = 999) THEN EXCEPTION E_TEST_FAIL; END^\n"
        "SET TERM ; ^\n"));
    // A complete organisation whose details newReport copies into its reports. The two-digit OKOPF
    // suits this form; tests that need another code change the row and restore it.
    a10db().execute(QStringLiteral("update S_OFF set LIC = 'ul', ORG = 'ООО Вертан', INN = '7701234567', "
                                   "KPP = '770101001', RPFR = '087-123-456789', OGRN = '1027700000001', "
                                   "RFMS = '4512345678', OKATO = '45286555000', OKVED = '52.11', OKPO = '12345678', "
                                   "OKOPF = '65', OKFS = '16', OTV = '1', FMO = 'Петров', IMO = 'Петр'"));
    // Opened after the update so that the program sees the values just written.
    dm->qS_OFF.open();
    SetMainWindow(&m_main);
    RegisterRsv1Family();
    // The register's module is made before the module of this form, and the clean-up deletes them
    // in the opposite order.
    ARSV1_dm = new TARSV1_dm(qApp);
    A10RSV1_dm = new TA10RSV1_dm(qApp);
}

void TestRsv1A10::init()
{
    // A person the database keeps from deletion lets go before the clean-up.
    a10db().execute(QStringLiteral("update A10RSV1B set FM = 'Снят' where FM = 'Стоп'"));
    // Deleting the register rows takes the reports' own rows with them, persons included; that is
    // why a person named "Стоп", whose deletion a trigger refuses, had to be renamed above.
    a10db().execute(QStringLiteral("delete from ARSV1"));
    // The rows were deleted by plain SQL behind the data module, so it is told to drop what it
    // holds of earlier reports.
    A10RSV1_dm->ForgetReportRows();
}

void TestRsv1A10::cleanupTestCase()
{
    // The main window is a member of this class, so the program lets go of it before the object
    // ends; the data modules go before the database is torn down.
    SetMainWindow(nullptr);
    delete A10RSV1_dm;
    delete ARSV1_dm;
    testkit::tearDownProgram();
}

void TestRsv1A10::tariffRow_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("expected");
    // Each month is the difference of rounded growing totals, not a rounding of its own: 200.4,
    // 400.8 and 601.2 round to 200, 401 and 601, which leaves 200, 201 and 200. At 1.1 % the
    // totals 11.022, 22.044 and 33.066 give 11 three times.
    QTest::newRow("2010: 1002 a month at 20 %, rounded on the growing base")
        << 2010 << "P201M1=1002 P201M2=1002 P201M3=1002"
        << "P220M1=1002 P230M2=1002 P200G=3006 P241M1=200 P241M2=201 P241M3=200 P241G=601 P242G=0 "
           "P243M1=11 P243M2=11 P243M3=11 P243G=33 P244M1=20 P244M2=20 P244M3=20 P244G=60";
    // At 26 % the growing totals are 260.52, 521.04 and 781.56, rounded to 261, 521 and 782, so
    // the months are 261, 260 and 261. At 3.1 % the quarter's 93.186 gives 93.
    QTest::newRow("2011: the same at 26 %")
        << 2011 << "P201M1=1002 P201M2=1002 P201M3=1002"
        << "P241M1=261 P241M2=260 P241M3=261 P241G=782 P243M1=31 P243G=93";
    // The amount stands before the quarter, so it shows in the totals G and leaves the
    // contribution of the first month at 0.
    QTest::newRow("tie: 500 at 1.1 % is 5.5, rounded away from zero")
        << 2010 << "P201N=500" << "P243G=6 P243M1=0 P244G=10 P241G=100";
    // Rounding each base alone would give 2 and 0, together 2; the sum 2.54 has to be rounded once
    // to reach 3. The funded part is 6 % of 1, or 0.06, and comes to 0.
    QTest::newRow("two bases rounded together: 2.40 + 0.14 at 20 % and 14 % is 3")
        << 2010 << "P201N=12 P202N=1"
        << "P241G=3 P242G=0 P221G=1 P220G=12";
    // Base 202 is charged twice at the 2011 rates: 1000 at 20 % gives 200 for P241, 1000 at 6 %
    // gives 60 for P242. The third month has no base and adds nothing.
    QTest::newRow("born 1967 or later: insurance and funded parts")
        << 2011 << "P202M1=1000 P202M2=1000"
        << "P241M1=200 P241M2=200 P241G=400 P242M1=60 P242M2=60 P242M3=0 P242G=120";
    // Pension base: 1000 less 500, 100 and 100 is 300, at 20 % 60. Medical base: 1000 less 100 and
    // 100 is 800, at 1.1 % 8.8, rounded to 9, and at 2 % 16.
    QTest::newRow("214 lowers the pension base, not the medical one; 217 both")
        << 2010 << "P201M1=1000 P214M1=500 P217M1=100 P211M1=100"
        << "P220M1=300 P230M1=800 P210M1=100 P216M1=100 P241M1=60 P243M1=9 P244M1=16 P214G=500";
    QTest::newRow("a negative correction rounds away from zero")
        << 2010 << "P201M1=-1002" << "P241M1=-200 P243M1=-11";
}

void TestRsv1A10::tariffRow()
{
    QFETCH(int, year);
    QFETCH(QString, row);
    QFETCH(QString, expected);
    // The calculation works on maps alone here, without the database; the rates are part of the
    // input row.
    QVariantMap out;
    rsv1::a10::CalcTariffRow(storedTariffRow(row, year), out);
    compareValues(out, expected);
    // Whole roubles: no contribution carries a fraction.
    for (const char *c : {"P241", "P242", "P243", "P244"})
        for (const QString &m : A10GM)
            QCOMPARE(Decimal::fromVariant(out.value(QLatin1String(c) + m))->scale(), 0);
}

void TestRsv1A10::reportRow_data()
{
    QTest::addColumn<QString>("head");
    QTest::addColumn<QStringList>("rows2");
    QTest::addColumn<QStringList>("rows31");
    QTest::addColumn<QStringList>("rows32");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no tariff rows: 110-114 zero, 130 = 100 + 120")
        << "P100ST=50 P120ST=7 P14NST=20 P141ST=3" << QStringList{} << QStringList{} << QStringList{}
        << "P110ST=0 P114TM=0 P130ST=57 P144ST=3 P140ST=23 P150ST=34";
    QTest::newRow("section 3 rows add into section 1 like section 2")
        << "" << QStringList{"P201M1=1002 P201M2=1002 P201M3=1002"} << QStringList{"P201M1=1002"}
        << QStringList{"P202M3=1000"}
        << "P111ST=400 P112ST=201 P113ST=340 P110ST=941 P113NK=60 P110NK=60 P111FM=22 P110FM=55 "
           "P110TM=100 P114ST=941 P130ST=941 P150ST=941";
    // 1 of 4 is 25 % and 2 of 3 is 66.66667 %. Where the whole is zero, as in P421G and P435, the
    // share is 0 and no division takes place.
    QTest::newRow("shares of section 4")
        << "P421G=0 P422G=5 P424M2=4 P425M2=1 P430=3 P431=2 P435=0 P436=7" << QStringList{} << QStringList{}
        << QStringList{} << "P423G=0.00000 P426M2=25.00000 P432=66.66667 P437=0.00000";
    QTest::newRow("section 5 balance")
        << "P510ST=1000 P520ST=1500 P510NK=300 P520NK=100" << QStringList{} << QStringList{} << QStringList{}
        << "P530ST=-500 P530NK=200";
    // Underscores stand for spaces, since the specification is split at spaces; the trailing one
    // shows that the text ends in a space.
    QTest::newRow("a representative confirms: the document's text")
        << "OTV=\"2\" UNAM=\"Доверенность\" UDOK=15 ORG=\"ООО_Вертан\"" << QStringList{} << QStringList{}
        << QStringList{} << "OTV_P=Доверенность_№15_ ORG_P=ООО_Вертан";
}

void TestRsv1A10::reportRow()
{
    QFETCH(QString, head);
    QFETCH(QStringList, rows2);
    QFETCH(QStringList, rows31);
    QFETCH(QStringList, rows32);
    QFETCH(QString, expected);
    // The rows of the three sections go into one list: the header calculation gets no section
    // codes, it adds up whatever rows it is given.
    QList<QVariantMap> rows;
    for (const QStringList *group : {&rows2, &rows31, &rows32})
        for (const QString &s : *group)
            rows << storedTariffRow(s);
    QVariantMap out;
    rsv1::a10::CalcHeader(reportHeader(head), rows, out);
    // Calculated texts contain spaces, which the expected list cannot; they are turned into
    // underscores just for the comparison.
    for (auto it = out.begin(); it != out.end(); ++it)
        if (it.value().typeId() == QMetaType::QString)
            it.value() = it.value().toString().replace(QLatin1Char(' '), QLatin1Char('_'));
    compareValues(out, QString(expected));

    // The same from a stored 2010 report through the data module, while its tariff
    // lists stand open on another report: section 1 is the report's own.
    const qint64 other = newReport(10403, reportHeader(QString()));
    // A trap for the second half: if section 1 were added up from the list that happens to be
    // open, this row would bring in 19999.8, rounded to 20000.
    addTariffRow(other, QStringLiteral("2"), QStringLiteral("01"), QStringLiteral("P201M1=99999"));
    QVariantMap head2 = reportHeader(head);
    // The reverse of the conversion above, so that the database holds real spaces.
    for (auto it = head2.begin(); it != head2.end(); ++it)
        if (it.value().typeId() == QMetaType::QString)
            it.value() = it.value().toString().replace(QLatin1Char('_'), QLatin1Char(' '));
    const qint64 nmr = newReport(10403, head2);
    // The tariff is the same for every row stored here, so a data row may give at most one row per
    // section: a second one with the same section and tariff would break the table's constraint.
    for (const QString &s : rows2)
        addTariffRow(nmr, QStringLiteral("2"), QStringLiteral("01"), s);
    for (const QString &s : rows31)
        addTariffRow(nmr, QStringLiteral("31"), QStringLiteral("01"), s);
    for (const QString &s : rows32)
        addTariffRow(nmr, QStringLiteral("32"), QStringLiteral("01"), s);
    // Opened on the other report before the tested one is read, so that the header is calculated
    // while this list shows foreign rows.
    openList(A10RSV1_dm->qA10RSV1A2, other);
    DataSet *q = A10RSV1_dm->qA10RSV1;
    openList(q, nmr);
    QVariantMap stored = TA14RSV1_dm::RowValues(*q);
    for (auto it = stored.begin(); it != stored.end(); ++it)
        if (it.value().typeId() == QMetaType::QString)
            it.value() = it.value().toString().replace(QLatin1Char(' '), QLatin1Char('_'));
    compareValues(stored, expected);
    // Reading the header must not have moved the open list to the tested report either.
    QCOMPARE(A10RSV1_dm->qA10RSV1A2->value(QStringLiteral("NMR")).toLongLong(), other);
    // The datasets belong to the shared data module, so they are closed for the tests that follow.
    q->close();
    A10RSV1_dm->qA10RSV1A2->close();
}

// The rates come from V_TAR of the report's year, for section 3 rows as well.
void TestRsv1A10::ratesOfTheYearFromTheDatabase_data()
{
    QTest::addColumn<int>("period");
    QTest::addColumn<QString>("raz");
    QTest::addColumn<QString>("katG");
    QTest::addColumn<QString>("contributions");
    // The rate text lists the insurance rate, then insurance and funded parts joined by a colon,
    // then the two medical rates. For 1002 the contributions are 200.4, 11.022 and 20.04, rounded
    // to 200, 11 and 20.
    QTest::newRow("2010 section 2") << 10403 << "2" << "20.0  14.0:6.0  1.1  2.0 " << "P241M1=200 P243M1=11 P244M1=20";
    QTest::newRow("2010 section 3, disabled") << 10403 << "31" << "20.0  14.0:6.0  1.1  2.0 " << "P241M1=200";
    // The same base at the 2011 rates: 260.52, 31.062 and 20.04 give 261, 31 and 20.
    QTest::newRow("2011 section 3, imputed income") << 11403 << "32" << "26.0  20.0:6.0  3.1  2.0 "
                                                      << "P241M1=261 P243M1=31 P244M1=20";
}

void TestRsv1A10::ratesOfTheYearFromTheDatabase()
{
    QFETCH(int, period);
    QFETCH(QString, raz);
    QFETCH(QString, katG);
    QFETCH(QString, contributions);
    const qint64 nmr = newReport(period);
    // No rates are stored with the row, so the contributions come out right only if the list
    // looked the rates up for the report's year.
    addTariffRow(nmr, raz, QStringLiteral("01"), QStringLiteral("P201M1=1002"));
    DataSet *list = A10RSV1_dm->TariffList(raz);
    openList(list, nmr);
    QCOMPARE(list->recordCount(), 1);
    QCOMPARE(list->value(QStringLiteral("KAT_G")).toString(), katG);
    compareValues(TA14RSV1_dm::RowValues(*list), contributions);
    list->close();
}

// A new report's rows: "2" with tariff "01" and the two section 3 rows; each list
// shows its own rows, the three together each row once; a row inserted through a
// section 3 list keeps its group.
void TestRsv1A10::threeListsOverOneTable()
{
    const qint64 nmr = newReport(11402);
    {
        WriteScope scope(a10db());
        // Writes inside the caller's scope, so the rows stay once the caller commits.
        rsv1::a10::AddDefaultRows(nmr);
        scope.commit();
    }
    QCOMPARE(column(QStringLiteral("select RAZ || ':' || TAR from A10RSV1A where NMR = :N order by RAZ"), nmr),
             (QStringList{"2:01", "31:", "32:"}));
    // The report was inserted without a tariff of its own and stands at "00".
    QCOMPARE(column(QStringLiteral("select TAR from A10RSV1 where NMR = :N"), nmr), QStringList{"00"});

    DataSet *i = A10RSV1_dm->qA10RSV1A3I;
    openList(i, nmr);
    // The key, the report and the section code are set by hand, as the list does not supply them
    // in this test; the amounts are written as zeros.
    i->append();
    i->setValue(QStringLiteral("NMA"), a10db().nextId());
    i->setValue(QStringLiteral("NMR"), nmr);
    i->setValue(QStringLiteral("RAZ"), QStringLiteral("31"));
    i->setValue(QStringLiteral("TAR"), QStringLiteral("02"));
    for (const QString &l : rsv1::a10::TariffLines())
        for (const QString &m : A10NM)
            i->setValue(l + m, 0);
    i->post();
    // Three default rows and the one just added make four. The running total and the set of keys
    // must both be four: a row shown by two lists would raise the total alone, a row shown by none
    // would lower both.
    QSet<qint64> seen;
    int total = 0;
    for (const QString &raz : {QStringLiteral("2"), QStringLiteral("31"), QStringLiteral("32")}) {
        DataSet *ds = A10RSV1_dm->TariffList(raz);
        openList(ds, nmr);
        for (ds->first(); !ds->eof(); ds->next()) {
            QCOMPARE(ds->value(QStringLiteral("RAZ")).toString(), raz);
            seen.insert(ds->value(QStringLiteral("NMA")).toLongLong());
            ++total;
        }
        QCOMPARE(ds->recordCount(), raz == QLatin1String("31") ? 2 : 1);
        ds->close();
    }
    QCOMPARE(total, 4);
    QCOMPARE(seen.size(), 4);
}

// The section list in window order with its titles; deleting a section 2 line
// deletes exactly that row.
void TestRsv1A10::sectionList()
{
    const qint64 nmr = newReport(10404);
    // Entered with "03" before "01" so that the expected order has to come from the list and not
    // from the order of insertion.
    addTariffRow(nmr, QStringLiteral("2"), QStringLiteral("03"));
    addTariffRow(nmr, QStringLiteral("2"), QStringLiteral("01"));
    addTariffRow(nmr, QStringLiteral("31"), QStringLiteral("01"));
    addTariffRow(nmr, QStringLiteral("32"), QString());
    DataSet *l = A10RSV1_dm->qA10RSV1_DOC;
    openList(l, nmr);
    QStringList codes;
    for (l->first(); !l->eof(); l->next()) {
        codes << l->value(QStringLiteral("RAZ")).toString() + QLatin1Char(':') + l->value(QStringLiteral("TAR")).toString();
        QCOMPARE(l->value(QStringLiteral("RAZ_G")).toString(),
                 rsv1::a10::SectionTitle(l->value(QStringLiteral("RAZ")).toString()));
        QVERIFY(!l->value(QStringLiteral("RAZ_G")).toString().isEmpty());
    }
    // Four tariff rows and six fixed lines, 1, 41 to 44 and 5, make ten. A line without a tariff
    // ends at the colon.
    QCOMPARE(codes, (QStringList{"1:", "2:01", "2:03", "31:01", "32:", "41:", "42:", "43:", "44:", "5:"}));
    QCOMPARE(rsv1::a10::SectionTitle(QStringLiteral("32")),
             QStringLiteral("  3.   Расчет страховых взносов по тарифу для работников, занятых в деятельности, облагаемой ЕНВД"));
    // A section code this form does not have gets an empty title and no error.
    QCOMPARE(rsv1::a10::SectionTitle(QStringLiteral("21")), QString());

    l->first();
    l->next();
    l->next();   // "2" "03"
    l->remove();
    // Read from the table and not from the list, which shows that exactly one stored row has gone
    // and that the section 3 rows are untouched.
    QCOMPARE(column(QStringLiteral("select RAZ || ':' || TAR from A10RSV1A where NMR = :N order by RAZ, TAR"), nmr),
             (QStringList{"2:01", "31:01", "32:"}));
    l->close();
}

void TestRsv1A10::copyEveryRowOnce()
{
    // The source has two tariffs in section 2 and one in each part of section 3, so a copy made
    // through overlapping lists would show a row twice.
    const qint64 source = newReport(10402, reportHeader(QStringLiteral("P100ST=5")));
    addTariffRow(source, QStringLiteral("2"), QStringLiteral("01"), QStringLiteral("P201M1=1002"));
    addTariffRow(source, QStringLiteral("2"), QStringLiteral("03"), QStringLiteral("P202M1=7"));
    addTariffRow(source, QStringLiteral("31"), QStringLiteral("01"));
    addTariffRow(source, QStringLiteral("32"), QStringLiteral("02"));
    for (const char *fm : {"Абрамов", "Борисов"})
        a10db().execute(QStringLiteral("insert into A10RSV1B (NMB, NMR, INS, FM, DAT1, DAT2, SUMN) values "
                                       "(gen_id(NMR_ID, 1), :N, gen_id(NMR_ID, 1), :FM, '2010-01-01', '2010-12-31', 12)"),
                        {{"N", source}, {"FM", QString::fromUtf8(fm)}});
    const qint64 target = newReport(10403);
    {
        WriteScope scope(a10db());
        rsv1::a10::CopyReportRows(source, target);
        scope.commit();
    }
    // Rows are compared by content; their keys are left out because the copies are rows of their
    // own.
    const QString rows = QStringLiteral("select RAZ || ':' || TAR || ':' || P201M1 || ':' || P202M1 from A10RSV1A "
                                        "where NMR = :N order by RAZ, TAR");
    QCOMPARE(column(rows, target), column(rows, source));
    // The counts keep two empty results from passing as equal.
    QCOMPARE(column(rows, target).size(), 4);
    const QString persons = QStringLiteral("select FM || ':' || DAT1 || ':' || DAT2 || ':' || SUMN from A10RSV1B "
                                           "where NMR = :N order by FM");
    QCOMPARE(column(persons, target), column(persons, source));
    QCOMPARE(column(persons, target).size(), 2);
}

void TestRsv1A10::copyFailureLeavesNothing()
{
    const qint64 source = newReport(10402);
    addTariffRow(source, QStringLiteral("2"), QStringLiteral("01"));
    // One such person may be stored; the trigger refuses the second, which is the one the copy
    // tries to add.
    a10db().execute(QStringLiteral("insert into A10RSV1B (NMB, NMR, FM) values (gen_id(NMR_ID, 1), :N, 'Отказ')"),
                    {{"N", source}});
    const qint64 target = newReport(10403);
    bool failed = false;
    try {
        // The exception leaves the block before commit(), and the scope then takes back whatever
        // the copy had written up to that point.
        WriteScope scope(a10db());
        rsv1::a10::CopyReportRows(source, target);
        scope.commit();
    } catch (...) {
        failed = true;
    }
    QVERIFY(failed);
    // The tariff rows are checked along with the persons, since it is the person that fails and
    // tariff rows may have been copied before it.
    QCOMPARE(column(QStringLiteral("select count(*) from A10RSV1A where NMR = :N"), target), QStringList{"0"});
    QCOMPARE(column(QStringLiteral("select count(*) from A10RSV1B where NMR = :N"), target), QStringList{"0"});
}

void TestRsv1A10::formSetsTheTariff_data()
{
    QTest::addColumn<QStringList>("tariffs");
    QTest::addColumn<QString>("formed");
    // A single section 2 row gives the report its own tariff, while several give the common code
    // "00".
    QTest::newRow("one section 2 row") << QStringList{"03"} << "03";
    QTest::newRow("two rows") << QStringList{"01", "03"} << "00";
}

void TestRsv1A10::formSetsTheTariff()
{
    QFETCH(QStringList, tariffs);
    QFETCH(QString, formed);
    const qint64 nmr = newReport(11404);
    for (const QString &t : tariffs)
        addTariffRow(nmr, QStringLiteral("2"), t);
    // Section 3 rows never decide the report's tariff.
    addTariffRow(nmr, QStringLiteral("31"), QStringLiteral("02"));
    // One line of text for the whole state: tariff, pages, status and pack number. "00:0::0" is a
    // report not formed, with no pages, an empty status and no pack number.
    const QString state = QStringLiteral("select A.TAR || ':' || A.ST1 || ':' || R.STS || ':' || R.PCH from A10RSV1 A "
                                         "join ARSV1 R on R.NMR = A.NMR where A.NMR = :N");
    QCOMPARE(column(state, nmr), QStringList{"00:0::0"});
    // No pages: refused, nothing written.
    QVERIFY(refused([nmr] { rsv1::a10::FormReport(nmr, 12, 0); }));
    QCOMPARE(column(state, nmr), QStringList{"00:0::0"});
    // Pack number 12 and four pages: the pages go to ST1, the number to PCH, and the status
    // becomes "*".
    rsv1::a10::FormReport(nmr, 12, 4);
    QCOMPARE(column(state, nmr), QStringList{formed + QStringLiteral(":4:*:12")});
    // Unformed, the report keeps its pack number.
    rsv1::a10::UnformReport(nmr);
    QCOMPARE(column(state, nmr), QStringList{"00:0::12"});
}

void TestRsv1A10::formingFailureLeavesNothing()
{
    const qint64 nmr = newReport(11404);
    addTariffRow(nmr, QStringLiteral("2"), QStringLiteral("03"));
    // The trigger refuses pack number 999 on the register row, while tariff and page count belong
    // to the report row. Both tables must be unchanged afterwards, so the writes have to stand or
    // fall together.
    QVERIFY(refused([nmr] { rsv1::a10::FormReport(nmr, 999, 3); }));
    QCOMPARE(column(QStringLiteral("select A.TAR || ':' || A.ST1 || ':' || R.STS from A10RSV1 A "
                                   "join ARSV1 R on R.NMR = A.NMR where A.NMR = :N"), nmr),
             QStringList{"00:0:"});
}

void TestRsv1A10::yearsChooseTheForm_data()
{
    QTest::addColumn<int>("period");
    QTest::addColumn<int>("form");
    QTest::newRow("2010") << 10401 << int(Rsv1Form::A10);
    QTest::newRow("2011") << 11404 << int(Rsv1Form::A10);
    // The first year after the two that use this form, to fix the boundary between 2011 and 2012.
    QTest::newRow("2012") << 12401 << int(Rsv1Form::A12);
}

void TestRsv1A10::yearsChooseTheForm()
{
    QFETCH(int, period);
    QFETCH(int, form);
    QCOMPARE(int(Rsv1FormForPeriod(period)), form);
    // A form is named by its first year, so a period of 2011 also answers 2010 here.
    QCOMPARE(Rsv1FormYear(Rsv1FormForPeriod(period)), form == int(Rsv1Form::A10) ? 2010 : 2012);
}

void TestRsv1A10::newReportThroughRegister_data()
{
    QTest::addColumn<int>("period");
    QTest::newRow("2010") << 10402;
    QTest::newRow("2011 takes the 2010 form") << 11403;
}

// "Создать" of a 2010 or 2011 period opens the 2010 card with the organisation's
// details of this form; the report is written with its three tariff rows and "00".
void TestRsv1A10::newReportThroughRegister()
{
    QFETCH(int, period);
    // The step counters are shared by the tests, so they are cleared before this test reads them
    // at the end.
    testkit::resetSteps();
    TARSV1_mf mf;
    mf.OpenRegister();
    // Both steps are armed before aInsExecute: the picker and then the card open inside that one
    // call, which returns when the card has been closed.
    when<TV_PER_fm>([period](TV_PER_fm *p) {
        QVERIFY(p->qPer->locate(QStringLiteral("NMP"), period));
        p->Choose();
    });
    testkit::whenModal([](QWidget *w) { return qobject_cast<TA10RSV1_bk *>(w) != nullptr; }, [](QWidget *w) {
        auto *bk = static_cast<TA10RSV1_bk *>(w);
        QCOMPARE(bk->windowTitle(), QStringLiteral("  Реквизиты отчета"));
        QCOMPARE(bk->Editor<TZREditEh>("eRFMS")->text(), QStringLiteral("4512345678"));
        QCOMPARE(bk->Editor<TZREditEh>("eOKPO")->text(), QStringLiteral("12345678"));
        QCOMPARE(bk->Editor<TZREditEh>("eTAR")->text(), QStringLiteral("00"));
        // Two editors this form's card must not have; they are looked up by name because a missing
        // control cannot be reached through Editor.
        QVERIFY(!bk->findChild<QWidget *>(QStringLiteral("cLIKV")));
        QVERIFY(!bk->findChild<QWidget *>(QStringLiteral("eORGO")));
        // Every caption as the form words it and drawn whole beside its editor.
        QStringList faults = testkit::readingFaults(
            bk, bk->pBlank,
            testkit::reportCardCaptions() + QStringList{"eTAR=Тариф", "eRFMS=Регистр.номер в ТФОМС", "eOKPO=ОКПО",
                                                        "eOKOPF=ОКОПФ", "eOKFS=ОКФС"});
        // A caption narrower than its own text would be drawn cut off, so the width is measured
        // with the caption's font. Hidden captions are passed over.
        for (TZRCaption *c : bk->pBlank->findChildren<TZRCaption *>())
            if (c->isVisible() && c->width() < c->fontMetrics().horizontalAdvance(c->Caption()))
                faults << QStringLiteral("«%1» drawn in %2 pixels").arg(c->Caption()).arg(c->width());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        // The form's two-digit OKOPF is typed over what the organisation holds.
        auto *okopf = bk->Editor<TZREditEh>("eOKOPF");
        QVERIFY(!okopf->isReadOnlyEdit());
        okopf->setFocus();
        okopf->selectAll();
        // The organisation holds "65", so "47" in the stored row can come only from this typing.
        // Tab leaves the editor, which hands its text to the dataset before the card is saved.
        testkit::typeText(okopf, QStringLiteral("47"));
        QTest::keyClick(okopf, Qt::Key_Tab);
        DataSet *h = A10RSV1_dm->qA10RSV1;
        h->edit();
        h->setValue(QStringLiteral("KL1"), 25);
        bk->aSave->trigger();
    });
    mf.aInsExecute();
    testkit::settle();
    // Failures inside the modal handlers are counted apart from this function's own; a pending
    // step would mean that a window expected here did not open.
    QCOMPARE(testkit::failedSteps(), 0);
    QCOMPARE(testkit::pendingSteps(), 0);
    // The register was emptied before the test, so the period alone finds the new report.
    const qint64 nmr = a10db().selectValue(QStringLiteral("select NMR from ARSV1 where NMP = :P"), {{"P", period}}).toLongLong();
    QVERIFY(nmr);
    QCOMPARE(column(QStringLiteral("select RAZ || ':' || TAR from A10RSV1A where NMR = :N order by RAZ"), nmr),
             (QStringList{"2:01", "31:", "32:"}));
    QCOMPARE(column(QStringLiteral("select TAR || '|' || RFMS || '|' || OKOPF || '|' || KL1 from A10RSV1 where NMR = :N"), nmr),
             QStringList{"00|4512345678|47|25"});
}

// Del removes a section 2 tariff after "Удалить" is answered "Да", never the last
// one, and never a section 3 line.
void TestRsv1A10::windowDeletesOnlySection2Tariffs()
{
    const qint64 nmr = newReport(11403);
    {
        WriteScope scope(a10db());
        rsv1::a10::AddDefaultRows(nmr);
        scope.commit();
    }
    addTariffRow(nmr, QStringLiteral("2"), QStringLiteral("03"));
    A10Window f(nmr);
    // Six fixed lines, two section 2 tariffs and two section 3 rows.
    QCOMPARE(f.w->List()->recordCount(), 10);
    Tzr_dlgAnswers answers;
    QVERIFY(f.line(QStringLiteral("31"), QString()));
    f.w->aDelExecute();
    // Not even a question is asked for a section 3 line.
    QVERIFY(answers.Seen.isEmpty());
    // Answered "Нет" first; that the line survived shows below, where it is found again before the
    // second attempt.
    answers.Push(Tzr_dlg::mrNo);
    QVERIFY(f.line(QStringLiteral("2"), QStringLiteral("03")));
    f.w->aDelExecute();
    QCOMPARE(answers.Seen.size(), 1);
    QCOMPARE(answers.Seen[0].Text2, QStringLiteral("Удалить"));
    answers.Push(Tzr_dlg::mrYes);
    QVERIFY(f.line(QStringLiteral("2"), QStringLiteral("03")));
    f.w->aDelExecute();
    const QString rows = QStringLiteral("select RAZ || ':' || TAR from A10RSV1A where NMR = :N order by RAZ, TAR");
    QCOMPARE(column(rows, nmr), (QStringList{"2:01", "31:", "32:"}));
    QVERIFY(f.line(QStringLiteral("2"), QStringLiteral("01")));
    f.w->aDelExecute();
    // Still two questions in all: with one tariff left in section 2 the command stops before
    // asking.
    QCOMPARE(answers.Seen.size(), 2);
    QCOMPARE(column(rows, nmr), (QStringList{"2:01", "31:", "32:"}));
}

void TestRsv1A10::sectionCardsByCode_data()
{
    QTest::addColumn<int>("period");
    QTest::addColumn<QString>("raz");
    QTest::addColumn<QString>("tar");
    QTest::addColumn<QStringList>("codes");     // row labels the card shows
    QTest::addColumn<QStringList>("absent");    // row labels it does not
    QTest::addColumn<QString>("entered");       // an editor that takes input
    QTest::addColumn<QString>("readOnly");      // one that does not
    // The row labels tell the cards apart: section 2 numbers its lines from 201, the first table
    // of section 3 from 301, the second from 351, though the cells behind them have the same P2xx
    // names.
    QTest::newRow("section 2") << 11403 << "2" << "01" << QStringList{"201", "214", "244"} << QStringList{"301"}
                               << "eP214M1" << "eP241M1";
    QTest::newRow("section 3, disabled") << 11403 << "31" << "01" << QStringList{"301", "314", "344"}
                                         << QStringList{"201"} << "eP201M1" << "eP244G";
    // Without 214 and 215 the lines above the base limit are 363-365.
    QTest::newRow("section 3, imputed income: no 214, 215")
        << 11403 << "32" << "01" << QStringList{"351", "362", "363", "364", "365", "370", "394"}
        << QStringList{"366", "367", "368"} << "eP217M1" << "eP230M1";
    QTest::newRow("section 1 of 2011: line 100 entered") << 11403 << "1" << "" << QStringList{"100", "150"}
                                                         << QStringList{} << "eP100ST" << "eP110ST";
    QTest::newRow("section 1 of 2010: line 100 read only") << 10403 << "1" << "" << QStringList{"100"}
                                                           << QStringList{} << "eP120TM" << "eP100ST";
    QTest::newRow("section 5") << 10403 << "5" << "" << QStringList{"510", "530"} << QStringList{} << "eP510ST"
                               << "eP530ST";
}

// Enter on a line opens its card: the codes of its part, the cells entered and
// calculated; whole roubles follow what is typed.
void TestRsv1A10::sectionCardsByCode()
{
    QFETCH(int, period);
    QFETCH(QString, raz);
    QFETCH(QString, tar);
    QFETCH(QStringList, codes);
    QFETCH(QStringList, absent);
    QFETCH(QString, entered);
    QFETCH(QString, readOnly);
    testkit::resetSteps();
    const qint64 nmr = newReport(period, reportHeader(QString()));
    // The three tariff rows are stored for the cards of sections 1 and 5 too, so the window has
    // the same lines in each case.
    for (const QString &r : {QStringLiteral("2"), QStringLiteral("31"), QStringLiteral("32")})
        addTariffRow(nmr, r, QStringLiteral("01"), QStringLiteral("P201N=0"));
    A10Window f(nmr);
    QVERIFY(f.line(raz, tar));
    QString opened;
    testkit::whenModal([](QWidget *w) { return qobject_cast<TA10RSV1_sec_bk *>(w) != nullptr; }, [&](QWidget *w) {
        auto *bk = static_cast<TA10RSV1_sec_bk *>(w);
        opened = bk->Raz;
        // The section's title without its number.
        QCOMPARE(bk->windowTitle(), QStringLiteral("  ") + rsv1::a10::SectionTitle(raz).trimmed().section(QLatin1Char(' '), 1).trimmed());
        // The line codes are plain labels on the card, so the set of label texts is enough to tell
        // which lines it has.
        QStringList labels;
        for (QLabel *l : bk->findChildren<QLabel *>())
            labels << l->text();
        for (const QString &c : codes)
            QVERIFY2(labels.contains(c), qPrintable(c));
        for (const QString &c : absent)
            QVERIFY2(!labels.contains(c), qPrintable(c));
        auto *in = bk->findChild<TZRNumberEditEh *>(entered);
        auto *out = bk->findChild<TZRNumberEditEh *>(readOnly);
        QVERIFY2(in && !in->isReadOnlyEdit(), qPrintable(entered));
        QVERIFY2(out && out->isReadOnlyEdit(), qPrintable(readOnly));
        // A field P241M1 exists on the cards of tariff rows and not on those of the report row, so
        // it decides which cases go through an edit and a save.
        if (bk->DataSet->findField(QStringLiteral("P241M1"))) {
            bk->DataSet->edit();
            bk->DataSet->setValue(QStringLiteral("P201M1"), 1002);
            // The tariff cases are all of 2011, so 1002 at 26 % is 260.52, rounded to 261. It is
            // read before saving: the calculated cell has to follow the edit at once.
            QCOMPARE(a10text(bk->DataSet->value(QStringLiteral("P241M1"))), QStringLiteral("261"));
            bk->aSave->trigger();
        } else {
            bk->aCancel->trigger();
        }
    });
    f.w->aEntExecute();
    testkit::settle();
    QCOMPARE(testkit::failedSteps(), 0);
    // Stays empty if no card came up, which fails here.
    QCOMPARE(opened, raz);
    // Cases with a tariff were saved with 1002; the others were cancelled and have no tariff row
    // to read.
    if (!tar.isEmpty())
        QCOMPARE(a10db().selectValue(QStringLiteral("select P201M1 from A10RSV1A where NMR = :N and RAZ = :R"),
                                     {{"N", nmr}, {"R", raz}}).toInt(),
                 1002);
}

// Section 5 states a debt (+) or an overpayment (-): both its entered lines take a
// minus typed before the amount, and store what was typed.
void TestRsv1A10::sectionFiveTakesOverpayments_data()
{
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("stored");
    QTest::newRow("510 insurance part") << "eP510ST" << "-500" << -500;
    QTest::newRow("520 insurance part") << "eP520ST" << "-500" << -500;
    // The longest figure tried: eight digits and a minus must fit into the field and into the
    // column.
    QTest::newRow("520 funded part") << "eP520NK" << "-99999999" << -99999999;
    QTest::newRow("520 paid") << "eP520NK" << "1500" << 1500;
}

void TestRsv1A10::sectionFiveTakesOverpayments()
{
    QFETCH(QString, editor);
    QFETCH(QString, typed);
    QFETCH(int, stored);
    testkit::resetSteps();
    const qint64 nmr = newReport(10403, reportHeader(QString()));
    A10Window f(nmr);
    QVERIFY(f.line(QStringLiteral("5"), QString()));
    testkit::whenModal([](QWidget *w) { return qobject_cast<TA10RSV1_sec_bk *>(w) != nullptr; }, [&](QWidget *w) {
        auto *bk = static_cast<TA10RSV1_sec_bk *>(w);
        auto *e = bk->findChild<TZRNumberEditEh *>(editor);
        QVERIFY2(e, qPrintable(editor));
        e->setFocus();
        e->selectAll();
        testkit::typeText(e, typed);
        // Ctrl+Enter saves the card while the cursor is still in the field, so the typed text has
        // to reach the dataset without the field being left first.
        testkit::key(bk, Qt::Key_Return, Qt::ControlModifier);
    });
    f.w->aEntExecute();
    testkit::settle();
    QCOMPARE(testkit::failedSteps(), 0);
    // An editor's name is its column with an "e" in front: "eP510ST" gives P510ST.
    QCOMPARE(a10db().selectValue(QStringLiteral("select %1 from A10RSV1 where NMR = :N").arg(editor.mid(1)),
                                 {{"N", nmr}}).toInt(),
             stored);
}

void TestRsv1A10::titleBoxes_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("boxes");
    // Twelve boxes: ten digits and two dashes.
    QTest::newRow("ten-digit INN: dashes after it") << "aINN" << "7701234567" << "7701234567--";
    QTest::newRow("thirteen-digit OGRN: dashes after it") << "aOGRN" << "1027700000001" << "1027700000001--";
    // Numbers are filled with zeros on the left to the width of their boxes, 25 over six boxes
    // giving 000025; pages and corrections do the same over three.
    QTest::newRow("25 insured persons keep their zeros") << "aKL1" << "25" << "000025";
    QTest::newRow("pages") << "aST1" << "7" << "007";
    QTest::newRow("correction") << "aKOR" << "12" << "012";
    // Ten digits over fifteen boxes: the five left over stay empty, and the expected text writes
    // them as blanks.
    QTest::newRow("territorial fund number") << "aRFMS" << "4512345678" << "4512345678     ";
    QTest::newRow("tariff") << "aTAR" << "03" << "03";
}

void TestRsv1A10::titleBoxes()
{
    QFETCH(QString, box);
    QFETCH(QString, value);
    QFETCH(QString, boxes);
    for (const rsv1::BoxVariable &b : rsv1::a10::TitleBoxes())
        if (QLatin1String(b.name) == box) {
            // One string comes back for each box and an empty one for an unused box, so the length
            // of the expected text is also the number of boxes.
            const QStringList chars = rsv1::BoxChars(value, b.boxes, b.fill);
            QCOMPARE(chars.size(), boxes.size());
            QString joined;
            for (const QString &c : chars)
                joined += c.isEmpty() ? QStringLiteral(" ") : c;
            QCOMPARE(joined, boxes);
            return;
        }
    // Reached when the title has no box of that name, since the match above returns.
    QFAIL("no such box");
}

// Forming through the window: the pack number asked, the pages of the real printed
// form counted, the report's tariff set from its only section 2 row; unforming
// puts "00" back and keeps the pack number.
void TestRsv1A10::formThroughWindowWithThePrintedForm()
{
    // The page count comes from the printed form itself, so the template must be in place before
    // the window counts.
    installA10Template();
    const qint64 nmr = newReport(11404, reportHeader(QStringLiteral("KL1=25")));
    addTariffRow(nmr, QStringLiteral("2"), QStringLiteral("03"), QStringLiteral("P201M1=1002"));
    addTariffRow(nmr, QStringLiteral("31"), QStringLiteral("01"));
    addTariffRow(nmr, QStringLiteral("32"), QString());
    // Makes the organisation's cards agree with the report while it lives; without it forming
    // could stop to ask about the differences and find no answer prepared.
    const testkit::CardsAsReport cards(a10db(), testkit::declaration(QStringLiteral("РСВ-1 2010")), nmr);
    A10Window f(nmr);
    // Counted beforehand so that the number stored by forming can be compared with it and not with
    // a fixed figure that a change of the template would upset.
    const int pages = f.w->CountPages();
    // Title, section 1, a sheet for section 2 and each section 3 table, 4 and 5.
    QVERIFY2(pages >= 5, qPrintable(QString::number(pages)));
    // The pack number dialog opens inside FormReport, so its answer is armed before the call.
    when<TARSV1_pch>([](TARSV1_pch *d) {
        d->ePCH1->setText(QStringLiteral("12"));
        d->aSave->trigger();
    });
    f.w->FormReport();
    const QString state = QStringLiteral("select A.TAR || ':' || A.ST1 || ':' || R.STS || ':' || R.PCH from A10RSV1 A "
                                         "join ARSV1 R on R.NMR = A.NMR where A.NMR = :N");
    QCOMPARE(column(state, nmr), QStringList{QStringLiteral("03:%1:*:12").arg(pages)});
    QVERIFY(f.w->Formed);
    // The title shows the pack number padded to five digits.
    QVERIFY(f.w->windowTitle().contains(QStringLiteral("00012")));
    {
        Tzr_dlgAnswers answers;
        // The same command on a formed report takes the forming back and asks first, so one "Да"
        // is prepared.
        answers.Push(Tzr_dlg::mrYes);
        f.w->FormReport();
    }
    QCOMPARE(column(state, nmr), QStringList{"00:0::12"});
    QVERIFY(!f.w->Formed);
}

namespace {

int a10employee(const QString &fm)
{
    // The key comes from the generator that also numbers the report rows and is kept as int, the
    // type the pickers' locate is given here.
    const int ins = int(a10db().nextId());
    a10db().execute(QStringLiteral("insert into PASPO (INS, FM, IM, OT) values (:I, :F, 'Иван', 'Петрович')"),
                    {{"I", ins}, {"F", fm}});
    return ins;
}

// The employee picker a new 4.1 card opens by itself once it is up: no step opens it.
void a10pickEmployee(int ins)
{
    when<TS_PASPO_fm>([ins](TS_PASPO_fm *w) {
        QVERIFY(w->DataSet->locate(QStringLiteral("INS"), ins));
        w->Choose();
    });
}

QString a10said(const Tzr_dlgSeen &s)
{
    // The three texts of a message joined by slashes; a message with the middle text alone reads
    // "/Повтор/".
    return QStringList{s.Text1, s.Text2, s.Text3}.join(QLatin1Char('/'));
}

// The card of the window's current line, `act` run on it.
void a10withCard(A10Window &f, const std::function<void(TA10RSV1_sec_bk *)> &act)
{
    // Cleared so that the two counts below speak of this one card. `act` runs while the card is
    // modal and has to close it, because aEntExecute does not return before that; for the same
    // reason what `act` captures by reference is still alive when it runs.
    testkit::resetSteps();
    testkit::whenModal([](QWidget *w) { return qobject_cast<TA10RSV1_sec_bk *>(w) != nullptr; },
                       [&](QWidget *w) { act(static_cast<TA10RSV1_sec_bk *>(w)); });
    f.w->aEntExecute();
    testkit::settle();
    QCOMPARE(testkit::failedSteps(), 0);
    QCOMPARE(testkit::pendingSteps(), 0);
}

// Answers the tariff picker of 2011 with `choice` (empty: Esc).
void a10pickTariff(const QString &choice)
{
    when<TV_TAR_fm>([choice](TV_TAR_fm *fm) {
        // The picker must have been opened for the report's year, since the rates of a tariff
        // differ from year to year.
        QCOMPARE(fm->Prms->GetValue(QStringLiteral("GOD_")).toString(), QStringLiteral("2011"));
        if (choice.isEmpty()) {
            QTest::keyClick(fm, Qt::Key_Escape);
            return;
        }
        QVERIFY(fm->DataSet->locate(QStringLiteral("TAR"), choice));
        fm->Choose();
    });
}

} // namespace

// Ins on the window: a section 2 line is written with the tariff chosen at once;
// nothing chosen leaves no row, a tariff the report has says "Повтор" (the tariff
// rows' own constraint, not the report's) and leaves no row.
void TestRsv1A10::newTariffLine()
{
    const qint64 nmr = newReport(11403, reportHeader(QString()));
    {
        WriteScope scope(a10db());
        rsv1::a10::AddDefaultRows(nmr);
        scope.commit();
    }
    // The section 2 tariffs as one sorted, comma-separated text, so a single comparison covers
    // both the number of rows and their codes.
    const QString tariffs = QStringLiteral("select list(TAR) from (select TAR from A10RSV1A where NMR = :N and RAZ = '2' "
                                           "order by TAR)");
    const testkit::CardsAsReport cards(a10db(), testkit::declaration(QStringLiteral("РСВ-1 2010")), nmr);
    A10Window f(nmr);
    // The picker closed with Esc: no card follows, and no row may be left behind.
    a10pickTariff(QString());
    f.w->aInsExecute();
    QCOMPARE(column(tariffs, nmr), QStringList{"01"});
    {
        // Lives for this attempt alone, so that it holds exactly the one message the repeated
        // tariff causes.
        Tzr_dlgAnswers answers;
        a10pickTariff(QStringLiteral("01"));
        f.w->aInsExecute();
        QCOMPARE(column(tariffs, nmr), QStringList{"01"});
        QCOMPARE(answers.Seen.size(), 1);
        QCOMPARE(answers.Seen[0].Text2, QStringLiteral("Повтор"));
    }
    a10pickTariff(QStringLiteral("03"));
    QString rates;
    testkit::whenModal([](QWidget *w) { return qobject_cast<TA10RSV1_sec_bk *>(w) != nullptr; }, [&](QWidget *w) {
        // The new row's rates show beside its tariff at once.
        auto *bk = static_cast<TA10RSV1_sec_bk *>(w);
        // Taken before the card is saved: the rates have to appear with the choice. The colon
        // checked below separates the insurance and funded rates; blank rates would have none.
        rates = bk->findChild<TDBText *>(QStringLiteral("tKAT"))->text().trimmed();
        bk->aSave->trigger();
    });
    f.w->aInsExecute();
    QVERIFY2(rates.contains(QLatin1Char(':')) && rates.size() > 4, qPrintable(rates));
    QCOMPARE(column(tariffs, nmr), QStringList{"01,03"});
    // The new line must also be in the window's own list, not just in the table.
    QVERIFY(f.line(QStringLiteral("2"), QStringLiteral("03")));
}

// Ins, a tariff chosen and the card saved: the window stands on the new section 2 line.
void TestRsv1A10::newTariffStaysCurrent()
{
    const qint64 nmr = newReport(11403, reportHeader(QString()));
    {
        WriteScope scope(a10db());
        rsv1::a10::AddDefaultRows(nmr);
        scope.commit();
    }
    const testkit::CardsAsReport cards(a10db(), testkit::declaration(QStringLiteral("РСВ-1 2010")), nmr);
    A10Window f(nmr);
    // The shared check works on the common base of the report windows; the predicate tells it
    // which card belongs to this form.
    rsv1test::CheckNewTariffStaysCurrent(f.w.get(), QStringLiteral("03"),
                                         [](QWidget *w) { return qobject_cast<TA10RSV1_sec_bk *>(w) != nullptr; });
    // The default "01" and the new "03": the key press added one row and no more.
    QCOMPARE(a10db().selectValue(QStringLiteral("select count(*) from A10RSV1A where NMR = :N and RAZ = '2'"), {{"N", nmr}}).toInt(),
             2);
}

// Del on the tariff of a section 2 line asks "Удалить" with "Нет" focused; "Да"
// writes the tariff empty and every entered amount 0 at once, and the amounts stay
// locked until a tariff is chosen again.
void TestRsv1A10::tariffClearedAfterAsking()
{
    const qint64 nmr = newReport(11403, reportHeader(QString()));
    // One amount from the base lines and one from the deductions, so that clearing is seen to
    // reach both kinds.
    addTariffRow(nmr, QStringLiteral("2"), QStringLiteral("01"), QStringLiteral("P201M1=1002 P217N=5"));
    addTariffRow(nmr, QStringLiteral("31"), QString(), QString());
    addTariffRow(nmr, QStringLiteral("32"), QString(), QString());
    // Read by section and not by tariff, because the tariff is what changes.
    const QString row = QStringLiteral("select TAR || ':' || P201M1 || ':' || P217N from A10RSV1A where NMR = :N and RAZ = '2'");
    A10Window f(nmr);
    QVERIFY(f.line(QStringLiteral("2"), QStringLiteral("01")));
    a10withCard(f, [&](TA10RSV1_sec_bk *bk) {
        auto *p201 = bk->Editor<TZRNumberEditEh>("eP201M1");
        QVERIFY(!p201->isReadOnlyEdit());
        // A row with a tariff opens with the cursor in its first figure.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(bk->Editor<QWidget>("eP201N")));
        auto *tar = bk->Editor<TZREditEh>("eTAR");
        {
            Tzr_dlgAnswers answers;
            answers.Push(Tzr_dlg::mrNo);
            // Del belongs to the field it is pressed in, so the tariff field gets the focus first.
            tar->setFocus();
            QTest::keyClick(tar, Qt::Key_Delete);
            QCOMPARE(answers.Seen.size(), 1);
            QCOMPARE(a10said(answers.Seen[0]), QStringLiteral("/Удалить/"));
            // The second button, counted from 0, is "Нет": pressing Enter by habit deletes
            // nothing.
            QCOMPARE(answers.Seen[0].FocusButton, 1);
        }
        QCOMPARE(column(row, nmr), QStringList{"01:1002:5"});
        {
            Tzr_dlgAnswers answers;
            answers.Push(Tzr_dlg::mrYes);
            QTest::keyClick(tar, Qt::Key_Delete);
        }
        // Read with the card still open: clearing is written at once and does not wait for a save.
        QCOMPARE(column(row, nmr), QStringList{":0:0"});
        QVERIFY(p201->isReadOnlyEdit());
        QVERIFY(bk->Editor<TZRNumberEditEh>("eP217N")->isReadOnlyEdit());
        // A tariff again: the amounts open.
        when<TV_TAR_fm>([](TV_TAR_fm *fm) {
            QVERIFY(fm->DataSet->locate(QStringLiteral("TAR"), QStringLiteral("03")));
            fm->Choose();
        });
        QTest::keyClick(tar, Qt::Key_Insert);
        QVERIFY(!p201->isReadOnlyEdit());
        bk->aCancel->trigger();
    });
    // Choosing "03" was written at once as well, so cancelling the card does not bring back the
    // empty tariff; the amounts stay at the zeros that clearing wrote.
    QCOMPARE(column(row, nmr), QStringList{"03:0:0"});
    // A section 3 line without a tariff opens with its amounts locked.
    QVERIFY(f.line(QStringLiteral("31"), QString()));
    a10withCard(f, [](TA10RSV1_sec_bk *bk) {
        QVERIFY(bk->Editor<TZRNumberEditEh>("eP201M1")->isReadOnlyEdit());
        // With the amounts locked the cursor starts in the tariff field, the one place where input
        // can begin.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(bk->Editor<QWidget>("eTAR")));
        bk->aCancel->trigger();
    });
}

// Clearing a tariff where the section already has a row without one: the database
// refuses; the reason is said in Russian and the card shows the row as stored.
void TestRsv1A10::tariffClearCollides()
{
    const qint64 nmr = newReport(11403, reportHeader(QString()));
    // The row that is in the way: the section can hold one row without a tariff, and clearing "01"
    // would make a second.
    addTariffRow(nmr, QStringLiteral("2"), QString(), QString());
    addTariffRow(nmr, QStringLiteral("2"), QStringLiteral("01"), QStringLiteral("P201M1=1002 P217N=5"));
    addTariffRow(nmr, QStringLiteral("31"), QString(), QString());
    addTariffRow(nmr, QStringLiteral("32"), QString(), QString());
    const QString rows = QStringLiteral("select list(TAR || ':' || P201M1) from (select TAR, P201M1 from A10RSV1A "
                                        "where NMR = :N and RAZ = '2' order by TAR)");
    A10Window f(nmr);
    QVERIFY(f.line(QStringLiteral("2"), QStringLiteral("01")));
    a10withCard(f, [&](TA10RSV1_sec_bk *bk) {
        auto *tar = bk->Editor<TZREditEh>("eTAR");
        auto *p201 = bk->Editor<TZRNumberEditEh>("eP201M1");
        Tzr_dlgAnswers answers;
        answers.Push(Tzr_dlg::mrYes);
        tar->setFocus();
        QTest::keyClick(tar, Qt::Key_Delete);
        // The question and then the reason for the refusal.
        QCOMPARE(answers.Seen.size(), 2);
        QCOMPARE(answers.Seen[1].Text2, QStringLiteral("Тариф не удален: в разделе уже есть строка без тарифа"));
        // The card had already been emptied for the write, so after the refusal code and amounts
        // have to be read back and the amounts unlocked again.
        QCOMPARE(tar->text(), QStringLiteral("01"));
        QCOMPARE(p201->text().remove(QLatin1Char(' ')), QStringLiteral("1002"));
        QVERIFY(!p201->isReadOnlyEdit());
        bk->aCancel->trigger();
    });
    // Both rows as they were: the empty one with 0 and "01" with its 1002.
    QCOMPARE(column(rows, nmr), QStringList{":0,01:1002"});
}

// A tariff another row has, chosen on a saved row after typing: "Повтор", and the
// card stays open with the code and the figure typed, nothing stored until accepted.
void TestRsv1A10::refusedTariffKeepsTyping()
{
    const qint64 nmr = newReport(11403, reportHeader(QString()));
    addTariffRow(nmr, QStringLiteral("2"), QStringLiteral("01"), QString());
    addTariffRow(nmr, QStringLiteral("2"), QStringLiteral("02"), QString());
    // The row is followed by its key, because its tariff changes from "02" to "03" during the
    // check and could not be used to find it.
    const qint64 nma = a10db().selectValue(QStringLiteral("select NMA from A10RSV1A where NMR = :N and RAZ = '2' "
                                                          "and TAR = '02'"),
                                           {{"N", nmr}}).toLongLong();
    A10Window f(nmr);
    QVERIFY(f.line(QStringLiteral("2"), QStringLiteral("02")));
    rsv1test::CheckRefusedTariffKeepsTyping(f.w.get(), QStringLiteral("01"), QStringLiteral("03"), [nma] {
        // Code and first figure in the shape the shared check splits at the colon. The figure is
        // cast to a whole number and a null counts as 0, so the row starts as "02:0" and ends as
        // "03:777".
        return a10db().selectValue(QStringLiteral("select TAR || ':' || cast(coalesce(P201N, 0) as integer) "
                                                  "from A10RSV1A where NMA = :A"),
                                   {{"A", nma}}).toString();
    });
}

// The 4.1 list through the report window: a person is an employee chosen once
// ("Повтор" for one already listed, no row when nothing is chosen); the card is
// saved only with both dates of the certificate; the list shows the period and the
// sums; marked rows are deleted together after one question.
void TestRsv1A10::personsList()
{
    const qint64 nmr = newReport(11403, reportHeader(QString()));
    {
        WriteScope scope(a10db());
        rsv1::a10::AddDefaultRows(nmr);
        scope.commit();
    }
    // Two employees: one is listed and then tried again, the other is the second row.
    const int ann = a10employee(QStringLiteral("Аннина")), bor = a10employee(QStringLiteral("Борисова"));
    A10Window f(nmr);
    QVERIFY(f.line(QStringLiteral("41"), QString()));
    QStringList seen;
    bool shown = false;
    when<TA14RSV1_list_fm>([&](TA14RSV1_list_fm *w) {
        shown = true;
        QCOMPARE(w->windowTitle(), QStringLiteral("  Сведения, необходимые для применения тарифа, установленного п.2 ч.2 "
                                                  "ст.57 и п.4 ч.1 ст.58 №212-ФЗ"));
        TRowsFrame *list = w->Frames.first();
        Tzr_dlgAnswers answers;
        // Picker and card are both armed before Ins, since one key press opens them one after the
        // other.
        a10pickEmployee(ann);
        when<TA10RSV1_41_bk>([&](TA10RSV1_41_bk *bk) {
            QCOMPARE(bk->windowTitle(), QStringLiteral("  Карточка физического лица - инвалида"));
            QCOMPARE(bk->Editor<TZREditEh>("eFM")->text().trimmed(), QStringLiteral("Аннина"));
            bk->DataSet->setValue(QStringLiteral("SUMN"), 10);
            bk->DataSet->setValue(QStringLiteral("SUM1"), 5);
            // Saving without dates: the card stays and the cursor goes to the first missing date,
            // then, once that is filled in, to the second. Each attempt says "Укажите дату".
            bk->aSaveExecute();
            QVERIFY(bk->isVisible());
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(bk->Editor<QWidget>("dDAT1")));
            bk->DataSet->setValue(QStringLiteral("DAT1"), QDate(2011, 2, 3));
            bk->aSaveExecute();
            QVERIFY(bk->isVisible());
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(bk->Editor<QWidget>("dDAT2")));
            bk->DataSet->setValue(QStringLiteral("DAT2"), QDate(2012, 2, 3));
            bk->aSaveExecute();
        });
        testkit::key(list->g, Qt::Key_Insert);
        for (const Tzr_dlgSeen &a : answers.Seen)
            seen << a10said(a);
        QCOMPARE(list->Rows->recordCount(), 1);
        QCOMPARE(list->Rows->value(QStringLiteral("PER_G")).toString(), QStringLiteral("03.02.11-03.02.12"));
        // The list's sum covers the amount before the quarter and the months: 10 + 5 = 15.
        QCOMPARE(a10text(list->Rows->value(QStringLiteral("SMG"))), QStringLiteral("15"));
        // The amounts as whole roubles, a blank after them.
        QCOMPARE(list->g->cellText(list->Rows->recNo(), 2), QStringLiteral("15 "));
        QCOMPARE(list->g->cellText(list->Rows->recNo(), 3), QStringLiteral("5 "));

        // The same employee again: "Повтор" and the picker back; nothing chosen: no row.
        answers.Seen.clear();
        // Two steps for pickers are queued: the first chooses the listed employee and is refused,
        // the second closes the picker that comes back.
        a10pickEmployee(ann);
        when<TS_PASPO_fm>([](TS_PASPO_fm *p) { p->reject(); });
        testkit::key(list->g, Qt::Key_Insert);
        for (const Tzr_dlgSeen &a : answers.Seen)
            seen << a10said(a);
        QCOMPARE(list->Rows->recordCount(), 1);

        a10pickEmployee(bor);
        when<TA10RSV1_41_bk>([](TA10RSV1_41_bk *bk) {
            bk->DataSet->setValue(QStringLiteral("DAT1"), QDate(2010, 1, 1));
            bk->DataSet->setValue(QStringLiteral("DAT2"), QDate(2012, 1, 1));
            bk->aSaveExecute();
        });
        testkit::key(list->g, Qt::Key_Insert);
        QCOMPARE(list->Rows->recordCount(), 2);

        // All three marked, one of them kept by the database: one question, the other
        // two gone, and "Запрет" said once.
        a10db().execute(QStringLiteral("insert into A10RSV1B (NMB, NMR, INS, FM, DAT1, DAT2) values "
                                       "(gen_id(NMR_ID, 1), :N, 0, 'Стоп', '2010-01-01', '2012-01-01')"),
                        {{"N", nmr}});
        // The third person was inserted by SQL past the list, so the list has to read its rows
        // again before they are marked.
        list->Refresh();
        answers.Seen.clear();
        answers.Push(Tzr_dlg::mrYes);
        list->g->setFocus();
        // Marks the rows with the list's own command, so that deletion runs over the marked set
        // and not over the current row.
        list->aAllExecute();
        list->aDelExecute();
        // One question for the set and one message about the row that would not go; the refusal of
        // one row does not bring back the other two.
        QCOMPARE(answers.Seen.size(), 2);
        QCOMPARE(answers.Seen[0].Text2, QStringLiteral("Удалить \"выделенные\""));
        QCOMPARE(answers.Seen[0].FocusButton, 1);
        QVERIFY2(a10said(answers.Seen[1]).contains(QStringLiteral("Запрет")), qPrintable(a10said(answers.Seen[1])));
        QCOMPARE(list->Rows->recordCount(), 1);
        // The list window is modal and has to be closed here, or aEntExecute below would not
        // return.
        w->done(QDialog::Rejected);
    });
    f.w->aEntExecute();
    // Without this the whole walk could be skipped unnoticed if the list window did not open.
    QVERIFY(shown);
    QCOMPARE(seen, (QStringList{QStringLiteral("/Укажите дату/"), QStringLiteral("/Укажите дату/"),
                                QStringLiteral("/Повтор/")}));
    QCOMPARE(column(QStringLiteral("select list(FM) from A10RSV1B where NMR = :N"), nmr), QStringList{"Стоп"});
}

// The title's address: each part as split, the region by the name S_REG gives it.
void TestRsv1A10::addressOnTheTitle()
{
    // Nine parts by position: index, region code, district, city, settlement, street, house,
    // building, flat. The settlement is left empty to show that an empty part keeps its place and
    // does not shift the ones after it.
    const Address adr = Address::Of(QStringLiteral("101000,77,Район1,МОСКВА Г,,ТВЕРСКАЯ УЛ,12 А,2,5"));
    QStringList got;
    for (const auto &[name, text] : rsv1::a10::AddressTexts(adr, rsv1::a13xml::RegionNames(a10db(), adr)))
        got << name + QLatin1Char('=') + text;
    QCOMPARE(got, (QStringList{"cInd=101000", "cReg=" + a10db().selectValue(QStringLiteral("select trim(NAM) from S_REG where REG = '77'")).toString(),
                               "cRai=Район1", "cGor=МОСКВА Г", "cPun=", "cUli=ТВЕРСКАЯ УЛ", "cDom=12 А", "cKor=2", "cKva=5"}));
    // Guards the comparison above: were the region's name empty in the table, both sides would
    // read "cReg=" and agree.
    QVERIFY(!got[1].endsWith(QLatin1Char('=')));
    // An unknown region code prints nothing, nor a place's name where the code stands
    // (an address kept as free text).
    for (const QString text : {QStringLiteral("101000,00,,,,,,,"), QStringLiteral("125009, г. Москва, ул. Тверская, д. 1")}) {
        const Address unknown = Address::Of(text);
        // Position 1 is the region, as in the list above. The second text has a place name where
        // the code should be, and that must not be printed as a region.
        QCOMPARE(rsv1::a10::AddressTexts(unknown, rsv1::a13xml::RegionNames(a10db(), unknown)).at(1).second, QString());
    }
}

namespace {

// A formed report of the fourth quarter of 2011 (pack 7, correction 12): two
// tariffs, both section 3 rows, two 4.1 persons, 4.2 figures, 4.3 with only its
// register date, no 4.4, a section 5 overpayment, a name full of markup characters.
qint64 a10exportFixture()
{
    const qint64 nmr = newReport(11404, reportHeader(QStringLiteral(
        "KL1=7 KL2=6 ST1=4 ST2=1 P100ST=-125 P120FM=3 P14NST=10 P141ST=100 P421G=10 P422G=6 P421M1=10 P422M1=5 "
        "P427G=1000 P428G=600 P510ST=1000 P520ST=1500 P510NK=300 P520NK=100")));
    addTariffRow(nmr, QStringLiteral("2"), QStringLiteral("01"),
                 QStringLiteral("P201N=3000 P201M1=1002 P201M2=1002 P201M3=1002 P202M1=500 P211M1=2 P214M2=10 P217M3=5"));
    addTariffRow(nmr, QStringLiteral("2"), QStringLiteral("03"), QStringLiteral("P202M3=100"));
    // Section 3 rows with one deduction each, under different tariffs, so that a mix-up of the two
    // tables would change the file.
    addTariffRow(nmr, QStringLiteral("31"), QStringLiteral("01"), QStringLiteral("P201M1=700 P215M1=20"));
    addTariffRow(nmr, QStringLiteral("32"), QStringLiteral("02"), QStringLiteral("P202M2=400 P218M2=7"));
    // Overwrites by SQL what newReport copied from the organisation card. The OKVED has a stray
    // blank and a final dot, which the file is expected to drop, and the name contains quotes, an
    // ampersand and angle brackets, which it has to escape.
    a10db().execute(QStringLiteral(
                        "update A10RSV1 set TAR = '00', RPFR = '087-123-456789', LIC = 'ul', ORG = :ORG, "
                        "INN = '7701234567', KPP = '770101001', OGRN = '1027700000001', RFMS = '4512345678', "
                        "OKATO = '45286555000', OKVED = '52 .11.', OKPO = '12345678', OKOPF = '65', OKFS = '16', "
                        "TLF = '8(495)123-45-67', ADR = '101000,77,,МОСКВА Г,,ТВЕРСКАЯ УЛ,12 А,,5', OTV = '2', "
                        "FMO = 'Петров', IMO = 'Петр', OTO = '', UNAM = 'Доверенность', UDOK = 15, "
                        "UDAT = '2011-01-10', UKEM = 'Нотариус', P43D = '2011-02-01' where NMR = :N"),
                    {{"N", nmr}, {"ORG", QStringLiteral("ООО \"Рога & <Копыта>\"")}});
    a10db().execute(QStringLiteral("insert into A10RSV1B (NMB, NMR, INS, FM, IM, OT, DAT1, DAT2, SUMN, SUM1, SUM2, SUM3) "
                                   "values (gen_id(NMR_ID, 1), :N, 1, 'Абрамов', 'Иван', '', '2011-01-05', '2012-01-05', "
                                   "10, 1, 2, 3)"),
                    {{"N", nmr}});
    a10db().execute(QStringLiteral("insert into A10RSV1B (NMB, NMR, INS, FM, IM, OT, DAT1, DAT2, SUMN) "
                                   "values (gen_id(NMR_ID, 1), :N, 2, 'Борисов', 'Олег', 'Ильич', '2010-03-01', "
                                   "'2013-03-01', 4)"),
                    {{"N", nmr}});
    // Marks the report formed by hand, without FormReport; that is why the page count and the
    // common tariff "00" are also set directly.
    a10db().execute(QStringLiteral("update ARSV1 set STS = '*', PCH = 7, KOR = 12, DAT = '2012-02-10' where NMR = :N"),
                    {{"N", nmr}});
    // The rows were changed behind the data module, which must not go on with what it read before.
    A10RSV1_dm->ForgetReportRows();
    return nmr;
}

// The name carries the fixture's year, registration number and pack number, 7 written as 00007.
const QString A10FileName = QStringLiteral("PFR-700-Y-2011-ORG-087-123-456789-DCK-00007-DPT-000000-DCK-00000.xml");

// The text between the first `<element>` and its end tag.
QString a10inner(const QString &text, const QString &element)
{
    // Matches the bare tag without attributes, first occurrence only; a missing start or end tag
    // gives an empty text, so a check on its contents fails and does not read into a neighbouring
    // element.
    const QString open = QLatin1Char('<') + element + QLatin1Char('>'), close = QStringLiteral("</") + element + QLatin1Char('>');
    const qsizetype a = text.indexOf(open), b = text.indexOf(close, a);
    return a < 0 || b < 0 ? QString() : text.mid(a + open.size(), b - a - open.size());
}

} // namespace

// The file of a formed report byte for byte as the golden file, its document valid
// against the Fund's type of the 2010-2011 calculation; the values this form writes
// its own way.
void TestRsv1A10::exportGoldenAndTypes()
{
    const qint64 nmr = a10exportFixture();
    const rsv1::a10xml::Export10 d = rsv1::a10xml::Load10(a10db(), nmr);
    QCOMPARE(d.per, QStringLiteral("12"));
    // The fixture must be free of refusals; otherwise the tests that spoil one value of it could
    // not tell whose refusal they see.
    QVERIFY2(rsv1::a10xml::Problems10(d).isEmpty(), qPrintable(rsv1::a10xml::Problems10(d).Text()));
    QTemporaryDir dir;
    const QString path = rsv1::a10xml::WriteFile10(dir.path(), d);
    QCOMPARE(QFileInfo(path).fileName(), A10FileName);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray actual = f.readAll();
    f.close();
    const QString golden = QStringLiteral(VERTAN_SOURCE_DIR "/tests/rsv1/golden/rsv1_2010_calculation.xml");
    QFile g(golden);
    // An empty text means equal bytes. A missing golden file counts as a difference too, so the
    // written file is still put beside it for inspection.
    const QString diff = g.open(QIODevice::ReadOnly) ? testkit::firstDifference(g.readAll(), actual)
                                                     : QStringLiteral("no golden file");
    // Written before the verdict, because the failing check below leaves the function.
    if (!diff.isEmpty()) {
        QFile out(golden + QStringLiteral(".actual"));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(actual);
    }
    QVERIFY2(diff.isEmpty(), qPrintable(diff + QStringLiteral(" (the written file is beside the golden file as .actual)")));
    // Must outlive the validation, as the schema for the document element is written into this
    // folder.
    QTemporaryDir schemas;
    const QString document = QString::fromUtf8(rsv1::a10xml::Document);
    const QString xsd = rsv1sample::documentSchema(schemas.path(), document);
    QVERIFY(!xsd.isEmpty());
    const QStringList errors = xsdcheck::validateElement(path, document, xsd);
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char('\n'))));

    // The searches below work on decoded text, since the file itself is written in Windows-1251.
    const QString text = Cp1251::decode(actual);
    const auto has = [&text](const char *utf8) { return text.contains(QString::fromUtf8(utf8)); };
    QVERIFY(has("<НомерКорректировки>012</НомерКорректировки>"));
    QVERIFY(has("<КодПоОКВЭД>52.11</КодПоОКВЭД>"));
    QVERIFY(has("<КодУстановленногоТарифа>00</КодУстановленногоТарифа>"));
    // One element for each of the two section 2 tariffs of the fixture.
    QCOMPARE(text.count(QStringLiteral("<РасчетСтраховыхВзносовПоУстановленномуТарифу>")), 2);
    // Whole roubles as plain integers, the overpayments with their minus.
    for (const char *line : {"530</КодСтроки>\\s*<ОПСстраховаяЧасть>-500<", "100</КодСтроки>\\s*<ОПСстраховаяЧасть>-125<"})
        QVERIFY2(text.contains(QRegularExpression(QString::fromUtf8(line))), line);
    // The imputed-income table has no lines 214 and 215.
    const auto blocks = [&text](const char *element) {
        // Counts the line codes inside one table of section 3; the full table has 14 lines, and
        // without 214 and 215 there are 12.
        return a10inner(text, QString::fromUtf8(element)).count(QStringLiteral("<КодСтроки>"));
    };
    QCOMPARE(blocks("РасчетПоВыплатамРаботникамЕНВД"), 12);
    QCOMPARE(blocks("РасчетПоВыплатамРаботникамИнвалидам"), 14);
    QVERIFY(a10inner(text, QStringLiteral("РасчетПоВыплатамРаботникамИнвалидам")).contains(QStringLiteral("<КодСтроки>315</КодСтроки>")));
    QVERIFY(a10inner(text, QStringLiteral("НачисленоСтраховыхВзносовВпользуРаботниковЕНВД"))
                .contains(QStringLiteral("<КодСтроки>394</КодСтроки>")));
    // 4.3 with only its register date: the figures at zero, each in its own form.
    const QString s43 = a10inner(text, QStringLiteral("РасчетСоответствияУсловийНаПравоПримененияПониженногоТарифаПоСтатье57"));
    for (const char *v : {"<СуммаДохода>0.00</СуммаДохода>", "<ДоляДохода>0.00000</ДоляДохода>",
                          "<КоличествоЗЛ>0</КоличествоЗЛ>", "<ДатаЗаписиВреестре>01.02.2011</ДатаЗаписиВреестре>",
                          "<НомерЗаписиВреестре>0</НомерЗаписиВреестре>"})
        QVERIFY2(s43.contains(QString::fromUtf8(v)), v);
    // Section 4.4 was left empty, so its element must be absent and not written with zeros.
    QVERIFY(!has("ПлательщиковУСН"));
    // The name is stored in mixed case and appears in capitals with its markup characters escaped.
    QVERIFY(has("&quot;РОГА &amp; &lt;КОПЫТА&gt;&quot;"));

    // A character the code page lacks (the database keeps none; a value typed in)
    // is named before anything is written.
    rsv1::a10xml::Export10 typed = d;
    typed.persons[0].insert(QStringLiteral("IM"), QStringLiteral("Иван☎"));
    QVERIFY2(rsv1::a10xml::Problems10(typed).Text().contains(QStringLiteral("Раздел 4.1: знак \"☎\" в поле IM")),
             qPrintable(rsv1::a10xml::Problems10(typed).Text()));
}

namespace {

// The 2010 writer's refusals: a stored value and what the file is refused for.
// `formingWrites`: a value forming itself writes (the page count), not asked for then.
struct Refusal10 {
    // `change` is an SQL statement that spoils the fixture, `reason` a part of the refusal text
    // expected for it.
    const char *name, *change, *reason;
    bool formingWrites = false;
};

const QList<Refusal10> &refusals10()
{
    // The statements on report tables name no report: the fixture's is the only one in the
    // database when they run. The first entry alters V_PER, which init does not restore, so its
    // users put the period back.
    static const QList<Refusal10> rows = {
        {"period 0 of an old list", "update V_PER set PER = '0' where NMP = 11404", "код отчетного периода \"0\""},
        {"no pages", "update A10RSV1 set ST1 = 0", "не указано количество страниц", true},
        {"no section 2 tariff", "delete from A10RSV1A where RAZ = '2'", "Раздел 2: нет ни одного тарифа"},
        {"section 2 row without tariff", "update A10RSV1A set TAR = '' where TAR = '03'", "Раздел 2: не указан тариф строки"},
        {"OKVED empty", "update A10RSV1 set OKVED = ''", "не указан код по ОКВЭД"},
        {"OKVED off pattern", "update A10RSV1 set OKVED = '5211'", "код по ОКВЭД \"5211\""},
        {"4.1 person without certificate date", "update A10RSV1B set DAT1 = null where FM = 'Борисов'",
         "Раздел 4.1, Борисов Олег: не указана дата выдачи справки"},
        {"4.3 figures without register date", "update A10RSV1 set P43D = null, P430 = 5",
         "Раздел 4.3: не указана дата записи в реестре"},
        {"a successor confirms", "update A10RSV1 set OTV = '3'", "сведения подтверждает \"3\""},
        {"OKPO not digits", "update A10RSV1 set OKPO = '1234567А'", "код по ОКПО"},
        {"OKOPF of five digits", "update A10RSV1 set OKOPF = '12300'", "код по ОКОПФ \"12300\" неверен (нужно 2 цифры)"},
        {"territorial fund number not digits", "update A10RSV1 set RFMS = '45-12'", "ТФОМС"},
        {"registration number", "update A10RSV1 set RPFR = '087-123-45678'", "регистрационный номер в ПФР"},
        {"INN", "update A10RSV1 set INN = '77012345'", "ИНН \"77012345\""},
        {"KPP", "update A10RSV1 set KPP = '77010100'", "КПП"},
        {"OGRN", "update A10RSV1 set OGRN = '10277'", "ОГРН"},
        {"address as free text", "update A10RSV1 set ADR = '125009, г. Москва, ул. Тверская, д. 1'",
         "адрес записан текстом, не по частям карточки адреса"},
    };
    return rows;
}

void addRefusalRows(bool forming)
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("reason");
    // For forming, the rows about values that forming writes itself are left out: an absent page
    // count is no reason to refuse what is about to count the pages.
    for (const Refusal10 &r : refusals10())
        if (!forming || !r.formingWrites)
            QTest::newRow(r.name) << QString::fromUtf8(r.change) << QString::fromUtf8(r.reason);
}

} // namespace

void TestRsv1A10::exportRefusals_data()
{
    addRefusalRows(false);
}

// Each reason the Fund's types would refuse is named, where it is.
void TestRsv1A10::exportRefusals()
{
    QFETCH(QString, change);
    QFETCH(QString, reason);
    const qint64 nmr = a10exportFixture();
    a10db().execute(change);
    // Loaded after the change, since the writer judges what it has read and not the tables.
    const rsv1::a10xml::Export10 d = rsv1::a10xml::Load10(a10db(), nmr);
    const TRefusals r = rsv1::a10xml::Problems10(d);
    // Put back before the check below, which leaves the function when it fails; the following
    // tests need the period's code 12.
    a10db().execute(QStringLiteral("update V_PER set PER = '12' where NMP = 11404"));
    QVERIFY2(r.Text().contains(reason), qPrintable(r.Text()));
}

void TestRsv1A10::formingRefusesWhatTheFileWould_data()
{
    addRefusalRows(true);
}

// Each of the file's refusals of a stored value is forming's, in the writer's words,
// before the pack number is asked: nothing formed.
void TestRsv1A10::formingRefusesWhatTheFileWould()
{
    QFETCH(QString, change);
    QFETCH(QString, reason);
    const qint64 nmr = a10exportFixture();
    // The fixture comes formed, and the same window command would then take the forming back and
    // not form the report.
    rsv1::a10::UnformReport(nmr);
    a10db().execute(change);
    // Restores the period's code on whichever path the test ends.
    const auto period = qScopeGuard([] { a10db().execute(QStringLiteral("update V_PER set PER = '12' where NMP = 11404")); });
    // The expected words are taken from the writer itself at this moment, so the two refusals
    // cannot drift apart; `reason` makes sure it is the refusal meant.
    rsv1test::CheckFormingRefused<A10Window>(nmr, rsv1::a10xml::Problems10(rsv1::a10xml::Load10(a10db(), nmr)).Text(),
                                             reason);
    // An empty status and the old pack number 7: unforming keeps the number, and the refused
    // forming wrote nothing.
    QCOMPARE(column(QStringLiteral("select STS || ':' || PCH from ARSV1 where NMR = :N"), nmr), QStringList{":7"});
}

// The printed form of a report whose organisation address is free text is refused in
// the file's words, naming the organisation card's "Адрес": no preview opens.
void TestRsv1A10::printRefusesAFreeTextAddress()
{
    const qint64 nmr = a10exportFixture();
    a10db().execute(QStringLiteral("update A10RSV1 set ADR = '125009, г. Москва, ул. Тверская, д. 1' where NMR = :N"),
                    {{"N", nmr}});
    const testkit::CardsAsReport cards(a10db(), testkit::declaration(QStringLiteral("РСВ-1 2010")), nmr);   // the cards as the report took them
    A10Window f(nmr);
    Tzr_dlgAnswers answers;
    // The zero says that no page was printed; the one message below is then the whole outcome.
    QCOMPARE(PrintA10Rsv1(f.w.get(), nmr, true), 0);
    QCOMPARE(answers.Seen.size(), 1);
    QCOMPARE(answers.Seen[0].Text2, QStringLiteral("= Запрет ="));
    QCOMPARE(answers.Seen[0].Text3,
             QStringLiteral("адрес записан текстом, не по частям карточки адреса (исправьте: закройте окно отчета, затем "
                            "Справочники → Организация, поле «Адрес», затем расформируйте и сформируйте отчет заново)"));
}

// The form's two-digit ОКОПФ typed on the report's card is the report's own: the
// organisation card's five digits are never offered over it. The card mended later,
// unforming and forming with «Да» take the mend and keep «65»; the formed report's
// notice names the mend alone. A report left with the five digits it copied is refused
// naming the report card's field, where the two digits are typed.
void TestRsv1A10::ownOkopfKeptThroughForming()
{
    installA10Template();
    const qint64 nmr = a10exportFixture();   // formed, «65» typed over the card's code
    const QVariantMap n{{"N", nmr}};
    // The fixture's unusual spelling of the code would itself count as a difference from the card
    // and blur the comparison this test is about.
    a10db().execute(QStringLiteral("update A10RSV1 set OKVED = '52.11' where NMR = :N"), n);   // as the card takes it
    // From here on the organisation card holds five digits and the report its own two, which is
    // the difference that must not be offered.
    a10db().execute(QStringLiteral("update S_OFF set OKOPF = '12300'"));
    // The organisation row is shared by the tests, so its code is restored however this one ends,
    // and the dataset is closed to be read afresh.
    const auto restore = qScopeGuard([] {
        a10db().execute(QStringLiteral("update S_OFF set OKOPF = '65'"));
        dm->qS_OFF.close();
    });
    // Taken before the phone is mended, so that the phone is the one difference left between the
    // cards and the report.
    const testkit::CardsAsReport cards(a10db(), testkit::declaration(QStringLiteral("РСВ-1 2010")), nmr);
    // The organisation card mended: its phone.
    dm->qS_OFF.close();
    // Read again, because the OKOPF was changed by SQL while the dataset may have been open.
    dm->qS_OFF.open();
    when<TS_OFF_bk>([](TS_OFF_bk *bk) {
        bk->eTLF->setFocus();
        bk->eTLF->selectAll();
        testkit::typeText(bk->eTLF, QStringLiteral("84957654321"));
        testkit::key(bk, Qt::Key_Return, Qt::ControlModifier);
    });
    TS_OFF_bk *card = nullptr;
    {
        // Catches a message said while the card is saved, so that a refusal appears in the failure
        // text.
        Tzr_dlgAnswers saving;
        const int saved = ShowBook(card, 0, nullptr, nullptr);
        QVERIFY2(saved == int(Tzr_bk::mrOk),
                 qPrintable(saving.Seen.isEmpty() ? QString() : saving.Seen[0].Text2 + QLatin1Char('/') + saving.Seen[0].Text3));
    }
    QString notice, asked;
    {
        // Created before the window, whose opening already says the notice.
        Tzr_dlgAnswers answers;
        A10Window f(nmr);   // the formed report's notice, said as it opens
        notice = testkit::differencesSaid(answers.Seen).value(0);
        answers.Push(Tzr_dlg::mrYes);   // "Расформировать отчет"
        f.w->FormReport();
        QVERIFY(!f.w->Formed);
        // Pushed after the unforming has used up the first answer; this one accepts the cards'
        // values when forming asks about them.
        answers.Push(Tzr_dlg::mrYes);   // the cards' values
        // Saves the pack number the dialog proposes, without typing one.
        when<TARSV1_pch>([](TARSV1_pch *d) { d->aSave->trigger(); });
        f.w->FormReport();
        QVERIFY2(f.w->Formed, qPrintable(answers.Seen.last().Text3));
        // The question about the differences is searched for among the messages; -1 would mean
        // that forming did not ask.
        const int at = testkit::comparisonAsked(answers.Seen);
        QVERIFY(at >= 0);
        asked = answers.Seen[at].Text3;
    }
    // The notice on opening and the question on forming must agree: both name the phone, neither
    // mentions the ОКОПФ.
    for (const QString &said : {notice, asked}) {
        QVERIFY2(said.contains(QStringLiteral("«Телефон»")), qPrintable(said));
        QVERIFY2(!said.contains(QStringLiteral("ОКОПФ")), qPrintable(said));
    }
    // The mended phone was taken over and the report's own two digits were kept.
    QCOMPARE(column(QStringLiteral("select OKOPF || '|' || TLF from A10RSV1 where NMR = :N"), nmr),
             QStringList{QStringLiteral("65|84957654321")});

    // The card's five digits copied into the report: refused, led to the report card.
    rsv1::a10::UnformReport(nmr);
    a10db().execute(QStringLiteral("update A10RSV1 set OKOPF = '12300' where NMR = :N"), n);
    // The code was changed by SQL, so the module drops its rows before a new window reads the
    // report.
    A10RSV1_dm->ForgetReportRows();
    Tzr_dlgAnswers answers;
    A10Window f(nmr);
    f.w->FormReport();
    QVERIFY(!f.w->Formed);
    QCOMPARE(answers.Seen.size(), 1);   // nothing asked
    QVERIFY2(answers.Seen[0].Text3.contains(
                 QStringLiteral("код по ОКОПФ \"12300\" неверен (нужно 2 цифры) (исправьте: закройте окно отчета, затем "
                                "Backspace на отчете в реестре, карточка «Реквизиты отчета», поле «ОКОПФ»)")),
             qPrintable(answers.Seen[0].Text3));
}

// "Выгрузить" of the 2010 window opens the 2010 dialog: with a refusal nothing is
// written; then the file is written and "Файл создан" said.
void TestRsv1A10::exportThroughWindow()
{
    const qint64 nmr = a10exportFixture();
    const testkit::CardsAsReport cards(a10db(), testkit::declaration(QStringLiteral("РСВ-1 2010")), nmr);   // the cards as the report took them
    // The first lambda spoils the data for the refused attempt, the second mends it before the
    // attempt that writes the file.
    rsv1test::CheckExportThroughWindow<A10Window, TA10RSV1_exp>(
        nmr, A10FileName, QStringLiteral("сведения подтверждает"),
        [&] {
            // Report and organisation card are changed together, so the refusal is about the value
            // itself and not about a difference between the two.
            a10db().execute(QStringLiteral("update A10RSV1 set OTV = '3' where NMR = :N"), {{"N", nmr}});
            a10db().execute(QStringLiteral("update S_OFF set OTV = '3'"));
        },
        [&] {
            // Mended to "1" on both sides; the fixture's own "2" is not restored, as this test
            // looks at the file's name and not at its contents.
            a10db().execute(QStringLiteral("update S_OFF set OTV = '1'"));
            a10db().execute(QStringLiteral("update A10RSV1 set OTV = '1' where NMR = :N"), {{"N", nmr}});
            A10RSV1_dm->ForgetReportRows();
        });
}

// A section 2 card with a figure too long for its field standing in it: no command
// of the card runs past it (its keys, buttons, menus read from the card itself),
// nothing is written, the figure stays with the keyboard in it.
void TestRsv1A10::commandsWaitForARefusedFigure()
{
    const qint64 nmr = newReport(11403, reportHeader(QString()));
    addTariffRow(nmr, QStringLiteral("2"), QStringLiteral("01"), QString());
    A10Window f(nmr);
    QVERIFY(f.line(QStringLiteral("2"), QStringLiteral("01")));
    QStringList faults, tried;
    testkit::whenModal([](QWidget *m) { return qobject_cast<TA13RSV1_sec_bk *>(m) != nullptr; }, [&](QWidget *m) {
        auto *bk = static_cast<TA13RSV1_sec_bk *>(m);
        Tzr_dlgAnswers answers;
        // The card opens with the cursor in its first figure, because the row has a tariff; that
        // field is the one given the text.
        auto *first = qobject_cast<TZRNumberEditEh *>(QApplication::focusWidget());
        QVERIFY(first);
        first->selectAll();
        // Typed through the card, key by key, so that the field takes the text as a user would
        // enter it.
        testkit::type(bk, QStringLiteral("1 234 567 890,12"));
        faults = testkit::refusedFigureFaults(bk, first, answers, &tried);
        // Cancel is the way out for the test: the refused figure keeps the card from being left by
        // saving.
        bk->aCancel->trigger();
    });
    f.w->aEntExecute();
    testkit::settle();
    QCOMPARE(testkit::failedSteps(), 0);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    // An empty list of faults would prove nothing if no command had been tried; the save key is
    // required as evidence that the card's commands were really found and run.
    QVERIFY2(tried.contains(QStringLiteral("key Ctrl+Return (Сохранить)")), qPrintable(tried.join(QStringLiteral(", "))));
}

TESTKIT_MAIN(TestRsv1A10)
#include "tst_rsv1_a10.moc"
#ifndef Q_MOC_RUN
} }
#endif
