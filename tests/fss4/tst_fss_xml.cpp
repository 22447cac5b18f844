// The 4-FSS file: the value kinds and the rule that leaves attributes out, the
// version table by period code, the numbers and texts of each form's rules, the
// order of the elements, the address text, the refusals, the golden files read back
// attribute by attribute, xmllint on each, and a report read from the database (the
// region's name through a bound parameter, the child rows in their lists' order).
#include "core/zr_dm.h"
#include "fss4/fss_forms.h"
#include "fss4/fss_xml.h"
#include "fsskit.h"
#include "fssxml_sample.h"
#include "platform/common/codepage.h"
#include "platform/common/decimal.h"
#include "platform/db/database.h"
#include "testkit/suite.h"
#include "testkit/testkit.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

using fss::xml::Report;

namespace {

// One element as read back from a written file. The root has depth 0, its children depth 1.
// Keeping attrs as a list, not a map, lets the tests check the order of attributes as well as
// their values.
struct XmlElement {
    QString name;
    int depth = 0;
    QList<QPair<QString, QString>> attrs;   // decoded, in the file's order
    // A missing attribute gives "(none)", which keeps it apart from one written with an empty
    // text. The expected values in the data tables use the same marker.
    QString value(const QString &attr) const
    {
        for (const auto &[n, v] : attrs)
            if (n == attr)
                return v;
        return QStringLiteral("(none)");
    }
};

// Every element of the file in order, read with QXmlStreamReader (the code page
// from the declaration, the entities decoded).
QList<XmlElement> readBack(const QByteArray &file)
{
    QList<XmlElement> out;
    QXmlStreamReader r(file);
    // With namespace processing off, xmlns and xmlns:xsd come back as ordinary attributes under
    // their full names. The versions test needs them in the root's list, in their written order.
    r.setNamespaceProcessing(false);
    int depth = 0;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            // The depth is taken before it is raised, so the root gets 0. The matching end element
            // lowers it again.
            XmlElement e{r.name().toString(), depth++, {}};
            for (const QXmlStreamAttribute &a : r.attributes())
                e.attrs.append({a.qualifiedName().toString(), a.value().toString()});
            out.append(e);
        } else if (r.isEndElement()) {
            --depth;
        }
    }
    if (r.hasError())
        qWarning() << r.errorString() << r.lineNumber();
    // A malformed file gives an empty list, not the part read before the error, so a test cannot
    // pass on half a file.
    return r.hasError() ? QList<XmlElement>() : out;
}

// Finds the nth element of that name, counting from 0. The counter goes down only on a matching
// name: for nth 1 the first match lowers it from 1 to 0 and the second is returned. Without a
// match the static empty element is returned, whose attributes all read "(none)". The result
// refers into the list passed in; with a temporary list it holds only to the end of the
// expression, so it must be copied to be kept.
const XmlElement &first(const QList<XmlElement> &all, const QString &name, int nth = 0)
{
    static const XmlElement none;
    for (const XmlElement &e : all)
        if (e.name == name && nth-- == 0)
            return e;
    return none;
}

QByteArray fileOf(const Report &r)
{
    return fss::xml::Text(r);
}

// Writes the whole report and reads one attribute of TITLE back, so the text has passed through
// the escaping and the code page both ways.
QString titleAttr(const Report &r, const char *attr)
{
    return first(readBack(fileOf(r)), QStringLiteral("TITLE")).value(QLatin1String(attr));
}

// The parse result is used unchecked, so the text must be a valid number.
QVariant money(const char *text)
{
    return Decimal::parse(QLatin1String(text))->toVariant();
}

// The text a text attribute of the layout reads from the sample, before escaping.
QString sourceText(const fss::xml::Attr &a, const fss::Values &row)
{
    // Name is trimmed. Head joins surname, name and patronymic with single blanks and drops
    // nothing when one is empty. Address goes through fss::xml::AddressText itself, so its layout
    // is checked independently only by the literal texts in addressText and goldenReadBack.
    const QString v = row.value(a.source).toString();
    switch (a.rule) {
    case fss::xml::Rule::Name: return v.trimmed();
    case fss::xml::Rule::Head:
        return row.value(QStringLiteral("FMO")).toString() + QLatin1Char(' ') + row.value(QStringLiteral("IMO")).toString()
               + QLatin1Char(' ') + row.value(QStringLiteral("OTO")).toString();
    case fss::xml::Rule::Address: return fss::xml::AddressText(v, row.value(QStringLiteral("@REGION")).toString());
    default: return v;
    }
}

// Each attribute of the element read back against the sample: names in the layout's
// order, texts as stored (entities and code page undone), numbers and dates equal.
void compareElement(const XmlElement &e, const fss::xml::Attrs &layout, const fss::Values &row)
{
    // Moves only forward through the layout. Names passed over are attributes the writer left out.
    // A name out of order, repeated or unknown is not found in the rest, so the position reaches
    // the end and the check below fails.
    qsizetype at = 0;
    for (const auto &[name, value] : e.attrs) {
        while (at < layout.size() && layout[at].name != name)
            ++at;
        QVERIFY2(at < layout.size(), qPrintable(e.name + QLatin1Char(' ') + name + QStringLiteral(": not in the table's order")));
        const fss::xml::Attr &a = layout[at++];
        const QVariant source = row.value(a.source);
        switch (a.kind) {
        case fss::xml::Kind::Text:
            // Plain texts are compared as stored. The rules that rebuild the text are compared
            // through sourceText. Those that pad or recode it, such as pad12 or likv, are not
            // compared here; valueKinds has literal results for them.
            if (a.rule == fss::xml::Rule::Plain && source.typeId() == QMetaType::QString)
                QCOMPARE(value, source.toString());
            else if (a.rule == fss::xml::Rule::Name || a.rule == fss::xml::Rule::Head || a.rule == fss::xml::Rule::Address)
                QCOMPARE(value, sourceText(a, row));
            break;
        case fss::xml::Kind::Date:
            QCOMPARE(QDate::fromString(value, QStringLiteral("yyyy-MM-dd")), source.toDate());
            break;
        default: {
            // Sums have two decimals, rates one, counts none. Both sides are brought to that
            // scale, and a null source counts as 0, so a required sum written as 0.00 matches an
            // empty cell.
            const int decimals = a.kind == fss::xml::Kind::Sum ? 2 : a.kind == fss::xml::Kind::Rate ? 1 : 0;
            const Decimal expected = Decimal::fromVariant(source).value_or(Decimal()).rescaled(decimals);
            QCOMPARE(Decimal::parse(value)->rescaled(decimals), expected);
        }
        }
    }
}

} // namespace

