// The RSV-1 07.00 export on the fixture reports in memory: what the check refuses
// (each case named, nothing written), value forms, line numbers and months of
// section 6, the 2015 differences, escaping, and the file set (a failure leaves no
// file under an official name and older files as they were).
#include "rsv1exp_sample.h"

#include "testkit/suite.h"
#include "testkit/xsdcheck.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <functional>
#include <sys/resource.h>

using rsv1xml::ExportData;

namespace {

// The writers emit windows-1251, so their bytes become Unicode here before being compared with the
// Russian literals of the tests. The converter is looked up by name, so the Qt build in use has to
// offer that encoding.
QString decode(const QByteArray &b)
{
    QStringDecoder dec("windows-1251");
    return dec(b);
}

// Writes the calculation alone into memory, without asking rsv1xml::Problems first, so a test may
// pass a report it has altered.
QString calcText(const ExportData &d)
{
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    rsv1xml::WriteRsv1File(buf, d);
    return decode(buf.data());
}

// The index is a position in d.section6, not a pack number: in the fixture 0 is pack 14 and 1 is
// pack 15. It must lie within the list, as at() does not tolerate anything else.
QString section6Text(const ExportData &d, int index)
{
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    rsv1xml::WriteSection6Pack(buf, d, d.section6.at(index));
    return decode(buf.data());
}

// Joins the refusals one per line, so a test can search them all at once and print them when it
// fails. A report without refusals gives an empty text.
QString refusalText(const TRefusals &r)
{
    QStringList lines;
    for (const TRefusal &x : r.Items())
        lines << x.Line();
    return lines.join(QLatin1Char('\n'));
}

using Change = std::function<void(ExportData &)>;

// Files of the process cannot grow beyond `bytes` while it lives.
struct FileSizeLimit {
    // The limit found at construction, kept so that the destructor can put it back.
    rlimit old{};
    explicit FileSizeLimit(rlim_t bytes)
    {
        // Exceeding the limit raises SIGXFSZ, which by default ends the process. With the signal
        // ignored, the write itself fails with an error that the exporter can report. The signal
        // stays ignored after the object is gone.
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &old);
        rlimit lim = old;
        // Only the soft limit is lowered. The hard one keeps its value, so that the destructor can
        // raise the soft limit again without privileges.
        lim.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lim);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &old); }
};

} // namespace

// Lets a std::function travel through a test data column and QFETCH. It has to stand at global
// scope, hence outside the unnamed namespace.
Q_DECLARE_METATYPE(Change)

class TestRsv1Export : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls the slots in the order declared here, and a slot ending in _data supplies the
    // rows for the slot of the same name without that ending.
    void fixturePasses();
    void refusals_data();
    void refusals();
    void okved_data();
    void okved();
    void section6Months_data();
    void section6Months();
    void periodNames_data();
    void periodNames();
    void section6Lines();
    void differences2015_data();
    void differences2015();
    void calculationHead();
    void escaping();
    void fileSetFailureLeavesNothing();
    void fileNames();
};

// The base for refusals(): the unchanged fixture raises no refusal in either form, so a refusal
// found there comes from the row's own change.
void TestRsv1Export::fixturePasses()
{
    for (int form : {2014, 2015}) {
        const TRefusals r = rsv1xml::Problems(rsv1sample::report(form));
        QVERIFY2(r.isEmpty(), qPrintable(refusalText(r)));
    }
}

