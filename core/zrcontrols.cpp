#include "core/zrcontrols.h"
#include "core/zr_fm.h"

#include "core/zr_dlg.h"
#include "core/zrchecks.h"
#include "core/zrguard.h"
#include "core/zrfuncs.h"
#include "platform/common/formats.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/ui/fieldlink.h"

#include <QAbstractItemView>
#include <QAction>
#include <QBoxLayout>
#include <QApplication>
#include <QCalendarWidget>
#include <QFrame>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QStyleOptionComboBox>
#include <QTextDocumentFragment>
#include <QTextLayout>
#include <QStyleOptionFrame>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>

// --- focus steps ----------------------------------------------------------------------

void ZRFocusStep(QWidget *w, bool forward)
{
    if (!w)
        return;
    QWidget *win = w->window();
    QWidget *n = w;
    for (int guard = 0; guard < 10000; ++guard) {
        n = forward ? n->nextInFocusChain() : n->previousInFocusChain();
        if (!n || n == w)
            return;
        if (n->window() == win && (n->focusPolicy() & Qt::TabFocus) && n->isEnabled()
            && n->isVisibleTo(win) && !n->focusProxy()) {
            n->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

bool ZRFinishEditing(QWidget *window)
{
    return ZRCheckEditors(window);
}

// A text the field holds already (a value stored before the editor's rules were
// today's) is the field's value, not a refused text.
bool TZREditEh::hasUnacceptedText() const
{
    if (isReadOnly() || refusal().isEmpty())
        return false;
    return !m_link->bound() || editValue() != m_link->value();
}

bool TZRDateTimeEditEh::hasUnacceptedText() const
{
    return !isReadOnly() && !text().remove(QLatin1Char('.')).trimmed().isEmpty() && !date().isValid();
}

bool TZRNumberEditEh::hasUnacceptedText() const
{
    if (isReadOnly() || refusal().isEmpty())
        return false;
    // A text that makes no value of the program's (a figure past what its numbers
    // hold) is never the field's, not even an empty one's.
    const auto v = value();
    return !m_link->bound() || !v || *v != Decimal::fromVariant(m_link->value());
}

namespace {

bool isNavKey(int key)
{
    return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Up to the previous control; Down and Enter to the next.
bool navigate(QWidget *w, QKeyEvent *e)
{
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    if (!isNavKey(e->key()))
        return false;
    ZRFocusStep(w, e->key() != Qt::Key_Up);
    e->accept();
    return true;
}

QIcon buttonIcon(ZRCaptioned::ButtonStyle style)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(Qt::black);
    p.setBrush(Qt::black);
    switch (style) {
    case ZRCaptioned::Ellipsis:
        for (int x : {3, 7, 11})
            p.drawRect(x, 11, 1, 1);
        break;
    case ZRCaptioned::Minus:
        p.drawRect(4, 7, 7, 1);
        break;
    case ZRCaptioned::DropDown: {
        QPainterPath path;
        path.moveTo(4, 6);
        path.lineTo(12, 6);
        path.lineTo(8, 10);
        path.closeSubpath();
        p.fillPath(path, Qt::black);
        break;
    }
    }
    return QIcon(pm);
}

// Keeps a caption with its edit: bounds, visibility, parent, enabled state.
class CaptionFilter : public QObject {
public:
    CaptionFilter(QWidget *edit, TZRCaption *caption) : QObject(edit), m_caption(caption) {}

    bool eventFilter(QObject *, QEvent *e) override
    {
        if (!m_caption)
            return false;
        switch (e->type()) {
        case QEvent::Move:
        case QEvent::Resize:
            m_caption->place();
            break;
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::ParentChange:
            m_caption->syncWithEdit();
            break;
        case QEvent::EnabledChange:
            if (!m_caption->inCheck())
                m_caption->syncWithEdit();
            break;
        default:
            break;
        }
        return false;
    }

private:
    QPointer<TZRCaption> m_caption;
};

} // namespace

// --- TZRCheck -------------------------------------------------------------------------

TZRCheck::TZRCheck(QWidget *parent) : QWidget(parent)
{
    setFixedSize(12, 12);
    setAutoFillBackground(false);
    QFont f = font();
    f.setPointSize(12);
    f.setFixedPitch(true);
    setFont(f);
}

void TZRCheck::setChecked(bool on)
{
    const bool changed = on != m_checked;
    m_checked = on;
    update();
    if (changed) {
        if (OnChecked)
            OnChecked(this);
        emit checkedChanged(on);
    }
}

void TZRCheck::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(backgroundRole()));
    QColor c = m_checked ? QColor(Qt::gray) : QColor(170, 170, 170);
    if (m_hover)
        c = Qt::blue;
    if (m_pressed)
        c = Qt::black;
    paintMarks(p, c);
}

void TZRCheck::paintMarks(QPainter &p, const QColor &c)
{
    // A double chevron at the centre, up when checked, down when not.
    p.setPen(c);
    const int cx = width() / 2, cy = height() / 2;
    const int dir = m_checked ? -1 : 1;
    for (int k : {-2, 1}) {
        const int y = cy + k * dir;
        p.drawLine(cx - 3, y - dir * 2, cx, y + dir);
        p.drawLine(cx, y + dir, cx + 3, y - dir * 2);
    }
}

void TZRCheck::mousePressEvent(QMouseEvent *)
{
    m_pressed = true;
    update();
}

void TZRCheck::mouseReleaseEvent(QMouseEvent *e)
{
    const bool inside = rect().contains(e->position().toPoint());
    m_pressed = false;
    if (inside)
        setChecked(!m_checked);
    update();
}

void TZRCheck::enterEvent(QEnterEvent *)
{
    m_hover = true;
    update();
}

void TZRCheck::leaveEvent(QEvent *)
{
    m_hover = false;
    update();
}

TZRCheckCtrls::TZRCheckCtrls(QWidget *parent) : TZRCheck(parent)
{
    setObjectName(QStringLiteral("CheckBox"));
    setFocusPolicy(Qt::NoFocus);
}

void TZRCheckCtrls::paintMarks(QPainter &p, const QColor &c)
{
    if (!isEnabled())
        return;
    // A solid triangle of three columns: five, three and one pixel high.
    const int cx = width() / 2 - 1, cy = height() / 2;
    p.setPen(c);
    p.drawLine(cx, cy - 2, cx, cy + 2);
    p.drawLine(cx + 1, cy - 1, cx + 1, cy + 1);
    p.drawPoint(cx + 2, cy);
}

// --- TZRCaption -----------------------------------------------------------------------

TZRCaption::TZRCaption(QWidget *edit) : QWidget(edit ? edit->parentWidget() : nullptr), m_edit(edit)
{
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    m_box = new TZRCheckCtrls(parentWidget());
    m_box->setToolTip(QStringLiteral("Отключить"));
    connect(m_box, &TZRCheck::checkedChanged, this, [this] { checkChanged(true); });
    edit->installEventFilter(new CaptionFilter(edit, this));
    syncWithEdit();
}

TZRCaption::~TZRCaption()
{
    delete m_box;
}

void TZRCaption::setCaption(const QString &text)
{
    m_caption = text;
    updateGeometry();
    place();
    update();
}

void TZRCaption::setLaidOut(bool on)
{
    m_laidOut = on;
    syncWithEdit();
}

int TZRCaption::neededWidth() const
{
    if (m_caption.isEmpty())
        return 0;
    return QFontMetrics(font()).horizontalAdvance(m_caption) + 6 + 1 + (boxWanted() ? 12 : 0);
}

QSize TZRCaption::sizeHint() const
{
    return {neededWidth(), QFontMetrics(font()).height() + 2};
}

void AddCaptioned(QBoxLayout *layout, QWidget *edit, int stretch)
{
    if (auto *c = dynamic_cast<ZRCaptioned *>(edit)) {
        c->Caption()->setLaidOut(true);
        layout->addWidget(c->Caption(), 0, Qt::AlignRight | Qt::AlignVCenter);
    }
    layout->addWidget(edit, stretch);
}

void TZRCaption::setCaptionWidth(int w)
{
    m_captionWidth = w;
    place();
}

void TZRCaption::setAnchor(AnchorKind a)
{
    m_anchor = a;
    place();
    update();
}

void TZRCaption::setAlignment(AlignmentKind a)
{
    m_alignment = a;
    update();
}

bool TZRCaption::Checked() const
{
    return m_box ? m_box->Checked() : true;
}

void TZRCaption::setChecked(bool on)
{
    if (m_box)
        m_box->setChecked(on);
}

void TZRCaption::setCheckedVisible(bool on)
{
    m_checkedVisible = on;
    syncWithEdit();
}

bool TZRCaption::boxWanted() const
{
    return m_checkedVisible && !m_laidOut && !m_caption.isEmpty();
}

void TZRCaption::place()
{
    if (!m_edit)
        return;
    if (m_box)
        m_box->setVisible(!m_edit->isHidden() && boxWanted());
    if (m_laidOut)
        return;
    const QRect r = m_edit->geometry();
    const int box = boxWanted() ? 12 : 0;
    if (m_anchor == AnchorLeft && m_caption.isEmpty()) {
        setGeometry(r.left(), r.top(), 0, r.height());
    } else if (m_anchor == AnchorLeft) {
        // The check box first, then the text right-aligned up to 6 pixels before the edit.
        setGeometry(r.left() - m_captionWidth + box, r.top(), std::max(0, m_captionWidth - 6 - box), r.height());
        if (m_box)
            m_box->setGeometry(r.left() - m_captionWidth, r.top(), 12, r.height());
        return;
    } else if (m_anchor == AnchorTop) {
        const int h = QFontMetrics(font()).height();
        setGeometry(r.left(), r.top() - h - 6, r.width(), h);
    }
    if (m_box)
        m_box->setGeometry(x() - 12, y(), 12, height());
}

void TZRCaption::syncWithEdit()
{
    if (!m_edit)
        return;
    QWidget *p = m_edit->parentWidget();
    if (parentWidget() != p) {
        setParent(p);
        if (m_box)
            m_box->setParent(p);
    }
    place();
    const bool shown = !m_edit->isHidden();
    setVisible(shown);
    if (m_box)
        m_box->setVisible(shown && boxWanted());
    const bool en = m_edit->isEnabled();
    if (m_box)
        m_box->setEnabled(en);
    setEnabled(en);
    if (en)
        checkChanged(false);
    update();
}

void TZRCaption::checkChanged(bool byClick)
{
    if (m_inCheck || !m_box || !m_edit)
        return;
    if (!m_box->isEnabled())
        return;
    m_inCheck = true;
    if (OnChecked)
        OnChecked(m_edit);
    const bool on = m_box->Checked();
    setEnabled(on);
    m_edit->setEnabled(on);
    m_box->setEnabled(true);    // the box stays usable to switch the edit back on
    m_box->setToolTip(on ? QStringLiteral("Отключить") : QStringLiteral("Включить"));
    if (byClick && on)
        m_edit->setFocus();
    m_inCheck = false;
    update();
}

void TZRCaption::refreshFromField(FieldDataLink *link)
{
    if (!CaptionField || !link)
        return;
    Field *f = link->field();
    if (!f)
        return;
    setCaption(f->displayLabel.isEmpty() ? f->name() : f->displayLabel);
}

void TZRCaption::paintEvent(QPaintEvent *)
{
    if (m_anchor == AnchorNone)
        return;
    QPainter p(this);
    p.setPen(isEnabled() ? QColor(Qt::black) : palette().color(QPalette::Disabled, QPalette::WindowText));
    p.setFont(font());
    int flags = Qt::TextSingleLine | Qt::TextDontClip;
    if (m_anchor == AnchorLeft) {
        flags |= Qt::AlignRight;
        flags |= m_alignment == AlignLeft ? Qt::AlignTop : m_alignment == AlignRight ? Qt::AlignBottom
                                                                                      : Qt::AlignVCenter;
        p.drawText(rect().adjusted(0, m_alignment == AlignLeft ? 1 : 0, 0, 0), flags, m_caption);
    } else {
        flags |= Qt::AlignVCenter;
        flags |= m_alignment == AlignLeft ? Qt::AlignLeft : m_alignment == AlignRight ? Qt::AlignRight
                                                                                       : Qt::AlignHCenter;
        p.drawText(rect(), flags, m_caption);
    }
}

// --- ZRCaptioned ----------------------------------------------------------------------

ZRCaptioned::~ZRCaptioned()
{
    delete m_caption.data();
    m_caption = nullptr;
}

void ZRCaptioned::initCaptioned(QWidget *self)
{
    m_self = self;
    m_caption = new TZRCaption(self);
    m_link = new FieldDataLink(self);
    QObject::connect(m_link, &FieldDataLink::dataChanged, self, [this] {
        if (m_caption)
            m_caption->refreshFromField(m_link);
        showField();
    });
}

namespace {

// An editor read only to typing looks as every read-only box does (the read-only
// grey), white while it takes typing; switched off it is grey either way.
void lookAsTyped(QWidget *editor, bool readOnly)
{
    SetEditorBackground(editor, readOnly ? ReadOnlyColor() : QColor(Qt::white));
}

} // namespace

void ZRCaptioned::setDataSource(DataSource *ds)
{
    m_link->setDataSource(ds);
}

DataSource *ZRCaptioned::dataSource() const
{
    return m_link->dataSource();
}

void ZRCaptioned::setDataField(const QString &name)
{
    m_link->setFieldName(name);
}

QString ZRCaptioned::dataField() const
{
    return m_link->fieldName();
}

std::function<void(QObject *)> &ZRCaptioned::OnChecked()
{
    return m_caption->OnChecked;
}

QAction *ZRCaptioned::addEditButton(ButtonStyle style)
{
    auto *a = new QAction(buttonIcon(style), QString(), m_self);
    a->setShortcutContext(Qt::WidgetShortcut);
    a->setProperty("buttonStyle", int(style));
    m_self->addAction(a);
    if (auto *le = qobject_cast<QLineEdit *>(m_self))
        le->addAction(a, QLineEdit::TrailingPosition);
    EditButtons.append(a);
    return a;
}

bool ZRCaptioned::buttonOwnsKey(QEvent *e, QAction *extra)
{
    if (e->type() != QEvent::ShortcutOverride && e->type() != QEvent::KeyPress)
        return false;
    auto *k = static_cast<QKeyEvent *>(e);
    const QKeySequence seq(k->keyCombination());
    QList<QAction *> all(EditButtons.cbegin(), EditButtons.cend());
    if (extra)
        all.append(extra);
    for (QAction *a : all)
        if (a->isEnabled() && a->isVisible() && !a->shortcut().isEmpty() && a->shortcut() == seq) {
            k->accept();
            if (e->type() == QEvent::KeyPress && !k->isAutoRepeat())
                a->trigger();
            return true;
        }
    return false;
}

// --- TZREditEh ------------------------------------------------------------------------

TZREditEh::TZREditEh(QWidget *parent) : QLineEdit(parent)
{
    resize(200, 20);
    initCaptioned(this);
    connect(this, &QLineEdit::textEdited, this, [this] { writeText(); });
    // The edit repaints the part of its one line it would draw; wrapped, the text, the
    // cursor and the selection stand on other lines.
    const auto repaintWrapped = [this] {
        if (m_wordWrap)
            update();
    };
    connect(this, &QLineEdit::textChanged, this, repaintWrapped);
    connect(this, &QLineEdit::cursorPositionChanged, this, repaintWrapped);
    connect(this, &QLineEdit::selectionChanged, this, repaintWrapped);
}

void TZREditEh::setEditMask(const QString &mask)
{
    m_mask = mask;
    if (mask == QLatin1String("999-999-999 99"))
        Rule = TextRule::Snils;
    else if (mask == QLatin1String("999-999-999999"))
        Rule = TextRule::Whole;
    applyMask();
}

void TZREditEh::setYears(int first, int last)
{
    m_years = std::pair(first, last);
    applyMask();
    showField();
}

void TZREditEh::applyMask()
{
    m_inputAt.clear();
    m_requiredAt.clear();
    QString qt;
    for (QChar c : m_mask) {
        bool required = false;
        if (m_years && m_inputAt.isEmpty() && c == QLatin1Char('9')) {
            qt += QLatin1Char('#');                                   // a digit or a sign
            m_inputAt.append(true);
            m_requiredAt.append(false);
            continue;
        }
        switch (c.unicode()) {
        case '9': qt += QLatin1Char('0'); break;                      // optional digit
        case '0': qt += QLatin1Char('9'); required = true; break;     // digit
        case 'l': qt += QLatin1Char('a'); break;                      // optional letter
        case 'L': qt += QLatin1Char('A'); required = true; break;     // letter
        case 'a': qt += QLatin1Char('n'); break;
        case 'A': qt += QLatin1Char('N'); required = true; break;
        default:
            if (QStringLiteral("AaNnXx90Dd#HhBb><!;[]{}\\").contains(c))
                qt += QLatin1Char('\\');
            qt += c;
            m_inputAt.append(false);
            m_requiredAt.append(false);
            continue;
        }
        m_inputAt.append(true);
        m_requiredAt.append(required);
    }
    setInputMask(qt);
    applyLengthLimit();
}

void TZREditEh::applyLengthLimit()
{
    if (!m_mask.isEmpty())
        return;                                  // the mask sets the length
    // The edit takes whatever is typed or pasted: a text past the limit is refused
    // whole when the editor is left, rather than cut without a word.
    if (QLineEdit::maxLength() != 32767)
        QLineEdit::setMaxLength(32767);
}

void TZREditEh::setMaxLength(int n)
{
    m_length = std::max(n, 0);
    applyLengthLimit();
}

int TZREditEh::maxLength() const
{
    if (!m_mask.isEmpty())
        return QLineEdit::maxLength();
    // No more characters than the column holds, nor than the card gives the editor.
    int limit = m_length > 0 ? m_length : 32767;
    const Field *f = m_link->bound() ? m_link->field() : nullptr;
    if (f && f->type() == FieldType::String && f->size() > 0)
        limit = std::min(limit, f->size());
    return limit;
}

bool TZREditEh::isMaskLiteral(QChar c) const
{
    // A separator typed where the mask already shows it is no refused character.
    for (int i = 0; i < m_inputAt.size() && i < m_mask.size(); ++i)
        if (!m_inputAt[i] && m_mask[i] == c)
            return true;
    return false;
}

int TZREditEh::typedEnd() const
{
    // The shown text holds a blank at every position not typed yet.
    const QString shown = displayText();
    int end = 0;
    for (int i = 0; i < m_inputAt.size() && i < shown.size(); ++i)
        if (m_inputAt[i] && shown[i] != QLatin1Char(' '))
            end = i + 1;
    return end;
}

QVariant TZREditEh::editValue() const
{
    if (m_mask.isEmpty())
        return text();
    const int end = typedEnd();
    if (end == 0)
        return QVariant();
    return displayText().left(end);
}

namespace {
QString digitsOf(const QString &s)
{
    QString d;
    for (QChar c : s)
        if (c.isDigit())
            d += c;
    return d;
}
}

namespace {
// "поле «Квартира»" ("Поле «Квартира»" to start a sentence), or only the word for an
// editor nobody named.
QString fieldNamed(const QString &title, bool capital = false)
{
    const QString word = capital ? QStringLiteral("Поле") : QStringLiteral("поле");
    return title.isEmpty() ? word : QStringLiteral("%1 «%2»").arg(word, title);
}

QString charactersAtMost(int n)
{
    return QStringLiteral("не более %1 %2")
        .arg(n)
        .arg(n % 10 == 1 && n % 100 != 11 ? QStringLiteral("знака") : QStringLiteral("знаков"));
}
}

QString TZREditEh::refusal() const
{
    if (m_mask.isEmpty()) {
        const QString typed = text();
        if (typed.isEmpty())
            return {};
        if (TextCheck)
            if (QString why = TextCheck(typed); !why.isEmpty())
                return why;
        const int limit = maxLength();
        if (typed.size() > limit)
            return QStringLiteral("Текст \"%1\" не помещается в %2: %3, набрано %4")
                .arg(typed, fieldNamed(fieldTitle()), charactersAtMost(limit))
                .arg(typed.size());
        return {};
    }
    const QString shown = displayText();
    const int end = typedEnd();
    if (end == 0)
        return {};                               // nothing typed: the field is empty
    const QString incomplete = QStringLiteral("%1 заполнено не полностью: %2");
    const QString field = fieldNamed(fieldTitle(), true);
    int typed = 0;
    for (int i = 0; i < m_inputAt.size(); ++i) {
        if (!m_inputAt[i])
            continue;
        const bool filled = i < shown.size() && shown[i] != QLatin1Char(' ');
        if (filled)
            ++typed;
        else if (i < end || m_requiredAt[i] || Rule == TextRule::Whole)
            return incomplete.arg(field, m_mask);   // a gap, or a required position
    }
    const QString digits = digitsOf(shown.left(end));
    switch (Rule) {
    case TextRule::Mask:
        if (typed < MaskMinimum)
            return incomplete.arg(field, m_mask);
        break;
    case TextRule::Whole:
        break;
    case TextRule::Snils:
        if (digits.size() != 11)
            return QStringLiteral("%1 заполнено не полностью: в СНИЛС 11 цифр (999-999-999 99)").arg(field);
        break;
    case TextRule::Inn:
        if (digits.size() != 10 && digits.size() != 12)
            return QStringLiteral("%1 заполнено не полностью: в ИНН 10 или 12 цифр").arg(field);
        break;
    case TextRule::InnPerson:
        if (digits.size() != 12)
            return QStringLiteral("%1 заполнено не полностью: в ИНН физического лица 12 цифр").arg(field);
        break;
    }
    if (m_years) {
        bool ok = false;
        const QString typedYear = shown.left(end).trimmed();
        const int year = QString(typedYear).remove(QLatin1Char(' ')).toInt(&ok);
        if (!ok || year < m_years->first || year > m_years->second)
            return QStringLiteral("%1: год %2 не входит в годы формы, с %3 по %4")
                .arg(field, typedYear)
                .arg(m_years->first)
                .arg(m_years->second);
    }
    return {};
}

QString TZREditEh::warning() const
{
    const QVariant v = editValue();
    if (v.isNull() || !refusal().isEmpty())
        return {};
    const QString value = v.toString();
    switch (Rule) {
    case TextRule::Snils:
        return SnilsProblem(value);
    case TextRule::Inn:
        return InnProblem(value, InnKind::Any);
    case TextRule::InnPerson:
        return InnProblem(value, InnKind::Person);
    default:
        return {};
    }
}

QString TZREditEh::fieldTitle() const
{
    return EditorCaption(this);
}

namespace {

// A caption's text as a name: without the colon that ends some captions.
QString asName(QString text)
{
    text = text.trimmed();
    while (text.endsWith(QLatin1Char(':')))
        text.chop(1);
    return text.trimmed();
}

// A caption that goes on from the text before it (", присвоен № …") named alone, from
// its first word: a name never starts with a comma or a dash.
QString fromFirstWord(const QString &text)
{
    qsizetype first = 0;
    while (first < text.size() && (text[first].isSpace() || (text[first].isPunct() && !QStringLiteral("([{«\"").contains(text[first]))))
        ++first;
    return text.mid(first);
}

// A label that says a word (not a mark such as "*" or "#", nor an empty one), shown
// wherever its window is.
bool namingLabel(const QLabel *l, const QWidget *window)
{
    if (!l->isVisibleTo(window))
        return false;
    const QString text = l->textFormat() == Qt::PlainText ? l->text() : QTextDocumentFragment::fromHtml(l->text()).toPlainText();
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLetterOrNumber() || c == QChar(0x2116); });
}

