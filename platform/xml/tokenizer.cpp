/*
 * Turns an XML document into a flat list of lines, one tag or one text each, and walks such a list
 * again from a file. Parsing gathers characters until a tag, comment, instruction or DTD arrives,
 * then writes them as one text line before it. Reading back rests on a rule kept by the writing
 * side: a line beginning with "<" is markup and other lines are text. The walker holds no position
 * of its own; it moves the line file forward and shares the caller's stack of entered names, so
 * the order of calls decides what is still there to be read.
 */
#include "platform/xml/tokenizer.h"
#include "platform/common/ownfiles.h"

#include <QFileInfo>
#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringConverter>
#include <QXmlStreamReader>

namespace {

// A line of 0 or less means that no line applies: ("a.xml", 12, "m") gives "a.xml, строка 12: m",
// and with 0 it gives "a.xml: m".
QString errorText(const QString &file, qint64 line, const QString &message)
{
    if (line > 0)
        return QStringLiteral("%1, строка %2: %3").arg(file).arg(line).arg(message);
    return QStringLiteral("%1: %2").arg(file, message);
}

// Line breaks with the blanks around them become one blank; the ends stay.
QString breaksToBlank(const QString &text)
{
    static const QRegularExpression br(QStringLiteral("[ \\t]*(\\r\\n|\\r|\\n)[ \\t]*"));
    return QString(text).replace(br, QStringLiteral(" "));
}

QString attrValue(const QString &v)
{
    // The parser has decoded the value, so a double quote in it would end the attribute early in
    // the written tag; "<" and ">" can stay, because an opening line is told by its beginning.
    QString s = XmlOneLine(v);
    s.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    return s;
}

// The parser's messages (as Qt words them) and what the user reads instead; %1 and
// %2 stand for what the message names.
struct ParserMessage {
    // Read as Latin-1 and also used as the key for Qt's catalogue, so it must match the parser's
    // wording to the letter.
    const char *english;
    const char *russian;
};
const ParserMessage parserMessages[] = {
    {"Opening and ending tag mismatch.", "закрывающий тег не соответствует открывающему"},
    {"Extra content at end of document.", "лишнее содержимое после конца документа"},
    {"Expected %1, but got '%2'.", "ожидалось %1, а встретилось '%2'"},
    {"Unexpected '%1'.", "неожиданное '%1'"},
    {"Expected character data.", "ожидался текст"},
    {"Start tag expected.", "нет открывающего тега"},
    {"Invalid document.", "документ не XML"},
    {"Invalid XML character.", "недопустимый в XML знак"},
    {"Invalid XML name.", "недопустимое имя в XML"},
    {"Invalid character reference.", "неверная ссылка на знак"},
    {"Encountered incorrectly encoded content.", "текст не в объявленной кодировке"},
    {"Attribute '%1' redefined.", "атрибут '%1' указан дважды"},
    {"Entity '%1' not declared.", "сущность '%1' не объявлена"},
    {"Invalid entity value.", "неверное значение сущности"},
    {"Self-referencing entity detected.", "сущность ссылается сама на себя"},
    {"Entity expands to more characters than the entity expansion limit.", "сущность раскрывается в слишком длинный текст"},
    {"Reference to unparsed entity '%1'.", "ссылка на неразбираемую сущность '%1'"},
    {"Reference to external entity '%1' in attribute value.", "ссылка на внешнюю сущность '%1' в значении атрибута"},
    {"NDATA in parameter entity declaration.", "NDATA в объявлении параметрической сущности"},
    {"Sequence ']]>' not allowed in content.", "последовательность ']]>' в тексте недопустима"},
    {"Namespace prefix '%1' not declared", "префикс пространства имен '%1' не объявлен"},
    {"Illegal namespace declaration.", "неверное объявление пространства имен"},
    {"Unexpected character '%1' in public id literal.", "недопустимый знак '%1' в публичном идентификаторе"},
    {"XML declaration not at start of document.", "объявление XML не в начале документа"},
    {"Invalid XML version string.", "неверная версия XML"},
    {"Unsupported XML version.", "версия XML не поддерживается"},
    {"Encoding %1 is unsupported", "кодировка %1 не поддерживается"},
    {"%1 is an invalid encoding name.", "неверное имя кодировки %1"},
    {"The standalone pseudo attribute must appear after the encoding.", "атрибут standalone должен стоять после encoding"},
    {"Invalid attribute in XML declaration.", "неверный атрибут в объявлении XML"},
    {"Standalone accepts only yes or no.", "standalone может быть только yes или no"},
    {"%1 is an invalid processing instruction name.", "неверное имя инструкции обработки %1"},
    {"Invalid processing instruction name.", "неверное имя инструкции обработки"},
};

// Each template becomes a pattern that must cover the whole message, and its places become
// captures that fill the Russian text. For example "Expected 'a' or 'b', but got 'c'." captures
// "'a' or 'b'" and "c", and yields "ожидалось 'a' или 'b', а встретилось 'c'".
QString russianParserMessage(const QString &english)
{
    for (const ParserMessage &m : parserMessages) {
        // The parser speaks through Qt's catalogue when one is loaded: its message is
        // met in English or in the catalogue's words.
        QRegularExpressionMatch match;
        for (const QString &said : {QString::fromLatin1(m.english), QCoreApplication::translate("QXmlStream", m.english)}) {
            QString pattern = QRegularExpression::escape(said);
            // escape() puts a backslash before the percent sign, so the escaped places are
            // replaced first; taking "%1" first would leave that backslash to turn the capture's
            // bracket into a plain character.
            for (const char *place : {"\\%1", "\\%2", "%1", "%2"})
                pattern.replace(QLatin1String(place), QLatin1String("(.*)"));
            match = QRegularExpression(QRegularExpression::anchoredPattern(pattern)).match(english.trimmed());
            if (match.hasMatch())
                break;
        }
        if (!match.hasMatch())
            continue;
        QString out = QString::fromUtf8(m.russian);
        for (int i = 1; i <= match.lastCapturedIndex(); ++i) {
            QString named = match.captured(i);
            // The parser's list of what it expected: "'a', 'b', or 'c'".
            named.replace(QLatin1String(", or "), QStringLiteral(" или ")).replace(QLatin1String(" or "), QStringLiteral(" или "));
            // Qt's catalogue quotes the items in its own marks.
            named.replace(QChar(0x00AB), QLatin1Char('\'')).replace(QChar(0x00BB), QLatin1Char('\''));
            out.replace(QStringLiteral("%%1").arg(i), named);
        }
        return out;
    }
    // A message this program does not know yet: the parser's own words, marked as such.
    return QStringLiteral("файл не является правильным XML (%1)").arg(english.trimmed());
}

} // namespace

