// ADV-6-2 output at scale: a 2013 report of 100,000 SZV-6-4 records (one period of
// work each) formed into 500 batches beside one raw UPDATE touching the same rows (and
// one giving them a batch, the write a forming cannot do without),
// unformed, and exported (inventory and 500 pack files) beside `xmllint --noout`
// over the files produced. Forming and the raw UPDATE each start from a fresh copy
// of the filled database, unforming and the export from a copy of the formed one:
// the record versions one of them leaves would be paid for by the next.
//
//     QT_QPA_PLATFORM=offscreen bench_adv62_bench [--benchmark_filter=...]
#include "kit/benchkit.h"
#include "kit/benchfiles.h"
#include "core/appinfo.h"
#include "core/zr_dm.h"
#include "personified/adv62/a10adv62_form.h"
#include "personified/adv62/a10adv62_xml.h"
#include "platform/db/database.h"
#include "platform/db/query.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kOutRecords = 100000;
QTemporaryDir *g_dir = nullptr;
qint64 g_out = 0;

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
    g_out = db.nextId();
    db.execute(QStringLiteral("insert into AVERTAN (NMR, DAT, FRM, NMP) values (:N, '2013-10-15', 'adv-6-2', 13303)"),
               {{"N", g_out}});
    db.execute(QStringLiteral("insert into A10ADV62 (NMR, ORG, INN, KPP, RPFR) values (:N, 'ООО Проба', "
                              "'7701234564', '770101001', '087-105-012345')"),
               {{"N", g_out}});
    db.execute(QStringLiteral("insert into A10ADV62A (NMA, NMR, NMP) values (gen_id(NMR_ID, 1), :N, 13303)"),
               {{"N", g_out}});
    benchkit::addEmployees(db, 100000, kOutRecords, true);
    Query out(db);
    out.prepareRaw(QStringLiteral(
        "execute block as declare i integer = 1; begin "
        "while (i <= %1) do begin "
        "  insert into A10ADV62B (NMB, NMR, NMP, INS, KAT, DGV, SVE, VM1, VM2, VM3, PM1, PM2, PM3, STN, STU, NKN, NKU) "
        "    values (200000 + :i, %2, 13303, 100000 + :i, 'НР', 't', '3', 10000, 10000, 10000.5, 10000, 10000, 10000.5, "
        "    6600.11, 6600.11, 0, 0); "
        "  insert into A10ADV62C (NMC, NMB, DAT1, DAT2) values (400000 + :i, 200000 + :i, '2013-07-01', '2013-09-30'); "
        "  i = i + 1; end end").arg(kOutRecords).arg(g_out));
    out.execute();
    db.execute(QStringLiteral("set generator NMR_ID to 1000000"));
    benchkit::endFill(db, dbPath());
    benchkit::keepFixture(db, dbPath());
}

} // namespace

// Forming the 100,000 records into 500 batches, one transaction. The formed
// report is kept for the unforming and the export.
void BM_FormReport100k(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        benchkit::freshFixture(zr_dm->db, dbPath());
        state.ResumeTiming();
        benchmark::DoNotOptimize(adv62::FormReport(zr_dm->db, g_out, 10000));
    }
    benchkit::keepFixture(zr_dm->db, dbPath(), QStringLiteral("formed"));
}

// Unforming it: the records leave their batches, the batches go (one transaction).
void BM_UnformReport100k(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        benchkit::freshFixture(zr_dm->db, dbPath(), QStringLiteral("formed"));
        state.ResumeTiming();
        adv62::UnformReport(zr_dm->db, g_out);
    }
}

// The reference of the forming: one UPDATE touching the same rows, committed.
void BM_RawUpdate100k(benchmark::State &state)
{
    benchkit::freshFixture(zr_dm->db, dbPath());
    benchkit::rawUpdate(state, zr_dm->db, "A10ADV62B", g_out);
}

// The write the forming cannot do without: one UPDATE giving the same rows a batch and a
// number, committed. Beside the raw UPDATE above it shows what the batch's key (its
// index and the check that the batch exists) costs every record.
void BM_RawBatchUpdate100k(benchmark::State &state)
{
    benchkit::freshFixture(zr_dm->db, dbPath());
    Database &db = zr_dm->db;
    const qint64 nmd = db.nextId();
    db.execute(QStringLiteral("insert into A10ADV62D (NMD, NMR, NMP, KAT, SVE, DGV, PCH, FRM, LGT) "
                              "values (:D, :N, 13303, 'НР', '3', 't', 10001, 'szv-6-4', '')"),
               {{"D", nmd}, {"N", g_out}});
    for (auto _ : state) {
        Query q(db, QStringLiteral("update A10ADV62B set NMD = :D, NZL = 2 where NMR = :N"));
        q.setParam(QStringLiteral("D"), nmd);
        q.setParam(QStringLiteral("N"), g_out);
        q.execute();
    }
}

QString exportDir()
{
    return g_dir->filePath(QStringLiteral("e-otch"));
}

// Reading the formed report and writing its 501 files.
void BM_Export100k(benchmark::State &state)
{
    benchkit::freshFixture(zr_dm->db, dbPath(), QStringLiteral("formed"));
    QDir().mkpath(exportDir());
    for (auto _ : state) {
        const adv62::ExportData d = adv62::LoadExport(zr_dm->db, g_out);
        benchmark::DoNotOptimize(adv62::WriteFiles(exportDir(), d));
    }
}

void BM_XmllintFiles100k(benchmark::State &state)
{
    benchkit::xmllintFiles(state, exportDir());
}

BENCHMARK(BM_FormReport100k)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_UnformReport100k)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RawUpdate100k)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RawBatchUpdate100k)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Export100k)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_XmllintFiles100k)->Unit(benchmark::kMillisecond)->Iterations(1);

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
