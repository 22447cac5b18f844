/*
 * Compares a report with its copy after a file was written and loaded again, by turning database
 * rows into sorted texts free of keys. A test takes report() of the source, loads the file while a
 * FreshDatabase object lives, takes report() of the copy, and hands both with the load's log to
 * loadFaults(). The other helpers fill the source with employees and with periods that use every
 * seniority code of a year. All of them use the one connection of zr_dm, so their results depend
 * on which database is attached at the time of the call.
 */
#include "readback_kit.h"

#include "core/zr_dm.h"
#include "platform/common/decimal.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "testkit/testkit.h"

#include <QRegularExpression>
#include <algorithm>

namespace readback {

namespace {

// Looked up at each call, so the helpers follow FreshDatabase when it attaches another file.
Database &db() { return zr_dm->db; }

QString valueText(const QVariant &v)
{
    // Null stays apart from a blank text, which gives an empty string. A stored text "null" cannot
    // be mistaken for it, since texts come out in capitals.
    if (v.isNull() || !v.isValid())
        return QStringLiteral("null");
    // Decimals and doubles take one form with two decimals, so the same amount compares equal
    // whichever of the two types the driver returned.
    if (v.userType() == qMetaTypeId<Decimal>() || v.typeId() == QMetaType::Double)
        return Decimal::fromVariant(v).value_or(Decimal()).toString(2, QLatin1Char('.'));
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(Qt::ISODate);
    // Trimmed: the format writes every text so (a forming's padded blank is none).
    return v.toString().trimmed().toUpper();
}

} // namespace

QStringList rows(const QString &select, const QVariantMap &params, const QStringList &keys)
{
    Query q(db(), select);
    q.setParams(params);
    q.open();
    QStringList out;
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < q.columnCount(); ++i) {
            const QString name = q.columns().at(size_t(i)).name;
            // Key columns differ between a report and its copy by nature, so they are dropped by
            // name, whatever the case. The column name stays in each cell, so that a difference
            // can say where it is.
            if (!keys.contains(name, Qt::CaseInsensitive))
                cells << name + QLatin1Char('=') + valueText(q.value(i));
        }
        out << cells.join(QLatin1Char('|'));
    }
    // Sorted by text, because the selects need not promise an order and the keys that could give
    // one are left out.
    std::sort(out.begin(), out.end());
    return out;
}

QStringList differences(const QString &what, const QStringList &source, const QStringList &copy)
{
    // Rows are paired by position, so both lists must come sorted from rows(). With three source
    // rows and two in the copy, row 3 is reported whole as missing. One row lacking further up
    // also shifts the rows after it, and their cells are then reported as changed.
    QStringList out;
    for (qsizetype i = 0; i < std::max(source.size(), copy.size()); ++i) {
        if (i >= source.size() || i >= copy.size()) {
            out << QStringLiteral("%1, row %2 %3: %4")
                       .arg(what)
                       .arg(i + 1)
                       .arg(i >= copy.size() ? QStringLiteral("missing") : QStringLiteral("added"),
                            i >= copy.size() ? source.at(i) : copy.at(i));
            continue;
        }
        const QStringList a = source.at(i).split(QLatin1Char('|')), b = copy.at(i).split(QLatin1Char('|'));
        for (qsizetype c = 0; c < std::max(a.size(), b.size()); ++c)
            if (a.value(c) != b.value(c))
                out << QStringLiteral("%1, row %2: %3 -> %4").arg(what).arg(i + 1).arg(a.value(c), b.value(c));
    }
    return out;
}

QList<QStringList> report(const QStringList &tables, qint64 nmr, const QStringList &keys)
{
    QList<QStringList> out;
    for (const QString &t : tables)
        out << rows(t, {{QStringLiteral("N"), nmr}}, keys);
    return out;
}

