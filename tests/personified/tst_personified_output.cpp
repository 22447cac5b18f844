// The output of an ADV-6-2 report on a fresh database: forming into batches and
// unforming (each one transaction), the export of the formed report's files, the
// inventory's rows and the value forms of the 07.00 writer.
//
// Fixture: report R, 1st quarter 2012 (inventory 10011): Иванов initial in 12301
// with one period of work (an SZV-6-2 batch), Петрова corrective in 11304 (a
// continuation period: another SZV-6-2 batch), Сидоров initial with a special
// conditions code (an SZV-6-1 batch).
#include "adv62_sample.h"
#include "personified/adv62/a10adv62_form.h"
#include "personified/adv62/a10adv62_xml.h"
#include "personified/journal/apu_restr.h"
#include "platform/db/database.h"
#include "platform/db/dberror.h"
#include "platform/db/query.h"
#include "testkit/suite.h"
#include "testkit/testkit.h"
#include "testkit/xsdcheck.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#ifndef Q_MOC_RUN
namespace { namespace tst_personified_output {
#endif

namespace {

// Gives the first column of the first row, or an invalid QVariant when the query finds no row.
// That reads as empty text or 0 after toString() or toInt(), so a check through it sees no
// difference between a missing row and a zero count.
QVariant one(Database &db, const QString &sql, const QVariantMap &params = {})
{
    Query q(db, sql);
    q.setParams(params);
    q.open();
    return q.next() ? q.value(0) : QVariant();
}

// Turns each row into one string, its values joined by single spaces, so a whole result can be
// compared with a list of literals. The comparison is ordered: a query passed here needs an "order
// by" unless it gives one row at most.
QStringList column(Database &db, const QString &sql, const QVariantMap &params = {})
{
    Query q(db, sql);
    q.setParams(params);
    q.open();
    QStringList out;
    while (q.next()) {
        QStringList row;
        for (int i = 0; i < q.columnCount(); ++i)
            row << q.value(i).toString();
        out << row.join(QLatin1Char(' '));
    }
    return out;
}

// First name, patronymic and birth date are the same for each employee added here. Two calls with
// the same surname and number therefore make namesakes who differ by the returned key INS alone,
// which the batch order test needs.
qint64 addEmployee(Database &db, const QString &fm, const QString &nst)
{
    const qint64 ins = db.nextId();
    db.execute("insert into PASPO (INS, FM, IM, OT, DR, NST) values (:I, :FM, 'Иван', 'Ильич', '1975-03-01', :NST)",
               {{"I", ins}, {"FM", fm}, {"NST", nst}});
    return ins;
}

// Adds one record of a report with one period of work under it and returns the record's key. The
// amounts are fixed, so a batch's STN is 100.40 times its records: 200 of them give 20080.00. A
// non-empty p11 is what sends the record to an SZV-6-1 batch in this fixture.
qint64 addRecord(Database &db, qint64 nmr, int nmp, qint64 ins, const QString &sve, const QString &p11)
{
    const qint64 nmb = db.nextId();
    // The address has nine pieces between eight commas, as the export expects: index 190000,
    // region code 78 and house "12 А". The export test looks for all three in the file, the region
    // by its name.
    db.execute("insert into A10ADV62B (NMB, NMR, NMP, INS, KAT, DGV, SVE, STN, STU, NKN, NKU, ADR) "
               "values (:B, :N, :P, :I, 'НР', 't', :S, 100.40, 100, 0, 0, '190000,78,,,,,12 А,,')",
               {{"B", nmb}, {"N", nmr}, {"P", nmp}, {"I", ins}, {"S", sve}});
    // The period of work is the first quarter of 2012 whatever report the record belongs to, the
    // 2013 report of the batch order test included.
    db.execute("insert into A10ADV62C (NMC, NMB, DAT1, DAT2, P11, P11A) values (gen_id(NMR_ID, 1), :B, :D1, :D2, :P11, '')",
               {{"B", nmb}, {"D1", QDate(2012, 1, 1)}, {"D2", QDate(2012, 3, 31)}, {"P11", p11}});
    return nmb;
}

// Puts the report's status, its first and last numbers and the state of its batches and records
// into one line, so one comparison covers all of them. A record counts as numbered if either NZL
// or NMD is set, so a half-cleared one is seen too.
QString state(Database &db, qint64 nmr)
{
    return QStringLiteral("STS=%1 PCH1=%2 PCH2=%3 batches=%4 numbered=%5")
        .arg(one(db, "select STS from AVERTAN where NMR = :N", {{"N", nmr}}).toString(),
             one(db, "select PCH1 from AVERTAN where NMR = :N", {{"N", nmr}}).toString(),
             one(db, "select PCH2 from AVERTAN where NMR = :N", {{"N", nmr}}).toString(),
             one(db, "select count(*) from A10ADV62D where NMR = :N", {{"N", nmr}}).toString(),
             one(db, "select count(*) from A10ADV62B where NMR = :N and (NZL is not null or NMD is not null)",
                 {{"N", nmr}}).toString());
}

// A file that cannot be opened reads as an empty array, so comparing it with the expected contents
// fails instead of stopping the run.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// The tests share one database and report R, both set up by initTestCase, which Qt Test runs
// first; the rest follow in the order of their declaration. A test that forms R unforms it again,
// and the marks test clears its marks, because later tests start from the unformed report. The
// tests of batch size and of the empty report add reports of their own.
class TestPersonifiedOutput : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void formingNumbersBatchesAfterInventory();
    void failureInProcedureLeavesNothingFormed_data();
    void failureInProcedureLeavesNothingFormed();
    void exportWritesEveryFileValid();
    void failedRunKeepsEarlierFiles();
    void refusalsNameWhom_data();
    void refusalsNameWhom();
    void coefficientUpToTheSchemasBound_data();
    void coefficientUpToTheSchemasBound();
    void inventoryRows_data();
    void inventoryRows();
    void valueForms_data();
    void valueForms();
    void szv64MonthsOfQuarter();
    void journalRecordText_data();
    void journalRecordText();
    void journalMarksAndPrintRows();
    void batchesOf200WithNameTiesByEmployee();
    void emptyReportFormsNoBatch();

private:
    // Points to the database that testkit::database returns by reference; this class does not
    // delete it.
    Database *db = nullptr;
    // Key of report R, set once in initTestCase and used by the tests that form, export or mark
    // it.
    qint64 nmr = 0;
    // What state() prints for a report that is not formed. It must come back both after
    // UnformReport and after a FormReport that failed, so a change to the format in state() has to
    // be made here as well.
    const QString unformed = QStringLiteral("STS= PCH1=0 PCH2=0 batches=0 numbered=0");
};

void TestPersonifiedOutput::initTestCase()
{
    db = &testkit::database(QStringLiteral("output"));
    const qint64 a = addEmployee(*db, "Иванов", "112-233-445 95");
    const qint64 b = addEmployee(*db, "Петрова", "112-233-446 96");
    const qint64 c = addEmployee(*db, "Сидоров", "112-233-447 97");
    nmr = db->nextId();
    db->execute("insert into AVERTAN (NMR, DAT, FRM, NMP, STR) values (:N, '2012-04-10', 'adv-6-2', 12301, '')",
                {{"N", nmr}});
    db->execute("insert into A10ADV62 (NMR, ORG, INN, KPP, RPFR) "
                "values (:N, 'ООО \"Рога & Копыта\"', '7701234564', '770101001', '087-105-012345')",
                {{"N", nmr}});
    // The report itself belongs to 12301 but carries a second period, 11304, for the corrective
    // record.
    for (int nmp : {11304, 12301})
        db->execute("insert into A10ADV62A (NMA, NMR, NMP) values (gen_id(NMR_ID, 1), :N, :P)", {{"N", nmr}, {"P", nmp}});
    // These three records share no batch: the second differs from the first in kind and period,
    // the third from the first only in its code "27-1". Forming thus gives three batches of one
    // record each.
    addRecord(*db, nmr, 12301, a, "3", QString());
    addRecord(*db, nmr, 11304, b, "2", QString());
    addRecord(*db, nmr, 12301, c, "3", "27-1");
}

void TestPersonifiedOutput::formingNumbersBatchesAfterInventory()
{
    // FormReport takes the number for the inventory and returns the last one used: 10011 for the
    // inventory and three batches after it make 10014.
    QCOMPARE(adv62::FormReport(*db, nmr, 10011), 10014);
    QCOMPARE(state(*db, nmr), QStringLiteral("STS=* PCH1=10011 PCH2=10014 batches=3 numbered=3"));
    // The inventory keeps 10011; the batches follow in the export's order.
    QCOMPARE(column(*db, "select PCH, FRM, SVE, NMP, KZL from A10ADV62D where NMR = :N order by PCH", {{"N", nmr}}),
             QStringList({"10012 szv-6-2 3 12301 1", "10013 szv-6-2 2 11304 1", "10014 szv-6-1 3 12301 1"}));
    // The two counts are of batches by kind: two initial ones (SVE 3) and one corrective (SVE 2).
    QCOMPARE(one(*db, "select KP1 || '/' || KP2 from A10ADV62 where NMR = :N", {{"N", nmr}}).toString(),
             QStringLiteral("2/1"));
    // Unforming is under test here and also returns the shared report to the state the next tests
    // begin with.
    adv62::UnformReport(*db, nmr);
    QCOMPARE(state(*db, nmr), unformed);
}

void TestPersonifiedOutput::failureInProcedureLeavesNothingFormed_data()
{
    QTest::addColumn<int>("pch1");
    QTest::addColumn<QString>("trigger");
    // A failure inside the procedure after the first batch was written.
    QTest::newRow("batch refused") << 10011
                                   << "create trigger T_FAIL for A10ADV62D before insert as begin "
                                      "if (new.PCH = 10013) then exception E_A10ADV62D_PCH; end";
    // The last batch number would have six digits.
    QTest::newRow("number above 99999") << 99997 << QString();
}

void TestPersonifiedOutput::failureInProcedureLeavesNothingFormed()
{
    QFETCH(int, pch1);
    QFETCH(QString, trigger);
    // The trigger's body has semicolons of its own, so the script changes the terminator to ^
    // around it and then sets it back.
    if (!trigger.isEmpty())
        db->executeScript(QStringLiteral("SET TERM ^ ;\n") + trigger + QStringLiteral("^\nSET TERM ; ^\n"));
    bool failed = false;
    try {
        adv62::FormReport(*db, nmr, pch1);
    } catch (const DbError &e) {
        failed = true;
        // Both rows expect the same message, the one that names the limit 99999, since the trigger
        // raises the database's own exception for batch numbers.
        QVERIFY2(e.text().contains(QStringLiteral("99999")), qPrintable(e.text()));
    }
    // Dropped ahead of the checks that follow: a failed check returns from the test at once, and a
    // trigger left behind would refuse batch 10013 in later tests.
    if (!trigger.isEmpty())
        db->executeScript(QStringLiteral("DROP TRIGGER T_FAIL;"));
    QVERIFY(failed);
    QCOMPARE(state(*db, nmr), unformed);
    // The counts of batches are kept in another table than the status, and state() does not show
    // them, so they are checked apart.
    QCOMPARE(one(*db, "select KP1 || '/' || KP2 from A10ADV62 where NMR = :N", {{"N", nmr}}).toString(),
             QStringLiteral("0/0"));
}

void TestPersonifiedOutput::exportWritesEveryFileValid()
{
    adv62::FormReport(*db, nmr, 10011);
    // LoadExport reads the formed report into memory, so the report can be unformed straight away.
    // The files are written from d, and a check that fails further down no longer leaves the
    // shared report formed.
    const adv62::ExportData d = adv62::LoadExport(*db, nmr);
    adv62::UnformReport(*db, nmr);
    QVERIFY2(pfr700::Szv6Problems(d.report, d.packs).isEmpty(),
             qPrintable(pfr700::Szv6Problems(d.report, d.packs).Text()));
    QTemporaryDir dir;
    const QStringList paths = adv62::WriteFiles(dir.path(), d);
    QStringList names;
    for (const QString &p : paths)
        names << QFileInfo(p).fileName();
    // The names differ only in the number after the first DCK: 10011 is the inventory, which comes
    // first, and 10012 to 10014 are the batches in their order.
    QCOMPARE(names, QStringList({"PFR-700-Y-2012-ORG-087-105-012345-DCK-10011-DPT-000000-DCK-00000.xml",
                                 "PFR-700-Y-2012-ORG-087-105-012345-DCK-10012-DPT-000000-DCK-00000.xml",
                                 "PFR-700-Y-2012-ORG-087-105-012345-DCK-10013-DPT-000000-DCK-00000.xml",
                                 "PFR-700-Y-2012-ORG-087-105-012345-DCK-10014-DPT-000000-DCK-00000.xml"}));
    // The folder must hold these four files and no other, so a leftover working file would fail
    // here. The check has to come before broken.xml is written to the same folder.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), names);
    // The inventory is only parsed as XML; the schema loop below begins at index 1 and so covers
    // the packs alone.
    QVERIFY(xsdcheck::parse(paths.first()).isEmpty());
    for (int i = 1; i < paths.size(); ++i) {
        const QStringList errors =
            xsdcheck::validateWithoutRootNamespace(paths[i], xsdcheck::schemaPath(adv62sample::Szv6Xsd));
        QVERIFY2(errors.isEmpty(), qPrintable(names[i] + QLatin1Char('\n') + errors.join(QLatin1Char('\n'))));
    }
    // The pack's description against the Fund's namespaced schema: a wrong number in
    // the pack is seen in the element taken out alone.
    const QString descriptionXsd =
        xsdcheck::schemaPath("PFR_07.00/CheckXml/опись_СВЕДЕНИЯ_О_СТРАХОВЫХ_ВЗНОСАХ_И_СТРАХОВОМ_СТАЖЕ_ЗЛ.XSD");
    const QString description = QStringLiteral("ВХОДЯЩАЯ_ОПИСЬ_ПО_СТРАХОВЫМ_ВЗНОСАМ");
    QVERIFY(xsdcheck::validateElement(paths[1], description, descriptionXsd).isEmpty());
    // The replacement works on bytes, and the file is in windows-1251, so both the text sought and
    // its substitute are encoded the same way. If nothing were replaced, the copy would stay valid
    // and the last check on it would fail.
    QByteArray broken = readAll(paths[1]);
    broken.replace(QByteArray(QStringEncoder("windows-1251")(QStringLiteral("<НомерВпачке>1<"))),
                   QByteArray(QStringEncoder("windows-1251")(QStringLiteral("<НомерВпачке>3<"))));
    const QString brokenPath = dir.filePath("broken.xml");
    QFile bf(brokenPath);
    QVERIFY(bf.open(QIODevice::WriteOnly));
    bf.write(broken);
    bf.close();
    QVERIFY(!xsdcheck::validateElement(brokenPath, description, descriptionXsd).isEmpty());
    // The Fund's check schema (no namespace) refuses the file as written, with its xmlns.
    QVERIFY(!xsdcheck::validate(paths[1], xsdcheck::schemaPath(adv62sample::Szv6Xsd)).isEmpty());
    // The name in capitals with its markup escaped; the house with its letter; the
    // region's name from the book.
    const QString text = QStringDecoder("windows-1251")(readAll(paths[1]));
    QVERIFY(text.contains(QStringLiteral("<НаименованиеКраткое>ООО &quot;РОГА &amp; КОПЫТА&quot;</НаименованиеКраткое>")));
    QVERIFY(text.contains(QStringLiteral("<Номер>12 А</Номер>")));
    QVERIFY(text.contains(QStringLiteral("<Индекс>190000</Индекс>")));
    QVERIFY(text.contains(QStringLiteral("<ГеографическоеНазвание>САНКТ-ПЕТЕРБУРГ</ГеографическоеНазвание>")));
}

void TestPersonifiedOutput::failedRunKeepsEarlierFiles()
{
    QTemporaryDir dir;
    adv62::ExportData d = adv62sample::report2012();
    const QStringList paths = adv62::WriteFiles(dir.path(), d);
    // The bytes of the first, successful run, for comparison after the second. Only the last
    // pack's data is changed between the runs, so this is the file where a partial or new write
    // would show.
    const QByteArray before = readAll(paths.last());
    // A name the code page cannot hold fails the last pack file.
    d.packs.last().persons.first().fm = QStringLiteral("Сидоров✓");
    bool failed = false;
    try {
        adv62::WriteFiles(dir.path(), d);
    } catch (const std::exception &) {
        failed = true;
    }
    QVERIFY(failed);
    QCOMPARE(readAll(paths.last()), before);
    // The count of files is unchanged as well, so the failed run has left no extra file beside the
    // earlier ones.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), paths.size());
}

void TestPersonifiedOutput::refusalsNameWhom_data()
{
    // Each row names a field of the sample, the bad value to put there and a piece of text the
    // refusal must contain. For a person's field that text also gives the name and the pack's
    // number.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("line");
    // The digits are right but the space before the last two is missing, so this row is refused
    // for its form and the next one for its check digits.
    QTest::newRow("snils") << "nst" << "112-233-44595" << "Петрова Анна (пачка 10014): СНИЛС \"112-233-44595\"";
    // The check number of 112-233-445 is 1·9+1·8+2·7+2·6+3·5+3·4+4·3+4·2+5·1 = 95, so an ending of
    // 00 cannot match.
    QTest::newRow("snils check digits") << "nst" << "112-233-445 00"
                                        << "Петрова Анна (пачка 10014): СНИЛС 112-233-445 00 неверен: не сходится контрольное число";
    // Without a surname the refusal can name the person only by first name and pack.
    QTest::newRow("surname") << "fm" << "" << "Анна (пачка 10014): не указана фамилия";
    // One letter over the limit: 41 against 40. The organisation row does the same with 51 against
    // 50.
    QTest::newRow("long name") << "im" << QString(41, QChar(0x0430)) << "длиннее 40 знаков";
    // The registration number becomes part of the file names, where "../" would turn a name into a
    // path.
    QTest::newRow("rpfr path") << "rpfr" << "../087-105-012345" << "Регистрационный номер в ПФР \"../087-105-012345\"";
    QTest::newRow("inn") << "inn" << "77012345" << "ИНН \"77012345\"";
    QTest::newRow("kpp") << "kpp" << "7701" << "КПП \"7701\"";
    QTest::newRow("organisation") << "org" << QString(51, QChar(0x0431)) << "длиннее 50 знаков";
    QTest::newRow("coefficient seeded 1.5") << "p14a" << "1.5" << "коэффициент 1,50 территориальных условий МКС";
    QTest::newRow("coefficient above 1.00") << "p14a" << "1.01" << "коэффициент 1,01 территориальных условий МКС вне 0,00–1,00";
    QTest::newRow("coefficient below 0.00") << "p14a" << "-0.01" << "коэффициент -0,01 территориальных условий МКС вне 0,00–1,00";
    // АдресЗЛ is laid out by parts: nine pieces that are not the card's are refused.
    QTest::newRow("address eight commas, a place's name for the region")
        << "adr" << "125009,г. Москва,,,,ул. Тверская,д. 1,,"
        << "адрес записан текстом, не по частям карточки адреса";
    QTest::newRow("address eight commas, a house with its mark")
        << "adr" << "125009,77,,,,Тверская ул,д. 1,,"
        << "адрес записан текстом, не по частям карточки адреса";
}

void TestPersonifiedOutput::refusalsNameWhom()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, line);
    adv62::ExportData d = adv62sample::report2012();
    // The untouched sample must raise no problem, so that whatever is found at the end comes from
    // the one value changed below.
    QVERIFY(pfr700::Szv6Problems(d.report, d.packs).isEmpty());
    // The first person of this pack is the Петрова Анна of pack 10014 whom the expected lines
    // name. The coefficient rows change a person in packs[3] instead.
    pfr700::Szv6Person &p = d.packs[2].persons.first();
    if (field == "nst") p.nst = value;
    if (field == "fm") p.fm = value;
    if (field == "im") p.im = value;
    if (field == "adr") p.adr = value;
    if (field == "rpfr") d.report.rpfr = value;
    if (field == "inn") d.report.inn = value;
    if (field == "kpp") d.report.kpp = value;
    if (field == "org") d.report.org = value;
    // The value is dereferenced as soon as it is parsed, so a coefficient row must hold a valid
    // decimal number. A field name with no branch here would change nothing, and its row would
    // fail for want of a refusal.
    if (field == "p14a")
        d.packs[3].persons.first().periods.first().p14a = QVariant::fromValue(*Decimal::parse(value));
    const QString text = pfr700::Szv6Problems(d.report, d.packs).Text();
    QVERIFY2(text.contains(line), qPrintable(text));
}

