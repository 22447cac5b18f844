#include "personified/person_copies.h"

#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/query.h"

#include <QStringList>

namespace personcopies {

namespace {

const QStringList &columns()
{
    static const QStringList c = {QStringLiteral("NST"), QStringLiteral("FM"), QStringLiteral("IM"), QStringLiteral("OT")};
    return c;
}

// Whether row alias `row` keeps any of them.
QString keepsAny(const QString &row)
{
    QStringList any;
    for (const QString &c : columns())
        any << QStringLiteral("coalesce(%1.%2, '') <> ''").arg(row, c);
    return any.join(QStringLiteral(" or "));
}

}

QString KeptOrBook(const QString &row, const QString &book)
{
    QStringList out;
    for (const QString &c : columns())
        out << QStringLiteral("iif(%1, %2.%4, coalesce(%3.%4, '')) as %4").arg(keepsAny(row), row, book, c);
    return out.join(QStringLiteral(", "));
}

void TakeFirstCopies(Database &db, const QString &table, qint64 nmr)
{
    QStringList set;
    for (const QString &c : columns())
        set << QStringLiteral("%1 = coalesce((select P.%1 from PASPO P where P.INS = R.INS), '')").arg(c);
    WriteScope w(db);
    db.execute(QStringLiteral("update %1 R set %2 where R.NMR = :NMR and not (%3)")
                   .arg(table, set.join(QStringLiteral(", ")), keepsAny(QStringLiteral("R"))),
               {{QStringLiteral("NMR"), nmr}});
    w.commit();
}

void NewRowOfPerson(DataSet &ds, const QVariant &ins, const QStringList &unnumbered)
{
    Query q(*ds.database(), QStringLiteral("select NST, FM, IM, OT from PASPO where INS = :INS"));
    q.setParam(QStringLiteral("INS"), ins);
    q.open();
    const bool found = q.next();
    for (int i = 0; i < columns().size(); ++i)
        ds.setValue(columns()[i], found ? q.value(i).toString() : QString());
    for (const QString &n : unnumbered)
        ds.setValue(n, QVariant());
}

}
