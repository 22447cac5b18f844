#pragma once
// What the user reads when the database refuses a save or a delete, said one way by
// every window: a duplicate as the window's "Повтор", a row the database keeps as its
// "Запрет", every other cause in the user's words (DbErrorMessage), a lost connection
// once for what the user did. No window hands the engine's own text to a message box:
// its catch blocks call these.
#include <QString>
#include <exception>
#include <functional>

// Whether `e` is the database's refusal of a duplicate by the unique or primary key
// constraint named exactly `constraint` (empty: never).
bool IsDuplicateRefusal(const std::exception &e, const QString &constraint);

// Whether `e` is the database keeping a row: other rows refer to it (a foreign key),
// or a rule of the database's own procedures and triggers refuses its deletion. A
// lost connection, a row locked by another user and the like are no such refusal.
bool IsProtectedRowRefusal(const std::exception &e);

// The text of any failure in the user's words (DbErrorMessage), for a message that says
// more around it; a list left unread by a lost connection is said as the loss.
QString DbFailureText(const std::exception &e);

// DbFailureText on one line, for a log that gives each record one line: its first line
// (the cause, never the engine's own lines that may stand under it).
QString DbFailureLine(const std::exception &e);

// Any failure in the user's words: the cause (DbErrorMessage), a lost connection once
// for what the user did, only an unreachable server written to the log (as the
// application's handler says it). `more`, when given, is said on a line under the cause.
void SayDbFailure(const std::exception &e, const QString &more = {});

// Why a save failed. A duplicate by `constraint` is said by `sayDuplicate` ("Повтор"
// when none is given) and true is returned, so that the card puts the keyboard where
// the repeated value stands; any other cause is said by SayDbFailure, false returned.
bool SaySaveRefusal(const std::exception &e, const QString &constraint = {},
                    const std::function<void()> &sayDuplicate = {});

// Why a delete failed: a row the database keeps (IsProtectedRowRefusal) by
// `sayProtected` ("Запрет" when none is given), any other cause by SayDbFailure.
void SayDeleteRefusal(const std::exception &e, const std::function<void()> &sayProtected = {});