void TestPersonifiedOutput::coefficientUpToTheSchemasBound_data()
{
    QTest::addColumn<QString>("coefficient");
    QTest::addColumn<QString>("code");
    QTest::newRow("least") << "0.00" << "мкс";
    QTest::newRow("greatest") << "1.00" << "ркс";
}

// Every coefficient the packs' type of territorial conditions takes (0.00 to 1.00,
// Types_SPV.XSD) is written and the pack is valid; past it the schema refuses it.
void TestPersonifiedOutput::coefficientUpToTheSchemasBound()
{
    QFETCH(QString, coefficient);
    QFETCH(QString, code);
    adv62::ExportData d = adv62sample::report2012();
    pfr700::Szv6Service &m = d.packs[3].persons.first().periods.first();
    m.p14 = code;
    m.p14a = QVariant::fromValue(*Decimal::parse(coefficient));
    const TRefusals problems = pfr700::Szv6Problems(d.report, d.packs);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.Text()));
    QTemporaryDir dir;
    // The paths follow the order of the packs, so last() is the file of packs[3], the pack just
    // changed, as long as that is the sample's last pack.
    const QString path = adv62::WriteFiles(dir.path(), d).last();
    const QString text = QStringDecoder("windows-1251")(readAll(path));
    const QString written = pfr700::MoneyText(*Decimal::parse(coefficient));
    QVERIFY2(text.contains(QStringLiteral("<Коэффициент>%1</Коэффициент>").arg(written)), qPrintable(text));
    const QStringList errors = xsdcheck::validateWithoutRootNamespace(path, xsdcheck::schemaPath(adv62sample::Szv6Xsd));
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char('\n'))));
    // The bound is the schema's: the next value up is what it refuses.
    QByteArray past = readAll(path);
    // Only the coefficient is altered, from 0.00 or 1.00 to 1.01, and in the file's own encoding.
    // Szv6Problems would refuse this value, so it is put into the finished file to reach the
    // schema.
    past.replace(QByteArray(QStringEncoder("windows-1251")(QStringLiteral("<Коэффициент>%1<").arg(written))),
                 QByteArray(QStringEncoder("windows-1251")(QStringLiteral("<Коэффициент>1.01<"))));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(past);
    f.close();
    const QStringList refused = xsdcheck::validateWithoutRootNamespace(path, xsdcheck::schemaPath(adv62sample::Szv6Xsd));
    // The error must name the element: a refusal for some other reason would not show where the
    // bound lies.
    QVERIFY2(refused.join(QLatin1Char('\n')).contains(QStringLiteral("Коэффициент")), qPrintable(refused.join(QLatin1Char('\n'))));
}

