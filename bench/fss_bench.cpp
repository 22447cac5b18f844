// 4-FSS: re-reading a 2014 year row with every calculated field (as the report window
// does after each table editor), for a report with 100 payment orders in each of
// tables 1 and 7 and 1,000 table 3.1 rows, beside a raw client-API select of that row
// and its 200 orders (same run, same machine). Then the printed form of the 2016 nine
// months of a report with 2,000 foreign citizens, 500 patents and 500 table 6.1 rows,
// prepared and exported to PDF, beside QPdfWriter alone drawing the same texts at the
// same places.
//
//     QT_QPA_PLATFORM=offscreen bench_fss_bench
#include "core/appinfo.h"
#include "core/zr_dm.h"
#include "fss4/a14/a14fss4_dm.h"
#include "fss4/a16/a16fss4_dm.h"
#include "fss4/afss4_dm.h"
#include "fss4/fss_forms.h"
#include "fss4/fss_pp.h"
#include "pdf_floor.h"
#include "platform/report/exporter.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/query.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

QTemporaryDir *g_dir = nullptr;
qint64 g_nmr = 0;
qint64 g_form = 0;   // the 2016 nine-month report

Database &db()
{
    return zr_dm->db;
}

void setUpDatabase()
{
    g_dir = new QTemporaryDir;
    const QString path = g_dir->filePath(QStringLiteral("bench.fdb"));
    Database::createFromScripts(path, QStringLiteral(VERTAN_SOURCE_DIR "/db/schema"));
    SetProgramDir(g_dir->path());
    new Tzr_dm(qApp);
    db().attach(path);
    zr_dm->Connected = true;
    g_nmr = db().nextId();
    TAFSS4_dm::CreateReport(db(), g_nmr, QDate(2014, 4, 10), 14201);
    Query fill(db());
    fill.prepareRaw(QStringLiteral(
        "execute block as declare i integer = 1; begin "
        "while (i <= 100) do begin "
        "  insert into A14FSS4A (NMA, NMR, TBL, MES, DAT, DOK, SMM) values (gen_id(NMR_ID, 1), %1, '1', mod(:i, 3) + 1, "
        "    dateadd(:i day to date '2014-01-01'), :i, 100.25); "
        "  insert into A14FSS4A (NMA, NMR, TBL, MES, DAT, DOK, SMM) values (gen_id(NMR_ID, 1), %1, '7', mod(:i, 3) + 1, "
        "    dateadd(:i day to date '2014-01-01'), :i, 10.5); "
        "  i = i + 1; end "
        "i = 1; "
        "while (i <= 1000) do begin "
        "  insert into A14FSS4B (NMB, NMR, INS, FM, SUMN, SUM1) values (gen_id(NMR_ID, 1), %1, :i, 'Фамилия', 1000, 100); "
        "  i = i + 1; end end").arg(g_nmr));
    fill.execute();

    // The printed form's report, its template and shared pages in the program folder.
    const QString src = QStringLiteral(VERTAN_SOURCE_DIR "/reports/");
    QDir().mkpath(g_dir->filePath(QStringLiteral("reports/pages")));
    for (const char *t : {"p_a16fss4_3"})
        QFile::copy(src + QLatin1String(t) + QStringLiteral(".xml"), Tzr_pp::TemplatePath(QLatin1String(t)));
    for (const QString &f : QDir(src + QStringLiteral("pages")).entryList({QStringLiteral("*.xml")}, QDir::Files))
        QFile::copy(src + QStringLiteral("pages/") + f, g_dir->filePath(QStringLiteral("reports/pages/") + f));
    g_form = db().nextId();
    TAFSS4_dm::CreateReport(db(), g_form, QDate(2016, 10, 10), 16203);
    db().execute(QStringLiteral("update A15FSS4 set ORG = 'ООО Бенч', INN = '7701234567', KPP = '770101001', RFSS = '7701000001', "
                                "OKVED = '62.01', ADR = '101000,77,,Москва г,,Тверская ул,1,,', T10P01 = 1000, T70P01 = 500, "
                                "T60P03N = 100000, T60P03M1 = 30000 where NMR = :N"),
                 {{"N", g_form}});
    Query rows(db());
    rows.prepareRaw(QStringLiteral(
        "execute block as declare i integer = 1; begin "
        "while (i <= 2000) do begin "
        "  insert into A15FSS4B (NMB, NMR, INS, FM, IM, OT, INN, NST, GRA) values (gen_id(NMR_ID, 1), %1, :i, "
        "    'Иностранцев' || :i, 'Иван', 'Ильич', '500100732259', '112-233-445 95', '860'); "
        "  if (i <= 500) then begin "
        "    insert into A15FSS4C (NMC, NMR, DOK, PAT, DAT1, DAT2, SUMN, SUM1, SUM2, SUM3) values (gen_id(NMR_ID, 1), %1, "
        "      '77001' || :i, '12', '2016-01-01', '2016-12-31', 100, 10, 20, 30); "
        "    insert into A15FSS4D (NMD, NMR, RFSS, INN, OKVED, T61P05, T61P06, T61P08, T61P14, T61P15) values ("
        "      gen_id(NMR_ID, 1), %1, '78000' || :i, '7801' || :i, '45.21', 3, 900, 300, 0.2, 0.2); "
        "  end "
        "  i = i + 1; end end").arg(g_form));
    rows.execute();
    RegisterFssEdition(FssEdition::A16, {.DataModule = [] { return static_cast<TFss4_dm *>(A16FSS4_dm); }});
    A16FSS4_dm = new TA16FSS4_dm(qApp);
}

