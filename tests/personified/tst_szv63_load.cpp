// Loads of received SZV-6-3 packs on a fresh database: the folder scan's year rows, the
// reader's month rows, the load into a new formed SZV-6-3 report (the SZV-6-3 writer's
// own files loaded back, a file without documents, a duplicate record, a failing last
// file leaving every table as it was) and the same through the real windows of
// "Загрузить" in the personified register.
#include "pfr700load_kit.h"
#include "szv63_sample.h"
#include "core/appinfo.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zrcontrols.h"
#include "personified/szv63/a11szv63_load.h"
#include "personified/load/avertan_buf.h"
#include "personified/avertan_dialogs.h"
#include "personified/avertan_dm.h"
#include "personified/avertan_mf.h"
#include "core/pfr700/pfr700_read.h"
#include "core/pfr700/pfr700_scan.h"
#include "platform/common/codepage.h"
#include "platform/common/decimal.h"
#include "platform/db/database.h"
#include "platform/db/memtable.h"
#include "platform/ui/dbgrid.h"
#include "testkit/layout.h"
#include "testkit/modal.h"
#include "testkit/program.h"
#include "testkit/suite.h"
#include "testkit/testkit.h"
#include "testkit/typing.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#ifndef Q_MOC_RUN
namespace { namespace tst_szv63_load {
#endif

using testkit::when;

namespace {

// Written both into S_OFF by initTestCase and into every pack handPack builds, so those packs
// belong to the organisation the program works for. The two must stay equal: scanListsYears shows
// that a pack with another number is passed over.
const QString kRpfr = QStringLiteral("087-105-012345");

Database &db() { return zr_dm->db; }
QVariant scalar(const QString &sql, const QVariantMap &p = {}) { return db().selectValue(sql, p); }
// A null or invalid value turns into 0 through toInt(), so a query that yields nothing reads the
// same as a count of zero.
int count(const QString &sql, const QVariantMap &p = {}) { return scalar(sql, p).toInt(); }
QString money(const QVariant &v)
{
    const auto d = Decimal::fromVariant(v);
    return d ? d->toString(2, QLatin1Char('.')) : QStringLiteral("null");
}

// The text goes to disk as Windows-1251, the encoding handPack declares in its XML header. Text
// that does not encode leaves an empty file, so keep to characters that code page has. QVERIFY
// here returns from this helper only, so after a failed open the calling test still runs on.
void writeFile(const QString &path, const QString &text)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(Cp1251::encode(text).value_or(QByteArray()));
}

// Keeps the order of the paths. The loader is given a folder and bare file names, while WriteFiles
// returns paths.
QStringList namesOf(const QStringList &paths)
{
    QStringList out;
    for (const QString &p : paths)
        out << QFileInfo(p).fileName();
    return out;
}

// One SZV-6-3 pack written here, with the given documents' payment rows.
QString handPack(int pch, const QString &rows, const QString &category = QStringLiteral("НР"))
{
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"Windows-1251\" ?>\n<ФайлПФР>\n<ИмяФайла>X.XML</ИмяФайла>\n"
               "<ПачкаВходящихДокументов>\n<ВХОДЯЩАЯ_ОПИСЬ_ПО_СУММАМ_ВЫПЛАТ><НомерВпачке>1</НомерВпачке>"
               "<СоставительПачки><РегистрационныйНомер>%1</РегистрационныйНомер></СоставительПачки>"
               "<НомерПачки><Основной>%2</Основной></НомерПачки><СоставДокументов><Количество>1</Количество>"
               "<НаличиеДокументов><ТипДокумента>СВЕДЕНИЯ_О_СУММЕ_ВЫПЛАТ_И_ВОЗНАГРАЖДЕНИЙ</ТипДокумента>"
               "<Количество>1</Количество></НаличиеДокументов></СоставДокументов>"
               "<ДатаСоставления>14.02.2013</ДатаСоставления><ТипСведений>ИСХОДНАЯ</ТипСведений>"
               "<КодКатегории>%3</КодКатегории><ТипДоговора>ТРУДОВОЙ</ТипДоговора><ОтчетныйГод>2012</ОтчетныйГод>"
               "</ВХОДЯЩАЯ_ОПИСЬ_ПО_СУММАМ_ВЫПЛАТ>\n%4</ПачкаВходящихДокументов>\n</ФайлПФР>\n")
        .arg(kRpfr)
        .arg(pch)
        .arg(category, rows);
}

QString handDocument(int n, const QString &nst, const QString &fm, const QString &rows)
{
    return QStringLiteral("<СВЕДЕНИЯ_О_СУММЕ_ВЫПЛАТ_И_ВОЗНАГРАЖДЕНИЙ>\n<НомерВпачке>%1</НомерВпачке>"
                          "<ТипСведений>ИСХОДНАЯ</ТипСведений><СтраховойНомер>%2</СтраховойНомер>"
                          "<ФИО><Фамилия>%3</Фамилия><Имя>ОЛЕГ</Имя><Отчество/></ФИО><КодКатегории>НР</КодКатегории>"
                          "<ТипДоговора>ТРУДОВОЙ</ТипДоговора><ДатаЗаполнения>14.02.2013</ДатаЗаполнения>\n%4"
                          "</СВЕДЕНИЯ_О_СУММЕ_ВЫПЛАТ_И_ВОЗНАГРАЖДЕНИЙ>\n")
        .arg(n)
        .arg(nst, fm, rows);
}

// Amounts and month are strings so that tests can send values which do not convert. The row ends
// with a line break, giving each payment a line of its own.
QString payment(const QString &type, const QString &month, const QString &total, const QString &charged)
{
    QString s = QStringLiteral("<СуммаВыплатИвознаграждений><ТипСтроки>%1</ТипСтроки>").arg(type);
    // A null month, passed as {}, leaves the element out altogether; an empty but non-null string
    // would still write an empty <Месяц>.
    if (!month.isNull())
        s += QStringLiteral("<Месяц>%1</Месяц>").arg(month);
    return s + QStringLiteral("<СуммаВыплатВсего>%1</СуммаВыплатВсего><СуммаВыплатНачисленыСтраховыеВзносы>%2"
                              "</СуммаВыплатНачисленыСтраховыеВзносы></СуммаВыплатИвознаграждений>\n")
                   .arg(total, charged);
}

// Tests that expect a load to leave nothing compare these tables before and after it. PASPO is
// among them so that employees added on the way would show up too.
const QStringList kTables = {"AVERTAN", "A11SZV63", "A11SZV63A", "A11SZV63B", "PASPO"};
QStringList tableCounts() { return pfr700kit::tableCounts(kTables); }

// The date and acceptance mark are the same for the direct loads here. With update on, a differing
// name in a file replaces the one in the employee book; the rows of
// refusedRecordShowsItsChanges_data show both settings.
avertan::Adv62LoadOptions options(bool update = false)
{
    avertan::Adv62LoadOptions o;
    o.date = QDate(2013, 3, 1);
    o.accepted = QStringLiteral("*");
    o.update = update;
    return o;
}

} // namespace

