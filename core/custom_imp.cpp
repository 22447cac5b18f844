/*
 * Gives import windows a cursor over a tokenized XML file and strict text conversions. Each
 * walking call builds a temporary walker, so the position lives only in XmlFile and ElementStack,
 * and the calls must follow the file's order. The converters trim the text and throw
 * ImportConvertError quoting it untrimmed.
 */
#include "core/custom_imp.h"

TCustom_imp::TCustom_imp(QWidget *owner) : TCustom_fm(owner)
{
    FormatSettings.DecimalSeparator = QLatin1Char('.');
    FormatSettings.DateSeparator = QLatin1Char('.');
    FormatSettings.ShortDateFormat = QStringLiteral("dd.mm.yyyy");
    ElementStack = new QStringList;
}

TCustom_imp::~TCustom_imp()
{
    XmlFile.close();
    delete ElementStack;
    ElementStack = nullptr;
}

bool TCustom_imp::FindElement(const QString &Name)
{
    return XmlElementWalker(XmlFile, *ElementStack).FindElement(Name);
}

void TCustom_imp::LeaveElement()
{
    XmlElementWalker(XmlFile, *ElementStack).LeaveElement();
}

void TCustom_imp::NextChildName(QString &Name)
{
    Name = XmlElementWalker(XmlFile, *ElementStack).NextChildName();
}

QString TCustom_imp::ReadElementText()
{
    return XmlElementWalker(XmlFile, *ElementStack).ReadElementText();
}

Decimal TCustom_imp::StrToDecimal(const QString &text) const
{
    const QString t = text.trimmed();
    // Only the file's own separator: a comma is not a decimal point here.
    const QChar other = FormatSettings.DecimalSeparator == QLatin1Char('.') ? QLatin1Char(',') : QLatin1Char('.');
    // Stays empty both for a text with the wrong separator and for one that fails to parse, so
    // "1,5" reaches the same throw as "abc".
    std::optional<Decimal> d;
    if (!t.contains(other))
        d = Decimal::parse(t);
    if (!d)
        throw ImportConvertError(QStringLiteral("\"%1\" не является числом").arg(text).toStdString());
    return *d;
}

qint64 TCustom_imp::StrToInt(const QString &text) const
{
    // A failed conversion also returns 0, so only this flag tells it from a real "0"; "12.0" and
    // an overflowing number are refused.
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    if (!ok)
        throw ImportConvertError(QStringLiteral("\"%1\" не является целым числом").arg(text).toStdString());
    return v;
}

QDate TCustom_imp::StrToDate(const QString &text) const
{
    const QString sep = FormatSettings.DateSeparator;
    // Qt reads MM as months and mm as minutes. "05.03.2024" matches here; "5.3.2024" needs the
    // looser pattern below.
    QDate d = QDate::fromString(text.trimmed(), QStringLiteral("dd%1MM%1yyyy").arg(sep));
    if (!d.isValid())
        d = QDate::fromString(text.trimmed(), QStringLiteral("d%1M%1yyyy").arg(sep));
    if (!d.isValid())
        throw ImportConvertError(QStringLiteral("\"%1\" не является датой").arg(text).toStdString());
    return d;
}
