/*
 * Prepares a report and the cards it was copied from so that they differ in one chosen value, then
 * checks the question that forming asks about it. The usual order is addRows() for the test's
 * rows, makeOld() before forming, checkAsked() after it, and restore() with the map that makeOld()
 * returned. A single table of samples supplies the old and mended texts to both the preparation
 * and the check, so the two cannot drift apart. The file also answers the pack number dialog and
 * reads persons back from the written files.
 */
#include "copies_check.h"

#include "platform/db/database.h"
#include "platform/db/query.h"
#include "testkit/copies.h"
#include "testkit/modal.h"
#include "personified/avertan_dialogs.h"
#include "core/zr_dm.h"

#include <QFile>
#include <QHash>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <QTest>

namespace copiescheck {

namespace {

// Keyed by the column's name: first the old value put into the report, then the mended one put on
// the card. The two must differ, or forming would have nothing to ask about.
const QHash<QString, QPair<QString, QString>> &samples()
{
    static const QHash<QString, QPair<QString, QString>> all = {
        {"LIC", {"fl", "ul"}},
        {"ORG", {"ООО Старое", "ООО Новое"}},
        {"FML", {"", "Петров"}},
        {"IML", {"", "Пётр"}},
        {"OTL", {"", "Петрович"}},
        {"INN", {"7701234564", "7707083893"}},
        {"KPP", {"770101001", "773601001"}},
        {"RPFR", {"087-105-012345", "087-105-054321"}},
        {"OKPO", {"", "12345678"}},
        {"NST", {"112-23", "112-233-445 95"}},
        {"FM", {"Ивонов", "Иванов"}},
        {"IM", {"", "Пётр"}},
        {"OT", {"", "Ильич"}},
        {"DR", {"1961-05-01", "1960-05-01"}},
        {"ADR", {"", "125009,,,г. Москва,,ул. Тверская,1,,"}},
    };
    return all;
}

// A sample as the question shows it, where that is not its stored text (an address
// reads as its parts joined).
QString shown(const QString &value)
{
    static const QHash<QString, QString> reads = {
        {"125009,,,г. Москва,,ул. Тверская,1,,", "125009, г. Москва, ул. Тверская, д. 1"},
    };
    // A text without an entry is shown as it is stored.
    return reads.value(value, value);
}

// The rows of a person's copy: those that carry it (a record's address only where its
// mark asks for it).
QString carrying(const requisites::Copy &c, const QString &alias = QString())
{
    // The result is glued to the end of a where clause, hence the leading "and". With a mark
    // column X and the alias "R." it reads " and coalesce(R.X, '') <> ''", which leaves out rows
    // where the mark is null or empty. A copy without a mark adds no condition.
    return c.carriedBy.isEmpty() ? QString()
                                 : QStringLiteral(" and coalesce(%1%2, '') <> ''").arg(alias, c.carriedBy);
}

const requisites::Copy &personCopy(const requisites::Declaration &d, const QString &table, const QString &column)
{
    for (const requisites::CopiedPersons &p : d.persons)
        if (p.table == table)
            if (const requisites::Copy *c = p.find(column))
                return *c;
    // qFail() records the failure but does not leave the function, so an empty static copy is
    // returned to keep the reference valid.
    QTest::qFail(qPrintable(QStringLiteral("no person copy %1.%2").arg(table, column)), __FILE__, __LINE__);
    static const requisites::Copy none;
    return none;
}

Database &copiesDb() { return zr_dm->db; }

}

void addRows(const QString &declaration)
{
    // The values are streamed into each row below in this same order, so columns and values have
    // to be changed together.
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("person");
    QTest::addColumn<bool>("take");
    const requisites::Declaration d = testkit::declaration(declaration);
    // A declaration without organisation fields fails here, instead of quietly giving a test with
    // fewer rows.
    QVERIFY(!d.organisation.fields.isEmpty());
    const auto rows = [](const QString &table, const requisites::Copy &c, const QString &caption, bool person) {
        // Each value gives two rows, named for example "TABLE.INN Да" and "TABLE.INN Нет".
        for (bool take : {true, false})
            QTest::newRow(qPrintable(QStringLiteral("%1.%2 %3").arg(table, c.column, take ? "Да" : "Нет")))
                << table << c.column << caption << person << take;
    };
    for (const requisites::Copy &c : d.organisation.fields)
        rows(d.organisation.table, c, requisites::CardCaption(c.orgColumn()), false);
    for (const requisites::CopiedPersons &p : d.persons)
        for (const requisites::Copy &c : p.fields)
            rows(p.table, c, requisites::EmployeeCardCaption(c.orgColumn()), true);
}

QPair<QString, QString> sample(const QString &column)
{
    if (!samples().contains(column))
        QTest::qFail(qPrintable(QStringLiteral("no sample for %1").arg(column)), __FILE__, __LINE__);
    // For a column without a sample, value() gives a pair of empty strings after the failure has
    // been recorded.
    return samples().value(column);
}

// Removes every declared difference. The organisation's card takes the report's values, while for
// persons the report's rows take the values of the cards. Only the S_OFF values are saved and
// returned, read before the first update overwrites them.
QVariantMap cardsAsCopied(const requisites::Declaration &d, qint64 nmr)
{
    Database &db = copiesDb();
    QVariantMap saved;
    {
        // The inner block destroys the query before S_OFF is updated below.
        Query q(db, QStringLiteral("select first 1 * from S_OFF"));
        q.open();
        q.next();
        for (const requisites::Copy &c : d.organisation.fields)
            saved.insert(c.orgColumn(), q.value(c.orgColumn()));
    }
    // Column and table names cannot be bound as parameters, so they are put into the text and only
    // the number is bound. The update has no condition and so touches every row of S_OFF; the
    // subquery may give at most one row for the report.
    for (const requisites::Copy &c : d.organisation.fields)
        db.execute(QStringLiteral("update S_OFF set %1 = (select %2 from %3 where NMR = :N)")
                       .arg(c.orgColumn(), c.column, d.organisation.table),
                   {{"N", nmr}});
    for (const requisites::CopiedPersons &p : d.persons)
        for (const requisites::Copy &c : p.fields)
            db.execute(QStringLiteral("update %1 R set %2 = (select %3 from PASPO P where P.INS = R.%4) where R.%5 = :N%6")
                           .arg(p.table, c.column, c.orgColumn(), p.employee, p.key, carrying(c, QStringLiteral("R."))),
                       {{"N", nmr}});
    return saved;
}

QVariantMap makeOld(const requisites::Declaration &d, qint64 nmr, const QString &table, const QString &column,
                    bool person, qint64 ins)
{
    Database &db = copiesDb();
    // The levelling has to come first: run later, it would wipe out the difference made below.
    // After it the chosen value is the only declared one that differs.
    const QVariantMap saved = cardsAsCopied(d, nmr);
    const auto [old, mended] = sample(column);
    // An empty text is not a date, so an empty DR would be stored as null; for other columns an
    // empty sample is stored as an empty string.
    const QVariant oldValue = old.isEmpty() && column == QLatin1String("DR") ? QVariant() : QVariant(old);
    if (person) {
        const requisites::Copy &c = personCopy(d, table, column);
        db.execute(QStringLiteral("update PASPO set %1 = :V where INS = :I").arg(c.orgColumn()), {{"V", mended}, {"I", ins}});
        db.execute(QStringLiteral("update %1 set %2 = :V where NMR = :N and INS = :I%3").arg(table, column, carrying(c)),
                   {{"V", oldValue}, {"N", nmr}, {"I", ins}});
    } else {
        // For the organisation one column name serves both the card and the report's table.
        db.execute(QStringLiteral("update S_OFF set %1 = :V").arg(column), {{"V", mended}});
        db.execute(QStringLiteral("update %1 set %2 = :V where NMR = :N").arg(table, column), {{"V", oldValue}, {"N", nmr}});
    }
    return saved;
}

void restore(const QVariantMap &organisation)
{
    for (auto it = organisation.begin(); it != organisation.end(); ++it)
        copiesDb().execute(QStringLiteral("update S_OFF set %1 = :V").arg(it.key()), {{"V", it.value()}});
}

void checkAsked(const QList<Tzr_dlgSeen> &seen, const QString &caption, const QString &column, bool take,
                const QString &stored)
{
    QStringList said;
    for (const Tzr_dlgSeen &q : seen)
        said << q.Text1 + QLatin1Char('|') + q.Text2 + QLatin1Char('|') + q.Text3;
    // A negative index means no comparison was among the dialogs; the failure message then lists
    // every dialog that was seen.
    const int asked = testkit::comparisonAsked(seen);
    QVERIFY2(asked >= 0, qPrintable(QStringLiteral("no question: ") + said.join(QStringLiteral(" / "))));
    const QString listed = seen[asked].Text3;
    QCOMPARE(listed.count(QLatin1Char('\n')), 0);   // the one value that differs
    const auto [old, mended] = sample(column);
    QVERIFY2(listed.contains(QStringLiteral("«%1»: в отчете").arg(caption)), qPrintable(listed));
    // The kind reads as the card's choice names it, a date as a date.
    if (column != QLatin1String("LIC") && column != QLatin1String("DR"))
        QVERIFY2(listed.contains(testkit::differenceLine(caption, shown(old), shown(mended))),
                 qPrintable(listed));
    QCOMPARE(seen[asked].FocusButton, quint8(0));
    QCOMPARE(stored, take ? mended : old);
}

void answerPackNumber(bool *asked)
{
    // This only registers the answer, so it has to be called before forming opens the dialog. The
    // pointer is written to later, when the dialog comes, and must still be valid then.
    testkit::when<TAVERTAN_pch>([asked](TAVERTAN_pch *d) {
        if (asked)
            *asked = true;
        d->ePCH->setText(QStringLiteral("10000"));
        d->aSave->trigger();
    });
}

QStringList personsInFiles(const QStringList &paths)
{
    QStringList out;
    for (const QString &path : paths) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            // An unreadable file leaves an entry of its own, so a comparison with the expected
            // persons fails and shows the path.
            out << QStringLiteral("(unreadable) ") + path;
            continue;
        }
        QXmlStreamReader xml(QStringDecoder("windows-1251").decode(f.readAll()));
        QString nst;
        while (!xml.atEnd()) {
            // This returns false at an end tag too, not only at the end of the document, so the
            // loop goes on and walks the whole tree. A parse error ends it, and the persons read
            // so far are kept.
            if (!xml.readNextStartElement())
                continue;
            if (xml.name() == QStringLiteral("СтраховойНомер"))
                nst = xml.readElementText();
            else if (xml.name() == QStringLiteral("Фамилия") && !nst.isNull()) {
                // A surname counts only after an insurance number, and the number is cleared once
                // used, so a later surname without one is not taken for another person.
                out << nst + QLatin1Char(' ') + xml.readElementText();
                nst = QString();
            }
        }
    }
    return out;
}

}
