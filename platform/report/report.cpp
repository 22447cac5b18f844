/*
 * Fills a loaded template with data and lays it out as prepared pages. A load replaces the
 * template together with both sets of variables; Report::prepare then hands the report to a
 * Preparer, which walks the page definitions and their bands, evaluates the expressions and
 * appends positioned items to the report's page list. Expressions call back into the same Preparer
 * through name() and field(), so what they read depends on the current page, line number and
 * dataset row. Problems with single expressions or datasets are collected in the report's error
 * list while the layout goes on. A template that reads the total page count is laid out twice.
 */
#include "platform/report/report.h"

#include "platform/db/dataset.h"
#include "platform/report/render.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QSet>

#include <utility>

namespace report {

namespace {
// The smallest font a shrinking text takes, in points.
constexpr double ShrinkFloorPt = 4;
} // namespace

// ---------------------------------------------------------------- variables

void Variables::set(const QString &name, const QVariant &value)
{
    setValue(name, Value::fromVariant(value));
}

// Entries are keyed by the upper-case name, so "Total" and "TOTAL" are one variable and the later
// call replaces the earlier entry, even one that held an expression. The spelling last given is
// kept in the entry for names().
void Variables::setValue(const QString &name, const Value &value)
{
    Entry e;
    e.name = name;
    e.value = value;
    m_entries.insert(name.toUpper(), e);
}

// The text is parsed once here, but the expression is evaluated anew at each reading during
// preparation, so its result can change from row to row.
void Variables::setExpression(const QString &name, const QString &expression)
{
    setExpression(name, Expression::parse(expression));
}

void Variables::setExpression(const QString &name, const Expression &expression)
{
    Entry e;
    e.name = name;
    e.expression = expression;
    e.isExpression = true;
    m_entries.insert(name.toUpper(), e);
}

QStringList Variables::names() const
{
    QStringList out;
    for (const Entry &e : m_entries)
        out.append(e.name);
    out.sort(Qt::CaseInsensitive);
    return out;
}

// The pointer leads into the container itself: use it before the variables are changed again. Null
// means there is no such variable.
const Variables::Entry *Variables::find(const QString &name) const
{
    const auto it = m_entries.constFind(name.toUpper());
    return it == m_entries.cend() ? nullptr : &*it;
}

// ---------------------------------------------------------------- registry

namespace {
// QPointer turns null when its dataset is destroyed, so a name left registered then yields null
// rather than a dangling pointer.
QHash<QString, QPointer<DataSet>> &registry()
{
    static QHash<QString, QPointer<DataSet>> r;
    return r;
}
} // namespace

void registerDataset(const QString &name, DataSet *ds)
{
    registry().insert(name.toUpper(), ds);
}

void unregisterDataset(const QString &name)
{
    registry().remove(name.toUpper());
}

DataSet *registeredDataset(const QString &name)
{
    return registry().value(name.toUpper());
}

// ---------------------------------------------------------------- report

Report::Report() = default;
Report::~Report() = default;

// Drops the template and everything declared by it, but keeps the datasets and the pages already
// prepared.
void Report::clearTemplate()
{
    m_def = TemplateDef();
    m_hasTemplate = false;
    m_vars.clear();
    m_script.clear();
}

// Variables of the template are taken as expressions, those of the script as ready values. Both
// sets are emptied first, so a value the caller sets must be set after the load, or it is lost.
static void takeDeclarations(const TemplateDef &def, Variables &vars, Variables &script)
{
    vars.clear();
    script.clear();
    for (const auto &v : def.variables)
        vars.setExpression(v.first, v.second);
    for (const auto &v : def.scriptVars)
        script.setValue(v.first, v.second);
}

// The old template goes before the new one is read, and m_hasTemplate is set only after reading:
// if the reading throws, the report is left without a template instead of with a mix of two.
void Report::loadFromFile(const QString &path)
{
    clearTemplate();
    m_def = loadTemplateFile(path);
    m_hasTemplate = true;
    takeDeclarations(m_def, m_vars, m_script);
}

void Report::loadFromText(const QString &xml, const QString &name)
{
    clearTemplate();
    m_def = loadTemplateText(xml, name);
    m_hasTemplate = true;
    takeDeclarations(m_def, m_vars, m_script);
}

void Report::setDataset(const QString &name, DataSet *ds)
{
    m_datasets.insert(name.toUpper(), ds);
}

void Report::clearPages()
{
    m_pages.clear();
    m_errors.clear();
}

// Moves the results only: `from` is left with empty lists, while the template, variables and
// datasets of both reports stay where they are.
void Report::takePages(Report &from)
{
    m_pages = std::exchange(from.m_pages, {});
    m_errors = std::exchange(from.m_errors, {});
    m_unfit = std::exchange(from.m_unfit, {});
}

// ---------------------------------------------------------------- preparation

class Preparer : public EvalContext {
public:
    Preparer(Report &r, int totalPages) : m_r(r), m_totalPages(totalPages) {}

