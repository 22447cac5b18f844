#include "testkit/captions.h"

#include "core/cardtable.h"
#include "core/zr_dlg.h"
#include "core/zrcontrols.h"
#include "platform/ui/fieldlink.h"
#include "testkit/layout.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QHash>
#include <QScrollArea>
#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QValidator>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTextDocumentFragment>
#include <algorithm>
#include <QRegularExpression>
#include <functional>

namespace testkit {

namespace captions {

QRect on(const QWidget *w, const QWidget *card)
{
    return QRect(w->mapTo(card, QPoint(0, 0)), w->size());
}

QString captionOf(QWidget *e)
{
    if (!e->isVisible())
        return QString();
    if (auto *c = dynamic_cast<ZRCaptioned *>(e))
        return c->Caption() && c->Caption()->isVisible() ? c->Caption()->Caption() : QString();
    if (auto *b = qobject_cast<QAbstractButton *>(e))
        return b->text();
    return QString();
}

// The text of the visible label nearest `e` (the least `distance`) among those that
// `beside` takes, given the label's and the editor's rectangles on the card.
QString nearestLabel(QWidget *card, QWidget *e, const std::function<bool(const QRect &, const QRect &)> &beside,
                     const std::function<int(const QRect &)> &distance)
{
    const QRect at = on(e, card);
    QString text;
    int best = -1;
    for (QLabel *l : card->findChildren<QLabel *>()) {
        const QRect r = on(l, card);
        if (l->isVisible() && beside(r, at) && (best < 0 || distance(r) < best)) {
            best = distance(r);
            text = l->text();
        }
    }
    return text;
}

// The nearest visible text right of `e` that takes in its vertical middle: a label,
// or the caption of a next editor (where its text starts, not its box).
QString textAfter(QWidget *card, QWidget *e)
{
    const QRect at = on(e, card);
    QString text;
    int left = -1;
    const auto consider = [&](int x, const QRect &r, const QString &t) {
        if (x > at.right() && r.top() <= at.center().y() && r.bottom() >= at.center().y() && (left < 0 || x < left)) {
            left = x;
            text = t;
        }
    };
    for (QLabel *l : card->findChildren<QLabel *>())
        if (l->isVisible())
            consider(on(l, card).left(), on(l, card), l->text());
    for (TZRCaption *c : card->findChildren<TZRCaption *>()) {
        if (!c->isVisible() || c->Caption().isEmpty())
            continue;
        const QRect r = on(c, card);
        const int w = c->fontMetrics().horizontalAdvance(c->Caption());
        const int x = c->Alignment() == TZRCaption::AlignRight    ? r.right() - w
                      : c->Alignment() == TZRCaption::AlignCenter ? r.center().x() - w / 2
                                                                  : r.left();
        consider(x, r, c->Caption());
    }
    return text;
}

// The nearest visible label above `e` whose width takes in its horizontal middle
// (a column's heading).
QString textAbove(QWidget *card, QWidget *e)
{
    return nearestLabel(
        card, e,
        [](const QRect &r, const QRect &at) {
            return r.bottom() < at.top() && r.left() <= at.center().x() && r.right() >= at.center().x();
        },
        [](const QRect &r) { return (1 << 20) - r.bottom(); });
}

// A control that hides a label from the editor it would name when it stands between.
bool standsBetween(QWidget *w)
{
    return w->isVisible()
        && (qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractButton *>(w));
}

bool clearBetween(QWidget *card, QWidget *e, const QRect &gap)
{
    for (QWidget *w : card->findChildren<QWidget *>())
        if (w != e && (standsBetween(w) || (qobject_cast<TZRCaption *>(w) && w->isVisible())) && on(w, card).intersects(gap))
            return false;
    return true;
}

// A label's text as the user reads it: its words, without a closing colon.
QString readable(const QLabel *l)
{
    QString t = l->textFormat() == Qt::PlainText ? l->text() : QTextDocumentFragment::fromHtml(l->text()).toPlainText();
    t = t.simplified();
    while (t.endsWith(QLatin1Char(':')))
        t.chop(1);
    return t.trimmed();
}

bool says(const QString &t)
{
    return std::any_of(t.cbegin(), t.cend(), [](QChar c) { return c.isLetterOrNumber() || c == QChar(0x2116); });
}

} // namespace captions

namespace captions {

// Texts drawn on the card as the user reads them, with their places: every visible
// label (not a field's value) and every other editor's caption.
struct Drawn {
    QRect at;
    QString text;
    bool label = true;
};

QList<Drawn> drawnTexts(QWidget *card, QWidget *except = nullptr)
{
    QList<Drawn> out;
    for (QWidget *w : card->findChildren<QWidget *>()) {
        if (!w->isVisible() || w == except)
            continue;
        if (auto *l = qobject_cast<QLabel *>(w); l && !qobject_cast<TDBText *>(l)) {
            if (says(readable(l)))
                out.append({on(l, card), readable(l), true});
        } else if (auto *c = qobject_cast<TZRCaption *>(w)) {
            QString t = c->Caption().simplified();
            while (t.endsWith(QLatin1Char(':')))
                t.chop(1);
            if (says(t))
                out.append({on(c, card), t.trimmed(), false});
        }
    }
    return out;
}

bool inRow(const QRect &r, const QRect &at)
{
    return r.top() <= at.center().y() && at.center().y() <= r.bottom();
}

bool overColumn(const QRect &r, const QRect &at)
{
    return r.bottom() < at.top() && r.left() <= at.center().x() && at.center().x() <= r.right();
}

bool codeShaped(const QString &t)
{
    static const QRegularExpression code(QStringLiteral("^[0-9]+(\\.[0-9]+)*$"));
    return code.match(t).hasMatch();
}

// A label's last line as drawn (a column's number under its heading).
QString lastLine(const QString &simplifiedText, QWidget *card, const QRect &at)
{
    for (QLabel *l : card->findChildren<QLabel *>())
        if (l->isVisible() && on(l, card) == at && readable(l) == simplifiedText) {
            const QStringList lines = l->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            return lines.isEmpty() ? QString() : lines.last().trimmed();
        }
    return {};
}

} // namespace captions

QString drawnCaption(QWidget *card, QWidget *e)
{
    QString own = captions::captionOf(e).simplified();
    while (own.endsWith(QLatin1Char(':')))
        own.chop(1);
    own = own.trimmed();
    if (!own.isEmpty() && own.size() <= 3 && !own.front().isUpper()) {
        // The text that starts the line the small caption stands on.
        const auto *captioned = dynamic_cast<ZRCaptioned *>(e);
        const QRect at = captions::on(captioned->Caption(), card);
        QString line;
        int leftmost = at.left();
        for (const captions::Drawn &d : captions::drawnTexts(card))
            if (d.at != at && captions::inRow(d.at, at) && d.at.left() < leftmost) {
                leftmost = d.at.left();
                line = d.text;
            }
        return line.isEmpty() ? own : line + QStringLiteral(" … ") + own;
    }
    if (!own.isEmpty())
        return own;
    const QRect at = captions::on(e, card);
    // The nearest text drawn left of the editor in its row and above it over its
    // width: labels (not a field's value), and with `table` the captions of other
    // editors at the left; without `table` only those with no control between.
    const auto beside = [&](bool table) {
        QString left, above;
        int leftEdge = -1, aboveEdge = -1;
        for (QWidget *w : card->findChildren<QWidget *>()) {
            QString text;
            bool heading = true;
            if (auto *l = qobject_cast<QLabel *>(w); l && !qobject_cast<TDBText *>(l)) {
                text = l->isVisible() ? captions::readable(l) : QString();
            } else if (auto *c = qobject_cast<TZRCaption *>(w); c && table && c->isVisible()) {
                text = c->Caption().simplified();
                while (text.endsWith(QLatin1Char(':')))
                    text.chop(1);
                heading = false;
            }
            if (!captions::says(text))
                continue;
            const QRect r = captions::on(w, card);
            if (r.right() <= at.left() + 1 && r.top() <= at.center().y() && at.center().y() <= r.bottom()) {
                if (r.right() > leftEdge
                    && (table || captions::clearBetween(card, e, QRect(QPoint(r.right() + 1, at.top()),
                                                                        QPoint(at.left() - 1, at.bottom()))))) {
                    leftEdge = r.right();
                    left = text;
                }
            } else if (heading && r.bottom() <= at.top() + 1 && std::max(r.left(), at.left()) < std::min(r.right(), at.right())) {
                if (r.bottom() > aboveEdge
                    && (table || captions::clearBetween(card, e, QRect(QPoint(std::max(r.left(), at.left()), r.bottom() + 1),
                                                                        QPoint(std::min(r.right(), at.right()), at.top() - 1))))) {
                    aboveEdge = r.bottom();
                    above = text;
                }
            }
        }
        return std::pair{left, above};
    };
    if (const auto [left, above] = beside(false); !left.isEmpty() || !above.isEmpty())
        return left.isEmpty() ? above : left;
    if (!e->toolTip().trimmed().isEmpty())
        return e->toolTip().trimmed();
    const auto [line, column] = beside(true);
    return line.isEmpty() ? column : column.isEmpty() ? line : line + QStringLiteral(", ") + column;
}

namespace captions {

// A text as a name: without the punctuation a caption going on from the text
// before it starts with (", присвоен …").
QString nameFrom(QString t)
{
    t = t.simplified();
    while (t.endsWith(QLatin1Char(':')))
        t.chop(1);
    qsizetype first = 0;
    while (first < t.size() && (t[first].isSpace() || (t[first].isPunct() && !QStringLiteral("([{«\"").contains(t[first]))))
        ++first;
    return t.mid(first).trimmed();
}

// The boxes of `card` a value is typed into or shown in (not a list box, nor one
// in a list of rows).
QList<QWidget *> boxes(QWidget *card)
{
    QList<QWidget *> out;
    for (QWidget *w : card->findChildren<QWidget *>()) {
        if (!w->isVisible() || !qobject_cast<QLineEdit *>(w))
            continue;
        bool inList = false;
        for (QWidget *p = w->parentWidget(); p && p != card && !inList; p = p->parentWidget())
            inList = qobject_cast<QAbstractScrollArea *>(p) && !qobject_cast<QScrollArea *>(p);
        // The line edit inside a list box is the list box's.
        if (!inList && !(qobject_cast<QLineEdit *>(w) && qobject_cast<QComboBox *>(w->parentWidget())))
            out << w;
    }
    return out;
}

// Rows and columns of boxes as a card table shares them, here of the boxes as drawn.
bool sameRow(const QRect &a, const QRect &b)
{
    return SameCardRow(a, b);
}

bool sameColumn(const QRect &a, const QRect &b)
{
    return SameCardColumn(a, b);
}

bool drawsCaption(QWidget *e)
{
    return says(captionOf(e).simplified());
}

// A list standing between a text drawn at `h` and the box at `at`: the text heads
// the list's column, not the box's.
bool listBetween(QWidget *card, QWidget *e, const QRect &at, const QRect &h)
{
    const QRect gap(QPoint(at.left(), h.bottom() + 1), QPoint(at.right(), at.top() - 1));
    for (QAbstractScrollArea *a : card->findChildren<QAbstractScrollArea *>()) {
        if (!a->isVisible() || a->isAncestorOf(e) || qobject_cast<QScrollArea *>(a))
            continue;
        const QRect list = on(a, card);
        // Between them, or under the text above the box's row: the text heads the list.
        if (list.intersects(gap)
            || (list.top() >= h.bottom() - 2 && list.bottom() < at.top() && list.left() <= h.right() && h.left() <= list.right()))
            return true;
    }
    return false;
}

// Whether a heading (a label) is drawn over the column of the box `e` at `at`.
bool headed(QWidget *card, QWidget *e, const QRect &at)
{
    for (const Drawn &d : drawnTexts(card, e))
        if (d.label && overColumn(d.at, at) && !listBetween(card, e, at, d.at))
            return true;
    return false;
}

} // namespace captions

QList<QWidget *> tableCells(QWidget *card)
{
    const QList<QWidget *> all = captions::boxes(card);
    QHash<QWidget *, QRect> at;
    for (QWidget *w : all)
        at.insert(w, captions::on(w, card));
    const auto uncaptioned = [&](QWidget *a, QWidget *b) { return !captions::drawsCaption(at[a].left() > at[b].left() ? a : b); };
    // Two boxes of a column are next to each other: no box or list box stands between them.
    QList<QRect> editors;
    for (QWidget *w : card->findChildren<QWidget *>())
        if (w->isVisible() && (qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w)))
            editors << captions::on(w, card);
    const auto column = [&](QWidget *a, QWidget *b) {
        if (!captions::sameColumn(at[a], at[b]))
            return false;
        const QRect &upper = at[a].top() < at[b].top() ? at[a] : at[b];
        const QRect &lower = at[a].top() < at[b].top() ? at[b] : at[a];
        return std::none_of(editors.begin(), editors.end(), [&](const QRect &r) {
            return r != upper && r != lower && r.left() <= upper.center().x() && upper.center().x() <= r.right()
                   && r.bottom() > upper.bottom() && r.top() < lower.top();
        });
    };
    QList<QWidget *> cells;
    for (QWidget *e : all) {
        bool found = false;
        for (QWidget *f : all) {
            if (found || f == e || !captions::sameRow(at[e], at[f]) || !uncaptioned(e, f))
                continue;
            for (QWidget *g : all) {
                if (found || g == e || g == f || !column(e, g))
                    continue;
                for (QWidget *h : all)
                    if (!found && h != e && h != f && h != g && captions::sameRow(at[g], at[h]) && column(f, h))
                        found = uncaptioned(g, h);
            }
        }
        if (found && captions::headed(card, e, at[e]))
            cells << e;
    }
    return cells;
}

