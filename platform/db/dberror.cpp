#include "platform/db/dberror.h"

DbError::DbError(const QString &text, QList<qint64> codes, int sqlCode, QString sqlState)
    : std::runtime_error(text.toStdString()), m_text(text), m_codes(std::move(codes)),
      m_sqlCode(sqlCode), m_sqlState(std::move(sqlState))
{
}

bool IsDuplicateOf(const DbError &e, const QString &constraint)
{
    if (!e.hasCode(FbCode::UniqueKeyViolation) && !e.hasCode(FbCode::NoDup))
        return false;
    return e.text().contains(QLatin1Char('"') + constraint + QLatin1Char('"'), Qt::CaseInsensitive);
}