    // Each visible page definition starts on a new sheet. finishPage() has to run before m_pd
    // moves on, because it places the footer by the measures of the current definition.
    void run()
    {
        m_firstPage = int(m_r.m_pages.size());
        for (const PageDef &pd : m_r.m_def.pages) {
            m_pd = &pd;
            if (!visible(pd.visible, pd.line))
                continue;
            newPage();
            for (const BandP &b : pd.bands) {
                if (b->kind == BandDef::Data)
                    printDataBand(*b);
                else
                    printBand(*b);
            }
            finishPage();
        }
    }
    bool usedTotalPages = false;

    // --- EvalContext ---
    Value name(const QString &n) override
    {
        // The order decides which meaning wins: script values, then template variables, then the
        // built-in names, and the onGetValue callback last. A template variable called "Date"
        // therefore hides the built-in date.
        if (const Variables::Entry *e = m_r.m_script.find(n))
            return e->value;
        if (const Variables::Entry *e = m_r.m_vars.find(n)) {
            if (!e->isExpression)
                return e->value;
            // Catches circles through several variables too: with A = B + 1 and B = A, reading A
            // notes "A", then "B", and the second reading of A throws instead of recursing without
            // end.
            if (m_evaluating.contains(n.toUpper()))
                throw ExprError(QStringLiteral("переменная %1 ссылается сама на себя").arg(n));
            m_evaluating.insert(n.toUpper());
            // Takes the name off again on every way out, a thrown error included; otherwise one
            // failed evaluation would make each later reading of the variable look like a circle.
            struct Guard {
                QSet<QString> &s;
                QString k;
                ~Guard() { s.remove(k); }
            } g{m_evaluating, n.toUpper()};
            return e->expression.evaluate(*this);
        }
        // The current sheet is already in the list while its items are made, so the size is its
        // 1-based number. Sheets kept from an earlier preparation count too: after three kept ones
        // the first new sheet is 4.
        if (n.compare(QLatin1String("Page#"), Qt::CaseInsensitive) == 0 || n.compare(QLatin1String("Page"), Qt::CaseInsensitive) == 0)
            return Value::fromInt(m_r.m_pages.size());
        if (n.compare(QLatin1String("TotalPages#"), Qt::CaseInsensitive) == 0) {
            // Merely reading the name asks for a second pass; in the first pass the value given is
            // 0.
            usedTotalPages = true;
            return Value::fromInt(m_totalPages);
        }
        if (n.compare(QLatin1String("Line#"), Qt::CaseInsensitive) == 0)
            return Value::fromInt(m_lineNo);
        if (n.compare(QLatin1String("Date"), Qt::CaseInsensitive) == 0) {
            Value v;
            v.kind = Value::Date;
            v.date = QDate::currentDate();
            return v;
        }
        if (n.compare(QLatin1String("Time"), Qt::CaseInsensitive) == 0)
            return Value::fromText(QTime::currentTime().toString(QStringLiteral("hh:mm:ss")));
        Value v;
        if (m_r.onGetValue && m_r.onGetValue(n, v))
            return v;
        throw ExprError(QStringLiteral("неизвестная переменная %1").arg(n));
    }