void TestPersonifiedOutput::inventoryRows_data()
{
    QTest::addColumn<QString>("year");
    QTest::addColumn<QStringList>("rows");
    // Rows are numbered straight through, a category's total following its packs. Two НР packs
    // give 2 × 100.40 = 200.80 and 20 persons, the one ВЖНР pack 100.40 and 10.
    const QStringList head = {"1 pack НР 100.40 10", "2 pack НР 100.40 10", "3 category НР 200.80 20",
                              "4 pack ВЖНР 100.40 10", "5 category ВЖНР 100.40 10"};
    // The insurer's total is 200.80 + 100.40 = 301.20, which for 2011 becomes 301.00 while the
    // rows above keep their kopecks. The two spaces stand around the insurer's empty category.
    QTest::newRow("2011 rounds the insurer's row") << "2011" << (head + QStringList{"6 insurer  301.00 30"});
    QTest::newRow("2012 keeps kopecks") << "2012" << (head + QStringList{"6 insurer  301.20 30"});
}

void TestPersonifiedOutput::inventoryRows()
{
    QFETCH(QString, year);
    QFETCH(QStringList, rows);
    adv62::ExportData d;
    d.report.year = year;
    // The ВЖНР pack stands between the two НР ones, so the expected rows come out only if packs
    // are grouped by category and not taken as they lie.
    for (const char *kat : {"НР", "ВЖНР", "НР"}) {
        pfr700::Szv6Pack p;
        p.pch = 10012 + d.packs.size();
        p.sve = QStringLiteral("3");
        p.kat = QString::fromUtf8(kat);
        p.stn = QVariant::fromValue(*Decimal::parse(QStringLiteral("100.40")));
        // Ten blank persons are enough, because the rows show only how many there are.
        p.persons.resize(10);
        d.packs << p;
    }
    QStringList got;
    for (const adv62::InventoryRow &r : adv62::InventoryRows(d, false))
        got << QStringLiteral("%1 %2 %3 %4 %5")
                   .arg(r.number)
                   .arg(r.kind == adv62::InventoryRow::Pack ? "pack" : r.kind == adv62::InventoryRow::Category ? "category" : "insurer")
                   .arg(r.kat, pfr700::MoneyText(r.sums[0]))
                   .arg(r.kzl);
    QCOMPARE(got, rows);
    QVERIFY(adv62::InventoryRows(d, true).isEmpty());
}

