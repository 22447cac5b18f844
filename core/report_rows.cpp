#include "core/report_rows.h"

#include "core/zrfuncs.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/query.h"
#include "platform/ui/guards.h"

namespace reportrows {

void CopyRows(Database &db, const QString &table, const QStringList &columns, const Overrides &overrides,
              qint64 source, qint64 target, const QVariantMap &params)
{
    const QStringList rest = columns.mid(2);
    QStringList exprs;
    for (const QString &c : rest)
        exprs << overrides.value(c, c);
    QVariantMap bound = params;
    bound.insert(QStringLiteral("NEW"), target);
    bound.insert(QStringLiteral("OLD"), source);
    db.execute(QStringLiteral("insert into %1 (%2, NMR, %3) select gen_id(NMR_ID, 1), :NEW, %4 from %1 "
                              "where NMR = :OLD order by %2")
                   .arg(table, columns.first(), rest.join(QStringLiteral(", ")), exprs.join(QStringLiteral(", "))),
               bound);
}

QVariant PreviousAccepted(Database &db, const QString &registerTable, int nmp, const QString &order)
{
    if (nmp % 10 < 2)
        return {};
    // The register as it is shown; the last match read is the first one a walk back
    // from its end meets.
    Query q(db, QStringLiteral("select NMR, NMP, STR from %1_SEL(:IND_)").arg(registerTable));
    q.setParam(QStringLiteral("IND_"), order);
    q.open();
    QVariant found;
    while (q.next())
        if (q.value(1).toInt() == nmp - 1 && q.value(2).toString() == QLatin1String("*"))
            found = q.value(0);
    return found;
}

namespace {

// The values of `keys` on every line of `list`, line by line; none when a key is not
// a field of the list.
QList<QVariantList> linesByKeys(const DataSet *list, const QStringList &keys)
{
    QList<int> fields;
    for (const QString &k : keys) {
        const Field *f = list->findField(k);
        if (!f)
            return {};
        fields << f->index();
    }
    QList<QVariantList> lines;
    for (int row = 0; row < list->recordCount(); ++row) {
        QVariantList values;
        for (int f : fields)
            values << list->valueAt(row, f);
        lines << values;
    }
    return lines;
}

}

void RereadListOnLine(DataSet *list, const QString &keys, const std::function<void()> &refreshReport,
                      const QVariantList &wanted)
{
    DisabledControlsScope quiet(*list);
    const int row = list->isEmpty() ? -1 : list->recNo();
    const QStringList keyList = keys.split(QLatin1Char(';'));
    QVariantList values;
    if (!list->isEmpty())
        for (const QString &k : keyList)
            values << list->value(k);
    const QList<QVariantList> before = list->isActive() ? linesByKeys(list, keyList) : QList<QVariantList>{};
    refreshReport();
    list->close();
    list->open();
    if (!wanted.isEmpty() && list->locate(keys, wanted))
        return;
    // A line the command has just added (the only one the list did not hold before)
    // is where the user goes on: a row made by Ins stays current.
    if (!before.isEmpty()) {
        const QList<QVariantList> after = linesByKeys(list, keyList);
        int added = -1;
        for (int r = 0; r < after.size(); ++r)
            if (!before.contains(after[r]))
                added = added < 0 ? r : -2;
        if (added >= 0) {
            list->setRecNo(added);
            return;
        }
    }
    if (!values.isEmpty() && !list->locate(keys, values) && row >= 0)
        list->setRecNo(row);
}

void ReopenWindowMenu(int modifier, int key, int downs)
{
    SendKeyDown(modifier);
    SendKeyStrokes(key, 1);
    SendKeyUp(modifier);
    SendKeyStrokes(Qt::Key_Down, downs);
}

}