    Value field(const QString &dsName, const QString &fieldName) override
    {
        DataSet *ds = dataset(dsName);
        if (!ds)
            throw ExprError(QStringLiteral("неизвестный набор данных %1").arg(dsName));
        ensureOpen(*ds, dsName);
        if (ds->isEmpty())
            return {};                  // an empty dataset prints nothing
        // Looked up each time: a dataset that reopens may build new field objects.
        const Field *f = ds->findField(fieldName);
        if (!f)
            throw ExprError(QStringLiteral("в наборе данных %1 нет поля %2").arg(dsName, fieldName));
        return Value::fromVariant(f->value());
    }

private:
    // A dataset set on the report goes before a registered one of the same name. The test is for
    // the key, so a null pointer stored under the name also hides the registered dataset.
    DataSet *dataset(const QString &name)
    {
        const QString key = name.toUpper();
        if (m_r.m_datasets.contains(key))
            return m_r.m_datasets.value(key);
        return registeredDataset(name);
    }

    void ensureOpen(DataSet &ds, const QString &name)
    {
        if (ds.isActive())
            return;
        try {
            ds.open();          // a closed dataset opens with its current parameters
        } catch (const std::exception &e) {
            throw ExprError(QStringLiteral("набор данных %1 не открывается: %2").arg(name, QString::fromUtf8(e.what())));
        }
    }

    // The same caption with the same value is listed once, however many rows or sheets repeat it.
    void unfit(const ObjectDef &o, const QString &value)
    {
        const Report::Unfit u{o.caption.isEmpty() ? o.value.source() : o.caption, value, o.count};
        for (const Report::Unfit &seen : m_r.m_unfit)
            if (seen.caption == u.caption && seen.value == u.value)
                return;
        m_r.m_unfit.append(u);
    }

    // Repeated messages are dropped, so an expression failing in the same way on a thousand rows
    // gives one entry, and the list stops at 100. Before the first page definition is reached, the
    // template's own file is named.
    void error(int line, const QString &msg)
    {
        const QString file = m_pd && !m_pd->file.isEmpty() ? m_pd->file : m_r.m_def.file;
        const QString text = QStringLiteral("%1, строка %2: %3").arg(file).arg(line).arg(msg);
        if (!m_r.m_errors.contains(text) && m_r.m_errors.size() < 100)
            m_r.m_errors.append(text);
    }

    // An absent condition means visible; one that fails is reported and hides its object or band.
    bool visible(const Expression &e, int line)
    {
        if (e.isEmpty())
            return true;
        try {
            return e.evaluate(*this).truthy();
        } catch (const ExprError &ex) {
            error(line, ex.message());
            return false;
        }
    }

    // The lowest y flowing bands may reach: with a height of 297, a bottom margin of 10 and a
    // footer of 15 it is 272. The footer's height is held back even on sheets where its condition
    // hides it.
    double limit() const
    {
        return m_pd->height - m_pd->bottom - (m_pd->pageFooter ? m_pd->pageFooter->height : 0);
    }
    double bodyTop() const { return m_pd->top + (m_pd->pageHeader ? m_pd->pageHeader->height : 0); }

    void newPage()
    {
        if (m_page)
            finishPage();
        m_r.m_pages.append(PreparedPage());
        // Points into the page list, which may move its elements when it grows. This is the one
        // place that appends, and it renews the pointer at once; another append elsewhere would
        // leave it dangling.
        m_page = &m_r.m_pages.last();
        // A list's sheets hold about as many items as the one before.
        m_page->items.reserve(m_lastItems);
        m_page->width = m_pd->width;
        m_page->height = m_pd->height;
        // Objects of the page itself are placed from the paper's corner, those of bands from the
        // left margin.
        for (const ObjectDef &o : m_pd->objects)
            emitObject(o, 0, 0, nullptr);
        m_y = m_pd->top;
        if (m_pd->pageHeader)
            emitBandAt(*m_pd->pageHeader, m_y);
        m_y = bodyTop();
        // The column headers of the tables still running continue the table on
        // this sheet; the sheet counts as fresh, so a row taller than the room
        // left under them still goes here rather than breaking again and again.
        const bool blank = std::exchange(m_blankRow, false);   // a header keeps its texts under blank rows
        for (const BandDef *h : std::as_const(m_repeatHeaders)) {
            if (!visible(h->visible, h->line))
                continue;
            for (const ObjectDef &o : h->objects)
                emitObject(o, m_pd->left, m_y, nullptr);
            m_y += h->height;
        }
        m_blankRow = blank;
        m_pageFresh = true;
    }