// Each row makes one change to the fixture and names a fragment of the refusal it must cause.
// Numbers in the fragments follow the fixture: the calculation is 7, szv6[0] to szv6[2] are packs
// 11 to 13, section6[0] and section6[1] are packs 14 and 15.
void TestRsv1Export::refusals_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<QString>("expected");
    QTest::newRow("rpfr") << Change([](ExportData &d) { d.report.rpfr = QStringLiteral("087-102-12345"); })
                          << "Регистрационный номер в ПФР \"087-102-12345\" неверен";
    // A well-formed number stands at the end of this text, so the check has to match the whole
    // value and not find a number within it. The number becomes part of the file names, where a
    // path would point to another directory.
    QTest::newRow("rpfr-path") << Change([](ExportData &d) { d.report.rpfr = QStringLiteral("../../087-102-123456"); })
                               << "Регистрационный номер в ПФР \"../../087-102-123456\" неверен";
    QTest::newRow("pack-above-99999") << Change([](ExportData &d) { d.section6[0].pch = 100000; })
                                      << "Раздел 6, пачка 100000: номер пачки вне 1-99999";
    // The calculation's range begins at 0, while the section 6 packs in the row above begin at 1.
    QTest::newRow("calc-pack-above-99999") << Change([](ExportData &d) { d.calc.pch = 123456; })
                                           << "Расчет: номер пачки 123456 вне 0-99999";
    QTest::newRow("st1-0") << Change([](ExportData &d) { d.calc.header.insert(QStringLiteral("ST1"), 0); })
                           << "Расчет: не указано количество страниц";
    // Fifteen digits, one more than the limit allows.
    QTest::newRow("phone-15") << Change([](ExportData &d) {
        d.calc.header.insert(QStringLiteral("TLF_P"), QStringLiteral("849512345678901"));
    }) << "Расчет: телефон \"849512345678901\" длиннее 14 знаков";
    // Not an empty string, but one that becomes empty: trimming leaves two points, and OkvedText
    // drops up to two points at the end.
    QTest::newRow("okved-empty") << Change([](ExportData &d) { d.calc.header.insert(QStringLiteral("OKVED"), QStringLiteral(" .. ")); })
                                 << "Расчет: не указан код по ОКВЭД";
    QTest::newRow("org-over-100") << Change([](ExportData &d) {
        d.calc.header.insert(QStringLiteral("ORG_P"), QString(101, QChar(0x0410)));
    }) << "Расчет: наименование организации длиннее 100 знаков";
    // This is report.org, the short name used in the packs. It is a separate value from ORG_P in
    // the calculation's header, which may hold 100 characters as the row above shows.
    QTest::newRow("org-over-50-in-packs") << Change([](ExportData &d) { d.report.org = QString(51, QChar(0x0410)); })
                                          << "наименование организации длиннее 50 знаков (краткое наименование в пачках)";
    // A lone blank counts as no surname. The refusal then names the person by the parts that are
    // left.
    QTest::newRow("surname-empty") << Change([](ExportData &d) { d.section6[0].persons[1].fm = QStringLiteral(" "); })
                                   << "Мария (раздел 6, пачка 14): не указана фамилия";
    QTest::newRow("first-name-empty") << Change([](ExportData &d) { d.szv6[0].persons[0].im.clear(); })
                                      << "Иванов Иванович (пачка 11): не указано имя";
    QTest::newRow("snils") << Change([](ExportData &d) { d.section6[1].persons[0].nst = QStringLiteral("08765432100"); })
                           << "Петрова Мария (раздел 6, пачка 15): СНИЛС \"08765432100\" неверен";
    // The form is right and only the control number is wrong. The digits 087654321 weighted 9 down
    // to 1 add up to 204, and 204 modulo 101 is 2, so 02 would be needed where 05 stands.
    QTest::newRow("snils-check-digits") << Change([](ExportData &d) { d.section6[1].persons[0].nst = QStringLiteral("087-654-321 05"); })
                                        << "Петрова Мария (раздел 6, пачка 15): СНИЛС 087-654-321 05 неверен: не сходится контрольное число";
    QTest::newRow("p345a-empty") << Change([](ExportData &d) { d.calc.header.remove(QStringLiteral("P345A")); })
                                 << "Раздел 3.3: не указана дата записи в реестре (строка 345)";
    // The row's name has a function: refusals() skips names beginning with "p351a" or "3.4" for
    // the 2015 form. Under another name this row would run there and fail.
    QTest::newRow("p351a-empty") << Change([](ExportData &d) { d.calc.header.remove(QStringLiteral("P351A")); })
                                 << "Раздел 3.4: не указана дата записи в реестре (строка 351)";
    QTest::newRow("udat-empty") << Change([](ExportData &d) { d.calc.header.remove(QStringLiteral("UDAT")); })
                                << "Расчет: не указана дата выдачи документа представителя";
    // Only the activities are removed. The registry data in the header remain, and they alone are
    // enough for section 3.4 to count as begun and incomplete.
    QTest::newRow("3.4-registry-alone") << Change([](ExportData &d) { d.calc.rows34.clear(); })
                                        << "Раздел 3.4: нет видов деятельности";
    QTest::newRow("5-no-students") << Change([](ExportData &d) { d.calc.rows5.clear(); }) << "Раздел 5: нет обучающихся";
    QTest::newRow("5-no-entry") << Change([](ExportData &d) { d.calc.entries.clear(); })
                                << "Раздел 5: нет записи в реестре МДОО";
    // The zero stands for a missing certificate. The student row itself stays, so the refusal can
    // name the student.
    QTest::newRow("5-no-certificate") << Change([](ExportData &d) { d.calc.rows5[0].insert(QStringLiteral("DOK2"), 0); })
                                      << "Раздел 5, Сидоров Иван: не указаны номера и даты справок";
    // These packs may correct periods up to 2013 only; 2014 is the first year refused.
    QTest::newRow("szv-corrects-2014") << Change([](ExportData &d) { d.szv6[1].year = QStringLiteral("2014"); })
                                       << "Пачка 12: корректируемый год 2014 после 2013";
    // Adds a service row to the person instead of changing an existing one. The coefficient is
    // given with a point, but the refusal shows it with a comma.
    QTest::newRow("6-coefficient-over-1") << Change([](ExportData &d) {
        pfr700::Szv6Service far;
        far.p14 = QStringLiteral("РКС");
        far.p14a = QVariant::fromValue(*Decimal::parse(QStringLiteral("1.50")));
        d.section6[1].persons[0].periods << far;
    }) << "Петрова Мария (раздел 6, пачка 15): коэффициент 1,50 территориальных условий РКС вне 0,00–1,00";
    QTest::newRow("6-no-categories") << Change([](ExportData &d) { d.section6[0].persons[1].categories.clear(); })
                                     << "Петрова Мария (раздел 6, пачка 14): нет сумм по категориям";
    QTest::newRow("6-pack-without-persons") << Change([](ExportData &d) { d.section6[1].persons.clear(); })
                                            << "Раздел 6, пачка 15: в пачке нет застрахованных лиц";
    QTest::newRow("szv-pack-without-persons") << Change([](ExportData &d) { d.szv6[1].persons.clear(); })
                                              << "Пачка 12: в пачке нет застрахованных лиц";
    QTest::newRow("szv64-dgv") << Change([](ExportData &d) { d.szv6[2].dgv = QStringLiteral("x"); })
                               << "Пачка 13: не указан тип договора";
    // A SZV-6-4 pack takes a quarter number from 1 to 4. The 6 is a period code of the kind
    // section 6 uses, where it means the half-year, and must not slip through.
    QTest::newRow("szv64-per-code") << Change([](ExportData &d) { d.szv6[2].quarter = QStringLiteral("6"); })
                                    << "Пачка 13: квартал пачки СЗВ-6-4 \"6\" вне 1-4";
    QTest::newRow("szv64-per-text") << Change([](ExportData &d) { d.szv6[2].quarter = QStringLiteral("II"); })
                                    << "Пачка 13: квартал пачки СЗВ-6-4 \"II\" вне 1-4";
    QTest::newRow("correction-per-text") << Change([](ExportData &d) { d.section6[0].persons[0].corrections[0].per = QStringLiteral("I"); })
                                         << "корректируемый период \"I\" не число";
    // The packs and the calculation share one numbering, and 7 is already the calculation's
    // number.
    QTest::newRow("pack-as-calculation") << Change([](ExportData &d) { d.section6[1].pch = 7; })
                                         << "пачки раздела 6 7: номер пачки 7 совпадает с номером расчета";
    // Numbers must also differ between kinds of pack: 11 belongs to the first SZV-6 pack. In the
    // expected text "6" ends the name of the kind and "11" is the pack.
    QTest::newRow("two-packs-one-number") << Change([](ExportData &d) { d.section6[0].pch = 11; })
                                          << "пачки раздела 6 11: номер пачки 11 совпадает с номером пачки 11";
}

