// The tables of the 2012-2013 4-FSS form: the 2014 tables less line 8 of table 3, and
// table 10 titled after the certification of work places.
#include "fss4/fss_tables.h"

namespace fss {

// Patches a fresh copy of the 2014 list. Tables are found by code, but their lines and columns by
// index, so a reordering in table10() would put these texts on the wrong cells.
QList<TableDesc> Tables2012()
{
    QList<TableDesc> t = Tables2014();
    RenameClasses(t, QStringLiteral("TA14FSS4_"), QStringLiteral("TA12FSS4_"));
    // By reference, so the edits reach the returned list.
    for (TableDesc &d : t) {
        if (d.code == QLatin1String("30"))
            d.blocks[0].lines.removeIf([](const TableLine &l) { return l.code == QLatin1String("8"); });
        if (d.code == QLatin1String("A0")) {
            TableBlock &b = d.blocks[0];
            b.lines[0].label = {QStringLiteral("Аттестация рабочих мест по условиям труда")};
            b.lines[1].label = {QStringLiteral("Проведение обязательных предварительных и периодических медицинских"),
                                QStringLiteral("осмотров (обследований) работников")};
            b.columns[0].caption = {QStringLiteral("Общее количество рабочих мест страхователя, подлежащих аттестации")};
            // Two strings, as in 2014: the group's heading, then "всего" on the row below it,
            // level with the class named in the next column.
            b.columns[1].caption = {QStringLiteral("Количество рабочих мест, на которых проведена аттестация рабочих мест по "
                                                   "условиям труда на начало года"),
                                    QStringLiteral("всего")};
            b.columns[2].caption = {QStringLiteral("в том числе к вредным и опасным классам условий труда"), QStringLiteral("3 класс")};
        }
    }
    return t;
}

}