QString labelText(const QLabel *l)
{
    const QString text = l->textFormat() == Qt::PlainText ? l->text() : QTextDocumentFragment::fromHtml(l->text()).toPlainText();
    return asName(text.simplified());
}

// A control that stands between a label and the editor it would name.
bool standsBetween(const QWidget *w, const QWidget *window)
{
    return w->isVisibleTo(window)
        && (qobject_cast<const QLineEdit *>(w) || qobject_cast<const QComboBox *>(w)
            || qobject_cast<const QAbstractButton *>(w) || qobject_cast<const TZRCaption *>(w));
}

// The names the window placed by `editor`: the nearest label left of it in its row
// and the nearest one above it over its width. With `adjoining` only labels with no
// other control between them and the editor count; without it, those of a table of
// editors do: the line's name at the left (a label, or the caption of the line's
// first editor) and the column's heading at the top.
struct PlacedNames {
    QString left, above;
};
PlacedNames placedNames(const QWidget *editor, bool adjoining)
{
    PlacedNames found;
    const QWidget *parent = editor->parentWidget();
    if (!parent)
        return found;
    const QWidget *window = editor->window();
    const QRect e = editor->geometry();
    const QList<QWidget *> siblings = parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    const auto clear = [&](const QRect &gap) {
        if (!adjoining)
            return true;
        for (const QWidget *w : siblings)
            if (w != editor && standsBetween(w, window) && w->geometry().intersects(gap))
                return false;
        return true;
    };
    int leftEdge = -1, aboveEdge = -1;
    for (const QWidget *w : siblings) {
        QString text;
        bool heading = true;
        if (const auto *l = qobject_cast<const QLabel *>(w)) {
            if (qobject_cast<const TDBText *>(l) || !namingLabel(l, window))
                continue;                        // a field's value names nothing
            text = labelText(l);
        } else if (const auto *c = qobject_cast<const TZRCaption *>(w); c && !adjoining && c->isVisibleTo(window)) {
            text = asName(c->Caption().simplified());
            heading = false;
        }
        if (text.isEmpty())
            continue;
        const QRect r = w->geometry();
        if (r.right() <= e.left() + 1 && r.top() <= e.center().y() && e.center().y() <= r.bottom()) {
            if (r.right() > leftEdge && clear(QRect(QPoint(r.right() + 1, e.top()), QPoint(e.left() - 1, e.bottom())))) {
                leftEdge = r.right();
                found.left = text;
            }
        } else if (heading && r.bottom() <= e.top() + 1 && std::max(r.left(), e.left()) < std::min(r.right(), e.right())) {
            if (r.bottom() > aboveEdge
                && clear(QRect(QPoint(std::max(r.left(), e.left()), r.bottom() + 1),
                               QPoint(std::min(r.right(), e.right()), e.top() - 1)))) {
                aboveEdge = r.bottom();
                found.above = text;
            }
        }
    }
    return found;
}

} // namespace