void TestRsv1Export::refusals()
{
    QFETCH(Change, change);
    QFETCH(QString, expected);
    for (int form : {2014, 2015}) {
        if (form == 2015 && (QByteArray(QTest::currentDataTag()).startsWith("p351a") ||
                             QByteArray(QTest::currentDataTag()).startsWith("3.4")))
            continue;   // the 2015 form has no section 3.4
        // A fresh report for each form, so that a change made for 2014 does not carry over into
        // 2015.
        ExportData d = rsv1sample::report(form);
        change(d);
        const QString text = refusalText(rsv1xml::Problems(d));
        // Looks for the fragment instead of comparing the whole text, because one change may cause
        // further refusals. The form's year is printed in front to show which pass failed.
        QVERIFY2(text.contains(expected), qPrintable(QString::number(form) + QStringLiteral(": ") + text));
        // Nothing is written for a refused report: the dialog stops before the files.
    }
}

void TestRsv1Export::okved_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("written");
    QTest::newRow("one point") << "62.01." << "62.01";
    QTest::newRow("two points") << "62.." << "62";
    // At most two points are cut from the end, so the third one from the right remains.
    QTest::newRow("three points") << "85.1..." << "85.1.";
    QTest::newRow("blanks") << " 62.01. " << "62.01";
    QTest::newRow("clean") << "62.01" << "62.01";
}