QString XmlReaderMessage(const QXmlStreamReader &reader)
{
    switch (reader.error()) {
    case QXmlStreamReader::NoError:
        return {};
    case QXmlStreamReader::PrematureEndOfDocumentError:
        return QStringLiteral("файл оборван: неожиданный конец документа");
    case QXmlStreamReader::NotWellFormedError:
        return QStringLiteral("файл поврежден: ") + russianParserMessage(reader.errorString());
    default:
        // Raised by a reader of this program: its own words.
        return reader.errorString();
    }
}

// Line breaks (with the blanks around them) become one blank; blanks at both
// ends go.
QString XmlOneLine(const QString &text)
{
    if (!text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text.trimmed();
    QString s = text;
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Empty pieces are dropped, so a run of breaks gives one blank: " a\r\n\r\n  b " becomes "a
    // b".
    QStringList parts;
    for (const QString &p : s.split(QLatin1Char('\n'))) {
        const QString t = p.trimmed();
        if (!t.isEmpty())
            parts.append(t);
    }
    return parts.join(QLatin1Char(' '));
}

XmlTokenizeError::XmlTokenizeError(const QString &file, qint64 line, const QString &message)
    : std::runtime_error(errorText(file, line, message).toStdString()), m_file(file), m_line(line), m_message(message)
{
}

// Lines are gathered in memory and returned only when the whole document has been parsed; an error
// on the last line discards them all.
QStringList TokenizeXml(const QByteArray &data, const QString &name)
{
    QStringList out;
    QXmlStreamReader r(data);
    QString text;           // characters waiting for the next tag
    auto flushText = [&] {
        QString t = XmlOneLine(text);
        // Only the first character matters to a reader of lines. "<b>" is written "&lt;b>"; a text
        // reading "&lt;" is written "&amp;lt;", without which ReadElementText would give it back
        // as "<".
        if (!t.isEmpty()) {
            // A text must never pass for a tag: a leading "<" or "&" is escaped.
            if (t.startsWith(QLatin1Char('<')))
                t.replace(0, 1, QStringLiteral("&lt;"));
            else if (t.startsWith(QLatin1Char('&')))
                t.replace(0, 1, QStringLiteral("&amp;"));
            out.append(t);
        }
        text.clear();
    };
    while (!r.atEnd()) {
        switch (r.readNext()) {
        case QXmlStreamReader::StartDocument: {
            if (r.documentVersion().isEmpty())
                break;          // no declaration in the file
            QString decl = QStringLiteral("<?xml version=\"%1\"").arg(r.documentVersion());
            if (!r.documentEncoding().isEmpty())
                decl += QStringLiteral(" encoding=\"%1\"").arg(r.documentEncoding());
            if (r.isStandaloneDocument())
                decl += QStringLiteral(" standalone=\"yes\"");
            out.append(decl + QStringLiteral("?>"));
            break;
        }
        case QXmlStreamReader::StartElement: {
            flushText();
            QString tag = QLatin1Char('<') + r.qualifiedName().toString();
            for (const QXmlStreamNamespaceDeclaration &ns : r.namespaceDeclarations()) {
                tag += ns.prefix().isEmpty() ? QStringLiteral(" xmlns=\"") : QStringLiteral(" xmlns:%1=\"").arg(ns.prefix());
                tag += attrValue(ns.namespaceUri().toString()) + QLatin1Char('"');
            }
            for (const QXmlStreamAttribute &a : r.attributes()) {
                // Such an attribute was supplied by a default in the DTD and does not stand in the
                // element's tag.
                if (a.isDefault())
                    continue;
                tag += QStringLiteral(" %1=\"%2\"").arg(a.qualifiedName().toString(), attrValue(a.value().toString()));
            }
            out.append(tag + QLatin1Char('>'));
            break;
        }
        case QXmlStreamReader::EndElement:
            flushText();
            out.append(QStringLiteral("</%1>").arg(r.qualifiedName()));
            break;
        case QXmlStreamReader::Characters:
            // One text may arrive in several tokens, for instance around a CDATA section, so it is
            // only collected here: "a" followed by a CDATA "b" gives one line "ab". A comment does
            // split a text, as it flushes first.
            text += r.text();
            break;
        case QXmlStreamReader::Comment:
            flushText();
            out.append(QStringLiteral("<!--%1-->").arg(breaksToBlank(r.text().toString())));
            break;
        case QXmlStreamReader::ProcessingInstruction: {
            flushText();
            const QString data = XmlOneLine(r.processingInstructionData().toString());
            out.append(QStringLiteral("<?%1%2?>").arg(r.processingInstructionTarget(),
                                                      data.isEmpty() ? QString() : QLatin1Char(' ') + data));
            break;
        }
        case QXmlStreamReader::DTD:
            flushText();
            out.append(XmlOneLine(r.text().toString()));
            break;
        default:
            break;
        }
    }
    // An error ends the loop too, as atEnd() is then true, so it has to be told apart from a
    // normal end here.
    if (r.hasError())
        throw XmlTokenizeError(name, r.lineNumber(), XmlReaderMessage(r));
    return out;
}

bool TokenizeXmlFile(const QString &source, const QString &dest)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        throw XmlTokenizeError(source, 0, QStringLiteral("файл не читается: %1").arg(in.errorString()));
    // readAll() returns what it got even when reading fails, so only error() tells a part of the
    // file from the whole.
    const QByteArray data = in.readAll();
    if (in.error() != QFileDevice::NoError)
        throw XmlTokenizeError(source, 0, QStringLiteral("файл не читается: %1").arg(in.errorString()));
    in.close();
    // Tokenized before the target is opened: a malformed source throws while dest has not been
    // touched.
    const QStringList lines = TokenizeXml(data, source);

    ownfiles::OwnSaveFile out(dest);
    if (!out.open(QIODevice::WriteOnly))
        throw XmlTokenizeError(dest, 0, QStringLiteral("файл не записывается: %1").arg(out.errorString()));
    QByteArray buf;
    for (const QString &l : lines) {
        buf += l.toUtf8();
        buf += "\r\n";
    }
    if (out.write(buf) != buf.size() || !out.commit())
        throw XmlTokenizeError(dest, 0, QStringLiteral("файл не записывается: %1").arg(out.errorString()));
    return true;
}

