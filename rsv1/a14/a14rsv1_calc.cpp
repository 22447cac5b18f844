/*
 * Works out an RSV-1 calculation from the bottom up: totals of a line first, then bases as
 * differences of lines, contributions from the bases, and section 1 from the contributions of the
 * report's rows. Field names are glued from a line and a suffix or column ("P205" + "M1"), so
 * renaming a field means changing the string pieces here too. Some steps read back what earlier
 * ones put into the output map, so their order matters. The header's print texts and marks come
 * last, on stored and calculated values together. No state is kept between calls; only the
 * constant tables are shared.
 */
#include "rsv1/a14/a14rsv1_calc.h"

#include "core/zrfuncs.h"

#include <QDate>

namespace rsv1 {

namespace {

// The index is the month's place in the quarter: loops over k from 0 to 2 pair these suffixes with
// the month bases handed to RuleC.
const QStringList Months = {QStringLiteral("M1"), QStringLiteral("M2"), QStringLiteral("M3")};
// Section 1 columns: pension from 2014, insurance and funded parts of 2010-2013,
// additional tariffs of parts 1 and 2, medical.
const QStringList Cols6 = {QStringLiteral("PS"), QStringLiteral("ST"), QStringLiteral("NK"),
                           QStringLiteral("D1"), QStringLiteral("D2"), QStringLiteral("MS")};
// Same order as the second index of acc in CalcHeader. ST and NK are left out, so indexOf gives -1
// for them and CalcHeader adds no accrual to those columns.
const QStringList Cols4 = {QStringLiteral("PS"), QStringLiteral("D1"), QStringLiteral("D2"), QStringLiteral("MS")};

// A name the map lacks gives an invalid QVariant and no error, so a misspelt field name shows only
// in the results.
Amount get(const QVariantMap &m, const QString &name)
{
    return AmountOf(m.value(name));
}

// A null amount is stored as an empty QVariant under its name, so the calculated field is emptied
// instead of being skipped.
void put(QVariantMap &out, const QString &name, const Amount &a)
{
    out.insert(name, ToVariant(a));
}

void put(QVariantMap &out, const QString &name, const Decimal &d)
{
    out.insert(name, d.toVariant());
}

// Rule T: line + "G" = N + M1 + M2 + M3.
Amount total(const QVariantMap &m, const QString &line)
{
    // For line P200 with P200N 1000, P200M1 100, P200M2 200 and P200M3 300 this gives 1600, which
    // the callers store as P200G. One null among the four makes the total null.
    Amount s = get(m, line + QLatin1Char('N'));
    for (const QString &k : Months)
        s = Plus(s, get(m, line + k));
    return s;
}

// c0, the contribution on the base before the quarter, gets no field of its own. It is still part
// of G, so G equals the three months only when c0 is 0.
void putCumulative(QVariantMap &out, const QString &line, const Cumulative &c)
{
    put(out, line + QLatin1Char('G'), c.g);
    put(out, line + QStringLiteral("M1"), c.m1);
    put(out, line + QStringLiteral("M2"), c.m2);
    put(out, line + QStringLiteral("M3"), c.m3);
}

// A base line computed as payments less the lines `minus` (for G and the months), and
// its rule C contribution with BN = the N values of the same difference.
void baseAndContribution(const QVariantMap &m, QVariantMap &out, const QString &pay, const QStringList &minus,
                         const QString &base, const QString &contrib, const Amount &rate)
{
    // The G values of the payment lines are calculated, so they are found only in `out`; N and the
    // months are stored and come from the row. The caller must therefore have put the G totals of
    // `pay` and of each line in `minus` into `out` before this runs.
    auto diff = [&](const QString &suffix, bool fromOut) {
        Amount v = fromOut ? AmountOf(out.value(pay + suffix)) : get(m, pay + suffix);
        for (const QString &l : minus)
            v = Minus(v, fromOut ? AmountOf(out.value(l + suffix)) : get(m, l + suffix));
        return v;
    };
    // With P200G 1600, P201G 100 and P202G and P203G 0, P204G becomes 1500. It equals N plus the
    // months of the same difference, because each G total was summed from those values.
    put(out, base + QLatin1Char('G'), diff(QStringLiteral("G"), true));
    Amount bm[3];
    for (int k = 0; k < 3; ++k) {
        bm[k] = diff(Months[k], false);
        put(out, base + Months[k], bm[k]);
    }
    // RuleC gets unrounded bases and the N difference, which is used here only and not stored. G
    // of the contribution comes from RuleC, not from base G times the rate in a separate step.
    putCumulative(out, contrib, RuleC(diff(QStringLiteral("N"), false), bm[0], bm[1], bm[2], rate));
}

// Four field names for AnyDiffers: P240 with 'N' gives P240N, P240M1, P240M2, P240M3. Callers pass
// 'N' for lines whose G is calculated from N and the months, and 'G' for lines that have a G of
// their own to test.
QStringList withMonths(const QString &line, QChar first)
{
    return {line + first, line + Months[0], line + Months[1], line + Months[2]};
}

QString flag(bool on)
{
    return on ? QStringLiteral("*") : QString();
}

} // namespace

bool DiffersFromZero(const QVariant &v)
{
    const Amount a = AmountOf(v);
    return !a || !a->isZero();
}

bool AnyDiffers(const QVariantMap &m, const QStringList &names)
{
    for (const QString &n : names)
        if (DiffersFromZero(m.value(n)))
            return true;
    return false;
}

Amount AmountOf(const QVariant &v)
{
    return Decimal::fromVariant(v);
}

QVariant ToVariant(const Amount &a)
{
    return a ? a->toVariant() : QVariant();
}

// The null travels through nested calls: Plus(Plus(a, b), c) is null if one of the three is, so an
// unfilled field can't pass for 0 inside a longer sum.
Amount Plus(const Amount &a, const Amount &b)
{
    if (!a || !b)
        return std::nullopt;
    return *a + *b;
}

Amount Minus(const Amount &a, const Amount &b)
{
    if (!a || !b)
        return std::nullopt;
    return *a - *b;
}

// A base of 1234.56 at a rate of 22 gives 27160.32, then 271.6032, and 271.60 at two digits.
// Rounding comes once, after both multiplications.
Decimal Contribution(const Amount &base, const Amount &rate, int digits)
{
    if (!base || !rate)
        return RoundVar(Decimal(), digits);
    // × rate × 0.01 is exact at six decimals for two-decimal bases and rates.
    return RoundVar((*base * *rate) * Decimal(1, 2), digits);
}

// Each month is the rounded contribution on the base up to that month less what was already
// accrued, so rounding errors don't pile up. Take rate 22, bn 0 and 0.02 in each month: the
// running bases 0.02, 0.04 and 0.06 give 0.00, 0.01 and 0.01, so m1 is 0.00, m2 0.01 and m3 0.00.
// Rounding each month by itself would give 0.00 three times and lose the kopeck.
Cumulative RuleC(const Amount &bn, const Amount &bm1, const Amount &bm2, const Amount &bm3, const Amount &rate,
                 int digits)
{
    Cumulative c;
    c.c0 = Contribution(bn, rate, digits);
    // The bases are cumulative, so a null month makes its own base and the later ones null, and
    // Contribution then returns 0 for them.
    const Amount b1 = Plus(bn, bm1);
    const Amount b2 = Plus(b1, bm2);
    const Amount b3 = Plus(b2, bm3);
    c.m1 = Contribution(b1, rate, digits) - c.c0;
    c.m2 = Contribution(b2, rate, digits) - c.c0 - c.m1;
    c.m3 = Contribution(b3, rate, digits) - c.c0 - c.m1 - c.m2;
    // The subtractions above cancel out, so g equals the rounded contribution on b3, and c0 plus
    // the months always adds up to it exactly.
    c.g = c.c0 + c.m1 + c.m2 + c.m3;
    return c;
}

// Multiplying by 100 before the division keeps all five decimals of the percentage: 1 of 3 gives
// 33.33333, while dividing first would give 0.33333 and then 33.33300. The early return also keeps
// a zero y away from the division.
Decimal Share(const Amount &x, const Amount &y)
{
    if (!x || !y || y->isZero())
        return Decimal(0, 5);
    return (*x * Decimal::fromInt(100)).divide(*y, 5);
}

// The G totals have to be written first, because baseAndContribution reads them back from `out` to
// get P204G and P214G.
void Calc21(const QVariantMap &row, QVariantMap &out)
{
    for (const char *l : {"P200", "P201", "P202", "P203", "P210", "P211", "P212", "P213"})
        put(out, QLatin1String(l) + QLatin1Char('G'), total(row, QLatin1String(l)));
    // P203 is taken out of the base charged at OPS and is charged below at PMX instead, so an
    // amount on that line is never counted at both rates.
    const QStringList pensionMinus = {QStringLiteral("P201"), QStringLiteral("P202"), QStringLiteral("P203")};
    baseAndContribution(row, out, QStringLiteral("P200"), pensionMinus, QStringLiteral("P204"),
                        QStringLiteral("P205"), get(row, QStringLiteral("OPS")));
    // Above the limit: base N = P203N, months P203Mk.
    Amount m[3];
    // P203 serves as a base directly, with nothing subtracted. With P203N 0, P203M1 10000 and PMX
    // 10, P206M1 is 1000.00.
    for (int k = 0; k < 3; ++k)
        m[k] = get(row, QStringLiteral("P203") + Months[k]);
    putCumulative(out, QStringLiteral("P206"),
                  RuleC(get(row, QStringLiteral("P203N")), m[0], m[1], m[2], get(row, QStringLiteral("PMX"))));
    const QStringList medicalMinus = {QStringLiteral("P211"), QStringLiteral("P212"), QStringLiteral("P213")};
    baseAndContribution(row, out, QStringLiteral("P210"), medicalMinus, QStringLiteral("P214"),
                        QStringLiteral("P215"), get(row, QStringLiteral("OMS")));
}

// The strings follow the member order of Class24, so O40 is the rate for P240 and P245 its person
// line. Calc24, CalcHeader, Texts24 and the data module's amount fields all loop over this list,
// but the rate text fields (O40_G and so on) are named by hand in the data module and need their
// own entry for a new class.
const QList<Class24> &Classes24()
{
    static const QList<Class24> classes = {
        {"P240", "P241", "P243", "P244", "O40", "P245"}, {"P246", "P247", "P249", "P250", "V34", "P251"},
        {"P252", "P253", "P255", "P256", "V33", "P257"}, {"P258", "P259", "P261", "P262", "V32", "P263"},
        {"P264", "P265", "P267", "P268", "V31", "P269"},
    };
    return classes;
}

// Each class is worked out by itself: its two G totals go into `out` first, then the base
// (payments less the one not-subject line) and the contribution at the class's own rate from the
// row.
void Calc24(const QVariantMap &row, QVariantMap &out)
{
    for (const Class24 &c : Classes24()) {
        const QString pay = QLatin1String(c.pay), free = QLatin1String(c.free);
        put(out, pay + QLatin1Char('G'), total(row, pay));
        put(out, free + QLatin1Char('G'), total(row, free));
        baseAndContribution(row, out, pay, {free}, QLatin1String(c.base), QLatin1String(c.contrib),
                            get(row, QLatin1String(c.rate)));
    }
}

void Calc5(const QVariantMap &row, QVariantMap &out)
{
    Amount s = get(row, QStringLiteral("SUMN"));
    for (const char *f : {"SUM1", "SUM2", "SUM3"})
        s = Plus(s, get(row, QLatin1String(f)));
    put(out, QStringLiteral("SUMG"), s);
}

// Runs in a fixed order: 2.2 and 2.3 go into `out`, the accruals are gathered from there and from
// the rows, the recalculations are summed, and only then are the balances struck. `out` may start
// empty; the stored values come from `h`.
void CalcHeader(const QVariantMap &h, const QList<QVariantMap> &rows21, const QList<QVariantMap> &rows24,
                const QList<QVariantMap> &rows4, QVariantMap &out)
{
    // 2.2 and 2.3.
    for (const auto &[pay, free, base, contrib, rate] :
         {std::tuple{"P220", "P221", "P223", "P224", "PP1"}, std::tuple{"P230", "P231", "P233", "P234", "PP2"}}) {
        // Both totals must be in `out` before baseAndContribution, which takes the G values from
        // there.
        put(out, QLatin1String(pay) + QLatin1Char('G'), total(h, QLatin1String(pay)));
        put(out, QLatin1String(free) + QLatin1Char('G'), total(h, QLatin1String(free)));
        baseAndContribution(h, out, QLatin1String(pay), {QLatin1String(free)}, QLatin1String(base),
                            QLatin1String(contrib), get(h, QLatin1String(rate)));
    }

    // Section 1, lines 110-113: what 2.1 to 2.4 accrue (G into 110, month k into 11k).
    const QStringList accrualLines = {QStringLiteral("P110"), QStringLiteral("P111"), QStringLiteral("P112"),
                                      QStringLiteral("P113")};
    // The index i joins the two lists: G goes to P110, M1 to P111, M2 to P112 and M3 to P113.
    const QStringList periodSuffix = {QStringLiteral("G"), QStringLiteral("M1"), QStringLiteral("M2"),
                                      QStringLiteral("M3")};
    Decimal acc[4][4];   // [line][PS, D1, D2, MS]
    for (const QVariantMap &r : rows21) {
        // The rows are calculated afresh into a map of their own, so the header depends only on
        // stored amounts and rates, not on calculated fields of a dataset.
        QVariantMap c;
        Calc21(r, c);
        for (int i = 0; i < 4; ++i) {
            // Contributions within the limit (P205) and above it (P206) both go to the pension
            // column.
            acc[i][0] += AmountOf(c.value(QStringLiteral("P205") + periodSuffix[i])).value_or(Decimal()) +
                         AmountOf(c.value(QStringLiteral("P206") + periodSuffix[i])).value_or(Decimal());
            acc[i][3] += AmountOf(c.value(QStringLiteral("P215") + periodSuffix[i])).value_or(Decimal());
        }
    }
    for (int i = 0; i < 4; ++i) {
        // These are assignments, not additions, so they must stay ahead of the 2.4 loop, which
        // adds its contributions to the same two columns.
        acc[i][1] = AmountOf(out.value(QStringLiteral("P224") + periodSuffix[i])).value_or(Decimal());
        acc[i][2] = AmountOf(out.value(QStringLiteral("P234") + periodSuffix[i])).value_or(Decimal());
    }
    for (const QVariantMap &r : rows24) {
        const QString osn = r.value(QStringLiteral("OSN")).toString();
        // OSN "1" sends all five classes of the row to column D1 and "2" to D2. A row with another
        // OSN adds nothing to section 1.
        const int col = osn == QLatin1String("1") ? 1 : osn == QLatin1String("2") ? 2 : -1;
        if (col < 0)
            continue;
        QVariantMap c;
        Calc24(r, c);
        for (const Class24 &k : Classes24())
            for (int i = 0; i < 4; ++i)
                acc[i][col] += AmountOf(c.value(QLatin1String(k.contrib) + periodSuffix[i])).value_or(Decimal());
    }
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            put(out, accrualLines[i] + Cols4[j], acc[i][j]);
    // Index 0 of acc is the year total, so the last three months are indexes 1 to 3: P114 is P111
    // + P112 + P113.
    for (const QString &c : Cols4)
        put(out, QStringLiteral("P114") + c,
            acc[1][Cols4.indexOf(c)] + acc[2][Cols4.indexOf(c)] + acc[3][Cols4.indexOf(c)]);

    // Line 120/121: the recalculations of section 4.
    Decimal r120[6], r121ps, r121st;
    for (const QVariantMap &r : rows4) {
        auto v = [&r](const char *f) { return AmountOf(r.value(QLatin1String(f))).value_or(Decimal()); };
        r120[0] += v("OPS");
        r120[1] += v("STR");
        r120[2] += v("NAK");
        r120[3] += v("D10");
        r120[4] += v("D20");
        r120[5] += v("OMS");
        // D21 is a single amount whose column depends on DOP: with D10 50, D21 30 and DOP "1", D1
        // grows by 80. With a DOP other than "1" or "2", D21 is in neither column.
        const QString dop = r.value(QStringLiteral("DOP")).toString();
        if (dop == QLatin1String("1"))
            r120[3] += v("D21");
        else if (dop == QLatin1String("2"))
            r120[4] += v("D21");
        r121ps += v("PMX");
        r121st += v("SMX");
    }
    for (int j = 0; j < 6; ++j)
        put(out, QStringLiteral("P120") + Cols6[j], r120[j]);
    put(out, QStringLiteral("P121PS"), r121ps);
    put(out, QStringLiteral("P121ST"), r121st);

    // 130 due, 144 and 140 paid, 150 balance. ST and NK have no accruals.
    for (int j = 0; j < 6; ++j) {
        // For one column: P100 500, P120 0 and P110 2200 make P130 2700; P14N 1500 and three
        // payments of 200 make P144 600 and P140 2100; P150 is then 600. A negative P150 means
        // more was paid than was due. P100 or a payment that is null leaves P150 null.
        const QString c = Cols6[j];
        Amount due = Plus(get(h, QStringLiteral("P100") + c), r120[j]);
        const int accCol = Cols4.indexOf(c);
        if (accCol >= 0)
            due = Plus(due, acc[0][accCol]);
        put(out, QStringLiteral("P130") + c, due);
        const Amount p144 = Plus(Plus(get(h, QStringLiteral("P141") + c), get(h, QStringLiteral("P142") + c)),
                                 get(h, QStringLiteral("P143") + c));
        put(out, QStringLiteral("P144") + c, p144);
        const Amount p140 = Plus(get(h, QStringLiteral("P14N") + c), p144);
        put(out, QStringLiteral("P140") + c, p140);
        put(out, QStringLiteral("P150") + c, Minus(due, p140));
    }

    // Uses only stored values of `h`, so its place after section 1 is not essential.
    Section3Shares(h, out);
}

// G shares come from the G amounts themselves and are not averages of the months. In each group
// the higher line is divided by the lower one: P322 of 70 with P321 of 100 gives P323 70.00000.
void Section3Shares(const QVariantMap &h, QVariantMap &out)
{
    const QStringList periodSuffix = {QStringLiteral("G"), QStringLiteral("M1"), QStringLiteral("M2"),
                                      QStringLiteral("M3")};
    for (const QString &s : periodSuffix) {
        put(out, QStringLiteral("P323") + s, Share(get(h, QStringLiteral("P322") + s), get(h, QStringLiteral("P321") + s)));
        put(out, QStringLiteral("P333") + s, Share(get(h, QStringLiteral("P332") + s), get(h, QStringLiteral("P331") + s)));
        put(out, QStringLiteral("P336") + s, Share(get(h, QStringLiteral("P335") + s), get(h, QStringLiteral("P334") + s)));
    }
    for (const QString &y : {QStringLiteral("A"), QStringLiteral("B")}) {
        put(out, QStringLiteral("P343") + y, Share(get(h, QStringLiteral("P342") + y), get(h, QStringLiteral("P341") + y)));
        // The numerator is null if one of its three parts is, and Share then gives 0 for P375.
        const Amount num = Plus(Plus(get(h, QStringLiteral("P372") + y), get(h, QStringLiteral("P373") + y)),
                                get(h, QStringLiteral("P374") + y));
        put(out, QStringLiteral("P375") + y, Share(num, get(h, QStringLiteral("P371") + y)));
    }
    put(out, QStringLiteral("P363"), Share(get(h, QStringLiteral("P362")), get(h, QStringLiteral("P361"))));
}

// With width 6, 12 becomes four blanks and "12", and 0 becomes five blanks and a dash. A longer
// number is not cut, since rightJustified only pads, so the width has to suit the largest value
// expected.
QString BoxNumberText(const QVariant &v, int width)
{
    const Amount a = AmountOf(v);
    if (!a || a->isZero())
        return QString(width - 1, QLatin1Char(' ')) + QLatin1Char('-');
    return QString::number(a->toInt64Rounded()).rightJustified(width, QLatin1Char(' '));
}

QString TariffRatesText(const QVariant &ops, const QVariant &pmx, const QVariant &oms)
{
    // DiffersFromZero also answers true for null, so the null test is needed to keep empty
    // brackets out of the text.
    if (DiffersFromZero(pmx) && !pmx.isNull())
        return FormatNumberPlain(ops, 1) + QLatin1Char('(') + FormatNumberPlain(pmx, 1) + QStringLiteral(") ") +
               FormatNumberDot(oms, 1, QLatin1Char(' '));
    return FormatNumberDot(ops, 1, QLatin1Char(' ')) + QLatin1Char(' ') + FormatNumberDot(oms, 1, QLatin1Char(' '));
}

// TAR holds the basis digit and an optional Latin letter: "1s" gives "1,с", "2a" gives "2,а", and
// "1" alone gives "1,са". The result is at most four characters, the size of the TAR_G field. An
// unknown letter leaves just the digit.
QString Basis24Text(const QString &tar, const QString &ras)
{
    if (ras != QLatin1String("*") || tar.isEmpty())
        return {};
    QString s = tar.left(1);
    if (tar.size() == 1)
        return s + QStringLiteral(",са");
    if (tar.at(1) == QLatin1Char('s'))
        s += QStringLiteral(",с");
    else if (tar.at(1) == QLatin1Char('a'))
        s += QStringLiteral(",а");
    return s;
}

void Texts24(const QVariantMap &row, QVariantMap &out)
{
    // Blanks go in first, so a row without amounts still sets each of these fields and prints no
    // basis and no X.
    for (const char *f : {"OSN_P", "S_P", "A_P", "SA_P", "SAT_G"})
        out.insert(QLatin1String(f), QString());
    QStringList stored;
    // Only stored fields are tested, which lets this run before or after Calc24.
    for (const Class24 &c : Classes24()) {
        stored += withMonths(QLatin1String(c.pay), QLatin1Char('N'));
        stored += withMonths(QLatin1String(c.free), QLatin1Char('N'));
        stored += withMonths(QLatin1String(c.persons), QLatin1Char('G'));
    }
    // The basis and the X appear only for a row with something in it. An empty SAT is a choice of
    // its own and marks SA_P; a SAT other than "s", "a" or empty prints the basis without an X or
    // a heading.
    if (AnyDiffers(row, stored)) {
        out.insert(QStringLiteral("OSN_P"), row.value(QStringLiteral("OSN")).toString());
        const QString sat = row.value(QStringLiteral("SAT")).toString();
        if (sat == QLatin1String("s")) {
            out.insert(QStringLiteral("S_P"), QStringLiteral("X"));
            out.insert(QStringLiteral("SAT_G"), QStringLiteral("РЕЗУЛЬТАТЫ СПЕЦОЦЕНКИ"));
        } else if (sat == QLatin1String("a")) {
            out.insert(QStringLiteral("A_P"), QStringLiteral("X"));
            out.insert(QStringLiteral("SAT_G"), QStringLiteral("РЕЗУЛЬТАТЫ АТТЕСТАЦИИ РАБОЧИХ МЕСТ"));
        } else if (sat.isEmpty()) {
            out.insert(QStringLiteral("SA_P"), QStringLiteral("X"));
            out.insert(QStringLiteral("SAT_G"),
                       QStringLiteral("РЕЗУЛЬТАТЫ СПЕЦОЦЕНКИ И РЕЗУЛЬТАТЫ АТТЕСТАЦИИ РАБОЧИХ МЕСТ"));
        }
    }
    // The rates stand outside the condition, so they print even on a row without amounts.
    for (const Class24 &c : Classes24())
        out.insert(QLatin1String(c.rate) + QStringLiteral("_G"),
                   FormatNumberDot(row.value(QLatin1String(c.rate)), 1, QLatin1Char(' ')));
}

void TitleTexts(const QVariantMap &row, QVariantMap &out)
{
    auto s = [&row](const char *f) { return row.value(QLatin1String(f)).toString(); };
    auto trimmed = [&row](const char *f) { return row.value(QLatin1String(f)).toString().trimmed(); };
    out.insert(QStringLiteral("LIKV_P"), s("LIKV") == QLatin1String("l") ? QStringLiteral("Л") : QString());
    // Any LIC other than "ul" prints the person's name from three fields; only "ul" prints ORG.
    out.insert(QStringLiteral("ORG_P"), s("LIC") != QLatin1String("ul")
                                            ? s("FML") + QLatin1Char(' ') + s("IML") + QLatin1Char(' ') + s("OTL")
                                            : s("ORG"));
    // Both texts stay empty unless OTV is "2". The document line hangs on UNAM: without it the
    // series, number, date and issuer are dropped even when filled in. ORGO_P doesn't depend on
    // UNAM.
    QString otv, orgo;
    if (s("OTV") == QLatin1String("2")) {
        otv = trimmed("UNAM");
        if (!otv.isEmpty()) {
            if (!trimmed("URIM").isEmpty())
                otv += QLatin1Char(' ') + trimmed("URIM");
            if (!trimmed("URUS").isEmpty())
                otv += QLatin1Char(' ') + trimmed("URUS");
            if (DiffersFromZero(row.value(QStringLiteral("UDOK"))))
                otv += QStringLiteral(" №") + FormatNumberDash(row.value(QStringLiteral("UDOK")), 0, QStringLiteral(" "));
            const QDate udat = row.value(QStringLiteral("UDAT")).toDate();
            if (udat.isValid())
                otv += QStringLiteral(" выдан ") + udat.toString(QStringLiteral("dd.MM.yyyy"));
            if (!trimmed("UKEM").isEmpty())
                otv += QLatin1Char(' ') + trimmed("UKEM");
        }
        if (!trimmed("ORGO").isEmpty())
            orgo = s("ORGO");
    }
    out.insert(QStringLiteral("OTV_P"), otv);
    out.insert(QStringLiteral("ORGO_P"), orgo);
    // The cut to 15 characters comes before the digits are picked, so brackets and dashes use up
    // places: "12-34-56" gives "123456", but digits after the fifteenth character are lost.
    QString tlf;
    for (QChar c : s("TLF").left(15))
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            tlf += c;
    out.insert(QStringLiteral("TLF_P"), tlf);
}

void HeaderTexts(const QVariantMap &row, const ReportCounts &counts, const QVariant &registerDate, QVariantMap &out)
{
    TitleTexts(row, out);
    out.insert(QStringLiteral("KL1_P"), BoxNumberText(row.value(QStringLiteral("KL1")), 6));
    out.insert(QStringLiteral("KL2_P"), BoxNumberText(row.value(QStringLiteral("KL2")), 6));
    out.insert(QStringLiteral("ST1_P"), BoxNumberText(row.value(QStringLiteral("ST1")), 6));
    out.insert(QStringLiteral("ST2_P"), BoxNumberText(row.value(QStringLiteral("ST2")), 3));

    const QDate d = registerDate.toDate();
    // DATP alone is not enough: without a valid register date the date boxes stay blank.
    const bool printDate = row.value(QStringLiteral("DATP")).toInt() == 1 && d.isValid();
    const QString dd = printDate ? d.toString(QStringLiteral("ddMMyyyy")) : QString();
    const char *dateFields[] = {"DAT_P_D1", "DAT_P_D2", "DAT_P_M1", "DAT_P_M2",
                                "DAT_P_Y1", "DAT_P_Y2", "DAT_P_Y3", "DAT_P_Y4"};
    // "ddMMyyyy" gives eight digits in the order of dateFields, one per box. dd is empty when
    // nothing is printed, so dd.at(i) may be reached only under printDate.
    for (int i = 0; i < 8; ++i)
        out.insert(QLatin1String(dateFields[i]), printDate ? QString(dd.at(i)) : QString());
    out.insert(QStringLiteral("DAT_P_G"), printDate ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString());

    // Each section has two fields with the same mark, _S and _P; section 1 below has only R10_S.
    auto both = [&out](const char *sec, bool on) {
        out.insert(QStringLiteral("R%1_S").arg(QLatin1String(sec)), flag(on));
        out.insert(QStringLiteral("R%1_P").arg(QLatin1String(sec)), flag(on));
    };
    both("60", counts.periods6 > 0);
    both("50", counts.students > 0 || counts.entries > 0);
    both("40", counts.section4 > 0);
    both("36", AnyDiffers(row, {QStringLiteral("P371A"), QStringLiteral("P371B"), QStringLiteral("P372A"),
                                QStringLiteral("P372B"), QStringLiteral("P373A"), QStringLiteral("P373B"),
                                QStringLiteral("P374A"), QStringLiteral("P374B")}));
    both("35", AnyDiffers(row, {QStringLiteral("P361"), QStringLiteral("P362")}));
    // Dates are tested with isValid and kept out of AnyDiffers, which reads values as amounts and
    // takes a null for a filled one.
    both("34", counts.section34 > 0 || row.value(QStringLiteral("P351A")).toDate().isValid() ||
                   DiffersFromZero(row.value(QStringLiteral("P351B"))));
    both("33", AnyDiffers(row, {QStringLiteral("P341A"), QStringLiteral("P341B"), QStringLiteral("P342A"),
                                QStringLiteral("P342B"), QStringLiteral("P344A"), QStringLiteral("P344B"),
                                QStringLiteral("P345B")}) ||
                   row.value(QStringLiteral("P345A")).toDate().isValid());
    QStringList l32, l31;
    for (const char *l : {"P331", "P332", "P334", "P335"})
        l32 += withMonths(QLatin1String(l), QLatin1Char('G'));
    for (const char *l : {"P321", "P322"})
        l31 += withMonths(QLatin1String(l), QLatin1Char('G'));
    both("32", AnyDiffers(row, l32));
    both("31", AnyDiffers(row, l31));
    both("25", counts.packs > 0);
    // P230 and P231 are tested by N and the months, from which their G is calculated, while P235
    // is tested by G and the months.
    QStringList l23, l22;
    for (const char *l : {"P230", "P231"})
        l23 += withMonths(QLatin1String(l), QLatin1Char('N'));
    l23 += withMonths(QStringLiteral("P235"), QLatin1Char('G'));
    for (const char *l : {"P220", "P221"})
        l22 += withMonths(QLatin1String(l), QLatin1Char('N'));
    l22 += withMonths(QStringLiteral("P225"), QLatin1Char('G'));
    both("23", AnyDiffers(row, l23));
    both("22", AnyDiffers(row, l22));
    // P114, P130, P140 and P144 are missing because they are sums of lines listed here and can't
    // be non-zero when all of these are 0.
    QStringList l10;
    for (const char *l : {"P100", "P120", "P14N", "P141", "P142", "P143", "P150"})
        for (const QString &c : Cols6)
            l10 << QLatin1String(l) + c;
    for (const char *l : {"P110", "P111", "P112", "P113"})
        for (const QString &c : Cols4)
            l10 << QLatin1String(l) + c;
    l10 << QStringLiteral("P121PS") << QStringLiteral("P121ST");
    out.insert(QStringLiteral("R10_S"), flag(AnyDiffers(row, l10)));
    out.insert(QStringLiteral("PP1_G"), FormatNumberDot(row.value(QStringLiteral("PP1")), 1, QLatin1Char(' ')));
    out.insert(QStringLiteral("PP2_G"), FormatNumberDot(row.value(QStringLiteral("PP2")), 1, QLatin1Char(' ')));
}

}