void TestRsv1Export::okved()
{
    QFETCH(QString, stored);
    QFETCH(QString, written);
    QCOMPARE(rsv1xml::OkvedText(stored), written);
}

// The codes 3, 6, 9 and 0 each stand for the quarter that ends the period, and "first" is that
// quarter's opening month. A first month of 0 marks a code that is not known.
void TestRsv1Export::section6Months_data()
{
    QTest::addColumn<QString>("per");
    QTest::addColumn<int>("first");
    QTest::newRow("3") << "3" << 1;
    QTest::newRow("6") << "6" << 4;
    QTest::newRow("9") << "9" << 7;
    QTest::newRow("0") << "0" << 10;
    QTest::newRow("quarter number") << "2" << 0;
    // The code is compared as text: "03" is not taken for "3".
    QTest::newRow("03") << "03" << 0;
}

void TestRsv1Export::section6Months()
{
    QFETCH(QString, per);
    QFETCH(int, first);
    // Code "0" gives 10, 11 and 12 for the three positions. An unknown code must give 0 at every
    // position, not only at the first.
    for (int m = 1; m <= 3; ++m)
        QCOMPARE(rsv1xml::Section6Month(per, m), first ? first + m - 1 : 0);
}

// In the rows of 2014 and 2015 the code names a period counted from 1 January, so 9 ends on 30
// September. In those of 2012 and 2013 it is the number of a single quarter, so 3 runs from July
// to September. A code from the other scheme gives an empty name.
void TestRsv1Export::periodNames_data()
{
    QTest::addColumn<QString>("quarter");
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("name");
    QTest::newRow("2014 nine months") << "9" << "2014" << "С 01.01.2014 ПО 30.09.2014";
    QTest::newRow("2015 year") << "0" << "2015" << "С 01.01.2015 ПО 31.12.2015";
    QTest::newRow("2014 half year") << "6" << "2014" << "С 01.01.2014 ПО 30.06.2014";
    QTest::newRow("2014 quarter number") << "2" << "2014" << "";
    QTest::newRow("2012 quarter 3") << "3" << "2012" << "С 01.07.2012 ПО 30.09.2012";
    QTest::newRow("2013 code 9") << "9" << "2013" << "";
}

void TestRsv1Export::periodNames()
{
    QFETCH(QString, quarter);
    QFETCH(QString, year);
    QFETCH(QString, name);
    QCOMPARE(pfr700::Writer::PeriodName(quarter, year), name);
}

