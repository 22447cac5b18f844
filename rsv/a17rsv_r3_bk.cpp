/*
 * Edits one insured person of the report: a person card holding two lists of rows, where each row
 * opens a card of its own. ShowRsvPerson finds the person and shows the card, which hands the
 * person's key to both lists; a list runs its insert, open and delete commands, then reads its
 * rows again. One frame class and one row card class serve both lists, and a RowKind record
 * supplies the fields, texts and constraint that differ. Cards and lists share the data module's
 * data sets, so the current row of a data set is the row a card edits. A person has to be posted
 * before the keyboard goes to either list.
 */
#include "rsv/a17rsv_r3_bk.h"
#include "rsv/rsv_text.h"

#include "core/dbrefusal.h"
#include "core/cardtable.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zrcontrols.h"
#include "core/zrforms.h"
#include "core/zrfuncs.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/dberror.h"
#include "platform/ui/dbgrid.h"
#include "rsv/a17rsv_calc.h"
#include "rsv/a17rsv_dm.h"
#include "rsv/a17rsv_r1_bk.h"
#include "rsv/a17rsv_v_dop.h"
#include "rsv/a17rsv_v_fm.h"
#include "rsv/a17rsv_v_kat.h"
#include "rsv/arsv_dm.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using rsvtext::S;

// The duplicate's tone and message over `over`; other errors by their cause.
void ShowRefused(const std::exception &e, const char *constraint, const char *what, QWidget *over)
{
    SaySaveRefusal(e, QLatin1String(constraint), [what, over] {
        PlayTone(400, 200, 20);
        ShowInfo(QString(), QStringLiteral("= Повтор ="), QString::fromUtf8(what), over);
    });
}

