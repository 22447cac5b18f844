/*
 * Turns one stored 4-FSS report into the Windows-1251 XML the Fund takes. The shape of the file is
 * data: Parse reads compact attribute specs, the list helpers derive one year's attributes from
 * another's, and a Format ties a first period to a version, root attributes and a Layout. Load
 * gathers the registry row, the year row with its computed values and the child rows into a
 * Report. Refusals then says what keeps it from being filed, and WriteF4Report picks the Format
 * and writes through F4Writer. The writer does not run Refusals itself, so callers check first. A
 * broken table entry throws logic_error, while a report deleted meanwhile throws runtime_error.
 */
#include "fss4/fss_xml.h"
#include "core/address.h"

#include "core/zrfuncs.h"
#include "fss4/fss_forms.h"
#include "platform/common/decimal.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/xml/linewriter.h"

#include <QBuffer>
#include <algorithm>
#include <QDate>
#include <QRegularExpression>
#include <stdexcept>

namespace fss::xml {

const char *const Namespace = "http://fss.ru/f4form";
const char *const SchemaFolder = "http://fss.ru/f4form/";

namespace {

// Zero means no limit; a positive value is the number of finished elements at which a writer
// throws. It is shared by every F4Writer and stays set until changed through
// testing::FailAfterElements.
int g_failAfter = 0;

// Every code up to the space counts as blank, tabs and line ends included, and so does the empty
// string. A no-break space (U+00A0) counts as text.
bool isBlank(const QString &s)
{
    for (QChar c : s)
        if (c.unicode() > ' ')
            return false;
    return true;
}

// Blanks and control characters off both ends.
QString stripped(const QString &s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && s.at(b).unicode() <= ' ')
        ++b;
    // The bound is b, not 0: in an all-blank string the first loop has already brought b up to e,
    // so this one stops at once and the result is empty.
    while (e > b && s.at(e - 1).unicode() <= ' ')
        --e;
    return s.mid(b, e - b);
}

Kind kindOf(QChar c)
{
    switch (c.unicode()) {
    case 't': return Kind::Text;
    case 's': return Kind::Sum;
    case 'r': return Kind::Rate;
    case 'c': return Kind::Count;
    case 'd': return Kind::Date;
    }
    // The pattern in Parse admits just these five letters, so this is reached when a letter is
    // added there and not here.
    throw std::logic_error("4-FSS file table: unknown kind " + QString(c).toStdString());
}

// Maps the word after "@" in an attribute spec to its rule. An unknown word throws, so a misspelt
// rule stops the table from loading instead of passing for an unformatted value.
Rule ruleOf(const QString &r)
{
    static const QList<QPair<QString, Rule>> rules{
        {QStringLiteral("nz"), Rule::NotZero},    {QStringLiteral("likv"), Rule::Likv},
        {QStringLiteral("name"), Rule::Name},     {QStringLiteral("pad12"), Rule::Pad12},
        {QStringLiteral("pad13"), Rule::Pad13},   {QStringLiteral("pad15"), Rule::Pad15},
        {QStringLiteral("addr"), Rule::Address},  {QStringLiteral("head"), Rule::Head},
        {QStringLiteral("regnum"), Rule::RegNum}, {QStringLiteral("snils"), Rule::Snils}};
    for (const auto &[name, rule] : rules)
        if (name == r)
            return rule;
    throw std::logic_error("4-FSS file table: unknown rule " + r.toStdString());
}

// Null or unconvertible values become a default Decimal, so the callers need no check of their
// own.
Decimal number(const QVariant &v)
{
    return Decimal::fromVariant(v).value_or(Decimal());
}

// Goes by the type held, not by the contents: a string of digits is not a number here, so
// plainText keeps its leading zeros, as registration codes need.
bool isNumber(const QVariant &v)
{
    if (v.metaType() == QMetaType::fromType<Decimal>())
        return true;
    switch (v.metaType().id()) {
    case QMetaType::Int: case QMetaType::Short: case QMetaType::Long: case QMetaType::LongLong:
    case QMetaType::UInt: case QMetaType::UShort: case QMetaType::ULong: case QMetaType::ULongLong:
    case QMetaType::Double:
        return true;
    }
    return false;
}

QString plainText(const QVariant &v)
{
    if (v.isNull())
        return QString();
    // The decimal sign is fixed as a point, whatever the user's locale.
    if (isNumber(v))
        return number(v).normalized().toString(QLatin1Char('.'));
    return v.toString();
}

// A column missing from the row and a null one both come out as an empty string.
QString text(const Values &row, const char *field)
{
    return row.value(QLatin1String(field)).toString();
}

// The value of a text attribute before its entities; null: left out.
std::optional<QString> textValue(const Attr &a, const Values &row)
{
    // The source column feeds most rules, but Head and RegNum ignore it and read fixed columns of
    // the row, and Address takes the region's name from "@REGION" besides.
    const QVariant v = row.value(a.source);
    QString s;
    switch (a.rule) {
    case Rule::Plain:
    case Rule::Name:
        s = plainText(v);
        break;
    // A zero leaves the attribute out even if it is marked required, because a null result skips
    // the writing altogether.
    case Rule::NotZero:
        if (number(v).isZero())
            return std::nullopt;
        s = plainText(v);
        break;
    // The stored letter "l" is written as "1"; anything else leaves the attribute out, required or
    // not.
    case Rule::Likv:
        if (v.toString() != QLatin1String("l"))
            return std::nullopt;
        s = QStringLiteral("1");
        break;
    case Rule::Pad12:
    case Rule::Pad13:
    case Rule::Pad15: {
        s = plainText(v);
        // Tested before the padding, since a padded value would no longer look blank. Pad12 and
        // Pad13 have no such test, and their empty values go on to be padded.
        if (a.rule == Rule::Pad15 && isBlank(s))
            return std::nullopt;
        const int width = a.rule == Rule::Pad12 ? 12 : a.rule == Rule::Pad13 ? 13 : 15;
        s = PadLeftVar(s, width, QLatin1Char('0'));
        break;
    }
    case Rule::Address:
        if (isBlank(v.toString()))
            return std::nullopt;
        s = AddressText(v.toString(), text(row, "@REGION"));
        // Nine address parts joined give eight commas, so this exact string means that every part
        // is empty. It would pass the blank test below, hence a test of its own.
        if (s == QLatin1String(",,,,,,,,"))
            return std::nullopt;
        break;
    case Rule::Head:
        // Without any of the three names this gives two spaces, which the blank test below drops
        // unless the attribute is required.
        s = text(row, "FMO") + QLatin1Char(' ') + text(row, "IMO") + QLatin1Char(' ') + text(row, "OTO");
        break;
    // A filled RFSSDK takes precedence over RFSS. RegNumColumn repeats this choice so that the
    // check looks at the number that gets written; change both together.
    case Rule::RegNum:
        s = isBlank(text(row, "RFSSDK")) ? text(row, "RFSS") : text(row, "RFSSDK");
        break;
    case Rule::Snils:
        s = plainText(v);
        // What remains of a number's mask when no digits were entered: separators alone count as
        // unfilled.
        if (s.trimmed() == QLatin1String("-   -"))
            return std::nullopt;
        break;
    }
    // A required blank value passes on and is written as an empty or blank attribute.
    if (isBlank(s) && !a.required)
        return std::nullopt;
    // The organisation's name is trimmed; the writer puts the entities in.
    return a.rule == Rule::Name ? stripped(s) : s;
}

// The file of one report, written by the frame's operations: the element stack and
// the depth are the line writer's, begun afresh for each file.
class F4Writer {
public:
    // The report and the layout are kept by reference and must outlive the writer. The device has
    // to be open for writing already.
    F4Writer(QIODevice &device, const Report &report, const Layout &layout)
        : m_w(&device, XmlLineWriter::Encoding::Windows1251, 3), m_report(report), m_layout(layout)
    {
    }

