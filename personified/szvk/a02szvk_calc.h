#pragma once
// The computations over the periods of work before 2002 that the SZV-K windows, its
// print and its file share: the seniority from the sums of the periods' dates, the
// summary of a set of periods with its mark, the feature marks of a set of period
// lines, and the texts of durations.
#include "platform/common/decimal.h"

#include <QDate>
#include <QString>
#include <QVector>

namespace szvk {

// The sums of the calendar day, month and year of every start (s*) and end (e*)
// date of a set of periods.
struct DateSums {
    int sd = 0, sm = 0, sy = 0, ed = 0, em = 0, ey = 0;
    void Add(const QDate &start, const QDate &end);
};

struct Seniority {
    int years = 0, months = 0, days = 0;
    bool operator==(const Seniority &) const = default;
};

// Months of 30 days, years of 12 months.
Seniority SeniorityFromSums(DateSums s);

// An organisation whose kind of activity begins with "РАБ" (any letter case) counts
// its periods up to the day after their last day.
bool CountsDayAfter(const QString &p15);
QDate CountedEnd(const QDate &dat2, bool dayAfter);

struct Period {
    QDate dat1, dat2;
    bool dayAfter = false;   // of an organisation that counts the day after
};

// "-" one period; "=" each starting where the previous one ends; "#" a gap
// somewhere; "?" an overlap somewhere (it outranks a gap); empty without periods.
struct Summary {
    QDate first, last;
    QString mark;
    Seniority seniority;
};
// The periods in the order they are read (organisations, then their lines).
Summary Summarise(const QVector<Period> &periods);

// A period line's codes (additional lines included); a null counts as empty text or 0.
struct Line {
    QString p14, p11, p11a, p12, p10, p13;
    Decimal p14a, p13e;
    int p12a = 0, p12b = 0, p12c = 0, p13a = 0, p13b = 0, p13c = 0, p13d = 0;
};
// Each mark holds when at least one line has it: territorial conditions (ТУ),
// special working conditions (ОУ), counted seniority (ИС), maternity and child-care
// leave (ДД), long service (ВЛ).
struct Features {
    bool tu = false, ou = false, is = false, dd = false, vl = false;
    bool any() const { return tu || ou || is || dd || vl; }
};
Features FeaturesOf(const QVector<Line> &lines);
// "*" or empty.
inline QString Mark(bool on) { return on ? QStringLiteral("*") : QString(); }

// One line's share of a printed total: its dates (the end as counted), or a duration
// given as years, months and days instead (added to the end sums).
struct TotalEntry {
    QDate start, end;
    QString code;
    Decimal coefficient;
    int years = 0, months = 0, days = 0;
};
struct TotalRow {
    QString code;
    Decimal coefficient;
    Seniority seniority;
    bool operator==(const TotalRow &) const = default;
};
// The entries grouped by code and coefficient (in their order), each group's
// seniority from its sums, then empty rows until there are two.
QVector<TotalRow> GroupTotals(QVector<TotalEntry> entries);

// The check of a period's dates before it is saved: both given, neither after
// 31.12.2001, the first not after the last. 0 when they will do, else the date to
// correct (1 the first, 2 the last) with its message.
struct DateProblem {
    int field = 0;
    QString message;
};
DateProblem CheckPeriodDates(const QDate &dat1, const QDate &dat2);

// "5 лет 3 мес", "1 лет 14 дни": each non-zero part.
QString DurationText(int years, int months, int days);
// "7 час 30 мин"; without hours " 45 мин".
QString HoursText(int hours, int minutes);

} // namespace szvk
