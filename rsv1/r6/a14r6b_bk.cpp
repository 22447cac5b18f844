/*
 * Runs the card of one person in section 6 and the three tables inside it. A common frame ties a
 * dataset of the shared module A14R6_dm to a grid with create, open and delete commands, and its
 * subclasses supply the columns, the first values of a new row and the card to show. Frame and
 * card work on the same dataset, so a card edits the very row its frame stands on, and the frame
 * cancels what is left unsaved and re-reads afterwards. The person's row has to be posted before
 * its tables can take rows, so a new person is posted as soon as the type of record is known, and
 * the tables are then opened by its NMB. The sums cards are driven by a layout of field names and
 * recompute contributions on field changes, with a guard counter against re-entry.
 */
#include "rsv1/r6/a14r6b_bk.h"

#include "core/dbrefusal.h"
#include "core/dberrortext.h"
#include "core/books/oper_fm.h"
#include "core/books/v_kat_fm.h"
#include "core/books/v_kut_fm.h"
#include "core/books/v_p00_fm.h"
#include "core/books/v_p11_fm.h"
#include "core/books/v_p14_fm.h"
#include "core/cardtable.h"
#include "core/zr_dlg.h"
#include "platform/common/decimal.h"
#include "core/zr_dm.h"
#include "core/zrcontrols.h"
#include "core/zrforms.h"
#include "core/zrfuncs.h"
#include "personified/adv62/a10adv62_calc.h"
#include "personified/adv62/a10adv62_dm.h"
#include "personified/avertan_dm.h"
#include "personified/field_values.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/dberror.h"
#include "platform/db/query.h"
#include "platform/ui/dbgrid.h"
#include "rsv1/a14/a14rsv1_calc.h"
#include "rsv1/r6/a14r6_dm.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The mark is read from the register row at each call, so frames and cards opened at different
// moments agree on whether the report is still editable.
bool personsReportFormed() { return ReportRegister()->value(QStringLiteral("STS")).toString() == QLatin1String("*"); }

// A refusal of a new row: a repeated code answers with the tone and "= Повтор =".
void ShowRefusal(const std::exception &e, const QString &constraint, const QString &what, QWidget *over)
{
    SaySaveRefusal(e, constraint, [what, over] {
        PlayTone(400, 200, 20);
        ShowInfo(QString(), QStringLiteral("= Повтор ="), what, over);
    });
}

} // namespace

namespace rsv1 {

// Takes the contribution on the running total and subtracts the one on the opening amount, instead
// of computing it on the three months directly. With 10000 before and 1000 in each month the
// result is the contribution on 13000 less the contribution on 10000. Any rounding inside
// Contribution thus falls on running totals, and successive periods add up to the contribution on
// the last total.
Decimal PeriodContribution(const QVariant &n, const QVariant &m1, const QVariant &m2, const QVariant &m3,
                           const QVariant &rate)
{
    // A missing amount counts as 0. The rate is not treated this way: a missing one reaches
    // Contribution as an empty optional.
    auto amount = [](const QVariant &v) { return AmountOf(v).value_or(Decimal()); };
    const Decimal before = amount(n);
    const Decimal total = before + amount(m1) + amount(m2) + amount(m3);
    return Contribution(total, AmountOf(rate)) - Contribution(before, AmountOf(rate));
}

// The period comes from one of two places: the open period list if there is one, otherwise the
// person's own row. With neither, the result stays as Section6Quarter initialises it.
Section6Quarter CurrentQuarter(const QVariant &nmb)
{
    Section6Quarter q;
    ::DataSet *a = A10ADV62_dm ? A10ADV62_dm->qA10ADV62A : nullptr;
    // While the period list is open and has rows, its current row decides and `nmb` is not looked
    // at, so the list must stand on the period of the person being edited.
    if (a && a->isActive() && !a->isEmpty()) {
        // Text that is not a number turns into 0 here, as QString::toInt does, and raises no
        // error.
        q.year = a->value(QStringLiteral("GOD")).toString().toInt();
        q.ms1 = a->value(QStringLiteral("MS1")).toString().toInt();
        q.ms2 = a->value(QStringLiteral("MS2")).toString().toInt();
        return q;
    }
    Query s(zr_dm->db, QStringLiteral("select V.GOD, V.MS1, V.MS2 from A14R6B B join V_PER V on V.NMP = B.NMP "
                                      "where B.NMB = :NMB"));
    s.setParam(QStringLiteral("NMB"), nmb);
    s.open();
    if (s.next()) {
        q.year = s.value(0).toString().toInt();
        q.ms1 = s.value(1).toString().toInt();
        q.ms2 = s.value(2).toString().toInt();
    }
    return q;
}

} // namespace rsv1

using rsv1::AmountOf;
using rsv1::CurrentQuarter;
using rsv1::PeriodContribution;
using rsv1::Section6Quarter;

// --- the frame base ----------------------------------------------------------------------

TA14R6_frame::TA14R6_frame(QWidget *parent, ::DataSet *ds, const QString &title) : QWidget(parent), DataSet(ds)
{
    // The grid is not attached to this source here: Refresh does it after the dataset has been
    // opened for a person.
    Source = new ::DataSource(ds, this);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    auto *top = new QHBoxLayout;
    lTitle = new QLabel(title, this);
    top->addWidget(lTitle);
    tb = new QToolBar(this);
    top->addWidget(tb);
    top->addStretch(1);
    root->addLayout(top);
    g = new DBGrid(this);
    g->setObjectName(QStringLiteral("g"));
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    g->setFocusPolicy(Qt::ClickFocus);   // no tab stop of its own
    g->setAlwaysShowSelection(false);
    g->setFitToWidth(true);
    // The filter follows the grid's focus, which decides whether this frame's commands are on.
    g->installEventFilter(this);
    root->addWidget(g, 1);
    p2 = new QWidget(this);
    auto *bottom = new QHBoxLayout(p2);
    bottom->setContentsMargins(4, 0, 4, 0);
    bottom->addStretch(1);
    root->addWidget(p2);
    pmGrid = new QMenu(this);
    g->setContextMenuPolicy(Qt::CustomContextMenu);
    // The position arrives in viewport coordinates, as with other Qt scroll areas, so it is mapped
    // through the viewport and not through the grid.
    connect(g, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { pmGrid->popup(g->viewport()->mapToGlobal(pos)); });
    // AddAction and AddKeyLabel use the toolbar, the popup menu and the bottom panel, so these
    // calls have to stay below the creation of all three.
    aIns = AddAction(QStringLiteral("Создать"), QKeySequence(Qt::Key_Insert), [this] { aInsExecute(); });
    aOpe = AddAction(QStringLiteral("Открыть"), QKeySequence(Qt::Key_Backspace), [this] { aOpeExecute(); });
    aDel = AddAction(QStringLiteral("Удалить"), QKeySequence(Qt::Key_Delete), [this] { aDelExecute(); });
    aLeft = AddAction(QStringLiteral("Сдвиг влево"), QKeySequence(Qt::Key_Left), [this] { GridPageLeft(g); });
    aRigh = AddAction(QStringLiteral("Сдвиг вправо"), QKeySequence(Qt::Key_Right), [this] { GridPageRight(g); });
    lIns = AddKeyLabel(QStringLiteral("  Ins"));
    lDel = AddKeyLabel(QStringLiteral(" Del"));
    // A double click does not pass through the action, so its enabled state is tested by hand;
    // otherwise a row could be opened while the commands are switched off.
    connect(g, &QAbstractItemView::doubleClicked, this, [this] {
        if (aOpe->isEnabled())
            aOpeExecute();
    });
}

