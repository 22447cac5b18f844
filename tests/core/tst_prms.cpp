// The parameter bag: names fold the case of Latin letters only, one entry per name,
// entries keep their first spelling and position, absent names read as null.
#include "core/prms.h"

#include <QDate>
#include <QTest>

// Checks TPrms through its public calls, with each test building its own bag, so no state passes
// between tests and their order does not matter. Two tests are table-driven: the slot ending in
// _data declares columns and rows, and Qt Test runs the slot of the same name once per row. QFETCH
// finds a column by its name and type, so a column and its fetch have to be changed together.
class TstPrms : public QObject {
    Q_OBJECT
private slots:
    void absentNameIsNull_data();
    void absentNameIsNull();
    void sameKey_data();
    void sameKey();
    void rewriteKeepsFirstEntryAndSpelling();
    void nullValueKeepsEntry();
    void valuesAreCopies();
    void addAndGetItem();
};

void TstPrms::absentNameIsNull_data()
{
    QTest::addColumn<QStringList>("written");
    QTest::addColumn<QString>("read");
    QTest::newRow("empty bag") << QStringList{} << "NMR_";
    QTest::newRow("never written") << QStringList{"NMR_", "GOD_"} << "FON_";
    // This row and the next try a prefix both ways, so a comparison that stopped at the shorter
    // name would fail one of them.
    QTest::newRow("longer name") << QStringList{"GOD"} << "GOD_";
    QTest::newRow("shorter name") << QStringList{"GOD_"} << "GOD";
    QTest::newRow("empty name") << QStringList{"A"} << "";
}

void TstPrms::absentNameIsNull()
{
    QFETCH(QStringList, written);
    QFETCH(QString, read);
    TPrms bag;
    for (const QString &n : written)
        bag.SetValue(n, 1);
    const QVariant v = bag.GetValue(read);
    QVERIFY(v.isNull());
    // Stricter than isNull: a QVariant can carry a type and still be null, while an absent name
    // has to give one with no type at all.
    QVERIFY(!v.isValid());
}

void TstPrms::sameKey_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("same");
    QTest::newRow("latin lower/upper") << "god_" << "GOD_" << true;
    QTest::newRow("mixed") << "stn_" << "StN_" << true;
    QTest::newRow("cyrillic case differs") << "поле" << "ПОЛЕ" << false;
    QTest::newRow("cyrillic mixed with latin") << "aЯ" << "AЯ" << true;
    QTest::newRow("cyrillic one letter") << "xё" << "xЁ" << false;
    QTest::newRow("underscore vs dash") << "A_" << "A-" << false;
    QTest::newRow("latin-1 letters do not fold") << "é" << "É" << false;
    QTest::newRow("digits") << "P00" << "p00" << true;
    // These characters sit just outside the letter ranges and, like A and a, differ by 0x20 (0x40
    // and 0x60), so folding by that bit without a range check would merge them.
    QTest::newRow("@ and ` are not letters") << "@" << "`" << false;
    QTest::newRow("[ vs {") << "[" << "{" << false;
}

void TstPrms::sameKey()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(bool, same);
    TPrms bag;
    bag.SetValue(first, 1);
    bag.SetValue(second, 2);
    QCOMPARE(bag.Count(), same ? 1 : 2);
    // For one key the second write replaces the first, so both spellings read 2; for two keys the
    // first entry still holds 1.
    QCOMPARE(bag.GetValue(first).toInt(), same ? 2 : 1);
    QCOMPARE(bag.GetValue(second).toInt(), 2);
    QCOMPARE(TPrms::SameName(first, second), same);
}

void TstPrms::rewriteKeepsFirstEntryAndSpelling()
{
    TPrms bag;
    bag.SetValue("NMR_", 5);
    bag.SetValue("god_", 2013);
    bag.SetValue("_ins", "new");
    bag.SetValue("GOD_", 2014);
    QCOMPARE(bag.Count(), 3);
    QCOMPARE(bag.GetItem(1)->Name, QString("god_"));
    QCOMPARE(bag.GetItem(1)->Value.toInt(), 2014);
    QCOMPARE(bag.GetValue("GOD_").toInt(), 2014);
    // The neighbours show that the rewrite of entry 1 neither moved it to the end nor shifted the
    // others.
    QCOMPARE(bag.GetItem(0)->Name, QString("NMR_"));
    QCOMPARE(bag.GetItem(2)->Name, QString("_ins"));
}

void TstPrms::nullValueKeepsEntry()
{
    TPrms bag;
    bag.SetValue("INS", 17);
    bag.SetValue("ins", QVariant());
    // The count is what proves the entry stayed, since a removed name would read as null too.
    QCOMPARE(bag.Count(), 1);
    QVERIFY(bag.GetValue("INS").isNull());
    bag.SetValue("INS", 18);
    QCOMPARE(bag.Count(), 1);
    QCOMPARE(bag.GetValue("Ins").toInt(), 18);
}

void TstPrms::valuesAreCopies()
{
    TPrms bag;
    QString text = "Иванов";
    bag.SetValue("NAM", text);
    text[0] = QChar(u'П');
    QCOMPARE(bag.GetValue("NAM").toString(), QString("Иванов"));
    QVariant out = bag.GetValue("NAM");
    out = QString("changed");
    QCOMPARE(bag.GetValue("NAM").toString(), QString("Иванов"));
    // Kinds survive the trip.
    bag.SetValue("DAT", QDate(2019, 4, 14));
    bag.SetValue("_spr", "true");
    bag.SetValue("B", true);
    QCOMPARE(bag.GetValue("dat").toDate(), QDate(2019, 4, 14));
    // The text "true" and the bool true both convert to true, so only the type id tells them
    // apart.
    QCOMPARE(bag.GetValue("_SPR").typeId(), QMetaType::QString);
    QCOMPARE(bag.GetValue("b").typeId(), QMetaType::Bool);
}

void TstPrms::addAndGetItem()
{
    TPrms bag;
    TPrmItem *item = bag.Add();
    QVERIFY(item);
    QVERIFY(item->Name.isEmpty());
    QVERIFY(item->Value.isNull());
    QCOMPARE(bag.Count(), 1);
    QCOMPARE(bag.GetItem(0), item);
    QCOMPARE(bag.GetItem(1), nullptr);
    QCOMPARE(bag.GetItem(-1), nullptr);
    // The empty-named entry is a key like any other.
    bag.SetValue("", 3);
    QCOMPARE(bag.Count(), 1);
    // Read through the pointer Add returned: the write has to fill that same entry in place.
    QCOMPARE(item->Value.toInt(), 3);
}

TESTKIT_GUILESS_MAIN(TstPrms)
#include "tst_prms.moc"
#include "testkit/suite.h"
