#include "core/certificatenumbers.h"

#include "platform/db/database.h"

#include <exception>

CertificateNumbersGuard::CertificateNumbersGuard(Database &db) : m_db(db)
{
    m_before = db.selectValue(QStringLiteral("select gen_id(PASPO_SPN, 0) from RDB$DATABASE")).toLongLong();
}

CertificateNumbersGuard::~CertificateNumbersGuard()
{
    if (m_kept)
        return;
    try {
        m_db.execute(QStringLiteral("execute procedure PASPO_SPN_BACK(:SPN)"), {{QStringLiteral("SPN"), m_before}});
    } catch (const std::exception &) {
        // The refusal itself is what the user is told. Numbers left drawn (the
        // connection gone) only leave a gap: PASPO_NXT_SPN still finds a free one.
    }
}
