#include "core/zrfuncs.h"
#include "core/tone.h"

#include "core/zrboxes.h"
#include "core/zrcontrols.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "platform/common/formats.h"
#include "platform/common/sound.h"
#include "platform/db/dataset.h"
#include "platform/db/memtable.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/guards.h"
#include "platform/ui/tags.h"

#include <algorithm>
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDate>
#include <QRegularExpression>
#include <QDateTime>
#include <QLabel>
#include <QEventLoop>
#include <QFocusEvent>
#include <QHash>
#include <QKeyEvent>
#include <QMenu>
#include <QPalette>
#include <QPointer>
#include <QScrollBar>
#include <QScopeGuard>
#include <QToolBar>
#include <QTimer>
#include <QToolButton>
#include <QtEndian>
#include <cmath>
#include <limits>
#include <stdexcept>

// --- rounding -----------------------------------------------------------------------

namespace {

std::optional<Decimal> numberOf(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return std::nullopt;
    auto d = Decimal::fromVariant(v);
    if (!d)
        throw std::invalid_argument("the value is not a number: " + v.toString().toStdString());
    return d;
}

} // namespace

QVariant RoundVar(const QVariant &v, int digits)
{
    const auto d = numberOf(v);
    if (!d)
        return QVariant(0);
    return RoundVar(*d, digits).toVariant();
}

Decimal RoundVarUp(const Decimal &v, int digits)
{
    if (digits < -37 || digits > 37)
        throw std::range_error("RoundVarUp: digits out of range");
    if (digits >= v.scale())
        return v.rescaled(std::min(digits, Decimal::MaxScale));
    // Ceiling of units / 10^(scale - digits), exactly.
    const int drop = v.scale() - digits;
    if (drop > 36)
        return v.sign() > 0 ? throw std::overflow_error("RoundVarUp overflow") : Decimal();
    __int128 f = 1;
    for (int i = 0; i < drop; ++i)
        f *= 10;
    __int128 q = v.units() / f;
    if (v.units() % f != 0 && v.units() > 0)
        ++q;
    if (digits >= 0)
        return Decimal(qint64(q), digits);
    for (int i = 0; i < -digits; ++i)
        q *= 10;
    if (q > std::numeric_limits<qint64>::max() || q < std::numeric_limits<qint64>::min())
        throw std::overflow_error("RoundVarUp overflow");
    return Decimal(qint64(q), 0);
}

QVariant RoundVarUp(const QVariant &v, int digits)
{
    if (digits < -37 || digits > 37)
        throw std::range_error("RoundVarUp: digits out of range");
    const auto d = numberOf(v);
    if (!d)
        return QVariant(0);
    return RoundVarUp(*d, digits).toVariant();
}

// --- texts of values ----------------------------------------------------------------

QString VarText(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return {};
    const QMetaType t = v.metaType();
    if (t == QMetaType::fromType<Decimal>())
        return v.value<Decimal>().normalized().toString(QLatin1Char(','));
    switch (t.id()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        QString s = QString::number(v.toDouble(), 'g', 15);
        return s.replace(QLatin1Char('.'), QLatin1Char(','));
    }
    case QMetaType::QDate:
        return Fmt::date(v.toDate());
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        if (dt.time() == QTime(0, 0))
            return Fmt::date(dt.date());
        return Fmt::dateTime(dt);
    }
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return v.toString();
    }
}

QString VarIntPartText(const QVariant &v)
{
    const auto d = numberOf(v);
    if (!d || d->isZero())
        return {};
    // Truncation toward zero: drop the decimals of the units.
    qint64 f = 1;
    for (int i = 0; i < d->scale(); ++i)
        f *= 10;
    return QString::number(d->units() / f);
}

QString VarFracText(const QVariant &v)
{
    const auto d = numberOf(v);
    if (!d || d->isZero())
        return {};
    qint64 f = 1;
    for (int i = 0; i < d->scale(); ++i)
        f *= 10;
    const Decimal frac(d->units() % f, d->scale());
    const qint64 k = (frac * Decimal::fromInt(100)).toInt64Rounded();
    const QString digits = QString::number(k < 0 ? -k : k).rightJustified(2, QLatin1Char('0'));
    return k < 0 ? QLatin1Char('-') + digits : digits;
}

