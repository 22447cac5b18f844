// The import tokenizer (one tag or one text a line) and the element walk over its
// output.
#include "platform/xml/tokenizer.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Encodes test text as Windows-1251 bytes. A character the code page lacks aborts the run, so a
// bad sample can't pass for a tokenizer result.
QByteArray cp1251(const QString &s)
{
    QStringEncoder enc("windows-1251");
    const QByteArray b = enc.encode(s);
    // The error flag is set by the conversion, so it is read only after encode() has run.
    if (enc.hasError())
        qFatal("not in windows-1251");
    return b;
}

// Gives an empty array both for an empty file and for one that can't be opened. The comparisons in
// these tests expect non-empty content, so either case fails them.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces the whole file. The QFile destructor closes it on return, so the tokenizer called next
// sees everything that was written.
void writeAll(const QString &path, const QByteArray &data)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write");
    f.write(data);
}

} // namespace

// The tests share one temporary directory, removed together with the object. Each test keeps to
// its own file names there, and the rows of a data-driven test write their input again before
// using it.
class TestTokenizer : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void lines_data();
    void lines();
    void fileIsCrLfUtf8AndReplaced();
    void notWellFormedIsRefused_data();
    void notWellFormedIsRefused();
    void unreadableSource();
    void walk_data();
    void walk();
};

// Each row pairs raw bytes with the lines they must give: one entry for each declaration, comment,
// tag or text, without line ends.
void TestTokenizer::lines_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QStringList>("expected");

    // Both rows must give this same list: blanks and line breaks around a text are layout and are
    // trimmed.
    const QStringList three{"<a>", "текст", "</a>"};
    QTest::newRow("tag, text and end on one line") << QByteArray("<a>текст</a>") << three;
    QTest::newRow("the same over three lines") << QByteArray("<a>\n   текст  \n</a>\n") << three;
    QTest::newRow("tag broken over two lines")
        << QByteArray("<a x=\"1\"\n   y=\"2\">v</a>") << QStringList{"<a x=\"1\" y=\"2\">", "v", "</a>"};
    QTest::newRow("blank-only texts give no line")
        << QByteArray("<a>\n  <b>1</b>\n  \n  <c>2</c>\n</a>")
        << QStringList{"<a>", "<b>", "1", "</b>", "<c>", "2", "</c>", "</a>"};
    QTest::newRow("line breaks inside a text become one blank")
        << QByteArray("<a>  раз\n    два  \r\n три </a>") << QStringList{"<a>", "раз два три", "</a>"};
    // The decimal 1046 and the hexadecimal 416 are the same code point, hence two equal letters.
    QTest::newRow("entities decoded in texts")
        << QByteArray("<a>A &amp; B &quot;C&quot; &apos;D&apos; &#1046;&#x416;</a>")
        << QStringList{"<a>", "A & B \"C\" 'D' ЖЖ", "</a>"};
    // A line that starts with "<" has to mean a tag, so a text whose decoded form starts that way
    // keeps its first character as "&lt;"; the ">" after it stays plain. A text that decodes to a
    // literal "&lt;" would then look the same, so its ampersand stays escaped: "&amp;lt;".
    QTest::newRow("a text never passes for a tag")
        << QByteArray("<r><a>&lt;b&gt;</a><c>&amp;lt;</c></r>")
        << QStringList{"<r>", "<a>", "&lt;b>", "</a>", "<c>", "&amp;lt;", "</c>", "</r>"};
    // Values are written again in double quotes whatever the source used, so a double quote inside
    // a value must become "&quot;" while ">" can stand as it is.
    QTest::newRow("attribute values decoded, > inside a value")
        << QByteArray("<a x='1 &gt; 0' y=\"a>b\" z='q\"q'/>")
        << QStringList{"<a x=\"1 > 0\" y=\"a>b\" z=\"q&quot;q\">", "</a>"};
    // A self-closing element becomes a start line and an end line, the same as an empty pair, so
    // the walk needs no special case for it.
    QTest::newRow("self-closing element") << QByteArray("<a><b/><c x=\"1\" /></a>")
                                          << QStringList{"<a>", "<b>", "</b>", "<c x=\"1\">", "</c>", "</a>"};
    QTest::newRow("empty element") << QByteArray("<a><b></b></a>") << QStringList{"<a>", "<b>", "</b>", "</a>"};
    QTest::newRow("declaration, comment, namespace")
        << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- раз\n два -->\n<Ф xmlns=\"http://x/y\" В=\"1\">z</Ф>")
        << QStringList{"<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "<!-- раз два -->", "<Ф xmlns=\"http://x/y\" В=\"1\">", "z", "</Ф>"};
    // The "<" isn't the first character of the text, so it needs no escape.
    QTest::newRow("CDATA is text") << QByteArray("<a><![CDATA[x < y]]></a>") << QStringList{"<a>", "x < y", "</a>"};

    const QString body = QStringLiteral("<ФайлПФР><ИмяФайла>ПФР &amp; ко</ИмяФайла><Сумма>12.50</Сумма></ФайлПФР>");
    const QStringList decoded{"<ФайлПФР>", "<ИмяФайла>", "ПФР & ко", "</ИмяФайла>", "<Сумма>", "12.50", "</Сумма>", "</ФайлПФР>"};
    QTest::newRow("Windows-1251")
        << QByteArray("<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n") + cp1251(body)
        << (QStringList{"<?xml version=\"1.0\" encoding=\"windows-1251\"?>"} + decoded);
    // The declaration keeps its own spelling of the encoding; only the blank before "?>" goes.
    QTest::newRow("Windows-1251, other spelling")
        << QByteArray("<?xml version=\"1.0\" encoding=\"Windows-1251\" ?>\r\n") + cp1251(body)
        << (QStringList{"<?xml version=\"1.0\" encoding=\"Windows-1251\"?>"} + decoded);
    QTest::newRow("UTF-8") << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") + body.toUtf8()
                           << (QStringList{"<?xml version=\"1.0\" encoding=\"UTF-8\"?>"} + decoded);
    QTest::newRow("UTF-8 with byte-order mark, no declaration") << QByteArray("\xEF\xBB\xBF") + body.toUtf8() << decoded;
}

