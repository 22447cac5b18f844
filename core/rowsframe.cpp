/*
 * Builds a reusable list of rows belonging to one report: a grid with its toolbar, popup menu and
 * key hints, and a small window of column totals. Both are described by a spec, so the callers
 * supply datasets, cards and captions. SetReport binds the dataset to a report and leaves it
 * closed, and Refresh then opens it. The insert, open, delete and totals commands go through Run,
 * which holds the list's actions off while a window stands over it and then calls Changed.
 * Inserting and opening both end in ShowCard, which drops an edit left unposted and brings the
 * grid up to date.
 */
#include "core/rowsframe.h"

#include "core/dbrefusal.h"
#include "core/markedrows.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zrcontrols.h"
#include "core/zrforms.h"
#include "core/zrfuncs.h"
#include "platform/common/decimal.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/dberror.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/guards.h"
#include "platform/ui/tags.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QScopeGuard>
#include <QSet>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>

// Returns a pointer that stays good for the life of the program, for names built at run time but
// handed on as const char*. The set never drops an entry, and a rehash moves the QByteArray
// objects but not their heap bytes. Asking twice for the same name gives the same pointer. The set
// has no lock, so call it from the GUI thread only.
const char *KeptName(const QByteArray &name)
{
    static QSet<QByteArray> names;
    return names.insert(name)->constData();
}


TSums_bk::TSums_bk(SumsSpec spec, QWidget *parent) : Tzr_bk(parent), m_spec(std::move(spec))
{
    setObjectName(QStringLiteral("Sums_bk"));
    CardTable &t = m_table;
    // The in-line layout returns early, so a box's heading and unit and the spec's hundred have no
    // effect in it. Each box advances x by 136: three boxes stand at 8, 144 and 280, x ends at 416
    // and the window is 418 wide; with two the minimum of 400 holds.
    if (m_spec.inLine) {
        constexpr int BoxWidth = 130, Gap = 6;
        int x = 8;
        for (const SumsSpec::Box &b : m_spec.boxes) {
            auto *h = new QLabel(QString::fromUtf8(b.caption), pBlank);
            h->setObjectName(QLatin1String(KeptName(QByteArray("l") + b.field)));
            h->setGeometry(x, 8, BoxWidth, 16);
            t << CardEditor{.kind = CardKind::Number, .name = KeptName(QByteArray("e") + b.field), .at = {x, 26, BoxWidth, 22},
                            .editable = NotEditable, .length = b.length, .decimals = b.decimals};
            x += BoxWidth + Gap;
        }
        CreateEditors(t);
        resize(std::max(400, x + 2), 26 + 22 + 60);
        return;
    }
    int y = 8;
    for (const SumsSpec::Box &b : m_spec.boxes) {
        if (b.heading) {
            auto *h = new QLabel(QString::fromUtf8(b.heading), pBlank);
            h->setGeometry(8, y, 360, 16);
            y += 18;
        }
        t << CardEditor{.kind = CardKind::Number, .name = KeptName(QByteArray("e") + b.field), .at = {190, y, 130, 22},
                        .caption = b.caption, .captionWidth = 180, .editable = NotEditable, .length = b.length,
                        .decimals = b.decimals};
        if (b.unit) {
            auto *u = new QLabel(QString::fromUtf8(b.unit), pBlank);
            u->setObjectName(QLatin1String(KeptName(QByteArray("l") + b.field + "Unit")));
            u->setGeometry(324, y + 3, 14, 16);
        }
        y += 28;
    }
    CreateEditors(t);
    resize(400, y + 60);
    // By now y has moved 28 past the last box, so y - 25 sets the label 3 below that box's top,
    // whichever field the spec names. It starts at 342, clear of the unit label that ends at 338,
    // and stays hidden until FormShow knows the sum.
    if (m_spec.hundred) {
        lHundred = new QLabel(QStringLiteral("# 100 %"), pBlank);
        lHundred->setObjectName(QStringLiteral("lHundred"));
        lHundred->setStyleSheet(QStringLiteral("color: maroon"));
        lHundred->setGeometry(342, y - 25, 50, 16);
        lHundred->hide();
    }
}

// Finds the editor by the "e" + field name the constructor gave it, so the prefix must stay the
// same in both places.
TZRNumberEditEh *TSums_bk::Box(const char *field) const
{
    return Editor<TZRNumberEditEh>(QByteArray("e").append(field).constData());
}