QString VarToTrimmedStr(const QVariant &v)
{
    return VarText(v).trimmed();
}

QString RepeatVarText(const QVariant &v, int count)
{
    return count > 0 ? VarText(v).repeated(count) : QString();
}

QString VarSubText(const QVariant &v, int from, int count)
{
    if (count <= 0)
        return {};
    if (from < 1)
        from = 1;
    return VarText(v).mid(from - 1, count);
}

QString PadLeftVar(const QVariant &v, int len, QChar ch)
{
    return VarText(v).rightJustified(len, ch, false);
}

QString PadRightVar(const QVariant &v, int len, QChar ch)
{
    return VarText(v).leftJustified(len, ch, false);
}

namespace {

const QString kBlankDateYy = QStringLiteral("    .   .    ");

QDate dateOf(const QVariant &v)
{
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().date();
    if (v.metaType().id() == QMetaType::QString)
        return Fmt::parseDate(v.toString());
    return v.toDate();
}

// The Qt format of one of the supported date formats; empty for others.
QString qtDateFormat(const QString &fmt)
{
    if (fmt == QLatin1String("dd.mm.yy"))
        return QStringLiteral("dd.MM.yy");
    if (fmt == QLatin1String("dd.mm.yyyy"))
        return QStringLiteral("dd.MM.yyyy");
    if (fmt == QLatin1String("yyyymmdd"))
        return QStringLiteral("yyyyMMdd");
    if (fmt == QLatin1String("dd"))
        return QStringLiteral("dd");
    if (fmt == QLatin1String("mm"))
        return QStringLiteral("MM");
    if (fmt == QLatin1String("yyyy"))
        return QStringLiteral("yyyy");
    return {};
}

QString numberPart(const QVariant &numberV)
{
    if (!numberV.isValid() || numberV.isNull())
        return {};
    const int id = numberV.metaType().id();
    const bool numeric = numberV.metaType() == QMetaType::fromType<Decimal>()
        || id == QMetaType::Int || id == QMetaType::LongLong || id == QMetaType::UInt
        || id == QMetaType::ULongLong || id == QMetaType::Short || id == QMetaType::Double;
    if (!numeric)
        return VarText(numberV);
    // The pattern "#": the digits of the rounded number, nothing for zero.
    const qint64 n = Decimal::fromVariant(numberV)->toInt64Rounded();
    return n == 0 ? QString() : QString::number(n);
}

} // namespace

QString DateVarText(const QVariant &v, const QString &fmt, bool blankIfNull)
{
    const QString qf = qtDateFormat(fmt);
    if (qf.isEmpty())
        return {};
    if (!v.isValid() || v.isNull()) {
        const bool dotted = fmt == QLatin1String("dd.mm.yy") || fmt == QLatin1String("dd.mm.yyyy");
        return dotted && blankIfNull ? kBlankDateYy : QString();
    }
    const QDate d = dateOf(v);
    return d.isValid() ? d.toString(qf) : QString();
}

QString DateNumberText(const QVariant &dateV, const QVariant &numberV, int width, const QString &fmt)
{
    const bool isNull = !dateV.isValid() || dateV.isNull();
    QString date;
    if (fmt == QLatin1String("dd.mm.yy"))
        date = isNull ? kBlankDateYy : dateOf(dateV).toString(QStringLiteral("dd.MM.yy"));
    else if (fmt == QLatin1String("dd.mm.yyyy"))
        date = isNull ? QStringLiteral("    .   .       ") : dateOf(dateV).toString(QStringLiteral("dd.MM.yyyy"));
    else
        return {};
    return date + QLatin1Char(',') + PadLeftVar(numberPart(numberV), width, QLatin1Char(' '));
}

QString NumberDateText(const QVariant &numberV, const QVariant &dateV, int width, const QString &fmt)
{
    const bool isNull = !dateV.isValid() || dateV.isNull();
    const QString n = numberPart(numberV);
    if (fmt == QLatin1String("dd.mm.yy"))
        return PadRightVar(n + QLatin1Char(','), width + 1, QLatin1Char(' '))
            + (isNull ? QStringLiteral("  .   .    ") : dateOf(dateV).toString(QStringLiteral("dd.MM.yy")));
    if (fmt == QLatin1String("dd.mm.yyyy"))
        return PadRightVar(n, width, QLatin1Char(' '))
            + (isNull ? QStringLiteral(",    .   .       ")
                      : QStringLiteral(", ") + dateOf(dateV).toString(QStringLiteral("dd.MM.yyyy")));
    return {};
}

