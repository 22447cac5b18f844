/*
 * Builds a tax XML file by passing each tag, attribute and element to one line writer, which holds
 * the nesting state. BeginFile leaves the root open, BeginDocument opens the second level inside
 * it, and EndDocument closes both, so they are called in that order with the form's own elements
 * between. Attributes go in after WriteBeginTag and before the start tag is ended. The static text
 * functions turn database values into attribute text beforehand. WriteTaxFile runs a form's
 * callback against such a writer, while the taxcheck functions append refusals to a list and write
 * nothing.
 */
#include "core/taxxml.h"

#include "platform/common/codepage.h"
#include "platform/common/decimal.h"
#include "platform/xml/linewriter.h"

#include <QRegularExpression>
#include <QUuid>

// The device is held by pointer, so it must outlive this writer.
TaxXmlWriter::TaxXmlWriter(QIODevice &out, TaxOmission omission)
    : m_w(std::make_unique<XmlLineWriter>(&out, XmlLineWriter::Encoding::Windows1251, 3)), m_omission(omission)
{
}

// Defined here because the header only forward-declares XmlLineWriter, and unique_ptr needs the
// complete type to delete it.
TaxXmlWriter::~TaxXmlWriter() = default;

void TaxXmlWriter::WriteBeginTag(const QString &name)
{
    m_w->openTag(name);
}

void TaxXmlWriter::WriteAttribute(const QString &name, const QString &text, bool mandatory)
{
    if (!mandatory) {
        if (text.isEmpty())
            return;
        // The comparison is on text, not value: "0.00" is left out, but "0.0" or "0.000" would be
        // written.
        if (m_omission == TaxOmission::EmptyOrZero && (text == QLatin1String("0") || text == QLatin1String("0.00")))
            return;
    }
    m_w->writeAttribute(name, text, true);
}

void TaxXmlWriter::WriteStartTagEnd()
{
    m_w->closeStartTag();
}

void TaxXmlWriter::WriteEndTag()
{
    m_w->closeTag();
}

void TaxXmlWriter::WriteEmptyTagEnd()
{
    m_w->closeEmptyTag();
}

void TaxXmlWriter::WriteElement(const QString &name, const QString &text)
{
    m_w->writeElement(name, text, true);
}

int TaxXmlWriter::Depth() const
{
    return m_w->depth();
}

void TaxXmlWriter::BeginFile(const QString &fileId, const QString &formVersion, const QString &programVersion)
{
    m_w->writeDeclaration();
    WriteBeginTag(QStringLiteral("Файл"));
    WriteAttribute(QStringLiteral("xmlns:xsi"), QString::fromLatin1(XsiNamespace), true);
    WriteAttribute(QStringLiteral("ИдФайл"), fileId, true);
    WriteAttribute(QStringLiteral("ВерсПрог"), programVersion, true);
    WriteAttribute(QStringLiteral("ВерсФорм"), formVersion, true);
    WriteStartTagEnd();
}

void TaxXmlWriter::BeginDocument(const QString &knd, const QList<QPair<QString, QString>> &attributes)
{
    WriteBeginTag(QStringLiteral("Документ"));
    WriteAttribute(QStringLiteral("КНД"), knd, true);
    for (const auto &[name, text] : attributes)
        WriteAttribute(name, text, true);
    WriteStartTagEnd();
}

// Closes the two innermost open elements whatever they are, so everything opened inside Документ
// must already be closed.
void TaxXmlWriter::EndDocument()
{
    WriteEndTag();   // Документ
    WriteEndTag();   // Файл
}

void TaxXmlWriter::Flush()
{
    m_w->flush();
}

namespace {

// Blanks and control characters off both ends.
QString trimmedAll(const QString &s)
{
    // A text of blanks alone ends with b == e and gives an empty string. A no-break space (U+00A0)
    // is above 0x20 and stays.
    qsizetype b = 0, e = s.size();
    while (b < e && s.at(b).unicode() <= 0x20)
        ++b;
    while (e > b && s.at(e - 1).unicode() <= 0x20)
        --e;
    return s.mid(b, e - b);
}

QString entities(QString s)
{
    // The ampersand goes first: replaced later, it would turn the "&lt;" made from "<" into
    // "&amp;lt;".
    s.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    s.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    s.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    s.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    return s;
}

} // namespace

QString TaxXmlWriter::XmlText(const QVariant &v)
{
    return entities(TrimmedText(v));
}

QString TaxXmlWriter::StoredText(const QVariant &v)
{
    return v.isNull() ? QString() : entities(v.toString());
}

QString TaxXmlWriter::TrimmedText(const QVariant &v)
{
    return v.isNull() ? QString() : trimmedAll(v.toString());
}

QString TaxXmlWriter::MoneyText(const QVariant &v)
{
    const std::optional<Decimal> d = Decimal::fromVariant(v);
    // A value that gives no Decimal is written as zero, not as an empty text.
    return (d ? *d : Decimal()).toString(2, QLatin1Char('.'));
}

QString TaxXmlWriter::CountText(const QVariant &v)
{
    const std::optional<Decimal> d = Decimal::fromVariant(v);
    return QString::number(d ? d->toInt64Rounded() : 0);
}

