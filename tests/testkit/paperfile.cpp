/*
 * Checks that values from an XML file stand on a printed form. printedPdf() exports prepared pages
 * and pdfLines() turns the PDF back into lines of text, page by page. The add functions read the
 * XML into a small tree, look values up by path and append them to a list, each with the caption
 * it belongs to. paperFaults() then searches the lines for each caption and value together and
 * returns a message for each value it could not place.
 */
#include "testkit/paperfile.h"

#include "platform/common/codepage.h"
#include "platform/report/render.h"
#include "testkit/testkit.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <algorithm>
#include <functional>
#include <vector>

namespace testkit {

QString printedPdf(const QVector<report::PreparedPage> &pages, const QString &name)
{
    const QString path = QDir(tempDir()).filePath(name + QStringLiteral(".pdf"));
    // Otherwise a PDF left by an earlier call with the same name would be read if the export wrote
    // nothing.
    QFile::remove(path);
    report::exportPdf(pages, path);
    return path;
}

QVector<QStringList> pdfLines(const QString &pdf)
{
    QProcess pt;
    // -layout keeps what is printed side by side on one text line, and paperFaults() needs caption
    // and value on the same line. The "-" sends the text to standard output.
    pt.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // Covers a tool that cannot be started too, as waitForFinished() then returns false. The
    // result has no pages at all, unlike that of a blank print.
    if (!pt.waitForFinished(60000) || pt.exitStatus() != QProcess::NormalExit || pt.exitCode() != 0)
        return {};
    QStringList texts = QString::fromUtf8(pt.readAllStandardOutput()).split(QLatin1Char('\f'));
    // pdftotext ends every page with a form feed: the text after the last is no page.
    if (!texts.isEmpty() && texts.last().trimmed().isEmpty())
        texts.removeLast();
    QVector<QStringList> pages;
    for (const QString &text : texts) {
        QStringList lines;
        for (QString line : text.split(QLatin1Char('\n'))) {
            while (!line.isEmpty() && line.back().isSpace())
                line.chop(1);
            if (!line.isEmpty())
                lines << line;
        }
        // A blank page is kept as an empty list, so that index + 1 stays the page number.
        pages << lines;
    }
    return pages;
}

namespace {

// An element of a file read whole: its local name, attributes, text and children.
struct XmlNode {
    QString name;
    QXmlStreamAttributes attributes;
    QString text;
    std::vector<XmlNode> children;
};

// Returns an unnamed node above the root element, so a path begins with the root's name. A file
// that cannot be opened gives a node without children, a malformed one what was read up to the
// error.
XmlNode readXml(const QString &xml)
{
    XmlNode document;
    QFile f(xml);
    if (!f.open(QIODevice::ReadOnly))
        return document;
    const QByteArray bytes = f.readAll();
    QXmlStreamReader r;
    if (bytes.left(200).toLower().contains("windows-1251"))
        r.addData(Cp1251::decode(bytes));   // decoded here: the reader takes the text as it is
    else
        r.addData(bytes);
    // The elements not yet closed, outermost first. The pointers lead into vectors yet stay valid:
    // push_back() can only move the children of the innermost open element, and those are closed
    // and out of this chain.
    std::vector<XmlNode *> open{&document};
    while (!r.atEnd()) {
        switch (r.readNext()) {
        case QXmlStreamReader::StartElement:
            open.back()->children.push_back({r.name().toString(), r.attributes(), {}, {}});
            open.push_back(&open.back()->children.back());
            break;
        case QXmlStreamReader::Characters:
            // Text can come in several pieces, also between child elements, so it is appended here
            // and trimmed when the element ends.
            open.back()->text += r.text();
            break;
        case QXmlStreamReader::EndElement:
            open.back()->text = open.back()->text.trimmed();
            open.pop_back();
            break;
        default:
            break;
        }
    }
    if (r.hasError())
        qWarning("%s: %s", qPrintable(xml), qPrintable(r.errorString()));
    return document;
}

// The elements at `steps` below `from`, in document order.
void collect(const XmlNode &from, const QStringList &steps, int at, std::vector<const XmlNode *> &out)
{
    // The pointers lead into the tree, which has to outlive `out`.
    if (at == steps.size()) {
        out.push_back(&from);
        return;
    }
    // "Name[n]": the n-th child of that name (from 1).
    QString name = steps.at(at);
    // 0 stands for no index: each child of that name is followed.
    int nth = 0;
    static const QRegularExpression indexed(QStringLiteral("^(.*)\\[(\\d+)\\]$"));
    const QRegularExpressionMatch m = indexed.match(name);
    if (m.hasMatch()) {
        name = m.captured(1);
        nth = m.captured(2).toInt();
    }
    // ++seen is reached only once the name has matched: with children A, B, A the step "A[2]"
    // takes the third child. The count starts anew under each parent, so "Row/Cell[1]" gives the
    // first Cell of each Row.
    int seen = 0;
    for (const XmlNode &c : from.children)
        if ((name == QLatin1String("*") || name == c.name) && (nth == 0 || ++seen == nth))
            collect(c, steps, at + 1, out);
}

// "A/B/@c" gives attribute c of each B, "A/B/@*" the values of all its attributes, "A/B" the
// texts. An element without the attribute adds nothing, while one without text adds an empty
// string, which is how callers tell absent from empty.
QStringList valuesAt(const XmlNode &from, const QString &path)
{
    QStringList steps = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString attribute;
    if (!steps.isEmpty() && steps.last().startsWith(QLatin1Char('@')))
        attribute = steps.takeLast().mid(1);
    std::vector<const XmlNode *> nodes;
    collect(from, steps, 0, nodes);
    QStringList values;
    for (const XmlNode *n : nodes) {
        if (attribute.isEmpty())
            values << n->text;
        else if (attribute == QLatin1String("*"))
            for (const QXmlStreamAttribute &a : n->attributes)
                values << a.value().toString();
        else if (n->attributes.hasAttribute(attribute))
            values << n->attributes.value(attribute).toString();
    }
    return values;
}

}

QStringList xmlValues(const QString &xml, const QString &path)
{
    return valuesAt(readXml(xml), path);
}

// Lists attributes and the texts of childless elements, such as "/Doc[1]/Row[2]/@n=5". The numbers
// count siblings of the same name as collect() does, so the part before "=" works as a path for
// xmlValues().
QStringList xmlFields(const QString &xml)
{
    QStringList out;
    const std::function<void(const XmlNode &, const QString &)> walk = [&](const XmlNode &n, const QString &path) {
        QHash<QString, int> seen;
        for (const XmlNode &c : n.children) {
            const QString at = path + QLatin1Char('/') + c.name + QStringLiteral("[%1]").arg(++seen[c.name]);
            for (const QXmlStreamAttribute &a : c.attributes)
                out << at + QStringLiteral("/@") + a.name().toString() + QLatin1Char('=') + a.value().toString();
            if (c.children.empty())
                out << at + QLatin1Char('=') + c.text;
            walk(c, at);
        }
    };
    walk(readXml(xml), QString());
    return out;
}

void addFileValues(QVector<PaperValue> &values, const QString &xml, const QString &path,
                   const QString &caption, int page, const QStringList &under)
{
    const QStringList found = xmlValues(xml, path);
    // No match adds one empty value, which paperFaults() reports, so a mistyped path shows up. An
    // element that is there but empty is skipped below: nothing is expected on paper for it.
    if (found.isEmpty())
        values << PaperValue{caption + QStringLiteral(" [") + path + QLatin1Char(']'), QString(), page, under};
    for (const QString &v : found)
        if (!v.isEmpty())
            values << PaperValue{caption, v, page, under};
}

void addRecordValues(QVector<PaperValue> &values, const QString &xml, const QString &record, const QString &key,
                     const QStringList &fields, int page, const QStringList &under)
{
    // Parsed once for all records and fields; it must stay alive while `records` points into it.
    const XmlNode document = readXml(xml);
    std::vector<const XmlNode *> records;
    collect(document, record.split(QLatin1Char('/'), Qt::SkipEmptyParts), 0, records);
    if (records.empty())
        values << PaperValue{QStringLiteral("[") + record + QLatin1Char(']'), QString(), page, under};
    const QStringList keys = key.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const XmlNode *r : records) {
        // The key's values become the caption: with the key "@code @name", a record with code 010
        // and name Tax gets "010 Tax", and its fields are looked for on a line holding that.
        QStringList caption;
        for (const QString &k : keys)
            caption << valuesAt(*r, k);
        for (const QString &field : fields) {
            // A key is part of the caption, which is blanked out of the line before the value is
            // searched, so a key printed once could not be found again as a value.
            if (keys.contains(field))
                continue;
            if (field == QLatin1String("@*")) {
                // Every attribute but the key's own.
                for (const QXmlStreamAttribute &a : r->attributes)
                    if (!keys.contains(QLatin1Char('@') + a.name().toString()) && !a.value().isEmpty())
                        values << PaperValue{caption.join(QLatin1Char(' ')), a.value().toString(), page, under};
                continue;
            }
            // A field that this record lacks or leaves empty adds nothing, unlike a record path
            // with no match.
            for (const QString &v : valuesAt(*r, field))
                if (!v.isEmpty())
                    values << PaperValue{caption.join(QLatin1Char(' ')), v, page, under};
        }
    }
}

