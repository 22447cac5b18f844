// RSV-1 export at scale: a 2014 report with section 6 for 10,000 persons in 20 packs
// (two categories with three months and two periods of work each) written as the
// calculation and the pack files, beside `xmllint --noout` over the files produced
// (same run, same machine). The report is built in memory: this measures the writer
// and the file set, not the reading of the database.
//
//     bench_rsv1exp_bench [--benchmark_filter=...]
#include "kit/benchfiles.h"
#include "rsv1/a14/a14rsv1_xml.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kPersons = 10000;
constexpr int kPacks = 20;
QTemporaryDir *g_dir = nullptr;

QVariant amount(const char *t)
{
    return QVariant::fromValue(*Decimal::parse(QString::fromLatin1(t)));
}

rsv1xml::ExportData report()
{
    rsv1xml::ExportData d;
    d.form = 2014;
    pfr700::Szv6Report &r = d.report;
    r.inn = QStringLiteral("7701234564");
    r.kpp = QStringLiteral("770101001");
    r.org = QStringLiteral("ООО Проба");
    r.rpfr = QStringLiteral("087-102-123456");
    r.quarter = QStringLiteral("6");
    r.year = QStringLiteral("2014");
    r.date = QDate(2014, 7, 15);
    d.calc.pch = 1;
    d.calc.header.insert(QStringLiteral("RPFR"), r.rpfr);
    d.calc.header.insert(QStringLiteral("LIC"), QStringLiteral("ul"));
    d.calc.header.insert(QStringLiteral("ORG_P"), r.org);
    d.calc.header.insert(QStringLiteral("INN"), r.inn);
    d.calc.header.insert(QStringLiteral("OKVED"), QStringLiteral("62.01"));
    d.calc.header.insert(QStringLiteral("ST1"), 5);
    for (int k = 0; k < kPacks; ++k) {
        rsv1xml::R6Pack p;
        p.pch = k + 2;
        p.sve = QStringLiteral("3");
        p.god = r.year;
        p.per = r.quarter;
        p.ops = amount("1000000");
        p.stn = amount("220000");
        for (int i = 0; i < kPersons / kPacks; ++i) {
            rsv1xml::R6Person s;
            s.nst = QStringLiteral("112-233-445 95");
            s.fm = QStringLiteral("Иванов");
            s.im = QStringLiteral("Иван");
            s.ot = QStringLiteral("Иванович");
            s.svn = amount("19800");
            for (int c = 0; c < 2; ++c) {
                rsv1xml::R6Category cat;
                cat.kat = c ? QStringLiteral("ВЖНР") : QStringLiteral("НР");
                cat.pp = c;
                cat.vpl = cat.ops = amount("90000");
                cat.gpd = cat.omx = amount("0");
                for (int m = 0; m < 3; ++m) {
                    cat.vpm[m] = cat.opm[m] = amount("30000");
                    cat.gpm[m] = cat.mxm[m] = amount("0");
                }
                s.categories.append(cat);
            }
            for (int m : {4, 5}) {
                pfr700::Szv6Service sv;
                sv.dat1 = QDate(2014, m, 1);
                sv.dat2 = QDate(2014, m, 28);
                sv.p14 = QStringLiteral("РКС");
                sv.p14a = amount("1");
                s.periods.append(sv);
            }
            p.persons.append(s);
        }
        d.section6.append(p);
    }
    return d;
}

QString exportDir()
{
    return g_dir->filePath(QStringLiteral("e-otch"));
}

void BM_Export10k(benchmark::State &state)
{
    const rsv1xml::ExportData d = report();
    QDir().mkpath(exportDir());
    for (auto _ : state) {
        const QStringList files = rsv1xml::WriteFiles(exportDir(), d);
        state.counters["files"] = double(files.size());
    }
}

// The reference: xmllint only parsing the files produced.
void BM_XmllintFiles10k(benchmark::State &state)
{
    benchkit::xmllintFiles(state, exportDir());
}

BENCHMARK(BM_Export10k)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_XmllintFiles10k)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    g_dir = new QTemporaryDir;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete g_dir;
    return 0;
}
