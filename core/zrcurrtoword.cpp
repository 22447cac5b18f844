/*
 * Spells a money amount in Russian words. The setters store a setting and then call recompute,
 * which rebuilds the whole text from the stored value. It splits the value into whole and
 * hundredth parts, has IntInWords spell them in groups of three digits through IntInWords0_999,
 * and picks each noun form with PluralClass. That class number indexes the currency, cent and
 * group names alike, so their order of forms must agree.
 */
#include "core/zrcurrtoword.h"

#include "platform/common/decimal.h"

#include <QStringList>
#include <stdexcept>

namespace {

// The word tables hold no entry for zero or for values spelled elsewhere, so each index is
// shifted: digit 3 is at 0 here, 20 at 0 in kTens, 100 at 0 in kHundreds.
const char *const kOnes3to9[] = {"три", "четыре", "пять", "шесть", "семь", "восемь", "девять"};
const char *const kTeens[] = {"десять", "одиннадцать", "двенадцать", "тринадцать", "четырнадцать",
                              "пятнадцать", "шестнадцать", "семнадцать", "восемнадцать", "девятнадцать"};
const char *const kTens[] = {"двадцать", "тридцать", "сорок", "пятьдесят", "шестьдесят",
                             "семьдесят", "восемьдесят", "девяносто"};
const char *const kHundreds[] = {"сто", "двести", "триста", "четыреста", "пятьсот",
                                 "шестьсот", "семьсот", "восемьсот", "девятьсот"};
// Indexed by Gender, so the order here and in kTwo must follow that enum.
const char *const kOne[] = {"один", "одна", "одно"};
const char *const kTwo[] = {"два", "две", "два"};
// The row is the group number less one, thousands first; the column is the PluralClass result.
const char *const kGroups[4][3] = {
    {"тысяча", "тысячи", "тысяч"},
    {"миллион", "миллиона", "миллионов"},
    {"миллиард", "миллиарда", "миллиардов"},
    {"триллион", "триллиона", "триллионов"},
};

QString w(const char *s)
{
    return QString::fromUtf8(s);
}

} // namespace

TZRCurrToWord::TZRCurrToWord(QObject *owner) : QObject(owner)
{
    setCurr1(QStringLiteral("рубль"));
    setCurr2_4(QStringLiteral("рубля"));
    setCurr5_20(QStringLiteral("рублей"));
    setCurrGender(gMasculine);
    setCent1(QStringLiteral("копейка"));
    setCent2_4(QStringLiteral("копейки"));
    setCent5_20(QStringLiteral("копеек"));
    setCentGender(gFeminine);
    setUseCents(true);
    setCentsInWords(false);
    // Until this point the setters' recompute calls return at once; the setter below then builds
    // the first text, with every form already in place.
    m_creating = false;
    setUseFinalPoint(false);
}

void TZRCurrToWord::setValue(const QVariant &v)
{
    const auto d = Decimal::fromVariant(v);
    // The sign is split off because IntInWords throws on negatives. A value that does not convert
    // is stored as it came, and recompute then uses a default Decimal for it.
    if (d && d->sign() < 0) {
        m_value = d->abs().toVariant();
        m_negative = true;
    } else {
        m_value = v;
        m_negative = false;
    }
    recompute();
}

void TZRCurrToWord::setCurr1(const QString &s) { m_curr[0] = s; recompute(); }
void TZRCurrToWord::setCurr2_4(const QString &s) { m_curr[1] = s; recompute(); }
void TZRCurrToWord::setCurr5_20(const QString &s) { m_curr[2] = s; recompute(); }
void TZRCurrToWord::setCurrGender(Gender g) { m_currGender = g; recompute(); }
void TZRCurrToWord::setCent1(const QString &s) { m_cent[0] = s; recompute(); }
void TZRCurrToWord::setCent2_4(const QString &s) { m_cent[1] = s; recompute(); }
void TZRCurrToWord::setCent5_20(const QString &s) { m_cent[2] = s; recompute(); }
void TZRCurrToWord::setCentGender(Gender g) { m_centGender = g; recompute(); }
void TZRCurrToWord::setUseCents(bool on) { m_useCents = on; recompute(); }
void TZRCurrToWord::setCentsInWords(bool on) { m_centsInWords = on; recompute(); }
void TZRCurrToWord::setUseFinalPoint(bool on) { m_useFinalPoint = on; recompute(); }