// A row card's grid of month sums: `columns` (field prefixes with their headings)
// for months 1 to 3, then their totals; the mode list; the contributions. `shared`,
// when given, heads every column but the first above their own headings.
CardTable rowTable(const char *codeField, const char *rateField, const QList<std::pair<const char *, const char *>> &columns,
                   const char *contribution, const char *contributionTotal, const char *shared = nullptr)
{
    CardTable t;
    // Columns stand 110 pixels apart from x = 120 and month rows 28 apart, so months 1 to 3 lie at
    // y = 60, 88 and 116 and the totals at 144. A shared heading pushes everything from the column
    // headings down by 22.
    const CardEditable notFormed = EditableUnless("formed");
    // The first letter of the field names tells the two kinds apart: KAT with PST gives the labels
    // tKAT and tPST, TAR with STA gives tTAR and tSTA. The rate label shows the _G field, while
    // Calculate reads the plain one.
    t.append({.kind = CardKind::Label, .name = codeField[0] == 'K' ? "tKAT" : "tTAR", .at = {120, 8, 60, 22},
              .field = codeField, .style = "color: blue"});
    t.append({.kind = CardKind::Label, .name = rateField[0] == 'P' ? "tPST" : "tSTA", .at = {190, 8, 80, 22},
              .field = rateField[0] == 'P' ? "PST_G" : "STA_G", .style = "color: blue"});
    static const char *const monthCaptions[] = {":  1 мес", "ОП :  2 мес", ":  3 мес"};
    static QList<QByteArray> names;   // the tables live as long as the program
    // The table's entries are given bare character pointers, so the built names must outlive this
    // call. When the list grows it moves its QByteArray objects but not the characters they point
    // to, so pointers handed out earlier stay valid.
    auto keep = [](const QByteArray &b) {
        names.append(b);
        return names.last().constData();
    };
    // The columns' headings above the month rows, the shared one above them.
    const int dy = shared ? 22 : 0;
    // The shared heading starts over the second column and ends with the last. With three columns
    // it is 100 + 110 = 210 wide from x = 230, ending at 440, where the third column ends.
    if (shared)
        t.append({.kind = CardKind::Title, .name = "hShared", .at = {230, 34, 100 + (int(columns.size()) - 2) * 110, 22},
                  .caption = shared});
    for (int c = 0; c < columns.size(); ++c)
        t.append({.kind = CardKind::Title, .name = keep("h" + QByteArray(columns[c].first)),
                  .at = {120 + c * 110, 34 + dy, 100, 22}, .caption = columns[c].second});
    // A cell is named by its month (what the row's caption says after its colon) and
    // its column, under the shared heading where it stands under it.
    static const char *const months[] = {"1 мес", "2 мес", "3 мес"};
    // A column under the shared heading needs both texts to be told from others: the second one of
    // the category card becomes "База для СВ (до превыш), всего". The first column stands outside
    // it and keeps its own heading.
    const auto column = [&](int c) {
        return shared && c > 0 ? keep(QByteArray(shared) + ", " + columns[c].second) : columns[c].second;
    };
    for (int m = 1; m <= 3; ++m) {
        for (int c = 0; c < columns.size(); ++c) {
            // The field name is the column's prefix plus the month, and the editor's name adds an
            // "e": prefix OP in month 2 gives field OP2 and editor eOP2. DeclareParts and the
            // constructor's editor lookup depend on these names.
            const QByteArray field = QByteArray(columns[c].first) + QByteArray::number(m);
            CardEditor e{.kind = CardKind::Number, .name = keep("e" + field), .at = {120 + c * 110, 32 + m * 28 + dy, 100, 22},
                         .field = keep(field), .editable = notFormed, .length = 9, .decimals = 2,
                         .line = months[m - 1], .column = column(c)};
            if (c == 0) {
                e.caption = monthCaptions[m - 1];
                e.captionWidth = 110;
            }
            t.append(e);
        }
    }
    // The suffix K marks a period total, as in OPK. These cells are read only, and Calculate does
    // not write them.
    for (int c = 0; c < columns.size(); ++c) {
        const QByteArray field = QByteArray(columns[c].first) + 'K';
        CardEditor e{.kind = CardKind::Number, .name = keep("e" + field), .at = {120 + c * 110, 144 + dy, 100, 22},
                     .field = keep(field), .editable = NotEditable, .length = 10, .decimals = 2,
                     .line = "Всего за ОП", .column = column(c)};
        if (c == 0) {
            e.caption = "Всего за ОП";
            e.captionWidth = 110;
        }
        t.append(e);
    }
    // The key "a" is what Calculate compares AVT with; the other choice stores an empty key and
    // leaves the contributions to be typed.
    t.append({.kind = CardKind::Combo, .name = "cAVT", .at = {120, 180 + dy, 90, 22}, .caption = "Расчет",
              .captionWidth = 110, .field = "AVT", .editable = notFormed, .items = {" а - автом", " р - вручн"},
              .keys = {"a", ""}, .dropDownWidth = 90});
    // Contributions run across the months, not down: months 1 to 3 stand at x = 120, 230 and 340,
    // with the period total after them at 450. The row's caption goes to month 1 alone.
    for (int m = 1; m <= 3; ++m) {
        const QByteArray field = QByteArray(contribution) + QByteArray::number(m);
        t.append({.kind = CardKind::Number, .name = keep("e" + field), .at = {120 + (m - 1) * 110, 214 + dy, 100, 22},
                  .caption = m == 1 ? "Страховые взносы" : nullptr, .captionWidth = m == 1 ? 110 : 0,
                  .field = keep(field), .editable = notFormed, .length = 9, .decimals = 2,
                  .line = "Страховые взносы", .column = months[m - 1]});
    }
    // The total is the sum of the months as stored, never a product of its own.
    t.append({.kind = CardKind::Number, .name = keep(QByteArray("e") + contributionTotal), .at = {450, 214 + dy, 100, 22},
              .field = contributionTotal, .editable = NotEditable, .length = 10, .decimals = 2,
              .line = "Страховые взносы", .column = "Всего за ОП"});
    return t;
}

// Built on the first call and kept, so CreateEditors and SetupEditors get the same table and its
// name pointers stay good.
const CardTable &categoryCard()
{
    static const CardTable t = rowTable("KAT", "PST", {{"VP", "Сумма выплат"}, {"OP", "всего"}, {"GP", "в т.ч. ГПД"}},
                                        "SV", "SVK", "База для СВ (до превыш)");
    return t;
}

// With a single column there is no shared heading, so the rows keep their unshifted positions.
const CardTable &additionalCard()
{
    static const CardTable t = rowTable("TAR", "STA", {{"DP", "Суммы для СВ [ДТ]"}}, "DV", "DVK");
    return t;
}

// The base under civil-law contracts is a part of the base, month by month (the
// period's total is their sum).
QList<CardPart> partsOf(const rsvr3::RowKind &kind)
{
    QList<CardPart> parts;
    if (&kind == &rsvr3::Categories())
        for (int m = 1; m <= 3; ++m)
            parts.append({{QStringLiteral("eGP%1").arg(m)}, {QStringLiteral("eOP%1").arg(m)}, {}, {}});
    return parts;
}