// One category with three months: lines 1-4, the next category's total 5; the
// position 2 gives 420 and 421-423; a zero month is left out and keeps its code.
void TestRsv1Export::section6Lines()
{
    ExportData d = rsv1sample::report(2014);
    const QString t = section6Text(d, 0);
    // Keeps what lies between the documents numbered 2 and 3 in the pack, so that lines of other
    // persons do not enter the list below.
    const QString first = t.section(QStringLiteral("<НомерВпачке>2</НомерВпачке>"), 1).section(QStringLiteral("<НомерВпачке>3"), 0, 0);
    // The month is optional because total lines have none. Requiring the category code right after
    // the line code keeps the additional tariff's lines, which are numbered separately, out of the
    // matches.
    const QRegularExpression re(QStringLiteral("<НомерСтроки>(\\d+)</НомерСтроки>\\s*<ТипСтроки>([^<]+)</ТипСтроки>\\s*"
                                               "(?:<Месяц>(\\d+)</Месяц>\\s*)?<КодСтроки>(\\d+)</КодСтроки>\\s*<КодКатегории>"));
    QStringList rows;
    for (auto it = re.globalMatch(first); it.hasNext();) {
        const auto m = it.next();
        // For a total the third capture is empty, which is why the expected texts have two blanks
        // before 410 and 420.
        rows << QStringLiteral("%1 %2 %3 %4").arg(m.captured(1), m.captured(2), m.captured(3), m.captured(4));
    }
    QCOMPARE(rows, QStringList({"1 ИТОГ  410", "2 МЕСЦ 4 411", "3 МЕСЦ 5 412", "4 МЕСЦ 6 413", "5 ИТОГ  420",
                                "6 МЕСЦ 4 421", "7 МЕСЦ 6 423"}));
    // The additional tariff numbers from 1 again; a cancelling pack's totals carry no amounts.
    QVERIFY(first.contains(QStringLiteral("<СведенияОсуммеВыплатИвознагражденийПоДопТарифу>\r\n            <НомерСтроки>1</НомерСтроки>")));
    // Turns the same pack into a cancelling one. The text taken earlier in t still shows it as it
    // was.
    d.section6[0].sve = QStringLiteral("1");
    const QString cancelling = section6Text(d, 0);
    // Counted over the whole pack, not just the person cut out above. The pattern includes the
    // line break and the indent, so it also depends on the writer's layout, and a person or month
    // added to the fixture changes both counts.
    QCOMPARE(cancelling.count(QStringLiteral("<ТипСтроки>ИТОГ</ТипСтроки>\r\n            <КодСтроки>4")), 3);
    QCOMPARE(cancelling.count(QStringLiteral("<СуммаВыплатИныхВознаграждений>")), 7);
    // A person without contributions has no СуммаВзносовНаОПС.
    QCOMPARE(t.count(QStringLiteral("<СуммаВзносовНаОПС>")), 1);
}

