// The 6-NDFL file without windows: the tax-service frame's primitives and omission
// rule, the period codes and format versions, and every reason the data cannot give
// a file the tax office accepts (named, nothing written, an existing file kept).
#include "core/taxxml.h"
#include "core/zrfuncs.h"
#include "ndfl6_sample.h"
#include "platform/common/decimal.h"
#include "platform/xml/linewriter.h"
#include "testkit/suite.h"
#include "testkit/xsdcheck.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Runs the 6-NDFL export from its lowest layer up: the XML writer's output and text formats, the
// static lookups for codes and names, then whole files made from a sample data set. The _data
// slots feed rows to the slot of the same name, and QtTest calls that slot once per row. Tests
// that need files start from ndfl6sample::organisation2017(), alter a local copy and write into a
// temporary directory of their own, so no state passes between tests. Problems() reports faults as
// a list, CheckAndRun() returns that list in place of a file, and Run() writes directly and throws
// when the writing fails.
class TestNdfl6Xml : public QObject {
    Q_OBJECT
private slots:
    void frameElementsAndOmission_data();
    void frameElementsAndOmission();
    void valueFormats();
    void periodCode_data();
    void periodCode();
    void formVersionAndPlaceCodes();
    void fileNameParts();
    void refusals_data();
    void refusals();
    void withoutSection2RowsStillValid();
    void failedWriteKeepsExistingFile();
};

void TestNdfl6Xml::frameElementsAndOmission_data()
{
    // The rule travels as a plain int, so the enum needs no metatype registration; the test casts
    // it back to TaxOmission.
    QTest::addColumn<int>("omission");
    QTest::addColumn<QByteArray>("expected");
    // The expected bytes are windows-1251, as the declaration says, spelled as hex escapes so that
    // the encoding of this source file cannot change them. Lines end in CRLF and each level
    // indents by three spaces. Both rows share this head, so the empty D attribute of the document
    // element has to appear under either omission rule.
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n"
                            "<\xd4\xe0\xe9\xeb xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                            "\xc8\xe4\xd4\xe0\xe9\xeb=\"F\" \xc2\xe5\xf0\xf1\xcf\xf0\xee\xe3=\"ZR \xc2\xc5\xd0\xd2\xc0\xcd 2.00\" "
                            "\xc2\xe5\xf0\xf1\xd4\xee\xf0\xec=\"5.01\">\r\n"
                            "   <\xc4\xee\xea\xf3\xec\xe5\xed\xf2 \xca\xcd\xc4=\"1\" D=\"\">\r\n"
                            "      <A>\r\n";
    const QByteArray tail = "      </A>\r\n   </\xc4\xee\xea\xf3\xec\xe5\xed\xf2>\r\n</\xd4\xe0\xe9\xeb>\r\n";
    // 6-NDFL: zeros written, only the empty optional left out.
    QTest::newRow("empty only") << int(TaxOmission::EmptyOnly)
                                << head + "         <B m=\"\" z=\"0\" zz=\"0.00\" t=\"00\"/>\r\n" + tail;
    // RSV: "0" and "0.00" left out too; "00" stays.
    QTest::newRow("empty or zero") << int(TaxOmission::EmptyOrZero)
                                   << head + "         <B m=\"\" t=\"00\"/>\r\n" + tail;
}

void TestNdfl6Xml::frameElementsAndOmission()
{
    QFETCH(int, omission);
    QFETCH(QByteArray, expected);
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    {
        // The inner block ends the writer's life before the buffer is compared, so the comparison
        // sees the finished output.
        TaxXmlWriter w(buf, TaxOmission(omission));
        w.BeginFile(QStringLiteral("F"), QStringLiteral("5.01"));
        w.BeginDocument(QStringLiteral("1"), {{QStringLiteral("D"), QString()}});
        w.WriteBeginTag(QStringLiteral("A"));
        w.WriteStartTagEnd();
        w.WriteBeginTag(QStringLiteral("B"));
        // Four elements are open here: the file root, the document, A and B. B already counts
        // although its start tag is not finished.
        QCOMPARE(w.Depth(), 4);
        // The last argument marks an attribute that must be present: m stays as m="" under both
        // rules, while the equally empty e, passed with false, disappears.
        w.WriteAttribute(QStringLiteral("m"), QString(), true);
        w.WriteAttribute(QStringLiteral("e"), QString(), false);
        w.WriteAttribute(QStringLiteral("z"), QStringLiteral("0"), false);
        w.WriteAttribute(QStringLiteral("zz"), QStringLiteral("0.00"), false);
        w.WriteAttribute(QStringLiteral("t"), QStringLiteral("00"), false);
        // This closes B itself as "/>", so the single WriteEndTag() that follows closes A.
        // EndDocument() then closes the two outer elements, which brings the depth from 2 to 0.
        w.WriteEmptyTagEnd();
        w.WriteEndTag();
        w.EndDocument();
        QCOMPARE(w.Depth(), 0);
        w.Flush();
    }
    QCOMPARE(buf.data(), expected);
}