    // Must come before any tag: XML allows its declaration only at the very start of a document.
    void WriteDeclaration(const QString &version)
    {
        m_w.writeDeclaration();
        m_w.writeLine(QStringLiteral("<?F4FORM version=\"%1\"?>").arg(version));
    }
    // Indent and "<name", no line end: the attributes follow on its line.
    void WriteBeginTag(const QString &name) { m_w.openTag(name); }
    // A text left out when blank and not required; written with & < > " as entities.
    void WriteTextAttribute(const QString &name, const QString &value, bool required)
    {
        if (isBlank(value) && !required)
            return;
        // The entities are put in here, so callers pass raw text; a value escaped beforehand would
        // have its "&" escaped twice.
        m_w.writeAttribute(name, Escaped(value), true);
    }
    // The numbers are left out when the value itself (not its rounded text) is 0 and
    // they are not required: 0.001 is written "0.00".
    void WriteAmountAttribute(const QString &name, const Decimal &value, bool required)
    {
        if (!value.isZero() || required)
            m_w.writeAttribute(name, value.toString(2, QLatin1Char('.')), true);
    }
    void WriteRateAttribute(const QString &name, const Decimal &value, bool required)
    {
        // As with amounts, the unrounded value is tested: a rate of 0.04 is written "0.0", not
        // left out.
        if (!value.isZero() || required)
            m_w.writeAttribute(name, value.toString(1, QLatin1Char('.')), true);
    }
    void WriteCountAttribute(const QString &name, const Decimal &value, bool required)
    {
        // Rounded to a whole number after the zero test, so 0.3 is written as "0".
        if (!value.isZero() || required)
            m_w.writeAttribute(name, QString::number(value.toInt64Rounded()), true);
    }
    void WriteDateAttribute(const QString &name, const QDate &value, bool required, const QString &format)
    {
        // A null or unreadable date arrives here as an invalid QDate: it is left out, or written
        // as an empty attribute when required.
        if (value.isValid())
            m_w.writeAttribute(name, value.toString(format), true);
        else if (required)
            m_w.writeAttribute(name, QString(), true);
    }
    void WriteStartTagEnd() { m_w.closeStartTag(); }
    void WriteEmptyTagEnd()
    {
        m_w.closeEmptyTag();
        // An element is counted when it ends, either here or in WriteEndTag, so one with children
        // counts after them and the root counts last.
        counted();
    }
    void WriteEndTag()
    {
        m_w.closeTag();
        counted();
    }