// Each fragment is looked for in the calculation of both forms. The closing bracket matters where
// the names differ only by an ending: "<ВсегоКуплате>" does not match "<ВсегоКуплате2014>", though
// without the bracket it would.
void TestRsv1Export::differences2015_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("in2014");
    QTest::addColumn<bool>("in2015");
    QTest::newRow("document 2014") << "ВЫПЛАТЫ_ФЛ_2014>" << true << false;
    QTest::newRow("document 2015") << "ВЫПЛАТЫ_ФЛ_2015>" << false << true;
    QTest::newRow("section 1 unchanged") << "<Раздел1РасчетПоНачисленнымУплаченным2014>" << true << true;
    QTest::newRow("section 1 groups 2014") << "<ВсегоКуплате2014>" << true << false;
    QTest::newRow("section 1 groups 2015") << "<ВсегоКуплате>" << false << true;
    QTest::newRow("accrued month 2015") << "<ПоследниеТриМесяца1>" << false << true;
    QTest::newRow("pension 2014") << "<НаОбязательноеПенсионноеСтрахование2014>" << true << false;
    QTest::newRow("pension 2015") << "<НаОбязательноеПенсионноеСтрахование>" << false << true;
    QTest::newRow("medical 213 exceeding") << "<ПревышающиеПредельнуюВеличинуБазы>" << true << false;
    QTest::newRow("medical 213 from P214") << "<БазаДляНачисленияСтраховыхВзносовНаОМС>\r\n                     <КодСтроки>213</КодСтроки>\r\n                     <РасчетСумм>\r\n                        <СуммаВсегоСначалаРасчетногоПериода>2140.55<" << false << true;
    QTest::newRow("medical 215 count from P216") << "<КодСтроки>215</КодСтроки>\r\n                     <КоличествоЗЛ_Всего>" << false << true;
    QTest::newRow("section 3 2014") << "<Раздел3РасчетНаПравоПримененияПониженногоТарифа2014>" << true << false;
    QTest::newRow("section 3 2015") << "<Раздел3РасчетНаПравоПримененияПониженногоТарифа2015>" << false << true;
    QTest::newRow("section 3.1") << "<Раздел3_1_" << true << false;
    QTest::newRow("section 3.3 IT") << "<Раздел3_3_ДляОрганизацийИТ>" << true << true;
    QTest::newRow("section 4 2014") << "<Раздел4СуммыДоначисленныхСтраховыхВзносов2014>" << true << false;
    QTest::newRow("section 4 2015") << "<Раздел4>" << false << true;
}

void TestRsv1Export::differences2015()
{
    QFETCH(QString, text);
    QFETCH(bool, in2014);
    QFETCH(bool, in2015);
    QCOMPARE(calcText(rsv1sample::report(2014)).contains(text), in2014);
    QCOMPARE(calcText(rsv1sample::report(2015)).contains(text), in2015);
    // Section 6 of 2015 adds the dismissal and the correction total.
    if (QByteArray(QTest::currentDataTag()) == "document 2014") {
        // Does not depend on the row's data, so it is tied to one row's name and runs once.
        // Renaming that row would drop these checks without any failure.
        for (int form : {2014, 2015}) {
            const ExportData d = rsv1sample::report(form);
            const QString t = section6Text(d, 0);
            QCOMPARE(t.contains(QStringLiteral("<СведенияОбУвольнении>УВОЛЕН</СведенияОбУвольнении>")), form == 2015);
            QCOMPARE(t.contains(QStringLiteral("<НомерСтроки>2</НомерСтроки>\r\n            <ТипСтроки>ИТОГ</ТипСтроки>\r\n            <СуммаДоначисленныхВзносовОПС>")),
                     form == 2015);
        }
    }
}

void TestRsv1Export::calculationHead()
{
    ExportData d = rsv1sample::report(2014);
    // Number 0 is the initial calculation: it is written as 000 and has no correction type. With
    // 2, further down, the number becomes 002 and the type appears.
    d.calc.kor = 0;
    QString t = calcText(d);
    QVERIFY(t.contains(QStringLiteral("<НомерКорректировки>000</НомерКорректировки>")));
    QVERIFY(!t.contains(QStringLiteral("<ТипКорректировки>")));
    QVERIFY(t.contains(QStringLiteral("<КодПоОКВЭД>62.01</КодПоОКВЭД>")));
    // A null amount is written as 0.00, not refused or empty.
    QVERIFY(t.contains(QStringLiteral("<ОПСнакопительнаяЧасть>0.00</ОПСнакопительнаяЧасть>")));
    // The default 2.4 row without data is not written; the one with data is.
    QCOMPARE(t.count(QStringLiteral("<Раздел_2_4>")), 1);
    // An empty reason element would mean that the default row had been written after all.
    QVERIFY(!t.contains(QStringLiteral("<ОснованиеЗаполненияРаздела2_4></ОснованиеЗаполненияРаздела2_4>")));
    // Section 2.5 names the pack files as they are written.
    QVERIFY(t.contains(QStringLiteral("<ИмяФайла>PFR-700-Y-2014-ORG-087-102-123456-DCK-00014-DPT-000000-DCK-00000.XML</ИмяФайла>")));
    d.calc.kor = 2;
    t = calcText(d);
    QVERIFY(t.contains(QStringLiteral("<НомерКорректировки>002</НомерКорректировки>")));
    QVERIFY(t.contains(QStringLiteral("<ТипКорректировки>1</ТипКорректировки>")));
}

