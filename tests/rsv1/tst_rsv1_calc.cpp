// The numbers and texts of an RSV-1 calculation of the 2014-2015 form: rule C and the
// shares exact in Decimal, section 1 from a header and its report's rows, once on
// rows in memory and once read back from a fresh database through the data module
// (with the child datasets closed or open for another report), the print texts, and
// the register's texts and pack-number proposal.
#include "core/dm.h"
#include "core/zr_dm.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "rsv1/a14/a14rsv1_calc.h"
#include "rsv1/a14/a14rsv1_dm.h"
#include "rsv1/r6/a14r6_dm.h"
#include "rsv1/arsv1_dm.h"
#include "testkit/program.h"
#include "testkit/suite.h"

#include <QTest>

using namespace rsv1;

namespace {

// Looks up zr_dm on each call, so it may only be used once zr_dm is set, not during static
// initialisation.
Database &db() { return zr_dm->db; }

QVariant dec(const char *text)
{
    // A null pointer stands for a database NULL, which the rules under test treat differently from
    // zero. Other texts must be valid numbers, because the parse result is dereferenced directly.
    if (!text)
        return QVariant();
    return Decimal::parse(QLatin1String(text))->toVariant();
}

Decimal d(const char *text)
{
    return *Decimal::parse(QLatin1String(text));
}

QString text(const QVariant &v)
{
    // A null becomes the word "null", so comparing it with an expected "0.00" fails instead of
    // passing as zero. The fixed point keeps the result independent of the locale.
    const auto a = Decimal::fromVariant(v);
    return a ? a->toString(2, QLatin1Char('.')) : QStringLiteral("null");
}

// One case of section 1: a header, its 2.1 rows (tariff "01" of 2014: 22, 10, 5.1),
// its 2.4 rows (O4: 8 %) and section 4 rows, and what must come out.
struct Section1Case {
    QVariantMap header;
    QList<QVariantMap> rows21, rows24, rows4;
    // Holds only the fields the case is about, as field name and text with two decimals. Fields
    // left out are not compared.
    QVariantMap expected;
};

QVariantMap zeros(const QStringList &names)
{
    // The fields are filled with real zeros of scale 2, not nulls, since one null operand makes a
    // whole total null.
    QVariantMap m;
    for (const QString &n : names)
        m.insert(n, Decimal(0, 2).toVariant());
    return m;
}

QStringList lineNames(std::initializer_list<const char *> lines, const QStringList &suffixes)
{
    // Every line is paired with every suffix: {"P220", "P221"} with NM gives P220N, P220M1 and so
    // on to P221M3, eight names. A new form line therefore needs adding in one place only.
    QStringList out;
    for (const char *l : lines)
        for (const QString &s : suffixes)
            out << QLatin1String(l) + s;
    return out;
}

// The suffixes of a base line: N is the amount before the quarter, M1 to M3 are its months. Rule C
// builds its running total from these four.
const QStringList NM = {QStringLiteral("N"), QStringLiteral("M1"), QStringLiteral("M2"), QStringLiteral("M3")};
// These lines carry G, the total, in place of N, so they must not be mixed with the NM lines when
// a header is built.
const QStringList GM = {QStringLiteral("G"), QStringLiteral("M1"), QStringLiteral("M2"), QStringLiteral("M3")};
// The six money columns of section 1. A 2.1 row feeds PS and MS, the additional tariffs feed D1
// and D2, while ST and NK get no accruals.
const QStringList C6 = {QStringLiteral("PS"), QStringLiteral("ST"), QStringLiteral("NK"), QStringLiteral("D1"),
                        QStringLiteral("D2"), QStringLiteral("MS")};

QVariantMap emptyHeader()
{
    // Starts from zeros in every input field of section 1, so that a case needs to set only what
    // it tests and no missing field turns a sum into null.
    QVariantMap h = zeros(lineNames({"P100", "P14N", "P141", "P142", "P143"}, C6) +
                          lineNames({"P220", "P221", "P230", "P231"}, NM) + lineNames({"P225", "P235"}, GM));
    // The additional tariff rates in percent, needed when CalcHeader is called directly. storeCase
    // leaves both out, and the database run gets its rates from the classifiers instead.
    h.insert(QStringLiteral("PP1"), dec("6"));
    h.insert(QStringLiteral("PP2"), dec("4"));
    return h;
}

QVariantMap row21(const char *n, const char *m1, const char *m2, const char *m3)
{
    // Lines other than P200 and P210 stay zero, so the taxable base equals the amounts passed in.
    QVariantMap r = zeros(lineNames({"P200", "P201", "P202", "P203", "P210", "P211", "P212", "P213"}, NM));
    r.insert(QStringLiteral("TAR"), QStringLiteral("01"));
    // The same amounts go into the pension and the medical base, so one row checks both. With
    // 1000.00 and three times 333.33 the base is 1999.99, giving 440.00 at 22 % and 102.00 at 5.1
    // %.
    for (const char *l : {"P200", "P210"}) {
        r.insert(QLatin1String(l) + QStringLiteral("N"), dec(n));
        r.insert(QLatin1String(l) + QStringLiteral("M1"), dec(m1));
        r.insert(QLatin1String(l) + QStringLiteral("M2"), dec(m2));
        r.insert(QLatin1String(l) + QStringLiteral("M3"), dec(m3));
    }
    // The tariff's rates travel in the row for the in-memory run. In the database run insertRow
    // drops the ones that are not columns of the table.
    r.insert(QStringLiteral("OPS"), dec("22"));
    r.insert(QStringLiteral("PMX"), dec("10"));
    r.insert(QStringLiteral("OMS"), dec("5.1"));
    return r;
}

QVariantMap row24(const char *osn, const char *m1)
{
    QVariantMap r = zeros(lineNames({"P240", "P241", "P246", "P247", "P252", "P253", "P258", "P259", "P264", "P265"}, NM));
    // The basis decides the column of section 1 that the row's contribution goes to; basis 2 ends
    // in D2.
    r.insert(QStringLiteral("OSN"), QString::fromLatin1(osn));
    r.insert(QStringLiteral("SAT"), QStringLiteral("s"));
    // Only the first month of P240 gets an amount, so of the five rates below only O40 has an
    // effect: 100.00 at 8 % is 8.00.
    r.insert(QStringLiteral("P240M1"), dec(m1));
    for (auto [f, v] : {std::pair{"O40", "8"}, std::pair{"V34", "7"}, std::pair{"V33", "6"}, std::pair{"V32", "4"},
                        std::pair{"V31", "2"}})
        r.insert(QLatin1String(f), dec(v));
    return r;
}

QVariantMap row4(const char *dop, const char *ops, const char *str, const char *d21)
{
    QVariantMap r = zeros({QStringLiteral("OPS"), QStringLiteral("PMX"), QStringLiteral("STR"), QStringLiteral("SMX"),
                           QStringLiteral("NAK"), QStringLiteral("D10"), QStringLiteral("D20"), QStringLiteral("D21"),
                           QStringLiteral("OMS")});
    r.insert(QStringLiteral("GOD"), QStringLiteral("2014"));
    r.insert(QStringLiteral("MES"), QStringLiteral("04"));
    r.insert(QStringLiteral("OSN"), QStringLiteral("1"));
    // DOP selects where D21 goes: "1" adds it to D1, while an empty text adds it to neither D1 nor
    // D2.
    r.insert(QStringLiteral("DOP"), QString::fromLatin1(dop));
    r.insert(QStringLiteral("OPS"), dec(ops));
    r.insert(QStringLiteral("STR"), dec(str));
    r.insert(QStringLiteral("D21"), dec(d21));
    return r;
}

QList<std::pair<QString, Section1Case>> section1Cases()
{
    QList<std::pair<QString, Section1Case>> cases;
    {
        Section1Case c;
        c.header = emptyHeader();
        c.header.insert(QStringLiteral("P100PS"), dec("50.00"));
        c.header.insert(QStringLiteral("P14NPS"), dec("200.00"));
        c.header.insert(QStringLiteral("P141PS"), dec("80.00"));
        c.rows21 = {row21("1000.00", "333.33", "333.33", "333.33")};
        c.rows4 = {row4("", "10.00", "0", "0")};
        c.expected = {{"P110PS", "440.00"}, {"P111PS", "73.33"}, {"P112PS", "73.34"}, {"P113PS", "73.33"},
                      {"P114PS", "220.00"}, {"P120PS", "10.00"}, {"P130PS", "500.00"}, {"P140PS", "280.00"},
                      {"P144PS", "80.00"}, {"P150PS", "220.00"}, {"P110MS", "102.00"}};
        cases.append({QStringLiteral("one 2.1 row, balance, paid, section 4"), c});
    }
    {
        Section1Case c;
        c.header = emptyHeader();
        c.header.insert(QStringLiteral("P220M1"), dec("100.00"));
        c.header.insert(QStringLiteral("P230M1"), dec("100.00"));
        c.rows24 = {row24("2", "100.00")};
        c.expected = {{"P110D1", "6.00"}, {"P110D2", "12.00"}, {"P111D2", "12.00"}, {"P130D2", "12.00"}};
        cases.append({QStringLiteral("lone 2.4 row with basis 2 goes to D2"), c});
    }
    {
        Section1Case c;
        c.header = emptyHeader();
        c.rows4 = {row4("1", "0", "0", "100.00")};
        // The zero expected in D2 matters as much as the 100.00 in D1: it shows that D21 is not
        // counted twice.
        c.expected = {{"P120D1", "100.00"}, {"P120D2", "0.00"}, {"P130D1", "100.00"}};
        cases.append({QStringLiteral("D21 with DOP 1 adds to D1"), c});
    }
    {
        Section1Case c;
        c.header = emptyHeader();
        c.rows4 = {row4("", "0", "0", "100.00")};
        // The amount must vanish from both columns, and the totals must be zero and not null.
        c.expected = {{"P120D1", "0.00"}, {"P120D2", "0.00"}, {"P130D1", "0.00"}, {"P130D2", "0.00"}};
        cases.append({QStringLiteral("D21 with DOP empty goes nowhere"), c});
    }
    {
        Section1Case c;
        c.header = emptyHeader();
        c.header.insert(QStringLiteral("P100ST"), dec("5.00"));
        c.rows21 = {row21("0", "100.00", "0", "0")};
        c.rows4 = {row4("", "0", "7.00", "0")};
        c.expected = {{"P110PS", "22.00"}, {"P130ST", "12.00"}, {"P130NK", "0.00"}, {"P150ST", "12.00"}};
        cases.append({QStringLiteral("line 130 has no accruals in ST and NK"), c});
    }
    return cases;
}

qint64 insertRow(const QString &table, const QString &key, QVariantMap values)
{
    // The key is drawn first and returned, and it overwrites any value the caller's map may hold
    // under that name. The map is a copy, so the case itself stays unchanged.
    const qint64 id = db().nextId();
    values.insert(key, id);
    QStringList cols, params;
    QVariantMap bound;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        // Asks the system tables whether the table has this column. Table and field names must be
        // in upper case, as Firebird stores unquoted names. A misspelt field is skipped without an
        // error, so check new names by hand.
        if (!db().selectValue(QStringLiteral("select 1 from RDB$RELATION_FIELDS where RDB$RELATION_NAME = :T "
                                             "and RDB$FIELD_NAME = :F"),
                              {{"T", table}, {"F", it.key()}}).isValid())
            continue;   // a rate the procedures give
        // Columns, parameters and bound values grow in the same pass, which keeps the two lists in
        // step and binds no value without a placeholder.
        cols << it.key();
        params << QLatin1Char(':') + it.key();
        bound.insert(it.key(), it.value());
    }
    db().execute(QStringLiteral("insert into %1 (%2) values (%3)").arg(table, cols.join(QLatin1Char(',')), params.join(QLatin1Char(','))),
                 bound);
    return id;
}