// QTest runs a slot named with _data before its test and then calls the test once for each row,
// which the test reads with QFETCH.
class TestFssXml : public QObject {
    Q_OBJECT
private slots:
    void valueKinds_data();
    void valueKinds();
    void versions_data();
    void versions();
    void titleRules_data();
    void titleRules();
    void tableRules();
    void addressText_data();
    void addressText();
    void elementOrder();
    void refusals_data();
    void refusals();
    void goldenReadBack_data();
    void goldenReadBack();
    void shownFileName();
    void readFromDatabase();
    void textsAreNeverNull();
};

// One attribute of each kind over one value: its text in the file, or "(none)".
void TestFssXml::valueKinds_data()
{
    // A spec reads attribute=column:kind, with s for a sum, r a rate, c a count, d a date and t a
    // text. An exclamation mark makes the attribute required, and @ names a rule applied to the
    // text.
    QTest::addColumn<QString>("spec");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("written");
    // An optional zero or null is left out altogether; the same value in a required attribute is
    // written as 0.00.
    QTest::newRow("optional sum 0") << "A=V:s" << money("0") << "(none)";
    QTest::newRow("optional sum null") << "A=V:s" << QVariant() << "(none)";
    QTest::newRow("required sum 0") << "A=V:s!" << money("0") << "0.00";
    QTest::newRow("required sum null") << "A=V:s!" << QVariant() << "0.00";
    QTest::newRow("sum 1234.5") << "A=V:s" << money("1234.5") << "1234.50";
    QTest::newRow("sum -5") << "A=V:s" << money("-5") << "-5.00";
    // The test for zero is made on the value itself, before rounding. 0.001 is not zero, so the
    // attribute is written although its two decimals show 0.00.
    QTest::newRow("sum 0.001 compared itself") << "A=V:s" << money("0.001") << "0.00";
    QTest::newRow("required rate 0") << "A=V:r!" << money("0") << "0.0";
    // 1.25 lies exactly between 1.2 and 1.3 and goes to 1.3, away from zero.
    QTest::newRow("rate 1.25 half away") << "A=V:r" << money("1.25") << "1.3";
    QTest::newRow("count 3") << "A=V:c" << QVariant(3) << "3";
    QTest::newRow("count 0") << "A=V:c" << QVariant(0) << "(none)";
    QTest::newRow("integer as sum") << "A=V:s" << QVariant(5) << "5.00";
    QTest::newRow("date") << "A=V:d" << QVariant(QDate(2016, 9, 30)) << "2016-09-30";
    QTest::newRow("date null") << "A=V:d" << QVariant() << "(none)";
    // Blanks and tabs alone count as nothing in an optional text. A required text is written
    // exactly as it stands, blanks included, as the next two rows show.
    QTest::newRow("text blanks optional") << "A=V:t" << QVariant(QStringLiteral("  \t")) << "(none)";
    QTest::newRow("text blanks required") << "A=V:t!" << QVariant(QStringLiteral("   ")) << "   ";
    QTest::newRow("text required empty") << "A=V:t!" << QVariant(QString()) << "";
    // The expected text is unescaped because readBack undoes the entities. The outer blanks stay:
    // only the name rule trims.
    QTest::newRow("text untrimmed, escaped") << "A=V:t" << QVariant(QStringLiteral(" a&b<c>\"d' ")) << " a&b<c>\"d' ";
    QTest::newRow("name trimmed, escaped") << "A=V:t!@name" << QVariant(QStringLiteral(" \"Ромашка\" & Ко ")) << "\"Ромашка\" & Ко";
    QTest::newRow("an escaped sign alone is not blank") << "A=V:t" << QVariant(QStringLiteral("&")) << "&";
    QTest::newRow("likv l") << "A=V:t@likv" << QVariant(QStringLiteral("l")) << "1";
    QTest::newRow("likv blank") << "A=V:t@likv" << QVariant(QStringLiteral(" ")) << "(none)";
    QTest::newRow("KOR 0") << "A=V:t@nz" << QVariant(0) << "(none)";
    QTest::newRow("KOR 2") << "A=V:t@nz" << QVariant(2) << "2";
    // The pad rules fill with zeros on the left up to the given width: ten digits become twelve
    // here, 13 become 15 below, and 123 becomes 13 digits. An empty optional number stays out and
    // is not turned into a row of zeros.
    QTest::newRow("INN 10 digits") << "A=V:t!@pad12" << QVariant(QStringLiteral("7701234567")) << "007701234567";
    QTest::newRow("OGRN 13") << "A=V:t@pad15" << QVariant(QStringLiteral("1027700132195")) << "001027700132195";
    QTest::newRow("OGRN empty") << "A=V:t@pad15" << QVariant(QString()) << "(none)";
    QTest::newRow("patent 123") << "A=V:t!@pad13" << QVariant(QStringLiteral("123")) << "0000000000123";
    // An input mask with no digits typed counts as empty.
    QTest::newRow("SNILS mask") << "A=V:t@snils" << QVariant(QStringLiteral("-   -")) << "(none)";
    QTest::newRow("SNILS") << "A=V:t@snils" << QVariant(QStringLiteral("123-456-789 01")) << "123-456-789 01";
}

void TestFssXml::valueKinds()
{
    QFETCH(QString, spec);
    QFETCH(QVariant, value);
    QFETCH(QString, written);
    // Written by the real writer as the only attribute of a 2014 file's title, and
    // read back (entities undone).
    Report r = fssxml::SampleReport(14203);
    // V is the column each spec names as its source. It is added to the sample only here, so it
    // cannot clash with a real column.
    r.year.insert(QStringLiteral("V"), value);
    // A copy with its own title list: only that list is replaced, and the rest of the 2014 layout
    // is written as usual.
    fss::xml::Layout l = fss::xml::Layout2014();
    l.title = fss::xml::Parse(spec.toLatin1().constData());
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    fss::xml::WriteWith(buffer, r, l, *fss::xml::FormatOf(14203));
    QCOMPARE(first(readBack(buffer.data()), QStringLiteral("TITLE")).value(QStringLiteral("A")), written);
}

