// 4-FSS: re-reading a 2014 year row with every calculated field (as the report window
// does after each table editor), for a report with 100 payment orders in each of
// tables 1 and 7 and 1,000 table 3.1 rows, beside a raw client-API select of that row
// and its 200 orders (same run, same machine). Then the printed form of the 2016 nine
// months of a report with 2,000 foreign citizens, 500 patents and 500 table 6.1 rows,
// prepared and exported to PDF, beside QPdfWriter alone drawing the same texts at the
// same places.
// The table editors: adding a payment order to table 1 of a report that holds 1,000
// (the list re-read and line 16 recomputed on the open year row) beside a raw fetch
// of those 1,000 orders; opening the 3.1 list of 10,000 rows with its display fields
// beside a raw fetch of the same procedure.
// same places. And the carry-over and the copy of a 2014 report with 5,000 table 3.1
// rows and 5,000 patents, each beside inserting the same rows with prepared client-API
// statements in one transaction.
// The 4-FSS file of a 2016 nine-month report with 5,000 foreign citizens, 5,000
// patents, 2,000 payment orders and 1,000 table 6.1 rows, read, checked and written,
// beside `xmllint --noout` on the file produced.
//
//     QT_QPA_PLATFORM=offscreen bench_fss_bench
#include "core/appinfo.h"
#include "core/zr_dm.h"
#include "fss4/a14/a14fss4_dm.h"
#include "fss4/a16/a16fss4_dm.h"
#include "fss4/afss4_dm.h"
#include "fss4/fss_forms.h"
#include "fss4/fss_pp.h"
#include "fss4/fss_report.h"
#include "fss4/fss_xml.h"
#include "core/zrexport.h"
#include "platform/common/decimal.h"
#include "pdf_floor.h"
#include "platform/report/exporter.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/query.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

QTemporaryDir *g_dir = nullptr;
qint64 g_nmr = 0;
qint64 g_big = 0;   // 1,000 orders of table 1 and 10,000 rows of table 3.1
qint64 g_form = 0;   // the 2016 nine-month report
qint64 g_accepted = 0;    // an accepted first quarter with the big lists
constexpr int kRows = 5000;   // table 3.1 rows and patents each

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

    g_accepted = db().nextId();
    TAFSS4_dm::CreateReport(db(), g_accepted, QDate(2014, 4, 10), 14201);
    db().execute(QStringLiteral("update AFSS4 set STS = '*', STR = '*' where NMR = :N"), {{QStringLiteral("N"), g_accepted}});
    Query big(db());
    big.prepareRaw(QStringLiteral(
        "execute block as declare i integer = 1; begin "
        "while (i <= %2) do begin "
        "  insert into A14FSS4B (NMB, NMR, INS, FM, SUMN, SUM1, SUM2, SUM3) values (gen_id(NMR_ID, 1), %1, :i, 'Фамилия', 1000, 10, 20, 30); "
        "  insert into A14FSS4C (NMC, NMR, DOK, PAT, SUMN, SUM1, SUM2, SUM3) values (gen_id(NMR_ID, 1), %1, :i, '01', 500, 1, 2, 3); "
        "  i = i + 1; end end").arg(g_accepted).arg(kRows));
    big.execute();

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

    g_big = db().nextId();
    TAFSS4_dm::CreateReport(db(), g_big, QDate(2014, 4, 10), 14201);
    Query orders(db());
    orders.prepareRaw(QStringLiteral(
        "execute block as declare i integer = 1; begin "
        "while (i <= 1000) do begin "
        "  insert into A14FSS4A (NMA, NMR, TBL, MES, DAT, DOK, SMM) values (gen_id(NMR_ID, 1), %1, '1', mod(:i, 3) + 1, "
        "    dateadd(mod(:i, 90) day to date '2014-01-01'), :i, 1.25); "
        "  i = i + 1; end "
        "i = 1; "
        "while (i <= 10000) do begin "
        "  insert into A14FSS4B (NMB, NMR, INS, FM, IM, OT, DAT1, SUMN, SUM1, SUM2, SUM3) values (gen_id(NMR_ID, 1), %1, :i, "
        "    'Фамилия', 'Имя', 'Отчество', date '2013-05-01', 1000, 100, 200, 300); "
        "  i = i + 1; end end").arg(g_big));
    orders.execute();
}

void dropReport(qint64 nmr)
{
    db().execute(QStringLiteral("delete from AFSS4 where NMR = :N"), {{QStringLiteral("N"), nmr}});
}