void addBoxedValue(QVector<PaperValue> &values, const QString &xml, const QString &path, const QString &caption,
                   int boxes, int page, const QStringList &under)
{
    // Only the first match counts. value(0) is empty both for no match and for an empty element,
    // so here either one becomes a fault.
    const QString v = xmlValues(xml, path).value(0);
    if (v.isEmpty()) {
        values << PaperValue{caption + QStringLiteral(" [") + path + QLatin1Char(']'), QString(), page, under};
        return;
    }
    // Free boxes are expected as dashes: "1500" in 6 boxes becomes "1500--". A value longer than
    // its boxes is not cut.
    values << PaperValue{caption, v + QString(qMax(0, boxes - int(v.size())), QLatin1Char('-')), page, under};
}

QString paperDate(const QString &isoDate)
{
    // 2024-03-05 becomes 05.03.2024; text that is no ISO date is returned unchanged.
    const QDate d = QDate::fromString(isoDate, Qt::ISODate);
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : isoDate;
}

namespace {

const QString Blanks = QStringLiteral("\\s*");

// The characters of the text, each escaped, blanks between them allowed.
QString spread(const QString &text)
{
    // Blanks of the text itself are dropped and allowed between any two characters instead, so
    // letters set apart on paper still match: "010" becomes 0\s*1\s*0.
    QStringList parts;
    for (const QChar c : text)
        if (!c.isSpace())
            parts << QRegularExpression::escape(QString(c));
    return parts.join(Blanks);
}

// The caption, blanks allowed between its characters; one that starts or ends with a
// digit (a line code) is not a part of a longer number.
QRegularExpression captionPattern(const QString &caption)
{
    const QString c = caption.trimmed();
    // Keeps "010" from being found in "1010", "3.010" or "010,5". An empty caption gives an empty
    // pattern, which matches every line.
    const QString before = !c.isEmpty() && c.front().isDigit() ? QStringLiteral("(?<!\\d)(?<!\\d[.,])") : QString();
    const QString after = !c.isEmpty() && c.back().isDigit() ? QStringLiteral("(?!\\d)(?![.,]\\d)") : QString();
    return QRegularExpression(before + spread(c) + after,
                              QRegularExpression::UseUnicodePropertiesOption | QRegularExpression::CaseInsensitiveOption);
}

// The value as it may stand on paper, whole; in either case unless `exactCase`.
QRegularExpression valuePattern(const QString &value, bool exactCase)
{
    // The value must not be blank, because front() and back() are taken below; paperFaults() turns
    // blank ones away first.
    QString v = value;
    v.remove(QRegularExpression(QStringLiteral("\\s")));
    v.replace(QLatin1Char(','), QLatin1Char('.'));
    static const QRegularExpression number(QStringLiteral("^(-?)(\\d+)(?:\\.(\\d*))?$"));
    QString body;
    // Trailing zeros and the kind of separator do not matter: 1500.50 is split into 1500 and 5 and
    // matches "1500.5" and "1 500,50"; 7.00 matches "7" and "7,00" but not "7,05".
    const QRegularExpressionMatch m = number.match(v);
    if (m.hasMatch()) {
        QString fraction = m.captured(3);
        while (fraction.endsWith(QLatin1Char('0')))
            fraction.chop(1);
        body = (m.captured(1).isEmpty() ? QString() : QStringLiteral("-\\s*")) + spread(m.captured(2));
        body += fraction.isEmpty() ? QStringLiteral("(?:\\s*[.,](?:\\s*0)+)?")
                                   : QStringLiteral("\\s*[.,]\\s*") + spread(fraction) + QStringLiteral("(?:\\s*0)*");
    } else {
        // Not one plain number: words, dates such as 05.03.2024, values padded with dashes. Zeros
        // count here, and a dot still matches a comma.
        QStringList parts;
        for (const QChar c : v)
            parts << ((c == QLatin1Char('.')) ? QStringLiteral("[.,]") : QRegularExpression::escape(QString(c)));
        body = parts.join(Blanks);
    }
    // A digit at an edge must not go on into a fraction, a letter into more letters;
    // digits further off are looked at by standsWhole.
    QString before, after;
    if (v.front().isDigit())
        before = QStringLiteral("(?<!\\d)(?<![.,])");
    else if (v.front().isLetter())
        before = QStringLiteral("(?<!\\w)");
    if (v.back().isDigit())
        after = QStringLiteral("(?!\\d)(?![.,]\\d)");
    else if (v.back().isLetter())
        after = QStringLiteral("(?!\\w)");
    // With Unicode properties \s also takes a no-break space and \w letters beyond Latin, which
    // the edges above rely on.
    QRegularExpression::PatternOptions options = QRegularExpression::UseUnicodePropertiesOption;
    if (!exactCase)
        options |= QRegularExpression::CaseInsensitiveOption;
    return QRegularExpression(before + body + after, options);
}

// The digits of `text` from `from` on in that direction (+1 or -1).
qsizetype digitRun(const QString &text, qsizetype from, int step)
{
    qsizetype n = 0;
    for (; from >= 0 && from < text.size() && text.at(from).isDigit(); from += step)
        ++n;
    return n;
}

// Whether the match is not part of a longer number. Boxed digits (blanks inside the
// match) go on with a digit as far off as their widest gap: the next box. A match
// without blanks goes on with a group of thousands one blank off: "1 500,00" holds
// no 500.00 and no 1, "7702345678 770201001" two numbers.
bool standsWhole(const QString &line, const QRegularExpressionMatch &m)
{
    const QString text = m.captured();
    // `gap` ends as the widest run of blanks inside the match: 0 for "500,00", 1 for "1 2 3".
    int gap = 0, run = 0;
    for (const QChar c : text) {
        run = c.isSpace() ? run + 1 : 0;
        gap = std::max(gap, run);
    }
    const qsizetype start = m.capturedStart(), end = m.capturedEnd();
    if (gap > 0) {
        auto digitWithin = [&](qsizetype from, int step) {
            // Tries gap + 1 positions, the last being a digit after a full gap. For "1 2 3" in "1
            // 2 3 4" the blank is passed and the 4 found, so the match is refused. The first other
            // character ends the look.
            for (int i = 0; i <= gap; ++i, from += step) {
                if (from < 0 || from >= line.size())
                    return false;
                if (!line.at(from).isSpace())
                    return line.at(from).isDigit();
            }
            return false;
        };
        return !(text.front().isDigit() && digitWithin(start - 1, -1)) && !(text.back().isDigit() && digitWithin(end, 1));
    }
    // Thousands: "d ddd" — a group of three after one blank, or the match's own
    // first group of three after a number and one blank.
    const bool groupAfter = text.back().isDigit() && end + 1 < line.size() && line.at(end) == QLatin1Char(' ')
                         && digitRun(line, end + 1, 1) == 3;
    // 500.00 in "1 500,00" starts with a run of three digits after "1 " and is refused; 1500.00 in
    // "12 1500,00" starts with a run of four and stands.
    const bool groupBefore = text.front().isDigit() && start >= 2 && line.at(start - 1) == QLatin1Char(' ')
                          && line.at(start - 2).isDigit() && digitRun(text, 0, 1) == 3;
    return !groupAfter && !groupBefore;
}

// Goes on past an occurrence inside a longer number, since one that stands whole may follow on the
// same line.
bool holdsValue(const QString &line, const QRegularExpression &value)
{
    auto it = value.globalMatch(line);
    while (it.hasNext())
        if (standsWhole(line, it.next()))
            return true;
    return false;
}

// The line with each occurrence of the caption blanked out.
QString withoutCaption(const QString &line, const QRegularExpression &caption)
{
    // Blanks of equal length keep positions found in `line` valid in `rest`. With the caption left
    // in, its digits could pass for the value, and in "010 500,00" the line code would look like
    // the thousands of 500,00.
    QString rest = line;
    auto it = caption.globalMatch(line);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // An empty caption matches with no length, so there is nothing to blank out.
        if (m.capturedLength() == 0)
            break;
        rest.replace(m.capturedStart(), m.capturedLength(), QString(m.capturedLength(), QLatin1Char(' ')));
    }
    return rest;
}

}

