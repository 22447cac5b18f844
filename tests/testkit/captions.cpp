#include "testkit/captions.h"

#include "core/zr_dlg.h"
#include "core/zrcontrols.h"
#include "platform/ui/fieldlink.h"
#include "testkit/layout.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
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

QString namingFault(QWidget *card, QWidget *e, const QString &said)
{
    const qsizetype open = said.indexOf(QChar(0x00AB));
    const qsizetype close = open < 0 ? -1 : said.indexOf(QChar(0x00BB), open);
    if (close < 0)
        return QStringLiteral("names no field: «%1»").arg(said);
    const QString name = said.mid(open + 1, close - open - 1);
    const QRect at = captions::on(e, card);
    const QList<captions::Drawn> drawn = captions::drawnTexts(card, e);
    // A list standing between a label and the cell: the label heads the list's
    // column, not the cell's.
    const auto listBetween = [&](const QRect &r) {
        const QRect gap(QPoint(at.left(), r.bottom() + 1), QPoint(at.right(), at.top() - 1));
        for (QAbstractScrollArea *a : card->findChildren<QAbstractScrollArea *>())
            if (a->isVisible() && captions::on(a, card).intersects(gap))
                return true;
        return false;
    };
    QStringList codes, lineTexts, columnTexts, columnNumbers, near;
    for (const captions::Drawn &d : drawn) {
        if (!d.label)
            continue;
        // The line's text: starting left of the cell, on its row or over the lines it heads.
        if (!captions::codeShaped(d.text) && d.at.left() < at.left() && d.at.top() <= at.center().y())
            lineTexts << d.text;
        if (captions::inRow(d.at, at)) {
            if (captions::codeShaped(d.text))
                codes << d.text;
            near << d.text;
        } else if (captions::overColumn(d.at, at) && !listBetween(d.at)) {
            columnTexts << d.text;
            near << d.text;
            if (const QString n = captions::lastLine(d.text, card, d.at); captions::codeShaped(n))
                columnNumbers << n;
        }
    }
    // The name read as "line, column[, note]", each part as drawn (a part may hold a
    // comma of its own: the longest drawn text that starts the rest is taken).
    const auto cellFault = [&](bool coded) -> QString {
        const auto takeFirst = [](const QString &rest, const QStringList &candidates) {
            QString best;
            for (const QString &c : candidates)
                if ((rest == c || rest.startsWith(c + QStringLiteral(", "))) && c.size() > best.size())
                    best = c;
            return best;
        };
        QStringList lines;
        if (coded)
            for (const QString &c : codes)
                lines << QStringLiteral("строка ") + c;
        else
            lines = lineTexts;
        const QString line = takeFirst(name, lines);
        if (line.isEmpty())
            return QStringLiteral("«%1» does not start with its line (%2)").arg(name, lines.join(QStringLiteral(" | ")));
        if (columnTexts.isEmpty())
            return {};
        if (name.size() == line.size())
            return QStringLiteral("«%1» names no column (%2)").arg(name, columnTexts.join(QStringLiteral(" | ")));
        const QString rest = name.mid(line.size() + 2);
        QStringList columns = columnTexts;
        for (const QString &n : columnNumbers)
            columns << QStringLiteral("графа ") + n;
        const QString column = takeFirst(rest, columns);
        if (column.isEmpty())
            return QStringLiteral("«%1»: «%2» is no column drawn over it (%3)")
                .arg(name, rest, columnTexts.join(QStringLiteral(" | ")));
        if (rest.size() > column.size() && !near.contains(rest.mid(column.size() + 2)))
            return QStringLiteral("«%1»: «%2» is drawn nowhere by it").arg(name, rest.mid(column.size() + 2));
        return {};
    };
    // A cell of a table: its line code drawn in its row.
    if (!codes.isEmpty() && captions::captionOf(e).trimmed().isEmpty())
        return cellFault(true);
    const QString caption = drawnCaption(card, e);
    if (name == caption)
        return {};
    // A cell of a line drawn without a code.
    if (captions::captionOf(e).trimmed().isEmpty() && name.contains(QStringLiteral(", ")) && cellFault(false).isEmpty())
        return {};
    return QStringLiteral("«%1», the card shows «%2»").arg(name, caption);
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

QStringList refusalNameFaults(QWidget *card, QWidget *blank, Tzr_dlgAnswers &answers, int *tried)
{
    enum Kind { TooLongText, PastTheMask, NoDate, NoNumber, TooLongFigure, BelowZero };
    struct Try {
        QLineEdit *e;
        Kind kind;
        QString typed;
    };
    QList<Try> tries;
    for (QLineEdit *e : blank->findChildren<QLineEdit *>()) {
        if (!e->isVisible() || !e->isEnabled() || e->isReadOnly() || !(e->focusPolicy() & Qt::TabFocus))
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
