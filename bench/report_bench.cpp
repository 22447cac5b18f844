// Preparing a 500-page report (a detail band over 20,000 rows) and exporting it to
// PDF, beside QPdfWriter alone drawing the same texts at the same places.
#include "platform/common/decimal.h"
#include "platform/db/memtable.h"
#include "platform/report/render.h"
#include "platform/report/report.h"

#include <QFile>
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// 297 - 10 - 10 mm, less a 10 mm page header and a 7 mm page footer: 260 mm, forty
// rows of 6.5 mm a page.
const char *Template = R"(<report>
  <page left="15" top="10" right="10" bottom="10" size="8">
    <pageheader height="10">
      <text x="0" y="0" w="185" h="5" align="center" bold="true">Сведения о застрахованных лицах</text>
      <text x="150" y="5" w="35" h="4" align="right">Лист [Page#]</text>
    </pageheader>
    <band dataset="mRows" height="6.5">
      <text x="0" y="0.5" w="12" h="5" align="right">[mRows."NUM"]</text>
      <text x="14" y="0.5" w="110" h="5">[mRows."FIO"]</text>
      <text x="126" y="0.5" w="30" h="5">[mRows."SNILS"]</text>
      <text x="158" y="0.5" w="27" h="5" align="right" format="# ##0.00">[mRows."SUM"]</text>
    </band>
    <pagefooter height="7">
      <text x="0" y="2" w="185" h="4" align="center">[ZRPage100(Page#)][ZRPage010(Page#)][ZRPage001(Page#)]</text>
    </pagefooter>
  </page>
</report>)";

// Built on the first call by the initialiser of the static and kept for the rest of the run, so
// the benchmarks share one table. Each of them calls it before its timed loop, which keeps the
// filling out of the measured time.
MemTable &rows()
{
    static MemTable *t = [] {
        auto *m = new MemTable;
        m->addField(QStringLiteral("NUM"), FieldType::Integer);
        m->addField(QStringLiteral("FIO"), FieldType::String, 80);
        m->addField(QStringLiteral("SNILS"), FieldType::String, 14);
        m->addField(QStringLiteral("SUM"), FieldType::Decimal, 2);
        m->open();
        // 20,000 rows at forty a page give the 500 pages that BM_PrepareAndExportPdf checks, so
        // this count, the row height in the template and that check change together. Names repeat
        // after 977 rows, while the amount grows with the row: 31.37 in row 1, 627,400.00 in row
        // 20,000.
        for (int i = 1; i <= 20000; ++i) {
            m->append();
            m->setValue(QStringLiteral("NUM"), i);
            m->setValue(QStringLiteral("FIO"), QStringLiteral("Иванов%1 Иван Иванович").arg(i % 977));
            // Each part keeps a fixed width: row 1 gives 101-201-301 11, and no group exceeds 899
            // or the last number 99, so the text always fills the 14 characters of its field.
            m->setValue(QStringLiteral("SNILS"), QStringLiteral("%1-%2-%3 %4")
                                                     .arg(100 + i % 800).arg(200 + i % 700).arg(300 + i % 600).arg(i % 90 + 10));
            m->setValue(QStringLiteral("SUM"), QVariant::fromValue(Decimal(qint64(i) * 3137, 2)));
            m->post();
        }
        return m;
    }();
    return *t;
}

// The directory is made on the first call and removed with its files when the static is destroyed
// at exit.
QString outDir()
{
    static QTemporaryDir dir;
    return dir.path();
}

void BM_PrepareAndExportPdf(benchmark::State &state)
{
    report::Report r;
    r.loadFromText(QString::fromUtf8(Template), QStringLiteral("bench"));
    r.setDataset(QStringLiteral("mRows"), &rows());
    const QString path = outDir() + QStringLiteral("/report.pdf");
    for (auto _ : state) {
        r.prepare();
        report::exportPdf(r.pages(), path);
    }
    // Checked once, on the pages left by the last prepare().
    if (r.pageCount() != 500)
        state.SkipWithError("not 500 pages");
    state.counters["pages"] = r.pageCount();
}

// The same preparation without the export, so the difference from BM_PrepareAndExportPdf is
// roughly the cost of writing the PDF.
void BM_PrepareOnly(benchmark::State &state)
{
    report::Report r;
    r.loadFromText(QString::fromUtf8(Template), QStringLiteral("bench"));
    r.setDataset(QStringLiteral("mRows"), &rows());
    for (auto _ : state)
        r.prepare();
    state.counters["pages"] = r.pageCount();
}

// The same texts at the same places, drawn straight with QPdfWriter.
void BM_QPdfWriterAlone(benchmark::State &state)
{
    // Prepared once outside the timed loop, only to learn where each text lands; the loop itself
    // does no layout.
    report::Report r;
    r.loadFromText(QString::fromUtf8(Template), QStringLiteral("bench"));
    r.setDataset(QStringLiteral("mRows"), &rows());
    r.prepare();
    struct T {
        QPointF at;     // mm
        QString text;
        bool bold;
    };
    QVector<QVector<T>> pages;
    for (const report::PreparedPage &p : r.pages()) {
        QVector<T> texts;
        // Other kinds of item are left out, and of the font only the bold flag is kept. Each text
        // is later drawn from the left edge of its rectangle, whatever its alignment.
        for (const report::PageItem &it : p.items)
            if (it.kind == report::PageItem::Text)
                texts.append({it.rect.topLeft(), it.text, it.font.bold});
        pages.append(texts);
    }
    const QString path = outDir() + QStringLiteral("/plain.pdf");
    for (auto _ : state) {
        QFile::remove(path);
        QPdfWriter w(path);
        w.setResolution(600);
        w.setPageSize(QPageSize(QPageSize::A4));
        w.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter p(&w);
        QFont plain(QStringLiteral("DejaVu Sans"));
        plain.setPointSizeF(8);
        QFont bold = plain;
        bold.setBold(true);
        // Device units per millimetre at 600 dpi, about 23.62, so 10 mm becomes about 236 units.
        const double k = 600 / 25.4;
        for (int i = 0; i < pages.size(); ++i) {
            // The writer starts with its first page open; calling newPage() for page 0 too would
            // leave a blank sheet in front.
            if (i > 0)
                w.newPage();
            for (const T &t : pages[i]) {
                p.setFont(t.bold ? bold : plain);
                // drawText() takes the baseline, not the top of the text, so y is moved down by
                // the 8 pt font size: 8 * 600 / 72 is about 66.7 units.
                p.drawText(QPointF(t.at.x() * k, t.at.y() * k + 8 * 600 / 72.0), t.text);
            }
        }
        p.end();
    }
}

} // namespace

BENCHMARK(BM_PrepareAndExportPdf)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_PrepareOnly)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_QPdfWriterAlone)->Unit(benchmark::kMillisecond)->Iterations(2);

int main(int argc, char **argv)
{
    // Has to be set before the application object is constructed, which is when Qt picks its
    // platform plugin. A value given by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
