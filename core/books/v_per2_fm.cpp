/*
 * Supplies the caption, columns and result fields of a period picker; TV_PERBase_fm fills,
 * separates and marks the rows.
 */
#include "core/books/v_per2_fm.h"

#include "core/zrfuncs.h"

QString TV_PER2_fm::Caption() const
{
    return QStringLiteral("  Периоды");
}

void TV_PER2_fm::AddColumns()
{
    AddGridColumn(g, 0, QStringLiteral("PER_G"), 0, 1, QStringLiteral("Период"), QString());
    AddGridColumn(g, 0, QStringLiteral("SVE_G"), 46, 1, QStringLiteral("Тип"), QString());
}

QString TV_PER2_fm::Results() const
{
    return QStringLiteral("NMP,GOD");
}