// Version, schema, root attributes in order, and which elements the file has, by period.
void TestFssXml::versions_data()
{
    // The first two digits of a period code are the year and the last one the quarter, so 16203 is
    // nine months of 2016. The rows sit on both sides of several changes: 13201 and 13202 differ
    // in version, and 16202 and 16203 in version, schema and the F4DOGOV elements.
    QTest::addColumn<int>("nmp");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("root");       // attribute names in order
    QTest::addColumn<QString>("schema");
    QTest::addColumn<QString>("elements");   // the root's children
    QTest::newRow("12204") << 12204 << "0.4" << "" << "" << "TITLE F4INF1 F4INFO";
    QTest::newRow("13201") << 13201 << "0.4" << "" << "" << "TITLE F4INF1 F4INFO";
    QTest::newRow("13202") << 13202 << "0.5" << "" << "" << "TITLE F4INF1 F4INFO";
    QTest::newRow("14201") << 14201 << "0.6" << "" << "" << "TITLE F4INF1 F4INFO";
    // The 2015 root puts xmlns first, the later forms put xmlns:xsd first. The order is part of
    // the expected text.
    QTest::newRow("15204") << 15204 << "0.7" << "xmlns xmlns:xsd xsd:schemaLocation" << "f4form_2015.xsd"
                           << "TITLE F4INF1 F4INFO";
    QTest::newRow("16202 no 6.1 rows") << 16202 << "0.8" << "xmlns:xsd xmlns xsd:schemaLocation" << "f4form_2016.xsd"
                                       << "TITLE F4INF1 F4INFO";
    QTest::newRow("16203") << 16203 << "0.9" << "xmlns:xsd xmlns xsd:schemaLocation" << "f4form_2016_3.xsd"
                           << "TITLE F4INF1 F4INFO F4DOGOV F4DOGOV";
    // From 2017 on there is no F4INF1. F4DOGOV appears twice because the sample has two such rows.
    QTest::newRow("17201") << 17201 << "0.92" << "xmlns:xsd xmlns xsd:schemaLocation" << "f4form_2017.xsd"
                           << "TITLE F4INFO F4DOGOV F4DOGOV";
    QTest::newRow("17202") << 17202 << "0.92" << "xmlns:xsd xmlns xsd:schemaLocation" << "f4form_2017.xsd"
                           << "TITLE F4INFO F4DOGOV F4DOGOV";
    QTest::newRow("17203") << 17203 << "0.93" << "xmlns:xsd xmlns xsd:schemaLocation" << "f4form_2017_3.xsd"
                           << "TITLE F4INFO F4DOGOV F4DOGOV";
    QTest::newRow("18201") << 18201 << "0.93" << "xmlns:xsd xmlns xsd:schemaLocation" << "f4form_2017_3.xsd"
                           << "TITLE F4INFO F4DOGOV F4DOGOV";
    QTest::newRow("19204") << 19204 << "0.93" << "xmlns:xsd xmlns xsd:schemaLocation" << "f4form_2017_3.xsd"
                           << "TITLE F4INFO F4DOGOV F4DOGOV";
}

void TestFssXml::versions()
{
    QFETCH(int, nmp);
    QFETCH(QString, version);
    QFETCH(QString, root);
    QFETCH(QString, schema);
    QFETCH(QString, elements);
    const QByteArray file = fileOf(fssxml::SampleReport(nmp));
    // Splitting at the line feed leaves the carriage return on each line, so the two comparisons
    // below also check the line ends.
    const QList<QByteArray> lines = file.split('\n');
    QCOMPARE(lines.value(0), QByteArray("<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r"));
    QCOMPARE(lines.value(1), "<?F4FORM version=\"" + version.toLatin1() + "\"?>\r");
    const QList<XmlElement> all = readBack(file);
    QVERIFY(!all.isEmpty());
    QStringList names, children;
    for (const auto &[n, v] : all.first().attrs)
        names << n;
    QCOMPARE(names.join(QLatin1Char(' ')), root);
    // Only the schema's file name is checked, together with the slash before it.
    if (!schema.isEmpty())
        QVERIFY(all.first().value(QStringLiteral("xsd:schemaLocation")).endsWith(QLatin1Char('/') + schema));
    for (const XmlElement &e : all)
        if (e.depth == 1)
            children << e.name;
    QCOMPARE(children.join(QLatin1Char(' ')), elements);
}

