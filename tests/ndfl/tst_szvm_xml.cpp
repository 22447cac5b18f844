// The shared XML line writer and the SZV-M file: optional elements, the refusal of
// data the Fund would reject, the UTC offset of the forming moment and the
// write-then-rename of the file. The file against its golden copy and the Fund's
// schema is a row of test_xml_golden (golden_szvm.cpp).
#include "szvm_sample.h"

#include "ndfl/szvm/a16szvm_exp_class.h"
#include "platform/xml/linewriter.h"
#include "testkit/suite.h"
#include "testkit/xsdcheck.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

using szvmsample::sampleReport;
const char *const SzvmXsd = szvmsample::Xsd;

// Returns an empty array when the file cannot be opened, so a missing file shows up as a failed
// byte comparison in the caller.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// Runs the exporter against memory instead of a folder, which is why folder and name are empty.
// Encoding, indent of 2 and the CleanText filter must match what Run() uses, because
// fileReplacedOnlyWhenComplete compares this output with Run()'s file byte for byte.
QByteArray writeToBytes(const SzvmFileData &d, const QTimeZone &zone)
{
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    XmlLineWriter w(&buf, XmlLineWriter::Encoding::Utf8, 2);
    w.setTextFilter(&TA16SZVM_exp_class::CleanText);
    TA16SZVM_exp_class exp(QString(), QString(), d, zone);
    exp.WriteSzvmFile(w);
    // The writer holds its text until flush; without this the buffer could be read incomplete.
    w.flush();
    return buf.data();
}

} // namespace

// Qt Test runs the private slots in declaration order. A slot named X_data fills the table for X,
// and X then runs once per row, fetching its columns by name.
class TestSzvmXml : public QObject {
    Q_OBJECT
private slots:
    void lineWriterLayout();
    void lineWriterCodePage_data();
    void lineWriterCodePage();
    void lineWriterFilters();
    void lineWriterDeviceFailure();

    void optionalElements_data();
    void optionalElements();
    void utcOffset_data();
    void utcOffset();
    void problems_data();
    void problems();
    void fileReplacedOnlyWhenComplete();
    void schemaCheckerRefuses();
};

void TestSzvmXml::lineWriterLayout()
{
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    // The 3 is the number of spaces per nesting level: Док is indented by 3 and its children by 6.
    XmlLineWriter w(&buf, XmlLineWriter::Encoding::Utf8, 3);
    w.writeDeclaration();
    w.openTag("Файл");
    w.writeAttribute("ИдФайл", "A", true);
    // The last argument means required. An empty optional value drops the attribute, while an
    // empty required one is written as Обяз="". writeElement below follows the same rule.
    w.writeAttribute("Пусто", "", false);
    w.writeAttribute("Обяз", "", true);
    w.closeStartTag();
    w.openTag("Док");
    w.closeStartTag();
    w.openTag("Пустой");
    w.writeAttribute("x", "1", true);
    w.closeEmptyTag();
    w.writeElement("Эл", "текст", false);
    w.writeElement("Нет", "", false);
    w.writeElement("Да", "", true);
    // Файл and Док are still open here; closeEmptyTag has already ended Пустой, and writeElement
    // opens and closes its own element.
    QCOMPARE(w.depth(), 2);
    w.closeTag();
    w.closeTag();
    QCOMPARE(w.depth(), 0);
    w.flush();
    const QByteArray expected =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
        "<Файл ИдФайл=\"A\" Обяз=\"\">\r\n"
        "   <Док>\r\n"
        "      <Пустой x=\"1\"/>\r\n"
        "      <Эл>текст</Эл>\r\n"
        "      <Да></Да>\r\n"
        "   </Док>\r\n"
        "</Файл>\r\n";
    QCOMPARE(buf.data(), expected);
    // Closing with nothing open must throw rather than write a stray end tag.
    QVERIFY_THROWS_EXCEPTION(XmlWriteError, w.closeTag());
}

