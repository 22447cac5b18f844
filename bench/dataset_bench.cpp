// DataSet open + walk of 100,000 rows (ten columns, through a selectable procedure)
// beside a raw fetch loop of the same query on the Firebird client API, in one run.
// Counters: rows, the open's share of the time, the DataSet's memory growth for its
// cached rows, the raw data size (the client's row messages, and the bytes of the
// values themselves) and their ratios.
#include "platform/db/dataset.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <firebird/Interface.h>
#include <malloc.h>

namespace {

constexpr int kRows = 100000;

const char *kSchema = R"SQL(
create table BENCH (
  ID integer not null primary key, NAM varchar(60), FM varchar(25), KAT char(4),
  AMT numeric(18,2), RATE numeric(5,2), DR date, TS timestamp, BIG bigint, QTY smallint);
set term ^ ;
execute block as
declare i integer = 0;
begin
  while (i < 100000) do begin
    i = i + 1;
    insert into BENCH values (:i, 'Общество с ограниченной ответственностью ' || :i,
      'Фамилия' || mod(:i, 977), lpad(mod(:i, 30), 2, '0'), :i * 1.37, 22.00,
      dateadd(mod(:i, 20000) day to date '1950-01-01'),
      dateadd(:i second to timestamp '2019-01-01 00:00:00'), :i * 1000003, mod(:i, 300));
  end
end^
create procedure BENCH_SEL (FROM_ integer)
returns (ID integer, NAM varchar(60), FM varchar(25), KAT char(4), AMT numeric(18,2),
         RATE numeric(5,2), DR date, TS timestamp, BIG bigint, QTY smallint) as
begin
  for select ID, NAM, FM, KAT, AMT, RATE, DR, TS, BIG, QTY from BENCH where ID >= :FROM_ order by ID
      into :ID, :NAM, :FM, :KAT, :AMT, :RATE, :DR, :TS, :BIG, :QTY do suspend;
end^
set term ; ^
)SQL";

const char *kSelect = "select * from BENCH_SEL(1)";

struct Fixture {
    QTemporaryDir dir;
    Database db;
    Fixture()
    {
        const QString path = dir.path() + QStringLiteral("/bench.fdb");
        db.create(path);
        db.executeScript(QString::fromUtf8(kSchema));
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

// Resident anonymous memory (heap and mappings alike: the DataSet maps its larger
// blocks itself). Free heap memory is given back first, so the growth during an
// open is memory the open took.
size_t anonInUse()
{
    malloc_trim(0);
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("RssAnon:"))
            return size_t(line.mid(8).trimmed().split(' ').value(0).toULongLong()) * 1024;
    return 0;
}

// The bytes the server sends per row as values (text at its actual length).
size_t payloadBytes(Firebird::IMessageMetadata *meta, const unsigned char *buf, Firebird::CheckStatusWrapper *st)
{
    size_t n = 0;
    const unsigned cnt = meta->getCount(st);
    for (unsigned i = 0; i < cnt; ++i) {
        const unsigned type = meta->getType(st, i) & ~1u;
        if (*reinterpret_cast<const short *>(buf + meta->getNullOffset(st, i)))
            continue;
        if (type == 448) {   // VARCHAR: length prefix + text
            n += 2 + *reinterpret_cast<const unsigned short *>(buf + meta->getOffset(st, i));
        } else {
            n += meta->getLength(st, i);
        }
    }
    return n;
}

// One raw pass: prepare, open the cursor, fetch every row into the client's message
// buffer. With sizes, it also adds up the message bytes and the value bytes.
size_t rawPass(Database &db, size_t *msgBytes = nullptr, size_t *payload = nullptr)
{
    using namespace Firebird;
    IStatus *status = fb_get_master_interface()->getStatus();
    CheckStatusWrapper st(status);
    ITransaction *tra = db.readTransaction().handle();
    IStatement *stmt = db.handle()->prepare(&st, tra, 0, kSelect, 3, IStatement::PREPARE_PREFETCH_METADATA);
    IMessageMetadata *meta = stmt->getOutputMetadata(&st);
    std::vector<unsigned char> buf(meta->getMessageLength(&st));
    IResultSet *rs = stmt->openCursor(&st, tra, nullptr, nullptr, meta, 0);
    size_t rows = 0;
    while (rs->fetchNext(&st, buf.data()) == IStatus::RESULT_OK) {
        ++rows;
        if (msgBytes)
            *msgBytes += buf.size();
        if (payload)
            *payload += payloadBytes(meta, buf.data(), &st);
    }
    rs->close(&st);
    meta->release();
    stmt->free(&st);
    const bool failed = st.getState() & IStatus::STATE_ERRORS;
    status->dispose();
    return failed ? 0 : rows;
}

void BM_RawFetch(benchmark::State &state)
{
    Database &db = fixture().db;
    size_t msgBytes = 0, payload = 0;
    rawPass(db, &msgBytes, &payload);   // sizes, outside the measured rounds
    size_t rows = 0;
    for (auto _ : state)
        rows = rawPass(db);
    if (rows != size_t(kRows))
        state.SkipWithError("fetch failed");
    state.counters["rows"] = double(rows);
    state.counters["raw_msg_MB"] = double(msgBytes) / 1e6;
    state.counters["raw_payload_MB"] = double(payload) / 1e6;
}

// The statement class alone: every value converted to QVariant, nothing kept.
void BM_QueryConvert(benchmark::State &state)
{
    Database &db = fixture().db;
    size_t rows = 0;
    for (auto _ : state) {
        Query q(db, QString::fromLatin1(kSelect));
        q.open();
        std::vector<QVariant> row(10);
        rows = 0;
        while (q.next()) {
            q.readRow(row.data());
            ++rows;
        }
        benchmark::DoNotOptimize(row);
    }
    state.counters["rows"] = double(rows);
}

void BM_DataSetOpenWalk(benchmark::State &state)
{
    Database &db = fixture().db;
    size_t rows = 0, heap = 0;
    qint64 check = 0;
    double closeMs = 0, openMs = 0;
    for (auto _ : state) {
        DataSet ds(db);
        ds.setSelectSql(QString::fromLatin1(kSelect));
        // The memory readings are not part of the measured time.
        state.PauseTiming();
        const size_t before = anonInUse();
        state.ResumeTiming();
        QElapsedTimer opening;
        opening.start();
        ds.open();
        openMs += double(opening.nsecsElapsed()) / 1e6;
        state.PauseTiming();
        heap = anonInUse() - before;
        state.ResumeTiming();
        Field *id = ds.fieldByName(QStringLiteral("ID"));
        for (ds.first(); !ds.eof(); ds.next())
            check += id->value().toInt();
        rows = size_t(ds.recordCount());
        // Freeing the cache is not part of open and walk; its time is shown apart.
        state.PauseTiming();
        QElapsedTimer t;
        t.start();
        ds.close();
        closeMs += double(t.nsecsElapsed()) / 1e6;
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(check);
    state.counters["rows"] = double(rows);
    state.counters["cache_MB"] = double(heap) / 1e6;
    state.counters["close_ms"] = closeMs / double(state.iterations());
    state.counters["open_ms"] = openMs / double(state.iterations());
}

}

BENCHMARK(BM_RawFetch)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_QueryConvert)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_DataSetOpenWalk)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    fixture();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
