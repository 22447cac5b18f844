/*
 * Turns the step list of a Year into field declarations and into values. typesOf walks the steps
 * once to fix the type and size of what they set, and Calc walks them again in the same order to
 * compute, rounding numbers to those declared sizes. A step reads through Calc::get, which prefers
 * results already computed to stored values, so the order of steps is part of the calculation.
 * Rows of the child tables go through a separate pair, ChildCalcFields and CalcChildRow, which
 * work on one row alone. LoadContext fetches what the year row's steps need from the database
 * beforehand; the calculation itself runs no query.
 */
#include "fss4/fss_calc.h"

#include "core/zrfuncs.h"
#include "platform/common/decimal.h"
#include "platform/db/database.h"

#include <optional>

namespace fss {

namespace {

using Num = std::optional<Decimal>;

// An empty optional stands for an empty value and is kept apart from 0 all the way through: the
// steps below decide one by one whether it spreads, counts as filled or turns into 0.
Num num(const QVariant &v)
{
    return Decimal::fromVariant(v);
}

bool isIntegerKind(Kind k)
{
    return k == Kind::Integer || k == Kind::Small;
}

const QStringList &titleTexts()
{
    static const QStringList t{QStringLiteral("LIKV_P"), QStringLiteral("ORG_P"), QStringLiteral("TLF_P"),
                               QStringLiteral("KL1_P"),  QStringLiteral("KL2_P"), QStringLiteral("KL3_P"),
                               QStringLiteral("KL4_P"),  QStringLiteral("ST1_P"), QStringLiteral("ST2_P")};
    return t;
}

// The order is a contract with title(), which fills the boxes by index: two digits of the day, two
// of the month, four of the year.
const QStringList &dateBoxes()
{
    static const QStringList b{QStringLiteral("DAT_P_D1"), QStringLiteral("DAT_P_D2"), QStringLiteral("DAT_P_M1"),
                               QStringLiteral("DAT_P_M2"), QStringLiteral("DAT_P_Y1"), QStringLiteral("DAT_P_Y2"),
                               QStringLiteral("DAT_P_Y3"), QStringLiteral("DAT_P_Y4")};
    return b;
}

// The widths must agree with what title() writes: 120 is its cut of ORG_P, 6 and 3 are the widths
// it passes to CountText for the KL and ST fields. The final 3 is reached by ST1_P and ST2_P.
int titleSize(const QString &f)
{
    if (f == QLatin1String("LIKV_P"))
        return 1;
    if (f == QLatin1String("ORG_P"))
        return 120;
    if (f == QLatin1String("TLF_P"))
        return 15;
    if (f.startsWith(QLatin1String("KL")))
        return 6;
    return 3;
}

// The type of each calculated field, as the steps set it.
class Types {
public:
    explicit Types(const Year &y) : m_y(y) {}
    // A stored column answers by its kind; any other name is an integer only if an earlier step
    // already declared it so. A name not declared yet counts as not integer, so a sum placed
    // before the step that sets its operand would come out as a Decimal.
    bool isInteger(const QString &name) const
    {
        if (const Column *c = m_y.column(name))
            return isIntegerKind(c->kind);
        return m_int.contains(name);
    }
    QList<CalcField> fields;
    QHash<QString, int> index;
    QSet<QString> m_int;
    // The first declaration wins. When several steps set one target, such as a Zero followed by an
    // IfGreater, the field keeps the type and size of the first, and setNum rounds the later
    // results to it.
    void add(const QString &name, FieldType t, int size)
    {
        if (index.contains(name))
            return;
        // Taken before the append, so the size of the list is the position the new field is about
        // to get.
        index.insert(name, int(fields.size()));
        fields.append({name, t, size});
        if (t == FieldType::Integer)
            m_int.insert(name);
    }

private:
    const Year &m_y;
};

// Must declare every target that Calc::step can pass to setNum, under the same name, because
// setNum looks the type up here. A new numeric Op therefore needs a case in both switches.
Types typesOf(const Year &y)
{
    Types t(y);
    for (const Step &s : y.steps) {
        switch (s.op) {
        case Op::Title:
            for (const QString &f : titleTexts())
                t.add(f, FieldType::String, titleSize(f));
            if (y.signatureDate) {
                for (const QString &f : dateBoxes())
                    t.add(f, FieldType::String, 1);
                t.add(QStringLiteral("DAT_P_G"), FieldType::String, 10);
            }
            t.add(QStringLiteral("OKVED_X"), FieldType::String, 8);
            t.add(QStringLiteral("OTV_P"), FieldType::String, 240);
            break;
        // A sum stays whole only while all its operands are whole; one Decimal among them makes
        // the result a Decimal with 2 places. The leading minus of an operand means subtraction
        // and is cut off before the name is looked up.
        case Op::Sum: {
            bool integer = true;
            for (const QString &a : s.args)
                integer = integer && t.isInteger(a.startsWith(QLatin1Char('-')) ? a.mid(1) : a);
            t.add(s.target, integer ? FieldType::Integer : FieldType::Decimal, integer ? 0 : 2);
            break;
        }
        // The first argument "I" asks for a whole-number zero; anything else, or no argument,
        // gives a Decimal with 2 places. Since the first declaration wins, this also settles the
        // type for later steps on the same target.
        case Op::Zero:
            t.add(s.target, s.args.value(0) == QLatin1String("I") ? FieldType::Integer : FieldType::Decimal,
                  s.args.value(0) == QLatin1String("I") ? 0 : 2);
            break;
        case Op::IfGreater: t.add(s.target, FieldType::Decimal, 2); break;
        case Op::Share: t.add(s.target, FieldType::Decimal, 5); break;
        case Op::Rate: t.add(s.target, FieldType::Decimal, 2); break;
        case Op::DateText: t.add(s.target, FieldType::String, 10); break;
        // One step yields six fields: the texts P1 to P3, then the sums M1 to M3, one of each per
        // month. orders() builds the same names from the same target.
        case Op::Orders:
            for (int m = 1; m <= 3; ++m)
                t.add(s.target + QStringLiteral("P%1").arg(m), FieldType::String, 120);
            for (int m = 1; m <= 3; ++m)
                t.add(s.target + QStringLiteral("M%1").arg(m), FieldType::Decimal, 2);
            break;
        case Op::MarkAlways:
        case Op::MarkAny:
        case Op::MarkRows: t.add(s.target, FieldType::String, 1); break;
        }
    }
    return t;
}

// Keeps references to the year, the stored values and the context, so it must not outlive them;
// CalcYearRow uses it as a temporary within one expression.
class Calc {
public:
    Calc(const Year &y, const Values &stored, const Context &ctx) : m_y(y), m_stored(stored), m_ctx(ctx), m_types(typesOf(y)) {}

