// The calculation of every 4-FSS edition: the null rules on a small table of steps,
// the pinned figures of each edition on year rows in memory, the editions'
// differences on one input, and the same figures read back from the database
// whatever the report's other datasets do.
#include "core/zr_dm.h"
#include "fss4/a14/a14fss4_dm.h"
#include "fss4/a16/a16fss4_dm.h"
#include "fss4/fss_calc.h"
#include "fss4/fss_forms.h"
#include "fsskit.h"
#include "platform/common/decimal.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "testkit/suite.h"

#include <QTest>

using namespace fsskit;
using fss::Values;

namespace {

// Any name other than the first three falls through to 2016, so a mistyped edition in a data row
// is tested as 2016 without a warning.
const fss::Year &yearOf(const QString &edition)
{
    if (edition == QLatin1String("2012"))
        return fss::Year2012();
    if (edition == QLatin1String("2014"))
        return fss::Year2014();
    if (edition == QLatin1String("2015"))
        return fss::Year2015();
    return fss::Year2016();
}

// The row's calculated fields with `inputs` over a row of zeros.
Values calc(const fss::Year &y, const QVariantMap &inputs, const fss::Context &ctx = {})
{
    Values row = zeroRow(y);
    // Numbers may be written as text in the data tables: a string for a column that is not a text
    // column becomes a Decimal, so "500" for T10P17 is the number 500. Strings for text columns
    // stay text, and an empty variant passes through and replaces the zero.
    for (auto it = inputs.constBegin(); it != inputs.constEnd(); ++it)
        row.insert(it.key(), it.value().typeId() == QMetaType::QString && y.column(it.key()) &&
                                     y.column(it.key())->kind != fss::Kind::Text
                                 ? dec(it.value().toString().toLatin1().constData())
                                 : it.value());
    return fss::CalcYearRow(y, row, ctx);
}

// A value as text ("" for empty), numbers with their decimals.
QString text(const QVariant &v)
{
    // A cell with no value reads as "<empty>", while an empty text reads as nothing, so the
    // expected strings can tell the two apart.
    if (v.isNull())
        return QStringLiteral("<empty>");
    // The type is compared exactly because other types, such as int, may be convertible to Decimal
    // too; those keep their own text, so 3 reads as "3" and not as a sum.
    if (v.canConvert<Decimal>() && v.typeId() == qMetaTypeId<Decimal>())
        return v.value<Decimal>().toString();
    return v.toString();
}

// The parameters follow the way a test reads, date before number, while fss::Order takes the
// number first; the swap happens here.
fss::Order order(const char *tbl, const char *mes, const QDate &dat, const char *dok, const char *smm)
{
    return {QLatin1String(tbl), QLatin1String(mes), QLatin1String(dok), dat, dec(smm)};
}

}

// Qt Test calls each slot named with "_data" first and then runs its partner once per row,
// fetching the columns by name, so names and types must agree in both. Most tests calculate a row
// in memory and never touch the database; the last two write reports and compare what the data
// modules read back.
class TestFssCalc : public QObject {
    Q_OBJECT
private slots:
    void nullRules_data();
    void nullRules();
    void debts_data();
    void debts();
    void ordersByMonth_data();
    void ordersByMonth();
    void shares_data();
    void shares();
    void tariff_data();
    void tariff();
    void editionDifferences_data();
    void editionDifferences();
    void titleTexts_data();
    void titleTexts();
    void childRows();
    void listOfTables_data();
    void listOfTables();
    void readBackGivesTheSameFigures_data();
    void readBackGivesTheSameFigures();
    void figuresDoNotDependOnOpenDatasets();
};

// One rule per row, on a table of two number cells A and B, a date D and a text X.
void TestFssCalc::nullRules_data()
{
    // The operation travels as an int and is cast back to fss::Op in nullRules.
    QTest::addColumn<int>("op");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QVariant>("a");
    QTest::addColumn<QVariant>("b");
    QTest::addColumn<QString>("expected");
    // A default QVariant stands for a database null and is not the same as a zero Decimal; these
    // rules turn on that difference.
    const QVariant empty, zero = dec("0"), two = dec("2"), five = dec("5");
    const QStringList ab{"A", "B"};
    // One empty operand empties the whole sum; it is not taken as 0, which would give 5.00.
    QTest::newRow("sum, empty operand") << int(fss::Op::Sum) << ab << empty << five << "<empty>";
    // A minus before a name subtracts that cell: 2 - 5 = -3.00.
    QTest::newRow("sum") << int(fss::Op::Sum) << QStringList{"A", "-B"} << two << five << "-3.00";
    QTest::newRow("A > B, A empty") << int(fss::Op::IfGreater) << ab << empty << five << "0.00";
    // The two empty cases differ: an empty A ends as 0, while an empty B alone makes the
    // difference itself empty, replacing the 0 the result started with.
    QTest::newRow("A > B, only B empty") << int(fss::Op::IfGreater) << ab << five << empty << "<empty>";
    QTest::newRow("A > B") << int(fss::Op::IfGreater) << ab << five << two << "3.00";
    QTest::newRow("A = B") << int(fss::Op::IfGreater) << ab << five << five << "0.00";
    // The divisor is the first argument and the dividend the second. An empty or zero divisor and
    // an empty dividend all give 0 with five decimals, not an empty cell.
    QTest::newRow("share, empty divisor") << int(fss::Op::Share) << ab << empty << five << "0.00000";
    QTest::newRow("share, divisor 0") << int(fss::Op::Share) << ab << zero << five << "0.00000";
    QTest::newRow("share, empty dividend") << int(fss::Op::Share) << ab << five << empty << "0.00000";
    // An empty number cell counts as a reason for the mark, as a nonzero one would; zeros, empty
    // dates and blank texts do not.
    QTest::newRow("mark, empty number") << int(fss::Op::MarkAny) << ab << empty << zero << "*";
    QTest::newRow("mark, zeros") << int(fss::Op::MarkAny) << ab << zero << zero << "<empty>";
    QTest::newRow("mark, empty date and blank text") << int(fss::Op::MarkAny) << QStringList{"D", "X"} << zero << zero
                                                     << "<empty>";
}