namespace {

QString formatNumber(const QVariant &v, int decimals, QChar separator, const QString &extra)
{
    const Decimal d = numberOf(v).value_or(Decimal());
    const int dec = std::max(0, decimals);
    const Decimal r = d.rescaled(std::min(dec, Decimal::MaxScale));
    if (r.isZero())
        return QStringLiteral(" ");
    return r.toString(dec, separator) + extra;
}

} // namespace

QString FormatNumberDash(const QVariant &v, int decimals, const QString &suffix)
{
    return formatNumber(v, decimals, QLatin1Char('-'), suffix);
}

QString FormatNumberDot(const QVariant &v, int decimals, QChar trail)
{
    return formatNumber(v, decimals, QLatin1Char('.'), QString(trail));
}

QString FormatNumberComma(const QVariant &v, int decimals, QChar trail)
{
    return formatNumber(v, decimals, QLatin1Char(','), QString(trail));
}

QString CoefficientText(const QVariant &v)
{
    return FormatNumberComma(v, 2, QLatin1Char(' '));
}

QString FormatNumberPlain(const QVariant &v, int decimals)
{
    return formatNumber(v, decimals, QLatin1Char('.'), QString());
}

QString QuotedVar(const QVariant &v)
{
    return QLatin1Char('\'') + VarText(v) + QLatin1Char('\'');
}

QString QuotedDateVar(const QVariant &v, const QString &fmt, bool blankIfNull)
{
    return QLatin1Char('\'') + DateVarText(v, fmt, blankIfNull) + QLatin1Char('\'');
}

// --- splitting texts ----------------------------------------------------------------

QString TNameValues::value(const QString &name) const
{
    for (const auto &p : m_items)
        if (p.first.compare(name, Qt::CaseInsensitive) == 0)
            return p.second;
    return {};
}

bool TNameValues::contains(const QString &name) const
{
    for (const auto &p : m_items)
        if (p.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void TNameValues::setValue(const QString &name, const QString &value)
{
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items[i].first.compare(name, Qt::CaseInsensitive) == 0) {
            if (value.isEmpty())
                m_items.removeAt(i);
            else
                m_items[i].second = value;
            return;
        }
    }
    if (!value.isEmpty())
        m_items.append({name, value});
}

TNameValues SplitAddressText(const QVariant &v)
{
    static const char *const names[] = {"Ind", "Reg", "Rai", "Gor", "Pun", "Uli", "Dom", "Kor"};
    TNameValues out;
    QString s = VarText(v);
    for (const char *name : names) {
        const int p = s.indexOf(QLatin1Char(','));
        if (p < 0)
            continue;                                // value empty, S not shortened
        out.setValue(QLatin1String(name), s.left(p).trimmed());
        s = s.mid(p + 1);
    }
    out.setValue(QStringLiteral("Kva"), s.trimmed());
    return out;
}

TNameValues SplitSocrName(const QString &text)
{
    TNameValues out;
    const int p = text.lastIndexOf(QLatin1Char(' '));
    if (p < 0) {
        out.setValue(QStringLiteral("Name"), text);
        return out;
    }
    out.setValue(QStringLiteral("Socr"), text.mid(p + 1));
    out.setValue(QStringLiteral("Name"), text.left(p));
    return out;
}

// --- fields -------------------------------------------------------------------------

namespace {

int boxCount(const Field *f, int size)
{
    return f->type() == FieldType::String ? f->size() : size;
}

QStringList rightAligned(const QString &text, int n)
{
    QStringList out;
    for (qsizetype i = text.size(); i < n; ++i)
        out.append(QStringLiteral("0"));
    for (QChar c : text)
        out.append(QString(c));
    return out;
}

QString notNullText(const Field *f)
{
    if (f->isNull())
        throw std::invalid_argument("Could not convert a null value of field "
                                    + f->name().toStdString() + " into characters");
    return VarText(f->value());
}

} // namespace