    // Prints a data band's header before its first row; one that repeats is kept
    // for the sheets the rows run onto until the band's footer is done.
    void printHeader(const BandDef &b, bool &kept)
    {
        if (!b.header)
            return;
        // Printed before it joins the repeating headers: should this call itself start a new
        // sheet, the header is not yet in the list and does not appear there twice.
        printBand(*b.header);
        if (b.header->repeat) {
            m_repeatHeaders.append(b.header.data());
            kept = true;
        }
    }

    // Removing the last entry is right because bands nest: an inner band has taken its own header
    // off before the outer one ends. It has to come after the footer, so that a footer moved to a
    // new sheet still gets the column header above it.
    void endHeader(bool kept)
    {
        if (kept)
            m_repeatHeaders.removeLast();
    }

    void finishPage()
    {
        if (!m_page)
            return;
        if (m_pd->pageFooter)
            emitBandAt(*m_pd->pageFooter, limit());
        // Counted after the footer, so that it covers all the items of the sheet.
        m_lastItems = m_page->items.size();
        m_page = nullptr;
    }

    // A band of fixed place (page header and footer): no stretching, no breaks.
    void emitBandAt(const BandDef &b, double top)
    {
        if (!visible(b.visible, b.line))
            return;
        for (const ObjectDef &o : b.objects)
            emitObject(o, m_pd->left, top, nullptr);
    }

    void printDataBand(const BandDef &b)
    {
        bool kept = false;
        if (b.dataset.isEmpty()) {
            int shown = 0;
            for (int i = 1; i <= b.rows; ++i) {
                // Without a dataset, Line# is the row's own number and a hidden row leaves a gap:
                // with the second of three hidden, 1 and 3 are printed. With a dataset only
                // printed rows count, giving 1 and 2.
                m_lineNo = i;
                if (!visible(b.visible, b.line))
                    continue;
                if (i == 1)
                    printHeader(b, kept);
                if (b.startNewPage && i > 1)
                    newPage();
                printRow(b);
                ++shown;
            }
            // printBlankRows() prints the footer itself, so the two branches must exclude each
            // other or the footer would come twice.
            if (shown == 0 && b.blankRows > 0)
                printBlankRows(b, kept);
            else if (b.rows > 0 && b.footer)
                printBand(*b.footer);
            endHeader(kept);
            return;
        }
        DataSet *ds = dataset(b.dataset);
        if (!ds) {
            error(b.line, QStringLiteral("неизвестный набор данных %1").arg(b.dataset));
            return;
        }
        try {
            ensureOpen(*ds, b.dataset);
        } catch (const ExprError &e) {
            error(b.line, e.message());
            return;
        }
        int printed = 0;
        const int saveLine = m_lineNo;
        try {
            // Rewinds at each call, so a detail band goes through its whole dataset again for
            // every row of the band around it; its `where` picks the rows that belong there.
            ds->first();
        } catch (const std::exception &e) {
            error(b.line, QString::fromUtf8(e.what()));
            return;
        }
        while (!ds->eof()) {
            // Set before the conditions are evaluated, so they see the number the row will have if
            // it is printed.
            m_lineNo = printed + 1;
            bool take = true;
            if (!b.where.isEmpty()) {
                try {
                    take = b.where.evaluate(*this).truthy();
                } catch (const ExprError &e) {
                    error(b.line, e.message());
                    take = false;
                }
            }
            if (take && visible(b.visible, b.line)) {
                if (printed == 0)
                    printHeader(b, kept);
                if (b.startNewPage && printed > 0)
                    newPage();
                printRow(b);
                ++printed;
            }
            try {
                ds->next();
            } catch (const std::exception &e) {
                // The rows read so far stay printed and the band still ends with its footer.
                error(b.line, QString::fromUtf8(e.what()));
                break;
            }
        }
        // In the footer, Line# is the number of rows printed.
        m_lineNo = printed;
        if (printed > 0 && b.footer)
            printBand(*b.footer);
        if (printed == 0)
            printBlankRows(b, kept);
        endHeader(kept);
        m_lineNo = saveLine;
    }