void TestFssCalc::nullRules()
{
    QFETCH(int, op);
    QFETCH(QStringList, args);
    QFETCH(QVariant, a);
    QFETCH(QVariant, b);
    QFETCH(QString, expected);
    fss::Year y;
    y.columns = fss::Columns(QStringLiteral("A:M B:M D:D X:T8"));
    // The edition consists of this single step writing R, so nothing else can influence the
    // result.
    y.steps = {{fss::Op(op), QStringLiteral("R"), args}};
    // A difference starts at 0, as the debts do, so that a step that sets nothing shows.
    if (fss::Op(op) == fss::Op::IfGreater)
        y.steps.prepend({fss::Op::Zero, QStringLiteral("R"), {}});
    // X holds blanks and not an empty string, so the mark row proves that blanks alone do not
    // count as text.
    const Values out = fss::CalcYearRow(y, {{"A", a}, {"B", b}, {"D", QVariant()}, {"X", QStringLiteral("   ")}}, {});
    QCOMPARE(text(out.value(QStringLiteral("R"))), expected);
}

void TestFssCalc::debts_data()
{
    // Each row names its own cells, so one test body serves tables whose lines are numbered
    // differently. The expected text is the three results in the order of "results", parted by
    // blanks.
    QTest::addColumn<QString>("edition");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("due");       // the cells giving "what is due" and "what was paid"
    QTest::addColumn<QStringList>("results");   // the lines 9, 10, 19 of table 1 (or their table-7 lines)
    QTest::addColumn<QString>("paid");
    QTest::addColumn<QString>("owed");
    QTest::addColumn<QString>("expected");
    // Table 1 of every edition: line 18 (from line 17) against line 8 (from line 1),
    // line 11 paid off.
    const QStringList t1{"T10P17", "T10P01", "T10P11"}, r1{"T10P09", "T10P10", "T10P19"};
    for (const char *e : {"2012", "2014", "2015", "2016"}) {
        QTest::addRow("%s table 1, 500 over 300", e) << e << "1" << t1 << r1 << "500" << "300" << "200.00 150.00 0.00";
        QTest::addRow("%s table 1, 300 under 500", e) << e << "1" << t1 << r1 << "300" << "500" << "0.00 -50.00 200.00";
        QTest::addRow("%s table 1, equal", e) << e << "1" << t1 << r1 << "400" << "400" << "0.00 -50.00 0.00";
    }
    // Table 7 of 2014: line 14 against line 8, the differences in lines 9 and 15.
    const QStringList t7a{"T70P13", "T70P01", "T70P16"}, r7a{"T70P09", "T70P15", "T70P15"};
    // This layout has two result lines, so T70P15 is named twice to fill the three places. The 50
    // put in T70P16 changes neither of them.
    QTest::newRow("2014 table 7, 500 over 300") << "2014" << "7" << t7a << r7a << "500" << "300" << "200.00 0.00 0.00";
    QTest::newRow("2014 table 7, 300 under 500") << "2014" << "7" << t7a << r7a << "300" << "500" << "0.00 200.00 200.00";
    // Table 7 from 2015: as table 1, lines 18 and 8, 9, 10, 19.
    const QStringList t7{"T70P17", "T70P01", "T70P11"}, r7{"T70P09", "T70P10", "T70P19"};
    for (const char *e : {"2015", "2016"}) {
        QTest::addRow("%s table 7, 500 over 300", e) << e << "7" << t7 << r7 << "500" << "300" << "200.00 150.00 0.00";
        QTest::addRow("%s table 7, 300 under 500", e) << e << "7" << t7 << r7 << "300" << "500" << "0.00 -50.00 200.00";
        QTest::addRow("%s table 7, equal", e) << e << "7" << t7 << r7 << "400" << "400" << "0.00 -50.00 0.00";
    }
}

void TestFssCalc::debts()
{
    QFETCH(QString, edition);
    QFETCH(QStringList, due);
    QFETCH(QStringList, results);
    QFETCH(QString, paid);
    QFETCH(QString, owed);
    QFETCH(QString, expected);
    const Values out = calc(yearOf(edition), {{due[0], paid}, {due[1], owed}, {due[2], QStringLiteral("50")}});
    QStringList got;
    for (const QString &r : results)
        got << text(out.value(r));
    QCOMPARE(got.join(QLatin1Char(' ')), expected);
}

