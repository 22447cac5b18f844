/*
 * Builds the descriptions of copied columns that forming compares with the cards. Both functions
 * start from columns of the same name on both sides; the organisation's list is then refined by
 * column, while the persons' list is taken as it stands.
 */
#include "rsv1/rsv1_copies.h"

namespace rsv1 {

requisites::CopiedFields OrganisationCopies(const QString &table, const QStringList &columns)
{
    requisites::CopiedFields copied = requisites::SameColumns(table, columns);
    // The kind of organisation decides which name is checked, and the OGRN's length and
    // whether a KPP is read.
    const QStringList byKind = {QStringLiteral("ORG"), QStringLiteral("FML"), QStringLiteral("IML"),
                                QStringLiteral("OTL"), QStringLiteral("OGRN"), QStringLiteral("KPP")};
    for (requisites::Copy &c : copied.fields) {
        if (c.column == QLatin1String("ADR"))
            c.shown = requisites::Copy::Shown::Address;
        // The link is set only when the table keeps LIC too: of {LIC, ORG, ADR}, ORG gets it and
        // ADR does not.
        if (byKind.contains(c.column) && columns.contains(QStringLiteral("LIC")))
            c.followsFrom = {QStringLiteral("LIC")};
    }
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
