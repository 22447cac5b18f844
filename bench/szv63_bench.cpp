// SZV-6-3 at scale: a 2012 report of 100,000 records (payments in four months each)
// formed into 500 batches beside one raw UPDATE of the same records, and exported
// (500 batch files, 07.00) beside `xmllint --noout` over the files produced. The
// forming and the raw UPDATE each start from a fresh copy of the filled database,
// the export from a copy of the formed one: the record versions one of them leaves
// would be paid for by the next.
//
//     QT_QPA_PLATFORM=offscreen bench_szv63_bench [--benchmark_filter=...]
#include "kit/benchkit.h"
#include "kit/benchfiles.h"
#include "core/appinfo.h"
#include "core/zr_dm.h"
#include "personified/szv63/a11szv63_ops.h"
#include "platform/db/database.h"
#include "platform/db/query.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kOutRecords = 100000;
QTemporaryDir *g_dir = nullptr;
qint64 g_szv63 = 0;

QString dbPath() { return g_dir->filePath(QStringLiteral("bench.fdb")); }

void setUpDatabase()
{
    g_dir = new QTemporaryDir;
    benchkit::schemaDatabase(dbPath());
    benchkit::setForcedWrites(dbPath(), false);
    SetProgramDir(g_dir->path());
    new Tzr_dm(qApp);
    zr_dm->db.attach(dbPath());
    zr_dm->Connected = true;
    Database &db = zr_dm->db;
    g_szv63 = db.nextId();
    db.execute(QStringLiteral("insert into AVERTAN (NMR, DAT, FRM, NMP) values (:N, '2013-02-14', 'szv-6-3', 12501)"),
               {{"N", g_szv63}});
    db.execute(QStringLiteral("insert into A11SZV63 (NMR, ORG, INN, KPP, RPFR) values (:N, 'ООО Проба & Ко', "
                              "'7701234564', '770101001', '087-105-012345')"),
               {{"N", g_szv63}});
    benchkit::addEmployees(db, 100000, kOutRecords, true);
    Query szv63(db);
    szv63.prepareRaw(QStringLiteral(
        "execute block as declare i integer = 1; begin "
        "while (i <= %1) do begin "
        "  insert into A11SZV63A (NMA, NMR, INS, KAT, DGV, SVE, V01, S01, V03, S03, V07, S07, V12, S12) "
        "    values (600000 + :i, %2, 100000 + :i, 'НР', 't', '3', 10000, 10000, 12000.5, 12000.5, 9000, 9000, 500.25, 0); "
        "  i = i + 1; end end").arg(kOutRecords).arg(g_szv63));
    szv63.execute();
    db.execute(QStringLiteral("set generator NMR_ID to 1000000"));
    benchkit::endFill(db, dbPath());
    benchkit::keepFixture(db, dbPath());
}

} // namespace

QString szv63Dir()
{
    return g_dir->filePath(QStringLiteral("e-otch-szv63"));
}

// Forming the 100,000 records into 500 batches, one transaction. The formed
// report is kept for the export.
void BM_FormSzv63_100k(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        benchkit::freshFixture(zr_dm->db, dbPath());
        state.ResumeTiming();
        benchmark::DoNotOptimize(szv63::FormReport(zr_dm->db, g_szv63, 10000));
    }
    benchkit::keepFixture(zr_dm->db, dbPath(), QStringLiteral("formed"));
}

void BM_RawUpdateSzv63_100k(benchmark::State &state)
{
    benchkit::freshFixture(zr_dm->db, dbPath());
    benchkit::rawUpdate(state, zr_dm->db, "A11SZV63A", g_szv63);
}

// Reading the formed report (three statements) and writing its 500 files.
void BM_ExportSzv63_100k(benchmark::State &state)
{
    benchkit::freshFixture(zr_dm->db, dbPath(), QStringLiteral("formed"));
    QDir().mkpath(szv63Dir());
    for (auto _ : state) {
        const szv63::ExportData d = szv63::LoadExport(zr_dm->db, g_szv63);
        benchmark::DoNotOptimize(szv63::WriteFiles(szv63Dir(), d));
    }
}

void BM_XmllintSzv63_100k(benchmark::State &state)
{
    benchkit::xmllintFiles(state, szv63Dir());
}

BENCHMARK(BM_FormSzv63_100k)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RawUpdateSzv63_100k)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ExportSzv63_100k)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_XmllintSzv63_100k)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    setUpDatabase();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete zr_dm;
    delete g_dir;
    return 0;
}
