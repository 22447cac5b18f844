/*
 * Shows short modal messages and questions and returns the answer as a bool. Each routine creates
 * a dialog through CreateDlgForm, sets its public fields and then calls exec; the fields are read
 * in FormShow, which the show event runs, so they must be set before that. FormShow computes the
 * size, the button row and the position from them. A button triggers its action, the action ends
 * the dialog with a result code, and the routine compares that code with mrYesOk.
 */
#include "setup/zrdlgform.h"

#include "setup/zrpanel.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace setup {

namespace {

// Shared by the constructor, which fixes the strip's height, and FormShow, which centres the
// buttons in it.
constexpr int EndHeight = 34;
// The dialog the routines show; it deletes itself when it closes.
QPointer<TZRDlgForm> DlgForm;

// Without a main window the active one becomes the parent, and FormShow places the dialog by that
// parent. The focused control is noted here because showing the dialog moves the focus.
TZRDlgForm *CreateDlgForm(int placement, QWidget *mainWindow)
{
    DlgForm = new TZRDlgForm(mainWindow ? mainWindow : QApplication::activeWindow());
    DlgForm->setAttribute(Qt::WA_DeleteOnClose);
    DlgForm->Placement = placement;
    DlgForm->FocusedBefore = QApplication::focusWidget();
    return DlgForm;
}

}

// Builds all four buttons once; FormShow picks the ones to show. The button strip has no layout,
// as its buttons are placed by hand.
TZRDlgForm::TZRDlgForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ZRDlgForm"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    QFont f(QStringLiteral("sans"));
    f.setPointSize(8);
    setFont(f);
    resize(465, 98);
    auto *all = new QVBoxLayout(this);
    all->setContentsMargins(3, 3, 3, 3);
    all->setSpacing(0);

    pDlgOk = new TZRPanel(this);
    pDlgOk->setObjectName(QStringLiteral("pDlgOk"));
    pDlgOk->setHeaderVisible(false);
    pDlgOk->setInnerMargins(10, 10, 10, 10);
    lDlgOk = new QLabel(pDlgOk);
    lDlgOk->setObjectName(QStringLiteral("lDlgOk"));
    lDlgOk->setAlignment(Qt::AlignCenter);
    lDlgOk->setWordWrap(true);
    auto *text = new QVBoxLayout(pDlgOk);
    text->addWidget(lDlgOk);

    pEnd = new TZRPanel(this);
    pEnd->setObjectName(QStringLiteral("pEnd"));
    pEnd->setHeaderVisible(false);
    pEnd->setCheckedVisible(false);
    pEnd->setFixedHeight(EndHeight);
    all->addWidget(pDlgOk, 1);
    all->addWidget(pEnd);

    // The click goes through the action, so a button and a shortcut end the dialog by the same
    // path with the same result.
    auto button = [this](QPushButton *&b, QAction *&a, const char *name, const QString &caption, int result) {
        a = new QAction(caption, this);
        b = new QPushButton(caption, pEnd);
        b->setObjectName(QLatin1String(name));
        b->setFixedSize(75, 25);
        connect(b, &QPushButton::clicked, a, &QAction::trigger);
        connect(a, &QAction::triggered, this, [this, result] { done(result); });
        // A shortcut works only for an action that belongs to a widget, so without this Esc would
        // not reach aCancel. It holds also where the Cancel button itself is hidden.
        addAction(a);
    };
    button(bYes, aYes, "bYes", QStringLiteral("Да"), mrYesOk);
    button(bNo, aNo, "bNo", QStringLiteral("Нет"), mrNo);
    button(bOk, aOk, "bOk", QStringLiteral("Ок"), mrYesOk);
    button(bCancel, aCancel, "bCancel", QStringLiteral("Отмена"), mrCancel);
    aCancel->setShortcut(QKeySequence(Qt::Key_Escape));
    aCancel->setShortcutContext(Qt::WindowShortcut);
}

// Runs before the base class handles the event, so that size, focus and position are set before
// the dialog appears.
void TZRDlgForm::showEvent(QShowEvent *event)
{
    FormShow();
    QDialog::showEvent(event);
}

// The base class would end with 0, which is none of this dialog's result codes.
void TZRDlgForm::reject()
{
    done(mrCancel);
}