namespace {
const char *const CellLine = "zrCellLine";
const char *const CellColumn = "zrCellColumn";
const char *const CellNote = "zrCellNote";

// "строка 1.1" for a line's code, the line's own text for a line drawn without one;
// "графа 3" for a column's number, its heading as drawn for one without.
QString cellName(const QWidget *editor)
{
    static const QRegularExpression code(QStringLiteral("^[0-9]+(\\.[0-9]+)*$"));
    const QString line = editor->property(CellLine).toString().simplified();
    const QString column = editor->property(CellColumn).toString().simplified();
    const QString note = editor->property(CellNote).toString().simplified();
    QStringList parts;
    if (!line.isEmpty())
        parts << (code.match(line).hasMatch() ? QStringLiteral("строка ") + line : asName(line));
    if (!column.isEmpty())
        parts << (code.match(column).hasMatch() ? QStringLiteral("графа ") + column : asName(column));
    if (!note.isEmpty())
        parts << asName(note);
    return parts.join(QStringLiteral(", "));
}
} // namespace

namespace {
// The text a line of a card starts with, left of `caption` on the line it stands on:
// another editor's caption or a label; empty when the caption starts the line.
QString lineCaption(const TZRCaption *caption)
{
    const QWidget *parent = caption->parentWidget();
    if (!parent)
        return {};
    const QWidget *window = caption->window();
    const QRect own = caption->geometry();
    const int middle = own.center().y();
    QString found;
    int leftmost = own.left();
    for (const QWidget *w : parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        QString text;
        if (const auto *c = qobject_cast<const TZRCaption *>(w); c && c != caption && c->isVisibleTo(window))
            text = asName(c->Caption().simplified());
        else if (const auto *l = qobject_cast<const QLabel *>(w); l && !qobject_cast<const TDBText *>(l) && namingLabel(l, window))
            text = labelText(l);
        const QRect r = w->geometry();
        if (text.isEmpty() || r.top() > middle || r.bottom() < middle || r.left() >= leftmost)
            continue;
        // Where a caption's text starts: it is drawn against its editor.
        leftmost = r.left();
        found = text;
    }
    return found;
}
} // namespace

void NameTableCell(QWidget *editor, const QString &line, const QString &column, const QString &note)
{
    editor->setProperty(CellLine, line);
    editor->setProperty(CellColumn, column);
    editor->setProperty(CellNote, note);
}

QString EditorCaption(const QWidget *editor)
{
    if (!editor)
        return {};
    // A cell of a table is named by its line and its column, even where it carries
    // its line's text as its caption (the first cell of a line).
    if (QString cell = cellName(editor); !cell.isEmpty())
        return cell;
    const auto *captioned = dynamic_cast<const ZRCaptioned *>(editor);
    if (captioned && captioned->Caption() && captioned->Caption()->Anchor() != TZRCaption::AnchorNone)
        if (QString own = asName(captioned->Caption()->Caption().simplified()); !own.isEmpty()) {
            // "от", "по", "№" name nothing alone: the line they stand on says what.
            if (own.size() <= 3 && !own.front().isUpper())
                if (const QString line = lineCaption(captioned->Caption()); !line.isEmpty())
                    return line + QStringLiteral(" … ") + own;
            return fromFirstWord(own);
        }
    for (const QLabel *l : editor->window()->findChildren<QLabel *>())
        if (l->buddy() == editor && !labelText(l).isEmpty())
            return labelText(l);
    if (const PlacedNames beside = placedNames(editor, true); !beside.left.isEmpty() || !beside.above.isEmpty())
        return beside.left.isEmpty() ? beside.above : beside.left;
    if (QString hint = editor->toolTip().trimmed(); !hint.isEmpty())
        return hint;
    // A cell of a table of editors: its line's name and its column's heading.
    const PlacedNames cell = placedNames(editor, false);
    if (!cell.left.isEmpty() || !cell.above.isEmpty())
        return QStringList{cell.left, cell.above}.filter(QRegularExpression(QStringLiteral("."))).join(QStringLiteral(", "));
    if (captioned && captioned->DataLink())
        if (const Field *f = captioned->DataLink()->field())
            return f->displayLabel.trimmed();
    return {};
}

QVariant TZREditEh::currentValue() const
{
    return m_link->bound() ? m_link->value() : editValue();
}