void TestTokenizer::lines()
{
    QFETCH(QByteArray, xml);
    QFETCH(QStringList, expected);
    QCOMPARE(TokenizeXml(xml, QStringLiteral("t.xml")), expected);
}

void TestTokenizer::fileIsCrLfUtf8AndReplaced()
{
    const QString src = m_dir.filePath("in.xml"), dst = m_dir.filePath("in.tmp");
    // If the target were overwritten without being cut, the tail of these 10000 bytes would follow
    // the new content and break the comparison.
    writeAll(dst, QByteArray(10000, 'x'));          // an earlier, longer file
    writeAll(src, "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n" + cp1251(QStringLiteral("<а>б</а>")));
    QVERIFY(TokenizeXmlFile(src, dst));
    // The output is UTF-8 although the declaration line, copied through, still names windows-1251:
    // a reader of the line file must not choose its decoding by that line. The last line ends in
    // CR LF too.
    QCOMPARE(readAll(dst), QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n<а>\r\nб\r\n</а>\r\n").toUtf8());
}

// Lines count from 1 and name the place where parsing stopped. The message opens differently for
// damaged content and for input that ends too early.
void TestTokenizer::notWellFormedIsRefused_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("message");   // in the user's language
    QTest::newRow("mismatched end tag") << QByteArray("<a>\n<b>\n</c>\n</a>") << 3
                                        << "файл поврежден: закрывающий тег не соответствует открывающему";
    QTest::newRow("undeclared entity") << QByteArray("<a>\n&nbsp;</a>") << 2
                                       << "файл поврежден: сущность 'nbsp' не объявлена";
    QTest::newRow("text after the root") << QByteArray("<a/>\n\nхвост") << 3
                                         << "файл поврежден: лишнее содержимое после конца документа";
    QTest::newRow("unclosed root") << QByteArray("<a>\n<b>1</b>\n") << 3
                                   << "файл оборван: неожиданный конец документа";
    QTest::newRow("cut in a tag") << QByteArray("<a>\n<b>1</b>\n<b x=\"1") << 3
                                  << "файл оборван: неожиданный конец документа";
    QTest::newRow("bare ampersand") << QByteArray("<a>\n\nR & D</a>") << 3
                                    << "файл поврежден: ожидалось '#' или '[a-zA-Z]', а встретилось ' '";
    QTest::newRow("attribute twice") << QByteArray("<a>\n<b x=\"1\" x=\"2\"/></a>") << 2
                                     << "файл поврежден: атрибут 'x' указан дважды";
    QTest::newRow("no root") << QByteArray("<?xml version=\"1.0\"?>\n") << 2
                             << "файл оборван: неожиданный конец документа";
}