// The title's rules of each form over the sample and one change.
void TestFssXml::titleRules_data()
{
    // The column field may name several columns separated by blanks; each gets the same value.
    QTest::addColumn<int>("nmp");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("attr");
    QTest::addColumn<QString>("written");
    QTest::newRow("2014 KOR 2") << 14203 << "@KOR" << QVariant(2) << "NumCorr" << "2";
    QTest::newRow("2014 KOR 0") << 14203 << "@KOR" << QVariant(0) << "NumCorr" << "(none)";
    QTest::newRow("2014 DOT 1") << 14203 << "@DOT" << QVariant(1) << "NumDot" << "1";
    QTest::newRow("2014 LIKV l") << 14203 << "LIKV" << QVariant("l") << "LIKV" << "1";
    QTest::newRow("2014 LIKV blank") << 14203 << "LIKV" << QVariant(" ") << "LIKV" << "(none)";
    // The blanks between the three names are written even when a name is empty. An empty surname
    // therefore leaves a leading blank, and three empty names leave two blanks, which are still
    // written as a value.
    QTest::newRow("2014 empty surname") << 14203 << "FMO" << QVariant("") << "CEO" << " Пётр & Павел \"Сергеевич\"";
    QTest::newRow("2016 empty names: two blanks") << 16203 << "FMO IMO OTO" << QVariant("") << "CEO" << "  ";
    // The 2014 form leaves a zero KL1 out, while the 2015 form requires it and writes 0.
    QTest::newRow("2014 KL1 0") << 14203 << "KL1" << QVariant(0) << "T1R1C2" << "(none)";
    // In 2014 REG_NUM comes from RFSS, and RFSSDK goes to its own attribute DOP_NUM. In the 2015
    // and 2016 rows a filled RFSSDK is written as REG_NUM, and a blank one falls back to RFSS.
    QTest::newRow("2014 REG_NUM from RFSS") << 14203 << "RFSSDK" << QVariant("7701999999") << "REG_NUM" << "7701000001";
    QTest::newRow("2014 DOP_NUM") << 14203 << "RFSSDK" << QVariant("7701999999") << "DOP_NUM" << "7701999999";
    // 2015 writes INN and OGRN as stored; the 2016 rows below pad the same values to 12 and 15
    // digits.
    QTest::newRow("2015 INN as stored") << 15203 << "INN" << QVariant("7701234567") << "INN" << "7701234567";
    QTest::newRow("2015 OGRN as stored") << 15203 << "OGRN" << QVariant("1027700132195") << "OGRN" << "1027700132195";
    QTest::newRow("2015 REG_NUM from RFSSDK") << 15203 << "RFSSDK" << QVariant("7701999999") << "REG_NUM" << "7701999999";
    QTest::newRow("2015 KL1 0 required") << 15203 << "KL1" << QVariant(0) << "T1R1C2" << "0";
    QTest::newRow("2016 INN padded") << 16203 << "INN" << QVariant("7701234567") << "INN" << "007701234567";
    QTest::newRow("2016 OGRN padded") << 16203 << "OGRN" << QVariant("1027700132195") << "OGRN" << "001027700132195";
    QTest::newRow("2016 OGRN empty") << 16203 << "OGRN" << QVariant("") << "OGRN" << "(none)";
    QTest::newRow("2016 REG_NUM from RFSSDK") << 16203 << "RFSSDK" << QVariant("7701999999") << "REG_NUM" << "7701999999";
    QTest::newRow("2016 REG_NUM blank RFSSDK") << 16203 << "RFSSDK" << QVariant("  ") << "REG_NUM" << "7701000001";
    // T1R4C2 belongs to the title only from the 2017 form on; the next row sets the same column
    // and finds it there.
    QTest::newRow("2016 no T1R4C2 in the title") << 16203 << "KL3" << QVariant(3) << "T1R4C2" << "(none)";
    QTest::newRow("2017 T1R4C2") << 17203 << "KL3" << QVariant(3) << "T1R4C2" << "3";
    QTest::newRow("2017 SH1 not written") << 17203 << "SH1" << QVariant("071") << "TaxType" << "(none)";
    QTest::newRow("2017 KL2 not written") << 17203 << "KL2" << QVariant(4) << "T1R2C2" << "(none)";
    QTest::newRow("2017 BUDJ empty") << 17203 << "BUDJ" << QVariant("") << "BO_IF" << "(none)";
    QTest::newRow("2017 OKVED in the title") << 17203 << "OKVED_X" << QVariant("52.11") << "OKVED" << "52.11";
    // OKVED stands in the title in 12204 and again in 17203, but not in 13202.
    QTest::newRow("12204 OKVED in the title") << 12204 << "OKVED_X" << QVariant("52.11") << "OKVED" << "52.11";
    QTest::newRow("13202 no OKVED in the title") << 13202 << "OKVED_X" << QVariant("52.11") << "OKVED" << "(none)";
    QTest::newRow("13202 OKATO") << 13202 << "OKATO" << QVariant("45286555000") << "OKATO" << "45286555000";
    QTest::newRow("12204 OKATO empty") << 12204 << "OKATO" << QVariant("") << "OKATO" << "(none)";
}

void TestFssXml::titleRules()
{
    QFETCH(int, nmp);
    QFETCH(QString, column);
    QFETCH(QVariant, value);
    QFETCH(QString, attr);
    QFETCH(QString, written);
    Report r = fssxml::SampleReport(nmp);
    // Replaces the sample's value under the same key, so everything else in the report stays as in
    // the sample.
    for (const QString &c : column.split(QLatin1Char(' ')))
        r.year.insert(c, value);
    QCOMPARE(titleAttr(r, attr.toLatin1().constData()), written);
}