void TestSzvmXml::lineWriterCodePage_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");   // empty: must be refused
    // Ё is 0xA8, apart from the contiguous block 0xC0 to 0xFF that holds ж (0xE6) and ъ (0xFA), so
    // the row covers both areas of the code page.
    QTest::newRow("cyrillic") << QStringLiteral("Ёж ъ") << QByteArray("\xA8\xE6 \xFA");
    QTest::newRow("euro sign is in 1251") << QStringLiteral("€") << QByteArray("\x88");
    // A single character outside the code page, here ü, refuses the whole text; it is not replaced
    // by a question mark.
    QTest::newRow("latin with accent is not") << QStringLiteral("Müller") << QByteArray();
    QTest::newRow("cjk is not") << QStringLiteral("名") << QByteArray();
}

void TestSzvmXml::lineWriterCodePage()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    XmlLineWriter w(&buf, XmlLineWriter::Encoding::Windows1251, 3);
    if (bytes.isEmpty()) {
        // The refusal has to come from writeElement itself, before any flush.
        QVERIFY_THROWS_EXCEPTION(XmlWriteError, w.writeElement("a", text, true));
        return;
    }
    w.writeDeclaration();
    w.writeElement("a", text, true);
    w.flush();
    QCOMPARE(buf.data(), QByteArray("<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n<a>")
                             + bytes + QByteArray("</a>\r\n"));
}

void TestSzvmXml::lineWriterFilters()
{
    // Deleting markup characters keeps the outer spaces, whereas escapeEntities below also trims
    // both ends of its input.
    QCOMPARE(XmlLineWriter::deleteMarkupChars(QStringLiteral(" a&b<c>d\"e'f ")), QStringLiteral(" abcdef "));
    // Ampersand first, so an entity written for "<" is not escaped twice.
    QCOMPARE(XmlLineWriter::escapeEntities(QStringLiteral("  <a & \"b\"> ")),
             QStringLiteral("&lt;a &amp; &quot;b&quot;&gt;"));
}

void TestSzvmXml::lineWriterDeviceFailure()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("ro.xml");
    // Creates an empty file; the temporary QFile closes it at the end of the statement, so it can
    // be reopened read-only.
    QFile(path).open(QIODevice::WriteOnly);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));   // a device that refuses to be written
    XmlLineWriter w(&f, XmlLineWriter::Encoding::Utf8, 2);
    // This call must not throw, since the text is only collected here; the device's refusal
    // surfaces in flush().
    w.writeDeclaration();
    QVERIFY_THROWS_EXCEPTION(XmlWriteError, w.flush());
}

// Each row names one change to the sample, a fragment the file must then contain and one it must
// not. The fragments include line breaks and indents, so they also prove which elements are
// neighbours: without КПП, the closing Страхователь tag directly follows ИНН.
void TestSzvmXml::optionalElements_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QByteArray>("present");
    QTest::addColumn<QByteArray>("absent");
    QTest::newRow("no KPP") << "kpp" << QByteArray("<ИНН>7701234560</ИНН>\r\n    </Страхователь>")
                            << QByteArray("<КПП>");
    QTest::newRow("empty org INN stays") << "inn" << QByteArray("      <ИНН></ИНН>\r\n      <КПП>")
                                         << QByteArray("<ИНН>7701234560");
    // The list element itself stays when it has no entries, unlike the optional КПП and date.
    QTest::newRow("no persons") << "persons" << QByteArray("    <СписокЗЛ>\r\n    </СписокЗЛ>\r\n")
                                << QByteArray("<ЗЛ");
    QTest::newRow("empty SNILS stays") << "snils" << QByteArray("        <СНИЛС></СНИЛС>\r\n        <ИНН>500100732259")
                                       << QByteArray("112-233-445 95");
    QTest::newRow("no date") << "dat" << QByteArray("    </СписокЗЛ>\r\n  </СЗВ-М>")
                             << QByteArray("<ДатаЗаполнения>");
}

void TestSzvmXml::optionalElements()
{
    QFETCH(QString, change);
    QFETCH(QByteArray, present);
    QFETCH(QByteArray, absent);
    SzvmFileData d = sampleReport();
    if (change == "kpp") d.kpp.clear();
    if (change == "inn") d.inn.clear();
    if (change == "persons") d.persons.clear();
    // Cutting the list to one person keeps the absence check, which searches the whole file, to
    // the record being changed.
    if (change == "snils") { d.persons.resize(1); d.persons[0].nst.clear(); }
    if (change == "dat") d.dat = QDate();
    // A fixed zone keeps the result independent of the machine's own time zone.
    const QByteArray bytes = writeToBytes(d, QTimeZone("Europe/Moscow"));
    QVERIFY2(bytes.contains(present), bytes.constData());
    QVERIFY2(!bytes.contains(absent), bytes.constData());
}