void checkRows(benchmark::State &state, qint64 nmr)
{
    const int n = db().selectValue(QStringLiteral("select (select count(*) from A14FSS4B where NMR = :N) + "
                                                  "(select count(*) from A14FSS4C where NMR = :N) from RDB$DATABASE"),
                                   {{QStringLiteral("N"), nmr}}).toInt();
    if (n != 2 * kRows)
        state.SkipWithError("rows missing");
}

// A second quarter started from the accepted first: register row, carried year row,
// 5,000 persons and 5,000 patents with their sums rolled, one transaction.
void BM_CarryOver(benchmark::State &state)
{
    for (auto _ : state) {
        const qint64 nmr = db().nextId();
        TAFSS4_dm::CreateReport(db(), nmr, QDate(2014, 7, 10), 14202,
                                [nmr] { fss::CarryOver(db(), FssEdition::A14, g_accepted, nmr); });
        state.PauseTiming();
        checkRows(state, nmr);
        dropReport(nmr);
        state.ResumeTiming();
    }
    state.counters["rows"] = 2 * kRows;
}

void BM_Copy(benchmark::State &state)
{
    for (auto _ : state) {
        const qint64 nmr = db().nextId();
        fss::CopyReport(db(), g_accepted, nmr, QDate(2014, 7, 10));
        state.PauseTiming();
        checkRows(state, nmr);
        dropReport(nmr);
        state.ResumeTiming();
    }
    state.counters["rows"] = 2 * kRows;
}

