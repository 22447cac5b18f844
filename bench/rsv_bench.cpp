// The tax-service calculation at scale: a report of 10,000 Section 3 persons (two
// 3.2.1 rows and one 3.2.2 row each) and 20 tariffs. Each measure stands beside its
// floor from the same run: the Section 3 list with its computed fields beside a
// plain employee list of the same persons; the 20,000 3.2.1 rows with their rates
// looked up beside the same rows without the handler; one title refresh beside a
// raw select of the tariff rows and the five counts.
//
//     bench_rsv_bench [--benchmark_filter=...]
#include "kit/benchkit.h"
#include "core/appinfo.h"
#include "core/zr_dm.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/query.h"
#include "rsv/a17rsv_dm.h"
#include "rsv/a17rsv_doc.h"
#include "rsv/a17rsv_exp_class.h"
#include "rsv/arsv_dm.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kPersons = 10000;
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
    db.execute(QStringLiteral("update S_OFF set LIC = 'ul', ORG = 'ООО Бенчмарк', INN = '7701234560'"));
    g_nmr = db.nextId();
    {
        WriteScope w(db);
        db.selectValue(QStringLiteral("select KOR from ARSV_NEW(:N, '2018-04-05', 18701)"), {{"N", g_nmr}});
        w.commit();
    }
    Query fill(db);
    fill.prepareRaw(QStringLiteral(
        "execute block as declare i integer = 1; declare m integer; declare t integer = 2; declare N integer; begin "
        "select max(NMR) from ARSV into :N; "
        "while (i <= %1) do begin "
        "  insert into PASPO (INS, FM, IM, OT, DR, MG, KUDL, NUDL, GRA, NST) values (:i, "
        "    'Фамилия' || lpad(mod(:i * 7919, %1), 6, '0'), 'Имя', 'Отчество', '1980-01-01', 'm', '21', '45 01 1', "
        "    '643', lpad(:i, 11, '0')); "
        "  m = gen_id(NMR_ID, 1); "
        "  insert into A17RSVR3 (NM3, NMR, INS, FM, IM, OT) values (:m, :N, :i, 'Ф', 'И', 'О'); "
        "  insert into A17RSVR3A (NMA, NM3, KAT, VP1, VP2, VP3, OP1, SV1) "
        "    values (gen_id(NMR_ID, 1), :m, 'НР', 1000.5, 2000, 3000, 1000, 220.11); "
        "  insert into A17RSVR3A (NMA, NM3, KAT, VP1, VP2, VP3, OP1, SV1) "
        "    values (gen_id(NMR_ID, 1), :m, 'ХО', 100, 200, 300, 100, 13); "
        "  insert into A17RSVR3B (NMB, NM3, TAR, DP1, DV1) values (gen_id(NMR_ID, 1), :m, '21', 500, 45); "
        "  i = i + 1; end "
        "while (t <= 20) do begin "
        "  insert into A17RSVA (NMA, NMR, TAR, P10301, P10511, P20301) "
        "    values (gen_id(NMR_ID, 1), :N, lpad(:t, 2, '0'), 100000, 5000, 100000); "
        "  t = t + 1; end end")
                        .arg(kPersons));
    fill.execute();
    ARSV_dm = new TARSV_dm(qApp);
    A17RSV_dm = new TA17RSV_dm(qApp);
    ARSV_dm->qARSV->setParam(QStringLiteral("IND_"), QStringLiteral("DAT"));
    ARSV_dm->qARSV->open();
    ARSV_dm->qARSV->locate(QStringLiteral("NMR"), g_nmr);
}

void openOnce(benchmark::State &state, DataSet &ds, int rows)
{
    for (auto _ : state) {
        ds.close();
        ds.open();
        if (ds.recordCount() != rows)
            state.SkipWithError("unexpected row count");
    }
    ds.close();
}

// The Section 3 list with its computed fields.
void BM_Section3List(benchmark::State &state)
{
    DataSet *ds = A17RSV_dm->qA17RSVR3_DOC;
    ds->setParam(QStringLiteral("NMR_"), g_nmr);
    openOnce(state, *ds, kPersons);
}

// The same list without its computed fields (what the procedure alone costs).
void BM_Section3ListRaw(benchmark::State &state)
{
    DataSet ds(zr_dm->db);
    ds.setSelectSql(A17RSV_dm->qA17RSVR3_DOC->selectSql());
    ds.setParam(QStringLiteral("NMR_"), g_nmr);
    openOnce(state, ds, kPersons);
}

// Its floor: the employee book's own list of the same employees.
void BM_EmployeeList(benchmark::State &state)
{
    DataSet ds(zr_dm->db);
    ds.setSelectSql(QStringLiteral("select * from PASPO_SEL(:STS_)"));
    ds.setParam(QStringLiteral("STS_"), QVariant());
    openOnce(state, ds, kPersons);
}

// The 20,000 3.2.1 rows read with their handler (totals, texts, rate looked up).
DataSet *categoryRows(bool withHandler)
{
    auto *ds = new DataSet(zr_dm->db);
    ds->setSelectSql(QStringLiteral("select A.* from A17RSVR3A A join A17RSVR3 R on R.NM3 = A.NM3 where R.NMR = :NMR_"));
    if (withHandler) {
        for (const DataSet *src = A17RSV_dm->qA17RSVR3A; const Field *f : [&] {
                 QList<const Field *> calc;
                 for (int i = 0; i < src->fieldCount(); ++i)
                     if (src->field(i)->isCalculated())
                         calc << src->field(i);
                 return calc;
             }())
            ds->addCalcField(f->name(), f->type(), f->size());
        ds->onCalcFields = [](DataSet &d) { A17RSV_dm->qA17RSVR3ACalcFields(d); };
    }
    ds->setParam(QStringLiteral("NMR_"), g_nmr);
    return ds;
}