QStringList TextChars(const QString &text, int n, bool leftAligned)
{
    if (!leftAligned)
        return rightAligned(text, n);
    QStringList out;
    for (qsizetype i = 0; i < std::max<qsizetype>(n, text.size()); ++i)
        out.append(i < text.size() ? QString(text[i]) : QString());
    return out;
}

QStringList TextCharsFilled(const QString &text, int n, QChar fill)
{
    QStringList out;
    for (qsizetype i = 0; i < std::max<qsizetype>(n, text.size()); ++i)
        out.append(i < text.size() ? QString(text[i]) : QString(fill));
    return out;
}

QStringList FieldChars(DataSet &ds, const QString &fieldName, int size, bool leftAligned)
{
    const Field *f = ds.fieldByName(fieldName);
    return TextChars(notNullText(f), boxCount(f, size), leftAligned);
}

QStringList FieldCharsFilled(DataSet &ds, const QString &fieldName, int size,
                             const QString &fill, bool fillRight)
{
    const Field *f = ds.fieldByName(fieldName);
    const int n = boxCount(f, size);
    if (!fillRight)
        return rightAligned(notNullText(f), n);
    return TextCharsFilled(VarText(f->value()), n, fill.isEmpty() ? QLatin1Char('-') : fill[0]);
}

bool NamesRow(const QVariant &key)
{
    return !key.isNull() && key.toLongLong() != 0;
}

void ClearDataFields(DataSet &ds)
{
    for (int i = 0; i < ds.fieldCount(); ++i) {
        Field *f = ds.field(i);
        if (f->isCalculated() || f->readOnly)
            continue;
        switch (f->type()) {
        case FieldType::String:
        case FieldType::Memo:
            f->setValue(QString(QLatin1String("")));
            break;
        case FieldType::Integer:
            f->setValue(0);
            break;
        case FieldType::Decimal:
            f->setValue(Decimal(0, std::clamp(f->size(), 0, Decimal::MaxScale)).toVariant());
            break;
        case FieldType::Float:
            f->setValue(0.0);
            break;
        default:
            break;
        }
    }
}

void AddMemField(MemTable &table, const QString &fieldName, TFieldKind kind, FieldType type, int size)
{
    switch (type) {
    case FieldType::String:
    case FieldType::Integer:
    case FieldType::Boolean:
    case FieldType::Float:
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime:
    case FieldType::Memo:
        break;
    default:
        throw std::invalid_argument("AddMemField: unsupported field type");
    }
    const int sz = type == FieldType::String ? size : 0;
    if (kind == TFieldKind::Data)
        table.addField(fieldName, type, sz);
    else
        table.addCalcField(fieldName, type, sz);
}

// --- grids and actions ----------------------------------------------------------------

void AddGridColumn(DBGrid *grid, int tag, const QString &fieldName, int width, int align,
                   const QString &title, const QString &displayFormat)
{
    DBGrid::Column c;
    c.field = fieldName;
    c.title = title;
    c.width = width;
    c.tag = tag;
    c.displayFormat = displayFormat;
    c.alignment = Qt::AlignVCenter
        | (align == 1 ? Qt::AlignHCenter : align == 2 ? Qt::AlignRight : Qt::AlignLeft);
    c.visible = tag == 0 || tag == 1;
    // Columns on pages show page 1 first: the grid says so, so that the first Right
    // steps to page 2 rather than to the page already shown.
    if (tag > 0)
        grid->setTag(1);
    grid->addColumn(c);
}

namespace {

// Shows the columns of page `page` (and page 0); true when one of them is on it.
bool showPage(DBGrid *grid, int page)
{
    bool any = false;
    for (DBGrid::Column &c : grid->columns()) {
        if (c.tag == 0)
            continue;
        c.visible = c.tag == page;
        any = any || c.visible;
    }
    return any;
}

// The columns of the page just chosen laid out, fitted to the list's width where the
// list fits its columns so, and scrolled into view.
void layOutPage(DBGrid *grid)
{
    if (grid->fitsToWidth())
        grid->fitToWidth();
    else
        grid->layoutColumns();
    grid->scrollToPage();
}

} // namespace

void GridPageLeft(DBGrid *grid)
{
    if (grid->tag() < 2) {
        // On the first page Left goes back to the grid's left edge, however the user
        // scrolled it.
        grid->horizontalScrollBar()->setValue(0);
        return;
    }
    do {
        grid->setTag(grid->tag() - 1);
    } while (!showPage(grid, grid->tag()) && grid->tag() > 0);
    layOutPage(grid);
}

