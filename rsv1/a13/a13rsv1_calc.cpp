#include "rsv1/a13/a13rsv1_calc.h"

#include "rsv1/a13/a13rsv1_year.h"

#include "core/zrfuncs.h"

namespace rsv1::a13 {

namespace {

const QStringList Months = {QStringLiteral("M1"), QStringLiteral("M2"), QStringLiteral("M3")};

Amount get(const QVariantMap &m, const QString &name)
{
    return AmountOf(m.value(name));
}

void put(QVariantMap &out, const QString &name, const Amount &a)
{
    out.insert(name, ToVariant(a));
}

Decimal dec(const QVariantMap &m, const QString &name)
{
    return AmountOf(m.value(name)).value_or(Decimal());
}

// line + "G" = N + M1 + M2 + M3.
Amount total(const QVariantMap &m, const QString &line)
{
    Amount s = get(m, line + QLatin1Char('N'));
    for (const QString &k : Months)
        s = Plus(s, get(m, line + k));
    return s;
}

// `first` less each of `minus`, all with the same suffix; `src` holds the values.
Amount difference(const QVariantMap &src, const QString &first, const QStringList &minus, const QString &suffix)
{
    Amount v = get(src, first + suffix);
    for (const QString &l : minus)
        v = Minus(v, get(src, l + suffix));
    return v;
}

void putCumulative(QVariantMap &out, const QString &line, const Cumulative &c)
{
    out.insert(line + QLatin1Char('G'), c.g.toVariant());
    out.insert(line + QStringLiteral("M1"), c.m1.toVariant());
    out.insert(line + QStringLiteral("M2"), c.m2.toVariant());
    out.insert(line + QStringLiteral("M3"), c.m3.toVariant());
}

// Two products rounded together; a null anywhere makes the sum null, whose
// contribution is 0.
Decimal contribution2(const Amount &b1, const Amount &r1, const Amount &b2, const Amount &r2, int digits)
{
    if (!b1 || !r1 || !b2 || !r2)
        return RoundVar(Decimal(), digits);
    return RoundVar((*b1 * *r1 + *b2 * *r2) * Decimal(1, 2), digits);
}

// A line computed from payments less other lines (G over the G totals of `all`,
// the months over the stored months) and its contribution by rule C at `rate`.
void baseAndContribution(const QVariantMap &row, const QVariantMap &all, QVariantMap &out, const QString &pay,
                         const QStringList &minus, const QString &base, const QString &contrib, const Amount &rate)
{
    put(out, base + QLatin1Char('G'), difference(all, pay, minus, QStringLiteral("G")));
    Amount bm[3];
    for (int k = 0; k < 3; ++k) {
        bm[k] = difference(row, pay, minus, Months[k]);
        put(out, base + Months[k], bm[k]);
    }
    putCumulative(out, contrib,
                  RuleC(difference(row, pay, minus, QStringLiteral("N")), bm[0], bm[1], bm[2], rate));
}

QStringList withSuffixes(std::initializer_list<const char *> lines, std::initializer_list<const char *> suffixes)
{
    QStringList out;
    for (const char *l : lines)
        for (const char *s : suffixes)
            out << QLatin1String(l) + QLatin1String(s);
    return out;
}

QString mark(bool on)
{
    return on ? QStringLiteral("*") : QString();
}

} // namespace

Decimal Rate22()
{
    return Decimal(40, 1);
}

Decimal Rate23()
{
    return Decimal(20, 1);
}

Cumulative RuleC2(const Amount &bn1, const Amount bm1[3], const Amount &rate1, const Amount &bn2,
                  const Amount bm2[3], const Amount &rate2, int digits)
{
    Cumulative c;
    c.c0 = contribution2(bn1, rate1, bn2, rate2, digits);
    Amount b1 = bn1, b2 = bn2;
    Decimal before = c.c0;
    Decimal *months[3] = {&c.m1, &c.m2, &c.m3};
    for (int k = 0; k < 3; ++k) {
        b1 = Plus(b1, bm1[k]);
        b2 = Plus(b2, bm2[k]);
        *months[k] = contribution2(b1, rate1, b2, rate2, digits) - before;
        before += *months[k];
    }
    c.g = before;
    return c;
}

void Calc21(const QVariantMap &row, QVariantMap &out)
{
    for (const char *l : {"P201", "P202", "P203", "P211", "P212", "P213", "P221", "P222", "P223", "P231", "P232",
                          "P233", "P271", "P272", "P273", "P274"})
        put(out, QLatin1String(l) + QLatin1Char('G'), total(row, QLatin1String(l)));
    // The year's totals (G) of the stored lines are computed, never stored: they are
    // read from what is computed here, not from a copy of the row beside it.
    const QVariantMap &all = out;

    // Bases: persons born 1966 or earlier with the temporarily staying foreigners,
    // and persons born 1967 or later.
    const QStringList minus1 = {QStringLiteral("P211"), QStringLiteral("P213"), QStringLiteral("P221"),
                                QStringLiteral("P223"), QStringLiteral("P231"), QStringLiteral("P233")};
    const QStringList minus2 = {QStringLiteral("P212"), QStringLiteral("P222"), QStringLiteral("P232")};
    auto b1 = [&](const QVariantMap &m, const QString &suffix) {
        Amount v = Plus(get(m, QStringLiteral("P201") + suffix), get(m, QStringLiteral("P203") + suffix));
        for (const QString &l : minus1)
            v = Minus(v, get(m, l + suffix));
        return v;
    };
    put(out, QStringLiteral("P240G"), b1(all, QStringLiteral("G")));
    put(out, QStringLiteral("P241G"), difference(all, QStringLiteral("P202"), minus2, QStringLiteral("G")));
    Amount m240[3], m241[3];
    for (int k = 0; k < 3; ++k) {
        m240[k] = b1(row, Months[k]);
        m241[k] = difference(row, QStringLiteral("P202"), minus2, Months[k]);
        put(out, QStringLiteral("P240") + Months[k], m240[k]);
        put(out, QStringLiteral("P241") + Months[k], m241[k]);
    }
    const Amount bn1 = b1(row, QStringLiteral("N"));
    const Amount bn2 = difference(row, QStringLiteral("P202"), minus2, QStringLiteral("N"));
    putCumulative(out, QStringLiteral("P250"),
                  RuleC2(bn1, m240, get(row, QStringLiteral("S66")), bn2, m241, get(row, QStringLiteral("S67"))));
    putCumulative(out, QStringLiteral("P251"), RuleC(bn2, m241[0], m241[1], m241[2], get(row, QStringLiteral("N67"))));

    // Above the limit.
    const QStringList above = {QStringLiteral("P231"), QStringLiteral("P232"), QStringLiteral("P233")};
    auto limitSum = [&](const QString &suffix) {
        Amount v = get(row, above[0] + suffix);
        for (int i = 1; i < above.size(); ++i)
            v = Plus(v, get(row, above[i] + suffix));
        return v;
    };
    putCumulative(out, QStringLiteral("P252"),
                  RuleC(limitSum(QStringLiteral("N")), limitSum(Months[0]), limitSum(Months[1]), limitSum(Months[2]),
                        get(row, QStringLiteral("SMX"))));

    // Medical insurance.
    baseAndContribution(row, out, out, QStringLiteral("P271"),
                        {QStringLiteral("P272"), QStringLiteral("P273"), QStringLiteral("P274")},
                        QStringLiteral("P275"), QStringLiteral("P276"), get(row, QStringLiteral("FMS")));
}

QString TariffRatesText(const QVariantMap &row)
{
    const QVariant s66 = row.value(QStringLiteral("S66")), s67 = row.value(QStringLiteral("S67")),
                   n67 = row.value(QStringLiteral("N67")), smx = row.value(QStringLiteral("SMX")),
                   fms = row.value(QStringLiteral("FMS"));
    const QString funded = QLatin1Char(':') + FormatNumberDot(n67, 1, QLatin1Char(' ')) + QLatin1Char(' ') +
                           FormatNumberDot(fms, 1, QLatin1Char(' '));
    const Amount limit = AmountOf(smx);
    if (limit && limit->isZero())
        return FormatNumberDot(s66, 1, QLatin1Char(' ')) + QLatin1Char(' ') + FormatNumberPlain(s67, 1) + funded;
    const QString above = QLatin1Char('(') + FormatNumberPlain(smx, 1) + QLatin1Char(')');
    return FormatNumberPlain(s66, 1) + above + QLatin1Char(' ') + FormatNumberPlain(s67, 1) + above + funded;
}

void CalcHeader(const FormYear &y, const QVariantMap &h, const QList<QVariantMap> &rows21,
                const QList<QVariantMap> &rows4, QVariantMap &out)
{
    // 2.2 and 2.3: payments, not subject, deductible, base, contribution.
    if (y.extraTariffs)
        for (const auto &[pay, free, costs, base, contrib, rate] :
             {std::tuple{"P280", "P281", "P282", "P283", "P284", Rate22()},
              std::tuple{"P290", "P291", "P292", "P293", "P294", Rate23()}}) {
            for (const char *l : {pay, free, costs})
                put(out, QLatin1String(l) + QLatin1Char('G'), total(h, QLatin1String(l)));
            baseAndContribution(h, out, out, QLatin1String(pay), {QLatin1String(free), QLatin1String(costs)},
                                QLatin1String(base), QLatin1String(contrib), rate);
        }

    // Section 1, lines 110-113: G into 110, month k into 11k. The columns: the
    // insurance part, the funded part, the additional tariffs 2.2 and 2.3 where the
    // form has them, the medical insurance last.
    const QStringList &cols = y.section1;
    const int n = int(cols.size()), medical = n - 1;
    const QStringList lines = {QStringLiteral("P110"), QStringLiteral("P111"), QStringLiteral("P112"),
                               QStringLiteral("P113")};
    const QStringList period = {QStringLiteral("G"), QStringLiteral("M1"), QStringLiteral("M2"), QStringLiteral("M3")};
    QList<QList<Decimal>> acc(4, QList<Decimal>(n));   // [line][column]
    for (const QVariantMap &r : rows21) {
        QVariantMap c;
        Calc21(r, c);
        for (int i = 0; i < 4; ++i) {
            acc[i][0] += dec(c, QStringLiteral("P250") + period[i]) + dec(c, QStringLiteral("P252") + period[i]);
            acc[i][1] += dec(c, QStringLiteral("P251") + period[i]);
            acc[i][medical] += dec(c, QStringLiteral("P276") + period[i]);
        }
    }
    if (y.extraTariffs)
        for (int i = 0; i < 4; ++i) {
            acc[i][2] = dec(out, QStringLiteral("P284") + period[i]);
            acc[i][3] = dec(out, QStringLiteral("P294") + period[i]);
        }
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < n; ++j)
            put(out, lines[i] + cols[j], acc[i][j]);
    for (int j = 0; j < n; ++j)
        put(out, QStringLiteral("P114") + cols[j], acc[1][j] + acc[2][j] + acc[3][j]);

