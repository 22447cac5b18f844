// ADV-6-2's rows of the golden-file-and-schema test: the inventory and a pack of each
// kind, the packs validated against the Fund's check schemas (which declare no
// namespace) through a copy without the root's xmlns. No schema describes the
// inventory: it is parsed, and the document types it names are checked against the
// Fund's list of incoming documents.
#include "adv62_sample.h"
#include "testkit/goldenxml.h"
#include "testkit/xsdcheck.h"

#include "core/zrexport.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTest>
#include <QXmlStreamReader>

namespace { namespace golden_adv62 {

using adv62::ExportData;

// A file that cannot be opened gives an empty string, not an error; the callers notice it by what
// they then fail to find.
QString windows1251(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    QStringDecoder d("windows-1251");
    return d.decode(f.readAll());
}

// The values of the simple type `type` of the schema `xsd`.
QStringList enumeration(const QString &xsd, const QString &type)
{
    QStringList values;
    // The text is already decoded here, so the declaration naming the file's encoding is cut off
    // before parsing. The names compared below are local ones, so the schema's namespace prefix
    // does not matter.
    QXmlStreamReader r(windows1251(xsd).remove(QRegularExpression(QStringLiteral("^<\\?xml[^>]*\\?>"))));
    bool inside = false;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == QLatin1String("simpleType"))
            inside = r.attributes().value(QLatin1String("name")) == type;
        else if (inside && r.isStartElement() && r.name() == QLatin1String("enumeration"))
            values << r.attributes().value(QLatin1String("value")).toString();
        else if (r.isEndElement() && r.name() == QLatin1String("simpleType"))
            inside = false;
    }
    return values;
}

// The name comes from the program's own rule, and the pack is looked up by number. An unknown
// number would write an empty pack, so pch has to be one of the fixture's.
QString writePack(const QString &dir, const ExportData &d, qint64 pch)
{
    const QString path = QDir(dir).filePath(pfr700::PackFileName(d.report, pch));
    // Through the program's own whole-file write.
    WriteFileWhole(path, [&](QIODevice &f) { pfr700::WriteSzv6PackFile(f, d.report, adv62sample::pack(d, pch)); });
    return path;
}

// Builds one test case without running it. The fixture is held as a function pointer and called
// when the case runs, so nothing is built at registration. The checks inside the closure leave
// only the closure when they fail.
testkit::GoldenXmlCase packCase(const char *form, const char *fixture, ExportData (*data)(), qint64 pch,
                                const char *golden, const char *xsd)
{
    return {QStringLiteral("adv62"), QString::fromLatin1(form), QString::fromLatin1(fixture),
            [data, pch](const QString &dir, QString &file) {
                const ExportData d = data();
                // The fixture must pass the program's own checks first, so a fault in the sample
                // data shows up here and not as a difference in the file.
                QVERIFY(pfr700::Szv6Problems(d.report, d.packs).isEmpty());
                file = writePack(dir, d, pch);
                // The pack's description as the Fund's own (namespaced) schema defines it.
                const bool k64 = adv62sample::pack(d, pch).kind == pfr700::Szv6Kind::Szv64;
                // The element and its schema are chosen together by the pack's kind: 10021 is
                // SZV-6-4 and takes the description with sums of payments, while 10012 (SZV-6-2)
                // and 10015 (SZV-6-1) share the other. The two choices must keep agreeing, or the
                // element would be looked up in a schema of another kind.
                const QStringList errors = xsdcheck::validateElement(
                    file,
                    k64 ? QStringLiteral("ВХОДЯЩАЯ_ОПИСЬ_ПО_СУММАМ_ВЫПЛАТ_И_ПО_СТРАХОВЫМ_ВЗНОСАМ")
                        : QStringLiteral("ВХОДЯЩАЯ_ОПИСЬ_ПО_СТРАХОВЫМ_ВЗНОСАМ"),
                    xsdcheck::schemaPath(k64 ? QStringLiteral("PFR_07.00/CheckXml/опись_СВЕДЕНИЯ_О_СУММЕ_ВЫПЛАТ_О_СТРАХОВЫХ_ВЗНОСАХ_И_СТРАХОВОМ_СТАЖЕ_ЗЛ.XSD")
                                             : QStringLiteral("PFR_07.00/CheckXml/опись_СВЕДЕНИЯ_О_СТРАХОВЫХ_ВЗНОСАХ_И_СТРАХОВОМ_СТАЖЕ_ЗЛ.XSD")));
                // All the errors are joined into one message, so a single run shows every one of
                // them.
                QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char('\n'))));
            },
            QString::fromLatin1(golden), QString::fromLatin1(xsd), true};
}

