// ADV-6-2 records at scale: "Распределить уплату" over 20,000 records beside the
// raw client-API work it cannot avoid (the reporting statement read plus 20,000
// keyed updates in one transaction), and opening the records window of the period
// beside the raw read of its list procedure (same run, same machine). Output of a
// 2013 report of 100,000 SZV-6-4 records (one period of work each): forming beside
// one raw UPDATE touching the same rows, and the export of its files beside
// `xmllint --noout` over the files produced. The same for a 2012 SZV-6-3 report of
// 100,000 records (payments in four months each; 500 batches, a file each).
//
//     QT_QPA_PLATFORM=offscreen bench_personified_bench [--benchmark_filter=...]
#include "kit/benchkit.h"
#include "core/appinfo.h"
#include "core/zr_dm.h"
#include "personified/adv62/a10adv62_dm.h"
#include "personified/adv62/a10adv62_form.h"
#include "personified/adv62/a10adv62_xml.h"
#include "personified/adv62/a10adv62_ops.h"
#include "personified/adv62/a10adv62a_doc.h"
#include "personified/szv63/a11szv63_ops.h"
#include "personified/avertan_dm.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/query.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <vector>

namespace {

constexpr int kRecords = 20000;
constexpr int kPeriod = 12301;
constexpr int kOutRecords = 100000;
QTemporaryDir *g_dir = nullptr;
qint64 g_nmr = 0;
qint64 g_out = 0;
qint64 g_szv63 = 0;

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
    db.execute(QStringLiteral("insert into AVERTAN (NMR, DAT, FRM, NMP) values (:N, '2012-04-10', 'adv-6-2', :P)"),
               {{"N", g_nmr}, {"P", kPeriod}});
    db.execute(QStringLiteral("insert into A10ADV62 (NMR) values (:N)"), {{"N", g_nmr}});
    // Less is paid than accrued, so every share is rounded and capped.
    db.execute(QStringLiteral("insert into A10ADV62A (NMA, NMR, NMP, STU, NKU) values (gen_id(NMR_ID, 1), :N, :P, "
                              "1234567.89, 456789.01)"),
               {{"N", g_nmr}, {"P", kPeriod}});
    // Employees whose name order differs from their key order, each with a record.
    Query fill(db);
    fill.prepareRaw(QStringLiteral(
        "execute block as declare i integer = 1; begin "
        "while (i <= %1) do begin "
        "  insert into PASPO (INS, FM, IM, OT, DR, NST) values (:i, "
        "    'Фамилия' || lpad(mod(:i * 7919, %1), 6, '0'), 'Имя', 'Отчество', '1975-01-01', ''); "
        "  insert into A10ADV62B (NMB, NMR, NMP, INS, KAT, DGV, SVE, STN, NKN) values (%1 + :i, %2, %3, :i, "
        "    'НР', 't', '3', 100 + mod(:i * 37, 9000) / 7.0, 30 + mod(:i * 13, 900) / 3.0); "
        "  i = i + 1; end end").arg(kRecords).arg(g_nmr).arg(kPeriod));
    fill.execute();

    // The 2013 report of the output benchmarks: its own employees and records.
    g_out = db.nextId();
    db.execute(QStringLiteral("insert into AVERTAN (NMR, DAT, FRM, NMP) values (:N, '2013-10-15', 'adv-6-2', 13303)"),
               {{"N", g_out}});
    db.execute(QStringLiteral("insert into A10ADV62 (NMR, ORG, INN, KPP, RPFR) values (:N, 'ООО Проба', "
                              "'7701234564', '770101001', '087-105-012345')"),
               {{"N", g_out}});
    db.execute(QStringLiteral("insert into A10ADV62A (NMA, NMR, NMP) values (gen_id(NMR_ID, 1), :N, 13303)"),
               {{"N", g_out}});
    Query out(db);
    out.prepareRaw(QStringLiteral(
        "execute block as declare i integer = 1; declare k integer; begin "
        "while (i <= %1) do begin "
        "  k = 100000 + :i; "
        "  insert into PASPO (INS, FM, IM, OT, DR, NST) values (:k, "
        "    'Фамилия' || lpad(mod(:i * 7919, %1), 6, '0'), 'Имя', 'Отчество', '1975-01-01', '112-233-445 95'); "
        "  insert into A10ADV62B (NMB, NMR, NMP, INS, KAT, DGV, SVE, VM1, VM2, VM3, PM1, PM2, PM3, STN, STU, NKN, NKU) "
        "    values (200000 + :i, %2, 13303, :k, 'НР', 't', '3', 10000, 10000, 10000.5, 10000, 10000, 10000.5, "
        "    6600.11, 6600.11, 0, 0); "
        "  insert into A10ADV62C (NMC, NMB, DAT1, DAT2) values (400000 + :i, 200000 + :i, '2013-07-01', '2013-09-30'); "
        "  i = i + 1; end end").arg(kOutRecords).arg(g_out));
    out.execute();
    // The SZV-6-3 report: the same employees, one record each.
    g_szv63 = db.nextId();
    db.execute(QStringLiteral("insert into AVERTAN (NMR, DAT, FRM, NMP) values (:N, '2013-02-14', 'szv-6-3', 12501)"),
               {{"N", g_szv63}});
    db.execute(QStringLiteral("insert into A11SZV63 (NMR, ORG, INN, KPP, RPFR) values (:N, 'ООО Проба & Ко', "
                              "'7701234564', '770101001', '087-105-012345')"),
               {{"N", g_szv63}});
    Query szv63(db);
    szv63.prepareRaw(QStringLiteral(
        "execute block as declare i integer = 1; begin "
        "while (i <= %1) do begin "
        "  insert into A11SZV63A (NMA, NMR, INS, KAT, DGV, SVE, V01, S01, V03, S03, V07, S07, V12, S12) "
        "    values (600000 + :i, %2, 100000 + :i, 'НР', 't', '3', 10000, 10000, 12000.5, 12000.5, 9000, 9000, 500.25, 0); "
        "  i = i + 1; end end").arg(kOutRecords).arg(g_szv63));
    szv63.execute();
    db.execute(QStringLiteral("set generator NMR_ID to 1000000"));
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

// Forming the 100,000 records into 500 batches, one transaction.
void BM_FormReport100k(benchmark::State &state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(adv62::FormReport(zr_dm->db, g_out, 10000));
        state.PauseTiming();
        adv62::UnformReport(zr_dm->db, g_out);
        state.ResumeTiming();
    }
}