void GridPageRight(DBGrid *grid)
{
    int maxTag = 0;
    for (const DBGrid::Column &c : grid->columns())
        maxTag = std::max(maxTag, c.tag);
    if (grid->tag() >= maxTag) {
        grid->scrollToPage();
        return;
    }
    do {
        grid->setTag(grid->tag() + 1);
    } while (!showPage(grid, grid->tag()) && grid->tag() < maxTag);
    layOutPage(grid);
}

void BindAction(QMenu *menu, const QKeySequence &shortcut, QAction *action,
                std::function<void()> onExecute, QAbstractButton *button, const QString &caption)
{
    action->setShortcut(shortcut);
    action->setText(caption);
    action->setToolTip(caption);
    if (onExecute)
        QObject::connect(action, &QAction::triggered, action, [f = std::move(onExecute)] { f(); });
    if (auto *tb = qobject_cast<QToolButton *>(button)) {
        tb->setDefaultAction(action);
    } else if (button) {
        button->setText(caption);
        button->setToolTip(caption);
        button->setEnabled(action->isEnabled());
        QObject::connect(button, &QAbstractButton::clicked, action, &QAction::trigger);
        QObject::connect(action, &QAction::changed, button, [button, action] {
            button->setEnabled(action->isEnabled());
            button->setVisible(action->isVisible());
        });
    }
    if (menu)
        menu->addAction(action);
}

void HideAction(QAction *action)
{
    action->setVisible(false);
    action->setShortcut(QKeySequence());
    // A tool bar shows its buttons through actions of its own: hiding the button
    // widget leaves its place on the bar (and a greyed button where the bar re-shows
    // it), only the bar's action for it hides it.
    for (QObject *o : action->associatedObjects())
        if (auto *b = qobject_cast<QToolButton *>(o))
            if (auto *bar = qobject_cast<QToolBar *>(b->parentWidget()))
                for (QAction *onBar : bar->actions())
                    if (bar->widgetForAction(onBar) == b)
                        onBar->setVisible(false);
}

namespace {

void setObjectEnabled(QObject *o, bool on)
{
    if (auto *a = qobject_cast<QAction *>(o))
        a->setEnabled(on);
    else if (auto *w = qobject_cast<QWidget *>(o))
        w->setEnabled(on);
}

} // namespace

void LockAction(QObject *action, QObject *label1, QObject *label2)
{
    for (QObject *o : {action, label1, label2}) {
        if (!o)
            continue;
        setObjectEnabled(o, false);
        setTag(o, 1);
    }
}

void UnlockAction(QObject *action, QObject *label1, QObject *label2)
{
    for (QObject *o : {action, label1, label2}) {
        if (!o)
            continue;
        setObjectEnabled(o, true);
        setTag(o, 0);
    }
}

void EnableActions(const QList<QAction *> &actions, QWidget *panel)
{
    SetActionsEnabled(actions, panel, true);
}

void DisableActions(const QList<QAction *> &actions, QWidget *panel)
{
    SetActionsEnabled(actions, panel, false);
}

namespace {
// Holds its actions and panel by weak pointers: a window going away takes the
// keyboard from its grid while its own members are already gone.
class GridFocusActions : public QObject {
public:
    GridFocusActions(DBGrid *grid, QWidget *panel) : QObject(grid), m_panel(panel) { setObjectName(QLatin1String(kName)); }
    static constexpr const char *kName = "zrGridFocusActions";
    static GridFocusActions *of(const DBGrid *grid)
    {
        return static_cast<GridFocusActions *>(
            grid->findChild<QObject *>(QLatin1String(kName), Qt::FindDirectChildrenOnly));
    }
    void add(const QList<QAction *> &actions)
    {
        for (QAction *a : actions)
            m_actions << a;
    }
    QList<QAction *> actions() const
    {
        QList<QAction *> out;
        for (const QPointer<QAction> &a : m_actions)
            if (a)
                out << a.data();
        return out;
    }
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::FocusIn)
            EnableActions(actions(), m_panel);
        else if (e->type() == QEvent::FocusOut && static_cast<QFocusEvent *>(e)->reason() != Qt::PopupFocusReason)
            DisableActions(actions(), m_panel);
        return false;
    }