void TestTokenizer::notWellFormedIsRefused()
{
    QFETCH(QByteArray, xml);
    QFETCH(int, line);
    QFETCH(QString, message);
    const QString src = m_dir.filePath("bad.xml"), dst = m_dir.filePath("bad.tmp");
    writeAll(src, xml);
    // Stands for the result of an earlier import; the last check shows that a refused source
    // leaves it untouched.
    writeAll(dst, "earlier");
    try {
        TokenizeXmlFile(src, dst);
        QFAIL("a file that is not well-formed was accepted");
    } catch (const XmlTokenizeError &e) {
        QCOMPARE(e.file(), src);
        QCOMPARE(e.line(), qint64(line));
        QCOMPARE(e.message(), message);
        QCOMPARE(e.text(), QStringLiteral("%1, строка %2: %3").arg(src).arg(line).arg(message));
    }
    QCOMPARE(readAll(dst), QByteArray("earlier"));   // nothing written
}

// Covers both ends of the conversion: a source that doesn't exist, which must not leave an empty
// target behind, and a target whose folder doesn't exist. The second source is well-formed, so
// only the target can cause that error.
void TestTokenizer::unreadableSource()
{
    const QString dst = m_dir.filePath("none.tmp");
    QVERIFY_THROWS_EXCEPTION(XmlTokenizeError, TokenizeXmlFile(m_dir.filePath("no-such.xml"), dst));
    QVERIFY(!QFile::exists(dst));
    const QString src = m_dir.filePath("ok.xml");
    writeAll(src, "<a/>");
    QVERIFY_THROWS_EXCEPTION(XmlTokenizeError, TokenizeXmlFile(src, m_dir.filePath("no/such/folder/x.tmp")));
}

