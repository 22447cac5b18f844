/*
 * Checks exact decimal arithmetic and its rounding, the text forms of numbers and dates, the
 * Windows-1251 encoding and the playing of a generated tone. Slots with a _data partner run once
 * per table row; the others make their checks in sequence. Decimal values written in the code
 * mostly go through the helper D, so they depend on the same parser that parseFormat tests. The
 * slots share no members, but numbers changes the default locale of the whole process and sets the
 * C locale at its end.
 */
#include "platform/common/codepage.h"
#include "platform/common/decimal.h"
#include "platform/common/formats.h"
#include "platform/common/sound.h"
#include "core/zrfuncs.h"

#include <QFile>
#include <QTemporaryDir>

#include <QTest>
#include <stdexcept>

class TestCommon : public QObject {
    Q_OBJECT
private slots:
    void roundingTies_data();
    void roundingTies();
    void shares();
    void parseFormat_data();
    void parseFormat();
    void overflow();
    void variantBridge();
    void codePageRoundTrip();
    void codePageUnmappable_data();
    void codePageUnmappable();
    void dates_data();
    void dates();
    void numbers();
    void quotedStartCounts_data();
    void quotedStartCounts();
    void soundOutput();
};

// A literal that does not parse is a mistake in the test itself, so qFatal aborts the program
// rather than letting an empty optional be dereferenced.
static Decimal D(const char *s)
{
    auto d = Decimal::parse(QString::fromLatin1(s));
    if (!d)
        qFatal("bad decimal literal %s", s);
    return *d;
}

// The word follows the last digit: 1 takes "знак", 2 to 4 "знака", the rest "знаков". The last two
// digits 11 to 14 are the exception, hence 111 against 121 and 112 against 22.
void TestCommon::quotedStartCounts_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("count");
    for (const auto &[n, words] : std::initializer_list<std::pair<int, const char *>>{
             {21, "21 знак"}, {22, "22 знака"}, {24, "24 знака"}, {25, "25 знаков"}, {41, "41 знак"},
             {111, "111 знаков"}, {112, "112 знаков"}, {114, "114 знаков"}, {121, "121 знак"}, {1001, "1001 знак"}})
        QTest::addRow("%d", n) << n << QString::fromUtf8(words);
}

// A long value quoted by its start says its length in words that agree with it.
void TestCommon::quotedStartCounts()
{
    QFETCH(int, length);
    QFETCH(QString, count);
    // Every length in the table is above the limit of 20, so the value is always cut and the count
    // is always shown.
    const QString value(length, QLatin1Char('7'));
    QCOMPARE(Fmt::quotedStart(value, 20),
             QLatin1Char('"') + value.left(20) + QChar(0x2026) + QStringLiteral("\" (") + count + QLatin1Char(')'));
}

// Halves are rounded away from zero, for negative values too. The rows with b equal to 1 test the
// rounding of a single value.
void TestCommon::roundingTies_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("digits");
    QTest::addColumn<QString>("expected");
    // Products whose exact value sits on a half: binary floating point gets these wrong.
    QTest::newRow("5.75 x 22%") << "5.75" << "0.22" << 2 << "1.27";
    // The exact product is 0.1450, a true half at two digits, so it goes up to 0.15.
    QTest::newRow("7.25 x 2%") << "7.25" << "0.02" << 2 << "0.15";
    QTest::newRow("-0.125") << "-0.125" << "1" << 2 << "-0.13";
    QTest::newRow("-2.5 at 0") << "-2.5" << "1" << 0 << "-3";
    QTest::newRow("2.5 at 0") << "2.5" << "1" << 0 << "3";
    // The nearest double to 1.005 lies slightly below it and would round to 1.00.
    QTest::newRow("1.005") << "1.005" << "1" << 2 << "1.01";
    QTest::newRow("below half") << "0.124999" << "1" << 2 << "0.12";
    // A negative digit count rounds to the left of the point. 14.5 must go to 10 in one step;
    // rounding first to 15 and then to tens would give 20.
    QTest::newRow("tens") << "14.5" << "1" << -1 << "10";
    QTest::newRow("tens half") << "-15" << "1" << -1 << "-20";
    QTest::newRow("widen") << "3" << "1" << 2 << "3.00";
}

void TestCommon::roundingTies()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, digits);
    QFETCH(QString, expected);
    // The product is taken in full and rounded once: 5.75 x 0.22 is 1.2650, which becomes 1.27.
    const Decimal r = RoundVar(*Decimal::parse(a) * *Decimal::parse(b), digits);
    QCOMPARE(r.toString(), expected);
}