private:
    QList<QPointer<QAction>> m_actions;
    QPointer<QWidget> m_panel;
};
}

void TieActionsToGridFocus(DBGrid *grid, const QList<QAction *> &actions, QWidget *panel)
{
    GridFocusActions *tie = GridFocusActions::of(grid);
    if (!tie) {
        tie = new GridFocusActions(grid, panel);
        grid->installEventFilter(tie);
    }
    tie->add(actions);
    if (!grid->hasFocus())
        DisableActions(actions, panel);
}

QList<QAction *> ActionsTiedToGrid(const DBGrid *grid)
{
    const GridFocusActions *tie = GridFocusActions::of(grid);
    return tie ? tie->actions() : QList<QAction *>();
}

void RunWithActionsDisabled(QWidget *window, const QList<QAction *> &actions, QWidget *panel,
                            const std::function<void()> &command)
{
    DisabledActionsScope off(actions, panel);
    try {
        command();
    } catch (const std::exception &e) {
        off.enable();   // before the error box
        zr_dm->aeMainException(window, e);
    }
}

namespace {
// The tool-button menus whose loop runs now, each with whether it was asked to open
// again meanwhile.
QHash<QMenu *, bool> &menusRunning()
{
    static QHash<QMenu *, bool> running;
    return running;
}

// The first item of `menu` that can run, or none.
QAction *firstRunnableItem(const QMenu *menu)
{
    for (QAction *a : menu->actions())
        if (a->isVisible() && a->isEnabled() && !a->isSeparator())
            return a;
    return nullptr;
}

// A menu that drops down from a tool button of its window (not a sub-menu, not a
// pop-up of the grid).
bool dropsFromToolButton(const QMenu *menu)
{
    QWidget *owner = menu->parentWidget();
    if (!owner || qobject_cast<QMenu *>(owner))
        return false;
    const QList<QToolButton *> buttons = owner->window()->findChildren<QToolButton *>();
    return std::any_of(buttons.cbegin(), buttons.cend(), [menu](const QToolButton *b) { return b->menu() == menu; });
}

// The tool button of the same window whose menu drops down beside `menu`'s: `step` 1
// the next to the right, -1 the next to the left, round from the last to the first
// as along a menu bar; none when the window has no other.
QToolButton *neighbourDropDown(const QMenu *menu, int step)
{
    QWidget *window = menu->parentWidget()->window();
    QList<QToolButton *> buttons;
    for (QToolButton *b : window->findChildren<QToolButton *>())
        if (b->menu() && b->isVisible() && b->isEnabled())
            buttons << b;
    std::sort(buttons.begin(), buttons.end(), [](const QToolButton *a, const QToolButton *b) {
        const QPoint pa = a->mapToGlobal(QPoint(0, 0)), pb = b->mapToGlobal(QPoint(0, 0));
        return pa.x() != pb.x() ? pa.x() < pb.x() : pa.y() < pb.y();
    });
    const auto at = std::find_if(buttons.cbegin(), buttons.cend(), [menu](const QToolButton *b) { return b->menu() == menu; });
    if (at == buttons.cend() || buttons.size() < 2)
        return nullptr;
    const qsizetype n = buttons.size();
    return buttons.at(((at - buttons.cbegin()) + step + n) % n);
}

// A tool button's menu shows where Return and the arrows act however it dropped down
// (a click on the button or its arrow, the button's key): its first item that can run
// is highlighted, and one Return runs it. Return with no item highlighted (the mouse
// moved off them) runs that first item too, where the menu's own rule would only
// highlight it and a second Return was needed. A menu a window drops down again after
// its command is left to the keys the window sends: they choose the item. Left and
// Right move to the menu of the window's next button, as along the main menu bar
// (Right on an item with a list of its own opens that list).
class DropDownMenuRules : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() != QEvent::Show && e->type() != QEvent::KeyPress)
            return false;
        auto *menu = qobject_cast<QMenu *>(o);
        if (!menu || !dropsFromToolButton(menu))
            return false;
        if (e->type() == QEvent::KeyPress && moveToNeighbour(menu, static_cast<QKeyEvent *>(e)->key()))
            return true;
        QAction *first = firstRunnableItem(menu);
        if (!first)
            return false;
        if (e->type() == QEvent::Show) {
            if (PendingSyntheticKeys(nullptr) > 0)
                return false;
            if (first->menu()) {
                // Made current by its key, not opened: the arrow opens a sub-menu's list.
                QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
                QApplication::sendEvent(menu, &down);
            } else {
                menu->setActiveAction(first);
            }
            return false;
        }
        const int key = static_cast<QKeyEvent *>(e)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !menu->activeAction())
            menu->setActiveAction(first);
        return false;   // the menu runs its active item
    }

