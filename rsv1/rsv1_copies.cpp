#include "rsv1/rsv1_copies.h"

namespace rsv1 {

requisites::CopiedFields OrganisationCopies(const QString &table, const QStringList &columns)
{
    requisites::CopiedFields copied = requisites::SameColumns(table, columns);
    for (requisites::Copy &c : copied.fields)
        if (c.column == QLatin1String("ADR"))
            c.shown = requisites::Copy::Shown::Address;
    return copied;
}

requisites::CopiedPersons PersonCopies(const QString &table, const QStringList &more)
{
    requisites::CopiedPersons persons{.table = table};
    for (const QString &column : more + QStringList{QStringLiteral("FM"), QStringLiteral("IM"), QStringLiteral("OT")})
        persons.fields.append({.column = column});
    return persons;
}

}
