/*
 * Turns compact text specs into descriptions of the 4-FSS tables and answers questions about them:
 * blocks hold lines, lines hold cells, and a cell is found by its field name. A table is put
 * together first, with its notes, renames, tab order and part-to-total relations added to the
 * finished blocks, and is then picked by edition and nmp. Relations are kept as line codes and
 * column ids and resolved to field names only when asked for. Lookups by edition share one static
 * store, filled on first use and kept from then on.
 */
#include "fss4/fss_tables.h"
#include "fss4/fss_year.h"

#include <QHash>
#include <QRegularExpression>
#include <utility>
#include <stdexcept>

namespace fss {

// Parses items separated by whitespace, each written column=field:kind. For example "S=F:15.2c"
// gives column S, field F, length 15, 2 decimals, computed. A kind may also start with "date", or
// with "text" followed by a length.
QList<TableCell> Cells(const QString &spec)
{
    QList<TableCell> out;
    for (const QString &item : spec.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
        TableCell c;
        c.column = item.section(QLatin1Char('='), 0, 0);
        const QString rest = item.section(QLatin1Char('='), 1);
        c.field = rest.section(QLatin1Char(':'), 0, 0);
        QString kind = rest.section(QLatin1Char(':'), 1);
        if (kind.startsWith(QLatin1String("date"))) {
            c.kind = CellKind::Date;
        } else if (kind.startsWith(QLatin1String("text"))) {
            c.kind = CellKind::Text;
            c.length = kind.mid(4).toInt();
        } else {
            // The last character carries the flag: "c" for computed, "-" for negative amounts
            // allowed. It must come off before the decimals are read, because toInt on "2c" fails
            // and returns 0.
            c.computed = kind.endsWith(QLatin1Char('c'));
            c.negative = kind.endsWith(QLatin1Char('-'));
            if (c.computed || c.negative)
                kind.chop(1);
            c.length = kind.section(QLatin1Char('.'), 0, 0).toInt();
            c.decimals = kind.section(QLatin1Char('.'), 1).toInt();
        }
        // Only number cells must have a length. A malformed item throws, so a mistake in a
        // built-in description shows up when the table is built.
        if (c.field.isEmpty() || c.column.isEmpty() || (c.kind == CellKind::Number && c.length == 0))
            throw std::logic_error("4-FSS table cell written wrong: " + item.toStdString());
        out.append(c);
    }
    return out;
}

TableLine Line(const QString &code, const QStringList &label, const QString &cells)
{
    return {code, label, Cells(cells)};
}

TableColumn Col(const QString &id, const QStringList &caption, const QString &number)
{
    return {id, caption, number};
}

// Works on lines already in the block, so the lines must be added first. Codes and column must
// match exactly, and an earlier note on a matching cell is replaced.
void NoteCells(TableBlock &b, const QString &column, const QStringList &codes, const QString &note)
{
    for (TableLine &l : b.lines)
        if (codes.contains(l.code))
            for (TableCell &c : l.cells)
                if (c.column == column)
                    c.note = note;
}

// Returns copies of the cells, in description order (block, line, cell) when there is no tab
// order, otherwise in the order its fields are named. A name in the tab order that matches no cell
// is passed over.
QList<TableCell> TableDesc::cells() const
{
    QList<TableCell> all;
    for (const TableBlock &b : blocks)
        for (const TableLine &l : b.lines)
            all += l.cells;
    if (tabOrder.isEmpty())
        return all;
    QList<TableCell> ordered;
    for (const QString &f : tabOrder)
        for (const TableCell &c : all)
            if (c.field == f)
                ordered.append(c);
    // A cell the order does not name goes last, so none is lost.
    for (const TableCell &c : all)
        if (!tabOrder.contains(c.field))
            ordered.append(c);
    return ordered;
}

const TableCell *TableDesc::cell(const QString &field) const
{
    for (const TableBlock &b : blocks)
        for (const TableLine &l : b.lines)
            for (const TableCell &c : l.cells)
                if (c.field == field)
                    return &c;
    return nullptr;
}

TableCell *TableDesc::cell(const QString &field)
{
    return const_cast<TableCell *>(std::as_const(*this).cell(field));
}

TableLine *TableDesc::line(const QString &code)
{
    for (TableBlock &b : blocks)
        for (TableLine &l : b.lines)
            if (l.code == code)
                return &l;
    return nullptr;
}

const TableLine *TableDesc::lineOf(const QString &field) const
{
    for (const TableBlock &b : blocks)
        for (const TableLine &l : b.lines)
            for (const TableCell &c : l.cells)
                if (c.field == field)
                    return &l;
    return nullptr;
}

// Stores only codes, one entry per part line; PartFields looks them up later, so the lines may be
// added afterwards. An empty column list means every number column that both lines have.
void PartLines(TableDesc &t, const QStringList &lines, const QString &of, const QStringList &columns)
{
    for (const QString &l : lines)
        t.parts.append({TablePart::Lines, l, of, columns});
}

void PartColumns(TableDesc &t, const QStringList &columns, const QString &of)
{
    for (const QString &c : columns)
        t.parts.append({TablePart::Columns, c, of, {}});
}

// Each pair holds the part fields first and the total field second. An entry whose line or column
// is not found adds nothing, and the remaining entries are still handled.
QList<QPair<QStringList, QStringList>> PartFields(const TableDesc &t)
{
    const auto cellOf = [](const TableLine &l, const QString &column) -> const TableCell * {
        for (const TableCell &c : l.cells)
            if (c.column == column && c.kind == CellKind::Number)
                return &c;
        return nullptr;
    };
    const auto lineOf = [&t](const QString &code) -> const TableLine * {
        for (const TableBlock &b : t.blocks)
            for (const TableLine &l : b.lines)
                if (l.code == code)
                    return &l;
        return nullptr;
    };
    QList<QPair<QStringList, QStringList>> out;
    for (const TablePart &p : t.parts) {
        switch (p.kind) {
        case TablePart::Lines: {
            const TableLine *part = lineOf(p.part), *total = lineOf(p.of);
            if (!part || !total)
                break;
            // Cells are paired by column id. cellOf accepts only number cells for the total, so
            // the part's own kind is tested here as well.
            for (const TableCell &c : part->cells)
                if (const TableCell *of = cellOf(*total, c.column);
                    of && c.kind == CellKind::Number && (p.columns.isEmpty() || p.columns.contains(c.column)))
                    out.append({{c.field}, {of->field}});
            break;
        }
        case TablePart::Columns:
            for (const TableBlock &b : t.blocks)
                for (const TableLine &l : b.lines)
                    if (const TableCell *part = cellOf(l, p.part), *of = cellOf(l, p.of); part && of)
                        out.append({{part->field}, {of->field}});
            break;
        // Here p.part is the line, p.of its total column and p.columns the months. All months
        // found go into one pair: M1, M2 and M3 against S give {three fields, one field}, unlike
        // the one-to-one pairs above.
        case TablePart::Months: {
            const TableLine *l = lineOf(p.part);
            const TableCell *of = l ? cellOf(*l, p.of) : nullptr;
            QStringList months;
            for (const QString &m : p.columns)
                if (const TableCell *c = l ? cellOf(*l, m) : nullptr)
                    months << c->field;
            if (of && !months.isEmpty())
                out.append({months, {of->field}});
            break;
        }
        }
    }
    return out;
}

QStringList DownColumns(const TableBlock &b, const QStringList &columns, int lines)
{
    QStringList out;
    for (const QString &col : columns)
        for (int i = 0; i < std::min<int>(lines, int(b.lines.size())); ++i)
            for (const TableCell &c : b.lines[i].cells)
                if (c.column == col)
                    out.append(c.field);
    for (int i = lines; i < b.lines.size(); ++i)
        for (const TableCell &c : b.lines[i].cells)
            out.append(c.field);
    return out;
}

// Changes only a leading match, and the tab order along with the cells, since cells() matches the
// two by field name.
void RenameCells(TableDesc &t, const QString &from, const QString &to)
{
    auto rename = [&](QString &f) {
        if (f.startsWith(from))
            f = to + f.mid(from.size());
    };
    for (TableBlock &b : t.blocks)
        for (TableLine &l : b.lines)
            for (TableCell &c : l.cells)
                rename(c.field);
    for (QString &f : t.tabOrder)
        rename(f);
}

void RenameClasses(QList<TableDesc> &tables, const QString &from, const QString &to)
{
    for (TableDesc &t : tables)
        t.cls.replace(from, to);
}

// The first `leftLines` lines go to the left block and the rest to the right. `month` is the
// length of the M1 to M3 cells, `single` that of the others; all have 2 decimals.
TableDesc Settlements(const QString &cls, const QString &code, const QString &t, const QList<SettlementLine> &lines,
                      int leftLines, int single, int month, const QString &tbl, const QString &heading)
{
    const QString s = QString::number(single), m = QString::number(month);
    TableDesc d;
    d.code = code;
    d.cls = cls;
    d.sideBySide = true;
    d.codeBeforeLast = true;
    const QList<TableColumn> cols{Col(QStringLiteral("N"), {QStringLiteral("на начало ОП")}),
                                  Col(QStringLiteral("M1"), {QStringLiteral("за послед 3 мес ОП"), QStringLiteral("1 мес")}),
                                  Col(QStringLiteral("M2"), {QString(), QStringLiteral("2 мес")}),
                                  Col(QStringLiteral("M3"), {QString(), QStringLiteral("3 мес")}),
                                  Col(QStringLiteral("S"), {QString()})};
    d.blocks = {TableBlock{cols, {}, {}, false}, TableBlock{cols, {}, {}, false}};
    int i = 0;
    for (const SettlementLine &l : lines) {
        const QString code2 = QLatin1String(l.code);
        // "1" -> "01", "1.1" -> "011", "14.1" -> "141"
        QString num = code2;
        if (num.contains(QLatin1Char('.')))
            num.remove(QLatin1Char('.'));
        else
            num = num.rightJustified(2, QLatin1Char('0'));
        if (num.size() == 2 && code2.contains(QLatin1Char('.')))
            num.prepend(QLatin1Char('0'));
        const QString f = t + QLatin1Char('P') + num;
        QString cells;
        switch (l.shape) {
        case 'E': cells = QStringLiteral("S=%1:%2.2").arg(f, s); break;
        case '-': cells = QStringLiteral("S=%1:%2.2-").arg(f, s); break;
        case 'C': cells = QStringLiteral("S=%1:%2.2c").arg(f, s); break;
        case 'M':
            cells = QStringLiteral("N=%1N:%2.2 M1=%1M1:%3.2 M2=%1M2:%3.2 M3=%1M3:%3.2 S=%1:%2.2c").arg(f, s, m);
            break;
        case 'P': cells = QStringLiteral("N=%1N:%2.2 S=%1:%2.2c").arg(f, s); break;
        }
        const int block = i < leftLines ? 0 : 1;
        d.blocks[block].lines.append(Line(code2, l.label, cells));
        // The line of shape P is the one the payment orders belong to.
        if (l.shape == 'P')
            d.ordersLine = code2;
        ++i;
    }
    d.orders = tbl;
    d.ordersHeading = heading;
    return d;
}

QList<TableDesc> FssTables(FssEdition edition, int nmp)
{
    switch (edition) {
    case FssEdition::A12: return Tables2012();
    case FssEdition::A14: return Tables2014();
    case FssEdition::A15: return Tables2015();
    case FssEdition::A16: {
        QList<TableDesc> t = Tables2016();
        // From nmp 17203 on, the 2016 set keeps its other tables and only table 70 is exchanged.
        if (nmp >= 17203)
            for (TableDesc &d : t)
                if (d.code == QLatin1String("70"))
                    d = Table2017_70();
        return t;
    }
    case FssEdition::None: break;
    }
    return {};
}

const TableDesc *FindFssTable(FssEdition edition, const QString &code, int nmp)
{
    // Built once per edition (and the 2017 variant), kept for the program's life.
    static QHash<QPair<int, bool>, QList<TableDesc>> kept;
    // The key holds this flag and not nmp itself, so 17203 and any higher value share one list.
    // For editions other than A16 it stays false.
    const bool later = edition == FssEdition::A16 && nmp >= 17203;
    auto it = kept.find({int(edition), later});
    if (it == kept.end())
        it = kept.insert({int(edition), later}, FssTables(edition, nmp));
    for (const TableDesc &d : *it)
        if (d.code == code)
            return &d;
    return nullptr;
}

QStringList FssColumnsLeftOut(FssEdition edition, int nmp)
{
    QStringList out;
    if (edition == FssEdition::A15 || edition == FssEdition::A16)
        out << QStringLiteral("BUDJ");
    if (edition == FssEdition::A15 || (edition == FssEdition::A16 && nmp < 17203))
        out << QStringLiteral("T70P011") << QStringLiteral("T70P141");
    if (edition == FssEdition::A16) {
        out << QStringLiteral("T20P14D");
        // Table 5's row group 6 is no line of the 2016 form.
        for (const Column &c : FssYearOf(edition).columns)
            if (c.name.startsWith(QLatin1String("T50P6")))
                out << c.name;
    }
    return out;
}

}
