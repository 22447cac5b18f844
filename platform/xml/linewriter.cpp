/*
 * Builds XML text in a byte buffer, already encoded, and passes it to the device in large pieces.
 * Element calls keep a stack of open names: opening pushes, either form of closing pops, and the
 * stack's depth gives the indent. Names and values go through one encoding step, while fixed ASCII
 * markup is appended as bytes, which are the same in both encodings. The caller finishes with
 * flush(), since destroying the writer hands nothing over.
 */
#include "platform/xml/linewriter.h"

#include "platform/common/codepage.h"

namespace {
constexpr qsizetype FlushThreshold = 1 << 16;
}

XmlLineWriter::XmlLineWriter(QIODevice *device, Encoding encoding, int indentWidth)
    : m_device(device), m_encoding(encoding), m_indentWidth(indentWidth)
{
    m_buffer.reserve(FlushThreshold * 2);
}

XmlLineWriter::~XmlLineWriter() = default;

// The text is encoded whole before a byte of it is added, so when a character is refused the
// buffer holds none of that text, though markup appended before it stays.
void XmlLineWriter::put(const QString &text)
{
    if (m_encoding == Encoding::Utf8) {
        m_buffer += text.toUtf8();
    } else {
        // The code page's table (built once) maps each character; a character it
        // cannot hold is named, never written as "?".
        int bad = -1;
        const std::optional<QByteArray> bytes = Cp1251::encode(text, &bad);
        if (!bytes) {
            const QChar c = bad >= 0 ? text.at(bad) : QChar();
            throw XmlWriteError(
                QStringLiteral("Символ \"%1\" (U+%2) не представим в кодировке windows-1251: %3")
                    .arg(c)
                    .arg(c.unicode(), 4, 16, QLatin1Char('0'))
                    .arg(text));
        }
        m_buffer += *bytes;
    }
    if (m_buffer.size() >= FlushThreshold)
        flush();
}

void XmlLineWriter::putIndent(int level)
{
    const qsizetype n = qsizetype(level) * m_indentWidth;
    if (n > 0)
        m_buffer.append(n, ' ');
}

void XmlLineWriter::flush()
{
    if (m_buffer.isEmpty())
        return;
    // A short write counts as a failure too, and the buffer is cleared only after a full one.
    if (m_device->write(m_buffer) != m_buffer.size())
        throw XmlWriteError(QStringLiteral("Ошибка записи файла: %1").arg(m_device->errorString()));
    m_buffer.clear();
}

void XmlLineWriter::writeDeclaration()
{
    writeLine(m_encoding == Encoding::Utf8
                  ? QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")
                  : QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1251\"?>"));
}

void XmlLineWriter::writeText(const QString &text)
{
    put(text);
}

void XmlLineWriter::newLine()
{
    m_buffer.append("\r\n", 2);
    if (m_buffer.size() >= FlushThreshold)
        flush();
}

void XmlLineWriter::writeLine(const QString &text)
{
    put(text);
    newLine();
}

void XmlLineWriter::openTag(const QString &name)
{
    // The indent is taken before the push: with a width of 2 the root gets 0 blanks, its child 2.
    putIndent(depth());
    m_buffer.append('<');
    put(name);
    m_stack.append(name);
}

void XmlLineWriter::writeAttribute(const QString &name, const QString &value, bool always)
{
    if (value.isEmpty() && !always)
        return;
    m_buffer.append(' ');
    put(name);
    m_buffer.append("=\"", 2);
    put(filtered(value));
    m_buffer.append('"');
}

void XmlLineWriter::closeStartTag()
{
    m_buffer.append('>');
    newLine();
}

void XmlLineWriter::closeEmptyTag()
{
    if (m_stack.isEmpty())
        throw XmlWriteError(QStringLiteral("Нет открытого элемента"));
    m_stack.removeLast();
    m_buffer.append("/>", 2);
    newLine();
}

void XmlLineWriter::closeTag()
{
    if (m_stack.isEmpty())
        throw XmlWriteError(QStringLiteral("Нет открытого элемента"));
    // Popped before the indent is counted, so the closing tag lines up with its opening tag.
    const QString name = m_stack.takeLast();
    putIndent(depth());
    m_buffer.append("</", 2);
    put(name);
    m_buffer.append('>');
    newLine();
}

void XmlLineWriter::writeElement(const QString &name, const QString &value, bool always)
{
    // Emptiness is judged before the filter: a value of "<>" under deleteMarkupChars passes this
    // test and gives an element without text.
    if (value.isEmpty() && !always)
        return;
    putIndent(depth());
    m_buffer.append('<');
    put(name);
    m_buffer.append('>');
    put(filtered(value));
    m_buffer.append("</", 2);
    put(name);
    m_buffer.append('>');
    newLine();
}

QString XmlLineWriter::deleteMarkupChars(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (QChar c : value) {
        switch (c.unicode()) {
        case '&': case '<': case '>': case '"': case '\'':
            break;
        default:
            out.append(c);
        }
    }
    return out;
}

QString XmlLineWriter::escapeEntities(const QString &value)
{
    QString s = value.trimmed();
    // The ampersand goes first; otherwise the one in a fresh "&lt;" would turn it into "&amp;lt;".
    s.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    s.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    s.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    s.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    return s;
}
