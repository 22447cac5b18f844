/*
 * Creates datasets on the shared zr_dm connection, so zr_dm must exist before the first call.
 */
#include "rsv1/rsv1_dataset.h"

#include "core/zr_dm.h"
#include "platform/db/dataset.h"

namespace rsv1 {

DataSet *NewDataSet(QObject *owner, const char *name, const QString &select, const QString &refresh,
                    const QString &table, const QStringList &columns)
{
    auto *ds = new DataSet(zr_dm->db, owner);
    ds->setObjectName(QLatin1String(name));
    ds->setSelectSql(select);
    if (!refresh.isEmpty())
        ds->setRefreshSql(refresh);
    // A named table needs at least one column: first() becomes the key.
    if (!table.isEmpty())
        ds->setTable({table, {columns.first()}, columns.mid(1)});
    return ds;
}

}
