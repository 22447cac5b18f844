// The calculation engine of the 2010 RSV-1 form over 10,000 tariff rows (the rows as
// the data module hands them over: values by field name) beside a hand-written
// Decimal function computing the same lines (bases, the four funds' whole-rouble
// contributions by the month, section 1) from the same rows, in arrays. The engine is meant to
// stay within 1.5 times the hand-written one.
#include "rsv1/a10/a10rsv1_calc.h"

#include <QCoreApplication>
#include <array>
#include <benchmark/benchmark.h>

namespace {

constexpr int Rows = 10000;
const char *const Lines[] = {"P201", "P202", "P211", "P212", "P214", "P215", "P217", "P218"};
const char *const Parts[] = {"N", "M1", "M2", "M3"};

// Stored amounts of row i, line l, part p: varied, whole roubles.
qint64 amount(int i, int l, int p)
{
    if (l >= 2)
        return (i * 7 + l * 13 + p) % 50;
    return 1000 + (i * 37 + l * 101 + p * 11) % 9000;
}

QList<QVariantMap> engineRows()
{
    QList<QVariantMap> rows;
    rows.reserve(Rows);
    for (int i = 0; i < Rows; ++i) {
        QVariantMap r;
        r.insert(QStringLiteral("TAR"), QStringLiteral("01"));
        for (int l = 0; l < 8; ++l)
            for (int p = 0; p < 4; ++p)
                r.insert(QLatin1String(Lines[l]) + QLatin1String(Parts[p]), Decimal(amount(i, l, p), 0).toVariant());
        r.insert(QStringLiteral("S66"), Decimal(2000, 2).toVariant());
        r.insert(QStringLiteral("S67"), Decimal(1400, 2).toVariant());
        r.insert(QStringLiteral("N67"), Decimal(600, 2).toVariant());
        r.insert(QStringLiteral("FMS"), Decimal(110, 2).toVariant());
        r.insert(QStringLiteral("TMS"), Decimal(200, 2).toVariant());
        rows << r;
    }
    return rows;
}

// The same lines by hand: a row's stored amounts read into an array of Decimals.
struct HandRow {
    Decimal v[8][4];
    Decimal s66, s67, n67, fms, tms;
};

Decimal decimalOf(const QVariantMap &m, const QString &key)
{
    return Decimal::fromVariant(m.value(key)).value_or(Decimal());
}

HandRow handRow(const QVariantMap &m)
{
    static const auto keys = [] {
        std::array<std::array<QString, 4>, 8> k;
        for (int l = 0; l < 8; ++l)
            for (int p = 0; p < 4; ++p)
                k[size_t(l)][size_t(p)] = QLatin1String(Lines[l]) + QLatin1String(Parts[p]);
        return k;
    }();
    static const QString s66 = QStringLiteral("S66"), s67 = QStringLiteral("S67"), n67 = QStringLiteral("N67"),
                         fms = QStringLiteral("FMS"), tms = QStringLiteral("TMS");
    HandRow r;
    for (int l = 0; l < 8; ++l)
        for (int p = 0; p < 4; ++p)
            r.v[l][p] = decimalOf(m, keys[size_t(l)][size_t(p)]);
    r.s66 = decimalOf(m, s66);
    r.s67 = decimalOf(m, s67);
    r.n67 = decimalOf(m, n67);
    r.fms = decimalOf(m, fms);
    r.tms = decimalOf(m, tms);
    return r;
}

Decimal roubles(const Decimal &product)
{
    return RoundVar(product * Decimal(1, 2), 0);
}

// Section 1 accrued (G, M1-M3 of the four funds) from every row.
void handSection1(const QList<QVariantMap> &rows, Decimal out[4][4])
{
    for (const QVariantMap &m : rows) {
        const HandRow r = handRow(m);
        Decimal b66[4], b67[4], bm[4];
        for (int p = 0; p < 4; ++p) {
            b66[p] = r.v[0][p] - r.v[2][p] - r.v[4][p] - r.v[6][p];
            b67[p] = r.v[1][p] - r.v[3][p] - r.v[5][p] - r.v[7][p];
            bm[p] = r.v[0][p] + r.v[1][p] - r.v[2][p] - r.v[3][p] - r.v[6][p] - r.v[7][p];
        }
        Decimal a66, a67, am;
        Decimal before[4];
        for (int k = 0; k < 4; ++k) {
            a66 += b66[k];
            a67 += b67[k];
            am += bm[k];
            const Decimal c[4] = {roubles(a66 * r.s66 + a67 * r.s67), roubles(a67 * r.n67), roubles(am * r.fms),
                                  roubles(am * r.tms)};
            for (int f = 0; f < 4; ++f) {
                const Decimal m = c[f] - before[f];
                if (k > 0)
                    out[k][f] += m;
                out[0][f] += m;
                before[f] = c[f];
            }
        }
    }
}

void BM_A10Engine(benchmark::State &state)
{
    const QList<QVariantMap> rows = engineRows();
    QVariantMap header;
    for (auto _ : state) {
        QVariantMap out;
        rsv1::a10::CalcHeader(header, rows, out);
        benchmark::DoNotOptimize(out);
    }
}

void BM_A10HandWritten(benchmark::State &state)
{
    const QList<QVariantMap> rows = engineRows();
    for (auto _ : state) {
        Decimal out[4][4];
        handSection1(rows, out);
        benchmark::DoNotOptimize(out);
    }
}

} // namespace

BENCHMARK(BM_A10Engine)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_A10HandWritten)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