// A 2014 report (second quarter) with the case's rows; returns its key.
qint64 storeCase(const Section1Case &c)
{
    const qint64 nmr = db().nextId();
    // KOR is taken from the fresh key, so reports of the same date and period get different
    // correction numbers unless their keys differ by a multiple of 30000. A key of 30005 gives 5.
    db().execute(QStringLiteral("insert into ARSV1 (NMR, DAT, NMP, KOR) values (:N, '2014-07-10', 14402, :K)"),
                 {{"N", nmr}, {"K", int(nmr % 30000)}});
    QVariantMap h = c.header;
    h.insert(QStringLiteral("NMR"), nmr);
    QStringList cols, params;
    // PP1 and PP2 are inputs of the calculation and are kept out of the insert. Any other header
    // field of a case must be a real column of A14RSV1, because nothing is filtered here as it is
    // in insertRow.
    for (auto it = h.cbegin(); it != h.cend(); ++it)
        if (it.key() != QLatin1String("PP1") && it.key() != QLatin1String("PP2")) {
            cols << it.key();
            params << QLatin1Char(':') + it.key();
        }
    // The same map is passed as the bound values, so the two rates must leave it too; otherwise it
    // would hold values without a placeholder.
    h.remove(QStringLiteral("PP1"));
    h.remove(QStringLiteral("PP2"));
    db().execute(QStringLiteral("insert into A14RSV1 (%1) values (%2)").arg(cols.join(QLatin1Char(',')), params.join(QLatin1Char(','))), h);
    // Each row is taken by value, so the report key is added to a copy. The header was stored
    // first, and the rows refer to it by NMR.
    for (QVariantMap r : c.rows21) {
        r.insert(QStringLiteral("NMR"), nmr);
        insertRow(QStringLiteral("A14RSV1A"), QStringLiteral("NMA"), r);
    }
    for (QVariantMap r : c.rows24) {
        r.insert(QStringLiteral("NMR"), nmr);
        insertRow(QStringLiteral("A14RSV1B"), QStringLiteral("NMB"), r);
    }
    // Numbers the section 4 rows 01, 02 and so on, replacing the "04" that row4 sets, so that
    // several rows of one case do not share a month.
    int month = 1;
    for (QVariantMap r : c.rows4) {
        r.insert(QStringLiteral("NMR"), nmr);
        r.insert(QStringLiteral("MES"), QStringLiteral("%1").arg(month++, 2, 10, QLatin1Char('0')));
        insertRow(QStringLiteral("A14RSV1D"), QStringLiteral("NMD"), r);
    }
    return nmr;
}

