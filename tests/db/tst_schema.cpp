// The core's database objects, on a database made fresh from db/schema (and the
// address classifier from db/kladr): seed rows, the list procedures and their
// filters, the key procedures of new employees and the duplicate refusals.
#include "platform/common/codepage.h"
#include "platform/common/decimal.h"
#include "platform/db/database.h"
#include "platform/db/dberror.h"
#include "platform/db/query.h"
#include "testkit/suite.h"
#include "testkit/testkit.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>

namespace {

// Every row of a select as a list of values per row.
QList<QVariantList> rows(Database &db, const QString &sql, const QVariantMap &params = {})
{
    // The parameters are set before the query is opened, and values are read by position, so
    // callers depend on the order of the select list. A select without rows gives an empty list;
    // callers that take first() rely on at least one row.
    Query q(db, sql);
    q.setParams(params);
    q.open();
    QList<QVariantList> out;
    while (q.next()) {
        QVariantList r;
        for (int i = 0; i < q.columnCount(); ++i)
            r << q.value(i);
        out << r;
    }
    return out;
}

// The first value of each row as text, in the order the database returned the rows; any further
// columns are dropped. A null comes out as an empty text, so a test that must tell the two apart
// reads rows() instead.
QStringList column(Database &db, const QString &sql, const QVariantMap &params = {})
{
    QStringList out;
    for (const QVariantList &r : rows(db, sql, params))
        out << r.value(0).toString();
    return out;
}

// Fetches the whole result and counts its rows. A "select count(*)" would therefore always give 1
// here; callers write "select 1 from ..." instead.
int count(Database &db, const QString &sql, const QVariantMap &params = {})
{
    return int(rows(db, sql, params).size());
}

// One output value of a procedure called without arguments. The name is joined into the statement
// because a name cannot be a parameter, and the value is read by its output name straight after
// execute(), with no next().
QVariant procOut(Database &db, const QString &proc, const QString &out)
{
    Query q(db, QStringLiteral("execute procedure ") + proc);
    q.execute();
    return q.value(out);
}

// Sets the generator of the employees' certificate numbers by hand.
void setCertificateGenerator(Database &db, qint64 value)
{
    // gen_id only adds a step, so the step is the wanted value less the present one, which gen_id
    // with a step of 0 reads without moving it. From 12 to 40000 the step is 39988, and a negative
    // step moves the generator back.
    db.execute("execute block (X bigint = :V) as declare d bigint; "
               "begin d = gen_id(PASPO_SPN, X - gen_id(PASPO_SPN, 0)); end",
               {{"V", value}});
}

// The parts of a person's name, wherever a table or a procedure keeps them.
const char *const kNameColumns = "('FM','IM','OT','FML','IML','OTL','FMO','IMO','OTO')";

// What a database says of its name columns, parameters or procedures, one line each.
QStringList nameMetadata(Database &db, const QString &what)
{
    // Both width queries put the length last on the line, so a caller can test a line by its
    // ending. Anything other than the two named kinds falls through to the procedure bodies.
    QString sql;
    if (what == QLatin1String("table columns"))
        sql = QStringLiteral("select trim(r.RDB$RELATION_NAME) || '.' || trim(r.RDB$FIELD_NAME) || ' ' || f.RDB$CHARACTER_LENGTH "
                             "from RDB$RELATION_FIELDS r join RDB$FIELDS f on f.RDB$FIELD_NAME = r.RDB$FIELD_SOURCE "
                             "where coalesce(r.RDB$SYSTEM_FLAG, 0) = 0 and trim(r.RDB$FIELD_NAME) in %1 order by 1");
    else if (what == QLatin1String("procedure parameters"))
        sql = QStringLiteral("select trim(p.RDB$PROCEDURE_NAME) || '.' || trim(p.RDB$PARAMETER_NAME) || ' ' || f.RDB$CHARACTER_LENGTH "
                             "from RDB$PROCEDURE_PARAMETERS p join RDB$FIELDS f on f.RDB$FIELD_NAME = p.RDB$FIELD_SOURCE "
                             "where coalesce(p.RDB$SYSTEM_FLAG, 0) = 0 and trim(p.RDB$PARAMETER_NAME) in %1 order by 1");
    else
        // A procedure's body holds its variables: the same text, the same widths. The
        // line is a blob, whose order is where the engine stored it: ordered by the name.
        sql = QStringLiteral("select trim(RDB$PROCEDURE_NAME) || ' ' || RDB$PROCEDURE_SOURCE from RDB$PROCEDURES "
                             "where coalesce(RDB$SYSTEM_FLAG, 0) = 0 and RDB$PROCEDURE_SOURCE is not null "
                             "order by RDB$PROCEDURE_NAME");
    QStringList out;
    // Comments aside: an update script need not carry a body's notes.
    static const QRegularExpression comment(QStringLiteral("/\\*.*?\\*/|--[^\\n]*"),
                                            QRegularExpression::DotMatchesEverythingOption);
    // Only the two width queries hold a %1 for the list of names. Comments are cut before
    // simplified() runs: a "--" comment ends at its line break, and once the breaks had become
    // spaces it would swallow the rest of the body. After that, differences of layout no longer
    // count.
    for (QString line : column(db, sql.contains(QLatin1String("%1")) ? sql.arg(QLatin1String(kNameColumns)) : sql))
        out << line.remove(comment).simplified();
    return out;
}

// A database as installed before names took 40 characters: the schema of today with
// every name column, parameter and variable back at 25.
QString databaseOfShortNames()
{
    const QString dir = testkit::tempDir() + QStringLiteral("/schema25");
    QDir().mkpath(dir);
    const QDir schema(testkit::sourceDir() + QStringLiteral("/db/schema"));
    // The name and the spaces after it are captured so that the replacement puts them back and
    // changes the width alone: "FM   VARCHAR(40)" becomes "FM   VARCHAR(25)". The word boundary
    // leaves longer names that merely end in one of these untouched, and "D_FIO AS" catches the
    // definition of the domain.
    const QRegularExpression wide(QStringLiteral("\\b(FM|IM|OT|FML|IML|OTL|FMO|IMO|OTO|D_FIO AS)( +)VARCHAR\\(40\\)"));
    // The copies keep their file names, so the scripts are found under the same names and in the
    // same order as in db/schema.
    for (const QString &name : schema.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
        // Both files are closed at the end of each turn of the loop, so every copy is fully
        // written before the database is made from the directory.
        QFile in(schema.filePath(name)), out(dir + QLatin1Char('/') + name);
        // An empty path tells the caller that a script could not be copied; no database is made
        // then.
        if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly))
            return {};
        out.write(QString::fromUtf8(in.readAll()).replace(wide, QStringLiteral("\\1\\2VARCHAR(25)")).toUtf8());
    }
    // A file already at this path is removed first, so the result holds only what the changed
    // scripts make. The path is returned with no connection open on it.
    const QString path = testkit::tempDir() + QStringLiteral("/names25.fdb");
    QFile::remove(path);
    Database::createFromScripts(path, dir);
    return path;
}

// The result of parse is used without a check, so the text must be a valid number; here it is
// given the literals of the rate tables.
Decimal dec(const char *text) { return *Decimal::parse(QString::fromLatin1(text)); }

} // namespace

// Qt Test runs the slots in the order of their declaration, and a slot ending in _data supplies
// the rows for the slot of the same name. Most cases work on the one database behind m_db and some
// leave rows in it, so a new case should mark its own rows, compare counts with a count taken
// before, or clean up after itself.
class TestSchema : public QObject {
    Q_OBJECT
    Database *m_db = nullptr;

private slots:
    void initTestCase()
    {
        // The testkit hands out a reference, so the class only keeps a pointer to the database and
        // does not delete it.
        m_db = &testkit::database(QStringLiteral("schema"));
    }

