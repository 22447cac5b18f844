// Utility procedures and the amount in words: tables of exact answers.
#include "testkit/program.h"
#include "core/address.h"
#include "testkit/typing.h"
#include "core/appinfo.h"
#include "core/requisites.h"
#include "core/tone.h"
#include "core/zr_dm.h"
#include "core/zrcontrols.h"
#include "core/zrcurrtoword.h"
#include "core/zrfuncs.h"
#include "platform/common/formats.h"
#include "platform/db/datasource.h"
#include "platform/db/memtable.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/tags.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QtEndian>
#include <stdexcept>

#ifndef Q_MOC_RUN
namespace { namespace tst_funcs {
#endif

namespace {

QVariant dec(const char *s)
{
    return Decimal::parse(QString::fromLatin1(s))->toVariant();
}

} // namespace

class TestFuncs : public QObject {
    Q_OBJECT
private slots:
    void questionListsAtMostThirty_data();
    void questionListsAtMostThirty();
    void rounding_data();
    void rounding();
    void roundingNullAndRange();
    void numberTexts_data();
    void numberTexts();
    void pattern_data();
    void pattern();
    void textHelpers();
    void dateTexts_data();
    void dateTexts();
    void splitAddress_data();
    void splitAddress();
    void addressWhole_data();
    void addressWhole();
    void splitSocrName_data();
    void splitSocrName();
    void fieldChars_data();
    void fieldChars();
    void fieldCharsNullAndUnknown();
    void clearAndMemFields();
    void docTypes();
    void gridPages();
    void actionLocks();
    void tone();
    void amountInWords_data();
    void amountInWords();
    void amountInWordsSettings();
    void amountInWordsErrors();
    void connectionModuleHoldsAmountInWords();
    void gridSearchDoesNotExpire();
};

void TestFuncs::questionListsAtMostThirty_data()
{
    QTest::addColumn<int>("differ");
    QTest::addColumn<int>("lines");
    QTest::addColumn<QString>("last");
    QTest::newRow("one") << 1 << 1 << QString("Лицо 1, «СНИЛС»: в отчете «», в карточке «1»");
    QTest::newRow("thirty") << 30 << 30 << QString("Лицо 30, «СНИЛС»: в отчете «», в карточке «30»");
    QTest::newRow("thirty one") << 31 << 31 << QString("… и еще 1 (все они берутся ответом «Да»)");
    QTest::newRow("two hundred") << 200 << 31 << QString("… и еще 170 (все они берутся ответом «Да»)");
}

// A section of hundreds of persons whose cards were mended asks a question that still
// fits the screen, and says how many more values "Да" takes.
void TestFuncs::questionListsAtMostThirty()
{
    QFETCH(int, differ);
    QFETCH(int, lines);
    QFETCH(QString, last);
    QList<requisites::Difference> all;
    for (int i = 1; i <= differ; ++i)
        all.append({.person = QStringLiteral("Лицо %1").arg(i), .caption = QStringLiteral("СНИЛС"),
                    .card = QString::number(i)});
    const QStringList shown = requisites::QuestionList(all).split(QLatin1Char('\n'));
    QCOMPARE(shown.size(), lines);
    QCOMPARE(shown.last(), last);
    QCOMPARE(shown.first(), QString("Лицо 1, «СНИЛС»: в отчете «», в карточке «1»"));
}

void TestFuncs::rounding_data()
{
    QTest::addColumn<QVariant>("v");
    QTest::addColumn<int>("digits");
    QTest::addColumn<QString>("half");   // RoundVar
    QTest::addColumn<QString>("up");     // RoundVarUp
    QTest::newRow("tie up") << dec("2.5") << 0 << "3" << "3";
    QTest::newRow("tie down") << dec("-2.5") << 0 << "-3" << "-2";
    QTest::newRow("kopeck tie") << dec("1.265") << 2 << "1.27" << "1.27";
    QTest::newRow("share") << dec("33.333333") << 2 << "33.33" << "33.34";
    QTest::newRow("negative share") << dec("-33.333333") << 2 << "-33.33" << "-33.33";
    QTest::newRow("already exact") << dec("12.30") << 2 << "12.30" << "12.30";
    QTest::newRow("integer widened") << QVariant(7) << 2 << "7.00" << "7.00";
    QTest::newRow("hundreds") << dec("1250") << -2 << "1300" << "1300";
    QTest::newRow("hundreds up") << dec("1201") << -2 << "1200" << "1300";
    // A double that prints as 0.285 but is stored a hair below it.
    QTest::newRow("double") << QVariant(0.285) << 2 << "0.29" << "0.29";
}

void TestFuncs::rounding()
{
    QFETCH(QVariant, v);
    QFETCH(int, digits);
    QFETCH(QString, half);
    QFETCH(QString, up);
    QCOMPARE(RoundVar(v, digits).value<Decimal>().toString(), half);
    QCOMPARE(RoundVarUp(v, digits).value<Decimal>().toString(), up);
}

void TestFuncs::roundingNullAndRange()
{
    const QVariant r = RoundVar(QVariant(), 2);
    QCOMPARE(r.metaType().id(), int(QMetaType::Int));
    QCOMPARE(r.toInt(), 0);
    QCOMPARE(RoundVarUp(QVariant(), 2).toInt(), 0);
    QVERIFY_THROWS_EXCEPTION(std::range_error, RoundVarUp(dec("1.5"), 38));
    QVERIFY_THROWS_EXCEPTION(std::range_error, RoundVarUp(QVariant(), -38));
    // 5.75 x 22 % through the variant path as the data modules use it.
    const Decimal base = *Decimal::parse(QStringLiteral("5.75"));
    const Decimal rate = *Decimal::parse(QStringLiteral("0.22"));
    QCOMPARE(RoundVar((base * rate).toVariant(), 2).value<Decimal>().toString(), QStringLiteral("1.27"));
}

void TestFuncs::numberTexts_data()
{
    QTest::addColumn<QVariant>("v");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("dash");
    QTest::addColumn<QString>("dot");
    QTest::addColumn<QString>("comma");
    QTest::addColumn<QString>("plain");
    QTest::newRow("amount") << dec("1234.5") << 2 << "1234-50 " << "1234.50 " << "1234,50 " << "1234.50";
    QTest::newRow("zero") << dec("0") << 2 << " " << " " << " " << " ";
    QTest::newRow("null") << QVariant() << 2 << " " << " " << " " << " ";
    QTest::newRow("rounds to zero") << dec("0.004") << 2 << " " << " " << " " << " ";
    QTest::newRow("negative") << dec("-0.125") << 2 << "-0-13 " << "-0.13 " << "-0,13 " << "-0.13";
    QTest::newRow("no decimals") << dec("1234567.5") << 0 << "1234568 " << "1234568 " << "1234568 " << "1234568";
    QTest::newRow("integer") << QVariant(42) << 2 << "42-00 " << "42.00 " << "42,00 " << "42.00";
    QTest::newRow("big") << dec("123456789012.99") << 2 << "123456789012-99 " << "123456789012.99 "
                         << "123456789012,99 " << "123456789012.99";
}

void TestFuncs::numberTexts()
{
    QFETCH(QVariant, v);
    QFETCH(int, decimals);
    QFETCH(QString, dash);
    QFETCH(QString, dot);
    QFETCH(QString, comma);
    QFETCH(QString, plain);
    QCOMPARE(FormatNumberDash(v, decimals, QStringLiteral(" ")), dash);
    QCOMPARE(FormatNumberDot(v, decimals, QLatin1Char(' ')), dot);
    QCOMPARE(FormatNumberComma(v, decimals, QLatin1Char(' ')), comma);
    QCOMPARE(FormatNumberPlain(v, decimals), plain);
}

void TestFuncs::pattern_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("expected");
    QTest::newRow("three sections") << "1234.5" << "#0.00 ;-#0.00 ; " << "1234,50 ";
    QTest::newRow("negative section") << "-3" << "#0.00 ;-#0.00 ; " << "-3,00 ";
    QTest::newRow("zero section") << "0.001" << "#0.00 ;-#0.00 ; " << " ";
    QTest::newRow("hash decimals trim") << "12.10" << "#########.##" << "12,1";
    QTest::newRow("hash zero empty") << "0" << "#.##" << "";
    QTest::newRow("quantity") << "1.5" << "0.######" << "1,5";
    QTest::newRow("quantity zero") << "0" << "0.######" << "0";
    QTest::newRow("no section for negative") << "-0.5" << "0.0" << "-0,5";
    QTest::newRow("rounding") << "2.345" << "0.00" << "2,35";
}

void TestFuncs::pattern()
{
    QFETCH(QString, value);
    QFETCH(QString, pattern);
    QFETCH(QString, expected);
    QCOMPARE(Fmt::pattern(*Decimal::parse(value), pattern), expected);
}

void TestFuncs::textHelpers()
{
    QCOMPARE(PadLeftVar(QStringLiteral("12345"), 3, QLatin1Char('0')), QStringLiteral("12345"));
    QCOMPARE(PadLeftVar(7, 3, QLatin1Char('0')), QStringLiteral("007"));
    QCOMPARE(PadRightVar(QStringLiteral("ab"), 4, QLatin1Char('.')), QStringLiteral("ab.."));
    QCOMPARE(PadRightVar(QStringLiteral("abcdef"), 4, QLatin1Char('.')), QStringLiteral("abcdef"));
    QCOMPARE(PadLeftVar(QVariant(), 2, QLatin1Char('*')), QStringLiteral("**"));
    QCOMPARE(RepeatVarText(QStringLiteral("="), 50).size(), 50);
    QCOMPARE(RepeatVarText(QStringLiteral("ab"), 0), QString());
    QCOMPARE(VarSubText(QStringLiteral("Иванов"), 2, 3), QStringLiteral("ван"));
    QCOMPARE(VarSubText(QStringLiteral("abc"), 3, 10), QStringLiteral("c"));
    QCOMPARE(VarToTrimmedStr(QStringLiteral("  x y  ")), QStringLiteral("x y"));
    QCOMPARE(VarToTrimmedStr(QVariant()), QString());
    QCOMPARE(QuotedVar(QStringLiteral("O'Neil")), QStringLiteral("'O'Neil'"));
    QCOMPARE(VarText(dec("1.50")), QStringLiteral("1,5"));
    QCOMPARE(VarIntPartText(dec("-1234.99")), QStringLiteral("-1234"));
    QCOMPARE(VarIntPartText(dec("0")), QString());
    QCOMPARE(VarIntPartText(QVariant()), QString());
    QCOMPARE(VarFracText(dec("1234.5")), QStringLiteral("50"));
    QCOMPARE(VarFracText(dec("1234.07")), QStringLiteral("07"));
    QCOMPARE(VarFracText(dec("10")), QStringLiteral("00"));
    QCOMPARE(VarFracText(QVariant()), QString());
}

void TestFuncs::dateTexts_data()
{
    QTest::addColumn<QVariant>("date");
    QTest::addColumn<QString>("fmt");
    QTest::addColumn<bool>("blank");
    QTest::addColumn<QString>("expected");
    const QVariant d(QDate(2019, 4, 5));
    QTest::newRow("full") << d << "dd.mm.yyyy" << false << "05.04.2019";
    QTest::newRow("short") << d << "dd.mm.yy" << false << "05.04.19";
    QTest::newRow("compact") << d << "yyyymmdd" << false << "20190405";
    QTest::newRow("day") << d << "dd" << false << "05";
    QTest::newRow("month") << d << "mm" << false << "04";
    QTest::newRow("year") << d << "yyyy" << false << "2019";
    QTest::newRow("date-time") << QVariant(QDateTime(QDate(2019, 4, 5), QTime(13, 0))) << "dd.mm.yyyy" << false << "05.04.2019";
    QTest::newRow("null blank") << QVariant() << "dd.mm.yyyy" << true << "    .   .    ";
    QTest::newRow("null no blank") << QVariant() << "dd.mm.yyyy" << false << "";
    QTest::newRow("null compact") << QVariant() << "yyyymmdd" << true << "";
    QTest::newRow("unknown format") << d << "mm/dd" << false << "";
}

void TestFuncs::dateTexts()
{
    QFETCH(QVariant, date);
    QFETCH(QString, fmt);
    QFETCH(bool, blank);
    QFETCH(QString, expected);
    QCOMPARE(DateVarText(date, fmt, blank), expected);
    QCOMPARE(QuotedDateVar(date, fmt, blank), QLatin1Char('\'') + expected + QLatin1Char('\''));
    if (fmt == QLatin1String("dd.mm.yyyy") && blank)
        QCOMPARE(expected.size(), 13);
}

void TestFuncs::splitAddress_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("values");   // Ind Reg Rai Gor Pun Uli Dom Kor Kva
    QTest::newRow("eight commas") << "101000,77,, Москва ,,Тверская ул,1,2,15"
                                  << QStringList{"101000", "77", "", "Москва", "", "Тверская ул", "1", "2", "15"};
    QTest::newRow("three commas") << "101000,77,Район,Квартира 5"
                                  << QStringList{"101000", "77", "Район", "", "", "", "", "", "Квартира 5"};
    QTest::newRow("no comma") << "  всё вместе "
                              << QStringList{"", "", "", "", "", "", "", "", "всё вместе"};
    QTest::newRow("extra commas stay in Kva") << "1,2,3,4,5,6,7,8,9,10"
                                              << QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9,10"};
    QTest::newRow("empty") << "" << QStringList{"", "", "", "", "", "", "", "", ""};
}