    // The attributes of a table of the form, each by its kind; one shown only with its
    // table's presence mark is left out without it.
    void WriteAttributes(const Attrs &list, const Values &row)
    {
        for (const Attr &a : list) {
            // One "*" among the listed mark columns is enough to keep the attribute. Without any
            // it is skipped before its required flag is looked at, so the marks outrank the flag.
            if (!a.marks.isEmpty() && std::none_of(a.marks.begin(), a.marks.end(), [&row](const QString &m) {
                    return row.value(m).toString() == QLatin1String("*");
                }))
                continue;
            const QVariant v = row.value(a.source);
            switch (a.kind) {
            case Kind::Text:
                if (const std::optional<QString> t = textValue(a, row))
                    WriteTextAttribute(a.name, *t, a.required);
                break;
            case Kind::Sum: WriteAmountAttribute(a.name, number(v), a.required); break;
            case Kind::Rate: WriteRateAttribute(a.name, number(v), a.required); break;
            case Kind::Count: WriteCountAttribute(a.name, number(v), a.required); break;
            case Kind::Date: WriteDateAttribute(a.name, v.toDate(), a.required, QStringLiteral("yyyy-MM-dd")); break;
            }
        }
    }
    // A child element: its begin tag, its attributes, "/>".
    void WriteChild(const QString &tag, const Attrs &list, const Values &row)
    {
        WriteBeginTag(tag);
        WriteAttributes(list, row);
        WriteEmptyTagEnd();
    }
    void WriteChildren(const QString &tag, const Attrs &list, const QList<Values> &rows)
    {
        // An empty list writes nothing, not even an empty element.
        for (const Values &r : rows)
            WriteChild(tag, list, r);
    }
    // One PAYM_ORDER for each payment order of table "1" or "7", in the list's order.
    void WritePaymentOrders(const QString &table)
    {
        // Any table other than "7" gets the orders of table 1.
        WriteChildren(QStringLiteral("PAYM_ORDER"), m_layout.order,
                      table == QLatin1String("7") ? m_report.orders7 : m_report.orders1);
    }

