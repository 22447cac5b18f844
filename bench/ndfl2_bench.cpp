// 2-NDFL at scale: a register of 3,000 persons with 12 incomes and one table
// deduction each (39,000 lines). Copying it beside an INSERT ... SELECT of the same
// rows, and forming it beside a bare UPDATE of its certificates (same run, same
// machine).
//
//     bench_ndfl2_bench [--benchmark_filter=...]
#include "kit/benchkit.h"
#include "core/appinfo.h"
#include "core/zr_dm.h"
#include "ndfl/ndfl2/a10ndfl2_dm.h"
#include "ndfl/ndfl2/andfl2_dm.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/query.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kPersons = 3000;
QTemporaryDir *g_dir = nullptr;
qint64 g_nmr = 0;

Database &db() { return zr_dm->db; }

// Adds an empty register, one row in ANDFL2 and one in A10NDFL2 under the same new key, and
// returns that key. Certificates are added by the caller.
qint64 newRegister()
{
    const qint64 nmr = db().nextId();
    db().execute(QStringLiteral("insert into ANDFL2 (NMR, DAT, DOK, NMP, SPP) values (:N, '2017-03-20', 0, 16101, '1')"),
                 {{"N", nmr}});
    db().execute(QStringLiteral("insert into A10NDFL2 (NMR, IFNS1, IFNS2, LIC, INN, KPP) values "
                                "(:N, '7701', '7701', 'ul', '7701234560', '770101001')"),
                 {{"N", nmr}});
    return nmr;
}

// Only the ANDFL2 row is named here. BM_InsertSelect gives its copies the same negated keys on
// each pass, so it relies on the certificates going with their register.
void dropRegister(qint64 nmr)
{
    db().execute(QStringLiteral("delete from ANDFL2 where NMR = :N"), {{"N", nmr}});
}

void setUpDatabase()
{
    g_dir = new QTemporaryDir;
    const QString path = g_dir->filePath(QStringLiteral("bench.fdb"));
    benchkit::schemaDatabase(path);
    SetProgramDir(g_dir->path());
    // The pointer is not kept because the constructor sets the global zr_dm, which the next line
    // already uses.
    new Tzr_dm(qApp);
    zr_dm->db.attach(path);
    zr_dm->Connected = true;
    g_nmr = newRegister();
    Query fill(db());
    // Each pass of the outer loop adds a person, a certificate, 12 monthly incomes and one
    // deduction, which makes 13 lines. Surnames count down while keys count up: the first person
    // is 'Ф3000' and the last 'Ф1', so name order differs from key order. Incomes carry kopecks:
    // for i = 1234 each is 10012.34.
    fill.prepareRaw(QStringLiteral(
        "execute block as declare i integer = 0; declare m integer; declare p integer; declare a integer; begin "
        "while (i < %1) do begin "
        "  p = gen_id(NMR_ID, 1); a = gen_id(NMR_ID, 1); "
        "  insert into PASPO (INS, FM, IM, OT) values (:p, 'Ф' || (%1 - :i), 'И', 'О'); "
        "  insert into A10NDFL2A (NMA, NMR, INS, STA, AVT1, AVT2) values (:a, %2, :p, 13, 'a', 'a'); "
        "  m = 1; "
        "  while (m <= 12) do begin "
        "    insert into A10NDFL2B (NMB, NMA, DXV, MES, KOD, SMM) values (gen_id(NMR_ID, 1), :a, 'd', "
        "      lpad(:m, 2, '0'), '2000', 10000 + :i / 100.00); m = m + 1; end "
        "  insert into A10NDFL2B (NMB, NMA, DXV, KOD, SMM) values (gen_id(NMR_ID, 1), :a, 'v', '126', 1400); "
        "  i = i + 1; end end")
                        .arg(kPersons)
                        .arg(g_nmr));
    fill.execute();
    ANDFL2_dm = new TANDFL2_dm(qApp);
    A10NDFL2_dm = new TA10NDFL2_dm(qApp);
}

// Copying the register's certificates with their lines into a new register.
void BM_Copy(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        // The target register is made anew on each pass with the clock stopped, so only the
        // copying and its commit are measured.
        const qint64 dst = newRegister();
        state.ResumeTiming();
        {
            // The inner block ends the write scope before dropRegister runs; the commit stays
            // inside the timing.
            WriteScope scope(db());
            TA10NDFL2_dm::CopyCertificates(g_nmr, dst);
            scope.commit();
        }
        state.PauseTiming();
        dropRegister(dst);
        state.ResumeTiming();
    }
    // 3000 * 13 = 39000 income and deduction lines; the certificates themselves are not counted.
    state.counters["lines"] = kPersons * 13;
}

