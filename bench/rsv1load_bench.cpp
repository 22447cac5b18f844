// Loading a received section 6 pack of 10,000 persons (two categories with three
// months and two periods of work each, written by the RSV-1 07.00 writer) beside
// 10,000 employees: reading the pack beside `xmllint --noout` on it, the whole load
// beside inserting the same rows with prepared statements in one transaction, and the
// scan of its folder beside `xmllint --noout` over the folder's files (same run).
//
//     QT_QPA_PLATFORM=offscreen bench_rsv1load_bench
#include "kit/benchkit.h"
#include "core/appinfo.h"
#include "core/zr_dm.h"
#include "core/pfr700/pfr700_read.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "rsv1/a14/a14rsv1_xml.h"
#include "rsv1/r6/arsv1_load.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <benchmark/benchmark.h>

namespace {

// Fills a temporary database with employees and writes one pack file whose persons carry the same
// numbers and names, then times several ways of consuming that file. The read benchmarks work on
// the file alone, the folder benchmarks on its directory, and the last two write rows into the
// database. All of them depend on the globals set by setUp: the directory, the pack's path and the
// attached database. Results are checked or published as counters, so a pass that found no persons
// shows up in the output.
constexpr int kPersons = 10000;
// Used in three places that have to agree: the S_OFF row, the report header written to the pack,
// and the argument of the folder scan.
const QString kRpfr = QStringLiteral("087-102-123456");
QTemporaryDir *g_dir = nullptr;
QString g_pack;

QVariant amount(const char *t)
{
    return QVariant::fromValue(*Decimal::parse(QString::fromLatin1(t)));
}

// Pads the index to nine digits and groups them by three, so 1234 gives "000-001-234 00". The
// ending is a constant and is not calculated from the digits. Distinct indexes up to 999999999
// give distinct numbers.
QString nst(int i)
{
    const QString d = QStringLiteral("%1").arg(i, 9, 10, QLatin1Char('0'));
    return d.mid(0, 3) + QLatin1Char('-') + d.mid(3, 3) + QLatin1Char('-') + d.mid(6, 3) + QStringLiteral(" 00");
}

QString importDir() { return g_dir->filePath(QStringLiteral("buffer")); }

void setUp()
{
    const QString path = g_dir->filePath(QStringLiteral("bench.fdb"));
    benchkit::schemaDatabase(path);
    SetProgramDir(g_dir->path());
    new Tzr_dm(qApp);
    zr_dm->db.attach(path);
    zr_dm->Connected = true;
    Database &db = zr_dm->db;
    db.execute(QStringLiteral("update S_OFF set RPFR = :R"), {{"R", kRpfr}});
    {
        WriteScope w(db);
        // The query is prepared once and only its parameters change in the loop. Passing the
        // scope's transaction keeps all 10,000 inserts in one unit, which the commit below makes
        // permanent.
        Query q(db, QStringLiteral("insert into PASPO (INS, FM, IM, OT, NST) values (gen_id(NMR_ID, 1), :F, 'Иван', "
                                   "'Иванович', :S)"));
        for (int i = 1; i <= kPersons; ++i) {
            q.setParam(QStringLiteral("F"), QStringLiteral("Иванов%1").arg(i));
            q.setParam(QStringLiteral("S"), nst(i));
            q.execute(&w.transaction());
        }
        w.commit();
    }
    rsv1xml::ExportData d;
    d.form = 2014;
    pfr700::Szv6Report &r = d.report;
    r.inn = QStringLiteral("7701234564");
    r.kpp = QStringLiteral("770101001");
    r.org = QStringLiteral("ООО Проба");
    r.rpfr = kRpfr;
    r.quarter = QStringLiteral("6");
    r.year = QStringLiteral("2014");
    r.date = QDate(2014, 7, 15);
    rsv1xml::R6Pack p;
    p.pch = 14;
    p.sve = QStringLiteral("3");
    p.god = r.year;
    p.per = r.quarter;
    p.ops = amount("1000000");
    p.stn = amount("220000");
    // Counts from 1 like the employee loop above, so person i in the pack has the same number and
    // surname as employee i in the database.
    for (int i = 1; i <= kPersons; ++i) {
        rsv1xml::R6Person s;
        s.nst = nst(i);
        s.fm = QStringLiteral("Иванов%1").arg(i);
        s.im = QStringLiteral("Иван");
        s.ot = QStringLiteral("Иванович");
        s.svn = amount("19800");
        for (int c = 0; c < 2; ++c) {
            rsv1xml::R6Category cat;
            cat.kat = c ? QStringLiteral("ВЖНР") : QStringLiteral("НР");
            cat.pp = c + 1;
            // The total matches the months set below: three times 30000 is 90000.
            cat.vpl = cat.ops = amount("90000");
            cat.gpd = cat.omx = amount("0");
            for (int m = 0; m < 3; ++m) {
                cat.vpm[m] = cat.opm[m] = amount("30000");
                cat.gpm[m] = cat.mxm[m] = amount("0");
            }
            s.categories.append(cat);
        }
        for (int m : {4, 5}) {
            pfr700::Szv6Service sv;
            sv.dat1 = QDate(2014, m, 1);
            sv.dat2 = QDate(2014, m, 28);
            sv.p14 = QStringLiteral("РКС");
            sv.p14a = amount("1");
            s.periods.append(sv);
        }
        p.persons.append(s);
    }
    QDir().mkpath(importDir());
    // The path is kept in a global, because the benchmarks open this file by name and the load
    // needs its bare file name.
    g_pack = QDir(importDir()).filePath(rsv1xml::PackFileName(d, p.pch));
    QFile f(g_pack);
    // The file is closed when f goes out of scope at the end of setUp, so the whole pack is on
    // disk before the first benchmark opens it.
    if (f.open(QIODevice::WriteOnly))
        rsv1xml::WriteSection6Pack(f, d, p);
}

// Gives an empty array when the file cannot be opened, so callers have to notice missing content
// themselves.
QByteArray packBytes()
{
    QFile f(g_pack);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Starts one process for all the files in each iteration, so the time includes launching xmllint
// as well as parsing.
void xmllint(benchmark::State &state, const QStringList &files)
{
    for (auto _ : state) {
        QProcess p;
        p.start(QStringLiteral("xmllint"), QStringList{QStringLiteral("--noout")} + files);
        // The wait is limited to 600,000 ms, which is ten minutes. It also returns false when the
        // program could not be started, so a machine without xmllint gets a skipped benchmark
        // instead of a meaningless time.
        if (!p.waitForFinished(600000) || p.exitCode() != 0) {
            state.SkipWithError("xmllint failed");
            return;
        }
    }
}

void BM_XmllintPack10k(benchmark::State &state) { xmllint(state, {g_pack}); }

void BM_ReadPack10k(benchmark::State &state)
{
    for (auto _ : state) {
        // The bytes are read inside the loop, so disk reading is counted here just as it is for
        // xmllint.
        const pfr700::Section6Pack pack = pfr700::ReadSection6Pack(packBytes(), g_pack);
        if (pack.persons.size() != kPersons)
            state.SkipWithError("persons missing");
    }
}

// What the reading stands on: the XML stream reader alone over the same bytes.
void BM_StreamOnly10k(benchmark::State &state)
{
    // Read once before the loop, so this figure leaves out the disk and covers only the stream
    // reader's pass over memory.
    const QByteArray bytes = packBytes();
    for (auto _ : state) {
        QXmlStreamReader r(bytes);
        qint64 n = 0;
        while (!r.atEnd())
            if (r.readNext() == QXmlStreamReader::StartElement)
                ++n;
        // An element count of zero would reveal that the pack was empty or unreadable.
        state.counters["elements"] = double(n);
        state.counters["MB"] = double(bytes.size()) / 1e6;
    }
}

void BM_ScanFolder(benchmark::State &state)
{
    // The period table is loaded ahead of the loop and so is not part of the scan's time.
    const rsv1::PeriodTable periods = rsv1::PeriodTable::Load();
    for (auto _ : state) {
        const rsv1::ScanResult r = rsv1::ScanImportFolder(importDir(), kRpfr, periods);
        // setUp writes a single pack into this folder, so any other count means that the scan
        // missed it or took something else for a pack.
        if (r.packs.size() != 1)
            state.SkipWithError("pack not found");
    }
}

void BM_XmllintFolder(benchmark::State &state)
{
    QStringList files;
    for (const QString &f : QDir(importDir()).entryList({QStringLiteral("*.xml")}, QDir::Files))
        files << QDir(importDir()).filePath(f);
    xmllint(state, files);
}

void BM_LoadPack10k(benchmark::State &state)
{
    const QString name = QFileInfo(g_pack).fileName();
    rsv1::LoadOptions o;
    o.date = QDate(2014, 7, 20);
    o.accepted = QStringLiteral(" ");
    for (auto _ : state) {
        const rsv1::LoadResult r = rsv1::LoadSection6Packs(importDir(), {name}, {name}, 14302, o);
        // The count is restricted to the register number just returned, so rows left by
        // BM_PreparedInserts10k, which is registered earlier, are not included. The query runs
        // inside the timed loop.
        state.counters["persons"] =
            double(zr_dm->db.selectValue(QStringLiteral("select count(*) from A14R6B where NMR = :N"), {{"N", r.nmr}}).toInt());
    }
}

// The reference: the same rows (register, pack, persons, categories, periods of work)
// inserted with prepared statements in one transaction, the employees' keys known.
void BM_PreparedInserts10k(benchmark::State &state)
{
    Database &db = zr_dm->db;
    QList<qint64> ins;
    {
        // setUp drew the keys from a generator in index order, so sorting by INS lists the
        // employees in the order in which their numbers were made. That is why entry i is paired
        // with nst(i + 1) below.
        Query q(db, QStringLiteral("select INS from PASPO order by INS"));
        q.open();
        while (q.next())
            ins << q.value(0).toLongLong();
    }
    const Decimal a = *Decimal::parse(QStringLiteral("30000"));
    for (auto _ : state) {
        WriteScope w(db);
        Transaction &t = w.transaction();
        const qint64 nmr = db.nextId();
        db.execute(QStringLiteral("insert into AVERTAN (NMR, FRM, NMP) values (:N, 'rsv-1-6', 14302)"), {{"N", nmr}});
        const qint64 nmd = db.nextId();
        db.execute(QStringLiteral("insert into A10ADV62D (NMD, NMR, NMP, PCH) values (:D, :N, 14302, 14)"),
                   {{"D", nmd}, {"N", nmr}});
        // The three statements are created once per iteration, outside the loop over persons, and
        // reused with new parameters. Each person takes one row here, two in A14R6C and two in
        // A14R6E, so 10,000 persons and the two leading rows make 50,002 inserts, each with its
        // own key from nextId().
        Query b(db, QStringLiteral("insert into A14R6B (NMB, NMR, NMP, INS, SVE, NMF, NZL, NST, FM, IM, OT) values "
                                   "(:B, :N, 14302, :I, '3', :D, :Z, :S, :F, 'Иван', 'Иванович')"));
        Query c(db, QStringLiteral("insert into A14R6C (NMC, NMB, KAT, VPN, VPM1, VPM2, VPM3, OPN, OPM1, OPM2, OPM3, SVN) "
                                   "values (:C, :B, :K, 0, :A, :A, :A, 0, :A, :A, :A, :A)"));
        Query e(db, QStringLiteral("insert into A14R6E (NME, NMB, DAT1, DAT2, P14, P14A) values (:E, :B, :D1, :D2, 'РКС', 1)"));
        for (int i = 0; i < ins.size() && i < kPersons; ++i) {
            const qint64 nmb = db.nextId();
            b.setParams({{"B", nmb}, {"N", nmr}, {"I", ins.at(i)}, {"D", nmd}, {"Z", i + 2}, {"S", nst(i + 1)},
                         {"F", QStringLiteral("Иванов%1").arg(i + 1)}});
            b.execute(&t);
            for (const char *k : {"НР", "ВЖНР"}) {
                c.setParams({{"C", db.nextId()}, {"B", nmb}, {"K", QString::fromUtf8(k)}, {"A", QVariant::fromValue(a)}});
                c.execute(&t);
            }
            for (int m : {4, 5}) {
                e.setParams({{"E", db.nextId()}, {"B", nmb}, {"D1", QDate(2014, m, 1)}, {"D2", QDate(2014, m, 28)}});
                e.execute(&t);
            }
        }
        w.commit();
    }
}

// One iteration each, run in the order of registration, so the two benchmarks that add rows to the
// database come after those that only read files.
BENCHMARK(BM_XmllintPack10k)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ReadPack10k)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_StreamOnly10k)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_XmllintFolder)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ScanFolder)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PreparedInserts10k)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LoadPack10k)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    g_dir = new QTemporaryDir;
    setUp();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // zr_dm belongs to the application object and outlives the directory, so the database is
    // detached explicitly before its file is deleted.
    zr_dm->db.detach();
    delete g_dir;
    return 0;
}
