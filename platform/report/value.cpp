/*
 * Turns QVariants into report values and those values into text, plain or through a format
 * pattern. Numbers stay a 64-bit count of units with a scale: parsePlain builds them from text,
 * and rescaled moves them between scales for both comparison and pattern formatting. fromVariant
 * settles the kind, and toDisplay, truthy and formatValue branch on it and read just the member
 * that belongs to it.
 */
#include "platform/report/value.h"

#include "platform/common/decimal.h"

#include <QLocale>
#include <QStringList>

namespace report {

namespace {

qint64 pow10(int n)
{
    qint64 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// Parses plain decimal text ("-12.345", "7") into a Number; false for anything else.
bool parsePlain(const QString &text, Number &out)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    int i = 0;
    bool neg = false;
    if (t[0] == QLatin1Char('-') || t[0] == QLatin1Char('+')) {
        neg = t[0] == QLatin1Char('-');
        i = 1;
    }
    qint64 units = 0;
    int scale = 0;
    bool point = false, digits = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c.isDigit()) {
            // Skips the surplus digit but keeps checking the rest: "1.2345678" gives 1234567 units
            // at scale 6, while "1.2345678x" is still refused.
            if (point && scale == 6)
                continue;               // beyond six decimals: truncated
            // Up to this bound, units * 10 + 9 still fits in qint64; a longer number is refused
            // instead of overflowing.
            if (units > (std::numeric_limits<qint64>::max() - 9) / 10)
                return false;
            units = units * 10 + c.digitValue();
            digits = true;
            if (point)
                ++scale;
        } else if ((c == QLatin1Char('.') || c == QLatin1Char(',')) && !point) {
            // Point and comma both count, but just once, so "1,234.56" is not a number.
            point = true;
        } else {
            return false;
        }
    }
    // Refuses a lone sign or point; ".5" and "5." pass.
    if (!digits)
        return false;
    out = {neg ? -units : units, scale};
    return true;
}

} // namespace

Number Number::rescaled(int newScale) const
{
    if (newScale == scale)
        return *this;
    if (newScale > scale)
        return {units * pow10(newScale - scale), newScale};
    const qint64 d = pow10(scale - newScale);
    qint64 q = units / d;
    const qint64 r = units % d;
    // The remainder has the sign of units, so its magnitude is compared. For -12.345 at two
    // decimals, -12345 / 10 gives -1234 remainder -5; 2 * 5 >= 10 moves it to -1235.
    if (2 * (r < 0 ? -r : r) >= d)
        q += units < 0 ? -1 : 1;
    return {q, newScale};
}

qint64 Number::truncated() const
{
    // Division drops the fraction towards zero: -1.9 gives -1.
    return units / pow10(scale);
}

int Number::compare(const Number &o) const
{
    // Going to the larger scale never rounds, so 1.5 and 1.50 compare equal as 150 and 150.
    const int s = qMax(scale, o.scale);
    const qint64 a = rescaled(s).units, b = o.rescaled(s).units;
    return a < b ? -1 : (a > b ? 1 : 0);
}

QString Number::toPlain() const
{
    const bool neg = units < 0;
    QString digits = QString::number(neg ? -units : units);
    if (scale > 0) {
        // Keeps a digit before the point: 5 units at scale 2 become "005", then "0.05".
        if (digits.size() <= scale)
            digits = QString(scale - digits.size() + 1, QLatin1Char('0')) + digits;
        digits.insert(digits.size() - scale, QLatin1Char('.'));
    }
    return neg ? QLatin1Char('-') + digits : digits;
}