namespace captions {

// What the card draws for a cell at `at`: the names its line may go by (the code
// drawn in its row, alone or starting the row's text: "строка 010"; else the row's
// text) and those its column may go by (each heading drawn over it, a heading whose
// last line is a number also as "графа n" and as its words, ", графа n"; two levels
// of heading joined, the upper first).
struct CellReading {
    QStringList lines, columns, near, own;
};

CellReading readCell(QWidget *card, QWidget *e)
{
    CellReading r;
    const QRect at = on(e, card);
    QList<Drawn> headings;
    QString rowStart;
    int rowLeft = at.left();
    // The leftmost box of the row and the boxes of the card, for a line's text drawn
    // over the line rather than in it.
    int firstBox = at.left();
    const QList<QWidget *> all = boxes(card);
    for (QWidget *b : all)
        if (sameRow(on(b, card), at))
            firstBox = std::min(firstBox, on(b, card).left());
    QString over;
    int overBottom = -1;
    const QList<Drawn> drawn = drawnTexts(card, e);
    for (const Drawn &d : drawn) {
        if (inRow(d.at, at)) {
            r.near << d.text;
            // A label of the cell's own, right before it, names its column where no
            // heading does.
            if (d.label && d.at.right() < at.left() && at.left() - d.at.right() <= 12)
                r.own << d.text;
            const QString first = d.text.section(QLatin1Char(' '), 0, 0);
            if (d.label && codeShaped(d.text))
                r.lines << QStringLiteral("строка ") + d.text;
            else if (d.at.left() < rowLeft) {
                rowLeft = d.at.left();
                rowStart = d.text;
            }
            if (!d.label && codeShaped(first) && first != d.text)
                r.lines << QStringLiteral("строка ") + first;
            continue;
        }
        if (d.label && overColumn(d.at, at) && !listBetween(card, e, at, d.at)) {
            r.near << d.text;
            headings << d;
        }
        if (d.label && !codeShaped(d.text) && d.at.left() < firstBox && d.at.bottom() < at.center().y()
            && d.at.bottom() > overBottom) {
            // A line's text drawn over the line, starting left of its boxes, with no
            // box between them.
            const bool between = std::any_of(all.begin(), all.end(), [&](QWidget *b) {
                const QRect box = on(b, card);
                return !sameRow(box, at) && box.center().y() > d.at.bottom() && box.center().y() < at.top();
            });
            if (!between) {
                overBottom = d.at.bottom();
                over = d.text;
            }
        }
    }
    if (rowStart.isEmpty())
        rowStart = over;
    if (r.lines.isEmpty() && !rowStart.isEmpty()) {
        r.lines << nameFrom(rowStart);
        // What a colon in the row's text leads to names the line too ("ОП : 2 мес").
        if (const QString after = nameFrom(rowStart.section(QLatin1Char(':'), -1)); says(after) && after != r.lines.first())
            r.lines << after;
    }
    // The nearest heading first.
    std::sort(headings.begin(), headings.end(), [](const Drawn &a, const Drawn &b) { return a.at.bottom() > b.at.bottom(); });
    QList<QStringList> levels;
    for (const Drawn &h : headings) {
        QStringList forms;
        const QString number = lastLine(h.text, card, h.at);
        if (codeShaped(number)) {
            const QString words = h.text.left(h.text.size() - number.size()).trimmed();
            forms << QStringLiteral("графа ") + number;
            if (says(words))
                forms << words << words + QStringLiteral(", графа ") + number;
        } else {
            forms << h.text;
        }
        levels << forms;
    }
    for (int i = 0; i < levels.size(); ++i) {
        r.columns << levels[i];
        for (int j = i + 1; j < levels.size(); ++j)
            for (const QString &upper : levels[j])
                for (const QString &lower : levels[i])
                    r.columns << upper + QStringLiteral(", ") + lower;
    }
    return r;
}

// Why `name` does not read as the cell `e` as drawn: its line, then its column
// (one no other cell of its row reads as), then any text drawn by it.
QString cellNameFault(QWidget *card, QWidget *e, const QString &name, const QList<QWidget *> &cells)
{
    const CellReading r = readCell(card, e);
    const auto takeFirst = [](const QString &rest, const QStringList &candidates) {
        QString best;
        for (const QString &c : candidates)
            if ((rest == c || rest.startsWith(c + QStringLiteral(", "))) && c.size() > best.size())
                best = c;
        return best;
    };
    const QString line = takeFirst(name, r.lines);
    if (line.isEmpty())
        return QStringLiteral("«%1» does not start with its line as drawn (%2)").arg(name, r.lines.join(QStringLiteral(" | ")));
    if (name.size() == line.size())
        return r.columns.isEmpty() && !cells.contains(e)
                   ? QString()
                   : QStringLiteral("«%1» names no column (%2)").arg(name, r.columns.join(QStringLiteral(" | ")));
    const QString rest = name.mid(line.size() + 2);
    // A column's name that another cell of the row reads as too tells nothing apart.
    QStringList others;
    const QRect at = on(e, card);
    for (QWidget *o : cells)
        if (o != e && sameRow(on(o, card), at))
            others += readCell(card, o).columns;
    QStringList own;
    for (const QString &c : r.columns)
        if (!others.contains(c))
            own << c;
    // Every part of the column read: the longest that starts the rest.
    QString column;
    for (const QString &c : own)
        if ((rest == c || rest.startsWith(c + QStringLiteral(", "))) && c.size() > column.size())
            column = c;
    if (column.isEmpty())
        for (const QString &c : r.own)
            if ((rest == c || rest.startsWith(c + QStringLiteral(", "))) && c.size() > column.size())
                column = c;
    if (column.isEmpty())
        return QStringLiteral("«%1»: «%2» is no column drawn over it alone (%3)").arg(name, rest, own.join(QStringLiteral(" | ")));
    if (rest.size() > column.size() && !r.near.contains(rest.mid(column.size() + 2)))
        return QStringLiteral("«%1»: «%2» is drawn nowhere by it").arg(name, rest.mid(column.size() + 2));
    return {};
}

} // namespace captions

