/*
 * Does decimal arithmetic on a 64-bit count of units and a scale of 0 to 6, working in 128-bit
 * integers and checking the result at the end. Operands of different scale are first brought to
 * the larger one with pow10, results that must lose digits go through divRound, and narrow throws
 * instead of wrapping. Bad text and unusable variants are reported as nullopt, whereas arithmetic
 * reports failure by exceptions.
 */
#include "platform/common/decimal.h"

#include <QByteArray>
#include <QMetaType>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

using i128 = __int128;

constexpr qint64 kMax = std::numeric_limits<qint64>::max();
constexpr qint64 kMin = std::numeric_limits<qint64>::min();

// 10^n for n in 0..38 (fits __int128 up to 10^38).
i128 pow10(int n)
{
    // No bound is checked here: callers must keep n within 0..38, as a larger power would
    // overflow.
    i128 r = 1;
    for (int i = 0; i < n; ++i)
        r *= 10;
    return r;
}

qint64 narrow(i128 v)
{
    if (v > kMax || v < kMin)
        throw std::overflow_error("Decimal overflow");
    return static_cast<qint64>(v);
}

// n / d rounded half away from zero (d != 0).
i128 divRound(i128 n, i128 d)
{
    // Integer division truncates toward zero and leaves r with the sign of n, so q needs a step
    // outward when the dropped part is half or more.
    i128 q = n / d;
    i128 r = n % d;
    if (r != 0) {
        i128 ar = r < 0 ? -r : r;
        i128 ad = d < 0 ? -d : d;
        // Doubling the remainder avoids a fraction: 125 / 10 gives q 12, r 5, and 10 >= 10 moves q
        // to 13. The direction comes from the operands because q may be 0 and have no sign: -1 / 2
        // gives q 0, r -1, and must become -1.
        if (2 * ar >= ad)
            q += ((n < 0) != (d < 0)) ? -1 : 1;
    }
    return q;
}

void checkScale(int scale)
{
    if (scale < 0 || scale > Decimal::MaxScale)
        throw std::invalid_argument("Decimal scale out of range");
}

// Converters let QVariant::toString(), toInt(), toLongLong() and QVariant(text).value<Decimal>() work.
[[maybe_unused]] const bool registered = [] {
    QMetaType::registerConverter<Decimal, QString>([](const Decimal &d) { return d.toString(); });
    // BIGINT columns (count(*), sums) arrive as Decimal: toInt()/toLongLong() must give
    // the value, not 0. Fractions round half away from zero, as Qt does for double.
    QMetaType::registerConverter<Decimal, qlonglong>([](const Decimal &d) { return d.toInt64Rounded(); });
    QMetaType::registerConverter<Decimal, int>([](const Decimal &d) { return int(d.toInt64Rounded()); });
    QMetaType::registerConverter<Decimal, double>([](const Decimal &d) { return d.toDouble(); });
    return true;
}();

} // namespace

Decimal::Decimal(qint64 units, int scale) : m_units(units), m_scale(scale)
{
    checkScale(scale);
}

std::optional<Decimal> Decimal::parse(const QString &text)
{
    const QString s = text.trimmed();
    int i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == QLatin1Char('-') || s[i] == QLatin1Char('+'))) {
        negative = s[i] == QLatin1Char('-');
        ++i;
    }
    i128 units = 0;
    int digits = 0;
    int scale = 0;
    bool separator = false;
    for (; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == QLatin1Char('.') || c == QLatin1Char(',')) {
            if (separator)
                return std::nullopt;
            separator = true;
            continue;
        }
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        // Zeros count too: "1.0000000" has seven decimals and is refused although its value would
        // fit.
        if (separator && ++scale > MaxScale)
            return std::nullopt;
        units = units * 10 + (c.unicode() - '0');
        ++digits;
        // Checked at each digit, so a long run cannot overflow the 128-bit sum. One above kMax
        // passes here because "-9223372036854775808" needs it; the check after the sign refuses
        // the same digits without a minus.
        if (units > i128(kMax) + 1)
            return std::nullopt;
    }
    // Refuses an empty text, a lone sign and a lone separator; "5." and ".5" are accepted.
    if (digits == 0)
        return std::nullopt;
    if (negative)
        units = -units;
    if (units > kMax || units < kMin)
        return std::nullopt;
    return Decimal(static_cast<qint64>(units), scale);
}

