#pragma once
// The import side of XML: a received file is rewritten into a text file of one tag
// or one text a line, which the import windows then walk with a stack of entered
// elements (TCustom_imp).
//
// The file is read by a real XML parser (QXmlStreamReader), so that:
//  - the encoding the file declares (Windows-1251, UTF-8 ...) is honoured;
//  - entities and character references are decoded in texts and attribute values;
//  - a ">" inside an attribute value stays inside its tag;
//  - an empty element, written "<a/>" or "<a></a>", gives the two lines "<a>" and
//    "</a>", so that entering it and leaving it work like any other element;
//  - a file that is not well-formed is refused with the parser's message and line,
//    and nothing is written.
//
// Lines of the tokenized file (UTF-8, each ended by CR LF):
//  - the XML declaration as "<?xml version="1.0" encoding="windows-1251"?>" (the
//    values the file declares), processing instructions "<?target data?>",
//    comments "<!--text-->";
//  - opening tags "<Name>" or "<Name a="1" b="2">" (namespace declarations first,
//    then the attributes in file order, values decoded; only a double quote inside a
//    value is written as &quot;), closing tags "</Name>";
//  - texts: the characters between two tags, decoded, with blanks at both ends
//    removed and every line break (with the blanks around it) made one blank;
//    texts of blanks only give no line; a text that would begin with "<" or "&"
//    has that first character written as "&lt;" or "&amp;", so that no text
//    passes for a tag (ReadElementText gives the character back).
// The file is UTF-8 whatever the source's code page: decoded characters need not
// fit the source's code page. Read it through XmlLineFile.
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <QXmlStreamReader>
#include <memory>
#include <stdexcept>

// A source that could not be read or tokenized. For a file that is not well-formed
// line() is the parser's line (1-based) and message() the parser's message.
class XmlTokenizeError : public std::runtime_error {
public:
    XmlTokenizeError(const QString &file, qint64 line, const QString &message);
    QString file() const { return m_file; }
    qint64 line() const { return m_line; }          // 0 when no line applies
    QString message() const { return m_message; }
    // "<file>, строка <line>: <message>" (without the line part when line() is 0).
    QString text() const { return QString::fromUtf8(what()); }

private:
    QString m_file;
    qint64 m_line;
    QString m_message;
};

// What the parser found wrong with a file that is not well-formed, in Russian, for the
// user to read ("файл оборван: неожиданный конец документа"); the kinds of fault the
// parser reports, each with what it names (the tag expected, the entity, ...).
// Without the line: the callers put it in front, "<file>, строка <line>: ...".
QString XmlReaderMessage(const QXmlStreamReader &reader);

// A text as the tokenized form writes it: line breaks (with the blanks around them)
// become one blank, blanks at both ends go.
QString XmlOneLine(const QString &text);

// The lines of the tokenized form of an XML document (see above). Throws
// XmlTokenizeError naming `name` for a document that is not well-formed.
QStringList TokenizeXml(const QByteArray &data, const QString &name = {});

// Writes the tokenized form of `source` to `dest`, replacing it; true when done.
// A source that cannot be opened or is not well-formed, or a target that cannot be
// written, throws XmlTokenizeError; in every such case `dest` is left as it was.
bool TokenizeXmlFile(const QString &source, const QString &dest);

// Reads a tokenized file line by line; a line can be given back to be read again.
class XmlLineFile {
public:
    XmlLineFile() = default;
    ~XmlLineFile();
    XmlLineFile(const XmlLineFile &) = delete;
    XmlLineFile &operator=(const XmlLineFile &) = delete;

    // Opens for reading; throws XmlTokenizeError when the file cannot be opened.
    void open(const QString &path);
    void close();
    bool isOpen() const { return m_file != nullptr; }
    QString fileName() const { return m_path; }

    bool atEnd() const;
    // The next line, without its line end; an empty text at the end of the file.
    QString readLine();
    // The next readLine() gives this line again.
    void unreadLine(const QString &line);

private:
    QString m_path;
    std::unique_ptr<QFile> m_file;
    std::unique_ptr<QTextStream> m_stream;
    QStringList m_pushed;
};

// The walk over a tokenized file with a stack of the entered elements (innermost
// last). Element names are compared exactly (case counts).
class XmlElementWalker {
public:
    XmlElementWalker(XmlLineFile &file, QStringList &stack) : m_file(file), m_stack(stack) {}

    // Reads lines until one begins with "<" + name (a prefix test: "<NameLonger ..."
    // matches too; attributes may follow): pushes name, true. Stops with false at
    // the closing line of the innermost entered element (consumed, nothing popped)
    // or at the end of the file.
    bool FindElement(const QString &name);
    // Reads lines up to the closing line of the innermost element and pops it; at
    // the end of the file the stack stays as it was. Nothing happens on an empty stack.
    void LeaveElement();
    // The name of the next child's tag (text after "<" up to the first blank, "/"
    // or ">"; texts and closing tags of children are passed over); at the closing
    // line of the innermost element that whole line; at the end of the file an
    // empty text. Pushes nothing. The stack must not be empty (std::logic_error).
    QString NextChildName();
    // The text of the element just entered: the next line when it is a text (its
    // escaped first character restored);
    // otherwise (an empty element, or a child follows) an empty text, and that line
    // stays to be read.
    QString ReadElementText();

private:
    QString closingLine() const;
    XmlLineFile &m_file;
    QStringList &m_stack;
};
