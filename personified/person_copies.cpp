/*
 * Fills a record's identity columns from the employee book, so a new row already carries the
 * person it is about, and nulls the columns the caller lists.
 */
#include "personified/person_copies.h"

#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/query.h"

namespace personcopies {

const QStringList &Identity()
{
    static const QStringList c = {QStringLiteral("NST"), QStringLiteral("FM"), QStringLiteral("IM"), QStringLiteral("OT")};
    return c;
}

void NewRowOfPerson(DataSet &ds, const QVariant &ins, const QStringList &unnumbered)
{
    Query q(*ds.database(), QStringLiteral("select NST, FM, IM, OT from PASPO where INS = :INS"));
    q.setParam(QStringLiteral("INS"), ins);
    q.open();
    const bool found = q.next();
    // The select names its columns in Identity()'s order, so index i pairs them; without a book
    // row they become empty.
    for (int i = 0; i < Identity().size(); ++i)
        ds.setValue(Identity()[i], found ? q.value(i).toString() : QString());
    for (const QString &n : unnumbered)
        ds.setValue(n, QVariant());
}

}