// Only the line that gathers the orders of table 7 moves between editions: T70P12 up to 2014,
// T70P16 from 2015. The test adds suffixes to these names to reach the cells of each month.
void TestFssCalc::ordersByMonth_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<QString>("line1");
    QTest::addColumn<QString>("line7");
    QTest::newRow("2012") << "2012" << "T10P16" << "T70P12";
    QTest::newRow("2014") << "2014" << "T10P16" << "T70P12";
    QTest::newRow("2015") << "2015" << "T10P16" << "T70P16";
    QTest::newRow("2016") << "2016" << "T10P16" << "T70P16";
}

void TestFssCalc::ordersByMonth()
{
    QFETCH(QString, edition);
    QFETCH(QString, line1);
    QFETCH(QString, line7);
    fss::Context ctx;
    // Both tables get the same five orders, so a mix-up of TBL would double the sums. The number "
    // 17" has a leading blank, which must be gone from the texts below.
    for (const char *t : {"1", "7"}) {
        ctx.orders << order(t, "1", QDate(2014, 1, 15), "12", "10.00") << order(t, "1", QDate(2014, 1, 20), " 17", "5.00")
                   << order(t, "2", QDate(2014, 2, 3), "20", "100.00") << order(t, "2", QDate(2014, 2, 4), "21", "50.25")
                   << order(t, "4", QDate(2014, 4, 1), "99", "1000.00");
    }
    const Values out = calc(yearOf(edition), {{line1 + "N", "1"}, {line7 + "N", "2"}}, ctx);
    // The two tables print their orders differently: table 1 parts them with semicolons and has no
    // blanks, table 7 puts a blank after the comma and after each order, the last one included.
    QCOMPARE(text(out.value(line1 + "P1")), QStringLiteral("15.01.14,12;20.01.14,17"));
    QCOMPARE(text(out.value(line7 + "P1")), QStringLiteral("15.01.14, 12 20.01.14, 17 "));
    for (const QString &line : {line1, line7}) {
        // Month 1 is 10 + 5 = 15, month 2 is 100 + 50.25 = 150.25, and the quarter 165.25.
        QCOMPARE(text(out.value(line + "M1")), QStringLiteral("15.00"));
        QCOMPARE(text(out.value(line + "M2")), QStringLiteral("150.25"));
        // The order of month "4" counts nowhere.
        QCOMPARE(text(out.value(line + "M3")), QStringLiteral("0.00"));
        // A month without orders has an empty text here; a cell without a value would read as
        // "<empty>" and fail.
        QCOMPARE(text(out.value(line + "P3")), QString());
        QCOMPARE(text(out.value(line + "KV")), QStringLiteral("165.25"));
    }
    // The line adds its "N" cell to the quarter: 165.25 + 1 = 166.25 for table 1 and 165.25 + 2 =
    // 167.25 for table 7.
    QCOMPARE(text(out.value(line1)), QStringLiteral("166.25"));
    QCOMPARE(text(out.value(line7)), QStringLiteral("167.25"));
}

void TestFssCalc::shares_data()
{
    // The cells are named per edition because the same share stands in different tables: T40P03G,
    // T41P03 and T40P04A.
    QTest::addColumn<QString>("edition");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("divisor");
    QTest::addColumn<QString>("dividend");
    QTest::addColumn<QVariant>("y");
    QTest::addColumn<QVariant>("x");
    QTest::addColumn<QString>("expected");
    struct Case { const char *name; QVariant y, x; const char *expected; };
    // Shares are percentages with five decimals. 1 / 1280 is exactly 0.078125 %, a tie, which goes
    // up to 0.07813; rounding half to even would give 0.07812.
    const Case cases[] = {{"1/3", dec("3"), dec("1"), "33.33333"},
                          {"1/1280 half away from zero", dec("1280"), dec("1"), "0.07813"},
                          {"divisor 0", dec("0"), dec("7"), "0.00000"},
                          {"divisor empty", QVariant(), dec("7"), "0.00000"}};
    for (const Case &c : cases) {
        QTest::addRow("2014 %s", c.name) << "2014" << "T40P03G" << "T40P01G" << "T40P02G" << c.y << c.x << c.expected;
        QTest::addRow("2015 %s", c.name) << "2015" << "T41P03" << "T41P01" << "T41P02" << c.y << c.x << c.expected;
        QTest::addRow("2016 %s", c.name) << "2016" << "T40P04A" << "T40P02A" << "T40P03A" << c.y << c.x << c.expected;
    }
}

void TestFssCalc::shares()
{
    QFETCH(QString, edition);
    QFETCH(QString, field);
    QFETCH(QString, divisor);
    QFETCH(QString, dividend);
    QFETCH(QVariant, y);
    QFETCH(QVariant, x);
    QFETCH(QString, expected);
    // The empty divisor must overwrite the zero of the row, or its case would only repeat the one
    // with divisor 0.
    Values row = zeroRow(yearOf(edition));
    row.insert(divisor, y);
    row.insert(dividend, x);
    QCOMPARE(text(fss::CalcYearRow(yearOf(edition), row, {}).value(field)), expected);
}

