#pragma once
// What the user reads at a card's editors, checked against a table of the texts the
// card must show.
#include <QStringList>

class QWidget;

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
QString drawnCaption(QWidget *card, QWidget *e);

// Everything wrong with `card` as the user reads it: its captionFaults, the
// layoutFaults of its editors on `blank`, and a card wider than the program's first
// window (808 pixels with its edges).
QStringList readingFaults(QWidget *card, QWidget *blank, const QStringList &captions);

// The captions every report card shows alike (as captionFaults takes them): the
// date, the payer (an organisation or a person), the person who confirms the report
// with the representative's document, and the note.
QStringList reportCardCaptions();

}