// A 2015 report (second quarter) with its section 6 register row; its key.
qint64 registerRowFor6()
{
    const qint64 nmr = db().nextId();
    db().execute(QStringLiteral("insert into ARSV1 (NMR, DAT, NMP, KOR) values (:N, '2015-07-10', 15402, :K)"),
                 {{"N", nmr}, {"K", int(nmr % 30000)}});
    // The register row takes the report's own key both as its NMR and as NMR6, which ties section
    // 6 to the report. Its period is 15302, the one section6Fields uses for the pack and the
    // person, while the report itself has 15402.
    db().execute(QStringLiteral("insert into AVERTAN (NMR, DAT, FRM, NMP, NMR6) values (:N, '2015-07-10', 'rsv-1-6', 15302, :N)"),
                 {{"N", nmr}});
    return nmr;
}

} // namespace

// Qt Test runs the slots in the order declared and feeds each test from the slot of the same name
// ending in _data. registerTexts and proposedPack empty ARSV1, so each database test stores the
// reports it needs and must not count on those of an earlier slot.
class TestRsv1Calc : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void ruleC_data();
    void ruleC();
    void yearToDateTotalOfNull();
    void shares_data();
    void shares();
    void section1InMemory_data();
    void section1InMemory();
    void section1FromDatabase_data();
    void section1FromDatabase();
    void texts_data();
    void texts();
    void sectionLists();
    void registerTexts_data();
    void registerTexts();
    void proposedPack();
    void section6Fields();
};

void TestRsv1Calc::initTestCase()
{
    // Must come first: the modules created next and db() work on the program set up here.
    testkit::setUpProgram(QStringLiteral("rsv1_calc"));
    A14RSV1_dm = new TA14RSV1_dm(qApp);
    ARSV1_dm = new TARSV1_dm(qApp);
}

void TestRsv1Calc::cleanupTestCase()
{
    // The modules have qApp as parent but are deleted by hand, so that they are gone before the
    // program is torn down. A deleted QObject leaves its parent's list, so it is not freed a
    // second time.
    delete A14RSV1_dm;
    delete ARSV1_dm;
    testkit::tearDownProgram();
}