void TestPersonifiedOutput::valueForms_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("amount");
    QTest::newRow("12.5") << QVariant::fromValue(*Decimal::parse("12.5")) << "12.50";
    QTest::newRow("-0.5") << QVariant::fromValue(*Decimal::parse("-0.5")) << "-0.50";
    QTest::newRow("null") << QVariant() << "0.00";
    // The third decimal is dropped to give two places, and no separator appears between the
    // thousands.
    QTest::newRow("large") << QVariant::fromValue(*Decimal::parse("1234567.891")) << "1234567.89";
}

void TestPersonifiedOutput::valueForms()
{
    QFETCH(QVariant, value);
    // Russian would write a decimal comma and group the digits, so a form that followed the
    // default locale would fail the next check.
    QFETCH(QString, amount);
    // The process-wide locale has no say in the form.
    QLocale::setDefault(QLocale(QLocale::Russian));
    QCOMPARE(pfr700::MoneyText(value), amount);
    QLocale::setDefault(QLocale::c());
    // The same period code gives no name for 2010 but the dates of the third quarter for 2012.
    QCOMPARE(pfr700::Writer::PeriodName("3", "2010"), QString());
    QCOMPARE(pfr700::Writer::PeriodName("3", "2012"), QStringLiteral("С 01.07.2012 ПО 30.09.2012"));
    // The number is padded with zeros to five digits: 7 becomes 00007.
    QCOMPARE(pfr700::FileName("2012", "087-105-012345", 7),
             QStringLiteral("PFR-700-Y-2012-ORG-087-105-012345-DCK-00007-DPT-000000-DCK-00000.xml"));
}

