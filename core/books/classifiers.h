#pragma once
// Helpers shared by the classifier books and their cards.
#include <QString>
#include <QVariant>
#include <functional>

class TZREditEh;

namespace classifier {

// The report year that the books receive in their bags ("GOD_"): callers hand it
// over as four-digit text, some as a number.

// The year as trimmed text; empty for null.
inline QString YearText(const QVariant &god)
{
    return god.isNull() ? QString() : god.toString().trimmed();
}

// The year as a number; 0 for null or a text that is no number.
inline int YearNumber(const QVariant &god)
{
    bool ok = false;
    const int y = YearText(god).toInt(&ok);
    return ok ? y : 0;
}

// The procedure parameter: the year's text, null stays null.
inline QVariant YearParam(const QVariant &god)
{
    return god.isNull() ? QVariant() : QVariant(YearText(god));
}

// The code editors of the classifier cards take a code typed by hand as well as one
// chosen from their list behind the button: the edit stays typeable (white) after its
// picker button is set up.
void KeepTypeable(TZREditEh *edit);

// Runs a card's save. When the database refuses the row because the unique
// constraint `constraintName` ("UNQ$V_P14") already holds its value, the warning tone
// sounds, "Повтор" is shown and false is returned: the card stays open with the row
// unsaved. Every other error propagates to the caller.
bool SaveRefusingDuplicate(const QString &constraintName, const std::function<void()> &save);

}