// The dataset belongs to the shared module and outlives the frame, so it is closed and not
// deleted. Once the module pointer is null, the dataset pointer is no longer touched.
TA14R6_frame::~TA14R6_frame()
{
    if (A14R6_dm && DataSet)
        DataSet->close();
}

// This list is what focus changes and Run switch on and off together. A command missing from it
// would stay disabled, because AddAction leaves each new action off.
QList<QAction *> TA14R6_frame::Actions() const
{
    return {aIns, aOpe, aDel, aLeft, aRigh};
}

// Ties one action to a toolbar button, a menu item and a key, so enabling or disabling the action
// is enough for all three. The caller keeps the returned pointer; the frame owns the action.
QAction *TA14R6_frame::AddAction(const QString &caption, const QKeySequence &key, std::function<void()> run)
{
    auto *a = new QAction(this);
    // The frames of the person card use the same keys, Ins and Del among them. With window scope
    // these would be ambiguous, so a key counts only inside the frame that holds the focus.
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(a);
    auto *b = new QToolButton(tb);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    tb->addWidget(b);
    BindAction(pmGrid, key, a, std::move(run), b, caption);
    // Off until the grid receives the focus, when eventFilter enables the whole list.
    a->setEnabled(false);
    return a;
}

QLabel *TA14R6_frame::AddKeyLabel(const QString &text)
{
    auto *l = new QLabel(text, p2);
    // The last item of the panel's layout is a stretch; inserting before it keeps the labels at
    // the left in the order they were added.
    static_cast<QHBoxLayout *>(p2->layout())->insertWidget(p2->layout()->count() - 1, l);
    l->setEnabled(false);
    return l;
}

// Commands live only while the grid has the focus, so with three frames on one card it is clear
// which table a command will change.
bool TA14R6_frame::eventFilter(QObject *o, QEvent *e)
{
    if (o == g) {
        if (e->type() == QEvent::FocusIn) {
            EnableActions(Actions(), p2);
            g->setSelectionMode(QAbstractItemView::SingleSelection);
        } else if (e->type() == QEvent::FocusOut) {
            DisableActions(Actions(), p2);
        }
    }
    // The event is only watched: passing on the base result lets the grid handle its own focus
    // change as usual.
    return QWidget::eventFilter(o, e);
}

// Leaves the dataset closed, so Refresh has to follow. The parameter has a second use: new rows
// take their NMB from it, which ties them to the person whose rows are shown.
void TA14R6_frame::SetPerson(const QVariant &nmb)
{
    DataSet->close();
    DataSet->setParam(QStringLiteral("NMB_"), nmb);
}

// Re-reads the rows and returns to the one that was current, found by key because its position may
// have changed.
void TA14R6_frame::Refresh()
{
    // The key must be taken before the close. After SetPerson the dataset is already closed, so
    // the key is null and the cursor stays where opening puts it.
    const QVariant key = DataSet->isActive() && !DataSet->isEmpty() ? DataSet->value(QLatin1String(KeyField())) : QVariant();
    DataSet->close();
    DataSet->open();
    if (!fieldvalues::isNull(key))
        DataSet->locate(QLatin1String(KeyField()), key);
    // Done after the first opening and skipped on later calls.
    if (g->dataSource() != Source)
        g->setDataSource(Source);
}

// Locks in one direction only: passing false records the flag but does not unlock what was locked
// before. Opening a row is left available, as its card can still be read.
void TA14R6_frame::SetFormed(bool formed)
{
    Formed = formed;
    if (formed) {
        LockAction(aIns, lIns);
        LockAction(aDel, lDel);
    }
}

// True means the refusal has been shown and the caller must stop. It backs up the locked actions,
// since the Execute methods can also be called directly.
bool TA14R6_frame::RefuseWhenFormed()
{
    if (!Formed)
        return false;
    ShowInfo(QString(), QStringLiteral("= Запрет ="), QStringLiteral("Период закрыт"), g);
    return true;
}

void TA14R6_frame::Run(const std::function<void()> &command)
{
    RunWithActionsDisabled(window(), Actions(), p2, command);
}

// The row is appended and given its key and owner before the card appears, so the card finds a row
// in insert state and only fills it in.
void TA14R6_frame::aInsExecute()
{
    if (RefuseWhenFormed())
        return;
    Run([this] {
        ::DataSet *ds = DataSet;
        // Runs while the dataset still holds just the rows that were read; a subclass that derives
        // first values from them must do so here and not in InitNewRow.
        BeforeInsert();
        ds->append();
        ClearDataFields(*ds);
        // The key is set after ClearDataFields, so that clearing cannot wipe it. Refresh later
        // uses it to find the new row again.
        ds->setValue(QLatin1String(KeyField()), zr_dm->NextId());
        ds->setValue(QStringLiteral("NMB"), ds->param(QStringLiteral("NMB_")));
        InitNewRow();
        ShowCard(Body ? Body : window());
        // A row still in edit here was not saved by the card, whether the user backed out or no
        // code was chosen. It has to be dropped before Refresh closes the dataset.
        if (ds->isEditing())
            ds->cancel();
        Refresh();
    });
}

// There is no refusal for a formed report: the row may be looked at, and the card itself works out
// what can be edited.
void TA14R6_frame::aOpeExecute()
{
    if (DataSet->isEmpty())
        return;
    Run([this] {
        ShowCard(Body ? Body : window());
        if (DataSet->isEditing())
            DataSet->cancel();
        Refresh();
    });
}

// An empty table is tested first, so deleting there does nothing and shows no message even when
// the report is formed.
void TA14R6_frame::aDelExecute()
{
    if (DataSet->isEmpty())
        return;
    if (RefuseWhenFormed())
        return;
    Run([this] {
        if (AskYesNo(QString(), QStringLiteral("Удалить"), QString(), 1, 1, g)) {
            try {
                // A refused deletion is reported and goes no further; the Refresh below then
                // brings back the rows as the database holds them, whatever the outcome.
                DataSet->remove();
            } catch (const std::exception &e) {
                SayDeleteRefusal(e);
            }
        }
        Refresh();
    });
}

// --- frames 6.4/6.5 and 6.7 ------------------------------------------------------------------

