// Reads template files (format: platform/report/README.md) into the model.
#include "platform/report/template.h"
#include "platform/xml/tokenizer.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QXmlStreamReader>

namespace report {

namespace {

// Initial values of script variables are constants: no names, no fields.
class ConstContext : public EvalContext {
public:
    // Throwing is how a constant is enforced: the scriptvar branch of readInto catches the
    // ExprError and rethrows it as a TemplateError with file and line.
    Value name(const QString &n) override { throw ExprError(QStringLiteral("начальное значение не может читать %1").arg(n)); }
    Value field(const QString &d, const QString &f) override
    {
        throw ExprError(QStringLiteral("начальное значение не может читать %1.\"%2\"").arg(d, f));
    }
};

// A name of a shared page file: letters, digits, "_" and "-", so that an include
// can only read a file of the template's own pages folder.
bool plainPageName(const QString &name)
{
    // Letters are those of any alphabet, since isLetterOrNumber goes by Unicode. A dot or slash
    // ends the check, so "../x" fails at its first character.
    if (name.isEmpty() || name.size() > 100)
        return false;
    for (const QChar c : name)
        if (!(c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('-')))
            return false;
    return true;
}

// Recursive descent over a pull reader. Each method that reads an element is entered with the
// reader on its start tag, takes the attributes first, and returns with the reader on the matching
// end tag. nextChild() depends on that position, and attributes can no longer be read once the
// reader has moved on.
class Loader {
public:
    // `chain`: the files being read, the template first and then the page files that
    // include one another down to this one (an include of one of them is a loop).
    Loader(QXmlStreamReader &xml, const QString &file, QStringList chain = {})
        : m_xml(xml), m_file(file), m_chain(std::move(chain))
    {
        // After this the chain has one entry for the template itself and more inside a page file;
        // readInto and include tell the two apart by that size.
        m_chain.append(QFileInfo(file).absoluteFilePath());
    }

    TemplateDef run()
    {
        TemplateDef t;
        t.file = m_file;
        readInto(t, QStringLiteral("report"));
        // Checked here and not in readInto, so a page file may hold only variables as long as the
        // whole template ends up with a page.
        if (t.pages.isEmpty())
            fail(QStringLiteral("в шаблоне нет ни одной страницы <page>"));
        return t;
    }

private:
    // The root element `root` and its children: variables, pages and includes.
    void readInto(TemplateDef &t, const QString &root)
    {
        // Passes over the XML declaration and comments before the root. atEnd() is also true after
        // a parse error, so broken or empty input leaves the loop and is reported by checkXml().
        while (!m_xml.atEnd() && !m_xml.isStartElement())
            m_xml.readNext();
        checkXml();
        if (m_xml.name() != root)
            fail(QStringLiteral("корневой элемент должен быть <%1>, а не <%2>").arg(root, m_xml.name()));
        allow({});
        while (nextChild()) {
            const auto n = m_xml.name();
            if (n == QLatin1String("variable")) {
                allow({"name", "value"});
                const QString name = required("name");
                // The expression has to be taken before skipElement(), which moves the reader off
                // the start tag and its attributes.
                t.variables.append({name, expr("value")});
                skipElement();
            } else if (n == QLatin1String("scriptvar")) {
                allow({"name", "value"});
                const QString name = required("name");
                ConstContext cc;
                Value v;
                const int line = lineNo();
                try {
                    // Syntax errors already leave expr() as TemplateError, so the catch below sees
                    // only failures of the evaluation, such as a constant that reads a name.
                    v = expr("value").evaluate(cc);
                } catch (const ExprError &e) {
                    throw TemplateError(m_file, line, e.message());
                }
                t.scriptVars.append({name, v});
                skipElement();
            } else if (n == QLatin1String("page")) {
                t.pages.append(page());
                // Pages from an include were appended by the nested Loader, which has already set
                // their file; this line touches only the page just read.
                t.pages.last().file = m_chain.size() > 1 ? m_file : QString();
            } else if (n == QLatin1String("include")) {
                include(t);
            } else {
                unknownElement();
            }
        }
        checkXml();
    }

