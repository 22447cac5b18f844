#pragma once
// Validation of an XML file against an official XSD with libxml2. The schemas are
// read in place: imports written with Cyrillic locations (which libxml2 percent-
// encodes) and includes under another letter case are resolved by an entity
// loader that decodes the path and matches each path component without regard
// to case. Compile this file and link LibXml2::LibXml2 in the tests that use it.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace xsdcheck {

// The absolute path of a schema below VERTAN_XSD_DIR, e.g.
// schemaPath("SZV-M/ОДВ_1_2018/ВС/Входящие/СЗВ-М_2017-01-01.xsd").
QString schemaPath(const QString &relative);

// Validates the file; returns the validator's messages (each "line N: text"),
// empty when the file is valid. A schema that cannot be loaded or a file that
// cannot be parsed gives messages too, so an empty list always means "valid".
QStringList validate(const QString &xmlFile, const QString &xsdFile);

// Schemas that declare no namespace for files whose root declares one (the Pension
// Fund's 07.00 check schemas): validates a copy of the file with only the root's
// `xmlns="..."` declaration removed; the file itself is not touched.
QStringList validateWithoutRootNamespace(const QString &xmlFile, const QString &xsdFile);
// The same bytes without the root element's default namespace declaration.
QByteArray withoutRootNamespace(const QByteArray &xml);

// Validates the first element of that name in the file, taken out alone with the
// namespace it has there (a schema that defines one document of a pack).
QStringList validateElement(const QString &xmlFile, const QString &elementName, const QString &xsdFile);

// A file with no schema: empty when it parses as XML, else the parser's messages.
QStringList parse(const QString &xmlFile);

// Resolves a path the way the entity loader does (percent-decoding, then a
// case-insensitive match of every component); empty when nothing matches.
QString resolvePath(const QString &path);

} // namespace xsdcheck