    Values run()
    {
        for (const Step &s : m_y.steps)
            step(s);
        return m_out;
    }

private:
    // A computed value hides the stored one of the same name even when it is null, because the
    // test is for presence in m_out, not for content. A name found in neither place gives a null
    // QVariant.
    QVariant get(const QString &name) const
    {
        auto it = m_out.constFind(name);
        return it != m_out.constEnd() ? *it : m_stored.value(name);
    }
    Num n(const QString &name) const { return num(get(name)); }
    QString text(const QString &name) const { return get(name).toString(); }

    // The target must have been declared by typesOf, since its index is used unchecked. Rounding
    // happens here, on storing, so later steps read the rounded figure: 10.456 in a field with 2
    // decimals is seen by them with 2 decimals.
    void setNum(const QString &target, const Num &v)
    {
        if (!v) {
            // The null is stored rather than skipped: it has to hide any earlier or stored value,
            // so that sums built on this field turn out empty as well.
            m_out.insert(target, QVariant());
            return;
        }
        const int i = m_types.index.value(target, -1);
        const CalcField &f = m_types.fields[i];
        if (f.type == FieldType::Integer)
            m_out.insert(target, v->toInt64Rounded());
        else
            m_out.insert(target, v->rescaled(f.size).toVariant());
    }

