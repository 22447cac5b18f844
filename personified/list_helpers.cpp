#include "personified/list_helpers.h"

#include "core/books/oper_fm.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zrforms.h"
#include "platform/db/dataset.h"
#include "platform/db/query.h"
#include "platform/ui/dbgrid.h"

QVariant PickListCode(const QString &opr)
{
    TOper_fm *fm = nullptr;
    TPrms *p = CreateFormWithParams(fm);
    p->SetValue(QStringLiteral("_opr"), opr);
    fm->exec();
    const QVariant t = p->GetValue(QStringLiteral("T"));
    fm->deleteLater();
    return t;
}

void RereadKeepingRow(DataSet &list, DBGrid *grid, const QString &key)
{
    const QVariant current = list.isEmpty() ? QVariant() : list.value(key);
    list.close();
    list.open();
    if (current.isValid() && !current.isNull())
        list.locate(key, current);
    if (grid && !list.isEmpty() && grid->model())
        grid->selectionModel()->setCurrentIndex(grid->model()->index(list.recNo(), 0), QItemSelectionModel::NoUpdate);
}

void ReopenMenu(int modifier, int key, int downs)
{
    SendKeyDown(modifier);
    SendKeyStrokes(key, 1);
    SendKeyUp(modifier);
    SendKeyStrokes(Qt::Key_Down, downs);
}

void TakePeriodFromBook(DataSet &row, const QVariant &nmp)
{
    Query q(zr_dm->db, QStringLiteral("select GOD, MS1, MS2, PER from V_PER where NMP = :NMP"));
    q.setParam(QStringLiteral("NMP"), nmp);
    q.open();
    if (q.next())
        for (const char *f : {"GOD", "MS1", "MS2", "PER"})
            row.setValue(QLatin1String(f), q.value(QLatin1String(f)));
}
