#include "core/zr_fm.h"

#include "core/zrcontrols.h"
#include "core/zrfuncs.h"
#include "core/zrguard.h"
#include "platform/ui/guards.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFontDatabase>
#include <QKeyEvent>
#include <algorithm>
#include <optional>

QColor ReadOnlyColor()
{
    return QApplication::palette().color(QPalette::Active, QPalette::Button);
}

namespace {

std::optional<QFont> &fontInPlace(bool mono)
{
    static std::optional<QFont> sans, fixed;
    return mono ? fixed : sans;
}

QFont sized(const QFont &face, int pointSize, int base)
{
    QFont f = face;
    if (f.pixelSize() > 0)
        f.setPixelSize(std::max(1, (f.pixelSize() * pointSize + base / 2) / base));
    else
        f.setPointSizeF(f.pointSizeF() * pointSize / base);
    return f;
}

} // namespace

QFont ZRSansFont(int pointSize)
{
    if (const auto &f = fontInPlace(false))
        return sized(*f, pointSize, 8);
    QFont f = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    f.setPointSize(pointSize);
    return f;
}

QFont ZRMonoFont(int pointSize)
{
    if (const auto &f = fontInPlace(true))
        return sized(*f, pointSize, 9);
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setPointSize(pointSize);
    return f;
}

int TitleBarWidth(const QString &title)
{
    // Window managers draw the title bold, beside the icon and the minimise, maximise
    // and close buttons; a title measured in the plain font with room for one button
    // was still cut ("Отчетн… ериоды").
    constexpr int barRoom = 120;
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(title) + barRoom;
}

void SetZRFonts(const QFont &sans, const QFont &mono)
{
    const bool none = sans == QFont() && mono == QFont();
    fontInPlace(false) = none ? std::nullopt : std::optional<QFont>(sans);
    fontInPlace(true) = none ? std::nullopt : std::optional<QFont>(mono);
}

namespace {

} // namespace

void SetEditorBackground(QWidget *w, const QColor &c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, c);
    // A switched-off editor takes no typing, whatever it would take switched on: it
    // looks as the read-only boxes beside it do.
    p.setColor(QPalette::Disabled, QPalette::Base, ReadOnlyColor());
    w->setPalette(p);
}

namespace {

void setBackground(QWidget *w, const QColor &c)
{
    SetEditorBackground(w, c);
}

// Tab stop := editable, read-only := no tab stop, white or ReadOnlyColor.
void editableColours(QWidget *w, ZRCaptioned *c, bool editable)
{
    w->setFocusPolicy(editable ? Qt::StrongFocus : Qt::ClickFocus);
    c->setReadOnlyEdit(!editable);
    setBackground(w, editable ? QColor(Qt::white) : ReadOnlyColor());
}

void bind(ZRCaptioned *c, const QString &fieldName, DataSource *ds)
{
    c->setDataSource(nullptr);
    c->setDataField(fieldName);
    c->setDataSource(ds);
}

class NoDeleteFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == Qt::Key_Delete) {
            e->accept();
            return true;
        }
        return false;
    }
};

void setButton(QAction *b, const Tzr_fm::Handler &h, const QKeySequence &key, const QString &hint)
{
    if (!b)
        return;
    QObject::disconnect(b, &QAction::triggered, nullptr, nullptr);
    QObject::connect(b, &QAction::triggered, b, [h] { h(); });
    b->setShortcut(key);
    b->setToolTip(hint);
    b->setText(hint);
}

} // namespace

Tzr_fm::Tzr_fm(QWidget *parent) : QDialog(parent)
{
    setFont(ZRSansFont(8));
    TabCounter = 0;
    ZRInstallCommandGuard();     // no command runs past a figure the window refused
    InstallDropDownMenuRules();  // a tool button's menu drops down on its first item
}

Tzr_fm::~Tzr_fm()
{
    // The data source goes before the editors: their index and text changes would
    // otherwise reach the slots of a card already destroyed.
    SilenceDescendants(this);
}

int Tzr_fm::MaxValueFor(int digits, int decimals)
{
    const int n = decimals > 0 ? digits - decimals - 1 : digits;
    if (n <= 0)
        return 0;
    if (n > 9)
        throw std::range_error("MaxValueFor: at most nine integer digits");
    int v = 0;
    for (int i = 0; i < n; ++i)
        v = v * 10 + 9;
    return v;
}

void Tzr_fm::NoDeleteKeyDown(QWidget *control)
{
    control->installEventFilter(new NoDeleteFilter(control));
}

void Tzr_fm::nextTabPosition(QWidget *w)
{
    ++TabCounter;
    if (!m_tabControls.isEmpty()) {
        // Qt leaves the order of a control that takes no keyboard (a list box that
        // takes no choice) as it is: it keeps its place in the order all the same,
        // for when it takes a choice again.
        QWidget *prev = m_tabControls.last();
        const Qt::FocusPolicy prevPolicy = prev->focusPolicy(), policy = w->focusPolicy();
        if (prevPolicy == Qt::NoFocus)
            prev->setFocusPolicy(Qt::ClickFocus);
        if (policy == Qt::NoFocus)
            w->setFocusPolicy(Qt::ClickFocus);
        QWidget::setTabOrder(prev, w);
        prev->setFocusPolicy(prevPolicy);
        w->setFocusPolicy(policy);
    }
    m_tabControls.removeAll(w);
    m_tabControls.append(w);
}