namespace {
struct Col {
    int page;
    const char *field;
    const char *title;
    int width;
    int align;
};
// Replaces the columns of the grid with the given list. The titles are narrow literals with
// Cyrillic text, which is why they are converted from UTF-8 here.
void addColumns(DBGrid *g, std::initializer_list<Col> cols)
{
    g->columns().clear();
    for (const Col &c : cols)
        AddGridColumn(g, c.page, QString::fromUtf8(c.field), c.width, c.align, QString::fromUtf8(c.title), QString());
}
} // namespace

TA14R6C_frame::TA14R6C_frame(QWidget *parent) : TA14R6_frame(parent, A14R6_dm->qA14R6C, QStringLiteral("F2:  [6.4:6.5]"))
{
    setObjectName(QStringLiteral("A14R6C_frame"));
    addColumns(g, {{0, "KAT_G", "Катег", 46, 0},
                   {1, "VPK_G", "Сумма выплат", 80, 2}, {1, "OPK_G", "База для СВ (до превыш)|всего", 80, 2},
                   {1, "GPK_G", "База для СВ (до превыш)|в т.ч. ГПД", 80, 2}, {1, "MXK_G", "Суммы превыш", 80, 2},
                   {2, "SVN_G", "СВ начислено|до превыш", 80, 2}, {2, "SMN_G", "СВ начислено|с превыш", 80, 2},
                   {2, "SVD_G", "СВ доначислено|до превыш", 80, 2}, {2, "SMD_G", "СВ доначислено|с превыш", 80, 2}});
    lSVN = new QLabel(this);
    lSVN->setObjectName(QStringLiteral("lSVN"));
    // Item 0 of the layout is the title line built by the base constructor. Its last item there is
    // a stretch, so the sum ends up at the right edge.
    static_cast<QHBoxLayout *>(layout()->itemAt(0)->layout())->addWidget(lSVN);
    SetFormed(personsReportFormed());
}

// Adds up SVN over the rows just read. Values are fetched by row number without moving the cursor,
// so the row restored by the base method stays current. Empty amounts count as 0, and an empty
// table shows the sum of nothing.
void TA14R6C_frame::Refresh()
{
    TA14R6_frame::Refresh();
    Decimal sum;
    const int f = DataSet->fieldByName(QStringLiteral("SVN"))->index();
    for (int row = 0; row < DataSet->recordCount(); ++row)
        sum = sum + AmountOf(DataSet->valueAt(row, f)).value_or(Decimal());
    lSVN->setText(QStringLiteral("  ") + FormatNumberDash(QVariant::fromValue(sum), 2, QStringLiteral(" ")));
}

// "a" means the contributions are computed by the card; Recalculate tests for exactly this value
// and treats others as manual entry.
void TA14R6C_frame::InitNewRow()
{
    DataSet->setValue(QStringLiteral("AVT"), QStringLiteral("a"));
}

void TA14R6C_frame::ShowCard(QWidget *over)
{
    TA14R6C_bk *bk = nullptr;
    ShowBook(bk, 0, over, nullptr);
}

TA14R6D_frame::TA14R6D_frame(QWidget *parent) : TA14R6_frame(parent, A14R6_dm->qA14R6D, QStringLiteral("F3:  [6.7]"))
{
    setObjectName(QStringLiteral("A14R6D_frame"));
    addColumns(g, {{0, "KUT_G", "УТ", 46, 0},
                   {1, "DAK_G", "Суммы для СВ [ДТ]|пп.1", 80, 2}, {1, "DBK_G", "Суммы для СВ [ДТ]|пп.2-18", 80, 2},
                   {2, "D1N_G", "СВ [ДТ] начислено|пп.1", 80, 2}, {2, "D2N_G", "СВ [ДТ] начислено|пп.2-18", 80, 2},
                   {3, "D1D_G", "СВ [ДТ] доначислено|пп.1", 80, 2}, {3, "D2D_G", "СВ [ДТ] доначислено|пп.2-18", 80, 2}});
}

// As in the table of payments, a new row starts with automatic calculation.
void TA14R6D_frame::InitNewRow()
{
    DataSet->setValue(QStringLiteral("AVT"), QStringLiteral("a"));
}

void TA14R6D_frame::ShowCard(QWidget *over)
{
    TA14R6D_bk *bk = nullptr;
    ShowBook(bk, 0, over, nullptr);
}

// --- frame 6.8 -------------------------------------------------------------------------------

TA14R6E_frame::TA14R6E_frame(QWidget *parent) : TA14R6_frame(parent, A14R6_dm->qA14R6E, QStringLiteral("F4:  [6.8]"))
{
    setObjectName(QStringLiteral("A14R6E_frame"));
    // P10 is repeated on pages 1 to 4 so that it stays in view while paging. Columns without a
    // field are fillers: page 1 adds up to 80+70+160+61+80 = 451 and page 2 to 80+3*70+2*80 = 450,
    // so the pages take nearly the same width. A change to one width should be balanced within its
    // page.
    addColumns(g, {{0, "STAG", "Страховой стаж", 150, 1},
                   {1, "P10", "Прерван", 80, 1}, {1, "P11", "Особые условия труда|основание", 70, 1},
                   {1, "P11A", "Особые условия труда|код позиции списка", 160, 1},
                   {1, "", "Особые условия труда|", 61, 1}, {1, "", "", 80, 1},
                   {2, "P10", "Прерван", 80, 1}, {2, "P12", "Исчисление стажа|основание", 70, 1},
                   {2, "P12A_G", "Исчисление стажа|мес/час", 70, 1}, {2, "P12B_G", "Исчисление стажа|дни/мин", 70, 1},
                   {2, "", "Исчисление стажа|", 80, 1}, {2, "", "", 80, 1},
                   {3, "P10", "Прерван", 80, 1}, {3, "P13", "Условия ДосрНазнПенсии|основание", 70, 1},
                   {3, "P13A_G", "Условия ДосрНазнПенсии|мес/час", 70, 1},
                   {3, "P13B_G", "Условия ДосрНазнПенсии|дни/мин", 70, 1},
                   {3, "P13C_G", "Условия ДосрНазнПенсии|доляСтавки", 80, 1}, {3, "", "", 80, 1},
                   {4, "P10", "Прерван", 80, 1}, {4, "P14", "Территориальные условия|код", 70, 1},
                   {4, "P14A_G", "Территориальные условия|районКоэфф", 141, 1},
                   {4, "", "Территориальные условия|", 80, 1}, {4, "", "", 80, 1}});
    aDop = AddAction(QStringLiteral("ДопСвед"), QKeySequence(Qt::ALT | Qt::Key_V), [this] { aDopExecute(); });
    lDop1 = AddKeyLabel(QStringLiteral("  ~"));
    lDop2 = AddKeyLabel(QStringLiteral("v-ДопСвед"));
    SetFormed(personsReportFormed());
}

// Adds the extra command to the set switched by focus and by Run; without this it would never be
// enabled.
QList<QAction *> TA14R6E_frame::Actions() const
{
    return TA14R6_frame::Actions() << aDop;
}

