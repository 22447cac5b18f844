// 4-FSS: re-reading a 2014 year row with every calculated field (as the report window
// does after each table editor), for a report with 100 payment orders in each of
// tables 1 and 7 and 1,000 table 3.1 rows, beside a raw client-API select of that row
// and its 200 orders (same run, same machine).
//
//     QT_QPA_PLATFORM=offscreen bench_fss_bench
#include "core/appinfo.h"
#include "core/zr_dm.h"
#include "fss4/a14/a14fss4_dm.h"
#include "fss4/afss4_dm.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/query.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

QTemporaryDir *g_dir = nullptr;
qint64 g_nmr = 0;

Database &db()
{
    return zr_dm->db;
}

void setUpDatabase()
{
    g_dir = new QTemporaryDir;
    const QString path = g_dir->filePath(QStringLiteral("bench.fdb"));
    Database::createFromScripts(path, QStringLiteral(VERTAN_SOURCE_DIR "/db/schema"));
    SetProgramDir(g_dir->path());
    new Tzr_dm(qApp);
    db().attach(path);
    zr_dm->Connected = true;
    g_nmr = db().nextId();
    TAFSS4_dm::CreateReport(db(), g_nmr, QDate(2014, 4, 10), 14201);
    Query fill(db());
    fill.prepareRaw(QStringLiteral(
        "execute block as declare i integer = 1; begin "
        "while (i <= 100) do begin "
        "  insert into A14FSS4A (NMA, NMR, TBL, MES, DAT, DOK, SMM) values (gen_id(NMR_ID, 1), %1, '1', mod(:i, 3) + 1, "
        "    dateadd(:i day to date '2014-01-01'), :i, 100.25); "
        "  insert into A14FSS4A (NMA, NMR, TBL, MES, DAT, DOK, SMM) values (gen_id(NMR_ID, 1), %1, '7', mod(:i, 3) + 1, "
        "    dateadd(:i day to date '2014-01-01'), :i, 10.5); "
        "  i = i + 1; end "
        "i = 1; "
        "while (i <= 1000) do begin "
        "  insert into A14FSS4B (NMB, NMR, INS, FM, SUMN, SUM1) values (gen_id(NMR_ID, 1), %1, :i, 'Фамилия', 1000, 100); "
        "  i = i + 1; end end").arg(g_nmr));
    fill.execute();
}

void BM_YearRowWithFigures(benchmark::State &state)
{
    TA14FSS4_dm dm;
    DataSet *q = dm.qYear;
    q->setParam(QStringLiteral("NMR_"), g_nmr);
    q->open();
    for (auto _ : state) {
        q->refresh();
        benchmark::DoNotOptimize(q->value(QStringLiteral("T10P16")));
    }
    if (q->value(QStringLiteral("T10P16KV")).toString() != QStringLiteral("10025.00"))
        state.SkipWithError(qPrintable(QStringLiteral("T10P16KV ") + q->value(QStringLiteral("T10P16KV")).toString()));
    q->close();
}

// The floor: the row and its 200 orders selected through the client API.
void BM_RawRowAndOrders(benchmark::State &state)
{
    for (auto _ : state) {
        Query row(db(), QStringLiteral("select * from A14FSS4_REF(:N)"));
        row.setParam(QStringLiteral("N"), g_nmr);
        row.open();
        row.next();
        benchmark::DoNotOptimize(row.value(0));
        Query orders(db(), QStringLiteral("select * from A14FSS4A where NMR = :N"));
        orders.setParam(QStringLiteral("N"), g_nmr);
        orders.open();
        int n = 0;
        while (orders.next())
            ++n;
        benchmark::DoNotOptimize(n);
    }
}

} // namespace

BENCHMARK(BM_YearRowWithFigures)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_RawRowAndOrders)->Unit(benchmark::kMillisecond)->MinTime(1.0);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    setUpDatabase();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete zr_dm;
    delete g_dir;
    return 0;
}
