#pragma once
// A dataset kept in memory: the DataSet interface without SQL. Fields are added
// before open (or createDataSet); insert/edit/post/delete act on the rows in memory.
//
//     MemTable t;
//     t.addField("NAM", FieldType::String, 40);
//     t.addField("SUM", FieldType::Decimal, 2);
//     t.open();
//     t.append(); t.setValue("NAM", "x"); t.post();
//     t.sortBy("NAM;SUM", {false, true});
#include "platform/db/dataset.h"

class MemTable : public DataSet {
    Q_OBJECT
public:
    explicit MemTable(QObject *parent = nullptr);
    ~MemTable() override;

    Field *addField(const QString &name, FieldType type, int size = 0);
    void createDataSet() { open(); }
    void emptyTable();                    // removes every row, stays open
    // Copies the rows (and, when this table has no fields yet, the fields) of source.
    void loadFrom(DataSet &source);

protected:
    void fetchAll() override {}
    void applyInsert() override {}
    void applyUpdate() override {}
    void applyDelete() override {}
    bool canRefresh() const override { return false; }
};