void TestFuncs::splitAddress()
{
    QFETCH(QString, text);
    QFETCH(QStringList, values);
    const TNameValues nv = SplitAddressText(text);
    const QStringList names{"Ind", "Reg", "Rai", "Gor", "Pun", "Uli", "Dom", "Kor", "Kva"};
    int present = 0;
    for (int i = 0; i < names.size(); ++i) {
        QCOMPARE(nv.value(names[i]), values[i]);
        // An empty value leaves its name out of the list.
        QCOMPARE(nv.contains(names[i]), !values[i].isEmpty());
        present += values[i].isEmpty() ? 0 : 1;
    }
    QCOMPARE(nv.count(), present);
}

void TestFuncs::addressWhole_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("whole");
    QTest::newRow("as the card writes it") << "101000,77,,Москва,,Тверская ул,1,2,15" << true;
    QTest::newRow("the card's, no region") << "101000,,,Москва,,,,," << true;
    QTest::newRow("empty") << "  " << true;
    QTest::newRow("free text with an index")
        << "125009, г. Москва, ул. Тверская, д. 1" << false;
    QTest::newRow("one line") << "Москва" << false;
    QTest::newRow("nine parts, a place for the region") << "101000,Москва,,,,,,," << false;
    QTest::newRow("ten parts") << "1,77,3,4,5,6,7,8,9,10" << false;
    // Eight commas make no card's text: each part must stand as the card writes it.
    QTest::newRow("the card's, every part") << "420000,16,Зеленодольский р-н,Казань г,Васильево с,Баумана ул,5,2,12"
                                            << true;
    QTest::newRow("the card's, house with a letter") << "101000,77,Район1,МОСКВА Г,,ТВЕРСКАЯ УЛ,12 А,Б,5" << true;
    QTest::newRow("the card's, only the flat") << ",,,,,,,,7" << true;
    QTest::newRow("blanks after the commas, the region's code in place")
        << "125009, 77, г. Москва, ул. Тверская, д. 1, корп. 2, стр. 3, кв. 4, оф. 5" << false;
    QTest::newRow("no blanks, abbreviations before the numbers")
        << "125009,77,г. Москва,ул. Тверская,д. 1,корп. 2,стр. 3,кв. 4,оф. 5" << false;
    QTest::newRow("a country where the region stands")
        << "125009, Россия, г. Москва, р-н Тверской, ул. Тверская, д. 1, корп. 2, кв. 3, оф. 4" << false;
    QTest::newRow("a region's name where the region stands")
        << "190000, г. Санкт-Петербург, Адмиралтейский р-н, Невский пр-т, д. 28, корп. 1, стр. 2, кв. 7, оф. 5" << false;
    QTest::newRow("no index, a country first")
        << "Россия, Московская обл, Раменский р-н, д. Ивановка, ул. Лесная, д. 3, корп. 1, кв. 2, оф. 1" << false;
    QTest::newRow("one blank after a comma") << "125009,77,,,, Тверская ул,1,," << false;
    QTest::newRow("index of five digits") << "12500,77,,,,Тверская ул,1,," << false;
    QTest::newRow("region of three digits") << "125009,777,,,,Тверская ул,1,," << false;
    QTest::newRow("house with its abbreviation") << "125009,77,,,,Тверская ул,д. 1,," << false;
    QTest::newRow("building glued to its abbreviation") << "125009,77,,,,Тверская ул,1,к2," << false;
    QTest::newRow("flat with its abbreviation") << "125009,77,,,,Тверская ул,1,,кв.3" << false;
    QTest::newRow("an office where the flat stands") << "125009,77,,,,Тверская ул,1,,оф 4" << false;
    QTest::newRow("seven commas") << "101000,77,,Москва,,Тверская ул,1,2" << false;
}