    void organisationRow()
    {
        Database &db = *m_db;
        // Selecting 1 and counting rows shows that the table holds exactly one row, neither none
        // nor two.
        QCOMPARE(count(db, "select 1 from S_OFF"), 1);
        Query q(db, "select * from S_OFF_REF");
        q.open();
        QVERIFY(q.next());
        // The list is compared as a whole, so the order of the columns counts as well as their
        // names. Adding a column to the procedure means adding it here at the same place.
        const QStringList expected = {
            "LIC", "ORG", "FML", "IML", "OTL", "OGRN", "INN", "KPP", "RPFR", "RFMS", "RFSS",
            "RFSSDK", "RFSSKP", "OKTMO", "OKATO", "OKVED", "OKVED2", "OKPO", "OKOPF", "OKFS",
            "ADR", "TLF", "OTV", "FMO", "IMO", "OTO", "PRG", "VER"};
        QStringList names;
        for (const ColumnInfo &c : q.columns())
            names << c.name;
        QCOMPARE(names, expected);
        QCOMPARE(q.value("PRG").toString(), QStringLiteral("vertan"));
        QCOMPARE(q.value("VER").toDate(), QDate(2019, 8, 26));
        // Texts of a new database are empty texts, not nulls.
        QCOMPARE(q.value("ORG").typeId(), QMetaType::QString);
        // This check is what tells an empty text from a null: toString() gives an empty string for
        // both, so the comparison after it would pass either way.
        QVERIFY(!q.value("ORG").isNull());
        QCOMPARE(q.value("ORG").toString(), QString());
        // The program key column holds the whole key.
        const ColumnInfo &prg = q.columns().at(26);
        // Position 26, counted from 0, is PRG in the list of names checked above; a column put in
        // before it moves this index too.
        QVERIFY(prg.size >= 10);
        // The version check's columns exist and start empty.
        QVERIFY(rows(db, "select DINS, DAUT, UVER from S_OFF").first().at(0).isNull());
    }

    void newEmployeeKeys()
    {
        Database &db = *m_db;
        // Four draws of each key, taken in turn, give three neighbouring pairs to compare. Only
        // growth is required, not steps of one.
        QList<qint64> ins, spn;
        for (int i = 0; i < 4; ++i) {
            ins << procOut(db, "PASPO_NXT_INS", "INS_NXT").toLongLong();
            spn << procOut(db, "PASPO_NXT_SPN", "SPN_NXT").toLongLong();
        }
        for (int i = 1; i < 4; ++i) {
            QVERIFY2(ins[i] > ins[i - 1], "INS_NXT must grow");
            QVERIFY2(spn[i] > spn[i - 1], "SPN_NXT must grow");
        }
        // A number the user has already given to somebody is not handed out again.
        const qint64 taken = spn.last() + 1;
        // The number put in is the one right after the last draw, the one a plain counter would
        // give next. If the last draw was 4, an employee now holds 5, and the procedure must
        // answer with something above 5. The row stays in the table afterwards.
        db.execute("insert into PASPO (INS, FM, SPN) values (:INS, :FM, :SPN)",
                   {{"INS", procOut(db, "PASPO_NXT_INS", "INS_NXT")}, {"FM", QStringLiteral("Занятый")},
                    {"SPN", taken}});
        const qint64 next = procOut(db, "PASPO_NXT_SPN", "SPN_NXT").toLongLong();
        QVERIFY(next > taken);
        // Keys of employees do not collide with keys drawn for other rows.
        const qint64 generic = db.nextId();
        // Both kinds of key must come out of one growing sequence for this to hold: a key drawn
        // later for any row is higher than the employees' keys drawn before it.
        QVERIFY(generic > ins.last());
    }

    // A generator set past the numbers a certificate can carry (1 to 32767), or below
    // them, gives the first free number and goes on after it; every number is one no
    // employee holds.
    void certificateNumberPastItsRange_data()
    {
        // The three columns are the generator's value before the first draw, the numbers employees
        // already hold, and the numbers that successive draws must give.
        QTest::addColumn<qint64>("generator");
        QTest::addColumn<QList<int>>("taken");
        QTest::addColumn<QList<int>>("expected");
        // With 1, 2 and 4 held, the first draw finds the gap at 3; 3 is then stored, 4 is passed
        // over, and 5 and 6 follow.
        QTest::newRow("past the range, gaps below") << qint64(40000) << QList<int>{1, 2, 4} << QList<int>{3, 5, 6};
        QTest::newRow("every other number taken") << qint64(40000) << QList<int>{1, 3, 5} << QList<int>{2, 4, 6};
        // From 32766 the next number, 32767, is still valid and is given. The draw after it starts
        // again from 1, passes the held 1 and 2 and gives 3, then 4.
        QTest::newRow("the last number, then from the start") << qint64(32766) << QList<int>{1, 2} << QList<int>{32767, 3, 4};
        QTest::newRow("far past, nothing taken") << qint64(70000) << QList<int>{} << QList<int>{1, 2, 3};
        QTest::newRow("below the range") << qint64(-10) << QList<int>{1} << QList<int>{2, 3, 4};
    }

    // Each case prepares the held numbers and the generator, then draws as many numbers as it
    // expects. Certificate numbers cleared from employees of other cases are not put back, so a
    // later case cannot count on finding them.
    void certificateNumberPastItsRange()
    {
        QFETCH(qint64, generator);
        QFETCH(QList<int>, taken);
        QFETCH(QList<int>, expected);
        Database &db = *m_db;
        // A step of 0 reads the generator without using up a number.
        const qint64 was = db.selectValue("select gen_id(PASPO_SPN, 0) from RDB$DATABASE").toLongLong();
        // A failed QCOMPARE returns from the slot at once, so the cleaning up sits in a guard that
        // runs on every way out. It is set before the first change, and the value it restores was
        // read before it.
        const auto restore = qScopeGuard([&] {
            db.execute("delete from PASPO where FM = 'Номер'");
            setCertificateGenerator(db, was);
        });
        // Only this case's numbers are taken: those the employees of other cases hold are freed.
        db.execute("update PASPO set SPN = null where SPN is not null");
        for (int n : taken)
            db.execute("insert into PASPO (INS, FM, SPN) values (gen_id(NMR_ID, 1), 'Номер', :SPN)", {{"SPN", n}});
        // The generator is set after the held numbers are stored, right before the draws, so the
        // first draw starts from exactly the value of the case.
        setCertificateGenerator(db, generator);
        QList<int> got;
        for (int i = 0; i < expected.size(); ++i) {
            // Each drawn number is stored with an employee before the next draw, as happens when
            // employees are added one after another, so the next draw has to find a different
            // number.
            got << procOut(db, "PASPO_NXT_SPN", "SPN_NXT").toInt();
            db.execute("insert into PASPO (INS, FM, SPN) values (gen_id(NMR_ID, 1), 'Номер', :SPN)", {{"SPN", got.last()}});
        }
        QCOMPARE(got, expected);
    }

    // An installed database whose generator a refused load left past the numbers a
    // certificate carries: its update sets it back to the highest number held, and
    // leaves one within the range as it is.
    void updateSetsBackACertificateGenerator_data()
    {
        QTest::addColumn<qint64>("generator");
        QTest::addColumn<int>("highest");   // the highest number held; 0: none
        QTest::addColumn<qint64>("expected");
        QTest::newRow("past the range") << qint64(50001) << 7 << qint64(7);
        // 32768 is the first value past the range. With no number held the generator goes to 0, so
        // that counting can start again from 1.
        QTest::newRow("past the range, no number held") << qint64(32768) << 0 << qint64(0);
        // The highest number held is 7, yet the generator stays at 100: a value within the range
        // is left alone even when it is far ahead of the numbers in use.
        QTest::newRow("within the range") << qint64(100) << 7 << qint64(100);
    }