    // Adds without rounding and gives up at the first empty operand. For operands 100, -30 (a name
    // with a leading minus) and 5 the result is 75; an empty argument list gives 0.
    Num sum(const QStringList &args) const
    {
        Decimal total;
        for (const QString &a : args) {
            const bool minus = a.startsWith(QLatin1Char('-'));
            const Num v = n(minus ? a.mid(1) : a);
            if (!v)
                return std::nullopt;
            total = minus ? total - *v : total + *v;
        }
        return total;
    }

    // The test depends on the kind of the stored column. A calculated field has no column and is
    // judged as a number, so 0 is not filled, while 12 and an empty value both are.
    bool filled(const QString &name) const
    {
        const QVariant v = get(name);
        const Column *c = m_y.column(name);
        if (c && c->kind == Kind::Date)
            return !v.isNull();
        if (c && c->kind == Kind::Text)
            return !v.toString().trimmed().isEmpty();
        const Num d = num(v);
        return !d || !d->isZero();
    }

    void step(const Step &s)
    {
        switch (s.op) {
        case Op::Title: title(); break;
        case Op::Sum: setNum(s.target, sum(s.args)); break;
        case Op::Zero: setNum(s.target, Decimal()); break;
        // When the comparison fails the target is not touched, so a value set by an earlier step
        // stays. With A = 150 and B = 100 it becomes 50; with A = 100 and B = 150 nothing is
        // written.
        case Op::IfGreater: {
            const Num a = n(s.args[0]), b = n(s.args[1]);
            // Empty is below every number: A > B is false for an empty A and true
            // when only B is empty (the difference is then empty).
            if (a && (!b || *a > *b))
                setNum(s.target, b ? Num(*a - *b) : std::nullopt);
            break;
        }
        // The percentage that the remaining arguments make of the first one. It multiplies by 100
        // before dividing so that the 5 decimals belong to the percentage: 1 of 3 gives 33.33333,
        // whereas dividing first would leave 33.33300. A zero or empty base, or an empty operand,
        // gives 0 and not an empty value.
        case Op::Share: {
            const Num d = n(s.args[0]);
            Decimal share;
            if (d && !d->isZero()) {
                if (const Num x = sum(s.args.mid(1)))
                    share = (*x * Decimal::fromInt(100)).divide(*d, 5);
            }
            setNum(s.target, share);
            break;
        }
        // Lowers the first value by one percentage and raises it by another, both taken from the
        // same base: 2 with 10 down and 5 up is 2 * 95 / 100 = 1.90. If one of the three is empty
        // the result is 0.
        case Op::Rate: {
            const Num t = n(s.args[0]), down = n(s.args[1]), up = n(s.args[2]);
            Decimal rate;
            if (t && down && up)
                rate = (*t * (Decimal::fromInt(100) - *down + *up)).divide(Decimal::fromInt(100), 2);
            setNum(s.target, rate);
            break;
        }
        case Op::DateText: {
            const QVariant d = get(s.args[0]);
            m_out.insert(s.target, d.isNull() ? QStringLiteral("-") : DateVarText(d, QStringLiteral("dd.mm.yyyy"), false));
            break;
        }
        case Op::Orders: orders(s); break;
        case Op::MarkAlways: m_out.insert(s.target, QStringLiteral("*")); break;
        // One filled cell is enough. If none is filled the target is not written at all, so the
        // mark is missing from the result rather than present as an empty text.
        case Op::MarkAny:
            for (const QString &c : s.args)
                if (filled(c)) {
                    m_out.insert(s.target, QStringLiteral("*"));
                    break;
                }
            break;
        // A role without an entry in the context reads as 0 rows and leaves the mark unset.
        case Op::MarkRows:
            if (m_ctx.rows.value(s.args[0]) > 0)
                m_out.insert(s.target, QStringLiteral("*"));
            break;
        }
    }