// The reference: the same rows by INSERT ... SELECT (without re-pointing anything).
void BM_InsertSelect(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        const qint64 dst = newRegister();
        state.ResumeTiming();
        {
            WriteScope scope(db());
            // A copied certificate gets its source's key negated, so 57 becomes -57. Generated
            // keys are positive, so the two sets do not meet, and the lines below can find their
            // new certificate without a table of old and new keys.
            db().execute(QStringLiteral(
                "insert into A10NDFL2A (NMA, NMR, INS, SPN, STA, FM, IM, OT, INN, DR, GRA, KUDL, NUDL, ADRRF, KODIN, "
                "ADRIN, AVT1, AVT2, SDO, SNB, SNI, SNU, SNO, SNL, SNN, UDATA, UDOKU, UIFNS) "
                "select -NMA, :D, INS, SPN, STA, FM, IM, OT, INN, DR, GRA, KUDL, NUDL, ADRRF, KODIN, ADRIN, AVT1, "
                "AVT2, SDO, SNB, SNI, SNU, SNO, SNL, SNN, UDATA, UDOKU, UIFNS from A10NDFL2A where NMR = :S"),
                {{"D", dst}, {"S", g_nmr}});
            // Runs second because its lines refer to the certificates just added. It reads only
            // those of the source register.
            db().execute(QStringLiteral(
                "insert into A10NDFL2B (NMB, NMA, DXV, NBB, MES, KOD, SMM) "
                "select gen_id(NMR_ID, 1), -B.NMA, B.DXV, B.NBB, B.MES, B.KOD, B.SMM "
                "from A10NDFL2B B join A10NDFL2A A on A.NMA = B.NMA where A.NMR = :S"),
                {{"S", g_nmr}});
            scope.commit();
        }
        state.PauseTiming();
        dropRegister(dst);
        state.ResumeTiming();
    }
}

// Forming: the persons numbered, the file name and the mark, one transaction.
void BM_Form(benchmark::State &state)
{
    DataSet *reg = ANDFL2_dm->qANDFL2;
    DataSet *head = A10NDFL2_dm->qA10NDFL2;
    reg->setParam(QStringLiteral("IND_"), QStringLiteral("DAT"));
    reg->open();
    // FormRegister is handed the data sets, not a key, so reg has to stand on the filled register
    // first.
    reg->locate(QStringLiteral("NMR"), g_nmr);
    head->setParam(QStringLiteral("NMR_"), g_nmr);
    head->open();
    for (auto _ : state) {
        state.PauseTiming();
        // Clears the numbers the previous pass gave, so that each pass has all the certificates to
        // number again. This and the refresh are left out of the timing.
        db().execute(QStringLiteral("update A10NDFL2A set SPN = 0 where NMR = :N"), {{"N", g_nmr}});
        reg->refresh();
        state.ResumeTiming();
        if (!TA10NDFL2_dm::FormRegister(*reg, *head))
            state.SkipWithError("nothing formed");
    }
    head->close();
    reg->close();
}

// The reference: one bare UPDATE of the register's certificates.
void BM_BareUpdate(benchmark::State &state)
{
    int n = 0;
    // The value changes on each pass and stays within 1 to 100: the first pass writes 2, the 99th
    // 100, the 100th 1.
    for (auto _ : state)
        db().execute(QStringLiteral("update A10NDFL2A set SPN = :V where NMR = :N"), {{"V", ++n % 100 + 1}, {"N", g_nmr}});
}

} // namespace

// The number of passes is fixed, which keeps the library from choosing its own for work this
// heavy. BM_Copy and BM_InsertSelect come before BM_Form, so in a full run they copy certificates
// not yet numbered.
BENCHMARK(BM_Copy)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_InsertSelect)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Form)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_BareUpdate)->Unit(benchmark::kMillisecond)->Iterations(2);

int main(int argc, char **argv)
{
    // The application object must exist before setUpDatabase, which makes the data modules
    // children of qApp.
    QCoreApplication app(argc, argv);
    // The fill runs before the arguments are read, so even a narrow filter pays for it.
    setUpDatabase();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Deleted in reverse order of creation: the data sets before the database they use, and the
    // folder last because the database file lies in it. Deleting a child takes it off qApp's list,
    // so app does not delete it again.
    delete A10NDFL2_dm;
    delete ANDFL2_dm;
    delete zr_dm;
    delete g_dir;
    return 0;
}
