/*
 * Derives a contributions report's computed figures from its stored ones, in exact Decimal
 * arithmetic and with no state kept between calls. Appendix1 reads the entered lines through a Get
 * callback, carries each as a Line of four separate parts (N and three months), and hands the
 * results to a Put callback, so it needs no dataset of its own. The caller looks the rates up
 * first, with RatesFor, and passes them in. Totals are made last, from parts that are already
 * rounded.
 */
#include "rsv/a17rsv_calc.h"

#include "rsv/a17rsv_v_tar.h"

namespace rsvcalc {

Decimal Dec(const QVariant &v)
{
    return Decimal::fromVariant(v).value_or(Decimal());
}

bool Filled(const QVariant &v)
{
    // Null has to be caught here: passed through Dec it would become 0 and read as not filled.
    if (v.isNull())
        return true;
    const std::optional<Decimal> d = Decimal::fromVariant(v);
    return !d || !d->isZero();
}

TariffRates RatesFor(const QString &year, const QVariant &tar)
{
    TariffRates r;
    if (const std::optional<rsvlist::Rates> rates = TA17RSV_V_TAR::RatesFor(year, tar)) {
        r.PST = rates->PST;
        r.PSM = rates->PSM;
        r.MST = rates->MST;
    }
    return r;
}

Decimal Contribution(const Decimal &base, const Decimal &rate)
{
    // Multiplying before dividing leaves a single rounding: 1000.55 at 22 gives 22012.10, then
    // 220.12.
    return (base * rate).divide(Decimal::fromInt(100), 2);
}

Decimal Share(const Decimal &part, const Decimal &whole)
{
    if (whole.isZero())
        return Decimal(0, 2);
    return (part * Decimal::fromInt(100)).divide(whole, 2);
}

namespace {

// Line `line` of a subsection ("P1030"): the stored N, 1, 2, 3; K the sum of the
// months, G = N + K.
struct Line {
    Decimal n, m[3];
    Decimal k() const { return m[0] + m[1] + m[2]; }
    Decimal g() const { return n + k(); }
};

// Column names: the line and N, 1, 2, 3 ("P1030N", "P10301").
Line read(const Get &v, const QString &line)
{
    Line l;
    l.n = v(line + QLatin1Char('N'));
    for (int i = 0; i < 3; ++i)
        l.m[i] = v(line + QString::number(i + 1));
    return l;
}

// Entered lines pass false for both flags, so only their G and K are put and the stored N and
// months stay untouched.
void write(const Put &put, const QString &line, const Line &l, bool withN, bool withMonths)
{
    if (withN)
        put(line + QLatin1Char('N'), l.n);
    put(line + QLatin1Char('G'), l.g());
    put(line + QLatin1Char('K'), l.k());
    if (withMonths)
        for (int i = 0; i < 3; ++i)
            put(line + QString::number(i + 1), l.m[i]);
}

Line minus(const Line &a, const Line &b)
{
    Line r;
    r.n = a.n - b.n;
    for (int i = 0; i < 3; ++i)
        r.m[i] = a.m[i] - b.m[i];
    return r;
}

Line plus(const Line &a, const Line &b)
{
    Line r;
    r.n = a.n + b.n;
    for (int i = 0; i < 3; ++i)
        r.m[i] = a.m[i] + b.m[i];
    return r;
}

Line contributions(const Line &base, const Decimal &rate)
{
    Line r;
    r.n = Contribution(base.n, rate);
    for (int i = 0; i < 3; ++i)
        r.m[i] = Contribution(base.m[i], rate);
    return r;
}

}

void Appendix1(const Get &v, const TariffRates &rates, const Put &put)
{
    const Line p1030 = read(v, QStringLiteral("P1030")), p1040 = read(v, QStringLiteral("P1040")),
               p1051 = read(v, QStringLiteral("P1051"));
    write(put, QStringLiteral("P1030"), p1030, false, false);
    write(put, QStringLiteral("P1040"), p1040, false, false);
    const Line p1050 = minus(p1030, p1040);
    write(put, QStringLiteral("P1050"), p1050, true, true);
    write(put, QStringLiteral("P1051"), p1051, false, false);
    const Line p1061 = contributions(minus(p1050, p1051), rates.PST);
    const Line p1062 = contributions(p1051, rates.PSM);
    const Line p1060 = plus(p1061, p1062);
    // Line 060 has no N column on the form.
    put(QStringLiteral("P1060G"), p1060.g());
    put(QStringLiteral("P1060K"), p1060.k());
    for (int i = 0; i < 3; ++i)
        put(QStringLiteral("P1060") + QString::number(i + 1), p1060.m[i]);
    write(put, QStringLiteral("P1061"), p1061, true, true);
    write(put, QStringLiteral("P1062"), p1062, true, true);

    const Line p2030 = read(v, QStringLiteral("P2030")), p2040 = read(v, QStringLiteral("P2040"));
    write(put, QStringLiteral("P2030"), p2030, false, false);
    write(put, QStringLiteral("P2040"), p2040, false, false);
    const Line p2050 = minus(p2030, p2040);
    write(put, QStringLiteral("P2050"), p2050, true, true);
    write(put, QStringLiteral("P2060"), contributions(p2050, rates.MST), true, true);
}

QString FiosText(const QString &fm, const QString &im, const QString &ot)
{
    QString s = fm.trimmed() + QLatin1Char(' ');
    // When both parts are empty the result still ends with the blank after the surname.
    for (const QString &part : {im.trimmed(), ot.trimmed()})
        if (!part.isEmpty())
            s += part.left(1) + QLatin1Char('.');
    return s;
}

}
