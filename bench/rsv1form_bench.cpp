// Forming an RSV-1 report with 10,000 section 6 persons: the packs, the persons'
// numbers, the page count of the prepared printed form and the register row in one
// transaction, beside the two pack procedures and the status update alone (same
// run, same machine). The printed form is the program's template when the source
// tree has it, else a stand-in with the title and the section 6 pack list.
//
//     QT_QPA_PLATFORM=offscreen bench_rsv1form_bench
#include "kit/benchkit.h"
#include "core/appinfo.h"
#include "core/dm.h"
#include "core/zr_dm.h"
#include "core/zr_pp.h"
#include "personified/adv62/a10adv62_dm.h"
#include "personified/avertan_dm.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/query.h"
#include "rsv1/a14/a14rsv1_dm.h"
#include "rsv1/a14/a14rsv1_form.h"
#include "rsv1/a14/a14rsv1_pp.h"
#include "rsv1/r6/a14r6_dm.h"
#include "rsv1/arsv1_dm.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Builds a temporary database holding one report and its persons, opens the datasets on that
// report, and times two ways of bringing it to the formed state. Each timed pass changes the
// stored report, so each is followed by an untimed UnformReport that lets the next one start from
// an unformed report. The full variant receives a callback that prepares the printed form and
// returns its page count. Everything hangs on the global data modules, which have to be created in
// setUp before a benchmark runs and destroyed before the directory with the database goes.
constexpr int kPersons = 10000;
constexpr int kPeriod = 14402;
constexpr qint64 kReport = 500000;
QTemporaryDir *g_dir = nullptr;

// Reaches through zr_dm, so it may be called only between the creation of that module and its
// deletion.
Database &db() { return zr_dm->db; }

const char *kStandIn = R"(<?xml version="1.0" encoding="UTF-8"?>
<report>
  <page width="210" height="297">
    <title height="40"><text x="0" y="0" w="180" h="6">[frxA14RSV1."ORG"]</text></title>
    <band dataset="frxP_A14RZD6" height="6">
      <text x="0" y="0" w="30" h="6">[frxP_A14RZD6."PCH"]</text>
      <text x="30" y="0" w="30" h="6">[frxP_A14RZD6."KZL"]</text>
      <text x="60" y="0" w="40" h="6">[frxP_A14RZD6."OPS"]</text>
      <text x="100" y="0" w="40" h="6">[frxP_A14RZD6."STN"]</text>
    </band>
  </page>
</report>
)";

void setUp()
{
    g_dir = new QTemporaryDir;
    const QString path = g_dir->filePath(QStringLiteral("bench.fdb"));
    benchkit::schemaDatabase(path);
    SetProgramDir(g_dir->path());
    QDir(g_dir->path()).mkpath(QStringLiteral("reports"));
    const QString source = QStringLiteral(VERTAN_SOURCE_DIR "/reports/p_a14rsv1.xml");
    // copy returns false when the source template is absent, and only then is the small built-in
    // template written to the same path.
    if (!QFile::copy(source, Tzr_pp::TemplatePath(QStringLiteral("p_a14rsv1")))) {
        QFile f(Tzr_pp::TemplatePath(QStringLiteral("p_a14rsv1")));
        f.open(QIODevice::WriteOnly);
        f.write(kStandIn);
    }
    // The pointer is not stored here, yet db() uses zr_dm on the next line: the constructor has to
    // set that global itself.
    new Tzr_dm(qApp);
    db().attach(path);
    zr_dm->Connected = true;
    dm = new Tdm(db(), qApp);
    ARSV1_dm = new TARSV1_dm(qApp);
    A14RSV1_dm = new TA14RSV1_dm(qApp);
    AVERTAN_dm = new TAVERTAN_dm(qApp);
    A10ADV62_dm = new TA10ADV62_dm(qApp);
    A14R6_dm = new TA14R6_dm(qApp);
    db().execute(QStringLiteral("insert into ARSV1 (NMR, DAT, NMP, KOR) values (:N, '2014-07-10', :P, 0)"),
                 {{"N", kReport}, {"P", kPeriod}});
    db().execute(QStringLiteral("insert into A14RSV1 (NMR, ORG) values (:N, 'Бенч')"), {{"N", kReport}});
    db().execute(QStringLiteral("insert into A14RSV1A (NMA, NMR, TAR) values (500001, :N, '01')"), {{"N", kReport}});
    db().execute(QStringLiteral("insert into A14RSV1B (NMB, NMR, OSN, SAT) values (500002, :N, '1', 's')"), {{"N", kReport}});
    db().execute(QStringLiteral("insert into AVERTAN (NMR, DAT, FRM, NMP, NMR6) values (:N, '2014-07-10', 'rsv-1-6', :P, :N)"),
                 {{"N", kReport}, {"P", kPeriod - 100}});
    db().execute(QStringLiteral("insert into A10ADV62 (NMR) values (:N)"), {{"N", kReport}});
    Query fill(db());
    // One server-side block fills the three tables without a round trip per person. Key ranges are
    // offset by the person count: INS is 1 to 10000, NMB 10001 to 20000 and NMC 20001 to 30000.
    // Every tenth person gets SVE '2', so 1,000 rows carry '2' and 9,000 carry '3'.
    fill.prepareRaw(QStringLiteral(
        "execute block as declare i integer = 1; begin "
        "while (i <= %1) do begin "
        "  insert into PASPO (INS, FM, IM, OT) values (:i, 'Фамилия' || :i, 'Имя', 'Отчество'); "
        "  insert into A14R6B (NMB, NMR, NMP, INS, SVE, FM) values (%1 + :i, %2, %3, :i, iif(mod(:i, 10) = 0, '2', '3'), "
        "    'Фамилия' || :i); "
        "  insert into A14R6C (NMC, NMB, KAT, VPN, VPM1, OPN, OPM1, SVN) values (2 * %1 + :i, %1 + :i, "
        "    'НР', 1000, 100, 900, 90, 220); "
        "  i = i + 1; end end").arg(kPersons).arg(kReport).arg(kPeriod - 100));
    fill.execute();
    // Moves the generator above the keys written by hand, the highest being 500002, so that keys
    // drawn from it later cannot collide with them.
    db().execute(QStringLiteral("set generator NMR_ID to 1000000"));
    // The datasets the report window has open while it forms.
    ARSV1_dm->qARSV1->setParam(QStringLiteral("IND_"), QStringLiteral("DAT"));
    ARSV1_dm->qARSV1->open();
    // Leaves the register's cursor on the report being formed, as it would stand in the window.
    ARSV1_dm->qARSV1->locate(QStringLiteral("NMR"), kReport);
    for (DataSet *ds : {A14RSV1_dm->qA14RSV1F, A14RSV1_dm->qA14RSV1E, A14RSV1_dm->qA14RSV1D, A14RSV1_dm->qA14RSV1C,
                        A14RSV1_dm->qA14RSV1B, A14RSV1_dm->qA14RSV1A, A14RSV1_dm->qA14RSV1}) {
        // The parameter is set before open, so each dataset is opened for this report only.
        ds->setParam(QStringLiteral("NMR_"), kReport);
        ds->open();
    }
}

