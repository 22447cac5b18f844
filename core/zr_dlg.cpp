#include "core/zr_dlg.h"

#include "core/mainwindow.h"
#include "core/zrlog.h"
#include "platform/common/formats.h"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QRegularExpression>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTextLayout>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <deque>

namespace {
Tzr_dlg::Interceptor &interceptor()
{
    static Tzr_dlg::Interceptor hook;
    return hook;
}
Tzr_dlg *g_current = nullptr;
Tzr_dlgAnswers *g_answers = nullptr;

const int ClientWidth = 388;
const int ClientHeight = 108;
const int EndHeight = 34;
const int TextLeft = 6;
const int TextWidth = 370;
const int LineHeight = 17;
const int LineTops[3] = {8, 27, 46};
const int TextBottomMargin = 11;          // below the third line of the text panel
// The least room between a message's text and the sides of its box: a long line
// wraps this far in from both edges, never on them.
const int TextMargin = 12;
// Room for the window frame and title bar while the window system has not told us
// their size yet (the dialog not shown).
const QSize FrameAllowance(16, 40);

QRect availableArea(const QWidget *w)
{
    const QScreen *screen = w->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

// What the window system adds around the client area: as it framed the window, or,
// before it is shown, as it framed the shown window it belongs to.
QSize frameExtent(const QWidget *w)
{
    const QSize extra = w->frameGeometry().size() - w->size();
    if (w->isVisible() && (extra.width() > 0 || extra.height() > 0))
        return extra;
    if (const QWidget *p = w->parentWidget(); p && p->window()->isVisible())
        return p->window()->frameGeometry().size() - p->window()->size();
    return FrameAllowance;
}

// A folder path is one word to word wrapping: a zero-width space after each of its
// separators lets a long path break after a folder's name rather than run out of
// the dialog. Nothing is drawn for it.
// A command with its option ("chattr -i") stays whole on its line: the blank before a
// hyphen that comes before a letter does not break (a no-break space), nor does the
// hyphen itself (a word joiner after it, which is not drawn).
// A file's name never breaks at a hyphen of its own ("…_СЗВ-М_….xml": a word joiner
// after it); a long one may break after a "_" between its parts, as after a separator.
QString breakablePaths(const QString &text)
{
    static const QRegularExpression option(QStringLiteral(" -(?=\\w)"), QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression path(QStringLiteral("[^\\s]*[/\\\\][^\\s]*"));
    QString glued = text;
    glued.replace(option, QStringLiteral("\u00A0-\u2060"));
    QString joined;
    qsizetype from = 0;
    for (auto m = path.globalMatch(glued); m.hasNext();) {
        const QRegularExpressionMatch at = m.next();
        joined += glued.mid(from, at.capturedStart() - from);
        // Its parts joined by "_" may go to the next line instead.
        joined += Fmt::breakableAfter(
            at.captured().replace(QRegularExpression(QStringLiteral("-(?!\\x{2060})")), QStringLiteral("-\u2060")),
            u"_");
        from = at.capturedEnd();
    }
    joined += glued.mid(from);
    return Fmt::breakableAfter(joined, u"/\\");
}

// The widest run of a text that word wrapping cannot break, as the label breaks it
// (at blanks, the zero-width spaces of paths, after a hyphen before a letter).
int widestWord(const QFont &font, const QString &text)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal widest = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(0);
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    return int(std::ceil(widest));
}

int widestLine(const QFontMetrics &fm, const QString &text)
{
    int widest = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, fm.horizontalAdvance(line));
    return widest;
}

// A window the window system activates: not a pop-up menu, tool tip or splash.
bool isOrdinaryWindow(const QWidget *w)
{
    const Qt::WindowType t = w->windowType();
    return w->isWindow() && t != Qt::Popup && t != Qt::ToolTip && t != Qt::SplashScreen
           && t != Qt::Desktop;
}

// The window the user works in: the topmost modal window (the one a window that has
// just closed returns to), else the active window, else the program's one visible
// window. A key sent now is meant for it, and a message raised now speaks of it.
QWidget *windowInUse()
{
    if (QWidget *m = QApplication::activeModalWidget())
        return m;
    if (QWidget *a = QApplication::activeWindow(); a && a->isVisible())
        return a;
    QWidget *only = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || !isOrdinaryWindow(w))
            continue;
        if (only)
            return nullptr;
        only = w;
    }
    return only;
}

