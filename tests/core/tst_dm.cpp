// The shared data module on a fresh database: what its datasets read and write and
// the display fields they compute.
#include "core/base_dm.h"
#include "core/dm.h"
#include "platform/common/decimal.h"
#include "platform/db/database.h"
#include "platform/db/dberror.h"
#include "platform/db/query.h"
#include "platform/report/report.h"
#include "testkit/suite.h"
#include "testkit/testkit.h"

#include <QDate>
#include <QTest>

namespace {

// Gives the first column of the first row, or an invalid QVariant when the query finds nothing.
// Callers that test isNull() cannot tell a missing row from an empty column by this alone, so they
// read a key column or check another column of the row first.
QVariant selectValue(Database &db, const QString &sql, const QVariantMap &params = {})
{
    Query q(db, sql);
    q.setParams(params);
    q.open();
    return q.next() ? q.value(0) : QVariant();
}

// The procedure name goes into the SQL text as it stands. The query is executed, not opened, and
// the output value is then read by its name from the same query.
QVariant procOut(Database &db, const QString &proc, const QString &out)
{
    Query q(db, QStringLiteral("execute procedure ") + proc);
    q.execute();
    return q.value(out);
}

// The text has to be a valid decimal number, as the parse result is dereferenced without a check;
// the callers pass literals such as "-1.5".
Decimal dec(const char *text) { return *Decimal::parse(QString::fromLatin1(text)); }

} // namespace

// One database and one data module serve all the tests, created in initTestCase, which Qt Test
// calls before the other slots. The slots then run in the order they are declared, each fed by the
// _data slot of the same name where there is one. Parameters, open datasets and stored rows
// therefore carry over: a test sets its own parameters before opening, closes what it opened, and
// puts back what a later count relies on.
class TestDm : public QObject {
    Q_OBJECT
    Database *m_db = nullptr;
    Tdm *m_dm = nullptr;

    // A new employee through qPASPO with the keys of the database's procedures.
    QVariant addEmployee(const QVariantMap &values)
    {
        // qPASPO must be open already. The new row stays the current one after the post, which
        // employeeWrites uses to read the SPN it was given.
        DataSet &p = m_dm->qPASPO;
        p.append();
        const QVariant ins = procOut(*m_db, "PASPO_NXT_INS", "INS_NXT");
        p.setValue("INS", ins);
        p.setValue("SPN", procOut(*m_db, "PASPO_NXT_SPN", "SPN_NXT"));
        // The caller's values go in after the two keys, so a map holding INS or SPN would replace
        // the generated ones, and the returned key would no longer match the row.
        for (auto it = values.begin(); it != values.end(); ++it)
            p.setValue(it.key(), it.value());
        p.post();
        return ins;
    }

private slots:
    void initTestCase()
    {
        m_db = &testkit::database(QStringLiteral("dm"));
        m_dm = new Tdm(*m_db, this);
    }

