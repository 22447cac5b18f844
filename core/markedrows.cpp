#include "core/markedrows.h"

#include "core/dbrefusal.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/dberror.h"
#include "platform/db/query.h"
#include "platform/ui/dbgrid.h"

#include <QItemSelectionModel>
#include <algorithm>

QList<int> MarkedGridRows(const DBGrid *grid)
{
    QList<int> rows;
    if (grid->selectionModel())
        for (const QModelIndex &i : grid->selectionModel()->selectedRows())
            rows.append(i.row());
    std::sort(rows.begin(), rows.end());
    if (rows.size() < 2)
        rows.clear();
    return rows;
}

int RemoveRowsKeepingRefused(DataSet &rows, const QList<int> &positions)
{
    // Positions shift as rows go; bookmarks do not.
    QList<DataSet::Bookmark> marks;
    for (int r : positions) {
        rows.setRecNo(r);
        marks.append(rows.bookmark());
    }
    int kept = 0;
    for (DataSet::Bookmark b : marks) {
        if (!rows.gotoBookmark(b))
            continue;
        try {
            rows.remove();
        } catch (const DbError &e) {
            // Only a row the database keeps is passed over; any other cause
            // (the connection lost, the row locked) ends the command with its error.
            if (!IsProtectedRowRefusal(e))
                throw;
            ++kept;
        }
    }
    return kept;
}

void DeleteRowsAllOrNone(Database &db, const QString &table, const QString &key, const QList<qint64> &keys)
{
    WriteScope scope(db);
    Query q(db, QStringLiteral("delete from %1 where %2 = :K").arg(table, key));
    for (qint64 k : keys) {
        q.setParam(QStringLiteral("K"), k);
        q.execute();
    }
    scope.commit();
}

bool SaidNoRecord(DBGrid *grid, bool hasRecord, const NoRecordWords &words, bool helps,
                  const std::function<void(bool)> &marking)
{
    if (hasRecord)
        return false;
    if (marking)
        marking(true);
    ShowInfo(QString(), words.why, helps ? words.help : QString(), grid);
    if (marking)
        marking(false);
    // Nothing was done on the row: it stays the one chosen, as the user left it.
    grid->chooseCurrentRow();
    return true;
}