    // Spreads the orders of one table over the three months, building a text and a total for each.
    // Entries appear in the order of m_ctx.orders, so the caller's sorting decides how the text
    // reads.
    void orders(const Step &s)
    {
        const bool joined = s.args.value(1) == QLatin1String("joined");
        QString texts[3];
        // The totals start at 0, so a month without orders gives 0. One empty amount makes its
        // month's total empty, and the test on sums[m] below keeps it empty whatever follows.
        Num sums[3] = {Decimal(), Decimal(), Decimal()};
        for (const Order &o : m_ctx.orders) {
            if (o.tbl != s.args[0])
                continue;
            // An order whose month is not "1", "2" or "3" goes into neither the texts nor the
            // totals.
            const int m = o.mes == QLatin1String("1") ? 0 : o.mes == QLatin1String("2") ? 1 : o.mes == QLatin1String("3") ? 2 : -1;
            if (m < 0)
                continue;
            const QString date = DateVarText(o.dat, QStringLiteral("dd.mm.yy"), true);
            // The joined form is compact, "date,number;date,number", with the semicolon put only
            // between entries. The other form is "date, number " with a space after each entry,
            // the last one included.
            if (joined) {
                if (!texts[m].trimmed().isEmpty())
                    texts[m] += QLatin1Char(';');
                texts[m] += date + QLatin1Char(',') + o.dok.trimmed();
            } else {
                texts[m] += date + QStringLiteral(", ") + o.dok.trimmed() + QLatin1Char(' ');
            }
            const Num smm = num(o.smm);
            sums[m] = sums[m] && smm ? Num(*sums[m] + *smm) : std::nullopt;
        }
        for (int m = 0; m < 3; ++m) {
            // Cut to the 120 characters typesOf declares for these fields. The totals are not
            // affected by the cut and still include orders whose text no longer fits.
            m_out.insert(s.target + QStringLiteral("P%1").arg(m + 1), texts[m].left(120));
            setNum(s.target + QStringLiteral("M%1").arg(m + 1), sums[m]);
        }
    }