QString namingFault(QWidget *card, QWidget *e, const QString &said)
{
    return namingFault(card, e, said, tableCells(card));
}

QString namingFault(QWidget *card, QWidget *e, const QString &said, const QList<QWidget *> &cells)
{
    const qsizetype open = said.indexOf(QChar(0x00AB));
    const qsizetype close = open < 0 ? -1 : said.indexOf(QChar(0x00BB), open);
    if (close < 0)
        return QStringLiteral("names no field: «%1»").arg(said);
    const QString name = said.mid(open + 1, close - open - 1);
    if (name != captions::nameFrom(name))
        return QStringLiteral("«%1» starts or ends with a mark, not a word").arg(name);
    // A cell of a table: its line and its column as drawn, whatever caption it has.
    if (cells.contains(e))
        return captions::cellNameFault(card, e, name, cells);
    const QString caption = captions::nameFrom(drawnCaption(card, e));
    if (name == caption)
        return {};
    // An editor drawn in a line with a code or under a heading may be named as a cell.
    if (captions::cellNameFault(card, e, name, cells).isEmpty())
        return {};
    return QStringLiteral("«%1», the card shows «%2»").arg(name, caption);
}

namespace captions {

// A text that says its line or column is a part of the one before it.
bool saysPart(const QString &text)
{
    QString t = nameFrom(text).toLower();
    t.remove(QLatin1Char(':'));
    t = t.simplified();
    return t.startsWith(QStringLiteral("в т.ч")) || t.startsWith(QStringLiteral("в т. ч"))
           || t.startsWith(QStringLiteral("в том числе")) || t.startsWith(QStringLiteral("из "));
}

// A text that goes on from the one before it: it starts in a small letter or a digit.
bool goesOn(const QString &text)
{
    const QString t = nameFrom(text);
    return !t.isEmpty() && (t.front().isLower() || t.front().isDigit());
}

// A line of a card: the text that starts it (without its code) and where that text
// stands, its code.
struct PartLine {
    QString text, code;
    QRect at;
};

struct PartBox {
    QWidget *w;
    QRect at;
    int line = -1;               // in the card's lines
    QStringList headings;        // over its column, the nearest first
    QString headLast;            // the nearest heading without its column's number ("A")
};

QList<DrawnPart> partsDrawn(QWidget *card, QStringList *lost)
{
    QList<PartBox> all;
    QList<PartLine> lines;
    const QList<Drawn> drawn = drawnTexts(card);
    for (QWidget *w : boxes(card))
        if (qobject_cast<TZRNumberEditEh *>(w))
            all.append({w, on(w, card)});
    QList<QRect> lineTexts;
    for (PartBox &b : all) {
        // Its line: the text that starts its row (else one drawn over the row, left of
        // its boxes, no box between), a code drawn in the row (between the cells too)
        // or starting that text.
        const Drawn *start = nullptr, *codeLabel = nullptr;
        int firstBox = b.at.left();
        for (const PartBox &o : std::as_const(all))
            if (sameRow(o.at, b.at))
                firstBox = std::min(firstBox, o.at.left());
        for (const Drawn &d : drawn) {
            if (!inRow(d.at, b.at))
                continue;
            if (d.label && codeShaped(d.text))
                codeLabel = &d;
            else if (d.at.left() < b.at.left() && (!start || d.at.left() < start->at.left()))
                start = &d;
        }
        if (!start)
            for (const Drawn &d : drawn) {
                if (!d.label || codeShaped(d.text) || d.at.left() >= firstBox || d.at.bottom() >= b.at.center().y()
                    || (start && d.at.bottom() <= start->at.bottom()))
                    continue;
                const bool between = std::any_of(all.cbegin(), all.cend(), [&](const PartBox &o) {
                    return !sameRow(o.at, b.at) && o.at.center().y() > d.at.bottom() && o.at.center().y() < b.at.top();
                });
                if (!between)
                    start = &d;
            }
        PartLine l{start ? start->text : QString(), codeLabel ? codeLabel->text : QString(),
                   start ? start->at : codeLabel ? codeLabel->at : QRect()};
        if (const QString first = l.text.section(QLatin1Char(' '), 0, 0); codeShaped(first) && first != l.text) {
            l.code = first;
            l.text = l.text.section(QLatin1Char(' '), 1);
        }
        l.text = nameFrom(l.text);
        if (start)
            lineTexts << start->at;
        if (l.at.isValid()) {
            const auto same = std::find_if(lines.cbegin(), lines.cend(), [&](const PartLine &o) {
                return o.at == l.at && o.text == l.text && o.code == l.code;
            });
            b.line = int(same == lines.cend() ? lines.size() : same - lines.cbegin());
            if (same == lines.cend())
                lines << l;
        }
    }
    for (PartBox &b : all) {
        // The headings of its column: the labels over it up to the boxes of a table above
        // (not a line's text drawn over the columns it leaves empty), the nearest first.
        struct Above {
            int bottom;
            const Drawn *heading;
        };
        QList<Above> above;
        for (const Drawn &d : drawn)
            if (d.label && overColumn(d.at, b.at) && !lineTexts.contains(d.at) && !listBetween(card, b.w, b.at, d.at))
                above.append({d.at.bottom(), &d});
        for (const PartBox &o : std::as_const(all))
            if (o.at.bottom() < b.at.top() && o.at.left() <= b.at.center().x() && b.at.center().x() <= o.at.right())
                above.append({o.at.bottom(), nullptr});
        std::sort(above.begin(), above.end(), [](const Above &x, const Above &y) { return x.bottom > y.bottom; });
        for (const Above &a : std::as_const(above)) {
            if (a.heading)
                b.headings << a.heading->text;
            else if (!b.headings.isEmpty())
                break;
        }
        // The nearest heading without the column's number under it ("A 3": "A").
        if (!b.headings.isEmpty()) {
            b.headLast = b.headings.first();
            const QString number = b.headLast.section(QLatin1Char(' '), -1);
            if (codeShaped(number) && number != b.headLast)
                b.headLast.chop(number.size() + 1);
        }
    }
    // The line drawn nearest above a line, its text over the other's.
    const auto lineAbove = [&](int i) {
        int best = -1;
        for (int j = 0; j < lines.size(); ++j)
            if (j != i && lines[j].at.bottom() < lines[i].at.top() && lines[j].at.left() <= lines[i].at.right()
                && lines[i].at.left() <= lines[j].at.right() && (best < 0 || lines[j].at.bottom() > lines[best].at.bottom()))
                best = j;
        return best;
    };
    // A line numbered under another: 011 under 010.
    static const QRegularExpression under(QStringLiteral("^(0\\d)[1-9]$"));
    const auto numberedTotal = [&](int i) {
        const QRegularExpressionMatch m = under.match(lines[i].code);
        if (!m.hasMatch())
            return -1;
        for (int j = 0; j < lines.size(); ++j)
            if (lines[j].code == m.captured(1) + QLatin1Char('0'))
                return j;
        return -1;
    };
    QHash<int, QString> lineWhy;
    std::function<QString(int)> linePart = [&](int i) -> QString {
        if (i < 0)
            return {};
        if (const auto it = lineWhy.constFind(i); it != lineWhy.cend())
            return *it;
        const PartLine &l = lines[i];
        QString why;
        if (saysPart(l.text)) {
            why = l.text;
        } else if (numberedTotal(i) >= 0) {
            why = QStringLiteral("строка ") + l.code;
        } else if (const int up = lineAbove(i); up >= 0 && goesOn(l.text)
                   // a line numbered as a main line (020 after 011) goes on from none
                   && !(l.code.endsWith(QLatin1Char('0')) && !lines[up].code.isEmpty()
                        && !lines[up].code.endsWith(QLatin1Char('0')))) {
            if (!linePart(up).isEmpty())
                why = l.text;
        }
        lineWhy.insert(i, why);
        return why;
    };
    const auto boxOf = [&](int line, const PartBox &b) -> const PartBox * {
        for (const PartBox &o : all)
            if (o.line == line && o.w != b.w && sameColumn(o.at, b.at))
                return &o;
        return nullptr;
    };
    const auto leftOf = [&](const PartBox &b) -> const PartBox * {
        const PartBox *left = nullptr;
        for (const PartBox &o : all)
            if (o.at.right() < b.at.left() && sameRow(o.at, b.at) && (!left || o.at.left() > left->at.left()))
                left = &o;
        return left;
    };
    const auto numbered = [](const QString &heading) { return !heading.isEmpty() && nameFrom(heading).front().isDigit(); };
    QHash<const PartBox *, QString> columnWhy;
    std::function<QString(const PartBox &)> columnPart = [&](const PartBox &b) -> QString {
        if (const auto it = columnWhy.constFind(&b); it != columnWhy.cend())
            return *it;
        QString why;
        for (const QString &h : b.headings)
            if (saysPart(h)) {
                why = h;
                break;
            }
        // The next of a numbered series of columns under a part's heading ("2 месяц").
        if (why.isEmpty() && !b.headings.isEmpty() && numbered(b.headings.first()))
            if (const PartBox *left = leftOf(b); left && !left->headings.isEmpty() && numbered(left->headings.first())
                                                 && !columnPart(*left).isEmpty())
                why = b.headings.first();
        columnWhy.insert(&b, why);
        return why;
    };
    // The months of a count of persons: no part of the period's count.
    const auto monthly = [](const PartBox &b) {
        auto *e = static_cast<TZRNumberEditEh *>(b.w);
        return e->decimalPlaces() == 0 && e->maxLength() <= 6
               && std::any_of(b.headings.begin(), b.headings.end(), [](const QString &h) {
                      return h.contains(QStringLiteral("мес"));
                  });
    };
    const auto takesTyping = [](QWidget *w) {
        auto *e = qobject_cast<QLineEdit *>(w);
        return e && e->isEnabled() && !e->isReadOnly();
    };

    QList<DrawnPart> out;
    for (const PartBox &b : all) {
        if (!takesTyping(b.w))
            continue;
        if (const QString why = linePart(b.line); !why.isEmpty()) {
            // The line its number names, else the nearest line above that is no part;
            // its box in this column.
            int line = numberedTotal(b.line);
            if (line < 0) {
                line = lineAbove(b.line);
                while (line >= 0 && !linePart(line).isEmpty())
                    line = lineAbove(line);
            }
            if (const PartBox *total = line < 0 ? nullptr : boxOf(line, b))
                out.append({b.w, total->w, why});
            else if (lost)
                *lost << QStringLiteral("%1 (%2)").arg(b.w->objectName(), why);
        }
        if (const QString why = columnPart(b); !why.isEmpty() && !monthly(b)) {
            const PartBox *total = nullptr, *same = nullptr;
            for (const PartBox &o : all) {
                if (!(o.at.right() < b.at.left() && sameRow(o.at, b.at)) || !columnPart(o).isEmpty())
                    continue;
                if (!total || o.at.left() > total->at.left())
                    total = &o;
                if (!b.headLast.isEmpty() && o.headLast == b.headLast && (!same || o.at.left() > same->at.left()))
                    same = &o;
            }
            if (same)
                total = same;
            if (total)
                out.append({b.w, total->w, why});
            else if (lost)
                *lost << QStringLiteral("%1 (%2)").arg(b.w->objectName(), why);
        }
    }
    return out;
}

} // namespace captions

