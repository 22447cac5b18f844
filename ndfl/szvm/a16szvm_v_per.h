#pragma once
// The SZV-M month list: twelve months in memory (PER "01".."12", NAM the full name
// after one blank, NAMS the three-letter abbreviation) shared by the register, the
// report card and the month picker, and one month carried as a plain object.
#include <QString>
#include <memory>

class MemTable;
class QObject;

class TA16SZVM_V_PER {
public:
    QString PER, NAMS, NAM;

    // A new in-memory table owned by `owner` with the fields PER (2), NAM (10) and
    // NAMS (3), open, holding the twelve months, the first one current.
    static MemTable *BuildMonthTable(QObject *owner);
    // The month of the table's current row.
    static std::unique_ptr<TA16SZVM_V_PER> CreateFromRow(MemTable &table);
    // The month whose PER is exactly `per`; nullptr for any other text.
    static std::unique_ptr<TA16SZVM_V_PER> FindByPer(QObject *owner, const QString &per);
};