void TSums_bk::FormShow()
{
    setWindowTitle(QStringLiteral("  Сумма"));
    Buttons = bbCancel | bbClose;
    // The editors are set up on the first show only, while the sums below are computed anew on
    // each one.
    if (!m_setUp) {
        m_setUp = true;
        SetupEditors(m_table, {});
    }
    Tzr_bk::FormShow();
    // Every row of the report's section, whatever is selected; the list keeps its row.
    ::DataSet *rows = m_spec.dataSet();
    // Values are read by row index, which leaves the current row alone. A value that gives no
    // Decimal, such as an empty one, is skipped, and a closed dataset leaves each box at zero.
    for (const SumsSpec::Box &b : m_spec.boxes) {
        Decimal sum(0, b.decimals);
        if (rows->isActive()) {
            const int f = rows->fieldByName(QLatin1String(b.field))->index();
            for (int i = 0; i < rows->recordCount(); ++i)
                if (const std::optional<Decimal> v = Decimal::fromVariant(rows->valueAt(i, f)))
                    sum += *v;
        }
        Box(b.field)->setText(sum.rescaled(b.decimals).toString(b.decimals, TZRNumberEditEh::DecimalSeparator));
        // The sum is compared at five decimals: 99.99 shows the label, 100.00 hides it. A list
        // without rows sums to 0 and so shows it too.
        if (lHundred && qstrcmp(b.field, m_spec.hundred) == 0)
            lHundred->setVisible(sum.rescaled(5) != Decimal::fromInt(100));
    }
}

// --- list frame -----------------------------------------------------------------------------

TRowsFrame::TRowsFrame(RowsFrameSpec spec, QWidget *parent) : QWidget(parent), m_spec(std::move(spec))
{
    setObjectName(QLatin1String(m_spec.name));
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    tb = new QToolBar(this);
    auto tool = [this](const char *name) {
        auto *b = new QToolButton(tb);
        b->setObjectName(QLatin1String(name));
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        tb->addWidget(b);
        return b;
    };
    tbIns = tool("tbIns");
    tbOpe = tool("tbOpe");
    tbDel = tool("tbDel");
    // tbSum is made only when the spec has a totals window, and aSum is bound to a key and the
    // menu under the same condition below.
    if (m_spec.sums)
        tbSum = tool("tbSum");
    if (m_spec.title) {
        auto *top = new QHBoxLayout;
        lTitle = new QLabel(QString::fromUtf8(m_spec.title), this);
        top->addWidget(lTitle);
        if (m_spec.toolsAtRight)
            top->addStretch(1);
        top->addWidget(tb);
        if (!m_spec.toolsAtRight)
            top->addStretch(1);
        root->addLayout(top);
    } else {
        root->addWidget(tb);
    }

    g = new DBGrid(this);
    g->setObjectName(QStringLiteral("g"));
    g->setSelectionMode(QAbstractItemView::ExtendedSelection);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    if (m_spec.titlePointSize > 0) {
        QFont title = g->horizontalHeader()->font();
        title.setPointSize(m_spec.titlePointSize);
        g->horizontalHeader()->setFont(title);
    }
    for (const RowsColumn &c : m_spec.columns) {
        // The column is appended and then reached as last(), so keepWidth must be set before
        // another column is added.
        AddGridColumn(g, 0, QLatin1String(c.field), c.width, c.align, c.title, c.format);
        g->columns().last().keepWidth = c.keepWidth;
    }
    // Lets eventFilter see the grid gain and lose focus, which is what switches the actions on and
    // off.
    g->installEventFilter(this);
    g->setTitleLines(m_spec.titleLines);
    g->setFitToWidth(m_spec.fitWidth);
    g->setAlwaysShowSelection(m_spec.selectionAlways);
    root->addWidget(g, 1);

    p2 = new QWidget(this);
    p2->setObjectName(QStringLiteral("p2"));
    auto *bottom = new QHBoxLayout(p2);
    bottom->setContentsMargins(4, 2, 4, 2);
    auto label = [this, bottom](const QString &t) {
        auto *l = new QLabel(t, p2);
        bottom->addWidget(l);
        return l;
    };
    lIns = label(QStringLiteral("  Ins"));
    lOpe = label(QStringLiteral(" Bs"));
    lDel = label(QStringLiteral(" Del"));
    for (const QString &t : m_spec.keyLabels) {
        // Tag 1 exempts a label from the focus switching, as it does for aSum and aAll below; Run
        // switches such labels off by itself.
        QLabel *l = label(t);
        if (m_spec.totalsAlways)
            setTag(l, 1);
    }
    bottom->addStretch(1);
    for (const QString &t : m_spec.rightKeyLabels)
        label(t);
    root->addWidget(p2);

    pm = new QMenu(this);
    g->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(g, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { pm->popup(g->viewport()->mapToGlobal(pos)); });
    // All five actions are created even when the spec has no totals, because Actions() lists aSum
    // unconditionally and its users dereference what they get. Being added to the grid with this
    // context, their keys work only while the grid or a child of it has the focus.
    for (QAction **a : {&aIns, &aOpe, &aDel, &aSum, &aAll}) {
        *a = new QAction(this);
        (*a)->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        g->addAction(*a);
    }
    BindAction(pm, QKeySequence(Qt::Key_Insert), aIns, [this] { aInsExecute(); }, tbIns, QStringLiteral("Создать"));
    BindAction(pm, QKeySequence(Qt::Key_Backspace), aOpe, [this] { aOpeExecute(); }, tbOpe, QStringLiteral("Открыть"));
    BindAction(pm, QKeySequence(Qt::Key_Delete), aDel, [this] { aDelExecute(); }, tbDel, QStringLiteral("Удалить"));
    if (m_spec.sums)
        BindAction(pm, QKeySequence(Qt::ALT | Qt::Key_S), aSum, [this] { aSumExecute(); }, tbSum, QStringLiteral("Сумма"));
    BindAction(pm, QKeySequence(Qt::CTRL | Qt::Key_A), aAll, [this] { aAllExecute(); }, nullptr,
               QStringLiteral("Выделить все"));
    if (m_spec.totalsAlways) {
        // Not switched with the others: they work on a formed report too, and the
        // totals open from any control of the window, not only from the list.
        setTag(aSum, 1);
        setTag(aAll, 1);
        aSum->setShortcutContext(Qt::WindowShortcut);
    }

    Rows = m_spec.dataSet();
    m_source = new ::DataSource(nullptr, this);
    m_source->setDataSet(Rows);
    g->setDataSource(m_source);
    // The grid has no focus yet, so the commands start switched off and the first FocusIn turns
    // them on.
    DisableActions(Actions(), p2);
}