    // Saving the organisation writes its 26 columns and never the program key or
    // the version the connection checks.
    void organisationRowSaves()
    {
        DataSet &o = m_dm->qS_OFF;
        o.open();
        QCOMPARE(o.recordCount(), 1);
        QCOMPARE(o.value("SUDL_G").toString(), QString());
        const QStringList cols = {"LIC", "ORG", "FML", "IML", "OTL", "OGRN", "INN", "KPP", "RPFR",
                                  "RFMS", "RFSS", "RFSSDK", "RFSSKP", "OKTMO", "OKATO", "OKVED",
                                  "OKVED2", "OKPO", "OKOPF", "OKFS", "ADR", "TLF", "OTV", "FMO",
                                  "IMO", "OTO"};
        const QDate version = selectValue(*m_db, "select VER from S_OFF").toDate();
        // The stored version must differ from the date written below, otherwise the last
        // comparison of VER would pass even if the save had changed it.
        QVERIFY(version.isValid() && version != QDate(2000, 1, 1));
        QHash<QString, QString> written;
        o.edit();
        for (const QString &c : cols) {
            const int width = o.fieldByName(c)->size();
            // A distinct value per column, as wide as the column allows.
            QString v = (c + QStringLiteral("ЖЁ") + c).left(width);
            // For INN the text is "INNЖЁINN", eight characters, cut only if the column is
            // narrower. The column name at the front reveals values saved to the wrong column, and
            // the Cyrillic letters cover text outside ASCII.
            written.insert(c, v);
            o.setValue(c, v);
        }
        // The dataset accepts both values while editing; it is the save that has to leave them
        // out.
        o.setValue("PRG", "other");
        o.setValue("VER", QDate(2000, 1, 1));
        o.post();
        // Read through a separate query, so the comparison sees what the table holds and not what
        // the dataset still has in memory.
        for (const QString &c : cols)
            QCOMPARE(selectValue(*m_db, "select " + c + " from S_OFF").toString(), written.value(c));
        QCOMPARE(selectValue(*m_db, "select PRG from S_OFF").toString(), QStringLiteral("vertan"));
        QCOMPARE(selectValue(*m_db, "select VER from S_OFF").toDate(), version);
        // After the post the row is the database's again.
        QCOMPARE(o.value("PRG").toString(), QStringLiteral("vertan"));
        // Still one row: the save updated the organisation and did not insert a second one.
        QCOMPARE(selectValue(*m_db, "select cast(count(*) as integer) from S_OFF").toInt(), 1);
        // The templates see the same row under the report name.
        QCOMPARE(report::registeredDataset("frxS_OFF"), &o);
        o.close();
    }

    void employeeDisplay_data()
    {
        QTest::addColumn<QVariantMap>("person");
        QTest::addColumn<QString>("fio");
        QTest::addColumn<QString>("dr");
        QTest::addColumn<QString>("sudl");
        // The surname is given with blanks on both sides and is expected trimmed in the joined
        // name, while the birth date is expected as day, month, year.
        QTest::newRow("passport")
            << QVariantMap{{"FM", " Иванов "}, {"IM", "Иван"}, {"OT", "Иванович"},
                           {"DR", QDate(1970, 3, 5)}, {"KUDL", "21"}}
            << "Иванов Иван Иванович" << "05.03.1970" << "<ПасРФ>";
        // An empty patronymic still leaves the separating blank after the first name, and a
        // missing date gives a blank pattern with its two dots, not an empty text. The blanks
        // count in the comparison.
        QTest::newRow("no patronymic, no birth date")
            << QVariantMap{{"FM", "Smith"}, {"IM", "John"}, {"OT", ""}, {"KUDL", "91"}}
            << "Smith John " << "  .   .      " << "<ИныеДк>";
        // Code 99 has no display text, and the result is an empty string, not an error.
        QTest::newRow("unknown document")
            << QVariantMap{{"FM", "Петрова"}, {"IM", "Анна"}, {"OT", "Сергеевна"},
                           {"DR", QDate(1990, 12, 31)}, {"KUDL", "99"}}
            << "Петрова Анна Сергеевна" << "31.12.1990" << "";
    }

    void employeeDisplay()
    {
        QFETCH(QVariantMap, person);
        QFETCH(QString, fio);
        QFETCH(QString, dr);
        QFETCH(QString, sudl);
        DataSet &p = m_dm->qPASPO;
        p.setParam("STS_", QVariant());
        p.open();
        const QVariant ins = addEmployee(person);
        // Closing and opening again makes the display fields come from the stored row, not from
        // the values just typed.
        p.close();
        p.open();
        // Employees added for earlier data rows are still in the table, so the row has to be found
        // by its key.
        QVERIFY(p.locate("INS", ins));
        QCOMPARE(p.value("FIO_G").toString(), fio);
        QCOMPARE(p.value("DR_G").toString(), dr);
        QCOMPARE(p.value("SUDL_G").toString(), sudl);
        // Editing recomputes the display fields of the row at once.
        p.edit();
        // Day and month differ, so a swapped order would show: 2001-02-03 must become
        // "03.02.2001". Nothing is posted here; the new text has to appear as soon as the field is
        // set.
        p.setValue("DR", QDate(2001, 2, 3));
        p.setValue("KUDL", "21");
        QCOMPARE(p.value("DR_G").toString(), QStringLiteral("03.02.2001"));
        QCOMPARE(p.value("SUDL_G").toString(), QStringLiteral("<ПасРФ>"));
        // Cancelling must bring back the computed text along with the stored date.
        p.cancel();
        QCOMPARE(p.value("DR_G").toString(), dr);
        p.close();
    }