// The clock time is taken as already local to the zone: noon stays 12:00 and just the offset is
// added. The offset must come from the zone's rules on that date, hence Moscow at +04:00 in 2012
// but +03:00 in 2017, and New York at -05:00 in winter but -04:00 in summer.
void TestSzvmXml::utcOffset_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QDateTime>("local");
    QTest::addColumn<QString>("text");
    const QTime noon(12, 0, 0);
    QTest::newRow("Moscow") << QByteArray("Europe/Moscow") << QDateTime(QDate(2017, 6, 1), noon)
                            << "2017-06-01T12:00:00+03:00";
    QTest::newRow("Moscow 2012 was +4") << QByteArray("Europe/Moscow") << QDateTime(QDate(2012, 6, 1), noon)
                                        << "2012-06-01T12:00:00+04:00";
    QTest::newRow("New York winter") << QByteArray("America/New_York") << QDateTime(QDate(2017, 1, 10), noon)
                                     << "2017-01-10T12:00:00-05:00";
    QTest::newRow("New York summer") << QByteArray("America/New_York") << QDateTime(QDate(2017, 7, 10), noon)
                                     << "2017-07-10T12:00:00-04:00";
    QTest::newRow("Kolkata half hour") << QByteArray("Asia/Kolkata") << QDateTime(QDate(2017, 7, 10), noon)
                                       << "2017-07-10T12:00:00+05:30";
    // UTC is written as a numeric +00:00, not as Z.
    QTest::newRow("UTC") << QByteArray("UTC") << QDateTime(QDate(2017, 7, 10), QTime(23, 59, 59))
                         << "2017-07-10T23:59:59+00:00";
}

void TestSzvmXml::utcOffset()
{
    QFETCH(QByteArray, zone);
    QFETCH(QDateTime, local);
    QFETCH(QString, text);
    QTimeZone tz(zone);
    // Catches a zone id unknown to the system before it can look like a wrong offset.
    QVERIFY(tz.isValid());
    QCOMPARE(TA16SZVM_exp_class::DateTimeText(local, tz), text);
}

// The number leading a person's line is the npp value, so the unnumbered person appears as 0. A
// value of the wrong shape is quoted in the message; one of the right shape that fails its
// checksum is unquoted and followed by the reason.
void TestSzvmXml::problems_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("expected");   // a fragment of one problem line
    QTest::newRow("person without SNILS") << "nosnils" << "1 Андреев Андрей Андреевич: не указан СНИЛС";
    // The check number 64 is correct here (the weighted sum is 165, and 165 - 101 = 64); the
    // missing separator before it is what gets refused.
    QTest::newRow("malformed SNILS") << "badsnils" << "2 О'Коннор Мэри \"Энн\": СНИЛС \"123-456-78964\" неверен";
    QTest::newRow("repeated SNILS") << "dupsnils" << "3 Ёлкин Семён Петрович: СНИЛС 112-233-445 95 повторяется";
    QTest::newRow("person INN of 10 digits") << "badinn" << "1 Андреев Андрей Андреевич: ИНН \"7701234567\" неверен";
    QTest::newRow("not numbered") << "npp" << "0 Ёлкин Семён Петрович: не пронумерован";
    QTest::newRow("registration number") << "rpfr" << "Регистрационный номер в ПФР \"087-105-01234\" неверен";
    QTest::newRow("empty org INN") << "inn" << "ИНН организации \"\" неверен";
    QTest::newRow("year before 2016") << "god" << "Год \"2015\" неверен";
    // The digits weighted 9 down to 1 sum to 285, and 285 mod 101 = 83, so 00 does not match.
    QTest::newRow("SNILS check number") << "snilsdigits"
                                        << "3 Ёлкин Семён Петрович: СНИЛС 987-654-321-00 неверен: не сходится контрольное число";
    QTest::newRow("person INN check digits") << "inndigits"
                                             << "3 Ёлкин Семён Петрович: ИНН 772800123456 неверен: не сходятся контрольные цифры";
    // The weighted sum of the first nine digits is 176, which divides by 11, so the last digit
    // would have to be 0, as in the sample's 7701234560, not 7.
    QTest::newRow("employer INN check digit") << "orginndigits"
                                              << "ИНН организации 7701234567 неверен: не сходятся контрольные цифры";
}