void TestFssCalc::tariff_data()
{
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("discount");
    QTest::addColumn<QString>("surcharge");
    QTest::addColumn<QString>("expected");
    // The discount and the surcharge are percentages of the rate: 0.2 less 40 % is 0.12, and 0.2
    // plus 30 % is 0.26.
    QTest::newRow("discount 40") << "0.2" << "40" << "0" << "0.12";
    QTest::newRow("surcharge 30") << "0.2" << "0" << "30" << "0.26";
    // Ties that binary floating point rounds the wrong way.
    QTest::newRow("0.495") << "0.5" << "1" << "0" << "0.50";
    // 8.5 less 3 % is exactly 8.245 and has to become 8.25. A double may hold such a product
    // slightly below the tie and give 8.24, so the calculation must stay decimal.
    QTest::newRow("8.245") << "8.5" << "3" << "0" << "8.25";
    QTest::newRow("1.995") << "2.1" << "5" << "0" << "2.00";
}

void TestFssCalc::tariff()
{
    QFETCH(QString, rate);
    QFETCH(QString, discount);
    QFETCH(QString, surcharge);
    QFETCH(QString, expected);
    // The rule is the same in every edition, so each data row runs through all four.
    for (const char *e : {"2012", "2014", "2015", "2016"}) {
        const Values out = calc(yearOf(QLatin1String(e)), {{"T60P06", rate}, {"T60P07", discount}, {"T60P09", surcharge}});
        QCOMPARE(text(out.value(QStringLiteral("T60P10"))), expected);
    }
    // An empty rate gives 0.
    Values row = zeroRow(fss::Year2016());
    // The other cells stay 0, so the result shows the effect of the empty rate alone: 0.00 and not
    // an empty cell.
    row.insert(QStringLiteral("T60P06"), QVariant());
    QCOMPARE(text(fss::CalcYearRow(fss::Year2016(), row, {}).value(QStringLiteral("T60P10"))), QStringLiteral("0.00"));
}

// One input through the editions: what each one makes of it.
void TestFssCalc::editionDifferences_data()
{
    // The expected texts list the named fields in order, one text per edition. "<empty>" means
    // that the edition leaves the field without a value, and a zero that it calculates the field
    // but the inputs do not count in it.
    QTest::addColumn<QVariantMap>("inputs");
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QString>("e2014");
    QTest::addColumn<QString>("e2015");
    QTest::addColumn<QString>("e2016");
    // The count of 2 and the sum of 100.00 reach one pair of totals in 2014 and two pairs in 2015.
    // In 2016 the totals exist but stay 0, and the table is not marked.
    QTest::newRow("table 5 line 6") << QVariantMap{{"T50P606", "2"}, {"T50P608", "100.00"}}
                                    << "T50P603 T50P605 T50P903 T50P905 T50P906 T50_P"
                                    << "2 100.00 <empty> <empty> <empty> *"
                                    << "2 100.00 2 100.00 2 *"
                                    << "0 0.00 0 0.00 0 <empty>";
    // The total and the mark are separate rules: 2015 has both, while 2016 adds the 10 to the
    // total and still leaves the table unmarked.
    QTest::newRow("table 2 line 14 column 4") << QVariantMap{{"T20P14D", "10"}} << "T20_P T20P15D"
                                              << "<empty> <empty>" << "* 10.00" << "<empty> 10.00";
    // No edition counts this cell, neither in the total nor in the mark.
    QTest::newRow("table 8 line 11") << QVariantMap{{"T80P11B", "10"}} << "T80_P T80P10B" << "<empty> 0.00"
                                     << "<empty> 0.00" << "<empty> 0.00";
    QTest::newRow("table 7 lines 1.1 and 14.1") << QVariantMap{{"T70P011", "10"}, {"T70P141", "3"}, {"T70P01", "5"}}
                                                << "T70P08 T70P18" << "5.00 <empty>" << "5.00 0.00" << "15.00 3.00";
    QTest::newRow("table 6 base") << QVariantMap{{"T60P03N", "10"}, {"T60P03M1", "5"}, {"T60P05M1", "2"}}
                                  << "T60P03G T60P03KV T60ITGG T60ITGM1" << "15.00 5.00 <empty> <empty>"
                                  << "15.00 5.00 <empty> <empty>" << "15.00 <empty> 13.00 3.00";
}

void TestFssCalc::editionDifferences()
{
    QFETCH(QVariantMap, inputs);
    QFETCH(QString, fields);
    QFETCH(QString, e2014);
    QFETCH(QString, e2015);
    QFETCH(QString, e2016);
    const QStringList names = fields.split(QLatin1Char(' '));
    // The two lists go together by index, so their order must stay the same.
    const QStringList editions{"2014", "2015", "2016"}, expected{e2014, e2015, e2016};
    for (int i = 0; i < 3; ++i) {
        const fss::Year &y = yearOf(editions[i]);
        QVariantMap in;
        // An input whose column the edition lacks is left out, so no edition calculates from a
        // cell it could not store.
        for (auto it = inputs.constBegin(); it != inputs.constEnd(); ++it)
            if (y.column(it.key()))
                in.insert(it.key(), it.value());
        const Values out = calc(y, in);
        QStringList got;
        for (const QString &n : names)
            got << text(out.value(n));
        // The message names the edition and shows the figures got, since one data row covers three
        // editions and a plain comparison would not tell which one failed.
        QVERIFY2(got.join(QLatin1Char(' ')) == expected[i],
                 qPrintable(editions[i] + QStringLiteral(": ") + got.join(QLatin1Char(' '))));
    }
}

