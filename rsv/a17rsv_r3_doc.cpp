#include "rsv/a17rsv_r3_doc.h"

#include "core/mainwindow.h"
#include "core/windowframe.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zrfuncs.h"
#include "core/zricons.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/ui/dbgrid.h"
#include "rsv/a17rsv_dm.h"
#include "rsv/a17rsv_r3_bk.h"
#include "rsv/arsv_dm.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString S(const char *latin) { return QLatin1String(latin); }
::DataSet *list() { return A17RSV_dm->qA17RSVR3_DOC; }
QString text(::DataSet *ds, const char *f) { return ds->fieldByName(QLatin1String(f))->asString(); }

} // namespace

TA17RSV_R3_doc::TA17RSV_R3_doc(QWidget *owner) : TCustom_fm(owner)
{
    setObjectName(QStringLiteral("A17RSV_R3_doc"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    BuildWindowFrame(this, {.tools = {{"tbIns", &tbIns}, {"tbDel", &tbDel}},
                            .footer = WindowFrameSpec::FooterLabel,
                            .leftHints = {{"  Ins", &lIns}, {" Del", &lDel}},
                            .rightHints = {{"ФИО   "}}});
    SetToolButtonPicture(tbIns, 10);
    SetToolButtonPicture(tbDel, 12);
    for (QAction **a : {&aEsc, &aIns, &aDel, &aOpe})
        *a = NewWindowAction(this);
}

TA17RSV_R3_doc::~TA17RSV_R3_doc() = default;

void TA17RSV_R3_doc::showEvent(QShowEvent *event)
{
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
    TCustom_fm::showEvent(event);
}

void TA17RSV_R3_doc::FormShow()
{
    Formed = text(ARSV_dm->qARSV, "STS") == S("*");
    if (IMainWindow *main = MainWindow()) {
        const QRect m = main->ClientGeometry();
        setGeometry(m.left() + 2, m.top() + 60, m.width() - 5, m.height() - 110);
    }
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // An employee outside Section 3 in grey.
    g->setRowColor([this](int row) { return g->rowValue(row, S("NM3")).isValid() ? QColor() : QColor(Qt::gray); });
    g->columns().clear();
    AddGridColumn(g, 0, S("FIOS_G"), 0, 0, QStringLiteral("ФИО"), QString());
    AddGridColumn(g, 0, S("NPP_G"), 40, 2, QStringLiteral("п/п"), QString());
    AddGridColumn(g, 0, S("KAT_G"), 46, 0, QStringLiteral("Катег"), QString());
    AddGridColumn(g, 0, S("TAR_G"), 46, 0, QStringLiteral("ДТ"), QString());
    AddGridColumn(g, 1, S("SVK_G"), 80, 2, QStringLiteral("СВ начислено|до превыш"), QString());
    AddGridColumn(g, 1, S("DVK_G"), 80, 2, QStringLiteral("СВ начислено|по ДТ"), QString());
    AddGridColumn(g, 1, S("VPK_G"), 80, 2, QStringLiteral("Сумма выплат"), QString());
    AddGridColumn(g, 1, S("OPK_G"), 80, 2, QStringLiteral("База для СВ (до превыш)|всего"), QString());
    AddGridColumn(g, 1, S("GPK_G"), 80, 2, QStringLiteral("База для СВ (до превыш)|в т.ч. ГПД"), QString());
    AddGridColumn(g, 1, S("DPK_G"), 80, 2, QStringLiteral("Сумма для СВ [ДТ]"), QString());
    BindAction(nullptr, QKeySequence(Qt::Key_Escape), aEsc, [this] { close(); }, nullptr, QString());
    BindAction(nullptr, QKeySequence(Qt::Key_Insert), aIns, [this] { aInsExecute(); }, tbIns, QStringLiteral("Создать"));
    BindAction(nullptr, QKeySequence(Qt::Key_Delete), aDel, [this] { aDelExecute(); }, tbDel, QStringLiteral("Удалить"));
    BindAction(nullptr, QKeySequence(Qt::Key_Return), aOpe, [this] { aOpeExecute(); }, nullptr,
               QStringLiteral("Открыть"));
    aOpe->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter), QKeySequence(Qt::Key_Backspace)});
    connect(g, &QAbstractItemView::doubleClicked, this, [this] { aOpeExecute(); });
    if (Formed) {
        LockAction(aIns, lIns);
        LockAction(aDel, lDel);
    }
    ::DataSet *l = list();
    l->close();
    l->setParam(S("NMR_"), Prms->GetValue(S("NMR_")));
    l->open();
    connect(l, &::DataSet::scrolled, this, [this] { ShowPersonName(); });
    DataSet = l;
    DataSource->setDataSet(l);
    g->setDataSource(DataSource);
    ShowPersonName();
}

