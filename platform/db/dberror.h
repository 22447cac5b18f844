#pragma once
// The one exception type of the data layer. A server error carries the Firebird
// status codes (the 335544xxx list, in the order the server gave them), the SQLCODE
// and the server's own text; the core chooses its Russian messages from the codes and
// recognises "UNQ$<TABLE>" constraint names in the text. Errors found by the data
// layer itself (a field that does not exist, a post outside Edit/Insert ...) carry no
// codes and SQLCODE 0.
#include <QList>
#include <QString>
#include <QStringList>
#include <stdexcept>

class DbError : public std::runtime_error {
public:
    explicit DbError(const QString &text, QList<qint64> codes = {}, int sqlCode = 0,
                     QString sqlState = {});
    // The same error told with another text (a script's statement named in front).
    DbError withText(const QString &text) const;

    // What the program was doing when the error arose: opening or creating the
    // database, reading, writing, or reading a script file. Unknown for the data
    // layer's own errors and where nobody said.
    enum class Operation { Unknown, Open, Create, Read, Write, ReadScript };
    Operation operation() const { return m_operation; }
    void setOperation(Operation op) { m_operation = op; }
    // Sets the operation and the file unless the error already carries them (the
    // innermost place that knows them wins).
    void mark(Operation op, const QString &file);
    // The file the error concerns: the database being opened or worked on (its name
    // as attached, "host/port:path" on a server), or the script that could not be read.
    QString file() const { return m_file; }
    void setFile(const QString &file) { m_file = file; }

    // The Firebird status codes (isc_arg_gds entries), first one first.
    const QList<qint64> &codes() const { return m_codes; }
    // The arguments the status gives with the first occurrence of `code`, in order:
    // strings as they stand, numbers in decimal ("read", "/data/x.fdb" for an I/O
    // error). Empty when the code is not there.
    QStringList arguments(qint64 code) const;
    void setArguments(QList<QStringList> arguments) { m_args = std::move(arguments); }
    // The first status code, 0 for an error of the data layer itself.
    qint64 code() const { return m_codes.isEmpty() ? 0 : m_codes.first(); }
    bool hasCode(qint64 c) const { return m_codes.contains(c); }
    int sqlCode() const { return m_sqlCode; }
    QString sqlState() const { return m_sqlState; }
    // The server's message lines joined with "\n" (or the data layer's own text).
    QString text() const { return m_text; }
    bool isServerError() const { return !m_codes.isEmpty(); }
    // The session the error arose on is gone: the server stopped or could not be
    // reached any more, or the attachment was ended on the server's side (by an
    // administrator, another attachment, a shutdown). An unreachable server at the
    // opening of a database is no lost session.
    bool isConnectionLost() const;
    // The operating system's error number the status carries (the cause of an I/O
    // error, such as ENOENT), 0 when it carries none.
    int osError() const { return m_osError; }
    void setOsError(int error) { m_osError = error; }
    // Where in a SQL script the error arose: the statement's number in the script
    // (0 when the error comes from no script), the line it starts on, its first line,
    // and the server's own text for it (text() puts the place in front of that).
    struct ScriptPlace {
        int statement = 0;
        int line = 0;
        QString firstLine;
        QString engineText;
    };
    const ScriptPlace &scriptPlace() const { return m_place; }
    void setScriptPlace(ScriptPlace place) { m_place = std::move(place); }
    // The name of the constraint the server names in its text ("violation of ...
    // constraint "UNQ$A14RSV1A" on table ..." or "... in unique index "UNQ$ANDFL2""),
    // empty when it names none. Compare it
    // whole: one table's constraint name may begin with another's (UNQ$A14RSV1 and
    // UNQ$A14RSV1A).
    QString constraintName() const;
    // Whether the error is a violation of exactly that constraint (any case).
    bool violates(const QString &constraint) const;
    // A write the data layer refused because another user changed or deleted the row
    // since it was read (nothing was written; the row was read again).
    bool isChangedMeanwhile() const { return m_changedMeanwhile; }
    void setChangedMeanwhile(bool on) { m_changedMeanwhile = on; }

private:
    QString m_text;
    QList<qint64> m_codes;
    int m_sqlCode = 0;
    QString m_sqlState;
    int m_osError = 0;
    ScriptPlace m_place;
    QList<QStringList> m_args;   // per entry of m_codes
    Operation m_operation = Operation::Unknown;
    QString m_file;
    bool m_changedMeanwhile = false;
};