void TestPersonifiedOutput::szv64MonthsOfQuarter()
{
    const adv62::ExportData d = adv62sample::report2013();
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    pfr700::WriteSzv6PackFile(buf, d.report, adv62sample::pack(d, 10021));
    const QString text = QStringDecoder("windows-1251")(buf.data());
    QStringList months;
    qsizetype at = 0;
    while ((at = text.indexOf(QStringLiteral("<Месяц>"), at)) >= 0) {
        // Seven is the length of "<Месяц>" in characters. Stepping past the tag puts at on the
        // value and keeps the next search from finding the same tag again.
        at += 7;
        months << text.mid(at, text.indexOf(QLatin1Char('<'), at) - at);
    }
    QCOMPARE(months, QStringList({"7", "8", "9", "7", "8", "9"}));
}

void TestPersonifiedOutput::journalRecordText_data()
{
    QTest::addColumn<QStringList>("record");   // GOD, MS2, SVE, KAT, DGV
    QTest::addColumn<QString>("text");
    // The month the period ends in decides the wording: 03 gives the first quarter, 06 the
    // half-year, 09 nine months, and 12 the year alone with no part named.
    QTest::newRow("2012 first quarter") << QStringList{"2012", "03", "3", "НР", "t"} << "2012 год I квартал (исходная, НР)";
    QTest::newRow("2012 year corrective") << QStringList{"2012", "12", "2", "НР", "t"} << "2012 год (корректирующая, НР)";
    QTest::newRow("2013 civil contract") << QStringList{"2013", "09", "3", "НР", "g"}
                                         << "2013 год 9 месяцев (исходная, НР, гражданско-правовой)";
    // For 2014 the category is left out of the brackets although НР is passed in, unlike the rows
    // of earlier years.
    QTest::newRow("2014 half-year") << QStringList{"2014", "06", "3", "НР", "t"} << "2014 год I полугодие (исходная)";
    // In 2010 a period ending in March has no text at all, while one ending in June does.
    QTest::newRow("2010 March") << QStringList{"2010", "03", "3", "НР", "t"} << "";
    QTest::newRow("2010 half-year cancelling") << QStringList{"2010", "06", "1", "ВЖНР", "t"}
                                               << "2010 год I полугодие (отменяющая, ВЖНР)";
}