// Whether an address stands in its parts as the card writes them; one that does not
// is refused in words that say what the text is, never quoting a piece of it.
void TestFuncs::addressWhole()
{
    QFETCH(QString, text);
    QFETCH(bool, whole);
    const Address a = Address::Of(text);
    QCOMPARE(a.whole(), whole);
    const QString problem = AddressProblem(a);
    QCOMPARE(problem, whole ? QString() : QStringLiteral("адрес записан текстом, не по частям карточки адреса"));
    for (const QString &piece : text.split(QLatin1Char(',')))
        if (!piece.trimmed().isEmpty())
            QVERIFY2(!problem.contains(piece.trimmed()), qPrintable(problem));
    // The parts are those of the text's split, whole or not.
    const TNameValues split = SplitAddressText(text);
    for (const char *n : {"Ind", "Reg", "Rai", "Gor", "Pun", "Uli", "Dom", "Kor", "Kva"})
        QCOMPARE(a.value(QLatin1String(n)), split.value(QLatin1String(n)));
}

void TestFuncs::splitSocrName_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("socr");
    QTest::newRow("street") << "Красная Пресня ул" << "Красная Пресня" << "ул";
    QTest::newRow("no blank") << "Москва" << "Москва" << "";
    QTest::newRow("blank at end") << "Тверская " << "Тверская" << "";
    QTest::newRow("not trimmed") << " Мира пр" << " Мира" << "пр";
}