    // Insert writes all twenty columns, update every one but the key, delete by key.
    void employeeWrites()
    {
        Database &db = *m_db;
        DataSet &p = m_dm->qPASPO;
        p.setParam("STS_", QString());
        p.open();
        // Eighteen columns here; INS and SPN, which addEmployee fills, make up the twenty.
        const QVariantMap person{
            {"FM", "Сидоров"}, {"IM", "Пётр"}, {"OT", "Ильич"}, {"DR", QDate(1966, 1, 2)},
            {"MG", "m"}, {"GRA", "643"}, {"KUDL", "21"}, {"NUDL", "45 03 1234567"},
            {"DUDL", QDate(2003, 4, 5)}, {"VUDL", "ОВД Тверской"}, {"ADR_R", "г.Москва"},
            {"ADR_P", "101000,77,,,,Мясницкая,1,,2"}, {"ADR_F", "125009,77,,,,Тверская,3,,4"},
            {"KODIN", "112"}, {"ADRIN", "Минск"}, {"INN", "771234567890"},
            {"NST", "112-233-445 95"}, {"STS", ""}};
        const QVariant ins = addEmployee(person);
        // Taken while the new row is still current, to be compared with the stored number below.
        const QVariant spn = p.value("SPN");
        Query q(db, "select * from PASPO where INS = :INS");
        q.setParam("INS", ins);
        q.open();
        QVERIFY(q.next());
        for (auto it = person.begin(); it != person.end(); ++it)
            QCOMPARE(q.value(it.key()), it.value());
        QCOMPARE(q.value("SPN"), spn);
        q.close();

        p.edit();
        p.setValue("FM", "Сидоренко");
        // The certificate number may be emptied. The FM check that follows also proves the row is
        // there, so the null SPN after it means an empty column and not a missing row.
        p.setValue("SPN", QVariant());
        p.post();
        QCOMPARE(selectValue(db, "select FM from PASPO where INS = :I", {{"I", ins}}).toString(),
                 QStringLiteral("Сидоренко"));
        QVERIFY(selectValue(db, "select SPN from PASPO where INS = :I", {{"I", ins}}).isNull());
        QCOMPARE(p.value("INS"), ins);

        // A certificate number given twice is refused by the database; the row stays
        // in editing with what the user typed.
        const QVariant other = addEmployee({{"FM", "Второй"}});
        const QVariant otherSpn = p.value("SPN");
        // addEmployee left the second employee current, so the first one has to be found again
        // before editing.
        QVERIFY(p.locate("INS", ins));
        p.edit();
        p.setValue("SPN", otherSpn);
        try {
            p.post();
            QFAIL("duplicate certificate number stored");
        } catch (const DbError &e) {
            // The constraint name is checked too, so that a database error of another kind does
            // not pass for the refused duplicate.
            QVERIFY2(e.text().contains("UNQ$PASPO", Qt::CaseInsensitive), qPrintable(e.text()));
        }
        QCOMPARE(p.state(), DataSet::Edit);
        QCOMPARE(p.value("SPN"), otherSpn);
        // The refused row is still being edited; its change is dropped before moving to the other
        // employee.
        p.cancel();

        QVERIFY(p.locate("INS", other));
        p.remove();
        QVERIFY(selectValue(db, "select INS from PASPO where INS = :I", {{"I", other}}).isNull());
        // The first employee must survive, which shows that the delete took one key only.
        QVERIFY(!selectValue(db, "select INS from PASPO where INS = :I", {{"I", ins}}).isNull());
        p.close();
    }