// The tables' rules the issue pins, each in the form that has it.
void TestFssXml::tableRules()
{
    // Writes the file anew on every call, so a change made to the report between two calls shows
    // in the next one. nth chooses among repeated elements, counting from 0.
    auto attrOf = [](const Report &r, const char *element, const char *attr, int nth = 0) {
        return first(readBack(fileOf(r)), QLatin1String(element), nth).value(QLatin1String(attr));
    };
    Report r14 = fssxml::SampleReport(14203);
    QCOMPARE(attrOf(r14, "F4INF1", "OKV_S1"), QStringLiteral("5.00"));
    // OKVED in table 1 only with tables 4.3 or 4.4 marked; in table 6 whenever filled.
    r14.year.insert(QStringLiteral("T43_P"), QString());
    // With both marks empty OKVED disappears from F4INF1 but stays in F4INFO. Marking T44_P alone
    // brings it back.
    r14.year.insert(QStringLiteral("T44_P"), QString());
    QCOMPARE(attrOf(r14, "F4INF1", "OKVED"), QStringLiteral("(none)"));
    QCOMPARE(attrOf(r14, "F4INFO", "OKVED"), QStringLiteral("52.11"));
    r14.year.insert(QStringLiteral("T44_P"), QStringLiteral("*"));
    QCOMPARE(attrOf(r14, "F4INF1", "OKVED"), QStringLiteral("52.11"));

    // The same columns are changed in the 2015 and the 2016 form to show where they differ. M1 is
    // 2.00 in one and 2 in the other, a zero RATE_MIS is left out in one and written as 0.0 in the
    // other, and the patent number is padded only in 2016.
    Report r15 = fssxml::SampleReport(15203);
    r15.year.insert(QStringLiteral("T90P01"), 2);
    QCOMPARE(attrOf(r15, "F4INFO", "M1"), QStringLiteral("2.00"));
    r15.year.insert(QStringLiteral("T60P06"), money("0"));
    QCOMPARE(attrOf(r15, "F4INFO", "RATE_MIS"), QStringLiteral("(none)"));
    QCOMPARE(attrOf(r15, "F4PAT", "NUM"), QStringLiteral("123"));

    Report r16 = fssxml::SampleReport(16203);
    r16.year.insert(QStringLiteral("T90P01"), 2);
    QCOMPARE(attrOf(r16, "F4INFO", "M1"), QStringLiteral("2"));
    r16.year.insert(QStringLiteral("T60P06"), money("0"));
    QCOMPARE(attrOf(r16, "F4INFO", "RATE_MIS"), QStringLiteral("0.0"));
    QCOMPARE(attrOf(r16, "F4PAT", "NUM"), QStringLiteral("0000000000123"));
    // The sample's first person has no usable SNILS and loses the attribute; the second keeps it
    // with its dashes.
    QCOMPARE(attrOf(r16, "F4INOST", "SNILS"), QStringLiteral("(none)"));
    QCOMPARE(attrOf(r16, "F4INOST", "SNILS", 1), QStringLiteral("123-456-789 01"));
    // A 4-character code of a table 6.1 row is written whole, a 5-character one too.
    QCOMPARE(attrOf(r16, "F4DOGOV", "OKVED_P"), QStringLiteral("52.11"));
    QCOMPARE(attrOf(r16, "F4DOGOV", "OKVED_P", 1), QStringLiteral("85.1"));
    // These are required attributes, so empty cells of a row still appear as zeros.
    QCOMPARE(attrOf(r16, "F4DOGOV", "RATE_MIS_P"), QStringLiteral("0.0"));
    QCOMPARE(attrOf(r16, "F4DOGOV", "MIS_ALL_P"), QStringLiteral("0.00"));
    QCOMPARE(attrOf(r16, "PAYM_ORDER", "SUM", 1), QStringLiteral("0.00"));

    Report r17 = fssxml::SampleReport(17203);
    // T7R41C1 is optional: a zero keeps it out. The values set next are not zero so that the added
    // attributes appear and their places can be checked.
    r17.year.insert(QStringLiteral("T70P011"), money("0"));
    QCOMPARE(attrOf(r17, "F4INFO", "T7R41C1"), QStringLiteral("(none)"));
    r17.year.insert(QStringLiteral("T70P011"), money("7.5"));
    r17.year.insert(QStringLiteral("T70P141"), money("8"));
    r17.year.insert(QStringLiteral("T70P14"), money("3"));
    // A copy, because the list it comes from is gone after this statement.
    const XmlElement info = first(readBack(fileOf(r17)), QStringLiteral("F4INFO"));
    QStringList names;
    for (const auto &[n, v] : info.attrs)
        names << n;
    // Each added attribute must stand directly after its neighbour, not at the end. A missing
    // neighbour gives index -1, which would put the expected place at 0; that place is held by NC,
    // as the last check shows.
    QCOMPARE(names.indexOf(QStringLiteral("T7R41C1")), names.indexOf(QStringLiteral("T7R1C1")) + 1);
    QCOMPARE(names.indexOf(QStringLiteral("T7R42C1")), names.indexOf(QStringLiteral("T7R40C1")) + 1);
    QVERIFY(!names.contains(QStringLiteral("T5R1C4")));
    QCOMPARE(names.first(), QStringLiteral("NC"));
}

void TestFssXml::addressText_data()
{
    // An address has nine parts separated by eight commas, and the second part is the region's
    // code. The file carries the region's name in its place.
    QTest::addColumn<QString>("adr");
    QTest::addColumn<QString>("region");
    QTest::addColumn<QString>("caddr");
    QTest::newRow("region found") << "101000,77,,Москва г,,Тверская ул,1,2,3" << "Москва г"
                                  << "101000,Москва г,,Москва г,,Тверская ул,1,2,3";
    // When no name is known for the code, the part is left empty and its comma stays, so the later
    // parts keep their positions.
    QTest::newRow("region lacking") << "101000,99,,Москва г,,Тверская ул,1,2,3" << ""
                                    << "101000,,,Москва г,,Тверская ул,1,2,3";
    QTest::newRow("parts trimmed") << " 101000 , 77 ,, Москва г ,,,,," << "Москва г" << "101000,Москва г,,Москва г,,,,,";
    // With the code dropped all nine parts are empty, and the attribute is left out instead of
    // being written as bare commas.
    QTest::newRow("only a lacking region") << ",99,,,,,,," << "" << "(none)";
    QTest::newRow("empty") << "" << "" << "(none)";
    QTest::newRow("blank") << "   " << "" << "(none)";
}

void TestFssXml::addressText()
{
    QFETCH(QString, adr);
    QFETCH(QString, region);
    QFETCH(QString, caddr);
    Report r = fssxml::SampleReport(16203);
    r.year.insert(QStringLiteral("ADR"), adr);
    // Sets the region's name directly, so no database is needed; readFromDatabase checks how the
    // name is found.
    r.year.insert(QStringLiteral("@REGION"), region);
    QCOMPARE(titleAttr(r, "CADDR"), caddr);
}

// Orders of table 1, then persons, then patents in F4INF1; F4INFO's attributes, then
// the orders of table 7; an empty F4INF1 still opens and closes on two lines.
void TestFssXml::elementOrder()
{
    const QList<XmlElement> all = readBack(fileOf(fssxml::SampleReport(16203)));
    QStringList inf1, info;
    bool inInf1 = false, inInfo = false;
    for (const XmlElement &e : all) {
        // An element of depth 1 decides which list the deeper ones after it go to. Under TITLE or
        // F4DOGOV both flags are false and nothing is collected.
        if (e.depth == 1) {
            inInf1 = e.name == QLatin1String("F4INF1");
            inInfo = e.name == QLatin1String("F4INFO");
        } else if (inInf1) {
            // Joins NUM and LNAME without asking which of them the element has, so the missing one
            // shows as "(none)". An order reads PAYM_ORDER:12&3(none), a person F4INOST:(none)
            // followed by the surname.
            inf1 << e.name + QLatin1Char(':') + e.value(QStringLiteral("NUM")) + e.value(QStringLiteral("LNAME"));
        } else if (inInfo) {
            info << e.name + QLatin1Char(':') + e.value(QStringLiteral("NUM"));
        }
    }
    QCOMPARE(inf1, QStringList({"PAYM_ORDER:12&3(none)", "PAYM_ORDER:45(none)", "F4INOST:(none)Сидоров \"Младший\"",
                                "F4INOST:(none)Ли & Ко", "F4PAT:0000000000123(none)", "F4PAT:7700012345678(none)"}));
    QCOMPARE(info, QStringList({"PAYM_ORDER:7<1>", "PAYM_ORDER:72"}));

    Report empty = fssxml::SampleReport(14203);
    // The leased rows can stay, since a 14203 file has no F4DOGOV elements.
    empty.orders1.clear();
    empty.orders7.clear();
    empty.persons.clear();
    empty.patents.clear();
    // Empties the table cells: keys that start with T, are longer than three characters and go on
    // with a digit or with A0. This takes the marks T43_P and T44_P too, so OKVED leaves F4INF1.
    // OKVED_X does not match and stays, which is why F4INFO still has that one attribute below.
    // Only values are replaced, so the iterator remains valid.
    for (auto it = empty.year.begin(); it != empty.year.end(); ++it)
        if (it.key().startsWith(QLatin1Char('T')) && it.key().size() > 3
            && (it.key().at(1).isDigit() || it.key().startsWith(QLatin1String("TA0"))))
            it.value() = QVariant();
    // Compared as text, not through readBack, because line ends and indents are what is checked
    // here.
    const QString text = Cp1251::decode(fileOf(empty));
    QVERIFY2(text.contains(QStringLiteral("\r\n   <F4INF1>\r\n   </F4INF1>\r\n")), qPrintable(text.left(4000)));
    QVERIFY2(text.contains(QStringLiteral("\r\n   <F4INFO OKVED=\"52.11\">\r\n   </F4INFO>\r\n</F4REPORT>\r\n")),
             qPrintable(text.right(400)));
}