void TestFssCalc::titleTexts_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<QVariantMap>("inputs");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expected");
    for (const char *e : {"2012", "2014", "2016"}) {
        // KL1 is set to the right in six places and ST1 in three. Zero and an empty cell print the
        // same dash in the last place.
        QTest::addRow("%s KL1 0", e) << e << QVariantMap{{"KL1", "0"}} << "KL1_P" << "     -";
        QTest::addRow("%s KL1 empty", e) << e << QVariantMap{{"KL1", QVariant()}} << "KL1_P" << "     -";
        QTest::addRow("%s KL1 25", e) << e << QVariantMap{{"KL1", "25"}} << "KL1_P" << "    25";
        QTest::addRow("%s ST1 7", e) << e << QVariantMap{{"ST1", "7"}} << "ST1_P" << "  7";
        // At most two points are cut from the end: "85.11." and "85.11.." both give "85.11", but
        // "85.1..." keeps one and gives "85.1.".
        QTest::addRow("%s OKVED one point", e) << e << QVariantMap{{"OKVED", QStringLiteral("85.11.")}} << "OKVED_X" << "85.11";
        QTest::addRow("%s OKVED two points", e) << e << QVariantMap{{"OKVED", QStringLiteral("85.11..")}} << "OKVED_X" << "85.11";
        QTest::addRow("%s OKVED three points", e) << e << QVariantMap{{"OKVED", QStringLiteral("85.1...")}} << "OKVED_X" << "85.1.";
        // Brackets, blanks and hyphens go, and the digits stay.
        QTest::addRow("%s TLF", e) << e << QVariantMap{{"TLF", QStringLiteral("(812) 555-12-34")}} << "TLF_P" << "8125551234";
        // The document's parts are joined with blanks after the outer blanks of its name are cut.
        // The two blanks before the date part belong to the expected text and must stay.
        QTest::addRow("%s representative", e)
            << e
            << QVariantMap{{"OTV", QStringLiteral("2")}, {"UNAM", QStringLiteral(" Доверенность ")}, {"URIM", QStringLiteral("IV")},
                           {"URUS", QStringLiteral("АБ")}, {"UDOK", "15"}, {"UDAT", QDate(2014, 2, 1)}, {"UKEM", QStringLiteral("нотариус")}}
            << "OTV_P" << "Доверенность IV АБ №15  выдан 01.02.2014 нотариус";
        // With OTV "1" the text is empty even though a document name is filled in, so OTV decides
        // and not the presence of the data.
        QTest::addRow("%s head", e) << e << QVariantMap{{"OTV", QStringLiteral("1")}, {"UNAM", QStringLiteral("Доверенность")}}
                                    << "OTV_P" << "";
        // With LIC "fl" the name is put together from the person's fields. The missing third part
        // still leaves its blank at the end.
        QTest::addRow("%s natural person", e)
            << e << QVariantMap{{"LIC", QStringLiteral("fl")}, {"FML", QStringLiteral("Иванов")}, {"IML", QStringLiteral("Иван")}}
            << "ORG_P" << "Иванов Иван ";
    }
    // The date is split into single digits, one field each, and given once more whole in DAT_P_G.
    // It is the register date of the context, 5 March 2014, taken because DATP is 1.
    QTest::newRow("2014 signature date") << "2014" << QVariantMap{{"DATP", "1"}} << "DAT_P_D1 DAT_P_D2 DAT_P_M1 DAT_P_M2 DAT_P_Y1 DAT_P_Y2 DAT_P_Y3 DAT_P_Y4 DAT_P_G"
                                         << "0 5 0 3 2 0 1 4 05.03.2014";
    QTest::newRow("2016 signature date") << "2016" << QVariantMap{{"DATP", "1"}} << "DAT_P_D1 DAT_P_M2 DAT_P_Y4 DAT_P_G"
                                         << "0 3 4 05.03.2014";
    // Without the date the digit fields have no value while the whole date is an empty text, so
    // the expected string ends with the parting blank.
    QTest::newRow("2014 no signature date") << "2014" << QVariantMap{{"DATP", "0"}} << "DAT_P_D1 DAT_P_G" << "<empty> ";
    // Here both are without a value, unlike the row above, because this edition does not calculate
    // these fields.
    QTest::newRow("2012 has no signature date") << "2012" << QVariantMap{} << "DAT_P_D1 DAT_P_G" << "<empty> <empty>";
}

void TestFssCalc::titleTexts()
{
    QFETCH(QString, edition);
    QFETCH(QVariantMap, inputs);
    QFETCH(QString, field);
    QFETCH(QString, expected);
    fss::Context ctx;
    // The signature date rows expect this very date, so changing it means changing them too.
    ctx.registerDate = QDate(2014, 3, 5);
    const Values out = calc(yearOf(edition), inputs, ctx);
    QStringList got;
    // With several fields an empty cell shows as "<empty>", but a single field is read with
    // toString(), where no value and an empty text look alike. A row that must tell them apart has
    // to name more than one field.
    for (const QString &f : field.split(QLatin1Char(' ')))
        got << (field.contains(QLatin1Char(' ')) ? text(out.value(f)) : out.value(f).toString());
    QCOMPARE(got.join(QLatin1Char(' ')), expected);
}

