#include "personified/list_helpers.h"

#include "core/books/oper_fm.h"
#include "core/mainwindow.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zrforms.h"
#include "platform/db/dataset.h"
#include "platform/db/query.h"
#include "core/zrfuncs.h"
#include "platform/ui/dbgrid.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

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

void SetUpListGrid(DBGrid *g, std::initializer_list<ListColumn> columns, bool scrollBar)
{
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    if (scrollBar)
        g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    g->columns().clear();
    for (const ListColumn &c : columns)
        AddGridColumn(g, c.tag, QString::fromUtf8(c.field), c.width, c.align, QString::fromUtf8(c.title),
                      QString::fromUtf8(c.format));
}

void ConnectListGrid(QWidget *w, DBGrid *g, QMenu *menu, QAction *enter, const std::function<void()> &onEnter)
{
    g->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(g, &QWidget::customContextMenuRequested, w,
                     [g, menu](const QPoint &pos) { menu->popup(g->viewport()->mapToGlobal(pos)); });
    QObject::connect(g, &QAbstractItemView::doubleClicked, w, [enter, onEnter] {
        if (enter->isEnabled())
            onEnter();
    });
}

std::function<void()> DropDownOf(QWidget *w, QWidget *p1, QToolBar *tb1, QToolButton *b)
{
    return [w, p1, tb1, b] { DropDownToolButton(w->mapToGlobal(QPoint(0, 0)) + p1->pos() + tb1->pos(), b); };
}

void ShowPersonFooter(QLabel *footer, DataSet &list, bool highlighted, const QString &blankDate)
{
    QString text;
    if (list.isActive() && !list.isEmpty()) {
        const QDate dr = list.value(QStringLiteral("DR")).toDate();
        text = QStringLiteral("  ") + list.value(QStringLiteral("FM")).toString().trimmed() + QLatin1Char(' ')
               + list.value(QStringLiteral("IM")).toString().trimmed() + QLatin1Char(' ')
               + list.value(QStringLiteral("OT")).toString().trimmed() + QStringLiteral(", ")
               + (!dr.isValid() && !blankDate.isNull()
                      ? blankDate
                      : DateVarText(dr.isValid() ? QVariant(dr) : QVariant(), QStringLiteral("dd.mm.yyyy"), true));
    }
    footer->setText(text);
    footer->setStyleSheet(highlighted ? QStringLiteral("color: blue") : QString());
}

void RunListCommand(QWidget *w, DBGrid *g, const QList<QAction *> &actions, QWidget *p2,
                    const std::function<void()> &command, const std::function<void()> &after)
{
    if (g->selectionModel())
        g->selectionModel()->clearSelection();
    RunWithActionsDisabled(w, actions, p2, [&] {
        command();
        after();
    });
}

void ReopenWith(DataSet &ds, const ListParams &params)
{
    ds.close();
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        ds.setParam(it.key(), it.value());
    ds.open();
}

void RunOnce(bool &done, const std::function<void()> &f)
{
    if (done)
        return;
    done = true;
    f();
}

void FitToMainWindow(QWidget *w, int top, int lessHeight)
{
    if (IMainWindow *main = MainWindow()) {
        const QRect m = main->ClientGeometry();
        w->setGeometry(m.left() + 2, m.top() + top, m.width() - 5, m.height() - lessHeight);
    }
}

void CloseListOf(QObject *w, DataSet *list)
{
    QObject::disconnect(list, &DataSet::scrolled, w, nullptr);
    list->close();
}

void LockNewAndDelete(bool formed, QAction *ins, QLabel *insHint, QAction *del, QLabel *delHint)
{
    if (formed) {
        LockAction(ins, insHint);
        LockAction(del, delHint);
    } else {
        UnlockAction(ins, insHint);
        UnlockAction(del, delHint);
    }
}

bool OneRecord(DataSet &list, const std::function<void()> &several)
{
    const int records = list.value(QStringLiteral("KSV")).toInt();
    if (records > 1)
        several();
    return records == 1;
}