void TestRsv1Calc::ruleC_data()
{
    // Base before the quarter, three monthly bases and the rate in percent. They are variants and
    // not numbers because the last rows need a null in each role.
    QTest::addColumn<QVariant>("bn");
    QTest::addColumn<QVariant>("m1");
    QTest::addColumn<QVariant>("m2");
    QTest::addColumn<QVariant>("m3");
    QTest::addColumn<QVariant>("rate");
    QTest::addColumn<QString>("expected");   // C0 M1 M2 M3 G
    // Months are differences of rounded running totals: 73.3326 gives 73.33, 146.6652 gives 146.67
    // and 219.9978 gives 220.00. The second month is therefore 146.67 - 73.33 = 73.34, although
    // all three bases are equal.
    QTest::newRow("22 %, nothing before") << dec("0") << dec("333.33") << dec("333.33") << dec("333.33") << dec("22")
                                          << "0.00 73.33 73.34 73.33 220.00";
    // The earlier base shifts the rounding points: 1333.33 gives 293.33, 1666.66 gives 366.67 and
    // 1999.99 gives 440.00, each at 22 %. Taking off 220.00 and then each previous total leaves
    // 73.33, 73.34 and 73.33.
    QTest::newRow("22 %, 1000 before") << dec("1000.00") << dec("333.33") << dec("333.33") << dec("333.33") << dec("22")
                                       << "220.00 73.33 73.34 73.33 440.00";
    // Here and in the next three rows the product ends exactly on half a kopeck: 0.145, 0.285,
    // 0.585 and 1.265. None of these has an exact binary form, so arithmetic in double could land
    // on either side of the half; Decimal must round each one up.
    QTest::newRow("half kopeck: 1.45 at 10 %") << dec("0") << dec("1.45") << dec("0") << dec("0") << dec("10")
                                               << "0.00 0.15 0.00 0.00 0.15";
    QTest::newRow("half kopeck: 0.95 at 30 %") << dec("0") << dec("0.95") << dec("0") << dec("0") << dec("30")
                                               << "0.00 0.29 0.00 0.00 0.29";
    QTest::newRow("half kopeck: 2.25 at 26 %") << dec("0") << dec("2.25") << dec("0") << dec("0") << dec("26")
                                               << "0.00 0.59 0.00 0.00 0.59";
    QTest::newRow("half kopeck: 5.75 at 22 %") << dec("5.75") << dec("0") << dec("0") << dec("0") << dec("22")
                                               << "1.27 0.00 0.00 0.00 1.27";
    // Line 215 at 5.1 %, a half year whose June base is 229 870.50: June alone would
    // round 11 723.3955 up to 11 723.40, but the month is the growth of the rounded
    // cumulative contribution: round(1 296 451.00 x 5.1 %) = 66 119.00 (66 119.001)
    // less round(1 066 580.50 x 5.1 %) = 54 395.61 (54 395.6055) = 11 723.39.
    QTest::newRow("5.1 %, June 229 870.50 after 1 066 580.50")
        << dec("678000.00") << dec("190000.00") << dec("198580.50") << dec("229870.50") << dec("5.1")
        << "34578.00 9690.00 10127.61 11723.39 66119.00";
    // A half is rounded away from zero: -0.145 becomes -0.15, the mirror image of the positive
    // row.
    QTest::newRow("negative: -1.45 at 10 %") << dec("0") << dec("-1.45") << dec("0") << dec("0") << dec("10")
                                             << "0.00 -0.15 0.00 0.00 -0.15";
    QTest::newRow("null base before: every sum null, each rounds to 0")
        << QVariant() << dec("100") << dec("100") << dec("100") << dec("22") << "0.00 0.00 0.00 0.00 0.00";
    // The base before gives 22.00. From the first month on the running base is null and its
    // contribution rounds to 0, so that month is 0 - 22.00 = -22.00, the later ones are 0 - 0, and
    // the total is 0.
    QTest::newRow("null month: the later months null too")
        << dec("100") << QVariant() << dec("100") << dec("100") << dec("22") << "22.00 -22.00 0.00 0.00 0.00";
    QTest::newRow("null rate") << dec("100") << dec("100") << dec("100") << dec("100") << QVariant()
                               << "0.00 0.00 0.00 0.00 0.00";
}

void TestRsv1Calc::ruleC()
{
    QFETCH(QVariant, bn);
    QFETCH(QVariant, m1);
    QFETCH(QVariant, m2);
    QFETCH(QVariant, m3);
    QFETCH(QVariant, rate);
    QFETCH(QString, expected);
    // Each month is the growth of the rounded running contribution, so c0 + m1 + m2 + m3 equals g
    // to the kopeck. In the 5.1 % row: 34578.00 + 9690.00 + 10127.61 + 11723.39 = 66119.00.
    const Cumulative c = RuleC(AmountOf(bn), AmountOf(m1), AmountOf(m2), AmountOf(m3), AmountOf(rate));
    // Joins all five sums into one text, so a single failure message shows the whole row and how a
    // wrong kopeck moved between the months.
    const QString got = QStringList{c.c0.toString(2, QLatin1Char('.')), c.m1.toString(2, QLatin1Char('.')),
                                    c.m2.toString(2, QLatin1Char('.')), c.m3.toString(2, QLatin1Char('.')),
                                    c.g.toString(2, QLatin1Char('.'))}.join(QLatin1Char(' '));
    QCOMPARE(got, expected);
}

void TestRsv1Calc::yearToDateTotalOfNull()
{
    // Rule T: a null operand makes the total null; RoundVar of it is 0.
    QVariantMap out;
    Calc5({{"SUMN", dec("10")}, {"SUM1", dec("1")}, {"SUM2", QVariant()}, {"SUM3", dec("1")}}, out);
    QVERIFY(out.value(QStringLiteral("SUMG")).isNull());
    // The same map is reused, so this result must replace the null left by the call before: 10 + 1
    // + 2.5 + 1 = 14.50.
    Calc5({{"SUMN", dec("10")}, {"SUM1", dec("1")}, {"SUM2", dec("2.5")}, {"SUM3", dec("1")}}, out);
    QCOMPARE(text(out.value(QStringLiteral("SUMG"))), QStringLiteral("14.50"));
    QCOMPARE(RoundVar(Decimal::fromVariant(QVariant()).value_or(Decimal()), 2), Decimal());
}

void TestRsv1Calc::shares_data()
{
    QTest::addColumn<QVariant>("x");
    QTest::addColumn<QVariant>("y");
    QTest::addColumn<QString>("expected");
    QTest::newRow("1/3") << dec("1") << dec("3") << "33.33333";
    QTest::newRow("2/3") << dec("2") << dec("3") << "66.66667";
    // The quotient is 0.078125 %, a half at the sixth decimal, which must round up to 0.07813.
    QTest::newRow("1/1280") << dec("1") << dec("1280") << "0.07813";
    // A zero or null denominator must give a share of zero and neither an error nor a null, as a
    // report without members still has to be calculated.
    QTest::newRow("zero denominator") << dec("5") << dec("0") << "0.00000";
    QTest::newRow("null denominator") << dec("5") << QVariant() << "0.00000";
}

void TestRsv1Calc::shares()
{
    QFETCH(QVariant, x);
    QFETCH(QVariant, y);
    QFETCH(QString, expected);
    QCOMPARE(Share(AmountOf(x), AmountOf(y)).toString(5, QLatin1Char('.')), expected);
    // The same through the header: 3.1's share of disabled members.
    QVariantMap out;
    // The header holds just the two operands and the row lists are empty, so CalcHeader must also
    // cope with a map in which all its other fields are missing.
    CalcHeader({{"P322G", x}, {"P321G", y}}, {}, {}, {}, out);
    QCOMPARE(Decimal::fromVariant(out.value(QStringLiteral("P323G")))->toString(5, QLatin1Char('.')), expected);
}

