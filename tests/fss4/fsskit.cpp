/*
 * Helpers for tests that prepare report rows directly in the database and read them back.
 * Everything goes through the connection held by the global zr_dm, so that module must exist
 * before any database helper is called. A test typically creates a report, passes the returned NMR
 * to the helpers that insert dependent rows, then adjusts or counts rows with SQL. Window tests
 * are bracketed by a start helper that clears state and a finish helper that checks the scripted
 * steps.
 */
#include "fsskit.h"

#include "core/zr_dm.h"
#include "fss4/a12/a12fss4_dm.h"
#include "fss4/a14/a14fss4_dm.h"
#include "fss4/a15/a15fss4_dm.h"
#include "fss4/a16/a16fss4_dm.h"
#include "fss4/afss4_dm.h"
#include "platform/common/decimal.h"
#include "platform/db/database.h"
#include "testkit/modal.h"
#include "testkit/testkit.h"

#include <QCoreApplication>
#include <QTest>

namespace fsskit {

Database &db()
{
    return zr_dm->db;
}

int count(const QString &sql, const QVariantMap &params)
{
    return db().selectValue(sql, params).toInt();
}

// Packs year and quarter into one integer; quarter(2014, 3) gives 14 * 1000 + 200 + 3 = 14203.
int quarter(int year, int q)
{
    return (year - 2000) * 1000 + 200 + q;
}

qint64 newReport(int nmp, const QDate &dat)
{
    const qint64 nmr = zr_dm->NextId();
    TAFSS4_dm::CreateReport(db(), nmr, dat, nmp);
    return nmr;
}

// Column names are spliced into the SQL while values are bound under the same names. The map must
// not be empty, or the SET clause has no assignments.
void set(const QString &table, const QString &key, qint64 id, const QVariantMap &values)
{
    QStringList parts;
    QVariantMap params = values;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        parts << it.key() + QStringLiteral(" = :") + it.key();
    // The row id shares the parameter map with the column values, so K_ must not also be a column
    // name in it.
    params.insert(QStringLiteral("K_"), id);
    db().execute(QStringLiteral("update %1 set %2 where %3 = :K_").arg(table, parts.join(QStringLiteral(", ")), key), params);
}

qint64 addOrder(const QString &table, qint64 nmr, const QString &tbl, const QString &mes, const QDate &dat,
                const QString &dok, const QString &smm)
{
    const qint64 nma = zr_dm->NextId();
    db().execute(QStringLiteral("insert into %1 (NMA, NMR, TBL, MES, DAT, DOK, SMM) values (:A, :R, :T, :M, :D, :K, :S)").arg(table),
                 {{"A", nma}, {"R", nmr}, {"T", tbl}, {"M", mes}, {"D", dat}, {"K", dok}, {"S", dec(smm.toLatin1().constData())}});
    return nma;
}

// Builds a sample row whose shape follows the list's role, then its calc kind. The number n is
// appended to identifying fields to keep rows distinct: n = 1 gives DOK 77001401. The list key and
// NMR are left for addListRow to fill in.
QVariantMap listRow(const fss::Child &list, int n)
{
    if (list.role == QLatin1String("C"))
        return {{"DOK", QStringLiteral("7700140%1").arg(n)}, {"PAT", "12"}, {"DAT1", QDate(2014, 1, 1)},
                {"DAT2", QDate(2014, 12, 31)}, {"SUMN", dec("50.00")}, {"SUM1", dec("5.00")}, {"SUM2", dec("6.00")},
                {"SUM3", dec("7.00")}};
    if (list.role == QLatin1String("D"))
        return {{"RFSS", QStringLiteral("780000000%1").arg(n)}, {"INN", QStringLiteral("78010000%1").arg(n)},
                {"OKVED", "45.21"}, {"T61P05", 3}, {"T61P06", dec("900.00")}, {"T61P07", dec("0.00")},
                {"T61P08", dec("300.00")}, {"T61P14", dec("0.20")}, {"T61P15", dec("0.20")}};
    QVariantMap row{{"INS", n}, {"FM", QStringLiteral("Сидоров%1").arg(n)}, {"IM", "Иван"}, {"OT", "Ильич"}};
    if (list.calc == fss::ChildCalc::Persons2014)
        row.insert({{"DAT1", QDate(2013, 1, 1)}, {"DAT2", QDate(2015, 1, 1)}, {"SUMN", dec("100.00")},
                    {"SUM1", dec("10.00")}, {"SUM2", dec("20.00")}, {"SUM3", dec("30.00")}});
    else
        row.insert({{"INN", "500100732259"}, {"NST", "112-233-445 95"}, {"GRA", "860"}});
    return row;
}

qint64 addListRow(const fss::Child &list, qint64 nmr, const QVariantMap &row)
{
    const qint64 key = zr_dm->NextId();
    QVariantMap r = row;
    // Inserting into the copy replaces any key or NMR the caller supplied.
    r.insert(list.key, key);
    r.insert(QStringLiteral("NMR"), nmr);
    QStringList names, params;
    // Names and placeholders come from one pass over the map, which keeps the two lists aligned.
    for (auto it = r.constBegin(); it != r.constEnd(); ++it) {
        names << it.key();
        params << QLatin1Char(':') + it.key();
    }
    db().execute(QStringLiteral("insert into %1 (%2) values (%3)").arg(list.table, names.join(','), params.join(',')), r);
    return key;
}

// Sums the rows carrying this NMR across the listed tables, so zero means none of them still
// refers to the report.
int rowsOf(qint64 nmr)
{
    int n = 0;
    for (const char *t : {"AFSS4", "A12FSS4", "A12FSS4A", "A12FSS4B", "A14FSS4", "A14FSS4A", "A14FSS4B", "A14FSS4C",
                          "A15FSS4", "A15FSS4A", "A15FSS4B", "A15FSS4C", "A15FSS4D"})
        n += count(QStringLiteral("select count(*) from %1 where NMR = :N").arg(QLatin1String(t)), {{"N", nmr}});
    return n;
}

fss::Values zeroRow(const fss::Year &y)
{
    fss::Values v;
    for (const fss::Column &c : y.columns) {
        if (c.kind == fss::Kind::Text)
            v.insert(c.name, QString());
        else if (c.kind == fss::Kind::Date)
            v.insert(c.name, QVariant());
        else
            v.insert(c.name, Decimal().toVariant());
    }
    return v;
}

// Creates just the modules whose global pointer is null, so repeated calls keep existing
// instances. qApp becomes their parent, so the application object must exist first.
void ensureDataModules()
{
    if (!AFSS4_dm)
        AFSS4_dm = new TAFSS4_dm(qApp);
    if (!A12FSS4_dm)
        A12FSS4_dm = new TA12FSS4_dm(qApp);
    if (!A14FSS4_dm)
        A14FSS4_dm = new TA14FSS4_dm(qApp);
    if (!A15FSS4_dm)
        A15FSS4_dm = new TA15FSS4_dm(qApp);
    if (!A16FSS4_dm)
        A16FSS4_dm = new TA16FSS4_dm(qApp);
}

// The text must be a valid decimal, because the parse result is dereferenced directly.
QVariant dec(const char *text)
{
    return Decimal::parse(QLatin1String(text))->toVariant();
}

void startWindowTest()
{
    db().execute(QStringLiteral("delete from AFSS4"));
    testkit::resetSteps();
    testkit::closePopups(true);
}

void finishWindowTest()
{
    // Settling comes before the counters are read, so they are compared afterwards. A failed
    // QCOMPARE returns from this helper, not from the calling test.
    testkit::settle();
    QCOMPARE(testkit::failedSteps(), 0);
    QCOMPARE(testkit::pendingSteps(), 0);
}

}
