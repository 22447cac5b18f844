#pragma once
// The boxes of a printed form's field: a text spread one character per box, as the
// report templates print arrays (FieldChars and FieldCharsFilled read a dataset's
// field into the same shapes).
#include <QString>
#include <QStringList>

// `n` one-character texts (element 0 is box 1). Left-aligned: empty after the text.
// Right-aligned: "0" in front. A text longer than n boxes is kept whole (more than n
// elements): cut to n it would print as another value, and whole the printed form
// says that it does not fit (report::Report::unfit).
QStringList TextChars(const QString &text, int n, bool leftAligned);
// The text padded on the right with `fill` to n boxes (a longer one kept whole).
QStringList TextCharsFilled(const QString &text, int n, QChar fill);