void TestRsv1Calc::section1InMemory_data()
{
    // The data row carries only an index, which needs no registration of Section1Case as a meta
    // type. The test builds the list again and picks its case, so section1Cases must return the
    // same order on each call.
    QTest::addColumn<int>("index");
    const auto cases = section1Cases();
    for (int i = 0; i < cases.size(); ++i)
        QTest::newRow(qPrintable(cases[i].first)) << i;
}

void TestRsv1Calc::section1InMemory()
{
    QFETCH(int, index);
    const Section1Case c = section1Cases()[index].second;
    QVariantMap out;
    CalcHeader(c.header, c.rows21, c.rows24, c.rows4, out);
    // The field name is part of both compared texts, so a failure tells which cell of section 1 is
    // wrong. The expected values are plain texts and must be written with two decimals.
    for (auto it = c.expected.cbegin(); it != c.expected.cend(); ++it)
        QCOMPARE(it.key() + QLatin1Char('=') + text(out.value(it.key())), it.key() + QLatin1Char('=') + it.value().toString());
}

void TestRsv1Calc::section1FromDatabase_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("childrenOpenElsewhere");
    const auto cases = section1Cases();
    for (int i = 0; i < cases.size(); ++i) {
        // Every case runs twice, because the calculated header fields must not depend on the state
        // the child datasets happen to be in.
        QTest::newRow(qPrintable(cases[i].first + QStringLiteral(", child datasets closed"))) << i << false;
        QTest::newRow(qPrintable(cases[i].first + QStringLiteral(", child datasets on another report"))) << i << true;
    }
}

void TestRsv1Calc::section1FromDatabase()
{
    QFETCH(int, index);
    QFETCH(bool, childrenOpenElsewhere);
    const Section1Case c = section1Cases()[index].second;
    const qint64 nmr = storeCase(c);
    TA14RSV1_dm &m = *A14RSV1_dm;
    // An earlier data row that failed has returned at its QCOMPARE without closing anything, so
    // the sets are closed here before the test starts.
    for (DataSet *ds : {m.qA14RSV1A, m.qA14RSV1B, m.qA14RSV1D, m.qA14RSV1F})
        ds->close();
    qint64 other = 0;
    // The first case serves as the other report, with sums that differ from those of the later
    // cases. If the calculation read the open child datasets instead of the header's own rows,
    // those cases would show its numbers.
    if (childrenOpenElsewhere) {
        // Another report's rows, the child datasets open on them at their first row.
        other = storeCase(section1Cases()[0].second);
        for (DataSet *ds : {m.qA14RSV1A, m.qA14RSV1B, m.qA14RSV1D, m.qA14RSV1E, m.qA14RSV1F}) {
            ds->setParam(QStringLiteral("NMR_"), other);
            ds->open();
        }
        // Set after opening and without a reopen: the value only has to survive the calculation,
        // which is checked below.
        m.qA14RSV1F->setParam(QStringLiteral("REP_"), QStringLiteral("1"));
    }
    m.qA14RSV1->close();
    // The key must be set before opening, since the calculated fields read below belong to the row
    // this query returns.
    m.qA14RSV1->setParam(QStringLiteral("NMR_"), nmr);
    m.qA14RSV1->open();
    QCOMPARE(m.qA14RSV1->recordCount(), 1);
    // The same expectations as in memory, but read from the dataset's calculated fields, so the
    // path through the stored rows and the classifier rates must end in the same kopecks.
    for (auto it = c.expected.cbegin(); it != c.expected.cend(); ++it)
        QCOMPARE(it.key() + QLatin1Char('=') + text(m.qA14RSV1->value(it.key())),
                 it.key() + QLatin1Char('=') + it.value().toString());
    if (childrenOpenElsewhere) {
        // Untouched: still on the other report, cursor and parameters as left.
        for (DataSet *ds : {m.qA14RSV1A, m.qA14RSV1D}) {
            QCOMPARE(ds->param(QStringLiteral("NMR_")).toLongLong(), other);
            QCOMPARE(ds->recNo(), 0);
        }
        QCOMPARE(m.qA14RSV1F->param(QStringLiteral("REP_")).toString(), QStringLiteral("1"));
    }
    // Rates from the classifiers of 2014: the additional tariffs of "---".
    QCOMPARE(m.qA14RSV1->value(QStringLiteral("PP1_G")).toString(), QStringLiteral("6.0 "));
    // Closes the sets, so that later slots can set their own parameters and open them afresh.
    for (DataSet *ds : {m.qA14RSV1, m.qA14RSV1A, m.qA14RSV1B, m.qA14RSV1D, m.qA14RSV1E, m.qA14RSV1F})
        ds->close();
}