    void updateSetsBackACertificateGenerator()
    {
        QFETCH(qint64, generator);
        QFETCH(int, highest);
        QFETCH(qint64, expected);
        Database &db = *m_db;
        // Only the inserted employee is removed at the end; the generator keeps the value the case
        // leaves it with.
        const auto restore = qScopeGuard([&] { db.execute("delete from PASPO where FM = 'Номер'"); });
        db.execute("update PASPO set SPN = null where SPN is not null");
        // A highest number of 0 means that nobody holds one, so no row is stored and every SPN in
        // the table is null.
        if (highest)
            db.execute("insert into PASPO (INS, FM, SPN) values (gen_id(NMR_ID, 1), 'Номер', :SPN)", {{"SPN", highest}});
        setCertificateGenerator(db, generator);
        const QDir updates(testkit::sourceDir() + QStringLiteral("/db/update"));
        // The script is found by the ending of its name, whatever stands before it. Exactly one
        // must match, so a second script with this ending fails the case before anything is run.
        const QStringList scripts = updates.entryList({QStringLiteral("*_certificate_numbers.sql")}, QDir::Files);
        QCOMPARE(scripts.size(), 1);
        db.executeScriptFile(updates.filePath(scripts.first()));
        QCOMPARE(db.selectValue("select gen_id(PASPO_SPN, 0) from RDB$DATABASE").toLongLong(), expected);
    }

    void periodCodes_data()
    {
        QTest::addColumn<QString>("fon");
        QTest::addColumn<QString>("god");
        QTest::addColumn<QString>("per");
        QTest::addColumn<int>("nmp");
        QTest::addColumn<QString>("ms1");
        QTest::addColumn<QString>("ms2");
        // The expected code is made of the year less 2000, the family and the place of the period
        // within the year: 15101 is 15 * 1000 + 1 * 100 + 1. The last two columns are the first
        // and last month as two-digit texts.
        QTest::newRow("2-NDFL year") << "1" << "2015" << "34" << 15101 << "01" << "12";
        QTest::newRow("4-FSS half-year 2013") << "2" << "2013" << "06" << 13202 << "01" << "06";
        QTest::newRow("4-FSS nine months 2017") << "2" << "2017" << "09" << 17203 << "01" << "09";
        // PER has a meaning only together with the family and the year. In family 3 the "2" of
        // 2010 is the second half-year, months 07 to 12, while the "4" of 2013 is a quarter,
        // months 10 to 12.
        QTest::newRow("ADV-6-2 1st half-year 2010") << "3" << "2010" << "1" << 10301 << "01" << "06";
        QTest::newRow("ADV-6-2 2nd half-year 2010") << "3" << "2010" << "2" << 10302 << "07" << "12";
        QTest::newRow("ADV-6-2 4th quarter 2013") << "3" << "2013" << "4" << 13304 << "10" << "12";
        // Here PER is "9" but the code ends in 03: the code counts periods, it does not repeat
        // PER. The "6" of the second quarter of 2014 below gives 14402 in the same way.
        QTest::newRow("section 6 3rd quarter 2015") << "3" << "2015" << "9" << 15303 << "07" << "09";
        QTest::newRow("RSV-1 2nd quarter 2014") << "4" << "2014" << "6" << 14402 << "04" << "06";
        // Up to 2013 the Fund's types code the year 12; from 2014 it is 0.
        QTest::newRow("RSV-1 year 2010") << "4" << "2010" << "12" << 10404 << "10" << "12";
        QTest::newRow("RSV-1 year 2013") << "4" << "2013" << "12" << 13404 << "10" << "12";
        QTest::newRow("RSV-1 year 2014") << "4" << "2014" << "0" << 14404 << "10" << "12";
        QTest::newRow("SZV-6-3 2012") << "5" << "2012" << "0" << 12501 << "01" << "12";
        QTest::newRow("6-NDFL 1st quarter 2016") << "6" << "2016" << "21" << 16601 << "01" << "03";
        QTest::newRow("tax RSV year 2019") << "7" << "2019" << "34" << 19704 << "01" << "12";
    }

    void periodCodes()
    {
        QFETCH(QString, fon);
        QFETCH(QString, god);
        QFETCH(QString, per);
        QFETCH(int, nmp);
        QFETCH(QString, ms1);
        QFETCH(QString, ms2);
        // The family goes in as the procedure's argument and the year and period filter its
        // result. Exactly one row must remain: none would mean a missing period, two an ambiguous
        // one.
        const QList<QVariantList> r =
            rows(*m_db, "select NMP, MS1, MS2 from V_PER_SEL(:FON_) where GOD = :GOD and PER = :PER",
                 {{"FON_", fon}, {"GOD", god}, {"PER", per}});
        QCOMPARE(r.size(), 1);
        QCOMPARE(r[0][0].toInt(), nmp);
        QCOMPARE(r[0][1].toString(), ms1);
        QCOMPARE(r[0][2].toString(), ms2);
    }

    // Every family's list follows the code rule and ascends, which the pickers rely on.
    void periodListOrder()
    {
        Database &db = *m_db;
        for (const QString fon : {"1", "2", "3", "4", "5", "6", "7"}) {
            const QList<QVariantList> r = rows(db, "select * from V_PER_SEL(:FON_)", {{"FON_", fon}});
            QVERIFY2(!r.isEmpty(), qPrintable(fon));
            // prev starts below any code, and within counts the periods of the current year,
            // beginning again at 1 when the year changes. This needs the rows of one year to stand
            // together, which the ascending codes ensure.
            int prev = 0, prevYear = 0, within = 0;
            for (const QVariantList &row : r) {
                const int code = row[0].toInt();
                const int year = row[2].toString().toInt();
                QCOMPARE(row[1].toString(), fon);
                // Strictly greater, so a code that stood twice in a list would fail here too.
                QVERIFY(code > prev);
                within = (year == prevYear) ? within + 1 : 1;
                // The fourth period of 2013 in family 3 gives 13 * 1000 + 3 * 100 + 4 = 13304. The
                // place in the year has two digits, so a family could have at most 99 periods a
                // year before its codes ran into the next family's.
                QCOMPARE(code, (year - 2000) * 1000 + fon.toInt() * 100 + within);
                prev = code;
                prevYear = year;
            }
        }
        // An unknown family gives an empty list and not an error.
        QCOMPARE(count(db, "select * from V_PER_SEL('9')"), 0);
        // The bound used by the ADV-6-2 picker cuts exactly after 2013.
        QCOMPARE(column(db, "select max(NMP) from V_PER where FON = '3' and NMP <= 14000").first(),
                 QStringLiteral("13304"));
    }

    // STS_: null lists every row, an empty text the rows in use, "#" the switched-off.
    void statusFilter_data()
    {
        // Each row pairs a list with a statement that switches off the row with the lowest key in
        // that same list. The year in the statement must match the year in the select, or the
        // marked row would not be in the list being counted.
        QTest::addColumn<QString>("sel");      // the list with :STS_
        QTest::addColumn<QString>("off");      // switches one row off
        QTest::newRow("PASPO") << "select * from PASPO_SEL(:STS_)"
                               << "update PASPO set STS = '#' where INS = (select min(INS) from PASPO)";
        // The rows switched off here stay so for the cases that follow. The rate checks pass null
        // as the status and therefore still see them.
        QTest::newRow("V_KAT") << "select * from V_KAT_SEL('2014', :STS_)"
                               << "execute procedure V_KAT_UPD((select min(NMR) from V_KAT where GOD = '2014'), '#')";
        QTest::newRow("V_KUT") << "select * from V_KUT_SEL('2015', :STS_)"
                               << "execute procedure V_KUT_UPD((select min(NMR) from V_KUT where GOD = '2015'), '#')";
        QTest::newRow("V_TAR") << "select * from V_TAR_SEL('2016', :STS_)"
                               << "update V_TAR set STS = '#' where NMR = (select min(NMR) from V_TAR where GOD = '2016')";
        QTest::newRow("V_P11") << "select * from V_P11_SEL(:STS_)"
                               << "update V_P11 set STS = '#' where NMR = (select min(NMR) from V_P11)";
        QTest::newRow("V_P14") << "select * from V_P14_SEL(:STS_)"
                               << "update V_P14 set STS = '#' where NMR = (select min(NMR) from V_P14)";
    }