// divide takes the number of decimals of the quotient and rounds halves away from zero, like
// RoundVar.
void TestCommon::shares()
{
    // A share of one third in percent at five decimals.
    QCOMPARE(D("100").divide(D("3"), 5).toString(), QStringLiteral("33.33333"));
    QCOMPARE(D("200").divide(D("3"), 5).toString(), QStringLiteral("66.66667"));
    QCOMPARE(D("-1").divide(D("8"), 2).toString(), QStringLiteral("-0.13"));
    // The sign may come from either operand: 1/-8 is -0.125 and gives the same -0.13 as -1/8.
    QCOMPARE(D("1").divide(D("-8"), 2).toString(), QStringLiteral("-0.13"));
    QCOMPARE(D("0.5").divide(D("0.25"), 0).toString(), QStringLiteral("2"));
    QVERIFY_THROWS_EXCEPTION(std::domain_error, D("1").divide(Decimal(), 2));
    // Arithmetic keeps the exact value; comparison is numeric.
    QCOMPARE(D("0.1") + D("0.2"), D("0.3"));
    // The result takes the wider scale of the two operands: 10.000 - 0.015 is 9.985.
    QCOMPARE((D("10.00") - D("0.015")).toString(), QStringLiteral("9.985"));
    QVERIFY(D("1.50") == D("1.5"));
    QVERIFY(D("-0.01") < Decimal());
    // normalized drops the trailing zeros, so three decimals become one while the value stays
    // equal.
    QCOMPARE(D("1.500").normalized().scale(), 1);
}

void TestCommon::parseFormat_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("point");   // toString('.')
    QTest::addColumn<QString>("comma2");  // toString(2, ',')
    QTest::newRow("int") << "1234" << true << "1234" << "1234,00";
    QTest::newRow("point") << "-12.5" << true << "-12.5" << "-12,50";
    QTest::newRow("comma") << " 12,50 " << true << "12.50" << "12,50";
    QTest::newRow("plus") << "+0,005" << true << "0.005" << "0,01";
    QTest::newRow("lead sep") << ".5" << true << "0.5" << "0,50";
    // A value that rounds to zero loses its minus sign: "0,00", not "-0,00".
    QTest::newRow("neg small") << "-0.001" << true << "-0.001" << "0,00";
    QTest::newRow("six decimals") << "1.123456" << true << "1.123456" << "1,12";
    // Six decimals are the limit; a seventh is refused, not rounded away.
    QTest::newRow("seven decimals") << "1.1234567" << false << "" << "";
    QTest::newRow("two separators") << "1.2,3" << false << "" << "";
    QTest::newRow("junk") << "12a" << false << "" << "";
    QTest::newRow("empty") << "  " << false << "" << "";
    QTest::newRow("sign only") << "-" << false << "" << "";
    // Decimal::parse trims outer blanks but refuses inner ones; grouped digits are read by
    // Fmt::parseNumber.
    QTest::newRow("grouping") << "1 234" << false << "" << "";
    // This is the largest signed 64-bit number. Two more decimals would need a hundred times as
    // many units, so comma2 is left empty and that check is skipped.
    QTest::newRow("max") << "9223372036854775807" << true << "9223372036854775807" << "";
    QTest::newRow("too big") << "9223372036854775808" << false << "" << "";
    // The smallest value is one further from zero than the largest, so it cannot be read as a
    // positive number and then negated.
    QTest::newRow("min") << "-9223372036854775808" << true << "-9223372036854775808" << "";
}

void TestCommon::parseFormat()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(QString, point);
    QFETCH(QString, comma2);
    const auto d = Decimal::parse(text);
    QCOMPARE(d.has_value(), ok);
    if (!ok)
        return;
    QCOMPARE(d->toString(), point);
    if (!comma2.isEmpty())
        QCOMPARE(d->toString(2, QLatin1Char(',')), comma2);
    // The plain text form must parse back to an equal value.
    QCOMPARE(*Decimal::parse(d->toString()), *d);
}