// The form prepared as the report window prints it and exported to PDF.
QVector<report::PreparedPage> prepareForm(bool *clean)
{
    A16FSS4_dm->OpenReport(g_form);
    TA16FSS4_pp pp;
    pp.Nmr = g_form;
    pp.ReportName = QStringLiteral("p_a16fss4_3");
    pp.ShowPreview = false;
    pp.FormShow();
    *clean = pp.frxReport.errors().isEmpty();
    return pp.frxReport.pages();
}

void BM_Form2016PreparedToPdf(benchmark::State &state)
{
    int pages = 0;
    bool clean = true;
    for (auto _ : state) {
        const QVector<report::PreparedPage> p = prepareForm(&clean);
        report::exportToFolder(p, report::ExportKind::Pdf, g_dir->filePath(QStringLiteral("form")));
        pages = int(p.size());
    }
    if (!clean || pages < 2500 / 60)
        state.SkipWithError("the form did not prepare cleanly");
    state.counters["pages"] = pages;
}

// The floor: the same texts at the same places, drawn straight with QPdfWriter.
void BM_Form2016QPdfWriterAlone(benchmark::State &state)
{
    bool clean = true;
    const benchfloor::PlainPages pages = benchfloor::plainTexts(prepareForm(&clean));
    const QString path = g_dir->filePath(QStringLiteral("plain.pdf"));
    for (auto _ : state)
        benchfloor::drawPlain(pages, path, QStringLiteral("DejaVu Sans"));
    state.counters["pages"] = pages.size();
}

void BM_YearRowWithFigures(benchmark::State &state)
{
    TA14FSS4_dm dm;
    DataSet *q = dm.qYear;
    q->setParam(QStringLiteral("NMR_"), g_nmr);
    q->open();
    for (auto _ : state) {
        q->refresh();
        benchmark::DoNotOptimize(q->value(QStringLiteral("T10P16")));
    }
    if (q->value(QStringLiteral("T10P16KV")).toString() != QStringLiteral("10025.00"))
        state.SkipWithError(qPrintable(QStringLiteral("T10P16KV ") + q->value(QStringLiteral("T10P16KV")).toString()));
    q->close();
}

// The floor: the row and its 200 orders selected through the client API.
void BM_RawRowAndOrders(benchmark::State &state)
{
    for (auto _ : state) {
        Query row(db(), QStringLiteral("select * from A14FSS4_REF(:N)"));
        row.setParam(QStringLiteral("N"), g_nmr);
        row.open();
        row.next();
        benchmark::DoNotOptimize(row.value(0));
        Query orders(db(), QStringLiteral("select * from A14FSS4A where NMR = :N"));
        orders.setParam(QStringLiteral("N"), g_nmr);
        orders.open();
        int n = 0;
        while (orders.next())
            ++n;
        benchmark::DoNotOptimize(n);
    }
}

} // namespace

BENCHMARK(BM_YearRowWithFigures)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_RawRowAndOrders)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_Form2016PreparedToPdf)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Form2016QPdfWriterAlone)->Unit(benchmark::kMillisecond)->Iterations(2);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    setUpDatabase();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete A16FSS4_dm;
    delete zr_dm;
    delete g_dir;
    return 0;
}
