/*
 * Draws prepared pages, given in millimetres, and writes them as images, print jobs, PDF, XLSX and
 * ODT. Images, printer and PDF share paintPage, which scales by the device's dpi and draws frames
 * before texts. The two table formats instead turn the edges of the texts into a grid of rows and
 * columns, and leave separate lines and boxes out. Wrapping and fitting measure at one fixed
 * resolution, so their result does not depend on the output device. Exports to a path go through
 * writeFileAnew, which commits the file only after the device overload has returned without
 * throwing.
 */
#include "platform/report/render.h"

#include <QDir>
#include <QFile>
#include "platform/common/ownfiles.h"
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrinter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <QTextTable>
#include <algorithm>
#include <cerrno>
#include <functional>
#include <stdexcept>
#include <system_error>

#include <xlsxwriter.h>

namespace report {

namespace {

// At 720 dpi one point is 10 pixels, fine enough for widths to be hardly touched by rounding to
// whole pixels.
constexpr double MeasureDpi = 720.0;
constexpr double TextPadMm = 0.4;          // inner margin of left/right aligned texts

QString familyFor(const QString &f)
{
    if (f.compare(QLatin1String("sans"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("DejaVu Sans");
    if (f.compare(QLatin1String("mono"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("DejaVu Sans Mono");
    if (f.compare(QLatin1String("serif"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("DejaVu Serif");
    return f;
}

const QImage &measureDevice()
{
    // One pixel is enough: only the resolution matters, as QFontMetricsF takes it from the paint
    // device to turn points into pixels.
    static QImage img = [] {
        QImage i(1, 1, QImage::Format_RGB32);
        const int dpm = qRound(MeasureDpi / 0.0254);
        i.setDotsPerMeterX(dpm);
        i.setDotsPerMeterY(dpm);
        return i;
    }();
    return img;
}

// Holds the five attributes toQFont reads, so two fonts share a key only when they measure alike.
// Bold sans at 10 pt gives "sans|10|100". An attribute added to toQFont has to be added here too,
// or measureMetrics would return the metrics of another font.
QString fontKey(const FontSpec &f)
{
    return QStringLiteral("%1|%2|%3%4%5").arg(f.family).arg(f.size).arg(f.bold).arg(f.italic).arg(f.underline);
}

const QFontMetricsF &measureMetrics(const FontSpec &f)
{
    // Holds pointers because callers keep the returned reference while other fonts may be added:
    // the hash can move its values as it grows, but not what they point to. The entries stay for
    // the life of the program.
    static QHash<QString, QFontMetricsF *> cache;
    const QString k = fontKey(f);
    auto it = cache.find(k);
    if (it == cache.end())
        it = cache.insert(k, new QFontMetricsF(toQFont(f), &measureDevice()));
    return **it;
}

} // namespace

QFont toQFont(const FontSpec &f)
{
    QFont q(familyFor(f.family));
    // The hint steers the substitute Qt picks when the family is not installed; names other than
    // mono and serif, specific ones included, ask for a sans serif.
    if (f.family.compare(QLatin1String("mono"), Qt::CaseInsensitive) == 0)
        q.setStyleHint(QFont::Monospace);
    else if (f.family.compare(QLatin1String("serif"), Qt::CaseInsensitive) == 0)
        q.setStyleHint(QFont::Serif);
    else
        q.setStyleHint(QFont::SansSerif);
    q.setPointSizeF(f.size);
    q.setBold(f.bold);
    q.setItalic(f.italic);
    q.setUnderline(f.underline);
    // paintPage adds up the advances of single characters for numbers, and that sum equals the
    // width of the text only without kerning.
    q.setKerning(false);
    return q;
}

double lineHeightMm(const FontSpec &f)
{
    // Pixels at MeasureDpi back to millimetres: a spacing of 120 pixels is 120 * 25.4 / 720, or
    // 4.23 mm.
    return measureMetrics(f).lineSpacing() * 25.4 / MeasureDpi;
}

// Breaks each paragraph greedily, adding words while the line still fits. The result has at least
// one line, since an empty text or paragraph gives an empty line. A paragraph that fits is kept as
// it is, spaces included; in a broken one the leading spaces are lost, because the empty words
// before the first real one leave the line empty.
QStringList wrapLines(const QString &text, const FontSpec &f, double widthMm)
{
    const QFontMetricsF &fm = measureMetrics(f);
    // A 50 mm box leaves 49.2 mm between the margins, about 1395 pixels. The floor of one pixel
    // keeps the limit positive for a box narrower than its margins; its text then comes out one
    // character per line.
    const double maxPx = qMax(1.0, (widthMm - 2 * TextPadMm) * MeasureDpi / 25.4);
    QStringList out;
    const QStringList paragraphs = QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")).split(QLatin1Char('\n'));
    for (const QString &para : paragraphs) {
        if (fm.horizontalAdvance(para) <= maxPx) {
            out.append(para);
            continue;
        }
        QString line;
        const QStringList words = para.split(QLatin1Char(' '));
        for (int i = 0; i < words.size(); ++i) {
            QString word = words[i];
            const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            if (fm.horizontalAdvance(candidate) <= maxPx) {
                line = candidate;
                continue;
            }
            if (!line.isEmpty()) {
                out.append(line);
                line.clear();
            }
            // A word wider than the box is broken by characters.
            while (fm.horizontalAdvance(word) > maxPx && word.size() > 1) {
                // At least one character is taken each time, so the loop ends even if a single
                // character is wider than the box. Where three characters fit, "ABCDEFGH" gives
                // "ABC" and "DEF", and "GH" starts the next line.
                int n = 1;
                while (n < word.size() && fm.horizontalAdvance(word.left(n + 1)) <= maxPx)
                    ++n;
                out.append(word.left(n));
                word.remove(0, n);
            }
            // The rest of a broken word stays open, so the following words can still join it on
            // the same line.
            line = word;
        }
        out.append(line);
    }
    return out;
}

// Tells whether a text stays inside its box at its present font size, checking widths first and
// then the height of all lines. Items that are not texts, and empty texts, fit. The margins and
// the centring rule must match those of paintPage, or a text that passes here could be drawn past
// its box.
bool textFits(const PageItem &item)
{
    if (item.kind != PageItem::Text || item.text.isEmpty())
        return true;
    const double w = item.rect.width(), h = item.rect.height();
    QStringList lines;
    if (item.wrap) {
        lines = wrapLines(item.text, item.font, w);
        // A word broken by characters does not fit either.
        const QStringList words = QString(item.text).replace(QLatin1Char('\n'), QLatin1Char(' ')).split(QLatin1Char(' '));
        const QFontMetricsF &fm = measureMetrics(item.font);
        for (const QString &word : words)
            if (fm.horizontalAdvance(word) * 25.4 / MeasureDpi > w - 2 * TextPadMm + 1e-6)
                return false;
    } else {
        lines = item.text.split(QLatin1Char('\n'));
        const QFontMetricsF &fm = measureMetrics(item.font);
        // A centred line is placed on the box's middle, without the inner margins.
        const double room = item.halign == HAlign::Center ? w : w - 2 * TextPadMm;
        for (const QString &line : lines)
            if (fm.horizontalAdvance(line) * 25.4 / MeasureDpi > room + 1e-6)
                return false;
    }
    // A line may reach a little past the box (the font's line gap below the last line).
    const double lineH = lineHeightMm(item.font);
    // The allowance is 15% of one line, whatever the number of lines. Three lines of 4 mm need 12
    // mm: a box of 11.5 mm passes (limit 12.1), one of 11.3 mm does not (limit 11.9).
    return lines.size() * lineH <= h + 0.15 * lineH;
}

// Prefers a smaller font over a changed layout: the text is first shrunk as it stands, and
// wrapping is tried only if it still does not fit at floorPt. When wrapping fails as well, the
// item keeps its unwrapped form at the reduced size.
void fitTextInBox(PageItem &item, double floorPt)
{
    if (textFits(item))
        return;
    const double size = item.font.size;
    const auto shrink = [floorPt](PageItem &it) {
        // Goes down in quarter points and lands exactly on the floor: from 10 pt with a floor of
        // 8.1 the last steps are 8.25 and 8.1. A font already at or below the floor is left alone.
        while (!textFits(it) && it.font.size > floorPt)
            it.font.size = qMax(floorPt, it.font.size - 0.25);
    };
    shrink(item);
    if (item.wrap || textFits(item))
        return;
    PageItem wrapped = item;
    wrapped.wrap = true;
    // Wrapping starts again from the original size, since over several lines the text may fit with
    // a larger font than it could on one.
    wrapped.font.size = size;
    shrink(wrapped);
    if (textFits(wrapped))
        item = std::move(wrapped);
}

// ---------------------------------------------------------------- painting

namespace {

// The frame lines of a page's texts, gathered so that a table's grid is drawn as its
// long lines: the edge two cells share once, the edges of a row of cells in a line as
// one line. A list of thousands of framed cells would otherwise be tens of thousands
// of strokes, each a path of its own in a PDF.
class FrameLines {
public:
    void add(double widthPx, QPointF a, QPointF b)
    {
        // A line of no length passes both tests and is filed as horizontal. Slanted lines cannot
        // be joined by position, so they are kept apart and drawn as given.
        const bool horizontal = qAbs(a.y() - b.y()) < 1e-6;
        const bool vertical = qAbs(a.x() - b.x()) < 1e-6;
        if (!horizontal && !vertical) {
            m_other[widthPx].append(QLineF(a, b));
            return;
        }
        const double at = horizontal ? a.y() : a.x();
        // Stored with the smaller end first whichever way the line was given, as draw() sorts and
        // joins by from.
        double from = horizontal ? a.x() : a.y(), to = horizontal ? b.x() : b.y();
        if (from > to)
            std::swap(from, to);
        // Edges that meet in the template meet here within rounding.
        const Key k{widthPx, horizontal, qRound64(at * 64)};
        m_runs[k].append({from, to, at});
    }

    // Joins the runs of each key in one pass over their sorted starts, then draws everything of
    // one width with a single call. The pen is the caller's and is left with the last width used.
    void draw(QPainter &p, QPen &pen) const
    {
        QHash<double, QVector<QLineF>> byWidth = m_other;
        for (auto it = m_runs.cbegin(); it != m_runs.cend(); ++it) {
            QVector<Run> runs = it.value();
            // Sorting by start lets each run be compared with the current one only: 0-50, 50-120
            // and 130-200 become 0-120 and 130-200.
            std::sort(runs.begin(), runs.end(), [](const Run &a, const Run &b) { return a.from < b.from; });
            QVector<QLineF> &out = byWidth[it.key().width];
            const double join = 0.01;          // device pixels: touching ends
            // A key is created only together with its first run, so the list is not empty.
            Run cur = runs.first();
            auto flush = [&](const Run &r) {
                out.append(it.key().horizontal ? QLineF(r.from, r.at, r.to, r.at) : QLineF(r.at, r.from, r.at, r.to));
            };
            for (int i = 1; i < runs.size(); ++i) {
                if (runs[i].from <= cur.to + join) {
                    // A run lying inside the current one must not shorten it, hence the maximum.
                    cur.to = qMax(cur.to, runs[i].to);
                } else {
                    flush(cur);
                    cur = runs[i];
                }
            }
            flush(cur);
        }
        for (auto it = byWidth.cbegin(); it != byWidth.cend(); ++it) {
            pen.setWidthF(it.key());
            p.setPen(pen);
            p.drawLines(it.value());
        }
    }

private:
    struct Key {
        double width;
        bool horizontal;
        qint64 at;
        bool operator==(const Key &o) const { return width == o.width && horizontal == o.horizontal && at == o.at; }
    };
    // Uses the same three fields as operator==, as equal keys must have equal hashes. Being a
    // friend, it is found by QHash through the key's type although Key is private.
    friend size_t qHash(const Key &k, size_t seed) { return qHashMulti(seed, k.width, k.horizontal, k.at); }
    struct Run {
        double from, to, at;
    };
    QHash<Key, QVector<Run>> m_runs;
    QHash<double, QVector<QLineF>> m_other;
};

} // namespace

// Draws one page with its top left corner at origin, in device pixels. The dpi has to agree with
// the resolution of the painter's device: boxes are scaled by dpi, but font sizes in points are
// scaled by the device itself.
void paintPage(QPainter &p, const PreparedPage &page, double dpi, QPointF origin)
{
    const double k = dpi / 25.4;            // device pixels per millimetre
    auto px = [&](double x, double y) { return QPointF(origin.x() + x * k, origin.y() + y * k); };
    // A thin line never drops below one pixel: 0.1 mm is 2.4 pixels at 600 dpi, but only 0.4 at 96
    // dpi, and is drawn as 1 there.
    auto penPx = [&](double mm) { return qMax(1.0, mm * k); };
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    QPen pen(Qt::black);
    // Flat caps end a line exactly at its end point, so frame lines do not stick out past the
    // cells.
    pen.setCapStyle(Qt::FlatCap);
    // Lines, boxes and the texts' frames first: nothing is filled, so what lies under
    // what does not show, and the frames are drawn together.
    FrameLines frames;
    for (const PageItem &it : page.items) {
        const QRectF r(px(it.rect.left(), it.rect.top()), QSizeF(it.rect.width() * k, it.rect.height() * k));
        switch (it.kind) {
        case PageItem::Line:
            frames.add(penPx(it.lineWidth), px(it.line.x1(), it.line.y1()), px(it.line.x2(), it.line.y2()));
            break;
        case PageItem::Rect:
            // A box keeps its joined corners.
            pen.setWidthF(penPx(it.lineWidth));
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
            p.drawRect(r);
            break;
        case PageItem::Text:
            if (it.frame.any()) {
                const double w = penPx(it.frame.width);
                if (it.frame.left)
                    frames.add(w, r.topLeft(), r.bottomLeft());
                if (it.frame.top)
                    frames.add(w, r.topLeft(), r.topRight());
                if (it.frame.right)
                    frames.add(w, r.topRight(), r.bottomRight());
                if (it.frame.bottom)
                    frames.add(w, r.bottomLeft(), r.bottomRight());
            }
            break;
        }
    }
    frames.draw(p, pen);

    pen.setWidthF(0);
    p.setPen(pen);
    // Points into page.items and lets neighbouring texts with an equal font share the font, its
    // metrics and the advances, which all change together.
    const FontSpec *current = nullptr;
    QFontMetricsF fm(p.font());
    // The advances of the characters of numbers and dates in the current font: a
    // list's amounts are right-aligned and measured one by one otherwise. Without
    // kerning and ligatures among these characters a text's advance is their sum.
    QHash<QChar, qreal> advances;
    // Sums cached advances as long as each character belongs to numbers or dates; at the first
    // other one it drops the sum and measures the whole text. "1 000,00" has eight characters but
    // needs at most four measurements.
    auto advance = [&](const QString &text) {
        qreal w = 0;
        for (QChar c : text) {
            if (!(c.isDigit() || c == QLatin1Char(' ') || c == QLatin1Char(',') || c == QLatin1Char('.')
                  || c == QLatin1Char('-') || c == QChar(0x00A0)))
                return fm.horizontalAdvance(text);
            auto it = advances.constFind(c);
            if (it == advances.cend())
                it = advances.insert(c, fm.horizontalAdvance(c));
            w += *it;
        }
        return w;
    };
    for (const PageItem &it : page.items) {
        if (it.kind != PageItem::Text || it.text.isEmpty())
            continue;
        const QRectF r(px(it.rect.left(), it.rect.top()), QSizeF(it.rect.width() * k, it.rect.height() * k));
        if (!current || !(*current == it.font)) {
            p.setFont(toQFont(it.font));
            // Metrics of the painter's own device, not of the measuring image, so that right and
            // centre alignment match the glyphs as they are drawn here.
            fm = QFontMetricsF(p.font(), p.device());
            advances.clear();
            current = &it.font;
        }
        const double pad = TextPadMm * k;
        const QRectF inner = r.adjusted(pad, 0, -pad, 0);
        if (!it.wrap && !it.text.contains(QLatin1Char('\n'))) {
            // One line: placed directly, the quick path for long reports.
            double x = inner.left();
            if (it.halign != HAlign::Left) {
                const double w = advance(it.text);
                x = it.halign == HAlign::Center ? r.center().x() - w / 2 : inner.right() - w;
            }
            // drawText with a point takes the baseline, so the ascent is added to the top: a box
            // at 100 with an ascent of 12 puts the text at 112.
            double y = r.top() + fm.ascent();
            if (it.valign == VAlign::Center)
                y = r.center().y() - fm.height() / 2 + fm.ascent();
            else if (it.valign == VAlign::Bottom)
                y = r.bottom() - fm.descent();
            p.drawText(QPointF(x, y), it.text);
        } else if (!it.wrap) {
            // Lines broken at preparation (a stretched text): each is placed at
            // the pitch the page was laid out with. The device's own line
            // spacing rounds up at screen resolutions and would push the last
            // line out of its box, where its descenders were cut.
            const QStringList lines = it.text.split(QLatin1Char('\n'));
            const double pitch = lineHeightMm(it.font) * k;
            // A block taller than its box runs past both edges when centred, and past the top when
            // aligned to the bottom.
            const double block = pitch * lines.size();
            double top = r.top();
            if (it.valign == VAlign::Center)
                top = r.center().y() - block / 2;
            else if (it.valign == VAlign::Bottom)
                top = r.bottom() - block;
            for (int i = 0; i < lines.size(); ++i) {
                const double w = fm.horizontalAdvance(lines[i]);
                double x = inner.left();
                if (it.halign == HAlign::Center)
                    x = r.center().x() - w / 2;
                else if (it.halign == HAlign::Right)
                    x = inner.right() - w;
                p.drawText(QPointF(x, top + i * pitch + fm.ascent()), lines[i]);
            }
        } else {
            // Here Qt breaks the lines itself, with the metrics of the device, so the breaks can
            // differ from those wrapLines finds at the measuring resolution.
            int flags = it.halign == HAlign::Center ? Qt::AlignHCenter
                        : it.halign == HAlign::Right ? Qt::AlignRight
                                                     : Qt::AlignLeft;
            flags |= it.valign == VAlign::Center ? Qt::AlignVCenter
                     : it.valign == VAlign::Bottom ? Qt::AlignBottom
                                                   : Qt::AlignTop;
            if (it.wrap)
                flags |= Qt::TextWordWrap;
            p.drawText(inner, flags, it.text);
        }
    }
    p.restore();
}

QImage renderPage(const PreparedPage &page, double dpi)
{
    const double k = dpi / 25.4;
    // At least one pixel each way, since a painter cannot be opened on an empty image. At 96 dpi a
    // page 210 mm wide gives 794 pixels.
    QImage img(qMax(1, qRound(page.width * k)), qMax(1, qRound(page.height * k)), QImage::Format_RGB32);
    // Gives the image the dpi that paintPage is called with; otherwise fonts would follow the
    // default resolution while the boxes followed dpi.
    const int dpm = qRound(dpi / 0.0254);
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(dpm);
    img.fill(Qt::white);
    QPainter p(&img);
    paintPage(p, page, dpi);
    return img;
}

// Prints an inclusive, 1-based range; zero or less means from the first or up to the last page.
// With five pages, 0 and 9 print pages 1 to 5. Only toPage is clamped, so the caller keeps
// fromPage within the pages.
void printPages(QPrinter &printer, const QVector<PreparedPage> &pages, int fromPage, int toPage)
{
    if (pages.isEmpty())
        return;
    const int first = fromPage > 0 ? fromPage : 1;
    const int last = toPage > 0 ? qMin(toPage, int(pages.size())) : int(pages.size());
    // Puts the origin at the corner of the paper instead of the printable area, as page items are
    // measured from the paper's edge.
    printer.setFullPage(true);
    auto pageSetup = [&](const PreparedPage &pg) {
        printer.setPageSize(QPageSize(QSizeF(pg.width, pg.height), QPageSize::Millimeter));
        printer.setPageOrientation(QPageLayout::Portrait);
        printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    };
    // The size must be set before the painter begins, and for later pages before newPage(),
    // because it applies to the page that is started next.
    pageSetup(pages[first - 1]);
    QPainter p;
    if (!p.begin(&printer))
        throw std::runtime_error(QStringLiteral("Принтер не готов к печати").toStdString());
    for (int i = first; i <= last; ++i) {
        if (i > first) {
            pageSetup(pages[i - 1]);
            printer.newPage();
        }
        paintPage(p, pages[i - 1], printer.resolution());
    }
    p.end();
}

namespace {
// The file a device writes, for a message; empty for another device.
QString deviceName(const QIODevice &out)
{
    const auto *file = qobject_cast<const QFileDevice *>(&out);
    return file ? file->fileName() : QString();
}
} // namespace

// Opens a new file, lets write fill it and commits it at the end. An exception from write passes
// through before commit() is reached.
void writeFileAnew(const QString &path, const std::function<void(QIODevice &)> &write)
{
    // By the one rule of every written file: new, never through a link, one rename.
    ownfiles::OwnSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        throw std::runtime_error(QStringLiteral("Файл %1 не записывается: %2").arg(path, out.errorString()).toStdString());
    write(out);
    // The write callback may stop at a short write without throwing, as exportXlsx does, so the
    // error state of the device is checked here before anything is committed.
    if (!out.flush() || out.error() != QFileDevice::NoError || !out.commit())
        throw std::runtime_error(QStringLiteral("Файл %1 не записан: %2").arg(path, out.errorString()).toStdString());
}

void exportPdf(const QVector<PreparedPage> &pages, QIODevice &out, const QString &creator)
{
    QPdfWriter w(&out);
    if (!creator.isEmpty())
        w.setCreator(creator);
    w.setResolution(600);
    auto pageSetup = [&](const PreparedPage &pg) {
        w.setPageSize(QPageSize(QSizeF(pg.width, pg.height), QPageSize::Millimeter));
        w.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    };
    // Without pages nothing is painted, but the painter is still begun and ended on the writer.
    if (!pages.isEmpty())
        pageSetup(pages.first());
    QPainter p;
    if (!p.begin(&w))
        throw std::runtime_error(QStringLiteral("Файл %1 не записывается").arg(deviceName(out)).toStdString());
    for (int i = 0; i < pages.size(); ++i) {
        if (i > 0) {
            pageSetup(pages[i]);
            w.newPage();
        }
        paintPage(p, pages[i], w.resolution());
    }
    if (!p.end())
        throw std::runtime_error(QStringLiteral("Файл %1 не записан").arg(deviceName(out)).toStdString());
}

void exportPdf(const QVector<PreparedPage> &pages, const QString &path, const QString &creator)
{
    writeFileAnew(path, [&](QIODevice &out) { exportPdf(pages, out, creator); });
}

// ---------------------------------------------------------------- grid layout

namespace {

// Row and column are zero-based and count the strips between edges, not the edges. The item
// belongs to the page, which must outlive the grid.
struct GridCell {
    int row, col, rows, cols;
    const PageItem *item;
};

// Edges are sorted and distinct; n of them enclose n - 1 rows or columns, which is why the
// exporters loop to size - 1.
struct Grid {
    QVector<double> cols;                   // column edges (mm)
    QVector<double> rows;                   // row edges (mm)
    QVector<GridCell> cells;
};

// 12.2 becomes 12.0 and 12.3 becomes 12.5. Multiples of a half are exact in binary, so edges can
// be compared for equality.
double snap(double v) { return std::round(v * 2) / 2; }   // half a millimetre

// Edges that nearly coincide fall together: 10.1, 50.2, 9.9 and 50.0 leave just 10 and 50. Without
// this, tiny offsets between texts would make slivers of rows and columns.
QVector<double> edges(QVector<double> v)
{
    for (double &d : v)
        d = snap(d);
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
    return v;
}

// Finds the exact edge as long as v was among the values given to edges(), since both snap alike:
// in 10, 50, 80 the value 50.2 gives 1.
int edgeIndex(const QVector<double> &e, double v)
{
    return int(std::lower_bound(e.begin(), e.end(), snap(v)) - e.begin());
}

bool isTextCell(const PageItem &it)
{
    return it.kind == PageItem::Text && (!it.text.isEmpty() || it.frame.any()) && it.rect.width() > 0 && it.rect.height() > 0;
}

// Lays the page's texts into cells; the columns are given (shared by every page).
Grid pageGrid(const PreparedPage &page, const QVector<double> &cols)
{
    Grid g;
    g.cols = cols;
    QVector<double> ys;
    for (const PageItem &it : page.items)
        if (isTextCell(it)) {
            ys.append(it.rect.top());
            ys.append(it.rect.bottom());
        }
    g.rows = edges(ys);
    // Taken cells, with the row in the upper 32 bits and the column in the lower ones.
    QSet<qint64> used;
    for (const PageItem &it : page.items) {
        if (!isTextCell(it))
            continue;
        const int r1 = edgeIndex(g.rows, it.rect.top()), r2 = edgeIndex(g.rows, it.rect.bottom());
        const int c1 = edgeIndex(g.cols, it.rect.left()), c2 = edgeIndex(g.cols, it.rect.right());
        // A text thinner than the snapping step can have both edges on the same line; it still
        // gets one row or column.
        int rows = qMax(1, r2 - r1), colsN = qMax(1, c2 - c1);
        bool free = true;
        for (int r = r1; r < r1 + rows && free; ++r)
            for (int c = c1; c < c1 + colsN && free; ++c)
                free = !used.contains((qint64(r) << 32) | c);
        if (!free) {
            if (used.contains((qint64(r1) << 32) | c1))
                continue;           // overlapping texts: the first one keeps the cell
            // Its first cell is free but the full span is not: the text shrinks to that one cell,
            // so that no two merged ranges overlap.
            rows = colsN = 1;
        }
        for (int r = r1; r < r1 + rows; ++r)
            for (int c = c1; c < c1 + colsN; ++c)
                used.insert((qint64(r) << 32) | c);
        g.cells.append({r1, c1, rows, colsN, &it});
    }
    return g;
}

// All pages go below each other on one sheet, where a column has a single width, so the edges of
// every page are pooled.
QVector<double> sharedColumns(const QVector<PreparedPage> &pages)
{
    QVector<double> xs;
    for (const PreparedPage &pg : pages)
        for (const PageItem &it : pg.items)
            if (isTextCell(it)) {
                xs.append(it.rect.left());
                xs.append(it.rect.right());
            }
    return edges(xs);
}

} // namespace

void exportXlsx(const QVector<PreparedPage> &pages, QIODevice &out)
{
    // The library writes only to a named file: the workbook is made in a temporary
    // file of the system's and then given to `out` whole.
    // In a folder of this account's alone, in a temp folder no other account reaches.
    ownfiles::OwnTempFolder made(QStringLiteral("vertan-xlsx"));
    if (!made.isValid())
        throw std::runtime_error((QStringLiteral("Таблица не записана: ") + made.problem()).toStdString());
    const QString path = made.filePath(QStringLiteral("report.xlsx"));
    const QByteArray fname = QFile::encodeName(path);
    lxw_workbook *wb = workbook_new(fname.constData());
    if (!wb)
        throw std::runtime_error(QStringLiteral("Файл %1 не записывается").arg(path).toStdString());
    lxw_worksheet *ws = workbook_add_worksheet(wb, "Отчет");
    worksheet_gridlines(ws, LXW_HIDE_ALL_GRIDLINES);
    const QVector<double> cols = sharedColumns(pages);
    // Sheet widths count characters, taken here as 1.9 mm each: a column of 38 mm gets 20.
    for (int c = 0; c + 1 < cols.size(); ++c)
        worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), (cols[c + 1] - cols[c]) / 1.9, nullptr);

    QHash<QString, lxw_format *> formats;
    auto formatFor = [&](const PageItem &it) {
        const QString key = fontKey(it.font) + QStringLiteral("|%1|%2|%3|%4%5%6%7")
                                                   .arg(int(it.halign)).arg(int(it.valign)).arg(it.wrap)
                                                   .arg(it.frame.left).arg(it.frame.top).arg(it.frame.right).arg(it.frame.bottom);
        // A reference into the hash: a new key starts as null and is filled in place, so texts of
        // the same look share one format. The workbook owns the formats.
        lxw_format *&f = formats[key];
        if (!f) {
            f = workbook_add_format(wb);
            const QByteArray family = familyFor(it.font.family).toUtf8();
            format_set_font_name(f, family.constData());
            format_set_font_size(f, it.font.size);
            if (it.font.bold)
                format_set_bold(f);
            if (it.font.italic)
                format_set_italic(f);
            if (it.font.underline)
                format_set_underline(f, LXW_UNDERLINE_SINGLE);
            format_set_align(f, it.halign == HAlign::Center ? LXW_ALIGN_CENTER
                                : it.halign == HAlign::Right ? LXW_ALIGN_RIGHT
                                                             : LXW_ALIGN_LEFT);
            // The second call does not undo the first: the library keeps horizontal and vertical
            // alignment apart.
            format_set_align(f, it.valign == VAlign::Center ? LXW_ALIGN_VERTICAL_CENTER
                                : it.valign == VAlign::Bottom ? LXW_ALIGN_VERTICAL_BOTTOM
                                                              : LXW_ALIGN_VERTICAL_TOP);
            if (it.wrap || it.text.contains(QLatin1Char('\n')))
                format_set_text_wrap(f);
            // Only the presence of each side is carried over; the frame's width is not, and every
            // border is thin.
            if (it.frame.left)
                format_set_left(f, LXW_BORDER_THIN);
            if (it.frame.top)
                format_set_top(f, LXW_BORDER_THIN);
            if (it.frame.right)
                format_set_right(f, LXW_BORDER_THIN);
            if (it.frame.bottom)
                format_set_bottom(f, LXW_BORDER_THIN);
        }
        return f;
    };

    std::vector<lxw_row_t> breaks;
    lxw_row_t base = 0;
    for (const PreparedPage &pg : pages) {
        const Grid g = pageGrid(pg, cols);
        // Row heights are in points: a strip of 12.7 mm becomes 36.
        for (int r = 0; r + 1 < g.rows.size(); ++r)
            worksheet_set_row(ws, base + lxw_row_t(r), (g.rows[r + 1] - g.rows[r]) * 72.0 / 25.4, nullptr);
        for (const GridCell &c : g.cells) {
            const QByteArray text = c.item->text.toUtf8();
            lxw_format *f = formatFor(*c.item);
            const lxw_row_t r = base + lxw_row_t(c.row);
            // The library refuses to merge a single cell, so that case is written directly. Either
            // way the value goes in as a string, so amounts and dates keep the look the report
            // gave them.
            if (c.rows > 1 || c.cols > 1)
                worksheet_merge_range(ws, r, lxw_col_t(c.col), r + lxw_row_t(c.rows - 1), lxw_col_t(c.col + c.cols - 1),
                                      text.constData(), f);
            else
                worksheet_write_string(ws, r, lxw_col_t(c.col), text.constData(), f);
        }
        // A page without texts still takes one row. That keeps the breaks rising and above 0,
        // which would end the list early.
        base += lxw_row_t(qMax(1, int(g.rows.size()) - 1));
        breaks.push_back(base);
    }
    if (breaks.size() > 1) {
        // Pages of 39 rows each give 39, 78 and 117 for three pages; the last becomes 0, leaving
        // breaks after rows 39 and 78.
        breaks.back() = 0;              // the list ends with 0; no break after the last page
        // The library takes at most 1023 breaks. With the closing 0 in the last place 1022 remain,
        // and the pages after them follow without a forced break.
        if (breaks.size() > 1023) {
            breaks.resize(1023);
            breaks.back() = 0;
        }
        worksheet_set_h_pagebreaks(ws, breaks.data());
    }
    // Cleared so that the code in the exception cannot be left over from an earlier call. Closing
    // writes the file and also frees the workbook with its formats, so none of them may be used
    // afterwards.
    errno = 0;
    const lxw_error err = workbook_close(wb);
    if (err != LXW_NO_ERROR)
        throw std::system_error(errno, std::generic_category(),
                                QStringLiteral("Файл %1 не записан: %2")
                                    .arg(path, QString::fromUtf8(lxw_strerror(err)))
                                    .toStdString());
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        throw std::system_error(errno, std::generic_category(),
                                QStringLiteral("Файл %1 не читается").arg(path).toStdString());
    // A part the device took short is its own to notice: a file device keeps the error.
    while (!in.atEnd()) {
        errno = 0;
        // Copied in pieces of 1 MiB, so a large workbook is not held in memory whole. An empty
        // piece before the end of the file means a failed read.
        const QByteArray chunk = in.read(1 << 20);
        if (chunk.isEmpty())
            throw std::system_error(errno, std::generic_category(),
                                    QStringLiteral("Файл %1 не читается").arg(path).toStdString());
        if (out.write(chunk) != chunk.size())
            break;
    }
}

void exportXlsx(const QVector<PreparedPage> &pages, const QString &path)
{
    writeFileAnew(path, [&](QIODevice &out) { exportXlsx(pages, out); });
}

// Writes one table per page into a single text document. Each page has its own columns, as
// separate tables need not share widths. Font, horizontal alignment and text are carried over;
// frames, row heights and vertical alignment are not.
void exportOdt(const QVector<PreparedPage> &pages, QIODevice &out)
{
    QTextDocument doc;
    QTextCursor cur(&doc);
    bool firstPage = true;
    for (const PreparedPage &pg : pages) {
        QVector<double> xs;
        for (const PageItem &it : pg.items)
            if (isTextCell(it)) {
                xs.append(it.rect.left());
                xs.append(it.rect.right());
            }
        const Grid g = pageGrid(pg, edges(xs));
        QTextBlockFormat bf;
        if (!firstPage)
            bf.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        cur.movePosition(QTextCursor::End);
        // A new document already has one empty block. The first page uses it, as inserting another
        // would leave an empty paragraph at the top; later pages insert a block that carries the
        // page break.
        if (firstPage)
            cur.setBlockFormat(bf);
        else
            cur.insertBlock(bf);
        firstPage = false;
        // A page without texts has no edges and gives -1 here; it keeps its block, and so its page
        // break, but gets no table.
        const int nRows = int(g.rows.size()) - 1, nCols = int(g.cols.size()) - 1;
        if (nRows <= 0 || nCols <= 0)
            continue;
        QTextTableFormat tf;
        tf.setBorder(0);
        tf.setCellPadding(0);
        tf.setCellSpacing(0);
        QVector<QTextLength> widths;
        for (int c = 0; c < nCols; ++c)
            widths.append(QTextLength(QTextLength::FixedLength, (g.cols[c + 1] - g.cols[c]) * 72.0 / 25.4));
        tf.setColumnWidthConstraints(widths);
        QTextTable *table = cur.insertTable(nRows, nCols, tf);
        for (const GridCell &c : g.cells) {
            // Merged before the cell is looked up, so that the cursor below belongs to the merged
            // cell.
            if (c.rows > 1 || c.cols > 1)
                table->mergeCells(c.row, c.col, c.rows, c.cols);
            QTextCursor cc = table->cellAt(c.row, c.col).firstCursorPosition();
            QTextCharFormat chf;
            chf.setFont(toQFont(c.item->font));
            QTextBlockFormat cb;
            cb.setAlignment(c.item->halign == HAlign::Center ? Qt::AlignHCenter
                            : c.item->halign == HAlign::Right ? Qt::AlignRight
                                                              : Qt::AlignLeft);
            cc.setBlockFormat(cb);
            cc.insertText(c.item->text, chf);
        }
        // Inserting the table left the cursor inside it; without this move the next page would be
        // nested in a cell.
        cur.movePosition(QTextCursor::End);
    }
    QTextDocumentWriter w(&out, "odf");
    if (!w.write(&doc))
        throw std::runtime_error(QStringLiteral("Файл %1 не записан").arg(deviceName(out)).toStdString());
}

void exportOdt(const QVector<PreparedPage> &pages, const QString &path)
{
    writeFileAnew(path, [&](QIODevice &out) { exportOdt(pages, out); });
}

} // namespace report