void TZREditEh::writeText()
{
    if (!m_link->bound())
        return;
    if (!isComplete()) {
        // Checked when the editor is left. A text grown past its field leaves the field
        // with the value it was entered with, not with the part of the text that fit.
        const QVariant now = m_link->value();
        if (m_mask.isEmpty() && m_entered && !m_inExit
            && (now != m_entryValue || now.isNull() != m_entryValue.isNull())) {
            m_inExit = true;                     // the typed text stays in the editor
            m_link->setValue(m_entryValue);
            m_inExit = false;
        }
        return;
    }
    const QVariant v = editValue();
    if (v == m_link->value() && v.isNull() == m_link->value().isNull())
        return;
    if (!m_link->setValue(v))
        showField();
}

bool TZREditEh::finishEdit()
{
    if (m_inExit || isReadOnly() || (m_mask.isEmpty() && refusal().isEmpty()))
        return true;
    m_inExit = true;
    bool ok = true;
    const QString why = refusal();
    // A text the field holds already (an incomplete SNILS or a year kept from before
    // the editor's rules were today's) is the field's value: the user passing through
    // it has typed nothing to refuse. It is checked where it is used (the exports).
    if (!why.isEmpty() && hasUnacceptedText()) {
        // The field keeps the value it had rather than part of one (a complete value
        // on the way, an emptied field, is taken back too); the editor keeps the
        // typed text so that it can be corrected.
        ShowError(why);
        const QVariant now = m_link->value();
        if (m_link->bound() && m_entered && (now != m_entryValue || now.isNull() != m_entryValue.isNull()))
            m_link->setValue(m_entryValue);
        ok = false;
    } else {
        writeText();
        // A number whose check digits disagree is said once per value typed; it is
        // written all the same (the authority's own data can be wrong too).
        const QVariant now = currentValue();
        const bool changed = !m_entered || now != m_entryValue || now.isNull() != m_entryValue.isNull();
        const QString doubt = changed ? warning() : QString();
        if (!doubt.isEmpty()) {
            m_entryValue = now;
            ShowInfo(fieldNamed(fieldTitle(), true), doubt,
                     QStringLiteral("Номер записан; проверьте его по документу"), this);
        }
    }
    m_inExit = false;
    if (ok)
        showField();
    return ok;
}

namespace {
// Another window coming up or going (the refusal itself, a picker, a drop-down) does
// not enter or leave an editor: the focus stays in it for its own window.
bool windowSwitch(const QFocusEvent *e)
{
    return e->reason() == Qt::ActiveWindowFocusReason || e->reason() == Qt::PopupFocusReason;
}
}

void TZREditEh::focusInEvent(QFocusEvent *e)
{
    // Entered once until it is left for another editor; coming back from a message
    // or another window keeps the value it was entered with.
    if (!m_entered) {
        m_entered = true;
        m_entryValue = currentValue();
    }
    QLineEdit::focusInEvent(e);
}

void TZREditEh::setWordWrap(bool on)
{
    m_wordWrap = on;
    update();
}

QRect TZREditEh::textRoom() const
{
    QStyleOptionFrame opt;
    initStyleOption(&opt);
    QRect r = style()->subElementRect(QStyle::SE_LineEditContents, &opt, this).marginsRemoved(textMargins())
                  .adjusted(2, 1, -2, -1);
    for (const QWidget *b : findChildren<QToolButton *>(Qt::FindDirectChildrenOnly))
        if (b->isVisible())
            r.setRight(std::min(r.right(), b->x() - 2));
    return r;
}

qreal TZREditEh::layWrapped(QTextLayout &layout, QList<int> &at, const QRect &room, int keep) const
{
    // The same break points and wrapping as the text drawn without the keyboard, so
    // that entering the editor moves no word.
    const QString own = text();
    const QString shown = Fmt::breakableAfter(own, u"/\\");
    at.resize(own.size() + 1);
    int j = 0;
    for (qsizetype i = 0; i < own.size(); ++i) {
        at[i] = j++;
        if (j < shown.size() && shown.at(j) == QChar(0x200B) && (i + 1 >= own.size() || own.at(i + 1) != QChar(0x200B)))
            ++j;
    }
    at[own.size()] = j;
    layout.setText(shown);
    layout.setFont(font());
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal height = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(room.width());
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    if (height <= room.height())
        return room.top() + (room.height() - height) / 2;
    // More lines than the room holds: from the first, down as far as the cursor's.
    const QTextLine line = layout.lineForTextPosition(at[std::clamp<int>(keep, 0, int(own.size()))]);
    const qreal below = line.isValid() ? line.y() + line.height() - room.height() : 0;
    return room.top() - std::max<qreal>(0, below);
}

int TZREditEh::wrappedPositionAt(const QPoint &point) const
{
    QTextLayout layout;
    QList<int> at;
    const QRect room = textRoom();
    const qreal top = layWrapped(layout, at, room, cursorPosition());
    const qreal y = point.y() - top;
    QTextLine line = layout.lineAt(0);
    for (int i = 0; i < layout.lineCount(); ++i)
        if (layout.lineAt(i).y() <= y)
            line = layout.lineAt(i);
    if (!line.isValid())
        return 0;
    const int shownAt = line.xToCursor(point.x() - room.left());
    return int(std::lower_bound(at.cbegin(), at.cend(), shownAt) - at.cbegin());
}

QVariant TZREditEh::inputMethodQuery(Qt::InputMethodQuery query) const
{
    if (query != Qt::ImCursorRectangle || !m_wordWrap || !hasFocus())
        return QLineEdit::inputMethodQuery(query);
    // Where the cursor stands on the wrapped lines.
    QTextLayout layout;
    QList<int> at;
    const QRect room = textRoom();
    const qreal top = layWrapped(layout, at, room, cursorPosition());
    const int pos = at[std::clamp(cursorPosition(), 0, int(text().size()))];
    const QTextLine line = layout.lineForTextPosition(pos);
    if (!line.isValid())
        return QRect(room.left(), room.top(), 1, fontMetrics().height());
    const qreal x = line.cursorToX(pos);
    return QRectF(room.left() + x, top + line.y(), 1, line.height()).toAlignedRect();
}

void TZREditEh::paintEvent(QPaintEvent *e)
{
    // Without the keyboard a masked text shows what it holds: the separators after its
    // last typed character are the mask's, not the value's (an OKVED "62.01" shows no
    // trailing point, "62.01." would read as a code of another level).
    const bool maskedTail = !m_mask.isEmpty() && !hasFocus() && typedEnd() > 0
        && editValue().toString() != displayText().trimmed();
    const bool wrapped = m_wordWrap && !hasFocus() && !text().isEmpty();
    const bool typedWrapped = m_wordWrap && hasFocus();
    if (!maskedTail && !wrapped && !typedWrapped) {
        QLineEdit::paintEvent(e);
        return;
    }
    // The frame as the edit draws it (its buttons draw themselves), the text within
    // it, left of the buttons.
    QPainter p(this);
    QStyleOptionFrame opt;
    initStyleOption(&opt);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &opt, &p, this);
    const QRect r = textRoom();
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    if (wrapped) {
        p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, Fmt::breakableAfter(text(), u"/\\"));
        return;
    }
    if (typedWrapped) {
        // Typed on the lines it is shown on: the selection and the cursor drawn there.
        QTextLayout layout;
        QList<int> at;
        const qreal top = layWrapped(layout, at, r, cursorPosition());
        QList<QTextLayout::FormatRange> selection;
        if (hasSelectedText()) {
            const int from = at[selectionStart()], to = at[selectionEnd()];
            QTextCharFormat f;
            f.setBackground(palette().brush(QPalette::Highlight));
            f.setForeground(palette().brush(QPalette::HighlightedText));
            selection.append({from, to - from, f});
        }
        p.setClipRect(r.adjusted(-2, -1, 2, 1));
        const QPointF origin(r.left(), top);
        layout.draw(&p, origin, selection, r);
        if (!isReadOnly())
            layout.drawCursor(&p, origin, at[std::clamp(cursorPosition(), 0, int(text().size()))],
                              style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, this));
        return;
    }
    // On the line where the edit puts its own text, so the value stands where it
    // stands with the keyboard.
    const int line = fontMetrics().height();
    const QRect at(r.left(), r.top() - 1 + (r.height() + 2 - line + 1) / 2, r.width(), line);
    p.setClipRect(r.adjusted(-2, -1, 2, 1));
    p.drawText(at, int(QStyle::visualAlignment(layoutDirection(), alignment()) & Qt::AlignHorizontal_Mask) | Qt::AlignTop,
               editValue().toString());
}

void TZREditEh::focusOutEvent(QFocusEvent *e)
{
    bool left = false;
    if (!windowSwitch(e)) {
        if (finishEdit()) {
            m_entered = false;
            left = true;
        } else {
            // Left by the mouse with a refused text: back into the editor to correct it.
            QTimer::singleShot(0, this, [this] {
                if (isVisible() && isEnabled())
                    setFocus(Qt::OtherFocusReason);
            });
        }
    }
    QLineEdit::focusOutEvent(e);
    // Left, a text longer than the editor is wide shows from its start, as one never
    // entered does (a short one keeps the caret where it was).
    if (left && !hasFocus() && fontMetrics().horizontalAdvance(text()) > contentsRect().width()) {
        deselect();
        setCursorPosition(0);
    }
}

bool TZREditEh::focusNextPrevChild(bool next)
{
    // Tab leaves the editor only with a text that can be written.
    if (hasFocus() && !finishEdit())
        return true;
    return QLineEdit::focusNextPrevChild(next);
}

void TZREditEh::setReadOnlyEdit(bool on)
{
    ZRCaptioned::setReadOnlyEdit(on);
    setReadOnly(on);
    lookAsTyped(this, on);
}

bool TZREditEh::event(QEvent *e)
{
    if (buttonOwnsKey(e))
        return true;
    return QLineEdit::event(e);
}