    void Flush() { m_w.flush(); }

private:
    void counted()
    {
        // The count goes up only while a limit is set, and each writer starts from zero. With a
        // limit of 3, closing the third element throws, leaving a partly written file behind as a
        // full disk would.
        if (g_failAfter > 0 && ++m_elements >= g_failAfter)
            throw XmlWriteError(QStringLiteral("Ошибка записи файла: нет места на диске"));
    }
    XmlLineWriter m_w;
    const Report &m_report;
    const Layout &m_layout;
    int m_elements = 0;
};

} // namespace

// Reads items of the form NAME=SOURCE:kind, then in this fixed order an optional "!" for required,
// "@rule" and "?MARK|MARK". For example "INN=INN:t!@pad12" is a required text attribute from
// column INN under Rule::Pad12. A source may begin with "@" to name one of the values Load adds to
// the year row.
Attrs Parse(const char *spec)
{
    Attrs out;
    const QStringList items = QString::fromLatin1(spec).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    static const QRegularExpression re(QStringLiteral("^([A-Za-z0-9_]+)=([@A-Za-z0-9_]+):([tsrcd])(!?)(?:@([a-z0-9]+))?(?:\\?([A-Za-z0-9_|]+))?$"));
    for (const QString &item : items) {
        const QRegularExpressionMatch m = re.match(item);
        // One unreadable item rejects the whole list, so a typing slip cannot silently drop an
        // attribute from the file.
        if (!m.hasMatch())
            throw std::logic_error("4-FSS file table: cannot read " + item.toStdString());
        Attr a;
        a.name = m.captured(1);
        a.source = m.captured(2);
        a.kind = kindOf(m.captured(3).at(0));
        a.required = !m.captured(4).isEmpty();
        if (!m.captured(5).isEmpty())
            a.rule = ruleOf(m.captured(5));
        if (!m.captured(6).isEmpty())
            a.marks = m.captured(6).split(QLatin1Char('|'));
        out.append(a);
    }
    return out;
}

// Inserts a list after the named attribute, or at the front when the name is empty. The growing
// offset keeps the new attributes in their own order; an unknown name throws from IndexOf.
void InsertAfter(Attrs &attrs, const QString &after, const Attrs &more)
{
    const qsizetype at = after.isEmpty() ? 0 : IndexOf(attrs, after) + 1;
    for (qsizetype i = 0; i < more.size(); ++i)
        attrs.insert(at + i, more[i]);
}

void Remove(Attrs &attrs, const QStringList &names)
{
    // Each position is looked up afresh, because every removal shifts the attributes behind it.
    for (const QString &n : names)
        attrs.removeAt(IndexOf(attrs, n));
}

// Both ends are replaced too, and `from` must not stand after `to`. With them at positions 2 and
// 4, three attributes go and the new ones start at 2. Both positions are found before anything is
// removed, so an unknown name leaves the list as it was.
void ReplaceRange(Attrs &attrs, const QString &from, const QString &to, const Attrs &with)
{
    const qsizetype a = IndexOf(attrs, from), b = IndexOf(attrs, to);
    attrs.remove(a, b - a + 1);
    for (qsizetype i = 0; i < with.size(); ++i)
        attrs.insert(a + i, with[i]);
}

// Throws instead of returning -1, which lets the callers use the result as a position without a
// check. Of equal names the first is found.
qsizetype IndexOf(const Attrs &attrs, const QString &name)
{
    for (qsizetype i = 0; i < attrs.size(); ++i)
        if (attrs[i].name == name)
            return i;
    throw std::logic_error("4-FSS file table: no attribute " + name.toStdString());
}

// The reference points into the list, so use it before attributes are inserted or removed.
Attr &Find(Attrs &attrs, const QString &name)
{
    return attrs[IndexOf(attrs, name)];
}