int TZRCurrToWord::PluralClass(qint64 n)
{
    if (n < 0)
        n = -n;
    // The tens digit is tested before the last one: 111 has tens digit 1 and gives 2, while 21
    // goes on to the switch and gives 0.
    if ((n / 10) % 10 == 1)
        return 2;
    switch (n % 10) {
    case 1:
        return 0;
    case 2:
    case 3:
    case 4:
        return 1;
    default:
        return 2;
    }
}

QString TZRCurrToWord::IntInWords0_999(Gender g, int n)
{
    if (n < 0 || n > 999)
        throw std::range_error("IntInWords0_999: значение вне допустимых границ");
    const int h = n / 100, t = (n / 10) % 10, u = n % 10;
    QStringList words;
    if (h > 0)
        words << w(kHundreds[h - 1]);
    // 10 to 19 are single words that use up the units digit: 215 gives h=2, t=1, u=5, so "двести"
    // and then kTeens[5], "пятнадцать".
    if (t == 1) {
        words << w(kTeens[u]);
    } else {
        if (t >= 2)
            words << w(kTens[t - 2]);
        if (u == 1)
            words << w(kOne[g]);
        else if (u == 2)
            words << w(kTwo[g]);
        else if (u >= 3)
            words << w(kOnes3to9[u - 3]);
    }
    return words.join(QLatin1Char(' '));
}

QString TZRCurrToWord::IntInWords(Gender g, qint64 n)
{
    // Zero needs its own word, as the loop below skips empty groups and would return an empty
    // string.
    if (n == 0)
        return QStringLiteral("ноль");
    // Five groups of three digits are all the loop covers; higher digits would be lost in the
    // remainder by 1000.
    if (n < 0 || n > 999999999999999LL)
        throw std::range_error("IntInWords: значение больше 999 триллионов");
    QStringList words;
    // Groups from trillions (index 4) down to units (index 0).
    qint64 div = 1000000000000LL;
    for (int group = 4; group >= 0; --group, div /= 1000) {
        const int part = int((n / div) % 1000);
        if (part == 0)
            continue;
        if (group == 0) {
            words << IntInWords0_999(g, part);
        } else {
            // "Тысяча" is feminine and the larger group names masculine, whatever g is: 2001 in
            // the masculine gives "две тысячи один".
            words << IntInWords0_999(group == 1 ? gFeminine : gMasculine, part);
            words << w(kGroups[group - 1][PluralClass(part)]);
        }
    }
    return words.join(QLatin1Char(' '));
}

void TZRCurrToWord::recompute()
{
    if (m_creating)
        return;
    const Decimal v = Decimal::fromVariant(m_value).value_or(Decimal());
    qint64 f = 1;
    for (int i = 0; i < v.scale(); ++i)
        f *= 10;
    // Integer division drops the fraction, so with cents switched off 1.99 counts as 1.
    qint64 whole = v.units() / f;
    qint64 cents = 0;
    if (m_useCents && v.scale() > 2) {
        // Kopecks to the nearest integer, a half to the even neighbour; 100 kopecks
        // (an amount just below the next rouble) carry into the roubles.
        const qint64 g = f / 100;
        const qint64 frac = v.units() % f;
        cents = frac / g;
        const qint64 r = frac % g;
        // With scale 3, g is 10: 1.015 leaves cents=1, r=5, an odd half, and becomes 2; 1.005
        // stays at 0.
        if (2 * r > g || (2 * r == g && cents % 2 == 1))
            ++cents;
        if (cents == 100) {
            ++whole;
            cents = 0;
        }
    } else if (m_useCents) {
        // At most two decimals, so scaling up is exact: 12.5 has units 125 and f=10, giving 5 * 10
        // = 50.
        cents = (v.units() % f) * (100 / f);
    }
    QString text = IntInWords(m_currGender, whole) + QLatin1Char(' ') + m_curr[PluralClass(whole)];
    if (m_useCents) {
        text += QLatin1Char(' ');
        text += m_centsInWords ? IntInWords(m_centGender, cents)
                               : QString::number(cents).rightJustified(2, QLatin1Char('0'));
        text += QLatin1Char(' ') + m_cent[PluralClass(cents)];
    }
    if (m_negative)
        text = QStringLiteral("минус ") + text;
    if (m_useFinalPoint)
        text += QLatin1Char('.');
    // Capitalised after the minus is prepended, so that the capital falls on the first word shown.
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    // Assigned last, so a throw from IntInWords leaves the previous text in place.
    m_text = text;
}
