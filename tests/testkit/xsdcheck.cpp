/*
 * Validates XML files against XSD schemas with libxml2 and returns the complaints as text, an
 * empty list meaning that none were found. validate does the main work; the variants for a file
 * without its root namespace and for a single element write a temporary file beside the source,
 * pass it to validate and remove it. Schema files are read through a custom entity loader that
 * finds paths without regard to case and rewrites the locations inside them. The loader and the
 * structured error handler are libxml2 settings outside any one call: the loader is installed
 * once, the handler is set and cleared around each run.
 */
#include "testkit/xsdcheck.h"

#include "platform/common/codepage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlsave.h>
#include <functional>
#include <libxml/xmlschemas.h>
#include <libxml/xmlerror.h>

#ifndef VERTAN_XSD_DIR
#define VERTAN_XSD_DIR ""
#endif

namespace xsdcheck {

// An absolute argument comes back unchanged, since QDir::filePath joins relative names only.
QString schemaPath(const QString &relative)
{
    return QDir(QString::fromUtf8(VERTAN_XSD_DIR)).filePath(relative);
}

QString resolvePath(const QString &raw)
{
    QString path = raw;
    if (path.startsWith(QLatin1String("file://")))
        path = QUrl(path).toLocalFile();
    path = QUrl::fromPercentEncoding(path.toUtf8());
    if (QFileInfo::exists(path))
        return QFileInfo(path).absoluteFilePath();

    // Walk the components, matching each without regard to case.
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const QStringList parts = clean.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString current = QStringLiteral("/");
    for (const QString &part : parts) {
        QDir dir(current);
        QString candidate = dir.filePath(part);
        // The exact name is preferred; the folder is listed only when it is missing, and then the
        // first entry equal but for case is taken.
        if (!QFileInfo::exists(candidate)) {
            candidate.clear();
            const QStringList entries = dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
            for (const QString &e : entries) {
                if (e.compare(part, Qt::CaseInsensitive) == 0) {
                    candidate = dir.filePath(e);
                    break;
                }
            }
            if (candidate.isEmpty())
                return {};
        }
        current = candidate;
    }
    return current;
}

namespace {

// The loader in force before ours, used as the fallback. Null also means that ours is not
// installed yet.
xmlExternalEntityLoader g_defaultLoader = nullptr;

// The bytes of a schema file with every schemaLocation replaced by the absolute,
// percent-encoded file URI of the file it names (resolved relative to the schema's
// folder, without regard to case). libxml2 rejects non-ASCII locations before any
// loader sees them; an encoded URI passes and comes back here to be decoded.
QByteArray rewriteLocations(const QByteArray &bytes, const QString &schemaFile)
{
    // Only the declaration near the start is looked at; without this one the locations are decoded
    // as UTF-8.
    const bool cp1251 = bytes.left(200).toLower().contains("encoding=\"windows-1251\"")
                        || bytes.left(200).toLower().contains("encoding='windows-1251'");
    const QDir base = QFileInfo(schemaFile).absoluteDir();
    static const QByteArray key = "schemaLocation";
    QByteArray out;
    out.reserve(bytes.size() + 1024);
    qsizetype pos = 0;
    for (;;) {
        const qsizetype at = bytes.indexOf(key, pos);
        if (at < 0)
            break;
        qsizetype q = at + key.size();
        while (q < bytes.size() && (bytes[q] == ' ' || bytes[q] == '=' || bytes[q] == '\t'))
            ++q;
        // The word occurs without a quoted value, for example in running text: copy it through and
        // search on behind it.
        if (q >= bytes.size() || (bytes[q] != '"' && bytes[q] != '\'')) {
            out += bytes.mid(pos, q - pos);
            pos = q;
            continue;
        }
        const char quote = bytes[q];
        const qsizetype close = bytes.indexOf(quote, q + 1);
        // No closing quote: stop here, and the tail from pos is appended unchanged after the loop.
        if (close < 0)
            break;
        const QByteArray raw = bytes.mid(q + 1, close - q - 1);
        const QString location = cp1251 ? Cp1251::decode(raw) : QString::fromUtf8(raw);
        // Locations with a scheme, such as http, are not looked up. They and files that are not
        // found keep their original bytes.
        const QString resolved = QUrl(location).isRelative() || location.startsWith('/')
                                     ? resolvePath(base.absoluteFilePath(location))
                                     : QString();
        // Copies up to and including the opening quote. Setting pos to the closing quote below
        // lets the next copy carry that quote over.
        out += bytes.mid(pos, q + 1 - pos);
        out += resolved.isEmpty() ? raw : QUrl::fromLocalFile(resolved).toEncoded();
        pos = close;
    }
    out += bytes.mid(pos);
    return out;
}

xmlParserInputPtr resolvingLoader(const char *url, const char *id, xmlParserCtxtPtr ctxt)
{
    if (url) {
        const QString resolved = resolvePath(QString::fromUtf8(url));
        if (!resolved.isEmpty()) {
            if (resolved.endsWith(QLatin1String(".xsd"), Qt::CaseInsensitive)) {
                QFile f(resolved);
                if (f.open(QIODevice::ReadOnly)) {
                    const QByteArray data = rewriteLocations(f.readAll(), resolved);
                    // The buffer takes its own copy of the bytes, so data may go out of scope
                    // while the parser still reads.
                    xmlParserInputBufferPtr buf = xmlParserInputBufferCreateMem(
                        data.constData(), int(data.size()), XML_CHAR_ENCODING_NONE);
                    xmlParserInputPtr input = buf ? xmlNewIOInputStream(ctxt, buf, XML_CHAR_ENCODING_NONE)
                                                  : nullptr;
                    if (input) {
                        const QByteArray name = QUrl::fromLocalFile(resolved).toEncoded();
                        // The name gives nested locations a base and error messages a file. It is
                        // duplicated with xmlStrdup because libxml2 frees it together with the
                        // input.
                        input->filename = reinterpret_cast<const char *>(xmlStrdup(
                            reinterpret_cast<const xmlChar *>(name.constData())));
                        return input;
                    }
                    if (buf)
                        xmlFreeParserInputBuffer(buf);
                }
            }
            return g_defaultLoader(resolved.toUtf8().constData(), id, ctxt);
        }
    }
    return g_defaultLoader(url, id, ctxt);
}

void collect(void *ctx, const xmlError *error)
{
    // Warnings (the Fund's IRIs are "not a valid URI" to libxml2) do not make a
    // file invalid.
    if (error->level < XML_ERR_ERROR || error->code == XML_WAR_NS_URI
        || error->code == XML_WAR_NS_URI_RELATIVE)
        return;
    auto *messages = static_cast<QStringList *>(ctx);
    QString text = QString::fromUtf8(error->message ? error->message : "").trimmed();
    QString where = error->file ? QFileInfo(QString::fromUtf8(error->file)).fileName() : QString();
    messages->append(QStringLiteral("%1 line %2: %3").arg(where).arg(error->line).arg(text));
}

void structuredCollect(void *ctx, xmlErrorPtr error)
{
    collect(ctx, error);
}

void installLoader()
{
    // Without this guard a second call would save resolvingLoader as its own fallback, and it
    // would call itself without end.
    if (!g_defaultLoader) {
        xmlInitParser();
        g_defaultLoader = xmlGetExternalEntityLoader();
        xmlSetExternalEntityLoader(resolvingLoader);
    }
}

} // namespace

QStringList validate(const QString &xmlFile, const QString &xsdFile)
{
    installLoader();
    QStringList messages;

    const QString xsd = resolvePath(xsdFile);
    if (xsd.isEmpty())
        return {QStringLiteral("schema not found: %1").arg(xsdFile)};

    // The handler keeps a pointer to the local list, so it must be cleared on each path that
    // returns after this point.
    xmlSetStructuredErrorFunc(&messages, structuredCollect);
    xmlSchemaParserCtxtPtr pctxt =
        xmlSchemaNewParserCtxt(QUrl::fromLocalFile(xsd).toEncoded().constData());
    xmlSchemaPtr schema = pctxt ? xmlSchemaParse(pctxt) : nullptr;
    // The parsed schema does not depend on its parser context, which can go before the schema is
    // used.
    if (pctxt)
        xmlSchemaFreeParserCtxt(pctxt);
    if (!schema) {
        xmlSetStructuredErrorFunc(nullptr, nullptr);
        messages.prepend(QStringLiteral("schema cannot be loaded: %1").arg(xsd));
        return messages;
    }
    // Warnings of the schema itself are not about the file.
    messages.clear();

    // Errors in parsing the file reach messages through the handler set above; the generic text
    // below is added only if none came. NONET forbids fetching over the network.
    xmlDocPtr doc = xmlReadFile(QFile::encodeName(xmlFile).constData(), nullptr, XML_PARSE_NONET);
    if (!doc) {
        if (messages.isEmpty())
            messages.append(QStringLiteral("file cannot be parsed: %1").arg(xmlFile));
    } else {
        xmlSchemaValidCtxtPtr vctxt = xmlSchemaNewValidCtxt(schema);
        xmlSchemaSetValidStructuredErrors(vctxt, structuredCollect, &messages);
        const int rc = xmlSchemaValidateDoc(vctxt, doc);
        // Callers read an empty list as valid, so a non-zero code without any message still has to
        // leave an entry.
        if (rc != 0 && messages.isEmpty())
            messages.append(QStringLiteral("validation failed with code %1").arg(rc));
        xmlSchemaFreeValidCtxt(vctxt);
        xmlFreeDoc(doc);
    }
    xmlSchemaFree(schema);
    xmlSetStructuredErrorFunc(nullptr, nullptr);
    return messages;
}

// Drops the default namespace declaration from the root tag: <Doc xmlns="urn:x" a="1"> becomes
// <Doc a="1">. Prefixed declarations stay, and input without a match is returned as it is.
QByteArray withoutRootNamespace(const QByteArray &xml)
{
    // The root's start tag: the first "<" that opens an element (not "<?" or "<!").
    qsizetype start = 0;
    while ((start = xml.indexOf('<', start)) >= 0
           && start + 1 < xml.size() && (xml.at(start + 1) == '?' || xml.at(start + 1) == '!'))
        ++start;
    if (start < 0)
        return xml;
    const qsizetype end = xml.indexOf('>', start);
    const qsizetype at = xml.indexOf(" xmlns=\"", start);
    // A declaration found behind the end of the root tag belongs to an inner element and is left
    // alone.
    if (end < 0 || at < 0 || at > end)
        return xml;
    // 8 is the length of the searched text with its leading blank and opening quote. For "urn:x"
    // the closing quote lies at + 13, so 14 bytes are removed.
    const qsizetype close = xml.indexOf('"', at + 8);
    if (close < 0 || close > end)
        return xml;
    QByteArray out = xml;
    out.remove(at, close + 1 - at);
    return out;
}

QStringList validateWithoutRootNamespace(const QString &xmlFile, const QString &xsdFile)
{
    QFile in(xmlFile);
    if (!in.open(QIODevice::ReadOnly))
        return {QStringLiteral("file cannot be read: %1").arg(xmlFile)};
    const QByteArray copy = withoutRootNamespace(in.readAll());
    const QString copyPath = xmlFile + QStringLiteral(".nons");
    QFile out(copyPath);
    if (!out.open(QIODevice::WriteOnly) || out.write(copy) != copy.size())
        return {QStringLiteral("copy cannot be written: %1").arg(copyPath)};
    // Closed before validating, so that buffered bytes are on disk when libxml2 opens the copy by
    // name.
    out.close();
    const QStringList messages = validate(copyPath, xsdFile);
    QFile::remove(copyPath);
    return messages;
}

QStringList validateElement(const QString &xmlFile, const QString &elementName, const QString &xsdFile)
{
    xmlDocPtr doc = xmlReadFile(QFile::encodeName(xmlFile).constData(), nullptr, XML_PARSE_NONET);
    if (!doc)
        return {QStringLiteral("file cannot be parsed: %1").arg(xmlFile)};
    const QByteArray wanted = elementName.toUtf8();
    // Searches depth first in document order and returns the first match. The name is compared
    // without prefix or namespace; std::function lets the lambda call itself.
    std::function<xmlNodePtr(xmlNodePtr)> find = [&](xmlNodePtr n) -> xmlNodePtr {
        for (; n; n = n->next) {
            if (n->type == XML_ELEMENT_NODE && wanted == reinterpret_cast<const char *>(n->name))
                return n;
            if (xmlNodePtr c = find(n->children))
                return c;
        }
        return nullptr;
    };
    xmlNodePtr node = find(xmlDocGetRootElement(doc));
    if (!node) {
        xmlFreeDoc(doc);
        return {QStringLiteral("no element %1 in %2").arg(elementName, xmlFile)};
    }
    // The element alone, its namespace declared on it as the file declares it above.
    xmlDocPtr part = xmlNewDoc(reinterpret_cast<const xmlChar *>("1.0"));
    // The 1 asks for a deep copy, with attributes and children. The copy belongs to part, so both
    // documents can be freed separately.
    xmlNodePtr copy = xmlDocCopyNode(node, part, 1);
    xmlDocSetRootElement(part, copy);
    xmlReconciliateNs(part, copy);
    const QString partPath = xmlFile + QStringLiteral(".part");
    // Format 0 adds no indentation, which could otherwise change the content being checked.
    const int written = xmlSaveFormatFileEnc(QFile::encodeName(partPath).constData(), part, "UTF-8", 0);
    xmlFreeDoc(part);
    xmlFreeDoc(doc);
    if (written < 0)
        return {QStringLiteral("part cannot be written: %1").arg(partPath)};
    const QStringList messages = validate(partPath, xsdFile);
    QFile::remove(partPath);
    return messages;
}

// Checks only that the file parses, with no schema involved. A document can come back and still
// leave messages, for example about an undeclared prefix, so the list and not the pointer is the
// result.
QStringList parse(const QString &xmlFile)
{
    QStringList messages;
    xmlSetStructuredErrorFunc(&messages, structuredCollect);
    xmlDocPtr doc = xmlReadFile(QFile::encodeName(xmlFile).constData(), nullptr, XML_PARSE_NONET);
    if (!doc && messages.isEmpty())
        messages.append(QStringLiteral("file cannot be parsed: %1").arg(xmlFile));
    if (doc)
        xmlFreeDoc(doc);
    xmlSetStructuredErrorFunc(nullptr, nullptr);
    return messages;
}

} // namespace xsdcheck