void BM_CategoryRowsWithRates(benchmark::State &state)
{
    std::unique_ptr<DataSet> ds(categoryRows(true));
    openOnce(state, *ds, 2 * kPersons);
}

void BM_CategoryRowsPlain(benchmark::State &state)
{
    std::unique_ptr<DataSet> ds(categoryRows(false));
    openOnce(state, *ds, 2 * kPersons);
}

// One refresh of the title row: Section 1 over the 20 tariffs and the five counts.
void BM_TitleRefresh(benchmark::State &state)
{
    DataSet *t = A17RSV_dm->qA17RSV;
    t->setParam(QStringLiteral("NMR_"), g_nmr);
    t->open();
    for (auto _ : state)
        t->refresh();
    t->close();
}

// Its floor: the tariff rows and the five counts read raw.
void BM_TitleRaw(benchmark::State &state)
{
    DataSet tariffs(zr_dm->db);
    tariffs.setSelectSql(QStringLiteral("select * from A17RSVA_SEL(:NMR_)"));
    tariffs.setParam(QStringLiteral("NMR_"), g_nmr);
    DataSet title(zr_dm->db);
    title.setSelectSql(QStringLiteral("select * from A17RSV_REF(:NMR_)"));
    title.setParam(QStringLiteral("NMR_"), g_nmr);
    for (auto _ : state) {
        title.close();
        title.open();
        tariffs.close();
        tariffs.open();
        for (const char *t : {"A17RSVR3", "A17RSVR2", "A17RSVD", "A17RSVC", "A17RSVB"})
            zr_dm->db.selectValue(QStringLiteral("select count(*) from ") + QLatin1String(t) + QStringLiteral(" where NMR = :N"),
                                  {{"N", g_nmr}});
    }
}

QString exportName() { return QStringLiteral("rsv_bench"); }
QString exportPath() { return g_dir->filePath(exportName() + QStringLiteral(".xml")); }

// The export of the formed report: read (one query per table), checked, written.
// The bench's tariffs 17 to 20 are not in format 5.01: the reasons are counted and
// the file is written all the same, so that the whole road is measured.
void BM_Export(benchmark::State &state)
{
    int problems = 0;
    for (auto _ : state) {
        const RsvFileData data = TA17RSV_exp_class::Load(g_nmr);
        problems = int(TA17RSV_exp_class::Problems(data).size());
        TA17RSV_exp_class(g_dir->path(), exportName(), data).WriteFile();
    }
    state.counters["problems"] = problems;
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

// Forming refused: the report read as forming would write it and checked (it is
// refused for the tariffs above, so nothing is written and the transaction rolls
// back each time).
void BM_Form(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(TA17RSV_doc::Form(g_nmr));
}

// Forming accepted and committed: the same report without the tariffs the format
// lacks and with a complete title (run last: the report stays so). Between runs
// (not timed) the persons get the bench's stored identity back and lose their
// numbers, so that each run writes as much as the first.
void BM_FormAccepted(benchmark::State &state)
{
    Database &db = zr_dm->db;
    const QVariantMap key = {{"N", g_nmr}};
    db.execute(QStringLiteral("delete from A17RSVA where NMR = :N and TAR > '16'"), key);
    db.execute(QStringLiteral("update A17RSV set IFNS1 = '7701', IFNS2 = '7701', KPP = '770101001', OKVED2 = '62.01', "
                              "MESTO = '214', OTV = '1', FMO = 'Петров', IMO = 'Петр' where NMR = :N"),
               key);
    db.execute(QStringLiteral("update ARSV set OKTMO = '45383000' where NMR = :N"), key);
    int problems = 0;
    for (auto _ : state) {
        problems = int(TA17RSV_doc::Form(g_nmr).size());
        state.PauseTiming();
        db.execute(QStringLiteral("update A17RSVR3 set FM = 'Ф', IM = 'И', OT = 'О', NPP = 0 where NMR = :N"), key);
        state.ResumeTiming();
    }
    state.counters["problems"] = problems;
}

// Its floor: one server-side UPDATE giving every person a number, rolled back (the
// rows touched once, no order computed).
void BM_NumberUpdate(benchmark::State &state)
{
    Database &db = zr_dm->db;
    for (auto _ : state) {
        WriteScope w(db);
        db.execute(QStringLiteral("update A17RSVR3 set NPP = NM3 where NMR = :N"),
                   {{"N", g_nmr}});
    }
}

} // namespace

BENCHMARK(BM_Export)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_XmllintParse)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Form)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_NumberUpdate)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Section3List)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Section3ListRaw)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_EmployeeList)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_CategoryRowsWithRates)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_CategoryRowsPlain)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_TitleRefresh)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_TitleRaw)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_FormAccepted)->Unit(benchmark::kMillisecond)->Iterations(2);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    setUpDatabase();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete A17RSV_dm;
    delete ARSV_dm;
    delete zr_dm;
    delete g_dir;
    return 0;
}