// ДопСвед also adds rows, so a formed report locks it with its two key labels besides what the
// base locks.
void TA14R6E_frame::SetFormed(bool formed)
{
    TA14R6_frame::SetFormed(formed);
    if (formed)
        LockAction(aDop, lDop1, lDop2);
}

// Works out the dates for a new period of work from the quarter of the report period and the end
// dates of the periods already entered. Rows are read by number, so the current row does not move.
TA14R6E_frame::Proposal TA14R6E_frame::ProposeDates() const
{
    const Section6Quarter q = CurrentQuarter(DataSet->param(QStringLiteral("NMB_")));
    // Lines of additional information carry no dates and do not count.
    QList<QDate> ends;
    const int d2 = DataSet->fieldByName(QStringLiteral("DAT2"))->index();
    const int nee = DataSet->fieldByName(QStringLiteral("NEE"))->index();
    for (int row = 0; row < DataSet->recordCount(); ++row)
        if (fieldvalues::isNull(DataSet->valueAt(row, nee)))
            ends.append(DataSet->valueAt(row, d2).toDate());
    const adv62::DateRange r = adv62::NewWorkPeriod(q.year, q.ms1, q.ms2, ends);
    return {r.start, r.end};
}

void TA14R6E_frame::ShowCard(QWidget *over)
{
    TA14R6E_bk *bk = nullptr;
    ShowBook(bk, 0, over, nullptr);
}

// Adds a line of additional information to a period of work. Additional lines point at their
// period through NEE and are never nested: standing on the period with NME 7, or on a line whose
// NEE is 7, the new line gets NEE 7 in both cases.
void TA14R6E_frame::aDopExecute()
{
    if (DataSet->isEmpty())
        return;
    if (RefuseWhenFormed())
        return;
    Run([this] {
        ::DataSet *e = DataSet;
        const QVariant nee = e->value(QStringLiteral("NEE"));
        const QVariant period = fieldvalues::isNull(nee) ? e->value(QStringLiteral("NME")) : nee;
        QVariant d1 = e->value(QStringLiteral("DAT1")), d2 = e->value(QStringLiteral("DAT2"));
        if (!fieldvalues::isNull(nee)) {
            // An additional line has no dates of its own: its period's.
            const int at = e->recNo();
            // The search moves the cursor, so the row number is kept beforehand and restored
            // after. If the period is not among the rows, the dates of the additional line itself
            // are used.
            if (e->locate(QStringLiteral("NME"), period)) {
                d1 = e->value(QStringLiteral("DAT1"));
                d2 = e->value(QStringLiteral("DAT2"));
            }
            e->setRecNo(at);
        }
        // Everything needed from the current row has been copied by now; after the append the
        // dataset stands on the new row.
        e->append();
        ClearDataFields(*e);
        e->setValue(QStringLiteral("NME"), zr_dm->NextId());
        e->setValue(QStringLiteral("NMB"), e->param(QStringLiteral("NMB_")));
        e->setValue(QStringLiteral("NEE"), period);
        e->setValue(QStringLiteral("N11"), QVariant());
        e->setValue(QStringLiteral("N14"), QVariant());
        e->setValue(QStringLiteral("DAT1"), d1);
        e->setValue(QStringLiteral("DAT2"), d2);
        ShowCard(g);
        // The same rule as in aInsExecute: what the card has not saved is dropped before the table
        // is read again.
        if (e->isEditing())
            e->cancel();
        Refresh();
    });
}

// The proposal looks through the rows of the table, and a freshly appended row with an empty NEE
// could be taken for a period without an end date. It is therefore kept in m_proposal until
// InitNewRow.
void TA14R6E_frame::BeforeInsert()
{
    m_proposal = ProposeDates();
}

void TA14R6E_frame::InitNewRow()
{
    const Proposal p = m_proposal;
    // An empty NEE is what marks the row as a period of work and not as additional information.
    DataSet->setValue(QStringLiteral("NEE"), QVariant());
    DataSet->setValue(QStringLiteral("DAT1"), p.start);
    DataSet->setValue(QStringLiteral("DAT2"), p.end);
    DataSet->setValue(QStringLiteral("N11"), QVariant());
    DataSet->setValue(QStringLiteral("N14"), QVariant());
}

// --- the sums cards --------------------------------------------------------------------------

