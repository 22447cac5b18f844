// The section 6 person list of one period at scale: 10,000 employees, 5,000 of them
// with a person row, a category row, a tariff row and a period of work. Opening the
// list with every calculated display field beside reading its procedure through the
// client API (same run); refreshing the current row after a card beside reopening
// the whole list.
//
//     QT_QPA_PLATFORM=offscreen bench_section6_bench
#include "kit/benchkit.h"
#include "core/appinfo.h"
#include "core/zr_dm.h"
#include "personified/adv62/a10adv62_dm.h"
#include "personified/avertan_dm.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/query.h"
#include "rsv1/r6/a14r6_dm.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kEmployees = 10000;
constexpr int kPersons = 5000;
constexpr int kPeriod = 15303;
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
    g_nmr = db.nextId();
    db.execute(QStringLiteral("insert into AVERTAN (NMR, DAT, FRM, NMP, STS, STR, PRM, PCH1, PCH2, NMR6) "
                              "values (:N, '2015-10-10', 'rsv-1-6', :P, '', '', '', 0, 0, :N)"),
               {{"N", g_nmr}, {"P", kPeriod}});
    db.execute(QStringLiteral("insert into A10ADV62 (NMR) values (:N)"), {{"N", g_nmr}});
    db.execute(QStringLiteral("insert into A10ADV62A (NMA, NMR, NMP) values (gen_id(NMR_ID, 1), :N, :P)"),
               {{"N", g_nmr}, {"P", kPeriod}});
    Query fill(db);
    fill.prepareRaw(QStringLiteral(
        "execute block as declare i integer = 1; begin "
        "while (i <= %1) do begin "
        "  insert into PASPO (INS, FM, IM, OT, DR, NST) values (:i, "
        "    'Фамилия' || lpad(mod(:i * 7919, %1), 6, '0'), 'Имя', 'Отчество', '1975-01-01', '112-233-445 95'); "
        "  if (mod(:i, 2) = 0) then begin "
        "    insert into A14R6B (NMB, NMR, NMP, INS, SVE, FM, IM, OT) values (100000 + :i, %2, %3, :i, '3', "
        "      'Фамилия', 'Имя', 'Отчество'); "
        "    insert into A14R6C (NMC, NMB, KAT, OPM1, OPM2, OPM3, SVN, AVT) values (200000 + :i, 100000 + :i, 'НР', "
        "      10000, 10000, 10000.5, 6600.11, 'a'); "
        "    insert into A14R6D (NMD, NMB, KUT, DAM1, D1N, AVT) values (300000 + :i, 100000 + :i, 'О4', 5000, 400, 'a'); "
        "    insert into A14R6E (NME, NMB, DAT1, DAT2) values (400000 + :i, 100000 + :i, '2015-07-01', '2015-09-30'); "
        "  end "
        "  i = i + 1; end end").arg(kEmployees).arg(g_nmr).arg(kPeriod));
    fill.execute();
    db.execute(QStringLiteral("set generator NMR_ID to 1000000"));
    AVERTAN_dm = new TAVERTAN_dm(qApp);
    A10ADV62_dm = new TA10ADV62_dm(qApp);
    A14R6_dm = new TA14R6_dm(qApp);
}

DataSet *openList()
{
    DataSet *l = A14R6_dm->qA14R6A_DOC;
    l->close();
    l->setParam(QStringLiteral("NMR_"), g_nmr);
    l->setParam(QStringLiteral("NMP_"), kPeriod);
    l->setParam(QStringLiteral("NMF_"), QVariant());
    l->open();
    return l;
}

// The list dataset with every calculated display field.
void BM_OpenPersonList(benchmark::State &state)
{
    for (auto _ : state) {
        DataSet *l = openList();
        if (l->recordCount() != kEmployees)
            state.SkipWithError("list incomplete");
    }
    A14R6_dm->qA14R6A_DOC->close();
}

// The floor: the same procedure read through the client API.
void BM_RawPersonList(benchmark::State &state)
{
    for (auto _ : state) {
        Query q(zr_dm->db, QStringLiteral("select * from A14R6A_DOC_SEL(:NMR_, :NMP_, :NMF_)"));
        q.setParam(QStringLiteral("NMR_"), g_nmr);
        q.setParam(QStringLiteral("NMP_"), kPeriod);
        q.setParam(QStringLiteral("NMF_"), QVariant());
        q.open();
        int n = 0;
        while (q.next())
            ++n;
        if (n != kEmployees)
            state.SkipWithError("statement incomplete");
    }
}

// What the list does after a card: the current row read again.
void BM_RefreshCurrentRow(benchmark::State &state)
{
    DataSet *l = openList();
    l->setRecNo(kEmployees / 2);
    for (auto _ : state)
        l->refresh();
    l->close();
}

BENCHMARK(BM_OpenPersonList)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_RawPersonList)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_RefreshCurrentRow)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    setUpDatabase();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete A14R6_dm;
    delete A10ADV62_dm;
    delete AVERTAN_dm;
    delete zr_dm;
    delete g_dir;
    return 0;
}