    // Line 120 (and 121): the additional charges of section 4.
    QList<Decimal> r120(n);
    Decimal r121;
    for (const QVariantMap &r : rows4) {
        for (int j = 0; j < n; ++j)
            r120[j] += dec(r, cols[j]);
        if (!y.section4AboveLimit.isEmpty())
            r121 += dec(r, y.section4AboveLimit);
    }
    for (int j = 0; j < n; ++j)
        put(out, QStringLiteral("P120") + cols[j], r120[j]);
    if (!y.section4AboveLimit.isEmpty())
        put(out, QStringLiteral("P121") + cols[0], r121);

    // 130 payable, 144 and 140 paid, 150 balance.
    for (int j = 0; j < n; ++j) {
        const QString c = cols[j];
        const Amount due = Plus(Plus(get(h, QStringLiteral("P100") + c), acc[0][j]), r120[j]);
        put(out, QStringLiteral("P130") + c, due);
        const Amount p144 = Plus(Plus(get(h, QStringLiteral("P141") + c), get(h, QStringLiteral("P142") + c)),
                                 get(h, QStringLiteral("P143") + c));
        put(out, QStringLiteral("P144") + c, p144);
        const Amount p140 = Plus(get(h, QStringLiteral("P14N") + c), p144);
        put(out, QStringLiteral("P140") + c, p140);
        put(out, QStringLiteral("P150") + c, Minus(due, p140));
    }