TA14R6Sums_bk::TA14R6Sums_bk(QWidget *parent, const Layout &layout) : Tzr_bk(parent), L(layout)
{
    // The layout decides which columns and contributions the card has, so one constructor serves
    // both sums cards.
    resize(620, 380);
    QWidget *p = pBlank;
    auto caption = [](ZRCaptioned *e, const QString &t, int w) {
        e->Caption()->CaptionField = false;
        e->Caption()->setCaption(t);
        e->Caption()->setCaptionWidth(w);
    };
    // An edit is registered by field name in Edits, which the other methods search, and by
    // creation order in EditOrder, which Arrange uses for the focus. The object name, "e" plus the
    // field, is what the declared parts refer to.
    auto number = [&](const QString &field, int x, int y) {
        auto *e = new TZRNumberEditEh(p);
        e->setObjectName(QLatin1Char('e') + field);
        e->setGeometry(x, y, 100, 22);
        e->Caption()->CaptionField = false;
        Edits.insert(field, e);
        EditOrder << e;
        return e;
    };
    tCode = new TDBText(p);
    tCode->setGeometry(10, 6, 80, 20);
    tRate1 = new TDBText(p);
    tRate1->setGeometry(120, 6, 80, 20);
    tRate2 = new TDBText(p);
    tRate2->setGeometry(220, 6, 80, 20);
    for (TDBText *t : {tCode, tRate1, tRate2})
        t->setStyleSheet(QStringLiteral("color: blue"));
    // These suffixes complete the field names: group "OP" with "M1" gives the field OPM1. They
    // must match the columns of the dataset and the order of the two title lists below.
    const QStringList rows = {QStringLiteral("G"), QStringLiteral("N"), QStringLiteral("M1"), QStringLiteral("M2"),
                              QStringLiteral("M3")};
    // ":  1 мес", "ОП :  2 мес", ":  3 мес" read together as the months of the ОП; a
    // cell is named by its line's own words, without the marks that join them.
    const QStringList rowTitles = {QStringLiteral("с начала РП"), QStringLiteral("на начало ОП"), QStringLiteral(":  1 мес"),
                                   QStringLiteral("ОП :  2 мес"), QStringLiteral(":  3 мес")};
    const QStringList rowNames = {QStringLiteral("с начала РП"), QStringLiteral("на начало ОП"), QStringLiteral("1 мес"),
                                  QStringLiteral("2 мес"), QStringLiteral("3 мес")};
    // A line's text before its first cell, where a caption would stand: a label, so
    // that every cell of the line, the first too, is named by its line and column.
    auto lineTitle = [p](const QString &text, int y) {
        auto *l = new QLabel(text, p);
        l->setGeometry(8, y, 100, 22);
        return l;
    };
    // Each column of amounts under its title, the rows named on the left.
    constexpr int titleTop = 30, titleHeight = 44, firstRow = titleTop + titleHeight + 4;
    // The first line stands at 30+44+4 = 78 and the others follow every 28, so the third is at
    // 134.
    for (int r = 0; r < rows.size(); ++r)
        lRows << lineTitle(rowTitles[r], firstRow + r * 28);
    for (int c = 0; c < L.groups.size(); ++c) {
        auto *t = new QLabel(L.titles.value(c), p);
        t->setObjectName(QStringLiteral("lTitle") + L.groups[c]);
        t->setGeometry(108 + c * 110, titleTop, 104, titleHeight);
        t->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
        t->setWordWrap(true);
        lTitles << t;
        for (int r = 0; r < rows.size(); ++r)
            NameTableCell(number(L.groups[c] + rows[r], 110 + c * 110, firstRow + r * 28), rowNames[r], L.titles.value(c));
    }
    // With five lines this gives 78+140+10 = 228 for the calculation mode. The contribution titles
    // follow at 258, and the three contribution lines at 278, 306 and 334.
    int y = firstRow + rows.size() * 28 + 10;
    cAVT = new TZRComboBoxEh(p);
    cAVT->setObjectName(QStringLiteral("cAVT"));
    cAVT->setGeometry(110, y, 100, 22);
    caption(cAVT, QStringLiteral("Расчет"), 100);
    cAVT->addItems({QStringLiteral(" а - автом"), QStringLiteral(" р - вручн")});
    // The stored values pair with the captions above by position, so both lists must be kept in
    // the same order.
    cAVT->KeyItems = {QStringLiteral("a"), QString()};
    cAVT->view()->setMinimumWidth(90);
    Tzr_fm::NoDeleteKeyDown(cAVT);
    y += 30;
    // The contributions: each column under the title of what it is computed on.
    for (int i = 0; i < L.calcs.size(); ++i) {
        auto *t = new QLabel(L.calcs[i].title, p);
        t->setObjectName(QStringLiteral("lTitle") + L.calcs[i].result);
        t->setGeometry(108 + i * 110, y, 104, 18);
        t->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
        t->setWordWrap(true);
        lCalcTitles << t;
    }
    y += 20;
    const QString accrued = QStringLiteral("Начислено"), earlier = QStringLiteral("Ранее начислено"),
                  additional = QStringLiteral("Доначислено");
    lAccrued = lineTitle(accrued, y);
    lEarlier = lineTitle(earlier, y + 28);
    lAdditional = lineTitle(additional, y + 56);
    for (int i = 0; i < L.calcs.size(); ++i) {
        const Calc &k = L.calcs[i];
        const int x = 110 + i * 110;
        NameTableCell(number(k.result, x, y), accrued, k.title);
        NameTableCell(number(k.earlier, x, y + 28), earlier, k.title);
        NameTableCell(number(k.diff, x, y + 56), additional, k.title);
    }
    // A column titled «…: в т.ч. …» is a part of the column before it («…: всего»),
    // cell by cell (the period's total is their sum).
    QList<CardPart> parts;
    // Starts at 1 because a part needs a column before it. In the category card GP follows OP, so
    // eGPM1 is declared a part of eOPM1, and likewise for N, M2 and M3. The tariff titles have no
    // such wording, so that card declares no parts.
    for (int c = 1; c < L.groups.size(); ++c)
        if (L.titles.value(c).contains(QStringLiteral("в т.ч.")))
            for (const QString &row : {QStringLiteral("N"), QStringLiteral("M1"), QStringLiteral("M2"), QStringLiteral("M3")})
                parts.append({{QLatin1Char('e') + L.groups[c] + row}, {QLatin1Char('e') + L.groups[c - 1] + row}, {}, {}});
    DeclareParts(parts);
    lRas1 = new QLabel(QStringLiteral("  ~"), pBottom);
    lRas2 = new QLabel(QStringLiteral("r-расчет"), pBottom);
    lRas1->setGeometry(4, 4, 24, 20);
    lRas2->setGeometry(28, 4, 70, 20);
    aRas = new QAction(this);
    // Window scope makes the key work from whichever amount has the focus.
    aRas->setShortcutContext(Qt::WindowShortcut);
    addAction(aRas);
    BindAction(nullptr, QKeySequence(Qt::ALT | Qt::Key_R), aRas, [this] { aRasExecute(); }, nullptr,
               QStringLiteral("Расчет"));
}

// Field changes during the set-up must not start a calculation, so the guard is held until the
// card is arranged. Recalculate comes after its release because it returns at once while the guard
// is up.
void TA14R6Sums_bk::FormShow()
{
    ++Guard;
    Formed = personsReportFormed();
    setWindowTitle(L.caption);
    Buttons = Formed ? bbClose : bbSave;
    // The type of record comes from the person's row, not from the row edited here. If the person
    // dataset is closed the type stays empty, and then neither the correction lines nor the
    // automatic calculation apply.
    Sve = A14R6_dm->qA14R6B->isActive() ? A14R6_dm->qA14R6B->value(QStringLiteral("SVE")).toString() : QString();
    // Binding is done once per card: a second pass would connect fieldChanged again and run the
    // handler twice for each change.
    if (!m_setUp) {
        m_setUp = true;
        ::DataSource *d = Tzr_bk::DataSource;
        const bool editable = !Formed;
        for (const QString &gname : L.groups) {
            // The total since the start of the year is shown but not typed; the same goes for the
            // earlier contributions below.
            SetupNumberEdit(Edits[gname + QStringLiteral("G")], gname + QStringLiteral("G"), d, false, 9, 2);
            // The opening amount has its own digit count in the layout, which the category card
            // makes one digit wider than a month's amount.
            SetupNumberEdit(Edits[gname + QStringLiteral("N")], gname + QStringLiteral("N"), d, editable, L.nDigits, 2);
            for (const char *m : {"M1", "M2", "M3"})
                SetupNumberEdit(Edits[gname + QLatin1String(m)], gname + QLatin1String(m), d, editable, 9, 2);
        }
        SetupComboBox(cAVT, QStringLiteral("AVT"), d, editable);
        for (const Calc &k : L.calcs) {
            SetupNumberEdit(Edits[k.result], k.result, d, editable, 9, 2);
            SetupNumberEdit(Edits[k.earlier], k.earlier, d, false, 9, 2);
            SetupNumberEdit(Edits[k.diff], k.diff, d, editable, 9, 2);
            // A correction may lower the contribution: 500 now against 650 earlier gives -150, so
            // the lower bound has to be negative.
            Edits[k.diff]->MinValue = Decimal(-999999999, 2);
        }
        SetupDBText(tCode, L.code, d);
        SetupDBText(tRate1, L.rateText1, d);
        SetupDBText(tRate2, L.rateText2, d);
        // The dataset outlives the card. Naming the card as the receiver makes Qt drop the
        // connection when the card is destroyed.
        connect(DataSet, &::DataSet::fieldChanged, this, [this](Field *f) {
            if (f)
                onFieldChanged(f->name());
        });
    }
    Tzr_bk::FormShow();
    Arrange();
    --Guard;
    Recalculate();
}