// ---------------------------------------------------------------- line file

XmlLineFile::~XmlLineFile() = default;

// An earlier file and its pushed lines are dropped first, even if the new one then fails to open;
// in that case fileName() still gives the earlier path.
void XmlLineFile::open(const QString &path)
{
    close();
    auto f = std::make_unique<QFile>(path);
    if (!f->open(QIODevice::ReadOnly))
        throw XmlTokenizeError(path, 0, QStringLiteral("файл не читается: %1").arg(f->errorString()));
    m_path = path;
    m_file = std::move(f);
    m_stream = std::make_unique<QTextStream>(m_file.get());
    m_stream->setEncoding(QStringConverter::Utf8);
}

void XmlLineFile::close()
{
    // The stream points at the file and so goes first; the destructor keeps this order because
    // m_stream is declared after m_file.
    m_stream.reset();
    m_file.reset();
    m_pushed.clear();
}

bool XmlLineFile::atEnd() const
{
    return m_pushed.isEmpty() && (!m_stream || m_stream->atEnd());
}

// An empty result may also be an empty line; atEnd(), asked beforehand, tells the two apart.
QString XmlLineFile::readLine()
{
    if (!m_pushed.isEmpty())
        return m_pushed.takeLast();
    if (!m_stream || m_stream->atEnd())
        return {};
    QString l = m_stream->readLine();
    if (l.endsWith(QLatin1Char('\r')))
        l.chop(1);
    return l;
}