Decimal Decimal::rescaled(int scale) const
{
    checkScale(scale);
    if (scale == m_scale)
        return *this;
    if (scale > m_scale)
        return Decimal(narrow(i128(m_units) * pow10(scale - m_scale)), scale);
    return Decimal(narrow(divRound(m_units, pow10(m_scale - scale))), scale);
}

qint64 Decimal::unitsAt(int scale) const
{
    checkScale(scale);
    if (scale >= m_scale)
        return narrow(i128(m_units) * pow10(scale - m_scale));
    const i128 f = pow10(m_scale - scale);
    // 1.50 at scale 1 has 150 % 10 == 0 and gives 15; 1.55 leaves 5 and throws.
    if (m_units % f != 0)
        throw std::domain_error("Decimal does not fit the scale without rounding");
    return static_cast<qint64>(m_units / f);
}

Decimal Decimal::normalized() const
{
    qint64 u = m_units;
    int s = m_scale;
    // Whole tens stay in the units, so 100 is kept as 100, and zero ends at scale 0.
    while (s > 0 && u % 10 == 0) {
        u /= 10;
        --s;
    }
    return Decimal(u, s);
}

Decimal Decimal::abs() const
{
    return m_units < 0 ? -*this : *this;
}

Decimal Decimal::operator-() const
{
    if (m_units == kMin)
        throw std::overflow_error("Decimal overflow");
    return Decimal(-m_units, m_scale);
}

Decimal Decimal::operator+(const Decimal &o) const
{
    // Both sides are widened before the multiplication. The result keeps the larger scale, so a
    // sum can overflow there even when it would fit with fewer decimals.
    const int s = std::max(m_scale, o.m_scale);
    const i128 a = i128(m_units) * pow10(s - m_scale);
    const i128 b = i128(o.m_units) * pow10(s - o.m_scale);
    return Decimal(narrow(a + b), s);
}

Decimal Decimal::operator-(const Decimal &o) const
{
    const int s = std::max(m_scale, o.m_scale);
    const i128 a = i128(m_units) * pow10(s - m_scale);
    const i128 b = i128(o.m_units) * pow10(s - o.m_scale);
    return Decimal(narrow(a - b), s);
}

Decimal Decimal::operator*(const Decimal &o) const
{
    // |units| < 2^63 each, so the product fits 126 bits.
    i128 p = i128(m_units) * i128(o.m_units);
    int s = m_scale + o.m_scale;
    // 1.2345 * 1.0001 gives 123462345 at scale 8; dividing by 10^2 leaves 1234623 at scale 6, that
    // is 1.234623.
    if (s > MaxScale) {
        p = divRound(p, pow10(s - MaxScale));
        s = MaxScale;
    }
    return Decimal(narrow(p), s);
}

Decimal Decimal::divide(const Decimal &o, int scale) const
{
    checkScale(scale);
    if (o.m_units == 0)
        throw std::domain_error("Decimal division by zero");
    // value = (a / 10^sa) / (b / 10^sb); units at `scale` = a * 10^(sb + scale) / (b * 10^sa)
    const i128 n = i128(m_units) * pow10(o.m_scale + scale);
    const i128 d = i128(o.m_units) * pow10(m_scale);
    // 2 / 3 at scale 2 is 200 / 3 = 66 rest 2, rounded to 67, so 0.67.
    return Decimal(narrow(divRound(n, d)), scale);
}