// Puts `label` at `r` in a text panel `panelWidth` wide; where the label comes nearer
// than TextMargin to a side of the panel, its text keeps that margin inside it.
void placeLabel(QLabel *label, const QRect &r, int panelWidth)
{
    label->setGeometry(r);
    label->setContentsMargins(std::max(0, TextMargin - r.left()), 0,
                              std::max(0, TextMargin - (panelWidth - 1 - r.right())), 0);
}

QPushButton *makeButton(QWidget *parent, int left, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setGeometry(left, (EndHeight - 25) / 2, 81, 25);
    b->setAutoDefault(true);
    return b;
}
}

Tzr_dlg::Tzr_dlg(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("zr_dlg"));
    setWindowTitle(QString());
    setFixedSize(ClientWidth, ClientHeight);

    sbText = new QScrollArea(this);
    sbText->setObjectName(QStringLiteral("sbText"));
    sbText->setFrameShape(QFrame::NoFrame);
    sbText->setWidgetResizable(false);
    sbText->setFocusPolicy(Qt::NoFocus);
    sbText->setGeometry(0, 0, ClientWidth, ClientHeight - EndHeight);
    pText = new QWidget;
    pText->setObjectName(QStringLiteral("pText"));
    sbText->setWidget(pText);
    pText->setAutoFillBackground(false);
    pText->setGeometry(0, 0, ClientWidth, ClientHeight - EndHeight);
    auto makeLabel = [this](const char *name, int top) {
        auto *l = new QLabel(pText);
        l->setObjectName(QLatin1String(name));
        l->setGeometry(TextLeft, top, TextWidth, LineHeight);
        l->setAlignment(Qt::AlignCenter);
        l->setWordWrap(true);
        return l;
    };
    lText1 = makeLabel("lText1", LineTops[0]);
    lText2 = makeLabel("lText2", LineTops[1]);
    lText3 = makeLabel("lText3", LineTops[2]);

    pEnd = new QWidget(this);
    pEnd->setObjectName(QStringLiteral("pEnd"));
    pEnd->setGeometry(0, ClientHeight - EndHeight, ClientWidth, EndHeight);
    bYes = makeButton(pEnd, 105, QStringLiteral("Да"));
    bYes->setObjectName(QStringLiteral("bYes"));
    bReady = makeButton(pEnd, 150, QStringLiteral("Отмена"));
    bReady->setObjectName(QStringLiteral("bReady"));
    bNo = makeButton(pEnd, 206, QStringLiteral("Нет"));
    bNo->setObjectName(QStringLiteral("bNo"));

    aYes = new QAction(QStringLiteral("Да"), this);
    aNo = new QAction(QStringLiteral("Нет"), this);
    aNo->setShortcut(QKeySequence(Qt::Key_Escape));   // Esc answers "Нет" in every mode
    aReady = new QAction(QStringLiteral("Отмена"), this);
    addAction(aYes);
    addAction(aNo);
    addAction(aReady);
    connect(aYes, &QAction::triggered, this, [this] { done(mrYes); });
    connect(aNo, &QAction::triggered, this, [this] { done(mrNo); });
    connect(aReady, &QAction::triggered, this, [this] { done(mrOk); });
    connect(bYes, &QPushButton::clicked, aYes, &QAction::trigger);
    connect(bNo, &QPushButton::clicked, aNo, &QAction::trigger);
    connect(bReady, &QPushButton::clicked, aReady, &QAction::trigger);
}