TRowsFrame::~TRowsFrame()
{
    // What the grid sends while Qt deletes it must not reach a frame class already gone.
    SilenceDescendants(this);
}

// Includes the commands added through AddCommand, so they follow the same focus and Run switching
// as the built-in ones.
QList<QAction *> TRowsFrame::Actions() const
{
    return QList<QAction *>{aIns, aOpe, aDel, aSum, aAll} + m_extra;
}

int TRowsFrame::ToolsWidth() const
{
    // With a title the first item is the row layout holding title and tools, and its whole width
    // counts. Without one the item is the toolbar itself, whose layout() is null, so the toolbar's
    // own hint is used.
    QLayoutItem *top = layout()->itemAt(0);
    return top && top->layout() ? top->layout()->sizeHint().width() : tb->sizeHint().width();
}

// Adds a button, a menu entry and a key for one more command. `run` is bound as given: a command
// that opens a window over the list has to call Run itself to have the other actions held off, and
// `keep` may be null.
QAction *TRowsFrame::AddCommand(const char *button, QToolButton **keep, const QKeySequence &key,
                                const QString &caption, const std::function<void()> &run)
{
    auto *b = new QToolButton(tb);
    b->setObjectName(QLatin1String(button));
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    tb->addWidget(b);
    if (keep)
        *keep = b;
    auto *a = new QAction(this);
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    g->addAction(a);
    BindAction(pm, key, a, run, b, caption);
    m_extra << a;
    // A command added while the focus is elsewhere starts off like the rest; the next FocusIn
    // enables it.
    if (!g->hasFocus())
        DisableActions({a}, nullptr);
    return a;
}

bool TRowsFrame::eventFilter(QObject *o, QEvent *e)
{
    // The actions act on the list whose grid has the focus.
    if (o == g && e->type() == QEvent::FocusIn)
        EnableActions(Actions(), p2);
    else if (o == g && e->type() == QEvent::FocusOut)
        DisableActions(Actions(), p2);
    return QWidget::eventFilter(o, e);
}