// Operations: "F:name" FindElement (gives 1 or 0), "L" LeaveElement, "N"
// NextChildName (gives the name), "T" ReadElementText, "P:name" push, "O" pop.
// The trace lists the results, then "=" and the stack.
void TestTokenizer::walk_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("ops");
    QTest::addColumn<QString>("trace");

    const QByteArray doc = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                           "<Файл><Заголовок В=\"1\">з</Заголовок>"
                           "<Документы><Документ><ИНН>7701</ИНН><КПП/><Сумма>1.50</Сумма></Документ>"
                           "<Документ><ИНН>7702</ИНН></Документ></Документы><Конец/></Файл>";
    // Each successful find pushes its name and each leave pops one: after four finds, two leaves
    // drop ИНН and Документ, and two names remain.
    QTest::newRow("find and read a value")
        << doc << "F:Файл F:Документы F:Документ F:ИНН T L L" << "1 1 1 1 7701 = Файл Документы";
    // The line found is <Документы>, but the stack gets the name that was asked for, not the one
    // in the file.
    QTest::newRow("prefix: a longer name matches")
        << doc << "F:Файл F:Документ" << "1 1 = Файл Документ";
    QTest::newRow("find stops at the innermost end, keeps it")
        << doc << "F:Файл F:Заголовок F:Нет" << "1 1 0 = Файл Заголовок";
    // The failed find has already consumed the first </Документ>. The leave therefore runs on to
    // the second one, passing over that whole element, and the next line is </Документы>.
    QTest::newRow("after that, leave looks for the next end of the same name")
        << doc << "F:Файл F:Документы F:Документ F:ИНН L F:Нет L N" << "1 1 1 1 0 </Документы> = Файл Документы";
    // NextChildName doesn't push, so the stack stays at Документ throughout. The two blanks in a
    // row in the trace are the empty text of КПП.
    QTest::newRow("children named in order; empty element; end line itself")
        << doc << "F:Файл F:Документы F:Документ N N T N N"
        << "1 1 1 ИНН КПП  Сумма </Документ> = Файл Документы Документ";
    // As NextChildName only names the child, the name is pushed by hand before LeaveElement can
    // move past its end.
    QTest::newRow("children of the root, texts passed over")
        << doc << "F:Файл N N P:Документы L N N" << "1 Заголовок Документы Конец </Файл> = Файл";
    // A search never rewinds: the first one runs to the end of the file, so even the root isn't
    // found afterwards.
    QTest::newRow("end of file") << doc << "F:Нет F:Файл" << "0 0 =";
    // Two leaves empty the stack; the third, with nothing open and no lines left, does nothing and
    // doesn't throw.
    QTest::newRow("leave at the end of the file keeps the stack")
        << QByteArray("<a><b>1</b></a>") << "F:a F:b L L L" << "1 1 =";
    // With no lines left the name comes back empty. Something has to be pushed first, because an
    // empty stack makes NextChildName throw.
    QTest::newRow("next child at the end of the file")
        << QByteArray("<a><b>1</b></a>") << "F:a L P:x N" << "1  = x";
    QTest::newRow("self-closing element entered and left")
        << QByteArray("<a><b x=\"1\"/><c>2</c></a>") << "F:a F:b T L F:c T L N" << "1 1  1 2 </a> = a";
    QTest::newRow("empty-element line written as it stood")
        << QByteArray() << "F:a N N" << "1 b </a> = a";
}

void TestTokenizer::walk()
{
    QFETCH(QByteArray, xml);
    QFETCH(QString, ops);
    QFETCH(QString, trace);
    const QString path = m_dir.filePath("walk.tmp");
    // An empty document marks the one row whose line file is written directly, since the tokenizer
    // itself splits "<b/>" into two lines.
    if (xml.isEmpty()) {
        // A line file as an older tokenizer wrote it: "<b/>" on a line of its own.
        writeAll(path, "<a>\r\n<b/>\r\n</a>\r\n");
    } else {
        const QString src = m_dir.filePath("walk.xml");
        writeAll(src, xml);
        QVERIFY(TokenizeXmlFile(src, path));
    }
    XmlLineFile file;
    file.open(path);
    // The walker works on this very list, so the push, pop and clear below change what it takes
    // for the open elements.
    QStringList stack;
    XmlElementWalker w(file, stack);
    QStringList out;
    for (const QString &op : ops.split(' ')) {
        if (op.startsWith("F:"))
            out << (w.FindElement(op.mid(2)) ? "1" : "0");
        else if (op == "L")
            w.LeaveElement();
        else if (op == "N")
            out << w.NextChildName();
        else if (op == "T")
            out << w.ReadElementText();
        else if (op.startsWith("P:"))
            stack.append(op.mid(2));
        else if (op == "O")
            stack.removeLast();
    }
    out << "=" << stack;
    QCOMPARE(out.join(' '), trace);
    // Checked after every row, wherever the walk ended: asking for a child with no element open is
    // a caller's error and throws.
    QVERIFY_THROWS_EXCEPTION(std::logic_error, [&] {
        stack.clear();
        w.NextChildName();
    }());
}

TESTKIT_MAIN(TestTokenizer)
#include "tst_tokenizer.moc"
#include "testkit/suite.h"
