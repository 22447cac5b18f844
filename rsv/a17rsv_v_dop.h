#pragma once
// The additional-tariff code list of subsection 3.2.2 ("21" to "29"), the same for
// every year: each code with its rate (per cent) and a short name that begins with
// a blank. A row travels as a plain object owned by whoever receives it.
#include "platform/common/decimal.h"

#include <QString>
#include <QVariant>
#include <memory>

class DataSet;
class MemTable;
class QObject;

class TA17RSV_V_DOP {
public:
    QString TAR, STA, NAM;   // STA as the general value-to-text conversion writes it (9, 6,7)

    explicit TA17RSV_V_DOP(const DataSet &table);

    // The nine rows: TAR (2), STA (decimal), NAM (30), STA_G (18), owned by owner,
    // open on the first row.
    static MemTable *CreateTable(QObject *owner);
    // The row whose code is exactly `code`; null otherwise.
    static std::unique_ptr<TA17RSV_V_DOP> Find(QObject *owner, const QVariant &code);

    Decimal Sta() const;

private:
    TA17RSV_V_DOP() = default;
};
