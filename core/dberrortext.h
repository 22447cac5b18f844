#pragma once
// The user's words for the database engine's errors, chosen by the error's class
// (its status codes), in one place for every path a user meets them on: the start,
// a restore, a write, an update script of the installer.
//
// A known cause is one Russian sentence naming the file and the cause: damaged or
// no database at all, made by another version of the engine, no right to read or to
// write the file, a database set read-only, held by another program, a wrong path.
// The codes the core has its own texts for (a duplicate, a record locked by another
// user ...) keep them. Any other error names the operation in Russian, with the
// engine's own lines under it.
#include "platform/db/dberror.h"

#include <QString>
#include <exception>

// The cause of a server error in the user's words, empty when the error is of no
// class the program knows. `file` is named in place of the file the engine names
// (a restore names the backup, not the copy it checks); empty: the engine's file,
// else the file the error was raised on.
QString DbErrorCause(const DbError &e, const QString &file = {});

// What the user reads for any exception: the cause, the core's own text for the
// code, the text a procedure of the database raised, a rule of the database it
// breaks, an arithmetic fault, another user's change; the operation where the engine
// gives no cause the program knows. Never the engine's own English lines: where they
// say more than the words, they go to the error log (DbEngineLinesForLog), and the
// words say so. A plain exception's own message.
QString DbErrorMessage(const std::exception &e, const QString &file = {});

// Whether the words for `e` leave out engine's lines that say more: whoever shows
// them writes the exception to the error log.
bool DbEngineLinesForLog(const std::exception &e);

// DbErrorMessage with the engine's own lines under a failure of no known cause, for a
// program that keeps no error log (the installer tells the administrator whole).
QString DbErrorDetails(const std::exception &e, const QString &file = {});

// The engine's own lines: each begins with a capital letter and ends with a full
// stop and a line break. A failed statement of a script gives the engine's text for
// that statement, without the place the script runner put in front of it.
QString DbEngineLines(const DbError &e);

// The operation that failed, as a sentence without its final stop ("Не удалось
// открыть базу данных <file>").
QString DbOperationText(DbError::Operation op, const QString &file);

// The text an exception raised by the database's own procedures and triggers carries
// (a number out of its range, a rule of the data), empty for any other error.
QString DbRaisedReason(const DbError &e);

// A session that is gone (DbError::isConnectionLost): the server or the database named,
// the cause in the user's words (a server that no longer answers, an attachment ended
// on the server's side), that nothing unsaved was written and how the program gets
// its connection back. `file` as for DbErrorCause.
QString DbConnectionLostText(const DbError &e, const QString &file = {});

// A database set read-only: nothing in it can be changed.
QString DbReadOnlyText(const QString &file);

// A database file another program (or another copy of this one) holds: it says so,
// names the file and points to the server mode for more users.
QString DbHeldText(const QString &file);