    // Prepares the title page texts. LIKV_P is written only for the code "l" and the date boxes
    // only when DATP is 1; otherwise these fields are absent from the result.
    void title()
    {
        if (text(QStringLiteral("LIKV")) == QLatin1String("l"))
            m_out.insert(QStringLiteral("LIKV_P"), QStringLiteral("Л"));
        m_out.insert(QStringLiteral("ORG_P"),
                     (text(QStringLiteral("LIC")) == QLatin1String("ul")
                          ? text(QStringLiteral("ORG"))
                          : text(QStringLiteral("FML")) + QLatin1Char(' ') + text(QStringLiteral("IML")) + QLatin1Char(' ') +
                                text(QStringLiteral("OTL"))).left(120));
        QString otv;
        // Only the code "2" builds the text with the document's details; for other codes OTV_P is
        // still written, but empty.
        if (text(QStringLiteral("OTV")) == QLatin1String("2")) {
            // Puts the separator in front of a part only when the part has text, so blank parts
            // leave no double spaces.
            auto part = [&](const char *f, const QString &before) {
                const QString v = text(QLatin1String(f)).trimmed();
                if (!v.isEmpty())
                    otv += before + v;
            };
            part("UNAM", QString());
            part("URIM", QStringLiteral(" "));
            part("URUS", QStringLiteral(" "));
            const Num udok = n(QStringLiteral("UDOK"));
            // Follows the rule of filled(): an empty number still gets its "№" part, and only an
            // exact 0 leaves it out.
            if (!udok || !udok->isZero())
                otv += QStringLiteral(" №") + FormatNumberDash(get(QStringLiteral("UDOK")), 0, QStringLiteral(" "));
            if (!get(QStringLiteral("UDAT")).isNull())
                otv += QStringLiteral(" выдан ") + DateVarText(get(QStringLiteral("UDAT")), QStringLiteral("dd.mm.yyyy"), false);
            part("UKEM", QStringLiteral(" "));
        }
        m_out.insert(QStringLiteral("OTV_P"), otv.left(240));
        m_out.insert(QStringLiteral("TLF_P"), PhoneDigits(text(QStringLiteral("TLF"))));
        for (const char *f : {"KL1", "KL2", "KL3", "KL4"})
            m_out.insert(QLatin1String(f) + QStringLiteral("_P"), CountText(get(QLatin1String(f)), 6));
        for (const char *f : {"ST1", "ST2"})
            m_out.insert(QLatin1String(f) + QStringLiteral("_P"), CountText(get(QLatin1String(f)), 3));
        if (m_y.signatureDate) {
            // Written as an empty text first, so DAT_P_G exists even when the date is not to be
            // shown.
            m_out.insert(QStringLiteral("DAT_P_G"), QString());
            const Num datp = n(QStringLiteral("DATP"));
            if (datp && *datp == Decimal::fromInt(1)) {
                const QVariant d = m_ctx.registerDate;
                const QString dd = DateVarText(d, QStringLiteral("dd"), false), mm = DateVarText(d, QStringLiteral("mm"), false),
                              yy = DateVarText(d, QStringLiteral("yyyy"), false);
                // A date of 5 February 2014 fills the boxes with 0, 5, 0, 2, 2, 0, 1, 4.
                // QString::mid beyond the end returns an empty string, so a shorter date text
                // leaves boxes blank instead of failing.
                const QString chars[8] = {dd.mid(0, 1), dd.mid(1, 1), mm.mid(0, 1), mm.mid(1, 1),
                                          yy.mid(0, 1), yy.mid(1, 1), yy.mid(2, 1), yy.mid(3, 1)};
                for (int i = 0; i < 8; ++i)
                    m_out.insert(dateBoxes()[i], chars[i]);
                m_out.insert(QStringLiteral("DAT_P_G"), DateVarText(d, QStringLiteral("dd.mm.yyyy"), true));
            }
        }
        m_out.insert(QStringLiteral("OKVED_X"), OkvedText(text(QStringLiteral("OKVED"))));
    }