// A text of 40 characters gives 280 by 120, one of 60 would need 420 and gets 400 by 140; then the
// minimum for the button set applies. With "Да" and "Нет" that minimum equals the cap, so such a
// dialog is 400 wide whatever its text.
void TZRDlgForm::FormShow()
{
    lDlgOk->setText(MessageText);
    // Seven pixels a character, up to 400; a longer text wraps in a taller box.
    int w = 7 * int(MessageText.size());
    int h = 120;
    if (w > 400) {
        w = 400;
        h = 140;
    }
    static const int minimum[4] = {150, 225, 400, 300};
    const int kind = qBound(0, Buttons, 3);
    w = qMax(w, minimum[kind]);
    setFixedSize(w, h);
    // Set by hand, with the layout's margin of 3, because the button positions below subtract the
    // strip's x and cannot wait for the layout to run.
    pEnd->setGeometry(3, h - 3 - EndHeight, w - 6, EndHeight);

    // Left edges from the dialog's middle, in the dialog's coordinates.
    const int mid = w / 2;
    const int y = (EndHeight - 25) / 2;
    // Takes x in the dialog's coordinates and turns it into the strip's, whose left edge is at 3.
    auto place = [this, y](QPushButton *b, int x) { b->move(x - pEnd->x(), y); };
    // Starts from none shown, so that a second run with another button set leaves no button of the
    // first.
    for (QPushButton *b : {bYes, bNo, bOk, bCancel})
        b->hide();
    switch (kind) {
    case 0:
        place(bOk, mid - bOk->width() / 2);
        bOk->show();
        break;
    // In a dialog 280 wide the middle is 140: "Ок" starts at 60 and ends at 135, "Отмена" starts
    // at 145, ten pixels apart.
    case 1:
        place(bOk, mid - bOk->width() - 5);
        place(bCancel, mid + 5);
        bOk->show();
        bCancel->show();
        break;
    case 2:
        place(bYes, mid - bOk->width() - 5);
        place(bNo, mid + 5);
        bYes->show();
        bNo->show();
        break;
    // "Нет" sits in the middle and the other two are placed from it: at width 400 the left edges
    // are 78, 163 and 247.
    default: {
        const int no = mid - bNo->width() / 2;
        place(bNo, no);
        place(bYes, no - 10 - bYes->width());
        place(bCancel, mid + bNo->width() / 2 + 10);
        bYes->show();
        bNo->show();
        bCancel->show();
    }
    }
    QPushButton *focus[4] = {bYes, bNo, bOk, bCancel};
    // Asks whether the button is shown within the dialog; a default that is not in the current set
    // is passed over, and no button is focused here.
    if (QPushButton *b = focus[qBound(0, DefaultButton, 3)]; b->isVisibleTo(this)) {
        b->setDefault(true);
        b->setFocus();
    }

    // Over the window it was shown for, a little below its top: centred across, or
    // (placement 1) its right edge at the edit that had the keyboard, kept on the screen.
    const QWidget *main = parentWidget() ? parentWidget()->window() : nullptr;
    const QRect screenArea = screen() ? screen()->availableGeometry() : QRect(0, 0, w, h);
    const QRect area = main ? main->frameGeometry() : screenArea;
    const int clientHeight = main ? main->height() : area.height();
    // For a parent with its top at 100 and 600 high, a dialog 120 high goes to 100 + 93 + (600 -
    // 82 - 120) / 2 = 392. Without a parent it is centred on the screen's usable area.
    const int top = main ? area.top() + 93 + (clientHeight - 82 - h) / 2 : area.top() + (area.height() - h) / 2;
    if (Placement == 1) {
        // Only a text or number field serves as the anchor. The guarded pointer is null if the
        // control has been destroyed meanwhile, and then the window's right edge is used.
        const QWidget *edit = FocusedBefore && (FocusedBefore->inherits("QLineEdit") || FocusedBefore->inherits("QAbstractSpinBox")
                                                || FocusedBefore->inherits("QPlainTextEdit") || FocusedBefore->inherits("QTextEdit"))
                                  ? FocusedBefore.data()
                                  : nullptr;
        const int right = edit ? edit->mapToGlobal(QPoint(edit->width(), 0)).x() : area.right() + 1;
        const QSize outer = frameGeometry().size();   // the frame's right edge meets the edit's
        // An edit ending at 900 puts a dialog 400 wide at 500. The inner qMax keeps the upper
        // bound from falling below the lower one when the dialog is larger than the screen; its
        // left edge then stays visible.
        const int left = qBound(screenArea.left(), right - outer.width(), qMax(screenArea.left(), screenArea.right() + 1 - outer.width()));
        move(left, qBound(screenArea.top(), top, qMax(screenArea.top(), screenArea.bottom() + 1 - outer.height())));
    } else {
        move(area.left() + (area.width() - w) / 2, top);
    }
}

// A static inside a function is created on first use, so the title can be set or read at any point
// of the start-up.
static QString &applicationTitle()
{
    static QString title;
    return title;
}

void SetApplicationTitle(const QString &title)
{
    applicationTitle() = title;
}

QString ApplicationTitle()
{
    return applicationTitle();
}

bool ShowMessageBox(const QString &text, QWidget *mainWindow)
{
    TZRDlgForm *d = CreateDlgForm(0, mainWindow);
    d->Buttons = 0;
    d->DefaultButton = 2;
    d->MessageText = text;
    d->setWindowTitle(applicationTitle());
    // With WA_DeleteOnClose set, exec deletes the dialog before it returns, so the answer must
    // come from its return value and d must not be used afterwards.
    return d->exec() == TZRDlgForm::mrYesOk;
}

// The default is 0 for "Да" or 1 for "Нет"; other values name a button this set does not show.
bool AskQuestion(const QString &text, const QString &caption, int defaultButton, int placement, QWidget *mainWindow)
{
    TZRDlgForm *d = CreateDlgForm(placement, mainWindow);
    d->Buttons = 2;
    d->DefaultButton = defaultButton;
    d->MessageText = text;
    // An empty caption lets some window managers show the program's class name
    // ("setup") in its place: a blank keeps the title bar empty.
    d->setWindowTitle(caption.isEmpty() ? QStringLiteral(" ") : caption);
    return d->exec() == TZRDlgForm::mrYesOk;
}

bool ShowErrorBox(const QString &text, QWidget *mainWindow)
{
    return ShowMessageBox(TextAfter(QStringLiteral("Exception 1."), text), mainWindow);
}

// "Error: Exception 1.No space" with the prefix "Exception 1." gives "No space": what stands
// before the prefix is dropped with it.
QString TextAfter(const QString &prefix, const QString &text)
{
    const qsizetype at = text.indexOf(prefix);
    return at < 0 ? text : text.mid(at + prefix.size());
}

}