void TestPersonifiedOutput::journalRecordText()
{
    QFETCH(QStringList, record);
    QFETCH(QString, text);
    QCOMPARE(restr::JournalRecordText(record[0], record[1], record[2], record[3], record[4]), text);
}

void TestPersonifiedOutput::journalMarksAndPrintRows()
{
    // Marks of the employees of one period, in one transaction; a refusing store
    // leaves every mark as it was.
    const auto marks = [this] {
        // The left join with coalesce shows a record that has no mark row as 0, the same as one
        // whose mark was cleared.
        return column(*db, "select E.FM, coalesce(R.STS, 0) from A10ADV62B B join PASPO E on E.INS = B.INS "
                           "left join AVERTAN_RESTR R on R.NMR = B.NMR and R.INS = B.INS "
                           "where B.NMR = :N order by E.FM", {{"N", nmr}});
    };
    // Only the records of 12301 are marked, so Петрова, whose record is in 11304, stays at 0.
    restr::SetAllMarks(*db, nmr, 12301, 1);
    QCOMPARE(marks(), QStringList({"Иванов 1", "Петрова 0", "Сидоров 1"}));
    // The trigger fires on update alone and refuses just Сидоров. It works because the call above
    // has already given him a mark row for the clearing to update.
    db->executeScript("SET TERM ^ ;\ncreate trigger T_RESTR for AVERTAN_RESTR before update as begin "
                      "if (new.INS = (select INS from PASPO where FM = 'Сидоров')) then exception E_A10ADV62D_PCH; end^\n"
                      "SET TERM ; ^\n");
    bool failed = false;
    try {
        restr::SetAllMarks(*db, nmr, QVariant(), 0);
    } catch (const DbError &) {
        failed = true;
    }
    db->executeScript("DROP TRIGGER T_RESTR;");
    QVERIFY(failed);
    QCOMPARE(marks(), QStringList({"Иванов 1", "Петрова 0", "Сидоров 1"}));

    // The print covers every period; names in capitals, Cyrillic included.
    QStringList got;
    for (const restr::PrintRow &r : restr::PrintRows(*db, nmr, "1"))
        got << r.fm + QLatin1Char(' ') + r.im + QLatin1Char(' ') + r.records;
    QCOMPARE(got, QStringList({"ИВАНОВ ИВАН 2012 год I квартал (исходная, НР)",
                               "СИДОРОВ ИВАН 2012 год I квартал (исходная, НР)"}));
    // The last argument picks by mark: "1" gave the two marked employees, "0" gives the one
    // unmarked, and "-1" gives all three.
    QCOMPARE(restr::PrintRows(*db, nmr, "0").size(), 1);
    QCOMPARE(restr::PrintRows(*db, nmr, "-1").size(), 3);
    restr::SetAllMarks(*db, nmr, QVariant(), 0);
}

