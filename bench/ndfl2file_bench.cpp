// The 2-NDFL file at its largest: 3,000 persons (the most a 5.04 file holds) with
// three certificates each (9,000), 12 incomes and two table deductions a certificate.
// Export (read from the database, checked and written) and import (read, checked and
// written into a new register, every employee found) beside xmllint only parsing the
// produced file, in the same run.
//
//     bench_ndfl2file_bench [--benchmark_filter=...]
#include "kit/benchkit.h"
#include "core/appinfo.h"
#include "core/zr_dm.h"
#include "ndfl/ndfl2/a10ndfl2_exp_class.h"
#include "ndfl/ndfl2/andfl2_load.h"
#include "ndfl/ndfl2/andfl2_parse.h"
#include "platform/db/database.h"
#include "platform/db/query.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// With three certificates each and 14 lines a certificate, this gives 9,000 certificates and
// 126,000 lines.
constexpr int kPersons = 3000;
QTemporaryDir *g_dir = nullptr;
qint64 g_nmr = 0;
QString g_file;

Database &db() { return zr_dm->db; }

void setUpDatabase()
{
    g_dir = new QTemporaryDir;
    const QString path = g_dir->filePath(QStringLiteral("bench.fdb"));
    benchkit::schemaDatabase(path);
    SetProgramDir(g_dir->path());
    new Tzr_dm(qApp);
    zr_dm->db.attach(path);
    zr_dm->Connected = true;
    g_nmr = db().nextId();
    // FNM1, FNM2 and FNM3 are the parts of the exported file's name. Joined by underscores and
    // followed by .xml they must equal g_file below, so change both together.
    db().execute(QStringLiteral("insert into ANDFL2 (NMR, DAT, DOK, NMP, KOR, OKATO, SPP, STS, FNM1, FNM2, FNM3) values "
                                "(:N, '2017-03-01', 1, 16101, 0, '45383000', '1', '*', 'NO_NDFL2', "
                                "'7701_7701_7701234560770101001_20170301', '11111111-2222-3333-4444-555555555555')"),
                 {{"N", g_nmr}});
    db().execute(QStringLiteral("insert into A10NDFL2 (NMR, IFNS1, IFNS2, LIC, ORG, INN, KPP, OTV, FMO, IMO) values "
                                "(:N, '7701', '7701', 'ul', 'ООО \"Вертан\"', '7701234560', '770101001', '1', 'Петров', 'Петр')"),
                 {{"N", g_nmr}});
    Query fill(db());
    // Certificates repeat the name, INN, birth date and document of their PASPO row, so the import
    // can find the employee again. The INN is padded on the left: for i = 0 it is 777777100000.
    // decode turns s = 0, 1, 2 into the STA values 13, 30 and 35, and a person's three
    // certificates share the number i + 1. The totals agree with the lines: 12 * 10000 = 120000,
    // less 2 * 1400 gives 117200, and 13% of that is 15236.
    fill.prepareRaw(QStringLiteral(
        "execute block as declare i integer = 0; declare m integer; declare p integer; declare a integer; "
        "declare s integer; begin "
        "while (i < %1) do begin "
        "  p = gen_id(NMR_ID, 1); "
        "  insert into PASPO (INS, FM, IM, OT, INN, DR, GRA, KUDL, NUDL, ADR_P) values (:p, 'Фамилия' || :i, 'Имя', "
        "    'Отчество', lpad(:i + 100000, 12, '7'), '1980-01-01', '643', '21', '45 01 ' || :i, "
        "    '101000,77,,Москва г,,Тверская ул,1,,5'); "
        "  s = 0; "
        "  while (s < 3) do begin "
        "    a = gen_id(NMR_ID, 1); "
        "    insert into A10NDFL2A (NMA, NMR, INS, SPN, STA, FM, IM, OT, INN, DR, GRA, KUDL, NUDL, ADRRF, SDO, SNB, SNI, "
        "      SNU, SNO) values (:a, %2, :p, :i + 1, decode(:s, 0, 13, 1, 30, 35), 'Фамилия' || :i, 'Имя', 'Отчество', "
        "      lpad(:i + 100000, 12, '7'), '1980-01-01', '643', '21', '45 01 ' || :i, "
        "      '101000,77,,Москва г,,Тверская ул,1,,5', 120000, 117200, 15236, 15236, 15236); "
        "    m = 1; "
        "    while (m <= 12) do begin "
        "      insert into A10NDFL2B (NMB, NMA, DXV, MES, KOD, SMM) values (gen_id(NMR_ID, 1), :a, 'd', "
        "        lpad(:m, 2, '0'), '2000', 10000); m = m + 1; end "
        "    insert into A10NDFL2B (NMB, NMA, DXV, KOD, SMM) values (gen_id(NMR_ID, 1), :a, 'v', '126', 1400); "
        "    insert into A10NDFL2B (NMB, NMA, DXV, KOD, SMM) values (gen_id(NMR_ID, 1), :a, 'v', '127', 1400); "
        "    s = s + 1; end "
        "  i = i + 1; end end")
                        .arg(kPersons)
                        .arg(g_nmr));
    fill.execute();
    // The path is spelled out here because the later benchmarks open the file by name.
    g_file = g_dir->filePath(QStringLiteral("NO_NDFL2_7701_7701_7701234560770101001_20170301_"
                                            "11111111-2222-3333-4444-555555555555.xml"));
    // The file the parse and the import read, whichever benchmarks run.
    TA10NDFL2_exp_class(g_dir->path(), TA10NDFL2_exp_class::Load(g_nmr)).Run();
}