void Tzr_dlg::ShowTexts()
{
    lText1->setText(breakablePaths(Text1));
    lText2->setText(breakablePaths(Text2));
    lText3->setText(breakablePaths(Text3));
    LayoutStandard();
    if (!FitsStandard())
        LayoutGrown();
}

// Laid out the standard way, every text has room: no word wider than its label's
// text width, no more rows than its label holds (each of three lines one row).
bool Tzr_dlg::FitsStandard() const
{
    const QFontMetrics fm(lText2->font());
    for (const QLabel *l : {lText1, lText2, lText3}) {
        if (l->text().isEmpty())
            continue;
        if (widestWord(l->font(), l->text()) > l->contentsRect().width()
            || l->heightForWidth(l->width()) > std::max(l->height(), fm.height()))
            return false;
    }
    return true;
}

void Tzr_dlg::LayoutStandard()
{
    m_grown = false;
    setFixedSize(ClientWidth, ClientHeight);
    sbText->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sbText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sbText->setGeometry(0, 0, ClientWidth, ClientHeight - EndHeight);
    pText->setGeometry(0, 0, ClientWidth, ClientHeight - EndHeight);
    QLabel *labels[3] = {lText1, lText2, lText3};
    for (int i = 0; i < 3; ++i) {
        placeLabel(labels[i], QRect(TextLeft, LineTops[i], TextWidth, LineHeight), ClientWidth);
        labels[i]->setAlignment(Qt::AlignCenter);
        labels[i]->setVisible(true);
    }
    if (Text1.isEmpty() && Text3.isEmpty())
        placeLabel(lText2, pText->rect(), ClientWidth);      // one line, centred both ways
    pEnd->setGeometry(0, ClientHeight - EndHeight, ClientWidth, EndHeight);
    PlaceButtons(ClientWidth);
}

void Tzr_dlg::LayoutGrown()
{
    m_grown = true;
    const QFontMetrics fm(lText2->font());
    const QRect area = availableArea(this);
    const QSize frame = frameExtent(this);
    // No wider than the main window the user works in: a long line wraps there rather
    // than stretch over the whole screen.
    int widest = area.width();
    if (const IMainWindow *main = MainWindow(); main && main->FrameGeometry().width() > 0)
        widest = std::min(widest, main->FrameGeometry().width());
    const int maxWidth = std::max(ClientWidth, widest - frame.width());
    const int maxHeight = std::max(ClientHeight, area.height() - frame.height());
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, sbText);
    const int margins = 2 * TextMargin;

    QLabel *labels[3] = {lText1, lText2, lText3};
    int natural = TextWidth, unbreakable = 0;
    for (QLabel *l : labels) {
        l->setContentsMargins(0, 0, 0, 0);   // the labels stand TextMargin in
        natural = std::max(natural, widestLine(fm, l->text()) + 1);
        unbreakable = std::max(unbreakable, widestWord(l->font(), l->text()) + 1);
    }
    // The panel's height for a text width, the labels placed one under the other.
    auto panelHeight = [&](int textWidth) {
        int y = LineTops[0];
        for (QLabel *l : labels)
            if (!l->text().isEmpty())
                y += std::max(LineHeight, l->heightForWidth(textWidth)) + (LineTops[1] - LineTops[0] - LineHeight);
        return y + TextBottomMargin;
    };
    // As wide as the longest line when the screen allows, wrapping the rest; a
    // vertical scroll bar takes its width from the text.
    int textWidth = std::min(natural, maxWidth - margins);
    bool vertical = panelHeight(textWidth) > maxHeight - EndHeight;
    if (vertical)
        textWidth = std::min(natural, maxWidth - margins - bar);
    int labelWidth = std::max(textWidth, unbreakable);   // a word longer than the screen scrolls
    int panelWidth = labelWidth + margins;
    int viewWidth = std::min(panelWidth, maxWidth - (vertical ? bar : 0));
    const bool horizontal = panelWidth > viewWidth;
    int height = panelHeight(labelWidth);
    vertical = vertical || height > maxHeight - EndHeight - (horizontal ? bar : 0);
    viewWidth = std::min(panelWidth, maxWidth - (vertical ? bar : 0));
    const int viewHeight = std::min(height, maxHeight - EndHeight - (horizontal ? bar : 0));

    const int clientWidth = std::max(ClientWidth, viewWidth + (vertical ? bar : 0));
    const int clientHeight = viewHeight + (horizontal ? bar : 0) + EndHeight;
    // A panel narrower than the dialog is widened so the text stays centred.
    panelWidth = std::max(panelWidth, clientWidth - (vertical ? bar : 0));
    labelWidth = panelWidth - margins;
    height = panelHeight(labelWidth);

    setFixedSize(clientWidth, clientHeight);
    sbText->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    sbText->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    sbText->setGeometry(0, 0, clientWidth, clientHeight - EndHeight);
    pText->resize(panelWidth, std::max(height, viewHeight));
    int y = LineTops[0];
    for (QLabel *l : labels) {
        if (l->text().isEmpty()) {
            l->setVisible(false);
            continue;
        }
        const int h = std::max(LineHeight, l->heightForWidth(labelWidth));
        placeLabel(l, QRect(TextMargin, y, labelWidth, h), panelWidth);
        // Text wider than the view starts at its left edge, where the view opens;
        // centred, a short line would stand out of sight.
        l->setAlignment(horizontal ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
        l->setVisible(true);
        y += h + (LineTops[1] - LineTops[0] - LineHeight);
    }
    pEnd->setGeometry(0, clientHeight - EndHeight, clientWidth, EndHeight);
    PlaceButtons(clientWidth);
}