void TestFssCalc::childRows()
{
    // The total is 1000 + 200 - 50 + 0 = 1150, so negative parts are taken off. DAT2 is left empty
    // to show how an open period prints.
    const Values patent = fss::CalcChildRow(
        fss::ChildCalc::Patents, {{"DAT1", QDate(2014, 1, 1)}, {"DAT2", QVariant()}, {"SUMN", dec("1000.00")},
                                  {"SUM1", dec("200.00")}, {"SUM2", dec("-50.00")}, {"SUM3", dec("0")}});
    QCOMPARE(text(patent.value("SUMG")), QStringLiteral("1150.00"));
    // Printed sums have a hyphen in place of the decimal point and a blank at the end; a zero
    // prints as a single blank.
    QCOMPARE(patent.value("SUMG_G").toString(), QStringLiteral("1150-00 "));
    QCOMPARE(patent.value("SUM3_G").toString(), QStringLiteral(" "));
    // An empty end date prints as a date form with blanks between its points, so the text keeps
    // its layout.
    QCOMPARE(patent.value("PER_G").toString(), QStringLiteral("01.01.14-    .   .    "));
    const Values leased = fss::CalcChildRow(fss::ChildCalc::Leased, {{"OKVED", QStringLiteral("52.11.")}, {"T61P05", 3}});
    // The whole code, as the year row has it (not cut to "52.1").
    QCOMPARE(leased.value("OKVED_X").toString(), QStringLiteral("52.11"));
    // A plain int prints in the same form as a sum, with two decimals.
    QCOMPARE(leased.value("T61P05_G").toString(), QStringLiteral("3-00 "));
    const Values ord = fss::CalcChildRow(fss::ChildCalc::Orders, {{"MES", QStringLiteral("2")}, {"DAT", QDate(2014, 2, 3)},
                                                                  {"DOK", QStringLiteral("20")}, {"SMM", dec("1234.5")}});
    QCOMPARE(ord.value("MES_G").toString(), QStringLiteral("2 мес"));
    // The date has a two-digit year, and the number is padded on the left to stand at the right
    // edge.
    QCOMPARE(ord.value("DOK_G").toString(), QStringLiteral("03.02.14,        20"));
    QCOMPARE(ord.value("SMM_G").toString(), QStringLiteral("1234-50 "));
    const Values person = fss::CalcChildRow(fss::ChildCalc::Persons2015, {{"FM", QStringLiteral(" Иванов ")}, {"IM", QString()},
                                                                          {"OT", QStringLiteral("Петрович")}});
    // Each part is trimmed, but an empty first name keeps its separator, which leaves two blanks
    // in a row.
    QCOMPARE(person.value("FIO_G").toString(), QStringLiteral("Иванов  Петрович"));
}

void TestFssCalc::listOfTables_data()
{
    // An empty title and mark mean that the list has no line for that code in that period.
    QTest::addColumn<QString>("edition");
    QTest::addColumn<int>("nmp");
    QTest::addColumn<QString>("raz");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("mark");
    QTest::newRow("2013, code 45") << "2012" << 13203 << "45" << "" << "";
    QTest::newRow("2013, table 10") << "2012" << 13203 << "A0"
                                    << "10.   Сведения о результатах аттестации рабочих мест и медицинских осмотрах работников" << "TA0_P";
    // The leading blanks are part of the title and are compared with it.
    QTest::newRow("2014, code 45") << "2014" << 14201 << "45"
                                   << "  4.5 Сведения, необходимые для применения тарифа, установленного п.14 ч.1 ст.58 №212-ФЗ" << "T45_P";
    QTest::newRow("2014, code 11") << "2014" << 14201 << "11" << "" << "";
    QTest::newRow("2015, table 6") << "2015" << 15201 << "60" << "  6.   База для начисления страховых взносов по ОСС от НСиПЗ" << "T60_P";
    QTest::newRow("2016, table 6") << "2016" << 16203 << "60" << "  6.   Расчет базы для начисления страховых взносов по ОСС от НСиПЗ" << "T60_P";
    QTest::newRow("2016, table 6.1") << "2016" << 16203 << "61"
                                     << "  6.1 Сведения, необходимые для исчисления страховых взносов страхователями, указанными п.2 ст.22 №125-ФЗ"
                                     << "T61_P";
    // Reports of 2017 use the 2016 edition, so the period has to reach ListLine as well: the same
    // code 60 is titled "6." for 16203 and "1." for 17201, and codes 10 and 50 give no line.
    QTest::newRow("2017, table 6") << "2016" << 17201 << "60" << "  1.   Расчет базы для начисления страховых взносов по ОСС от НСиПЗ" << "T60_P";
    QTest::newRow("2017, code 10") << "2016" << 17201 << "10" << "" << "";
    QTest::newRow("2017, code 50") << "2016" << 17204 << "50" << "" << "";
}

void TestFssCalc::listOfTables()
{
    QFETCH(QString, edition);
    QFETCH(int, nmp);
    QFETCH(QString, raz);
    QFETCH(QString, title);
    QFETCH(QString, mark);
    const fss::ListRow line = fss::ListLine(yearOf(edition), raz, nmp);
    QCOMPARE(line.title, title);
    QCOMPARE(line.mark, mark);
}