void TestRsv1Export::escaping()
{
    const ExportData d = rsv1sample::report(2014);
    const QString calc = calcText(d);
    QVERIFY(calc.contains(QStringLiteral("<НаименованиеОрганизации>ООО &quot;РОГА &amp; КОПЫТА&quot; &lt;ЮГ&gt;</НаименованиеОрганизации>")));
    QVERIFY(calc.contains(QStringLiteral("<НаименованиеВидаЭД>ИЗДАНИЕ ГАЗЕТ &amp; ЖУРНАЛОВ</НаименованиеВидаЭД>")));
    const QString s6 = section6Text(d, 0);
    QVERIFY(s6.contains(QStringLiteral("<Фамилия>ИВАНОВ &amp; СЫН</Фамилия>")));
    QVERIFY(s6.contains(QStringLiteral("<НаименованиеКраткое>ООО &quot;РОГА &amp; КОПЫТА&quot;</НаименованиеКраткое>")));
    QTemporaryDir dir;
    // The calculation comes first in the returned list and the SZV-6 packs follow it, so index 1
    // is the first of those packs.
    const QStringList files = rsv1xml::WriteFiles(dir.path(), d);
    QFile f(files.at(1));   // the SZV-6-2 pack with the address
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString szv = decode(f.readAll());
    QVERIFY2(szv.contains(QStringLiteral("<ГеографическоеНазвание>ТВЕРСКАЯ &amp; &lt;НОВАЯ&gt;</ГеографическоеНазвание>")), qPrintable(szv));
    // Well-formedness is checked for the whole set, which would also show an unescaped character
    // in a field not looked at above.
    for (const QString &file : files)
        QVERIFY2(xsdcheck::parse(file).isEmpty(), qPrintable(file));
}

// A run whose writing fails half-way (the disk takes no more) leaves no new file
// under an official name and the older calculation file as it was.
void TestRsv1Export::fileSetFailureLeavesNothing()
{
    const ExportData d = rsv1sample::report(2014);
    QTemporaryDir dir;
    const QString calc = QDir(dir.path()).filePath(rsv1xml::CalcFileName(d));
    {
        // Stands under the very name the run would use. The inner block closes the file, so its
        // content is on disk before the export starts.
        QFile old(calc);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    {
        // The limit works only if some file of the set is larger than 8192 bytes; a much smaller
        // fixture would be written without failing. It ends with this block, so the complete run
        // below is not restricted.
        FileSizeLimit limit(8192);
        QVERIFY_THROWS_EXCEPTION(std::exception, rsv1xml::WriteFiles(dir.path(), d));
    }
    QFile f(calc);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("old"));
    // Hidden files are listed too, so a temporary file left behind under a dotted name would also
    // be noticed.
    const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(left, QStringList({rsv1xml::CalcFileName(d)}));
    // A complete run writes the calculation and one file per pack.
    QCOMPARE(rsv1xml::WriteFiles(dir.path(), d).size(), 1 + 3 + 2);
    // Six files and not seven: the new calculation has taken the place of the older one with the
    // same name.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 6);
}

void TestRsv1Export::fileNames()
{
    ExportData d = rsv1sample::report(2014);
    QCOMPARE(rsv1xml::CalcFileName(d), QStringLiteral("PFR-700-Y-2014-ORG-087-102-123456-DCK-00007-DPT-000000-DCK-00000.xml"));
    // The name inside the calculation differs from the one on disk only in its extension, which is
    // in capitals.
    QVERIFY(calcText(d).contains(QStringLiteral("<ИмяФайла>PFR-700-Y-2014-ORG-087-102-123456-DCK-00007-DPT-000000-DCK-00000.XML</ИмяФайла>")));
}

TESTKIT_GUILESS_MAIN(TestRsv1Export)
#include "tst_rsv1_export.moc"
