#include "testkit/captions.h"

#include "core/zrcontrols.h"
#include "testkit/layout.h"

#include <QAbstractButton>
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

QString drawnCaption(QWidget *card, QWidget *e)
{
    QString own = captions::captionOf(e).simplified();
    while (own.endsWith(QLatin1Char(':')))
        own.chop(1);
    if (!own.trimmed().isEmpty())
        return own.trimmed();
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