// Locks inserting and deleting for a formed report, and opening only where the spec says lockOpen.
// The flag is kept as well, because Refused and aOpeExecute test it whatever state the actions are
// in.
void TRowsFrame::SetReadOnly(bool formed)
{
    m_formed = formed;
    if (formed) {
        LockAction(aIns, lIns);
        LockAction(aDel, lDel);
        if (m_spec.lockOpen)
            LockAction(aOpe, lOpe);
    } else {
        UnlockAction(aIns, lIns);
        UnlockAction(aDel, lDel);
        if (m_spec.lockOpen)
            UnlockAction(aOpe, lOpe);
    }
    // Unlocking must not leave commands live while the keyboard is in another control, so the
    // focus rule is applied again.
    if (!g->hasFocus())
        DisableActions(Actions(), p2);
}

// Only closes the rows and sets the parameter, named as the parent column plus an underscore (NMR
// gives NMR_); call Refresh to see them. InsertRow reads the same parameter back for the parent of
// a new row.
void TRowsFrame::SetReport(const QVariant &nmr)
{
    Rows->close();
    Rows->setParam(QLatin1String(m_spec.parent) + QLatin1Char('_'), nmr);
}

void TRowsFrame::Refresh()
{
    Rows->reopen();
    if (!Rows->isActive())
        Rows->open();
    g->fitToWidth();
}

// Runs a command with the list's actions off and then calls Changed, if set. Changed is called
// even when the user declined or only looked at the totals, so it must tolerate nothing having
// changed.
void TRowsFrame::Run(const std::function<void()> &command)
{
    const bool focused = g->hasFocus();
    // While a card or the totals stand over the list, every command of the list is
    // off, those that work whatever has the keyboard (tag 1) too; a locked one stays
    // as it is.
    QList<QPointer<QObject>> always;
    // Records only what was enabled, so an item that was already off is not switched on
    // afterwards. The pointers are guarded because the command may destroy an object before they
    // are used again.
    const auto off = [&always](QObject *o, bool enabled) {
        if (tagOf(o) == 1 && enabled) {
            always << o;
            o->setProperty("enabled", false);
        }
    };
    for (QAction *a : Actions())
        off(a, a->isEnabled());
    for (QLabel *l : p2->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly))
        off(l, l->isEnabled());
    // A scope guard, so the tagged items come back on even if the command throws. It fires on
    // leaving the function, after the focus check at the end.
    const auto on = qScopeGuard([&always] {
        for (const QPointer<QObject> &o : std::as_const(always))
            if (o)
                o->setProperty("enabled", true);
    });
    RunWithActionsDisabled(window(), Actions(), p2, [&] {
        command();
        if (Changed)
            Changed();
    });
    // Applies when the command was started from another control, such as the totals by Alt+S: the
    // grid had no focus before or after, so its own commands go off again.
    if (!focused && !g->hasFocus())
        DisableActions(Actions(), p2);
}

// True means the command must stop. The message appears only where the spec has refuseFormed;
// elsewhere the command ends silently.
bool TRowsFrame::Refused()
{
    if (!m_formed)
        return false;
    if (m_spec.refuseFormed)
        ShowInfo(QString(), QStringLiteral("= Запрет ="), QStringLiteral("Период закрыт"), g);
    return true;
}

void TRowsFrame::ShowCard()
{
    // A negative cardAlign means the card uses the frame's own alignment.
    ShowBookForm(m_spec.card(), m_spec.cardAlign >= 0 ? quint8(m_spec.cardAlign) : m_spec.align, g, nullptr);
    // A row still being edited here was not posted by the card, so cancelling discards it; this is
    // how a new row from InsertRow vanishes when its card is abandoned.
    if (Rows->isEditing())
        Rows->cancel();
    if (m_spec.order && Rows->isActive())
        Rows->sortBy(QLatin1String(m_spec.order));
    else
        Refresh();
}

void TRowsFrame::aInsExecute()
{
    if (Refused())
        return;
    g->clearSelection();
    Run([this] { InsertRow(nullptr); });
}

