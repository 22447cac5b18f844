#include "rsv1/a13/a13rsv1_calc.h"

#include "rsv1/a13/a13rsv1_year.h"

#include "core/zrfuncs.h"

#include <array>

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

// The stored amount lines of a 2.1 row, each with its parts N, M1, M2, M3.
enum Line21 { L201, L202, L203, L211, L212, L213, L221, L222, L223, L231, L232, L233, L271, L272, L273, L274, Lines21 };

// Their field names, made once: a row is read by name for every calculation.
const QString &storedKey21(int line, int part)
{
    static const auto keys = [] {
        const char *const lines[Lines21] = {"P201", "P202", "P203", "P211", "P212", "P213", "P221", "P222",
                                            "P223", "P231", "P232", "P233", "P271", "P272", "P273", "P274"};
        const char *const parts[4] = {"N", "M1", "M2", "M3"};
        std::array<std::array<QString, 4>, Lines21> k;
        for (int l = 0; l < Lines21; ++l)
            for (int p = 0; p < 4; ++p)
                k[size_t(l)][size_t(p)] = QLatin1String(lines[l]) + QLatin1String(parts[p]);
        return k;
    }();
    return keys[size_t(line)][size_t(part)];
}

const QString &totalKey21(int line)
{
    static const auto keys = [] {
        std::array<QString, Lines21> k;
        for (int l = 0; l < Lines21; ++l)
            k[size_t(l)] = storedKey21(l, 0).chopped(1) + QLatin1Char('G');
        return k;
    }();
    return keys[size_t(line)];
}

struct Stored21 {
    Amount v[Lines21][4];
};

Stored21 stored21(const QVariantMap &row)
{
    Stored21 s;
    for (int l = 0; l < Lines21; ++l)
        for (int p = 0; p < 4; ++p)
            s.v[l][p] = get(row, storedKey21(l, p));
    return s;
}

// `v` less the amounts of the lines `minus` (`at` gives a line's amount).
template <class At>
Amount lessLines(Amount v, At at, std::initializer_list<int> minus)
{
    for (int l : minus)
        v = Minus(v, at(l));
    return v;
}

// The bases of a 2.1 row over the amounts of one part: persons born 1966 or earlier
// with the temporarily staying foreigners (240), persons born 1967 or later (241),
// the sums above the limit, the medical base (275).
template <class At>
Amount base240(At at)
{
    return lessLines(Plus(at(L201), at(L203)), at, {L211, L213, L221, L223, L231, L233});
}

template <class At>
Amount base241(At at)
{
    return lessLines(at(L202), at, {L212, L222, L232});
}

template <class At>
Amount aboveLimit(At at)
{
    return Plus(Plus(at(L231), at(L232)), at(L233));
}

template <class At>
Amount base275(At at)
{
    return lessLines(at(L271), at, {L272, L273, L274});
}

// Each base by part: [N, M1, M2, M3].
struct Bases21 {
    Amount b240[4], b241[4], above[4], b275[4];
};

Bases21 bases21(const Stored21 &s)
{
    Bases21 b;
    for (int p = 0; p < 4; ++p) {
        const auto at = [&s, p](int l) { return s.v[l][p]; };
        b.b240[p] = base240(at);
        b.b241[p] = base241(at);
        b.above[p] = aboveLimit(at);
        b.b275[p] = base275(at);
    }
    return b;
}

// The contributions of a 2.1 row by rule C at its tariff's rates.
struct Contributions21 {
    Cumulative p250, p251, p252, p276;
};

Contributions21 contributions21(const QVariantMap &row, const Bases21 &b)
{
    static const QString s66 = QStringLiteral("S66"), s67 = QStringLiteral("S67"), n67 = QStringLiteral("N67"),
                         smx = QStringLiteral("SMX"), fms = QStringLiteral("FMS");
    return {RuleC2(b.b240[0], b.b240 + 1, get(row, s66), b.b241[0], b.b241 + 1, get(row, s67)),
            RuleC(b.b241[0], b.b241[1], b.b241[2], b.b241[3], get(row, n67)),
            RuleC(b.above[0], b.above[1], b.above[2], b.above[3], get(row, smx)),
            RuleC(b.b275[0], b.b275[1], b.b275[2], b.b275[3], get(row, fms))};
}

// G, M1, M2, M3 of a cumulative line.
const Decimal &part(const Cumulative &c, int i)
{
    return i == 0 ? c.g : i == 1 ? c.m1 : i == 2 ? c.m2 : c.m3;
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
    const Stored21 s = stored21(row);
    // The year's totals (G) of the stored lines are computed, never stored.
    Amount g[Lines21];
    for (int l = 0; l < Lines21; ++l) {
        g[l] = Plus(Plus(Plus(s.v[l][0], s.v[l][1]), s.v[l][2]), s.v[l][3]);
        put(out, totalKey21(l), g[l]);
    }
    const auto total = [&g](int l) { return g[l]; };
    const Bases21 b = bases21(s);
    put(out, QStringLiteral("P240G"), base240(total));
    put(out, QStringLiteral("P241G"), base241(total));
    put(out, QStringLiteral("P275G"), base275(total));
    for (int k = 0; k < 3; ++k) {
        put(out, QStringLiteral("P240") + Months[k], b.b240[k + 1]);
        put(out, QStringLiteral("P241") + Months[k], b.b241[k + 1]);
        put(out, QStringLiteral("P275") + Months[k], b.b275[k + 1]);
    }
    const Contributions21 c = contributions21(row, b);
    putCumulative(out, QStringLiteral("P250"), c.p250);
    putCumulative(out, QStringLiteral("P251"), c.p251);
    putCumulative(out, QStringLiteral("P252"), c.p252);
    putCumulative(out, QStringLiteral("P276"), c.p276);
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
    // Only the contributions of a row count here: computed as the row's card has
    // them, without its other lines.
    for (const QVariantMap &r : rows21) {
        const Contributions21 c = contributions21(r, bases21(stored21(r)));
        for (int i = 0; i < 4; ++i) {
            acc[i][0] += part(c.p250, i) + part(c.p252, i);
            acc[i][1] += part(c.p251, i);
            acc[i][medical] += part(c.p276, i);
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