// A kind is recognised by the address of its one static record. A copy of the Categories record
// would be taken for the additional kind, so kinds must be passed by reference.
const CardTable &cardOf(const rsvr3::RowKind &kind)
{
    return &kind == &rsvr3::Categories() ? categoryCard() : additionalCard();
}

// The core's identity documents: their codes or names in list order.
QStringList docTypes(QString Tudl::*part)
{
    // The member pointer chooses names or codes. Both lists come from the same walk over
    // DocTypes(), so the name at an index belongs to the code at that index, which the combo's
    // items and keys rely on.
    QStringList out;
    for (const Tudl &t : DocTypes())
        out << t.*part;
    return out;
}

// Only the three insurance marks can be changed here, and only while the report is not formed; the
// identity fields are shown read only. A ticked mark is stored as "1" and a cleared one as "2",
// not as an empty value.
const CardTable &personCard()
{
    const CardEditable notFormed = EditableUnless("formed");
    static const CardTable t = {
        {.kind = CardKind::Check, .name = "cOPS", .at = {310, 8, 60, 22},
         .caption = "ОПС", .field = "OPS", .editable = notFormed, .checked = "1", .unchecked = "2"},
        {.kind = CardKind::Check, .name = "cOMS", .at = {380, 8, 60, 22}, .caption = "ОМС", .field = "OMS",
         .editable = notFormed, .checked = "1", .unchecked = "2"},
        {.kind = CardKind::Check, .name = "cOSS", .at = {450, 8, 60, 22}, .caption = "ОСС", .field = "OSS",
         .editable = notFormed, .checked = "1", .unchecked = "2"},
        {.kind = CardKind::Number, .name = "eNPP", .at = {60, 36, 50, 22}, .caption = "п/п", .captionWidth = 50,
         .field = "NPP", .editable = NotEditable, .length = 5},
        {.kind = CardKind::Text, .name = "eFM", .at = {160, 36, 130, 22}, .caption = "ФИО", .captionWidth = 40,
         .field = "FM", .editable = NotEditable},
        {.kind = CardKind::Text, .name = "eIM", .at = {330, 36, 110, 22}, .caption = "Имя", .captionWidth = 35,
         .field = "IM", .editable = NotEditable},
        {.kind = CardKind::Text, .name = "eOT", .at = {520, 36, 130, 22}, .caption = "Отчество", .captionWidth = 75,
         .field = "OT", .editable = NotEditable},
        {.kind = CardKind::Date, .name = "dDR", .at = {160, 64, 100, 22}, .caption = "Дата рождения",
         .captionWidth = 150, .field = "DR", .editable = NotEditable},
        {.kind = CardKind::Combo, .name = "cMG", .at = {270, 64, 60, 22}, .field = "MG", .editable = NotEditable,
         .items = {" муж ", " жен "}, .keys = {"m", "g"}},
        {.kind = CardKind::Text, .name = "eGRA", .at = {400, 64, 50, 22}, .caption = "Гражд", .captionWidth = 60,
         .field = "GRA", .editable = NotEditable, .mask = "999"},
        {.kind = CardKind::Combo, .name = "cKUDL", .at = {160, 92, 150, 22}, .caption = "Удостоверение личности",
         .captionWidth = 150, .field = "KUDL", .editable = NotEditable, .items = docTypes(&Tudl::Name),
         .keys = docTypes(&Tudl::Code), .dropDownRows = 9, .dropDownWidth = 140},
        {.kind = CardKind::Label, .name = "tSUDL_G", .at = {315, 92, 80, 22}, .field = "SUDL_G"},
        {.kind = CardKind::Text, .name = "eNUDL", .at = {400, 92, 160, 22}, .field = "NUDL", .editable = NotEditable},
        {.kind = CardKind::Text, .name = "eINN", .at = {160, 120, 120, 22}, .caption = "ИНН", .captionWidth = 150,
         .field = "INN", .editable = NotEditable},
        {.kind = CardKind::Text, .name = "eNST", .at = {400, 120, 120, 22}, .caption = "СНИЛС", .captionWidth = 60,
         .field = "NST", .editable = NotEditable},
    };
    return t;
}

} // namespace