    // The lists fields and texts run in parallel. A display field is named after its rate with
    // "_G" added, and rateTexts relies on that to find the rate.
    void rateTexts_data()
    {
        QTest::addColumn<QString>("dataset");
        QTest::addColumn<QString>("god");
        QTest::addColumn<QString>("codeField");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("category 2013") << "qV_KAT" << "2013" << "KAT" << "НР"
                                       << QStringList{"S66_G", "S67_G", "N67_G", "SMX_G"}
                                       << QStringList{"22.0 ", "16.0 ", "6.0 ", "10.0 "};
        // A part without a rate shows as a single blank, not as "0.0 " and not as an empty text.
        QTest::newRow("category 2014 zero parts") << "qV_KAT" << "2014" << "KAT" << "ОДИТ"
                                                  << QStringList{"S66_G", "S67_G", "N67_G", "SMX_G"}
                                                  << QStringList{"8.0 ", " ", " ", " "};
        QTest::newRow("tariff 2010") << "qV_TAR" << "2010" << "TAR" << "01"
                                     << QStringList{"S66_G", "S67_G", "N67_G", "SMX_G", "FMS_G", "TMS_G"}
                                     << QStringList{"20.0 ", "14.0 ", "6.0 ", " ", "1.1 ", "2.0 "};
        // Only the fields of interest need listing. A rate below one keeps its leading zero: "0.1
        // ".
        QTest::newRow("tariff 2016 territories") << "qV_TAR" << "2016" << "TAR" << "14"
                                                 << QStringList{"S66_G", "FMS_G"}
                                                 << QStringList{"6.0 ", "0.1 "};
        QTest::newRow("conditions 2015") << "qV_KUT" << "2015" << "KUT" << "---"
                                         << QStringList{"PP1_G", "PP2_G"} << QStringList{"9.0 ", "6.0 "};
    }

    void rateTexts()
    {
        QFETCH(QString, dataset);
        QFETCH(QString, god);
        QFETCH(QString, codeField);
        QFETCH(QString, code);
        QFETCH(QStringList, fields);
        QFETCH(QStringList, texts);
        // Found by object name among the module's children, so a dataset renamed in the module has
        // to be renamed in the data rows as well.
        DataSet *ds = m_dm->findChild<DataSet *>(dataset);
        QVERIFY(ds);
        ds->setParam("GOD_", god);
        ds->setParam("STS_", QVariant());
        ds->open();
        QVERIFY(ds->locate(codeField, code));
        // Bounded by fields alone, so texts must have at least as many entries.
        for (int i = 0; i < fields.size(); ++i)
            QCOMPARE(ds->value(fields[i]).toString(), texts[i]);
        QCOMPARE(ds->fieldByName(fields[0])->size(), 18);
        // A negative or missing rate while editing.
        const QString rate = fields[0].chopped(2);
        ds->edit();
        ds->setValue(rate, QVariant::fromValue(dec("-1.5")));
        QCOMPARE(ds->value(fields[0]).toString(), QStringLiteral("-1.5 "));
        ds->setValue(rate, QVariant());
        QCOMPARE(ds->value(fields[0]).toString(), QStringLiteral(" "));
        // The rate book is shared with later tests, so neither trial value is posted.
        ds->cancel();
        ds->close();
    }

    // The rate books change only the status mark of a row, whatever else was edited.
    void statusOnlyWrites_data()
    {
        QTest::addColumn<QString>("dataset");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("rate");
        QTest::newRow("categories") << "qV_KAT" << "V_KAT" << "S66";
        QTest::newRow("conditions") << "qV_KUT" << "V_KUT" << "PP1";
        QTest::newRow("tariffs") << "qV_TAR" << "V_TAR" << "S66";
    }

