/*
 * Turns the stored values of report, tariff and person rows into their calculated fields, without
 * touching the database. A tariff row passes through stored(), bases() and contributions(), and
 * CalcTariffRow adds the line totals. CalcHeader sends the tariff rows it is given through the
 * same three steps and sums the results into section 1, so the report and its tariff rows agree
 * only while both use that path. Results go into the caller's map under names joined from a line
 * code and a column or fund suffix. The remaining functions supply person texts, section titles
 * and the tariff code of a whole report.
 */
#include "rsv1/a10/a10rsv1_calc.h"

#include "core/zrfuncs.h"
#include "rsv1/a13/a13rsv1_calc.h"

#include <QRegularExpression>
#include <array>

namespace rsv1::a10 {

namespace {

const QStringList Months = {QStringLiteral("M1"), QStringLiteral("M2"), QStringLiteral("M3")};
// The year column comes first, matching index 0 of the totals in CalcTariffRow; another order
// would store amounts under the wrong suffix.
const QStringList AllMonths = {QStringLiteral("G"), QStringLiteral("M1"), QStringLiteral("M2"), QStringLiteral("M3")};

Amount value(const QVariantMap &m, const QString &name)
{
    return AmountOf(m.value(name));
}

void store(QVariantMap &out, const QString &name, const Amount &a)
{
    out.insert(name, ToVariant(a));
}

// Line "P241", for example, yields the fields P241G, P241M1, P241M2 and P241M3.
void storeCumulative(QVariantMap &out, const QString &line, const Cumulative &c)
{
    out.insert(line + QLatin1Char('G'), c.g.toVariant());
    for (int k = 0; k < 3; ++k)
        out.insert(line + Months[k], (k == 0 ? c.m1 : k == 1 ? c.m2 : c.m3).toVariant());
}

// The stored amounts of a tariff row: [line of TariffLines()][N, M1, M2, M3].
struct Stored {
    Amount v[8][4];
};

const QString &storedKey(int line, int part)
{
    static const auto keys = [] {
        std::array<std::array<QString, 4>, 8> k;
        const QStringList parts = {QStringLiteral("N"), QStringLiteral("M1"), QStringLiteral("M2"), QStringLiteral("M3")};
        for (int l = 0; l < 8; ++l)
            for (int p = 0; p < 4; ++p)
                k[size_t(l)][size_t(p)] = TariffLines()[l] + parts[p];
        return k;
    }();
    return keys[size_t(line)][size_t(part)];
}

Stored stored(const QVariantMap &row)
{
    Stored s;
    for (int l = 0; l < 8; ++l)
        for (int p = 0; p < 4; ++p)
            s.v[l][p] = value(row, storedKey(l, p));
    return s;
}

// Positions in Stored::v, in exactly the order of TariffLines(). A line added or moved in one
// place only would make the formulas below read a different line.
enum { L201, L202, L211, L212, L214, L215, L217, L218 };

// The pension bases of the two age groups and the medical base, by part (N, M1-M3).
struct Bases {
    Amount b66[4], b67[4], bm[4];
};

// Works on the parts N, M1-M3, not on year totals. With P201 = 130, P211 = 5, P214 = 2, P217 = 3
// and zeros in the second group, the pension base is 120 but the medical base is 122, because P214
// and P215 are not deducted from it.
Bases bases(const Stored &s)
{
    Bases b;
    for (int p = 0; p < 4; ++p) {
        b.b66[p] = Minus(Minus(Minus(s.v[L201][p], s.v[L211][p]), s.v[L214][p]), s.v[L217][p]);
        b.b67[p] = Minus(Minus(Minus(s.v[L202][p], s.v[L212][p]), s.v[L215][p]), s.v[L218][p]);
        // The medical base: all payments less the sums not subject and above the limit.
        b.bm[p] = Minus(Minus(Plus(s.v[L201][p], s.v[L202][p]), Plus(s.v[L211][p], s.v[L212][p])),
                        Plus(s.v[L217][p], s.v[L218][p]));
    }
    return b;
}

// Lines 241-244 of a row by rule C at whole roubles.
std::array<Cumulative, 4> contributions(const QVariantMap &row, const Bases &b)
{
    static const QString s66 = QStringLiteral("S66"), s67 = QStringLiteral("S67"), n67 = QStringLiteral("N67"),
                         fms = QStringLiteral("FMS"), tms = QStringLiteral("TMS");
    // The results stand in the order of Funds(), which callers rely on by index. The first takes
    // both age groups, each at its own rate; the second takes only the b67 group; the last two
    // share the medical base and differ in rate. The "+ 1" passes the three months, so N must stay
    // first in the Bases arrays.
    return {a13::RuleC2(b.b66[0], b.b66 + 1, value(row, s66), b.b67[0], b.b67 + 1, value(row, s67),
                        ContributionDigits),
            RuleC(b.b67[0], b.b67[1], b.b67[2], b.b67[3], value(row, n67), ContributionDigits),
            RuleC(b.bm[0], b.bm[1], b.bm[2], b.bm[3], value(row, fms), ContributionDigits),
            RuleC(b.bm[0], b.bm[1], b.bm[2], b.bm[3], value(row, tms), ContributionDigits)};
}

} // namespace

const QStringList &Funds()
{
    static const QStringList f = {QStringLiteral("ST"), QStringLiteral("NK"), QStringLiteral("FM"), QStringLiteral("TM")};
    return f;
}

const QStringList &TariffLines()
{
    static const QStringList l = {QStringLiteral("P201"), QStringLiteral("P202"), QStringLiteral("P211"),
                                  QStringLiteral("P212"), QStringLiteral("P214"), QStringLiteral("P215"),
                                  QStringLiteral("P217"), QStringLiteral("P218")};
    return l;
}

void CalcTariffRow(const QVariantMap &row, QVariantMap &out)
{
    const Stored s = stored(row);
    // Year totals of the stored lines: [line][G, M1, M2, M3].
    Amount t[8][4];
    for (int l = 0; l < 8; ++l) {
        // The year total replaces N in column 0: 100000 + 10000 + 12000 + 8000 gives 130000.
        // Columns 1-3 stay as stored.
        t[l][0] = Plus(Plus(Plus(s.v[l][0], s.v[l][1]), s.v[l][2]), s.v[l][3]);
        for (int p = 1; p < 4; ++p)
            t[l][p] = s.v[l][p];
        store(out, TariffLines()[l] + QLatin1Char('G'), t[l][0]);
    }
    for (int c = 0; c < 4; ++c) {
        const QString &k = AllMonths[c];
        store(out, QStringLiteral("P200") + k, Plus(t[L201][c], t[L202][c]));
        store(out, QStringLiteral("P210") + k, Plus(t[L211][c], t[L212][c]));
        store(out, QStringLiteral("P216") + k, Plus(t[L217][c], t[L218][c]));
        // P220, P221 and P230 repeat the formulas of bases() with G in place of N, so a changed
        // base formula has to be changed in both places.
        store(out, QStringLiteral("P220") + k, Minus(Minus(Minus(t[L201][c], t[L211][c]), t[L214][c]), t[L217][c]));
        store(out, QStringLiteral("P221") + k, Minus(Minus(Minus(t[L202][c], t[L212][c]), t[L215][c]), t[L218][c]));
        store(out, QStringLiteral("P230") + k,
              Minus(Minus(Plus(t[L201][c], t[L202][c]), Plus(t[L211][c], t[L212][c])), Plus(t[L217][c], t[L218][c])));
    }
    // Starts again from the stored parts, because contributions() expects N in the first position,
    // where t holds the year total.
    const std::array<Cumulative, 4> c = contributions(row, bases(s));
    const char *lines[] = {"P241", "P242", "P243", "P244"};
    for (int f = 0; f < 4; ++f)
        storeCumulative(out, QLatin1String(lines[f]), c[size_t(f)]);
}

QString RatesText(const QVariantMap &row)
{
    // The number written by d ends in a space, so another one makes the double gap; S67 is written
    // plainly so that the colon follows it directly.
    auto d = [&row](const char *f) { return FormatNumberDot(row.value(QLatin1String(f)), 1, QLatin1Char(' ')); };
    return d("S66") + QLatin1Char(' ') + FormatNumberPlain(row.value(QStringLiteral("S67")), 1) + QLatin1Char(':') +
           d("N67") + QLatin1Char(' ') + d("FMS") + QLatin1Char(' ') + d("TMS");
}

void CalcHeader(const QVariantMap &header, const QList<QVariantMap> &tariffRows, QVariantMap &out)
{
    // TitleTexts fills a scratch map, and only the two texts this form has as fields are passed
    // on.
    QVariantMap titles;
    TitleTexts(header, titles);
    out.insert(QStringLiteral("ORG_P"), titles.value(QStringLiteral("ORG_P")));
    out.insert(QStringLiteral("OTV_P"), titles.value(QStringLiteral("OTV_P")));

    // Section 5 stores its lines for these two funds only. P510ST = 700 and P520ST = 200 give
    // P530ST = 500.
    for (const char *f : {"ST", "NK"})
        store(out, QStringLiteral("P530") + QLatin1String(f),
              Minus(value(header, QStringLiteral("P510") + QLatin1String(f)),
                    value(header, QStringLiteral("P520") + QLatin1String(f))));

    // Unlike in a tariff row, the G of these lines is itself a stored value, so all four columns
    // are handled alike. The higher-numbered line of each pair is the first argument.
    for (const QString &c : AllMonths) {
        out.insert(QStringLiteral("P423") + c,
                   Share(value(header, QStringLiteral("P422") + c), value(header, QStringLiteral("P421") + c)).toVariant());
        out.insert(QStringLiteral("P426") + c,
                   Share(value(header, QStringLiteral("P425") + c), value(header, QStringLiteral("P424") + c)).toVariant());
        out.insert(QStringLiteral("P429") + c,
                   Share(value(header, QStringLiteral("P428") + c), value(header, QStringLiteral("P427") + c)).toVariant());
    }
    out.insert(QStringLiteral("P432"), Share(value(header, QStringLiteral("P431")), value(header, QStringLiteral("P430"))).toVariant());
    out.insert(QStringLiteral("P437"), Share(value(header, QStringLiteral("P436")), value(header, QStringLiteral("P435"))).toVariant());

    // Section 1, accrued: lines 110-113 from each tariff row's 241-244 (G, M1, M2, M3).
    const QStringList accrued = {QStringLiteral("P110"), QStringLiteral("P111"), QStringLiteral("P112"),
                                 QStringLiteral("P113")};
    Decimal sums[4][4];
    for (const QVariantMap &r : tariffRows) {
        const std::array<Cumulative, 4> c = contributions(r, bases(stored(r)));
        for (int fund = 0; fund < 4; ++fund) {
            const Cumulative &x = c[size_t(fund)];
            sums[0][fund] += x.g;
            sums[1][fund] += x.m1;
            sums[2][fund] += x.m2;
            sums[3][fund] += x.m3;
        }
    }
    for (int fund = 0; fund < 4; ++fund) {
        const QString x = Funds()[fund];
        for (int line = 0; line < 4; ++line)
            out.insert(accrued[line] + x, sums[line][fund].toVariant());
        // The three months only; the year's accrual in sums[0] also includes the part before them.
        const Amount p114 = sums[1][fund] + sums[2][fund] + sums[3][fund];
        store(out, QStringLiteral("P114") + x, p114);
        // With P100 = 500, an accrued year of 12000 and P120 = 0, P130 is 12500. If P14N is 9000
        // and each month paid 1000, P144 is 3000, P140 is 12000 and P150 is 500; payments above
        // P130 make P150 negative.
        const Amount p130 = Plus(Plus(value(header, QStringLiteral("P100") + x), sums[0][fund]),
                                 value(header, QStringLiteral("P120") + x));
        store(out, QStringLiteral("P130") + x, p130);
        const Amount p144 = Plus(Plus(value(header, QStringLiteral("P141") + x), value(header, QStringLiteral("P142") + x)),
                                 value(header, QStringLiteral("P143") + x));
        store(out, QStringLiteral("P144") + x, p144);
        const Amount p140 = Plus(value(header, QStringLiteral("P14N") + x), p144);
        store(out, QStringLiteral("P140") + x, p140);
        store(out, QStringLiteral("P150") + x, Minus(p130, p140));
    }
}

void PersonTexts(const QVariantMap &row, QVariantMap &out)
{
    auto t = [&row](const char *f) { return row.value(QLatin1String(f)).toString().trimmed(); };
    // Both separating spaces are written even when a part is empty.
    out.insert(QStringLiteral("FIO_G"), t("FM") + QLatin1Char(' ') + t("IM") + QLatin1Char(' ') + t("OT"));
    out.insert(QStringLiteral("PER_G"), DateVarText(row.value(QStringLiteral("DAT1")), QStringLiteral("dd.mm.yy"), true) +
                                            QLatin1Char('-') +
                                            DateVarText(row.value(QStringLiteral("DAT2")), QStringLiteral("dd.mm.yy"), true));
    // The earlier sum plus three months: 3000 + 1000 + 1000 + 1000 gives 6000.
    Amount s = value(row, QStringLiteral("SUMN"));
    for (const char *f : {"SUM1", "SUM2", "SUM3"})
        s = Plus(s, value(row, QLatin1String(f)));
    store(out, QStringLiteral("SMG"), s);
}

const QList<Section> &Sections()
{
    static const QList<Section> s = {
        {"1", "  1.   Расчет по начисленным и уплаченным страховым взносам"},
        {"2", "  2.   Расчет страховых взносов по тарифу, установленному для плательщика страховых взносов"},
        {"31", "  3.   Расчет страховых взносов по тарифу для работников, являющихся инвалидами I, II или III группы"},
        {"32", "  3.   Расчет страховых взносов по тарифу для работников, занятых в деятельности, облагаемой ЕНВД"},
        {"41", "  4.1 Сведения, необходимые для применения тарифа, установленного п.2 ч.2 ст.57 и п.4 ч.1 ст.58 №212-ФЗ"},
        {"42", "  4.2 Расчет условий на право применения тарифа, установленного п.2 ч.2 ст.57 и п.4 ч.1 ст.58 №212-ФЗ"},
        {"43", "  4.3 Расчет условий на право применения тарифа, установленного п.4 ч.2 ст.57 №212-ФЗ"},
        {"44", "  4.4 Расчет условий на право применения тарифа, установленного ч.3.2 ст.58 №212-ФЗ"},
        {"5", "  5    Сведения о состоянии задолженности (переплаты), образовавшейся на 31 декабря 2009 года"},
    };
    return s;
}

QString SectionTitle(const QString &raz)
{
    // A linear search by code; an unknown code gives a null string.
    for (const Section &s : Sections())
        if (raz == QLatin1String(s.raz))
            return QString::fromUtf8(s.caption);
    return QString();
}

QString SectionCaption(const QString &raz)
{
    // Trimming comes first because the pattern is anchored at the start: "  4.1 Сведения" becomes
    // "4.1 Сведения", then "Сведения", and gets its two-space indent back.
    static const QRegularExpression number(QStringLiteral("^[0-9.]+\\s*"));
    return QStringLiteral("  ") + SectionTitle(raz).trimmed().remove(number);
}

QString ReportTariff(const QStringList &section2Tariffs)
{
    // Counts rows, not distinct codes: one "01" gives "01", while two rows of "01" give "00".
    return section2Tariffs.size() == 1 ? section2Tariffs.first() : QStringLiteral("00");
}

}