namespace rsvr3 {

// The one record of this kind; its address is its identity for cardOf, partsOf, ShowCard and
// BookOpenInsert. The rows member is a function, so the data module is looked up at each use and
// not when the record is built. Bases and contributions pair by index: SV2 is computed from OP2.
const RowKind &Categories()
{
    static const RowKind k{.objectName = "A17RSV_R3A_bk",
                           .rows = [] { return A17RSV_dm->qA17RSVR3A; },
                           .key = "NMA",
                           .code = "KAT",
                           .rate = "PST",
                           .bases = {S("OP1"), S("OP2"), S("OP3")},
                           .contributions = {S("SV1"), S("SV2"), S("SV3")},
                           .constraint = "UNQ$A17RSV_R3A",
                           .duplicate = "Категория",
                           .caption = "  Сумма выплат и иных вознаграждений",
                           .heading = "F2:  [3.2.1]",
                           .total = true};
    return k;
}

// Has the same shape as Categories with its own key, code and rate fields; DV1 to DV3 are computed
// from DP1 to DP3. With total false, the frame hides the sum label and ShowTotal returns at once.
const RowKind &Additional()
{
    static const RowKind k{.objectName = "A17RSV_R3B_bk",
                           .rows = [] { return A17RSV_dm->qA17RSVR3B; },
                           .key = "NMB",
                           .code = "TAR",
                           .rate = "STA",
                           .bases = {S("DP1"), S("DP2"), S("DP3")},
                           .contributions = {S("DV1"), S("DV2"), S("DV3")},
                           .constraint = "UNQ$A17RSV_R3B",
                           .duplicate = "Категория",
                           .caption = "  Сумма выплат и страховые взносы",
                           .heading = "F3:  [3.2.2]",
                           .total = false};
    return k;
}

}

// --- the lists ------------------------------------------------------------------------

TA17RSV_R3row_frame::TA17RSV_R3row_frame(const rsvr3::RowKind &kind, QWidget *parent) : QWidget(parent), Kind(kind)
{
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    auto *top = new QHBoxLayout;
    lTitle = new QLabel(QString::fromUtf8(kind.heading), this);
    lSVN = new QLabel(this);
    lSVN->setObjectName(QStringLiteral("lSVN"));
    lSVN->setVisible(kind.total);
    top->addWidget(lTitle);
    top->addStretch(1);
    top->addWidget(lSVN);
    root->addLayout(top);
    g = new DBGrid(this);
    g->setObjectName(QStringLiteral("g"));
    // Tab does not stop at the list; it takes the keyboard by a click or by the setFocus of the
    // card's F2 and F3 actions.
    g->setFocusPolicy(Qt::ClickFocus);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    if (kind.total) {
        AddGridColumn(g, 0, S("KAT_G"), 46, 0, QStringLiteral("Катег"), QString());
        AddGridColumn(g, 1, S("VPK_G"), 80, 2, QStringLiteral("Сумма выплат"), QString());
        AddGridColumn(g, 1, S("OPK_G"), 80, 2, QStringLiteral("База для СВ (до превыш)|всего"), QString());
        AddGridColumn(g, 1, S("GPK_G"), 80, 2, QStringLiteral("База для СВ (до превыш)|в т.ч. ГПД"), QString());
        AddGridColumn(g, 1, S("SVK_G"), 80, 2, QStringLiteral("СВ начислено|до превыш"), QString());
    } else {
        AddGridColumn(g, 0, S("TAR"), 46, 0, QStringLiteral("ДТ"), QString());
        AddGridColumn(g, 1, S("DPK_G"), 80, 2, QStringLiteral("Суммы для СВ [ДТ]"), QString());
        AddGridColumn(g, 1, S("DVK_G"), 80, 2, QStringLiteral("СВ [ДТ] начислено"), QString());
    }
    g->installEventFilter(this);
    root->addWidget(g, 1);
    p2 = new QWidget(this);
    auto *bottom = new QHBoxLayout(p2);
    bottom->setContentsMargins(4, 0, 4, 0);
    lIns = new QLabel(QStringLiteral("  Ins"), p2);
    lOpe = new QLabel(QStringLiteral(" Bs"), p2);
    lDel = new QLabel(QStringLiteral(" Del"), p2);
    for (QLabel *l : {lIns, lOpe, lDel})
        bottom->addWidget(l);
    bottom->addStretch(1);
    root->addWidget(p2);
    aIns = new QAction(this);
    aOpe = new QAction(this);
    aDel = new QAction(this);
    for (QAction *a : {aIns, aOpe, aDel}) {
        // Both lists stand in one window and use the same three keys. The widget context limits
        // each action to its own grid, so Ins in one list neither reaches the other nor becomes
        // ambiguous.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        g->addAction(a);
    }
    BindAction(nullptr, QKeySequence(Qt::Key_Insert), aIns, [this] { aInsExecute(); }, nullptr, QStringLiteral("Создать"));
    BindAction(nullptr, QKeySequence(Qt::Key_Backspace), aOpe, [this] { aOpeExecute(); }, nullptr,
               QStringLiteral("Открыть"));
    BindAction(nullptr, QKeySequence(Qt::Key_Delete), aDel, [this] { aDelExecute(); }, nullptr, QStringLiteral("Удалить"));
    Source = new ::DataSource(nullptr, this);
    // The data set belongs to the data module and may still hold another person's rows. It is
    // closed and its person cleared, so the list starts empty until SetPerson and Refresh are
    // called.
    Rows()->close();
    Rows()->setParam(S("NM3_"), QVariant());
    Source->setDataSet(Rows());
    g->setDataSource(Source);
    // The list starts without the keyboard, so its actions and hints start switched off.
    gExit();
}

