#pragma once
// Calculations of ADV-6-2 individual records, exact in Decimal: the automatic
// contributions of a record, the debt at the end of the period, the distribution
// of the contributions paid in a period over its records, and the dates proposed
// for a new period of work.
#include "platform/common/decimal.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace adv62 {

// Insurance-part and funded-part rates of a record, in per cent: no birth date
// gives 0 and 0; born 1967 or later S67 and N67; earlier S66 and 0.
struct Rates {
    Decimal pst;
    Decimal pnk;
};
Rates RecordRates(const QDate &birth, const Decimal &s66, const Decimal &s67, const Decimal &n67);

// The base of the automatic accrual: from 2013 the three monthly amounts "до
// превыш" (PM1 + PM2 + PM3), before that the record's own base OPS. A missing
// amount counts 0.
Decimal ContributionBase(int year, const std::optional<Decimal> &pm1,
                         const std::optional<Decimal> &pm2, const std::optional<Decimal> &pm3,
                         const std::optional<Decimal> &ops);

// base × rate / 100 rounded half away from zero to the kopeck.
Decimal Contribution(const Decimal &base, const Decimal &rate);

// "Долг на конец": the debt at the start plus the accrual less the payment.
Decimal DebtAtEnd(const Decimal &atStart, const Decimal &accrued, const Decimal &paid);

// One row of the reporting statement for one part (insurance or funded): the
// balance owed at the start (negative: overpaid) and the accrual of the period.
struct DueRow {
    Decimal start;
    Decimal accrued;
};

// Whether a row takes part in the distribution: it owes at the start, or its
// accrual is more than its overpayment.
bool TakesPayment(const DueRow &row);

// Shares of `paid` over `rows` in their order: first towards the debts at the
// start, in proportion, then the rest towards the accruals (an overpayment at the
// start reduces the accrual), in proportion. Each share is the exact product
// and quotient rounded up to the kopeck, capped by what the row is due and by
// what is left of the payment, so the shortfall falls on the rows walked last.
// Rows that take no part get an empty value (their payment is left alone).
QList<std::optional<Decimal>> DistributePayment(const QList<DueRow> &rows, const Decimal &paid);

// v × num / den rounded up (towards plus infinity) to the kopeck, exactly;
// 0 when den is 0.
Decimal ShareUp(const Decimal &v, const Decimal &num, const Decimal &den);

// The first and last day of a reporting period of months ms1..ms2 of a year.
QDate PeriodStart(int year, int ms1);
QDate PeriodEnd(int year, int ms2);

// Dates proposed for a new main period of work: from the day after the latest
// end already entered (at the earliest the first day of the reporting period)
// to the last day of the reporting period; when the periods already reach that
// day, that single day.
struct DateRange {
    QDate start;
    QDate end;
};
DateRange NewWorkPeriod(int year, int ms1, int ms2, const QList<QDate> &ends);

// Whether a main period of work is acceptable: both dates, start not after end,
// both within the reporting period. Returns 0 when it is, 1 when the start is
// wrong, 2 when the end is.
int CheckWorkPeriod(const QDate &start, const QDate &end, const DateRange &reporting);
// What the user is told about such a period (empty when it will do): a missing date,
// a date outside the reporting period (which it names), a start after the end.
QString WorkPeriodMessage(const QDate &start, const QDate &end, const DateRange &reporting);

}
