/*
 * Turns short text specs into the column lists and calculation steps that describe a yearly form,
 * and edits such step lists. Nothing is calculated here: a step is only data, and its place in the
 * list decides when it runs. The editing functions find a step by its target name, so a later
 * edition can be made from an earlier list. The builders at the end nest, Settlements joining the
 * results of Sum and Quarter with steps of its own.
 */
#include "fss4/fss_year.h"

#include <QRegularExpression>

namespace fss {

// Each item needs a colon and a kind letter, because the first character of the kind is read
// without a test. A letter outside the switch gives a text column sized by the number after it:
// "LIKV:T1" becomes LIKV with size 1.
QList<Column> Columns(const QString &spec)
{
    QList<Column> out;
    for (const QString &item : spec.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
        const QString name = item.section(QLatin1Char(':'), 0, 0);
        const QString kind = item.section(QLatin1Char(':'), 1);
        Column c{name};
        switch (kind.at(0).toLatin1()) {
        case 'I': c.kind = Kind::Integer; break;
        case 'S': c.kind = Kind::Small; break;
        case 'M': c.kind = Kind::Money; break;
        case 'F': c.kind = Kind::Amount; break;
        case 'R': c.kind = Kind::Rate; break;
        case 'D': c.kind = Kind::Date; break;
        default: c.kind = Kind::Text; c.size = kind.mid(1).toInt(); break;
        }
        out.append(c);
    }
    return out;
}

QStringList Names(const QList<Column> &cols)
{
    QStringList out;
    for (const Column &c : cols)
        out.append(c.name);
    return out;
}

const Child *Year::child(const QString &role) const
{
    for (const Child &c : children)
        if (c.role == role)
            return &c;
    return nullptr;
}

const Column *Year::column(const QString &name) const
{
    for (const Column &c : columns)
        if (c.name == name)
            return &c;
    return nullptr;
}

// The "P" after the table code keeps out the table's mark: for "T10", T10P01 is taken and T10_P is
// not.
QStringList Year::cellsOf(const QString &tbl) const
{
    QStringList out;
    for (const Column &c : columns)
        if (c.name.startsWith(tbl + QLatin1Char('P')))
            out.append(c.name);
    return out;
}

void RemoveSteps(QList<Step> &steps, const QStringList &targets)
{
    steps.removeIf([&](const Step &s) { return targets.contains(s.target); });
}

static qsizetype indexOf(const QList<Step> &steps, const QString &target)
{
    for (qsizetype i = 0; i < steps.size(); ++i)
        if (steps[i].target == target)
            return i;
    return -1;
}

void ReplaceStep(QList<Step> &steps, const QString &target, const QList<Step> &with)
{
    const qsizetype i = indexOf(steps, target);
    if (i < 0)
        return;
    steps.remove(i);
    for (qsizetype k = 0; k < with.size(); ++k)
        steps.insert(i + k, with[k]);
}

void InsertAfter(QList<Step> &steps, const QString &target, const QList<Step> &with)
{
    // A target that is not found gives -1, so the new steps then go to the front of the list.
    const qsizetype i = indexOf(steps, target);
    for (qsizetype k = 0; k < with.size(); ++k)
        steps.insert(i + 1 + k, with[k]);
}

void ReplaceRange(QList<Step> &steps, const QString &from, const QString &to, const QList<Step> &with)
{
    // The list stays as it was when `from` is missing or `to` does not come at or after it.
    const qsizetype i = indexOf(steps, from);
    qsizetype j = i;
    while (j >= 0 && j < steps.size() && steps[j].target != to)
        ++j;
    if (i < 0 || j >= steps.size())
        return;
    steps.remove(i, j - i + 1);
    for (qsizetype k = 0; k < with.size(); ++k)
        steps.insert(i + k, with[k]);
}

Step Sum(const QString &target, const QString &operands)
{
    return {Op::Sum, target, operands.split(QLatin1Char(' '), Qt::SkipEmptyParts)};
}

Step Mark(const QString &target, const QStringList &cells)
{
    return {Op::MarkAny, target, cells};
}

QList<Step> Quarter(const QString &line)
{
    return {Sum(line + QStringLiteral("KV"), QStringLiteral("%1M1 %1M2 %1M3").arg(line)),
            Sum(line, QStringLiteral("%1N %1KV").arg(line))};
}

Step YearToDate(const QString &line)
{
    return Sum(line + QStringLiteral("G"), QStringLiteral("%1N %1M1 %1M2 %1M3").arg(line));
}

QList<Step> Settlements(const QString &t, const QString &tbl, const QString &style)
{
    auto l = [&t](const char *n) { return t + QLatin1Char('P') + QLatin1String(n); };
    QList<Step> s;
    s += Sum(l("08"), QStringList{l("01"), l("02"), l("03"), l("04"), l("05"), l("06"), l("07")}.join(QLatin1Char(' ')));
    s += {{Op::Zero, l("09"), {}}, {Op::Zero, l("10"), {}}};
    s += Sum(l("12"), l("13") + QLatin1Char(' ') + l("14"));
    s += Quarter(l("15"));
    s += Step{Op::Orders, l("16"), {tbl, style}};
    s += Quarter(l("16"));
    s += Sum(l("18"), QStringList{l("12"), l("15"), l("16"), l("17")}.join(QLatin1Char(' ')));
    s += Step{Op::Zero, l("19"), {}};
    s += Step{Op::IfGreater, l("09"), {l("18"), l("08")}};
    s += Sum(l("10"), l("09") + QStringLiteral(" -") + l("11"));
    s += Step{Op::IfGreater, l("19"), {l("08"), l("18")}};
    s += Step{Op::MarkAlways, t + QStringLiteral("_P"), {}};
    return s;
}

}
