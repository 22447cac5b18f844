/*
 * Lists the periods of work belonging to one record and edits them one at a time. The list window
 * takes the record's key from the NMB_ parameter, reads the record's type and reporting months,
 * and opens the shared periods dataset, which is closed again when the window hides. Its commands
 * append or choose a row in that dataset and hand it to the editor, which works on the same
 * current row, fills codes from reference books and checks the dates and the coefficient before
 * saving. After the editor closes, the list cancels what was left unsaved and reads the rows
 * again. A formed report makes both windows read-only.
 */
#include "personified/adv62/a10adv62c_fm.h"
#include "personified/field_values.h"

#include "core/dbrefusal.h"
#include "core/books/v_p00_fm.h"
#include "core/books/v_p11_fm.h"
#include "core/books/v_p14_fm.h"
#include "core/pfr700/pfr700.h"
#include "core/windowframe.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zrcontrols.h"
#include "core/zrforms.h"
#include "core/zrfuncs.h"
#include "personified/adv62/a10adv62_calc.h"
#include "personified/adv62/a10adv62_dm.h"
#include "personified/avertan_dm.h"
#include "personified/list_helpers.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/query.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/guards.h"

#include <QAction>
#include <QLayout>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QMargins>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

::DataSet *periodsC() { return A10ADV62_dm->qA10ADV62C; }

using fieldvalues::isNull;

} // namespace

// --- the list ----------------------------------------------------------------------------

