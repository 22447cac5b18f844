/*
 * Computes lengths of service, marks and texts from values handed in, with no database access and
 * no state kept between calls. Summarise and GroupTotals both add up date parts in DateSums and
 * leave it to SeniorityFromSums to turn the sums into years, months and days. The day-after rule
 * is applied by Summarise itself through CountedEnd, while GroupTotals expects ends that have
 * already been through it. The feature marks, the date check and the texts stand apart from this
 * path.
 */
#include "personified/szvk/a02szvk_calc.h"

#include "core/zrfuncs.h"

#include <algorithm>

namespace szvk {

void DateSums::Add(const QDate &start, const QDate &end)
{
    // An invalid QDate yields 0 for its parts, so a period with one date missing would distort the
    // sums; both dates should be valid.
    sd += start.day();
    sm += start.month();
    sy += start.year();
    ed += end.day();
    em += end.month();
    ey += end.year();
}

// Days come first, since their borrowing and carrying changes the end months, then months, which
// change the end years. From 15.03.1990 to 10.05.1995 the days are 10 - 15 = -5, so 25 with a
// month borrowed, the months 4 - 3 = 1 and the years 5. The sums are a copy, so the caller's stay
// as they were.
Seniority SeniorityFromSums(DateSums s)
{
    Seniority r;
    r.days = s.ed - s.sd;
    while (r.days < 0) {
        r.days += 30;
        --s.em;
    }
    // Sums over several periods can exceed a month: 75 days become 2 months and 15 days.
    while (r.days > 29) {
        r.days -= 30;
        ++s.em;
    }
    r.months = s.em - s.sm;
    while (r.months < 0) {
        r.months += 12;
        --s.ey;
    }
    while (r.months > 11) {
        r.months -= 12;
        ++s.ey;
    }
    r.years = s.ey - s.sy;
    return r;
}

bool CountsDayAfter(const QString &p15)
{
    return p15.trimmed().startsWith(QStringLiteral("РАБ"), Qt::CaseInsensitive);
}

// 01.02.1990 to 28.02.1990 counts as 27 days, but with the end moved to 01.03.1990 as exactly one
// month.
QDate CountedEnd(const QDate &dat2, bool dayAfter)
{
    return dayAfter ? dat2.addDays(1) : dat2;
}

Summary Summarise(const QVector<Period> &periods)
{
    Summary out;
    DateSums sums;
    QDate previousEnd;
    // The first and last dates are taken as entered, without the day after, and do not depend on
    // the order of the periods.
    for (const Period &p : periods) {
        if (p.dat1.isValid() && (!out.first.isValid() || p.dat1 < out.first))
            out.first = p.dat1;
        if (p.dat2.isValid() && (!out.last.isValid() || p.dat2 > out.last))
            out.last = p.dat2;
    }
    // Each period is compared only with the one before it, so the order given matters. The mark
    // can move from "=" to "#" and from either to "?", which then stays. A period ending 31.03 and
    // one starting 01.04 give "=" if the first counts the day after, otherwise "#".
    for (const Period &p : periods) {
        const QDate start = p.dat1, end = CountedEnd(p.dat2, p.dayAfter);
        if (!previousEnd.isValid()) {
            out.mark = QStringLiteral("-");
        } else if (out.mark == QLatin1String("-")) {
            out.mark = start == previousEnd ? QStringLiteral("=")
                       : start > previousEnd ? QStringLiteral("#")
                                             : QStringLiteral("?");
        } else if (out.mark == QLatin1String("=")) {
            if (start > previousEnd)
                out.mark = QStringLiteral("#");
            else if (start < previousEnd)
                out.mark = QStringLiteral("?");
        } else if (out.mark == QLatin1String("#")) {
            if (start < previousEnd)
                out.mark = QStringLiteral("?");
        }
        previousEnd = end;
        sums.Add(start, end);
    }
    out.seniority = SeniorityFromSums(sums);
    return out;
}

// A mark once set stays set; codes of blanks alone do not count, but a non-zero number without a
// code does.
Features FeaturesOf(const QVector<Line> &lines)
{
    Features f;
    for (const Line &l : lines) {
        f.tu = f.tu || !l.p14.trimmed().isEmpty() || !l.p14a.isZero();
        f.ou = f.ou || !l.p11.trimmed().isEmpty() || !l.p11a.trimmed().isEmpty();
        f.is = f.is || !l.p12.trimmed().isEmpty() || l.p12a != 0 || l.p12b != 0 || l.p12c != 0;
        f.dd = f.dd || !l.p10.trimmed().isEmpty();
        f.vl = f.vl || !l.p13.trimmed().isEmpty() || l.p13a != 0 || l.p13b != 0 || l.p13c != 0 || l.p13d != 0
               || !l.p13e.isZero();
    }
    return f;
}

QVector<TotalRow> GroupTotals(QVector<TotalEntry> entries)
{
    // Sorting brings equal code and coefficient together, so the loop can close a group by looking
    // at the next entry alone.
    std::stable_sort(entries.begin(), entries.end(), [](const TotalEntry &a, const TotalEntry &b) {
        return a.code != b.code ? a.code < b.code : a.coefficient < b.coefficient;
    });
    QVector<TotalRow> rows;
    DateSums sums;
    for (int i = 0; i < entries.size(); ++i) {
        const TotalEntry &e = entries.at(i);
        // A duration goes into the end sums with nothing added to the start sums, so the
        // subtraction returns it unchanged and it mixes with dated entries: 20 and 15 days in one
        // group make 1 month 5 days.
        if (e.years != 0 || e.months != 0 || e.days != 0) {
            sums.ey += e.years;
            sums.em += e.months;
            sums.ed += e.days;
        } else {
            sums.Add(e.start, e.end);
        }
        const bool last = i + 1 == entries.size() || entries.at(i + 1).code != e.code
                          || !(entries.at(i + 1).coefficient == e.coefficient);
        if (last) {
            rows.append({e.code, e.coefficient, SeniorityFromSums(sums)});
            sums = DateSums();
        }
    }
    while (rows.size() < 2)
        rows.append(TotalRow());
    return rows;
}

// The first problem found is returned, and each date is tested for validity before it is compared.
// 31.12.2001 itself passes, and so do two equal dates.
DateProblem CheckPeriodDates(const QDate &dat1, const QDate &dat2)
{
    const QDate last(2001, 12, 31);
    const QString blank = QStringLiteral("  \"   .   .   \"  ?");
    const auto quoted = [](const QString &a, const QString &b) {
        return QLatin1Char('"') + a + QStringLiteral("\" > \"") + b + QLatin1Char('"');
    };
    if (!dat1.isValid())
        return {1, QStringLiteral("Период с") + blank};
    if (dat1 > last)
        return {1, quoted(QStringLiteral("Период с"), QStringLiteral("31.12.2001"))};
    if (!dat2.isValid())
        return {2, QStringLiteral("период по") + blank};
    if (dat2 > last)
        return {2, quoted(QStringLiteral("период по"), QStringLiteral("31.12.2001"))};
    if (dat1 > dat2)
        return {1, quoted(QStringLiteral("Период с"), QStringLiteral("период по"))};
    return {};
}

// Months and days bring their own leading space, so a text without years starts with a space, and
// three zeros give an empty text.
QString DurationText(int years, int months, int days)
{
    QString t;
    if (years != 0)
        t = FormatNumberDash(years, 0, QStringLiteral(" ")) + QStringLiteral("лет");
    if (months != 0)
        t += QLatin1Char(' ') + FormatNumberDash(months, 0, QStringLiteral(" ")) + QStringLiteral("мес");
    if (days != 0)
        t += QLatin1Char(' ') + FormatNumberDash(days, 0, QStringLiteral(" ")) + QStringLiteral("дни");
    return t;
}

// Nothing is carried over: 90 minutes are not turned into hours.
QString HoursText(int hours, int minutes)
{
    QString t;
    if (hours != 0)
        t = FormatNumberDash(hours, 0, QStringLiteral(" ")) + QStringLiteral("час");
    if (minutes != 0)
        t += QLatin1Char(' ') + FormatNumberDash(minutes, 0, QStringLiteral(" ")) + QStringLiteral("мин");
    return t;
}

} // namespace szvk