private:
    // Left or Right: the menu closes and its neighbour's drops down (a menu of no item
    // that can run as well: the user passes through it). Right on an item with a list
    // of its own is left to open that list.
    static bool moveToNeighbour(QMenu *menu, int key)
    {
        if (key != Qt::Key_Left && key != Qt::Key_Right)
            return false;
        const QAction *active = menu->activeAction();
        if (key == Qt::Key_Right && active && active->menu())
            return false;
        QToolButton *next = neighbourDropDown(menu, key == Qt::Key_Right ? 1 : -1);
        if (!next)
            return false;
        // The menu's loop ends first; the next one drops as its own key drops it.
        menu->hide();
        QTimer::singleShot(0, next, [next] { DropDownToolButton(next->mapToGlobal(QPoint(0, 0)) - next->pos(), next); });
        return true;
    }
};

// Shows the menu and waits until it is hidden again. Unlike QMenu::exec this does not
// wait for a menu that was closed while it opened (the window system closes pop-ups
// when the active window changes under them): exec would start its loop after the
// loop's end had been asked, wait for ever on a hidden menu, and keep the window under
// it from ever returning.
void runMenu(QMenu *menu, const QPoint &at)
{
    const QPointer<QMenu> alive(menu);
    QEventLoop loop;
    const QMetaObject::Connection hidden = QObject::connect(menu, &QMenu::aboutToHide, &loop, &QEventLoop::quit);
    const QMetaObject::Connection gone = QObject::connect(menu, &QObject::destroyed, &loop, &QEventLoop::quit);
    menu->popup(at);
    if (alive && menu->isVisible())
        loop.exec();
    QObject::disconnect(hidden);
    QObject::disconnect(gone);
}
}

void ShowInBlue(QWidget *widget, bool blue)
{
    // An empty palette inherits every colour; blue sets the text's alone.
    QPalette palette;
    if (blue)
        palette.setColor(QPalette::WindowText, Qt::blue);
    widget->setPalette(palette);
}

void PopUpOnGrid(DBGrid *g, QMenu *menu)
{
    g->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(g, &QWidget::customContextMenuRequested, menu,
                     [g, menu](const QPoint &pos) { menu->popup(g->viewport()->mapToGlobal(pos)); });
}

void InstallDropDownMenuRules()
{
    static QPointer<DropDownMenuRules> installed;
    if (installed || !qApp)
        return;
    installed = new DropDownMenuRules(qApp);
    qApp->installEventFilter(installed);
}

void DropDownToolButton(const QPoint &origin, QToolButton *button)
{
    QMenu *menu = button->menu();
    // The key of another drop-down reaches the window's commands while a menu is
    // open (the window's keys act on its children, the open menu among them): one
    // menu drops down at a time, the open one keeps the keyboard.
    if (auto *open = qobject_cast<QMenu *>(QApplication::activePopupWidget()); open && open != menu)
        return;
    if (menu && menusRunning().contains(menu)) {
        // An item chosen from this very menu runs inside the menu's loop, and its command
        // opens the menu again when done (the window reopening its menu). A second loop
        // of one menu inside the first must not start: the menu opens again once its
        // first loop has ended, and the keys meant for it wait till then.
        menusRunning()[menu] = true;
        HoldSyntheticKeys(true);
        return;
    }
    const QPointer<QToolButton> alive(button);
    bool again = true;
    while (menu && again) {
        HoldSyntheticKeys(false);
        menusRunning().insert(menu, false);
        button->setDown(true);
        runMenu(menu, QPoint(origin.x() + button->x(), origin.y() + button->y() + button->height()));
        again = menusRunning().take(menu);
        if (!alive) {
            HoldSyntheticKeys(false);
            return;
        }
    }
    button->setDown(false);
}

