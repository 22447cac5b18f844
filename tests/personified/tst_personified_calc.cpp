// Calculations of ADV-6-2 records: contributions with the rates of the category
// book, the distribution of a payment, the dates of a new period of work.
#include "personified/adv62/a10adv62_calc.h"
#include "platform/db/query.h"
#include "testkit/suite.h"
#include "testkit/testkit.h"

#include <QTest>

using namespace adv62;

namespace {

// Shorthand for the expected amounts in the tables. The parse result is dereferenced unchecked, so
// the text must be a well-formed decimal.
Decimal D(const char *text)
{
    return *Decimal::parse(QString::fromLatin1(text));
}

std::optional<Decimal> O(const char *text)
{
    if (!text)
        return std::nullopt;
    return D(text);
}

}

// QTest pairs each slot with the "_data" slot of the same name: that one fills a table, and the
// test then runs once per row, fetching the columns by name. A new case is therefore normally one
// more row, and a renamed column must be renamed in its QFETCH too.
class TestPersonifiedCalc : public QObject {
    Q_OBJECT
private slots:
    void contributions_data();
    void contributions();
    void distribution_data();
    void distribution();
    void newWorkPeriod_data();
    void newWorkPeriod();
    void workPeriodCheck_data();
    void workPeriodCheck();
};

// The rows circle one base, 1234.75, so that only the birth date or the source of the base changes
// the result. The expected sums imply 22 % for those born before 1967, and 16 % plus 6 % from 1967
// on.
void TestPersonifiedCalc::contributions_data()
{
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("kat");
    QTest::addColumn<QDate>("birth");
    QTest::addColumn<QString>("ops");   // base before 2013
    QTest::addColumn<QStringList>("pm"); // monthly amounts from 2013
    QTest::addColumn<QString>("stn");
    QTest::addColumn<QString>("nkn");
    // 1234.75 x 6 % = 74.085: exactly half a kopeck, rounded up (binary floats give 74.08).
    QTest::newRow("2012 born 1970") << "2012" << "НР" << QDate(1970, 5, 1) << "1234.75"
                                    << QStringList() << "197.56" << "74.09";
    // The last day of the older group, paired with the next row's first day of the younger one.
    // 1234.75 x 22 % = 271.645 gives 271.65, and nothing goes to the second contribution.
    QTest::newRow("2012 born 1966") << "2012" << "НР" << QDate(1966, 12, 31) << "1234.75"
                                    << QStringList() << "271.65" << "0.00";
    QTest::newRow("2012 born 1967-01-01") << "2012" << "НР" << QDate(1967, 1, 1) << "1234.75"
                                          << QStringList() << "197.56" << "74.09";
    // Without a birth date neither group's rates apply, so both contributions are zero rather than
    // missing.
    QTest::newRow("2012 no birth date") << "2012" << "НР" << QDate() << "1234.75"
                                        << QStringList() << "0.00" << "0.00";
    // From 2013 the monthly amounts are the base and OPS is ignored.
    QTest::newRow("2013 months") << "2013" << "НР" << QDate(1980, 1, 1) << "99999.00"
                                 << QStringList{"1000.25", "", "234.50"} << "197.56" << "74.09";
}

// Follows the calculation in its own order: book rates, rates chosen by birth date, base chosen by
// year, then the two contributions from that base.
void TestPersonifiedCalc::contributions()
{
    QFETCH(QString, year);
    QFETCH(QString, kat);
    QFETCH(QDate, birth);
    QFETCH(QString, ops);
    QFETCH(QStringList, pm);
    QFETCH(QString, stn);
    QFETCH(QString, nkn);

    // The rates come from the category book of the database, as the records do.
    Query q(testkit::database(QStringLiteral("calc")),
            QStringLiteral("select S66, S67, N67 from V_KAT where GOD = :GOD and KAT = :KAT"));
    q.setParam(QStringLiteral("GOD"), year);
    q.setParam(QStringLiteral("KAT"), kat);
    q.open();
    // A row for the year and category must exist, and next() must come before the values are read.
    // They are passed on in the order selected: S66, S67, N67.
    QVERIFY(q.next());
    const Rates r = RecordRates(birth, q.value(0).value<Decimal>(), q.value(1).value<Decimal>(),
                                q.value(2).value<Decimal>());
    // An absent or empty amount becomes no value instead of a parsed number. In the 2013 row the
    // second month is empty, and 1000.25 + 234.50 still makes the base 1234.75.
    auto month = [&](int i) -> std::optional<Decimal> {
        if (i >= pm.size() || pm[i].isEmpty())
            return std::nullopt;
        return Decimal::parse(pm[i]);
    };
    const Decimal base = ContributionBase(year.toInt(), month(0), month(1), month(2),
                                          Decimal::parse(ops));
    QCOMPARE(Contribution(base, r.pst), *Decimal::parse(stn));
    QCOMPARE(Contribution(base, r.pnk), *Decimal::parse(nkn));
    // The result must carry exactly two decimals, checked separately from its value.
    QCOMPARE(Contribution(base, r.pst).scale(), 2);
}

