/*
 * Tests registration numbers by recomputing their check digits from the leading digits, and words
 * the refusal texts built on those tests. Input passes a length and digit test before the
 * arithmetic reads it by position. The functions share no state, so they can be called in any
 * order.
 */
#include "core/zrchecks.h"

#include <array>

namespace {

// Admits ASCII 0 to 9 alone, because digit() subtracts '0' and digits of other scripts would give
// wrong values. An empty text fails.
bool allDigits(const QString &s)
{
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return !s.isEmpty();
}

// The caller must have checked the length and allDigits() first.
int digit(const QString &s, int i)
{
    return s.at(i).unicode() - '0';
}

// Sum of the digits weighted, modulo 11, modulo 10: the INN check digit.
template <std::size_t N>
int innCheckDigit(const QString &s, const std::array<int, N> &weights)
{
    int sum = 0;
    for (std::size_t i = 0; i < N; ++i)
        sum += digit(s, int(i)) * weights[i];
    // A remainder of 10 becomes 0: 5000000000 sums to 5 * 2 = 10, so its check digit is 0.
    return sum % 11 % 10;
}

// The first n digits as a number, modulo m, computed digit by digit (a 14-digit
// number does not need 64 bits this way, and stays exact).
int leadingModulo(const QString &s, int n, int m)
{
    int r = 0;
    // r stays below m, so with m = 13 no step exceeds 12 * 10 + 9 = 129.
    for (int i = 0; i < n; ++i)
        r = (r * 10 + digit(s, i)) % m;
    return r;
}

} // namespace

int SnilsControlNumber(const QString &nineDigits)
{
    if (nineDigits.size() != 9 || !allDigits(nineDigits))
        return -1;
    int sum = 0;
    for (int i = 0; i < 9; ++i)
        sum += digit(nineDigits, i) * (9 - i);
    // Sums of 100 and 101 both give 0. For 112233445 the sum is 95, which is the control number
    // itself.
    return sum % 101 % 100;
}

bool SnilsValid(const QString &snils)
{
    QString digits;
    if (snils.size() == 14) {
        // 999-999-999 99 or 999-999-999-99
        if (snils.at(3) != QLatin1Char('-') || snils.at(7) != QLatin1Char('-')
            || (snils.at(11) != QLatin1Char(' ') && snils.at(11) != QLatin1Char('-')))
            return false;
        digits = snils.mid(0, 3) + snils.mid(4, 3) + snils.mid(8, 3) + snils.mid(12, 2);
    } else if (snils.size() == 11) {
        digits = snils;
    } else {
        return false;
    }
    if (!allDigits(digits))
        return false;
    const QString number = digits.left(9);
    const int control = digits.right(2).toInt();
    // Leading zeros vanish in toInt(), so 001001998 compares as 1001998; nine digits fit an int.
    if (number.toInt() <= 1001998)
        return true;
    return SnilsControlNumber(number) == control;
}

bool InnValid(const QString &inn, InnKind kind)
{
    if (!allDigits(inn))
        return false;
    if (inn.size() == 10 && kind != InnKind::Person)
        return innCheckDigit(inn, std::array<int, 9>{2, 4, 10, 3, 5, 9, 4, 6, 8}) == digit(inn, 9);
    // The second sum runs over eleven digits, the first check digit included, so both must agree.
    if (inn.size() == 12 && kind != InnKind::Organisation)
        return innCheckDigit(inn, std::array<int, 10>{7, 2, 4, 10, 3, 5, 9, 4, 6, 8}) == digit(inn, 10)
               && innCheckDigit(inn, std::array<int, 11>{3, 7, 2, 4, 10, 3, 5, 9, 4, 6, 8}) == digit(inn, 11);
    return false;
}

bool OgrnValid(const QString &ogrn)
{
    // Length and digits are tested first, as the later operands index the text.
    return ogrn.size() == 13 && allDigits(ogrn) && leadingModulo(ogrn, 12, 11) % 10 == digit(ogrn, 12);
}

bool OgrnipValid(const QString &ogrnip)
{
    return ogrnip.size() == 15 && allDigits(ogrnip) && leadingModulo(ogrnip, 14, 13) % 10 == digit(ogrnip, 14);
}

QString SnilsFormProblem(const QString &snils)
{
    if (snils.isEmpty())
        return {};
    // Stricter than SnilsValid: eleven bare digits are refused here.
    const bool form = snils.size() == 14 && snils.at(3) == QLatin1Char('-') && snils.at(7) == QLatin1Char('-')
                      && (snils.at(11) == QLatin1Char(' ') || snils.at(11) == QLatin1Char('-'))
                      && allDigits(snils.mid(0, 3) + snils.mid(4, 3) + snils.mid(8, 3) + snils.mid(12, 2));
    if (!form)
        return QStringLiteral("СНИЛС \"%1\" неверен (нужно 999-999-999 99)").arg(snils);
    return {};
}

QString SnilsProblem(const QString &snils)
{
    if (snils.isEmpty())
        return {};
    // Form goes first, so a failure of SnilsValid below can only mean the control number.
    if (const QString form = SnilsFormProblem(snils); !form.isEmpty())
        return form;
    if (!SnilsValid(snils))
        return QStringLiteral("СНИЛС %1 неверен: не сходится контрольное число").arg(snils);
    return {};
}

QString InnProblem(const QString &inn, InnKind kind)
{
    if (inn.isEmpty())
        return {};
    const bool lengthOk = kind == InnKind::Person         ? inn.size() == 12
                          : kind == InnKind::Organisation ? inn.size() == 10
                                                          : inn.size() == 10 || inn.size() == 12;
    // Both texts go into one arg() call, so a "%2" typed in the number is not replaced.
    if (!allDigits(inn) || !lengthOk)
        return QStringLiteral("ИНН \"%1\" неверен (нужно %2)")
            .arg(inn, kind == InnKind::Person         ? QStringLiteral("12 цифр")
                      : kind == InnKind::Organisation ? QStringLiteral("10 цифр")
                                                      : QStringLiteral("10 или 12 цифр"));
    if (!InnValid(inn, kind))
        return QStringLiteral("ИНН %1 неверен: не сходятся контрольные цифры").arg(inn);
    return {};
}