TA17RSV_R3row_frame::~TA17RSV_R3row_frame()
{
    // The data module may be destroyed before the frame, in which case there is no data set left
    // to close.
    if (A17RSV_dm)
        Rows()->close();
}

::DataSet *TA17RSV_R3row_frame::Rows() const
{
    return Kind.rows();
}

// Sets the query's parameter alone; the rows of the new person appear with the Refresh that must
// follow.
void TA17RSV_R3row_frame::SetPerson(const QVariant &nm3)
{
    Rows()->setParam(S("NM3_"), nm3);
}

// Reads the rows from the database again and returns to the row that was current, found by its key
// and not its number, since an insert or a delete shifts the numbers. A closed or empty list has
// no key to return to, and the search is skipped.
void TA17RSV_R3row_frame::Refresh()
{
    ::DataSet *q = Rows();
    const QVariant key = q->isActive() && !q->isEmpty() ? q->value(QLatin1String(Kind.key)) : QVariant();
    q->close();
    q->open();
    if (key.isValid())
        q->locate(QLatin1String(Kind.key), key);
    ShowTotal();
}

// Adds up SVN over the loaded rows, reading them by row number so that the current row need not
// move. Rows of 100.00 and 250.50 show 350.50; a closed data set leaves the sum at zero.
void TA17RSV_R3row_frame::ShowTotal()
{
    if (!Kind.total)
        return;
    ::DataSet *q = Rows();
    Decimal sum(0, 2);
    if (q->isActive()) {
        const int f = q->fieldByName(S("SVN"))->index();
        for (int row = 0; row < q->recordCount(); ++row)
            sum += rsvcalc::Dec(q->valueAt(row, f));
    }
    lSVN->setText(QStringLiteral("  ") + FormatNumberDash(sum.toVariant(), 2, S(" ")));
}

// Locks adding and deleting but leaves opening alone, because a formed report's rows can still be
// looked at in their read only cards.
void TA17RSV_R3row_frame::SetReadOnly(bool on)
{
    ReadOnly = on;
    if (on) {
        LockAction(aIns, lIns);
        LockAction(aDel, lDel);
    } else {
        UnlockAction(aIns, lIns);
        UnlockAction(aDel, lDel);
    }
    // Unlocked is not lit: the list's keys act only while it has the keyboard.
    g->hasFocus() ? gEnter() : gExit();
}

void TA17RSV_R3row_frame::gEnter()
{
    EnableActions({aIns, aOpe, aDel}, p2);
}

void TA17RSV_R3row_frame::gExit()
{
    DisableActions({aIns, aOpe, aDel}, p2);
    // The current row shows only while the list has the keyboard (it is marked again
    // when the list takes the keyboard back).
    if (g->selectionModel())
        g->selectionModel()->clearSelection();
}

// The events are watched, not consumed: they go on to the grid, which needs them for its own focus
// handling.
bool TA17RSV_R3row_frame::eventFilter(QObject *o, QEvent *e)
{
    if (o == g && e->type() == QEvent::FocusIn)
        gEnter();
    else if (o == g && e->type() == QEvent::FocusOut)
        gExit();
    return QWidget::eventFilter(o, e);
}

// The common frame of the three commands. The list's actions are off while the command runs, so a
// key cannot start a second one over an open card. The rows are then read again whatever the
// outcome, and the actions are lit only if the grid has the keyboard.
void TA17RSV_R3row_frame::RunCommand(const std::function<void()> &command)
{
    if (g->selectionModel())
        g->selectionModel()->clearSelection();
    RunWithActionsDisabled(window(), {aIns, aOpe, aDel}, p2, command);
    Refresh();
    if (g->hasFocus())
        gEnter();
}