    // A table of the form that has no row to print still shows its column header,
    // its blank rows (the band's frames, lines and boxes without text) and its footer.
    void printBlankRows(const BandDef &b, bool &kept)
    {
        if (b.blankRows <= 0)
            return;
        const int saveLine = m_lineNo;
        m_lineNo = 1;
        if (visible(b.visible, b.line)) {
            printHeader(b, kept);
            // Set only after the header, whose texts are printed as usual, and taken back before
            // the footer for the same reason.
            m_blankRow = true;
            for (int i = 1; i <= b.blankRows; ++i) {
                m_lineNo = i;
                // Calls printBand() and not printRow(): detail bands have no place under a row
                // without data.
                printBand(b);
            }
            m_blankRow = false;
            m_lineNo = 0;
            if (b.footer)
                printBand(*b.footer);
        }
        m_lineNo = saveLine;
    }

    // Line# starts over in each detail band, so the outer number is put back before the next
    // detail is printed.
    void printRow(const BandDef &b)
    {
        printBand(b);
        for (const BandP &d : b.details) {
            const int save = m_lineNo;
            printDataBand(*d);
            m_lineNo = save;
        }
    }

    // The wrapped text of one stretching object. `o` is also the key by which emitObject() finds
    // it, compared by address, so it must point to the object inside the band and not to a copy.
    struct Stretch {
        const ObjectDef *o;
        QStringList lines;
        double lineH;
    };

    // A flowing band: moves to a new page when it does not fit; stretched texts
    // grow with their lines and continue on the next pages.
    void printBand(const BandDef &b)
    {
        if (!visible(b.visible, b.line))
            return;
        QVector<Stretch> stretch;
        double need = b.height;
        for (const ObjectDef &o : b.objects) {
            if (o.kind != ObjectDef::Text || !o.stretch || !visible(o.visible, o.line))
                continue;
            Stretch s{&o, wrapLines(evalText(o), o.font, o.w), lineHeightMm(o.font)};
            // The band grows to its lowest text: with a height of 5 and a text at y 1 taking four
            // lines of 4, need is 1 + 16 = 17.
            need = qMax(need, o.y + qMax(o.h, s.lines.size() * s.lineH));
            stretch.append(s);
        }
        // The small tolerance keeps rounding in the sums from pushing out a band that fits
        // exactly. On a fresh sheet a further break would gain no room and only leave an empty
        // sheet behind.
        if (m_y + need > limit() + 1e-6 && !m_pageFresh)
            newPage();
        // A band without stretching texts cannot be cut, so it is printed whole even where it runs
        // past the limit.
        if (m_y + need <= limit() + 1e-6 || stretch.isEmpty()) {
            for (const ObjectDef &o : b.objects)
                emitObject(o, m_pd->left, m_y, &stretch);
            m_y += need;
            m_pageFresh = false;
            return;
        }
        // Too tall for one page: the plain objects go on the first part, the
        // stretched texts are cut by lines over as many pages as they need.
        for (const ObjectDef &o : b.objects)
            if (!(o.kind == ObjectDef::Text && o.stretch))
                emitObject(o, m_pd->left, m_y, nullptr);
        bool firstPart = true;
        for (;;) {
            bool rest = false;
            double used = 0;
            for (Stretch &s : stretch) {
                // The text's offset in the band counts on the first part only; continuations start
                // right at the top of the body.
                const double top = firstPart ? s.o->y : 0;
                const double avail = limit() - m_y - top;
                // Whole lines only: with the limit at 272, m_y at 250, an offset of 2 and lines of
                // 5, the room is 20 and four lines go here.
                int fit = qMax(0, int((avail + 1e-6) / s.lineH));
                // The sheet is always fresh in this loop, so each text with lines left gives up at
                // least one per pass, and the loop ends.
                if (fit == 0 && m_pageFresh)
                    fit = 1;            // a line taller than the page still goes somewhere
                fit = qMin(fit, int(s.lines.size()));
                if (fit > 0) {
                    PageItem it = textItem(*s.o, m_pd->left + s.o->x, m_y + top, s.o->w, fit * s.lineH,
                                           QStringList(s.lines.mid(0, fit)).join(QLatin1Char('\n')));
                    // The lines are already broken to the width; wrapping them again when drawn
                    // could break them elsewhere and upset the height reckoned here.
                    it.wrap = false;
                    m_page->items.append(std::move(it));
                    s.lines.remove(0, fit);
                }
                used = qMax(used, top + fit * s.lineH);
                rest = rest || !s.lines.isEmpty();
            }
            if (!rest) {
                // Only the part on the last sheet moves the position on, as newPage() has reset
                // m_y for each continuation.
                m_y += used;
                m_pageFresh = false;
                return;
            }
            newPage();
            firstPart = false;
        }
    }