// Each reason the file cannot be made, with its row; none for the sample.
void TestFssXml::refusals_data()
{
    // Several changes are separated by a vertical bar. "RFSS=" empties the column, and "D1.RFSS="
    // does so in the second leased row, as rows count from 0.
    QTest::addColumn<int>("nmp");
    QTest::addColumn<QString>("change");   // "COLUMN=value", "D0.RFSS=" for a 6.1 row, "FNM=..."
    QTest::addColumn<QString>("reason");   // "" : none
    QTest::newRow("sample 2014") << 14203 << "" << "";
    QTest::newRow("sample 16203") << 16203 << "" << "";
    QTest::newRow("2014 no RFSS") << 14203 << "RFSS=" << "Не указан регистрационный номер в ФСС: поле «Регистр.номер в ФСС» пусто";
    // RFSSDK replaces an empty RFSS only from the form that writes it as REG_NUM. In 2014 it is a
    // separate number, so the same change is refused there and accepted for 16203.
    QTest::newRow("2014 RFSSDK does not stand in") << 14203 << "RFSS=|RFSSDK=7701999999"
                                                  << "Не указан регистрационный номер в ФСС: поле «Регистр.номер в ФСС» пусто";
    QTest::newRow("2016 RFSSDK stands in") << 16203 << "RFSS=|RFSSDK=7701999999" << "";
    // Blanks count as empty, in both fields.
    QTest::newRow("2016 neither") << 16203 << "RFSS=  |RFSSDK=" << "Не указан регистрационный номер в ФСС: поле «Регистр.номер в ФСС» пусто";
    // The Fund's registration number has ten digits; the file writes it as it stands.
    QTest::newRow("2016 a short additional number") << 16203 << "RFSSDK=0001"
        << "Регистрационный номер в ФСС - 10 цифр: в поле «/» \"0001\"";
    QTest::newRow("2015 a short additional number") << 15204 << "RFSSDK=0001"
        << "Регистрационный номер в ФСС - 10 цифр: в поле «/» \"0001\"";
    QTest::newRow("2014 a short number") << 14203 << "RFSS=770100001"
        << "Регистрационный номер в ФСС - 10 цифр: в поле «Регистр.номер в ФСС» \"770100001\"";
    // Nine digits and a blank make ten characters, so the length alone is not enough: each
    // character has to be a digit.
    QTest::newRow("2016 a number with a blank") << 16203 << "RFSS=770100001 "
        << "Регистрационный номер в ФСС - 10 цифр: в поле «Регистр.номер в ФСС» \"770100001 \"";
    // In 2014 RFSSDK goes to DOP_NUM, which is not held to ten digits.
    QTest::newRow("2014 DOP_NUM as typed") << 14203 << "RFSSDK=0001" << "";
    QTest::newRow("2012 no INN") << 12204 << "INN=" << "Не указан ИНН";
    QTest::newRow("2016 no INN") << 16203 << "INN= " << "Не указан ИНН";
    // The message counts rows from 1, so D1 is reported as row 2. For 2017 the same rows are
    // called table 1.1 instead of 6.1.
    QTest::newRow("6.1 row without RFSS") << 16203 << "D1.RFSS="
                                          << "Таблица 6.1, строка 2: не указан регистрационный номер в ФСС";
    QTest::newRow("6.1 row without INN") << 17203 << "D0.INN=" << "Таблица 1.1, строка 1: не указан ИНН";
    // The 16202 file has no F4DOGOV, so a gap in a row that is not written is no reason to refuse.
    QTest::newRow("6.1 rows not written at 16202") << 16202 << "D0.INN=" << "";
    // The address is laid out by its parts: only the address card's own text is.
    QTest::newRow("2016 a card address") << 16203 << "ADR=125009,77,,Москва г,,Тверская ул,1,,5" << "";
    // Eight commas alone do not make a card address. Here the second part is a place name where a
    // region code belongs; in the 2014 row below the code is right, but the house carries the mark
    // "д." in front of its number.
    QTest::newRow("2016 eight commas, a place's name for the region")
        << 16203 << "ADR=125009,г. Москва,,,,ул. Тверская,д. 1,,"
        << "адрес записан текстом, не по частям карточки адреса";
    QTest::newRow("2014 eight commas, a house with its mark")
        << 14203 << "ADR=125009,77,,,,Тверская ул,д. 1,,"
        << "адрес записан текстом, не по частям карточки адреса";
    // The name may not lead out of the folder it is saved in: a slash, a backslash or ".." refuses
    // the file.
    QTest::newRow("name with a separator") << 16203 << "FNM=../x"
                                          << "Имя файла \"../x\" содержит разделитель каталогов или \"..\"";
    QTest::newRow("name with a backslash") << 16203 << "FNM=a\\b"
                                           << "Имя файла \"a\\b\" содержит разделитель каталогов или \"..\"";
}

