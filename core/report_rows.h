#pragma once
// What the report families share when a report is written from another one, and the
// report window's small routines: the rows of a report copied under a new report
// (each row under a new key, some columns replaced by expressions), the accepted
// report of the quarter before that a later quarter starts from, the window's list
// read anew on the same line, and a window menu dropped down again after its command.
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <functional>

class Database;
class DataSet;

namespace reportrows {

// Column -> SQL expression over the source row (named parameters from `params`).
using Overrides = QHash<QString, QString>;

// insert into `table` (key, NMR, rest) select gen_id(NMR_ID, 1), :NEW, <column or its
// override> from `table` where NMR = :OLD order by key. `columns` has the key first
// and NMR second. The select reads the source rows before any is added, and the new
// rows never match it: N source rows give exactly N copies, the source unchanged.
void CopyRows(Database &db, const QString &table, const QStringList &columns, const Overrides &overrides,
              qint64 source, qint64 target, const QVariantMap &params = {});

// The report of period `nmp` - 1 that the authority accepted (STR "*") nearest the end
// of the register `registerTable` in the order the user shows it (`order`, the
// parameter of its procedure <registerTable>_SEL): the one a walk back from the last
// row meets first, whatever its correction number. Null when there is none or `nmp`
// is the first period of its year.
QVariant PreviousAccepted(Database &db, const QString &registerTable, int nmp, const QString &order);

// Reads `list` anew after `refreshReport` and stands on the same line again: by the
// values of `keys` (";"-separated field names), else by its place. A line that was
// not in the list before (the only one: a row the command added) is stood on
// instead, and with `wanted` given (values of `keys`, a line just added) the line
// `wanted` names where the list has it.
void RereadListOnLine(DataSet *list, const QString &keys, const std::function<void()> &refreshReport,
                      const QVariantList &wanted = {});

// Drops a window's menu down again after its command, by the keys that open it.
void ReopenWindowMenu(int modifier, int key, int downs);

}
