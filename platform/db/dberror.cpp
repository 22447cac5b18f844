#include "platform/db/dberror.h"

DbError::DbError(const QString &text, QList<qint64> codes, int sqlCode, QString sqlState)
    : std::runtime_error(text.toStdString()), m_text(text), m_codes(std::move(codes)),
      m_sqlCode(sqlCode), m_sqlState(std::move(sqlState))
{
}