QList<DrawnPart> drawnParts(QWidget *card, QStringList *lost)
{
    return captions::partsDrawn(card, lost);
}

QStringList captionFaults(QWidget *card, const QStringList &expected)
{
    QStringList faults;
    for (const QString &entry : expected) {
        const int sep = entry.indexOf(QRegularExpression(QStringLiteral("[=>^]")));
        if (sep <= 0) {
            faults << QStringLiteral("%1: not \"editor=text\", \"editor>text\" or \"editor^text\"").arg(entry);
            continue;
        }
        const QString name = entry.left(sep), want = entry.mid(sep + 1);
        QWidget *e = card->findChild<QWidget *>(name);
        if (!e) {
            faults << QStringLiteral("%1: no such editor").arg(name);
            continue;
        }
        const QChar how = entry.at(sep);
        const QString shown = how == QLatin1Char('>')   ? captions::textAfter(card, e)
                              : how == QLatin1Char('^') ? captions::textAbove(card, e)
                                                        : captions::captionOf(e);
        if (shown != want)
            faults << QStringLiteral("%1 %2 \"%3\", expected \"%4\"")
                          .arg(name,
                               how == QLatin1Char('>')   ? QStringLiteral("is followed by")
                               : how == QLatin1Char('^') ? QStringLiteral("is headed by")
                                                         : QStringLiteral("is captioned"),
                               shown, want);
    }
    return faults;
}