void TZREditEh::keyPressEvent(QKeyEvent *e)
{
    if (isNavKey(e->key()) && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && !finishEdit()) {
        e->accept();                             // the refused text stays to be corrected
        return;
    }
    if (navigate(this, e))
        return;
    if (!m_mask.isEmpty() && !isReadOnly() && e->text().size() == 1 && !hasSelectedText()
        && isMaskLiteral(e->text().at(0))) {
        // A separator typed as on paper ("22 03 456789"): the mask shows it already,
        // so it moves the cursor past it rather than leaving a blank in the number.
        const QChar c = e->text().at(0);
        const int pos = cursorPosition();
        e->accept();
        if (pos > 0 && pos - 1 < m_inputAt.size() && !m_inputAt[pos - 1] && m_mask[pos - 1] == c)
            return;                              // just passed over it
        for (int j = pos; j < m_inputAt.size() && j < m_mask.size(); ++j)
            if (!m_inputAt[j] && m_mask[j] == c) {
                setCursorPosition(j + 1);
                return;
            }
        PlayTone(400, 200, 20);                  // no such separator ahead
        return;
    }
    if (!m_mask.isEmpty() && e->key() == Qt::Key_End && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        // End goes after the last character typed, not past the blanks of the places
        // still free: a character typed next lands in the first free place, as it does
        // in a field typed into from its start.
        e->accept();
        const int pos = cursorPosition(), end = typedEnd();
        const bool mark = e->modifiers() & Qt::ShiftModifier;
        if (!mark)
            deselect();
        if (end >= pos)
            cursorForward(mark, end - pos);
        else
            cursorBackward(mark, pos - end);
        return;
    }
    const QString before = displayText();
    const int cursor = cursorPosition();
    QLineEdit::keyPressEvent(e);
    // A character the mask has no room or no place for is not dropped silently: past
    // the mask's last place it is refused as any text too long for its field is.
    if (!m_mask.isEmpty() && !isReadOnly() && !e->text().isEmpty() && e->text().at(0).isPrint()
        && displayText() == before && cursorPosition() == cursor) {
        int places = 0, filled = 0;
        for (int i = 0; i < m_inputAt.size(); ++i)
            if (m_inputAt[i]) {
                ++places;
                filled += i < before.size() && before[i] != QLatin1Char(' ') ? 1 : 0;
            }
        const bool roomAhead = std::find(m_inputAt.cbegin() + std::min<qsizetype>(cursor, m_inputAt.size()),
                                         m_inputAt.cend(), true) != m_inputAt.cend();
        if (!roomAhead && typedEnd() > 0)
            ShowError(QStringLiteral("Текст \"%1\" не помещается в %2: %3, набрано %4")
                          .arg(before.left(typedEnd()) + e->text(), fieldNamed(fieldTitle()), charactersAtMost(places))
                          .arg(filled + 1));
        else
            PlayTone(400, 200, 20);
    }
}

void TZREditEh::mouseMoveEvent(QMouseEvent *e)
{
    if (!m_wordWrap || m_pressedAt < 0 || !(e->buttons() & Qt::LeftButton)) {
        QLineEdit::mouseMoveEvent(e);
        return;
    }
    // Dragged over the wrapped lines: selected from where the press put the cursor.
    const int to = wrappedPositionAt(e->position().toPoint());
    setSelection(m_pressedAt, to - m_pressedAt);
}

void TZREditEh::mousePressEvent(QMouseEvent *e)
{
    QLineEdit::mousePressEvent(e);
    m_pressedAt = -1;
    // The edit puts the cursor by the one line it would draw: wrapped, by the line
    // and the place clicked.
    if (m_wordWrap && e->button() == Qt::LeftButton && hasFocus()) {
        m_pressedAt = wrappedPositionAt(e->position().toPoint());
        setCursorPosition(m_pressedAt);
    }
    // A click past the typed characters puts the cursor after them (at the first
    // position of an empty field), so that typing fills the mask from its start.
    if (!m_mask.isEmpty() && e->button() == Qt::LeftButton && !hasSelectedText()) {
        const int end = typedEnd();
        if (cursorPosition() > end)
            setCursorPosition(end);
    }
}

void TZREditEh::showField()
{
    if (m_inExit || !m_link->bound())
        return;                                  // an unbound editor's text is its value
    applyLengthLimit();
    const Field *f = m_link->field();
    const QString t = m_link->value().isNull() ? QString() : f->asString();
    if (m_mask.isEmpty() ? t != text() : t != editValue().toString()) {
        setText(t);
        // A value longer than the field shows its start until the keyboard comes in.
        if (!hasFocus())
            setCursorPosition(0);
    }
}

// --- TZRDateTimeEditEh ------------------------------------------------------------------

namespace {
const QString kDateMask = QStringLiteral("99.99.9999; ");
}

TZRDateTimeEditEh::TZRDateTimeEditEh(QWidget *parent) : QLineEdit(parent)
{
    resize(73, 20);
    setInputMask(kDateMask);
    initCaptioned(this);
    m_calendarButton = new QAction(buttonIcon(DropDown), QString(), this);
    m_calendarButton->setShortcutContext(Qt::WidgetShortcut);
    addAction(m_calendarButton);
    QLineEdit::addAction(m_calendarButton, QLineEdit::TrailingPosition);
    connect(m_calendarButton, &QAction::triggered, this, [this] {
        if (!m_readOnly)
            openCalendar();
    });
    connect(this, &QLineEdit::textEdited, this, [this] { commitText(); });

    m_popup = new QFrame(this, Qt::Popup);
    m_popup->setFrameShape(QFrame::Box);
    auto *lay = new QVBoxLayout(m_popup);
    lay->setContentsMargins(1, 1, 1, 1);
    m_calendar = new QCalendarWidget(m_popup);
    m_calendar->setGridVisible(true);
    lay->addWidget(m_calendar);
    connect(m_calendar, &QCalendarWidget::activated, this, &TZRDateTimeEditEh::takeCalendarDate);
    connect(m_calendar, &QCalendarWidget::clicked, this, &TZRDateTimeEditEh::takeCalendarDate);
    fitWholeDate();
}

TZRDateTimeEditEh::~TZRDateTimeEditEh() = default;

int TZRDateTimeEditEh::wholeDateWidth() const
{
    int digit = 0;
    for (char c = '0'; c <= '9'; ++c)
        digit = std::max(digit, fontMetrics().horizontalAdvance(QLatin1Char(c)));
    const int text = 8 * digit + 2 * fontMetrics().horizontalAdvance(QLatin1Char('.'));
    // The frame and the contents margins of the style, the line edit's own margin of
    // 2 pixels on each side and the cursor, the calendar button and any other edit
    // button (each a 16-pixel icon with 6 pixels around it and a quarter of the icon
    // apart) and a pixel to spare.
    QStyleOptionFrame opt;
    initStyleOption(&opt);
    opt.rect = QRect(0, 0, 200, std::max(height(), 20));
    const int frame = 200 - style()->subElementRect(QStyle::SE_LineEditContents, &opt, this).width();
    const QMargins m = textMargins();
    const int buttons = (m_calendarButton && !m_calendarButton->isVisible() ? 0 : 1) + int(EditButtons.size());
    return text + frame + m.left() + m.right() + 2 * 2 + 1 + buttons * (16 + 6 + 16 / 4) + 1;
}

void TZRDateTimeEditEh::fitWholeDate()
{
    setMinimumWidth(wholeDateWidth());
}

void TZRDateTimeEditEh::setCalendarButtonShown(bool shown, bool narrower)
{
    if (m_calendarButton->isVisible() == shown)
        return;
    m_calendarButton->setVisible(shown);
    fitWholeDate();
    if (narrower) {
        const int w = std::max(minimumWidth(), width() + (shown ? 16 : -16));
        setMaximumWidth(shown ? QWIDGETSIZE_MAX : w);
        resize(w, height());
    }
}

QDate TZRDateTimeEditEh::date() const
{
    return Fmt::parseDate(text());
}

void TZRDateTimeEditEh::setDate(const QDate &d)
{
    if (!m_link->bound())
        m_entryDate = d;                         // a dialog's own date: typing goes back to it
    setText(d.isValid() ? Fmt::date(d) : QString());
}

void TZRDateTimeEditEh::openCalendar()
{
    const QDate d = date();
    m_calendar->setSelectedDate(d.isValid() ? d : QDate::currentDate());
    m_popup->adjustSize();
    m_popup->move(mapToGlobal(QPoint(0, height())));
    m_popup->show();
    m_calendar->setFocus();
}

void TZRDateTimeEditEh::closeCalendar()
{
    m_popup->hide();
}

bool TZRDateTimeEditEh::isCalendarOpen() const
{
    return m_popup->isVisible();
}

void TZRDateTimeEditEh::takeCalendarDate(const QDate &d)
{
    closeCalendar();
    setDate(d);
    commitText();
    m_entryDate = d;                             // chosen: typing over it goes back to it
    setFocus();
}

void TZRDateTimeEditEh::setReadOnlyEdit(bool on)
{
    ZRCaptioned::setReadOnlyEdit(on);
    setReadOnly(on);
    lookAsTyped(this, on);
}

void TZRDateTimeEditEh::commitText()
{
    if (!m_link->bound())
        return;                                  // the typed date stays the editor's own
    const QString digits = text().remove(QLatin1Char('.')).trimmed();
    if (digits.isEmpty()) {
        if (!m_link->value().isNull() && !m_link->setValue(QVariant()))
            showField();
        return;
    }
    if (digits.size() < 8)
        return;                                  // the year is not complete yet
    const QDate d = date();
    if (d.isValid() && d != m_link->value().toDate()) {
        m_committing = true;
        const bool written = m_link->setValue(d);
        m_committing = false;
        if (!written)
            showField();
    }
}

bool TZRDateTimeEditEh::event(QEvent *e)
{
    if (buttonOwnsKey(e, m_calendarButton))
        return true;
    if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange || e->type() == QEvent::ActionAdded) {
        const bool done = QLineEdit::event(e);
        fitWholeDate();
        return done;
    }
    return QLineEdit::event(e);
}

void TZRDateTimeEditEh::keyPressEvent(QKeyEvent *e)
{
    const bool plain = !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (!isCalendarOpen()) {
        if (isNavKey(e->key()) && plain && !finishEdit()) {
            e->accept();                         // the impossible date is corrected here
            return;
        }
        if (navigate(this, e))
            return;
        // Alt+Down drops the calendar down, as it drops a list down.
        if (e->key() == Qt::Key_Down && e->modifiers() == Qt::AltModifier) {
            e->accept();
            if (!m_readOnly && m_calendarButton->isVisible() && m_calendarButton->isEnabled())
                openCalendar();
            return;
        }
    }
    // An empty date is typed from its first digit, wherever the caret stands: at the
    // end of the empty mask no digit would find a place.
    if (plain && !isReadOnly() && e->text().size() == 1 && e->text().at(0).isDigit()
        && text().remove(QLatin1Char('.')).trimmed().isEmpty())
        setCursorPosition(0);
    QLineEdit::keyPressEvent(e);
}