TA10ADV62C_fm::TA10ADV62C_fm(QWidget *owner) : TCustom_fm(owner)
{
    setObjectName(QStringLiteral("A10ADV62C_fm"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // The frame builder gets the addresses of the button and hint pointers and fills them in. The
    // "ДопСвед" command has its hint in two labels, which is why locking it later takes both lDop1
    // and lDop2.
    BuildWindowFrame(this, {.topPanel = false,
                            .tools = {{"tbIns", &tbIns}, {"tbOpe", &tbOpe}, {"tbDel", &tbDel}, {"tbDop", &tbDop},
                                      {"tbLeft", &tbLeft}, {"tbRigh", &tbRigh}},
                            .leftHints = {{"  Ins", &lIns}, {" Bs", &lOpe}, {" Del", &lDel}, {"  ~", &lDop1}, {"v-ДопСвед", &lDop2}}});
    pmGrid = new QMenu(this);
    // The actions are created bare here; FormShow gives them their keys, captions and handlers, so
    // they do nothing until the window is first shown.
    for (QAction **a : {&aEsc, &aIns, &aOpe, &aDel, &aDop, &aLeft, &aRigh})
        *a = NewWindowAction(this);
}

// The actions Run hands over to be disabled while a command works. A new command must be added
// here too, or it could be started over an open editor.
QList<QAction *> TA10ADV62C_fm::Actions() const
{
    return {aEsc, aIns, aOpe, aDel, aDop, aLeft, aRigh};
}

// The set-up runs under the m_shown flag and before the base class handles the event, so the
// geometry, columns and rows are in place when the window appears.
void TA10ADV62C_fm::showEvent(QShowEvent *e)
{
    RunOnce(m_shown, [this] { FormShow(); });
    TCustom_fm::showEvent(e);
}

void TA10ADV62C_fm::hideEvent(QHideEvent *e)
{
    // A spontaneous hide comes from the window system, for example on minimising, and must leave
    // the rows open because the window will come back with them. The data module is tested first,
    // since the window may be hidden after the module is gone.
    if (A10ADV62_dm && !e->spontaneous())
        periodsC()->close();
    TCustom_fm::hideEvent(e);
}

void TA10ADV62C_fm::FormShow()
{
    setWindowTitle(QStringLiteral("  Сведения о страховом стаже"));
    if (QWidget *o = parentWidget()) {
        const QRect r = o->geometry();
        // Placed over the right part of the parent: with a parent 1000 wide the list starts 242 in
        // and is 757 wide, so it ends one pixel before the parent's right edge. The minimums of
        // 400 by 300 apply when the parent is small.
        setGeometry(r.left() + 242, r.top() + 20, std::max(400, r.width() - 243), std::max(300, r.height() - 45));
    }
    // Cells are not edited in place; a row changes only through the editor, where the codes and
    // dates are checked.
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setRowIndicator(true);
    g->columns().clear();
    // The second argument is the page: page 0 holds the length of service, and pages 1 to 4 each
    // begin with P10 and then show one group of conditions. A "|" in a title divides the group
    // heading from the column heading. Columns without a field are fillers that bring a page to
    // the width of the others: 80+70+160+61 is 371 on page 1, and 80+70+70+70+80 is 370 on page 3.
    AddGridColumn(g, 0, QStringLiteral("STAG"), 150, 1, QStringLiteral("Страховой стаж"), QString());
    AddGridColumn(g, 1, QStringLiteral("P10"), 80, 1, QStringLiteral("Прерван"), QString());
    AddGridColumn(g, 1, QStringLiteral("P11"), 70, 1, QStringLiteral("Особые условия труда|основание"), QString());
    AddGridColumn(g, 1, QStringLiteral("P11A"), 160, 1, QStringLiteral("Особые условия труда|код позиции списка"), QString());
    AddGridColumn(g, 1, QString(), 61, 1, QStringLiteral("Особые условия труда|"), QString());
    AddGridColumn(g, 2, QStringLiteral("P10"), 80, 1, QStringLiteral("Прерван"), QString());
    AddGridColumn(g, 2, QStringLiteral("P12"), 70, 1, QStringLiteral("Исчисление стажа|основание"), QString());
    // The list shows the _G fields of the amounts, while the editor is bound to P12A, P12B and the
    // others without the suffix. A change to one set has to be matched in the other.
    AddGridColumn(g, 2, QStringLiteral("P12A_G"), 70, 1, QStringLiteral("Исчисление стажа|мес/час"), QString());
    AddGridColumn(g, 2, QStringLiteral("P12B_G"), 70, 1, QStringLiteral("Исчисление стажа|дни/мин"), QString());
    AddGridColumn(g, 2, QString(), 80, 1, QStringLiteral("Исчисление стажа|"), QString());
    AddGridColumn(g, 3, QStringLiteral("P10"), 80, 1, QStringLiteral("Прерван"), QString());
    AddGridColumn(g, 3, QStringLiteral("P13"), 70, 1, QStringLiteral("Условия ДосрНазнПенсии|основание"), QString());
    AddGridColumn(g, 3, QStringLiteral("P13A_G"), 70, 1, QStringLiteral("Условия ДосрНазнПенсии|мес/час"), QString());
    AddGridColumn(g, 3, QStringLiteral("P13B_G"), 70, 1, QStringLiteral("Условия ДосрНазнПенсии|дни/мин"), QString());
    AddGridColumn(g, 3, QStringLiteral("P13C_G"), 80, 1, QStringLiteral("Условия ДосрНазнПенсии|доляСтавки"), QString());
    AddGridColumn(g, 4, QStringLiteral("P10"), 80, 1, QStringLiteral("Прерван"), QString());
    AddGridColumn(g, 4, QStringLiteral("P14"), 70, 1, QStringLiteral("Территориальные условия|код"), QString());
    AddGridColumn(g, 4, QStringLiteral("P14A_G"), 141, 1, QStringLiteral("Территориальные условия|районКоэфф"), QString());
    AddGridColumn(g, 4, QString(), 80, 1, QStringLiteral("Территориальные условия|"), QString());
    // Fitted as the record list: a page wider than the window narrows its columns
    // rather than scroll.
    g->setFitToWidth(true);

    g->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(g, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { pmGrid->popup(g->viewport()->mapToGlobal(pos)); });
    // Escape has neither a menu entry nor a button, hence the two nulls; the commands below get
    // both.
    BindAction(nullptr, QKeySequence(Qt::Key_Escape), aEsc, [this] { close(); }, nullptr, QString());
    BindAction(pmGrid, QKeySequence(Qt::Key_Insert), aIns, [this] { aInsExecute(); }, tbIns, QStringLiteral("Создать"));
    BindAction(pmGrid, QKeySequence(Qt::Key_Backspace), aOpe, [this] { aOpeExecute(); }, tbOpe, QStringLiteral("Открыть"));
    BindAction(pmGrid, QKeySequence(Qt::Key_Delete), aDel, [this] { aDelExecute(); }, tbDel, QStringLiteral("Удалить"));
    BindAction(pmGrid, QKeySequence(Qt::ALT | Qt::Key_V), aDop, [this] { aDopExecute(); }, tbDop, QStringLiteral("ДопСвед"));
    BindAction(pmGrid, QKeySequence(Qt::Key_Left), aLeft, [this] { GridPageLeft(g); }, tbLeft, QStringLiteral("Сдвиг влево"));
    BindAction(pmGrid, QKeySequence(Qt::Key_Right), aRigh, [this] { GridPageRight(g); }, tbRigh, QStringLiteral("Сдвиг вправо"));
    // No narrower than its tool bar with the commands named: in the records window's
    // first size the bar would hide "Сдвиг вправо" behind its extension button. It
    // grows to the left, its right edge staying within the records window's.
    if (tb1 && tb1->layout()) {
        // The captions were set by the bindings just above, so the layout must forget its earlier
        // size before the hint is asked for. Moving this block above the bindings would measure
        // the bar without its captions.
        tb1->layout()->invalidate();
        const QMargins m = layout() ? layout()->contentsMargins() : QMargins();
        const int bar = tb1->sizeHint().width() + m.left() + m.right();
        const QRect at = geometry();
        // With a bar of 500 and a window 400 wide at x = 300, the window moves to x = 200 and
        // becomes 500 wide: the right edge stays at 700.
        if (at.width() < bar)
            setGeometry(at.x() - (bar - at.width()), at.y(), bar, at.height());
    }

    const QVariant nmb = Prms->GetValue(QStringLiteral("NMB_"));
    // The record's type and reporting period, read by its key.
    QString sve;
    {
        // If the query returns no row, the type stays empty and the year and months keep their
        // former values. The year and months feed the suggested dates of a new period and the
        // limits the editor checks against.
        Query q(zr_dm->db, QStringLiteral("select SVE, GOD, MS1, MS2 from A10ADV62B_REF(:NMB_)"));
        q.setParam(QStringLiteral("NMB_"), nmb);
        q.open();
        if (q.next()) {
            sve = q.value(0).toString();
            God = q.value(1).toString().toInt();
            Ms1 = q.value(2).toString().toInt();
            Ms2 = q.value(3).toString().toInt();
        }
    }
    Formed = ReportRegisterFormed();
    // A formed report leaves "open" available, because the editor then only shows the period. The
    // order of the two tests matters: an unformed record of type "1" loses all four commands, but
    // a formed one of the same type can still be opened.
    if (Formed) {
        LockAction(aIns, lIns);
        LockAction(aDel, lDel);
        LockAction(aDop, lDop1, lDop2);
    } else if (sve == QLatin1String("1")) {
        LockAction(aIns, lIns);
        LockAction(aOpe, lOpe);
        LockAction(aDel, lDel);
        LockAction(aDop, lDop1, lDop2);
    }
    ::DataSet *c = periodsC();
    // The dataset is shared and may still hold another record's periods, so it is closed before
    // the key is changed and opened again with the new one.
    c->close();
    c->setParam(QStringLiteral("NMB_"), nmb);
    c->open();
    DataSet = c;
    DataSource->setDataSet(c);
    g->setDataSource(DataSource);
}

void TA10ADV62C_fm::Run(const std::function<void()> &command)
{
    // A view without a model has no selection model, so the pointer is tested before the selection
    // is cleared.
    if (g->selectionModel())
        g->selectionModel()->clearSelection();
    RunWithActionsDisabled(this, Actions(), p2, command);
}

// Edits the current row of the periods dataset, which the caller has either appended or left as
// chosen, then brings the list up to date and returns to the row.
void TA10ADV62C_fm::ShowEditor()
{
    TA10ADV62C_bk *bk = new TA10ADV62C_bk();
    // The limits must be set before the form is shown: BookSave compares the dates with them, and
    // the editor does not work them out itself.
    bk->PeriodStart = adv62::PeriodStart(God, Ms1);
    bk->PeriodEnd = adv62::PeriodEnd(God, Ms2);
    ShowBookForm(bk, 0, g, nullptr);
    ::DataSet *c = periodsC();
    // A row still in edit or insert state here was not saved. Cancelling it drops an appended row
    // altogether, and it has to happen before the key is read, or the key of a discarded row would
    // be looked for.
    if (c->isEditing())
        c->cancel();
    const QVariant nmc = c->isEmpty() ? QVariant() : c->value(QStringLiteral("NMC"));
    // Reading the rows again replaces what was typed with what the database now holds. The cursor
    // is lost by this, so the row is found again by its key; an empty list has none to find.
    c->close();
    c->open();
    if (!isNull(nmc))
        c->locate(QStringLiteral("NMC"), nmc);
}

void TA10ADV62C_fm::aInsExecute()
{
    // The action's own state is tested because the handler can be called other than through the
    // action, and a command locked in FormShow has to refuse then too.
    if (!aIns->isEnabled())
        return;
    Run([this] {
        if (Formed) {
            ShowInfo(QString(), QStringLiteral("= Запрет ="), QStringLiteral("Период закрыт"), g);
            return;
        }
        ::DataSet *c = periodsC();
        // The end dates are gathered before the append, otherwise the new blank row would be
        // counted among them. They are read by row number, which leaves the cursor where it is; a
        // null DAT2 goes into the list as an invalid date.
        QList<QDate> ends;
        const int d2 = c->fieldByName(QStringLiteral("DAT2"))->index();
        for (int row = 0; row < c->recordCount(); ++row)
            ends.append(c->valueAt(row, d2).toDate());
        const adv62::DateRange r = adv62::NewWorkPeriod(God, Ms1, Ms2, ends);
        c->append();
        // The fields are cleared first and the keys and dates set afterwards; in the other order
        // the clearing could wipe them.
        ClearDataFields(*c);
        c->setValue(QStringLiteral("NMC"), zr_dm->NextId());
        c->setValue(QStringLiteral("NMB"), Prms->GetValue(QStringLiteral("NMB_")));
        // A null NCC marks a main period. A "ДопСвед" row carries the key of its main period here
        // instead.
        c->setValue(QStringLiteral("NCC"), QVariant());
        c->setValue(QStringLiteral("DAT1"), r.start);
        c->setValue(QStringLiteral("DAT2"), r.end);
        c->setValue(QStringLiteral("N11"), QVariant());
        c->setValue(QStringLiteral("N14"), QVariant());
        ShowEditor();
    });
}

// Adds a "ДопСвед" row to the main period of the current row, whether the cursor stands on that
// period or on one of its "ДопСвед" rows.
void TA10ADV62C_fm::aDopExecute()
{
    if (!aDop->isEnabled() || periodsC()->isEmpty())
        return;
    Run([this] {
        if (Formed) {
            ShowInfo(QString(), QStringLiteral("= Запрет ="), QStringLiteral("Период закрыт"), g);
            return;
        }
        ::DataSet *c = periodsC();
        const QVariant ncc = c->value(QStringLiteral("NCC"));
        // Keeps the rows to two levels. On a main row with NMC 10 the new row gets NCC 10; on a
        // "ДопСвед" row with NMC 11 and NCC 10 it gets 10 as well, not 11.
        const QVariant main = isNull(ncc) ? c->value(QStringLiteral("NMC")) : ncc;
        // The dates shown are the main row's; a "ДопСвед" row is stored without them.
        QVariant d1, d2;
        // The search moves the cursor, so the current row's key had to be taken before it, and the
        // dates are read before the append moves it again. If the main row is not found, both
        // dates stay null.
        if (c->locate(QStringLiteral("NMC"), main)) {
            d1 = c->value(QStringLiteral("DAT1"));
            d2 = c->value(QStringLiteral("DAT2"));
        }
        c->append();
        ClearDataFields(*c);
        c->setValue(QStringLiteral("NMC"), zr_dm->NextId());
        c->setValue(QStringLiteral("NMB"), Prms->GetValue(QStringLiteral("NMB_")));
        c->setValue(QStringLiteral("NCC"), main);
        c->setValue(QStringLiteral("N11"), QVariant());
        c->setValue(QStringLiteral("N14"), QVariant());
        // These dates are for display while the editor is open; BookSave sets them back to null
        // before the row is written.
        c->setValue(QStringLiteral("DAT1"), d1);
        c->setValue(QStringLiteral("DAT2"), d2);
        ShowEditor();
    });
}

void TA10ADV62C_fm::aOpeExecute()
{
    if (!aOpe->isEnabled() || periodsC()->isEmpty())
        return;
    // No test of Formed is needed here: the editor finds that out itself and then offers only
    // "close".
    Run([this] { ShowEditor(); });
}

void TA10ADV62C_fm::aDelExecute()
{
    if (!aDel->isEnabled() || periodsC()->isEmpty())
        return;
    Run([this] {
        if (Formed) {
            ShowInfo(QString(), QStringLiteral("= Запрет ="), QStringLiteral("Период закрыт"), g);
            return;
        }
        if (!AskYesNo(QString(), QStringLiteral("Удалить"), QString(), 1, 1, g))
            return;
        ::DataSet *c = periodsC();
        // A refusal by the database is told to the user and goes no further. The rows are read
        // again in either case, so the list shows what is really stored, including the loss of the
        // dependent rows.
        try {
            c->remove();   // its "ДопСвед" rows go with it (the database cascades)
        } catch (const std::exception &e) {
            SayDeleteRefusal(e);
        }
        c->close();
        c->open();
    });
}

// --- the editor -----------------------------------------------------------------------------

TA10ADV62C_bk::TA10ADV62C_bk(QWidget *parent) : Tzr_bk(parent)
{
    // The helpers below take the member pointer by reference, so a call both creates the control
    // and stores it. The positions leave room for captions: a field at x = 160 has a caption 150
    // wide before it, and the second date at 300 only 30, because the first one ends at 260.
    setObjectName(QStringLiteral("A10ADV62C_bk"));
    resize(620, 330);
    auto caption = [](ZRCaptioned *e, const QString &text, int width) {
        e->Caption()->CaptionField = false;
        e->Caption()->setCaption(text);
        e->Caption()->setCaptionWidth(width);
    };
    auto text = [&](TZREditEh *&e, const char *name, const QString &cap, int x, int y, int w) {
        e = new TZREditEh(pBlank);
        e->setObjectName(QLatin1String(name));
        e->setGeometry(x, y, w, 22);
        caption(e, cap, 150);
    };
    // Number fields get no caption from the helper, as most stand in a row that already has one;
    // the share of the rate and the coefficient are given theirs separately.
    auto number = [&](TZRNumberEditEh *&e, const char *name, int x, int y, int w) {
        e = new TZRNumberEditEh(pBlank);
        e->setObjectName(QLatin1String(name));
        e->setGeometry(x, y, w, 22);
        e->Caption()->CaptionField = false;
    };
    // These labels start empty. Their text depends on the chosen code and is set by
    // UpdateConditionFields.
    auto unit = [this](QLabel *&l, const char *name, int x, int y) {
        l = new QLabel(pBlank);
        l->setObjectName(QLatin1String(name));
        l->setGeometry(x, y, 70, 22);
    };
    dDAT1 = new TZRDateTimeEditEh(pBlank);
    dDAT1->setObjectName(QStringLiteral("dDAT1"));
    dDAT1->setGeometry(160, 8, 100, 22);
    caption(dDAT1, QStringLiteral("Стаж с"), 150);
    dDAT2 = new TZRDateTimeEditEh(pBlank);
    dDAT2->setObjectName(QStringLiteral("dDAT2"));
    dDAT2->setGeometry(300, 8, 100, 22);
    caption(dDAT2, QStringLiteral("по"), 30);
    text(eP10, "eP10", QStringLiteral("Прерван"), 160, 38, 120);
    text(eNAM11, "eNAM11", QStringLiteral("Льготные условия стажа"), 160, 68, 300);
    // A code's fixed label stands right after its editor, as the list's column titles
    // name the codes ("основание", "код", "районный коэффициент").
    auto label = [this](const QString &t, int x, int y, int w) {
        auto *l = new QLabel(t, pBlank);
        l->setGeometry(x, y, w, 22);
    };
    text(eP11, "eP11", QStringLiteral("Особые условия труда:"), 160, 98, 80);
    label(QStringLiteral("основание"), 244, 98, 70);
    text(eP11A, "eP11A", QStringLiteral("код позиции списка"), 470, 98, 130);
    text(eP12, "eP12", QStringLiteral("Исчисление стажа:"), 160, 128, 80);
    label(QStringLiteral("основание"), 244, 128, 70);
    number(eP12A, "eP12A", 320, 128, 60);
    unit(lP12A, "lp13a", 382, 128);
    number(eP12B, "eP12B", 450, 128, 40);
    unit(lP12B, "lp13b", 492, 128);
    text(eP13, "eP13", QStringLiteral("Досрочное НазнПенсии:"), 160, 158, 80);
    label(QStringLiteral("основание"), 244, 158, 70);
    number(eP13A, "eP13A", 320, 158, 60);
    unit(lP13A, "lp14a", 382, 158);
    number(eP13B, "eP13B", 450, 158, 40);
    unit(lP13B, "lp14b", 492, 158);
    number(eP13C, "eP13C", 320, 188, 60);
    unit(lP13C, "lp14c", 382, 188);
    eP13C->Caption()->setCaption(QStringLiteral("частьСтав"));
    text(eNAM14, "eNAM14", QStringLiteral("Территориальные условия:"), 160, 218, 300);
    text(eP14, "eP14", QStringLiteral("Код"), 160, 248, 60);
    label(QStringLiteral("код"), 224, 248, 40);
    number(eP14A, "eP14A", 400, 248, 60);
    label(QStringLiteral("районный коэффициент"), 464, 248, 136);
    eP14A->Caption()->setCaption(QStringLiteral("Коэффициент"));
}

void TA10ADV62C_bk::FormShow()
{
    // Holds back UpdateConditionFields while the fields are being bound and the base class shows
    // the form. It goes back to 0 only when the row's values are in place, just before the one
    // deliberate call.
    Counter = 1;
    Formed = ReportFormed();
    DataSet = Rows();
    // A filled SubKey() field means a "ДопСвед" row. The same test later turns its dates off and
    // makes BookSave store it without them.
    const bool sub = !isNull(DataSet->value(SubKey()));
    setWindowTitle(QStringLiteral("  Страховой стаж") + (sub ? QStringLiteral("  [ДопСвед]") : QString()));
    Buttons = Formed ? bbClose : bbSave;
    // The controls are bound once; a second pass on a later show would bind them and their
    // handlers again.
    if (!m_setUp) {
        m_setUp = true;
        ::DataSource *d = Tzr_bk::DataSource;
        SetupDateEdit(dDAT1, QStringLiteral("DAT1"), d, true);
        SetupDateEdit(dDAT2, QStringLiteral("DAT2"), d, true);
        SetupTextEdit(eP10, QStringLiteral("P10"), d, !Formed, QString(), [this] { PickP10(); }, [this] { ClearP10(); });
        SetupTextEdit(eNAM11, QStringLiteral("NAM11"), d, !Formed, QString(), [this] { PickP11(); }, [this] { ClearP11(); });
        // Fields bound with false are codes and the coefficient, whose values come only from a
        // choice in a book. Typing is left to the dates and the amounts, while P10 and the two
        // names are filled by their pick and clear handlers.
        SetupTextEdit(eP11, QStringLiteral("P11"), d, false, QString());
        SetupTextEdit(eP11A, QStringLiteral("P11A"), d, false, QString());
        SetupTextEdit(eP12, QStringLiteral("P12"), d, false, QString());
        SetupNumberEdit(eP12A, QStringLiteral("P12A"), d, CountsEditable(), 5, 0);
        SetupNumberEdit(eP12B, QStringLiteral("P12B"), d, CountsEditable(), 2, 0);
        SetupTextEdit(eP13, QStringLiteral("P13"), d, false, QString());
        SetupNumberEdit(eP13A, QStringLiteral("P13A"), d, CountsEditable(), 5, 0);
        SetupNumberEdit(eP13B, QStringLiteral("P13B"), d, CountsEditable(), 4, 0);
        SetupNumberEdit(eP13C, QStringLiteral("P13C"), d, CountsEditable(), 4, 2);
        SetupTextEdit(eNAM14, QStringLiteral("NAM14"), d, !Formed, QString(), [this] { PickP14(); }, [this] { ClearP14(); });
        SetupTextEdit(eP14, QStringLiteral("P14"), d, false, QString());
        SetupNumberEdit(eP14A, QStringLiteral("P14A"), d, false, 4, 2);
    }
    // The keys of the chosen book rows are held in the form while it is open and go back into the
    // row only in BookSave. The pick and clear methods must therefore keep N11 and N14 in step
    // with the fields they fill.
    N11 = DataSet->value(QStringLiteral("N11"));
    N14 = DataSet->value(QStringLiteral("N14"));
    Tzr_bk::FormShow();
    Counter = 0;
    UpdateConditionFields();
}

// Sets which fields can be used and which units are shown, from the codes now in the row. It is
// called after a code is picked or cleared and does nothing while Counter is above zero.
void TA10ADV62C_bk::UpdateConditionFields()
{
    if (Counter > 0)
        return;
    ::DataSet *c = DataSet;
    if (Formed) {
        DisableDateEdit(dDAT1);
        DisableDateEdit(dDAT2);
        for (TZREditEh *e : {eP10, eNAM11, eNAM14})
            e->setEnabled(false);
        // The amounts of the codes too: a formed report's period is only shown.
        for (TZRNumberEditEh *e : {eP12A, eP12B, eP13A, eP13B, eP13C})
            DisableNumberEdit(e);
        // Nothing can change in a formed report, so the counter is left raised and later calls
        // return at once, keeping the fields disabled.
        Counter = 1;
        return;
    }
    if (!isNull(c->value(SubKey()))) {
        DisableDateEdit(dDAT1);
        DisableDateEdit(dDAT2);
    }
    // The units are blanked first because an empty unit code below only disables the fields and
    // does not touch their labels.
    for (QLabel *l : {lP12A, lP12B, lP13A, lP13B, lP13C})
        l->clear();
    // The unit code decides how the pair of amounts is read: with "d" the first is in months and
    // the second in days, with "m" they are hours and minutes. An empty code disables both; a
    // different value leaves them as they were, without units.
    auto units = [](const QString &v, TZRNumberEditEh *a, TZRNumberEditEh *b, QLabel *la, QLabel *lb) {
        if (v == QLatin1String("d") || v == QLatin1String("m")) {
            EnableNumberEdit(a);
            EnableNumberEdit(b);
            la->setText(v == QLatin1String("d") ? QStringLiteral("мес") : QStringLiteral("час"));
            lb->setText(v == QLatin1String("d") ? QStringLiteral("дни") : QStringLiteral("мин"));
        } else if (v.isEmpty()) {
            DisableNumberEdit(a);
            DisableNumberEdit(b);
        }
    };
    units(c->value(QStringLiteral("P12V")).toString(), eP12A, eP12B, lP12A, lP12B);
    // The share of the rate depends on the P13 code itself, not on its unit code. With P13 filled
    // and P13V empty, the share can be entered while the two amounts beside it are disabled.
    if (!c->value(QStringLiteral("P13")).toString().trimmed().isEmpty()) {
        EnableNumberEdit(eP13C);
        lP13C->setText(QStringLiteral("доляСтавки"));
    } else {
        DisableNumberEdit(eP13C);
    }
    units(c->value(QStringLiteral("P13V")).toString(), eP13A, eP13B, lP13A, lP13B);
}

namespace {
// Puts the row into edit state unless it is in one already, so an appended row keeps its pending
// insert and repeated changes do not start a new edit.
void editRow(::DataSet *c)
{
    if (!c->isEditing())
        c->edit();
}

}

::DataSet *TA10ADV62C_bk::Rows()
{
    return periodsC();
}

bool TA10ADV62C_bk::ReportFormed()
{
    return ReportRegisterFormed();
}

// The year of the current record.
QVariant TA10ADV62C_bk::RecordYear()
{
    // The row carries only the record's key, so the year is looked up through it. A null comes
    // back when the record is not found, and the books of P10 and P11 are then opened with that
    // null.
    Query q(zr_dm->db, QStringLiteral("select GOD from A10ADV62B_REF(:NMB_)"));
    q.setParam(QStringLiteral("NMB_"), DataSet->value(QStringLiteral("NMB")));
    q.open();
    return q.next() ? q.value(0) : QVariant();
}

// A main period needs both dates, the start not after the end, both within the
// record's reporting period.
int TA10ADV62C_bk::WrongDates(const QDate &d1, const QDate &d2)
{
    // Zero means the dates are good. BookSave puts the cursor in the start date on 1 and in the
    // end date on another nonzero result.
    return adv62::CheckWorkPeriod(d1, d2, {PeriodStart, PeriodEnd});
}

QString TA10ADV62C_bk::WrongDatesText(const QDate &d1, const QDate &d2)
{
    // Takes the same dates and limits as the check, so the text always speaks of the fault that
    // was found.
    return adv62::WorkPeriodMessage(d1, d2, {PeriodStart, PeriodEnd});
}

void TA10ADV62C_bk::PickP10()
{
    if (Formed || !eP10->isEnabled())
        return;
    ::DataSet *c = DataSet;
    auto *fm = new TV_P00_fm(this, QStringLiteral("P10"), RecordYear(), c->value(QStringLiteral("P10")));
    fm->exec();
    // The choice is read before the form is released. A null code means nothing was chosen, and
    // the row is left untouched, not even put into edit state.
    const QVariant code = fm->Prms->GetValue(QStringLiteral("P00"));
    fm->deleteLater();
    if (isNull(code))
        return;
    editRow(c);
    c->setValue(QStringLiteral("P10"), code);
    // Choosing an interruption code empties the special and the territorial conditions. Both
    // clearing methods refresh the fields themselves, so the counter goes from 0 to 1 to silence
    // them and back to 0 for a single refresh at the end.
    ++Counter;
    ClearP11();
    ClearP14();
    --Counter;
    UpdateConditionFields();
}

void TA10ADV62C_bk::ClearP10()
{
    if (Formed || !eP10->isEnabled())
        return;
    editRow(DataSet);
    DataSet->setValue(QStringLiteral("P10"), QString());
    UpdateConditionFields();
}

void TA10ADV62C_bk::PickP11()
{
    if (Formed || !eNAM11->isEnabled())
        return;
    ::DataSet *c = DataSet;
    auto *fm = new TV_P11_fm(this, RecordYear());
    fm->Prms->SetValue(QStringLiteral("STS_"), QString());
    // The key held now is passed in, and the same parameter is read back after the dialog. If it
    // is null then, the row and N11 stay as they were.
    fm->Prms->SetValue(QStringLiteral("NMR"), N11);
    fm->exec();
    TPrms *p = fm->Prms;
    const QVariant nmr = p->GetValue(QStringLiteral("NMR"));
    if (!isNull(nmr)) {
        editRow(c);
        N11 = nmr;
        c->setValue(QStringLiteral("NAM11"), p->GetValue(QStringLiteral("NAM")));
        // P12V and P13V have no field of their own on the form, but they must be copied with the
        // codes: UpdateConditionFields takes the units and the state of the amounts from them.
        for (const char *f : {"P11", "P11A", "P12", "P12V", "P13", "P13V"})
            c->setValue(QLatin1String(f), p->GetValue(QLatin1String(f)));
    }
    fm->deleteLater();
    UpdateConditionFields();
}

void TA10ADV62C_bk::ClearP11()
{
    // Unlike ClearP10, this does not ask whether its field is enabled, since PickP10 also calls
    // it.
    if (Formed)
        return;
    ::DataSet *c = DataSet;
    editRow(c);
    N11 = QVariant();
    // Emptying the unit codes and P13 along with the names is what makes the refresh disable the
    // amounts.
    for (const char *f : {"NAM11", "P11", "P11A", "P12", "P12V", "P13", "P13V"})
        c->setValue(QLatin1String(f), QString());
    UpdateConditionFields();
}

void TA10ADV62C_bk::PickP14()
{
    if (Formed || !eNAM14->isEnabled())
        return;
    ::DataSet *c = DataSet;
    auto *fm = new TV_P14_fm(this);
    fm->Prms->SetValue(QStringLiteral("STS_"), QString());
    fm->Prms->SetValue(QStringLiteral("NMR"), N14);
    fm->exec();
    TPrms *p = fm->Prms;
    const QVariant nmr = p->GetValue(QStringLiteral("NMR"));
    if (!isNull(nmr)) {
        editRow(c);
        N14 = nmr;
        c->setValue(QStringLiteral("NAM14"), p->GetValue(QStringLiteral("NAM")));
        c->setValue(QStringLiteral("P14"), p->GetValue(QStringLiteral("P14")));
        // The coefficient is copied into the row as it stands in the book at this moment. A later
        // correction in the book reaches the period only when the line is chosen again.
        c->setValue(QStringLiteral("P14A"), p->GetValue(QStringLiteral("P14A")));
    }
    fm->deleteLater();
    UpdateConditionFields();
}

void TA10ADV62C_bk::ClearP14()
{
    if (Formed)
        return;
    ::DataSet *c = DataSet;
    editRow(c);
    N14 = QVariant();
    c->setValue(QStringLiteral("NAM14"), QString());
    c->setValue(QStringLiteral("P14"), QString());
    // The coefficient is a number, so it is given a default Decimal where the text fields get an
    // empty string.
    c->setValue(QStringLiteral("P14A"), QVariant::fromValue(Decimal()));
    UpdateConditionFields();
}

void TA10ADV62C_bk::BookSave()
{
    ::DataSet *c = DataSet;
    if (Formed) {
        // A formed report closes with success and without writing; the row is not put into edit
        // state.
        done(mrOk);
        return;
    }
    editRow(c);
    if (!isNull(c->value(SubKey()))) {
        // The dates in a "ДопСвед" row were only borrowed from its main period for display, so
        // they are removed rather than checked.
        c->setValue(QStringLiteral("DAT1"), QVariant());
        c->setValue(QStringLiteral("DAT2"), QVariant());
    } else {
        const QDate d1 = c->value(QStringLiteral("DAT1")).toDate(), d2 = c->value(QStringLiteral("DAT2")).toDate();
        const int wrong = WrongDates(d1, d2);
        if (wrong) {
            // On wrong dates the form stays open with the row still being edited, so the user can
            // correct it and save again.
            ShowError(WrongDatesText(d1, d2));
            (wrong == 1 ? dDAT1 : dDAT2)->setFocus();
            return;
        }
    }
    // The coefficient comes from the book and cannot be typed here: one the packs' file
    // refuses is said now, not only when the packs are exported.
    if (const QString code = fieldvalues::valueText(c, "P14").trimmed(); !code.isEmpty()) {
        const QString problem = pfr700::CoefficientProblem(pfr700::TerritorialType::Packs, code,
                                                           c->fieldByName(QStringLiteral("P14A"))->asDecimal());
        // An empty text means the coefficient is accepted for this code. A row without a
        // territorial code skips the check altogether.
        if (!problem.isEmpty()) {
            // The coefficient is grey here: it is mended in the book, then chosen again.
            ShowError(problem.left(1).toUpper() + problem.mid(1)
                      + QStringLiteral(": исправьте «районный коэффициент» строки «%1» в справочнике «Территориальные "
                                       "условия» (Ins в поле «Территориальные условия») и выберите ее снова")
                            .arg(fieldvalues::valueText(c, "NAM14").trimmed()));
            // The cursor goes to the name field, because the coefficient is disabled and the book
            // is opened from the name.
            eNAM14->setFocus();
            return;
        }
    }
    // Written last, after the checks have passed, so the row gets the keys that belong to the
    // names and codes it now shows.
    c->setValue(QStringLiteral("N11"), N11);
    c->setValue(QStringLiteral("N14"), N14);
    // Stops the field states from being recalculated while the base class saves.
    ++Counter;
    Tzr_bk::BookSave();
}

void TA10ADV62C_bk::BookCancel()
{
    // Cancelling can put the row's former values back, and the fields should not be rearranged for
    // them while the form is going away.
    ++Counter;
    Tzr_bk::BookCancel();
}