void Tzr_fm::SetupDBText(TDBText *text, const QString &fieldName, DataSource *ds)
{
    text->setFont(ZRMonoFont(9));
    text->setDataSource(nullptr);
    text->setDataField(fieldName);
    text->setDataSource(ds);
}

void Tzr_fm::SetupDateEdit(TZRDateTimeEditEh *edit, const QString &fieldName, DataSource *ds,
                           bool editable, Handler onDelete)
{
    nextTabPosition(edit);
    editableColours(edit, edit, editable);
    edit->setFont(ZRMonoFont(9));
    bind(edit, fieldName, ds);
    edit->Caption()->setFont(ZRSansFont(8));
    QAction *cal = edit->CalendarButton();
    cal->setShortcut(QKeySequence(Qt::Key_Insert));
    cal->setToolTip(QStringLiteral("Ins"));
    cal->setEnabled(editable);
    if (onDelete && !edit->EditButtons.isEmpty())
        setButton(edit->EditButtons[0], onDelete, QKeySequence(Qt::Key_Delete), QStringLiteral("Del"));
}

void Tzr_fm::EnableDateEdit(TZRDateTimeEditEh *edit)
{
    edit->setFocusPolicy(Qt::StrongFocus);
    edit->setReadOnlyEdit(false);
    setBackground(edit, Qt::white);
    edit->CalendarButton()->setEnabled(true);
}

void Tzr_fm::DisableDateEdit(TZRDateTimeEditEh *edit)
{
    edit->setFocusPolicy(Qt::ClickFocus);
    edit->setReadOnlyEdit(true);
    setBackground(edit, ReadOnlyColor());
    edit->CalendarButton()->setEnabled(false);
}

void Tzr_fm::SetupNumberEdit(TZRNumberEditEh *edit, const QString &fieldName, DataSource *ds,
                             bool editable, int maxLength, int decimals, Handler onButton)
{
    nextTabPosition(edit);
    editableColours(edit, edit, editable);
    edit->setFont(ZRSansFont(8));
    edit->Caption()->setFont(ZRSansFont(8));
    edit->setMaxLength(maxLength);
    edit->setDecimalPlaces(decimals);
    if (edit->Kolvo) {
        edit->MaxValue = Decimal::fromInt(99999999);
        edit->DisplayFormat = QStringLiteral("0.######");
    } else {
        const int d = std::clamp(decimals, 0, 5);
        // As MaxValueFor, but exact beyond nine integer digits (a NUMERIC(15,2)
        // amount has twelve), where a 32-bit result would be wrong.
        const int intDigits = std::clamp(d > 0 ? maxLength - d - 1 : maxLength, 0, 18);
        qint64 intMax = 0;
        for (int i = 0; i < intDigits; ++i)
            intMax = intMax * 10 + 9;
        Decimal max = Decimal::fromInt(intMax);
        if (d > 0) {
            // plus 0.9, 0.99 ... : d nines after the point
            qint64 nines = 0;
            for (int i = 0; i < d; ++i)
                nines = nines * 10 + 9;
            max = max + Decimal(nines, d);
        }
        edit->MaxValue = max;
        edit->DisplayFormat = AmountDisplayFormat(maxLength, d);
    }
    bind(edit, fieldName, ds);              // shown through the format just set
    if (onButton) {
        if (edit->EditButtons.isEmpty())
            edit->addEditButton(ZRCaptioned::Ellipsis);
        setButton(edit->EditButtons[0], onButton, QKeySequence(Qt::Key_Insert), QStringLiteral("Ins"));
        edit->EditButtons[0]->setEnabled(editable);
    }
}

QString Tzr_fm::AmountDisplayFormat(int maxLength, int decimals)
{
    if (decimals <= 0)
        return {};
    // Every decimal the figure has and a zero before the separator (0,51 and 10150,50,
    // never ",51" or "10150,5"; a tariff of one decimal 0,2), a zero amount blank as an
    // untouched card shows it.
    const QString shown = (QStringLiteral("0.") + QString(decimals, QLatin1Char('0')))
                              .rightJustified(maxLength, QLatin1Char('#'));
    return shown + QStringLiteral(";-") + shown + QLatin1Char(';');
}

void Tzr_fm::EnableNumberEdit(QWidget *edit)
{
    edit->setFocusPolicy(Qt::StrongFocus);
    if (auto *c = dynamic_cast<ZRCaptioned *>(edit))
        c->setReadOnlyEdit(false);
    setBackground(edit, Qt::white);
}

void Tzr_fm::DisableNumberEdit(QWidget *edit)
{
    edit->setFocusPolicy(Qt::ClickFocus);
    if (auto *c = dynamic_cast<ZRCaptioned *>(edit))
        c->setReadOnlyEdit(true);
    setBackground(edit, ReadOnlyColor());
}

