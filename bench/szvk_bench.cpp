// The SZV-K report window filling its list over 10,000 employees, each with a
// document of 3 organisations of 3 periods (90,000 period lines), beside the raw
// client-API selects of the same rows (employees, documents, organisations, lines),
// same run. Target: the window within 3 times the raw selects.
//
//     QT_QPA_PLATFORM=offscreen bench_szvk_bench
#include "kit/benchkit.h"
#include "core/appinfo.h"
#include "core/zr_dm.h"
#include "personified/szvk/a02szvk_dm.h"
#include "personified/szvk/a02szvka_fm.h"
#include "personified/avertan_dm.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/memtable.h"
#include "platform/db/query.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kEmployees = 10000;
QTemporaryDir *g_dir = nullptr;
qint64 g_nmr = 0;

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
    g_nmr = 1;
    db.execute(QStringLiteral("insert into AVERTAN (NMR, DAT, FRM, GODP) values (1, '2013-02-14', 'szv-k', '2012')"));
    db.execute(QStringLiteral("insert into A02SZVK (NMR, ORG) values (1, 'ООО Проба')"));
    // Keys: employee i, its document 100000 + i, organisations 200000 + 3i + k,
    // lines 1000000 + 9i + 3k + j; names not in key order.
    Query fill(db);
    fill.prepareRaw(QStringLiteral(
        "execute block as declare i integer = 1; declare k integer; declare j integer; begin "
        "while (i <= %1) do begin "
        "  insert into PASPO (INS, FM, IM, OT, DR, NST) values (:i, "
        "    'Фамилия' || lpad(mod(:i * 7919, %1), 6, '0'), 'Имя', 'Отчество', '1955-01-01', ''); "
        "  insert into A02SZVKA (NMA, NMR, INS, SVE, FM, IM, OT, DR) values (100000 + :i, 1, :i, '3', "
        "    'Фамилия' || lpad(mod(:i * 7919, %1), 6, '0'), 'Имя', 'Отчество', '1955-01-01'); "
        "  k = 0; "
        "  while (k < 3) do begin "
        "    insert into A02SZVKB (NMB, NMA, ORG, P15) values (200000 + 3 * :i + :k, 100000 + :i, 'Завод', "
        "      iif(:k = 0, 'РАБ', 'УЧЕБА')); "
        "    j = 0; "
        "    while (j < 3) do begin "
        "      insert into A02SZVKC (NMC, NMB, DAT1, DAT2, P14, P13, P13V, P13B) values "
        "        (1000000 + 9 * :i + 3 * :k + :j, 200000 + 3 * :i + :k, "
        "         dateadd(year, 3 * :k + :j, date '1980-01-01'), dateadd(year, 3 * :k + :j, date '1980-12-31'), "
        "         iif(:j = 1, 'РКС', ''), iif(:j = 2, 'ВЛ', ''), 'm', iif(:j = 2, 7, 0)); "
        "      j = j + 1; end "
        "    k = k + 1; end "
        "  i = i + 1; end end").arg(kEmployees));
    fill.execute();
    AVERTAN_dm = new TAVERTAN_dm(qApp);
    A02SZVK_dm = new TA02SZVK_dm(qApp);
    AVERTAN_dm->qAVERTAN->setParam(QStringLiteral("IND_"), QStringLiteral("DAT"));
    AVERTAN_dm->qAVERTAN->open();
}

// The report window's list: employees, documents, organisations and lines, each read
// once, summarised per document into the list the grid shows.
void BM_FillReportList(benchmark::State &state)
{
    TA02SZVKA_fm w(nullptr, AVERTAN_dm->qAVERTAN);
    w.Nmr = g_nmr;
    for (auto _ : state) {
        w.FillList(QVariant());
        benchmark::DoNotOptimize(w.mDoc->recordCount());
    }
    state.counters["rows"] = w.mDoc->recordCount();
}

// The same rows read raw: every value of every row fetched.
void BM_RawSelects(benchmark::State &state)
{
    Database &db = zr_dm->db;
    for (auto _ : state) {
        qint64 n = 0;
        for (const char *sql : {"select INS, NST, FM, IM, OT, DR from PASPO_SEL(null)",
                                "select * from A02SZVKA_SEL(1, null)", "select * from A02SZVKB_ALL(1)",
                                "select * from A02SZVKC_ALL(1)"}) {
            Query q(db, QString::fromLatin1(sql));
            q.setParam(QStringLiteral("NMR_"), g_nmr);
            q.open();
            while (q.next()) {
                for (int c = 0; c < q.columnCount(); ++c)
                    benchmark::DoNotOptimize(q.value(c));
                ++n;
            }
        }
        state.counters["rows"] = double(n);
    }
}

} // namespace

BENCHMARK(BM_FillReportList)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_RawSelects)->Unit(benchmark::kMillisecond)->Iterations(2);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    setUpDatabase();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete A02SZVK_dm;
    delete AVERTAN_dm;
    delete zr_dm;
    delete g_dir;
    return 0;
}