// Changes where the values come from, not the names written in the file: with "T42" to "T40",
// source T42P01 becomes T40P01. The list is taken by value, so the caller's own stays as it was.
Attrs Renumbered(Attrs attrs, const QList<QPair<QString, QString>> &prefixes)
{
    for (Attr &a : attrs)
        for (const auto &[from, to] : prefixes)
            if (a.source.startsWith(from)) {
                a.source = to + a.source.mid(from.size());
                // Stops at the first matching prefix. In a chain such as T42 to T40 and T40 to T50
                // a source would otherwise be moved twice. Where one prefix begins another, list
                // the longer one first.
                break;
            }
    return attrs;
}

Attrs Table3(const QStringList &names, bool secondFirst)
{
    Attrs out;
    const char *lines[] = {"01", "02", "03", "05", "06", "07", "08"};
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString cell = QStringLiteral("T30P") + QLatin1String(lines[i]);
        out.append({names[i], cell + QLatin1Char('G'), Kind::Sum});
        // With secondFirst the months from the fourth name on are written 2, 1, 3. A fourth name X
        // then gives X from T30P05G, X_2 from T30P05M2, X_1 from T30P05M1 and X_3 from T30P05M3.
        // The first three names keep the natural order.
        const QList<int> months = i >= 3 && secondFirst ? QList<int>{2, 1, 3} : QList<int>{1, 2, 3};
        for (int m : months)
            out.append({names[i] + QLatin1Char('_') + QString::number(m), cell + QLatin1Char('M') + QString::number(m), Kind::Sum});
    }
    return out;
}

QStringList NamesOf(const Attrs &attrs)
{
    QStringList out;
    for (const Attr &a : attrs)
        out << a.name;
    return out;
}

// Built once, on first use. The rows must stay in ascending order of their first period, because
// FormatOf takes the last one that fits.
const QList<Format> &Formats()
{
    static const QList<Format> formats = [] {
        const QString xsi = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");
        const QString ns = QLatin1String(Namespace);
        auto at = [](const char *schema) { return QLatin1String(SchemaFolder) + QLatin1String(schema); };
        // 2015 names its namespace first; 2016 on the schema instance's.
        auto first = [&](const char *schema) {
            return QList<QPair<QString, QString>>{{QStringLiteral("xmlns"), ns},
                                                  {QStringLiteral("xmlns:xsd"), xsi},
                                                  {QStringLiteral("xsd:schemaLocation"), at(schema)}};
        };
        auto later = [&](const char *schema) {
            return QList<QPair<QString, QString>>{{QStringLiteral("xmlns:xsd"), xsi},
                                                  {QStringLiteral("xmlns"), ns},
                                                  {QStringLiteral("xsd:schemaLocation"), at(schema)}};
        };
        // The first three versions carry no namespace or schema attributes. Rows 16000 and 16203
        // share a layout, as do 17000 and 17203, so a change to such a layout reaches both
        // versions.
        return QList<Format>{
            {12000, QStringLiteral("0.4"), {}, QString(), &Layout2012()},
            {13202, QStringLiteral("0.5"), {}, QString(), &Layout2013()},
            {14000, QStringLiteral("0.6"), {}, QString(), &Layout2014()},
            {15000, QStringLiteral("0.7"), first("f4form_2015.xsd"), QStringLiteral("f4form_2015.xsd"), &Layout2015()},
            {16000, QStringLiteral("0.8"), later("f4form_2016.xsd"), QStringLiteral("f4form_2016.xsd"), &Layout2016()},
            {16203, QStringLiteral("0.9"), later("f4form_2016_3.xsd"), QStringLiteral("f4form_2016_3.xsd"), &Layout2016(),
             true},
            {17000, QStringLiteral("0.92"), later("f4form_2017.xsd"), QStringLiteral("f4form_2017.xsd"), &Layout2017(), true},
            // Later years are written as the 2017 form of the nine months.
            {17203, QStringLiteral("0.93"), later("f4form_2017_3.xsd"), QStringLiteral("f4form_2017_3.xsd"), &Layout2017(),
             true},
        };
    }();
    return formats;
}

