#pragma once
// Line-oriented XML writer shared by every export: one tag or one simple element a
// line, a fixed indent per open element, the names of the open elements kept on a
// stack for the closing tags, CR LF line ends, UTF-8 or Windows-1251 output, and a
// pluggable filter that every value passes through. A character that the code page
// cannot hold is an error, never a "?".
#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <stdexcept>

class XmlWriteError : public std::runtime_error {
public:
    explicit XmlWriteError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

class XmlLineWriter {
public:
    enum class Encoding { Utf8, Windows1251 };
    using TextFilter = std::function<QString(const QString &)>;

    // The writer does not own the device; it buffers and hands the bytes over on
    // flush() (and whenever the buffer grows large). The device must be open.
    XmlLineWriter(QIODevice *device, Encoding encoding, int indentWidth);
    ~XmlLineWriter();
    XmlLineWriter(const XmlLineWriter &) = delete;
    XmlLineWriter &operator=(const XmlLineWriter &) = delete;

    // Values of attributes and elements pass through this filter; none by default.
    void setTextFilter(TextFilter filter) { m_filter = std::move(filter); }
    QString filtered(const QString &value) const { return m_filter ? m_filter(value) : value; }

    // <?xml version="1.0" encoding="UTF-8"?> or ... encoding="windows-1251"?> and a line end.
    void writeDeclaration();
    // Raw text, encoded; writeLine adds the line end. No filter, no indent.
    void writeText(const QString &text);
    void writeLine(const QString &text);
    void newLine();

    // Indent and "<name"; the name is pushed.
    void openTag(const QString &name);
    // " name="value"" (filtered value); nothing when the value is empty and not always.
    void writeAttribute(const QString &name, const QString &value, bool always);
    // ">" and a line end: the element gets children.
    void closeStartTag();
    // "/>" and a line end: the element just opened has no children; it is popped.
    void closeEmptyTag();
    // Pops the innermost name and writes its closing tag on a line of its own.
    void closeTag();
    // Indent, <name>value</name> (filtered value) and a line end; nothing when the
    // value is empty and not always. An empty value written always gives <name></name>.
    void writeElement(const QString &name, const QString &value, bool always);

    int depth() const { return int(m_stack.size()); }
    const QStringList &openElements() const { return m_stack; }
    void clearStack() { m_stack.clear(); }

    // Hands the buffered bytes to the device; throws XmlWriteError when it refuses them.
    void flush();

    // Standard filters.
    // Removes & < > " and ' (a file format that forbids entities).
    static QString deleteMarkupChars(const QString &value);
    // Trims, then replaces & < > and the double quote by their entities, in this order.
    static QString escapeEntities(const QString &value);

private:
    void put(const QString &text);
    void putIndent(int level);

    QIODevice *m_device;
    Encoding m_encoding;
    int m_indentWidth;
    TextFilter m_filter;
    QStringList m_stack;
    QByteArray m_buffer;
    // Opened once: a converter costs far more to open than a value to convert.
};
