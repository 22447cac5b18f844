/*
 * Edits one employee's document in two nested modal windows: the document header with its
 * organisations, and an organisation header with its work periods. Both share a base that decides
 * when the header row is posted: when the list gets the keyboard, before a list command runs, on
 * an explicit keep command, or on closing. The windows work directly on the shared queries of
 * A02SZVK_dm, so the outer window must position the parent row before it opens the inner one and
 * refill its list afterwards. The document's list is an in-memory summary computed from the
 * periods, while the organisation's list is the period query itself. Once the report is formed,
 * the contents can be viewed, but creating and deleting are refused.
 */
#include "personified/szvk/a02szvkb_dok.h"
#include "personified/field_values.h"

#include "core/dbrefusal.h"
#include "core/books/v_p00_fm.h"
#include "core/windowframe.h"
#include "core/zr_dlg.h"
#include "core/markedrows.h"
#include "core/zr_dm.h"
#include "core/zrcontrols.h"
#include "core/zrforms.h"
#include "core/zrfuncs.h"
#include "personified/szvk/a02szvk_calc.h"
#include "personified/szvk/a02szvk_dm.h"
#include "personified/szvk/a02szvk_ops.h"
#include "personified/szvk/a02szvkc_bk.h"
#include "personified/avertan_dm.h"
#include "personified/list_helpers.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/dberror.h"
#include "platform/db/memtable.h"
#include "platform/ui/dbgrid.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QSet>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using fieldvalues::isNull;

// Second barrier behind LockAction: the commands call it themselves when Formed is set, so a
// command that is started in spite of the lock still changes nothing.
void refuseClosed(QWidget *control)
{
    ShowInfo(QString(), QStringLiteral("= Запрет ="), QStringLiteral("Период закрыт"), control);
}

// Deletes the marked rows (several) in one transaction, or the current one; a refusal
// says "Запрет" and deletes nothing. True when something was deleted.
bool deleteRows(DBGrid *g, ::DataSet *rows, const QString &table, const QString &key)
{
    // MarkedKeys returns nothing for zero or one selected row, so a single selected row takes the
    // lower path, where the current row of the data set counts rather than the selection.
    const QList<qint64> marked = MarkedKeys(g, key);
    if (marked.size() > 1) {
        if (!AskYesNo(QString(), QStringLiteral("Удалить \"выделенные\""), QString(), 1, 0, g))
            return false;
        try {
            DeleteRowsAllOrNone(zr_dm->db, table, key, marked);
        } catch (const std::exception &e) {
            // None deleted, the marks stay: a row the database keeps is "Запрет", any
            // other cause is said with the counts.
            if (IsProtectedRowRefusal(e))
                ShowError(QStringLiteral("Запрет\n") + MarkedRowsCountText(int(marked.size()), 0, DeletedWords()));
            else
                SayMarkedRowsStopped(e, int(marked.size()), 0, DeletedWords());
            return false;
        }
        // The selected rows no longer exist in the table. Without clearing, the selection would
        // stay on those positions and could mark other rows after the caller refills the list.
        if (g->selectionModel())
            g->selectionModel()->clearSelection();
        return true;
    }
    if (!AskYesNo(QString(), QStringLiteral("Удалить"), QString(), 1, 0, g))
        return false;
    try {
        // The key comes from the current row of the data set, but the deletion goes to the
        // database table. The data set does not learn of it here, so the caller has to refill or
        // reread its list when true comes back.
        DeleteRowsAllOrNone(zr_dm->db, table, key, {rows->value(key).toLongLong()});
    } catch (const std::exception &e) {
        SayDeleteRefusal(e);
        return false;
    }
    return true;
}

// Runs the code book modally, starting from the field's present value, and writes the chosen code
// into the field.
void pickCode(QWidget *owner, ::DataSet *ds, const QString &list, const QString &field)
{
    auto *fm = new TV_P00_fm(owner, list, QStringLiteral("2001"), ds->value(field));
    fm->exec();
    // The result has to be read while the dialog object still exists. A null result means nothing
    // was chosen, and then the data set is not even put into edit state, so no needless post
    // follows.
    const QVariant code = fm->Prms->GetValue(QStringLiteral("P00"));
    fm->deleteLater();
    if (isNull(code))
        return;
    // A row just inserted is already being edited; calling edit is needed only for a row that is
    // merely being viewed.
    if (!ds->isEditing())
        ds->edit();
    ds->setValue(field, code);
}

// Binds a header control of a list window to its field; a picker's value comes only
// from the button (Ins).
void bindField(QWidget *w, ZRCaptioned *c, const QString &field, ::DataSource *ds, bool editable)
{
    // The source is detached while the field name changes and attached again afterwards, so the
    // control is never connected with a half-changed binding. A field that is not editable gets
    // ClickFocus, which lets Tab pass it by.
    c->setDataSource(nullptr);
    c->setDataField(field);
    c->setDataSource(ds);
    c->setReadOnlyEdit(!editable);
    w->setFocusPolicy(editable ? Qt::StrongFocus : Qt::ClickFocus);
}