// The cases are registered while this constant is being initialised, before main() starts; its
// value carries no meaning.
const bool added = [] {
    testkit::addGoldenXml({QStringLiteral("adv62"), QStringLiteral("2012"), QStringLiteral("inventory"),
                           [](const QString &dir, QString &file) {
                               const ExportData d = adv62sample::report2012();
                               file = QDir(dir).filePath(adv62::InventoryFileName(d));
                               // The name is spelled out in full to pin how it is built from the
                               // fixture: year 2012, the insurer's number 087-105-012345 and the
                               // inventory's number 10011.
                               QCOMPARE(QFileInfo(file).fileName(),
                                        QStringLiteral("PFR-700-Y-2012-ORG-087-105-012345-DCK-10011-DPT-000000-DCK-00000.xml"));
                               WriteFileWhole(file, [&d](QIODevice &f) { adv62::WriteInventory(f, d); });
                               // Every document type the inventory names is one the Fund knows.
                               const QStringList known = enumeration(
                                   xsdcheck::schemaPath(QStringLiteral("PFR_07.00/CheckXml/ВСЗЛ/Типы.XSD")),
                                   QStringLiteral("ТипВходящегоДокумента"));
                               // A control on the list itself: a schema that could not be read, or
                               // a type that was not found, gives an empty list and stops here
                               // with a clear cause.
                               QVERIFY(known.contains(QStringLiteral("СВЕДЕНИЯ_О_СТРАХОВЫХ_ВЗНОСАХ_И_СТРАХОВОМ_СТАЖЕ_ЗЛ")));
                               const QString text = windows1251(file);
                               // Captures the text between the tags, up to the next "<", so each
                               // match gives one type name to look up in the list.
                               static const QRegularExpression type(QStringLiteral("<ТипДокумента>([^<]*)</ТипДокумента>"));
                               int named = 0;
                               for (const QRegularExpressionMatch &m : type.globalMatch(text)) {
                                   ++named;
                                   QVERIFY2(known.contains(m.captured(1)), qPrintable(m.captured(1)));
                               }
                               // Without this count the loop would pass when nothing matched at
                               // all. The 2012 fixture is expected to name exactly one type,
                               // although it holds four packs.
                               QCOMPARE(named, 1);
                           },
                           QStringLiteral("personified/golden/adv62_2012_inventory.xml"), QString()});
    // Of the 2012 packs, 10012, 10014 and 10015 get a golden file here; the corrective pack 10013
    // has no case in this list. The number passed has to agree with the form and the golden file
    // named beside it.
    testkit::addGoldenXml(packCase("szv-6-2", "initial", &adv62sample::report2012, 10012,
                                   "personified/golden/adv62_2012_szv62_initial.xml", adv62sample::Szv6Xsd));
    testkit::addGoldenXml(packCase("szv-6-2", "cancelling", &adv62sample::report2012, 10014,
                                   "personified/golden/adv62_2012_szv62_cancelling.xml", adv62sample::Szv6Xsd));
    testkit::addGoldenXml(packCase("szv-6-1", "initial", &adv62sample::report2012, 10015,
                                   "personified/golden/adv62_2012_szv61_initial.xml", adv62sample::Szv6Xsd));
    // The packs of 2013 are of the SZV-6-4 kind, so they are validated against a schema of their
    // own.
    testkit::addGoldenXml(packCase("szv-6-4", "initial", &adv62sample::report2013, 10021,
                                   "personified/golden/adv62_2013_szv64_initial.xml", adv62sample::Szv64Xsd));
    testkit::addGoldenXml(packCase("szv-6-4", "cancelling", &adv62sample::report2013, 10022,
                                   "personified/golden/adv62_2013_szv64_cancelling.xml", adv62sample::Szv64Xsd));
    return true;
}();

} }
