// The printed RSV-1 form of a report with 2,000 section 5 students and 500 section 4
// rows: preparing it (template loaded, box variables set, every page laid out) beside
// QPdfWriter alone drawing the same texts at the same places (same run, same machine).
//
//     QT_QPA_PLATFORM=offscreen bench_rsv1print_bench [--benchmark_filter=...]
#include "kit/benchkit.h"
#include "core/appinfo.h"
#include "pdf_floor.h"
#include "core/zr_dm.h"
#include "personified/adv62/a10adv62_dm.h"
#include "personified/avertan_dm.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/query.h"
#include "rsv1/a14/a14rsv1_dm.h"
#include "rsv1/a14/a14rsv1_pp.h"
#include "rsv1/r6/a14r6_dm.h"
#include "rsv1/arsv1_dm.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Builds a temporary database with one large report, opens the datasets on it, and times preparing
// the printed form against drawing plain pages. The second benchmark prepares the form once,
// untimed, and takes the texts and their places from its pages, so it needs no result of the first
// and either can be run alone through the filter. Both rely on the report number and the global
// data modules left by the setup. The modules must be gone before the directory that holds the
// database is removed.
constexpr int kStudents = 2000;
constexpr int kSection4 = 500;
constexpr int kPeriod = 14402;
QTemporaryDir *g_dir = nullptr;
qint64 g_nmr = 0;

void setUpDatabase()
{
    g_dir = new QTemporaryDir;
    const QString path = g_dir->filePath(QStringLiteral("bench.fdb"));
    benchkit::schemaDatabase(path);
    SetProgramDir(g_dir->path());
    QDir().mkpath(g_dir->filePath(QStringLiteral("reports")));
    QFile::copy(QStringLiteral(VERTAN_SOURCE_DIR "/reports/p_a14rsv1.xml"), Tzr_pp::TemplatePath(QStringLiteral("p_a14rsv1")));
    new Tzr_dm(qApp);
    zr_dm->db.attach(path);
    zr_dm->Connected = true;
    Database &db = zr_dm->db;
    // Set before any insert, since every statement below and both benchmarks identify the report
    // by this number.
    g_nmr = 500000;
    db.execute(QStringLiteral("insert into ARSV1 (NMR, DAT, NMP, KOR) values (:N, '2014-07-15', :P, 0)"),
               {{"N", g_nmr}, {"P", kPeriod}});
    db.execute(QStringLiteral("insert into A14RSV1 (NMR, LIC, ORG, INN, KPP, RPFR, OKVED, TLF, KL1, KL2) values (:N, 'ul', "
                              "'ООО Бенч', '7701234567', '770101001', '087-105-012345', '62.01', '84951234567', 2000, 1900)"),
               {{"N", g_nmr}});
    db.execute(QStringLiteral("insert into A14RSV1A (NMA, NMR, TAR, P200N, P200M1, P207G) values (500001, :N, '01', 1000, 100, 5)"),
               {{"N", g_nmr}});
    db.execute(QStringLiteral("insert into A14RSV1B (NMB, NMR, OSN, SAT) values (500002, :N, '1', 's')"), {{"N", g_nmr}});
    db.execute(QStringLiteral("insert into AVERTAN (NMR, DAT, FRM, NMP, NMR6) values (:N, '2014-07-15', 'rsv-1-6', :P, :N)"),
               {{"N", g_nmr}, {"P", kPeriod - 100}});
    db.execute(QStringLiteral("insert into A10ADV62 (NMR) values (:N)"), {{"N", g_nmr}});
    Query fill(db);
    // A single block fills both lists: each pass adds a student, and the first 500 passes also add
    // a section 4 row. Its year and month count off by twelves using integer division: i = 1 gives
    // 2013 and '01', i = 12 gives 2013 and '12', i = 13 gives 2012 and '01', and i = 500 gives
    // 1972 and '08'.
    fill.prepareRaw(QStringLiteral(
        "execute block as declare i integer = 1; begin "
        "while (i <= %1) do begin "
        "  insert into A14RSV1E (NME, NMR, FM, IM, OT, DOK1, DAT1, SUMN, SUM1, SUM2, SUM3) values (600000 + :i, %3, "
        "    'Студентов' || :i, 'Семён', 'Ильич', :i, '2014-02-01', 100.5, 1000, 2000.25, 3000); "
        "  if (i <= %2) then "
        "    insert into A14RSV1D (NMD, NMR, GOD, MES, OSN, DOP, OPS, PMX, STR, NAK, OMS) values (700000 + :i, %3, "
        "      2013 - (:i - 1) / 12, lpad(mod(:i - 1, 12) + 1, 2, '0'), '1', '', 1000 + :i, 10, 220.5, 60, 51); "
        "  i = i + 1; end end").arg(kStudents).arg(kSection4).arg(g_nmr));
    fill.execute();
    // The highest key written by hand is 700500, so numbers generated from here on cannot meet an
    // existing one.
    db.execute(QStringLiteral("set generator NMR_ID to 1000000"));
    ARSV1_dm = new TARSV1_dm(qApp);
    A14RSV1_dm = new TA14RSV1_dm(qApp);
    AVERTAN_dm = new TAVERTAN_dm(qApp);
    A10ADV62_dm = new TA10ADV62_dm(qApp);
    A14R6_dm = new TA14R6_dm(qApp);
    DataSet *reg = ARSV1_dm->qARSV1;
    reg->setParam(QStringLiteral("IND_"), QStringLiteral("DAT"));
    reg->open();
    // Puts the register's cursor on this report; the detail datasets below are tied to it through
    // NMR_ instead.
    reg->locate(QStringLiteral("NMR"), g_nmr);
    TA14RSV1_dm *d = A14RSV1_dm;
    for (DataSet *ds : {d->qA14RSV1F, d->qA14RSV1E, d->qA14RSV1D, d->qA14RSV1C, d->qA14RSV1B, d->qA14RSV1A, d->qA14RSV1}) {
        ds->setParam(QStringLiteral("NMR_"), g_nmr);
        ds->open();
    }
}

