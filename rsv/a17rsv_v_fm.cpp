/*
 * Builds modal pickers over in-memory code lists. The base window lays out the grid, actions and
 * focus handling from a Shape, and the derived pickers supply only the Shape and the list table. A
 * call runs from Choose through ShowPicker, which builds the window, places the cursor and runs
 * it; Enter makes the row object through TakeChoice before the window closes, and ShowPicker moves
 * it out to the caller. The list must stay open until that object is made, because closing the
 * form closes the list.
 */
#include "rsv/a17rsv_v_fm.h"

#include "core/mainwindow.h"
#include "core/zrfuncs.h"
#include "platform/db/datasource.h"
#include "platform/db/memtable.h"
#include "platform/ui/dbgrid.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolBar>
#include <QVBoxLayout>

TA17RSV_V_fm::TA17RSV_V_fm(QWidget *owner, const Shape &shape, MemTable *list)
    : Tzr_fm(owner), List(list), m_shape(shape)
{
    // The derived constructors create the list with a null owner, since the window does not exist
    // yet when the base arguments are evaluated. From here the window frees it.
    List->setParent(this);
    setWindowTitle(shape.caption);
    resize(shape.width, shape.height);
    if (IMainWindow *main = MainWindow()) {
        const QRect m = main->FrameGeometry();
        // Puts the picker 11 pixels inside the main window's right edge, centred vertically. With
        // a main frame at 0,0 of 1280 by 900 and a picker of 300 by 500, that gives x = 1280 - 300
        // - 11 = 969 and y = 400 / 2 = 200.
        move(m.left() + m.width() - width() - 11, m.top() + (m.height() - height()) / 2);
    }

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    p1 = new QWidget(this);
    p1->setFixedHeight(26);
    auto *top = new QHBoxLayout(p1);
    top->setContentsMargins(0, 0, 0, 0);
    tb1 = new QToolBar(p1);
    tb2 = new QToolBar(p1);
    tb2->setFixedWidth(50);
    top->addWidget(tb1);
    top->addStretch(1);
    top->addWidget(tb2);
    root->addWidget(p1);

    g = new DBGrid(this);
    g->setObjectName(QStringLiteral("g"));
    g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    g->setTabKeyNavigation(false);
    g->setTag(1);
    for (const Column &c : shape.columns)
        AddGridColumn(g, 0, QLatin1String(c.field), c.width, c.align, QString::fromUtf8(c.title), QString());
    m_source = new DataSource(List, this);
    g->setDataSource(m_source);
    root->addWidget(g, 1);

    p2 = new QWidget(this);
    p2->setFixedHeight(25);
    auto *bottom = new QHBoxLayout(p2);
    bottom->setContentsMargins(0, 0, 0, 0);
    lEnt = new QLabel(QStringLiteral("  Ent"), p2);
    bottom->addWidget(lEnt);
    bottom->addStretch(1);
    root->addWidget(p2);

    pmGrid = new QMenu(this);
    g->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports the menu position in viewport coordinates, so it is mapped through the
    // viewport and not the grid.
    connect(g, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { pmGrid->popup(g->viewport()->mapToGlobal(pos)); });
    aEsc = new QAction(this);
    aEnt = new QAction(this);
    for (QAction *a : {aEsc, aEnt}) {
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
    }
    BindAction(nullptr, QKeySequence(Qt::Key_Escape), aEsc, [this] { aEscExecute(); }, nullptr, QString());
    if (shape.focusAware)
        LockAction(aEsc);      // kept out of enabling and disabling
    aEsc->setEnabled(true);
    BindAction(pmGrid, QKeySequence(Qt::Key_Return), aEnt, [this] { aEntExecute(); }, nullptr, QStringLiteral("Выбрать"));
    // Replaces the single shortcut with both the main Return key and the keypad Enter.
    aEnt->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    // A double click does not pass through the action, so its enabled state has to be tested here.
    connect(g, &QAbstractItemView::doubleClicked, this, [this] {
        if (aEnt->isEnabled())
            aEntExecute();
    });
    // Without the filter Enter does not depend on the grid's focus, which is what the other shapes
    // need.
    if (shape.focusAware)
        g->installEventFilter(this);
}

// The list is a child object and still exists at this point; this also closes it when the window
// was built but never shown.
TA17RSV_V_fm::~TA17RSV_V_fm()
{
    List->close();
}

void TA17RSV_V_fm::LocateCode(const QVariant &code)
{
    // A null code skips the search; a failed search ends on the first row too.
    if (code.isNull() || !List->locate(m_shape.codeField, code))
        List->first();
}

const ::DataSet &TA17RSV_V_fm::CurrentRow() const
{
    return *List;
}

// Focusing the grid comes after the base handling and, in a focus-aware picker, enables Enter
// through the event filter. The selection then marks the row LocateCode left current.
void TA17RSV_V_fm::FormShow()
{
    Tzr_fm::FormShow();
    g->setFocus();
    if (!List->isEmpty())
        g->selectRow(List->recNo());
}

void TA17RSV_V_fm::FormClose()
{
    Tzr_fm::FormClose();
    List->close();
}