    // <include pages="NAME"/>: the pages (and variables) of "pages/NAME.xml" beside
    // the template, in this place.
    void include(TemplateDef &t)
    {
        allow({"pages"});
        const QString name = required("pages");
        if (!plainPageName(name))
            fail(QStringLiteral("имя страниц \"%1\": только буквы, цифры, _ и -").arg(name));
        if (m_chain.size() == 1 && m_file.isEmpty())
            fail(QStringLiteral("шаблон без файла не может включать страницы"));
        // Nested includes also start from the template's folder, not from the including file's.
        // With /t/a.xml as template, "b" is /t/pages/b.xml, and "c" included by b is
        // /t/pages/c.xml, not /t/pages/pages/c.xml.
        const QFileInfo top(m_chain.first());
        const QString path = top.dir().filePath(QStringLiteral("pages/") + name + QStringLiteral(".xml"));
        // Only files still being read count as a loop: b including c including b is refused, while
        // a template may include b twice in a row and gets its pages twice.
        if (m_chain.contains(QFileInfo(path).absoluteFilePath()))
            fail(QStringLiteral("страницы %1 включают сами себя").arg(name));
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            fail(QStringLiteral("страницы %1 не открываются (%2): %3").arg(name, path, f.errorString()));
        // Finishes the include element in the outer reader, refusing children, so that readInto
        // can go on with the next sibling afterwards. The failures above come first and so still
        // carry the line of the start tag.
        skipElement();
        QXmlStreamReader r(&f);
        // The nested Loader has its own reader and file name, so its errors point into the page
        // file. It works on a copy of the chain, which leaves this one unchanged for later
        // includes, and appends straight into t, which keeps pages in document order.
        Loader(r, path, m_chain).readInto(t, QStringLiteral("pages"));
    }

    // This is where the reader stands now, so code that may report an error after reading on has
    // to save the line first, as page() and the text object do.
    int lineNo() const { return int(m_xml.lineNumber()); }
    // The noreturn mark is what lets flag() and expr() end in a call to this without returning a
    // value.
    [[noreturn]] void fail(const QString &msg) const { throw TemplateError(m_file, lineNo(), msg); }
    void checkXml() const
    {
        if (m_xml.hasError())
            fail(XmlReaderMessage(m_xml));   // the parser's fault in this program's words
    }
    [[noreturn]] void unknownElement() const { fail(QStringLiteral("неизвестный элемент <%1>").arg(m_xml.name())); }

    // Reads up to the next child start element of the current element; false at its end.
    bool nextChild()
    {
        // On true the caller must consume the child up to its end tag before calling again;
        // otherwise the child's end tag would be taken for the parent's and the remaining siblings
        // misread. Comments and whitespace are passed over, while other text between elements is
        // an error.
        for (;;) {
            m_xml.readNext();
            checkXml();
            if (m_xml.isStartElement())
                return true;
            if (m_xml.isEndElement() || m_xml.atEnd())
                return false;
            if (m_xml.isCharacters() && !m_xml.isWhitespace())
                fail(QStringLiteral("текст «%1» вне объекта").arg(m_xml.text().toString().trimmed()));
        }
    }
    // Only for elements without children: it moves to the end tag, and a child element is an error
    // rather than being passed over. The reader is then on that child, so the message names it.
    void skipElement()
    {
        if (nextChild())
            unknownElement();
    }

