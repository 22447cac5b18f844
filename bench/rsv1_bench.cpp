// RSV-1 at scale: the carry-over of a report into the next quarter and the copy of a
// report, each with 10,000 section 6 persons (one category row and one additional
// tariff row each), beside inserting the same rows with prepared client-API
// statements in one transaction (same run, same machine).
//
// The 2013 form: a report with 50 tariff rows and 3,000 rows each in 3.1 (a
// certificate per person), 4 and 5. Its report row read again 100 times (section 1
// and the marks from its tariff and section 4 rows and its row counts) beside one
// aggregate query over the same rows 100 times; its Pension Fund file written from
// the database beside `xmllint --noout` on that file.
//
//     QT_QPA_PLATFORM=offscreen bench_rsv1_bench [--benchmark_filter=...]
#include "kit/benchkit.h"
#include "core/appinfo.h"
#include "core/zr_dm.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/query.h"
#include "rsv1/a13/a13rsv1_dm.h"
#include "rsv1/a13/a13rsv1_exp.h"
#include "rsv1/a14/a14rsv1_year.h"
#include "rsv1/rsv1_new.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <vector>

namespace {

// Also the spacing of the keys in the fill of setUpDatabase and the count that the carry-over and
// copy benchmarks check.
constexpr int kPersons = 10000;
constexpr int kPeriod = 15402;   // the source: second quarter of 2015
QTemporaryDir *g_dir = nullptr;
qint64 g_source = 0;
// Raised for each report that newRegisterRow adds, so none of them shares its KOR with another or
// with the source, which has 0.
int g_kor = 0;

// Goes through zr_dm, so it can be used only after setUpDatabase has created that module.
Database &db()
{
    return zr_dm->db;
}

// Builds the 2015 source report that the carry-over, the copy and the raw inserts all start from.
// It has to run before setUp2013, which uses the same connection and relies on the generator value
// set at the end here.
void setUpDatabase()
{
    g_dir = new QTemporaryDir;
    const QString path = g_dir->filePath(QStringLiteral("bench.fdb"));
    benchkit::schemaDatabase(path);
    SetProgramDir(g_dir->path());
    new Tzr_dm(qApp);
    db().attach(path);
    zr_dm->Connected = true;
    // A fixed key instead of one from the generator. The register row, the header, the section 6
    // register row and the pack header all carry this same NMR, and NMR6 points back to the report
    // with it.
    g_source = 500000;
    db().execute(QStringLiteral("insert into ARSV1 (NMR, DAT, NMP, KOR, STR) values (:N, '2015-07-10', :P, 0, '*')"),
                 {{"N", g_source}, {"P", kPeriod}});
    db().execute(QStringLiteral("insert into A14RSV1 (NMR, ORG) values (:N, 'Бенч')"), {{"N", g_source}});
    db().execute(QStringLiteral("insert into A14RSV1A (NMA, NMR, TAR, P200N, P200M1) values (500001, :N, '01', 1000, 100)"),
                 {{"N", g_source}});
    // The section 6 rows carry the period code of the report less 100: 15302 for the source report
    // of 15402. BM_RawInserts derives its codes in the same way.
    db().execute(QStringLiteral("insert into AVERTAN (NMR, DAT, FRM, NMP, NMR6) values (:N, '2015-07-10', 'rsv-1-6', :P, :N)"),
                 {{"N", g_source}, {"P", kPeriod - 100}});
    db().execute(QStringLiteral("insert into A10ADV62 (NMR) values (:N)"), {{"N", g_source}});
    db().execute(QStringLiteral("insert into A10ADV62A (NMA, NMR, NMP) values (500002, :N, :P)"),
                 {{"N", g_source}, {"P", kPeriod - 100}});
    Query fill(db());
    // One block run by the server, so the fill needs no round trip per row. The :i inside it are
    // variables of the block, not parameters to bind; the numbers come in through arg(). Keys
    // follow from the person number: person 1 gets NMB 10001, category row 20001 and tariff row
    // 30001, so the three ranges do not overlap.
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
    // Moves the generator past the keys written by hand, both those above and the ones setUp2013
    // adds from 900000 up, so that nextId() and gen_id() cannot hand out a key already in use.
    db().execute(QStringLiteral("set generator NMR_ID to 1000000"));
}

// Adds only the register row and returns its key; the caller fills in the rest. The benchmarks
// call it inside their WriteScope, so the row is committed together with the rows of the report.
qint64 newRegisterRow(int period)
{
    const qint64 nmr = db().nextId();
    db().execute(QStringLiteral("insert into ARSV1 (NMR, DAT, NMP, KOR) values (:N, '2015-10-10', :P, :K)"),
                 {{"N", nmr}, {"P", period}, {"K", ++g_kor}});
    return nmr;
}

// Issues a delete for the register row alone. The benchmarks call it after the commit with the
// timer paused, so that a report made in one iteration is not measured with the next.
void dropReport(qint64 nmr)
{
    db().execute(QStringLiteral("delete from ARSV1 where NMR = :N"), {{"N", nmr}});
}

// Measures the register row, the carry-over into period 15403 and the commit as one transaction;
// the check and the removal of the result are not timed.
void BM_CarryOver(benchmark::State &state)
{
    for (auto _ : state) {
        WriteScope scope(db());
        const qint64 nmr = newRegisterRow(kPeriod + 1);
        rsv1::CarryOverReport(g_source, nmr, kPeriod + 1, QDate(2015, 10, 10), rsv1::Year2015());
        scope.commit();
        state.PauseTiming();
        // A14R6C is tied to a report only through its person row, hence the join. The source has
        // one category row per person, so a complete result has exactly kPersons of them.
        if (db().selectValue(QStringLiteral("select count(*) from A14R6C C join A14R6B B on B.NMB = C.NMB "
                                            "where B.NMR = :N"), {{"N", nmr}}).toInt() != kPersons)
            state.SkipWithError("carry-over incomplete");
        dropReport(nmr);
        state.ResumeTiming();
    }
    state.counters["persons"] = kPersons;
}

// Like BM_CarryOver, but the new report keeps the period of the source, and the header row is
// inserted here before CopyReportRows is called. The check counts the additional tariff rows
// instead of the category rows.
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
    // Read before the timed loop, so the iterations measure inserting alone.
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
        // The three statements are made once per iteration and executed once per person with new
        // parameter values. The person row goes in first because the other two refer to its NMB.
        Query b(db(), QStringLiteral("insert into A14R6B (NMB, NMR, NMP, INS, SVE, FM) values (:B, :N, :P, :I, '3', :F)"));
        Query c(db(), QStringLiteral("insert into A14R6C (NMC, NMB, KAT, VPN, OPN, AVT) values (:C, :B, 'НР', :V, :O, 'a')"));
        Query d(db(), QStringLiteral("insert into A14R6D (NMD, NMB, KUT, DAN, AVT) values (:D, :B, '---', :A, 'a')"));
        // The amounts are the sums of a source row's columns: 1000 + 100 + 200 + 300 = 1600.00 for
        // VPN, 900 + 90 = 990.00 for OPN and 50 + 5 = 55.00 for DAN.
        const QVariant v = Decimal(160000, 2).toVariant(), o = Decimal(99000, 2).toVariant(),
                       a = Decimal(5500, 2).toVariant();
        // The keys of every row reserved at once (no round trip per key).
        qint64 key = db().selectValue(QStringLiteral("select gen_id(NMR_ID, %1) from RDB$DATABASE").arg(3 * kPersons))
                         .toLongLong() - 3 * kPersons;
        // gen_id returns the generator after the step, so key was set back to the value before it
        // and is raised ahead of each use. With the generator at 1000010 the call returns 1030010,
        // the first row gets 1000011 and the last 1030010. Each person takes three keys, which
        // uses up the reserved block exactly; another row per person needs a larger one.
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

// --- the 2013 form ---------------------------------------------------------------------

constexpr int kTariffs13 = 50;
// Number of rows in each of 3.1, its certificates, section 4 and section 5, all written by one
// loop in setUp2013.
constexpr int kRows13 = 3000;
// Base of all fixed keys of the 2013 report. They reach up to 950000 and must stay below 1000000,
// where the generator starts.
constexpr qint64 kReport13 = 900000;
QString g_file13;

// Adds the 2013 report to the database made by setUpDatabase and leaves its report row open in
// A13RSV1_dm, where BM_A13ReportRowReread100 expects it.
void setUp2013()
{
    const QVariantMap n{{"N", kReport13}};
    db().execute(QStringLiteral("insert into ARSV1 (NMR, DAT, NMP, KOR, STS, PCH) values (:N, '2013-07-10', 13402, 0, '*', 7)"),
                 n);
    db().execute(QStringLiteral(
                     "insert into A13RSV1 (NMR, ST1, RPFR, LIC, ORG, INN, KPP, OGRN, OKATO, OKVED, TLF, ADR, OTV, FMO, IMO, "
                     "P100PST, P141PST) values (:N, 900, '087-123-456789', 'ul', 'ООО Бенч', '7701234567', '770101001', "
                     "'1027700000001', '45286555000', '62.01', '84951234567', '101000,77,,МОСКВА Г,,ТВЕРСКАЯ УЛ,1,,', '1', "
                     "'Петров', 'Петр', 100, 10)"),
                 n);
    // Tariff codes of their own, each at the rates of "01" of the year.
    Query fill(db());
    // Codes missing from V_TAR are copied from "01", so that row must exist for 2013. The code has
    // two characters, which limits kTariffs13 to 99. In section 4, OSN alternates, the month moves
    // on every second row and the year every 24 rows, so no combination repeats: row 23 is 2010,
    // month 12, OSN 2; row 24 is 2011, month 01, OSN 1.
    fill.prepareRaw(QStringLiteral(
        "execute block as declare i integer = 1; declare t varchar(2); begin "
        "while (i <= %1) do begin "
        "  t = lpad(i, 2, '0'); "
        "  if (not exists (select 1 from V_TAR where GOD = '2013' and TAR = :t)) then "
        "    insert into V_TAR (NMR, GOD, TAR, S66, S67, N67, SMX, FMS, TMS, STS) "
        "    select gen_id(NMR_ID, 1), GOD, :t, S66, S67, N67, SMX, FMS, TMS, STS from V_TAR where GOD = '2013' and TAR = '01'; "
        "  insert into A13RSV1A (NMA, NMR, TAR, P201N, P201M1, P201M2, P201M3, P202N, P202M1, P271N, P271M1) "
        "    values (%2 + :i, %3, :t, 1000, 333.33, 333.33, 333.34, 500, 100.01, 1500, 433.34); "
        "  i = i + 1; end "
        "i = 1; "
        "while (i <= %4) do begin "
        "  insert into A13RSV1B (NMB, NMR, INS, FM, IM, OT, SUMN, SUM1, SUM2, SUM3) "
        "    values (%5 + :i, %3, :i, 'Инвалидов' || :i, 'Иван', 'Иванович', 1000, 100, 200, 300.5); "
        "  insert into A13RSV1BA (NBA, NMB, DAT1, DAT2) values (%6 + :i, %5 + :i, '2012-01-01', '2014-01-01'); "
        "  insert into A13RSV1D (NMD, NMR, OSN, GOD, MES, PST, PMX, PNK, PD1, PD2, FMS) "
        "    values (%7 + :i, %3, mod(:i, 2) + 1, 2010 + :i / 24, lpad(mod(:i / 2, 12) + 1, 2, '0'), 10, 1, 2, 3, 4, 5.55); "
        "  insert into A13RSV1E (NME, NMR, INS, FM, IM, OT, DOK1, DAT1, DOK2, DAT2, SUMN, SUM1, SUM2, SUM3) "
        "    values (%8 + :i, %3, :i, 'Студентов' || :i, 'Олег', '', 10, '2013-05-01', 20, '2013-05-02', 5, 1, 2, 3); "
        "  i = i + 1; end "
        "end")
                        .arg(kTariffs13)
                        .arg(kReport13 + 1000)
                        .arg(kReport13)
                        .arg(kRows13)
                        .arg(kReport13 + 10000)
                        .arg(kReport13 + 20000)
                        .arg(kReport13 + 30000)
                        .arg(kReport13 + 40000));
    // The keys start after 901000 for the tariff rows, 910000 for 3.1, 920000 for its
    // certificates, 930000 for section 4 and 940000 for section 5.
    fill.execute();
    db().execute(QStringLiteral("insert into A13RSV1F (NMF, NMR, DAT, DOK) values (%1, :N, '2013-04-01', 77)")
                     .arg(kReport13 + 50000),
                 n);
    A13RSV1_dm = new TA13RSV1_dm(qApp);
    DataSet *r = A13RSV1_dm->qA13RSV1;
    r->setParam(QStringLiteral("NMR_"), kReport13);
    r->open();
}

// The report row read again as after a child row was written: its section 1 and
// marks from the report's rows in the database.
void BM_A13ReportRowReread100(benchmark::State &state)
{
    DataSet *r = A13RSV1_dm->qA13RSV1;
    for (auto _ : state) {
        // One iteration is a hundred rereads, so a reported 50 ms would mean 0.5 ms for each.
        // ForgetReportRows() comes before every refresh so that each round repeats the state after
        // a child row was written.
        for (int i = 0; i < 100; ++i) {
            A13RSV1_dm->ForgetReportRows();
            r->refresh();
            // Reads two of the values and keeps the compiler from dropping the reads as unused.
            benchmark::DoNotOptimize(r->value(QStringLiteral("P110PST")));
            benchmark::DoNotOptimize(r->value(QStringLiteral("R50_P")));
        }
    }
    // Section 3.1 has 3,000 rows, so its mark must be set; otherwise the rereads did not do the
    // work being timed.
    if (r->value(QStringLiteral("R31_P")).toString() != QLatin1String("*"))
        state.SkipWithError("3.1 not marked");
}

// The reference: one aggregate query over the same rows (the tariff and section 4
// sums, the row counts), 100 times.
void BM_A13AggregateQuery100(benchmark::State &state)
{
    // RDB$DATABASE has a single row, so the seven subqueries come back as one row and a single
    // next() is enough.
    const QString sql = QStringLiteral(
        "select (select sum(P201N + P201M1 + P201M2 + P201M3 + P202N + P202M1 + P202M2 + P202M3 + P271N + P271M1) "
        "from A13RSV1A where NMR = :N), (select sum(PST + PMX + PNK + PD1 + PD2 + FMS) from A13RSV1D where NMR = :N), "
        "(select count(*) from A13RSV1D where NMR = :N), (select count(*) from A13RSV1B where NMR = :N), "
        "(select count(*) from A13RSV1C where NMR = :N), (select count(*) from A13RSV1E where NMR = :N), "
        "(select count(*) from A13RSV1F where NMR = :N) from RDB$DATABASE");
    for (auto _ : state)
        for (int i = 0; i < 100; ++i) {
            // Constructed anew in each round, so its setup counts towards the time as well.
            Query q(db(), sql);
            q.setParam(QStringLiteral("N"), kReport13);
            q.open();
            q.next();
            benchmark::DoNotOptimize(q.value(0));
        }
}

// The file, from the database: what "Выгрузить" does after the dialog.
void BM_A13Export(benchmark::State &state)
{
    // Lies inside the temporary directory and disappears with it at the end of main.
    const QString folder = g_dir->filePath(QStringLiteral("e-otch"));
    QDir().mkpath(folder);
    for (auto _ : state) {
        const rsv1::a13xml::Export13 d = rsv1::a13xml::Load13(db(), kReport13);
        // A report with refusals is not written. Leaving here on the first iteration also keeps
        // g_file13 empty, which makes BM_A13XmllintFile skip itself.
        const TRefusals refused = rsv1::a13xml::Problems13(d);
        if (!refused.isEmpty()) {
            state.SkipWithError(qPrintable(refused.Text()));
            return;
        }
        // The path is kept for BM_A13XmllintFile and for the size counter below.
        g_file13 = rsv1::a13xml::WriteFile13(folder, d);
    }
    state.counters["kB"] = double(QFileInfo(g_file13).size()) / 1024;
}

// Depends on the file left by BM_A13Export, so a filter that selects only this benchmark ends in
// the skip below. Each iteration starts a new process, and its start-up is part of the time.
void BM_A13XmllintFile(benchmark::State &state)
{
    if (g_file13.isEmpty()) {
        state.SkipWithError("no file: run BM_A13Export first");
        return;
    }
    for (auto _ : state) {
        QProcess p;
        p.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), g_file13});
        // The limit is ten minutes, in milliseconds. waitForFinished() also returns false when the
        // program could not be started, so a machine without xmllint reports a failure here.
        if (!p.waitForFinished(600000) || p.exitCode() != 0) {
            state.SkipWithError("xmllint failed");
            return;
        }
    }
}

} // namespace

// Benchmarks run in the order they are registered, so BM_A13Export has to stay ahead of
// BM_A13XmllintFile. The iteration counts are fixed, which stops the library from choosing longer
// runs itself.
BENCHMARK(BM_A13ReportRowReread100)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_A13AggregateQuery100)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_A13Export)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_A13XmllintFile)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CarryOver)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Copy)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_RawInserts)->Unit(benchmark::kMillisecond)->Iterations(2);

int main(int argc, char **argv)
{
    // Set before QApplication is constructed, since Qt chooses its platform plugin there; a value
    // from the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    setUpDatabase();
    setUp2013();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The form's data module goes before zr_dm, whose database it uses, and the directory goes
    // last because it holds the database file. Both modules are children of the application, but
    // deleting them here detaches them, so they are not deleted twice.
    delete A13RSV1_dm;
    delete zr_dm;
    delete g_dir;
    return 0;
}
