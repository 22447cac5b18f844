#include "core/copy_source.h"

#include "platform/db/database.h"
#include "platform/db/query.h"

#include <QHash>
#include <QMutex>
#include <memory>
#include <stdexcept>

namespace requisites {

namespace {

// The columns whose text tells that a row keeps its copy: the person's name and SNILS.
const QStringList &identity()
{
    static const QStringList c = {QStringLiteral("NST"), QStringLiteral("FM"), QStringLiteral("IM"), QStringLiteral("OT")};
    return c;
}

// The one-column primary key of `table` (the merge writes each row through it).
QString primaryKey(Database &db, const QString &table)
{
    static QMutex lock;
    static QHash<QString, QString> known;
    QMutexLocker l(&lock);
    if (const auto it = known.constFind(table); it != known.cend())
        return *it;
    Query q(db, QStringLiteral("select trim(S.RDB$FIELD_NAME) from RDB$RELATION_CONSTRAINTS C "
                               "join RDB$INDEX_SEGMENTS S on S.RDB$INDEX_NAME = C.RDB$INDEX_NAME "
                               "where C.RDB$RELATION_NAME = :T and C.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY'"));
    q.setParam(QStringLiteral("T"), table);
    q.open();
    QStringList columns;
    while (q.next())
        columns << q.value(0).toString();
    if (columns.size() != 1)
        throw std::logic_error("requisites: copies are written to a table with a one-column primary key");
    known.insert(table, columns.first());
    return columns.first();
}

// Whether each of PASPO's `columns` is a text (its empty value then is '', not null).
QHash<QString, bool> textColumns(Database &db, const QStringList &columns)
{
    Query q(db, QStringLiteral("select %1 from PASPO where 1 = 0").arg(columns.join(QStringLiteral(", "))));
    q.open();
    QHash<QString, bool> out;
    for (const ColumnInfo &c : q.columns())
        out.insert(c.name.toUpper(), c.type == FieldType::String || c.type == FieldType::Memo);
    return out;
}

}

const CopiedPersons &PersonsIn(const QString &table)
{
    // Kept for the run: the Copies point into their declaration.
    static QMutex lock;
    static QHash<QString, std::shared_ptr<Declaration>> found;
    QMutexLocker l(&lock);
    if (!found.contains(table))
        for (const Declaration &d : Declarations())
            for (const CopiedPersons &p : d.persons)
                if (p.table == table && !found.contains(table))
                    found.insert(table, std::make_shared<Declaration>(d));
    const auto it = found.constFind(table);
    if (it == found.cend())
        throw std::logic_error("requisites: no family declares the person rows of this table");
    for (const CopiedPersons &p : (*it)->persons)
        if (p.table == table)
            return p;
    throw std::logic_error("requisites: no family declares the person rows of this table");
}

QStringList CopiedColumns(const CopiedPersons &persons)
{
    QStringList out;
    for (const Copy &c : persons.fields)
        if (c.carriedBy.isEmpty() && !c.fromCard)
            out << c.column;
    return out;
}

QString KeepsCopy(const CopiedPersons &persons, const QString &row)
{
    QStringList any;
    for (const QString &c : identity())
        if (persons.find(c))
            any << QStringLiteral("coalesce(%1.%2, '') <> ''").arg(row, c);
    if (any.isEmpty())
        throw std::logic_error("requisites: person rows without a name or SNILS copied");
    return QStringLiteral("(%1)").arg(any.join(QStringLiteral(" or ")));
}

QString KeptOrCard(const CopiedPersons &persons, const QString &row, const QString &card, const QString &formed,
                   const QStringList &columns)
{
    if (persons.renewedByForming && formed.isEmpty())
        throw std::logic_error("requisites: rows renewed by forming are read by whether the report is formed");
    const QString keeps = persons.renewedByForming ? QStringLiteral("(%1) and %2").arg(formed, KeepsCopy(persons, row))
                                                   : KeepsCopy(persons, row);
    QStringList out;
    for (const QString &column : columns.isEmpty() ? CopiedColumns(persons) : columns) {
        const Copy *c = persons.find(column);
        const QString bookColumn = c ? c->orgColumn() : column;
        // A row whose employee is not joined reads what it holds.
        out << QStringLiteral("iif(%1, %2.%3, coalesce(%4.%5, %2.%3)) as %3").arg(keeps, row, column, card, bookColumn);
    }
    return out.join(QStringLiteral(", "));
}

void TakeCopies(Database &db, const CopiedPersons &persons, qint64 key, CopyRows rows, const Numbering &number)
{
    const QStringList columns = CopiedColumns(persons);
    QStringList book;
    for (const QString &column : columns)
        book << persons.find(column)->orgColumn();
    const QHash<QString, bool> text = textColumns(db, book);
    const QString pk = primaryKey(db, persons.table);
    QStringList source = {QStringLiteral("R.%1 as K$").arg(pk)};
    QStringList changed, set;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        source << (text.value(book[i].toUpper()) ? QStringLiteral("coalesce(P.%1, '') as C$%2")
                                                 : QStringLiteral("P.%1 as C$%2"))
                      .arg(book[i])
                      .arg(i);
        changed << QStringLiteral("T.%1 is distinct from S.C$%2").arg(columns[i]).arg(i);
        set << QStringLiteral("%1 = S.C$%2").arg(columns[i]).arg(i);
    }
    if (!number.column.isEmpty()) {
        source << QStringLiteral("row_number() over (order by %1) as N$").arg(number.order);
        changed << QStringLiteral("T.%1 is distinct from S.N$").arg(number.column);
        set << QStringLiteral("%1 = S.N$").arg(number.column);
    }
    const QString only = rows == CopyRows::KeepingNone ? QStringLiteral(" and not %1").arg(KeepsCopy(persons, QStringLiteral("R")))
                                                      : QString();
    db.execute(QStringLiteral("merge into %1 T using (select %2 from %1 R join PASPO P on P.INS = R.%3 "
                              "where R.%4 = :KEY%5) S on T.%6 = S.K$ "
                              "when matched and (%7) then update set %8")
                   .arg(persons.table, source.join(QStringLiteral(", ")), persons.employee, persons.key, only, pk,
                        changed.join(QStringLiteral(" or ")), set.join(QStringLiteral(", "))),
               {{QStringLiteral("KEY"), key}});
}

}