QStringList paperFaults(const QVector<QStringList> &pages, const QVector<PaperValue> &values)
{
    struct Line {
        int page;
        QString text;
    };
    // One list over all pages, numbered from 1, lets a value with page 0 be searched across the
    // whole print.
    QVector<Line> lines;
    for (int p = 0; p < pages.size(); ++p)
        for (const QString &text : pages.at(p))
            lines << Line{p + 1, text};

    QStringList faults;
    for (const PaperValue &pv : values) {
        QString where = pv.page > 0 ? QStringLiteral(" (лист %1)").arg(pv.page) : QString();
        if (!pv.under.isEmpty())
            where += QStringLiteral(" under ") + pv.under.join(QStringLiteral(" / "));
        // Has to come before valuePattern(), which cannot take a blank value.
        if (pv.value.trimmed().isEmpty()) {
            faults << QStringLiteral("%1%2: the file has no value").arg(pv.caption, where);
            continue;
        }
        if (pv.page > pages.size()) {
            faults << QStringLiteral("%1%2: %3 — %4 pages printed").arg(pv.caption, where, pv.value).arg(pages.size());
            continue;
        }
        // The lines to look at: the page's (or all), below each heading in turn.
        qsizetype from = 0;
        QString missing;
        // Each heading is searched below the one before it, so their order in `under` matters. The
        // ++from after a hit leaves the heading's own line out of the search for the caption.
        for (const QString &heading : pv.under) {
            const QRegularExpression h = captionPattern(heading);
            while (from < lines.size() && ((pv.page > 0 && lines.at(from).page != pv.page) || !h.match(lines.at(from).text).hasMatch()))
                ++from;
            if (from == lines.size()) {
                missing = heading;
                break;
            }
            ++from;
        }
        if (!missing.isEmpty()) {
            faults << QStringLiteral("%1%2: %3 — the heading \"%4\" is not printed").arg(pv.caption, where, pv.value, missing);
            continue;
        }

        const QRegularExpression caption = captionPattern(pv.caption);
        const QRegularExpression value = valuePattern(pv.value, pv.exactCase);
        QString captionLine, valueLine;
        bool found = false;
        for (qsizetype i = from; i < lines.size() && !found; ++i) {
            if (pv.page > 0 && lines.at(i).page != pv.page)
                continue;
            const QString &line = lines.at(i).text;
            // Worked out for lines without the caption as well, so that a fault can say where the
            // value stands instead.
            const bool hasValue = holdsValue(withoutCaption(line, caption), value);
            if (caption.match(line).hasMatch()) {
                // Without headings the search goes on through later caption lines until one holds
                // the value; captionLine keeps the first for the message.
                found = hasValue;
                if (captionLine.isEmpty())
                    captionLine = line.simplified();
                // Below a heading only the first line of the caption is the value's.
                if (!pv.under.isEmpty())
                    break;
            } else if (hasValue && valueLine.isEmpty()) {
                valueLine = line.simplified();
            }
        }
        if (found)
            continue;
        // A line with the caption is reported in preference to one with the value, since a short
        // value can stand on unrelated lines by chance.
        if (!captionLine.isEmpty())
            faults << QStringLiteral("%1%2: %3 — nearest line: %4").arg(pv.caption, where, pv.value, captionLine);
        else if (!valueLine.isEmpty())
            faults << QStringLiteral("%1%2: %3 — no line holds the caption; the value stands on: %4")
                          .arg(pv.caption, where, pv.value, valueLine);
        else
            faults << QStringLiteral("%1%2: %3 — neither caption nor value printed").arg(pv.caption, where, pv.value);
    }
    return faults;
}

}
