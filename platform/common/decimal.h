#pragma once
// Exact decimal number for money, rates and shares: a signed 64-bit count of units
// of 10^-scale, scale 0..6. Binary floating point never carries money.
#include <QDebug>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <optional>

class Decimal {
public:
    static constexpr int MaxScale = 6;

    constexpr Decimal() = default;                 // 0 with scale 0
    Decimal(qint64 units, int scale);               // value = units / 10^scale
    static Decimal fromInt(qint64 v) { return Decimal(v, 0); }

    // Parses "1234", "-12.5", "12,50" (point or comma), surrounding blanks allowed.
    // More than MaxScale decimals, junk or overflow give nullopt.
    static std::optional<Decimal> parse(const QString &text);

    qint64 units() const { return m_units; }
    int scale() const { return m_scale; }
    bool isZero() const { return m_units == 0; }
    int sign() const { return m_units > 0 ? 1 : (m_units < 0 ? -1 : 0); }

    // The same value at another scale; a smaller scale rounds half away from zero.
    Decimal rescaled(int scale) const;
    Decimal abs() const;
    Decimal operator-() const;

    // Exact: the result's scale is the larger of the two (sum) or the sum of both
    // capped at MaxScale and rounded half away from zero (product).
    // Overflow of the 64-bit units throws std::overflow_error.
    Decimal operator+(const Decimal &o) const;
    Decimal operator-(const Decimal &o) const;
    Decimal operator*(const Decimal &o) const;
    Decimal &operator+=(const Decimal &o) { return *this = *this + o; }
    Decimal &operator-=(const Decimal &o) { return *this = *this - o; }
    // Quotient rounded half away from zero to the given scale; throws
    // std::domain_error on a zero divisor.
    Decimal divide(const Decimal &o, int scale) const;

    // Numeric comparison (1.50 == 1.5).
    int compare(const Decimal &o) const;
    bool operator==(const Decimal &o) const { return compare(o) == 0; }
    bool operator!=(const Decimal &o) const { return compare(o) != 0; }
    bool operator<(const Decimal &o) const { return compare(o) < 0; }
    bool operator<=(const Decimal &o) const { return compare(o) <= 0; }
    bool operator>(const Decimal &o) const { return compare(o) > 0; }
    bool operator>=(const Decimal &o) const { return compare(o) >= 0; }

    // "-1234.50": all scale() decimals, the given separator, no grouping.
    QString toString(QChar separator = QLatin1Char('.')) const;
    // Fixed number of decimals (rounded half away from zero).
    QString toString(int decimals, QChar separator) const;
    qint64 toInt64Rounded() const;                 // half away from zero
    double toDouble() const;                       // for display helpers only

    // QVariant bridge: accepts Decimal, integers, numeric text; null/invalid -> nullopt.
    static std::optional<Decimal> fromVariant(const QVariant &v);
    QVariant toVariant() const { return QVariant::fromValue(*this); }

    // The same value with trailing zero decimals dropped (1.500 -> 1.5, 2.00 -> 2).
    Decimal normalized() const;
    // Units of the value at the given scale, exact; throws std::overflow_error when
    // they do not fit or std::domain_error when the scale would lose digits.
    qint64 unitsAt(int scale) const;

private:
    qint64 m_units = 0;
    int m_scale = 0;
};

QDebug operator<<(QDebug dbg, const Decimal &d);
// Qt Test prints compared values through an ADL-found toString().
char *toString(const Decimal &d);

Q_DECLARE_METATYPE(Decimal)

// Rounds half away from zero to `decimals` places; a null variant gives 0.
Decimal RoundVar(const Decimal &v, int decimals = 2);
