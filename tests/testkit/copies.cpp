#include "testkit/copies.h"

#include "platform/db/database.h"
#include "platform/db/query.h"

#include <QSet>
#include <QTest>

namespace testkit {

namespace {

bool hasColumn(Database &db, const QString &table, const QString &column)
{
    const QVariant n = db.selectValue(QStringLiteral("select count(*) from RDB$RELATION_FIELDS "
                                                     "where RDB$RELATION_NAME = :T and RDB$FIELD_NAME = :C"),
                                      {{QStringLiteral("T"), table}, {QStringLiteral("C"), column}});
    return n.toString().toInt() > 0;
}

}

QStringList declarationFaults(Database &db)
{
    QStringList faults;
    const QList<requisites::Declaration> all = requisites::Declarations();
    if (all.isEmpty())
        faults << QStringLiteral("no declaration");
    QSet<QString> names;
    for (const requisites::Declaration &d : all) {
        if (names.contains(d.name))
            faults << d.name + QStringLiteral(": declared twice");
        names.insert(d.name);
        const requisites::CopiedFields &org = d.organisation;
        for (const requisites::Copy &c : org.fields) {
            const QString table = c.table.isEmpty() ? org.table : c.table;
            if (!hasColumn(db, table, c.column))
                faults << QStringLiteral("%1: %2.%3 is no column").arg(d.name, table, c.column);
            if (!c.fromCard && !hasColumn(db, QStringLiteral("S_OFF"), c.orgColumn()))
                faults << QStringLiteral("%1: S_OFF.%2 is no column").arg(d.name, c.orgColumn());
            if (c.caption.isEmpty() && requisites::CardCaption(c.orgColumn()).isEmpty())
                faults << QStringLiteral("%1: %2 has no caption").arg(d.name, c.column);
            for (const auto &[column, compute] : c.follow)
                if (!hasColumn(db, table, column))
                    faults << QStringLiteral("%1: %2.%3 is no column").arg(d.name, table, column);
        }
        for (const requisites::CopiedPersons &p : d.persons) {
            for (const QString &column : {p.key, p.employee})
                if (!hasColumn(db, p.table, column))
                    faults << QStringLiteral("%1: %2.%3 is no column").arg(d.name, p.table, column);
            for (const requisites::Copy &c : p.fields) {
                if (!hasColumn(db, p.table, c.column))
                    faults << QStringLiteral("%1: %2.%3 is no column").arg(d.name, p.table, c.column);
                if (!c.fromCard && !hasColumn(db, QStringLiteral("PASPO"), c.orgColumn()))
                    faults << QStringLiteral("%1: PASPO.%2 is no column").arg(d.name, c.orgColumn());
                if (c.caption.isEmpty() && requisites::EmployeeCardCaption(c.orgColumn()).isEmpty())
                    faults << QStringLiteral("%1: %2.%3 has no caption").arg(d.name, p.table, c.column);
            }
        }
    }
    return faults;
}

requisites::Declaration declaration(const QString &name)
{
    if (const auto d = requisites::DeclaredAs(name))
        return *d;
    QTest::qFail(qPrintable(QStringLiteral("no declaration %1").arg(name)), __FILE__, __LINE__);
    return {};
}

int comparisonAsked(const QList<Tzr_dlgSeen> &seen)
{
    int found = -1;
    for (int i = 0; i < seen.size(); ++i) {
        if (seen[i].Text2 != QStringLiteral("Взять значения из карточек?"))
            continue;
        if (found >= 0)
            QTest::qFail("the comparison asked twice", __FILE__, __LINE__);
        found = i;
    }
    return found;
}

QStringList differencesSaid(const QList<Tzr_dlgSeen> &seen)
{
    QStringList out;
    for (const Tzr_dlgSeen &d : seen)
        if (d.Text1 == requisites::DifferencesHeading())
            out << QString(d.Text2).replace(QChar(0x00A0), QLatin1Char(' '));   // a value's unbreakable blanks
    return out;
}

QString saidOnceNaming(const QList<Tzr_dlgSeen> &seen, const QStringList &named)
{
    const QStringList said = differencesSaid(seen);
    if (said.size() != 1)
        return QStringLiteral("the notice said %1 times: %2").arg(said.size()).arg(said.join(QStringLiteral(" / ")));
    for (const QString &n : named)
        if (!said[0].contains(n))
            return QStringLiteral("the notice does not name \"%1\": %2").arg(n, said[0]);
    return {};
}

QString differenceLine(const QString &caption, const QString &report, const QString &card, const QString &person)
{
    // Each value whole on its line: its blanks do not break.
    const auto whole = [](QString v) { return v.replace(QLatin1Char(' '), QChar(0x00A0)); };
    const QString value = QStringLiteral("«%1»: в отчете «%2», в карточке «%3»").arg(caption, whole(report), whole(card));
    return person.isEmpty() ? value : person + QStringLiteral(", ") + value;
}

CardsAsReport::CardsAsReport(Database &db, const requisites::Declaration &declared, qint64 key) : m_db(db)
{
    const QString keyName = QStringLiteral("K");
    // The organisation card's values the report holds and the card lacks are not
    // differences (an empty card value is never offered), yet a report made from the
    // card would lack them too: they are written as well.
    QList<requisites::Difference> differ = requisites::Differences(db, declared, key);
    const requisites::CopiedFields &org = declared.organisation;
    for (const requisites::Copy &c : org.fields) {
        const QString table = c.table.isEmpty() ? org.table : c.table;
        if (c.fromCard)
            continue;
        const QVariant card = db.selectValue(QStringLiteral("select first 1 %1 from S_OFF").arg(c.orgColumn()));
        const QVariant own = db.selectValue(QStringLiteral("select %1 from %2 where %3 = :K").arg(c.column, table, org.key),
                                            {{keyName, key}});
        if (card.toString().trimmed().isEmpty() && !own.toString().trimmed().isEmpty())
            differ.append({.copy = &c, .table = table});
    }
    for (const requisites::Difference &d : differ) {
        const bool person = !d.employee.isNull();
        QString keyColumn = declared.organisation.key, employeeColumn;
        for (const requisites::CopiedPersons &p : declared.persons)
            if (person && p.table == d.table)
                keyColumn = p.key, employeeColumn = p.employee;
        QVERIFY2(!d.copy->fromCard, qPrintable(d.caption + QStringLiteral(": composed of the card, not written back")));
        QVariantMap params{{keyName, key}};
        QString where = QStringLiteral("%1 = :K").arg(keyColumn);
        if (person) {
            params.insert(QStringLiteral("E"), d.employee);
            where += QStringLiteral(" and %1 = :E").arg(employeeColumn);
        }
        const QVariant copied =
            db.selectValue(QStringLiteral("select first 1 %1 from %2 where %3").arg(d.copy->column, d.table, where), params);
        const QString card = person ? QStringLiteral("PASPO") : QStringLiteral("S_OFF");
        const QString cardWhere = person ? QStringLiteral(" where INS = :E") : QString();
        Written w{.sql = QStringLiteral("update %1 set %2 = :V%3").arg(card, d.copy->orgColumn(), cardWhere),
                  .employee = d.employee,
                  .before = db.selectValue(QStringLiteral("select first 1 %1 from %2%3").arg(d.copy->orgColumn(), card, cardWhere),
                                           person ? QVariantMap{{QStringLiteral("E"), d.employee}} : QVariantMap{})};
        QVariantMap set{{QStringLiteral("V"), copied}};
        if (person)
            set.insert(QStringLiteral("E"), d.employee);
        db.execute(w.sql, set);
        m_written.append(w);
    }
}

CardsAsReport::~CardsAsReport()
{
    for (auto it = m_written.crbegin(); it != m_written.crend(); ++it) {
        QVariantMap set{{QStringLiteral("V"), it->before}};
        if (!it->employee.isNull())
            set.insert(QStringLiteral("E"), it->employee);
        m_db.execute(it->sql, set);
    }
}

}