int Decimal::compare(const Decimal &o) const
{
    // The aligned values are not narrowed, so a comparison cannot overflow even where a
    // subtraction would.
    const int s = std::max(m_scale, o.m_scale);
    const i128 a = i128(m_units) * pow10(s - m_scale);
    const i128 b = i128(o.m_units) * pow10(s - o.m_scale);
    return a < b ? -1 : (a > b ? 1 : 0);
}

QString Decimal::toString(QChar separator) const
{
    const bool negative = m_units < 0;
    // Magnitude through unsigned arithmetic so that the minimum value prints too.
    quint64 mag = negative ? quint64(0) - quint64(m_units) : quint64(m_units);
    QString digits = QString::number(mag);
    if (m_scale > 0) {
        // Zeros are added until one digit stands before the separator: -5 units at scale 2 go from
        // "5" to "005" and come out as "-0.05".
        if (digits.size() <= m_scale)
            digits = QString(m_scale + 1 - digits.size(), QLatin1Char('0')) + digits;
        digits.insert(digits.size() - m_scale, separator);
    }
    return negative ? QLatin1Char('-') + digits : digits;
}

// Goes through rescaled(), so asking for more decimals than a very large value has room for throws
// std::overflow_error.
QString Decimal::toString(int decimals, QChar separator) const
{
    if (decimals < 0)
        decimals = 0;
    if (decimals <= MaxScale)
        return rescaled(decimals).toString(separator);
    QString s = rescaled(MaxScale).toString(separator);
    return s + QString(decimals - MaxScale, QLatin1Char('0'));
}

qint64 Decimal::toInt64Rounded() const
{
    return rescaled(0).units();
}

double Decimal::toDouble() const
{
    return static_cast<double>(m_units) / static_cast<double>(static_cast<qint64>(pow10(m_scale)));
}

std::optional<Decimal> Decimal::fromVariant(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    const QMetaType t = v.metaType();
    if (t == QMetaType::fromType<Decimal>())
        return v.value<Decimal>();
    switch (t.id()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::SChar:
        return Decimal(v.toLongLong(), 0);
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::UChar:
        return Decimal(v.toLongLong(), 0);
    case QMetaType::ULongLong: {
        const qulonglong u = v.toULongLong();
        if (u > quint64(kMax))
            return std::nullopt;
        return Decimal(qint64(u), 0);
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        // Only display code hands doubles in; take the shortest decimal form.
        const double d = v.toDouble();
        if (!std::isfinite(d))
            return std::nullopt;
        // Six fixed decimals cut the binary tail and normalized() drops the padding: 0.1 becomes
        // "0.100000", then 1 unit at scale 1.
        auto r = parse(QString::number(d, 'f', MaxScale));
        if (r)
            return r->normalized();
        return std::nullopt;
    }
    case QMetaType::QString:
        return parse(v.toString());
    case QMetaType::QByteArray:
        return parse(QString::fromLatin1(v.toByteArray()));
    default:
        return std::nullopt;
    }
}

QDebug operator<<(QDebug dbg, const Decimal &d)
{
    QDebugStateSaver saver(dbg);
    dbg.nospace() << "Decimal(" << d.toString() << ')';
    return dbg;
}

char *toString(const Decimal &d)
{
    // qstrdup allocates the copy, so the receiver owns it and frees it with delete[].
    return qstrdup(d.toString().toUtf8().constData());
}

Decimal RoundVar(const Decimal &v, int decimals)
{
    if (decimals >= 0)
        return v.rescaled(std::min(decimals, Decimal::MaxScale));
    // Negative digits round to tens, hundreds...: the result keeps scale 0.
    if (v.scale() - decimals > 38)
        return Decimal();
    // For 1250 and -2, divRound(1250, 100) gives 13, times 100 is 1300. Decimals and whole digits
    // go in one division, so nothing is rounded twice. The guard above keeps pow10 within 10^38;
    // units that small against the divisor round to 0 anyway.
    const i128 f = pow10(-decimals);
    return Decimal(narrow(divRound(v.units(), pow10(v.scale() - decimals)) * f), 0);
}