void TestFuncs::splitSocrName()
{
    QFETCH(QString, text);
    QFETCH(QString, name);
    QFETCH(QString, socr);
    const TNameValues nv = SplitSocrName(text);
    QCOMPARE(nv.value(QStringLiteral("Name")), name);
    QCOMPARE(nv.value(QStringLiteral("Socr")), socr);
}

void TestFuncs::fieldChars_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("mode");            // 0 left, 1 right, 2 filled
    QTest::addColumn<QStringList>("boxes");
    QTest::newRow("left") << "T5" << QVariant("abc") << 0 << QStringList{"a", "b", "c", "", ""};
    QTest::newRow("right") << "T5" << QVariant("abc") << 1 << QStringList{"0", "0", "a", "b", "c"};
    QTest::newRow("filled") << "T5" << QVariant("abc") << 2 << QStringList{"a", "b", "c", "-", "-"};
    // A text longer than its boxes is kept whole: the print says it does not fit
    // rather than printing a part of it.
    QTest::newRow("left longer") << "N" << QVariant(123456) << 0 << QStringList{"1", "2", "3", "4", "5", "6"};
    QTest::newRow("right longer") << "N" << QVariant(123456) << 1 << QStringList{"1", "2", "3", "4", "5", "6"};
    QTest::newRow("filled longer") << "N" << QVariant(123456) << 2 << QStringList{"1", "2", "3", "4", "5", "6"};
    QTest::newRow("filled null") << "T5" << QVariant() << 2 << QStringList{"-", "-", "-", "-", "-"};
    // A number field takes Size (4) boxes.
    QTest::newRow("number right") << "N" << QVariant(42) << 1 << QStringList{"0", "0", "4", "2"};
}