    Section3Shares(h, out);
    for (const char *y : {"A", "B"})
        put(out, QStringLiteral("P383") + QLatin1String(y),
            Share(get(h, QStringLiteral("P382") + QLatin1String(y)), get(h, QStringLiteral("P381") + QLatin1String(y))));
}

void HeaderTexts(const FormYear &y, const QVariantMap &row, const Counts &counts, QVariantMap &out)
{
    TitleTexts(row, out);
    // Counts in boxes: a form that prints a count of 0 as "0" dashes only an empty one.
    const auto count = [&row, &y](const char *field, int width) {
        const QVariant v = row.value(QLatin1String(field));
        const Amount a = AmountOf(v);
        if (y.zeroCountShown && a)
            return QString::number(a->toInt64Rounded()).rightJustified(width, QLatin1Char(' '));
        return BoxNumberText(v, width);
    };
    out.insert(QStringLiteral("KL1_P"), count("KL1", 6));
    out.insert(QStringLiteral("KL2_P"), count("KL2", 6));
    out.insert(QStringLiteral("ST1_P"), count("ST1", 3));
    out.insert(QStringLiteral("ST2_P"), count("ST2", 3));

    // The register entry of 3.4, 3.5 or 3.8 (line 345, 351, 385): its date or number.
    const auto entry = [&row, &y](const char *line) {
        return row.value(QLatin1String(line) + y.registerDate).toDate().isValid() ||
               DiffersFromZero(row.value(QLatin1String(line) + y.registerNumber));
    };
    out.insert(QStringLiteral("R50_P"), mark(counts.students > 0 || counts.entries > 0));
    out.insert(QStringLiteral("R40_P"), mark(counts.section4 > 0));
    out.insert(QStringLiteral("R38_P"),
               mark(AnyDiffers(row, withSuffixes({"P381", "P382", "P384"}, {"A", "B"})) || entry("P385")));
    out.insert(QStringLiteral("R37_P"), mark(AnyDiffers(row, withSuffixes({"P371", "P372", "P373", "P374"}, {"A", "B"}))));
    out.insert(QStringLiteral("R36_P"), mark(AnyDiffers(row, {QStringLiteral("P361"), QStringLiteral("P362")})));
    out.insert(QStringLiteral("R35_P"), mark(counts.activities35 > 0 || entry("P351")));
    out.insert(QStringLiteral("R34_P"),
               mark(AnyDiffers(row, withSuffixes({"P341", "P342", "P344"}, {"A", "B"})) || entry("P345")));
    out.insert(QStringLiteral("R33_P"),
               mark(AnyDiffers(row, withSuffixes({"P331", "P332", "P334", "P335"}, {"G", "M1", "M2", "M3"}))));
    out.insert(QStringLiteral("R32_P"), mark(AnyDiffers(row, withSuffixes({"P321", "P322"}, {"G", "M1", "M2", "M3"}))));
    out.insert(QStringLiteral("R31_P"), mark(counts.persons31 > 0));
    // The additional tariffs' sections are always part of a form that has them.
    if (y.extraTariffs) {
        out.insert(QStringLiteral("R23_P"), mark(true));
        out.insert(QStringLiteral("R22_P"), mark(true));
    }
}


}
