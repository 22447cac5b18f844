/*
 * Works out contributions, payment shares and work-period dates from its arguments alone, without
 * a database or shared state. DistributePayment is the centre: it totals what the rows are due,
 * splits the payment into two pots and gives each row a share through ShareUp, which does its
 * arithmetic in 128-bit integers to stay exact. The date functions propose a period and then judge
 * one, using the same reporting range.
 */
#include "a10adv62_calc.h"

#include <algorithm>
#include <stdexcept>

namespace adv62 {

namespace {

using i128 = __int128;

// Gives 1 for n of 0 or less. The result fits 128 bits only up to n = 38, so the scales passed in
// must stay small.
i128 pow10(int n)
{
    i128 r = 1;
    while (n-- > 0)
        r *= 10;
    return r;
}

// Ceiling of n / d for any signs (d not 0).
i128 ceilDiv(i128 n, i128 d)
{
    if (d < 0) {
        n = -n;
        d = -d;
    }
    // Integer division cuts towards zero, which is already upwards for a negative quotient: -7 / 2
    // gives -3. Only a positive remainder needs the step, as 7 / 2 gives 3 and becomes 4. The sign
    // was moved to n above so that testing n is enough.
    i128 q = n / d;
    if (n % d != 0 && n > 0)
        ++q;
    return q;
}

Decimal orZero(const std::optional<Decimal> &v)
{
    return v ? *v : Decimal();
}

}

Rates RecordRates(const QDate &birth, const Decimal &s66, const Decimal &s67, const Decimal &n67)
{
    if (!birth.isValid())
        return {};
    if (birth.year() >= 1967)
        return {s67, n67};
    return {s66, Decimal()};
}

Decimal ContributionBase(int year, const std::optional<Decimal> &pm1,
                         const std::optional<Decimal> &pm2, const std::optional<Decimal> &pm3,
                         const std::optional<Decimal> &ops)
{
    if (year > 2012)
        return orZero(pm1) + orZero(pm2) + orZero(pm3);
    return orZero(ops);
}

Decimal Contribution(const Decimal &base, const Decimal &rate)
{
    // The product is exact (scales add up to at most 4); only the division by
    // 100 and the rounding to the kopeck remain.
    return RoundVar((base * rate).divide(Decimal::fromInt(100), Decimal::MaxScale), 2);
}

Decimal DebtAtEnd(const Decimal &atStart, const Decimal &accrued, const Decimal &paid)
{
    return atStart + accrued - paid;
}

bool TakesPayment(const DueRow &row)
{
    // The comparison is strict: with a start of -100, an accrual of 150 takes part for 50, while
    // an accrual of 100 is fully covered and takes no part.
    return row.start.sign() > 0 || row.accrued > -row.start;
}

Decimal ShareUp(const Decimal &v, const Decimal &num, const Decimal &den)
{
    if (den.isZero())
        return Decimal(0, 2);
    // The powers of ten cancel the three scales and leave the quotient in hundredths. For 10.00 ×
    // 1.00 / 3.00 the units are 1000, 100 and 300, so n is 1000000000, d is 3000000, and the
    // quotient 333.3 rounds up to 334, which is 3.34.
    const i128 n = i128(v.units()) * i128(num.units()) * pow10(den.scale() + 2);
    const i128 d = i128(den.units()) * pow10(v.scale() + num.scale());
    const i128 q = ceilDiv(n, d);
    // Checked while still in 128 bits, because narrowing first would silently cut the value.
    if (q > std::numeric_limits<qint64>::max() || q < std::numeric_limits<qint64>::min())
        throw std::overflow_error("ShareUp overflow");
    return Decimal(qint64(q), 2);
}

QList<std::optional<Decimal>> DistributePayment(const QList<DueRow> &rows, const Decimal &paid)
{
    Decimal debts, accruals;
    // These totals are the denominators of the shares, so the rows counted here must be the ones
    // TakesPayment accepts below. An overpaid row adds only its net accrual: -30 at the start and
    // 100 accrued add 70.
    for (const DueRow &r : rows) {
        if (r.start.sign() > 0) {
            debts += r.start;
            accruals += r.accrued;
        } else if (-r.start < r.accrued) {
            accruals += r.start + r.accrued;
        }
    }
    // Debts are served first: 130 paid against debts of 100 leaves 30 for the accruals. With 80
    // paid, all of it goes to debts and the accruals get 0.
    const Decimal towardsDebts = debts < paid ? debts : paid;
    const Decimal towardsAccruals = paid - towardsDebts;
    // A quotient above 1 counts as 1: nobody receives more than is due.
    const Decimal accrualNum = towardsAccruals > accruals ? accruals : towardsAccruals;
    const Decimal debtNum = towardsDebts > debts ? debts : towardsDebts;

    Decimal leftDebts = towardsDebts, leftAccruals = towardsAccruals;
    QList<std::optional<Decimal>> out;
    out.reserve(rows.size());
    for (const DueRow &r : rows) {
        if (!TakesPayment(r)) {
            out.append(std::nullopt);
            continue;
        }
        if (r.start.sign() > 0) {
            Decimal x = ShareUp(r.start, debtNum, debts);
            x = std::min(x, r.start);
            // Rounding up can promise more than was paid, so each share is also limited by what is
            // left. Three debts of 1.00 with 1.00 paid give 0.34, 0.34 and then 0.32.
            x = std::min(x, leftDebts);
            leftDebts -= x;
            Decimal y = ShareUp(r.accrued, accrualNum, accruals);
            y = std::min(y, r.accrued);
            y = std::min(y, leftAccruals);
            leftAccruals -= y;
            out.append(RoundVar(x + y, 2));
        } else {
            const Decimal due = r.start + r.accrued;
            Decimal y = ShareUp(due, accrualNum, accruals);
            y = std::min(y, due);
            y = std::min(y, leftAccruals);
            leftAccruals -= y;
            out.append(RoundVar(y, 2));
        }
    }
    return out;
}

QDate PeriodStart(int year, int ms1)
{
    return QDate(year, ms1, 1);
}

QDate PeriodEnd(int year, int ms2)
{
    // The first of the month supplies the month's length, leap years included: month 2 of 2012
    // ends on the 29th. An invalid month gives a null date.
    const QDate first(year, ms2, 1);
    return first.isValid() ? QDate(year, ms2, first.daysInMonth()) : QDate();
}

DateRange NewWorkPeriod(int year, int ms1, int ms2, const QList<QDate> &ends)
{
    QDate start = PeriodStart(year, ms1);
    const QDate end = PeriodEnd(year, ms2);
    // The latest end wins whatever the order of the list, and invalid dates are skipped. For
    // months 1 to 3 of 2014 with an end on 15 February, the start becomes 16 February.
    for (const QDate &e : ends)
        if (e.isValid() && e.addDays(1) > start)
            start = e.addDays(1);
    // An end on 31 March would push the start to 1 April, past the period, so it is pulled back to
    // 31 March.
    if (!(start < end))
        start = end;
    return {start, end};
}

int CheckWorkPeriod(const QDate &start, const QDate &end, const DateRange &reporting)
{
    if (!start.isValid())
        return 1;
    if (!end.isValid())
        return 2;
    // A reporting bound that is not a valid date sets no limit. When several things are wrong the
    // first test decides, and reversed dates are blamed on the start.
    if (reporting.start.isValid() && start < reporting.start)
        return 1;
    if (reporting.end.isValid() && end > reporting.end)
        return 2;
    if (start > end)
        return 1;
    return 0;
}

QString WorkPeriodMessage(const QDate &start, const QDate &end, const DateRange &reporting)
{
    // The conditions together match those of CheckWorkPeriod, so the text is empty exactly when
    // that returns 0; a rule changed in one must be changed in the other.
    if (!start.isValid() || !end.isValid())
        return QStringLiteral("Укажите дату");
    if ((reporting.start.isValid() && start < reporting.start) || (reporting.end.isValid() && end > reporting.end))
        return QStringLiteral("Дата вне отчетного периода ") + reporting.start.toString(QStringLiteral("dd.MM.yyyy"))
               + QStringLiteral(" - ") + reporting.end.toString(QStringLiteral("dd.MM.yyyy"));
    if (start > end)
        return QStringLiteral("Дата начала позже даты окончания");
    return {};
}

}
