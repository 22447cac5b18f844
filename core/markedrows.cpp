#include "core/markedrows.h"

#include "core/dbrefusal.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/dberror.h"
#include "platform/db/query.h"
#include "platform/ui/dbgrid.h"

#include <QItemSelectionModel>
#include <QPointer>
#include <QSet>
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
    // One transaction: a command stopped half way (a full disk, the server gone) leaves
    // every row as it was, never some of them deleted without a word.
    WriteScope scope(*rows.database());
    for (DataSet::Bookmark b : marks) {
        if (!rows.gotoBookmark(b))
            continue;
        try {
            rows.remove();
        } catch (const DbError &e) {
            // Only a row the database keeps is passed over (its statement alone is
            // undone); any other cause ends the command with its error.
            if (!IsProtectedRowRefusal(e))
                throw;
            ++kept;
        }
    }
    scope.commit();
    return kept;
}

MarkedCountWords DeletedWords()
{
    return {QStringLiteral("удалено"), QStringLiteral("не удалено")};
}

QString MarkedRowsCountText(int total, int done, const MarkedCountWords &words)
{
    return QStringLiteral("Из %1 выделенных %2 %3, %4 %5.")
        .arg(total)
        .arg(words.done)
        .arg(done)
        .arg(words.notDone)
        .arg(total - done);
}

void SayMarkedRowsStopped(const std::exception &e, int total, int done, const MarkedCountWords &words)
{
    // The loss is noted as said for this key (a later message of the same key says it
    // no more); the counts are said even when it was said already.
    if (zr_dm)
        zr_dm->LostConnectionSaid(e);
    ShowError(DbFailureText(e) + QLatin1Char('\n') + MarkedRowsCountText(total, done, words));
}

void SayMarkedRowsKept(int total, int kept)
{
    ShowError(QStringLiteral("Запрет\n") + MarkedRowsCountText(total, total - kept, DeletedWords())
              + QStringLiteral(" Строки, которые база данных не дает удалить (на них ссылаются другие записи или "
                               "их хранит правило базы данных), остались выделенными."));
}

MarkedRowKeys KeysOfRows(const DataSet &rows, const QList<int> &positions, const QStringList &fields)
{
    MarkedRowKeys out;
    out.fields = fields.isEmpty() ? rows.table().keys : fields;
    if (out.fields.isEmpty() && !rows.fieldNames().isEmpty())
        out.fields << rows.fieldNames().first();
    QList<int> index;
    for (const QString &f : std::as_const(out.fields))
        index << rows.fieldByName(f)->index();
    for (int r : positions) {
        QVariantList key;
        for (int i : std::as_const(index))
            key << rows.valueAt(r, i);
        out.values << key;
    }
    if (rows.isActive() && rows.recNo() >= 0)
        for (int i : std::as_const(index))
            out.current << rows.valueAt(rows.recNo(), i);
    return out;
}

namespace {
// The row the user stood on before the command made current again, then the marks.
void RestoreMarked(DBGrid *grid, DataSet &rows, const MarkedRowKeys &marked)
{
    if (!marked.current.isEmpty() && rows.isActive())
        rows.locate(marked.fields.join(QLatin1Char(';')), marked.current);
    MarkRowsByKey(grid, rows, marked);
}
}

void RereadMarked(DBGrid *grid, DataSet &rows, const MarkedRowKeys &marked)
{
    try {
        rows.reopen();
    } catch (const std::exception &) {
        // The list shows no rows: no key acts on it. Read again once the session is
        // taken up, it gets its marks back before any key acts on it.
        if (rows.isUnreadByLoss()) {
            const QPointer<DBGrid> at(grid);
            auto *once = new QObject(&rows);
            QObject::connect(&rows, &DataSet::readAgainAfterLoss, once, [at, &rows, marked, once] {
                if (at)
                    RestoreMarked(at, rows, marked);
                once->deleteLater();
            });
            QObject::connect(&rows, &DataSet::stateChanged, once, [&rows, once] {
                // Closed on purpose first (its window closed): no marks to put back.
                if (!rows.isActive() && !rows.isUnreadByLoss())
                    once->deleteLater();
            });
        }
        return;
    }
    RestoreMarked(grid, rows, marked);
}

void MarkRowsByKey(DBGrid *grid, const DataSet &rows, const MarkedRowKeys &marked)
{
    if (!rows.isActive() || !grid->selectionModel() || !grid->model() || marked.fields.isEmpty())
        return;
    QList<int> index;
    for (const QString &f : marked.fields)
        index << rows.fieldByName(f)->index();
    // A key as text: a row's values read again compare equal to those kept.
    const auto text = [](const QVariantList &key) {
        QStringList parts;
        for (const QVariant &v : key)
            parts << v.toString();
        return parts.join(QChar(0x1f));
    };
    QSet<QString> wanted;
    for (const QVariantList &key : marked.values)
        wanted.insert(text(key));
    QItemSelection selection;
    const int last = grid->model()->columnCount() - 1;
    for (int r = 0; r < rows.recordCount(); ++r) {
        QVariantList key;
        for (int i : std::as_const(index))
            key << rows.valueAt(r, i);
        if (wanted.contains(text(key)))
            selection.select(grid->model()->index(r, 0), grid->model()->index(r, std::max(0, last)));
    }
    grid->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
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