// Unforming it: the records leave their batches, the batches go (one transaction).
void BM_UnformReport100k(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        adv62::FormReport(zr_dm->db, g_out, 10000);
        state.ResumeTiming();
        adv62::UnformReport(zr_dm->db, g_out);
    }
}

// The reference of a forming: one UPDATE touching the same rows of `table`,
// committed (their NZL put back unmeasured).
void rawUpdate(benchmark::State &state, const char *table, qint64 nmr)
{
    const QString t = QLatin1String(table);
    for (auto _ : state) {
        Query q(zr_dm->db, QStringLiteral("update %1 set NZL = 1 where NMR = :N").arg(t));
        q.setParam(QStringLiteral("N"), nmr);
        q.execute();
        state.PauseTiming();
        zr_dm->db.execute(QStringLiteral("update %1 set NZL = null where NMR = :N").arg(t), {{"N", nmr}});
        state.ResumeTiming();
    }
}

void BM_RawUpdate100k(benchmark::State &state)
{
    rawUpdate(state, "A10ADV62B", g_out);
}

QString exportDir()
{
    return g_dir->filePath(QStringLiteral("e-otch"));
}

// Reading the formed report and writing its 501 files.
void BM_Export100k(benchmark::State &state)
{
    adv62::FormReport(zr_dm->db, g_out, 10000);
    QDir().mkpath(exportDir());
    for (auto _ : state) {
        const adv62::ExportData d = adv62::LoadExport(zr_dm->db, g_out);
        benchmark::DoNotOptimize(adv62::WriteFiles(exportDir(), d));
    }
}

// The reference: xmllint only parsing the files produced in `dir`.
void xmllintFiles(benchmark::State &state, const QString &dir)
{
    const QStringList files = QDir(dir).entryList({QStringLiteral("*.xml")}, QDir::Files);
    if (files.isEmpty()) {
        state.SkipWithError("no files: run the export first");
        return;
    }
    QStringList args{QStringLiteral("--noout")};
    for (const QString &f : files)
        args << QDir(dir).filePath(f);
    for (auto _ : state) {
        QProcess p;
        p.start(QStringLiteral("xmllint"), args);
        if (!p.waitForFinished(600000) || p.exitCode() != 0) {
            state.SkipWithError("xmllint failed");
            return;
        }
    }
    state.counters["files"] = double(files.size());
}

void BM_XmllintFiles100k(benchmark::State &state)
{
    xmllintFiles(state, exportDir());
}

QString szv63Dir()
{
    return g_dir->filePath(QStringLiteral("e-otch-szv63"));
}

// SZV-6-3: forming the 100,000 records into 500 batches, one transaction.
void BM_FormSzv63_100k(benchmark::State &state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(szv63::FormReport(zr_dm->db, g_szv63, 10000));
        state.PauseTiming();
        szv63::UnformReport(zr_dm->db, g_szv63);
        state.ResumeTiming();
    }
}

void BM_RawUpdateSzv63_100k(benchmark::State &state)
{
    rawUpdate(state, "A11SZV63A", g_szv63);
}

// SZV-6-3: reading the formed report (three statements) and writing its 500 files.
void BM_ExportSzv63_100k(benchmark::State &state)
{
    szv63::FormReport(zr_dm->db, g_szv63, 10000);
    QDir().mkpath(szv63Dir());
    for (auto _ : state) {
        const szv63::ExportData d = szv63::LoadExport(zr_dm->db, g_szv63);
        benchmark::DoNotOptimize(szv63::WriteFiles(szv63Dir(), d));
    }
}

void BM_XmllintSzv63_100k(benchmark::State &state)
{
    xmllintFiles(state, szv63Dir());
}

BENCHMARK(BM_FormReport100k)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_UnformReport100k)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RawUpdate100k)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Export100k)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_XmllintFiles100k)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FormSzv63_100k)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RawUpdateSzv63_100k)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ExportSzv63_100k)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_XmllintSzv63_100k)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Distribute)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RawStatementAndUpdates)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_OpenRecordsWindow)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_OpenListDataSet)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_RawDocSel)->Unit(benchmark::kMillisecond)->Iterations(2);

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