// Shows what the type of record needs. Type "1" hides the amounts and the accrued line and keeps
// the earlier and additional contributions; type "2" shows everything; otherwise the amounts and
// the accrued line are shown without the two correction lines.
void TA14R6Sums_bk::Arrange()
{
    const bool correcting = Sve == QLatin1String("1") || Sve == QLatin1String("2");
    aRas->setVisible(correcting);
    aRas->setEnabled(correcting);
    lRas1->setVisible(correcting);
    lRas2->setVisible(correcting);
    const bool cancelling = Sve == QLatin1String("1");
    for (const QString &gname : L.groups)
        for (const char *r : {"G", "N", "M1", "M2", "M3"})
            Edits[gname + QLatin1String(r)]->setVisible(!cancelling);
    for (QLabel *t : lTitles + lRows)
        t->setVisible(!cancelling);
    cAVT->setVisible(!cancelling);
    lAccrued->setVisible(!cancelling);
    lEarlier->setVisible(correcting);
    lAdditional->setVisible(correcting);
    ShowInBlue(lEarlier, NamesRow(DataSet->value(QStringLiteral("NMBI"))));
    for (const Calc &k : L.calcs) {
        Edits[k.result]->setVisible(!cancelling);
        Edits[k.earlier]->setVisible(correcting);
        Edits[k.diff]->setVisible(correcting);
    }
    // The first amount the user can type, in the order of the card: the totals since the
    // start of the year are never typed, so the focus must not wait on one of them.
    for (TZRNumberEditEh *e : EditOrder)
        if (e->isVisibleTo(this) && e->isEnabled() && (e->focusPolicy() & Qt::TabFocus)) {
            e->setFocus();
            break;
        }
}

// Computes the accrued contributions for types "2" and "3" of a report that is not formed. In
// manual mode it only opens the fields for typing and leaves their values alone.
void TA14R6Sums_bk::Recalculate()
{
    if (Guard > 0 || Formed || !(Sve == QLatin1String("2") || Sve == QLatin1String("3")))
        return;
    // The setValue below raises fieldChanged, which would come back here through onFieldChanged;
    // the raised guard stops that.
    ++Guard;
    ::DataSet *ds = DataSet;
    const bool automatic = ds->value(QStringLiteral("AVT")).toString() == QLatin1String("a");
    for (const Calc &k : L.calcs) {
        if (!automatic) {
            EnableNumberEdit(Edits[k.result]);
            continue;
        }
        DisableNumberEdit(Edits[k.result]);
        const Decimal v = PeriodContribution(ds->value(k.group + QStringLiteral("N")), ds->value(k.group + QStringLiteral("M1")),
                                             ds->value(k.group + QStringLiteral("M2")), ds->value(k.group + QStringLiteral("M3")),
                                             ds->value(k.rate));
        // Writing only a changed amount keeps a row that is merely looked at out of edit state.
        if (ds->value(k.result) != QVariant::fromValue(v)) {
            if (!ds->isEditing())
                ds->edit();
            ds->setValue(k.result, QVariant::fromValue(v));
        }
    }
    --Guard;
}

void TA14R6Sums_bk::onFieldChanged(const QString &name)
{
    if (Guard > 0)
        return;
    // An emptied amount stores 0, so a total or a file never meets an empty amount.
    if (Edits.contains(name) && fieldvalues::isNull(DataSet->value(name))) {
        // Storing the 0 raises the same signal again; the guard keeps that from starting a nested
        // pass. The check for a recalculation still follows below for the original change.
        ++Guard;
        DataSet->setValue(name, QVariant::fromValue(Decimal()));
        --Guard;
    }
    // A recalculation follows a change of the mode or of an amount some contribution is based on.
    // In the category card OPN and OPM1 start it; OPG does not, being a total, nor does VPM1, as
    // no contribution uses the VP group.
    bool triggers = name == QLatin1String("AVT");
    for (const Calc &k : L.calcs)
        triggers = triggers || (name.startsWith(k.group) && name.size() > k.group.size() && name != k.group + QLatin1Char('G'));
    if (triggers)
        Recalculate();
}

// Fills the additional contributions as accrued less earlier: 500 and 650 give -150. With no
// accrued amount, as a cancelling record may have, the result is the whole earlier amount with a
// minus sign. It runs on request only, so typed differences are kept until then.
void TA14R6Sums_bk::aRasExecute()
{
    // Arrange hides the action for records that are neither correcting nor cancelling, and the
    // test keeps a direct call from writing differences there.
    if (Formed || !aRas->isVisible())
        return;
    ::DataSet *ds = DataSet;
    if (!ds->isEditing())
        ds->edit();
    for (const Calc &k : L.calcs) {
        // Without an earlier record the earlier amount counts as 0.
        const Decimal now = AmountOf(ds->value(k.result)).value_or(Decimal());
        const Decimal before = AmountOf(ds->value(k.earlier)).value_or(Decimal());
        ds->setValue(k.diff, QVariant::fromValue(now - before));
    }
}

// Prepares a new row: the code is chosen first and the row is posted at once, because the rates
// needed for the calculation are known only after the database has stored it.
void TA14R6Sums_bk::BookOpenInsert()
{
    // The flag is set before the choice, so a repeated call neither asks for the code again nor
    // posts twice.
    if (m_prepared)
        return;
    m_prepared = true;
    const QVariant code = PickCode();
    if (fieldvalues::isNull(code)) {
        // Without a code there is nothing to enter, so the card is sent Escape. The row is still
        // in insert state, and the frame cancels it when the card has returned.
        SendKeyStrokes(Qt::Key_Escape, 1);
        return;
    }
    ::DataSet *ds = DataSet;
    ds->setValue(L.code, code);
    try {
        ds->post();
    } catch (const DbError &e) {
        ShowRefusal(e, L.duplicate, QStringLiteral("Категория"), this);
        SendKeyStrokes(Qt::Key_Escape, 1);
        return;
    }
    // The rates come with the row as the database reads it back.
    ds->refresh();
    // The visibility and the blue label depend on values of the row, which have just been read
    // again; the contributions are then computed with the rates that came with it.
    Arrange();
    Recalculate();
}

// Field changes raised while saving must not start a calculation that would write to the row being
// posted.
void TA14R6Sums_bk::BookSave()
{
    ++Guard;
    Tzr_bk::BookSave();
    --Guard;
}

// Cancelling puts old values back; the guard keeps those changes from reaching Recalculate, which
// could set the row to edit again.
void TA14R6Sums_bk::BookCancel()
{
    ++Guard;
    Tzr_bk::BookCancel();
}

