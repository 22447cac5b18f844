// The import base window: the walk over a tokenized file through its own element
// stack, and the conversions of the file's texts (decimal point, dd.mm.yyyy).
#include "core/custom_imp.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

// Builds a small XML file on disk, tokenizes it into a second file and walks that through the
// importer, then feeds number and date texts straight to the importer's converters. The walk
// depends on order: the tokenized file is opened first, then the outer elements are found from the
// outside in, and only then are the children read. The data-driven tests share no state, since
// each row gets a fresh importer.
class TestCustomImp : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void walksAWindows1251File();
    void numbers_data();
    void numbers();
    void dates_data();
    void dates();
};

void TestCustomImp::walksAWindows1251File()
{
    const QString src = m_dir.filePath("pfr.xml"), tmp = m_dir.filePath("AVERTAN.tmp");
    QFile f(src);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The literals are UTF-16 in memory, so they are encoded to match the encoding the header
    // declares; the header itself is plain ASCII and needs no conversion.
    QStringEncoder enc("windows-1251");
    f.write("<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n");
    f.write(enc.encode(QStringLiteral("<ФайлПФР>\r\n <Пачка>\r\n  <Сумма>1234.56</Сумма>\r\n  <Дата>05.03.2014</Дата>\r\n"
                                      "  <Имя>ООО &quot;Ромашка&quot;</Имя>\r\n  <Пусто/>\r\n </Пачка>\r\n</ФайлПФР>\r\n")));
    // Closing flushes QFile's buffer, so the tokenizer finds the whole text on disk.
    f.close();
    QVERIFY(TokenizeXmlFile(src, tmp));

    TCustom_imp imp;
    QCOMPARE(imp.FormatSettings.DecimalSeparator, QLatin1Char('.'));
    QCOMPARE(imp.FormatSettings.ShortDateFormat, QStringLiteral("dd.mm.yyyy"));
    imp.XmlFile.open(tmp);
    QVERIFY(imp.FindElement(QStringLiteral("ФайлПФР")));
    QVERIFY(imp.FindElement(QStringLiteral("Пачка")));
    QString name;
    QStringList values;
    // A closing tag ends the children; the check for an empty name keeps the loop from running on
    // if no closing tag comes.
    for (imp.NextChildName(name); !name.startsWith(QLatin1String("</")) && !name.isEmpty(); imp.NextChildName(name)) {
        // The name is pushed here by the caller and LeaveElement takes it off again, so the stack
        // ends with just the two outer elements.
        imp.ElementStack->append(name);
        values << name + QLatin1Char('=') + imp.ReadElementText();
        imp.LeaveElement();
    }
    QCOMPARE(name, QStringLiteral("</Пачка>"));
    QCOMPARE(values, (QStringList{"Сумма=1234.56", "Дата=05.03.2014", "Имя=ООО \"Ромашка\"", "Пусто="}));
    QCOMPARE(*imp.ElementStack, (QStringList{"ФайлПФР", "Пачка"}));
    // Everything after the first "=" is converted: "1234.56" gives 123456 units at scale 2.
    QCOMPARE(imp.StrToDecimal(values[0].section('=', 1)), Decimal(123456, 2));
    QCOMPARE(imp.StrToDate(values[1].section('=', 1)), QDate(2014, 3, 5));
    imp.XmlFile.close();
}

void TestCustomImp::numbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    // The value is units divided by ten to the scale: -5 at scale 1 is -0.5. Rows with ok false
    // leave both unused.
    QTest::addColumn<qint64>("units");
    QTest::addColumn<int>("scale");
    QTest::newRow("point") << "12.50" << true << qint64(1250) << 2;
    QTest::newRow("integer") << "7" << true << qint64(7) << 0;
    QTest::newRow("negative") << "-0.5" << true << qint64(-5) << 1;
    QTest::newRow("comma is not the file's separator") << "12,50" << false << qint64(0) << 0;
    QTest::newRow("empty") << "" << false << qint64(0) << 0;
    QTest::newRow("junk") << "1.2.3" << false << qint64(0) << 0;
}

void TestCustomImp::numbers()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(qint64, units);
    QFETCH(int, scale);
    TCustom_imp imp;
    // Text that is no number, the empty one included, must throw rather than become zero.
    if (ok)
        QCOMPARE(imp.StrToDecimal(text), Decimal(units, scale));
    else
        QVERIFY_THROWS_EXCEPTION(ImportConvertError, imp.StrToDecimal(text));
}

void TestCustomImp::dates_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date");
    QTest::newRow("dd.mm.yyyy") << "31.12.2016" << QDate(2016, 12, 31);
    QTest::newRow("short day") << "1.2.2015" << QDate(2015, 2, 1);
    QTest::newRow("iso is not it") << "2016-12-31" << QDate();
    QTest::newRow("no such day") << "31.02.2016" << QDate();
    QTest::newRow("empty") << "" << QDate();
}

void TestCustomImp::dates()
{
    QFETCH(QString, text);
    QFETCH(QDate, date);
    TCustom_imp imp;
    // An invalid QDate in a row stands for an expected exception.
    if (date.isValid())
        QCOMPARE(imp.StrToDate(text), date);
    else
        QVERIFY_THROWS_EXCEPTION(ImportConvertError, imp.StrToDate(text));
}

TESTKIT_MAIN(TestCustomImp)
#include "tst_custom_imp.moc"
#include "testkit/suite.h"