void TZRDateTimeEditEh::wheelEvent(QWheelEvent *e)
{
    e->ignore();
}

void TZRDateTimeEditEh::mousePressEvent(QMouseEvent *e)
{
    QLineEdit::mousePressEvent(e);
    // A click anywhere into an empty date starts it at its first digit: typed from
    // where the click fell, the day would be lost over the separators.
    if (e->button() == Qt::LeftButton && !hasSelectedText() && text().remove(QLatin1Char('.')).trimmed().isEmpty())
        setCursorPosition(0);
}

namespace {
QDate fieldDate(const QVariant &v)
{
    return v.metaType().id() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
}
}

void TZRDateTimeEditEh::focusInEvent(QFocusEvent *e)
{
    if (!windowSwitch(e))
        m_entryDate = m_link->bound() ? fieldDate(m_link->value()) : date();
    QLineEdit::focusInEvent(e);
}

QString TZRDateTimeEditEh::refusal() const
{
    if (text().remove(QLatin1Char('.')).trimmed().size() != 8 || date().isValid())
        return {};
    const QString title = EditorCaption(this);
    const QString typed = QStringLiteral("Неверная дата: %1").arg(text());
    return title.isEmpty() ? typed : QStringLiteral("%1 в %2").arg(typed, fieldNamed(title));
}

bool TZRDateTimeEditEh::finishEdit()
{
    // An incomplete date is not kept: the date from before the typing comes back.
    // Nor is any date the typing passed through: the first digit of 31.02.2019 over
    // 01.12.2026 makes 31.12.2026, and those were written as they came, so the field
    // takes back its date from before the typing. A date typed whole that the
    // calendar does not have is refused as typed: it stays in the editor to be
    // corrected, with the keyboard.
    const QString digits = text().remove(QLatin1Char('.')).trimmed();
    if (digits.isEmpty() || date().isValid() || m_inExit)
        return true;
    m_inExit = true;
    const QString typed = text();
    const QString why = refusal();
    if (m_link->bound()) {
        if (fieldDate(m_link->value()) != m_entryDate) {
            m_committing = true;
            m_link->setValue(m_entryDate.isValid() ? QVariant(m_entryDate) : QVariant());
            m_committing = false;
        }
        if (why.isEmpty())
            showField();
    } else if (why.isEmpty()) {
        setDate(m_entryDate);
    }
    if (!why.isEmpty()) {
        if (text() != typed)
            setText(typed);
        ShowError(why);
        // Corrected by typing over it from its first digit, as it was entered.
        setCursorPosition(0);
    }
    m_inExit = false;
    return why.isEmpty();
}

void TZRDateTimeEditEh::focusOutEvent(QFocusEvent *e)
{
    if (!windowSwitch(e) && !finishEdit()) {
        // Left by the mouse with an impossible date: back into the editor to correct it.
        QTimer::singleShot(0, this, [this] {
            if (isVisible() && isEnabled())
                setFocus(Qt::OtherFocusReason);
        });
    }
    QLineEdit::focusOutEvent(e);
}

bool TZRDateTimeEditEh::focusNextPrevChild(bool next)
{
    // Tab leaves the editor only with a date that can be kept.
    if (hasFocus() && !isCalendarOpen() && !finishEdit())
        return true;
    return QLineEdit::focusNextPrevChild(next);
}

void TZRDateTimeEditEh::showField()
{
    if (!m_link->bound())
        return;                                  // an unbound editor's text is its value
    if (!refusal().isEmpty())
        return;                                  // a refused date stays to be corrected
    const QDate d = fieldDate(m_link->value());
    if (d != date() || (!d.isValid() && !text().remove(QLatin1Char('.')).trimmed().isEmpty())) {
        // A date set from outside (a default, another row) is the one typing goes back to.
        if (!m_committing)
            m_entryDate = d;
        setDate(d);
    }
}

// --- TZRNumberEditEh --------------------------------------------------------------------

namespace {

// Value of a normalised number text with `sep` as separator: optional sign, digits,
// one separator, decimals, optional exponent. A lone sign reads as 0.
std::optional<Decimal> numberValue(const QString &text, QChar sep)
{
    if (text.isEmpty())
        return std::nullopt;
    if (text == QLatin1String("+") || text == QLatin1String("-"))
        return Decimal();
    QString mant = text;
    int exp = 0;
    const int e = text.indexOf(QLatin1Char('E'), 0, Qt::CaseInsensitive);
    if (e >= 0) {
        bool ok = false;
        exp = text.mid(e + 1).toInt(&ok);
        if (!ok || exp < -Decimal::MaxScale || exp > 18)
            return std::nullopt;
        mant = text.left(e);
    }
    mant.replace(sep, QLatin1Char('.'));
    auto d = Decimal::parse(mant);
    if (!d)
        return std::nullopt;
    try {
        for (int i = 0; i < exp; ++i)
            *d = *d * Decimal::fromInt(10);
        if (exp < 0) {
            qint64 f = 1;
            for (int i = 0; i < -exp; ++i)
                f *= 10;
            *d = d->divide(Decimal::fromInt(f), Decimal::MaxScale);
        }
    } catch (const std::exception &) {
        return std::nullopt;
    }
    return d;
}

} // namespace

TZRNumberEditEh::TZRNumberEditEh(QWidget *parent) : QLineEdit(parent)
{
    resize(200, 20);
    // The limit counts what the value holds: the blanks an accountant types between
    // thousands are not part of it, so the line edit itself never cuts the text.
    QLineEdit::setMaxLength(32767);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    initCaptioned(this);
    connect(this, &QLineEdit::textEdited, this, [this] { writeTyped(); });
}

void TZRNumberEditEh::setDecimalPlaces(int d)
{
    m_decimals = std::clamp(d, 0, 5);
}

void TZRNumberEditEh::setMaxLength(int n)
{
    m_maxLength = n;
}

bool TZRNumberEditEh::negativesAllowed() const
{
    return !(MinValue && MaxValue && *MinValue >= Decimal() && *MaxValue > Decimal());
}

int TZRNumberEditEh::integerPlaces() const
{
    return maxLength() - (m_decimals > 0 ? m_decimals + 1 : 0);
}

std::optional<Decimal> TZRNumberEditEh::placesTop() const
{
    if (Kolvo)
        return std::nullopt;                             // a quantity's places are not counted
    // Nines in every integer place and every decimal place.
    qint64 nines = 0;
    for (int i = 0, n = std::clamp(integerPlaces(), 0, 18 - m_decimals) + m_decimals; i < n; ++i)
        nines = nines * 10 + 9;
    return Decimal(nines, m_decimals);
}

std::optional<Decimal> TZRNumberEditEh::largest() const
{
    std::optional<Decimal> top = placesTop();
    if (MaxValue && (!top || *MaxValue < *top))
        top = MaxValue;
    return top;
}

std::optional<Decimal> TZRNumberEditEh::smallest() const
{
    if (MinValue && (MaxValue || !MinValue->isZero()))
        return MinValue;
    return std::nullopt;
}

QString TZRNumberEditEh::normalize(const QString &text)
{
    // Thousands separator (a blank) removed; a point or a comma is the separator.
    QString s = text.trimmed();
    s.remove(QLatin1Char(' '));
    s.remove(QChar(0x00A0));
    s.replace(QLatin1Char('.'), DecimalSeparator);
    return s;
}

std::optional<Decimal> TZRNumberEditEh::value() const
{
    return numberValue(normalize(text()), DecimalSeparator);
}

namespace {
// The decimals of a normalised number text (up to an exponent).
int decimalsOf(const QString &t, QChar sep)
{
    const int at = t.indexOf(sep);
    if (at < 0)
        return 0;
    const int e = t.indexOf(QLatin1Char('E'), at, Qt::CaseInsensitive);
    return (e >= 0 ? e : int(t.size())) - at - 1;
}

// A plain figure (a sign, digits, one separator, digits) whether or not the program's
// numbers hold it.
bool plainFigure(const QString &t, QChar sep)
{
    static const QRegularExpression shape(QStringLiteral("^[+-]?[0-9]*(%1[0-9]*)?$").arg(QRegularExpression::escape(sep)));
    return shape.match(t).hasMatch() && std::any_of(t.cbegin(), t.cend(), [](QChar c) { return c.isDigit(); });
}
} // namespace

bool TZRNumberEditEh::acceptsText(const QString &raw) const
{
    // Only what can make no number is refused key by key; a number too long for the
    // field, with more decimals than it keeps or beyond its bounds stays whole as typed
    // and is refused on leaving.
    const QString t = normalize(raw);
    if (t.isEmpty())
        return true;
    for (QChar c : t)
        if (!c.isDigit() && !QStringLiteral("+-Ee").contains(c) && c != DecimalSeparator)
            return false;
    // A figure past what the program's numbers hold is kept whole as well: dropping
    // the digit that took it there would leave a figure nobody typed.
    return numberValue(t, DecimalSeparator).has_value() || plainFigure(t, DecimalSeparator);
}

QString TZRNumberEditEh::shown(const Decimal &d) const
{
    return d.normalized().toString(DecimalSeparator);
}

namespace {
// "цифры" after "не более 1" (21, 31 ...), "цифр" after any other count.
QString digitsAfterAtMost(int n)
{
    return QStringLiteral("не более %1 %2")
        .arg(n)
        .arg(n % 10 == 1 && n % 100 != 11 ? QStringLiteral("цифры") : QStringLiteral("цифр"));
}
} // namespace

