#pragma once
// The boxes of a printed form's field: a text spread one character per box, as the
// report templates print arrays (FieldChars and FieldCharsFilled read a dataset's
// field into the same shapes).
#include <QString>
#include <QStringList>

// `n` one-character texts (element 0 is box 1). Left-aligned: empty after the text, a
// longer text keeps its first n characters. Right-aligned: "0" in front, a longer
// text keeps its last n.
QStringList TextChars(const QString &text, int n, bool leftAligned);
// The text padded on the right with `fill` to n boxes (a longer one keeps its first n).
QStringList TextCharsFilled(const QString &text, int n, QChar fill);