void TestRsv1Calc::texts_data()
{
    QTest::addColumn<QString>("got");
    QTest::addColumn<QString>("expected");
    // The texts are computed here, while the rows are built, and texts() merely compares them. The
    // width counts the dash: six places are five blanks and the dash.
    QTest::newRow("KL1 0: five blanks and a dash") << BoxNumberText(0, 6) << "     -";
    QTest::newRow("KL1 null") << BoxNumberText(QVariant(), 6) << "     -";
    QTest::newRow("KL1 12") << BoxNumberText(12, 6) << "    12";
    QTest::newRow("ST2 0, width 3") << BoxNumberText(0, 3) << "  -";
    // The letter after the basis digit chooses the suffix, and no letter prints both. The second
    // argument marks whether there is data; without it the whole text is empty, as the fourth of
    // these rows shows.
    QTest::newRow("2.4 basis 2, certification") << Basis24Text(QStringLiteral("2a"), QStringLiteral("*")) << "2,а";
    QTest::newRow("2.4 basis 2, both") << Basis24Text(QStringLiteral("2"), QStringLiteral("*")) << "2,са";
    QTest::newRow("2.4 basis 2, assessment") << Basis24Text(QStringLiteral("2s"), QStringLiteral("*")) << "2,с";
    QTest::newRow("2.4 without data") << Basis24Text(QStringLiteral("2s"), QString()) << "";
    // The rate above the limit is printed in brackets right after the main one. When it is zero,
    // as in the next row, a blank takes its place, so two blanks stand before the medical rate.
    QTest::newRow("tariff with a rate above the limit") << TariffRatesText(dec("22"), dec("10"), dec("5.1"))
                                                        << "22.0(10.0) 5.1 ";
    QTest::newRow("tariff without") << TariffRatesText(dec("22"), dec("0"), dec("5.1")) << "22.0  5.1 ";
    // Both calls of HeaderTexts below fill this one map. newRow stores each value at once, so the
    // rows about the person must stay ahead of the second call.
    QVariantMap out;
    // The surname ends in a blank on purpose: the full name is joined without trimming, so two
    // blanks are expected in the result.
    const QVariantMap person = {{"LIC", "fl"}, {"FML", "Иванов "}, {"IML", "Иван"}, {"OTL", "Иванович"},
                                {"TLF", "(495) 123-45-67"}, {"OTV", "2"}, {"UNAM", ""}, {"URIM", "AB"},
                                {"UDOK", 5}, {"DATP", 0}};
    HeaderTexts(person, {}, QDate(2015, 7, 1), out);
    QTest::newRow("natural person's name, untrimmed") << out.value(QStringLiteral("ORG_P")).toString()
                                                      << "Иванов  Иван Иванович";
    QTest::newRow("telephone digits only") << out.value(QStringLiteral("TLF_P")).toString() << "4951234567";
    QTest::newRow("no document name: no document text") << out.value(QStringLiteral("OTV_P")).toString() << "";
    QTest::newRow("DATP 0: no date") << out.value(QStringLiteral("DAT_P_G")).toString() << "";
    ReportCounts onlyPeriods;
    // One period in section 6 and nothing else must raise the flag of section 6 while section 1
    // stays unmarked.
    onlyPeriods.periods6 = 1;
    // An all-zero section 1 (a null would count as data).
    QVariantMap zeroHeader = emptyHeader();
    QVariantMap computed;
    CalcHeader(zeroHeader, {}, {}, {}, computed);
    // Puts the calculated lines back into the header. HeaderTexts then finds zeros in them, where
    // a missing value would count as data and raise the section 1 flag.
    for (auto it = computed.cbegin(); it != computed.cend(); ++it)
        zeroHeader.insert(it.key(), it.value());
    // A nonzero DATP makes the signing date appear; the person above has 0 and gets none.
    zeroHeader.insert(QStringLiteral("DATP"), 1);
    HeaderTexts(zeroHeader, onlyPeriods, QDate(2015, 7, 1), out);
    QTest::newRow("periods only: section 6 flag") << out.value(QStringLiteral("R60_S")).toString() << "*";
    QTest::newRow("periods only: no section 1 flag") << out.value(QStringLiteral("R10_S")).toString() << "";
    // Two fields are checked in one text: the full date 01.07.2015 followed by the last digit of
    // its year, 5.
    QTest::newRow("signing date") << out.value(QStringLiteral("DAT_P_G")).toString() + out.value(QStringLiteral("DAT_P_Y4")).toString()
                                  << "01.07.20155";
}

void TestRsv1Calc::texts()
{
    QFETCH(QString, got);
    QFETCH(QString, expected);
    QCOMPARE(got, expected);
}

void TestRsv1Calc::sectionLists()
{
    const qint64 nmr = storeCase(section1Cases()[1].second);   // one 2.4 row of basis 2 with data
    TA14RSV1_dm &m = *A14RSV1_dm;
    // Lists the sections in the order of the query as code, text and mark. It closes the dataset
    // before setting the key, and again at the end, so it can be used for one set after another.
    auto codes = [nmr](DataSet *ds) {
        ds->close();
        ds->setParam(QStringLiteral("NMR_"), nmr);
        ds->open();
        QStringList got;
        for (ds->first(); !ds->eof(); ds->next())
            got << ds->value(QStringLiteral("RAZ")).toString() + QLatin1Char(':') + ds->value(QStringLiteral("TAR_G")).toString() +
                       QLatin1Char(':') + ds->value(QStringLiteral("TAR_S")).toString();
        ds->close();
        return got.join(QLatin1Char(' '));
    };
    // For 2.4 the text holds the basis and its suffix instead of an asterisk: basis 2 with SAT "s"
    // gives the form Basis24Text returns for an assessment.
    QCOMPARE(codes(m.qA14RSV1_DOC), QStringLiteral("10:*:* 22:*:* 23:*:* 24:2,с:* 25:: 31:: 32:: 33:: 34:: 35:: 36:: 40:: 50:: 60::"));
    // The 2015 list drops 31, 32 and 34. Code 33 remains but is titled 3.1, so the code must not
    // be taken for the printed number.
    QCOMPARE(codes(m.qA15RSV1_DOC), QStringLiteral("10:*:* 22:*:* 23:*:* 24:2,с:* 25:: 33:: 35:: 36:: 40:: 50:: 60::"));
    // The lambda left the dataset closed, so it is given its key and opened again before the
    // search for one section.
    m.qA15RSV1_DOC->setParam(QStringLiteral("NMR_"), nmr);
    m.qA15RSV1_DOC->open();
    QVERIFY(m.qA15RSV1_DOC->locate(QStringLiteral("RAZ"), QStringLiteral("33")));
    QCOMPARE(m.qA15RSV1_DOC->value(QStringLiteral("RAZ_G")).toString(),
             QStringLiteral("  3.1 Расчет условий на право применения тарифа, установленного п.6 ч.1 ст.58 №212-ФЗ"));
    m.qA15RSV1_DOC->close();
}

void TestRsv1Calc::registerTexts_data()
{
    QTest::addColumn<int>("kor");
    QTest::addColumn<QString>("sts");
    QTest::addColumn<int>("pch");
    QTest::addColumn<int>("pch2");
    QTest::addColumn<QString>("perk");
    QTest::addColumn<QString>("pchG");
    // The correction number is padded to three digits after a dot and pack numbers to five digits.
    // A first report has no such suffix, a second pack number of 0 prints a single number, and an
    // unformed report shows no pack even if one is stored.
    QTest::newRow("correction 2, formed, packs 12-15") << 2 << "*" << 12 << 15 << " 04-06:2014.002" << " 00012 - 00015";
    QTest::newRow("first report, one pack") << 0 << "*" << 7 << 0 << " 04-06:2014" << " 00007";
    QTest::newRow("correction 12, not formed") << 12 << "" << 90 << 0 << " 04-06:2014.012" << "";
}