    void statusFilter()
    {
        QFETCH(QString, sel);
        QFETCH(QString, off);
        Database &db = *m_db;
        // Employees are the user's own data, so two are added to be sure that the list has enough
        // rows; the other lists are counted as they stand.
        if (sel.contains("PASPO")) {
            for (const char *fm : {"Петров", "Сидорова"})
                db.execute("insert into PASPO (INS, FM) values (gen_id(NMR_ID, 1), :FM)",
                           {{"FM", QString::fromUtf8(fm)}});
        }
        const int all = count(db, sel, {{"STS_", QVariant()}});
        // With two rows or more, switching one off still leaves a row in use, so a filter that
        // returned nothing at all could not pass for a working one.
        QVERIFY(all >= 2);
        // At the start no row of the list may be switched off. The case itself leaves one switched
        // off, so it holds only once per list on the same database.
        QCOMPARE(count(db, sel, {{"STS_", QString()}}), all);
        QCOMPARE(count(db, sel, {{"STS_", QStringLiteral("#")}}), 0);
        // One row changes sides: with 10 rows at first, null still gives 10, the empty text 9 and
        // "#" 1. The three counts together show that the row is neither lost nor listed on both
        // sides.
        db.execute(off);
        QCOMPARE(count(db, sel, {{"STS_", QVariant()}}), all);
        QCOMPARE(count(db, sel, {{"STS_", QString()}}), all - 1);
        QCOMPARE(count(db, sel, {{"STS_", QStringLiteral("#")}}), 1);
    }

    void statusProceduresChangeOnlyTheMark()
    {
        Database &db = *m_db;
        // "first 1" with an order by the key picks the same row each time. Its six values are kept
        // to be compared with those read back after the change.
        const QVariantList before =
            rows(db, "select first 1 NMR, KAT, S66, S67, N67, SMX from V_KAT where GOD = '2012' order by NMR").first();
        db.execute("execute procedure V_KAT_UPD(:N, '#')", {{"N", before[0]}});
        const QVariantList after =
            rows(db, "select NMR, KAT, S66, S67, N67, SMX, STS from V_KAT_REF(:N, '2012')", {{"N", before[0]}}).first();
        // The first six columns must be just as before; the status comes last in the second select
        // so that it can be checked on its own.
        QCOMPARE(after.mid(0, 6), before);
        QCOMPARE(after[6].toString(), QStringLiteral("#"));
        // The key alone is not enough: the same row asked for under another year is not found.
        QCOMPARE(count(db, "select * from V_KAT_REF(:N, '2013')", {{"N", before[0]}}), 0);
    }

    // The rate lists of a year carry the statutory rates exactly.
    void yearRates_data()
    {
        QTest::addColumn<QString>("sel");
        QTest::addColumn<QString>("god");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("rates");
        // The code comes first and the rates follow in the order of the expected texts. The null
        // status lists rows in use and switched off alike.
        const QString kat = "select KAT, S66, S67, N67, SMX from V_KAT_SEL(:GOD_, null)";
        const QString tar = "select TAR, S66, S67, N67, SMX, FMS, TMS from V_TAR_SEL(:GOD_, null)";
        const QString kut = "select KUT, PP1, PP2 from V_KUT_SEL(:GOD_, null)";
        QTest::newRow("category 2010") << kat << "2010" << "НР" << QStringList{"20", "14", "6", "0"};
        QTest::newRow("category 2011") << kat << "2011" << "НР" << QStringList{"26", "20", "6", "0"};
        QTest::newRow("category 2013") << kat << "2013" << "НР" << QStringList{"22", "16", "6", "10"};
        QTest::newRow("category 2017") << kat << "2017" << "НР" << QStringList{"22", "0", "0", "10"};
        QTest::newRow("category 2017 foreigner") << kat << "2017" << "ВПЭД" << QStringList{"20", "0", "0", "0"};
        // An empty list of rates means that the code must be missing from that year's list, not
        // that its rates are zero.
        QTest::newRow("category 2017 no КЛН") << kat << "2017" << "КЛН" << QStringList{};
        QTest::newRow("tariff 2010") << tar << "2010" << "01" << QStringList{"20", "14", "6", "0", "1.1", "2"};
        QTest::newRow("tariff 2011") << tar << "2011" << "01" << QStringList{"26", "20", "6", "0", "3.1", "2"};
        QTest::newRow("tariff 2012") << tar << "2012" << "01" << QStringList{"22", "16", "6", "10", "5.1", "0"};
        QTest::newRow("tariff 2016 IT") << tar << "2016" << "06" << QStringList{"8", "0", "0", "0", "4", "0"};
        QTest::newRow("tariff 2009 none") << tar << "2009" << "01" << QStringList{};
        QTest::newRow("tariff 2017 general") << tar << "2017" << "01" << QStringList{"22", "0", "0", "10", "5.1", "0"};
        QTest::newRow("tariff 2017 companies") << tar << "2017" << "04" << QStringList{"8", "0", "0", "0", "4", "0"};
        QTest::newRow("tariff 2017 free port") << tar << "2017" << "16" << QStringList{"6", "0", "0", "0", "0.1", "0"};
        QTest::newRow("tariff 2017 no 17") << tar << "2017" << "17" << QStringList{};
        QTest::newRow("no assessment 2014") << kut << "2014" << "---" << QStringList{"6", "4"};
        QTest::newRow("no assessment 2015") << kut << "2015" << "---" << QStringList{"9", "6"};
        QTest::newRow("harmful 3.3 2016") << kut << "2016" << "В3.3" << QStringList{"6", "6"};
        QTest::newRow("no assessment 2017") << kut << "2017" << "---" << QStringList{"9", "6"};
        QTest::newRow("dangerous 2017") << kut << "2017" << "О4" << QStringList{"8", "8"};
    }

    void yearRates()
    {
        QFETCH(QString, sel);
        QFETCH(QString, god);
        QFETCH(QString, code);
        QFETCH(QStringList, rates);
        const QList<QVariantList> r = rows(*m_db, sel, {{"GOD_", god}});
        // The pointer looks into r, which must therefore live until the rates are compared. It
        // stays null when no row has the code.
        const QVariantList *found = nullptr;
        for (const QVariantList &row : r)
            if (row[0].toString() == code)
                found = &row;
        if (rates.isEmpty()) {
            QVERIFY(!found);
            return;
        }
        QVERIFY2(found, qPrintable(code));
        for (int i = 0; i < rates.size(); ++i) {
            // Column 0 holds the code, so rate i stands in column i + 1.
            const QVariant v = found->at(i + 1);
            // Rates such as 1.1 or 0.1 have no exact binary form, so the value must arrive as a
            // Decimal before it is compared with the expected one.
            QVERIFY2(v.canConvert<Decimal>(), "rates are exact decimals");
            QCOMPARE(v.value<Decimal>(), dec(rates[i].toLatin1().constData()));
        }
    }