    QString evalText(const ObjectDef &o)
    {
        // Returns before evaluating, so a blank row reports no errors about data it does not have.
        if (m_blankRow)
            return {};
        try {
            return o.text.evaluate(*this, o.format, o.decimal);
        } catch (const ExprError &e) {
            // The item is still made with an empty text, so the frame of a form's cell stays on
            // the sheet.
            error(o.line, e.message());
            return {};
        }
    }

    PageItem textItem(const ObjectDef &o, double x, double y, double w, double h, const QString &text)
    {
        PageItem it;
        it.kind = PageItem::Text;
        it.rect = QRectF(x, y, w, h);
        it.text = text;
        it.font = o.font;
        it.halign = o.halign;
        it.valign = o.valign;
        it.wrap = o.wrap;
        it.frame = o.frame;
        // A value longer than its cell is printed whole inside it, in a smaller font
        // down to the smallest legible size, wrapped on its words where that is not
        // enough: a long name never runs into the next cell of a form. A stretching
        // text grows with its lines instead; `shrink="false"` keeps a text's size.
        if (o.shrink && !o.stretch)
            fitTextInBox(it, ShrinkFloorPt);
        return it;
    }

    // `ox`, `oy` is the origin the object's own position is added to. `stretch` carries the lines
    // printBand() has already wrapped; with null, a stretching text is printed at its own fixed
    // height.
    void emitObject(const ObjectDef &o, double ox, double oy, const QVector<Stretch> *stretch)
    {
        if (!visible(o.visible, o.line))
            return;
        const double x = ox + o.x, y = oy + o.y;
        switch (o.kind) {
        case ObjectDef::Text: {
            if (o.stretch && stretch) {
                for (const Stretch &s : *stretch) {
                    if (s.o == &o) {
                        PageItem it = textItem(o, x, y, o.w, qMax(o.h, s.lines.size() * s.lineH),
                                               s.lines.join(QLatin1Char('\n')));
                        it.wrap = false;
                        m_page->items.append(std::move(it));
                        return;
                    }
                }
            }
            m_page->items.append(textItem(o, x, y, o.w, o.h, evalText(o)));
            return;
        }
        case ObjectDef::Line: {
            PageItem it;
            it.kind = PageItem::Line;
            it.line = QLineF(x, y, x + o.w, y + o.h);
            // Normalized because a line may run up or to the left, which would give a rectangle of
            // negative size.
            it.rect = QRectF(it.line.p1(), it.line.p2()).normalized();
            it.lineWidth = o.lineWidth;
            m_page->items.append(std::move(it));
            return;
        }
        case ObjectDef::Rect: {
            PageItem it;
            it.kind = PageItem::Rect;
            it.rect = QRectF(x, y, o.w, o.h);
            it.lineWidth = o.lineWidth;
            it.frame = {true, true, true, true, o.lineWidth};
            m_page->items.append(std::move(it));
            return;
        }
        case ObjectDef::Boxes: {
            Value v;
            try {
                if (!m_blankRow)
                    v = o.value.evaluate(*this);
            } catch (const ExprError &e) {
                error(o.line, e.message());
            }
            QStringList chars;
            // An array fills one box per item, and an item may hold several characters; any other
            // value is spread one character to a box.
            if (v.kind == Value::Array) {
                for (const Value &e : v.items)
                    chars.append(e.toDisplay());
            } else {
                const QString s = v.toDisplay();
                for (QChar c : s)
                    chars.append(QString(c));
            }
            // A character past the last box: the value does not fit. Its first boxes
            // alone would print another value (a code cut to its first digits), so the
            // boxes stay empty and the value is listed.
            for (qsizetype i = o.count; i < chars.size(); ++i) {
                if (chars[i].isEmpty())
                    continue;
                unfit(o, chars.join(QString()));
                chars.clear();
                break;
            }
            // Gaps lie only between boxes: a width of 48 with five boxes and a gap of 2 gives (48
            // - 8) / 5 = 8 each, starting every 10, the last ending at 48.
            const double bw = (o.w - o.gap * (o.count - 1)) / o.count;
            for (int i = 0; i < o.count; ++i) {
                m_page->items.append(textItem(o, x + i * (bw + o.gap), y, bw, o.h, i < chars.size() ? chars[i] : QString()));
            }
            return;
        }
        }
    }

