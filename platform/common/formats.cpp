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
        if (p.isEmpty() || p.size() > (i == 2 ? 4 : 2))
            return {};
        for (QChar c : p)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return {};
        v[i] = p.toInt();
    }
    int year = v[2];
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

} // namespace Fmt