    void codeListValidity_data()
    {
        // The probe code runs from 2010 to 2013, and the cases stand on both sides of each end:
        // both end years belong to the window, 2009 and 2014 do not. A null year lists codes
        // whatever their years.
        QTest::addColumn<QVariant>("year");
        QTest::addColumn<bool>("listed");
        QTest::newRow("before") << QVariant(QStringLiteral("2009")) << false;
        QTest::newRow("first year") << QVariant(QStringLiteral("2010")) << true;
        QTest::newRow("last year") << QVariant(QStringLiteral("2013")) << true;
        QTest::newRow("after") << QVariant(QStringLiteral("2014")) << false;
        QTest::newRow("no year") << QVariant() << true;
    }

    void codeListValidity()
    {
        QFETCH(QVariant, year);
        QFETCH(bool, listed);
        Database &db = *m_db;
        // The code is stored by the first case that runs and found by the later ones. It stays in
        // the table, as a second insert for every data row would repeat it.
        if (count(db, "select 1 from V_P00 where T = 'P14' and P00 = 'ТЕСТ'") == 0)
            db.execute("insert into V_P00 (NMR, T, P00, GD1, GD2, NAM) "
                       "values (gen_id(NMR_ID, 1), 'P14', 'ТЕСТ', '2010', '2013', 'Проба')");
        const QStringList codes = column(db, "select P00 from V_P00_SEL('P14', :GOD_)", {{"GOD_", year}});
        QCOMPARE(codes.contains(QStringLiteral("ТЕСТ")), listed);
        QVERIFY(codes.contains(QStringLiteral("РКС")));   // open-ended codes stay listed
        QVERIFY(!codes.contains(QStringLiteral("27-1")));   // other list types never
        // The comparison is by character values, not by the language's alphabet.
        QVERIFY(std::is_sorted(codes.begin(), codes.end()));
    }