Value Value::fromVariant(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return {};
    const QMetaType t = v.metaType();
    // Decimal gets its type id at run time, so it cannot be a case label below.
    if (t == QMetaType::fromType<Decimal>()) {
        const Decimal d = v.value<Decimal>();
        return fromNumber({d.units(), d.scale()});
    }
    switch (t.id()) {
    case QMetaType::Bool:
        return fromBool(v.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return fromInt(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float: {
        Number n;
        // Fixed notation with six decimals makes 0.1 into 100000 units at scale 6. Infinity, NaN
        // and magnitudes too large for the 64-bit units do not parse and become text.
        if (parsePlain(QString::number(v.toDouble(), 'f', 6), n))
            return fromNumber(n);
        return fromText(v.toString());
    }
    case QMetaType::QDate: {
        Value r;
        r.kind = Date;
        r.date = v.toDate();
        return r;
    }
    case QMetaType::QDateTime: {
        Value r;
        r.kind = DateTime;
        r.dateTime = v.toDateTime();
        return r;
    }
    case QMetaType::QStringList: {
        Value r;
        r.kind = Array;
        for (const QString &s : v.toStringList())
            r.items.append(fromText(s));
        return r;
    }
    case QMetaType::QVariantList: {
        Value r;
        r.kind = Array;
        for (const QVariant &e : v.toList())
            r.items.append(fromVariant(e));
        return r;
    }
    default:
        // Strings land here, and numeric ones stay text until formatValue parses them.
        return fromText(v.toString());
    }
}

QString Value::toDisplay() const
{
    switch (kind) {
    case Null:
        return {};
    case Text:
        return text;
    case Num: {
        QString s = num.toPlain();
        s.replace(QLatin1Char('.'), QLatin1Char(','));
        return s;
    }
    case Bool:
        return flag ? QStringLiteral("True") : QStringLiteral("False");
    case Date:
        return date.toString(QStringLiteral("dd.MM.yyyy"));
    case DateTime:
        return dateTime.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    case Array: {
        QString s;
        // No separator is added, and a null element leaves no gap.
        for (const Value &e : items)
            s += e.toDisplay();
        return s;
    }
    }
    return {};
}

bool Value::truthy() const
{
    switch (kind) {
    case Null:
        return false;
    case Bool:
        return flag;
    case Num:
        return num.units != 0;
    case Text:
        // Any non-empty text is true, even "0", unlike the number 0.
        return !text.isEmpty();
    case Array:
        return !items.isEmpty();
    default:
        return true;
    }
}

QString formatValue(const Value &v, const QString &pattern, QChar decimalSeparator)
{
    if (v.isNull())
        return {};
    if (pattern.isEmpty())
        return v.toDisplay();
    if (v.kind == Value::Date)
        return v.date.toString(pattern);
    if (v.kind == Value::DateTime)
        return v.dateTime.toString(pattern);
    Number n;
    // Text takes the numeric pattern only if all of it parses; other text, booleans and arrays
    // ignore the pattern.
    if (v.kind == Value::Num)
        n = v.num;
    else if (v.kind != Value::Text || !parsePlain(v.text, n))
        return v.toDisplay();

    const int point = pattern.indexOf(QLatin1Char('.'));
    const QString intPart = point < 0 ? pattern : pattern.left(point);
    int decimals = 0;
    if (point >= 0)
        for (int i = point + 1; i < pattern.size() && (pattern[i] == QLatin1Char('0') || pattern[i] == QLatin1Char('#')); ++i)
            ++decimals;
    const int minInt = int(intPart.count(QLatin1Char('0')));
    const bool grouping = intPart.contains(QLatin1Char(',')) || intPart.contains(QLatin1Char(' '));

    // Number holds at most six decimals; further places of the pattern are filled with zeros in
    // fp. Example: -1234.5 through "# ##0.00" becomes -123450 units, split into "1234" and "50",
    // and comes out as "-1 234,50".
    const Number r = n.rescaled(qMin(decimals, 6));
    // The sign is read after rounding, so -0.004 through "0.00" gives "0,00" without a minus.
    const bool neg = r.units < 0;
    QString digits = QString::number(neg ? -r.units : r.units);
    if (digits.size() <= r.scale)
        digits = QString(r.scale - digits.size() + 1, QLatin1Char('0')) + digits;
    QString ip = digits.left(digits.size() - r.scale);
    const QString fp = digits.right(r.scale) + QString(decimals - r.scale, QLatin1Char('0'));
    while (ip.size() > 1 && ip.size() > minInt && ip.startsWith(QLatin1Char('0')))
        ip.remove(0, 1);
    if (ip.size() < minInt)
        ip = QString(minInt - ip.size(), QLatin1Char('0')) + ip;
    // Without a zero before the point the pattern asks for no integer digit: 0.5 through "#.00"
    // gives ",50".
    if (minInt == 0 && ip == QLatin1String("0"))
        ip.clear();
    if (grouping)
        for (int i = int(ip.size()) - 3; i > 0; i -= 3)
            ip.insert(i, QLatin1Char(' '));
    QString out = ip;
    if (decimals > 0)
        out += decimalSeparator + fp;
    // Zero through "#" would otherwise print nothing.
    if (out.isEmpty())
        out = QStringLiteral("0");
    const bool allZero = r.units == 0;
    return neg && !allZero ? QLatin1Char('-') + out : out;
}

} // namespace report
