// 4-FSS: re-reading a 2014 year row with every calculated field (as the report window
// does after each table editor), for a report with 100 payment orders in each of
// tables 1 and 7 and 1,000 table 3.1 rows, beside a raw client-API select of that row
// and its 200 orders (same run, same machine). And the carry-over and the copy of a
// 2014 report with 5,000 table 3.1 rows and 5,000 patents, each beside inserting the
// same rows with prepared client-API statements in one transaction.
//
//     QT_QPA_PLATFORM=offscreen bench_fss_bench
#include "core/appinfo.h"
#include "core/zr_dm.h"
#include "fss4/a14/a14fss4_dm.h"
#include "fss4/afss4_dm.h"
#include "fss4/fss_report.h"
#include "platform/common/decimal.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/query.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

QTemporaryDir *g_dir = nullptr;
qint64 g_nmr = 0;
qint64 g_big = 0;                 // an accepted first quarter with the big lists
constexpr int kRows = 5000;       // table 3.1 rows and patents each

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
    db().execute(QStringLiteral("update AFSS4 set STS = '*', STR = '*' where NMR = :N"), {{QStringLiteral("N"), g_big}});
    Query big(db());
    big.prepareRaw(QStringLiteral(
        "execute block as declare i integer = 1; begin "
        "while (i <= %2) do begin "
        "  insert into A14FSS4B (NMB, NMR, INS, FM, SUMN, SUM1, SUM2, SUM3) values (gen_id(NMR_ID, 1), %1, :i, 'Фамилия', 1000, 10, 20, 30); "
        "  insert into A14FSS4C (NMC, NMR, DOK, PAT, SUMN, SUM1, SUM2, SUM3) values (gen_id(NMR_ID, 1), %1, :i, '01', 500, 1, 2, 3); "
        "  i = i + 1; end end").arg(g_big).arg(kRows));
    big.execute();
}

void dropReport(qint64 nmr)
{
    db().execute(QStringLiteral("delete from AFSS4 where NMR = :N"), {{QStringLiteral("N"), nmr}});
}

void checkRows(benchmark::State &state, qint64 nmr)
{
    const int n = db().selectValue(QStringLiteral("select (select count(*) from A14FSS4B where NMR = :N) + "
                                                  "(select count(*) from A14FSS4C where NMR = :N) from RDB$DATABASE"),
                                   {{QStringLiteral("N"), nmr}}).toInt();
    if (n != 2 * kRows)
        state.SkipWithError("rows missing");
}

// A second quarter started from the accepted first: register row, carried year row,
// 5,000 persons and 5,000 patents with their sums rolled, one transaction.
void BM_CarryOver(benchmark::State &state)
{
    for (auto _ : state) {
        const qint64 nmr = db().nextId();
        TAFSS4_dm::CreateReport(db(), nmr, QDate(2014, 7, 10), 14202,
                                [nmr] { fss::CarryOver(db(), FssEdition::A14, g_big, nmr); });
        state.PauseTiming();
        checkRows(state, nmr);
        dropReport(nmr);
        state.ResumeTiming();
    }
    state.counters["rows"] = 2 * kRows;
}

void BM_Copy(benchmark::State &state)
{
    for (auto _ : state) {
        const qint64 nmr = db().nextId();
        fss::CopyReport(db(), g_big, nmr, QDate(2014, 7, 10));
        state.PauseTiming();
        checkRows(state, nmr);
        dropReport(nmr);
        state.ResumeTiming();
    }
    state.counters["rows"] = 2 * kRows;
}

// The floor: the same register row, year row and 10,000 list rows, read once and
// inserted with prepared statements in one transaction.
void BM_RawInserts(benchmark::State &state)
{
    struct Row {
        QVariant a, b, c;
    };
    std::vector<Row> persons, patents;
    {
        Query q(db(), QStringLiteral("select INS, FM, SUMN + SUM1 + SUM2 + SUM3 from A14FSS4B where NMR = :N order by NMB"));
        q.setParam(QStringLiteral("N"), g_big);
        q.open();
        while (q.next())
            persons.push_back({q.value(0), q.value(1), q.value(2)});
        Query c(db(), QStringLiteral("select DOK, PAT, SUMN + SUM1 + SUM2 + SUM3 from A14FSS4C where NMR = :N order by NMC"));
        c.setParam(QStringLiteral("N"), g_big);
        c.open();
        while (c.next())
            patents.push_back({c.value(0), c.value(1), c.value(2)});
    }
    const QVariant zero = Decimal().toVariant();
    for (auto _ : state) {
        WriteScope scope(db());
        const qint64 nmr = db().nextId();
        db().execute(QStringLiteral("insert into AFSS4 (NMR, DAT, NMP, KOR) values (:N, '2014-07-10', 14202, 0)"),
                     {{QStringLiteral("N"), nmr}});
        db().execute(QStringLiteral("insert into A14FSS4 (NMR, ORG) values (:N, 'Бенч')"), {{QStringLiteral("N"), nmr}});
        qint64 key = db().selectValue(QStringLiteral("select gen_id(NMR_ID, %1) from RDB$DATABASE").arg(2 * kRows))
                         .toLongLong() - 2 * kRows;
        Query b(db(), QStringLiteral("insert into A14FSS4B (NMB, NMR, INS, FM, SUMN, SUM1, SUM2, SUM3) "
                                     "values (:K, :N, :A, :B, :C, :Z, :Z, :Z)"));
        Query c(db(), QStringLiteral("insert into A14FSS4C (NMC, NMR, DOK, PAT, SUMN, SUM1, SUM2, SUM3) "
                                     "values (:K, :N, :A, :B, :C, :Z, :Z, :Z)"));
        for (const auto &[q, rows] : {std::pair{&b, &persons}, std::pair{&c, &patents}})
            for (const Row &r : *rows) {
                q->setParam(QStringLiteral("K"), ++key);
                q->setParam(QStringLiteral("N"), nmr);
                q->setParam(QStringLiteral("A"), r.a);
                q->setParam(QStringLiteral("B"), r.b);
                q->setParam(QStringLiteral("C"), r.c);
                q->setParam(QStringLiteral("Z"), zero);
                q->execute();
            }
        scope.commit();
        state.PauseTiming();
        checkRows(state, nmr);
        dropReport(nmr);
        state.ResumeTiming();
    }
    state.counters["rows"] = 2 * kRows;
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
BENCHMARK(BM_CarryOver)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Copy)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RawInserts)->Unit(benchmark::kMillisecond)->Iterations(3);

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