void Tzr_fm::SetupTextEdit(TZREditEh *edit, const QString &fieldName, DataSource *ds, bool editable,
                           const QString &editMask, Handler onInsert, Handler onDelete)
{
    nextTabPosition(edit);
    editableColours(edit, edit, editable);
    edit->setFont(ZRMonoFont(9));
    bind(edit, fieldName, ds);
    edit->setEditMask(editMask);
    edit->Caption()->setFont(ZRSansFont(8));
    if (onInsert) {
        // A picker's field with no buttons on its layout would be one nobody can fill.
        if (edit->EditButtons.isEmpty())
            edit->addEditButton(ZRCaptioned::Ellipsis);
        if (onDelete && edit->EditButtons.size() < 2)
            edit->addEditButton(ZRCaptioned::Minus);
        setButton(edit->EditButtons[0], onInsert, QKeySequence(Qt::Key_Insert), QStringLiteral("Ins"));
        if (onDelete)
            setButton(edit->EditButtons[1], onDelete, QKeySequence(Qt::Key_Delete), QStringLiteral("Del"));
        // A field's value comes from the picker behind the button, never from typing:
        // while the record may change (`editable`) the field is a tab stop whose
        // buttons and keys run the picker; otherwise it and its buttons are off. A
        // dialog's own text (a folder) is typed or picked.
        if (!fieldName.isEmpty()) {
            if (editable)
                EnableTextEdit(edit);
            else
                DisableTextEdit(edit);
        }
    }
}

void Tzr_fm::EnableTextEdit(TZREditEh *edit)
{
    edit->setFocusPolicy(Qt::StrongFocus);
    edit->setReadOnlyEdit(false);
    setBackground(edit, Qt::white);
    if (!edit->EditButtons.isEmpty() && edit->DataLink()->bound()) {
        // A field's value comes only from the picker behind the buttons.
        edit->setReadOnlyEdit(true);
        setBackground(edit, ReadOnlyColor());
    }
    for (int i = 0; i < std::min<qsizetype>(2, edit->EditButtons.size()); ++i)
        edit->EditButtons[i]->setEnabled(true);
}

void Tzr_fm::DisableTextEdit(TZREditEh *edit)
{
    edit->setFocusPolicy(Qt::ClickFocus);
    edit->setReadOnlyEdit(true);
    setBackground(edit, ReadOnlyColor());
    for (int i = 0; i < std::min<qsizetype>(2, edit->EditButtons.size()); ++i)
        edit->EditButtons[i]->setEnabled(false);
}

void Tzr_fm::SetupCheckBox(TZRCheckBoxEh *box, const QString &fieldName, DataSource *ds, bool editable,
                           bool allowGrayed, const QString &valueChecked, const QString &valueUnchecked)
{
    nextTabPosition(box);
    box->setFocusPolicy(editable ? Qt::StrongFocus : Qt::ClickFocus);
    box->setFont(ZRSansFont(8));
    box->setAllowGrayed(allowGrayed);
    box->ValueChecked = valueChecked;
    box->ValueUnchecked = valueUnchecked;
    box->setDataSource(nullptr);
    box->setDataField(fieldName);
    box->setDataSource(ds);
    box->ReadOnly = !editable;
    QPalette p = box->palette();
    p.setColor(QPalette::Window, ReadOnlyColor());
    box->setPalette(p);
    box->setEnabled(editable);
}

void Tzr_fm::SetupComboBox(TZRComboBoxEh *box, const QString &fieldName, DataSource *ds, bool editable)
{
    nextTabPosition(box);
    editableColours(box, box, editable);
    box->setFont(ZRMonoFont(9));
    bind(box, fieldName, ds);
    box->Caption()->setFont(ZRSansFont(8));
    QAction *b = box->DropDownButton();
    b->setShortcut(QKeySequence(Qt::Key_Insert));
    b->setToolTip(QStringLiteral("Ins"));
    b->setEnabled(editable);
    // A list box has no text to select or copy: one that takes no choice takes no
    // keyboard either, not even by a click.
    if (!editable)
        box->setFocusPolicy(Qt::NoFocus);
}

void Tzr_fm::EnableComboBox(TZRComboBoxEh *box)
{
    box->setFocusPolicy(Qt::StrongFocus);
    box->setReadOnlyEdit(false);
    setBackground(box, Qt::white);
    box->DropDownButton()->setEnabled(true);
}

void Tzr_fm::DisableComboBox(TZRComboBoxEh *box)
{
    box->setFocusPolicy(Qt::NoFocus);
    box->setReadOnlyEdit(true);
    setBackground(box, ReadOnlyColor());
    box->DropDownButton()->setEnabled(false);
}

void Tzr_fm::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (!e->spontaneous())
        FormShow();
}

bool Tzr_fm::event(QEvent *e)
{
    const bool r = QDialog::event(e);
    if (e->type() == QEvent::WindowActivate)
        FormActivate();
    return r;
}

void Tzr_fm::done(int r)
{
    FormClose();
    QDialog::done(r);
}