void TestFuncs::fieldChars()
{
    QFETCH(QString, field);
    QFETCH(QVariant, value);
    QFETCH(int, mode);
    QFETCH(QStringList, boxes);
    MemTable t;
    t.addField(QStringLiteral("T5"), FieldType::String, 5);
    t.addField(QStringLiteral("N"), FieldType::Integer);
    t.open();
    t.append();
    t.setValue(field, value);
    t.post();
    const QStringList got = mode == 2 ? FieldCharsFilled(t, field, 4, QStringLiteral("-"), true)
                                      : FieldChars(t, field, 4, mode == 0);
    QCOMPARE(got, boxes);
}

void TestFuncs::fieldCharsNullAndUnknown()
{
    MemTable t;
    t.addField(QStringLiteral("T5"), FieldType::String, 5);
    t.open();
    t.append();
    t.post();
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, FieldChars(t, QStringLiteral("T5"), 0, true));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, FieldChars(t, QStringLiteral("T5"), 0, false));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             FieldCharsFilled(t, QStringLiteral("T5"), 0, QStringLiteral("-"), false));
    QVERIFY_THROWS_EXCEPTION(DbError, FieldChars(t, QStringLiteral("NOPE"), 3, true));
}

void TestFuncs::clearAndMemFields()
{
    MemTable t;
    AddMemField(t, QStringLiteral("S"), TFieldKind::Data, FieldType::String, 10);
    AddMemField(t, QStringLiteral("I"), TFieldKind::Data, FieldType::Integer, 0);
    AddMemField(t, QStringLiteral("F"), TFieldKind::Data, FieldType::Float, 0);
    AddMemField(t, QStringLiteral("D"), TFieldKind::Data, FieldType::Date, 0);
    AddMemField(t, QStringLiteral("C"), TFieldKind::Calculated, FieldType::String, 5);
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             AddMemField(t, QStringLiteral("X"), TFieldKind::Data, FieldType::Blob, 0));
    QCOMPARE(t.findField(QStringLiteral("S"))->size(), 10);
    QVERIFY(t.findField(QStringLiteral("C"))->isCalculated());
    t.open();
    t.append();
    ClearDataFields(t);
    QCOMPARE(t.value(QStringLiteral("S")).toString(), QString());
    QVERIFY(!t.value(QStringLiteral("S")).isNull());
    QCOMPARE(t.value(QStringLiteral("I")).toInt(), 0);
    QVERIFY(!t.value(QStringLiteral("I")).isNull());
    QVERIFY(!t.value(QStringLiteral("F")).isNull());
    QVERIFY(t.value(QStringLiteral("D")).isNull());      // dates keep their value
}

