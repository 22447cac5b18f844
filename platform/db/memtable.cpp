/*
 * Provides a dataset whose fields are added by hand or taken from another dataset, and whose rows
 * can be copied from one. Emptying it means closing and reopening it.
 */
#include "platform/db/memtable.h"

MemTable::MemTable(QObject *parent) : DataSet(parent) {}

MemTable::~MemTable() = default;

Field *MemTable::addField(const QString &name, FieldType type, int size)
{
    return DataSet::addField(name, type, size, Field::Data);
}

void MemTable::emptyTable()
{
    if (!isActive())
        return;
    if (isEditing())
        cancel();
    disableControls();
    close();
    open();
    enableControls();
}

void MemTable::loadFrom(DataSet &source)
{
    if (isActive())
        close();
    // Fields defined beforehand are kept; only a table with none takes over the source's.
    if (fieldCount() == 0) {
        for (int i = 0; i < source.fieldCount(); ++i) {
            const Field *f = source.field(i);
            addField(f->name(), f->type(), f->size());
        }
    }
    std::vector<int> map;
    for (int i = 0; i < fieldCount(); ++i) {
        const Field *f = source.findField(field(i)->name());
        // Own fields B and C against source fields A and B give {1, -1}; C then keeps what
        // newRow() put there.
        map.push_back(f ? f->index() : -1);
    }
    open();
    disableControls();
    for (int r = 0; r < source.recordCount(); ++r) {
        Row row = newRow();
        for (size_t i = 0; i < map.size(); ++i)
            if (map[i] >= 0)
                row.v[i] = source.valueAt(r, map[i]);
        appendFetched(std::move(row));
    }
    first();
    enableControls();
    emit dataSetChanged();
}
