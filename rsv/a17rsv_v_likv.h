#pragma once
// The codes of the form of reorganisation ("1" to "7") and of liquidation ("0")
// of the title page. A row travels as a plain object owned by whoever receives it.
#include <QString>

class DataSet;
class MemTable;
class QObject;

class TA17RSV_V_LIKV {
public:
    QString LIKV, NAM;

    explicit TA17RSV_V_LIKV(const DataSet &table);

    // The eight rows: LIKV (1), NAM (50), owned by owner, open on the first row.
    static MemTable *CreateTable(QObject *owner);
};