void TA17RSV_R3row_frame::ShowCard()
{
    if (&Kind == &rsvr3::Categories()) {
        TA17RSV_R3A_bk *bk = nullptr;
        ShowBook(bk, 0, window(), nullptr);
    } else {
        TA17RSV_R3B_bk *bk = nullptr;
        ShowBook(bk, 0, window(), nullptr);
    }
    // A card closed by Esc can leave the row in edit even when nothing was typed, because
    // Calculate starts an edit on opening an automatic row. The same cancel removes an inserted
    // row that was never posted. Without it the Refresh that follows would close a data set with a
    // pending change.
    if (Rows()->isEditing())
        Rows()->cancel();
}

void TA17RSV_R3row_frame::aInsExecute()
{
    if (ReadOnly || !Rows()->isActive())
        return;
    RunCommand([this] {
        ::DataSet *q = Rows();
        // The new row is filled in but not posted here: key, person and automatic mode come first,
        // and the code is chosen in the card's BookOpenInsert, which posts it. The person comes
        // from the query's own parameter, so the row belongs to the list on screen.
        q->insert();
        ClearDataFields(*q);
        q->setValue(QLatin1String(Kind.key), zr_dm->NextId());
        q->setValue(S("NM3"), q->param(S("NM3_")));
        q->setValue(S("AVT"), S("a"));
        ShowCard();
    });
}

void TA17RSV_R3row_frame::aOpeExecute()
{
    // ReadOnly is not tested, unlike in the other two commands: opening is allowed in a formed
    // report.
    if (!Rows()->isActive() || Rows()->isEmpty())
        return;
    RunCommand([this] { ShowCard(); });
}

void TA17RSV_R3row_frame::aDelExecute()
{
    if (ReadOnly || !Rows()->isActive() || Rows()->isEmpty())
        return;
    RunCommand([this] {
        if (!AskYesNo(QString(), QStringLiteral("Удалить"), QString(), 1, 1, g))
            return;
        try {
            Rows()->remove();
        } catch (const std::exception &e) {
            // The refusal is handled inside the command, so RunCommand still goes on to read the
            // list again.
            SayDeleteRefusal(e);
        }
    });
}

TA17RSV_R3A_frame::TA17RSV_R3A_frame(QWidget *parent) : TA17RSV_R3row_frame(rsvr3::Categories(), parent)
{
    setObjectName(QStringLiteral("A17RSV_R3A_frame"));
}

TA17RSV_R3B_frame::TA17RSV_R3B_frame(QWidget *parent) : TA17RSV_R3row_frame(rsvr3::Additional(), parent)
{
    setObjectName(QStringLiteral("A17RSV_R3B_frame"));
}

// --- the row cards --------------------------------------------------------------------

TA17RSV_R3row_bk::TA17RSV_R3row_bk(const rsvr3::RowKind &kind, QWidget *parent) : Tzr_bk(parent), Kind(kind)
{
    setObjectName(QLatin1String(kind.objectName));
    resize(580, 294);
    // The editors must exist before they are looked up by name below, and before the parts that
    // refer to them by name are declared.
    CreateEditors(cardOf(kind));
    DeclareParts(partsOf(kind));
    cAVT = Editor<TZRComboBoxEh>("cAVT");
    // The editors follow the order of the contribution fields, with the name built from the field:
    // SV1 is found as eSV1.
    for (const QString &f : kind.contributions)
        Contributions << Editor<TZRNumberEditEh>(QByteArray("e" + f.toLatin1()).constData());
}

TA17RSV_R3row_bk::~TA17RSV_R3row_bk() = default;

void TA17RSV_R3row_bk::FormShow()
{
    setWindowTitle(QString::fromUtf8(Kind.caption));
    DataSet = Kind.rows();
    Formed = RsvReportFormed();
    Buttons = Formed ? quint8(bbCancel) : quint8(bbSave | bbCancel);
    // The setup is done on the first show only. A second connect would run Calculate twice for
    // every change.
    if (!m_setUp) {
        m_setUp = true;
        SetupEditors(cardOf(Kind), {.sources = {Tzr_bk::DataSource}, .conditions = {{"formed", Formed}}});
        FollowComputedFields(this);
        connect(DataSet, &::DataSet::fieldChanged, this, [this](Field *f) {
            if (!f)
                return;
            // Only the mode and the three bases matter to the result: a change of OP1
            // recalculates, a change of GP1 or of a contribution does not.
            const QString name = f->name();
            if (name == S("AVT") || Kind.bases.contains(name))
                Calculate();
        });
    }
    Tzr_bk::FormShow();
    if (Formed)
        bCancel->setText(QStringLiteral("Закрыть"));
    // Run at opening too, since the contribution cells must be locked or unlocked to match the
    // row's mode before anything is changed.
    Calculate();
}

