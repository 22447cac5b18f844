// SZV-M at scale: forming and exporting a report of 100,000 persons, beside the time
// xmllint needs just to parse the file produced (same run, same machine).
//
//     bench_szvm_bench [--benchmark_filter=...]
#include "kit/benchkit.h"
#include "core/appinfo.h"
#include "core/zr_dm.h"
#include "ndfl/szvm/a16szvm_dm.h"
#include "ndfl/szvm/a16szvm_exp_class.h"
#include "ndfl/szvm/aszvm_dm.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/query.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kPersons = 100000;
QTemporaryDir *g_dir = nullptr;
qint64 g_nmr = 0;

QString exportName() { return QStringLiteral("szvm_bench"); }
QString exportPath() { return g_dir->filePath(exportName() + QStringLiteral(".xml")); }

// sum of digit(i) * weight(i) over the first digits of the PSQL variable `var`.
QString weightedSum(const char *var, std::initializer_list<int> weights)
{
    QStringList terms;
    int i = 1;
    for (int w : weights)
        terms << QStringLiteral("cast(substring(%1 from %2 for 1) as integer) * %3").arg(QLatin1String(var)).arg(i++).arg(w);
    return terms.join(QStringLiteral(" + "));
}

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
    db.execute(QStringLiteral("update S_OFF set ORG = 'ООО Бенчмарк', INN = '7701234560', KPP = '770101001', "
                              "RPFR = '087-105-012345'"));
    // Employees whose name order differs from their key order; SNILS and INN with
    // their check digits (the export refuses any other).
    Query fill(db);
    fill.prepareRaw(QStringLiteral(
        "execute block as declare i integer = 1; declare s varchar(9); declare t varchar(10); "
        "declare c integer; declare d integer; declare e integer; begin "
        "while (i <= %1) do begin "
        "  s = 100000000 + i; "
        "  c = mod(mod(%2, 101), 100); "
        "  t = lpad(i, 10, '0'); "
        "  d = mod(mod(%3, 11), 10); "
        "  e = mod(mod(%4 + d * 8, 11), 10); "
        "  insert into PASPO (INS, FM, IM, OT, NST, INN) values (:i, "
        "    'Фамилия' || lpad(mod(:i * 7919, %1), 6, '0'), 'Имя', 'Отчество', "
        "    substring(:s from 1 for 3) || '-' || substring(:s from 4 for 3) || '-' || substring(:s from 7 for 3) "
        "      || ' ' || lpad(:c, 2, '0'), "
        "    :t || :d || :e); "
        "  i = i + 1; end end")
                        .arg(kPersons)
                        .arg(weightedSum("s", {9, 8, 7, 6, 5, 4, 3, 2, 1}))
                        .arg(weightedSum("t", {7, 2, 4, 10, 3, 5, 9, 4, 6, 8}))
                        .arg(weightedSum("t", {3, 7, 2, 4, 10, 3, 5, 9, 4, 6})));
    fill.execute();
    g_nmr = db.nextId();
    db.execute(QStringLiteral("insert into ASZVM (NMR, DAT, GOD, PER, SVE) values (:N, '2017-04-05', '2017', '03', '1')"),
               {{"N", g_nmr}});
    db.execute(QStringLiteral("insert into A16SZVM (NMR, LIC, ORG, INN, KPP, RPFR, OPFR, DATP) "
                              "values (:N, 'ul', 'ООО Бенчмарк', '7701234560', '770101001', '087-105-012345', '087105', 1)"),
               {{"N", g_nmr}});
    db.execute(QStringLiteral("insert into A16SZVMA (NMA, NMR, INS) select gen_id(NMR_ID, 1), :N, INS from PASPO"),
               {{"N", g_nmr}});
    ASZVM_dm = new TASZVM_dm(qApp);
    A16SZVM_dm = new TA16SZVM_dm(qApp);
    ASZVM_dm->qASZVM->setParam(QStringLiteral("IND_"), QStringLiteral("DAT"));
    ASZVM_dm->qASZVM->open();
    ASZVM_dm->qASZVM->locate(QStringLiteral("NMR"), g_nmr);
}

// Forming: 100,000 persons numbered in name order with the copies of their names,
// SNILS and INN, and the register row stamped, one transaction. First forming: every
// person gets its number.
void BM_Form(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        zr_dm->db.execute(QStringLiteral("update A16SZVMA set NPP = 0"));
        state.ResumeTiming();
        const int n = A16SZVM_dm->FormReport(*ASZVM_dm->qASZVM);
        if (n != kPersons)
            state.SkipWithError("not every person was numbered");
    }
    state.counters["persons"] = kPersons;
}

// The floor: one bare server-side statement that writes what the first forming writes
// (every person of the report once: the number and the names, SNILS and INN copied
// from the employee book), without the name-order sort (same rows, same database,
// same run).
void BM_BareUpdate(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        zr_dm->db.execute(QStringLiteral("update A16SZVMA set NPP = 0"));
        state.ResumeTiming();
        zr_dm->db.execute(QStringLiteral("merge into A16SZVMA A using PASPO P on P.INS = A.INS and A.NMR = :N "
                                         "when matched then update set NPP = A.NMA, FM = P.FM, IM = P.IM, OT = P.OT, "
                                         "NST = P.NST, INN = P.INN"),
                          {{"N", g_nmr}});
    }
    A16SZVM_dm->FormReport(*ASZVM_dm->qASZVM);   // the numbering forming gives, for what follows
}

// Forming again after unforming, the persons unchanged: no person is rewritten.
void BM_FormAgain(benchmark::State &state)
{
    for (auto _ : state) {
        if (A16SZVM_dm->FormReport(*ASZVM_dm->qASZVM) != kPersons)
            state.SkipWithError("not every person was numbered");
    }
}

// What the report window does after forming: the employee list read again.
void BM_RereadList(benchmark::State &state)
{
    DataSet *l = A16SZVM_dm->qA16SZVM_DOC;
    l->setParam(QStringLiteral("NMR_"), g_nmr);
    l->setParam(QStringLiteral("IND_"), QStringLiteral("FIO"));
    for (auto _ : state) {
        l->close();
        l->open();
    }
    l->close();
}

// Export: the persons read in number order and the file written.
void BM_Export(benchmark::State &state)
{
    for (auto _ : state) {
        const QStringList problems = ExportSzvmFile(g_dir->path(), exportName()).Lines();
        if (!problems.isEmpty())
            state.SkipWithError(problems.first().toUtf8().constData());
    }
    state.counters["bytes"] = double(QFile(exportPath()).size());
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

BENCHMARK(BM_Form)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_BareUpdate)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_FormAgain)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RereadList)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Export)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_XmllintParse)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    setUpDatabase();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete A16SZVM_dm;
    delete ASZVM_dm;
    delete zr_dm;
    delete g_dir;
    return 0;
}