// A format serves from its first period until the next row's: 16100 gets the row of 16000, and
// 18000 the one of 17203. Periods before 12000 get null, which callers must expect.
const Format *FormatOf(int nmp)
{
    const Format *found = nullptr;
    for (const Format &f : Formats())
        if (nmp >= f.from)
            found = &f;
    return found && found->layout ? found : nullptr;
}

QString Escaped(const QString &value)
{
    QString s = value;
    // The ampersand has to go first; later it would also hit the entities just put in and turn
    // "&lt;" into "&amp;lt;".
    s.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    s.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    s.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    s.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    return s;
}

QString XmlText(const QString &value)
{
    return Escaped(stripped(value));
}

// Empty parts keep their commas, since a part is known by its place among the nine. The region
// comes in as a name because the stored address holds its code.
QString AddressText(const QString &adr, const QString &regionName)
{
    const Address p = Address::Of(adr);
    QStringList parts{p.value(QStringLiteral("Ind")), regionName.trimmed()};
    for (const char *n : {"Rai", "Gor", "Pun", "Uli", "Dom", "Kor", "Kva"})
        parts << p.value(QLatin1String(n));
    return parts.join(QLatin1Char(','));
}

// For display, not for opening the file: the space after 50 characters gives a long name a place
// to wrap, and anything past 150 characters is cut. A name of 60 becomes 50, a space and 10; a
// shorter one ends in a space.
QString ShownFileName(const QString &fileName)
{
    return fileName.left(50) + QLatin1Char(' ') + fileName.mid(50, 100);
}

// Fills the Report in dependent steps: the registry row gives the period, the period the edition,
// and the edition the tables and columns to read.
Report Load(Database &db, qint64 nmr)
{
    Report r;
    Query reg(db, QStringLiteral("select NMP, GOD, PER, KOR, DOT, DAT, FNM from AFSS4_REF(:NMR)"));
    reg.setParam(QStringLiteral("NMR"), nmr);
    reg.open();
    if (!reg.next())
        throw std::runtime_error(QStringLiteral("Этого отчета 4-ФСС уже нет в реестре: его удалили в другом окне "
                                                "или на другом компьютере")
                                     .toStdString());
    r.nmp = reg.value(0).toInt();
    // The "@" keeps the registry's values apart from the year row's columns in the same map.
    // Indexes 1 and 2, the GOD and PER fields, are stored as trimmed text.
    const char *regFields[] = {"@NMP", "@GOD", "@PER", "@KOR", "@DOT", "@DAT"};
    for (int i = 0; i < 6; ++i)
        r.year.insert(QLatin1String(regFields[i]), i == 1 || i == 2 ? QVariant(reg.value(i).toString().trimmed()) : reg.value(i));
    r.fileName = reg.value(6).toString().trimmed();
    reg.close();
    const FssEdition edition = FssEditionForPeriod(r.nmp);
    // A period without an edition has no year tables to read, so the report goes back with its
    // registry values and file name alone.
    if (edition == FssEdition::None)
        return r;
    const Year &year = FssYearOf(edition);

    // A table name cannot be a bound parameter, so it comes from the edition's own description,
    // while the report's key is bound.
    Query row(db, QStringLiteral("select * from %1_REF(:NMR)").arg(year.table));
    row.setParam(QStringLiteral("NMR"), nmr);
    row.open();
    if (row.next()) {
        Values stored;
        for (const Column &c : year.columns)
            stored.insert(c.name, row.value(c.name));
        // Closed before LoadContext, which is handed the same database.
        row.close();
        const Values calc = CalcYearRow(year, stored, LoadContext(db, year, nmr));
        r.year.insert(stored);
        // Inserted after the stored values so that a freshly computed figure replaces a stored one
        // of the same name.
        r.year.insert(calc);
    }

    for (const Child &c : year.children) {
        // Reads one child table; a table code, when given, goes to the procedure as a second
        // parameter. Payment orders need it because tables 1 and 7 keep theirs under one role.
        auto read = [&](const QString &tbl) {
            QList<Values> rows;
            Query q(db, tbl.isEmpty() ? QStringLiteral("select * from %1_SEL(:NMR_)").arg(c.table)
                                      : QStringLiteral("select * from %1_SEL(:NMR_, :TBL_)").arg(c.table));
            q.setParam(QStringLiteral("NMR_"), nmr);
            if (!tbl.isEmpty())
                q.setParam(QStringLiteral("TBL_"), tbl);
            q.open();
            QList<int> index;
            // Columns are located once per query. One the procedure does not return is skipped, so
            // its key is absent from the row and reads as empty later.
            for (const Column &col : c.columns)
                index << q.columnIndex(col.name);
            while (q.next()) {
                Values v;
                for (qsizetype i = 0; i < c.columns.size(); ++i)
                    if (index[i] >= 0)
                        v.insert(c.columns[i].name, q.value(index[i]));
                // Computed values go in last here too and replace the stored ones of the same
                // name.
                v.insert(CalcChildRow(c.calc, v));
                rows.append(v);
            }
            return rows;
        };
        if (c.role == QLatin1String("A")) {
            r.orders1 = read(QStringLiteral("1"));
            r.orders7 = read(QStringLiteral("7"));
        } else if (c.role == QLatin1String("B")) {
            r.persons = read(QString());
        } else if (c.role == QLatin1String("C")) {
            r.patents = read(QString());
        } else if (c.role == QLatin1String("D")) {
            r.leased = read(QString());
        }
    }

    // The region's name of the address, its code a bound value.
    const QString code = Address::Of(r.year.value(QStringLiteral("ADR"))).value(QStringLiteral("Reg"));
    // Needs the year row's ADR, so it comes after that row is loaded; Rule::Address reads the name
    // from this key.
    r.year.insert(QStringLiteral("@REGION"), RegionNameOfCode(db, code));
    return r;
}