QStringList readingFaults(QWidget *card, QWidget *blank, const QStringList &captions)
{
    QStringList faults = captionFaults(card, captions) + layoutFaults(card, blank);
    if (card->frameGeometry().width() > 808)
        faults << QStringLiteral("the card is %1 pixels wide, more than the program's first window")
                      .arg(card->frameGeometry().width());
    return faults;
}

QStringList reportCardCaptions()
{
    return {"dDAT=Дата",
            "cLIC=Организация",
            "eORG=Наименование",
            "eFML=Физическое лицо [ФИО]",
            "eIML=Имя",
            "eOTL=Отчество",
            "eINN=ИНН",
            "eKPP=КПП",
            "cOTV=Отчеты подтверждает",
            "eTLF=Телефон",
            "eFMO=[ФИО]",
            "eIMO=Имя",
            "eOTO=Отчество",
            "eUNAM=Документ, подтвержд.полномочия",
            "eURIM=серия",
            "eURUS=",
            "eUDOK=№",
            "dUDAT=выдан: когда",
            "eUKEM=кем",
            "ePRM=Примечание"};
}

}

namespace testkit {

namespace captions {

// The places of a text of fixed places that take digits, from its Qt input mask;
// 0 when some place takes anything else (a letter cannot be typed as a digit).
int digitPlaces(const QLineEdit *e)
{
    const QString mask = e->inputMask().section(QLatin1Char(';'), 0, 0);
    int places = 0;
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar c = mask[i];
        if (c == QLatin1Char('\\')) {
            ++i;                                 // an escaped literal
            continue;
        }
        if (QStringLiteral("90Dd#").contains(c))
            ++places;
        else if (QStringLiteral("AaNnXxHhBb").contains(c))
            return 0;
    }
    return places;
}

} // namespace captions