void TestCommon::overflow()
{
    // In hundredths this is 9223372036854775807, the signed 64-bit maximum, so one more cent, a
    // doubling or a third decimal no longer fits.
    const Decimal big = D("92233720368547758.07");
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, big + D("0.01"));
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, big * D("2"));
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, big.rescaled(3));
    // The smallest 64-bit value has no positive counterpart, so negating it must throw.
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, -D("-9223372036854775808"));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, Decimal(1, 7));
    // 1.25 has no whole number of tenths; unitsAt throws instead of rounding.
    QVERIFY_THROWS_EXCEPTION(std::domain_error, D("1.25").unitsAt(1));
    QCOMPARE(D("1.2").unitsAt(2), 120);
    // A product that only fits after rounding to the maximal scale is fine.
    QCOMPARE((D("0.000001") * D("0.5")).toString(), QStringLiteral("0.000001"));
    // The scale stays at two because the second factor has none; the units are multiplied by 100
    // and still fit.
    QCOMPARE((D("123456789012.34") * D("100")).toString(), QStringLiteral("12345678901234.00"));
}

void TestCommon::variantBridge()
{
    const QVariant v = D("-5.75").toVariant();
    QCOMPARE(Decimal::fromVariant(v), D("-5.75"));
    QCOMPARE(v.toString(), QStringLiteral("-5.75"));
    // Variants compare by numeric value, so -5.75 equals -5.750 despite the different scale.
    QVERIFY(v == QVariant::fromValue(D("-5.750")));
    // A BIGINT such as count(*) arrives as a Decimal; reading it as a number must work.
    QCOMPARE(D("100000").toVariant().toInt(), 100000);
    // The conversion to an integer rounds the half away from zero; cutting the fraction off would
    // give -12.
    QCOMPARE(D("-12.5").toVariant().toLongLong(), -13LL);
    // The value is beyond the 32-bit range, so a conversion by way of int would spoil it.
    QCOMPARE(D("9000000000").toVariant().toLongLong(), 9000000000LL);
    QCOMPARE(Decimal::fromVariant(QVariant(42)), D("42"));
    QCOMPARE(Decimal::fromVariant(QVariant(qint64(-7))), D("-7"));
    QCOMPARE(Decimal::fromVariant(QVariant(QStringLiteral("3,14"))), D("3.14"));
    // The double nearest to 0.1 is not exactly 0.1; the short decimal is expected, not its binary
    // expansion.
    QCOMPARE(Decimal::fromVariant(QVariant(0.1)), D("0.1"));
    QVERIFY(!Decimal::fromVariant(QVariant()));
    // A typed null must give no value, not a zero.
    QVERIFY(!Decimal::fromVariant(QVariant(QMetaType::fromType<int>())));
    QVERIFY(!Decimal::fromVariant(QVariant(QStringLiteral("x"))));
}

void TestCommon::codePageRoundTrip()
{
    // Every Cyrillic letter, the signs an address or a name uses, through a real file.
    QString text;
    // The range holds А to Я and а to я; Ё and ё lie outside it and are added with the signs
    // below.
    for (char16_t c = 0x0410; c <= 0x044F; ++c)
        text += QChar(c);
    text += QString::fromUtf8("ЁёІіЇїЄєЎў №«»–—€ ASCII 0123 ,.;:\"'");
    const auto bytes = Cp1251::encode(text);
    QVERIFY(bytes);
    QCOMPARE(bytes->size(), text.size()); // one byte per character
    QCOMPARE(bytes->at(0), char(0xC0));     // А
    // char may be signed, which would make 0xB9 negative, so both sides are compared as uchar.
    QCOMPARE(uchar(bytes->at(text.indexOf(QChar(0x2116)))), uchar(0xB9)); // №
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("t.txt")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(*bytes);
    // Closing flushes the bytes, so the second open reads what really reached the file.
    f.close();
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(Cp1251::decode(f.readAll()), text);
}

void TestCommon::codePageUnmappable_data()
{
    QTest::addColumn<QString>("text");
    // The position of the first character that cannot be encoded, or -1 if there is none.
    QTest::addColumn<int>("bad");
    QTest::newRow("clean") << QString::fromUtf8("Иванов Иван") << -1;
    QTest::newRow("empty") << QString() << -1;
    QTest::newRow("cjk") << QString::fromUtf8("Ли 李") << 3;
    QTest::newRow("latin ext first") << QString::fromUtf8("ŁÓDŹ") << 0;
    // The emoji takes two UTF-16 units; the position is that of the first one, right after the two
    // letters.
    QTest::newRow("emoji after text") << QString::fromUtf8("ок😀ок") << 2;
    // A question mark in the text is a character of its own, not the sign of a failed conversion.
    QTest::newRow("question mark is fine") << QStringLiteral("what?") << -1;
}