    void statusOnlyWrites()
    {
        QFETCH(QString, dataset);
        QFETCH(QString, table);
        QFETCH(QString, rate);
        DataSet *ds = m_dm->findChild<DataSet *>(dataset);
        ds->setParam("GOD_", "2015");
        ds->setParam("STS_", QString());
        ds->open();
        // The count with this status filter is the baseline for the row leaving the list further
        // down.
        const int inUse = ds->recordCount();
        QVERIFY(inUse > 0);
        const QVariant nmr = ds->value("NMR");
        const QVariant before = ds->value(rate);
        ds->edit();
        ds->setValue("STS", "#");
        // The check of the stored rate means something only while the row's own rate is not 99.
        ds->setValue(rate, QVariant::fromValue(dec("99")));
        ds->post();
        const QString where = " from " + table + " where NMR = :N";
        QCOMPARE(selectValue(*m_db, "select STS" + where, {{"N", nmr}}).toString(), QStringLiteral("#"));
        QCOMPARE(selectValue(*m_db, "select " + rate + where, {{"N", nmr}}), before);
        QCOMPARE(ds->value(rate), before);   // the row was read back
        ds->close();
        ds->open();
        // After reopening, the marked row no longer fits the status filter, so the list is one
        // shorter.
        QCOMPARE(ds->recordCount(), inUse - 1);
        // Set while the dataset is open; the new filter shows once it is closed and opened again.
        ds->setParam("STS_", "#");
        ds->close();
        ds->open();
        QCOMPARE(ds->recordCount(), 1);
        // The single row listed is the one marked above. Clearing its mark puts the book back as
        // it was.
        ds->edit();
        ds->setValue("STS", "");
        ds->post();
        ds->close();
    }

    void conditionTexts()
    {
        // The shipped rows carry no coefficient: one the user gave.
        m_db->execute(QStringLiteral("update V_P14 set P14A = 1.5 where P14 = 'РКС'"));
        DataSet &p14 = m_dm->qV_P14;
        p14.setParam("STS_", QVariant());
        p14.open();
        QVERIFY(p14.locate("P14", "РКС"));
        // The coefficient is shown with a comma and two decimals, unlike the rates with a point
        // and one decimal; the field behind it keeps the plain 1.5.
        QCOMPARE(p14.value("P14A_G").toString(), QStringLiteral("1,50 "));
        QCOMPARE(p14.value("P14A").value<Decimal>(), dec("1.5"));
        p14.close();

        DataSet &p11 = m_dm->qV_P11;
        p11.setParam("STS_", QVariant());
        p11.open();
        p11.append();
        p11.setValue("NMR", m_db->nextId());
        p11.setValue("NAM", "Проба единиц");
        const struct { const char *unit; const char *text; } units[] = {
            {"d", " мес / дни "}, {"m", " час / мин "}, {"x", ""}, {"", ""}};
        // One unsaved row takes the units in turn, its texts recomputed at each change. An unknown
        // unit such as "x" gives an empty text, the same as no unit.
        for (const auto &u : units) {
            p11.setValue("P12V", QString::fromLatin1(u.unit));
            p11.setValue("P13V", QString::fromLatin1(u.unit));
            QCOMPARE(p11.value("P12V_G").toString(), QString::fromUtf8(u.text));
            QCOMPARE(p11.value("P13V_G").toString(), QString::fromUtf8(u.text));
        }
        // The trial row was never posted, so the book keeps its number of rows.
        p11.cancel();
        p11.close();
    }