void TA17RSV_R3row_bk::FormClose()
{
    // Set before the base class closes the card, so that a field change raised while closing
    // cannot make Calculate put the row back into edit.
    m_closing = true;
    Tzr_bk::FormClose();
}

// Brings the contributions in line with the mode. In automatic mode all three months are
// rewritten, each from its own base and the row's rate, so a change of OP2 also writes SV1 and SV3
// again. In manual mode the stored figures stay and their cells open for typing. A row being
// inserted is passed over, as its rate is known only once the code is posted; BookOpenInsert calls
// here again after that.
void TA17RSV_R3row_bk::Calculate()
{
    if (Formed || m_closing || m_calculating || !DataSet || DataSet->isEmpty()
        || DataSet->state() == DataSet::Insert)
        return;
    // The edit and the values written below can raise fieldChanged again; the flag turns such
    // nested calls away until the three months are done.
    m_calculating = true;
    const bool automatic = DataSet->fieldByName(S("AVT"))->asString() == S("a");
    // Computed contributions look and act as every read-only field: grey, no tab stop.
    for (TZRNumberEditEh *e : Contributions)
        automatic ? DisableNumberEdit(e) : EnableNumberEdit(e);
    if (automatic) {
        // The row must be in edit before a value can be set. This is why merely opening an
        // automatic row can leave an edit pending.
        if (!DataSet->isEditing())
            DataSet->edit();
        const Decimal rate = rsvcalc::Dec(DataSet->value(QLatin1String(Kind.rate)));
        for (int m = 0; m < 3; ++m)
            DataSet->setValue(Kind.contributions[m],
                              rsvcalc::Contribution(rsvcalc::Dec(DataSet->value(Kind.bases[m])), rate).toVariant());
    }
    m_calculating = false;
}

// Asks for the code before anything else and posts the row with it at once, so a duplicate is
// refused before any sums are typed. Once posted the row exists, and leaving by Esc drops just the
// later changes.
void TA17RSV_R3row_bk::BookOpenInsert()
{
    QString code;
    if (&Kind == &rsvr3::Categories()) {
        if (const std::unique_ptr<TA17RSV_V_KAT> chosen = TA17RSV_V_KAT_fm::Choose(this, ARSV_dm->Year(), QString()))
            code = chosen->KAT;
    } else if (const std::unique_ptr<TA17RSV_V_DOP> chosen = TA17RSV_V_DOP_fm::Choose(this, QString())) {
        code = chosen->TAR;
    }
    // Nothing was chosen: the card closes with the row still unposted, and ShowCard cancels it.
    if (code.isEmpty()) {
        done(mrCancel);
        return;
    }
    DataSet->setValue(QLatin1String(Kind.code), code);
    try {
        DataSet->post();
    } catch (const DbError &e) {
        ShowRefused(e, Kind.constraint, Kind.duplicate, this);
        // A refused code closes the card; the row is still being inserted and is dropped by
        // ShowCard.
        done(mrCancel);
        return;
    }
    // The rate follows the code: the row is read back with its computed fields.
    DataSet->refresh();
    Calculate();
    FocusFirstEditor();
}

TA17RSV_R3A_bk::TA17RSV_R3A_bk(QWidget *parent) : TA17RSV_R3row_bk(rsvr3::Categories(), parent) {}

TA17RSV_R3B_bk::TA17RSV_R3B_bk(QWidget *parent) : TA17RSV_R3row_bk(rsvr3::Additional(), parent) {}

// --- the person card ------------------------------------------------------------------