QString RegNumColumn(int nmp, const Values &year)
{
    // The number the file names the insurer by, as its form takes it.
    const Format *format = FormatOf(nmp);
    // RFSSDK counts only if the period's form writes REG_NUM by the RegNum rule and the column is
    // filled. Otherwise, and for periods without a format, the number is RFSS.
    const bool additional = format
        && format->layout->title[IndexOf(format->layout->title, QStringLiteral("REG_NUM"))].rule == Rule::RegNum
        && !isBlank(text(year, "RFSSDK"));
    return additional ? QStringLiteral("RFSSDK") : QStringLiteral("RFSS");
}

// An empty result means the number is acceptable. The message names the box on the form where the
// user has to correct it.
QString RegNumRefusal(int nmp, const Values &year)
{
    const QString column = RegNumColumn(nmp, year);
    const QString box = column == QLatin1String("RFSSDK") ? QStringLiteral("/") : QStringLiteral("Регистр.номер в ФСС");
    const QString regNum = text(year, column.toLatin1().constData());
    if (isBlank(regNum))
        return QStringLiteral("Не указан регистрационный номер в ФСС: поле «%1» пусто").arg(box);
    // Written as it stands: a blank or a short code would name an insurer the Fund has not.
    static const QRegularExpression tenDigits(QStringLiteral("^[0-9]{10}$"));
    // The value is matched untrimmed, so ten digits with a space before them are refused as well.
    if (!tenDigits.match(regNum).hasMatch())
        return QStringLiteral("Регистрационный номер в ФСС - 10 цифр: в поле «%1» \"%2\"").arg(box, regNum);
    return {};
}