// Starts a new row and opens its card without posting it. Key and parent are set first, then the
// spec's defaults, then `values`, so each later step can override the earlier ones. The formed
// check and Run are not in here: aInsExecute supplies both, and another caller has to do the same.
void TRowsFrame::InsertRow(const std::function<void(::DataSet &)> &values)
{
    const QString parent = QLatin1String(m_spec.parent);
    if (m_spec.append)
        Rows->append();
    else
        Rows->insert();
    ClearDataFields(*Rows);
    Rows->setValue(QLatin1String(m_spec.key), zr_dm->NextId());
    Rows->setValue(parent, Rows->param(parent + QLatin1Char('_')));
    if (m_spec.defaults)
        m_spec.defaults(*Rows);
    if (values)
        values(*Rows);
    ShowCard();
}

void TRowsFrame::aOpeExecute()
{
    // A formed report's card still opens unless the spec sets lockOpen.
    if (Rows->isEmpty() || (m_formed && m_spec.lockOpen))
        return;
    g->clearSelection();
    Run([this] { ShowCard(); });
}

// Deletes the marked rows, or the current row when none is marked. Marked rows go either all or
// none, or one by one with the refused ones kept, as the spec's allOrNone says; a single unmarked
// row takes the second way in both cases.
void TRowsFrame::aDelExecute()
{
    if (Refused() || Rows->isEmpty())
        return;
    Run([this] {
        const QList<int> marked = MarkedGridRows(g);
        const QString question = marked.isEmpty() ? QStringLiteral("Удалить") : QStringLiteral("Удалить \"выделенные\"");
        if (!AskYesNo(QString(), question, QString(), 1, m_spec.align, g))
            return;
        if (m_spec.allOrNone && !marked.isEmpty()) {
            // All the marked rows or none: a row the database refuses keeps every one.
            const int f = Rows->fieldByName(QLatin1String(m_spec.key))->index();
            // The deletion is given key values, not grid positions, and works on the table through
            // the database, so the list must be read again after it.
            QList<qint64> keys;
            for (int row : marked)
                keys << Rows->valueAt(row, f).toLongLong();
            try {
                DeleteRowsAllOrNone(zr_dm->db, Rows->table().table, QLatin1String(m_spec.key), keys);
            } catch (const std::exception &e) {
                // None deleted: every mark stays where it was.
                if (IsProtectedRowRefusal(e))
                    ShowInfo(QString(), QStringLiteral("= Запрет ="),
                             QStringLiteral("Строки не удалены. ")
                                 + MarkedRowsCountText(int(keys.size()), 0, DeletedWords()),
                             g);
                else
                    SayMarkedRowsStopped(e, int(keys.size()), 0, DeletedWords());
                return;
            }
            g->clearSelection();
            Refresh();
            return;
        }
        // Each row goes in its own statement: what the database lets go is deleted,
        // what it keeps stays and is named once.
        // Any other failure deletes none of them: the rows are read again with every
        // mark in place, and the cause is said with the counts.
        const MarkedRowKeys keys = KeysOfRows(*Rows, marked);
        int kept = 0;
        try {
            kept = RemoveRowsKeepingRefused(*Rows, marked.isEmpty() ? QList<int>{Rows->recNo()} : marked);
        } catch (const std::exception &e) {
            // With nothing marked there are no marks to restore and no counts to give, so only the
            // cause is said.
            if (marked.isEmpty()) {
                SayDeleteRefusal(e);
                g->clearSelection();
                return;
            }
            RereadMarked(g, *Rows, keys);
            SayMarkedRowsStopped(e, int(marked.size()), 0, DeletedWords());
            return;
        }
        g->clearSelection();
        // Read again: the database may take other rows with the deleted ones. The rows
        // it kept stay marked.
        Refresh();
        MarkRowsByKey(g, *Rows, keys);
        // With five rows marked and two refused, the message gets 5 and 2; a single unmarked row
        // that was refused gets the short one.
        if (kept && !marked.isEmpty())
            SayMarkedRowsKept(int(marked.size()), kept);
        else if (kept)
            ShowError(QStringLiteral("Запрет"));
    });
}

void TRowsFrame::aSumExecute()
{
    // aSum exists even without a totals window, so the command checks for one before calling it.
    // It does not ask Refused, since totals change nothing.
    if (!m_spec.sums)
        return;
    g->clearSelection();
    Run([this] { ShowBookForm(m_spec.sums(), m_spec.align, g, nullptr); });
}

void TRowsFrame::aAllExecute()
{
    g->selectAll();
}