void Tzr_dlg::PlaceButtons(int clientWidth)
{
    // The buttons keep their places relative to the centre of the dialog.
    const int shift = (clientWidth - ClientWidth) / 2;
    bYes->move(105 + shift, bYes->y());
    bReady->move(150 + shift, bReady->y());
    bNo->move(206 + shift, bNo->y());
}

void Tzr_dlg::ShowButtons()
{
    const bool question = Mode == 0;
    bYes->setVisible(question);
    bNo->setVisible(question);
    bReady->setVisible(!question);
    if (Mode == 1) {
        bReady->setText(QStringLiteral("Отмена"));
        aReady->setText(QStringLiteral("Отмена"));
    } else if (Mode == 2) {
        bReady->setText(QStringLiteral("Закрыть"));
        bReady->setToolTip(QStringLiteral("Закрыть"));
        aReady->setText(QStringLiteral("Закрыть"));
    } else if (Mode == 3) {
        bReady->setText(QStringLiteral("OK"));
        aReady->setText(QStringLiteral("OK"));
    }
}

void Tzr_dlg::FocusDefault()
{
    QPushButton *b = FocusButton == 0 ? bYes : FocusButton == 1 ? bNo : bReady;
    b->setDefault(true);
    b->setFocus(Qt::OtherFocusReason);
}

void Tzr_dlg::FormShow()
{
    ShowTexts();
    ShowButtons();
    FocusDefault();
}

void Tzr_dlg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void Tzr_dlg::reject()
{
    done(mrCancel);
}

void Tzr_dlg::keyPressEvent(QKeyEvent *event)
{
    // The Esc shortcut of aNo fires only in the active window; a key reaching the
    // dialog before the window system has activated it answers the same way.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        aNo->trigger();
        return;
    }
    QDialog::keyPressEvent(event);
}

int Tzr_dlg::ShowModal()
{
    if (interceptor()) {
        ShowTexts();
        ShowButtons();
        return interceptor()(*this);
    }
    Tzr_dlg *outer = g_current;
    g_current = this;
    const int result = exec();
    g_current = outer;
    return result;
}