QStringList refusalNameFaults(QWidget *card, QWidget *blank, Tzr_dlgAnswers &answers, int *tried,
                              const QList<QWidget *> &only)
{
    enum Kind { TooLongText, PastTheMask, NoDate, NoNumber, TooLongFigure, BelowZero };
    struct Try {
        QLineEdit *e;
        Kind kind;
        QString typed;
    };
    QList<Try> tries;
    for (QLineEdit *e : blank->findChildren<QLineEdit *>()) {
        if (!e->isVisible() || !e->isEnabled() || e->isReadOnly() || !(e->focusPolicy() & Qt::TabFocus)
            || (!only.isEmpty() && !only.contains(e)))
            continue;
        if (auto *text = qobject_cast<TZREditEh *>(e)) {
            if (text->TextCheck)
                continue;                        // checked by a rule of its own (a region's code)
            if (!text->editMask().isEmpty()) {
                if (const int places = captions::digitPlaces(e))
                    tries.append({e, PastTheMask, QString(places + 1, QLatin1Char('1'))});
                continue;
            }
            if (text->maxLength() >= 32767)
                continue;
            const QString typed(text->maxLength() + 1, QLatin1Char('7'));
            if (const QValidator *v = e->validator()) {
                QString probe = typed;
                int at = 0;
                if (v->validate(probe, at) == QValidator::Invalid)
                    continue;                    // refused key by key, before any length
            }
            tries.append({e, TooLongText, typed});
        } else if (qobject_cast<TZRDateTimeEditEh *>(e)) {
            tries.append({e, NoDate, QStringLiteral("31.02.2019")});
        } else if (qobject_cast<TZRNumberEditEh *>(e)) {
            tries.append({e, NoNumber, QStringLiteral("12б")});
            tries.append({e, TooLongFigure, QStringLiteral("12345678901234")});
            tries.append({e, BelowZero, QStringLiteral("-5")});
        }
    }
    QStringList faults;
    int done = 0;
    for (const Try &t : tries) {
        QLineEdit *e = t.e;
        auto *captioned = dynamic_cast<ZRCaptioned *>(e);
        FieldDataLink *link = captioned ? captioned->DataLink() : nullptr;
        const QVariant before = link && link->bound() ? link->value() : QVariant();
        const QString shown = e->text();
        e->setFocus(Qt::TabFocusReason);
        if (!QTest::qWaitFor([e] { return QApplication::focusWidget() == e; }))
            continue;
        const qsizetype before0 = answers.Seen.size();
        switch (t.kind) {
        case TooLongText:
        case NoNumber:
            QApplication::clipboard()->setText(t.typed);
            QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
            break;
        case PastTheMask:
            e->setText(QString());
            QTest::keyClick(e, Qt::Key_Home);
            QTest::keyClicks(e, t.typed);
            break;
        case NoDate:
            QTest::keyClick(e, Qt::Key_Home);
            QTest::keyClicks(e, QString(t.typed).remove(QLatin1Char('.')));
            break;
        case TooLongFigure:
        case BelowZero:
            QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(e, t.typed);
            break;
        }
        const QString typed = e->text();
        if (t.kind != PastTheMask)
            QTest::keyClick(e, Qt::Key_Tab);
        const QString where = e->objectName() + QStringLiteral(" «") + drawnCaption(card, e) + QStringLiteral("», ")
                              + t.typed + QStringLiteral(": ");
        const QList<Tzr_dlgSeen> seen = answers.Seen.mid(before0);
        if (t.kind == BelowZero && seen.isEmpty() && QApplication::focusWidget() != e) {
            e->setText(shown);                   // a field that takes amounts below zero
            if (link && link->bound())
                link->setValue(before);
            continue;
        }
        ++done;
        if (seen.size() != 1) {
            QStringList said;
            for (const Tzr_dlgSeen &m : seen)
                said << m.Text1 + QLatin1Char(' ') + m.Text2;
            faults << where + QStringLiteral("said %1 times: ").arg(seen.size()) + said.join(QStringLiteral(" | "));
        } else {
            const QString said = seen[0].Text1 + QLatin1Char(' ') + seen[0].Text2;
            if (const QString fault = namingFault(card, e, said); !fault.isEmpty())
                faults << where + fault;
            const QString column = link ? link->fieldName() : QString();
            if (!column.isEmpty() && said.contains(QStringLiteral("«%1»").arg(column)) && drawnCaption(card, e) != column)
                faults << where + QStringLiteral("names the column ") + column;
        }
        if (t.kind == PastTheMask) {
            if (!t.typed.startsWith(QString(typed).remove(QRegularExpression(QStringLiteral("[^0-9]")))))
                faults << where + QStringLiteral("holds «") + typed + QStringLiteral("»");
        } else {
            if (e->text() != typed || typed != t.typed)
                faults << where + QStringLiteral("holds «") + e->text() + QStringLiteral("»");
            if (QApplication::focusWidget() != e)
                faults << where + QStringLiteral("the keyboard left it");
            if (link && link->bound() && link->value() != before)
                faults << where + QStringLiteral("the field holds «") + link->value().toString() + QStringLiteral("»");
        }
        // Back as it was, so that the next field can be left.
        e->setText(shown);
    }
    if (tried)
        *tried = done;
    return faults;
}

}