void TestCommon::codePageUnmappable()
{
    QFETCH(QString, text);
    QFETCH(int, bad);
    QCOMPARE(Cp1251::firstUnmappable(text), bad);
    QCOMPARE(Cp1251::canEncode(text), bad < 0);
    // 42 is no expected result in the table, so the check below proves that encode sets the
    // position on success as well.
    int pos = 42;
    const auto bytes = Cp1251::encode(text, &pos);
    QCOMPARE(bytes.has_value(), bad < 0);
    QCOMPARE(pos, bad);
}

void TestCommon::dates_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date");
    QTest::newRow("full") << "05.03.2024" << QDate(2024, 3, 5);
    QTest::newRow("short parts") << "5.3.2024" << QDate(2024, 3, 5);
    // Two-digit years up to 49 belong to the 2000s and those from 50 to the 1900s.
    QTest::newRow("yy 20xx") << "31.12.49" << QDate(2049, 12, 31);
    QTest::newRow("yy 19xx") << "01.01.50" << QDate(1950, 1, 1);
    QTest::newRow("leap") << "29.02.2024" << QDate(2024, 2, 29);
    QTest::newRow("not leap") << "29.02.2023" << QDate();
    QTest::newRow("month 13") << "01.13.2024" << QDate();
    // An edit mask left blank reads as no date.
    QTest::newRow("blank pattern") << "  .  .    " << QDate();
    QTest::newRow("iso") << "2024-03-05" << QDate();
    QTest::newRow("three digit year") << "01.01.202" << QDate();
}

void TestCommon::dates()
{
    QFETCH(QString, text);
    QFETCH(QDate, date);
    QCOMPARE(Fmt::parseDate(text), date);
    // Only a valid date is written out and read back; an invalid one formats as empty text.
    if (date.isValid())
        QCOMPARE(Fmt::parseDate(Fmt::date(date)), date);
}

void TestCommon::numbers()
{
    // Whatever the process locale says, files and SQL get a point and no grouping.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    QCOMPARE(Fmt::date(QDate(2019, 4, 14)), QStringLiteral("14.04.2019"));
    QCOMPARE(Fmt::isoDate(QDate(2019, 4, 14)), QStringLiteral("2019-04-14"));
    QCOMPARE(Fmt::dateTime(QDateTime(QDate(2019, 4, 14), QTime(9, 5, 7))),
             QStringLiteral("14.04.2019 09:05:07"));
    QCOMPARE(Fmt::date(QDate()), QString());
    QCOMPARE(Fmt::number(D("1234567.891"), 2), QStringLiteral("1234567.89"));
    QCOMPARE(Fmt::number(D("-0.5"), 0, QLatin1Char(',')), QStringLiteral("-1"));
    QCOMPARE(Fmt::grouped(D("1234567.891"), 2), QStringLiteral("1 234 567,89"));
    QCOMPARE(Fmt::grouped(D("-123456"), 0), QStringLiteral("-123 456"));
    // The sign does not count as a digit, so three digits get no separator after the minus.
    QCOMPARE(Fmt::grouped(D("-999.5"), 1), QStringLiteral("-999,5"));
    QCOMPARE(Fmt::parseNumber(QStringLiteral(" 1 234 567,89 ")), D("1234567.89"));
    // A point and a comma together are refused, since either could be the decimal separator.
    QVERIFY(!Fmt::parseNumber(QStringLiteral("1.234,5")));
    QLocale::setDefault(QLocale::c());
}

void TestCommon::soundOutput()
{
    const QByteArray tone = ToneWave(400, 200, 20);
    // ALSA's "null" device takes every sample as a sound card would, on any machine.
    QVERIFY(PlayWave(tone, "null"));
    // What is not a whole PCM wave is refused before any device is opened.
    QVERIFY(!PlayWave(QByteArray("RIFF....WAVEdata"), "null"));
    // The header still states the full length, so the wave claims ten bytes more than it has.
    QVERIFY(!PlayWave(tone.left(tone.size() - 10), "null"));   // data shorter than its length
    QByteArray adpcm = tone;
    // In a standard PCM wave header, byte 20 is the low byte of the format tag, after the 12-byte
    // RIFF header and the 8-byte "fmt " chunk header.
    adpcm[20] = 2;                                            // format 2: not PCM
    QVERIFY(!PlayWave(adpcm, "null"));
    // A device that is not there: nothing played, the caller rings the bell.
    QVERIFY(!PlayWave(tone, "hw:97,0"));
}

TESTKIT_GUILESS_MAIN(TestCommon)
#include "tst_common.moc"
#include "testkit/suite.h"