    void allow(std::initializer_list<const char *> names)
    {
        // Refusing unknown names means a misspelt attribute stops the load instead of leaving its
        // default in force unnoticed.
        QSet<QString> ok;
        for (const char *n : names)
            ok.insert(QLatin1String(n));
        for (const QXmlStreamAttribute &a : m_xml.attributes())
            if (!ok.contains(a.name().toString()))
                fail(QStringLiteral("неизвестный атрибут %1 у <%2>").arg(a.name(), m_xml.name()));
    }
    bool has(const char *n) const { return m_xml.attributes().hasAttribute(QLatin1String(n)); }
    QString attr(const char *n, const QString &def = {}) const
    {
        // The default stands in for a missing attribute only; one written as empty gives the empty
        // string.
        return has(n) ? m_xml.attributes().value(QLatin1String(n)).toString() : def;
    }
    QString required(const char *n) const
    {
        // Only absence is refused. An empty value passes and is left to the caller, as include()
        // does through plainPageName().
        if (!has(n))
            fail(QStringLiteral("у <%1> нет атрибута %2").arg(m_xml.name(), QLatin1String(n)));
        return attr(n);
    }
    double num(const char *n, double def) const
    {
        if (!has(n))
            return def;
        bool ok = false;
        const double v = attr(n).toDouble(&ok);
        if (!ok || v < -10000 || v > 10000)
            fail(QStringLiteral("атрибут %1=\"%2\" не число миллиметров").arg(QLatin1String(n), attr(n)));
        return v;
    }
    int integer(const char *n, int def) const
    {
        if (!has(n))
            return def;
        bool ok = false;
        const int v = attr(n).toInt(&ok);
        // Zero passes, as rows and blankrows may be zero; boxes check for a positive count
        // themselves.
        if (!ok || v < 0)
            fail(QStringLiteral("атрибут %1=\"%2\" не целое число").arg(QLatin1String(n), attr(n)));
        return v;
    }
    bool flag(const char *n, bool def) const
    {
        if (!has(n))
            return def;
        const QString v = attr(n);
        // Exactly four spellings are taken, in lower case; "True" or "yes" is an error.
        if (v == QLatin1String("true") || v == QLatin1String("1"))
            return true;
        if (v == QLatin1String("false") || v == QLatin1String("0"))
            return false;
        fail(QStringLiteral("атрибут %1=\"%2\": ожидается true или false").arg(QLatin1String(n), v));
    }
    Expression expr(const char *n) const
    {
        try {
            // A missing attribute is parsed as empty text, which gives the empty expression the
            // model reads as "always" for visible.
            return Expression::parse(attr(n));
        } catch (const ExprError &e) {
            fail(QStringLiteral("атрибут %1: %2").arg(QLatin1String(n), e.message()));
        }
    }
    FontSpec font(const FontSpec &base) const
    {
        // Starts from the enclosing font and replaces only what the element states. With size 10
        // on the page and bold on a band, a text in that band is 10 points bold unless it says
        // otherwise; nested bands, headers and footers inherit the same way.
        FontSpec f = base;
        f.family = attr("font", f.family);
        if (has("size")) {
            bool ok = false;
            f.size = attr("size").toDouble(&ok);
            if (!ok || f.size <= 0 || f.size > 200)
                fail(QStringLiteral("размер шрифта \"%1\" не годится").arg(attr("size")));
        }
        f.bold = flag("bold", f.bold);
        f.italic = flag("italic", f.italic);
        f.underline = flag("underline", f.underline);
        return f;
    }

    PageDef page()
    {
        allow({"width", "height", "left", "top", "right", "bottom", "orientation", "visible", "font", "size", "bold",
               "italic", "underline"});
        PageDef p;
        p.line = lineNo();
        p.visible = expr("visible");
        p.width = num("width", 210);
        p.height = num("height", 297);
        const QString orient = attr("orientation", QStringLiteral("portrait"));
        // Landscape swaps the sides only when the page is taller than wide: the default 210 x 297
        // becomes 297 x 210, but a page given as 297 x 210 stays as it is. That unswapped case
        // reaches the next test, which is why landscape is named there again. Portrait swaps
        // nothing.
        if (orient == QLatin1String("landscape") && p.width < p.height)
            std::swap(p.width, p.height);
        else if (orient != QLatin1String("portrait") && orient != QLatin1String("landscape"))
            fail(QStringLiteral("orientation: ожидается portrait или landscape"));
        p.left = num("left", 10);
        p.top = num("top", 10);
        p.right = num("right", 10);
        p.bottom = num("bottom", 10);
        if (p.width <= 0 || p.height <= 0 || p.left + p.right >= p.width || p.top + p.bottom >= p.height)
            fail(QStringLiteral("размеры страницы и поля не совместимы"));
        // Read before the children, both because the attributes go once the reader moves and
        // because each band and object below inherits this font.
        p.font = font(FontSpec());
        while (nextChild()) {
            const auto n = m_xml.name();
            if (n == QLatin1String("pageheader")) {
                if (p.pageHeader)
                    fail(QStringLiteral("второй <pageheader> на странице"));
                p.pageHeader = band(BandDef::PageHeader, p.font);
            } else if (n == QLatin1String("pagefooter")) {
                if (p.pageFooter)
                    fail(QStringLiteral("второй <pagefooter> на странице"));
                p.pageFooter = band(BandDef::PageFooter, p.font);
            } else if (n == QLatin1String("title")) {
                p.bands.append(band(BandDef::Title, p.font));
            } else if (n == QLatin1String("band")) {
                p.bands.append(band(BandDef::Data, p.font));
            } else if (n == QLatin1String("summary")) {
                p.bands.append(band(BandDef::Summary, p.font));
            } else if (!object(p.objects, p.font)) {
                unknownElement();
            }
        }
        const double printable = p.height - p.top - p.bottom;
        const double fixed = (p.pageHeader ? p.pageHeader->height : 0) + (p.pageFooter ? p.pageFooter->height : 0);
        // Equality is refused as well: with default sizes 277 mm are printable, so a header of 200
        // and a footer of 77 fail. The saved p.line is used because the reader is already at the
        // end tag of the page.
        if (fixed >= printable)
            throw TemplateError(m_file, p.line, QStringLiteral("заголовок и подвал страницы не оставляют места для данных"));
        return p;
    }

