// The SZV-K computations over periods of work before 2002, as tables of cases: the
// seniority from the sums of the periods' dates, the summary mark of a set of
// periods, the feature marks of period lines and the duration texts.
#include "personified/szvk/a02szvk_calc.h"

#include <QTest>

using namespace szvk;

// The rows of printTotals travel as QVector<TotalEntry> through QMetaType, which needs the element
// type declared. The macro specialises a Qt template, so it stands at global scope, outside the
// unnamed namespace.
Q_DECLARE_METATYPE(szvk::TotalEntry)

namespace {

// Text that does not fit the pattern, the empty string included, gives an invalid QDate; the
// periodDates rows use this to pass an empty date.
QDate d(const char *ddmmyyyy) { return QDate::fromString(QString::fromLatin1(ddmmyyyy), QStringLiteral("dd.MM.yyyy")); }

// All three numbers go into one string, so a failed comparison shows the whole duration at once.
QString text(const Seniority &s) { return QStringLiteral("%1 %2 %3").arg(s.years).arg(s.months).arg(s.days); }

// "01.01.1990-31.12.1994;01.01.1995-15.06.1998" into periods.
QVector<Period> periods(const QString &list, bool dayAfter)
{
    QVector<Period> out;
    // Skipping empty parts makes an empty list yield no periods, as the "none" row of summary
    // needs; a part without a dash would have no ends[1] to read.
    for (const QString &p : list.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList ends = p.split(QLatin1Char('-'));
        out.append({d(ends[0].toLatin1().constData()), d(ends[1].toLatin1().constData()), dayAfter});
    }
    return out;
}

} // namespace

// Qt Test runs each slot once for every row that its _data partner adds, so a new case needs only
// a new row.
class TestSzvkCalc : public QObject {
    Q_OBJECT
private slots:
    void seniorityFromSums_data();
    void seniorityFromSums();
    void summary_data();
    void summary();
    void features_data();
    void features();
    void durationTexts_data();
    void durationTexts();
    void periodDates_data();
    void periodDates();
    void printTotals_data();
    void printTotals();
};

// The start sums are subtracted from the end sums, with 30 days to a month and 12 months to a
// year.
void TestSzvkCalc::seniorityFromSums_data()
{
    QTest::addColumn<QVector<int>>("sums");   // SD SM SY ED EM EY
    QTest::addColumn<QString>("seniority");   // years months days
    // 46-2 is 44 days, 18-2 is 16 months, 3992-3985 is 7 years. 44 days leave 14 and carry a
    // month; 17 months leave 5 and carry a year.
    QTest::newRow("two periods, carries days and months") << QVector<int>{2, 2, 3985, 46, 18, 3992} << "8 5 14";
    // 5-20 is -15 days, so a month of 30 is borrowed and 15 remain; 2-11-1 is -10 months, so 12
    // are borrowed and 2 remain, which uses up the one year.
    QTest::newRow("borrows a month and a year") << QVector<int>{20, 11, 2000, 5, 2, 2001} << "0 2 15";
    // 30-1 is 29, the largest day count that stays in days; in the next row 31-1 is 30 and becomes
    // a month.
    QTest::newRow("one day less than a month") << QVector<int>{1, 2, 2000, 30, 2, 2000} << "0 0 29";
    QTest::newRow("exactly thirty days") << QVector<int>{1, 2, 2000, 31, 2, 2000} << "0 1 0";
}

void TestSzvkCalc::seniorityFromSums()
{
    QFETCH(QVector<int>, sums);
    QFETCH(QString, seniority);
    const DateSums s{sums[0], sums[1], sums[2], sums[3], sums[4], sums[5]};
    QCOMPARE(text(SeniorityFromSums(s)), seniority);
}