void XmlLineFile::unreadLine(const QString &line)
{
    // Last in, first out: after giving back A and then B, readLine() returns B, then A.
    m_pushed.append(line);
}

// ---------------------------------------------------------------- walk

QString XmlElementWalker::closingLine() const
{
    return m_stack.isEmpty() ? QString() : QStringLiteral("</%1>").arg(m_stack.last());
}

// Any depth counts, not only direct children: inside A, a search for C passes over a B and finds a
// C within it. With an empty stack the search runs to the end of the file.
bool XmlElementWalker::FindElement(const QString &name)
{
    const QString prefix = QLatin1Char('<') + name;
    while (!m_file.atEnd()) {
        const QString line = m_file.readLine();
        if (!m_stack.isEmpty() && line == closingLine())
            return false;
        if (line.startsWith(prefix)) {
            m_stack.append(name);
            return true;
        }
    }
    return false;
}

// Whatever is left of the element, children included, is skipped unread, so this may be called
// from any point inside it.
void XmlElementWalker::LeaveElement()
{
    if (m_stack.isEmpty())
        return;
    const QString closing = closingLine();
    while (!m_file.atEnd()) {
        if (m_file.readLine() == closing) {
            m_stack.removeLast();
            return;
        }
    }
}

// The tag's line is consumed but its name is not pushed, so a caller going into that child adds
// the name to the shared stack itself; FindElement would look past it.
QString XmlElementWalker::NextChildName()
{
    if (m_stack.isEmpty())
        throw std::logic_error("NextChildName: no element has been entered");
    const QString closing = closingLine();
    QString name;
    while (name.isEmpty() && !m_file.atEnd()) {
        const QString line = m_file.readLine();
        if (line == closing)
            return line;
        if (!line.startsWith(QLatin1Char('<')))
            continue;               // a text (or an empty line) is passed over
        name = line.mid(1);
        // The cuts together leave the part before the earliest stop: "<B a="1/2">" gives "B". A
        // child's closing line "</B>" is cut at its "/" to an empty name, which keeps the loop
        // going.
        for (QChar stop : {QLatin1Char(' '), QLatin1Char('/'), QLatin1Char('>')}) {
            const qsizetype at = name.indexOf(stop);
            if (at >= 0)
                name.truncate(at);
        }
    }
    return name;
}

QString XmlElementWalker::ReadElementText()
{
    if (m_file.atEnd())
        return {};
    const QString line = m_file.readLine();
    if (line.startsWith(QLatin1Char('<'))) {
        m_file.unreadLine(line);
        return {};
    }
    // Undoes the escape made by TokenizeXml, which touches the first character only: "&amp;lt;"
    // comes back as "&lt;".
    if (line.startsWith(QLatin1String("&lt;")))
        return QLatin1Char('<') + line.mid(4);
    if (line.startsWith(QLatin1String("&amp;")))
        return QLatin1Char('&') + line.mid(5);
    return line;
}