Tzr_dlg *Tzr_dlg::Current()
{
    return g_current;
}

void Tzr_dlg::SetInterceptor(Interceptor hook)
{
    interceptor() = std::move(hook);
}

Tzr_dlgAnswers::Tzr_dlgAnswers()
{
    g_answers = this;
    Tzr_dlg::SetInterceptor([](Tzr_dlg &d) {
        Tzr_dlgSeen seen;
        seen.Mode = d.Mode;
        seen.FocusButton = d.FocusButton;
        seen.Text1 = d.Text1;
        seen.Text2 = d.Text2;
        seen.Text3 = d.Text3;
        seen.Geometry = d.geometry();
        g_answers->Seen.append(seen);
        if (!g_answers->m_queue.isEmpty())
            return g_answers->m_queue.takeFirst();
        if (d.Mode != 0)
            return int(Tzr_dlg::mrOk);
        return d.FocusButton == 0 ? int(Tzr_dlg::mrYes) : int(Tzr_dlg::mrNo);
    });
}

Tzr_dlgAnswers::~Tzr_dlgAnswers()
{
    Tzr_dlg::SetInterceptor({});
    g_answers = nullptr;
}

void CenterOnScreen(QWidget *window)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect s = screen->geometry();
    window->move(s.x() + (s.width() - window->width()) / 2,
                 s.y() + (s.height() - window->height()) / 2);
}

void KeepOnScreen(QWidget *window)
{
    const QRect area = availableArea(window);
    const QSize frame = window->isVisible() ? window->frameGeometry().size() : window->size() + frameExtent(window);
    int left = std::min(window->x(), area.right() + 1 - frame.width());
    int top = std::min(window->y(), area.bottom() + 1 - frame.height());
    window->move(std::max(left, area.left()), std::max(top, area.top()));
}

void PlaceOverControl(QWidget *window, QWidget *control, int align)
{
    if (!control) {
        CenterOnScreen(window);
        return;
    }
    const QPoint origin = control->mapToGlobal(QPoint(0, 0));
    // C++ integer division truncates toward zero, as the rule wants.
    const int top = origin.y() + (control->height() - window->height()) / 2;
    int left = window->x();
    if (align == 0)
        left = origin.x() + (control->width() - window->width()) / 2;
    else if (align == 1)
        left = origin.x() + control->width() - window->width() - 11;
    window->move(left, top);
}

namespace {
// Shows a message over the window it speaks of and gives its modal result. `control`
// given: the message stands over it by the placing rule. Otherwise it stands centred
// over the window the user works in (the card that raised it) by the same rule; only
// with no window at all, centred on the screen. The window is the message's
// parent, so the window system keeps the message above it and gives it back the
// keyboard when the message closes.
int showMessageOver(QWidget *control, int align, const std::function<void(Tzr_dlg &)> &setUp)
{
    QWidget *owner = control ? control->window() : windowInUse();
    // The owner may go while the message is open (the dialog goes with it).
    QPointer<Tzr_dlg> d = new Tzr_dlg(owner);
    setUp(*d);
    d->ShowTexts();
    if (control)
        PlaceOverControl(d, control, align);
    else
        PlaceOverControl(d, owner, 0);   // without a window: centred on the screen
    // A message of which a part stands beyond the screen's edge (over a small card
    // near it) cannot be read or answered there: it is moved inside.
    KeepOnScreen(d);
    const int result = d->ShowModal();
    delete d.data();
    return result;
}
}

void ShowInfo(const QString &line1, const QString &line2, const QString &line3, QWidget *control)
{
    showMessageOver(control, 0, [&](Tzr_dlg &d) {
        d.Mode = 2;
        d.FocusButton = 2;
        d.Text1 = line1;
        d.Text2 = line2;
        d.Text3 = line3;
    });
}