    BandP band(BandDef::Kind kind, const FontSpec &baseFont)
    {
        auto b = BandP::create();
        b->kind = kind;
        b->line = lineNo();
        // The lists differ so that an attribute without effect on a kind of band is an error:
        // "repeat" belongs to headers, "dataset" and "rows" to data bands.
        if (kind == BandDef::Data)
            allow({"height", "dataset", "rows", "where", "visible", "newpage", "blankrows", "font", "size", "bold", "italic",
                   "underline"});
        else if (kind == BandDef::Header)
            allow({"height", "visible", "repeat", "font", "size", "bold", "italic", "underline"});
        else
            allow({"height", "visible", "font", "size", "bold", "italic", "underline"});
        b->height = num("height", 0);
        if (b->height < 0)
            fail(QStringLiteral("высота полосы меньше нуля"));
        b->visible = expr("visible");
        const FontSpec f = font(baseFont);
        // Other kinds keep the model's defaults for these fields.
        if (kind == BandDef::Data) {
            b->dataset = attr("dataset");
            b->rows = integer("rows", 1);
            b->where = expr("where");
            b->startNewPage = flag("newpage", false);
            b->blankRows = integer("blankrows", 0);
        }
        if (kind == BandDef::Header)
            b->repeat = flag("repeat", false);
        while (nextChild()) {
            const auto n = m_xml.name();
            // Only data bands nest. In any other kind a band, header or footer element falls
            // through to object(), which declines it, and is reported as unknown.
            if (kind == BandDef::Data && n == QLatin1String("band")) {
                b->details.append(band(BandDef::Data, f));
            } else if (kind == BandDef::Data && n == QLatin1String("header")) {
                if (b->header)
                    fail(QStringLiteral("второй <header> у полосы"));
                b->header = band(BandDef::Header, f);
            } else if (kind == BandDef::Data && n == QLatin1String("footer")) {
                if (b->footer)
                    fail(QStringLiteral("второй <footer> у полосы"));
                b->footer = band(BandDef::Footer, f);
            } else if (!object(b->objects, f)) {
                unknownElement();
            }
        }
        return b;
    }

    void geometry(ObjectDef &o)
    {
        // Not used for lines, whose w and h may be negative.
        o.x = num("x", 0);
        o.y = num("y", 0);
        o.w = num("w", 0);
        o.h = num("h", 0);
        if (o.w < 0 || o.h < 0)
            fail(QStringLiteral("ширина и высота объекта не могут быть меньше нуля"));
    }

    void alignment(ObjectDef &o, HAlign defH, VAlign defV)
    {
        const QString a = attr("align");
        // An empty align counts as missing and takes the caller's default: left and top for text,
        // centred for boxes. In the last branch fail() throws, so the value after the comma only
        // gives the expression its type.
        o.halign = a.isEmpty() ? defH
                   : a == QLatin1String("left")   ? HAlign::Left
                   : a == QLatin1String("center") ? HAlign::Center
                   : a == QLatin1String("right")  ? HAlign::Right
                                                  : (fail(QStringLiteral("align: left, center или right")), HAlign::Left);
        const QString v = attr("valign");
        o.valign = v.isEmpty() ? defV
                   : v == QLatin1String("top")    ? VAlign::Top
                   : v == QLatin1String("center") ? VAlign::Center
                   : v == QLatin1String("bottom") ? VAlign::Bottom
                                                  : (fail(QStringLiteral("valign: top, center или bottom")), VAlign::Top);
    }