TA17RSV_R3_bk::TA17RSV_R3_bk(QWidget *parent) : Tzr_bk(parent)
{
    setObjectName(QStringLiteral("A17RSV_R3_bk"));
    resize(700, 560);
    CreateEditors(personCard());
    cOPS = Editor<TZRCheckBoxEh>("cOPS");
    lFIO = new QLabel(QStringLiteral("F1:  [3.1]  "), pBlank);
    lFIO->setGeometry(8, 8, 150, 22);
    auto *own = new QLabel(QStringLiteral("Признак застрахованного лица в системе:"), pBlank);
    own->setGeometry(60, 8, 245, 22);
    F2 = new TA17RSV_R3A_frame(pBlank);
    F2->setGeometry(8, 150, 680, 190);
    F3 = new TA17RSV_R3B_frame(pBlank);
    F3->setGeometry(8, 345, 680, 170);
    // Window context makes F1 to F3 work wherever the keyboard is in the card. The actions are
    // also added to the card, because a Qt action's shortcut works only when the action belongs to
    // a widget.
    for (QAction **a : {&aF1, &aF2, &aF3}) {
        *a = new QAction(this);
        (*a)->setShortcutContext(Qt::WindowShortcut);
        addAction(*a);
    }
    aF1->setShortcut(Qt::Key_F1);
    aF2->setShortcut(Qt::Key_F2);
    aF3->setShortcut(Qt::Key_F3);
    connect(aF1, &QAction::triggered, this, [this] { aF1Execute(); });
    connect(aF2, &QAction::triggered, this, [this] { aF2Execute(); });
    connect(aF3, &QAction::triggered, this, [this] { aF3Execute(); });
}

TA17RSV_R3_bk::~TA17RSV_R3_bk() = default;

void TA17RSV_R3_bk::FormShow()
{
    setWindowTitle(QStringLiteral("  "));
    DataSet = A17RSV_dm->qA17RSVR3;
    Formed = RsvReportFormed();
    // Esc still cancels an open card; a formed one offers only "Закрыть".
    Buttons = Formed ? quint8(bbCancel) : quint8(bbSave);
    if (!m_setUp) {
        m_setUp = true;
        SetupEditors(personCard(), {.sources = {Tzr_bk::DataSource}, .conditions = {{"formed", Formed}}});
    }
    Tzr_bk::FormShow();
    if (Formed)
        bCancel->setText(QStringLiteral("Закрыть"));
    // The order matters: the person is set before Refresh opens the query with it, and the lock
    // comes once the rows are there. Both lists are refilled on every show, since the card may be
    // on another person.
    for (TA17RSV_R3row_frame *f : std::initializer_list<TA17RSV_R3row_frame *>{F2, F3}) {
        f->SetPerson(DataSet->value(S("NM3")));
        f->Refresh();
        f->SetReadOnly(Formed);
    }
    // A person being inserted is left to BookOpenInsert, which makes the same call; an existing
    // one goes straight to the first list.
    if (DataSet->state() != DataSet::Insert)
        aF2Execute();
}

void TA17RSV_R3_bk::aF1Execute()
{
    cOPS->setFocus();
}

// The person is posted before the list gets the keyboard, so rows are not added under an unsaved
// person. If the post is refused, the keyboard stays where it was. gEnter is called outright
// because setFocus sends no focus event when the grid already has the keyboard.
void TA17RSV_R3_bk::aF2Execute()
{
    if (!PostPerson())
        return;
    F2->g->setFocus();
    F2->gEnter();
}

void TA17RSV_R3_bk::aF3Execute()
{
    if (!PostPerson())
        return;
    F3->g->setFocus();
    F3->gEnter();
}

void TA17RSV_R3_bk::BookOpenInsert()
{
    lFIO->setText(QStringLiteral("F1:  [3.1]  "));
    aF2Execute();
}

// True means there is nothing left to post, which includes a row that was not being edited. False
// means the refusal was already shown and the row is still in edit, so callers just stop.
bool TA17RSV_R3_bk::PostPerson()
{
    if (!DataSet->isEditing())
        return true;
    try {
        DataSet->post();
        return true;
    } catch (const DbError &e) {
        // The card stays open with what was typed.
        ShowRefused(e, "UNQ$A17RSV_R3", "Период", this);
        return false;
    }
}

void TA17RSV_R3_bk::BookSave()
{
    // Editing in the cells is finished first so that the last typed value is in the row when it is
    // posted. If either step fails the card stays open.
    if (ZRFinishEditing(this) && PostPerson())
        done(mrOk);
}

// Reads the persons of report nmr anew and makes nm3 the current row, which the card then edits. A
// person not found gives mrCancel without showing a card, the same result as a cancelled one.
int ShowRsvPerson(QWidget *control, qint64 nmr, const QVariant &nm3)
{
    ::DataSet *q = A17RSV_dm->qA17RSVR3;
    q->close();
    q->setParam(S("NMR_"), nmr);
    q->open();
    if (!q->locate(S("NM3"), nm3))
        return Tzr_bk::mrCancel;
    TA17RSV_R3_bk *bk = nullptr;
    const int r = ShowBook(bk, 0, control, nullptr);
    // Drops marks changed but not posted, so that the data set is not left in edit for the next
    // user of the data module.
    if (q->isEditing())
        q->cancel();
    return r;
}