// --- identity documents -------------------------------------------------------------

const QList<Tudl> &DocTypes()
{
    static const QList<Tudl> list = {
        {QStringLiteral("21"), QStringLiteral("21 ПАСПОРТ РОССИИ"), QStringLiteral("<ПасРФ>"), QStringLiteral("99 99 9999999")},
        {QStringLiteral("03"), QStringLiteral("03 СВИД О РОЖД"), QStringLiteral("<СвдРжд>"), QString()},
        {QStringLiteral("07"), QStringLiteral("07 ВОЕННЫЙ БИЛЕТ"), QStringLiteral("<ВоеБил>"), QStringLiteral("ll 9999999")},
        {QStringLiteral("10"), QStringLiteral("10 ИНПАСПОРТ"), QStringLiteral("<ПасИнс>"), QString()},
        {QStringLiteral("11"), QStringLiteral("11 СВИД БЕЖЕНЦА"), QStringLiteral("<СвиРег>"), QString()},
        {QStringLiteral("12"), QStringLiteral("12 ВИД НА ЖИТЕЛЬ"), QStringLiteral("<ВидЖит>"), QString()},
        {QStringLiteral("13"), QStringLiteral("13 УДОСТ БЕЖЕНЦА"), QStringLiteral("<УдсБеж>"), QString()},
        {QStringLiteral("14"), QStringLiteral("14 ВРЕМ УДОСТ"), QStringLiteral("<ВрУдсЛ>"), QString()},
        {QStringLiteral("91"), QStringLiteral("91 ПРОЧЕЕ"), QStringLiteral("<ИныеДк>"), QString()},
    };
    return list;
}

void GetDocType(const QVariant &code, Tudl &info)
{
    info.Code = VarText(code);
    for (const Tudl &t : DocTypes()) {
        if (t.Code == info.Code) {
            info = t;
            return;
        }
    }
}

void FillDocTypeCombo(TZRComboBoxEh *combo)
{
    combo->KeyItems.clear();
    combo->clear();
    for (const Tudl &t : DocTypes()) {
        combo->KeyItems.append(t.Code);
        combo->addItem(t.Name);
    }
    combo->setMaxVisibleItems(9);
    combo->DropDownWidth = 140;
}

// --- tone -----------------------------------------------------------------------------

namespace {
constexpr int kToneRate = 11025;
// Above this the wave's samples could not carry the tone.
bool toneAudible(int frequency) { return frequency <= kToneRate * 6 / 10; }
}

QByteArray ToneWave(int frequency, int durationMs, quint8 volume)
{
    constexpr int rate = kToneRate;
    if (!toneAudible(frequency))
        return {};
    const int n = std::max(0, durationMs) * rate / 1000;
    QByteArray w;
    auto u32 = [&w](quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        w.append(b, 4);
    };
    auto u16 = [&w](quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        w.append(b, 2);
    };
    w.append("RIFF", 4);
    u32(quint32(38 + n));
    w.append("WAVE", 4);
    w.append("fmt ", 4);
    u32(18);
    u16(1);          // PCM
    u16(1);          // one channel
    u32(rate);       // samples a second
    u32(rate);       // bytes a second
    u16(1);          // block alignment
    u16(8);          // bits a sample
    u16(0);          // extra size
    w.append("data", 4);
    u32(quint32(n));
    for (int i = 0; i < n; ++i) {
        const double s = std::sin(2.0 * M_PI * frequency * i / rate) * volume;
        w.append(char(quint8(127 + int(s))));
    }
    return w;
}

namespace {
int g_playedTones = 0;
TonePlayer &tonePlayer()
{
    static TonePlayer player;
    return player;
}
}

void SetTonePlayer(TonePlayer player) { tonePlayer() = std::move(player); }

void PlayTone(int frequency, int durationMs, quint8 volume)
{
    if (!toneAudible(frequency))
        return;
    ++g_playedTones;
    const QByteArray wave = ToneWave(frequency, durationMs, volume);
    if (const TonePlayer &play = tonePlayer())
        play(wave);
    else if (!PlayWave(wave))
        QApplication::beep();                    // no sound output: the bell stands for the tone
}

int PlayedTones() { return g_playedTones; }