    // The seed's codes carry the years of their lists: a picker opened for a
    // year offers exactly the codes in force then.
    void seedCodeWindows_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("year");
        QTest::addColumn<bool>("listed");
        // The cases that expect a code and those that expect it gone are set in pairs around a
        // change of lists: "28-ПД" is still offered in 2008 and "27-ПД" from 2009.
        QTest::newRow("counting code 781 in 2001") << "P16" << "781" << "2001" << true;
        QTest::newRow("counting code 463 in 2015") << "P16" << "463" << "2015" << true;
        QTest::newRow("teaching art.28 in 2001") << "P13" << "28-ПД" << "2001" << true;
        QTest::newRow("teaching art.28 last 2008") << "P13" << "28-ПД" << "2008" << true;
        QTest::newRow("teaching art.28 gone 2016") << "P13" << "28-ПД" << "2016" << false;
        QTest::newRow("teaching art.27 not 2001") << "P13" << "27-ПД" << "2001" << false;
        QTest::newRow("teaching art.27 from 2009") << "P13" << "27-ПД" << "2009" << true;
        QTest::newRow("fire service art.27 2016") << "P11" << "27-ПЖ" << "2016" << true;
        QTest::newRow("fire service art.28 gone 2009") << "P11" << "28-ПЖ" << "2009" << false;
        QTest::newRow("list 1 in 2001") << "P11" << "27-1" << "2001" << true;
        QTest::newRow("list 1 in 2016") << "P11" << "27-1" << "2016" << true;
        QTest::newRow("maternity leave 2001") << "P10" << "ДЕКРЕТ" << "2001" << true;
        QTest::newRow("maternity leave gone 2015") << "P10" << "ДЕКРЕТ" << "2015" << false;
        QTest::newRow("unpaid leave not 2001") << "P10" << "НЕОПЛ" << "2001" << false;
        QTest::newRow("unpaid leave 2015") << "P10" << "НЕОПЛ" << "2015" << true;
        QTest::newRow("old penal code 2001") << "P12" << "ИТК38" << "2001" << true;
        QTest::newRow("old penal code gone 2002") << "P12" << "ИТК38" << "2002" << false;
        QTest::newRow("Chernobyl zone 2001") << "P14" << "Ч33" << "2001" << true;
        QTest::newRow("Chernobyl zone gone 2015") << "P14" << "Ч33" << "2015" << false;
        QTest::newRow("far north 2001") << "P14" << "РКС" << "2001" << true;
    }

    void seedCodeWindows()
    {
        QFETCH(QString, list);
        QFETCH(QString, code);
        QFETCH(QString, year);
        QFETCH(bool, listed);
        // Without this check a misspelt or missing code would pass every case that expects it not
        // to be listed.
        QVERIFY2(count(*m_db, "select 1 from V_P00 where T = :T and P00 = :P", {{"T", list}, {"P", code}}) > 0,
                 "the code is seeded");
        const QStringList codes =
            column(*m_db, "select P00 from V_P00_SEL(:T_, :GOD_)", {{"T_", list}, {"GOD_", year}});
        QCOMPARE(codes.contains(code), listed);
    }

    // Every list the SZV-K cards open for 2001 has codes, and in no year does a
    // code stand twice (windows of one code never overlap) or end before it starts.
    void seedCodeLists_data()
    {
        QTest::addColumn<QString>("list");
        for (const char *t : {"P10", "P11", "P12", "P13", "P14", "P15", "P16"})
            QTest::newRow(t) << QString::fromLatin1(t);
    }

    void seedCodeLists()
    {
        QFETCH(QString, list);
        Database &db = *m_db;
        QVERIFY(count(db, "select 1 from V_P00_SEL(:T_, '2001')", {{"T_", list}}) > 0);
        // An empty GD2 marks a code without an end and is left out of the check. The years are
        // four-digit texts, so comparing them as texts orders them as numbers.
        QCOMPARE(count(db, "select 1 from V_P00 where T = :T and GD2 <> '' and GD2 < GD1", {{"T", list}}), 0);
        // Windows are tried year by year: two windows of one code, 2001 to 2008 and 2008 onwards,
        // would both list it in 2008 and fail there, with the year in the message.
        for (int y = 2001; y <= 2017; ++y) {
            QStringList codes =
                column(db, "select P00 from V_P00_SEL(:T_, :GOD_)", {{"T_", list}, {"GOD_", QString::number(y)}});
            // removeDuplicates() returns how many entries it took out, so 0 means that each code
            // stood once. It changes the list, which is why codes is not const.
            QVERIFY2(codes.removeDuplicates() == 0, qPrintable(QString::number(y)));
        }
    }

    void regions()
    {
        Database &db = *m_db;
        // The argument names the column to sort by. The same procedure is read by code here and by
        // name further down, and the first row of each shows that the argument takes effect.
        const QStringList byCode = column(db, "select REG from S_REG_SEL('REG')");
        QCOMPARE(byCode.size(), 86);
        QCOMPARE(byCode.first(), QStringLiteral("01"));
        QCOMPARE(byCode.last(), QStringLiteral("99"));
        QVERIFY(std::is_sorted(byCode.begin(), byCode.end()));
        const QStringList byName = column(db, "select NAM from S_REG_SEL('NAM')");
        QCOMPARE(byName.first(), QStringLiteral("Адыгея Респ"));
        QCOMPARE(column(db, "select NAM from S_REG where REG = '77'"), QStringList{"Москва г"});
    }

    // Each unique constraint carries the name the windows recognise.
    void duplicates_data()
    {
        QTest::addColumn<QString>("insert");
        QTest::addColumn<QString>("constraint");
        // Each insert takes a new key, so the refusal can only come from the other columns. The
        // seed already holds their values, except for the employee, whose number the test stores
        // itself.
        QTest::newRow("PASPO") << "insert into PASPO (INS, SPN) values (gen_id(NMR_ID, 1), 4321)" << "UNQ$PASPO";
        QTest::newRow("S_REG") << "insert into S_REG (NMR, REG, NAM) values (gen_id(NMR_ID, 1), '77', 'x')" << "UNQ$S_REG";
        // This table takes a fixed code in place of a drawn one; 99999 follows the code rule of no
        // listed period, so the clash lies in the family, year and period.
        QTest::newRow("V_PER") << "insert into V_PER values (99999, '4', '2014', '01', '03', '3')" << "UNQ$V_PER";
        QTest::newRow("V_KAT") << "insert into V_KAT (NMR, KAT, GOD) values (gen_id(NMR_ID, 1), 'НР', '2015')" << "UNQ$V_KAT";
        QTest::newRow("V_TAR") << "insert into V_TAR (NMR, GOD, TAR) values (gen_id(NMR_ID, 1), '2015', '01')" << "UNQ$V_TAR";
        QTest::newRow("V_KUT") << "insert into V_KUT (NMR, GOD, KUT) values (gen_id(NMR_ID, 1), '2015', '---')" << "UNQ$V_KUT";
        QTest::newRow("V_P00") << "insert into V_P00 (NMR, T, P00, GD1) values (gen_id(NMR_ID, 1), 'P14', 'РКС', '2001')" << "UNQ$V_P00";
        QTest::newRow("V_P11") << "insert into V_P11 (NMR, NAM) values (gen_id(NMR_ID, 1), 'Список № 1')" << "UNQ$V_P11";
        QTest::newRow("V_P14") << "insert into V_P14 (NMR, NAM) values (gen_id(NMR_ID, 1), 'Районы Крайнего Севера')" << "UNQ$V_P14";
        QTest::newRow("S_OKVED") << "insert into S_OKVED (NMR, OKVED) values (gen_id(NMR_ID, 1), '62.01')" << "UNQ$S_OKVED";
    }

    void duplicates()
    {
        QFETCH(QString, insert);
        QFETCH(QString, constraint);
        Database &db = *m_db;
        // New employees have no seed row to clash with, so the same insert runs once before; its
        // second run then draws another INS and repeats only the certificate number. The first row
        // stays in the table.
        if (constraint == "UNQ$PASPO")
            db.execute(insert);          // the first certificate number 4321 is accepted
        // QFAIL leaves the slot with a return and throws nothing, so the catch below sees only the
        // database's own refusal.
        try {
            db.execute(insert);
            QFAIL("the duplicate was stored");
        } catch (const DbError &e) {
            // The name of the constraint has to appear in the error text, since that is what a
            // window can recognise a duplicate by. Letter case is ignored.
            QVERIFY2(e.text().contains(constraint, Qt::CaseInsensitive), qPrintable(e.text()));
        }
    }

    // An employee listed in an SZV-M report stays in the employee book until the
    // report is gone: the report reads the person's name and SNILS from there.
    void employeeListedInReportKept()
    {
        Database &db = *m_db;
        const qint64 ins = db.nextId(), nmr = db.nextId();
        // The three rows go in from parent to child: the employee and the report first, then the
        // line that refers to both by their keys.
        db.execute("insert into PASPO (INS, FM, NST) values (:I, 'Списков', '112-233-445 95')", {{"I", ins}});
        db.execute("insert into ASZVM (NMR, DAT, GOD, PER, SVE) values (:N, '2017-02-01', '2017', '01', '1')",
                   {{"N", nmr}});
        db.execute("insert into A16SZVMA (NMA, NMR, INS) values (gen_id(NMR_ID, 1), :N, :I)",
                   {{"N", nmr}, {"I", ins}});
        try {
            db.execute("delete from PASPO where INS = :I", {{"I", ins}});
            QFAIL("an employee listed in a report was deleted");
        } catch (const DbError &e) {
            // The refusal is recognised by its error code and not by its wording. Any other
            // database error fails the case and shows its text.
            QVERIFY2(e.hasCode(335544466), qPrintable(e.text()));
        }
        // After the refused delete the report still lists the surname, so nothing of the employee
        // was lost in the attempt.
        QCOMPARE(column(db, "select FM from A16SZVMA_SEL(:N, 'FIO')", {{"N", nmr}}), QStringList{"Списков"});

        // Deleting the report also removes its lines, as the count of 0 shows. Only then is the
        // employee free to be deleted, so the order of these two deletes matters.
        db.execute("delete from ASZVM where NMR = :N", {{"N", nmr}});
        QCOMPARE(count(db, "select 1 from A16SZVMA where NMR = :N", {{"N", nmr}}), 0);
        db.execute("delete from PASPO where INS = :I", {{"I", ins}});
        QCOMPARE(count(db, "select 1 from PASPO where INS = :I", {{"I", ins}}), 0);
    }

    void employeesWithoutCertificateNumber()
    {
        Database &db = *m_db;
        // Earlier cases leave employees without a number, so the count is compared with the one
        // taken here and not with a fixed value.
        const int before = count(db, "select 1 from PASPO where SPN is null");
        for (int i = 0; i < 2; ++i)
            db.execute("insert into PASPO (INS, FM, SPN) values (gen_id(NMR_ID, 1), 'Без номера', null)");
        // Two rows without a number are stored side by side: the unique constraint that refuses a
        // repeated number does not treat nulls as equal.
        QCOMPARE(count(db, "select 1 from PASPO where SPN is null"), before + 2);
    }

    // Names are listed in the order of the Russian alphabet whatever the code page's
    // byte order: "Ё" after "Е" and before "Ж" (the bytes put it before "А").
    // A person's names take 40 characters, as the Pension Fund's files do, in a new
    // database and in one installed before: the update widens every table's columns,
    // every procedure's parameters and variables (its body as a new database has it).
    void namesTakeFortyAfterTheUpdate_data()
    {
        QTest::addColumn<QString>("what");
        QTest::newRow("table columns") << "table columns";
        QTest::newRow("procedure parameters") << "procedure parameters";
        QTest::newRow("procedure bodies") << "procedure bodies";
    }
    void namesTakeFortyAfterTheUpdate()
    {
        QFETCH(QString, what);
        // The old database is built and updated once and serves all three data rows. The path is
        // kept only after every script has run, so a build that fails part way is tried again by
        // the next row.
        static QString updated;
        if (updated.isEmpty()) {
            const QString path = databaseOfShortNames();
            QVERIFY(!path.isEmpty());
            Database old;
            old.attach(path);
            // This employee is stored while the columns are still narrow, to show later that the
            // widening keeps existing names. The row is needed by every data row and is not
            // deleted.
            old.execute("insert into PASPO (INS, FM, IM, OT) values (gen_id(NMR_ID, 1), 'Воскресенская', 'Анна', 'Ивановна')");
            // The widening and every update after it, in the installer's order.
            const QDir updates(testkit::sourceDir() + QStringLiteral("/db/update"));
            // Script names begin with year, month and day, so sorting by name gives the order of
            // time, and comparing texts is enough to skip the older scripts.
            for (const QString &script : updates.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
                if (script >= QLatin1String("20190715"))
                    old.executeScriptFile(updates.filePath(script));
            // The connection is closed before the file is attached again for the checks.
            old.detach();
            updated = path;
        }
        Database installed;
        installed.attach(updated);
        const QStringList fresh = nameMetadata(*m_db, what), after = nameMetadata(installed, what);
        if (what != QLatin1String("procedure bodies")) {
            // A lower bound on the number of lines: a metadata query that found nothing would
            // otherwise make the two databases look equal.
            QVERIFY(fresh.size() > 50);
            for (const QString &line : fresh)
                QVERIFY2(line.endsWith(QLatin1String(" 40")), qPrintable(line));
        } else {
            QVERIFY(fresh.size() > 20);
        }
        QStringList differ;
        // The loop runs to the longer of the two lists; value() gives an empty text past the end,
        // so a missing line shows as a difference. Both lists are sorted, so one missing line also
        // shifts the pairs after it.
        for (int i = 0; i < std::max(fresh.size(), after.size()); ++i)
            if (fresh.value(i) != after.value(i))
                differ << fresh.value(i).left(60) + QStringLiteral(" | ") + after.value(i).left(60);
        QVERIFY2(differ.isEmpty(), qPrintable(differ.join(QLatin1Char('\n'))));
        // What was stored stays; a name of 40 goes in and comes out whole.
        QCOMPARE(installed.selectValue("select FM from PASPO where IM = 'Анна'").toString(), QStringLiteral("Воскресенская"));
        // This name is exactly 40 characters long, hyphens included: 19 + 1 + 7 + 1 + 10 + 1 + 1.
        // A column, parameter or variable still at 25 on its way could not carry it whole.
        const QString forty = QStringLiteral("Константинопольская-Бергман-Щедринская-Ю");
        installed.execute("insert into PASPO (INS, FM, IM) values (gen_id(NMR_ID, 1), :FM, 'Длинная')", {{"FM", forty}});
        QCOMPARE(column(installed, "select FM from PASPO_SEL(null) where IM = 'Длинная'"), QStringList{forty});
        // The next data row stores the same name in the same database and expects to find just
        // one, so it is deleted here.
        installed.execute("delete from PASPO where IM = 'Длинная'");
        installed.detach();
    }

    void namesInAlphabetOrder_data()
    {
        QTest::addColumn<QStringList>("entered");
        QTest::addColumn<QStringList>("listed");
        const QStringList alphabet = {"Гончарук", "Ежов", "Ёжиков", "Жуков", "Ястребов"};
        // The same surnames are entered in two different orders and must be listed alike, so the
        // order cannot come from the order of entry.
        QTest::newRow("surnames") << QStringList{"Ястребов", "Ёжиков", "Жуков", "Ежов", "Гончарук"} << alphabet;
        QTest::newRow("reversed") << QStringList{"Ястребов", "Жуков", "Ёжиков", "Ежов", "Гончарук"} << alphabet;
        // "Ё" counts as a letter of its own after "Е", in any place: "Еёлкин" comes before "Елкин"
        // because "ё" stands before "л", while "Ёлкин" comes after every name in "Е".
        QTest::newRow("Е and Ё words") << QStringList{"Ёлкин", "Ефимов", "Елкин", "Еёлкин"}
                                         << QStringList{"Еёлкин", "Елкин", "Ефимов", "Ёлкин"};
        // Case only decides between names whose letters are the same, the small letter first. A
        // space comes before a hyphen and both before a letter, so "Ежов-Б" precedes "ЕЖОВА".
        QTest::newRow("case counts after the letters")
            << QStringList{"ЕЖОВА", "Ежов", "ежов", "Ежов-Б", "Ежов Б"}
            << QStringList{"ежов", "Ежов", "Ежов Б", "Ежов-Б", "ЕЖОВА"};
    }

    void namesInAlphabetOrder()
    {
        QFETCH(QStringList, entered);
        QFETCH(QStringList, listed);
        Database &db = *m_db;
        for (const QString &fm : entered)
            db.execute("insert into PASPO (INS, FM, IM) values (gen_id(NMR_ID, 1), :FM, 'Алфавит')", {{"FM", fm}});
        // The select has no order of its own, so what is checked is the order the procedure itself
        // gives. The rows are deleted before the comparison, so a failure leaves none behind for
        // the next data row.
        const QStringList got = column(db, "select FM from PASPO_SEL(null) where IM = 'Алфавит'");
        db.execute("delete from PASPO where IM = 'Алфавит'");
        QCOMPARE(got, listed);
    }

    // The program's own sorts of names (Cp1251::compareNames) agree with the
    // database's for every character of the code page and for names.
    void namesSortedInMemoryAsInTheDatabase()
    {
        Database &db = *m_db;
        // The column takes its type from the domain D_FIO, so that its texts sort as the names do.
        // The table stays in the test database, so this slot can run only once on it.
        db.executeScript("CREATE TABLE T_NAME_ORDER (N INTEGER, S D_FIO);\n");
        QStringList texts;
        for (int b = 0x20; b < 0x100; ++b) {
            const QString c = Cp1251::decode(QByteArray(1, char(b)));
            // Only bytes that survive decoding and encoding are used. Each character is tried
            // alone and between two letters, as its weight at the start of a text and inside one
            // may tell differently.
            if (Cp1251::encode(c) == QByteArray(1, char(b)))
                texts << c << QStringLiteral("Е") + c + QStringLiteral("ж");
        }
        texts << "Ёжиков" << "Ежов" << "ежов" << "ЕЖОВ" << "Ежов " << "Ежова" << "еЖ" << "Еж" << "ЕЖ" << "Ежё"
              << "ЕжЁ" << "Ежея" << "Abc" << "abd" << "ABC" << "О'Нил" << "Онегин";
        QStringList stored;
        for (const QString &t : std::as_const(texts)) {
            try {
                // N numbers the stored texts from 0 without gaps: a refused text is not added to
                // the list, so the next one takes the same number.
                db.execute("insert into T_NAME_ORDER (N, S) values (:N, :S)", {{"N", stored.size()}, {"S", t}});
                stored << t;
            } catch (const DbError &) {
                // A byte the engine's Windows-1251 does not define (0x98) is never stored.
                QVERIFY2(Cp1251::encode(t)->contains('\x98'), qPrintable(t));
            }
        }
        // One byte is refused, and it appears in two texts, alone and between letters, hence the
        // 2.
        QCOMPARE(stored.size(), texts.size() - 2);
        // N settles the order of texts the database holds equal: they come in the order they were
        // stored.
        const QStringList inDatabase = column(db, "select S from T_NAME_ORDER order by S, N");
        QStringList inMemory = stored;
        // The sort must be stable to match that: texts that compare as equal keep their order in
        // the stored list, which is the order of N.
        std::stable_sort(inMemory.begin(), inMemory.end(),
                         [](const QString &a, const QString &b) { return Cp1251::compareNames(a, b) < 0; });
        QCOMPARE(inMemory.size(), inDatabase.size());
        for (int i = 0; i < inMemory.size(); ++i)
            QVERIFY2(inMemory[i] == inDatabase[i], qPrintable(QStringLiteral("%1: \"%2\" in memory, \"%3\" in the database")
                                                                  .arg(i).arg(inMemory[i], inDatabase[i])));
        // Name by name: the first name decides before the patronymic is looked at.
        QCOMPARE(Cp1251::compareFullNames("Ежов", "иван", "Я", "Ежов", "Иван", "А"), -1);
        // Surname and first name are equal here, so the patronymic decides, and "Б" comes after
        // "а" although one is a capital and the other is not. The result is compared with exactly
        // 1, so the function has to return -1 or 1 and not just any negative or positive number.
        QCOMPARE(Cp1251::compareFullNames("Ежов", "Иван", "Б", "Ежов", "Иван", "а"), 1);
    }

    // The address classifier: children one level below a parent, one object, streets.
    void kladr_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantMap>("params");
        QTest::addColumn<QStringList>("names");
        const QString k = "select NAM from KLADR_SEL(:COD_, :COD2_, :COD3_)";
        const QString s = "select NAM from STREET_SEL(:COD_)";
        // COD2_ is a pattern with an underscore for each free digit, here the three digits of the
        // district. Read that way it fits the region's own code 50000000000 as well, and COD3_
        // names just that code, so the parent does not appear among its children.
        QTest::newRow("districts of a region")
            << k << QVariantMap{{"COD_", "50"}, {"COD2_", "50___000000"}, {"COD3_", "50000000000"}}
            << QStringList{"Одинцовский"};
        // The free digits move three places to the right for each level: here the district stays
        // 000 and the city varies.
        QTest::newRow("cities of a region without district")
            << k << QVariantMap{{"COD_", "50000"}, {"COD2_", "50000___000"}, {"COD3_", "50000000000"}}
            << QStringList{"Подольск"};
        QTest::newRow("settlements of a district without city")
            << k << QVariantMap{{"COD_", "50026000"}, {"COD2_", "50026000___"}, {"COD3_", "50026000000"}}
            << QStringList{"Лесной Городок", "Немчиновка"};
        // With no free digit and an empty COD3_ the same procedure gives one object.
        QTest::newRow("one object for its index")
            << k << QVariantMap{{"COD_", "50026001000"}, {"COD2_", "50026001000"}, {"COD3_", ""}}
            << QStringList{"Одинцово"};
        // The eleven digits of a settlement give all its streets, and the fifteen digits of a
        // street give that one. A shorter code gives none, so a region does not bring the streets
        // of its towns.
        QTest::newRow("streets of a city") << s << QVariantMap{{"COD_", "16000001000"}}
                                           << QStringList{"Баумана", "Кремлевская", "Пушкина"};
        QTest::newRow("one street") << s << QVariantMap{{"COD_", "160000010000020"}} << QStringList{"Пушкина"};
        QTest::newRow("a prefix is no settlement") << s << QVariantMap{{"COD_", "16"}} << QStringList{};
    }

    void kladr()
    {
        QFETCH(QString, sql);
        QFETCH(QVariantMap, params);
        QFETCH(QStringList, names);
        // The classifier has scripts of its own and so its own database, made by the first data
        // row and kept for the others.
        static std::unique_ptr<Database> kdb;
        if (!kdb) {
            const QString path = testkit::tempDir() + "/kladr.fdb";
            QFile::remove(path);
            Database::createFromScripts(path, testkit::sourceDir() + "/db/kladr");
            kdb = std::make_unique<Database>();
            kdb->attach(path);
        }
        QCOMPARE(column(*kdb, sql, params), names);
        // The tag is a plain character pointer; comparing it with a QByteArray compares the text
        // and not the address. The postal index is checked for this one street only.
        if (QTest::currentDataTag() == QByteArray("one street"))
            QCOMPARE(column(*kdb, "select IND from STREET_SEL(:COD_)", params), QStringList{"420015"});
    }

    // The update of the correction numbers over a database of the release before it
    // (6-NDFL unique per period and number, the tax RSV without a constraint, the
    // earlier procedures): every report keeps its number, the constraints become
    // those of a new database (the tax RSV's only where no two reports of one period
    // and ОКТМО share a number), and the procedures it brings read as the schema's.
    void correctionUpdateKeepsNumbers()
    {
        // The case drops constraints and stores clashing reports, so it works on a database of its
        // own; the shared one is only read, as the pattern of a new database.
        const QString path = testkit::freshDatabase(QStringLiteral("corrupdate"));
        Database db;
        db.attach(path);
        Database &fresh = *m_db;
        const QString scopes = testkit::sourceDir() + QStringLiteral("/db/update/20190826_correction_scopes.sql");
        const QString prior = testkit::sourceDir() + QStringLiteral("/db/update/20190826_correction_prior.sql");
        // The release before: its constraints, and two tax RSV reports sharing a number.
        db.executeScript(QStringLiteral("ALTER TABLE ANDFL6 DROP CONSTRAINT UNQ$ANDFL6;\n"
                                        "ALTER TABLE ANDFL6 ADD CONSTRAINT UNQ$ANDFL6 UNIQUE (NMP, KOR);\n"
                                        "ALTER TABLE ARSV DROP CONSTRAINT UNQ$ARSV;\n"));
        // The two 6-NDFL reports differ in their numbers and satisfy both the old constraint and
        // the new one. The two tax RSV reports below are alike in period, ОКТМО and number, which
        // is possible only while that table has no constraint.
        db.execute("insert into ANDFL6 (NMR, NMP, OKTMO, KOR) values (1, 18601, '45000000', 0)");
        db.execute("insert into ANDFL6 (NMR, NMP, OKTMO, KOR) values (2, 18601, '45000000', 1)");
        db.execute("insert into ARSV (NMR, NMP, OKTMO, KOR) values (3, 18701, '45000000', 0)");
        db.execute("insert into ARSV (NMR, NMP, OKTMO, KOR) values (4, 18701, '45000000', 0)");
        // Each constraint becomes one line of its name and its columns, such as
        // "UNQ$ANDFL6:NMP,OKTMO,KOR". The columns are put in order by their position in the index
        // before they are joined, so their sequence is compared too.
        const QString constraints = QStringLiteral(
            "select trim(c.RDB$CONSTRAINT_NAME) || ':' || (select list(f, ',') from (select trim(s.RDB$FIELD_NAME) f "
            "from RDB$INDEX_SEGMENTS s where s.RDB$INDEX_NAME = c.RDB$INDEX_NAME order by s.RDB$FIELD_POSITION)) "
            "from RDB$RELATION_CONSTRAINTS c where c.RDB$CONSTRAINT_NAME in ('UNQ$ANDFL6', 'UNQ$ARSV') order by 1");
        db.executeScriptFile(scopes);
        db.executeScriptFile(prior);
        // Only the 6-NDFL constraint is there after the first run. The script passes over the
        // table with the repeated number without failing and without changing the reports.
        QCOMPARE(column(db, constraints), QStringList{"UNQ$ANDFL6:NMP,OKTMO,KOR"});
        QCOMPARE(column(db, "select NMR || ':' || KOR from ANDFL6 order by NMR"), (QStringList{"1:0", "2:1"}));
        QCOMPARE(column(db, "select NMR || ':' || KOR from ARSV order by NMR"), (QStringList{"3:0", "4:0"}));
        // The repeat mended by hand: the update run again gives the constraint.
        db.execute("update ARSV set KOR = 1 where NMR = 4");
        // This second run meets a table that is already updated, so the script has to bear being
        // repeated.
        db.executeScriptFile(scopes);
        QStringList now = column(db, constraints), made = column(fresh, constraints);
        now.sort();
        made.sort();
        QCOMPARE(now, made);
        // Two lines are expected, one for each table, so the comparison above cannot pass on two
        // empty lists.
        QCOMPARE(made.size(), 2);
        const QString bodies = QStringLiteral("select trim(RDB$PROCEDURE_NAME) || ' ' || RDB$PROCEDURE_SOURCE from RDB$PROCEDURES "
                                              "where RDB$PROCEDURE_NAME in ('ARSV_NEW', 'ARSV_CPY', 'A14R6B_PRIOR', 'A14R6C_SEL', "
                                              "'A14R6D_SEL', 'A10ADV62B_STAND', 'A10ADV62B_REF') order by 1");
        static const QRegularExpression comment(QStringLiteral("/\\*.*?\\*/|--[^\\n]*"),
                                                QRegularExpression::DotMatchesEverythingOption);
        // Both databases are read by the same function, with comments and layout removed, so only
        // the code of the procedures is compared.
        auto read = [&](Database &d) {
            QStringList out;
            for (QString line : column(d, bodies))
                out << line.remove(comment).simplified();
            return out;
        };
        // All seven procedures named in the query must be found; one missing from both databases
        // would otherwise go unnoticed in the comparison that follows.
        QCOMPARE(read(db).size(), 7);
        QCOMPARE(read(db), read(fresh));
        db.detach();
    }
};

// The class with Q_OBJECT is defined in this source file, so the generated .moc has to be included
// after it.
TESTKIT_GUILESS_MAIN(TestSchema)
#include "tst_schema.moc"