QStringList loadFaults(const QStringList &tables, const QList<QStringList> &source, const QList<QStringList> &loaded,
                       const QString &log, int persons, const QString &recordTable, qint64 copy, const QString &what)
{
    QStringList out;
    // The table's name is the first word after " from ": "select T.* from X T where ..." gives
    // "X". The selects must therefore write that word in small letters between blanks. A table
    // absent from either list counts as having no rows.
    for (int t = 0; t < tables.size(); ++t)
        out << differences(tables.at(t).section(QStringLiteral(" from "), 1, 1).section(QLatin1Char(' '), 0, 0),
                           source.value(t), loaded.value(t));
    const auto check = [&](const QString &caption, int stored) {
        const int logged = logCount(log, caption);
        if (logged != stored)
            out << QStringLiteral("log: %1 %2, stored %3").arg(caption).arg(logged).arg(stored);
    };
    check(QStringLiteral("Обработано ") + what, persons);
    check(QStringLiteral("Добавлено ") + what,
          db().selectValue(QStringLiteral("select count(*) from %1 where NMR = :N").arg(recordTable),
                           {{QStringLiteral("N"), copy}}).toInt());
    // Every employee in the book is counted as new, which holds only if the book was empty before
    // the load, as in a fresh database.
    check(QStringLiteral("Добавлено новых работников"), db().selectValue(QStringLiteral("select count(*) from PASPO")).toInt());
    return out;
}

qint64 addEmployee(const QStringList &person)
{
    // The key is drawn before the insert, so that it can be returned without reading the row back.
    // Parts missing from `person` are stored as empty texts.
    const qint64 ins = db().nextId();
    db().execute(QStringLiteral("insert into PASPO (INS, FM, IM, OT, NST) values (:I, :F, :M, :O, :S)"),
                 {{QStringLiteral("I"), ins}, {QStringLiteral("F"), person.value(0)}, {QStringLiteral("M"), person.value(1)},
                  {QStringLiteral("O"), person.value(2)}, {QStringLiteral("S"), person.value(3)}});
    return ins;
}