QString TZRNumberEditEh::refusal() const
{
    const QString t = normalize(text());
    if (t.isEmpty() || isReadOnly())
        return {};
    const QString typed = text().trimmed();
    std::optional<Decimal> v = numberValue(t, DecimalSeparator);
    const bool overflow = !v && plainFigure(t, DecimalSeparator);
    if ((!v && !overflow) || !acceptsText(t))
        return QStringLiteral("Неверное число: %1 в %2").arg(typed, fieldNamed(EditorCaption(this)));
    // A figure past what the program's numbers hold is judged by its integer part, or,
    // when even that is past them, as beyond every bound of the field.
    if (overflow) {
        const int sep = t.indexOf(DecimalSeparator);
        const QString whole = sep < 0 ? t : t.left(sep);
        v = numberValue(whole.isEmpty() ? QStringLiteral("0") : whole, DecimalSeparator);
    }
    const bool beyond = !v;
    const std::optional<Decimal> places = placesTop(), bottom = smallest();
    // A minus takes no digit's place: a figure below zero is held by the field's lower
    // bound where it has one (it may reach past what the places hold), else by its places.
    const bool negative = beyond ? t.startsWith(QLatin1Char('-')) : v->sign() < 0;
    const bool tooLong = places && (negative ? !bottom && (beyond || -*v > *places) : (beyond || *v > *places));
    const bool tooPrecise = !Kolvo && decimalsOf(t, DecimalSeparator) > m_decimals;
    if (tooLong || tooPrecise) {
        QStringList room;
        if (m_decimals == 0) {
            if (tooPrecise)
                room << QStringLiteral("целое число, без цифр после запятой");
            if (tooLong)
                room << digitsAfterAtMost(integerPlaces());
        } else {
            if (tooLong)
                room << digitsAfterAtMost(integerPlaces()) + QStringLiteral(" до запятой");
            if (tooPrecise)
                room << digitsAfterAtMost(m_decimals) + QStringLiteral(" после запятой");
        }
        if (tooLong)
            room << (negative ? QStringLiteral("наименьшее %1").arg(shown(-*places))
                              : QStringLiteral("наибольшее %1").arg(shown(*largest())));
        return QStringLiteral("Число %1 не помещается в %2: %3")
            .arg(typed, fieldNamed(EditorCaption(this)), room.join(QStringLiteral(", ")));
    }
    if (MaxValue && (beyond ? !negative : *v > *MaxValue))
        return QStringLiteral("Число %1 больше допустимого в %2: не более %3")
            .arg(typed, fieldNamed(EditorCaption(this)), shown(*MaxValue));
    if (bottom && (beyond ? negative : *v < *bottom))
        return QStringLiteral("Число %1 меньше допустимого в %2: не менее %3")
            .arg(typed, fieldNamed(EditorCaption(this)), shown(*bottom));
    if (overflow)
        return QStringLiteral("Число %1 не помещается в %2").arg(typed, fieldNamed(EditorCaption(this)));
    return {};
}

void TZRNumberEditEh::setReadOnlyEdit(bool on)
{
    ZRCaptioned::setReadOnlyEdit(on);
    setReadOnly(on);
    lookAsTyped(this, on);
}

bool TZRNumberEditEh::event(QEvent *e)
{
    if (buttonOwnsKey(e))
        return true;
    return QLineEdit::event(e);
}

void TZRNumberEditEh::keyPressEvent(QKeyEvent *e)
{
    const QString typed = e->text();
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier) && !typed.isEmpty() && !isNavKey(e->key())) {
        // A key held with Ctrl or Alt is a command (copy, paste, a window's menu),
        // never a character of the figure: the editor acts on the key without its text,
        // and what it does not know goes on to the window.
        QKeyEvent command(e->type(), e->key(), e->modifiers(), e->nativeScanCode(), e->nativeVirtualKey(),
                          e->nativeModifiers(), QString(), e->isAutoRepeat(), e->count());
        command.setAccepted(false);
        QLineEdit::keyPressEvent(&command);
        e->setAccepted(command.isAccepted());
        return;
    }
    if (!isReadOnly() && typed.size() == 1 && typed[0].isPrint()) {
        QChar c = typed[0];
        if (c == QLatin1Char('.') || c == QLatin1Char(','))
            c = DecimalSeparator;
        // The text as it would be after the keystroke, the selection replaced.
        QString t = text();
        int pos = cursorPosition();
        if (hasSelectedText()) {
            pos = selectionStart();
            t.remove(pos, selectedText().size());
        }
        t.insert(pos, c);
        if (!acceptsText(t)) {
            e->accept();                    // a refused character is dropped
            return;
        }
        if (c != typed[0]) {
            insert(QString(c));
            e->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(e);
    if (isNavKey(e->key()) && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && !finishEdit()) {
        e->accept();                        // the refused text stays to be corrected
        return;
    }
    if (isNavKey(e->key()))
        navigate(this, e);
}

void TZRNumberEditEh::wheelEvent(QWheelEvent *e)
{
    e->ignore();
}

void TZRNumberEditEh::focusInEvent(QFocusEvent *e)
{
    QLineEdit::focusInEvent(e);
    // Coming back from a message or another window changes nothing in what is typed,
    // nor does coming back to a refused text to correct it.
    if (windowSwitch(e) || (m_entered && !refusal().isEmpty()))
        return;
    m_entered = true;
    m_entryValue = m_link->value();
    if (m_link->bound()) {
        const QString t = editText(m_link->value());
        if (t != normalize(text()))
            setText(t);
    }
    // Entered by a click, Tab or a key, the whole number is selected: what is typed
    // replaces it, never joins a value the user does not see (a zero shown blank).
    selectAll();
    m_selectOnPress = e->reason() == Qt::MouseFocusReason;
}

void TZRNumberEditEh::mousePressEvent(QMouseEvent *e)
{
    // The click that entered the editor selects; a click inside it places the cursor.
    const bool select = m_selectOnPress && e->button() == Qt::LeftButton;
    m_selectOnPress = false;
    QLineEdit::mousePressEvent(e);
    if (select)
        selectAll();
}

void TZRNumberEditEh::focusOutEvent(QFocusEvent *e)
{
    m_selectOnPress = false;
    bool left = false;
    if (!windowSwitch(e)) {
        left = finishEdit();
        if (left && m_link->bound() && !isReadOnly()) {
            // Left: the value written, an emptied one as 0 (never left null). A save
            // only checks: what can be stored is in the field already.
            m_inExit = true;
            const auto v = value();
            const auto cur = Decimal::fromVariant(m_link->value());
            if (v && (!cur || *cur != *v))
                m_link->setValue(v->toVariant());
            else if (!v && m_link->editing())
                m_link->setValue(Decimal(0, 0).toVariant());
            m_inExit = false;
        }
        if (left) {
            m_entered = false;
        } else {
            // Left by the mouse with a refused text: back into the editor to correct it.
            QTimer::singleShot(0, this, [this] {
                if (isVisible() && isEnabled())
                    setFocus(Qt::OtherFocusReason);
            });
        }
    }
    QLineEdit::focusOutEvent(e);
    if (left)
        showField();
}

bool TZRNumberEditEh::focusNextPrevChild(bool next)
{
    // Tab leaves the editor only with a text that can be stored.
    if (hasFocus() && !finishEdit())
        return true;
    return QLineEdit::focusNextPrevChild(next);
}

void TZRNumberEditEh::writeTyped()
{
    if (!m_link->bound())
        return;                                          // an unbound editor's text is its value
    if (!m_entered) {
        // Typed into with the keyboard it got as its window came up (no entering seen):
        // the value before this typing is the one a refusal keeps, so that nothing
        // worked out from the field meets a figure cut from the refused text.
        m_entered = true;
        m_entryValue = m_link->value();
    }
    if (!refusal().isEmpty()) {
        // Not even the part that would fit stands in the field: it keeps the value
        // it had until the text is corrected.
        if (m_entered && m_link->value() != m_entryValue)
            m_link->setValue(m_entryValue);
        return;
    }
    const auto v = value();
    if (!m_link->setValue(v ? v->toVariant() : QVariant()))
        showField();
}

bool TZRNumberEditEh::finishEdit()
{
    if (m_inExit || isReadOnly())
        return true;
    m_inExit = true;
    const QString why = refusal();
    // A figure stored before the field's rules were today's is the field's value: the
    // user passing through it has typed nothing to refuse.
    if (!why.isEmpty() && hasUnacceptedText()) {
        // The field keeps the value it had, never a cut one; the editor keeps the
        // typed text so that it can be corrected.
        ShowError(why);
        if (m_link->bound() && m_entered
            && (m_link->value() != m_entryValue || m_link->value().isNull() != m_entryValue.isNull()))
            m_link->setValue(m_entryValue);
        m_inExit = false;
        return false;
    }
    m_inExit = false;
    return true;
}

QString TZRNumberEditEh::editText(const QVariant &v) const
{
    const auto d = Decimal::fromVariant(v);
    if (!d)
        return {};
    // A value the display shows blank (a zero amount) is blank to the typist too.
    if (!DisplayFormat.isEmpty() && Fmt::pattern(*d, DisplayFormat, DecimalSeparator).trimmed().isEmpty())
        return {};
    // An amount keeps its places (10150,50); a quantity drops trailing zeros.
    const Decimal n = d->normalized();
    return Kolvo ? n.toString(DecimalSeparator) : d->rescaled(std::max(n.scale(), m_decimals)).toString(DecimalSeparator);
}

void TZRNumberEditEh::showField()
{
    if (m_inExit || !m_link->bound())
        return;                                          // an unbound editor's text is its value
    if (m_entered && !refusal().isEmpty())
        return;                                          // a refused text stays to be corrected
    const QVariant v = m_link->value();
    QString t;
    if (hasFocus() || DisplayFormat.isEmpty()) {
        // Text being typed that already stands for the value stays as it is ("12,"
        // or "10150,5" while the field holds 12.00 or 10150.50).
        const auto typed = value(), held = Decimal::fromVariant(v);
        if (hasFocus() && typed.has_value() == held.has_value() && (!typed || *typed == *held))
            return;
        t = editText(v);
    } else if (auto d = Decimal::fromVariant(v)) {
        t = Fmt::pattern(*d, DisplayFormat, DecimalSeparator);
    }
    if (t != text())
        setText(t);
}

// --- combo boxes ------------------------------------------------------------------------

TZRComboBase::TZRComboBase(QWidget *parent) : QComboBox(parent)
{
    resize(200, 20);
    setEditable(false);
    initCaptioned(this);
    m_dropButton = new QAction(this);
    m_dropButton->setShortcutContext(Qt::WidgetShortcut);
    addAction(m_dropButton);
    connect(m_dropButton, &QAction::triggered, this, [this] {
        if (!m_readOnly)
            showPopup();
    });
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (!m_link->bound())
            return;                              // a dialog's own choice
        if (m_readOnly || !m_link->setValue(keyAt(index)))
            showField();
    });
}

bool TZRComboBase::isListOpen() const
{
    return view() && view()->isVisible();
}

void TZRComboBase::showPopup()
{
    if (DropDownWidth > 0)
        view()->setMinimumWidth(DropDownWidth);
    view()->removeEventFilter(this);
    view()->installEventFilter(this);
    QComboBox::showPopup();
}