void TestRsv1Calc::registerTexts()
{
    QFETCH(int, kor);
    QFETCH(QString, sts);
    QFETCH(int, pch);
    QFETCH(int, pch2);
    QFETCH(QString, perk);
    QFETCH(QString, pchG);
    // Leaves exactly one report in the table, so the row the dataset stands on after opening is
    // the one inserted next, and the fixed key 1 is free for each data row.
    db().execute(QStringLiteral("delete from ARSV1"));
    db().execute(QStringLiteral("insert into ARSV1 (NMR, DAT, NMP, KOR, STS, PCH, PCH2) values (1, '2014-07-01', 14402, :K, :S, :P, :P2)"),
                 {{"K", kor}, {"S", sts}, {"P", pch}, {"P2", pch2}});
    DataSet *q = ARSV1_dm->qARSV1;
    // The dataset may still hold the previous data row, so it is reopened to read the new one.
    q->close();
    q->open();
    QCOMPARE(q->value(QStringLiteral("PERK_G")).toString(), perk);
    QCOMPARE(q->value(QStringLiteral("PCH_G")).toString(), pchG);
    QCOMPARE(q->value(QStringLiteral("DAT_G")).toString(), QStringLiteral("01.07.2014"));
    q->close();
}

void TestRsv1Calc::proposedPack()
{
    // Formed reports of 2014 (first and last numbers), one of 2015, an unformed one of
    // 2014 whose copied numbers give nothing.
    struct Row {
        int nmp;
        const char *sts;
        int pch, pch2;
    };
    db().execute(QStringLiteral("delete from ARSV1"));
    // Both counters advance with each row, so no two reports share a key or a correction number.
    int kor = 0, nmr = 1;
    // All five rows get the same date in 2014, so the year can only come from the period number:
    // 15401 belongs to 2015 despite its date.
    for (const Row &r : {Row{14401, "*", 3, 0}, Row{14402, "*", 12, 15}, Row{14403, "*", 7, 0},
                         Row{15401, "*", 40, 41}, Row{14404, "", 90, 0}})
        db().execute(QStringLiteral("insert into ARSV1 (NMR, DAT, NMP, KOR, STS, PCH, PCH2) "
                                    "values (:N, '2014-07-01', :P, :K, :S, :C, :C2)"),
                     {{"N", nmr++}, {"P", r.nmp}, {"K", kor++}, {"S", QString::fromLatin1(r.sts)}, {"C", r.pch},
                      {"C2", r.pch2}});
    // The highest number among the formed reports of 2014 is the last pack 15, so 16 is proposed.
    // Taking first numbers only would give 13, counting 2015 would give 42 and counting the
    // unformed report 91.
    QCOMPARE(TARSV1_dm::ProposedPack(QStringLiteral("2014")), 16);
    // A year without formed reports starts at pack 1.
    QCOMPARE(TARSV1_dm::ProposedPack(QStringLiteral("2013")), 1);
    db().execute(QStringLiteral("delete from ARSV1"));
}