void TestSzvmXml::problems()
{
    QFETCH(QString, change);
    QFETCH(QString, expected);
    SzvmFileData d = sampleReport();
    // The untouched sample must be free of problems, so that the line found below can come only
    // from the change.
    QCOMPARE(TA16SZVM_exp_class::Problems(d).Lines(), QStringList());
    // An SNILS made of blanks counts as missing, not as malformed.
    if (change == "nosnils") d.persons[0].nst = "   ";
    if (change == "badsnils") d.persons[1].nst = "123-456-78964";
    // The repeat is reported once, against the later person.
    if (change == "dupsnils") d.persons[2].nst = d.persons[0].nst;
    if (change == "badinn") d.persons[0].inn = "7701234567";
    if (change == "npp") d.persons[2].npp = 0;
    if (change == "rpfr") d.rpfr = "087-105-01234";
    if (change == "inn") d.inn.clear();
    if (change == "god") d.god = "2015";
    if (change == "snilsdigits") d.persons[2].nst = "987-654-321-00";
    if (change == "inndigits") d.persons[2].inn = "772800123456";
    if (change == "orginndigits") d.inn = "7701234567";
    const QStringList p = TA16SZVM_exp_class::Problems(d).Lines();
    // One fault gives exactly one line: an empty INN, for example, must not also be reported for
    // its check digits. A misspelt change key would leave no line and fail here too.
    QCOMPARE(p.size(), 1);
    QVERIFY2(p.first().contains(expected), qPrintable(p.first()));
}

void TestSzvmXml::fileReplacedOnlyWhenComplete()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("x.xml");
    {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        // If the old file were overwritten in place without truncation, a tail of z would remain
        // and the comparison below would fail.
        old.write(QByteArray(100000, 'z'));   // longer than the new file
    }
    TA16SZVM_exp_class(dir.path(), "x", sampleReport(), QTimeZone("Europe/Moscow")).Run();
    // Equal bytes from two separate runs require the forming moment to come from the sample data,
    // not from the clock.
    QCOMPARE(readAll(path), writeToBytes(sampleReport(), QTimeZone("Europe/Moscow")));
    // No temporary file may be left beside the finished one.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"x.xml"});

    // A folder that does not exist: the failure is raised, nothing is reported done.
    TA16SZVM_exp_class bad(dir.filePath("missing/deeper"), "x", sampleReport());
    QVERIFY_THROWS_EXCEPTION(XmlWriteError, bad.Run());
    QVERIFY(!QFile::exists(dir.filePath("missing/deeper/x.xml")));
}

// The checker itself: a file the Fund would refuse is refused, and a schema that
// includes "Types.XSD" as "Types.xsd" still loads.
void TestSzvmXml::schemaCheckerRefuses()
{
    QTemporaryDir dir;
    SzvmFileData d = sampleReport();
    // The writer does not refuse this data: it writes an empty СНИЛС element, leaving the schema
    // to reject it.
    d.persons[1].nst.clear();
    QFile f(dir.filePath("bad.xml"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(writeToBytes(d, QTimeZone("Europe/Moscow")));
    // Closing puts the bytes on disk before validate opens the file by name.
    f.close();
    const QStringList errors = xsdcheck::validate(f.fileName(), xsdcheck::schemaPath(SzvmXsd));
    QVERIFY2(errors.join('\n').contains("СНИЛС"), qPrintable(errors.join('\n')));

    const QStringList other = xsdcheck::validate(f.fileName(), xsdcheck::schemaPath("PFR_07.00/CheckPfr/ADV_1.xsd"));
    QVERIFY(!other.isEmpty());
    // A schema that failed to load would also give a non-empty error list, so the errors must be
    // shown to come from validation.
    QVERIFY2(!other.join('\n').contains("schema cannot be loaded"), qPrintable(other.join('\n')));
}

TESTKIT_GUILESS_MAIN(TestSzvmXml)
#include "tst_szvm_xml.moc"