void TestFuncs::docTypes()
{
    Tudl info{QStringLiteral("x"), QStringLiteral("old name"), QStringLiteral("<old>"), QStringLiteral("m")};
    GetDocType(QStringLiteral("99"), info);
    QCOMPARE(info.Code, QStringLiteral("99"));
    QCOMPARE(info.Name, QStringLiteral("old name"));
    QCOMPARE(info.Element, QStringLiteral("<old>"));
    GetDocType(QStringLiteral("21"), info);
    QCOMPARE(info.Name, QStringLiteral("21 ПАСПОРТ РОССИИ"));
    QCOMPARE(info.Element, QStringLiteral("<ПасРФ>"));
    QCOMPARE(info.Mask, QStringLiteral("99 99 9999999"));
    GetDocType(QStringLiteral("03"), info);
    QCOMPARE(info.Mask, QString());

    TZRComboBoxEh combo;
    combo.addItem(QStringLiteral("stale"));
    combo.KeyItems << QStringLiteral("stale");
    FillDocTypeCombo(&combo);
    QCOMPARE(combo.count(), 9);
    QCOMPARE(combo.KeyItems, (QStringList{"21", "03", "07", "10", "11", "12", "13", "14", "91"}));
    QCOMPARE(combo.itemText(8), QStringLiteral("91 ПРОЧЕЕ"));
    QCOMPARE(combo.maxVisibleItems(), 9);
}

void TestFuncs::gridPages()
{
    DBGrid grid;
    auto visibleFields = [&] {
        QStringList out;
        for (const auto &c : grid.visibleColumns())
            out << c.field;
        return out.join(QLatin1Char(','));
    };
    AddGridColumn(&grid, 0, QStringLiteral("A"), 50, 0, QStringLiteral("A"), {});
    AddGridColumn(&grid, 1, QStringLiteral("B"), 0, 2, QStringLiteral("B"), {});
    AddGridColumn(&grid, 1, QStringLiteral("B2"), 0, 1, QStringLiteral("B2"), {});
    AddGridColumn(&grid, 3, QStringLiteral("D"), 0, 0, QStringLiteral("D"), {});   // page 2 is empty
    AddGridColumn(&grid, 4, QStringLiteral("E"), 0, 0, QStringLiteral("E"), {});
    QCOMPARE(visibleFields(), QStringLiteral("A,B,B2"));
    QCOMPARE(int(grid.columns()[1].alignment & Qt::AlignHorizontal_Mask), int(Qt::AlignRight));
    QCOMPARE(grid.tag(), 1);               // the columns of page 1 are shown: the grid is on page 1
    GridPageLeft(&grid);                   // on page 1: nothing happens
    QCOMPARE(grid.tag(), 1);
    QCOMPARE(visibleFields(), QStringLiteral("A,B,B2"));
    GridPageRight(&grid);                  // the first Right: the next page, skipping the empty page 2
    QCOMPARE(grid.tag(), 3);
    QCOMPARE(visibleFields(), QStringLiteral("A,D"));
    GridPageRight(&grid);
    QCOMPARE(visibleFields(), QStringLiteral("A,E"));
    GridPageRight(&grid);                  // at the last page: nothing
    QCOMPARE(grid.tag(), 4);
    GridPageLeft(&grid);
    GridPageLeft(&grid);                   // back over the empty page
    QCOMPARE(grid.tag(), 1);
    QCOMPARE(visibleFields(), QStringLiteral("A,B,B2"));
}

void TestFuncs::actionLocks()
{
    QWidget panel;
    auto *hint = new QLabel(QStringLiteral("Ins"), &panel);
    auto *lockedHint = new QLabel(QStringLiteral("Del"), &panel);
    QAction create(nullptr), remove(nullptr);
    QMenu menu;
    QToolButton button;
    int runs = 0;
    BindAction(&menu, QKeySequence(Qt::Key_Insert), &create, [&] { ++runs; }, &button,
               QStringLiteral("Создать"));
    QCOMPARE(create.text(), QStringLiteral("Создать"));
    QCOMPARE(create.toolTip(), QStringLiteral("Создать"));
    QCOMPARE(create.shortcut(), QKeySequence(Qt::Key_Insert));
    QCOMPARE(menu.actions().size(), 1);
    QCOMPARE(button.defaultAction(), &create);
    button.click();
    QCOMPARE(runs, 1);

    LockAction(&remove, lockedHint);
    QCOMPARE(tagOf(&remove), 1);
    DisableActions({&create, &remove}, &panel);
    QVERIFY(!create.isEnabled());
    QVERIFY(!hint->isEnabled());
    EnableActions({&create, &remove}, &panel);
    QVERIFY(create.isEnabled());
    QVERIFY(hint->isEnabled());
    QVERIFY(!remove.isEnabled());          // locked stays off
    QVERIFY(!lockedHint->isEnabled());
    UnlockAction(&remove, lockedHint);
    QVERIFY(remove.isEnabled());
    QCOMPARE(tagOf(lockedHint), 0);

    HideAction(&create);
    QVERIFY(!create.isVisible());
    QVERIFY(create.shortcut().isEmpty());
}

