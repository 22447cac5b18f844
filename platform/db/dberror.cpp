/*
 * Carries an error's codes, arguments and text, and answers questions about them: whether the
 * session is lost, or which constraint was broken. Codes decide the kind of error, while the
 * constraint name has to be cut out of the message text.
 */
#include "platform/db/dberror.h"

DbError::DbError(const QString &text, QList<qint64> codes, int sqlCode, QString sqlState)
    : std::runtime_error(text.toStdString()), m_text(text), m_codes(std::move(codes)),
      m_sqlCode(sqlCode), m_sqlState(std::move(sqlState))
{
}

DbError DbError::withText(const QString &text) const
{
    DbError e(text, m_codes, m_sqlCode, m_sqlState);
    // The constructor takes only four of the values, so each of the others must be copied here or
    // the retold error loses it.
    e.m_osError = m_osError;
    e.m_place = m_place;
    e.m_args = m_args;
    e.m_operation = m_operation;
    e.m_file = m_file;
    e.m_changedMeanwhile = m_changedMeanwhile;
    return e;
}

void DbError::mark(Operation op, const QString &file)
{
    // Operation and file are settled separately: an error that has only its operation can still
    // gain a file from an outer caller.
    if (m_operation == Operation::Unknown)
        m_operation = op;
    if (m_file.isEmpty())
        m_file = file;
}

bool DbError::isConnectionLost() const
{
    for (qint64 c : {FbCode::NetReadError, FbCode::NetWriteError, FbCode::ConnLost, FbCode::LostDbConnection,
                     FbCode::AttShutdown, FbCode::NetServerShutdown, FbCode::BadDbHandle})
        if (hasCode(c))
            return true;
    return hasCode(FbCode::NetworkError) && m_operation != Operation::Open && m_operation != Operation::Create;
}

QStringList DbError::arguments(qint64 code) const
{
    const qsizetype at = m_codes.indexOf(code);
    return at < 0 ? QStringList() : m_args.value(at);
}

QString DbError::constraintName() const
{
    // The server quotes the name right after the word "constraint", or after "unique
    // index" for a unique expression index (which no constraint can express).
    int at = m_text.indexOf(QLatin1String("constraint \""), 0, Qt::CaseInsensitive);
    int start = at + int(qstrlen("constraint \""));
    if (at < 0) {
        at = m_text.indexOf(QLatin1String("unique index \""), 0, Qt::CaseInsensitive);
        start = at + int(qstrlen("unique index \""));
    }
    if (at < 0)
        return {};
    // For constraint "UNQ$A14RSV1A" at position 0, start is 12 and end is 24, giving the 12
    // characters between the quotes.
    const int end = m_text.indexOf(QLatin1Char('"'), start);
    return end < 0 ? QString() : m_text.mid(start, end - start);
}

bool DbError::violates(const QString &constraint) const
{
    // An empty argument would otherwise equal the empty name of an error that names no constraint.
    return !constraint.isEmpty() && constraintName().compare(constraint, Qt::CaseInsensitive) == 0;
}

bool IsDuplicateOf(const DbError &e, const QString &constraint)
{
    return (e.hasCode(FbCode::UniqueKeyViolation) || e.hasCode(FbCode::NoDup)) && e.violates(constraint);
}