void BM_PrepareForm(benchmark::State &state)
{
    int pages = 0;
    bool clean = true;
    for (auto _ : state) {
        // As "Форма РСВ-1 ПФР" does it: the print datasets opened, the form prepared.
        Rsv1PrintData data(g_nmr);
        TA14RSV1_pp pp;
        pp.ReportName = QStringLiteral("p_a14rsv1");
        pp.ShowPreview = false;
        pp.FormShow();
        pages = pp.PageCount();
        // Combined over all iterations, so an error in the first pass is still reported if the
        // second one succeeds.
        clean = clean && pp.frxReport.errors().isEmpty();
    }
    // The page floor is 2500 / 60 in integer arithmetic, which is 41: a form of 40 pages is
    // rejected and one of 41 is accepted. It catches a form that prepared without errors but left
    // out most of the rows.
    if (!clean || pages < (kStudents + kSection4) / 60)
        state.SkipWithError("the form did not prepare cleanly");
    state.counters["pages"] = pages;
}

// The same texts at the same places, drawn straight with QPdfWriter.
void BM_QPdfWriterAlone(benchmark::State &state)
{
    // Declared outside the block so that the texts outlast the form; the form and its print data
    // are released before timing starts.
    benchfloor::PlainPages pages;
    {
        Rsv1PrintData data(g_nmr);
        TA14RSV1_pp pp;
        pp.ReportName = QStringLiteral("p_a14rsv1");
        pp.ShowPreview = false;
        pp.FormShow();
        pages = benchfloor::plainTexts(pp.frxReport.pages());
    }
    const QString path = g_dir->filePath(QStringLiteral("plain.pdf"));
    // Each pass writes the same path, so only one PDF remains in the temporary directory.
    for (auto _ : state)
        benchfloor::drawPlain(pages, path, QStringLiteral("DejaVu Serif"));
    state.counters["pages"] = pages.size();
}

BENCHMARK(BM_PrepareForm)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_QPdfWriterAlone)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char **argv)
{
    // This has to precede QApplication, whose constructor loads the platform plugin; a platform
    // chosen by the caller is left alone.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    setUpDatabase();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Deleted from the last created to the first, so zr_dm, whose database the other modules use,
    // goes after them and before the directory with the database file.
    delete A14R6_dm;
    delete A10ADV62_dm;
    delete AVERTAN_dm;
    delete A14RSV1_dm;
    delete ARSV1_dm;
    delete zr_dm;
    delete g_dir;
    return 0;
}