    // The user's books: insert, update and delete by NMR, duplicates refused by name
    // or code.
    void bookWrites_data()
    {
        // nameField is the column that must be unique, and existing is a value another row already
        // holds there.
        QTest::addColumn<QString>("dataset");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("nameField");
        QTest::addColumn<QString>("existing");
        QTest::newRow("special conditions") << "qV_P11" << "V_P11" << "NAM" << "Список № 2";
        QTest::newRow("territorial conditions") << "qV_P14" << "V_P14" << "NAM" << "Районы Крайнего Севера";
        QTest::newRow("OKVED") << "qS_OKVED" << "S_OKVED" << "OKVED" << "62.01";
    }

    void bookWrites()
    {
        QFETCH(QString, dataset);
        QFETCH(QString, table);
        QFETCH(QString, nameField);
        QFETCH(QString, existing);
        DataSet *ds = m_dm->findChild<DataSet *>(dataset);
        ds->setParam("STS_", QVariant());
        ds->open();
        const int before = ds->recordCount();
        ds->append();
        const qint64 nmr = m_db->nextId();
        ds->setValue("NMR", nmr);
        ds->setValue(nameField, "99.99.99");
        // In the first two books nameField is NAM itself, so the same text has to be given again
        // or it would be overwritten. S_OKVED has a separate code column, and its name can differ.
        ds->setValue("NAM", dataset == "qS_OKVED" ? QVariant("Новый вид") : QVariant("99.99.99"));
        ds->post();
        const QString where = " from " + table + " where NMR = :N";
        QCOMPARE(selectValue(*m_db, "select " + nameField + where, {{"N", nmr}}).toString(),
                 QStringLiteral("99.99.99"));
        ds->edit();
        ds->setValue(nameField, existing);
        try {
            ds->post();
            QFAIL("duplicate stored");
        } catch (const DbError &e) {
            QVERIFY2(e.text().contains("UNQ$" + table, Qt::CaseInsensitive), qPrintable(e.text()));
        }
        // The refused edit is dropped first, which returns to the saved row; remove then deletes
        // that row, and the count comes back to the baseline.
        ds->cancel();
        ds->remove();
        QVERIFY(selectValue(*m_db, "select NMR" + where, {{"N", nmr}}).isNull());
        QCOMPARE(ds->recordCount(), before);
        ds->close();
    }

    // The lists take their parameters from the windows that open them.
    void listParameters_data()
    {
        QTest::addColumn<QString>("dataset");
        QTest::addColumn<QVariantMap>("params");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("first");
        QTest::addColumn<int>("rowCount");
        QTest::newRow("periods of RSV-1") << "qV_PER" << QVariantMap{{"FON_", "4"}} << "NMP" << "10401" << 28;
        // The same 86 regions in two orders: SRT_ changes which row comes first, not how many
        // there are.
        QTest::newRow("regions by code") << "qS_REG" << QVariantMap{{"SRT_", "REG"}} << "REG" << "01" << 86;
        QTest::newRow("regions by name") << "qS_REG" << QVariantMap{{"SRT_", "NAM"}} << "NAM" << "Адыгея Респ" << 86;
        QTest::newRow("territorial codes 2015") << "qV_P00" << QVariantMap{{"T_", "P14"}, {"GOD_", "2015"}}
                                                << "P00" << "МКС" << 2;
        // The count relies on bookWrites, which runs earlier, having deleted the row it added to
        // S_OKVED.
        QTest::newRow("OKVED") << "qS_OKVED" << QVariantMap{} << "OKVED" << "01.11" << 23;
    }

    void listParameters()
    {
        QFETCH(QString, dataset);
        QFETCH(QVariantMap, params);
        QFETCH(QString, field);
        QFETCH(QString, first);
        QFETCH(int, rowCount);
        DataSet *ds = m_dm->findChild<DataSet *>(dataset);
        for (auto it = params.begin(); it != params.end(); ++it)
            ds->setParam(it.key(), it.value());
        ds->open();
        QCOMPARE(ds->recordCount(), rowCount);
        // Opening leaves the first row current, so this checks the order of the list.
        QCOMPARE(ds->value(field).toString(), first);
        ds->close();
    }

