/*
 * Builds the fixed eight-row code list as a table and turns the current row of such a table into a
 * plain object of two strings.
 */
#include "rsv/a17rsv_v_likv.h"

#include "platform/db/memtable.h"

TA17RSV_V_LIKV::TA17RSV_V_LIKV(const DataSet &table)
    : LIKV(table.fieldByName(QStringLiteral("LIKV"))->asString()),
      NAM(table.fieldByName(QStringLiteral("NAM"))->asString())
{
}

MemTable *TA17RSV_V_LIKV::CreateTable(QObject *owner)
{
    // A text's position is its code: "0" is "ликвидация", "7" the last text. Moving an entry
    // changes what its code means, and the loop's 8 must match the array's length.
    static const char *const Names[] = {
        "ликвидация", "преобразование", "слияние", "разделение", "выделение", "присоединение",
        "разделение с одновременным присоединением", "выделение с одновременным присоединением"};
    auto *t = new MemTable(owner);
    t->addField(QStringLiteral("LIKV"), FieldType::String, 1);
    t->addField(QStringLiteral("NAM"), FieldType::String, 50);
    t->open();
    for (int i = 0; i < 8; ++i) {
        t->append();
        t->setValue(QStringLiteral("LIKV"), QString::number(i));
        t->setValue(QStringLiteral("NAM"), QString::fromUtf8(Names[i]));
        t->post();
    }
    t->first();
    return t;
}
