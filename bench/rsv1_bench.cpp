// RSV-1 at scale: the carry-over of a report into the next quarter and the copy of a
// report, each with 10,000 section 6 persons (one category row and one additional
// tariff row each), beside inserting the same rows with prepared client-API
// statements in one transaction (same run, same machine).
//
//     QT_QPA_PLATFORM=offscreen bench_rsv1_bench [--benchmark_filter=...]
#include "kit/benchkit.h"
#include "core/appinfo.h"
#include "core/zr_dm.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "rsv1/a14/a14rsv1_year.h"
#include "rsv1/rsv1_new.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <vector>

namespace {

constexpr int kPersons = 10000;
constexpr int kPeriod = 15402;   // the source: second quarter of 2015
QTemporaryDir *g_dir = nullptr;
qint64 g_source = 0;
int g_kor = 0;

Database &db()
{
    return zr_dm->db;
}

void setUpDatabase()
{
    g_dir = new QTemporaryDir;
    const QString path = g_dir->filePath(QStringLiteral("bench.fdb"));
    benchkit::schemaDatabase(path);
    SetProgramDir(g_dir->path());
    new Tzr_dm(qApp);
    db().attach(path);
    zr_dm->Connected = true;
    g_source = 500000;
    db().execute(QStringLiteral("insert into ARSV1 (NMR, DAT, NMP, KOR, STR) values (:N, '2015-07-10', :P, 0, '*')"),
                 {{"N", g_source}, {"P", kPeriod}});
    db().execute(QStringLiteral("insert into A14RSV1 (NMR, ORG) values (:N, 'Бенч')"), {{"N", g_source}});
    db().execute(QStringLiteral("insert into A14RSV1A (NMA, NMR, TAR, P200N, P200M1) values (500001, :N, '01', 1000, 100)"),
                 {{"N", g_source}});
    db().execute(QStringLiteral("insert into AVERTAN (NMR, DAT, FRM, NMP, NMR6) values (:N, '2015-07-10', 'rsv-1-6', :P, :N)"),
                 {{"N", g_source}, {"P", kPeriod - 100}});
    db().execute(QStringLiteral("insert into A10ADV62 (NMR) values (:N)"), {{"N", g_source}});
    db().execute(QStringLiteral("insert into A10ADV62A (NMA, NMR, NMP) values (500002, :N, :P)"),
                 {{"N", g_source}, {"P", kPeriod - 100}});
    Query fill(db());
    fill.prepareRaw(QStringLiteral(
        "execute block as declare i integer = 1; begin "
        "while (i <= %1) do begin "
        "  insert into PASPO (INS, FM, IM, OT) values (:i, 'Фамилия' || :i, 'Имя', 'Отчество'); "
        "  insert into A14R6B (NMB, NMR, NMP, INS, SVE, FM) values (%1 + :i, %2, %3, :i, '3', 'Фамилия'); "
        "  insert into A14R6C (NMC, NMB, KAT, VPN, VPM1, VPM2, VPM3, OPN, OPM1, SVN) values (2 * %1 + :i, %1 + :i, "
        "    'НР', 1000, 100, 200, 300, 900, 90, 220); "
        "  insert into A14R6D (NMD, NMB, KUT, DAN, DAM1, D1N) values (3 * %1 + :i, %1 + :i, '---', 50, 5, 9); "
        "  i = i + 1; end end").arg(kPersons).arg(g_source).arg(kPeriod - 100));
    fill.execute();
    db().execute(QStringLiteral("set generator NMR_ID to 1000000"));
}

qint64 newRegisterRow(int period)
{
    const qint64 nmr = db().nextId();
    db().execute(QStringLiteral("insert into ARSV1 (NMR, DAT, NMP, KOR) values (:N, '2015-10-10', :P, :K)"),
                 {{"N", nmr}, {"P", period}, {"K", ++g_kor}});
    return nmr;
}

void dropReport(qint64 nmr)
{
    db().execute(QStringLiteral("delete from ARSV1 where NMR = :N"), {{"N", nmr}});
}

void BM_CarryOver(benchmark::State &state)
{
    for (auto _ : state) {
        WriteScope scope(db());
        const qint64 nmr = newRegisterRow(kPeriod + 1);
        rsv1::CarryOverReport(g_source, nmr, kPeriod + 1, QDate(2015, 10, 10), rsv1::Year2015());
        scope.commit();
        state.PauseTiming();
        if (db().selectValue(QStringLiteral("select count(*) from A14R6C C join A14R6B B on B.NMB = C.NMB "
                                            "where B.NMR = :N"), {{"N", nmr}}).toInt() != kPersons)
            state.SkipWithError("carry-over incomplete");
        dropReport(nmr);
        state.ResumeTiming();
    }
    state.counters["persons"] = kPersons;
}

void BM_Copy(benchmark::State &state)
{
    for (auto _ : state) {
        WriteScope scope(db());
        const qint64 nmr = newRegisterRow(kPeriod);
        db().execute(QStringLiteral("insert into A14RSV1 (NMR, ORG) values (:N, 'Бенч')"), {{"N", nmr}});
        rsv1::CopyReportRows(g_source, nmr, kPeriod, QDate(2015, 10, 10));
        scope.commit();
        state.PauseTiming();
        if (db().selectValue(QStringLiteral("select count(*) from A14R6D D join A14R6B B on B.NMB = D.NMB "
                                            "where B.NMR = :N"), {{"N", nmr}}).toInt() != kPersons)
            state.SkipWithError("copy incomplete");
        dropReport(nmr);
        state.ResumeTiming();
    }
    state.counters["persons"] = kPersons;
}

// The floor: the same rows (register, header, 2.1, section 6 register row, pack
// header, period, 10,000 persons with a category and a tariff row each) read once
// and inserted with prepared statements in one transaction.
void BM_RawInserts(benchmark::State &state)
{
    struct Person {
        QVariant ins, fm;
    };
    std::vector<Person> persons;
    persons.reserve(kPersons);
    {
        Query q(db(), QStringLiteral("select INS, FM from A14R6B where NMR = :N order by NMB"));
        q.setParam(QStringLiteral("N"), g_source);
        q.open();
        while (q.next())
            persons.push_back({q.value(0), q.value(1)});
    }
    for (auto _ : state) {
        WriteScope scope(db());
        const qint64 nmr = newRegisterRow(kPeriod + 1);
        db().execute(QStringLiteral("insert into A14RSV1 (NMR, ORG) values (:N, 'Бенч')"), {{"N", nmr}});
        db().execute(QStringLiteral("insert into A14RSV1A (NMA, NMR, TAR, P200N) values (gen_id(NMR_ID, 1), :N, '01', 1100)"),
                     {{"N", nmr}});
        db().execute(QStringLiteral("insert into AVERTAN (NMR, DAT, FRM, NMP, NMR6) values (:N, '2015-10-10', 'rsv-1-6', :P, :N)"),
                     {{"N", nmr}, {"P", kPeriod + 1 - 100}});
        db().execute(QStringLiteral("insert into A10ADV62 (NMR) values (:N)"), {{"N", nmr}});
        db().execute(QStringLiteral("insert into A10ADV62A (NMA, NMR, NMP) values (gen_id(NMR_ID, 1), :N, :P)"),
                     {{"N", nmr}, {"P", kPeriod + 1 - 100}});
        Query b(db(), QStringLiteral("insert into A14R6B (NMB, NMR, NMP, INS, SVE, FM) values (:B, :N, :P, :I, '3', :F)"));
        Query c(db(), QStringLiteral("insert into A14R6C (NMC, NMB, KAT, VPN, OPN, AVT) values (:C, :B, 'НР', :V, :O, 'a')"));
        Query d(db(), QStringLiteral("insert into A14R6D (NMD, NMB, KUT, DAN, AVT) values (:D, :B, '---', :A, 'a')"));
        const QVariant v = Decimal(160000, 2).toVariant(), o = Decimal(99000, 2).toVariant(),
                       a = Decimal(5500, 2).toVariant();
        // The keys of every row reserved at once (no round trip per key).
        qint64 key = db().selectValue(QStringLiteral("select gen_id(NMR_ID, %1) from RDB$DATABASE").arg(3 * kPersons))
                         .toLongLong() - 3 * kPersons;
        for (const Person &p : persons) {
            const qint64 nmb = ++key;
            b.setParam(QStringLiteral("B"), nmb);
            b.setParam(QStringLiteral("N"), nmr);
            b.setParam(QStringLiteral("P"), kPeriod + 1 - 100);
            b.setParam(QStringLiteral("I"), p.ins);
            b.setParam(QStringLiteral("F"), p.fm);
            b.execute();
            c.setParam(QStringLiteral("C"), ++key);
            c.setParam(QStringLiteral("B"), nmb);
            c.setParam(QStringLiteral("V"), v);
            c.setParam(QStringLiteral("O"), o);
            c.execute();
            d.setParam(QStringLiteral("D"), ++key);
            d.setParam(QStringLiteral("B"), nmb);
            d.setParam(QStringLiteral("A"), a);
            d.execute();
        }
        scope.commit();
        state.PauseTiming();
        dropReport(nmr);
        state.ResumeTiming();
    }
    state.counters["persons"] = kPersons;
}

} // namespace

BENCHMARK(BM_CarryOver)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Copy)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_RawInserts)->Unit(benchmark::kMillisecond)->Iterations(2);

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