void TestNdfl6Xml::valueFormats()
{
    using W = TaxXmlWriter;
    QCOMPARE(W::MoneyText(Decimal::parse(QStringLiteral("1234.5"))->toVariant()), QStringLiteral("1234.50"));
    QCOMPARE(W::MoneyText(Decimal::parse(QStringLiteral("-5"))->toVariant()), QStringLiteral("-5.00"));
    // A third decimal place is not kept: .891 comes out as .89, with no thousands separators.
    QCOMPARE(W::MoneyText(Decimal::parse(QStringLiteral("1234567.891"))->toVariant()), QStringLiteral("1234567.89"));
    // A null amount or count turns into a written zero, but a null date turns into empty text,
    // which the omission rule can then drop.
    QCOMPARE(W::MoneyText(QVariant()), QStringLiteral("0.00"));
    QCOMPARE(W::CountText(QVariant()), QStringLiteral("0"));
    QCOMPARE(W::CountText(-7), QStringLiteral("-7"));
    QCOMPARE(W::DateText(QDate(2017, 3, 31)), QStringLiteral("31.03.2017"));
    QCOMPARE(W::DateText(QVariant()), QString());
    // XmlText() trims the ends, tab included, and escapes the markup characters; StoredText()
    // escapes as well but keeps the outer blanks.
    QCOMPARE(W::XmlText(QStringLiteral("  A & \"B\" <c>\t")), QStringLiteral("A &amp; &quot;B&quot; &lt;c&gt;"));
    QCOMPARE(W::StoredText(QStringLiteral(" a&b ")), QStringLiteral(" a&amp;b "));
    // The apostrophe needs no escaping because the writer puts attribute values in double quotes.
    QCOMPARE(W::XmlText(QStringLiteral("O'Brien")), QStringLiteral("O'Brien"));
    // The section 2 list shows amounts with a dash for the decimal point.
    QCOMPARE(FormatNumberDash(Decimal::parse(QStringLiteral("1234.5"))->toVariant(), 2, QStringLiteral(" ")),
             QStringLiteral("1234-50 "));
    // With no decimals there is no dash either; the third argument is simply appended after the
    // number.
    QCOMPARE(FormatNumberDash(7, 0, QStringLiteral(" ")), QStringLiteral("7 "));
}

void TestNdfl6Xml::periodCode_data()
{
    QTest::addColumn<QString>("ms2");
    QTest::addColumn<QString>("likv");
    QTest::addColumn<QString>("code");
    // Each row gives month, mark and expected code. The fourth pointer is left null by the
    // initialiser and is not read.
    const char *rows[][4] = {
        {"03", "", "21"}, {"06", "", "31"}, {"09", "", "33"}, {"12", "", "34"},
        {"03", "l", "51"}, {"06", "l", "52"}, {"09", "l", "53"}, {"12", "l", "90"},
        // A cleared check box stores a blank: no reorganisation.
        {"03", " ", "21"}, {"12", " ", "34"},
        // Months that end no quarter, and an unknown mark, are no period at all.
        {"01", "", ""}, {"11", "l", ""}, {"", "", ""}, {"12", "x", ""},
    };
    // The blank mark is spelled out in the row name, since "03/" and "03/ " would be hard to tell
    // apart in the test log.
    for (auto &r : rows)
        QTest::addRow("%s/%s", r[0], r[1][0] == ' ' ? "blank" : r[1])
            << QString::fromLatin1(r[0]) << QString::fromLatin1(r[1]) << QString::fromLatin1(r[2]);
}

void TestNdfl6Xml::periodCode()
{
    QFETCH(QString, ms2);
    QFETCH(QString, likv);
    QFETCH(QString, code);
    QCOMPARE(TA16NDFL6_exp_class::PeriodCode(ms2, likv), code);
}

void TestNdfl6Xml::formVersionAndPlaceCodes()
{
    // The argument is the same kind of number that refusals() puts into nmp, and it selects both
    // the format version and the set of place codes.
    QCOMPARE(TA16NDFL6_exp_class::FormVersion(17604), QStringLiteral("5.01"));
    QCOMPARE(TA16NDFL6_exp_class::FormVersion(18601), QStringLiteral("5.02"));
    QCOMPARE(TA16NDFL6_exp_class::PlaceCodes(17604).size(), 8);
    QVERIFY(TA16NDFL6_exp_class::PlaceCodes(17604).contains(QStringLiteral("212")));
    QVERIFY(!TA16NDFL6_exp_class::PlaceCodes(17604).contains(QStringLiteral("214")));
    QCOMPARE(TA16NDFL6_exp_class::PlaceCodes(18601).size(), 11);
    // That 214 is accepted for 18601 is covered by refusals(), whose 2018 data uses it and must
    // have no problems.
    QVERIFY(!TA16NDFL6_exp_class::PlaceCodes(18601).contains(QStringLiteral("212")));
}

