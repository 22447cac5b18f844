// The installer's update of a 200 MB database with no script due (recheck, archive
// copy verified, working copy, staged files, swap), beside one plain copy of the same
// file in the same run.
//
//     bench_setup_bench [--benchmark_filter=...]
#include "kit/benchkit.h"
#include "setup/installer.h"
#include "platform/db/database.h"
#include "platform/db/query.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// One row of 1 MiB is inserted per unit, so the database file ends up somewhat larger than this.
constexpr int kMegabytes = 200;
// Must stay the same date as vers in the setup.ini written by setUp(). It is stored in S_OFF as
// the database version, so that no update is due.
const QDate kVers(2019, 4, 14);
QTemporaryDir *g_dir = nullptr;

QString dist() { return g_dir->filePath(QStringLiteral("dist")); }
QString copy() { return g_dir->filePath(QStringLiteral("Верта")); }
QString liveDb() { return copy() + QStringLiteral("/data/vertan.fdb"); }

// Creates the parent folders first. A failed open or a short write ends the program, since an
// incomplete fixture would make the timings meaningless.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// Lays out two trees under the temporary folder: the distribution to install from and an installed
// copy with a live database. The program and report files have equal sizes but different bytes in
// the two trees.
void setUp()
{
    g_dir = new QTemporaryDir;
    writeFile(dist() + QStringLiteral("/setup.ini"),
              "[ZR]\nroot=/tmp\nname=vertan\nvers=14.04.2019\nproj=Вертан\nlink=Вертан\ndesc=bench\n");
    writeFile(dist() + QStringLiteral("/vertan/vertan"), QByteArray(3 << 20, 'p'));
    writeFile(dist() + QStringLiteral("/vertan/vertan.ini"), "[db]\n");
    writeFile(dist() + QStringLiteral("/vertan/reports/p_a16szvm.xml"), QByteArray(200 << 10, 'r'));
    writeFile(dist() + QStringLiteral("/vertan/forms/f.xml"), "<f/>");
    writeFile(dist() + QStringLiteral("/vertan/sprav/kladr.fdb"), QByteArray(1 << 20, 'k'));
    // The update folder is left empty, so there is no script to run.
    QDir().mkpath(dist() + QStringLiteral("/vertan/update"));

    writeFile(copy() + QStringLiteral("/vertan"), QByteArray(3 << 20, 'o'));
    writeFile(copy() + QStringLiteral("/vertan.ini"), "[db]\nmode=fbembed\n");
    writeFile(copy() + QStringLiteral("/reports/p_a16szvm.xml"), QByteArray(200 << 10, 'q'));
    QDir().mkpath(copy() + QStringLiteral("/data"));
    Database::prepareEmbedded();
    benchkit::schemaDatabase(liveDb());
    Database db;
    db.attach(liveDb());
    db.executeScript(QStringLiteral("CREATE TABLE T_PAD (B BLOB SUB_TYPE 0);"));
    {
        // Incompressible pages: random bytes, one megabyte a row.
        WriteScope w(db);
        Query q(db, QStringLiteral("insert into T_PAD (B) values (:B)"));
        QByteArray block(1 << 20, Qt::Uninitialized);
        for (int i = 0; i < kMegabytes; ++i) {
            // fillRange counts 32-bit words, not bytes: 1048576 / 4 = 262144 words fill the whole
            // block, which is why it can start uninitialized.
            QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(block.data()), block.size() / 4);
            q.setParam(QStringLiteral("B"), block);
            q.execute();
        }
        // All the rows go in as one transaction, and leaving the scope without this call would
        // roll them back.
        w.commit();
    }
    Query v(db, QStringLiteral("update S_OFF set VER = :VER"));
    v.setParam(QStringLiteral("VER"), kVers);
    v.execute();
    // The connection is closed before the benchmarks copy the file and the installer swaps it.
    db.detach();
}

void BM_UpdateNoScript(benchmark::State &state)
{
    TInstaller in;
    QString error;
    if (!in.Load(dist(), &error)) {
        state.SkipWithError("setup.ini");
        return;
    }
    // Keeps the installer's menu and desktop output away from the real user's folders.
    in.ApplicationsDir = g_dir->filePath(QStringLiteral("apps"));
    in.UseUserDesktop = false;
    for (auto _ : state) {
        // The target is evaluated anew in every run, inside the timed part, because CanUpdate is
        // read straight after it. Each later run starts from the copy the previous one updated.
        in.EvaluateTarget(copy());
        if (!in.CanUpdate || !in.RunChosen()) {
            state.SkipWithError("update failed");
            return;
        }
        state.PauseTiming();
        // Drops the archive just made, untimed, so that old archives don't pile up from run to
        // run.
        QDir(copy() + QStringLiteral("/archive")).removeRecursively();
        state.ResumeTiming();
    }
    state.counters["MB"] = double(QFileInfo(liveDb()).size()) / (1 << 20);
}

// A plain copy two ways: Qt's QFile::copy, and cp (a copy in the kernel).
void BM_PlainCopy(benchmark::State &state)
{
    const QString to = g_dir->filePath(QStringLiteral("plain.fdb"));
    for (auto _ : state) {
        if (!QFile::copy(liveDb(), to)) {
            state.SkipWithError("copy failed");
            return;
        }
        state.PauseTiming();
        // QFile::copy refuses to overwrite an existing file, so without this removal the second
        // run would fail.
        QFile::remove(to);
        state.ResumeTiming();
    }
}

void BM_PlainCp(benchmark::State &state)
{
    const QString to = g_dir->filePath(QStringLiteral("plain.fdb"));
    for (auto _ : state) {
        // The time includes starting the process. A cp that cannot start or crashes gives a
        // negative result, so the test for nonzero catches that as well.
        if (QProcess::execute(QStringLiteral("cp"), {liveDb(), to}) != 0) {
            state.SkipWithError("cp failed");
            return;
        }
        state.PauseTiming();
        QFile::remove(to);
        state.ResumeTiming();
    }
}

} // namespace

// Benchmarks run in the order they are registered. Both copies are registered again after the
// update, which gives readings from before and after it.
BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_PlainCp)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_UpdateNoScript)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_PlainCp)->Unit(benchmark::kMillisecond)->Iterations(2);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Must come before the benchmarks, as every path helper dereferences g_dir.
    setUp();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete g_dir;
    return 0;
}