void TestFuncs::tone()
{
    QVERIFY(ToneWave(7000, 200, 20).isEmpty());
    const QByteArray w = ToneWave(400, 200, 20);
    QCOMPARE(w.size(), 46 + 2205);
    QCOMPARE(w.left(4), QByteArray("RIFF"));
    QCOMPARE(qFromLittleEndian<quint32>(w.constData() + 4), quint32(38 + 2205));
    QCOMPARE(qFromLittleEndian<quint32>(w.constData() + 42), quint32(2205));
    QCOMPARE(quint8(w[46]), quint8(127));                 // sin 0
    // Sample 7: sin(2π·400·7/11025) ≈ 0.9988 → 127 + 19.
    QCOMPARE(quint8(w[46 + 7]), quint8(127 + 19));
    // The player gets the wave itself; too high a tone reaches it not at all.
    QList<QByteArray> played;
    SetTonePlayer([&played](const QByteArray &wave) { played << wave; });
    const int before = PlayedTones();
    PlayTone(7000, 200, 20);
    PlayTone(400, 200, 20);
    SetTonePlayer({});
    QCOMPARE(played, QList<QByteArray>{w});
    QCOMPARE(PlayedTones(), before + 1);
    PlayTone(400, 200, 20);                               // the bell: counted, nothing handed over
    QCOMPARE(played.size(), 1);
    QCOMPARE(PlayedTones(), before + 2);
}

void TestFuncs::amountInWords_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("1021.5") << dec("1021.5") << "Одна тысяча двадцать один рубль 50 копеек";
    QTest::newRow("2") << QVariant(2) << "Два рубля 00 копеек";
    QTest::newRow("-3") << QVariant(-3) << "Минус три рубля 00 копеек";
    QTest::newRow("0") << QVariant(0) << "Ноль рублей 00 копеек";
    QTest::newRow("11") << QVariant(11) << "Одиннадцать рублей 00 копеек";
    QTest::newRow("105") << QVariant(105) << "Сто пять рублей 00 копеек";
    QTest::newRow("1000") << QVariant(1000) << "Одна тысяча рублей 00 копеек";
    QTest::newRow("1000005") << QVariant(1000005) << "Один миллион пять рублей 00 копеек";
    QTest::newRow("2 thousand 22") << dec("2022.01") << "Две тысячи двадцать два рубля 01 копейка";
    QTest::newRow("12 thousand") << dec("12000.14") << "Двенадцать тысяч рублей 14 копеек";
    QTest::newRow("billions") << dec("3004000000") << "Три миллиарда четыре миллиона рублей 00 копеек";
    QTest::newRow("max") << dec("999999999999999") << "Девятьсот девяносто девять триллионов девятьсот девяносто девять миллиардов девятьсот девяносто девять миллионов девятьсот девяносто девять тысяч девятьсот девяносто девять рублей 00 копеек";
    QTest::newRow("half to even") << dec("1.125") << "Один рубль 12 копеек";
    // Kopecks that round to 100 carry into the roubles.
    QTest::newRow("carry") << dec("1.999") << "Два рубля 00 копеек";
    QTest::newRow("carry to thousand") << dec("999.996") << "Одна тысяча рублей 00 копеек";
}

void TestFuncs::amountInWords()
{
    QFETCH(QVariant, value);
    QFETCH(QString, text);
    TZRCurrToWord c;
    c.setValue(value);
    QCOMPARE(c.AmountText(), text);
    QCOMPARE(c.AmountText().contains(QStringLiteral("  ")), false);
}

