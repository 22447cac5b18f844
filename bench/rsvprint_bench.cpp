// The printed tax-service calculation ("Форма РСВ") of 1,000 Section 3 persons (two
// 3.2.1 months and one 3.2.2 row each) and two tariffs, about 1,000 sheets: preparing
// it from its file through the form-printing component (file read, datasets linked,
// every page laid out) beside QPdfWriter alone drawing the same texts at the same
// places (same run, same machine).
//
//     QT_QPA_PLATFORM=offscreen bench_rsvprint_bench [--benchmark_filter=...]
#include "pdf_floor.h"
#include "platform/report/report.h"
#include "platform/taxprint/taxprint.h"
#include "rsv/a17rsv_exp_class.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Sets the person loop, the head counts in each tariff row and the lowest page count
// BM_PrepareTaxForm accepts, so changing it moves all three together.
constexpr int kPersons = 1000;
QTemporaryDir *g_dir = nullptr;
QString g_file;

// Builds one tariff row. Each key is a line code joined to a column suffix, so P1010 and G give
// P1010G. Eleven line codes over five columns make 55 values beside TAR.
QVariantMap tariff(const char *tar)
{
    QVariantMap t;
    t.insert(QStringLiteral("TAR"), QString::fromLatin1(tar));
    for (const char *c : {"G", "K", "1", "2", "3"}) {
        for (const char *l : {"P1010", "P1020", "P2010", "P2020"})
            t.insert(QLatin1String(l) + QLatin1String(c), kPersons);
        for (const char *l : {"P1030", "P1050", "P2030", "P2050"})
            t.insert(QLatin1String(l) + QLatin1String(c), QStringLiteral("30000000.00"));
        for (const char *l : {"P1060", "P1061"})
            t.insert(QLatin1String(l) + QLatin1String(c), QStringLiteral("6600000.00"));
        t.insert(QStringLiteral("P2060") + QLatin1String(c), QStringLiteral("1530000.00"));
    }
    return t;
}

// Fills the report data in memory, with no database behind it, and exports it as XML. It must run
// before prepare(), because it sets g_file, and it creates the folder that BM_QPdfWriterAlone
// writes into.
void writeFile()
{
    g_dir = new QTemporaryDir;
    RsvFileData d;
    d.nmr = 1;
    d.dat = QDate(2017, 7, 15);
    d.god = QStringLiteral("2017");
    d.ms2 = QStringLiteral("06");
    d.oktmo = QStringLiteral("45382000");
    const QVariantMap header = {
        {"LIC", "ul"}, {"ORG", "ООО Бенчмарк"}, {"INN", "7701234567"}, {"KPP", "770101001"}, {"IFNS1", "7701"},
        {"IFNS2", "7701"}, {"MESTO", "214"}, {"OKVED2", "62.01"}, {"TLF", "84951234567"}, {"OTV", "1"},
        {"FMO", "Петров"}, {"IMO", "Петр"}, {"P020", "18210202010061010160"}, {"P040", "18210202101081013160"},
        {"P100", "18210202090071010160"}, {"P2P001", "2"}, {"P030", "19800000.00"}, {"P050", "4590000.00"}};
    d.header = header;
    d.tariffs << tariff("01") << tariff("06");
    // Counting starts at 1. The number also becomes NST, padded to 11 digits, and the end of the
    // surname: person 42 gets 00000000042 and Фамилия42.
    for (int i = 1; i <= kPersons; ++i) {
        RsvPerson p;
        p.row = {{"NM3", i}, {"NPP", i}, {"INN", "771234567859"}, {"NST", QStringLiteral("%1").arg(i, 11, 10, QLatin1Char('0'))},
                 {"DR", QDate(1980, 5, 17)}, {"GRA", "643"}, {"MG", "m"}, {"KUDL", "21"}, {"NUDL", "45 03 123456"},
                 {"OPS", "1"}, {"OMS", "1"}, {"OSS", "1"}, {"FM", QStringLiteral("Фамилия%1").arg(i)}, {"IM", "Имя"},
                 {"OT", "Отчество"}, {"VPK", "20000.00"}, {"OPK", "20000.00"}, {"GPK", "0.00"}, {"SVK", "4400.00"},
                 {"DPK", "10000.00"}, {"DVK", "900.00"}};
        QVariantMap kat = {{"KAT", "НР"}};
        // Months 1 and 2 carry amounts and month 3 is zero. The first letter of the prefix picks
        // the amount, so SV1 and SV2 are 2200.00 each, which add up to the 4400.00 in SVK.
        for (int n = 1; n <= 3; ++n)
            for (const char *s : {"VP", "OP", "GP", "SV"})
                kat.insert(QLatin1String(s) + QString::number(n), n == 3 ? "0.00" : (s[0] == 'S' ? "2200.00" : "10000.00"));
        p.categories << kat;
        p.additional << QVariantMap{{"TAR", "21"}, {"DP1", "10000.00"}, {"DV1", "900.00"}, {"DP2", "0.00"},
                                    {"DV2", "0.00"}, {"DP3", "0.00"}, {"DV3", "0.00"}};
        d.persons << p;
    }
    const QString name = QStringLiteral("NO_RASCHSV_7701_7701_7701234567770101001_20170715_BENCH");
    TA17RSV_exp_class(g_dir->path(), name, d).WriteFile();
    // The exporter is given the bare name, so the extension is added here. The path must match the
    // file it wrote, or prepare() has nothing to read.
    g_file = QDir(g_dir->path()).filePath(name + QStringLiteral(".xml"));
}

// Makes a new printer on each call, so setting one up is part of the measured time. The caller
// owns the report, which has to stay usable after the local printer is gone.
std::unique_ptr<report::Report> prepare()
{
    taxprint::TaxDocPrinter printer;
    printer.SetFormsFolder(QStringLiteral(VERTAN_SOURCE_DIR "/forms"));
    return printer.Prepare(g_file);
}

void BM_PrepareTaxForm(benchmark::State &state)
{
    int pages = 0;
    bool clean = true;
    for (auto _ : state) {
        const auto form = prepare();
        pages = form->pageCount();
        // A single run with errors keeps this false for good, while pages holds only the last
        // run's count.
        clean = clean && form->errors().isEmpty();
    }
    // Every person needs at least one sheet, so fewer than 1,000 pages means that part of the form
    // is missing and the time would mislead.
    if (!clean || pages < kPersons)
        state.SkipWithError("the form did not prepare cleanly");
    state.counters["pages"] = pages;
}

// The same texts at the same places, drawn straight with QPdfWriter.
void BM_QPdfWriterAlone(benchmark::State &state)
{
    // The form is laid out once, outside the timed loop. The temporary report dies at the end of
    // this statement, so the extracted texts must not point into it.
    const benchfloor::PlainPages pages = benchfloor::plainTexts(prepare()->pages());
    const QString path = g_dir->filePath(QStringLiteral("plain.pdf"));
    for (auto _ : state)
        benchfloor::drawPlain(pages, path, QStringLiteral("DejaVu Sans"));
    state.counters["pages"] = pages.size();
}

BENCHMARK(BM_PrepareTaxForm)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_QPdfWriterAlone)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    // Qt picks its platform plugin when QApplication is constructed, so this has to come first. A
    // value set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    writeFile();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Deleting the QTemporaryDir also removes the XML and PDF files in it.
    delete g_dir;
    return 0;
}