// The end counted is the last day, or the day after it at an organisation whose
// kind of activity begins with "РАБ".
void TestSzvkCalc::summary_data()
{
    QTest::addColumn<QString>("p15");
    QTest::addColumn<QString>("list");
    // "-" stands for a single period, "=" for a next period that starts on the counted end, "#"
    // for a gap, "?" for an overlap, and the empty mark for no periods.
    QTest::addColumn<QString>("mark");
    QTest::addColumn<QString>("seniority");
    QTest::newRow("half a month") << "УЧЕБА" << "01.02.2000-15.02.2000" << "-" << "0 0 14";
    // Lower case is matched too: the counted end is 16.02.2000, and 16-1 gives 15 days.
    QTest::newRow("half a month at РАБ") << "раб" << "01.02.2000-15.02.2000" << "-" << "0 0 15";
    // The counted end is 31.12.1994 itself, so a start on 01.01.1995 does not meet it and is
    // marked as a gap.
    QTest::newRow("two periods, not РАБ") << "УЧЕБА" << "01.01.1990-31.12.1994;01.01.1995-15.06.1998" << "#"
                                          << "8 5 14";
    // The counted ends are 01.01.1995 and 16.06.1998, with sums 17, 7, 3993; less 2, 2, 3985 that
    // is 15 days, 5 months, 8 years.
    QTest::newRow("РАБ, next from the day after") << "РАБОТА" << "01.01.1990-31.12.1994;01.01.1995-15.06.1998"
                                                  << "=" << "8 5 15";
    QTest::newRow("РАБ, a gap") << "РАБ" << "01.01.1990-31.12.1994;01.02.1995-15.06.1998" << "#" << "8 4 15";
    // Overlapping time is not taken out: December 1994 counts in both periods, one month more than
    // the 8 5 15 of the unbroken pair.
    QTest::newRow("РАБ, an overlap") << "РАБ" << "01.01.1990-31.12.1994;01.12.1994-15.06.1998" << "?" << "8 6 15";
    // An overlap outweighs a gap whichever comes first, as this row and the next show with the
    // same seniority.
    QTest::newRow("gap, then overlap") << "РАБ"
                                       << "01.01.1990-31.12.1990;01.03.1991-31.12.1991;01.06.1991-31.12.1992" << "?"
                                       << "3 5 0";
    QTest::newRow("overlap, then gap") << "РАБ"
                                       << "01.01.1990-31.12.1990;01.06.1990-31.12.1991;01.03.1992-31.12.1992" << "?"
                                       << "3 5 0";
    QTest::newRow("none") << "РАБ" << "" << "" << "0 0 0";
}

void TestSzvkCalc::summary()
{
    QFETCH(QString, p15);
    QFETCH(QString, list);
    QFETCH(QString, mark);
    QFETCH(QString, seniority);
    const QVector<Period> ps = periods(list, CountsDayAfter(p15));
    const Summary s = Summarise(ps);
    QCOMPARE(s.mark, mark);
    QCOMPARE(text(s.seniority), seniority);
    // first() and last() may not be called on an empty vector, so the "none" row stops at the mark
    // and the seniority.
    if (!ps.isEmpty()) {
        QCOMPARE(s.first, ps.first().dat1);
        QCOMPARE(s.last, ps.last().dat2);
    }
}

void TestSzvkCalc::features_data()
{
    QTest::addColumn<int>("which");       // the field set on the one line
    QTest::addColumn<QString>("marks");   // ТУ ОУ ИС ДД ВЛ
    QTest::newRow("nothing, blanks only") << 0 << "-----";
    QTest::newRow("territorial code") << 1 << "*----";
    QTest::newRow("district coefficient alone") << 2 << "*----";
    QTest::newRow("position in the list") << 3 << "-*---";
    QTest::newRow("counted seniority days") << 4 << "--*--";
    QTest::newRow("child-care leave") << 5 << "---*-";
    QTest::newRow("share of the rate") << 6 << "----*";
    QTest::newRow("long service hours") << 7 << "----*";
}

void TestSzvkCalc::features()
{
    QFETCH(int, which);
    QFETCH(QString, marks);
    Line line;
    // Both texts start as blanks in every row, so row 0 shows that blank text sets no mark.
    line.p14 = line.p11 = QStringLiteral("  ");
    // One field is set per row, so each mark has a single possible cause.
    switch (which) {
    case 1: line.p14 = QStringLiteral("РКС"); break;
    case 2: line.p14a = Decimal(150, 2); break;
    case 3: line.p11a = QStringLiteral("2290000а"); break;
    case 4: line.p12c = 3; break;
    case 5: line.p10 = QStringLiteral("ДЕТИ"); break;
    case 6: line.p13e = Decimal(50, 2); break;
    case 7: line.p13b = 7; break;
    default: break;
    }
    // The mark holds for the set when one line has it; an empty line beside changes nothing.
    const Features f = FeaturesOf({Line(), line});
    QString got;
    // The order here must match the order of signs in the marks column.
    for (bool on : {f.tu, f.ou, f.is, f.dd, f.vl})
        got += on ? QLatin1Char('*') : QLatin1Char('-');
    QCOMPARE(got, marks);
    QCOMPARE(f.any(), which != 0);
}

void TestSzvkCalc::durationTexts_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QVector<int>>("values");
    QTest::addColumn<QString>("text");
    QTest::newRow("years and months") << "d" << QVector<int>{5, 3, 0} << "5 лет 3 мес";
    QTest::newRow("all three") << "d" << QVector<int>{8, 5, 14} << "8 лет 5 мес 14 дни";
    // The space belongs to the days part, so it stays when the parts before it are zero and left
    // out.
    QTest::newRow("days only") << "d" << QVector<int>{0, 0, 14} << " 14 дни";
    QTest::newRow("zero") << "d" << QVector<int>{0, 0, 0} << "";
    QTest::newRow("hours and minutes") << "m" << QVector<int>{7, 30} << "7 час 30 мин";
    QTest::newRow("minutes only") << "m" << QVector<int>{0, 45} << " 45 мин";
}