void ShowMessage(const QString &text)
{
    showMessageOver(nullptr, 0, [&](Tzr_dlg &d) {
        d.Mode = 3;
        d.FocusButton = 2;
        d.Text2 = text;
    });
}

void ShowError(const QString &msg, const std::exception *e)
{
    static const QString marker = QStringLiteral("Exception 1.");
    QString text = msg;
    const qsizetype at = text.indexOf(marker);
    if (at >= 0)
        text = text.mid(at + marker.size());
    showMessageOver(nullptr, 0, [&](Tzr_dlg &d) {
        d.Mode = 1;
        d.FocusButton = 2;
        d.Text2 = text;
    });
    if (e)   // what the user was told first, the exception's own words after it
        MainLog().AddExceptionBlock(text, ExceptionMessage(*e));
}

bool AskYesNo(const QString &line1, const QString &line2, const QString &line3,
              quint8 focusButton, quint8 align, QWidget *control)
{
    return showMessageOver(control, align, [&](Tzr_dlg &d) {
               d.Mode = 0;
               d.FocusButton = focusButton;
               d.Text1 = line1;
               d.Text2 = line2;
               d.Text3 = line3;
           }) == Tzr_dlg::mrYes;
}

// Declared by Qt Test's keyboard header as well: sends the ShortcutOverride event and
// tries the shortcut map, as a key typed on the keyboard would.
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject *o, ulong timestamp, int k,
                                               Qt::KeyboardModifiers mods,
                                               const QString &text, bool autorep,
                                               ushort count);
QT_END_NAMESPACE

namespace {
Qt::KeyboardModifiers g_heldModifiers;
bool g_keysHeld = false;

// A key waits this long at most for its window to get the keyboard back; then it is
// dropped rather than given to whatever holds the keyboard by then.
constexpr int KeyWaitMs = 1500;
// How often a waiting key looks again.
constexpr int KeyRetryMs = 10;

Qt::KeyboardModifier modifierOf(int key)
{
    switch (key) {
    case Qt::Key_Alt: return Qt::AltModifier;
    case Qt::Key_Control: return Qt::ControlModifier;
    case Qt::Key_Shift: return Qt::ShiftModifier;
    case Qt::Key_Meta: return Qt::MetaModifier;
    default: return Qt::NoModifier;
    }
}

// The window that holds the keyboard: the active one, or for a pop-up menu that the
// platform made active, the window it drops down from.
QWidget *keyboardWindow()
{
    QWidget *w = QApplication::activeWindow();
    while (w && w->windowType() == Qt::Popup && w->parentWidget())
        w = w->parentWidget()->window();
    return w;
}

struct PendingKey {
    QEvent::Type type;
    int key;
    Qt::KeyboardModifiers mods;
    QPointer<QWidget> owner;
    QDeadlineTimer deadline;
};

class DeliverEvent : public QEvent {
public:
    static QEvent::Type kind()
    {
        static const auto t = QEvent::Type(QEvent::registerEventType());
        return t;
    }
    DeliverEvent() : QEvent(kind()) {}
};

// Synthetic keys in their order, each belonging to the window it was sent for. A key
// goes, when its turn comes, to whatever holds the keyboard in that window (an open
// pop-up menu, a keyboard grabber, the focused widget, the window itself), but only
// once that window is the active one: a window that a closed dialog returns to is
// made active by the window system a moment later, and before that its shortcuts do
// not match and the keys would move its list instead. A key whose window closes, or
// whose turn is taken by another window becoming active, or that waited too long,
// is dropped: it never lands in a window it was not meant for.
class KeyDispatcher : public QObject {
public:
    KeyDispatcher()
    {
        m_retry.setSingleShot(true);
        m_retry.setInterval(KeyRetryMs);
        QObject::connect(&m_retry, &QTimer::timeout, this, [this] { schedule(); });
    }