QString TaxXmlWriter::DateText(const QVariant &v)
{
    const QDate d = v.toDate();
    // The year limits keep the year to exactly the four digits that the fixed array below has room
    // for.
    if (v.isNull() || !d.isValid() || d.year() < 1000 || d.year() > 9999)
        return QString();
    // Built by hand: a file of many rows writes three dates a row, and the
    // general date formatter parses its pattern each time.
    int y = 0, m = 0, day = 0;
    d.getDate(&y, &m, &day);
    // For 7 March 2024 the day gives '0' and '7', the month '0' and '3', the year 2, 0, 2, 4:
    // "07.03.2024".
    const QChar text[10] = {QChar('0' + day / 10), QChar('0' + day % 10), QLatin1Char('.'), QChar('0' + m / 10),
                            QChar('0' + m % 10),   QLatin1Char('.'),       QChar('0' + y / 1000),
                            QChar('0' + y / 100 % 10), QChar('0' + y / 10 % 10), QChar('0' + y % 10)};
    // The length is passed because the array has no terminating zero.
    return QString(text, 10);
}

void WriteTaxFile(const QString &path, TaxOmission omission, const std::function<void(TaxXmlWriter &)> &write)
{
    try {
        WriteFileWhole(path, [&](QIODevice &out) {
            TaxXmlWriter w(out, omission);
            write(w);
            // Flushed inside the callback, so that the device has all the text before
            // WriteFileWhole finishes the file.
            w.Flush();
        });
    } catch (const ZRFileError &e) {
        // Callers get file failures as XmlWriteError with the same message; exceptions of
        // unrelated types from `write` pass through unchanged.
        throw XmlWriteError(e.message());
    }
}

QString TaxOfficeCode(const QString &code)
{
    // "77" becomes "7700" and an empty code "0000"; a code longer than four characters is not cut.
    return code.trimmed().leftJustified(4, QLatin1Char('0'));
}

QString TaxFileMiddle(const QString &ifns1, const QString &ifns2, const QString &inn, const QString &kpp,
                      bool organisation, const QDate &date)
{
    // INN and KPP are joined without a separator: "77", "7701", "7712345678", "771201001" and 7
    // March 2024 give "7700_7701_7712345678771201001_20240307".
    QString s = TaxOfficeCode(ifns1) + QLatin1Char('_') + TaxOfficeCode(ifns2) + QLatin1Char('_') + inn.trimmed();
    if (organisation)
        s += kpp.trimmed();
    return s + QLatin1Char('_') + date.toString(QStringLiteral("yyyyMMdd"));
}

QString NewTaxFileGuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

namespace taxcheck {

namespace {
bool matches(const char *pattern, const QString &s)
{
    // The group makes both anchors apply to every alternative; without it "[0-9]{8}|[0-9]{11}"
    // would accept nine digits through its first branch.
    return QRegularExpression(QStringLiteral("^(?:%1)$").arg(QLatin1String(pattern))).match(s).hasMatch();
}
}

void TaxOffice(TRefusals &out, const QString &attribute, const QString &caption, const QString &value)
{
    // Tests the code as entered, not padded by TaxOfficeCode, so "77" is refused here.
    if (!matches("[0-9]{4}", value.trimmed()))
        out << QStringLiteral("%1 (%2) \"%3\": нужно четыре цифры кода налогового органа")
                   .arg(attribute, caption, value.trimmed());
}

void Oktmo(TRefusals &out, const QString &value)
{
    if (!matches("[0-9]{8}|[0-9]{11}", value.trimmed()))
        out << QStringLiteral("ОКТМО \"%1\": нужно 8 или 11 цифр").arg(value.trimmed());
}

void InnOrganisation(TRefusals &out, const QString &value)
{
    // The two alternatives cover the first two digits and exclude only "00": "05" fits the first,
    // "50" the second. Eight more digits make ten.
    if (!matches("([0-9][1-9]|[1-9][0-9])[0-9]{8}", value.trimmed()))
        out << QStringLiteral("ИННЮЛ (ИНН) \"%1\": нужно 10 цифр").arg(value.trimmed());
}

void InnPerson(TRefusals &out, const QString &value)
{
    if (!matches("([0-9][1-9]|[1-9][0-9])[0-9]{10}", value.trimmed()))
        out << QStringLiteral("ИННФЛ (ИНН) \"%1\": нужно 12 цифр").arg(value.trimmed());
}

void Kpp(TRefusals &out, const QString &value, bool noFifty)
{
    const QString v = value.trimmed();
    // The "50" test runs only on a value that fits the pattern, so a KPP gets at most one refusal.
    // With noFifty, "770150001" is refused for its fifth and sixth characters.
    if (!matches("([0-9][1-9]|[1-9][0-9])[0-9]{2}[0-9A-Z]{2}[0-9]{3}", v))
        out << QStringLiteral("КПП \"%1\": нужно 9 знаков (4 цифры, 2 цифры или латинские буквы, 3 цифры)").arg(v);
    else if (noFifty && v.mid(4, 2) == QLatin1String("50"))
        out << QStringLiteral("КПП \"%1\": знаки 5-6 не могут быть \"50\"").arg(v);
}

void Required(TRefusals &out, const QString &attribute, const QString &caption, const QString &value,
              int maxLength)
{
    // The length is measured after trimming, and a text of exactly maxLength characters passes.
    const QString v = value.trimmed();
    if (v.isEmpty())
        out << QStringLiteral("%1 (%2): не заполнено").arg(attribute, caption);
    else if (v.size() > maxLength)
        out << QStringLiteral("%1 (%2): больше %3 знаков").arg(attribute, caption).arg(maxLength);
}

void CodePage(TRefusals &out, const QString &caption, const QString &value)
{
    // A negative index means that every character fits; otherwise only the first misfit is named,
    // even if there are more.
    const int bad = Cp1251::firstUnmappable(value);
    if (bad >= 0)
        out << QStringLiteral("%1: знак \"%2\" не представим в кодировке windows-1251").arg(caption, value.at(bad));
}

} // namespace taxcheck