void TestFssXml::refusals()
{
    QFETCH(int, nmp);
    QFETCH(QString, change);
    QFETCH(QString, reason);
    Report r = fssxml::SampleReport(nmp);
    // An empty change gives no parts, so the sample is judged unchanged.
    for (const QString &c : change.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        // The value is everything after the first equals sign and may be empty.
        const QString name = c.section(QLatin1Char('='), 0, 0), value = c.section(QLatin1Char('='), 1);
        // FNM sets the report's own file name. A name of D, one digit and a dot goes to that
        // leased row; any other name is a column of the year row.
        if (name == QLatin1String("FNM"))
            r.fileName = value;
        else if (name.startsWith(QLatin1Char('D')) && name.contains(QLatin1Char('.')))
            r.leased[name.mid(1, 1).toInt()].insert(name.section(QLatin1Char('.'), 1), value);
        else
            r.year.insert(name, value);
    }
    const TRefusals refused = fss::xml::Refusals(r);
    // Compares the whole text, so a second, unexpected reason fails the row too. Without refusals
    // the text is empty.
    QCOMPARE(refused.Text(), reason);
}

void TestFssXml::goldenReadBack_data()
{
    // The periods come from GoldenPeriods, so a period added there is checked here without a
    // change to this test.
    QTest::addColumn<int>("nmp");
    for (int nmp : fssxml::GoldenPeriods())
        QTest::newRow(qPrintable(QString::number(nmp))) << nmp;
}

// Each golden file: equal to what the writer makes of the sample now, accepted by
// xmllint, and every attribute read back equal to the sample's value.
void TestFssXml::goldenReadBack()
{
    QFETCH(int, nmp);
    const QString path = testkit::sourceDir() + QStringLiteral("/tests/fss4/golden/") + fssxml::GoldenName(nmp);
    QFile f(path);
    QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(path));
    const QByteArray golden = f.readAll();
    const Report r = fssxml::SampleReport(nmp);
    // Compared byte for byte, including the code page and the line ends. A wanted change to the
    // writer or the sample therefore needs the golden files made again.
    QVERIFY(golden == fileOf(r));

    QProcess lint;
    // Needs xmllint on the search path; if it cannot start, waitForFinished returns false and the
    // test fails. The --noout option only suppresses the printed tree. No schema is given, so this
    // checks that the file is well formed, not that it fits its xsd.
    lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path});
    QVERIFY(lint.waitForFinished(30000));
    QCOMPARE(lint.exitCode(), 0);
    QCOMPARE(lint.readAllStandardError(), QByteArray());

    const fss::xml::Layout &l = *fss::xml::FormatOf(nmp)->layout;
    const QList<XmlElement> all = readBack(golden);
    QVERIFY(!all.isEmpty());
    // Counts the elements by name, so n is the index of the current one among its own kind and so
    // the index of its row in the sample.
    QHash<QString, int> seen;
    for (const XmlElement &e : all) {
        // PAYM_ORDER appears in two places under one name. In a form with F4INF1 the orders of
        // table 1 come first: with two of them, n of 2 is the first order of table 7. Without
        // F4INF1 every order belongs to table 7, and n is used as it is.
        const int n = seen[e.name]++;
        if (e.name == QLatin1String("TITLE"))
            compareElement(e, l.title, r.year);
        else if (e.name == QLatin1String("F4INF1"))
            compareElement(e, l.inf1Attrs, r.year);
        else if (e.name == QLatin1String("F4INFO"))
            compareElement(e, l.infoAttrs, r.year);
        else if (e.name == QLatin1String("PAYM_ORDER"))
            compareElement(e, l.order, n < r.orders1.size() && l.inf1 ? r.orders1[n] : r.orders7[n - (l.inf1 ? r.orders1.size() : 0)]);
        else if (e.name == l.personTag)
            compareElement(e, l.person, r.persons[n]);
        else if (e.name == QLatin1String("F4PAT"))
            compareElement(e, l.patent, r.patents[n]);
        else if (e.name == QLatin1String("F4DOGOV"))
            compareElement(e, l.leased, r.leased[n]);
        // A failed check inside compareElement leaves only that function. Without this test the
        // loop would go on and report the elements after it as well.
        if (QTest::currentTestFailed())
            return;
    }
    // The names and the address with their signs, decoded.
    QCOMPARE(first(all, QStringLiteral("TITLE")).value(QStringLiteral("NAME")), QStringLiteral("ООО \"Ромашка & Лютик\" <Север>"));
    QCOMPARE(first(all, QStringLiteral("TITLE")).value(QStringLiteral("CEO")), QStringLiteral("Иванов<Петров> Пётр & Павел \"Сергеевич\""));
    // The sample gives no region name, so the second part is empty, as in the lacking region row
    // of addressText.
    QCOMPARE(first(all, QStringLiteral("TITLE")).value(QStringLiteral("CADDR")),
             QStringLiteral("101000,,,Москва г,,Тверская \"Б\" & <Ко> ул,1,2,3"));
}

void TestFssXml::shownFileName()
{
    // 56 letters and ".xml" make 60 characters. A blank goes in after the first 50, which leaves
    // six letters and the extension behind it. A shorter name gets the blank at its end.
    const QString name = QString(56, QLatin1Char('a')) + QStringLiteral(".xml");
    QCOMPARE(fss::xml::ShownFileName(name), QString(50, QLatin1Char('a')) + QLatin1Char(' ') + QStringLiteral("aaaaaa.xml"));
    QCOMPARE(fss::xml::ShownFileName(QStringLiteral("7701000001_2016_09.xml")), QStringLiteral("7701000001_2016_09.xml "));
}