// Collects every objection instead of stopping at the first, so the user can correct them in one
// go. A period without a format is tolerated here and just skips the check of the leased rows.
TRefusals Refusals(const Report &report)
{
    TRefusals out;
    const Format *format = FormatOf(report.nmp);
    const Values &y = report.year;
    if (const QString regNum = RegNumRefusal(report.nmp, y); !regNum.isEmpty())
        out.Add(regNum, {}, RegNumColumn(report.nmp, y));
    if (isBlank(text(y, "INN")))
        out.Add(QStringLiteral("Не указан ИНН"), {}, QStringLiteral("INN"));
    // The file lays the address out part by part (CADDR).
    AddAddressRefusal(out, Address::Of(y.value(QStringLiteral("ADR"))), QStringLiteral("ADR"));
    // Leased rows matter only where the format writes them as F4DOGOV. The message counts rows
    // from 1.
    if (format && format->leasedRows) {
        for (qsizetype i = 0; i < report.leased.size(); ++i) {
            const QString whom = QStringLiteral("Таблица %1, строка %2").arg(format->layout->leasedTable).arg(i + 1);
            if (isBlank(text(report.leased[i], "RFSS")))
                out.Add(QStringLiteral("не указан регистрационный номер в ФСС"), whom);
            if (isBlank(text(report.leased[i], "INN")))
                out.Add(QStringLiteral("не указан ИНН"), whom);
        }
    }
    const QString &f = report.fileName;
    // Gives one message at most about the name. Two dots are refused anywhere in it, so "a..xml"
    // fails too.
    if (isBlank(f))
        out.Add(QStringLiteral("Не задано имя файла: отчет не сформирован"));
    else if (f.contains(QLatin1Char('/')) || f.contains(QLatin1Char('\\')) || f.contains(QLatin1String("..")))
        out.Add(QStringLiteral("Имя файла \"%1\" содержит разделитель каталогов или \"..\"").arg(f));
    return out;
}

// Throws for a period before the first format, so callers must rule that out beforehand.
void WriteF4Report(QIODevice &device, const Report &report)
{
    const Format *format = FormatOf(report.nmp);
    if (!format)
        throw std::logic_error("no 4-FSS file format for period " + std::to_string(report.nmp));
    WriteWith(device, report, *format->layout, *format);
}

// The order of the calls is the order of the elements: TITLE, F4INF1, F4INFO and F4DOGOV within
// F4REPORT. Each WriteBeginTag needs its attributes next and then one of the tag ends, and an
// element with children also needs its WriteEndTag. The layout is passed apart from the format, so
// the two can be combined freely.
void WriteWith(QIODevice &device, const Report &report, const Layout &l, const Format &format)
{
    F4Writer w(device, report, l);
    w.WriteDeclaration(format.version);
    w.WriteBeginTag(QStringLiteral("F4REPORT"));
    // Written as required, so that an empty root value still appears.
    for (const auto &[name, value] : format.root)
        w.WriteTextAttribute(name, value, true);
    w.WriteStartTagEnd();
    w.WriteChild(QStringLiteral("TITLE"), l.title, report.year);
    // Layouts without this section skip its payment orders, persons and patents as well, even if
    // the report holds such rows.
    if (l.inf1) {
        w.WriteBeginTag(QStringLiteral("F4INF1"));
        w.WriteAttributes(l.inf1Attrs, report.year);
        w.WriteStartTagEnd();
        w.WritePaymentOrders(QStringLiteral("1"));
        w.WriteChildren(l.personTag, l.person, report.persons);
        if (l.patents)
            w.WriteChildren(QStringLiteral("F4PAT"), l.patent, report.patents);
        w.WriteEndTag();
    }
    w.WriteBeginTag(QStringLiteral("F4INFO"));
    w.WriteAttributes(l.infoAttrs, report.year);
    w.WriteStartTagEnd();
    w.WritePaymentOrders(QStringLiteral("7"));
    w.WriteEndTag();
    if (format.leasedRows)
        w.WriteChildren(QStringLiteral("F4DOGOV"), l.leased, report.leased);
    // Closes F4REPORT, and the flush has to come after it.
    w.WriteEndTag();
    w.Flush();
}

// Builds the whole file in memory. The bytes are Windows-1251, so decode them as such and not as
// UTF-8.
QByteArray Text(const Report &report)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    WriteF4Report(buffer, report);
    return buffer.data();
}

// Pass 0 afterwards, or the limit goes on to hit every later report in the process.
void testing::FailAfterElements(int count)
{
    g_failAfter = count;
}

}
