#pragma once
// The comparison of a report's copies with their cards at forming, over the values
// a document kind of the family declares (core/requisites.h): each declared value is
// made old (or empty) in the report and mended on its card, the kind's forming runs
// through its window, and what it asked and kept is checked the same way for every
// kind.
#include "core/requisites.h"
#include "core/zr_dlg.h"

#include <QList>
#include <QString>
#include <QVariantMap>

namespace copiescheck {

// The data rows of a kind's test, one for each declared value and answer: columns
// "table", "column", "caption", "person" (bool) and "take" (bool: "Да" or "Нет").
void addRows(const QString &declaration);

// The report's copy and the card's mended value of a card's column, each one the file
// takes; fails the running test for a column without one.
QPair<QString, QString> sample(const QString &column);

// The organisation card and the employee cards made what report `nmr` copied of them
// (S_OFF's values returned, to be put back by restore()): nothing differs at forming.
QVariantMap cardsAsCopied(const requisites::Declaration &d, qint64 nmr);
// The same; then `column` made old in `table` (for a person: employee `ins`'s rows
// that carry it) and mended on its card (the person's: the employee card's column).
QVariantMap makeOld(const requisites::Declaration &d, qint64 nmr, const QString &table, const QString &column,
                    bool person, qint64 ins);
void restore(const QVariantMap &organisation);

// The one question asked, listing that value (the card's caption, the report's value,
// the card's), "Да" focused; the value the report then keeps: the card's after "Да",
// its own after "Нет".
void checkAsked(const QList<Tzr_dlgSeen> &seen, const QString &caption, const QString &column, bool take,
                const QString &stored);

// Forming's question of the first pack number, answered "10000" and saved when it
// comes (`asked` set where given).
void answerPackNumber(bool *asked = nullptr);

// The persons the 07.00 files at `paths` carry, one "SNILS SURNAME" a record, in the
// files' order.
QStringList personsInFiles(const QStringList &paths);

}