// Only watches the grid's focus; the event still goes on to the base class.
bool TA17RSV_V_fm::eventFilter(QObject *o, QEvent *e)
{
    if (o == g && (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut)) {
        if (e->type() == QEvent::FocusIn)
            EnableActions({aEnt}, p2);
        else
            DisableActions({aEnt}, p2);
    }
    return Tzr_fm::eventFilter(o, e);
}

void TA17RSV_V_fm::aEntExecute()
{
    // With no row or a null code, Enter does nothing and the window stays open.
    if (!List->isActive() || List->isEmpty() || List->value(m_shape.codeField).isNull())
        return;
    g->clearSelection();
    // Must precede accept, because FormClose closes the list the row is read from.
    TakeChoice();
    accept();
}

void TA17RSV_V_fm::aEscExecute()
{
    // Rejecting leaves Chosen null, which is how the caller learns that nothing was picked.
    if (!m_shape.focusAware || g->hasFocus())
        reject();
    else
        g->setFocus();
}

namespace {

// The first column's field is left blank for rateShape to fill; its width 0 lets it take the space
// beside the three 60-pixel columns.
const QList<TA17RSV_V_fm::Column> RateColumns(const char *codeTitle)
{
    return {{"", codeTitle, 1, 0}, {"PST_G", "ОПС", 2, 60}, {"PSM_G", "Превыш", 2, 60}, {"MST_G", "ОМС", 2, 60}};
}

// The field name goes into both the first column and codeField, so the code shown is the one
// searched for. Column keeps bare pointers, so pass string literals.
TA17RSV_V_fm::Shape rateShape(const char *caption, const char *field, const char *title)
{
    QList<TA17RSV_V_fm::Column> cols = RateColumns(title);
    cols[0].field = field;
    return {QString::fromUtf8(caption), 300, 500, cols, QLatin1String(field), true};
}

// Shows the picker on `current` and hands its choice over; the window is freed here,
// once, as the function returns.
template <class Picker, class... Args>
auto ShowPicker(const QVariant &current, Args &&...args)
{
    Picker picker(std::forward<Args>(args)...);
    picker.LocateCode(current);
    picker.exec();
    // A member is not moved implicitly on return, and a unique_ptr cannot be copied, hence the
    // explicit move.
    return std::move(picker.Chosen);
}

}

TA17RSV_V_TAR_fm::TA17RSV_V_TAR_fm(QWidget *owner, const QString &year)
    : TA17RSV_V_Picker(owner, rateShape("  Тарифы", "TAR", "Тариф"), TA17RSV_V_TAR::CreateTable(nullptr, year))
{
    setObjectName(QStringLiteral("A17RSV_V_TAR_fm"));
}

std::unique_ptr<TA17RSV_V_TAR> TA17RSV_V_TAR_fm::Choose(QWidget *owner, const QString &year, const QString &current)
{
    return ShowPicker<TA17RSV_V_TAR_fm>(current, owner, year);
}

TA17RSV_V_KAT_fm::TA17RSV_V_KAT_fm(QWidget *owner, const QString &year)
    : TA17RSV_V_Picker(owner, rateShape("  Категории", "KAT", "Категория"), TA17RSV_V_KAT::CreateTable(nullptr, year))
{
    setObjectName(QStringLiteral("A17RSV_V_KAT_fm"));
}

std::unique_ptr<TA17RSV_V_KAT> TA17RSV_V_KAT_fm::Choose(QWidget *owner, const QString &year, const QString &current)
{
    return ShowPicker<TA17RSV_V_KAT_fm>(current, owner, year);
}

// Takes no year, unlike the two rate pickers, and shows the formatted STA_G instead of the numeric
// STA.
TA17RSV_V_DOP_fm::TA17RSV_V_DOP_fm(QWidget *owner)
    : TA17RSV_V_Picker(owner,
                       {QStringLiteral("  ДопТарифы"), 270, 500,
                        {{"TAR", "Тариф", 1, 0}, {"STA_G", "Ставка", 2, 60}, {"NAM", "", 0, 120}},
                        QStringLiteral("TAR"), true},
                       TA17RSV_V_DOP::CreateTable(nullptr))
{
    setObjectName(QStringLiteral("A17RSV_V_DOP_fm"));
}

std::unique_ptr<TA17RSV_V_DOP> TA17RSV_V_DOP_fm::Choose(QWidget *owner, const QString &current)
{
    return ShowPicker<TA17RSV_V_DOP_fm>(current, owner);
}

TA17RSV_V_LIKV_fm::TA17RSV_V_LIKV_fm(QWidget *owner, const QVariant &current)
    : TA17RSV_V_Picker(owner,
                       {QStringLiteral("  Коды форм реорганизации и код ликвидации организации"), 400, 300,
                        {{"LIKV", "Код", 1, 32}, {"NAM", "Наименование", 0, 0}}, QStringLiteral("LIKV"), false},
                       TA17RSV_V_LIKV::CreateTable(nullptr))
{
    setObjectName(QStringLiteral("A17RSV_V_LIKV_fm"));
    // ShowPicker makes the same call again, which leaves the cursor on the same row.
    LocateCode(current);
}

std::unique_ptr<TA17RSV_V_LIKV> TA17RSV_V_LIKV_fm::Choose(QWidget *owner, const QVariant &current)
{
    // The constructor puts the cursor on the current code (only when there is one).
    return ShowPicker<TA17RSV_V_LIKV_fm>(current, owner, current);
}