void TA17RSV_R3_doc::hideEvent(QHideEvent *event)
{
    if (A17RSV_dm && !event->spontaneous()) {
        disconnect(list(), &::DataSet::scrolled, this, nullptr);
        list()->close();
    }
    TCustom_fm::hideEvent(event);
}

void TA17RSV_R3_doc::ShowPersonName()
{
    ::DataSet *l = list();
    QString name;
    if (l->isActive() && !l->isEmpty())
        name = QStringLiteral("  ") + text(l, "FM").trimmed() + QLatin1Char(' ') + text(l, "IM").trimmed()
               + QLatin1Char(' ') + text(l, "OT").trimmed() + QStringLiteral(", ")
               + DateVarText(l->value(S("DR")), S("dd.mm.yyyy"), true);
    lFIO_G->setText(name);
}

void TA17RSV_R3_doc::Reread(const QVariant &ins)
{
    ::DataSet *l = list();
    l->close();
    l->open();
    if (ins.isValid())
        l->locate(S("INS"), ins);
    if (!l->isEmpty())
        g->selectionModel()->setCurrentIndex(g->model()->index(l->recNo(), 0), QItemSelectionModel::NoUpdate);
    ShowPersonName();
}

qint64 TA17RSV_R3_doc::AddPerson(qint64 nmr, const QVariant &ins)
{
    Database &db = zr_dm->db;
    const QVariant existing = db.selectValue(S("select NM3 from A17RSVR3 where NMR = :NMR and INS = :INS"),
                                             {{S("NMR"), nmr}, {S("INS"), ins}});
    if (existing.isValid() && !existing.isNull())
        return existing.toLongLong();
    const qint64 nm3 = zr_dm->NextId();
    db.execute(S("insert into A17RSVR3 (NM3, NMR, INS, FM, IM, OT, DR, MG, GRA, KUDL, NUDL, DUDL, VUDL, INN, NST, "
                 "OPS, OMS, OSS) select :NM3, :NMR, INS, FM, IM, OT, DR, MG, GRA, KUDL, NUDL, DUDL, VUDL, INN, NST, "
                 "'1', '1', '1' from PASPO where INS = :INS"),
               {{S("NM3"), nm3}, {S("NMR"), nmr}, {S("INS"), ins}});
    return nm3;
}

void TA17RSV_R3_doc::aInsExecute()
{
    if (!aIns->isEnabled() || list()->isEmpty())
        return;
    RunWithActionsDisabled(this, {aEsc, aIns, aDel}, p2, [this] {
        const QVariant ins = list()->value(S("INS"));
        AddPerson(Prms->GetValue(S("NMR_")).toLongLong(), ins);
        Reread(ins);
    });
}

void TA17RSV_R3_doc::aDelExecute()
{
    if (!aDel->isEnabled() || list()->isEmpty())
        return;
    RunWithActionsDisabled(this, {aEsc, aIns, aDel}, p2, [this] {
        const QVariant ins = list()->value(S("INS"));
        const QVariant nm3 = list()->value(S("NM3"));
        if (nm3.isValid() && !nm3.isNull() && AskYesNo(QString(), QStringLiteral("Удалить"), QString(), 1, 0, g))
            zr_dm->db.execute(S("delete from A17RSVR3 where NM3 = :NM3"), {{S("NM3"), nm3}});
        Reread(ins);
    });
}

void TA17RSV_R3_doc::aOpeExecute()
{
    if (list()->isEmpty())
        return;
    const QVariant nm3 = list()->value(S("NM3"));
    if (!nm3.isValid() || nm3.isNull())
        return;
    RunWithActionsDisabled(this, {aEsc, aIns, aDel, aOpe}, p2, [this, nm3] {
        const QVariant ins = list()->value(S("INS"));
        ShowRsvPerson(g, Prms->GetValue(S("NMR_")).toLongLong(), nm3);
        Reread(ins);
    });
}
