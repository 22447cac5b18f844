/*
 * Writes three schemas into one directory that include one another in a chain: doc.xsd includes
 * rsv.xsd, which includes types.xsd. The first is generated for the requested document, the other
 * two are copied from the Fund's files.
 */
#include "rsv1doc_schema.h"

#include "platform/common/codepage.h"
#include "testkit/xsdcheck.h"

#include <QDir>
#include <QFile>

namespace rsv1sample {

QString documentSchema(const QString &dir, const QString &document)
{
    const QString types = xsdcheck::schemaPath(QStringLiteral("PFR_07.00/CheckXml/Типы.XSD"));
    const QString rsv = xsdcheck::schemaPath(QStringLiteral("PFR_07.00/CheckXml/ТипыРСВ.XSD"));
    QFile t(xsdcheck::resolvePath(types)), r(xsdcheck::resolvePath(rsv));
    if (!t.open(QIODevice::ReadOnly) || !r.open(QIODevice::ReadOnly))
        return QString();
    // The Fund's files are handled as raw Windows-1251 bytes, so the search strings must be in
    // that encoding to match.
    const auto cp = [](const char *utf8) { return *Cp1251::encode(QString::fromUtf8(utf8)); };
    QByteArray rsvText = r.readAll();
    // The include has to follow the renamed copy, or the chain would break at the second file.
    rsvText.replace(cp("schemaLocation=\"Типы.XSD\""), "schemaLocation=\"types.xsd\"");
    rsvText.replace(cp("name=\"НомерЗаписиВреестре \""), cp("name=\"НомерЗаписиВреестре\""));
    const auto save = [&dir](const char *name, const QByteArray &bytes) {
        QFile f(QDir(dir).filePath(QLatin1String(name)));
        // A short write counts as a failure.
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    };
    // This part is UTF-8, as its declaration says; the document name fills both the element name
    // and its type name.
    const QByteArray doc = QStringLiteral(
                               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                               "<xsd:schema targetNamespace=\"http://schema.pfr.ru\" elementFormDefault=\"qualified\" "
                               "xmlns=\"http://schema.pfr.ru\" xmlns:pfr=\"http://schema.pfr.ru\" "
                               "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">\n"
                               "<xsd:include schemaLocation=\"rsv.xsd\"/>\n"
                               "<xsd:element name=\"%1\" type=\"pfr:Тип%1\"/>\n"
                               "</xsd:schema>\n")
                               .arg(document)
                               .toUtf8();
    if (!save("types.xsd", t.readAll()) || !save("rsv.xsd", rsvText) || !save("doc.xsd", doc))
        return QString();
    return QDir(dir).filePath(QStringLiteral("doc.xsd"));
}

}