    // True means the object was appended and the reader is on its end tag; false means nothing was
    // read or appended.
    bool object(QVector<ObjectDef> &out, const FontSpec &baseFont)
    {
        const auto n = m_xml.name();
        ObjectDef o;
        o.line = lineNo();
        if (n == QLatin1String("text")) {
            allow({"x", "y", "w", "h", "align", "valign", "wrap", "stretch", "shrink", "frame", "framewidth", "format",
                   "decimal", "visible", "font", "size", "bold", "italic", "underline"});
            o.kind = ObjectDef::Text;
            geometry(o);
            alignment(o, HAlign::Left, VAlign::Top);
            o.wrap = flag("wrap", false);
            o.stretch = flag("stretch", false);
            // Stretching implies wrapping, even against an explicit wrap="false".
            if (o.stretch)
                o.wrap = true;
            o.shrink = flag("shrink", true);
            frame(o);
            o.format = attr("format");
            const QString d = attr("decimal", QStringLiteral(","));
            if (d.size() != 1)
                fail(QStringLiteral("decimal: один знак"));
            o.decimal = d[0];
            o.visible = expr("visible");
            o.font = font(baseFont);
            // Saved because readElementText() moves on to the end tag, while an error in the
            // content should carry the line where the text starts. For the same reason all
            // attributes are read above.
            const int line = lineNo();
            // A child element inside the text puts the reader into its error state, which
            // checkXml() then turns into a TemplateError.
            const QString content = m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
            checkXml();
            try {
                // Trimming drops the line breaks and indentation around the content; those inside
                // it stay.
                o.text = TextTemplate::parse(content.trimmed());
            } catch (const ExprError &e) {
                throw TemplateError(m_file, line, e.message());
            }
        } else if (n == QLatin1String("line")) {
            allow({"x1", "y1", "x2", "y2", "width", "visible"});
            o.kind = ObjectDef::Line;
            o.x = num("x1", 0);
            o.y = num("y1", 0);
            // Stored as an offset from the start: x1=50 and x2=20 give w=-30, a line running to
            // the left.
            o.w = num("x2", 0) - o.x;
            o.h = num("y2", 0) - o.y;
            o.lineWidth = num("width", 0.2);
            o.visible = expr("visible");
            skipElement();
        } else if (n == QLatin1String("rect")) {
            allow({"x", "y", "w", "h", "width", "visible"});
            o.kind = ObjectDef::Rect;
            geometry(o);
            o.lineWidth = num("width", 0.2);
            o.visible = expr("visible");
            skipElement();
        } else if (n == QLatin1String("boxes")) {
            allow({"x", "y", "w", "h", "count", "gap", "value", "caption", "width", "align", "valign", "frame", "visible",
                   "font", "size", "bold", "italic", "underline"});
            o.kind = ObjectDef::Boxes;
            geometry(o);
            o.count = integer("count", 0);
            // The default of 0 makes count mandatory: leaving it out fails just like writing 0.
            if (o.count <= 0)
                fail(QStringLiteral("у <boxes> нужен count больше нуля"));
            o.gap = num("gap", 0);
            o.value = expr("value");
            o.caption = attr("caption");
            o.lineWidth = num("width", 0.2);
            alignment(o, HAlign::Center, VAlign::Center);
            // Boxes have all four borders unless told otherwise. frame() runs only when the
            // attribute is present, because it treats a missing one as "none" and would remove
            // them.
            o.frame = {true, true, true, true, o.lineWidth};
            if (has("frame"))
                frame(o);
            o.visible = expr("visible");
            o.font = font(baseFont);
            skipElement();
        } else {
            return false;
        }
        out.append(o);
        return true;
    }

    void frame(ObjectDef &o)
    {
        const QString f = attr("frame", QStringLiteral("none"));
        FrameSpec s;
        if (f == QLatin1String("all")) {
            s = {true, true, true, true};
        } else if (f != QLatin1String("none")) {
            // The letters may come in any order and repeat: "lb" and "bl" both give left and
            // bottom. The whole words are matched before this, since "all" would fail here at its
            // "a".
            for (QChar c : f) {
                if (c == QLatin1Char('l'))
                    s.left = true;
                else if (c == QLatin1Char('t'))
                    s.top = true;
                else if (c == QLatin1Char('r'))
                    s.right = true;
                else if (c == QLatin1Char('b'))
                    s.bottom = true;
                else
                    fail(QStringLiteral("frame: all, none или буквы l, t, r, b"));
            }
        }
        // Boxes do not allow framewidth and get their border from width, text does not allow width
        // and uses framewidth; with neither it is 0.2 mm.
        s.width = num("framewidth", has("width") ? num("width", 0.2) : 0.2);
        o.frame = s;
    }

    // Owned by the caller, as is the device behind it; both must outlive the Loader.
    QXmlStreamReader &m_xml;
    QString m_file;
    QStringList m_chain;
};

} // namespace

// The name also serves as the path: its folder is where "pages/" is looked for, and with an empty
// name an include is refused.
TemplateDef loadTemplateText(const QString &xml, const QString &name)
{
    QXmlStreamReader r(xml);
    TemplateDef t = Loader(r, name).run();
    // Only the last extension is cut, so "form.v2.xml" is named "form.v2".
    t.name = QFileInfo(name).completeBaseName();
    return t;
}

TemplateDef loadTemplateFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw TemplateError(path, 0, QStringLiteral("файл не открывается: %1").arg(f.errorString()));
    QXmlStreamReader r(&f);
    TemplateDef t = Loader(r, path).run();
    t.name = QFileInfo(path).completeBaseName();
    return t;
}

} // namespace report