// A 2013 report of 202 records of one kind: Абрамов, 200 namesakes, Яковлев. The
// namesakes follow their employees' key order, so a batch boundary falls between two of
// them; Яковлев was entered first and still comes last.
void TestPersonifiedOutput::batchesOf200WithNameTiesByEmployee()
{
    // Абрамов's key and record are the newest, yet he must come first; Яковлев's key is the oldest
    // of all, yet he must come last. Neither key order nor entry order alone can give the expected
    // result.
    const qint64 r = db->nextId();
    db->execute("insert into AVERTAN (NMR, DAT, FRM, NMP, STR) values (:N, '2013-10-15', 'adv-6-2', 13303, '')",
                {{"N", r}});
    db->execute("insert into A10ADV62 (NMR) values (:N)", {{"N", r}});
    db->execute("insert into A10ADV62A (NMA, NMR, NMP) values (gen_id(NMR_ID, 1), :N, 13303)", {{"N", r}});
    QList<qint64> ins;   // in the order the forming must number them
    // Each employee of this report has the same insurance number, so it cannot decide the order
    // among the namesakes.
    const qint64 last = addEmployee(*db, "Яковлев", "112-233-445 95");
    // The namesakes' records are entered against their key order.
    QList<qint64> namesakes;
    for (int i = 0; i < 200; ++i)
        namesakes << addEmployee(*db, "Тестов", "112-233-445 95");
    for (int i = namesakes.size() - 1; i >= 0; --i)
        addRecord(*db, r, 13303, namesakes[i], "3", QString());
    addRecord(*db, r, 13303, last, "3", QString());
    const qint64 first = addEmployee(*db, "Абрамов", "112-233-445 95");
    addRecord(*db, r, 13303, first, "3", QString());
    ins << first << namesakes << last;

    // 202 records at up to 200 a batch make two batches after inventory 500: 501 with 200 records
    // and 502 with the remaining two.
    QCOMPARE(adv62::FormReport(*db, r, 500), 502);
    QCOMPARE(column(*db, "select PCH, FRM, KZL, STN from A10ADV62D where NMR = :N order by PCH", {{"N", r}}),
             QStringList({"501 szv-6-4 200 20080.00", "502 szv-6-4 2 200.80"}));
    QStringList got, want;
    // The inner join leaves out a record that got no batch, so such a record would make the list
    // shorter than the expected one.
    Query q(*db, "select B.INS, D.PCH, B.NZL from A10ADV62B B join A10ADV62D D on D.NMD = B.NMD where B.NMR = :N "
                 "order by D.PCH, B.NZL");
    q.setParam("N", r);
    q.open();
    while (q.next())
        got << QStringLiteral("%1 %2/%3").arg(q.value(0).toLongLong()).arg(q.value(1).toInt()).arg(q.value(2).toInt());
    for (int i = 0; i < ins.size(); ++i)
        want << QStringLiteral("%1 %2/%3").arg(ins[i]).arg(501 + i / 200).arg(i % 200 + 2);   // after the inventory
    QCOMPARE(got, want);
    adv62::UnformReport(*db, r);
    QCOMPARE(state(*db, r), unformed);
    QCOMPARE(one(*db, "select count(*) from A10ADV62D where NMR = :N", {{"N", r}}).toInt(), 0);
}