    int pending(const QWidget *window) const
    {
        if (!window)
            return int(m_keys.size());
        return int(std::count_if(m_keys.cbegin(), m_keys.cend(), [window](const PendingKey &k) { return k.owner == window; }));
    }

    void add(PendingKey k)
    {
        m_keys.push_back(std::move(k));
        watchActivation(true);
        schedule();
    }

protected:
    bool event(QEvent *e) override
    {
        if (e->type() != DeliverEvent::kind())
            return QObject::event(e);
        m_scheduled = false;
        deliverNext();
        return true;
    }

    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::WindowActivate && o->isWidgetType()) {
            auto *w = static_cast<QWidget *>(o);
            if (isOrdinaryWindow(w)) {
                std::erase_if(m_keys, [w](const PendingKey &k) { return k.owner != w; });
                schedule();
            }
        }
        return false;
    }

private:
    void schedule()
    {
        if (m_scheduled || m_keys.empty())
            return;
        m_scheduled = true;
        QCoreApplication::postEvent(this, new DeliverEvent);
    }

    void watchActivation(bool on)
    {
        if (on == m_watching)
            return;
        m_watching = on;
        if (on)
            qApp->installEventFilter(this);
        else
            qApp->removeEventFilter(this);
    }

    void deliverNext()
    {
        while (!m_keys.empty()) {
            PendingKey &k = m_keys.front();
            if (!k.owner || !k.owner->isVisible()) {
                m_keys.pop_front();
                continue;
            }
            // Only a wait for the window counts: a key its window has the keyboard for
            // goes whatever its age (the program busy meanwhile, a loaded machine).
            if (g_keysHeld || keyboardWindow() != k.owner) {
                if (k.deadline.hasExpired()) {
                    m_keys.pop_front();
                    continue;
                }
                m_retry.start();
                return;
            }
            const PendingKey now = std::move(k);
            m_keys.pop_front();
            // The next key is on its way before this one is delivered: a menu this
            // key opens runs a loop of its own, from which the keys after it arrive.
            schedule();
            send(now);
        }
        m_retry.stop();
        watchActivation(false);
    }

    static void send(const PendingKey &k)
    {
        QWidget *target = QApplication::activePopupWidget();
        if (!target)
            target = QWidget::keyboardGrabber();
        if (!target) {
            QWidget *focus = QApplication::focusWidget();
            target = focus && focus->window() == k.owner ? focus : k.owner.data();
        }
        if (k.type == QEvent::KeyPress
            && qt_sendShortcutOverrideEvent(target, 0, k.key, k.mods, QString(), false, 1))
            return;
        QKeyEvent keyEvent(k.type, k.key, k.mods);
        QApplication::sendEvent(target, &keyEvent);
    }

    std::deque<PendingKey> m_keys;
    QTimer m_retry;
    bool m_scheduled = false;
    bool m_watching = false;
};

KeyDispatcher *dispatcher()
{
    static KeyDispatcher *d = new KeyDispatcher;
    return d;
}

void postKey(QEvent::Type type, int key)
{
    if (type == QEvent::KeyPress)
        g_heldModifiers |= modifierOf(key);
    else
        g_heldModifiers &= ~Qt::KeyboardModifiers(modifierOf(key));
    dispatcher()->add({type, key, g_heldModifiers, windowInUse(), QDeadlineTimer(KeyWaitMs)});
}
}

void SendKeyDown(int key)
{
    postKey(QEvent::KeyPress, key);
}

void SendKeyUp(int key)
{
    postKey(QEvent::KeyRelease, key);
}

void HoldSyntheticKeys(bool hold)
{
    g_keysHeld = hold;
}

int PendingSyntheticKeys(const QWidget *window)
{
    return dispatcher()->pending(window);
}

void SendKeyStrokes(int key, int count)
{
    for (int i = 0; i < count; ++i) {
        SendKeyDown(key);
        SendKeyUp(key);
    }
}