using Rows = QList<DueRow>;
using Shares = QList<std::optional<Decimal>>;
// The test table stores its columns as metatypes, so both list types are declared before a column
// uses them.
Q_DECLARE_METATYPE(Rows)
Q_DECLARE_METATYPE(Shares)

void TestPersonifiedCalc::distribution_data()
{
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QString>("paid");
    QTest::addColumn<Shares>("shares");

    // In each row the first number is the debt brought in (negative for an overpayment) and the
    // second the accrual. 100 / 3 is rounded up to 33.34 twice, leaving 100 - 66.68 = 33.32 for
    // the last row.
    QTest::newRow("thirds: the last row takes the shortfall")
        << Rows{{D("0"), D("100.00")}, {D("0"), D("100.00")}, {D("0"), D("100.00")}} << "100.00"
        << Shares{D("33.34"), D("33.34"), D("33.32")};
    // A six-decimal quotient 0.0032 would do here, but binary floats give 0.97 and 2.23.
    QTest::newRow("small payment")
        << Rows{{D("0"), D("300.00")}, {D("0"), D("700.00")}} << "3.20"
        << Shares{D("0.96"), D("2.24")};
    // The debt of 300 is covered first, leaving 700. The accruals due are 500, 400 - 100 = 300 and
    // 200, together 1000, so each gets 70 %: 350 (650 with the debt), 210 and 140.
    QTest::newRow("debt first, overpayment reduces the accrual")
        << Rows{{D("300"), D("500")}, {D("-100"), D("400")}, {D("0"), D("200")}} << "1000.00"
        << Shares{D("650.00"), D("210.00"), D("140.00")};
    // Through a six-decimal quotient 600 / 900 = 0.666667 the first row would get
    // ceil(200.0001) = 200.01 and the last the remaining 399.99.
    QTest::newRow("no rounded quotient")
        << Rows{{D("0"), D("300.00")}, {D("0"), D("600.00")}} << "600.00"
        << Shares{D("200.00"), D("400.00")};
    // Due are 50 + 10 = 60 and 20 - 5 = 15; the rest of the payment stays undistributed. The row
    // with nothing due gets no value, not zero.
    QTest::newRow("payment above everything due: each gets what is due")
        << Rows{{D("50"), D("10")}, {D("-5"), D("20")}, {D("0"), D("0")}} << "1000"
        << Shares{D("60.00"), D("15.00"), std::nullopt};
    // Only the debts share the payment: 100 x 100 / 300 rounds up to 33.34, and the last row takes
    // 66.66.
    QTest::newRow("debts above the payment: accruals get nothing")
        << Rows{{D("100"), D("40")}, {D("200"), D("60")}} << "100.00"
        << Shares{D("33.34"), D("66.66")};
    QTest::newRow("overpayment covering the accrual takes no part")
        << Rows{{D("-400"), D("400")}, {D("0"), D("100")}} << "50"
        << Shares{std::nullopt, D("50.00")};
    // Unlike a row with nothing due, a row that is due something but receives nothing holds an
    // explicit 0.00.
    QTest::newRow("nothing paid")
        << Rows{{D("10"), D("10")}, {D("0"), D("5")}} << "0"
        << Shares{D("0.00"), D("0.00")};
}

void TestPersonifiedCalc::distribution()
{
    QFETCH(Rows, rows);
    QFETCH(QString, paid);
    QFETCH(Shares, shares);
    const Shares got = DistributePayment(rows, *Decimal::parse(paid));
    // Sizes are compared before the loop indexes both lists, and presence before either value is
    // dereferenced.
    QCOMPARE(got.size(), shares.size());
    Decimal total;
    for (int i = 0; i < got.size(); ++i) {
        QCOMPARE(got[i].has_value(), shares[i].has_value());
        if (got[i]) {
            QCOMPARE(*got[i], *shares[i]);
            QCOMPARE(got[i]->scale(), 2);
            total += *got[i];
        }
    }
    // Rounding up must not hand out more than was paid: three shares of 33.34 would make 100.02.
    // Equality would be too strict, as a payment above everything due is not fully distributed.
    QVERIFY(total <= *Decimal::parse(paid));
}