void TestSzvkCalc::durationTexts()
{
    QFETCH(QString, kind);
    QFETCH(QVector<int>, values);
    QFETCH(QString, text);
    // Only the chosen branch is evaluated, so the two-element rows of kind "m" never reach
    // values[2].
    QCOMPARE(kind == QLatin1String("d") ? DurationText(values[0], values[1], values[2]) : HoursText(values[0], values[1]),
             text);
}

// The period card's check before a period line is saved: which date it sends the
// user back to, and what it says.
void TestSzvkCalc::periodDates_data()
{
    QTest::addColumn<QString>("dat1");
    QTest::addColumn<QString>("dat2");
    // 0 means the dates are accepted, 1 points to the first date and 2 to the last.
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("message");
    QTest::newRow("up to the last day of 2001") << "01.01.1995" << "31.12.2001" << 0 << "";
    QTest::newRow("one day") << "15.06.1998" << "15.06.1998" << 0 << "";
    QTest::newRow("first day empty") << "" << "31.12.1999" << 1 << "Период с  \"   .   .   \"  ?";
    // The last date is empty as well, yet field 1 is expected: the first date is judged before the
    // last.
    QTest::newRow("first day in 2002") << "01.01.2002" << "" << 1 << "\"Период с\" > \"31.12.2001\"";
    QTest::newRow("last day empty") << "01.01.1995" << "" << 2 << "период по  \"   .   .   \"  ?";
    QTest::newRow("last day in 2002") << "01.01.1995" << "01.01.2002" << 2 << "\"период по\" > \"31.12.2001\"";
    QTest::newRow("first after last") << "02.01.1995" << "01.01.1995" << 1 << "\"Период с\" > \"период по\"";
}

void TestSzvkCalc::periodDates()
{
    QFETCH(QString, dat1);
    QFETCH(QString, dat2);
    QFETCH(int, field);
    QFETCH(QString, message);
    const DateProblem p = CheckPeriodDates(d(dat1.toLatin1().constData()), d(dat2.toLatin1().constData()));
    QCOMPARE(p.field, field);
    QCOMPARE(p.message, message);
}

// The printed totals of one employee, grouped by code (and coefficient); at least two
// rows, the missing ones empty.
void TestSzvkCalc::printTotals_data()
{
    QTest::addColumn<QVector<TotalEntry>>("entries");
    QTest::addColumn<QStringList>("rows");   // "code coefficient years months days"
    const TotalEntry a{d("01.01.1990"), d("31.12.1994"), QStringLiteral("РКС"), Decimal(150, 2)};
    const TotalEntry b{d("01.01.1995"), d("15.06.1998"), QStringLiteral("РКС"), Decimal(150, 2)};
    QTest::newRow("one code: its row and an empty one") << QVector<TotalEntry>{a, b}
                                                        << QStringList{"РКС 1.50 8 5 14", " 0.00 0 0 0"};
    QTest::newRow("nothing: two empty rows") << QVector<TotalEntry>{} << QStringList{" 0.00 0 0 0", " 0.00 0 0 0"};
    TotalEntry c = b;
    c.coefficient = Decimal(170, 2);
    // The entries go in as 1.70, 1.50 and come out the other way round, so the rows do not follow
    // the input order.
    QTest::newRow("two coefficients, two rows") << QVector<TotalEntry>{c, a}
                                                << QStringList{"РКС 1.50 5 0 0", "РКС 1.70 3 5 14"};
    // The trailing 2, 6, 0 replace what the dates would give (3 5 14); with the 5 0 0 of the other
    // entry they make 7 6 0.
    const TotalEntry counted{d("01.01.1995"), d("15.06.1998"), QStringLiteral("27-1"), Decimal(), 2, 6, 0};
    const TotalEntry dates{d("01.01.1990"), d("31.12.1994"), QStringLiteral("27-1"), Decimal()};
    QTest::newRow("counted seniority adds to the dates") << QVector<TotalEntry>{counted, dates}
                                                         << QStringList{"27-1 0.00 7 6 0", " 0.00 0 0 0"};
}

void TestSzvkCalc::printTotals()
{
    QFETCH(QVector<TotalEntry>, entries);
    QFETCH(QStringList, rows);
    QStringList got;
    // An empty row has an empty code, so its text begins with the separating space.
    for (const TotalRow &r : GroupTotals(entries))
        got << QStringLiteral("%1 %2 %3").arg(r.code, r.coefficient.toString(2, QLatin1Char('.')), text(r.seniority));
    QCOMPARE(got, rows);
}

TESTKIT_MAIN(TestSzvkCalc)
#include "tst_szvk_calc.moc"
#include "testkit/suite.h"