// A 2016 nine-month report read from the database: the register's fields, the
// calculated cells, the child rows in their lists' order, the region's name of code
// 77; a code holding a quote is a bound value like any other.
void TestFssXml::readFromDatabase()
{
    using namespace fsskit;
    // The date given here must come back as CRE_DATE, and the correction number and file name set
    // on the register row as NumCorr and fileName.
    const qint64 nmr = newReport(16203, QDate(2016, 10, 12));
    set(QStringLiteral("AFSS4"), QStringLiteral("NMR"), nmr, {{"FNM", "7701000001_2016_09"}, {"STS", "*"}, {"KOR", 1}});
    set(QStringLiteral("A15FSS4"), QStringLiteral("NMR"), nmr,
        {{"RFSS", "7701000001"}, {"INN", "7701234567"}, {"ORG", "ООО Проба"}, {"KL1", 7},
         {"ADR", "101000,77,,Москва г,,Тверская ул,1,2,3"}, {"T60P03M1", dec("1000")}, {"T60P05M1", dec("100")}});
    // Added in the reverse of their list order, second row of table 7 first and the table 1 order
    // last. Load has to sort them: the first order of table 7 must be document 8, not 9, and the
    // table 1 order must end up in its own list.
    addOrder(QStringLiteral("A15FSS4A"), nmr, QStringLiteral("7"), QStringLiteral("2"), QDate(2016, 8, 5), QStringLiteral("9"), QStringLiteral("20"));
    addOrder(QStringLiteral("A15FSS4A"), nmr, QStringLiteral("7"), QStringLiteral("1"), QDate(2016, 7, 5), QStringLiteral("8"), QStringLiteral("10"));
    addOrder(QStringLiteral("A15FSS4A"), nmr, QStringLiteral("1"), QStringLiteral("1"), QDate(2016, 7, 6), QStringLiteral("1"), QStringLiteral("5"));
    // The code is stored with a trailing dot, and OKVED_P is expected without it. RFSS and INN are
    // filled because the report must have no refusals.
    db().execute(QStringLiteral("insert into A15FSS4D (NMD, NMR, RFSS, INN, OKVED, T61P05) values (gen_id(NMR_ID, 1), :N, "
                                "'7702000002', '7702345678', '52.11.', 3)"),
                 {{"N", nmr}});
    // Load returns a copy of what the tables hold at this moment. After each change to the address
    // below it has to be called again.
    Report r = fss::xml::Load(db(), nmr);
    QCOMPARE(r.nmp, 16203);
    QCOMPARE(r.fileName, QStringLiteral("7701000001_2016_09"));
    QCOMPARE(r.year.value(QStringLiteral("@GOD")).toString(), QStringLiteral("2016"));
    QCOMPARE(r.year.value(QStringLiteral("@REGION")).toString(), QStringLiteral("Москва г"));
    QCOMPARE(r.orders1.size(), 1);
    QCOMPARE(r.orders7.size(), 2);
    QCOMPARE(r.orders7.first().value(QStringLiteral("DOK")).toString(), QStringLiteral("8"));
    QCOMPARE(r.leased.size(), 1);
    QVERIFY(fss::xml::Refusals(r).isEmpty());
    const QList<XmlElement> all = readBack(fileOf(r));
    QCOMPARE(first(all, QStringLiteral("TITLE")).value(QStringLiteral("CADDR")), QStringLiteral("101000,Москва г,,Москва г,,Тверская ул,1,2,3"));
    QCOMPARE(first(all, QStringLiteral("TITLE")).value(QStringLiteral("NumCorr")), QStringLiteral("1"));
    QCOMPARE(first(all, QStringLiteral("TITLE")).value(QStringLiteral("CRE_DATE")), QStringLiteral("2016-10-12"));
    // A calculated cell: 1000 in T60P03M1 less 100 in T60P05M1.
    QCOMPARE(first(all, QStringLiteral("F4INFO")).value(QStringLiteral("C1")), QStringLiteral("900.00"));
    QCOMPARE(first(all, QStringLiteral("F4INFO")).value(QStringLiteral("T7R29C1")), QStringLiteral("10.00"));
    QCOMPARE(first(all, QStringLiteral("F4DOGOV")).value(QStringLiteral("OKVED_P")), QStringLiteral("52.11"));

    // A code of the address with a quote reaches the region table as a value.
    set(QStringLiteral("A15FSS4"), QStringLiteral("NMR"), nmr, {{"ADR", "101000,7',,Москва г,,,,,"}});
    r = fss::xml::Load(db(), nmr);
    // No region has that code, so the name is empty and the load goes on. The quote has not become
    // part of the statement.
    QCOMPARE(r.year.value(QStringLiteral("@REGION")).toString(), QString());
    // Older data: the address kept as free text names no region, and its pieces are not
    // laid out by their commas: the file is refused until the card holds the parts.
    set(QStringLiteral("A15FSS4"), QStringLiteral("NMR"), nmr, {{"ADR", "125009, г. Москва, ул. Тверская, д. 1"}});
    r = fss::xml::Load(db(), nmr);
    // This text has three commas, not eight, so its second piece is not taken for a region code.
    QCOMPARE(r.year.value(QStringLiteral("@REGION")).toString(), QString());
    // Tagged with the report's copy of the organisation card's address, where it is mended.
    const TRefusals refused = fss::xml::Refusals(r);
    // Looks for the whole refusal, including the field name ADR, among any others the report may
    // have.
    QVERIFY2(refused.Items().contains(TRefusal{QStringLiteral("адрес записан текстом, не по частям карточки адреса"), {},
                                               QStringLiteral("ADR")}),
             qPrintable(refused.Text()));
}

// The year rows and the child rows keep their texts not null: a null cannot reach
// the file's rules (a null RFSSDK, OGRN or name would be taken as given).
void TestFssXml::textsAreNeverNull()
{
    // The same tables that allRows counts in the window tests: register, year tables and child
    // tables.
    for (const char *table : {"AFSS4", "A12FSS4", "A12FSS4A", "A12FSS4B", "A14FSS4", "A14FSS4A", "A14FSS4B", "A14FSS4C",
                              "A15FSS4", "A15FSS4A", "A15FSS4B", "A15FSS4C", "A15FSS4D"}) {
        // Counts the text columns that may be null in Firebird's system tables; field types 14 and
        // 37 are CHAR and VARCHAR. NOT NULL can be set on the column or on the domain behind it,
        // so coalesce looks at both and takes 0 when neither has it.
        const int nullable = fsskit::count(
            QStringLiteral("select count(*) from RDB$RELATION_FIELDS rf join RDB$FIELDS f on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
                           "where rf.RDB$RELATION_NAME = :T and f.RDB$FIELD_TYPE in (14, 37) "
                           "and coalesce(rf.RDB$NULL_FLAG, f.RDB$NULL_FLAG, 0) = 0"),
            {{"T", QLatin1String(table)}});
        // The table's name is the message, so a failure tells which one has such a column.
        QVERIFY2(nullable == 0, table);
    }
}

TESTKIT_REGISTER(TestFssXml)
#include "tst_fss_xml.moc"