// The proposed period starts the day after the latest end among the existing rows, or on the first
// day of month ms1 when there is none, and runs to the last day of month ms2.
void TestPersonifiedCalc::newWorkPeriod_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("ms1");
    QTest::addColumn<int>("ms2");
    QTest::addColumn<QList<QDate>>("ends");
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("end");
    QTest::newRow("none") << 2011 << 7 << 9 << QList<QDate>{} << QDate(2011, 7, 1)
                          << QDate(2011, 9, 30);
    QTest::newRow("after 15.08") << 2011 << 7 << 9 << QList<QDate>{QDate(2011, 8, 15)}
                                 << QDate(2011, 8, 16) << QDate(2011, 9, 30);
    QTest::newRow("latest end counts, not the last row")
        << 2011 << 7 << 9 << QList<QDate>{QDate(2011, 8, 15), QDate(2011, 7, 20)}
        << QDate(2011, 8, 16) << QDate(2011, 9, 30);
    // The day after would be 1 October, outside the period, so the start stays at the period's
    // last day.
    QTest::newRow("already up to the end") << 2011 << 7 << 9 << QList<QDate>{QDate(2011, 9, 30)}
                                           << QDate(2011, 9, 30) << QDate(2011, 9, 30);
    QTest::newRow("subordinate rows have no end")
        << 2011 << 7 << 9 << QList<QDate>{QDate(), QDate(2011, 7, 31)} << QDate(2011, 8, 1)
        << QDate(2011, 9, 30);
    QTest::newRow("first half-year") << 2010 << 1 << 6 << QList<QDate>{} << QDate(2010, 1, 1)
                                     << QDate(2010, 6, 30);
    QTest::newRow("second half-year") << 2010 << 7 << 12 << QList<QDate>{} << QDate(2010, 7, 1)
                                      << QDate(2010, 12, 31);
}

void TestPersonifiedCalc::newWorkPeriod()
{
    QFETCH(int, year);
    QFETCH(int, ms1);
    QFETCH(int, ms2);
    QFETCH(QList<QDate>, ends);
    QFETCH(QDate, start);
    QFETCH(QDate, end);
    const DateRange r = NewWorkPeriod(year, ms1, ms2, ends);
    QCOMPARE(r.start, start);
    QCOMPARE(r.end, end);
}

// The "wrong" column is 0 for a valid period, 1 when the start date is at fault and 2 when the end
// date is.
void TestPersonifiedCalc::workPeriodCheck_data()
{
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("end");
    QTest::addColumn<int>("wrong");
    QTest::addColumn<QString>("message");
    const QString outside = QStringLiteral("Дата вне отчетного периода 01.07.2011 - 30.09.2011");
    QTest::newRow("inside") << QDate(2011, 7, 1) << QDate(2011, 9, 30) << 0 << QString();
    QTest::newRow("one day") << QDate(2011, 8, 1) << QDate(2011, 8, 1) << 0 << QString();
    QTest::newRow("no start") << QDate() << QDate(2011, 9, 30) << 1 << "Укажите дату";
    QTest::newRow("no end") << QDate(2011, 7, 1) << QDate() << 2 << "Укажите дату";
    // Both dates lie inside the quarter, so only their order is wrong, and it is reported on the
    // start.
    QTest::newRow("start after end") << QDate(2011, 9, 1) << QDate(2011, 8, 1) << 1 << "Дата начала позже даты окончания";
    QTest::newRow("start before the period") << QDate(2011, 6, 30) << QDate(2011, 9, 30) << 1 << outside;
    QTest::newRow("end after the period") << QDate(2011, 7, 1) << QDate(2011, 10, 1) << 2 << outside;
}

// The permitted range is the third quarter of 2011, obtained from NewWorkPeriod with no existing
// rows. The code and the message are checked against the same range, so the two functions must
// agree on which fault they report.
void TestPersonifiedCalc::workPeriodCheck()
{
    QFETCH(QDate, start);
    QFETCH(QDate, end);
    QFETCH(int, wrong);
    QCOMPARE(CheckWorkPeriod(start, end, NewWorkPeriod(2011, 7, 9, {})), wrong);
    QTEST(WorkPeriodMessage(start, end, NewWorkPeriod(2011, 7, 9, {})), "message");
}

TESTKIT_GUILESS_MAIN(TestPersonifiedCalc)
#include "tst_personified_calc.moc"