namespace {
TA14R6Sums_bk::Layout categoryLayout()
{
    TA14R6Sums_bk::Layout l;
    l.caption = QStringLiteral("  Сумма выплат и иных вознаграждений");
    l.code = QStringLiteral("KAT");
    l.duplicate = QStringLiteral("UNQ$A14R6C");
    l.rateText1 = QStringLiteral("PST_G");
    l.rateText2 = QStringLiteral("PMX_G");
    // The order of the groups is the order of the columns, and GP has to stay right after OP,
    // since a title with "в т.ч." is declared a part of the column before it.
    l.groups = {QStringLiteral("VP"), QStringLiteral("OP"), QStringLiteral("GP"), QStringLiteral("MX")};
    l.titles = {QStringLiteral("Сумма выплат"), QStringLiteral("База для СВ (до превыш): всего"),
                QStringLiteral("База для СВ (до превыш): в т.ч. ГПД"), QStringLiteral("Суммы превыш")};
    l.nDigits = 10;
    // Each entry gives the group it is computed on, the rate, the accrued, earlier and additional
    // fields, and the title. Only OP and MX carry contributions; VP and GP are amounts without a
    // calculation of their own.
    l.calcs = {{QStringLiteral("OP"), QStringLiteral("PST"), QStringLiteral("SVN"), QStringLiteral("SVNI"), QStringLiteral("SVD"),
                QStringLiteral("СВ до превыш")},
               {QStringLiteral("MX"), QStringLiteral("PMX"), QStringLiteral("SMN"), QStringLiteral("SMNI"), QStringLiteral("SMD"),
                QStringLiteral("СВ с превыш")}};
    return l;
}

TA14R6Sums_bk::Layout tariffLayout()
{
    TA14R6Sums_bk::Layout l;
    l.caption = QStringLiteral("  Сумма выплат и страховые взносы");
    l.code = QStringLiteral("KUT");
    l.duplicate = QStringLiteral("UNQ$A14R6D");
    l.rateText1 = QStringLiteral("PP1_G");
    l.rateText2 = QStringLiteral("PP2_G");
    l.groups = {QStringLiteral("DA"), QStringLiteral("DB")};
    l.titles = {QStringLiteral("Суммы для СВ [ДТ]: пп.1"), QStringLiteral("Суммы для СВ [ДТ]: пп.2-18")};
    l.nDigits = 9;
    // Here both groups have a contribution, each with its own rate: DA with PP1 and DB with PP2.
    l.calcs = {{QStringLiteral("DA"), QStringLiteral("PP1"), QStringLiteral("D1N"), QStringLiteral("D1NI"), QStringLiteral("D1D"),
                QStringLiteral("СВ [ДТ] пп.1")},
               {QStringLiteral("DB"), QStringLiteral("PP2"), QStringLiteral("D2N"), QStringLiteral("D2NI"), QStringLiteral("D2D"),
                QStringLiteral("СВ [ДТ] пп.2-18")}};
    return l;
}

// Shows a reference list for the year of the person's period and returns the chosen code, or a
// null value when none was chosen. It takes over the window passed in and deletes it, so the
// caller must not keep the pointer.
QVariant pickFrom(TCustom_fm *fm, const char *result)
{
    fm->Prms->SetValue(QStringLiteral("GOD_"), QString::number(CurrentQuarter(A14R6_dm->qA14R6B->isActive()
                                                                                   ? A14R6_dm->qA14R6B->value(QStringLiteral("NMB"))
                                                                                   : QVariant()).year));
    fm->Prms->SetValue(QStringLiteral("STS_"), QString());
    fm->exec();
    // The result has to be copied out before the window that holds the parameters is deleted.
    const QVariant v = fm->Prms->GetValue(QLatin1String(result));
    delete fm;
    return v;
}
} // namespace

TA14R6C_bk::TA14R6C_bk(QWidget *parent) : TA14R6Sums_bk(parent, categoryLayout())
{
    setObjectName(QStringLiteral("A14R6C_bk"));
    // This is the dataset of the payments frame, already standing on the row the frame appended or
    // opened.
    DataSet = A14R6_dm->qA14R6C;
}

QVariant TA14R6C_bk::PickCode()
{
    return pickFrom(new TV_KAT_fm(this), "KAT");
}

TA14R6D_bk::TA14R6D_bk(QWidget *parent) : TA14R6Sums_bk(parent, tariffLayout())
{
    setObjectName(QStringLiteral("A14R6D_bk"));
    DataSet = A14R6_dm->qA14R6D;
}

QVariant TA14R6D_bk::PickCode()
{
    return pickFrom(new TV_KUT_fm(this), "KUT");
}

// --- the period-of-work card -----------------------------------------------------------------

TA14R6E_bk::TA14R6E_bk(QWidget *parent) : TA10ADV62C_bk(parent)
{
    setObjectName(QStringLiteral("A14R6E_bk"));
    // The inherited card is turned to the section 6 rows here, and the overrides below give it
    // this report's rows, formed state and year.
    DataSet = A14R6_dm->qA14R6E;
}

::DataSet *TA14R6E_bk::Rows()
{
    return A14R6_dm->qA14R6E;
}

bool TA14R6E_bk::ReportFormed()
{
    return personsReportFormed();
}

QVariant TA14R6E_bk::RecordYear()
{
    return QString::number(CurrentQuarter(DataSet->value(QStringLiteral("NMB"))).year);
}

// Answers which date is missing: 1 for the first, 2 for the second, 0 when both are present. With
// both missing the first one is named.
int TA14R6E_bk::WrongDates(const QDate &d1, const QDate &d2)
{
    return d1.isNull() ? 1 : d2.isNull() ? 2 : 0;
}

// --- the person card -------------------------------------------------------------------------

TA14R6B_bk::TA14R6B_bk(QWidget *parent) : Tzr_bk(parent)
{
    setObjectName(QStringLiteral("A14R6B_bk"));
    resize(760, 600);
    DataSet = A14R6_dm->qA14R6B;
    auto *root = new QVBoxLayout(pBlank);
    root->setContentsMargins(6, 6, 6, 6);
    lFIO = new QLabel(pBlank);
    lFIO->setObjectName(QStringLiteral("lFIO"));
    root->addWidget(lFIO);
    auto *marks = new QHBoxLayout;
    cSTR = new TZRCheckBoxEh(pBlank);
    cSTR->setObjectName(QStringLiteral("cSTR"));
    cSTR->setText(QStringLiteral("Сведения об увольнении застрахованного лица"));
    cEXT = new TZRCheckBoxEh(pBlank);
    cEXT->setObjectName(QStringLiteral("cEXT"));
    cEXT->setText(QStringLiteral("Отдельная пачка"));
    marks->addWidget(cSTR);
    marks->addWidget(cEXT);
    marks->addStretch(1);
    root->addLayout(marks);
    fC = new TA14R6C_frame(pBlank);
    fD = new TA14R6D_frame(pBlank);
    fE = new TA14R6E_frame(pBlank);
    // The three pointers have different types, so the list states the base type explicitly; a
    // plain braced list would not compile in this loop.
    for (TA14R6_frame *f : std::initializer_list<TA14R6_frame *>{fC, fD, fE}) {
        f->Body = pBlank;
        root->addWidget(f, 1);
    }
    // The keys are assigned in FormShow; window scope lets them work from inside the tables as
    // well.
    for (QAction **a : {&aF1, &aF2, &aF3, &aF4}) {
        *a = new QAction(this);
        (*a)->setShortcutContext(Qt::WindowShortcut);
        addAction(*a);
    }
}

