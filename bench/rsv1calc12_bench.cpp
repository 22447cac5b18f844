// RSV-1 2012: section 1 of a report over 10,000 section 2 tariff rows through the
// calculation engine (the 2012 form's table over the shared engine: each row's
// bases and contributions by the cumulative rule, the accrued lines 110-114 in
// three columns), beside a hand-written Decimal function computing the same lines
// from the same rows (same run, same machine).
//
//     bench_rsv1calc12_bench [--benchmark_filter=...]
#include "rsv1/a12/a12rsv1_year.h"
#include "rsv1/a13/a13rsv1_calc.h"

#include <QCoreApplication>
#include <QVariantMap>

#include <benchmark/benchmark.h>

namespace {

// Fills global rows and a zeroed header with synthetic tariff data, then times two ways of
// reducing them to accrued totals: the engine call, which fills a map by line name, and a plain
// loop over the rows, which fills a 4×3 array. Both read the same globals, so the rows must be
// built before either runs. Before any timing, main compares the twelve resulting cells and exits
// with 1 if one differs, so times are reported only for two calculations that agree on those
// cells.
constexpr int kRows = 10000;
QList<QVariantMap> g_rows;
QVariantMap g_header;

// Takes whole cents and gives them a scale of 2, so money(10003) is 100.03 and no binary fraction
// enters the inputs.
QVariant money(qint64 cents)
{
    return Decimal(cents, 2).toVariant();
}

void setUpRows()
{
    const char *const lines[] = {"P201", "P202", "P203", "P211", "P212", "P213", "P221", "P222", "P223",
                                 "P231", "P232", "P233", "P271", "P272", "P273", "P274"};
    for (int i = 0; i < kRows; ++i) {
        QVariantMap r;
        // The code cycles through 01 to 99 with a leading zero: row 0 gets "01", row 98 gets "99"
        // and row 99 starts again at "01".
        r.insert(QStringLiteral("TAR"), QStringLiteral("%1").arg(i % 99 + 1, 2, 10, QLatin1Char('0')));
        // Every line gets a zero in all four columns first, because v() dereferences whatever it
        // finds under a name; the loop below then replaces four of the lines, as insert overwrites
        // an existing key.
        for (const char *l : lines)
            for (const char *s : {"N", "M1", "M2", "M3"})
                r.insert(QLatin1String(l) + QLatin1String(s), money(0));
        for (const char *s : {"N", "M1", "M2", "M3"}) {
            r.insert(QStringLiteral("P201") + QLatin1String(s), money(10003 + i));
            r.insert(QStringLiteral("P202") + QLatin1String(s), money(20001 + 7 * i));
            r.insert(QStringLiteral("P231") + QLatin1String(s), money(i % 5));
            r.insert(QStringLiteral("P271") + QLatin1String(s), money(30005 + 3 * i));
        }
        r.insert(QStringLiteral("S66"), Decimal(22, 0).toVariant());
        r.insert(QStringLiteral("S67"), Decimal(16, 0).toVariant());
        r.insert(QStringLiteral("N67"), Decimal(6, 0).toVariant());
        r.insert(QStringLiteral("SMX"), Decimal(10, 0).toVariant());
        r.insert(QStringLiteral("FMS"), Decimal(51, 1).toVariant());
        g_rows << r;
    }
    for (const char *l : {"P100", "P14N", "P141", "P142", "P143", "P145"})
        for (const char *x : {"STR", "NAK", "FMS"})
            g_header.insert(QLatin1String(l) + QLatin1String(x), money(0));
}

void BM_Engine(benchmark::State &state)
{
    for (auto _ : state) {
        // A fresh map for each iteration, so no result of the previous pass is carried into the
        // next one.
        QVariantMap out;
        rsv1::a13::CalcHeader(rsv1::a12::Year2012(), g_header, g_rows, {}, out);
        benchmark::DoNotOptimize(out);
    }
}

// The same lines by hand: every value read by name, each contribution the growth of
// the rounded contribution on the year-to-date base.
struct Lines {
    Decimal l[4][3];   // 110-113 × STR, NAK, FMS
};

// The name must be present in the row and hold a convertible value, since the result of
// fromVariant is dereferenced without a test.
Decimal v(const QVariantMap &r, const QString &name)
{
    return *Decimal::fromVariant(r.value(name));
}

// Rounds the contribution on the running base, not on each month, and gives each month the
// difference from the previous rounded figure. With 300.05 in all four bases and a rate of 5.1,
// the rounded steps are 15.30, 30.61, 45.91 and 61.21, so out becomes 61.21, 15.31, 15.30, 15.30.
// Rounding months separately would lose the extra cent.
void cumulative(const Decimal &bn, const Decimal bm[3], const Decimal &rate, Decimal out[4])
{
    const Decimal hundredth(1, 2);
    Decimal base = bn;
    const Decimal c0 = RoundVar(base * rate * hundredth, 2);
    Decimal before = c0;
    for (int k = 0; k < 3; ++k) {
        base = base + bm[k];
        const Decimal c = RoundVar(base * rate * hundredth, 2);
        out[k + 1] = c - before;
        before = c;
    }
    // The first slot takes the last running figure, which covers the opening base and all three
    // months; c0 itself is not returned.
    out[0] = before;
}

Lines handWritten(const QList<QVariantMap> &rows)
{
    static const QString S[4] = {QStringLiteral("N"), QStringLiteral("M1"), QStringLiteral("M2"), QStringLiteral("M3")};
    const Decimal hundredth(1, 2);
    Lines t;
    for (const QVariantMap &r : rows) {
        Decimal b66[4], b67[4], bx[4], bf[4];
        for (int k = 0; k < 4; ++k) {
            const QString &s = S[k];
            b66[k] = v(r, QStringLiteral("P201") + s) + v(r, QStringLiteral("P203") + s) - v(r, QStringLiteral("P211") + s) -
                     v(r, QStringLiteral("P213") + s) - v(r, QStringLiteral("P221") + s) - v(r, QStringLiteral("P223") + s) -
                     v(r, QStringLiteral("P231") + s) - v(r, QStringLiteral("P233") + s);
            b67[k] = v(r, QStringLiteral("P202") + s) - v(r, QStringLiteral("P212") + s) - v(r, QStringLiteral("P222") + s) -
                     v(r, QStringLiteral("P232") + s);
            bx[k] = v(r, QStringLiteral("P231") + s) + v(r, QStringLiteral("P232") + s) + v(r, QStringLiteral("P233") + s);
            bf[k] = v(r, QStringLiteral("P271") + s) - v(r, QStringLiteral("P272") + s) - v(r, QStringLiteral("P273") + s) -
                    v(r, QStringLiteral("P274") + s);
        }
        const Decimal s66 = v(r, QStringLiteral("S66")), s67 = v(r, QStringLiteral("S67")), n67 = v(r, QStringLiteral("N67")),
                      smx = v(r, QStringLiteral("SMX")), fms = v(r, QStringLiteral("FMS"));
        // Line 250: two products rounded together.
        Decimal p250[4];
        {
            // Same scheme as cumulative(), but with two running bases, because the sum of both
            // products is rounded once. In row 0 the bases are 100.03 and 200.01 at 22 and 16:
            // after the first month the sum is 108.0164, giving 108.02, while rounding 44.0132 and
            // 64.0032 apart would give 108.01.
            Decimal a = b66[0], b = b67[0];
            Decimal before = RoundVar((a * s66 + b * s67) * hundredth, 2);
            for (int k = 1; k < 4; ++k) {
                a = a + b66[k];
                b = b + b67[k];
                const Decimal c = RoundVar((a * s66 + b * s67) * hundredth, 2);
                p250[k] = c - before;
                before = c;
            }
            p250[0] = before;
        }
        Decimal p251[4], p252[4], p276[4];
        // Index 0 is the opening base and the pointer to index 1 passes the three months, so the
        // arrays must keep the order of S.
        cumulative(b67[0], b67 + 1, n67, p251);
        cumulative(bx[0], bx + 1, smx, p252);
        cumulative(bf[0], bf + 1, fms, p276);
        for (int i = 0; i < 4; ++i) {
            // Index 0 adds up the totals to date and 1 to 3 the monthly growth, which is how i
            // lines up with P110 to P113 in agree().
            t.l[i][0] += p250[i] + p252[i];
            t.l[i][1] += p251[i];
            t.l[i][2] += p276[i];
        }
    }
    return t;
}

void BM_HandWritten(benchmark::State &state)
{
    for (auto _ : state) {
        Lines t = handWritten(g_rows);
        benchmark::DoNotOptimize(t);
    }
}

// Both compute the same numbers.
bool agree()
{
    QVariantMap out;
    rsv1::a13::CalcHeader(rsv1::a12::Year2012(), g_header, g_rows, {}, out);
    const Lines t = handWritten(g_rows);
    const char *const lines[] = {"P110", "P111", "P112", "P113"};
    const char *const cols[] = {"STR", "NAK", "FMS"};
    // Compares exact decimals with no tolerance, so a single cent of difference in any of the
    // twelve cells fails the check.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j)
            if (*Decimal::fromVariant(out.value(QLatin1String(lines[i]) + QLatin1String(cols[j]))) != t.l[i][j])
                return false;
    return true;
}

} // namespace

BENCHMARK(BM_Engine)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_HandWritten)->Unit(benchmark::kMillisecond)->Iterations(20);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    setUpRows();
    // Runs before the benchmark library reads its arguments, so the check applies whatever filter
    // is given.
    if (!agree()) {
        fprintf(stderr, "the engine and the hand-written function disagree\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