void TestNdfl6Xml::fileNameParts()
{
    // The two-digit office "77" is padded to "7700", the INN loses its blanks, and for an
    // organisation the KPP follows it without a separator. The date is written as year, month,
    // day.
    QCOMPARE(TaxFileMiddle(QStringLiteral("77"), QStringLiteral("7702"), QStringLiteral(" 7701234560 "),
                           QStringLiteral("770101001"), true, QDate(2017, 4, 5)),
             QStringLiteral("7700_7702_7701234560770101001_20170405"));
    // With false for the organisation flag the KPP is left out of the name even though one is
    // passed.
    QCOMPARE(TaxFileMiddle(QStringLiteral("5001"), QStringLiteral("5001"), QStringLiteral("500100732259"),
                           QStringLiteral("770101001"), false, QDate(2018, 1, 2)),
             QStringLiteral("5001_5001_500100732259_20180102"));
    const QString g = NewTaxFileGuid();
    QVERIFY(QRegularExpression(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"))
                .match(g).hasMatch());
    // Two calls in a row must differ, so a constant of the right shape would not pass.
    QVERIFY(g != NewTaxFileGuid());
}

void TestNdfl6Xml::refusals_data()
{
    QTest::addColumn<bool>("v2018");
    QTest::addColumn<QVariantMap>("change");   // body columns; "_oktmo", "_ms2", "_rows" for the rest
    QTest::addColumn<QString>("field");        // what the reason names
    // Each row must cause exactly one refusal, because refusals() checks the count. Rows that
    // switch LIC to "fl" therefore also set the INN and the name parts, leaving only the fault
    // under test.
    auto row = [](const char *name, bool v2018, QVariantMap change, const QString &field) {
        QTest::newRow(name) << v2018 << change << field;
    };
    row("office two digits", false, {{"IFNS2", "77"}}, "КодНО");
    row("office letters", false, {{"IFNS2", "77AB"}}, "КодНО");
    row("sender office short", false, {{"IFNS1", "77"}}, "ИФНС в имени файла");
    row("oktmo 9 digits", false, {{"_oktmo", "453830001"}}, "ОКТМО");
    row("inn of a person for an organisation", false, {{"INN", "500100732259"}}, "ИННЮЛ");
    row("kpp short", false, {{"KPP", "77010100"}}, "КПП");
    // The fault is the "50" in the fifth and sixth places of 7701 50 001.
    row("kpp 50 from 2018", true, {{"KPP", "770150001"}, {"MESTO", "214"}}, "КПП");
    row("organisation without name", false, {{"ORG", "  "}}, "НаимОрг");
    row("person without surname", false, {{"LIC", "fl"}, {"INN", "500100732259"}, {"FML", ""}, {"IML", "Иван"}}, "Фамилия");
    row("person inn 10 digits", false, {{"LIC", "fl"}, {"INN", "7701234560"}, {"FML", "Ф"}, {"IML", "И"}}, "ИННФЛ");
    row("place 214 in 2017", false, {{"MESTO", "214"}}, "ПоМесту");
    row("place 212 in 2018", true, {{"MESTO", "212"}}, "ПоМесту");
    row("signer without name", false, {{"FMO", ""}}, "Подписант: Фамилия");
    row("representative without document", false, {{"OTV", "2"}, {"UNAM", ""}}, "НаимДок");
    row("representative document too long", false, {{"OTV", "2"}, {"UNAM", QString(121, QLatin1Char('x'))}}, "НаимДок");
    row("every rate zero", false, {{"DOH13", 0}, {"VIC13", 0}, {"NAL13", 0}, {"DOH30", 0}, {"NAL30", 0}}, "«Сумма начислен. дохода [020]» на закладке ставки");
    row("persons eight digits", false, {{"KLIC", 12345678}}, "КолФЛДоход");
    row("unknown period", false, {{"_ms2", "02"}}, "Период");
    // The value is an index into d.rows, so the second row loses its date; the sample needs at
    // least two rows.
    row("row without date", false, {{"_rows", 1}}, "СумДата");
    // U+263A has no place in windows-1251, the encoding of the file. The reason names the data
    // column here.
    row("text outside the code page", false, {{"ORG", QStringLiteral("ООО \u263A")}}, "ORG");
}

void TestNdfl6Xml::refusals()
{
    QFETCH(bool, v2018);
    QFETCH(QVariantMap, change);
    QFETCH(QString, field);
    Ndfl6FileData d = ndfl6sample::organisation2017();
    if (v2018) {
        // Period number, year and place code change together, because the accepted place codes
        // depend on nmp.
        d.nmp = 18601;
        d.god = QStringLiteral("2018");
        d.body[QStringLiteral("MESTO")] = QStringLiteral("214");
    }
    // The data must be faultless before the change; otherwise the single refusal expected below
    // could not be put down to that change.
    QVERIFY2(TA16NDFL6_exp_class::Problems(d).isEmpty(), qPrintable(TA16NDFL6_exp_class::Problems(d).Text()));
    for (auto it = change.cbegin(); it != change.cend(); ++it) {
        // Keys with an underscore address members outside the body map; any other key overwrites a
        // body column.
        if (it.key() == QLatin1String("_oktmo"))
            d.oktmo = it.value().toString();
        else if (it.key() == QLatin1String("_ms2"))
            d.ms2 = it.value().toString();
        else if (it.key() == QLatin1String("_rows"))
            d.rows[it.value().toInt()].dudn = QVariant();
        else
            d.body[it.key()] = it.value();
    }
    const TRefusals problems = TA16NDFL6_exp_class::Problems(d);
    QCOMPARE(problems.size(), 1);
    QVERIFY2(problems.Text().contains(field), qPrintable(problems.Text()));

    // Refused through the writer: nothing written, an existing file unchanged.
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("r.xml"));
    {
        // The block closes the file, so its content is on disk before the export is tried.
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old content");
    }
    QCOMPARE(TA16NDFL6_exp_class(dir.path(), QStringLiteral("r"), d).CheckAndRun().Lines(), problems.Lines());
    QFile check(path);
    QVERIFY(check.open(QIODevice::ReadOnly));
    QCOMPARE(check.readAll(), QByteArray("old content"));
    // The listing also shows that the refused export left no temporary or partial file beside the
    // old one.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("r.xml")});
    // And the unchanged data is written.
    QVERIFY(TA16NDFL6_exp_class(dir.path(), QStringLiteral("ok"), v2018 ? [] {
        Ndfl6FileData x = ndfl6sample::organisation2017();
        x.nmp = 18601;
        x.god = QStringLiteral("2018");
        x.body[QStringLiteral("MESTO")] = QStringLiteral("214");
        return x;
    }() : ndfl6sample::organisation2017()).CheckAndRun().isEmpty());
    // The count is two: the untouched r.xml and the new file.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2);
}