// The floor: the same register row, year row and 10,000 list rows, read once and
// inserted with prepared statements in one transaction.
void BM_RawInserts(benchmark::State &state)
{
    struct Row {
        QVariant a, b, c;
    };
    std::vector<Row> persons, patents;
    {
        Query q(db(), QStringLiteral("select INS, FM, SUMN + SUM1 + SUM2 + SUM3 from A14FSS4B where NMR = :N order by NMB"));
        q.setParam(QStringLiteral("N"), g_accepted);
        q.open();
        while (q.next())
            persons.push_back({q.value(0), q.value(1), q.value(2)});
        Query c(db(), QStringLiteral("select DOK, PAT, SUMN + SUM1 + SUM2 + SUM3 from A14FSS4C where NMR = :N order by NMC"));
        c.setParam(QStringLiteral("N"), g_accepted);
        c.open();
        while (c.next())
            patents.push_back({c.value(0), c.value(1), c.value(2)});
    }
    const QVariant zero = Decimal().toVariant();
    for (auto _ : state) {
        WriteScope scope(db());
        const qint64 nmr = db().nextId();
        db().execute(QStringLiteral("insert into AFSS4 (NMR, DAT, NMP, KOR) values (:N, '2014-07-10', 14202, 0)"),
                     {{QStringLiteral("N"), nmr}});
        db().execute(QStringLiteral("insert into A14FSS4 (NMR, ORG) values (:N, 'Бенч')"), {{QStringLiteral("N"), nmr}});
        qint64 key = db().selectValue(QStringLiteral("select gen_id(NMR_ID, %1) from RDB$DATABASE").arg(2 * kRows))
                         .toLongLong() - 2 * kRows;
        Query b(db(), QStringLiteral("insert into A14FSS4B (NMB, NMR, INS, FM, SUMN, SUM1, SUM2, SUM3) "
                                     "values (:K, :N, :A, :B, :C, :Z, :Z, :Z)"));
        Query c(db(), QStringLiteral("insert into A14FSS4C (NMC, NMR, DOK, PAT, SUMN, SUM1, SUM2, SUM3) "
                                     "values (:K, :N, :A, :B, :C, :Z, :Z, :Z)"));
        for (const auto &[q, rows] : {std::pair{&b, &persons}, std::pair{&c, &patents}})
            for (const Row &r : *rows) {
                q->setParam(QStringLiteral("K"), ++key);
                q->setParam(QStringLiteral("N"), nmr);
                q->setParam(QStringLiteral("A"), r.a);
                q->setParam(QStringLiteral("B"), r.b);
                q->setParam(QStringLiteral("C"), r.c);
                q->setParam(QStringLiteral("Z"), zero);
                q->execute();
            }
        scope.commit();
        state.PauseTiming();
        checkRows(state, nmr);
        dropReport(nmr);
        state.ResumeTiming();
    }
    state.counters["rows"] = 2 * kRows;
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
    // Once untimed, as the floor prepares its texts before it is timed: the first
    // print of a run also loads the fonts and the template's first reading.
    report::exportToFolder(prepareForm(&clean), report::ExportKind::Pdf, g_dir->filePath(QStringLiteral("form")));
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

// A new order of table 1 as the order card posts it, then what the editor does after
// the card: the new row sorted into the list in memory and the year row recomputed
// from the lists (not posted).
void BM_AddOrderTo1000(benchmark::State &state)
{
    TA14FSS4_dm dm;
    dm.OpenReport(g_big);
    DataSet *orders = dm.qA1;
    const auto addOrder = [orders] {
        orders->append();
        orders->setValue(QStringLiteral("NMA"), zr_dm->NextId());
        orders->setValue(QStringLiteral("NMR"), g_big);
        orders->setValue(QStringLiteral("TBL"), QStringLiteral("1"));
        orders->setValue(QStringLiteral("MES"), QStringLiteral("2"));
        orders->setValue(QStringLiteral("DAT"), QDate(2014, 2, 10));
        orders->setValue(QStringLiteral("SMM"), 1);
        orders->post();
        orders->sortBy(QLatin1String(TFss4_dm::OrderSort));
    };
    const auto dropAdded = [orders] {
        db().execute(QStringLiteral("delete from A14FSS4A where NMR = :N and SMM = 1"), {{QStringLiteral("N"), g_big}});
        orders->reopen();
    };
    for (auto _ : state) {
        addOrder();
        dm.RecalcYearFromLists();
        benchmark::DoNotOptimize(dm.qYear->value(QStringLiteral("T10P16")));
        state.PauseTiming();
        dropAdded();
        state.ResumeTiming();
    }
    addOrder();
    if (orders->recordCount() != 1001)
        state.SkipWithError("the list did not hold the new order");
    dropAdded();
}

// Where adding an order goes, part by part, on the same report: the order posted (its
// insert, re-read and commit), the list read again (what a card no longer does), the
// year row recalculated from the lists in memory.
void BM_AddOrderPartPost(benchmark::State &state)
{
    TA14FSS4_dm dm;
    dm.OpenReport(g_big);
    DataSet *orders = dm.qA1;
    for (auto _ : state) {
        orders->append();
        orders->setValue(QStringLiteral("NMA"), zr_dm->NextId());
        orders->setValue(QStringLiteral("NMR"), g_big);
        orders->setValue(QStringLiteral("TBL"), QStringLiteral("1"));
        orders->setValue(QStringLiteral("MES"), QStringLiteral("2"));
        orders->setValue(QStringLiteral("DAT"), QDate(2014, 2, 10));
        orders->setValue(QStringLiteral("SMM"), 1);
        orders->post();
        state.PauseTiming();
        db().execute(QStringLiteral("delete from A14FSS4A where NMR = :N and SMM = 1"), {{QStringLiteral("N"), g_big}});
        state.ResumeTiming();
    }
}

void BM_AddOrderPartListReread(benchmark::State &state)
{
    TA14FSS4_dm dm;
    dm.OpenReport(g_big);
    for (auto _ : state)
        dm.qA1->reopen();
    if (dm.qA1->recordCount() != 1000)
        state.SkipWithError("not 1,000 orders");
}

void BM_AddOrderPartYearRecalc(benchmark::State &state)
{
    TA14FSS4_dm dm;
    dm.OpenReport(g_big);
    for (auto _ : state) {
        dm.RecalcYearFromLists();
        benchmark::DoNotOptimize(dm.qYear->value(QStringLiteral("T10P16")));
    }
}

void BM_RawFetch1000Orders(benchmark::State &state)
{
    for (auto _ : state) {
        Query q(db(), QStringLiteral("select * from A14FSS4A_SEL(:N, '1')"));
        q.setParam(QStringLiteral("N"), g_big);
        q.open();
        int n = 0;
        while (q.next()) {
            benchmark::DoNotOptimize(q.value(6));
            ++n;
        }
        benchmark::DoNotOptimize(n);
    }
}

// The 3.1 list opened as its window opens it: every row fetched, the display fields
// computed for the rows a screen shows (the grid reads only those).
void BM_OpenPersonsList10000(benchmark::State &state)
{
    TA14FSS4_dm dm;
    DataSet *rows = dm.qB;
    rows->setParam(QStringLiteral("NMR_"), g_big);
    rows->open();
    const int fio = rows->fieldByName(QStringLiteral("FIO_G"))->index();
    const int sumg = rows->fieldByName(QStringLiteral("SUMG_G"))->index();
    for (auto _ : state) {
        rows->close();
        rows->open();
        const int n = std::min(rows->recordCount(), 50);
        for (int i = 0; i < n; ++i) {
            benchmark::DoNotOptimize(rows->valueAt(i, fio));
            benchmark::DoNotOptimize(rows->valueAt(i, sumg));
        }
    }
    if (rows->recordCount() != 10000)
        state.SkipWithError("not 10,000 rows");
}

void BM_RawFetchPersons10000(benchmark::State &state)
{
    for (auto _ : state) {
        Query q(db(), QStringLiteral("select * from A14FSS4B_SEL(:N)"));
        q.setParam(QStringLiteral("N"), g_big);
        q.open();
        int n = 0;
        while (q.next()) {
            benchmark::DoNotOptimize(q.value(3));
            benchmark::DoNotOptimize(q.value(8));
            ++n;
        }
        benchmark::DoNotOptimize(n);
    }
}

// The 4-FSS file of a 2016 nine-month report with 5,000 foreign citizens, 5,000
// patents, 2,000 payment orders and 1,000 table 6.1 rows: read, checked and written
// whole (as "Создать" does), beside xmllint only parsing the file produced.
qint64 exportReport()
{
    static qint64 nmr = 0;
    if (nmr)
        return nmr;
    nmr = db().nextId();
    TAFSS4_dm::CreateReport(db(), nmr, QDate(2016, 10, 10), 16203);
    db().execute(QStringLiteral("update AFSS4 set STS = '*', FNM = '7701000001_2016_09' where NMR = :N"), {{"N", nmr}});
    db().execute(QStringLiteral("update A15FSS4 set ORG = 'ООО \"Бенч & Ко\"', INN = '7701234567', KPP = '770101001', "
                                "RFSS = '7701000001', OKVED = '62.01', ADR = '101000,77,,Москва г,,Тверская ул,1,,', "
                                "KL1 = 300, T10P01 = 1000, T70P01 = 500, T60P03N = 100000, T60P03M1 = 30000, T60P06 = 0.2 "
                                "where NMR = :N"),
                 {{"N", nmr}});
    Query rows(db());
    rows.prepareRaw(QStringLiteral(
        "execute block as declare i integer = 1; begin "
        "while (i <= 5000) do begin "
        "  insert into A15FSS4B (NMB, NMR, INS, FM, IM, OT, INN, NST, GRA) values (gen_id(NMR_ID, 1), %1, :i, "
        "    'Иностранцев' || :i, 'Иван', 'Ильич', '500100732259', '112-233-445 95', '860'); "
        "  insert into A15FSS4C (NMC, NMR, DOK, PAT, DAT1, DAT2, SUMN, SUM1, SUM2, SUM3) values (gen_id(NMR_ID, 1), %1, "
        "    '77001' || :i, '12', '2016-01-01', '2016-12-31', 100, 10, 20, 30); "
        "  if (i <= 2000) then "
        "    insert into A15FSS4A (NMA, NMR, TBL, MES, DAT, DOK, SMM) values (gen_id(NMR_ID, 1), %1, "
        "      iif(mod(:i, 2) = 0, '1', '7'), mod(:i, 3) + 1, dateadd(mod(:i, 90) day to date '2016-07-01'), :i, 12.5); "
        "  if (i <= 1000) then "
        "    insert into A15FSS4D (NMD, NMR, RFSS, INN, OKVED, T61P05, T61P06, T61P08, T61P14, T61P15) values ("
        "      gen_id(NMR_ID, 1), %1, '78000' || :i, '7801' || :i, '45.21', 3, 900, 300, 0.2, 0.2); "
        "  i = i + 1; end end").arg(nmr));
    rows.execute();
    return nmr;
}

QString exportPath()
{
    return g_dir->filePath(QStringLiteral("7701000001_2016_09.xml"));
}

void BM_Export2016NineMonths(benchmark::State &state)
{
    const qint64 nmr = exportReport();
    for (auto _ : state) {
        const fss::xml::Report r = fss::xml::Load(db(), nmr);
        if (!fss::xml::Refusals(r).isEmpty() || r.persons.size() != 5000 || r.leased.size() != 1000)
            state.SkipWithError("the report is refused or incomplete");
        WriteFileWhole(exportPath(), [&r](QIODevice &out) { fss::xml::WriteF4Report(out, r); });
    }
}

void BM_XmllintExportFile(benchmark::State &state)
{
    if (!QFile::exists(exportPath())) {
        state.SkipWithError("no file written");
        return;
    }
    for (auto _ : state) {
        QProcess p;
        p.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), exportPath()});
        if (!p.waitForFinished(-1) || p.exitCode() != 0)
            state.SkipWithError("xmllint failed");
    }
}

} // namespace

BENCHMARK(BM_AddOrderTo1000)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_AddOrderPartPost)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_AddOrderPartListReread)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_AddOrderPartYearRecalc)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_RawFetch1000Orders)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_OpenPersonsList10000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RawFetchPersons10000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_YearRowWithFigures)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_RawRowAndOrders)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_CarryOver)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Copy)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RawInserts)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Form2016PreparedToPdf)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Form2016QPdfWriterAlone)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Export2016NineMonths)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_XmllintExportFile)->Unit(benchmark::kMillisecond)->Iterations(3);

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