void TestFssCalc::readBackGivesTheSameFigures_data()
{
    // One period is taken for each of the four editions; 2017 stands for the last one, which has
    // no row of its own year.
    QTest::addColumn<int>("nmp");
    QTest::newRow("2013") << quarter(2013, 2);
    QTest::newRow("2014") << quarter(2014, 1);
    QTest::newRow("2015") << quarter(2015, 3);
    QTest::newRow("2017") << quarter(2017, 4);
}

// The figures of a report written to the database and read through its data module
// are those of the same row in memory.
void TestFssCalc::readBackGivesTheSameFigures()
{
    QFETCH(int, nmp);
    const FssEdition edition = FssEditionForPeriod(nmp);
    const fss::Year &y = FssYearOf(edition);
    // The register date is the same for every period and must match ctx.registerDate below, or the
    // date fields would differ.
    const qint64 nmr = newReport(nmp, QDate(2014, 3, 5));
    const QString ordersTable = y.child(QStringLiteral("A"))->table;
    set(y.table, QStringLiteral("NMR"), nmr,
        {{"KL1", 25}, {"TLF", QStringLiteral("(812) 555-12-34")}, {"T10P17", dec("500")}, {"T10P01", dec("300")},
         {"T10P11", dec("50")}, {"T60P06", dec("8.5")}, {"T60P07", 3}, {"T20P01C", QVariant()}, {"T40P" + QString(y.year >= 2015 ? "02A" : "01G"), 3},
         {"T40P" + QString(y.year >= 2015 ? "03A" : "02G"), 1}, {"OKVED", QStringLiteral("85.11.")}});
    addOrder(ordersTable, nmr, "1", "2", QDate(2014, 2, 3), "20", "100.00");
    addOrder(ordersTable, nmr, "1", "2", QDate(2014, 2, 4), "21", "50.25");
    addOrder(ordersTable, nmr, "7", "1", QDate(2014, 1, 15), "12", "10.00");
    // The row holds no more than its key and the report's number. Its existence is what matters:
    // it is the one row that ctx.rows counts for "B", and T31_P is checked for its mark further
    // down.
    db().execute(QStringLiteral("insert into %1 (%2, NMR) values (gen_id(NMR_ID, 1), :N)")
                     .arg(y.child(QStringLiteral("B"))->table, y.child(QStringLiteral("B"))->key), {{"N", nmr}});

    TFss4_dm dm(y);
    dm.OpenReport(nmr);
    DataSet *q = dm.qYear;
    QCOMPARE(q->recordCount(), 1);
    // The stored row as read, and the context built by hand.
    Values stored;
    // The inputs are read back through the dataset and not repeated from the values set above, so
    // both sides calculate from the same cells, database nulls included.
    for (const fss::Column &c : y.columns)
        stored.insert(c.name, q->value(c.name));
    fss::Context ctx;
    ctx.registerDate = QDate(2014, 3, 5);
    ctx.nmp = nmp;
    // The context must mirror the rows written above, since the data module builds its own from
    // the database. A row added there needs its entry here.
    ctx.rows.insert(QStringLiteral("B"), 1);
    ctx.orders << order("1", "2", QDate(2014, 2, 3), "20", "100.00") << order("1", "2", QDate(2014, 2, 4), "21", "50.25")
               << order("7", "1", QDate(2014, 1, 15), "12", "10.00");
    const Values expected = fss::CalcYearRow(y, stored, ctx);
    // Without this check an empty result could agree with empty cells in the loop below, and the
    // test would pass having compared nothing.
    QVERIFY(!expected.isEmpty());
    // Every calculated field of the edition is compared, so a field added to the calculation is
    // covered without a change here.
    for (const fss::CalcField &f : fss::YearCalcFields(y))
        QVERIFY2(text(q->value(f.name)) == text(expected.value(f.name)),
                 qPrintable(f.name + QStringLiteral(": ") + text(q->value(f.name)) + QStringLiteral(" / ") + text(expected.value(f.name))));
    // The checks from here on use fixed figures, because the loop alone would also pass if both
    // sides were wrong in the same way. Month 2 is 100 + 50.25.
    QCOMPARE(text(q->value("T10P16M2")), QStringLiteral("150.25"));
    // 500 due and 150.25 paid by the orders of month 2, against 300.
    QCOMPARE(text(q->value("T10P09")), QStringLiteral("350.25"));
    // The rate 8.5 less the discount of 3 % is 8.245, which rounds up to 8.25.
    QCOMPARE(text(q->value("T60P10")), QStringLiteral("8.25"));
    QCOMPARE(q->value("T31_P").toString(), QStringLiteral("*"));
    // An empty cell of table 2 marks it (2012-2016 alike).
    QCOMPARE(q->value("T20_P").toString(), QStringLiteral("*"));
    // The list of tables shows the marks of the year row.
    QVERIFY(dm.qDOC->recordCount() > 0);
    // The line has to be found first, as the values below are read from the row the dataset stands
    // on.
    QVERIFY(dm.qDOC->locate(QStringLiteral("RAZ"), QStringLiteral("70")));
    QCOMPARE(dm.qDOC->value("TAR_G").toString(), QStringLiteral("*"));
    QCOMPARE(dm.qDOC->value("RAZ_G").toString(), fss::ListLine(y, QStringLiteral("70"), nmp).title);
    // The datasets write their tables: the year row's cells, a new order of table 1,
    // which the re-read year row counts in month 3.
    q->edit();
    q->setValue(QStringLiteral("KL2"), 7);
    q->post();
    // Counted with a query of its own, so it proves that the post reached the table and not just
    // the dataset's memory.
    QCOMPARE(count(QStringLiteral("select KL2 from %1 where NMR = :N").arg(y.table), {{"N", nmr}}), 7);
    dm.qA1->append();
    dm.qA1->setValue(QStringLiteral("NMA"), zr_dm->NextId());
    dm.qA1->setValue(QStringLiteral("NMR"), nmr);
    dm.qA1->setValue(QStringLiteral("TBL"), QStringLiteral("1"));
    dm.qA1->setValue(QStringLiteral("MES"), QStringLiteral("3"));
    dm.qA1->setValue(QStringLiteral("SMM"), dec("1.50"));
    dm.qA1->post();
    // The calculated fields of the new row are there right after the post, without reopening the
    // dataset.
    QCOMPARE(dm.qA1->value("MES_G").toString(), QStringLiteral("3 мес"));
    q->refresh();
    QCOMPARE(text(q->value("T10P16M3")), QStringLiteral("1.50"));
    // The report is closed before its register row is deleted, so no open dataset stands on a
    // deleted report. The deletion keeps it away from later tests, which share the database.
    dm.CloseReport();
    db().execute(QStringLiteral("delete from AFSS4 where NMR = :N"), {{"N", nmr}});
}