// Binds the controls once, then opens the tables for the current person. For a new person the row
// is not posted yet, so PostAndFocus opens the tables again after the post.
void TA14R6B_bk::FormShow()
{
    Formed = personsReportFormed();
    // A formed report's person is only looked at: nothing to save.
    Buttons = Formed ? bbClose : bbSave;
    if (!m_setUp) {
        m_setUp = true;
        ::DataSource *d = Tzr_bk::DataSource;
        SetupCheckBox(cSTR, QStringLiteral("STR"), d, !Formed, false, QStringLiteral("u"), QStringLiteral(" "));
        SetupCheckBox(cEXT, QStringLiteral("EXT"), d, !Formed, false, QStringLiteral("*"), QStringLiteral(" "));
        BindAction(nullptr, QKeySequence(Qt::Key_F1), aF1, [this] { aF1Execute(); }, nullptr, QString());
        BindAction(nullptr, QKeySequence(Qt::Key_F2), aF2, [this] { PostAndFocus(fC); }, nullptr, QString());
        BindAction(nullptr, QKeySequence(Qt::Key_F3), aF3, [this] { PostAndFocus(fD); }, nullptr, QString());
        // F4 gets its key further down, and only if this type of record has periods of work.
        aF4->setShortcut(QKeySequence());
        connect(aF4, &QAction::triggered, this, [this] { PostAndFocus(fE); });
    }
    Tzr_bk::FormShow();
    const QVariant nmb = DataSet->value(QStringLiteral("NMB"));
    for (TA14R6_frame *f : std::initializer_list<TA14R6_frame *>{fC, fD}) {
        // The order matters: SetPerson closes the rows and changes the person, Refresh opens them
        // again.
        f->SetPerson(nmb);
        f->Refresh();
        f->SetFormed(Formed);
    }
    // A cancelling record, type "1", carries no periods of work, so their table is neither read
    // nor shown.
    if (DataSet->value(QStringLiteral("SVE")).toString() != QLatin1String("1")) {
        aF4->setShortcut(QKeySequence(Qt::Key_F4));
        fE->SetPerson(nmb);
        fE->Refresh();
        fE->SetFormed(Formed);
    } else {
        HidePeriods();
    }
    ShowTitle();
    // Moving the focus would post a new row before its type is chosen. BookOpenInsert makes that
    // call itself once the type is set.
    if (DataSet->state() != ::DataSet::Insert)
        PostAndFocus(fC);
}

// Removing the key matters as much as hiding the table: F4 would otherwise still post the person.
void TA14R6B_bk::HidePeriods()
{
    fE->hide();
    aF4->setShortcut(QKeySequence());
}

// Called again after the type of a new record is chosen, since the caption depends on it.
void TA14R6B_bk::ShowTitle()
{
    setWindowTitle(QStringLiteral("  ") + DataSet->value(QStringLiteral("SVE_G")).toString());
    lFIO->setText(QStringLiteral("F1:  [6.1] ") + DataSet->value(QStringLiteral("FIO_G")).toString() + QStringLiteral(",  ")
                  + DataSet->value(QStringLiteral("NST")).toString());
}

void TA14R6B_bk::aF1Execute()
{
    cSTR->setFocus();
}

// Every move into a table passes through here, because table rows refer to the person by NMB and
// need the person stored first. Returns false when the database refuses the row, and the focus
// then stays where it is.
bool TA14R6B_bk::PostAndFocus(TA14R6_frame *frame)
{
    ::DataSet *b = DataSet;
    if (b->isEditing()) {
        // Must be read before the post, which ends the insert state.
        const bool inserting = b->state() == ::DataSet::Insert;
        try {
            b->post();
        } catch (const DbError &e) {
            ShowRefusal(e, QStringLiteral("UNQ$A14R6B"), QStringLiteral("Период"), this);
            if (inserting) {
                // Nothing of the new person is stored: the card closes as when no
                // type was chosen.
                b->cancel();
                SendKeyStrokes(Qt::Key_Escape, 1);
            }
            return false;
        }
        if (inserting) {
            // The tables were opened before this person was stored, so they are opened anew with
            // the NMB the row has after the post.
            const QVariant nmb = b->value(QStringLiteral("NMB"));
            for (TA14R6_frame *f : std::initializer_list<TA14R6_frame *>{fC, fD, fE}) {
                f->SetPerson(nmb);
                f->Refresh();
            }
        }
    }
    // isVisible is also false while the card itself is not on screen yet; isHidden tells whether
    // the table was hidden on purpose. Only a table hidden by HidePeriods is passed over.
    if (frame->isVisible() || !frame->isHidden())
        frame->g->setFocus();
    return true;
}

// Chooses the type of a new record. If the person's period equals the register row's own NMP the
// type is "3" without asking; for another period the user picks it from a list, and picking
// nothing closes the card.
void TA14R6B_bk::BookOpenInsert()
{
    if (m_prepared)
        return;
    m_prepared = true;
    ::DataSet *b = DataSet;
    if (b->value(QStringLiteral("NMP")) != ReportRegister()->value(QStringLiteral("NMP"))) {
        TOper_fm *list = nullptr;
        TPrms *prms = CreateFormWithParams(list);
        prms->SetValue(QStringLiteral("_opr"), QStringLiteral("SV2"));
        list->exec();
        // The choice is copied before the list is deleted together with its parameters.
        const QVariant t = prms->GetValue(QStringLiteral("T"));
        delete list;
        if (fieldvalues::isNull(t)) {
            SendKeyStrokes(Qt::Key_Escape, 1);
            return;
        }
        b->setValue(QStringLiteral("SVE"), t);
    } else {
        b->setValue(QStringLiteral("SVE"), QStringLiteral("3"));
    }
    // A cancelling type chosen just now has to hide the periods here, as FormShow ran before the
    // type was known.
    if (b->value(QStringLiteral("SVE")).toString() == QLatin1String("1"))
        HidePeriods();
    ShowTitle();
    // Posts the person right away, so that rows can be added to the tables without saving the card
    // first.
    PostAndFocus(fC);
}

// A period that is already taken is reported as in PostAndFocus, but this method does not cancel
// the row. Errors other than database ones pass on to the caller.
void TA14R6B_bk::BookSave()
{
    try {
        Tzr_bk::BookSave();
    } catch (const DbError &e) {
        ShowRefusal(e, QStringLiteral("UNQ$A14R6B"), QStringLiteral("Период"), this);
    }
}