void bindPicker(TZREditEh *e, const QString &field, ::DataSource *ds, const std::function<void()> &pick)
{
    bindField(e, e, field, ds, false);
    // Overrides the ClickFocus that bindField gave the read-only field: Tab must still reach it,
    // because the button's Ins key works only while this field has the keyboard.
    e->setFocusPolicy(Qt::StrongFocus);
    QAction *b = e->EditButtons.value(0);
    if (!b)
        return;
    b->setShortcut(QKeySequence(Qt::Key_Insert));
    // The widget context keeps this Ins apart from the list's own Ins command, which uses the same
    // key in the same window.
    b->setShortcutContext(Qt::WidgetShortcut);
    QObject::connect(b, &QAction::triggered, e, pick);
}

} // namespace

// Returns the keys of the selected rows only when at least two are selected, otherwise an empty
// list, which callers read as "take the current row".
QList<qint64> MarkedKeys(DBGrid *grid, const QString &key)
{
    QList<qint64> keys;
    if (!grid->selectionModel())
        return keys;
    // A set, so that each row is counted once when deciding whether several are marked.
    QSet<int> rows;
    for (const QModelIndex &i : grid->selectionModel()->selectedRows())
        rows.insert(i.row());
    if (rows.size() < 2)
        return keys;
    for (int r : rows)
        keys << grid->rowValue(r, key).toLongLong();
    // A QSet has no defined order; sorting makes the rows go to the database in the same key order
    // each time.
    std::sort(keys.begin(), keys.end());
    return keys;
}

// --- a header and the list under it ------------------------------------------------

TSzvkHeaderList::TSzvkHeaderList(QWidget *owner) : TCustom_fm(owner)
{
    aKeep = new QAction(this);
    // Return is the main key and Enter the one on the numeric keypad, so both are bound.
    aKeep->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    addAction(aKeep);
    connect(aKeep, &QAction::triggered, this, [this] { aKeepExecute(); });
}

// Finishes the open editor first, so that its text is in the data set before the row is posted.
// False means the editor or the database refused and the user should stay in the header; true also
// comes back when there was nothing to post.
bool TSzvkHeaderList::KeepHeader()
{
    if (!ZRFinishEditing(this))
        return false;
    try {
        PostHeader();
    } catch (const std::exception &e) {
        SaySaveRefusal(e);
        return false;
    }
    return true;
}

// On a refusal the keyboard stays in the header. Moving it to the list would trigger another post
// through eventFilter.
void TSzvkHeaderList::aKeepExecute()
{
    if (KeepHeader())
        g->setFocus();
}

// FormShow waits for the first showing because it is supplied by the derived window, whose widgets
// and actions must exist by then. Showing the window again must not bind the actions a second
// time.
void TSzvkHeaderList::showEvent(QShowEvent *e)
{
    RunOnce(m_shown, [this] { FormShow(); });
    TCustom_fm::showEvent(e);
}

// Must come last in FormShow, when the grid has its data and the actions are bound. Giving the
// list the focus also posts the header, so a newly inserted header needs one of its own fields
// passed as the first widget.
void TSzvkHeaderList::TakeKeyboard(QWidget *first)
{
    // The list's commands act only while the list has the keyboard: typed into the
    // header, Ins and Del are the header's keys.
    TieActionsToGridFocus(g, CommandActions(), p2);
    first->setFocus();
}

// Posts both an edited and a newly inserted row; without pending changes it does nothing. A
// database refusal leaves here as an exception, which KeepHeader turns into a message.
void TSzvkHeaderList::PostHeader()
{
    ::DataSet *h = Header();
    if (h->isEditing())
        h->post();
}

// Entering the list by mouse, Tab or code saves the header, so rows below it are not created under
// a parent that exists only in memory. The event itself goes on to the base class, so the grid
// still gets its focus.
bool TSzvkHeaderList::eventFilter(QObject *o, QEvent *e)
{
    if (o == g && e->type() == QEvent::FocusIn)
        PostHeader();
    return TCustom_fm::eventFilter(o, e);
}

// Common way in for the list commands that open a window or change rows. The header is posted
// first; if that throws, the command does not run, so no child row is written under an unsaved
// parent.
void TSzvkHeaderList::Run(const std::function<void()> &command)
{
    RunWithActionsDisabled(this, CommandActions(), p2, [this, command] {
        PostHeader();
        command();
    });
}

// Esc goes back one step at a time. From the list it closes the window; from the header of an
// existing row it moves to the list, which posts the changes. From a new header, "Да" saves and
// moves to the list, a failed save stays in the field, and "Нет" leaves the row in insert state,
// so the window closes and closeEvent discards it.
void TSzvkHeaderList::aEscExecute()
{
    // A row made by Ins is not thrown away without a word: "Да" keeps it.
    if (Header()->state() == DataSet::Insert && !g->hasFocus()
        && AskYesNo(QString(), KeepNewQuestion(), QString(), 0, 0, this) && !KeepHeader())
        return;
    if (g->hasFocus() || Header()->state() == DataSet::Insert) {
        close();
        return;
    }
    g->setFocus();
}

