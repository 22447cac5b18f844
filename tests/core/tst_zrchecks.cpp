// Check digits of SNILS, INN, OGRN and OGRNIP. The valid numbers were computed by
// hand from the published algorithms, independently of the code under test; each
// invalid one differs from a valid one in its check digits or its form.
#include "core/zrchecks.h"

#include <QTest>

// Runs the check-digit functions on tables of literal numbers. Qt Test calls a _data slot before
// the slot of the same name and then runs that slot once per row, so the column names and types
// must match the QFETCH lines. Rows share no state, so a new case is just a new row.
// snilsControlNumber has no table: it compares the computed number itself, where the other tests
// see only accepted or refused.
class TestZrChecks : public QObject {
    Q_OBJECT
private slots:
    void snils_data();
    void snils();
    void snilsControlNumber();
    void inn_data();
    void inn();
    void ogrn_data();
    void ogrn();
};

void TestZrChecks::snils_data()
{
    QTest::addColumn<QString>("snils");
    QTest::addColumn<bool>("valid");
    // sum 9*1+8*1+7*2+6*2+5*3+4*3+3*4+2*4+1*5 = 95
    QTest::newRow("sum below 100") << "112-233-445 95" << true;
    QTest::newRow("wrong control number") << "112-233-445 00" << false;
    QTest::newRow("one digit off") << "112-233-445 96" << false;
    // The weights fall from 9 to 1: 9+16+21+24+25+24+21+16+9 = 165, and 165 - 101 = 64.
    QTest::newRow("sum 165 mod 101") << "123-456-789 64" << true;
    QTest::newRow("hyphen before the control") << "987-654-321-83" << true;
    QTest::newRow("hyphenated, wrong") << "987-654-321-00" << false;
    QTest::newRow("sum 99") << "001-239-570 99" << true;
    // A remainder of 100 does not fit two digits and is written 00; the next row refuses its first
    // two digits, 10.
    QTest::newRow("sum 100 gives 00") << "001-326-679 00" << true;
    QTest::newRow("sum 100, not 100") << "001-326-679 10" << false;
    QTest::newRow("sum 101 gives 00") << "001-508-816 00" << true;
    // 201 - 101 leaves 100, so turning 100 into 00 has to come after the remainder is taken.
    QTest::newRow("sum 201 gives 00") << "017-996-174 00" << true;
    QTest::newRow("sum 202 gives 00") << "006-996-683 00" << true;
    QTest::newRow("sum 202, not 01") << "006-996-683 01" << false;
    QTest::newRow("sum 405 gives 01") << "999-999-999 01" << true;
    QTest::newRow("eleven digits") << "11223344595" << true;
    QTest::newRow("eleven digits, wrong") << "11223344500" << false;
    // The check starts above 001-001-998: this number sums to 64, yet 00 passes. The next one sums
    // to 65, so 00 fails and 65 passes.
    QTest::newRow("last unchecked number") << "001-001-998 00" << true;
    QTest::newRow("first checked number, wrong") << "001-001-999 00" << false;
    QTest::newRow("first checked number") << "001-001-999 65" << true;
    QTest::newRow("empty") << "" << false;
    // The digits and the control number are right here; only the form is refused.
    QTest::newRow("separators missing") << "112233445 95" << false;
    QTest::newRow("letter") << "112-233-44a 95" << false;
    QTest::newRow("mask junk") << "123-45-   " << false;
}

void TestZrChecks::snils()
{
    QFETCH(QString, snils);
    QFETCH(bool, valid);
    QCOMPARE(SnilsValid(snils), valid);
}

void TestZrChecks::snilsControlNumber()
{
    QCOMPARE(SnilsControlNumber("112233445"), 95);
    QCOMPARE(SnilsControlNumber("017996174"), 0);
    // Malformed input gives -1 because 0 is a real control number, as in the line above.
    QCOMPARE(SnilsControlNumber("12345678"), -1);
    QCOMPARE(SnilsControlNumber("12345678x"), -1);
}

void TestZrChecks::inn_data()
{
    QTest::addColumn<QString>("inn");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("valid");
    // The kind travels as an int, a type QFETCH can read without registration; inn() casts it
    // back.
    const int any = int(InnKind::Any), org = int(InnKind::Organisation), person = int(InnKind::Person);
    QTest::newRow("organisation") << "7707083893" << any << true;
    QTest::newRow("organisation as one") << "7707083893" << org << true;
    QTest::newRow("organisation is no person") << "7707083893" << person << false;
    QTest::newRow("organisation, wrong digit") << "7707083894" << any << false;
    // The weights 2 4 10 3 5 9 4 6 8 give 176 = 16 * 11, so the check digit is 0.
    QTest::newRow("organisation, check 0") << "7701234560" << org << true;
    QTest::newRow("organisation, sample fixture") << "7701234567" << org << false;
    QTest::newRow("person") << "500100732259" << any << true;
    QTest::newRow("person as one") << "500100732259" << person << true;
    QTest::newRow("person is no organisation") << "500100732259" << org << false;
    QTest::newRow("person, first check wrong") << "500100732269" << person << false;
    // The twelfth digit also covers the eleventh: the sum 141 leaves 9 modulo 11, so 8 fails
    // although the eleventh digit, 5, is right.
    QTest::newRow("person, second check wrong") << "500100732258" << person << false;
    QTest::newRow("person, both recomputed") << "772800123496" << person << true;
    QTest::newRow("person, sample fixture") << "772800123456" << person << false;
    QTest::newRow("eleven digits") << "77070838931" << any << false;
    QTest::newRow("letters") << "77070838a3" << any << false;
    QTest::newRow("empty") << "" << any << false;
}

void TestZrChecks::inn()
{
    QFETCH(QString, inn);
    QFETCH(int, kind);
    QFETCH(bool, valid);
    QCOMPARE(InnValid(inn, InnKind(kind)), valid);
}

void TestZrChecks::ogrn_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<bool>("valid");
    // The first twelve digits leave 5 modulo 11, which is the last digit.
    QTest::newRow("OGRN") << "1027700132195" << true;
    QTest::newRow("OGRN 2") << "1027739609391" << true;
    QTest::newRow("OGRN, wrong digit") << "1027700132196" << false;
    QTest::newRow("OGRN, short") << "102770013219" << false;
    // Here the divisor is 13: the first fourteen digits leave 7.
    QTest::newRow("OGRNIP") << "304500116000157" << true;
    QTest::newRow("OGRNIP 2") << "316861700133226" << true;
    QTest::newRow("OGRNIP, wrong digit") << "304500116000158" << false;
    QTest::newRow("OGRNIP, letter") << "30450011600015a" << false;
}

void TestZrChecks::ogrn()
{
    QFETCH(QString, number);
    QFETCH(bool, valid);
    // The length picks which validator must agree with the row; the other one must refuse the
    // number even when it is valid. The twelve-digit row takes the else branch and is refused by
    // both.
    if (number.size() == 15) {
        QCOMPARE(OgrnipValid(number), valid);
        QVERIFY(!OgrnValid(number));
    } else {
        QCOMPARE(OgrnValid(number), valid);
        QVERIFY(!OgrnipValid(number));
    }
}

TESTKIT_MAIN(TestZrChecks)
#include "tst_zrchecks.moc"
#include "testkit/suite.h"