// Section 6 as its windows and prints read it: totals, rates of the period's year,
// texts, line codes of the printed rows, the pack chain following its masters.
void TestRsv1Calc::section6Fields()
{
    // This module is created for this test alone and deleted at its end.
    A14R6_dm = new TA14R6_dm(qApp);
    const qint64 nmr = registerRowFor6();
    const int ins = int(db().nextId());
    db().execute(QStringLiteral("insert into PASPO (INS, FM, IM, OT) values (:I, 'Петров', 'Пётр', 'Петрович')"), {{"I", ins}});
    const qint64 pack = db().nextId();
    // The pack's key goes into NMF of the person's row below, which is how the print chain finds
    // the people of a pack. SVE '2' makes it a correcting pack.
    db().execute(QStringLiteral("insert into A10ADV62D (NMD, NMR, NMP, SVE, PCH, FRM) values (:D, :N, 15302, '2', 10, 'rsv-1-6')"),
                 {{"D", pack}, {"N", nmr}});
    const qint64 nmb = db().nextId();
    db().execute(QStringLiteral("insert into A14R6B (NMB, NMR, NMP, INS, SVE, NMF, NZL, FM, IM, OT, STR) values "
                                "(:B, :N, 15302, :I, '3', :D, 1, 'Петров ', 'Пётр', 'Петрович', 'u')"),
                 {{"B", nmb}, {"N", nmr}, {"I", ins}, {"D", pack}});
    // Three categories with equal sums make the totals easy to follow: each quarter is 10 + 20 +
    // 30.5 = 60.50, each total is 160.50 with the 100 before, and SVN adds up to 3 x 1234.5 =
    // 3703.50.
    for (const char *kat : {"НР", "ВЖНР", "ООИ"})
        db().execute(QStringLiteral("insert into A14R6C (NMC, NMB, KAT, VPN, VPM1, VPM2, VPM3, SVN) values "
                                    "(gen_id(NMR_ID, 1), :B, :K, 100, 10, 20, 30.5, 1234.5)"),
                     {{"B", nmb}, {"K", QString::fromUtf8(kat)}});
    // Only the sum before and the first month are given, so the total read later must be 1 + 2 =
    // 3.00, with the other months adding nothing.
    db().execute(QStringLiteral("insert into A14R6D (NMD, NMB, KUT, DAN, DAM1) values (gen_id(NMR_ID, 1), :B, '---', 1, 2)"),
                 {{"B", nmb}});
    const qint64 first = db().nextId();
    // P12A is 3 and P12B is 0, so the first must print with its unit and the second must print
    // nothing.
    db().execute(QStringLiteral("insert into A14R6E (NME, NMB, DAT1, DAT2, P12, P12V, P12A, P12B) values "
                                "(:E, :B, '2015-04-01', '2015-06-30', 'ВЫСЛЕТ', 'd', 3, 0)"), {{"E", first}, {"B", nmb}});
    // A row without dates that points to the first one through NEE. Its period prints as three
    // dashes.
    db().execute(QStringLiteral("insert into A14R6E (NME, NMB, NEE) values (gen_id(NMR_ID, 1), :B, :E)"), {{"E", first}, {"B", nmb}});

    TA14R6_dm &m = *A14R6_dm;
    m.qA14R6B->setParam(QStringLiteral("NMR_"), nmr);
    m.qA14R6B->open();
    QCOMPARE(m.qA14R6B->value(QStringLiteral("FIO_G")).toString(), QStringLiteral("Петров Пётр Петрович"));
    QCOMPARE(m.qA14R6B->value(QStringLiteral("SVE_G")).toString(), QStringLiteral(" ИСХД"));
    m.qA14R6C->setParam(QStringLiteral("NMB_"), nmb);
    m.qA14R6C->open();
    // The query's row order is not relied on here; the row is found by its category before its
    // sums and rate are read.
    QVERIFY(m.qA14R6C->locate(QStringLiteral("KAT"), QStringLiteral("НР")));
    QCOMPARE(text(m.qA14R6C->value(QStringLiteral("VPK"))), QStringLiteral("60.50"));
    QCOMPARE(text(m.qA14R6C->value(QStringLiteral("VPG"))), QStringLiteral("160.50"));
    QCOMPARE(m.qA14R6C->value(QStringLiteral("VPK_G")).toString(), QStringLiteral("60-50 "));
    QCOMPARE(m.qA14R6C->value(QStringLiteral("PST_G")).toString(), QStringLiteral("22.0 "));   // V_KAT 2015
    m.qA14R6D->setParam(QStringLiteral("NMB_"), nmb);
    m.qA14R6D->open();
    QCOMPARE(m.qA14R6D->value(QStringLiteral("PP1_G")).toString(), QStringLiteral("9.0 "));    // V_KUT 2015 "---"
    QCOMPARE(text(m.qA14R6D->value(QStringLiteral("DAG"))), QStringLiteral("3.00"));
    m.qA14R6E->setParam(QStringLiteral("NMB_"), nmb);
    m.qA14R6E->open();
    QCOMPARE(m.qA14R6E->value(QStringLiteral("STAG")).toString(), QStringLiteral("01.04.2015 - 30.06.2015"));
    QCOMPARE(m.qA14R6E->value(QStringLiteral("P12A_G")).toString() + QLatin1Char('|') +
                 m.qA14R6E->value(QStringLiteral("P12B_G")).toString(), QStringLiteral("3 мес |"));
    // Moves to the row without dates, which comes after the dated one.
    m.qA14R6E->last();
    QCOMPARE(m.qA14R6E->value(QStringLiteral("STAG")).toString(), QStringLiteral("---"));

    // The pack chain: a correcting pack shows its corrected year; the third
    // category row prints as lines 420-423, the tariff row as 700-703.
    m.qP_A14RZD6->setParam(QStringLiteral("NMR_"), nmr);
    // The pack must be open before its details, which take their keys from the master's current
    // row and would otherwise have nothing to follow.
    m.qP_A14RZD6->open();
    for (DataSet *detail : {m.qP_A14RZD6B, m.qP_A14RZD6C, m.qP_A14RZD6D, m.qP_A14RZD6E1})
        detail->open();
    QCOMPARE(m.qP_A14RZD6->value(QStringLiteral("SVE2")).toString(), QStringLiteral("X"));
    QCOMPARE(m.qP_A14RZD6->value(QStringLiteral("GODK")).toString(), QStringLiteral("2015"));
    QCOMPARE(m.qP_A14RZD6B->recordCount(), 1);
    QCOMPARE(m.qP_A14RZD6B->value(QStringLiteral("STR_G")).toString(), QStringLiteral("УВОЛЕН"));
    // The sum over the three categories, 3703.50, is split into whole roubles and kopecks for
    // separate boxes of the form.
    QCOMPARE(m.qP_A14RZD6B->value(QStringLiteral("SVN_R")).toString() + QLatin1Char('|') +
                 m.qP_A14RZD6B->value(QStringLiteral("SVN_K")).toString(), QStringLiteral("3703|50"));
    QCOMPARE(m.qP_A14RZD6C->recordCount(), 3);
    // The line codes depend on the row's position, so the third row is needed to see that the
    // numbering moves on.
    m.qP_A14RZD6C->last();
    QCOMPARE(m.qP_A14RZD6C->value(QStringLiteral("PPG")).toInt(), 420);
    QCOMPARE(m.qP_A14RZD6C->value(QStringLiteral("PPM3")).toInt(), 423);
    QCOMPARE(m.qP_A14RZD6D->value(QStringLiteral("PPG")).toInt(), 700);
    QCOMPARE(m.qP_A14RZD6D->value(QStringLiteral("KUT_G")).toString(), QString());
    QCOMPARE(m.qP_A14RZD6E1->recordCount(), 2);
    QCOMPARE(m.qP_A14RZD6E1->value(QStringLiteral("P12_G")).toString(), QStringLiteral("3 мес "));
    // With P10 filled, its text takes the place of the months in P12_G, and P13_G stays empty.
    db().execute(QStringLiteral("update A14R6E set P10 = 'ДЕКРЕТ' where NME = :E"), {{"E", first}});
    // The open dataset still holds the rows read before the update, so it has to be read again.
    m.qP_A14RZD6E1->reopen();
    QCOMPARE(m.qP_A14RZD6E1->value(QStringLiteral("P12_G")).toString() + QLatin1Char('|') +
                 m.qP_A14RZD6E1->value(QStringLiteral("P13_G")).toString(), QStringLiteral("ДЕКРЕТ|"));
    // Closes the pack chain while its module still exists. After the delete below, m refers to
    // nothing and must not be used.
    m.qP_A14RZD6->close();
    delete A14R6_dm;
}

// The moc file is included after this line because a class with Q_OBJECT declared in a .cpp file
// needs its generated code in the same translation unit.
TESTKIT_MAIN(TestRsv1Calc)
#include "tst_rsv1_calc.moc"
