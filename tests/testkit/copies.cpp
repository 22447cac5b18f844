/*
 * Test helpers for reports that keep copies of values from the organisation card (S_OFF) and the
 * employees' cards (PASPO). One part checks the declarations of those copies against the columns
 * the database really has, another reads what the recorded dialogs said. The rest changes the
 * cards for a test: CardsAsReport gives them the report's values, MendedCards gives them altered
 * ones. Both go through CardWrites::write, which keeps each earlier value, and the destructor puts
 * them back. Such an object must therefore outlive the steps that need the changed cards and be
 * destroyed while the database can still be written.
 */
#include "testkit/copies.h"

#include "platform/db/database.h"
#include "platform/db/query.h"
#include "core/zrchecks.h"

#include <QSet>
#include <QTest>
#include <algorithm>

namespace testkit {

namespace {

// A missing table and a missing column both count 0 here. The names are compared as the system
// table stores them, so a declaration must spell them in the same letter case.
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
    // With no declarations the loops below would find nothing to complain of, so an empty list is
    // a fault in itself.
    if (all.isEmpty())
        faults << QStringLiteral("no declaration");
    QSet<QString> names;
    for (const requisites::Declaration &d : all) {
        if (names.contains(d.name))
            faults << d.name + QStringLiteral(": declared twice");
        names.insert(d.name);
        const requisites::CopiedFields &org = d.organisation;
        for (const requisites::Copy &c : org.fields) {
            // A copy may name a table of its own; without one it lies in the organisation's table.
            const QString table = c.table.isEmpty() ? org.table : c.table;
            if (!hasColumn(db, table, c.column))
                faults << QStringLiteral("%1: %2.%3 is no column").arg(d.name, table, c.column);
            // A fromCard value is composed of the card, so no single S_OFF column is expected to
            // stand behind it.
            if (!c.fromCard && !hasColumn(db, QStringLiteral("S_OFF"), c.orgColumn()))
                faults << QStringLiteral("%1: S_OFF.%2 is no column").arg(d.name, c.orgColumn());
            if (c.caption.isEmpty() && requisites::CardCaption(c.orgColumn()).isEmpty())
                faults << QStringLiteral("%1: %2 has no caption").arg(d.name, c.column);
            for (const auto &[column, compute] : c.follow)
                if (!hasColumn(db, table, column))
                    faults << QStringLiteral("%1: %2.%3 is no column").arg(d.name, table, column);
        }
        for (const requisites::CopiedPersons &p : d.persons) {
            // CardsAsReport and MendedCards build their SQL from these two columns: the key picks
            // the report's rows, the employee column tells whose card a row copies.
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

// Gives the place of the question in `seen`, or -1 when it was not asked, so a caller can tell
// what was said before and after it. A second asking fails the test.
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

// An empty result means success: exactly one notice, containing every text of `named`. Otherwise
// it describes the first thing wrong. The notice is searched with ordinary blanks, as
// differencesSaid returns it.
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

// The result keeps unbreakable blanks inside the two values, while differencesSaid turns them into
// ordinary ones, so a value with blanks matches only the dialog's raw text. The three-string arg
// substitutes in one pass, so a value that itself contains "%2" stays intact.
QString differenceLine(const QString &caption, const QString &report, const QString &card, const QString &person)
{
    // Each value whole on its line: its blanks do not break.
    const auto whole = [](QString v) { return v.replace(QLatin1Char(' '), QChar(0x00A0)); };
    const QString value = QStringLiteral("«%1»: в отчете «%2», в карточке «%3»").arg(caption, whole(report), whole(card));
    return person.isEmpty() ? value : person + QStringLiteral(", ") + value;
}

CardWrites::~CardWrites()
{
    // Undone last first, so that a column written twice ends at its first value: after A to B to
    // C, the undo writes B and then A.
    for (auto it = m_written.crbegin(); it != m_written.crend(); ++it) {
        QVariantMap set{{QStringLiteral("V"), it->before}};
        // Only the PASPO statement has an :E parameter; the S_OFF one has no where clause.
        if (!it->employee.isNull())
            set.insert(QStringLiteral("E"), it->employee);
        m_db.execute(it->sql, set);
    }
}

// A null `employee` means the organisation card, any other value the PASPO row with that INS. The
// S_OFF update touches the whole table while one row's value is kept, so it relies on that table
// holding a single row.
void CardWrites::write(const QString &column, const QVariant &employee, const QVariant &value)
{
    const bool person = !employee.isNull();
    const QString card = person ? QStringLiteral("PASPO") : QStringLiteral("S_OFF");
    const QString where = person ? QStringLiteral(" where INS = :E") : QString();
    const QVariantMap who = person ? QVariantMap{{QStringLiteral("E"), employee}} : QVariantMap{};
    Written w{.sql = QStringLiteral("update %1 set %2 = :V%3").arg(card, column, where),
              .employee = employee,
              .before = m_db.selectValue(QStringLiteral("select first 1 %1 from %2%3").arg(column, card, where), who)};
    QVariantMap set = who;
    set.insert(QStringLiteral("V"), value);
    m_db.execute(w.sql, set);
    // Noted only after the update has returned, with the value read before it; the destructor
    // replays this list.
    m_written.append(w);
}

CardsAsReport::CardsAsReport(Database &db, const requisites::Declaration &declared, qint64 key) : CardWrites(db)
{
    const QString keyName = QStringLiteral("K");
    // The organisation card's values the report holds and the card lacks are not
    // differences (an empty card value is never offered), yet a report made from the
    // card would lack them too: they are written as well.
    QList<requisites::Difference> differ = requisites::Differences(db, declared, key);
    // These additions carry no employee, so the loop below treats them as organisation values.
    // Their `copy` points into `declared`, which must stay in place until the loop is done.
    const requisites::CopiedFields &org = declared.organisation;
    for (const requisites::Copy &c : org.fields) {
        const QString table = c.table.isEmpty() ? org.table : c.table;
        if (c.fromCard)
            continue;
        const QVariant card = db.selectValue(QStringLiteral("select first 1 %1 from S_OFF").arg(c.orgColumn()));
        // The organisation's key column is used for a copy's own table too, so that table must
        // have a column of the same name.
        const QVariant own = db.selectValue(QStringLiteral("select %1 from %2 where %3 = :K").arg(c.column, table, org.key),
                                            {{keyName, key}});
        if (card.toString().trimmed().isEmpty() && !own.toString().trimmed().isEmpty())
            differ.append({.copy = &c, .table = table});
    }
    for (const requisites::Difference &d : differ) {
        const bool person = !d.employee.isNull();
        QString keyColumn = declared.organisation.key, employeeColumn;
        // A person's difference carries only its table, so the key and employee columns are looked
        // up by table name.
        for (const requisites::CopiedPersons &p : declared.persons)
            if (person && p.table == d.table)
                keyColumn = p.key, employeeColumn = p.employee;
        // A failure here leaves the constructor early; the cards written by then are still put
        // back by the base destructor.
        QVERIFY2(!d.copy->fromCard, qPrintable(d.caption + QStringLiteral(": composed of the card, not written back")));
        QVariantMap params{{keyName, key}};
        QString where = QStringLiteral("%1 = :K").arg(keyColumn);
        if (person) {
            params.insert(QStringLiteral("E"), d.employee);
            where += QStringLiteral(" and %1 = :E").arg(employeeColumn);
        }
        write(d.copy->orgColumn(), d.employee,
              db.selectValue(QStringLiteral("select first 1 %1 from %2 where %3").arg(d.copy->column, d.table, where), params));
    }
}

namespace {

// The checks a number of the card passes, that its mended value must pass too.
bool checkedAlike(const QString &was, const QString &now)
{
    // Only a check the old value passed binds the new one, so ordinary text is free to change. The
    // unary plus turns the lambdas into plain function pointers, giving the list one element type.
    for (const auto check : {+[](const QString &v) { return InnValid(v); }, +[](const QString &v) { return SnilsValid(v); },
                             +[](const QString &v) { return OgrnValid(v); }, +[](const QString &v) { return OgrnipValid(v); }})
        if (check(was) && !check(now))
            return false;
    return true;
}

// The character `step` places further in its own run (digits, Latin or Cyrillic
// letters of its case), wrapping round; other characters unchanged.
QChar shifted(QChar c, int step)
{
    // The remainder keeps the result in the run: '9' with step 2 gives (9 + 2) % 10 = 1, so '1'.
    // The steps must not be negative.
    const auto in = [&](QChar first, int count) {
        return QChar(first.unicode() + (c.unicode() - first.unicode() + step) % count);
    };
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        return in(QLatin1Char('0'), 10);
    if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
        return in(QLatin1Char('a'), 26);
    if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
        return in(QLatin1Char('A'), 26);
    if (c >= QChar(0x0430) && c <= QChar(0x044F))
        return in(QChar(0x0430), 32);
    if (c >= QChar(0x0410) && c <= QChar(0x042F))
        return in(QChar(0x0410), 32);
    return c;
}

}

QString mendedValue(const QString &value)
{
    QList<qsizetype> at;   // the letters and digits, last first
    // A character that a step of 1 leaves as it is belongs to no run, so punctuation and blanks
    // keep their places.
    for (qsizetype i = value.size() - 1; i >= 0; --i)
        if (shifted(value.at(i), 1) != value.at(i))
            at << i;
    if (at.isEmpty())
        return value;
    // The last two shifted; where a check digit then fails, the last four are tried in
    // turn until the checks agree.
    const int tried = int(std::min<qsizetype>(at.size(), 4));
    // The decimal digits of n, lowest first, set the steps. The last two characters move by 1 to 9
    // and so always change; the two before them move by 0 to 9. For "1234", n = 1 gives steps 2
    // and 1, so "1246".
    for (int n = 1; n < 10000; ++n) {
        QString now = value;
        int rest = n;
        for (int k = 0; k < tried; ++k, rest /= 10)
            now[at[k]] = shifted(value.at(at[k]), k < 2 ? 1 + rest % 9 : rest % 10);
        if (checkedAlike(value, now))
            return now;
    }
    // Reached when no try satisfies the checks; the caller then gets its value back unchanged.
    return value;
}

MendedCards::MendedCards(Database &db, const requisites::Declaration &declared, qint64 key) : CardWrites(db)
{
    QSet<QString> done;
    const auto mend = [&](const QString &column, const QVariant &employee) {
        const bool person = !employee.isNull();
        const QString card = (person ? QStringLiteral("PASPO.") : QStringLiteral("S_OFF.")) + column;
        const QString whose = card + QLatin1Char('|') + employee.toString();
        // Several copies may come from one card column. Mending it again would shift the value
        // twice and record an already mended one as the old.
        if (done.contains(whose))
            return;
        done.insert(whose);
        const QVariant was = person ? db.selectValue(QStringLiteral("select %1 from PASPO where INS = :E").arg(column),
                                                     {{QStringLiteral("E"), employee}})
                                    : db.selectValue(QStringLiteral("select first 1 %1 from S_OFF").arg(column));
        // A code of up to three characters (the kind of organisation, of signer, a
        // citizenship) is chosen from a list, not typed: it is left as it is.
        const QString text = was.toString().trimmed();
        // Numbers, dates and empty values are passed over here as well.
        if (text.size() < 4 || was.typeId() != QMetaType::QString)
            return;
        const QString now = mendedValue(text);
        // Made from the trimmed text; write reads the stored value itself, so the undo restores
        // any outer blanks.
        write(column, employee, now);
        m_mends.append({card, employee, text, now});
    };
    for (const requisites::Copy &c : declared.organisation.fields)
        if (!c.fromCard)
            mend(c.orgColumn(), QVariant());
    for (const requisites::CopiedPersons &p : declared.persons) {
        Query q(db, QStringLiteral("select distinct %1 from %2 where %3 = :K and %1 is not null").arg(p.employee, p.table, p.key));
        q.setParam(QStringLiteral("K"), key);
        q.open();
        // The employees are gathered first, so that mend's own reads and updates do not run
        // between the fetches of this query.
        QVariantList employees;
        while (q.next())
            employees << q.value(0);
        for (const QVariant &e : employees)
            for (const requisites::Copy &c : p.fields)
                if (!c.fromCard)
                    mend(c.orgColumn(), e);
    }
}

}
