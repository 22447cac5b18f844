// ADV-6-2 records at scale, on a database of 20,000 employees with a record each:
// opening the records window of the period beside the raw read of its list
// procedure, and "Распределить уплату" over the 20,000 records beside the raw
// client-API work it cannot avoid (the reporting statement read plus 20,000 keyed
// updates in one transaction); same run, same machine. The forming and export of
// 100,000 records have their own databases (adv62_bench, szv63_bench).
//
//     QT_QPA_PLATFORM=offscreen bench_personified_bench [--benchmark_filter=...]
#include "kit/benchkit.h"
#include "core/appinfo.h"
#include "core/zr_dm.h"
#include "personified/adv62/a10adv62_dm.h"
#include "personified/adv62/a10adv62_ops.h"
#include "personified/adv62/a10adv62a_doc.h"
#include "personified/avertan_dm.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/query.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <vector>

namespace {

constexpr int kRecords = 20000;
constexpr int kPeriod = 12301;
QTemporaryDir *g_dir = nullptr;
qint64 g_nmr = 0;

void setUpDatabase()
{
    g_dir = new QTemporaryDir;
    const QString path = g_dir->filePath(QStringLiteral("bench.fdb"));
    benchkit::schemaDatabase(path);
    benchkit::setForcedWrites(path, false);
    SetProgramDir(g_dir->path());
    new Tzr_dm(qApp);
    zr_dm->db.attach(path);
    zr_dm->Connected = true;
    Database &db = zr_dm->db;
    g_nmr = db.nextId();
    db.execute(QStringLiteral("insert into AVERTAN (NMR, DAT, FRM, NMP) values (:N, '2012-04-10', 'adv-6-2', :P)"),
               {{"N", g_nmr}, {"P", kPeriod}});
    db.execute(QStringLiteral("insert into A10ADV62 (NMR) values (:N)"), {{"N", g_nmr}});
    // Less is paid than accrued, so every share is rounded and capped.
    db.execute(QStringLiteral("insert into A10ADV62A (NMA, NMR, NMP, STU, NKU) values (gen_id(NMR_ID, 1), :N, :P, "
                              "1234567.89, 456789.01)"),
               {{"N", g_nmr}, {"P", kPeriod}});
    // Employees whose name order differs from their key order, each with a record.
    benchkit::addEmployees(db, 0, kRecords, false);
    Query fill(db);
    fill.prepareRaw(QStringLiteral(
        "execute block as declare i integer = 1; begin "
        "while (i <= %1) do begin "
        "  insert into A10ADV62B (NMB, NMR, NMP, INS, KAT, DGV, SVE, STN, NKN) values (%1 + :i, %2, %3, :i, "
        "    'НР', 't', '3', 100 + mod(:i * 37, 9000) / 7.0, 30 + mod(:i * 13, 900) / 3.0); "
        "  i = i + 1; end end").arg(kRecords).arg(g_nmr).arg(kPeriod));
    fill.execute();
    db.execute(QStringLiteral("set generator NMR_ID to 1000000"));
    benchkit::endFill(db, path);
    AVERTAN_dm = new TAVERTAN_dm(qApp);
    A10ADV62_dm = new TA10ADV62_dm(qApp);
    AVERTAN_dm->qAVERTAN->setParam(QStringLiteral("IND_"), QStringLiteral("DAT"));
    AVERTAN_dm->qAVERTAN->open();
    AVERTAN_dm->qAVERTAN->locate(QStringLiteral("NMR"), g_nmr);
}

void BM_Distribute(benchmark::State &state)
{
    for (auto _ : state) {
        const int n = adv62::DistributePaid(zr_dm->db, g_nmr, kPeriod, kPeriod);
        if (n != kRecords)
            state.SkipWithError("not every record was paid");
    }
    state.counters["records"] = kRecords;
}

// The floor: the same statement read through the client API and 20,000 keyed
// updates in one transaction.
void BM_RawStatementAndUpdates(benchmark::State &state)
{
    Database &db = zr_dm->db;
    for (auto _ : state) {
        std::vector<QVariant> keys;
        keys.reserve(kRecords);
        {
            Query o(db, QStringLiteral("select NMB, INS, KAT, DGV, STS, STN, NKS, NKN from P_A10ADV62U(:NMR_, :NMP_, 'o')"));
            o.setParam(QStringLiteral("NMR_"), g_nmr);
            o.setParam(QStringLiteral("NMP_"), kPeriod);
            o.open();
            QVariant row[8];
            while (o.next()) {
                o.readRow(row);
                keys.push_back(row[0]);
            }
        }
        WriteScope scope(db);
        Query u(db, QStringLiteral("update A10ADV62B set STU = :STU, NKU = :NKU, SDN = 0, SDU = 0, NDN = 0, NDU = 0 "
                                   "where NMB = :NMB"));
        const QVariant stu = Decimal(1234, 2).toVariant(), nku = Decimal(567, 2).toVariant();
        for (const QVariant &k : keys) {
            u.setParam(QStringLiteral("NMB"), k);
            u.setParam(QStringLiteral("STU"), stu);
            u.setParam(QStringLiteral("NKU"), nku);
            u.execute();
        }
        scope.commit();
        if (int(keys.size()) != kRecords)
            state.SkipWithError("statement incomplete");
    }
}

// Opening the records window of the period (its list read through the data
// module with the calculated texts, the grid bound) and closing it.
void BM_OpenRecordsWindow(benchmark::State &state)
{
    for (auto _ : state) {
        auto w = TA10ADV62A_doc::CreateForPack(nullptr, QStringLiteral("2012"), QStringLiteral("01-03:2012"),
                                                QStringLiteral(" СЗВ-6-1(2)"), QString());
        w->Prms->SetValue(QStringLiteral("NMR_"), g_nmr);
        w->Prms->SetValue(QStringLiteral("NMP_"), kPeriod);
        w->show();
        QApplication::processEvents();
        if (w->DataSet->recordCount() != kRecords)
            state.SkipWithError("list incomplete");
        w->close();
    }
}

// The part of it that is the list dataset alone (rows, calculated texts).
void BM_OpenListDataSet(benchmark::State &state)
{
    DataSet *l = A10ADV62_dm->qA10ADV62A_DOC;
    for (auto _ : state) {
        l->close();
        l->setParam(QStringLiteral("NMR_"), g_nmr);
        l->setParam(QStringLiteral("NMP_"), kPeriod);
        l->setParam(QStringLiteral("NMD_"), QVariant());
        l->open();
        if (l->recordCount() != kRecords)
            state.SkipWithError("list incomplete");
    }
    l->close();
}

// The floor: the list procedure read through the client API.
void BM_RawDocSel(benchmark::State &state)
{
    for (auto _ : state) {
        Query q(zr_dm->db, QStringLiteral("select * from A10ADV62A_DOC_SEL(:NMR_, :NMP_, :NMD_)"));
        q.setParam(QStringLiteral("NMR_"), g_nmr);
        q.setParam(QStringLiteral("NMP_"), kPeriod);
        q.setParam(QStringLiteral("NMD_"), QVariant());
        q.open();
        std::vector<QVariant> row(size_t(q.columnCount()));
        int n = 0;
        while (q.next()) {
            q.readRow(row.data());
            ++n;
        }
        if (n != kRecords)
            state.SkipWithError("list incomplete");
    }
}

} // namespace

BENCHMARK(BM_OpenRecordsWindow)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_OpenListDataSet)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_RawDocSel)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Distribute)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RawStatementAndUpdates)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    setUpDatabase();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete A10ADV62_dm;
    delete AVERTAN_dm;
    delete zr_dm;
    delete g_dir;
    return 0;
}