// The year row's figures come from the report's own orders and counts: with its
// orders closed, open or moved elsewhere the row reads the same, and no order moves.
void TestFssCalc::figuresDoNotDependOnOpenDatasets()
{
    // Two reports of the same period are needed, as both keep their orders in one table and only
    // NMR tells them apart.
    const qint64 nmr = newReport(quarter(2016, 3), QDate(2016, 10, 5));
    const qint64 other = newReport(quarter(2016, 3), QDate(2016, 10, 6));
    addOrder(QStringLiteral("A15FSS4A"), nmr, "1", "1", QDate(2016, 7, 3), "1", "10.00");
    addOrder(QStringLiteral("A15FSS4A"), nmr, "1", "2", QDate(2016, 8, 3), "2", "20.00");
    // An order of the other report in the same month: if it were counted, month 2 would read
    // 119.00, or 99.00 if it replaced the right one, and not 20.00.
    addOrder(QStringLiteral("A15FSS4A"), other, "1", "2", QDate(2016, 8, 3), "9", "99.00");
    // One row of table 6.1 is enough for the T61_P mark that the figures include.
    db().execute(QStringLiteral("insert into A15FSS4D (NMD, NMR, OKVED) values (gen_id(NMR_ID, 1), :N, '52.11.')"), {{"N", nmr}});
    TA16FSS4_dm dm;
    // Reopens the year row alone and returns four of its figures. The orders dataset is left as
    // the caller set it, which is what the comparisons depend on.
    auto figures = [&] {
        dm.qYear->close();
        dm.qYear->setParam(QStringLiteral("NMR_"), nmr);
        dm.qYear->open();
        return QStringList{text(dm.qYear->value("T10P16M1")), text(dm.qYear->value("T10P16M2")),
                           dm.qYear->value("T10P16P2").toString(), dm.qYear->value("T61_P").toString()};
    };
    // The orders dataset has not been opened yet, so these figures cannot come from it. They are
    // checked against fixed values once and then serve as the measure for the later states.
    const QStringList closed = figures();
    QCOMPARE(closed, QStringList({"10.00", "20.00", "03.08.16,2", "*"}));
    // Open on the report, standing on its first order.
    dm.qA1->setParam(QStringLiteral("NMR_"), nmr);
    dm.qA1->open();
    // The position matters below: a calculation that walked through this dataset would leave it on
    // another row than 0.
    dm.qA1->first();
    QCOMPARE(figures(), closed);
    QCOMPARE(dm.qA1->recNo(), 0);
    // A refresh recalculates the row by another path than reopening, so the position is checked
    // again.
    dm.qYear->refresh();
    QCOMPARE(dm.qA1->recNo(), 0);
    // Open on another report.
    dm.qA1->close();
    dm.qA1->setParam(QStringLiteral("NMR_"), other);
    dm.qA1->open();
    // The orders dataset now holds just the 99.00 of the other report, yet month 2 must still be
    // 20.00.
    QCOMPARE(figures(), closed);
    // The module's own figures, as print and export read them.
    QCOMPARE(text(dm.Figures(nmr).value("T10P16M2")), QStringLiteral("20.00"));
    dm.CloseReport();
    db().execute(QStringLiteral("delete from AFSS4 where NMR in (:A, :B)"), {{"A", nmr}, {"B", other}});
}

// Puts the class on the list that runRegistered works through in main; without it the tests would
// compile but never run. The moc include after it is needed because the Q_OBJECT class is declared
// in a source file.
TESTKIT_REGISTER(TestFssCalc)
#include "tst_fss_calc.moc"