// Used as the callback of FormReport. The print data is declared before the form, so it is
// destroyed after it and stays available for as long as the form exists.
int countPages()
{
    Rsv1PrintData data(kReport);
    TA14RSV1_pp pp;
    pp.ReportName = QStringLiteral("p_a14rsv1");
    pp.ShowPreview = false;
    pp.FormShow();
    return pp.PageCount();
}

void BM_FormReport(benchmark::State &state)
{
    int pages = 0;
    for (auto _ : state) {
        const rsv1::FormedNumbers n = rsv1::FormReport(kReport, 1, countPages);
        pages = n.pages;
        // Undoing the forming is necessary for the next iteration but is not part of the measured
        // work, so the clock stops around it.
        state.PauseTiming();
        rsv1::UnformReport(kReport);
        state.ResumeTiming();
    }
    state.counters["persons"] = kPersons;
    state.counters["pages"] = pages;
}

void BM_PackProceduresAndStatus(benchmark::State &state)
{
    for (auto _ : state) {
        // Both procedures and the status update go between the opening of this scope and one
        // commit, so the cost of the commit is within the measured time.
        WriteScope scope(db());
        for (const char *sql : {"execute procedure A10ADV62D_CRE(:N, 2)", "execute procedure A14R6_PACK(:N, 2)"})
            db().execute(QString::fromLatin1(sql), {{"N", kReport}});
        db().execute(QStringLiteral("update ARSV1 set STS = '*', PCH = 1, PCH2 = 51 where NMR = :N"), {{"N", kReport}});
        scope.commit();
        state.PauseTiming();
        // Comes after the commit, so it undoes changes that are already stored.
        rsv1::UnformReport(kReport);
        state.ResumeTiming();
    }
    state.counters["persons"] = kPersons;
}

} // namespace

BENCHMARK(BM_FormReport)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_PackProceduresAndStatus)->Unit(benchmark::kMillisecond)->Iterations(2);

int main(int argc, char **argv)
{
    // Qt picks its platform plugin while QApplication is constructed, so the variable has to be
    // set before that; a value given by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    setUp();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The modules go in reverse order of creation, with zr_dm last because it owns the database
    // the others were using. The temporary directory follows, since its destructor removes the
    // database file.
    delete A14R6_dm;
    delete A10ADV62_dm;
    delete AVERTAN_dm;
    delete A14RSV1_dm;
    delete ARSV1_dm;
    delete dm;
    delete zr_dm;
    delete g_dir;
    return 0;
}