    const Year &m_y;
    const Values &m_stored;
    const Context &m_ctx;
    Types m_types;
    Values m_out;
};

QString moneyText(const QVariant &v)
{
    return FormatNumberDash(v, 2, QStringLiteral(" "));
}

} // namespace

// Removes up to two trailing dots, trimming between the passes so that a dot behind a space is
// found too: "85.11. ." becomes "85.11." and then "85.11". Dots inside the code stay.
QString OkvedText(const QString &okved)
{
    QString s = okved.trimmed();
    if (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    s = s.trimmed();
    if (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    return s;
}

// The dash is chosen before rounding, so it stands only for an empty value or an exact 0; a value
// of 0.4 is rounded afterwards and shows as "0".
QString CountText(const QVariant &v, int width)
{
    const Num d = num(v);
    if (!d || d->isZero())
        return PadLeftVar(QStringLiteral("-"), width, QLatin1Char(' '));
    return PadLeftVar(QString::number(d->toInt64Rounded()), width, QLatin1Char(' '));
}

// Keeps ASCII digits only. The input is limited to 15 characters, so the result cannot exceed the
// size declared for TLF_P.
QString PhoneDigits(const QString &tlf)
{
    QString out;
    for (const QChar c : tlf.left(15))
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            out += c;
    return out;
}

QList<CalcField> YearCalcFields(const Year &y)
{
    return typesOf(y).fields;
}

// The result holds only the fields the steps wrote, so a caller must treat a missing name as an
// unset field. Stored values are not copied into it.
Values CalcYearRow(const Year &y, const Values &stored, const Context &ctx)
{
    return Calc(y, stored, ctx).run();
}

// The names and sizes here have to be kept in step with CalcChildRow, which writes the same fields
// without consulting this list.
QList<CalcField> ChildCalcFields(ChildCalc calc)
{
    const QList<CalcField> periods{{QStringLiteral("PER_G"), FieldType::String, 20},
                                   {QStringLiteral("DAT1_G"), FieldType::String, 10},
                                   {QStringLiteral("DAT2_G"), FieldType::String, 10},
                                   {QStringLiteral("SUMG"), FieldType::Decimal, 2},
                                   {QStringLiteral("SUMG_G"), FieldType::String, 18},
                                   {QStringLiteral("SUM1_G"), FieldType::String, 18},
                                   {QStringLiteral("SUM2_G"), FieldType::String, 18},
                                   {QStringLiteral("SUM3_G"), FieldType::String, 18}};
    const CalcField fio{QStringLiteral("FIO_G"), FieldType::String, 80};
    switch (calc) {
    case ChildCalc::Orders:
        return {{QStringLiteral("MES_G"), FieldType::String, 6},
                {QStringLiteral("DOK_G"), FieldType::String, 26},
                {QStringLiteral("SMM_G"), FieldType::String, 18}};
    case ChildCalc::Persons2014: return QList<CalcField>{fio} + periods;
    case ChildCalc::Persons2015: return {fio};
    case ChildCalc::Patents: return periods;
    case ChildCalc::Leased: {
        QList<CalcField> f{{QStringLiteral("OKVED_X"), FieldType::String, 8}};
        // The number is padded to two digits, giving T61P05_G to T61P15_G; CalcChildRow pads the
        // same way, and without it the names for 5 to 9 would not match.
        for (int i = 5; i <= 15; ++i)
            f.append({QStringLiteral("T61P%1_G").arg(i, 2, 10, QLatin1Char('0')), FieldType::String, 18});
        return f;
    }
    }
    return {};
}

// Works from the given row alone, without the context or the year's steps. As in the year row, a
// field whose condition does not hold is left out, for example MES_G for a month other than 1, 2
// or 3.
Values CalcChildRow(ChildCalc calc, const Values &row)
{
    Values out;
    auto t = [&row](const char *f) { return row.value(QLatin1String(f)).toString(); };
    switch (calc) {
    case ChildCalc::Orders: {
        const QString mes = t("MES");
        if (mes == QLatin1String("1") || mes == QLatin1String("2") || mes == QLatin1String("3"))
            out.insert(QStringLiteral("MES_G"), mes + QStringLiteral(" мес"));
        out.insert(QStringLiteral("DOK_G"), DateNumberText(row.value(QStringLiteral("DAT")), row.value(QStringLiteral("DOK")), 10,
                                                           QStringLiteral("dd.mm.yy")).left(26));
        out.insert(QStringLiteral("SMM_G"), moneyText(row.value(QStringLiteral("SMM"))));
        break;
    }
    // Three kinds share this branch: the name is built for both person tables, the period and
    // amounts for Persons2014 and Patents. Persons2015 therefore gets FIO_G alone.
    case ChildCalc::Persons2014:
    case ChildCalc::Persons2015:
    case ChildCalc::Patents:
        if (calc != ChildCalc::Patents)
            out.insert(QStringLiteral("FIO_G"),
                       (t("FM").trimmed() + QLatin1Char(' ') + t("IM").trimmed() + QLatin1Char(' ') + t("OT").trimmed()).left(80));
        if (calc != ChildCalc::Persons2015) {
            const QString d1 = DateVarText(row.value(QStringLiteral("DAT1")), QStringLiteral("dd.mm.yy"), true);
            const QString d2 = DateVarText(row.value(QStringLiteral("DAT2")), QStringLiteral("dd.mm.yy"), true);
            out.insert(QStringLiteral("PER_G"), d1 + QLatin1Char('-') + d2);
            out.insert(QStringLiteral("DAT1_G"), d1);
            out.insert(QStringLiteral("DAT2_G"), d2);
            // An emptied amount counts as 0 (it is stored so).
            Num total = Decimal();
            // Skipping empty amounts differs on purpose from Calc::sum, where one empties the
            // whole result: 100, empty, 50.5 and 0 give 150.50 here. SUMN enters the total but has
            // no text field of its own.
            for (const char *f : {"SUMN", "SUM1", "SUM2", "SUM3"})
                if (const Num v = num(row.value(QLatin1String(f))))
                    total = *total + *v;
            const QVariant sumg = total ? total->rescaled(2).toVariant() : QVariant();
            out.insert(QStringLiteral("SUMG"), sumg);
            out.insert(QStringLiteral("SUMG_G"), moneyText(sumg));
            for (const char *f : {"SUM1", "SUM2", "SUM3"})
                out.insert(QLatin1String(f) + QStringLiteral("_G"), moneyText(row.value(QLatin1String(f))));
        }
        break;
    case ChildCalc::Leased:
        // The whole code, as the year row's ("52.11." -> "52.11"): four characters would
        // cut "52.11" to "52.1" in the file.
        out.insert(QStringLiteral("OKVED_X"), OkvedText(t("OKVED")));
        for (int i = 5; i <= 15; ++i) {
            const QString f = QStringLiteral("T61P%1").arg(i, 2, 10, QLatin1Char('0'));
            out.insert(f + QStringLiteral("_G"), moneyText(row.value(f)));
        }
        break;
    }
    return out;
}

// A laterFrom of 0 means there is a single list. Otherwise the later titles apply strictly after
// that period: with laterFrom 3, period 3 still uses titles and period 4 uses laterTitles.
ListRow ListLine(const Year &y, const QString &raz, int nmp)
{
    const QList<ListRow> &titles = y.laterFrom && nmp > y.laterFrom ? y.laterTitles : y.titles;
    for (const ListRow &r : titles)
        if (r.raz == raz)
            return r;
    return {raz, QString(), QString()};
}

// If the register row is not found, the context keeps its defaults: a null date, period 0 and no
// row counts. The orders are queried in any case when they are wanted.
Context LoadContext(Database &db, const Year &y, const QVariant &nmr, bool withOrders)
{
    Context ctx;
    QString counts;
    QStringList roles;
    for (const Child &c : y.children) {
        // Role "A" is the orders table, whose rows are read in full below, so it gets no entry in
        // ctx.rows.
        if (c.role == QLatin1String("A"))
            continue;
        // Whether the report has a row is all the marks need.
        counts += QStringLiteral(", iif(exists(select 1 from %1 where NMR = R.NMR), 1, 0)").arg(c.table);
        // Appended together with its column in counts, so that roles[i] matches column 2 + i of
        // the select, after DAT and NMP. Skipping a child must skip both.
        roles.append(c.role);
    }
    Query head(db, QStringLiteral("select R.DAT, R.NMP") + counts + QStringLiteral(" from AFSS4 R where R.NMR = :NMR"));
    head.setParam(QStringLiteral("NMR"), nmr);
    head.open();
    if (head.next()) {
        ctx.registerDate = head.value(0);
        ctx.nmp = head.value(1).toInt();
        for (int i = 0; i < roles.size(); ++i)
            ctx.rows.insert(roles[i], head.value(2 + i).toInt());
    }
    head.close();
    const Child *orders = withOrders ? y.child(QStringLiteral("A")) : nullptr;
    if (orders) {
        // The sorting fixes the sequence in which Calc::orders joins the texts; NMA comes last to
        // settle the order of payments with the same date.
        Query q(db, QStringLiteral("select TBL, MES, DAT, DOK, SMM from %1 where NMR = :NMR order by TBL, MES, DAT, NMA")
                        .arg(orders->table));
        q.setParam(QStringLiteral("NMR"), nmr);
        q.open();
        // The fields of Order run tbl, mes, dok, dat, smm, while the select has DAT before DOK,
        // hence column 3 ahead of column 2.
        while (q.next())
            ctx.orders.append({q.value(0).toString(), q.value(1).toString(), q.value(3).toString(), q.value(2), q.value(4)});
    }
    return ctx;
}

}