    Report &m_r;
    int m_totalPages;
    int m_firstPage = 0;
    // Null until run() reaches the first page definition.
    const PageDef *m_pd = nullptr;
    // The sheet being filled, owned by the report's list; null between page definitions.
    PreparedPage *m_page = nullptr;
    // Top of the next flowing band, measured from the paper's top edge.
    double m_y = 0;
    // True while no flowing band has been printed on the sheet; page objects, page header and
    // repeated column headers do not count.
    bool m_pageFresh = true;
    qsizetype m_lastItems = 0;
    int m_lineNo = 0;
    QVector<const BandDef *> m_repeatHeaders;   // outermost first
    bool m_blankRow = false;                   // printing a blank row: its texts stay empty
    // Upper-case names of the variables whose expressions are being evaluated right now.
    QSet<QString> m_evaluating;
};

QStringList Report::unfitLines() const
{
    QStringList out;
    for (const Unfit &u : m_unfit)
        out << QStringLiteral("%1: %2 — знаков %3, клеток %4").arg(u.caption, u.value).arg(u.value.size()).arg(u.boxes);
    return out;
}

// Returns true when no errors were noted; after false the pages laid out are still there. Values
// that did not fit their boxes do not affect the result. Without a template nothing is laid out
// and the result is true.
bool Report::prepare(bool append)
{
    if (!append)
        m_pages.clear();
    m_errors.clear();
    m_unfit.clear();
    if (!m_hasTemplate)
        return true;
    const int before = int(m_pages.size());
    // A shared copy, cheap until the first pass changes the list; the second pass starts again
    // from it.
    const QVector<PreparedPage> kept = m_pages;
    Preparer first(*this, 0);
    first.run();
    // The total takes in the kept sheets: two kept and three new ones make 5. Errors of the first
    // pass are dropped, since some may come only from the total having been 0. Datasets are read
    // and onGetValue is called again, so they should answer alike both times.
    if (first.usedTotalPages) {
        // The page count is known only now: prepare once more with it.
        const int total = int(m_pages.size());
        m_pages = kept;
        m_errors.clear();
        m_unfit.clear();
        Preparer second(*this, total);
        second.run();
    }
    Q_UNUSED(before)
    return m_errors.isEmpty();
}

} // namespace report