// Applies however the window is closed: a row still being inserted is dropped, while changes to an
// existing row are saved. Insert has to be tested first, since isEditing is the wider test that
// PostHeader also relies on for new rows.
void TSzvkHeaderList::closeEvent(QCloseEvent *e)
{
    ::DataSet *h = Header();
    if (h->state() == DataSet::Insert)
        h->cancel();
    else if (h->isEditing())
        h->post();
    TCustom_fm::closeEvent(e);
}

// --- the document -------------------------------------------------------------------

TA02SZVKB_dok::TA02SZVKB_dok(QWidget *owner, const QVariant &nma) : TSzvkHeaderList(owner), Nma(nma)
{
    setObjectName(QStringLiteral("A02SZVKB_dok"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // The header needs a source of its own because the window's DataSource feeds the list.
    DocSource = new ::DataSource(nullptr, this);
    // One row per organisation, keyed by NMB. It lives in memory because dates, seniority and
    // feature marks are computed from the periods in FillList and are not read from a table.
    mOrg = new MemTable(this);
    const auto add = [this](const char *name, FieldType type, int size = 0) {
        mOrg->addField(QLatin1String(name), type, size);
    };
    add("NMB", FieldType::Integer);
    add("ORG", FieldType::String, 100);
    add("P15", FieldType::String, 10);
    add("PER_G", FieldType::String, 30);
    add("DAT1", FieldType::Date);
    add("DAT2", FieldType::Date);
    add("PER", FieldType::String, 1);
    add("STG_G", FieldType::String, 30);
    add("Y", FieldType::Integer);
    add("M", FieldType::Integer);
    add("D", FieldType::Integer);
    for (const char *f : {"TU_G", "OU_G", "IS_G", "DD_G", "VL_G"})
        add(f, FieldType::String, 1);
    mOrg->createDataSet();

    auto *head = new QWidget(this);
    auto *hl = new QHBoxLayout(head);
    cSVE = new TZRComboBoxEh(head);
    cSVE->setObjectName(QStringLiteral("cSVE"));
    cSVE->addItems({QStringLiteral("ИСХД"), QStringLiteral("КОРР"), QStringLiteral("ОТМН")});
    // Keys pair with the texts above by position: "ИСХД" is 3, "КОРР" is 2 and "ОТМН" is 1.
    // Reordering one list without the other would change what is stored.
    cSVE->KeyItems = {QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("1")};
    eP14 = new TZREditEh(head);
    eP14->setObjectName(QStringLiteral("eP14"));
    // One caption for the code and its coefficient; neither takes its field's name.
    eP14->Caption()->CaptionField = false;
    eP14->Caption()->setCaption(QStringLiteral("Территориальные условия на 31.12.2001 (код, коэфф):"));
    eP14->addEditButton(ZRCaptioned::Ellipsis);
    eP14A = new TZRNumberEditEh(head);
    eP14A->setObjectName(QStringLiteral("eP14A"));
    eP14A->Caption()->CaptionField = false;
    cSVE->Caption()->CaptionField = false;
    hl->addWidget(cSVE);
    AddCaptioned(hl, eP14);
    hl->addWidget(eP14A);
    lFIO = new QLabel(this);
    lNST = new QLabel(this);
    BuildWindowFrame(this, {.above = {head, lFIO, lNST},
                            .spacing = 2,
                            .topPanel = false,
                            .tools = {{"tbIns", &tbIns}, {"tbOpe", &tbOpe}, {"tbDel", &tbDel}},
                            .leftHints = {{"  Ent"}, {"  Ins", &lIns}, {" Bs"}, {" Del", &lDel}, {"  ~"}, {"b-шапка"}},
                            .hintMargins = std::nullopt});
    pmGrid = new QMenu(this);
    // The actions are only created here; their keys, handlers and buttons are attached in
    // FormShow, so they do nothing before the window is first shown.
    for (QAction **a : {&aOgl, &aEsc, &aEnt, &aIns, &aOpe, &aDel, &aAll})
        *a = NewWindowAction(this);
    g->installEventFilter(this);
}

void TA02SZVKB_dok::FormShow()
{
    Formed = ReportRegisterFormed();
    setWindowTitle(QStringLiteral("  Сведения о трудовом стаже"));
    if (QWidget *o = parentWidget()) {
        const QRect r = o->geometry();
        // The height is the owner's less 50 but at least 300, centred on the owner. An owner 600
        // high gives a window of 550 that starts 25 lower; one 200 high gives 300, starting 50
        // above the owner's top.
        const int h = std::max(300, r.height() - 50);
        setGeometry(r.left() + 3, r.top() + (r.height() - h) / 2, 775, h);
    }
    ::DataSet *a = A02SZVK_dm->qA02SZVKA;
    DocSource->setDataSet(a);
    bindField(cSVE, cSVE, QStringLiteral("SVE"), DocSource, !Formed);
    Tzr_fm::NoDeleteKeyDown(cSVE);
    bindPicker(eP14, QStringLiteral("P14"), DocSource, [this] {
        // The field is read-only in any case, but its button still works in a formed report, so
        // the check has to be made here.
        if (!Formed)
            pickCode(this, A02SZVK_dm->qA02SZVKA, QStringLiteral("P14"), QStringLiteral("P14"));
    });
    eP14A->setMaxLength(4);
    eP14A->setDecimalPlaces(2);
    bindField(eP14A, eP14A, QStringLiteral("P14A"), DocSource, !Formed);
    lFIO->setText(a->value(QStringLiteral("FM")).toString().trimmed() + QLatin1Char(' ')
                  + a->value(QStringLiteral("IM")).toString().trimmed() + QLatin1Char(' ')
                  + a->value(QStringLiteral("OT")).toString().trimmed() + QStringLiteral(", ")
                  + DateVarText(a->value(QStringLiteral("DR")), QStringLiteral("dd.mm.yyyy"), true));
    lNST->setText(a->value(QStringLiteral("NST")).toString().trimmed());

    g->setSelectionMode(QAbstractItemView::ExtendedSelection);
    SetUpListGrid(g, {
        {0, "P15", "Вид деятель- ности", 0, 76, ""}, {0, "ORG", "Организация", 0, 0, ""},
        {0, "DAT1", "Трудовая деятельность|с", 1, 74, ""}, {0, "PER", "Трудовая деятельность| ", 1, 15, ""},
        {0, "DAT2", "Трудовая деятельность|по", 1, 74, ""}, {1, "Y", "Общий трудовой стаж|лет", 2, 49, "# "},
        {1, "M", "Общий трудовой стаж|мес", 2, 49, "# "}, {1, "D", "Общий трудовой стаж|дни", 2, 50, "# "},
        {1, "TU_G", "Особенности учета|ТУ", 1, 35, ""}, {1, "OU_G", "Особенности учета|ОУ", 1, 35, ""},
        {1, "IS_G", "Особенности учета|ИС", 1, 35, ""}, {1, "DD_G", "Особенности учета|ДД", 1, 35, ""},
        {1, "VL_G", "Особенности учета|ВЛ", 1, 35, ""}}, false);
    g->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scrolling view the position arrives in viewport coordinates. Mapping it from the grid
    // itself would shift the menu by the height of the column headings.
    connect(g, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { pmGrid->popup(g->viewport()->mapToGlobal(pos)); });
    connect(g, &QAbstractItemView::doubleClicked, this, [this] { aOpeExecute(); });
    BindAction(nullptr, QKeySequence(Qt::ALT | Qt::Key_B), aOgl, [this] { cSVE->setFocus(); }, nullptr, QString());
    BindAction(nullptr, QKeySequence(Qt::Key_Escape), aEsc, [this] { aEscExecute(); }, nullptr, QString());
    BindAction(pmGrid, QKeySequence(Qt::Key_Return), aEnt, [this] { aOpeExecute(); }, nullptr, QStringLiteral("Выбрать"));
    // Enter chooses in the list only; in a header field it moves on to the next field.
    removeAction(aEnt);
    g->addAction(aEnt);
    aEnt->setShortcutContext(Qt::WidgetShortcut);
    BindAction(pmGrid, QKeySequence(Qt::Key_Insert), aIns, [this] { aInsExecute(); }, tbIns, QStringLiteral("Создать"));
    BindAction(pmGrid, QKeySequence(Qt::Key_Backspace), aOpe, [this] { aOpeExecute(); }, tbOpe, QStringLiteral("Открыть"));
    BindAction(pmGrid, QKeySequence(Qt::Key_Delete), aDel, [this] { aDelExecute(); }, tbDel, QStringLiteral("Удалить"));
    BindAction(pmGrid, QKeySequence(Qt::CTRL | Qt::Key_A), aAll, [this] { g->selectAll(); }, nullptr,
               QStringLiteral("Выделить все"));
    // Opening stays available in a formed report, so its organisations and periods can still be
    // looked at.
    if (Formed) {
        LockAction(aIns, lIns);
        LockAction(aDel, lDel);
    }
    DataSet = mOrg;
    DataSource->setDataSet(mOrg);
    g->setDataSource(DataSource);
    FillList(QVariant());
    // A new document starts in its header: focus in the list would post the row before the user
    // has filled anything in.
    TakeKeyboard(a->state() == DataSet::Insert ? static_cast<QWidget *>(cSVE) : g);
}

// Rebuilds the list by reading each organisation of the document and, for each one, its period
// rows. It reopens and then closes the shared queries qA02SZVKB and qA02SZVKC, so callers must
// have posted or cancelled their work on them first.
void TA02SZVKB_dok::FillList(const QVariant &nmb)
{
    TA02SZVK_dm *d = A02SZVK_dm;
    mOrg->disableControls();
    mOrg->emptyTable();
    ::DataSet *b = d->qA02SZVKB, *c = d->qA02SZVKC;
    b->close();
    b->setParam(QStringLiteral("NMA_"), Nma);
    b->open();
    for (b->first(); !b->isEmpty() && !b->eof(); b->next()) {
        // The activity kind belongs to the organisation, so the rule derived from it is the same
        // for each of its periods.
        const bool dayAfter = szvk::CountsDayAfter(b->value(QStringLiteral("P15")).toString());
        QVector<szvk::Period> periods;
        QVector<szvk::Line> lines;
        c->close();
        c->setParam(QStringLiteral("NMB_"), b->value(QStringLiteral("NMB")));
        c->open();
        for (c->first(); !c->isEmpty() && !c->eof(); c->next()) {
            const auto s = [c](const char *f) { return c->fieldByName(QLatin1String(f))->asString(); };
            const auto n = [c](const char *f) { return c->fieldByName(QLatin1String(f))->asInteger(); };
            // A row without NCC is a period; one with NCC is an additional line for a period and
            // repeats its dates. Counting both would double the time: a period of 1995 with one
            // additional line gives one entry in periods but two in lines.
            if (c->fieldByName(QStringLiteral("NCC"))->isNull())
                periods.append({c->fieldByName(QStringLiteral("DAT1"))->asDate(),
                                c->fieldByName(QStringLiteral("DAT2"))->asDate(), dayAfter});
            // Additional lines are included here, because a feature given only in one of them must
            // still show in the organisation's marks.
            szvk::Line l;
            l.p14 = s("P14");
            l.p11 = s("P11");
            l.p11a = s("P11A");
            l.p12 = s("P12");
            l.p10 = s("P10");
            l.p13 = s("P13");
            l.p14a = c->fieldByName(QStringLiteral("P14A"))->asDecimal();
            l.p13e = c->fieldByName(QStringLiteral("P13E"))->asDecimal();
            l.p12a = n("P12A");
            l.p12b = n("P12B");
            l.p12c = n("P12C");
            l.p13a = n("P13A");
            l.p13b = n("P13B");
            l.p13c = n("P13C");
            l.p13d = n("P13D");
            lines << l;
        }
        c->close();
        const szvk::Summary sum = szvk::Summarise(periods);
        const szvk::Features f = szvk::FeaturesOf(lines);
        mOrg->append();
        mOrg->setValue(QStringLiteral("NMB"), b->value(QStringLiteral("NMB")));
        mOrg->setValue(QStringLiteral("ORG"), b->value(QStringLiteral("ORG")));
        mOrg->setValue(QStringLiteral("P15"), b->value(QStringLiteral("P15")));
        // An organisation without usable periods is still listed, with its date columns left null.
        if (sum.first.isValid()) {
            mOrg->setValue(QStringLiteral("DAT1"), sum.first);
            mOrg->setValue(QStringLiteral("DAT2"), sum.last);
            mOrg->setValue(QStringLiteral("PER_G"), DateVarText(sum.first, QStringLiteral("dd.mm.yyyy"), true)
                                                        + QLatin1Char(' ') + sum.mark + QLatin1Char(' ')
                                                        + DateVarText(sum.last, QStringLiteral("dd.mm.yyyy"), true));
        }
        mOrg->setValue(QStringLiteral("PER"), sum.mark);
        mOrg->setValue(QStringLiteral("Y"), sum.seniority.years);
        mOrg->setValue(QStringLiteral("M"), sum.seniority.months);
        mOrg->setValue(QStringLiteral("D"), sum.seniority.days);
        mOrg->setValue(QStringLiteral("STG_G"),
                       szvk::DurationText(sum.seniority.years, sum.seniority.months, sum.seniority.days));
        mOrg->setValue(QStringLiteral("TU_G"), szvk::Mark(f.tu));
        mOrg->setValue(QStringLiteral("OU_G"), szvk::Mark(f.ou));
        mOrg->setValue(QStringLiteral("IS_G"), szvk::Mark(f.is));
        mOrg->setValue(QStringLiteral("DD_G"), szvk::Mark(f.dd));
        mOrg->setValue(QStringLiteral("VL_G"), szvk::Mark(f.vl));
        mOrg->post();
    }
    b->close();
    // NMB settles the order of organisations that start on the same day, so they don't change
    // places between refills.
    mOrg->sortBy(QStringLiteral("DAT1;NMB"));
    // The key may be missing although the caller passed one: after an abandoned Ins its number was
    // handed out but no row was saved. The first row becomes current then.
    if (isNull(nmb) || !mOrg->locate(QStringLiteral("NMB"), nmb))
        mOrg->first();
    mOrg->enableControls();
}

::DataSet *TA02SZVKB_dok::Header() const
{
    return A02SZVK_dm->qA02SZVKA;
}

// The Alt+B and Esc actions are left out on purpose of this list: they must also work while the
// header has the keyboard.
QList<QAction *> TA02SZVKB_dok::CommandActions() const
{
    return {aIns, aOpe, aDel, aEnt, aAll};
}

// Expects qA02SZVKB to stand on the organisation, or on one being inserted, since the window edits
// that row as its header. The inner block destroys the window, whose grid shows qA02SZVKC, before
// that query is closed.
void TA02SZVKB_dok::OpenOrganisation()
{
    {
        TA02SZVKC_dok dok(this);
        dok.exec();
    }
    A02SZVK_dm->qA02SZVKC->close();
}

void TA02SZVKB_dok::aInsExecute()
{
    Run([this] {
        if (Formed)
            return refuseClosed(g);
        ::DataSet *b = A02SZVK_dm->qA02SZVKB;
        b->close();
        b->setParam(QStringLiteral("NMA_"), Nma);
        b->open();
        b->append();
        ClearDataFields(*b);
        // The number is taken before the row is saved, so that the period list can already be
        // opened for it and the refilled list can find the row. Clearing comes first, or it would
        // wipe the two keys.
        const qint64 nmb = zr_dm->NextId();
        b->setValue(QStringLiteral("NMB"), nmb);
        b->setValue(QStringLiteral("NMA"), Nma);
        OpenOrganisation();
        // Whatever the window left unposted is given up, so the query can be closed and reused by
        // FillList.
        if (b->isEditing())
            b->cancel();
        b->close();
        FillList(nmb);
    });
}

void TA02SZVKB_dok::aOpeExecute()
{
    if (mOrg->isEmpty())
        return;
    Run([this] {
        const QVariant nmb = mOrg->value(QStringLiteral("NMB"));
        ::DataSet *b = A02SZVK_dm->qA02SZVKB;
        b->close();
        b->setParam(QStringLiteral("NMA_"), Nma);
        b->open();
        // The list is a copy, so the row may have gone from the database meanwhile. Nothing opens
        // then, and the refill drops it from the list.
        if (b->locate(QStringLiteral("NMB"), nmb))
            OpenOrganisation();
        if (b->isEditing())
            b->cancel();
        b->close();
        FillList(nmb);
    });
}

void TA02SZVKB_dok::aDelExecute()
{
    if (mOrg->isEmpty())
        return;
    Run([this] {
        if (Formed)
            return refuseClosed(g);
        // Refilling moves the cursor, so the position is remembered before it. With rows 0 to 4,
        // deleting row 4 leaves four rows and the cursor goes to row 3; deleting row 1 leaves it
        // on 1, the row that followed.
        const int row = mOrg->recNo();
        if (deleteRows(g, mOrg, QStringLiteral("A02SZVKB"), QStringLiteral("NMB"))) {
            FillList(QVariant());
            mOrg->setRecNo(std::min(row, mOrg->recordCount() - 1));
        }
    });
}

// --- the organisation ---------------------------------------------------------------

TA02SZVKC_dok::TA02SZVKC_dok(QWidget *owner) : TSzvkHeaderList(owner)
{
    setObjectName(QStringLiteral("A02SZVKC_dok"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // Carries the organisation row to the header fields, while DataSource shows the periods.
    OrgSource = new ::DataSource(nullptr, this);
    eP15 = new TZREditEh(this);
    eP15->setObjectName(QStringLiteral("eP15"));
    eP15->Caption()->CaptionField = false;
    eP15->Caption()->setCaption(QStringLiteral("Вид деятельности"));
    eP15->addEditButton(ZRCaptioned::Ellipsis);
    eORG = new TZREditEh(this);
    eORG->setObjectName(QStringLiteral("eORG"));
    eORG->Caption()->CaptionField = false;
    eORG->Caption()->setCaption(QStringLiteral("Наименование организации"));
    // Each editor on a line of its own, its caption in front of it.
    std::vector<QWidget *> above;
    for (TZREditEh *e : {eP15, eORG}) {
        auto *line = new QWidget(this);
        auto *row = new QHBoxLayout(line);
        row->setContentsMargins(0, 0, 0, 0);
        AddCaptioned(row, e, 1);
        above.push_back(line);
    }
    BuildWindowFrame(this, {.above = above,
                            .spacing = 2,
                            .topPanel = false,
                            .tools = {{"tbIns", &tbIns}, {"tbOpe", &tbOpe}, {"tbDel", &tbDel}, {"tbDop", &tbDop},
                                      {"tbLeft", &tbLeft}, {"tbRigh", &tbRigh}},
                            .leftHints = {{"  Ins", &lIns}, {" Bs"}, {" Del", &lDel}, {"  ~"}, {"v-ДопСвед", &lDop}, {"  ~"},
                                          {"b-шапка"}},
                            .hintMargins = std::nullopt});
    pmGrid = new QMenu(this);
    for (QAction **a : {&aOgl, &aEsc, &aIns, &aOpe, &aDel, &aDop, &aLeft, &aRigh, &aAll})
        *a = NewWindowAction(this);
    g->installEventFilter(this);
}

void TA02SZVKC_dok::FormShow()
{
    Formed = ReportRegisterFormed();
    setWindowTitle(QStringLiteral("  Периоды трудовой деятельности в организации"));
    if (QWidget *o = parentWidget()) {
        const QRect r = o->geometry();
        // The right edge ends 11 short of the owner's, and the window reaches 15 beyond it above
        // and below. With an owner at 100 and 775 wide, the left edge is 284 and the right one
        // 864, against 875.
        setGeometry(r.left() + r.width() - 580 - 11, r.top() - 15, 580, r.height() + 30);
    }
    ::DataSet *b = A02SZVK_dm->qA02SZVKB;
    OrgSource->setDataSet(b);
    bindPicker(eP15, QStringLiteral("P15"), OrgSource, [this] {
        if (!Formed)
            pickCode(this, A02SZVK_dm->qA02SZVKB, QStringLiteral("P15"), QStringLiteral("P15"));
    });
    bindField(eORG, eORG, QStringLiteral("ORG"), OrgSource, !Formed);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::ExtendedSelection);
    g->columns().clear();
    struct C { int tag; const char *field; const char *title; int width; };
    // The columns of one tag above 0 add up to nearly the same width: 312, 312, 311 and 314. The
    // column without a field only fills space, bringing tag 1 from 230 to 312, so a changed width
    // should be balanced within its tag.
    static const C cols[] = {
        {0, "PER_G", "Период трудовой деятельности", 0}, {0, "P14_G", "Террито- риальные [ТУ]", 70},
        {1, "P11", "Особые условия труда [ОУ]|основание", 70},
        {1, "P11A", "Особые условия труда [ОУ]|код позиции списка", 160}, {1, "", "Особые условия труда [ОУ]|", 82},
        {2, "P12", "Исчисляемый трудовой стаж [ИС]|основание", 70},
        {2, "P12_G", "Исчисляемый трудовой стаж [ИС]|выработка", 141}, {2, "P10", "Декрет-Дети [ДД]", 101},
        {3, "P13", "Выслуга лет [ВЛ]|основание", 70}, {3, "P13_G", "Выслуга лет [ВЛ]|выработка", 141},
        {3, "P13D_G", "Выслуга лет [ВЛ]|КодИсч", 50}, {3, "P13E_G", "Выслуга лет [ВЛ]|ДоляСт", 50},
        {4, "DLG", "Должность", 314}};
    for (const C &c : cols)
        AddGridColumn(g, c.tag, QString::fromUtf8(c.field), c.width, c.tag == 4 ? 0 : 1, QString::fromUtf8(c.title),
                      QString());
    g->layoutColumns();
    g->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(g, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { pmGrid->popup(g->viewport()->mapToGlobal(pos)); });
    connect(g, &QAbstractItemView::doubleClicked, this, [this] { aOpeExecute(); });
    BindAction(nullptr, QKeySequence(Qt::ALT | Qt::Key_B), aOgl, [this] { eP15->setFocus(); }, nullptr, QString());
    BindAction(nullptr, QKeySequence(Qt::Key_Escape), aEsc, [this] { aEscExecute(); }, nullptr, QString());
    BindAction(pmGrid, QKeySequence(Qt::Key_Insert), aIns, [this] { aInsExecute(); }, tbIns, QStringLiteral("Создать"));
    BindAction(pmGrid, QKeySequence(Qt::Key_Backspace), aOpe, [this] { aOpeExecute(); }, tbOpe, QStringLiteral("Открыть"));
    BindAction(pmGrid, QKeySequence(Qt::Key_Delete), aDel, [this] { aDelExecute(); }, tbDel, QStringLiteral("Удалить"));
    BindAction(pmGrid, QKeySequence(Qt::ALT | Qt::Key_V), aDop, [this] { aDopExecute(); }, tbDop, QStringLiteral("ДопСвед"));
    BindAction(pmGrid, QKeySequence(Qt::Key_Left), aLeft, [this] { GridPageLeft(g); }, tbLeft, QStringLiteral("Сдвиг влево"));
    BindAction(pmGrid, QKeySequence(Qt::Key_Right), aRigh, [this] { GridPageRight(g); }, tbRigh, QStringLiteral("Сдвиг вправо"));
    BindAction(pmGrid, QKeySequence(Qt::CTRL | Qt::Key_A), aAll, [this] { g->selectAll(); }, nullptr,
               QStringLiteral("Выделить все"));
    // Adding an additional line creates a row too, so it is locked along with Ins and Del; opening
    // and shifting stay.
    if (Formed) {
        LockAction(aIns, lIns);
        LockAction(aDel, lDel);
        LockAction(aDop, lDop);
    }
    ::DataSet *c = A02SZVK_dm->qA02SZVKC;
    c->close();
    // The parameter stays set for the whole life of the window: Reread reopens with it, and new
    // rows take their parent key from it. For an organisation just being inserted it selects an
    // empty list.
    c->setParam(QStringLiteral("NMB_"), b->value(QStringLiteral("NMB")));
    c->open();
    DataSet = c;
    DataSource->setDataSet(c);
    g->setDataSource(DataSource);
    TakeKeyboard(b->state() == DataSet::Insert ? static_cast<QWidget *>(eP15) : g);
}

::DataSet *TA02SZVKC_dok::Header() const
{
    return A02SZVK_dm->qA02SZVKB;
}

// Left and Right belong here because in a header field these keys must move the text cursor, not
// shift the grid.
QList<QAction *> TA02SZVKC_dok::CommandActions() const
{
    return {aIns, aOpe, aDel, aDop, aLeft, aRigh, aAll};
}

// Shows the card for the row current in qA02SZVKC, which may still be in insert state, and then
// rereads the list.
void TA02SZVKC_dok::ShowCard()
{
    TA02SZVKC_bk *bk = nullptr;
    ShowBook(bk, 1, g, nullptr);
    ::DataSet *c = A02SZVK_dm->qA02SZVKC;
    // The key is read before cancelling, which would move off a new row. If the card saved the
    // row, Reread finds it again; if not, the key matches nothing and the cursor stays where
    // reopening put it.
    const QVariant nmc = c->isEmpty() ? QVariant() : c->value(QStringLiteral("NMC"));
    if (c->isEditing())
        c->cancel();
    Reread(nmc);
}

// Reopens the query with its present NMB_ parameter to show what the database now holds. A null
// key skips the search.
void TA02SZVKC_dok::Reread(const QVariant &nmc)
{
    ::DataSet *c = A02SZVK_dm->qA02SZVKC;
    c->close();
    c->open();
    if (!isNull(nmc))
        c->locate(QStringLiteral("NMC"), nmc);
}

void TA02SZVKC_dok::aInsExecute()
{
    Run([this] {
        if (Formed)
            return refuseClosed(g);
        ::DataSet *c = A02SZVK_dm->qA02SZVKC;
        // Proposes the day after the last listed row ends: an end of 31.03.1998 gives 01.04.1998.
        // With an empty list or no end date the start stays null.
        QVariant start;
        if (!c->isEmpty()) {
            c->last();
            const QDate last = c->fieldByName(QStringLiteral("DAT2"))->asDate();
            if (last.isValid())
                start = last.addDays(1);
        }
        // Taken from the parameter and not from a row, because the list may be empty.
        const QVariant nmb = c->param(QStringLiteral("NMB_"));
        c->append();
        ClearDataFields(*c);
        c->setValue(QStringLiteral("NMC"), zr_dm->NextId());
        c->setValue(QStringLiteral("NMB"), nmb);
        // A null NCC is what makes this row a period of its own for the summary in FillList.
        c->setValue(QStringLiteral("NCC"), QVariant());
        c->setValue(QStringLiteral("DAT1"), start);
        c->setValue(QStringLiteral("DAT2"), QVariant());
        c->setValue(QStringLiteral("P13V"), QStringLiteral("d"));
        ShowCard();
    });
}

void TA02SZVKC_dok::aOpeExecute()
{
    if (A02SZVK_dm->qA02SZVKC->isEmpty())
        return;
    Run([this] { ShowCard(); });
}

// Adds an additional line to the period of the current row, with the same dates.
void TA02SZVKC_dok::aDopExecute()
{
    ::DataSet *c = A02SZVK_dm->qA02SZVKC;
    if (c->isEmpty())
        return;
    Run([this, c] {
        if (Formed)
            return refuseClosed(g);
        const QVariant ncc = c->value(QStringLiteral("NCC"));
        const QVariant period = isNull(ncc) ? c->value(QStringLiteral("NMC")) : ncc;
        // These values must be read before append, which makes the new blank row current.
        const QVariant d1 = c->value(QStringLiteral("DAT1")), d2 = c->value(QStringLiteral("DAT2")),
                       v = c->value(QStringLiteral("P13V"));
        const QVariant nmb = c->param(QStringLiteral("NMB_"));
        c->append();
        ClearDataFields(*c);
        c->setValue(QStringLiteral("NMC"), zr_dm->NextId());
        c->setValue(QStringLiteral("NMB"), nmb);
        c->setValue(QStringLiteral("NCC"), period);
        c->setValue(QStringLiteral("DAT1"), d1);
        c->setValue(QStringLiteral("DAT2"), d2);
        c->setValue(QStringLiteral("P13V"), v);
        ShowCard();
    });
}

void TA02SZVKC_dok::aDelExecute()
{
    ::DataSet *c = A02SZVK_dm->qA02SZVKC;
    if (c->isEmpty())
        return;
    Run([this, c] {
        if (Formed)
            return refuseClosed(g);
        // The rows are deleted in the database and not through this query, so it has to be reread
        // to lose them. After a refusal or a "Нет" the list and its marks stay as they were.
        if (deleteRows(g, c, QStringLiteral("A02SZVKC"), QStringLiteral("NMC")))
            Reread(QVariant());
    });
}
