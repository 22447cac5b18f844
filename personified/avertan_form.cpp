/*
 * Sets or clears the formed mark and pack range of one register row; MarkFormed opens no
 * transaction scope, while UnformReport opens and commits its own.
 */
#include "personified/avertan_form.h"

#include "platform/db/database.h"
#include "platform/db/query.h"

namespace avertan {

void MarkFormed(Database &db, qint64 nmr, int pch1, int pch2)
{
    Query reg(db, QStringLiteral("update AVERTAN set STS = '*', PCH1 = :PCH1, PCH2 = :PCH2 where NMR = :NMR"));
    reg.setParam(QStringLiteral("PCH1"), pch1);
    reg.setParam(QStringLiteral("PCH2"), pch2);
    reg.setParam(QStringLiteral("NMR"), nmr);
    reg.execute();
}

void UnformReport(Database &db, qint64 nmr, std::initializer_list<const char *> statements)
{
    WriteScope scope(db);
    auto run = [&](const QString &sql) {
        Query q(db, sql);
        q.setParam(QStringLiteral("NMR"), nmr);
        q.execute();
    };
    for (const char *sql : statements)
        run(QString::fromLatin1(sql));
    // Runs after the statements, so an error thrown by one of them leaves the mark in place.
    run(QStringLiteral("update AVERTAN set STS = '', PCH1 = 0, PCH2 = 0 where NMR = :NMR"));
    scope.commit();
}

} // namespace avertan