void TestFuncs::amountInWordsSettings()
{
    TZRCurrToWord c;
    c.setValue(dec("0.22"));
    c.setCentsInWords(true);
    QCOMPARE(c.AmountText(), QStringLiteral("Ноль рублей двадцать две копейки"));
    c.setUseFinalPoint(true);
    QVERIFY(c.AmountText().endsWith(QStringLiteral("копейки.")));
    c.setUseCents(false);
    c.setValue(dec("21.99"));
    QCOMPARE(c.AmountText(), QStringLiteral("Двадцать один рубль."));
    c.setCurr1(QStringLiteral("евро"));
    QCOMPARE(c.AmountText(), QStringLiteral("Двадцать один евро."));
    c.setValue(dec("-5"));
    QVERIFY(c.Negative());
    QCOMPARE(c.Value().value<Decimal>().toString(), QStringLiteral("5"));
    c.setValue(QVariant(5));
    QVERIFY(!c.Negative());
    QCOMPARE(TZRCurrToWord::IntInWords0_999(TZRCurrToWord::gNeuter, 2), QStringLiteral("два"));
    QCOMPARE(TZRCurrToWord::IntInWords0_999(TZRCurrToWord::gNeuter, 1), QStringLiteral("одно"));
    QCOMPARE(TZRCurrToWord::IntInWords0_999(TZRCurrToWord::gMasculine, 0), QString());
    QCOMPARE(TZRCurrToWord::PluralClass(111), 2);
    QCOMPARE(TZRCurrToWord::PluralClass(1021), 0);
    QCOMPARE(TZRCurrToWord::PluralClass(1014), 2);
    QCOMPARE(TZRCurrToWord::PluralClass(33), 1);
}

void TestFuncs::amountInWordsErrors()
{
    TZRCurrToWord c;
    c.setValue(QVariant(7));
    const QString before = c.AmountText();
    try {
        c.setValue(dec("1000000000000000"));
        QFAIL("sixteen integer digits must be refused");
    } catch (const std::range_error &e) {
        QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("IntInWords: значение больше 999 триллионов"));
    }
    QCOMPARE(c.AmountText(), before);
    try {
        TZRCurrToWord::IntInWords0_999(TZRCurrToWord::gMasculine, 1000);
        QFAIL("1000 is outside 0..999");
    } catch (const std::range_error &e) {
        QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("IntInWords0_999: значение вне допустимых границ"));
    }
}

void TestFuncs::connectionModuleHoldsAmountInWords()
{
    // The printed forms take the words from the connection module's own instance,
    // set up for roubles and kopecks in digits without a final point.
    QTemporaryDir dir;
    SetProgramDir(dir.path());
    const QLocale locale;
    {
        Tzr_dm module;
        module.ZRCurrToWord.setValue(dec("1021.21"));
        QCOMPARE(module.ZRCurrToWord.AmountText(), QStringLiteral("Одна тысяча двадцать один рубль 21 копейка"));
        module.ZRCurrToWord.setValue(dec("2.05"));
        QCOMPARE(module.ZRCurrToWord.AmountText(), QStringLiteral("Два рубля 05 копеек"));
    }
    QLocale::setDefault(locale);
    testkit::useOwnProgramDir();
}

// A name typed slower than the platform's time-out still finds its row; moving the
// grid starts the typed text anew.
void TestFuncs::gridSearchDoesNotExpire()
{
    QTemporaryDir dir;
    SetProgramDir(dir.path());
    const QLocale locale;
    const int interval = QApplication::keyboardInputInterval();
    {
        Tzr_dm module;
        MemTable t;
        t.addField(QStringLiteral("FIO"), FieldType::String, 30);
        t.open();
        for (const char *name : {"Бобров", "Ершов", "Иванов", "Петров", "Сидоров"}) {
            t.append();
            t.setValue(QStringLiteral("FIO"), QString::fromUtf8(name));
            t.post();
        }
        t.first();
        DataSource src(&t);
        DBGrid grid;
        grid.setDataSource(&src);
        AddGridColumn(&grid, 0, QStringLiteral("FIO"), 0, 0, QStringLiteral("ФИО"), {});
        grid.resize(300, 200);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        grid.setFocus();
        auto typeSlowly = [&](const QString &text) {
            for (const QChar c : text) {
                testkit::typeText(&grid, QString(c));
                QTest::qWait(450);                  // longer than the platform's 400 ms
            }
        };
        auto current = [&] { return grid.cellText(grid.currentIndex().row(), 0); };
        typeSlowly(QStringLiteral("Пе"));          // "е" alone would find "Ершов"
        QCOMPARE(current(), QStringLiteral("Петров"));
        QTest::keyClick(&grid, Qt::Key_Up);
        QCOMPARE(current(), QStringLiteral("Иванов"));
        typeSlowly(QStringLiteral("Си"));          // anew after the move, not "ПеСи"
        QCOMPARE(current(), QStringLiteral("Сидоров"));
    }
    QApplication::setKeyboardInputInterval(interval);
    QLocale::setDefault(locale);
    testkit::useOwnProgramDir();
}

TESTKIT_MAIN(TestFuncs)
#include "tst_funcs.moc"
#ifndef Q_MOC_RUN
} }
#endif
#include "testkit/suite.h"