    // Datasets offered to the templates are withdrawn with their module, unless the
    // name was taken over meanwhile; member datasets are gone before the base runs.
    void reportDataSetsFollowTheModule()
    {
        // C++ destroys the member own before the TBase_dm part, so when the base withdraws
        // "frxTestOwn" the dataset is already gone and must not be touched.
        struct Module : TBase_dm {
            DataSet own;
            explicit Module(Database &db) : own(db, this) { RegisterReportDataSet("frxTestOwn", &own); }
        };
        // Both outlive the module, so a name that no longer resolves was withdrawn by the module
        // and not by the end of its dataset.
        DataSet shared(*m_db), other(*m_db);
        auto *m = new Module(*m_db);
        m->RegisterReportDataSet("frxTestShared", &shared);
        m->RegisterReportDataSet("frxTestTaken", &shared);
        QCOMPARE(report::registeredDataset("frxTestOwn"), &m->own);
        QCOMPARE(report::registeredDataset("frxTestShared"), &shared);
        report::registerDataset("frxTestTaken", &other);
        delete m;
        QCOMPARE(report::registeredDataset("frxTestOwn"), nullptr);
        QCOMPARE(report::registeredDataset("frxTestShared"), nullptr);
        QCOMPARE(report::registeredDataset("frxTestTaken"), &other);
        // The registry would otherwise keep the address of a local dataset that ends with this
        // test.
        report::unregisterDataset("frxTestTaken");
        // The shared module withdraws the organisation row the same way.
        {
            // A second module takes the name over from the shared one while it lives.
            Tdm second(*m_db);
            QCOMPARE(report::registeredDataset("frxS_OFF"), &second.qS_OFF);
        }
        QCOMPARE(report::registeredDataset("frxS_OFF"), nullptr);
        // Withdrawing the second module's entry does not bring the earlier one back, so the shared
        // module's dataset is registered again by hand.
        report::registerDataset("frxS_OFF", &m_dm->qS_OFF);
    }

    void calcFieldKinds_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("baseType");   // FieldType, -1 for none
        QTest::addColumn<int>("dmType");
        QTest::newRow("text") << 1 << 12 << int(FieldType::String) << int(FieldType::String);
        // Code 3 is where the two functions part: the base adds an integer field, while the
        // module's own version adds none.
        QTest::newRow("integer") << 3 << 0 << int(FieldType::Integer) << -1;
        QTest::newRow("boolean") << 5 << 0 << int(FieldType::Boolean) << int(FieldType::Boolean);
        QTest::newRow("float") << 6 << 0 << int(FieldType::Float) << int(FieldType::Float);
        QTest::newRow("decimal") << 8 << 2 << int(FieldType::Decimal) << int(FieldType::Decimal);
        QTest::newRow("unknown") << 2 << 0 << -1 << -1;
    }

    void calcFieldKinds()
    {
        QFETCH(int, code);
        QFETCH(int, size);
        QFETCH(int, baseType);
        QFETCH(int, dmType);
        // A dataset for each function, so both can add a field of the same name and be compared.
        DataSet a(*m_db), b(*m_db);
        TBase_dm::AddCalcField(a, "X_G", code, size);
        m_dm->AddCalcField(b, "X_G", code, size);
        const Field *fa = a.findField("X_G");
        const Field *fb = b.findField("X_G");
        // A missing field is turned into -1, the mark the data rows use for a kind that is not
        // supported.
        QCOMPARE(fa ? int(fa->type()) : -1, baseType);
        QCOMPARE(fb ? int(fb->type()) : -1, dmType);
        if (fa) {
            QVERIFY(fa->isCalculated());
            // Only the text and decimal kinds are given a size, 12 and 2; the others pass 0, and
            // their size is not checked.
            if (code == 1 || code == 8)
                QCOMPARE(fa->size(), size);
        }
    }
};

TESTKIT_MAIN(TestDm)
#include "tst_dm.moc"
