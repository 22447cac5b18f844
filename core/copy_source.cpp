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

int TakeCopies(Database &db, const CopiedPersons &persons, qint64 key, CopyRows rows, const Numbering &number)
{
    const QStringList columns = CopiedColumns(persons);
    QStringList book;
    for (const QString &column : columns)
        book << persons.find(column)->orgColumn();
    const QHash<QString, bool> text = textColumns(db, book);
    // One block walks the rows in the number's order and rewrites, through the row's
    // own address, only those whose values change: a sort and one pass, where a
    // window function over the set cost several times as much. The block's variables
    // are written ": V$" (a blank after the colon): so the client takes none of them
    // for its parameters, and the report's key alone is bound.
    QStringList declare = {QStringLiteral("declare D$ char(8) character set octets;")};
    QStringList read = {QStringLiteral("R.RDB$DB_KEY")}, into = {QStringLiteral(": D$")};
    QStringList changed, set;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const QString v = QStringLiteral("C$%1").arg(i);
        declare << QStringLiteral("declare %1 type of column PASPO.%2;").arg(v, book[i]);
        read << (text.value(book[i].toUpper()) ? QStringLiteral("coalesce(P.%1, '')") : QStringLiteral("P.%1")).arg(book[i]);
        into << QStringLiteral(": ") + v;
        changed << QStringLiteral("%1 is distinct from : %2").arg(columns[i], v);
        set << QStringLiteral("%1 = : %2").arg(columns[i], v);
    }
    if (!number.column.isEmpty()) {
        changed << QStringLiteral("%1 is distinct from : N$").arg(number.column);
        set << QStringLiteral("%1 = : N$").arg(number.column);
    }
    const QString only = rows == CopyRows::KeepingNone ? QStringLiteral(" and not %1").arg(KeepsCopy(persons, QStringLiteral("R")))
                                                      : QString();
    const QString order = number.column.isEmpty() ? QString() : QStringLiteral(" order by ") + number.order;
    Query q(db, QStringLiteral("execute block (K$ bigint = :KEY) returns (N$ integer) as %1 begin N$ = 0; "
                               "for select %2 from %3 R join PASPO P on P.INS = R.%4 where R.%5 = : K$%6%7 into %8 do "
                               "begin N$ = N$ + 1; update %3 set %9 where RDB$DB_KEY = : D$ and (%10); end suspend; end")
                    .arg(declare.join(QLatin1Char(' ')), read.join(QStringLiteral(", ")), persons.table,
                         persons.employee, persons.key, only, order, into.join(QStringLiteral(", ")),
                         set.join(QStringLiteral(", ")))
                    .arg(changed.join(QStringLiteral(" or "))));
    q.setParam(QStringLiteral("KEY"), key);
    // A selectable block runs in the read transaction but inside a write scope.
    WriteScope w(db);
    q.open();
    const int walked = q.next() ? q.value(0).toInt() : 0;
    q.close();
    w.commit();
    return walked;
}

}