void TestNdfl6Xml::withoutSection2RowsStillValid()
{
    Ndfl6FileData d = ndfl6sample::organisation2017();
    d.rows.clear();
    QVERIFY(TA16NDFL6_exp_class::Problems(d).isEmpty());
    QTemporaryDir dir;
    TA16NDFL6_exp_class exp(dir.path(), QStringLiteral("NO_NDFL6_x"), d);
    exp.Run();
    QFile f(exp.FilePath());
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The search runs on raw bytes, since the file is in windows-1251 and not in UTF-8.
    QVERIFY(!f.readAll().contains("\xc4\xee\xf5\xcd\xe0\xeb"));   // no ДохНал
    const QStringList errors =
        xsdcheck::validate(exp.FilePath(), xsdcheck::schemaPath(QString::fromUtf8(ndfl6sample::Xsd501)));
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char('\n'))));
}

void TestNdfl6Xml::failedWriteKeepsExistingFile()
{
    QTemporaryDir dir;
    const QString name = QStringLiteral("NO_NDFL6_keep");
    const QString path = QDir(dir.path()).filePath(name + QStringLiteral(".xml"));
    // This first export supplies the content that the failed one must leave in place.
    TA16NDFL6_exp_class(dir.path(), name, ndfl6sample::organisation2017()).Run();
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray first = f.readAll();
    // open() fails on a QFile that is already open, so it is closed here to be opened again after
    // the failed run.
    f.close();
    // A row whose date cannot be written mid-file: the failure comes after the
    // header is written, and still nothing replaces the file.
    Ndfl6FileData bad = ndfl6sample::organisation2017();
    // The appended U+4E2D cannot be encoded in windows-1251, and this is what makes Run() throw
    // XmlWriteError.
    bad.body[QStringLiteral("OTO")] = QStringLiteral("Петрович\u4e2d");
    QVERIFY_THROWS_EXCEPTION(XmlWriteError, TA16NDFL6_exp_class(dir.path(), name, bad).Run());
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), first);
    // Still one file: the failed run left nothing unfinished in the folder.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 1);
}

// The Q_OBJECT class lives in this .cpp, so the moc output has to be included after it.
TESTKIT_MAIN(TestNdfl6Xml)
#include "tst_ndfl6_xml.moc"