// A report with no record forms no batch: the last number stays the inventory's.
void TestPersonifiedOutput::emptyReportFormsNoBatch()
{
    const qint64 r = db->nextId();
    db->execute("insert into AVERTAN (NMR, DAT, FRM, NMP, STR) values (:N, '2013-10-15', 'adv-6-2', 13303, '')",
                {{"N", r}});
    // The counts start at 7 so that the 0/0 expected below proves that forming wrote them, and not
    // that they were zero before.
    db->execute("insert into A10ADV62 (NMR, KP1, KP2) values (:N, 7, 7)", {{"N", r}});
    QVERIFY(!adv62::HasRecords(*db, r));
    // With no batch to number, the inventory's own number comes back as the last one used.
    QCOMPARE(adv62::FormReport(*db, r, 600), 600);
    QCOMPARE(state(*db, r), QStringLiteral("STS=* PCH1=600 PCH2=600 batches=0 numbered=0"));
    QCOMPARE(one(*db, "select KP1 || '/' || KP2 from A10ADV62 where NMR = :N", {{"N", r}}).toString(),
             QStringLiteral("0/0"));
    adv62::UnformReport(*db, r);
    QCOMPARE(state(*db, r), unformed);
}

TESTKIT_GUILESS_MAIN(TestPersonifiedOutput)
#include "tst_personified_output.moc"
#ifndef Q_MOC_RUN
} }
#endif