void TZRComboBase::hidePopup()
{
    QComboBox::hidePopup();
}

bool TZRComboBase::escClosesList(QEvent *e)
{
    if (e->type() != QEvent::ShortcutOverride && e->type() != QEvent::KeyPress)
        return false;
    auto *k = static_cast<QKeyEvent *>(e);
    if (k->key() != Qt::Key_Escape || !isListOpen())
        return false;
    // The override claims the key for the list; the press then closes it.
    k->accept();
    if (e->type() == QEvent::KeyPress)
        hidePopup();
    return true;
}

bool TZRComboBase::event(QEvent *e)
{
    if (escClosesList(e))
        return true;
    const bool key = e->type() == QEvent::ShortcutOverride || e->type() == QEvent::KeyPress;
    if (key && !isListOpen() && buttonOwnsKey(e, m_dropButton))
        return true;
    return QComboBox::event(e);
}

bool TZRComboBase::eventFilter(QObject *o, QEvent *e)
{
    if (o == view() && escClosesList(e))
        return true;
    return QComboBox::eventFilter(o, e);
}

int TZRComboBase::itemByLetters(const QString &typed, int from) const
{
    // The items are matched as they read, without the blanks some lists put around
    // them (" муж ", " жен "), from `from` round to the start.
    const int n = count();
    for (int k = 0; k < n; ++k) {
        const int i = (from + k) % n;
        if (itemText(i).trimmed().startsWith(typed, Qt::CaseInsensitive))
            return i;
    }
    return -1;
}

bool TZRComboBase::chooseByLetters(QKeyEvent *e)
{
    const QString text = e->text();
    if (isListOpen() || text.isEmpty() || !text.at(0).isPrint() || text.trimmed().isEmpty()
        || (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) || count() == 0)
        return false;
    // Letters typed in quick succession spell the start of an item; a single letter
    // again goes on to the next item that starts with it.
    // (Their own time: the program's grids keep their typed text without end.)
    const bool goesOn = m_typedAt.isValid() && m_typedAt.elapsed() < LettersTypedWithin;
    m_typed = goesOn ? m_typed + text : text;
    m_typedAt.start();
    const int current = currentIndex();
    int found = itemByLetters(m_typed, m_typed.size() == 1 ? current + 1 : std::max(current, 0));
    if (found < 0 && m_typed.size() > 1) {
        m_typed = text;
        found = itemByLetters(m_typed, current + 1);
    }
    e->accept();
    if (found >= 0 && found != current) {
        setCurrentIndex(found);
        emit activated(found);   // chosen as by the list: the field takes it
    }
    return true;
}

void TZRComboBase::keyPressEvent(QKeyEvent *e)
{
    if (!isListOpen() && navigate(this, e))
        return;
    if (m_readOnly && e->key() != Qt::Key_Tab && e->key() != Qt::Key_Backtab) {
        e->accept();
        return;
    }
    if (chooseByLetters(e))
        return;
    QComboBox::keyPressEvent(e);
}

void TZRComboBase::wheelEvent(QWheelEvent *e)
{
    e->ignore();
}

void TZRComboBase::mousePressEvent(QMouseEvent *e)
{
    if (m_readOnly) {
        e->accept();
        return;
    }
    QComboBox::mousePressEvent(e);
}

void TZRComboBase::setDropDownButtonShown(bool shown)
{
    if (m_buttonShown == shown)
        return;
    m_buttonShown = shown;
    m_dropButton->setEnabled(shown);
    // Kept narrower when the card lays its editors out for their fonts again.
    const int w = width() + (shown ? 16 : -16);
    setMaximumWidth(shown ? QWIDGETSIZE_MAX : w);
    resize(w, height());
    update();
}

void TZRComboBase::paintEvent(QPaintEvent *e)
{
    if (m_buttonShown && !m_readOnly) {
        QComboBox::paintEvent(e);
        return;
    }
    // The frame and the field (without the arrow where the button is hidden); the
    // choice over the field. A list box that takes no choice shows its field in the
    // read-only colour, as the boxes beside it that take no typing do.
    QPainter p(this);
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    if (!m_buttonShown)
        opt.subControls &= ~QStyle::SC_ComboBoxArrow;
    style()->drawComplexControl(QStyle::CC_ComboBox, &opt, &p, this);
    const int margin = style()->pixelMetric(QStyle::PM_ComboBoxFrameWidth, &opt, this) + 2;
    QRect field = rect().adjusted(margin, 0, -margin, 0);
    if (m_buttonShown)
        field.setRight(style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxArrow, this).left() - 1);
    if (m_readOnly) {
        const int frame = style()->pixelMetric(QStyle::PM_ComboBoxFrameWidth, &opt, this);
        p.fillRect(QRect(QPoint(frame, frame), QPoint(field.right(), height() - 1 - frame)), palette().color(QPalette::Base));
    }
    style()->drawItemText(&p, field, Qt::AlignLeft | Qt::AlignVCenter, palette(), isEnabled(), currentText(),
                          QPalette::ButtonText);
}

void TZRComboBase::showField()
{
    if (!m_link->bound())
        return;
    const int i = indexOfKey(m_link->value());
    if (i != currentIndex())
        setCurrentIndex(i);
}

TZRComboBoxEh::TZRComboBoxEh(QWidget *parent) : TZRComboBase(parent) {}

QVariant TZRComboBoxEh::keyAt(int index) const
{
    if (index < 0)
        return {};
    if (!KeyItems.isEmpty())
        return KeyItems.value(index);
    return itemText(index);
}

int TZRComboBoxEh::indexOfKey(const QVariant &key) const
{
    if (key.isNull())
        return -1;
    const QString k = key.toString();
    if (!KeyItems.isEmpty())
        return int(KeyItems.indexOf(k));
    return findText(k);
}

TZRLookupComboBoxEh::TZRLookupComboBoxEh(QWidget *parent) : TZRComboBase(parent) {}

void TZRLookupComboBoxEh::setListSource(DataSource *source)
{
    if (m_listSource)
        disconnect(m_listSource, nullptr, this, nullptr);
    m_listSource = source;
    if (source)
        connect(source, &DataSource::dataSetChanged, this, &TZRLookupComboBoxEh::reloadList);
    reloadList();
}

void TZRLookupComboBoxEh::reloadList()
{
    clear();
    m_keys.clear();
    DataSet *ds = m_listSource ? m_listSource->dataSet() : nullptr;
    if (!ds || !ds->isActive())
        return;
    Field *kf = ds->findField(KeyField);
    Field *lf = ds->findField(ListField);
    if (!kf || !lf)
        return;
    for (int r = 0; r < ds->recordCount(); ++r) {
        m_keys.append(ds->valueAt(r, kf->index()));
        addItem(VarText(ds->valueAt(r, lf->index())));
    }
    showField();
}

void TZRLookupComboBoxEh::applyInsertDefault()
{
    DataSet *ds = m_link->dataSet();
    Field *f = m_link->field();
    DataSet *list = m_listSource ? m_listSource->dataSet() : nullptr;
    if (!ds || !f || ds->state() != DataSet::Insert || !list || !list->isActive() || KeyField.isEmpty())
        return;
    if (!f->isNull()) {
        showField();
        return;
    }
    if (!f->required || list->isEmpty())
        return;
    m_link->setValue(list->value(KeyField));
    showField();
}

QVariant TZRLookupComboBoxEh::keyAt(int index) const
{
    return index >= 0 && index < m_keys.size() ? m_keys[index] : QVariant();
}

int TZRLookupComboBoxEh::indexOfKey(const QVariant &key) const
{
    if (key.isNull())
        return -1;
    for (int i = 0; i < m_keys.size(); ++i)
        if (m_keys[i] == key || m_keys[i].toString() == key.toString())
            return i;
    return -1;
}

// --- TZRCheckBoxEh ----------------------------------------------------------------------

TZRCheckBoxEh::TZRCheckBoxEh(QWidget *parent) : QCheckBox(parent)
{
    m_link = new FieldDataLink(this);
    connect(m_link, &FieldDataLink::dataChanged, this, &TZRCheckBoxEh::showField);
}

void TZRCheckBoxEh::setDataSource(DataSource *ds)
{
    m_link->setDataSource(ds);
}

void TZRCheckBoxEh::setDataField(const QString &name)
{
    m_link->setFieldName(name);
}

void TZRCheckBoxEh::keyPressEvent(QKeyEvent *e)
{
    if (isNavKey(e->key()) && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        navigate(this, e);
        return;
    }
    QCheckBox::keyPressEvent(e);
}

void TZRCheckBoxEh::nextCheckState()
{
    if (ReadOnly)
        return;
    const Qt::CheckState before = checkState();
    QCheckBox::nextCheckState();
    const Qt::CheckState s = checkState();
    if (s == before || !m_link->bound())
        return;
    const QVariant v = s == Qt::Checked ? QVariant(ValueChecked)
        : s == Qt::Unchecked            ? QVariant(ValueUnchecked)
                                        : QVariant();
    if (!m_link->setValue(v))
        showField();
}

void TZRCheckBoxEh::showField()
{
    if (!m_link->bound())
        return;
    const QVariant v = m_link->value();
    Qt::CheckState s = Qt::Unchecked;
    if (v.isNull())
        s = isTristate() ? Qt::PartiallyChecked : Qt::Unchecked;
    else if (v.toString() == ValueChecked)
        s = Qt::Checked;
    else if (v.toString() == ValueUnchecked)
        s = Qt::Unchecked;
    else
        s = isTristate() ? Qt::PartiallyChecked : Qt::Unchecked;
    if (s != checkState())
        setCheckState(s);
}

// --- TDBText ----------------------------------------------------------------------------

TDBText::TDBText(QWidget *parent) : QLabel(parent)
{
    m_link = new FieldDataLink(this);
    connect(m_link, &FieldDataLink::dataChanged, this, &TDBText::showField);
}

void TDBText::setDataSource(DataSource *ds)
{
    m_link->setDataSource(ds);
}

void TDBText::setDataField(const QString &name)
{
    m_link->setFieldName(name);
}

void TDBText::showField()
{
    if (!m_link->bound())
        return;                                  // a fixed text set by its window
    Field *f = m_link->field();
    setText(f && !m_link->value().isNull() ? f->displayText() : QString());
}
