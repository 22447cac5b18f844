// 6-NDFL at scale: the export of a report with 50,000 section 2 rows (read from the
// database, checked and written), beside the time xmllint needs just to parse the
// file produced (same run, same machine).
//
//     bench_ndfl6_bench [--benchmark_filter=...]
#include "kit/benchkit.h"
#include "core/appinfo.h"
#include "core/zr_dm.h"
#include "ndfl/ndfl6/a16ndfl6_dm.h"
#include "ndfl/ndfl6/a16ndfl6_exp_class.h"
#include "ndfl/ndfl6/andfl6_dm.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/query.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 50000;
QTemporaryDir *g_dir = nullptr;
qint64 g_nmr = 0;

QString exportName() { return QStringLiteral("ndfl6_bench"); }
QString exportPath() { return g_dir->filePath(exportName() + QStringLiteral(".xml")); }

void setUpDatabase()
{
    g_dir = new QTemporaryDir;
    const QString path = g_dir->filePath(QStringLiteral("bench.fdb"));
    benchkit::schemaDatabase(path);
    SetProgramDir(g_dir->path());
    new Tzr_dm(qApp);
    zr_dm->db.attach(path);
    zr_dm->Connected = true;
    Database &db = zr_dm->db;
    g_nmr = db.nextId();
    db.execute(QStringLiteral("insert into ANDFL6 (NMR, DAT, NMP, OKTMO, KOR) values (:N, '2017-04-20', 17601, '45383000', 0)"),
               {{"N", g_nmr}});
    db.execute(QStringLiteral("insert into A16NDFL6 (NMR, IFNS1, IFNS2, MESTO, LIC, ORG, INN, KPP, OTV, FMO, IMO, KLIC, "
                              "DOH13, NAL13) values (:N, '7701', '7701', '212', 'ul', 'ООО Бенчмарк', '7701234560', "
                              "'770101001', '1', 'Петров', 'Петр', 50000, 123456789.12, 16049383)"),
               {{"N", g_nmr}});
    // Distinct dates for every row (the unique constraint), sums with kopecks.
    Query fill(db);
    fill.prepareRaw(QStringLiteral(
        "execute block as declare i integer = 0; begin "
        "while (i < %1) do begin "
        "  insert into A16NDFL6A (NMA, NMR, DDOH, DUDN, DUPN, DOH, NAL) values (gen_id(NMR_ID, 1), %2, "
        "    dateadd(mod(:i, 3650) day to date '2001-01-01'), dateadd(:i / 3650 day to date '2001-01-01'), "
        "    date '2017-04-06', 1000 + :i / 100.00, 130 + mod(:i, 1000)); "
        "  i = i + 1; end end")
                        .arg(kRows)
                        .arg(g_nmr));
    fill.execute();
    ANDFL6_dm = new TANDFL6_dm(qApp);
    A16NDFL6_dm = new TA16NDFL6_dm(qApp);
    ANDFL6_dm->qANDFL6->setParam(QStringLiteral("IND_"), QStringLiteral("DAT"));
    ANDFL6_dm->qANDFL6->open();
    ANDFL6_dm->qANDFL6->locate(QStringLiteral("NMR"), g_nmr);
}

// Export: the report and its rows read, checked and the file written whole.
void BM_Export(benchmark::State &state)
{
    for (auto _ : state) {
        const QStringList problems = ExportNdfl6File(g_dir->path(), exportName()).Lines();
        if (!problems.isEmpty())
            state.SkipWithError(problems.first().toUtf8().constData());
    }
    state.counters["rows"] = kRows;
    state.counters["bytes"] = double(QFile(exportPath()).size());
}

// The parts of the export: reading the report from the database, and writing the
// file from what was read.
void BM_Read(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(TA16NDFL6_exp_class::Load(g_nmr));
}

void BM_Write(benchmark::State &state)
{
    const Ndfl6FileData data = TA16NDFL6_exp_class::Load(g_nmr);
    for (auto _ : state)
        TA16NDFL6_exp_class(g_dir->path(), exportName(), data).Run();
}

// The reference: xmllint only parsing the same file.
void BM_XmllintParse(benchmark::State &state)
{
    for (auto _ : state) {
        QProcess p;
        p.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), exportPath()});
        if (!p.waitForFinished(-1) || p.exitCode() != 0)
            state.SkipWithError("xmllint failed");
    }
}

} // namespace

BENCHMARK(BM_Export)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Read)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Write)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_XmllintParse)->Unit(benchmark::kMillisecond)->Iterations(2);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    setUpDatabase();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete A16NDFL6_dm;
    delete ANDFL6_dm;
    delete zr_dm;
    delete g_dir;
    return 0;
}
