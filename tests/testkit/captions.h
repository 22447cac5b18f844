#pragma once
// What the user reads at a card's editors, checked against a table of the texts the
// card must show.
#include <QList>
#include <QStringList>

class QWidget;
class Tzr_dlgAnswers;

namespace testkit {

// Every entry of `expected` that `card` does not show, one line each. An entry is
// "editor=text" for the caption before the editor (a check box's own text; "" for
// none), "editor>text" for the fixed text that stands right after it on its line (a
// label, or the caption of the editor that follows), or "editor^text" for the heading
// that stands above it.
// The caption of a hidden editor counts as none.
QStringList captionFaults(QWidget *card, const QStringList &expected);

// The name the user reads for editor `e` of `card`, as drawn: the caption it draws
// before it; else the nearest label left of it in its row, else the nearest label
// above it over its width (a column's heading), with no other control between them;
// else its hint (a tool tip). Empty when nothing names it.
// A caption of at most three letters that does not start with a capital ("от",
// "по", "№") is read with the line it stands on: the text that starts the line, " … ",
// the caption.
QString drawnCaption(QWidget *card, QWidget *e);

// The cells of the tables of editors `card` draws: each box a value is typed into or
// shown in (a text, number or date box, not one inside a list of rows) that is a
// corner of a grid of four boxes:
// it shares its row with a second, its column with a third, and a fourth shares the
// third's row and the second's column; of each of the two rows the box farther right
// draws no caption. Rows and columns as drawn: two boxes share a row when each one's
// vertical middle lies within the other's height, a column when they share no row,
// each one's horizontal middle lies within the other's width and no other box or
// list box stands between them there.
QList<QWidget *> tableCells(QWidget *card);

// Why the field name in `said` (the text between the message's first « and its »)
// is not what `card` draws for editor `e`; empty when it is. A name never starts or
// ends with a mark. A cell of a table (tableCells) is named by its line, "строка
// <code>" for a code drawn in its row (a label, or the first word of the text that
// starts the row), else the text that starts its row; then its column: a heading
// drawn over it, "графа <n>" for a heading whose last line is the number n (or its
// words, or both), two levels joined upper first, each as no other cell of its row
// reads; then any text drawn by it. Any other editor is named by its drawnCaption,
// or as a cell where a line and a heading are drawn by it.
QString namingFault(QWidget *card, QWidget *e, const QString &said);
// The same where the caller has the card's tableCells already.
QString namingFault(QWidget *card, QWidget *e, const QString &said, const QList<QWidget *> &cells);

// Over every editor of `card` (on `blank`) that takes typing, every refusal its kind
// has: a text one character longer than its field (pasted), a character typed past
// the last place of a text of fixed places, 31.02.2019 in a date, a figure that is
// no number (pasted "12б"), one too long for any field (12345678901234) and -5 (where
// the field takes no minus). Left by Tab, each is said once, names the field as drawn
// (namingFault), and leaves the typed text whole in the field with the keyboard,
// the field's value as it was. One fault a line; `tried` counts the refusals tried.
// The messages are taken by `answers`, the caller's. `only`: the editors tried, when
// not every one.
QStringList refusalNameFaults(QWidget *card, QWidget *blank, Tzr_dlgAnswers &answers, int *tried = nullptr,
                              const QList<QWidget *> &only = {});

// Everything wrong with `card` as the user reads it: its captionFaults, the
// layoutFaults of its editors on `blank`, and a card wider than the program's first
// window (808 pixels with its edges).
QStringList readingFaults(QWidget *card, QWidget *blank, const QStringList &captions);

// The captions every report card shows alike (as captionFaults takes them): the
// date, the payer (an organisation or a person), the person who confirms the report
// with the representative's document, and the note.
QStringList reportCardCaptions();

}

namespace testkit {

// A figure a card draws as a part of another: a box on a line whose text starts «в
// т.ч.», «в том числе» or «из …» (or goes on in small letters from such a line), on
// a line numbered under another (011 under 010), or under a heading that starts so
// (or goes on from one, "2 месяц"), with the box it is a part of: the nearest box
// above it in its column on a line that is no part itself (the line its number
// names), or the nearest box left of it in its row under no such heading (one under
// the same heading of its own, "A", first). Only boxes that take typing are parts.
// The months of a count of persons are no part of the period's count: the same
// persons are counted in every month. A box that is a part twice (a «в т.ч.» line
// under a «в т.ч.» heading) gives two.
struct DrawnPart {
    QWidget *part = nullptr, *total = nullptr;
    QString why;                 // how it was found: the text or number that says it
};
// The parts `card` draws on its pages as they stand (a tab widget's other pages are
// not drawn). `lost` takes the parts whose total the card does not draw beside them.
QList<DrawnPart> drawnParts(QWidget *card, QStringList *lost = nullptr);

}