// Firebird status codes the program reacts to.
namespace FbCode {
constexpr qint64 BadDbFormat = 335544323;
constexpr qint64 Corrupt = 335544333;
constexpr qint64 BadSegstr = 335544335;
constexpr qint64 FunctionNotDefined = 335544343;
constexpr qint64 IoError = 335544344;
constexpr qint64 LockConflict = 335544345;
constexpr qint64 NoDup = 335544349;          // attempt to store duplicate value
constexpr qint64 Unavailable = 335544375;
constexpr qint64 ForeignKey = 335544466;
constexpr qint64 Login = 335544472;
constexpr qint64 Shutdown = 335544528;
constexpr qint64 NotValid = 335544347;       // validation error (check/not null)
constexpr qint64 NotNull = 335544558;
constexpr qint64 SingularSelect = 335544652;
constexpr qint64 PasswordDb = 335544653;
constexpr qint64 UniqueKeyViolation = 335544665;
constexpr qint64 NetworkError = 335544721;
constexpr qint64 NetReadError = 335544726;    // error reading data from the connection
constexpr qint64 NetWriteError = 335544727;   // error writing data to the connection
constexpr qint64 ConnLost = 335544648;        // connection lost to pipe server
constexpr qint64 LostDbConnection = 335544741;
constexpr qint64 AttShutdown = 335544856;     // connection shutdown (the attachment was ended)
constexpr qint64 NetServerShutdown = 335544971;
constexpr qint64 BadDbHandle = 335544324;     // the attachment is no longer valid
constexpr qint64 LockDirAccess = 335544992;   // can not access lock files directory
constexpr qint64 SysRequest = 335544373;      // operating system directive @1 failed
constexpr qint64 Arith = 335544321;          // arithmetic / string truncation / transliteration
constexpr qint64 TranslitFailed = 335544565; // cannot transliterate between character sets
constexpr qint64 StringTruncation = 335544914;
constexpr qint64 Deadlock = 335544336;
constexpr qint64 UpdateConflict = 335544451;
constexpr qint64 BugCheck = 335544333;
constexpr qint64 NoPriv = 335544352;         // no permission for @1 access to @2 @3
constexpr qint64 WrongOds = 335544379;       // unsupported on-disk structure: found, supported
constexpr qint64 Random = 335544382;         // a free text of the engine (its argument)
constexpr qint64 BadOdsVersion = 335544394;
constexpr qint64 CorruptPage = 335544404;
constexpr qint64 BadPage = 335544405;
constexpr qint64 BadChecksum = 335544649;
constexpr qint64 PageTypeError = 335544650;
constexpr qint64 IoOpenError = 335544734;
constexpr qint64 IoReadError = 335544736;
constexpr qint64 IoWriteError = 335544737;
constexpr qint64 IoAccessError = 335544739;
constexpr qint64 NoWriteUserPriv = 335544742;
constexpr qint64 ReadOnlyDatabase = 335544765;
constexpr qint64 FileInUse = 335544791;
constexpr qint64 NoCryptPlugin = 335545039;
constexpr qint64 DecryptError = 335545043;
constexpr qint64 AlreadyOpened = 335545107;  // another process holds the file
constexpr qint64 Except = 335544517;         // an exception the database's own code raised
constexpr qint64 CheckConstraint = 335544558;  // operation violates CHECK constraint @1 on @2
constexpr qint64 Conversion = 335544334;      // conversion error from string @1
constexpr qint64 DivideByZero = 335544778;    // integer divide by zero
constexpr qint64 IntegerOverflow = 335544779;
constexpr qint64 NumericOutOfRange = 335544916;
constexpr qint64 TruncatedLength = 335545033; // expected length @1, actual @2
constexpr qint64 LockTimeout = 335544510;
}

// Whether e is the refusal of a duplicate by the unique or primary key constraint
// named exactly `constraint` (the server quotes the name: "UNQ$A17RSV" is not
// "UNQ$A17RSVA").
bool IsDuplicateOf(const DbError &e, const QString &constraint);
