/*
 * Turns dates and Decimal values into fixed texts and reads them back without asking the locale.
 * Number output rests on Decimal's own rounding and toString, and grouped() inserts its separators
 * into the finished text. pattern() splits its format at ";", picks a section by the sign and the
 * rounded value, and leaves the layout to parseSection and applySection. The parsers report bad
 * input as an invalid QDate or nullopt.
 */
#include "platform/common/formats.h"

namespace Fmt {

QString date(const QDate &d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

QString dateTime(const QDateTime &dt)
{
    return dt.isValid() ? dt.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")) : QString();
}

QString isoDate(const QDate &d)
{
    return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

QDate parseDate(const QString &text)
{
    const QStringList parts = text.trimmed().split(QLatin1Char('.'));
    if (parts.size() != 3)
        return {};
    int v[3];
    for (int i = 0; i < 3; ++i) {
        const QString &p = parts[i];
        // With the digit check below, this leaves toInt() one to four ASCII digits, so it can
        // neither fail nor overflow.
        if (p.isEmpty() || p.size() > (i == 2 ? 4 : 2))
            return {};
        for (QChar c : p)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return {};
        v[i] = p.toInt();
    }
    int year = v[2];
    // 24 becomes 2024, 49 becomes 2049 and 50 becomes 1950. The number of digits typed decides, so
    // "0024" stays the year 24.
    if (parts[2].size() == 2)
        year += year < 50 ? 2000 : 1900;
    else if (parts[2].size() != 4)
        return {};
    return QDate(year, v[1], v[0]); // invalid when the day or month is impossible
}

QString number(const Decimal &v, int decimals, QChar separator)
{
    return v.toString(decimals, separator);
}

QString grouped(const Decimal &v, int decimals, QChar separator, QChar group)
{
    QString s = v.toString(decimals, separator);
    const int sign = s.startsWith(QLatin1Char('-')) ? 1 : 0;
    int end = s.indexOf(separator);
    if (end < 0 || decimals <= 0)
        end = s.size();
    // Works from the right so that an insertion does not shift the positions still to come:
    // "1234567,89" has end 7 and gets blanks at 4 and 1. Stopping above sign keeps "-123" from
    // becoming "- 123".
    for (int i = end - 3; i > sign; i -= 3)
        s.insert(i, group);
    return s;
}

std::optional<Decimal> parseNumber(const QString &text)
{
    QString s = text.trimmed();
    s.remove(QLatin1Char(' '));
    s.remove(QChar(0x00A0));
    return Decimal::parse(s);
}

namespace {

// One section: literal prefix, digit placeholders, literal suffix.
struct Section {
    QString prefix, suffix;
    int intZeros = 0;     // "0" before the point
    bool hasPoint = false;
    int decZeros = 0;     // "0" after the point
    int decAll = 0;       // "0" and "#" after the point
    bool hasDigits = false;
};

Section parseSection(const QString &s)
{
    Section r;
    int first = -1, last = -1;
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            if (first < 0)
                first = i;
            last = i;
        } else if (c == QLatin1Char('.') && first >= 0 && !r.hasPoint) {
            last = i;
            r.hasPoint = true;
        } else if (c == QLatin1Char('.') && first < 0) {
            // A point can open the number, so ".00" counts as digits with no integer zeros.
            first = last = i;
            r.hasPoint = true;
        }
    }
    if (first < 0) {
        r.prefix = s;
        return r;
    }
    r.hasDigits = true;
    r.prefix = s.left(first);
    r.suffix = s.mid(last + 1);
    bool afterPoint = false;
    for (int i = first; i <= last; ++i) {
        const QChar c = s[i];
        if (c == QLatin1Char('.')) {
            afterPoint = true;
        } else if (c == QLatin1Char('0')) {
            // A "0" after the point raises both the least and the greatest number of decimals, a
            // "#" just the greatest.
            if (afterPoint) {
                ++r.decZeros;
                ++r.decAll;
            } else {
                ++r.intZeros;
            }
        } else if (c == QLatin1Char('#')) {
            if (afterPoint)
                ++r.decAll;
        }
        // Anything else between placeholders (a "," for grouping) is not written.
    }
    return r;
}

QString applySection(const Section &sec, const Decimal &mag, QChar separator)
{
    if (!sec.hasDigits)
        return sec.prefix;
    const int decimals = std::min(sec.decAll, Decimal::MaxScale);
    const Decimal r = mag.rescaled(decimals);
    QString digits = r.toString(QLatin1Char('.'));
    QString intPart = digits, decPart;
    const int dot = digits.indexOf(QLatin1Char('.'));
    if (dot >= 0) {
        intPart = digits.left(dot);
        decPart = digits.mid(dot + 1);
    }
    // Under "0.0##" the value 1.5 is first "1.500", then loses zeros until decZeros, 1 here, are
    // left.
    while (decPart.size() > sec.decZeros && decPart.endsWith(QLatin1Char('0')))
        decPart.chop(1);
    // A zero integer part is cleared and rebuilt from intZeros, so with a comma 0.5 gives ",5"
    // through "#.0" and "0,5" through "0.0".
    if (intPart == QLatin1String("0"))
        intPart.clear();
    if (intPart.size() < sec.intZeros)
        intPart = QString(sec.intZeros - intPart.size(), QLatin1Char('0')) + intPart;
    QString out = sec.prefix + intPart;
    if (!decPart.isEmpty())
        out += separator + decPart;
    return out + sec.suffix;
}

} // namespace

QString pattern(const Decimal &v, const QString &pat, QChar separator)
{
    const QStringList sections = pat.split(QLatin1Char(';'));
    const Section pos = parseSection(sections.value(0));
    const int decimals = std::min(pos.decAll, Decimal::MaxScale);
    // The zero section is chosen by the value rounded to the first section's decimals: 0.004 under
    // "0.00" counts as zero.
    const Decimal rounded = v.rescaled(decimals);
    if (rounded.isZero() && sections.size() >= 3)
        return applySection(parseSection(sections[2]), Decimal(), separator);
    if (v.sign() < 0) {
        if (sections.size() >= 2)
            return applySection(parseSection(sections[1]), v.abs(), separator);
        const QString s = applySection(pos, v.abs(), separator);
        // The minus is left out when rounding leaves zero, so -0.004 under "0.00" prints "0,00"
        // and not "-0,00".
        return rounded.isZero() ? s : QLatin1Char('-') + s;
    }
    return applySection(pos, v, separator);
}

QString breakableAfter(const QString &text, QStringView separators)
{
    QString out;
    out.reserve(text.size() + text.size() / 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        out += text.at(i);
        // No space goes in at the end of the text or inside a run of separators: with "/" given,
        // "a//b" can break just before b.
        if (separators.contains(text.at(i)) && i + 1 < text.size() && !text.at(i + 1).isSpace()
            && !separators.contains(text.at(i + 1)))
            out += QChar(0x200B);
    }
    return out;
}

QString quotedStart(QStringView value, int max)
{
    if (value.size() <= max)
        return QLatin1Char('"') + value.toString() + QLatin1Char('"');
    const qsizetype n = value.size();
    // The Russian word form follows the last digit, except for 11 to 14: 21 is worded like 1, 22
    // like 2, but 12 like 5.
    const qsizetype last = n % 10, lastTwo = n % 100;
    const QString word = lastTwo >= 11 && lastTwo <= 14 ? QStringLiteral("знаков")
                         : last == 1                    ? QStringLiteral("знак")
                         : last >= 2 && last <= 4       ? QStringLiteral("знака")
                                                        : QStringLiteral("знаков");
    return QLatin1Char('"') + value.left(max).toString() + QChar(0x2026) + QStringLiteral("\" (%1 %2)").arg(n).arg(word);
}

} // namespace Fmt