// All tests share the one database set up in initTestCase, and Qt Test runs them in the order
// declared. Rows stored by one test therefore remain for the next: queries filter by the number of
// the report just loaded, and hand-written persons get insurance numbers of their own.
// exportLoadRoundTrip expects the sample's employees to be new, so no test that stores them may be
// placed before it.
class TestSzv63Load : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The loads' log lies in the program folder: one of this process's own, not
        // the folder of the executables that other tests share.
        SetProgramDir(testkit::tempDir());
        testkit::setUpProgram(QStringLiteral("szv63load"));
        // There is no where clause, so every row of S_OFF gets the number and it does not matter
        // which one a later "first 1" select returns.
        db().execute(QStringLiteral("update S_OFF set RPFR = :R"), {{QStringLiteral("R"), kRpfr}});
        // Clears the step counters after the set-up, so the checks at the end of
        // loadThroughWindows count the tests' own steps.
        testkit::resetSteps();
    }
    void cleanupTestCase() { testkit::tearDownProgram(); }

    // SZV-6-3 packs of one year give one row of the scan in the first SZV-6-3 period of
    // that year, whatever their category or kind; a year the period list lacks and
    // another organisation's pack give none; the RSV-1 scan passes them over.
    void scanListsYears()
    {
        QTemporaryDir tmp;
        const QStringList y2012 = namesOf(szv63::WriteFiles(tmp.path(), szv63sample::report()));
        // The two extra reports are written to subfolders and one file of each is moved up under a
        // fixed name. That keeps them from clashing with the names of the first report's files and
        // lets the check on r.found look for them by name.
        QDir(tmp.path()).mkdir("o");
        QDir(tmp.path()).mkdir("f");
        // The year 2013 does have a period, 13501 in loadThroughWindows, so the foreign
        // registration number alone must keep this pack out.
        const QString other = namesOf(szv63::WriteFiles(tmp.path() + "/o", szv63sample::report("2013", "087-999-999999"))).first();
        QVERIFY(QFile::rename(tmp.path() + "/o/" + other, tmp.path() + "/other.xml"));
        // Here the registration number is the sample's default, the same as in the accepted packs,
        // so the year alone must keep this one out.
        const QString future = namesOf(szv63::WriteFiles(tmp.path() + "/f", szv63sample::report("2014"))).first();
        QVERIFY(QFile::rename(tmp.path() + "/f/" + future, tmp.path() + "/future.xml"));
        const QString rpfr = scalar("select first 1 RPFR from S_OFF").toString();
        const pfr700::ScanResult r = pfr700::ScanImportFolder(tmp.path(), rpfr, pfr700::PeriodTable::Load(),
                                                              pfr700::ScanFamily::Adv62);
        // Two packs of different contract and kind, yet a single row for the year 2012.
        QCOMPARE(r.calcs.size(), 1);
        QCOMPARE(r.calcs.first().frm, QStringLiteral("szv-6-3"));
        QVERIFY(r.calcs.first().nmr.isNull());
        QCOMPARE(r.calcs.first().period.nmp, 12501);
        QCOMPARE(r.szv63Packs.size(), 2);
        QStringList rows;
        // Flattens each pack to period, category, contract, kind, pack number, record count and
        // file name, so one comparison checks content and order together. The first comes out as
        // "12501|НР|t|3|10000|2|" plus its file name: pack 10000 with two records.
        for (const pfr700::ScanPack &p : r.szv63Packs)
            rows << QStringLiteral("%1|%2|%3|%4|%5|%6|%7").arg(p.nmp.toInt()).arg(p.kat, p.dgv, p.sve, p.pch).arg(p.kzl).arg(p.fnm);
        QCOMPARE(rows, QStringList({QStringLiteral("12501|НР|t|3|10000|2|") + y2012.at(0),
                                    QStringLiteral("12501|НР|g|1|10001|1|") + y2012.at(1)}));
        // SZV-6-3 packs go to a list of their own, and the general pack list has to stay empty for
        // this family.
        QVERIFY(r.packs.isEmpty());
        QVERIFY(!r.found.contains("other.xml") && !r.found.contains("future.xml"));
        // The same folder scanned again for the other family. An empty found list shows the files
        // were not merely left without a row but not taken as this family's at all.
        const pfr700::ScanResult rsv = pfr700::ScanImportFolder(tmp.path(), rpfr, pfr700::PeriodTable::Load(),
                                                                pfr700::ScanFamily::Rsv1);
        QVERIFY(rsv.calcs.isEmpty() && rsv.szv63Packs.isEmpty() && rsv.found.isEmpty());
    }

    // Only "МЕСЯЦ" rows of a month 1 to 12 are stored, a later row of a month wins, a
    // month may be written "07"; a month that is no number names its line.
    void readerMonthRows()
    {
        // Of these seven rows three qualify: month 07 and both rows of month 1, the second of
        // which replaces the first. The others fail one test each: a total row, month 13, a month
        // row without a month, and a misspelt row type. Total and charged amounts differ in the
        // kept rows that count, so swapping them would be noticed.
        const QString rows = payment("ИТОГО", {}, "999.00", "999.00") + payment("МЕСЯЦ", "07", "100.00", "90.00") +
                             payment("МЕСЯЦ", "13", "5.00", "5.00") + payment("МЕСЯЦ", {}, "6.00", "6.00") +
                             payment("МЕСЦ", "2", "7.00", "7.00") + payment("МЕСЯЦ", "1", "10.00", "10.00") +
                             payment("МЕСЯЦ", "1", "11.50", "11.00");
        const QByteArray data = *Cp1251::encode(
            handPack(5, handDocument(2, QStringLiteral("100-000-000 01"), QStringLiteral("МЕСЯЦЕВ"), rows)));
        const pfr700::Szv63Pack p = pfr700::ReadSzv63Pack(data, "p.xml");
        QCOMPARE(p.header.kind, pfr700::DocKind::Szv63);
        QCOMPARE(p.persons.size(), 1);
        QStringList v, s;
        // The arrays start at 0, so month 7 is at index 6 and appears as the seventh value of the
        // joined text. Months without a kept row read as 0.00, not as null.
        for (int m = 0; m < 12; ++m) {
            v << p.persons.first().v[m].toString(2, QLatin1Char('.'));
            s << p.persons.first().s[m].toString(2, QLatin1Char('.'));
        }
        QCOMPARE(v.join(' '), QStringLiteral("11.50 0.00 0.00 0.00 0.00 0.00 100.00 0.00 0.00 0.00 0.00 0.00"));
        QCOMPARE(s.join(' '), QStringLiteral("11.00 0.00 0.00 0.00 0.00 0.00 90.00 0.00 0.00 0.00 0.00 0.00"));
        // The empty <Отчество/> reads as empty text. QString compares null and empty as equal, so
        // this does not tell the two apart.
        QCOMPARE(p.persons.first().ot, QString());

        const QByteArray bad = *Cp1251::encode(handPack(
            5, handDocument(2, QStringLiteral("100-000-000 01"), QStringLiteral("ПЛОХОВ"), payment("МЕСЯЦ", "x", "1", "1"))));
        try {
            pfr700::ReadSzv63Pack(bad, "bad.xml");
            // Without this line a reader that raised nothing would let the test pass.
            QFAIL("a month that is no number was read");
        } catch (const pfr700::Pfr700ReadError &e) {
            QCOMPARE(e.text(), QStringLiteral("bad.xml, строка 8: <Месяц>: \"x\" не является целым числом"));
        }
    }

    // The writer's files loaded back: one formed report of the year, a pack per file
    // with its category, contract, kind, number, count and sums, every record with its
    // person and months; the pack range; the log in temp/apersv.log.
    void exportLoadRoundTrip()
    {
        QTemporaryDir tmp;
        const szv63::ExportData d = szv63sample::report();
        const QStringList names = namesOf(szv63::WriteFiles(tmp.path(), d));
        QCOMPARE(names.size(), 2);
        const avertan::Adv62LoadResult r = avertan::LoadSzv63Packs(tmp.path(), names, names, 12501, options());
        // The number of the report this load created; the queries below filter by it, since
        // reports of other tests share these tables.
        const QVariantMap key{{"N", r.nmr}};
        // Joining the columns with || also guards against nulls: in SQL one null operand makes the
        // whole text null, and the comparison fails. The range runs from the lowest pack number
        // loaded to the highest.
        QCOMPARE(scalar("select FRM || '|' || NMP || '|' || STS || '|' || STR || '|' || PCH1 || '-' || PCH2 "
                        "from AVERTAN where NMR = :N", key).toString(),
                 QStringLiteral("szv-6-3|12501|*|*|10000-10001"));
        // The report's own row takes the insurer's details, as a new report does.
        QCOMPARE(scalar("select RPFR from A11SZV63 where NMR = :N", key).toString(), kRpfr);
        // The inner select sorts by pack number so that list() joins the packs in a fixed order.
        // The first pack's 1434.50 is the sum of its records' months, 1234.50 in March and 200.00
        // in July, both visible in the next check.
        QCOMPARE(scalar("select list(KAT || DGV || SVE || ':' || PCH || ':' || KZL || ':' || VPL || ':' || SOP, ' ') from "
                        "(select * from A11SZV63B where NMR = :N order by PCH)", key).toString(),
                 QStringLiteral("НРt3:10000:2:1434.50:1200.00 НРg1:10001:1:0.00:0.00"));
        // The inner join to PASPO drops a record whose INS has no employee, so a broken link would
        // shorten the list. One person appears in both packs, which is allowed: repeats are
        // refused within a pack, not across the report. The record numbers begin at 2 in each
        // pack.
        QCOMPARE(scalar("select list(a.NZL || a.KAT || a.DGV || a.SVE || ':' || a.NST || ':' || a.FM || ':' || a.V03 || ':' "
                        "|| a.S03 || ':' || a.V07 || ':' || a.V12 || ':' || p.NST, ' ') from (select * from A11SZV63A "
                        "where NMR = :N order by NMB, NZL) a join PASPO p on p.INS = a.INS", key).toString(),
                 QStringLiteral("2НРt3:112-233-445 95:ИВАНОВ:1234.50:1000.00:200.00:0.00:112-233-445 95 "
                                "3НРt3:112-233-446 96:ПЕТРОВА:0.00:0.00:0.00:0.00:112-233-446 96 "
                                "2НРg1:112-233-445 95:ИВАНОВ:0.00:0.00:0.00:0.00:112-233-445 95"));
        // The log names files by full path, whereas the loader was given bare names.
        const QString first = QDir(tmp.path()).filePath(names.first());
        QVERIFY2(r.log.startsWith(QStringLiteral("Файл: %1\n [+] 112-233-445 95    ; ИВАНОВ; ПЁТР; ИЛЬИЧ\n\n").arg(first)),
                 qPrintable(r.log));
        QVERIFY(r.log.contains(QStringLiteral("Обработано сведений о суммах выплат: 2\nДобавлено сведений о суммах "
                                              "выплат: 2\nДобавлено новых работников [+]: 2\n")));
        QFile log(QDir(Tzr_dm::TempDir()).filePath("apersv.log"));
        // The log file is read as UTF-8, unlike the packs, and must equal the returned text
        // exactly, so it holds this load's log and nothing else.
        QVERIFY(log.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(log.readAll()), r.log);
    }

    // A file without documents still gets its pack (count and sums 0); the same person
    // twice in a pack keeps the first record only, with the duplicate's line, and the
    // pack counts the records added.
    void packsAndDuplicates()
    {
        QTemporaryDir tmp;
        writeFile(tmp.filePath("empty.xml"), handPack(7, QString(), QStringLiteral("ВЖНР")));
        const QString twice = handDocument(2, QStringLiteral("100-000-000 02"), QStringLiteral("ДВАЖДЫ"),
                                           payment("МЕСЯЦ", "3", "50.00", "50.00"));
        // The copy is needed because QString::replace changes the string in place. The two
        // documents differ in their number within the pack alone, so that number does not make a
        // repeated person a new record.
        writeFile(tmp.filePath("twice.xml"), handPack(8, twice + QString(twice).replace("<НомерВпачке>2", "<НомерВпачке>3")));
        const avertan::Adv62LoadResult r =
            avertan::LoadSzv63Packs(tmp.path(), {"empty.xml", "twice.xml"}, {"empty.xml", "twice.xml"}, 12501, options());
        const QVariantMap key{{"N", r.nmr}};
        // The repeat adds nothing to the sums: 50.00 and not 100.00, with a count of 1.
        QCOMPARE(scalar("select list(KAT || ':' || PCH || ':' || KZL || ':' || VPL || ':' || SOP, ' ') from "
                        "(select * from A11SZV63B where NMR = :N order by PCH)", key).toString(),
                 QStringLiteral("ВЖНР:7:0:0.00:0.00 НР:8:1:50.00:50.00"));
        QCOMPARE(count("select count(*) from A11SZV63A where NMR = :N", key), 1);
        // The log is compared whole. The file without documents has its heading and five zero
        // counts but no person lines. In the second file both records count as processed and one
        // as added; the repeat carries no [*] or [#], because its names are the same as those
        // already in the book.
        QCOMPARE(r.log, QStringLiteral("Файл: %1\n"
                                       "Обработано сведений о суммах выплат: 0\n"
                                       "Добавлено сведений о суммах выплат: 0\n"
                                       "Добавлено новых работников [+]: 0\n"
                                       "Добавлено данных по работникам [*]: 0\n"
                                       "Несовпадений по данным работников [#]: 0\n\n\n"
                                       "Файл: %2\n"
                                       " [+] 100-000-000 02    ; ДВАЖДЫ; ОЛЕГ; \n\n"
                                       " [-] 100-000-000 02    ; ДВАЖДЫ; ОЛЕГ; ; уже есть сведения по работнику\n\n"
                                       "Обработано сведений о суммах выплат: 2\n"
                                       "Добавлено сведений о суммах выплат: 1\n"
                                       "Добавлено новых работников [+]: 1\n"
                                       "Добавлено данных по работникам [*]: 0\n"
                                       "Несовпадений по данным работников [#]: 0\n\n\n")
                                .arg(tmp.filePath("empty.xml"), tmp.filePath("twice.xml")));
    }

    // A load that stores no record keeps nothing: no report, no pack, not the employees
    // matching its records added, and its log ends saying so.
    void loadStoringNoRecordKeepsNothing_data()
    {
        QTest::addColumn<QString>("documents");
        // The number is plain ASCII, but the surname is a Cyrillic literal and must go through
        // fromUtf8 to arrive intact.
        const auto labour = [](int n, const char *nst, const char *fm) {
            return handDocument(n, QString::fromLatin1(nst), QString::fromUtf8(fm), payment("МЕСЯЦ", "3", "50.00", "50.00"));
        };
        // A civil-law pack whose two records say labour contract: both refused.
        QTest::newRow("every record refused") << labour(2, "100-000-000 31", "ОТКАЗОВ") + labour(3, "100-000-000 32", "ОТКАЗОВА");
        // In packsAndDuplicates a file without documents does get its pack, because another file
        // of that load stores a record. Here it is the only file, so the load as a whole stores
        // none and nothing is kept.
        QTest::newRow("no documents") << QString();
    }
    void loadStoringNoRecordKeepsNothing()
    {
        QFETCH(QString, documents);
        QTemporaryDir tmp;
        // The search text includes <ОтчетныйГод>, which follows the contract in the inventory
        // only; in a document <ДатаЗаполнения> comes next. So the pack becomes civil-law while its
        // records go on saying labour.
        writeFile(tmp.filePath("g.xml"), handPack(11, documents)
                                             .replace(QStringLiteral("<ТипДоговора>ТРУДОВОЙ</ТипДоговора><ОтчетныйГод>"),
                                                      QStringLiteral("<ТипДоговора>ГРАЖДАНСКО-ПРАВОВОЙ</ТипДоговора><ОтчетныйГод>")));
        const QStringList before = tableCounts();
        const avertan::Adv62LoadResult r = avertan::LoadSzv63Packs(tmp.path(), {"g.xml"}, {"g.xml"}, 12501, options());
        // A report number of 0 tells the caller that no report was created; no exception is raised
        // for this.
        QCOMPARE(r.nmr, 0);
        QCOMPARE(tableCounts(), before);
        QVERIFY2(r.log.endsWith(pfr700::kNothingLoaded + QStringLiteral("\n\n")), qPrintable(r.log));
        // One refusal line is expected per document, 2 and 0 for the two data rows. The count is
        // taken from the documents' text and not from the file, whose inventory has a
        // <НомерВпачке> too.
        QCOMPARE(r.log.count(QStringLiteral("не тот, что в описи пачки")), documents.count(QStringLiteral("<НомерВпачке>")));
    }

    // A pack whose inventory says ГРАЖДАНСКО-ПРАВОВОЙ while a record says ТРУДОВОЙ: the
    // pack's file sends one contract for all its records, so that record is not kept
    // and its line says why; the record that agrees with its pack is kept as it says.
    void recordOfAnotherContractThanItsPack()
    {
        QTemporaryDir tmp;
        // The surname is also ТРУДОВОЙ, so the word appears twice in the expected log line: first
        // as the surname, then as the contract.
        const QString labour = handDocument(2, QStringLiteral("100-000-000 21"), QStringLiteral("ТРУДОВОЙ"),
                                            payment("МЕСЯЦ", "3", "50.00", "50.00"));
        const QString civil = QString(handDocument(3, QStringLiteral("100-000-000 22"), QStringLiteral("ГПД"),
                                                   payment("МЕСЯЦ", "3", "70.00", "70.00")))
                                  .replace(QStringLiteral("<ТипДоговора>ТРУДОВОЙ"), QStringLiteral("<ТипДоговора>ГРАЖДАНСКО-ПРАВОВОЙ"));
        // The documents were prepared before this replacement, which touches the inventory's
        // contract alone: the pack is civil-law, its first record labour and its second civil-law.
        writeFile(tmp.filePath("g.xml"), handPack(9, labour + civil)
                                             .replace(QStringLiteral("<ТипДоговора>ТРУДОВОЙ</ТипДоговора><ОтчетныйГод>"),
                                                      QStringLiteral("<ТипДоговора>ГРАЖДАНСКО-ПРАВОВОЙ</ТипДоговора><ОтчетныйГод>")));
        const avertan::Adv62LoadResult r = avertan::LoadSzv63Packs(tmp.path(), {"g.xml"}, {"g.xml"}, 12501, options());
        const QVariantMap key{{"N", r.nmr}};
        // Joining records to packs by NMB shows the two contracts side by side; a single "g:g"
        // means the labour record was not stored, nor stored with the pack's contract put in its
        // place.
        QCOMPARE(scalar("select list(B.DGV || ':' || A.DGV || ':' || A.NST, ' ') from A11SZV63A A join A11SZV63B B "
                        "on B.NMB = A.NMB where A.NMR = :N", key).toString(),
                 QStringLiteral("g:g:100-000-000 22"));
        // The refused record's 50.00 is in neither the count nor the sum.
        QCOMPARE(scalar("select KZL || ':' || VPL from A11SZV63B where NMR = :N", key).toString(), QStringLiteral("1:70.00"));
        // A refused line still carries the mark of the employee: [+] after [-] says the person was
        // new to the book although the record was not kept.
        QVERIFY2(r.log.contains(QStringLiteral(" [-] [+] 100-000-000 21    ; ТРУДОВОЙ; ОЛЕГ; ; тип договора «ТРУДОВОЙ» не тот, "
                                               "что в описи пачки: «ГРАЖДАНСКО-ПРАВОВОЙ»\n")),
                 qPrintable(r.log));
    }

    // One insurance number twice in a pack under two names, the second record refused
    // as a repeat: what matching it changed in the employee book stays, and its " [-] "
    // line shows each change with its mark; the counts count the marks shown.
    void refusedRecordShowsItsChanges_data()
    {
        QTest::addColumn<bool>("update");
        QTest::addColumn<QString>("first");    // "Фамилия|Имя|Отчество" of the first record
        QTest::addColumn<QString>("second");   // of the second, refused
        QTest::addColumn<QString>("nst");
        QTest::addColumn<QString>("refused");  // its line after the number
        QTest::addColumn<QString>("book");     // the employee after the load
        QTest::addColumn<int>("filled");
        QTest::addColumn<int>("differing");
        // The second record's first name replaces ПЁТР and is marked [#], giving a differing count
        // of 1. Its empty patronymic does not erase ИЛЬИЧ, so the book ends with a mix of both
        // records.
        QTest::newRow("renamed by the update") << true << QStringLiteral("ИВАНОВ|ПЁТР|ИЛЬИЧ")
                                               << QStringLiteral("ИВАНОВ|АННА|")
                                               << QStringLiteral("200-000-000 01")
                                               << QStringLiteral("    ; ИВАНОВ; АННА [#]; ; уже есть сведения по работнику")
                                               << QStringLiteral("ИВАНОВ|АННА|ИЛЬИЧ") << 0 << 1;
        // The same pair without update: the book keeps ПЁТР, and the refused line gives the file's
        // АННА without a mark, so both counts stay 0.
        QTest::newRow("differences only reported") << false << QStringLiteral("ИВАНОВ|ПЁТР|ИЛЬИЧ")
                                                   << QStringLiteral("ИВАНОВ|АННА|")
                                                   << QStringLiteral("200-000-000 02")
                                               << QStringLiteral("    ; ИВАНОВ; АННА; ; уже есть сведения по работнику")
                                                   << QStringLiteral("ИВАНОВ|ПЁТР|ИЛЬИЧ") << 0 << 0;
        // An empty field in the book is filled even with update off, marked [*] and counted as
        // filled, not as differing.
        QTest::newRow("empty patronymic filled") << false << QStringLiteral("ИВАНОВ|ПЁТР|")
                                                 << QStringLiteral("ИВАНОВ|ПЁТР|ИЛЬИЧ")
                                                 << QStringLiteral("200-000-000 03")
                                               << QStringLiteral("    ; ИВАНОВ; ПЁТР; ИЛЬИЧ [*]; уже есть сведения по работнику")
                                                 << QStringLiteral("ИВАНОВ|ПЁТР|ИЛЬИЧ") << 1 << 0;
    }
    void refusedRecordShowsItsChanges()
    {
        QFETCH(bool, update);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, refused);
        QFETCH(QString, book);
        QFETCH(int, filled);
        QFETCH(int, differing);
        QFETCH(QString, nst);
        // split keeps empty parts, so "ИВАНОВ|АННА|" gives three and f.at(2) is valid; a name
        // without its second bar would break that. The replacement relies on the exact first name
        // and patronymic text written by handDocument.
        auto document = [&](int n, const QString &names) {
            const QStringList f = names.split(QLatin1Char('|'));
            return handDocument(n, nst, f.at(0), payment("МЕСЯЦ", "3", "50.00", "50.00"))
                .replace(QStringLiteral("<Имя>ОЛЕГ</Имя><Отчество/>"),
                         QStringLiteral("<Имя>%1</Имя>%2")
                             .arg(f.at(1), f.at(2).isEmpty() ? QStringLiteral("<Отчество/>")
                                                             : QStringLiteral("<Отчество>%1</Отчество>").arg(f.at(2))));
        };
        QTemporaryDir tmp;
        writeFile(tmp.filePath("twice.xml"), handPack(21, document(1, first) + document(2, second)));
        const avertan::Adv62LoadResult r =
            avertan::LoadSzv63Packs(tmp.path(), {"twice.xml"}, {"twice.xml"}, 12501, options(update));
        const QString block = pfr700kit::block(r.log, tmp.filePath("twice.xml"));
        const QStringList lines = block.split(QLatin1Char('\n'));
        // The lines are compared whole, so an unexpected mark on the first record would fail. An
        // empty patronymic leaves the line ending in "; " with its trailing space.
        QVERIFY2(lines.contains(QStringLiteral(" [+] ") + nst + QStringLiteral("    ; ") +
                                QString(first).replace(QLatin1Char('|'), QStringLiteral("; "))),
                 qPrintable(block));
        QVERIFY2(lines.contains(QStringLiteral(" [-] ") + nst + refused), qPrintable(block));
        // Two records processed, one added and one new employee in every data row; just the filled
        // and differing counts vary. The kit's text speaks of another kind of record, hence the
        // replaced wording.
        QVERIFY2(block.endsWith(pfr700kit::counts(2, 1, 1, filled, differing, update)
                                    .replace(QStringLiteral("индивидуальных сведений"),
                                             QStringLiteral("сведений о суммах выплат"))),
                 qPrintable(block));
        QCOMPARE(scalar("select FM || '|' || IM || '|' || OT from PASPO where NST = :N", {{"N", nst}}).toString(), book);
    }

    // An amount that does not convert in the last file stops the load: every table is
    // as before, and the error names the file, its line and the text.
    void failureLeavesNothing()
    {
        QTemporaryDir tmp;
        const QStringList names = namesOf(szv63::WriteFiles(tmp.path(), szv63sample::report()));
        // The file comes last in the list, after two files that load, so the failure has earlier
        // work to undo. The amount is written with a comma where the reader wants a point.
        writeFile(tmp.filePath("z.xml"),
                  handPack(9, handDocument(2, QStringLiteral("100-000-000 03"), QStringLiteral("ПОСЛЕДНИЙ"),
                                           payment("МЕСЯЦ", "4", "1,5", "1"))));
        const QStringList before = tableCounts();
        try {
            avertan::LoadSzv63Packs(tmp.path(), names + QStringList{"z.xml"}, names + QStringList{"z.xml"}, 12501,
                                    options());
            QFAIL("the load went through");
        } catch (const pfr700::LoadError &e) {
            // The loader's error gives the full path, where the reader alone repeats the name it
            // was given. The line is again 8, the first payment row.
            QCOMPARE(e.text(), QStringLiteral("%1, строка 8: <СуммаВыплатВсего>: \"1,5\" не является числом")
                                   .arg(tmp.filePath("z.xml")));
        }
        QCOMPARE(tableCounts(), before);
    }

    // "Загрузить" of the personified register: the year's row, Enter, its packs, Tab
    // and Alt+A, Alt+X with the options, the log; the register gains the formed report.
    void loadThroughWindows()
    {
        QTemporaryDir buffer;
        // Another year than the other loads use, so the new report falls in period 13501 and can
        // be told from theirs.
        const QStringList names = namesOf(szv63::WriteFiles(buffer.path(), szv63sample::report("2013")));
        zr_dm->BufferDirValue = buffer.path();
        const int before = count("select count(*) from AVERTAN where FRM = 'szv-6-3'");
        TAVERTAN_mf mf;
        mf.show();
        mf.OpenRegister();
        QString log;
        QStringList columns;
        // The steps are set up before aImpExecute opens the first window, and are listed in the
        // order the windows are met. A failed check inside a step returns from that lambda only,
        // which skips the key press after it.
        when<TAVERTAN_buf>([&](TAVERTAN_buf *w) {
            QCOMPARE(w->FileList->recordCount(), 1);
            QCOMPARE(w->FileList->value("FRM_G").toString(), QStringLiteral(" СЗВ-6-3"));
            QCOMPARE(w->FileList->value("PER_G").toString(), QStringLiteral("01-12:2013"));
            testkit::key(w->g, Qt::Key_Return);
        });
        when<TAVERTAN_bufSZV63>([&](TAVERTAN_bufSZV63 *w) {
            QCOMPARE(w->windowTitle(), QStringLiteral("  [*.xml ]    СЗВ-6-3   01-12:2013"));
            // Collected here and checked after the windows have closed, when this grid can no
            // longer be asked.
            for (int c = 0; c < w->g->model()->columnCount(); ++c)
                columns << w->g->model()->headerData(c, Qt::Horizontal).toString();
            QCOMPARE(w->PackList->recordCount(), 2);
            QCOMPARE(w->PackList->value("SVE_G").toString(), QStringLiteral(" ИСХД"));
            // One entry per pack, both empty: nothing is marked when the window opens.
            QCOMPARE(pfr700kit::marks(w), QStringList(2, QString()));
            // The list's widths by its rule before and after a mark: the civil-law
            // contract's "ГПД" whole in its narrow column.
            QStringList faults = testkit::cellFaults(w->g);
            testkit::key(w->g, Qt::Key_Tab);
            QCOMPARE(w->PackList->value("STS").toInt(), 1);
            QVERIFY(pfr700kit::marks(w).contains(QStringLiteral("x")));
            // Lets pending events run, so the second measurement sees the grid as laid out after
            // the mark.
            testkit::settle();
            faults += testkit::cellFaults(w->g);
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
            {
                // The answer must be queued before SetAllMarks asks its question. The braces end
                // its life before Alt+X, so it cannot answer a later one.
                Tzr_dlgAnswers answers;
                answers.Push(Tzr_dlg::mrYes);
                w->SetAllMarks(true);
            }
            testkit::key(w->g, Qt::Key_X, Qt::AltModifier);
        });
        when<TAVERTAN_imp>([](TAVERTAN_imp *dlg) {
            // This date differs from that of options() and serves below to find the report.
            dlg->dDAT->setDate(QDate(2014, 3, 1));
            dlg->cSTR->setChecked(true);
            dlg->aSave->trigger();
        });
        testkit::whenNamed(QStringLiteral("AVERTAN_log"), [&](QWidget *w) {
            // The text is copied out before Escape closes the window.
            log = pfr700kit::logText(w);
            testkit::key(w, Qt::Key_Escape);
        });
        // After the log the pack window is met a second time, then the year window; each needs its
        // own Escape for aImpExecute to return.
        when<TAVERTAN_bufSZV63>([](TAVERTAN_bufSZV63 *w) { testkit::key(w->g, Qt::Key_Escape); });
        when<TAVERTAN_buf>([](TAVERTAN_buf *w) { testkit::key(w->g, Qt::Key_Escape); });
        mf.aImpExecute();
        testkit::settle();
        QCOMPARE(testkit::failedSteps(), 0);
        // A step still pending means its window never appeared; without this check its assertions
        // would be skipped unnoticed.
        QCOMPARE(testkit::pendingSteps(), 0);

        QVERIFY(!columns.contains(QStringLiteral("Период")) && !columns.contains(QStringLiteral("Форма")));
        QVERIFY(columns.contains(QStringLiteral("Катег")));
        QVERIFY2(log.startsWith(QStringLiteral("Файл: ") + QDir(buffer.path()).filePath(names.first())), qPrintable(log));
        QCOMPARE(count("select count(*) from AVERTAN where FRM = 'szv-6-3'"), before + 1);
        // The highest number among the matching reports is the latest one. With no match max()
        // gives null, which becomes 0 and fails the next check.
        const qint64 nmr = scalar("select max(NMR) from AVERTAN where FRM = 'szv-6-3' and NMP = 13501 and STS = '*' "
                                  "and DAT = '2014-03-01'").toLongLong();
        QVERIFY(nmr > 0);
        // Two packs with three records in all, as in exportLoadRoundTrip, so marking all packs did
        // reach both.
        QCOMPARE(count("select count(*) from A11SZV63B where NMR = :N", {{"N", nmr}}), 2);
        QCOMPARE(count("select count(*) from A11SZV63A where NMR = :N", {{"N", nmr}}), 3);
        // The register's own dataset must already hold the new row, as the test does not reopen it
        // after the load.
        QVERIFY(AVERTAN_dm->qAVERTAN->locate(QStringLiteral("NMR"), nmr));
    }
};

// The class with Q_OBJECT is defined in this .cpp, so the generated .moc has to be included after
// it.
TESTKIT_MAIN(TestSzv63Load)
#include "tst_szv63_load.moc"
#ifndef Q_MOC_RUN
} }
#endif