void BM_Export(benchmark::State &state)
{
    for (auto _ : state) {
        // Load sits inside the loop so that reading the database is timed too. CheckAndRun returns
        // the problems it found, and the first of them becomes the benchmark's error text.
        const TRefusals problems = TA10NDFL2_exp_class(g_dir->path(), TA10NDFL2_exp_class::Load(g_nmr)).CheckAndRun();
        if (!problems.isEmpty())
            state.SkipWithError(problems.Lines().first().toUtf8().constData());
    }
    // Taken once after the loop, since each pass writes the same report under the same name.
    state.counters["bytes"] = double(QFileInfo(g_file).size());
}

// The reference: xmllint only parsing the produced file.
void BM_XmllintParse(benchmark::State &state)
{
    for (auto _ : state) {
        QProcess p;
        p.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), g_file});
        // Waits without a limit, as the default of 30 seconds could cut a slow parse short. The
        // time includes starting the process.
        p.waitForFinished(-1);
        if (p.exitCode() != 0)
            state.SkipWithError("xmllint failed");
    }
}

// The import's first stage alone: the file read into certificates.
void BM_Parse(benchmark::State &state)
{
    // Opening and reading the file are part of each pass, and so is freeing the parsed
    // certificates at its end.
    for (auto _ : state) {
        QFile f(g_file);
        f.open(QIODevice::ReadOnly);
        const Ndfl2ParsedFile file = ParseNdfl2File(f.readAll(), g_file);
        // Uses the result, so the compiler cannot drop the parse as having no effect.
        benchmark::DoNotOptimize(file.Documents.size());
    }
}

void BM_Import(benchmark::State &state)
{
    // The date, period, OKATO and SPP repeat those of the register the file was exported from.
    Ndfl2LoadTarget t;
    t.Dat = QDate(2017, 3, 1);
    t.Str = QStringLiteral(" ");
    t.Nmp = 16101;
    t.Okato = QStringLiteral("45383000");
    t.Spp = QStringLiteral("1");
    for (auto _ : state) {
        QFile f(g_file);
        f.open(QIODevice::ReadOnly);
        const Ndfl2ParsedFile file = ParseNdfl2File(f.readAll(), g_file);
        // Parsing is timed together with writing, so subtracting BM_Parse gives roughly the cost
        // of the database part.
        const Ndfl2LoadResult r = WriteNdfl2Load(file, t, false, g_file);
        state.PauseTiming();
        // Guards what is being measured: all 3 * 3000 = 9000 certificates must load, and no
        // employee may be added. An import that had to create employees would be timing different
        // work.
        if (r.Counters.EmployeesAdded != 0 || r.Counters.CertificatesAdded != 3 * kPersons)
            state.SkipWithError("not every certificate loaded onto found employees");
        // Removes the loaded register with the clock stopped; r.Nmr is the key the import gave it.
        db().execute(QStringLiteral("delete from ANDFL2 where NMR = :N"), {{"N", r.Nmr}});
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_Export)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_XmllintParse)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Parse)->Unit(benchmark::kMillisecond)->Iterations(2);
// A single pass, unlike the others.
BENCHMARK(BM_Import)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Also exports the file once, so a filter that leaves out BM_Export still gives the other
    // benchmarks a file to read.
    setUpDatabase();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The database goes before the folder that holds its file; deleting the QTemporaryDir removes
    // the folder with the exported XML.
    delete zr_dm;
    delete g_dir;
    return 0;
}
