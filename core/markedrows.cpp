#include "core/markedrows.h"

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