QStringList codes(const QString &list, const QString &year)
{
    Query q(db(), QStringLiteral("select P00 from V_P00_SEL(:T, :G) order by P00"));
    q.setParams({{QStringLiteral("T"), list}, {QStringLiteral("G"), year}});
    q.open();
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

int insertPeriods(const QString &table, const QString &key, const QString &mainKey, qint64 owner, const QString &year,
                  const QDate &from)
{
    QList<QStringList> lists;
    int n = 0;
    for (const char *l : {"P10", "P11", "P12", "P13", "P14"}) {
        // The lists stand in the order P10 to P14, and pick() below addresses them by that
        // position, 0 to 4. The longest one sets the number of periods, so each code of each list
        // is used at least once.
        lists << codes(QLatin1String(l), year);
        n = std::max(n, int(lists.last().size()));
    }
    // Shorter lists start over: with 3 codes, period 4 takes the code at 4 % 3 = 1. An empty list
    // gives an empty code.
    const auto pick = [&](int list, int i) {
        const QStringList &c = lists.at(list);
        return c.isEmpty() ? QString() : c.at(i % c.size());
    };
    // Units as the special conditions book gives them: months and days, hours and
    // minutes, or none.
    const auto unit = [](int i) { return QStringList{QStringLiteral("d"), QStringLiteral("m"), QString()}.at(i % 3); };
    const QString sql = QStringLiteral(
        "insert into %1 (%2, NMB, %3, DAT1, DAT2, P10, N11, P11, P11A, P12, P12V, P12A, P12B, P13, P13V, P13A, P13B, "
        "P13C, N14, P14, P14A) values (:K, :B, :M, :D1, :D2, :P10, null, :P11, :P11A, :P12, :P12V, :P12A, :P12B, :P13, "
        ":P13V, :P13A, :P13B, :P13C, null, :P14, :P14A)").arg(table, key, mainKey);
    // Adds one row and returns its key. An invalid day stores null dates, and a null `main` marks
    // a period of its own, not an additional line.
    const auto insert = [&](int i, const QVariant &main, const QDate &day) {
        const qint64 k = db().nextId();
        // The two units run one step apart, so the rows mix them: "d" with "m", then "m" with
        // none, then none with "d". Without a unit the figures beside it are 0.
        const QString u12 = unit(i), u13 = unit(i + 1);
        db().execute(sql, {{QStringLiteral("K"), k},
                           {QStringLiteral("B"), owner},
                           {QStringLiteral("M"), main},
                           {QStringLiteral("D1"), day.isValid() ? QVariant(day) : QVariant()},
                           {QStringLiteral("D2"), day.isValid() ? QVariant(day) : QVariant()},
                           {QStringLiteral("P10"), pick(0, i)},
                           {QStringLiteral("P11"), pick(1, i)},
                           {QStringLiteral("P11A"), QStringLiteral("23200000-%1").arg(17541 + i)},
                           {QStringLiteral("P12"), pick(2, i)},
                           {QStringLiteral("P12V"), u12},
                           {QStringLiteral("P12A"), u12.isEmpty() ? 0 : 10 + i},
                           {QStringLiteral("P12B"), u12.isEmpty() ? 0 : i % 24},
                           {QStringLiteral("P13"), pick(3, i)},
                           {QStringLiteral("P13V"), u13},
                           {QStringLiteral("P13A"), u13.isEmpty() ? 0 : 100 + i},
                           {QStringLiteral("P13B"), u13.isEmpty() ? 0 : 5 + i % 50},
                           {QStringLiteral("P13C"), Decimal::fromInt(25 * (i % 4 + 1)).divide(Decimal::fromInt(100), 2).toVariant()},
                           {QStringLiteral("P14"), pick(4, i)},
                           {QStringLiteral("P14A"), Decimal::fromInt(15 + 5 * (i % 10)).divide(Decimal::fromInt(100), 2).toVariant()}});
        return k;
    };
    // The additional line needs the key of its period, so the period goes in first. It takes the
    // codes of i + 1, which differ from its period's wherever a list has more than one code. This
    // stores 2 * n rows, but n is returned.
    for (int i = 0; i < n; ++i) {
        const qint64 main = insert(i, QVariant(), from.addDays(i));
        insert(i + 1, main, QDate());
    }
    return n;
}

FreshDatabase::FreshDatabase(const QString &name) : m_before(db().databaseName())
{
    // The card must be read and the query closed while the old database is still attached. It is
    // kept by column name and written back below with one "COLUMN = :COLUMN" for each.
    Query q(db(), QStringLiteral("select first 1 * from S_OFF"));
    q.open();
    QVariantMap card;
    if (q.next())
        for (int i = 0; i < q.columnCount(); ++i)
            card.insert(q.columns().at(size_t(i)).name, q.value(i));
    q.close();
    db().detach();
    db().attach(testkit::freshDatabase(name));
    QStringList sets;
    for (auto it = card.cbegin(); it != card.cend(); ++it)
        sets << QStringLiteral("%1 = :%1").arg(it.key());
    // An update changes nothing in an empty table, so a row is made first if the schema brought
    // none.
    if (db().selectValue(QStringLiteral("select count(*) from S_OFF")).toInt() == 0)
        db().execute(QStringLiteral("insert into S_OFF (ORG) values ('')"));
    db().execute(QStringLiteral("update S_OFF set ") + sets.join(QStringLiteral(", ")), card);
}

FreshDatabase::~FreshDatabase()
{
    // The fresh database is detached before the old one is attached, as both use the same
    // connection object. Rows read from the copy must be collected before this point.
    db().detach();
    db().attach(m_before);
}

int logCount(const QString &log, const QString &caption)
{
    int sum = 0;
    // The caption must open a line, and the figure must close it. Between them anything but a
    // colon may stand, such as " [+]". The caption is escaped, so that brackets in it count as
    // plain characters.
    const QRegularExpression re(QStringLiteral("^") + QRegularExpression::escape(caption) + QStringLiteral("[^:\\n]*: (\\d+)$"),
                                QRegularExpression::MultilineOption);
    // Blocks with 3 and 2 new employees give 5. A caption that is not in the log gives 0.
    for (auto it = re.globalMatch(log); it.hasNext();)
        sum += it.next().captured(1).toInt();
    return sum;
}

}
