// 4-FSS: re-reading a 2014 year row with every calculated field (as the report window
// does after each table editor), for a report with 100 payment orders in each of
// tables 1 and 7 and 1,000 table 3.1 rows, beside a raw client-API select of that row
// and its 200 orders (same run, same machine).
// The table editors: adding a payment order to table 1 of a report that holds 1,000
// (the list re-read and line 16 recomputed on the open year row) beside a raw fetch
// of those 1,000 orders; opening the 3.1 list of 10,000 rows with its display fields
// beside a raw fetch of the same procedure.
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
qint64 g_big = 0;   // 1,000 orders of table 1 and 10,000 rows of table 3.1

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
    g_big = db().nextId();
    TAFSS4_dm::CreateReport(db(), g_big, QDate(2014, 4, 10), 14201);
    Query big(db());
    big.prepareRaw(QStringLiteral(
        "execute block as declare i integer = 1; begin "
        "while (i <= 1000) do begin "
        "  insert into A14FSS4A (NMA, NMR, TBL, MES, DAT, DOK, SMM) values (gen_id(NMR_ID, 1), %1, '1', mod(:i, 3) + 1, "
        "    dateadd(mod(:i, 90) day to date '2014-01-01'), :i, 1.25); "
        "  i = i + 1; end "
        "i = 1; "
        "while (i <= 10000) do begin "
        "  insert into A14FSS4B (NMB, NMR, INS, FM, IM, OT, DAT1, SUMN, SUM1, SUM2, SUM3) values (gen_id(NMR_ID, 1), %1, :i, "
        "    'Фамилия', 'Имя', 'Отчество', date '2013-05-01', 1000, 100, 200, 300); "
        "  i = i + 1; end end").arg(g_big));
    big.execute();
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

// A new order of table 1 as the order card posts it, then what the editor does after
// the card: the order list read again and the year row recomputed (not posted).
void BM_AddOrderTo1000(benchmark::State &state)
{
    TA14FSS4_dm dm;
    dm.OpenReport(g_big);
    DataSet *orders = dm.qA1;
    for (auto _ : state) {
        orders->append();
        orders->setValue(QStringLiteral("NMA"), zr_dm->NextId());
        orders->setValue(QStringLiteral("NMR"), g_big);
        orders->setValue(QStringLiteral("TBL"), QStringLiteral("1"));
        orders->setValue(QStringLiteral("MES"), QStringLiteral("2"));
        orders->setValue(QStringLiteral("DAT"), QDate(2014, 2, 10));
        orders->setValue(QStringLiteral("SMM"), 1);
        orders->post();
        orders->reopen();
        dm.qYear->recalcAll();
        benchmark::DoNotOptimize(dm.qYear->value(QStringLiteral("T10P16")));
        state.PauseTiming();
        db().execute(QStringLiteral("delete from A14FSS4A where NMR = :N and SMM = 1"), {{QStringLiteral("N"), g_big}});
        state.ResumeTiming();
    }
    if (orders->recordCount() != 1001)
        state.SkipWithError("the list did not hold the new order");
}

void BM_RawFetch1000Orders(benchmark::State &state)
{
    for (auto _ : state) {
        Query q(db(), QStringLiteral("select * from A14FSS4A_SEL(:N, '1')"));
        q.setParam(QStringLiteral("N"), g_big);
        q.open();
        int n = 0;
        while (q.next()) {
            benchmark::DoNotOptimize(q.value(6));
            ++n;
        }
        benchmark::DoNotOptimize(n);
    }
}

// The 3.1 list opened as its window opens it: every row fetched, the display fields
// computed for the rows a screen shows (the grid reads only those).
void BM_OpenPersonsList10000(benchmark::State &state)
{
    TA14FSS4_dm dm;
    DataSet *rows = dm.qB;
    rows->setParam(QStringLiteral("NMR_"), g_big);
    rows->open();
    const int fio = rows->fieldByName(QStringLiteral("FIO_G"))->index();
    const int sumg = rows->fieldByName(QStringLiteral("SUMG_G"))->index();
    for (auto _ : state) {
        rows->close();
        rows->open();
        const int n = std::min(rows->recordCount(), 50);
        for (int i = 0; i < n; ++i) {
            benchmark::DoNotOptimize(rows->valueAt(i, fio));
            benchmark::DoNotOptimize(rows->valueAt(i, sumg));
        }
    }
    if (rows->recordCount() != 10000)
        state.SkipWithError("not 10,000 rows");
}

void BM_RawFetchPersons10000(benchmark::State &state)
{
    for (auto _ : state) {
        Query q(db(), QStringLiteral("select * from A14FSS4B_SEL(:N)"));
        q.setParam(QStringLiteral("N"), g_big);
        q.open();
        int n = 0;
        while (q.next()) {
            benchmark::DoNotOptimize(q.value(3));
            benchmark::DoNotOptimize(q.value(8));
            ++n;
        }
        benchmark::DoNotOptimize(n);
    }
}

} // namespace

BENCHMARK(BM_AddOrderTo1000)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_RawFetch1000Orders)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_OpenPersonsList10000)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_RawFetchPersons10000)->Unit(benchmark::kMillisecond)->MinTime(1.0);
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
